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

// Takes a filled and signed base model, applies one adjustment to it and expects the writer to
// raise no alert and the schema to find no error. Each kind of document is a row of a table and
// becomes a test of its own, so one that fails does not hide the others. A separate test compares
// the output with a stored sample, element by element, using XPath queries on both documents.
struct TModelo {
    const char* nome;
    int modelo;
    // May be empty, as in the plain NFe row built from nullptr; the test checks it before the
    // call.
    std::function<void(TNFe&)> ajustar;
};

// Must stay in the namespace of TModelo, where GoogleTest looks it up to print the parameter by
// name.
void PrintTo(const TModelo& m, std::ostream* os) { *os << m.nome; }

class NFeWEsquema : public ::testing::TestWithParam<TModelo> {
protected:
    // Loaded by the first test that asks for it and shared by the rest.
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
    // Applied after Assinar, so an adjustment works on a model that already holds its signature
    // values.
    if (m.ajustar) m.ajustar(nfe);
    TNFeW w(nfe);
    const bool ok = w.GerarXml();
    std::string alertas;
    for (const auto& a : w.Gerador.ListaDeAlertas) alertas += a + "\n";
    EXPECT_TRUE(ok) << alertas;
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    // Only the first 6000 characters go into the message; the row with 990 items would otherwise
    // flood the output.
    EXPECT_EQ(Esquema().Erros(xml), "") << xml.substr(0, 6000);
}

const TModelo kModelos[] = {
    {"NFe", 55, nullptr},
    {"NFeSimplesNacional", 55, [](TNFe& n) { n.Emit.CRT = TpcnCRT::crtSimplesNacional; }},
    {"NFeHomologacao", 55, [](TNFe& n) { n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao; }},
    {"NFeEmissorCPF", 55,
     [](TNFe& n) {
         // The issuer takes the recipient's CPF and the recipient the issuer's CNPJ, so the two
         // parties still differ.
         n.Emit.CNPJCPF = kCPFDestinatario;
         n.Dest.CNPJCPF = kCNPJEmitente;
     }},
    {"NFeContingencia", 55,
     [](TNFe& n) {
         // A contingency emission type goes together with the time it began and a written reason,
         // so the three are set as one.
         n.Ide.tpEmis = TpcnTipoEmissao::teSVCAN;
         n.Ide.dhCont = makeTimestamp(2024, 3, 15, 9, 0, 0);
         n.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA";
     }},
    {"NFeDestinatarioEstrangeiro", 55, PreencherEstrangeiro},
    {"NFeDestinatarioCPF", 55,
     [](TNFe& n) {
         n.Dest.CNPJCPF = kCPFDestinatario;
         // A person with a CPF is not an ICMS contributor, so the state registration goes and the
         // sale is marked as one to a final consumer.
         n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
         n.Dest.IE.clear();
         n.Ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
         n.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
     }},
    {"NFeReferencias", 55, PreencherReferencias},
    {"NFeLugaresEAutorizados", 55, PreencherLugares},
    {"NFeImportacao", 55, PreencherImportacao},
    {"NFeExportacao", 55, PreencherExportacao},
    {"NFeVeiculo", 55, [](TNFe& n) { PreencherVeiculo(n.Det[0].Prod.veicProd); }},
    {"NFeMedicamentos", 55, PreencherMedicamentos},
    {"NFeArmas", 55, PreencherArmas},
    {"NFeCombustivel", 55, PreencherCombustivel},
    {"NFeRECOPI", 55, [](TNFe& n) { n.Det[0].Prod.nRECOPI = RecopiValido(); }},
    {"NFe990Itens", 55,
     [](TNFe& n) {
         while (n.Det.Count() < 990) AdicionarItem(n);
     }},
    {"NFCe", 65,
     [](TNFe& n) {
         // These two texts make up the supplement of an NFC-e, the QR code and the address for
         // consulting the key.
         n.infNFeSupl.qrCode =
             "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
             "ConsultaQRCode.aspx?p=35240311222333000181650010000010011123456789|2|1|1|"
             "0123456789ABCDEF0123456789ABCDEF01234567";
         n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
     }},
    {"NFCeHomologacaoComCPF", 65,
     [](TNFe& n) {
         n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
         n.Dest.CNPJCPF = kCPFDestinatario;
         n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
         // Leaves the document with one item more than the base model.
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
    // The message is built only if the assertion fails, so front() is not called on the empty list
    // of a document without alerts.
    ASSERT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.front();
    EXPECT_EQ(nfe.infNFe.ID, esperado.Texto("/n:NFe/n:infNFe/@Id"));
    // The file name is the 44-digit key followed by "-nfe.xml".
    EXPECT_EQ(w.ObterNomeArquivo(), "43180906929383000163550010000000261000010301-nfe.xml");
    const TConsultaXml escrito(w.Gerador.ArquivoFormatoXML);

    for (const char* grupo :
         {"n:ide", "n:emit", "n:emit/n:enderEmit", "n:dest", "n:dest/n:enderDest", "n:det/n:prod"}) {
        SCOPED_TRACE(grupo);
        const std::string caminho = std::string("/n:NFe/n:infNFe/") + grupo;
        const auto filhos = esperado.Filhos(caminho);
        // Names and their order must agree before values are compared; stopping here avoids a
        // string of follow-on errors.
        ASSERT_EQ(escrito.Filhos(caminho), filhos);
        for (const auto& f : filhos) {
            // These two hold only child elements, which are compared through their own entries in
            // the list above.
            if (f == "enderEmit" || f == "enderDest") continue;
            const std::string valor = escrito.Texto(caminho + "/n:" + f), outro = esperado.Texto(caminho + "/n:" + f);
            // Only the two unit values are compared as numbers; the other fields, quantities
            // included, must match character by character.
            if (f == "vUnCom" || f == "vUnTrib") EXPECT_DOUBLE_EQ(std::stod(valor), std::stod(outro)) << f;
            else EXPECT_EQ(valor, outro) << f;
        }
    }
}

}  // namespace
