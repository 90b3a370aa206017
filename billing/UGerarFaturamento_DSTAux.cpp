// Order billing: the generator object, the entry with its checks, the split of an order into
// companies and sales, the sale header, and the small helpers of one order, item or nature.
#include "billing/UGerarFaturamento_DSTAux.h"

#include <charconv>
#include <ctime>
#include <thread>

#include "billing/UCalculoFiscal.h"
#include "billing/UGerarFaturamentoChamada.h"
#include "billing/UManifestos_Aux.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"
#include "foundation/UFuncoesDados.h"

namespace billing {

using platform::db::DataSet;
using platform::db::ParamValue;
using platform::db::Query;

namespace {

std::string Str(std::int64_t v) { return std::to_string(v); }

// The first column of the first row, as an integer (0 when none).
std::int32_t Inteiro(Query& q) { return q.eof() ? 0 : q.fieldAt(0).asInt(); }

// The comma-separated order numbers of a grouped billing; a member that is not a number is refused.
std::vector<std::int32_t> ListaPedidos(std::string_view lista) {
    std::vector<std::int32_t> r;
    std::size_t inicio = 0;
    // The test is <= and not <, so a trailing comma still yields one last, empty item, and that
    // item is refused. "12, 15" gives 12 and then, after trimming, 15; "12," throws once inicio
    // reaches the size of 3. An empty list would throw too, which is why GerarFaturamento calls
    // this only when the text is not empty.
    while (inicio <= lista.size()) {
        const std::size_t fim = std::min(lista.find(',', inicio), lista.size());
        const std::string item = platform::text::trim(lista.substr(inicio, fim - inicio));
        std::int32_t v = 0;
        const auto [ptr, erro] = std::from_chars(item.data(), item.data() + item.size(), v);
        // from_chars stops at the first character it cannot use, so the end pointer has to be
        // compared as well: "12a" parses as 12 but leaves ptr before the end. A number too large
        // for 32 bits comes back as an error code and is refused in the same way, never truncated.
        if (item.empty() || erro != std::errc() || ptr != item.data() + item.size())
            throw platform::Exception("[AVISO] Lista de pedidos inválida: " + std::string(lista));
        r.push_back(v);
        inicio = fim + 1;
    }
    return r;
}

// Local time of the machine running the billing, as eight characters such as 14:05:09. localtime_r
// fills the tm given here and not a buffer shared by the process, so parallel billings do not
// disturb each other.
std::string HoraAtual() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%H:%M:%S", &tm);
    return b;
}

}  // namespace

// The order filter of the billing's statements: ":NROPEDIDO", or the grouped orders as parameters.
std::string FiltroPedidos(const std::vector<std::int32_t>& agrup, std::string_view coluna) {
    // Only the count of orders shapes the text, never their numbers. Two grouped orders and the
    // column PP.NROPEDIDO give "PP.NROPEDIDO in (:PA0, :PA1)". BindPedidos must later receive the
    // same vector, because the parameter names are built from its indexes.
    if (agrup.empty()) return std::string(coluna) + " = :NROPEDIDO";
    std::string s = std::string(coluna) + " in (";
    for (std::size_t i = 0; i < agrup.size(); ++i) s += (i ? ", :PA" : ":PA") + Str(static_cast<std::int64_t>(i));
    return s + ")";
}
// Mirror of FiltroPedidos: an empty vector binds NROPEDIDO, otherwise PA0, PA1 and so on are bound
// by index. A change to the naming in one must be made in the other, or the statement is left with
// parameters that have no value.
template <class Q>
void BindPedidosT(Q& q, const std::vector<std::int32_t>& agrup, std::int32_t nroPedido) {
    if (agrup.empty()) {
        q.Set("NROPEDIDO", nroPedido);
        return;
    }
    for (std::size_t i = 0; i < agrup.size(); ++i) q.Set("PA" + Str(static_cast<std::int64_t>(i)), agrup[i]);
}
// Query's setter is named in lower case.
struct SetQuery {
    // Adapter that lets BindPedidosT serve both Query and DataSet with a single body. It holds a
    // reference, so it must not outlive the query it wraps; BindPedidos creates it just for the
    // one call.
    Query& q;
    template <class T>
    SetQuery& Set(const std::string& n, const T& v) {
        q.set(n, v);
        return *this;
    }
};
void BindPedidos(Query& q, const std::vector<std::int32_t>& agrup, std::int32_t nroPedido) {
    SetQuery s{q};
    BindPedidosT(s, agrup, nroPedido);
}
void BindPedidos(DataSet& q, const std::vector<std::int32_t>& agrup, std::int32_t nroPedido) {
    BindPedidosT(q, agrup, nroPedido);
}

// Runs the action until it succeeds or the attempts are used up, waiting between attempts but not
// after the last. With pTentativas = 3 there are at most three runs and two waits; with 1, 0 or
// less the action still runs once. The final failure is thrown as a platform::Exception carrying
// only the message, so callers cannot tell the original type. Something thrown that is not a
// std::exception leaves at once, without a retry.
void ExecutarComTentativas(const std::function<void()>& pExecutar, int pTentativas, std::chrono::milliseconds pEspera,
                           const std::function<void(std::chrono::milliseconds)>& pEsperar) {
    for (int tentativa = 0;; ++tentativa) {
        try {
            pExecutar();
            return;
        } catch (const std::exception& e) {
            if (tentativa + 1 >= pTentativas) throw platform::Exception(e.what());
            pEsperar(pEspera);
        }
    }
}

// Sets up the queries and data sets on the caller's connection and transaction; nothing is opened
// here. The calculator factory and the wait are held as callable members with these defaults, so
// GerarFaturamento obtains its calculator through FabricaCalculo and does not name a class.
// TbVendas and TbVendas_Prods get their NROVENDA only in InserirVenda, once for each sale.
TGerarFaturamento_DSTAux::TGerarFaturamento_DSTAux(platform::db::Database& pDataBase,
                                                   platform::db::Transaction& pTransaction)
    : FabricaCalculo(NovoCalculo),
      Esperar([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }),
      DataBase(pDataBase),
      Transaction(pTransaction),
      QryAux(pDataBase, pTransaction),
      QryAux2(pDataBase, pTransaction),
      QryAux3(pDataBase, pTransaction),
      DadosTbAux(pDataBase, pTransaction),
      TbVendas_Prods(pDataBase, pTransaction, "TbVendas_Prods"),
      TbProxNF(pDataBase, pTransaction),
      fQryaux(pDataBase, pTransaction),
      TbVendas(pDataBase, pTransaction, "TbVendas"),
      QryCRec(pDataBase, pTransaction) {
    TbVendas_Prods.SetSql("select * from VENDAS_PRODS VP where VP.NROVENDA = :NROVENDA order by VP.NROITEM");
    TbVendas_Prods.SetKeyFields("NROVENDA;NROITEM");
    TbVendas_Prods.SetUpdateTable("VENDAS_PRODS");
    TbProxNF.SetSql("select * from PROXNRONF");
    TbProxNF.SetKeyFields("NROSERIE");
    TbProxNF.SetUpdateTable("PROXNRONF");
    TbVendas.SetSql("select * from VENDAS where NROVENDA = :NROVENDA");
    TbVendas.SetKeyFields("NROVENDA");
    TbVendas.SetUpdateTable("VENDAS");
    // The receivables alone: the walk reads its carrier's, bank's and company's PIX columns itself.
    QryCRec.SetSql("select CR.* from CONTASRECEBER CR where NROVENDA = :NROVENDA order by NROLANCTO");
    QryCRec.SetKeyFields("NROLANCTO");
    QryCRec.SetUpdateTable("CONTASRECEBER");
    // The receivables walk takes of a row it inserted only the entry number (the trigger's) before it
    // reads the rows again: reading back the whole row is most of compiling the insert.
    QryCRec.SetInsertTriggerColumns("NROLANCTO");
}

TGerarFaturamento_DSTAux::~TGerarFaturamento_DSTAux() = default;

// Bills one order, or a group of them, and returns the number of the last sale written. It returns
// 0 when the order does not exist, was already billed, or has no item to bill; refusals come as
// exceptions with a message for the user. The checks run from cheap to expensive, and the helper
// objects of the call are built only after the early returns.
std::int32_t TGerarFaturamento_DSTAux::GerarFaturamento(const TParamsFaturamento& p, DataSet& pTbProxNF) {
    TChamada c(DataBase, Transaction, p, pTbProxNF);
    TChamada* anterior = qwChamada;
    qwChamada = &c;
    // qwChamada points at a local variable, so it has to be put back on each way out, exceptions
    // included. The guard is declared after c and is therefore destroyed before it, which means
    // the pointer never refers to a dead call. A nested call hands the pointer back to the outer
    // one.
    struct Restaurar {
        TChamada*& atual;
        TChamada* anterior;
        ~Restaurar() { atual = anterior; }
    } restaurar{qwChamada, anterior};

    if (p.CodEmpresa < 1) throw platform::Exception("[AVISO] Parâmetro empresa obigatório!!!");
    if (!p.NroPedsAgrup.empty()) c.PedsAgrup = ListaPedidos(p.NroPedsAgrup);

    // Reads the header row used by the whole call. In a grouped billing this is still the single
    // order p.NroPedido; only the items and the discount come from the whole group. UFCLIENTE
    // falls back to the company's state, so a client without a city counts as being in the same
    // state, while UFCONS stays null in that case.
    c.TbPedidos.SetSql(
        "select P.NROPEDIDO, P.RENDIMENTO, P.CODCLIENTE, CI.UF, P.NROMANIFESTO, P.OBS, P.CHAVEFSDA, P.TIPO, "
        "CIE.UF UFEMPRESA, coalesce(CI.UF, CIE.UF)  UFCLIENTE, P.CODVENDEDOR, P.OBSADICIONAIS, P.ID, P.DATA, "
        "P.NRODOCUMENTO, P.NROSERIE, P.DATAENTREGA, P.DATACONTINGENCIA, P.TIPODOC, P.DADOS_NFCE, P.OC, "
        "CL.CONTRIBUINTE, CL.CODREDE, P.NROPEDIDO_VEN, " +
        std::string(p.CodTipoEst >= 1 ? "CAST(:CODTIPOEST AS INTEGER) CODTIPOEST " : "P.CODTIPOEST ") +
        ", CL.CONSUM_FINAL, P.ESPECIE, P.QTDE_VOLUMES, CL.OPC_TRIBUTARIA, P.PADRAO_PEDIDO, E.VERSAONFE, "
        "P.NROPEDIDO_NFREF, P.VALCREDITO, P.CODCPAGTO, P.CODASSISTENTE, N.MOVESTOQUE, ES.UF UFCONS, P.COMPRADOR "
        "from PEDIDOS P "
        "left join CLIENTES CL on P.CODCLIENTE = CL.CODCLIENTE "
        "left join CIDADES CI on CL.CODCIDADE = CI.CODCIDADE "
        "left join ESTADOS ES on ES.UF = CI.UF "
        "left join EMPRESAS E on E.CODEMPRESA = :CODEMPRESA "
        "left join CIDADES CIE on E.CODCIDADE = CIE.CODCIDADE "
        "left join NATOPERACAO N on N.CODNATOPER = P.CODNATOPER "
        "where NROPEDIDO = :NROPEDIDO");
    c.TbPedidos.Set("CODEMPRESA", p.CodEmpresa).Set("NROPEDIDO", p.NroPedido);
    // The CODTIPOEST parameter is in the text only under this same condition, so the two tests
    // have to change together.
    if (p.CodTipoEst >= 1) c.TbPedidos.Set("CODTIPOEST", p.CodTipoEst);
    c.TbPedidos.Open();
    if (c.TbPedidos.IsEmpty()) return 0;  // no such order: nothing to bill
    if (c.Ped("TIPO") == "R") throw platform::Exception("[AVISO] Pedidos do tipo carga não devem ser faturados!");
    // Only a purchase order's notes are split by the items limit (billing never changes an order's kind).
    if (c.Ped("TIPO") == "M") {
        // An empty CONFIG gives 0, and InserirVenda applies the limit only from 1 upwards, so 0
        // means that purchase notes are not treated as split.
        QryAux.setSql("select C.LIMITENFCOMPRA from CONFIG C ");
        QryAux.open();
        c.LimiteNFCompra = Inteiro(QryAux);
        QryAux.close();
    }
    if (c.PedInt("NROPEDIDO_VEN") >= 1)
        throw platform::Exception("[AVISO] O pedido de bonificação " + Str(p.NroPedido) + " não pode ser faturado!");
    // An order that already carries a sale number ends with 0, the same result as an order that
    // does not exist, and no exception is raised. The parameter lets the caller leave this test
    // out.
    if (!p.NaoFaturadoComPedidoTravado) {
        QryAux.setSql("select count(*) from PEDIDOS where NROVENDA is not null and NROPEDIDO = :NROPEDIDO");
        QryAux.set("NROPEDIDO", p.NroPedido).open();
        const bool faturado = Inteiro(QryAux) > 0;
        QryAux.close();
        if (faturado) return 0;
    }

    c.Dados = std::make_unique<quenzo::TDadosAux>(DataBase, Transaction);
    quenzo::TDadosAux& dados = *c.Dados;
    // The natures, companies, clients and settings the call reads are nothing it writes.
    dados.LembrarLeituras();
    // Needs c.Dados, so it can only run after the object has been created. Besides the flag
    // returned here, it stores the count in c.QtdeParcelas.
    c.Parcelas = ParcelasDePagamentos(c);
    c.Manifestos = std::make_unique<TManifestos_Aux>(DataBase, Transaction);
    c.FiscalConfig = dados.ModuloDisponivel("Configurador Fiscal");
    // The calculator is handed this object's own TbVendas and TbVendas_Prods, the data sets that
    // InserirVenda closes and opens again for each sale. It gets QryAux3 only when the fiscal
    // configurator is off and a null pointer otherwise.
    c.Calculo =
        FabricaCalculo(DataBase, Transaction, dados, TbVendas, TbVendas_Prods, c.FiscalConfig ? nullptr : &QryAux3);
    // What the rules calculator and the tax lookups read for the items is nothing this call writes.
    // Its items data set is the sale's own, each item posted through it.
    if (auto* fiscal = dynamic_cast<TCalculoFiscal*>(c.Calculo.get())) {
        fiscal->LembrarLeituras();
        fiscal->ItensGravadosNoDataSet();
    }

    // With the production module on, one linked production order in a SITUACAO other than 2 or 4
    // is enough to refuse the billing. The test comes before a sale number is drawn and before
    // anything is written for the sale.
    if (dados.ModuloDisponivel("Ordens de Produção")) {
        QryAux.setSql(
            "select count(*) from ORDPROD_ITENSPEDS OPI join ORDENSPRODUCAO OP on OP.NROORDEM = OPI.NROORDEM where "
            "OPI.NROPEDIDO = :NROPEDIDO and       OP.SITUACAO <> 2 and OP.SITUACAO <> 4 ");
        QryAux.set("NROPEDIDO", p.NroPedido).open();
        const bool abertas = Inteiro(QryAux) > 0;
        QryAux.close();
        if (abertas)
            throw platform::Exception("[AVISO] O pedido " + Str(p.NroPedido) + " possui ordens de produção em aberto!");
    }

    // The series stored on the order wins over the one the caller passed. If neither is at least
    // 1, c.NroSerie stays below 1 and InserirVenda picks a series from the company and the
    // document type.
    c.NroSerie = c.PedInt("NROSERIE") >= 1 ? c.PedInt("NROSERIE") : p.NroSerie;
    c.CodEmpresa = p.CodEmpresa;
    if (dados.EmpresaSelecionada("PerfilEmpresaCarga") && c.PedInt("RENDIMENTO") == 4) c.CodEmpresa = 3;

    // When product groups belong to companies, the order is billed once for each company found
    // among its products and its exchanged products. A product whose group names no company goes
    // to the user's company: with user company 1 and groups of company 2 and of none, the list
    // becomes 1, 2. The "group by 1" removes duplicates, and FaturarEmpresas repeats the same
    // coalesce to pick the items of each company.
    if (GruposPorEmpresa()) {
        QryAux.setSql(
            "select coalesce(G.CODEMPRESA, CAST(:CODEMPRESA_USU AS INTEGER)) CODEMPRESA from PEDIDOS P "
            "left join PED_PRODS PP on P.NROPEDIDO = PP.NROPEDIDO "
            "left join TROCAS t on T.NROPEDIDO = P.NROPEDIDO "
            "join PRODUTOS PR on PP.CODPRODUTO = PR.CODPRODUTO or (PR.CODPRODUTO = T.CODPRODUTO) "
            "LEFT JOIN GRUPOS G on PR.CODGRUPO = G.CODGRUPO "
            "WHERE P.NROPEDIDO = :NROPEDIDO group by 1 order by 1");
        QryAux.set("CODEMPRESA_USU", static_cast<std::int32_t>(dados.qwCodEmpresa())).set("NROPEDIDO", p.NroPedido);
        for (QryAux.open(); !QryAux.eof(); QryAux.next()) c.Empresas.push_back(QryAux.fieldAt(0).asInt());
        QryAux.close();
    } else {
        // A company that is not registered would bill nothing and report no sale as if all went well.
        if (!dados.Empresa(c.CodEmpresa).Existe)
            throw platform::Exception("[AVISO] Empresa " + std::to_string(c.CodEmpresa) + " do pedido " +
                                      std::to_string(p.NroPedido) + " não cadastrada!");
        c.Empresas.push_back(c.CodEmpresa);
    }

    // The first sale number is drawn here, and FaturarEmpresas draws a new one only from the
    // second sale on. PrimeiraVenda keeps it so that later sales of the call can be linked to the
    // first through NROVENDAVINC.
    c.NroVenda = dados.ProxCod("VENDAS", "NROVENDA");
    c.PrimeiraVenda = c.NroVenda;
    c.ItensAgrupados = dados.ModuloDisponivel("Pedido de Compra - Lançar Produto Master") ||
                       dados.ModuloDisponivel("FCI") || !c.PedsAgrup.empty();
    const std::int32_t resultado = FaturarEmpresas(c);
    // TbVendas is closed and TIPONOTA read again by query, so the value is the one now stored for
    // the sale. The sale passed on is the last of the call, since that is what FaturarEmpresas
    // returns.
    if (resultado > 0 && dados.ModuloDisponivel("Vale Gás")) {
        TbVendas.Close();
        QryAux.setSql("select TIPONOTA from VENDAS where NROVENDA = :NROVENDA");
        QryAux.set("NROVENDA", resultado).open();
        const std::string tipoNota = QryAux.eof() ? "" : QryAux.fieldAt(0).asString();
        QryAux.close();
        ValesGas(c, resultado, tipoNota);
    }
    return resultado;
}

// Goes through the companies of the call and, for each, builds the item select, opens it and
// writes sales until the items run out. The loop index lives in the call object because
// EmpresaDaVenda reads it from there, so the sale helpers depend on it being current.
std::int32_t TGerarFaturamento_DSTAux::FaturarEmpresas(TChamada& c) {
    quenzo::TDadosAux& dados = *c.Dados;
    const TParamsFaturamento& p = c.p;
    bool primeiraEmpresa = true;
    for (c.EmpresaAtual = 0; c.EmpresaAtual < c.Empresas.size(); ++c.EmpresaAtual) {
        if (!primeiraEmpresa) c.NroVenda = dados.ProxCod("VENDAS", "NROVENDA");
        primeiraEmpresa = false;

        // Document type of this company's sales.
        const std::string tipoDocPed = c.Ped("TIPODOC");
        const std::string tipo = c.Ped("TIPO");
        // The first match decides. The order's own type comes first, with "F" on an exchange order
        // (TIPO "T") turned into "E". Next, with electronic invoices available and no type from
        // the caller, orders other than "V" and "4" get "E". Then comes the caller's type, then
        // "F" for a final consumer. So a "V" order without a type, for a final consumer and with
        // the NFC module on, becomes "F", while an "M" order under the same settings and with
        // electronic invoices becomes "E".
        if (!tipoDocPed.empty()) c.TipoDoc = (tipoDocPed == "F" && tipo == "T") ? "E" : tipoDocPed;
        else if (p.TipoDoc.empty() && tipo != "V" && tipo != "4" && dados.ModuloDisponivel("NF Eletrônica"))
            c.TipoDoc = "E";
        else if (!p.TipoDoc.empty()) c.TipoDoc = p.TipoDoc;
        else if (c.Ped("CONSUM_FINAL") == "T" && dados.ModuloDisponivel("NFC Eletrônica")) c.TipoDoc = "F";
        else c.TipoDoc = dados.ModuloDisponivel("NF Eletrônica") ? "E" : "N";

        // The item query of the company.
        const bool fci = dados.ModuloDisponivel("FCI");
        const bool master = dados.ModuloDisponivel("Pedido de Compra - Lançar Produto Master");
        const bool grupos = GruposPorEmpresa();
        // The order type's nature of each item is read only when the sale takes it (the classic
        // calculator without a nature given); the tax figures' test can fail, so it stays with them.
        const bool naturezaDoItem = (!c.FiscalConfig && PedidosNatureza() && p.CodNatOper.empty()) ||
                                    dados.ModuloDisponivel("Figuras Tributárias");
        // Picks the best matching nature for each item. Empty columns of PEDIDOS_NATUREZA act as
        // wildcards, and the final "order by" puts specific rows ahead of general ones: if one row
        // names company 2 and another names none, company 2 gets its own row. Bonus items are
        // looked up as type 'B' whatever the order's type, a product without a type counts as 'R',
        // and an order with a manifest takes CODNATOPER_VEND instead of CODNATOPER.
        std::string natureza =
            "(SELECT  first 1 CASE WHEN COALESCE(P.NROMANIFESTO, 0) > 0 THEN PN.CODNATOPER_VEND ELSE PN.CODNATOPER END "
            " from PEDIDOS_NATUREZA PN  left join CLIENTES CL on CL.CODCLIENTE = P.CODCLIENTE "
            "where case when coalesce(PP.BONIFIC,'') = 'T' then 'B' else P.TIPO end = PN.TIPOPEDIDO "
            " and CASE WHEN PN.CODEMPRESA is not null then PN.CODEMPRESA ELSE :CODEMPRESA END = :CODEMPRESA "
            " and CASE WHEN coalesce(PN.TIPOPRODUTO, '') <> '' then PN.TIPOPRODUTO ELSE COALESCE(PR.TIPOPRODUTO, 'R') "
            "END = COALESCE(PR.TIPOPRODUTO, 'R') "
            " and CASE WHEN CAST(:FORAESTADO AS CHAR(1)) = 'T' THEN 'T' ELSE 'F' END = PN.FORAESTADO and ";
        // A row tied to a tax figure applies only if the figure lists the item's product; a row
        // without a figure applies to all products. Each fragment ends in "and" because the next
        // one continues the same condition.
        if (dados.ModuloDisponivel("Figuras Tributárias"))
            natureza +=
                " case  when coalesce(PN.COD_FIGURA_TRIB, 0) > 0 then (select CODPRODUTO from FIGURAS_TRIBUTARIAS_PRODS "
                "FTP where FTP.COD_FIGURA_TRIB = PN.COD_FIGURA_TRIB and pp.codproduto = FTP.codproduto)  else "
                "PP.CODPRODUTO end = PP.CODPRODUTO and ";
        natureza +=
            " (coalesce(PN.RENDIMENTO,0) = 0 or P.RENDIMENTO = PN.RENDIMENTO) "
            " and (coalesce(PN.TIPODOC,'') = '' or PN.TIPODOC = CAST(:TIPODOC AS VARCHAR(2))) "
            " and (coalesce(PN.CONTRIBUINTE,'') = ''  or PN.CONTRIBUINTE = CL.CONTRIBUINTE) "
            " order by nullif(PN.CODEMPRESA, 0) NULLS LAST, coalesce(PN.RENDIMENTO, 0) DESC, "
            "nullif(PN.TIPOPRODUTO, '') NULLS LAST, nullif(PN.CONTRIBUINTE, '') NULLS LAST ) CODNATOPER, ";
        // The column remains in the select as a null with the same name, so the reader of
        // CODNATOPER and the column count of both union halves are unaffected. The parameters
        // FORAESTADO, CODEMPRESA and TIPODOC vanish with the subselect, which is why they are
        // bound under the same flag below.
        if (!naturezaDoItem) natureza = "CAST(NULL AS VARCHAR(20)) CODNATOPER, ";
        // The state of one order's client is its row's; orders billed together keep their own.
        const std::string ufCons =
            c.PedsAgrup.empty() ? "CAST(:UFCONS AS CHAR(2)) UFCONS, "
                                : "(select e.UF from clientes c left join cidades ci on c.codcidade = ci.codcidade "
                                  "left join estados e on ci.uf = e.uf where c.codcliente = p.codcliente) UFCONS, ";
        // Shared by the plain item select and the master product select, so that both halves of
        // the union end in the same columns in the same order. A column added here must also enter
        // the "group by" of the master half.
        const std::string combustiveis =
            ", PP.VALDESPOUTRAS, PR.CODIF, PR.VALIQPROD, PR.CODANP, PR.DESCANP, PR.PERC_GLP, PR.PERC_GNN, "
            "PR.PERC_GNI, PR.VALPARTIDA, " +
            ufCons +
            "PP.NROCOMBOPROD, PP.BONIFIC, PP.CODDESCONTO, PP.DESCONTARFLEX, PR.ORIGEM, PR.PRODUTO,  PR.CEST, "
            "PP.NROITEMPED_NFE , PP.NROPROMOCAO NROPROMOCAO_ITEM, PP.QTDE QTDE_TOTAL_ITEM, PR.CODBARRASFAB ";
        // With the FCI module the billed quantity is that of the sheet (F.QTDE) and not the
        // item's, and the sheet number travels with the row. QTDE_TOTAL_ITEM still carries the
        // whole quantity of the item from PP.QTDE.
        const std::string joinFci = fci ? "left join FCI_NROFICHA(PP.CODPRODUTO, PP.QTDE, P.NROMANIFESTO, "
                                          "P.CODEMPRESA) F on F.CODPRODUTO = PP.CODPRODUTO "
                                        : "";
        const std::string filtro = FiltroPedidos(c.PedsAgrup, "PP.NROPEDIDO");
        // Of one order the item select reads the order's row only for these columns, unless the
        // nature, the FCI sheet or the master products ask for more of it.
        const bool colunasDoPedido = c.PedsAgrup.empty() && !naturezaDoItem && !fci && !master;
        // A product's group, by its key at most one row, is read only for the company filter.
        const std::string joinGrupos = grupos ? "left join GRUPOS G on PR.CODGRUPO = G.CODGRUPO " : "";
        // Items with a zero or null quantity are dropped by the "where" and never reach a sale.
        // When colunasDoPedido is true the join with PEDIDOS is left out altogether, so a new
        // reference to the alias P in this select must also switch that flag off, or the statement
        // will not compile.
        std::string sql =
            "select 'F' BUSCAR_PRECO, PP.NROPEDIDO, PP.NROITEM, PP.CODPRODUTO, CASE WHEN coalesce(PP.DESCRICAO, '') = "
            "'' then PR.PRODUTO ELSE PP.DESCRICAO END DESCRICAO, " +
            std::string(fci ? "F.QTDE, " : "PP.QTDE, ") +
            "PP.PRECO, PP.PRECO_S_DESC, PP.PRECOMINIMO, PR.PERCIPI, PP.CODLISTA, PR.UN, CF.CODCLASSFISCAL, "
            "PR.SITTRIB, PR.CODCLASSFISCAL CODCLASSFISCAL_PROD, PR.CODNATOPER_DENTRO, PR.CODNATOPER_FORA, " +
            natureza +
            "PR.MEDICAMENTO, PP.VALFLEX, PP.UN UN_ITEM, PP.NROPROMOCAO, PP.NRODESC_, PP.VALICMSSUBST, PP.NROCOMBO, "
            "PP.VALORFRETE, PP.DATA_LOC_INI, PP.DATA_LOC_FIN, PP.QTDEAUX, PP.TIPO_COTACAO, PP.VALOR_COTACAO, "
            "PP.VALUNIT_COTACAO, PP.VALTOTAL_COTACAO, " +
            std::string(colunasDoPedido ? "CAST(:OC AS VARCHAR(60)) OC, CAST(:COMPRADOR AS VARCHAR(60)) COMPRADOR, "
                                        : "P.OC, P.COMPRADOR, ") +
            "PP.VALFCPST " + std::string(fci ? ", F.NROFICHA " : "") + combustiveis + "from PED_PRODS PP " +
            std::string(colunasDoPedido ? "" : "JOIN PEDIDOS P ON PP.NROPEDIDO = P.NROPEDIDO ") +
            "left join PRODUTOS PR on PP.CODPRODUTO = PR.CODPRODUTO " + joinGrupos +
            "left join CLASSFISCAL CF on PR.CODCLASSFISCAL = CF.CODCLASSFISCAL " + joinFci +
            "where CAST(COALESCE(PP.QTDE, 0) AS NUMERIC(15,6)) > 0 AND " + filtro;
        // Uses the same fallback to the user's company as the query that filled c.Empresas, so a
        // product falls under the same company in both places. It is appended to both halves of
        // the union.
        const std::string filtroGrupo =
            grupos
                ? " and coalesce(G.CODEMPRESA, CAST(:CODEMPRESA_USU AS INTEGER)) = CAST(:CODEMPRESA_VENDA AS INTEGER)"
                : "";
        sql += filtroGrupo;
        // For purchase orders, adds rows for the master product next to those of the products
        // ordered, marked BUSCAR_PRECO 'T' and with item number 0. The quantity is converted
        // through the two unit factors: 10 units with factor 12, going to a unit with factor 6,
        // become 10 * 12 / 6 = 20. If either factor is missing or zero, the quantity is kept as it
        // is.
        if (master) {
            sql +=
                " union all select 'T' BUSCAR_PRECO, PP.NROPEDIDO, 0 NROITEM, PR.CODPRODUTO, PR.PRODUTO DESCRICAO, "
                "SUM(CASE WHEN COALESCE(PU1.FATOR, 0) > 0 AND COALESCE(PU2.FATOR, 0) > 0 THEN PP.QTDE * PU1.FATOR / "
                "PU2.FATOR ELSE PP.QTDE END) QTDE, PR.PRECOVENDA PRECO, PR.PRECOVENDA PRECO_S_DESC, PR.PRECOVENDA "
                "PRECOMINIMO, PR.PERCIPI, NULL CODLISTA, PR.UN, CF.CODCLASSFISCAL, PR.SITTRIB, PR.CODCLASSFISCAL, "
                "PR.CODNATOPER_DENTRO, PR.CODNATOPER_FORA, " +
                natureza +
                "PR.MEDICAMENTO, 0 VALFLEX, PR.UN UN_ITEM, NULL NROPROMOCAO, NULL NRODESC_, NULL VALICMSSUBST, NULL "
                "NROCOMBO, NULL VALORFRETE, PP.DATA_LOC_INI, PP.DATA_LOC_FIN, PP.QTDEAUX, PP.TIPO_COTACAO, "
                "PP.VALOR_COTACAO, PP.VALUNIT_COTACAO, PP.VALTOTAL_COTACAO, P.OC, P.COMPRADOR, PP.VALFCPST " +
                std::string(fci ? ", F.NROFICHA " : "") + combustiveis +
                "from PED_PRODS PP JOIN PEDIDOS P ON PP.NROPEDIDO = P.NROPEDIDO "
                "join PRODUTOS PRMASTER on PP.CODPRODUTO = PRMASTER.CODPRODUTO "
                "join PRODUTOS PR on PRMASTER.CODPRODUTO_MASTER = PR.CODPRODUTO "
                "left join PRODUTOS_UNCONV PU1 on PRMASTER.CODPRODUTO = PU1.CODPRODUTO AND PRMASTER.UN = PU1.UN "
                "left join PRODUTOS_UNCONV PU2 on PRMASTER.CODPRODUTO = PU2.CODPRODUTO AND PR.UN = PU2.UN " +
                joinGrupos + "left join CLASSFISCAL CF on PR.CODCLASSFISCAL = CF.CODCLASSFISCAL " + joinFci +
                "where P.TIPO = 'M' AND COALESCE(PP.QTDE, 0) > 0 AND " + filtro + filtroGrupo +
                " group by PP.NROPEDIDO, PR.CODPRODUTO, PR.PRODUTO, PR.PRECOVENDA, PR.PERCIPI, PR.UN, "
                "CF.CODCLASSFISCAL, PR.SITTRIB, PR.CODCLASSFISCAL, PR.CODNATOPER_DENTRO, PR.CODNATOPER_FORA, P.TIPO, "
                "PR.TIPOPRODUTO, PR.MEDICAMENTO, PR.UN, P.NROMANIFESTO, PP.DATA_LOC_INI, PP.DATA_LOC_FIN, "
                "P.RENDIMENTO, PP.QTDEAUX, PP.TIPO_COTACAO, PP.VALOR_COTACAO, PP.VALUNIT_COTACAO, "
                "PP.VALTOTAL_COTACAO, P.OC, P.COMPRADOR, PP.VALFCPST, PR.CODIF, PR.VALIQPROD, PR.CODANP, PR.DESCANP, "
                "PR.PERC_GLP, PR.PERC_GNN, PR.PERC_GNI, PR.VALPARTIDA, P.CODCLIENTE, PP.CODPRODUTO " +
                std::string(fci ? ", F.NROFICHA " : "") +
                ", PP.VALDESPOUTRAS, PP.NROCOMBOPROD, PP.BONIFIC, PP.CODDESCONTO, PP.DESCONTARFLEX, PR.ORIGEM, "
                "PR.PRODUTO, PR.CEST, PP.NROITEMPED_NFE, PP.NROPROMOCAO, PP.QTDE, PR.CODBARRASFAB ";
        }
        // The positions count the select list: 17 is CODNATOPER_FORA and 2 is NROPEDIDO. Numbers
        // are used because the statement may be a union; adding or removing a column before the
        // seventeenth would silently change the sort.
        if (dados.EmpresaSelecionada("PerfilOrdemNaturezaFora")) sql += " ORDER BY 17, 2";
        const std::int32_t empresaVenda = EmpresaDaVenda(c);
        c.Itens.Close();
        c.Itens.SetSql(sql);
        // These parameters exist only inside the nature subselect. FORAESTADO is 'F' when client
        // and company share the state, which includes a client without a city, because UFCLIENTE
        // then repeats the company's state.
        if (naturezaDoItem)
            c.Itens.Set("FORAESTADO", c.Ped("UFCLIENTE") == c.Ped("UFEMPRESA") ? "F" : "T")
                .Set("CODEMPRESA", c.Empresas[c.EmpresaAtual])
                .Set("TIPODOC", c.TipoDoc);
        if (grupos)
            c.Itens.Set("CODEMPRESA_USU", static_cast<std::int32_t>(dados.qwCodEmpresa()))
                .Set("CODEMPRESA_VENDA", empresaVenda);
        if (c.PedsAgrup.empty()) c.Itens.ParamByName("UFCONS").setValue(c.TbPedidos.FieldByName("UFCONS").Value());
        if (colunasDoPedido)
            for (const char* coluna : {"OC", "COMPRADOR"})
                c.Itens.ParamByName(coluna).setValue(c.TbPedidos.FieldByName(coluna).Value());
        BindPedidos(c.Itens, c.PedsAgrup, c.NroPedido());
        c.Itens.SetWriteBack(false);
        c.Itens.Open();
        // Walks to the end and back before billing starts, since InserirVenda compares RecordCount
        // with the limit of purchase notes and needs the count of the whole result, not of the
        // rows fetched so far.
        c.Itens.Last();
        c.Itens.First();

        // No item to bill for this company: the manifest lots are still launched, the order is set
        // to SITUACAO 3 with today's date, and the method ends here with 0, without going on to
        // further companies.
        if (c.Itens.IsEmpty()) {
            LancarLotesManifesto(c);
            fQryaux.setSql(
                "update PEDIDOS set SITUACAO = 3, DATAFINALIZACAO = CURRENT_DATE where NROPEDIDO = :NROPEDIDO");
            fQryaux.set("NROPEDIDO", c.NroPedido()).execute();
            return 0;
        }
        c.ContadorItem = 0;
        bool primeiraVendaEmpresa = true;
        // Each pass writes one sale, and the four steps depend on their order: IniciarVenda fills
        // v, InserirVenda writes the header from it and opens the item data set, GerarItens posts
        // into that data set, and FecharVenda closes the sale. There is no Next in this loop; it
        // ends only because the called steps move c.Itens forward.
        while (!c.Itens.Eof()) {
            // Purchase orders are left out because IniciarVenda draws their number itself once
            // c.Itens has passed the first row. Drawing here as well would use up two numbers for
            // one sale.
            if (!primeiraVendaEmpresa && c.Ped("TIPO") != "M") c.NroVenda = dados.ProxCod("VENDAS", "NROVENDA");
            primeiraVendaEmpresa = false;
            TVenda v;
            IniciarVenda(c, v);
            InserirVenda(c, v);
            GerarItens(c, v);
            FecharVenda(c, v);
            c.UltimaVenda = c.NroVenda;
        }
        // Only an exchange order has indemnities to return (billing never changes an order's kind).
        if (c.Ped("TIPO") == "T") GerarPedidoDasIndenizacoes(c.NroPedido(), dados);
    }
    return c.UltimaVenda;
}

// ---- Sale header ----

std::string TGerarFaturamento_DSTAux::NaturezaCabecalho(TChamada& c, TVenda& v) {
    // Returns an SQL expression, not a code. InserirVenda places it in the insert and in a
    // separate select, so it relies on the aliases P, E, CIC and CIE of that "from". A nature
    // known beforehand goes into v.NaturezaFixa and is bound as NAT_FIXA.
    quenzo::TDadosAux& dados = *c.Dados;
    const std::int32_t empresa = EmpresaDaVenda(c);
    // With the fiscal configurator the sale is inserted without a nature. The join with
    // NATOPERACAO then finds no row, and TIPONOTA takes its default 'S'.
    if (c.FiscalConfig) return " cast(NULL as varchar(20)) ";
    if (PedidosNatureza() && c.p.CodNatOper.empty()) {
        // The header takes the nature of the item on which c.Itens stands, that is, the first item
        // of this sale. It can be read here because the same conditions made the item select
        // include the nature subselect.
        const std::string nat = c.Itens.FieldByName("CODNATOPER").AsString();
        if (nat.empty())
            throw platform::Exception("[AVISO] Natureza de operação do item não encontrada! Pedido " +
                                      Str(c.NroPedido()) + " produto " + c.Itens.FieldByName("CODPRODUTO").AsString());
        v.NaturezaFixa = ChangeCFOP(nat, dados, c.p.TipoDoc);
        return " CAST(:NAT_FIXA AS VARCHAR(20)) ";
    }
    if (!c.p.CodNatOper.empty()) {
        v.NaturezaFixa = ChangeCFOP(c.p.CodNatOper, dados, c.p.TipoDoc);
        return " CAST(:NAT_FIXA AS VARCHAR(20)) ";
    }
    const bool cafe = dados.EmpresaSelecionada("PerfilFilialCafe");
    const bool a2 = cafe && empresa == 2;
    // Variants for the coffee branch profile. Its company 2 uses 910.4 for bonuses and 949.6 for
    // exchanges, and the others use 910.1 and 949.1. The ordinary sale is 101 for the profile's
    // other companies and 102 elsewhere, unless the 405 profile, tested last, replaces both.
    const std::string sufBonif = a2 ? "4" : "1";
    const std::string sufTroca = a2 ? "6" : "1";
    const std::string sufCafe = cafe && !a2 ? "101.2" : "102.1";
    std::string padrao = cafe && !a2 ? "101" : "102";
    if (dados.EmpresaSelecionada("PerfilNatureza405")) padrao = "405";
    // A sale counts as interstate only if both states are known and differ and the nature is not a
    // face-to-face one. A comparison with a null state is never true in SQL, so a client without a
    // city ends up with the '5.' codes.
    const std::string inter = "(CIC.UF <> CIE.UF) and (coalesce(N.OPER_PRESENCIAL, 'F') = 'F')";
    // Brings the NAT_SERIE parameter into the statement. The other ways out of this method do not
    // have it, which is why InserirVenda asks hasParam before binding it.
    const std::string serie = "(select CODNATOPER from PROXNRONF where NROSERIE = :NAT_SERIE)";
    std::string parteCafe = " ";
    // Opens an outer case for orders containing a coffee group and stops right after its "else".
    // The matching "end" is added in the return below under the same cafe flag; the two have to
    // stay paired.
    if (cafe)
        parteCafe =
            "  case when (select count(*) from PED_PRODS PP join PRODUTOS PR on PP.CODPRODUTO = PR.CODPRODUTO join "
            "GRUPOS G on PR.CODGRUPO = G.CODGRUPO where (G.DESCRICAO containing 'CAFÉ' or G.DESCRICAO containing "
            "'CAFE') and PP.NROPEDIDO = P.NROPEDIDO) > 0 then case when " +
            inter + " then '6." + sufCafe + "' else '5." + sufCafe + "' end else ";
    // Order of precedence: bonus, exchange, company with a price increase for individuals, coffee,
    // the nature of the series, the default. From the series only the part after the first two
    // characters is kept: "5.102.1" gives "102.1", and an interstate sale gets "6.102.1". The code
    // is matched against NATOPERACAO, so an unregistered one results in null and not in an invalid
    // nature.
    return "(select N.CODNATOPER from NATOPERACAO N  where N.CODNATOPER = case when P.TIPO = 'B' then case when " +
           inter + " then '6.910." + sufBonif + "' else '5.910." + sufBonif +
           "' end when P.TIPO = 'T' then CASE WHEN " + inter + " then '6.949." + sufTroca + "' else '5.949." +
           sufTroca + "' end when coalesce(E.PERCACRESC_PRECOPF, 0) > 0 then CASE WHEN " + inter +
           " then '6.104.1' else '5.104.1' end else " + parteCafe + "case when coalesce(" + serie +
           ", '') <> '' then case when " + inter + " then '6.' else '5.' end || case when " + serie +
           " <> '' then substring(" + serie + " FROM 3 FOR 8) end else case when " + inter + " then '6." + padrao +
           ".1' else '5." + padrao + ".1' end end " + (cafe ? "  end " : "") + "end)";
}

// Prepares in v what the header insert needs and runs the refusals that concern one sale. A
// refusal over the manifest also cancels the order and commits that, while a refusal over a block
// leaves the order as it is.
void TGerarFaturamento_DSTAux::IniciarVenda(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    const TParamsFaturamento& p = c.p;
    // The promotion limit question is answered yes on the server: the quantities stay, so the
    // quantities beyond a promotion's limit are not even read.
    if (c.Ped("TIPO") == "M" && c.Itens.RecNo() >= 2) c.NroVenda = dados.ProxCod("VENDAS", "NROVENDA");

    // Must run while c.Itens still stands on the first item of this sale, because the nature may
    // be taken from that row.
    v.NaturezaExpr = NaturezaCabecalho(c, v);
    const std::int32_t manifesto = c.PedInt("NROMANIFESTO");
    const std::int32_t vendedor = c.PedInt("CODVENDEDOR");
    v.DataSaida = dados.Hoje();
    auto texto = [](Query& q, std::string_view f) { return TValorSQL::De(q.field(f).asString()); };
    // Carrier, plate, state and RNTC come from one of three places: the delivery list or load
    // given by the caller, the order's own carrier, or the sale that issued the manifest. A
    // TValorSQL with an expression is written into the insert, and one without is bound as a
    // parameter; InserirVenda tells them apart by Expr being empty.
    if (manifesto < 1) {
        if (p.NroRom >= 1 || p.NroLote >= 1) {
            const bool rom = p.NroRom >= 1;
            QryAux.setSql(rom ? "select R.NROVEICULO from ROMANEIO_DST R where R.NROROMANEIO = :NRO"
                              : "select NROVEICULO from LOTECARGA  where NROLOTECARGA = :NRO");
            QryAux.set("NRO", rom ? p.NroRom : p.NroLote).open();
            // The vehicle is looked up first because it decides the second query: with a vehicle,
            // plate, state and RNTC are the vehicle's; without one, they are those of the carrier
            // and its city. When both a delivery list and a load are given, the delivery list is
            // used.
            const bool semVeiculo = Inteiro(QryAux) < 1;
            QryAux.close();
            if (rom)
                QryAux.setSql(
                    semVeiculo
                        ? "select R.CODTRANSP, TR.PLACA, R.DATAFINALIZACAO, R.DATASAIDA, CI.UF, TR.FRETEPORCONTA, "
                          "TR.RNTC from ROMANEIO_DST R join TRANSPORTADORAS TR ON TR.CODTRANSP = R.CODTRANSP "
                          "left join CIDADES CI on CI.CODCIDADE = TR.CODCIDADE where R.NROROMANEIO = :NRO"
                        : "select R.CODTRANSP, T.PLACA, R.DATAFINALIZACAO, R.DATASAIDA, T.UF, TR.FRETEPORCONTA, "
                          "T.RNTC from ROMANEIO_DST R left join TRANSP_VEICULOS T on R.NROVEICULO = "
                          "T.NROVEICULO left join TRANSPORTADORAS TR ON TR.CODTRANSP = R.CODTRANSP where "
                          "R.NROROMANEIO = :NRO");
            else
                QryAux.setSql(
                    semVeiculo ? "select L.CODTRANSP, TR.PLACA, CI.UF, TR.FRETEPORCONTA, TR.RNTC from LOTECARGA L join "
                                 "TRANSPORTADORAS TR ON TR.CODTRANSP = L.CODTRANSP left join CIDADES CI on "
                                 "CI.CODCIDADE = TR.CODCIDADE where L.NROLOTECARGA = :NRO"
                               : "select L.CODTRANSP, T.PLACA, T.UF, TR.FRETEPORCONTA, T.RNTC from LOTECARGA L left "
                                 "join TRANSP_VEICULOS T on L.NROVEICULO = T.NROVEICULO left join TRANSPORTADORAS TR "
                                 "ON TR.CODTRANSP = L.CODTRANSP where L.NROLOTECARGA = :NRO");
            QryAux.set("NRO", rom ? p.NroRom : p.NroLote).open();
            v.Transp = QryAux.field("CODTRANSP").asInt() < 1
                           ? TValorSQL::Nulo()
                           : TValorSQL::De(std::int64_t{QryAux.field("CODTRANSP").asInt()});
            v.Placa = texto(QryAux, "PLACA");
            v.UFPlaca = QryAux.field("PLACA").isNull() ? TValorSQL::Nulo() : texto(QryAux, "UF");
            v.RNTC = texto(QryAux, "RNTC");
            // DATASAIDA is selected only for a delivery list, so rom has to be tested before the
            // field is touched. The date found replaces today's and is later stored in
            // DT_BASE_FAT.
            if (rom && !QryAux.eof() && !QryAux.field("DATASAIDA").isNull())
                v.DataSaida = QryAux.field("DATASAIDA").asDate();
            // Zero is an accepted value here, hence the separate null test and >= 0. When nothing
            // is set, the insert falls back to the order's own FRETEPORCONTA.
            if (!QryAux.eof() && !QryAux.field("FRETEPORCONTA").isNull() && QryAux.field("FRETEPORCONTA").asInt() >= 0)
                v.FretePorConta = QryAux.field("FRETEPORCONTA").asString();
            QryAux.close();
        } else {
            // Subselects evaluated inside the insert, where P is the order. State and RNTC are
            // filled only if the carrier has a plate, so the sale does not get a vehicle state
            // without a vehicle.
            v.Transp = TValorSQL::Expressao(" P.CODTRANSP ");
            v.Placa = TValorSQL::Expressao(" (select T.PLACA from TRANSPORTADORAS T where P.CODTRANSP = T.CODTRANSP) ");
            v.UFPlaca = TValorSQL::Expressao(
                " (select CI.UF from TRANSPORTADORAS T, CIDADES CI   where P.CODTRANSP = T.CODTRANSP and T.CODCIDADE = "
                "CI.CODCIDADE    AND coalesce(T.PLACA, '') <> '') ");
            v.RNTC = TValorSQL::Expressao(
                " (select T.RNTC from TRANSPORTADORAS T where P.CODTRANSP = T.CODTRANSP AND coalesce(T.PLACA, '') <> '') ");
        }
    } else {
        if (!dados.EmpresaSelecionada("PerfilSemUltimoManifesto")) {
            const std::int32_t ultimo = c.Manifestos->UltimoManifestoVendedor(static_cast<std::int16_t>(vendedor));
            c.Manifestos->NroManifesto = ultimo;
            if (manifesto != ultimo) {
                // Cancelar commits before the exception is thrown, so the cancellation survives a
                // rollback by the caller. Whatever else was pending in the transaction is
                // committed with it.
                Cancelar(c.NroPedido());
                throw platform::Exception("[AVISO] O Pedido foi cancelado, último manifesto cadastrado " + Str(ultimo));
            }
        }
        // Set again after the check above, which may have left the seller's latest manifest here.
        // DetalharManifesto and Fechado are called on this object next, so number and company must
        // be in place first.
        c.Manifestos->NroManifesto = manifesto;
        c.Manifestos->CodEmpresa = p.CodEmpresa;
        if (dados.ModuloDisponivel("Lotes Medicamentos")) {
            std::vector<std::string> produtos;
            QryAux.setSql("select CODPRODUTO from PED_PRODS where NROPEDIDO = :NROPEDIDO group by 1");
            QryAux.set("NROPEDIDO", c.NroPedido()).open();
            for (; !QryAux.eof(); QryAux.next()) produtos.push_back(QryAux.fieldAt(0).asString());
            QryAux.close();
            c.Manifestos->DetalharManifesto(produtos);
        }
        if (c.Manifestos->Fechado(vendedor)) {
            Cancelar(c.NroPedido());
            throw platform::Exception("[AVISO] O Pedido foi cancelado pois o manifesto vinculado está fechado!");
        }
        if (dados.ModuloDisponivel("Faturamentos - Não exibir transportadora em NFE de Manifesto")) {
            v.Transp = TValorSQL::Nulo();
            v.Placa = v.UFPlaca = v.RNTC = TValorSQL::De(std::string());
        } else {
            // Finds the sale that issued the manifest: same seller, document number equal to the
            // manifest number, not cancelled, and a nature whose first five characters are in the
            // constant list ("5.102.1" is compared as "5.102"). The vehicle now assigned to the
            // seller wins over the data stored in that sale whenever it has a plate.
            QryAux.setSql(
                "select V.CODTRANSP, CASE WHEN COALESCE(TV.PLACA, '') <> '' THEN TV.PLACA ELSE V.PLACAVEICULO end "
                "PLACAVEICULO, CASE WHEN COALESCE(TV.PLACA, '') <> '' THEN TV.UF else V.UFVEICULO end UFVEICULO,  CASE "
                "WHEN COALESCE(TV.PLACA, '') <> '' THEN TV.RNTC else V.RNTC end RNTC  from VENDAS V join VENDEDORES VE "
                "on V.CODVENDEDOR = VE.CODVENDEDOR left join TRANSP_VEICULOS TV on VE.NROVEICULO = TV.NROVEICULO where "
                "substring(V.CODNATOPER from 1 for 5) in (" +
                std::string(kNaturezasManifesto) +
                ") and V.SITUACAO <> 'C'  and V.CODVENDEDOR = :CODVENDEDOR and V.NRODOCUMENTO = :NROMANIFESTO");
            QryAux.set("CODVENDEDOR", vendedor).set("NROMANIFESTO", manifesto).open();
            v.Transp = QryAux.fieldAt(0).asInt() < 1 ? TValorSQL::Nulo()
                                                     : TValorSQL::De(std::int64_t{QryAux.fieldAt(0).asInt()});
            v.Placa = texto(QryAux, "PLACAVEICULO");
            v.UFPlaca = TValorSQL::De(QryAux.field("UFVEICULO").asString().substr(0, 2));
            v.RNTC = texto(QryAux, "RNTC");
            QryAux.close();
        }
    }
    // Plate rule.
    if (c.Ped("UFCLIENTE") != c.Ped("UFEMPRESA") ||
        (c.Ped("VERSAONFE") == "4.00" && dados.ModuloDisponivel("Faturamentos - Não enviar PLACA/UF dentro do estado")))
        v.Placa = v.UFPlaca = v.RNTC = TValorSQL::De(std::string());

    // The order's row was read at the start of the call: its blocks are counted by its number.
    QryAux.setSql("select count(PB.NRO) from PED_BLOQUEIOS PB where PB.NROPEDIDO = :NROPEDIDO and PB.STATUSBLOQ = 'B'");
    QryAux.set("NROPEDIDO", c.NroPedido()).open();
    const bool bloqueado = Inteiro(QryAux) > 0;
    QryAux.close();
    if (bloqueado) throw platform::Exception("[AVISO] O pedido " + Str(c.NroPedido()) + " esta bloqueado, verifique!");
    if (dados.ModuloDisponivel("Cobranças") && c.Ped("TIPO") == "M") c.Calculo->ContasACobrar(vendedor);
    // Placed after the checks on manifest and blocks, so a refused order launches no lots.
    LancarLotesManifesto(c);
    // An empty text stands for "no assistant"; InserirVenda then leaves the column out of its
    // update instead of writing an empty value.
    v.CodAssistente = c.TbPedidos.FieldByName("CODASSISTENTE").IsNull() ? "" : c.Ped("CODASSISTENTE");
}

// Writes the header in two steps, an insert that copies from the order and an update with the
// values worked out here, and then opens the new sale for the items. Between the two, the series
// counter may be advanced, so the method has effects beyond the VENDAS row.
void TGerarFaturamento_DSTAux::InserirVenda(TChamada& c, TVenda& v) {
    quenzo::TDadosAux& dados = *c.Dados;
    const TParamsFaturamento& p = c.p;
    const std::int32_t empresa = EmpresaDaVenda(c);
    // Adds VOLQUANTIDADE to the column list, and the same flag adds its value to the select
    // further down. If only one side changed, all later columns would shift.
    const bool volumes =
        dados.EmpresaSelecionada("PerfilVolumesConferencia") || dados.ModuloDisponivel("Conferência de Pedidos");
    const bool porData =
        dados.EmpresaSelecionada("PerfilDataEntrega") || dados.EmpresaSelecionada("PerfilDataContingencia");
    const bool comAssistente = !v.CodAssistente.empty();
    auto valor = [](const TValorSQL& x, const char* nome) {
        return x.Expr.empty() ? std::string(" :") + nome + " " : x.Expr;
    };

    // Used by the insert and again by the nature query below, so both see the same rows. The
    // expression in v.NaturezaExpr depends on the aliases declared here.
    const std::string de =
        "from PEDIDOS P left join CLIENTES CL on P.CODCLIENTE = CL.CODCLIENTE "
        "left join CIDADES CIC on CL.CODCIDADE = CIC.CODCIDADE left join EMPRESAS E on E.CODEMPRESA = :CODEMPRESA_E "
        "left join CIDADES CIE on E.CODCIDADE = CIE.CODCIDADE ";
    // Order-derived columns go in with the insert; the bound values follow in one update of the row.
    std::string sql =
        "INSERT INTO VENDAS (NROVENDA, DATA, DATAPRIMVENCTO, TIPONOTA, IPIPRIMPARC, CODCLIENTE, CODCPAGTO, "
        "VALDESCONTO, CODVENDEDOR, RENDIMENTO, CODPORTADOR, CODTRANSP, FRETEPORCONTA, CODBANCO, CODNATOPER, "
        "PLACAVEICULO, VALORFRETE, OC, COMPRADOR, PERCCOMISS, UFVEICULO, CALCULAPESO" +
        std::string(volumes ? ", VOLQUANTIDADE" : "") +
        ", DESPBANCO, RNTC, LANCOU_IMP_PED, CODTIPOEST, ESPECIE, CALCULOUDESPOUTRAS, VALDESPOUTRAS, PERCDESCONTOABAT, "
        "VALCREDITO, CODPLANOCONTA) select CAST(:NROVENDA AS INTEGER), " +
        std::string(porData ? "CURRENT_DATE, CURRENT_DATE" : "CURRENT_DATE, CURRENT_DATE") +
        ", CASE WHEN N.TIPO IS NOT NULL THEN N.TIPO ELSE 'S' END, 'F', P.CODCLIENTE, " +
        (p.CodCPagto >= 1 ? std::string("CAST(:CODCPAGTO AS INTEGER), ") : std::string("P.CODCPAGTO, ")) +
        (c.PedsAgrup.empty() ? std::string("P.VALDESCONTO")
                             : "(select SUM(P2.VALDESCONTO) from PEDIDOS P2 where " +
                                   FiltroPedidos(c.PedsAgrup, "P2.NROPEDIDO") + ")") +
        ", P.CODVENDEDOR, P.RENDIMENTO, " +
        (p.CodPortador >= 1 ? std::string("CAST(:CODPORTADOR AS INTEGER), ") : std::string(" P.CODPORTADOR, ")) +
        (v.Transp.Expr.empty() ? std::string(" CAST(:CODTRANSP AS INTEGER) ") : v.Transp.Expr) + ", " +
        (v.FretePorConta ? std::string("CAST(:FRETEPORCONTA AS VARCHAR(10))") : std::string("P.FRETEPORCONTA")) +
        ", P.CODBANCO, " + v.NaturezaExpr + ", " +
        (v.Placa.Expr.empty() ? std::string(" CAST(:PLACAVEICULO AS VARCHAR(10)) ") : v.Placa.Expr) +
        ", P.VALORFRETE, P.OC, P.COMPRADOR, P.PERCCOMISS, " +
        (v.UFPlaca.Expr.empty() ? std::string(" CAST(:UFVEICULO AS VARCHAR(2)) ") : v.UFPlaca.Expr) + ", 'T'" +
        (volumes ? std::string(dados.EmpresaSelecionada("PerfilVolumesPedido") ? ", P.VOLUMES" : ", P.QTDE_VOLUMES")
                 : std::string()) +
        ", 'T', " + (v.RNTC.Expr.empty() ? std::string(" CAST(:RNTC AS VARCHAR(20)) ") : v.RNTC.Expr) +
        ", P.LANCOU_IMP_PED, " +
        (p.CodTipoEst >= 1 ? std::string("CAST(:CODTIPOEST AS INTEGER), ") : std::string("P.CODTIPOEST, ")) +
        (dados.EmpresaSelecionada("PerfilFilialCafe") ? "'VOLUMES', " : "P.ESPECIE, ") +
        "P.CALCULOUDESPOUTRAS, P.VALDESPOUTRAS, P.PERCDESCONTOABAT, P.VALCREDITO, CL.CODPLANOCONTA " + de +
        "left join NATOPERACAO N on N.CODNATOPER = " + v.NaturezaExpr + " where P.NROPEDIDO = :NROPEDIDO";
    (void)valor;
    // The insert is prepared and bound here but executed only further down, after series and
    // number are settled. fQryaux therefore must not be used for anything else in between; the
    // queries on the way go through QryAux and QryAux2.
    fQryaux.setSql(sql);
    fQryaux.set("NROVENDA", c.NroVenda).set("CODEMPRESA_E", empresa).set("NROPEDIDO", c.NroPedido());
    if (!c.PedsAgrup.empty()) BindPedidos(fQryaux, c.PedsAgrup, c.NroPedido());
    if (p.CodCPagto >= 1) fQryaux.set("CODCPAGTO", p.CodCPagto);
    if (p.CodPortador >= 1) fQryaux.set("CODPORTADOR", p.CodPortador);
    if (p.CodTipoEst >= 1) fQryaux.set("CODTIPOEST", p.CodTipoEst);
    if (v.FretePorConta) fQryaux.set("FRETEPORCONTA", *v.FretePorConta);
    if (v.NaturezaFixa) fQryaux.set("NAT_FIXA", *v.NaturezaFixa);
    if (fQryaux.hasParam("NAT_SERIE")) fQryaux.set("NAT_SERIE", c.NroSerie);
    // Binds just those of the four that have no expression. For the others the parameter does not
    // appear in the text, because the expression took its place.
    for (auto [x, nome] : {std::pair{&v.Transp, "CODTRANSP"}, std::pair{&v.Placa, "PLACAVEICULO"},
                           std::pair{&v.UFPlaca, "UFVEICULO"}, std::pair{&v.RNTC, "RNTC"}})
        if (x->Expr.empty()) fQryaux.param(nome).setValue(x->Valor);

    // Values worked out here.
    std::optional<platform::Date> data;
    // The contingency profile wins over the delivery date one. A contingency date that is null or
    // not later than kDataVazia is replaced by today, and the result also becomes the departure
    // date; the delivery date is used as it stands on the order.
    if (dados.EmpresaSelecionada("PerfilDataContingencia")) {
        const auto& f = c.TbPedidos.FieldByName("DATACONTINGENCIA");
        data = (!f.IsNull() && f.AsDate() > platform::dateOf(kDataVazia)) ? f.AsDate() : dados.Hoje();
        v.DataSaida = *data;
    } else if (dados.EmpresaSelecionada("PerfilDataEntrega")) {
        data = c.TbPedidos.FieldByName("DATAENTREGA").AsDate();
    }
    std::int32_t caixa = p.CodCaixa > 0 ? p.CodCaixa : dados.CaixaPadrao(empresa);
    std::optional<std::int32_t> nroSerie;
    std::string tipoDoc = c.TipoDoc;
    const std::string tipo = c.Ped("TIPO");
    // Only when neither order nor caller gave a series. RENDIMENTO 4, unless the call is of type
    // "Y", takes a fixed series and document "N". Otherwise the company's series for the document
    // type is used, and if that is not set, the lowest one in PROXNRONF, limited to the caller's
    // document type when one was given. If that finds nothing either, the sale is stored with a
    // null series.
    if (c.NroSerie < 1) {
        if (c.PedInt("RENDIMENTO") == 4 && p.Tipo != "Y") {
            nroSerie = dados.EmpresaSelecionada("PerfilRendimento") ? 2 : 90;
            tipoDoc = "N";
        } else {
            const quenzo::TEmpresaOperacao e = dados.Empresa(empresa);
            std::int32_t s = 0;
            if (p.Tipo == "Y") {
                s = e.NROSERIE_LOC;
                tipoDoc = "N";
            } else if (tipoDoc == "C") {
                s = e.NROSERIE_CUPOM;
            } else if (tipoDoc == "S") {
                s = e.NROSERIE_NFSE;
            } else if (tipoDoc == "F") {
                s = e.NROSERIE_NFCE;
            } else {
                s = e.NROSERIE;
            }
            if (s < 1) {
                QryAux.setSql(std::string("select first 1 NROSERIE from PROXNRONF where NROSERIE is not null") +
                              (p.TipoDoc.empty() ? "" : " and TIPODOC = CAST(:TIPODOC AS VARCHAR(2))") + " order by 1");
                if (!p.TipoDoc.empty()) QryAux.set("TIPODOC", p.TipoDoc);
                QryAux.open();
                s = Inteiro(QryAux);
                QryAux.close();
            }
            if (s >= 1) nroSerie = s;
        }
    } else {
        nroSerie = c.NroSerie;
        if (c.NroSerie == 90) tipoDoc = "N";
    }
    std::optional<std::int32_t> recarga;
    if (p.NroRecarga >= 1) recarga = p.NroRecarga;
    c.Calculo->NroMaxRecargas(recarga.value_or(0), 0, empresa);

    // The series counter row, advanced by the caller's data set.
    auto linhaSerie = [&](std::int32_t serie) {
        // Opened at the first need and left open for the following sales. A successful Locate
        // leaves the cursor on the counter row, and the reads and posts after each call of this
        // lambda rely on that. A sale without a series arrives here as 0 and is refused if no such
        // row exists.
        if (!c.TbProxNF.Active()) c.TbProxNF.Open();
        if (!c.TbProxNF.Locate("NROSERIE", ParamValue(std::int64_t{serie})))
            throw platform::Exception("A Série " + Str(serie) + " não foi localizada!");
    };
    std::string situacao = "N";
    std::optional<std::int32_t> nroDocumento;
    std::optional<std::string> chave, usuario, hora;
    std::optional<platform::Date> dataEmissao;
    std::optional<platform::Timestamp> dataContingencia;
    if ((dados.EmpresaSelecionada("PerfilEmissaoImediata") || dados.ModuloDisponivel("Romaneios")) &&
        c.PedInt("RENDIMENTO") == 4) {
        situacao = "I";
        dataEmissao = dados.Hoje();
        hora = HoraAtual();
        usuario = p.Usuario;
        linhaSerie(nroSerie.value_or(0));
        // NRONF holds the next free number: with 150 stored, this sale takes 150 and the counter
        // becomes 151. The sale is marked as issued at once, with date, time and user.
        nroDocumento = c.TbProxNF.FieldByName("NRONF").AsInteger();
        c.TbProxNF.Edit();
        c.TbProxNF.FieldByName("NRONF").SetAsInteger(*nroDocumento + 1);
        c.TbProxNF.Post();
    } else {
        // The order already brings its number, so none is taken from the counter; the counter is
        // only raised when it lags behind. Order number 200 with the counter at 195 moves it to
        // 201, while a counter at 300 stays, because lowering it would hand out used numbers
        // again.
        if (c.PedInt("NROSERIE") >= 1) {
            nroDocumento = c.PedInt("NRODOCUMENTO");
            linhaSerie(nroSerie.value_or(0));
            if (c.TbProxNF.FieldByName("NRONF").AsInteger() < *nroDocumento + 1) {
                c.TbProxNF.Edit();
                c.TbProxNF.FieldByName("NRONF").SetAsInteger(*nroDocumento + 1);
                c.TbProxNF.Post();
            }
        }
        if (tipo == "M" && c.LimiteNFCompra >= 1 &&
            static_cast<std::int32_t>(c.Itens.RecordCount()) > c.LimiteNFCompra && p.NroRecarga < 1) {
            // A purchase with more items than the limit shares one number among its sales. The
            // first sale draws it as its document, say 500, and keeps it in the call; the later
            // ones get no document number of their own and store 500 in NRORECARGA. c.DocCompra
            // has to outlive the single sale for this to work.
            if (!c.DocCompra) {
                linhaSerie(nroSerie.value_or(0));
                c.DocCompra = c.TbProxNF.FieldByName("NRONF").AsInteger();
                c.TbProxNF.Edit();
                c.TbProxNF.FieldByName("NRONF").SetAsInteger(*c.DocCompra + 1);
                c.TbProxNF.Post();
                nroDocumento = c.DocCompra;
            } else {
                recarga = c.DocCompra;
            }
        }
        // A consumer document that already has a contingency key keeps that key and its time stamp
        // and enters with situation "T".
        if (tipoDoc == "F" && !c.Ped("CHAVEFSDA").empty()) {
            situacao = "T";
            chave = c.Ped("CHAVEFSDA");
            if (!c.TbPedidos.FieldByName("DATACONTINGENCIA").IsNull())
                dataContingencia = c.TbPedidos.FieldByName("DATACONTINGENCIA").AsDateTime();
        }
    }
    std::optional<std::int32_t> supervisor, gerente;
    // The manager is looked up through the supervisor, so a seller without a supervisor gets
    // neither. Both columns are then stored as null.
    if (const std::int32_t s = quenzo::CodSupervisor(c.PedInt("CODVENDEDOR"), *c.Dados); s >= 1) {
        supervisor = s;
        if (const std::int32_t g = quenzo::CodGerente(s, QryAux2); g >= 1) gerente = g;
    }
    // The sale's nature alone, for the invoice purpose; the rules calculator's sale has none yet.
    std::string natureza;
    if (!c.FiscalConfig) {
        // Evaluates the nature expression on its own, with the same "from" and the same parameters
        // as the insert, because the text is needed for Fin_NFE in the update below. QryAux is
        // free at this point; fQryaux still holds the insert.
        QryAux.setSql("select " + v.NaturezaExpr + " " + de + " where P.NROPEDIDO = :NROPEDIDO");
        QryAux.set("CODEMPRESA_E", empresa).set("NROPEDIDO", c.NroPedido());
        if (v.NaturezaFixa) QryAux.set("NAT_FIXA", *v.NaturezaFixa);
        if (QryAux.hasParam("NAT_SERIE")) QryAux.set("NAT_SERIE", c.NroSerie);
        QryAux.open();
        natureza = QryAux.eof() ? "" : QryAux.fieldAt(0).asString();
        QryAux.close();
    }

    // Executed only now so that a missing series or another refusal above stops the sale before
    // its row exists. The update that follows needs the row to be there.
    fQryaux.execute();

    Query u(DataBase, Transaction);
    u.setSql(
        std::string("update VENDAS set ") + (porData ? "DATA = :DATA, DATAPRIMVENCTO = :DATA, " : "") +
        "TIPODOC = :TIPODOC, SITUACAO = :SITUACAO, NRODOCUMENTO = :NRODOCUMENTO, NROSERIE = :NROSERIE, "
        "CODCAIXA = :CODCAIXA, CODEMPRESA = :CODEMPRESA, DT_BASE_FAT = :DT_BASE_FAT, NROVENDAVINC = :NROVENDAVINC, "
        "NROMANIFESTO = :NROMANIFESTO, NRORECARGA = :NRORECARGA, DATALIMITE_MAN = :DATALIMITE_MAN, "
        "VLCOBRANCAANT = :VLCOBRANCAANT, DATAEMISSAONF = :DATAEMISSAONF, CHAVEACESSO = :CHAVEACESSO, "
        "DATACONTINGENCIA = :DATACONTINGENCIA, DADOS_NFCE = :DADOS_NFCE, FIN_NFE = :FIN_NFE, "
        "HORAEMISSAONF = :HORAEMISSAONF, USUARIO_EMISS = :USUARIO_EMISS, OBSFISCO = :OBSFISCO, " +
        (comAssistente ? "CODASSISTENTE = :CODASSISTENTE, " : "") +
        "CODSUPERVISOR = :CODSUPERVISOR, CODGERENTE = :CODGERENTE where NROVENDA = :NROVENDA");
    // DATA is in the text only when porData is set. In all other cases the insert's CURRENT_DATE
    // stays.
    if (porData) u.set("DATA", data);
    u.set("TIPODOC", tipoDoc).set("SITUACAO", situacao).set("NRODOCUMENTO", nroDocumento).set("NROSERIE", nroSerie);
    u.set("CODCAIXA", caixa >= 1 ? std::optional<std::int32_t>(caixa) : std::nullopt);
    u.set("CODEMPRESA", empresa >= 1 ? std::optional<std::int32_t>(empresa) : std::nullopt);
    u.set("DT_BASE_FAT", v.DataSaida);
    // The first sale of the call has no link and the others point to it: with sales 1000 and 1001,
    // the second stores 1000 and the first null.
    u.set("NROVENDAVINC", c.NroVenda == c.PrimeiraVenda ? std::nullopt : std::optional<std::int32_t>(c.PrimeiraVenda));
    u.set("NROMANIFESTO",
          c.PedInt("NROMANIFESTO") >= 1 ? std::optional<std::int32_t>(c.PedInt("NROMANIFESTO")) : std::nullopt);
    u.set("NRORECARGA", recarga);
    u.set("DATALIMITE_MAN", p.DataLimite && *p.DataLimite > platform::dateOf(kDataVazia) ? p.DataLimite : std::nullopt);
    u.set("VLCOBRANCAANT", dados.ModuloDisponivel("Cobranças") && tipo == "M"
                               ? c.Calculo->VlrCobrancaAnterior(static_cast<std::int16_t>(c.PedInt("CODVENDEDOR")))
                               : 0.0);
    u.set("DATAEMISSAONF", dataEmissao).set("CHAVEACESSO", chave).set("DATACONTINGENCIA", dataContingencia);
    u.set(
        "DADOS_NFCE",
        c.Ped("DADOS_NFCE") == "F" || dados.ModuloDisponivel("NFC Eletrônica - Não Enviar Dados Cliente") ? "F" : "T");
    u.set("FIN_NFE", static_cast<std::int32_t>(c.Calculo->Fin_NFE(natureza, 0, 0)));
    u.set("HORAEMISSAONF", hora).set("USUARIO_EMISS", usuario);
    u.set("OBSFISCO", c.ObsFisco.empty() ? std::nullopt : std::optional<std::string>(c.ObsFisco));
    if (comAssistente) u.set("CODASSISTENTE", v.CodAssistente);
    u.set("CODSUPERVISOR", supervisor).set("CODGERENTE", gerente).set("NROVENDA", c.NroVenda);
    u.execute();

    // The sale's row as written, for the items and the totals.
    TbVendas.Close();
    // Nature and note type were worked out by the database during the insert, so they are read
    // back from the row instead of being calculated a second time. Closing first makes sure the
    // data set is on the new sale and not on the previous one.
    TbVendas.Set("NROVENDA", c.NroVenda).Open();
    v.CodNatOper = TbVendas.FieldByName("CODNATOPER").AsString();
    v.TipoNota = TbVendas.FieldByName("TIPONOTA").AsString();
    v.NatSubst = NaturezaSubstituicao(v.CodNatOper, dados);

    // Before the items.
    const std::int32_t rend = c.PedInt("RENDIMENTO");
    // Under these settings RENDIMENTO 2 gives a divisor of 2, RENDIMENTO 3 gives 4, and the rest
    // give 1. Otherwise v.Divisor keeps its initial value.
    if (dados.EmpresaSelecionada("PerfilRendimento") || dados.ModuloDisponivel("Romaneios"))
        v.Divisor = rend == 2 ? 2 : rend == 3 ? 4 : 1;
    TbVendas_Prods.Close();
    TbVendas_Prods.Set("NROVENDA", c.NroVenda).Open();
    v.PercAcrescPF = dados.Empresa(empresa).PERCACRESC_PRECOPF;
    v.ClientePF = dados.Cliente(c.PedInt("CODCLIENTE")).PESSOA == "F";
    // Builds a new object for each sale, so lots gathered for the previous one are not carried
    // over.
    if (dados.ModuloDisponivel("Lotes Medicamentos")) c.LotesMed.emplace();
}

// ---- Helpers ----

void TGerarFaturamento_DSTAux::Cancelar(std::int32_t pNroPedido) {
    fQryaux.setSql("update PEDIDOS set SITUACAO = 4 where NROPEDIDO = :NROPEDIDO");
    fQryaux.set("NROPEDIDO", pNroPedido).execute();
    // Makes the cancellation permanent at once while the transaction stays usable. Both callers
    // throw right afterwards, and without this commit a rollback would undo the cancellation.
    Transaction.commitRetaining();
}

bool TGerarFaturamento_DSTAux::HaLinhas(std::optional<bool>& pLembrado, const char* pContagem) {
    // The answer is asked of the database once and then remembered in the given optional. Rows
    // added to or removed from the table later are not noticed by this object. pContagem must be a
    // count, since only the first column of the first row is looked at.
    if (!pLembrado) {
        DadosTbAux.setSql(pContagem);
        DadosTbAux.open();
        pLembrado = Inteiro(DadosTbAux) > 0;
        DadosTbAux.close();
    }
    return *pLembrado;
}

bool TGerarFaturamento_DSTAux::PedidosNatureza() {
    return HaLinhas(qwPedidosNatureza, "select count(*) from PEDIDOS_NATUREZA");
}

bool TGerarFaturamento_DSTAux::GruposPorEmpresa() {
    // A group with a null or zero company does not count. One group with a company is enough to
    // switch the whole billing to the split by company.
    return HaLinhas(qwGruposPorEmpresa, "select count(*) from GRUPOS where coalesce(CODEMPRESA, 0) > 0");
}

std::int32_t TGerarFaturamento_DSTAux::EmpresaDaVenda(TChamada& c) {
    // With the split by company, the result depends on the current position in c.Empresas; past
    // the end it is 0. InserirVenda stores a result of 0 as a null company.
    if (GruposPorEmpresa()) return c.EmpresaAtual < c.Empresas.size() ? c.Empresas[c.EmpresaAtual] : 0;
    return c.CodEmpresa > 0 ? c.CodEmpresa : 0;
}

double TGerarFaturamento_DSTAux::CalculaPromocao(std::string_view pCodProduto, double pQtde, std::string_view pUN,
                                                 std::int32_t pCodCliente, std::int32_t pCodVendedor) {
    QryAux.close();
    // A promotion without client or seller rows applies to everyone. Among the matches, rows for
    // the given unit come first, then the highest minimum quantity, then the promotion with more
    // client rows. For 12 units and minimums of 5, 10 and 20, the 20 is filtered out and the 10
    // wins.
    QryAux.setSql(
        "select first 1 PP.VALORPROMOCAO, PP.PRECOMINIMO, PP.QTDE, PP.NROPROMOCAO, PP.UN from PROMOCOES P left join "
        "PROMOCOES_PRODS PP on P.NROPROMOCAO = PP.NROPROMOCAO where P.NROPROMOCAO is not null and PP.CODPRODUTO = "
        ":CODPRODUTO and CURRENT_DATE between P.DATAINICIAL and P.DATAFINAL and (((select count(*) from PROMOCOES_CLI "
        "PC where P.NROPROMOCAO = PC.NROPROMOCAO) <= 0 or  (select count(*) from PROMOCOES_CLI PC where P.NROPROMOCAO = "
        "PC.NROPROMOCAO and (PC.CODCLIENTE = :CODCLIENTE or PC.CODREDE = (select CL.CODREDE from CLIENTES CL where "
        "CL.CODCLIENTE = :CODCLIENTE) or PC.CODSEGMENTO = (select CL.CODSEGMENTO from CLIENTES CL where CL.CODCLIENTE "
        "= :CODCLIENTE) or PC.CODVENDEDOR = :CODVENDEDOR or PC.CODGRUPOVEND = (select V.CODGRUPOVEND from VENDEDORES "
        "V where V.CODVENDEDOR = :CODVENDEDOR) )) > 0)  and ((select count(*) from PROMOCOES_VEND PV where "
        "PV.NROPROMOCAO = P.NROPROMOCAO) <= 0 OR (select count(*) from PROMOCOES_VEND PV where PV.NROPROMOCAO = "
        "P.NROPROMOCAO and PV.CODVENDEDOR = :CODVENDEDOR) > 0))  and ((coalesce(PP.QTDE, 0) = 0) OR "
        "(CAST(:QTDE AS DOUBLE PRECISION) >= PP.QTDE))  and (coalesce(PP.UN, '') = '' or PP.UN = CAST(:UN AS "
        "VARCHAR(255))) order by coalesce(PP.UN, '') desc, COALESCE(PP.QTDE, 0) DESC, (select count(*) from "
        "PROMOCOES_CLI PC where P.NROPROMOCAO = PC.NROPROMOCAO) desc  ");
    QryAux.set("CODPRODUTO", quenzo::CodigoProduto(pCodProduto))
        .set("CODCLIENTE", pCodCliente)
        .set("CODVENDEDOR", pCodVendedor)
        .set("QTDE", pQtde)
        .set("UN", pUN);
    QryAux.open();
    const double v = QryAux.eof() ? 0 : QryAux.field("VALORPROMOCAO").asDouble();
    // Zero means "no promotion price", whether no row matched or the stored value was not
    // positive. QryAux is not closed on this path; the method closes it when it is entered again.
    return v > 0 ? quenzo::ArredondarABNT(2, v) : 0;
}

// Returns 0 for a unit that is not registered for the product, so callers have to handle 0 before
// dividing. A query of its own keeps the shared ones undisturbed, which lets UnidadeTributavel
// call this while filling an item.
double TGerarFaturamento_DSTAux::FatorConversao(std::string_view pCodProduto, std::string_view pUN) {
    Query q(DataBase, Transaction);
    q.setSql(" select FATOR  from PRODUTOS_UNCONV  where CODPRODUTO = :CODPRODUTO and UN = CAST(:UN AS VARCHAR(255))");
    q.set("CODPRODUTO", quenzo::CodigoProduto(pCodProduto)).set("UN", pUN).open();
    return q.eof() ? 0 : q.field("FATOR").asDouble();
}

// Fills tax unit, tax quantity and tax price on the current row of TbVendas_Prods. The row must be
// open for editing, with QTDE, UN and VALTOTAL already set, because all three results derive from
// them. Posting is left to the caller.
void TGerarFaturamento_DSTAux::UnidadeTributavel(std::string_view pCodProduto) {
    Query q(DataBase, Transaction);
    q.setSql(
        "select coalesce(P.UN_TRIB, ''), coalesce(P.QTDE_TRIB, 0) from PRODUTOS P where P.CODPRODUTO =  :CODPRODUTO");
    q.set("CODPRODUTO", quenzo::CodigoProduto(pCodProduto)).open();
    const std::string unTrib = q.eof() ? "" : q.fieldAt(0).asString();
    const double qtdeTribProd = q.eof() ? 0 : q.fieldAt(1).asDouble();
    auto& fUn = TbVendas_Prods.FieldByName("UN_TRIB");
    auto& fQtde = TbVendas_Prods.FieldByName("QTDE_TRIB");
    if (!unTrib.empty()) {
        fUn.SetAsString(unTrib);
    } else {
        fUn.Clear();
        fQtde.Clear();
    }
    if (!fUn.AsString().empty()) {
        double f = FatorConversao(pCodProduto, fUn.AsString());
        // An unregistered factor of the tax unit counts as 1, which also avoids a division by
        // zero. Two boxes with factor 12 and a tax unit without a factor give 2 * 12 / 1 = 24;
        // with a total of 60, the tax price is 60 / 24 = 2.5.
        if (f == 0) f = 1;
        fQtde.SetAsFloat(quenzo::ArredondarABNT(
            2, TbVendas_Prods.FieldByName("QTDE").AsFloat() *
                   FatorConversao(pCodProduto, TbVendas_Prods.FieldByName("UN").AsString()) / f));
    } else if (qtdeTribProd > 0) {
        // Without a tax unit, the product's quantity per unit is used. Here the factor is rounded
        // and not the product: 3 units with 1.5 give 4.5.
        fQtde.SetAsFloat(TbVendas_Prods.FieldByName("QTDE").AsFloat() * quenzo::ArredondarABNT(2, qtdeTribProd));
    } else {
        fQtde.Clear();
    }
    // The price is a division by the tax quantity, so a quantity that is zero or cleared leaves
    // the price null.
    if (fQtde.AsFloat() > 0)
        TbVendas_Prods.FieldByName("PRECO_TRIB")
            .SetAsFloat(quenzo::ArredondarABNT(10, TbVendas_Prods.FieldByName("VALTOTAL").AsFloat() / fQtde.AsFloat()));
    else TbVendas_Prods.FieldByName("PRECO_TRIB").Clear();
}

std::string TGerarFaturamento_DSTAux::ChangeCFOP(std::string_view pCodNatOper, quenzo::TDadosAux& pDadosAux,
                                                 std::string_view pTipoDoc) {
    std::string r(pCodNatOper);
    // Only interstate codes, those beginning with 6, can change; an empty code passes through
    // untouched. "6.102.1" becomes "5.102.1" when the nature is a face-to-face one, or when the
    // document is "F" and client data is not sent.
    if (r.empty() || r[0] != '6') return r;
    const bool presencial = pDadosAux.Natureza(r).OPER_PRESENCIAL == "T";
    if (presencial || (pDadosAux.ModuloDisponivel("NFC Eletrônica - Não Enviar Dados Cliente") && pTipoDoc == "F"))
        r = "5" + r.substr(1);
    return r;
}

TNaturezaSubst TGerarFaturamento_DSTAux::NaturezaSubstituicao(std::string_view pCodNatOper,
                                                              quenzo::TDadosAux& pDadosAux) {
    TNaturezaSubst r;
    const quenzo::TNaturezaOperacao n = pDadosAux.Natureza(pCodNatOper);
    r.wCodNatOper_ST = n.CODNATOPER_ST;
    r.wEmiteSubst = n.EMITESUBST;
    // Without a substitution nature of its own, a nature gets 401.1 with its own first digit:
    // "5.102.1" leads to "5.401.1", so the direction and the state rule are kept.
    if (r.wCodNatOper_ST.empty()) r.wCodNatOper_ST = std::string(pCodNatOper.substr(0, 1)) + ".401.1";
    // The ST nature only when registered, as stored.
    r.wCodNatOper_ST = pDadosAux.Natureza(r.wCodNatOper_ST).CODNATOPER;
    return r;
}

void TGerarFaturamento_DSTAux::LancarLotesManifesto(TChamada& c) {
    quenzo::TDadosAux& dados = *c.Dados;
    // Both modules and a manifest on the order are required; otherwise nothing happens.
    // FaturarEmpresas also calls this for an order without items, so it must not depend on a sale
    // having been written.
    if (!dados.ModuloDisponivel("Produtos - Controle de Lotes") ||
        !dados.ModuloDisponivel("Controlar lotes pronta entrega por webservice") || c.PedInt("NROMANIFESTO") < 1)
        return;
    // Created at the first use and then kept for the rest of the call, so further sales reuse it.
    // It is given the call's order data set and this object's QryAux.
    if (!c.LotesManifesto)
        c.LotesManifesto = std::make_unique<TLotesManifesto>(DataBase, Transaction, c.TbPedidos, dados, QryAux);
    const std::int32_t manifesto = c.PedInt("NROMANIFESTO");
    c.LotesManifesto->Lancar->CarregarProdutos("PEDIDOS", 0, 0, manifesto);
    c.LotesManifesto->Lancar->LancarLotesSaida("PEDIDOS", manifesto,
                                               static_cast<std::int16_t>(c.PedInt("CODVENDEDOR")));
}

bool TGerarFaturamento_DSTAux::ParcelasDePagamentos(TChamada& c) {
    // Counts the payment rows of the order and reports true only from two upwards. The count is
    // reset first, so it is 0 and not left over when the integration is not in use.
    c.QtdeParcelas = 0;
    if (!c.Dados->UsaInfracommerce()) return false;
    QryAux.setSql("select NRO_PAYMENT_PEDIDO from PEDIDOS_PAYMENT_INFRA where NROPEDIDO = :NROPEDIDO");
    QryAux.set("NROPEDIDO", c.NroPedido()).open();
    for (; !QryAux.eof(); QryAux.next()) ++c.QtdeParcelas;
    QryAux.close();
    return c.QtdeParcelas > 1;
}

}  // namespace billing
