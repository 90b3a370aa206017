/*
 * Recomputes the totals of a sale or purchase from its item and service rows, for two calculators
 * told apart by the Fiscal flag. CalcularTotais runs one Totalizacao, which first spreads a
 * changed discount and the expenses over the items and reprices them, and only then clears the
 * totals and sums the rows again. Commissions, the document total and the service withholdings
 * follow in that order, because each step reads what the earlier ones left in the shared totals.
 * The header row supplies the settings and gets some derived fields back when it is being edited.
 * GravarImpostosItem is the item side: it copies one calculated tax record into the item row.
 */
#include "billing/UCalculoTotais.h"

#include <cmath>
#include <set>
#include <string_view>

#include "billing/UCalculoComiss.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UDadosAuxPrecos.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataField;
using platform::db::DataSet;
using platform::db::HandlersDetached;
using platform::db::KeepPosition;
using platform::db::Query;
using quenzo::Arredondar;
using quenzo::ArredondarABNT;

namespace {

double Num(const DataSet& d, std::string_view n) { return d.FieldByName(n).AsFloat(); }
// A column the data set lacks counts as 0, so the same code can read tables with differing
// columns. Use Num where the column is required.
double NumOpc(const DataSet& d, std::string_view n) {
    const DataField* f = d.FindField(n);
    return f ? f->AsFloat() : 0;
}
std::int32_t Int(const DataSet& d, std::string_view n) { return d.FieldByName(n).AsInteger(); }
std::int32_t IntOpc(const DataSet& d, std::string_view n) {
    const DataField* f = d.FindField(n);
    return f ? f->AsInteger() : 0;
}
std::string Txt(const DataSet& d, std::string_view n) { return d.FieldByName(n).AsString(); }
std::string TxtOpc(const DataSet& d, std::string_view n) {
    const DataField* f = d.FindField(n);
    return f ? f->AsString() : std::string();
}
// The value is narrowed to double before rounding, so digits beyond double precision play no part
// in the result.
long double r2(long double v) { return ArredondarABNT(2, static_cast<double>(v)); }
long double Ceil(long double v) {
    const long double i = std::trunc(v);
    return v > i ? i + 1 : i;
}
// Amounts compared in the 4-decimal fixed point of the money columns.
std::int64_t Escala(long double v) { return std::llround(v * 10000.0L); }

// Display controls off for the call, on again at its end (also on failure).
class ControlesDesligados {
public:
    ControlesDesligados(DataSet& a, DataSet* b) : a_(a), b_(b) {
        a_.DisableControls();
        if (b_) b_->DisableControls();
    }
    // An exception leaving a destructor ends the program, so a failure to switch the controls on
    // again is swallowed here and the error already under way, if there is one, reaches the
    // caller.
    ~ControlesDesligados() {
        try {
            a_.EnableControls();
            if (b_) b_->EnableControls();
        } catch (...) {  // the detail reopen of a data set on its way out
        }
    }
    ControlesDesligados(const ControlesDesligados&) = delete;
    ControlesDesligados& operator=(const ControlesDesligados&) = delete;

private:
    DataSet& a_;
    DataSet* b_;
};

// Holds the state of one run. Some accumulators, such as the service commissions, start at zero
// only through their initialisers and Executar does not clear them, so an object serves a single
// Executar call.
class Totalizacao {
public:
    Totalizacao(const TCalculadoraTotais& pCalc, TTotais& t)
        : c(pCalc),
          T(t),
          V(pCalc.Vendas),
          P(pCalc.Prods),
          D(pCalc.Dados),
          qCom(pCalc.Dados.DataBase, pCalc.Dados.Transaction) {}

    void Executar(double pPercDesconto, double pValDesconto, bool pValDesc, bool pValFrete, bool pSomaFreteTotal,
                  bool pRecalDespAcess, double pValAcresc);

private:
    bool Modulo(std::string_view m) const { return D.ModuloDisponivel(m); }
    bool Perfil(std::string_view p) const { return D.EmpresaSelecionada(p); }
    // Depends on compra, which Executar sets before anything else asks for the number.
    std::int32_t NumeroDocumento() const { return compra ? IntOpc(V, "NROCOMPRA") : IntOpc(V, "NROVENDA"); }
    // Reprices the item row the data set stands on, with the document's discount percentage, so
    // T.PERCDESCONTO must be settled before. Callers put the row in Edit first and post it
    // afterwards; the returned amount is theirs to add to adicionalInciso.
    double Recalcular(std::int32_t pTipo) {
        return c.RecalcularItem(wItem, static_cast<double>(T.PERCDESCONTO), pTipo);
    }
    // The item's own operation type wins. A 0 falls back to the header's type only when the caller
    // asks for it; otherwise the 0 is passed on.
    std::int32_t TipoOperacaoItem(bool pDoCabecalho) const {
        std::int32_t tipo = IntOpc(P, "CODTIPOOPERACAO");
        if (tipo == 0 && pDoCabecalho) tipo = IntOpc(V, "CODTIPOOPERACAO");
        return tipo;
    }

    void RatearDesconto();
    void RatearDespesas(bool pSomaFreteTotal);
    void Item();
    void ComissaoItem();
    void ComissaoFaixaDesconto();
    void Servicos();
    void ComissaoServicoClassica(double f);
    void ComissaoValorFaturado();
    void ComissaoServicos();
    void TotalDocumento(bool pValFrete, bool pSomaFreteTotal);
    void ImpostosServicos();
    void ServicosNFS();
    void ServicosGeral();
    void NotaManifesto();
    // The company takes the desonerated ICMS off the document total; asked only of a document that has some.
    bool AbaterDesonerado();

    // These are references, not copies: the calculator, its data sets and the totals must outlive
    // the run, and changes to T are seen by the caller at once, even if a later step throws.
    const TCalculadoraTotais& c;
    TTotais& T;
    DataSet& V;
    DataSet& P;
    quenzo::TDadosAux& D;
    Query qCom;  // commission reads: the calculator's own work data set may hold the fiscal rule row

    bool arred = false;
    bool compra = false;
    TImpostoItens wItem;
    // Discounts of items sold below their minimum price. Such items enter VALPRODS at the higher
    // price, so TotalDocumento has to take this sum off again.
    long double descMinimo = 0;
    // Gross value of items whose nature does not count as products. It stays inside VALPRODS until
    // the last step of Executar, so the document total still includes it.
    long double separados = 0;
    long double adicionalInciso = 0;
    // Services before the document discount, while T.VALSERVICO normally holds them after it. The
    // document total needs this one because it subtracts VALDESCONTO as a whole, including the
    // part that falls on services.
    long double servicosBruto = 0;
    // Filled service by service in ComissaoServicoClassica and moved into the totals by
    // ComissaoServicos, after the steps that may overwrite the commission totals.
    double baseComissServ = 0;
    double comissServ = 0;
    double baseAtendente = 0;  // attendant lookup of the current item
    double percAtendente = 0;
    std::string padraoPedido;
    // A flag of its own, since an empty padraoPedido can be a valid answer and must not cause
    // another read.
    bool padraoLido = false;
    TComissaoLeituras leituras;  // every item asks again for the seller, attendant and product
};

void Totalizacao::Executar(double pPercDesconto, double pValDesconto, bool pValDesc, bool pValFrete,
                           bool pSomaFreteTotal, bool pRecalDespAcess, double pValAcresc) {
    // 1. set-up
    arred = Modulo("Arredondar Valores na Nota Fiscal");
    compra = P.Name() == "TbCompras_Prods";
    std::optional<KeepPosition> posServs;
    KeepPosition posProds(P);
    if (c.Servs) posServs.emplace(*c.Servs);
    // Locals end in reverse order, so the controls come on again before the two position keepers
    // end, also when a step throws.
    ControlesDesligados controles(P, c.Servs);

    // 2. subtotal, discount and surcharge
    T.VALPRODS = 0;
    // Both values are taken before the header's PERCDESCONTO is written below. Read later, the
    // percentage would equal the new one and a changed discount could pass unnoticed.
    const double percAntes = NumOpc(V, "PERCDESCONTO");
    const double valAntes = NumOpc(V, "VALDESCONTO");
    // A provisional subtotal, needed for the discount and as a fallback weight in RatearDespesas.
    // The reset clears it and Item builds the final value.
    for (P.First(); !P.Eof(); P.Next()) T.VALPRODS += Num(P, "VALTOTAL");
    T.VALSERVICO = 0;
    if (c.Servs)
        for (c.Servs->First(); !c.Servs->Eof(); c.Servs->Next()) T.VALSERVICO += Num(*c.Servs, "VALOR");
    T.PERCDESCONTO = pPercDesconto;
    T.VALDESCONTO = pValDesconto;
    T.VALACRESC = pValAcresc;
    const long double subtotal = T.VALPRODS + T.VALSERVICO;
    // With pValDesc the percentage rules: 5 on a subtotal of 200 gives a discount of 10. Otherwise
    // the amount rules: 10 on 200 gives 5 percent. When the subtotal is not above zero the
    // percentage handed in is kept, which avoids a division by zero.
    if (pValDesc) {
        T.VALDESCONTO = pPercDesconto * subtotal / 100;
    } else if (subtotal > 0) {
        T.PERCDESCONTO = pValDesconto / subtotal * 100;
        if (V.Editing()) V.FieldByName("PERCDESCONTO").SetAsExtended(T.PERCDESCONTO);
    }

    // A filled VERSAOIMP keeps the stored item values: neither apportionment runs and the totals
    // are summed from the rows as they are. A missing column counts as empty.
    const bool semVersaoImp = TxtOpc(V, "VERSAOIMP").empty();
    // 3. and 4. apportionment over the items
    if ((percAntes != static_cast<double>(T.PERCDESCONTO) || valAntes != static_cast<double>(T.VALDESCONTO)) &&
        semVersaoImp)
        RatearDesconto();
    // Comes after the discount pass because the expense shares are weighed by the item VALTOTAL
    // that pass leaves behind.
    if (pRecalDespAcess && semVersaoImp && !compra) RatearDespesas(pSomaFreteTotal);

    // 5. reset
    for (long double* f :
         {&T.VALPRODS,   &T.VALICMS,       &T.BASEICMS,        &T.VALICMSSUBST,    &T.BASEICMSSUBST,  &T.VALIPI,
          &T.BASEIPI,    &T.PESOBRUTO,     &T.PESOLIQUIDO,     &T.VOLQUANTIDADE,   &T.TOT_RENT,       &T.BASEPARCELA,
          &T.VALPIS,     &T.BASEPIS,       &T.VALCOFINS,       &T.BASECOFINS,      &T.PERCISS,        &T.BASEISS_ST,
          &T.PERCISS_ST, &T.TOTCOMISS,     &T.TOTCOMISS_ATEND, &T.BASE_II,         &T.VALIMP_IMPORT,  &T.BASECOMISS,
          &T.VALORFRETE, &T.VALFCP_UFDEST, &T.VALICMS_UFDEST,  &T.VALICMS_UFREMET, &T.VALICMSST_CALC, &T.VALICMS_DESON,
          &T.VALFCP,     &T.VALFCPST,      &T.VALFCPSTRET})
        *f = 0;
    if (c.Fiscal) {
        T.BASEINSS = T.PERCINSS = T.VALINSS = 0;
    } else {
        T.VALIPI_DEVOL = T.QBCMONORET = T.VICMSMONORET = 0;
    }
    descMinimo = separados = 0;

    // 6. classic: the sale's commission rows are written again
    if (!c.Fiscal && V.FindField("NROVENDA")) {
        // Must happen before the items and services are walked: ComissaoServicoClassica writes
        // into VENDAS_PRODS_COMISS, and deleting afterwards would drop those new rows.
        for (const char* sql : {"DELETE FROM VENDAS_PRODS_COMISS WHERE NROVENDA = :NROVENDA",
                                "DELETE FROM COMISSOES_ WHERE NROVENDA = :NROVENDA"}) {
            c.fQryAux.setSql(sql);
            c.fQryAux.set("NROVENDA", Int(V, "NROVENDA"));
            c.fQryAux.execute();
        }
    }

    // 7. items
    for (P.First(); !P.Eof(); P.Next()) Item();
    // 8.
    if (Modulo("Comissão Por Faixa Desc Tot. Ped. Grp/Vend")) ComissaoFaixaDesconto();
    // 9.
    Servicos();
    // 10.
    for (long double* f :
         {&T.VALPRODS, &T.VALICMS, &T.BASEICMS, &T.VALICMSSUBST, &T.BASEICMSSUBST, &T.VALIPI, &T.BASEIPI})
        *f = Arredondar(2, static_cast<double>(*f));
    if (!c.Fiscal) T.VALIPI_DEVOL = Arredondar(2, static_cast<double>(T.VALIPI_DEVOL));
    // 11.
    ComissaoValorFaturado();
    // The step before it assigns BASECOMISS and TOTCOMISS outright, while this one adds to them.
    // In the reverse order the services' commission would be lost whenever a billed-value rate is
    // found.
    ComissaoServicos();
    // 12. and 13.
    TotalDocumento(pValFrete, pSomaFreteTotal);
    // Needs the finished document total, because the withholdings are subtracted from VALTOTAL.
    ImpostosServicos();
    // 14.
    if (Perfil("PerfilNotaDiferencaManifesto") && V.FindField("TIPONOTA") && Txt(V, "TIPONOTA") == "E" &&
        Int(V, "NROMANIFESTO") >= 1)
        NotaManifesto();

    // 15. finish
    const long double v = T.VOLQUANTIDADE;
    const long double inteiro = std::trunc(v);
    // Volumes are rounded up to a whole number, but only for a fraction that survives rounding to
    // two decimals: 3.004 stays 3 and 3.01 becomes 4.
    T.VOLQUANTIDADE = inteiro + (r2(v) > inteiro ? 1 : 0);
    // Turns the summed profit amount into a percentage of the products: 30 on 200 gives 15. It has
    // to precede the next line, which lowers VALPRODS.
    T.TOT_RENT = T.VALPRODS > 0 ? T.TOT_RENT / T.VALPRODS * 100 : 0;
    T.VALPRODS -= separados;
    c.QryAux.close();
}

// ---- apportionment of the document discount
void Totalizacao::RatearDesconto() {
    HandlersDetached h;
    // Every row is edited and posted below, and without this each post would run the item handlers
    // in the middle of the pass. The handlers come back when h goes out of scope.
    h.Detach(P.BeforePost).Detach(P.AfterPost);
    for (const char* campo : {"VALICMS", "VALIPI"})
        if (DataField* f = P.FindField(campo)) h.Detach(f->OnChange);
    // The column is optional. Without it the items are still repriced with the new percentage, but
    // there is no per-item share to correct afterwards.
    DataField* descVenda = P.FindField("VALDESCONTO_VENDA");
    long double soma = 0;
    for (P.First(); !P.Eof(); P.Next()) {
        P.Edit();
        if (descVenda) {
            descVenda->SetAsFloat(ArredondarABNT(2, Num(P, "VALTOTAL") * static_cast<double>(T.PERCDESCONTO) / 100));
            soma += descVenda->AsFloat();
        }
        adicionalInciso += Recalcular(TipoOperacaoItem(true));
        P.Post();
    }
    // Only decides whether a correction is wanted; the difference itself is measured against
    // T.VALDESCONTO for both calculators.
    const double descontoDocumento = c.Fiscal ? NumOpc(V, "VALDESCONTO") : static_cast<double>(T.VALDESCONTO);
    if (!descVenda || soma <= 0 || descontoDocumento <= 0) return;
    // Each share is rounded on its own, so the sum can miss the document discount. Three items of
    // 33.33 at 10 percent get 3.33 each, 9.99 in all, against 10.00: dif is -0.01 and the chosen
    // item goes to 3.34.
    const double dif =
        ArredondarABNT(2, static_cast<double>(soma) - ArredondarABNT(2, static_cast<double>(T.VALDESCONTO)));
    if (dif == 0) return;
    // The first item in the database that can take the difference.
    c.QryAux.close();
    // A positive dif means too much was handed out, so the item needs at least that much discount
    // to give back. A negative one needs an item with enough value left to take more. If none
    // qualifies the difference stays.
    c.QryAux.setSql(dif > 0 ? "SELECT NROITEM FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA AND VALDESCONTO_TOT >= :DIF"
                            : "SELECT NROITEM FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA AND QTDE * "
                              "(CASE WHEN COALESCE(PRECO_S_DESC, 0) > PRECO THEN PRECO_S_DESC ELSE PRECO END) - "
                              "COALESCE(VALDESCONTO_TOT, 0) >= :DIF");
    c.QryAux.set("NROVENDA", NumeroDocumento()).set("DIF", std::fabs(dif)).open();
    const bool achou = !c.QryAux.eof();
    const std::int32_t item = achou ? c.QryAux.field("NROITEM").asInt() : 0;
    c.QryAux.close();
    if (!achou || !P.Locate("NROITEM", std::int64_t{item})) return;
    P.Edit();
    descVenda->SetAsFloat(descVenda->AsFloat() - dif);
    adicionalInciso += Recalcular(TipoOperacaoItem(false));
    P.Post();
}

// ---- apportionment of freight, insurance and other expenses
void Totalizacao::RatearDespesas(bool pSomaFreteTotal) {
    HandlersDetached h;
    h.Detach(P.BeforePost).Detach(P.AfterPost);
    if (DataField* f = P.FindField("VALIPI")) h.Detach(f->OnChange);
    for (const char* campo : {"VALORFRETE", "VALORSEGURO", "VALDESPOUTRAS"})
        if (DataField* f = V.FindField(campo)) h.Detach(f->OnChange);

    const bool todos = Perfil("PerfilRateioTodosItens");
    std::set<std::int32_t> participantes;
    long double W = 0;
    for (P.First(); !P.Eof(); P.Next()) {
        // Fiscal spreads expenses only over items that have ICMS without a base reduction, unless
        // the profile takes them all. The classic calculator has no such filter.
        if (c.Fiscal && !((Num(P, "PERCICMS") > 0 && Num(P, "PERCREDUCAO") <= 0) || todos)) continue;
        participantes.insert(Int(P, "NROITEM"));
        W += ArredondarABNT(2, Num(P, "PRECO") * Num(P, "QTDE"));
    }
    // With no participant at all, all items share, weighed on the provisional VALPRODS; the skip
    // in the second loop is therefore tied to a non-empty set.
    if (participantes.empty()) W = T.VALPRODS;

    // The header amounts are brought to whole cents first, since shares rounded to cents could not
    // add up to an amount with more decimals.
    if (V.Editing())
        for (const char* campo : {"VALORFRETE", "VALORSEGURO", "VALDESPOUTRAS"})
            V.FieldByName(campo).SetAsFloat(ArredondarABNT(2, Num(V, campo)));

    const bool fretes = Modulo("Fretes");
    const bool despPedido = Txt(V, "CALCULOUDESPOUTRAS") == "T";
    const double freteCab = Num(V, "VALORFRETE");
    const double seguroCab = Num(V, "VALORSEGURO");
    const double despCab = Num(V, "VALDESPOUTRAS");
    long double somaFrete = 0, somaSeguro = 0, somaDesp = 0, maior = 0;
    std::int32_t itemMaior = 0;
    for (P.First(); !P.Eof(); P.Next()) {
        P.Edit();
        DataField& frete = P.FieldByName("VALORFRETE");
        DataField& seguro = P.FieldByName("VALORSEGURO");
        DataField& desp = P.FieldByName("VALDESPOUTRAS");
        // Old shares are cleared before the participant check, so an item that no longer takes
        // part does not keep a share from an earlier run. Under the Fretes module the item freight
        // is its own data and is left alone.
        if (!fretes) frete.Clear();
        seguro.Clear();
        // When the header says the other expenses came from the order, each item takes its own
        // order amount, and the header value is neither split nor reconciled.
        if (despPedido) desp.Assign(P.FieldByName("VALDESPOUTRASPED"));
        else desp.Clear();
        if (!participantes.empty() && !participantes.contains(Int(P, "NROITEM"))) {
            P.Post();
            continue;
        }
        const double valTotal = Num(P, "VALTOTAL");
        if (!fretes) {
            if (pSomaFreteTotal && W > 0)
                frete.SetAsFloat(ArredondarABNT(2, static_cast<double>(freteCab * (valTotal / W))));
            else frete.Clear();
        }
        if (W > 0) {
            const double r = static_cast<double>(valTotal / W);
            seguro.SetAsFloat(ArredondarABNT(2, seguroCab * r));
            if (!despPedido)
                desp.SetAsFloat(c.Fiscal ? ArredondarABNT(2, despCab * r) : quenzo::TruncarDuasCasas(despCab * r));
        }
        if (!fretes) somaFrete += frete.AsFloat();
        somaSeguro += seguro.AsFloat();
        somaDesp += desp.AsFloat();
        // Strictly greater, so the earliest item wins among equals. If no participant has a value
        // above zero, itemMaior stays 0 and no remainder is placed.
        if (valTotal > maior) {
            maior = valTotal;
            itemMaior = Int(P, "NROITEM");
        }
        adicionalInciso += Recalcular(TipoOperacaoItem(false));
        P.Post();
    }

    // The rounding remainder goes to the first item of the largest value.
    if (itemMaior < 1 || !P.Locate("NROITEM", std::int64_t{itemMaior})) return;
    // Comparing scaled integers keeps binary noise in the sums from looking like a difference;
    // amounts equal to four decimals count as equal.
    const bool freteDifere = !fretes && Escala(freteCab) != Escala(somaFrete);
    const bool seguroDifere = Escala(seguroCab) != Escala(somaSeguro);
    const bool despDifere = !despPedido && Escala(despCab) != Escala(somaDesp);
    if (Escala(freteCab) == Escala(somaFrete) && !seguroDifere && Escala(despCab) == Escala(somaDesp)) return;
    P.Edit();
    if (freteDifere) {
        DataField& f = P.FieldByName("VALORFRETE");
        // Adds what the shares fall short of, or removes their excess. A freight of 10.00 over
        // three equal items gives 3.33 each, 9.99 in all, and this item ends at 3.34.
        f.SetAsFloat(static_cast<double>(f.AsFloat() - (somaFrete - freteCab)));
    }
    if (seguroDifere) {
        DataField& f = P.FieldByName("VALORSEGURO");
        f.SetAsFloat(static_cast<double>(f.AsFloat() - (somaSeguro - seguroCab)));
    }
    if (despDifere) {
        DataField& f = P.FieldByName("VALDESPOUTRAS");
        f.SetAsFloat(static_cast<double>(f.AsFloat() - (somaDesp - despCab)));
    }
    // The item was already repriced in the loop, but with the uncorrected expenses, so it is
    // calculated once more before the post.
    adicionalInciso += Recalcular(TipoOperacaoItem(false));
    P.Post();
}

// ---- one item of the loop
void Totalizacao::Item() {
    const bool pesoEmbalagem = Perfil("PerfilPesoEmbalagem");
    c.QryAux.close();
    const quenzo::TProdutoOperacao prod = D.Produto(Int(P, "CODPRODUTO"));
    // The item nature's flags count only for an item whose product exists.
    quenzo::TNaturezaOperacao natItem;
    if (prod.Existe) natItem = D.Natureza(Txt(P, "CODNATOPER"));
    const double qtde = Num(P, "QTDE");
    const double preco = Num(P, "PRECO");
    const double valTotal = Num(P, "VALTOTAL");

    // The item's part in the instalment base and in separados: either quantity times price, or
    // VALTOTAL less the document discount, where 100 at 5 percent gives 95.
    long double bruto = Perfil("PerfilValorBrutoSemDesconto") ? qtde * preco : valTotal * (1 - T.PERCDESCONTO / 100);
    if (arred) bruto = r2(bruto);

    const DataField* precoSDesc = P.FindField("PRECO_S_DESC");
    // An item below its minimum price is shown at that price and the gap is treated as discount.
    // With a minimum of 12, a price of 10, 3 units and a VALDESCONTO of 6, VALPRODS grows by 36
    // and descMinimo by 6, so the total still gets 30.
    if (Modulo("Produtos - Preço Mínimo") && precoSDesc && precoSDesc->AsFloat() > 0 && preco < precoSDesc->AsFloat() &&
        !Modulo("Faturamentos - Não aplicar desconto de preço mínimo")) {
        T.VALPRODS += ArredondarABNT(2, precoSDesc->AsFloat() * qtde);
        descMinimo += Num(P, "VALDESCONTO");
    } else {
        T.VALPRODS += arred ? r2(valTotal) : valTotal;
    }

    T.BASEICMS += Num(P, "BASEICMS");
    T.VALICMS += Num(P, "VALICMS");
    T.BASEIPI += Num(P, "BASEIPI");
    T.VALIPI += Num(P, "VALIPI");
    T.BASEICMSSUBST += Num(P, "BASEICMSSUBST");
    T.VALICMSSUBST += Num(P, "VALICMSSUBST");
    if (!c.Fiscal) T.VALIPI_DEVOL += NumOpc(P, "VALIPI_DEVOL");

    // Only natures that issue duplicates build the instalment base. An item without an existing
    // product has an empty nature here and stays out.
    if (natItem.EMITEDUPL == "T") T.BASEPARCELA += bruto + Num(P, "VALIPI") + Num(P, "VALICMSSUBST");

    // volumes
    const double qtdeEmb = prod.QTDE_EMB;
    const double qtdeVolume = prod.QTDE_VOLUME;
    // Three ways of counting volumes exclude one another in this order. If no setting matches,
    // VOLQUANTIDADE stays 0.
    if (D.qwSysDistrib || Modulo("Faturamentos - Somar volume dos itens")) {
        long double v;
        const std::string descricao = platform::text::upper(Txt(P, "DESCRICAO"));
        const std::string natureza = Txt(V, "CODNATOPER");
        // Skips the leading digit and the dot, so 5.904 and 6.904 both give 904. Codes too short
        // for that give an empty text and match nothing.
        const std::string nat3 = natureza.size() > 2 ? natureza.substr(2, 3) : std::string();
        if (Perfil("PerfilVolumeCafe") &&
            (descricao.find("CAFE") != std::string::npos || descricao.find("CAFÉ") != std::string::npos)) {
            // Fractions are kept here and rounded up once for the whole document: 45 adds 4.5,
            // which alone ends as 5 volumes.
            v = qtde / 10.0L;
        } else if (Modulo("Pedido de Compra - Lançar Produto Master") &&
                   (nat3 == "904" || nat3 == "414" || nat3 == "415") && !prod.CODPRODUTO_MASTER.empty()) {
            v = 0;
        } else if (qtdeVolume == 0) {
            v = qtde;
        } else if (Perfil("PerfilVolumePorCaixa")) {
            // This profile reads QTDE_VOLUME as units per volume, the branches below as volumes
            // per unit: 24 units with 6 give 4 volumes here and 144 there. The zero case above
            // keeps this division valid.
            v = qtde / static_cast<long double>(qtdeVolume);
        } else if (Perfil("PerfilVolumeArredondado")) {
            v = ArredondarABNT(2, qtdeVolume * qtde);
        } else {
            v = static_cast<long double>(qtdeVolume) * qtde;
        }
        T.VOLQUANTIDADE += v;
    } else if (Perfil("PerfilVolumeEmbalagemMultiplicada")) {
        if (qtdeEmb > 0) T.VOLQUANTIDADE += Ceil(static_cast<long double>(qtdeEmb) * qtde);
    } else if (Perfil("PerfilVolumeEmbalagem")) {
        // Packs are rounded up item by item: 25 units in packs of 12 count 3, and two items of
        // half a pack each count 2.
        if (qtdeEmb > 0) T.VOLQUANTIDADE += Ceil(qtde / static_cast<long double>(qtdeEmb));
        else if (!Perfil("PerfilSemVolumeAvulso"))
            T.VOLQUANTIDADE += std::llround(qtdeVolume) != 0 ? static_cast<long double>(qtdeVolume) * qtde : qtde;
    }

    // weights
    const double pesoLiq = prod.PESOLIQ;
    const double pesoBruto = prod.PESOBRUTO;
    if ((Perfil("PerfilConversaoUnidade") && Modulo("Conversão de Unidade - Produtos")) ||
        Modulo("Conversão de Unidade - Fator de Conversão")) {
        D.TbAux.close();
        D.TbAux.setSql(
            "SELECT PU.FATOR FROM PRODUTOS_UNCONV PU JOIN PRODUTOS PR ON PR.CODPRODUTO = PU.CODPRODUTO "
            "AND PU.UN = PR.UN WHERE PR.CODPRODUTO = :CODPRODUTO");
        D.TbAux.set("CODPRODUTO", Int(P, "CODPRODUTO")).open();
        const double fatorBase = D.TbAux.field("FATOR").asDouble();
        D.TbAux.close();
        D.TbAux.setSql(
            "SELECT FATOR FROM PRODUTOS_UNCONV WHERE CODPRODUTO = :CODPRODUTO "
            "AND UN = CAST(:UN AS VARCHAR(255))");
        D.TbAux.set("CODPRODUTO", Int(P, "CODPRODUTO")).set("UN", Txt(P, "UN")).open();
        const double fatorItem = D.TbAux.field("FATOR").asDouble();
        D.TbAux.close();
        // Converts the quantity from the item's unit to the product's own unit, the one the
        // weights refer to. With factors 1 for the product and 12 for the item, 2 become 24.
        // Unless both factors are above zero the quantity is used as it stands.
        const long double q = fatorBase > 0 && fatorItem > 0 ? qtde / static_cast<long double>(fatorBase) * fatorItem
                                                             : static_cast<long double>(qtde);
        T.PESOLIQUIDO += ArredondarABNT(3, static_cast<double>(pesoLiq * q));
        T.PESOBRUTO += pesoBruto * q;
    } else {
        T.PESOLIQUIDO += ArredondarABNT(3, pesoLiq * qtde);
        const double pesoEmb = pesoEmbalagem ? prod.PESOEMB : 0;
        if (pesoEmbalagem && qtdeEmb > 0 && pesoEmb > 0) {
            const long double n = Ceil(qtde / static_cast<long double>(qtdeEmb));
            // Gross weight is built from the net weight plus the packs. For 25 units of 1 kg in
            // packs of 12 weighing 0.5 each, 3 packs add 1.5 and the item weighs 26.5. It is an
            // assignment because the running total is rounded together with the addition.
            T.PESOBRUTO = ArredondarABNT(3, static_cast<double>(T.PESOBRUTO + pesoEmb * n + pesoLiq * qtde));
        } else {
            T.PESOBRUTO += static_cast<long double>(pesoBruto) * qtde;
        }
    }

    // Sums profit as money, so that large items weigh more: 2 units at 50 with 30 percent add 30.
    // Executar turns the sum into a percentage at the end.
    if (const DataField* rent = P.FindField("RENTABILIDADE"))
        T.TOT_RENT = ArredondarABNT(3, static_cast<double>(T.TOT_RENT + qtde * (rent->AsFloat() * preco / 100)));

    if (Modulo("Separar Produtos na NF") && natItem.BASEPRODS != "T") separados += bruto;
    c.QryAux.close();

    // clang-format off
    for (auto [campo, total] : {std::pair{"VALPIS", &T.VALPIS}, {"VALCOFINS", &T.VALCOFINS},
                                {"BASEPIS", &T.BASEPIS}, {"BASECOFINS", &T.BASECOFINS}, {"BASE_II", &T.BASE_II},
                                {"VALIMP_IMPORT", &T.VALIMP_IMPORT}, {"VALICMS_DESON", &T.VALICMS_DESON},
                                {"VALICMSST_CALC", &T.VALICMSST_CALC}})
        // clang-format on
        *total += NumOpc(P, campo);
    // One column stands for its whole group: a table that has it must have the others too, since
    // they are read as required columns.
    if (P.FindField("VALICMS_UFREMET")) {
        T.VALFCP_UFDEST += Num(P, "VALFCP_UFDEST");
        T.VALICMS_UFDEST += Num(P, "VALICMS_UFDEST");
        T.VALICMS_UFREMET += Num(P, "VALICMS_UFREMET");
    }
    if (P.FindField("VALFCP")) {
        T.VALFCP += Num(P, "VALFCP");
        T.VALFCPST += Num(P, "VALFCPST");
        T.VALFCPSTRET += Num(P, "VALFCPSTRET");
    }
    if (!c.Fiscal && P.FindField("ADREMICMSRET")) {
        T.QBCMONORET += Num(P, "QBCMONORET");
        T.VICMSMONORET += Num(P, "VICMSMONORET");
    }

    // freight
    if (c.Fiscal) {
        T.VALORFRETE += Num(P, compra ? "VALFRETE" : "VALORFRETE");
    } else if (P.FindField("VALORFRETE")) {
        const std::int32_t estorno = IntOpc(V, "NROVENDA_ESTORNO");
        const std::int32_t devol = IntOpc(V, "NROVENDA_DEVOL");
        // For a reversal or a return, the freight is read from the sale it refers to, by product.
        // The reversal's sale number wins when both are filled, and a product missing there adds
        // nothing.
        if (Modulo("Fretes") && (estorno >= 1 || devol >= 1)) {
            c.QryAux.setSql(
                "SELECT VALORFRETE FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA AND CODPRODUTO = :CODPRODUTO");
            c.QryAux.set("NROVENDA", estorno >= 1 ? estorno : devol).set("CODPRODUTO", Int(P, "CODPRODUTO")).open();
            if (!c.QryAux.eof()) T.VALORFRETE += c.QryAux.field("VALORFRETE").asDouble();
            c.QryAux.close();
        } else {
            T.VALORFRETE += Num(P, "VALORFRETE");
        }
    }

    // With this module the commission depends on the discount of the whole order, so
    // ComissaoFaixaDesconto sets it once after the loop.
    if (!Modulo("Comissão Por Faixa Desc Tot. Ped. Grp/Vend")) ComissaoItem();

    if (compra && V.Editing())
        for (const char* campo : {"BASEICMSSUBST_RET", "VALICMSSUBST_RET", "VALICMS_SUBSTITUTO"})
            if (P.FindField(campo)) V.FieldByName(campo).SetAsFloat(Num(V, campo) + Num(P, campo));
}

// ---- commission of an item
void Totalizacao::ComissaoItem() {
    HandlersDetached h;
    h.Detach(P.AfterPost);
    const double f = static_cast<double>(1 - T.PERCDESCONTO / 100);
    // Cleared for each item because the lookup below is conditional; otherwise an item that skips
    // it would be credited with the previous item's attendant.
    baseAtendente = percAtendente = 0;
    if (!compra && Txt(V, "TIPONOTA") == "S") {
        if (c.ComissoesMultiplasItem) c.ComissoesMultiplasItem();
        // With multiple commissions the work is left to the callback above, and the row's own
        // commission fields are only summed here, not calculated.
        if (!Modulo("Comissões Múltiplas")) {
            if (!padraoLido) {
                padraoPedido = PadraoPedidoVenda(D, qCom, IntOpc(V, "NROVENDA"));
                padraoLido = true;
            }
            TComissaoParams p;
            p.CodProduto = Int(P, "CODPRODUTO");
            p.CodVendedor = IntOpc(V, "CODVENDEDOR");
            p.CodAtendente = IntOpc(V, "CODATENDENTE");
            p.CodPortador = IntOpc(V, "CODPORTADOR");
            p.CodLista = static_cast<std::int16_t>(IntOpc(P, "CODLISTA"));
            p.Qtde = Num(P, "QTDE");
            p.PrecoSDesc = NumOpc(P, "PRECO_S_DESC");
            p.Preco = Num(P, "PRECO");
            p.NroVenda = IntOpc(V, "NROVENDA");
            p.CodCPagto = IntOpc(V, "CODCPAGTO");
            p.NroPromocao = IntOpc(P, "NROPROMOCAO");
            p.NroComboProd = IntOpc(P, "NROCOMBOPROD");
            p.CodDesconto = IntOpc(P, "CODDESCONTO");
            p.PadraoPedido = padraoPedido;
            p.CodCliente = IntOpc(V, "CODCLIENTE");
            p.Leituras = &leituras;
            const TComissaoProduto rec = PercentualComissao(D, qCom, p);
            // The attendant's own rate on every item; it sets the item's base only where the seller has none.
            // Neither lookup reads the items, so the item is written once with both.
            p.Atendente = true;
            // The second lookup reuses the seller's parameters but without sale number and payment
            // term, so these lines must stay after the first lookup.
            p.NroVenda = 0;
            p.CodCPagto = 0;
            const TComissaoProduto atend = PercentualComissao(D, qCom, p);
            baseAtendente = atend.wBase;
            percAtendente = atend.wPercentual;
            P.Edit();
            if (rec.wBase > 0) {
                // The base is reduced by the document discount before the rate applies: a base of
                // 100 at 10 percent discount becomes 90, and 5 percent of it gives 4.50.
                const double base = f * rec.wBase;
                P.FieldByName("BASECOMISS").SetAsFloat(base);
                P.FieldByName("VALCOMISS").SetAsFloat(base * rec.wPercentual / 100);
                P.FieldByName("PERCCOMISS").SetAsFloat(rec.wPercentual);
            } else {
                for (const char* campo : {"BASECOMISS", "VALCOMISS", "PERCCOMISS"}) P.FieldByName(campo).SetAsFloat(0);
            }
            // Only the base is taken from the attendant. VALCOMISS and PERCCOMISS stay as set
            // above, so this does not create a seller's commission.
            if (!(Num(P, "BASECOMISS") > 0)) P.FieldByName("BASECOMISS").SetAsFloat(f * atend.wBase);
            P.Post();
        }
    }
    // Read back from the row, so items that were not recalculated above still count with their
    // stored values.
    if (!compra) T.BASECOMISS += NumOpc(P, "BASECOMISS");
    if (P.Name() == "TbVendas_Prods") {
        T.TOTCOMISS += NumOpc(P, "VALCOMISS");
        // The attendant's share lives only in the totals; no item field holds it, which is why the
        // lookup result is carried in the two members.
        T.TOTCOMISS_ATEND += f * baseAtendente * percAtendente / 100;
    }
}

// ---- commission by the discount of the whole order against the price lists
void Totalizacao::ComissaoFaixaDesconto() {
    const std::int32_t nroVenda = IntOpc(V, "NROVENDA");
    qCom.close();
    qCom.setSql(
        "SELECT VP.CODPRODUTO, VP.PRECO, VP.CODLISTA, VP.QTDE, V.VALPRODS, V.VALDESCONTO, V.CODEMPRESA "
        "FROM VENDAS_PRODS VP JOIN VENDAS V ON V.NROVENDA = VP.NROVENDA WHERE VP.NROVENDA = :NROVENDA");
    qCom.set("NROVENDA", nroVenda).open();
    struct Linha {
        std::string produto;
        double preco, qtde;
        std::int16_t lista, empresa;
    };
    // All rows are copied out first, because qCom is given another statement further down.
    std::vector<Linha> linhas;
    for (; !qCom.eof(); qCom.next())
        linhas.push_back({qCom.field("CODPRODUTO").asString(), qCom.field("PRECO").asDouble(),
                          qCom.field("QTDE").asDouble(), static_cast<std::int16_t>(qCom.field("CODLISTA").asInt()),
                          static_cast<std::int16_t>(qCom.field("CODEMPRESA").asInt())});
    qCom.close();
    long double d = 0;
    for (const Linha& l : linhas) {
        quenzo::TPrecoProdListaParams params;
        params.SetCodProduto(l.produto).SetCodEmpresa(l.empresa);
        if (D.qwSysDistrib) params.SetCodLista(l.lista);
        d += l.qtde * (l.preco - D.PrecoProdLista(params));
    }
    d -= T.VALDESCONTO;
    // The order's distance from its list prices, as a percentage of the products. With 100 units
    // sold at 8 against a list price of 10 and no document discount, d is -200 on 800, so p is
    // -25. Above zero the A rates apply, below zero the D rates, and at zero both kinds qualify.
    const long double p = T.VALPRODS > 0 ? d / T.VALPRODS * 100 : 0;
    std::string faixa;
    if (p > 0) faixa = " AND COALESCE(GVC.TIPO_COMISS, 'D') = 'A'";
    if (p < 0) faixa = " AND COALESCE(GVC.TIPO_COMISS, 'D') = 'D'";
    qCom.setSql(
        "SELECT GVC.PERCCOMISS, V.VALPRODS AS BASE, V.VALPRODS * GVC.PERCCOMISS / 100 AS VALOR, GVC.TIPO_COMISS "
        "FROM VENDAS V LEFT JOIN VENDEDORES VE ON VE.CODVENDEDOR = V.CODVENDEDOR "
        "LEFT JOIN GRUPO_VENDEDORES GV ON GV.CODGRUPOVEND = VE.CODGRUPOVEND "
        "LEFT JOIN GRUPO_VENDEDORES_COMISS GVC ON GV.CODGRUPOVEND = GVC.CODGRUPOVEND "
        "AND (COALESCE(GVC.TIPO, '') = '' OR GVC.TIPO = VE.TIPO)" +
        faixa +
        " WHERE V.NROVENDA = :NROVENDA AND :PERCDIFERENCA >= GVC.DESCONTO_INI AND "
        "(:PERCDIFERENCA <= GVC.DESCONTO_FIN OR COALESCE(GVC.DESCONTO_FIN, 0) = 0)");
    // The brackets hold positive limits, so the sign is dropped here; it has already chosen the
    // kind of rate. An empty or zero upper limit means the bracket is open.
    qCom.set("NROVENDA", nroVenda).set("PERCDIFERENCA", static_cast<double>(std::fabs(p))).open();
    const double r = qCom.eof() ? 0 : qCom.field("PERCCOMISS").asDouble();
    qCom.close();
    if (r > 0) {
        // Replaces the commission totals. Without a matching rate they stay as they were after the
        // reset, since the item commission is skipped under this module.
        T.BASECOMISS = T.VALPRODS - T.VALDESCONTO - descMinimo + T.VALACRESC;
        T.TOTCOMISS = T.BASECOMISS * r / 100;
    }
}

// ---- services
void Totalizacao::Servicos() {
    T.VALSERVICO = 0;
    T.BASEIRR = 0;
    servicosBruto = 0;
    if (!c.Servs) return;
    DataSet& S = *c.Servs;
    // The profile keeps the services' value undiscounted, but the commission call below still
    // passes the real discount factor, so the two must not be merged.
    const double fator = Perfil("PerfilServicoSemDesconto") ? 1 : static_cast<double>(1 - T.PERCDESCONTO / 100);
    const bool baseIRComissao = Perfil("PerfilBaseIRComissao");
    const bool comissaoClassica = !c.Fiscal && !Perfil("PerfilComissaoServicoRetencao");
    for (S.First(); !S.Eof(); S.Next()) {
        const long double liquido = Num(S, "VALOR") * static_cast<long double>(fator);
        servicosBruto += Num(S, "VALOR");
        T.VALSERVICO += liquido;
        // Under the profile, only services marked for commission enter the income tax base, which
        // can then be smaller than VALSERVICO.
        if (!baseIRComissao || Txt(S, "COMISSAO") == "T") T.BASEIRR += liquido;
        if (comissaoClassica) ComissaoServicoClassica(static_cast<double>(1 - T.PERCDESCONTO / 100));
    }
}

void Totalizacao::ComissaoServicoClassica(double f) {
    DataSet& S = *c.Servs;
    if (!padraoLido) {
        padraoPedido = PadraoPedidoVenda(D, qCom, IntOpc(V, "NROVENDA"));
        padraoLido = true;
    }
    const bool multiplas = Modulo("Comissões Múltiplas");
    TComissaoParams p;
    p.CodProduto = Int(S, "CODPRODUTO");
    p.CodVendedor = IntOpc(V, "CODVENDEDOR");
    p.CodAtendente = IntOpc(V, "CODATENDENTE");
    p.CodPortador = IntOpc(V, "CODPORTADOR");
    p.Qtde = Num(S, "QTDE");
    // Multiple commissions work on the value of the whole service line, the plain mode on its unit
    // value.
    p.PrecoSDesc = p.Preco = multiplas ? Num(S, "VALOR") : Num(S, "VALUNIT");
    p.NroVenda = IntOpc(V, "NROVENDA");
    p.CodCPagto = IntOpc(V, "CODCPAGTO");
    p.PadraoPedido = padraoPedido;
    p.CodCliente = IntOpc(V, "CODCLIENTE");
    const TComissaoProduto rec = PercentualComissao(D, qCom, p);
    if (multiplas) {
        // In this mode the result is stored per sale, item and seller and does not touch the
        // totals. A base of zero removes the row, so a seller who lost the commission does not
        // keep an old one.
        c.fQryAux.setSql(rec.wBase > 0
                             ? "UPDATE OR INSERT INTO VENDAS_PRODS_COMISS (NROVENDA, NROITEM, CODVENDEDOR, BASE, PERC, "
                               "VALOR) VALUES (:NROVENDA, :NROITEM, :CODVENDEDOR, :BASE, :PERC, :VALOR) "
                               "MATCHING (NROVENDA, NROITEM, CODVENDEDOR)"
                             : "DELETE FROM VENDAS_PRODS_COMISS WHERE NROVENDA = :NROVENDA AND NROITEM = :NROITEM "
                               "AND CODVENDEDOR = :CODVENDEDOR");
        c.fQryAux.set("NROVENDA", Int(S, "NROVENDA")).set("NROITEM", Int(S, "NROITEM"));
        c.fQryAux.set("CODVENDEDOR", IntOpc(V, "CODVENDEDOR"));
        if (rec.wBase > 0) c.fQryAux.set("BASE", rec.wBase).set("PERC", rec.wPercentual).set("VALOR", rec.wValor);
        c.fQryAux.execute();
    } else if (rec.wBase > 0) {
        const double b = f * rec.wBase;
        baseComissServ += b;
        comissServ += b * rec.wPercentual / 100;
    }
}

// ---- commission by the billed value
void Totalizacao::ComissaoValorFaturado() {
    if (!Modulo("Comissão Por Faixa Vlr Fat - Vendedores")) return;
    // The row the item data set stands on after the loop: the last one.
    if (!P.IsEmpty()) P.Last();
    // A rate already on the last item blocks the billed-value commission for the whole document.
    if (NumOpc(P, "PERCCOMISS") > 0) return;
    const long double valor = T.VALPRODS - T.VALDESCONTO;
    D.QryAux.close();
    D.QryAux.setSql(
        "SELECT FIRST 1 PERCCOMISS FROM VENDEDORES_COMISS WHERE CODVENDEDOR = :CODVENDEDOR "
        "AND (VALOR_INI <= :VALOR OR VALOR_INI IS NULL) AND (:VALOR <= VALOR_FIN OR VALOR_FIN IS NULL)");
    D.QryAux.set("CODVENDEDOR", IntOpc(V, "CODVENDEDOR")).set("VALOR", static_cast<double>(valor)).open();
    const double r = D.QryAux.eof() ? 0 : D.QryAux.field("PERCCOMISS").asDouble();
    D.QryAux.close();
    if (r <= 0) return;
    // From here the item commissions are replaced: the totals use the products less the discount,
    // while each item row gets its full VALTOTAL as base. At 2 percent, 950 gives a total
    // commission of 19. An empty bracket limit is open on that side.
    T.BASECOMISS = valor;
    T.TOTCOMISS = T.BASECOMISS * r / 100;
    HandlersDetached h;
    h.Detach(P.AfterPost);
    for (P.First(); !P.Eof(); P.Next()) {
        P.Edit();
        const double valTotal = Num(P, "VALTOTAL");
        P.FieldByName("BASECOMISS").SetAsFloat(valTotal);
        P.FieldByName("VALCOMISS").SetAsFloat(valTotal * r / 100);
        P.FieldByName("PERCCOMISS").SetAsFloat(r);
        P.Post();
    }
}

// ---- commission of services
void Totalizacao::ComissaoServicos() {
    // Thresholds are compared as the money values' doubles: 215.05 read from a column is 215.05 here.
    const long double sb = static_cast<double>(servicosBruto) < 215.05 ? servicosBruto : servicosBruto * 0.9535L;
    const bool retencao = Perfil("PerfilComissaoServicoRetencao");
    // The same condition as comissaoClassica in Servicos. The two must change together, or the
    // sums gathered there are dropped or this branch adds zeros.
    if (!c.Fiscal && !retencao) {
        T.BASECOMISS += baseComissServ;
        T.TOTCOMISS += comissServ;
        return;
    }
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must remain literals of this code. The code from the header is bound.
    auto taxa = [&](const char* tabela, const char* chave) -> double {
        const std::string codigo = TxtOpc(V, chave);
        D.QryAux.close();
        D.QryAux.setSql(std::string("SELECT FIRST 1 PERCCOMISS FROM ") + tabela + " WHERE " + chave + " IS NOT NULL" +
                        (codigo.empty() ? "" : std::string(" AND ") + chave + " = :CODIGO"));
        if (!codigo.empty()) D.QryAux.set("CODIGO", IntOpc(V, chave));
        D.QryAux.open();
        const double r = D.QryAux.eof() ? 0 : D.QryAux.field("PERCCOMISS").asDouble();
        D.QryAux.close();
        return r;
    };
    if (sb == 0) return;  // nothing to add, whatever the rates
    const double vendedor = taxa("VENDEDORES", "CODVENDEDOR");
    // Below the threshold sb is the full services total, from there on 95.35 percent of it: 1000
    // gives a base of 953.50, and a rate of 2 percent adds 19.07.
    T.BASECOMISS += sb;
    T.TOTCOMISS += vendedor * sb / 100;
    if (!c.Fiscal || Perfil("PerfilComissaoAtendenteServico"))
        T.TOTCOMISS_ATEND += taxa("ATENDENTES", "CODATENDENTE") * sb / 100;
}

// Sales and purchases have separate company settings. Without a company row nothing is taken off.
bool Totalizacao::AbaterDesonerado() {
    auto q =
        D.Consultas.Obter(compra ? "SELECT ABATER_ICMSDESON_NF_COMPRAS FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA"
                                 : "SELECT ABATER_ICMSDESON_NF FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA");
    q->set("CODEMPRESA", Int(V, "CODEMPRESA")).open();
    return !q->eof() && q->fieldAt(0).asString() == "T";
}

// ---- document total
void Totalizacao::TotalDocumento(bool pValFrete, bool pSomaFreteTotal) {
    if (!c.Fiscal) T.VALICMSINCISO = adicionalInciso;
    // Products 1000, IPI 50, services 200 and substitution tax 30, less a discount of 100, give
    // 1180. The services go in undiscounted because VALDESCONTO was worked out on products and
    // services together.
    T.VALTOTAL = T.VALPRODS + T.VALIPI + (c.Fiscal ? 0 : T.VALIPI_DEVOL) + adicionalInciso + servicosBruto +
                 T.VALICMSSUBST - T.VALDESCONTO - descMinimo;
    const double despesas = Num(V, "VALDESPOUTRAS");
    T.VALTOTAL += despesas;
    // Takes back the amount added above, so in the classic calculator it enters the total only
    // when the header has no other expenses.
    if (!c.Fiscal && despesas > 0 && adicionalInciso > 0) T.VALTOTAL -= adicionalInciso;
    T.VALTOTAL = T.VALTOTAL - (T.VALICMS_DESON != 0 && AbaterDesonerado() ? T.VALICMS_DESON : 0) + T.VALFCPST;
    T.VALTOTAL += NumOpc(V, "VALORPEDAGIO");
    if (V.FindField("PERCFRETE") && V.Editing()) {
        // Fiscal takes the total reached so far, before freight and insurance, as the base of the
        // freight; classic takes the products. With pValFrete the rate gives the amount, 5 percent
        // of 800 being 40; otherwise the amount gives the rate.
        const long double base = c.Fiscal ? T.VALTOTAL : T.VALPRODS;
        const double baseCabecalho = Num(V, c.Fiscal ? "VALTOTAL" : "VALPRODS");
        if (pValFrete) V.FieldByName("VALORFRETE").SetAsExtended(Num(V, "PERCFRETE") * base / 100);
        else if (baseCabecalho > 0 && base > 0)  // a zero total of the items gives no rate
            V.FieldByName("PERCFRETE").SetAsExtended(Num(V, "VALORFRETE") / base * 100);
    }
    // Read after the block above, which may just have written the header's freight. Under the
    // Fretes module the sum of the items is used instead.
    const long double F = Modulo("Fretes") ? T.VALORFRETE : static_cast<long double>(Num(V, "VALORFRETE"));
    if (pSomaFreteTotal) T.VALTOTAL += F;
    T.VALTOTAL += NumOpc(V, "VALORSEGURO");
    // The freight enters the instalment base even when it is not added to the document total.
    T.BASEPARCELA += F;
}

// ---- service taxes and withholdings
void Totalizacao::ImpostosServicos() {
    T.VALCSLL = T.VALINSS = T.VALISS = T.VALISS_ST = 0;
    if (!c.Fiscal) T.RETPIS = T.RETCOFINS = T.RETCSLL = T.IRRF = 0;
    // The detailed service rules need both the calculator's consent and a document of type S.
    // Otherwise the general rules apply, provided the header has a client column.
    if (c.CalcNFSTrib && c.CalcNFSTrib() && V.FindField("TIPODOC") && Txt(V, "TIPODOC") == "S") {
        // Leaves the taxes in a defined state when there is nothing to withhold from. PIS and
        // COFINS are cleared as well, including what the items had summed.
        if (T.VALSERVICO <= 0 || !V.FindField("CODCLIENTE")) {
            T.ISSRETIDO = 2;
            T.PERCIRR = T.VALIRR = T.VALPIS = T.VALCOFINS = T.VALCSLL = T.VALINSS = 0;
            if (c.Fiscal) T.PERCINSS = 0;
            return;
        }
        ServicosNFS();
    } else if (V.FindField("CODCLIENTE")) {
        ServicosGeral();
    }
}

void Totalizacao::ServicosNFS() {
    const double valServico = static_cast<double>(T.VALSERVICO);
    // The settings of both calculators in one shape: retain flag, minimum and rate of each tax.
    struct Ret {
        bool reter;
        double minimo, perc;
        // The minimum is compared with the services' value, not with the resulting tax, and a
        // value equal to it qualifies.
        bool aplica(double v) const { return reter && minimo <= v; }
    };
    Ret iss{}, ir{}, inss{}, pis{}, cofins{}, csll{};
    if (c.Fiscal) {
        const TRegraServicos r = c.RegraServicos();
        T.ISSRETIDO = r.RETERISS == "T" ? 1 : 2;
        // Only a warning: the run goes on with the values of the rule that came back.
        if (!r.Encontrada) quenzo::MsgAviso("Configuração fiscal não encontrada para esta situação");
        iss = {true, r.VALORMINIMOISS, r.PERCISS};
        ir = {r.RETERIR == "T", r.VALORMINIMOIR, r.PERCIR};
        inss = {r.RETERINSS == "T", r.VALORMINIMOINSS, r.PERCINSS};
        pis = {r.RETERPIS == "T", r.VALORMINIMOPIS, r.PERCPIS};
        cofins = {r.RETERCOFINS == "T", r.VALORMINIMOCOFINS, r.PERCCOFINS};
        csll = {r.RETERCSLL == "T", r.VALORMINIMOCSLL, r.PERCCSLL};
    } else {
        Query& q = c.QryAux;
        // Empty criteria in a configuration row match any client, and only the first row is used,
        // so the descending order decides. Among rows otherwise equal, with brackets from 1000 and
        // from 5000, services of 6000 take the second.
        q.close();
        q.setSql(
            "SELECT E.*, CIE.CIDADE AS CIDADE_EMPRESA FROM EMPRESAS_NFSTRIB E "
            "JOIN CLIENTES CL ON CL.CODCLIENTE = :CODCLIENTE "
            "JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE "
            "JOIN EMPRESAS EM ON EM.CODEMPRESA = E.CODEMPRESA "
            "JOIN CIDADES CIE ON CIE.CODCIDADE = EM.CODCIDADE "
            "WHERE (E.ORGAOPUBLICO = COALESCE(CL.ORGAOPUBLICO, 'F') OR COALESCE(E.ORGAOPUBLICO, '') = '') "
            "AND (E.OPC_TRIBUTARIA = CL.OPC_TRIBUTARIA OR COALESCE(E.OPC_TRIBUTARIA, 0) = 0) "
            "AND (:VALSERVICO >= E.FAIXAVALOR OR COALESCE(E.FAIXAVALOR, 0) = 0) "
            "AND E.CODEMPRESA = :CODEMPRESA "
            "AND (E.PESSOA = CL.PESSOA OR COALESCE(E.PESSOA, 'T') = 'T') "
            "AND (E.FORAMUNICIPIO = CASE WHEN CI.CODCIDADE <> CIE.CODCIDADE THEN 'T' ELSE 'F' END "
            "OR COALESCE(E.FORAMUNICIPIO, 'O') = 'O') "
            "ORDER BY E.ORGAOPUBLICO DESC, E.OPC_TRIBUTARIA DESC, E.FAIXAVALOR DESC");
        q.set("CODCLIENTE", Int(V, "CODCLIENTE")).set("VALSERVICO", valServico).set("CODEMPRESA", Int(V, "CODEMPRESA"));
        q.open();
        // Unlike the other calculator's warning, this ends the run. Item rows already posted by
        // the apportionments are not put back here.
        if (q.eof())
            throw platform::Exception(
                "Configurações de Impostos da NFS-e não localizado!\r\rConfigure corretamente no "
                "Cadastro de Empresas - Guia NFS Eletrônica - Configuração Tributária");
        const DataField* issCab = V.FindField("ISSRETIDO");
        // For companies in this city a retention choice of 1 or more in the header wins over the
        // configuration.
        if (platform::text::upper(q.field("CIDADE_EMPRESA").asString()) == "FARROUPILHA" && valServico > 0 && issCab &&
            issCab->AsInteger() >= 1)
            T.ISSRETIDO = static_cast<std::int16_t>(issCab->AsInteger());
        else T.ISSRETIDO = q.field("RETERISS").asString() == "T" ? 1 : 2;
        auto ret = [&](const char* flag, const char* perc) {
            return Ret{q.field(flag).asString() == "T", 0, q.field(perc).asDouble()};
        };
        iss = {true, 0, q.field("PERCISS").asDouble()};
        ir = ret("RETERIR", "PERCIR");
        pis = ret("RETERPIS", "PERCPIS");
        cofins = ret("RETERCOFINS", "PERCCOFINS");
        csll = ret("RETERCSLL", "PERCCSLL");
        q.close();
    }

    if (V.FindField("PERCISS_ST")) T.PERCISS_ST = Num(V, "PERCISS_ST");
    if (!c.Fiscal || iss.minimo <= valServico) {
        // The ISS rate goes to one side only. On 1000 at 3 percent, ISSRETIDO 2 gives VALISS 30,
        // while 1 gives VALISS_ST 30, which later lowers the total. For retained ISS a rate
        // already in the header wins over the configured one.
        if (T.ISSRETIDO != 1) {
            T.PERCISS_ST = 0;
            T.PERCISS = iss.perc;
        } else {
            T.PERCISS = 0;
            if (T.PERCISS_ST <= 0) T.PERCISS_ST = iss.perc;
            T.BASEISS_ST = T.VALSERVICO;
        }
        T.VALISS = T.VALSERVICO * T.PERCISS / 100;
        T.VALISS_ST = T.VALSERVICO * T.PERCISS_ST / 100;
    } else {
        T.BASEISS_ST = T.PERCISS = T.PERCISS_ST = T.VALISS = T.VALISS_ST = 0;
    }

    // The tax is taken on BASEIRR, gathered in Servicos, not on the full services value. The two
    // differ when the profile limits the base to services with commission.
    if (c.Fiscal ? ir.aplica(valServico) : ir.reter) {
        T.PERCIRR = ir.perc;
        T.VALIRR = T.BASEIRR * T.PERCIRR / 100;
    } else {
        T.PERCIRR = T.VALIRR = 0;
        if (c.Fiscal) T.BASEIRR = 0;
    }

    if (c.Fiscal) {
        if (inss.aplica(valServico)) {
            T.BASEINSS = T.VALSERVICO;
            T.PERCINSS = inss.perc;
            T.VALINSS = T.BASEINSS * T.PERCINSS / 100;
        } else {
            T.BASEINSS = T.PERCINSS = T.VALINSS = 0;
        }
    } else {
        D.QryAux.close();
        D.QryAux.setSql("SELECT PERCINSS FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
        D.QryAux.set("CODCLIENTE", Int(V, "CODCLIENTE")).open();
        const double percINSS = D.QryAux.field("PERCINSS").asDouble();
        D.QryAux.close();
        // The classic calculator takes this rate from the client, not from the tax configuration,
        // and uses it only with the electronic service note module.
        T.VALINSS = Modulo("NFS Eletrônica") && percINSS > 0 ? percINSS * T.VALSERVICO / 100 : 0;
    }

    auto aplica = [&](const Ret& r) { return c.Fiscal ? r.aplica(valServico) : r.reter; };
    if (aplica(pis)) {
        // An assignment, not an addition: for a service document the PIS and COFINS summed from
        // the items are replaced by those of the services.
        T.VALPIS = pis.perc * T.VALSERVICO / 100;
        T.BASEPIS = T.VALSERVICO;
    } else {
        T.VALPIS = T.BASEPIS = 0;
    }
    if (aplica(cofins)) {
        T.VALCOFINS = cofins.perc * T.VALSERVICO / 100;
        T.BASECOFINS = T.VALSERVICO;
    } else {
        T.VALCOFINS = T.BASECOFINS = 0;
    }
    T.VALCSLL = aplica(csll) ? csll.perc * T.VALSERVICO / 100 : 0;

    // Rounded before the subtraction below, so the total is reduced by the same cents that the
    // totals show. The rates are rounded only after the amounts were worked out from them.
    for (long double* f : {&T.PERCISS, &T.PERCISS_ST, &T.VALIRR, &T.VALPIS, &T.BASEPIS, &T.VALCOFINS, &T.BASECOFINS,
                           &T.VALCSLL, &T.VALINSS})
        *f = r2(*f);
    if (c.Fiscal) T.PERCINSS = r2(T.PERCINSS);
    // Only the retained ISS is taken off, not VALISS. Services of 1000 with IR 15, PIS 6.50,
    // COFINS 30 and CSLL 10 leave 938.50.
    T.VALTOTAL = T.VALTOTAL - T.VALIRR - T.VALPIS - T.VALCOFINS - T.VALCSLL - T.VALINSS - T.VALISS_ST;
}

void Totalizacao::ServicosGeral() {
    const DataField* issCab = V.FindField("ISSRETIDO");
    T.ISSRETIDO = static_cast<std::int16_t>(issCab ? issCab->AsInteger() : 0);
    // Without services no withholding below applies (each needs a services value), so the regime and
    // the client are not asked.
    std::int32_t enquadramento = 0, opcao = 0;
    std::string pessoa;
    double percINSS = 0;
    if (T.VALSERVICO != 0) {
        enquadramento = D.Empresa(Int(V, "CODEMPRESA")).ENQUADRAMENTO;
        const quenzo::TClienteOperacao cliente = D.Cliente(Int(V, "CODCLIENTE"));
        opcao = cliente.OPC_TRIBUTARIA;
        pessoa = cliente.PESSOA;
        percINSS = cliente.PERCINSS;
    }

    bool reter;
    // The profile replaces the general test completely: a low limit and legal entities only, with
    // no look at the tax regime. Zero services fail both tests, which is why the empty client data
    // read above does no harm.
    if (Perfil("PerfilIRServicoPessoaJuridica")) reter = T.VALSERVICO > 10 && pessoa == "J";
    else
        reter = static_cast<double>(T.VALSERVICO) >= 666.67 && enquadramento != 1 && opcao != 1 &&
                !Perfil("PerfilSemRetencaoIR") && pessoa != "F";
    if (reter) {
        const double percCab = Num(V, "PERCIRR");
        // A rate in the header wins; without one 1.5 percent applies, so a base of 1000 gives 15.
        T.PERCIRR = percCab > 0 ? percCab : 1.5;
        T.VALIRR = T.BASEIRR * T.PERCIRR / 100;
        if (arred) T.VALIRR = r2(T.VALIRR);
        T.VALTOTAL -= T.VALIRR;
    } else {
        T.PERCIRR = T.VALIRR = T.BASEIRR = 0;
    }
    // Taken straight off the total without a field of its own: services of 1000 lower it by 46.50.
    // The limit is exclusive, so exactly 215.05 is not reduced.
    if (Perfil("PerfilRetencaoPCC") && static_cast<double>(T.VALSERVICO) > 215.05 && pessoa != "F")
        T.VALTOTAL -= T.VALSERVICO * 0.0465L;
    if (arred) T.VALTOTAL = r2(T.VALTOTAL);
    if (Modulo("NFS Eletrônica") && percINSS > 0) T.VALTOTAL -= percINSS * T.VALSERVICO / 100;

    // For public bodies the amounts are kept apart and VALTOTAL is not lowered, so each rate
    // applies to the same total. An empty rate leaves the zero set in ImpostosServicos.
    if (!c.Fiscal && T.VALTOTAL > 10 && TxtOpc(V, "TIPODOC") != "N") {
        D.QryAux.setSql(
            "SELECT ORGAOPUBLICO, IR, CSLL, COFINS, PIS_PASEP FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
        D.QryAux.set("CODCLIENTE", Int(V, "CODCLIENTE")).open();
        if (D.QryAux.field("ORGAOPUBLICO").asString() == "T") {
            for (auto [coluna, campo] :
                 {std::pair{"IR", &T.IRRF}, {"CSLL", &T.RETCSLL}, {"COFINS", &T.RETCOFINS}, {"PIS_PASEP", &T.RETPIS}})
                if (!D.QryAux.field(coluna).isNull()) *campo = D.QryAux.field(coluna).asDouble() / 100 * T.VALTOTAL;
        }
        D.QryAux.close();
    }
    if (arred) T.VALTOTAL = r2(T.VALTOTAL);
    // Only the instalment base gets the net amount. A total of 1000 with IRRF 12 and RETPIS 6.50
    // leaves VALTOTAL at 1000 and BASEPARC at 981.50. Without such retentions BASEPARC is not
    // written here.
    if (!c.Fiscal && (T.RETPIS > 0 || T.RETCOFINS > 0 || T.RETCSLL > 0 || T.IRRF > 0) && V.FindField("BASEPARC") &&
        V.Editing())
        V.FieldByName("BASEPARC")
            .SetAsFloat(Arredondar(2, static_cast<double>(T.VALTOTAL - T.RETPIS - T.RETCOFINS - T.RETCSLL - T.IRRF)));
}

// ---- difference note of a load-manifest return
void Totalizacao::NotaManifesto() {
    const std::int32_t manifesto = Int(V, "NROMANIFESTO");
    // The order of the sums is fixed: they are read by position, and the enum below names the same
    // positions. A column added or moved here must be moved there too.
    const char* const somas =
        "SELECT SUM(VALTOTAL), SUM(BASEICMS), SUM(VALICMS), SUM(BASEICMSSUBST), SUM(VALICMSSUBST), SUM(VALPRODS), "
        "SUM(BASEIPI), SUM(VALIPI) FROM VENDAS WHERE ";
    auto ler = [&](const std::string& condicao, double(&s)[8]) {
        c.QryAux.close();
        c.QryAux.setSql(somas + condicao);
        c.QryAux.set("NROMANIFESTO", manifesto).open();
        for (std::size_t i = 0; i < 8; ++i) s[i] = c.QryAux.fieldAt(i).asDouble();
        c.QryAux.close();
    };
    // Here a holds what went out under the manifest and b what its other notes account for; a less
    // b is what the return should show. With 1000 out and 700 sold, 300 is expected, and a return
    // of 320 is noted as A MAIOR by 20.
    double a[8], b[8];
    ler("(NRODOCUMENTO = :NROMANIFESTO OR NRORECARGA = :NROMANIFESTO) AND SUBSTRING(CODNATOPER FROM 1 FOR 5) IN "
        "('5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657')",
        a);
    ler("NROMANIFESTO = :NROMANIFESTO AND COALESCE(TIPONOTA, '') <> 'E'", b);
    double d[8];
    for (std::size_t i = 0; i < 8; ++i) d[i] = ArredondarABNT(2, a[i] - b[i]);
    enum { kTotal, kBaseICMS, kICMS, kBaseST, kST, kProds, kBaseIPI, kIPI };
    // Rounded like the expected sums, so the comparison below is made in cents and equal amounts
    // leave the note untouched.
    const double p = ArredondarABNT(2, static_cast<double>(T.VALPRODS));
    const std::string marca = p > d[kProds] ? "VENDAS A MAIOR " : p < d[kProds] ? "VENDAS A MENOR " : "";
    if (marca.empty()) return;
    std::string obs = Txt(V, "OBSADICIONAIS");
    // Removes the sentence of an earlier calculation, from its mark up to the carriage return that
    // closes it, so recalculating does not pile up copies. The new text must therefore keep ending
    // with that character.
    if (const auto ini = obs.find(marca); ini != std::string::npos)
        if (const auto fim = obs.find('\r', ini); fim != std::string::npos) obs.erase(ini, fim - ini + 1);
    auto f = [&](long double total, int i) {
        return platform::formatFloat("R$ #,###,##0.00", ArredondarABNT(2, static_cast<double>(total)) - d[i]);
    };
    obs += "\r" + marca + f(T.VALPRODS, kProds) + " - B ICMS: " + f(T.BASEICMS, kBaseICMS) +
           " - V ICMS: " + f(T.VALICMS, kICMS) + " - B SUBST: " + f(T.BASEICMSSUBST, kBaseST) +
           " - V SUBST: " + f(T.VALICMSSUBST, kST) + " - B IPI: " + f(T.BASEIPI, kBaseIPI) +
           " - V IPI: " + f(T.VALIPI, kIPI) + "\r";
    if (V.Editing()) V.FieldByName("OBSADICIONAIS").SetAsString(obs);
}

}  // namespace

// A fresh object for each call, so caches and accumulators of an earlier document cannot leak into
// this one.
void CalcularTotais(const TCalculadoraTotais& c, TTotais& Totais, double pPercDesconto, double pValDesconto,
                    bool pValDesc, bool pValFrete, bool pSomaFreteTotal, bool pRecalDespAcess, double pValAcresc) {
    Totalizacao(c, Totais).Executar(pPercDesconto, pValDesconto, pValDesc, pValFrete, pSomaFreteTotal, pRecalDespAcess,
                                    pValAcresc);
}

}  // namespace billing

namespace billing {

// Sets fields only, without Edit or Post, so the row must already be in Edit state and the caller
// posts it. The result is the record's VALICMSINCISO amount, handed back for the caller to use.
double GravarImpostosItem(DataSet& P, const DataSet& pVendas, Query& pQryAux, quenzo::TDadosAux& pDadosAux,
                          const TImpostoItens& w, bool pFiscal) {
    const double adicional = static_cast<double>(w.VALICMSINCISO);
    auto gravar = [&](const char* campo, long double v) { P.FieldByName(campo).SetAsFloat(static_cast<double>(v)); };
    auto gravarOpc = [&](const char* campo, long double v) {
        if (DataField* f = P.FindField(campo)) f->SetAsFloat(static_cast<double>(v));
    };
    gravar("VALTOTAL", w.VALTOTAL);
    pQryAux.close();
    // When the header's nature lets taxes be typed in, the guarded groups below are skipped, so
    // typed values survive a recalculation.
    const bool protegido = pDadosAux.Natureza(pVendas.FieldByName("CODNATOPER").AsString()).PERMITIR_DIG_IMPOST == "T";
    if (!protegido) {
        gravar("BASEICMS", w.BASEICMS);
        gravar("VALICMS", w.VALICMS);
        gravar("BASEICMSSUBST", w.BASEICMSSUBST);
        gravar("VALICMSSUBST", w.VALICMSSUBST);
        gravar("BASEIPI", w.BASEIPI);
        DataField& valIPI = P.FieldByName("VALIPI");
        // Writing VALIPI would otherwise run its change handler while the row is only half filled.
        // The guard ends with this block, so the handler is back for later changes.
        HandlersDetached h;
        h.Detach(valIPI.OnChange);
        valIPI.SetAsFloat(static_cast<double>(w.VALIPI));
    }
    // Classic only: the amount is stored as the item's other expenses, replacing what was there.
    // Zero amounts leave the field alone, and an equal value is not written again.
    if (!pFiscal && w.VALICMSINCISO > 0 && Num(P, "VALDESPOUTRAS") != static_cast<double>(w.VALICMSINCISO))
        gravar("VALDESPOUTRAS", w.VALICMSINCISO);
    gravar("ISENTASICMS", w.ISENTASICMS);
    gravar("OUTRASICMS", w.OUTRASICMS);
    gravar("ISENTASIPI", w.ISENTASIPI);
    gravar("OUTRASIPI", w.OUTRASIPI);
    gravarOpc("RENTABILIDADE", w.RENTABILIDADE);
    // The fiscal calculator refreshes PIS and COFINS even where typed taxes are protected; the
    // classic one respects the protection here as well.
    if (pFiscal || !protegido) {
        gravar("BASEPIS", w.BASEPIS);
        gravar("QTDEBASEPIS", w.QTDEPIS);
        gravar("VALPIS", w.VALPIS);
        gravar("BASECOFINS", w.BASECOFINS);
        gravar("QTDEBASECOFINS", w.QTDECOFINS);
        gravar("VALCOFINS", w.VALCOFINS);
    }
    gravarOpc("VALICMS_DESON", w.VALICMS_DESON);
    if (DataField* f = P.FindField("VALDESCONTO"))  // 4 decimals, as its text would show
        f->SetAsFloat(std::stod(platform::formatFloat("0.0000", static_cast<double>(w.VALDESCONTO), '.', ',')));
    gravarOpc("VALDESCONTO_TOT", w.VALDESCONTO_TOT);
    gravarOpc("VALICMSOPER", w.VALICMSOPER);
    gravarOpc("VALICMSDIFER", w.VALICMSDIFER);
    // The first column vouches for the group: the others are written as required fields, so a
    // table needs all of them or must lack this one.
    if (P.FindField("BASEICMS_UFDEST")) {
        gravar("BASEICMS_UFDEST", w.BASEICMS_UFDEST);
        gravar("PERCFCP_UFDEST", w.PERCFCP_UFDEST);
        gravar("PERCICMS_UFDEST", w.PERCICMS_UFDEST);
        gravar("PERCICMS_INTER", w.PERCICMS_INTER);
        gravar("PERCICMS_INTERPART", w.PERCICMS_INTERPART);
        gravar("VALFCP_UFDEST", w.VALFCP_UFDEST);
        gravar("VALICMS_UFDEST", w.VALICMS_UFDEST);
        gravar("VALICMS_UFREMET", w.VALICMS_UFREMET);
        gravar("BASEFCPUFDEST", w.BASEFCPUFDEST);
    }
    if (P.FindField("PERCCREDSN")) {
        gravar("PERCCREDSN", w.PERCCREDSN);
        gravar("VALICMSCREDSN", w.VALICMSCREDSN);
    }
    if (!protegido) {
        if (P.FindField("BASESTRET")) {
            gravar("BASESTRET", w.BASESTRET);
            gravar("VALICMSSTRET", w.VALICMSSTRET);
            gravar("VALICMSSUBSTITUTO", w.VALICMSSUBSTITUTO);
        }
        if (P.FindField("BASEFCP")) {
            // The fiscal calculator writes each field of the group only when the row has it.
            const auto fcp = [&](const char* campo, long double v) {
                pFiscal ? gravarOpc(campo, v) : gravar(campo, v);
            };
            fcp("BASEFCP", w.BASEFCP);
            fcp("PERCFCP", w.PERCFCP);
            fcp("VALFCP", w.VALFCP);
            fcp("PERCFCPST", w.PERCFCPST);
            fcp("VALFCPST", w.VALFCPST);
            fcp("VALFCPSTRET", w.VALFCPSTRET);
            gravarOpc("BASEFCPST", w.BASEFCPST);
            gravarOpc("BASEFCPSTRET", w.BASEFCPSTRET);
            gravarOpc("PERCFCPSTRET", w.PERCFCPSTRET);
        }
        if (P.FindField("VALICMSEFET")) {
            gravar("PERCREDEFET", w.PERCREDEFET);
            gravar("PERCICMSEFET", w.PERCICMSEFET);
            gravar("BASEICMSEFET", w.BASEICMSEFET);
            gravar("VALICMSEFET", w.VALICMSEFET);
        }
        gravarOpc("PERCST_RET", w.PERCST_RET);
    }
    if (!pFiscal && P.FindField("ADREMICMSRET")) {
        gravar("ADREMICMSRET", w.ADREMICMSRET);
        gravar("QBCMONORET", w.QBCMONORET);
        gravar("VICMSMONORET", w.VICMSMONORET);
    }
    pQryAux.close();
    return adicional;
}

}  // namespace billing
