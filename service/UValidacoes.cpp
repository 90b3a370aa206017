#include "service/UValidacoes.h"

#include <cctype>
#include <limits>

#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Query.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

namespace {

// Every device and serial registered for the salesperson: two per row of each table.
constexpr std::string_view kIdentificadores =
    "SELECT IMEI, SERIAL FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR"
    " UNION ALL SELECT IMEI, SERIAL FROM VEND_IMEI WHERE CODVENDEDOR = :CODVENDEDOR";

// Null or only blanks (the database compares text padded with blanks): not registered.
bool Registrado(const platform::db::Field& pCampo) {
    return !pCampo.isNull() && pCampo.asString().find_first_not_of(' ') != std::string::npos;
}

}  // namespace

std::optional<std::int32_t> StrToIntPlataforma(std::string_view texto) {
    std::int32_t v = 0;
    if (!platform::tryToInt32(texto, v)) return std::nullopt;
    return v;
}

void ValidarUsuario(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                    std::string_view pUsuario, std::string_view pSenha) {
    const auto codVendedor = StrToIntPlataforma(pUsuario);
    if (!codVendedor) throw platform::Exception("Usuário Inválido");

    platform::db::Query q(pDataBase, pTransaction);
    q.setSql(kIdentificadores);
    q.set("CODVENDEDOR", *codVendedor);
    for (platform::db::Query& linha : q.rows())
        for (std::size_t i = 0; i < 2; ++i)
            if (const platform::db::Field campo = linha.fieldAt(i);
                Registrado(campo) &&
                platform::crypto::equalConstantTime(platform::crypto::md5Hex(campo.asString()), pSenha))
                return;
    throw platform::Exception("Usuário sem permissão de acesso");
}

std::int32_t ValidarEmpresa(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                            std::string_view pCNPJEmpresa) {
    const std::string numeros = SomenteNumerosVirgula(pCNPJEmpresa);
    if (numeros.empty()) throw platform::Exception("CNPJ não informado");
    const std::string cnpj = MascaraCPFCNPJ(numeros, "J", true);

    platform::db::Query q(pDataBase, pTransaction);
    q.setSql("SELECT CODEMPRESA FROM EMPRESAS WHERE SITUACAO = 'A' AND CNPJ = :CNPJ");
    q.set("CNPJ", cnpj);
    q.open();
    if (q.eof()) throw platform::Exception("CNPJ sem permissão de acesso");
    return q.field("CODEMPRESA").asInt();
}

}  // namespace quenzo
