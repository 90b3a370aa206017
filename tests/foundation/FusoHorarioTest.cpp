/*
 * Checks how TFusoHorario turns instants and server times into the local time of a configured
 * zone. Tables of cases go through HoraLocal, which starts from a UTC instant, or ToLocalTime,
 * which starts from a wall-clock time of the server's zone. Without a configured zone the two
 * part: HoraLocal gives server time, ToLocalTime gives UTC. Past dates are used to cross
 * daylight-saving changes, so the zone data must hold the old rules. Tests of Now() read the real
 * clock and therefore check bounds, not exact values.
 */
#include "foundation/UFuncoesFuso.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using platform::makeTimestamp;
using platform::Timestamp;
using quenzo::InstanteUTC;
using quenzo::TFusoHorario;

// Reads the calendar fields as UTC by carrying the duration since the epoch over unchanged. The
// host's zone plays no part, so utc(2024, 6, 1, 15) is 15:00 UTC on any machine.
InstanteUTC utc(int y, unsigned mo, unsigned d, unsigned h, unsigned mi = 0, unsigned s = 0) {
    return InstanteUTC{makeTimestamp(y, mo, d, h, mi, s).time_since_epoch()};
}

// Comparing ISO text makes a failed check print two readable times.
std::string texto(Timestamp t) { return platform::formatDateTimeISO(t); }

struct CasoFuso {
    std::string fuso;
    InstanteUTC instante;
    Timestamp esperado;
};

TEST(TFusoHorario, GivesLocalTimeOfBrazilianZones) {
    const auto t = utc(2024, 6, 1, 15);
    // The São Paulo changes are tried one second before and at the change. 02:59:59 UTC on
    // 2018-11-04 is 23:59:59 at UTC-3, and the next second reads 01:00 at UTC-2, so the hour from
    // midnight is skipped. In February 01:59:59 UTC reads 23:59:59 and the next second reads 23:00
    // again. Manaus at the November instant shows no jump.
    const std::vector<CasoFuso> casos = {
        {"America/Noronha", t, makeTimestamp(2024, 6, 1, 13)},
        {"America/Sao_Paulo", t, makeTimestamp(2024, 6, 1, 12)},
        {"America/Manaus", t, makeTimestamp(2024, 6, 1, 11)},
        {"America/Rio_Branco", t, makeTimestamp(2024, 6, 1, 10)},
        // Acre was one hour ahead of today's offset between 2008 and 2013.
        {"America/Rio_Branco", utc(2010, 6, 1, 12), makeTimestamp(2010, 6, 1, 8)},
        // Last daylight-saving period of São Paulo: 2018-11-04 to 2019-02-17.
        {"America/Sao_Paulo", utc(2018, 11, 4, 2, 59, 59), makeTimestamp(2018, 11, 3, 23, 59, 59)},
        {"America/Sao_Paulo", utc(2018, 11, 4, 3), makeTimestamp(2018, 11, 4, 1)},
        {"America/Sao_Paulo", utc(2019, 2, 17, 1, 59, 59), makeTimestamp(2019, 2, 16, 23, 59, 59)},
        {"America/Sao_Paulo", utc(2019, 2, 17, 2), makeTimestamp(2019, 2, 16, 23)},
        {"America/Manaus", utc(2018, 11, 4, 3), makeTimestamp(2018, 11, 3, 23)},
        {"America/Sao_Paulo", utc(2019, 11, 4, 3), makeTimestamp(2019, 11, 4, 0)},  // no saving after 2019
    };
    for (const auto& c : casos) {
        TFusoHorario fuso(c.fuso);
        EXPECT_EQ(texto(fuso.HoraLocal(c.instante)), texto(c.esperado)) << c.fuso;
    }
}

TEST(TFusoHorario, NowFollowsTheConfiguredZoneWhateverTheHostZone) {
    // None of these zones has had daylight saving since 2019.
    const std::vector<std::pair<std::string, hours>> casos = {
        {"America/Noronha", hours(-2)},
        {"America/Sao_Paulo", hours(-3)},
        {"America/Manaus", hours(-4)},
        {"America/Rio_Branco", hours(-5)},
    };
    for (const auto& [nome, deslocamento] : casos) {
        TFusoHorario fuso(nome);
        // The clock is read on both sides of Now(), which must fall between the two readings.
        // Cutting them to whole microseconds keeps finer digits from lifting the lower bound above
        // a result that lacks them.
        auto antes = floor<microseconds>(system_clock::now());
        Timestamp agora = fuso.Now();
        auto depois = floor<microseconds>(system_clock::now());
        // Compared as plain durations, because agora counts local time. The UTC readings are first
        // shifted by the zone's offset.
        EXPECT_GE(agora.time_since_epoch(), (antes + deslocamento).time_since_epoch()) << nome;
        EXPECT_LE(agora.time_since_epoch(), (depois + deslocamento).time_since_epoch()) << nome;
    }
}

// The server's own local time as the C library gives it (it honours TZ).
Timestamp horaDoServidorLibc(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted before use.
    return makeTimestamp(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday),
                         static_cast<unsigned>(tm.tm_hour), static_cast<unsigned>(tm.tm_min),
                         static_cast<unsigned>(tm.tm_sec));
}

TEST(TFusoHorario, WithoutZoneGivesTheServerLocalTime) {
    TFusoHorario fuso("");
    EXPECT_EQ(fuso.Fuso(), "");
    // The expected values come from the C library, so the test holds in whatever zone the host
    // runs. The first three instants are at or next to São Paulo's clock changes and matter most
    // on a host set to that zone.
    for (auto instante : {utc(2018, 11, 4, 2, 59, 59), utc(2018, 11, 4, 3), utc(2019, 2, 17, 2), utc(2024, 6, 1, 15)}) {
        // to_time_t takes the system clock's own duration, hence the cast first.
        auto t = system_clock::to_time_t(time_point_cast<system_clock::duration>(instante));
        EXPECT_EQ(texto(fuso.HoraLocal(instante)), texto(horaDoServidorLibc(t)));
    }
    // Taken before Now() and in whole seconds, so the difference should not be negative. A reading
    // at 10.9 s gives 10, and Now() at 11.0 s is then 1 s ahead; the limit of 3 s leaves room for
    // a slow run.
    std::time_t agora = std::time(nullptr);
    auto diferenca = fuso.Now() - horaDoServidorLibc(agora);
    EXPECT_GE(diferenca, seconds(0));
    EXPECT_LT(diferenca, seconds(3));
}

// horaServidor is a wall-clock time in the zone servidor, and esperado is the same moment in fuso.
struct CasoConversao {
    std::string servidor;
    std::string fuso;  // configured; empty gives UTC
    Timestamp horaServidor;
    Timestamp esperado;
};

TEST(TFusoHorario, ToLocalTimeTakesServerTimeToTheConfiguredZone) {
    // Kolkata's 17:30 at +05:30 is 12:00 UTC, which São Paulo reads as 09:00. Etc/GMT+3 has its
    // sign reversed by convention and means UTC-3, so its 14:30 is 17:30 UTC and 13:30 in Manaus.
    const std::vector<CasoConversao> casos = {
        // A server at UTC-3 in São Paulo: unchanged; Manaus one hour earlier.
        {"America/Sao_Paulo", "America/Sao_Paulo", makeTimestamp(2024, 3, 10, 14, 30),
         makeTimestamp(2024, 3, 10, 14, 30)},
        {"America/Sao_Paulo", "America/Manaus", makeTimestamp(2024, 3, 10, 14, 30), makeTimestamp(2024, 3, 10, 13, 30)},
        {"Etc/GMT+3", "America/Manaus", makeTimestamp(2024, 3, 10, 14, 30), makeTimestamp(2024, 3, 10, 13, 30)},
        // Daylight saving on the server side counts.
        {"America/Sao_Paulo", "America/Manaus", makeTimestamp(2018, 12, 1, 12), makeTimestamp(2018, 12, 1, 10)},
        // So do half-hour offsets.
        {"Asia/Kolkata", "America/Sao_Paulo", makeTimestamp(2024, 1, 10, 17, 30), makeTimestamp(2024, 1, 10, 9)},
        {"Etc/UTC", "America/Noronha", makeTimestamp(2024, 1, 10, 0, 15), makeTimestamp(2024, 1, 9, 22, 15)},
        // Without a configured zone: universal time.
        {"America/Manaus", "", makeTimestamp(2024, 1, 10, 8), makeTimestamp(2024, 1, 10, 12)},
        {"Etc/UTC", "", makeTimestamp(2024, 1, 10, 8), makeTimestamp(2024, 1, 10, 8)},
        // A server time skipped by the clock change takes the change's instant.
        {"America/Sao_Paulo", "Etc/UTC", makeTimestamp(2018, 11, 4, 0, 30), makeTimestamp(2018, 11, 4, 3)},
    };
    for (const auto& c : casos) {
        TFusoHorario fuso(c.fuso, c.servidor);
        EXPECT_EQ(texto(fuso.ToLocalTime(c.horaServidor)), texto(c.esperado)) << c.servidor << " -> " << c.fuso;
    }
}

TEST(TFusoHorario, DeslocamentoIsTheOffsetOfALocalTime) {
    // The server zone differs from the configured one in each row, so an offset taken from the
    // wrong one shows. 23:30 on 2019-02-16 occurs twice in São Paulo, first at -02:00 and then at
    // -03:00.
    const struct {
        std::string fuso, servidor;
        Timestamp local;
        std::string esperado;
    } casos[] = {
        {"America/Sao_Paulo", "Etc/UTC", makeTimestamp(2024, 3, 10, 14, 30), "-03:00"},
        // Brazil's last summer time, and the hour repeated at its end taking the earlier reading.
        {"America/Sao_Paulo", "Etc/UTC", makeTimestamp(2018, 12, 1, 12), "-02:00"},
        {"America/Sao_Paulo", "Etc/UTC", makeTimestamp(2019, 2, 16, 23, 30), "-02:00"},
        {"Asia/Kolkata", "Etc/UTC", makeTimestamp(2024, 1, 10, 9), "+05:30"},
        {"America/St_Johns", "Etc/UTC", makeTimestamp(2024, 1, 10, 9), "-03:30"},
        {"Etc/UTC", "America/Manaus", makeTimestamp(2024, 1, 10, 9), "+00:00"},
        // Without a configured zone: the server's.
        {"", "America/Manaus", makeTimestamp(2024, 1, 10, 9), "-04:00"},
    };
    for (const auto& c : casos) EXPECT_EQ(TFusoHorario(c.fuso, c.servidor).Deslocamento(c.local), c.esperado) << c.fuso;
}

TEST(TFusoHorario, SetFusoReplacesOrClearsTheZone) {
    TFusoHorario fuso("America/Manaus", "Etc/UTC");
    const auto t = utc(2024, 6, 1, 15);
    EXPECT_EQ(texto(fuso.HoraLocal(t)), texto(makeTimestamp(2024, 6, 1, 11)));
    fuso.SetFuso("America/Noronha  ");  // as a CHAR column pads it
    EXPECT_EQ(fuso.Fuso(), "America/Noronha");
    EXPECT_EQ(texto(fuso.HoraLocal(t)), texto(makeTimestamp(2024, 6, 1, 13)));
    // Clearing the zone falls back to the server zone given at construction, Etc/UTC, so the same
    // instant now reads 15:00.
    fuso.SetFuso("");
    EXPECT_EQ(fuso.Fuso(), "");
    EXPECT_EQ(texto(fuso.HoraLocal(t)), texto(makeTimestamp(2024, 6, 1, 15)));
}

TEST(TFusoHorario, UnknownZoneFails) {
    EXPECT_THROW(TFusoHorario("America/Atlantida"), platform::Exception);
    // The server's zone is checked at construction as well, even with no zone configured.
    EXPECT_THROW(TFusoHorario("", "Brasil/Nenhum"), platform::Exception);
    EXPECT_THROW(TFusoHorario("../../etc/passwd"), platform::Exception);
    TFusoHorario fuso("America/Manaus");
    // A refused name must leave the old zone in force, so the new one has to be looked up before
    // it replaces anything.
    EXPECT_THROW(fuso.SetFuso("GMT-3x"), platform::Exception);
    EXPECT_EQ(fuso.Fuso(), "America/Manaus");  // kept
}

TEST(TFusoHorario, ListsTheKnownZones) {
    auto lista = TFusoHorario("").ListaFusosHorarios();
    // binary_search below needs a sorted list, so the order is checked first.
    EXPECT_TRUE(std::is_sorted(lista.begin(), lista.end()));
    EXPECT_GT(lista.size(), 300u);
    for (const char* nome : {"America/Sao_Paulo", "America/Manaus", "America/Noronha", "America/Rio_Branco",
                             "America/Belem", "UTC", "Etc/GMT+3"})
        EXPECT_TRUE(std::binary_search(lista.begin(), lista.end(), nome)) << nome;
}

}  // namespace
