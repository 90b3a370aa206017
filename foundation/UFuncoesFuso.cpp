#include "foundation/UFuncoesFuso.h"

#include "foundation/CamposFixos.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <date/tz.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace quenzo {

namespace {

const date::time_zone* localizarFuso(const std::string& nome) {
    try {
        return date::locate_zone(nome);
    } catch (const std::exception&) { throw platform::Exception("Fuso horário desconhecido: \"" + nome + "\""); }
}

// The host's zone as the C library sees it: TZ when it names a zone
// (":America/Sao_Paulo" and zone file paths included), else /etc/localtime.
// A POSIX rule text in TZ ("BRT3") names no zone and falls back too.
const date::time_zone* fusoDoHost() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string nome = tz;
        if (nome.front() == ':') nome.erase(0, 1);
        if (auto pos = nome.rfind("zoneinfo/"); pos != std::string::npos) nome.erase(0, pos + 9);
        try {
            return date::locate_zone(nome);
        } catch (const std::exception&) {}
    }
    try {
        return date::current_zone();
    } catch (const std::exception&) {
        return date::locate_zone("Etc/UTC");  // the C library's own default
    }
}

const date::time_zone* fusoConfigurado(const std::string& pFuso) {
    std::string nome = platform::text::trim(pFuso);  // CHAR columns come padded
    return nome.empty() ? nullptr : localizarFuso(nome);
}

platform::Timestamp paraTimestamp(date::local_time<std::chrono::microseconds> t) {
    return platform::Timestamp{t.time_since_epoch()};
}

}  // namespace

TFusoHorario::TFusoHorario(const std::string& pFuso) : TimeZone(fusoConfigurado(pFuso)), TimeZoneLocal(fusoDoHost()) {}

TFusoHorario::TFusoHorario(const std::string& pFuso, const std::string& pFusoServidor)
    : TimeZone(fusoConfigurado(pFuso)), TimeZoneLocal(localizarFuso(platform::text::trim(pFusoServidor))) {}

platform::Timestamp TFusoHorario::Now() const {
    return HoraLocal(std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now()));
}

void TFusoHorario::SetFuso(const std::string& pFuso) { TimeZone = fusoConfigurado(pFuso); }

platform::Timestamp TFusoHorario::HoraLocal(InstanteUTC pInstante) const {
    const date::time_zone* fuso = TimeZone ? TimeZone : TimeZoneLocal;
    return paraTimestamp(fuso->to_local(pInstante));
}

platform::Timestamp TFusoHorario::ToLocalTime(platform::Timestamp pDataHora) const {
    // A server time inside a daylight-saving gap or overlap takes the earlier reading.
    InstanteUTC utc = TimeZoneLocal->to_sys(date::local_time<std::chrono::microseconds>{pDataHora.time_since_epoch()},
                                            date::choose::earliest);
    if (!TimeZone) return platform::Timestamp{utc.time_since_epoch()};
    return paraTimestamp(TimeZone->to_local(utc));
}

std::string TFusoHorario::Deslocamento(platform::Timestamp pDataHoraLocal) const {
    const date::time_zone* fuso = TimeZone ? TimeZone : TimeZoneLocal;
    auto instante = fuso->to_sys(date::local_time<std::chrono::microseconds>{pDataHoraLocal.time_since_epoch()},
                                 date::choose::earliest);
    const auto minutos = std::chrono::duration_cast<std::chrono::minutes>(fuso->get_info(instante).offset).count();
    const auto absoluto = minutos < 0 ? -minutos : minutos;
    return (minutos < 0 ? "-" : "+") + quenzo::N(absoluto / 60, 2) + ":" + quenzo::N(absoluto % 60, 2);
}

std::vector<std::string> TFusoHorario::ListaFusosHorarios() const {
    const date::tzdb& db = date::get_tzdb();
    std::vector<std::string> nomes;
    // Over the system's zone files every alias is a zone of its own.
    nomes.reserve(db.zones.size());
    for (const auto& z : db.zones) nomes.emplace_back(z.name());
    std::sort(nomes.begin(), nomes.end());
    nomes.erase(std::unique(nomes.begin(), nomes.end()), nomes.end());
    return nomes;
}

std::string TFusoHorario::Fuso() const { return TimeZone ? std::string(TimeZone->name()) : std::string(); }

std::string TFusoHorario::FusoServidor() const { return std::string(TimeZoneLocal->name()); }

}  // namespace quenzo
