#pragma once
// The forms a return file reaches a reader in, for the tests that read the outside return files:
// as it stands, CR LF without a break after the last line, LF, CR, and UTF-8 with its byte-order
// mark (every form of one file must give the same reading).
#include "platform/core/Text.h"

#include <string>
#include <vector>

namespace boletoteste {

// The lines of a file at CR LF, CR or LF.
inline std::vector<std::string> LinhasDoArquivo(const std::string& bytes) {
    std::vector<std::string> r;
    std::size_t inicio = 0;
    while (inicio < bytes.size()) {
        std::size_t fim = bytes.find_first_of("\r\n", inicio);
        if (fim == std::string::npos) fim = bytes.size();
        r.push_back(bytes.substr(inicio, fim - inicio));
        inicio = fim < bytes.size() && bytes[fim] == '\r' && fim + 1 < bytes.size() && bytes[fim + 1] == '\n' ? fim + 2
                                                                                                              : fim + 1;
    }
    return r;
}

inline std::string JuntarLinhas(const std::vector<std::string>& linhas, const std::string& quebra, bool quebraFinal) {
    std::string r;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        r += linhas[i];
        if (quebraFinal || i + 1 < linhas.size()) r += quebra;
    }
    return r;
}

enum TForma { fmOriginal, fmSemQuebraFinal, fmLF, fmCR, fmUTF8 };
inline std::vector<std::string> FormasDoArquivo(const std::string& bytes) {
    const std::vector<std::string> l = LinhasDoArquivo(bytes);
    return {bytes, JuntarLinhas(l, "\r\n", false), JuntarLinhas(l, "\n", true), JuntarLinhas(l, "\r", true),
            "\xEF\xBB\xBF" + platform::text::cp1252ToUtf8(JuntarLinhas(l, "\r\n", true))};
}

}  // namespace boletoteste
