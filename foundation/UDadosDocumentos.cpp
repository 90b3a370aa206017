#include "foundation/UDadosDocumentos.h"

#include "platform/core/Text.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Retry.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

namespace quenzo {

namespace {

using platform::db::Query;

// The store's own schema: this database is made here, not from db/schema.sql.
constexpr const char* kCriarTabela =
    "CREATE TABLE DOCUMENTOS (\n"
    "  NRO INTEGER NOT NULL,\n"
    "  XML BLOB SUB_TYPE 1 SEGMENT SIZE 80,\n"
    "  NROORIGEM INTEGER,\n"
    "  ORIGEM VARCHAR(80),\n"
    "  TIPOORIGEM CHAR(1),\n"
    "  TIPODOC VARCHAR(80),\n"
    "  CHAVEACESSO VARCHAR(50),\n"
    "  CONSTRAINT PK_XML PRIMARY KEY (NRO))";
constexpr const char* kCriarGerador = "CREATE SEQUENCE GEN_DOCUMENTOS";
// Every read is by access key; without it each read walks the whole table.
// Made with a new table only: an existing store is left as it is.
constexpr const char* kCriarIndiceChave = "CREATE INDEX IDX_DOCUMENTOS_CHAVE ON DOCUMENTOS (CHAVEACESSO)";

constexpr int kTamanhoPagina = 4096;

// Stores this process has seen complete. Until then the calls of the process make a store one at a
// time: a burst of first calls racing the same DDL on a new file stalls them all on the server.
std::mutex& travaCriacao() {
    static std::mutex m;
    return m;
}
std::set<std::string>& bancosProntos() {
    static std::set<std::string> s;
    return s;
}

// A name the client library reaches through a server ("host:path",
// "host/port:path", "inet://...") rather than as a local file.
bool viaServidor(const std::string& banco) { return banco.find(':') != std::string::npos; }

// The server could not open the file: the store is not there yet.
bool arquivoAusente(const platform::db::Error& e) { return e.hasCode(platform::db::gds::ioError); }

bool existe(Query& q, const char* sql, const char* nome) {
    q.setSql(sql);
    q.set("NOME", nome);
    q.open();
    bool achou = !q.eof();
    q.close();
    return achou;
}

// Unquoted identifiers are upper-cased by the server; keep that meaning for
// plain names and quote every name, so none can alter the statement.
std::string identificador(const std::string& nome) {
    bool simples = !nome.empty() && ((nome[0] >= 'A' && nome[0] <= 'Z') || (nome[0] >= 'a' && nome[0] <= 'z'));
    for (char c : nome) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) simples = false;
    }
    std::string texto = simples ? platform::text::upper(nome) : nome;
    std::string quoted = "\"";
    for (char c : texto) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string NomeBancoDocumentos(const std::string& pBancoPrincipal) {
    constexpr std::string_view kExtensao = ".fdb";
    std::string nome = platform::text::trim(pBancoPrincipal);
    if (nome.size() <= kExtensao.size() ||
        !platform::text::equalsIgnoreCase(std::string_view(nome).substr(nome.size() - kExtensao.size()), kExtensao))
        throw platform::Exception("Banco de dados \"" + pBancoPrincipal +
                                  "\" sem a extensão .fdb: não há como nomear o banco de documentos");
    return nome.substr(0, nome.size() - kExtensao.size()) + "_DOC.fdb";
}

// Open connection and started transaction for one operation; whatever was not
// committed is rolled back and the connection closed when it goes away.
class TDadosDocumentos::Sessao {
public:
    explicit Sessao(TDadosDocumentos& d) : d_(d) {
        d_.ConexaoXMLs.open();
        try {
            d_.TransacaoXML.start();
        } catch (...) {
            d_.fechar();
            throw;
        }
    }
    ~Sessao() { d_.fechar(); }
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

private:
    TDadosDocumentos& d_;
};

TDadosDocumentos::TDadosDocumentos() : TransacaoXML(ConexaoXMLs) {}

TDadosDocumentos::~TDadosDocumentos() { fechar(); }

void TDadosDocumentos::fechar() noexcept {
    try {
        if (TransacaoXML.active()) TransacaoXML.rollback();
    } catch (const std::exception&) {}
    try {
        ConexaoXMLs.close();
    } catch (const std::exception&) {}
}

void TDadosDocumentos::CriarBanco(const platform::db::Database& pConexaoPrincipal) {
    CriarBanco(pConexaoPrincipal.params());
}

void TDadosDocumentos::CriarBanco(const platform::db::ConnectionParams& pPrincipal) {
    fechar();
    platform::db::ConnectionParams p = pPrincipal;
    p.database = NomeBancoDocumentos(pPrincipal.database);
    p.charset = "ISO8859_1";
    p.dialect = 3;
    ConexaoXMLs.setParams(p);
    std::unique_lock criacao(travaCriacao());
    if (bancosProntos().contains(p.database)) criacao.unlock();

    // Only a store that is not there is created: a refused login or a
    // stopped server is reported as such.
    if (!viaServidor(p.database) && !std::filesystem::exists(p.database)) {
        criarArquivo();
    } else {
        try {
            ConexaoXMLs.open();
        } catch (const platform::db::Error& e) {
            if (!viaServidor(p.database) || !arquivoAusente(e)) throw;
            criarArquivo();
        }
    }

    Sessao sessao(*this);
    Query q(ConexaoXMLs, TransacaoXML);
    const char* kTabela = "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :NOME";
    const char* kGerador = "select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME";
    // Each creation commits on its own, so the next one finds it.
    if (!existe(q, kTabela, "DOCUMENTOS")) {
        criarObjeto(q, kTabela, "DOCUMENTOS", kCriarTabela);
        criarObjeto(q, "select 1 from RDB$INDICES where RDB$INDEX_NAME = :NOME", "IDX_DOCUMENTOS_CHAVE",
                    kCriarIndiceChave);
    }
    if (!existe(q, kGerador, "GEN_DOCUMENTOS")) criarObjeto(q, kGerador, "GEN_DOCUMENTOS", kCriarGerador);
    TransacaoXML.commit();
    if (criacao.owns_lock()) bancosProntos().insert(p.database);
}

// Two calls may find the store missing at once: the one that loses the race
// opens what the other made.
void TDadosDocumentos::criarArquivo() {
    try {
        ConexaoXMLs.create({.pageSize = kTamanhoPagina, .forcedWrites = true});
    } catch (const platform::db::Error&) {
        try {
            ConexaoXMLs.open();
        } catch (const platform::db::Error&) {}
        if (!ConexaoXMLs.connected()) throw;
    }
}

// A call that loses the race to create an object finds it once the winner's creation commits,
// which may be a moment after the refusal.
void TDadosDocumentos::criarObjeto(Query& q, const char* sqlExiste, const char* nome, const char* ddl) {
    try {
        ConexaoXMLs.executeImmediate(ddl);
    } catch (const platform::db::Error&) {
        // An error of the look itself is not tried again; the refusal is raised if the object never comes.
        const auto nenhum = [](const platform::db::Error&) { return false; };
        if (!platform::db::retryWhile(nenhum,
                                      {.within = std::chrono::seconds(10), .pause = std::chrono::milliseconds(20)},
                                      [&] { return existe(q, sqlExiste, nome); }))
            throw;
    }
}

void TDadosDocumentos::SalvarXML(const std::string& pFile, const std::string& pChave, const std::string& pTipoDoc,
                                 const std::string& pTipoOrigem, const std::string& pOrigem, std::int32_t pNroOrigem) {
    Sessao sessao(*this);
    std::int32_t nro = ProximoNumero();
    Query q(ConexaoXMLs, TransacaoXML);
    q.setSql(
        "insert into DOCUMENTOS (NRO, XML, TIPODOC, TIPOORIGEM, ORIGEM, NROORIGEM, CHAVEACESSO) "
        "values (:NRO, :XML, :TIPODOC, :TIPOORIGEM, :ORIGEM, :NROORIGEM, :CHAVEACESSO)");
    q.set("NRO", nro)
        .set("XML", pFile)
        .set("TIPODOC", pTipoDoc)
        .set("TIPOORIGEM", pTipoOrigem)
        .set("ORIGEM", pOrigem)
        .set("NROORIGEM", pNroOrigem)
        .set("CHAVEACESSO", pChave);
    q.execute();
    TransacaoXML.commit();
}

std::string TDadosDocumentos::primeiroTexto(const std::string& sql, const std::string& pChave,
                                            const std::string& pTipoOrigem) {
    try {
        Sessao sessao(*this);
        Query q(ConexaoXMLs, TransacaoXML);
        q.setSql(sql);
        q.set("CHAVE", pChave);
        if (!pTipoOrigem.empty()) q.set("TIPOORIGEM", pTipoOrigem);
        q.open();
        return q.eof() ? std::string() : q.fieldAt(0).asString();
    } catch (const std::exception&) {
        return {};  // callers take "" as a document not stored and read it elsewhere
    }
}

std::string TDadosDocumentos::AbrirXML(const std::string& pChave, const std::string& pTipoOrigem) {
    // The same key may be stored several times: the newest row wins.
    if (pTipoOrigem.empty())
        return primeiroTexto("select first 1 XML from DOCUMENTOS where CHAVEACESSO = :CHAVE order by NRO desc", pChave,
                             {});
    return primeiroTexto(
        "select first 1 XML from DOCUMENTOS where CHAVEACESSO = :CHAVE and TIPOORIGEM = :TIPOORIGEM "
        "order by NRO desc",
        pChave, pTipoOrigem);
}

std::string TDadosDocumentos::TipoDoc(const std::string& pChave) {
    return platform::text::lower(primeiroTexto(
        "select first 1 TIPODOC from DOCUMENTOS where CHAVEACESSO = :CHAVE order by NRO desc", pChave, {}));
}

void TDadosDocumentos::PermissaoDeAcesso(const std::string& pUsuario) {
    if (platform::text::trim(pUsuario).empty()) throw platform::Exception("Usuário não informado");
    Sessao sessao(*this);
    Query q(ConexaoXMLs, TransacaoXML);
    q.setParamCheck(false);
    q.setSql("GRANT ALL ON DOCUMENTOS TO USER " + identificador(pUsuario));
    q.execute();
    TransacaoXML.commit();
}

std::int32_t TDadosDocumentos::ProximoNumero() {
    std::optional<Sessao> sessao;
    if (!TransacaoXML.active()) sessao.emplace(*this);
    Query q(ConexaoXMLs, TransacaoXML);
    q.setSql("select gen_id(GEN_DOCUMENTOS, 1) from RDB$DATABASE");
    q.open();
    std::int32_t nro = q.fieldAt(0).asInt();
    q.close();
    return nro;
}

}  // namespace quenzo
