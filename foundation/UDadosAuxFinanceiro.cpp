// Receivable settlement and the cash book (LANCAMENTOS).
#include <string>
#include <vector>

#include "platform/core/FormatFloat.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

using platform::Date;
using platform::db::Query;
namespace db = platform::db;

namespace {

// A column of the row when the data set has it; the system's empty value otherwise.
std::int32_t intOuZero(const Query& q, std::string_view nome) {
    const auto f = q.findField(nome);
    return f ? f->asInt() : 0;
}
double doubleOuZero(const Query& q, std::string_view nome) {
    const auto f = q.findField(nome);
    return f ? f->asDouble() : 0.0;
}
std::string textoOuVazio(const Query& q, std::string_view nome) {
    const auto f = q.findField(nome);
    return f ? f->asString() : std::string{};
}
// A date column that is set (not null and after the zero date).
std::optional<Date> dataDefinida(const Query& q, std::string_view nome) {
    const auto f = q.findField(nome);
    if (!f || f->isNull()) return std::nullopt;
    const Date d = f->asDate();
    // The zero date itself is rejected too, because the comparison includes equality. Callers then
    // hold an empty optional, a case the DATA expression in InsereLancamento covers with
    // CURRENT_DATE.
    if (d <= platform::makeDate(1899, 12, 30)) return std::nullopt;
    return d;
}

// Zero and negative amounts are stored as null, so a column filled through here never holds 0 to
// mean that there was no discount or interest.
void setPositivo(Query& q, std::string_view nome, double v) {
    if (v > 0) q.set(nome, v);
    else q.setNull(nome);
}
void setTextoOuNulo(Query& q, std::string_view nome, const std::string& v) {
    if (v.empty()) q.setNull(nome);
    else q.set(nome, v);
}
// Only an empty flag becomes "F"; other text passes through unchanged.
std::string simNao(const std::string& v) { return v.empty() ? std::string("F") : v; }

}  // namespace

bool TDadosAux::CaixaPorEmpresa() {
    // One register tied to a company is enough to switch the whole system to registers per
    // company. FIRST 1 serves as an existence test, so the code that comes back is not used.
    QryCai.setSql("SELECT FIRST 1 CODCAIXA FROM CAIXAS WHERE CODEMPRESA IS NOT NULL");
    QryCai.open();
    const bool porEmpresa = !QryCai.eof();
    QryCai.close();
    return porEmpresa;
}

std::int16_t TDadosAux::CaixaUsuario() {
    // Not every database has the desktop users' table (or its register column): the statement
    // is prepared only when both are there.
    QryCai.setSql(
        "SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS"
        " WHERE RDB$RELATION_NAME = 'USUARIOS' AND RDB$FIELD_NAME = 'CODCAIXA'");
    QryCai.open();
    // COUNT returns one row even when nothing matches, so N can be read without testing eof. If
    // the column is missing, the method answers 0, which CaixaPadrao takes as no register for the
    // user.
    const bool existe = QryCai.field("N").asInt() > 0;
    QryCai.close();
    if (!existe) return 0;
    QryCai.setSql("SELECT CODCAIXA FROM USUARIOS WHERE CODUSUARIO = :CODUSUARIO");
    QryCai.set("CODUSUARIO", std::int32_t{qwCodUsuario});
    QryCai.open();
    const auto caixa = static_cast<std::int16_t>(QryCai.field("CODCAIXA").asInt());
    QryCai.close();
    return caixa;
}

// The choice runs in this order: with registers per company, the user's own register is ignored
// and the company's default is taken; otherwise the user's register comes first and the general
// default second. CaixaPorEmpresa and CaixaUsuario both work on QryCai, so they have to finish
// before this method sets its own SQL on it.
std::int16_t TDadosAux::CaixaPadrao(std::int32_t pCodEmpresa) {
    const bool porEmpresa = CaixaPorEmpresa();
    if (!porEmpresa) {
        const std::int16_t doUsuario = CaixaUsuario();
        if (doUsuario > 0) return doUsuario;
    }
    if (porEmpresa) {
        // Zero or a negative code means the current company.
        const std::int32_t empresa = pCodEmpresa > 0 ? pCodEmpresa : qwCodEmpresa();
        QryCai.setSql("SELECT FIRST 1 CODCAIXA FROM CAIXAS WHERE PADRAO = 'T' AND CODEMPRESA = :CODEMPRESA");
        QryCai.set("CODEMPRESA", empresa);
    } else {
        QryCai.setSql("SELECT FIRST 1 CODCAIXA FROM CAIXAS WHERE PADRAO = 'T'");
    }
    QryCai.open();
    const auto caixa = static_cast<std::int16_t>(QryCai.field("CODCAIXA").asInt());
    QryCai.close();
    return caixa;
}

// The lookups run in the transaction of pTabela, so they see the same data as the row being
// settled. pTabela must already be on that row, since its columns are read directly.
std::string TDadosAux::HistoricoCRec(const Query& pTabela, std::int16_t pCodPortador) {
    Query q(DataBase, pTabela.transaction());
    q.setSql("SELECT NOME FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
    q.set("CODCLIENTE", intOuZero(pTabela, "CODCLIENTE"));
    q.open();
    const std::string nome = q.field("NOME").asString();
    q.close();
    // The short form returns before the number and the carrier are used, so entries for the same
    // customer all carry the same text.
    if (ModuloDisponivel("Lançamentos: Histórico Resumido")) return "Recto Conta " + nome;

    std::string h = EmpresaSelecionada("PerfilHistoricoRecbtoAbreviado") ? "Recbto Conta " : "Recebimento da conta ";
    h += std::to_string(intOuZero(pTabela, "NROLANCTO")) + "-" + std::to_string(intOuZero(pTabela, "NROPARC"));
    // The document number is added only when the column exists and is above zero. With entry 120,
    // parcel 2 and document 55 the text begins "Recebimento da conta 120-2-55"; with document 0 it
    // stops at "120-2" before the names follow.
    if (pTabela.findField("NRODOCUMENTO") && intOuZero(pTabela, "NRODOCUMENTO") > 0)
        h += "-" + std::to_string(intOuZero(pTabela, "NRODOCUMENTO"));
    q.setSql("SELECT DESCRICAO FROM PORTADORES WHERE CODPORTADOR = :CODPORTADOR");
    q.set("CODPORTADOR", std::int32_t{pCodPortador});
    q.open();
    const std::string portador = q.field("DESCRICAO").asString();
    q.close();
    return h + "-" + nome + "-" + portador;
}

// Writes one LANCAMENTOS row, plus one DESDOBRAMENTOS row when LancaDesdobr is set, and returns
// the new entry number. All statements share one transaction, the caller's or the object's own
// when pTrans is null, so both rows are kept or undone together. Nothing is committed here.
std::int32_t TDadosAux::InsereLancamento(db::Transaction* pTrans, const TLancamento& l) {
    db::Transaction& trans = pTrans ? *pTrans : Transaction;
    Query q(DataBase, trans);

    // The new entry joins the highest lot among this register's 'A' rows, while the entry itself
    // is written with TIPODIARIO 'L'. MAX over no rows is null, and in that case NROLOTE is given
    // no value further down.
    q.setSql("SELECT MAX(NROLOTE) AS LOTE FROM LANCAMENTOS WHERE CODCAIXA = :CODCAIXA AND TIPODIARIO = 'A'");
    q.set("CODCAIXA", l.CodCaixa);
    q.open();
    const std::int32_t lote = q.field("LOTE").asInt();
    q.close();

    // The number is fetched before the insert because it fills two columns, links the split row
    // and is the return value. Firebird generators are not rolled back, so an undone entry leaves
    // a gap in the numbering.
    q.setSql("SELECT NEXT VALUE FOR GEN_LANCAMENTOS_NROLANCTO AS NRO FROM RDB$DATABASE");
    q.open();
    const std::int32_t nro = q.field("NRO").asInt();
    q.close();

    // Columns that only some entries carry (and only some databases have: CODCOND) are named
    // only then; every value is bound.
    const bool baixaSimplesNova = ModuloDisponivel("Contas Receber - Baixa simples nova");
    std::string colunas =
        "NROLANCTO, NROLANCTO_PK, DATA, DATACREDITO, VALOR, TIPO, HISTORICO, ORIGEM, NROORIGEM, AUTOMATICO,"
        " NRODOCUMENTO, CODCAIXA, CODPORTADOR, CODEMPRESA, CODPLANOCONTA, NROLOTE, CODUSUARIO, TIPODIARIO,"
        " VALORCAPITAL, VALORDESCONTO, VALORJUROS, VALORMULTA, VALORDESPESAS_BAIXA, RESIDENCIAL, COMERCIAL,"
        " BOXGARAGEM, DEPOSITO, COMPT, NROSERIE, CODFUNCIONARIO, INTEGRAR_SPED";
    std::string valores =
        ":NRO, :NRO, COALESCE(CAST(:DATA AS DATE), CURRENT_DATE), :DATACREDITO, :VALOR, :TIPO, :HISTORICO,"
        " :ORIGEM, :NROORIGEM, :AUTOMATICO, :NRODOCUMENTO, :CODCAIXA,"
        " (SELECT CODPORTADOR FROM PORTADORES WHERE CODPORTADOR = :CODPORTADOR), :CODEMPRESA, :CODPLANOCONTA,"
        " :NROLOTE, :CODUSUARIO, 'L', :VALORCAPITAL, :VALORDESCONTO, :VALORJUROS, :VALORMULTA, :VALORDESPESAS,"
        " :RESIDENCIAL, :COMERCIAL, :BOXGARAGEM, :DEPOSITO, :COMPT, :NROSERIE, :CODFUNCIONARIO, :INTEGRAR_SPED";
    struct Opcional {
        const char* coluna;
        bool presente;
    };
    // Each test here decides whether a parameter exists in the statement, so the matching q.set
    // below must not run under a wider condition; it would name a parameter that was never added.
    // CODCENTCUSTO and CODCOND are bound under narrower conditions than the ones that add them.
    const Opcional opcionais[] = {
        {"CODCENTCUSTO", l.CodCentCusto >= 1},   {"NROACERTO", l.NroAcerto >= 1},
        {"NROCOBRANCA", l.NroCobranca >= 1},     {"NROLOTELANCTO", l.NroLoteLancto >= 1},
        {"DESCLOTELANCTO", !l.DescLote.empty()}, {"NROREMESSA", l.NroRemessaCheq >= 1},
        {"CODCOND", qwSysCondominios},
    };
    for (const Opcional& o : opcionais) {
        if (!o.presente) continue;
        // Column and parameter share one name: an entry with NroAcerto 8 adds ", NROACERTO" to the
        // columns and ", :NROACERTO" to the values.
        colunas += std::string(", ") + o.coluna;
        valores += std::string(", :") + o.coluna;
    }
    q.setSql("INSERT INTO LANCAMENTOS (" + colunas + ") VALUES (" + valores + ")");
    q.set("NRO", nro);
    q.set("DATA", l.Data);
    q.set("DATACREDITO", l.DataCredito);
    q.set("VALOR", l.Valor).set("TIPO", l.Tipo).set("HISTORICO", l.Historico);
    q.set("ORIGEM", l.Origem).set("NROORIGEM", l.NroOrigem).set("AUTOMATICO", l.Automatico);
    q.set("NRODOCUMENTO", l.NroDocumento);
    if (l.CodCaixa >= 1) q.set("CODCAIXA", l.CodCaixa);
    // The code goes through a subselect on PORTADORES, so a carrier that does not exist there is
    // stored as null instead of an unknown code.
    q.set("CODPORTADOR", l.CodPortador);
    if (l.CodEmpresa >= 1) q.set("CODEMPRESA", l.CodEmpresa);
    // For a split entry the account stays off the main row and goes to DESDOBRAMENTOS instead, as
    // the cost centre does.
    if (l.CodPlanoConta >= 1 && !l.LancaDesdobr) q.set("CODPLANOCONTA", l.CodPlanoConta);
    if (lote >= 1) q.set("NROLOTE", lote);
    q.set("CODUSUARIO", qwUsuario);
    setPositivo(q, "VALORCAPITAL", l.ValorCapital);
    setPositivo(q, "VALORDESCONTO", l.ValorDesconto);
    setPositivo(q, "VALORJUROS", l.ValorJuros);
    // Without the module, 0.0 is passed, which setPositivo turns into null. Penalty and expenses
    // are then not recorded even if the caller filled them in.
    setPositivo(q, "VALORMULTA", baixaSimplesNova ? l.ValorMulta : 0.0);
    setPositivo(q, "VALORDESPESAS", baixaSimplesNova ? l.ValorDespesa : 0.0);
    q.set("RESIDENCIAL", simNao(l.Residencial)).set("COMERCIAL", simNao(l.Comercial));
    q.set("BOXGARAGEM", simNao(l.BoxGaragem)).set("DEPOSITO", simNao(l.Deposito));
    q.set("COMPT", l.DataCompt);
    setTextoOuNulo(q, "NROSERIE", l.NroSerie);
    if (l.CodFuncionario != 0) q.set("CODFUNCIONARIO", l.CodFuncionario);
    setTextoOuNulo(q, "INTEGRAR_SPED", l.IntegrarSPED);
    if (l.CodCentCusto >= 1 && !l.LancaDesdobr) q.set("CODCENTCUSTO", l.CodCentCusto);
    if (l.NroAcerto >= 1) q.set("NROACERTO", l.NroAcerto);
    if (l.NroCobranca >= 1) q.set("NROCOBRANCA", l.NroCobranca);
    if (l.NroLoteLancto >= 1) q.set("NROLOTELANCTO", l.NroLoteLancto);
    if (!l.DescLote.empty()) q.set("DESCLOTELANCTO", l.DescLote);
    if (l.NroRemessaCheq >= 1) q.set("NROREMESSA", l.NroRemessaCheq);
    if (qwSysCondominios && l.CodCond != 0) q.set("CODCOND", l.CodCond);
    q.execute();

    if (l.LancaDesdobr) {
        // A single split row takes the entry's full value, so the split total equals the entry. It
        // is inserted after the main row because it refers to that row's number.
        q.setSql(
            "INSERT INTO DESDOBRAMENTOS (NRODESDOBR, NROLANCTO, CODPLANOCONTA, CODCENTCUSTO, VALOR)"
            " VALUES (NEXT VALUE FOR GEN_DESDOBRAMENTOS_NRODESDOBR, :NROLANCTO, :CODPLANOCONTA, :CODCENTCUSTO,"
            " :VALOR)");
        q.set("NROLANCTO", nro).set("VALOR", l.Valor);
        if (l.CodPlanoConta >= 1) q.set("CODPLANOCONTA", l.CodPlanoConta);
        if (l.CodCentCusto >= 1) q.set("CODCENTCUSTO", l.CodCentCusto);
        q.execute();
    }
    return nro;
}

// Adjusts a copy of the entry before InsereLancamento writes it, so the caller's structure is not
// changed. The employee and the split flag are overwritten here: values the caller sets in
// CodFuncionario or LancaDesdobr have no effect on this path.
std::int32_t TDadosAux::LanctoCaixa(db::Transaction* pTrans, const TLancamento& pLancamento) {
    TLancamento l = pLancamento;
    // Interest is dropped altogether in condominium mode, and a negative amount becomes zero
    // elsewhere.
    if (qwSysCondominios || l.ValorJuros <= 0) l.ValorJuros = 0;
    l.CodFuncionario = 0;
    l.LancaDesdobr = false;
    // Entries of origin 'P' with an origin number never get a split row from here. An 'R' entry
    // from PagtoCRec is not exempt and goes through the account test.
    if (ModuloDisponivel("Contas a Pagar - Desdobramento") && !(l.Origem == "P" && l.NroOrigem > 0)) {
        Query q(DataBase, pTrans ? *pTrans : Transaction);
        q.setSql("SELECT TIPO FROM PLANOCONTAS WHERE CODPLANOCONTA = :CODPLANOCONTA");
        q.set("CODPLANOCONTA", l.CodPlanoConta);
        q.open();
        // The account's own type decides: 'P' in PLANOCONTAS moves the account and cost centre to
        // the split row.
        l.LancaDesdobr = q.field("TIPO").asString() == "P";
        q.close();
    }
    return InsereLancamento(pTrans, l);
}

// Posts the cash entries for the receivable on the current row of pTabela. Columns are read
// through helpers that tolerate their absence, so different data sets can be passed, but a missing
// column silently counts as 0 or empty text. The result is either one entry per carrier part of
// the sale or a single entry for the whole payment.
void TDadosAux::PagtoCRec(db::Transaction* pTrans, Query* pTabela) {
    if (pTabela == nullptr) MsgErro("pTabela = null");
    const Query& r = *pTabela;

    const std::int32_t centroCusto = intOuZero(r, "CODCENTCUSTO");
    // Payment and credit dates: the database's current date when the row has none.
    const std::optional<Date> dataPagto = dataDefinida(r, "DATAPAGTO");
    const std::optional<Date> dataCredito = dataDefinida(r, "DATACREDITO");
    const double desconto = doubleOuZero(r, "VALORDESCONTO");
    const double juros = doubleOuZero(r, "VALORJUROS");
    const double multa = doubleOuZero(r, "VALORMULTA");
    // The choice depends on which column exists, not on its value: VALDESPESAS holding 0 still
    // wins over VALORDESPESAS_BAIXA.
    const double despesas = r.findField("VALDESPESAS")           ? doubleOuZero(r, "VALDESPESAS")
                            : r.findField("VALORDESPESAS_BAIXA") ? doubleOuZero(r, "VALORDESPESAS_BAIXA")
                                                                 : 0.0;
    // NROVENDA stands in only when the data set has no NRODOCUMENTO column; a document number of 0
    // is kept as 0.
    const std::int32_t documento =
        r.findField("NRODOCUMENTO") ? intOuZero(r, "NRODOCUMENTO") : intOuZero(r, "NROVENDA");
    // Document 1234 with parcel 2 becomes "001234/02".
    const std::string textoDocumento =
        platform::formatFloat("000000", documento) + "/" + platform::formatFloat("00", intOuZero(r, "NROPARC"));

    // Holds what all entries of this payment have in common. Each entry starts from a copy, so
    // amounts and carrier of one part cannot carry over into the next.
    TLancamento base;
    base.Data = dataPagto;
    base.DataCredito = dataCredito;
    base.Tipo = "E";
    base.CodCaixa = intOuZero(r, "CODCAIXA");
    base.Origem = "R";
    // Together with origin 'R', this number ties the cash entry back to its receivable.
    base.NroOrigem = intOuZero(r, "NROLANCTO");
    base.Automatico = "T";
    base.CodEmpresa = intOuZero(r, "CODEMPRESA");
    base.CodPlanoConta = intOuZero(r, "CODPLANOCONTA");
    base.CodCentCusto = centroCusto;
    base.NroSerie = textoOuVazio(r, "NROSERIE");
    base.Residencial = base.Comercial = base.BoxGaragem = base.Deposito = "F";
    base.IntegrarSPED = "F";

    // Payment of the sale's orders split among carriers that settle at billing.
    db::Transaction& trans = pTrans ? *pTrans : Transaction;
    Query desdobr(DataBase, trans);
    // Only order parts with no parcel number, or 0, and a carrier marked BAIXACONTA = 'T' qualify.
    desdobr.setSql(
        "SELECT PD.CODPORTADOR, PD.VALOR FROM PED_DESDOBRAMENTO PD"
        " JOIN PEDIDOS P ON P.NROPEDIDO = PD.NROPEDIDO"
        " JOIN PORTADORES PT ON PT.CODPORTADOR = PD.CODPORTADOR"
        " WHERE P.NROVENDA = :NROVENDA AND COALESCE(PD.NROPARC, 0) = 0 AND PT.BAIXACONTA = 'T'");
    desdobr.set("NROVENDA", intOuZero(r, "NROVENDA"));
    struct Parte {
        std::int16_t portador;
        double valor;
    };
    // The parts are collected first and the cursor is closed, so no result set is open while
    // LanctoCaixa runs its own queries and inserts on the same transaction.
    std::vector<Parte> partes;
    for (Query& d : desdobr.rows())
        partes.push_back({static_cast<std::int16_t>(d.field("CODPORTADOR").asInt()), d.field("VALOR").asDouble()});
    desdobr.close();

    for (const Parte& p : partes) {
        TLancamento l = base;
        // A part's value is both the amount and the principal. The row's discount, interest,
        // penalty, expenses and document text are not copied to these entries.
        l.Valor = l.ValorCapital = p.valor;
        l.Historico = HistoricoCRec(r, p.portador);
        l.CodPortador = p.portador;
        LanctoCaixa(pTrans, l);
    }
    // The single entry is posted only when there are no parts; doing both would enter the payment
    // twice.
    if (partes.empty()) {
        TLancamento l = base;
        const auto portador = static_cast<std::int16_t>(intOuZero(r, "CODPORTADOR"));
        // The amount is what was paid and the principal is the title's own value: a title of 100
        // paid with 10 of interest gives Valor 110, ValorCapital 100 and ValorJuros 10.
        l.Valor = doubleOuZero(r, "VALORPAGO");
        l.ValorCapital = doubleOuZero(r, "VALOR");
        l.ValorDesconto = desconto;
        l.ValorJuros = juros;
        l.ValorMulta = multa;
        l.ValorDespesa = despesas;
        l.NroDocumento = textoDocumento;
        l.CodPortador = portador;
        l.Historico = HistoricoCRec(r, portador);
        LanctoCaixa(pTrans, l);
    }
}

// Marks the receivable as paid, reloads it and posts the cash entry from the stored row. The
// update has to come first, because PagtoCRec takes dates, amounts and accounts from the reloaded
// row and not from d. pQry belongs to the caller and must run in a transaction that sees this
// update; it is left open on the row afterwards.
void TDadosAux::BaixarCRec(db::Transaction* pTrans, Query& pQry, const TBaixarCRec& d) {
    db::Transaction& trans = pTrans ? *pTrans : Transaction;
    Query q(DataBase, trans);
    // The COALESCE calls settle missing input. Account and cost centre keep their stored values,
    // the payment date becomes today, and the credit date falls back to the payment date and then
    // to today: paid on the 10th with no credit date, the title is credited on the 10th.
    std::string sql =
        "UPDATE CONTASRECEBER SET"
        " DATAPAGTO = COALESCE(CAST(:DATAPAGTO AS DATE), CURRENT_DATE),"
        " VALORPAGO = :VALORPAGO, SITUACAO = 'P',"
        " VALORDESCONTO = :VALORDESCONTO, VALORJUROS = :VALORJUROS,"
        " CODPLANOCONTA = COALESCE(CAST(:CODPLANOCONTA AS INTEGER), CODPLANOCONTA),"
        " CODCENTCUSTO = COALESCE(CAST(:CODCENTCUSTO AS INTEGER), CODCENTCUSTO),"
        " DATACREDITO = COALESCE(CAST(:DATACREDITO AS DATE), CAST(:DATAPAGTO AS DATE), CURRENT_DATE)";
    // The note goes after the stored one on a new line; a row without a note just takes it.
    if (!d.Obs.empty())
        sql +=
            ", OBS = CASE WHEN OBS IS NULL THEN CAST(:OBS AS VARCHAR(2000))"
            " ELSE OBS || ASCII_CHAR(13) || CAST(:OBS AS VARCHAR(2000)) END";
    sql += " WHERE NROLANCTO = :NROLANCTO";
    q.setSql(sql);
    q.set("DATAPAGTO", d.DataPagto);
    q.set("VALORPAGO", d.ValorPago);
    setPositivo(q, "VALORDESCONTO", d.ValorDesconto);
    setPositivo(q, "VALORJUROS", d.ValorJuros);
    // A code of zero or less is not bound, so it cannot overwrite the account already on the
    // title.
    if (d.CodPlanoConta > 0) q.set("CODPLANOCONTA", d.CodPlanoConta);
    if (d.CodCentCusto > 0) q.set("CODCENTCUSTO", d.CodCentCusto);
    q.set("DATACREDITO", d.DataCredito);
    // The :OBS parameter exists only when the note was added to the SQL, so this test has to match
    // the one above.
    if (!d.Obs.empty()) q.set("OBS", d.Obs);
    q.set("NROLANCTO", d.NroLancto);
    // Posting the payment of a receivable that is not there would write an empty cash entry.
    if (q.execute() == 0) MsgErro("Conta a receber Nº " + std::to_string(d.NroLancto) + " não encontrada");

    pQry.setSql("SELECT * FROM CONTASRECEBER WHERE NROLANCTO = :NROLANCTO");
    pQry.set("NROLANCTO", d.NroLancto);
    pQry.open();
    // The same transaction pointer is passed on, so the settlement and its cash entry are
    // committed or rolled back together.
    PagtoCRec(pTrans, &pQry);
}

// Adds one row to LANCAMENTOS_COMP, with its number drawn from the generator inside the insert, so
// the caller does not get that number back. The only return value is true, which therefore says no
// more than that execute came back.
bool TDadosAux::LanctoComp(db::Transaction* pTrans, Date pData, double pValor, std::int32_t pCodPlanoConta,
                           std::int32_t pCodCentCusto, std::int32_t pNroOrigem, std::string_view pOrigem) {
    Query q(DataBase, pTrans ? *pTrans : Transaction);
    q.setSql(
        "INSERT INTO LANCAMENTOS_COMP (NROLANCTO, CODPLANOCONTA, CODCENTCUSTO, DATA, VALOR, NROORIGEM, ORIGEM)"
        " VALUES (NEXT VALUE FOR GEN_LANCAMENTOS_COMP_NROLANCTO, :CODPLANOCONTA, :CODCENTCUSTO, :DATA, :VALOR,"
        " :NROORIGEM, :ORIGEM)");
    // Account and cost centre are bound exactly as given, without the test for 1 or more that
    // InsereLancamento applies, so a 0 reaches the table as 0. The origin fields below are bound
    // only when they are filled in.
    q.set("CODPLANOCONTA", pCodPlanoConta).set("CODCENTCUSTO", pCodCentCusto).set("DATA", pData);
    q.set("VALOR", pValor);
    if (pNroOrigem >= 1) q.set("NROORIGEM", pNroOrigem);
    if (!pOrigem.empty()) q.set("ORIGEM", pOrigem);
    q.execute();
    return true;
}

}  // namespace quenzo
