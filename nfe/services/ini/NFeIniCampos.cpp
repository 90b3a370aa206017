/*
 * Converts INI text to typed values and back. The reader looks up a field's key names in order in
 * an IniFile owned by someone else and hands the text it finds to the free parsing functions; what
 * happens to a missing or unreadable value depends on the field type, from a default to an
 * exception. The writer goes the other way: it formats each value, collects the lines in an
 * IniFile of its own and renders them once in Resultado. Parsers that report success by bool leave
 * their output argument untouched on failure.
 */
#include "nfe/services/ini/NFeIniCampos.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/CamposFixos.h"
#include "foundation/xml/ModeloBase.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

namespace nfe::ini {

namespace {

using platform::text::trim;
using quenzo::NMinimo;

// An empty piece counts as no number, so "10//2024" and "10:" fail in Data and Hora instead of
// reading a missing part as zero.
bool Digitos(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// On text that does not start with a number from_chars leaves `v` alone and the result is 0. Data
// and Hora check for digits and length first, so they cannot overflow here.
int Numero(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Empty pieces are kept: "1//2" gives "1", "" and "2", which lets callers count the parts. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> Partes(std::string_view s, std::string_view separadores) {
    std::vector<std::string_view> partes;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t p = s.find_first_of(separadores, inicio);
        partes.push_back(s.substr(inicio, p == std::string_view::npos ? std::string_view::npos : p - inicio));
        if (p == std::string_view::npos) return partes;
        inicio = p + 1;
    }
}

int AnoCorrente() {
    using namespace std::chrono;
    // system_clock counts in UTC, so near New Year this can differ from the local year.
    return static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
}

// A two-digit year lies within 50 years of the current one.
int AnoCompleto(std::string_view texto) {
    int ano = Numero(texto);
    // Three or four digits are taken literally; only shorter years are moved into the window.
    if (texto.size() > 2) return ano;
    const int corrente = AnoCorrente();
    // With 2024 as the current year the window starts at 1974. "80" becomes 1980, while "24" first
    // becomes 1924, falls below 1974 and moves on to 2024.
    const int limite = corrente - 50;
    ano += limite / 100 * 100;
    if (ano < limite) ano += 100;
    return ano;
}

bool Data(std::string_view texto, std::chrono::local_days& dia) {
    const auto partes = Partes(texto, "/-.");
    if (partes.size() < 2 || partes.size() > 3) return false;
    for (auto p : partes)
        if (!Digitos(p) || p.size() > 4) return false;
    const int d = Numero(partes[0]), m = Numero(partes[1]);
    // "15/03" without a year means the current year.
    const int a = partes.size() == 3 ? AnoCompleto(partes[2]) : AnoCorrente();
    // Day comes first, so "2024-03-15" is refused here with a day of 2024.
    if (a < 1 || a > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{a}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // The range test above lets 31/04 or 29/02 of a common year through; ok() checks the real
    // length of the month.
    if (!ymd.ok()) return false;
    dia = std::chrono::local_days{ymd};
    return true;
}

bool Hora(std::string_view texto, std::chrono::microseconds& hora) {
    std::string_view milis;
    if (const auto ponto = texto.find('.'); ponto != std::string_view::npos) {
        milis = texto.substr(ponto + 1);
        texto = texto.substr(0, ponto);
        if (!Digitos(milis) || milis.size() > 3) return false;
    }
    const auto partes = Partes(texto, ":");
    if (partes.size() < 2 || partes.size() > 3) return false;
    for (auto p : partes)
        if (!Digitos(p) || p.size() > 2) return false;
    const int h = Numero(partes[0]), n = Numero(partes[1]), s = partes.size() == 3 ? Numero(partes[2]) : 0;
    // Milliseconds need seconds before them: "10:20:30.5" passes, "10:20.5" does not.
    if (h > 23 || n > 59 || s > 59 || (!milis.empty() && partes.size() < 3)) return false;
    hora = std::chrono::hours{h} + std::chrono::minutes{n} + std::chrono::seconds{s} +
           std::chrono::milliseconds{milis.empty() ? 0 : Numero(milis)};
    return true;
}

// Checks the shape only, such as "-03:00"; the offset's size is not tested.
bool EhFuso(std::string_view s) {
    return s.size() == 6 && (s[0] == '+' || s[0] == '-') && Digitos(s.substr(1, 2)) && s[3] == ':' &&
           Digitos(s.substr(4, 2));
}

std::string SemZerosFinais(std::string s) {
    // Without a decimal point the zeros are part of the number, so "100" must stay as it is, while
    // "1.500" becomes "1.5" and "2.000" becomes "2".
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string Numerado(int n, int largura) { return NMinimo(n, largura); }

std::string Secao(std::string_view prefixo, int n) { return std::string(prefixo) + NMinimo(n, 3); }

std::string Secao(std::string_view prefixo, int n, int m) {
    return std::string(prefixo) + NMinimo(n, 3) + NMinimo(m, 3);
}

std::string Secao(std::string_view prefixo, int n, int m, int o) {
    return std::string(prefixo) + NMinimo(n, 3) + NMinimo(m, 3) + NMinimo(o, 3);
}

bool LerDecimal(std::string_view bruto, double& valor) {
    std::string texto = trim(bruto);
    // from_chars accepts a leading minus but no leading plus.
    if (!texto.empty() && texto.front() == '+') texto.erase(0, 1);
    // The last separator is the decimal one and the others are dropped: "1.234,56" becomes
    // "1234.56". A single separator is therefore decimal too, and "1.234" is read as 1.234.
    const std::size_t ultimo = texto.find_last_of(".,");
    std::string normal;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '.' || c == ',') {
            if (i == ultimo) normal += '.';
            continue;
        }
        // Digits, a sign and an exponent only: no "inf" or "nan".
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
        normal += c;
    }
    if (normal.empty()) return false;
    double v = 0;
    const auto [p, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    // The whole text must be used up, which refuses a misplaced sign as in "1-2"; an exponent too
    // large for a double fails as out of range.
    if (ec != std::errc{} || p != normal.data() + normal.size() || !std::isfinite(v)) return false;
    valor = v;
    return true;
}

bool LerInteiro(std::string_view texto, std::int32_t& valor) { return platform::tryToInt32(texto, valor); }

platform::Timestamp LerDataHora(std::string_view bruto) {
    std::string texto = trim(bruto);
    if (texto.empty() || texto == "0") return kDataVazia;
    // Quotes `bruto`, because `texto` is shortened on the way.
    const auto erro = [&] { return platform::Exception("'" + std::string(bruto) + "' não é uma data e hora válida"); };
    // The zone is cut off and not applied: the clock time stays as written.
    if (texto.back() == 'Z' || texto.back() == 'z') texto.pop_back();
    else if (texto.size() > 6 && EhFuso(std::string_view(texto).substr(texto.size() - 6)))
        texto.resize(texto.size() - 6);
    texto = trim(texto);

    std::chrono::local_days dia{};
    std::chrono::microseconds hora{};
    const auto branco = texto.find(' ');
    const std::string_view parteData = std::string_view(texto).substr(0, branco);
    // The date is tried first. "10:20:30.123" also splits at its point, but the piece with colons
    // is not all digits, so it goes on to Hora.
    if (Data(parteData, dia)) {
        // After a good date a bad time is an error; the text is not tried again as a time alone.
        if (branco != std::string::npos && !Hora(trim(std::string_view(texto).substr(branco + 1)), hora)) throw erro();
        return platform::Timestamp{dia} + hora;
    }
    // A time alone lies on day zero.
    if (Hora(texto, hora)) return kDataVazia + hora;
    throw erro();
}

std::string EscreverDecimal(double valor) {
    if (!std::isfinite(valor)) return "0";
    if (valor == 0) return "0";
    const double absoluto = std::fabs(valor);
    char buf[64];
    std::string s;
    if (absoluto >= 1e-5 && absoluto < 1e15) {
        // Counts the digits before the point so that 15 significant ones remain: 1234.5 has 4,
        // leaving 11 places. Below 0.1 the count turns negative and adds places, so 0.05 gets 16.
        const int inteiros = static_cast<int>(std::floor(std::log10(absoluto))) + 1;
        const int casas = std::max(0, 15 - inteiros);
        const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, casas);
        s = SemZerosFinais(std::string(buf, ec == std::errc{} ? p : buf));
    } else {
        // One digit before the point and 14 after it make the same 15 significant digits.
        const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
        std::string t(buf, ec == std::errc{} ? p : buf);
        const auto e = t.find('e');
        std::string mantissa = SemZerosFinais(t.substr(0, e));
        const char* expoente = t.c_str() + e + 1;
        // Numero takes no plus sign. It also drops leading zeros, so "e-06" ends as "E-6".
        if (*expoente == '+') ++expoente;
        s = mantissa + "E" + std::to_string(Numero(std::string_view(expoente)));
    }
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string EscreverValor(platform::Currency valor) {
    const std::int64_t raw = valor.raw();
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit the signed type.
    const std::uint64_t absoluto = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string s = std::to_string(absoluto / platform::Currency::kScale);
    std::string casas = std::to_string(absoluto % platform::Currency::kScale);
    // The width of 4 goes with a scale of 10000 and must change with it. There, raw -50500 gives 5
    // and "500", padded to "0500", trimmed to "05" and written "-5,05".
    casas.insert(0, 4 - casas.size(), '0');
    while (!casas.empty() && casas.back() == '0') casas.pop_back();
    if (!casas.empty()) s += "," + casas;
    return raw < 0 ? "-" + s : s;
}

std::string EscreverData(platform::Timestamp valor) { return platform::formatDateBR(platform::dateOf(valor)); }

std::string EscreverDataHora(platform::Timestamp valor) {
    // Fractions of a second go before the midnight test, so 00:00:00.5 is written as a date alone.
    const auto hora = std::chrono::floor<std::chrono::seconds>(platform::timeOf(valor));
    if (hora.count() == 0) return EscreverData(valor);
    return EscreverData(valor) + " " + platform::formatTime(hora);
}

std::string TLeitorIni::Escolher(std::string_view primeira, std::string_view alternativa) const {
    return std::string(FIni.hasSection(primeira) ? primeira : alternativa);
}

std::string TLeitorIni::Texto(std::string_view secao, Chaves chaves, std::string_view padrao) const {
    for (auto chave : chaves)
        if (FIni.hasKey(secao, chave)) return FIni.readString(secao, chave);
    return std::string(padrao);
}

std::int32_t TLeitorIni::Inteiro(std::string_view secao, Chaves chaves, std::int32_t padrao) const {
    for (auto chave : chaves) {
        std::int32_t v = 0;
        if (FIni.hasKey(secao, chave) && LerInteiro(FIni.readString(secao, chave), v)) return v;
    }
    return padrao;
}

std::int32_t TLeitorIni::InteiroEstrito(std::string_view secao, Chaves chaves) const {
    const std::string texto = Texto(secao, chaves);
    return platform::toInt32(texto);
}

double TLeitorIni::Decimal(std::string_view secao, Chaves chaves, double padrao) const {
    for (auto chave : chaves) {
        if (!FIni.hasKey(secao, chave)) continue;
        double v = 0;
        // The first present key decides: an unreadable number gives `padrao` without trying the
        // later keys.
        return LerDecimal(FIni.readString(secao, chave), v) ? v : padrao;
    }
    return padrao;
}

platform::Currency TLeitorIni::Valor(std::string_view secao, Chaves chaves, platform::Currency padrao) const {
    // Beyond the money type's range the value does not convert.
    constexpr double kLimite = 9.2e14;
    // NaN marks both a missing and an unreadable value. LerDecimal accepts finite numbers only, so
    // the mark cannot be mistaken for one that was read.
    const double v = Decimal(secao, chaves, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(v) || std::fabs(v) >= kLimite) return padrao;
    return platform::Currency::fromDouble(v);
}

platform::Timestamp TLeitorIni::DataHora(std::string_view secao, Chaves chaves) const {
    // With no key present the text is empty, which LerDataHora turns into the zero date; only
    // unreadable text throws.
    return LerDataHora(Texto(secao, chaves));
}

void TEscritorIni::Texto(std::string_view secao, std::string_view chave, std::string_view valor) {
    if (valor.find_first_of("\r\n") == std::string_view::npos) return FIni.writeString(secao, chave, valor);
    std::string linha;
    for (std::size_t i = 0; i < valor.size(); ++i) {
        // Skips the CR of a CR LF pair so that the pair yields one blank: "a\r\nb" becomes "a b".
        if (valor[i] == '\r' && i + 1 < valor.size() && valor[i + 1] == '\n') continue;
        linha += valor[i] == '\r' || valor[i] == '\n' ? ' ' : valor[i];
    }
    FIni.writeString(secao, chave, linha);
}

std::string TEscritorIni::Resultado() const {
    std::string texto = FIni.toText("\r\n");
    std::string sem;
    sem.reserve(texto.size());
    // The empty line after each section goes.
    for (std::size_t i = 0; i < texto.size();) {
        // Two line ends in a row shrink to one. Near the end of the text fewer than four
        // characters remain and the comparison simply fails.
        if (texto.compare(i, 4, "\r\n\r\n") == 0) {
            sem += "\r\n";
            i += 4;
        } else {
            sem += texto[i++];
        }
    }
    return sem;
}

}  // namespace nfe::ini
