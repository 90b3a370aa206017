/*
 * Turns prepared pages into output: PDF streams, JPEG files, PNG strips and grey bitmaps, along
 * with the barcode matrices and decoded pictures that the pages show. The exports share one
 * drawing path, drawPage, which expects a context scaled to millimetres and hands each shape to
 * the text, line, rectangle or image code. PDF draws on a vector surface, while the other exports
 * go through rasterise and then read the 32-bit pixels back. SelectFont and LineHeight also serve
 * the layout, so text is measured by the same rules that draw it. Problems surface as Error,
 * except a picture that cannot be decoded, which draws nothing.
 */
#include "platform/core/Text.h"
#include "platform/report/Internal.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/TextUtfEncoding.h>
#include <cairo-pdf.h>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <numbers>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform::report {

using namespace platform::text;

namespace {

// PDF surfaces measure in points, 72 to the inch of 25.4 mm, so an A4 width of 210 mm becomes
// about 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace

namespace detail {

void SelectFont(cairo_t* cr, const Font& font) {
    cairo_select_font_face(cr, font.family.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // The size comes in points but the context's unit is the mm, so 10 pt is set as about 3.53.
    cairo_set_font_size(cr, font.size * 25.4 / 72.0);
}

// Leaves the font selected on the context as a side effect.
double LineHeight(cairo_t* cr, const Font& font) {
    SelectFont(cr, font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Ascent plus descent, without the font's own line gap. drawText spaces its lines by the same
    // sum, so a height computed from this value matches what is drawn.
    return fe.ascent + fe.descent;
}

namespace {

// Read cursor over bytes owned by the caller; the string must outlive the decoding.
struct PngReader {
    const std::string* bytes;
    std::size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // Cairo expects exactly the requested count or an error, so a truncated PNG ends here as a
    // read error instead of a short copy.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// The manager has to stay the first member: libjpeg hands back a pointer to it, and jpegFail casts
// that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which would end the process. An error_exit handler must
// not return, so it jumps back to the setjmp of the decoder or encoder that is running.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Decodes into the surface's pixels; false on a broken image. No C++ objects live across setjmp.
bool decodeJpeg(const std::string& bytes, cairo_surface_t** out) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    cairo_surface_t* surface = nullptr;
    // A libjpeg error raised by the calls below resumes here with a nonzero value, and the image
    // is reported as broken.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB makes libjpeg convert YCbCr and grey files, so the loop below can count on
    // three bytes per pixel. A colour space it cannot convert, such as CMYK, ends in jpegFail.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Checked before the surface is allocated, so a header that declares a huge size is turned
    // down without asking for the memory.
    if (info.output_width > 20000 || info.output_height > 20000 || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(info.output_width),
                                         static_cast<int>(info.output_height));
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The row buffer belongs to libjpeg's image pool and goes away with the decompressor, so
    // neither exit path frees it by hand.
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        unsigned y = info.output_scanline;
        jpeg_read_scanlines(&info, row, 1);
        // The stride counts bytes and may include padding, so the row is found from the byte
        // pointer before the cast to pixels.
        auto* dst = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // Packs each pixel as 0xFFRRGGBB, the native-endian layout of RGB24: red 255, green 128,
        // blue 0 gives 0xFFFF8000.
        for (unsigned x = 0; x < info.output_width; ++x)
            dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(row[0][3 * x]) << 16) |
                     (static_cast<std::uint32_t>(row[0][3 * x + 1]) << 8) | row[0][3 * x + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Cairo has to be told that the pixels were written behind its back before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(surface);
    *out = surface;
    // Ownership of the surface passes to the caller, which wraps it in a SurfacePtr.
    return true;
}

}  // namespace

// Picks the decoder by the leading bytes, so a wrong file extension does no harm. The caller gets
// a usable surface or nullptr, never a surface in an error state.
SurfacePtr DecodeImage(const std::string& bytes) {
    static const char kPng[] = "\x89PNG";
    if (bytes.size() > 8 && bytes.compare(0, 4, kPng) == 0) {
        // The reader can live on the stack because cairo consumes the whole stream before the
        // create call returns.
        PngReader r{&bytes};
        SurfacePtr s(cairo_image_surface_create_from_png_stream(readPng, &r));
        // Cairo reports failure through an error surface, not a null pointer, so the status has to
        // be turned into nullptr here.
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        return s;
    }
    // A JPEG starts with FF D8. The casts matter where char is signed, since 0xFF would otherwise
    // compare as -1.
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        cairo_surface_t* s = nullptr;
        if (decodeJpeg(bytes, &s)) return SurfacePtr(s);
    }
    return nullptr;
}

}  // namespace detail

// Returns one cell per module, row by row, with 1 for dark. Scaling to a size on paper is left to
// drawMatrix.
ModuleMatrix EncodeBarcode(BarcodeKind kind, std::string_view text, int quietZone) {
    ZXing::BarcodeFormat format = kind == BarcodeKind::QRCode    ? ZXing::BarcodeFormat::QRCode
                                  : kind == BarcodeKind::Code128 ? ZXing::BarcodeFormat::Code128
                                                                 : ZXing::BarcodeFormat::ITF;
    ModuleMatrix m;
    try {
        ZXing::MultiFormatWriter writer(format);
        // For QR codes ZXing adds the quiet zone on all sides; the linear kinds ask for none here
        // and get theirs at the end of the function.
        writer.setMargin(kind == BarcodeKind::QRCode ? quietZone : 0);
        if (kind == BarcodeKind::QRCode) writer.setEncoding(ZXing::CharacterSet::UTF8);
        // This symbology encodes digits in pairs, one in the bars and one in the spaces between
        // them, so "1234" passes while "123", "12A4" and an empty text are refused.
        if (kind == BarcodeKind::Interleaved2of5) {
            if (text.empty() || text.size() % 2 != 0 || text.find_first_not_of("0123456789") != std::string_view::npos)
                throw Error("Código de barras 2 de 5 intercalado exige quantidade par de dígitos: " +
                            std::string(text));
        }
        // Asking for size 0 gives the smallest symbol, one cell per module, so nothing has to be
        // scaled back down.
        ZXing::BitMatrix bits = kind == BarcodeKind::QRCode
                                    ? writer.encode(ZXing::TextUtfEncoding::FromUtf8(std::string(text)), 0, 0)
                                    : writer.encode(ZXing::TextUtfEncoding::FromUtf8(std::string(text)), 0, 1);
        m.width = bits.width();
        // A linear code is the same at each height, so one row is enough; drawMatrix stretches it
        // over the box.
        m.height = kind == BarcodeKind::QRCode ? bits.height() : 1;
        m.dark.resize(static_cast<std::size_t>(m.width) * m.height);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                m.dark[static_cast<std::size_t>(y) * m.width + x] = bits.get(x, y) ? 1 : 0;
    } catch (const Error&) { throw; } catch (const std::exception& e) {
        // Failures from ZXing, such as a character the format cannot hold or a text too long for
        // it, are rewrapped with the text that caused them. An Error raised above passes through
        // unchanged.
        throw Error("Não foi possível gerar o código de barras de \"" + std::string(text) + "\": " + e.what());
    }
    // Adds light modules to the left and right only: a code 90 modules wide with a quiet zone of
    // 10 becomes 110 wide, with its first bar at index 10.
    if (kind != BarcodeKind::QRCode && quietZone > 0) {
        ModuleMatrix q;
        q.width = m.width + 2 * quietZone;
        q.height = 1;
        q.dark.assign(static_cast<std::size_t>(q.width), 0);
        std::copy(m.dark.begin(), m.dark.end(), q.dark.begin() + quietZone);
        return q;
    }
    return m;
}

namespace {

using detail::ContextPtr;
using detail::SurfacePtr;

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Paints background, then text, then frame, so the frame stays visible over the fill. The lines
// arrive already broken and sized by the layout; nothing is wrapped or shrunk here.
void drawText(cairo_t* cr, const TextShape& t) {
    if (!t.fill.none) {
        setColor(cr, t.fill);
        cairo_rectangle(cr, t.x, t.y, t.w, t.h);
        cairo_fill(cr);
    }
    if (!t.lines.empty()) {
        cairo_save(cr);
        cairo_rectangle(cr, t.x, t.y, t.w, t.h);
        cairo_clip(cr);
        // the text is set in a box of its own axes, centred on the memo and turned
        bool across = t.rotation % 180 != 0;
        // Text turned by a quarter runs along the memo's height, so its own box swaps the sides: a
        // memo 10 wide and 40 high gives a box 40 long and 10 deep.
        double bw = across ? t.h : t.w, bh = across ? t.w : t.h;
        cairo_translate(cr, t.x + t.w / 2, t.y + t.h / 2);
        // Positive cairo angles turn clockwise because y grows downwards; the minus sign makes a
        // positive rotation counter-clockwise.
        if (t.rotation != 0) cairo_rotate(cr, -t.rotation * std::numbers::pi / 180.0);
        cairo_translate(cr, -bw / 2, -bh / 2);
        detail::SelectFont(cr, t.font);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        double lh = fe.ascent + fe.descent;
        double total = lh * static_cast<double>(t.lines.size());
        // Top of the first line inside the turned box. With a depth of 20, padding 1 and two lines
        // of 4, Top gives 1, Center gives 6 and Bottom gives 11.
        double top = t.padding;
        if (t.valign == VAlign::Center) top = (bh - total) / 2;
        else if (t.valign == VAlign::Bottom) top = bh - t.padding - total;
        setColor(cr, t.color);
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            const std::string& line = t.lines[i];
            // An empty line draws nothing but still takes its height, since the position comes
            // from the index.
            if (line.empty()) continue;
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            double x = t.padding;
            // Alignment uses the advance, not the inked width, which is also the measure the
            // layout checks against the box.
            if (t.align == HAlign::Center) x = (bw - e.x_advance) / 2;
            else if (t.align == HAlign::Right) x = bw - t.padding - e.x_advance;
            // cairo_show_text places the baseline, so the ascent is added to the top of the line.
            cairo_move_to(cr, x, top + fe.ascent + lh * static_cast<double>(i));
            cairo_show_text(cr, line.c_str());
        }
        cairo_restore(cr);
    }
    // Runs after the restore on purpose: half of the stroke's width lies outside the box and the
    // text's clip would cut it off.
    if (t.frame.any()) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, t.frame.width);
        auto seg = [&](double x1, double y1, double x2, double y2) {
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
        };
        if (t.frame.left) seg(t.x, t.y, t.x, t.y + t.h);
        if (t.frame.top) seg(t.x, t.y, t.x + t.w, t.y);
        if (t.frame.right) seg(t.x + t.w, t.y, t.x + t.w, t.y + t.h);
        if (t.frame.bottom) seg(t.x, t.y + t.h, t.x + t.w, t.y + t.h);
        cairo_stroke(cr);
    }
}

// Fits the modules into the shape's box: stretched on both axes, or with square modules centred in
// the box when the aspect is kept.
void drawMatrix(cairo_t* cr, const ImageShape& s, const ModuleMatrix& m) {
    if (m.empty()) return;
    double mw = s.w / m.width, mh = s.h / m.height;
    double ox = s.x, oy = s.y;
    if (s.keepAspect) {
        // A matrix of 10 by 10 in a box 30 by 20 gets modules of 2 mm and starts 5 mm in from the
        // left.
        double k = std::min(mw, mh);
        mw = mh = k;
        ox += (s.w - k * m.width) / 2;
        oy += (s.h - k * m.height) / 2;
    }
    // The light modules are painted white as one ground, so the code keeps its contrast over a
    // coloured band or rectangle.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, ox, oy, mw * m.width, mh * m.height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width;) {
            if (!m.at(x, y)) {
                ++x;
                continue;
            }
            // Neighbouring dark modules in a row become one rectangle, which avoids antialiased
            // seams between them and keeps the path short.
            int run = x;
            while (run < m.width && m.at(run, y)) ++run;
            cairo_rectangle(cr, ox + x * mw, oy + y * mh, (run - x) * mw, mh);
            x = run;
        }
    }
    cairo_fill(cr);
}

// A matrix takes precedence over picture bytes. The bytes are decoded again at each drawing;
// nothing is cached here.
void drawImage(cairo_t* cr, const ImageShape& s) {
    if (s.matrix) {
        drawMatrix(cr, s, *s.matrix);
        return;
    }
    if (!s.bytes) return;
    SurfacePtr img = detail::DecodeImage(*s.bytes);
    if (!img) return;  // not an image the engine reads: the picture stays empty
    double iw = cairo_image_surface_get_width(img.get()), ih = cairo_image_surface_get_height(img.get());
    // A zero scale would put the cairo context into a lasting error state and spoil everything
    // drawn after it, so empty images and boxes leave early.
    if (iw <= 0 || ih <= 0 || s.w <= 0 || s.h <= 0) return;
    double sx = s.w / iw, sy = s.h / ih, ox = s.x, oy = s.y;
    if (s.keepAspect) {
        // The smaller factor keeps the whole image inside the box: 200 by 100 pixels in 50 by 50
        // mm scales by 0.25 and moves down 12.5 mm to be centred.
        sx = sy = std::min(sx, sy);
        ox += (s.w - iw * sx) / 2;
        oy += (s.h - ih * sy) / 2;
    }
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, img.get(), 0, 0);
    // After the scaling, one unit is one image pixel, so this rectangle covers exactly the
    // picture.
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Draws one page on a context whose unit is the mm, origin at the paper's corner.
void drawPage(cairo_t* cr, const PreparedPage& page) {
    // The layout measures with the same hinting switched off. With hinted metrics here, widths
    // would vary with the resolution and lines that were found to fit could overrun their boxes.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    cairo_save(cr);
    // Shape coordinates count from the margins, not from the paper's edge.
    cairo_translate(cr, page.Left, page.Top);
    // Shapes are painted in list order, so later ones cover earlier ones.
    for (const Shape& shape : page.Shapes) {
        std::visit(
            [&](const auto& s) {
                using T = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<T, TextShape>) {
                    drawText(cr, s);
                } else if constexpr (std::is_same_v<T, LineShape>) {
                    setColor(cr, s.color);
                    cairo_set_line_width(cr, s.width);
                    cairo_move_to(cr, s.x1, s.y1);
                    cairo_line_to(cr, s.x2, s.y2);
                    cairo_stroke(cr);
                } else if constexpr (std::is_same_v<T, RectShape>) {
                    cairo_rectangle(cr, s.x, s.y, s.w, s.h);
                    if (!s.fill.none) {
                        setColor(cr, s.fill);
                        // Keeps the path alive for the stroke that may follow.
                        cairo_fill_preserve(cr);
                    }
                    if (!s.stroke.none && s.width > 0) {
                        setColor(cr, s.stroke);
                        cairo_set_line_width(cr, s.width);
                        cairo_stroke(cr);
                    }
                    // With no stroke the preserved path would still be there and would join the
                    // next shape's path.
                    cairo_new_path(cr);
                } else {
                    drawImage(cr, s);
                }
            },
            shape);
    }
    cairo_restore(cr);
}

// Write callback shared by the PDF and PNG streams; closure is the std::string that collects the
// bytes.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws a page at the given resolution on white. The result is an RGB24 surface, flushed so that
// callers may read its pixels directly.
SurfacePtr rasterise(const PreparedPage& page, double dpi) {
    double scale = dpi / 25.4;
    // Rounds to the nearest pixel: A4 at 300 dpi becomes 2480 by 3508.
    int w = static_cast<int>(page.Width * scale + 0.5), h = static_cast<int>(page.Height * scale + 0.5);
    if (w <= 0 || h <= 0 || w > 30000 || h > 30000) throw Error("Resolução de imagem inválida");
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    ContextPtr cr(cairo_create(s.get()));
    // A new RGB24 surface starts out black, so the paper has to be painted first.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    drawPage(cr.get(), page);
    cairo_surface_flush(s.get());
    return s;
}

// Compresses 8-bit rows (grey, or RGB triples) into *out (freed by the caller with free()).
// No C++ objects live across setjmp.
bool encodeJpeg(const unsigned char* pixels, int width, int height, bool gray, int quality, int dpi,
                unsigned char** out, unsigned long* size) {
    jpeg_compress_struct info;
    detail::JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = detail::jpegFail;
    // Errors from the libjpeg calls below land here. The output buffer is not freed on this path;
    // the caller frees it whether or not the call succeeded.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the buffer itself when *out starts as null, which is how
    // ExportJpg calls it.
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set already, and resets the other parameters, so the quality and
    // the density must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The resolution in the JFIF header: a print path that sizes by it gets the page's size.
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;  // dots per inch
    info.X_density = info.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&info, TRUE);
    std::size_t rowBytes = static_cast<std::size_t>(width) * (gray ? 1 : 3);
    while (info.next_scanline < info.image_height) {
        // The cast only satisfies libjpeg's signature; the compressor does not write to its input
        // rows.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + rowBytes * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the remaining data and stores the final pointer and length in *out and *size.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

// Builds the whole document in memory. The string is declared before the surface, so it outlives
// the surface that writes into it.
std::string ExportPdf(const PreparedReport& report, const PdfOptions& options) {
    std::string out;
    const PreparedPage* first = report.Pages.empty() ? nullptr : &report.Pages.front();
    // The surface needs a size at creation; a report without pages falls back to A4.
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(appendTo, &out, (first ? first->Width : 210) * kPointsPerMm,
                                                           (first ? first->Height : 297) * kPointsPerMm));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw Error("Falha ao criar o PDF");
    auto meta = [&](cairo_pdf_metadata_t key, const std::string& v) {
        if (!v.empty()) cairo_pdf_surface_set_metadata(surface.get(), key, v.c_str());
    };
    meta(CAIRO_PDF_METADATA_TITLE, options.Title);
    meta(CAIRO_PDF_METADATA_SUBJECT, options.Subject);
    meta(CAIRO_PDF_METADATA_KEYWORDS, options.Keywords);
    meta(CAIRO_PDF_METADATA_AUTHOR, options.Author);
    meta(CAIRO_PDF_METADATA_CREATOR, options.Creator);
    {
        ContextPtr cr(cairo_create(surface.get()));
        for (const PreparedPage& page : report.Pages) {
            // The size applies to the current page and has to be set before anything is drawn on
            // it, so pages of different sizes can share one document.
            cairo_pdf_surface_set_size(surface.get(), page.Width * kPointsPerMm, page.Height * kPointsPerMm);
            // Without the save and restore pair the mm scale would multiply from page to page.
            cairo_save(cr.get());
            cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
            drawPage(cr.get(), page);
            cairo_restore(cr.get());
            cairo_show_page(cr.get());
        }
        // A cairo context keeps its first error and ignores later drawing, so a single check after
        // the loop covers the pages.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            throw Error(std::string("Falha ao desenhar o PDF: ") + cairo_status_to_string(cairo_status(cr.get())));
    }
    // Writes the end of the document through appendTo. The bytes in out are complete only after
    // this call, so it must come before the return.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("Falha ao gravar o PDF: ") +
                    cairo_status_to_string(cairo_surface_status(surface.get())));
    return out;
}

namespace {

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    // A failure to create the directory is not reported here; it shows when the file cannot be
    // opened.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    if (!o) throw Error("Não foi possível gravar o arquivo " + file.string());
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered data may fail to reach the disk as late as the close, so the stream is tested again
    // afterwards.
    o.close();
    if (!o) throw Error("Não foi possível gravar o arquivo " + file.string());
}

}  // namespace

void ExportPdfFile(const PreparedReport& report, const std::filesystem::path& file, const PdfOptions& options) {
    writeFile(file, ExportPdf(report, options));
}

// Writes one file per page and returns the paths in page order; a report without pages gives an
// empty list.
std::vector<std::filesystem::path> ExportJpg(const PreparedReport& report, const std::filesystem::path& file,
                                             const JpgOptions& options) {
    if (options.Quality < 1 || options.Quality > 100) throw Error("Qualidade de JPEG inválida");
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < report.Pages.size(); ++i) {
        SurfacePtr s = rasterise(report.Pages[i], options.Dpi);
        int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
        const unsigned char* data = cairo_image_surface_get_data(s.get());
        int stride = cairo_image_surface_get_stride(s.get());
        int comps = options.Monochrome ? 1 : 3;
        // Packed rows without padding, which is what encodeJpeg assumes when it steps through
        // them.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * comps);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            unsigned char* dst = pixels.data() + static_cast<std::size_t>(y) * w * comps;
            for (int x = 0; x < w; ++x) {
                unsigned r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
                if (options.Monochrome) {
                    // Weighted brightness cut at 128: pure red gives 76 and turns black, pure
                    // green gives 149 and turns white.
                    dst[x] = (r * 299 + g * 587 + b * 114) / 1000 < 128 ? 0 : 255;
                } else {
                    dst[3 * x] = static_cast<unsigned char>(r);
                    dst[3 * x + 1] = static_cast<unsigned char>(g);
                    dst[3 * x + 2] = static_cast<unsigned char>(b);
                }
            }
        }
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        bool ok = encodeJpeg(pixels.data(), w, h, options.Monochrome, options.Quality, options.Dpi, &jpeg, &size);
        // The bytes are copied into a string so that libjpeg's malloc'ed buffer can be freed
        // before any exception is thrown.
        std::string bytes = ok && jpeg ? std::string(reinterpret_cast<char*>(jpeg), size) : std::string();
        std::free(jpeg);
        if (!ok) throw Error("Falha ao gerar o JPEG da página " + std::to_string(i + 1));
        std::filesystem::path target = file;
        // The page number goes in front of the extension: "out.jpg" becomes "out.1.jpg",
        // "out.2.jpg" and so on.
        target.replace_extension("." + std::to_string(i + 1) + file.extension().string());
        writeFile(target, bytes);
        files.push_back(target);
    }
    return files;
}

// The page index counts from 0, while the error message counts from 1.
GrayImage RenderPageGray(const PreparedReport& report, std::size_t page, double dpi) {
    if (page >= report.Pages.size()) throw Error("Página inexistente: " + std::to_string(page + 1));
    SurfacePtr s = rasterise(report.Pages[page], dpi);
    GrayImage g;
    g.Width = cairo_image_surface_get_width(s.get());
    g.Height = cairo_image_surface_get_height(s.get());
    g.Pixels.resize(static_cast<std::size_t>(g.Width) * g.Height);
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < g.Height; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < g.Width; ++x) {
            std::uint32_t p = row[x];
            unsigned r = (p >> 16) & 0xFF, gg = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 1000, so white stays 255 and the result fits a byte.
            g.Pixels[static_cast<std::size_t>(y) * g.Width + x] =
                static_cast<std::uint8_t>((r * 299 + gg * 587 + b * 114) / 1000);
        }
    }
    return g;
}

}  // namespace platform::report

namespace platform::report {

// Exports a horizontal strip of a page; top and bottom are in mm from the paper's upper edge, and
// a negative bottom means down to the foot.
std::string ExportPagePng(const PreparedReport& report, std::size_t page, double dpi, bool monochrome, double top,
                          double bottom) {
    if (page >= report.Pages.size()) throw Error("Página inexistente: " + std::to_string(page + 1));
    detail::SurfacePtr whole = rasterise(report.Pages[page], dpi);
    const int w = cairo_image_surface_get_width(whole.get()), h = cairo_image_surface_get_height(whole.get());
    const double scale = dpi / 25.4;
    // At 254 dpi the scale is 10, so top 10 and bottom 50 take rows 100 to 499. Strips that share
    // an edge round it alike and meet without a gap or a doubled row.
    const int y0 = std::clamp(static_cast<int>(top * scale + 0.5), 0, h);
    const int y1 = bottom < 0 ? h : std::clamp(static_cast<int>(bottom * scale + 0.5), y0, h);
    // Clamping can leave nothing, for instance when top lies below the page, and a PNG needs at
    // least one row.
    if (y1 <= y0) throw Error("Faixa de página vazia");
    detail::SurfacePtr strip(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, y1 - y0));
    cairo_surface_flush(whole.get());
    const unsigned char* from = cairo_image_surface_get_data(whole.get());
    unsigned char* to = cairo_image_surface_get_data(strip.get());
    const int fromStride = cairo_image_surface_get_stride(whole.get()),
              toStride = cairo_image_surface_get_stride(strip.get());
    for (int y = y0; y < y1; ++y) {
        auto* src = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
        auto* dst = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y - y0) * toStride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = src[x];
            if (monochrome) {
                unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                p = (r * 299 + g * 587 + b * 114) / 1000 < 128 ? 0xFF000000u : 0xFFFFFFFFu;
            }
            dst[x] = p;
        }
    }
    // The strip was filled through its raw pointer, so cairo must be told before it encodes the
    // pixels.
    cairo_surface_mark_dirty(strip.get());
    std::string out;
    if (cairo_surface_write_to_png_stream(strip.get(), appendTo, &out) != CAIRO_STATUS_SUCCESS)
        throw Error("Falha ao gerar o PNG da página " + std::to_string(page + 1));
    return out;
}

}  // namespace platform::report
