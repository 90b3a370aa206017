#pragma once
// Our own report engine: templates of bands and objects (XML, see docs/architecture.md), filled
// from named in-memory data sets and report variables, prepared into pages and exported to PDF
// (cairo) or JPEG (cairo image surfaces + libjpeg).
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::db {
class DataSet;
}

namespace platform::report {

// Template faults (unreadable template, unknown data set, variable or field) and export faults.
class Error : public platform::Exception {
public:
    using Exception::Exception;
};

// A report variable's value.
using Value = std::variant<std::monostate, bool, std::int64_t, double, Currency, std::string, Date, Timestamp>;

// ---- template model

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class BarcodeKind { Interleaved2of5, Code128, QRCode };
// None: fixed height; Text: the memo grows to its text (the band grows with it); Band: the memo
// takes the band's final height (cells of a table row).
enum class Stretch { None, Text, Band };

struct Color {
    double r = 0, g = 0, b = 0;
    bool none = false;  // transparent
    static Color Transparent() { return Color{0, 0, 0, true}; }
};

struct Font {
    std::string family = "DejaVu Sans";
    double size = 8;  // points
    bool bold = false;
    bool italic = false;
};

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;  // mm
    bool any() const { return left || top || right || bottom; }
};

// Dark and light modules of a bar code or QR code, row by row (a 1-D code has one row).
struct ModuleMatrix {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dark;
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
    bool empty() const { return width == 0 || height == 0; }
};

// QR code of a UTF-8 text with a quiet zone of the given modules (the encoder's default
// error-correction level); 1-D codes (interleaved 2 of 5: an even count of digits; Code 128)
// without quiet zone. Error when the text cannot be encoded.
ModuleMatrix EncodeBarcode(BarcodeKind kind, std::string_view text, int quietZone = 0);

// A named thing of the template the program may look up and switch (visibility, picture).
class ReportObject {
public:
    virtual ~ReportObject() = default;
    std::string Name;
    bool Visible = true;
    int SourceLine = 0;  // line of the template element, for messages
};

enum class ItemKind { Memo, Line, Rect, Picture, Barcode };

// An object placed in a band; coordinates in mm from the band's top left corner.
class Item : public ReportObject {
public:
    ItemKind Kind = ItemKind::Memo;
    double X = 0, Y = 0, W = 0, H = 0;
    // memo: text with [expressions]; barcode: its content expression
    std::string Text;
    std::string Format;   // memo-wide display format of the expressions ("n,0.00", "ddd/mm/yyyy")
    std::string PrintIf;  // condition; empty: always
    Font TextFont;
    HAlign Align = HAlign::Left;
    VAlign VAlignment = VAlign::Top;
    bool WordWrap = true;
    Stretch StretchMode = Stretch::None;
    // Degrees counter-clockwise (0, 90, 180, 270): 90 and 270 run the text along the box's height.
    int Rotation = 0;
    double Padding = 0.5;  // mm inside the memo box
    Frame Border;
    Color TextColor;
    Color Fill = Color::Transparent();
    // line: from (X, Y) to (X2, Y2); rect and line use LineWidth and TextColor as stroke
    double X2 = 0, Y2 = 0;
    double LineWidth = 0.2;
    // picture: image bytes (PNG or JPEG) from a field "DataSet.FIELD" or a file; the program may set
    // Picture or Matrix (they win over the template's source)
    std::string Field;
    std::string File;
    bool KeepAspect = true;
    std::shared_ptr<const std::string> Picture;
    std::shared_ptr<const ModuleMatrix> Matrix;
    // barcode
    BarcodeKind Barcode = BarcodeKind::Code128;
};

enum class BandKind {
    Overlay,
    ReportTitle,
    PageHeader,
    MasterData,
    DetailData,
    Header,
    Footer,
    Child,
    Summary,
    PageFooter
};

class Band : public ReportObject {
public:
    BandKind Kind = BandKind::MasterData;
    double Height = 0;
    std::string DataSet;   // MasterData / DetailData: the rows; empty: printed once
    std::string KeyField;  // DetailData: rows whose KeyField equals the master's MasterField
    std::string MasterField;
    std::string PrintIf;
    bool StartNewPage = false;
    // Splits where the page ends instead of moving whole to the next page (a band taller than a
    // whole page always splits).
    bool AllowSplit = false;
    // Data bands: printed once with empty fields when no row is there (boxes a form always shows).
    bool PrintWhenEmpty = false;
    std::vector<std::unique_ptr<Item>> Items;
    std::unique_ptr<Band> ChildBand;             // printed right after this band
    std::unique_ptr<Band> HeaderBand;            // data bands: before the rows and atop each new page
    std::unique_ptr<Band> FooterBand;            // data bands: after the rows
    std::vector<std::unique_ptr<Band>> Details;  // data bands: per row of this band
};

struct PageTemplate : ReportObject {
    double Width = 210, Height = 297;  // mm
    double Left = 10, Top = 10, Right = 10, Bottom = 10;
    // A roll of paper: one page as long as its content (Height is the least length).
    bool Endless = false;
    // A strip at the left of the usable area, kept for the overlay bands when GutterIf holds (or is
    // empty): the other bands are narrowed into the rest of the width.
    double Gutter = 0;
    std::string GutterIf;
    std::vector<std::unique_ptr<Band>> Bands;
};

struct Template {
    std::string Name;
    std::vector<std::pair<std::string, Value>> Variables;  // declared defaults
    std::vector<std::unique_ptr<PageTemplate>> Pages;
};

// Reads the XML form of a template; Error with the line on any unknown element, attribute or value.
std::unique_ptr<Template> ParseTemplate(std::string_view xml);

// ---- prepared pages

struct TextShape {
    double x = 0, y = 0, w = 0, h = 0;
    std::vector<std::string> lines;
    Font font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    double padding = 0.5;
    Color color;
    Color fill = Color::Transparent();
    Frame frame;
    int rotation = 0;  // degrees counter-clockwise
};
struct LineShape {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0.2;
    Color color;
};
struct RectShape {
    double x = 0, y = 0, w = 0, h = 0, width = 0.2;
    Color stroke;
    Color fill = Color::Transparent();
};
struct ImageShape {
    double x = 0, y = 0, w = 0, h = 0;
    bool keepAspect = true;
    std::shared_ptr<const std::string> bytes;  // PNG or JPEG
    std::shared_ptr<const ModuleMatrix> matrix;
};
using Shape = std::variant<TextShape, LineShape, RectShape, ImageShape>;

// One page; shape coordinates in mm from the top left corner of the area inside the margins.
struct PlacedBand {
    std::string Name;
    double Y = 0, Height = 0;  // mm from the top of the area inside the margins
};
struct PreparedPage {
    double Width = 210, Height = 297;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::vector<Shape> Shapes;
    std::vector<PlacedBand> Bands;  // named bands as placed (a split band appears on each page)
};

struct PreparedReport {
    std::vector<PreparedPage> Pages;
};

// ---- the report

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void LoadFromFile(const std::filesystem::path& file);
    void LoadFromText(std::string_view xml);
    bool Loaded() const { return template_ != nullptr; }
    const Template& GetTemplate() const;
    // The loaded template, for a caller that adjusts it (pages' margins, objects) before preparing.
    Template& GetTemplate();

    // Name of the document (PDF title fallback); LoadFromFile sets it to the file's path.
    std::string FileName;

    // Variables: the template's declared defaults, then these (by name, any letter case).
    void SetVariable(std::string_view name, Value value);
    const Value* Variable(std::string_view name) const;
    void ClearVariables() { variables_.clear(); }

    // Data sets by the name the template uses (any letter case); borrowed, must outlive Prepare.
    void ClearDataSets() { dataSets_.clear(); }
    void AddDataSet(std::string_view name, db::DataSet& dataSet);
    db::DataSet* FindDataSet(std::string_view name) const;

    // A band, object or page of the loaded template by name (any letter case); nullptr when none.
    ReportObject* FindObject(std::string_view name);

    // Called before each band and each object is printed, every time it is printed; it may switch
    // Visible and set a picture's Picture or Matrix, and must not re-create the data sets.
    std::function<void(ReportObject&)> OnBeforePrint;

    // Fills the pages from the data sets (each walked from its first row). clear false appends to
    // the pages prepared before. [Page#] and [TotalPages#] count the pages of this preparation.
    // Returns whether any page was produced; template faults raise Error.
    bool PrepareReport(bool clear = true);
    PreparedReport& Prepared() { return prepared_; }
    const PreparedReport& Prepared() const { return prepared_; }

private:
    friend class Preparer;
    std::unique_ptr<Template> template_;
    std::vector<std::pair<std::string, Value>> variables_;
    std::vector<std::pair<std::string, db::DataSet*>> dataSets_;
    PreparedReport prepared_;
};

// ---- exports

struct PdfOptions {
    std::string Title, Subject, Keywords, Author, Creator;
};
// The prepared pages as a PDF document (fonts embedded by cairo).
std::string ExportPdf(const PreparedReport& report, const PdfOptions& options = {});
// Writes the PDF to the file, creating missing folders.
void ExportPdfFile(const PreparedReport& report, const std::filesystem::path& file, const PdfOptions& options = {});

struct JpgOptions {
    int Dpi = 200;
    int Quality = 100;
    bool Monochrome = false;
};
// One JPEG file per page: "x.jpg" gives "x.1.jpg", "x.2.jpg", ... (folders created). Returns the files.
std::vector<std::filesystem::path> ExportJpg(const PreparedReport& report, const std::filesystem::path& file,
                                             const JpgOptions& options = {});

// A page drawn into 8-bit grey pixels (tests read bar codes back from it).
struct GrayImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels;
};
GrayImage RenderPageGray(const PreparedReport& report, std::size_t page, double dpi);
// A page as PNG bytes, black and white only when monochrome; top and bottom (mm from the paper's top
// edge, bottom < 0: the foot of the paper) keep only that strip of the page.
std::string ExportPagePng(const PreparedReport& report, std::size_t page, double dpi, bool monochrome, double top = 0,
                          double bottom = -1);

// ---- text helpers of the engine, shared with callers that build texts for templates

// Expression values in text: Brazilian number form, dd/mm/yyyy dates.
std::string ValueToText(const Value& v);
// Display formats: "n<mask>" number mask of formatFloat (",0.00"), "d<mask>" date mask
// (dd mm yyyy yy hh nn ss), anything else leaves the default text.
std::string FormatValue(const Value& v, std::string_view format);

}  // namespace platform::report
