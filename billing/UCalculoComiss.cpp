/*
 * Works out the commission percentage, base and value of one item for one person, and keeps the
 * rows that record them in step. PercentualComissao holds the rule chain; TCalculoComiss and
 * GravarComissaoVenda fill its parameters from data sets and pass the result to gravarLinha, which
 * writes or deletes the row. Reads go through one query object, reopened for one statement after
 * another, while the writes use a second one handed in by the caller. BaseComissParcela stands
 * apart: it shares a sale's commission base among its installments and edits only the data set
 * row.
 */
#include "billing/UCalculoComiss.h"

#include <cmath>
#include <optional>

#include "foundation/UDadosAuxPrecos.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::Query;

namespace {

// These texts are the lookup keys given to ModuloDisponivel, so accents, spaces and case are part
// of the key. The first one governs more than its rule table: it also decides whether the sale's
// discount and the order's pattern are read.
constexpr const char* kOpCPagto = "Comissões - Condição de Pagamento";
constexpr const char* kOpCliente = "Comissão Fixa por Cliente";
constexpr const char* kOpPortador = "Comissão por Portador/Família";
constexpr const char* kOpValores = "Comissão Por Valores Grp/Prd";
constexpr const char* kOpFaixaDesc = "Comissão Por Faixa Desc Grp/Prd";
constexpr const char* kOpFaixaVlr = "Comissão Por Faixa Vlr Fat - Vendedores";

// First row's first column, or nothing.
std::optional<double> primeiro(Query& q) {
    q.open();
    // An empty result means no row at all, while a row holding 0 comes back as 0. The rule search
    // relies on the difference, since a row with 0 ends it and a missing row lets it go on.
    std::optional<double> r;
    if (!q.eof()) r = q.fieldAt(0).asDouble();
    q.close();
    return r;
}

// Binds a code for an optional criterion. Zero or less becomes NULL, and since "column = NULL" is
// never true in SQL, only rules that leave that criterion blank can then match. The hasParam test
// lets the statement omit the name.
void setPositivo(Query& q, const char* nome, std::int32_t v) {
    if (q.hasParam(nome)) {
        if (v > 0) q.set(nome, v);
        else q.setNull(nome);
    }
}

using Vendedor = TComissaoLeituras::Vendedor;

// Person conditions shared by the product, group and brand rules.
constexpr const char* kCondPessoa =
    " AND ((:ATEND = 'T' AND R.TIPO = 'A') OR (:ATEND = 'F' AND (COALESCE(R.TIPO, '') = '' OR R.TIPO = :TIPO)))"
    " AND COALESCE(R.CODVENDEDOR, 0) IN (0, :VEND) AND COALESCE(R.CODGRUPOVEND, 0) IN (0, :GRUPOVEND)";

// Binds the four names used by kCondPessoa, so it goes with any statement that includes that text.
// In a union the text appears twice, but the names are bound once.
void setPessoa(Query& q, const TComissaoParams& p, const Vendedor& v) {
    q.set("ATEND", p.Atendente ? "T" : "F").set("TIPO", v.tipo).set("VEND", p.CodVendedor).set("GRUPOVEND", v.grupo);
}

}  // namespace

// The sources are tried from the most specific to the person's own percentage, and each later
// stage runs only while the percentage is still zero or less. The base is computed at the end from
// the adjusted price, whereas the discount against the list uses p.Preco as received; keep the two
// prices apart.
TComissaoProduto PercentualComissao(quenzo::TDadosAux& pDadosAux, Query& q, const TComissaoParams& p) {
    TComissaoProduto r;
    double preco = p.Preco;

    if (p.NroVenda > 0 && p.CodCPagto > 0) {
        // The condition is the data-access row (kept when it keeps rows); the orders are read each
        // time: billing writes their sale.
        const quenzo::TCondicaoPagtoOperacao cp = pDadosAux.CondicaoPagto(p.CodCPagto);
        if (cp.Existe) {
            q.setSql("SELECT FIRST 1 1 FROM PEDIDOS P WHERE P.NROVENDA = :NV AND P.ID > 0");
            q.set("NV", p.NroVenda);
            q.open();
            if (!q.eof()) {
                // The condition's own discount is added back and its surcharge taken off, so the
                // base leans towards the price before the condition. With a 10% discount, 100.00
                // becomes 110.00; with a 10% surcharge, 100.00 becomes 90.00. This happens only if
                // the sale has an order with a positive ID.
                if (cp.PERCDESCONTO > 0) preco *= 1 + cp.PERCDESCONTO / 100;
                if (cp.PERCACRESC > 0) preco *= 1 - cp.PERCACRESC / 100;
            }
            q.close();
        }
    }

    double descVenda = 0;
    std::int32_t empresaVenda = 0, marca = 0, grupo = 0, subgrupo = 0, familia = 0, linha = 0;
    TComissaoLeituras nenhuma;
    // A caller that handles many items can supply its own store of readings, and sellers, products
    // and own percentages are then read once per code. Without one, the local store lasts for this
    // call only.
    TComissaoLeituras& lidas = p.Leituras ? *p.Leituras : nenhuma;
    auto vendIt = lidas.Vendedores.find(p.CodVendedor);
    if (vendIt == lidas.Vendedores.end()) {
        // Group, type and the product's codes feed every rule source, whatever the options.
        const quenzo::TVendedorOperacao l = pDadosAux.Vendedor(p.CodVendedor);
        vendIt = lidas.Vendedores.emplace(p.CodVendedor, Vendedor{l.CODGRUPOVEND, l.CODSUPERVISOR, l.TIPO}).first;
    }
    // This reference points into the map and is used down to the last rule query. Nothing below
    // inserts into Vendedores, and such an insertion would have to be checked against the
    // container's reference rules.
    const Vendedor& vend = vendIt->second;
    const std::int32_t supervisor = vend.supervisor;
    auto prodIt = lidas.Produtos.find(p.CodProduto);
    if (prodIt == lidas.Produtos.end()) {
        const quenzo::TProdutoOperacao pr = pDadosAux.Produto(p.CodProduto);
        TComissaoLeituras::Produto lido{pr.CODMARCA, pr.CODGRUPO, pr.CODSUBGRUPO, pr.CODFAMILIA, pr.CODLINHA};
        prodIt = lidas.Produtos.emplace(p.CodProduto, lido).first;
    }
    marca = prodIt->second.marca;
    grupo = prodIt->second.grupo;
    subgrupo = prodIt->second.subgrupo;
    familia = prodIt->second.familia;
    linha = prodIt->second.linha;
    // The sale's discount and company matter only to this option: the discount lowers the base at
    // the end, the company filters the payment condition rules. With the option off, both stay at
    // zero.
    if (pDadosAux.ModuloDisponivel(kOpCPagto) && p.NroVenda > 0) {
        q.setSql("SELECT PERCDESCONTO, CODEMPRESA FROM VENDAS WHERE NROVENDA = :NV");
        q.set("NV", p.NroVenda);
        q.open();
        descVenda = q.field("PERCDESCONTO").asDouble();
        empresaVenda = q.field("CODEMPRESA").asInt();
        q.close();
    }

    double perc = 0;
    // Stays 0 unless the client query below finds a row. The seller's company found there is later
    // used for the list price, even when the row's percentage is zero and the search goes on.
    std::int16_t empresaPreco = 0;
    if (pDadosAux.ModuloDisponivel(kOpCliente) && p.CodCliente > 0) {
        // A blank seller, supervisor or group in the client's row matches anyone. NROCOMISS
        // decides first, and only among equal numbers does a row naming the seller come before one
        // naming the supervisor or group.
        q.setSql(
            "SELECT C.PERCCOMISS, V.CODEMPRESA FROM CLIENTES_COMISS C "
            "LEFT JOIN VENDEDORES V ON V.CODVENDEDOR = :V "
            "WHERE C.CODCLIENTE = :CLI AND (C.CODVENDEDOR = :V OR C.CODVENDEDOR IS NULL) "
            "AND (C.CODSUPERVISOR = :SUP OR C.CODSUPERVISOR IS NULL) "
            "AND (C.CODGRUPOVEND = :GV OR C.CODGRUPOVEND IS NULL) "
            "ORDER BY C.NROCOMISS, C.CODVENDEDOR NULLS LAST, C.CODSUPERVISOR NULLS LAST, "
            "C.CODGRUPOVEND NULLS LAST ROWS 1");
        q.set("V", p.CodVendedor).set("CLI", p.CodCliente).set("SUP", supervisor).set("GV", vend.grupo);
        q.open();
        if (!q.eof()) {
            perc = q.field("PERCCOMISS").asDouble();
            empresaPreco = static_cast<std::int16_t>(q.field("CODEMPRESA").asInt());
        }
        q.close();
    }

    // A positive client percentage skips this whole block. Inside it, the carrier option excludes
    // the product rules: if it is on and finds nothing, the search goes straight to the sale value
    // bands and then to the person's own percentage.
    if (perc <= 0) {
        const bool porValores = pDadosAux.ModuloDisponivel(kOpValores);
        const bool faixaDesc = pDadosAux.ModuloDisponivel(kOpFaixaDesc);
        const bool cpagto = pDadosAux.ModuloDisponivel(kOpCPagto);
        if (pDadosAux.ModuloDisponivel(kOpPortador)) {
            if (pDadosAux.EmpresaSelecionada("PerfilComissaoPortadorSemVendedor")) {
                q.setSql(
                    "SELECT PERCCOMISS FROM PORTADORES_COMISS WHERE CODPORTADOR = :POR AND CODFAMILIA = :FAM "
                    "AND CODVENDEDOR IS NULL ORDER BY PERCCOMISS NULLS LAST ROWS 1");
                q.set("POR", p.CodPortador).set("FAM", familia);
            } else {
                // ORDEM 1 is the row for the exact family and ORDEM 2 any row of the same carrier
                // and seller, so the family's percentage wins when both exist.
                q.setSql(
                    "SELECT PERCCOMISS FROM (SELECT 1 AS ORDEM, PERCCOMISS FROM PORTADORES_COMISS "
                    "WHERE CODPORTADOR = :POR AND CODFAMILIA = :FAM AND CODVENDEDOR = :V "
                    "UNION ALL SELECT * FROM (SELECT 2 AS ORDEM, PERCCOMISS FROM PORTADORES_COMISS "
                    "WHERE CODPORTADOR = :POR AND CODVENDEDOR = :V ROWS 1)) "
                    "ORDER BY ORDEM NULLS LAST, PERCCOMISS NULLS LAST ROWS 1");
                q.set("POR", p.CodPortador).set("FAM", familia).set("V", p.CodVendedor);
            }
            perc = primeiro(q).value_or(0);
        } else if (porValores || faixaDesc || cpagto) {
            double precoLista = 0;
            quenzo::TPrecoProdListaParams lp;
            lp.SetCodProduto(std::to_string(p.CodProduto)).SetCodEmpresa(empresaPreco);
            if (pDadosAux.qwSysDistrib) lp.SetCodLista(p.CodLista);
            precoLista = pDadosAux.PrecoProdLista(lp);
            // The discount is a percentage of the list price, rounded to three places. List 200.00
            // and price 190.00 give 5; price 210.00 gives -5, which turns into a markup of 5 with
            // discount 0. A list price of zero or less counts as no discount, avoiding the
            // division.
            double desconto = precoLista > 0 ? quenzo::ArredondarABNT(3, (precoLista - p.Preco) / precoLista * 100) : 0;
            double acrescimo = 0;
            if (desconto < 0) {
                acrescimo = -desconto;
                desconto = 0;
            }
            const double figura = acrescimo > 0 ? acrescimo : desconto;
            const std::string tipoFaixa = acrescimo > 0 ? "A" : "D";
            // Attendants have a percentage column of their own in the promotion and combo tables.
            // The name is one of two fixed texts, so joining it into the SQL brings in no outside
            // data.
            const std::string colPromo = p.Atendente ? "PERCCOMISS_ATEND" : "PERCCOMISS";

            // Each source in the union's order; the first that gives a row wins.
            std::optional<double> achado;
            // Once a source has given a row, the later calls return before preparing or running
            // their statement. The order of the calls below is therefore the priority of the
            // rules, and moving one changes which percentage is paid.
            auto tenta = [&](auto&& preparar) {
                if (achado) return;
                preparar();
                achado = primeiro(q);
            };
            // Promotion, combo and discount table rows count only when their percentage is above
            // zero, so a promotion with 0 lets the search continue. The product, group and brand
            // rules have no such filter.
            tenta([&] {
                q.setSql("SELECT " + colPromo +
                         " FROM PROMOCOES_PRODS WHERE NROPROMOCAO = :N AND CODPRODUTO = :P "
                         "AND " +
                         colPromo + " > 0 ROWS 1");
                q.set("N", p.NroPromocao).set("P", p.CodProduto);
            });
            tenta([&] {
                q.setSql("SELECT " + colPromo +
                         " FROM VENDACOMBO_PRODS WHERE NROCOMBOPROD = :N AND CODPRODUTO = :P "
                         "AND " +
                         colPromo + " > 0 ROWS 1");
                q.set("N", p.NroComboProd).set("P", p.CodProduto);
            });
            tenta([&] {
                q.setSql(
                    "SELECT PERCCOMISS FROM TAB_DESCONTOS WHERE CODDESCONTO = :N AND PERCCOMISS > 0 "
                    "ORDER BY CODPRODUTO, COALESCE(CODVENDEDOR, 0) DESC ROWS 1");
                q.set("N", p.CodDesconto);
            });
            if (cpagto && p.CodCPagto >= 1) {
                tenta([&] {
                    // Blank criteria in a rule match everything, and NULLS LAST puts rules that
                    // name a product before those that name only a brand, subgroup and so on.
                    // Without an order pattern only rules with a blank pattern match; with one,
                    // blank, 'A' or the same pattern do. The CAST gives the parameter a type for
                    // the bare null test.
                    q.setSql(
                        "SELECT R.PERCCOMISSAO FROM CPAGTO_COMISSOES C "
                        "JOIN CPAGTO_COMISSOES_REGRAS R ON R.CODCOMISSAO_CPAGTO = C.CODCOMISSAO_CPAGTO "
                        "JOIN CPAGTO_COMISSOES_PART T ON T.CODCOMISSAO_CPAGTO = C.CODCOMISSAO_CPAGTO "
                        "WHERE C.SITUACAO = 'A' AND COALESCE(C.CODEMPRESA, 0) IN (0, :EMP) "
                        "AND (COALESCE(R.CODCPAGTO, 0) = 0 OR R.CODCPAGTO = :CP) "
                        "AND (COALESCE(R.CODVENDEDOR, 0) = 0 OR R.CODVENDEDOR = :V) "
                        "AND (COALESCE(R.CODGRUPOVEND, 0) = 0 OR R.CODGRUPOVEND = :GV) "
                        "AND (COALESCE(R.TIPOVENDEDOR, '') = '' OR R.TIPOVENDEDOR = :TV) "
                        "AND (COALESCE(T.CODPRODUTO, 0) = 0 OR T.CODPRODUTO = :P) "
                        "AND (COALESCE(T.CODMARCA, 0) = 0 OR T.CODMARCA = :MARCA) "
                        "AND (COALESCE(T.CODGRUPO, 0) = 0 OR T.CODGRUPO = :GRUPO) "
                        "AND (COALESCE(T.CODSUBGRUPO, 0) = 0 OR T.CODSUBGRUPO = :SUB) "
                        "AND (COALESCE(T.CODFAMILIA, 0) = 0 OR T.CODFAMILIA = :FAM) "
                        "AND (COALESCE(T.CODLINHA, 0) = 0 OR T.CODLINHA = :LINHA) "
                        "AND ((CAST(:PADRAO AS VARCHAR(10)) IS NOT NULL AND (COALESCE(T.PADRAO_PEDIDO, '') IN ('', 'A') "
                        "OR T.PADRAO_PEDIDO = :PADRAO)) OR (CAST(:PADRAO AS VARCHAR(10)) IS NULL "
                        "AND COALESCE(T.PADRAO_PEDIDO, '') = '')) "
                        "ORDER BY T.CODPRODUTO NULLS LAST, T.CODMARCA NULLS LAST, T.CODSUBGRUPO NULLS LAST, "
                        "T.CODGRUPO NULLS LAST, T.CODLINHA NULLS LAST, T.CODFAMILIA NULLS LAST, "
                        "T.PADRAO_PEDIDO NULLS LAST, R.CODVENDEDOR NULLS LAST, R.CODGRUPOVEND NULLS LAST, "
                        "R.TIPOVENDEDOR NULLS LAST, R.CODCPAGTO NULLS LAST ROWS 1");
                    q.set("EMP", empresaVenda).set("V", p.CodVendedor).set("P", p.CodProduto);
                    setPositivo(q, "CP", p.CodCPagto);
                    setPositivo(q, "GV", vend.grupo);
                    setPositivo(q, "MARCA", marca);
                    setPositivo(q, "GRUPO", grupo);
                    setPositivo(q, "SUB", subgrupo);
                    setPositivo(q, "FAM", familia);
                    setPositivo(q, "LINHA", linha);
                    if (!p.PadraoPedido.empty()) q.set("PADRAO", p.PadraoPedido);
                    if (!vend.tipo.empty()) q.set("TV", vend.tipo);
                });
            }
            // With the band option on, a rule must also cover the discount or markup, both ends
            // included, and a blank TIPO_COMISS counts as 'D'. A discount of 5 fits a 'D' rule
            // from 0 to 10, but not an 'A' rule with the same limits. Without the option the
            // clause is absent, so TF and FIG must not be bound.
            const std::string faixa = faixaDesc ? " AND COALESCE(NULLIF(R.TIPO_COMISS, ''), 'D') = :TF"
                                                  " AND R.DESCONTO_INI <= :FIG AND :FIG <= R.DESCONTO_FIN"
                                                : "";
            // Builds the same search for three tables. The descending sort puts the seller's own
            // rule first, then the group's, then the general one, because blanks count as 0. A
            // matching row with 0 still stops the later tables.
            auto regra = [&](const char* tabela, const char* chave, std::int32_t valor) {
                tenta([&] {
                    q.setSql(std::string("SELECT R.PERCCOMISS FROM ") + tabela + " R WHERE R." + chave + " = :K" +
                             kCondPessoa + faixa +
                             " ORDER BY COALESCE(R.CODVENDEDOR, 0) DESC, COALESCE(R.CODGRUPOVEND, 0) DESC ROWS 1");
                    q.set("K", valor);
                    setPessoa(q, p, vend);
                    if (faixaDesc) q.set("TF", tipoFaixa).set("FIG", figura);
                });
            };
            regra("PRODS_COMISS", "CODPRODUTO", p.CodProduto);
            regra("GRUPOS_COMISS", "CODGRUPO", grupo);
            regra("MARCAS_COMISS", "CODMARCA", marca);
            perc = achado.value_or(0);

            // A price above the list with no percentage so far gets a second search that ignores
            // the band limits, and so may take a rule whose range does not cover the markup.
            // Markup rules come first, those with the highest start leading; discount rules are
            // tried only if no markup row exists. Product rows precede group rows, and brands take
            // no part.
            if (perc == 0 && acrescimo > 0) {
                const std::string uniao =
                    std::string(
                        "SELECT 1 AS ORDEM, R.PERCCOMISS, R.TIPO_COMISS, R.CODVENDEDOR, R.DESCONTO_INI, "
                        "R.DESCONTO_FIN FROM PRODS_COMISS R WHERE R.CODPRODUTO = :P") +
                    kCondPessoa +
                    " UNION ALL SELECT 2, R.PERCCOMISS, R.TIPO_COMISS, R.CODVENDEDOR, R.DESCONTO_INI, R.DESCONTO_FIN "
                    "FROM GRUPOS_COMISS R WHERE R.CODGRUPO = :G" +
                    kCondPessoa;
                q.setSql("SELECT PERCCOMISS FROM (" + uniao +
                         ") WHERE TIPO_COMISS = 'A' "
                         "ORDER BY ORDEM, DESCONTO_INI DESC NULLS FIRST ROWS 1");
                q.set("P", p.CodProduto).set("G", grupo);
                setPessoa(q, p, vend);
                std::optional<double> a = primeiro(q);
                if (!a) {
                    q.setSql("SELECT PERCCOMISS FROM (" + uniao +
                             ") WHERE COALESCE(NULLIF(TIPO_COMISS, ''), 'D') = 'D' "
                             "ORDER BY ORDEM, COALESCE(CODVENDEDOR, 0) DESC, DESCONTO_FIN NULLS FIRST ROWS 1");
                    q.set("P", p.CodProduto).set("G", grupo);
                    setPessoa(q, p, vend);
                    a = primeiro(q);
                }
                perc = a.value_or(0);
            }
        }
    }

    // The band is chosen by the total of the whole sale, not of the item, with both limits
    // included. The join demands that the person be the sale's own seller, so a supervisor or
    // assistant who is not gets nothing here.
    if (perc <= 0 && pDadosAux.ModuloDisponivel(kOpFaixaVlr)) {
        q.setSql(
            "SELECT C.PERCCOMISS FROM VENDEDORES_COMISS C JOIN VENDAS V ON V.NROVENDA = :NV "
            "AND V.CODVENDEDOR = C.CODVENDEDOR WHERE C.CODVENDEDOR = :V "
            "AND C.VALOR_INI <= V.VALTOTAL AND V.VALTOTAL <= C.VALOR_FIN ROWS 1");
        q.set("NV", p.NroVenda).set("V", p.CodVendedor);
        perc = primeiro(q).value_or(0);
    }
    if (perc <= 0) {
        // The flag is part of the key because attendants and sellers are read from different
        // places and may share a code number.
        const std::pair<bool, std::int32_t> chave{p.Atendente, p.Atendente ? p.CodAtendente : p.CodVendedor};
        auto it = lidas.Proprios.find(chave);
        if (it == lidas.Proprios.end()) {
            std::optional<double> proprio;
            if (p.Atendente) {
                q.setSql("SELECT PERCCOMISS FROM ATENDENTES WHERE CODATENDENTE = :A");
                q.set("A", chave.second);
                proprio = primeiro(q);
            } else if (const quenzo::TVendedorOperacao l = pDadosAux.Vendedor(chave.second); l.Existe) {
                proprio = l.PERCCOMISS;
            }
            // A person who was not found is stored too, as an empty value, so the next item does
            // not repeat the reading. The result is then 0.
            it = lidas.Proprios.emplace(chave, proprio).first;
        }
        perc = it->second.value_or(0);
    }
    // The caller's discount replaces the one read from the sale, even when it is zero. It must
    // come before the base is computed below.
    if (p.UsarDesconto) descVenda = p.PercDesconto;

    r.wPercentual = perc;
    if (perc > 0) {
        // Gross is rounded to cents, the discount is taken off without a further rounding, and the
        // value is rounded to five places. Quantity 10 at 19.99 gives 199.90; a sale discount of
        // 10% leaves 179.91, and 5% of that is 8.9955. Without a positive percentage these fields
        // keep their defaults.
        const double bruto = quenzo::ArredondarABNT(2, p.Qtde * preco);
        r.wBase = descVenda > 0 ? bruto - p.Qtde * preco * descVenda / 100 : bruto;
        r.wValor = quenzo::ArredondarABNT(5, r.wBase * perc / 100);
        r.wCalculada = true;
    }
    return r;
}

namespace {

// For columns that some data sets do not carry: a missing one reads as 0, which the rules take as
// "not informed". Columns the calculation cannot do without are read with FieldByName instead.
std::int32_t inteiro(const platform::db::DataSet& ds, std::string_view campo) {
    const platform::db::DataField* f = ds.FindField(campo);
    return f ? f->AsInteger() : 0;
}

std::string texto(const platform::db::DataSet& ds, std::string_view campo) {
    const platform::db::DataField* f = ds.FindField(campo);
    return f ? f->AsString() : std::string();
}

// Says where a document kind stores its commissions. The table's key column and the item field
// holding the document number are separate because ITEMS_COMISS keeps its number in NROORIGEM,
// whichever field it came from.
struct Destino {
    const char* tabela;
    const char* campo;
    const char* parametro;
};

Destino destinoDe(TTipoComissao t) {
    switch (t) {
        case TTipoComissao::tcOrcamentos: return {"ORC_ITENS_COMISS", "NROORC", "NROORC"};
        case TTipoComissao::tcPedidos: return {"PED_PRODS_COMISS", "NROPEDIDO", "NROPEDIDO"};
        case TTipoComissao::tcVendas: return {"VENDAS_PRODS_COMISS", "NROVENDA", "NROVENDA"};
        case TTipoComissao::tcTabProvisOrc: return {"ITENS_COMISS", "NROORIGEM", "NROORC"};
        case TTipoComissao::tcTabProvisPed: return {"ITENS_COMISS", "NROORIGEM", "NROPEDIDO"};
    }
    // Reached only by a value outside the listed kinds, which is then treated like tcTabProvisPed.
    return {"ITENS_COMISS", "NROORIGEM", "NROPEDIDO"};
}

// Update-or-insert of the person's row when the base is positive, else its deletion. Table and column
// come from the fixed document kinds, never from outside.
void gravarLinha(Query& fq, const std::string& tabela, const std::string& campo, std::int32_t nro, std::int32_t item,
                 std::int32_t pessoa, const TComissaoProduto& c) {
    // A repeated calculation overwrites the row with the same document, item and person instead of
    // adding another. If the base has dropped to zero, the deletion removes what an earlier
    // calculation left.
    if (c.wBase > 0) {
        fq.setSql("UPDATE OR INSERT INTO " + tabela + " (" + campo +
                  ", NROITEM, CODVENDEDOR, BASE, PERC, VALOR) VALUES (:NRO, :ITEM, :V, :BASE, :PERC, :VALOR) "
                  "MATCHING (" +
                  campo + ", NROITEM, CODVENDEDOR)");
        fq.set("BASE", c.wBase).set("PERC", c.wPercentual).set("VALOR", c.wValor);
    } else {
        fq.setSql("DELETE FROM " + tabela + " WHERE " + campo + " = :NRO AND NROITEM = :ITEM AND CODVENDEDOR = :V");
    }
    // Both statements use these three names, so they are bound once after the choice. The amounts
    // exist only in the insert and are bound in its branch.
    fq.set("NRO", nro).set("ITEM", item).set("V", pessoa);
    fq.execute();
}

}  // namespace

// The installment receives the part of the sale's base that matches its part of the amount. With a
// base of 900, a BASEPARC of 1000 and an installment of 250, it gets 900 * 250 / 1000 = 225. A
// positive BASEPARC settles the matter there, with no bank expense considered; otherwise the
// sale's total is the divisor.
void BaseComissParcela(quenzo::TDadosAux& pDadosAux, Query& /*q*/, const platform::db::DataSet& pVenda,
                       platform::db::DataSet& pParcela, bool pDescontarDespBanco, bool pSoCobranca) {
    const double baseVenda = pVenda.FieldByName("BASECOMISS").AsFloat();
    const double valor = pParcela.FieldByName("VALOR").AsFloat();
    if (const double baseParc = pVenda.FieldByName("BASEPARC").AsFloat(); baseParc > 0) {
        pParcela.FieldByName("BASECOMISS").SetAsFloat(baseVenda * valor / baseParc);
        return;
    }
    const double total = pVenda.FieldByName("VALTOTAL").AsFloat();
    if (total <= 0) {
        // With no positive total there is nothing to divide by, so the field is left null, which
        // stays distinct from a computed base of zero.
        pParcela.FieldByName("BASECOMISS").Clear();
        return;
    }
    double base = baseVenda * valor / total;
    pParcela.FieldByName("BASECOMISS").SetAsFloat(base);
    if (pVenda.FieldByName("DESPBANCO").AsString() != "T" || !pDescontarDespBanco) return;

    const std::int32_t cliente = pParcela.FieldByName("CODCLIENTE").AsInteger();
    double despesa = 0;
    bool cobranca = false;
    // Client, carrier and bank are the data-access rows (kept when it keeps rows). Expenses are
    // charged only to clients that pay them.
    const quenzo::TClienteOperacao c = pDadosAux.Cliente(cliente);
    if (c.Existe && c.COBRARVALORDESPESAS == "T") {
        const quenzo::TPortadorOperacao portador = pDadosAux.Portador(pParcela.FieldByName("CODPORTADOR").AsInteger());
        cobranca = portador.COBRANCA == "T";
        if (pVenda.FieldByName("CODBANCO").AsInteger() > 0) {
            despesa = pDadosAux.Banco(pParcela.FieldByName("CODBANCO").AsInteger()).VALDESPESA;
            // The bank's expense has priority, and the carrier's is used when the bank has none.
            if (despesa <= 0) despesa = portador.VALDESPESA;
        }
    }
    // When only collection carriers are to bear the expense, any other installment keeps the
    // proportional base already stored above. A client that does not pay expenses also ends here,
    // because the carrier is not even read for it.
    if (pSoCobranca && !cobranca) return;
    // A negative expense would raise the base when subtracted.
    if (despesa < 0) despesa = 0;
    base -= despesa;
    pParcela.FieldByName("BASECOMISS").SetAsFloat(base);
    pParcela.FieldByName("BASECOMISS_ORIGINAL").SetAsFloat(base - despesa);
}

// The object has a query of its own, on the same database and transaction as the data access, for
// reading rules; the caller's query is kept for writing and deleting rows.
TCalculoComiss::TCalculoComiss(TTipoComissao pTipoComissao, quenzo::TDadosAux& pDadosAux,
                               platform::db::DataSet& pDataSet, platform::db::DataSet& pDataSet_Prods, Query& pfQryAux)
    : qwTabela(destinoDe(pTipoComissao).tabela),
      qwCampo(destinoDe(pTipoComissao).campo),
      qwParametro(destinoDe(pTipoComissao).parametro),
      qwDadosAux(pDadosAux),
      qwDataSet(pDataSet),
      qwDataSet_Prods(pDataSet_Prods),
      qwfQryAux(pfQryAux),
      qwTipoComissao(pTipoComissao),
      qwQryAux(pDadosAux.DataBase, pDadosAux.Transaction) {}

std::int32_t TCalculoComiss::NroDocumento() const { return qwDataSet_Prods.FieldByName(qwParametro).AsInteger(); }

// Works on the current item of the product data set, so the caller has to position it and call
// once per item. The supervisor takes part only if flagged to earn commission, while an assistant
// needs only to be informed. Rows are written first, and those of other people are removed
// afterwards.
void TCalculoComiss::InserirComissaoMultiplas() {
    if (!qwDadosAux.ModuloDisponivel("Comissões Múltiplas")) return;
    const std::int32_t vendedor = qwDataSet.FieldByName("CODVENDEDOR").AsInteger();
    qwQryAux.setSql(
        "SELECT V.CODSUPERVISOR, S.CALCULA_COMISSAO FROM VENDEDORES V "
        "LEFT JOIN VENDEDORES S ON S.CODVENDEDOR = V.CODSUPERVISOR WHERE V.CODVENDEDOR = :V");
    qwQryAux.set("V", vendedor);
    qwQryAux.open();
    const std::int32_t supervisor = qwQryAux.field("CODSUPERVISOR").asInt();
    const bool supervisorGanha = supervisor > 0 && qwQryAux.field("CALCULA_COMISSAO").asString() == "T";
    qwQryAux.close();

    // All three places start with the seller so that the NOT IN list below never holds a zero or
    // null. Seller 7 with assistant 12 and no earning supervisor gives (7, 7, 12).
    std::int32_t mantidos[3] = {vendedor, vendedor, vendedor};
    if (supervisorGanha) {
        GravarComissaoVendedor(supervisor);
        mantidos[1] = supervisor;
    }
    GravarComissaoVendedor(vendedor);
    const std::int32_t assistente = inteiro(qwDataSet, "CODASSISTENTE");
    if (assistente > 0) {
        GravarComissaoVendedor(assistente);
        mantidos[2] = assistente;
    }
    // Clears people who no longer take part, such as a previous seller, for this document and item
    // only. Without it their commission would remain beside the new one.
    qwfQryAux.setSql("DELETE FROM " + qwTabela + " WHERE " + qwCampo +
                     " = :NRO AND NROITEM = :ITEM AND CODVENDEDOR NOT IN (:V1, :V2, :V3)");
    qwfQryAux.set("NRO", NroDocumento()).set("ITEM", qwDataSet_Prods.FieldByName("NROITEM").AsInteger());
    qwfQryAux.set("V1", mantidos[0]).set("V2", mantidos[1]).set("V3", mantidos[2]);
    qwfQryAux.execute();
}

void TCalculoComiss::GravarComissaoVendedor(std::int32_t pCodVendedor) {
    TComissaoParams p;
    p.CodCliente = inteiro(qwDataSet, "CODCLIENTE");
    p.CodProduto = qwDataSet_Prods.FieldByName("CODPRODUTO").AsInteger();
    p.CodVendedor = pCodVendedor;
    p.CodPortador = inteiro(qwDataSet, "CODPORTADOR");
    p.CodLista = static_cast<std::int16_t>(inteiro(qwDataSet_Prods, "CODLISTA"));
    p.Qtde = qwDataSet_Prods.FieldByName("QTDE").AsFloat();
    p.PrecoSDesc = qwDataSet_Prods.FieldByName("PRECO_S_DESC").AsFloat();
    p.Preco = qwDataSet_Prods.FieldByName("PRECO").AsFloat();
    // Only sales pass their number. For quotations and orders it is 0, which turns off the price
    // adjustment by payment condition and the reading of the sale's discount.
    p.NroVenda = qwTipoComissao == TTipoComissao::tcVendas ? inteiro(qwDataSet, "NROVENDA") : 0;
    p.CodCPagto = inteiro(qwDataSet, "CODCPAGTO");
    p.NroPromocao = inteiro(qwDataSet_Prods, "NROPROMOCAO");
    p.NroComboProd = inteiro(qwDataSet_Prods, "NROCOMBOPROD");
    p.CodDesconto = inteiro(qwDataSet_Prods, "CODDESCONTO");
    p.PadraoPedido = texto(qwDataSet, "PADRAO_PEDIDO");
    const TComissaoProduto c = PercentualComissao(qwDadosAux, qwQryAux, p);

    gravarLinha(qwfQryAux, qwTabela, qwCampo, NroDocumento(), qwDataSet_Prods.FieldByName("NROITEM").AsInteger(),
                pCodVendedor, c);
}

// The pattern serves only the payment condition rules, so with that option off, or no sale number,
// the query is spared and the text is empty. The result is meant for GravarComissaoVenda, letting
// a caller read it once per sale rather than once per item.
std::string PadraoPedidoVenda(quenzo::TDadosAux& pDadosAux, Query& q, std::int32_t pNroVenda) {
    if (!pDadosAux.ModuloDisponivel(kOpCPagto) || pNroVenda <= 0) return {};
    q.setSql("SELECT PADRAO_PEDIDO FROM PEDIDOS WHERE NROVENDA = :NV");
    q.set("NV", pNroVenda);
    q.open();
    std::string r = q.field("PADRAO_PEDIDO").asString();
    q.close();
    return r;
}

// A code of zero or less means no person and is answered without a query. Only the exact flag "T"
// gives true.
bool CalculaComissao(Query& q, std::int32_t pCodVendedor) {
    if (pCodVendedor <= 0) return false;
    q.setSql("SELECT CALCULA_COMISSAO FROM VENDEDORES WHERE CODVENDEDOR = :V");
    q.set("V", pCodVendedor);
    q.open();
    const bool r = q.field("CALCULA_COMISSAO").asString() == "T";
    q.close();
    return r;
}

// The sale counterpart of GravarComissaoVendedor, for one person and one item, with the table
// fixed. It does not check whether the person earns commission, nor does it remove other people's
// rows; both are left to the caller.
void GravarComissaoVenda(quenzo::TDadosAux& pDadosAux, Query& q, Query& fq, const platform::db::DataSet& pVenda,
                         const platform::db::DataSet& pItem, std::int32_t pCodVendedor,
                         const std::string& pPadraoPedido, bool pUsarDescontoVenda) {
    TComissaoParams p;
    p.CodCliente = inteiro(pVenda, "CODCLIENTE");
    p.CodPortador = inteiro(pVenda, "CODPORTADOR");
    p.CodCPagto = inteiro(pVenda, "CODCPAGTO");
    p.NroVenda = inteiro(pVenda, "NROVENDA");
    p.CodProduto = pItem.FieldByName("CODPRODUTO").AsInteger();
    p.CodLista = static_cast<std::int16_t>(inteiro(pItem, "CODLISTA"));
    p.Qtde = pItem.FieldByName("QTDE").AsFloat();
    p.PrecoSDesc = pItem.FieldByName("PRECO_S_DESC").AsFloat();
    p.Preco = pItem.FieldByName("PRECO").AsFloat();
    p.NroPromocao = inteiro(pItem, "NROPROMOCAO");
    p.NroComboProd = inteiro(pItem, "NROCOMBOPROD");
    p.CodDesconto = inteiro(pItem, "CODDESCONTO");
    p.CodVendedor = pCodVendedor;
    p.PadraoPedido = pPadraoPedido;
    // Takes the discount from the sale row in memory, replacing the one PercentualComissao would
    // read from the table. It also makes the discount count when the payment condition option is
    // off.
    if (pUsarDescontoVenda) {
        p.UsarDesconto = true;
        p.PercDesconto = pVenda.FieldByName("PERCDESCONTO").AsFloat();
    }
    const TComissaoProduto c = PercentualComissao(pDadosAux, q, p);
    gravarLinha(fq, "VENDAS_PRODS_COMISS", "NROVENDA", pItem.FieldByName("NROVENDA").AsInteger(),
                pItem.FieldByName("NROITEM").AsInteger(), pCodVendedor, c);
}

}  // namespace billing
