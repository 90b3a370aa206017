/*
 * Answers questions about a sale (reductions, deferral, reload limit, invoice purpose, margin,
 * open balance) by reading the database. The one thing written is PERCREDUCAO_ST, in the item data
 * set the caller passes in. A function that runs SQL on a borrowed Query closes it first and
 * leaves it closed, so a caller must not pass one whose current row it still needs. The others
 * open a Query of their own on pDadosAux's database and transaction. RentabilidadeTabelaCustos
 * goes furthest: it feeds a cost-table row to CustoProduto and the resulting cost to TCustoParams.
 */
#include "billing/UCalculoComum.h"

#include <string>

#include "billing/UCalculoCustos.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataField;
using platform::db::DataSet;
using platform::db::Query;

// Copies the state out before closing the query, since the row is gone afterwards.
// PercDiferimentoItem calls this on the same query it is working with, so anything it needs from
// its own row has to be read before the call.
std::string UFEmpresa(Query& pQry, std::int32_t pCodEmpresa) {
    pQry.close();
    // The LEFT JOIN keeps the company row when its city is missing, so UF is then null instead of
    // the result being empty.
    pQry.setSql(
        "SELECT CI.UF FROM EMPRESAS E LEFT JOIN CIDADES CI ON CI.CODCIDADE = E.CODCIDADE "
        "WHERE E.CODEMPRESA = :CODEMPRESA");
    pQry.set("CODEMPRESA", pCodEmpresa).open();
    const std::string uf = pQry.field("UF").asString();
    pQry.close();
    return uf;
}

// Tries the sources in order and stops at the first that gives a percentage. A rule reduction of
// 20 is stored even when the item's own is 30; with a rule reduction of 0 the 30 is stored, unless
// the module tested below is on.
void PercReducaoSTItem(quenzo::TDadosAux& pDadosAux, DataSet& pItens, std::int32_t pCodCliente,
                       std::int32_t pCodEmpresa, std::string_view pCodNatoper) {
    DataField& reducaoST = pItens.FieldByName("PERCREDUCAO_ST");
    if (pItens.FieldByName("COMSUBSTITUICAO").AsString() != "T") {
        // An item without substitution is cleared, not skipped, so a percentage left by an earlier
        // calculation does not survive.
        reducaoST.Clear();
        return;
    }
    const quenzo::TSubstituicao regra = pDadosAux.CalculaSubst(
        pCodCliente, static_cast<std::int16_t>(pItens.FieldByName("CODCLASSFISCAL").AsInteger()),
        pItens.FieldByName("CODPRODUTO").AsString(), pCodNatoper, false, "", false, pCodEmpresa, 0);
    if (regra.PercReducao_Base > 0) {
        reducaoST.SetAsFloat(regra.PercReducao_Base);
        return;
    }
    const double reducao = pItens.FieldByName("PERCREDUCAO").AsFloat();
    // This module switches off only the fallback to the item's own reduction; a reduction from the
    // rule has already been stored above, whatever its setting.
    if (!pDadosAux.ModuloDisponivel("Faturamentos - Não lançar % redução ICMS na ST") && reducao > 0)
        reducaoST.SetAsFloat(reducao);
    else reducaoST.Clear();
}

// Passes three gates: the nature must calculate ICMS and be marked for deferral, and the client
// must qualify. A positive percentage on the nature then wins, and only without one is the
// product's deferral rate looked up through ICMSProd.
double PercDiferimentoItem(quenzo::TDadosAux& pDadosAux, Query& pQry, std::int32_t pCodEmpresa,
                           std::int32_t pCodCliente, std::string_view pCodProduto, std::string_view pCodNatoper) {
    // Closes the borrowed query on each return path and also when a read throws, so the early
    // returns below need no close of their own.
    struct Fechar {
        Query& q;
        ~Fechar() { q.close(); }
    } fechar{pQry};

    pQry.close();
    pQry.setSql(
        "SELECT CALCULAICMS, INCIDEDIFERICMS, PERCDIFERIMENTO FROM NATOPERACAO "
        "WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
    pQry.set("CODNATOPER", std::string(pCodNatoper)).open();
    if (pQry.field("CALCULAICMS").asString() != "T" || pQry.field("INCIDEDIFERICMS").asString() != "T") return 0;
    const double percNatureza = pQry.field("PERCDIFERIMENTO").asDouble();

    pQry.close();
    pQry.setSql(
        "SELECT CI.UF, C.CONTRIBUINTE, C.CODREDE, C.CONSUM_FINAL, C.OPC_TRIBUTARIA, C.PESSOA FROM CLIENTES C "
        "LEFT JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE WHERE C.CODCLIENTE = :CODCLIENTE");
    pQry.set("CODCLIENTE", pCodCliente).open();
    // All client fields are copied to locals here because UFEmpresa replaces the SQL of this same
    // query further down.
    const std::string uf = pQry.field("UF").asString();
    const std::string contribuinte = pQry.field("CONTRIBUINTE").asString();
    const std::int32_t codRede = pQry.field("CODREDE").asInt();
    const std::string consumFinal = pQry.field("CONSUM_FINAL").asString();
    const std::int32_t opcTributaria = pQry.field("OPC_TRIBUTARIA").asInt();
    const std::string pessoa = pQry.field("PESSOA").asString();
    // CONTRIBUINTE must be T or P, except that a client with PESSOA E passes whatever its
    // CONTRIBUINTE holds.
    if (contribuinte != "T" && contribuinte != "P" && pessoa != "E") return 0;
    if (percNatureza > 0) return percNatureza;

    const std::string ufEmpresa = UFEmpresa(pQry, pCodEmpresa);
    return pDadosAux
        .ICMSProd(pCodProduto, uf, quenzo::TTipoCampos::TDiferimento, ufEmpresa, contribuinte, codRede, pCodEmpresa,
                  consumFinal, opcTributaria)
        .PercICMS.toDouble();
}

namespace {
// Natures of the manifest's own shipment invoices (first five characters of CODNATOPER).
constexpr const char* kNaturezasRemessaManifesto =
    "('5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657')";
}  // namespace

// A manifest number or configured maximum of zero or less means no limit, and the sales are not
// counted. With a maximum of 3, two other reloads let this sale through as the third; three others
// raise the error.
void LimiteRecargasManifesto(quenzo::TDadosAux& pDadosAux, std::int32_t pNroManifesto, std::int32_t pNroVenda,
                             std::int32_t pCodEmpresa) {
    if (pNroManifesto <= 0) return;
    Query q(pDadosAux.DataBase, pDadosAux.Transaction);
    q.setSql("SELECT FIRST 1 NROMAXIMORECARG FROM CONFIG");
    q.open();
    const std::int32_t maximo = q.field("NROMAXIMORECARG").asInt();
    if (maximo <= 0) return;
    q.close();
    // The current sale is left out so that saving it again does not count it twice. A sale belongs
    // to the manifest either by document number together with a shipment nature, or by NRORECARGA
    // alone; the outer parentheses keep the status, company and own-sale filters applied to both.
    q.setSql(std::string("SELECT COUNT(*) FROM VENDAS WHERE coalesce(SITUACAO, '') NOT IN ('C', 'G') "
                         "AND TIPONOTA = 'S' AND NROVENDA <> :NROVENDA AND CODEMPRESA = :CODEMPRESA "
                         "AND ((NRODOCUMENTO = :NROMANIFESTO AND SUBSTRING(CODNATOPER FROM 1 FOR 5) IN ") +
             kNaturezasRemessaManifesto + ") OR NRORECARGA = :NROMANIFESTO)");
    q.set("NROVENDA", pNroVenda).set("CODEMPRESA", pCodEmpresa).set("NROMANIFESTO", pNroManifesto).open();
    if (q.fieldAt(0).asInt() >= maximo)
        quenzo::MsgErro("Nº máximo de recargas para o manifesto " + std::to_string(pNroManifesto) +
                        " atingido: " + std::to_string(maximo));
}

// The order of the tests sets the priority: complement, then adjustment, then return. A nature
// with COMPLEMENTO T gives 2 even if its operation type is a return. A reversal number changes
// only the last step, where a sale that is not a return gives 3 instead of 1.
std::int16_t FinalidadeNFe(quenzo::TDadosAux& pDadosAux, std::string_view pCodNatOper, std::int16_t pCodTipoOperacao,
                           std::int32_t pNroVendaEstorno, bool pPorTipoOperacao) {
    Query q(pDadosAux.DataBase, pDadosAux.Transaction);
    if (pPorTipoOperacao && pCodNatOper.empty()) {
        // The blank COMPLEMENTO and AJUSTE columns give both queries the same shape, so the reads
        // below work for either. On this path 3 can come only from a reversal number.
        q.setSql(
            "SELECT CAST('' AS CHAR(1)) AS COMPLEMENTO, CAST('' AS CHAR(1)) AS AJUSTE, TIPODEVOLUCAO "
            "FROM TIPOOPERACAO WHERE CODTIPO = :CODTIPO");
        q.set("CODTIPO", std::int32_t{pCodTipoOperacao});
    } else {
        q.setSql(
            "SELECT N.COMPLEMENTO, N.AJUSTE, T.TIPODEVOLUCAO FROM NATOPERACAO N "
            "LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO WHERE N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
        q.set("CODNATOPER", std::string(pCodNatOper));
    }
    q.open();
    const std::string devolucao = q.field("TIPODEVOLUCAO").asString();
    // Both an empty TIPODEVOLUCAO and N mean that the operation is not a return.
    const bool eDevolucao = !devolucao.empty() && devolucao != "N";
    if (q.field("COMPLEMENTO").asString() == "T") return 2;
    if (q.field("AJUSTE").asString() == "T") return 3;
    if (pNroVendaEstorno > 0) return eDevolucao ? 4 : 3;
    return eDevolucao ? 4 : 1;
}

// The percentages and codes come from the product's PROD_CUSTOS row, while the ICMS differential,
// the DIFAL settings and the freight-in-base choice come from the caller, not from that row.
double RentabilidadeTabelaCustos(quenzo::TDadosAux& pDadosAux, DataSet& pDS, Query& pQry, std::string_view pCodProduto,
                                 bool pFreteNaBaseICMS, double pDifICMS, bool pDifalNoCusto,
                                 std::string_view pBaseDifal, double pPreco) {
    Query q(pDadosAux.DataBase, pDadosAux.Transaction);
    q.setSql(
        "SELECT CODCUSTO, PRECOTABELA, PERCIPI_COMPRA, PERCFRETE_COMPRA, PERCICMS_COMPRA, PERCICMS_CUSTO, PERCREDUCAO, "
        "PERCREDUCAO_PROPRIO, CODNATOPER, PERCICMS_ST, VALICMSSUBST, PERCDIFAL, VALDESPOUTRAS, CODPISCOFINS, "
        "ABAT_ICMS_PISCOFINS, PERCICMS_FRETE, CODPISCOFINS_FRETE, VALFCPST FROM PROD_CUSTOS WHERE CODPRODUTO = :CODPRODUTO");
    // A code that CodigoProduto cannot turn into a number is looked up as 0.
    q.set("CODPRODUTO", quenzo::CodigoProduto(pCodProduto).value_or(0)).open();
    auto n = [&](const char* c) { return q.field(c).asDouble(); };
    TEntradaCusto e;
    e.PrecoTabela = n("PRECOTABELA");
    e.PercIPI = n("PERCIPI_COMPRA");
    e.PercFrete = n("PERCFRETE_COMPRA");
    e.PercICMS = n("PERCICMS_COMPRA");
    e.PercMVA = n("PERCICMS_CUSTO");
    e.PercReducao = n("PERCREDUCAO");
    e.PercReducaoProprio = n("PERCREDUCAO_PROPRIO");
    e.DifICMS = pDifICMS;
    e.CodNatOper = q.field("CODNATOPER").asString();
    e.PercICMSST = n("PERCICMS_ST");
    e.ValICMSSubst = n("VALICMSSUBST");
    e.FreteNaBaseICMS = pFreteNaBaseICMS;
    e.PercDifal = n("PERCDIFAL");
    e.DifalNoCusto = pDifalNoCusto;
    e.ValDespOutras = n("VALDESPOUTRAS");
    e.BaseDifal = std::string(pBaseDifal);
    e.CodPisCofins = q.field("CODPISCOFINS").asInt();
    e.AbatICMSPisCofins = q.field("ABAT_ICMS_PISCOFINS").asString() == "T";
    e.PercICMSFrete = n("PERCICMS_FRETE");
    e.CodPisCofinsFrete = q.field("CODPISCOFINS_FRETE").asInt();
    e.ValFCPST = n("VALFCPST");
    // Read before the close because the profitability step needs the cost table's code after this
    // query has been released.
    const std::int32_t codCusto = q.field("CODCUSTO").asInt();
    q.close();
    // Of the values CustoProduto returns only the final cost is used; DIFAL, freight, credit and
    // ST are already worked into it where they apply.
    const double custo = CustoProduto(pDS, pCodProduto, pDadosAux, e)[kCustoPreco];
    TCustoParams params;
    params.SetDS(&pDS)
        .SetFQry(&pQry)
        .SetDadosAux(&pDadosAux)
        .SetCodProduto(std::string(pCodProduto))
        .SetCodCusto(codCusto)
        .SetPrecoCusto(custo)
        .SetPrecoSimula(pPreco);
    return params.CalcularRentabilidade();
}

// Sums what remains after partial payments, a null VALORPAGO counting as nothing paid: 500 with
// 200 paid plus an untouched 300 gives 600. A null ACOBRAR counts as collectable, while a null
// COBRANCA on the carrier excludes the receivable.
double SaldoCobrancaVendedor(Query& pQry, std::int32_t pCodVendedor) {
    pQry.close();
    pQry.setSql(
        "SELECT SUM(CR.VALOR - coalesce(CR.VALORPAGO, 0)) FROM CONTASRECEBER CR "
        "JOIN PORTADORES P ON P.CODPORTADOR = CR.CODPORTADOR "
        "WHERE CR.SITUACAO IN ('A', 'R') AND coalesce(P.COBRANCA, '') = 'T' AND CR.CODVENDEDOR = :CODVENDEDOR "
        "AND coalesce(CR.ACOBRAR, 'T') = 'T'");
    pQry.set("CODVENDEDOR", pCodVendedor).open();
    const double saldo = pQry.fieldAt(0).asDouble();
    pQry.close();
    return saldo;
}

}  // namespace billing
