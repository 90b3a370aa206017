/*
 * Sends the loaded notes to the authority as one batch and reads the answer. Preparation checks
 * the batch size and settles the layout version, on which the service names, the body and the
 * reading of the reply then depend. An asynchronous answer yields a receipt number to be queried
 * later, while a synchronous one already carries the protocol, which is attached to the matching
 * note and saved. The body is built from the signed XML of each note and can be compressed.
 */
#include <zlib.h>

#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/nfe/NFeServicos.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace nfe {

namespace {

std::string Gzip(const std::string& dados) {
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own format.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EVuziDFeException("Falha ao compactar o lote");
    // deflateBound needs the initialised stream and gives the largest possible output, so a single
    // deflate call with Z_FINISH is enough and Z_STREAM_END is the only good result.
    std::string saida(deflateBound(&z, static_cast<uLong>(dados.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    z.avail_in = static_cast<uInt>(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    const int rc = deflate(&z, Z_FINISH);
    // Cut to the bytes really written while the stream still holds the count. The stream is
    // released before the result is tested, so a failure does not leak it.
    saida.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw EVuziDFeException("Falha ao compactar o lote");
    return saida;
}

// Every occurrence of `de`, without regard to case, replaced by `para`.
std::string TrocarSemCaixa(const std::string& texto, const std::string& de, const std::string& para) {
    std::string r;
    std::size_t i = 0;
    // The search goes on behind the piece just replaced, so the replacement text is never searched
    // again. An empty `de` must not be passed, since the position advances by its length.
    for (std::size_t p; (p = AcharSemCaixaASCII(texto, de, i)) != std::string::npos; i = p + de.size())
        r += texto.substr(i, p - i) + para;
    return r + texto.substr(i);
}

}  // namespace

TNFeRecepcao::TNFeRecepcao(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {
    TNFeRecepcao::Clear();
}

std::string TNFeRecepcao::Recibo() const { return platform::text::trim(FRecibo); }
std::string TNFeRecepcao::Lote() const { return platform::text::trim(FLote); }

// Lot number, Sincrono and Zipado are the caller's settings and survive. Both reply objects are
// renewed, as MontarMsgLog reads one or the other even if no answer was parsed.
void TNFeRecepcao::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stNFeRecepcao;
    FPLayout = TLayOut::LayNfeRecepcao;
    FPArqEnv = "env-lot";
    FPArqResp = "rec";
    Fversao.clear();
    FTMed = 0;
    FverAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    FRecibo.clear();
    FdhRecbto = {};
    FProtocolo.clear();
    FTpAmb = FPConfiguracoes.WebServices().Ambiente();
    FcUF = FPConfiguracoes.WebServices().UFCodigo();
    FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
    FNFeRetorno = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::PrepararServico() {
    const int n = FNotasFiscais.Count();
    if (FPConfiguracoesNFe.Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        // A consumer invoice is always sent synchronously. The flag is public and stays set after
        // this sending.
        Sincrono = true;
        if (n > 1)
            LevantarErro("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                         std::to_string(n));
    } else if (n > 50) {
        LevantarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                     std::to_string(n));
    }
    // Must be known before the address, service names and body are built, because all of them
    // depend on it, as does EhSincrono.
    FVersaoDF = VersaoDasNotas(FNotasFiscais);
    TNFeWebService::PrepararServico();
    // Layout 4.00 is sent without a header element; the older ones use the stored one.
    FPHeaderElement = FVersaoDF == TpcnVersaoDF::ve400 ? std::string() : FOldHeaderElement;
}

void TNFeRecepcao::DefinirURL() {
    DefinirURLDasNotas(FNotasFiscais, FVersaoDF, TLayOut::LayNfeAutorizacao, TLayOut::LayNfeRecepcao, FTpAmb);
}

void TNFeRecepcao::DefinirServicoEAction() {
    const std::string w = PrefixoWsdl();
    // The layout is tested before the version. Clear sets it to LayNfeRecepcao, and the old
    // service name is used as long as it still has that value.
    if (FPLayout == TLayOut::LayNfeRecepcao) {
        FPServico = w + "NfeRecepcao2";
        FPSoapAction = FPServico;
    } else if (FVersaoDF != TpcnVersaoDF::ve400) {
        FPServico = w + "NfeAutorizacao";
        FPSoapAction = FPServico;
    } else {
        if (FPServico.empty()) FPServico = w + "NFeAutorizacao4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/nfeAutorizacaoLote";
    }
    // The suffix completes the action: in 4.00 the default ends in nfeAutorizacaoLoteZIP, before
    // that in NfeAutorizacaoLoteZip. The body element changes with it, so both have to agree with
    // the compression done in DefinirDadosMsg.
    if (Zipado) {
        FPSoapAction += FVersaoDF == TpcnVersaoDF::ve400 ? "ZIP" : "LoteZip";
        FPBodyElement = "nfeDadosMsgZip";
    } else {
        FPBodyElement = "nfeDadosMsg";
    }
}

void TNFeRecepcao::DefinirDadosMsg() {
    std::string sinc;
    // Batches of the older layout go out without indSinc at all, not with a 0.
    if (FPLayout == TLayOut::LayNfeAutorizacao || FPConfiguracoesNFe.Geral().ModeloDF() == TpcnModeloDF::moNFCe ||
        FVersaoDF == TpcnVersaoDF::ve310 || FVersaoDF == TpcnVersaoDF::ve400)
        sinc = std::string("<indSinc>") + (Sincrono ? "1" : "0") + "</indSinc>";
    std::string notas;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        const std::string& xml = FNotasFiscais[i].XMLAssinado();
        // Only the NFe element goes into the batch, so an XML declaration or a wrapper around it
        // is dropped. 6 is the length of its closing tag. A note without a complete element is
        // left out.
        const auto ini = xml.find("<NFe");
        const auto fim = xml.find("</NFe>", ini == std::string::npos ? 0 : ini);
        if (ini == std::string::npos || fim == std::string::npos) continue;
        notas += xml.substr(ini, fim + 6 - ini);
    }
    FPDadosMsg = "<enviNFe xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\" versao=\"" + FPVersaoServico + "\"><idLote>" +
                 FLote + "</idLote>" + sinc + notas + "</enviNFe>";
    // The XML declaration is added only here, inside the compressed content. The Base64 text then
    // replaces the body.
    if (Zipado) FPDadosMsg = platform::crypto::encodeBase64(Gzip(std::string(kDeclaracaoUTF8) + FPDadosMsg));
    // Measures what is really sent, so for a compressed batch it is the Base64 text that counts.
    // 512000 is 500 times 1024; a body of 614400 bytes is reported as 600 Kbytes.
    if (FPDadosMsg.size() > 512000)
        LevantarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                     std::to_string(FPDadosMsg.size() / 1024) + " Kbytes");
    // A receipt from an earlier sending must not remain, because PrefixoArquivo names the reply
    // file by whether there is one.
    FRecibo.clear();
}

bool TNFeRecepcao::EhSincrono() const {
    // Relies on the versions being declared in ascending order. For other models below 3.10,
    // Sincrono has no effect on how the reply is read.
    return (FPConfiguracoesNFe.Geral().ModeloDF() == TpcnModeloDF::moNFCe || FVersaoDF >= TpcnVersaoDF::ve310) &&
           Sincrono;
}

bool TNFeRecepcao::TratarResposta() {
    FPRetWS = SeparaDadosArray({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult",
                                "nfeResultMsg", "nfeResultMsgZip", "nfeRecepcaoLote2Result"},
                               FPRetornoWS);
    ExigirResposta({"retEnviNFe", "retConsReciNFe", "retConsSitNFe"});
    // The asynchronous answer only confirms that the batch was received. Status 103 is success and
    // the receipt number is what the later query needs; the notes are not changed.
    if (!EhSincrono()) {
        FNFeRetorno->Leitor.Arquivo = FPRetWS;
        FNFeRetorno->LerXml();
        const auto& r = *FNFeRetorno;
        Fversao = r.versao;
        FTpAmb = r.tpAmb;
        FverAplic = r.verAplic;
        FcStat = r.cStat;
        FxMotivo = r.xMotivo;
        FdhRecbto = r.infRec.dhRecbto;
        FTMed = r.infRec.tMed;
        FcUF = r.cUF;
        FPMsg = FxMotivo;
        FRecibo = r.infRec.nRec;
        return FcStat == 103;
    }
    // The reply may have one of three roots, but a single reader handles them: the root is renamed
    // in a copy, in opening and closing tag alike. FPRetWS keeps the reply as received.
    std::string texto = FPRetWS;
    if (AcharSemCaixaASCII(texto, "retEnviNFe") != std::string::npos)
        texto = TrocarSemCaixa(texto, "retEnviNFe", "retConsSitNFe");
    else if (AcharSemCaixaASCII(texto, "retConsReciNFe") != std::string::npos)
        texto = TrocarSemCaixa(texto, "retConsReciNFe", "retConsSitNFe");
    auto& r = *FNFeRetornoSincrono;
    r.Leitor.Arquivo = texto;
    r.LerXml();
    Fversao = r.versao;
    FTpAmb = r.tpAmb;
    FverAplic = r.verAplic;
    FRecibo = r.nRec;
    FcUF = r.cUF;
    // The note's own result takes precedence over the batch's. With batch status 104 and note
    // status 100, FcStat becomes 100.
    FcStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    FxMotivo = !r.protNFe.xMotivo.empty() ? r.protNFe.xMotivo : r.xMotivo;
    FPMsg = FxMotivo;
    // Both levels must succeed. A processed batch with a rejected note returns false, and the
    // reason for the rejection is already in FxMotivo.
    if (r.cStat != 104 || !TVuziNFe::CstatProcessado(r.protNFe.cStat)) return false;
    FProtocolo = r.protNFe.nProt;
    const std::string chave = SomenteDigitos(r.protNFe.chNFe);
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais[i];
        if (nota.NumID() != chave) continue;
        // A differing digest means the protocol belongs to other content. It throws before the
        // note's protocol fields are changed.
        if (FPConfiguracoes.Geral().ValidarDigest && !r.protNFe.digVal.empty() &&
            r.protNFe.digVal != nota.NFe().signature.DigestValue)
            throw VADUvIDaDuziduzov("DigestValue do documento " + nota.NumID() + " não confere.");
        auto& p = nota.NFe().procNFe;
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chNFe = r.protNFe.chNFe;
        p.dhRecbto = r.protNFe.dhRecbto;
        p.nProt = r.protNFe.nProt;
        p.digVal = r.protNFe.digVal;
        p.cStat = r.protNFe.cStat;
        p.xMotivo = r.protNFe.xMotivo;
        p.cMsg = r.protNFe.cMsg;
        p.xMsg = r.protNFe.xMsg;
        TGeradorOpcoes opcoes;
        CopiarOpcoesGerador(opcoes);
        // The protocol is attached to the signed XML, the same text the batch was built from.
        nota.AnexarProtocolo(nota.XMLAssinado(), r.XMLprotNFe, FPVersaoServico, opcoes);
        nota.SalvarDocumentoProtocolado();
        // A synchronous reply carries one protocol, so the first note with its key ends the
        // search.
        break;
    }
    return true;
}

std::string TNFeRecepcao::MontarMsgLog() {
    // In synchronous mode, status and reason come from the note's protocol, not from the batch.
    if (Sincrono) {
        const auto& r = *FNFeRetornoSincrono;
        return "Versão Layout: " + r.versao + " \r\nAmbiente: " + Ambiente(r.tpAmb) +
               " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.protNFe.cStat) +
               " \r\nStatus Descrição: " + r.protNFe.xMotivo + " \r\nUF: " + CodigoParaUF(r.cUF) +
               " \r\ndhRecbto: " + DataHoraParaLog(r.dhRecbto) + " \r\nchNFe: " + r.chNfe + " \r\n";
    }
    const auto& r = *FNFeRetorno;
    return "Versão Layout: " + r.versao + " \r\nAmbiente: " + Ambiente(r.tpAmb) +
           " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
           " \r\nStatus Descrição: " + r.xMotivo + " \r\nUF: " + CodigoParaUF(r.cUF) + " \r\nRecibo: " + r.infRec.nRec +
           " \r\nRecebimento: " + DataHoraParaLog(r.infRec.dhRecbto) +
           " \r\nTempo Médio: " + std::to_string(r.infRec.tMed) + " \r\n";
}

// Besides returning the name, this changes the tag for the reply file, so in synchronous mode
// FPArqResp is only right after the call. With a receipt the files are named after it, otherwise
// after the lot.
std::string TNFeRecepcao::PrefixoArquivo() {
    if (!Sincrono) return Lote();
    if (!Recibo().empty()) {
        FPArqResp = "pro-rec";
        return Recibo();
    }
    FPArqResp = "pro-lot";
    return Lote();
}

}  // namespace nfe
