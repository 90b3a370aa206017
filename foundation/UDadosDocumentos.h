#pragma once
#include "platform/db/Database.h"

#include <cstdint>

namespace platform::db {
class Query;
}
#include <string>

namespace quenzo {

// Name of the document store beside a main database: its ".fdb" extension
// (any letter case) becomes "_DOC.fdb", server prefix kept. A name without
// that extension (an alias) names no store: refused, so the store's table
// never lands in the main database.
std::string NomeBancoDocumentos(const std::string& pBancoPrincipal);

// The XML of every fiscal document, kept in a second database so the main
// one stays small. The connection is open only during each operation.
class TDadosDocumentos {
public:
    TDadosDocumentos();
    ~TDadosDocumentos();
    TDadosDocumentos(const TDadosDocumentos&) = delete;
    TDadosDocumentos& operator=(const TDadosDocumentos&) = delete;

    // Points the store at the main connection's database (same server, user
    // and password). Creates the store database only when it does not exist;
    // then the table and generator when missing.
    void CriarBanco(const platform::db::Database& pConexaoPrincipal);
    void CriarBanco(const platform::db::ConnectionParams& pPrincipal);

    // Adds one row; the same key may be stored again. Errors propagate.
    void SalvarXML(const std::string& pFile, const std::string& pChave, const std::string& pTipoDoc,
                   const std::string& pTipoOrigem, const std::string& pOrigem, std::int32_t pNroOrigem);
    // Newest XML stored under the key (of that origin kind when given);
    // "" when none or on any failure.
    std::string AbrirXML(const std::string& pChave, const std::string& pTipoOrigem = {});
    // Document type of the newest row of the key, lower-cased; "" when none or on failure.
    std::string TipoDoc(const std::string& pChave);
    // Grants every right on DOCUMENTOS to a database user.
    void PermissaoDeAcesso(const std::string& pUsuario);
    // Next value of GEN_DOCUMENTOS.
    std::int32_t ProximoNumero();

    platform::db::Database ConexaoXMLs;
    platform::db::Transaction TransacaoXML;

private:
    class Sessao;
    void fechar() noexcept;
    void criarArquivo();
    void criarObjeto(platform::db::Query& q, const char* sqlExiste, const char* nome, const char* ddl);
    std::string primeiroTexto(const std::string& sql, const std::string& pChave, const std::string& pTipoOrigem);
};

}  // namespace quenzo
