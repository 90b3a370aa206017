/*
 * Asks the distribution service for fiscal documents and files each one it returns.
 * DefinirDadosMsg fills a TDistDFeInt from the service's fields and takes the XML it writes as the
 * message. TratarResposta gives the answer to a new TRetDistDFeInt, whose LerXml unpacks each
 * docZip and copies it into the record that matches the element found inside. TratarResposta then
 * names each item from its key or id, finds its folder through GerarPathDistribuicao and saves it
 * if the settings ask for that. The two halves share the current reply object, which Clear creates
 * and each answer replaces.
 */
#include "nfe/services/messages/DistribuicaoDFe.h"
#include "nfe/services/core/RetornoSefaz.h"

#include <zlib.h>

#include <fstream>
#include <sstream>

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFeW.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace nfe {

namespace {

using T = TpcnTipoCampo;

// A document of the feed may not unpack to more than this.
constexpr std::size_t kMaximoDocumento = 64u * 1024u * 1024u;

// Turns the text of a docZip into XML: Base64 first, then inflate in pieces of 16 KiB. The result
// is a complete document or a platform::Exception, so a caller never gets half a document. Empty
// text also ends in the exception.
std::string Descompactar(const std::string& base64) {
    std::string gz;
    if (!platform::crypto::tryDecodeBase64(base64, gz, platform::crypto::Base64Form::wrapped))
        throw platform::Exception("docZip com Base64 inválido");
    z_stream z{};
    // The 15 is zlib's largest window, and adding 32 makes it detect a gzip or zlib header by
    // itself.
    if (inflateInit2(&z, 15 + 32) != Z_OK) throw platform::Exception("Falha ao descompactar o documento");
    z.next_in = reinterpret_cast<Bytef*>(gz.data());
    z.avail_in = static_cast<uInt>(gz.size());
    std::string saida;
    char buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        // Each pass starts again at the head of buf, so its size minus what is left in avail_out
        // is the output of this pass alone.
        saida.append(buf, sizeof buf - z.avail_out);
        // Tested after each append, so memory passes the limit by one buffer at most. The rc is
        // overwritten because it may already be Z_STREAM_END: a stream that ends just past the
        // limit must still reach the throw below.
        if (saida.size() > kMaximoDocumento) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in buf means the stream was cut short, so rc stays Z_OK and
        // the throw follows. A full buf is different: zlib may still hold output, and the loop
        // must go round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
    }
    // Runs before the status test, so a failed stream gives back zlib's state too.
    inflateEnd(&z);
    if (rc != Z_STREAM_END) throw platform::Exception("Falha ao descompactar o documento do docZip");
    return saida;
}

// Puts the UTF-8 declaration in front only when the text has none, because a second one would make
// the saved file malformed.
std::string ComDeclaracao(const std::string& xml) {
    return ExtrairDeclaracaoXML(xml).empty() ? std::string(kDeclaracaoUTF8) + xml : xml;
}

// Takes the CNPJ when there is one, otherwise the CPF, otherwise an empty string. It reads from
// the group extracted last, so the caller must be on the right one first.
std::string CNPJouCPF(TLeitor& l) {
    std::string r = l.rCampo(T::tcStr, "CNPJ").AsString();
    return r.empty() ? l.rCampo(T::tcStr, "CPF").AsString() : r;
}

}  // namespace

// ---- Request ---------------------------------------------------------------------------------

TDistDFeInt::TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                         std::string AtagconsChDFe, std::string AtagchDFe, bool AGerarcUFAutor)
    : FVersao(std::move(AVersao)),
      FNameSpace(std::move(ANameSpace)),
      FtagGrupoMsg(std::move(AtagGrupoMsg)),
      FtagconsChDFe(std::move(AtagconsChDFe)),
      FtagchDFe(std::move(AtagchDFe)),
      FGerarcUFAutor(AGerarcUFAutor) {}

// Writes exactly one of three queries, picked by the first field that is filled: NSU, then Chave,
// then ultNSU as the fallback. False means alerts were raised, but the XML is written in full all
// the same. Both generator buffers are cleared first, so the same object can be used again.
bool TDistDFeInt::GerarXML() {
    // Gives a sequence number as 15 digits: " 123 " becomes 000000000000123. Text that is empty,
    // holds a non-digit or is longer than 18 characters counts as zero.
    auto numero = [](const std::string& s) {
        const std::string t = platform::text::trim(s);
        std::int64_t v = 0;
        // Eighteen nines still fit in 64 bits, so the stoll below cannot overflow.
        bool ok = !t.empty() && t.size() <= 18;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c))) ok = false;
        if (ok) v = std::stoll(t);
        return IntToStrZeros(v, 15);
    };
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    // The outer wrapper is optional, and the closing tag at the end tests the same field so that
    // both appear or neither does.
    if (!FtagGrupoMsg.empty()) Gerador.wGrupo(FtagGrupoMsg);
    Gerador.wGrupo("distDFeInt " + FNameSpace + " versao=\"" + FVersao + "\"");
    Gerador.wCampo(T::tcStr, "A03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    if (FGerarcUFAutor) Gerador.wCampo(T::tcInt, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
    Gerador.wCampoCNPJCPF("A05", "A06", CNPJCPF);
    // A specific NSU wins over a key: with NSU "5" and a Chave both set, only consNSU is written.
    if (!NSU.empty()) {
        Gerador.wGrupo("consNSU");
        Gerador.wCampo(T::tcStr, "A10", "NSU", 1, 15, 1, numero(NSU), "NSU específico");
        Gerador.wGrupo("/consNSU");
    } else if (!Chave.empty()) {
        Gerador.wGrupo(FtagconsChDFe);
        Gerador.wCampo(T::tcStr, "A12", FtagchDFe, 44, 44, 1, Chave, "Chave do DFe");
        // A key that fails the check is still written. The alert is what turns the return value
        // false.
        if (!ValidarChaveAcesso(Chave)) Gerador.wAlerta("A12", FtagchDFe, "Chave do DFe", "Chave do DFe inválida");
        Gerador.wGrupo("/" + FtagconsChDFe);
    } else {
        // Reached with ultNSU empty as well, in which case numero gives fifteen zeros.
        Gerador.wGrupo("distNSU");
        Gerador.wCampo(T::tcStr, "A08", "ultNSU", 1, 15, 1, numero(ultNSU), "Último NSU recebido pela Empresa");
        Gerador.wGrupo("/distNSU");
    }
    Gerador.wGrupo("/distDFeInt");
    if (!FtagGrupoMsg.empty()) Gerador.wGrupo("/" + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.empty();
}

// The name comes from the clock in the configured time zone, not from the query, so two calls can
// give two names. Keep the result if it is needed again.
std::string TDistDFeInt::ObterNomeArquivo() const {
    return CarimboDeTempo(AgoraNoFuso(ObterTimeZoneConf())) + "-con-dist-dfe.xml";
}

// ---- Reply -----------------------------------------------------------------------------------

bool TRetDistDFeInt::LerXMLFromFile(const std::string& CaminhoArquivo) {
    // Binary mode keeps the bytes as they are on disk, with no newline translation. A file that
    // cannot be opened raises an exception, while a file without the expected element makes LerXml
    // return false.
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in) throw platform::Exception("Arquivo: " + CaminhoArquivo + " não encontrado.");
    std::ostringstream ss;
    ss << in.rdbuf();
    Leitor.Arquivo = ss.str();
    return LerXml();
}

// Reads the header of the reply, then each docZip in turn. False means the text is malformed or
// has no retDistDFeInt. A docZip that fails to unpack throws out of the loop, and the items before
// it stay in the list.
bool TRetDistDFeInt::LerXml() {
    TLeitor& l = Leitor;
    XML = l.Arquivo.str();
    if (!RespostaBemFormada(l)) return false;
    l.Grupo = XML;
    if (l.rExtrai(1, "retDistDFeInt").empty()) return false;
    // Receives the success flag of the StrTo conversions. Reading goes on with the value they
    // return.
    bool ok = false;
    const TCabecalhoRetorno c = LerCabecalhoRetorno(l, "retDistDFeInt");
    versao = c.versao;
    tpAmb = c.tpAmb;
    verAplic = c.verAplic;
    cStat = c.cStat;
    xMotivo = c.xMotivo;
    dhResp = l.rCampo(T::tcDatHor, "dhResp").AsDateTime();
    ultNSU = l.rCampo(T::tcStr, "ultNSU").AsString();
    maxNSU = l.rCampo(T::tcStr, "maxNSU").AsString();
    // Without this, a second read on the same object would add to the old items.
    docZip.clear();
    // Element names are built from the family given to the constructor. With "NFe" they are
    // resNFe, chNFe and procEventoNFe, and the lower-case form gives nfeProc.
    const std::string fam = FtpDFe;
    const std::string famMinusculo = platform::text::lower(fam);
    // Occurrences are numbered from 1, and the first empty result ends the list.
    for (int i = 1;; ++i) {
        const std::string elemento = l.rExtrai(2, "docZip", "", i);
        if (elemento.empty()) break;
        TdocZipCollectionItem item;
        item.NSU = l.rAtributo("NSU=");
        item.schema = StrToSchemaDFe(l.rAtributo("schema="));
        // Cuts out the text between the tags. In <docZip NSU="1">H4s</docZip>, a is 15 and b is
        // 19, so 19 - 15 - 1 = 3 characters are taken from position 16.
        const auto a = elemento.find('>');
        const auto b = elemento.rfind("</docZip");
        item.InfZip = elemento.substr(a + 1, b - a - 1);
        // The unpacked document gets its own reader, because l must stay on the reply to find the
        // next docZip.
        TLeitor d;
        d.Arquivo = Descompactar(item.InfZip);
        // What the document contains decides which record is filled; the schema attribute plays no
        // part here. The branches are separate tests, and each one that matches sets item.XML.
        if (const std::string res = d.rExtrai(1, "res" + fam); !res.empty()) {
            item.XML = ComDeclaracao(res);
            auto& r = item.resDFe;
            r.chDFe = d.rCampo(T::tcStr, "ch" + fam).AsString();
            r.CNPJCPF = CNPJouCPF(d);
            r.xNome = d.rCampo(T::tcStr, "xNome").AsString();
            r.IE = d.rCampo(T::tcStr, "IE").AsString();
            r.dhEmi = d.rCampo(T::tcDatHor, "dhEmi").AsDateTime();
            r.tpNF = StrToTipoNFe(ok, d.rCampo(T::tcStr, "tpNF").AsString());
            r.vNF = platform::Currency::fromDouble(d.rCampo(T::tcDe2, "vNF").AsDouble());
            r.digVal = d.rCampo(T::tcStr, "digVal").AsString();
            r.dhRecbto = d.rCampo(T::tcDatHor, "dhRecbto").AsDateTime();
            r.nProt = d.rCampo(T::tcStr, "nProt").AsString();
            r.cSitDFe = StrToSituacaoDFe(ok, d.rCampo(T::tcStr, "cSitNFe").AsString());
        }
        if (const std::string res = d.rExtrai(1, "resEvento"); !res.empty()) {
            item.XML = ComDeclaracao(res);
            auto& r = item.resEvento;
            r.cOrgao = d.rCampo(T::tcInt, "cOrgao").AsInteger();
            r.CNPJCPF = CNPJouCPF(d);
            r.chDFe = d.rCampo(T::tcStr, "ch" + fam).AsString();
            r.dhEvento = d.rCampo(T::tcDatHor, "dhEvento").AsDateTime();
            r.tpEvento = StrToTpEventoDFe(ok, d.rCampo(T::tcStr, "tpEvento").AsString(), fam);
            r.nSeqEvento = static_cast<std::int8_t>(d.rCampo(T::tcInt, "nSeqEvento").AsInteger());
            r.xEvento = d.rCampo(T::tcStr, "xEvento").AsString();
            r.dhRecbto = d.rCampo(T::tcDatHor, "dhRecbto").AsDateTime();
            r.nProt = d.rCampo(T::tcStr, "nProt").AsString();
        }
        // A full document can come under three roots, tried in turn until one is found. For "NFe"
        // these are nfeProc, nfeOSProc and GTVeProc.
        std::string proc = d.rExtrai(1, famMinusculo + "Proc");
        if (proc.empty()) proc = d.rExtrai(1, famMinusculo + "OSProc");
        if (proc.empty()) proc = d.rExtrai(1, "GTVeProc");
        if (!proc.empty()) {
            item.XML = ComDeclaracao(proc);
            auto& r = item.resDFe;
            // The key is cut from the Id attribute: the mark Id="NFe is 7 characters long, and the
            // 44 after it are the key. Without the mark, chDFe stays as it was.
            const std::string marca = "Id=\"" + fam;
            const auto p = proc.find(marca);
            if (p != std::string::npos) r.chDFe = proc.substr(p + marca.size(), 44);
            // Each extraction moves the reader onto that group, so the fields below are those of
            // the issuer and not of another party with the same tags. A missing group leaves its
            // fields unchanged.
            if (!d.rExtrai(2, "emit").empty()) {
                r.CNPJCPF = CNPJouCPF(d);
                r.xNome = d.rCampo(T::tcStr, "xNome").AsString();
                r.IE = d.rCampo(T::tcStr, "IE").AsString();
            }
            if (!d.rExtrai(2, "ide").empty()) {
                r.dhEmi = d.rCampo(T::tcDatHor, "dhEmi").AsDateTime();
                // Falls back to dEmi, which holds a date without a time, when dhEmi is absent.
                // Both forms of an empty date are tested.
                if (DataVazia(r.dhEmi) || r.dhEmi == platform::Timestamp{})
                    r.dhEmi = d.rCampo(T::tcDat, "dEmi").AsDateTime();
                r.tpNF = StrToTipoNFe(ok, d.rCampo(T::tcStr, "tpNF").AsString());
            }
            if (!d.rExtrai(2, "total").empty())
                r.vNF = platform::Currency::fromDouble(d.rCampo(T::tcDe2, "vNF").AsDouble());
            if (!d.rExtrai(2, "infProt").empty()) {
                r.digVal = d.rCampo(T::tcStr, "digVal").AsString();
                r.dhRecbto = d.rCampo(T::tcDatHor, "dhRecbto").AsDateTime();
                r.nProt = d.rCampo(T::tcStr, "nProt").AsString();
                // A status outside these four leaves cSitDFe alone. It starts as snAutorizado, so
                // a protocol with cStat 150, for example, still counts as authorised.
                switch (d.rCampo(T::tcInt, "cStat").AsInteger()) {
                    case 100: r.cSitDFe = TSituacaoDFe::snAutorizado; break;
                    case 101: r.cSitDFe = TSituacaoDFe::snCancelado; break;
                    case 110: r.cSitDFe = TSituacaoDFe::snDenegado; break;
                    case 132: r.cSitDFe = TSituacaoDFe::snEncerrado; break;
                    default: break;
                }
            }
        }
        // A full event holds the request and the answer to it. The fields up to verEvento are read
        // from the whole element, before the reader moves to the inner groups.
        if (const std::string pe = d.rExtrai(1, "procEvento" + fam); !pe.empty()) {
            item.XML = ComDeclaracao(pe);
            auto& r = item.procEvento;
            r.Id = d.rAtributo("Id=");
            r.cOrgao = d.rCampo(T::tcInt, "cOrgao").AsInteger();
            r.tpAmb = StrToTipoAmbiente(ok, d.rCampo(T::tcStr, "tpAmb").AsString());
            r.CNPJ = CNPJouCPF(d);
            r.chDFe = d.rCampo(T::tcStr, "ch" + fam).AsString();
            r.dhEvento = d.rCampo(T::tcDatHor, "dhEvento").AsDateTime();
            r.tpEvento = StrToTpEventoDFe(ok, d.rCampo(T::tcStr, "tpEvento").AsString(), fam);
            r.nSeqEvento = d.rCampo(T::tcInt, "nSeqEvento").AsInteger();
            r.verEvento = d.rCampo(T::tcStr, "verEvento").AsString();
            if (!d.rExtrai(2, "detEvento").empty()) {
                // These must be read before the level 3 extractions below. Those move the reader
                // to an inner group, where tags such as nProt carry another meaning.
                r.detEvento.versao = d.rAtributo("versao", "detEvento");
                r.detEvento.nProt = d.rCampo(T::tcStr, "nProt").AsString();
                r.detEvento.xJust = d.rCampo(T::tcStr, "xJust").AsString();
                r.detEvento.xCorrecao = d.rCampo(T::tcStr, "xCorrecao").AsString();
                r.detEvento.descEvento = d.rCampo(T::tcStr, "descEvento").AsString();
                r.detEvento.tpAutor = d.rCampo(T::tcInt, "tpAutor").AsInteger();
                r.detEvento.verAplic = d.rCampo(T::tcStr, "verAplic").AsString();
                auto& det = r.detEvento;
                if (!d.rExtrai(3, "CTe").empty()) {
                    det.CTe.chCTe = d.rCampo(T::tcStr, "chCTe").AsString();
                    det.CTe.modal = StrToModalCTe(ok, d.rCampo(T::tcStr, "modal").AsString());
                    det.CTe.dhEmi = d.rCampo(T::tcDatHor, "dhEmi").AsDateTime();
                    det.CTe.nProt = d.rCampo(T::tcStr, "nProt").AsString();
                    det.CTe.dhRecbto = d.rCampo(T::tcDatHor, "dhRecbto").AsDateTime();
                }
                if (!d.rExtrai(3, "emit").empty()) {
                    det.emit.CNPJ = d.rCampo(T::tcStr, "CNPJ").AsString();
                    det.emit.IE = d.rCampo(T::tcStr, "IE").AsString();
                    det.emit.xNome = d.rCampo(T::tcStr, "xNome").AsString();
                }
                det.itensAverbados.clear();
                for (int k = 1; !d.rExtrai(3, "itensAverbados", "", k).empty(); ++k) {
                    TitensAverbadosCollectionItem averbado;
                    averbado.dhEmbarque = d.rCampo(T::tcDatHor, "dhEmbarque").AsDateTime();
                    averbado.dhAverbacao = d.rCampo(T::tcDatHor, "dhAverbacao").AsDateTime();
                    averbado.nDue = d.rCampo(T::tcStr, "nDue").AsString();
                    averbado.nItem = d.rCampo(T::tcInt, "nItem").AsInteger();
                    averbado.nItemDue = d.rCampo(T::tcInt, "nItemDue").AsInteger();
                    averbado.qItem = d.rCampo(T::tcInt, "qItem").AsInteger();
                    averbado.motAlteracao = d.rCampo(T::tcInt, "motAlteracao").AsInteger();
                    det.itensAverbados.push_back(std::move(averbado));
                }
            }
            // The answer may be named retEvento or carry the family name as well, as in
            // retEventoNFe.
            std::string ret = d.rExtrai(2, "retEvento");
            if (ret.empty()) ret = d.rExtrai(2, "retEvento" + fam);
            if (!ret.empty()) {
                // Now on the answer, so cStat, nProt and the date are those of the registration
                // and not of the request.
                auto& x = r.RetinfEvento;
                x.Id = d.rAtributo("Id=");
                x.tpAmb = StrToTipoAmbiente(ok, d.rCampo(T::tcStr, "tpAmb").AsString());
                x.verAplic = d.rCampo(T::tcStr, "verAplic").AsString();
                x.cOrgao = d.rCampo(T::tcInt, "cOrgao").AsInteger();
                x.cStat = d.rCampo(T::tcInt, "cStat").AsInteger();
                x.xMotivo = d.rCampo(T::tcStr, "xMotivo").AsString();
                x.chDFe = d.rCampo(T::tcStr, "ch" + fam).AsString();
                x.tpEvento = StrToTpEventoDFe(ok, d.rCampo(T::tcStr, "tpEvento").AsString(), fam);
                x.xEvento = d.rCampo(T::tcStr, "xEvento").AsString();
                x.nSeqEvento = d.rCampo(T::tcInt, "nSeqEvento").AsInteger();
                x.CNPJDest = d.rCampo(T::tcStr, "CNPJDest").AsString();
                x.dhRegEvento = d.rCampo(T::tcDatHor, "dhRegEvento").AsDateTime();
                x.nProt = d.rCampo(T::tcStr, "nProt").AsString();
            }
        }
        // Also keeps a document that no branch recognised. Its XML is empty, and TratarResposta
        // passes over it.
        docZip.push_back(std::move(item));
    }
    return true;
}

// ---- Service ---------------------------------------------------------------------------------

void TDistribuicaoDFe::Clear() {
    // The base resets first, so the values set here are the ones that remain. The query fields are
    // not touched and keep what the caller put in them.
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stDistDFeInt;
    FPLayout = TLayOut::LayDistDFeInt;
    FPArqEnv = "con-dist-dfe";
    FPArqResp = "dist-dfe";
    FPBodyElement = "nfeDistDFeInteresse";
    FPHeaderElement.clear();
    // An empty reply is put in place at once, because retDistDFeInt() and MontarMsgLog dereference
    // the pointer without a test.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>("NFe");
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL() {
    // "AN" selects the national environment in place of a state. The document model is taken from
    // the key in chNFe.
    DefinirURLDoServico(ModeloDFDaChave(chNFe), "AN", FPConfiguracoes.WebServices().Ambiente(), FPLayout,
                        VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF));
}

void TDistribuicaoDFe::DefinirServicoEAction() {
    FPServico = PrefixoWsdl() + "NFeDistribuicaoDFe";
    // Built on FPServico, so it must come after the line above.
    FPSoapAction = FPServico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
    TDistDFeInt d(FPVersaoServico, "xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"", "nfeDadosMsg", "consChNFe",
                  "chNFe", true);
    d.tpAmb = FPConfiguracoes.WebServices().Ambiente();
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = CNPJCPF;
    // GerarXML picks the query by which field is not empty, so blanks have to go first. An NSU of
    // two spaces would otherwise hide a key that was filled in.
    d.ultNSU = platform::text::trim(ultNSU);
    d.NSU = platform::text::trim(NSU);
    d.Chave = platform::text::trim(chNFe);
    // Has to come before GerarXML, which writes the text under these options.
    CopiarOpcoesGerador(d.Gerador.Opcoes);
    d.GerarXML();
    FPDadosMsg = d.Gerador.ArquivoFormatoXML;
}

// Picks the download folder from the schema of the item. A schema outside the four cases gives an
// empty path.
std::string TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem& item) {
    auto& a = FPConfiguracoesNFe.Arquivos();
    platform::Timestamp data{};
    // With EmissaoPathNFe off, the path calls get a default date. With it on, the first date
    // present is used: issue of the document, then the summarised event, then the full event.
    if (a.EmissaoPathNFe) {
        data = item.resDFe.dhEmi;
        if (DataVazia(data)) data = item.resEvento.dhEvento;
        if (DataVazia(data)) data = item.procEvento.dhEvento;
        if (DataVazia(data)) data = {};
    }
    switch (item.schema) {
        case TSchemaDFe::schresEvento:
            // Name and IE come from resDFe, which the event branches of LerXml do not fill. For an
            // item that holds just an event, both are empty.
            return a.GetPathDownloadEvento(item.resEvento.tpEvento, item.resDFe.xNome, item.resEvento.CNPJCPF,
                                           item.resDFe.IE, data);
        case TSchemaDFe::schprocEventoNFe:
            return a.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                           item.resDFe.IE, data);
        case TSchemaDFe::schresNFe:
        case TSchemaDFe::schprocNFe:
            return a.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
        default: return {};
    }
}

// Reads the answer, then names, lists and saves its documents. Success means status 137 or 138,
// and the loop over the documents runs before that test.
bool TDistribuicaoDFe::TratarResposta() {
    FPRetWS = SeparaDadosArray({"nfeDistDFeInteresseResult", "nfeResultMsg"}, FPRetornoWS);
    ExigirResposta({"retDistDFeInt"});
    // A new object for each answer, so nothing is left from the previous one. References taken
    // earlier from retDistDFeInt() end here.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>("NFe");
    FretDistDFeInt->Leitor.Arquivo = FPRetWS;
    FretDistDFeInt->LerXml();
    auto& arquivos = FPConfiguracoesNFe.Arquivos();
    for (auto& item : FretDistDFeInt->docZip) {
        NomeArq.clear();
        if (item.XML.empty()) continue;
        // The names come from the authority's answer: only the digits of keys and ids reach them.
        switch (item.schema) {
            case TSchemaDFe::schresNFe: NomeArq = SomenteDigitos(item.resDFe.chDFe) + "-resNFe.xml"; break;
            case TSchemaDFe::schresEvento: {
                char seq[16];
                std::snprintf(seq, sizeof seq, "%.2d", static_cast<int>(item.resEvento.nSeqEvento));
                // The name is the event type, the key and the sequence in two digits. With a
                // six-digit type that makes 6 + 44 + 2 = 52 digits.
                NomeArq = SomenteDigitos(TpEventoToStr(item.resEvento.tpEvento) + item.resEvento.chDFe + seq) +
                          "-resEventoNFe.xml";
                break;
            }
            case TSchemaDFe::schprocNFe: NomeArq = SomenteDigitos(item.resDFe.chDFe) + "-nfe.xml"; break;
            case TSchemaDFe::schprocEventoNFe:
                NomeArq = SomenteDigitos(item.procEvento.Id) + "-procEventoNFe.xml";
                break;
            default: break;
        }
        // A key or id without digits leaves just the suffix, as in "-resNFe.xml". Such items would
        // share one name, so they are neither listed nor saved.
        if (NomeArq.empty() || NomeArq.front() == '-') {
            NomeArq.clear();
            continue;
        }
        ListaArqs.push_back(NomeArq);
        const std::string pasta = PathWithDelim(GerarPathDistribuicao(item));
        // The full path is stored even when saving is off. This assignment is why the loop takes
        // items by a non-const reference.
        item.NomeArq = pasta + NomeArq;
        const bool evento = item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
        // Events need both switches, Salvar and SalvarEvento; other documents need Salvar alone.
        if (arquivos.Salvar && (!evento || arquivos.SalvarEvento)) FPDFeOwner.Gravar(NomeArq, item.XML, pasta, true);
    }
    FPMsg = FretDistDFeInt->xMotivo;
    return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

std::string TDistribuicaoDFe::MontarMsgLog() {
    const auto& r = *FretDistDFeInt;
    return "Versão Layout: " + r.versao + " \r\nAmbiente: " + Ambiente(r.tpAmb) +
           " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
           " \r\nStatus Descrição: " + r.xMotivo + " \r\nResposta: " + DataHoraParaLog(r.dhResp) +
           " \r\nÚltimo NSU: " + r.ultNSU + " \r\nMáximo NSU: " + r.maxNSU + " \r\n";
}

// The text is fixed, and the message of the exception is not part of it.
std::string TDistribuicaoDFe::MontarMsgErro(const std::exception&) {
    return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace nfe
