/*
 * Works out what a product costs, bought or manufactured, and what margin a price leaves over that
 * cost. CustoProdutoCompra completes a purchase's input and passes it to CustoProduto, which hands
 * over to CustoProducao when production costing is on; CalcularRentabilidade starts from a cost
 * already known. These calculations share one data set lent by the caller, and Consulta runs one
 * query at a time on it, so results are copied to locals inside a short block before the next
 * query starts. SQLBaseICMSSubstituicao differs in that it only builds a statement and its
 * parameters for the caller to run.
 */
#include "billing/UCalculoCustos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "foundation/UDadosAuxImpostos.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataSet;
using quenzo::TDadosAux;

namespace {

// The caller's data set runs each query and is closed again afterwards.
class Consulta {
public:
    // Closes whatever the data set had open before changing its SQL. Two Consulta objects must not
    // overlap on one data set: the second would drop the first one's rows, which is why the
    // callers wrap each in its own block.
    Consulta(DataSet& ds, std::string_view sql) : ds_(ds) {
        ds_.Close();
        ds_.SetSql(sql);
    }
    ~Consulta() { ds_.Close(); }
    // Not copyable, because the destructor of a copy would close the data set while the other
    // object was still reading it.
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;
    template <typename T>
    Consulta& set(std::string_view name, const T& v) {
        ds_.Set(name, v);
        return *this;
    }
    // Returns the caller's data set itself, so the rows can be read only while this Consulta is
    // alive.
    DataSet& abrir() {
        ds_.Open();
        return ds_;
    }

private:
    DataSet& ds_;
};

// No row counts as false, so an absent setting behaves like one that is switched off.
bool Flag(const DataSet& ds, std::string_view campo) { return !ds.Eof() && ds.FieldByName(campo).AsString() == "T"; }
// No row gives 0, which lets a missing rate drop out of the sums without a separate test.
double Numero(const DataSet& ds, std::string_view campo) { return ds.Eof() ? 0.0 : ds.FieldByName(campo).AsFloat(); }

// Accepts only text that is a number from start to end: "50" gives 50, while "", " 50" and "50a"
// give no value, as does a number too large for int.
std::optional<int> Inteiro(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return v;
}

bool CreditaPisCofins(int cst) { return cst >= 50 && cst <= 69; }

// Applies the range of CreditaPisCofins inside SQL, testing PIS and COFINS each on its own
// situation. The text expects PISCOFINS under the alias P, and a change to the range has to be
// made in both places.
constexpr const char* kAliquotasPisCofins =
    "CASE WHEN P.CSTPIS BETWEEN '50' AND '69' THEN P.PERCPIS ELSE 0 END AS PERCPIS, "
    "CASE WHEN P.CSTCOFINS BETWEEN '50' AND '69' THEN P.PERCCOFINS ELSE 0 END AS PERCCOFINS ";

// PIS and COFINS credit rates of a PISCOFINS code.
std::pair<double, double> AliquotasPisCofins(DataSet& ds, std::int32_t cod) {
    Consulta c(ds, std::string("SELECT ") + kAliquotasPisCofins + "FROM PISCOFINS P WHERE P.CODPISCOFINS = :COD");
    DataSet& r = c.set("COD", cod).abrir();
    // The pair is built before c is destroyed, so both rates are read while the row is still open.
    return {Numero(r, "PERCPIS"), Numero(r, "PERCCOFINS")};
}

}  // namespace

// Adds price, IPI, freight, ST and the ICMS differential, takes off the PIS/COFINS and ICMS
// credits, then applies other expenses, DIFAL, bonus and FCP. With price 100, IPI 10%, freight 5%
// outside the ICMS base, PercCredito 12 and nothing else, freight is 5.5 and the credit 12, so the
// cost is 10 + 100 + 5.5 - 12 = 103.5. That holds for a company that is neither industrial nor
// under regime 1.
TCustoProduto CustoProduto(DataSet& pDS, std::string_view pCodProduto, TDadosAux& pDadosAux, const TEntradaCusto& e) {
    TCustoProduto r{};
    // Production costing replaces the whole purchase calculation; the input e is ignored and only
    // kCustoPreco is filled.
    if (pDadosAux.ModuloDisponivel("Custo de Produção")) {
        r[kCustoPreco] = CustoProducao(pCodProduto, pDS);
        return r;
    }
    const std::optional<std::int32_t> codProduto = quenzo::CodigoProduto(pCodProduto);
    const bool temNat = !e.CodNatOper.empty();

    bool calcCustoEnt = false;
    bool somaICMSCusto = false;
    if (temNat) {
        Consulta c(pDS, "SELECT CALC_CUSTO_ENT, SOMA_ICMS_CUSTO FROM NATOPERACAO WHERE CODNATOPER = :NAT");
        DataSet& n = c.set("NAT", e.CodNatOper).abrir();
        calcCustoEnt = Flag(n, "CALC_CUSTO_ENT");
        somaICMSCusto = Flag(n, "SOMA_ICMS_CUSTO");
    }

    std::int32_t regime = 0;
    bool ipiPisCofins = false;
    bool despPisCofins = false;
    {
        Consulta c(pDS,
                   "SELECT ENQUADRAMENTO, IPI_S_PIS_COFINS, SOMAR_VALDESP_PISCOFINS FROM EMPRESAS "
                   "WHERE CODEMPRESA = :EMP");
        DataSet& emp = c.set("EMP", std::int32_t{pDadosAux.qwCodEmpresa()}).abrir();
        regime = emp.Eof() ? 0 : emp.FieldByName("ENQUADRAMENTO").AsInteger();
        ipiPisCofins = Flag(emp, "IPI_S_PIS_COFINS");
        despPisCofins = Flag(emp, "SOMAR_VALDESP_PISCOFINS");
    }

    // The G rates apply to the goods base and the F rates to the freight base. Outside regime 2
    // all four stay 0 and the credit terms vanish from the cost.
    double pisG = 0, cofG = 0, pisF = 0, cofF = 0;
    if (regime == 2) {  // Lucro Real takes PIS/COFINS credits
        // The first source present decides: the situation given in the input, then a PISCOFINS
        // code, then the nature. Only the first also sets the freight rates; with the other two,
        // freight earns a credit only through CodPisCofinsFrete.
        if (!e.CSTPis.empty()) {
            // A situation that is not a number takes no credit at all.
            const std::optional<int> cstPis = Inteiro(e.CSTPis);
            // The COFINS situation is looked at only when the PIS one is a number. PIS "50" with
            // COFINS "70" credits PIS alone, since 70 is outside the range.
            const int cstCofins = cstPis ? Inteiro(e.CSTCofins).value_or(0) : 0;
            if (CreditaPisCofins(cstPis.value_or(0))) pisG = pisF = e.PercPis;
            if (CreditaPisCofins(cstCofins)) cofG = cofF = e.PercCofins;
        } else if (e.CodPisCofins > 0) {
            std::tie(pisG, cofG) = AliquotasPisCofins(pDS, e.CodPisCofins);
        } else if (temNat) {
            // ORIGEM ranks the sources and only the first row is read: nature with the product's
            // fiscal class, then the nature itself, then the product's class. A higher-ranked row
            // whose situation earns no credit still wins and gives 0; the search does not move on
            // to the next source.
            const std::string sql = std::string("SELECT 1 AS ORIGEM, ") + kAliquotasPisCofins +
                                    "FROM NATOPERACAO_PC NP JOIN PRODUTOS PR ON PR.CODCLASSFISCAL = NP.CODCLASSFISCAL "
                                    "JOIN PISCOFINS P ON P.CODPISCOFINS = NP.CODPISCOFINS "
                                    "WHERE NP.CODNATOPER = :NAT AND PR.CODPRODUTO = :PROD AND P.ALIQ_APENAS_SPED = 'F' "
                                    "UNION ALL SELECT 2 AS ORIGEM, " +
                                    kAliquotasPisCofins +
                                    "FROM NATOPERACAO N JOIN PISCOFINS P ON P.CODPISCOFINS = N.CODPISCOFINS "
                                    "WHERE N.CODNATOPER = :NAT AND P.ALIQ_APENAS_SPED = 'F' "
                                    "UNION ALL SELECT 3 AS ORIGEM, " +
                                    kAliquotasPisCofins +
                                    "FROM PRODUTOS PR JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = PR.CODCLASSFISCAL "
                                    "JOIN PISCOFINS P ON P.CODPISCOFINS = CF.CODPISCOFINS_ENT "
                                    "WHERE PR.CODPRODUTO = :PROD AND P.ALIQ_APENAS_SPED = 'F' ORDER BY 1";
            Consulta c(pDS, sql);
            DataSet& p = c.set("NAT", e.CodNatOper).set("PROD", codProduto).abrir();
            pisG = Numero(p, "PERCPIS");
            cofG = Numero(p, "PERCCOFINS");
        }
        // Runs last so that a freight code of its own overrides the rates copied from the goods.
        if (e.CodPisCofinsFrete > 0) std::tie(pisF, cofF) = AliquotasPisCofins(pDS, e.CodPisCofinsFrete);
    }

    const double PT = e.PrecoTabela, IPI = e.PercIPI, FR = e.PercFrete;
    // An empty base means the same as P, the table price. Base C needs the finished cost and is
    // therefore handled near the end.
    const bool difalNaBase = e.BaseDifal == "P" || e.BaseDifal.empty();
    double difal = (difalNaBase && e.DifalNoCusto) ? PT * e.PercDifal / 100 : 0;

    // This is the company named in CONFIG, which may differ from the session's company read above.
    // That one governs the PIS/COFINS credits; this one governs the ICMS credit and the sign of
    // the IPI. Without a row the regime stays 0 and counts as not being 1.
    std::int32_t instRegime = 0;
    std::string atividade;
    {
        Consulta c(pDS,
                   "SELECT E.ENQUADRAMENTO, E.ATIVIDADE FROM EMPRESAS E "
                   "JOIN CONFIG C ON E.CODEMPRESA = C.CODEMPRESA_EMP");
        DataSet& inst = c.abrir();
        if (!inst.Eof()) {
            instRegime = inst.FieldByName("ENQUADRAMENTO").AsInteger();
            atividade = inst.FieldByName("ATIVIDADE").AsString();
        }
    }

    const bool rateio = pDadosAux.ModuloDisponivel("Rateio de Frete - Considera Valor Total das Compras");
    // Freight is a percentage of the price including IPI: 5% on 100 with 10% IPI is 5.5.
    double frete = (PT + PT * IPI / 100) * FR / 100;
    double valorST = 0;
    double creditoICMS = 0;
    // A known ST value is taken as it is and no ICMS credit on the goods is calculated;
    // creditoICMS can then come only from the freight step further down.
    if (e.ValICMSSubst > 0) {
        valorST = e.ValICMSSubst;
    } else {
        if (e.PercMVA > 0) {
            const double f = e.FreteNaBaseICMS ? 1 + FR / 100 : 1;
            // This is the full ST, without deducting the supplier's own ICMS; that comes off later
            // as creditoICMS. With no reduction or freight, price 100, IPI 10%, margin 40% and ST
            // rate 18% give 110 * 1.4 * 0.18 = 27.72.
            valorST = pDadosAux.CalcPercRed(e.PercReducao) * f * (1 + IPI / 100) * PT * (1 + e.PercMVA / 100) *
                      e.PercICMSST / 100;
        }
        // With apportioned freight its ICMS credit is added separately below, so it must stay out
        // of this base or it would be credited twice.
        const bool freteNaBase = e.FreteNaBaseICMS && !rateio;
        double credito;
        // A given credit percentage replaces the purchase rate, the own reduction and the separate
        // freight rate together.
        if (e.PercCredito > 0) {
            credito = (PT + (freteNaBase ? frete : 0)) * e.PercCredito / 100;
        } else {
            const double red = pDadosAux.CalcPercRed(e.PercReducaoProprio);
            credito = red * PT * e.PercICMS / 100;
            if (freteNaBase) credito += red * frete * e.PercICMSFrete / 100;
        }
        // Under regime 1 the credit counts only when a margin is set.
        if (instRegime != 1 || e.PercMVA > 0) creditoICMS = credito;
    }
    if (rateio) {
        // The ST left after the credit also bears freight: with ST 27.72, credit 18 and freight
        // 5%, 9.72 * 5% adds 0.486. This must come before the next statement, which takes the ICMS
        // credit on the enlarged freight.
        if (valorST - creditoICMS > 0) frete += (valorST - creditoICMS) * FR / 100;
        creditoICMS += frete * e.PercICMSFrete / 100;
    }
    // Share of ICMS to take out of the freight before its PIS/COFINS credit is calculated; 0
    // leaves the freight base whole.
    const double U = (e.AbatICMSPisCofins && (e.FreteNaBaseICMS || rateio)) ? e.PercICMSFrete : 0;
    double valorIPI = PT * IPI / 100;
    if (atividade == "I" && instRegime != 1) valorIPI = -valorIPI;

    const double soma = valorIPI + PT + creditoICMS * e.DifICMS / 100 + frete + difal + valorST;
    // Base of the goods credit. IPI and other expenses enter only if the company's settings say
    // so, and the ICMS credit comes off only when e asks for it.
    double baseMerc = ipiPisCofins ? PT * (1 + IPI / 100) : PT;
    if (despPisCofins) baseMerc += e.ValDespOutras;
    if (e.AbatICMSPisCofins) baseMerc -= creditoICMS;
    const double baseFrete = U > 0 ? frete - frete * U / 100 : frete;

    double custo =
        soma - baseMerc * pisG / 100 - baseMerc * cofG / 100 - baseFrete * pisF / 100 - baseFrete * cofF / 100;
    // The credit raises the cost only when the nature has both flags set; with one or none it is
    // deducted.
    if (temNat && somaICMSCusto && calcCustoEnt) custo += creditoICMS;
    else custo -= creditoICMS;
    custo += e.ValDespOutras;
    // A zero difal means it was not already included through the table price, so this cannot add
    // it twice. Base C takes the cost reached so far, other expenses included: 10% on 103.5 gives
    // 10.35.
    if (e.PercDifal > 0 && difal == 0) {
        if (e.BaseDifal == "C") {
            difal = e.PercDifal / 100 * custo;
            if (e.DifalNoCusto && !pDadosAux.ModuloDisponivel("Importação CTE - Ajustar custos das compras"))
                custo += difal;
        } else {
            // Calculated for the result only; the cost is left unchanged here.
            difal = PT * e.PercDifal / 100;
        }
    }
    // Bonus and FCP come after the DIFAL so that neither alters the cost it is calculated on.
    if (pDadosAux.ModuloDisponivel("Diluição de Bonificação") && e.ValBonificacao > 0) custo -= e.ValBonificacao;
    if (e.ValFCPST > 0) custo += e.ValFCPST;

    r[kCustoPreco] = custo;
    // May hold an amount that is not part of kCustoPreco, so a caller cannot assume that
    // subtracting it gives the cost before DIFAL.
    r[kCustoDifal] = difal;
    r[kCustoFrete] = frete;
    r[kCustoCreditoICMS] = creditoICMS;
    r[kCustoICMSST] = valorST;
    return r;
}

// Works on a copy of the input, leaving the caller's values as they were. Whatever the purchase
// did not state is filled from the supplier and from the product's cost-table row.
TCustoProduto CustoProdutoCompra(DataSet& pDS, std::string_view pCodProduto, TDadosAux& pDadosAux,
                                 const TEntradaCustoCompra& pEntrada) {
    TEntradaCusto e = pEntrada.Custo;
    if (pEntrada.AbatDoFornecedor && pEntrada.CodFornec > 0) {
        Consulta c(pDS, "SELECT ABAT_ICMS_PISCOFINS FROM FORNECEDORES WHERE CODFORNEC = :FORN");
        // The supplier's flag replaces the one in the input, and a supplier that is not found
        // turns it off.
        e.AbatICMSPisCofins = Flag(c.set("FORN", pEntrada.CodFornec).abrir(), "ABAT_ICMS_PISCOFINS");
    }
    // One query serves both gaps, and each is filled on its own: a differential that was given is
    // kept even when the DIFAL settings have to be read. Without a cost-table row the missing
    // values become 0, false and empty.
    if (!pEntrada.DifICMSInformado || !pEntrada.DifalInformado) {
        Consulta c(pDS,
                   "SELECT DIFICMS, PERCDIFAL, DIFAL_NO_CUSTO, BASECALCULODIFAL FROM PROD_CUSTOS "
                   "WHERE CODPRODUTO = :PROD");
        DataSet& pc = c.set("PROD", quenzo::CodigoProduto(pCodProduto)).abrir();
        if (!pEntrada.DifICMSInformado) e.DifICMS = Numero(pc, "DIFICMS");
        if (!pEntrada.DifalInformado) {
            e.PercDifal = Numero(pc, "PERCDIFAL");
            e.DifalNoCusto = Flag(pc, "DIFAL_NO_CUSTO");
            e.BaseDifal = pc.Eof() ? std::string() : pc.FieldByName("BASECALCULODIFAL").AsString();
        }
    }
    // Freight is credited at the purchase's own ICMS rate, whatever the input held.
    e.PercICMSFrete = e.PercICMS;
    // Clearing the codes makes CustoProduto take PIS/COFINS from the input's situation or, failing
    // that, from the nature.
    e.CodPisCofins = 0;
    e.CodPisCofinsFrete = 0;
    return CustoProduto(pDS, pCodProduto, pDadosAux, e);
}

// Adds materials, raised by the loss percentage, to labour, which carries the fixed costs. In
// global mode every function in FUNCOES shares the product's HORASGLOBAL; otherwise only the
// functions linked to the product count, with their own hours.
double CustoProducao(std::string_view pCodProduto, DataSet& pDS) {
    bool global = false;
    double quebra = 0, encargos = 0;
    {
        Consulta c(pDS, "SELECT FIRST 1 CUSTOGLOBAL, PERC_QUEBRA, PERCENCARG FROM FORMACAO_PR_VENDA ORDER BY CODFORM");
        DataSet& f = c.abrir();
        global = Flag(f, "CUSTOGLOBAL");
        quebra = Numero(f, "PERC_QUEBRA");
        encargos = quenzo::Arredondar(10, Numero(f, "PERCENCARG"));
    }
    // Composition and functions are looked up under the master product, or the product itself when
    // it has none. If the product is not found this stays empty and those lookups match no rows.
    std::optional<std::int32_t> master;
    double horasGlobal = 0;
    {
        Consulta c(pDS,
                   "SELECT M.CODPRODUTO, M.HORASGLOBAL FROM PRODUTOS P "
                   "JOIN PRODUTOS M ON M.CODPRODUTO = COALESCE(P.CODPRODUTO_MASTER, P.CODPRODUTO) "
                   "WHERE P.CODPRODUTO = :PROD");
        DataSet& m = c.set("PROD", quenzo::CodigoProduto(pCodProduto)).abrir();
        if (!m.Eof()) {
            master = m.FieldByName("CODPRODUTO").AsInteger();
            horasGlobal = Numero(m, "HORASGLOBAL");
        }
    }
    // Total hours become the divisor for the fixed costs. Outside global mode, two people in a
    // function with 44 weekly hours at 50% production add 2 * 4 * 44 * 0.5 = 176.
    double qtdeFun = 0, totalHoras = 0;
    {
        Consulta c(
            pDS, global ? "SELECT COUNT(*) AS QTDEFUN, SUM(4 * F.HORAS_SEMANAIS * F.PERC_PRODUCAO / 100) AS TOTALHORAS "
                          "FROM FUNCOES F"
                        : "SELECT SUM(PF.QTDEFUNC) AS QTDEFUN, "
                          "SUM(PF.QTDEFUNC * 4 * F.HORAS_SEMANAIS * F.PERC_PRODUCAO / 100) AS TOTALHORAS "
                          "FROM FUNCOES F JOIN PROD_FUNCOES PF ON PF.CODFUNCAO = F.CODFUNCAO "
                          "WHERE PF.CODPRODUTO = :PROD");
        // The global statement has no PROD parameter, so it is bound only for the other one.
        if (!global) c.set("PROD", master);
        DataSet& h = c.abrir();
        qtdeFun = Numero(h, "QTDEFUN");
        totalHoras = Numero(h, "TOTALHORAS");
    }
    // With no functions in global mode there is no labour to spread the hours over.
    const double horasPorFuncao = (global && qtdeFun > 0) ? quenzo::Arredondar(11, horasGlobal / qtdeFun) : 0;
    double materiais = 0;
    {
        Consulta c(pDS,
                   "SELECT SUM(COALESCE(I.QTDE, 0) * COALESCE(I.PRECO, 0)) AS TOTAL FROM PROD_COMP_ITENS I "
                   "JOIN PRODUTOS_COMPOSICAO C ON C.CODPRODUTO = I.CODPRODUTO AND C.NROCOMP = I.NROCOMP "
                   "WHERE I.CODPRODUTO = :PROD");
        // The loss percentage raises the materials total: 200 with a loss of 5% becomes 210.
        materiais = Numero(c.set("PROD", master).abrir(), "TOTAL") * (1 + quebra / 100);
    }
    double fixasPorHora = 0;
    // Skipped when there are no hours, which avoids a division by zero and leaves the fixed costs
    // out. Expenses of 1760 over 176 hours give 10 per hour.
    if (totalHoras > 0) {
        Consulta c(pDS, "SELECT SUM(COALESCE(VALOR, 0)) AS TOTAL FROM DEPESAS_FIXAS");
        fixasPorHora = quenzo::Arredondar(2, Numero(c.abrir(), "TOTAL") / totalHoras);
    }
    double maoDeObra = 0;
    {
        // The constant columns in the global statement give both variants the same field names, so
        // one loop handles either.
        Consulta c(pDS, global ? "SELECT F.SALARIO, F.HORAS_TRAB, 1 AS QTDEFUNC, 0 AS QTDEHORAS FROM FUNCOES F"
                               : "SELECT F.SALARIO, F.HORAS_TRAB, PF.QTDEFUNC, PF.QTDEHORAS FROM FUNCOES F "
                                 "JOIN PROD_FUNCOES PF ON PF.CODFUNCAO = F.CODFUNCAO WHERE PF.CODPRODUTO = :PROD");
        if (!global) c.set("PROD", master);
        DataSet& f = c.abrir();
        for (f.First(); !f.Eof(); f.Next()) {
            // Zero hours differs from a missing salary: the function stays in the sum with a
            // salary rate of 0 and still carries its fixed costs, while the skip below drops both.
            const double horasTrab = f.FieldByName("HORAS_TRAB").AsFloat();
            // A function with hours but no salary costs nothing per minute.
            if (horasTrab > 0 && f.FieldByName("SALARIO").IsNull()) continue;
            // Salary plus charges, spread over the hours worked: 2000 with 80% charges over 200
            // hours gives 18 per hour. With fixed costs of 10 the next line yields 28 / 60 per
            // minute.
            const double s = horasTrab > 0 ? f.FieldByName("SALARIO").AsFloat() * (1 + encargos / 100) / horasTrab : 0;
            const double b = (s + fixasPorHora) / 60;
            const double q = f.FieldByName("QTDEFUNC").AsFloat();
            const double h = global ? horasPorFuncao : f.FieldByName("QTDEHORAS").AsFloat();
            maoDeObra += q * h * b;
        }
    }
    return materiais + maoDeObra;
}

// The flag separates a rate of 0 that was found from no rate at all. Without a supplier or a state
// the table is not queried.
std::pair<double, bool> PercCreditoFornecedor(DataSet& pDS, std::int32_t pCodFornec, std::string_view pUF,
                                              std::string_view pCodProduto, std::int32_t pCodClassFiscal) {
    if (pCodFornec <= 0 || pUF.empty()) return {0.0, false};
    Consulta c(pDS,
               "SELECT CASE WHEN F.TIPOFORNEC = 'I' THEN PC.PERCCREDITO_IND ELSE PC.PERCCREDITO_COM END AS PERC "
               "FROM PRODS_CREDITOS PC JOIN FORNECEDORES F ON F.CODFORNEC = :FORN "
               "WHERE PC.UF = :UF AND (PC.CODPRODUTO = :PROD OR PC.CODCLASSFISCAL = :CLASSE "
               "OR CAST(:PROD AS INTEGER) IS NULL OR CAST(:CLASSE AS INTEGER) IS NULL)");
    c.set("FORN", pCodFornec).set("UF", std::string(pUF)).set("PROD", quenzo::CodigoProduto(pCodProduto));
    // A class below 1 is bound as null, not as 0, because the SQL tests this parameter for null.
    if (pCodClassFiscal < 1) c.set("CLASSE", std::nullopt);
    else c.set("CLASSE", pCodClassFiscal);
    DataSet& r = c.abrir();
    if (r.Eof()) return {0.0, false};
    return {r.FieldByName("PERC").AsFloat(), true};
}

// Internal rate of the company's state less the given rate, never negative: 18 against 12 gives 6,
// and 12 against 18 gives 0. If either rate is missing or 0 the result is 0, not the whole of the
// other rate.
double DiferencaAliquotaICMS(DataSet& pDS, std::int32_t pCodEmpresa, double pPercICMS) {
    Consulta c(pDS,
               "SELECT E.PERCICMS FROM EMPRESAS EM JOIN CIDADES CI ON CI.CODCIDADE = EM.CODCIDADE "
               "JOIN ESTADOS E ON E.UF = CI.UF WHERE EM.CODEMPRESA = :EMP");
    const double interna = Numero(c.set("EMP", pCodEmpresa).abrir(), "PERCICMS");
    if (interna > 0 && pPercICMS > 0) return std::max(0.0, interna - pPercICMS);
    return 0;
}

// VALOR is the ST on the marked-up base less the own ICMS, times the factor. For 10 units at 10,
// IPI 10%, margin 40%, ST rate 18%, own rate 12% and no reduction, that is 110 * 1.4 * 0.18 - 12 =
// 15.72. The reduction lowers the goods in both parts but not the IPI.
quenzo::TConsultaSQL SQLBaseICMSSubstituicao(double pQtde, double pPreco, std::string_view pCodProduto,
                                             std::string_view pUF, quenzo::TDadosAux* pDadosAux, int pTipo,
                                             std::int32_t pCodCliente, std::int32_t pRendimento) {
    // pDadosAux may be null; the module then counts as off and the factor stays 1.
    const bool reducaoSobreBase = pDadosAux && pDadosAux->ModuloDisponivel("Processos - Aplicar %Redução Sobre a Base");
    // The client's factor: only when asked for and under the yield profile.
    double fator = 1;
    // pRendimento 2 or 3 gives 0.75, 4 gives 0.5 and anything else 1, so the 15.72 above becomes
    // 11.79 at 0.75. The SQL ignores the factor for a client whose DESCONTO_SUBST is filled with
    // something other than T.
    if (pTipo == 1 && pDadosAux && pDadosAux->EmpresaSelecionada("PerfilFatorSTRendimento"))
        fator = pRendimento == 2 || pRendimento == 3 ? 0.75 : pRendimento == 4 ? 0.5 : 1;
    // The state passed in wins, and a null one falls back to the client's city. The cast gives the
    // parameter a type even when it is null.
    const std::string estado = " coalesce(cast(:UF as char(2)), CI.UF) ";
    const std::string percReducao =
        "coalesce((select first 1 PI.PERCREDUCAO from PROD_ICMS PI where PI.CODPRODUTO = PR.CODPRODUTO "
        "and (PI.UF = " +
        estado + " or PI.UF is null) order by PI.UF), 0)";
    // The module changes what the percentage means: 40 gives a factor of 0.4 with it and 0.6
    // without. The case keeps a percentage of 0 from wiping out the base.
    const std::string reducao = reducaoSobreBase
                                    ? "(case when " + percReducao + " > 0 then " + percReducao + " / 100 else 1 end)"
                                    : "(1 - " + percReducao + " / 100)";
    // There is no default here: without a matching CF_SUBST row the margin is null, which makes
    // VALOR null as well.
    const std::string margem =
        "(select first 1 CS.PERC from CF_SUBST CS where ((CS.CODPRODUTO is not null and CS.CODPRODUTO = "
        "PR.CODPRODUTO) or (CS.CODPRODUTO is null and CS.CODCLASSFISCAL = PR.CODCLASSFISCAL)) and (CS.UF is null "
        "or CS.UF = " +
        estado + ") order by CS.CODPRODUTO, CS.UF)";
    const std::string qp = "cast(:QTDE as double precision) * cast(:PRECO as double precision)";
    quenzo::TConsultaSQL c;
    // The client is an inner join, so a final consumer gets no row at all, not a row with zero.
    c.Texto = "select ((/*BASE ICMS SUBSTITUICAO*/ (" + qp + " * " + reducao + " + " + qp +
              " * coalesce(PR.PERCIPI, 0) / 100) * (1 + " + margem +
              " / 100) /*SOMANDO A SUBSTITUICAO*/ * E.PERCICMS_ST / 100 "
              "/*MULTIPLICANDO PELO PERCENTUAL DE ICMS SUBST (NAO PODE SER A EMPRESA AQUI)*/ - " +
              qp + " * " + reducao +
              " * coalesce(E.PERCICMS, 0) / 100 /*DIMINUINDO O ICMS*/) * "
              "(case when CL.DESCONTO_SUBST is not null and CL.DESCONTO_SUBST <> 'T' then 1 "
              "else cast(:FATOR as double precision) end)) VALOR "
              "from PRODUTOS PR "
              "left join CLASSFISCAL CF on CF.CODCLASSFISCAL = PR.CODCLASSFISCAL "
              "join CLIENTES CL on CL.CODCLIENTE = :CODCLIENTE and coalesce(CL.CONSUM_FINAL, 'F') <> 'T' "
              "left join CIDADES CI on CI.CODCIDADE = CL.CODCIDADE "
              "left join ESTADOS E on E.UF = " +
              estado + "where PR.CODPRODUTO = :CODPRODUTO";
    using platform::db::ParamValue;
    const auto produto = quenzo::CodigoProduto(pCodProduto);
    // An empty state must be sent as null, because an empty string would stop the coalesce from
    // reaching the client's city.
    c.Parametros = {
        {"QTDE", pQtde},
        {"PRECO", pPreco},
        {"FATOR", fator},
        {"CODCLIENTE", std::int64_t{pCodCliente}},
        {"UF", pUF.empty() ? ParamValue{} : ParamValue{std::string(pUF)}},
        {"CODPRODUTO", produto ? ParamValue{std::int64_t{*produto}} : ParamValue{}},
    };
    return c;
}

// Codes are matched exactly, including case, and an unknown one gives an empty string. The map is
// built once, on the first call.
std::string DescricaoTipoPedido(std::string_view pTipo) {
    // clang-format off
    static const std::map<std::string_view, const char*> kTipos = {
        {"V", "Venda"},         {"B", "Bonificação"},
        {"T", "Troca"},         {"A", "Amostra"},
        {"C", "Comodato"},      {"O", "Consignação"},
        {"N", "Conta e Ordem"}, {"M", "Compra"},
        {"R", "Carga"},         {"X", "Devolução Venda"},
        {"E", "Entrada"},       {"D", "Devoluções"},
        {"S", "Retorno de vasilhame"},
        {"H", "Venda de mercadoria por conta adq ou rec de terc"},
        {"I", "Demonstração"},  {"J", "Retorno"},
        {"L", "Remessa de Bem"}, {"F", "Outras Entradas"},
        {"Q", "Outras Saídas"}, {"P", "Brinde"},
        {"4", "Venda Balcão"},  {"6", "Venda Consignado"},
        {"3", "Remessa para Reparo"}, {"2", "Venda Telemarketing"},
    };
    // clang-format on
    const auto it = kTipos.find(pTipo);
    return it == kTipos.end() ? std::string() : std::string(it->second);
}

// Margin left as a percentage of the price, after the cost table's percentages and the cost: price
// 200, percentages of 10 and cost 120 give (200 - 20 - 120) / 200 = 30%. A price of zero or less
// returns 0, which also avoids dividing by zero.
double TCustoParams::CalcularRentabilidade() {
    if (PrecoSimula <= 0) return 0;
    double percentuais = 0;
    const bool prdCust = Tabela == "PRD_CUST_TB_CUST";
    // Without a data set or with another table name no percentages are read, and the margin comes
    // from price and cost alone.
    if (DS != nullptr && (prdCust || Tabela == "PRODUTOS_TAB_CUSTOS")) {
        const std::string tab = prdCust ? "PRD_CUST_TB_CUST" : "PRODUTOS_TAB_CUSTOS";
        const std::string item = prdCust ? "NROITEM" : "NROITEM_TAB";
        const std::string nroCusto = prdCust ? " AND PC.NROCUSTO = 1" : "";
        const bool pedido = NroPedido > 0;
        // A percentage stored for the order takes the place of table items with the same
        // NROMASTER; without this filter both would be deducted.
        const std::string semPedido = pedido ? " AND NOT EXISTS (SELECT 1 FROM PED_RENT_DST D WHERE D.NROPEDIDO = :PED "
                                               "AND D.NROMASTER = TI.NROMASTER)"
                                             : "";
        std::string sql;
        if (pedido) sql = "SELECT SUM(PERCENTUAL) AS PERC FROM PED_RENT_DST WHERE NROPEDIDO = :PED UNION ALL ";
        // The product's own percentages come first, then the items of the cost table for which the
        // product has none, so no item is counted twice. Items with RENTABILIDADE T are left out
        // of both.
        sql += "SELECT SUM(PC.PERCENTUAL) AS PERC FROM " + tab +
               " PC LEFT JOIN TAB_CUSTOS_ITENS TI ON TI.CODCUSTO = PC.CODCUSTO AND TI.NROITEM = PC." + item +
               " WHERE PC.CODPRODUTO = :PROD" + nroCusto + " AND COALESCE(TI.RENTABILIDADE, 'F') <> 'T'" + semPedido +
               " UNION ALL SELECT SUM(TI.PERCENTUAL) AS PERC FROM TAB_CUSTOS_ITENS TI WHERE TI.CODCUSTO = :CUSTO"
               " AND COALESCE(TI.RENTABILIDADE, 'F') <> 'T' AND NOT EXISTS (SELECT 1 FROM " +
               tab + " PC WHERE PC.CODPRODUTO = :PROD AND PC.CODCUSTO = TI.CODCUSTO AND PC." + item + " = TI.NROITEM" +
               nroCusto + ")" + semPedido;
        Consulta c(*DS, sql);
        c.set("PROD", quenzo::CodigoProduto(CodProduto)).set("CUSTO", CodCusto);
        // PED appears in the SQL only when there is an order, so it is bound under the same
        // condition.
        if (pedido) c.set("PED", NroPedido);
        DataSet& r = c.abrir();
        // Each SELECT of the union returns one total, so the loop adds two rows, or three with an
        // order.
        for (r.First(); !r.Eof(); r.Next()) percentuais += r.FieldByName("PERC").AsFloat();
    }
    return (PrecoSimula - PrecoSimula * percentuais / 100 - PrecoCusto) / PrecoSimula * 100;
}

}  // namespace billing
