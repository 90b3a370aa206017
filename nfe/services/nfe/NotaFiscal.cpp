#include "nfe/services/nfe/NotaFiscal.h"

#include <filesystem>
#include <sstream>

#include "foundation/xml/Leitor.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/ini/NFeIni.h"
#include "nfe/services/nfe/NFeValidacoes.h"
#include "platform/core/Text.h"

namespace nfe {

namespace fs = std::filesystem;

NotaFiscal::NotaFiscal(TVuziNFe& AOwner)
    : FVuziNFe(AOwner), FConfiguracoes(AOwner.Configuracoes()), FNFe(std::make_unique<TNFe>()) {
    FNFeW = std::make_unique<TNFeW>(*FNFe);
    FNFeR = std::make_unique<TNFeR>(*FNFe);
    auto& nfe = *FNFe;
    nfe.Ide.modelo = std::stoi(ModeloDFToStr(FConfiguracoes.Geral().ModeloDF()));
    nfe.infNFe.SetVersao(VersaoDFToDbl(FConfiguracoes.Geral().VersaoDF));
    nfe.Ide.tpNF = TpcnTipoNFe::tnSaida;
    nfe.Ide.indPag = TpcnIndicadorPagamento::ipVista;
    nfe.Ide.verProc = "VUZiNFe";
    nfe.Ide.tpAmb = FConfiguracoes.WebServices().Ambiente();
    nfe.Ide.tpEmis = FConfiguracoes.Geral().FormaEmissao();
    nfe.Emit.EnderEmit.xPais = "BRASIL";
    nfe.Emit.EnderEmit.cPais = 1058;
    nfe.Emit.EnderEmit.nro = "SEM NUMERO";
    nfe.Dest.EnderDest.xPais = "BRASIL";
    nfe.Dest.EnderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() {
    FNFeW.reset();
    FNFeR.reset();
    FNFe.reset();
}

bool NotaFiscal::Confirmada() const { return TVuziNFe::CstatConfirmada(FNFe->procNFe.cStat); }
bool NotaFiscal::Processada() const { return TVuziNFe::CstatProcessado(FNFe->procNFe.cStat); }
bool NotaFiscal::Cancelada() const { return TVuziNFe::CstatCancelada(FNFe->procNFe.cStat); }
std::string NotaFiscal::NumID() const { return SomenteDigitos(FNFe->infNFe.ID); }

void NotaFiscal::SetXMLOriginal(const std::string& v) {
    FXMLOriginal = ConverteXMLtoUTF8(v);
    if (ContemAssinatura(FXMLOriginal)) FXMLAssinado = FXMLOriginal;
    else FXMLAssinado.clear();
}

const std::string& NotaFiscal::XMLAssinado() {
    if (FXMLAssinado.empty()) Assinar();
    return FXMLAssinado;
}

void NotaFiscal::CopiarOpcoesEscritor() {
    const auto& g = FConfiguracoes.Geral();
    auto& o = FNFeW->Gerador.Opcoes;
    o.FormatoAlerta = g.FormatoAlerta();
    o.RetirarAcentos = g.RetirarAcentos;
    o.RetirarEspacos = g.RetirarEspacos;
    o.IdentarXML = g.IdentarXML;
    auto& w = FNFeW->Opcoes;
    w.NormatizarMunicipios = FConfiguracoes.Arquivos().NormatizarMunicipios;
    w.PathArquivoMunicipios = FConfiguracoes.Arquivos().PathArquivoMunicipios;
    w.CamposFatObrigatorios = g.CamposFatObrigatorios;
    w.ForcarGerarTagRejeicao938 = g.ForcarGerarTagRejeicao938;
    w.ForcarGerarTagRejeicao906 = g.ForcarGerarTagRejeicao906;
}

std::string NotaFiscal::GerarXML() {
    const std::string idAnterior = FNFe->infNFe.ID;
    CopiarOpcoesEscritor();
    // The writer takes the component's zone setting itself: nothing process-wide is changed.
    FNFeW->FusoHorario = FConfiguracoes.WebServices().TimeZoneConf;
    FNFeW->IdCSRT = FConfiguracoes.RespTec().IdCSRT;
    FNFeW->CSRT = FConfiguracoes.RespTec().CSRT;
    FNFeW->Opcoes.GerarTXTSimultaneamente = false;
    FNFeW->Gerador.ArquivoFormatoXML.clear();
    FNFeW->Gerador.ListaDeAlertas.clear();
    FNFeW->GerarXml();
    SetXMLOriginal(FNFeW->Gerador.ArquivoFormatoXML);
    if (!NomeArq.empty() && FNFe->infNFe.ID != idAnterior)
        NomeArq = CalcularNomeArquivoCompleto({}, fs::path(NomeArq).parent_path().string());
    FAlertas.clear();
    for (const auto& a : FNFeW->Gerador.ListaDeAlertas) FAlertas += a + "\r\n";
    return FXMLOriginal;
}

std::string NotaFiscal::GerarTXT() {
    const std::string idAnterior = FNFe->infNFe.ID;
    CopiarOpcoesEscritor();
    FNFeW->Opcoes.GerarTXTSimultaneamente = true;
    FNFeW->Gerador.ArquivoFormatoXML.clear();
    FNFeW->Gerador.ArquivoFormatoTXT.clear();
    FNFeW->Gerador.ListaDeAlertas.clear();
    FNFeW->GerarXml();
    FNFeW->Opcoes.GerarTXTSimultaneamente = false;
    SetXMLOriginal(FNFeW->Gerador.ArquivoFormatoXML);
    if (!NomeArq.empty() && FNFe->infNFe.ID != idAnterior)
        NomeArq = CalcularNomeArquivoCompleto({}, fs::path(NomeArq).parent_path().string());
    FAlertas.clear();
    for (const auto& a : FNFeW->Gerador.ListaDeAlertas) FAlertas += a + "\r\n";
    return FNFeW->Gerador.ArquivoFormatoTXT;
}

void NotaFiscal::Assinar() {
    auto& ssl = FVuziNFe.SSL();
    if (!ssl.AntesDeAssinar) ssl.ValidarCNPJCertificado(FNFe->Emit.CNPJCPF);
    const std::string xml = ConverteXMLtoUTF8(GerarXML());
    FXMLAssinado = ssl.Assinar(xml, "NFe", "infNFe");
    FXMLOriginal = FXMLAssinado;
    TLeitor l;
    l.Grupo = FXMLAssinado;
    auto& s = FNFe->signature;
    s.URI = l.rAtributo("Reference URI=");
    s.DigestValue = l.rCampo(TpcnTipoCampo::tcStr, "DigestValue").AsString();
    s.SignatureValue = l.rCampo(TpcnTipoCampo::tcStr, "SignatureValue").AsString();
    s.X509Certificate = l.rCampo(TpcnTipoCampo::tcStr, "X509Certificate").AsString();
    if (FNFe->Ide.modelo == 65) {
        const auto& dest = FNFe->Dest;
        const std::string destinatario = !platform::text::trim(dest.idEstrangeiro).empty()
                                             ? platform::text::trim(dest.idEstrangeiro)
                                             : SomenteDigitos(dest.CNPJCPF);
        const auto& tot = FNFe->Total.ICMSTot;
        FNFe->infNFeSupl.qrCode =
            FVuziNFe.GetURLQRCode(FNFe->Ide.cUF, FNFe->Ide.tpAmb, NumID(), destinatario, FNFe->Ide.dEmi,
                                  tot.vNF.toDouble(), tot.vICMS.toDouble(), s.DigestValue, FNFe->infNFe.Versao());
        if (FNFe->infNFe.Versao() >= 4.0)
            FNFe->infNFeSupl.urlChave =
                FVuziNFe.GetURLConsultaNFCe(FNFe->Ide.cUF, FNFe->Ide.tpAmb, FNFe->infNFe.Versao());
        GerarXML();
    }
    auto& arq = FConfiguracoes.Arquivos();
    if (arq.Salvar && !arq.SalvarApenasNFeProcessadas)
        FVuziNFe.Gravar(NomeArq.empty() ? CalcularNomeArquivoCompleto() : NomeArq, FXMLAssinado, {}, true);
}

void NotaFiscal::Validar() {
    const std::string xml = FXMLAssinado.empty() ? FXMLOriginal : FXMLAssinado;
    bool ok = false;
    const TpcnVersaoDF versao = DblToVersaoDF(ok, FNFe->infNFe.Versao());
    const TpcnModeloDF modelo = StrToModeloDF(ok, std::to_string(FNFe->Ide.modelo));
    const TLayOut layout =
        FVuziNFe.EhAutorizacao(versao, modelo, FNFe->Ide.cUF) ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;
    const std::string esquema = FVuziNFe.GerarNomeArqSchema(layout, FNFe->infNFe.Versao());
    const std::string elemento = IsolarElementoComNamespace(xml, "NFe", FVuziNFe.GetNameSpaceURI());
    std::string mensagem;
    bool valido = false;
    if (elemento.empty()) mensagem = "NFe não encontrada no XML";
    else valido = FVuziNFe.SSL().Validar(elemento, esquema, mensagem);
    if (valido) return;
    FErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(FNFe->Ide.nNF) + "\r\n" + FAlertas;
    FErroValidacaoCompleto = FErroValidacao + "\r\n" + mensagem;
    throw VADUvIDaDuziduzov(FConfiguracoes.Geral().ExibirErroSchema ? FErroValidacaoCompleto : FErroValidacao);
}

bool NotaFiscal::VerificarAssinatura() {
    const std::string xml = FXMLAssinado.empty() ? FXMLOriginal : FXMLAssinado;
    const std::string elemento = IsolarElementoComNamespace(xml, "NFe", FVuziNFe.GetNameSpaceURI());
    std::string mensagem;
    bool ok = false;
    if (elemento.empty()) mensagem = "NFe não encontrada no XML";
    else ok = FVuziNFe.SSL().VerificarAssinatura(elemento, mensagem, "infNFe");
    if (!ok)
        FErroValidacao =
            "Falha na validação da assinatura da nota: " + std::to_string(FNFe->Ide.nNF) + "\r\n" + mensagem;
    return ok;
}

bool NotaFiscal::LerXML(const std::string& AXML) {
    SetXMLOriginal(AXML);
    FNFeR->Leitor.Arquivo = FXMLOriginal;
    FNFeR->LerXml();
    return true;
}

std::string NotaFiscal::CalcularNomeArquivoPadrao() const {
    const std::string id = NumID();
    if (id.empty()) throw VADUvIDaDuziduzov("ID Inválido. Impossível Salvar XML");
    return id + "-nfe.xml";
}

std::string NotaFiscal::CalcularPastaArquivoPadrao() {
    auto& arq = FConfiguracoes.Arquivos();
    const platform::Timestamp data =
        arq.EmissaoPathNFe ? FNFe->Ide.dEmi : AgoraNoFuso(FConfiguracoes.WebServices().TimeZoneConf);
    const std::string pasta = arq.GetPathNFe(data, FNFe->Emit.CNPJCPF, FNFe->Emit.IE, FNFe->Ide.modelo);
    return platform::text::trim(pasta).empty() ? std::string() : PathWithDelim(pasta);
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string NomeArquivo, std::string PathArquivo) {
    if (NomeArquivo.empty()) NomeArquivo = CalcularNomeArquivoPadrao();
    if (fs::path(NomeArquivo).has_parent_path()) PathArquivo.clear();
    else if (PathArquivo.empty()) PathArquivo = CalcularPastaArquivoPadrao();
    else PathArquivo = PathWithDelim(platform::text::trim(PathArquivo));
    return PathArquivo + NomeArquivo;
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
    if (FXMLOriginal.empty()) GerarXML();
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return FVuziNFe.Gravar(NomeArq, FXMLOriginal, {}, true);
}

bool NotaFiscal::GravarTXT(const std::string& NomeArquivo, const std::string& PathArquivo) {
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const std::string txt = GerarTXT();
    return FVuziNFe.Gravar(fs::path(NomeArq).replace_extension(".txt").string(), txt, {}, true);
}

bool NotaFiscal::GravarStream(std::ostream& AStream) {
    if (FXMLOriginal.empty()) GerarXML();
    AStream.write(FXMLOriginal.data(), static_cast<std::streamsize>(FXMLOriginal.size()));
    return true;
}

namespace {

TVuziDFeDANFeReport& DANFEDaNota(TVuziNFe& c) {
    if (!c.DANFE())
        throw VADUvIDaDuziduzov("Componente DA" + ModeloDFToPrefixo(c.Configuracoes().Geral().ModeloDF()) +
                                " não associado.");
    return *c.DANFE();
}

}  // namespace

void NotaFiscal::Imprimir() { DANFEDaNota(FVuziNFe).ImprimirDANFE(FNFe.get()); }
void NotaFiscal::ImprimirPDF() { DANFEDaNota(FVuziNFe).ImprimirDANFEPDF(FNFe.get()); }
bool NotaFiscal::ImprimirPDF(std::ostream& AStream) {
    DANFEDaNota(FVuziNFe).ImprimirDANFEPDF(&AStream, FNFe.get());
    return true;
}

void NotaFiscal::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                             bool EnviaPDF, TEmailDFe Opcoes) {
    if (!FVuziNFe.MAIL()) throw VADUvIDaDuziduzov("Componente VUZiMail não associado");
    std::ostringstream xml;
    GravarStream(xml);
    if (EnviaPDF && FVuziNFe.DANFE()) {
        FVuziNFe.DANFE()->ImprimirDANFEPDF(FNFe.get());
        Opcoes.Anexos.push_back(FVuziNFe.DANFE()->ArquivoPDF());
    }
    const std::string documento = xml.str();
    Opcoes.Documento = &documento;
    Opcoes.NomeArq = NumID() + "-nfe.xml";
    Opcoes.BCC.clear();
    FVuziNFe.EnviarEmail(sPara, sAssunto, sMensagem, Opcoes);
}

bool NotaFiscal::ConferirChaveComCampos() const { return nfe::ConferirChaveComCampos(*FNFe); }

bool NotaFiscal::ValidarRegrasdeNegocios() {
    TConfiguracaoRegrasNFe c;
    c.FormaEmissao = FConfiguracoes.Geral().FormaEmissao();
    c.Ambiente = FConfiguracoes.WebServices().Ambiente();
    c.UFCodigo = FConfiguracoes.WebServices().UFCodigo();
    c.DataHoraAtual = AgoraNoFuso(FConfiguracoes.WebServices().TimeZoneConf);
    return nfe::ValidarRegrasdeNegocios(*FNFe, c, FErroRegrasdeNegocios);
}

namespace {

TConfiguracaoNFeIni ConfiguracaoIni(const TConfiguracoesNFe& c) {
    TConfiguracaoNFeIni r;
    r.VersaoDF = c.Geral().VersaoDF;
    r.ModeloDF = c.Geral().ModeloDF();
    r.FormaEmissaoCodigo = c.Geral().FormaEmissaoCodigo();
    r.Ambiente = c.WebServices().Ambiente();
    return r;
}

}  // namespace

bool NotaFiscal::LerArqIni(const std::string& AIniString) {
    nfe::LerArqIni(*FNFe, AIniString, ConfiguracaoIni(FConfiguracoes));
    GerarXML();
    return true;
}

std::string NotaFiscal::GerarNFeIni() const { return nfe::GerarNFeIni(*FNFe, ConfiguracaoIni(FConfiguracoes)); }

void NotaFiscal::AnexarProtocolo(const std::string& XMLOrigem, const std::string& XMLProtocolo,
                                 const std::string& Versao, const TGeradorOpcoes& Opcoes) {
    TProcNFe proc;
    std::string origem = XMLOrigem;
    const std::string declaracao = ExtrairDeclaracaoXML(origem);
    if (!declaracao.empty() && origem.starts_with(declaracao)) origem.erase(0, declaracao.size());
    proc.XML_NFe = origem;
    proc.XML_prot = XMLProtocolo;
    proc.Versao = Versao;
    proc.Gerador.Opcoes = Opcoes;
    proc.FusoHorario = FConfiguracoes.WebServices().TimeZoneConf;
    proc.GerarXML();
    SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
}

void NotaFiscal::SalvarDocumentoProtocolado(bool testarProcessadas) {
    auto& arq = FConfiguracoes.Arquivos();
    if (!arq.Salvar) return;
    if (testarProcessadas && arq.SalvarApenasNFeProcessadas && !Processada()) return;
    std::string lembrado;
    std::error_code ec;
    if (!NomeArq.empty() && fs::exists(NomeArq, ec)) {
        FVuziNFe.Gravar(NomeArq, FXMLOriginal, {}, true);
        lembrado = NomeArq;
    }
    if (CalcularNomeArquivoCompleto() != lembrado) GravarXML();
}

}  // namespace nfe
