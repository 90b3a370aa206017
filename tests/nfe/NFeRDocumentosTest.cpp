// NF-e reader on whole documents: every field of a complete authorised document in several
// legal forms of its text, the documents another program wrote (tests/ref/nfe-samples), checked
// through libxml2 XPath, and the round trips through the writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "CamposLidos.h"
#include "DocumentosLeitura.h"
#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeR.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

std::string LerArquivo(const std::filesystem::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::filesystem::path Amostra(const char* nome) { return std::filesystem::path(ERP_SHARED_REF) / "nfe-samples" / nome; }

std::unique_ptr<TNFe> Lido(const std::string& xml) {
    auto nfe = std::make_unique<TNFe>();
    TNFeR r(*nfe);
    r.Leitor.Arquivo = xml;
    r.LerXml();
    return nfe;
}

// The document's fields beside the model's.
void ConferirComDocumento(const std::string& xml, const TNFe& nfe, int minimoConferido) {
    const TConsultaXml documento(xml);
    ASSERT_TRUE(documento.Valido());
    int conferidos = 0;
    EXPECT_EQ(DiferencasDoDocumento(documento, nfe, &conferidos), "");
    EXPECT_GE(conferidos, minimoConferido);
}

// Complete document ---------------------------------------------------------------------------

TEST(NFeRDocumento, TheCompleteDocumentIsValidForTheSchema) {
    const TValidadorXSD esquema("procNFe_v4.00.xsd");
    EXPECT_EQ(esquema.Erros(DocumentoCompleto()), "");
}

struct TForma {
    const char* nome;
    std::function<std::string(std::string_view)> aplicar;
};

void PrintTo(const TForma& f, std::ostream* os) { *os << f.nome; }

class NFeRFormas : public ::testing::TestWithParam<TForma> {};

TEST_P(NFeRFormas, EveryFieldReadAsTheDocumentHoldsIt) {
    const std::string xml = GetParam().aplicar(DocumentoCompleto());
    const auto nfe = Lido(xml);
    ConferirComDocumento(xml, *nfe, 500);

    // What the forms touch, and the decoding, spelled out.
    EXPECT_EQ(nfe->infNFe.ID, "NFe35240311222333000181550010000010011123456780");
    EXPECT_DOUBLE_EQ(nfe->infNFe.Versao(), 4.0);
    EXPECT_EQ(nfe->Ide.natOp, "Venda de mercadoria & servi\u00e7o");
    EXPECT_EQ(nfe->Ide.dEmi, makeTimestamp(2024, 3, 15, 10, 20, 30));
    ASSERT_EQ(nfe->Det.Count(), 4);
    EXPECT_EQ(nfe->Det[3].Prod.nItem, 4);
    EXPECT_EQ(nfe->Det[0].Prod.vUnCom, 12.3456789012);
    EXPECT_EQ(nfe->Det[0].Imposto.IPI.CST, TpcnCstIpi::ipi50);
    EXPECT_EQ(nfe->Det[1].Imposto.ICMS.CST, TpcnCSTIcms::cstPart10);
    EXPECT_EQ(nfe->Det[2].Imposto.ICMS.CST, TpcnCSTIcms::cstRep60);
    EXPECT_EQ(nfe->Det[2].Imposto.IPI.CST, TpcnCstIpi::ipi53);
    EXPECT_EQ(nfe->Det[1].Prod.comb.ICMSCons.UFcons, "RJ");
    EXPECT_EQ(nfe->InfAdic.obsCont[1].xCampo, "Rota");
    EXPECT_EQ(nfe->cana.fordia[1].dia, 2);
    EXPECT_EQ(nfe->cana.qTotAnt, 100.1234567891);
    EXPECT_EQ(nfe->infNFeSupl.qrCode,
              "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35240311222333000181550010000010011123456780"
              "|2|2|1|9C886E1A36ADC68CAFDF114F3424CD30E8371631");
    EXPECT_EQ(nfe->signature.URI, "#NFe35240311222333000181550010000010011123456780");
    EXPECT_EQ(nfe->procNFe.xMotivo, xml.find("<protNFe") != std::string::npos ? "Autorizado o uso da NF-e" : "");
}

std::string Identidade(std::string_view x) { return std::string(x); }

const TForma kFormas[] = {
    {"Indented", Identidade},
    {"Compact", SemEspacos},
    {"CRLF", ComCRLF},
    {"SingleQuotes", AspasSimples},
    {"AttributesReordered", AtributosTrocados},
    {"NoDeclaration", SemDeclaracao},
    {"QrCodeInCDATA", QrCodeEmCDATA},
    {"BareNFe", [](std::string_view) { return NFeDoDocumentoCompleto(); }},
    {"AllAtOnce",
     [](std::string_view x) { return QrCodeEmCDATA(SemDeclaracao(AspasSimples(AtributosTrocados(ComCRLF(x))))); }},
};

INSTANTIATE_TEST_SUITE_P(Formas, NFeRFormas, ::testing::ValuesIn(kFormas),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// Documents written by another program -------------------------------------------------------

struct TAmostra {
    const char* arquivo;
    int modelo;
    int itens;
    int minimoConferido;
};

void PrintTo(const TAmostra& a, std::ostream* os) { *os << a.arquivo; }

class NFeRAmostras : public ::testing::TestWithParam<TAmostra> {};

TEST_P(NFeRAmostras, EveryFieldReadAsTheFileHoldsIt) {
    const std::string xml = LerArquivo(Amostra(GetParam().arquivo));
    ASSERT_FALSE(xml.empty());
    const auto nfe = Lido(xml);
    EXPECT_EQ(nfe->Ide.modelo, GetParam().modelo);
    EXPECT_EQ(nfe->Det.Count(), GetParam().itens);
    ConferirComDocumento(xml, *nfe, GetParam().minimoConferido);
}

const TAmostra kAmostras[] = {
    {"nfe-55-layout4.xml", 55, 1, 100},
    {"nfce-65-qrcode.xml", 65, 2, 120},
};

INSTANTIATE_TEST_SUITE_P(Amostras, NFeRAmostras, ::testing::ValuesIn(kAmostras),
                         [](const auto& caso) { return caso.param.modelo == 55 ? std::string("NFe") : std::string("NFCe"); });

TEST(NFeRAmostra, NFCeSpelledOut) {
    const auto nfe = Lido(LerArquivo(Amostra("nfce-65-qrcode.xml")));
    EXPECT_EQ(nfe->Ide.dEmi, makeTimestamp(2018, 10, 1, 7, 28, 14));  // -04:00 dropped
    EXPECT_EQ(nfe->Ide.tpEmis, TpcnTipoEmissao::teOffLine);
    EXPECT_EQ(nfe->Ide.dhCont, makeTimestamp(2018, 10, 1, 14, 54, 34));
    EXPECT_EQ(nfe->Dest.indIEDest, TpcnindIEDest::inNaoContribuinte);  // no recipient
    EXPECT_EQ(nfe->Det[1].Prod.cEAN, "");
    EXPECT_EQ(nfe->Det[0].Imposto.ICMS.CST, TpcnCSTIcms::cst60);
    EXPECT_EQ(nfe->Det[1].Imposto.PIS.vPIS, Currency::parse("0.89"));
    ASSERT_EQ(nfe->pag.Count(), 1);
    EXPECT_EQ(nfe->pag[0].tPag, TpcnFormaPagamento::fpCartaoDebito);
    EXPECT_EQ(nfe->infNFeSupl.urlChave, "http://hinternet.sefaz.ba.gov.br/nfce/consulta");
    EXPECT_EQ(nfe->signature.DigestValue, "m9ZrQTKMxv7A1Blnf/nmNGVX+N8=");
}

// Round trips through the writer ----------------------------------------------------------------

std::string Escrever(TNFe& nfe, bool* ok = nullptr) {
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSomenteSeAssinada;
    const bool gerou = w.GerarXml();
    if (ok) *ok = gerou;
    return w.Gerador.ArquivoFormatoXML;
}

// write -> read -> write: the same text.
void ConferirIdaEVolta(TNFe& original) {
    const std::string primeiro = Escrever(original);
    ASSERT_FALSE(primeiro.empty());
    const auto lido = Lido(primeiro);
    const std::string segundo = Escrever(*lido);
    EXPECT_EQ(segundo, primeiro);
}

struct TModeloEscrito {
    const char* nome;
    int modelo;
    std::function<void(TNFe&)> ajustar;
};

void PrintTo(const TModeloEscrito& m, std::ostream* os) { *os << m.nome; }

class NFeRIdaEVolta : public ::testing::TestWithParam<TModeloEscrito> {};

TEST_P(NFeRIdaEVolta, WriteReadWriteGivesTheSameText) {
    auto documento = std::make_unique<TNFe>();
    PreencherNFe(*documento, GetParam().modelo);
    Assinar(*documento);
    if (GetParam().ajustar) GetParam().ajustar(*documento);
    ConferirIdaEVolta(*documento);
}

void Autorizada(TNFe& n) {
    n.procNFe.tpAmb = TpcnTipoAmbiente::taProducao;
    n.procNFe.verAplic = "SP_NFE_PL009_V4";
    n.procNFe.chNFe = ChaveValida(55, 1001);
    n.procNFe.dhRecbto = makeTimestamp(2024, 3, 15, 10, 21, 5);
    n.procNFe.nProt = "135240000012345";
    n.procNFe.digVal = "m9ZrQTKMxv7A1Blnf/nmNGVX+N8=";
    n.procNFe.cStat = 100;
    n.procNFe.xMotivo = "Autorizado o uso da NF-e";
}

const TModeloEscrito kModelosEscritos[] = {
    {"NFe", 55, nullptr},
    {"NFCe", 65,
     [](TNFe& n) {
         n.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=3524|2|1|1|ABC";
         n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
     }},
    {"NFCeQrCodeInCDATA", 65, [](TNFe& n) { n.infNFeSupl.qrCode = "qr code sem parametro p"; }},
    {"References", 55, PreencherReferencias},
    {"Vehicle", 55, [](TNFe& n) { PreencherVeiculo(n.Det[0].Prod.veicProd); }},
    {"Authorised", 55, Autorizada},
    {"Unsigned", 55, [](TNFe& n) { n.signature = TSignature(); }},
    {"ManyItems", 55,
     [](TNFe& n) {
         while (n.Det.Count() < 25) AdicionarItem(n).Prod.qCom = Currency::parse("1.2345");
     }},
    {"Layout310", 55,
     [](TNFe& n) {
         n.infNFe.SetVersao(3.10);
         n.Ide.indPag = TpcnIndicadorPagamento::ipPrazo;
     }},
    {"Layout200", 55,
     [](TNFe& n) {
         n.infNFe.SetVersao(2.0);
         n.Ide.indPag = TpcnIndicadorPagamento::ipVista;
         n.Ide.dSaiEnt = makeTimestamp(2024, 3, 16);
         n.Ide.hSaiEnt = makeTimestamp(1899, 12, 30, 8, 30, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Modelos, NFeRIdaEVolta, ::testing::ValuesIn(kModelosEscritos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(NFeRIdaEVoltaDocumento, TheCompleteDocumentReadWrittenAndReadAgain) {
    auto lido = Lido(DocumentoCompleto());
    ConferirIdaEVolta(*lido);
}

}  // namespace
