/*
 * Runs the command-line tools pdftotext and pdftoppm on a PDF and turns what they produce into
 * data a test can check. LerPaginasPdf gives word boxes in millimetres, which ConferirPaginas
 * holds against the prepared report's layout and PalavrasAusentes against an expected text. The
 * remaining functions give pages as PNG files, or a page or an encoded image as grey pixels. A
 * tool that exits non-zero is recorded with EXPECT, which does not stop the test, so callers still
 * get whatever could be read.
 */
#include "tests/support/PaginasPdf.h"

#include "platform/report/Internal.h"
#include "tests/support/Command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace testsupport {

namespace {

// A PDF point is 1/72 inch and an inch 25.4 mm: a page 595.28 points wide becomes about 210 mm.
constexpr double kMmPorPonto = 25.4 / 72.0;
// pdftotext and cairo measure the same font; this much play covers their rounding.
constexpr double kFolga = 0.2;

std::string desfazerEntidades(std::string s) {
    // "&amp;" must stay last: "&amp;lt;" stands for the text "&lt;", and undoing the ampersand
    // first would turn it into "<". Searching on from p + 1 likewise keeps a character just
    // produced from starting another entity.
    static const std::pair<const char*, const char*> kEntidades[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                                     {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (auto [de, para] : kEntidades)
        for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + 1))
            s.replace(p, std::strlen(de), para);
    return s;
}

std::string descrever(const PalavraPdf& p) {
    std::ostringstream o;
    o << "\"" << p.texto << "\" (" << p.x0 << ", " << p.y0 << ")-(" << p.x1 << ", " << p.y1 << ")";
    return o.str();
}

}  // namespace

std::vector<PaginaPdf> LerPaginasPdf(const std::filesystem::path& pdf) {
    auto r = runCommand({"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<PaginaPdf> paginas;
    static const std::regex kPagina(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    // Coordinates may carry a minus sign, since a word can start left of or above the page; such
    // words must be kept for ConferirPaginas to report.
    static const std::regex kPalavra(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
    std::istringstream in(r.output);
    std::string linha;
    std::smatch m;
    while (std::getline(in, linha)) {
        if (std::regex_search(linha, m, kPagina)) {
            // Words that follow go to the page opened last, so the order of the tool's lines
            // decides which page a word is on.
            paginas.push_back({std::stod(m[1]) * kMmPorPonto, std::stod(m[2]) * kMmPorPonto, {}});
        } else if (std::regex_search(linha, m, kPalavra) && !paginas.empty()) {
            paginas.back().palavras.push_back({std::stod(m[1]) * kMmPorPonto, std::stod(m[2]) * kMmPorPonto,
                                               std::stod(m[3]) * kMmPorPonto, std::stod(m[4]) * kMmPorPonto,
                                               desfazerEntidades(m[5])});
        }
    }
    return paginas;
}

std::vector<std::string> ConferirPaginas(const std::vector<PaginaPdf>& paginas,
                                         const platform::report::PreparedReport& preparado) {
    std::vector<std::string> falhas;
    // A different page count is one failure, not the end: the pages both sides have are still
    // compared.
    if (paginas.size() != preparado.Pages.size())
        falhas.push_back("o PDF tem " + std::to_string(paginas.size()) + " páginas, o relatório " +
                         std::to_string(preparado.Pages.size()));
    for (std::size_t i = 0; i < std::min(paginas.size(), preparado.Pages.size()); ++i) {
        const PaginaPdf& pg = paginas[i];
        const auto& prep = preparado.Pages[i];
        std::string onde = "página " + std::to_string(i + 1) + ": ";
        struct Caixa {
            double x0, y0, x1, y1;
        };
        std::vector<Caixa> caixas;
        // Shapes are placed relative to the page's Left and Top; adding these gives the same
        // origin as the words, the page's corner.
        for (const auto& s : prep.Shapes)
            if (auto t = std::get_if<platform::report::TextShape>(&s))
                caixas.push_back({prep.Left + t->x, prep.Top + t->y, prep.Left + t->x + t->w, prep.Top + t->y + t->h});
        for (const PalavraPdf& p : pg.palavras) {
            if (p.x0 < -kFolga || p.y0 < -kFolga || p.x1 > pg.largura + kFolga || p.y1 > pg.altura + kFolga)
                falhas.push_back(onde + descrever(p) + " fora da página");
            // One box must hold the whole word, give or take kFolga; a word that is only covered
            // by two boxes together fails.
            bool dentro = std::any_of(caixas.begin(), caixas.end(), [&](const Caixa& c) {
                return p.x0 >= c.x0 - kFolga && p.y0 >= c.y0 - kFolga && p.x1 <= c.x1 + kFolga && p.y1 <= c.y1 + kFolga;
            });
            if (!dentro) falhas.push_back(onde + descrever(p) + " fora da sua caixa");
        }
        for (std::size_t a = 0; a < pg.palavras.size(); ++a)
            for (std::size_t b = a + 1; b < pg.palavras.size(); ++b) {
                const PalavraPdf &p = pg.palavras[a], &q = pg.palavras[b];
                // Length shared on each axis, negative when the words are apart. Spans 10 to 20
                // and 19.9 to 30 share 0.1, within the play; from 19.5 they share 0.5, reported
                // only if the heights overlap by more than kFolga too.
                double dx = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
                double dy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
                if (dx > kFolga && dy > kFolga) falhas.push_back(onde + descrever(p) + " sobre " + descrever(q));
            }
    }
    return falhas;
}

std::vector<std::string> PalavrasAusentes(const std::vector<PaginaPdf>& paginas, std::string_view texto) {
    std::map<std::string, int> vistas;
    for (const PaginaPdf& pg : paginas)
        for (const PalavraPdf& p : pg.palavras) ++vistas[p.texto];
    std::vector<std::string> ausentes;
    std::istringstream in{std::string(texto)};
    std::string palavra;
    while (in >> palavra) {
        // Each match uses up one sighting, so "a a" against a single "a" on the pages returns one
        // "a". Words must match exactly, punctuation included; page and order do not count.
        auto it = vistas.find(palavra);
        if (it == vistas.end() || it->second == 0) ausentes.push_back(palavra);
        else --it->second;
    }
    return ausentes;
}

std::vector<std::filesystem::path> PaginasPng(const std::filesystem::path& pdf, const std::filesystem::path& pasta,
                                              int dpi) {
    std::filesystem::create_directories(pasta);
    std::string prefixo = (pasta / pdf.stem()).string();
    auto r = runCommand({"pdftoppm", "-png", "-r", std::to_string(dpi), pdf.string(), prefixo});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::filesystem::path> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        if (e.path().extension() == ".png" && e.path().stem().string().rfind(pdf.stem().string(), 0) == 0)
            arquivos.push_back(e.path());
    // A directory is listed in no set order; pdftoppm pads page numbers with zeros, so sorting by
    // name gives page order.
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
}

PaginaCinza PaginaEmCinza(const std::filesystem::path& pdf, int pagina, int dpi) {
    const std::filesystem::path saida = pdf.parent_path() / (pdf.stem().string() + "-cinza");
    auto r = runCommand({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", std::to_string(pagina), "-l",
                         std::to_string(pagina), "-singlefile", pdf.string(), saida.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // binary PGM: "P5", width, height, maximum, one blank, the pixels
    std::ifstream in(saida.string() + ".pgm", std::ios::binary);
    std::string magica;
    PaginaCinza p;
    int maximo = 0;
    in >> magica >> p.largura >> p.altura >> maximo;
    // Takes exactly one byte. Skipping blanks here would also swallow first pixels whose value
    // happens to be that of a space or line break.
    in.get();
    EXPECT_EQ(magica, "P5");
    p.pixels.resize(static_cast<std::size_t>(p.largura) * p.altura);
    in.read(reinterpret_cast<char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size()));
    EXPECT_TRUE(in) << "PGM incompleto";
    return p;
}

PaginaCinza ImagemEmCinza(const std::string& bytes) {
    PaginaCinza p;
    auto s = platform::report::detail::DecodeImage(bytes);
    if (!s) return p;
    p.largura = cairo_image_surface_get_width(s.get());
    p.altura = cairo_image_surface_get_height(s.get());
    const unsigned char* d = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    p.pixels.resize(static_cast<std::size_t>(p.largura) * p.altura);
    // Rows in the surface are stride bytes apart, which may exceed the width's own bytes, while
    // the result is packed without gaps. The mask keeps the lowest byte of each 32-bit pixel:
    // 0x00FF8040 gives 0x40, or 64.
    for (int y = 0; y < p.altura; ++y)
        for (int x = 0; x < p.largura; ++x)
            p.pixels[static_cast<std::size_t>(y) * p.largura + x] =
                static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] & 0xFF);
    return p;
}

}  // namespace testsupport
