// Minimum-sale and multiple-sale rules, and product blocking.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

using platform::Currency;
using platform::db::Query;
namespace db = platform::db;

namespace {

// One row of VENDAMULTIPLA as the checks use it. A rule is matched by product, group, subgroup or
// family, depending on which pass reads it, and qtde is the minimum or the multiple according to
// the kind that was queried.
struct RegraVenda {
    std::int32_t codRegra = 0;
    std::string codProduto;
    std::int32_t codGrupo = 0;
    std::int32_t codSubgrupo = 0;
    std::int32_t codFamilia = 0;
    std::string undig;
    std::string item;
    Currency qtde;
};

// A stored line of the order or sale with its product's classification, kept for the passes that
// add up quantities by group, subgroup or family.
struct ItemGuardado {
    std::string codProduto;
    std::int32_t grupo = 0;
    std::int32_t subgrupo = 0;
    std::int32_t familia = 0;
    Currency qtde;
};

// The order matters: mensagemRegra uses the value as an index into its two text arrays, so a new
// member needs an entry at the same position in both.
enum class Sujeito { Produto, Grupo, Subgrupo, Familia };

std::string mensagemRegra(Sujeito s, const std::string& codigo, TTipoVendaMinimaMultipla tipo, Currency limite) {
    static const char* const sujeitos[] = {"O produto ", "O Grupo ", "O Subgrupo ", "A familia "};
    static const char* const rotulos[] = {"Produto - ", "Grupo - ", "SubGrupo - ", "Familia - "};
    const auto i = static_cast<std::size_t>(s);
    const bool minima = tipo == TTipoVendaMinimaMultipla::tvmMinima;
    return std::string(sujeitos[i]) + codigo +
           (minima ? " possui regra de venda mínima " : " possui regra de venda múltipla ") +
           "e a quantidade da venda não confere! " + "\r\n" + "Regras: " + rotulos[i] + codigo +
           (minima ? " Mínimo - " : " Múltiplo - ") + platform::formatFloat("##0.##", limite.toDouble());
}

// Empty when the quantity obeys the rule, else the message. Quantities are 4-decimal values, so a
// multiple is checked exactly; a multiple rule of 0 cannot be obeyed and says so.
std::string conferirRegra(const RegraVenda& r, Currency q, TTipoVendaMinimaMultipla tipo, Sujeito s,
                          const std::string& codigo) {
    if (tipo == TTipoVendaMinimaMultipla::tvmMinima) {
        // Both sides are rounded through ArredondarABNT before comparing, so a difference beyond
        // the second decimal does not fail a sale: 9.996 against a minimum of 10 compares as 10.00
        // and passes.
        if (ArredondarABNT(2, q.toDouble()) < ArredondarABNT(2, r.qtde.toDouble()))
            return mensagemRegra(s, codigo, tipo, r.qtde);
        return {};
    }
    // Must come before the remainder below, since an integer division by zero is undefined
    // behaviour.
    if (r.qtde.raw() == 0)
        return "A regra de venda múltipla " + std::to_string(r.codRegra) + " (" + codigo +
               ") está com quantidade zero e não pode ser conferida";
    // The raw values are integers scaled by 10000, which keeps floating point out of the
    // remainder. With a multiple of 2.5, a quantity of 7.5 gives 75000 % 25000 = 0 and passes,
    // while 6 gives 60000 % 25000 = 10000 and returns the message.
    if (q.raw() % r.qtde.raw() != 0) return mensagemRegra(s, codigo, tipo, r.qtde);
    return {};
}

}  // namespace

// Returns an empty string when no rule is broken, else one message to show. Rules naming a product
// are checked first, against the rows of dataSet; the remaining products are then added up by
// group, subgroup and family from the stored lines. A message from that second check replaces one
// from the first. Once there are rules to check, dataSet is reopened from its start and left
// closed, so a caller loses its position in it.
std::string TDadosAux::ValidaVendaMinimaMultipla(Query& dataSet, db::Transaction& Trans, std::string_view padraoPedido,
                                                 std::int32_t codGrupoVendedor, std::int32_t codVendedor,
                                                 std::string_view tipoPedido, std::string_view Origem,
                                                 std::int32_t NroOrigem, TTipoVendaMinimaMultipla tipo,
                                                 std::int32_t CodEmpresa) {
    const bool pedido = Origem == "P";
    Query q(DataBase, Trans);

    // 1. The rules of the kind that may apply.
    std::string sql =
        "SELECT * FROM VENDAMULTIPLA WHERE TIPO = :TIPO"
        " AND (CODEMPRESA IS NULL OR CODEMPRESA = 0 OR CODEMPRESA = :CODEMPRESA)";
    // Each optional filter is added only when its argument is given; without it, rules for every
    // value of that column are loaded. The same conditions are repeated below when the parameters
    // are set, so text and parameters must change together.
    if (!padraoPedido.empty()) sql += " AND (PADRAO_PEDIDO = 'A' OR PADRAO_PEDIDO = :PADRAO)";
    if (codGrupoVendedor > 0) sql += " AND (CODGRUPOVEND IS NULL OR CODGRUPOVEND = :GRUPOVEND)";
    if (codVendedor > 0) sql += " AND (CODVENDEDOR IS NULL OR CODVENDEDOR = :VENDEDOR)";
    if (!tipoPedido.empty()) sql += " AND (TIPOPEDIDO IS NULL OR TIPOPEDIDO = :TIPOPEDIDO)";
    // The order decides precedence later on: the lowest CODREGRA is the rule that chooses the
    // quantity for a product, and the one used for a group, subgroup or family.
    q.setSql(sql + " ORDER BY CODREGRA");
    q.set("TIPO", tipo == TTipoVendaMinimaMultipla::tvmMinima ? "MI" : "MU");
    q.set("CODEMPRESA", CodEmpresa);
    if (!padraoPedido.empty()) q.set("PADRAO", padraoPedido);
    if (codGrupoVendedor > 0) q.set("GRUPOVEND", codGrupoVendedor);
    if (codVendedor > 0) q.set("VENDEDOR", codVendedor);
    if (!tipoPedido.empty()) q.set("TIPOPEDIDO", tipoPedido);
    std::vector<RegraVenda> regras;
    for (Query& r : q.rows()) {
        regras.push_back({r.field("CODREGRA").asInt(), platform::text::trim(r.field("CODPRODUTO").asString()),
                          r.field("CODGRUPO").asInt(), r.field("CODSUBGRUPO").asInt(), r.field("CODFAMILIA").asInt(),
                          platform::text::trim(r.field("UNDIG").asString()),
                          platform::text::trim(r.field("ITEM").asString()), r.field("QTDE").asCurrency()});
    }
    q.close();
    // With no rules, neither the caller's dataset nor the stored lines are read.
    if (regras.empty()) return {};

    // 2. Sold and exchanged quantities per product of the document.
    struct VendaTroca {
        Currency venda, troca;
    };
    // Stays empty without the "Trocas" module, and the product pass then checks the quantity of
    // each row by itself.
    std::map<std::string, VendaTroca> quantidades;
    const bool trocas = ModuloDisponivel("Trocas");
    if (trocas) {
        dataSet.close();
        dataSet.open();
        // The number found in the first row wins over the argument; NroOrigem stays in use when
        // the dataset is empty, has no such field or holds a number that is not positive.
        std::int32_t nroDoc = NroOrigem;
        if (!dataSet.eof()) {
            const auto f = dataSet.findField(pedido ? "NROPEDIDO" : "NROVENDA");
            if (f && f->asInt() > 0) nroDoc = f->asInt();
        }
        q.setSql(pedido ? "SELECT CODPRODUTO, SUM(QTDE) AS QTDE FROM PED_PRODS WHERE NROPEDIDO = :NRO GROUP BY 1"
                        : "SELECT CODPRODUTO, SUM(QTDE) AS QTDE FROM VENDAS_PRODS WHERE NROVENDA = :NRO GROUP BY 1");
        q.set("NRO", nroDoc);
        for (Query& r : q.rows()) {
            // The entry is created even when tipoPedido is neither "V" nor "T". Its two quantities
            // then stay at zero unless the exchanges read below add to them.
            VendaTroca& vt = quantidades[r.field("CODPRODUTO").asString()];
            if (tipoPedido == "V") vt.venda += r.field("QTDE").asCurrency();
            if (tipoPedido == "T") vt.troca += r.field("QTDE").asCurrency();
        }
        // A sale's exchanges are those of the orders billed into it.
        q.setSql(pedido ? "SELECT CODPRODUTO, SUM(QTDE) AS QTDE FROM TROCAS WHERE NROPEDIDO = :NRO GROUP BY 1"
                        : "SELECT T.CODPRODUTO, SUM(T.QTDE) AS QTDE FROM TROCAS T"
                          " JOIN PEDIDOS P ON P.NROPEDIDO = T.NROPEDIDO WHERE P.NROVENDA = :NRO GROUP BY 1");
        q.set("NRO", nroDoc);
        for (Query& r : q.rows()) quantidades[r.field("CODPRODUTO").asString()].troca += r.field("QTDE").asCurrency();
        q.close();
    }

    // 3. Product pass.
    std::string resultado;
    // Products that have at least one rule naming them, whether it was obeyed or not. The group
    // pass leaves them out, so a product's own rule takes the place of the wider ones.
    std::set<std::string> comRegraPropria;
    dataSet.close();
    dataSet.open();
    bool fimDosProdutos = false;
    for (; !dataSet.eof() && !fimDosProdutos; dataSet.next()) {
        const std::string codProduto = platform::text::trim(dataSet.field("CODPRODUTO").asString());
        std::vector<const RegraVenda*> doProduto;
        for (const RegraVenda& r : regras)
            if (!r.codProduto.empty() && r.codProduto == codProduto) doProduto.push_back(&r);
        if (doProduto.empty()) continue;

        const Currency qtdeItem = dataSet.field("QTDE").asCurrency();
        Currency q1 = qtdeItem;
        const auto vt = quantidades.find(codProduto);
        if (trocas && vt != quantidades.end()) {
            // The ITEM of the product's first rule chooses the quantity for all of its rules. With
            // 10 sold and 2 exchanged, "V" checks 10, "T" checks 2 and "A" checks 12; another
            // value keeps the quantity of the row.
            const std::string& item = doProduto.front()->item;
            if (item == "V") {
                q1 = vt->second.venda;
                // A zero total for the document's own type falls back to the row, so the quantity
                // being entered is still checked when the stored lines add up to nothing.
                if (tipoPedido == "V" && q1 == Currency{}) q1 = qtdeItem;
            } else if (item == "T") {
                q1 = vt->second.troca;
                if (tipoPedido == "T" && q1 == Currency{}) q1 = qtdeItem;
            } else if (item == "A") {
                q1 = vt->second.venda + vt->second.troca;
                if ((tipoPedido == "V" || tipoPedido == "T") && q1 == Currency{}) q1 = qtdeItem;
            }
        }
        comRegraPropria.insert(codProduto);

        const std::string un = platform::text::trim(dataSet.field("UN").asString());
        for (std::size_t i = 0; i < doProduto.size(); ++i) {
            const RegraVenda& r = *doProduto[i];
            // A rule with a unit applies only to rows sold in that unit, and one without a unit to
            // any row. A zero quantity is skipped because it would otherwise break every positive
            // minimum.
            if ((!r.undig.empty() && r.undig != un) || q1 == Currency{}) continue;
            std::string msg = conferirRegra(r, q1, tipo, Sujeito::Produto, codProduto);
            if (msg.empty()) continue;
            resultado = std::move(msg);
            if (i == 0) fimDosProdutos = true;
            break;
        }
    }
    dataSet.close();

    // 4. Group, subgroup and family pass over the stored items of products without own rules.
    q.setSql(pedido ? "SELECT I.CODPRODUTO, I.QTDE, PR.CODGRUPO, PR.CODSUBGRUPO, PR.CODFAMILIA FROM PED_PRODS I"
                      " JOIN PRODUTOS PR ON PR.CODPRODUTO = I.CODPRODUTO WHERE I.NROPEDIDO = :NRO"
                    : "SELECT I.CODPRODUTO, I.QTDE, PR.CODGRUPO, PR.CODSUBGRUPO, PR.CODFAMILIA FROM VENDAS_PRODS I"
                      " JOIN PRODUTOS PR ON PR.CODPRODUTO = I.CODPRODUTO WHERE I.NROVENDA = :NRO");
    q.set("NRO", NroOrigem);
    std::vector<ItemGuardado> guardados;
    for (Query& r : q.rows()) {
        ItemGuardado g{r.field("CODPRODUTO").asString(), r.field("CODGRUPO").asInt(), r.field("CODSUBGRUPO").asInt(),
                       r.field("CODFAMILIA").asInt(), r.field("QTDE").asCurrency()};
        if (!comRegraPropria.count(g.codProduto)) guardados.push_back(std::move(g));
    }
    q.close();

    // Defaulting the three-way comparison also supplies equality, which std::find needs below, and
    // an ordering by group, then subgroup, then family for std::sort.
    struct Combinacao {
        std::int32_t grupo, subgrupo, familia;
        auto operator<=>(const Combinacao&) const = default;
    };
    std::vector<Combinacao> combinacoes;
    for (const ItemGuardado& g : guardados) {
        const Combinacao c{g.grupo, g.subgrupo, g.familia};
        if (std::find(combinacoes.begin(), combinacoes.end(), c) == combinacoes.end()) combinacoes.push_back(c);
    }
    // Sorting makes the message reported independent of the order in which the database returns
    // the lines, since the loop below stops at the first failure.
    std::sort(combinacoes.begin(), combinacoes.end());

    // The member pointers let one routine serve the three levels. The total covers every kept item
    // with the code, not just those of the current combination: 4 units in group 5, subgroup 1 and
    // 3 units in group 5, subgroup 2 make 7 for group 5, which fails a minimum of 10.
    auto conferirNivel = [&](Sujeito s, std::int32_t codigo, std::int32_t RegraVenda::*campoRegra,
                             std::int32_t ItemGuardado::*campoItem) -> std::string {
        // Codes of zero or less count as unclassified; without this test they would match the
        // rules that leave that column at zero.
        if (codigo <= 0) return {};
        const auto regra =
            std::find_if(regras.begin(), regras.end(), [&](const RegraVenda& r) { return r.*campoRegra == codigo; });
        if (regra == regras.end()) return {};
        Currency total;
        for (const ItemGuardado& g : guardados)
            if (g.*campoItem == codigo) total += g.qtde;
        return conferirRegra(*regra, total, tipo, s, std::to_string(codigo));
    };
    for (const Combinacao& c : combinacoes) {
        // From group to subgroup to family, a level is looked at only while the previous ones gave
        // no message.
        std::string msg = conferirNivel(Sujeito::Grupo, c.grupo, &RegraVenda::codGrupo, &ItemGuardado::grupo);
        if (msg.empty())
            msg = conferirNivel(Sujeito::Subgrupo, c.subgrupo, &RegraVenda::codSubgrupo, &ItemGuardado::subgrupo);
        if (msg.empty())
            msg = conferirNivel(Sujeito::Familia, c.familia, &RegraVenda::codFamilia, &ItemGuardado::familia);
        if (!msg.empty()) {
            resultado = std::move(msg);
            break;
        }
    }
    return resultado;
}

// Returns an empty string when nothing is blocked or the module is not available, else the message
// that refuses the document. With pItem only the current row of pTabelaProds is checked; otherwise
// all its rows are read and the dataset is left closed.
std::string TDadosAux::VerificaBloqueioProdutos(const Query& pTabelaPedido, Query& pTabelaProds, bool pItem,
                                                bool pVenda) {
    if (!ModuloDisponivel("Produtos - Bloqueio de Produtos")) return {};
    Query q(QryAux.database(), QryAux.transaction());
    // Closes the query on every way out, including an exception from one of the lookups.
    struct Fechar {
        Query& q;
        ~Fechar() { q.close(); }
    } fechar{q};

    // The document's context.
    const std::int32_t codCliente = pTabelaPedido.field("CODCLIENTE").asInt();
    const std::int32_t codVendedor = pTabelaPedido.field("CODVENDEDOR").asInt();
    q.setSql("SELECT CODREDE, CODSEGMENTO, CODCIDADE FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
    q.set("CODCLIENTE", codCliente);
    q.open();
    const std::int32_t codRede = q.field("CODREDE").asInt();
    const std::int32_t codSegmento = q.field("CODSEGMENTO").asInt();
    const std::int32_t codCidade = q.field("CODCIDADE").asInt();
    q.setSql("SELECT CODGRUPOVEND FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR");
    q.set("CODVENDEDOR", codVendedor);
    q.open();
    const std::int32_t codGrupoVend = q.field("CODGRUPOVEND").asInt();
    std::string tipo;
    // For a sale the type is looked up from its CODNATOPER and company; otherwise it is read
    // directly from the document's TIPO.
    if (pVenda) {
        q.setSql(
            "SELECT FIRST 1 TIPOPEDIDO FROM PEDIDOS_NATUREZA WHERE CODNATOPER = :CODNATOPER AND CODEMPRESA = :CODEMPRESA");
        q.set("CODNATOPER", pTabelaPedido.field("CODNATOPER").asString());
        q.set("CODEMPRESA", pTabelaPedido.field("CODEMPRESA").asInt());
        q.open();
        tipo = platform::text::trim(q.field("TIPOPEDIDO").asString());
    } else {
        tipo = platform::text::trim(pTabelaPedido.field("TIPO").asString());
    }
    const std::int32_t nroManifesto = pTabelaPedido.field("NROMANIFESTO").asInt();
    std::string modelo;
    // Types "M" and "R" leave the model empty, so only blocks that do not restrict MODELOPED can
    // apply to them.
    if (tipo != "M" && tipo != "R") modelo = nroManifesto > 0 ? "R" : "P";

    const bool regraE = ModuloDisponivel("Produtos - Bloqueio de Produtos Regra E na Mesma Linha");
    // Both forms test one configuration line against the product. In the first, all filled columns
    // must match and empty ones are ignored; in the second, one match is enough. A line with group
    // 3 and brand 7 blocks only products having both in the first form, and products having either
    // in the second. A subgroup counts only together with its group. Blocks without configuration
    // lines cover every product: the joined nulls pass the first form, and NOT EXISTS admits them
    // in the second.
    const char* cobre =
        regraE ? " AND (COALESCE(BC.CODFAMILIA, 0) = 0 OR BC.CODFAMILIA = :FAMILIA)"
                 " AND (COALESCE(BC.CODGRUPO, 0) = 0 OR BC.CODGRUPO = :GRUPO)"
                 " AND (COALESCE(BC.CODSUBGRUPO, 0) = 0"
                 "      OR (COALESCE(BC.CODGRUPO, 0) <> 0 AND BC.CODGRUPO = :GRUPO AND BC.CODSUBGRUPO = :SUBGRUPO))"
                 " AND (COALESCE(BC.CODPRODUTO, 0) = 0 OR BC.CODPRODUTO = :PRODUTO)"
                 " AND (COALESCE(BC.CODMARCA, 0) = 0 OR BC.CODMARCA = :MARCA)"
               : " AND ((COALESCE(BC.CODFAMILIA, 0) <> 0 AND BC.CODFAMILIA = :FAMILIA)"
                 "   OR (COALESCE(BC.CODGRUPO, 0) <> 0 AND COALESCE(BC.CODSUBGRUPO, 0) = 0 AND BC.CODGRUPO = :GRUPO)"
                 "   OR (COALESCE(BC.CODGRUPO, 0) <> 0 AND COALESCE(BC.CODSUBGRUPO, 0) <> 0"
                 "       AND BC.CODGRUPO = :GRUPO AND BC.CODSUBGRUPO = :SUBGRUPO)"
                 "   OR (COALESCE(BC.CODPRODUTO, 0) <> 0 AND BC.CODPRODUTO = :PRODUTO)"
                 "   OR (COALESCE(BC.CODMARCA, 0) <> 0 AND BC.CODMARCA = :MARCA)"
                 "   OR NOT EXISTS (SELECT 1 FROM BLOQPRODS_CONFIG X WHERE X.CODBLOQUEIO = BP.CODBLOQUEIO))";
    // A zero, null or empty column in BLOQPRODS_PARA means no restriction. Only one block is
    // reported per item, and the descending order puts filled columns ahead of empty ones: a block
    // for seller 12 comes before one with seller 0, whatever the later columns hold.
    const std::string sqlBloqueio =
        std::string(
            "SELECT FIRST 1 BP.CODBLOQUEIO FROM BLOQPRODS_PARA BP"
            " LEFT JOIN BLOQPRODS_CONFIG BC ON BC.CODBLOQUEIO = BP.CODBLOQUEIO"
            " WHERE (COALESCE(BP.CODGRUPOVEND, 0) = 0 OR BP.CODGRUPOVEND = :GRUPOVEND)"
            " AND (COALESCE(BP.CODVENDEDOR, 0) = 0 OR BP.CODVENDEDOR = :VENDEDOR)"
            " AND (COALESCE(BP.CODCLIENTE, 0) = 0 OR BP.CODCLIENTE = :CLIENTE)"
            " AND (COALESCE(BP.CODREDE, 0) = 0 OR BP.CODREDE = :REDE)"
            " AND (COALESCE(BP.CODSEGMENTO, 0) = 0 OR BP.CODSEGMENTO = :SEGMENTO)"
            " AND (COALESCE(BP.CODCIDADE, 0) = 0 OR BP.CODCIDADE = :CIDADE)"
            " AND (COALESCE(BP.TIPOPED, '') = '' OR BP.TIPOPED = :TIPOPED)"
            " AND (COALESCE(BP.MODELOPED, '') = '' OR BP.MODELOPED = :MODELOPED)") +
        cobre +
        " ORDER BY COALESCE(BP.CODVENDEDOR, 0) DESC, COALESCE(BP.CODGRUPOVEND, 0) DESC,"
        " COALESCE(BP.TIPOPED, '') DESC, COALESCE(BP.MODELOPED, '') DESC, COALESCE(BC.CODPRODUTO, 0) DESC,"
        " COALESCE(BC.CODSUBGRUPO, 0) DESC, COALESCE(BC.CODGRUPO, 0) DESC, COALESCE(BC.CODFAMILIA, 0) DESC,"
        " COALESCE(BC.CODMARCA, 0) DESC";

    std::string lista;
    auto conferirItem = [&](const Query& item) {
        const std::int32_t codProduto = item.field("CODPRODUTO").asInt();
        q.setSql("SELECT CODFAMILIA, CODGRUPO, CODSUBGRUPO, CODMARCA FROM PRODUTOS WHERE CODPRODUTO = :PRODUTO");
        q.set("PRODUTO", codProduto);
        q.open();
        // The classification is copied to locals because the same query object is given the
        // blocking statement next.
        const std::int32_t familia = q.field("CODFAMILIA").asInt(), grupo = q.field("CODGRUPO").asInt();
        const std::int32_t subgrupo = q.field("CODSUBGRUPO").asInt(), marca = q.field("CODMARCA").asInt();
        q.setSql(sqlBloqueio);
        q.set("GRUPOVEND", codGrupoVend).set("VENDEDOR", codVendedor).set("CLIENTE", codCliente);
        q.set("REDE", codRede).set("SEGMENTO", codSegmento).set("CIDADE", codCidade);
        q.set("TIPOPED", tipo).set("MODELOPED", modelo);
        q.set("FAMILIA", familia).set("GRUPO", grupo).set("SUBGRUPO", subgrupo).set("PRODUTO", codProduto);
        q.set("MARCA", marca);
        q.open();
        // Each blocked row adds "product - block; ", so a product on two blocked rows is listed
        // twice. The separators are relied on below to tell one entry from several.
        if (!q.eof()) lista += std::to_string(codProduto) + " - " + q.field("CODBLOQUEIO").asString() + "; ";
        q.close();
    };
    if (pItem) {
        conferirItem(pTabelaProds);
    } else {
        pTabelaProds.close();
        for (Query& item : pTabelaProds.rows()) conferirItem(item);
        pTabelaProds.close();
    }

    // Drops the final "; ", so a semicolon that remains means more than one entry.
    if (lista.size() >= 2) lista.resize(lista.size() - 2);
    if (lista.empty()) return {};
    if (lista.find(';') != std::string::npos)
        return "Você não pode finalizar este registro, pois contém itens bloqueados, conforme regra de bloqueio. "
               "Abaixo estão os produtos seguidos de seus códigos de bloqueio: \r" +
               lista;
    // A single entry such as "123 - 45" is split at its first hyphen, with the product before it
    // and the block code after it.
    const std::size_t traco = lista.find('-');
    return "O produto " + lista.substr(0, traco) + " está bloqueado conforme regra de bloqueio de código " +
           lista.substr(traco + 1);
}

}  // namespace quenzo
