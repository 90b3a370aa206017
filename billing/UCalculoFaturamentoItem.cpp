// The classic item engine of TCalculoFaturamento: every tax of the current item
// from the nature of operation, the product's ICMS rule, the ICMS-ST tables,
// the item row, the client and the company.
#include <algorithm>
#include <cmath>
#include <string>

#include "billing/UCalculoComum.h"
#include "billing/UCalculoCustos.h"
#include "billing/UCalculoFaturamento.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataField;
using platform::db::DataSet;
using platform::db::Query;
using quenzo::TTipoCampos;
using Real = long double;

namespace {

// Rounds to the given number of decimal places, which come first in the call. The value passes
// through double, so any extra long double precision is dropped here; steps call it only where a
// rounded amount is wanted.
double R(int casas, Real v) { return quenzo::ArredondarABNT(casas, static_cast<double>(v)); }

// A position past the end gives an empty string instead of the exception substr would throw, and a
// short tail comes back as it is. So the tests on short or blank codes simply fail: Sub("060", 1,
// 2) is "60", Sub("060", 1, 3) is also "60", Sub("", 1, 2) is "".
std::string Sub(std::string_view s, std::size_t pos, std::size_t n) {
    return pos < s.size() ? std::string(s.substr(pos, n)) : std::string();
}

// Characters 2 and 3 of a situation code (origin digit, then the CST).
std::string CST2(std::string_view sitTrib) { return Sub(sitTrib, 1, 2); }

// Tells whether the untaxed part of the item goes to OUTRASICMS rather than ISENTASICMS. A
// two-character code first gets a leading zero, so that the CST sits at characters 2 and 3: "60"
// becomes "060" and is read as "60".
bool SituacaoOutrasICMS(std::string cst) {
    if (cst.size() == 2) cst = "0" + cst;
    const std::string c = Sub(cst, 1, 2);
    return c == "41" || c == "50" || c == "51" || c == "60" || c == "70" || c == "90";
}

// The engine of one call: the working values of the steps live here.
class MotorItem {
public:
    // Keeps references to the data sets, the work query and the result, so the object must not
    // outlive them. The name of the item data set alone decides between the purchase and the sales
    // side.
    MotorItem(quenzo::TDadosAux& dados, Query& qryAux, DataSet& venda, DataSet& prods, TImpostoItens& item,
              double percDesconto, Query* qryAux2, bool calcICMSManual, double percICMS, bool veioDoPdv)
        : D(dados),
          Q(qryAux),
          V(venda),
          P(prods),
          I(item),
          pPercDesconto(percDesconto),
          pQryAux2(qryAux2),
          pCalcICMSManual(calcICMSManual),
          pPercICMS(percICMS),
          prVeioDoPdv(veioDoPdv),
          compra(prods.Name() == "TbCompras_Prods") {}

    void Calcular();

private:
    // ---- reading
    Real F(std::string_view c) const { return P.FieldByName(c).AsExtended(); }
    // Text flags are compared with "T" or "F" as stored. A test for "T" treats a blank as no,
    // while a test for anything but "F" treats it as yes, so the two forms are not
    // interchangeable.
    std::string S(std::string_view c) const { return P.FieldByName(c).AsString(); }
    // Sales and purchase rows do not share all their columns. Steps ask this, or TemV() for the
    // head row, before they read an optional column.
    bool TemP(std::string_view c) const { return P.FindField(c) != nullptr; }
    bool TemV(std::string_view c) const { return V.FindField(c) != nullptr; }
    std::string SV(std::string_view c) const { return V.FieldByName(c).AsString(); }
    // Zero stands for "no client", as on a head row without the column. Steps that need a client
    // test for a value above zero.
    std::int32_t CodCliente() const { return TemV("CODCLIENTE") ? V.FieldByName("CODCLIENTE").AsInteger() : 0; }
    std::int32_t CodFornec() const { return TemV("CODFORNEC") ? V.FieldByName("CODFORNEC").AsInteger() : 0; }
    std::int32_t CodEmpresa() const { return V.FieldByName("CODEMPRESA").AsInteger(); }
    std::string Produto() const { return S("CODPRODUTO"); }
    std::int32_t Classe() const { return P.FieldByName("CODCLASSFISCAL").AsInteger(); }
    std::string SitTrib() const { return S("SITTRIB"); }
    bool Modulo(std::string_view m) const { return D.ModuloDisponivel(m); }
    bool Perfil(const char* p) const { return D.EmpresaSelecionada(p); }
    // The result is used as a factor on a base, not as a percentage: ICMS() takes Bruto - Red(p) *
    // Bruto as the part left outside the base.
    Real Red(Real p) const { return D.CalcPercRed(static_cast<double>(p)); }

    // Only closes the shared query and sets its text; the caller binds the parameters and opens
    // it. Nearly every step works on this one query, so fields must be read before the next call
    // that uses it, as the reference returned is the same object each time.
    Query& Abrir(const std::string& sql) {
        Q.close();
        Q.setSql(sql);
        return Q;
    }
    // The item's ICMS rule (the first row of SQLICMSProd) on the work data set.
    void AbrirRegraICMS();
    void LerCliente();
    // Uses the nature of operation on the item row. ICMSST() calls D.ICMSCliente itself because it
    // needs the nature of the head row instead.
    Real ICMSCliente(TTipoCampos tipo, bool partilha) {
        return D.ICMSCliente(CodCliente(), S("CODNATOPER"), tipo, Produto(), SitTrib(), CodEmpresa(), partilha)
            .PercICMS.toLongDouble();
    }

    // ---- nested helpers
    bool IncisoIPIConsumidor() const {
        // Depends on IncisoICMS and ConsumFinal, which Preparacao() fills; before that it is
        // false. Both rates must be above zero because ValorICMSInciso() builds its result on
        // them.
        return !compra && IncisoICMS == 2 && F("PERCIPI") > 0 && F("PERCICMS") > 0 && ConsumFinal == "T";
    }
    // Solves for an ICMS amount X whose own base holds X and the IPI: X = i * (1 + p) * (T + X).
    // With T 100, ICMS 18% and IPI 10%, X = 0.198 / 0.802 * 100 = 24.69 and the result is 124.69.
    // It also sets VALICMSINCISO to X and AdicInciso to 118 - 124.69 = -6.69, so a call is not a
    // mere read. i * (1 + p) must stay below 1.
    Real ValorICMSInciso() {
        const Real i = F("PERCICMS") / 100, p = F("PERCIPI") / 100, T = F("VALTOTAL");
        const Real X = (i + i * p) / (1 - i - i * p) * T;
        I.VALICMSINCISO = X;
        AdicInciso = (1 + i) * T - (T + X);
        return T + X;
    }
    // Percentages, not amounts. The reduction keeps its zero when the rates come from the client's
    // state, which has no such column in the query.
    struct Desoneracao {
        Real icms = 0, fcp = 0, reducao = 0;
    };
    Desoneracao PercICMSDesoneracao();

    // ---- steps
    void Preparacao();
    void ICMS();
    void IPI();
    void ICMSST();
    void ICMSSTFinal();
    void Custo();
    void PisCofins();
    void ReducaoAliquota();
    void ICMSDesonerado();
    void CreditoSimples();
    void STRetido();
    void Partilha();
    void FCP();
    void Inciso12();
    void ICMSEfetivo();
    void RegraST();
    void Arredondamentos();

    quenzo::TDadosAux& D;
    Query& Q;
    DataSet& V;
    DataSet& P;
    TImpostoItens& I;
    double pPercDesconto;
    // May be null. PisCofins() then skips its query and works with the defaults of its local
    // flags.
    Query* pQryAux2;
    bool pCalcICMSManual;
    // A value above zero replaces the item's own ICMS rate in ICMS(), with or without the manual
    // flag.
    double pPercICMS;
    bool prVeioDoPdv;
    const bool compra;  // the purchase side

    // Working values.
    Real Frete = 0, Desp = 0, Bruto = 0, AdicInciso = 0, RedST = 0;
    // Zero means that no special rule applies. Preparacao() sets the two incisos when there is a
    // client, and most branches of the ICMS and ICMS-ST steps choose their formula by them.
    std::int32_t IncisoICMS = 0, IncisoST = 0, Enquadramento = 0;
    // The two states are not constant during a run: LerCliente() rewrites UFEmpresa,
    // AbrirRegraICMS() rewrites UFCliente, and ICMSST() clears both before it fills them again. A
    // step that uses them depends on which of these ran last.
    std::string ConsumFinal, Contribuinte, UFCliente, UFEmpresa;
    bool DestacarBaseSTRet = false, DestacarBaseSTRetUnit = false;
    // Client read for the ICMS rule.
    std::string cliUF, cliContribuinte, cliConsumFinal, cliCNAE;
    std::int32_t cliRede = 0, cliOpcTributaria = 0;
    // The nature's flags.
    std::string natCalculaICMS, natIPISobreICMS, natCalculaIPI, natCalcSubst, natCalcCustoEnt, natIncideFreteIPI,
        natSomaDespBase, empIPISICMSNConsFinal, natSomaDifalCusto, natBaseDifal;
    // Lets ICMSSTFinal() know whether ICMSST() computed a base or left early with zeros.
    bool stCalculado = false;
};

// Copies the client's data into the cli fields and closes the query, so that Q is free again for
// the caller. The company's state is a subselect in the client's row, so it comes only with an
// existing client; the left join keeps a client without a city.
void MotorItem::LerCliente() {
    Query& q = Abrir(
        "SELECT CI.UF, C.NOME, C.CONTRIBUINTE, C.CODREDE, C.CONSUM_FINAL, C.OPC_TRIBUTARIA, C.CNAE, "
        "(SELECT CE.UF FROM EMPRESAS E JOIN CIDADES CE ON CE.CODCIDADE = E.CODCIDADE WHERE E.CODEMPRESA = :CODEMPRESA) "
        "AS UF_EMPRESA FROM CLIENTES C LEFT JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE "
        "WHERE C.CODCLIENTE = :CODCLIENTE");
    q.set("CODCLIENTE", CodCliente()).set("CODEMPRESA", CodEmpresa()).open();
    cliUF = q.field("UF").asString();
    cliContribuinte = q.field("CONTRIBUINTE").asString();
    cliRede = q.field("CODREDE").asInt();
    cliConsumFinal = q.field("CONSUM_FINAL").asString();
    cliOpcTributaria = q.field("OPC_TRIBUTARIA").asInt();
    cliCNAE = q.field("CNAE").asString();
    UFEmpresa = q.field("UF_EMPRESA").asString();
    q.close();
}

// Leaves Q open on the rule. The caller reads the fields it needs and closes Q before any other
// step uses it. LerCliente() has to run first, both because it supplies the arguments and because
// it works on the same query.
void MotorItem::AbrirRegraICMS() {
    LerCliente();
    UFCliente = cliUF;
    const quenzo::TConsultaSQL regra = D.SQLICMSProd(cliUF, Produto(), UFEmpresa, cliContribuinte, cliRede,
                                                     CodEmpresa(), cliConsumFinal, cliOpcTributaria);
    Q.close();
    regra.Aplicar(Q);
    Q.open();
}

// Looks for the rates in three places and stops at the first hit: the product's rule with an
// exemption reason, the rule of its fiscal class and situation code, then the rates of the
// client's state. It works on D.TbAux, so Q is left alone.
MotorItem::Desoneracao MotorItem::PercICMSDesoneracao() {
    Desoneracao r;
    Query& t = D.TbAux;
    t.close();
    t.setSql(
        "SELECT FIRST 1 PERCICMS, PERCFCP, PERCREDUCAO FROM PROD_ICMS WHERE CODPRODUTO = :CODPRODUTO "
        "AND coalesce(MOT_DES_ICMS, 0) > 0");
    t.set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger()).open();
    if (t.eof()) {
        t.close();
        t.setSql(
            "SELECT FIRST 1 PERCICMS, PERCFCP, PERCREDUCAO FROM CF_ICMS WHERE CODCLASSFISCAL = :CODCLASSFISCAL "
            "AND SITTRIB = CAST(:SITTRIB AS VARCHAR(255)) AND coalesce(MOT_DES_ICMS, 0) > 0");
        t.set("CODCLASSFISCAL", Classe()).set("SITTRIB", SitTrib()).open();
    }
    // Tests whichever of the two queries was opened last, so one check covers a hit in either
    // table.
    if (!t.eof()) {
        r.icms = t.field("PERCICMS").asCurrency().toLongDouble();
        r.fcp = t.field("PERCFCP").asCurrency().toLongDouble();
        r.reducao = t.field("PERCREDUCAO").asCurrency().toLongDouble();
    } else {
        t.close();
        t.setSql(
            "SELECT E.PERCICMS, E.PERCFCP FROM CLIENTES C JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE "
            "JOIN ESTADOS E ON E.UF = CI.UF WHERE C.CODCLIENTE = :CODCLIENTE");
        t.set("CODCLIENTE", CodCliente()).open();
        r.icms = t.field("PERCICMS").asCurrency().toLongDouble();
        r.fcp = t.field("PERCFCP").asCurrency().toLongDouble();
    }
    t.close();
    return r;
}

// The order of the steps is part of the calculation. ICMS-ST reads the ICMS and IPI amounts,
// PIS/COFINS reads a VALICMS that Custo() may have replaced on purchases, and FCP() needs the
// fields Partilha() resets and fills. Inciso12() replaces the ICMS-ST after FCP() has used the
// earlier base. Rounding comes last so that the steps before it work on unrounded amounts.
void MotorItem::Calcular() {
    Preparacao();
    ICMS();
    IPI();
    ICMSST();
    Custo();
    PisCofins();
    ReducaoAliquota();
    ICMSDesonerado();
    CreditoSimples();
    STRetido();
    Partilha();
    FCP();
    Inciso12();
    ICMSEfetivo();
    RegraST();
    Arredondamentos();
    // The incisos are stored only on a row in the Edit state; any other state leaves the columns
    // alone.
    if (TemP("CODINCISO_ICMS") && P.State() == platform::db::DataSetState::Edit) {
        P.FieldByName("CODINCISO_ICMS").SetAsInteger(IncisoICMS);
        P.FieldByName("CODINCISO_ST").SetAsInteger(IncisoST);
    }
}

// Step 1.
void MotorItem::Preparacao() {
    // Only ValorICMSInciso() sets this field, and not every item gets there. The reset keeps an
    // amount from an earlier use of the same result object out of this one.
    I.VALICMSINCISO = 0;
    // The two sides name the freight column differently.
    Frete = compra ? F("VALFRETE") : F("VALORFRETE");
    // On purchases this stays zero, and steps that want the other expenses read VALDESPOUTRAS from
    // the row under their own conditions.
    Desp = compra ? 0 : F("VALDESPOUTRAS");

    if (P.Name() == "TbVendas_Prods" && P.Editing()) {
        // The exemption reason written here is read back from the row by ICMS() and
        // ICMSDesonerado(), so this must come before them. A row that is not being edited keeps
        // the reason it already has.
        const quenzo::TClassFiscal cb =
            D.Cod_Benef_Fiscal(CodCliente(), CodEmpresa(), Produto(), SitTrib(), S("CODNATOPER"), D.TbAux);
        P.FieldByName("COD_BENEF_FISCAL").SetAsString(cb.Cod_Benef_Fiscal);
        P.FieldByName("MOT_DES_ICMS").SetAsInteger(cb.Mot_Des_ICMS);
    }

    {
        Query& q = Abrir(
            "SELECT DESTACAR_BASESTRET, DESTACAR_BASESTRET_UNIT, ENQUADRAMENTO, IPI_S_ICMS_N_CONS_FINAL FROM EMPRESAS "
            "WHERE CODEMPRESA = :CODEMPRESA");
        q.set("CODEMPRESA", CodEmpresa()).open();
        DestacarBaseSTRet = q.field("DESTACAR_BASESTRET").asString() == "T";
        DestacarBaseSTRetUnit = q.field("DESTACAR_BASESTRET_UNIT").asString() == "T";
        Enquadramento = q.field("ENQUADRAMENTO").asInt();
        empIPISICMSNConsFinal = q.field("IPI_S_ICMS_N_CONS_FINAL").asString();
        q.close();
    }

    const bool cupom = TemV("TIPODOC") && SV("TIPODOC") == "C";
    // For document type C the unit price is rounded before it is multiplied, and Bruto below uses
    // the same price. Three units at 1.999 give 3 * 2.00 = 6.00; for other documents Bruto would
    // be 5.997.
    const Real preco = cupom ? R(2, F("PRECO")) : F("PRECO");
    I.VALTOTAL = cupom ? F("QTDE") * preco : F("VALTOTAL");

    if (CodCliente() > 0) {
        LerCliente();
        // The descending order with nulls last puts a rule for the product itself ahead of one for
        // its whole fiscal class.
        Query& q = Abrir(
            "SELECT FIRST 1 S.CODINCISO FROM CF_SUBST S WHERE S.UF = CAST(:UF AS VARCHAR(255)) "
            "AND S.COMSUBSTITUICAO = 'T' AND (S.CODPRODUTO = :CODPRODUTO OR S.CODCLASSFISCAL = :CODCLASSFISCAL) "
            "ORDER BY S.CODPRODUTO DESC NULLS LAST, S.CODCLASSFISCAL DESC NULLS LAST");
        q.set("UF", cliUF).set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger()).set("CODCLASSFISCAL", Classe());
        q.open();
        IncisoST = q.eof() ? 0 : q.field("CODINCISO").asInt();
        q.close();
        AbrirRegraICMS();
        // With this module both incisos are forced to zero, which turns off the inciso branches of
        // all later steps.
        if (Modulo("Configurador Fiscal")) {
            IncisoST = 0;
            IncisoICMS = 0;
        } else {
            IncisoICMS = Q.field("CODINCISO").asInt();
            I.DIFERIMENTO_BASEICMS = Q.field("SOMAR_PERCICMS_BASEICMS").asString() == "T";
        }
        Q.close();
    }
    // Inciso 2 ignores the item's ICMS-ST reduction. Later steps must use RedST and not the
    // column, or the reduction would come back.
    RedST = IncisoST == 2 ? 0 : F("PERCREDUCAO_ST");
    I.VALICMSST_CALC = 0;
    I.VALICMS_DESON = 0;

    {
        // RDB$DATABASE holds one row, so the left join returns a row even when the nature is
        // unknown. Its flags are then null rather than the whole result being empty, and the
        // situation code and client values still arrive.
        Query& q = Abrir(
            "SELECT N.CALCULAICMS, N.IPISOBREICMS, N.CALCULAIPI, N.CALC_CUSTO_ENT, N.INCIDEFRETEIPI, "
            "N.SOMADESP_BASEICMS, N.SOMA_DIFAL_CUSTO, N.BASE_DIFAL, "
            "(SELECT ST.CALCSUBST FROM SIT_TRIB ST WHERE ST.CODSIT_TRIB = CAST(:SITTRIB AS VARCHAR(255))) AS CALCSUBST, "
            "(SELECT C.CONSUM_FINAL FROM CLIENTES C WHERE C.CODCLIENTE = :CODCLIENTE) AS CONSUM_FINAL, "
            "(SELECT C.CONTRIBUINTE FROM CLIENTES C WHERE C.CODCLIENTE = :CODCLIENTE) AS CONTRIBUINTE "
            "FROM RDB$DATABASE LEFT JOIN NATOPERACAO N ON N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
        q.set("SITTRIB", SitTrib()).set("CODCLIENTE", CodCliente()).set("CODNATOPER", S("CODNATOPER")).open();
        natCalculaICMS = q.field("CALCULAICMS").asString();
        natIPISobreICMS = q.field("IPISOBREICMS").asString();
        natCalculaIPI = q.field("CALCULAIPI").asString();
        // Comes from the situation code and not from the nature, although it is kept among the
        // nature's flags.
        natCalcSubst = q.field("CALCSUBST").asString();
        natCalcCustoEnt = q.field("CALC_CUSTO_ENT").asString();
        natIncideFreteIPI = q.field("INCIDEFRETEIPI").asString();
        natSomaDespBase = q.field("SOMADESP_BASEICMS").asString();
        ConsumFinal = q.field("CONSUM_FINAL").asString();
        Contribuinte = q.field("CONTRIBUINTE").asString();
        // With a client the cost's DIFAL settings are not the nature's.
        natSomaDifalCusto = CodCliente() > 0 ? "F" : q.field("SOMA_DIFAL_CUSTO").asString();
        natBaseDifal = CodCliente() > 0 ? "" : q.field("BASE_DIFAL").asString();
        q.close();
    }

    // Can be tested only now that both IncisoICMS and ConsumFinal are known. The column and the
    // working copy are cleared together because later steps read one or the other.
    if (IncisoIPIConsumidor()) {
        P.FieldByName("VALDESPOUTRAS").SetAsFloat(0);
        Desp = 0;
    }
    // Taken after the inciso test and before the discounts. From here on Bruto is the item value
    // net of the sale discount.
    Bruto = F("QTDE") * preco;

    // An amount already on the row wins over the percentage; the percentage only decides whether
    // there is a discount at all. Without the column, 10% on 200 gives a discount of 20 and leaves
    // Bruto at 180.
    if (pPercDesconto <= 0) {
        I.VALDESCONTO_TOT = 0;
    } else if (TemP("VALDESCONTO_VENDA")) {
        I.VALDESCONTO_TOT = F("VALDESCONTO_VENDA");
        Bruto -= F("VALDESCONTO_VENDA");
    } else {
        const Real f = 1 - static_cast<Real>(pPercDesconto) / 100;
        I.VALDESCONTO_TOT = Bruto - f * Bruto;
        Bruto = f * Bruto;
    }

    // When the item is sold below its undiscounted price, the difference is reported as discount:
    // 10 units at 4.50 instead of 5.00 give 5.00. Bruto is not lowered by it, as it was built from
    // the lower price already.
    if (Modulo("Produtos - Preço Mínimo") && TemP("PRECO_S_DESC") && F("PRECO_S_DESC") > 0 &&
        F("PRECO") < F("PRECO_S_DESC") && !Modulo("Faturamentos - Não aplicar desconto de preço mínimo"))
        I.VALDESCONTO = F("QTDE") * F("PRECO_S_DESC") - F("QTDE") * F("PRECO");
    else if ((TemP("VALDESCONTO") && compra) || prVeioDoPdv) I.VALDESCONTO = F("VALDESCONTO");
    else I.VALDESCONTO = 0;
    // Joins the sale discount with the item's own one, so VALDESCONTO must be settled before this
    // line.
    I.VALDESCONTO_TOT = R(2, I.VALDESCONTO_TOT + I.VALDESCONTO);
    // ICMS() fills just one of its two fields and IPI() at most one of its pair, so the others
    // need this zero.
    I.OUTRASICMS = I.OUTRASIPI = I.ISENTASIPI = I.ISENTASICMS = 0;
}

// Step 2.
void MotorItem::ICMS() {
    const Real percICMS = F("PERCICMS");
    // There are two ways in: the nature asks for ICMS and the item has a rate, or the caller asks
    // for a manual calculation and passes a rate.
    const bool calcula = (natCalculaICMS == "T" && percICMS > 0) || (pCalcICMSManual && pPercICMS > 0);
    const Real aliquota = pPercICMS > 0 ? pPercICMS : percICMS;
    Real isento;
    if (calcula) {
        // The module moves the reduction from the goods alone to the whole base with freight and
        // expenses. With goods of 100, freight of 10 and a factor of 0.8, the base is 100 * 0.8 +
        // 10 = 90 without it and 110 * 0.8 = 88 with it.
        const bool reducaoComFrete = Modulo("Faturamentos - Redução de fete na base icms");
        const Real redProd = reducaoComFrete ? 0 : F("PERCREDUCAO");
        const Real redFrete = reducaoComFrete ? F("PERCREDUCAO") : 0;
        // For an exempted sales item the base is the undiscounted price times the quantity;
        // reductions, IPI, freight and expenses are all left out.
        if (Modulo("Faturamentos - Descontar ICMS dos Produtos") && !compra && F("MOT_DES_ICMS") >= 1) {
            I.BASEICMS = F("QTDE") * F("PRECO_S_DESC");
        } else {
            // Inciso 1 takes no reduction, as its base is worked out again from Bruto further
            // down.
            const Real f1 = IncisoICMS == 1 ? 1 : Red(redProd);
            // The IPI joins the base only when the nature both computes it and puts it on the
            // ICMS, and then only for a final consumer or a company that extends this to other
            // clients.
            if (natIPISobreICMS == "T" && natCalculaIPI == "T" &&
                (ConsumFinal == "T" || empIPISICMSNConsFinal == "T")) {
                // The IPI amount is worked out here because IPI() has not run yet. It is rounded
                // by itself and not reduced: Bruto 100, IPI 5% and a factor of 0.8 give 5 + 80 =
                // 85.
                const Real baseIPI = Bruto + (natIncideFreteIPI == "T" ? Frete : 0);
                I.BASEICMS = R(2, R(2, F("PERCIPI") * baseIPI / 100) + Bruto * f1);
            } else {
                I.BASEICMS = Bruto * f1;
            }
            const Real f2 = IncisoICMS == 1 ? 1 : Red(redFrete);
            // On sales the freight goes in without a condition, and the other expenses only when
            // the nature says so.
            if (!compra) {
                I.BASEICMS += Frete;
                if (natSomaDespBase == "T") I.BASEICMS += Desp;
            } else {
                Query& q = Abrir(
                    "SELECT FIRST 1 FRETE FROM CF_ST_CALC WHERE CODCLASSFISCAL = :CODCLASSFISCAL "
                    "AND CODFORNEC = :CODFORNEC AND CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
                q.set("CODCLASSFISCAL", Classe()).set("CODFORNEC", CodFornec()).set("CODNATOPER", SV("CODNATOPER"));
                q.open();
                const std::string freteRegra = q.field("FRETE").asString();
                q.close();
                // The row's flag is needed in every case. When the head row has a filled
                // VERSAOIMP, the rule of class, supplier and nature must allow the freight as
                // well.
                if (S("FRETE_BASE_ICMS") == "T" && (!TemV("VERSAOIMP") || SV("VERSAOIMP").empty() || freteRegra == "T"))
                    I.BASEICMS += Frete;
                I.BASEICMS -= I.VALDESCONTO;
                // Here a blank flag counts as yes, unlike the freight flag above, which must be
                // "T".
                if (S("DESPACESS_BASE_ICMS") != "F") I.BASEICMS += F("VALDESPOUTRAS");
            }
            I.BASEICMS *= f2;
        }
        // The part of the value outside the base: with a factor of 0.8, a Bruto of 100 and no
        // freight or expenses it is 20. Under the module that reduces the freight too, redProd is
        // zero.
        isento = Bruto - Red(redProd) * Bruto + Frete + Desp;
    } else {
        I.BASEICMS = 0;
        isento = Bruto + Frete + Desp;
    }

    // Both incisos replace the base found above. Inciso 1 puts the tax inside its own base: 82 at
    // 18% becomes 82 / 0.82 = 100. The other case adds the IPI to the 124.69 of the
    // ValorICMSInciso() example, giving 137.16, and 18% of that is again the 24.69 it solved for.
    if (IncisoICMS == 1) I.BASEICMS = Bruto / ((100 - aliquota) / 100);
    else if (IncisoIPIConsumidor()) I.BASEICMS = ValorICMSInciso() * (F("PERCIPI") / 100 + 1);

    if (SituacaoOutrasICMS(SitTrib())) I.OUTRASICMS = isento;
    else I.ISENTASICMS = isento;

    const std::string sit = SitTrib();
    // Deferral needs a three-character code with CST 51 and a deferral percentage on the row.
    const bool diferido = TemP("PERCDIFERIMENTO") && F("PERCDIFERIMENTO") > 0 && sit.size() == 3 && CST2(sit) == "51";
    const Real fatorDif = 1 - static_cast<Real>(R(4, percICMS)) / 100;
    // Puts the ICMS inside the deferred base: 820 at 18% becomes 820 / 0.82 = 1000. The test on
    // the factor avoids a division by zero at a rate of 100%.
    if (I.DIFERIMENTO_BASEICMS && diferido && I.BASEICMS > 0 && fatorDif > 0) I.BASEICMS = R(2, I.BASEICMS / fatorDif);

    I.VALICMS = aliquota * I.BASEICMS / 100;
    // Splits the tax into the amount of the operation, the deferred part and what is due. A base
    // of 1000 at 18% gives 180.00; 33.33% of it deferred is 59.99, which leaves 120.01. The due
    // amount is a difference of rounded values, so the three always add up.
    if (diferido && I.VALICMS > 0) {
        I.VALICMSOPER = R(2, I.VALICMS);
        I.VALICMSDIFER = R(2, static_cast<Real>(R(4, F("PERCDIFERIMENTO"))) * I.VALICMSOPER / 100);
        I.VALICMS = I.VALICMSOPER - I.VALICMSDIFER;
    } else {
        I.VALICMSOPER = 0;
        I.VALICMSDIFER = 0;
    }
}

// Step 3.
void MotorItem::IPI() {
    // ICMS() may have set this through ValorICMSInciso(). It is cleared so that ICMSST() gets the
    // adjustment only if the IPI is computed by the same inciso, in which case the call below sets
    // it again.
    AdicInciso = 0;
    // Uses the price as it stands on the row, before discounts and without the rounding
    // Preparacao() does for document type C.
    const Real valorItem = F("QTDE") * F("PRECO");
    if (natCalculaIPI == "T" && F("PERCIPI") > 0) {
        // The IPI base holds the ICMS solved for but not the IPI itself: in the example of 100,
        // 18% and 10% it is 124.69 and the IPI is 12.47.
        if (IncisoIPIConsumidor()) {
            I.BASEIPI = ValorICMSInciso();
        } else {
            // The discount is the percentage on the head row, not the one passed to the engine, so
            // this base can differ from Bruto.
            const Real desconto = TemV("PERCDESCONTO") ? V.FieldByName("PERCDESCONTO").AsExtended() : 0;
            I.BASEIPI = valorItem * (1 - desconto / 100) + (natIncideFreteIPI == "T" ? Frete : 0);
        }
        I.VALIPI = F("PERCIPI") * I.BASEIPI / 100;
        I.OUTRASIPI = 0;
    } else {
        I.BASEIPI = 0;
        I.VALIPI = 0;
        // Without IPI the item value is reported as exempt or as other, or as neither, depending
        // on the company's profile; never as both.
        if (Perfil("PerfilIPIBaseDescontada")) I.ISENTASIPI = valorItem;
        else if (!Perfil("PerfilSemOutrasIPI")) I.OUTRASIPI = valorItem;
    }
    // Adds to what ICMS() has already stored, so this step must come after it.
    if (Perfil("PerfilIPINasOutrasICMS") && I.VALIPI > 0) I.OUTRASICMS += I.VALIPI;
}

// Step 4: ICMS-ST.
void MotorItem::ICMSST() {
    // Two consents are needed: the item is marked for substitution and its situation code calls
    // for the calculation.
    stCalculado = S("COMSUBSTITUICAO") == "T" && natCalcSubst == "T";
    if (!stCalculado) {
        I.BASEICMSSUBST = 0;
        I.VALICMSSUBST = 0;
        // The final rules run even without a calculation, because the values launched on the order
        // may still replace these zeros.
        ICMSSTFinal();
        return;
    }
    // As in ICMS(), the module moves the reduction from the goods to the complete base. One of the
    // two factors is always 1, so the reduction is applied once.
    const bool reducaoComFrete = Modulo("Faturamentos - Redução de fete na base icms");
    const Real fatorST1 = reducaoComFrete ? 1 : Red(RedST);
    const Real fatorST2 = reducaoComFrete ? Red(RedST) : 1;
    // Cleared so that a purchase goes on with both states empty; a sale fills them again below.
    UFCliente.clear();
    UFEmpresa.clear();
    bool stPrecoCheio = false;
    if (!compra) {
        LerCliente();
        UFCliente = cliUF;
        // In these three client states the profile bases the ICMS-ST on the undiscounted price
        // when that is the higher one.
        stPrecoCheio = (UFCliente == "MG" || UFCliente == "RJ" || UFCliente == "ES") && Perfil("PerfilSTPrecoCheio");
    }
    const Real qtde = F("QTDE"), preco = F("PRECO"), mva = F("PERC_ST"), percST = F("PERCICMS_ST");
    const Real percICMS = F("PERCICMS");
    const std::string produto = Produto();

    // B. The ST base.
    if (IncisoST == 8) {
        Query& q = Abrir("SELECT PERCCARGAMEDIA, PERCFCP FROM ICMSST_CNAE WHERE CNAE = CAST(:CNAE AS VARCHAR(255))");
        q.set("CNAE", cliCNAE).open();
        if (q.eof()) quenzo::MsgErro("Inciso 7: Configuração não encontrada para o CNAE do cliente");
        const Real carga =
            q.field("PERCFCP").asCurrency().toLongDouble() + q.field("PERCCARGAMEDIA").asCurrency().toLongDouble();
        q.close();
        // Inciso 8 works backwards: first the tax, from the average load of the client's CNAE plus
        // FCP, then a base that would give it. Bruto 100 without IPI at a load of 5% gives 5; with
        // an own ICMS of 12 and a rate of 18% the base is 17 / 0.18 = 94.44. The rate is a
        // divisor, hence the check between the two lines.
        I.VALICMSSUBST = carga * (I.VALIPI + Bruto) / 100;
        if (percST <= 0) quenzo::MsgErro("Inciso 7: % ICMS ST não definido");
        I.BASEICMSSUBST = (I.VALICMS + AdicInciso + I.VALICMSSUBST) / percST * 100;
    } else if (IncisoST == 7) {
        if (I.BASEICMS <= 0) quenzo::MsgErro("Falta informar a base de icms no Inciso 7 ");
        if (percICMS <= 0) quenzo::MsgErro("Falta informar o % ICMS no Inciso 7 ");
        if (percST <= 0) quenzo::MsgErro("Falta informar o % ICMS ST no Inciso 7 ");
        if (mva <= 0) quenzo::MsgErro("Falta informar o % ST no Inciso 7 ");
        // The MVA percentage is a divisor here, which is why it has to be above zero. A base of
        // 1000 with rates of 12% and 18% and an MVA of 40% gives 300 / 0.4 = 750.
        I.BASEICMSSUBST = (percICMS * I.BASEICMS / 100 + percST * I.BASEICMS / 100) / (mva / 100);
    } else if (!compra && (IncisoST == 3 || IncisoST == 6 || IncisoST == 10 || IncisoST == 11 || IncisoST == 13 ||
                           IncisoST == 14)) {
        // These incisos start from a price in the product's registry, the cost or the ICMS-ST base
        // price, which is why the registry is read before the formula is chosen.
        Query& q = Abrir("SELECT PRECOCUSTO, PRECOBASE_ST FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
        q.set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger()).open();
        const Real custo = q.field("PRECOCUSTO").asDouble();
        const Real baseST = q.field("PRECOBASE_ST").asDouble();
        q.close();
        // Only the price the inciso is built on is demanded: the cost for 3, the ICMS-ST base
        // price for 10, 11 and 14.
        if (IncisoST == 3 && custo <= 0) quenzo::MsgErro("Preço de custo do produto " + produto + " não informado!");
        if ((IncisoST == 10 || IncisoST == 11 || IncisoST == 14) && baseST <= 0)
            quenzo::MsgErro("Preço Base ST do produto " + produto + " não informado!");
        // With 2 units, a price of 10, an ICMS-ST price of 12 and an MVA of 40%, inciso 10 gives 2
        // * 12 * 1.4 = 33.60, while 11 and 13 give 24. The default branch is inciso 14, which
        // takes its margin from SUBST_PERC as the row holds it on entry, since RegraST() writes
        // that column in a later step.
        switch (IncisoST) {
            case 3: I.BASEICMSSUBST = qtde * custo * (1 + mva / 100); break;
            case 6: I.BASEICMSSUBST = qtde * custo * Red(RedST) * (1 + mva / 100); break;
            case 10: I.BASEICMSSUBST = qtde * baseST * (1 + mva / 100); break;
            case 11: I.BASEICMSSUBST = qtde * std::max(preco, baseST); break;
            case 13: I.BASEICMSSUBST = qtde * baseST; break;
            default: I.BASEICMSSUBST = qtde * std::max(preco, baseST) * (1 + F("SUBST_PERC") / 100); break;
        }
    } else if (!compra && IncisoST == 9) {
        I.BASEICMSSUBST = qtde * preco * (1 + mva / 100);
    } else {
        // The general rule: goods, IPI, freight and expenses are added up first and the MVA is
        // applied to the sum. Goods of 100 with IPI of 10 and freight of 10 at an MVA of 40% give
        // 168 when nothing is reduced.
        const Real precoBase = stPrecoCheio ? std::max(preco, F("PRECO_S_DESC")) : preco;
        Real base = fatorST1 * qtde * precoBase;
        if (natCalculaIPI == "T") base += I.VALIPI;
        if (!compra) {
            base += Frete;
        } else {
            Query& q = Abrir(
                "SELECT FIRST 1 FRETE FROM CF_ST_CALC WHERE CODCLASSFISCAL = :CODCLASSFISCAL AND CODFORNEC = :CODFORNEC "
                "AND CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
            q.set("CODCLASSFISCAL", Classe()).set("CODFORNEC", CodFornec()).set("CODNATOPER", SV("CODNATOPER")).open();
            const bool freteRegra = q.field("FRETE").asString() == "T";
            q.close();
            // Unlike the check in ICMS(), the rule of class, supplier and nature is required here
            // whatever the version on the head row.
            if (S("FRETE_BASE_ICMS") == "T" && freteRegra) base += Frete;
            base -= I.VALDESCONTO;
        }
        base += Desp;
        if (!compra) base += F("VALORSEGURO");
        if (TemP("VALDESPESAS")) base += F("VALDESPESAS");
        I.BASEICMSSUBST = base * fatorST2 * (1 + mva / 100);
    }

    // The Difal rule below compares the two states, so this must be known first. On purchases it
    // stays empty.
    if (!compra) UFEmpresa = billing::UFEmpresa(Q, CodEmpresa());

    // C. The own ICMS credited in the ST value.
    Real own = 0, ref = 0;
    // Incisos 7 and 8 set their value without deducting the own ICMS, so no credit is looked up
    // for them.
    if (IncisoST != 7 && IncisoST != 8) {
        quenzo::TPercentualICMS credito;
        // False only for a sale by a company with Enquadramento 1 whose item has no ICMS base. The
        // credit then needs a reference value built from the price.
        const bool padrao = compra || Enquadramento != 1 || I.BASEICMS > 0;
        if (!compra)
            credito = D.ICMSCliente(CodCliente(), SV("CODNATOPER"), TTipoCampos::tICMS, produto, SitTrib(),
                                    CodEmpresa(), false);
        if (padrao) {
            // Without a specific credit percentage the item's own ICMS rate is used. On purchases
            // no credit was looked up, so the test works on a default object.
            if (credito.PercICMSCred <= platform::Currency())
                credito.PercICMS = platform::Currency::fromLongDouble(percICMS);
            // Picks the value on which the own ICMS is counted: the ICMS-ST base under the
            // consumer profile, else the ICMS base, else the plain item value on purchases.
            if (Perfil("PerfilSTBaseConsumidor") && ConsumFinal == "T") ref = I.BASEICMSSUBST;
            else if (I.BASEICMS > 0) ref = I.BASEICMS;
            else if (compra) ref = qtde * preco;
            else ref = I.BASEICMS;
        } else {
            const Real desconto = TemV("PERCDESCONTO") ? V.FieldByName("PERCDESCONTO").AsExtended() : 0;
            // Rebuilds the reference the ICMS base would have had: price less the head discount,
            // reduced, plus freight and expenses. The ICMS-ST reduction is preferred over the
            // item's own.
            ref = (1 - desconto / 100) * qtde * preco * Red(RedST > 0 ? RedST : F("PERCREDUCAO")) + Frete + Desp;
        }
        own = credito.PercICMSCredito().toLongDouble() * ref / 100;
    }

    // D. The ST value: the first rule that applies.
    const Real base = I.BASEICMSSUBST;
    // Tested ahead of the incisos, so an interstate sale to a final consumer under this module
    // ignores them.
    if (!compra && ConsumFinal == "T" && Modulo("Faturamentos - Difal 2018") && !UFEmpresa.empty() &&
        !UFCliente.empty() && UFEmpresa != UFCliente && percST > 0) {
        if (percST >= 100) quenzo::MsgErro("Difal 2018: % ICMS ST inválido para a base do destino");
        // Takes the own ICMS out of the base and puts the destination tax into it. A base of 1000
        // with 12% (120) and 18% gives 880 / 0.82 = 1073.17; 18% of that less 120 is 73.17. A rate
        // of 100% would divide by zero, hence the check above.
        const Real x = (base - (I.VALICMS + AdicInciso)) / (1 - percST / 100);
        I.VALICMSSUBST = percST / 100 * x - percICMS * base / 100;
    } else if (IncisoST == 8) {
        // Value and base were already found together in the base part, so only the rounding is
        // left.
        I.VALICMSSUBST = R(2, I.VALICMSSUBST);
        I.BASEICMSSUBST = R(2, I.BASEICMSSUBST);
    } else if (IncisoST == 7) {
        I.VALICMSSUBST = mva * I.BASEICMS / 100;
    } else if (!compra && IncisoST == 6) {
        // The value never falls below 2% of the base. With a base of 1000, a rate of 18% and a
        // credit of 175, the difference of 5 is raised to 20.
        I.VALICMSSUBST = std::max(percST * base / 100 - own, 0.02L * base);
    } else if (!compra && (IncisoST == 3 || IncisoST == 10 || IncisoST == 11 || IncisoST == 13)) {
        if (IncisoST == 13) {
            // Inciso 13 uses no rate: the base itself less the own ICMS is the value.
            I.VALICMSSUBST = base - own;
        } else {
            // The reduction is applied to the value here while the base stays whole; for inciso 11
            // ICMSSTFinal() reduces the base afterwards. Reducing it earlier would count the
            // reduction twice.
            I.VALICMSSUBST = Red(RedST) * base * percST / 100 - own;
            if (IncisoST == 3) I.VALICMSSUBST = std::max(I.VALICMSSUBST, 0.02L * Red(RedST) * base);
        }
    } else if (!compra && IncisoST == 9) {
        I.VALICMSSUBST = std::max(Red(RedST) * base * percST / 100 - own, 0.02L * Red(RedST) * base);
    } else if (!compra && IncisoST == 4) {
        if (percST == 0) quenzo::MsgErro("Inciso 4: % ICMS ST não definido");
        const Real desconto = TemV("PERCDESCONTO") ? V.FieldByName("PERCDESCONTO").AsExtended() : 0;
        const Real r4 = (1 - desconto / 100) * qtde * preco + I.VALIPI + Frete + Desp + F("VALORSEGURO");
        // Here the MVA percentage is applied to the full item value and gives the tax directly;
        // the base is then derived from it and replaces the one found above. An item value of 1000
        // at 5% gives 50, and with an own ICMS of 120 and a rate of 18% the base is 170 / 0.18 =
        // 944.44.
        I.VALICMSSUBST = mva * r4 / 100;
        I.BASEICMSSUBST = (I.VALICMS + AdicInciso + I.VALICMSSUBST) / percST * 100;
    } else if (Perfil("PerfilSTArredondado")) {
        // Does not use the credit found above. The own ICMS is worked out anew from a rate and a
        // price rounded to two places, and the base is rounded to six.
        I.VALICMSSUBST = static_cast<Real>(R(6, base)) * percST / 100 -
                         static_cast<Real>(R(2, percICMS * Red(F("PERCREDUCAO")))) * qtde * R(2, preco) / 100;
    } else {
        const Real proprio = Perfil("PerfilSTProprioArredondado") ? static_cast<Real>(R(2, own)) : own;
        // The usual result, rate times base less the own ICMS. The conditions below may overwrite
        // it, the module's rule before incisos 1 and 2.
        I.VALICMSSUBST = percST * base / 100 - proprio;
        // Applies when only the ICMS-ST is reduced. The own ICMS deducted is then either worked
        // out at the ICMS-ST rate on the reduced goods or is the amount ICMS() found.
        if (Modulo("Faturamentos - Redução apenas na substituição") && RedST > 0 && F("PERCREDUCAO") <= 0) {
            if (Perfil("PerfilReducaoSTPropria"))
                I.VALICMSSUBST = percST * base / 100 - percST * Red(RedST) * qtde * preco / 100;
            else I.VALICMSSUBST = percST * base / 100 - (I.VALICMS + AdicInciso);
        } else if (IncisoST == 1) {
            // Incisos 1 and 2 use the fixed rates 7% and 17% on the difference between the bases
            // instead of the item's rate. For inciso 1 a base of 1400 over a reference of 1000
            // gives 28.
            I.VALICMSSUBST = 0.07L * base - 0.07L * ref;
        } else if (IncisoST == 2 && !Perfil("PerfilSemInciso2")) {
            I.VALICMSSUBST = 0.17L * base - 0.17L * qtde * preco;
        }
    }
    ICMSSTFinal();
}

// Final rules of the ST step, computed or not.
void MotorItem::ICMSSTFinal() {
    // The base of these incisos is reduced only after the value was computed on the whole base, so
    // the order matters. Without a calculation there is nothing to reduce.
    if (stCalculado && (IncisoST == 11 || IncisoST == 13 || IncisoST == 14)) {
        const bool reducaoComFrete = Modulo("Faturamentos - Redução de fete na base icms");
        I.BASEICMSSUBST *= reducaoComFrete ? 1 : Red(RedST);
    }
    I.VALICMSSUBST = std::fabs(I.VALICMSSUBST);
    // When the taxes were launched on the order, its ICMS-ST and IPI amounts replace the computed
    // ones. This happens after the ICMS-ST base has used the computed IPI, while later steps see
    // the order's amount.
    if (TemV("LANCOU_IMP_PED") && SV("LANCOU_IMP_PED") == "T") {
        I.VALICMSSUBST = F("VALICMSSUBSTPED");
        Query& q = Abrir(
            "SELECT FIRST 1 PP.VALIPI FROM PED_PRODS PP JOIN PEDIDOS PE ON PE.NROPEDIDO = PP.NROPEDIDO "
            "WHERE PE.NROVENDA = :NROVENDA AND PP.CODPRODUTO = :CODPRODUTO AND PP.NROITEM = :NROITEM");
        q.set("NROVENDA", P.FieldByName("NROVENDA").AsInteger())
            .set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger())
            .set("NROITEM", P.FieldByName("NROITEM").AsInteger())
            .open();
        I.VALIPI = q.field("VALIPI").asDouble();
        q.close();
    }
}

// Step 5.
void MotorItem::Custo() {
    // A data set of its own for the cost functions, on the same connection and transaction.
    DataSet ds(D.DataBase, D.Transaction);
    const double difICMS = DiferencaAliquotaICMS(ds, CodEmpresa(), static_cast<double>(F("PERCICMS")));
    // Without the cost table module there is no profitability to report, but the purchase part
    // below still runs.
    if (!Modulo("Tabela de Custos")) {
        I.RENTABILIDADE = 0;
    } else {
        I.RENTABILIDADE =
            RentabilidadeTabelaCustos(D, ds, Q, Produto(), S("FRETE_BASE_ICMS") != "F", difICMS,
                                      natSomaDifalCusto == "T", natBaseDifal, static_cast<double>(F("PRECO")));
    }
    if (!compra) return;

    // Purchase side: the supplier's credit and the entry cost.
    {
        Query& q = Abrir(
            "SELECT CI.UF FROM FORNECEDORES F LEFT JOIN CIDADES CI ON CI.CODCIDADE = F.CODCIDADE "
            "WHERE F.CODFORNEC = :CODFORNEC");
        q.set("CODFORNEC", CodFornec()).open();
        const std::string uf = q.field("UF").asString();
        q.close();
        // A credit rate found for the supplier replaces the item's ICMS, both the amount and the
        // rate on the row. The entry cost below and PisCofins() therefore see the supplier's
        // figures, while ICMSST() has already worked with the old ones.
        const auto [credito, achou] = PercCreditoFornecedor(ds, CodFornec(), uf, Produto(), Classe());
        if (achou) {
            I.VALICMS = I.BASEICMS * credito / 100;
            P.FieldByName("PERCICMS").SetAsFloat(credito);
        }
    }
    if (natCalcCustoEnt != "T") {
        I.PRECOCUSTO = 0;
        return;
    }
    const Real qtde = F("QTDE");
    // Only when the item carries no ICMS-ST of its own is the tax due on entry worked out. It gets
    // two totals, the plain one and the one with freight and IPI.
    if (I.VALICMSSUBST <= 0 && qtde > 0)
        I.VALICMSST_CALC =
            quenzo::ValorICMSSTEntrada(CodFornec(), Classe(), SV("CODNATOPER"), static_cast<double>(I.VALTOTAL),
                                       static_cast<double>(I.VALTOTAL + Frete + I.VALIPI), Q, D);
    TEntradaCustoCompra e;
    e.CodFornec = CodFornec();
    e.Custo.PrecoTabela = static_cast<double>(F("PRECO"));
    e.Custo.PercIPI = static_cast<double>(F("PERCIPI"));
    // The row's freight percentage wins when above zero, then the head row's, and zero when
    // neither column exists.
    e.Custo.PercFrete = TemP("PERCFRETE") && F("PERCFRETE") > 0
                            ? static_cast<double>(F("PERCFRETE"))
                            : (TemV("PERCFRETE") ? V.FieldByName("PERCFRETE").AsFloat() : 0.0);
    // The specific credit rate is preferred; otherwise the rate on the row is used, which the
    // supplier's credit may have just replaced.
    double credito =
        F("PERC_ICMS_CRED") > 0 ? static_cast<double>(F("PERC_ICMS_CRED")) : static_cast<double>(F("PERCICMS"));
    // No ICMS credit goes into the cost when the tax on entry was worked out above, or for
    // situation 060 under this profile.
    if (I.VALICMSST_CALC > 0 || (Perfil("PerfilCustoSemCreditoST") && SitTrib() == "060")) credito = 0;
    e.Custo.PercICMS = credito;
    e.Custo.PercMVA = static_cast<double>(F("PERC_ST"));
    e.Custo.PercReducao = static_cast<double>(F("PERCREDUCAO_ST"));
    e.Custo.PercReducaoProprio = static_cast<double>(F("PERCREDUCAO"));
    e.Custo.PercICMSST = static_cast<double>(F("PERCICMS_ST"));
    // The cost is per unit, so item totals are divided by the quantity. A quantity of zero gives
    // zero instead of a division by zero. The column is read from the row because FCP() has not
    // yet filled the result.
    e.Custo.ValFCPST = TemP("VALFCPST") && qtde > 0 ? static_cast<double>(F("VALFCPST") / qtde) : 0.0;
    e.Custo.CodNatOper = SV("CODNATOPER");
    e.Custo.CSTPis = S("CSTPIS");
    e.Custo.CSTCofins = S("CSTCOFINS");
    e.Custo.PercPis = static_cast<double>(F("PERCPIS"));
    e.Custo.PercCofins = static_cast<double>(F("PERCCOFINS"));
    e.Custo.ValICMSSubst = qtde > 0 ? static_cast<double>(I.VALICMSSUBST / qtde) : 0.0;
    e.Custo.ValDespOutras = qtde > 0 ? static_cast<double>(F("VALDESPOUTRAS") / qtde) : 0.0;
    e.Custo.FreteNaBaseICMS = S("FRETE_BASE_ICMS") != "F";
    I.PRECOCUSTO = CustoProdutoCompra(ds, Produto(), D, e)[kCustoPreco];
    // The total of the entry tax is brought to one unit before it joins the unit cost.
    if (I.VALICMSST_CALC > 0 && qtde > 0) I.PRECOCUSTO += I.VALICMSST_CALC / qtde;
    if (TemP("VALFCPST") && qtde > 0) I.PRECOCUSTO += F("VALFCPST") / qtde;
}

// Step 6.
void MotorItem::PisCofins() {
    std::string natTipo, tipoProduto, abatICMS = "F";
    bool somarDesp = false;
    // Without the second query the type tests below are false, the ICMS is not deducted and the
    // company's option for expenses is off.
    if (pQryAux2) {
        Query& q = *pQryAux2;
        q.close();
        // RDB$DATABASE again guarantees one row, even if the nature, the product or the company is
        // not found.
        q.setSql(
            "SELECT (SELECT N.TIPO FROM NATOPERACAO N WHERE N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))) AS TIPO, "
            "(SELECT P.TIPOPRODUTO FROM PRODUTOS P WHERE P.CODPRODUTO = :CODPRODUTO) AS TIPOPRODUTO, "
            "E.ABAT_ICMS_PISCOFINS, E.SOMAR_VALDESP_PISCOFINS FROM RDB$DATABASE "
            "LEFT JOIN EMPRESAS E ON E.CODEMPRESA = :CODEMPRESA");
        q.set("CODNATOPER", S("CODNATOPER"))
            .set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger())
            .set("CODEMPRESA", CodEmpresa())
            .open();
        natTipo = q.field("TIPO").asString();
        tipoProduto = q.field("TIPOPRODUTO").asString();
        abatICMS = q.field("ABAT_ICMS_PISCOFINS").asString();
        somarDesp = q.field("SOMAR_VALDESP_PISCOFINS").asString() == "T";
        q.close();
    }
    // Item data sets without these columns leave the PIS and COFINS fields of the result as they
    // were.
    if (!TemP("PERCPIS")) return;
    Real base = Bruto + Frete + Desp;
    // Puts the ICMS found by ValorICMSInciso() into the base. Preparacao() cleared the expenses
    // under the same condition.
    if (IncisoIPIConsumidor() && Desp == 0) base += I.VALICMSINCISO;
    // IPI counts only for entries of products of type R, and ICMS-ST only for entries under the
    // profile. Both stay out when the query was skipped, since the types are then blank.
    if (tipoProduto == "R" && natTipo == "E") base += I.VALIPI;
    if (Perfil("PerfilPisCofinsComST") && natTipo == "E") base += I.VALICMSSUBST;
    if (somarDesp) base += F("VALDESPOUTRAS");
    if (abatICMS == "T") base -= I.VALICMS;
    // Rounded before the rates are applied, so both taxes start from the very base that is
    // reported.
    base = quenzo::Arredondar(2, static_cast<double>(base));

    // Holds references into the result, so one loop body can fill the fields of either tax.
    struct Tributo {
        long double& base;
        long double& valor;
        long double& qtde;
        const char* perc;
        const char* valPerc;
    };
    for (const Tributo t : {Tributo{I.BASEPIS, I.VALPIS, I.QTDEPIS, "PERCPIS", "VALPERCPIS"},
                            Tributo{I.BASECOFINS, I.VALCOFINS, I.QTDECOFINS, "PERCCOFINS", "VALPERCCOFINS"}}) {
        t.base = t.valor = t.qtde = 0;
        // A percentage takes precedence over a rate per quantity. In the second case the base
        // stays zero and the quantity, at four places, takes its role; with neither rate all three
        // fields remain zero. A base of 1000 at 1.65% gives 16.50.
        if (F(t.perc) > 0) {
            t.base = base;
            t.valor = F(t.perc) * base / 100;
        } else if (F(t.valPerc) > 0) {
            t.qtde = quenzo::Arredondar(4, static_cast<double>(F("QTDE")));
            t.valor = F(t.valPerc) * t.qtde / 100;
        }
    }
}

// Step 7.
void MotorItem::ReducaoAliquota() {
    if (compra) return;
    AbrirRegraICMS();
    const bool reduz = Q.field("PERCREDALIQUOTA").asCurrency().toLongDouble() > 0;
    Q.close();
    // Only the base is replaced, by the full item value; VALICMS keeps what ICMS() found.
    // Partilha() and FCP() run later and use this new base.
    if (reduz) I.BASEICMS = Bruto + Frete + Desp;
}

// Step 8.
void MotorItem::ICMSDesonerado() {
    // Leaving here keeps the zero that Preparacao() stored.
    if (CodCliente() <= 0 || F("MOT_DES_ICMS") < 1) return;
    const std::string sit = SitTrib();
    const Real qtde = F("QTDE"), preco = F("PRECO");
    // The formula depends on the company's state, which AbrirRegraICMS() has refreshed in the step
    // before on sales.
    if (UFEmpresa == "RS") {
        if (sit.size() == 3 && std::string("03458").find(sit[0]) != std::string::npos && CST2(sit) == "40") {
            const Real r = PercICMSDesoneracao().icms;
            // The tax the item would have borne less the ICMS amount stored on the row: 100 at 17%
            // with nothing stored gives 17.00.
            I.VALICMS_DESON = R(2, qtde * preco * r / 100 - F("VALICMS"));
        }
    } else if (UFEmpresa == "RJ") {
        Desoneracao d;
        const std::string c = CST2(sit);
        // An item with its own rate uses its own figures; otherwise the listed situation codes
        // look them up. Any other code leaves the rates at zero, and nothing is computed.
        if (F("PERCICMS") > 0) d = {F("PERCICMS"), F("PERCFCP"), F("PERCREDUCAO")};
        else if (c == "20" || c == "30" || c == "40" || c == "50" || c == "70" || c == "90") d = PercICMSDesoneracao();
        if (qtde > 0 && d.icms > 0) {
            const Real t = d.icms + d.fcp, v = Bruto + Frete + Desp;
            // The exempted tax is part of its own base, and the rate includes FCP. A value of 80
            // at 20% gives 80 / 0.8 * 0.2 = 20. With a reduction of 50% and no freight or expenses
            // it is 80 * 0.9 / 0.8 - 80 = 10. The total rate must stay below 100%.
            I.VALICMS_DESON = d.reducao > 0 ? R(2, v * (1 - (1 - d.reducao / 100) * t / 100) / (1 - t / 100) - Bruto)
                                            : R(2, v / (1 - t / 100) * t / 100);
        }
    } else {
        // Elsewhere the rate is that of the client's state, with the same formula as for RS.
        Query& q = Abrir(
            "SELECT E.PERCICMS FROM CLIENTES C JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE "
            "JOIN ESTADOS E ON E.UF = CI.UF WHERE C.CODCLIENTE = :CODCLIENTE");
        q.set("CODCLIENTE", CodCliente()).open();
        const Real r = q.field("PERCICMS").asCurrency().toLongDouble();
        q.close();
        if (qtde > 0) I.VALICMS_DESON = R(2, r * qtde * preco / 100 - F("VALICMS"));
    }
}

// Step 9.
void MotorItem::CreditoSimples() {
    I.PERCCREDSN = 0;
    I.VALICMSCREDSN = 0;
    // Only four-character codes can match: "0101" gives "101", while a three-character code yields
    // just two characters.
    const std::string c = Sub(SitTrib(), 1, 3);
    if (c != "101" && c != "201") return;
    // A credit rate set for the product's type wins over the company's general one. The inner join
    // also requires that the nature on the head row exists.
    Query& q = Abrir(
        "SELECT coalesce((SELECT FIRST 1 T.CREDICMS FROM EMPRESAS_CRED_TIPO T WHERE T.CODEMPRESA = E.CODEMPRESA "
        "AND T.TIPOPRODUTO = (SELECT P.TIPOPRODUTO FROM PRODUTOS P WHERE P.CODPRODUTO = :CODPRODUTO)), E.CREDICMS) "
        "AS CREDICMS FROM EMPRESAS E JOIN NATOPERACAO N ON N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255)) "
        "WHERE E.CODEMPRESA = :CODEMPRESA");
    q.set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger())
        .set("CODNATOPER", SV("CODNATOPER"))
        .set("CODEMPRESA", CodEmpresa())
        .open();
    const Real taxa = q.field("CREDICMS").asCurrency().toLongDouble();
    q.close();
    I.PERCCREDSN = R(4, taxa);
    // Uses the rate already rounded to four places, so the amount agrees with the percentage
    // reported: 1000 at 1.25% gives 12.50.
    I.VALICMSCREDSN = R(2, (Bruto + Frete) * I.PERCCREDSN / 100);
}

// Step 10: ICMS-ST retained earlier in the chain.
void MotorItem::STRetido() {
    // Cleared first because the step has several early exits.
    I.BASESTRET = I.VALICMSSTRET = I.PERCST_RET = I.BASEFCPSTRET = I.PERCFCPSTRET = I.VALFCPSTRET = 0;
    I.VALICMSSUBSTITUTO = I.ADREMICMSRET = I.QBCMONORET = I.VICMSMONORET = 0;
    const std::string sit = SitTrib();
    if (!Perfil("PerfilDestacarStRetido") && !DestacarBaseSTRet && CST2(sit) != "61") return;
    std::string destacarCliente;
    if (CodCliente() > 0) {
        Query& q = Abrir("SELECT DESTACARSTRETIDO FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
        q.set("CODCLIENTE", CodCliente()).open();
        destacarCliente = q.field("DESTACARSTRETIDO").asString();
        q.close();
    }
    const bool recalc = TemV("RecalcImpST") && SV("RecalcImpST") == "True";
    // CST 61 always qualifies. Codes 500 and 60 do so only when the item has no MVA of its own,
    // and either the client wants the retained tax shown or a recalculation is running.
    const bool calcula = CST2(sit) == "61" || ((Sub(sit, 1, 3) == "500" || CST2(sit) == "60") && !(F("PERC_ST") > 0) &&
                                               (destacarCliente == "T" || recalc));
    if (!calcula) return;

    std::int32_t fornecPreferido = 0;
    {
        // A supplier marked as priority for the fiscal class narrows the purchase search below to
        // his purchases.
        Query& q = Abrir(
            "SELECT FIRST 1 CODFORNEC FROM CF_ST_CALC WHERE CODCLASSFISCAL = :CODCLASSFISCAL AND PRIORITARIA = 'T'");
        q.set("CODCLASSFISCAL", Classe()).open();
        fornecPreferido = q.field("CODFORNEC").asInt();
        q.close();
    }
    const Real qtdeItem = quenzo::ArredondarABNT(2, static_cast<double>(F("QTDE")));
    // Falls back to the commercial quantity when there is no taxable one.
    const Real qtdeTribItem = quenzo::ArredondarABNT(
        2, static_cast<double>(TemP("QTDE_TRIB") && F("QTDE_TRIB") > 0 ? F("QTDE_TRIB") : F("QTDE")));

    // Finds the latest purchase of the product with its tax columns. Operations of return types V
    // and C are left out, and the nature must issue a duplicate or belong to the bonus type.
    std::string sql =
        "SELECT FIRST 1 C.CODFORNEC, C.CODNATOPER, N.CODTIPO, PR.CODCLASSFISCAL, coalesce(C.PERCDESCONTO, 0) AS PERCDESC, "
        "CP.PRECO, CP.UN, CP.QTDE, PR.UN_ALTERN, coalesce(PR.QTDE_CONV, 0) AS QTDE_CONV, "
        "(SELECT U.FATOR FROM PRODUTOS_UNCONV U WHERE U.CODPRODUTO = CP.CODPRODUTO AND U.UN = CP.UN) AS FATOR_COMPRA, "
        "(SELECT U.FATOR FROM PRODUTOS_UNCONV U WHERE U.CODPRODUTO = CP.CODPRODUTO "
        " AND U.UN = CAST(:UN_ITEM AS VARCHAR(255))) AS FATOR_ITEM, "
        "CP.PERCIPI, CP.VALFRETE, CP.BASEFCPST, CP.PERCFCPST, CP.VALFCPST, CP.BASEICMSSUBST_RET, CP.VALICMSSUBST_RET, "
        "CP.VALICMS_SUBSTITUTO, CP.PERCICMSSUBST_RET, CP.BASEFCPSTRET, CP.PERCFCPSTRET, CP.VALFCPSTRET, "
        "CP.BASEICMSSUBST, CP.VALICMSSUBST, CP.VALICMS, CP.ADREMICMSRET, "
        "coalesce(CP.PERCICMS_ST, 0) + coalesce(CP.PERCFCPST, 0) AS PERCST_RET "
        "FROM COMPRAS_PRODS CP JOIN COMPRAS C ON C.NROCOMPRA = CP.NROCOMPRA "
        "JOIN PRODUTOS PR ON PR.CODPRODUTO = CP.CODPRODUTO "
        "JOIN NATOPERACAO N ON N.CODNATOPER = C.CODNATOPER LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO "
        "WHERE CP.CODPRODUTO = :CODPRODUTO AND coalesce(T.TIPODEVOLUCAO, '') NOT IN ('V', 'C') "
        "AND (N.EMITEDUPL = 'T' OR (coalesce(N.EMITEDUPL, 'F') = 'F' AND T.DESCRICAO = 'BONIFICAÇÃO'))";
    const bool todasEmpresas = Perfil("PerfilSTRetidoTodasEmpresas");
    // Each condition added here has a matching parameter set further down under the same test.
    // Change one and the other must follow, or text and parameters no longer agree.
    if (!todasEmpresas) sql += " AND C.CODEMPRESA = :CODEMPRESA";
    if (TemV("RecalcImpST")) sql += " AND C.DATA <= :DATA";
    // Characters 3 to 5 of the nature code are compared, so "1.202" is left out as "202".
    if (Perfil("PerfilSTRetidoSemDevolucaoVenda"))
        sql += " AND SUBSTRING(C.CODNATOPER FROM 3 FOR 3) NOT IN ('202', '411')";
    if (fornecPreferido >= 1) sql += " AND C.CODFORNEC = :CODFORNEC";
    sql += " ORDER BY C.DATA DESC, C.NROCOMPRA DESC, CP.NROITEM DESC";
    Query& q = Abrir(sql);
    q.set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger()).set("UN_ITEM", TemP("UN") ? S("UN") : std::string());
    if (!todasEmpresas) q.set("CODEMPRESA", CodEmpresa());
    if (TemV("RecalcImpST")) q.set("DATA", V.FieldByName("DATA").AsDate());
    if (fornecPreferido >= 1) q.set("CODFORNEC", fornecPreferido);
    q.open();

    // Stays zero when there is no purchase or it has no quantity; the end of the step then turns
    // to the product's composition.
    Real fatorCompra = 0;
    if (!q.eof()) {
        // The purchase in the item's unit.
        const bool alternativa =
            platform::text::trim(q.field("UN").asString()) == platform::text::trim(q.field("UN_ALTERN").asString()) &&
            q.field("QTDE_CONV").asDouble() > 0;
        // If the purchase was made in the alternative unit, price and quantity are brought to the
        // base unit. Two boxes at 120 with 12 pieces each become 24 pieces at 10.
        const Real conv = alternativa ? q.field("QTDE_CONV").asDouble() : 1;
        Real preco = q.field("PRECO").asDouble() * (1 - q.field("PERCDESC").asDouble() / 100) / conv;
        fatorCompra = q.field("QTDE").asDouble() * conv;
        // The module replaces this conversion by the factors of the purchase unit and the item's
        // unit, with 1 for a missing factor. With factors 12 and 6, two units at 120 become 4 at
        // 60.
        if (Modulo("Conversão de Unidade - Fator de Conversão")) {
            const Real fc = q.field("FATOR_COMPRA").isNull() ? 1 : q.field("FATOR_COMPRA").asDouble();
            const Real fi = q.field("FATOR_ITEM").isNull() ? 1 : q.field("FATOR_ITEM").asDouble();
            preco = q.field("PRECO").asDouble() * (1 - q.field("PERCDESC").asDouble() / 100) / fc * fi;
            fatorCompra = q.field("QTDE").asDouble() * fc / fi;
        }
        // When the company shows unit values, a quantity of one makes every amount below a value
        // per unit.
        const Real qtd = DestacarBaseSTRetUnit ? 1 : qtdeItem;
        const Real qtdTrib = DestacarBaseSTRetUnit ? 1 : qtdeTribItem;
        auto n = [&](const char* c) -> Real { return q.field(c).asDouble(); };
        // Copied out before the query is closed, because the rule below is read through the same
        // query.
        const Real baseST = n("BASEICMSSUBST"), valST = n("VALICMSSUBST"), baseRet = n("BASEICMSSUBST_RET"),
                   valRet = n("VALICMSSUBST_RET"), percRet = n("PERCICMSSUBST_RET"), baseFCPST = n("BASEFCPST"),
                   percFCPST = n("PERCFCPST"), baseFCPRet = n("BASEFCPSTRET"), percFCPRet = n("PERCFCPSTRET"),
                   valFCPRet = n("VALFCPSTRET"), valICMS = n("VALICMS"), valSubstituto = n("VALICMS_SUBSTITUTO"),
                   adRem = n("ADREMICMSRET"), percIPI = n("PERCIPI"), valFrete = n("VALFRETE"),
                   percSTRetRow = n("PERCST_RET");
        const std::int32_t classe = q.field("CODCLASSFISCAL").asInt(), fornec = q.field("CODFORNEC").asInt(),
                           tipo = q.field("CODTIPO").asInt();
        const std::string natureza = q.field("CODNATOPER").asString();
        q.close();

        // The rule must match the class and supplier of that purchase, and either its nature or
        // its type of operation.
        Query& r = Abrir(
            "SELECT FIRST 1 PERCREDUCAO, PERCICMS, PERC_ST, PERCICMS_ST, PERCREDUCAO_ST, ALIQ_ADREM FROM CF_ST_CALC "
            "WHERE CODCLASSFISCAL = :CODCLASSFISCAL AND CODFORNEC = :CODFORNEC "
            "AND (CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255)) OR CODTIPO = :CODTIPO)");
        r.set("CODCLASSFISCAL", classe)
            .set("CODFORNEC", fornec)
            .set("CODNATOPER", natureza)
            .set("CODTIPO", tipo)
            .open();
        const bool temRegra = !r.eof();
        auto g = [&](const char* c) -> Real { return r.field(c).asDouble(); };
        const Real rRed = g("PERCREDUCAO"), rICMS = g("PERCICMS"), rMVA = g("PERC_ST"), rST = g("PERCICMS_ST"),
                   rRedST = g("PERCREDUCAO_ST"), rAdRem = g("ALIQ_ADREM");
        r.close();

        // Purchase totals are divided by this quantity, so it has to be above zero.
        if (fatorCompra > 0) {
            const Real f = fatorCompra;
            // Three sources in order: ICMS-ST charged on the purchase, ICMS-ST already retained
            // before it, then a calculation by the rule. Amounts are scaled by quantity: a base of
            // 1200 on 24 pieces gives 250 for an item of 5.
            if (baseST > 0) {
                I.BASESTRET = R(2, baseST / f * qtd);
                I.VALICMSSTRET = R(2, valST / f * qtd);
                // This rate already includes the FCP-ST percentage; the query adds the two.
                I.PERCST_RET = R(2, percSTRetRow);
                if (baseFCPST > 0) {
                    I.BASEFCPSTRET = R(2, baseFCPST / f * qtd);
                    I.PERCFCPSTRET = percFCPST;
                    I.VALFCPSTRET = I.BASEFCPSTRET * I.PERCFCPSTRET / 100;
                }
            } else if (baseRet > 0 && valRet > 0 && percRet > 0) {
                I.BASESTRET = baseRet / f * qtd;
                I.VALICMSSTRET = valRet / f * qtd;
                I.PERCST_RET = R(2, percRet);
                if (baseFCPRet > 0) {
                    I.BASEFCPSTRET = R(2, baseFCPRet / f * qtd);
                    I.PERCFCPSTRET = percFCPRet;
                    I.VALFCPSTRET = R(2, valFCPRet / f * qtd);
                }
            } else if (temRegra) {
                const quenzo::TSubstCalculo st = quenzo::CalcularValorST(
                    D, static_cast<double>(qtd), static_cast<double>(preco), static_cast<double>(percIPI),
                    static_cast<double>(rRed), static_cast<double>(rICMS), static_cast<double>(rMVA),
                    static_cast<double>(rST), static_cast<double>(valFrete), static_cast<double>(rRedST));
                I.BASESTRET = R(2, st.BASEICMSSUBST);
                I.VALICMSSTRET = R(2, st.VALICMSSUBST);
                I.PERCST_RET = R(2, rST);
            }
            // Taken from the purchase's ICMS, else from the amount it carried along, else
            // estimated from the rule's rate and the reduced price.
            if (valICMS > 0) I.VALICMSSUBSTITUTO = R(2, valICMS / f * qtd);
            else if (valSubstituto > 0) I.VALICMSSUBSTITUTO = valSubstituto / f * qtd;
            else if (preco * qtd > 0) I.VALICMSSUBSTITUTO = rICMS / 100 * preco * qtd * Red(rRed);
            // A tax per unit of quantity instead of a percentage: the rate of the purchase first,
            // then that of the rule, times the taxable quantity.
            if (adRem > 0 && qtd > 0) {
                I.ADREMICMSRET = adRem;
                I.QBCMONORET = qtdTrib;
                I.VICMSMONORET = I.QBCMONORET * I.ADREMICMSRET;
            } else if (rAdRem > 0 && qtd > 0) {
                I.ADREMICMSRET = rAdRem;
                I.QBCMONORET = qtdTrib;
                I.VICMSMONORET = I.QBCMONORET * I.ADREMICMSRET;
            }
        }
    } else {
        q.close();
    }
    if (fatorCompra > 0) return;

    // No purchase: the components of the product's composition valid today.
    Query& c = Abrir(
        "SELECT FIRST 1 CAST(PCI.QTDE AS NUMERIC(18,6)) AS QTDE, "
        "(SELECT FIRST 1 CP.BASEICMSSUBST / NULLIF(CP.QTDE, 0) FROM COMPRAS_PRODS CP "
        "  JOIN COMPRAS CO ON CO.NROCOMPRA = CP.NROCOMPRA JOIN NATOPERACAO N ON N.CODNATOPER = CO.CODNATOPER "
        "  LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO WHERE CP.CODPRODUTO = PCI.CODPRODUTOCOMP "
        "  AND CO.DATA <= :HOJE AND N.EMITEDUPL = 'T' AND coalesce(T.TIPODEVOLUCAO, 'N') = 'N' "
        "  ORDER BY CO.DATA DESC) AS BASE_UNIT, "
        "(SELECT FIRST 1 CP.VALICMSSUBST / NULLIF(CP.QTDE, 0) FROM COMPRAS_PRODS CP "
        "  JOIN COMPRAS CO ON CO.NROCOMPRA = CP.NROCOMPRA JOIN NATOPERACAO N ON N.CODNATOPER = CO.CODNATOPER "
        "  LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO WHERE CP.CODPRODUTO = PCI.CODPRODUTOCOMP "
        "  AND CO.DATA <= :HOJE AND N.EMITEDUPL = 'T' AND coalesce(T.TIPODEVOLUCAO, 'N') = 'N' "
        "  ORDER BY CO.DATA DESC) AS VAL_UNIT, "
        "(SELECT FIRST 1 CP.PERCICMS_ST FROM COMPRAS_PRODS CP "
        "  JOIN COMPRAS CO ON CO.NROCOMPRA = CP.NROCOMPRA JOIN NATOPERACAO N ON N.CODNATOPER = CO.CODNATOPER "
        "  LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO WHERE CP.CODPRODUTO = PCI.CODPRODUTOCOMP "
        "  AND CO.DATA <= :HOJE AND N.EMITEDUPL = 'T' AND coalesce(T.TIPODEVOLUCAO, 'N') = 'N' "
        "  ORDER BY CO.DATA DESC) AS PERCICMS_ST "
        "FROM PROD_COMP_ITENS PCI WHERE PCI.CODPRODUTO = :CODPRODUTO "
        "AND PCI.NROCOMP = (SELECT NROCOMP FROM PRC_PRODCOMP_NROCOMP(:CODPRODUTO, :HOJE)) "
        "AND coalesce(PCI.RETENCAO_ICMSST, 'F') = 'T'");
    // Takes one component marked for ICMS-ST retention and its latest purchase up to today. NULLIF
    // makes the unit values null for a purchase without quantity, instead of dividing by zero.
    c.set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger()).set("HOJE", D.Hoje()).open();
    if (!c.eof()) {
        const Real qc = c.field("QTDE").asDouble();
        // Item quantity times component quantity times the component's unit value: 10 items with
        // 0.5 each at a unit base of 20 give 100.
        I.BASESTRET = R(2, F("QTDE") * qc * c.field("BASE_UNIT").asDouble());
        I.VALICMSSTRET = F("QTDE") * qc * c.field("VAL_UNIT").asDouble();
        I.PERCST_RET = c.field("PERCICMS_ST").asDouble();
    }
    c.close();
}

// Step 11: inter-state sharing (DIFAL).
void MotorItem::Partilha() {
    // Also clears the FCP and FCP-ST fields that FCP() fills, so this step has to run before it.
    I.BASEICMS_UFDEST = I.BASEFCPUFDEST = I.PERCFCP_UFDEST = I.PERCICMS_UFDEST = I.PERCICMS_INTER = 0;
    I.PERCICMS_INTERPART = I.VALFCP_UFDEST = I.VALICMS_UFDEST = I.VALICMS_UFREMET = 0;
    I.BASEFCP = I.PERCFCP = I.VALFCP = I.BASEFCPST = I.PERCFCPST = I.VALFCPST = 0;
    const std::string grupo = Sub(S("CODNATOPER"), 0, 1);
    // The first character of the nature code marks an interstate operation, 6 for exits and 2 for
    // entries.
    const bool interestadual = grupo == "6" || grupo == "2";
    bool baseDupla = false;
    {
        Query& q = Abrir("SELECT DIFAL_BASE_DUPLA FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA");
        q.set("CODEMPRESA", CodEmpresa()).open();
        baseDupla = q.field("DIFAL_BASE_DUPLA").asString() == "T";
        q.close();
    }
    // With the double base, the origin tax is taken out and the destination tax put in. A base of
    // 1000 with rates of 12% and 18% gives 120 for the origin, then 880 / 0.82 = 1073.17, of which
    // 18% is 193.17 for the destination. The branch returns before the checks below and leaves FCP
    // at zero, so FCP() may still charge it.
    if (baseDupla && ConsumFinal == "T" && Contribuinte == "F" && interestadual) {
        const Real b = I.BASEICMS > 0 ? I.BASEICMS : Bruto + Frete + Desp + I.VALIPI;
        I.BASEICMS_UFDEST = b;
        I.PERCICMS_INTER = ICMSCliente(TTipoCampos::TPercICMS_Inter, true);
        I.PERCICMS_UFDEST = ICMSCliente(TTipoCampos::TPercICMS_Intra, true);
        I.VALICMS_UFREMET = b * I.PERCICMS_INTER / 100;
        const Real x = I.VALICMS_UFREMET > 0 ? b - I.VALICMS_UFREMET : 0;
        const Real y = x > 0 ? x / (1 - I.PERCICMS_UFDEST / 100) : 0;
        I.VALFCP_UFDEST = 0;
        if (y > 0) I.VALICMS_UFDEST = I.PERCICMS_UFDEST * y / 100;
        return;
    }
    const std::string sit = SitTrib();
    const std::string c = CST2(sit);
    // Applies to interstate sales to a final consumer who is not a contributor. The listed
    // situation codes qualify, and inciso 12 admits any other three-character code.
    if (!(CodCliente() > 0 && ConsumFinal == "T" && Contribuinte == "F" && interestadual && sit.size() == 3 &&
          (c == "00" || c == "20" || c == "60" || IncisoST == 12)))
        return;
    // Without an ICMS base the item value stands in. Unlike the double base above, it does not
    // include the IPI.
    const Real b = I.BASEICMS > 0 ? I.BASEICMS : Bruto + Frete + Desp;
    I.BASEICMS_UFDEST = b;
    I.BASEFCPUFDEST = b;
    if (b > 0) {
        I.PERCFCP_UFDEST = ICMSCliente(TTipoCampos::TPercFCP, true);
        I.PERCICMS_UFDEST = ICMSCliente(TTipoCampos::TPercICMS_Intra, true);
        I.PERCICMS_INTER = ICMSCliente(TTipoCampos::TPercICMS_Inter, true);
    }
    auto pct = [](Real v) { return platform::formatFloat("0.##%", static_cast<double>(v)); };
    if (!(I.PERCICMS_UFDEST > 0))
        quenzo::MsgErro("Erro de partilha de ICMS: Alíquota interna do estado de destino não informada");
    if (!(I.PERCICMS_INTER > 0)) quenzo::MsgErro("Erro de partilha de ICMS: Alíquota interstadual não informada");
    // The difference of the two rates is what gets shared, so it must be positive.
    if (I.PERCICMS_INTER >= I.PERCICMS_UFDEST)
        quenzo::MsgErro("Erro de partilha de ICMS: Alíquota interstadual " + pct(I.PERCICMS_INTER) +
                        " divergente com a alíquota interna do estado de destino: " + pct(I.PERCICMS_UFDEST));
    if (I.PERCFCP_UFDEST < 0 || I.PERCFCP_UFDEST > 2)
        quenzo::MsgErro("Erro de partilha de ICMS: Percentual de FCP não esta de acordo com a faixa até 2%");
    // The destination's share by the year of the document; any year not listed uses 100%.
    switch (platform::yearOf(V.FieldByName("DATA").AsDate())) {
        case 2016: I.PERCICMS_INTERPART = 40; break;
        case 2017: I.PERCICMS_INTERPART = 60; break;
        case 2018: I.PERCICMS_INTERPART = 80; break;
        default: I.PERCICMS_INTERPART = 100; break;
    }
    // A base of 1000 with rates of 18% and 12% gives 60. At the 2017 share of 60% the destination
    // gets 36 and the origin 24; a company with Enquadramento 1 reports nothing for the origin.
    const Real dif = (I.PERCICMS_UFDEST - I.PERCICMS_INTER) * b / 100;
    I.VALFCP_UFDEST = b * I.PERCFCP_UFDEST / 100;
    I.VALICMS_UFDEST = dif * I.PERCICMS_INTERPART / 100;
    I.VALICMS_UFREMET = Enquadramento == 1 ? 0 : dif * (1 - I.PERCICMS_INTERPART / 100);
}

// Step 12: FCP and FCP-ST.
void MotorItem::FCP() {
    // If Partilha() has already charged FCP for the destination, it must not be charged again
    // here.
    if (CodCliente() <= 0 || I.VALFCP_UFDEST > 0) return;
    const Real r = ICMSCliente(TTipoCampos::TPercFCP, true);
    if (!(r > 0)) return;
    // An item with an ICMS-ST base gets FCP-ST, any other gets FCP on its own base. Both together
    // occur only under the profile tested below.
    if (I.BASEICMSSUBST > 0) {
        // Inciso 16 charges only the part above the own base, never less than zero: 1400 over 1000
        // leaves 400, and 2% of it is 8.
        I.BASEFCPST = IncisoST == 16 ? std::max<Real>(I.BASEICMSSUBST - I.BASEICMS, 0) : I.BASEICMSSUBST;
        I.PERCFCPST = r;
        // As with ICMS-ST, the amount launched on the order wins over the calculated one.
        I.VALFCPST = TemV("LANCOU_IMP_PED") && SV("LANCOU_IMP_PED") == "T" ? F("VALFCPSTPED") : I.BASEFCPST * r / 100;
        if (Perfil("PerfilSTPrecoCheio")) {
            I.BASEFCP = I.BASEICMS;
            I.PERCFCP = r;
            I.VALFCP = I.BASEFCP * r / 100;
        }
    } else if (I.BASEICMS > 0) {
        I.BASEFCP = I.BASEICMS;
        I.PERCFCP = r;
        I.VALFCP = I.BASEFCP * r / 100;
    }
}

// Step 13: ICMS-ST of inciso 12, on the destination state's internal rate.
void MotorItem::Inciso12() {
    if (IncisoST != 12) return;
    const Real r = ICMSCliente(TTipoCampos::TPercICMS_Intra, true);
    if (r >= 100) quenzo::MsgErro("Inciso 12: alíquota interna do estado de destino inválida");
    // Replaces what ICMSST() found, whether or not it calculated. A total of 1000 without IPI and
    // with an ICMS of 120 at 18% gives a base of 880 / 0.82 = 1073.17 and a value of 193.17 - 120
    // = 73.17. The check above keeps the divisor positive.
    I.BASEICMSSUBST = (I.VALTOTAL + I.VALIPI - I.VALICMS) / (1 - r / 100);
    I.VALICMSSUBST = I.BASEICMSSUBST * r / 100 - I.VALICMS;
}

// Step 14.
void MotorItem::ICMSEfetivo() {
    I.PERCREDEFET = I.PERCICMSEFET = I.BASEICMSEFET = I.VALICMSEFET = 0;
    const std::string sit = SitTrib();
    if (CodCliente() <= 0 || ConsumFinal != "T") return;
    // Accepts CSOSN 500 in a four-character code or CST 60 in a three-character one; the length
    // tells them apart.
    if (!((sit.size() == 4 && Sub(sit, 1, 3) == "500") || (sit.size() == 3 && CST2(sit) == "60"))) return;
    AbrirRegraICMS();
    const Real efetiva = Q.field("PERCICMSEFET").asCurrency().toLongDouble();
    const Real reducao = Q.field("PERCREDEFET").asCurrency().toLongDouble();
    Q.close();
    // A rule without an effective rate leaves all four fields at zero, the reduction included.
    if (!(efetiva > 0)) return;
    I.PERCREDEFET = reducao;
    I.PERCICMSEFET = efetiva;
    // Built on the plain price times the quantity, without discounts or freight. A value of 200
    // with a factor of 0.9 gives 180, and 18% of it is 32.40.
    I.BASEICMSEFET = Red(I.PERCREDEFET) * F("QTDE") * F("PRECO");
    I.VALICMSEFET = I.BASEICMSEFET * I.PERCICMSEFET / 100;
}

// Step 15: the item's ICMS-ST rule into its columns.
void MotorItem::RegraST() {
    // The class code is narrowed to 16 bits, so it must not exceed 32767. The party is the
    // supplier on purchases and the client on sales.
    const quenzo::TSubstituicao s =
        D.CalculaSubst(compra ? CodFornec() : CodCliente(), static_cast<std::int16_t>(Classe()), "", "", compra, "",
                       false, CodEmpresa(), 0);
    // Nothing is stored on a row that is not being edited. The columns describe the rule only; the
    // amounts in the result stay as they are.
    if (!P.Editing()) return;
    P.FieldByName("SUBST_GERADA").SetAsString("T");
    P.FieldByName("SUBST_PERC").SetAsFloat(s.Perc);
    P.FieldByName("SUBST_PERC_COM").SetAsFloat(s.Perc_Com);
    P.FieldByName("SUBST_PERC_COM_IMPROT").SetAsFloat(s.Perc_Com_Import);
    P.FieldByName("SUBST_PERC_RED_ST").SetAsFloat(s.PercReducao_ST);
    P.FieldByName("SUBST_PERC_RED_BASE").SetAsFloat(s.PercReducao_Base);
    P.FieldByName("SUBST_PERC_ST_ORIG").SetAsFloat(s.Perc_ST_Orig);
    P.FieldByName("SUBST_CODINCISO").SetAsInteger(s.CodInciso);
}

// Step 16.
void MotorItem::Arredondamentos() {
    // Rounds through pointers, in place. Fields missing from this list keep the precision their
    // own step gave them, so a new amount in the result must be added here or be rounded where it
    // is computed.
    for (long double* v :
         {&I.BASEICMS,       &I.OUTRASICMS,         &I.ISENTASICMS,     &I.VALICMS,        &I.BASEIPI,
          &I.VALIPI,         &I.OUTRASIPI,          &I.ISENTASIPI,      &I.BASEICMSSUBST,  &I.VALICMSSUBST,
          &I.VALICMSOPER,    &I.VALICMSDIFER,       &I.BASEICMS_UFDEST, &I.PERCFCP_UFDEST, &I.PERCICMS_UFDEST,
          &I.PERCICMS_INTER, &I.PERCICMS_INTERPART, &I.VALFCP_UFDEST,   &I.VALICMS_UFDEST, &I.VALICMS_UFREMET,
          &I.VALPIS,         &I.VALCOFINS,          &I.VALICMS_DESON,   &I.BASEFCP,        &I.VALFCP,
          &I.BASEFCPST,      &I.VALFCPST,           &I.BASEFCPSTRET,    &I.VALFCPSTRET,    &I.BASEICMSEFET,
          &I.VALICMSEFET})
        *v = R(2, *v);
    // Percentages of the effective ICMS keep four places, as two could lose part of the rate.
    I.PERCREDEFET = R(4, I.PERCREDEFET);
    I.PERCICMSEFET = R(4, I.PERCICMSEFET);
}

}  // namespace

// Builds a fresh engine for each item, so no working value carries over to the next. The results
// go to Item, but the item row is changed too when it is being edited, and the shared work queries
// are reused.
void TCalculoFaturamento::CalculaItem(TImpostoItens& Item, double pPercDesconto, Query* pQryAux2, bool pCalcICMSManual,
                                      double pPercICMS, bool prVeioDoPdv) {
    MotorItem(qwDadosAux, qwQryAux, qwDSVendas, qwDSVendas_Prods, Item, pPercDesconto, pQryAux2, pCalcICMSManual,
              pPercICMS, prVeioDoPdv)
        .Calcular();
}

}  // namespace billing
