// NF-e writer against the official schema: model documents of every kind the writer covers are
// written without alerts and validate against nfe_v4.00.xsd (the authorised form nfeProc is
// checked in NFeWTest.cpp; the tax, total, payment, transport and closing groups in
// NFeWConformidadeTest.cpp).
#include <gtest/gtest.h>

#include <functional>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeW.h"
#include "platform/core/File.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

Currency C(double v) { return Currency::fromDouble(v); }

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
    adi.nDraw = DrawbackValido();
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
    p.detExport.New().nDraw = DrawbackValido();
    TdetExportCollectionItem& e = p.detExport.New();
    e.nRE = NumeroREValido();
    e.chNFe = ChaveValida(55, 700);
    e.qExport = C(2);
    p.xPed = "PEDIDO-1";
    p.nItemPed = "1";
    p.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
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
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(Esquema().Erros(xml), "") << xml.substr(0, 6000);
}

const TModelo kModelos[] = {
    {"NFe", 55, nullptr},
    {"NFeSimplesNacional", 55, [](TNFe& n) { n.Emit.CRT = TpcnCRT::crtSimplesNacional; }},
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
    {"NFeReferencias", 55, PreencherReferencias},
    {"NFeLugaresEAutorizados", 55, Lugares},
    {"NFeImportacao", 55, Importacao},
    {"NFeExportacao", 55, Exportacao},
    {"NFeVeiculo", 55, [](TNFe& n) { PreencherVeiculo(n.Det[0].Prod.veicProd); }},
    {"NFeMedicamentos", 55, Medicamento},
    {"NFeArmas", 55, Armas},
    {"NFeCombustivel", 55, Combustivel},
    {"NFeRECOPI", 55, [](TNFe& n) { n.Det[0].Prod.nRECOPI = RecopiValido(); }},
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

// The NF-e sample written by another program, held in the model: the key comes out the same, and
// the groups of this writer carry the same elements with the same values. The unit values differ
// only in form (the sample writes "50" for 50.0000000000).
TEST(NFeWAmostra, SameKeyAndElementsAsTheSampleOfAnotherProgram) {
    const auto amostra = platform::readRegularFile(std::string(ERP_SHARED_REF) + "/nfe-samples/nfe-55-layout4.xml");
    ASSERT_EQ(amostra.status, platform::FileContent::Status::Read);
    const TConsultaXml esperado(amostra.bytes);
    ASSERT_TRUE(esperado.Valido());

    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherAmostraNFe55(nfe);
    TNFeW w(nfe);
    ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.front();
    EXPECT_EQ(nfe.infNFe.ID, esperado.Texto("/n:NFe/n:infNFe/@Id"));
    EXPECT_EQ(w.ObterNomeArquivo(), "43180906929383000163550010000000261000010301-nfe.xml");
    const TConsultaXml escrito(w.Gerador.ArquivoFormatoXML);

    for (const char* grupo : {"n:ide", "n:emit", "n:emit/n:enderEmit", "n:dest", "n:dest/n:enderDest", "n:det/n:prod"}) {
        SCOPED_TRACE(grupo);
        const std::string caminho = std::string("/n:NFe/n:infNFe/") + grupo;
        const auto filhos = esperado.Filhos(caminho);
        ASSERT_EQ(escrito.Filhos(caminho), filhos);
        for (const auto& f : filhos) {
            if (f == "enderEmit" || f == "enderDest") continue;
            const std::string valor = escrito.Texto(caminho + "/n:" + f), outro = esperado.Texto(caminho + "/n:" + f);
            if (f == "vUnCom" || f == "vUnTrib") EXPECT_DOUBLE_EQ(std::stod(valor), std::stod(outro)) << f;
            else EXPECT_EQ(valor, outro) << f;
        }
    }
}

}  // namespace
