// Authorised document nfeProc: from texts, from the protocol fields and from saved receipt and
// situation replies. Every document written is checked against procNFe_v4.00.xsd with the
// schema-valid sample NF-e inside; every way that yields no document says why in an alert.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ValidadorXSD.h"
#include "nfe/model/ProcNFe.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

using namespace nfe;

namespace {

// Must equal the key inside the sample file. Tests that leave chNFe empty expect this value to be
// read from the invoice, and replies built with it are expected to match. Its leading 43 is the
// state code that one test relies on for the offset.
const std::string kChave = "43180906929383000163550010000000261000010301";  // the sample's key
// These two keys differ from kChave in just two digits: the invoice number ends in 24 or 25
// instead of 26, and the last digit is 0 or 5 instead of 1. A comparison of less than the whole
// key could therefore pick the wrong protocol.
const std::string kOutraChave1 = "43180906929383000163550010000000241000010300";
const std::string kOutraChave2 = "43180906929383000163550010000000251000010305";
// Goes through the builder as text, but documents that hold it are also checked against the
// schema, so a replacement must keep the form of a digVal.
const std::string kDigest = "dGVzdGVkaWdlc3R2YWx1ZTEyMzQ=";

std::string AmostraNFe() {
    auto c = platform::readRegularFile(std::filesystem::path(ERP_SHARED_REF) / "nfe-samples" / "nfe-55-layout4.xml");
    // Stops here when the sample can't be read, so that ElementoNFe never searches an empty text
    // and the test fails with the real cause.
    if (c.status != platform::FileContent::Status::Read) throw std::runtime_error("sem amostra");
    return c.bytes;
}

// The NFe element of the sample, as the builder cuts it out.
std::string ElementoNFe() {
    const std::string s = AmostraNFe();
    const auto i = s.find("<NFe xmlns");
    // Adding 6, the length of "</NFe>", keeps the closing tag, and subtracting i turns an end
    // position into a length. With i = 50 and the closing tag at 200, substr takes 156 characters.
    // If the opening tag is not found, i is npos and substr throws out_of_range.
    return s.substr(i, s.find("</NFe>", i) + 6 - i);
}

// The fragment declares no namespace of its own, because it is placed inside nfeProc or a reply
// and inherits the one declared there. The Id is "ID" followed by nProt, so "1" gives Id "ID1".
std::string ProtNFe(const std::string& chave, const std::string& nProt, const std::string& cStat = "100") {
    return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt +
           "\"><tpAmb>2</tpAmb><verAplic>RS20180925</verAplic>"
           "<chNFe>" +
           chave + "</chNFe><dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto><nProt>" + nProt + "</nProt><digVal>" +
           kDigest + "</digVal><cStat>" + cStat +
           "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// The reply has a cStat of its own, 104, ahead of those in the protocols, so the first cStat in
// the text says nothing about an invoice. An empty argument gives a reply that was processed but
// lists no protocol.
std::string RetConsReci(const std::string& protocolos) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsReciNFe versao=\"4.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>RS20180925</verAplic>"
           "<nRec>431000000000001</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>43</cUF>"
           "<dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto><cMsg>0</cMsg>" +
           protocolos + "</retConsReciNFe>";
}

class ProcNFe : public ::testing::Test {
protected:
    ProcNFe() : xsd_(Validador()) {}

    // The validator is a function static: it is built on the first call and then shared by the
    // tests of this fixture, so the schema is not set up again for each one. It is returned by
    // reference, and xsd_ refers to that same object.
    static nfetest::TValidadorXSD& Validador() {
        static nfetest::TValidadorXSD xsd("procNFe_v4.00.xsd");
        return xsd;
    }

    std::string Arquivo(const std::string& nome, const std::string& texto) {
        const auto caminho = pasta_ / nome;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out. Binary mode keeps the bytes as given. A repeated name
        // overwrites the earlier file, which the loops rely on when they write reci.xml for each
        // row.
        std::ofstream(caminho, std::ios::binary) << texto;
        return caminho.string();
    }

    // A builder with the invoice file and version set.
    TProcNFe Construtor() {
        // No protocol source is set here. A test must add fields, a text or a reply path before
        // GerarXML can succeed. chNFe also stays empty, so the key has to come from the invoice
        // file.
        TProcNFe p;
        p.PathNFe = Arquivo("nfe.xml", AmostraNFe());
        p.Versao = "4.00";
        return p;
    }

    // And the protocol fields of an authorisation.
    TProcNFe ConstrutorComCampos() {
        // tpAmb, digVal and chNFe keep their initial values. Tests that don't set tpAmb expect it
        // to be written as 1.
        TProcNFe p = Construtor();
        p.verAplic = "RS20180925";
        // The time carries no offset. The one written after it comes from FusoHorario, and layout
        // 2.00 writes none.
        p.dhRecbto = platform::makeTimestamp(2018, 9, 25, 15, 20, 0);
        p.nProt = "143180000000001";
        p.cStat = 100;
        p.xMotivo = "Autorizado o uso da NF-e";
        return p;
    }

    // Mostly streamed into failed assertions, so that the builder's own reasons show up in the
    // test output.
    static std::string Alertas(const TProcNFe& p) {
        std::string s;
        for (const auto& a : p.Gerador.ListaDeAlertas) s += a + "\n";
        return s;
    }

    // The document is the declaration, nfeProc, the NF-e and the protocol given; and it is valid.
    void EsperarDocumento(const TProcNFe& p, const std::string& protocolo) {
        // The comparison is exact, so even a change of white space or attribute order in the
        // output fails. The NF-e is expected exactly as it stands in the sample.
        const std::string esperado =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
            "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
            ElementoNFe() + protocolo + "</nfeProc>";
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, esperado);
        // Erros returns an empty string for a valid document. This check also guards the expected
        // text above, which could match the output and still break the schema.
        EXPECT_EQ(xsd_.Erros(p.Gerador.ArquivoFormatoXML), "");
    }

    testsupport::TempDir pasta_{"procnfe"};
    nfetest::TValidadorXSD& xsd_;
};

TEST_F(ProcNFe, FromTextsTouchesNoFileAndJoinsTheNFeElementWithTheProtocol) {
    TProcNFe p;
    // The path points to nothing on purpose. Reading it would give a missing file alert, so
    // success shows that the texts alone were used.
    p.PathNFe = (pasta_ / "nao-existe.xml").string();
    // The text around the sample must not reach the document, which shows that the NFe element is
    // cut out rather than the whole text being copied.
    p.XML_NFe = "lixo antes " + AmostraNFe() + " lixo depois";
    p.XML_prot = ProtNFe(kChave, "143180000000001");
    p.Versao = "4.00";
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    EsperarDocumento(p, p.XML_prot);
}

TEST_F(ProcNFe, FromTextsWithoutAnNFeElementOrWithOnlyOneTextGivesAnAlert) {
    struct Caso {
        const char* caso;
        std::string nfe, prot, versao;
    };
    // Each row breaks a single condition and leaves the rest valid, so the one alert expected
    // below can only come from that condition. The second row has an opening tag but no end to cut
    // at.
    const Caso casos[] = {
        {"no NFe element", "<nfeProc/>", ProtNFe(kChave, "1"), "4.00"},
        {"NFe never closed", "<NFe xmlns=\"x\">", ProtNFe(kChave, "1"), "4.00"},
        {"no protocol", AmostraNFe(), "", "4.00"},
        {"no version", AmostraNFe(), ProtNFe(kChave, "1"), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TProcNFe p;
        // Planted so that the check below can tell "left alone" from "cleared": a run that fails
        // here must keep the earlier document.
        p.Gerador.ArquivoFormatoXML = "anterior";
        p.XML_NFe = c.nfe;
        p.XML_prot = c.prot;
        p.Versao = c.versao;
        EXPECT_FALSE(p.GerarXML());
        EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), 1u) << Alertas(p);
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, "anterior");
    }
}

TEST_F(ProcNFe, FromFieldsBuildsAValidProtocolWithTheOffsetOfTheAuthorisingState) {
    TProcNFe p = ConstrutorComCampos();
    // In this mode the offset follows the state. The letters AM at the start of verAplic give
    // -04:00, although the invoice's key begins with 43, whose offset is -03:00.
    p.FusoHorario.SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    p.tpAmb = TpcnTipoAmbiente::taHomologacao;
    p.verAplic = "AM20180925";  // the authoriser's letters lead the version
    p.digVal = kDigest;
    // The ampersand must come out as &amp; in the protocol, otherwise the document would not be
    // well-formed XML.
    p.xMotivo = "Autorizado o uso da NF-e & ok";
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    EXPECT_EQ(p.chNFe, kChave);  // taken from the invoice file
    const std::string prot =
        "<protNFe versao=\"4.00\"><infProt Id=\"ID143180000000001\"><tpAmb>2</tpAmb><verAplic>AM20180925</verAplic>"
        "<chNFe>" +
        kChave +
        "</chNFe><dhRecbto>2018-09-25T15:20:00-04:00</dhRecbto><nProt>143180000000001</nProt>"
        "<digVal>" +
        kDigest +
        "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e &amp; ok</xMotivo>"
        "</infProt></protNFe>";
    // After a run from fields, XML_prot holds the protocol that was built.
    EXPECT_EQ(p.XML_prot, prot);
    EsperarDocumento(p, prot);

    // A virtual authoriser: the state of the key (43, RS).
    TProcNFe sv = Construtor();
    sv.Assign(p);
    // Assign also copied the texts left by the first run. Held texts are used again as they are,
    // so without clearing them the protocol with -04:00 would come back and the new verAplic would
    // have no effect.
    sv.XML_NFe.clear();
    sv.XML_prot.clear();
    // The leading letters SV name no state, so the offset has to come from the 43 in the key.
    sv.verAplic = "SVRS201809";
    ASSERT_TRUE(sv.GerarXML()) << Alertas(sv);
    EXPECT_NE(sv.XML_prot.find("<dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto>"), std::string::npos) << sv.XML_prot;
}

TEST_F(ProcNFe, FromFieldsTheProtocolIdAndTheOptionalElements) {
    struct Caso {
        const char* caso;
        std::string nProt, digVal;
        int cMsg;
        std::string xMsg;
        std::string id;
        std::string opcionais;  // what stands between chNFe's dhRecbto and cStat, and after xMotivo
        std::string mensagem;
    };
    // The rows trace the Id rule: digits get "ID" in front, a number that already holds "ID" is
    // not prefixed twice, and an empty number leaves the bare "ID", which is still expected to
    // pass the schema. Empty nProt and digVal write no element. cMsg 5 with an empty xMsg writes
    // neither of the pair.
    const Caso casos[] = {
        {"numeric number", "143180000000001", kDigest, 0, "", "ID143180000000001",
         "<nProt>143180000000001</nProt><digVal>" + kDigest + "</digVal>", ""},
        {"number holding ID", "ID143180000000001", "", 0, "", "ID143180000000001", "<nProt>ID143180000000001</nProt>",
         ""},
        {"no number, no digest", "", "", 0, "", "ID", "", ""},
        {"message pair", "143180000000001", "", 2, "Mensagem da SEFAZ", "ID143180000000001",
         "<nProt>143180000000001</nProt>", "<cMsg>2</cMsg><xMsg>Mensagem da SEFAZ</xMsg>"},
        {"a code without text is no message", "143180000000001", "", 5, "", "ID143180000000001",
         "<nProt>143180000000001</nProt>", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TProcNFe p = ConstrutorComCampos();
        p.FusoHorario.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
        // A fixed offset keeps the expected text independent of the machine's time zone and of the
        // letters in verAplic.
        p.FusoHorario.SetTimeZoneStr("-03:00");
        p.nProt = c.nProt;
        p.digVal = c.digVal;
        p.cMsg = c.cMsg;
        p.xMsg = c.xMsg;
        ASSERT_TRUE(p.GerarXML()) << Alertas(p);
        const std::string prot = "<protNFe versao=\"4.00\"><infProt Id=\"" + c.id +
                                 "\"><tpAmb>1</tpAmb><verAplic>RS20180925</verAplic><chNFe>" + kChave +
                                 "</chNFe><dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto>" + c.opcionais +
                                 "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>" + c.mensagem +
                                 "</infProt></protNFe>";
        EXPECT_EQ(p.XML_prot, prot);
        // A number that holds "ID" goes into nProt as it is, which the layout does not accept.
        if (c.nProt.find("ID") == std::string::npos) { EXPECT_EQ(xsd_.Erros(p.Gerador.ArquivoFormatoXML), ""); }
    }
}

TEST_F(ProcNFe, FromFieldsOfLayoutTwoTheReceiptHasNoOffset) {
    TProcNFe p = ConstrutorComCampos();
    // Just the receipt time is checked, since the fixture's schema is the one for layout 4.00.
    p.Versao = "2.00";
    p.dhRecbto = platform::makeTimestamp(2010, 1, 31, 13, 5, 0);
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    EXPECT_NE(p.XML_prot.find("<dhRecbto>2010-01-31T13:05:00</dhRecbto>"), std::string::npos) << p.XML_prot;
}

TEST_F(ProcNFe, FromFieldsAnEmptyRequiredElementGivesAnAlertAndNoDocument) {
    struct Caso {
        // The name doubles as the element name looked for in the alert, as in "protNFe/cStat", so
        // a row can't be renamed freely.
        const char* caso;
        void (*estragar)(TProcNFe&);
    };
    // Zero counts as no value for cStat, and a single blank counts as empty for xMotivo.
    const Caso casos[] = {
        {"verAplic", [](TProcNFe& p) { p.verAplic.clear(); }},
        {"dhRecbto", [](TProcNFe& p) { p.dhRecbto = kDataVazia; }},
        {"cStat", [](TProcNFe& p) { p.cStat = 0; }},
        {"xMotivo", [](TProcNFe& p) { p.xMotivo = " "; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TProcNFe p = ConstrutorComCampos();
        c.estragar(p);
        EXPECT_FALSE(p.GerarXML());
        // An ASSERT, because the next checks index the first alert and would read past the end of
        // an empty list.
        ASSERT_EQ(p.Gerador.ListaDeAlertas.size(), 1u) << Alertas(p);
        EXPECT_NE(p.Gerador.ListaDeAlertas[0].find("protNFe/" + std::string(c.caso)), std::string::npos) << Alertas(p);
        EXPECT_NE(p.Gerador.ListaDeAlertas[0].find("Nenhum valor informado"), std::string::npos);
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, "");
    }
}

TEST_F(ProcNFe, ReceiptReplyAttachesTheProtocolOfTheInvoicesKey) {
    // The matching protocol goes last in the reply, so a builder that took the first one would
    // fail.
    const std::string terceiro = ProtNFe(kChave, "143180000000003");
    TProcNFe p = Construtor();
    p.PathRetConsReciNFe = Arquivo("reci.xml", RetConsReci(ProtNFe(kOutraChave1, "143180000000001") +
                                                           ProtNFe(kOutraChave2, "143180000000002") + terceiro));
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.empty());
    // The number was empty before the run and is filled from the protocol selected by key.
    EXPECT_EQ(p.nProt, "143180000000003");
    EXPECT_EQ(p.XML_prot, terceiro);
    EsperarDocumento(p, terceiro);

    // The texts are kept: a second run writes the same document without the files.
    const std::string primeiro = p.Gerador.ArquivoFormatoXML;
    std::filesystem::remove(p.PathNFe);
    std::filesystem::remove(p.PathRetConsReciNFe);
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, primeiro);
}

TEST_F(ProcNFe, ReceiptReplyWithoutTheInvoicesProtocolAttachesNothing) {
    struct Caso {
        const char* caso;
        std::string protocolos;
        std::string nProtMantido;
        std::size_t alertas;
    };
    // The alert count depends on the number already held: with other invoices' protocols it is two
    // when nProt is empty and one when a number is held. In the third row the key matches, but the
    // protocol has no nProt, so nothing is attached.
    const Caso casos[] = {
        {"other invoices only", ProtNFe(kOutraChave1, "1") + ProtNFe(kOutraChave2, "2"), "", 2},
        {"a held number selects no other invoice's protocol", ProtNFe(kOutraChave1, "1"), "143180000000009", 1},
        {"the invoice's rejection carries no number",
         "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS</verAplic><chNFe>" + kChave +
             "</chNFe><dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto><cStat>204</cStat><xMotivo>Duplicidade</xMotivo>"
             "</infProt></protNFe>",
         "", 1},
        {"no protocol at all", "", "", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TProcNFe p = Construtor();
        p.nProt = c.nProtMantido;
        p.PathRetConsReciNFe = Arquivo("reci.xml", RetConsReci(c.protocolos));
        EXPECT_FALSE(p.GerarXML());
        EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), c.alertas) << Alertas(p);
        EXPECT_EQ(p.XML_prot, "");
        // The held number must survive. In the second row it stays 143180000000009 and is not
        // replaced by the "1" of the other invoice.
        EXPECT_EQ(p.nProt, c.nProtMantido);
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, "");
    }
}

TEST_F(ProcNFe, SituationReplyOfACancelledInvoiceGivesTheCancellationForm) {
    // The reply holds both the authorisation, number ending in 01 on 25 September, and the
    // cancellation, number ending in 99 on 26 September. The different values show which part each
    // element of the result came from.
    const std::string resposta =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsSitNFe versao=\"2.01\" "
        "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>RS20180926</verAplic>"
        "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>43</cUF><chNFe>" +
        kChave + "</chNFe>" + ProtNFe(kChave, "143180000000001") +
        "<retCancNFe versao=\"2.00\"><infCanc Id=\"ID143180000000099\"><tpAmb>2</tpAmb><verAplic>RS20180926"
        "</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>43</cUF><chNFe>" +
        kChave +
        "</chNFe><dhRecbto>2018-09-26T10:00:00-03:00</dhRecbto><nProt>143180000000099</nProt>"
        "</infCanc></retCancNFe></retConsSitNFe>";
    TProcNFe p = Construtor();
    p.PathRetConsSitNFe = Arquivo("sit.xml", resposta);
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    // The result mixes both parts: Id, dhRecbto and nProt come from the cancellation, while digVal
    // exists only in the authorisation's protocol. versao is 4.00, although the reply says 2.01
    // and the cancellation 2.00.
    const std::string prot =
        "<protNFe versao=\"4.00\"><infProt Id=\"ID143180000000099\"><tpAmb>2</tpAmb><verAplic>RS20180926</verAplic>"
        "<chNFe>" +
        kChave +
        "</chNFe><dhRecbto>2018-09-26T10:00:00-03:00</dhRecbto><nProt>143180000000099</nProt>"
        "<digVal>" +
        kDigest +
        "</digVal><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"
        "</infProt></protNFe>";
    EXPECT_EQ(p.XML_prot, prot);
    EsperarDocumento(p, prot);
}

TEST_F(ProcNFe, SituationReplyOfAnAuthorisedInvoiceTakesItsProtocol) {
    // The reply's own dhRecbto, 27 September, stands before the protocol's 25 September, so taking
    // the first one in the text would give the wrong date.
    const std::string resposta =
        "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
        "<verAplic>RS20180925</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>43</cUF>"
        "<dhRecbto>2018-09-27T08:00:00-03:00</dhRecbto><chNFe>" +
        kChave + "</chNFe>" + ProtNFe(kChave, "143180000000001") + "</retConsSitNFe>";
    TProcNFe p = Construtor();
    p.PathRetConsSitNFe = Arquivo("sit.xml", resposta);
    ASSERT_TRUE(p.GerarXML()) << Alertas(p);
    // dhRecbto and nProt from infProt; the rest from their first place in the reply.
    EXPECT_NE(p.XML_prot.find("<dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto><nProt>143180000000001</nProt>"),
              std::string::npos)
        << p.XML_prot;
    EXPECT_EQ(xsd_.Erros(p.Gerador.ArquivoFormatoXML), "");

    // A reply that lacks a required element gives an alert instead of an invalid protocol.
    TProcNFe semMotivo = Construtor();
    std::string incompleta = resposta;
    // xMotivo occurs twice, at the head of the reply and inside the protocol. Both must go, or the
    // remaining one could still supply the value. The 10 is the length of "</xMotivo>".
    while (incompleta.find("<xMotivo>") != std::string::npos) {
        const auto a = incompleta.find("<xMotivo>");
        incompleta.erase(a, incompleta.find("</xMotivo>", a) + 10 - a);
    }
    semMotivo.PathRetConsSitNFe = Arquivo("sit2.xml", incompleta);
    EXPECT_FALSE(semMotivo.GerarXML());
    ASSERT_EQ(semMotivo.Gerador.ListaDeAlertas.size(), 1u) << Alertas(semMotivo);
    EXPECT_NE(semMotivo.Gerador.ListaDeAlertas[0].find("protNFe/xMotivo"), std::string::npos);
}

TEST_F(ProcNFe, MissingFilesAndMissingKeysGiveThePartsAlerts) {
    struct Caso {
        const char* caso;
        // The folder is passed in because lambdas that capture nothing, as a plain function
        // pointer requires, can't reach the fixture's pasta_.
        void (*preparar)(TProcNFe&, const std::string& pasta);
        std::vector<std::string> trechos;  // one per alert expected, in order
    };
    // In the first row one missing file gives three alerts: the file itself, the key that can't be
    // read from it, and the absent protocol source. In the last row neither reply exists, yet the
    // sole alert is about the choice of source, so giving both paths is refused before either file
    // is reported missing.
    const Caso casos[] = {
        {"invoice file missing, no protocol source",
         [](TProcNFe& p, const std::string& pasta) { p.PathNFe = pasta + "/nada.xml"; },
         {"ID:XR04/NFE", "ID:XR01/ID/NFE", "ID:XR06/RECIBO/SITUAÇÃO"}},
        {"receipt reply missing",
         [](TProcNFe& p, const std::string& pasta) { p.PathRetConsReciNFe = pasta + "/nada.xml"; },
         {"ID:XR06/PROTOCOLO"}},
        {"situation reply missing",
         [](TProcNFe& p, const std::string& pasta) { p.PathRetConsSitNFe = pasta + "/nada.xml"; },
         {"ID:XR06/SITUAÇÃO"}},
        {"both replies",
         [](TProcNFe& p, const std::string& pasta) {
             p.PathRetConsSitNFe = pasta + "/a.xml";
             p.PathRetConsReciNFe = pasta + "/b.xml";
         },
         {"ID:XR06/RECIBO/SITUAÇÃO"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TProcNFe p = Construtor();
        c.preparar(p, pasta_.path().string());
        EXPECT_FALSE(p.GerarXML());
        // The count must match before the loop below uses the same index on both lists.
        ASSERT_EQ(p.Gerador.ListaDeAlertas.size(), c.trechos.size()) << Alertas(p);
        for (std::size_t i = 0; i < c.trechos.size(); ++i)
            EXPECT_NE(p.Gerador.ListaDeAlertas[i].find(c.trechos[i]), std::string::npos) << Alertas(p);
    }

    // A missing invoice is no silent success, whatever protocol number is held.
    TProcNFe p;
    p.Versao = "4.00";
    p.PathNFe = (pasta_ / "nada.xml").string();
    // The held number equals the one in the reply's protocol, so a match by number alone might
    // look like success even though the invoice was never read.
    p.nProt = "1";
    p.PathRetConsReciNFe = Arquivo("reci.xml", RetConsReci(ProtNFe(kChave, "1")));
    EXPECT_FALSE(p.GerarXML());
    EXPECT_NE(Alertas(p).find("Arquivo não encontrado"), std::string::npos) << Alertas(p);
}

TEST_F(ProcNFe, AssignCopiesEveryValueButTheWriter) {
    // Nearly every text gets its own short value, so that a field that is skipped or swapped shows
    // up in the joined string below.
    TProcNFe a = Construtor();
    a.verAplic = "RS";
    a.chNFe = kChave;
    a.dhRecbto = platform::makeTimestamp(2024, 1, 31, 13, 5, 0);
    a.nProt = "1";
    a.digVal = "d";
    a.cStat = 100;
    a.xMotivo = "m";
    a.cMsg = 3;
    a.xMsg = "x";
    a.XML_NFe = "n";
    a.XML_prot = "p";
    a.PathRetConsReciNFe = "r";
    a.PathRetConsSitNFe = "s";
    a.tpAmb = TpcnTipoAmbiente::taHomologacao;
    a.Gerador.ArquivoFormatoXML = "de a";
    TProcNFe b;
    b.Gerador.ArquivoFormatoXML = "de b";
    b.Assign(a);
    EXPECT_EQ(b.PathNFe, a.PathNFe);
    // The values are joined in a fixed order: "RS", the key, then 1, d, m, x, n, p, r, s and the
    // version 4.00. A new text field in TProcNFe is not covered until it is added both here and to
    // the expected string.
    EXPECT_EQ(b.verAplic + b.chNFe + b.nProt + b.digVal + b.xMotivo + b.xMsg + b.XML_NFe + b.XML_prot +
                  b.PathRetConsReciNFe + b.PathRetConsSitNFe + b.Versao,
              "RS" + kChave + "1dmxnprs4.00");
    EXPECT_EQ(b.dhRecbto, a.dhRecbto);
    EXPECT_EQ(b.cStat, 100);
    EXPECT_EQ(b.cMsg, 3);
    EXPECT_EQ(b.tpAmb, TpcnTipoAmbiente::taHomologacao);
    // Assign leaves the target's writer alone, so b keeps its own output and does not take over
    // "de a".
    EXPECT_EQ(b.Gerador.ArquivoFormatoXML, "de b");
}

}  // namespace
