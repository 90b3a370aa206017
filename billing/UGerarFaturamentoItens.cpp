// Order billing: the sale items with their taxes, then the sale's totals, receivables and closing.
#include <cmath>

#include "billing/UCalculoCustos.h"
#include "billing/UCalculoFaturamento.h"
#include "billing/UGerarFaturamentoChamada.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"
#include "foundation/UFuncoesDados.h"
#include "foundation/USituacaoPedido.h"

namespace billing {

using platform::db::DataField;
using platform::db::DataSet;
using platform::db::Query;

namespace {

std::string Str(std::int64_t v) { return std::to_string(v); }
// Reads the first column of the current row of an open statement and gives 0 when there is no row.
// It neither opens nor closes the statement, so callers read first and close afterwards. A caller
// that must tell "no row" from a stored zero tests eof itself, as PrecoItem does for the exchange
// rate.
double Valor(Query& q) { return q.eof() ? 0 : q.fieldAt(0).asDouble(); }
// Follows the same contract for text: no row reads as an empty string, which GerarItem's
// description lookup takes as nothing to prepend.
std::string Texto(Query& q) { return q.eof() ? "" : q.fieldAt(0).asString(); }

// A positive integer of the item, else NULL.
void PositivoOuNulo(DataField& destino, const DataField& origem) {
    // Zero and negative codes become NULL, so an order item that carries 0 in a code column does
    // not put a 0 code into the sale item.
    if (origem.AsInteger() >= 1) destino.SetAsInteger(origem.AsInteger());
    else destino.Clear();
}
// Blank text is stored as NULL instead of an empty string, so a code column such as CODNATOPER or
// COD_BENEF_FISCAL never holds a blank code.
void TextoOuNulo(DataField& destino, const std::string& v) {
    if (v.empty()) destino.Clear();
    else destino.SetAsString(v);
}

}  // namespace

// Bills items from wherever the item cursor stands and never rewinds it. When a purchase order is
// cut by LimiteNFCompra, the cursor is left on the first item not yet billed, and a later call
// with the next sale's TVenda goes on from there.
void TGerarFaturamento_DSTAux::GerarItens(TChamada& c, TVenda& v) {
    const bool compra = c.Ped("TIPO") == "M";
    while (!c.Itens.Eof()) {
        GerarItem(c, v);
        c.Itens.Next();
        // The limit is tested after the cursor has moved on, and never at the end of the set, so a
        // break means there are items left. Testing LimiteNFCompra >= 1 before the modulo makes 0
        // mean "no split" and avoids a division by zero.
        if (compra && c.LimiteNFCompra >= 1 && !c.Itens.Eof() &&
            c.Itens.RecNo() % static_cast<std::size_t>(c.LimiteNFCompra) == 0)
            break;
    }
}

// Appends one sale item and fills it in a fixed order: nature, price, taxes, post, lots. On the
// classic path the nature's row stays open in QryAux3 while PrecoItem and ImpostosClassicos read
// it, and the item's nature and substitution travel to the latter through v. With FiscalConfig on,
// none of that is prepared and ImpostosPorRegra supplies nature and rates. Later steps read fields
// set by earlier ones, so moving a block changes the result.
void TGerarFaturamento_DSTAux::GerarItem(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    const TParamsFaturamento& p = c.p;
    DataSet& it = c.Itens;
    auto I = [&](std::string_view n) -> DataField& { return it.FieldByName(n); };
    auto F = [&](std::string_view n) -> DataField& { return TbVendas_Prods.FieldByName(n); };
    const std::string produto = I("CODPRODUTO").AsString();
    const std::int32_t empresa = EmpresaDaVenda(c);
    const std::int32_t cliente = c.PedInt("CODCLIENTE");
    const std::string tipo = c.Ped("TIPO");
    const bool mesmoEstado = c.Ped("UFCLIENTE") == c.Ped("UFEMPRESA");

    TbVendas_Prods.Append();
    // The counter is raised before it is used and is not reset here, so it keeps running across
    // the sales that share this call object. It becomes the item number when ItensAgrupados is
    // set, and LotesItem uses it for the lot rows.
    ++c.ContadorItem;

    // Nature and ICMS rule row (classic rules).
    std::string natItem, sitTribItem = I("SITTRIB").AsString();
    TNaturezaSubst natSubst;
    quenzo::TSubstituicao subst;
    // The default must be set before the branches: the rules path never asks for a substitution,
    // and the classic path asks only when the nature calls for it. The code below compares this
    // flag with "T" in both cases.
    subst.ComSubstituicao = "F";
    if (!c.FiscalConfig) {
        // The sale's nature serves the item when PedidosNatureza() is false or the call names a
        // nature. Otherwise the item must bring its own, and a blank one stops the billing. Either
        // way the substitution data in natSubst must belong to the nature chosen.
        if (!PedidosNatureza() || !p.CodNatOper.empty()) {
            natItem = ChangeCFOP(v.CodNatOper, dados, p.TipoDoc);
            natSubst = v.NatSubst;
        } else {
            if (I("CODNATOPER").AsString().empty())
                throw platform::Exception("[AVISO] Natureza de operação do item não encontrada!");
            natItem = ChangeCFOP(I("CODNATOPER").AsString(), dados, p.TipoDoc);
            natSubst = NaturezaSubstituicao(natItem, dados);
        }
        // For order types V, 4 and 6 a nature set for the product overrides the one chosen above.
        // The inside-state column is read when client and company share the state, the
        // outside-state column otherwise, and a blank value keeps the earlier choice.
        if (tipo == "V" || tipo == "4" || tipo == "6") {
            const std::string natProd = I(mesmoEstado ? "CODNATOPER_DENTRO" : "CODNATOPER_FORA").AsString();
            if (!natProd.empty()) {
                natItem = ChangeCFOP(natProd, dados, p.TipoDoc);
                natSubst = NaturezaSubstituicao(natItem, dados);
            }
        }
        // Kept from the first item only, after the product override. FecharVenda takes it as the
        // nature of the whole sale: it decides whether receivables are posted and goes into the
        // call that builds the notes.
        if (v.NatPrimeiroItem.empty()) v.NatPrimeiroItem = natItem;
        if (natSubst.wEmiteSubst == "T")
            subst = dados.CalculaSubst(cliente, static_cast<std::int16_t>(I("CODCLASSFISCAL").AsInteger()), produto,
                                       natItem, false, "", false, empresa);
        // The ICMS rule is read through the shared TbAux set, which is closed again below. A rule
        // row's SITTRIB replaces the item's own only when it is not blank, so a missing row or an
        // empty rule leaves the order item's tax situation in force.
        const quenzo::TConsultaSQL regra =
            dados.SQLICMSProd(c.Ped("UFCLIENTE"), produto, c.Ped("UFEMPRESA"), c.Ped("CONTRIBUINTE"),
                              c.PedInt("CODREDE"), empresa, c.Ped("CONSUM_FINAL"), c.PedInt("OPC_TRIBUTARIA"));
        regra.Aplicar(dados.TbAux);
        dados.TbAux.open();
        // CODMENSAGEM is filled only where the sale item table has the column. It is cleared
        // first, so no rule row, or a message code below 1, ends up as NULL.
        if (TbVendas_Prods.FindField("CODMENSAGEM")) {
            F("CODMENSAGEM").Clear();
            if (!dados.TbAux.eof() && dados.TbAux.field("CODMENSAGEM").asInt() >= 1)
                F("CODMENSAGEM").SetAsInteger(dados.TbAux.field("CODMENSAGEM").asInt());
        }
        if (!dados.TbAux.eof() && !dados.TbAux.field("SITTRIB").asString().empty())
            sitTribItem = dados.TbAux.field("SITTRIB").asString();
        dados.TbAux.close();
    }
    // Hands the nature and the substitution to ImpostosClassicos. NatItem stays the item's plain
    // nature, even when the row read below, and so the stored CODNATOPER, is that of the
    // substitution nature.
    v.NatItem = natItem;
    v.SubstItem = subst;

    // The item nature's row.
    const std::string natRow = subst.ComSubstituicao == "T" ? natSubst.wCodNatOper_ST : natItem;
    // The nature's own SITTRIB picks the tax situation row, and the item's is used only when the
    // nature has none. With substitution the row is looked up by wCodNatOper_ST instead of
    // natItem. This single row later decides the cost price base, ICMS, IPI and the stored nature.
    const std::string sqlNat =
        "select N.PERCREDUCAO, N.CODNATOPER, S.CALCICMS, S.CALCSUBST, S.CODSIT_TRIB SITTRIB, N.CALCULAIPI, "
        "N.PRECOCUSTO, N.CALCULAICMS, N.BASEPRECOCUSTO from NATOPERACAO N left join SIT_TRIB S on S.CODSIT_TRIB = "
        "CASE WHEN coalesce(N.SITTRIB, '') <> '' then N.SITTRIB else CAST(:SITTRIB AS VARCHAR(10)) end  where "
        "N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(20))";
    QryAux3.Close();
    // The rules calculator gives the item no nature here and reads nothing of this row.
    if (!c.FiscalConfig) {
        QryAux3.SetSql(sqlNat);
        QryAux3.Set("SITTRIB", sitTribItem).Set("CODNATOPER", natRow);
        QryAux3.Open();
    }
    auto N = [&](std::string_view n) { return QryAux3.FieldByName(n).AsString(); };
    F("NROVENDA").SetAsInteger(c.NroVenda);

    // With ItensAgrupados the sale numbers its items by the running counter, because numbers taken
    // from several orders could collide. Otherwise the sale item keeps the order item's number.
    const std::int32_t nroItem = c.ItensAgrupados ? c.ContadorItem : I("NROITEM").AsInteger();
    F("NROITEM").SetAsInteger(nroItem);
    PositivoOuNulo(F("NROITEMPED_NFE"), I("NROITEMPED_NFE"));
    if (produto.empty()) F("CODPRODUTO").Clear();
    else F("CODPRODUTO").SetAsString(produto);

    std::string descricao = I("DESCRICAO").AsString();
    // A client that belongs to a network (CODREDE of 1 or more) gets the network's text in front
    // of the description. With network text "Caixa 12" and item text "Arroz" the line reads "Caixa
    // 12 - Arroz"; without a network text the description stays as it was.
    if (dados.ModuloDisponivel("Faturamentos - Descrição do Produto por Redes")) {
        QryAux.setSql("select CODREDE FROM CLIENTES  where CODCLIENTE = :CODCLIENTE");
        QryAux.set("CODCLIENTE", cliente).open();
        const std::int32_t rede = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
        QryAux.close();
        if (rede >= 1) {
            QryAux.setSql(
                "select DESCRICAOPROD from REDES_DESCRICAOPRODS  where CODPRODUTO = :CODPRODUTO and CODREDE = :CODREDE");
            QryAux.set("CODPRODUTO", quenzo::CodigoProduto(produto)).set("CODREDE", rede).open();
            const std::string d = Texto(QryAux);
            QryAux.close();
            if (!d.empty()) descricao = d + " - " + descricao;
        }
    }
    F("DESCRICAO").SetAsString(descricao);
    // Set before PrecoItem, which may replace it with a converted quantity. With a divisor of 2,
    // an ordered quantity of 10 is billed as 5.
    F("QTDE").SetAsFloat(I("QTDE").AsFloat() / v.Divisor);
    if (it.FindField("NROFICHA") && TbVendas_Prods.FindField("NROFICHA")) F("NROFICHA").Assign(I("NROFICHA"));
    if (dados.ModuloDisponivel("Pedidos - Informar Quantidade Auxiliar")) F("QTDEAUX").Assign(I("QTDEAUX"));
    // This tests the price stored in the order item, before PrecoItem looks for any other, so with
    // this module an order item without a price stops the billing even where a list price exists.
    // It applies to every order type.
    if (dados.ModuloDisponivel("Pedido de Compra - Lançar Produto Master") && I("PRECO").AsFloat() <= 0)
        throw platform::Exception("[AVISO] Preço do produto " + produto + " não informado!");

    PrecoItem(c, v);

    F("BONIFIC").Assign(I("BONIFIC"));
    // Remembered for the whole sale: AtualizarTotais then takes the bonus items out of the base of
    // the instalments.
    if (I("BONIFIC").AsString() == "T") v.TemBonif = true;
    if (dados.EmpresaSelecionada("PerfilFilialCafe") && empresa == 2) {
        // The unit price bears the IPI and the ICMS-ST.
        QryAux.setSql("select PR.PERCIPI from PRODUTOS PR where PR.CODPRODUTO = :CODPRODUTO");
        QryAux.set("CODPRODUTO", quenzo::CodigoProduto(produto)).open();
        const double percIpi = Valor(QryAux);
        QryAux.close();
        const double q = F("QTDE").AsFloat(), preco = F("PRECO").AsFloat();
        // Quantity and the order item's price as the statement takes them, to 3 decimals.
        const auto tres = [](double x) { return std::stod(platform::formatFloat("0.000", x, '.', ',')); };
        SQLBaseICMSSubstituicao(tres(q), tres(I("PRECO").AsFloat()), produto, "", nullptr, 1, c.PedInt("CODCLIENTE"),
                                c.PedInt("RENDIMENTO"))
            .Aplicar(QryAux);
        QryAux.open();
        const double st = Valor(QryAux);
        QryAux.close();
        // The statement's ST value covers the whole quantity, so it is added once and the sum is
        // spread over the units. With quantity 10, price 5, IPI 10% and ST 8, the price becomes (8
        // + 5 + 50) / 10 = 6.30. A zero quantity keeps the price and avoids the division.
        if (q != 0) F("PRECO").SetAsFloat((st + percIpi * q * preco / 100 + q * preco) / q);
    }
    // Needs the final quantity and price, so it follows both price steps. GravarImpostos later
    // stores the tax calculation's VALTOTAL over it.
    F("VALTOTAL").SetAsFloat(F("QTDE").AsFloat() * F("PRECO").AsFloat());

    if (!c.FiscalConfig) {
        const bool icms = N("CALCULAICMS") == "T" && N("CALCICMS") == "T";
        const std::string sitNat = N("SITTRIB");
        // The first digit (the origin) comes from the item's tax situation and the rest from the
        // nature's row. Item "110" with nature "041" gives "141", and an item without a tax
        // situation counts as origin 0. If the nature's row has no tax situation, the field is
        // NULL.
        if (sitNat.empty()) F("SITTRIB").Clear();
        else
            F("SITTRIB").SetAsString((sitTribItem.empty() ? std::string("0") : sitTribItem.substr(0, 1)) +
                                     sitNat.substr(1));
        if (icms) {
            // A reduction set on the nature wins. Only when it is zero is the product's rule
            // asked, with tReducao, and then the result's PercICMS member carries the reduction,
            // not the ICMS rate.
            const double redNat = QryAux3.FieldByName("PERCREDUCAO").AsFloat();
            F("PERCREDUCAO")
                .SetAsFloat(redNat > 0 ? redNat
                                       : dados
                                             .ICMSProd(produto, c.Ped("UFCLIENTE"), quenzo::TTipoCampos::tReducao,
                                                       c.Ped("UFEMPRESA"), c.Ped("CONTRIBUINTE"), c.PedInt("CODREDE"),
                                                       empresa, c.Ped("CONSUM_FINAL"), c.PedInt("OPC_TRIBUTARIA"))
                                             .PercICMS.toDouble());
        } else {
            F("PERCREDUCAO").Clear();
        }
        std::string sit = F("SITTRIB").AsString();
        // Substitution with a reduced base has its own code, so "010" with a reduction above zero
        // becomes "070". The change is made only if that code exists in SIT_TRIB, and the test for
        // three characters leaves longer codes alone.
        if (sit.size() == 3 && sit.substr(1) == "10" && F("PERCREDUCAO").AsFloat() > 0) {
            const std::string novo = sit.substr(0, 1) + "70";
            QryAux.setSql("select count(*) from SIT_TRIB where CODSIT_TRIB = CAST(:COD AS VARCHAR(10))");
            QryAux.set("COD", novo).open();
            if (Valor(QryAux) > 0) F("SITTRIB").SetAsString(novo);
            QryAux.close();
        }
        sit = F("SITTRIB").AsString();
        // For a natural-person client with a surcharge percentage, a code ending in 20 is turned
        // into the matching 00 code, for example "020" into "000". The origin digit is kept. The
        // reduction stored above is not touched here.
        if (v.PercAcrescPF > 0 && v.ClientePF && sit.size() >= 2 && sit.substr(sit.size() - 2) == "20")
            F("SITTRIB").SetAsString(sit.substr(0, 1) + "00");
        // The rate lookup receives the stored SITTRIB, so it has to come after the two code
        // changes above.
        if (icms)
            F("PERCICMS")
                .SetAsFloat(dados
                                .ICMSCliente(cliente, natItem, quenzo::TTipoCampos::tICMS, produto,
                                             F("SITTRIB").AsString(), empresa)
                                .PercICMS.toDouble());
        else F("PERCICMS").Clear();
        // Provisional on this path: ImpostosClassicos stores the rate found by TIPI over this
        // value.
        if (N("CALCULAIPI") == "T") F("PERCIPI").Assign(I("PERCIPI"));
        else F("PERCIPI").Clear();
        TextoOuNulo(F("CODNATOPER"), N("CODNATOPER"));
    }

    // PrecoItem may already have stored the client's price list, so the order's list is used only
    // if the field is still empty, with list 1 as the last resort. The promotion on the next line
    // follows the same rule.
    if (F("CODLISTA").IsNull())
        F("CODLISTA").SetAsInteger(I("CODLISTA").AsInteger() >= 1 ? I("CODLISTA").AsInteger() : 1);
    if (F("NROPROMOCAO").IsNull()) PositivoOuNulo(F("NROPROMOCAO"), I("NROPROMOCAO"));
    PositivoOuNulo(F("NROCOMBO"), I("NROCOMBO"));
    PositivoOuNulo(F("NRODESC_"), I("NRODESC_"));
    PositivoOuNulo(F("CODDESCONTO"), I("CODDESCONTO"));
    F("DESCONTARFLEX").Assign(I("DESCONTARFLEX"));
    // The decision depends on promotion, list and discount codes, so it must come after they are
    // settled. When the discount is not to be shown, the undiscounted price equals the charged
    // price, replacing whatever PrecoItem put there.
    if (dados.NaoExibeDesconto(F("NROPROMOCAO").AsInteger(), F("CODLISTA").AsInteger(), F("CODDESCONTO").AsInteger()))
        F("PRECO_S_DESC").Assign(F("PRECO"));
    F("VALORFRETE").Assign(I("VALORFRETE"));

    // The classic taxes are computed here, while QryAux3 still holds the nature's row. The rules
    // path has its own call further down.
    if (!c.FiscalConfig) ImpostosClassicos(c, v);

    // A unit already set by the conversion in PrecoItem is kept. Otherwise the order item's unit
    // comes first, then the product query's UN column, and NULL if both are blank.
    if (F("UN").AsString().empty()) {
        if (!I("UN_ITEM").AsString().empty()) F("UN").SetAsString(I("UN_ITEM").AsString());
        else if (!I("UN").AsString().empty()) F("UN").SetAsString(I("UN").AsString());
        else F("UN").Clear();
    }
    F("NROCOMBOPROD").Assign(I("NROCOMBOPROD"));
    F("VALFLEX").Assign(I("VALFLEX"));
    F("VALICMSSUBSTPED").Assign(I("VALICMSSUBST"));
    F("VALDESPOUTRASPED").Assign(I("VALDESPOUTRAS"));
    F("VALDESPOUTRAS").Assign(I("VALDESPOUTRAS"));
    F("VALFCPSTPED").Assign(I("VALFCPST"));
    if (!I("OC").AsString().empty()) F("NROPED_NFE").SetAsString(I("OC").AsString());
    F("DATA_LOC_INI").Assign(I("DATA_LOC_INI"));
    F("DATA_LOC_FIN").Assign(I("DATA_LOC_FIN"));
    F("OC_CLIENTE").Assign(I("OC"));
    F("NROPED_CLIENTE").Assign(I("COMPRADOR"));
    for (const char* col :
         {"CODIF", "VALIQPROD", "CODANP", "DESCANP", "PERC_GLP", "PERC_GNN", "PERC_GNI", "VALPARTIDA", "UFCONS"})
        F(col).Assign(I(col));

    // The bonus item's link to the client's sale order of the same day; the company's option is asked
    // for bonus orders only.
    bool vincular = false;
    if (tipo == "B") {
        QryAux.setSql("Select E.CODEMPRESA, E.VINCULAR_ITEM_BONIF FROM EMPRESAS E where E.CODEMPRESA = :CODEMPRESA ");
        QryAux.set("CODEMPRESA", empresa).open();
        vincular = !QryAux.eof() && QryAux.field("VINCULAR_ITEM_BONIF").asString() == "T";
        QryAux.close();
    }
    // Looks for a sale order (TIPO 'V', SITUACAO other than 4) of the same client, date and
    // product, and links the bonus item to the first row returned. Without a match the three link
    // fields stay unset and the item is billed all the same.
    if (vincular) {
        QryAux.setSql(
            "SELECT PP.NROPEDIDO, PP.NROITEM FROM PEDIDOS P JOIN PED_PRODS PP ON P.NROPEDIDO = PP.NROPEDIDO where "
            "P.CODCLIENTE = :CODCLIENTE AND P.DATA = :DATA AND PP.CODPRODUTO = :CODPRODUTO AND P.TIPO = 'V' AND "
            "P.SITUACAO <> 4");
        QryAux.set("CODCLIENTE", cliente)
            .set("DATA", c.TbPedidos.FieldByName("DATA").AsDate())
            .set("CODPRODUTO", quenzo::CodigoProduto(produto))
            .open();
        if (!QryAux.eof()) {
            F("ITEM_VINCULADO").SetAsString("T");
            F("NROPEDIDO_VEN").SetAsInteger(QryAux.field("NROPEDIDO").asInt());
            F("NROITEM_VEN").SetAsInteger(QryAux.field("NROITEM").asInt());
        }
        QryAux.close();
    }

    // By now the row holds price, quantity, unit, freight and other expenses. The call must also
    // come before the CEST lookup, which reads the CODCONFIGOPER stored by it.
    if (c.FiscalConfig) ImpostosPorRegra(c, v);

    F("CEST").SetAsString(
        dados.BuscarCEST(I("CEST").AsString(), I("CODCLASSFISCAL").AsInteger(),
                         TbVendas_Prods.FindField("CODCONFIGOPER") ? F("CODCONFIGOPER").AsInteger() : 0));
    PositivoOuNulo(F("CODCLASSFISCAL"), I("CODCLASSFISCAL"));
    if (dados.ModuloDisponivel("Conversão de Unidade - Fator de Conversão")) UnidadeTributavel(produto);
    if (dados.ModuloDisponivel("Faturamentos - Enviar CODBARRASFAB tag InfAdProd"))
        F("CODBARRASFAB").Assign(I("CODBARRASFAB"));
    // The nature's row is no longer needed once taxes are stored; FecharVenda uses the same data
    // set for the sale's services.
    QryAux3.Close();
    // A failed post is raised again with the product and its tax situation in front of the
    // original message, since the database error alone would not tell which item was refused.
    try {
        TbVendas_Prods.Post();
    } catch (const std::exception& e) {
        throw platform::Exception("[AVISO] Produto " + produto + " - SitTtrib: " + F("SITTRIB").AsString() + "\r\r" +
                                  e.what());
    }
    ++v.Itens;
    // Runs after the post because the lot rows refer to this sale item, and the method reads
    // quantity and item number back from the sale item row.
    LotesItem(c, v);
}

// Settles PRECO and its companions in the current sale item. A cost-price nature or a repriced
// purchase order decides alone and returns early. In the other cases the order's price is the
// start, and list price, unit conversion, consignment promotion and currency rate may each replace
// it in that order, so the last one that applies wins.
void TGerarFaturamento_DSTAux::PrecoItem(TChamada& c, TVenda& /*v*/) {
    quenzo::TDadosAux& dados = *c.Dados;
    const TParamsFaturamento& p = c.p;
    DataSet& it = c.Itens;
    auto I = [&](std::string_view n) -> DataField& { return it.FieldByName(n); };
    auto F = [&](std::string_view n) -> DataField& { return TbVendas_Prods.FieldByName(n); };
    const std::string produto = I("CODPRODUTO").AsString();
    const auto codProd = quenzo::CodigoProduto(produto);
    const std::int32_t empresa = EmpresaDaVenda(c);
    const std::int32_t cliente = c.PedInt("CODCLIENTE");
    const std::int32_t vendedor = c.PedInt("CODVENDEDOR");
    // Runs a one-value lookup for the product and gives 0 when no row is found, which the price
    // check below then reports. The company is bound only for the statement that has that
    // parameter.
    auto valorDe = [&](const std::string& sql, bool comEmpresa) {
        QryAux.setSql(sql);
        QryAux.set("CODPRODUTO", codProd);
        if (comEmpresa) QryAux.set("CODEMPRESA", empresa);
        QryAux.open();
        const double r = Valor(QryAux);
        QryAux.close();
        return r;
    };
    // FiscalConfig is tested first because QryAux3 is open only on the classic path, where
    // GerarItem has loaded the nature's row.
    if (!c.FiscalConfig && QryAux3.FieldByName("PRECOCUSTO").AsString() == "T") {
        double preco = 0;
        // The nature tells which price is used: T the sale price, C the latest average cost above
        // zero, P the cost or purchase price, A the cost table or purchase price. T, C and P are
        // rounded to 2 decimals, while A is taken as stored. Any other letter leaves the price at
        // 0 and ends in the exception.
        const std::string base = QryAux3.FieldByName("BASEPRECOCUSTO").AsString();
        if (base == "T")
            preco =
                quenzo::ArredondarABNT(2, valorDe("select FIRST 1 P.PRECOVENDA from PRODUTOS P where P.CODPRODUTO = "
                                                  ":CODPRODUTO      and coalesce(P.PRECOVENDA,0)> 0",
                                                  false));
        else if (base == "C")
            preco = quenzo::ArredondarABNT(
                2,
                valorDe("select FIRST 1 CUSTOMEDIO from MOVESTOQUE M where M.CODPRODUTO = :CODPRODUTO and "
                        "M.CODEMPRESA = :CODEMPRESA and coalesce(CUSTOMEDIO,0)> 0  order by M.DATA desc, M.NROMOV desc",
                        true));
        else if (base == "P")
            preco = quenzo::ArredondarABNT(
                2, valorDe(std::string("select ") +
                               (dados.EmpresaSelecionada("PerfilCustoCompra") ? "PRECOCOMPRA" : "PRECOCUSTO") +
                               " from PRODUTOS where CODPRODUTO = :CODPRODUTO",
                           false));
        else if (base == "A")
            preco = dados.ModuloDisponivel("Tabela de Custos")
                        ? valorDe("select P.PRECOTABELA from PROD_CUSTOS P where P.CODPRODUTO = :CODPRODUTO", false)
                        : valorDe("select PRECOCOMPRA from PRODUTOS where CODPRODUTO = :CODPRODUTO", false);
        if (preco <= 0)
            throw platform::Exception("[AVISO] No pedido " + Str(c.NroPedido()) + " o produto " + produto +
                                      " não possui preço de custo informado!");
        F("PRECO").SetAsFloat(preco);
        F("PRECO_S_DESC").Clear();
        F("PRECOMINIMO").SetAsFloat(preco);
        return;
    }
    if (c.Ped("TIPO") == "M" && dados.ModuloDisponivel("Pedidos - Atualizar valores pedidos de Compra")) {
        double preco = 0;
        if (p.NroRecarga >= 1) {
            // The price comes from the seller's manifest sales of this load, matched by document
            // number or by NRORECARGA. Sorting by document number makes the lowest one count, as
            // only the first row is read. This lookup uses the company of the call's parameters.
            QryAux.setSql(
                "select VP.PRECO, V.CODEMPRESA from VENDAS V join VENDAS_PRODS VP on V.NROVENDA = VP.NROVENDA where "
                "V.CODEMPRESA = :CODEMPRESA and (V.NRODOCUMENTO = :RECARGA or V.NRORECARGA = :RECARGA) and "
                "V.CODVENDEDOR = :CODVENDEDOR and substring(V.CODNATOPER from 1 for 5) in (" +
                std::string(kNaturezasManifesto) + ")  and VP.CODPRODUTO = :CODPRODUTO order by V.NRODOCUMENTO");
            QryAux.set("CODEMPRESA", p.CodEmpresa)
                .set("RECARGA", p.NroRecarga)
                .set("CODVENDEDOR", vendedor)
                .set("CODPRODUTO", codProd)
                .open();
            preco = Valor(QryAux);
            QryAux.close();
        }
        // The price list is asked only when there is no load, or when the load gave no positive
        // price. If both fail the billing stops, so a purchase item is never repriced to zero.
        if (preco <= 0) {
            quenzo::TPrecoProdListaParams pl;
            pl.SetCodProduto(produto)
                .SetCodLista(static_cast<std::int16_t>(I("CODLISTA").AsInteger()))
                .SetCodCliente(cliente)
                .SetCodVendedor(static_cast<std::int16_t>(vendedor))
                .SetUN(I("UN_ITEM").AsString())
                .SetCodEmpresa(static_cast<std::int16_t>(p.CodEmpresa));
            preco = dados.PrecoProdLista(pl);
        }
        if (preco <= 0)
            throw platform::Exception("[AVISO] Pedido de compra " + Str(c.NroPedido()) + " produto " + produto +
                                      " sem preço informado!");
        F("PRECO").SetAsFloat(preco);
        F("PRECO_S_DESC").SetAsFloat(preco);
        F("PRECOMINIMO").SetAsFloat(preco);
        return;
    }
    F("PRECO").Assign(I("PRECO"));
    // The item asks for its price to be looked up again. The client's list is stored in CODLISTA
    // when there is one, which keeps GerarItem from applying its default later. The list price
    // replaces the order's only if it is positive, and a promotion found with it is recorded.
    if (I("BUSCAR_PRECO").AsString() == "T") {
        const std::int32_t lista = dados.CodListaCliente(cliente, vendedor, empresa);
        if (lista >= 1) F("CODLISTA").SetAsInteger(lista);
        quenzo::TPrecoProdListaParams pl;
        pl.SetCodProduto(produto)
            .SetCodLista(static_cast<std::int16_t>(lista))
            .SetCodCliente(cliente)
            .SetCodVendedor(static_cast<std::int16_t>(vendedor))
            .SetUN(I("UN").AsString())
            .SetCodEmpresa(static_cast<std::int16_t>(empresa));
        const quenzo::TPrecoVenda pv = dados.PrecoProdLista2(pl);
        if (pv.Preco > 0) F("PRECO").SetAsFloat(pv.Preco);
        if (F("PRECO").AsFloat() <= 0) F("PRECO").Assign(I("PRECO"));
        if (pv.NroPromocao >= 1) F("NROPROMOCAO").SetAsInteger(pv.NroPromocao);
    }
    if (dados.ModuloDisponivel("Conversão de Unidade - Fator de Conversão")) {
        // The conversion starts from the quantity and price of the order item. Each of the three
        // results replaces its field only when it has a value, so a product without a conversion
        // keeps what was set before.
        const quenzo::TClientesProdsUn u = dados.Clientes_Prods_Un(cliente, produto, I("UN_ITEM").AsString(),
                                                                   I("QTDE").AsFloat(), I("PRECO").AsFloat());
        if (u.QTDE > 0) F("QTDE").SetAsFloat(u.QTDE);
        if (u.PRECO > 0) F("PRECO").SetAsFloat(u.PRECO);
        if (!u.UN.empty()) F("UN").SetAsString(u.UN);
    }
    if (dados.ModuloDisponivel("Controle de Consignados") && p.Tipo == "6" && p.CodPortador >= 1 && p.CodCPagto >= 1) {
        const double promo = CalculaPromocao(produto, I("QTDE").AsFloat(), I("UN_ITEM").AsString(), cliente, vendedor);
        if (promo > 0) F("PRECO").SetAsFloat(promo);
    }
    if (dados.ModuloDisponivel("Cotação Moedas") && !I("TIPO_COTACAO").AsString().empty()) {
        QryAux.setSql(
            "select coalesce(CV.VALOR_VENDA, 0)  from COTACAO_DOLAR C  left join COTACAO_DOLAR_VALORES CV on "
            "CV.CODCOTACAO = C.CODCOTACAO   where C.DATA = current_date   and CV.TIPO = CAST(:TIPO AS VARCHAR(255))");
        // A missing row means no rate was entered for today's date in this currency, and the item
        // cannot be priced.
        QryAux.set("TIPO", I("TIPO_COTACAO").AsString()).open();
        if (QryAux.eof())
            throw platform::Exception("[AVISO] Não existe cotação no dia de hoje para a moeda selecionada!");
        const double hoje = QryAux.fieldAt(0).asDouble();
        QryAux.close();
        const double doItem = I("VALOR_COTACAO").AsFloat();
        // Scales the order's own price by today's rate over the rate stored in the item: price 100
        // at rate 5.00 becomes 110 at 5.50. An equal rate leaves PRECO alone, and so does a stored
        // rate of 0, which would otherwise be a divisor.
        if (hoje != doItem && doItem != 0) {
            F("PRECO").SetAsFloat(I("PRECO").AsFloat() * hoje / doItem);
            F("VALOR_COTACAO").SetAsFloat(hoje);
        } else {
            F("VALOR_COTACAO").Assign(I("VALOR_COTACAO"));
        }
        F("TIPO_COTACAO").Assign(I("TIPO_COTACAO"));
        F("VALUNIT_COTACAO").Assign(I("VALUNIT_COTACAO"));
        F("VALTOTAL_COTACAO").Assign(I("VALTOTAL_COTACAO"));
    }
    // The rules calculator writes the item's benefit code and desoneration reason from its rule; the
    // benefit rules' reason still decides the undiscounted price below.
    const bool precoSemDescontoDeson = dados.ModuloDisponivel("Produtos - Preço Mínimo") &&
                                       dados.ModuloDisponivel("Faturamentos - Descontar ICMS dos Produtos");
    const quenzo::TClassFiscal benef = c.FiscalConfig && !precoSemDescontoDeson
                                           ? quenzo::TClassFiscal{}
                                           : dados.Cod_Benef_Fiscal(cliente, empresa, produto, I("SITTRIB").AsString(),
                                                                    F("CODNATOPER").AsString(), QryAux);
    // On the rules path ImpostosPorRegra later stores the rule's benefit code and reason over
    // these two fields.
    if (TbVendas_Prods.FindField("COD_BENEF_FISCAL")) TextoOuNulo(F("COD_BENEF_FISCAL"), benef.Cod_Benef_Fiscal);
    if (TbVendas_Prods.FindField("MOT_DES_ICMS") && benef.Mot_Des_ICMS >= 1)
        F("MOT_DES_ICMS").SetAsInteger(benef.Mot_Des_ICMS);
    // A bonus order gets the undiscounted and minimum prices only if the ICMS discount module is
    // on as well. With that module and a desoneration reason of 1 or more, the undiscounted price
    // is the order's PRECO instead of its PRECO_S_DESC.
    if (dados.ModuloDisponivel("Produtos - Preço Mínimo") &&
        !(c.Ped("TIPO") == "B" && !dados.ModuloDisponivel("Faturamentos - Descontar ICMS dos Produtos"))) {
        if (dados.ModuloDisponivel("Faturamentos - Descontar ICMS dos Produtos") && benef.Mot_Des_ICMS >= 1)
            F("PRECO_S_DESC").Assign(I("PRECO"));
        else F("PRECO_S_DESC").Assign(I("PRECO_S_DESC"));
        F("PRECOMINIMO").Assign(I("PRECOMINIMO"));
    }
}

// Completes the item's rates and codes for the classic path, then has the calculator work out the
// amounts and stores them. It needs the nature's row open in QryAux3 and NatItem and SubstItem
// filled by GerarItem for this same item. The amounts come last, after all rates are in the row.
void TGerarFaturamento_DSTAux::ImpostosClassicos(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    DataSet& it = c.Itens;
    auto I = [&](std::string_view n) -> DataField& { return it.FieldByName(n); };
    auto F = [&](std::string_view n) -> DataField& { return TbVendas_Prods.FieldByName(n); };
    const std::string produto = I("CODPRODUTO").AsString();
    const std::int32_t empresa = EmpresaDaVenda(c);
    const std::int32_t cliente = c.PedInt("CODCLIENTE");
    const std::string& nat = v.NatItem;
    const quenzo::TSubstituicao& subst = v.SubstItem;
    const bool calcSubst = QryAux3.FieldByName("CALCSUBST").AsString() == "T";
    double percSt = 0;
    if (subst.ComSubstituicao == "T" && calcSubst) {
        // Chooses which rate serves as the ST rate. The ordinary ICMS rate is used when the
        // substitution carries an original percentage and neither the company profile nor the
        // module asks for a separate one; otherwise the specific ST rate is looked up. Without
        // substitution the rate is 0.
        const bool simples = subst.Perc_ST_Orig > 0 && !dados.EmpresaSelecionada("PerfilSemSTSimples") &&
                             !dados.ModuloDisponivel("Faturamentos - ST do Simples, %ICMS ST diferente do % ICMS");
        percSt = dados
                     .ICMSCliente(cliente, nat, simples ? quenzo::TTipoCampos::tICMS : quenzo::TTipoCampos::TICMS_ST,
                                  produto, F("SITTRIB").AsString(), empresa)
                     .PercICMS.toDouble();
    }
    F("PERCICMS_ST").SetAsFloat(percSt);
    const double dif = c.Calculo->PercDiferimento(empresa, cliente, produto, nat);
    F("PERCDIFERIMENTO").SetAsFloat(dif);
    const std::string sit = F("SITTRIB").AsString();
    // With a deferral percentage the code becomes the 51 one, keeping the origin digit: "041"
    // turns into "051". Codes with 00 or 20 after the origin digit are left as they are.
    if (dif > 0 && sit.size() >= 3 && sit.substr(1, 2) != "00" && sit.substr(1, 2) != "20")
        F("SITTRIB").SetAsString(sit.substr(0, 1) + "51");
    F("COMSUBSTITUICAO").SetAsString(subst.ComSubstituicao);
    if (calcSubst) F("PERC_ST").SetAsFloat(subst.Perc);
    else F("PERC_ST").Clear();
    PositivoOuNulo(F("CODCLASSFISCAL"), I("CODCLASSFISCAL"));
    c.Calculo->PercReducao_ST(cliente, empresa, nat);
    AtribuirPISCOFINS(QryAux, empresa, TbVendas_Prods, v.TipoNota,
                      static_cast<std::int16_t>(I("CODCLASSFISCAL").AsInteger()), nat, cliente);
    quenzo::TValoresIPI ipi;
    // The ENQ_IPI code is searched only when the sale item table has a column for it, matching the
    // test below that stores it. An extension made only of blanks leaves EXTIPI untouched.
    quenzo::TIPI(DataBase, Transaction)
        .SetEmpresa(empresa)
        .SetProduto(produto)
        .SetTipoNota(v.TipoNota)
        .SetNatOper(nat)
        .SetClasssFiscal(I("CODCLASSFISCAL").AsInteger())
        .SetIsBuscarEnq(TbVendas_Prods.FindField("ENQ_IPI") != nullptr)
        .BuscarIpi(ipi);
    F("CSTIPI").SetAsString(ipi.CST);
    F("PERCIPI").SetAsCurrency(ipi.Perc);
    if (!platform::text::trim(ipi.ExtIPI).empty()) F("EXTIPI").SetAsString(ipi.ExtIPI);
    if (TbVendas_Prods.FindField("ENQ_IPI")) F("ENQ_IPI").SetAsString(ipi.Enq);
    // The nature's row is read again into QryAux2 because the deferral may have changed SITTRIB
    // since GerarItem opened QryAux3. It therefore has to follow that change and precede
    // CalculaItem, which receives this set.
    QryNatItem(nat, F("SITTRIB").AsString());
    TImpostoItens imp;
    c.Calculo->CalculaItem(imp, TbVendas.FieldByName("PERCDESCONTO").AsFloat(), &QryAux2, false, 0, false);
    GravarImpostos(imp);
}

// Counterpart of ImpostosClassicos for the fiscal rules: one rule, found from the operation type
// for the current item, supplies nature, rates, codes and tax situation. Nothing from QryAux3,
// NatItem or SubstItem is used here.
void TGerarFaturamento_DSTAux::ImpostosPorRegra(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    DataSet& it = c.Itens;
    auto I = [&](std::string_view n) -> DataField& { return it.FieldByName(n); };
    auto F = [&](std::string_view n) -> DataField& { return TbVendas_Prods.FieldByName(n); };
    // The operation type depends only on the order type, so it is read once per billing call and
    // kept in c. AtualizarTotais uses the same value for the sale. An order type without a linked
    // operation stops the billing here.
    if (!c.TipoOperacaoLido) {
        QryAux.setSql(
            "select CODTIPOOPERACAO from PEDIDOS_NATUREZA where TIPOPEDIDO = CAST(:TIPOPEDIDO AS VARCHAR(10))");
        QryAux.set("TIPOPEDIDO", c.p.Tipo).open();
        c.CodTipoOperacao = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
        QryAux.close();
        if (c.CodTipoOperacao < 1)
            throw platform::Exception("O pedido Nº " + Str(c.NroPedido()) + " é do tipo " +
                                      DescricaoTipoPedido(c.p.Tipo) +
                                      ", mas não foi encontrado vínculo com Tipo de Operação em Configurações!");
        c.TipoOperacaoLido = true;
    }
    const std::string produto = I("CODPRODUTO").AsString();
    // The origin becomes the first digit of the tax situation below, so a product without one
    // cannot be classified. Items without a product code pass this test.
    if (!produto.empty() && I("ORIGEM").IsNull())
        throw platform::Exception("O Produto não tem origem definida em seu cadastro");
    TConfigOper regra;
    c.Calculo->CarregarDados();
    c.Calculo->PreencherConfig(regra, c.CodTipoOperacao, 0, 0);
    F("CODCONFIGOPER").SetAsInteger(regra.CODCONFIG);
    F("CODTIPOOPERACAO").SetAsInteger(c.CodTipoOperacao);
    F("PERCICMS").SetAsFloat(regra.ICMS_PERCICMS);
    F("PERCIPI").SetAsFloat(regra.IPI_PERCIPI);
    TextoOuNulo(F("CODNATOPER"), regra.MOV_CODNATOPER);
    F("PERCFCP").SetAsFloat(regra.OUTROS_PERCFCP);
    F("PERC_ST").SetAsFloat(regra.ICMS_PERCMVA);
    F("PERCPIS").SetAsFloat(regra.PIS_PERCPIS);
    F("CSTPIS").SetAsString(regra.PIS_CST);
    F("CSTCOFINS").SetAsString(regra.COFINS_CST);
    F("PERCCOFINS").SetAsFloat(regra.COFINS_PERCCOFINS);
    F("PERCICMS_ST").SetAsFloat(regra.ICMS_PERCICMSST);
    F("PERCREDUCAO").SetAsFloat(regra.ICMS_PERCREDUCAO);
    F("PERCREDUCAO_ST").SetAsFloat(regra.ICMS_PERCREDUCAOST);
    F("PERCDIFERIMENTO").SetAsFloat(regra.ICMS_PERCDIFERIMENTO);
    F("COD_BENEF_FISCAL").SetAsString(regra.ICMS_CODBENEFICIO);
    F("MOT_DES_ICMS").SetAsInteger(regra.ICMS_MOTIVODESONERACAO);
    F("PERCICMSEFET").SetAsFloat(regra.ICMS_PERCICMSEFETIVO);
    F("CODTIPCRED").SetAsString(regra.SPED_PISCOFINS_CODTIPOCRED);
    F("CODCONTRIB").SetAsString(regra.SPED_PISCOFINS_CODCONTRIB);
    // The fields above have already taken the empty rule's values, but GerarItem posts the row
    // only after this method returns, so the exception keeps them out of the table.
    if (regra.CODCONFIG < 1)
        throw platform::Exception("Configuração fiscal não encontrada para o produto " + produto + " do pedido Nº " +
                                  Str(c.NroPedido()));
    if (regra.ICMS_CST.empty() && regra.ICMS_CSOSN.empty())
        throw platform::Exception("Configuração de Operação código " + Str(regra.CODCONFIG) +
                                  " não tem CST/CSOSN vinculada.");
    const TEnquadramento enq = c.Calculo->getEnquadramento();
    // The company's tax regime decides which code follows the origin. Under Simples, including the
    // sublimit excess, origin 0 and CSOSN 102 give "0102"; under Real or Presumido, origin 0 and
    // CST 00 give "000". Any other regime leaves sit empty and SITTRIB untouched.
    std::string sit;
    if (enq == TEnquadramento::teSimples || enq == TEnquadramento::teSimplesExcessoSublimite)
        sit = I("ORIGEM").AsString() + regra.ICMS_CSOSN;
    else if (enq == TEnquadramento::teReal || enq == TEnquadramento::tePresumido)
        sit = I("ORIGEM").AsString() + regra.ICMS_CST;
    if (!sit.empty()) {
        dados.CadastraSitTrib(sit, fQryaux);
        F("SITTRIB").SetAsString(sit);
    }
    // Same rule as on the classic path, except that the nature comes from the tax rule and a blank
    // one is passed over, so a later item may supply it. AtualizarTotais writes it into the sale's
    // header.
    if (!regra.MOV_CODNATOPER.empty() && v.NatPrimeiroItem.empty()) v.NatPrimeiroItem = regra.MOV_CODNATOPER;
    TImpostoItens imp;
    c.Calculo->CalculaItem(imp, regra, TbVendas.FieldByName("PERCDESCONTO").AsFloat(), &QryAux2, false, 0, 0, true);
    GravarImpostos(imp);
}

// Opens the nature's row in QryAux2 with the same columns and the same SITTRIB fallback as the
// statement in GerarItem, and leaves it open for the calculator. A change to one statement
// normally has to be made in the other.
void TGerarFaturamento_DSTAux::QryNatItem(const std::string& pNat, const std::string& pSitTrib) {
    QryAux2.setSql(
        "select N.PERCREDUCAO, N.CODNATOPER, S.CALCICMS, S.CALCSUBST, S.CODSIT_TRIB SITTRIB, N.CALCULAIPI, "
        "N.PRECOCUSTO, N.CALCULAICMS, N.BASEPRECOCUSTO from NATOPERACAO N left join SIT_TRIB S on S.CODSIT_TRIB = "
        "CASE WHEN coalesce(N.SITTRIB, '') <> '' then N.SITTRIB else CAST(:SITTRIB AS VARCHAR(10)) end  where "
        "N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(20))");
    QryAux2.set("SITTRIB", pSitTrib).set("CODNATOPER", pNat).open();
}

// Copies the amounts of a calculated item into the current row without posting it. The names match
// except for the PIS and COFINS quantities, which go to QTDEBASEPIS and QTDEBASECOFINS. It
// replaces values stored earlier, such as VALTOTAL and PERCFCP, so it must come after them, and
// every column listed has to exist in the table.
void TGerarFaturamento_DSTAux::GravarImpostos(const TImpostoItens& x) {
    auto F = [&](std::string_view n) -> DataField& { return TbVendas_Prods.FieldByName(n); };
    // clang-format off
    const std::pair<const char*, long double> valores[] = {
        {"BASEICMS", x.BASEICMS}, {"ISENTASICMS", x.ISENTASICMS}, {"OUTRASICMS", x.OUTRASICMS}, {"VALICMS", x.VALICMS},
        {"BASEIPI", x.BASEIPI}, {"ISENTASIPI", x.ISENTASIPI}, {"OUTRASIPI", x.OUTRASIPI}, {"VALIPI", x.VALIPI},
        {"BASEICMSSUBST", x.BASEICMSSUBST}, {"VALICMSSUBST", x.VALICMSSUBST}, {"BASEPIS", x.BASEPIS},
        {"QTDEBASEPIS", x.QTDEPIS}, {"VALPIS", x.VALPIS}, {"BASECOFINS", x.BASECOFINS},
        {"QTDEBASECOFINS", x.QTDECOFINS}, {"VALCOFINS", x.VALCOFINS}, {"VALDESCONTO", x.VALDESCONTO},
        {"VALDESCONTO_TOT", x.VALDESCONTO_TOT}, {"BASEICMS_UFDEST", x.BASEICMS_UFDEST},
        {"PERCFCP_UFDEST", x.PERCFCP_UFDEST}, {"PERCICMS_UFDEST", x.PERCICMS_UFDEST},
        {"PERCICMS_INTER", x.PERCICMS_INTER}, {"PERCICMS_INTERPART", x.PERCICMS_INTERPART},
        {"VALFCP_UFDEST", x.VALFCP_UFDEST}, {"VALICMS_UFDEST", x.VALICMS_UFDEST},
        {"VALICMS_UFREMET", x.VALICMS_UFREMET}, {"PERCCREDSN", x.PERCCREDSN}, {"VALICMSCREDSN", x.VALICMSCREDSN},
        {"BASESTRET", x.BASESTRET}, {"VALICMSSTRET", x.VALICMSSTRET}, {"VALICMSSUBSTITUTO", x.VALICMSSUBSTITUTO},
        {"VALICMS_DESON", x.VALICMS_DESON}, {"BASEFCP", x.BASEFCP}, {"PERCFCP", x.PERCFCP}, {"VALFCP", x.VALFCP},
        {"BASEFCPST", x.BASEFCPST}, {"PERCFCPST", x.PERCFCPST}, {"VALFCPST", x.VALFCPST},
        {"BASEFCPSTRET", x.BASEFCPSTRET}, {"PERCFCPSTRET", x.PERCFCPSTRET}, {"VALFCPSTRET", x.VALFCPSTRET},
        {"PERCST_RET", x.PERCST_RET}, {"VALTOTAL", x.VALTOTAL}, {"VALICMSOPER", x.VALICMSOPER},
        {"VALICMSDIFER", x.VALICMSDIFER},
        // Computed by the item engine as well, and needed by the invoice: the destination's FCP base
        // and the effective ICMS of a final consumer's CST 60 / CSOSN 500 item.
        {"BASEFCPUFDEST", x.BASEFCPUFDEST}, {"PERCREDEFET", x.PERCREDEFET}, {"BASEICMSEFET", x.BASEICMSEFET},
        {"VALICMSEFET", x.VALICMSEFET}};
    // clang-format on
    for (const auto& [nome, valor] : valores) F(nome).SetAsExtended(valor);
}

// Carries the order item's lots over to the sale item: first it checks that the lot quantities
// agree with the quantity billed, then it copies the movements. Medicine lots held in the call
// object are written separately at the end.
void TGerarFaturamento_DSTAux::LotesItem(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    DataSet& it = c.Itens;
    const std::string produto = it.FieldByName("CODPRODUTO").AsString();
    const std::int32_t nroPedItem = it.FieldByName("NROPEDIDO").AsInteger();
    const std::int32_t itemPed = it.FieldByName("NROITEM").AsInteger();
    // Counts over the whole order, not the item. An order that already has lot movements is
    // processed even if it is not marked as moving stock.
    QryAux.setSql("select COUNT(*) QTDE from LOTES_MOV LM where LM.NROPEDIDO = :NROPEDIDO");
    QryAux.set("NROPEDIDO", nroPedItem).open();
    const bool temLotes = Valor(QryAux) > 0;
    QryAux.close();
    const auto codProd = quenzo::CodigoProduto(produto);
    // codProd is tested before it is dereferenced, so an item whose product code yields no value
    // skips the lot control.
    if (dados.ModuloDisponivel("Produtos - Controle de Lotes") && (c.Ped("MOVESTOQUE") == "T" || temLotes) && codProd &&
        quenzo::ControlaLoteMedicamento(*codProd, c.PedInt("CODTIPOEST"), QryAux)) {
        const std::int32_t nroItemVenda = c.ContadorItem >= 1 ? c.ContadorItem : itemPed;
        const double qtdeFci = it.FieldByName("QTDE").AsFloat();
        const double qtdePed = it.FieldByName("QTDE_TOTAL_ITEM").AsFloat();
        // When the billed item is part of a larger order item, each lot gives only its share. For
        // 40 billed of 100 ordered, a lot of 60 counts as 60 * 40 / 100 = 24. An order quantity of
        // zero takes the lot whole. The check and the insert use this same expression, so they
        // cannot disagree.
        const std::string prop =
            "(case when CAST(:QTDE_PED AS DOUBLE PRECISION) > 0 then QTDE * cast(:QTDE_FCI AS DOUBLE PRECISION) / "
            "cast(:QTDE_PED AS DOUBLE PRECISION) else QTDE end)";
        QryAux.setSql("select sum(" + prop +
                      ") QTDE FROM LOTES_MOV WHERE NROPEDIDO = :NROPEDIDO AND NROITEM_PEDIDO = :NROITEM");
        QryAux.set("QTDE_FCI", qtdeFci)
            .set("QTDE_PED", qtdePed > 0 ? qtdePed : 0.0)
            .set("NROPEDIDO", nroPedItem)
            .set("NROITEM", itemPed)
            .open();
        // A null sum means the order item has no lot rows; then there is nothing to compare, and
        // the insert below copies no row.
        if (!QryAux.eof() && !QryAux.fieldAt(0).isNull()) {
            const double lote = QryAux.fieldAt(0).asDouble();
            const double qtde = TbVendas_Prods.FieldByName("QTDE").AsFloat();
            // Comparing the texts formatted to 2 decimals lets small remainders of the division
            // pass: 33.333 and 33.33 both read as 33.33. A difference visible in the second
            // decimal stops the billing.
            if (platform::formatFloat("#,##0.00", lote) != platform::formatFloat("#,##0.00", qtde))
                throw platform::Exception(
                    "Pedido " + Str(c.NroPedido()) + " item " + Str(c.ContadorItem) + " Produto " + produto +
                    " qtde lote " + platform::formatFloat("#,##0.00", lote) + " divergente com a qtde do pedido " +
                    platform::formatFloat("#,##0.00", qtde));
        }
        QryAux.close();
        // The order's lot rows stay as they are. Copies with new control numbers are made for the
        // sale, holding the apportioned quantity.
        fQryaux.setSql(
            " insert into LOTES_MOV (NROCONTROLE, CODPRODUTO, QTDE, TIPO, NROLOTE, NROVENDA, NROITEM_VENDA, CODTIPOEST, "
            "UN)  select (gen_id(GEN_LOTES_MOV_NROCONTROLE, 1)),  CODPRODUTO, " +
            prop +
            ", TIPO, NROLOTE, CAST(:NROVENDA AS INTEGER), CAST(:NROITEM_VENDA AS INTEGER), CODTIPOEST, UN FROM "
            "LOTES_MOV WHERE NROPEDIDO = :NROPEDIDO AND NROITEM_PEDIDO = :NROITEM");
        fQryaux.set("QTDE_FCI", qtdeFci)
            .set("QTDE_PED", qtdePed > 0 ? qtdePed : 0.0)
            .set("NROVENDA", c.NroVenda)
            .set("NROITEM_VENDA", nroItemVenda)
            .set("NROPEDIDO", nroPedItem)
            .set("NROITEM", itemPed)
            .execute();
    }
    // The optional holds a value only when the medicine lot module is on, and the rows are written
    // only for orders tied to a manifest.
    if (c.LotesMed && c.PedInt("NROMANIFESTO") >= 1) {
        for (const TLoteMed& l : *c.LotesMed) {
            fQryaux.setSql(
                "insert into VENDAS_PRODS_LOTESMED (NROVENDA, NROITEM, NROLOTE_MED, QTDE) VALUES (:NROVENDA, :NROITEM, "
                ":NROLOTE_MED, :QTDE)");
            fQryaux.set("NROVENDA", c.NroVenda)
                .set("NROITEM", TbVendas_Prods.FieldByName("NROITEM").AsInteger())
                .set("NROLOTE_MED", l.FLoteMed)
                .set("QTDE", l.FQtde)
                .execute();
        }
    }
    (void)v;
}

// ---- Totals, receivables and closing ----

void TGerarFaturamento_DSTAux::FecharVenda(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    // Starts the next sale with an empty medicine lot list, so lots of this sale are not written
    // again. The list is present only with the module on, which is what LotesItem tests.
    c.LotesMed.reset();
    if (dados.ModuloDisponivel("Lotes Medicamentos")) c.LotesMed.emplace();
    QryAux3.Close();
    // The sale's services: only the classic calculator was handed them.
    if (!c.FiscalConfig) {
        QryAux3.SetSql("select * from VENDAS_SERVS where NROVENDA = :NROVENDA");
        QryAux3.Set("NROVENDA", c.NroVenda).Open();
    }
    const std::string& natVenda = v.NatPrimeiroItem;
    // Taken from the first item's nature and read by LancarReceber further down, so it must be set
    // before that call.
    v.EmiteDupl = dados.Natureza(natVenda).EMITEDUPL;

    // An order split over several sales is linked and given its new situation only by the first
    // one; the flag is lowered at the end of the block.
    if (c.PrimeiraDoPedido) {
        std::string situacao = " 3 ";
        if (!dados.qwSysDistrib) {
            // Order items and sale items are paired by product code, not by item number. The count
            // of rows inserted is used right after to choose the order's situation, so it must be
            // read before fQryaux is given another statement.
            fQryaux.setSql(
                "INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, NROITEM_VEN, QTDE) SELECT P.NROPEDIDO, "
                "PP.NROITEM, V.NROVENDA, VP.NROITEM NROITEM_VEN, VP.QTDE FROM PEDIDOS P JOIN VENDAS V ON V.NROVENDA = "
                ":NROVENDA JOIN PED_PRODS PP ON P.NROPEDIDO = PP.NROPEDIDO JOIN VENDAS_PRODS VP ON V.NROVENDA = "
                "VP.NROVENDA AND PP.CODPRODUTO = VP.CODPRODUTO where P.NROPEDIDO = :NROPEDIDO");
            fQryaux.set("NROVENDA", c.NroVenda).set("NROPEDIDO", c.NroPedido()).execute();
            // The one order updated has just had items of its own linked to the sale.
            situacao = c.PedsAgrup.empty() && fQryaux.rowsAffected() > 0 ? quenzo::SQLSituacaoPedidoComItemFaturado()
                                                                         : quenzo::SQLSituacaoPedido(dados);
        }
        // The situation is pasted in as an SQL expression, while the orders are bound.
        // FiltroPedidos and BindPedidos must receive the same group list, since the first names
        // the parameters that the second fills.
        fQryaux.setSql("update PEDIDOS P set NROVENDA = CAST(:NROVENDA AS INTEGER), SITUACAO = " + situacao +
                       ", DATAFINALIZACAO = CURRENT_DATE where " + FiltroPedidos(c.PedsAgrup, "NROPEDIDO"));
        fQryaux.set("NROVENDA", c.NroVenda);
        BindPedidos(fQryaux, c.PedsAgrup, c.NroPedido());
        fQryaux.execute();
        c.PrimeiraDoPedido = false;
    }
    AtualizarTotais(c, v);

    if (dados.ModuloDisponivel("Comissão por Portador/Família")) {
        // Sets each item's commission rate from the payment holder's table, matched by seller for
        // one company profile and by product family for the others. An item without a matching row
        // gets NULL, because the coalesce covers only a null rate in a row that was found.
        fQryaux.setSql(
            dados.EmpresaSelecionada("PerfilComissaoVendedor")
                ? "update VENDAS_PRODS VP set VP.PERCCOMISS = \r(select first 1 coalesce(PC.PERCCOMISS, 0) \rfrom "
                  "PORTADORES_COMISS PC \rleft join PRODUTOS PR on VP.CODPRODUTO = PR.CODPRODUTO \rleft join VENDAS V on "
                  "V.NROVENDA = VP.NROVENDA \rwhere PC.CODPORTADOR = V.CODPORTADOR \rand PC.CODVENDEDOR = "
                  "V.CODVENDEDOR) \rwhere NROVENDA = :NROVENDA"
                : "update VENDAS_PRODS VP set VP.PERCCOMISS = \r(select first 1 coalesce(PC.PERCCOMISS, 0) \rfrom "
                  "PORTADORES_COMISS PC \rleft join PRODUTOS PR on VP.CODPRODUTO = PR.CODPRODUTO \rleft join FAMILIAS F "
                  "on F.CODFAMILIA = PR.CODFAMILIA \rleft join vendas V on V.NROVENDA = VP.NROVENDA \rwhere "
                  "PC.CODPORTADOR = V.CODPORTADOR \rand PC.CODFAMILIA = PR.CODFAMILIA) \rwhere NROVENDA = :NROVENDA");
        fQryaux.set("NROVENDA", c.NroVenda).execute();
    }
    // Comes after AtualizarTotais because the receivables are made from the sale row reopened with
    // its final totals.
    LancarReceber(c, v);
    c.Calculo->LancarOBSNFE();
    // Adds a reference to the document of the sale linked to another order. If that order has no
    // sale yet, the join finds nothing and no reference is inserted.
    if (c.PedInt("NROPEDIDO_NFREF") >= 1) {
        fQryaux.setSql(
            "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, NRO, CODCLIENTE, MODELO, NROSERIE, NRODOCUMENTO, TIPO, "
            "CHAVEDOCELETRONICO, DTEMISSAONF) select CAST(:NROVENDA AS INTEGER), 1, 1 NRO, V.CODCLIENTE, 55 MODELO, "
            "V.NROSERIE, V.NRODOCUMENTO, 1 TIPO, V.CHAVEACESSO CHAVEDOCELETRONICO, V.DATAEMISSAONF DTEMISSAONF from "
            "PEDIDOS P join VENDAS V on P.NROVENDA = V.NROVENDA where P.nropedido = :NROPEDIDO_NFREF");
        fQryaux.set("NROVENDA", c.NroVenda).set("NROPEDIDO_NFREF", c.PedInt("NROPEDIDO_NFREF")).execute();
    }
}

void TGerarFaturamento_DSTAux::AtualizarTotais(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    // When volumes are controlled elsewhere, by company profile or by a checked order with its own
    // volume count, the column is left out of the update and the stored quantity survives. The
    // same flag guards the parameter below, as it then does not exist.
    const bool volumes = !dados.EmpresaSelecionada("PerfilVolumesConferencia") &&
                         !(dados.ModuloDisponivel("Conferência de Pedidos") && c.PedInt("QTDE_VOLUMES") > 0);
    const std::string natVenda = v.NatPrimeiroItem;
    Query u(DataBase, Transaction);
    // One statement writes the whole header. The two optional pieces depend on volumes and
    // FiscalConfig, and the parameters are bound under the same conditions further down; both
    // places must change together. ESTOQUE is raised by 1 each time the statement succeeds.
    u.setSql(
        "update VENDAS set VALPRODS = :VALPRODS, BASECOMISS = :BASECOMISS, PERCCOMISS = :PERCCOMISS, PERCCOMISS_ATEND = "
        ":PERCCOMISS_ATEND, VALSERVICO = :VALSERVICO, PERCDESCONTO = :PERCDESCONTO, VALDESCONTO = :VALDESCONTO, "
        "BASEICMS = :BASEICMS, VALICMS = :VALICMS, BASEIPI = :BASEIPI, VALIPI = :VALIPI, " +
        std::string(volumes ? "VOLQUANTIDADE = :VOLQUANTIDADE, " : "") +
        "PESOBRUTO = :PESOBRUTO, PESOLIQUIDO = :PESOLIQUIDO, BASEIRR = :BASEIRR, PERCIRR = :PERCIRR, VALTOTAL = "
        ":VALTOTAL, DIASPARCELAS = :DIASPARCELAS, NROPARCELAS = :NROPARCELAS, DIASPRIMPARC = :DIASPRIMPARC, "
        "DATAPRIMVENCTO = :DATAPRIMVENCTO, OBSADICIONAIS = :OBSADICIONAIS, OBS = :OBS, BASEICMSSUBST = :BASEICMSSUBST, "
        "VALICMSSUBST = :VALICMSSUBST, VALPIS = :VALPIS, VALCOFINS = :VALCOFINS, BASEPARC = :BASEPARC, ESTOQUE = "
        "COALESCE(ESTOQUE, 0) + 1, VALFCP_UFDEST  = :VALFCP_UFDEST, VALICMS_UFDEST = :VALICMS_UFDEST, VALICMS_UFREMET "
        "= :VALICMS_UFREMET, VALICMS_DESON = :VALICMS_DESON, VALFCP = :VALFCP, VALFCPST = :VALFCPST, VALFCPSTRET = "
        ":VALFCPSTRET, QBCMONORET = :QBCMONORET,VICMSMONORET = :VICMSMONORET,RETPIS = :RETPIS, RETCOFINS = :RETCOFINS, "
        "RETCSLL = :RETCSLL, BCIRRF = :BCIRRF, IRRF = :IRRF, RETPREV = :RETPREV, BCRETPREV = :BCRETPREV, OBSFISCO = "
        ":OBSFISCO " +
        std::string(c.FiscalConfig ? " , CODNATOPER = :CODNATOPER_VENDA,  CODTIPOOPERACAO = :CODTIPOOPERACAO " : "") +
        "where NROVENDA = :NROVENDA");

    TTotais t;
    c.Calculo->CalculaTotais(t, nullptr, 0, TbVendas.FieldByName("VALDESCONTO").AsFloat(), false, true, true, true, 0,
                             nullptr);
    auto d = [](long double x) { return static_cast<double>(x); };
    u.set("VALPRODS", d(t.VALPRODS)).set("BASECOMISS", d(t.BASECOMISS));
    // The sale's commission rates are averages over the commission base: commission 35 on a base
    // of 1000 gives 3.5. With no base there is nothing to divide by, so both rates are NULL.
    if (t.BASECOMISS > 0) {
        u.set("PERCCOMISS", quenzo::ArredondarABNT(2, d(t.TOTCOMISS * 100 / t.BASECOMISS)));
        u.set("PERCCOMISS_ATEND", quenzo::ArredondarABNT(2, d(t.TOTCOMISS_ATEND * 100 / t.BASECOMISS)));
    } else {
        u.setNull("PERCCOMISS").setNull("PERCCOMISS_ATEND");
    }
    const double retido = d(t.RETPIS + t.RETCOFINS + t.RETCSLL + t.IRRF);
    // BASEPARC is filled only when the instalments must cover something other than the total. With
    // bonus items their value is taken off, so 1000 with 150 of bonus gives 850. The order of the
    // branches matters, as the first that applies decides alone.
    if (v.TemBonif) {
        QryAux.setSql(
            "SELECT SUM(VP.VALTOTAL + coalesce(VP.valipi, 0) + coalesce(VP.VALDESPOUTRAS,0) + coalesce(VP.VALFCPST, 0) + "
            "COALESCE(VP.VALORFRETE, 0) +  COALESCE(VP.VALORSEGURO, 0) - coalesce(case when E.ABATER_ICMSDESON_NF = 'T' "
            "then VP.VALICMS_DESON END,0))  FROM VENDAS V  join EMPRESAS E on V.CODEMPRESA = E.CODEMPRESA   join "
            "VENDAS_PRODS VP ON V.NROVENDA = VP.NROVENDA   WHERE VP.NROVENDA = :NROVENDA  AND VP.BONIFIC = 'T'");
        QryAux.set("NROVENDA", c.NroVenda).open();
        u.set("BASEPARC", d(t.VALTOTAL) - Valor(QryAux));
        QryAux.close();
    } else if (t.RETPIS > 0 || t.RETCOFINS > 0 || t.RETCSLL > 0 || t.IRRF > 0) {
        // Taxes withheld by the client are not collected in the instalments: a total of 1000 with
        // 61.50 withheld gives 938.50. When nothing is withheld the column stays NULL.
        u.set("BASEPARC", d(t.VALTOTAL) - retido);
    } else {
        u.setNull("BASEPARC");
    }
    u.set("VALSERVICO", d(t.VALSERVICO)).set("PERCDESCONTO", d(t.PERCDESCONTO)).set("VALDESCONTO", d(t.VALDESCONTO));
    u.set("BASEICMS", d(t.BASEICMS))
        .set("VALICMS", d(t.VALICMS))
        .set("BASEIPI", d(t.BASEIPI))
        .set("VALIPI", d(t.VALIPI));
    if (volumes) u.set("VOLQUANTIDADE", d(t.VOLQUANTIDADE));
    u.set("PESOBRUTO", d(t.PESOBRUTO)).set("PESOLIQUIDO", d(t.PESOLIQUIDO)).set("BASEIRR", d(t.BASEIRR));
    u.set("PERCIRR", d(t.PERCIRR)).set("VALTOTAL", d(t.VALTOTAL));
    TCondicaoPagto cond;
    const quenzo::TCondicaoPagtoOperacao cpagto = dados.CondicaoPagto(TbVendas.FieldByName("CODCPAGTO").AsInteger());
    CalcularCondicaoPagto(cond, TbVendas, cpagto.DIASPARCELAS, cpagto.NROPARCELAS, cpagto.DIASPRIMPARC, dados);
    // When the order has more than one external payment row, the number of those rows overrides
    // the number of instalments of the payment condition.
    u.set("DIASPARCELAS", cond.DiasParcelas).set("NROPARCELAS", c.Parcelas ? c.QtdeParcelas : cond.NroParcelas);
    u.set("DIASPRIMPARC", cond.DiasPrimParc);
    // kDataVazia marks a condition without a first due date and must become NULL, not a real date
    // in the column.
    if (cond.DataPrimVencto == kDataVazia) u.setNull("DATAPRIMVENCTO");
    else u.set("DATAPRIMVENCTO", platform::dateOf(cond.DataPrimVencto));
    u.set("RETPIS", d(t.RETPIS)).set("RETCOFINS", d(t.RETCOFINS)).set("RETCSLL", d(t.RETCSLL));
    // The income tax base is the whole document total, but only when some tax was withheld;
    // otherwise it is 0.
    const double bcirrf = t.IRRF > 0 ? d(t.VALTOTAL) : 0;
    u.set("BCIRRF", bcirrf).set("IRRF", d(t.IRRF)).set("RETPREV", 0.0).set("BCRETPREV", 0.0);

    c.Aux2.Close();
    c.Aux2.SetSql("select * from VENDAS where NROVENDA = :NROVENDA");
    c.Aux2.Set("NROVENDA", c.NroVenda).Open();
    // The totals are passed as arguments because the sale row in the table does not have them yet:
    // the update is executed only at the end of this method. Aux2 holds the sale row while the
    // notes are built.
    const TObs obs = c.Calculo->OBSNota(c.NroVenda, natVenda, 0, false, d(t.VALTOTAL), d(t.RETPIS), d(t.RETCOFINS),
                                        d(t.RETCSLL), d(t.IRRF), bcirrf);
    c.Aux2.Close();
    u.set("OBS", obs.OBSCorpo);
    const std::string obsCliente = dados.Cliente(c.PedInt("CODCLIENTE")).OBSADICIONAIS;
    // The note's own additional text comes first and the client's follows on a new line; without
    // the former, no blank line is left at the top.
    std::string adic = obs.DadosAdic.empty() ? obsCliente : obs.DadosAdic + "\r" + obsCliente;
    if (dados.ModuloDisponivel("Cotação Moedas")) {
        // One row per currency and rate among the order's items that have a quoted unit price.
        // Only types D and E add a line with the rate to the additional notes; other types add no
        // text.
        QryAux.setSql(
            "select  count(*), PP.TIPO_COTACAO, C.VALOR_VENDA from PED_PRODS PP left join(select CV.TIPO, "
            "coalesce(CV.VALOR_VENDA, 0) VALOR_VENDA from COTACAO_DOLAR C left join COTACAO_DOLAR_VALORES CV on "
            "CV.CODCOTACAO = C.CODCOTACAO where C.DATA = current_date) C on C.TIPO = PP.TIPO_COTACAO where PP.NROPEDIDO "
            "= :NROPEDIDO and PP.VALUNIT_COTACAO > 0 group by 2, 3 ");
        QryAux.set("NROPEDIDO", c.NroPedido()).open();
        if (!QryAux.eof() && QryAux.fieldAt(0).asInt() > 0 && QryAux.fieldAt(2).asDouble() == 0)
            throw platform::Exception("[AVISO] Não existe cotação no dia de hoje para a moeda selecionada!");
        for (; !QryAux.eof(); QryAux.next()) {
            if (QryAux.fieldAt(0).asInt() <= 0) continue;
            const std::string cot = platform::formatFloat("#,###,##0.00", QryAux.fieldAt(2).asDouble());
            if (QryAux.fieldAt(1).asString() == "D") adic += "\rDÓLAR PTAX: " + cot;
            if (QryAux.fieldAt(1).asString() == "E") adic += "\rEURO PTAX: " + cot;
        }
        QryAux.close();
    }
    u.set("OBSADICIONAIS", adic).set("OBSFISCO", obs.ObsFisco);
    // Kept in the call object so that it remains available after this method returns.
    c.ObsFisco = obs.ObsFisco;
    u.set("BASEICMSSUBST", d(t.BASEICMSSUBST)).set("VALICMSSUBST", d(t.VALICMSSUBST)).set("VALPIS", d(t.VALPIS));
    u.set("VALCOFINS", d(t.VALCOFINS))
        .set("VALFCP_UFDEST", d(t.VALFCP_UFDEST))
        .set("VALICMS_UFDEST", d(t.VALICMS_UFDEST));
    u.set("VALICMS_UFREMET", d(t.VALICMS_UFREMET)).set("VALICMS_DESON", d(t.VALICMS_DESON)).set("VALFCP", d(t.VALFCP));
    u.set("VALFCPST", d(t.VALFCPST)).set("VALFCPSTRET", d(t.VALFCPSTRET)).set("QBCMONORET", d(t.QBCMONORET));
    u.set("VICMSMONORET", d(t.VICMSMONORET));
    if (c.FiscalConfig) u.set("CODNATOPER_VENDA", natVenda).set("CODTIPOOPERACAO", c.CodTipoOperacao);
    u.set("NROVENDA", c.NroVenda);
    // Only the execution is repeated. All parameters are bound by now, so each attempt sends the
    // same values, and the totals and notes are not computed again.
    ExecutarComTentativas([&] { u.execute(); }, kTentativasTotais, kEsperaTotais, Esperar);
}

void TGerarFaturamento_DSTAux::LancarReceber(TChamada& c, TVenda& v) {
    const bool preVenda = c.Ped("PADRAO_PEDIDO") != "R";
    // A nature that issues bills posts the receivables. The sale row is closed and reopened first
    // because AtualizarTotais wrote through a separate statement, and the row held in TbVendas
    // would still show the old totals.
    if (v.EmiteDupl == "T") {
        TbVendas.Close();
        TbVendas.Set("NROVENDA", c.NroVenda).Open();
        QryCRec.Close();
        QryCRec.Set("NROVENDA", c.NroVenda).Open();
        TbVendas.Edit();
        c.Calculo->LancaContas(QryCRec, preVenda, false);
        // LancaContas works with the header in edit state and may already have posted it, so the
        // state is checked before posting.
        if (TbVendas.Editing()) TbVendas.Post();
    } else if (c.Parcelas) {
        c.Calculo->LancaContas(QryCRec, preVenda, false);
    }
}

// Ties the gas vouchers of the order to the sale. For each voucher only its latest movement in
// this order, the one with the highest NROMOV, receives the sale number and type; earlier
// movements keep theirs. A voucher with several movements comes up more than once, and the
// repeated update writes the same values.
void TGerarFaturamento_DSTAux::ValesGas(TChamada& c, std::int32_t pNroVenda, const std::string& pTipoNota) {
    // The list needs its own statement, since QryAux and fQryaux are both given new SQL inside the
    // loop.
    Query vales(DataBase, Transaction);
    vales.setSql("select MV.CODVALEGAS from MOVVALEGAS MV where MV.NROPEDIDO = :NROPEDIDO");
    vales.set("NROPEDIDO", c.NroPedido()).open();
    for (; !vales.eof(); vales.next()) {
        QryAux.setSql(
            "select first 1 NROMOV  from MOVVALEGAS where CODVALEGAS = :CODVALEGAS and NROPEDIDO = :NROPEDIDO order by "
            "NROMOV desc ");
        QryAux.set("CODVALEGAS", vales.fieldAt(0).asInt()).set("NROPEDIDO", c.NroPedido()).open();
        const std::int32_t mov = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
        QryAux.close();
        fQryaux.setSql("update MOVVALEGAS M   set M.NROVENDA = :NROVENDA, M.TIPO = :TIPO  where M.NROMOV = :NROMOV");
        fQryaux.set("NROVENDA", pNroVenda).set("TIPO", pTipoNota).set("NROMOV", mov).execute();
    }
}

}  // namespace billing
