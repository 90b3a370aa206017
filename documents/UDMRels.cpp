/*
 * Finds a report template, joins it to its data and turns it into PDF pages. MontarTemplate must
 * run first: it loads the text from the database or a folder, and CarregarTexto splits the
 * embedded queries off into qwConsultas. The caller may then add more data sets and variables to
 * frxReport1. PrepararRelatorio binds those variables to the queries, opens them and builds the
 * pages, and ExportarPDF writes them. Each step relies on what the one before left in frxReport1.
 */
#include "documents/UDMRels.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"

namespace documents {

namespace {

const char* const kDialogo = "TfrxDialogPage";

// Lets callers append a file name directly: "rels" and "rels\" both give "rels/". Only the last
// character is touched, and an empty folder gives "/".
std::string ComBarra(std::string pasta) {
    if (!pasta.empty() && pasta.back() == '\\') pasta.back() = '/';
    if (pasta.empty() || pasta.back() != '/') pasta += '/';
    return pasta;
}

// A plain search of the whole text, run before any parsing, so the word is refused wherever it
// stands, even inside a caption.
void RecusarDialogo(const std::string& texto) {
    if (texto.find(kDialogo) != std::string::npos)
        throw platform::Exception("O relatorio possui um Dialog e nao pode ser usado em um servico ou webservice");
}

std::string LerArquivo(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) throw platform::Exception("Não foi possível ler o arquivo " + arquivo.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns the parsed tree, so it is freed as well when CarregarTexto leaves by an exception.
struct DocXml {
    xmlDocPtr doc = nullptr;
    ~DocXml() {
        if (doc) xmlFreeDoc(doc);
    }
};

// A missing attribute and an empty one both give "". xmlGetProp returns a copy, which has to be
// released with xmlFree.
std::string Atributo(xmlNodePtr no, const char* nome) {
    xmlChar* v = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    if (!v) return {};
    std::string r(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return r;
}

}  // namespace

// A configured folder is taken as written and is not joined to pPastaHost here; only the defaults
// are built under it.
TPastasRelatorios LerPastasRelatorios(const std::filesystem::path& pPastaHost) {
    const auto ini = platform::ini::IniFile::load(pPastaHost / "system.ini");
    TPastasRelatorios p;
    p.Rels = ComBarra(ini.readString("Config", "Local Relatórios", (pPastaHost / "Relatórios").string()));
    p.RelsAlt = ComBarra(ini.readString("Config", "Local Relatórios Alt", (pPastaHost / "Relatórios Alt").string()));
    return p;
}

bool NomeArquivoSimples(const std::string& pNome) {
    if (pNome.empty() || pNome == "." || pNome == "..") return false;
    if (pNome.find("..") != std::string::npos) return false;
    // The unsigned type matters: with a signed char the UTF-8 bytes of "Relatório" would be
    // negative, fall below 0x20 and have the name refused.
    for (unsigned char c : pNome)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// The database and the transaction are kept by reference, so both must outlive this object.
TDMRels::TDMRels(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction, TPastasRelatorios pPastas)
    : qwPastaRels(ComBarra(std::move(pPastas.Rels))),
      qwPastaRelsAlt(ComBarra(std::move(pPastas.RelsAlt))),
      qwDataBase(pDataBase),
      qwTransaction(pTransaction) {
    frxPDFExport1.Author = "Zelto Sistemas";
    frxPDFExport1.Subject = "Exportação para PDF";
}

TDMRels::~TDMRels() = default;

// The template's own queries are taken out before the engine reads the rest.
void TDMRels::CarregarTexto(const std::string& pTexto) {
    // Queries of a template loaded earlier must not run with the new one.
    qwConsultas.clear();
    DocXml d;
    d.doc = xmlReadMemory(pTexto.data(), static_cast<int>(pTexto.size()), "template.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNodePtr raiz = d.doc ? xmlDocGetRootElement(d.doc) : nullptr;
    bool alterado = false;
    if (raiz) {
        for (xmlNodePtr no = raiz->children; no;) {
            // Taken before the node may be freed below. Only direct children of the root are
            // visited, so a query nested deeper stays in the text.
            xmlNodePtr proximo = no->next;
            if (no->type == XML_ELEMENT_NODE && xmlStrEqual(no->name, reinterpret_cast<const xmlChar*>("query"))) {
                TConsultaTemplate c;
                c.Nome = Atributo(no, "name");
                std::istringstream params(Atributo(no, "params"));
                // Blank entries are dropped: "a; b;;c" gives a, b and c.
                for (std::string p; std::getline(params, p, ';');)
                    if (!platform::text::trim(p).empty()) c.Parametros.push_back(platform::text::trim(p));
                // The content comes with entities resolved, so a "&lt;" in the template reaches
                // the SQL as "<".
                xmlChar* sql = xmlNodeGetContent(no);
                c.Sql = sql ? reinterpret_cast<const char*>(sql) : "";
                if (sql) xmlFree(sql);
                if (c.Nome.empty() || platform::text::trim(c.Sql).empty())
                    throw platform::report::Error("Consulta do relatório sem nome ou sem texto (linha " +
                                                  std::to_string(xmlGetLineNo(no)) + ")");
                qwConsultas.push_back(std::move(c));
                xmlUnlinkNode(no);
                xmlFreeNode(no);
                alterado = true;
            }
            no = proximo;
        }
    }
    // Without queries the engine gets the text byte for byte. That includes text libxml2 could not
    // parse, which leaves raiz null, so the engine is the one to judge it.
    if (!alterado) {
        frxReport1.LoadFromText(pTexto);
        return;
    }
    xmlChar* texto = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(d.doc, &texto, &tamanho, "UTF-8");
    const std::string restante(reinterpret_cast<const char*>(texto), static_cast<std::size_t>(tamanho));
    xmlFree(texto);
    frxReport1.LoadFromText(restante);
}

bool TDMRels::MontarTemplate(const std::string& pRel, platform::db::DataSet* pDataSet, std::int32_t pCodEmp,
                             const std::string& pPasta, bool pExcel, bool pValidarMensagem) {
    if (pExcel) return false;
    platform::db::Query TbRelatorios(qwDataBase, qwTransaction);
    // Runs the search with or without the company filter; CODEMPRESA is bound only when the
    // statement names it. If several rows match, the first by ARQUIVO is used.
    auto abrir = [&](bool comEmpresa) {
        TbRelatorios.close();
        TbRelatorios.setSql(
            std::string("SELECT ARQUIVO FROM RELATORIOS WHERE NOMEARQUIVO = CAST(:NOME AS VARCHAR(255))") +
            (comEmpresa ? " AND CODEMPRESA = :CODEMPRESA" : "") + " ORDER BY ARQUIVO");
        TbRelatorios.set("NOME", pRel);
        if (comEmpresa) TbRelatorios.set("CODEMPRESA", pCodEmp);
        TbRelatorios.open();
    };
    abrir(true);
    if (TbRelatorios.eof()) abrir(false);

    // Drops the data sets of an earlier template, so a caller must add its own further sets after
    // this method, not before.
    frxReport1.ClearDataSets();
    if (pDataSet) frxReport1.AddDataSet("Tabela", *pDataSet);

    bool carregado = false;
    if (!TbRelatorios.eof()) {
        const std::string texto = TbRelatorios.field("ARQUIVO").asBytes();
        RecusarDialogo(texto);
        CarregarTexto(texto);
        frxReport1.FileName = pRel;
        carregado = true;
    } else {
        // The replacement stays in the members, so later calls without pPasta keep using these
        // folders.
        if (!pPasta.empty()) {
            const std::string base = ComBarra(pPasta);
            qwPastaRels = base + "Relatórios/";
            qwPastaRelsAlt = base + "Relatórios Alt/";
        }
        // A name that is not a plain file name never reaches the folders.
        if (NomeArquivoSimples(pRel)) {
            std::filesystem::path arquivo = qwPastaRelsAlt + pRel + ".fr3";
            // The fallback path is set without a look at the disk; the next test decides whether a
            // file is there.
            if (!std::filesystem::is_regular_file(arquivo)) arquivo = qwPastaRels + pRel + ".fr3";
            if (std::filesystem::is_regular_file(arquivo)) {
                const std::string texto = LerArquivo(arquivo);
                RecusarDialogo(texto);
                CarregarTexto(texto);
                frxReport1.FileName = arquivo.string();
                carregado = true;
            }
        }
    }
    if (!carregado) {
        // The desktop asks whether to download the report package; the service only drops a stale one.
        if (pValidarMensagem) {
            // The error code forms keep a missing temporary folder or a locked file from throwing;
            // the result is ignored on purpose and the method still answers false.
            std::error_code erro;
            std::filesystem::remove(std::filesystem::temp_directory_path(erro) / "Relatórios.exe", erro);
        }
        return false;
    }
    // Set before PrepararRelatorio reads them, so a query with params="Usuario" gets "ANDROID"
    // bound to :Usuario.
    frxReport1.SetVariable("Usuario", std::string("ANDROID"));
    frxReport1.SetVariable("Versao", std::string("ANDROID"));
    frxReport1.SetVariable("Sistema", std::string("ANDROD"));
    frxReport1.SetVariable("Empresa", std::string("Zelto Software"));
    return true;
}

// Parameters take their values at this moment, so variables set afterwards do not reach the
// queries.
bool TDMRels::PrepararRelatorio() {
    qwDadosConsultas.clear();
    for (const auto& c : qwConsultas) {
        auto ds = std::make_unique<platform::db::DataSet>(qwDataBase, qwTransaction, c.Nome);
        ds->SetSql(c.Sql);
        for (const auto& nome : c.Parametros) {
            const platform::report::Value* v = frxReport1.Variable(nome);
            // A name with no variable, or one the SQL does not use, is skipped without an error.
            if (!v || !ds->HasParam(nome)) continue;
            auto& p = ds->ParamByName(nome);
            // Binds by the type the variable holds: an unset value becomes NULL and a bool becomes
            // "T" or "F", the way flags are stored in the tables. The last branch takes the one
            // type left, a timestamp.
            std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, std::monostate>) p.setNull();
                    else if constexpr (std::is_same_v<T, bool>) p.setString(x ? "T" : "F");
                    else if constexpr (std::is_same_v<T, std::int64_t>) p.setInt64(x);
                    else if constexpr (std::is_same_v<T, double>) p.setDouble(x);
                    else if constexpr (std::is_same_v<T, platform::Currency>) p.setCurrency(x);
                    else if constexpr (std::is_same_v<T, std::string>) p.setString(x);
                    else if constexpr (std::is_same_v<T, platform::Date>) p.setDate(x);
                    else p.setTimestamp(x);
                },
                *v);
        }
        ds->Open();
        frxReport1.AddDataSet(c.Nome, *ds);
        // Kept in a member so the data set still exists when the pages are built, after this loop
        // has ended.
        qwDadosConsultas.push_back(std::move(ds));
    }
    return frxReport1.PrepareReport(true);
}

void TDMRels::ExportarPDF(const std::filesystem::path& pArquivo) const {
    platform::report::ExportPdfFile(frxReport1.Prepared(), pArquivo, frxPDFExport1);
}

}  // namespace documents
