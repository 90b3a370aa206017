// The XML field writer: one table of cases per field kind, the groups, the CNPJ/CPF fields, the
// alerts and the TXT rendering. Every output must parse with libxml2; values of the schema
// types TDec_1302, TString and TDateTimeUTC must validate against the official definitions.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "EsquemaNFe.h"
#include "foundation/xml/Gerador.h"
#include "nfe/model/TimeZoneConf.h"

using namespace nfe;
using enum TpcnTipoCampo;
using platform::makeTimestamp;

namespace {

// Holds copies of what one writer produced, because the TGerador that wrote it is local to
// Escrever and is gone when the result is compared.
struct Saida {
    std::string xml;
    std::vector<std::string> alertas;
};

// One row of a table. The members are filled by position, so their order is part of every table
// below, and a new member belongs at the end with a default value or the existing rows stop
// matching.
struct Caso {
    // Printed when a check on this row fails; inside the loop of Conferir it is the only hint to
    // which row it was.
    const char* caso;
    TpcnTipoCampo tipo;
    // Size limits in characters, then the occurrence code: negative writes nothing, 0 leaves out
    // an empty value, 1 writes the element even when empty, and 2 leaves out an empty text but
    // still writes a number zero. They are narrowed to 16 bits in Escrever, so larger numbers
    // would not arrive intact.
    int min, max, ocorrencias;
    // The type of the literal matters as much as its value: 12, 12.0 and "12" reach the writer as
    // an integer, a double and a text, and are converted along different routes.
    Variant valor;
    std::string xml;                     // what is written
    std::vector<std::string> mensagens;  // the %MSG% of each alert, in order
    // Most rows end before this member and leave it null. Escrever tests it first, because calling
    // an empty std::function throws.
    std::function<void(TGeradorOpcoes&)> opcoes = nullptr;
};

// Runs one row through a new writer, so neither output nor alerts of an earlier row can leak into
// this one.
Saida Escrever(const Caso& c) {
    TGerador g;
    // Cuts an alert down to its bare message, which keeps path, ID and description out of the
    // expected lists. It is set before the row's own options, so a row could still choose another
    // format.
    g.Opcoes.FormatoAlerta = "%MSG%";
    if (c.opcoes) c.opcoes(g.Opcoes);
    g.wCampo(c.tipo, "X01", "v", static_cast<std::int16_t>(c.min), static_cast<std::int16_t>(c.max),
             static_cast<std::int16_t>(c.ocorrencias), c.valor, "Campo");
    return {g.ArquivoFormatoXML, g.ListaDeAlertas};
}

// Uses EXPECT rather than ASSERT, so one failing row does not hide the results of the rows after
// it.
void Conferir(const std::vector<Caso>& casos) {
    for (const auto& c : casos) {
        Saida s = Escrever(c);
        EXPECT_EQ(s.xml, c.xml) << c.caso;
        EXPECT_EQ(s.alertas, c.mensagens) << c.caso;
        // The output of a row may be empty, and a document needs exactly one root element. The
        // wrapper turns "" into <r></r>, which parses.
        EXPECT_EQ(nfetest::ErroDeAnalise("<r>" + s.xml + "</r>"), "") << c.caso;
    }
}

// The two size messages are followed in an alert by the value in brackets, as in "Tamanho menor
// que o mínimo permitido [ab]"; the other two stand alone. They are std::string so that the tables
// can append that suffix with +.
const std::string kMenor = "Tamanho menor que o mínimo permitido";
const std::string kMaior = "Tamanho maior que o máximo permitido";
const std::string kNenhum = "Nenhum valor informado";
const std::string kInvalido = "Conteúdo inválido";

// The character is captured by value because the returned function runs later, in Escrever, when
// the parameter no longer exists.
auto Decimal(char c) {
    return [c](TGeradorOpcoes& o) { o.DecimalChar = c; };
}
auto Suprimir() {
    return [](TGeradorOpcoes& o) { o.SuprimirDecimais = true; };
}

// A size violation raises an alert but does not hold the value back: "abc" with max 2 is written
// whole. Sizes are taken after trimming and before escaping, so "ção" counts 3 although it has 5
// bytes, and "a&b" counts 3 although 7 characters are written. For tcStrOrig the outer blanks
// count (" ab " is 4 against max 3) yet are absent from the element. An empty required value
// alerts only when min is above 0.
TEST(Gerador, OccurrencesAndSizes) {
    Conferir({
        {"negative occurrence: nothing at all", tcStr, 1, 60, -1, "", "", {}},
        {"optional empty", tcStr, 1, 60, 0, "", "", {}},
        {"optional with a value", tcStr, 1, 60, 0, "abc", "<v>abc</v>", {}},
        {"required empty", tcStr, 1, 60, 1, "", "<v/>", {kNenhum}},
        {"required empty, min 0", tcStr, 0, 60, 1, "", "<v/>", {}},
        {"required empty, long form",
         tcStr,
         1,
         60,
         1,
         "",
         "<v></v>",
         {kNenhum},
         [](TGeradorOpcoes& o) { o.TagVaziaNoFormatoResumido = false; }},
        {"other positive code, empty", tcStr, 1, 60, 2, "", "", {}},
        {"other positive code", tcStr, 1, 60, 2, "x", "<v>x</v>", {}},
        {"shorter than min", tcStr, 3, 60, 0, "ab", "<v>ab</v>", {kMenor + " [ab]"}},
        {"longer than max, still written", tcStr, 1, 2, 1, "abc", "<v>abc</v>", {kMaior + " [abc]"}},
        {"characters, not bytes", tcStr, 1, 3, 1, "ção", "<v>cao</v>", {}},
        {"sizes before escaping", tcStr, 1, 3, 1, "a&b", "<v>a&amp;b</v>", {}},
        {"blanks trimmed before the size", tcStr, 3, 3, 1, "  abc ", "<v>abc</v>", {}},
        {"tcStrOrig keeps blanks", tcStrOrig, 0, 10, 1, " ab ", "<v>ab</v>", {}},
        {"tcStrOrig counts them", tcStrOrig, 0, 3, 1, " ab ", "<v>ab</v>", {kMaior + " [ ab ]"}},
        {"validate only",
         tcStr,
         3,
         60,
         1,
         "ab",
         "",
         {kMenor + " [ab]"},
         [](TGeradorOpcoes& o) { o.SomenteValidar = true; }},
    });
}

// Values that do not fit the kind become 0 without an alert: 3000000000 exceeds the 32-bit maximum
// of 2147483647 under tcInt but passes under tcInt64, and 12.5 is not rounded. Short numbers are
// filled with zeros on the left up to min, so 7 with min 3 gives 007. tcEsp accepts digits only,
// and alerts on an empty value even with min 0 and occurrence 0. A false boolean, unlike a number
// zero, is never treated as empty.
TEST(Gerador, Integers) {
    Conferir({
        {"zeros to min", tcInt, 3, 3, 1, 7, "<v>007</v>", {}},
        {"not an integer", tcInt, 1, 3, 1, "abc", "<v>0</v>", {}},
        {"a number written as text", tcInt, 1, 3, 1, " 12", "<v>12</v>", {}},
        {"zero is empty under occurrence 0", tcInt, 1, 3, 0, 0, "", {}},
        {"zero is written under occurrence 1", tcInt, 1, 3, 1, 0, "<v>0</v>", {}},
        {"zero under occurrence 2", tcInt, 1, 3, 2, 0, "<v>0</v>", {}},
        {"beyond 32 bits", tcInt, 1, 10, 1, 3000000000LL, "<v>0</v>", {}},
        {"64 bits", tcInt64, 1, 19, 1, 3000000000LL, "<v>3000000000</v>", {}},
        {"a whole double", tcInt, 1, 3, 1, 12.0, "<v>12</v>", {}},
        {"a fraction is not an integer", tcInt, 1, 3, 1, 12.5, "<v>0</v>", {}},
        {"too long", tcInt, 1, 2, 1, 123, "<v>123</v>", {kMaior + " [123]"}},
        {"digits text padded", tcNumStr, 5, 5, 1, "12", "<v>00012</v>", {}},
        {"any text padded", tcNumStr, 3, 3, 1, "ab", "<v>0ab</v>", {}},
        {"special: digits", tcEsp, 14, 14, 1, "11222333000181", "<v>11222333000181</v>", {}},
        {"special: punctuation", tcEsp, 1, 14, 1, "11.222", "<v>11.222</v>", {kInvalido}},
        {"special: empty is invalid even when optional", tcEsp, 0, 14, 0, "", "", {kInvalido}},
        {"true", tcBoolStr, 1, 5, 1, true, "<v>true</v>", {}},
        {"false is never empty", tcBoolStr, 1, 5, 0, false, "<v>false</v>", {}},
    });
}

// Rounding follows the decimal value, not its binary form: the double 2.675 is stored slightly
// below that number, yet 2.68 is expected. Both limits leave room for the separator. With min 5,
// 1.5 is filled to the six characters 001.50; with max 15, 1234567890123.25 passes at 16
// characters and 12345678901234.50 alerts at 17. The alert shows the value as given, without the
// added zero. Text that is no number gives 0.00, with two places even for tcDe4, and -0.001 loses
// its sign together with its digits.
TEST(Gerador, Decimals) {
    Conferir({
        {"zero is empty under occurrence 0", tcDe2, 1, 15, 0, 0, "", {}},
        {"zero written", tcDe2, 1, 15, 1, 0, "<v>0.00</v>", {}},
        {"decimal comma", tcDe2, 1, 15, 1, 0, "<v>0,00</v>", {}, Decimal(',')},
        {"two places", tcDe2, 1, 15, 1, 12.5, "<v>12.50</v>", {}},
        {"whole value suppressed", tcDe2, 1, 15, 1, 12, "<v>12</v>", {}, Suprimir()},
        {"fraction kept when suppressing", tcDe2, 1, 15, 1, 12.5, "<v>12.50</v>", {}, Suprimir()},
        {"not a number", tcDe2, 1, 15, 1, "abc", "<v>0.00</v>", {}},
        {"not a number, four places asked", tcDe4, 1, 15, 1, "abc", "<v>0.00</v>", {}},
        {"half away from zero", tcDe2, 1, 15, 1, 2.675, "<v>2.68</v>", {}},
        {"negative half", tcDe2, 1, 15, 1, -1.005, "<v>-1.01</v>", {}},
        {"money exact", tcDe2, 1, 15, 1, platform::Currency::parse("2.675"), "<v>2.68</v>", {}},
        {"money four places", tcDe4, 1, 15, 1, platform::Currency::parse("1234.5678"), "<v>1234.5678</v>", {}},
        {"tiny negative", tcDe2, 1, 15, 1, -0.001, "<v>0.00</v>", {}},
        {"text with a point", tcDe2, 1, 15, 1, "12.345", "<v>12.35</v>", {}},
        {"text with a comma", tcDe2, 1, 15, 1, "12,5", "<v>12.50</v>", {}},
        {"one place", tcDe1, 1, 15, 1, 0.25, "<v>0.3</v>", {}},
        {"three places", tcDe3, 1, 15, 1, 1.0005, "<v>1.001</v>", {}},
        {"seven places", tcDe7, 1, 15, 1, 0.5, "<v>0.5000000</v>", {}},
        {"ten places", tcDe10, 1, 21, 1, 12.3456789012, "<v>12.3456789012</v>", {}},
        {"ten places rounded", tcDe10, 1, 21, 1, 0.12345678905, "<v>0.1234567891</v>", {}},
        {"carry into the integer part", tcDe2, 1, 15, 1, 9.999, "<v>10.00</v>", {}},
        {"separator counts in max", tcDe2, 1, 15, 1, 1234567890123.25, "<v>1234567890123.25</v>", {}},
        {"too long", tcDe2, 1, 15, 1, 12345678901234.5, "<v>12345678901234.50</v>", {kMaior + " [12345678901234.5]"}},
        {"zeros to min (raised by one)", tcDe2, 5, 15, 1, 1.5, "<v>001.50</v>", {}},
    });
}

// Whether a value is empty depends on the part the kind writes: midnight has no time part, so
// tcHor leaves it out under occurrence 0, while tcDat writes its day. Text is read day first, and
// 43955 is a count of days from 30 December 1899. Unreadable text raises two alerts in this order:
// invalid content, then no value, because the failed conversion leaves a required field empty.
TEST(Gerador, DatesAndTimes) {
    // Day, month, hour, minute and second all differ, so a format that swaps two of them cannot
    // pass by chance.
    const auto t = makeTimestamp(2020, 5, 4, 10, 11, 12);
    const auto meiaNoite = makeTimestamp(2020, 5, 4);
    Conferir({
        {"date", tcDat, 10, 10, 1, t, "<v>2020-05-04</v>", {}},
        {"coupon date", tcDatCFe, 8, 8, 1, t, "<v>20200504</v>", {}},
        {"due date", tcDatVcto, 10, 10, 1, t, "<v>04/05/2020</v>", {}},
        {"slip date", tcDatBol, 8, 8, 1, t, "<v>04052020</v>", {}},
        {"date-time", tcDatHor, 19, 19, 1, t, "<v>2020-05-04T10:11:12</v>", {}},
        {"coupon date-time", tcDatHorCFe, 14, 14, 1, t, "<v>20200504101112</v>", {}},
        {"time", tcHor, 8, 8, 1, t, "<v>10:11:12</v>", {}},
        {"coupon time", tcHorCFe, 6, 6, 1, t, "<v>101112</v>", {}},
        {"zero date is empty", tcDat, 10, 10, 0, DataHoraZero(), "", {}},
        {"zero date required", tcDat, 10, 10, 1, DataHoraZero(), "<v/>", {kNenhum}},
        {"no value at all", tcDatHor, 19, 19, 0, Variant(), "", {}},
        {"midnight is an empty time", tcHor, 8, 8, 0, meiaNoite, "", {}},
        {"midnight is a date", tcDat, 10, 10, 0, meiaNoite, "<v>2020-05-04</v>", {}},
        {"a date text", tcDat, 10, 10, 1, "04/05/2020", "<v>2020-05-04</v>", {}},
        {"a day number", tcDat, 10, 10, 1, 43955, "<v>2020-05-04</v>", {}},
        {"not a date: alert, no exception", tcDat, 10, 10, 1, "amanhã", "<v/>", {kInvalido, kNenhum}},
    });
}

// A line break counts once however it is spelled: "l1\r\nl2" gives a single ";", not two. With
// accents kept, a character outside the text type becomes one "?"; with accents removed it
// disappears, and the blank it leaves at the edge is trimmed, so "中 ł" ends as "l". The literal
// "\x01" "c" is split because a hex escape takes every hex digit that follows and would swallow
// the c.
TEST(Gerador, TextTreatment) {
    // Switches the removal of accents off, so they stay. Rows without it run with the default,
    // which turns "Ação" into "Acao".
    auto semAcentos = [](TGeradorOpcoes& o) { o.RetirarAcentos = false; };
    Conferir({
        // clang-format off
        {"blanks around an ampersand", tcStr, 1, 60, 1, "a  &  b", "<v>a &amp; b</v>", {}},
        {"markup characters", tcStr, 1, 60, 1, "<b>\"x\" 'y'", "<v>&lt;b&gt;&quot;x&quot; &#39;y&#39;</v>", {}},
        {"accents removed", tcStr, 1, 60, 1, "Ação Çà ñ", "<v>Acao Ca n</v>", {}},
        {"accents kept", tcStr, 1, 60, 1, "Ação Çà", "<v>Ação Çà</v>", {}, semAcentos},
        {"two lines joined by ;", tcStr, 1, 60, 1, "l1\r\nl2", "<v>l1;l2</v>", {},
         [](TGeradorOpcoes& o) { o.QuebraLinha = ";"; }},
        {"two lines joined by nothing", tcStr, 1, 60, 1, "l1\r\nl2\rl3\nl4", "<v>l1l2l3l4</v>", {}},
        {"blanks kept", tcStr, 1, 60, 1, "a  b", "<v>a  b</v>", {}, [](TGeradorOpcoes& o) { o.RetirarEspacos = false; }},
        {"backspace and other controls dropped", tcStr, 1, 60, 1, "a\bb\x01" "c\x1f", "<v>abc</v>", {}},
        {"tab becomes a blank", tcStr, 1, 60, 1, "a\tb", "<v>a b</v>", {}, semAcentos},
        // clang-format on
        {"signs outside the text type mapped",
         tcStr,
         1,
         60,
         1,
         "“x” – 5€ … ‘y’",
         "<v>&quot;x&quot; - 5EUR ... &#39;y&#39;</v>",
         {},
         semAcentos},
        {"other alphabets", tcStr, 1, 60, 1, "中文 ł", "<v>?? l</v>", {}, semAcentos},
        {"other alphabets, accents removed", tcStr, 1, 60, 1, "中 ł", "<v>l</v>", {}},
        {"broken UTF-8", tcStr, 1, 60, 1, std::string("a\xC3(b"), "<v>a?(b</v>", {}, semAcentos},
        {"markup in a text value is escaped", tcStr, 1, 60, 1, "<a>x</a>", "<v>&lt;a&gt;x&lt;/a&gt;</v>", {}},
    });
    // Raw values (ParseTextoXML false): markup stays, a stray ampersand is escaped.
    TGerador g;
    g.wCampo(tcStr, "X", "a", 0, 99, 1, "<b>1</b>", "", false);
    // References that are already there, &amp; and &#233;, are not escaped a second time, and the
    // control character is dropped in raw values too, since XML 1.0 does not allow it.
    g.wCampo(tcStr, "X", "b", 0, 99, 1, "x & y &amp; &#233;\x02", "", false);
    EXPECT_EQ(g.ArquivoFormatoXML, "<a><b>1</b></a><b>x &amp; y &amp; &#233;</b>");
    // A CDATA section is literal already: its ampersands stay as they are.
    TGerador q;
    // Inside CDATA a parser reads &amp; as five plain characters, so escaping here would change
    // the address that is read back.
    q.wCampo(tcStr, "X", "qrCode", 0, 600, 1, "<![CDATA[https://x/?chNFe=1&nVersao=100&cHashQRCode=A]]>", "", false);
    EXPECT_EQ(q.ArquivoFormatoXML, "<qrCode><![CDATA[https://x/?chNFe=1&nVersao=100&cHashQRCode=A]]></qrCode>");
}

// Groups receive name and attributes as one string, fields receive the attributes as a separate
// last argument. In both, only the text between the quotes may be escaped; the quotes themselves,
// double or single, must survive.
TEST(Gerador, AttributesAreEscaped) {
    TGerador g;
    g.wGrupo("det nItem=\"1 & <2>\"");
    g.wCampo(tcStr, "X", "obs", 0, 9, 1, "a", "", true, "xCampo=\"A&B\"");
    g.wCampo(tcStr, "X", "vazio", 1, 9, 1, "", "", true, "a='1'");
    g.wGrupo("/det");
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<det nItem=\"1 &amp; &lt;2&gt;\"><obs xCampo=\"A&amp;B\">a</obs><vazio a='1'/></det>");
    EXPECT_EQ(nfetest::ErroDeAnalise(g.ArquivoFormatoXML), "");
}

TEST(Gerador, GroupsPathAndIndentation) {
    TGerador g;
    // Tags that start with one of the entries between the bars stay out of the path used in
    // alerts. This is why the path below begins at det, although NFe and infNFe are open around
    // it.
    g.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
    g.Opcoes.IdentarXML = true;
    // The declaration has no closing call, and the NFe line after it still starts at column zero.
    g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
    g.wGrupo("det nItem=\"1\"");
    g.wGrupo("prod");
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, "", "Descrição");
    // The default alert format: the path of open groups, then ID, tag and description. The alert
    // is raised while prod is open, so the path ends there.
    EXPECT_EQ(g.ListaDeAlertas.back(), "TAG:<det nItem=\"1\"><prod> ID:I04/xProd(Descrição) - Nenhum valor informado.");
    g.wCampo(tcStr, "I05", "NCM", 0, 8, 1, "1234");
    g.wGrupo("/prod");
    EXPECT_EQ(g.TagNivel(), "<det nItem=\"1\">");
    g.wGrupo("/det");
    EXPECT_EQ(g.TagNivel(), "");
    g.wGrupo("total");
    g.wGrupo("ICMSTot");
    // Closes total while ICMSTot is still open. The path drops the marker with the matching name,
    // but the XML is written as called: indentation follows the number of open groups, so </total>
    // appears at nine blanks and </ICMSTot> at six. Nothing reorders the tags, so callers must
    // close groups from the inside out.
    g.wGrupo("/total");  // removes only its own marker
    EXPECT_EQ(g.TagNivel(), "<ICMSTot>");
    g.wGrupo("/ICMSTot");
    g.wGrupo("/infNFe");
    g.wGrupo("/NFe");
    EXPECT_EQ(g.TagNivel(), "");
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n"
              "   <infNFe versao=\"4.00\" Id=\"NFe1\">\r\n"
              "      <det nItem=\"1\">\r\n"
              "         <prod>\r\n"
              "            <xProd/>\r\n"
              "            <NCM>1234</NCM>\r\n"
              "         </prod>\r\n"
              "      </det>\r\n"
              "      <total>\r\n"
              "         <ICMSTot>\r\n"
              "         </total>\r\n"
              "      </ICMSTot>\r\n"
              "   </infNFe>\r\n"
              "</NFe>\r\n");

    // The prefix goes before every element name, opening and closing.
    TGerador p;
    p.Prefixo = "ns1:";
    p.wGrupo("a xmlns:ns1=\"urn:x\"");
    p.wCampo(tcInt, "", "b", 1, 2, 1, 5);
    p.wGrupo("/a");
    // Appended as it stands: no prefix, no escaping, no indentation.
    p.wTexto("<c/>");
    EXPECT_EQ(p.ArquivoFormatoXML, "<ns1:a xmlns:ns1=\"urn:x\"><ns1:b>5</ns1:b></ns1:a><c/>");
}

// With no group open the path is empty, which leaves "TAG:" directly followed by " ID:". The same
// empty field under occurrence 0 adds neither alert nor element.
TEST(Gerador, AlertLines) {
    TGerador g;
    g.wCampo(tcStr, "B08", "natOp", 1, 60, 1, "", "");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:B08/natOp() - Nenhum valor informado.");
    EXPECT_EQ(g.ArquivoFormatoXML, "<natOp/>");
    g.wCampo(tcStr, "B08", "natOp", 1, 60, 0, "", "");
    EXPECT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ArquivoFormatoXML, "<natOp/>");

    // Placeholders may come in another order and more than once; the second %TAG% is filled as
    // well.
    g.Opcoes.FormatoAlerta = "%ID%|%TAG%|%DESCRICAO%|%MSG%|%TAG%";
    g.wAlerta("X1", "t", "  descrição  ", "falhou");
    // A message of blanks only is no alert, so the list stays at the two entries it already had.
    g.wAlerta("X1", "t", "d", "   ");
    EXPECT_EQ(g.ListaDeAlertas.back(), "X1|t|descrição|falhou|t");
    EXPECT_EQ(g.ListaDeAlertas.size(), 2u);
}

// The count of digits, after punctuation is removed, decides the element: 10 or 11 digits become a
// CPF, 12 or more a CNPJ, and an empty required number a CNPJ of zeros. With zeros on, the number
// is filled up to the full length, and its check digits must still agree: 02982247255 alerts
// because its first check digit would have to be 0. Excess digits are cut before the check, so
// 112223330001810 passes as 11222333000181. Invalid numbers are written all the same.
TEST(Gerador, CNPJAndCPFFields) {
    struct CasoDoc {
        const char* caso;
        const char* numero;
        bool obrigatorio, zeros;
        std::string xml;
        std::vector<std::string> alertas;
    };
    const CasoDoc casos[] = {
        {"CPF with punctuation", "529.982.247-25", true, true, "<CPF>52998224725</CPF>", {}},
        {"CNPJ", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"empty, optional", "", false, true, "", {}},
        {"empty, required", "", true, true, "<CNPJ>00000000000000</CNPJ>", {"CNPJ:Conteúdo inválido"}},
        {"12 digits without zeros",
         "112223330001",
         true,
         false,
         "<CNPJ>112223330001</CNPJ>",
         {"CNPJ:Conteúdo inválido", "CNPJ-CPF:Conteúdo inválido"}},
        {"12 digits with zeros", "112223330001", true, true, "<CNPJ>00112223330001</CNPJ>", {"CNPJ:Conteúdo inválido"}},
        {"short CPF padded", "2982247255", true, true, "<CPF>02982247255</CPF>", {"CPF:Conteúdo inválido"}},
        {"wrong CPF", "52998224724", true, true, "<CPF>52998224724</CPF>", {"CPF:Conteúdo inválido"}},
        {"too long cut", "112223330001810", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
    };
    for (const auto& c : casos) {
        TGerador g;
        g.Opcoes.FormatoAlerta = "%TAG%:%MSG%";
        // The first ID belongs to the CNPJ, the second to the CPF; the writer uses the one that
        // matches the element it chose.
        g.wCampoCNPJCPF("C02", "C02a", c.numero, c.obrigatorio, c.zeros);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.caso;
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.caso;
    }

    TGerador g;
    g.Opcoes.FormatoAlerta = "%ID%:%TAG%:%DESCRICAO%:%MSG%";
    g.wCampoCNPJ("E02", "11.222.333/0001-81", 1058, true);
    // With this country code the element is written empty and "123" raises no alert. With 1058 the
    // number is written and its check digits are verified, so the one ending in 82 gives the only
    // alert of the four calls.
    g.wCampoCNPJ("E02", "123", 2496, true);  // foreign party
    g.wCampoCNPJ("E02", "11.222.333/0001-82", 1058, true);
    g.wCampoCPF("E03", "529.982.247-25", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<CNPJ>11222333000181</CNPJ><CNPJ/><CNPJ>11222333000182</CNPJ><CPF>52998224725</CPF>");
    EXPECT_EQ(g.ListaDeAlertas, std::vector<std::string>{"E02:CNPJ:CNPJ(MF):Conteúdo inválido"});
}

// A layout line holds a group ID in angle brackets, then a record whose slots are field names in
// capitals followed by the bytes C2 A8. Opening a group with that ID brings its records into the
// TXT, and the fields written afterwards replace the slots by name.
TEST(Gerador, TXTPlaceholders) {
    TGerador g;
    g.CarregarLayoutTXT(
        "<B>       NOTA FISCAL|1\n\r"
        "<B01>     A|4.00|^ID^\n\r"
        "<B01>     B|CUF\xC2\xA8|CNF\xC2\xA8|NATOP\xC2\xA8\n\r"
        "<C01>     C|XNOME\xC2\xA8\n\r"
        "<C01>   C02|CNPJ\xC2\xA8\n\r"
        "<C01>  C02A|CPF\xC2\xA8\n\r"
        "<Z04>   Z04|XCAMPO\xC2\xA8|XTEXTO\xC2\xA8\n\r");
    ASSERT_EQ(g.LayoutArquivoTXT.size(), 14u);  // an empty entry after each line
    g.wGrupo("NFe", "B");
    g.wGrupo("ide", "B01");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    // The TXT takes the value in its written form: 1030 with min 8 appears as 00001030 there too.
    g.wCampo(tcInt, "B03", "cNF", 8, 8, 1, 1030);
    g.wCampo(tcStr, "B04", "natOp", 1, 60, -1, "Venda");  // negative: not even the placeholder
    g.wGrupo("/ide");
    g.wGrupo("emit", "C01");
    // Escaping belongs to the XML alone; the TXT carries the plain ampersand.
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, "Empresa & Cia");
    // Both C02 and C02A belong to group C01, but only the CPF slot is filled, so the CNPJ record
    // is missing from the final text.
    g.wCampoCNPJCPF("C02", "C02a", "52998224725");
    g.wGrupo("/emit");
    // An attribute can fill a slot as well: Campo1 replaces XCAMPO although no field of that name
    // is written.
    g.wGrupo("obsCont xCampo=\"Campo1\"", "Z04");
    g.wCampo(tcStr, "Z06", "xTexto", 1, 60, 1, "Texto");
    g.wGrupo("/obsCont");
    g.wGrupo("/NFe");
    // Has to come after the last field: it puts the key in place of ^ID^, removes slots that were
    // never filled, and drops records in which none was. The B record keeps its last bar, followed
    // by nothing, because natOp was not written.
    g.gtAjustarRegistros("NFe4318");
    EXPECT_EQ(g.ArquivoFormatoTXT,
              "NOTA FISCAL|1\r\n"
              "A|4.00|NFe4318\r\n"
              "B|35|00001030|\r\n"
              "C|Empresa & Cia\r\n"
              "C02a|52998224725\r\n"
              "Z04|Campo1|Texto\r\n");
    EXPECT_EQ(nfetest::ErroDeAnalise(g.ArquivoFormatoXML), "");

    // Without a layout there is no TXT.
    TGerador semLayout;
    semLayout.wGrupo("ide", "B01");
    semLayout.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    semLayout.gtAjustarRegistros("x");
    EXPECT_EQ(semLayout.ArquivoFormatoTXT, "");
}

// A group's fields fill its own latest copy: an earlier group of the same id that wrote none of
// them keeps its empty record (which is then dropped) instead of taking this group's values.
TEST(Gerador, TXTFieldsFillTheLatestCopyOfTheirGroup) {
    TGerador g;
    // L is listed before H on purpose. The expected text has H first, so records follow the order
    // in which groups are opened, not the order of the layout.
    g.CarregarLayoutTXT("<L01>     L|TPARMA\xC2\xA8|NSERIE\xC2\xA8\n\r<H01>     H|NITEM\xC2\xA8\n\r");
    g.wGrupo("det nItem=\"1\"", "H01");
    g.wGrupo("comb", "L01");  // same id as the arms, none of their fields
    g.wGrupo("/comb");
    g.wGrupo("/det");
    for (const char* n : {"2", "3"}) {
        g.wGrupo(std::string("det nItem=\"") + n + "\"", "H01");
        g.wGrupo("arma", "L01");
        g.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, n);
        g.wCampo(tcStr, "L03", "nSerie", 1, 9, 1, std::string("S") + n);
        g.wGrupo("/arma");
        g.wGrupo("/det");
    }
    g.gtAjustarRegistros("x");
    EXPECT_EQ(g.ArquivoFormatoTXT, "H|1\r\nH|2\r\nL|2|S2\r\nH|3\r\nL|3|S3\r\n");
}

// Feeds unfit values to every field kind with one writer, so a single parse at the end also covers
// damage that one field could do to the next.
TEST(Gerador, BadValuesNeverThrowAndTheOutputStaysWellFormed) {
    // Covers bytes that are never valid in UTF-8, impossible dates, numbers beyond the range of
    // their type, NaN and infinity, and the outermost dates and money amounts.
    const Variant valores[] = {
        Variant(),
        "",
        "abc",
        std::string("\xff\xfe<&"),
        "-",
        "1e999",
        "31/02/2020",
        "2020-13-45T99:99:99",
        1e308,
        -1e308,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<std::int64_t>::min(),
        true,
        makeTimestamp(9999, 12, 31, 23, 59, 59),
        makeTimestamp(1, 1, 1),
        platform::Currency::fromRaw(std::numeric_limits<std::int64_t>::max()),
    };
    TGerador g;
    g.wGrupo("r");
    // Walks the kinds by their numbers, so it relies on them running without gaps from 0 and on
    // tcDatBol being the last; a kind added after it would not be covered.
    for (int tipo = 0; tipo <= static_cast<int>(tcDatBol); ++tipo)
        for (const auto& v : valores)
            for (int ocorrencias : {0, 1})
                EXPECT_NO_THROW(g.wCampo(static_cast<TpcnTipoCampo>(tipo), "X", "v", 1, 10,
                                         static_cast<std::int16_t>(ocorrencias), v));
    // The literal is split so that the hex escape ends at ff; otherwise the digits after it would
    // be read as part of the escape.
    EXPECT_NO_THROW(g.wCampoCNPJCPF("A", "B",
                                    std::string("\xff"
                                                "123456789012345678")));
    g.wGrupo("/r");
    EXPECT_EQ(nfetest::ErroDeAnalise(g.ArquivoFormatoXML), "");
    EXPECT_FALSE(g.ListaDeAlertas.empty());
}

// The money type keeps four decimal places in a 64-bit integer, so its largest amount is
// 922337203685477.5807. The whole number 922337203685477 still fits, and the next one must give
// zero instead of wrapping round.
TEST(Variant, MoneyOutsideTheRangeOfTheMoneyTypeIsZero) {
    const platform::Currency zero{};
    EXPECT_EQ(Variant(std::int64_t{922337203685477}).AsCurrency(), platform::Currency::parse("922337203685477"));
    EXPECT_EQ(Variant(-12.34567).AsCurrency(), platform::Currency::parse("-12.3457"));
    EXPECT_EQ(Variant("12,5").AsCurrency(), platform::Currency::parse("12.5"));
    for (const Variant& v : {Variant(std::int64_t{922337203685478}), Variant(std::numeric_limits<std::int64_t>::min()),
                             Variant(1e15), Variant(-1e308), Variant(std::numeric_limits<double>::quiet_NaN()),
                             Variant(std::numeric_limits<double>::infinity()), Variant("1e999"), Variant("abc")}) {
        EXPECT_EQ(v.AsCurrency(), zero) << v.AsString();
    }
}

TEST(Gerador, ValuesValidateAgainstTheOfficialBasicTypes) {
    TGerador g;
    g.wGrupo("teste xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    // Picked around the limits of the schema type: 0.001 rounds to 0.00, 0.005 to 0.01, 999.999
    // carries to 1000.00, and the last value fills the 13 integer digits.
    for (double v : {0.0, 0.001, 0.005, 1.0, 12.5, 2.675, 999.999, 1234567890123.45})
        g.wCampo(tcDe2, "W07", "dec", 1, 15, 1, v);
    g.wCampo(tcDe2, "W07", "dec", 1, 15, 1, platform::Currency::parse("1234.5678"));
    g.wCampo(tcDe2, "W07", "dec", 1, 15, 1, "abc");
    // The texts go through twice, because replacing signs and removing accents give different
    // results and both have to fit the text type.
    for (bool retirarAcentos : {true, false}) {
        g.Opcoes.RetirarAcentos = retirarAcentos;
        for (const char* t : {"Ação & Cia. Ltda.", "  espaços   demais  ", "linha 1\r\nlinha 2", "tab\there",
                              "controle\b\x01\x1f fim", "aspas “curvas” e ‘simples’ – travessão…", "emoji 😀 e 中文",
                              "<tag> & \"aspas\"", "Nº 10, 1ª sala, 25°C", "x"})
            g.wCampo(tcStr, "C03", "texto", 1, 200, 1, t);
    }
    TTimeZoneConf pcn;
    pcn.SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    // The date-time already carries its offset and is written as text. Minimum and maximum are
    // both 25, the exact length of date (10), T (1), time (8) and offset (6), so a missing offset
    // would raise an alert and fail the last check on the writer.
    for (const char* uf : {"SP", "AC", "AM", "DF"})
        g.wCampo(tcStr, "B09", "dataHora", 25, 25, 1, DataHoraComFuso(pcn, uf, makeTimestamp(2019, 1, 15, 23, 59, 59)));
    g.wCampo(tcStr, "B09", "dataHora", 25, 25, 1,
             DataHoraComFuso(TTimeZoneConf(), "SP", makeTimestamp(2024, 2, 29, 8)));
    g.wGrupo("/teste");
    EXPECT_EQ(nfetest::ValidarTiposBasicos(g.ArquivoFormatoXML), "") << g.ArquivoFormatoXML;
    // The text "abc" given as a decimal raises no alert either: it is written as 0.00, which fits
    // both the limits and the schema.
    EXPECT_TRUE(g.ListaDeAlertas.empty());

    // The check is not vacuous: the schema refuses what the writer must never produce.
    EXPECT_NE(
        nfetest::ValidarTiposBasicos("<teste xmlns=\"http://www.portalfiscal.inf.br/nfe\"><texto> a</texto></teste>"),
        "");
    // One decimal place is refused by the schema, which is why tcDe2 writes 1.5 as 1.50.
    EXPECT_NE(
        nfetest::ValidarTiposBasicos("<teste xmlns=\"http://www.portalfiscal.inf.br/nfe\"><dec>1.5</dec></teste>"), "");
}

}  // namespace
