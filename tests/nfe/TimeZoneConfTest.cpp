// Date-time offsets of the NF-e: the per-state table with its summer-time rule, the zone of the
// installation through tzdata, and the manual offset. The suite runs under several host TZ
// values (see CMakeLists.txt): the results must not change.
#include <gtest/gtest.h>

#include <date/tz.h>

#include "nfe/model/TimeZoneConf.h"
#include "platform/core/Exception.h"

using namespace nfe;
using platform::makeTimestamp;

namespace {

// Sets the mode alone; zone and offset text stay as the constructor and SetModoDeteccao leave
// them.
TTimeZoneConf Modo(TTimeZoneModoDeteccao modo) {
    TTimeZoneConf c;
    c.SetModoDeteccao(modo);
    return c;
}

TEST(FusoHorario, StateTableWithSummerTime) {
    const TTimeZoneConf pcn = Modo(TTimeZoneModoDeteccao::tzPCN);
    struct Caso {
        const char* uf;
        platform::Timestamp quando;
        const char* fuso;
    };
    // Pairs around an edge show the rule: SP changes at midnight of 4 November 2018, one second
    // after the case at 23:59:59. MT gets -03:00 in January 2018 where AM, without summer time,
    // stays at -04:00. The numeric codes 90 and 91 are accepted in place of letters. An empty
    // state follows summer time, but the unknown "XX" stays at -03:00.
    const Caso casos[] = {
        {"AC", makeTimestamp(2019, 1, 15, 12), "-05:00"}, {"AC", makeTimestamp(2020, 7, 1), "-05:00"},
        {"SP", makeTimestamp(2019, 1, 15, 12), "-02:00"}, {"SP", makeTimestamp(2020, 1, 15, 12), "-03:00"},
        {"SP", makeTimestamp(2018, 11, 4), "-02:00"},     {"SP", makeTimestamp(2018, 11, 3, 23, 59, 59), "-03:00"},
        {"MT", makeTimestamp(2018, 1, 15), "-03:00"},     {"AM", makeTimestamp(2018, 1, 15), "-04:00"},
        {"BA", makeTimestamp(2019, 1, 15), "-03:00"},     {"91", makeTimestamp(2019, 1, 15), "-02:00"},
        {"90", makeTimestamp(2020, 1, 15), "-03:00"},     {"", makeTimestamp(2019, 1, 15), "-02:00"},
        {"XX", makeTimestamp(2019, 1, 15), "-03:00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ObterFusoHorario(pcn, c.uf, c.quando), c.fuso)
            << c.uf << " " << platform::formatDateTimeISO(c.quando);

    EXPECT_TRUE(EstaNoHorarioDeVerao("SP", makeTimestamp(2018, 11, 4)));
    // With no hour given the time is midnight, so this is the start of the last day before the
    // season.
    EXPECT_FALSE(EstaNoHorarioDeVerao("SP", makeTimestamp(2018, 11, 3)));
    EXPECT_FALSE(EstaNoHorarioDeVerao("BA", makeTimestamp(2019, 1, 15)));
    // 2012: the third Sunday of February was the Sunday of Carnival, the season ran a week more.
    EXPECT_TRUE(EstaNoHorarioDeVerao("SP", makeTimestamp(2012, 2, 20)));
    // The third Sunday was 19 February, so the end moved to the 26th: the 20th is still inside the
    // season and the 27th is outside.
    EXPECT_FALSE(EstaNoHorarioDeVerao("SP", makeTimestamp(2012, 2, 27)));

    EXPECT_EQ(DataHoraComFuso(pcn, "SP", makeTimestamp(2020, 5, 4, 10, 11, 12)), "2020-05-04T10:11:12-03:00");
    // 35 is the numeric code of SP, so this form must follow the same summer-time rule as the
    // letters.
    EXPECT_EQ(DataHoraComFusoCodigoUF(pcn, 35, makeTimestamp(2019, 1, 15, 8, 0, 5)), "2019-01-15T08:00:05-02:00");
}

TEST(FusoHorario, SummerTimeRuleAgreesWithTzdataForSaoPaulo) {
    // From 2008 the rule of the table is the one the decrees set; tzdata records what happened.
    const date::time_zone* sp = date::locate_zone("America/Sao_Paulo");
    // Walks every day of thirteen years, covering each start and end of a season as well as the
    // years after the last one.
    for (auto dia = platform::makeDate(2008, 1, 1); dia <= platform::makeDate(2020, 12, 31);
         dia += std::chrono::days{1}) {
        // Seasons change at midnight, where a local time may not exist or may occur twice and
        // to_sys would throw. Noon maps to exactly one instant.
        const auto meioDia = platform::combine(dia, std::chrono::hours{12});
        // A Timestamp carries no zone. Its count is taken over as wall-clock time, and to_sys then
        // turns it into the instant that get_info needs.
        auto local = date::local_time<std::chrono::microseconds>{meioDia.time_since_epoch()};
        // save is the daylight part of the offset, zero outside the season, so no offset has to be
        // compared.
        bool veraoTzdata = sp->get_info(sp->to_sys(local)).save != std::chrono::minutes{0};
        // ASSERT stops at the first day that differs; a wrong rule would otherwise print a message
        // for week after week.
        ASSERT_EQ(EstaNoHorarioDeVerao("SP", meioDia), veraoTzdata) << platform::formatDateISO(dia);
    }
}

TEST(FusoHorario, InstallationZoneThroughTzdata) {
    TTimeZoneConf conf;  // tzSistema
    EXPECT_EQ(conf.Zona(), "America/Sao_Paulo");
    const auto verao2019 = makeTimestamp(2019, 1, 15, 12);
    EXPECT_EQ(ObterFusoHorario(conf, "AM", verao2019), "-02:00");  // the zone counts, not the UF
    EXPECT_EQ(ObterFusoHorario(conf, "SP", makeTimestamp(2020, 1, 15, 12)), "-03:00");
    struct Caso {
        const char* zona;
        const char* fuso;
    };
    for (const Caso& c : {Caso{"America/Manaus", "-04:00"}, Caso{"America/Rio_Branco", "-05:00"},
                          Caso{"America/Noronha", "-02:00"}, Caso{"America/Bahia", "-03:00"}}) {
        // The same SP and the same instant give a different offset for each zone set, so the state
        // passed has no effect in this mode.
        conf.SetZona(c.zona);
        EXPECT_EQ(ObterFusoHorario(conf, "SP", verao2019), c.fuso) << c.zona;
    }
    // The hour that did not exist when summer time began takes the new offset.
    EXPECT_EQ(ObterFusoHorarioSistema("America/Sao_Paulo", makeTimestamp(2018, 11, 4, 0, 30)), "-02:00");
    EXPECT_THROW(conf.SetZona("Marte/Olympus"), platform::Exception);
    // The refused name left the last zone of the loop in place.
    EXPECT_EQ(conf.Zona(), "America/Bahia");
    EXPECT_EQ(ObterTimeZoneConf().ModoDeteccao(), TTimeZoneModoDeteccao::tzSistema);
}

// Each state's official zone agrees with the per-state table at every season since 2017, summer
// time included, and the Manaus and São Paulo zones give the offsets SEFAZ expects of them.
TEST(FusoHorario, OfficialZoneOfEachState) {
    const TTimeZoneConf pcn = Modo(TTimeZoneModoDeteccao::tzPCN);
    const char* ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                         "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    for (const char* uf : ufs) {
        const std::string zona(ZonaOficialUF(uf));
        // locate_zone throws on an unknown name. ASSERT ends the test here, before the loop below
        // repeats the same error for each date.
        ASSERT_NO_THROW(date::locate_zone(zona)) << uf << " " << zona;
        for (int ano = 2017; ano <= 2025; ++ano)
            for (unsigned mes : {1u, 4u, 7u, 11u}) {
                // The 20th of January and of November fall inside the seasons up to 2019, those of
                // April and July outside. With 27 states, 9 years and 4 months this makes 972
                // comparisons.
                const platform::Timestamp quando = makeTimestamp(ano, mes, 20, 12);
                EXPECT_EQ(ObterFusoHorarioSistema(zona, quando), ObterFusoHorario(pcn, uf, quando))
                    << uf << " " << zona << " " << platform::formatDateTimeISO(quando);
            }
    }
    EXPECT_EQ(ZonaOficialUF("AM"), "America/Manaus");
    EXPECT_EQ(ZonaOficialUF("SP"), "America/Sao_Paulo");
    // An unknown state falls back to São Paulo. Its zone had summer time, while the table gives
    // "XX" a fixed -03:00, so the two agree for real states but not for unknown ones.
    EXPECT_EQ(ZonaOficialUF("XX"), "America/Sao_Paulo");
}

TEST(FusoHorario, ManualOffsetIsChecked) {
    struct Caso {
        const char* valor;
        const char* erro;
    };
    // Each value passes the checks before the one it breaks: "03:000" has six characters but no
    // sign, "-03000" has the sign but "0" in fourth place. "-12:00" and "+15:00" lie one hour past
    // the limits.
    const Caso casos[] = {
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"03:000", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03000", "Quarto caractere deve ser \":\". Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
    };
    TTimeZoneConf conf = Modo(TTimeZoneModoDeteccao::tzManual);
    conf.SetTimeZoneStr("-04:00");
    for (const auto& c : casos) {
        try {
            conf.SetTimeZoneStr(c.valor);
            // Reached when no exception came; without this line an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << c.valor;
        } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), c.erro) << c.valor; }
        EXPECT_EQ(conf.TimeZoneStr(), "-04:00");  // the previous value stays
    }
    conf.SetTimeZoneStr("+14:00");
    EXPECT_EQ(ObterFusoHorario(conf, "SP", makeTimestamp(2019, 1, 15)), "+14:00");
    // In manual mode a blank text is no error: it is replaced by the current offset of the zone.
    conf.SetTimeZoneStr(" ");
    EXPECT_EQ(conf.TimeZoneStr(), ObterFusoHorarioSistema(conf.Zona()));

    TTimeZoneConf sistema;
    // Outside manual mode the text is neither checked nor kept, so even "xx" raises nothing.
    sistema.SetTimeZoneStr("xx");
    EXPECT_EQ(sistema.TimeZoneStr(), "");
    // Leaving manual mode clears the text.
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    EXPECT_EQ(conf.TimeZoneStr(), "");
    TTimeZoneConf manual;
    manual.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    EXPECT_EQ(manual.TimeZoneStr().size(), 6u);  // the zone's current offset
    TTimeZoneConf copia;
    copia.Assign(manual);
    EXPECT_EQ(copia.TimeZoneStr(), manual.TimeZoneStr());
    EXPECT_EQ(copia.ModoDeteccao(), TTimeZoneModoDeteccao::tzManual);
}

TEST(FusoHorario, DateTimeTexts) {
    // The fraction is cut off, not rounded: 999999 microseconds do not make it second 13.
    EXPECT_EQ(DataHoraToStrXML(makeTimestamp(2020, 5, 4, 10, 11, 12, 999999)), "2020-05-04T10:11:12");
    const auto t = makeTimestamp(2021, 3, 7, 1, 2, 3);
    // Both conversions, by letters and by the numeric code 12, give back the time unchanged.
    EXPECT_EQ(ConverterDataHoraUF("AC", t), t);
    EXPECT_EQ(ConverterDataHoraParaUF(12, t), t);
}

}  // namespace
