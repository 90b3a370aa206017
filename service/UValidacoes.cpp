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

// Every identifier registered for the salesperson, without repeats.
constexpr std::string_view kIdentificadores =
    "SELECT IMEI AS IDENTIFICADOR FROM VENDEDORES"
    " WHERE CODVENDEDOR = :CODVENDEDOR AND IMEI IS NOT NULL AND IMEI <> ''"
    " UNION SELECT IMEI FROM VEND_IMEI"
    " WHERE CODVENDEDOR = :CODVENDEDOR AND IMEI IS NOT NULL AND IMEI <> ''"
    " UNION SELECT SERIAL FROM VEND_IMEI"
    " WHERE CODVENDEDOR = :CODVENDEDOR AND SERIAL IS NOT NULL AND SERIAL <> ''"
    " UNION SELECT SERIAL FROM VENDEDORES"
    " WHERE CODVENDEDOR = :CODVENDEDOR AND SERIAL IS NOT NULL AND SERIAL <> ''";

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
        if (platform::crypto::equalConstantTime(platform::crypto::md5Hex(linha.field("IDENTIFICADOR").asString()),
                                                pSenha))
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
