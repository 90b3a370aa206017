/*
 * Supplies the text and date helpers of the registration code: digit filtering, number reading
 * with a fallback, trimming, and dates in local time. Date parsing comes in two strengths:
 * MontarData throws on a bad date, while DataISO wraps it and turns that failure into kDataVazia.
 * Hoje and SomarDias work on the same kind of time point that Agora returns, so their results can
 * be compared and passed to FormatarData alike.
 */
#include "boleto/registration/core/Texto.h"

#include <chrono>
#include <ctime>

#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;

std::string SoDigitos(std::string_view texto) {
    std::string r(texto.size(), '0');
    std::size_t n = 0;
    for (const char c : texto)
        if (c >= '0' && c <= '9') r[n++] = c;
    r.resize(n);
    return r;
}

std::int64_t StrToIntDef(std::string_view texto, std::int64_t padrao) { return LerInteiro(texto).value_or(padrao); }

std::string Copy(std::string_view s, int posicao, int tamanho) { return std::string(Trecho(s, posicao, tamanho)); }

std::string Cortar(std::string_view texto, std::size_t tamanho) {
    // The second trim removes a blank exposed by the cut: "ab cd" cut to 3 leaves "ab ", which
    // ends as "ab".
    return text::trim(text::leftChars(text::trim(texto), tamanho));
}

TDateTime Agora() {
    // The host's local time (the process's TZ), as the log and the titles' processing date show it.
    const auto agora = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(agora);
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm stops at whole seconds, so the fraction comes from the clock itself; before 1970 the
    // remainder can be negative and is then taken as 0.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(agora.time_since_epoch()).count() % 1000000;
    return platform::makeTimestamp(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                                   static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_hour),
                                   static_cast<unsigned>(tm.tm_min), static_cast<unsigned>(tm.tm_sec),
                                   static_cast<unsigned>(micros < 0 ? 0 : micros));
}

TDateTime Hoje() { return std::chrono::floor<std::chrono::days>(Agora()); }

TDateTime SomarDias(TDateTime d, int dias) { return d + std::chrono::days(dias); }

std::string FormatarData(TDateTime d, std::string_view m) {
    const auto dia = std::chrono::floor<std::chrono::days>(d);
    const std::chrono::year_month_day ymd{dia};
    const std::chrono::hh_mm_ss hms{d - dia};
    const int ano = static_cast<int>(ymd.year());
    std::string r;
    for (std::size_t i = 0; i < m.size();) {
        const auto tem = [&](std::string_view p) { return m.substr(i, p.size()) == p; };
        // yyyy must be tested before yy, or a four-digit year would print as two short ones. In
        // the mask mm is the month and nn the minutes; unmatched characters are copied.
        if (tem("yyyy")) r += NDigitado(ano, 4), i += 4;
        else if (tem("yy")) r += NDigitado(ano % 100, 2), i += 2;
        else if (tem("dd")) r += NDigitado(static_cast<unsigned>(ymd.day()), 2), i += 2;
        else if (tem("mm")) r += NDigitado(static_cast<unsigned>(ymd.month()), 2), i += 2;
        else if (tem("hh")) r += NDigitado(hms.hours().count(), 2), i += 2;
        else if (tem("nn")) r += NDigitado(hms.minutes().count(), 2), i += 2;
        else if (tem("ss")) r += NDigitado(hms.seconds().count(), 2), i += 2;
        else if (tem("zzz"))
            r += NDigitado(std::chrono::duration_cast<std::chrono::milliseconds>(hms.subseconds()).count(), 3), i += 3;
        else r += m[i++];
    }
    return r;
}

TDateTime MontarData(std::string_view dia, std::string_view mes, std::string_view ano) {
    const auto d = LerInteiro(dia), m = LerInteiro(mes), a = LerInteiro(ano);
    const auto falha = [&] {
        throw platform::Exception("'" + std::string(dia) + "/" + std::string(mes) + "/" + std::string(ano) +
                                  "' não é uma data válida");
    };
    if (!d || !m || !a) falha();
    long long y = *a;
    // A year of one or two characters gets a century: 49 becomes 2049 and 50 becomes 1950, while
    // 0049 stays 49.
    if (text::trimView(ano).size() <= 2) y += y < 50 ? 2000 : 1900;
    const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(y)),
                                          std::chrono::month(static_cast<unsigned>(*m)),
                                          std::chrono::day(static_cast<unsigned>(*d))};
    // The raw numbers are checked because chrono's month and day are narrow and could turn 257
    // into a valid month; ok() then rejects dates such as 31/04.
    if (*d < 1 || *d > 31 || *m < 1 || *m > 12 || !ymd.ok()) falha();
    return TDateTime(std::chrono::local_days(ymd));
}

TDateTime DataISO(std::string_view s) {
    // Only the first ten characters count, so "2024-03-05T10:00" gives 5 March 2024 at midnight.
    if (s.size() < 10) return kDataVazia;
    try {
        return MontarData(s.substr(8, 2), s.substr(5, 2), s.substr(0, 4));
    } catch (const platform::Exception&) { return kDataVazia; }
}

}  // namespace boleto::registro
