/*
 * Decides whether a call may go on: a check lets the caller through by returning and refuses by
 * throwing platform::Exception. The salesperson and company checks query through the connection
 * and transaction they are given and neither commit nor roll back. The check for settling
 * receivables touches no database; it weighs the HTTP request against the settings, first the
 * shared secret and then the peer address. Nothing is remembered between calls, so the checks can
 * run in any order.
 */
#include "service/UValidacoes.h"

#include <arpa/inet.h>

#include <array>
#include <cctype>
#include <cstring>
#include <limits>

#include "foundation/Criptografia.h"
#include "platform/core/CallFailure.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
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
    // Without the blank test, an empty column would make the MD5 of its blank text an accepted
    // password.
    return !pCampo.isNull() && pCampo.asString().find_first_not_of(' ') != std::string::npos;
}

// An IPv4 or IPv6 address in its binary form, so that two spellings of one address compare equal;
// empty when the text is no address.
std::string EnderecoBinario(std::string_view texto) {
    const std::string t(platform::text::trim(texto));
    std::array<unsigned char, 16> b{};
    if (inet_pton(AF_INET, t.c_str(), b.data()) == 1) return std::string(reinterpret_cast<const char*>(b.data()), 4);
    if (inet_pton(AF_INET6, t.c_str(), b.data()) == 1) return std::string(reinterpret_cast<const char*>(b.data()), 16);
    return {};
}

bool EnderecoPermitido(std::string_view pLista, std::string_view pEndereco) {
    const std::string chamador = EnderecoBinario(pEndereco);
    if (chamador.empty()) return false;
    std::size_t inicio = 0;
    while (inicio < pLista.size()) {
        const std::size_t fim = std::min(pLista.find_first_of(",; \t", inicio), pLista.size());
        const std::string permitido = EnderecoBinario(pLista.substr(inicio, fim - inicio));
        if (!permitido.empty() && permitido == chamador) return true;
        inicio = fim + 1;
    }
    return false;
}

// The credential of "Authorization: Bearer <secret>"; empty without one.
std::string SegredoApresentado(const platform::http::Request& pChamada) {
    const std::string valor(platform::text::trim(pChamada.header("Authorization")));
    constexpr std::string_view kTipo = "Bearer ";
    // The value is already trimmed, so "Bearer " with nothing after it is down to 6 characters and
    // stops at the size test.
    if (valor.size() <= kTipo.size() || !platform::text::equalsIgnoreCase(valor.substr(0, kTipo.size()), kTipo))
        return {};
    return std::string(platform::text::trim(valor.substr(kTipo.size())));
}

}  // namespace

void ValidarChamadorBaixa(const TConfigIni& pConfigIni, std::string_view pChaveEmbaralhador,
                          const platform::http::Request* pChamada) {
    if (pChamada) {
        const std::string apresentado = SegredoApresentado(*pChamada);
        platform::callfailure::noteSecret(apresentado);
        // A secret that is missing on either side, or does not match, is not yet a refusal:
        // control falls through to the address list.
        if (!pConfigIni.wBaixaSegredoCifrado.empty() && !apresentado.empty()) {
            const std::string segredo = Criptografar("D", pConfigIni.wBaixaSegredoCifrado, pChaveEmbaralhador);
            platform::callfailure::noteSecret(segredo);
            if (!segredo.empty() && platform::crypto::equalSecret(apresentado, segredo)) return;
        }
        if (EnderecoPermitido(pConfigIni.wBaixaEnderecos, pChamada->clientAddress)) return;
    }
    throw platform::Exception("Chamador sem permissão para baixar contas a receber");
}

std::optional<std::int32_t> StrToIntPlataforma(std::string_view texto) {
    std::int32_t v = 0;
    // The optional keeps a valid 0 apart from text that is no integer.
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
    // Fields 0 and 1 are IMEI and SERIAL, in the order of the SELECT. An unknown salesperson
    // yields no rows and so ends in the same message as a wrong password.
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
    // The column is matched as punctuated text, so "12345678000195" has to become
    // "12.345.678/0001-95" before the query.
    const std::string cnpj = MascaraCPFCNPJ(numeros, "J", true);

    platform::db::Query q(pDataBase, pTransaction);
    q.setSql("SELECT CODEMPRESA FROM EMPRESAS WHERE SITUACAO = 'A' AND CNPJ = :CNPJ");
    q.set("CNPJ", cnpj);
    q.open();
    if (q.eof()) throw platform::Exception("CNPJ sem permissão de acesso");
    return q.field("CODEMPRESA").asInt();
}

}  // namespace quenzo
