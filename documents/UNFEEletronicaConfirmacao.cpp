// What SEFAZ answered written back to the sale, the resend of a sale whose answer never came,
// the cancellation by event, the DANFE PDF and the invoice e-mail.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/UNFEEletronicaAux.h"
#include "billing/UManifestos_Aux.h"
#include "documents/detail/NFeLinha.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail.h"
#include "foundation/Criptografia.h"
#include "foundation/UDadosAux.h"
#include "foundation/UDadosDocumentos.h"
#include "foundation/UFuncoesFuso.h"

namespace documents {

namespace fs = std::filesystem;
using namespace nfe;
using detail::TLinha;

namespace {

// The sale's situation for a SEFAZ answer.
std::string Situacao(int cStat, bool confirmada, bool duplicada) {
    // The order of these tests decides the result. Denial codes come first, so they give G even if
    // the note counts as confirmed, and 206 gives N before confirmation is looked at. Confirmed
    // 100 gives I, unconfirmed 103 gives E through the last range test, and 204 gives R. A 539
    // gives E when the earlier key was recognised as this sale's own and R when it was not.
    if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302 || cStat == 303) return "G";
    if (cStat == 206) return "N";
    if (confirmada) return "I";
    if (cStat == 217 || cStat == 0) return "N";
    if (duplicada) return "E";
    if (cStat <= 200) return "E";
    return "R";
}

// At most 100 characters, never cutting one in two.
std::string Prefixo100(const std::string& s) {
    // Counts UTF-8 characters, not bytes: i steps over a lead byte and then over its continuation
    // bytes (bit pattern 10xxxxxx), while n rises by one. A text of 120 two-byte letters is
    // therefore cut at 200 bytes, which is 100 letters. A shorter or empty text comes back whole.
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < 100) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    return s.substr(0, i);
}

constexpr const char* kPortalConsulta = "https://www.nfe.fazenda.gov.br/portal/consultaRecaptcha.aspx";

}  // namespace

// Runs one pass per note held by the component: work out the situation, update the sale, undo it
// if denied, file the XML if confirmed, commit, then mail. Notes without confirmation are dropped
// from the component at the end, so whatever reads the list afterwards, GerarPDF for one, finds
// confirmed notes there. The two batch parameters stand in for notes that got no answer of their
// own.
void TNFEEletronicaAux::VUZIConfirmacaoNotas(bool pErro, const std::string& pURL, int pCStatLote,
                                             const std::string& pMotivoLote) {
    (void)pErro;
    (void)pURL;
    auto& notas = VUZiNFe1->NotasFiscais();
    for (int i = 0; i < notas.Count(); ++i) {
        NotaFiscal& nota = notas[i];
        const std::string chave = nota.NumID();
        // Has to run before the update below: it finds the sale by the key the sale still carries,
        // and that update may replace this key with the duplicate's.
        const std::string duplicada = ChaveDuplicada(nota);
        const bool confirmada = nota.Confirmada();
        // A note with its own status keeps its own status and reason. With status 0 both come from
        // the batch, so a batch answer of 103 is recorded on each note that has no individual
        // answer.
        const int cStat = nota.cStat() > 0 ? nota.cStat() : pCStatLote;
        const std::string motivo = nota.cStat() > 0 ? nota.Msg() : pMotivoLote;
        const std::string situacao = Situacao(cStat, confirmada, !duplicada.empty());
        const auto& prot = nota.NFe().procNFe;
        if (situacao == "G") {
            // A denied sale is undone below: its receivables' history first, before the mark.
            QryAux.close();
            // Leaving out G as well as C means a sale already denied does not get its receivables'
            // history saved a second time when the same answer is processed again.
            QryAux.setSql("select NROVENDA from VENDAS where CHAVEACESSO = :CHAVE and SITUACAO not in ('G', 'C')");
            QryAux.set("CHAVE", chave);
            QryAux.open();
            const int venda = QryAux.eof() ? 0 : QryAux.field("NROVENDA").asInt();
            QryAux.close();
            if (venda > 0) qwDadosAux->GuardarReceberCancelado(venda, &fQryAux);
        }
        // The statement grows by condition, and the parameters set further down repeat the same
        // conditions. A column added here under a test needs its set call under the same test, or
        // the statement and its parameters no longer match.
        std::string sql =
            "update VENDAS set NROPROTOCOLO_NFE = :NROPROTOCOLO_NFE, DIGVAL = :DIGVAL, "
            "SITUACAO = :SITUACAO, COD_STATUS_NFE = :COD_STATUS_NFE, STATUS_NFE = :STATUS_NFE";
        if (confirmada) sql += ", OBSADICIONAIS = :OBS";
        // Status 206 clears the document number, so the sale goes back to situation N without one.
        if (cStat == 206) sql += ", NRODOCUMENTO = null";
        if (!duplicada.empty()) sql += ", CHAVEACESSO = :CHVDUPL";
        // A late or repeated answer cannot overwrite a sale that is already denied or cancelled.
        // In that case the update touches no row and gravada stays false.
        sql += " where CHAVEACESSO = :CHAVEACESSO and SITUACAO not in ('G', 'C')";
        fQryAux.setSql(sql);
        // Protocol and digest are blanked when the note is not confirmed, so a rejected resend
        // does not keep values from an earlier attempt.
        fQryAux.set("NROPROTOCOLO_NFE", confirmada ? prot.nProt : std::string());
        fQryAux.set("DIGVAL", confirmada ? prot.digVal : std::string());
        fQryAux.set("SITUACAO", situacao).set("COD_STATUS_NFE", std::to_string(cStat));
        fQryAux.set("STATUS_NFE", Prefixo100(motivo)).set("CHAVEACESSO", chave);
        if (confirmada) fQryAux.set("OBS", nota.NFe().InfAdic.infAdFisco);
        if (!duplicada.empty()) fQryAux.set("CHVDUPL", duplicada);
        // Remembers whether a row was really changed; the mail step uses it to avoid writing to
        // the customer of a sale this answer did not touch.
        const bool gravada = fQryAux.execute() > 0;

        if (situacao == "G") {
            QryAux.close();
            // This search drops just C, unlike the one before the update: the sale has been marked
            // G in the meantime, and the earlier filter would no longer find it.
            QryAux.setSql("select NROVENDA from VENDAS where CHAVEACESSO = :CHAVE and SITUACAO <> 'C'");
            QryAux.set("CHAVE", chave);
            QryAux.open();
            const int venda = QryAux.eof() ? 0 : QryAux.field("NROVENDA").asInt();
            QryAux.close();
            if (venda > 0) {
                qwDadosAux->Cancelar_Devolver_Venda(venda, "", &fQryAux, quenzo::TDevolCancPedido::deSolicitarCanc);
                // Runs after the sale has been undone and detaches its product lines from their
                // movement number.
                fQryAux.setSql("update VENDAS_PRODS set NROMOVIMENT = null where NROVENDA = :NROVENDA");
                fQryAux.set("NROVENDA", venda).execute();
            }
        }
        if (confirmada) {
            // The authorised document in the invoice folder and, when kept there, the document store.
            // Saving the protocol, the invoice component has most often written this same document there.
            const std::string xml = nota.XMLOriginal();
            const std::string arquivo = ArquivoNFe(chave);
            // Comparing the bytes leaves an identical file untouched and replaces one that is
            // absent, unreadable or different.
            const platform::FileContent gravado = platform::readRegularFile(arquivo);
            if (gravado.status != platform::FileContent::Status::Read || gravado.bytes != xml)
                std::ofstream(arquivo, std::ios::binary) << xml;
            // The document store is optional and depends on this module; the file in the folder is
            // written either way. Type F is stored as NFCe and any other type as NFe.
            if (qwDadosAux->ModuloDisponivel("Banco de dados - Documentos")) {
                QryAux.close();
                QryAux.setSql("select NROVENDA, TIPODOC from VENDAS where CHAVEACESSO = :CHAVE");
                QryAux.set("CHAVE", chave);
                QryAux.open();
                const int venda = QryAux.eof() ? 0 : QryAux.field("NROVENDA").asInt();
                const std::string tipo = QryAux.field("TIPODOC").asString();
                QryAux.close();
                SalvarDocumento(xml, chave, "E", tipo == "F" ? "NFCe" : "NFe", venda, "Nfe");
            }
        }
        // Commits note by note, so a failure on the third note leaves the first two recorded. It
        // also comes before the mail, which therefore speaks of a sale already saved and cannot
        // undo it.
        Transaction.commitRetaining();

        // When this module is enabled, no mail leaves from here.
        if (confirmada && !qwDadosAux->ModuloDisponivel("Faturamentos - Serviço de envio danfe e xml")) {
            std::string email;
            // Uses the customer address already loaded in QryNFE when the note is the sale being
            // issued. Other notes of a batch take the query below, because QryNFE describes a
            // different sale.
            if (QryNFE && duplicada.empty() && !qwChaveDaVenda.empty() && chave == qwChaveDaVenda) {
                // The call's own sale, just recorded: its customer's invoice address came with its row.
                // A denied note leaves the sale denied, and a denied sale is not mailed.
                if (gravada && situacao != "G") email = TLinha(*QryNFE).Texto("EMAILDEST");
            } else {
                QryAux.close();
                // An empty EMAIL_NFE is turned into null so that coalesce falls through to the
                // general EMAIL. The situation filter does here what the test on situacao does in
                // the branch above: a denied or cancelled sale yields no address.
                QryAux.setSql(
                    "select coalesce(nullif(C.EMAIL_NFE, ''), C.EMAIL) EMAIL from VENDAS V "
                    "join CLIENTES C on C.CODCLIENTE = V.CODCLIENTE where V.CHAVEACESSO = :CHAVE "
                    "and V.SITUACAO not in ('G', 'C')");
                QryAux.set("CHAVE", chave);
                QryAux.open();
                email = QryAux.eof() ? std::string() : QryAux.field("EMAIL").asString();
                QryAux.close();
            }
            if (!email.empty()) {
                try {
                    // The last argument false hands the message to the background sender, so the
                    // issue does not wait for the mail server. Errors raised while preparing the
                    // mail are swallowed below.
                    EnviarEMailNFE(qwCodempresa, nota, {email}, false, false, {}, {}, false);
                } catch (const std::exception&) {
                    // the automatic mail never fails the issue
                }
            }
        }
    }
    // Goes backwards because Delete shifts the later notes down. With three notes, removing index
    // 1 moves index 2 into its place, and that one has already been checked; a forward loop would
    // skip it.
    for (int i = notas.Count() - 1; i >= 0; --i)
        if (!notas[i].Confirmada()) notas.Delete(i);
}

// Returns the key SEFAZ quotes in a 539 answer, but just when that key belonged to this same sale
// before. The caller then moves the sale to that key. In every other case the result is empty, and
// the sale keeps its key.
std::string TNFEEletronicaAux::ChaveDuplicada(const NotaFiscal& pNotaFiscal) {
    const std::string motivo = pNotaFiscal.Msg();
    const auto p = motivo.find("[chNFe:");
    if (pNotaFiscal.cStat() != 539 || p == std::string::npos) return {};
    QryAux.close();
    QryAux.setSql("select NROVENDA from VENDAS where CHAVEACESSO = :CHAVEACESSO");
    QryAux.set("CHAVEACESSO", pNotaFiscal.NumID());
    QryAux.open();
    const int venda = QryAux.eof() ? 0 : QryAux.field("NROVENDA").asInt();
    QryAux.close();
    // No sale carries the note's key, so there is nothing the earlier key could be matched
    // against.
    if (venda <= 0) return {};
    // The marker is 7 characters long, so the key starts at p + 7 and takes the next 44. The test
    // for npos above is what makes this offset valid.
    const std::string anterior = motivo.substr(p + 7, 44);
    // The quoted key is accepted if Z_VENDAS has it for this sale in the last 30 days. Without
    // this check, a key belonging to another sale could be written onto this one.
    QryAux.setSql(
        "select CHAVEACESSO from Z_VENDAS where NROVENDA = :NROVENDA and CHAVEACESSO = :CHAVEACESSO "
        "and DATAINT >= CURRENT_DATE - 30");
    QryAux.set("NROVENDA", venda).set("CHAVEACESSO", anterior);
    QryAux.open();
    const bool achou = !QryAux.eof();
    QryAux.close();
    return achou ? anterior : std::string();
}

// Loads the saved files of sales still without a final answer, queries their status and passes the
// result to VUZIConfirmacaoNotas, which does all the recording. QryNFE must be standing on the
// sale's row, since the company, type, batch and sale numbers are read from it.
void TNFEEletronicaAux::ReenviarNotaproblemastcnicos1(const std::string& pURL) {
    TLinha v(*QryNFE);
    NFeInicio(v.Inteiro("CODEMPRESA"), v.Texto("TIPODOC"));
    auto& engine = *VUZiNFe1;
    engine.NotasFiscais().Clear();
    platform::db::Query vendas(DataBase, Transaction);
    // Without a batch number just this sale is checked. With one, all unfinished sales of the
    // company in that batch are checked together, so sales other than the one asked for may change
    // too.
    if (v.Inteiro("NROLOTE_NFE") <= 0) {
        vendas.setSql(
            "select NROVENDA, CHAVEACESSO from VENDAS where SITUACAO not in ('I', 'G', 'C') "
            "and CODEMPRESA = :CODEMPRESA and NROVENDA = :NRO");
        vendas.set("NRO", v.Inteiro("NROVENDA"));
    } else {
        // Situations I, G and C are final for this purpose and are left out, so a sale already
        // settled is not queried or rewritten.
        vendas.setSql(
            "select NROVENDA, CHAVEACESSO from VENDAS where SITUACAO not in ('I', 'G', 'C') "
            "and CODEMPRESA = :CODEMPRESA and NROLOTE_NFE = :NRO");
        vendas.set("NRO", v.Inteiro("NROLOTE_NFE"));
    }
    vendas.set("CODEMPRESA", v.Inteiro("CODEMPRESA"));
    std::vector<std::string> chaves;
    for (auto& r : vendas.rows()) chaves.push_back(r.field("CHAVEACESSO").asString());
    vendas.close();
    // The note was saved in the batch folder before it was sent; the authorised folder has it once
    // an answer came.
    for (const auto& chave : chaves) {
        // A sale without a key, or whose file is not found, is skipped and keeps its present
        // situation; the other sales of the batch still go ahead.
        const std::string arquivo = chave.empty() ? std::string() : ArquivoDaChave(chave);
        if (!arquivo.empty()) engine.NotasFiscais().LoadFromFile(arquivo);
    }
    // With no file loaded there is nothing to ask about, and the method ends without touching any
    // sale.
    if (engine.NotasFiscais().Count() == 0) return;
    engine.Consultar();
    const auto& consulta = engine.WebServices().Consulta();
    // The query's own status and reason serve as the fallback for loaded notes that did not get a
    // status of their own.
    VUZIConfirmacaoNotas(false, pURL, consulta.cStat(), consulta.XMotivo());
}

namespace {

// Compares the whole text, so the code must already be cut to its first five characters: "5.904"
// matches and "5.904.01" does not. CancelarNFE does this cut when it fills TNotaCancelada.
bool EhNaturezaManifesto(const std::string& natureza) {
    // The SQL in VerificarManifestoDoCancelamento takes its codes from
    // billing::kNaturezasManifesto, not from this list, so a new manifest code has to be
    // considered in both places.
    for (const char* n : {"5.904", "5.414", "6.904", "6.414", "5.415", "6.415", "5.657", "6.657"})
        if (natureza == n) return true;
    return false;
}

}  // namespace

// Refuses a cancellation by throwing and returns quietly when nothing stands in its way. It just
// reads, so a refusal leaves no change behind. The tests run in order and the first one that fails
// gives the message.
void TNFEEletronicaAux::VerificarReceberDoCancelamento(const TNotaCancelada& n) {
    // Runs a query with one numeric result and binds each name and value pair given. No row and a
    // null both become 0, which matters for max: over no rows it returns one row holding null, not
    // an empty result.
    auto contar = [&](const char* sql, auto&&... params) {
        QryAux.close();
        QryAux.setSql(sql);
        (QryAux.set(params.first, params.second), ...);
        QryAux.open();
        const int r = QryAux.eof() || QryAux.fieldAt(0).isNull() ? 0 : QryAux.fieldAt(0).asInt();
        QryAux.close();
        return r;
    };
    using P = std::pair<const char*, std::int32_t>;
    // A ready-delivery note can only go as the salesperson's last one of its series.
    if (qwDadosAux->ModuloDisponivel("Faturamentos - Pronta Entrega permitir cancelar somente última nota") &&
        contar("select count(*) from PEDIDOS where NROVENDA = :NROVENDA and PADRAO_PEDIDO = 'R'",
               P{"NROVENDA", n.NroVenda}) > 0 &&
        n.NroDocumento != contar("select max(V.NRODOCUMENTO) from VENDAS V where V.CODVENDEDOR = :CODVENDEDOR "
                                 "and V.NROSERIE = :NROSERIE and V.CODEMPRESA = :CODEMPRESA and exists (select 1 from "
                                 "PEDIDOS P where P.NROVENDA = V.NROVENDA and P.PADRAO_PEDIDO = 'R')",
                                 P{"CODVENDEDOR", n.CodVendedor}, P{"NROSERIE", n.NroSerie},
                                 P{"CODEMPRESA", n.CodEmpresa}))
        throw platform::Exception("[AVISO] Atenção! Somente a última nofiscal pode ser cancelada!");
    if (qwDadosAux->ModuloDisponivel("Acerto de Carga - Modelo 2")) {
        // Takes the highest settlement number reached through the payments of this sale's
        // receivables. A result of 0 means that none is linked, so the cancellation may go on.
        const int acerto = contar(
            "select max(L.NROACERTO) from CONTASRECEBER R join LOTES_PAGAMENTOS_CREC LC on "
            "LC.NROLANCTO = R.NROLANCTO join LOTES_PAGAMENTOS L on L.NROLOTEPAGTO = LC.NROLOTEPAGTO "
            "where R.NROVENDA = :NROVENDA",
            P{"NROVENDA", n.NroVenda});
        if (acerto > 0)
            throw platform::Exception("Documento vinculado ao Acerto de Carga " + std::to_string(acerto) +
                                      ". Para cancelar esta NF, deverá estornar o acerto antes.");
    }
    // One receivable in situation S is enough to refuse.
    if (contar("select count(*) from CONTASRECEBER where NROVENDA = :NROVENDA and SITUACAO = 'S'",
               P{"NROVENDA", n.NroVenda}) > 0)
        throw platform::Exception("Não é possível cancelar uma NF vinculada a contas a receber substituídas!");
    // Instalments the bank already has instructions for: cancelling deletes the receivables.
    QryAux.close();
    QryAux.setSql(
        "select R.NROPARC from CONTASRECEBER R where R.NROVENDA = :NROVENDA and exists (select 1 from "
        "CONTASRECEBER_REM M where M.NROLANCTO = R.NROLANCTO) order by R.NROPARC");
    QryAux.set("NROVENDA", n.NroVenda);
    std::string parcelas;
    // Builds the list shown to the user in instalment order, with a comma before each number but
    // the first: instalments 1, 2 and 4 give "1, 2, 4". An empty list means the bank has none of
    // them.
    for (QryAux.open(); !QryAux.eof(); QryAux.next())
        parcelas += (parcelas.empty() ? "" : ", ") + std::to_string(QryAux.fieldAt(0).asInt());
    QryAux.close();
    if (!parcelas.empty())
        throw platform::Exception(
            "AVISO:\rAo cancelar uma Nota Fiscal automaticamente, excluirá o Contas a Receber. "
            "\rA nota fiscal " +
            std::to_string(n.NroVenda) + " contém as parcelas " + parcelas +
            " com Instruções de Remessa.\rVerifique a situação no Contas a Receber para evitar "
            "problemas futuros!");
}

// Applies two sets of rules. The first holds when the company profile for the current manifest is
// on and a salesperson is selected, and limits which notes may go. The second holds with or
// without that profile, and protects a manifest that other documents already refer to.
void TNFEEletronicaAux::VerificarManifestoDoCancelamento(const TNotaCancelada& n) {
    // Binds the same three parameters for each statement, so any SQL passed in has to name :NRO,
    // :CODVENDEDOR and :CODEMPRESA and return a count in its first column.
    auto existe = [&](const std::string& sql) {
        QryAux.close();
        QryAux.setSql(sql);
        QryAux.set("NRO", n.NroDocumento).set("CODVENDEDOR", n.CodVendedor).set("CODEMPRESA", n.CodEmpresa);
        QryAux.open();
        const bool r = QryAux.fieldAt(0).asInt() > 0;
        QryAux.close();
        return r;
    };
    const std::string naturezas = std::string("(") + billing::kNaturezasManifesto + ")";
    const bool manifesto = EhNaturezaManifesto(n.Natureza);
    if (qwDadosAux->EmpresaSelecionada("PerfilManifestoCorrente") && qwDadosAux->qwCodVendedor_Int > 0) {
        // The salesperson's open manifest: not cancelled, not returned, no reload, still in time.
        QryAux.close();
        // Picks the newest manifest that meets these conditions. The note being cancelled is left
        // out of the search for returns, so a return does not close its own manifest here; it is
        // then refused further down as a return, not as a note of another manifest.
        QryAux.setSql(
            "select first 1 M.NRODOCUMENTO from VENDAS M where M.CODVENDEDOR = :CODVENDEDOR and "
            "M.CODEMPRESA = :CODEMPRESA and substring(M.CODNATOPER from 1 for 5) in " +
            naturezas +
            " and coalesce(M.SITUACAO, '') <> 'C' and coalesce(M.NRORECARGA, 0) <= 0 and (M.DATALIMITE_MAN "
            "is null or M.DATALIMITE_MAN >= current_date) and not exists (select 1 from VENDAS R where "
            "R.NROMANIFESTO = M.NRODOCUMENTO and R.CODVENDEDOR = M.CODVENDEDOR and R.TIPONOTA = 'E' and "
            "coalesce(R.SITUACAO, '') <> 'C' and R.NROVENDA <> :NROVENDA) order by M.NROVENDA desc");
        QryAux.set("CODVENDEDOR", n.CodVendedor).set("CODEMPRESA", n.CodEmpresa).set("NROVENDA", n.NroVenda);
        QryAux.open();
        const int corrente = QryAux.eof() ? 0 : QryAux.fieldAt(0).asInt();
        QryAux.close();
        // A note tied to no manifest passes. If no manifest is open, corrente is 0 and any note
        // with a manifest number is refused.
        if (n.NroManifesto >= 1 && n.NroManifesto != corrente)
            throw platform::Exception("Só é possível cancelar notas do Manifesto corrente!");
        if (manifesto) throw platform::Exception("Não é possível cancelar um manifesto!");
        if (n.NroManifesto >= 1 && n.TipoNota == "E") throw platform::Exception("Não é possível cancelar um retorno!");
    }
    // What follows concerns the note that opened a manifest. Ordinary notes, and manifest notes
    // with a reload number, need no check of linked documents.
    if (!manifesto || n.NroRecarga >= 1) return;
    // The notes and collections of the manifest this note opened.
    const std::string doManifesto =
        " where X.NROMANIFESTO = :NRO and X.CODVENDEDOR = :CODVENDEDOR and X.CODEMPRESA = :CODEMPRESA";
    std::string vinculo;
    // The coalesce calls matter: in SQL a null situation compared with 'C' is neither true nor
    // false, and the row would drop out of the count. Returns, partial notes and collections are
    // tried in this order, and the first kind found names the reason.
    if (existe("select count(*) from VENDAS X" + doManifesto +
               " and X.TIPONOTA = 'E' and coalesce(X.SITUACAO, '') <> 'C'"))
        vinculo = "retornos vinculados";
    else if (existe("select count(*) from VENDAS X" + doManifesto +
                    " and coalesce(X.TIPONOTA, '') <> 'E' and coalesce(X.SITUACAO, '') not in ('C', 'G')"))
        vinculo = "notas parciais vinculadas";
    else if (existe(
                 "select count(*) from CONTASRECEBER_PAGTO P join CONTASRECEBER X on X.NROLANCTO = P.NROLANCTO where "
                 "P.NROMANIFESTO = :NRO and X.CODVENDEDOR = :CODVENDEDOR and X.CODEMPRESA = :CODEMPRESA"))
        vinculo = "cobranças vinculadas";
    if (!vinculo.empty()) throw platform::Exception("Não é possível cancelar a nota pois existem " + vinculo);
}

// Runs all checks first, then for types E and F sends the cancellation event, then marks the sale
// cancelled and undoes it locally. Types N and S skip the event. Returns false for any other type
// and true once the cancellation is committed; every refusal is an exception.
bool TNFEEletronicaAux::CancelarNFE(std::int32_t pNroVenda) {
    if (!Transaction.active()) Transaction.start();
    // Lives until the method is left, by return or by exception, and covers the work not yet
    // committed. The commitRetaining calls below decide what survives a later failure: first the
    // batch number, then the finished cancellation.
    const detail::TDesfazerAoSair fim(Transaction);

    platform::db::Query venda(DataBase, Transaction);
    // The left join keeps a sale without a matching customer in the result; its mail address is
    // then empty, and no mail is sent.
    venda.setSql(
        "select V.NROVENDA, V.TIPODOC, V.SITUACAO, V.CODEMPRESA, V.CHAVEACESSO, V.NROPROTOCOLO_NFE, "
        "V.OBS, V.NROVENDA_ESTORNO, V.CODVENDEDOR, V.NRODOCUMENTO, V.NROSERIE, V.NROMANIFESTO, V.CODNATOPER, "
        "V.TIPONOTA, V.NRORECARGA, coalesce(nullif(C.EMAIL_NFE, ''), C.EMAIL) EMAIL from VENDAS V "
        "left join CLIENTES C on C.CODCLIENTE = V.CODCLIENTE where V.NROVENDA = :NROVENDA");
    venda.set("NROVENDA", pNroVenda);
    venda.open();
    if (venda.eof()) throw platform::Exception("Nota Fiscal Eletrônica não encontrada!");
    const std::string tipo = venda.field("TIPODOC").asString();
    const std::string situacao = venda.field("SITUACAO").asString();
    const int empresa = venda.field("CODEMPRESA").asInt();
    const std::string chave = venda.field("CHAVEACESSO").asString();
    const std::string obs = venda.field("OBS").asString();
    const int estorno = venda.field("NROVENDA_ESTORNO").asInt();
    const std::string email = venda.field("EMAIL").asString();
    // The values are given by position, so their order must follow the fields of TNotaCancelada.
    // Several neighbours are plain integers, and swapping two of them would compile without
    // complaint.
    const TNotaCancelada cancelada{pNroVenda,
                                   empresa,
                                   venda.field("CODVENDEDOR").asInt(),
                                   venda.field("NRODOCUMENTO").asInt(),
                                   venda.field("NROSERIE").asInt(),
                                   venda.field("NROMANIFESTO").asInt(),
                                   venda.field("NRORECARGA").asInt(),
                                   venda.field("CODNATOPER").asString().substr(0, 5),
                                   venda.field("TIPONOTA").asString()};
    venda.close();

    // Comes before the type test, so a sale of a type not handled here can still be refused for
    // its receivables instead of returning false.
    VerificarReceberDoCancelamento(cancelada);
    if (tipo != "N" && tipo != "E" && tipo != "S" && tipo != "F") return false;
    if (situacao != "I") throw platform::Exception("A situação da nota fiscal deve ser impressa!");
    VerificarManifestoDoCancelamento(cancelada);
    // Type S carries no reason text, and its OBS line ends after the colon. Types E and F have
    // one, which also goes into the event.
    const std::string justificativa =
        tipo == "S" ? std::string() : "NOTA FISCAL CANCELADA EM TRANSITO PARA VENDAS NA RUA";

    std::string protocolo;
    auto& engine = *VUZiNFe1;
    if (tipo == "E" || tipo == "F") {
        NFeInicio(empresa, tipo);
        engine.NotasFiscais().Clear();
        // The authorised file is needed, not just the key: the event takes the issuer's CNPJ and
        // the authorisation protocol from it.
        const std::string arquivo = ArquivoAutorizado(chave);
        if (arquivo.empty()) throw platform::Exception("Nota fiscal não encontrada!");
        if (!engine.NotasFiscais().LoadFromFile(arquivo) || engine.NotasFiscais().Count() == 0)
            throw platform::Exception("Falha ao carregar o arquivo XML.");

        // The event batch number is spent even when the event fails afterwards.
        fQryAux.setSql(
            "update or insert into PROX_LOTE_NFE (CODEMPRESA, NROLOTE, NROLOTE_EVEN) values (:E, "
            "coalesce((select NROLOTE from PROX_LOTE_NFE where CODEMPRESA = :E), 1), "
            "coalesce((select NROLOTE_EVEN from PROX_LOTE_NFE where CODEMPRESA = :E), 0) + 1) matching (CODEMPRESA)");
        // For a company with no row yet the statement inserts NROLOTE 1 and NROLOTE_EVEN 0 + 1 =
        // 1. For an existing row it keeps NROLOTE and raises NROLOTE_EVEN, for example from 7 to
        // 8.
        fQryAux.set("E", empresa);
        detail::AoLiberarOuFeita([&] { fQryAux.execute(); });
        QryAux.setSql("select NROLOTE_EVEN from PROX_LOTE_NFE where CODEMPRESA = :E");
        QryAux.set("E", empresa);
        QryAux.open();
        const int lote = QryAux.field("NROLOTE_EVEN").asInt();
        QryAux.close();
        // Committed before the web service is called, so the number stays used whatever follows,
        // and the row is not held by this transaction while waiting for the answer.
        Transaction.commitRetaining();

        QryAux.setSql(
            "select case when coalesce(FUSOHORARIO_CANC, '') <> '' then FUSOHORARIO_CANC else FUSOHORARIO end FUSO from CONFIG");
        QryAux.open();
        // The event's time and offset from one zone: the cancellations' own, else the fiscal one.
        const std::string zona = ZonaFiscal(QryAux.eof() ? std::string() : QryAux.field("FUSO").asString(),
                                            engine.Configuracoes().WebServices().UF());
        QryAux.close();
        // Set before the event is filled in, so that the component and the clock read through fuso
        // work with the same zone.
        UsarZona(zona);
        const quenzo::TFusoHorario fuso(zona);
        NotaFiscal& nota = engine.NotasFiscais()[0];
        engine.EventoNFe().Clear();
        TInfEvento& ev = engine.EventoNFe().New().InfEvento;
        ev.chNFe = nota.NumID();
        ev.CNPJ = nota.NFe().Emit.CNPJCPF;
        // The first two digits of an access key are the state code, so a key starting with 35
        // gives 35. The conversion throws if the key does not begin with digits.
        ev.SetcOrgao(std::stoi(ev.chNFe.substr(0, 2)));
        // Drops the fraction of a second and goes back one minute: 14:30:45.7 becomes 14:29:45.
        // This leaves room for a local clock running slightly ahead of the receiver's.
        ev.dhEvento = std::chrono::floor<std::chrono::seconds>(fuso.Now()) - std::chrono::minutes(1);
        ev.tpEvento = TpcnTpEvento::teCancelamento;
        ev.detEvento.nProt = nota.NFe().procNFe.nProt;
        ev.detEvento.xJust = justificativa;

        // Uncommitted until the event is accepted: a refused cancellation leaves no history behind.
        qwDadosAux->GuardarReceberCancelado(pNroVenda, &fQryAux);

        // Marks the sale before the event goes out, still uncommitted. If the database refuses the
        // change, that shows before SEFAZ has been told anything. The full update near the end
        // sets the same situation again with date, time and protocol.
        fQryAux.setSql("update VENDAS set SITUACAO = 'C' where NROVENDA = :NROVENDA");
        fQryAux.set("NROVENDA", pNroVenda).execute();
        auto& envio = engine.WebServices().EnvEvento();
        try {
            engine.EnviarEvento(lote);
        } catch (const std::exception& e) {
            // Prefers the answer for the event itself, and falls back to the batch answer when no
            // event came back.
            const auto& r = envio.EventoRetorno();
            const std::string status =
                r.retEvento.empty() ? std::to_string(r.cStat) : std::to_string(r.retEvento.front().RetInfEvento.cStat);
            const std::string motivo = r.retEvento.empty() ? r.xMotivo : r.retEvento.front().RetInfEvento.xMotivo;
            // No answer read: the reason is the transport's own.
            throw platform::Exception(
                "[AVISO] Erro ao cancelar nota fiscal eletrônica: \r\rLote: " + std::to_string(lote) +
                "Status: " + status + "Motivo: " + (motivo.empty() ? std::string(e.what()) : motivo));
        }
        const auto& r = envio.EventoRetorno();
        // The batch was answered without a result for the event, so nothing proves the
        // cancellation, and the batch's status is reported.
        if (r.retEvento.empty())
            throw platform::Exception("[AVISO] Erro ao cancelar nota fiscal eletrônica: \r\rCódigo: " +
                                      std::to_string(r.cStat) + "\rMotivo: " + r.xMotivo);
        const auto& ret = r.retEvento.front().RetInfEvento;
        // These three codes go on; any other one throws before the final commit, so the history
        // and the mark made above are not kept.
        if (ret.cStat != 135 && ret.cStat != 573 && ret.cStat != 580)
            throw platform::Exception("[AVISO] Erro ao cancelar nota fiscal eletrônica: \r\rCódigo: " +
                                      std::to_string(ret.cStat) + "\rMotivo: " + ret.xMotivo);
        std::string procEvento;
        if (ret.cStat == 573) {
            // A repeated event counts only when the protocol query shows the note cancelled; the
            // query carries the processed event of the first send, whose answer may have been lost.
            auto& consulta = engine.WebServices().Consulta();
            consulta.SetNFeChave(chave);
            consulta.Executar();
            const int st = consulta.cStat();
            if (st != 101 && st != 151 && st != 155)
                throw platform::Exception("Erro ao cancelar, status nfe: " + std::to_string(st));
            protocolo = consulta.Protocolo();
            // May come back empty. The note is already known to be cancelled at this point, so the
            // cancellation goes on and just the saving of the event is skipped.
            procEvento = consulta.ProcEventoCancelamento();
        } else {
            protocolo = ret.nProt;
            procEvento = ret.XML;
            // A freshly accepted event has to bring its processed XML, as there is no other source
            // for the file in this branch.
            if (procEvento.empty())
                throw platform::Exception("[AVISO] Erro ao cancelar nota fiscal eletrônica: \r\rCódigo: " +
                                          std::to_string(ret.cStat) + "\rMotivo: evento processado ausente");
        }
        // The processed event: in the invoice folder and, when kept there, the document store.
        if (!procEvento.empty()) {
            // EnviarEMailNFE looks for this same name, key plus "-can.xml", so the file must be
            // written before the mail step at the end.
            std::ofstream(fs::path(PastaAutorizadas()) / (chave + "-can.xml"), std::ios::binary) << procEvento;
            // The prefix and the type V keep the event apart from the note itself, which
            // VUZIConfirmacaoNotas stores under the bare key with type E.
            SalvarDocumento(procEvento, "110111" + chave, "V", tipo == "F" ? "NFCe canc" : "NFe canc", pNroVenda,
                            "ProcEventoNfe");
        }
    }

    // A printed order is marked cancelled only here.
    if (tipo != "E" && tipo != "F") qwDadosAux->GuardarReceberCancelado(pNroVenda, &fQryAux);
    // Puts the receivables of the linked sale back to situation A. The link was read at the start
    // because the next update clears it.
    if (estorno > 0) {
        fQryAux.setSql("update CONTASRECEBER set SITUACAO = 'A' where NROVENDA = :NROVENDA");
        fQryAux.set("NROVENDA", estorno).execute();
    }
    // PROT stays empty for types without an event. DATALIMITE_MAN and both links to other sales
    // are cleared, so later searches no longer follow them from this sale.
    fQryAux.setSql(
        "update VENDAS V set SITUACAO = 'C', DATACANCELAMENTO = current_date, HORACANCELAMENTO = current_time, "
        "DATALIMITE_MAN = null, NROPROTOCOLOCANC_NFE = :PROT, "
        "USUARIO_CANC = (select VE.NOME from VENDEDORES VE where VE.CODVENDEDOR = V.CODVENDEDOR), "
        "OBS = :OBS, NROVENDA_ESTORNO = null, NROVENDA_DEVOL = null where NROVENDA = :NROVENDA");
    fQryAux.set("PROT", protocolo).set("NROVENDA", pNroVenda);
    // Earlier remarks are kept: "Entregar cedo" becomes that text, a line break and the
    // justification line. An empty OBS gets the justification line alone.
    fQryAux.set("OBS", obs.empty() ? "Justificativa de cancelamento: " + justificativa
                                   : obs + "\r\nJustificativa de cancelamento: " + justificativa);
    fQryAux.execute();
    // Undoes the sale after it is marked, in the same transaction, so the mark and its
    // consequences are committed together or not at all.
    qwDadosAux->Cancelar_Devolver_Venda(pNroVenda, justificativa, &fQryAux, quenzo::TDevolCancPedido::deSolicitarCanc);
    Transaction.commitRetaining();

    if (!qwDadosAux->ModuloDisponivel("Faturamentos - Serviço de envio danfe e xml") &&
        engine.NotasFiscais().Count() > 0 && !email.empty()) {
        try {
            EnviarEMailNFE(empresa, engine.NotasFiscais()[0], {email}, false, true, chave, protocolo, false);
        } catch (const std::exception&) {
            // the cancellation mail never undoes the cancellation
        }
    }
    return true;
}

// Prints through the component and then composes the path itself from the PDF folder and the first
// note's key. With several notes loaded the result still names the first one; with none it is
// empty.
std::string TNFEEletronicaAux::GerarPDF() {
    auto& notas = VUZiNFe1->NotasFiscais();
    if (notas.Count() == 0) return {};
    notas.ImprimirPDF();
    return (fs::path(VUZiNFeDANFEFR1->PathPDF()) / (notas[0].NumID() + "-nfe.pdf")).string();
}

// Gathers the company's mail settings, body, recipients and attachments, then sends at once or in
// the background. With pEnviarAgora true, a failure to print the PDF or to send reaches the
// caller; otherwise the mail may leave without the PDF. A missing company row or lack of
// recipients throws in both modes.
void TNFEEletronicaAux::EnviarEMailNFE(std::int32_t pCodEmpresa, NotaFiscal& pNota,
                                       const std::vector<std::string>& pDestinatarios, bool pCartaCorrecao,
                                       bool pCancelamento, const std::string& pChaveCanc,
                                       const std::string& pProtocoloCanc, bool pEnviarAgora) {
    QryAux.close();
    QryAux.setSql(
        "select HOSTS_EMNFE, PORTA_EMNFE, USUARIO_EMNFE, EMAIL_NFEXML, SENHA_EMNFE, EMAIL_EMNFE, "
        "SEGSSL_EMNFE, SEGTSL_EMNFE, NOME from EMPRESAS where CODEMPRESA = :CODEMPRESA");
    QryAux.set("CODEMPRESA", pCodEmpresa);
    QryAux.open();
    if (QryAux.eof()) throw platform::Exception("Empresa " + std::to_string(pCodEmpresa) + " não encontrada");
    // Reads from the open row, so it can be used just until the close below; all settings are
    // copied out before that because QryAux is shared with other methods.
    auto campo = [&](const char* c) { return QryAux.field(c).asString(); };
    const std::string host = campo("HOSTS_EMNFE"), porta = campo("PORTA_EMNFE"), usuario = campo("USUARIO_EMNFE");
    const std::string copiasEmpresa = campo("EMAIL_NFEXML"), remetente = campo("EMAIL_EMNFE");
    const std::string senhaCifrada = campo("SENHA_EMNFE");
    const bool ssl = campo("SEGSSL_EMNFE") == "T", tls = campo("SEGTSL_EMNFE") == "T";
    QryAux.close();

    const TNFe& n = pNota.NFe();
    const std::string chave = pNota.NumID();
    std::vector<platform::mail::Attachment> anexos;
    if (pCancelamento) {
        // CancelarNFE writes this file when it has the processed event. If it is absent, the mail
        // still goes, without that attachment.
        const fs::path can = fs::path(PastaAutorizadas()) / (pChaveCanc + "-can.xml");
        if (fs::exists(can)) anexos.push_back({can.filename().string(), platform::readRegularFile(can).bytes});
    }

    // Pads with zeros for the text: number 1234 is shown as 001234 and series 1 as 001.
    const std::string numero = platform::formatFloat("000000", n.Ide.nNF);
    const std::string serie = platform::formatFloat("000", n.Ide.serie);
    const std::string protocolo = pCancelamento ? pProtocoloCanc : n.procNFe.nProt;
    std::string corpo = pCartaCorrecao ? "Segue em anexo o arquivo XML referente a Carta de Correção Eletrônica"
                                       : std::string("Segue em anexo o arquivo XML referente a NFE Eletrônica") +
                                             (pCancelamento ? " CANCELADA" : "");
    corpo += "\r\n\r\n";
    corpo += "Empresa Emitente: " + n.Emit.xNome + "\r\n";
    corpo += "CNPJ/CPF da Empresa Emitente:   " + n.Emit.CNPJCPF + "\r\n";
    corpo += "Destinatário: " + n.Dest.xNome + "\r\n";
    corpo += "CNPJ/CPF do Destinatário: " + n.Dest.CNPJCPF + "\r\n";
    corpo += "Transportadora: " + n.Transp.Transporta.xNome + "\r\n";
    corpo += "CNPJ/CPF da Transportadora: " + n.Transp.Transporta.CNPJCPF + "\r\n";
    corpo += "Número da NF: " + numero + " Série: " + serie + "\r\n";
    corpo += "Chave de Identificação: " + chave + "\r\n";
    // A correction letter's body has neither protocol nor portal line, and a cancellation shows
    // its own protocol but not the portal line.
    if (!pCartaCorrecao) {
        corpo += std::string("Protocolo") + (pCancelamento ? " Cancelamento: " : ":") + protocolo + "\r\n\r\n";
        if (!pCancelamento)
            corpo += std::string("A autenticidade da nota pode ser verificada em ") + kPortalConsulta + "\r\n";
    }

    // Tested before the recipients, so a company without a mail host returns quietly even when the
    // customer has no address.
    if (host.empty()) return;  // the company mails no invoices

    std::vector<std::string> copias;
    // Splits a list on commas or semicolons, trims each piece and drops blanks, adding the rest to
    // copias: "a, b;;c" adds a, b and c.
    auto separar = [&](std::string lista) {
        for (auto& c : lista)
            if (c == ',') c = ';';
        std::size_t inicio = 0;
        // The equal sign lets the loop run once more when a list ends in a separator; that last
        // piece is empty and is dropped. An empty list likewise makes one pass and adds nothing.
        while (inicio <= lista.size()) {
            const auto fimPos = lista.find(';', inicio);
            const std::string e = platform::text::trim(lista.substr(inicio, fimPos - inicio));
            if (!e.empty()) copias.push_back(e);
            if (fimPos == std::string::npos) break;
            inicio = fimPos + 1;
        }
    };
    // The recipients given go in before the company's own copies, and this order decides who ends
    // up in the To field.
    for (const auto& d : pDestinatarios) separar(d);
    separar(copiasEmpresa);
    // Company copies alone do not replace a missing recipient list. If recipients were passed but
    // all are blank, the company's copies are enough and the first of them becomes the addressee.
    if (pDestinatarios.empty() || copias.empty()) throw platform::Exception("O cliente não possui email cadastrado");
    const std::string nomeExibido = n.Emit.xFant.empty() ? n.Emit.xNome : n.Emit.xFant;
    const std::string assunto = nomeExibido + " Arquivo XML " + (pCartaCorrecao ? "da Carta de Correção " : "") +
                                (pEnviarAgora ? "" : " ") + "referente " +
                                (pCancelamento ? "ao cancelamento da" : "a") + " NFE " + numero + " série " + serie;

    // The note's XML and its DANFE.
    anexos.insert(anexos.begin(), platform::mail::Attachment{chave + "-nfe.xml", pNota.XMLOriginal()});
    // Renders the DANFE in memory and places it right after the XML, ahead of any cancellation
    // event already in the list. An empty result is not attached.
    try {
        std::ostringstream pdf;
        pNota.ImprimirPDF(pdf);
        if (!pdf.str().empty())
            anexos.insert(anexos.begin() + 1, platform::mail::Attachment{chave + "-nfe.pdf", pdf.str()});
    } catch (const std::exception&) {
        if (pEnviarAgora) throw;
    }

    platform::mail::Account conta;
    conta.host = host;
    conta.port = porta;
    conta.user = usuario;
    conta.password =
        senhaCifrada.empty() ? std::string() : quenzo::Criptografar("D", senhaCifrada, qwAmbiente.ChaveEmbaralhador);
    conta.ssl = ssl;
    conta.tls = tls;
    platform::mail::Message msg;
    msg.from = remetente;
    // There is at least one address here, as an empty copias has already thrown. Of three
    // addresses, the first goes to To and the other two to Cc.
    msg.to = {copias.front()};
    msg.cc.assign(copias.begin() + 1, copias.end());
    msg.subject = assunto;
    msg.body = corpo;
    msg.attachments = std::move(anexos);
    // The background call gets the account and message by move, because both are locals that end
    // with this method.
    if (pEnviarAgora) platform::mail::send(conta, msg);
    else platform::mail::sendInBackground(std::move(conta), std::move(msg));
}

}  // namespace documents
