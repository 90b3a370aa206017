// The XML field reader: groups by level and occurrence, fields by kind, CDATA, entities,
// attributes and the errors of the unreadable kinds; checked against libxml2's own reading of
// a real document.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Exception.h"

using namespace nfe;
using enum TpcnTipoCampo;
using platform::makeTimestamp;

namespace {

// Puts the same text in Arquivo and Grupo, so a test can call rCampo or rAtributo at once, without
// a rExtrai to choose the group first.
TLeitor ComGrupo(std::string grupo) {
    TLeitor l;
    l.Arquivo = grupo;
    l.Grupo = grupo;
    return l;
}

// Returns the text of the exception f raises. A call that raises nothing gives "(no error)", so a
// missing error shows up as a text mismatch. An exception of another type is not caught here and
// fails the test by itself.
std::string Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Exception& e) { return e.what(); }
    return "(no error)";
}

TEST(Leitor, FieldsByKind) {
    // Most of the date forms below spell one moment, 4 May 2020 at 10:11:12, or its date or time
    // part. Day and month differ, so a reader that swapped them would give 5 April and fail.
    TLeitor l = ComGrupo(
        "<ide><cUF>35</cUF><neg>-5</neg><dhEmi>2020-05-04T10:11:12-03:00</dhEmi>"
        "<dBR>04/05/2020 10:11:12</dBR><dBRT>04/05/2020T10:11:12</dBRT><dBRJ>04/05/202010:11:12</dBRJ>"
        "<semSeg>2020-05-04T10:11</semSeg><dEmi>2020-05-04</dEmi><dCFe>20200504</dCFe>"
        "<dVenc>04/05/2020</dVenc><dBol>04052020</dBol><dhCFe>20200504101112</dhCFe>"
        "<hSai>10:11:12</hSai><hCFe>101112</hCFe><big>12345678901234</big>"
        "<vBR>1.234,56</vBR><vUS>1,234.56</vUS><vTxt>abc</vTxt><vProd>12.5</vProd><vUn>0.1234567891</vUn>"
        "<vazio></vazio></ide>");
    const auto t = makeTimestamp(2020, 5, 4, 10, 11, 12);
    EXPECT_EQ(l.rCampo(tcInt, "cuf").AsInteger(), 35);  // tags without regard to case
    EXPECT_EQ(l.rCampo(tcInt, "neg").AsInteger(), 5);   // digits only
    EXPECT_EQ(l.rCampo(tcInt, "ausente").AsInteger(), 0);
    EXPECT_EQ(l.rCampo(tcInt, "big").AsInteger(), 0);  // beyond 32 bits
    // The same digits that overflowed to 0 as tcInt read in full as tcInt64, so the kind has to
    // match the size of the field.
    EXPECT_EQ(l.rCampo(tcInt64, "big").AsInt64(), 12345678901234);
    EXPECT_EQ(l.rCampo(tcDatHor, "dhEmi").AsDateTime(), t);  // the offset is dropped
    EXPECT_EQ(l.rCampo(tcDatHor, "dBR").AsDateTime(), t);
    EXPECT_EQ(l.rCampo(tcDatHor, "dBRT").AsDateTime(), t);
    EXPECT_EQ(l.rCampo(tcDatHor, "dBRJ").AsDateTime(), t);
    // A time without seconds is accepted and counts as second 0.
    EXPECT_EQ(l.rCampo(tcDatHor, "semSeg").AsDateTime(), makeTimestamp(2020, 5, 4, 10, 11));
    EXPECT_EQ(l.rCampo(tcDat, "dEmi").AsDateTime(), makeTimestamp(2020, 5, 4));
    EXPECT_EQ(l.rCampo(tcDatCFe, "dCFe").AsDateTime(), makeTimestamp(2020, 5, 4));
    EXPECT_EQ(l.rCampo(tcDatVcto, "dVenc").AsDateTime(), makeTimestamp(2020, 5, 4));
    EXPECT_EQ(l.rCampo(tcDatBol, "dBol").AsDateTime(), makeTimestamp(2020, 5, 4));
    EXPECT_EQ(l.rCampo(tcDatHorCFe, "dhCFe").AsDateTime(), t);
    // A time without a date is an offset from DataHoraZero: 10 * 3600 + 11 * 60 + 12 = 36672
    // seconds.
    EXPECT_EQ(l.rCampo(tcHor, "hSai").AsDateTime(), DataHoraZero() + std::chrono::seconds{36672});
    EXPECT_EQ(l.rCampo(tcHorCFe, "hCFe").AsDateTime(), DataHoraZero() + std::chrono::seconds{36672});
    EXPECT_EQ(l.rCampo(tcDat, "ausente").AsDateTime(), DataHoraZero());  // integer 0
    // Both notations give the same number, whether the comma or the point is the decimal mark.
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vBR").AsDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vUS").AsDouble(), 1234.56);
    // Text that is no number reads as 0 for tcDe2, without an error, and so does an empty element.
    // Compare tcDe1 below, which raises one.
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vTxt").AsDouble(), 0);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vazio").AsDouble(), 0);
    // A value may have fewer decimals than its kind: 12.5 is read through tcDe4 without being
    // scaled.
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe4, "vProd").AsDouble(), 12.5);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe10, "vUn").AsDouble(), 0.1234567891);
    EXPECT_EQ(l.rCampo(tcStr, "ausente").AsString(), "");
    // An absent tcStr field is still a text value, unlike an absent date, which comes back as the
    // integer 0.
    EXPECT_TRUE(l.rCampo(tcStr, "ausente").EhTexto());
}

TEST(Leitor, SearchWithoutLetterCase) {
    constexpr auto npos = std::string_view::npos;
    struct Caso {
        std::string_view texto, procurado;
        // Both are byte positions, not letter counts: each accented letter takes two bytes in
        // UTF-8, so "ação " fills bytes 0 to 6 and the match starts at 7.
        std::size_t inicio, esperado;
    };
    // The cases cover the borders of the search. Starting at 4 skips the tag that opens at 3 and
    // finds the one at 15; a start past the end finds nothing; an empty text is found at the start
    // position itself, even at the very end. In "aXbxc" the X at 1 matches but its next letter
    // does not, so the search has to go on to 3.
    for (const Caso& c : std::initializer_list<Caso>{
             {"<NFe><Signature>", "<signature", 0, 5},
             {"<a><SIGNATURE/><signature/>", "<Signature", 4, 15},
             {"<a><Sign/></a>", "<signature", 0, npos},
             {"xx", "x", 3, npos},
             {"ação AÇÃO", "AÇÃO", 0, 7},  // only ASCII letters match across case: "çã" is not "ÇÃ"
             {"abc", "", 3, 3},
             {"xxRETenvinfe", "retEnviNFe", 0, 2},  // a letter first, the match at the very end
             {"aXbxc", "xC", 0, 3},
             {"<a><signatur", "<signature", 0, npos},
             {"ab", "abc", 0, npos},
         })
        EXPECT_EQ(AcharSemCaixaASCII(c.texto, c.procurado, c.inicio), c.esperado) << c.texto << " / " << c.procurado;
}

TEST(Leitor, DecimalsWithImpliedPlaces) {
    TLeitor l = ComGrupo("<a><v>1234</v><p>5</p><z></z></a>");
    // With this set, a number without a decimal mark is taken as digits whose last places are
    // decimals, as many as the kind has: 1234 is 12.34 with two places and 1.234 with three, and 5
    // becomes 0.05.
    l.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "v").AsDouble(), 12.34);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe3, "v").AsDouble(), 1.234);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "p").AsDouble(), 0.05);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "z").AsDouble(), 0);
}

TEST(Leitor, TextsEntitiesAndCDATA) {
    struct Caso {
        const char* xml;
        const char* texto;
    };
    // References that cannot be decoded stay in the text as written: bad hexadecimal digits, code
    // 0, an unknown name, a lone ampersand. Hexadecimal 20AC and decimal 8364 are the same
    // character. Inside CDATA nothing is decoded, and blanks around a text are trimmed.
    const Caso casos[] = {
        {"a &amp; b", "a & b"},
        {"&lt;b&gt; &quot;x&quot; &#39;y&#39; &apos;z&apos;", "<b> \"x\" 'y' 'z'"},
        {"&amp;lt;", "&lt;"},  // one pass: an escaped entity stays an entity
        {"&#x20AC; &#8364;", "€ €"},
        {"&#xE9;t&#233;", "été"},
        {"&#xZZ; &#0; &nada; & solto", "&#xZZ; &#0; &nada; & solto"},
        {"<![CDATA[<b>&amp;</b>]]>", "<b>&amp;</b>"},
        {"  ao redor  ", "ao redor"},
    };
    for (const auto& c : casos) {
        TLeitor l = ComGrupo(std::string("<x><t>") + c.xml + "</t></x>");
        EXPECT_EQ(l.rCampo(tcStr, "t").AsString(), c.texto) << c.xml;
    }
    TLeitor l = ComGrupo("<x><t>a &amp; b</t></x>");
    // tcEsp hands back the text as it stands in the XML, with its entities undecoded, where tcStr
    // would give "a & b".
    EXPECT_EQ(l.rCampo(tcEsp, "t").AsString(), "a &amp; b");
}

TEST(Leitor, ElementFormsAndStopTag) {
    TLeitor l =
        ComGrupo("<obs><xTexto a=\"1\">v</xTexto><vazio/><cProd>1</cProd><parada>x</parada><depois>2</depois></obs>");
    // The start tag is found although it carries an attribute; the self-closed element on the next
    // line is read as an empty text.
    EXPECT_EQ(l.rCampo(tcStr, "xTexto").AsString(), "v");
    EXPECT_EQ(l.rCampo(tcStr, "vazio").AsString(), "");
    EXPECT_EQ(l.rCampo(tcInt, "cProd", "parada").AsInteger(), 1);
    EXPECT_EQ(l.rCampo(tcInt, "depois", "parada").AsInteger(), 0);  // after the stop tag
    // A stop tag that the group does not have sets no limit, so the field is found as if none had
    // been given.
    EXPECT_EQ(l.rCampo(tcInt, "depois", "ausente").AsInteger(), 2);
}

TEST(Leitor, UnreadableKindsAndMalformedDates) {
    TLeitor l = ComGrupo("<a><X>true</X><d>2020-13-04</d><n>20x0-05-04</n><h>2020-05-04</h></a>");
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcBoolStr, "X"); }), "Tag <X> com conteúdo inválido. true");
    // Asked for as "x", the tag is still named <X> in the message.
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcStrOrig, "x"); }), "Tag <X> com conteúdo inválido. true");
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcNumStr, "X"); }), "Tag <X> com conteúdo inválido. true");
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcDe1, "X"); }), "Tag <X> com conteúdo inválido. true");
    // The kind is refused once there is content to read; an absent tag gives 0 without an error.
    EXPECT_EQ(l.rCampo(tcBoolStr, "ausente").AsInteger(), 0);
    // The parts are turned into integers before the date is built, so the two failures differ:
    // 2020-13-04 has good numbers but no month 13, while 20x0 already fails as a year.
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcDat, "d"); }), "Argumento inválido para codificar data");
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcDat, "n"); }), "'20x0' não é um valor inteiro válido");
    // The date part is fine, but tcDatHor also needs an hour, and here its text is empty. Missing
    // seconds alone are accepted, as FieldsByKind shows.
    EXPECT_EQ(Mensagem([&] { l.rCampo(tcDatHor, "h"); }), "'' não é um valor inteiro válido");
}

TEST(Leitor, GroupsByLevelAndOccurrence) {
    TLeitor l;
    l.Arquivo =
        "<NFe><infNFe versao=\"4.00\" Id=\"NFe123\"><ide><nNF>7</nNF></ide>"
        "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
        "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"
        "<det nItem=\"3\"><prod><cProd>C</cProd></prod></det>   \r\n"
        "</infNFe></NFe>";
    // Level 1 is searched in Arquivo, and the last argument picks the occurrence, counted from 1.
    // The group found is both returned and left in Grupo, where the field calls read.
    EXPECT_EQ(l.rExtrai(1, "det", "", 2), "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>");
    EXPECT_EQ(l.Grupo, "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>");
    // Asking past the last occurrence gives an empty text and empties Grupo too, which is what
    // ends the item loops.
    EXPECT_EQ(l.rExtrai(1, "det", "", 4), "");
    EXPECT_EQ(l.Grupo, "");

    ASSERT_NE(l.rExtrai(1, "infNFe"), "");
    EXPECT_EQ(l.rAtributo("Id", "infNFe"), "NFe123");
    EXPECT_EQ(l.rAtributo("versao", "infNFe"), "4.00");
    std::vector<std::string> codigos;
    // A level is searched inside the text held by the level above, so infNFe must be extracted
    // before det, and det before prod. The fourth det is not found, and its empty result ends the
    // loop.
    for (int i = 1; !l.rExtrai(2, "det", "", i).empty(); ++i) {
        ASSERT_NE(l.rExtrai(3, "prod"), "");
        codigos.push_back(l.rCampo(tcStr, "cProd").AsString());
    }
    EXPECT_EQ(codigos, (std::vector<std::string>{"A", "B", "C"}));
    // Asking again for an earlier item starts over; the walk is not confused by the order.
    EXPECT_EQ(l.rExtrai(2, "det", "", 1).substr(0, 15), "<det nItem=\"1\">");
    EXPECT_EQ(l.rExtrai(2, "det", "", 3).substr(0, 15), "<det nItem=\"3\">");

    // A miss leaves the level as it was: level 2 still holds the third item.
    EXPECT_EQ(l.rExtrai(2, "ausente"), "");
    ASSERT_NE(l.rExtrai(3, "prod"), "");
    EXPECT_EQ(l.rCampo(tcStr, "cProd").AsString(), "C");

    // A new text of the same size is a new text.
    l.Arquivo = "<a><det>1</det><det>2</det></a>";
    EXPECT_EQ(l.rExtrai(1, "det", "", 2), "<det>2</det>");
    // This text has the same length as the one before, so a reader that told texts apart by size
    // would still answer <det>2</det>.
    l.Arquivo = "<a><det>3</det><det>4</det></a>";
    EXPECT_EQ(l.rExtrai(1, "det", "", 2), "<det>4</det>");

    // A level outside the reader's list raises an error instead of giving an empty group.
    EXPECT_EQ(Mensagem([&] { l.rExtrai(0, "a"); }), "Índice da lista fora dos limites (0)");
    EXPECT_EQ(Mensagem([&] { l.rExtrai(11, "a"); }), "Índice da lista fora dos limites (11)");
}

TEST(Leitor, StartAndEndTagsAndPrefixes) {
    TLeitor l;
    l.Arquivo = "<env><ns2:retorno>x</ns2:retorno><grupo><a>1</a></grupoFim></env>";
    EXPECT_EQ(l.rExtrai(1, "ns2:retorno"), "<ns2:retorno>x</ns2:retorno>");
    // The third argument names the end tag when it differs from the start tag.
    EXPECT_EQ(l.rExtrai(1, "grupo", "grupoFim"), "<grupo><a>1</a></grupoFim>");
    l.Arquivo = "<soap:Body><ret:x/></soap:Body>";
    // A bare prefix as the tag name matches, but the result stops at the colon of the closing tag,
    // so it is not well-formed XML.
    EXPECT_EQ(l.rExtrai(1, "soap"), "<soap:Body><ret:x/></soap:");  // "</T:" and one more character
}

TEST(Leitor, Attributes) {
    TLeitor l = ComGrupo("<a x=\"1\"><infNFe Id = 'NFe9' versao=\"4.00\" obs=\"a &amp; b\" v=\"\"></infNFe></a>");
    // Blanks around the equals sign and single quotes are accepted.
    EXPECT_EQ(l.rAtributo("Id", "infNFe"), "NFe9");
    // The name may bring its own equals sign. With an empty tag name the whole group is searched,
    // not one element.
    EXPECT_EQ(l.rAtributo("versao=", ""), "4.00");
    EXPECT_EQ(l.rAtributo("obs", ""), "a & b");
    EXPECT_EQ(l.rAtributo("v", ""), "");
    EXPECT_EQ(l.rAtributo("x", "infNFe"), "");  // found only before the tag: searched again after it
    EXPECT_EQ(l.rAtributo("x", ""), "1");
    EXPECT_EQ(l.rAtributo("ausente", ""), "");
    EXPECT_EQ(l.rAtributo("  ", ""), "");
}

TEST(Leitor, CNPJOrCPFAndGroupStack) {
    TLeitor l = ComGrupo("<emit><CPF>52998224725</CPF></emit>");
    EXPECT_EQ(l.rCampoCNPJCPF(), "52998224725");
    // With both present the CNPJ wins and the CPF is not looked at.
    l.Grupo = "<emit><CNPJ>11222333000181</CNPJ><CPF>1</CPF></emit>";
    EXPECT_EQ(l.rCampoCNPJCPF(), "11222333000181");

    l.Arquivo = "<todo/>";
    // Restoring with false puts the stored group back but keeps it on the stack, so the first
    // plain restore gives it once more and removes it. The second finds nothing stored and falls
    // back to the whole Arquivo.
    l.GroupStore();
    l.Grupo = "<outro/>";
    l.GroupRestore(false);
    EXPECT_EQ(l.Grupo, "<emit><CNPJ>11222333000181</CNPJ><CPF>1</CPF></emit>");
    l.GroupRestore();
    l.GroupRestore();
    EXPECT_EQ(l.Grupo, "<todo/>");
    // Positions count from 1, so 0 can mean not found: in "xabyab" the last "ab" starts at the
    // fifth character.
    EXPECT_EQ(TLeitor::PosLast("ab", "xabyab"), 5u);
    EXPECT_EQ(TLeitor::PosLast("z", "xab"), 0u);
}

TEST(Leitor, WriterOutputReadsBack) {
    TGerador g;
    // Without this the writer would strip the accents, and "Ação" could not come back unchanged.
    g.Opcoes.RetirarAcentos = false;
    g.wGrupo("dados");
    g.wCampo(tcStr, "", "texto", 0, 99, 1, "Ação < 5 & \"x\" > 'y'");
    g.wCampo(tcDe2, "", "valor", 1, 15, 1, 1234.5);
    g.wCampo(tcDatHor, "", "quando", 19, 19, 1, makeTimestamp(2021, 12, 31, 23, 59, 58));
    g.wCampo(tcInt, "", "n", 3, 3, 1, 7);
    g.wGrupo("/dados");
    TLeitor l;
    l.Arquivo = g.ArquivoFormatoXML;
    ASSERT_NE(l.rExtrai(1, "dados"), "");
    EXPECT_EQ(l.rCampo(tcStr, "texto").AsString(), "Ação < 5 & \"x\" > 'y'");
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "valor").AsDouble(), 1234.5);
    EXPECT_EQ(l.rCampo(tcDatHor, "quando").AsDateTime(), makeTimestamp(2021, 12, 31, 23, 59, 58));
    EXPECT_EQ(l.rCampo(tcInt, "n").AsInteger(), 7);
}

// libxml2's text of the first element with that local name inside the first group of that name.
std::string TextoLibxml(xmlDoc* doc, const std::string& grupo, const std::string& nome) {
    xmlXPathContext* ctx = xmlXPathNewContext(doc);
    // local-name() lets the query ignore the NF-e namespace. The parentheses matter: (...)[1] is
    // the first match of the whole search, while [1] without them would pick the first under each
    // parent. string() of no match is an empty text.
    std::string expr = "string(((//*[local-name()='" + grupo + "'])[1]//*[local-name()='" + nome + "'])[1])";
    xmlXPathObject* r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx);
    std::string s = r && r->stringval ? reinterpret_cast<const char*>(r->stringval) : "";
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return s;
}

TEST(Leitor, RealDocumentAgreesWithLibxml2) {
    const std::string caminho = std::string(ERP_SHARED_REF) + "/nfe-samples/nfe-55-layout4.xml";
    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(caminho));
    // The first LF must follow a CR. A text without line breaks fails as well, since npos + 1
    // wraps to 0.
    EXPECT_EQ(l.Arquivo.str().find('\n'), l.Arquivo.str().find("\r\n") + 1);  // lines end in CR LF

    xmlDoc* doc = xmlReadFile(caminho.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(l.rExtrai(1, "infNFe"), "");
    EXPECT_EQ(l.rAtributo("Id", "infNFe"), "NFe43180906929383000163550010000000261000010301");
    for (const char* grupo : {"ide", "emit", "dest", "ICMSTot", "transp", "prod", "pag", "cobr"}) {
        SCOPED_TRACE(grupo);
        int lidos = 0;
        // Stored before and restored at the end of each turn, so Grupo is infNFe again when the
        // next group starts.
        l.GroupStore();
        ASSERT_NE(l.rExtrai(2, grupo), "");
        // Every leaf element of the group reads as libxml2 reads it.
        std::string g = l.Grupo.str();
        // Starts at 1 to pass over the group's own start tag. Closing tags and names without a
        // closing tag are skipped. Where a name repeats within the group, both readers give its
        // first occurrence, so the comparison still holds.
        for (std::size_t p = g.find('<', 1); p != std::string::npos; p = g.find('<', p + 1)) {
            auto fim = g.find_first_of(" >/", p + 1);
            std::string nome = g.substr(p + 1, fim - p - 1);
            if (nome.empty() || nome[0] == '/' || g.find("</" + nome + ">") == std::string::npos) continue;
            auto fecha = g.find("</" + nome + ">", p);
            if (g.substr(p, fecha - p).find('<', 1) != std::string::npos) continue;  // not a leaf
            EXPECT_EQ(l.rCampo(tcStr, nome).AsString(), TextoLibxml(doc, grupo, nome)) << nome;
            ++lidos;
        }
        // Without this, a group in which no leaf was recognised would pass with nothing compared.
        EXPECT_GT(lidos, 0);
        l.GroupRestore();
    }
    l.rExtrai(1, "ide");
    EXPECT_EQ(l.rCampo(tcInt, "cUF").AsInteger(), 43);
    EXPECT_EQ(l.rCampo(tcDatHor, "dhEmi").AsDateTime(), makeTimestamp(2018, 9, 25));
    l.rExtrai(1, "emit");
    EXPECT_EQ(l.rCampoCNPJCPF(), "06929383000163");
    xmlFreeDoc(doc);

    // A missing file raises an exception; the result is not simply false.
    EXPECT_THROW(l.CarregarArquivo(caminho + ".nada"), platform::Exception);
    std::istringstream stream("<a>1</a>");
    l.CarregarArquivo(stream);
    EXPECT_EQ(l.Arquivo, "<a>1</a>");
}

}  // namespace
