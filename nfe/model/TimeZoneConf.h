#pragma once
// UTC offsets of the NF-e date-times (layout 4.00 writes "-03:00" after the seconds).
//
// The time-zone setting is a value: each writer and builder is handed its TTimeZoneConf.
// ObterTimeZoneConf() is only a read-only default (tzSistema in "America/Sao_Paulo"); nothing in
// this unit reads or changes process-wide zone state, so results do not depend on the host's TZ.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace nfe {

enum class TTimeZoneModoDeteccao : std::uint8_t {
    tzSistema,  // the offset of the installation's IANA zone at that moment (tzdata)
    tzPCN,      // the offset of the UF from the per-state table and summer-time rule
    tzManual    // a fixed offset text
};

class TTimeZoneConf {
public:
    static constexpr std::string_view kZonaPadrao = "America/Sao_Paulo";

    TTimeZoneConf() = default;

    TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
    // A mode other than tzManual empties TimeZoneStr; tzManual with an empty TimeZoneStr takes
    // the zone's current offset.
    void SetModoDeteccao(TTimeZoneModoDeteccao modo);

    // "-03:00" form; empty unless the mode is tzManual.
    const std::string& TimeZoneStr() const { return FTimeZoneStr; }
    // Ignored (and emptied) outside tzManual. In tzManual a blank text takes the zone's current
    // offset; otherwise the text is checked and a failure throws platform::Exception with its
    // message, keeping the previous value.
    void SetTimeZoneStr(std::string_view valor);

    // IANA name of the installation's zone (the "machine" of tzSistema). An unknown name throws
    // platform::Exception and keeps the previous zone.
    const std::string& Zona() const { return FZona; }
    void SetZona(std::string_view zona);

    void Assign(const TTimeZoneConf& origem) { *this = origem; }

private:
    TTimeZoneModoDeteccao FModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
    std::string FTimeZoneStr;
    std::string FZona{kZonaPadrao};
};

// The read-only default setting.
const TTimeZoneConf& ObterTimeZoneConf();

// The offset by the setting's mode.
std::string ObterFusoHorario(const TTimeZoneConf& conf, std::string_view uf, platform::Timestamp dataHora);
std::string ObterFusoHorario(std::string_view uf, platform::Timestamp dataHora);  // default setting
// The zone's offset, "+hh:mm" / "-hh:mm", at that local date-time, or now.
std::string ObterFusoHorarioSistema(std::string_view zona, platform::Timestamp dataHoraLocal);
std::string ObterFusoHorarioSistema(std::string_view zona = TTimeZoneConf::kZonaPadrao);

// The official IANA zone of a state (letters), that of its capital where a state spans two
// (AM, PA); DF's (America/Sao_Paulo) for anything else. tzdata keeps each one's daylight rules.
std::string_view ZonaOficialUF(std::string_view uf);

// The per-state summer-time rule of the tzPCN table (no summer time from the 2019 season on).
bool EstaNoHorarioDeVerao(std::string_view uf, platform::Timestamp dataHora);

// yyyy-mm-ddThh:nn:ss, no fraction, no offset.
std::string DataHoraToStrXML(platform::Timestamp dataHora);
// DataHoraToStrXML followed by ObterFusoHorario.
std::string DataHoraComFuso(const TTimeZoneConf& conf, std::string_view uf, platform::Timestamp dataHora);
std::string DataHoraComFuso(std::string_view uf, platform::Timestamp dataHora);
std::string DataHoraComFusoCodigoUF(const TTimeZoneConf& conf, int codigoUF, platform::Timestamp dataHora);
std::string DataHoraComFusoCodigoUF(int codigoUF, platform::Timestamp dataHora);

// The date-time unchanged: the offset is looked up by the writers, not applied.
platform::Timestamp ConverterDataHoraUF(std::string_view uf, platform::Timestamp dataHora);
platform::Timestamp ConverterDataHoraParaUF(int codigoUF, platform::Timestamp dataHora);

}  // namespace nfe
