/*
 * Builds, signs and sends the request that voids a range of invoice numbers, and reads the answer.
 * TinutNFe writes the request XML and can load it back from a file, while TRetInutNFe parses the
 * reply; TinutNFe uses it too, to fill its RetInutNFe from the same text. TNFeInutilizacao holds
 * the service steps: Clear sets the layout that DefinirURL looks up, DefinirDadosMsg builds the
 * request and keeps its ID, and TratarResposta reads the reply and joins both into the processed
 * document. The ID ties the steps together, because its digits also name the saved file.
 */
#include "nfe/services/messages/Inutilizacao.h"
#include "nfe/services/core/RetornoSefaz.h"

#include <fstream>
#include <sstream>

#include "foundation/xml/Conversao.h"
#include "nfe/model/NFeW.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using T = TpcnTipoCampo;

}  // namespace

// ---- Request ---------------------------------------------------------------------------------

bool TinutNFe::GerarXML() {
    // The ID has fixed-width parts, so an 11-digit document, accepted for state code 51, is padded
    // to 14: 12345678901 becomes 00012345678901. The padding goes into the ID only; the document
    // field below is written with its own digits.
    std::string documento = SomenteDigitos(CNPJ);
    if (cUF == 51 && documento.size() == 11) documento = "000" + documento;
    // State 35, year 2024, model 55, series 1 and numbers 10 to 12 give ID, 35, 24, the 14 digits,
    // 55, 001, 000000010, 000000012. That is 2+2+2+14+2+3+9+9 = 43 characters, the length checked
    // below.
    ID = "ID" + IntToStrZeros(cUF, 2) + IntToStrZeros(ano % 100, 2) + documento + IntToStrZeros(modelo, 2) +
         IntToStrZeros(serie, 3) + IntToStrZeros(nNFIni, 9) + IntToStrZeros(nNFFin, 9);
    // Output and alerts of an earlier call are dropped, since the return value depends on the
    // alert list being empty.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo("inutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\"");
    Gerador.wGrupo("infInut Id=\"" + ID + "\"");
    // An alert does not stop the writing: the document is completed and the method returns false
    // at the end.
    if (ID.size() < 43) Gerador.wAlerta("DP04", "ID", "ID de inutilização", "ID de inutilização inválido");
    Gerador.wCampo(T::tcStr, "DP05", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    Gerador.wCampo(T::tcStr, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Descrição do serviço");
    Gerador.wCampo(T::tcInt, "DP07", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
    if (!ValidarCodigoUF(cUF))
        Gerador.wAlerta("DP07", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
    // Changes the member itself: 2024 becomes 24 and stays so after the call. A second call gives
    // the same ID, because 2024 % 100 and 24 % 100 are both 24.
    if (ano > 2000) ano -= 2000;
    Gerador.wCampo(T::tcInt, "DP08", "ano", 2, 2, 1, ano, "Ano");
    if (cUF == 51) {
        Gerador.wCampoCNPJCPF("DP09", "DP09", SomenteDigitos(CNPJ));
    } else {
        Gerador.wCampo(T::tcStr, "DP09", "CNPJ", 14, 14, 1, SomenteDigitos(CNPJ), "CNPJ(MF)");
        if (!ValidarCNPJ(SomenteDigitos(CNPJ))) Gerador.wAlerta("DP09", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
    }
    Gerador.wCampo(T::tcInt, "DP10", "mod", 2, 2, 1, modelo, "Modelo");
    Gerador.wCampo(T::tcInt, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
    Gerador.wCampo(T::tcInt, "DP12", "nNFIni", 1, 9, 1, nNFIni, "Numero inicial");
    Gerador.wCampo(T::tcInt, "DP13", "nNFFin", 1, 9, 1, nNFFin, "Numero final");
    if (nNFFin < nNFIni)
        Gerador.wAlerta("DP13", "nNFFin", "Numero final", "O numero final não pode ser menor que o inicial");
    Gerador.wCampo(T::tcStr, "CP14", "xJust", 15, 255, 1,
                   TratarTextoCampo(Gerador.Opcoes.RetirarEspacos, xJust, Gerador.Opcoes.RetirarAcentos, ";", true),
                   "Justificativa", false);
    Gerador.wGrupo("/infInut");
    // An existing signature, such as one loaded by LerXMLFromString, is written again after
    // infInut and inside inutNFe. With no URI the group is left out, as for a request that is
    // still to be signed.
    if (!signature.URI.empty()) {
        signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        signature.GerarXML();
        Gerador.wTexto(signature.Gerador.ArquivoFormatoXML);
    }
    Gerador.wGrupo("/inutNFe");
    return Gerador.ListaDeAlertas.empty();
}

// The digits come from ID, so GerarXML or a load must have filled it first.
std::string TinutNFe::ObterNomeArquivo() const { return SomenteDigitos(ID) + "-ped-inu.xml"; }

// A file that cannot be opened throws, whereas content that cannot be read as a reply gives false.
// Binary mode keeps the bytes as they are in the file.
bool TinutNFe::LerXML(const std::string& CaminhoArquivo) {
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in) throw EVuziDFeException("Arquivo: " + CaminhoArquivo + " não encontrado.");
    std::ostringstream ss;
    ss << in.rdbuf();
    return LerXMLFromString(ss.str());
}

// Reads the text twice: first as a request, with its signature, then through TRetInutNFe as a
// reply. The result reports the second reading only, so request fields may be filled even when it
// is false.
bool TinutNFe::LerXMLFromString(const std::string& AXML) {
    Leitor.Arquivo = AXML;
    Leitor.Grupo = AXML;
    if (!Leitor.rExtrai(1, "infInut").empty()) {
        XML = AXML;
        ID = Leitor.rAtributo("Id=");
        // The version is an attribute of inutNFe, outside the infInut group just extracted, so a
        // second reader looks for it in the whole text.
        TLeitor raiz;
        raiz.Grupo = AXML;
        Versao = raiz.rAtributo("versao", "inutNFe");
        bool ok = false;
        tpAmb = StrToTipoAmbiente(ok, Leitor.rCampo(T::tcStr, "tpAmb").AsString());
        cUF = Leitor.rCampo(T::tcInt, "cUF").AsInteger();
        ano = Leitor.rCampo(T::tcInt, "ano").AsInteger();
        // cUF has to be read before this line, as it decides whether a CPF is accepted besides the
        // CNPJ.
        CNPJ = cUF == 51 ? Leitor.rCampoCNPJCPF() : Leitor.rCampo(T::tcStr, "CNPJ").AsString();
        modelo = Leitor.rCampo(T::tcInt, "mod").AsInteger();
        serie = Leitor.rCampo(T::tcInt, "serie").AsInteger();
        nNFIni = Leitor.rCampo(T::tcInt, "nNFIni").AsInteger();
        nNFFin = Leitor.rCampo(T::tcInt, "nNFFin").AsInteger();
        xJust = Leitor.rCampo(T::tcStr, "xJust").AsString();
    }
    if (!Leitor.rExtrai(1, "Signature").empty()) {
        signature.URI = Leitor.rAtributo("Reference URI=");
        signature.DigestValue = Leitor.rCampo(T::tcStr, "DigestValue").AsString();
        signature.SignatureValue = Leitor.rCampo(T::tcStr, "SignatureValue").AsString();
        signature.X509Certificate = Leitor.rCampo(T::tcStr, "X509Certificate").AsString();
    }
    TRetInutNFe r;
    r.Leitor.Arquivo = AXML;
    const bool resultado = r.LerXml();
    // When no request supplied an ID, it is taken from the reply together with the environment.
    if (ID.empty()) {
        ID = r.Id;
        tpAmb = r.tpAmb;
    }
    RetInutNFe.Id = r.Id;
    RetInutNFe.tpAmb = r.tpAmb;
    RetInutNFe.verAplic = r.verAplic;
    RetInutNFe.cStat = r.cStat;
    RetInutNFe.xMotivo = r.xMotivo;
    RetInutNFe.cUF = r.cUF;
    RetInutNFe.xJust = r.xJust;
    RetInutNFe.ano = r.ano;
    RetInutNFe.CNPJ = r.CNPJ;
    RetInutNFe.Modelo = r.Modelo;
    RetInutNFe.Serie = r.Serie;
    RetInutNFe.nNFIni = r.nNFIni;
    RetInutNFe.nNFFin = r.nNFFin;
    RetInutNFe.dhRecbto = r.dhRecbto;
    RetInutNFe.nProt = r.nProt;
    return resultado;
}

// Exceptions from parsing do not leave this method; they become false. Members assigned before the
// failure keep their new values, so a caller that gets false should not use them.
bool TRetInutNFe::LerXml() {
    try {
        TLeitor& l = Leitor;
        if (!RespostaBemFormada(l)) return false;
        l.Grupo = l.Arquivo.str();
        // The Id belongs to the request and is found only when the text also contains inutNFe, as
        // a processed document does.
        if (!l.rExtrai(1, "inutNFe").empty()) Id = l.rAtributo("Id=");
        std::string raiz = "retInutNFe";
        // Without retInutNFe the infInut group serves as the source, and raiz then names that
        // group for the header reader.
        if (l.rExtrai(1, raiz).empty()) {
            raiz = "infInut";
            if (l.rExtrai(1, raiz).empty()) return false;
        }
        const TCabecalhoRetorno c = LerCabecalhoRetorno(l, raiz);
        versao = c.versao;
        tpAmb = c.tpAmb;
        verAplic = c.verAplic;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        cUF = c.cUF;
        ano = l.rCampo(T::tcInt, "ano").AsInteger();
        CNPJ = cUF == 51 ? l.rCampoCNPJCPF() : l.rCampo(T::tcStr, "CNPJ").AsString();
        Modelo = l.rCampo(T::tcInt, "mod").AsInteger();
        Serie = l.rCampo(T::tcInt, "serie").AsInteger();
        nNFIni = l.rCampo(T::tcInt, "nNFIni").AsInteger();
        nNFFin = l.rCampo(T::tcInt, "nNFFin").AsInteger();
        dhRecbto = c.dhRecbto;
        nProt = l.rCampo(T::tcStr, "nProt").AsString();
        // The justification is part of the request's infInut, so it is read last, after the
        // reply's own fields.
        if (!l.rExtrai(1, "infInut").empty()) xJust = l.rCampo(T::tcStr, "xJust").AsString();
        return true;
    } catch (const std::exception&) { return false; }
}

// ---- Service ---------------------------------------------------------------------------------

void TNFeInutilizacao::Clear() {
    // The base class is cleared first so that the values set below are the ones that remain.
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stNFeInutilizacao;
    FPLayout = TLayOut::LayNfeInutilizacao;
    FPArqEnv = "ped-inu";
    FPArqResp = "inu";
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    dhRecbto = kDataVazia;
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    // Environment and state start from the configuration and are later overwritten with those of
    // the reply.
    TpAmb = FPConfiguracoes.WebServices().Ambiente();
    cUF = FPConfiguracoes.WebServices().UFCodigo();
}

// Length is measured after trimming, so outer blanks do not count towards the 15 characters, the
// same minimum GerarXML sets for xJust. A rejected text leaves FJustificativa as it was.
void TNFeInutilizacao::SetJustificativa(const std::string& v) {
    const std::string t = platform::text::trim(v);
    if (t.empty())
        FPDFeOwner.GerarException(
            "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
    else if (platform::text::length(t) < 15)
        FPDFeOwner.GerarException(
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres");
    else FJustificativa = t;
}

// Must run before DefinirDadosMsg, which writes FPVersaoServico into the request; the value of an
// earlier call is dropped here. An unknown model throws before the address lookup.
void TNFeInutilizacao::DefinirURL() {
    FPVersaoServico.clear();
    FPURL.clear();
    bool ok = false;
    const TpcnModeloDF modelo = StrToModeloDF(ok, std::to_string(Modelo));
    if (!ok) throw VADUvIDaDuziduzov("Modelo Inválido: " + std::to_string(Modelo));
    DefinirURLDoServico(modelo, FPConfiguracoes.WebServices().UF(), FPConfiguracoes.WebServices().Ambiente(), FPLayout,
                        VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF));
}

void TNFeInutilizacao::DefinirServicoEAction() {
    const auto& g = FPConfiguracoesNFe.Geral();
    // From version 4.00 on, a service or action that is already set is kept and only empty ones
    // are derived. The last branch below overwrites both.
    if (!AntesDe400()) {
        if (FPServico.empty()) FPServico = PrefixoWsdl() + "NFeInutilizacao4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/nfeInutilizacaoNF";
    } else if (FPConfiguracoes.WebServices().UFCodigo() == 29 && g.ModeloDF() == TpcnModeloDF::moNFe &&
               g.VersaoDF == TpcnVersaoDF::ve310 && g.FormaEmissao() == TpcnTipoEmissao::teNormal) {
        if (FPServico.empty()) FPServico = PrefixoWsdl() + "NfeInutilizacao";
        // The action is rebuilt even if the service name was already set, so the two always match.
        FPSoapAction = FPServico + "/NfeInutilizacao";
    } else {
        FPServico = PrefixoWsdl() + "NfeInutilizacao2";
        FPSoapAction = FPServico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg() {
    // The request object is local: what outlives it is the signed message and the ID, saved at the
    // end for PrefixoArquivo.
    TinutNFe inut;
    CopiarOpcoesGerador(inut.Gerador.Opcoes);
    inut.tpAmb = FPConfiguracoes.WebServices().Ambiente();
    inut.cUF = FPConfiguracoes.WebServices().UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = FJustificativa;
    inut.Versao = FPVersaoServico;
    inut.GerarXML();
    AssinarDadosMsg(inut.Gerador.ArquivoFormatoXML, "inutNFe", "infInut",
                    "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
    ID = inut.ID;
}

bool TNFeInutilizacao::TratarResposta() {
    // The result element has different names among the service versions, hence the list of
    // candidates.
    FPRetWS = SeparaDadosArray({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"}, FPRetornoWS);
    ExigirResposta({"retInutNFe"});
    TRetInutNFe r;
    r.Leitor.Arquivo = FPRetWS;
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    Protocolo = r.nProt;
    FPMsg = xMotivo;
    // Both codes produce the processed document, but the method returns true for 102 only; with
    // 563 the caller gets false and still finds XML_ProcInutNFe filled.
    if (cStat == 102 || cStat == 563) {
        // The signed request comes first and the reply second, both inside one root. FPDadosMsg
        // must therefore still hold the message that was sent.
        XML_ProcInutNFe = std::string(kDeclaracaoUTF8) + "<ProcInutNFe versao=\"" + FPVersaoServico + "\" xmlns=\"" +
                          FPDFeOwner.GetNameSpaceURI() + "\">" + FPDadosMsg + FPRetWS + "</ProcInutNFe>";
        auto& arquivos = FPConfiguracoesNFe.Arquivos();
        const std::string pasta = PathWithDelim(arquivos.GetPathInu(arquivos.SepararPorCNPJ ? CNPJ : std::string()));
        // NomeArquivo is set even when saving is switched off.
        NomeArquivo = pasta + PrefixoArquivo() + "-procInutNFe.xml";
        if (arquivos.Salvar) FPDFeOwner.Gravar(NomeArquivo, XML_ProcInutNFe, {}, true);
    }
    return cStat == 102;
}

// After TratarResposta these members hold the reply's values, so the log shows the environment and
// state that the service reported.
std::string TNFeInutilizacao::MontarMsgLog() {
    return "Versão Layout: " + versao + " \r\nAmbiente: " + Ambiente(TpAmb) + " \r\nVersão Aplicativo: " + verAplic +
           " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo +
           " \r\nUF: " + CodigoParaUF(cUF) + " \r\nRecebimento: " + DataHoraParaLog(dhRecbto) + " \r\n";
}

// Empty until DefinirDadosMsg has stored the ID; the letters in front are dropped, leaving 41
// digits for a 43-character ID.
std::string TNFeInutilizacao::PrefixoArquivo() { return platform::text::trim(SomenteDigitos(ID)); }

}  // namespace nfe
