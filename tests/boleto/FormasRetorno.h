#pragma once
// For the tests that read the outside return files: the forms a file reaches a reader in (as it
// stands, CR LF without a break after the last line, LF, CR, and UTF-8 with its byte-order mark;
// every form of one file must give the same reading), and the check of a whole reading against the
// one recorded.
#include "platform/core/File.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace boletoteste {

// The outside return files, CNAB 240 and 400, in order.
inline std::vector<std::filesystem::path> ArquivosDeRetorno() {
    std::vector<std::filesystem::path> arquivos;
    for (const char* layout : {"cnab240", "cnab400"})
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(ERP_SHARED_REF) / "cnab-returns" / layout))
            arquivos.push_back(e.path());
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
}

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

// The reading against the one recorded in pRegistrada, line by line, so that a difference names its
// file ("== " lines) and title. With the environment variable pVariavel set, the reading is written to
// the file it names instead, to record it anew after a change that means to alter what is read.
inline void CompararComRegistrada(const std::string& pLeitura, const std::filesystem::path& pRegistrada,
                                  const char* pVariavel) {
    if (const char* destino = std::getenv(pVariavel)) {
        std::ofstream(destino, std::ios::binary) << pLeitura;
        return;
    }
    const std::string esperado = platform::readRegularFile(pRegistrada).bytes;
    ASSERT_FALSE(esperado.empty()) << pRegistrada;
    std::istringstream a(pLeitura), b(esperado);
    std::string la, lb, onde;
    int n = 0;
    while (true) {
        const bool fa = static_cast<bool>(std::getline(a, la)), fb = static_cast<bool>(std::getline(b, lb));
        ++n;
        if (!fa && !fb) break;
        if (la.starts_with("== ")) onde = la;
        ASSERT_EQ(la, lb) << "line " << n << " of " << onde;
    }
}

}  // namespace boletoteste
