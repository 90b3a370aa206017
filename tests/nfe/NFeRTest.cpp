// NF-e reader on small documents: the frame and its failures, version-dependent fields,
// defaults of absent elements and groups, lists on a second reading, and the items.
#include <gtest/gtest.h>

#include <memory>

#include "DocumentosLeitura.h"
#include "nfe/model/NFeR.h"
#include "platform/core/Exception.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

// Compared as whole texts, accent included, so a change to the reader's wording has to be made
// here too.
constexpr const char* kSemAtributoId = "Não encontrei o atributo: Id";
constexpr const char* kSemAtributoVersao = "Não encontrei o atributo: versao";

// Parses decimal text, so an expected amount such as "356683.35" never passes through a double.
Currency C(const char* texto) { return Currency::parse(texto); }

// One reader bound to one model for the whole test. Several readings in a test go into that same
// model, which is how the tests below see what a second document replaces and what it keeps.
class LeitorNFe : public ::testing::Test {
protected:
    void Ler(const std::string& xml) {
        r.Leitor.Arquivo = xml;
        // Being fatal, this leaves only Ler; the test itself goes on. Tests that index a list
        // afterwards assert its count first where a short list is possible.
        ASSERT_TRUE(r.LerXml());
    }
    // The message of the failure; "(leu)" when the reading went through.
    std::string Falha(const std::string& xml) {
        r.Leitor.Arquivo = xml;
        try {
            // Only the platform's own exception is turned into a text; any other type goes through
            // and fails the test.
            r.LerXml();
        } catch (const platform::Exception& e) { return e.what(); }
        return "(leu)";
    }

    // The order of these three members matters: the reference needs the model, and the reader
    // needs the reference. A test that replaces documento leaves nfe and r pointing at the
    // destroyed model and must use neither afterwards.
    std::unique_ptr<TNFe> documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    TNFeR r{nfe};
};

// Frame ---------------------------------------------------------------------------------------

class NFeRFrame : public LeitorNFe {};

TEST_F(NFeRFrame, IdAndVersionComeFromInfNFe) {
    // The version accepts a comma as well as a point, so "3,10" gives 3.1 just like "3.10".
    const struct {
        const char* versao;
        double esperada;
    } casos[] = {{"4.00", 4.0}, {"3.10", 3.1}, {"3,10", 3.1}, {"2.00", 2.0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        Ler(NFeCom("", c.versao));
        EXPECT_EQ(nfe.infNFe.ID, "NFe35240311222333000181550010000010011123456780");
        EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), c.esperada);
    }
}

TEST_F(NFeRFrame, FailuresGiveTheirMessageAndReadNothingFurther) {
    const std::string ide = "<ide><cUF>35</cUF></ide>";
    const std::string completo = DocumentoCompleto();
    const struct {
        const char* nome;
        std::string xml;
        std::string mensagem;  // the message, or its beginning when it ends in "..."
        // Shows how far the reading got. Ill-formed text stores nothing. An Id without digits is
        // stored as "NFe" before it is refused, and a missing version leaves "NFe1", because the
        // Id is taken first.
        const char* id;        // infNFe.ID afterwards
    } casos[] = {
        {"no Id", "<NFe><infNFe versao=\"4.00\">" + ide + "</infNFe></NFe>", kSemAtributoId, ""},
        {"Id without digits", "<NFe><infNFe Id=\"NFe\" versao=\"4.00\">" + ide + "</infNFe></NFe>", kSemAtributoId,
         "NFe"},
        {"no infNFe (a CT-e)",
         "<CTe><infCte Id=\"CTe35240311222333000181570010000000011000000011\" versao=\"4.00\">" + ide +
             "</infCte></CTe>",
         kSemAtributoId, ""},
        {"no versao", "<NFe><infNFe Id=\"NFe1\">" + ide + "</infNFe></NFe>", kSemAtributoVersao, "NFe1"},
        {"versao not a number", "<NFe><infNFe Id=\"NFe1\" versao=\"4.0a\">" + ide + "</infNFe></NFe>",
         kSemAtributoVersao, "NFe1"},
        {"truncated", completo.substr(0, completo.size() / 2), "XML mal formado (linha ...", ""},
        {"unclosed element", NFeCom("<ide><cUF>35</ide>"), "XML mal formado (linha 1): ...", ""},
        {"not XML", "NFe 35", "XML mal formado (linha 1): ...", ""},
        {"empty", " \r\n", "XML mal formado: documento vazio", ""},
        {"not UTF-8", NFeCom("<ide><natOp>Venda \xE7</natOp></ide>"), "XML mal formado (linha 1): ...", ""},
        {"DTD", "<!DOCTYPE NFe [<!ENTITY e \"x\">]>" + NFeCom(ide), "XML inválido: DTD não é permitido", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case needs an empty model, or an Id left by an earlier case would pass for this
        // one's. The fixture's reader is still bound to the old model, hence the local one.
        documento = std::make_unique<TNFe>();
        TNFeR leitor(*documento);
        leitor.Leitor.Arquivo = c.xml;
        std::string mensagem = "(leu)";
        try {
            leitor.LerXml();
        } catch (const platform::Exception& e) { mensagem = e.what(); }
        // The three dots are cut off and only the beginning is compared, since the rest is the
        // detail that follows the fixed words. The full message is printed when the beginning
        // differs.
        if (c.mensagem.ends_with("..."))
            EXPECT_EQ(mensagem.substr(0, c.mensagem.size() - 3), c.mensagem.substr(0, c.mensagem.size() - 3))
                << mensagem;
        else EXPECT_EQ(mensagem, c.mensagem);
        EXPECT_EQ(documento->infNFe.ID, c.id);
        // Most of the texts carry a cUF of 35, so a zero here proves that the reading stopped
        // before ide.
        EXPECT_EQ(documento->Ide.cUF, 0);
    }
}

TEST_F(NFeRFrame, ProtocolOnlyFromAnAuthorisedDocument) {
    // A marker value: a document without a protocol must leave it standing, and one with a
    // protocol must overwrite it.
    nfe.procNFe.nProt = "anterior";
    Ler(NFeDoDocumentoCompleto());
    EXPECT_EQ(nfe.procNFe.nProt, "anterior");

    Ler(DocumentoCompleto());
    const TProcNFe& p = nfe.procNFe;
    EXPECT_EQ(p.tpAmb, TpcnTipoAmbiente::taHomologacao);
    EXPECT_EQ(p.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(p.chNFe, "35240311222333000181550010000010011123456780");
    EXPECT_EQ(p.dhRecbto, makeTimestamp(2024, 3, 15, 10, 21, 5));
    EXPECT_EQ(p.nProt, "135240000012345");
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.cMsg, 12);
    EXPECT_EQ(p.xMsg, "Mensagem da SEFAZ");
}

TEST_F(NFeRFrame, ConversionErrorsStopTheReading) {
    const std::string item1 = Item("1", "<prod><cProd>A</cProd></prod>");
    const struct {
        const char* nome;
        std::string xml;
        std::string mensagem;
        // Tells where the reading stopped. A bad item number is refused before the item joins the
        // list, so only the first remains; a bad amount comes after its item was added, so that
        // item counts. The model is carried from case to case, and a 0 following a 1 shows that
        // the list is emptied even when the document has no items.
        int itens;  // Det.Count() afterwards
    } casos[] = {
        {"item number", NFeCom(item1 + Item("2x", "") + "<total/>"), "'2x' não é um valor inteiro válido", 1},
        {"item without number", NFeCom(item1 + "<det><prod/></det><total/>"), "'' não é um valor inteiro válido", 1},
        {"cMunFG of retTransp",
         NFeCom(item1 + "<total/><transp><modFrete>0</modFrete><retTransp><cMunFG>35A</cMunFG></retTransp></transp>"),
         "'35A' não é um valor inteiro válido", 1},
        {"dia of forDia", NFeCom("<cana><forDia dia=\"primeiro\"><qtde>1</qtde></forDia></cana>"),
         "'primeiro' não é um valor inteiro válido", 0},
        {"impossible date", NFeCom("<avulsa><dEmi>2024-02-30</dEmi></avulsa>"),
         "Argumento inválido para codificar data", 0},
        {"amount beyond Currency", NFeCom(Item("1", "<prod><vProd>1e300</vProd></prod>")),
         "Tag <VPROD> com conteúdo inválido. 1e300", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A text that was read without failure gives "(leu)" here, which matches none of the
        // expected messages.
        EXPECT_EQ(Falha(c.xml), c.mensagem);
        EXPECT_EQ(nfe.Det.Count(), c.itens);
    }
}

TEST_F(NFeRFrame, AnItemNumberReadsAlikeWithBlanksOnEitherSide) {
    // The blank is dropped before the conversion, whereas a stray letter as in "2x" is an error in
    // the test above.
    for (const char* numero : {"7", " 7", "7 "}) {
        Ler(NFeCom(Item(numero, "<prod><cProd>A</cProd></prod>") + "<total/>"));
        ASSERT_EQ(nfe.Det.Count(), 1) << "'" << numero << "'";
        EXPECT_EQ(nfe.Det[0].Prod.nItem, 7) << "'" << numero << "'";
    }
}

TEST_F(NFeRFrame, TheDocumentFillsItselfFromAText) {
    nfe.SetXMLString(DocumentoCompleto());
    EXPECT_EQ(nfe.Det.Count(), 4);
    EXPECT_EQ(nfe.procNFe.cStat, 100);
    auto outro = std::make_unique<TNFe>();
    try {
        // Both calls share one try block. The first must succeed and the second must throw, so the
        // line after them is reached only when the missing Id went unnoticed.
        outro->SetXMLString(NFeCom("<ide><cUF>35</cUF></ide>"));
        outro->SetXMLString("<NFe><infNFe versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe>");
        ADD_FAILURE() << "read without Id";
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), kSemAtributoId); }
    // The second text fails on its Id before its ide is reached, and the failure does not clear
    // the model.
    EXPECT_EQ(outro->Ide.cUF, 35);  // the first text was read
}

// Forms of the text ---------------------------------------------------------------------------

TEST_F(NFeRFrame, NamespacePrefixesCommentsAndTheDeclaredEncodingPlayNoPart) {
    // Elements are found by their local names, so the nfe: prefix changes nothing. Comments,
    // single quotes and the blanks around the equals sign in nItem are ordinary XML and must not
    // matter either.
    Ler("<?xml version='1.0' encoding='ISO-8859-1'?>\n<!-- copia -->\n"
        "<nfe:NFe xmlns:nfe='http://www.portalfiscal.inf.br/nfe'>"
        "<nfe:infNFe versao='4.00' Id='NFe1'><nfe:ide><!-- c --><nfe:cUF>35</nfe:cUF>"
        "<nfe:natOp>A<![CDATA[ & ]]>B &#233;</nfe:natOp><nfe:verProc>Servi\u00e7o</nfe:verProc></nfe:ide>"
        "<nfe:det nItem = '1'><nfe:prod><nfe:cProd>X</nfe:cProd></nfe:prod></nfe:det>"
        "</nfe:infNFe></nfe:NFe>");
    EXPECT_EQ(nfe.Ide.cUF, 35);
    // The value is joined from three kinds of content: plain text, a CDATA section whose blanks
    // are kept, and a numeric character reference, 233 being the letter é.
    EXPECT_EQ(nfe.Ide.natOp, "A & B \u00e9");
    EXPECT_EQ(nfe.Ide.verProc, "Servi\u00e7o");  // the program's text is UTF-8 whatever the declaration says
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det[0].Prod.nItem, 1);
    EXPECT_EQ(nfe.Det[0].Prod.cProd, "X");
}

// Identification, parties and the version-dependent fields -------------------------------------

class NFeRVersao : public LeitorNFe {};

TEST_F(NFeRVersao, Layout400) {
    // Preset to a value other than the one in the document, so that the expectation below can only
    // be met by reading it.
    nfe.Ide.indIntermed = TindIntermed::iiSemOperacao;
    Ler(
        NFeCom("<ide><dhEmi>2023-05-10T14:30:00-03:00</dhEmi><dhSaiEnt>2023-05-11T08:00:00+01:00</dhSaiEnt>"
               "<idDest>2</idDest><indFinal>1</indFinal><indPres>2</indPres><indIntermed>1</indIntermed></ide>"
               "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag>"
               "<detPag><indPag>1</indPag><tPag>03</tPag><vPag>5.00</vPag><card><tpIntegra>2</tpIntegra>"
               "<tBand>01</tBand></card></detPag><vTroco>5.00</vTroco></pag>"));
    EXPECT_EQ(nfe.Ide.dEmi, makeTimestamp(2023, 5, 10, 14, 30, 0));  // the offset is dropped
    EXPECT_EQ(nfe.Ide.dSaiEnt, makeTimestamp(2023, 5, 11, 8, 0, 0));
    EXPECT_EQ(nfe.Ide.idDest, TpcnDestinoOperacao::doInterestadual);
    EXPECT_EQ(nfe.Ide.indFinal, TpcnConsumidorFinal::cfConsumidorFinal);
    EXPECT_EQ(nfe.Ide.indPres, TpcnPresencaComprador::pcInternet);
    EXPECT_EQ(nfe.Ide.indIntermed, TindIntermed::iiOperacaoComIntermediador);
    ASSERT_EQ(nfe.pag.Count(), 2);
    // The change belongs to the pag group as a whole, while each detPag gives one payment of the
    // list.
    EXPECT_EQ(nfe.pag.vTroco, C("5"));
    EXPECT_EQ(nfe.pag[0].tPag, TpcnFormaPagamento::fpDinheiro);
    // The first payment has no indicator and no card, the second has both. The fallbacks of the
    // first show that nothing is borrowed from its neighbour.
    EXPECT_EQ(nfe.pag[0].indPag, TpcnIndicadorPagamento::ipNenhum);   // no indicator written
    EXPECT_EQ(nfe.pag[0].tBand, NaoInformado<TpcnBandeiraCartao>());  // no card
    EXPECT_EQ(nfe.pag[1].indPag, TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(nfe.pag[1].vPag, C("5"));
    EXPECT_EQ(nfe.pag[1].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
    EXPECT_EQ(nfe.pag[1].tBand, TpcnBandeiraCartao::bcVisa);
}

TEST_F(NFeRVersao, Layout310) {
    // The document says 1, which in 4.00 gives iiOperacaoComIntermediador. Another value is preset
    // here so that its survival proves the element was passed over.
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    // The document has no vTroco, and in this layout the earlier amount stays as it was.
    nfe.pag.vTroco = C("1");
    Ler(NFeCom(
        "<ide><indPag>1</indPag><dhEmi>2016-01-02T03:04:05-02:00</dhEmi><idDest>3</idDest>"
        "<indFinal>1</indFinal><indPres>1</indPres><indIntermed>1</indIntermed></ide>"
        "<dest><idEstrangeiro>X1</idEstrangeiro><indIEDest>9</indIEDest><IM>77</IM></dest>"
        "<total><ISSQNtot><vServ>1.00</vServ><dCompet>2016-01-01</dCompet><cRegTrib>1</cRegTrib></ISSQNtot></total>"
        "<pag><tPag>01</tPag><vPag>1.00</vPag></pag><pag><tPag>02</tPag><vPag>2.00</vPag></pag>",
        "3.10"));
    // Before 4.00 the payment indicator stands in ide, not in the payment.
    EXPECT_EQ(nfe.Ide.indPag, TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(nfe.Ide.dEmi, makeTimestamp(2016, 1, 2, 3, 4, 5));
    EXPECT_EQ(nfe.Ide.idDest, TpcnDestinoOperacao::doExterior);
    EXPECT_EQ(nfe.Ide.indFinal, TpcnConsumidorFinal::cfConsumidorFinal);
    EXPECT_EQ(nfe.Ide.indPres, TpcnPresencaComprador::pcPresencial);
    EXPECT_EQ(nfe.Ide.indIntermed, TindIntermed::iiOperacaoSemIntermediador);  // not read before 4.00
    EXPECT_EQ(nfe.Dest.idEstrangeiro, "X1");
    EXPECT_EQ(nfe.Dest.indIEDest, TpcnindIEDest::inNaoContribuinte);
    EXPECT_EQ(nfe.Dest.IM, "77");
    EXPECT_EQ(nfe.Total.ISSQNtot.dCompet, makeTimestamp(2016, 1, 1));
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TpcnRegTribISSQN::RTISSMicroempresaMunicipal);
    ASSERT_EQ(nfe.pag.Count(), 2);  // each pag is one payment
    EXPECT_EQ(nfe.pag[1].tPag, TpcnFormaPagamento::fpCheque);
    EXPECT_EQ(nfe.pag[1].vPag, C("2"));
    EXPECT_EQ(nfe.pag.vTroco, C("1"));
}

TEST_F(NFeRVersao, Layout200) {
    // These four presets differ from what the document holds in the same fields. Each must
    // survive, because layout 2.00 does not read those elements.
    nfe.pag.New().xPag = "anterior";
    nfe.Ide.idDest = TpcnDestinoOperacao::doExterior;
    nfe.Dest.indIEDest = TpcnindIEDest::inIsento;
    nfe.Dest.IM = "anterior";
    Ler(
        NFeCom("<ide><dEmi>2012-07-08</dEmi><dSaiEnt>2012-07-09</dSaiEnt><hSaiEnt>13:14:15</hSaiEnt>"
               "<dhEmi>2012-01-01T00:00:00</dhEmi><idDest>1</idDest></ide>"
               "<dest><xNome>Cliente</xNome><indIEDest>1</indIEDest><IM>1</IM></dest>"
               "<total><ISSQNtot><vServ>1.00</vServ><dCompet>2012-07-01</dCompet></ISSQNtot></total>"
               "<pag><tPag>01</tPag><vPag>1.00</vPag></pag>",
               "2.00"));
    // The text also carries a dhEmi of 1 January 2012. Layout 2.00 takes the date from dEmi and
    // ignores the other.
    EXPECT_EQ(nfe.Ide.dEmi, makeTimestamp(2012, 7, 8));
    EXPECT_EQ(nfe.Ide.dSaiEnt, makeTimestamp(2012, 7, 9));
    // Only the time of day is compared; the date part that goes with it is left open here.
    EXPECT_EQ(platform::formatTime(platform::timeOf(nfe.Ide.hSaiEnt)), "13:14:15");
    EXPECT_EQ(nfe.Ide.idDest, TpcnDestinoOperacao::doExterior);
    EXPECT_EQ(nfe.Dest.xNome, "Cliente");
    EXPECT_EQ(nfe.Dest.indIEDest, TpcnindIEDest::inIsento);
    EXPECT_EQ(nfe.Dest.IM, "anterior");
    EXPECT_EQ(nfe.Total.ISSQNtot.vServ, C("1"));
    // The element is in the text but is not read in this layout, while vServ beside it is.
    EXPECT_EQ(nfe.Total.ISSQNtot.dCompet, kDataVazia);
    ASSERT_EQ(nfe.pag.Count(), 1);  // no payments before 3.00
    // The payment group is skipped altogether in this layout, so the earlier list is not even
    // emptied.
    EXPECT_EQ(nfe.pag[0].xPag, "anterior");
}

// Defaults ------------------------------------------------------------------------------------

class NFeRPadroes : public LeitorNFe {};

TEST_F(NFeRPadroes, AbsentElementsAndGroups) {
    nfe.Dest.xNome = "de antes";
    nfe.Dest.indIEDest = TpcnindIEDest::inContribuinte;
    // Cleared beforehand so that 1058 and BRASIL can only come from the reader, which supplies
    // them when the issuer's address names no country. The pick-up address has no such default and
    // stays at 0 and blank.
    nfe.Emit.EnderEmit.cPais = 0;
    nfe.Emit.EnderEmit.xPais = "";
    Ler(
        NFeCom("<ide><cUF>35</cUF></ide><emit><xNome>Emitente</xNome><enderEmit><xLgr>Rua</xLgr></enderEmit></emit>"
               "<retirada><xLgr>Rua</xLgr></retirada>"));
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 0);
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Retirada.xPais, "");
    // This default is applied even when the whole group is absent, and it replaces the preset
    // inContribuinte. The other fields of the recipient, such as xNome, are left alone.
    EXPECT_EQ(nfe.Dest.indIEDest, TpcnindIEDest::inNaoContribuinte);  // no dest group
    EXPECT_EQ(nfe.Dest.xNome, "de antes");
    EXPECT_EQ(nfe.Ide.dEmi, kDataVazia);
    EXPECT_EQ(nfe.Ide.natOp, "");
    EXPECT_EQ(nfe.Det.Count(), 0);  // no items: an empty list
}

TEST_F(NFeRPadroes, NumericCode) {
    // A code that is zero or absent reads as -2, so it can be told from a real one. Otherwise the
    // sign is dropped and leading zeros do not count: "-5" gives 5 and "00001030" gives 1030.
    const struct {
        const char* elemento;
        int esperado;
    } casos[] = {{"<cNF>00000000</cNF>", -2}, {"", -2}, {"<cNF>00001030</cNF>", 1030}, {"<cNF>-5</cNF>", 5}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.elemento);
        Ler(NFeCom(std::string("<ide>") + c.elemento + "</ide>"));
        EXPECT_EQ(nfe.Ide.cNF, c.esperado);
    }
}

TEST_F(NFeRPadroes, CodesOutsideTheTablesGiveTheFallbackAndTheReadingGoesOn) {
    Ler(NFeCom("<ide><tpNF>7</tpNF><tpAmb>x</tpAmb><verProc>V1</verProc></ide><emit><CRT>9</CRT></emit>"));
    bool ok = true;
    // The expected fallback is taken from the conversion function itself, so this test follows the
    // table if its fallback changes. The flag starts as true to show that the function really sets
    // it to false.
    EXPECT_EQ(nfe.Ide.tpNF, StrToTipoNFe(ok, "7"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(nfe.Ide.tpAmb, StrToTipoAmbiente(ok, "x"));
    EXPECT_EQ(nfe.Emit.CRT, StrToCRT(ok, "9"));
    // Stands after both unknown codes of ide, so its value proves that they did not stop the
    // reading.
    EXPECT_EQ(nfe.Ide.verProc, "V1");
}

// Reading into a model that already holds a document -----------------------------------------

TEST_F(LeitorNFe, SecondDocumentReplacesTheListsOfItsGroupsAndKeepsTheRest) {
    Ler(DocumentoCompleto());
    ASSERT_EQ(nfe.Det.Count(), 4);
    ASSERT_EQ(nfe.Cobr.Dup.Count(), 2);

    // Holds only ide, one item, total and transp. Every other group is missing on purpose, to
    // separate what a reading replaces from what it leaves.
    Ler(NFeCom("<ide><cUF>31</cUF><NFref><refNFe>1</refNFe></NFref></ide>" +
               Item("7", "<prod><cProd>NOVO</cProd></prod>") +
               "<total/><transp><modFrete>9</modFrete><vol><qVol>3</qVol></vol></transp>"));
    EXPECT_EQ(nfe.Ide.cUF, 31);
    EXPECT_EQ(nfe.Ide.natOp, "");  // a field of a group read is overwritten
    ASSERT_EQ(nfe.Ide.NFref.Count(), 1);
    EXPECT_EQ(nfe.Ide.NFref[0].refNFe, "1");
    EXPECT_EQ(nfe.autXML.Count(), 0);  // always replaced
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det[0].Prod.nItem, 7);
    // The item is built anew, so the lists inside the old first item do not carry over.
    EXPECT_EQ(nfe.Det[0].Prod.med.Count(), 0);
    ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
    EXPECT_EQ(nfe.Transp.Vol[0].qVol, 3);
    // Inside a group that was read, a list is emptied even when the new document has no element
    // for it.
    EXPECT_EQ(nfe.Transp.Reboque.Count(), 0);
    EXPECT_EQ(nfe.Transp.Transporta.xNome, "Transportes Rapidos Ltda");  // group absent: kept
    EXPECT_EQ(nfe.pag.Count(), 0);                                       // replaced from 3.00
    // Groups the second document lacks keep the first one's values and lists.
    EXPECT_EQ(nfe.Emit.xNome, "Distribuidora Modelo Ltda");
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, C("356683.35"));
    EXPECT_EQ(nfe.Cobr.Dup.Count(), 2);
    EXPECT_EQ(nfe.InfAdic.obsCont.Count(), 2);
    EXPECT_EQ(nfe.cana.fordia.Count(), 2);
    EXPECT_EQ(nfe.procNFe.nProt, "135240000012345");
    // The signature is read from every document: absent, it is emptied.
    EXPECT_EQ(nfe.signature.DigestValue, "");
}

// Items ---------------------------------------------------------------------------------------

class NFeRItens : public LeitorNFe {
protected:
    // A document whose only item holds this imposto content.
    void LerImposto(const std::string& imposto, const char* tpNF = "1") {
        // The direction is written along with the item because the preset of the IPI situation
        // depends on it.
        Ler(NFeCom(std::string("<ide><tpNF>") + tpNF + "</tpNF></ide>" +
                   Item("1", "<prod/><imposto>" + imposto + "</imposto>") + "<total/>"));
    }
    // Refers into the item list, which the next reading replaces; call it again after each
    // LerImposto instead of keeping the reference.
    const TImposto& Imposto() { return nfe.Det[0].Imposto; }
};

TEST_F(NFeRItens, InDocumentOrderWithTheirOwnNumbers) {
    // The numbers run 3, 1, 2 to show that items are neither sorted nor renumbered. The line
    // breaks and indentation between the elements must not be taken for items or values.
    Ler(ComCRLF("<NFe><infNFe versao=\"4.00\" Id=\"NFe1\">\n" +
                Item("3", "\n  <prod>\n    <cProd>C</cProd>\n  </prod>\n") + "\n" +
                Item("1", "<prod><cProd>A</cProd></prod>") + Item("2", "<prod><cProd>B</cProd></prod>") +
                "\n<total/></infNFe></NFe>"));
    ASSERT_EQ(nfe.Det.Count(), 3);
    const struct {
        int nItem;
        const char* cProd;
    } esperados[] = {{3, "C"}, {1, "A"}, {2, "B"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nfe.Det[i].Prod.nItem, esperados[i].nItem);
        EXPECT_EQ(nfe.Det[i].Prod.cProd, esperados[i].cProd);
    }
}

TEST_F(NFeRItens, ReadEvenWithoutTotal) {
    // Dropping the items of a document without a total group would lose them unnoticed.
    Ler(NFeCom(Item("1", "<prod><cProd>A</cProd></prod>")));
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det[0].Prod.cProd, "A");
}

TEST_F(NFeRItens, FieldsAreLookedUpOnlyInsideTheirItem) {
    Ler(NFeCom(Item("1", "<prod><cProd>A</cProd><vFrete>1.00</vFrete></prod><infAdProd>um</infAdProd>") +
               Item("2", "<prod><cProd>B</cProd></prod>") + "<total/>"));
    ASSERT_EQ(nfe.Det.Count(), 2);
    // The first item has a freight of 1.00 and an additional text. A search over the whole
    // document would find them for the second item too.
    EXPECT_EQ(nfe.Det[1].Prod.vFrete, Currency());
    EXPECT_EQ(nfe.Det[1].infAdProd, "");
}

// A field is the first element of its group, at any depth, whose name is its tag in any case; a
// group is found only by its name as written.
TEST_F(NFeRItens, FieldsMatchTheirTagInAnyCaseGroupsOnlyAsWritten) {
    // The item under test stands between an empty one and a full one, so a value leaking from
    // either neighbour would show. In the second case the deeper cprod wins because it opens
    // before the direct child, and the name's spelling gives neither any precedence.
    const struct {
        const char* prod;
        const char* cProd;
        const char* xPed;
        double qCom;
    } casos[] = {
        {"<prod><CPROD>A</CPROD><xped>P</xped></prod>", "A", "P", 0},
        {"<prod><x><cprod>fundo</cprod></x><cProd>raso</cProd></prod>", "fundo", "", 0},  // document order
        {"<prod><CProd>1</CProd><cProd>2</cProd><cprod>3</cprod><qCom>1.5</qCom></prod>", "1", "", 1.5},
        {"<Prod><cProd>A</cProd></Prod>", "", "", 0},  // no group "prod"
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.prod);
        Ler(NFeCom(Item("1", "<prod/>") + Item("2", c.prod) + Item("3", "<prod><cProd>Z</cProd><xPed>Q</xPed></prod>") +
                   "<total/>"));
        ASSERT_EQ(nfe.Det.Count(), 3);
        EXPECT_EQ(nfe.Det[0].Prod.cProd, "");
        EXPECT_EQ(nfe.Det[1].Prod.cProd, c.cProd);
        EXPECT_EQ(nfe.Det[1].Prod.xPed, c.xPed);
        // Both values in the table, 0 and 1.5, are exact as doubles, so the conversion adds no
        // rounding of its own.
        EXPECT_EQ(nfe.Det[1].Prod.qCom, Currency::fromDouble(c.qCom));
        EXPECT_EQ(nfe.Det[2].Prod.cProd, "Z");
    }
}

TEST_F(NFeRItens, ICMSSituationOfThePartitionAndRepassGroups) {
    using enum TpcnCSTIcms;
    // The same code means different situations in different groups: "10" is cstPart10 inside
    // ICMSPart and cst10 inside ICMS10, and "41" is cstRep41 inside ICMSST and cst41 inside
    // ICMS40. The name of the group decides.
    const struct {
        const char* grupo;
        const char* cst;
        TpcnCSTIcms esperado;
    } casos[] = {
        {"ICMSPart", "10", cstPart10}, {"ICMSPart", "90", cstPart90}, {"ICMSST", "60", cstRep60},
        {"ICMSST", "41", cstRep41},    {"ICMS60", "60", cst60},       {"ICMS10", "10", cst10},
        {"ICMS90", "90", cst90},       {"ICMS40", "41", cst41},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.grupo) + " " + c.cst);
        LerImposto(std::string("<ICMS><") + c.grupo + "><orig>2</orig><CST>" + c.cst + "</CST></" + c.grupo +
                   "></ICMS>");
        EXPECT_EQ(Imposto().ICMS.CST, c.esperado);
        EXPECT_EQ(Imposto().ICMS.orig, TpcnOrigemMercadoria::oeEstrangeiraAdquiridaBrasil);
    }
}

TEST_F(NFeRItens, SimplesNacionalCode) {
    LerImposto("<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>");
    EXPECT_EQ(Imposto().ICMS.CSOSN, TpcnCSOSNIcms::csosn102);
    // Read over the model that has just held csosn102: the earlier code must not remain on an item
    // of the normal regime.
    LerImposto("<ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS>");
    // Needed only as the function's argument; the expected value is whatever the table gives for
    // "0".
    bool ok = true;
    EXPECT_EQ(Imposto().ICMS.CSOSN, StrToCSOSNIcms(ok, "0"));  // no CSOSN reads as the code "0"
    EXPECT_EQ(Imposto().ICMS.CST, TpcnCSTIcms::cst00);
}

TEST_F(NFeRItens, IPISituation) {
    using enum TpcnCstIpi;
    // A situation written in the document wins over the preset. The last case is an entry, whose
    // preset would be ipi53, yet ends as ipi02.
    const struct {
        const char* nome;
        const char* tpNF;
        std::string ipi;
        TpcnCstIpi esperado;
    } casos[] = {
        // Neither IPITrib nor IPINT: the preset by the direction stays.
        {"exit without situation", "1", "<cEnq>999</cEnq>", ipi03},
        {"entry without situation", "0", "<cEnq>999</cEnq>", ipi53},
        {"taxed", "1",
         "<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.0000</pIPI><vIPI>0.50</vIPI></IPITrib>", ipi50},
        {"not taxed", "0", "<cEnq>999</cEnq><IPINT><CST>02</CST></IPINT>", ipi02},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LerImposto("<IPI>" + c.ipi + "</IPI>", c.tpNF);
        EXPECT_EQ(Imposto().IPI.CST, c.esperado);
        EXPECT_EQ(Imposto().IPI.cEnq, "999");
    }
    // The case just read has no amount, and the 0.50 of the taxed case before it must not linger.
    EXPECT_EQ(Imposto().IPI.vIPI, Currency());
    // Here the tax goes by quantity instead of base and rate. The product 2.5 x 0.1234 is 0.3085,
    // but the model must hold the 0.31 that the document states.
    LerImposto(
        "<IPI><IPITrib><CST>99</CST><qUnid>2.5000</qUnid><vUnid>0.1234</vUnid><vIPI>0.31</vIPI></IPITrib></IPI>");
    EXPECT_EQ(Imposto().IPI.qUnid, C("2.5"));
    EXPECT_EQ(Imposto().IPI.vUnid, C("0.1234"));
    EXPECT_EQ(Imposto().IPI.vIPI, C("0.31"));
}

TEST_F(NFeRItens, FuelGroupsOfTheOlderLayouts) {
    // With no ICMSCons group present, the single UFCons under comb has to supply both fields that
    // hold the consumer's state.
    Ler(NFeCom(Item("1",
                    "<prod><comb><cProdANP>210203001</cProdANP><pMixGN>0.5000</pMixGN><CODIF>123</CODIF>"
                    "<qTemp>10.5000</qTemp><UFCons>RJ</UFCons>"
                    "<ICMSComb><vBCICMS>1.00</vBCICMS><vICMS>2.00</vICMS><vBCICMSST>3.00</vBCICMSST>"
                    "<vICMSST>4.00</vICMSST></ICMSComb><ICMSInter><vBCICMSSTDest>5.00</vBCICMSSTDest>"
                    "<vICMSSTDest>6.00</vICMSSTDest></ICMSInter></comb></prod>") +
                   "<total/>",
               "3.10"));
    const TComb& comb = nfe.Det[0].Prod.comb;
    EXPECT_EQ(comb.pMixGN, C("0.5"));
    EXPECT_EQ(comb.UFcons, "RJ");
    EXPECT_EQ(comb.ICMSCons.UFcons, "RJ");  // the same element, stored twice
    EXPECT_EQ(comb.ICMS.vICMSST, C("4"));
    EXPECT_EQ(comb.ICMSInter.vICMSSTDest, C("6"));

    // Now the group has a state of its own. The fuel's field still takes RJ, the first match in
    // document order, while ICMSCons is searched only within itself and finds MG.
    Ler(NFeCom(Item("1",
                    "<prod><comb><UFCons>RJ</UFCons><ICMSCons><vBCICMSSTCons>7.00</vBCICMSSTCons>"
                    "<vICMSSTCons>8.00</vICMSSTCons><UFcons>MG</UFcons></ICMSCons></comb></prod>") +
                   "<total/>",
               "2.00"));
    // A new reference is needed, because the second reading replaced the item that comb referred
    // to.
    const TComb& outro = nfe.Det[0].Prod.comb;
    EXPECT_EQ(outro.UFcons, "RJ");
    EXPECT_EQ(outro.ICMSCons.UFcons, "MG");
    EXPECT_EQ(outro.ICMSCons.vICMSSTCons, C("8"));
}

TEST_F(NFeRItens, DecimalsRoundedToFourPlacesInCurrencyPropertiesOnly) {
    // Halves go to the even fourth digit: 2.00005 falls to 2.0000 and 2.00015 rises to 2.0002.
    // With a comma present the point only groups thousands, so "1.234,5" is 1234.5. Text that is
    // not a number gives zero without an error, unlike an amount too large for Currency, which
    // stops the reading.
    const struct {
        const char* qCom;
        const char* esperado;
    } casos[] = {
        // clang-format off
        {"1.23456", "1.2346"}, {"2.00005", "2.0000"}, {"2.00015", "2.0002"},  // halves to the even
        {"-0.00005", "0.0000"}, {"-0.00015", "-0.0002"}, {"1.234,5", "1234.5"},  // "," as the separator
        {"123456789012.3456", "123456789012.3456"}, {"1E-9", "0"},
        {"abc", "0"},          {"", "0"},        {"nan", "0"},
        {"1.", "1"}, {"007.50005", "7.5"}, {"-12.34575", "-12.3458"}, {"12345678901234.5", "12345678901234.5"},
        {"0.00005000000000001", "0.0001"},  // past the half only in its 17th digit
        // clang-format on
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.qCom);
        Ler(NFeCom(Item("1", std::string("<prod><qCom>") + c.qCom + "</qCom><vUnCom>1.1234567891</vUnCom></prod>")));
        EXPECT_EQ(nfe.Det[0].Prod.qCom, C(c.esperado));
        // Read from the same item to show that the rounding belongs to the Currency fields and
        // leaves a double with its ten decimals.
        EXPECT_DOUBLE_EQ(nfe.Det[0].Prod.vUnCom, 1.1234567891);
    }
}

TEST_F(NFeRItens, TotalIndicatorReadAsANumber) {
    // "1.0" must count as 1. A lookup of the text in a table of codes would not find it.
    const struct {
        const char* texto;
        TpcnIndicadorTotal esperado;
    } casos[] = {{"1", TpcnIndicadorTotal::itSomaTotalNFe},
                 {"1.0", TpcnIndicadorTotal::itSomaTotalNFe},
                 {"0", TpcnIndicadorTotal::itNaoSomaTotalNFe}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        Ler(NFeCom(Item("1", std::string("<prod><indTot>") + c.texto + "</indTot></prod>")));
        EXPECT_EQ(nfe.Det[0].Prod.IndTot, c.esperado);
    }
}

TEST_F(NFeRItens, ProductFieldsOfTheLayout400Only) {
    const std::string prod =
        "<prod><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab><cBenef>RJ1</cBenef></prod>";
    // The same product is read under both layouts, so the version alone accounts for the
    // difference. Under 3.10 the elements are present in the text and still ignored, leaving the
    // fields of the new item at their defaults.
    Ler(NFeCom(Item("1", prod), "3.10"));
    EXPECT_EQ(nfe.Det[0].Prod.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_EQ(nfe.Det[0].Prod.CNPJFab, "");
    Ler(NFeCom(Item("1", prod), "4.00"));
    EXPECT_EQ(nfe.Det[0].Prod.indEscala, TpcnIndEscala::ieNaoRelevante);
    EXPECT_EQ(nfe.Det[0].Prod.CNPJFab, "11222333000181");
    EXPECT_EQ(nfe.Det[0].Prod.cBenef, "RJ1");
}

}  // namespace
