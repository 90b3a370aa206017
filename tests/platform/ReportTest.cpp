// Builds report templates as XML strings, fills them from in-memory data sets and checks the
// prepared pages, as shapes or after export to PDF, JPEG or gray pixels. A typical test registers
// data sets and variables on a Report, loads a template through page(), calls PrepareReport() and
// then reads Prepared(), often by way of texts(). A report reads its data sets and variables when
// it is prepared, so changes made after loading still count. Bar codes are read back with ZXing,
// whose header must come after this macro because the type of its text results depends on it.
#define ZX_USE_UTF8 1
#include "platform/db/DataSet.h"
#include "platform/report/Internal.h"
#include "platform/report/Report.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform;
using namespace platform::report;
using platform::db::DataSet;
using platform::db::FieldDef;
using platform::db::FieldType;

namespace {

// In-memory data set "Itens" with CODIGO, NOME, VALOR (money), DATA; n rows.
struct Itens {
    // Reports are given this data set and read it while preparing, so the tests declare the Itens
    // before the Report, which makes it outlive the report.
    DataSet ds{"Itens"};
    explicit Itens(int n) {
        ds.DefineFields({{"CODIGO", FieldType::Integer},
                         {"NOME", FieldType::Varchar, 0, 60},
                         {"VALOR", FieldType::Bigint, -4},
                         {"DATA", FieldType::Timestamp},
                         {"GRUPO", FieldType::Integer}});
        ds.CreateDataSet();
        for (int i = 1; i <= n; ++i) {
            ds.Append();
            ds.FieldByName("CODIGO").SetAsInteger(i);
            ds.FieldByName("NOME").SetAsString("Item " + std::to_string(i));
            // Row 1 holds 1234.50 and row 2 holds 2469.00; the expected texts of several tests
            // rest on these amounts.
            ds.FieldByName("VALOR").SetAsCurrency(Currency::fromDouble(1234.5 * i));
            // i % 28 + 1 stays between 1 and 28, so any number of rows gives valid March dates.
            // Row 1 falls on the 2nd, not the 1st.
            ds.FieldByName("DATA").SetAsDateTime(makeTimestamp(2024, 3, i % 28 + 1, 14, 5, 9));
            // Integer division puts the rows in pairs: 1 and 2 in group 1, 3 and 4 in group 2. The
            // master and detail test joins on this.
            ds.FieldByName("GRUPO").SetAsInteger((i + 1) / 2);
            ds.Post();
        }
    }
};

// Wraps bands in a complete one-page template that also declares Empresa and Limite, which
// expressions can then use. By default the page is 100 by 100 mm with margins of 5, leaving a
// usable area of 90 by 90 that the position checks count on. A caller giving attrs replaces the
// whole list, so size and margins must be given again.
std::string page(const std::string& bands,
                 const std::string& attrs = R"(width="100" height="100" left="5" top="5" right="5" bottom="5")") {
    return R"(<?xml version="1.0" encoding="UTF-8"?><report name="t"><variable name="Empresa" value="Loja Ação"/>)"
           R"(<variable name="Limite" type="number" value="2.5"/><page name="P1" )" +
           attrs + ">" + bands + "</page></report>";
}

// Every text line of the prepared pages, page by page.
std::vector<std::vector<std::string>> texts(const Report& r) {
    std::vector<std::vector<std::string>> out;
    for (auto& p : r.Prepared().Pages) {
        // Added before looking at the shapes, so a page without text still has its entry and the
        // index remains the page number.
        out.emplace_back();
        for (auto& s : p.Shapes)
            if (auto t = std::get_if<TextShape>(&s))
                for (auto& l : t->lines) out.back().push_back(l);
    }
    return out;
}

// The text goes into the XML as it is, so character references such as &#10; work, and a bare < or
// & would break the template. The box spans the whole usable width of the default page; extra may
// add attributes but not repeat x, y, w or h, since XML refuses duplicates.
std::string memo(const std::string& text, const std::string& extra = {}) {
    return R"(<memo x="0" y="0" w="90" h="5" )" + extra + ">" + text + "</memo>";
}

// Prepares a report whose title is a single memo and returns its lines joined by a bar. Wrapping
// is off, so a bar in the result stands for a line break in the text itself. The same Report can
// be used again and again: each load replaces the template, while data sets and variables set
// before it stay.
std::string expand(Report& r, const std::string& text, const std::string& extra = {}) {
    r.LoadFromText(page("<reportTitle height=\"10\">" + memo(text, extra + R"( wrap="false")") + "</reportTitle>"));
    r.PrepareReport();
    auto t = texts(r);
    std::string joined;
    for (auto& l : t.at(0)) joined += (joined.empty() ? "" : "|") + l;
    return joined;
}

}  // namespace

// Formats are written with a comma for thousands and a point for decimals, but the output follows
// Brazilian use: 1234.5 under n,0.00 becomes 1.234,50. Names match whatever their case, a doubled
// opening bracket gives a literal one, and a format can stand in the expression or in the memo's
// attribute. Fields in the title show the first row although three were appended.
TEST(ReportExpressions, FieldsVariablesAndFormats) {
    Itens itens(3);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    // Set before any template is loaded; the cases below read both variables after several loads.
    r.SetVariable("Ativo", true);
    r.SetVariable("Qtde", std::int64_t{42});
    struct Case {
        const char* text;
        const char* extra;
        const char* expected;
    } cases[] = {
        {R"([Itens."NOME"])", "", "Item 1"},
        {"[Itens.NOME] / [itens.codigo]", "", "Item 1 / 1"},
        {R"(R$ [Itens."VALOR" #n,0.00])", "", "R$ 1.234,50"},
        {R"([Itens."VALOR"])", "", "1234,5"},
        {R"([Itens."VALOR"])", R"(format="n#,##0.000")", "1.234,500"},
        {R"([Itens."DATA"])", "", "02/03/2024 14:05:09"},
        {R"([Itens."DATA" #ddd/mm/yy])", "", "02/03/24"},
        {"[Empresa] [Limite] [Ativo] [Qtde]", "", "Loja Ação 2,5 True 42"},
        {"[[literal] [Qtde #n000000]", "", "[literal] 000042"},
        {"linha 1&#13;&#10;linha 2", "", "linha 1|linha 2"},
        {"[Page#]/[TotalPages#]", "", "1/1"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(r, c.text, c.extra), c.expected) << c.text;
}

TEST(ReportExpressions, Conditions) {
    Itens itens(1);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    // No bands are needed here: the template is loaded for the Limite variable it declares.
    r.LoadFromText(page(""));
    r.SetVariable("Tipo", std::string("S"));
    // The evaluator works on the report directly, so conditions are checked without preparing
    // pages.
    detail::Evaluator e(r);
    struct Case {
        const char* condition;
        bool expected;
    } cases[] = {
        {"[Tipo] = 'S'", true},         {"[Tipo] <> 'S'", false},         {"not [Tipo] = 'N'", true},
        {"[Itens.VALOR] > 1000", true}, {"[Itens.VALOR] <= 1000", false}, {"[Limite] = 2.5", true},
        {"[Itens.NOME]", true},         {"[Itens.CODIGO] >= '1'", true},  {"0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(e.Condition(c.condition), c.expected) << c.condition;
    // An unknown operator and a quote left open must raise an error and not quietly count as
    // false, which would hide a band without a word.
    EXPECT_THROW(e.Condition("[Tipo] ~ 'S'"), Error);
    EXPECT_THROW(e.Condition("[Tipo] = 'S"), Error);
}

TEST(ReportErrors, UnknownNamesAndBadTemplates) {
    Itens itens(1);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    // Loads and prepares in one go and returns the text of the first Error, from whichever step it
    // came. Success gives a text of its own, so a fault that goes unnoticed shows up as a readable
    // mismatch.
    auto message = [&](const std::string& xml) {
        try {
            r.LoadFromText(xml);
            r.PrepareReport();
        } catch (const Error& e) { return std::string(e.what()); }
        return std::string("no error");
    };
    auto title = [](const std::string& inner) {
        return page("<reportTitle height=\"10\">" + inner + "</reportTitle>");
    };
    // Messages about unknown names are compared whole; those about template faults further down
    // are searched for a fragment.
    EXPECT_EQ(message(title(memo(R"([Itens."PRECO"])"))),
              "Campo \"PRECO\" não encontrado no conjunto de dados \"Itens\"");
    EXPECT_EQ(message(title(memo(R"([Vendas."PRECO"])"))), "Conjunto de dados \"Vendas\" não registrado no relatório");
    EXPECT_EQ(message(title(memo("[Usuario]"))), "Variável \"Usuario\" não declarada no relatório");
    EXPECT_EQ(message(page(R"(<masterData dataset="Outro" height="5"/>)")),
              "Conjunto de dados \"Outro\" não registrado no relatório");
    EXPECT_EQ(message(title(memo("[Itens.NOME"))), "Expressão sem \"]\" no texto: [Itens.NOME");
    EXPECT_NE(
        message(title(R"(<memo x="0" y="0" w="1" h="1" colour="#000000"/>)")).find("atributo \"colour\" desconhecido"),
        std::string::npos);
    EXPECT_NE(message(title(R"(<ellipse/>)")).find("elemento <ellipse> desconhecido"), std::string::npos);
    // Template numbers take a decimal point, so the comma that the output uses is refused here.
    EXPECT_NE(message(title(R"(<memo x="1,5" y="0" w="1" h="1"/>)")).find("número inválido"), std::string::npos);
    EXPECT_NE(message(title(R"(<memo x="0" y="0" w="1" h="1" align="middle"/>)")).find("valor inválido"),
              std::string::npos);
    EXPECT_NE(message("<report><page>").find("Modelo de relatório inválido"), std::string::npos);
    EXPECT_NE(message("<relatorio/>").find("<report>"), std::string::npos);
    // Interleaved 2 of 5 encodes digits in pairs, so the three digits given cannot be drawn.
    EXPECT_NE(message(title(R"(<barcode kind="itf" x="0" y="0" w="10" h="5">123</barcode>)")).find("par de dígitos"),
              std::string::npos);
    // an external entity is never read
    r.LoadFromText(
        R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><report><page>)"
        R"(<reportTitle height="5"><memo x="0" y="0" w="90" h="5">a&x;b</memo></reportTitle></page></report>)");
    r.PrepareReport();
    // The reference leaves nothing behind, neither the file's content nor an error, and the text
    // on both sides joins.
    EXPECT_EQ(texts(r).at(0).at(0), "ab");
    // Preparing a report that never had a template loaded is an error, not an empty result.
    EXPECT_THROW(Report().PrepareReport(), Error);
}

// Puts one of each kind of band on a single page and checks the order in which they print. The
// master's header and footer frame all its rows, while the child band follows its own row, ahead
// of that row's details.
TEST(ReportBands, TitleHeadersDataDetailsChildSummaryAndFooters) {
    Itens itens(4);
    DataSet grupos("Grupos");
    grupos.DefineFields({{"GRUPO", FieldType::Integer}, {"NOME", FieldType::Varchar, 0, 20}});
    grupos.CreateDataSet();
    // The two groups match the GRUPO values that Itens gives its four rows, so each master row
    // finds two details.
    for (int g = 1; g <= 2; ++g) {
        grupos.Append();
        grupos.FieldByName("GRUPO").SetAsInteger(g);
        grupos.FieldByName("NOME").SetAsString("G" + std::to_string(g));
        grupos.Post();
    }
    Report r;
    r.AddDataSet("Grupos", grupos);
    r.AddDataSet("Itens", itens.ds);
    // The detail band prints the items whose keyField equals the masterField of the current group.
    // The second master band has no data set and would print once, but its condition compares 2.5
    // with 3 and fails, so its text must not appear.
    r.LoadFromText(page(R"(
      <reportTitle height="5">)" +
                        memo("TITULO") + R"(</reportTitle>
      <pageHeader height="5">)" +
                        memo("CABECALHO") + R"(</pageHeader>
      <masterData dataset="Grupos" height="5">)" +
                        memo("[Grupos.NOME]") + R"(
        <header height="5">)" +
                        memo("GRUPOS") + R"(</header>
        <footer height="5">)" +
                        memo("FIM GRUPOS") + R"(</footer>
        <child height="5">)" +
                        memo("filho [Grupos.NOME]") + R"(</child>
        <detailData dataset="Itens" keyField="GRUPO" masterField="GRUPO" height="5">)" +
                        memo("- [Itens.NOME]") + R"(</detailData>
      </masterData>
      <masterData height="5" printIf="[Limite] > 3">)" +
                        memo("ESCONDIDO") + R"(</masterData>
      <summary height="5">)" +
                        memo("RESUMO") + R"(</summary>
      <pageFooter height="5">)" +
                        memo("Página [Page#] de [TotalPages#]") + R"(</pageFooter>)"));
    ASSERT_TRUE(r.PrepareReport());
    auto t = texts(r);
    ASSERT_EQ(t.size(), 1u);
    // For group 1 the order is G1, its child, then items 1 and 2; group 2 repeats it with items 3
    // and 4. The footer comes last although the summary ends far above it.
    std::vector<std::string> expected = {"TITULO",   "CABECALHO",  "GRUPOS", "G1",           "filho G1",
                                         "- Item 1", "- Item 2",   "G2",     "filho G2",     "- Item 3",
                                         "- Item 4", "FIM GRUPOS", "RESUMO", "Página 1 de 1"};
    EXPECT_EQ(t[0], expected);
    // the footer sits at the bottom of the usable area
    auto& last = std::get<TextShape>(r.Prepared().Pages[0].Shapes.back());
    // Shape positions count from the top margin, so a footer of 5 mm in a usable height of 90
    // begins at 85.
    EXPECT_DOUBLE_EQ(last.y, 90 - 5);
}

TEST(ReportBands, PageBreaksRepeatHeadersAndNumberPages) {
    Itens itens(40);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    // usable height 90: header 10 + table header 5 + footer 5 leaves 70 = 14 rows of 5 on the first page
    r.LoadFromText(page(R"(
      <pageHeader height="10">)" +
                        memo("CAB") + R"(</pageHeader>
      <masterData dataset="Itens" height="5">)" +
                        memo("[Itens.CODIGO]") + R"(
        <header height="5">)" +
                        memo("COLUNAS") + R"(</header>
      </masterData>
      <pageFooter height="5">)" +
                        memo("[Page#]/[TotalPages#]") + R"(</pageFooter>)"));
    ASSERT_TRUE(r.PrepareReport());
    auto t = texts(r);
    // 40 rows at 14 a page make 14, 14 and 12.
    ASSERT_EQ(t.size(), 3u);
    int rows = 0;
    for (std::size_t p = 0; p < t.size(); ++p) {
        EXPECT_EQ(t[p].front(), "CAB");
        EXPECT_EQ(t[p][1], "COLUNAS");
        EXPECT_EQ(t[p].back(), std::to_string(p + 1) + "/3");
        // Three lines of each page are not rows: the page header, the column header and the
        // footer.
        rows += static_cast<int>(t[p].size()) - 3;
    }
    EXPECT_EQ(t[0][2], "1");
    EXPECT_EQ(t[0].size(), 14u + 3);
    // Row 15 directly under the repeated headers shows that the break neither loses nor repeats a
    // row.
    EXPECT_EQ(t[1][2], "15");
    EXPECT_EQ(rows, 40);
    // appending a second preparation numbers its own pages
    ASSERT_TRUE(r.PrepareReport(false));
    EXPECT_EQ(texts(r).size(), 6u);
    EXPECT_EQ(texts(r)[3].back(), "1/3");
}

TEST(ReportBands, StretchStartNewPageVisibilityAndCallbacks) {
    Itens itens(3);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    // With startNewPage each row opens a page, and three rows give exactly three, so the first row
    // does not leave an empty page before it.
    r.LoadFromText(page(R"(
      <masterData name="Linhas" dataset="Itens" height="5" startNewPage="true">
        <memo name="Desc" x="0" y="0" w="20" h="5" stretch="text">[Itens.NOME] com uma descrição bem mais longa que a coluna</memo>
        <memo name="Cel" x="20" y="0" w="20" h="5" stretch="band" frame="all">[Itens.CODIGO]</memo>
        <memo name="Oculto" x="40" y="0" w="20" h="5">OCULTO</memo>
      </masterData>)"));
    ASSERT_NE(r.FindObject("oculto"), nullptr);
    // Objects come from the template, so this can be done only after loading. It holds for the
    // whole preparation, on each of the three pages.
    r.FindObject("Oculto")->Visible = false;
    int calls = 0;
    // The callback runs for the template's objects as they are about to print, once per row for a
    // memo in a data band: three rows, three calls for Cel.
    r.OnBeforePrint = [&](ReportObject& o) {
        if (o.Name == "Cel") ++calls;
    };
    ASSERT_TRUE(r.PrepareReport());
    ASSERT_EQ(r.Prepared().Pages.size(), 3u);
    EXPECT_EQ(calls, 3);
    auto& shapes = r.Prepared().Pages[0].Shapes;
    // The hidden memo leaves no shape at all, not an empty one, so the indexes below refer to Desc
    // and Cel.
    ASSERT_EQ(shapes.size(), 2u);
    auto& desc = std::get<TextShape>(shapes[0]);
    auto& cel = std::get<TextShape>(shapes[1]);
    EXPECT_GT(desc.lines.size(), 2u);
    EXPECT_GT(desc.h, 5);
    // The two kinds of stretch work together: Desc grows to fit its own text and so raises the
    // band, and Cel then takes the band's height, which keeps the frames of a row level.
    EXPECT_DOUBLE_EQ(cel.h, desc.h);
    for (auto& p : texts(r)) EXPECT_EQ(std::count(p.begin(), p.end(), "OCULTO"), 0);
    EXPECT_EQ(r.FindObject("nada"), nullptr);
}

namespace {

// Reads the bar code of a format from a rendered page.
std::string readBack(const GrayImage& g, ZXing::BarcodeFormat f) {
    // The view refers to the pixels without copying them, so the image must live until decoding is
    // done. It takes the rows as lying one after the other, Width bytes each.
    ZXing::ImageView view(g.Pixels.data(), g.Width, g.Height, ZXing::ImageFormat::Lum);
    // Limited to one format, because the page under test can carry several codes and the caller
    // wants a particular one.
    auto hints = ZXing::DecodeHints().setFormats(f).setTryHarder(true);
    auto result = ZXing::ReadBarcode(view, hints);
    // No readable code gives an empty text, so the caller's comparison fails and shows what was
    // expected.
    return result.isValid() ? result.text() : "";
}

// Needs the pdftotext program; the final dash sends the text to standard output, where it is
// captured. A failed run is reported with its output, and the text is returned all the same
// because a function with a result cannot use the ASSERT macros.
std::string pdfText(const std::filesystem::path& pdf) {
    auto res = testsupport::runCommand({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(res.exitCode, 0) << res.output;
    return res.output;
}

}  // namespace

TEST(ReportExport, PdfTextBarcodesAndJpeg) {
    Itens itens(2);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    // 44 digits, an even count, so the same value also fits the ITF code.
    r.SetVariable("Chave", std::string("35240112345678000195550010000001231000001234"));
    // The codes stand one below the other with clear space between, so each can be found in a
    // single image of the page. The larger page replaces the default one because the title alone
    // takes 120 mm.
    r.LoadFromText(page(R"(
      <reportTitle height="120">
        <memo x="0" y="0" w="180" h="8" size="12" bold="true" align="center">NOTA [Empresa] – Ç É ã</memo>
        <barcode kind="code128" x="10" y="10" w="160" h="15">[Chave]</barcode>
        <barcode kind="itf" x="10" y="30" w="160" h="15">[Chave]</barcode>
        <barcode kind="qr" x="10" y="50" w="40" h="40">https://exemplo.gov.br/qr?p=[Chave]|2|1</barcode>
        <rect x="0" y="95" w="180" h="10" fill="#DDDDDD"/>
        <line x="0" y="110" x2="180" y2="110" width="0.5"/>
      </reportTitle>
      <masterData dataset="Itens" height="6">)" +
                            memo("[Itens.NOME] [Itens.VALOR #n,0.00]") + R"(</masterData>)",
                        R"(width="210" height="297" left="10" top="10" right="10" bottom="10")"));
    ASSERT_TRUE(r.PrepareReport());
    testsupport::TempDir dir("report");
    // The test does not create the folders sub and pasta, so the export has to.
    auto pdf = dir / "sub/pasta/rel.pdf";
    ExportPdfFile(r.Prepared(), pdf, PdfOptions{"Título", "Assunto", "k", "Autor", "Sistema"});
    std::string text = pdfText(pdf);
    EXPECT_NE(text.find("NOTA Loja Ação – Ç É ã"), std::string::npos) << text;
    // Row 2 holds twice 1234.5; its text shows that the data band reached the PDF with its format
    // applied.
    EXPECT_NE(text.find("Item 2 2.469,00"), std::string::npos) << text;
    auto info = testsupport::runCommand({"pdfinfo", pdf.string()});
    EXPECT_NE(info.output.find("Título"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Autor"), std::string::npos) << info.output;

    // Page numbers count from 0 here. The three codes below are read from this one image, drawn at
    // 300 dots per inch.
    GrayImage g = RenderPageGray(r.Prepared(), 0, 300);
    std::string chave = "35240112345678000195550010000001231000001234";
    EXPECT_EQ(readBack(g, ZXing::BarcodeFormat::Code128), chave);
    EXPECT_EQ(readBack(g, ZXing::BarcodeFormat::ITF), chave);
    EXPECT_EQ(readBack(g, ZXing::BarcodeFormat::QRCode), "https://exemplo.gov.br/qr?p=" + chave + "|2|1");

    auto files = ExportJpg(r.Prepared(), dir / "img/rel.jpg", JpgOptions{100, 90, true});
    ASSERT_EQ(files.size(), 1u);
    // The page number goes before the extension even when there is a single page.
    EXPECT_EQ(files[0].filename(), "rel.1.jpg");
    const std::string jpeg = testsupport::lerArquivo(files[0]);
    auto decoded = detail::DecodeImage(jpeg);
    ASSERT_NE(decoded, nullptr);
    // 210 / 25.4 * 100 is 826.8, so the width is rounded and not cut to 826.
    EXPECT_EQ(cairo_image_surface_get_width(decoded.get()), 827);  // 210 mm at 100 dpi
}

TEST(ReportExport, PicturesFromFieldsFilesAndTheProgram) {
    // a small black PNG made with cairo
    detail::SurfacePtr png(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4));
    std::string bytes;
    // Cairo takes a C function pointer, so the lambda captures nothing and gets the string through
    // the closure argument. It is called with one chunk after another, hence the append.
    cairo_surface_write_to_png_stream(
        png.get(),
        [](void* c, const unsigned char* d, unsigned int n) {
            static_cast<std::string*>(c)->append(reinterpret_cast<const char*>(d), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    DataSet p("Parametros");
    p.DefineFields({{"Logo", FieldType::Blob}, {"Nome", FieldType::Varchar, 0, 20}});
    p.CreateDataSet();
    p.Append();
    p.FieldByName("Logo").SetValue(db::Bytes{bytes});
    p.Post();
    testsupport::TempDir dir("picture");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the report opens it.
    std::ofstream(dir / "logo.png", std::ios::binary) << bytes;
    Report r;
    r.AddDataSet("Parametros", p);
    r.LoadFromText(page(R"(<reportTitle height="80">
        <picture name="A" x="0" y="0" w="20" h="20" field="Parametros.Logo"/>
        <picture name="B" x="30" y="0" w="20" h="20" file=")" +
                        (dir / "logo.png").string() + R"("/>
        <picture name="ImgQrCode1" x="0" y="30" w="40" h="40"/>
        <picture name="Lixo" x="60" y="0" w="20" h="20" field="Parametros.Nome"/>
      </reportTitle>)"));
    // Changed after the template was loaded: pictures take their field's bytes when the report is
    // prepared.
    p.Edit();
    p.FieldByName("Nome").SetAsString("nao e imagem");
    p.Post();
    // This picture has neither field nor file in the template; the program supplies its content as
    // a bar code matrix just before it prints. The cast skips objects that are not items, such as
    // bands.
    r.OnBeforePrint = [](ReportObject& o) {
        if (auto* i = dynamic_cast<Item*>(&o); i && i->Name.rfind("ImgQrCode", 0) == 0)
            i->Matrix = std::make_shared<ModuleMatrix>(EncodeBarcode(BarcodeKind::QRCode, "olá", 1));
    };
    ASSERT_TRUE(r.PrepareReport());
    GrayImage g = RenderPageGray(r.Prepared(), 0, 100);
    // Turns millimetres inside the margins into a pixel at 100 dots per inch: 10 mm plus the
    // margin of 5 is 15 * 100 / 25.4 = 59. The 5 and the 100 must match the page and the rendering
    // above.
    auto px = [&](double xmm, double ymm) {
        int x = static_cast<int>((5 + xmm) * 100 / 25.4), y = static_cast<int>((5 + ymm) * 100 / 25.4);
        return g.Pixels[static_cast<std::size_t>(y) * g.Width + x];
    };
    EXPECT_LT(px(10, 10), 50);   // field picture
    EXPECT_LT(px(40, 10), 50);   // file picture
    EXPECT_GT(px(70, 10), 200);  // undecodable bytes draw nothing
    EXPECT_EQ(readBack(g, ZXing::BarcodeFormat::QRCode), "olá");
    r.LoadFromText(
        page(R"(<reportTitle height="10"><picture x="0" y="0" w="5" h="5" file="/nao/existe.png"/></reportTitle>)"));
    // A file that is missing stops the report, unlike the field above whose bytes are no image and
    // which merely stays blank.
    EXPECT_THROW(r.PrepareReport(), Error);
}

// On an endless page the height in the template is no limit: 60 rows stay on one page and its
// height is worked out from the content.
TEST(ReportBands, EndlessPageGrowsWithItsContent) {
    Itens itens(60);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    r.LoadFromText(page(R"(<masterData dataset="Itens" height="5">)" + memo("[Itens.CODIGO]") +
                            R"(</masterData><pageFooter height="5">)" + memo("FIM") + "</pageFooter>",
                        R"(width="80" height="50" left="2" top="2" right="2" bottom="2" endless="true")"));
    ASSERT_TRUE(r.PrepareReport());
    ASSERT_EQ(r.Prepared().Pages.size(), 1u);
    // Top margin 2, 60 rows of 5, footer 5 and bottom margin 2 give 309 mm in place of the 50 in
    // the template.
    EXPECT_DOUBLE_EQ(r.Prepared().Pages[0].Height, 2 + 60 * 5 + 5 + 2);
    EXPECT_EQ(texts(r)[0].size(), 61u);
    EXPECT_EQ(texts(r)[0].back(), "FIM");
}

// Only objects that share some width with the grown memo move. ABAIXO lies under it and the line
// crosses below it, so both go down; AO LADO begins at 30 mm, beyond the memo's 20, and stays.
TEST(ReportBands, GrowingMemoPushesDownWhatLiesBelowIt) {
    Itens itens(1);
    Report r;
    r.AddDataSet("Itens", itens.ds);
    r.LoadFromText(page(R"(<reportTitle height="12">
        <memo x="0" y="0" w="20" h="4" stretch="text">uma descrição longa que ocupa várias linhas na coluna</memo>
        <memo x="0" y="5" w="20" h="4">ABAIXO</memo>
        <memo x="30" y="5" w="20" h="4">AO LADO</memo>
        <line x="0" y="10" x2="50" y2="10"/>
      </reportTitle>)"));
    ASSERT_TRUE(r.PrepareReport());
    auto& s = r.Prepared().Pages[0].Shapes;
    // The extra height over the 4 mm of the template. It depends on the font's measures, so the
    // checks use the difference and no fixed number.
    double grown = std::get<TextShape>(s[0]).h - 4;
    ASSERT_GT(grown, 0);
    EXPECT_DOUBLE_EQ(std::get<TextShape>(s[1]).y, 5 + grown);
    EXPECT_DOUBLE_EQ(std::get<TextShape>(s[2]).y, 5);
    EXPECT_DOUBLE_EQ(std::get<LineShape>(s[3]).y1, 10 + grown);
}

namespace {

// Lines of a text shape that start with the prefix, across pages: (page, line).
std::vector<std::pair<std::size_t, std::string>> linesStarting(const Report& r, const std::string& prefix) {
    std::vector<std::pair<std::size_t, std::string>> out;
    // The page index is kept with each line, so tests can tell where a text was split as well as
    // whether it is complete.
    for (std::size_t p = 0; p < r.Prepared().Pages.size(); ++p)
        for (auto& s : r.Prepared().Pages[p].Shapes)
            if (auto t = std::get_if<TextShape>(&s))
                for (auto& l : t->lines)
                    if (l.rfind(prefix, 0) == 0) out.emplace_back(p, l);
    return out;
}

std::string numbered(int n) {
    std::string t;
    // The break is written as a character reference, since the text is pasted into XML. It follows
    // the last line too, so the memo ends with a break.
    for (int i = 1; i <= n; ++i) t += "L" + std::to_string(i) + "&#10;";
    return t;
}

}  // namespace

TEST(ReportBands, LongMemoSplitsAcrossPagesUnderRepeatedHeaders) {
    // 90 mm of usable height; a memo of 80 lines (about 3.3 mm each at 8 pt) needs three pages
    Report r;
    r.LoadFromText(page(
        R"(<pageHeader height="8"><memo x="0" y="0" w="90" h="8">Cabeçalho [Page#]/[TotalPages#]</memo></pageHeader>)"
        R"(<summary name="Obs" height="10" split="true"><memo x="0" y="0" w="60" h="10" frame="all" stretch="text">)" +
        numbered(80) + R"(</memo><memo x="60" y="0" w="30" h="10" frame="all" stretch="band">Fisco</memo></summary>)"));
    r.PrepareReport();
    auto lines = linesStarting(r, "L");
    // Stops here on a wrong count, because the loop below indexes 80 entries.
    ASSERT_EQ(lines.size(), 80u);
    // Going through the numbers in order shows that the cuts between pages neither drop, repeat
    // nor swap lines.
    for (int i = 0; i < 80; ++i) EXPECT_EQ(lines[i].second, "L" + std::to_string(i + 1));
    // The repeated header leaves 82 of the 90 mm, and 80 lines of about 3.3 mm need some 264,
    // which is more than three such pages hold.
    ASSERT_EQ(r.Prepared().Pages.size(), 4u);
    EXPECT_EQ(lines.back().first, 3u);
    auto headers = linesStarting(r, "Cabeçalho");
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[2].second, "Cabeçalho 3/4");
    // every piece stays inside the page's usable area and the band is placed on each page
    for (auto& p : r.Prepared().Pages) {
        // The small allowance covers rounding in the sum of position and height.
        for (auto& s : p.Shapes)
            if (auto t = std::get_if<TextShape>(&s)) { EXPECT_LE(t->y + t->h, 90 + 1e-6); }
        ASSERT_FALSE(p.Bands.empty());
        EXPECT_EQ(p.Bands.back().Name, "Obs");
    }
    // a band that may not split moves whole to the next page, and is split only when taller than a page
    r.LoadFromText(page(R"(<masterData name="A" height="50"><memo x="0" y="0" w="90" h="50">a</memo></masterData>)"
                        R"(<masterData name="B" height="30"><memo x="0" y="0" w="90" h="30" stretch="text">)" +
                        numbered(12) + R"(</memo></masterData>)"));
    r.PrepareReport();
    lines = linesStarting(r, "L");
    ASSERT_EQ(lines.size(), 12u);
    // Band A takes 50 mm and leaves 40; B starts at 30 but grows with its twelve lines. First and
    // last line both on the second page mean that the band moved whole.
    EXPECT_EQ(lines.front().first, 1u);
    EXPECT_EQ(lines.back().first, 1u);
}

TEST(ReportBands, TextKeepsInsideItsBoxTurnedShrunkOrRefused) {
    DataSet d("D");
    // The width of 8000 leaves room for the 5000 letters stored near the end of the test.
    d.DefineFields({{"T", FieldType::Varchar, 0, 8000}});
    d.CreateDataSet();
    d.Append();
    d.FieldByName("T").SetAsString("00190.00009 01234.567890 12345.678901 1 23450000010000");
    d.Post();
    Report r;
    r.AddDataSet("D", d);
    // The same text goes into two boxes: one lies flat with wrapping off, so a smaller font is its
    // way to fit, while the turned one has 40 mm of running length and may break into lines.
    r.LoadFromText(page(
        R"(<masterData dataset="D" height="40"><memo name="Linha" x="0" y="0" w="60" h="6" size="10" wrap="false">[D."T"]</memo>)"
        R"(<memo name="Vertical" x="70" y="0" w="8" h="40" size="8" rotate="90">[D."T"]</memo></masterData>)"));
    r.PrepareReport();
    const auto& shapes = r.Prepared().Pages.at(0).Shapes;
    const auto& linha = std::get<TextShape>(shapes.at(0));
    const auto& vertical = std::get<TextShape>(shapes.at(1));
    EXPECT_LT(linha.font.size, 10);  // shrunk until the line fits its width
    EXPECT_EQ(linha.lines.size(), 1u);
    EXPECT_EQ(vertical.rotation, 90);
    EXPECT_GE(vertical.lines.size(), 2u);  // wrapped along the box's height
    auto img = RenderPageGray(r.Prepared(), 0, 150);
    // the turned text darkens the tall strip of its box and nothing beside it
    auto dark = [&](double x0, double x1) {
        int n = 0;
        for (int y = 0; y < img.Height; ++y)
            for (int x = static_cast<int>((5 + x0) / 25.4 * 150); x < static_cast<int>((5 + x1) / 25.4 * 150); ++x)
                n += img.Pixels[static_cast<std::size_t>(y) * img.Width + x] < 128;
        return n;
    };
    EXPECT_GT(dark(70, 78), 100);
    // Starts 1 mm past the box edge at 78, so text spilling out sideways would be counted.
    EXPECT_EQ(dark(79, 89), 0);
    // text that fits not even at the least size is a fault naming the memo, never a silent cut
    d.Edit();
    // Without a space the letters form one word that no break could shorten, and even shrinking
    // cannot bring it into 60 mm. The report sees the new value without loading the template
    // again.
    d.FieldByName("T").SetAsString(std::string(5000, 'x') + " fim");
    d.Post();
    try {
        r.PrepareReport();
        FAIL() << "sem falha";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Texto não cabe no campo \"Linha\""), std::string::npos) << e.what();
    }
}

// Gathers the less common band options in one template, then prepares it a second time with the
// Faixa variable turned off.
TEST(ReportBands, EmptyRowsGutterConditionsAndControlCharacters) {
    DataSet vazio("V");
    vazio.DefineFields({{"N", FieldType::Varchar, 0, 20}});
    vazio.CreateDataSet();
    Report r;
    r.AddDataSet("V", vazio);
    // The literal is split after \x01 because B is a hexadecimal digit and would otherwise be
    // taken into the escape.
    r.SetVariable("Texto", std::string("A\x01"
                                       "B\tC\r\nD\x7F"));
    r.SetVariable("Faixa", true);
    // The gutter moves the bands 10 mm to the right while Faixa is true; the overlay prints in the
    // strip this frees. The master band on the empty data set would print nothing without
    // printEmpty.
    r.LoadFromText(page(
        R"(<overlay height="1"><memo x="0" y="0" w="10" h="80" rotate="90" printIf="[Page#] = 1 and [Faixa]">Faixa</memo></overlay>)"
        R"(<masterData dataset="V" height="5" printEmpty="true"><memo x="0" y="0" w="90" h="5">Vol [V."N"]</memo></masterData>)"
        R"(<masterData height="10"><memo x="0" y="0" w="90" h="10">[Texto]</memo></masterData>)",
        R"(width="100" height="100" left="5" top="5" right="5" bottom="5" gutter="10" gutterIf="[Faixa]")"));
    r.PrepareReport();
    auto t = texts(r);
    ASSERT_EQ(t.size(), 1u);
    // The empty data set gives one row with a blank field. In the text, \x01 and \x7F vanish, the
    // tab becomes a space and CR LF makes one break, so it yields AB C and D.
    EXPECT_EQ(t[0], (std::vector<std::string>{"Faixa", "Vol ", "AB C", "D"}));
    const auto& shapes = r.Prepared().Pages[0].Shapes;
    EXPECT_DOUBLE_EQ(std::get<TextShape>(shapes[0]).x, 0);   // the overlay keeps the strip
    EXPECT_DOUBLE_EQ(std::get<TextShape>(shapes[1]).x, 10);  // the rest moves beside it
    // The memo gives up the width of the strip: 90 less 10 is 80, so its right edge stays inside
    // the page.
    EXPECT_NEAR(std::get<TextShape>(shapes[1]).w, 80, 1e-9);
    // Variables are read anew at each preparation: the overlay's condition and the gutter both
    // switch off, so the Vol line becomes the first shape and returns to the left edge.
    r.SetVariable("Faixa", false);
    r.PrepareReport();
    EXPECT_EQ(texts(r)[0].front(), "Vol ");
    EXPECT_DOUBLE_EQ(std::get<TextShape>(r.Prepared().Pages[0].Shapes[0]).x, 0);
    // bad templates: unknown attribute values, a turned growing memo, a broken expression
    Report bad;
    // Attribute faults such as this angle and the two below are found on loading, before there is
    // any data.
    EXPECT_THROW(bad.LoadFromText(page(R"(<summary height="5"><memo rotate="45">x</memo></summary>)")), Error);
    EXPECT_THROW(bad.LoadFromText(page(R"(<summary height="5"><memo rotate="90" stretch="text">x</memo></summary>)")),
                 Error);
    EXPECT_THROW(bad.LoadFromText(page(R"(<summary height="5" printEmpty="true"/>)")), Error);
    // An expression with no closing bracket still loads, since texts are not examined until the
    // report is prepared.
    bad.LoadFromText(page(R"(<summary height="5"><memo w="10" h="5">[Texto</memo></summary>)"));
    EXPECT_THROW(bad.PrepareReport(), Error);
}
