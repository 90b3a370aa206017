// NF-e reader on whole documents: every field of a complete authorised document in several
// legal forms of its text, the documents another program wrote (tests/ref/nfe-samples), checked
// through libxml2 XPath, and the round trips through the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "CamposLidos.h"
#include "DocumentosLeitura.h"
#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeR.h"
#include "nfe/model/NFeW.h"
#include "platform/core/Text.h"
#include "tests/support/TempDir.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

std::filesystem::path Amostra(const char* nome) { return std::filesystem::path(ERP_SHARED_REF) / "nfe-samples" / nome; }

// Returns a fresh model for each text, so nothing from an earlier reading can stand in for a field
// the reader missed. The reader only works on the model by reference and is gone before the
// return. A text it rejects raises an exception that fails the calling test.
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
    // A fatal assertion leaves only this helper, not the test that called it, so the caller still
    // goes on to its own expectations.
    ASSERT_TRUE(documento.Valido());
    int conferidos = 0;
    EXPECT_EQ(DiferencasDoDocumento(documento, nfe, &conferidos), "");
    // The differences are also empty when hardly anything was compared. The minimum count keeps
    // such a run from passing.
    EXPECT_GE(conferidos, minimoConferido);
}

// Complete document ---------------------------------------------------------------------------

TEST(NFeRDocumento, TheCompleteDocumentIsValidForTheSchema) {
    // The expected fields of the tests below come from this same document, so it is held against
    // the schema first. An empty error text means valid.
    const TValidadorXSD esquema("procNFe_v4.00.xsd");
    EXPECT_EQ(esquema.Erros(DocumentoCompleto()), "");
}

// One legal way of writing the same document. The name becomes part of the test's name, so it must
// be unique and made of letters and digits; the function receives the complete document and
// returns the text to be read.
struct TForma {
    const char* nome;
    std::function<std::string(std::string_view)> aplicar;
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const TForma& f, std::ostream* os) { *os << f.nome; }

class NFeRFormas : public ::testing::TestWithParam<TForma> {};

TEST_P(NFeRFormas, EveryFieldReadAsTheDocumentHoldsIt) {
    const std::string xml = GetParam().aplicar(DocumentoCompleto());
    const auto nfe = Lido(xml);
    // The comparison is with the transformed text, not with the original. A form that lacks a
    // group, as BareNFe lacks the protocol, is therefore measured by what it really holds.
    ConferirComDocumento(xml, *nfe, 500);

    // What the forms touch, and the decoding, spelled out.
    EXPECT_EQ(nfe->infNFe.ID, "NFe35240311222333000181550010000010011123456780");
    EXPECT_DOUBLE_EQ(nfe->infNFe.Versao(), 4.0);
    // A bare ampersand cannot stand in XML text, so this value matches only after its escaped form
    // has been decoded.
    EXPECT_EQ(nfe->Ide.natOp, "Venda de mercadoria & servi\u00e7o");
    EXPECT_EQ(nfe->Ide.dEmi, makeTimestamp(2024, 3, 15, 10, 20, 30));
    // Fatal because the lines below index the items up to Det[3].
    ASSERT_EQ(nfe->Det.Count(), 4);
    EXPECT_EQ(nfe->Det[3].Prod.nItem, 4);
    // This field is a plain double and keeps its ten decimals. Through a four-place Currency it
    // would come back as 12.3457.
    EXPECT_EQ(nfe->Det[0].Prod.vUnCom, 12.3456789012);
    EXPECT_EQ(nfe->Det[0].Imposto.IPI.CST, TpcnCstIpi::ipi50);
    // The code in the document is only "10". The enclosing ICMSPart group turns it into cstPart10,
    // just as ICMSST turns "60" into cstRep60 on the next line.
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
    // The expected text follows the form itself: with no protNFe in it the protocol is not read,
    // and the fresh model keeps its empty reason.
    EXPECT_EQ(nfe->procNFe.xMotivo, xml.find("<protNFe") != std::string::npos ? "Autorizado o uso da NF-e" : "");
}

std::string Identidade(std::string_view x) { return std::string(x); }

// BareNFe ignores the text it is given and returns a document of its own without the protocol.
// AllAtOnce applies its steps from the inside out: line ends first, then attributes, quotes and
// declaration, and the CDATA section last.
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
    // The file's name under nfe-samples, and also the key by which kReescritas finds the
    // differences allowed for this sample.
    const char* arquivo;
    int modelo;
    int itens;
    // Serves as a lower bound twice: for the fields compared after reading, and for the leaves
    // compared after writing back.
    int minimoConferido;
};

void PrintTo(const TAmostra& a, std::ostream* os) { *os << a.arquivo; }

class NFeRAmostras : public ::testing::TestWithParam<TAmostra> {};

TEST_P(NFeRAmostras, EveryFieldReadAsTheFileHoldsIt) {
    const std::string xml = testsupport::lerArquivo(Amostra(GetParam().arquivo));
    // Stops here when the sample gave no text, because the reader would answer a blank text with
    // its own exception and hide the real cause.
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

// The test name is taken from the model alone, so a second sample of the same model would give a
// duplicate name, which GoogleTest refuses. The name would then have to come from the file.
INSTANTIATE_TEST_SUITE_P(Amostras, NFeRAmostras, ::testing::ValuesIn(kAmostras), [](const auto& caso) {
    return caso.param.modelo == 55 ? std::string("NFe") : std::string("NFCe");
});

TEST(NFeRAmostra, NFCeSpelledOut) {
    const auto nfe = Lido(testsupport::lerArquivo(Amostra("nfce-65-qrcode.xml")));
    EXPECT_EQ(nfe->Ide.dEmi, makeTimestamp(2018, 10, 1, 7, 28, 14));  // -04:00 dropped
    EXPECT_EQ(nfe->Ide.tpEmis, TpcnTipoEmissao::teOffLine);
    EXPECT_EQ(nfe->Ide.dhCont, makeTimestamp(2018, 10, 1, 14, 54, 34));
    EXPECT_EQ(nfe->Dest.indIEDest, TpcnindIEDest::inNaoContribuinte);  // no recipient
    // The element is blank in the file and stays blank in the model; "SEM GTIN" appears only when
    // the writer puts the document out again.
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
    // Lets one helper serve signed and unsigned models alike; the "Unsigned" case below clears the
    // signature before it gets here.
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSomenteSeAssinada;
    const bool gerou = w.GerarXml();
    if (ok) *ok = gerou;
    return w.Gerador.ArquivoFormatoXML;
}

// write -> read -> write: the same text.
void ConferirIdaEVolta(TNFe& original) {
    const std::string primeiro = Escrever(original);
    // A blank text cannot be read back: Lido would throw on it, and the failure would seem to be
    // the reader's.
    ASSERT_FALSE(primeiro.empty());
    const auto lido = Lido(primeiro);
    const std::string segundo = Escrever(*lido);
    // Comparing texts covers every field the writer puts out: one that the reader drops or alters
    // changes the second text. A field the writer leaves out of the first text is outside this
    // check.
    EXPECT_EQ(segundo, primeiro);
}

struct TModeloEscrito {
    const char* nome;
    int modelo;
    // May be null when the filled and signed document is used as it stands.
    std::function<void(TNFe&)> ajustar;
};

void PrintTo(const TModeloEscrito& m, std::ostream* os) { *os << m.nome; }

class NFeRIdaEVolta : public ::testing::TestWithParam<TModeloEscrito> {};

TEST_P(NFeRIdaEVolta, WriteReadWriteGivesTheSameText) {
    auto documento = std::make_unique<TNFe>();
    PreencherNFe(*documento, GetParam().modelo);
    Assinar(*documento);
    // Runs after the signing, since the "Unsigned" case takes the signature away again and an
    // earlier adjustment would be undone. The check is needed because calling an empty
    // std::function throws.
    if (GetParam().ajustar) GetParam().ajustar(*documento);
    ConferirIdaEVolta(*documento);
}

// Adds a protocol to the signed model. The key is built for model 55, so this adjustment belongs
// to that model.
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

// ManyItems adds items until there are 25, and its quantity 1.2345 uses all four decimals of a
// Currency. The older layouts set their version and the fields that only they carry at this place.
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
         // In this layout the payment indicator is read from ide; in 4.00 it belongs to each
         // payment.
         n.Ide.indPag = TpcnIndicadorPagamento::ipPrazo;
     }},
    {"Layout200", 55,
     [](TNFe& n) {
         n.infNFe.SetVersao(2.0);
         n.Ide.indPag = TpcnIndicadorPagamento::ipVista;
         n.Ide.dSaiEnt = makeTimestamp(2024, 3, 16);
         // Layout 2.00 keeps the exit date and the exit time in two elements. The time alone rides
         // on 1899-12-30, which serves as a carrier and not as a real date.
         n.Ide.hSaiEnt = makeTimestamp(1899, 12, 30, 8, 30, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Modelos, NFeRIdaEVolta, ::testing::ValuesIn(kModelosEscritos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(NFeRIdaEVoltaDocumento, TheCompleteDocumentReadWrittenAndReadAgain) {
    auto lido = Lido(DocumentoCompleto());
    ConferirIdaEVolta(*lido);
}

// Written back ----------------------------------------------------------------------------------

// Every leaf element and attribute of a document (namespace declarations aside) with its text:
// "/NFe/infNFe[1]/det[2]/prod[1]/cEAN[1]" -> "" and "/NFe/infNFe[1]/@versao" -> "4.00".
std::vector<std::pair<std::string, std::string>> Folhas(const std::string& xml) {
    std::vector<std::pair<std::string, std::string>> folhas;
    // The parse runs without recovery, so text that is not well formed gives null. The deleter
    // frees the whole tree, and every node pointer below is valid only while doc lives.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET), &xmlFreeDoc);
    // An empty list does not slip through the comparison: for the file it misses the minimum
    // count, and for the written text the file's leaves turn up as absent.
    if (!doc) return folhas;
    const auto texto = [](const xmlNode* n) {
        // libxml2 returns an allocated copy, which is freed once the trimmed string has been made
        // from it. Trimming keeps indentation from counting as a difference.
        xmlChar* c = xmlNodeGetContent(n);
        std::string t = c ? platform::text::trim(reinterpret_cast<const char*>(c)) : "";
        xmlFree(c);
        return t;
    };
    // A std::function because the lambda calls itself by name; it captures itself and the result
    // list by reference.
    const std::function<void(const xmlNode*, const std::string&)> visitar = [&](const xmlNode* no,
                                                                                const std::string& caminho) {
        // Namespace declarations are not in this list, since libxml2 keeps them apart in nsDef.
        for (const xmlAttr* a = no->properties; a; a = a->next)
            folhas.emplace_back(caminho + "/@" + reinterpret_cast<const char*>(a->name),
                                texto(reinterpret_cast<const xmlNode*>(a)));
        bool folha = true;
        // Counted anew for each parent and by name, from 1 as in XPath: the second det gives
        // det[2], and its first prod is again prod[1]. The order among siblings of different names
        // therefore plays no part.
        std::map<std::string, int> vistos;
        for (const xmlNode* f = no->children; f; f = f->next) {
            if (f->type != XML_ELEMENT_NODE) continue;
            folha = false;
            const std::string nome = reinterpret_cast<const char*>(f->name);
            visitar(f, caminho + "/" + nome + "[" + std::to_string(++vistos[nome]) + "]");
        }
        // An element with only text or comments inside counts as a leaf, and so does an empty one,
        // whose text is "".
        if (folha) folhas.emplace_back(caminho, texto(no));
    };
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    visitar(raiz, std::string("/") + reinterpret_cast<const char*>(raiz->name) + "[1]");
    return folhas;
}

// The same value: equal texts, equal numbers, or equal date-times whatever their offsets.
bool MesmoValor(const std::string& a, const std::string& b) {
    if (a == b) return true;
    char* fa = nullptr;
    char* fb = nullptr;
    const double na = std::strtod(a.c_str(), &fa), nb = std::strtod(b.c_str(), &fb);
    // Both texts must be numbers to their last character, so "4.00" equals "4.0" but "4.0a" does
    // not. Empty texts are ruled out first: strtod consumes nothing there and gives 0, which would
    // make "" equal to "0".
    if (!a.empty() && !b.empty() && *fa == '\0' && *fb == '\0') return na == nb;
    // The first 19 characters are the date and time, as in "2018-10-01T07:28:14"; the "T" at index
    // 10 tells such a text from other long ones. What follows is the offset, which the reader
    // drops.
    const bool dataHora = a.size() >= 19 && b.size() >= 19 && a[10] == 'T' && b[10] == 'T';
    return dataHora && a.substr(0, 19) == b.substr(0, 19);
}

// What our writer writes otherwise on purpose: the fields it derives itself.
struct TReescrita {
    const char* arquivo;
    const char* caminho;
    const char* motivo;
};
const TReescrita kReescritas[] = {
    // The key is computed from the fields: the file's own check digit is wrong (8, not 9).
    {"nfce-65-qrcode.xml", "/NFe[1]/infNFe[1]/@Id", "chave"},
    {"nfce-65-qrcode.xml", "/NFe[1]/infNFe[1]/ide[1]/cDV[1]", "chave"},
    {"nfce-65-qrcode.xml", "/NFe[1]/Signature[1]/SignedInfo[1]/Reference[1]/@URI", "chave"},
    // An NFC-e of the test environment gets the fixed description on its first item.
    {"nfce-65-qrcode.xml", "/NFe[1]/infNFe[1]/det[1]/prod[1]/xProd[1]", "homologacao"},
    // From 4.00 a blank GTIN is written "SEM GTIN".
    {"nfce-65-qrcode.xml", "/NFe[1]/infNFe[1]/det[2]/prod[1]/cEAN[1]", "gtin"},
    {"nfce-65-qrcode.xml", "/NFe[1]/infNFe[1]/det[2]/prod[1]/cEANTrib[1]", "gtin"},
};

bool Reescrito(const char* arquivo, const std::string& caminho) {
    return std::any_of(std::begin(kReescritas), std::end(kReescritas), [&](const TReescrita& r) {
        // The string_view makes this a comparison of text; two const char* would be compared by
        // address.
        return std::string_view(r.arquivo) == arquivo && caminho == r.caminho;
    });
}

class NFeREscritaDeVolta : public ::testing::TestWithParam<TAmostra> {};

// Read, written by our writer, compared leaf by leaf: nothing the file holds is lost.
TEST_P(NFeREscritaDeVolta, EveryLeafOfTheFileComesBack) {
    const std::string xml = testsupport::lerArquivo(Amostra(GetParam().arquivo));
    auto nfe = Lido(xml);
    bool ok = false;
    const std::string escrito = Escrever(*nfe, &ok);
    std::map<std::string, std::string> novas;
    for (auto& [caminho, valor] : Folhas(escrito)) novas.emplace(caminho, valor);

    std::string perdidas;
    int comparadas = 0;
    for (const auto& [caminho, valor] : Folhas(xml)) {
        // Counted before the exceptions below, so the total is the number of leaves in the file,
        // whichever way each one is settled.
        ++comparadas;
        const auto it = novas.find(caminho);
        if (Reescrito(GetParam().arquivo, caminho)) continue;
        // An optional amount of zero is left out by the writer: the model still holds the zero.
        if (it == novas.end() && MesmoValor(valor, "0")) continue;
        // Losses are gathered into one text, so a single run lists them all. The check goes one
        // way: leaves that only the written text has are not reported.
        if (it == novas.end()) perdidas += caminho + " = <" + valor + ">: ausente\n";
        else if (!MesmoValor(valor, it->second))
            perdidas += caminho + " = <" + valor + ">: escrito <" + it->second + ">\n";
    }
    EXPECT_EQ(perdidas, "");
    EXPECT_GE(comparadas, GetParam().minimoConferido);
}

INSTANTIATE_TEST_SUITE_P(Amostras, NFeREscritaDeVolta, ::testing::ValuesIn(kAmostras), [](const auto& caso) {
    return caso.param.modelo == 55 ? std::string("NFe") : std::string("NFCe");
});

}  // namespace
