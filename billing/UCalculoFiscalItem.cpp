// The rule-driven item engine of TCalculoFiscal (CalculaItem): every tax of
// one sale item from the rule of the fiscal configuration copied into the
// item row, the calculator's client, company and product data and the
// installation's options and profiles.
#include <cmath>
#include <string>

#include "billing/UCalculoCustos.h"
#include "billing/UCalculoFiscal.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatFloat.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataField;
using platform::db::DataSet;
using platform::db::Query;
using quenzo::ArredondarABNT;

namespace {

using LD = long double;
// The value is narrowed to double before it is rounded, so the extra digits of a long double take
// no part in deciding the last decimal. The same holds for r4.
LD r2(LD v) { return ArredondarABNT(2, static_cast<double>(v)); }
LD r4(LD v) { return ArredondarABNT(4, static_cast<double>(v)); }
// Halves away from zero at the second decimal.
LD Simples2(LD v) { return std::round(v * 100) / 100; }

bool Em(int v, std::initializer_list<int> lista) {
    for (int x : lista)
        if (v == x) return true;
    return false;
}

// Builds the rate text for the error messages of Partilha, with at most two decimals: 18 gives
// "18%".
std::string Percentual(double v) { return platform::formatFloat("0.##", v) + "%"; }

// One call of the engine: the item's and header's rows, the rule and the working values.
class MotorItem {
public:
    // Keeps references only and copies nothing, so the datasets, the rule and the item row must
    // outlive the engine. The working values start at zero and are loaded by Executar.
    MotorItem(TCalculoFiscal& pCalc, quenzo::TDadosAux& pDados, DataSet& pVendas, DataSet& pProds, TImpostoItens& pItem,
              const TConfigOper& pRegra)
        : calc(pCalc), D(pDados), V(pVendas), P(pProds), I(pItem), R(pRegra) {}

    // Loads the working values from the current rows and then runs the steps in a fixed order,
    // because later ones read what earlier ones left in I. Amounts stay mostly unrounded between
    // steps and are rounded together near the end.
    void Executar(double pPercDesconto, Query* pQryAux2, bool pCalcICMSManual, double pPercICMS);

private:
    double Num(const char* n) const { return P.FieldByName(n).AsFloat(); }
    // For columns that not every item dataset carries: a missing one counts as 0, which the
    // callers treat as "not set". Num is for columns that have to be there.
    double NumOpc(const char* n) const {
        const DataField* f = P.FindField(n);
        return f ? f->AsFloat() : 0;
    }
    std::string Txt(const char* n) const { return P.FieldByName(n).AsString(); }
    bool Modulo(std::string_view m) const { return D.ModuloDisponivel(m); }
    bool Perfil(std::string_view p) const { return D.EmpresaSelecionada(p); }
    // The goods and whole-base factors of the ST reduction (applied once).
    LD Fator(double p) const {
        // With this option on, p is the share that remains, so 40 gives 0.4 and 0 must be mapped
        // to 1 or the base would vanish. Without it p is the share taken off, so 40 gives 0.6 and
        // 0 gives 1.
        if (Modulo("Processos - Aplicar %Redução Sobre a Base")) return p > 0 ? p / 100.0L : 1.0L;
        return 1 - p / 100.0L;
    }

    void ICMS(double pPercDesconto, bool pCalcICMSManual, double pPercICMS);
    void IPI();
    void ST();
    // Hands back the base through the parameter. For inciso 8 it also sets I.VALICMSSUBST, which
    // ST then keeps.
    void BaseST(LD& base);
    void PISCOFINS(Query* pQryAux2);
    void Partilha();
    void FCP();
    void STRetido();
    void Rentabilidade();
    // Returns a factor that is always above zero, because STRetido divides by it.
    double FatorUnidade(const std::string& pUN);

    TCalculoFiscal& calc;
    quenzo::TDadosAux& D;
    DataSet& V;
    DataSet& P;
    TImpostoItens& I;
    const TConfigOper& R;

    // All perc values are percentages on a 0 to 100 scale and come from the item row, not from the
    // rule. Several steps demand that both the rule's rate and the row's rate are positive.
    double qtde = 0, preco = 0, percICMS = 0, percIPI = 0, percST = 0, percICMSST = 0, percReducao = 0;
    double frete = 0, despesas = 0;
    // Value of the goods after the sale discount, without freight or other expenses. Steps that
    // want the undiscounted value use qtde * preco instead.
    LD bruto = 0;
    double reducaoST = 0;
    // inciso selects the ST formula and incisoICMS the formula of the own ICMS base. They come
    // from separate rule fields and can differ for the same item.
    int inciso = 0, incisoICMS = 0;
    bool consumidorFinal = false, impostosPedido = false, casoInciso2 = false;
    std::string sitTrib, cst, csosn;
    // Filled by ST, and only when the rule has an ST rate; otherwise both stay empty.
    std::string ufCliente, ufEmpresa;
};

void MotorItem::Executar(double pPercDesconto, Query* pQryAux2, bool pCalcICMSManual, double pPercICMS) {
    qtde = Num("QTDE");
    preco = Num("PRECO");
    percICMS = Num("PERCICMS");
    percIPI = Num("PERCIPI");
    percST = Num("PERC_ST");
    percReducao = Num("PERCREDUCAO");
    percICMSST = NumOpc("PERCICMS_ST");
    sitTrib = Txt("SITTRIB");
    // The first character is skipped: "060" gives cst "60", and "0500" gives csosn "500". A
    // four-character code also fills cst, here with "50", which is why several tests check the
    // length of sitTrib as well.
    cst = sitTrib.size() >= 3 ? sitTrib.substr(1, 2) : std::string();
    csosn = sitTrib.size() >= 4 ? sitTrib.substr(1, 3) : std::string();
    inciso = R.ICMS_CODINCISO;
    incisoICMS = R.ICMS_CODINCISO_ICMS;
    // Inciso 2 works without an ST reduction, so the row's percentage is dropped here once and the
    // later formulas need no test for it.
    reducaoST = inciso == 2 ? 0 : Num("PERCREDUCAO_ST");
    consumidorFinal = calc.qwDadosCliente.CONSUMIDOR_FINAL == "T";
    const DataField* lancou = V.FindField("LANCOU_IMP_PED");
    impostosPedido = lancou && lancou->AsString() == "T";
    // Special case where ICMS and IPI each enter the other's base. It needs both rates above zero
    // and a final consumer; ICMS, IPI and PISCOFINS all branch on this flag.
    casoInciso2 = incisoICMS == 2 && percIPI > 0 && percICMS > 0 && consumidorFinal;
    const bool cupom = V.FieldByName("TIPODOC").AsString() == "C";

    // 1. to 6.
    I.VALICMSINCISO = 0;
    frete = Num("VALORFRETE");
    despesas = Num("VALDESPOUTRAS");
    I.MVA = percST;
    I.PERCIPI = percIPI;
    // A document of type "C" multiplies the price already rounded to cents: 3 units at 1.999 give
    // 6.00, not 5.997. Other documents take the total stored in the row.
    I.VALTOTAL = cupom ? r2(preco) * qtde : static_cast<LD>(Num("VALTOTAL"));
    I.VALICMSST_CALC = 0;
    I.VALICMS_DESON = 0;
    if (casoInciso2) {
        // The expenses are cleared in the row too, since later code reads the column again. The
        // row can only be written while it is being edited; the working value is zeroed in either
        // case.
        if (P.Editing()) P.FieldByName("VALDESPOUTRAS").SetAsFloat(0);
        despesas = 0;
    }
    bruto = cupom ? r2(preco) * qtde : static_cast<LD>(qtde) * preco;
    // A discount amount stored in the row wins over the percentage, and the percentage then only
    // switches the discount on. With the percentage alone, 200.00 at 10% leaves bruto at 180.00
    // and a discount of 20.00.
    if (pPercDesconto <= 0) {
        I.VALDESCONTO_TOT = 0;
    } else if (const DataField* descVenda = P.FindField("VALDESCONTO_VENDA")) {
        I.VALDESCONTO_TOT = descVenda->AsFloat();
        bruto -= descVenda->AsFloat();
    } else {
        const LD liquido = bruto * (1 - pPercDesconto / 100.0L);
        I.VALDESCONTO_TOT = bruto - liquido;
        bruto = liquido;
    }
    // Dropping to double here makes every later formula start from the same narrowed value;
    // keeping the long double could move a result that lies on a rounding boundary.
    bruto = static_cast<double>(bruto);  // kept between steps as a double
    const double precoSDesc = Num("PRECO_S_DESC");
    I.VALDESCONTO = 0;
    // Records how far the price lies below the price without discount: 2 units at 45.00 against
    // 50.00 give 10.00. It is skipped when no such price is set or when the second option turns it
    // off.
    if (Modulo("Produtos - Preço Mínimo") && precoSDesc > 0 && preco < precoSDesc &&
        !Modulo("Faturamentos - Não aplicar desconto de preço mínimo"))
        I.VALDESCONTO = static_cast<LD>(qtde) * precoSDesc - static_cast<LD>(qtde) * preco;
    // Joins the sale discount and the minimum-price difference. VALDESCONTO also stays on its own,
    // as PISCOFINS subtracts only that part.
    I.VALDESCONTO_TOT = r2(I.VALDESCONTO_TOT + I.VALDESCONTO);
    I.OUTRASICMS = I.OUTRASIPI = I.ISENTASIPI = I.ISENTASICMS = 0;

    // ICMS comes first: IPI needs VALICMSINCISO and may add to OUTRASICMS, which ICMS fills. ST in
    // turn reads BASEICMS, VALICMS and VALIPI, so these three calls cannot change places.
    ICMS(pPercDesconto, pCalcICMSManual, pPercICMS);
    IPI();
    ST();

    Rentabilidade();

    // Runs after ST because the base may take in VALIPI and VALICMSSUBST, which ST can still
    // replace with the values of the order.
    PISCOFINS(pQryAux2);

    // 17.
    if (R.ICMS_PERCMVA > 0) I.BASEICMS = bruto + frete + despesas;
    // 18. desonerated ICMS
    if (V.FindField("CODCLIENTE") && Num("MOT_DES_ICMS") >= 1 && qtde > 0)
        I.VALICMS_DESON = r2(static_cast<LD>(preco) * qtde * calc.qwDadosCliente.UF_PERCICMS / 100 - Num("VALICMS"));
    // 19. Simples Nacional credit
    I.PERCCREDSN = I.VALICMSCREDSN = 0;
    // Only these two codes pass on a credit. At 1.25% on goods plus freight of 1000.00 the credit
    // is 12.50; for any other code both fields stay at the zero set above.
    if (csosn == "101" || csosn == "201") {
        I.PERCCREDSN = r4(calc.qwDadosEmpresa.ICMS_PERCCREDITOSIMPLES);
        I.VALICMSCREDSN = r2((bruto + frete) * I.PERCCREDSN / 100);
    }
    STRetido();
    // 21., 22.
    Partilha();
    // Must follow Partilha, which clears the FCP fields filled here and whose VALFCP_UFDEST
    // decides whether this step computes anything for FCP.
    FCP();

    // 23. effective ICMS
    I.PERCREDEFET = I.PERCICMSEFET = I.BASEICMSEFET = I.VALICMSEFET = 0;
    if (V.FindField("CODCLIENTE") && consumidorFinal &&
        ((sitTrib.size() == 4 && csosn == "500") || (sitTrib.size() == 3 && cst == "60")) && Num("PERCICMSEFET") > 0) {
        I.PERCREDEFET = Num("PERCREDEFET");
        I.PERCICMSEFET = Num("PERCICMSEFET");
        // The base starts from the full quantity times price, reduced by the effective reduction
        // only. It stays unrounded until the final rounding, so the value on the next line is
        // taken from the exact base.
        I.BASEICMSEFET = static_cast<LD>(D.CalcPercRed(static_cast<double>(I.PERCREDEFET))) * qtde * preco;
        I.VALICMSEFET = I.BASEICMSEFET * I.PERCICMSEFET / 100;
    }

    // 24. the ST rule of the item, kept in the row
    const quenzo::TSubstituicao subst =
        D.CalculaSubst(calc.qwDadosEmpresa, calc.qwDadosCliente, R, Txt("CODPRODUTO"), false, false);
    // The substitution result is stored only in a row open for editing; in browse mode the item is
    // still calculated, but these columns keep their old content.
    if (P.Editing()) {
        P.FieldByName("SUBST_GERADA").SetAsString("T");
        P.FieldByName("SUBST_PERC").SetAsFloat(subst.Perc);
        P.FieldByName("SUBST_PERC_COM").SetAsFloat(subst.Perc_Com);
        P.FieldByName("SUBST_PERC_COM_IMPROT").SetAsFloat(subst.Perc_Com_Import);
        P.FieldByName("SUBST_PERC_RED_ST").SetAsFloat(subst.PercReducao_ST);
        P.FieldByName("SUBST_PERC_RED_BASE").SetAsFloat(subst.PercReducao_Base);
        P.FieldByName("SUBST_PERC_ST_ORIG").SetAsFloat(subst.Perc_ST_Orig);
        P.FieldByName("SUBST_CODINCISO").SetAsInteger(subst.CodInciso);
    }

    // 25. final rounding
    for (LD* f : {&I.VALTOTAL,        &I.BASEICMS,       &I.OUTRASICMS,         &I.ISENTASICMS,     &I.VALICMS,
                  &I.BASEIPI,         &I.VALIPI,         &I.OUTRASIPI,          &I.ISENTASIPI,      &I.BASEICMSSUBST,
                  &I.VALICMSSUBST,    &I.VALICMSOPER,    &I.VALICMSDIFER,       &I.BASEICMS_UFDEST, &I.PERCFCP_UFDEST,
                  &I.PERCICMS_UFDEST, &I.PERCICMS_INTER, &I.PERCICMS_INTERPART, &I.VALFCP_UFDEST,   &I.VALICMS_UFDEST,
                  &I.VALICMS_UFREMET, &I.VALPIS,         &I.VALCOFINS,          &I.VALICMS_DESON,   &I.BASEFCP,
                  &I.VALFCP,          &I.BASEFCPST,      &I.VALFCPST,           &I.BASEFCPSTRET,    &I.VALFCPSTRET,
                  &I.BASEICMSEFET,    &I.VALICMSEFET})
        *f = r2(*f);
    // The two effective percentages are left out of the two-decimal list above and keep four
    // places, so 33.3333 is not cut to 33.33.
    I.PERCREDEFET = r4(I.PERCREDEFET);
    I.PERCICMSEFET = r4(I.PERCICMSEFET);

    // 26.
    if (P.FindField("CODINCISO_ICMS") && P.Editing()) {
        // Mind the field names: the ICMS code comes from ICMS_CODINCISO_ICMS, while the ST code
        // comes from ICMS_CODINCISO, the same split as incisoICMS and inciso.
        P.FieldByName("CODINCISO_ICMS").SetAsInteger(R.ICMS_CODINCISO_ICMS);
        P.FieldByName("CODINCISO_ST").SetAsInteger(R.ICMS_CODINCISO);
    }
}

// Steps 7 to 12: ICMS base, book columns, value and deferral.
void MotorItem::ICMS(double /*pPercDesconto*/, bool pCalcICMSManual, double pPercICMS) {
    // The base stays zero when neither the rule and the row both carry a rate nor a manual rate is
    // requested. The special cases further down can still give it a value.
    I.BASEICMS = 0;
    if ((R.ICMS_PERCICMS > 0 && percICMS > 0) || (pCalcICMSManual && pPercICMS > 0)) {
        const bool reducaoFrete = Modulo("Faturamentos - Redução de fete na base icms");
        // The reduction is applied once, either to the goods or to the whole base with freight. If
        // CalcPercRed(10) is 0.9, goods of 1000 and freight of 100 give 1000 in the first case and
        // 990 in the second. The unused place gets a reduction of 0.
        const double reducaoMercadoria = reducaoFrete ? 0 : percReducao;
        const double reducaoTotal = reducaoFrete ? percReducao : 0;
        if (Modulo("Faturamentos - Descontar ICMS dos Produtos") && Num("MOT_DES_ICMS") >= 1) {
            // This branch takes the price without discount and skips reduction, IPI, freight and
            // expenses altogether.
            I.BASEICMS = static_cast<LD>(qtde) * Num("PRECO_S_DESC");
        } else {
            const LD fator = D.CalcPercRed(reducaoMercadoria);
            if (R.ICMS_IPIINCIDE_BC == "T" && R.IPI_PERCIPI > 0) {
                // Chooses what the IPI inside the ICMS base is charged on. For goods of 1000 sold
                // at 900 with 10% IPI, the profile adds 90 and the default adds 100. The reduction
                // factor touches only the goods, not this IPI.
                const LD q = Perfil("PerfilIPIBaseDescontada") ? bruto : static_cast<LD>(qtde) * preco;
                I.BASEICMS = Simples2(fator * bruto + percIPI * q / 100);
            } else {
                I.BASEICMS = fator * bruto;
            }
            I.BASEICMS += frete + despesas;
            I.BASEICMS = D.CalcPercRed(reducaoTotal) * I.BASEICMS;
        }
    }
    // Taken before the special cases below replace BASEICMS, so the book columns reflect the
    // ordinary base.
    const LD restante = bruto + frete - I.BASEICMS;
    if (incisoICMS == 1) {
        const double r = pPercICMS > 0 ? pPercICMS : percICMS;
        // Grosses the value up so that the tax is contained in the base: 820 at 18% gives 820 /
        // 0.82 = 1000, and the ICMS on that is 180. It replaces the base built above, including
        // any reduction and freight.
        I.BASEICMS = bruto / ((100 - r) / 100.0L);
    } else if (casoInciso2) {
        // Closed solution of the circular case. With 18% ICMS, 10% IPI and v = 1000, a is 0.18 and
        // ab 0.018, so VALICMSINCISO is 0.198 / 0.802 * 1000 = 246.88. The base is 1246.88 * 1.1 =
        // 1371.57, and 18% of it is again 246.88.
        const LD a = percICMS / 100.0L;
        const LD ab = a * percIPI / 100;
        const LD v = Num("VALTOTAL");
        I.VALICMSINCISO = (a + ab) / (1 - a - ab) * v;
        I.BASEICMS = (v + I.VALICMSINCISO) * (1 + percIPI / 100.0L);
    }
    // At most one book column receives the untaxed remainder; with any other operation letter both
    // keep the zero set by Executar.
    if (R.ICMS_OPERACAOICMS == "O") I.OUTRASICMS = restante;
    if (R.ICMS_OPERACAOICMS == "I") I.ISENTASICMS = restante;
    // A manual rate above zero replaces the row's rate here even when pCalcICMSManual is false.
    I.VALICMS = (pPercICMS > 0 ? pPercICMS : percICMS) * I.BASEICMS / 100;
    const double percDiferimento = Num("PERCDIFERIMENTO");
    // Deferral splits the tax: of 180.00 with 33.3333% deferred, VALICMSOPER stays 180.00,
    // VALICMSDIFER becomes 60.00 and VALICMS drops to 120.00. Both parts are rounded before the
    // subtraction so that they add up to the cent. Later steps see the lowered VALICMS.
    if (percDiferimento > 0 && sitTrib.size() == 3 && cst == "51" && I.VALICMS > 0) {
        I.VALICMSOPER = r2(I.VALICMS);
        I.VALICMSDIFER = r2(r4(percDiferimento) * I.VALICMSOPER / 100);
        I.VALICMS = I.VALICMSOPER - I.VALICMSDIFER;
    } else {
        I.VALICMSOPER = I.VALICMSDIFER = 0;
    }
}

// Step 13.
void MotorItem::IPI() {
    if (R.IPI_PERCIPI > 0 && percIPI > 0) {
        if (casoInciso2) {
            // Uses the ICMS amount that the ICMS step solved for, which makes the IPI base agree
            // with the base used there.
            I.BASEIPI = Num("VALTOTAL") + I.VALICMSINCISO;
        } else {
            const LD valor = static_cast<LD>(qtde) * preco;
            // The discount comes from the header's percentage, not from bruto: 1000 with 10% gives
            // a base of 900. Freight joins only when the rule says so.
            I.BASEIPI = valor - valor * V.FieldByName("PERCDESCONTO").AsFloat() / 100;
            if (R.IPI_INCIDEFRETEBC == "T") I.BASEIPI += frete;
        }
        I.VALIPI = percIPI * I.BASEIPI / 100;
        I.OUTRASIPI = 0;
    } else {
        I.BASEIPI = I.VALIPI = 0;
        const LD valor = static_cast<LD>(qtde) * preco;
        // An untaxed item lands in one book column at most. The first profile sends it to the
        // exempt column; otherwise it goes to the other column unless the second profile
        // suppresses that.
        if (Perfil("PerfilIPIBaseDescontada")) I.ISENTASIPI = valor;
        else if (!Perfil("PerfilSemOutrasIPI")) I.OUTRASIPI = valor;
    }
    // Adds to the column instead of setting it, so a remainder already booked by ICMS is kept.
    if (Perfil("PerfilIPINasOutrasICMS") && I.VALIPI > 0) I.OUTRASICMS += I.VALIPI;
}

// Step 14: the ST base of part A.
void MotorItem::BaseST(LD& base) {
    const std::string codProduto = Txt("CODPRODUTO");
    if (inciso == 8) {
        auto q = D.Consultas.Obter(
            "SELECT PERCCARGAMEDIA, PERCFCP FROM ICMSST_CNAE WHERE CNAE = CAST(:CNAE AS VARCHAR(255))");
        q->set("CNAE", calc.qwDadosCliente.CNAE).open();
        if (q->eof()) quenzo::MsgErro("Inciso 7: Configuração não encontrada para o CNAE do cliente");
        // Here the tax comes first and the base is derived from it. With 5 + 2 percent on 1000 the
        // ST is 70; with an own ICMS of 120 and an ST rate of 19% the base is 190 / 19 * 100 =
        // 1000.
        I.VALICMSSUBST =
            (q->field("PERCFCP").asDouble() + q->field("PERCCARGAMEDIA").asDouble()) * (I.VALIPI + bruto) / 100;
        // The rate is the divisor of the next statement, so it has to be above zero by then.
        if (percICMSST <= 0) quenzo::MsgErro("Inciso 7: % ICMS ST não definido");
        base = (I.VALICMS + I.VALICMSSUBST) / percICMSST * 100;
    } else if (inciso == 7) {
        // All four inputs must be positive, percST above all because it is the divisor. With a
        // base of 1000, rates of 12% and 18% and percST of 30 the result is (120 + 180) / 0.3 =
        // 1000.
        if (!(I.BASEICMS > 0)) quenzo::MsgErro("Falta informar a base de icms no Inciso 7 ");
        if (!(percICMS > 0)) quenzo::MsgErro("Falta informar o % ICMS no Inciso 7 ");
        if (!(percICMSST > 0)) quenzo::MsgErro("Falta informar o % ICMS ST no Inciso 7 ");
        if (!(percST > 0)) quenzo::MsgErro("Falta informar o % ST no Inciso 7 ");
        base = (percICMS * I.BASEICMS / 100 + percICMSST * I.BASEICMS / 100) / (percST / 100.0L);
    } else if (Em(inciso, {3, 6, 10, 11, 13})) {
        // A product code that yields no number is looked up as product 0.
        const std::optional<std::int32_t> produto = quenzo::CodigoProduto(codProduto);
        auto q = D.Consultas.Obter("SELECT PRECOCUSTO, PRECOBASE_ST FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
        q->set("CODPRODUTO", produto.value_or(0)).open();
        const double custo = q->field("PRECOCUSTO").asDouble();
        // The rule's fixed value takes precedence over the reference price of the product when it
        // is above zero. Only incisos 10 and 11 use this figure.
        const double referencia = R.ICMS_VALORPAUTA > 0 ? R.ICMS_VALORPAUTA : q->field("PRECOBASE_ST").asDouble();
        if (inciso == 3 && !(custo > 0)) quenzo::MsgErro("Preço de custo do produto " + codProduto + " não informado!");
        if ((inciso == 10 || inciso == 11) && !(referencia > 0))
            quenzo::MsgErro("Preço Base ST do produto " + codProduto + " não informado!");
        // With percST at 40 the factor is 1.4: 2 units at a reference of 50 give 140 for inciso
        // 10, and 168 for inciso 11 if the sale price is 60. Incisos 6 and 13 apply the ST
        // reduction here, while 3, 10 and 11 leave it to the value formula in ST.
        const LD mva = 1 + percST / 100.0L;
        if (inciso == 3) base = mva * qtde * custo;
        if (inciso == 10) base = mva * qtde * referencia;
        if (inciso == 11) base = mva * qtde * std::max(preco, referencia);
        if (inciso == 6 || inciso == 13) base = mva * D.CalcPercRed(reducaoST) * qtde * custo;
    } else if (inciso == 9) {
        base = (1 + percST / 100.0L) * qtde * preco;
    } else {
        const bool reducaoFrete = Modulo("Faturamentos - Redução de fete na base icms");
        // Relies on ufCliente, so ST has to read the client's state before it calls this method.
        const bool precoCheio =
            Perfil("PerfilSTPrecoCheio") && (ufCliente == "MG" || ufCliente == "RJ" || ufCliente == "ES");
        const LD mercadorias = static_cast<LD>(qtde) * (precoCheio ? std::max(preco, Num("PRECO_S_DESC")) : preco);
        // The ST reduction hits the goods here or the whole sum below, never both. Goods of 1000,
        // IPI and freight of 150 and a 20% reduction give 800 + 150 = 950 or 1150 * 0.8 = 920,
        // when Fator takes the percentage off. At percST 40 the bases become 1330 and 1288.
        LD b = Fator(reducaoFrete ? 0 : reducaoST) * mercadorias;
        if (R.IPI_PERCIPI > 0) b += percIPI * static_cast<LD>(qtde) * preco / 100;
        b += frete + despesas + Num("VALORSEGURO") + NumOpc("VALDESPESAS");
        b = Fator(reducaoFrete ? reducaoST : 0) * b;
        base = (1 + percST / 100.0L) * b;
    }
}

// Step 14: ICMS-ST base and value, the own operation and the values imported from the order.
void MotorItem::ST() {
    // Without an ST rate in the rule nothing is calculated and the states are not read, but the
    // values of an imported order are still applied at the end.
    if (!(R.ICMS_PERCICMSST > 0)) {
        I.BASEICMSSUBST = I.VALICMSSUBST = 0;
    } else {
        {
            auto q = D.Consultas.Obter(
                "SELECT CI.UF FROM CLIENTES CL JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE "
                "WHERE CL.CODCLIENTE = :CODIGO");
            q->set("CODIGO", V.FieldByName("CODCLIENTE").AsInteger()).open();
            ufCliente = q->field("UF").asString();
        }
        {
            auto q = D.Consultas.Obter(
                "SELECT CI.UF FROM EMPRESAS EM JOIN CIDADES CI ON CI.CODCIDADE = EM.CODCIDADE "
                "WHERE EM.CODEMPRESA = :CODIGO");
            q->set("CODIGO", V.FieldByName("CODEMPRESA").AsInteger()).open();
            ufEmpresa = q->field("UF").asString();
        }
        LD base = 0;
        // Needs ufCliente from the query above and BASEICMS, VALICMS and VALIPI from the earlier
        // steps.
        BaseST(base);
        I.BASEICMSSUBST = base;

        // B. own base and rate
        LD basePropria;
        double taxaPropria;
        // Normally the own operation is the ICMS already computed. A Simples company with no ICMS
        // base has nothing to deduct there, so the else branch looks up the rate the client would
        // have and rebuilds the base from price, discount, freight and expenses.
        if (calc.qwDadosEmpresa.OPCAO_TRIBUTARIA != static_cast<int>(TEnquadramento::teSimples) || I.BASEICMS > 0) {
            taxaPropria = percICMS;
            basePropria = Perfil("PerfilBaseSTConsumidorFinal") && consumidorFinal ? I.BASEICMSSUBST : I.BASEICMS;
        } else {
            taxaPropria = D.ICMSCliente(V.FieldByName("CODCLIENTE").AsInteger(), V.FieldByName("CODNATOPER").AsString(),
                                        quenzo::TTipoCampos::tICMS, Txt("CODPRODUTO"), sitTrib,
                                        V.FieldByName("CODEMPRESA").AsInteger(), false)
                              .PercICMS.toDouble();
            // The ST reduction goes first; the ICMS reduction is used only when there is none.
            const double p = reducaoST > 0 ? reducaoST : percReducao;
            basePropria = (1 - V.FieldByName("PERCDESCONTO").AsFloat() / 100.0L) * qtde * preco * D.CalcPercRed(p) +
                          frete + despesas;
        }

        // C. value
        LD& st = I.VALICMSSUBST;
        // A copy, because incisos 4 and 8 rewrite BASEICMSSUBST below and step D may reduce it,
        // while the formulas need the base as BaseST returned it. st, in contrast, is a reference
        // and writes straight into the item.
        const LD B = I.BASEICMSSUBST;
        const LD fatorST = D.CalcPercRed(reducaoST);
        // Tested before any inciso, so an interstate sale to a final consumer under this option
        // ignores the formula of its inciso. Empty states fail the test.
        if (consumidorFinal && Modulo("Faturamentos - Difal 2018") && !ufCliente.empty() && !ufEmpresa.empty() &&
            ufCliente != ufEmpresa && percICMSST > 0) {
            // Takes the own ICMS out and puts the destination rate inside the base. With B = 1000,
            // own ICMS 120, and rates of 18% and 12%, b2 is 880 / 0.82 = 1073.17 and the ST is
            // 193.17 - 120 = 73.17.
            const LD b2 = (B - I.VALICMS) / (1 - percICMSST / 100.0L);
            st = percICMSST / 100.0L * b2 - percICMS * B / 100;
        } else if (inciso == 8) {
            // BaseST has already produced this value together with its base; only rounding is
            // left.
            st = r2(st);
            I.BASEICMSSUBST = r2(I.BASEICMSSUBST);
        } else if (inciso == 7) {
            st = percST * I.BASEICMS / 100;
        } else if (inciso == 6) {
            st = percICMSST * B / 100 - basePropria * taxaPropria / 100;
            // The ST never falls below 2% of the base. With B = 1000 at 18% and an own base of 900
            // at 18%, the difference of 18 is raised to 20.
            if (B * 0.02L > st) st = B * 0.02L;
        } else if (Em(inciso, {3, 10, 11})) {
            // These incisos deduct the own operation at the rule's rate, not at taxaPropria, and
            // apply the ST reduction to the value. Only inciso 3 has the 2% minimum, measured on
            // the reduced base.
            st = fatorST * B * percICMSST / 100 - basePropria * R.ICMS_PERCICMS / 100;
            if (inciso == 3 && fatorST * B * 0.02L > st) st = fatorST * B * 0.02L;
        } else if (inciso == 13) {
            st = B - basePropria * R.ICMS_PERCICMS / 100;
        } else if (inciso == 9) {
            st = percICMSST * B / 100 - basePropria * taxaPropria / 100;
            if (fatorST * B * 0.02L > st) st = fatorST * B * 0.02L;
        } else if (inciso == 4) {
            // Inciso 4 charges percST directly on goods, insurance, IPI, freight and expenses,
            // then works back to a base. With 1000 at 5% the ST is 50; an own ICMS of 120 and an
            // ST rate of 17% give a base of 170 / 17 * 100 = 1000.
            basePropria = (1 - V.FieldByName("PERCDESCONTO").AsFloat() / 100.0L) * qtde * preco + Num("VALORSEGURO") +
                          I.VALIPI + frete + despesas;
            st = percST * basePropria / 100;
            // A zero ST rate on the item would divide by zero: the base stays the value's own.
            if (percICMSST > 0) I.BASEICMSSUBST = (I.VALICMS + st) / percICMSST * 100;
        } else if (Perfil("PerfilSTArredondado")) {
            // This profile rounds each factor before multiplying: the base to six places, and the
            // reduced own rate and the price to two. It ignores basePropria, so rounding only the
            // final product would give other cents.
            st = ArredondarABNT(6, static_cast<double>(B)) * percICMSST / 100 -
                 r2(percICMS * D.CalcPercRed(percReducao)) * qtde * r2(preco) / 100;
        } else {
            // The general formula deducts the own base at the credit rate of the rule. A base of
            // 1400 at 18% less 1000 at 12% gives 252 - 120 = 132. The branches below may replace
            // this result.
            st = percICMSST * B / 100 - basePropria * R.ICMS_PERCCREDITOICMSST / 100;
            // Applies when only the ST is reduced and the own ICMS is not. The deduction is then
            // the full VALICMS, or under the profile the reduced goods value at the ST rate. When
            // this branch is taken, inciso 1 below is not considered.
            if (Modulo("Faturamentos - Redução apenas na substituição") && reducaoST > 0 && !(percReducao > 0)) {
                const LD d = Perfil("PerfilReducaoSTPropria") ? percICMSST * fatorST * qtde * preco / 100 : I.VALICMS;
                st = percICMSST * B / 100 - d;
            } else if (inciso == 1) {
                // Incisos 1 and 2 charge a fixed rate on the margin alone. With B = 1400 against
                // 1000, inciso 1 gives 28 and inciso 2 gives 68; inciso 2 measures the margin
                // against qtde * preco instead of the own base.
                st = 0.07L * B - 0.07L * basePropria;
            } else if (inciso == 2 && !Perfil("PerfilSemInciso2")) {
                st = 0.17L * B - 0.17L * qtde * preco;
            }
        }
        // D.
        if (Em(inciso, {11, 13, 14}))
            I.BASEICMSSUBST =
                Fator(Modulo("Faturamentos - Redução de fete na base icms") ? 0 : reducaoST) * I.BASEICMSSUBST;
    }
    // E.
    I.VALICMSSUBST = std::fabs(I.VALICMSSUBST);
    // The taxes of the order replace the computed ST and IPI values, while their bases stay as
    // calculated. The IPI row is matched by sale, product and item number, since one product can
    // occur in several items.
    if (impostosPedido) {
        I.VALICMSSUBST = Num("VALICMSSUBSTPED");
        auto q = D.Consultas.Obter(
            "SELECT PP.VALIPI FROM PED_PRODS PP JOIN PEDIDOS PE ON PE.NROPEDIDO = PP.NROPEDIDO "
            "WHERE PE.NROVENDA = :NROVENDA AND PP.CODPRODUTO = :CODPRODUTO AND PP.NROITEM = :NROITEM");
        q->set("NROVENDA", P.FieldByName("NROVENDA").AsInteger())
            .set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger())
            .set("NROITEM", P.FieldByName("NROITEM").AsInteger())
            .open();
        I.VALIPI = q->field("VALIPI").asDouble();
    }
}

// Step 15: profitability of the price against the product's cost table.
void MotorItem::Rentabilidade() {
    I.RENTABILIDADE = 0;
    // Without the cost table option the profitability stays 0 and no query is run.
    if (!Modulo("Tabela de Custos")) return;
    const std::string codProduto = Txt("CODPRODUTO");
    DataSet tabela(D.DataBase, D.Transaction);
    tabela.SetSql("SELECT * FROM PROD_CUSTOS WHERE CODPRODUTO = :CODPRODUTO");
    tabela.Set("CODPRODUTO", quenzo::CodigoProduto(codProduto).value_or(0)).Open();
    const auto num = [&](const char* c) { return tabela.FieldByName(c).AsFloat(); };
    const auto txt = [&](const char* c) { return tabela.FieldByName(c).AsString(); };
    TEntradaCusto e;
    e.PrecoTabela = num("PRECOTABELA");
    e.PercIPI = num("PERCIPI_COMPRA");
    e.PercFrete = num("PERCFRETE_COMPRA");
    e.PercICMS = num("PERCICMS_COMPRA");
    e.PercMVA = num("PERCICMS_CUSTO");
    e.PercReducao = num("PERCREDUCAO");
    e.PercReducaoProprio = num("PERCREDUCAO_PROPRIO");
    e.DifICMS = num("DIFICMS");
    e.CodNatOper = txt("CODNATOPER");
    e.PercICMSST = num("PERCICMS_ST");
    e.ValICMSSubst = num("VALICMSSUBST");
    const DataField* freteBase = P.FindField("FRETE_BASE_ICMS");
    // Freight belongs to the ICMS base unless the row says "F" outright; a missing column counts
    // as yes.
    e.FreteNaBaseICMS = !(freteBase && freteBase->AsString() == "F");
    e.PercDifal = num("PERCDIFAL");
    e.DifalNoCusto = txt("DIFAL_NO_CUSTO") == "T";
    e.ValDespOutras = num("VALDESPOUTRAS");
    e.BaseDifal = txt("BASECALCULODIFAL");
    e.CodPisCofins = tabela.FieldByName("CODPISCOFINS").AsInteger();
    e.AbatICMSPisCofins = txt("ABAT_ICMS_PISCOFINS") == "T";
    e.PercICMSFrete = num("PERCICMS_FRETE");
    e.CodPisCofinsFrete = tabela.FieldByName("CODPISCOFINS_FRETE").AsInteger();
    e.ValFCPST = num("VALFCPST");
    DataSet trabalho(D.DataBase, D.Transaction);
    // The cost is worked out from the purchase data in e, and only the price entry of the result
    // is used. The working dataset is handed on to the profitability calculation below.
    const double custo = CustoProduto(trabalho, codProduto, D, e)[kCustoPreco];
    TCustoParams p;
    // p is given the addresses of the two local datasets, so it must not be kept beyond this
    // method.
    p.SetDS(&trabalho).SetDSAux(&tabela).SetCodProduto(codProduto).SetPrecoCusto(custo).SetPrecoSimula(preco);
    p.SetDadosAux(&D).SetCodCusto(tabela.FieldByName("CODCUSTO").AsInteger());
    I.RENTABILIDADE = p.CalcularRentabilidade();
}

// Step 16.
void MotorItem::PISCOFINS(Query* pQryAux2) {
    // A row without this column leaves the PIS and COFINS fields of the item untouched; they are
    // not even set to zero.
    if (!P.FindField("PERCPIS")) return;
    LD base = bruto + frete + despesas;
    if (casoInciso2) base += I.VALICMSINCISO;
    // The query pointer serves only as a switch here and is never run. Without it neither IPI nor
    // ST enters the base.
    if (pQryAux2) {
        const std::string tipo = calc.TipoNatureza(Txt("CODNATOPER"));
        if (calc.qwDadosProduto.TIPO_PRODUTO == "R" && tipo == "E") base += I.VALIPI;
        if (Perfil("PerfilPisCofinsComST") && tipo == "E") base += I.VALICMSSUBST;
    }
    // When the rule says so the own ICMS leaves the base: 1000 with an ICMS of 180 gives 820. This
    // is the value after deferral.
    base -= R.ABAT_ICMS_PISCOFINS == "T" ? I.VALICMS + I.VALDESCONTO : I.VALDESCONTO;
    if (calc.qwDadosEmpresa.SOMAR_VALDESP_PISCOFINS == "T") base += Num("VALDESPOUTRAS");
    base = quenzo::Arredondar(2, static_cast<double>(base));
    // Shared by both taxes. A percentage wins: 1.65% of 820 gives 13.53. Otherwise the amount per
    // unit is used, divided by 100, so 5 on 10 units gives 0.50, and the quantity is filled
    // instead of the base. With neither, all three outputs are zero.
    auto imposto = [&](const char* perc, const char* valPerc, LD& baseImp, LD& qtdeImp, LD& valor) {
        baseImp = qtdeImp = valor = 0;
        const double p = Num(perc);
        const double porUnidade = NumOpc(valPerc);
        if (p > 0) {
            baseImp = base;
            valor = p * baseImp / 100;
        } else if (porUnidade > 0) {
            qtdeImp = quenzo::Arredondar(4, qtde);
            valor = porUnidade * qtdeImp / 100;
        }
    };
    imposto("PERCPIS", "VALPERCPIS", I.BASEPIS, I.QTDEPIS, I.VALPIS);
    imposto("PERCCOFINS", "VALPERCCOFINS", I.BASECOFINS, I.QTDECOFINS, I.VALCOFINS);
}

// FATOR of a unit of the item's product; 1 when it has none.
double MotorItem::FatorUnidade(const std::string& pUN) {
    auto q = D.Consultas.Obter(
        "SELECT FATOR FROM PRODUTOS_UNCONV WHERE CODPRODUTO = :CODPRODUTO "
        "AND UN = CAST(:UN AS VARCHAR(255))");
    q->set("CODPRODUTO", P.FieldByName("CODPRODUTO").AsInteger()).set("UN", pUN).open();
    // A missing row and a factor of zero or less all end up as 1.
    const double f = q->eof() ? 0 : q->field("FATOR").asDouble();
    return f > 0 ? f : 1;
}

// Step 20: the ICMS-ST retained when the goods were bought.
void MotorItem::STRetido() {
    // Cleared before any test, so each early return below leaves zeros and not the values of an
    // earlier calculation.
    I.BASESTRET = I.VALICMSSTRET = I.PERCST_RET = I.BASEFCPSTRET = I.PERCFCPSTRET = I.VALFCPSTRET = 0;
    I.VALICMSSUBSTITUTO = 0;
    const DataField* recalc = V.FindField("RecalcImpST");
    const bool situacao = (sitTrib.size() >= 4 && sitTrib.substr(1, 3) == "500") || cst == "60";
    // All of these must hold: the profile or the rule's option 2, a situation of 500 or 60, no ST
    // percentage on the item itself, and either the client's flag or a recalculation requested in
    // the header.
    if (!((Perfil("PerfilDestacarStRetido") || R.ICMS_RESSARCCOMPLST == 2) && situacao && !(percST > 0) &&
          (calc.qwDadosCliente.DESTACARSTRETIDO == "T" || (recalc && recalc->AsString() == "True"))))
        return;
    const bool unitario =
        Perfil("PerfilBaseSTRetUnitInvertida") ? R.DESTACAR_BASESTRET_UNIT == "F" : R.DESTACAR_BASESTRET_UNIT == "T";
    // Multiplier for every per-unit figure below: 1 when the document shows unit values, otherwise
    // the quantity sold. The profile above reverses the meaning of the rule's flag.
    const LD m = unitario ? 1 : r2(qtde);
    const std::int32_t produto = P.FieldByName("CODPRODUTO").AsInteger();

    Query q(D.DataBase, D.Transaction);
    // Finds the most recent purchase of the product: date, then purchase number, then item number,
    // all descending. Two kinds of returns are excluded, and an operation without duplicate counts
    // only when it is a bonus.
    std::string sql =
        "SELECT FIRST 1 CF.COD_NCM, CP.UN, CP.QTDE, CP.PRECO, C.PERCDESCONTO, CP.PERCIPI, CP.VALFRETE, C.CODFORNEC, "
        "CP.BASEFCPST, CP.PERCFCPST, COALESCE(CP.PERCICMS_ST, 0) + COALESCE(CP.PERCFCPST, 0) AS PERCST_RET, "
        "CP.BASEICMSSUBST_RET, CP.VALICMSSUBST_RET, CP.VALICMS_SUBSTITUTO, CP.PERCICMSSUBST_RET, CP.BASEFCPSTRET, "
        "CP.PERCFCPSTRET, CP.VALFCPSTRET, CP.BASEICMSSUBST, CP.VALICMSSUBST, CP.VALICMS, CP.CODCONFIGOPER, "
        "PR.UN_ALTERN, PR.QTDE_CONV FROM COMPRAS C JOIN COMPRAS_PRODS CP ON CP.NROCOMPRA = C.NROCOMPRA "
        "LEFT JOIN NATOPERACAO N ON N.CODNATOPER = C.CODNATOPER LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = CP.CODPRODUTO "
        "LEFT JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = PR.CODCLASSFISCAL "
        "WHERE CP.CODPRODUTO = :CODPRODUTO AND COALESCE(T.TIPODEVOLUCAO, '') NOT IN ('V', 'C') "
        "AND (N.EMITEDUPL = 'T' OR (N.EMITEDUPL = 'F' AND T.DESCRICAO = 'BONIFICAÇÃO'))";
    const bool todasEmpresas = Perfil("PerfilSTRetidoTodasEmpresas");
    // Each optional condition brings its own parameter, so the test here must match the one that
    // sets the parameter further down. Changing only one side would leave a parameter unset or set
    // one that the SQL lacks.
    if (!todasEmpresas) sql += " AND C.CODEMPRESA = :CODEMPRESA";
    if (recalc) sql += " AND C.DATA <= :DATAEMISSAONF";
    if (Perfil("PerfilSTRetidoSemDevolucaoVenda"))
        sql += " AND SUBSTRING(C.CODNATOPER FROM 3 FOR 3) NOT IN ('202', '411')";
    sql += " ORDER BY C.DATA DESC, CP.NROCOMPRA DESC, CP.NROITEM DESC";
    q.setSql(sql);
    q.set("CODPRODUTO", produto);
    if (!todasEmpresas) q.set("CODEMPRESA", V.FieldByName("CODEMPRESA").AsInteger());
    if (recalc) q.set("DATAEMISSAONF", platform::dateOf(V.FieldByName("DATAEMISSAONF").AsDateTime()));
    q.open();

    if (q.eof()) {
        // A composed product: the first component that carries its retained ST.
        Query k(D.DataBase, D.Transaction);
        // The purchase totals are divided by the purchased quantity to get values per component
        // unit; the condition CP.QTDE <> 0 protects that division. Only components marked for
        // retention in the current composition are considered.
        k.setSql(
            "SELECT FIRST 1 PC.CODPRODUTOCOMP, CAST(PC.QTDE AS NUMERIC(15,6)) AS QTDE_COMP, "
            "CP.BASEICMSSUBST / CP.QTDE AS BASEICMSSUBST, CP.VALICMSSUBST / CP.QTDE AS VALICMSSUBST, "
            "CP.PERCICMS_ST FROM PROD_COMP_ITENS PC "
            "JOIN COMPRAS_PRODS CP ON CP.CODPRODUTO = PC.CODPRODUTOCOMP "
            "JOIN COMPRAS C ON C.NROCOMPRA = CP.NROCOMPRA "
            "JOIN NATOPERACAO N ON N.CODNATOPER = C.CODNATOPER "
            "LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO "
            "WHERE PC.CODPRODUTO = :CODPRODUTO AND PC.NROCOMP = (SELECT NROCOMP FROM PRC_PRODCOMP_NROCOMP("
            ":CODPRODUTO, :DATAFIN)) AND COALESCE(PC.RETENCAO_ICMSST, 'F') = 'T' AND N.EMITEDUPL = 'T' "
            "AND COALESCE(T.TIPODEVOLUCAO, 'N') = 'N' AND C.DATA <= :DATAFIN AND CP.QTDE <> 0 "
            "ORDER BY C.DATA DESC, CP.NROCOMPRA DESC");
        k.set("CODPRODUTO", produto).set("DATAFIN", D.Hoje()).open();
        if (!k.eof()) {
            // Component units used by the sale: 3 products with 2 components each make 6, and at a
            // base of 1.50 per component BASESTRET is 9.00.
            const LD qc = static_cast<LD>(qtde) * k.field("QTDE_COMP").asDouble();
            I.BASESTRET = r2(qc * k.field("BASEICMSSUBST").asDouble());
            I.VALICMSSTRET = qc * k.field("VALICMSSUBST").asDouble();
            I.PERCST_RET = k.field("PERCICMS_ST").asDouble();
        }
        // No purchase row exists at this point, so the rest of the method has nothing to work on,
        // whether or not a component was found.
        return;
    }

    // The purchase in sale units.
    const std::string unCompra = q.field("UN").asString();
    double precoCompra = q.field("PRECO").asDouble(), fatorCompra;
    if (Modulo("Conversão de Unidade - Fator de Conversão")) {
        const double fCompra = FatorUnidade(unCompra), fVenda = FatorUnidade(Txt("UN"));
        // Price and quantity are converted in opposite directions. A box with factor 12 bought at
        // 120 and sold by a unit with factor 1 costs 10, and 5 boxes become 60 units.
        precoCompra = precoCompra / fCompra * fVenda;
        fatorCompra = q.field("QTDE").asDouble() * (fCompra / fVenda);
    } else {
        const double conv = q.field("QTDE_CONV").asDouble();
        // Without the conversion option, the product's own conversion is used only if the purchase
        // was made in its alternative unit and the quantity is positive; otherwise purchase and
        // sale units are taken as equal.
        const double divisor =
            quenzo::TextoAparado(unCompra) == quenzo::TextoAparado(q.field("UN_ALTERN").asString()) && conv > 0 ? conv
                                                                                                                : 1;
        precoCompra /= divisor;
        fatorCompra = q.field("QTDE").asDouble() * divisor;
    }
    precoCompra -= precoCompra * q.field("PERCDESCONTO").asDouble() / 100;
    // fatorCompra is the divisor of the function below, so a purchase without a quantity ends here
    // with everything at zero.
    if (!(fatorCompra > 0)) return;
    // Turns a purchase total into the sale's share: 600 over 60 units with m = 3 gives 30.
    const auto r = [&](double x) { return x / fatorCompra * m; };

    // The purchase rule's ST for this supplier and product (or its NCM).
    struct {
        // The zero defaults matter: when no rule is found, the last fallback for VALICMSSUBSTITUTO
        // multiplies by a rate of 0.
        bool achou = false;
        double percICMS = 0, percICMSST = 0, percST = 0, percReducao = 0, percSTRet = 0;
    } regra;
    {
        Query s(D.DataBase, D.Transaction);
        // A row that names the product is preferred to one that matches only by NCM, because the
        // ordering puts empty product codes last.
        s.setSql(
            "SELECT FIRST 1 S.PERCICMS, S.PERCICMS_ST, S.PERC_ST, S.PERCREDUCAO, S.PERCREDUCAO_ST, "
            "COALESCE(S.PERCICMS_ST, 0) AS PERCST_RET FROM CONFIG_OPER_ST_CALC S "
            "JOIN CONFIG_OPERACOES_PRODS P ON P.NRO = S.NROCONFIG_PROD "
            "LEFT JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = P.CODCLASSFISCAL "
            "WHERE S.CODCONFIG = :CODCONFIG AND S.CODFORNEC = :CODFORNEC AND (P.CODPRODUTO = :CODPRODUTO "
            "OR CF.COD_NCM = CAST(:COD_NCM AS VARCHAR(255))) ORDER BY P.CODPRODUTO NULLS LAST, CF.COD_NCM NULLS LAST");
        s.set("CODCONFIG", q.field("CODCONFIGOPER").asInt()).set("CODFORNEC", q.field("CODFORNEC").asInt());
        s.set("CODPRODUTO", produto).set("COD_NCM", q.field("COD_NCM").asString()).open();
        if (!s.eof()) {
            // The values are assigned by position and must keep the order of the struct's fields;
            // two swapped percentages would compile without complaint.
            regra = {true,
                     s.field("PERCICMS").asDouble(),
                     s.field("PERCICMS_ST").asDouble(),
                     s.field("PERC_ST").asDouble(),
                     s.field("PERCREDUCAO").asDouble(),
                     s.field("PERCST_RET").asDouble()};
        }
    }

    const double baseST = q.field("BASEICMSSUBST").asDouble();
    // There are three sources, and the first that applies wins: the ST charged on the purchase,
    // the ST the supplier had already retained, and lastly an estimate from the purchase rule. The
    // figures of different sources are never mixed.
    if (baseST > 0) {
        I.BASESTRET = r2(r(baseST));
        I.VALICMSSTRET = r2(r(q.field("VALICMSSUBST").asDouble()));
        I.PERCST_RET = r2(q.field("PERCST_RET").asDouble());
        if (const double baseFCP = q.field("BASEFCPST").asDouble(); baseFCP > 0) {
            I.BASEFCPSTRET = r2(r(baseFCP));
            I.PERCFCPSTRET = q.field("PERCFCPST").asDouble();
            I.VALFCPSTRET = I.BASEFCPSTRET * I.PERCFCPSTRET / 100;
        }
    } else if (q.field("BASEICMSSUBST_RET").asDouble() > 0 && q.field("VALICMSSUBST_RET").asDouble() > 0 &&
               q.field("PERCICMSSUBST_RET").asDouble() > 0) {
        I.BASESTRET = r(q.field("BASEICMSSUBST_RET").asDouble());
        I.VALICMSSTRET = r(q.field("VALICMSSUBST_RET").asDouble());
        I.PERCST_RET = r2(q.field("PERCICMSSUBST_RET").asDouble());
        // Unlike the case above, the FCP value is taken from the purchase and scaled instead of
        // being computed from base and rate.
        if (const double baseFCP = q.field("BASEFCPSTRET").asDouble(); baseFCP > 0) {
            I.BASEFCPSTRET = r2(r(baseFCP));
            I.PERCFCPSTRET = q.field("PERCFCPSTRET").asDouble();
            I.VALFCPSTRET = r2(r(q.field("VALFCPSTRET").asDouble()));
        }
    } else if (regra.achou) {
        // Rebuilds the ST from the purchase price. With g = 1000, 10% IPI, no reduction or freight
        // and percST 40, the base is 1100 * 1.4 = 1540. At 18% that is 277.20, less 12% of 1000,
        // which gives 157.20; the IPI does not count in the deducted part.
        const LD g = m * precoCompra;
        const LD reduzido = D.CalcPercRed(regra.percReducao) * g;
        const double freteCompra = q.field("VALFRETE").asDouble();
        const LD base = (g * q.field("PERCIPI").asDouble() / 100 + reduzido + freteCompra) * (1 + regra.percST / 100);
        I.BASESTRET = r2(base);
        I.VALICMSSTRET = r2(base * regra.percICMSST / 100 - (reduzido + freteCompra) * regra.percICMS / 100);
        I.PERCST_RET = r2(regra.percSTRet);
    }
    // Prefers the ICMS of the purchase itself, then the amount recorded for the substitute, then
    // an estimate at the rule's rate. This runs whichever ST source was used above.
    if (const double icms = q.field("VALICMS").asDouble(); icms > 0) I.VALICMSSUBSTITUTO = r2(r(icms));
    else if (const double substituto = q.field("VALICMS_SUBSTITUTO").asDouble(); substituto > 0)
        I.VALICMSSUBSTITUTO = r(substituto);
    else if (precoCompra * m > 0)
        I.VALICMSSUBSTITUTO = D.CalcPercRed(regra.percReducao) * precoCompra * m * regra.percICMS / 100;
}

// Step 21.
void MotorItem::Partilha() {
    // Also clears the FCP and FCP-ST fields that the next step fills, so they are zero even when
    // the sharing does not apply.
    for (LD* f : {&I.BASEICMS_UFDEST, &I.PERCFCP_UFDEST, &I.PERCICMS_UFDEST, &I.PERCICMS_INTER, &I.PERCICMS_INTERPART,
                  &I.VALFCP_UFDEST, &I.VALICMS_UFDEST, &I.VALICMS_UFREMET, &I.BASEFCPUFDEST, &I.BASEFCP, &I.PERCFCP,
                  &I.VALFCP, &I.BASEFCPST, &I.PERCFCPST, &I.VALFCPST})
        *f = 0;
    const std::string natureza = Txt("CODNATOPER");
    // Sharing needs a final consumer who is not a contributor, an operation code starting with 6
    // or 2, a three-character situation of 00, 20 or 60, and the rule's flag. The empty check must
    // precede natureza[0].
    if (!(V.FindField("CODCLIENTE") && consumidorFinal && calc.qwDadosCliente.CONTRIBUINTE == "N" &&
          !natureza.empty() && (natureza[0] == '6' || natureza[0] == '2') && sitTrib.size() == 3 &&
          (cst == "00" || cst == "20" || cst == "60") && R.CALCULAPARTILHA == "T"))
        return;
    // Without an ICMS base, as with an exempt or already substituted item, the value of the goods
    // with freight and expenses is used.
    I.BASEICMS_UFDEST = I.BASEICMS > 0 ? I.BASEICMS : bruto + frete + despesas;
    I.BASEFCPUFDEST = I.BASEICMS_UFDEST;
    if (!(I.BASEICMS_UFDEST > 0)) return;
    I.PERCFCP_UFDEST = R.OUTROS_PERCFCP;
    I.PERCICMS_UFDEST = R.PERCICMS_INTRA;
    I.PERCICMS_INTER = R.ICMS_PERCICMS;
    if (!(I.PERCICMS_UFDEST > 0))
        quenzo::MsgErro("Erro de partilha de ICMS: Alíquota interna do estado de destino não informada");
    if (!(I.PERCICMS_INTER > 0)) quenzo::MsgErro("Erro de partilha de ICMS: Alíquota interstadual não informada");
    // The interstate rate must be strictly lower, which keeps the difference below positive. Equal
    // rates are reported as an error too.
    if (!(I.PERCICMS_INTER < I.PERCICMS_UFDEST))
        quenzo::MsgErro("Erro de partilha de ICMS: Alíquota interstadual " +
                        Percentual(static_cast<double>(I.PERCICMS_INTER)) +
                        " divergente com a alíquota interna do estado de destino: " +
                        Percentual(static_cast<double>(I.PERCICMS_UFDEST)));
    // Zero is accepted, as a state need not charge FCP; 2 itself is still within the range.
    if (I.PERCFCP_UFDEST < 0 || I.PERCFCP_UFDEST > 2)
        quenzo::MsgErro("Erro de partilha de ICMS: Percentual de FCP não esta de acordo com a faixa até 2%");
    const int ano = platform::yearOf(platform::dateOf(V.FieldByName("DATA").AsDateTime()));
    // Share of the difference that goes to the destination state, by sale year; any year outside
    // 2016 to 2018 uses 100.
    I.PERCICMS_INTERPART = ano == 2016 ? 40 : ano == 2017 ? 60 : ano == 2018 ? 80 : 100;
    I.VALFCP_UFDEST = I.BASEICMS_UFDEST * I.PERCFCP_UFDEST / 100;
    // With a base of 1000 and rates of 18% and 12% the difference is 60. In 2017 the destination
    // gets 36 and the origin 24; at 100% the origin's part is 0. A Simples company always shows 0
    // for the origin.
    const LD diferenca = (I.PERCICMS_UFDEST - I.PERCICMS_INTER) * I.BASEICMS_UFDEST / 100;
    I.VALICMS_UFDEST = diferenca * I.PERCICMS_INTERPART / 100;
    I.VALICMS_UFREMET = calc.qwDadosEmpresa.OPCAO_TRIBUTARIA == static_cast<int>(TEnquadramento::teSimples)
                            ? 0
                            : diferenca * (1 - I.PERCICMS_INTERPART / 100);
}

// Step 22: FCP and FCP-ST, then the ST of inciso 12.
void MotorItem::FCP() {
    const double fcp = R.OUTROS_PERCFCP;
    // Skipped when Partilha has already computed an FCP for the destination, so the same sale is
    // not charged twice.
    if (V.FindField("CODCLIENTE") && !(I.VALFCP_UFDEST > 0) && fcp > 0) {
        if (I.BASEICMSSUBST > 0) {
            // Inciso 16 charges only what the ST base exceeds the own base by, 1400 - 1000 = 400,
            // and never less than zero.
            I.BASEFCPST = inciso == 16 ? std::max<LD>(I.BASEICMSSUBST - I.BASEICMS, 0) : I.BASEICMSSUBST;
            I.PERCFCPST = fcp;
            // For an imported order the value is the one charged there, though base and rate are
            // still filled from the calculation.
            I.VALFCPST = impostosPedido ? static_cast<LD>(Num("VALFCPSTPED")) : I.BASEFCPST * I.PERCFCPST / 100;
            // Normally an item with an ST base gets only the FCP-ST; this profile adds the FCP of
            // the own operation.
            if (Perfil("PerfilSTPrecoCheio")) {
                I.BASEFCP = I.BASEICMS;
                I.PERCFCP = fcp;
                I.VALFCP = I.BASEFCP * fcp / 100;
            }
        } else if (I.BASEICMS > 0) {
            I.BASEFCP = I.BASEICMS;
            I.PERCFCP = fcp;
            I.VALFCP = I.BASEFCP * I.PERCFCP / 100;
        }
    }
    // Comes after the FCP part, so BASEFCPST still rests on the ST base from before this
    // replacement.
    if (inciso == 12) {
        // A 100% internal rate would divide by zero: no ST is computed then.
        if (R.PERCICMS_INTRA < 100) {
            // Puts the internal rate inside the base. With a total of 1000, IPI 100, ICMS 120 and
            // 18%, the base is 980 / 0.82 = 1195.12 and the ST is 215.12 - 120 = 95.12.
            I.BASEICMSSUBST = (I.VALTOTAL + I.VALIPI - I.VALICMS) / (1 - R.PERCICMS_INTRA / 100.0L);
            I.VALICMSSUBST = I.BASEICMSSUBST * R.PERCICMS_INTRA / 100 - I.VALICMS;
        }
    }
}

}  // namespace

// Works on the current rows of the two sale datasets, so the caller has to position them first,
// and open the item row for editing if the derived columns are to be stored. Results go into Item;
// the last two parameters have no effect here.
void TCalculoFiscal::CalculaItem(TImpostoItens& Item, TConfigOper& pConfigOper, double pPercDesconto, Query* pQryAux2,
                                 bool pCalcICMSManual, double pPercICMS, double /*pVALICMSXML*/, bool /*pTemXML*/) {
    // The engine is a temporary that lives for this one statement, so no working value carries
    // over from one item to the next.
    MotorItem(*this, qwDadosAux, qwDSVendas, qwDSVendas_Prods, Item, pConfigOper)
        .Executar(pPercDesconto, pQryAux2, pCalcICMSManual, pPercICMS);
}

}  // namespace billing
