/*
 * Lays a template's bands out into pages and keeps the template, variables and data sets that this
 * needs. PrepareReport runs a Preparer over the template: it walks the data sets, lays each band
 * out into shapes relative to the band's top, and places them at a cursor that moves down the
 * page. When a band does not fit, the page is finished with its footers and a new one is opened
 * with its headers. Page numbers are filled in on placement and the page total after the last
 * page, since neither is known while a band is being laid out. Coordinates are in mm from the
 * page's margins.
 */
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/report/Internal.h"

#include <cmath>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <limits>

namespace platform::report {

using namespace platform::text;

using detail::Evaluator;

namespace {

// Case-insensitive search in a list of pairs; the first match wins. It returns a pointer into the
// list, to be used before the list changes, and that pointer is const when the list is.
template <typename List>
auto findByName(List& list, std::string_view name) -> decltype(&list.front().second) {
    for (auto& [n, v] : list)
        if (equalsIgnoreCase(n, name)) return &v;
    return nullptr;
}

// A fixed memo's font shrinks at most to this share of its size before its text is a fault.
constexpr double kLeastFontShare = 0.4;
// Less room than this at the foot of a page takes no piece of a splitting band.
constexpr double kLeastPiece = 4;

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contained the marker
    // would not be expanded again.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

}  // namespace

// Lays the template's bands out into pages.
class Preparer {
public:
    explicit Preparer(Report& r) : report_(r), eval_(r) {
        // Nothing is drawn on this single pixel; it exists to give the context on which text is
        // measured.
        surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
        cr_.reset(cairo_create(surface_.get()));
        cairo_font_options_t* fo = cairo_font_options_create();
        // The same hinting settings as the drawing of pages, so that widths measured here hold at
        // whatever resolution the page is drawn.
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr_.get(), fo);
        cairo_font_options_destroy(fo);
    }

    // Appends pages to out without touching those already there. Numbers and totals count from
    // first_, so a second report prepared into the same list starts again at page 1.
    void Run(std::vector<PreparedPage>& out) {
        first_ = out.size();
        out_ = &out;
        for (auto& page : report_.template_->Pages) {
            page_ = page.get();
            // every data set from its first row
            for (auto& [n, ds] : report_.dataSets_)
                if (ds->Active()) ds->First();
            titleDone_ = false;
            // Decided once per template page and before newPage, because the headers printed there
            // are already laid out with it.
            narrow_ = page_->Gutter > 0 && condition(page_->GutterIf);
            newPage();
            // Only data and summary bands flow from here. Titles, page headers, footers and
            // overlays are printed by newPage and finishPage.
            for (auto& band : page_->Bands) {
                switch (band->Kind) {
                    case BandKind::MasterData: printData(*band, nullptr); break;
                    case BandKind::Summary: printBand(*band); break;
                    default: break;
                }
            }
            finishPage();
        }
        // With two earlier pages in the list and three new ones, the total becomes 3 and the
        // earlier pages are left alone.
        std::string total = std::to_string(out.size() - first_);
        for (std::size_t i = first_; i < out.size(); ++i)
            for (Shape& s : out[i].Shapes)
                if (auto t = std::get_if<TextShape>(&s))
                    for (auto& l : t->lines) replaceAll(l, detail::kTotalPagesMarker, total);
    }

private:
    // Height between the top and bottom margins, footers included.
    double usable() const { return page_->Height - page_->Top - page_->Bottom; }

    // Space reserved for the page footers. PrintIf is not consulted, so a footer whose condition
    // fails still keeps its room.
    double footerHeight() {
        double h = 0;
        for (auto& b : page_->Bands)
            if (b->Kind == BandKind::PageFooter && b->Visible) h += b->Height;
        return h;
    }

    // Opens a page and prints what stands at its top. The order matters: the page number is set
    // before any band is evaluated, and the cursor and limit before any band is printed.
    void newPage() {
        PreparedPage p;
        p.Width = page_->Width;
        p.Height = page_->Height;
        p.Left = page_->Left;
        p.Top = page_->Top;
        p.Right = page_->Right;
        p.Bottom = page_->Bottom;
        out_->push_back(std::move(p));
        // Conditions on [Page#] in the headers below must already see the new number.
        eval_.SetPage(static_cast<int>(out_->size() - first_));
        // While this is set, printBand does not break the page. Otherwise headers taller than the
        // page would open new pages without end.
        inHeaders_ = true;
        y_ = 0;
        // An endless page has no foot to run into; finishPage gives it its height later.
        limit_ = page_->Endless ? std::numeric_limits<double>::infinity() : usable() - footerHeight();
        pageHasRows_ = false;
        // Overlays come first, so they lie beneath everything else, and they leave the cursor
        // where it is.
        for (auto& b : page_->Bands)
            if (b->Kind == BandKind::Overlay) placeBand(*b, 0);
        if (!titleDone_) {
            titleDone_ = true;
            for (auto& b : page_->Bands)
                if (b->Kind == BandKind::ReportTitle) printBand(*b);
        }
        for (auto& b : page_->Bands)
            if (b->Kind == BandKind::PageHeader) printBand(*b);
        // Headers of the data bands still being printed are repeated, outermost first.
        for (Band* h : activeHeaders_) printBand(*h);
        inHeaders_ = false;
        // Remembers where the headers ended and on which page, which is how atTopOfPage recognises
        // a page with no content yet.
        headerBottom_ = y_;
        headerPage_ = out_->size();
    }

    // Prints the footers at the foot of the current page. They are placed at fixed positions, so
    // they move neither the cursor nor the limit.
    void finishPage() {
        double y = usable() - footerHeight();
        if (page_->Endless) {
            y = std::max(y_, usable() - footerHeight());
            // The page grows with its content but never falls below the template's height. With
            // margins of 5, a footer of 10 and a cursor at 200 it becomes 220.
            out_->back().Height = page_->Top + y + footerHeight() + page_->Bottom;
        }
        for (auto& b : page_->Bands)
            if (b->Kind == BandKind::PageFooter) {
                before(*b);
                if (!b->Visible || !condition(b->PrintIf)) continue;
                placeBand(*b, y);
                y += b->Height;
            }
    }

    void before(ReportObject& o) {
        if (report_.OnBeforePrint) report_.OnBeforePrint(o);
    }

    // An empty condition counts as true.
    bool condition(const std::string& c) const { return c.empty() || eval_.Condition(c); }

    // Prints a data band once for each matching row, with its details nested inside. A band
    // without a data set prints once; one whose data set is not active prints nothing.
    void printData(Band& band, Band* master) {
        db::DataSet* ds = nullptr;
        if (!band.DataSet.empty()) {
            ds = report_.FindDataSet(band.DataSet);
            if (!ds) throw Error("Conjunto de dados \"" + band.DataSet + "\" não registrado no relatório");
            if (!ds->Active()) return;
        }
        // The master's key is read once, before the loop, since the master's row stays put while
        // its details run.
        std::string key;
        if (master && !band.MasterField.empty()) {
            db::DataSet* mds = report_.FindDataSet(master->DataSet);
            key = mds ? fieldText(*mds, band.MasterField) : std::string();
        }
        // Without a key field or a master, each row matches. Keys are compared as text.
        auto matches = [&]() { return band.KeyField.empty() || !master || fieldText(*ds, band.KeyField) == key; };
        bool any = false;
        auto row = [&]() {
            // The group header waits for the first matching row, so a group without rows prints no
            // header and the header can show that row's fields.
            if (!any) {
                any = true;
                if (band.HeaderBand) {
                    printBand(*band.HeaderBand);
                    // Registered after it has been printed: were it on the list already, a page
                    // break caused by the header itself would print it twice.
                    activeHeaders_.push_back(band.HeaderBand.get());
                }
            }
            // Breaks between rows only, so the first row does not leave an empty page behind it.
            if (band.StartNewPage && pageHasRows_) {
                finishPage();
                newPage();
            }
            if (printBand(band)) pageHasRows_ = true;
            // The details run while the data set stands on this row, so their keys and expressions
            // see its values.
            for (auto& d : band.Details) printData(*d, &band);
        };
        if (!ds) {
            row();
        } else {
            // Rows are filtered while scanning the whole set, so a detail set need not be sorted
            // by its key.
            for (ds->First(); !ds->Eof(); ds->Next())
                if (matches()) row();
            // Header, band, details and footer then run once although no row matched.
            if (!any && band.PrintWhenEmpty) row();
        }
        if (any) {
            // Taken off before the footer, so a footer that moves to a new page does not bring the
            // group's header along.
            if (band.HeaderBand) activeHeaders_.pop_back();
            if (band.FooterBand) printBand(*band.FooterBand);
        }
    }

    // A missing field is an error that names the data set, since an empty key would silently match
    // the wrong rows.
    static std::string fieldText(db::DataSet& ds, const std::string& field) {
        const db::DataField* f = ds.FindField(field);
        if (!f) throw Error("Campo \"" + field + "\" não encontrado no conjunto de dados \"" + ds.Name() + "\"");
        return f->AsString();
    }

    // A laid-out band: its shapes relative to the band's top and its final height.
    struct Laid {
        std::vector<Shape> shapes;
        double height = 0;
    };

    // Items of the bands beside the gutter are narrowed into the width left of it.
    struct Across {
        double offset = 0, scale = 1;
        double x(double v) const { return offset + v * scale; }
        double w(double v) const { return v * scale; }
    };

    // Builds the band's shapes and its final height without printing. Text memos that stretch push
    // down what lies below them, the band grows to hold the result, and memos that stretch with
    // the band are sized last. It uses the data sets' current rows.
    Laid layout(Band& band) {
        Laid l;
        l.height = band.Height;
        Across ax;
        if (narrow_ && band.Kind != BandKind::Overlay) {
            double width = page_->Width - page_->Left - page_->Right;
            ax.offset = page_->Gutter;
            // With 190 mm between the margins and a gutter of 19 the scale is 0.9: x = 100 moves
            // to 109, and the right edge stays at 190. Heights and font sizes do not change.
            ax.scale = (width - page_->Gutter) / width;
        }
        // A memo that stretches with its band, held back until the band's height is known.
        struct Pending {
            Item* item;
            TextShape text;
        };
        std::vector<Pending> bandStretched;
        // a memo that grew pushes down what starts below it and overlaps it sideways
        struct Growth {
            double x1, x2, bottom, by;
        };
        std::vector<Growth> growths;
        std::vector<std::size_t> grown;  // shapes of text-stretched memos
        for (auto& ip : band.Items) {
            Item& it = *ip;
            // The callback runs before the visibility test, so it may hide the item or change its
            // text.
            before(it);
            if (!it.Visible || !condition(it.PrintIf)) continue;
            switch (it.Kind) {
                case ItemKind::Memo: {
                    TextShape t;
                    t.x = ax.x(it.X);
                    t.y = it.Y;
                    t.w = ax.w(it.W);
                    t.h = it.H;
                    t.font = it.TextFont;
                    t.rotation = it.Rotation;
                    t.align = it.Align;
                    t.valign = it.VAlignment;
                    t.padding = it.Padding;
                    t.color = it.TextColor;
                    t.fill = it.Fill;
                    t.frame = it.Border;
                    // Text turned by a quarter is broken along the memo's height and stacked
                    // across its width.
                    bool across = it.Rotation % 180 != 0;
                    // fit may shrink t.font, and the shape keeps the smaller size; the item's own
                    // font is not touched.
                    t.lines = fit(eval_.Expand(it.Text, it.Format), it, t.font, across ? t.h : t.w, across ? t.w : t.h,
                                  it.StretchMode != Stretch::None);
                    if (it.StretchMode == Stretch::Text) {
                        double need = static_cast<double>(t.lines.size()) * detail::LineHeight(cr_.get(), t.font) +
                                      2 * it.Padding;
                        // Records the template's bottom and the extra height. A memo 5 high that
                        // needs 12 moves the shapes starting below it by 7.
                        if (need > t.h) growths.push_back({t.x, t.x + t.w, it.Y + it.H, need - t.h});
                        t.h = std::max(t.h, need);
                        // The index the memo is about to get. It stays valid because shapes are
                        // only appended until the shifting is done.
                        grown.push_back(l.shapes.size());
                    }
                    if (it.StretchMode == Stretch::Band) bandStretched.push_back({&it, std::move(t)});
                    else l.shapes.push_back(std::move(t));
                    break;
                }
                case ItemKind::Line:
                    l.shapes.push_back(LineShape{ax.x(it.X), it.Y, ax.x(it.X2), it.Y2, it.LineWidth, it.TextColor});
                    break;
                case ItemKind::Rect:
                    l.shapes.push_back(
                        RectShape{ax.x(it.X), it.Y, ax.w(it.W), it.H, it.LineWidth, it.TextColor, it.Fill});
                    break;
                case ItemKind::Picture: {
                    // Content set on the item itself wins over its field, and a field over a file.
                    // An empty field leaves no shape.
                    ImageShape s{ax.x(it.X), it.Y, ax.w(it.W), it.H, it.KeepAspect, it.Picture, it.Matrix};
                    if (!s.bytes && !s.matrix) {
                        if (!it.Field.empty()) {
                            std::string b = eval_.FieldBytes(it.Field);
                            if (!b.empty()) s.bytes = std::make_shared<const std::string>(std::move(b));
                        } else if (!it.File.empty()) {
                            s.bytes = fileBytes(it.File);
                        }
                    }
                    if (s.bytes || s.matrix) l.shapes.push_back(std::move(s));
                    break;
                }
                case ItemKind::Barcode: {
                    std::string text = eval_.Expand(it.Text, {});
                    if (text.empty()) break;
                    // Encoded without a quiet zone, so the modules fill the item's box. QR codes
                    // keep their aspect; linear codes stretch to the box.
                    auto m = std::make_shared<ModuleMatrix>(EncodeBarcode(it.Barcode, text, 0));
                    l.shapes.push_back(
                        ImageShape{ax.x(it.X), it.Y, ax.w(it.W), it.H, it.Barcode == BarcodeKind::QRCode, nullptr, m});
                    break;
                }
            }
        }
        // Adds up the growth of memos that ended above y and overlap the span sideways. Growth is
        // stored in template positions and each shape is shifted once from its own, so the order
        // of the shapes does not matter.
        auto shift = [&](double x1, double x2, double y) {
            double d = 0;
            for (const Growth& g : growths)
                if (g.bottom <= y + 1e-6 && x1 < g.x2 - 1e-6 && x2 > g.x1 + 1e-6) d += g.by;
            return d;
        };
        for (std::size_t i = 0; i < l.shapes.size(); ++i) {
            bool stretched = std::find(grown.begin(), grown.end(), i) != grown.end();
            std::visit(
                [&](auto& s) {
                    using T = std::decay_t<decltype(s)>;
                    if constexpr (std::is_same_v<T, LineShape>) {
                        // A vertical line has no width; the extra 0.001 lets one that stands
                        // exactly on a memo's left edge count as overlapping it.
                        double d = shift(std::min(s.x1, s.x2), std::max(s.x1, s.x2) + 1e-3, std::min(s.y1, s.y2));
                        s.y1 += d;
                        s.y2 += d;
                        if (d > 0) l.height = std::max(l.height, std::max(s.y1, s.y2));
                    } else {
                        double d = shift(s.x, s.x + s.w, s.y);
                        s.y += d;
                        // Only moved or stretched shapes raise the height. A shape that hangs over
                        // the band's foot in the template does not make the band taller.
                        if (d > 0 || stretched) l.height = std::max(l.height, s.y + s.h);
                    }
                },
                l.shapes[i]);
        }
        // Two passes are needed: this one settles the height from the tallest cell, and the next
        // stretches the cells to it. In a single pass, cells handled before the tallest would stay
        // short.
        for (auto& p : bandStretched) {
            p.text.y += shift(p.text.x, p.text.x + p.text.w, p.text.y);
            // a cell whose own lines need more than the row grows the row
            if (p.item->Rotation % 180 == 0)
                l.height = std::max(
                    l.height,
                    p.text.y + static_cast<double>(p.text.lines.size()) * detail::LineHeight(cr_.get(), p.text.font) +
                        2 * p.text.padding);
        }
        for (auto& p : bandStretched) {
            // Reaches to the band's foot but never shrinks below the template's height.
            p.text.h = std::max(p.text.h, l.height - p.text.y);
            l.shapes.push_back(std::move(p.text));
        }
        return l;
    }

    // Reads a file once per preparation and shares the bytes, so a logo repeated on each page is
    // held in memory once.
    std::shared_ptr<const std::string> fileBytes(const std::string& file) {
        auto it = files_.find(file);
        if (it != files_.end()) return it->second;
        std::ifstream in(file, std::ios::binary);
        if (!in) throw Error("Imagem do relatório não encontrada: " + file);
        std::ostringstream all;
        all << in.rdbuf();  // istreambuf_iterator trips -Wnull-dereference at -O2
        std::string b = std::move(all).str();
        auto p = std::make_shared<const std::string>(std::move(b));
        files_[file] = p;
        return p;
    }

    // The memo's lines in its box: wrapped to the width when the memo wraps; a fixed box too small
    // for them makes the font smaller (down to kLeastFontShare of its size), and text that fits not
    // even then is a fault, never a silent cut. A growing memo only needs the width.
    std::vector<std::string> fit(const std::string& text, const Item& it, Font& font, double along, double across,
                                 bool grows) {
        std::vector<std::string> lines = wrap(text, font, along - 2 * it.Padding, it.WordWrap);
        // A box with no room inside its padding, or no depth, is not checked; no font size could
        // make the text fit there.
        if (text.empty() || along <= 2 * it.Padding || across <= 0) return lines;
        auto fits = [&]() {
            if (!grows && static_cast<double>(lines.size()) * detail::LineHeight(cr_.get(), font) + 2 * it.Padding >
                              across + 1e-6)
                return false;
            detail::SelectFont(cr_.get(), font);
            // Needed even after wrapping: an unwrapped memo may have long lines, and a single
            // character can be wider than the box.
            for (const std::string& line : lines)
                if (advance(line) > along - 2 * it.Padding + 1e-6) return false;
            return true;
        };
        // Taken from the item's size, not from the shrinking copy, so the floor stays put. For 10
        // pt it is 4.
        double least = it.TextFont.size * kLeastFontShare;
        while (!fits()) {
            if (font.size <= least + 1e-9) {
                std::string name = it.Name.empty() ? "" : " \"" + it.Name + "\"";
                throw Error("Texto não cabe no campo" + name + " do relatório (linha " + std::to_string(it.SourceLine) +
                            "): \"" + leftChars(text, 40) + (length(text) > 40 ? "...\"" : "\""));
            }
            // Steps down by a tenth, 10, 9, 8.1 and so on, ending exactly on the floor so that it
            // gets tried as well. The text is wrapped again each time, because a smaller font
            // takes more words per line.
            font.size = std::max(least, font.size * 0.9);
            lines = wrap(text, font, along - 2 * it.Padding, it.WordWrap);
        }
        return lines;
    }

    // Measures in the font currently selected on cr_, so the caller must have called SelectFont
    // first.
    double advance(const std::string& s) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_.get(), s.c_str(), &e);
        return e.x_advance;
    }

    // Breaks text at line feeds and, if asked, at spaces. There is always at least one line: empty
    // text gives one empty line, and a trailing line feed adds another.
    std::vector<std::string> wrap(const std::string& text, const Font& font, double width, bool wordWrap) {
        detail::SelectFont(cr_.get(), font);
        std::vector<std::string> lines;
        auto measure = [&](const std::string& s) { return advance(s); };
        std::size_t start = 0;
        while (true) {
            std::size_t nl = text.find('\n', start);
            std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!wordWrap || measure(para) <= width) {
                lines.push_back(para);
            } else {
                std::string line;
                std::size_t i = 0;
                while (i < para.size()) {
                    std::size_t sp = para.find(' ', i);
                    std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                    std::string candidate = line.empty() ? word : line + " " + word;
                    if (measure(candidate) <= width) {
                        line = candidate;
                    } else {
                        // The word does not fit behind the line, so the line is closed and the
                        // word starts a new one.
                        if (!line.empty()) lines.push_back(line);
                        line.clear();
                        // a word wider than the memo is cut by characters
                        std::u32string cps = toCodePoints(word);
                        std::u32string piece;
                        // Works on code points, so a multi-byte character is not torn apart. A
                        // piece holds at least one character even if that alone is too wide, which
                        // keeps the loop moving.
                        for (char32_t cp : cps) {
                            std::u32string next = piece + cp;
                            if (!piece.empty() && measure(fromCodePoints(next)) > width) {
                                lines.push_back(fromCodePoints(piece));
                                piece = std::u32string(1, cp);
                            } else {
                                piece = next;
                            }
                        }
                        // The last piece stays open, so the next word can follow on the same line.
                        line = fromCodePoints(piece);
                    }
                    if (sp == std::string::npos) break;
                    i = sp + 1;
                }
                lines.push_back(line);
            }
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        return lines;
    }

    // Prints a flowing band (and its child) at the cursor. A band that does not fit the rest of the
    // page goes to the next one; a band that may split, or that is taller than a whole page, is cut
    // where the page ends and goes on atop the next pages (their headers repeated).
    // Returns whether it printed.
    bool printBand(Band& band) {
        // Runs before the visibility test and the layout, so that the callback's changes count for
        // this printing.
        before(band);
        if (!band.Visible || !condition(band.PrintIf)) return false;
        // Laid out once, even if the band then moves to another page; the page number stays a
        // marker until place.
        Laid l = layout(band);
        if (!inHeaders_ && !page_->Endless && y_ + l.height > limit_ + 1e-9) {
            // A band that may not split gets a fresh page first, and is cut below only if it is
            // taller than that page. At the top already, a break would gain nothing.
            if (!band.AllowSplit && !atTopOfPage()) {
                finishPage();
                newPage();
            }
            // Cuts until the remainder fits. With a limit of 270, headers of 30 and a cursor at
            // 250, a splitting band of 300 leaves 20 here, 240 on the next page and 40 on the
            // third, provided no line forces the rest taller.
            for (int guard = 0; y_ + l.height > limit_ + 1e-9 && guard < 100000; ++guard) {
                Laid rest;
                if (limit_ - y_ < kLeastPiece || !split(l, limit_ - y_, rest)) {
                    if (atTopOfPage()) break;  // not even a fresh page takes a piece: clipped
                    finishPage();
                    newPage();
                    continue;
                }
                place(l, y_, band.Name);
                finishPage();
                newPage();
                // The remainder starts under the headers of the page just opened.
                l = std::move(rest);
            }
        }
        place(l, y_, band.Name);
        y_ += l.height;
        // The child is printed as a band of its own and may land on the next page. It is skipped
        // when its parent does not print.
        if (band.ChildBand) printBand(*band.ChildBand);
        return true;
    }

    // Cuts a laid band at `cut` mm from its top: what lies above stays in l, the rest moves into
    // rest. A memo across the cut keeps the lines that fit and its box goes on in rest with the
    // others; a picture or turned text across it moves whole. False when nothing would stay.
    bool split(Laid& l, double cut, Laid& rest) {
        constexpr double eps = 1e-6;
        std::vector<Shape> top;
        std::vector<std::size_t> flush;
        bool kept = false;
        // The least height of the remainder; the down helper raises it where moved or divided
        // shapes need more.
        rest.height = l.height - cut;
        auto down = [&](double bottom) { rest.height = std::max(rest.height, bottom); };
        for (Shape& shape : l.shapes) {
            std::visit(
                [&](auto& s) {
                    using T = std::decay_t<decltype(s)>;
                    if constexpr (std::is_same_v<T, LineShape>) {
                        double y1 = std::min(s.y1, s.y2), y2 = std::max(s.y1, s.y2);
                        if (y2 <= cut + eps) {
                            top.push_back(s);
                            kept = true;
                        } else if (y1 >= cut - eps) {
                            s.y1 -= cut;
                            s.y2 -= cut;
                            rest.shapes.push_back(s);
                            down(std::max(s.y1, s.y2));
                        } else {
                            // Where the line crosses the cut: from (0, 0) to (10, 20) cut at 5 it
                            // is x = 2.5. The divisor cannot be zero, as a horizontal line falls
                            // into one of the branches above.
                            double xc = s.x1 + (s.x2 - s.x1) * (cut - s.y1) / (s.y2 - s.y1);
                            LineShape a = s, b = s;
                            (s.y1 < s.y2 ? a.y2 : a.y1) = cut;
                            (s.y1 < s.y2 ? a.x2 : a.x1) = xc;
                            (s.y1 < s.y2 ? b.y1 : b.y2) = cut;
                            (s.y1 < s.y2 ? b.x1 : b.x2) = xc;
                            b.y1 -= cut;
                            b.y2 -= cut;
                            top.push_back(a);
                            rest.shapes.push_back(b);
                            down(std::max(b.y1, b.y2));
                        }
                    } else {
                        if (s.y + s.h <= cut + eps) {
                            top.push_back(s);
                            kept = true;
                            return;
                        }
                        // Lies wholly below the cut, so it only changes its origin to the
                        // remainder's top.
                        if (s.y >= cut - eps) {
                            s.y -= cut;
                            down(s.y + s.h);
                            rest.shapes.push_back(s);
                            return;
                        }
                        bool whole = std::is_same_v<T, ImageShape>;
                        if constexpr (std::is_same_v<T, TextShape>) whole = s.rotation != 0;
                        if (whole) {
                            s.y = 0;
                            down(s.h);
                            rest.shapes.push_back(s);
                            return;
                        }
                        T a = s, b = s;
                        a.h = cut - s.y;
                        b.y = 0;
                        b.h = s.y + s.h - cut;
                        if constexpr (std::is_same_v<T, TextShape>) {
                            double lh = detail::LineHeight(cr_.get(), s.font);
                            double room = cut - s.y - 2 * s.padding;
                            // Whole lines that fit above the cut. With the cut at 30, a memo at
                            // 10, padding 1 and lines of 4, the room is 18 and four lines stay.
                            std::size_t k = room > 0 ? static_cast<std::size_t>(std::floor(room / lh + 1e-6)) : 0;
                            k = std::min(k, s.lines.size());
                            // Only kept content counts as progress. A piece of an empty frame
                            // above the cut does not, or a page could end with nothing but a
                            // border.
                            if (k > 0) kept = true;
                            a.lines.assign(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(k));
                            b.lines.assign(s.lines.begin() + static_cast<std::ptrdiff_t>(k), s.lines.end());
                            if (!b.lines.empty()) {
                                // Both pieces now hold part of a running text; centred or bottom
                                // alignment would open a gap in the middle of it.
                                a.valign = b.valign = VAlign::Top;
                                // The second piece pays for padding again: eight lines of 4 with
                                // padding 1 need 34, even if less of the box was left.
                                b.h = std::max(b.h, static_cast<double>(b.lines.size()) * lh + 2 * s.padding);
                            }
                        }
                        top.push_back(a);
                        down(b.h);
                        // Notes the index the piece is about to take. Its final height has to wait
                        // until the remainder's height is settled.
                        if (s.y + s.h >= l.height - eps) flush.push_back(rest.shapes.size());
                        rest.shapes.push_back(b);
                    }
                },
                shape);
        }
        // boxes that reached the band's foot reach the foot of the rest too (cells of one row)
        for (std::size_t i : flush)
            std::visit(
                [&](auto& s) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(s)>, LineShape>) s.h = rest.height - s.y;
                },
                rest.shapes[i]);
        if (!kept) {
            rest = Laid{};
            return false;
        }
        l.shapes = std::move(top);
        l.height = cut;
        return true;
    }

    // Nothing but page headers printed yet: breaking again would not help.
    bool atTopOfPage() const { return y_ <= headerBottom_ + 1e-9 && headerPage_ == out_->size(); }

    // Puts a band at a fixed position, for overlays and footers. Unlike printBand it neither moves
    // the cursor nor breaks the page.
    void placeBand(Band& band, double y) {
        before(band);
        if (!band.Visible || !condition(band.PrintIf)) return;
        Laid l = layout(band);
        place(l, y, band.Name);
    }

    // Moves the shapes from band to page coordinates and hands them to the current page; l's
    // shapes are spent afterwards.
    void place(Laid& l, double y, const std::string& name) {
        PreparedPage& page = out_->back();
        // A named band leaves a record of where it landed. One cut over several pages leaves a
        // record for each piece.
        if (!name.empty()) page.Bands.push_back(PlacedBand{name, y, l.height});
        // The first moment at which the page is certain, so the markers in the text are replaced
        // here.
        std::string pageNo = std::to_string(out_->size() - first_);
        for (Shape& s : l.shapes) {
            std::visit(
                [&](auto& shape) {
                    using T = std::decay_t<decltype(shape)>;
                    if constexpr (std::is_same_v<T, LineShape>) {
                        shape.y1 += y;
                        shape.y2 += y;
                    } else {
                        shape.y += y;
                    }
                    if constexpr (std::is_same_v<T, TextShape>)
                        for (auto& line : shape.lines) replaceAll(line, detail::kPageMarker, pageNo);
                },
                s);
            page.Shapes.push_back(std::move(s));
        }
    }

    Report& report_;
    Evaluator eval_;
    detail::SurfacePtr surface_;
    detail::ContextPtr cr_;
    std::vector<PreparedPage>* out_ = nullptr;
    // Length of the page list when the run began; the base for page numbers.
    std::size_t first_ = 0;
    PageTemplate* page_ = nullptr;
    // The cursor: where the next flowing band starts, in mm below the top margin.
    double y_ = 0;
    // The lowest point a flowing band may reach, above the footers; infinite on endless pages.
    double limit_ = 0;
    double headerBottom_ = 0;
    std::size_t headerPage_ = 0;
    bool titleDone_ = false;
    bool inHeaders_ = false;
    // Whether a data row has been printed on this page; StartNewPage depends on it.
    bool pageHasRows_ = false;
    bool narrow_ = false;
    // A stack that follows the nesting of printData; the bands belong to the template.
    std::vector<Band*> activeHeaders_;
    std::map<std::string, std::shared_ptr<const std::string>> files_;
};

Report::Report() = default;
Report::~Report() = default;

void Report::LoadFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("Modelo de relatório não encontrado: " + file.string());
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = std::move(all).str();
    // Assigned once parsing has returned, so an exception from the parser leaves the previous
    // template and file name in place.
    template_ = ParseTemplate(text);
    FileName = file.string();
}

void Report::LoadFromText(std::string_view xml) {
    template_ = ParseTemplate(xml);
    // A template from text has no file, so a name left by an earlier load is dropped.
    FileName.clear();
}

// Throws when nothing is loaded, so callers need not test the reference.
const Template& Report::GetTemplate() const {
    if (!template_) throw Error("Nenhum modelo de relatório carregado");
    return *template_;
}

Template& Report::GetTemplate() {
    if (!template_) throw Error("Nenhum modelo de relatório carregado");
    return *template_;
}

void Report::SetVariable(std::string_view name, Value value) {
    // Names ignore case: setting "total" after "Total" replaces the value and keeps the first
    // spelling.
    if (Value* v = findByName(variables_, name)) *v = std::move(value);
    else variables_.emplace_back(std::string(name), std::move(value));
}

// Variables set on the report hide the template's variables of the same name. Returns nullptr when
// neither has it.
const Value* Report::Variable(std::string_view name) const {
    if (const Value* v = findByName(variables_, name)) return v;
    if (template_)
        if (const Value* v = findByName(template_->Variables, name)) return v;
    return nullptr;
}

// Stores a pointer only, so the data set has to outlive the preparations that use it. Registering
// a name again replaces the earlier set.
void Report::AddDataSet(std::string_view name, db::DataSet& dataSet) {
    for (auto& [n, ds] : dataSets_)
        if (equalsIgnoreCase(n, name)) {
            ds = &dataSet;
            return;
        }
    dataSets_.emplace_back(std::string(name), &dataSet);
}

db::DataSet* Report::FindDataSet(std::string_view name) const {
    for (auto& [n, ds] : dataSets_)
        if (equalsIgnoreCase(n, name)) return ds;
    return nullptr;
}

namespace {

// Depth-first search through a band: the band, its items, its child, header and footer bands, then
// its details. The first match wins.
ReportObject* findIn(Band& b, std::string_view name) {
    // Unnamed objects are skipped, or a search for an empty name would return the first of them.
    if (!b.Name.empty() && equalsIgnoreCase(b.Name, name)) return &b;
    for (auto& i : b.Items)
        if (!i->Name.empty() && equalsIgnoreCase(i->Name, name)) return i.get();
    for (Band* sub : {b.ChildBand.get(), b.HeaderBand.get(), b.FooterBand.get()})
        if (sub)
            if (ReportObject* o = findIn(*sub, name)) return o;
    for (auto& d : b.Details)
        if (ReportObject* o = findIn(*d, name)) return o;
    return nullptr;
}

}  // namespace

// The pointer refers into the loaded template, so loading another one invalidates it. Returns
// nullptr when there is no template or no match.
ReportObject* Report::FindObject(std::string_view name) {
    if (!template_) return nullptr;
    for (auto& p : template_->Pages) {
        if (!p->Name.empty() && equalsIgnoreCase(p->Name, name)) return p.get();
        for (auto& b : p->Bands)
            if (ReportObject* o = findIn(*b, name)) return o;
    }
    return nullptr;
}

// With clear set to false the new pages go behind those already prepared, which joins several
// reports into one output.
bool Report::PrepareReport(bool clear) {
    if (!template_) throw Error("Nenhum modelo de relatório carregado");
    if (clear) prepared_.Pages.clear();
    std::size_t before = prepared_.Pages.size();
    // A new Preparer for each run, so its file cache and resolved fields do not carry over to the
    // next preparation.
    Preparer p(*this);
    p.Run(prepared_.Pages);
    // Each template page yields at least one page even without data, so the result is false only
    // for a template that has no pages.
    return prepared_.Pages.size() > before;
}

}  // namespace platform::report
