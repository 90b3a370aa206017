#pragma once
// Pages of a PDF looked at as a person would: the words pdftotext -bbox finds, each checked
// against the page, the text boxes the report engine laid out and the other words.
#include "platform/report/Report.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct PalavraPdf {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // mm from the page's top left corner
    std::string texto;
};

struct PaginaPdf {
    double largura = 0, altura = 0;  // mm
    std::vector<PalavraPdf> palavras;
};

// The words of every page (pdftotext -bbox); a failure of the tool fails the test.
std::vector<PaginaPdf> LerPaginasPdf(const std::filesystem::path& pdf);

// What a reader would object to, one line each: a word outside its page, a word outside every
// text box the engine laid out on that page, two words over each other. Empty when all is well.
std::vector<std::string> ConferirPaginas(const std::vector<PaginaPdf>& paginas,
                                         const platform::report::PreparedReport& preparado);

// The blank-separated pieces of the text that no page shows (each as often as it is missing).
std::vector<std::string> PalavrasAusentes(const std::vector<PaginaPdf>& paginas, std::string_view texto);

// Every page as a PNG (pdftoppm) into the folder, for a person to look at; returns the files.
std::vector<std::filesystem::path> PaginasPng(const std::filesystem::path& pdf, const std::filesystem::path& pasta,
                                              int dpi = 100);

// One page drawn by pdftoppm in grey (8 bits a pixel), for bar-code readers.
struct PaginaCinza {
    int largura = 0, altura = 0;
    std::vector<std::uint8_t> pixels;
};
PaginaCinza PaginaEmCinza(const std::filesystem::path& pdf, int pagina, int dpi);

// A PNG or JPEG image in grey (its blue channel), for bar-code readers; no pixels when the bytes are
// neither.
PaginaCinza ImagemEmCinza(const std::string& bytes);

}  // namespace testsupport
