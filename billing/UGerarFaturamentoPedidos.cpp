// Orders the billing makes and bills at once: the devolution order of an exchange order's
// indemnities, and the exchange orders of a load list.
#include "billing/UGerarFaturamentoChamada.h"
#include "platform/core/Exception.h"
#include "foundation/UDadosAux.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

namespace {
std::string Str(std::int64_t v) { return std::to_string(v); }

// Shared by the three billing calls in this file, so each call site states just what differs:
// order, company, nature, load list, type and stock type. The document type is fixed to "E" here
// for all of them.
TParamsFaturamento Faturar(std::int32_t pedido, std::int32_t empresa, std::string_view natureza, std::int32_t rom,
                           std::string_view tipo, std::int32_t tipoEst) {
    TParamsFaturamento f;
    f.NroPedido = pedido;
    f.CodEmpresa = empresa;
    f.CodNatOper = natureza;
    f.NroRom = rom;
    f.Tipo = tipo;
    f.TipoDoc = "E";
    f.CodTipoEst = tipoEst;
    return f;
}
}  // namespace

// Draws the number from a Firebird generator. Generators work outside transaction control, so two
// sessions cannot draw the same number, and a number drawn before a rollback is not given back:
// gaps in the order numbers are normal. The query runs on QryAux, so a caller must have finished
// reading QryAux before calling.
std::int32_t TGerarFaturamento_DSTAux::NovoNroPedido() {
    QryAux.setSql("select gen_id(GEN_PEDIDOS_NROPEDIDO, 1) from RDB$DATABASE");
    QryAux.open();
    const std::int32_t n = QryAux.fieldAt(0).asInt();
    QryAux.close();
    return n;
}

// Takes the highest item number plus one, not the item count, so gaps left by removed items do not
// cause a repeated number. With items 1, 2 and 5 the result is 6; with no items max is null and
// coalesce makes the result 1. This also runs on QryAux.
std::int32_t TGerarFaturamento_DSTAux::ProximoItemPedido(std::int32_t pNroPedido) {
    QryAux.setSql("select coalesce(max(NROITEM), 0) + 1 from PED_PRODS where NROPEDIDO = :NROPEDIDO");
    QryAux.set("NROPEDIDO", pNroPedido).open();
    const std::int32_t n = QryAux.fieldAt(0).asInt();
    QryAux.close();
    return n;
}

// Makes one devolution order per open indemnity of the exchange order, in fixed steps: check
// units, insert header, insert items, link the indemnity, copy the load list entry, bill. Billing
// comes last because it is handed the number of an order that must already have its rows. When
// nothing is selected the method does nothing.
void TGerarFaturamento_DSTAux::GerarPedidoDasIndenizacoes(std::int32_t pNroPedido, quenzo::TDadosAux& pDadosAux) {
    // The selection is read whole first: the nested billings reuse the generator's scratch queries.
    struct TIndeniz {
        std::int32_t Nro, Empresa;
    };
    std::vector<TIndeniz> pendentes;
    {
        Query q(DataBase, Transaction);
        // The join to the indemnity's products repeats a row per product, and distinct folds these
        // back to one row per indemnity; an indemnity without products drops out. The test on
        // NROPEDIDO_DEVOL skips indemnities that already have their devolution order, so calling
        // again for the same order does not make a second one.
        q.setSql(
            "select distinct P.NROPEDIDO, PII.NROINDENIZ, P.CODEMPRESA from PEDIDOS P join PEDIDOS_INDENIZ PII on "
            "PII.NROPEDIDO = P.NROPEDIDO join PEDIDOS_INDENIZ_PRODS PIP on PIP.NROINDENIZ = PII.NROINDENIZ where "
            "P.NROPEDIDO = :NROPEDIDO and P.SITUACAO <> 4 and P.TIPO = 'T' and COALESCE(P.EMITE_NOTA_DEVOL, '') = 'N' "
            "and P.PADRAO_PEDIDO = 'P' and PII.NROPEDIDO_DEVOL IS NULL");
        q.set("NROPEDIDO", pNroPedido).open();
        for (; !q.eof(); q.next()) pendentes.push_back({q.field("NROINDENIZ").asInt(), q.field("CODEMPRESA").asInt()});
    }
    // Decides where a unit must be present: in the product's own record when the profile is
    // selected, otherwise in the indemnity's product row.
    const bool unProduto = pDadosAux.EmpresaSelecionada("PerfilUNProdutoIndenizacao");
    for (const TIndeniz& ind : pendentes) {
        // Both variants return the products without a unit, so an empty result means the indemnity
        // can go on. In the first one the left join also reports a product that has no row in
        // PRODUTOS, because its PR.UN comes back null.
        QryAux.setSql(unProduto ? "select PIP.CODPRODUTO from PEDIDOS_INDENIZ_PRODS PIP left join PRODUTOS PR on "
                                  "PR.CODPRODUTO = PIP.CODPRODUTO where PIP.NROINDENIZ = :NROINDENIZ and PR.UN is null"
                                : "select PIP.CODPRODUTO from PEDIDOS_INDENIZ_PRODS PIP where PIP.NROINDENIZ = "
                                  ":NROINDENIZ and PIP.UN is null");
        QryAux.set("NROINDENIZ", ind.Nro).open();
        std::string codigos;
        for (; !QryAux.eof(); QryAux.next()) codigos += QryAux.fieldAt(0).asString() + ", ";
        QryAux.close();
        // Runs before a number is drawn or a row written for this indemnity. Indemnities handled
        // earlier in the loop have already been through billing by then.
        if (!codigos.empty())
            throw platform::Exception("[AVISO] Pedido " + Str(pNroPedido) + ", indenização do(s) produto(s) " +
                                      codigos + " sem UN válida definida!");
        const std::int32_t novo = NovoNroPedido();
        // Header totals are computed by the database from the indemnity's products: 2 units at
        // 10.00 and 1 at 5.00 give VALPRODS and VALTOTAL 25.00 and TOTQTDE 3. The casts around
        // :NOVO and :OBS are needed because Firebird cannot infer the type of a bare parameter in
        // a select list.
        fQryaux.setSql(
            "insert into PEDIDOS (NROPEDIDO, DATA, CODCLIENTE, SITUACAO, DATAENTREGA, VALPRODS, VALTOTAL, CODVENDEDOR, "
            "TIPO, CODEMPRESA, FRETEPORCONTA, RENDIMENTO, TOTQTDE, DATAHORA, STATUS, ESTOQUE, HORAPED, PADRAO_PEDIDO, "
            "OBS) select CAST(:NOVO AS INTEGER), CURRENT_DATE, P.CODCLIENTE, 1, CURRENT_DATE, sum(PIP.QTDE * PIP.PRECO), "
            "sum(PIP.QTDE * PIP.PRECO), P.CODVENDEDOR, 'D', P.CODEMPRESA, 1, 1, sum(PIP.QTDE), CURRENT_TIMESTAMP, 'E', 1, "
            "CURRENT_TIME, 'P', CAST(:OBS AS VARCHAR(200)) from PEDIDOS_INDENIZ PII join PEDIDOS_INDENIZ_PRODS PIP on "
            "PIP.NROINDENIZ = PII.NROINDENIZ join PEDIDOS P on PII.NROPEDIDO = P.NROPEDIDO where PII.NROINDENIZ = "
            ":NROINDENIZ group by P.CODCLIENTE, P.CODVENDEDOR, P.CODEMPRESA");
        fQryaux.set("NOVO", novo)
            .set("OBS", "DEVOLUÇÃO REFERENTE AO PEDIDO DE TROCA NRO " + Str(pNroPedido))
            .set("NROINDENIZ", ind.Nro)
            .execute();
        // Items numbered 1, 2, 3 ... in the products' order.
        Query itens(DataBase, Transaction);
        itens.setSql(
            "select PIP.CODPRODUTO, PR.PRODUTO, PIP.QTDE, PIP.PRECO, PIP.UN from PEDIDOS_INDENIZ_PRODS PIP join PRODUTOS "
            "PR on PR.CODPRODUTO = PIP.CODPRODUTO where PIP.NROINDENIZ = :NROINDENIZ");
        itens.set("NROINDENIZ", ind.Nro).open();
        // A local counter is enough here because the order was just created and has no items;
        // ItensTroca asks ProximoItemPedido instead.
        std::int32_t nroItem = 0;
        for (; !itens.eof(); itens.next()) {
            // :QTDE and :PRECO occur several times but are bound once by name, so initial and
            // current quantity start equal, as do price, price without discount and minimum price.
            fQryaux.setSql(
                "insert into PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, DESCRICAO, QTDEINI, QTDE, PRECO, VALTOTAL, "
                "PRECO_S_DESC, UN, PRECOMINIMO) values (:NROPEDIDO, :NROITEM, :CODPRODUTO, :DESCRICAO, :QTDE, :QTDE, "
                ":PRECO, :VALTOTAL, :PRECO, :UN, :PRECO)");
            fQryaux.set("NROPEDIDO", novo)
                .set("NROITEM", ++nroItem)
                .set("CODPRODUTO", itens.field("CODPRODUTO"))
                .set("DESCRICAO", itens.field("PRODUTO"))
                .set("QTDE", itens.field("QTDE"))
                .set("PRECO", itens.field("PRECO"))
                .set("VALTOTAL", itens.field("QTDE").asDouble() * itens.field("PRECO").asDouble())
                .set("UN", itens.field("UN"))
                .execute();
        }
        // Closes the loop with the selection above: once NROPEDIDO_DEVOL is filled, the indemnity
        // no longer counts as open.
        fQryaux.setSql("update PEDIDOS_INDENIZ set NROPEDIDO_DEVOL = :NOVO where NROINDENIZ = :NROINDENIZ");
        fQryaux.set("NOVO", novo).set("NROINDENIZ", ind.Nro).execute();
        // Puts the devolution order on the same load list as the exchange order. If the exchange
        // order is on none, the select yields no rows and nothing is inserted.
        fQryaux.setSql(
            "insert into ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO) select NROROMANEIO, CAST(:NOVO AS INTEGER) from "
            "ROMANEIO_PED_DST where NROPEDIDO = :NROPEDIDO");
        fQryaux.set("NOVO", novo).set("NROPEDIDO", pNroPedido).execute();
        QryAux.setSql("select NROROMANEIO from ROMANEIO_PED_DST where NROPEDIDO = :NOVO");
        QryAux.set("NOVO", novo).open();
        // Zero stands for no load list and is passed on to the billing like that.
        const std::int32_t rom = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
        QryAux.close();
        GerarFaturamento(Faturar(novo, ind.Empresa, "", rom, "V", 0), TbProxNF);
    }
}

// Takes the seller of one order of the load list. There is no ordering, so with several sellers on
// the list the database decides which one is returned. A load list without orders gives 0. The
// company and the auxiliary data are accepted but not used.
std::int32_t TGerarFaturamento_DSTAux::VendedorNFTroca(std::int32_t pNroRom, std::int32_t, quenzo::TDadosAux&) {
    QryAux.setSql(
        "select first 1 CODVENDEDOR from PEDIDOS P JOIN ROMANEIO_PED_DST R ON P.NROPEDIDO = R.NROPEDIDO where "
        "R.NROROMANEIO = :NROROM");
    QryAux.set("NROROM", pNroRom).open();
    const std::int32_t r = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
    QryAux.close();
    return r;
}

// The exchange note is issued to the company itself, registered as a customer: the method reads
// the company's CNPJ and looks for a customer with that CNPJ tied to the load list's seller. It
// returns a positive code or throws, so callers need no check of their own.
std::int32_t TGerarFaturamento_DSTAux::ClienteNFTroca(std::int32_t pNroRom, std::int32_t pCodEmpresa,
                                                      quenzo::TDadosAux& pDadosAux) {
    QryAux.setSql("select first 1 CNPJ from EMPRESAS where CODEMPRESA = :CODEMPRESA");
    QryAux.set("CODEMPRESA", pCodEmpresa).open();
    const std::string cnpj = QryAux.eof() ? "" : QryAux.fieldAt(0).asString();
    QryAux.close();
    if (cnpj.empty()) throw platform::Exception("[AVISO] Empresa não encontrada: " + Str(pCodEmpresa));
    const std::int32_t vendedor = VendedorNFTroca(pNroRom, pCodEmpresa, pDadosAux);
    // With the multiple sellers module the link between customer and seller lives in
    // CLI_VENDEDORES; without it, in the CODVENDEDOR column of the customer.
    QryAux.setSql(pDadosAux.ModuloDisponivel("Clientes - Múltiplos vendedores")
                      ? "select CL.CODCLIENTE from CLIENTES CL join CLI_VENDEDORES CV on CL.CODCLIENTE = CV.CODCLIENTE "
                        "where CL.CNPJ = CAST(:CNPJ AS VARCHAR(255)) and CV.CODVENDEDOR = :CODVENDEDOR"
                      : "select CODCLIENTE from CLIENTES where CNPJ = CAST(:CNPJ AS VARCHAR(255)) and CODVENDEDOR = "
                        ":CODVENDEDOR");
    QryAux.set("CNPJ", cnpj).set("CODVENDEDOR", vendedor).open();
    const std::int32_t cliente = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
    QryAux.close();
    if (cliente <= 0)
        throw platform::Exception(
            "[AVISO] Cliente para emissão da nota de troca não foi localizado, cadastre um cliente com o CNPJ da "
            "empresa e código de vendedor " +
            Str(vendedor));
    return cliente;
}

namespace {
// Shared from and join part, one row per exchanged product line on a load list. The aliases R, RP,
// P, T and PR are relied on by the callers' column lists and where clauses, including the PR.
// prefix in the price column. The leading and trailing spaces matter, since text is glued on at
// both ends.
const char* kTrocasDoRomaneio =
    " from ROMANEIO_DST R join ROMANEIO_PED_DST RP on R.NROROMANEIO = RP.NROROMANEIO join PEDIDOS P on RP.NROPEDIDO = "
    "P.NROPEDIDO join TROCAS T on P.NROPEDIDO = T.NROPEDIDO join PRODUTOS PR on T.CODPRODUTO = PR.CODPRODUTO ";
}

// Fills an order's items from one of two sources. With a dataset, each of its rows becomes an
// item, and pNroRom and pColunaPreco play no part. Without one, the items come from the load
// list's exchanges and pPrecoDoDS plays no part.
void TGerarFaturamento_DSTAux::ItensTroca(std::int32_t pNroPedido, std::int32_t pNroRom, DataSet* pDSTRocas,
                                          bool pPrecoDoDS, const std::string& pColunaPreco) {
    auto inserir = [&](const Query& prod, double qtde, double preco) {
        fQryaux.setSql(
            "insert into PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, DESCRICAO, QTDEINI, QTDE, PRECO, PRECO_S_DESC, "
            "PRECOMINIMO, VALTOTAL, UN) values (:NROPEDIDO, :NROITEM, :CODPRODUTO, :DESCRICAO, :QTDE, :QTDE, :PRECO, "
            ":PRECO, :PRECO, :VALTOTAL, :UN)");
        // ProximoItemPedido runs in the middle of binding fQryaux. That works because it uses
        // QryAux, a different query; moving it to fQryaux would replace the insert being prepared.
        // It also needs each earlier item to be inserted already, as it reads the highest number
        // from the table.
        fQryaux.set("NROPEDIDO", pNroPedido)
            .set("NROITEM", ProximoItemPedido(pNroPedido))
            .set("CODPRODUTO", prod.field("CODPRODUTO"))
            .set("DESCRICAO", prod.field("PRODUTO"))
            .set("QTDE", qtde)
            .set("PRECO", preco)
            .set("VALTOTAL", qtde * preco)
            .set("UN", prod.field("UN"))
            .execute();
    };
    Query prod(DataBase, Transaction);
    if (pDSTRocas) {
        pDSTRocas->DisableControls();
        // The destructor turns the controls back on when the branch is left, also when an insert
        // or a field access throws halfway.
        struct Reativar {
            DataSet& ds;
            ~Reativar() { ds.EnableControls(); }
        } reativar{*pDSTRocas};
        // Starts from the first row wherever the caller's cursor stood, and leaves it at the end.
        // Two rows with the same product become two items here, unlike the grouped select below.
        for (pDSTRocas->First(); !pDSTRocas->Eof(); pDSTRocas->Next()) {
            prod.setSql("select CODPRODUTO, PRODUTO, PRECOVENDA, UN from PRODUTOS where CODPRODUTO = :CODPRODUTO");
            prod.set("CODPRODUTO", pDSTRocas->FieldByName("CODPRODUTO").AsInteger()).open();
            const double qtde = pDSTRocas->FieldByName("QTDE").AsFloat();
            const double preco =
                pPrecoDoDS ? pDSTRocas->FieldByName("PRECO").AsFloat() : prod.field("PRECOVENDA").asDouble();
            inserir(prod, qtde, preco);
            prod.close();
        }
        return;
    }
    // Exchanges of the same product are merged: 3 units from one order and 2 from another become
    // one item of 5. The price column is spliced into the text because a column name cannot be a
    // bound parameter, and it is repeated in the group by because it is not aggregated.
    prod.setSql("select T.CODPRODUTO, PR.PRODUTO, " + pColunaPreco + " PRECO, PR.UN, sum(T.QTDE) QTDE" +
                kTrocasDoRomaneio +
                "where R.NROROMANEIO = :NROROM and P.SITUACAO <> 4 group by T.CODPRODUTO, "
                "PR.PRODUTO, " +
                pColunaPreco + ", PR.UN order by T.CODPRODUTO");
    prod.set("NROROM", pNroRom).open();
    for (; !prod.eof(); prod.next()) inserir(prod, prod.field("QTDE").asDouble(), prod.field("PRECO").asDouble());
}

// Replaces the prices of an inserted exchange order with list prices, then the header's totals. It
// reads the items back from PED_PRODS joined to PEDIDOS, so header and items must both exist
// before the call. With neither module on, the prices set at insertion stay.
void TGerarFaturamento_DSTAux::RepricarTroca(std::int32_t pNroPedido, quenzo::TDadosAux& pDadosAux) {
    const bool regras = pDadosAux.ModuloDisponivel("Pedidos de troca - Considerar regras de preço");
    const bool lista = pDadosAux.ModuloDisponivel("Romaneios - Gerar Notas de Troca com Preço de Lista");
    if (!regras && !lista) return;
    Query itens(DataBase, Transaction);
    itens.setSql(
        "select PP.NROITEM, PP.CODPRODUTO, PP.QTDE, PP.UN, P.CODCLIENTE, P.CODVENDEDOR, P.CODEMPRESA, P.CODCPAGTO from "
        "PED_PRODS PP join PEDIDOS P on P.NROPEDIDO = PP.NROPEDIDO where PP.NROPEDIDO = :NROPEDIDO order by PP.NROITEM");
    itens.set("NROPEDIDO", pNroPedido).open();
    double total = 0;
    for (; !itens.eof(); itens.next()) {
        quenzo::TPrecoProdListaParams pl;
        pl.SetCodProduto(itens.field("CODPRODUTO").asString())
            .SetCodCliente(itens.field("CODCLIENTE").asInt())
            .SetCodVendedor(static_cast<std::int16_t>(itens.field("CODVENDEDOR").asInt()))
            .SetCodEmpresa(static_cast<std::int16_t>(itens.field("CODEMPRESA").asInt()));
        // Unit, quantity and payment term are handed to the price lookup just when the list price
        // module works alone. If both modules are on, the price rules win and these are left out.
        if (!regras)
            pl.SetUN(itens.field("UN").asString())
                .SetOpcionais(false, itens.field("QTDE").asDouble(), itens.field("CODCPAGTO").asInt());
        const quenzo::TPrecoVenda pv = pDadosAux.PrecoProdLista2(pl);
        // When the lookup sets Inverter, the minimum price is the one to charge. RepricarTroca and
        // the price check in GerarPedidoTroca both read the result this way.
        const double preco = pv.Inverter ? pv.PrecoMinimo : pv.Preco;
        fQryaux.setSql(
            "update PED_PRODS set    PRECO = :PRECO,    VALTOTAL = QTDE * :PRECO where NROPEDIDO = :NROPEDIDO   and "
            "NROITEM = :NROITEM");
        fQryaux.set("PRECO", preco)
            .set("NROPEDIDO", pNroPedido)
            .set("NROITEM", itens.field("NROITEM").asInt())
            .execute();
        // Summed from the same price and quantity as the item update: 3 at 10.00 plus 2 at 4.50
        // gives 39.00.
        total += preco * itens.field("QTDE").asDouble();
    }
    // Under the price rules, a total of zero leaves the header values as they were inserted. With
    // the list price module alone the total is written even when it is zero.
    if (total > 0 || !regras) {
        fQryaux.setSql("update PEDIDOS set VALTOTAL = :VALOR, VALPRODS = :VALOR where NROPEDIDO = :NROPEDIDO ");
        fQryaux.set("VALOR", total).set("NROPEDIDO", pNroPedido).execute();
    }
}

// The header of an exchange order: one row over the load list's exchanges of orders not cancelled.
void TGerarFaturamento_DSTAux::InserirPedidoTroca(std::int32_t novo, std::int32_t pNroRom, std::int32_t pCodEmpresa,
                                                  std::string_view pTipoPed, std::int32_t cliente,
                                                  std::int32_t vendedor, const std::string& natureza,
                                                  const std::string& colPreco, bool custo, const std::string& tipoEst) {
    // The customer is an inner join, so cliente must exist or the select gives no row and no
    // header is inserted. The seller is a left join: an unknown one gives a null CODVENDEDOR but
    // keeps the header. tipoEst is an SQL expression, not a value, and may use the parameters
    // bound below.
    fQryaux.setSql(
        "insert into PEDIDOS (NROPEDIDO, DATA, CODCLIENTE, SITUACAO, DATAENTREGA, VALPRODS, VALTOTAL, CODVENDEDOR, "
        "TIPO, CODEMPRESA, FRETEPORCONTA, RENDIMENTO, TOTQTDE, DATAHORA, STATUS, ESTOQUE, HORAPED, PADRAO_PEDIDO, OBS, "
        "CODTIPOEST) select CAST(:NOVO AS INTEGER), CURRENT_DATE, CL.CODCLIENTE, 1, CURRENT_DATE, sum(T.QTDE * " +
        colPreco + "), sum(T.QTDE * " + colPreco +
        "), VE.CODVENDEDOR, CAST(:TIPOPED AS VARCHAR(10)), CAST(:CODEMPRESA AS INTEGER), 1, case when "
        "coalesce(CL.RENDIMENTO, 0) = 4 then 4 else 1 end, sum(T.QTDE), CURRENT_TIMESTAMP, 'E', 1, CURRENT_TIME, 'P', "
        "CAST(:OBS AS VARCHAR(200)), " +
        tipoEst + kTrocasDoRomaneio +
        "join CLIENTES CL on CL.CODCLIENTE = :CODCLIENTE left join VENDEDORES VE on VE.CODVENDEDOR = :CODVENDEDOR "
        "where R.NROROMANEIO = :NROROM and P.SITUACAO <> 4 group by CL.CODCLIENTE, VE.CODVENDEDOR, CL.RENDIMENTO");
    fQryaux.set("NOVO", novo)
        .set("TIPOPED", pTipoPed)
        .set("CODEMPRESA", pCodEmpresa)
        .set("OBS", custo ? std::string() : "NOTA FISCAL REFERENTE AO ROMANEIO NRO " + Str(pNroRom))
        .set("NAT", natureza)
        .set("CODCLIENTE", cliente)
        .set("CODVENDEDOR", vendedor)
        .set("NROROM", pNroRom);
    fQryaux.execute();
}

// Makes and bills the exchange order of a load list and returns its number, or 0 when the list has
// no exchanges. The checks on prices, customer and nature come before the number is drawn and the
// first row is written. The type and lot checks come after the inserts, so their exceptions leave
// the new rows to the enclosing transaction.
std::int32_t TGerarFaturamento_DSTAux::GerarPedidoTroca(std::int32_t pNroRom, std::int32_t pCodEmpresa,
                                                        quenzo::TDadosAux& pDadosAux, std::string_view pCodNatoper,
                                                        std::string_view pTipoPed, std::int32_t pCodCliente,
                                                        std::int32_t pCodVendedor, DataSet* pDSTRocas,
                                                        bool TipoEstControlaLote, bool pTrocNRealiz,
                                                        std::int16_t pCodTipoEst) {
    // Closes the shared queries on each way out, including the exceptions thrown while QryAux2 is
    // still being read.
    struct Fechar {
        TGerarFaturamento_DSTAux& g;
        ~Fechar() {
            g.QryAux.close();
            g.QryAux2.close();
            g.QryAux3.Close();
        }
    } fechar{*this};
    const bool custo = pDadosAux.EmpresaSelecionada("PerfilTrocaPrecoCusto");
    const std::string colPreco = custo ? "PR.PRECOCUSTO" : "PR.PRECOVENDA";
    QryAux.setSql(
        "select count(*) from TROCAS T JOIN PEDIDOS P on T.NROPEDIDO = P.NROPEDIDO JOIN ROMANEIO_PED_DST R ON "
        "P.NROPEDIDO = R.NROPEDIDO where R.NROROMANEIO = :NROROM");
    QryAux.set("NROROM", pNroRom).open();
    const std::int32_t trocas = QryAux.fieldAt(0).asInt();
    QryAux.close();
    if (trocas <= 0) return 0;

    const bool regras = pDadosAux.ModuloDisponivel("Pedidos de troca - Considerar regras de preço");
    // Without the price rules the query itself selects the faulty products, so a single row is
    // enough to fail. With them, all products are returned and judged one by one. The alias
    // PRECOVENDA holds the cost price when the cost profile is selected.
    QryAux2.setSql("select PR.CODPRODUTO, P.CODCLIENTE, P.CODVENDEDOR, P.CODEMPRESA, " + colPreco + " PRECOVENDA" +
                   kTrocasDoRomaneio + "where R.NROROMANEIO = :NROROM" +
                   (regras ? std::string() : " and coalesce(" + colPreco + ", 0) <= 0"));
    QryAux2.set("NROROM", pNroRom).open();
    for (; !QryAux2.eof(); QryAux2.next()) {
        bool falha = true;
        if (regras) {
            quenzo::TPrecoProdListaParams pl;
            pl.SetCodProduto(QryAux2.field("CODPRODUTO").asString())
                .SetCodCliente(QryAux2.field("CODCLIENTE").asInt())
                .SetCodVendedor(static_cast<std::int16_t>(QryAux2.field("CODVENDEDOR").asInt()))
                .SetCodEmpresa(QryAux2.field("CODEMPRESA").asString());
            const quenzo::TPrecoVenda pv = pDadosAux.PrecoProdLista2(pl);
            // A usable price in the product's record outweighs a bad result of the rules. Inverter
            // set with PrecoMinimo 0 fails if the recorded price is 0, but passes if it is 12.50.
            // Without Inverter, a Preco of exactly 0 passes, as the test is for below zero.
            falha =
                ((pv.Inverter && pv.PrecoMinimo <= 0) || pv.Preco < 0) && !(QryAux2.field("PRECOVENDA").asDouble() > 0);
        }
        if (falha)
            throw platform::Exception("[AVISO] Erro ao gerar faturamento de trocas, produto " +
                                      QryAux2.field("CODPRODUTO").asString() + " sem preço informado");
    }
    QryAux2.close();

    std::int32_t cliente = pCodCliente, vendedor = pCodVendedor;
    // Without a customer code both values are looked up, and a seller passed by the caller is
    // ignored.
    if (pCodCliente <= 0) {
        cliente = ClienteNFTroca(pNroRom, pCodEmpresa, pDadosAux);
        vendedor = VendedorNFTroca(pNroRom, pCodEmpresa, pDadosAux);
    }
    const std::string natureza = NaturezaTroca(pCodNatoper, pTipoPed, pCodEmpresa, pDadosAux, true);
    const std::int32_t novo = NovoNroPedido();
    // For this one nature the stock type falls through four sources until one is not null: the
    // nature, the seller, the nature set for the order type, the company. For other natures just
    // the nature's own stock type counts, and it may be null.
    const std::string tipoEst =
        natureza == "5.949.1"
            ? "coalesce((select CODTIPOEST from NATOPERACAO where CODNATOPER = CAST(:NAT AS VARCHAR(20))), "
              "(select CODTIPOEST from VENDEDORES where CODVENDEDOR = :CODVENDEDOR), (select first 1 N.CODTIPOEST from "
              "PEDIDOS_NATUREZA PN left join NATOPERACAO N on N.CODNATOPER = PN.CODNATOPER left join TIPOSESTOQUE TE on "
              "TE.CODTIPOESTOQUE = N.CODTIPOEST where PN.TIPOPEDIDO = CAST(:TIPOPED AS VARCHAR(10))), (select CODTIPOEST "
              "from EMPRESAS where CODEMPRESA = :CODEMPRESA))"
            : "(select CODTIPOEST from NATOPERACAO where CODNATOPER = CAST(:NAT AS VARCHAR(20)))";
    InserirPedidoTroca(novo, pNroRom, pCodEmpresa, pTipoPed, cliente, vendedor, natureza, colPreco, custo, tipoEst);
    ItensTroca(novo, pNroRom, pDSTRocas, false, colPreco);
    RepricarTroca(novo, pDadosAux);

    // Each order type has its own column in ROMANEIO_DST to hold the new order's number; type F
    // has two, told apart by pTrocNRealiz. The name comes from this fixed list because a column
    // cannot be bound as a parameter.
    std::string coluna;
    if (pTipoPed == "T") coluna = "NROPEDIDO_TROCA";
    else if (pTipoPed == "F") coluna = pTrocNRealiz ? "NROPEDIDO_TRC_NREALIZ" : "NROPEDIDO_OUTENT";
    else if (pTipoPed == "Q") coluna = "NROPEDIDO_OUTSAI";
    else if (pTipoPed == "K") coluna = "NROPEDIDO_DESCENT";
    else if (pTipoPed == "W") coluna = "NROPEDIDO_DESCSAI";
    else
        throw platform::Exception("[AVISO] Erro ao gerar pedido de troca, tipo de pedido desconhecido: " +
                                  std::string(pTipoPed));
    fQryaux.setSql("update ROMANEIO_DST set " + coluna + " = :NOVO where NROROMANEIO = :NROROM");
    fQryaux.set("NOVO", novo).set("NROROM", pNroRom).execute();

    QryAux.setSql(std::string("select count(*)") + kTrocasDoRomaneio +
                  "where R.NROROMANEIO = :NROROM and P.SITUACAO <> 4 and PR.CONTROLA_LOTE = 'M'");
    QryAux.set("NROROM", pNroRom).open();
    const std::int32_t lotes = QryAux.fieldAt(0).asInt();
    QryAux.close();
    // All three conditions must hold to stop: the lot module, a stock type that controls lots, and
    // at least one exchanged product marked 'M'. The exception comes before GerarFaturamento, so
    // the order is not billed.
    if (pDadosAux.ModuloDisponivel("Produtos - Controle de Lotes") && TipoEstControlaLote && lotes > 0)
        throw platform::Exception("O pedido de descarte não foi faturado pois necessita alocação de lotes! ");
    GerarFaturamento(Faturar(novo, pCodEmpresa, natureza, 0, "T", pCodTipoEst), TbProxNF);
    return novo;
}

// A shorter variant of GerarPedidoTroca: it does not count exchanges or check prices first, takes
// prices from the dataset when one is given, does not write the order's number to ROMANEIO_DST,
// and bills with type "F". pCodNatoper has no effect, because NaturezaTroca ignores it when its
// last argument is false.
std::int32_t TGerarFaturamento_DSTAux::GerarPedidoTroca2(std::int32_t pNroRom, std::int32_t pCodEmpresa,
                                                         quenzo::TDadosAux& pDadosAux, std::string_view pCodNatoper,
                                                         std::string_view pTipoPed, std::int32_t pCodCliente,
                                                         std::int32_t pCodVendedor, DataSet* pDSTRocas) {
    struct Fechar {
        TGerarFaturamento_DSTAux& g;
        ~Fechar() {
            g.QryAux.close();
            g.QryAux2.close();
            g.QryAux3.Close();
        }
    } fechar{*this};
    const bool custo = pDadosAux.EmpresaSelecionada("PerfilTrocaPrecoCusto");
    const std::string colPreco = custo ? "PR.PRECOCUSTO" : "PR.PRECOVENDA";
    std::int32_t cliente = pCodCliente, vendedor = pCodVendedor;
    if (pCodCliente <= 0) {
        cliente = ClienteNFTroca(pNroRom, pCodEmpresa, pDadosAux);
        vendedor = VendedorNFTroca(pNroRom, pCodEmpresa, pDadosAux);
    }
    const std::string natureza = NaturezaTroca(pCodNatoper, pTipoPed, pCodEmpresa, pDadosAux, false);
    const std::int32_t novo = NovoNroPedido();
    InserirPedidoTroca(novo, pNroRom, pCodEmpresa, pTipoPed, cliente, vendedor, natureza, colPreco, custo,
                       "(select CODTIPOEST from NATOPERACAO where CODNATOPER = CAST(:NAT AS VARCHAR(20)))");
    ItensTroca(novo, pNroRom, pDSTRocas, true, colPreco);
    RepricarTroca(novo, pDadosAux);
    GerarFaturamento(Faturar(novo, pCodEmpresa, natureza, 0, "F", 0), TbProxNF);
    return novo;
}

// Returns a non-empty nature code or throws. pPadrao picks between two lookups: false searches by
// order type alone, true starts from the code given by the caller and confirms that it is
// registered.
std::string TGerarFaturamento_DSTAux::NaturezaTroca(std::string_view pCodNatoper, std::string_view pTipoPed,
                                                    std::int32_t pCodEmpresa, quenzo::TDadosAux& pDadosAux,
                                                    bool pPadrao) {
    if (!pPadrao) {
        QryAux.setSql("SELECT codnatoper FROM PEDIDOS_NATUREZA WHERE tipopedido = CAST(:TIPO AS VARCHAR(10))");
        QryAux.set("TIPO", pTipoPed).open();
        std::string nat;
        for (; !QryAux.eof(); QryAux.next()) {
            const std::string n = QryAux.fieldAt(0).asString();
            // Codes starting with '2' are skipped and the last remaining one wins: rows "5.100",
            // "2.100", "6.100" give "6.100". The query has no ordering, so the database decides
            // which is last. The empty test must come first, as it guards the access to n[0].
            if (!n.empty() && n[0] != '2') nat = n;
        }
        QryAux.close();
        if (nat.empty()) throw platform::Exception("[AVISO] Falta cadastrar a natureza de troca. ");
        return nat;
    }
    std::string nat(pCodNatoper);
    // A code from the caller takes precedence over the configured one. When the profile is
    // selected the default lookup is skipped, so a missing code goes straight to the registration
    // check below and ends in its exception.
    if (nat.empty() && !pDadosAux.EmpresaSelecionada("PerfilTrocaSemNaturezaPadrao")) {
        QryAux.setSql(
            "select first 1 PN.CODNATOPER from PEDIDOS_NATUREZA PN where PN.TIPOPEDIDO = CAST(:TIPO AS VARCHAR(10)) and "
            "(PN.CODEMPRESA is null or PN.CODEMPRESA = :CODEMPRESA)");
        QryAux.set("TIPO", pTipoPed).set("CODEMPRESA", pCodEmpresa).open();
        nat = QryAux.eof() ? "" : QryAux.fieldAt(0).asString();
        QryAux.close();
        if (nat.empty())
            throw platform::Exception("[AVISO] Natureza de operação não configurada para o tipo de pedido TROCA.");
    }
    QryAux.setSql("select CODNATOPER from NATOPERACAO where CODNATOPER = CAST(:NAT AS VARCHAR(20))");
    QryAux.set("NAT", nat).open();
    const bool existe = !QryAux.eof() && !QryAux.fieldAt(0).asString().empty();
    QryAux.close();
    if (!existe) throw platform::Exception("[AVISO] Falta cadastrar a natureza de troca: " + nat);
    return nat;
}

}  // namespace billing
