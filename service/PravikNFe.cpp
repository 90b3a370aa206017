// The invoice operations of the sales service: issue the NF-e of a billed order, cancel it, render
// its DANFE, mail it, and everything printable of the order in one answer.
#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "documents/UNFEEletronicaAux.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "service/PravikImpl.h"
#include "foundation/UDadosAux.h"
#include "foundation/UDadosDocumentos.h"
#include "foundation/UFuncoesFuso.h"

namespace quenzo {

namespace fs = std::filesystem;

namespace {

// Ends a folder with exactly the slash it lacks: "/notas" becomes "/notas/" and "/notas/" stays.
// An empty setting stays empty, since adding the slash would turn it into the root folder.
std::string ComBarra(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

}  // namespace

// Answers the sale's SITUACAO after the issue, or "" when EmitirNFE gives 0. Refusals are thrown,
// and their order decides which message a device sees when several apply.
std::string TPravik::ProcessarNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                                  const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    platform::db::Query pedido(DataBase(), Transaction());
    // The left join keeps the row of an order that has no sale yet; its NROVENDA then reads 0 and
    // ends in the "não encontrado" failure below.
    pedido.setSql(
        "select P.RENDIMENTO, P.SITUACAO SITPEDIDO, V.SITUACAO, coalesce(V.NROVENDA, 0) NROVENDA "
        "from PEDIDOS P left join VENDAS V on V.NROVENDA = P.NROVENDA where P.NROPEDIDO = :NROPEDIDO");
    pedido.set("NROPEDIDO", pNroPedido);
    pedido.open();
    const int rendimento = pedido.field("RENDIMENTO").asInt();
    const int sitPedido = pedido.field("SITPEDIDO").asInt();
    const std::string situacao = pedido.field("SITUACAO").asString();
    const int venda = pedido.field("NROVENDA").asInt();
    pedido.close();
    if (situacao == "G") throw platform::Exception("A Nota foi denegada");
    // Tested before the sale number, so an order cancelled before it was billed is reported as
    // cancelled and not as lacking a sale.
    if (sitPedido == 4) throw platform::Exception("O Pedido foi cancelado");
    if (venda <= 0) throw platform::Exception("Nro Venda do pedido " + std::to_string(pNroPedido) + " não encontrado.");
    // Such an order is answered as issued without calling EmitirNFE, but it must have a sale, as
    // the test above comes first.
    if (rendimento == 4) return "I";
    if (situacao == "C") throw platform::Exception("A Nota foi cancelada");
    // A new issue gives at least 1, so 0 comes from a sale already at "I" whose NRODOCUMENTO is
    // null, zero or negative.
    if (EmitirNFE(pNroPedido) <= 0) return {};
    pedido.setSql(
        "select V.SITUACAO from PEDIDOS P join VENDAS V on V.NROVENDA = P.NROVENDA where P.NROPEDIDO = :NROPEDIDO");
    pedido.set("NROPEDIDO", pNroPedido);
    pedido.open();
    return pedido.field("SITUACAO").asString();
}

// Checks the sale, takes the busy slot and then the hold on the sale, checks again, sends, and
// judges the outcome from what the sale's row says afterwards. The order must already have its
// sale; the callers' tests on cancelled or denied sales are not repeated here.
int32_t TPravik::EmitirNFE(int32_t pNroPedido) {
    platform::db::Query venda(DataBase(), Transaction());
    // Sets the SQL again on each use because the same query object also runs the lock statement in
    // between. It leaves the query open for its fields to be read.
    auto lerVenda = [&] {
        venda.setSql(
            "select V.NROVENDA, V.CODEMPRESA, V.SITUACAO, V.NRODOCUMENTO, V.COD_STATUS_NFE, V.STATUS_NFE "
            "from PEDIDOS P join VENDAS V on V.NROVENDA = P.NROVENDA where P.NROPEDIDO = :NROPEDIDO");
        venda.set("NROPEDIDO", pNroPedido);
        venda.open();
    };
    lerVenda();
    // A sale already issued is answered here, before it costs a busy slot or the setup of the
    // invoice object.
    if (venda.field("SITUACAO").asString() == "I") return std::max(venda.field("NRODOCUMENTO").asInt(), 0);
    const int nroVenda = venda.field("NROVENDA").asInt();
    const int empresa = venda.field("CODEMPRESA").asInt();
    venda.close();

    // Declared before the invoice object, which receives its address: locals are destroyed in
    // reverse order, so the data set outlives its user.
    platform::db::DataSet qryNFE(DataBase(), Transaction(), "QryNFE");
    documents::TNFEEletronicaAux nfe(DataBase(), Transaction(), &qryNFE, false, 1, ConfigIni().wLocalNFes_,
                                     ConfigIni().wTipoImpressora, false, ConfigIni().wLocalRelatoriosAlt,
                                     ConfigIni().wLocalRelatorios,
                                     documents::LerAmbienteNFe(Configuracao(), qwPastaHost.string()));
    // The slot limits how many issues run together, whatever their sale; the hold taken next is
    // per sale and lasts until this method returns, so the final reading of the result is covered
    // too.
    TravarProcesso(faixas::ProcessarNFE);
    // One issue per sale at a time, for the whole exchange: the issue commits the sale as sent before
    // it speaks to SEFAZ, and a second call that then took the sale would ask after the note before
    // it was answered, find nothing and send the sale again under another key.
    const TTravaDocumento umaEmissao(DataBase(), nroVenda, faixas::ProcessarNFE.wRotulo);
    // Read again under the hold: an issue that ended meanwhile left the sale issued.
    lerVenda();
    // Of two calls for one sale, the one that waited finds "I" here and returns the number without
    // sending anything.
    if (venda.field("SITUACAO").asString() == "I") return std::max(venda.field("NRODOCUMENTO").asInt(), 0);
    venda.close();
    try {
        // The sale's row against other writers while the issue starts.
        venda.setSql("select NROVENDA from VENDAS where NROVENDA = :NROVENDA with lock");
        venda.set("NROVENDA", nroVenda);
        venda.open();
        // Closing the query does not give up the row: the lock belongs to the transaction and
        // lasts until that ends.
        venda.close();
        // The object was built with company 1; the sale's own company has to be set before its
        // table is opened and the note sent.
        nfe.SetCodEmpresa(empresa);
        nfe.AbrirTabela("", nroVenda);
        // One reading of the clock gives both the date and the time, so a call at 23:59:59 cannot
        // pair one day's date with the next day's time.
        const platform::Timestamp agora = TFusoHorario().Now();
        nfe.VUZIEnviarNotas(platform::dateOf(agora), agora, false, false, ConfigIni().wUrlEMail, agora, false, false,
                            false, true, false);
    } catch (const platform::db::Error& e) {
        // Rows another writer still holds: the device sends again, as for a busy slot.
        if (e.isLockConflict()) throw platform::Exception(MensagemOcupado(faixas::ProcessarNFE.wRotulo));
        // Any other database error goes on unchanged, with its own type, to the handling
        // registered for the whole interface.
        throw;
    }

    // The outcome is taken from the sale's row, as the sending call's result is not used. Success
    // needs both tests below: status "100", SEFAZ's code for an authorised note, and SITUACAO "I".
    // With status "999" the message would end in "999-" and the stored status text.
    lerVenda();
    const std::string status = venda.field("COD_STATUS_NFE").asString();
    const std::string situacao = venda.field("SITUACAO").asString();
    if (status != "100")
        throw platform::Exception("Erro ao gerar NFE:\r\r" + status + "-" + venda.field("STATUS_NFE").asString());
    if (situacao != "I") throw platform::Exception("Erro ao gerar NFE:\r\rSituação da NFE: " + situacao);
    // The floor is 1 here, against 0 in the early returns, because ProcessarNFE reads 0 as nothing
    // issued.
    return std::max(venda.field("NRODOCUMENTO").asInt(), 1);
}

// Answers 1 when the note is cancelled, by this call or before it, and 0 when the cancellation
// reports no success.
int32_t TPravik::CancelarNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                             const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    documents::TNFEEletronicaAux nfe(DataBase(), Transaction(), nullptr, false, 1, ConfigIni().wLocalNFes_,
                                     ConfigIni().wTipoImpressora, false, ConfigIni().wLocalRelatoriosAlt,
                                     ConfigIni().wLocalRelatorios,
                                     documents::LerAmbienteNFe(Configuracao(), qwPastaHost.string()));
    platform::db::Query pedido(DataBase(), Transaction());
    pedido.setSql(
        "select coalesce(P.NROVENDA, 0) NROVENDA, P.SITUACAO SITPEDIDO, V.SITUACAO from PEDIDOS P "
        "left join VENDAS V on V.NROVENDA = P.NROVENDA where P.NROPEDIDO = :NROPEDIDO");
    pedido.set("NROPEDIDO", pNroPedido);
    pedido.open();
    const int venda = pedido.field("NROVENDA").asInt();
    const int sitPedido = pedido.field("SITPEDIDO").asInt();
    const std::string situacao = pedido.field("SITUACAO").asString();
    pedido.close();
    // Repeating a cancellation is answered as done without starting another; a cancelled order
    // counts the same as a cancelled sale.
    if (sitPedido == 4 || situacao == "C") return 1;
    // This is the invoice object's method of the same name, not a recursion.
    return nfe.CancelarNFE(venda) ? 1 : 0;
}

// Gate for operations that need an issued note: it returns copies of the fields, so nothing
// depends on the query once it ends.
TPravik::TNotaImpressa TPravik::NotaImpressaDoPedido(int32_t pNroPedido) {
    platform::db::Query venda(DataBase(), Transaction());
    venda.setSql(
        "select V.NROVENDA, V.CHAVEACESSO, V.SITUACAO, V.CODEMPRESA, V.TIPODOC from PEDIDOS P "
        "join VENDAS V on V.NROVENDA = P.NROVENDA where P.NROPEDIDO = :NROPEDIDO");
    venda.set("NROPEDIDO", pNroPedido);
    venda.open();
    // The inner join gives no row either for an unknown order or for one without a sale, so both
    // get this message.
    if (venda.eof())
        throw platform::Exception("Nota Fiscal do pedido " + std::to_string(pNroPedido) + " não encontrada!");
    TNotaImpressa nota;
    // Filled before the state is tested because the message below names the sale and not the
    // order.
    nota.NroVenda = venda.field("NROVENDA").asInt();
    if (venda.field("SITUACAO").asString() != "I")
        throw platform::Exception("Situação da nota fiscal " + std::to_string(nota.NroVenda) + " deve ser impressa!");
    nota.Chave = venda.field("CHAVEACESSO").asString();
    nota.CodEmpresa = venda.field("CODEMPRESA").asInt();
    nota.TipoDoc = venda.field("TIPODOC").asString();
    return nota;
}

// Leaves the DANFE as a file on the server and answers 1; the path is not returned, and every
// failure is thrown.
int32_t TPravik::GerarPDFNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                             const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::GerarPDFNFE);
    const TNotaImpressa nota = NotaImpressaDoPedido(pNroPedido);
    const std::string& chave = nota.Chave;
    const int empresa = nota.CodEmpresa;
    const std::string& tipo = nota.TipoDoc;
    platform::db::DataSet qryNFE(DataBase(), Transaction(), "QryNFE");
    documents::TNFEEletronicaAux nfe(DataBase(), Transaction(), &qryNFE, false, empresa, ConfigIni().wLocalNFes_, "",
                                     false, ConfigIni().wLocalRelatoriosAlt, ConfigIni().wLocalRelatorios,
                                     documents::LerAmbienteNFe(Configuracao(), qwPastaHost.string()));
    // An NFC-e gets its own DANFE (the QR code of the consumer's receipt).
    nfe.NFeInicio(empresa, tipo == "F" ? "F" : "E");
    auto& notas = nfe.GetVuziNFE1().NotasFiscais();
    // The list must hold this note alone, since the count below decides between rendering and
    // falling back.
    notas.Clear();
    // An empty path means no authorised XML was found. Nothing is loaded then, and the method
    // settles for a PDF already in the batch folder, named after the key with "-nfe.pdf".
    if (const std::string xml = nfe.ArquivoAutorizado(chave); !xml.empty()) notas.LoadFromFile(xml);
    const std::string pdf =
        notas.Count() > 0 ? nfe.GerarPDF() : (fs::path(nfe.PastaLotes()) / (chave + "-nfe.pdf")).string();
    // Covers both ways: a rendering that left no file and a fallback that was not there.
    if (!fs::exists(pdf)) throw platform::Exception("Arquivo " + pdf + " não encontrado");
    return 1;
}

// Takes the sale's number, where the neighbouring operations take the order's. All conditions on
// the sale and the address are checked before any file is touched.
int32_t TPravik::EnviarEmailNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroVenda,
                                const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    platform::db::Query venda(DataBase(), Transaction());
    // nullif turns an empty EMAIL_NFE into null, so coalesce goes on to EMAIL: '' and 'a@b' give
    // 'a@b'. The left join keeps a sale whose customer row is missing, which then fails for want
    // of an address and not as an unknown sale.
    venda.setSql(
        "select V.NROVENDA, V.CODEMPRESA, V.CHAVEACESSO, V.SITUACAO, V.TIPODOC, "
        "coalesce(nullif(C.EMAIL_NFE, ''), C.EMAIL) EMAIL from VENDAS V "
        "left join CLIENTES C on C.CODCLIENTE = V.CODCLIENTE where V.NROVENDA = :NROVENDA");
    venda.set("NROVENDA", pNroVenda);
    venda.open();
    if (venda.eof()) throw platform::Exception("NFE Não encontrada");
    if (venda.field("TIPODOC").asString() != "E") throw platform::Exception("O Documento não é uma nota fiscal");
    if (venda.field("SITUACAO").asString() != "I") throw platform::Exception("A NFE não foi impressa");
    const std::string chave = venda.field("CHAVEACESSO").asString();
    if (chave.empty()) throw platform::Exception("A NFE não possui chave de acesso");
    const std::string email = venda.field("EMAIL").asString();
    if (email.empty()) throw platform::Exception("E-Mail para envio da NFE não informado");
    const int empresa = venda.field("CODEMPRESA").asInt();
    venda.close();

    documents::TNFEEletronicaAux nfe(DataBase(), Transaction(), nullptr, false, empresa, ConfigIni().wLocalNFes_,
                                     ConfigIni().wTipoImpressora, false, ConfigIni().wLocalRelatoriosAlt,
                                     ConfigIni().wLocalRelatorios,
                                     documents::LerAmbienteNFe(Configuracao(), qwPastaHost.string()));
    nfe.NFeInicio(empresa, "E");
    const fs::path xml = nfe.ArquivoNFe(chave);
    if (!fs::exists(xml)) throw platform::Exception("Arquivo XML da Nota Fiscal Eletrônica Não encontrado!");
    auto& notas = nfe.GetVuziNFE1().NotasFiscais();
    notas.Clear();
    notas.LoadFromFile(xml.string());
    // The file may exist and still yield no note; notas[0] below needs at least one.
    if (notas.Count() == 0) throw platform::Exception("Arquivo XML da Nota Fiscal Eletrônica Não encontrado!");
    // The DANFE carries the PIX code of the sale's receivable, never one left in the stored XML.
    auto& modelo = notas[0].NFe();
    // Cleared before the lookup, so a sale without a code sends none. The model is a reference
    // into the loaded note, so the change reaches the mail.
    modelo.InfAdic.payloadPix.clear();
    venda.setSql(
        "select first 1 HASH_PIX from CONTASRECEBER where NROVENDA = :NROVENDA and coalesce(HASH_PIX, '') <> ''");
    venda.set("NROVENDA", pNroVenda);
    venda.open();
    if (!venda.eof()) modelo.InfAdic.payloadPix = venda.field("HASH_PIX").asString();
    venda.close();
    nfe.EnviarEMailNFE(empresa, notas[0], {email}, false, false, {}, {}, true);
    return 1;
}

// Tells two cases apart: no XML gives "", while an XML that cannot be rendered throws. The kind of
// document is read from the key, as no sale is at hand: in a 44-character key the two characters
// from index 20 are the model, and "65" selects "F", while anything else selects "E".
std::string TPravik::GerarPDFDanfe(const std::string& pChave, int32_t pCodEmpresa) {
    const fs::path xml = documents::ArquivoNFeAutorizada(ConfigIni().wLocalNFes_, pChave);
    if (!fs::exists(xml)) return {};
    documents::TNFEEletronicaAux nfe(DataBase(), Transaction(), nullptr, false, pCodEmpresa, ConfigIni().wLocalNFes_,
                                     "", false, ConfigIni().wLocalRelatoriosAlt, ConfigIni().wLocalRelatorios,
                                     documents::LerAmbienteNFe(Configuracao(), qwPastaHost.string()));
    // An NFC-e gets its own DANFE, as GerarPDFNFE prints it.
    nfe.NFeInicio(pCodEmpresa, pChave.size() == 44 && pChave.substr(20, 2) == "65" ? "F" : "E");
    auto& notas = nfe.GetVuziNFE1().NotasFiscais();
    notas.Clear();
    notas.LoadFromFile(xml.string());
    const std::string pdf = nfe.GerarPDF();
    if (pdf.empty() || !fs::exists(pdf)) throw platform::Exception("Arquivo " + pdf + " não encontrado");
    return pdf;
}

// Answers JSON in both cases: "impressao" at the top when it worked, "msg" with the text when a
// platform::Exception was thrown, a refused login included.
std::string TPravik::GerarImpressosNotaFiscal(const std::string& pUsuario, const std::string& pSenha,
                                              int32_t pCodEmpresa, int32_t pNroPedido, const std::string& pURL) {
    try {
        AbrirConexao(pURL);
        ValidarUsuario(pUsuario, pSenha);
        TDadosAux dados(DataBase(), Transaction());

        // The order's key and authorised XML: the document store first, then the invoice folder.
        std::string chave, xml;
        platform::db::Query q(DataBase(), Transaction());
        // A sale without a key gives no row. The key then stays empty and the XML and DANFE are
        // skipped, but the boletos are still collected.
        q.setSql(
            "select V.CHAVEACESSO from PEDIDOS P join VENDAS V on V.NROVENDA = P.NROVENDA "
            "where P.NROPEDIDO = :NROPEDIDO and V.CHAVEACESSO is not null");
        q.set("NROPEDIDO", pNroPedido);
        q.open();
        if (!q.eof()) chave = q.field("CHAVEACESSO").asString();
        q.close();
        if (!chave.empty()) {
            if (dados.ModuloDisponivel("Banco de dados - Documentos")) {
                // The store is optional: whatever fails in it just empties the XML, and the folder
                // is searched next.
                try {
                    TDadosDocumentos docs;
                    docs.CriarBanco(DataBase());
                    xml = docs.AbrirXML(chave);
                } catch (const std::exception&) { xml.clear(); }
            }
            const fs::path pasta = ComBarra(ConfigIni().wLocalNFes_);
            // The candidates are tried in this order until one gives content; text already found
            // in the store stops the reading of files, and an empty file lets the search go on.
            for (const fs::path& p : {fs::path(documents::ArquivoNFeAutorizada(ConfigIni().wLocalNFes_, chave)),
                                      pasta / (chave + "-nfe.xml"), pasta / (chave + ".xml")})
                if (xml.empty() && fs::exists(p)) xml = platform::readRegularFile(p).bytes;
            // Called for the file it writes, so the returned path is not used, and "" for a
            // missing XML does not matter. A failed rendering does: it throws, and the answer
            // becomes "msg".
            GerarPDFDanfe(chave, pCodEmpresa);
        }

        // The order's open boletos, written as PDF too; a failure keeps those rendered before it.
        const nlohmann::ordered_json boletos = nlohmann::ordered_json::parse(ListarBoletosJSON(pNroPedido))["Boletos"];

        // The ordered type keeps the keys as inserted: xml, chave, boletos. An empty xml or
        // boletos is left out, while chave is present even when empty, so an order with nothing to
        // print gives {"impressao":{"chave":""}}.
        nlohmann::ordered_json impressao = nlohmann::ordered_json::object();
        if (!xml.empty()) impressao["xml"] = xml;
        impressao["chave"] = chave;
        if (!boletos.empty()) impressao["boletos"] = boletos;
        nlohmann::ordered_json r;
        r["impressao"] = impressao;
        return r.dump();
    } catch (const platform::Exception& e) {
        nlohmann::ordered_json r;
        r["msg"] = e.what();
        return r.dump();
    }
}

}  // namespace quenzo
