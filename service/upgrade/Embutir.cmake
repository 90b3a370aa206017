# Writes the schema script IN as the text of EsquemaDistribuido() into OUT.
file(READ "${IN}" schema)
file(WRITE "${OUT}.tmp" "// Made from db/schema.sql by service/upgrade/Embutir.cmake.\n#include <string_view>\n\nnamespace atualizacao {\n\nstd::string_view EsquemaDistribuido() {\n    static constexpr char texto[] = R\"erpschema(${schema})erpschema\";\n    return {texto, sizeof texto - 1};\n}\n\n}  // namespace atualizacao\n")
file(RENAME "${OUT}.tmp" "${OUT}")
