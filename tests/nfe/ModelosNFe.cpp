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

constexpr const char* kFragmentoICMS =
    "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.0000</pICMS>"
    "<vICMS>1.80</vICMS></ICMS00></ICMS>";
constexpr const char* kFragmentoICMSSN = "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>";
constexpr const char* kFragmentoPIS = "<PIS><PISNT><CST>07</CST></PISNT></PIS>";
constexpr const char* kFragmentoCOFINS = "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>";
constexpr const char* kFragmentoTotal =
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>10.00</vProd>"
    "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF>"
    "</ICMSTot></total>";
constexpr const char* kFragmentoTransp = "<transp><modFrete>9</modFrete></transp>";
constexpr const char* kFragmentoPag = "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>";

// Inserts `fragmento` before the first of `antes` found in [inicio, fim) of xml; returns its size.
std::size_t InserirAntes(std::string& xml, std::size_t inicio, std::size_t fim, std::string_view fragmento,
                         std::initializer_list<std::string_view> antes) {
    for (std::string_view marca : antes) {
        const std::size_t p = xml.find(marca, inicio);
        if (p != std::string::npos && p < fim) {
            xml.insert(p, fragmento);
            return fragmento.size();
        }
    }
    return 0;
}

bool Contem(const std::string& xml, std::size_t inicio, std::size_t fim, std::string_view marca) {
    const std::size_t p = xml.find(marca, inicio);
    return p != std::string::npos && p < fim;
}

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
    return det;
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

std::string CompletarGruposPendentes(const std::string& texto, bool simplesNacional) {
    std::string xml = texto;
    for (std::size_t p = xml.find("<imposto>"); p != std::string::npos; p = xml.find("<imposto>", p + 1)) {
        std::size_t fim = xml.find("</imposto>", p);
        if (fim == std::string::npos) break;
        if (!Contem(xml, p, fim, "<ICMS>") && !Contem(xml, p, fim, "<ISSQN>")) {
            std::size_t depois = p + std::string_view("<imposto>").size();
            if (const std::size_t v = xml.find("</vTotTrib>", p); v != std::string::npos && v < fim)
                depois = v + std::string_view("</vTotTrib>").size();
            const std::string_view icms = simplesNacional ? kFragmentoICMSSN : kFragmentoICMS;
            xml.insert(depois, icms);
            fim += icms.size();
        }
        if (!Contem(xml, p, fim, "<PIS>")) fim += InserirAntes(xml, p, fim + 1, kFragmentoPIS, {"<PISST>", "<COFINS>", "</imposto>"});
        if (!Contem(xml, p, fim, "<COFINS>")) InserirAntes(xml, p, fim + 1, kFragmentoCOFINS, {"<COFINSST>", "<ICMSUFDest>", "</imposto>"});
    }
    const std::size_t inf = xml.find("<infNFe ");
    const std::size_t fimInf = xml.find("</infNFe>");
    if (inf == std::string::npos || fimInf == std::string::npos) return xml;
    const std::size_t aposItens = xml.rfind("</det>", fimInf);
    const std::size_t inicio = aposItens == std::string::npos ? inf : aposItens;
    const std::size_t fim = xml.find("</infNFe>");
    if (!Contem(xml, inicio, fim, "<total>"))
        InserirAntes(xml, inicio, fim + 1, kFragmentoTotal,
                     {"<transp>", "<cobr>", "<pag>", "<infIntermed>", "<infAdic>", "<exporta>", "<compra>", "<cana>",
                      "<infRespTec>", "</infNFe>"});
    if (!Contem(xml, inicio, xml.find("</infNFe>"), "<transp>"))
        InserirAntes(xml, inicio, xml.find("</infNFe>") + 1, kFragmentoTransp,
                     {"<cobr>", "<pag>", "<infIntermed>", "<infAdic>", "<exporta>", "<compra>", "<cana>",
                      "<infRespTec>", "</infNFe>"});
    if (!Contem(xml, inicio, xml.find("</infNFe>"), "<pag>"))
        InserirAntes(xml, inicio, xml.find("</infNFe>") + 1, kFragmentoPag,
                     {"<infIntermed>", "<infAdic>", "<exporta>", "<compra>", "<cana>", "<infRespTec>", "</infNFe>"});
    return xml;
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
