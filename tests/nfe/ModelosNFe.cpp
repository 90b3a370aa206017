#include "ModelosNFe.h"

#include "nfe/model/DFeUtil.h"
#include "nfe/model/UtilFiscal.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <array>
#include <chrono>
#include <string_view>

namespace nfetest {

using namespace nfe;

namespace {

Currency C(double v) { return Currency::fromDouble(v); }

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

}  // namespace

void PreencherNFe(TNFe& nfe, int modelo) {
    nfe.infNFe.SetVersao(4.0);
    TIde& ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = "VENDA DE MERCADORIA";
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 1001;
    ide.dEmi = platform::makeTimestamp(2024, 3, 15, 10, 20, 30);
    ide.dSaiEnt = modelo == 55 ? platform::makeTimestamp(2024, 3, 15, 11, 0, 0) : kDataVazia;
    ide.tpNF = TpcnTipoNFe::tnSaida;
    ide.idDest = TpcnDestinoOperacao::doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 55 ? TpcnTipoImpressao::tiRetrato : TpcnTipoImpressao::tiNFCe;
    ide.tpEmis = TpcnTipoEmissao::teNormal;
    ide.tpAmb = TpcnTipoAmbiente::taProducao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = modelo == 55 ? TpcnConsumidorFinal::cfNao : TpcnConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
    ide.procEmi = TpcnProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = "Quenzo 1.0";

    TEmit& emit = nfe.Emit;
    emit.CNPJCPF = kCNPJEmitente;
    emit.xNome = "EMPRESA EMITENTE LTDA";
    emit.xFant = "EMITENTE";
    emit.EnderEmit.xLgr = "RUA DAS FLORES";
    emit.EnderEmit.nro = "100";
    emit.EnderEmit.xBairro = "CENTRO";
    emit.EnderEmit.cMun = 3550308;
    emit.EnderEmit.xMun = "SAO PAULO";
    emit.EnderEmit.UF = "SP";
    emit.EnderEmit.CEP = 1001000;
    emit.EnderEmit.fone = "(11) 3333-4444";
    emit.IE = "110042490114";
    emit.CRT = TpcnCRT::crtRegimeNormal;

    if (modelo == 55) {
        TDest& dest = nfe.Dest;
        dest.CNPJCPF = kCNPJDestinatario;
        dest.xNome = "CLIENTE DESTINATARIO SA";
        dest.EnderDest.xLgr = "AV PAULISTA";
        dest.EnderDest.nro = "1000";
        dest.EnderDest.xBairro = "BELA VISTA";
        dest.EnderDest.cMun = 3550308;
        dest.EnderDest.xMun = "SAO PAULO";
        dest.EnderDest.UF = "SP";
        dest.EnderDest.CEP = 1310100;
        dest.EnderDest.fone = "11 5555-6666";
        dest.indIEDest = TpcnindIEDest::inContribuinte;
        dest.IE = "111.222.333.444";
        dest.Email = "compras@cliente.com.br";
    }
    AdicionarItem(nfe);
    nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vNF = C(10);
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = TpcnFormaPagamento::fpDinheiro;
    pag.vPag = C(10);
}

TDetCollectionItem& AdicionarItem(TNFe& nfe) {
    TDetCollectionItem& det = nfe.Det.New();
    TProd& p = det.Prod;
    p.nItem = nfe.Det.Count();
    p.cProd = "P" + std::to_string(p.nItem);
    p.cEAN = kGTIN;
    p.xProd = "PRODUTO DE TESTE " + std::to_string(p.nItem);
    p.NCM = "21069090";
    p.CFOP = "5102";
    p.uCom = "UN";
    p.qCom = C(2);
    p.vUnCom = 5;
    p.vProd = C(10);
    p.cEANTrib = kGTIN;
    p.uTrib = "UN";
    p.qTrib = C(2);
    p.vUnTrib = 5;
    p.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    det.Imposto.vTotTrib = C(1.5);
    det.Imposto.ICMS.CSOSN = TpcnCSOSNIcms::csosn102;  // for an issuer in the Simples Nacional
    return det;
}

void PreencherAmostraNFe55(TNFe& nfe) {
    nfe.infNFe.SetVersao(4.0);
    TIde& ide = nfe.Ide;
    ide.cUF = 43;
    ide.cNF = 1030;
    ide.natOp = "Venda de producao do estabelecimento";
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 26;
    ide.dEmi = platform::makeTimestamp(2018, 9, 25);
    ide.dSaiEnt = platform::makeTimestamp(2018, 9, 25, 15, 14, 0);
    ide.tpNF = TpcnTipoNFe::tnSaida;
    ide.idDest = TpcnDestinoOperacao::doInterestadual;
    ide.cMunFG = 4307609;
    ide.tpImp = TpcnTipoImpressao::tiRetrato;
    ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
    ide.verProc = "fernando";
    TEmit& emit = nfe.Emit;
    emit.CNPJCPF = "06929383000163";
    emit.xNome = "UMA RAZAO SOCIAL DE TESTE QUALQUER";
    emit.EnderEmit.xLgr = "Rua dos Testes";
    emit.EnderEmit.nro = "1020";
    emit.EnderEmit.xCpl = "0";
    emit.EnderEmit.xBairro = "Centro";
    emit.EnderEmit.cMun = 4319901;
    emit.EnderEmit.xMun = "SAPIRANGA";
    emit.EnderEmit.UF = "RS";
    emit.EnderEmit.CEP = 93800000;
    emit.EnderEmit.fone = "5190909090";
    emit.IE = "0018000762";
    emit.CRT = TpcnCRT::crtSimplesNacional;
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = "58716523000119";
    dest.xNome = "CLIENTE";
    dest.EnderDest.xLgr = "Av. Teste";
    dest.EnderDest.nro = "2040";
    dest.EnderDest.xBairro = "Centro";
    dest.EnderDest.cMun = 3550308;
    dest.EnderDest.xMun = "SAO PAULO";
    dest.EnderDest.UF = "SP";
    dest.EnderDest.CEP = 4207040;
    dest.EnderDest.fone = "5190909090";
    dest.indIEDest = TpcnindIEDest::inContribuinte;
    dest.IE = "112006603110";
    TDetCollectionItem& det = nfe.Det.New();
    TProd& p = det.Prod;
    p.nItem = 1;
    p.cProd = "11007";
    p.xProd = "UM PRODUTO TESTE QUALQUER";
    p.NCM = "64011000";
    p.CEST = "1234567";
    p.CFOP = "6101";
    p.uCom = p.uTrib = "UN";
    p.qCom = p.qTrib = C(10);
    p.vUnCom = p.vUnTrib = 50;
    p.vProd = C(500);
    p.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    TICMS& icms = det.Imposto.ICMS;
    icms.orig = TpcnOrigemMercadoria::oeNacional;
    icms.CSOSN = TpcnCSOSNIcms::csosn202;
    icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    det.Imposto.PIS.CST = TpcnCstPis::pis49;
    det.Imposto.COFINS.CST = TpcnCstCofins::cof49;
    nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vNF = C(500);
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    nfe.Cobr.Fat.nFat = "173";
    nfe.Cobr.Fat.vOrig = nfe.Cobr.Fat.vLiq = C(1);
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    dup.nDup = "001";
    dup.dVenc = platform::makeTimestamp(2018, 12, 31);
    dup.vDup = C(1);
    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = TpcnFormaPagamento::fpDinheiro;
    pag.vPag = C(500);
}

void Assinar(TNFe& nfe) {
    nfe.signature.DigestValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    nfe.signature.SignatureValue = "QUJDRA==";
    nfe.signature.X509Certificate = "TUlJQw==";
}

void PreencherReferencias(TNFe& nfe) {
    TNFrefCollection& r = nfe.Ide.NFref;
    r.New().refNFe = ChaveValida(55, 500);
    r.New().refNFeSig = "35240145997418000153550010000005011000000005";
    TRefNF& nf = r.New().RefNF;
    nf.cUF = 35;
    nf.AAMM = "2401";
    nf.CNPJ = kCNPJDestinatario;
    nf.modelo = 1;
    nf.serie = 2;
    nf.nNF = 10;
    TRefNFP& nfp = r.New().RefNFP;
    nfp.cUF = 35;
    nfp.AAMM = "2312";
    nfp.CNPJCPF = kCPFDestinatario;
    nfp.IE = "ISENTO";
    nfp.modelo = "04";
    nfp.nNF = 77;
    r.New().refCTe = ChaveValida(57, 900);
    TRefECF& ecf = r.New().RefECF;
    ecf.modelo = TpcnECFModRef::ECFModRef2D;
    ecf.nECF = "1";
    ecf.nCOO = "123";
}

void PreencherVeiculo(TveicProd& v) {
    v.tpOP = TpcnTipoOperacao::toVendaConcessionaria;
    v.chassi = "9BWZZZ377VT004251";
    v.cCor = "01";
    v.xCor = "PRATA";
    v.pot = "100";
    v.Cilin = "1600";
    v.pesoL = "1000.0000";
    v.pesoB = "1200.0000";
    v.nSerie = "123456789";
    v.tpComb = "16";
    v.nMotor = "MOTOR123";
    v.CMT = "1.5000";
    v.dist = "2500";
    v.anoMod = 2024;
    v.anoFab = 2023;
    v.tpPint = "M";
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = "N";
    v.condVeic = TpcnCondicaoVeiculo::cvAcabado;
    v.cMod = "123456";
    v.cCorDENATRAN = "10";
    v.lota = 5;
    v.tpRest = 0;
}

namespace {
std::string AnoCorrente() {
    const std::chrono::year_month_day hoje{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return IntToStrZeros(static_cast<int>(hoje.year()) % 100, 2);
}
}  // namespace

std::string ChaveValida(int modelo, int numero) {
    return GerarChaveAcesso(35, platform::makeTimestamp(2024, 1, 10), kCNPJDestinatario, 1, numero, 1, 12345678, modelo,
                            -1);
}

std::string DrawbackValido() {
    const std::string d = AnoCorrente() + "123456";
    return d + std::to_string(DigitoModulo11(d));
}

std::string NumeroREValido() { return AnoCorrente() + "0000000001"; }

std::string RecopiValido() {
    for (int i = 0; i < 100; ++i)
        if (std::string n = "201404100000000001" + IntToStrZeros(i, 2); ValidarRECOPI(n)) return n;
    return {};
}

struct TConsultaXml::Impl {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc{nullptr, &xmlFreeDoc};
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> ctx{nullptr, &xmlXPathFreeContext};

    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> Avaliar(const std::string& xpath) const {
        return {ctx ? xmlXPathEvalExpression(X(xpath.c_str()), ctx.get()) : nullptr, &xmlXPathFreeObject};
    }
};

TConsultaXml::TConsultaXml(const std::string& xml) : impl_(std::make_unique<Impl>()) {
    impl_->doc.reset(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET));
    if (!impl_->doc) return;
    impl_->ctx.reset(xmlXPathNewContext(impl_->doc.get()));
    xmlXPathRegisterNs(impl_->ctx.get(), X("n"), X("http://www.portalfiscal.inf.br/nfe"));
    xmlXPathRegisterNs(impl_->ctx.get(), X("ds"), X("http://www.w3.org/2000/09/xmldsig#"));
}

TConsultaXml::~TConsultaXml() = default;

bool TConsultaXml::Valido() const { return impl_->doc != nullptr; }

std::vector<std::string> TConsultaXml::Textos(const std::string& xpath) const {
    std::vector<std::string> out;
    auto r = impl_->Avaliar(xpath);
    if (!r || !r->nodesetval) return out;
    for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        out.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
        xmlFree(c);
    }
    return out;
}

std::string TConsultaXml::Texto(const std::string& xpath) const {
    auto t = Textos(xpath);
    return t.size() == 1 ? t.front() : "<" + std::to_string(t.size()) + " nós>";
}

int TConsultaXml::Conta(const std::string& xpath) const {
    auto r = impl_->Avaliar(xpath);
    return r && r->nodesetval ? r->nodesetval->nodeNr : 0;
}

std::vector<std::string> TConsultaXml::Filhos(const std::string& xpath) const {
    std::vector<std::string> nomes;
    auto r = impl_->Avaliar(xpath);
    if (!r || !r->nodesetval || r->nodesetval->nodeNr != 1) return {"<" + std::to_string(r && r->nodesetval ? r->nodesetval->nodeNr : 0) + " nós>"};
    for (xmlNode* f = r->nodesetval->nodeTab[0]->children; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE) nomes.emplace_back(reinterpret_cast<const char*>(f->name));
    return nomes;
}

bool EscritorNFe::Gerar() {
    const bool ok = w.GerarXml();
    xml = w.Gerador.ArquivoFormatoXML;
    alertas = w.Gerador.ListaDeAlertas;
    x = std::make_unique<TConsultaXml>(xml);
    EXPECT_TRUE(x->Valido()) << xml;
    return ok;
}

int EscritorNFe::Alertas(std::string_view trecho) const {
    int n = 0;
    for (const auto& a : alertas)
        if (a.find(trecho) != std::string::npos) ++n;
    return n;
}

std::string EscritorNFe::TodosAlertas() const {
    std::string t;
    for (const auto& a : alertas) t += a + "\n";
    return t;
}

}  // namespace nfetest
