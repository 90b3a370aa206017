// Code numbering: generators, highest value + 1, and the disjoint ranges of installations that
// exchange data with other systems.
#include <chrono>
#include <optional>
#include <string>

#include "platform/core/Text.h"
#include "platform/db/Retry.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

using platform::db::Error;
using platform::db::Query;
namespace db = platform::db;
using platform::db::TransactionOptions;

namespace {

// The only columns ProxCod numbers: table and column names go into SQL text, so they come from
// here and never from the caller's text.
struct ColunaNumerada {
    const char* tabela;
    const char* campo;
};
constexpr ColunaNumerada kColunasNumeradas[] = {
    {"VENDAS", "NROVENDA"},        {"PEDIDOS", "NROPEDIDO"},     {"ORCAMENTOS", "NROORCAMENTO"},
    {"PRODUTOS", "CODPRODUTO"},    {"CLIENTES", "CODCLIENTE"},   {"TRANSPORTADORAS", "CODTRANSP"},
    {"PORTADORES", "CODPORTADOR"}, {"LANCAMENTOS", "NROLANCTO"}, {"BAIRROS", "CODBAIRRO"},
};

const ColunaNumerada& colunaNumerada(const std::string& tabela, const std::string& campo) {
    for (const ColunaNumerada& c : kColunasNumeradas)
        if (tabela == c.tabela && campo == c.campo) return c;
    MsgErro("Tabela ou campo sem numeração: " + tabela + "." + campo);
}

// Values above `ini` (or from `ini` when inclusive) up to `fim` when there is one; `vazio` is the
// result when the range holds nothing.
struct Faixa {
    std::int64_t ini = 0;
    bool iniInclusivo = false;
    std::optional<std::int64_t> fim;
    std::int64_t vazio = 1;
};

// Highest value of the column within the range; none when missing or not above 0.
std::optional<std::int64_t> maiorNaFaixa(Query& q, const ColunaNumerada& col, const Faixa& f) {
    std::string sql = std::string("SELECT MAX(") + col.campo + ") AS MAIOR FROM " + col.tabela + " WHERE " + col.campo +
                      (f.iniInclusivo ? " >= :INI" : " > :INI");
    if (f.fim) sql += std::string(" AND ") + col.campo + " <= :FIM";
    q.setSql(sql);
    q.set("INI", f.ini);
    if (f.fim) q.set("FIM", *f.fim);
    q.open();
    const std::int64_t maior = q.field("MAIOR").asInt64();
    // Given back, so that the read of the numbering's own transaction takes the same statement.
    q.release();
    if (maior <= 0) return std::nullopt;
    return maior;
}

bool conflitoDeNumeracao(const Error& e) {
    using namespace platform::db::gds;
    return e.isLockConflict() || e.hasCode(lockTimeout) || e.hasCode(uniqueKey) || e.hasCode(duplicateIndex) ||
           e.hasCode(readConflict);
}

// The year of the database's current date, with two digits.
std::int64_t anoCorrente2Digitos(Query& q) {
    q.setSql("SELECT MOD(EXTRACT(YEAR FROM CURRENT_DATE), 100) AS ANO FROM RDB$DATABASE");
    q.open();
    const std::int64_t ano = q.field("ANO").asInt64();
    q.close();
    return ano;
}

}  // namespace

std::int32_t TDadosAux::FaixaValores(std::string_view pTabela, std::string_view pCampo) {
    const bool versaoAntiga = qwVersao_Int < std::string("2.0");
    Query q(DataBase, Transaction);
    q.setSql(
        "SELECT F.RDB$FIELD_TYPE AS TIPO FROM RDB$RELATION_FIELDS RF"
        " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :CAMPO");
    q.set("TABELA", platform::text::upper(pTabela));
    q.set("CAMPO", platform::text::upper(pCampo));
    q.open();
    const std::int32_t tipo = q.field("TIPO").asInt();
    q.close();
    switch (tipo) {
        case 7: return versaoAntiga ? 5000 : 32000;
        case 8:
        case 16: return versaoAntiga ? 1000000 : 2000000000;
        default: return 0;
    }
}

std::int32_t TDadosAux::ProxCod(std::string_view pTabela, std::string_view pCampo, db::Transaction* pTrans,
                                bool pGenerator) {
    const std::string tabela = platform::text::upper(platform::text::trim(pTabela));
    const std::string campo = platform::text::upper(platform::text::trim(pCampo));
    const ColunaNumerada& col = colunaNumerada(tabela, campo);
    db::Transaction& trans = pTrans ? *pTrans : Transaction;
    Query q(DataBase, trans);

    if (pGenerator && qwCodVendedor_Int < 1 && (tabela == "VENDAS" || tabela == "PEDIDOS")) {
        q.setSql(tabela == "VENDAS" ? "SELECT NEXT VALUE FOR GEN_VENDAS_NROVENDA AS COD FROM RDB$DATABASE"
                                    : "SELECT NEXT VALUE FOR GEN_PEDIDOS_NROPEDIDO AS COD FROM RDB$DATABASE");
        q.open();
        return q.field("COD").asInt();
    }

    const bool versaoAntiga = qwVersao_Int < std::string("2.0");
    Faixa faixa;
    if (!ModuloDisponivel("Integração de Dados") || tabela == "PRODUTOS" || tabela == "BAIRROS" ||
        (tabela == "PEDIDOS" && EmpresaSelecionada("PerfilNumeracaoPedidoSimples"))) {
        faixa = {.ini = 0, .iniInclusivo = false, .fim = std::nullopt, .vazio = 1};
    } else if (!versaoAntiga && (tabela == "PEDIDOS" || tabela == "VENDAS" || tabela == "ORCAMENTOS")) {
        const std::int64_t s = qwCodVendedor_Int;
        if (s >= 199) MsgAviso("Código estrapola o máximo de vendedores 199");
        if (s < 1) {
            faixa = {.ini = 0, .iniInclusivo = true, .fim = 999999, .vazio = 1};
        } else {
            // seller with three digits, year with two, then five digits of sequence
            const std::int64_t inicio = s * 10000000 + anoCorrente2Digitos(q) * 100000;
            faixa = {.ini = inicio, .iniInclusivo = true, .fim = inicio + 99999, .vazio = inicio + 1};
        }
    } else {
        const std::int64_t f = FaixaValores(tabela, campo);
        std::int64_t k = 0;
        if (versaoAntiga) {
            q.setSql("SELECT E.FAIXACODIGO FROM CONFIG C JOIN EMPRESAS E ON E.CODEMPRESA = C.CODEMPRESA_EMP");
            q.open();
            k = q.field("FAIXACODIGO").asInt();
            q.close();
        } else {
            q.setSql("SELECT CODVENDEDOR_INT FROM CONFIG");
            q.open();
            k = q.field("CODVENDEDOR_INT").asInt() >= 1 ? 1 : 0;
            q.close();
        }
        faixa = {.ini = k * f, .iniInclusivo = false, .fim = std::nullopt, .vazio = k * f + 1};
        if (versaoAntiga || k < 1) faixa.fim = (k + 1) * f;
    }

    // What the caller's transaction sees (its own rows included) ...
    std::optional<std::int64_t> maior = maiorNaFaixa(q, col, faixa);

    // ... and, serialised on the range's row of NUMERACAO_CODIGOS in a short transaction of its
    // own, what was committed and what was already handed out. A try that loses the race is rolled
    // back as its transaction goes away.
    std::int64_t proximo = 0;
    platform::db::retryWhile(
        conflitoDeNumeracao, {.tries = 200, .pause = std::chrono::milliseconds(2), .spread = 10}, [&] {
            db::Transaction t(DataBase, TransactionOptions::waiting(10));
            t.start();
            Query n(DataBase, t);
            n.setSql(
                "SELECT ULTIMO FROM NUMERACAO_CODIGOS"
                " WHERE TABELA = :TABELA AND CAMPO = :CAMPO AND FAIXA_INI = :INI WITH LOCK");
            n.set("TABELA", col.tabela).set("CAMPO", col.campo).set("INI", faixa.ini);
            n.open();
            const bool existe = !n.eof();
            std::optional<std::int64_t> ultimo;
            if (existe && n.field("ULTIMO").asInt64() > 0) ultimo = n.field("ULTIMO").asInt64();
            n.close();
            if (!existe) {
                n.setSql(
                    "INSERT INTO NUMERACAO_CODIGOS (TABELA, CAMPO, FAIXA_INI, ULTIMO)"
                    " VALUES (:TABELA, :CAMPO, :INI, 0)");
                n.set("TABELA", col.tabela).set("CAMPO", col.campo).set("INI", faixa.ini);
                n.execute();
            }
            std::optional<std::int64_t> proximoBase = maior;
            const std::optional<std::int64_t> gravado = maiorNaFaixa(n, col, faixa);
            for (const auto& v : {gravado, ultimo})
                if (v && (!proximoBase || *v > *proximoBase)) proximoBase = v;
            proximo = proximoBase ? *proximoBase + 1 : faixa.vazio;

            n.setSql(
                "UPDATE NUMERACAO_CODIGOS SET ULTIMO = :ULTIMO"
                " WHERE TABELA = :TABELA AND CAMPO = :CAMPO AND FAIXA_INI = :INI");
            n.set("ULTIMO", proximo).set("TABELA", col.tabela).set("CAMPO", col.campo).set("INI", faixa.ini);
            n.execute();
            t.commit();
        });
    return static_cast<std::int32_t>(proximo);
}

}  // namespace quenzo
