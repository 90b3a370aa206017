/*
 * Builds the texts and the picture of a slip's bar code, and checks a code or line given by a bank
 * against the title. Codigo is the source of it all: LinhaDigitavel cuts and reorders its digits,
 * GetBarras turns them into narrow and wide elements, and Imagem paints that pattern.
 * ConferirCodigoBarras goes the other way, using CodigoDaLinha when only a line was given and then
 * recomputing each part with the same helpers that build a code.
 */
#include "boleto/slips/kwCobCodBar.h"

#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"

#include <array>
#include <cstdlib>
#include <cstdint>

namespace boleto {

namespace {

constexpr int kAltura = 50;
constexpr std::uint32_t kPreto = 0x000000;
constexpr std::uint32_t kBranco = 0xFFFFFF;

// Part of s from the 1-based position i, n characters at most; empty past the end.
std::string Trecho(const std::string& s, std::size_t i, std::size_t n) {
    // Tests the start first because substr throws past the end; so a short Codigo gives short
    // pieces, not an exception.
    return i - 1 < s.size() ? s.substr(i - 1, n) : std::string();
}

// A field of the line with its modulo-10 digit, a dot after the first five characters.
std::string CampoLinha(const std::string& valor) {
    const std::string campo = valor + CalcularModulo10(valor);
    return Trecho(campo, 1, 5) + "." + Trecho(campo, 6, campo.size());
}

}  // namespace

std::string ValorCodigoBarra(platform::Currency valor) {
    // The raw value counts ten-thousandths: 12.345 is 123450, plus 50 and divided by 100 gives
    // 1235, so "0000001235".
    const std::int64_t unidades = valor.raw();
    const std::int64_t centavos = (std::llabs(unidades) + 50) / 100;
    std::string digitos = std::to_string(centavos);
    // The field has ten digits: a longer amount would shift the code and print another amount.
    if (digitos.size() > 10)
        throw platform::Exception("Valor do boleto acima do que o código de barras comporta (até 99.999.999,99)");
    if (digitos.size() < 10) digitos.insert(0, 10 - digitos.size(), '0');
    // A negative amount that rounds to zero cents gets no sign. With the sign the text has eleven
    // characters and so matches no amount field.
    return unidades < 0 && centavos != 0 ? "-" + digitos : digitos;
}

// The caller leaves position 5 out of semDigito, as the digit would otherwise enter its own sum.
std::string DigitoCodigoBarra(std::string_view semDigito) {
    const std::string dv = CalcularModulo11(semDigito, 9, false);
    return dv == "0" ? "1" : dv;
}

std::string CodigoDaLinha(const std::string& linha) {
    if (linha.size() != 47 || ExtrairDigitos(linha) != linha) return {};
    // From 0, the line's characters 9, 20 and 31 are the modulo-10 digits and are dropped
    // unchecked. Characters 32 to 46 (general digit, factor, amount) move ahead of the free field:
    // 4 + 15 + 5 + 10 + 10 = 44.
    return linha.substr(0, 4) + linha.substr(32, 15) + linha.substr(4, 5) + linha.substr(10, 10) + linha.substr(21, 10);
}

// Needs at least one entry in valores, since the mismatch text reads the first. An amount past ten
// digits throws instead of giving a text. The length is tested before any substr, which relies on
// it.
std::string ConferirCodigoBarras(const std::string& codigoDado, const std::string& linha, const std::string& banco,
                                 platform::Timestamp vencimento, const std::vector<platform::Currency>& valores,
                                 const std::string& nossoNumero) {
    if (codigoDado.empty() && linha.empty()) return {};
    const std::string codigo = codigoDado.empty() ? CodigoDaLinha(linha) : codigoDado;
    if (codigo.empty()) return "linha digitável inválida: " + linha;
    if (codigo.size() != 44 || ExtrairDigitos(codigo) != codigo) return "código de barras sem 44 dígitos: " + codigo;
    if (codigo.substr(0, 3) != banco) return "código de barras do banco " + codigo.substr(0, 3) + ", não " + banco;
    if (codigo[3] != '9') return "código de barras em outra moeda: " + codigo;
    const std::string dv = DigitoCodigoBarra(codigo.substr(0, 4) + codigo.substr(5));
    if (codigo.substr(4, 1) != dv) return "dígito do código de barras " + codigo.substr(4, 1) + ", não " + dv;
    const std::string fator = FormatarCampo(CalcularFatorVencimento(vencimento), 4, false, '0');
    if (codigo.substr(5, 4) != fator)
        return "fator de vencimento " + codigo.substr(5, 4) + " no código de barras, não " + fator;
    bool valor = false;
    for (const platform::Currency& v : valores) valor = valor || codigo.substr(9, 10) == ValorCodigoBarra(v);
    if (!valor) return "valor " + codigo.substr(9, 10) + " no código de barras, não " + ValorCodigoBarra(valores.at(0));
    if (!linha.empty()) {
        TkwCobCodBar esperado;
        esperado.Codigo = codigo;
        // Rebuilding the line from the code also catches wrong modulo-10 digits, which
        // CodigoDaLinha discards.
        if (linha != ExtrairDigitos(esperado.LinhaDigitavel()))
            return "linha digitável " + linha + " não confere com o código de barras " + codigo;
    }
    // The free field is the bank's own, but every bank writes the title's number in it.
    if (nossoNumero.empty() || codigo.find(nossoNumero, 19) == std::string::npos)
        return "código de barras " + codigo + " sem o nosso número " + nossoNumero;
    return {};
}

std::string TkwCobCodBar::LinhaDigitavel() const {
    if (!LinhaDig_Integracao.empty()) return LinhaDig_Integracao;
    // The 25 digits of the free field are split 5, 10 and 10; the first part follows bank and
    // currency.
    return CampoLinha(Trecho(Codigo, 1, 4) + Trecho(Codigo, 20, 5)) + " " + CampoLinha(Trecho(Codigo, 25, 10)) + " " +
           CampoLinha(Trecho(Codigo, 35, 10)) + " " + Trecho(Codigo, 5, 1) + " " + Trecho(Codigo, 6, 14);
}

std::string TkwCobCodBar::GetBarras() const {
    static constexpr std::array<const char*, 10> kDigitos = {"00110", "10001", "01001", "11000", "00101",
                                                             "10100", "01100", "00011", "10010", "01010"};
    std::string digitos = Codigo;
    // Must come before the table lookup, where another character would index outside the ten
    // patterns.
    for (char c : digitos)
        if (c < '0' || c > '9') return "Erro";
    if (digitos.size() % 2 != 0) digitos.insert(0, 1, '0');

    std::string r = "0000";
    // Digits go in pairs, the first in the bars and the second in the spaces between them: "12"
    // mixes 10001 and 01001 into 1001000011.
    for (std::size_t i = 0; i < digitos.size(); i += 2) {
        const char* barras = kDigitos[static_cast<std::size_t>(digitos[i] - '0')];
        const char* espacos = kDigitos[static_cast<std::size_t>(digitos[i + 1] - '0')];
        for (int k = 0; k < 5; ++k) {
            r += barras[k];
            r += espacos[k];
        }
    }
    return r + "100";
}

quenzo::TBitmap TkwCobCodBar::Imagem() const {
    const std::string barras = GetBarras();
    quenzo::TBitmap imagem;
    imagem.Height = kAltura;
    if (barras == "Erro") return imagem;  // the text is drawn at the left of an image with no width

    // For 44 digits: start 4, 22 pairs of 18 and stop 5 make 405. The width must be final before
    // Pixels is sized.
    for (char c : barras) imagem.Width += c == '1' ? 3 : 1;
    imagem.Pixels.resize(static_cast<std::size_t>(imagem.Width) * kAltura);
    int x = 0;
    for (std::size_t k = 0; k < barras.size(); ++k) {
        const int largura = barras[k] == '1' ? 3 : 1;
        // Elements alternate from a bar at index 0. Start and pairs have even lengths, so the stop
        // also begins with a bar.
        const std::uint32_t cor = k % 2 == 0 ? kPreto : kBranco;
        for (int y = 0; y < kAltura; ++y)
            for (int dx = 0; dx < largura; ++dx)
                imagem.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(imagem.Width) +
                              static_cast<std::size_t>(x + dx)] = cor;
        x += largura;
    }
    return imagem;
}

}  // namespace boleto
