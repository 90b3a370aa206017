/*
 * Builds the observation texts of one sale's invoice, OBSCorpo, DadosAdic and ObsFisco, and
 * separately refreshes the sale's rows in VENDAS_OBSNFE. ObservacoesNota creates an Observacoes
 * object and runs Executar, which loads company and client values first and then calls the
 * numbered steps, each adding to the same TObs. The order of the steps is the order of the text,
 * apart from step 4, which also writes in front. The steps share one query object, so a step
 * copies what it needs before the next read replaces the result. c.Fiscal decides which of the
 * last steps run. LancarObservacoesNFe stands apart and works only on the data set and query it is
 * given.
 */
#include "billing/UCalculoObs.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataField;
using platform::db::DataSet;
using platform::db::KeepPosition;
using platform::db::Query;

namespace {

constexpr const char* CRLF = "\r\n";

std::string Dinheiro(double v) { return platform::formatFloat("#,###,##0.00", v); }
std::string Mascara(std::string_view m, double v) { return platform::formatFloat(m, v); }
// The break goes in front even when x is empty, so the first text appended leaves a leading break.
// Executar trims it off OBSCorpo and DadosAdic at the end.
void Anexar(std::string& x, const std::string& t) { x += CRLF + t; }

// Characters of code 32 or below off both ends.
std::string Aparar(const std::string& s) {
    // i and f bound the half-open range that is kept. The casts to unsigned char matter: bytes
    // above 127, as in UTF-8 accented letters, could otherwise compare as negative and be cut off.
    // A text of nothing but blanks ends with i equal to f and gives an empty string.
    std::size_t i = 0, f = s.size();
    while (i < f && static_cast<unsigned char>(s[i]) <= 32) ++i;
    while (f > i && static_cast<unsigned char>(s[f - 1]) <= 32) --f;
    return s.substr(i, f - i);
}

// Only the full pair is replaced, so a lone "\r" or "\n" stays: "a\r\nb" becomes "a b". Searching
// from the start each time still ends, because every pass removes a pair and the space put in
// cannot form a new one.
std::string TrocarQuebras(std::string s) {
    for (std::size_t p; (p = s.find(CRLF)) != std::string::npos;) s.replace(p, 2, " ");
    return s;
}

// Meant for one run: o starts empty and Executar returns a copy of it, so a second run on the same
// object would add to the first run's texts. The object keeps references to the calculator and its
// data sets, which must outlive it.
class Observacoes {
public:
    Observacoes(const TCalculadoraObs& pCalc, std::int32_t pNroVenda)
        : c(pCalc), V(pCalc.Vendas), D(pCalc.Dados), q(pCalc.QryAux), nroVenda(pNroVenda) {}

    TObs Executar(std::string_view pCodNatOper, std::int32_t pCodCliente, bool pJuntarMensagens, double VALTOTAL,
                  double RETPIS, double RETCOFINS, double RETCSLL, double IRRF, double BCIRRF);

private:
    bool Modulo(std::string_view m) const { return D.ModuloDisponivel(m); }
    bool Perfil(std::string_view p) const { return D.EmpresaSelecionada(p); }
    // Int, Txt and Num read the sale row on which V currently stands. Steps that must cope with a
    // missing column ask V.FindField and test for null instead.
    std::int32_t Int(const char* n) const { return V.FieldByName(n).AsInteger(); }
    std::string Txt(const char* n) const { return V.FieldByName(n).AsString(); }
    double Num(const char* n) const { return V.FieldByName(n).AsFloat(); }
    // A select on the calculator's work data set, the sale bound as NROVENDA when named.
    Query& Abrir(const std::string& sql) {
        // Closing drops whatever result the shared query still holds. A step must therefore copy
        // its values into locals before it calls Abrir again.
        q.close();
        q.setSql(sql);
        // Statements that do not name the sale, such as the one listing VENDEDORES, skip the
        // binding. This is a plain text search, so a parameter whose name merely begins with
        // NROVENDA would match too and must not be used.
        if (sql.find(":NROVENDA") != std::string::npos) q.set("NROVENDA", nroVenda);
        return q;
    }
    // Adds one more named value after the other overload has set the statement. Both overloads
    // return the query unopened, so the caller can bind further values and must call open()
    // itself.
    Query& Abrir(const std::string& sql, const char* nome, const platform::db::ParamValue& valor) {
        Abrir(sql);
        q.param(nome).setValue(valor);
        return q;
    }

    // True only when the items data set holds the sale's stored items (TCalculadoraObs::ItensGravados),
    // has the named columns and none of its rows passes: then a read of the sale's items that needs such
    // a row finds nothing. A row being edited or a filter leaves the answer to the read.
    bool NenhumItem(std::initializer_list<const char*> pColunas,
                    const std::function<bool(const DataSet&)>& pPassa) const;

    // The settings print the retained ST in the items' additional data instead (step 5 only).
    bool ProdutosLevamSTRetido() const;

    void Pedidos();
    void Mensagens(std::string_view pCodNatOper, bool pJuntar);
    void Cliente(std::int32_t pCodCliente);
    void STRetido();
    void DescontoConcedido();
    void RetencoesServicos();
    void INSS();
    void Devolucoes();
    void Cubagem();
    void Manifesto();
    void Desonerado();
    void Unidades();
    void Diferido();
    void STCnae();
    void Referencias();
    void DescontosDetalhados();
    void Series();
    void Troco();
    void DiferimentoPR();
    void PedidosVinculados();
    void MetrosCubicos();
    void Credito();
    void OrgaosPublicos(double VALTOTAL, double RETPIS, double RETCOFINS, double RETCSLL, double IRRF, double BCIRRF);
    void Trocas();
    void NotaTroca();

    const TCalculadoraObs& c;
    DataSet& V;
    quenzo::TDadosAux& D;
    Query& q;
    std::int32_t nroVenda;
    TObs o;
    // These client and company values are filled at the start of Executar, before any step runs.
    // The defaults here matter only until then.
    bool destacarBaseST = false, baseSTUnitario = false;
    std::int32_t enquadramento = 0;
    std::string pessoa;
    double percINSS = 0;
    bool semCNAE = false;  // no client, or one without an activity code
};

// The six amounts are used by step 26 alone and so have no effect when c.Fiscal is set.
// pCodNatOper and pCodCliente serve steps 3 and 4, while the other steps take CODNATOPER and
// CODCLIENTE from the sale row. A new step belongs where its text should appear, since nearly all
// of them append.
TObs Observacoes::Executar(std::string_view pCodNatOper, std::int32_t pCodCliente, bool pJuntarMensagens,
                           double VALTOTAL, double RETPIS, double RETCOFINS, double RETCSLL, double IRRF,
                           double BCIRRF) {
    // 1. the company's settings and regime and the client's person, INSS rate and activity code of
    // steps 5, 7, 8 and 16 (no step writes a company, client or setting)
    const quenzo::TEmpresaOperacao empresa = D.Empresa(Int("CODEMPRESA"));
    const quenzo::TClienteOperacao cliente = D.Cliente(Int("CODCLIENTE"));
    destacarBaseST = empresa.DESTACAR_BASESTRET == "T";
    baseSTUnitario = empresa.DESTACAR_BASESTRET_UNIT == "T";
    enquadramento = empresa.ENQUADRAMENTO;
    pessoa = cliente.PESSOA;
    percINSS = cliente.PERCINSS;
    semCNAE = !cliente.CNAE;

    Pedidos();                                 // 2
    Mensagens(pCodNatOper, pJuntarMensagens);  // 3
    Cliente(pCodCliente);                      // 4
    STRetido();                                // 5
    DescontoConcedido();                       // 6
    RetencoesServicos();                       // 7
    INSS();                                    // 8
    Devolucoes();                              // 9
    Cubagem();                                 // 10

    // A data set without the column skips the step, just as a zero number does.
    if (const DataField* f = V.FindField("NRORECARGA"); f && f->AsInteger() > 0)  // 11
        Anexar(o.DadosAdic, "Recarga Referente a Nota Fiscal Nro " + std::to_string(f->AsInteger()));

    Manifesto();            // 12
    Desonerado();           // 13
    Unidades();             // 14
    Diferido();             // 15
    STCnae();               // 16
    Referencias();          // 17
    DescontosDetalhados();  // 18
    Series();               // 19

    // The justification is appended as it stands; an empty one still adds its line break.
    if (Int("NROVENDA_ESTORNO") > 0) Anexar(o.DadosAdic, Txt("JUSTIFICATIVA_ESTORNO"));  // 20

    Troco();          // 21
    DiferimentoPR();  // 22
    // A fiscal run ends with steps 23 and 24. A classic run leaves out 23 and goes from 24 to 28.
    if (c.Fiscal) {
        PedidosVinculados();  // 23
        MetrosCubicos();      // 24
    } else {
        MetrosCubicos();                                                     // 24
        Credito();                                                           // 25
        OrgaosPublicos(VALTOTAL, RETPIS, RETCOFINS, RETCSLL, IRRF, BCIRRF);  // 26
        Trocas();                                                            // 27
        NotaTroca();                                                         // 28
    }
    q.close();
    // 29.
    o.OBSCorpo = Aparar(o.OBSCorpo);
    // The trim has to wait for the last step: steps put a break before their text, some leave one
    // behind it, and steps 4 and 19 look at whether DadosAdic is empty while they build.
    o.DadosAdic = Aparar(o.DadosAdic);
    return o;
}

bool Observacoes::NenhumItem(std::initializer_list<const char*> pColunas,
                             const std::function<bool(const DataSet&)>& pPassa) const {
    DataSet& P = c.Prods;
    // Here false means "not known", not "an item was found". The caller then goes on to its query,
    // so every doubtful case costs a read but loses no text.
    if (!c.ItensGravados || !P.Active() || P.Editing() || P.Filtered()) return false;
    for (const char* coluna : pColunas)
        if (!P.FindField(coluna)) return false;
    // The loop moves the cursor of a data set that belongs to the calculator. posicao is created
    // before First and lives until the function returns, whichever return is taken.
    KeepPosition posicao(P);
    for (P.First(); !P.Eof(); P.Next())
        if (pPassa(P)) return false;
    // Reached when no row passed, which includes a data set with no rows at all.
    return true;
}

bool Observacoes::ProdutosLevamSTRetido() const {
    // Runs on a separate query from D.Consultas because STRetido calls this while q is open on its
    // first row; Abrir here would destroy that result. RDB$DATABASE has exactly one row in
    // Firebird, so both subselects arrive in a single read. The general setting and at least one
    // of the three fields must be switched on.
    auto s = D.Consultas.Obter(
        "SELECT (SELECT FIRST 1 IMP_INFADPROD FROM CONFIG) AS IMP_INFADPROD, (SELECT COUNT(*) FROM IMP_INFADPROD "
        "WHERE CAMPO IN ('BC ICMS-ST Retido', 'Valor ICMS-ST Retido', 'Valor ICMS Substituto') AND SITUACAO = 'T') "
        "AS CAMPOS FROM RDB$DATABASE");
    s->open();
    return s->field("IMP_INFADPROD").asString() == "T" && s->field("CAMPOS").asInt() >= 1;
}

// 2. observations of the orders billed into the sale
void Observacoes::Pedidos() {
    // The distributor's orders by their sale, the others' through the items' links.
    Abrir("SELECT NROPEDIDO, OBSADICIONAIS, OBS FROM VENDA_PEDIDOS_OBS(:NROVENDA, :DIRETO)", "DIRETO",
          std::string(D.qwSysDistrib ? "T" : "F"))
        .open();
    struct Pedido {
        std::string nro, adicionais, obs;
    };
    // The orders are collected before any text is written, because the loop must know whether
    // another order follows to place the comma.
    std::vector<Pedido> pedidos;
    // OBS is left empty in a fiscal run, where the block that would send it is switched off as
    // well.
    for (; !q.eof(); q.next())
        pedidos.push_back({q.field("NROPEDIDO").asString(), q.field("OBSADICIONAIS").asString(),
                           c.Fiscal ? std::string() : q.field("OBS").asString()});
    q.close();
    // With orders 10 and 11 holding "a" and "b", the in-line form gives "Pedido Nº 10: a, Pedido
    // Nº 11: b". The other form puts each number and text on lines of their own, ended by carriage
    // returns.
    const bool emLinha = Perfil("PerfilObsPedidosEmLinha");
    const bool enviar = !c.Fiscal && Modulo("Envio das Observações do Pedido ao Faturamento");
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        const Pedido& p = pedidos[i];
        if (!p.adicionais.empty()) {
            if (emLinha) o.DadosAdic += "Pedido Nº " + p.nro + ": " + TrocarQuebras(quenzo::TextoAparado(p.adicionais));
            else o.DadosAdic += "Pedido Nº " + p.nro + "\r" + p.adicionais + "\r\r";
        }
        if (emLinha && i + 1 < pedidos.size()) o.DadosAdic += ", ";
        // This block comes in addition to the numbered text above. With qwSysDistrib it sends OBS,
        // otherwise OBSADICIONAIS, and an order with both texts empty adds nothing.
        if (enviar && !(p.obs.empty() && p.adicionais.empty()))
            o.DadosAdic += (D.qwSysDistrib ? p.obs : p.adicionais) + CRLF;
    }
}

// 3. configured messages
void Observacoes::Mensagens(std::string_view pCodNatOper, bool pJuntar) {
    // Four statements can supply the messages: the procedure for a fiscal run, the caller's nature
    // for a classic sale without items, all sources joined when pJuntar is set, and otherwise one
    // message per item. Each must return DESCRICAO and TIPOOBS, because one loop reads them all.
    std::string sql;
    // Stays true in a fiscal run, where the items are not counted because the procedure is used
    // either way.
    bool temItens = true;
    if (!c.Fiscal) {
        Abrir("SELECT COUNT(*) FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA").open();
        temItens = q.fieldAt(0).asInt() > 0;
    }
    if (c.Fiscal) {
        // The schema's procedure: its call compiles in a fraction of the statement it runs.
        sql = "SELECT DESCRICAO, TIPOOBS FROM VENDA_MENSAGENS_REGRAS(:NROVENDA)";
    } else if (!temItens) {
        // This statement has no :NROVENDA, so Abrir binds nothing; CODNATOPER is set further down
        // under the same condition. A change to one of the two places needs the other.
        sql =
            "SELECT M.DESCRICAO, N.TIPOOBS FROM NATOPERACAO N LEFT JOIN MENSNATOPERACAO M "
            "ON M.CODMENSAGEM = N.CODMENSAGEM WHERE N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))";
    } else if (pJuntar) {
        // Shared by the four later arms of the union, which rely on its aliases VP, N and ST. Its
        // inner join on NATOPERACAO means an item whose nature is not found can contribute only
        // through the first arm, the item's own message.
        const char* base =
            " FROM VENDAS_PRODS VP JOIN NATOPERACAO N ON N.CODNATOPER = VP.CODNATOPER "
            "LEFT JOIN SIT_TRIB ST ON ST.CODSIT_TRIB = VP.SITTRIB ";
        // UNION without ALL removes equal pairs of text and kind, so ten items with the same
        // nature message give one row. The arms cover, in turn, the item, its nature, its tax
        // situation, its subgroup and its fiscal class. A source that sets the message itself
        // reports kind 'D'; failing that, the later arms fall back to the nature's TIPOOBS.
        sql =
            "SELECT M.DESCRICAO, CASE WHEN VP.CODMENSAGEM IS NOT NULL THEN 'D' END AS TIPOOBS FROM VENDAS_PRODS VP "
            "LEFT JOIN MENSNATOPERACAO M ON M.CODMENSAGEM = VP.CODMENSAGEM WHERE VP.NROVENDA = :NROVENDA "
            "UNION SELECT M.DESCRICAO, CASE WHEN ST.CODMENSAGEM IS NOT NULL THEN 'D' ELSE N.TIPOOBS END" +
            std::string(base) +
            "LEFT JOIN MENSNATOPERACAO M ON M.CODMENSAGEM = N.CODMENSAGEM WHERE VP.NROVENDA = :NROVENDA "
            "UNION SELECT M.DESCRICAO, CASE WHEN ST.CODMENSAGEM IS NOT NULL THEN 'D' ELSE N.TIPOOBS END" +
            base +
            "LEFT JOIN MENSNATOPERACAO M ON M.CODMENSAGEM = ST.CODMENSAGEM WHERE VP.NROVENDA = :NROVENDA "
            "UNION SELECT M.DESCRICAO, CASE WHEN SG.CODMENSAGEM IS NOT NULL THEN 'D' ELSE N.TIPOOBS END" +
            base +
            "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = VP.CODPRODUTO LEFT JOIN SUBGRUPOS SG ON SG.CODGRUPO = "
            "PR.CODGRUPO AND SG.CODSUBGRUPO = PR.CODSUBGRUPO LEFT JOIN MENSNATOPERACAO M ON M.CODMENSAGEM = "
            "SG.CODMENSAGEM WHERE VP.NROVENDA = :NROVENDA "
            "UNION SELECT M.DESCRICAO, CASE WHEN CF.CODMENSAGEM IS NOT NULL THEN 'D' ELSE N.TIPOOBS END" +
            base +
            "LEFT JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = VP.CODCLASSFISCAL LEFT JOIN MENSNATOPERACAO M ON "
            "M.CODMENSAGEM = CF.CODMENSAGEM WHERE VP.NROVENDA = :NROVENDA";
    } else {
        // One message per item: the first that exists, in this order.
        sql =
            "SELECT TEXTO AS DESCRICAO, TIPOOBS FROM (SELECT MIN(VP.CODNATOPER) AS ORDEM, "
            "COALESCE(MI.DESCRICAO, MSG.DESCRICAO, MST.DESCRICAO, MCF.DESCRICAO, MN.DESCRICAO) AS TEXTO, "
            "CASE WHEN ST.CODMENSAGEM IS NOT NULL THEN 'D' WHEN CF.CODMENSAGEM IS NOT NULL THEN CF.TIPOOBS "
            "ELSE N.TIPOOBS END AS TIPOOBS "
            "FROM VENDAS_PRODS VP JOIN NATOPERACAO N ON N.CODNATOPER = VP.CODNATOPER "
            "LEFT JOIN SIT_TRIB ST ON ST.CODSIT_TRIB = VP.SITTRIB "
            "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = VP.CODPRODUTO "
            "LEFT JOIN SUBGRUPOS SG ON SG.CODGRUPO = PR.CODGRUPO AND SG.CODSUBGRUPO = PR.CODSUBGRUPO "
            "LEFT JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = VP.CODCLASSFISCAL "
            "LEFT JOIN MENSNATOPERACAO MI ON MI.CODMENSAGEM = VP.CODMENSAGEM "
            "LEFT JOIN MENSNATOPERACAO MSG ON MSG.CODMENSAGEM = SG.CODMENSAGEM "
            "LEFT JOIN MENSNATOPERACAO MST ON MST.CODMENSAGEM = ST.CODMENSAGEM "
            "LEFT JOIN MENSNATOPERACAO MCF ON MCF.CODMENSAGEM = CF.CODMENSAGEM "
            "LEFT JOIN MENSNATOPERACAO MN ON MN.CODMENSAGEM = N.CODMENSAGEM "
            "WHERE VP.NROVENDA = :NROVENDA GROUP BY 2, 3) ORDER BY ORDEM";
    }
    // The per-item statement groups by text and kind, so items sharing a message give one row,
    // placed by the lowest nature code among them. If items of natures 5.102 and 6.102 share text
    // A and another item of 5.405 has text B, the order is A, then B.
    Abrir(sql);
    if (!c.Fiscal && !temItens) q.set("CODNATOPER", std::string(pCodNatOper));
    q.open();
    for (; !q.eof(); q.next()) {
        const std::string texto = q.field("DESCRICAO").asString();
        // Kind "C" goes to OBSCorpo alone. Any other kind, an empty one included, is meant for
        // both DadosAdic and ObsFisco.
        if (q.field("TIPOOBS").asString() == "C") {
            Anexar(o.OBSCorpo, texto);
        } else {
            if (o.DadosAdic != texto) Anexar(o.DadosAdic, texto);
            if (o.ObsFisco != texto) Anexar(o.ObsFisco, texto);
        }
    }
    q.close();
}

// 4. the client's observations and the use-and-consumption notice
void Observacoes::Cliente(std::int32_t pCodCliente) {
    // Without a client code there is neither a client text nor a notice.
    if (pCodCliente <= 0) return;
    Abrir("SELECT OBSADICIONAIS, CONSUM_FINAL FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE", "CODCLIENTE",
          std::int64_t{pCodCliente})
        .open();
    const std::string adicionais = q.field("OBSADICIONAIS").asString();
    const bool consumo = q.field("CONSUM_FINAL").asString() == "T";
    q.close();
    // The client's text goes in front, ahead of what steps 2 and 3 have written. Moving this step
    // later would put it before the texts of those further steps too.
    if (!adicionais.empty()) o.DadosAdic = adicionais + o.DadosAdic;
    if (Perfil("PerfilAvisoUsoConsumo") && consumo) {
        // The break is a bare carriage return, added only when there is a text to separate from.
        if (!o.DadosAdic.empty()) o.DadosAdic += "\r";
        o.DadosAdic += "MERCADORIA DESTINADA PARA USO E CONSUMO";
    }
}

// 5. ICMS-ST retained earlier, per NCM
void Observacoes::STRetido() {
    // Either the company's flag or the profile switches this step on. The client must also have
    // DESTACARSTRETIDO set, which the statement checks by returning no rows otherwise.
    if (!(destacarBaseST || Perfil("PerfilDestacarStRetido")) || !V.FindField("CODCLIENTE")) return;
    // The tax situation is compared from its second character on, so '060' matches through '60'
    // and '0500' through '500'. Items with a PERC_ST above zero are left out. Sums are made per
    // fiscal class and sorted by NCM, so two classes with the same NCM give two lines.
    Abrir(
        "SELECT CF.CODCLASSFISCAL, CF.COD_NCM, CF.DESCRICAO, CL.DESTACARSTRETIDO, SUM(VP.BASESTRET) AS BASESTRET, "
        "SUM(VP.VALICMSSTRET) AS VALICMSSTRET, SUM(VP.VALFCPSTRET) AS VALFCPSTRET, "
        "SUM(VP.VALICMSSUBSTITUTO) AS VALICMSSUBSTITUTO FROM VENDAS V "
        "JOIN CLIENTES CL ON CL.CODCLIENTE = :CODCLIENTE "
        "LEFT JOIN VENDAS_PRODS VP ON VP.NROVENDA = V.NROVENDA "
        "LEFT JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = VP.CODCLASSFISCAL "
        "WHERE V.NROVENDA = :NROVENDA AND CL.DESTACARSTRETIDO = 'T' "
        "AND (COALESCE(VP.COMSUBSTITUICAO, 'F') = 'T' OR SUBSTRING(VP.SITTRIB FROM 2 FOR 3) = '500' "
        "OR SUBSTRING(VP.SITTRIB FROM 2 FOR 2) = '60') AND COALESCE(VP.PERC_ST, 0) <= 0 "
        "GROUP BY CF.CODCLASSFISCAL, CF.COD_NCM, CF.DESCRICAO, CL.DESTACARSTRETIDO ORDER BY CF.COD_NCM",
        "CODCLIENTE", std::int64_t{Int("CODCLIENTE")});
    q.open();
    // The end of data is tested first, which spares the settings read when no item qualifies. When
    // the items already carry these values, the step writes nothing.
    if (q.eof() || ProdutosLevamSTRetido()) {
        q.close();
        return;
    }
    const std::string u = baseSTUnitario ? "unitário" : "";
    for (; !q.eof(); q.next()) {
        const std::string ncm = q.field("COD_NCM").asString();
        const double base = q.field("BASESTRET").asDouble(), valor = q.field("VALICMSSTRET").asDouble();
        // Both the base and the tax must be above zero for the amounts to be printed. FCP and
        // substitute ICMS are optional additions, each shown only when its own sum is positive.
        if (base > 0 && valor > 0) {
            std::string t = "NCM: " + ncm + " Base ST retido " + u + ": R$ " + Dinheiro(base) + " Valor ST retido " +
                            u + ": R$ " + Dinheiro(valor);
            if (const double fcp = q.field("VALFCPSTRET").asDouble(); fcp > 0)
                t += " Valor FCP retido " + u + ": R$ " + Dinheiro(fcp);
            if (const double sub = q.field("VALICMSSUBSTITUTO").asDouble(); sub > 0)
                t += " Valor ICMS Substituto " + u + ": R$ " + Dinheiro(sub);
            Anexar(o.DadosAdic, t);
        } else if (c.Fiscal || Txt("TIPODOC") != "F") {
            // Stands in when the base or the tax is missing. A fiscal run writes it for every kind
            // of document; a classic run leaves it out for kind "F".
            Anexar(o.DadosAdic, "NCM: " + ncm + " consultar");
        }
    }
    q.close();
}

// 6. discount granted in the orders
void Observacoes::DescontoConcedido() {
    if (!Perfil("PerfilDescontoConcedidoObs")) return;
    // The discount is worked out from the order items linked to the sale's items, not from the
    // sale's own prices. An item of 10 units at 5.00 with 8% off adds 10 * 5 * 8 / 100 = 4.00. An
    // empty quantity, price or percentage makes that item count as zero.
    Abrir(
        "SELECT SUM(COALESCE(PP.QTDE, 0) * COALESCE(PP.PRECO_S_DESC, 0) * COALESCE(PP.PERCDESCONTO, 0) / 100) "
        "FROM VENDAS_PRODS VP JOIN PED_PRODS_VENDS PV ON PV.NROVENDA = VP.NROVENDA AND PV.NROITEM_VEN = VP.NROITEM "
        "JOIN PED_PRODS PP ON PP.NROPEDIDO = PV.NROPEDIDO AND PP.NROITEM = PV.NROITEM WHERE VP.NROVENDA = :NROVENDA")
        .open();
    const double total = q.fieldAt(0).asDouble();
    q.close();
    if (total > 0) Anexar(o.OBSCorpo, "DESCONTO CONCEDIDO EM PEDIDO DE " + Dinheiro(total));
}

// 7. withholdings on services
void Observacoes::RetencoesServicos() {
    const DataField* servico = V.FindField("VALSERVICO");
    // A missing column counts as a service value of zero, which in the lookup below matches only
    // rows without a minimum value.
    const double valServico = servico ? servico->AsFloat() : 0;
    // The two routes exclude each other: rates from EMPRESAS_NFSTRIB when the calculator asks for
    // them on a kind "S" document, or the fixed rates further down. A lookup that finds no row
    // does not fall back to the fixed rates.
    if (c.CalcNFSTrib && Txt("TIPODOC") == "S") {
        // A criterion left open in the table fits every client, and the descending sort prefers
        // the more specific row. With rows for minimum values 0, 1000 and 5000 and otherwise equal
        // criteria, a service of 3000 fits the first two and takes the one for 1000. Changing the
        // sort changes which rates are printed.
        Abrir(
            "SELECT FIRST 1 E.* FROM EMPRESAS_NFSTRIB E JOIN CLIENTES CL ON CL.CODCLIENTE = :CODCLIENTE "
            "JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE JOIN EMPRESAS EM ON EM.CODEMPRESA = E.CODEMPRESA "
            "WHERE E.CODEMPRESA = :CODEMPRESA "
            "AND (E.ORGAOPUBLICO = COALESCE(CL.ORGAOPUBLICO, 'F') OR COALESCE(E.ORGAOPUBLICO, '') = '') "
            "AND (E.OPC_TRIBUTARIA = CL.OPC_TRIBUTARIA OR COALESCE(E.OPC_TRIBUTARIA, 0) = 0) "
            "AND (:VALSERVICO >= E.FAIXAVALOR OR COALESCE(E.FAIXAVALOR, 0) = 0) "
            "AND (E.PESSOA = CL.PESSOA OR COALESCE(E.PESSOA, 'T') = 'T') "
            "AND (E.FORAMUNICIPIO = CASE WHEN CI.CODCIDADE <> EM.CODCIDADE THEN 'T' ELSE 'F' END "
            "OR COALESCE(E.FORAMUNICIPIO, 'O') = 'O') "
            "ORDER BY E.ORGAOPUBLICO DESC, E.OPC_TRIBUTARIA DESC, E.FAIXAVALOR DESC");
        q.set("CODCLIENTE", Int("CODCLIENTE")).set("CODEMPRESA", Int("CODEMPRESA")).set("VALSERVICO", valServico);
        q.open();
        if (!q.eof()) {
            // Ties each flag column to its rate column and label. The label opens the bracket that
            // "%)" closes, so an IR rate of 2 gives "IR (2%)". Only rates are written here, no
            // amounts.
            for (auto [flag, perc, nome] : {std::tuple{"RETERIR", "PERCIR", "IR ("},
                                            {"RETERPIS", "PERCPIS", "PIS ("},
                                            {"RETERCOFINS", "PERCCOFINS", "COFINS ("},
                                            {"RETERCSLL", "PERCCSLL", "CSLL ("}})
                if (q.field(flag).asString() == "T")
                    Anexar(o.DadosAdic, std::string(nome) + Mascara("0.##", q.field(perc).asDouble()) + "%)");
        }
        q.close();
    } else if (servico && valServico > 215.05 && Perfil("PerfilRetencoesServico")) {
        // For a service of 1000.00 this line shows 46.50 and the IR line below shows 15.00. It is
        // left empty for a person of type F or when enquadramento is 1, but the IR line is still
        // written.
        const std::string p = enquadramento != 1 && pessoa != "F"
                                  ? "PIS, COFINS, CSLL (4,65%) " + Mascara("R$ #,###,##0.00", valServico * 0.0465)
                                  : std::string();
        o.DadosAdic +=
            CRLF + std::string("IR (1,5%) ") + Mascara("R$ #,###,##0.00", valServico * 0.015) + CRLF + p + CRLF;
    }
}

// 8. INSS withheld
void Observacoes::INSS() {
    const double perc = percINSS;
    // Only the rate is written: 11 gives "INSS (11%) ". The client's rate was loaded in step 1, so
    // no read is needed here.
    if (Modulo("NFS Eletrônica") && perc > 0 && Txt("TIPODOC") == "S")
        o.DadosAdic += CRLF + std::string("INSS (") + Mascara("##0.##", perc) + "%) " + CRLF;
}

// 9. returned products
void Observacoes::Devolucoes() {
    if (!Perfil("PerfilListaDevolucoes")) return;
    Abrir(
        "SELECT P.SITTROCA, PR.PRODUTO, T.QTDE_ENT FROM PEDIDOS P JOIN TROCAS T ON T.NROPEDIDO = P.NROPEDIDO "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = T.CODPRODUTO WHERE P.NROVENDA = :NROVENDA AND P.TIPO = 'T'")
        .open();
    // The test reads the row on which q already stands, and the loop starts from that same row, so
    // the first product is not lost.
    if (!q.eof() && q.field("SITTROCA").asString() == "A") {
        Anexar(o.DadosAdic, "- DEVOLUÇÕES");
        for (; !q.eof(); q.next())
            Anexar(o.DadosAdic,
                   q.field("PRODUTO").asString() + " - " + Mascara("#,##0.00", q.field("QTDE_ENT").asDouble()));
    }
    q.close();
}

// 10. cubage
void Observacoes::Cubagem() {
    if (!Perfil("PerfilCubagemObs")) return;
    // Three units of 0.5 and two of 1 give 3.5. COALESCE lets a product without a cubage count as
    // zero instead of dropping out of the sum as null.
    Abrir(
        "SELECT SUM(VP.QTDE * COALESCE(PR.CUBAGEM, 0)) FROM VENDAS_PRODS VP "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = VP.CODPRODUTO WHERE VP.NROVENDA = :NROVENDA")
        .open();
    const double total = q.fieldAt(0).asDouble();
    q.close();
    if (total > 0) Anexar(o.DadosAdic, "CUBAGEM " + Dinheiro(total));
}

// 12. partial invoice of a load manifest
void Observacoes::Manifesto() {
    const std::int32_t manifesto = Int("NROMANIFESTO");
    if (!(manifesto > 0 && Txt("TIPONOTA") == "S")) return;
    // Looks for the manifest's own invoice: its document number is the manifest number and it
    // refers to no manifest itself. Only its date is used, in the text below.
    Abrir(
        "SELECT FIRST 1 DATA FROM VENDAS WHERE NRODOCUMENTO = :NROMANIFESTO AND COALESCE(NROMANIFESTO, 0) <= 0 "
        "AND TIPONOTA = 'S'",
        "NROMANIFESTO", std::int64_t{manifesto})
        .open();
    const platform::Date data = platform::dateOf(q.field("DATA").asTimestamp());
    q.close();
    double base = 0, icms = 0;
    bool temST = false;
    DataSet& P = c.Prods;
    // The items come from the calculator's data set and not from VENDAS_PRODS. The walk ends with
    // P past its last row, so code after it must position P again before reading a row.
    for (P.First(); !P.Eof(); P.Next()) {
        // A query separate from q, run once for each item to learn how its tax situation is
        // treated.
        auto s = D.Consultas.Obter(
            "SELECT CALCICMS, CALCSUBST FROM SIT_TRIB WHERE CODSIT_TRIB = CAST(:SITTRIB AS VARCHAR(255))");
        s->set("SITTRIB", P.FieldByName("SITTRIB").AsString()).open();
        const bool calcICMS = s->field("CALCICMS").asString() == "T";
        // Set by any item whose situation calculates ST, including items that add nothing to the
        // sums below.
        if (s->field("CALCSUBST").asString() == "T") temST = true;
        // Only items without an ICMS rate of their own, but whose situation calculates ICMS, are
        // counted. The client's rate for the product is looked up and ImpostoManual turns it into
        // the base and tax that are summed.
        if (P.FieldByName("PERCICMS").AsFloat() <= 0 && calcICMS) {
            const double taxa = D.ICMSCliente(Int("CODCLIENTE"), Txt("CODNATOPER"), quenzo::TTipoCampos::tICMS,
                                              P.FieldByName("CODPRODUTO").AsString(),
                                              P.FieldByName("SITTRIB").AsString(), Int("CODEMPRESA"), false)
                                    .PercICMS.toDouble();
            const auto [b, v] = c.ImpostoManual(taxa);
            base += b;
            icms += v;
        }
    }
    // Without a single counted item there is no text at all, and the ST sentence is dropped with
    // it.
    if (base > 0) {
        std::string t = "NFe parcial ref. ao Manifesto nº " + std::to_string(manifesto) + " de " +
                        platform::formatDateBR(data) + "." + CRLF;
        if (temST)
            t += "Mercadorias sujeitas ao regime de ST, protocolo ICMS 95/2009, "
                 "com Imposto recolhido anteriormente, exceto produtos com CST 000, onde: ";
        t +=
            "BASE DE ICMS: " + Mascara("R$#,###,##0.00", base) + " - VALOR DE ICMS: " + Mascara("R$#,###,##0.00", icms);
        Anexar(o.DadosAdic, t);
    }
}

// 13. desonerated ICMS; a failure here adds nothing and the texts go on
void Observacoes::Desonerado() {
    // Only items with a motive and a positive value can make the sum positive.
    if (NenhumItem({"MOT_DES_ICMS", "VALICMS_DESON"}, [](const DataSet& P) {
            // This test must stay at least as wide as the query's own conditions. If it turned
            // away an item the query would count, the text would go missing.
            return P.FieldByName("MOT_DES_ICMS").AsInteger() > 0 && P.FieldByName("VALICMS_DESON").AsFloat() > 0;
        }))
        return;
    // The catch below takes std::exception and closes q, so step 14 can carry on. Other steps have
    // no such guard, and a failure there ends the whole run.
    try {
        Abrir(
            "SELECT SUM(VP.VALICMS_DESON) FROM VENDAS_PRODS VP JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = "
            "VP.CODCLASSFISCAL JOIN VENDAS V ON V.NROVENDA = VP.NROVENDA JOIN CLIENTES CL ON CL.CODCLIENTE = "
            "V.CODCLIENTE JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE JOIN ESTADOS E ON E.UF = CI.UF "
            "WHERE VP.NROVENDA = :NROVENDA AND COALESCE(VP.MOT_DES_ICMS, 0) > 0")
            .open();
        const double soma = q.fieldAt(0).asDouble();
        q.close();
        if (soma <= 0) return;
        const std::string valor = Mascara("R$ #,###,##0.00", soma);
        // The profile changes only the wording; the amount is the same sum in both texts.
        Anexar(o.DadosAdic, Perfil("PerfilTextosRicmsRs")
                                ? "Desconto de ICMS no valor de " + valor +
                                      " concedido no código 4014.1000 da NBM/SH-NCM conforme RICMS-RS/1997 Livro I "
                                      "Cap IV Art 9 Inciso LXXXIV."
                                : "Valor do ICMS Desonerado " + valor + ".");
    } catch (const std::exception&) { q.close(); }
}

// 14. units and quantities
void Observacoes::Unidades() {
    if (!Modulo("Faturamento - Exibir unidades/qtde nas OBS Adicionais")) return;
    Abrir("SELECT UN, SUM(QTDE) FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA GROUP BY UN ORDER BY UN").open();
    if (!q.eof()) {
        o.DadosAdic += CRLF + std::string("Total de Unidades: ");
        for (; !q.eof(); q.next())
            o.DadosAdic += q.fieldAt(0).asString() + " = " + Mascara("0.##", q.fieldAt(1).asDouble()) + ", ";
        // Removes the ", " left after the last unit: CX 2 and UN 5 give "Total de Unidades: CX =
        // 2, UN = 5". This relies on the test for rows above, because with no rows it would cut
        // into the heading instead.
        o.DadosAdic.resize(o.DadosAdic.size() - 2);
    }
    q.close();
}

// 15. deferred ICMS
void Observacoes::Diferido() {
    const bool rs = Perfil("PerfilDiferimentoRs"), textosRs = Perfil("PerfilTextosRicmsRs");
    // A fiscal run goes on only with one of the two profiles; a classic run goes on without them.
    if (c.Fiscal && !rs && !textosRs) return;
    // Characters 2 and 3 of the tax situation must be '51', as in '051'. The percentage is a plain
    // mean over those items and takes no account of their amounts: rates of 30 and 50 give 40.
    Abrir(
        "SELECT AVG(PERCDIFERIMENTO), SUM(BASEICMS), SUM(VALICMS), SUM(VALICMSOPER), SUM(VALICMSDIFER) "
        "FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA AND SUBSTRING(SITTRIB FROM 2 FOR 2) = '51'")
        .open();
    const double perc = q.fieldAt(0).asDouble(), icms = q.fieldAt(2).asDouble(), oper = q.fieldAt(3).asDouble(),
                 difer = q.fieldAt(4).asDouble();
    q.close();
    // The ICMS sum must be positive in both kinds of run, while a positive mean rate is demanded
    // only of a classic one.
    if (!(icms > 0) || (!c.Fiscal && !(perc > 0))) return;
    // The bracket stays open on purpose, because each of the two endings below closes it in its
    // own way.
    const std::string inicio = "Operação com diferimento parcial do imposto no valor de R$ " + Dinheiro(icms) + " (" +
                               Mascara("0.###", perc) + "% de R$ " + Dinheiro(oper);
    std::string t;
    // When both profiles apply, this text wins. The last alternative is reached only by classic
    // runs, since a fiscal run without either profile has already returned.
    if (rs) t = inicio + "), RICMS-RS, Decreto 37.699/97, Livro III, art.1º-K.\"";
    else if (textosRs) t = inicio + ") nos termos do Decreto 37.699 do RS, LIVRO III  ART 1º A, XVI";
    else t = "Valor ICMS Diferido R$ " + Dinheiro(quenzo::ArredondarABNT(2, difer));
    Anexar(o.DadosAdic, t);
    Anexar(o.ObsFisco, t);
}

// 16. ICMS-ST to be separated by clients of an economic activity
void Observacoes::STCnae() {
    if (semCNAE) return;  // the rates are joined by the client's activity code
    // The base is the total of the items that carry ST, less the sale's discount percentage. The
    // cast gives the parameter a floating-point type, so the division by 100 keeps its fraction.
    // The client's activity code supplies the rates and the client's state must have a matching
    // row in CF_SUBST; otherwise nothing is written.
    Abrir(
        "SELECT IC.CODCNAE, IC.PERCCARGAMEDIA, IC.PERCFCP, "
        "SUM(VP.VALTOTAL * (1 - CAST(:PERCDESCONTO AS DOUBLE PRECISION) / 100)) AS VALBASE "
        "FROM VENDAS_PRODS VP JOIN CLIENTES CL ON CL.CODCLIENTE = :CODCLIENTE "
        "JOIN ICMSST_CNAE IC ON IC.CNAE = CL.CNAE JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE "
        "JOIN CF_SUBST CS ON CS.UF = CI.UF AND CS.COMSUBSTITUICAO = 'T' AND CS.CODINCISO = 8 "
        "WHERE VP.NROVENDA = :NROVENDA AND COALESCE(VP.VALICMSSUBST, 0) > 0 "
        "GROUP BY IC.CODCNAE, IC.PERCCARGAMEDIA, IC.PERCFCP");
    q.set("PERCDESCONTO", quenzo::ArredondarABNT(4, Num("PERCDESCONTO"))).set("CODCLIENTE", Int("CODCLIENTE"));
    q.open();
    if (!q.eof()) {
        const double carga = q.field("PERCCARGAMEDIA").asDouble(), fcp = q.field("PERCFCP").asDouble(),
                     base = q.field("VALBASE").asDouble();
        // Items of 1000.00 with a 10% discount give a base of 900.00. Rates of 5 and 2 then print
        // 45.00 for ST and 18.00 for FCP.
        o.DadosAdic += CRLF + std::string("Separar ICMS ST ") + Mascara("0.##", carga) + "% \u2013 R$ " +
                       Dinheiro(base * carga / 100) + " e FCP " + Mascara("0.##", fcp) + "% \u2013 R$ " +
                       Dinheiro(base * fcp / 100);
    }
    q.close();
}

// 17. documents referred to by a return or a reversal
void Observacoes::Referencias() {
    // The references first, the nature's kind only when there are some: most sales refer to nothing.
    struct Referencia {
        // 1 is written as NFE, 3 as a plain invoice, and any other value as NFCE.
        int tipo;
        std::string documento, serie, chave;
    };
    // Copied out of q because the check of the nature reuses the same query before the texts are
    // written.
    std::vector<Referencia> refs;
    Abrir("SELECT TIPO, NRODOCUMENTO, NROSERIE, CHAVEDOCELETRONICO FROM VENDA_REFERENCIAS_NOTA(:NROVENDA)").open();
    for (; !q.eof(); q.next())
        refs.push_back({q.field("TIPO").asInt(), q.field("NRODOCUMENTO").asString(), q.field("NROSERIE").asString(),
                        q.field("CHAVEDOCELETRONICO").asString()});
    q.close();
    if (refs.empty()) return;
    Abrir(
        "SELECT FIRST 1 1 FROM NATOPERACAO N JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO "
        "WHERE N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255)) AND T.TIPODEVOLUCAO IN ('C', 'V')",
        "CODNATOPER", Txt("CODNATOPER"))
        .open();
    const bool devolucao = !q.eof();
    q.close();
    if (devolucao) {
        // Every part starts with its own space, so a bare comma is enough between them: "Devolução
        // ref. a NFE nro 10 série 1 de chave de acesso K, nota fiscal nro 11 série 2". A reversal
        // number on the sale changes only the opening word.
        std::string t = Int("NROVENDA_ESTORNO") > 0 ? "Estorno ref. a" : "Devolução ref. a";
        bool primeiro = true;
        for (const Referencia& r : refs) {
            if (!primeiro) t += ",";
            primeiro = false;
            // A plain invoice is named by number and series alone; the other kinds add their
            // access key.
            if (r.tipo == 3) t += " nota fiscal nro " + r.documento + " série " + r.serie;
            else
                t += std::string(r.tipo == 1 ? " NFE" : " NFCE") + " nro " + r.documento + " série " + r.serie +
                     " de chave de acesso " + r.chave;
        }
        Anexar(o.DadosAdic, t);
    }
}

// 18. detailed discounts
void Observacoes::DescontosDetalhados() {
    if (!Modulo("Faturamentos - Desconto detalhado nos dados adicionais da NFE")) return;
    // The order of the CASE decides where a discount belongs. An item with both a promotion and a
    // combo counts only as a promotion, so no discount is summed twice.
    Abrir(
        "SELECT TIPO, SUM(VALDESCONTO_TOT) FROM (SELECT CASE WHEN NROPROMOCAO IS NOT NULL THEN "
        "'Desconto de promoção' WHEN NROCOMBO IS NOT NULL THEN 'Desconto de venda combo' WHEN NRODESC_ IS NOT NULL "
        "THEN 'Desconto de desconto qtde mínima' WHEN CODLISTA IS NOT NULL THEN 'Desconto de lista de Preços' "
        "ELSE '' END AS TIPO, VALDESCONTO_TOT FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA "
        "AND COALESCE(VALDESCONTO_TOT, 0) > 0) GROUP BY TIPO ORDER BY TIPO")
        .open();
    for (; !q.eof(); q.next()) Anexar(o.DadosAdic, q.fieldAt(0).asString() + " " + Dinheiro(q.fieldAt(1).asDouble()));
    q.close();
}

// 19. invoice series to use
void Observacoes::Series() {
    const std::string natureza = Txt("CODNATOPER").substr(0, 5);
    const std::string lista = "'5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657'";
    // The test for an empty nature is needed because searching for an empty string succeeds at
    // position 0, which would let every such sale through. Nature codes are cut to five characters
    // first, so '5.904.01' matches '5.904'.
    const bool cond = (!natureza.empty() && lista.find(natureza) != std::string::npos) ||
                      (Int("NROMANIFESTO") > 0 && Txt("TIPONOTA") == "E") ||
                      V.FieldByName("NRORECARGA").AsInteger() > 0;
    if (!cond || (Txt("TIPODOC") != "E" && Txt("TIPODOC") != "F")) return;
    Abrir("SELECT INF_SERIE_MANIF FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA", "CODEMPRESA",
          std::int64_t{Int("CODEMPRESA")})
        .open();
    const bool informar = q.field("INF_SERIE_MANIF").asString() == "T";
    q.close();
    if (!informar) return;
    const std::int32_t vendedor = Int("CODVENDEDOR");
    // The whole list is read, not just this seller's row, to tell "no seller has a series" from
    // "this seller has none".
    Abrir("SELECT CODVENDEDOR, NROSERIE, NROSERIE_NFCE FROM VENDEDORES WHERE NROSERIE > 0").open();
    bool algum = false, achou = false;
    std::string serie;
    for (; !q.eof(); q.next()) {
        algum = true;
        if (q.field("CODVENDEDOR").asInt() == vendedor) {
            achou = true;
            serie = q.field("NROSERIE").asString();
        }
    }
    q.close();
    const std::string rotulo = "Série a ser utilizada para emissão de NFE: ";
    // Three outcomes: if no seller has a series, the seller's code plus 10 is used, so seller 3
    // gets 13; if this seller has one, that one is used; if only other sellers have one, the line
    // is left out.
    if (!algum || achou) {
        if (!o.DadosAdic.empty()) o.DadosAdic += CRLF;
        o.DadosAdic += rotulo + (algum ? serie : std::to_string(vendedor + 10));
    }
    // Added in all three cases, to separate the NFCE line that may follow. If nothing follows in
    // any later step, the final trim removes it.
    o.DadosAdic += CRLF;
    Abrir("SELECT NROSERIE_NFCE FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR AND NROSERIE_NFCE > 0", "CODVENDEDOR",
          std::int64_t{vendedor})
        .open();
    if (!q.eof()) o.DadosAdic += "Série a ser utilizada para emissão de NFCE: " + q.fieldAt(0).asString();
    q.close();
}

// 21. change given
void Observacoes::Troco() {
    // Only a consumer invoice shows it: another kind needs no read.
    if (const DataField* f = V.FindField("TIPODOC"); f && f->AsString() != "F") return;
    // A sale spread over several receivables gives one line with the total change.
    Abrir("SELECT SUM(VALORTROCO) FROM CONTASRECEBER WHERE NROVENDA = :NROVENDA").open();
    const double troco = q.fieldAt(0).asDouble();
    q.close();
    if (troco > 0 && Txt("TIPODOC") == "F") Anexar(o.DadosAdic, "Troco: R$ " + Dinheiro(troco));
}

// 22. partial deferral in Paraná
void Observacoes::DiferimentoPR() {
    if (!Perfil("PerfilDiferimentoParcialPr")) return;
    // Asks only whether some ICMS rule with deferral fits an item and this client. A rule's empty
    // state, regime, network or company fits everyone, so COALESCE to 0 or the null test must stay
    // with each comparison.
    Abrir(
        "SELECT FIRST 1 1 FROM VENDAS_PRODS VP JOIN NATOPERACAO N ON N.CODNATOPER = VP.CODNATOPER "
        "JOIN CLIENTES CL ON CL.CODCLIENTE = :CODCLIENTE JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE "
        "JOIN CF_ICMS R ON R.CODCLASSFISCAL = VP.CODCLASSFISCAL "
        "WHERE VP.NROVENDA = :NROVENDA AND N.INCIDEDIFERICMS = 'T' AND SUBSTRING(R.SITTRIB FROM 2 FOR 2) = '51' "
        "AND (R.UF = CI.UF OR R.UF IS NULL) AND (R.UF_ORIGEM = R.UF OR R.UF_ORIGEM IS NULL) "
        "AND COALESCE(R.CONTRIBUINTE, 'T') IN ('T', '') AND COALESCE(R.CONSUM_FINAL, 'F') IN ('F', '') "
        "AND (R.OPC_TRIBUTARIA = CL.OPC_TRIBUTARIA OR COALESCE(R.OPC_TRIBUTARIA, 0) = 0) "
        "AND (R.CODREDE = CL.CODREDE OR COALESCE(R.CODREDE, 0) = 0) "
        "AND (R.CODEMPRESA = CL.CODEMPRESA OR COALESCE(R.CODEMPRESA, 0) = 0)",
        "CODCLIENTE", std::int64_t{Int("CODCLIENTE")})
        .open();
    const bool ha = !q.eof();
    q.close();
    if (!ha) return;
    Abrir("SELECT CONTRIBUINTE FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE", "CODCLIENTE",
          std::int64_t{Int("CODCLIENTE")})
        .open();
    const bool contribuinte = q.fieldAt(0).asString() == "T";
    q.close();
    if (contribuinte) {
        Abrir("SELECT SUM(VALICMSDIFER), MAX(PERCDIFERIMENTO) FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA").open();
        // Rounded before the test, so a sum of 0.004 becomes 0.00 and writes nothing. The sum and
        // the highest rate are taken over all items of the sale, not only those that matched the
        // rule.
        const double soma = quenzo::ArredondarABNT(2, q.fieldAt(0).asDouble());
        const double perc = quenzo::ArredondarABNT(2, q.fieldAt(1).asDouble());
        q.close();
        if (soma > 0)
            Anexar(o.DadosAdic, "ICMS parcialmente diferido em " + Dinheiro(perc) + "% " +
                                    "conforme Anexo VII, Art. 28 do RICMS/PR - Decreto 7.871/2017." +
                                    "Valor do ICMS parcialmente diferido R$ " + Dinheiro(soma));
    } else {
        // The text for a client not marked as a contributor; it quotes no amount, so the items are
        // not read.
        Anexar(o.DadosAdic,
               "Nota Fiscal emitida conforme artigo 17, inciso V, do RICMS/PR e dispensado do "
               "Diferimento Parcial conforme Art. 29 inciso II do RICMS/PR.");
    }
}

// 23. linked sales orders
void Observacoes::PedidosVinculados() {
    // The list of no linked item with an order is empty.
    if (NenhumItem({"ITEM_VINCULADO", "NROPEDIDO_VEN"}, [](const DataSet& P) {
            // Mirrors the query below: it filters on ITEM_VINCULADO, and LIST leaves out null
            // order numbers. A change to the query's condition must be made here too.
            return P.FieldByName("ITEM_VINCULADO").AsString() == "T" && !P.FieldByName("NROPEDIDO_VEN").IsNull();
        }))
        return;
    Abrir("SELECT LIST(DISTINCT NROPEDIDO_VEN) FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA AND ITEM_VINCULADO = 'T'")
        .open();
    // LIST returns null when it has nothing to join. Otherwise it gives each order once, separated
    // by commas: items of orders 10, 10 and 12 yield both numbers a single time.
    if (!q.fieldAt(0).isNull())
        Anexar(o.DadosAdic, "Nota fiscal referente ao pedido de venda " + q.fieldAt(0).asString());
    q.close();
}

// 24. cubic metres
void Observacoes::MetrosCubicos() {
    // Runs in fiscal and classic runs alike, but only for kind "E" documents.
    if (!(Perfil("PerfilMetrosCubicosObs") && Txt("TIPODOC") == "E")) return;
    Abrir(
        "SELECT SUM(VP.QTDE * COALESCE(PR.METROCUB, 0)) FROM VENDAS_PRODS VP "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = VP.CODPRODUTO WHERE VP.NROVENDA = :NROVENDA")
        .open();
    const double total = q.fieldAt(0).asDouble();
    q.close();
    // The mask keeps five decimals, so two units of 0.01234 show as 0.02468, where Dinheiro would
    // leave two decimals.
    if (total > 0) Anexar(o.DadosAdic, " Total de m³: " + Mascara("#,###,##0.00000", total));
}

// 25. credit consumed (classic)
void Observacoes::Credito() {
    Abrir("SELECT FIRST 1 VALCREDITO FROM PEDIDOS WHERE NROVENDA = :NROVENDA AND COALESCE(VALCREDITO, 0) > 0").open();
    // Steps 25, 27 and 28 begin with a bare carriage return instead of the pair that Anexar
    // writes.
    if (!q.eof()) o.DadosAdic += "\r Crédito Consumido: " + Mascara("R$ #,###,##0.00", q.fieldAt(0).asDouble());
    q.close();
}

// 26. withholdings of public bodies (classic)
void Observacoes::OrgaosPublicos(double VALTOTAL, double RETPIS, double RETCOFINS, double RETCSLL, double IRRF,
                                 double BCIRRF) {
    // Reads through the query of D and not through q. The client's row stays open on it while the
    // text is built, because the rates are taken from it further down.
    D.QryAux.close();
    D.QryAux.setSql("SELECT ORGAOPUBLICO, IR, CSLL, COFINS, PIS_PASEP FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
    D.QryAux.set("CODCLIENTE", Int("CODCLIENTE")).open();
    // Six zeros are taken to mean that the caller passed no amounts, and those stored on the sale
    // are used. One value other than zero keeps all six as given, zeros included. VALTOTAL plays
    // no part beyond this test.
    if (VALTOTAL == 0 && RETPIS == 0 && RETCOFINS == 0 && RETCSLL == 0 && IRRF == 0 && BCIRRF == 0) {
        RETPIS = Num("RETPIS");
        RETCOFINS = Num("RETCOFINS");
        RETCSLL = Num("RETCSLL");
        IRRF = Num("IRRF");
        BCIRRF = Num("BCIRRF");
    }
    if (D.QryAux.field("ORGAOPUBLICO").asString() != "T" ||
        !(RETPIS > 0 || RETCOFINS > 0 || RETCSLL > 0 || IRRF > 0 || BCIRRF > 0))
        return;
    // The IR base is left out because it is not a tax. IRRF 15, PIS 6.50, COFINS 30 and CSLL 10
    // give 61.50.
    const double total = IRRF + RETPIS + RETCOFINS + RETCSLL;
    const double ir = D.QryAux.field("IR").asDouble(), csll = D.QryAux.field("CSLL").asDouble(),
                 cofins = D.QryAux.field("COFINS").asDouble(), pis = D.QryAux.field("PIS_PASEP").asDouble();
    std::string t;
    if (BCIRRF > 0) t += "Impostos Retidos na Fonte: Base de Cálculo R$" + Dinheiro(BCIRRF);
    // Each tax is shown when either its amount or the client's rate is positive, so a client with
    // a rate but no amount withheld still gets the rate with a zero value.
    if (IRRF > 0 || ir > 0) t += ". %IR: " + Dinheiro(ir) + ". Valor IR R$" + Dinheiro(IRRF);
    if (RETPIS > 0 || pis > 0) t += ". %PIS: " + Dinheiro(pis) + ". Valor Retido PIS R$" + Dinheiro(RETPIS);
    if (RETCOFINS > 0 || cofins > 0)
        t += ". %COFINS: " + Dinheiro(cofins) + ". Valor Retido COFINS R$" + Dinheiro(RETCOFINS);
    if (RETCSLL > 0 || csll > 0) t += ". %CSLL: " + Dinheiro(csll) + ". Valor retido de CSLL R$" + Dinheiro(RETCSLL);
    if (total > 0) t += ". Total de Impostos Retidos na Fonte: R$" + Dinheiro(total);
    Anexar(o.DadosAdic, t);
}

// 27. exchange notice (classic)
void Observacoes::Trocas() {
    // Only the existence of an exchange matters, so one row is enough.
    Abrir("SELECT FIRST 1 1 FROM TROCAS T JOIN PEDIDOS P ON P.NROPEDIDO = T.NROPEDIDO WHERE P.NROVENDA = :NROVENDA")
        .open();
    if (!q.eof()) o.DadosAdic += "\rPedido contém troca.";
    q.close();
}

// 28. incoming exchange invoice (classic)
void Observacoes::NotaTroca() {
    if (!Modulo("Romaneios - Gerar Notas de Troca")) return;
    // Follows the sale's order to the load entry that names it, from there to the exchange order,
    // and on to the sale that invoiced the exchange. The joins are inner ones, so an exchange not
    // yet invoiced adds nothing.
    Abrir(
        "SELECT FIRST 1 VT.NRODOCUMENTO, VT.NROSERIE, VT.CHAVEACESSO FROM PEDIDOS P "
        "JOIN ROMANEIO_DST R ON R.NROPEDIDO_DESCENT = P.NROPEDIDO "
        "JOIN PEDIDOS PT ON PT.NROPEDIDO = R.NROPEDIDO_TROCA JOIN VENDAS VT ON VT.NROVENDA = PT.NROVENDA "
        "WHERE P.NROVENDA = :NROVENDA")
        .open();
    if (!q.eof())
        o.DadosAdic += "\rNFe de entrada referente a NFe Nro " + q.fieldAt(0).asString() + " e Série " +
                       q.fieldAt(1).asString() + " chave de acesso " + q.fieldAt(2).asString() + " ";
    q.close();
}

}  // namespace

// Each call works on a new object, so texts do not carry over between sales. The reads are bound
// to pNroVenda while other values come from the current row of c.Vendas, so both must refer to the
// same sale. Any result open on c.QryAux is lost.
TObs ObservacoesNota(const TCalculadoraObs& c, std::int32_t pNroVenda, std::string_view pCodNatOper,
                     std::int32_t pCodCliente, bool pJuntarMensagens, double VALTOTAL, double RETPIS, double RETCOFINS,
                     double RETCSLL, double IRRF, double BCIRRF) {
    return Observacoes(c, pNroVenda)
        .Executar(pCodNatOper, pCodCliente, pJuntarMensagens, VALTOTAL, RETPIS, RETCOFINS, RETCSLL, IRRF, BCIRRF);
}

// Deletes and then inserts again, so calling it twice for a sale does not double its rows. It does
// not commit, which leaves the transaction to the caller.
void LancarObservacoesNFe(const DataSet& pVendas, Query& pfQry) {
    const std::int32_t nroVenda = pVendas.FieldByName("NROVENDA").AsInteger();
    pfQry.setSql("DELETE FROM VENDAS_OBSNFE WHERE NROVENDA = :NROVENDA");
    pfQry.set("NROVENDA", nroVenda);
    pfQry.execute();
    // Tested after the delete, so a sale that is no longer of kind "E" also loses the rows it had.
    if (pVendas.FieldByName("TIPODOC").AsString() != "E") return;
    // Copies the client's rows to the sale, each with a new number from the generator. Later
    // changes to the client's texts do not reach the sale until this runs again, and a client
    // without rows inserts nothing.
    pfQry.setSql(
        "INSERT INTO VENDAS_OBSNFE (NROOBS, NROVENDA, CAMPO, TEXTO, TIPO) "
        "SELECT NEXT VALUE FOR GEN_VENDAS_OBSNFE, :NROVENDA, CAMPO, TEXTO, TIPO FROM CLIENTES_OBSNFE "
        "WHERE CODCLIENTE = :CODCLIENTE");
    pfQry.set("NROVENDA", nroVenda).set("CODCLIENTE", pVendas.FieldByName("CODCLIENTE").AsInteger());
    pfQry.execute();
}

}  // namespace billing
