/*
 * Builds and checks the identifiers of a fiscal document. The key path runs from GerarChaveAcesso,
 * through GerarCodigoNumerico when no code was given, to a check digit over the finished text. The
 * validators first fix the length, then read digits by position, and report a bad value as false.
 * The only state kept between calls is a random generator per thread.
 */
#include "nfe/model/DFeUtil.h"

#include <openssl/sha.h>

#include <chrono>
#include <limits>
#include <random>

#include "foundation/CamposFixos.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/CheckDigit.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace nfe {

namespace {

int AnoCorrente() {
    // The clock counts in UTC, so around midnight on 31 December the year can differ from the
    // local one.
    auto hoje = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day{hoje}.year());
}

// Modulus-11 digit with weights 1..n from the rightmost digit.
int DigitoPesosCrescentes(std::string_view digitos) {
    const int v = platform::checkDigitValue(digitos, {.firstWeight = 1, .lastWeight = std::numeric_limits<int>::max()});
    // A remainder of 10 does not fit in one digit and is written as 0.
    return v >= 10 ? 0 : v;
}

}  // namespace

std::int64_t GerarCodigoNumerico(std::int64_t numero, int digitos) {
    thread_local std::mt19937_64 gerador{std::random_device{}()};
    std::int64_t limite = 1;
    for (int i = 0; i < digitos; ++i) limite *= 10;
    // Both bounds are inclusive: 8 digits give limite 100000000 and draws up to 99999998. digitos
    // must be at least 1, otherwise the upper bound falls below 0.
    std::uniform_int_distribution<std::int64_t> dist(0, limite - 2);
    for (;;) {
        std::int64_t c = dist(gerador);
        if (ValidarCodigoNumerico(c, numero, digitos)) return c;
    }
}

std::string GerarChaveAcesso(int cUF, platform::Timestamp dataEmissao, std::string_view CNPJCPF, int serie,
                             std::int64_t numero, int tpEmis, std::int64_t codigo, int modelo, int digitoSite) {
    // The site digit takes one place from the code, so both forms have 43 digits before the check
    // digit.
    const int largura = digitoSite == -1 ? 8 : 7;
    if (codigo == -1 || codigo == 0) codigo = GerarCodigoNumerico(numero, largura);
    else if (codigo < -1) codigo = 0;

    const auto data = platform::dateOf(dataEmissao);
    const int ano = platform::yearOf(data) % 100;
    const int mes = static_cast<int>(platform::monthOf(data));

    // Zero-filled on the left; a longer part keeps its first digits.
    using quenzo::NDigitado;
    // The month needs the factor 100 and the padding: March 2005 gives 5 * 100 + 3 = 503, written
    // as 0503.
    std::string chave = NDigitado(cUF, 2) + NDigitado(ano * 100 + mes, 4) + NDigitado(SomenteDigitos(CNPJCPF), 14) +
                        NDigitado(modelo, 2) + NDigitado(serie, 3) + NDigitado(numero, 9) + NDigitado(tpEmis, 1);
    if (digitoSite == -1) chave += NDigitado(codigo, 8);
    else chave += NDigitado(digitoSite, 1) + NDigitado(codigo, 7);
    int digito = 0;
    // The digit covers everything before it, so it must be computed after the last part is
    // appended.
    GerarDigitoChaveAcesso(digito, chave);
    return chave + std::to_string(digito);
}

std::string CalcularHashCSRT(std::string_view CSRT, std::string_view chave) {
    // An accented letter is two bytes in UTF-8 but one in Latin-1, so hashing without this
    // conversion would change the digest.
    std::string bytes = platform::text::utf8ToLatin1(std::string(CSRT) + std::string(chave));
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return platform::crypto::encodeBase64(std::string_view(reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH));
}

bool ValidarNumeroRE(std::string_view numero) { return ValidarNumeroRE(numero, AnoCorrente()); }

bool ValidarNumeroRE(std::string_view numero, int anoAtual) {
    if (numero.empty() || numero == "000000000000") return true;
    // The length must be settled before the fixed positions below are read.
    if (numero.size() != 12 || !ValidarNumeros(numero)) return false;
    const int yy = anoAtual % 100;
    const int ano = (numero[0] - '0') * 10 + (numero[1] - '0');
    const int sequencia = std::stoi(std::string(numero.substr(9, 3)));
    // With anoAtual 2024 the years 23 to 25 pass. Three digits cannot exceed 999, so the sequence
    // test in effect rejects 000.
    return ano >= yy - 1 && ano <= yy + 1 && sequencia >= 1 && sequencia <= 999;
}

bool ValidarDrawback(std::string_view numero) { return ValidarDrawback(numero, AnoCorrente()); }

bool ValidarDrawback(std::string_view numero, int anoAtual) {
    std::string d = SomenteDigitos(numero);
    // 20240012345 becomes 240012345, which puts the two-digit year in front.
    if (d.size() == 11) d = d.substr(2);
    if (d.size() != 9) return false;
    const int yy = anoAtual % 100;
    const int ano = (d[0] - '0') * 10 + (d[1] - '0');
    if (ano < yy - 2 || ano > yy + 2) return false;
    return DigitoModulo11(std::string_view(d).substr(0, 8)) == d[8] - '0';
}

bool ValidarRECOPI(std::string_view numero) {
    std::string d = SomenteDigitos(numero);
    if (d.size() != 20) return false;
    // The second digit is computed over the first one too, so the order of the two is fixed.
    return DigitoPesosCrescentes(std::string_view(d).substr(0, 18)) == d[18] - '0' &&
           DigitoPesosCrescentes(std::string_view(d).substr(0, 19)) == d[19] - '0';
}

bool ValidarNVE(std::string_view nve) {
    auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return nve.size() == 6 && letra(nve[0]) && letra(nve[1]) && ValidarNumeros(nve.substr(2));
}

}  // namespace nfe
