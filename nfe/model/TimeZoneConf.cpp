/*
 * Finds the UTC offset to write after a local date-time and joins the two into one text. The
 * setting's mode picks the source: the tz database for a named zone, a table of states with a
 * computed summer-time season, or a fixed text. The DataHoraComFuso functions end in
 * ObterFusoHorario, which makes that choice. The setting's own methods keep the fixed text empty
 * outside manual mode and check new values before storing them.
 */
#include "nfe/model/TimeZoneConf.h"

#include <date/tz.h>

#include <chrono>
#include <utility>

#include "nfe/model/UtilFiscal.h"
#include "platform/core/Exception.h"

namespace nfe {

namespace {

using namespace std::chrono;

// Turns the tz library's exception for an unknown name into platform::Exception, so callers have
// one type to catch. The pointer belongs to the library's database and is not to be freed.
const date::time_zone* LocalizarZona(std::string_view nome) {
    try {
        return date::locate_zone(std::string(nome));
    } catch (const std::exception&) { throw platform::Exception("Fuso horário desconhecido: " + std::string(nome)); }
}

// The sign is taken off before the split, because / and % on a negative count would give negative
// parts. For example, -12600 s is -210 minutes, kept as '-' and 210, which gives "-03:30".
std::string FormatarDeslocamento(seconds deslocamento) {
    auto minutos = duration_cast<minutes>(deslocamento).count();
    char sinal = minutos < 0 ? '-' : '+';
    if (minutos < 0) minutos = -minutos;
    char texto[8];
    std::snprintf(texto, sizeof texto, "%c%02d:%02d", sinal, static_cast<int>(minutos / 60),
                  static_cast<int>(minutos % 60));
    return texto;
}

// Steps from day 1 to the first Sunday (dayOfWeek 1), then adds whole weeks. For February 2018 and
// ordem 3, the first Sunday is the 4th and the result is the 18th.
platform::Date DomingoDoMes(int ano, unsigned mes, int ordem) {
    platform::Date d = platform::makeDate(ano, mes, 1);
    while (platform::dayOfWeek(d) != 1) d += days{1};
    return d + days{7 * (ordem - 1)};
}

// Easter Sunday by Gauss's method; a + b counts the days after 22 March. For 2015, a = 13 and b =
// 1, so the sum 14 gives 5 April; for 2024, 4 + 5 = 9 gives 31 March.
platform::Date Pascoa(int ano) {
    int a = (19 * (ano % 19) + 24) % 30;
    int b = (2 * (ano % 4) + 4 * (ano % 7) + 6 * a + 5) % 7;
    if (a + b < 10) return platform::makeDate(ano, 3, static_cast<unsigned>(a + b + 22));
    return platform::makeDate(ano, 4, static_cast<unsigned>(a + b - 9));
}

// Stands for "no season". With both limits at this date, a later date-time passes the start test
// and fails the end test, so EstaNoHorarioDeVerao gives false.
const platform::Timestamp kDataZero = platform::makeTimestamp(1899, 12, 30);

// The argument is the year in which the season starts. 2018 is the last year with a real start,
// and its season ends in February 2019, which is why FimVerao goes one year further.
platform::Timestamp InicioVerao(int ano) {
    if (ano < 2018) return platform::Timestamp{DomingoDoMes(ano, 10, 3)};
    if (ano == 2018) return platform::Timestamp{DomingoDoMes(ano, 11, 1)};
    return kDataZero;
}

platform::Timestamp FimVerao(int ano) {
    if (ano >= 2020) return kDataZero;
    platform::Date fim = DomingoDoMes(ano, 2, 3);
    // In 2015 the third Sunday of February is the 15th, exactly 49 days before Easter on 5 April,
    // so the end moves to the 22nd.
    if (fim == Pascoa(ano) - days{49}) fim += days{7};  // the Sunday of Carnival
    return platform::Timestamp{fim};
}

// No state, and the codes 90 and 91 given as text, use DF's row. Other texts pass unchanged, and
// one that is in neither list ends at the "-03:00" default of FusoPCN.
std::string UFDaTabela(std::string_view uf) {
    if (uf.empty() || uf == "90" || uf == "91") return "DF";
    return std::string(uf);
}

std::string FusoPCN(std::string_view ufInformada, platform::Timestamp dataHora) {
    const std::string uf = UFDaTabela(ufInformada);
    static constexpr std::string_view kMenos4 = ".AM.RR.RO.MT.MS.";
    static constexpr std::string_view kMenos3 = ".AP.PA.MA.PI.TO.GO.CE.RN.PB.PE.AL.SE.BA.MG.ES.RJ.SP.PR.SC.RS.DF.";
    // The dots on both sides make the search match a whole code in the list, not letters that
    // straddle two neighbours.
    const std::string chave = "." + uf + ".";
    if (uf == "AC") return "-05:00";
    const bool verao = EstaNoHorarioDeVerao(uf, dataHora);
    if (kMenos4.find(chave) != std::string_view::npos) return verao ? "-03:00" : "-04:00";
    if (kMenos3.find(chave) != std::string_view::npos) return verao ? "-02:00" : "-03:00";
    return "-03:00";
}

}  // namespace

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao modo) {
    // Setting the current mode again changes nothing, so a manual text survives a repeated call
    // with tzManual.
    if (modo == FModoDeteccao) return;
    FModoDeteccao = modo;
    if (modo != TTimeZoneModoDeteccao::tzManual) FTimeZoneStr.clear();
    else if (FTimeZoneStr.empty()) FTimeZoneStr = ObterFusoHorarioSistema(FZona);
}

// The order of the tests matters: the mode is looked at before the format, so a malformed text
// outside tzManual throws nothing. The member is assigned last, after the checks that can throw.
void TTimeZoneConf::SetTimeZoneStr(std::string_view valor) {
    if (valor == FTimeZoneStr) return;
    if (FModoDeteccao != TTimeZoneModoDeteccao::tzManual) {
        FTimeZoneStr.clear();
        return;
    }
    bool branco = valor.find_first_not_of(" \t") == std::string_view::npos;
    if (branco) {
        FTimeZoneStr = ObterFusoHorarioSistema(FZona);
        return;
    }
    // The exact length comes first because the tests below index positions 0 to 5.
    if (valor.size() != 6) throw platform::Exception("Tamanho de TimeZone deve ser 6. Ex: -03:00");
    if (valor[0] != '+' && valor[0] != '-')
        throw platform::Exception("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
    if (valor[3] != ':') throw platform::Exception("Quarto caractere deve ser \":\". Ex: -03:00");
    auto digito = [](char c) { return c >= '0' && c <= '9'; };
    // A non-digit yields 99, which the range test refuses with either sign. "-03:00" gives -3 and
    // passes; "-12:00" gives -12 and throws.
    int hora = digito(valor[1]) && digito(valor[2]) ? (valor[1] - '0') * 10 + (valor[2] - '0') : 99;
    if (valor[0] == '-') hora = -hora;
    if (hora < -11 || hora > 14) throw platform::Exception("Hora deve estar entre -11 a +14. Ex: -03:00");
    int minuto = digito(valor[4]) && digito(valor[5]) ? (valor[4] - '0') * 10 + (valor[5] - '0') : 99;
    if (minuto < 0 || minuto > 59) throw platform::Exception("Minuto deve estar entre 0 a 59. Ex: -03:00");
    FTimeZoneStr = std::string(valor);
}

void TTimeZoneConf::SetZona(std::string_view zona) {
    // Called for its exception alone: an unknown name leaves before FZona changes. A manual offset
    // already stored is not recalculated for the new zone.
    LocalizarZona(zona);
    FZona = std::string(zona);
}

const TTimeZoneConf& ObterTimeZoneConf() {
    static const TTimeZoneConf padrao;
    return padrao;
}

std::string ObterFusoHorarioSistema(std::string_view zona, platform::Timestamp dataHoraLocal) {
    const date::time_zone* tz = LocalizarZona(zona);
    auto local = date::local_time<microseconds>{dataHoraLocal.time_since_epoch()};
    // At the end of summer time an hour occurs twice, and at its start one is skipped; without a
    // choice to_sys throws for both. The earliest one is taken, so 23:30 on 17 February 2018 in
    // America/Sao_Paulo gets the summer offset, "-02:00".
    auto instante = tz->to_sys(local, date::choose::earliest);
    return FormatarDeslocamento(tz->get_info(instante).offset);
}

std::string ObterFusoHorarioSistema(std::string_view zona) {
    const date::time_zone* tz = LocalizarZona(zona);
    return FormatarDeslocamento(tz->get_info(system_clock::now()).offset);
}

// uf counts in tzPCN mode alone. tzManual also ignores dataHora and returns the stored text, while
// tzSistema looks up the configured zone at dataHora.
std::string ObterFusoHorario(const TTimeZoneConf& conf, std::string_view uf, platform::Timestamp dataHora) {
    switch (conf.ModoDeteccao()) {
        case TTimeZoneModoDeteccao::tzPCN: return FusoPCN(uf, dataHora);
        case TTimeZoneModoDeteccao::tzManual: return conf.TimeZoneStr();
        case TTimeZoneModoDeteccao::tzSistema: break;
    }
    return ObterFusoHorarioSistema(conf.Zona(), dataHora);
}

// The default setting is in tzSistema mode, so uf does not affect this result.
std::string ObterFusoHorario(std::string_view uf, platform::Timestamp dataHora) {
    return ObterFusoHorario(ObterTimeZoneConf(), uf, dataHora);
}

std::string_view ZonaOficialUF(std::string_view uf) {
    // clang-format off
    static constexpr std::pair<std::string_view, std::string_view> kZonas[] = {
        {"AC", "America/Rio_Branco"}, {"AL", "America/Maceio"},    {"AP", "America/Belem"},
        {"AM", "America/Manaus"},     {"BA", "America/Bahia"},     {"CE", "America/Fortaleza"},
        {"DF", "America/Sao_Paulo"},  {"ES", "America/Sao_Paulo"}, {"GO", "America/Sao_Paulo"},
        {"MA", "America/Fortaleza"},  {"MT", "America/Cuiaba"},    {"MS", "America/Campo_Grande"},
        {"MG", "America/Sao_Paulo"},  {"PA", "America/Belem"},     {"PB", "America/Fortaleza"},
        {"PR", "America/Sao_Paulo"},  {"PE", "America/Recife"},    {"PI", "America/Fortaleza"},
        {"RJ", "America/Sao_Paulo"},  {"RN", "America/Fortaleza"}, {"RS", "America/Sao_Paulo"},
        {"RO", "America/Porto_Velho"},{"RR", "America/Boa_Vista"}, {"SC", "America/Sao_Paulo"},
        {"SP", "America/Sao_Paulo"},  {"SE", "America/Maceio"},    {"TO", "America/Araguaina"},
    };
    // clang-format on
    for (const auto& [sigla, zona] : kZonas)
        if (sigla == uf) return zona;
    // The views point to static text, so they stay valid after the call.
    return TTimeZoneConf::kZonaPadrao;
}

bool EstaNoHorarioDeVerao(std::string_view uf, platform::Timestamp dataHora) {
    static constexpr std::string_view kEstados = ".MT.MS.GO.MG.ES.RJ.SP.PR.SC.RS.DF.";
    if (uf.empty() || kEstados.find("." + std::string(uf) + ".") == std::string_view::npos) return false;
    const platform::Date dia = platform::dateOf(dataHora);
    int ano = platform::yearOf(dia);
    // A season spans two years, so January to September belong to the one begun the year before.
    // 15 January 2018 gives ano 2017 and is tested from 15 October 2017 to 18 February 2018:
    // summer time. Both limits are midnights and count as inside.
    if (platform::monthOf(dia) < 10) --ano;
    return dataHora >= InicioVerao(ano) && dataHora <= FimVerao(ano + 1);
}

std::string DataHoraToStrXML(platform::Timestamp dataHora) {
    // The fraction is cut, not rounded: 10:15:59.9 is written as 10:15:59.
    return platform::formatDateTimeISO(floor<seconds>(dataHora));
}

std::string DataHoraComFuso(const TTimeZoneConf& conf, std::string_view uf, platform::Timestamp dataHora) {
    return DataHoraToStrXML(dataHora) + ObterFusoHorario(conf, uf, dataHora);
}

std::string DataHoraComFuso(std::string_view uf, platform::Timestamp dataHora) {
    return DataHoraComFuso(ObterTimeZoneConf(), uf, dataHora);
}

std::string DataHoraComFusoCodigoUF(const TTimeZoneConf& conf, int codigoUF, platform::Timestamp dataHora) {
    // An invalid code becomes an empty UF, which the tzPCN table treats as DF.
    return DataHoraComFuso(conf, CodigoParaUF(codigoUF), dataHora);
}

std::string DataHoraComFusoCodigoUF(int codigoUF, platform::Timestamp dataHora) {
    return DataHoraComFusoCodigoUF(ObterTimeZoneConf(), codigoUF, dataHora);
}

platform::Timestamp ConverterDataHoraUF(std::string_view, platform::Timestamp dataHora) { return dataHora; }
platform::Timestamp ConverterDataHoraParaUF(int, platform::Timestamp dataHora) { return dataHora; }

}  // namespace nfe
