// Price-list engine of TDadosAux: the selling price of an order item from
// average cost, last price, client prices, promotions, product or percentage
// lists and the base price, then surcharge, discount table, rounding, unit
// conversion and payment condition.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Integer.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/detail/UDadosAuxComum.h"
#include "foundation/UFuncoes.h"
#include "foundation/UFuncoesFuso.h"

namespace quenzo {

using platform::db::Query;
namespace text = platform::text;

std::int32_t TextoParaInteiro(std::string_view pTexto) { return platform::toInt32(pTexto); }

TPrecoProdListaParams& TPrecoProdListaParams::SetCodEmpresa(std::string_view Value) {
    const std::int32_t v = TextoParaInteiro(Value);
    // The text may be a valid 32-bit number and still not fit the field: "40000" is refused here,
    // where the cast alone would turn it into -25536.
    if (v < INT16_MIN || v > INT16_MAX) platform::throwNotInteger(Value);
    CodEmpresa = static_cast<std::int16_t>(v);
    return *this;
}

// The modules and profiles are looked up on the first call and kept in qwOpcoesPrecos, so a later
// change shows only once that is emptied. The set is built in a local and stored whole: if a
// lookup throws, nothing is kept and the next call starts again.
const TOpcoesPrecos& TDadosAux::OpcoesPrecos() {
    if (!qwOpcoesPrecos) {
        TOpcoesPrecos o;
        o.PrecoMinimo = ModuloDisponivel("Produtos - Preço Mínimo");
        o.CincoCasas = ModuloDisponivel("Valores - Cinco casas Decimais");
        o.CustoMedio = ModuloDisponivel("Preço de Venda = Custo Médio");
        o.Promocoes = ModuloDisponivel("Promoções");
        o.ListaVariavel = ModuloDisponivel("Lista Preços Variável");
        o.DescontoAutorizado = ModuloDisponivel("Lista de Preço - Desconto autorizado");
        o.DescontoMinMax = ModuloDisponivel("Lista de Preço - Desconto mínimo e máximo");
        o.ConverterUN = ModuloDisponivel("Pedidos - Converter UN");
        o.PerfilUltimoPrecoCliente = EmpresaSelecionada("PerfilUltimoPrecoCliente");
        o.PerfilPrecoEspecialCliente = EmpresaSelecionada("PerfilPrecoEspecialCliente");
        o.PerfilPrecoNaoAbaixoMinimo = EmpresaSelecionada("PerfilPrecoNaoAbaixoMinimo");
        qwOpcoesPrecos = o;
    }
    return *qwOpcoesPrecos;
}

// The first call fixes the date until qwHoje is emptied. Promotions, discount rows and the
// validity of lists are therefore all compared with the same day, even when the work runs past
// midnight.
platform::Date TDadosAux::Hoje() const {
    if (!qwHoje) qwHoje = platform::dateOf(TFusoHorario().Now());
    return *qwHoje;
}

namespace {

// Who a list or promotion is assigned to: a column that is null, empty or 0
// holds any value; rules naming the value come first.
struct TColunaAtribuicao {
    // Serves both as column name and as parameter name. It goes straight into SQL text, so it must
    // come from constants such as the tables in this file.
    const char* Coluna;
    // Tells which value besides null means "holds any": '' when true, 0 when false. It also
    // decides whether the parameter is cast to text.
    bool Texto;
};

// For {"CODREDE", false} and alias LC this gives " AND (LC.CODREDE IS NULL OR LC.CODREDE = 0 OR
// LC.CODREDE = :CODREDE)". The leading AND means that the query must already have a WHERE
// condition. The cast gives a text parameter its own length instead of that of the column.
std::string CondicaoAtribuicao(const char* alias, const TColunaAtribuicao& c) {
    // spelt out (not coalesce) so that an index on the column can serve it
    const std::string col = std::string(alias) + "." + c.Coluna;
    const std::string param =
        c.Texto ? std::string("CAST(:") + c.Coluna + " AS VARCHAR(255))" : std::string(":") + c.Coluna;
    return " AND (" + col + " IS NULL OR " + col + (c.Texto ? " = ''" : " = 0") + " OR " + col + " = " + param + ")";
}

// After CondicaoAtribuicao a row holds either the wanted value or an unfilled one, so descending
// order puts the match first: client 57 comes before a null, which counts as 0.
std::string OrdemAtribuicao(const char* alias, const TColunaAtribuicao& c) {
    return std::string("coalesce(") + alias + "." + c.Coluna + (c.Texto ? ", '') DESC" : ", 0) DESC");
}

// The product-list query for what the caller gave (list, company, seller,
// client) and the installation's kind; the 32 forms are built once.
const std::string& TextoListaProduto(bool lista, bool empresa, bool vendedor, bool cliente, bool distribuidor) {
    // Initialised on the first call and kept for the life of the program, so the references
    // returned stay valid.
    static const std::array<std::string, 32> textos = [] {
        static constexpr TColunaAtribuicao kCliente[] = {
            {"CODCLIENTE", false},  {"CODREDE", false}, {"CODSEGMENTO", false},    {"CODCIDADE", false},
            {"CODREGIAO", false},   {"UF", true},       {"OPC_TRIBUTARIA", false}, {"CONTRIBUINTE", true},
            {"CONSUM_FINAL", true}, {"PESSOA", true}};
        static constexpr TColunaAtribuicao kVendedor{"CODVENDEDOR", false};
        static constexpr TColunaAtribuicao kEmpresa{"CODEMPRESA", false};
        std::array<std::string, 32> t;
        for (unsigned forma = 0; forma < t.size(); ++forma) {
            // These bits have to match the index computed in the return below: list 1, company 2,
            // seller 4, client 8, distributor 16. A call with a list and a client only, outside a
            // distributor, takes form 1 + 8 = 9.
            const bool comLista = forma & 1, comEmpresa = forma & 2, comVendedor = forma & 4, comCliente = forma & 8,
                       distrib = forma & 16;
            const bool atribuicoes = comCliente || comVendedor || comEmpresa;
            std::string& sql = t[forma];
            sql =
                "SELECT FIRST 1 P.PRECO, P.UN, P.CODLISTA, P.TIPOPRECO, P.PERCDESC_APLICAVEL, P.PRECO_AUTORIZADO, "
                "P.PERCDESC_MAX, P.PERCACRESC_MAX FROM LISTAPRECOS L "
                "JOIN PROD_LISTAPRECOS P ON P.CODLISTA = L.CODLISTA ";
            // An inner join: once a client, seller or company is given, a list without any row in
            // LISTAPRECOS_CLI is no longer found. Without them the alias LC does not exist, so
            // neither the conditions nor the sort order may mention it.
            if (atribuicoes) sql += "JOIN LISTAPRECOS_CLI LC ON LC.CODLISTA = L.CODLISTA ";
            sql +=
                "WHERE P.CODPRODUTO = :CODPRODUTO AND coalesce(L.SITUACAO, '') <> 'I' "
                "AND (coalesce(P.UN, '') = '' OR P.UN = CAST(:UN_PEDIDO AS VARCHAR(255)))";
            if (comLista) sql += " AND L.CODLISTA = :CODLISTA";
            if (comEmpresa) sql += CondicaoAtribuicao("LC", kEmpresa);
            if (comVendedor) sql += CondicaoAtribuicao("LC", kVendedor);
            if (comCliente)
                for (const auto& c : kCliente) sql += CondicaoAtribuicao("LC", c);
            // Rows of type 'O' hold for all sellers, other rows only for the seller's own type.
            // The parameter exists only in the distributor forms.
            if (distrib) sql += " AND (P.TIPO = 'O' OR P.TIPO = CAST(:TIPOVENDEDOR AS VARCHAR(255)))";
            // The first column that differs decides, so the sequence of terms is the priority: a
            // row naming the client comes before one that names only the seller, and the company
            // counts last.
            if (atribuicoes) {
                sql += " ORDER BY ";
                for (const auto& c : kCliente) sql += OrdemAtribuicao("LC", c) + ", ";
                sql += OrdemAtribuicao("LC", kVendedor) + ", " + OrdemAtribuicao("LC", kEmpresa);
            } else {
                sql += " ORDER BY coalesce(P.UN, '')";
            }
        }
        return t;
    }();
    return textos[(lista ? 1u : 0u) | (empresa ? 2u : 0u) | (vendedor ? 4u : 0u) | (cliente ? 8u : 0u) |
                  (distribuidor ? 16u : 0u)];
}

void SetAtribuicoesCliente(Query& q, const regras::TClienteRegras& cli, std::int32_t codCliente) {
    // Binds only what the statement contains, since the queries served here differ: the one of
    // CodListaCliente has no CONSUM_FINAL, and the product-list forms without a client have none
    // of these. Seller and company are left to the caller.
    auto talvez = [&q](const char* nome, auto valor) {
        if (q.hasParam(nome)) q.set(nome, valor);
    };
    talvez("CODCLIENTE", codCliente);
    talvez("PESSOA", cli.PESSOA);
    talvez("CONTRIBUINTE", cli.CONTRIBUINTE);
    talvez("CONSUM_FINAL", cli.CONSUM_FINAL);
    talvez("OPC_TRIBUTARIA", cli.OPC_TRIBUTARIA);
    talvez("UF", cli.UF);
    talvez("CODREDE", cli.CODREDE);
    talvez("CODREGIAO", cli.CODREGIAO);
    talvez("CODSEGMENTO", cli.CODSEGMENTO);
    talvez("CODCIDADE", cli.CODCIDADE);
}

double Arredondado(bool cincoCasas, double valor) { return ArredondarABNT(cincoCasas ? 5 : 2, valor); }

// PrecoProdLista2 fills this with a braced list in field order. Three of the fields are doubles,
// so swapping two of them would still compile and mix up the prices.
struct TProdutoPreco {
    double PRECOVENDA = 0;
    double PRECOMINIMO = 0;
    double PRECOMAXIMO = 0;
    std::int32_t CODGRUPO = 0;
    std::int32_t CODSUBGRUPO = 0;
};

struct TVendedorPreco {
    std::string TIPO;
    std::int32_t CODGRUPOVEND = 0;
};

}  // namespace

// Works in two parts. The search lambda tries the price sources by priority, and a price of 0 or
// less means "none yet"; the adjustments after it then run on whatever was found. A price once set
// is not replaced by a later source. With the minimum-price module on, the client-price and
// promotion steps go on after a hit, as a later one may still supply the minimum. The flag troca
// records whether price and minimum may be exchanged at the end.
TPrecoVenda TDadosAux::PrecoProdLista2(const TPrecoProdListaParams& Params) {
    TPrecoVenda r;
    bool troca = true;  // the price and the minimum may exchange places at the end
    const std::optional<std::int32_t> codProduto = CodigoProduto(Params.CodProduto);
    const TOpcionaisPrecoProdListaParams& op = Params.FOpcionais;
    const TOpcoesPrecos& opcoes = OpcoesPrecos();
    const bool minimoLigado = opcoes.PrecoMinimo;
    const bool cincoCasas = opcoes.CincoCasas;

    TProdutoPreco produto;
    {
        auto q = Consultas.Obter(
            "SELECT PRECOVENDA, PRECOMINIMO, PRECOMAXIMO, CODGRUPO, CODSUBGRUPO FROM PRODUTOS "
            "WHERE CODPRODUTO = :CODPRODUTO");
        regras::SetProduto(*q, "CODPRODUTO", codProduto);
        q->open();
        produto = {q->field("PRECOVENDA").asDouble(), q->field("PRECOMINIMO").asDouble(),
                   q->field("PRECOMAXIMO").asDouble(), q->field("CODGRUPO").asInt(), q->field("CODSUBGRUPO").asInt()};
    }
    // Besides giving a value, this blocks the final exchange, so it must be called only when its
    // result becomes the minimum. A product with PRECOMINIMO 0 and PRECOVENDA 50 gets 50.
    auto minimoProduto = [&] {
        troca = false;
        return produto.PRECOMINIMO > 0 ? produto.PRECOMINIMO : produto.PRECOVENDA;
    };

    std::optional<regras::TClienteRegras> clienteLido;
    // Read at the first use and kept for the rest of the call, so the search and the adjustments
    // share one reading of the client.
    auto cliente = [&]() -> const regras::TClienteRegras& {
        if (!clienteLido) clienteLido = regras::LerCliente(Consultas, Params.CodCliente, qwLeituras.get());
        return *clienteLido;
    };
    std::optional<TVendedorPreco> vendedorLido;
    // Needed only by the promotion query and by distributor lists; other calls never read the
    // seller.
    auto vendedor = [&]() -> const TVendedorPreco& {
        if (!vendedorLido) {
            auto q = Consultas.Obter("SELECT TIPO, CODGRUPOVEND FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR");
            q->set("CODVENDEDOR", std::int32_t{Params.CodVendedor}).open();
            vendedorLido = TVendedorPreco{q->field("TIPO").asString(), q->field("CODGRUPOVEND").asInt()};
        }
        return *vendedorLido;
    };

    // ---- search: each return ends it
    [&] {
        // Average cost excludes all other sources: the search ends here even when the cost is 0.
        // The latest movement counts, with NROMOV deciding between movements of the same date.
        if (opcoes.CustoMedio) {
            auto q = Consultas.Obter(
                "SELECT FIRST 1 CUSTOMEDIO FROM MOVESTOQUE WHERE CODPRODUTO = :CODPRODUTO "
                "ORDER BY DATA DESC, NROMOV DESC");
            regras::SetProduto(*q, "CODPRODUTO", codProduto);
            q->open();
            r.Preco = q->field("CUSTOMEDIO").asDouble();
            return;
        }
        const bool especial = opcoes.PerfilPrecoEspecialCliente;
        if (opcoes.PerfilUltimoPrecoCliente && Params.CodCliente > 0) {
            auto q = Consultas.Obter(
                "SELECT FIRST 1 PP.PRECO FROM PEDIDOS P JOIN PED_PRODS PP ON PP.NROPEDIDO = P.NROPEDIDO "
                "WHERE P.CODCLIENTE = :CODCLIENTE AND PP.CODPRODUTO = :CODPRODUTO "
                "ORDER BY P.DATA DESC, P.NROPEDIDO DESC, PP.NROITEM DESC");
            q->set("CODCLIENTE", Params.CodCliente);
            regras::SetProduto(*q, "CODPRODUTO", codProduto);
            q->open();
            if (!q->eof()) {
                if (r.Preco <= 0) r.Preco = q->field("PRECO").asDouble();
                if (especial) r.PrecoMinimo = minimoProduto();
                // With the module on, the search goes on for a minimum only: after a last price of
                // 9.80, a client price of 9.50 found next leaves the 9.80 in place.
                if (!minimoLigado) return;
            }
        }
        if (especial && Params.CodCliente > 0) {
            auto q = Consultas.Obter(
                "SELECT MAX(PRECO) AS PRECO FROM CLI_LISTAPRECOS "
                "WHERE CODCLIENTE = :CODCLIENTE AND CODPRODUTO = :CODPRODUTO AND CODLISTA = :CODLISTA");
            q->set("CODCLIENTE", Params.CodCliente).set("CODLISTA", std::int32_t{Params.CodLista});
            regras::SetProduto(*q, "CODPRODUTO", codProduto);
            q->open();
            // MAX without GROUP BY returns one row even when nothing matches, so a missing client
            // price shows as null and not as the end of the rows.
            if (!q->field("PRECO").isNull()) {
                if (r.Preco <= 0) r.Preco = q->field("PRECO").asDouble();
                r.PrecoMinimo = minimoProduto();
                if (!minimoLigado) return;
            }
        }
        if (opcoes.Promocoes && op.Promocao) {
            // A client price in CLI_LISTAPRECOS keeps promotions out: once achou is set the
            // promotion query does not run, even if the price itself came from an earlier source.
            bool achou = false;
            {
                auto q = Consultas.Obter(
                    "SELECT FIRST 1 PRECO FROM CLI_LISTAPRECOS "
                    "WHERE CODLISTA = :CODLISTA AND CODCLIENTE = :CODCLIENTE AND CODPRODUTO = :CODPRODUTO");
                q->set("CODCLIENTE", Params.CodCliente).set("CODLISTA", std::int32_t{Params.CodLista});
                regras::SetProduto(*q, "CODPRODUTO", codProduto);
                q->open();
                if (!q->eof()) {
                    achou = true;
                    if (r.Preco <= 0) r.Preco = q->field("PRECO").asDouble();
                }
            }
            if (achou) {
                if (!minimoLigado) return;
            } else {
                // Null, 0 or an empty text in an assignment column holds for anyone. The sort
                // prefers the company's own promotion, then one naming the unit, then the highest
                // quantity reached: with rows for 0, 10 and 50 and an order of 20, the 50 is
                // filtered out and the 10 comes before the 0.
                auto q = Consultas.Obter(
                    "SELECT FIRST 1 PP.VALORPROMOCAO, PP.PRECOMINIMO, PP.QTDE, P.NROPROMOCAO, PP.UN, PP.PRECOMAXIMO "
                    "FROM PROMOCOES P JOIN PROMOCOES_PRODS PP ON PP.NROPROMOCAO = P.NROPROMOCAO "
                    "LEFT JOIN PROMOCOES_CLI PC ON PC.NROPROMOCAO = P.NROPROMOCAO "
                    "LEFT JOIN PROMOCOES_VEND PV ON PV.NROPROMOCAO = P.NROPROMOCAO "
                    "WHERE PP.CODPRODUTO = :CODPRODUTO AND coalesce(PP.QTDEPROMO, 0) = 0 "
                    "AND :HOJE BETWEEN P.DATAINICIAL AND P.DATAFINAL "
                    "AND (coalesce(PC.CODCLIENTE, 0) = 0 OR PC.CODCLIENTE = :CODCLIENTE) "
                    "AND (coalesce(PC.CODREDE, 0) = 0 OR PC.CODREDE = :CODREDE) "
                    "AND (coalesce(PC.CODSEGMENTO, 0) = 0 OR PC.CODSEGMENTO = :CODSEGMENTO) "
                    "AND (coalesce(PC.CODVENDEDOR, 0) = 0 OR PC.CODVENDEDOR = :CODVENDEDOR) "
                    "AND (coalesce(PC.CODGRUPOVEND, 0) = 0 OR PC.CODGRUPOVEND = :CODGRUPOVEND) "
                    "AND (coalesce(PV.CODVENDEDOR, 0) = 0 OR PV.CODVENDEDOR = :CODVENDEDOR) "
                    "AND (coalesce(PP.QTDE, 0) = 0 OR PP.QTDE <= :QTDE) "
                    "AND (coalesce(PP.UN, '') = '' OR PP.UN = CAST(:UN AS VARCHAR(255))) "
                    "AND (coalesce(P.CODEMPRESA, 0) = 0 OR P.CODEMPRESA = :CODEMPRESA) "
                    "ORDER BY coalesce(P.CODEMPRESA, 0) DESC, coalesce(PP.UN, '') DESC, coalesce(PP.QTDE, 0) DESC, "
                    "coalesce(PC.CODCLIENTE, 0) DESC, coalesce(PC.CODREDE, 0) DESC, coalesce(PC.CODSEGMENTO, 0) DESC, "
                    "coalesce(PC.CODVENDEDOR, 0) DESC, coalesce(PC.CODGRUPOVEND, 0) DESC, P.NROPROMOCAO");
                regras::SetProduto(*q, "CODPRODUTO", codProduto);
                q->set("HOJE", Hoje())
                    .set("CODCLIENTE", Params.CodCliente)
                    .set("CODREDE", cliente().CODREDE)
                    .set("CODSEGMENTO", cliente().CODSEGMENTO)
                    .set("CODVENDEDOR", std::int32_t{Params.CodVendedor})
                    .set("CODGRUPOVEND", vendedor().CODGRUPOVEND)
                    .set("QTDE", op.Qtde)
                    .set("UN", Params.UN)
                    .set("CODEMPRESA", std::int32_t{Params.CodEmpresa});
                q->open();
                if (!q->eof()) {
                    if (r.Preco <= 0) {
                        r.UNSel = q->field("UN").asString();
                        r.Preco = q->field("VALORPROMOCAO").asDouble();
                        r.NroPromocao = q->field("NROPROMOCAO").asInt();
                        // The maximum price and the minimum quantity of the promotion are taken
                        // only along with a minimum price. That minimum is final, so the exchange
                        // at the end is switched off.
                        if (q->field("PRECOMINIMO").asDouble() > 0) {
                            r.PrecoMinimo = q->field("PRECOMINIMO").asDouble();
                            r.PrecoMaximo = q->field("PRECOMAXIMO").asDouble();
                            r.QtdeMinima = q->field("QTDE").asDouble();
                            troca = false;
                        }
                        // A promotion that names no unit gives its limits in the product's own
                        // unit, so they are converted later. One that names a unit matched the
                        // order's unit in the query and needs no conversion.
                        r.ConverterPMinimo = r.UNSel.empty();
                    }
                    if (!minimoLigado) return;
                }
            }
        }

        const double base = produto.PRECOVENDA;
        // A minimum that no source supplied becomes the base price, and troca stays as it was.
        // Past the next line no price has been found, so the lists below may write r.Preco freely.
        if (r.PrecoMinimo <= 0) r.PrecoMinimo = base;
        if (r.Preco > 0) return;

        if (opcoes.ListaVariavel) {
            const bool porCliente = Params.CodCliente > 0;
            const bool porVendedor = Params.CodVendedor > 0;
            const bool porEmpresa = Params.CodEmpresa > 0;
            bool achou = false;
            // A company alone does not start the query; without client, seller or list the
            // product's own price is used.
            if (porCliente || porVendedor || Params.CodLista > 0) {
                auto q = Consultas.Obter(
                    TextoListaProduto(Params.CodLista > 0, porEmpresa, porVendedor, porCliente, qwSysDistrib));
                regras::SetProduto(*q, "CODPRODUTO", codProduto);
                q->set("UN_PEDIDO", Params.UN);
                // These conditions repeat the flags given to TextoListaProduto, because each
                // parameter exists only in the forms built with its flag. A new flag has to be
                // added in both places.
                if (Params.CodLista > 0) q->set("CODLISTA", std::int32_t{Params.CodLista});
                if (porEmpresa) q->set("CODEMPRESA", std::int32_t{Params.CodEmpresa});
                if (porVendedor) q->set("CODVENDEDOR", std::int32_t{Params.CodVendedor});
                if (porCliente) SetAtribuicoesCliente(*q, cliente(), Params.CodCliente);
                if (qwSysDistrib) {
                    const std::string tipo = vendedor().TIPO;
                    // A seller without a type is treated as type "V".
                    q->set("TIPOVENDEDOR", tipo.empty() ? std::string("V") : tipo);
                }
                q->open();
                // A list row with price 0 counts as not found, and the product's price takes over.
                if (!q->eof() && q->field("PRECO").asDouble() > 0) {
                    achou = true;
                    r.Preco = q->field("PRECO").asDouble();
                    r.UNSel = q->field("UN").asString();
                    r.TipoLista = q->field("TIPOPRECO").asInt();
                    if (opcoes.DescontoAutorizado && r.TipoLista == 2) {
                        r.PrecoAutorizado = q->field("PRECO_AUTORIZADO").asDouble();
                        // The minimum starts from the authorised price, not from the list price:
                        // 40 with 5 percent applicable gives 38.
                        r.PrecoMinimo = r.PrecoAutorizado * (1 - q->field("PERCDESC_APLICAVEL").asDouble() / 100);
                        troca = false;
                    }
                    r.CodLista = static_cast<std::int16_t>(q->field("CODLISTA").asInt());
                    if (opcoes.DescontoMinMax) {
                        // Comes after the authorised-discount rule, so its minimum wins when both
                        // options are on. A price of 50 with 10 percent discount and 20 percent
                        // increase allows 45 to 60.
                        r.PrecoMinimo = (1 - q->field("PERCDESC_MAX").asDouble() / 100) * r.Preco;
                        r.PrecoMaximo = (1 + q->field("PERCACRESC_MAX").asDouble() / 100) * r.Preco;
                        troca = false;
                    }
                }
            }
            if (!achou) {
                r.Preco = base;
                r.PrecoMinimo = minimoProduto();
                r.PrecoMaximo = produto.PRECOMAXIMO;
            }
            return;
        }

        // Percentage lists: the client's with this seller, else the list asked for.
        std::string tipo;
        double percentual = 0;
        bool achou = false;
        // Leaves everything untouched when there is no row, so achou tells whether the second
        // query is needed. The values are copied out, and do not depend on the query after its
        // block ends.
        auto lerLista = [&](const Query& q) {
            if (q.eof()) return;
            achou = true;
            tipo = q.field("TIPO").asString();
            percentual = q.field("PERCENTUAL").asDouble();
            r.CodLista = static_cast<std::int16_t>(q.field("CODLISTA").asInt());
        };
        {
            // A product text that gives no code has nothing to bind to :CODPRODUTO, so a second
            // text leaves that condition out. A CodLista of 0 or less admits any list of this
            // client and seller, and the lowest number wins.
            auto q = Consultas.Obter(
                codProduto ? "SELECT FIRST 1 L.TIPO, L.PERCENTUAL, L.CODLISTA FROM LISTAPRECOS L WHERE EXISTS ("
                             "SELECT 1 FROM LISTAPRECOS_CLI LC WHERE LC.CODLISTA = L.CODLISTA "
                             "AND LC.CODCLIENTE = :CODCLIENTE AND LC.CODVENDEDOR = :CODVENDEDOR) "
                             "AND (:CODLISTA <= 0 OR L.CODLISTA = :CODLISTA) "
                             "AND EXISTS (SELECT 1 FROM PROD_LISTAPRECOS P WHERE P.CODPRODUTO = :CODPRODUTO) "
                             "ORDER BY L.CODLISTA"
                           : "SELECT FIRST 1 L.TIPO, L.PERCENTUAL, L.CODLISTA FROM LISTAPRECOS L WHERE EXISTS ("
                             "SELECT 1 FROM LISTAPRECOS_CLI LC WHERE LC.CODLISTA = L.CODLISTA "
                             "AND LC.CODCLIENTE = :CODCLIENTE AND LC.CODVENDEDOR = :CODVENDEDOR) "
                             "AND (:CODLISTA <= 0 OR L.CODLISTA = :CODLISTA) ORDER BY L.CODLISTA");
            q->set("CODCLIENTE", Params.CodCliente)
                .set("CODVENDEDOR", std::int32_t{Params.CodVendedor})
                .set("CODLISTA", std::int32_t{Params.CodLista});
            if (codProduto) q->set("CODPRODUTO", *codProduto);
            q->open();
            lerLista(*q);
        }
        if (!achou) {
            auto q = Consultas.Obter("SELECT CODLISTA, TIPO, PERCENTUAL FROM LISTAPRECOS WHERE CODLISTA = :CODLISTA");
            q->set("CODLISTA", std::int32_t{Params.CodLista}).open();
            lerLista(*q);
        }
        if (!achou) {
            r.Preco = base;
            // Zero marks a price that came from no list. The payment-condition step relies on it,
            // and only the end of the method turns it into 1.
            r.CodLista = 0;
            return;
        }
        // Type "A" adds and every other type subtracts: 10 percent on a base of 50 gives 55 or 45.
        r.Preco = tipo == "A" ? base * (1 + percentual / 100) : base * (1 - percentual / 100);
        // A list that changes nothing, or has a negative percentage, takes its limits from the
        // product. With a positive percentage the minimum stays as set before the lists, normally
        // the base price, and the exchange remains possible.
        if (percentual <= 0) {
            r.PrecoMinimo = minimoProduto();
            r.PrecoMaximo = produto.PRECOMAXIMO;
        }
    }();

    // ---- adjustments
    if (cliente().PESSOA == "F") {
        double p = 0;
        {
            auto q = Consultas.Obter("SELECT PERCACRESC_PRECOPF FROM GRUPOS WHERE CODGRUPO = :CODGRUPO");
            q->set("CODGRUPO", produto.CODGRUPO).open();
            p = q->field("PERCACRESC_PRECOPF").asDouble();
        }
        if (p <= 0) {
            const std::int32_t empresa = qwCodEmpresa();
            auto q = Consultas.Obter("SELECT PERCACRESC_PRECOPF FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA");
            q->set("CODEMPRESA", empresa).open();
            p = q->field("PERCACRESC_PRECOPF").asDouble();
        }
        r.Preco *= 1 + p / 100;
        r.PrecoMinimo *= 1 + p / 100;
    }

    {
        // Only the first row applies; discounts are not added up. A row for the company outranks
        // one for the product, and both outrank PRIORITARIA. A subgroup counts only together with
        // its group, and a row with QTINI filled needs the quantity to lie between QTINI and
        // QTFIM.
        auto q = Consultas.Obter(
            "SELECT FIRST 1 TD.CODDESCONTO, TD.PERCDESC, coalesce(TD.APLICADESCONTO, 'F') AS APLICADESCONTO "
            "FROM TAB_DESCONTOS TD "
            "WHERE (coalesce(TD.CODCLIENTE, 0) = 0 OR TD.CODCLIENTE = :CODCLIENTE) "
            "AND (coalesce(TD.CODFORNEC, 0) = 0 OR EXISTS (SELECT 1 FROM PROD_FORNECS PF "
            "WHERE PF.CODPRODUTO = :CODPRODUTO AND PF.CODFORNEC = TD.CODFORNEC)) "
            "AND (coalesce(TD.CODVENDEDOR, 0) = 0 OR TD.CODVENDEDOR = :CODVENDEDOR) "
            "AND (coalesce(TD.CODGRUPO, 0) = 0 OR TD.CODGRUPO = :CODGRUPO) "
            "AND (coalesce(TD.CODSUBGRUPO, 0) = 0 OR (TD.CODSUBGRUPO = :CODSUBGRUPO AND TD.CODGRUPO = :CODGRUPO)) "
            "AND (TD.CODPRODUTO IS NULL OR TD.CODPRODUTO = 0 OR TD.CODPRODUTO = :CODPRODUTO) "
            "AND (coalesce(TD.CODREGIAO, 0) = 0 OR TD.CODREGIAO = :CODREGIAO) "
            "AND (coalesce(TD.CODREDE, 0) = 0 OR TD.CODREDE = :CODREDE) "
            "AND (coalesce(TD.CODEMPRESA, 0) = 0 OR TD.CODEMPRESA = :CODEMPRESA) "
            "AND :HOJE BETWEEN TD.DTINICIO AND TD.DTFIM "
            "AND (coalesce(TD.QTINI, 0) = 0 OR :QTDE BETWEEN TD.QTINI AND TD.QTFIM) "
            "ORDER BY coalesce(TD.CODEMPRESA, 0) DESC, coalesce(TD.CODPRODUTO, 0) DESC, TD.PRIORITARIA DESC, "
            "coalesce(TD.CODCLIENTE, 0) DESC, coalesce(TD.CODREDE, 0) DESC, coalesce(TD.CODPRODUTO, 0) DESC, "
            "coalesce(TD.CODGRUPO, 0) DESC, coalesce(TD.CODSUBGRUPO, 0) DESC, coalesce(TD.CODVENDEDOR, 0) DESC, "
            "TD.QTINI DESC, TD.CODCPAGTO DESC, TD.PERCDESC DESC");
        regras::SetProduto(*q, "CODPRODUTO", codProduto);
        q->set("CODCLIENTE", Params.CodCliente)
            .set("CODVENDEDOR", std::int32_t{Params.CodVendedor})
            .set("CODGRUPO", produto.CODGRUPO)
            .set("CODSUBGRUPO", produto.CODSUBGRUPO)
            .set("CODREGIAO", cliente().CODREGIAO)
            .set("CODREDE", cliente().CODREDE)
            .set("CODEMPRESA", std::int32_t{Params.CodEmpresa})
            .set("HOJE", Hoje())
            .set("QTDE", op.Qtde);
        q->open();
        const double d = q->field("PERCDESC").asDouble();
        // The discounted price becomes the minimum in both cases. For a price of 100 and 8
        // percent, "T" gives price 92 and minimum 92; any other value leaves the price at 100 with
        // 92 as the minimum, and the exchange is blocked so that 100 stays the price.
        if (d > 0) {
            r.CodDesconto = q->field("CODDESCONTO").asInt();
            r.PrecoMinimo = (1 - d / 100) * r.Preco;
            r.Preco_S_Desc = r.Preco;
            if (q->field("APLICADESCONTO").asString() == "T") r.Preco = (1 - d / 100) * r.Preco;
            else troca = false;
        }
    }

    // Rounded before the unit conversion, which therefore starts from the rounded price and rounds
    // its own result to the same number of decimals.
    r.Preco = Arredondado(cincoCasas, r.Preco);
    r.PrecoMinimo = Arredondado(cincoCasas, r.PrecoMinimo);
    r.PrecoMaximo = Arredondado(cincoCasas, r.PrecoMaximo);

    if (!Params.UN.empty() && opcoes.ConverterUN) {
        // An empty UNSel means that the price is in the product's own unit. Otherwise it came from
        // a row whose unit equals the order's. ConverterPreco throws when the product, a unit or a
        // factor is missing, which ends the whole calculation.
        if (r.UNSel.empty()) r.Preco = ConverterPreco(Params.CodProduto, r.Preco, Params.UN);
        if (r.ConverterPMinimo) {
            r.PrecoMinimo = ConverterPreco(Params.CodProduto, r.PrecoMinimo, Params.UN);
            r.PrecoMaximo = ConverterPreco(Params.CodProduto, r.PrecoMaximo, Params.UN);
        }
    }

    if (op.CondPag > 0) {
        // The list decides first, then the promotion, whether the payment condition may change the
        // price. A price that came from neither always takes it.
        bool aplica = true;
        if (r.CodLista > 0) {
            auto q = Consultas.Obter("SELECT PERMITEDESCCPAGTO FROM LISTAPRECOS WHERE CODLISTA = :CODLISTA");
            q->set("CODLISTA", std::int32_t{r.CodLista}).open();
            aplica = q->field("PERMITEDESCCPAGTO").asString() == "T";
        } else if (r.NroPromocao > 0) {
            auto q = Consultas.Obter("SELECT PERMITEDESCCPAGTO FROM PROMOCOES WHERE NROPROMOCAO = :NROPROMOCAO");
            q->set("NROPROMOCAO", r.NroPromocao).open();
            aplica = q->field("PERMITEDESCCPAGTO").asString() == "T";
        }
        if (aplica) {
            auto q = Consultas.Obter("SELECT PERCDESCONTO, PERCACRESC FROM CPAGTO WHERE CODCPAGTO = :CODCPAGTO");
            q->set("CODCPAGTO", op.CondPag).open();
            r.Preco -= r.Preco * q->field("PERCDESCONTO").asDouble() / 100;
            // Works on the price already reduced by the line above: 100 with 2 percent off and 3
            // percent on goes to 98 and then to 100.94.
            r.Preco += r.Preco * q->field("PERCACRESC").asDouble() / 100;
        }
    }

    r.Inverter = troca;
    // A list that takes 10 percent off a base of 50 leaves price 45 and minimum 50; the exchange
    // makes the item sell at 50 with 45 as its lowest price. Inverter reports that the exchange
    // was allowed, even when the module is off and nothing moved.
    if (troca && minimoLigado) std::swap(r.Preco, r.PrecoMinimo);
    // Must follow the exchange, since it compares the final price with the final minimum.
    if (opcoes.PerfilPrecoNaoAbaixoMinimo && r.PrecoMinimo > r.Preco) r.Preco = r.PrecoMinimo;

    // Zero means that no discount row applied, so the price before discount is the final one,
    // conversion and payment condition included.
    if (r.Preco_S_Desc == 0) r.Preco_S_Desc = r.Preco;
    // Done last because CodLista > 0 means "came from a list" above. Set earlier, it would make a
    // price without a list follow the payment rule of list 1.
    if (r.CodLista < 1) r.CodLista = 1;
    return r;
}

double TDadosAux::PrecoProdLista(const TPrecoProdListaParams& Params) { return PrecoProdLista2(Params).Preco; }

// Chooses the list by the seller's type, or else by the assignments in LISTAPRECOS_CLI, depending
// on profiles and modules. When neither gives a list, the default list is used if the type profile
// is on. The result 0 means that no list was chosen.
std::int32_t TDadosAux::CodListaCliente(std::int32_t CodCliente, std::int32_t pCodVendedor, std::int32_t CodEmpresa) {
    const bool v = qwPerfilVarel || qwPerfilCorvan || EmpresaSelecionada("PerfilListaPorCliente");
    const bool t = EmpresaSelecionada("PerfilListaPorTipoVendedor");
    const bool m = ModuloDisponivel("Produtos - Preço Mínimo");

    if (!v && !t && !m) {
        if (!ModuloDisponivel("Lista Preços - Lista por Vendedor") || qwCodVendedor_Int <= 0) return 0;
        auto q = Consultas.Obter(
            "SELECT MIN(L.CODLISTA) AS CODLISTA FROM LISTAPRECOS L "
            "JOIN LISTAPRECOS_VEND LV ON LV.CODLISTA = L.CODLISTA WHERE LV.CODVENDEDOR = :CODVENDEDOR");
        q->set("CODVENDEDOR", qwCodVendedor_Int).open();
        // MIN returns a row even when the seller has no list, so null is the sign of that case,
        // and list 1 is then used.
        return q->field("CODLISTA").isNull() ? 1 : q->field("CODLISTA").asInt();
    }

    std::optional<std::int32_t> candidata;
    if (t && qwCodVendedor_Int > 0) {
        std::string tipo;
        {
            auto q = Consultas.Obter("SELECT TIPO FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR");
            q->set("CODVENDEDOR", qwCodVendedor_Int).open();
            tipo = q->field("TIPO").asString();
        }
        auto q = Consultas.Obter(
            "SELECT FIRST 1 CODLISTA FROM LISTAPRECOS WHERE TIPO_LIST = 'T' OR TIPO_LIST = CAST(:TIPO AS VARCHAR(255)) "
            "ORDER BY TIPO_LIST DESC, CODLISTA");
        q->set("TIPO", tipo).open();
        if (!q->eof()) candidata = q->field("CODLISTA").asInt();
    } else if (v || m) {
        static constexpr TColunaAtribuicao kColunas[] = {
            {"CODCLIENTE", false}, {"CODREDE", false},     {"CODSEGMENTO", false},    {"CODCIDADE", false},
            {"CODREGIAO", false},  {"UF", true},           {"OPC_TRIBUTARIA", false}, {"CONTRIBUINTE", true},
            {"PESSOA", true},      {"CODVENDEDOR", false}, {"CODEMPRESA", false}};
        // Built once and shared by all calls. Each sort term ends in a comma, so the closing
        // LC.CODLISTA completes the clause and also settles ties in favour of the lowest list.
        static const std::string sql = [] {
            std::string s =
                "SELECT FIRST 1 LC.CODLISTA FROM LISTAPRECOS_CLI LC JOIN LISTAPRECOS L ON L.CODLISTA = LC.CODLISTA "
                "WHERE coalesce(L.SITUACAO, '') <> 'I'";
            for (const auto& c : kColunas) s += CondicaoAtribuicao("LC", c);
            s += " ORDER BY ";
            for (const auto& c : kColunas) s += OrdemAtribuicao("LC", c) + ", ";
            return s + "LC.CODLISTA";
        }();
        const regras::TClienteRegras cliente = regras::LerCliente(Consultas, CodCliente, qwLeituras.get());
        auto q = Consultas.Obter(sql);
        SetAtribuicoesCliente(*q, cliente, CodCliente);
        q->set("CODVENDEDOR", pCodVendedor).set("CODEMPRESA", CodEmpresa);
        q->open();
        if (!q->eof()) candidata = q->field("CODLISTA").asInt();
    }
    if (candidata) return *candidata;
    if (t) {
        auto q = Consultas.Obter("SELECT FIRST 1 CODLISTA FROM LISTAPRECOS WHERE PADRAO = 'T' ORDER BY CODLISTA");
        q->open();
        return q->field("CODLISTA").asInt();
    }
    return 0;
}

// Takes the item from the row on which the query currently stands. The query must be open and
// supply CODPRODUTO, UN_ITEM, QTDE and PRECO.
TClientesProdsUn TDadosAux::Clientes_Prods_Un(std::int32_t pCodCliente, const Query& pTbPedProds) {
    return Clientes_Prods_Un(pCodCliente, pTbPedProds.field("CODPRODUTO").asString(),
                             pTbPedProds.field("UN_ITEM").asString(), pTbPedProds.field("QTDE").asDouble(),
                             pTbPedProds.field("PRECO").asDouble());
}

TClientesProdsUn TDadosAux::Clientes_Prods_Un(std::int32_t pCodCliente, std::string_view pCodProduto,
                                              std::string_view pUnItem, double pQtde, double pPreco) {
    TClientesProdsUn r;
    const std::optional<std::int32_t> codProduto = CodigoProduto(pCodProduto);
    std::string unCliente;
    {
        auto q = Consultas.Obter(
            "SELECT UN FROM CLIENTES_PROD_UN WHERE CODCLIENTE = :CODCLIENTE AND CODPRODUTO = :CODPRODUTO");
        q->set("CODCLIENTE", pCodCliente);
        regras::SetProduto(*q, "CODPRODUTO", codProduto);
        q->open();
        // Without a unit registered for this client and product the result goes back as
        // constructed, the same as when no conversion factor is found below.
        if (q->eof()) return r;
        unCliente = q->field("UN").asString();
    }
    double f = 0;
    {
        // every conversion row of the client's unit paired with every row of the order's unit
        auto q = Consultas.Obter(
            "SELECT coalesce(U2.FATOR, 1) AS FATOR_PEDIDO, coalesce(U1.FATOR, 1) AS FATOR_CLIENTE "
            "FROM PRODUTOS_UNCONV U1 JOIN PRODUTOS_UNCONV U2 ON U2.CODPRODUTO = U1.CODPRODUTO AND U2.UN = CAST(:UN_ITEM AS VARCHAR(255)) "
            "WHERE U1.CODPRODUTO = :CODPRODUTO AND U1.UN = CAST(:UN_CLIENTE AS VARCHAR(255))");
        regras::SetProduto(*q, "CODPRODUTO", codProduto);
        q->set("UN_ITEM", pUnItem).set("UN_CLIENTE", unCliente);
        for (Query& row : q->rows()) {
            const double fatorCliente = row.field("FATOR_CLIENTE").asDouble();
            // A client factor of 0 is left out to avoid the division, while a null factor counts
            // as 1. If several rows pair up, their quotients are added.
            if (fatorCliente != 0) f += row.field("FATOR_PEDIDO").asDouble() / fatorCliente;
        }
    }
    if (f > 0) {
        // Quantity and price move in opposite directions, so the item's total holds. With factor
        // 12 for the order's unit and 6 for the client's, f is 2, and 5 at 30.00 become 10 at
        // 15.00.
        r.QTDE = pQtde * f;
        r.PRECO = pPreco / f;
        r.UN = unCliente;
    }
    return r;
}

// Turns a price per product unit into a price per pUnSel. The left joins keep the product's row
// when a unit has no conversion, so a missing product, a missing own unit and a missing target
// unit each get their own message.
double TDadosAux::ConverterPreco(std::string_view pCodProduto, double pPreco, std::string_view pUnSel) {
    const std::string codigo(pCodProduto);
    auto q = Consultas.Obter(
        "SELECT P.UN, U1.UN AS UN1, U1.FATOR AS FATOR1, U2.UN AS UN2, U2.FATOR AS FATOR2, U2.PRECO AS FATORPRECO "
        "FROM PRODUTOS P "
        "LEFT JOIN PRODUTOS_UNCONV U1 ON U1.CODPRODUTO = P.CODPRODUTO AND U1.UN = P.UN "
        "LEFT JOIN PRODUTOS_UNCONV U2 ON U2.CODPRODUTO = P.CODPRODUTO AND U2.UN = CAST(:UNSEL AS VARCHAR(255)) "
        "WHERE P.CODPRODUTO = :CODPRODUTO");
    regras::SetProduto(*q, "CODPRODUTO", CodigoProduto(pCodProduto));
    q->set("UNSEL", pUnSel).open();
    if (q->eof()) throw platform::Exception("[AVISO] Produto " + codigo + " não localizado");
    const std::string un = q->field("UN").asString();
    if (q->field("UN1").isNull())
        throw platform::Exception("[AVISO] Unidade " + un + " não localizada para o produto " + codigo);
    if (q->field("UN2").isNull())
        throw platform::Exception("[AVISO] Unidade " + std::string(pUnSel) + " não localizada para o produto " +
                                  codigo);
    const double fator1 = q->field("FATOR1").asDouble();
    const double fator2 = q->field("FATOR2").asDouble();
    // Both factors must be above 0 before the calculation: the first is a divisor, and a zero
    // second one would make the price 0.
    if (fator1 <= 0) throw platform::Exception("[AVISO] Fator " + un + " não localizada para o produto " + codigo);
    if (fator2 <= 0)
        throw platform::Exception("[AVISO] Fator " + std::string(pUnSel) + " não localizada para o produto " + codigo);
    // A price of 4.00 with own factor 1 and target factor 12 gives 48.00. The PRECO of the target
    // unit then works as a multiplier if it is above 0: 0.9 gives 43.20.
    double preco = pPreco / fator1 * fator2;
    const double fatorPreco = q->field("FATORPRECO").asDouble();
    if (fatorPreco > 0) preco *= fatorPreco;
    return Arredondado(OpcoesPrecos().CincoCasas, preco);
}

// Only one source answers: the discount row if there is one, else the promotion, else the list. A
// discount row without the mark therefore returns false even if the promotion has it.
bool TDadosAux::NaoExibeDesconto(std::int32_t wNroPromo, std::int32_t wCodLista, std::int32_t wCodDesconto) {
    const char* sql = nullptr;
    std::int32_t chave = 0;
    // Part of the key under which the answer is remembered, because the three sources number
    // independently: promotion 7 is {1, 7} and list 7 is {2, 7}.
    int fonte = 0;
    if (wCodDesconto > 0) {
        sql = "SELECT NAOEXIBIRDESCONTO FROM TAB_DESCONTOS WHERE CODDESCONTO = :CHAVE";
        chave = wCodDesconto;
    } else if (wNroPromo > 0) {
        sql = "SELECT NAOEXIBIRDESCONTO FROM PROMOCOES WHERE NROPROMOCAO = :CHAVE";
        chave = wNroPromo;
        fonte = 1;
    } else if (wCodLista > 0) {
        sql = "SELECT NAOEXIBIRDESCONTO FROM LISTAPRECOS WHERE CODLISTA = :CHAVE";
        chave = wCodLista;
        fonte = 2;
    } else {
        return false;
    }
    // Without qwLeituras there is no memory to search, and every call goes on to the database.
    if (const bool* l = Lembrado(qwLeituras ? &qwLeituras->SemDesconto : nullptr, std::pair{fonte, chave})) return *l;
    auto q = Consultas.Obter(sql);
    q->set("CHAVE", chave).open();
    const bool r = q->field("NAOEXIBIRDESCONTO").asString() == "T";
    if (qwLeituras) qwLeituras->SemDesconto.emplace(std::pair{fonte, chave}, r);
    return r;
}

bool TDadosAux::ControlaListaPorGrupo(std::int32_t wCodGrupo) {
    // Selecting from RDB$DATABASE yields one row even for an unknown group. PRECOUNICO is then
    // null and the count decides.
    auto q = Consultas.Obter(
        "SELECT (SELECT PRECOUNICO FROM GRUPOS WHERE CODGRUPO = :CODGRUPO) AS PRECOUNICO, "
        "(SELECT COUNT(*) FROM GRUP_LISTAPRECOS WHERE CODGRUPO = :CODGRUPO) AS LISTAS FROM RDB$DATABASE");
    q->set("CODGRUPO", wCodGrupo).open();
    return q->field("PRECOUNICO").asString() == "T" || q->field("LISTAS").asInt() > 0;
}

// One statement switches lists both ways: active ones outside their dates become 'I', inactive
// ones within them become 'A'. Both limits count as valid days, so a list ending on 31 March is
// switched off on 1 April. List 1 is never touched, and an inactive list with a missing date stays
// inactive, since a comparison with null does not hold. The commit is left to the owner of
// pTransacao.
void TDadosAux::AtualizarVigenciaListaPrecos(platform::db::Transaction& pTransacao) {
    Query q(DataBase, pTransacao);
    q.setSql(
        "UPDATE LISTAPRECOS SET SITUACAO = CASE WHEN SITUACAO = 'A' THEN 'I' ELSE 'A' END "
        "WHERE CODLISTA <> 1 AND ("
        "(SITUACAO = 'A' AND (DATAFINAL < :HOJE OR DATAINICIAL > :HOJE)) OR "
        "(SITUACAO = 'I' AND DATAINICIAL <= :HOJE AND DATAFINAL >= :HOJE))");
    q.set("HOJE", Hoje()).execute();
}

}  // namespace quenzo
