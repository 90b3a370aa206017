/*
 * Works out the receivable instalments of a sale and writes the sale's own totals.
 * LancarParcelasVenda runs a short-lived LancaContas, whose Executar takes earlier charges out of
 * the sale's amounts, lets Caminhada create or refresh the CONTASRECEBER rows, and then puts the
 * charges back. RecalcularParcelasVenda spreads what is left over the instalments after an edited
 * one, and RecalcularTotaisVenda copies the calculator's totals to the sale and asks for a new
 * walk when the total moved. These paths share the caller's work query, closing it before each new
 * statement, so a result the caller left open in it is lost.
 */
#include "billing/UCalculoParcelas.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "billing/UICalculos.h"
#include "platform/core/Text.h"
#include "foundation/UContasReceber.h"
#include "foundation/UFuncoes.h"
#include "foundation/UPix.h"

namespace billing {

using platform::Date;

// Moves to the next month through year_month, which has no day, and then cuts the day to that
// month's last: 31 January 2023 gives 28 February. Adding the month to the full date would form 31
// February, which converts to a day in March. The cut is not undone later, so the next step from
// 28 February gives 28 March.
Date SomarUmMes(Date pData) {
    const std::chrono::year_month_day ymd{pData};
    std::chrono::year_month ym = std::chrono::year_month{ymd.year(), ymd.month()} + std::chrono::months{1};
    const auto ultimo = std::chrono::year_month_day_last{ym.year(), std::chrono::month_day_last{ym.month()}}.day();
    return Date{std::chrono::year_month_day{ym.year(), ym.month(), std::min(ymd.day(), ultimo)}};
}

// A step of 30 means one calendar month unless the module is on: from 10 March it gives 10 April,
// and with the module 9 April. Other counts are plain days, so 60 is not two months.
Date PassoDias(quenzo::TDadosAux& pDadosAux, Date pData, std::int32_t pDias) {
    if (pDias == 30 && !pDadosAux.ModuloDisponivel("Cond. Pagto - Somar 30 dias")) return SomarUmMes(pData);
    return pData + std::chrono::days{pDias};
}

}  // namespace billing

// ===================================================================== instalments
namespace billing {

using platform::Currency;
using platform::Timestamp;
using platform::db::DataField;
using platform::db::DataSet;
using platform::db::HandlersDetached;
using platform::db::Query;

namespace {

double R2(double v) { return quenzo::ArredondarABNT(2, v); }

// Takes a pointer because callers pass the result of FindField, which is null when the data set
// lacks the column. A date equal to kDataVazia counts as not filled in.
bool DataDefinida(const DataField* f) { return f && !f->IsNull() && f->AsDateTime() > kDataVazia; }

// Gives the first column of the first row, or 0 when there is no row, so a caller cannot tell a
// missing row from a stored 0. The query is closed before and after; do not pass one whose rows
// are still being read.
std::int32_t Inteiro(Query& q, const std::string& sql,
                     const std::vector<std::pair<const char*, platform::db::ParamValue>>& ps) {
    q.close();
    q.setSql(sql);
    for (const auto& [n, v] : ps) q.param(n).setValue(v);
    q.open();
    const std::int32_t r = q.eof() ? 0 : q.fieldAt(0).asInt();
    q.close();
    return r;
}

// The first date strictly after pRef that falls on day pDia of its month (a shorter month: its last day),
// in pRef's month or the next one.
platform::Date DiaFixo(platform::Date pRef, unsigned pDia) {
    const std::chrono::year_month_day ref{pRef};
    auto candidato = [&](std::chrono::year_month ym) {
        const unsigned ultimo = static_cast<unsigned>(
            std::chrono::year_month_day_last{ym.year(), std::chrono::month_day_last{ym.month()}}.day());
        return platform::Date{
            std::chrono::year_month_day{ym.year(), ym.month(), std::chrono::day{std::min(pDia, ultimo)}}};
    };
    const std::chrono::year_month ym{ref.year(), ref.month()};
    const platform::Date neste = candidato(ym);
    // The comparison is strict, so a reference already on the day goes to the next month. From 15
    // January, day 20 gives 20 January and day 10 gives 10 February; from 31 January 2023, day 31
    // gives 28 February.
    return neste > pRef ? neste : candidato(ym + std::chrono::months{1});
}

// The instalment's PIX payload when it has none and its carrier prints PIX with a bank key. A
// carrier that prints none needs no read of its bank and company.
void PixParcela(quenzo::TDadosAux& pDadosAux, Query& Q, DataSet& CR, std::int32_t pNroVenda, double pValor) {
    // A row that already carries a payload keeps it, so walking the same instalments again does
    // not generate another one.
    if (!CR.FieldByName("HASH_PIX").AsString().empty()) return;
    if (pDadosAux.Portador(CR.FieldByName("CODPORTADOR").AsInteger()).IMPRIMIR_PIX != "T") return;
    Q.close();
    // RDB$DATABASE has exactly one row and the joins are outer, so a row comes back even when the
    // bank, company or city is missing. That is why the fields are read without testing for the
    // end of the result.
    Q.setSql(
        "SELECT B.CHAVE_PIX, E.NOME, CI.CIDADE, E.CEP FROM RDB$DATABASE "
        "LEFT JOIN BANCOS B ON B.CODBANCO = :B "
        "LEFT JOIN EMPRESAS E ON E.CODEMPRESA = :E LEFT JOIN CIDADES CI ON CI.CODCIDADE = E.CODCIDADE");
    // Bank and company come from the receivable itself, so its CODBANCO and CODEMPRESA must be
    // filled in before this runs.
    Q.set("B", CR.FieldByName("CODBANCO").AsInteger()).set("E", CR.FieldByName("CODEMPRESA").AsInteger()).open();
    const std::string chave = Q.field("CHAVE_PIX").asString();
    if (!chave.empty()) {
        // The reference joins sale and series: sale 123 of series 1 gives VEN123SERIE1. The postal
        // code is passed as digits.
        const quenzo::TChavePix pix =
            quenzo::GerarChavePix(chave, Q.field("NOME").asString(), Q.field("CIDADE").asString(), pValor,
                                  "VEN" + std::to_string(pNroVenda) + "SERIE" + CR.FieldByName("NROSERIE").AsString(),
                                  {}, quenzo::SomenteNumeros(Q.field("CEP").asString()));
        CR.FieldByName("HASH_PIX").SetAsString(pix.hash);
        CR.FieldByName("IDENTIF_PIX").SetAsString(pix.id);
    }
    Q.close();
}

// State of one walk over the instalments of one sale. It keeps references to the caller's objects,
// which must outlive it, and its fields carry values from one instalment to the next, so an
// instance serves a single Executar. Q is shared by the methods: none may expect its own result to
// be still open after calling another.
class LancaContas {
public:
    // The handles of crec are dereferenced here, so the data set must already have its database
    // and transaction. Reductions are then recorded in the same transaction as the receivables.
    LancaContas(ICalculos& calc, quenzo::TDadosAux& dados, Query& qry, Query& fqry, DataSet& venda, DataSet& crec,
                bool preVenda, const TVarianteParcelas& variante)
        : C(calc),
          D(dados),
          Q(qry),
          FQ(fqry),
          V(venda),
          CR(crec),
          pPreVenda(preVenda),
          var(variante),
          contas(*crec.DatabaseHandle(), *crec.TransactionHandle()) {}

    void Executar();

private:
    double NV(const char* c) const { return V.FieldByName(c).AsFloat(); }
    std::int32_t IV(const char* c) const { return V.FieldByName(c).AsInteger(); }
    std::string SV(const char* c) const { return V.FieldByName(c).AsString(); }
    bool Modulo(std::string_view m) const { return D.ModuloDisponivel(m); }
    // Table and key names go into the SQL text as they are, because identifiers cannot be bound as
    // parameters. Pass literals; only the value is bound.
    bool Existe(const char* tabela, const char* chave, std::int32_t valor) {
        return Inteiro(Q, std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE " + chave + " = :V",
                       {{"V", std::int64_t{valor}}}) != 0;
    }
    void Caminhada();
    platform::Date Vencimento(std::int32_t i);
    void DefinirValor(double v);
    void ValorParcela(bool baixar, const std::string& descricaoPortador);
    void Pix();
    void DescontoDuplicata();
    void DescontoDuplicataPorItem();
    double ValorSemImpostos() const {
        return R2((NV("VALTOTAL") - (NV("VALIPI") + NV("VALICMSSUBST") - NV("VALICMS_DESON")) + NV("VALFCPST")) / n);
    }

    ICalculos& C;
    quenzo::TDadosAux& D;
    Query& Q;
    Query& FQ;
    DataSet& V;
    DataSet& CR;
    bool pPreVenda;
    TVarianteParcelas var;
    quenzo::TContasReceber contas;

    // base is the amount to divide, partilha the tax part held back for the first instalment, and
    // valorParcela the equal share of the rest. valorSplit belongs to the current instalment and
    // is 0 when the orders give no amount. acumuladoDespesa sums the charges added during the
    // walk, which Executar compares with VALDESPOUTRAS.
    double despBoletoValor = 0, acumuladoDespesa = 0, base = 0, partilha = 0, valorParcela = 0, valorSplit = 0;
    // definida says that the payment condition sets the due dates. splitConfere says that the
    // orders' split has as many rows as there are instalments, which is what allows its amounts to
    // be used.
    bool perfilAcrescimo = false, definida = false, splitConfere = false;
    // Whether each referenced row exists. A reference whose row is missing is cleared on the
    // receivable, not copied.
    bool existePortador = false, existeVendedor = false, existeCliente = false, existePlano = false,
         existeCentro = false, existeBanco = false;
    std::int32_t diasEntrega = 0, cidadeCliente = 0;
    // Number of instalments, kept at 1 or more by Caminhada, so the divisions by n are defined.
    std::int16_t n = 1;
    // Numbers of the instalments created as settled in this walk; their payments are made after
    // the loop, from the stored rows.
    std::vector<std::int32_t> baixar_;
    // Due date carried from one instalment to the next: a step by days starts from the date the
    // previous call left here.
    platform::Date vencimento{};
    // Last date found by fixed day, before any move to a business day. It is empty until the first
    // one, whose search starts from today.
    std::optional<platform::Date> ultimoDiaFixo;
};

// Runs the walk on amounts without the charges of an earlier run, since the walk works them out
// again. With VALTOTAL 1010 and VALDESPOUTRAS 10, the walk sees 1000 and the sale then returns to
// 1010. Without this the old charges would be divided among the instalments and new ones added on
// top.
void LancaContas::Executar() {
    perfilAcrescimo = D.EmpresaSelecionada("PerfilDespesaBancoAcrescimo");
    {
        Q.close();
        Q.setSql("SELECT FIRST 1 DESPBOLETO_VALOR FROM CONFIG");
        Q.open();
        despBoletoValor = Q.field("DESPBOLETO_VALOR").asDouble();
        Q.close();
    }
    DataField& valTotal = V.FieldByName("VALTOTAL");
    DataField& despOutras = V.FieldByName("VALDESPOUTRAS");
    DataField& baseParc = V.FieldByName("BASEPARC");
    // The charges are taken out under the same module, DESPBANCO and CALCULOUDESPOUTRAS conditions
    // under which ValorParcela adds them.
    const bool colchete =
        Modulo("Faturar com Despesa de cobrança") && SV("DESPBANCO") == "T" && SV("CALCULOUDESPOUTRAS") != "T";
    const bool somarNaNota = !Modulo("Faturamentos - Não somar despesas bancárias na nota");
    // Declared outside the block so that it lasts for the whole method. The amounts change only
    // for the duration of the walk, and their change handlers must not react to that.
    HandlersDetached handlers;
    if (colchete) {
        handlers.Detach(valTotal.OnChange).Detach(despOutras.OnChange).Detach(baseParc.OnChange);
        if (somarNaNota) {
            // A BASEPARC of 0 means that none was given and VALTOTAL is used. It stays at 0,
            // because subtracting would leave a negative base.
            if (baseParc.AsFloat() > 0) baseParc.SetAsFloat(baseParc.AsFloat() - despOutras.AsFloat());
            valTotal.SetAsFloat(valTotal.AsFloat() - despOutras.AsFloat());
        }
    }
    auto devolverDespesa = [&] {
        if (colchete && somarNaNota) {
            if (baseParc.AsFloat() > 0) baseParc.SetAsFloat(baseParc.AsFloat() + despOutras.AsFloat());
            valTotal.SetAsFloat(valTotal.AsFloat() + despOutras.AsFloat());
        }
    };
    try {
        Caminhada();
    } catch (...) {
        // The sale's row belongs to the caller, so a failed walk must also give back its amounts
        // before the error goes on.
        devolverDespesa();
        throw;
    }
    devolverDespesa();
    // The old charges have to be returned before the new sum is stored: taking out 10 and adding
    // back 15 would shift the total by 5. The tolerance keeps a mere floating-point difference
    // from starting a recalculation.
    if (colchete && std::fabs(despOutras.AsFloat() - acumuladoDespesa) > 1e-9) {
        despOutras.SetAsFloat(acumuladoDespesa);
        C.RecalcularTotais(true, true, false, &CR);
    }
    // The handlers come back after the recalculation, so its writes to these three fields do not
    // run them either.
    handlers.Restore();
    if (CR.Active()) CR.First();
}

// Creates or refreshes instalments 1 to n and then closes the set. References are read first and
// each row is posted in turn; after a reopen, the new settled rows are paid, the held-back taxes
// go to the first row, surplus rows are deleted and the rounding difference goes to the last.
// Deleting must come before the rounding step, or the difference could land on a row about to go.
void LancaContas::Caminhada() {
    base = NV("BASEPARC") > 0 ? NV("BASEPARC") : NV("VALTOTAL");
    if (D.qwSysDistrib) {
        // The column may be absent from the data set; that counts as 0 and leaves the base as it
        // is.
        const auto* rend = V.FindField("RENDIMENTO");
        const std::int32_t r = rend ? rend->AsInteger() : 0;
        if (r == 2) base *= 2;
        if (r == 3) base *= 4;
    }
    const std::int32_t nroVenda = IV("NROVENDA");
    // With nothing to charge, the sale keeps no receivables. The delete goes straight to the
    // table, so the data set has to be reopened to stop showing the old rows.
    if (base <= 0) {
        if (!CR.IsEmpty()) {
            FQ.setSql("DELETE FROM CONTASRECEBER WHERE NROVENDA = :NROVENDA");
            FQ.set("NROVENDA", nroVenda).execute();
            CR.Reopen();
        }
        return;
    }

    // The sale's account and cost centre references and the orders' payment split (its settled sum
    // too: the walk writes no split), read by one procedure of the schema before anything the walk
    // writes (its call compiles in a fraction of the statement). The client, carrier, bank,
    // salesperson and condition are rows the call keeps.
    const std::int32_t cpagto = IV("CODCPAGTO");
    double entrada = 0;
    std::int32_t desdobradas = 0;
    {
        Q.close();
        Q.setSql("EXECUTE PROCEDURE RECEBER_REFERENCIAS(:PLANO, :CENTRO, :V)");
        Q.set("PLANO", IV("CODPLANOCONTA")).set("CENTRO", IV("CODCENTCUSTO")).set("V", nroVenda).execute();
        existePlano = Q.field("PLANOS").asInt() != 0;
        existeCentro = Q.field("CENTROS").asInt() != 0;
        desdobradas = Q.field("DESDOBRADAS").asInt();
        entrada = Q.field("ENTRADA").asDouble();
        Q.close();
    }
    const quenzo::TClienteOperacao cliente = D.Cliente(IV("CODCLIENTE"));
    existeCliente = cliente.Existe;
    cidadeCliente = cliente.CODCIDADE;
    diasEntrega = cliente.DIASENTREGA;
    existePortador = D.Portador(IV("CODPORTADOR")).Existe;
    existeBanco = D.Banco(IV("CODBANCO")).Existe;
    existeVendedor = D.Vendedor(IV("CODVENDEDOR")).Existe;
    const bool definirVencimento = cpagto >= 1 && D.CondicaoPagto(cpagto).DEFINIRVENCIMENTO == "T";

    // Preparation.
    const auto* primVencto = V.FindField("DATAPRIMVENCTO");
    const auto* baseFat = V.FindField("DT_BASE_FAT");
    // The starting date is the first one filled in among the first due date, the billing base date
    // and the sale's date. The first two columns may be missing from the data set.
    vencimento = DataDefinida(primVencto) ? primVencto->AsDate()
                 : DataDefinida(baseFat)  ? baseFat->AsDate()
                                          : V.FieldByName("DATA").AsDate();
    n = static_cast<std::int16_t>(std::max(1, IV("NROPARCELAS")));
    // With IPIPRIMPARC on, IPI and ICMS substitution stay out of the division and are added whole
    // to the first instalment after the loop.
    partilha = SV("IPIPRIMPARC") == "T" ? NV("VALIPI") + NV("VALICMSSUBST") : 0;
    if (var.Classico) partilha = R2(partilha);
    // Base 1100 with 100 held back and three instalments gives 333.33 each. The first becomes
    // 433.33 and the last takes the missing cent, 333.34, so the sum is 1100 again.
    valorParcela = R2((base - partilha) / n);
    definida = definirVencimento;
    // If the orders' split has a different number of rows, it is ignored as a whole and the equal
    // shares apply.
    splitConfere = desdobradas == n;
    // The classic calculator first removes the reductions recorded for the row the data set stands
    // on; the loop records reductions anew through AdicionarAbatimento.
    if (var.Classico && CR.Active() && !CR.IsEmpty()) {
        const std::int32_t lancto = CR.FieldByName("NROLANCTO").AsInteger();
        if (lancto >= 1) contas.RemoverAbatimentos(lancto, quenzo::TContasReceber::EOpOrigem::Todos, "", 0);
    }

    const bool descontoDuplicata = Modulo("Contas a Receber - Desconto em Duplicata por Cliente");
    // Taken from the sale's carrier, once for the whole walk, even where the orders' split gives
    // an instalment another carrier.
    const bool abatDescPortador = D.Portador(IV("CODPORTADOR")).ABAT_DESC_DUPL == "T";

    for (std::int32_t i = 1; i <= n; ++i) {
        bool nova = false;
        // An existing instalment is edited in place, so it keeps its NROLANCTO and whatever the
        // walk does not write. The nova flag later limits automatic payment to rows created here,
        // so a second walk does not pay the same row twice.
        if (CR.Locate("NROPARC", std::int64_t{i})) {
            CR.Edit();
        } else {
            CR.Append();
            nova = true;
            CR.FieldByName("NROVENDA").SetAsInteger(nroVenda);
            CR.FieldByName("NROPARC").SetAsInteger(i);
            CR.FieldByName("SITUACAO").SetAsString("A");
        }
        if (var.Classico) {
            Q.close();
            // Firebird gives a bare parameter the type of the column it is compared with, and a
            // longer text would then raise a truncation error. The cast lets such a code simply
            // match nothing.
            Q.setSql("SELECT INTEGRAR_SPED FROM NATOPERACAO WHERE CODNATOPER = CAST(:N AS VARCHAR(255))");
            Q.set("N", SV("CODNATOPER")).open();
            CR.FieldByName("INTEGRAR_SPED").SetAsString(Q.field("INTEGRAR_SPED").asString() == "T" ? "T" : "F");
            Q.close();
        }
        platform::Date emissao = DataDefinida(baseFat) ? baseFat->AsDate() : V.FieldByName("DATA").AsDate();
        if (pPreVenda) emissao += std::chrono::days{diasEntrega};
        CR.FieldByName("DATAEMISSAO").SetAsDate(emissao);
        if (baseFat) CR.FieldByName("DT_BASE_FAT").Assign(*baseFat);
        // Call this once per instalment and in ascending order, because each call moves the stored
        // due date forward.
        const platform::Date vencto = Vencimento(i);
        CR.FieldByName("DATAVENCTO").SetAsDate(vencto);
        auto copiar = [&](const char* campo, bool existe) {
            if (existe) CR.FieldByName(campo).SetAsInteger(IV(campo));
            else CR.FieldByName(campo).Clear();
        };
        copiar("CODCLIENTE", existeCliente);
        copiar("CODPLANOCONTA", existePlano);
        copiar("CODCENTCUSTO", existeCentro);
        copiar("CODVENDEDOR", existeVendedor);

        std::int32_t portadorSplit = 0;
        // Reset on each pass, so that an amount from the previous instalment's split cannot carry
        // over.
        valorSplit = 0;
        if (splitConfere) {
            Q.close();
            Q.setSql(
                "SELECT FIRST 1 D.VALOR, D.CODPORTADOR FROM PED_DESDOBRAMENTO D JOIN PEDIDOS P ON P.NROPEDIDO = D.NROPEDIDO "
                "WHERE P.NROVENDA = :V AND D.NROPARC = :I");
            Q.set("V", nroVenda).set("I", i).open();
            valorSplit = Q.field("VALOR").asDouble();
            portadorSplit = Q.field("CODPORTADOR").asInt();
            Q.close();
        }
        // The carrier named by the orders' split wins over the sale's. It is set before the
        // carrier is read below, so settlement and charges follow the carrier of the row.
        if (portadorSplit >= 1) CR.FieldByName("CODPORTADOR").SetAsInteger(portadorSplit);
        else copiar("CODPORTADOR", existePortador);
        CR.FieldByName("PERCCOMISS").Assign(V.FieldByName("PERCCOMISS"));
        CR.FieldByName("TIPODOC").Assign(V.FieldByName("TIPODOC"));
        // Installations whose receivables carry the invoice number.
        if (auto* documento = CR.FindField("NRODOCUMENTO")) {
            if (IV("NRODOCUMENTO") >= 1) documento->SetAsInteger(IV("NRODOCUMENTO"));
            else documento->Clear();
        }
        if (V.FieldByName("NROSERIE").IsNull()) CR.FieldByName("NROSERIE").Clear();
        else CR.FieldByName("NROSERIE").SetAsString(SV("NROSERIE"));
        copiar("CODBANCO", existeBanco);

        // A sale whose order is on a romaneio or a manifest stays open under this module, whatever
        // the dates or the carrier say.
        bool acertoCarga = false;
        if (Modulo("Acerto de Carga - Modelo 2")) {
            Q.close();
            Q.setSql(
                "SELECT FIRST 1 R.NROROMANEIO, P.NROMANIFESTO FROM PEDIDOS P "
                "LEFT JOIN ROMANEIO_PED_DST R ON R.NROPEDIDO = P.NROPEDIDO WHERE P.NROVENDA = :V");
            Q.set("V", nroVenda).open();
            acertoCarga = Q.field("NROROMANEIO").asInt() >= 1 || Q.field("NROMANIFESTO").asInt() >= 1;
            Q.close();
        }
        // The credit is shared equally and must be on the row before ValorParcela runs, because
        // DefinirValor subtracts VALDESCONTOABAT. With a credit of 30 over three instalments of
        // 100, each row stores 10 and a VALOR of 90.
        if (descontoDuplicata) {
            if (NV("VALCREDITO") > 0) {
                const double credito = NV("VALCREDITO") / n;
                CR.FieldByName("VALDESCONTOABAT").SetAsFloat(credito);
                CR.FieldByName("VALCREDITO").SetAsFloat(credito);
            } else {
                CR.FieldByName("VALDESCONTOABAT").Clear();
                CR.FieldByName("VALCREDITO").Clear();
            }
        }
        const quenzo::TPortadorOperacao portador = D.Portador(CR.FieldByName("CODPORTADOR").AsInteger());
        const std::string& baixaConta = portador.BAIXACONTA;
        const std::string& descricao = portador.DESCRICAO;
        bool baixar;
        // The load settlement rule comes first and keeps the row open. Next, an instalment due on
        // or before its issue date is settled at once, unless the module forbids it. Otherwise the
        // carrier's BAIXACONTA or a down payment on the orders decides.
        if (acertoCarga) baixar = false;
        else if (!Modulo("Não Baixar Vencimento = Emissão") && emissao >= vencto) baixar = true;
        else baixar = baixaConta == "T" || entrada > 0;

        ValorParcela(baixar, descricao);
        // Has to be set before Pix, which looks up the company through this field of the
        // receivable.
        if (IV("CODEMPRESA") >= 1) CR.FieldByName("CODEMPRESA").SetAsInteger(IV("CODEMPRESA"));
        else CR.FieldByName("CODEMPRESA").Clear();
        // The classic calculator applies the duplicate discount before settlement, so VALORPAGO
        // copies the reduced VALOR. The other one applies it further down, after VALORPAGO has
        // been copied.
        if (var.Classico && descontoDuplicata && abatDescPortador) DescontoDuplicata();

        if (baixar) {
            CR.FieldByName("DATAPAGTO").SetAsDate(vencto);
            if (Modulo("Lançamentos - Data de Crédito")) CR.FieldByName("DATACREDITO").SetAsDate(vencto);
            // With a down payment, the row is marked R when its VALOR is greater and P otherwise:
            // a VALOR of 100 gives R for a payment of 40 and P for one of 100.
            if (entrada > 0) {
                CR.FieldByName("VALORPAGO").SetAsFloat(entrada);
                CR.FieldByName("SITUACAO").SetAsString(CR.FieldByName("VALOR").AsFloat() > R2(entrada) ? "R" : "P");
            } else {
                CR.FieldByName("VALORPAGO").Assign(CR.FieldByName("VALOR"));
                CR.FieldByName("SITUACAO").SetAsString("P");
            }
            // The sale's cash account is used first, then the company's default. When neither has
            // a code, the field keeps what it had.
            const std::int32_t caixa = IV("CODCAIXA") >= 1 ? IV("CODCAIXA") : D.CaixaPadrao(IV("CODEMPRESA"));
            if (caixa >= 1) CR.FieldByName("CODCAIXA").SetAsInteger(caixa);
        } else {
            // An existing row that no longer qualifies for settlement loses its payment data and
            // is open again.
            CR.FieldByName("VALORPAGO").Clear();
            CR.FieldByName("DATAPAGTO").Clear();
            CR.FieldByName("CODCAIXA").Clear();
            CR.FieldByName("SITUACAO").SetAsString("A");
        }
        const std::string situacao = CR.FieldByName("SITUACAO").AsString();
        // The payment is postponed because PagtoCRec works from the stored row, which is not
        // complete at this point.
        if (nova && (situacao == "P" || situacao == "R") && CR.FieldByName("CODPORTADOR").AsInteger() > 0)
            baixar_.push_back(i);
        if (!var.Classico && descontoDuplicata && abatDescPortador) DescontoDuplicata();
        Pix();

        // The reduction is recorded after the post, so that the receivable it names by NROLANCTO
        // is already written.
        const double abatimento = CR.FieldByName("VALDESCONTOABAT").AsFloat();
        CR.Post();
        if (abatimento > 0) {
            quenzo::TValoresConta v;
            v.SetNroLancto(CR.FieldByName("NROLANCTO").AsInteger())
                .SetValDesconto(Currency::fromDouble(abatimento))
                .SetValCredito(Currency::fromDouble(NV("VALCREDITO")))
                .SetOrigem("F")
                .SetNroOrigem(nroVenda);
            contas.AdicionarAbatimento(v);
        }
    }

    // Closing of the walk.
    CR.Reopen();
    for (const std::int32_t i : baixar_) {
        // Each condition is tested again on the row as it was read back, so one that is gone, no
        // longer settled or without a carrier is skipped.
        if (!CR.Locate("NROPARC", std::int64_t{i})) continue;
        const std::string s = CR.FieldByName("SITUACAO").AsString();
        if ((s != "P" && s != "R") || CR.FieldByName("CODPORTADOR").AsInteger() <= 0) continue;
        // A separate query on the data set's own transaction, which therefore sees the rows just
        // posted although they are not committed.
        Query linha(*CR.DatabaseHandle(), *CR.TransactionHandle());
        linha.setSql("SELECT * FROM CONTASRECEBER WHERE NROLANCTO = :N");
        linha.set("N", CR.FieldByName("NROLANCTO").AsInteger()).open();
        // The payment of the receivable as it stands, without payment or credit date.
        D.PagtoCRec(CR.TransactionHandle(), &linha);
    }
    if (partilha > 0 && !CR.IsEmpty()) {
        // This First and the Last calls below rely on the data set being ordered by NROPARC.
        CR.First();
        CR.Edit();
        DefinirValor(CR.FieldByName("VALOR").AsFloat() + partilha);
        CR.Post();
    }
    CR.Last();
    // Removes what remains of an earlier walk with more instalments: going from five to three
    // deletes 5 and then 4.
    while (!CR.IsEmpty() && CR.FieldByName("NROPARC").AsInteger() > n) {
        CR.Delete();
        CR.Last();
    }
    // The rounding difference can have either sign: 100 in three leaves 0.01 and the last becomes
    // 33.34, while 200 in three leaves -0.01 and the last becomes 66.66. Amounts taken from the
    // orders' split are left as agreed there.
    const double resto = base - partilha - n * valorParcela;
    if (std::fabs(resto) > 1e-9 && !splitConfere && !CR.IsEmpty()) {
        CR.Edit();
        DefinirValor(CR.FieldByName("VALORORIGINAL").AsFloat() + resto);
        CR.Post();
    }
}

// Works out the due date in layers, each able to replace the one before: the condition's fixed
// date, the step in days, the fixed day of the month, then the business-day move. The result stays
// in vencimento for the next call.
platform::Date LancaContas::Vencimento(std::int32_t i) {
    const std::int32_t cpagto = IV("CODCPAGTO");
    // The condition's instalment i, none without its row; read only for a condition (code >= 1).
    auto parc = [&]() -> std::optional<quenzo::TParcelaCPagtoOperacao> {
        const quenzo::TCondicaoPagtoOperacao c = D.CondicaoPagto(cpagto);
        const auto it = c.Parcelas.find(i);
        if (it == c.Parcelas.end()) return std::nullopt;
        return it->second;
    };
    bool fixa = false;
    if (definida) {
        const auto p = parc();
        if (p && p->DATAVENCTO && *p->DATAVENCTO > kDataVazia) {
            vencimento = platform::dateOf(*p->DATAVENCTO);
            fixa = true;
        }
    }
    // An instalment with a fixed date skips the step. Where the condition sets no dates, the first
    // instalment falls on the starting date itself and stepping begins with the second.
    if ((definida && !fixa) || (!definida && i > 1)) {
        if (cpagto < 1) {
            vencimento = PassoDias(D, vencimento, IV("DIASPARCELAS"));
        } else {
            const auto p = parc();
            const std::int32_t dias = p ? p->DIASPARC : 0;
            if (dias > 0) {
                const auto* prim = V.FindField("DATAPRIMVENCTO");
                // With a first due date the days count from it each time; without one they count
                // from the previous instalment. Starting on 1 March with 15 and 28 days, the first
                // way gives 16 and 29 March, the second 16 March and 13 April.
                vencimento = PassoDias(D, DataDefinida(prim) ? prim->AsDate() : vencimento, dias);
            } else {
                // Without positive days on the condition, the sale's own interval applies. A
                // negative value then pulls the date back: an interval of 10 with -2 moves 8 days.
                vencimento = PassoDias(D, PassoDias(D, vencimento, IV("DIASPARCELAS")), dias);
            }
        }
    }
    if (definida) {
        const auto p = parc();
        const std::int32_t dia = p ? p->DIAFIXO : 0;
        if (dia >= 1) {
            // Replaces the date reached by days. The search starts at today for the first such
            // instalment and then at the previous fixed-day date, which yields one date per month.
            vencimento = DiaFixo(ultimoDiaFixo.value_or(D.Hoje()), static_cast<unsigned>(dia));
            ultimoDiaFixo = vencimento;
        }
    }
    if (Modulo("Contas a Receber - Vencimento em Dias Úteis")) {
        Q.close();
        Q.setSql("SELECT DATABANCO FROM VENCTO_BANCO(:DATA, 0, :CIDADE)");
        Q.set("DATA", vencimento).set("CIDADE", cidadeCliente).open();
        // The date stays as it is when the procedure gives none. A moved date is also where the
        // next step in days starts.
        if (!Q.eof() && !Q.fieldAt(0).isNull()) vencimento = Q.fieldAt(0).asDate();
        Q.close();
    }
    // Delivery days are added once, to the first instalment of a pre-sale. Later instalments that
    // step from it move along with it.
    if (i == 1 && pPreVenda) vencimento += std::chrono::days{diasEntrega};
    return vencimento;
}

// Sets an instalment's amount: the full value in VALORORIGINAL, and in VALOR what remains after
// VALDESCONTOABAT, which must therefore be up to date. The commission base is worked out last,
// from the row already changed. The classic calculator passes both amounts through Currency first.
void LancaContas::DefinirValor(double v) {
    if (var.Classico) v = Currency::fromDouble(v).toDouble();
    CR.FieldByName("VALORORIGINAL").SetAsFloat(v);
    double valor = v - CR.FieldByName("VALDESCONTOABAT").AsFloat();
    if (var.Classico) valor = Currency::fromDouble(valor).toDouble();
    CR.FieldByName("VALOR").SetAsFloat(valor);
    C.BASECOMISS(CR, true);
}

// Chooses the amount by precedence: the orders' split, then the plain share wherever no collection
// charge applies, and last the share plus the charge. Each early return leaves acumuladoDespesa
// untouched.
void LancaContas::ValorParcela(bool baixar, const std::string& descricaoPortador) {
    if (valorSplit > 0) {
        DefinirValor(valorSplit);
        return;
    }
    const std::string desc = platform::text::upper(descricaoPortador);
    // A carrier counts as a collection one by words in its description, with or without the
    // cedilla, so renaming a carrier can change whether the charge applies.
    const bool boleto = desc.find("BOLETO") != std::string::npos || desc.find("COBRANÇA") != std::string::npos ||
                        desc.find("COBRANCA") != std::string::npos;
    if (baixar || !Modulo("Faturar com Despesa de cobrança") || !boleto) {
        DefinirValor(valorParcela);
        return;
    }
    // From this sale total on, no charge is made; a limit of 0 turns the rule off. With a limit of
    // 500, a sale of exactly 500 is already free of it.
    if (despBoletoValor > 0 && NV("VALTOTAL") >= despBoletoValor) {
        DefinirValor(valorParcela);
        return;
    }
    if (SV("DESPBANCO") != "T" || SV("CALCULOUDESPOUTRAS") == "T") {
        DefinirValor(valorParcela);
        return;
    }
    // The bank's fee, else the carrier's, for a client that pays them (client, bank and carrier are
    // rows the call keeps).
    double despesa = 0;
    if (const quenzo::TClienteOperacao cliente = D.Cliente(IV("CODCLIENTE"));
        cliente.Existe && cliente.COBRARVALORDESPESAS == "T") {
        despesa = D.Banco(CR.FieldByName("CODBANCO").AsInteger()).VALDESPESA;
        if (!(despesa > 0)) despesa = D.Portador(CR.FieldByName("CODPORTADOR").AsInteger()).VALDESPESA;
    }
    // A share of 100 with a charge of 3.50 becomes 103.50. Three such instalments accumulate
    // 10.50, which Executar then stores in VALDESPOUTRAS.
    DefinirValor(R2(despesa) + valorParcela);
    if (SV("TIPODOC") != "S") acumuladoDespesa += R2(despesa);
    // When charges stay out of the invoice total, the amount is also noted on the receivable.
    // Under the surcharge profile the instalment returns to the plain share and the charge stands
    // apart in VALOUTROSACRESC.
    if (Modulo("Faturamentos - Não somar despesas bancárias na nota")) {
        if (!perfilAcrescimo) {
            CR.FieldByName("VALDESPESA_BANCO").SetAsFloat(despesa);
        } else {
            DefinirValor(valorParcela);
            CR.FieldByName("VALOUTROSACRESC").SetAsFloat(despesa);
        }
    }
}

void LancaContas::Pix() { PixParcela(D, Q, CR, IV("NROVENDA"), valorParcela); }

// Applies the client's duplicate discount and reduction to the current row, in proportion to the
// part of the sale not covered by a product or brand rule. It needs VALORORIGINAL and DATAVENCTO
// to be set already.
void LancaContas::DescontoDuplicata() {
    if (var.Classico && D.EmpresaSelecionada("PerfilDescontoDuplicataPorItem")) {
        DescontoDuplicataPorItem();
        return;
    }
    const std::int32_t nroVenda = IV("NROVENDA"), cliente = IV("CODCLIENTE");
    Q.close();
    Q.setSql(
        "SELECT C.PERCDESCONTODUPL, C.PERCABATDUPL, R.PERCDESCONTODUPL AS REDE_DESC, R.PERCABATDUPL AS REDE_ABAT "
        "FROM CLIENTES C LEFT JOIN REDES R ON R.CODREDE = C.CODREDE WHERE C.CODCLIENTE = :C");
    Q.set("C", cliente).open();
    double desc = Q.field("PERCDESCONTODUPL").asDouble(), abat = Q.field("PERCABATDUPL").asDouble();
    // The percentages of the client's REDES row step in only when the client has neither of its
    // own; the two sources are not mixed.
    if (!(desc > 0) && !(abat > 0)) {
        desc = Q.field("REDE_DESC").asDouble();
        abat = Q.field("REDE_ABAT").asDouble();
    }
    Q.close();
    Q.setSql(
        "SELECT SUM(VP.VALTOTAL) AS INTEIRO, SUM(CASE WHEN EXISTS (SELECT 1 FROM CLI_ABATDESC_PROD A "
        "WHERE A.CODCLIENTE = :C AND (A.CODPRODUTO = VP.CODPRODUTO OR A.CODMARCA = PR.CODMARCA)) "
        "THEN VP.VALTOTAL ELSE 0 END) AS COBERTO FROM VENDAS_PRODS VP "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = VP.CODPRODUTO WHERE VP.NROVENDA = :V");
    Q.set("C", cliente).set("V", nroVenda).open();
    const double inteiro = Q.field("INTEIRO").asDouble(), coberto = Q.field("COBERTO").asDouble();
    Q.close();
    // Percentage of the sale outside the rules: with items of 1000 and 250 covered it is 75, so 2%
    // on an instalment of 500 gives 7.50 and not 10. Without an item total the whole amount
    // counts, which also avoids dividing by zero.
    const double p = inteiro > 0 ? (1 - coberto / inteiro) * 100 : 100;
    const double original = CR.FieldByName("VALORORIGINAL").AsFloat();
    if (desc > 0) {
        CR.FieldByName("DATADESCONTO").Assign(CR.FieldByName("DATAVENCTO"));
        const double semImp = ValorSemImpostos();
        CR.FieldByName("VALORSEMIMP").SetAsFloat(semImp);
        const double basis = Modulo("Faturamentos - Desconto em duplicata sem impostos") ? semImp : original;
        CR.FieldByName("VALDESCONTO_DUPL").SetAsFloat(R2(basis * desc / 100 * p / 100));
    } else {
        CR.FieldByName("DATADESCONTO").Clear();
        CR.FieldByName("VALDESCONTO_DUPL").Clear();
    }
    const double percAbatVenda = NV("PERCDESCONTOABAT");
    // The sale's percentage replaces the reduction on the row, while the client's is added to it:
    // with 10 of credit already there, 5% of 100 makes 15.
    if (percAbatVenda > 0) CR.FieldByName("VALDESCONTOABAT").SetAsFloat(R2(original * percAbatVenda / 100 * p / 100));
    else if (abat > 0)
        CR.FieldByName("VALDESCONTOABAT")
            .SetAsFloat(CR.FieldByName("VALDESCONTOABAT").AsFloat() + R2(original * abat / 100 * p / 100));
    // VALDESCONTO_DUPL does not lower VALOR here, as it is tied to DATADESCONTO; only the
    // reduction does.
    CR.FieldByName("VALOR").SetAsFloat(original - CR.FieldByName("VALDESCONTOABAT").AsFloat());
}

// Variant that takes the percentages item by item and adds up each item's part for one instalment.
// The sums are rounded once at the end, so cents are not lost on each item.
void LancaContas::DescontoDuplicataPorItem() {
    const std::int32_t nroVenda = IV("NROVENDA"), cliente = IV("CODCLIENTE");
    double somaDesc = 0, somaAbat = 0, cliDesc = 0, cliAbat = 0;
    {
        Q.close();
        Q.setSql("SELECT PERCDESCONTODUPL, PERCABATDUPL FROM CLIENTES WHERE CODCLIENTE = :C");
        Q.set("C", cliente).open();
        cliDesc = Q.field("PERCDESCONTODUPL").asDouble();
        cliAbat = Q.field("PERCABATDUPL").asDouble();
        Q.close();
    }
    // Per item: the client's product rule first, then its brand rule, then the client's own percentages.
    Query itens(D.DataBase, D.Transaction);
    itens.setSql(
        "SELECT VP.VALTOTAL, "
        "(SELECT FIRST 1 A.PERC_DESC FROM CLI_ABATDESC_PROD A WHERE A.CODCLIENTE = :C AND (A.CODPRODUTO = VP.CODPRODUTO "
        " OR A.CODMARCA = PR.CODMARCA) ORDER BY A.CODPRODUTO NULLS LAST) AS PERC_DESC, "
        "(SELECT FIRST 1 A.PERC_ABAT FROM CLI_ABATDESC_PROD A WHERE A.CODCLIENTE = :C AND (A.CODPRODUTO = VP.CODPRODUTO "
        " OR A.CODMARCA = PR.CODMARCA) ORDER BY A.CODPRODUTO NULLS LAST) AS PERC_ABAT, "
        "(SELECT COUNT(*) FROM CLI_ABATDESC_PROD A WHERE A.CODCLIENTE = :C AND (A.CODPRODUTO = VP.CODPRODUTO "
        " OR A.CODMARCA = PR.CODMARCA)) AS REGRAS "
        "FROM VENDAS_PRODS VP LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = VP.CODPRODUTO WHERE VP.NROVENDA = :V");
    itens.set("C", cliente).set("V", nroVenda).open();
    // This check uses Q while the items are open, which is why they have a query of their own.
    const bool clienteExiste = Existe("CLIENTES", "CODCLIENTE", cliente);
    for (Query& r : itens.rows()) {
        const double valor = r.field("VALTOTAL").asDouble();
        const bool regra = r.field("REGRAS").asInt() > 0;
        if (!regra && !clienteExiste) continue;
        // The first row of the union: a rule naming the product, else the client's own row.
        const double pd = regra ? r.field("PERC_DESC").asDouble() : 0;
        const double pa = regra ? r.field("PERC_ABAT").asDouble() : 0;
        // An item feeds one sum at most, and a discount goes before a reduction. A rule with both
        // percentages at 0 gives the item nothing, since the client's own percentages serve items
        // without a rule. An item of 300 at 2% over three instalments adds 2.00.
        if (pd > 0) somaDesc += valor * pd / 100 / n;
        else if (pa > 0) somaAbat += valor * pa / 100 / n;
        else if (!regra && cliDesc > 0) somaDesc += valor * cliDesc / 100 / n;
        else if (!regra && cliAbat > 0) somaAbat += valor * cliAbat / 100 / n;
    }
    const double original = CR.FieldByName("VALORORIGINAL").AsFloat();
    if (somaDesc > 0) {
        CR.FieldByName("DATADESCONTO").Assign(CR.FieldByName("DATAVENCTO"));
        CR.FieldByName("VALORSEMIMP").SetAsFloat(ValorSemImpostos());
        CR.FieldByName("VALDESCONTO_DUPL").SetAsFloat(R2(somaDesc));
    } else {
        CR.FieldByName("DATADESCONTO").Clear();
        CR.FieldByName("VALDESCONTO_DUPL").Clear();
    }
    if (NV("PERCDESCONTOABAT") > 0 || somaAbat > 0) {
        CR.FieldByName("VALDESCONTOABAT").SetAsFloat(R2(somaAbat));
        CR.FieldByName("VALOR").SetAsFloat(original - R2(somaAbat));
    } else {
        // Without any reduction, the duplicate discount itself is taken off VALOR, unlike in
        // DescontoDuplicata.
        CR.FieldByName("VALOR").SetAsFloat(original - CR.FieldByName("VALDESCONTO_DUPL").AsFloat());
    }
}

}  // namespace

// A new object for each call, so no due date, sum or list of payments passes from one sale to
// another.
void LancarParcelasVenda(ICalculos& pCalculo, quenzo::TDadosAux& pDadosAux, Query& pQryAux, Query& pfQryAux,
                         DataSet& pVenda, DataSet& pDSCRec, bool pPreVenda, const TVarianteParcelas& pVariante) {
    LancaContas(pCalculo, pDadosAux, pQryAux, pfQryAux, pVenda, pDSCRec, pPreVenda, pVariante).Executar();
}

// Spreads over the later instalments what the current one left. The data set must stand on the
// changed row, already posted, because the amount already assigned is summed from the table, and
// it must be ordered by NROPARC, because the loop goes forward with Next.
void RecalcularParcelasVenda(quenzo::TDadosAux& pDadosAux, Query& pQryAux, const DataSet& pVenda, DataSet& TbCReceber,
                             bool pAlteraVlr, bool pAlteraVencto, bool pAlteraPortador) {
    platform::Date vencimento = TbCReceber.FieldByName("DATAVENCTO").AsDate();
    const std::int32_t atual = TbCReceber.FieldByName("NROPARC").AsInteger();
    const std::int32_t nroVenda = pVenda.FieldByName("NROVENDA").AsInteger();
    // Puts the data set back on the starting instalment on every way out, errors included. A
    // pending edit is cancelled first. Exceptions stop here because one leaving a destructor would
    // end the program, and the loop undoes nested disabling of the controls.
    struct Volta {
        DataSet& ds;
        std::int32_t parcela;
        ~Volta() {
            try {
                if (ds.Editing()) ds.Cancel();
                ds.Locate("NROPARC", std::int64_t{parcela});
            } catch (...) {}
            while (ds.ControlsDisabled()) ds.EnableControls();
        }
    } volta{TbCReceber, atual};

    const std::int32_t seguintes =
        Inteiro(pQryAux, "SELECT COUNT(*) FROM CONTASRECEBER WHERE NROVENDA = :V AND NROPARC > :P",
                {{"V", std::int64_t{nroVenda}}, {"P", std::int64_t{atual}}});
    const std::int32_t portador = TbCReceber.FieldByName("CODPORTADOR").AsInteger();
    // The carrier is passed on only if the current row has one, so an empty carrier does not erase
    // those of the later rows.
    const bool novoPortador = pAlteraPortador && seguintes > 0 && portador > 0;
    if (!pAlteraVlr && !novoPortador && !pAlteraVencto) return;

    // The current row decides which column is summed and written, so the same one serves for the
    // whole calculation.
    const char* coluna = TbCReceber.FieldByName("VALORORIGINAL").AsFloat() > 0 ? "VALORORIGINAL" : "VALOR";
    pQryAux.close();
    pQryAux.setSql(std::string("SELECT SUM(") + coluna + ") FROM CONTASRECEBER WHERE NROVENDA = :V AND NROPARC <= :P");
    pQryAux.set("V", nroVenda).set("P", atual).open();
    const double feito = pQryAux.fieldAt(0).asDouble();
    pQryAux.close();
    const double baseParc = pVenda.FieldByName("BASEPARC").AsFloat();
    // With a base of 1000 in four instalments and the first changed to 400, 600 remain and each of
    // the other three gets 200.
    const double resto = (baseParc > 0 ? baseParc : pVenda.FieldByName("VALTOTAL").AsFloat()) - feito;

    TbCReceber.Next();
    // Leaves before the division below when no instalment follows.
    if (seguintes <= 0 || TbCReceber.Eof()) return;
    const double parte = R2(resto / seguintes);
    const bool diasUteis = pDadosAux.ModuloDisponivel("Contas a Receber - Vencimento em Dias Úteis");
    for (; !TbCReceber.Eof(); TbCReceber.Next()) {
        TbCReceber.Edit();
        if (pAlteraVlr) TbCReceber.FieldByName(coluna).SetAsFloat(parte);
        if (novoPortador) TbCReceber.FieldByName("CODPORTADOR").SetAsInteger(portador);
        if (pAlteraVencto) {
            // Starts from the current row's due date and builds up from one row to the next,
            // business-day moves included.
            vencimento = PassoDias(pDadosAux, vencimento, pVenda.FieldByName("DIASPARCELAS").AsInteger());
            if (diasUteis) {
                const auto* cliente = TbCReceber.FindField("CODCLIENTE");
                pQryAux.close();
                // The one-row table with outer joins returns a row even without a client, whose
                // city then counts as 0. A null date leaves the due date as calculated.
                pQryAux.setSql(
                    "SELECT V.DATABANCO FROM RDB$DATABASE LEFT JOIN CLIENTES C ON C.CODCLIENTE = :C "
                    "LEFT JOIN VENCTO_BANCO(:DATA, 0, coalesce(C.CODCIDADE, 0)) V ON 1 = 1");
                pQryAux.set("C", cliente ? cliente->AsInteger() : 0).set("DATA", vencimento).open();
                if (!pQryAux.fieldAt(0).isNull()) vencimento = pQryAux.fieldAt(0).asDate();
                pQryAux.close();
            }
            TbCReceber.FieldByName("DATAVENCTO").SetAsDate(vencimento);
        }
        // Comes after the carrier is written, because the carrier on the row decides whether a
        // payload is made.
        PixParcela(pDadosAux, pQryAux, TbCReceber, nroVenda, parte);
        TbCReceber.Post();
    }
    // The last instalment absorbs the rounding: 100 over three writes 33.33 each and leaves 0.01,
    // so the last becomes 33.34.
    if (pAlteraVlr && std::fabs(seguintes * parte - resto) > 1e-9) {
        TbCReceber.Last();
        TbCReceber.Edit();
        TbCReceber.FieldByName(coluna).SetAsFloat(TbCReceber.FieldByName(coluna).AsFloat() +
                                                  (resto - seguintes * parte));
        TbCReceber.Post();
    }
}

// Asks the calculator for the totals and copies them to the sale's current row, which is left for
// the caller to post. A sale without a number is ignored.
void RecalcularTotaisVenda(ICalculos& pCalculo, quenzo::TDadosAux& pDadosAux, Query& pQryAux, DataSet& pVenda,
                           const DataSet& pProds, bool pValDesc, bool pRecalDespAcess, DataSet* pTbCReceber,
                           bool pClassico) {
    if (pVenda.FieldByName("NROVENDA").AsInteger() <= 0) return;
    HandlersDetached handlers;
    // Handlers of these fields are detached so that the writes below do not set them off one by
    // one. VALDESPOUTRAS is included for the classic calculator alone, the one that writes it
    // here.
    const char* vigiados[] = {"VALTOTAL",      "DATA",        "NROPARCELAS",  "DIASPARCELAS",  "DATAPRIMVENCTO",
                              "CODBANCO",      "IPIPRIMPARC", "CODCAIXA",     "BASECOMISS",    "BASEPARC",
                              "CODPLANOCONTA", "DESPBANCO",   "BASE_II",      "VALIMP_IMPORT", "PERCISS",
                              "BASEISS_ST",    "PERCISS_ST",  "VALDESPOUTRAS"};
    for (const char* c : vigiados) {
        if (!pClassico && std::string_view(c) == "VALDESPOUTRAS") continue;
        if (auto* f = pVenda.FindField(c)) handlers.Detach(f->OnChange);
    }
    auto num = [&](const char* c) { return pVenda.FieldByName(c).AsFloat(); };
    auto gravar = [&](const char* c, long double v) { pVenda.FieldByName(c).SetAsFloat(static_cast<double>(v)); };
    // For columns that some data sets lack; gravar expects the column to exist.
    auto gravarSeHouver = [&](const char* c, long double v) {
        if (auto* f = pVenda.FindField(c)) f->SetAsFloat(static_cast<double>(v));
    };
    // Read before anything is written, since it decides further down whether the instalments must
    // be walked again.
    const double totalAntigo = num("VALTOTAL");
    TTotais t;
    pCalculo.CalculaTotais(t, nullptr, num("PERCDESCONTO"), num("VALDESCONTO"), pValDesc, true, true, pRecalDespAcess,
                           0, nullptr);
    gravar("VALPRODS", t.VALPRODS);
    gravar("VALSERVICO", t.VALSERVICO);
    gravar("PERCDESCONTO", t.PERCDESCONTO);
    gravar("VALDESCONTO", t.VALDESCONTO);
    gravar("BASEICMS", t.BASEICMS);
    gravar("VALICMS", t.VALICMS);
    gravar("BASEICMSSUBST", t.BASEICMSSUBST);
    gravar("VALICMSSUBST", t.VALICMSSUBST);
    gravar("BASEIPI", t.BASEIPI);
    gravar("VALIPI", t.VALIPI);
    if (pClassico) gravarSeHouver("VALIPI_DEVOL", t.VALIPI_DEVOL);
    if (pVenda.FieldByName("TIPODOC").AsString() == "S") {
        gravarSeHouver("PERCISS", t.PERCISS);
        gravarSeHouver("PERCISS_ST", t.PERCISS_ST);
    }
    if (pDadosAux.ModuloDisponivel("Faturamento - Base Parc. Emt.Dupl.")) gravar("BASEPARC", t.BASEPARCELA);

    pQryAux.close();
    pQryAux.setSql(
        "SELECT COUNT(*) AS ITENS, SUM(PE.VOLUMES) AS VOLUMES FROM PED_PRODS_VENDS PV "
        "JOIN PED_PRODS PP ON PP.NROPEDIDO = PV.NROPEDIDO AND PP.NROITEM = PV.NROITEM "
        "JOIN PEDIDOS PE ON PE.NROPEDIDO = PP.NROPEDIDO WHERE PV.NROVENDA = :NROVENDA");
    pQryAux.set("NROVENDA", pVenda.FieldByName("NROVENDA").AsInteger()).open();
    const std::int32_t itensPedidos = pQryAux.field("ITENS").asInt();
    const double volumes = pQryAux.field("VOLUMES").asDouble();
    pQryAux.close();
    // Volumes that came with the sale's orders are kept; the calculated quantity is written when
    // there are none, unless the company's profile keeps the existing one.
    if (!(itensPedidos > 0 && volumes > 0) && !pDadosAux.EmpresaSelecionada("PerfilManterVolumesVenda"))
        gravar("VOLQUANTIDADE", t.VOLQUANTIDADE);
    // Weights are written only with CALCULAPESO on, and for a sale with order items only if the
    // profile asks for it.
    if (!(itensPedidos > 0 && !pDadosAux.EmpresaSelecionada("PerfilRecalcularPesoVenda")) &&
        pVenda.FieldByName("CALCULAPESO").AsString() == "T") {
        gravar("PESOBRUTO", t.PESOBRUTO);
        gravar("PESOLIQUIDO", t.PESOLIQUIDO);
    }
    gravar("BASEIRR", t.BASEIRR);
    gravar("PERCIRR", t.PERCIRR);
    gravar("VALIRR", t.VALIRR);
    gravar("VALISS", R2(static_cast<double>(t.VALISS)));
    gravarSeHouver("BASEISS_ST", t.BASEISS_ST);
    gravarSeHouver("VALISS_ST", t.VALISS_ST);
    gravar("VALTOTAL", t.VALTOTAL);
    gravar("TOT_RENTAB", t.TOT_RENT);
    pVenda.FieldByName("ESTOQUE").SetAsInteger(pVenda.FieldByName("ESTOQUE").AsInteger() + 1);

    if (!pDadosAux.ModuloDisponivel("Comissão Manual")) {
        gravar("BASECOMISS", t.BASECOMISS);
        // The sale's rate is the average over its items: commissions of 15 on a base of 500 give
        // 3.00. A base of 0 sets both rates to 0 and avoids the division.
        if (t.BASECOMISS > 0) {
            gravar("PERCCOMISS", R2(static_cast<double>(t.TOTCOMISS * 100 / t.BASECOMISS)));
            gravar("PERCCOMISS_ATEND", R2(static_cast<double>(t.TOTCOMISS_ATEND * 100 / t.BASECOMISS)));
        } else {
            gravar("PERCCOMISS", 0);
            gravar("PERCCOMISS_ATEND", 0);
        }
    } else {
        // With manual commission the typed rate stays, and the base is products less discount, or
        // 0 when no rate was typed.
        gravar("BASECOMISS", num("PERCCOMISS") > 0 ? t.VALPRODS - t.VALDESCONTO : 0);
    }

    // Runs after VALTOTAL and the commission fields are on the sale, because the walk reads the
    // amount to divide from there.
    if (std::fabs(num("VALTOTAL") - totalAntigo) > 1e-9 && pTbCReceber)
        pCalculo.LancaContas(*pTbCReceber, false, false);
    if (const auto* vinc = pVenda.FindField("NROVENDAVINC"); vinc && vinc->AsInteger() > 0) {
        pQryAux.close();
        pQryAux.setSql("SELECT VALTOTAL FROM VENDAS WHERE NROVENDA = :N");
        pQryAux.set("N", vinc->AsInteger()).open();
        const double vinculada = pQryAux.field("VALTOTAL").asDouble();
        pQryAux.close();
        // A linked sale is charged together with this one: totals of 700 and 300 give a base of
        // 1000. It is written after the walk above, which used the earlier base.
        gravar("BASEPARC", num("VALTOTAL") + vinculada);
    }
    gravar("VALPIS", t.VALPIS);
    gravar("VALCOFINS", t.VALCOFINS);
    gravar("BASE_II", t.BASE_II);
    gravar("VALIMP_IMPORT", t.VALIMP_IMPORT);
    if (pDadosAux.ModuloDisponivel("Fretes")) gravar("VALORFRETE", t.VALORFRETE);
    gravar("VALFCP_UFDEST", t.VALFCP_UFDEST);
    gravar("VALICMS_UFDEST", t.VALICMS_UFDEST);
    gravar("VALICMS_UFREMET", t.VALICMS_UFREMET);
    pVenda.FieldByName("ISSRETIDO").SetAsInteger(t.ISSRETIDO);
    gravar("VALCSLL", t.VALCSLL);
    if (!pClassico) {
        gravar("BASEINSS", t.BASEINSS);
        gravar("PERCINSS", t.PERCINSS);
    }
    gravar("VALINSS", t.VALINSS);
    // The test looks at the items' data set, while the value goes to the sale.
    if (pProds.FindField("VALICMS_DESON")) gravar("VALICMS_DESON", t.VALICMS_DESON);
    gravar("VALFCP", t.VALFCP);
    gravar("VALFCPST", t.VALFCPST);
    gravar("VALFCPSTRET", t.VALFCPSTRET);
    if (pClassico) {
        // Written only on a real difference, so an equal amount does not touch the field.
        if (t.VALICMSINCISO > 0 && std::fabs(num("VALDESPOUTRAS") - static_cast<double>(t.VALICMSINCISO)) > 1e-9)
            gravar("VALDESPOUTRAS", t.VALICMSINCISO);
        gravarSeHouver("RETPIS", t.RETPIS);
        gravarSeHouver("RETCOFINS", t.RETCOFINS);
        gravarSeHouver("RETCSLL", t.RETCSLL);
        // The withholding base is the product total when tax was withheld and 0 otherwise.
        gravarSeHouver("BCIRRF", t.IRRF > 0 ? t.VALPRODS : 0);
        gravarSeHouver("IRRF", t.IRRF);
        gravar("RETPREV", 0);
        gravar("BCRETPREV", 0);
        gravar("QBCMONORET", t.QBCMONORET);
        gravar("VICMSMONORET", t.VICMSMONORET);
    }
}

}  // namespace billing
