// NF-e writer against the official schema: model documents of every kind the writer covers are
// written without alerts and, completed with fixed fragments for the groups not written yet,
// validate against nfe_v4.00.xsd (procNFe_v4.00.xsd for the authorised form).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/DFeUtil.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

Currency C(double v) { return Currency::fromDouble(v); }

std::string Chave(int modelo, int numero) {
    return GerarChaveAcesso(35, makeTimestamp(2024, 1, 10), kCNPJDestinatario, 1, numero, 1, 12345678, modelo, -1);
}

int AnoCorrente2() {
    const std::chrono::year_month_day hoje{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return static_cast<int>(hoje.year()) % 100;
}

std::string Drawback() {
    std::string d = IntToStrZeros(AnoCorrente2(), 2) + "654321";
    return d + std::to_string(DigitoModulo11(d));
}

std::string Recopi() {
    for (int i = 0; i < 100; ++i)
        if (std::string n = "201404100000000002" + IntToStrZeros(i, 2); ValidarRECOPI(n)) return n;
    return {};
}

void Estrangeiro(TNFe& nfe) {
    nfe.Ide.idDest = TpcnDestinoOperacao::doExterior;
    TDest& d = nfe.Dest;
    d.CNPJCPF.clear();
    d.idEstrangeiro = "AB123456";
    d.EnderDest.cPais = 5860;
    d.EnderDest.xPais = "PARAGUAI";
    d.EnderDest.CEP = 0;
    d.indIEDest = TpcnindIEDest::inNaoContribuinte;
    d.IE.clear();
    nfe.Det[0].Prod.CFOP = "7102";
}

void Referencias(TNFe& nfe) {
    TNFrefCollection& r = nfe.Ide.NFref;
    r.New().refNFe = Chave(55, 500);
    r.New().refNFeSig = "35240145997418000153550010000005011000000005";
    TRefNF& nf = r.New().RefNF;
    nf.cUF = 35;
    nf.AAMM = "2401";
    nf.CNPJ = kCNPJDestinatario;
    nf.modelo = 1;
    nf.serie = 1;
    nf.nNF = 10;
    TRefNFP& nfp = r.New().RefNFP;
    nfp.cUF = 35;
    nfp.AAMM = "2312";
    nfp.CNPJCPF = kCPFDestinatario;
    nfp.IE = "ISENTO";
    nfp.modelo = "04";
    nfp.nNF = 77;
    r.New().refCTe = Chave(57, 900);
    TRefECF& ecf = r.New().RefECF;
    ecf.modelo = TpcnECFModRef::ECFModRef2D;
    ecf.nECF = "1";
    ecf.nCOO = "123";
}

void Lugares(TNFe& nfe) {
    TLocal l;
    l.CNPJCPF = kCPFDestinatario;
    l.xNome = "DEPOSITO";
    l.xLgr = "RUA DO DEPOSITO";
    l.nro = "S/N";
    l.xBairro = "DISTRITO";
    l.cMun = 3509502;
    l.xMun = "CAMPINAS";
    l.UF = "SP";
    l.CEP = 13010000;
    l.cPais = 1058;
    l.xPais = "BRASIL";
    l.fone = "1932223333";
    l.Email = "deposito@cliente.com.br";
    l.IE = "ISENTO";
    nfe.Retirada = l;
    nfe.Entrega = l;
    nfe.Entrega.CNPJCPF = kCNPJDestinatario;
    nfe.Entrega.IE = "244.073.497.112";
    nfe.autXML.New().CNPJCPF = kCNPJDestinatario;
    nfe.autXML.New().CNPJCPF = kCPFDestinatario;
    TAvulsa& a = nfe.Avulsa;
    a.CNPJ = kCNPJDestinatario;
    a.xOrgao = "SECRETARIA DA FAZENDA";
    a.matr = "12345";
    a.xAgente = "AGENTE FISCAL";
    a.fone = "1133330000";
    a.UF = "SP";
    a.nDAR = "99";
    a.dEmi = makeTimestamp(2024, 3, 15);
    a.vDAR = C(10);
    a.repEmi = "DRT-1";
    a.dPag = makeTimestamp(2024, 3, 15);
}

void Importacao(TNFe& nfe) {
    TProd& p = nfe.Det[0].Prod;
    p.CFOP = "3102";
    p.NVE.New().NVE = "AA0001";
    p.CEST = "0100100";
    p.indEscala = TpcnIndEscala::ieRelevante;
    p.cBenef = "SP123456";
    TDICollectionItem& di = p.DI.New();
    di.nDi = "2401234567";
    di.dDi = makeTimestamp(2024, 3, 1);
    di.xLocDesemb = "SANTOS";
    di.UFDesemb = "SP";
    di.dDesemb = makeTimestamp(2024, 3, 5);
    di.tpViaTransp = TpcnTipoViaTransp::tvMaritima;
    di.vAFRMM = C(12.34);
    di.tpIntermedio = TpcnTipoIntermedio::tiEncomenda;
    di.CNPJ = kCNPJDestinatario;
    di.UFTerceiro = "RJ";
    di.cExportador = "EXP01";
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = "FAB01";
    adi.vDescDI = C(1);
    adi.nDraw = Drawback();
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = "L01";
    r.qLote = C(2);
    r.dFab = makeTimestamp(2024, 1, 1);
    r.dVal = makeTimestamp(2026, 1, 1);
    r.cAgreg = "AG1";
}

void Exportacao(TNFe& nfe) {
    TProd& p = nfe.Det[0].Prod;
    p.CFOP = "7101";
    p.detExport.New().nDraw = Drawback();
    TdetExportCollectionItem& e = p.detExport.New();
    e.nRE = IntToStrZeros(AnoCorrente2(), 2) + "0000000001";
    e.chNFe = Chave(55, 700);
    e.qExport = C(2);
    p.xPed = "PEDIDO-1";
    p.nItemPed = "1";
    p.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
}

void Veiculo(TNFe& nfe) {
    TveicProd& v = nfe.Det[0].Prod.veicProd;
    v.tpOP = TpcnTipoOperacao::toFaturamentoDireto;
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

void Medicamento(TNFe& nfe) {
    TmedCollectionItem& m = nfe.Det[0].Prod.med.New();
    m.cProdANVISA = "1234567890123";
    m.vPMC = C(25.9);
    TmedCollectionItem& i = AdicionarItem(nfe).Prod.med.New();
    i.cProdANVISA = "ISENTO";
    i.xMotivoIsencao = "PRODUTO DE USO HOSPITALAR";
    i.vPMC = C(1);
}

void Armas(TNFe& nfe) {
    for (int k = 0; k < 2; ++k) {
        TarmaCollectionItem& a = nfe.Det[0].Prod.arma.New();
        a.tpArma = k ? TpcnTipoArma::taUsoRestrito : TpcnTipoArma::taUsoPermitido;
        a.nSerie = "SN" + std::to_string(k);
        a.nCano = "CANO" + std::to_string(k);
        a.descr = "PISTOLA SEMIAUTOMATICA";
    }
}

void Combustivel(TNFe& nfe) {
    TComb& c = nfe.Det[0].Prod.comb;
    c.cProdANP = 320102001;
    c.descANP = "GASOLINA C COMUM";
    c.CODIF = "123456789";
    c.qTemp = C(100.5);
    c.UFcons = "SP";
    c.CIDE.qBCProd = C(100);
    c.CIDE.vAliqProd = C(0.1);
    c.CIDE.vCIDE = C(10);
    c.encerrante.nBico = 1;
    c.encerrante.nBomba = 2;
    c.encerrante.nTanque = 3;
    c.encerrante.vEncIni = C(1000);
    c.encerrante.vEncFin = C(1100.5);
    c.pBio = C(12);
    TorigCombCollectionItem& o = c.origComb.New();
    o.indImport = TindImport::iiNacional;
    o.cUFOrig = 35;
    o.pOrig = C(100);

    TComb& glp = AdicionarItem(nfe).Prod.comb;
    glp.cProdANP = 210203001;
    glp.descANP = "GLP";
    glp.pGLP = C(100);
    glp.pGNn = C(0);
    glp.pGNi = C(0);
    glp.vPart = C(3.2);
    glp.UFcons = "SP";
}

struct TModelo {
    const char* nome;
    int modelo;
    std::function<void(TNFe&)> ajustar;
    bool simples = false;
};

void PrintTo(const TModelo& m, std::ostream* os) { *os << m.nome; }

class NFeWEsquema : public ::testing::TestWithParam<TModelo> {
protected:
    static const TValidadorXSD& Esquema() {
        static const TValidadorXSD esquema("nfe_v4.00.xsd");
        return esquema;
    }
};

TEST_P(NFeWEsquema, WrittenWithoutAlertsAndValid) {
    const TModelo& m = GetParam();
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe, m.modelo);
    Assinar(nfe);
    if (m.ajustar) m.ajustar(nfe);
    TNFeW w(nfe);
    const bool ok = w.GerarXml();
    std::string alertas;
    for (const auto& a : w.Gerador.ListaDeAlertas) alertas += a + "\n";
    EXPECT_TRUE(ok) << alertas;
    const std::string xml = CompletarGruposPendentes(w.Gerador.ArquivoFormatoXML, m.simples);
    EXPECT_EQ(Esquema().Erros(xml), "") << xml.substr(0, 6000);
}

const TModelo kModelos[] = {
    {"NFe", 55, nullptr},
    {"NFeSimplesNacional", 55, [](TNFe& n) { n.Emit.CRT = TpcnCRT::crtSimplesNacional; }, true},
    {"NFeHomologacao", 55, [](TNFe& n) { n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao; }},
    {"NFeEmissorCPF", 55,
     [](TNFe& n) {
         n.Emit.CNPJCPF = kCPFDestinatario;
         n.Dest.CNPJCPF = kCNPJEmitente;
     }},
    {"NFeContingencia", 55,
     [](TNFe& n) {
         n.Ide.tpEmis = TpcnTipoEmissao::teSVCAN;
         n.Ide.dhCont = makeTimestamp(2024, 3, 15, 9, 0, 0);
         n.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA";
     }},
    {"NFeDestinatarioEstrangeiro", 55, Estrangeiro},
    {"NFeDestinatarioCPF", 55,
     [](TNFe& n) {
         n.Dest.CNPJCPF = kCPFDestinatario;
         n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
         n.Dest.IE.clear();
         n.Ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
         n.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
     }},
    {"NFeReferencias", 55, Referencias},
    {"NFeLugaresEAutorizados", 55, Lugares},
    {"NFeImportacao", 55, Importacao},
    {"NFeExportacao", 55, Exportacao},
    {"NFeVeiculo", 55, Veiculo},
    {"NFeMedicamentos", 55, Medicamento},
    {"NFeArmas", 55, Armas},
    {"NFeCombustivel", 55, Combustivel},
    {"NFeRECOPI", 55, [](TNFe& n) { n.Det[0].Prod.nRECOPI = Recopi(); }},
    {"NFe990Itens", 55,
     [](TNFe& n) {
         while (n.Det.Count() < 990) AdicionarItem(n);
     }},
    {"NFCe", 65,
     [](TNFe& n) {
         n.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                               "ConsultaQRCode.aspx?p=35240311222333000181650010000010011123456789|2|1|1|"
                               "0123456789ABCDEF0123456789ABCDEF01234567";
         n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
     }},
    {"NFCeHomologacaoComCPF", 65,
     [](TNFe& n) {
         n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
         n.Dest.CNPJCPF = kCPFDestinatario;
         n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
         AdicionarItem(n);
     }},
};

INSTANTIATE_TEST_SUITE_P(Modelos, NFeWEsquema, ::testing::ValuesIn(kModelos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(NFeWEsquemaProc, AuthorisedDocumentIsValid) {
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe);
    Assinar(nfe);
    TNFeW w(nfe);
    ASSERT_TRUE(w.GerarXml());
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = TpcnTipoAmbiente::taProducao;
    p.verAplic = "SP_NFE_PL009_V4";
    p.chNFe = nfe.infNFe.ID.substr(3);
    p.dhRecbto = makeTimestamp(2024, 3, 15, 10, 25, 0);
    p.nProt = "135240000000001";
    p.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    p.cStat = 100;
    p.xMotivo = "Autorizado o uso da NF-e";
    p.cMsg = 1;
    p.xMsg = "Mensagem da SEFAZ";
    ASSERT_TRUE(w.GerarXml());
    EXPECT_EQ(TValidadorXSD("procNFe_v4.00.xsd").Erros(CompletarGruposPendentes(w.Gerador.ArquivoFormatoXML)), "");
}

}  // namespace
