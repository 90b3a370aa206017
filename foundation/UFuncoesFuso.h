#pragma once
#include "platform/core/DateTime.h"

#include <chrono>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace quenzo {

using InstanteUTC = std::chrono::sys_time<std::chrono::microseconds>;

// Current time in a configured IANA zone (tzdata), worked out from the clock's
// UTC, so neither the server's own zone nor its daylight saving gets in the
// way. Holds no process-wide state: each object has its zones.
class TFusoHorario {
public:
    // pFuso empty: no configured zone. Unknown names throw platform::Exception.
    explicit TFusoHorario(const std::string& pFuso = {});
    // With the server's zone given instead of taken from the host (TZ, else /etc/localtime).
    TFusoHorario(const std::string& pFuso, const std::string& pFusoServidor);

    // Local time in the configured zone; without one, the server's local time.
    platform::Timestamp Now() const;
    // Replaces the configured zone (empty: none).
    void SetFuso(const std::string& pFuso);
    // A server-local time in the configured zone; without one, in UTC.
    platform::Timestamp ToLocalTime(platform::Timestamp pDataHora) const;
    // Names of every zone and alias the time-zone database knows, sorted.
    std::vector<std::string> ListaFusosHorarios() const;

    // Local time of an instant: in the configured zone, else the server's.
    platform::Timestamp HoraLocal(InstanteUTC pInstante) const;
    // The UTC offset, "+hh:mm" / "-hh:mm", of a local time of the configured zone (else of the
    // server's); a clock time that repeats takes the earlier reading.
    std::string Deslocamento(platform::Timestamp pDataHoraLocal) const;
    // Configured zone's name, empty without one.
    std::string Fuso() const;
    // The server's zone name the object works with.
    std::string FusoServidor() const;

private:
    const date::time_zone* TimeZone = nullptr;
    const date::time_zone* TimeZoneLocal = nullptr;
};

}  // namespace quenzo
