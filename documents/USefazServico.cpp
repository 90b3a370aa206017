/*
 * Reads the SEFAZ hosts, consumer addresses, authorities file and time-out from the service's
 * settings into a plain struct, and copies such a struct into a component's configuration; entries
 * without a value are left out of both lists.
 */
#include "documents/USefazServico.h"

#include <limits>

#include "nfe/services/core/Configuracoes.h"

namespace documents {

TSefazServico LerSefazServico(const platform::settings::ServiceSettings& pConfiguracao) {
    const auto& ini = pConfiguracao.file();
    TSefazServico s;
    for (const std::string& secao : ini.keys(kSecaoServidoresSefaz)) {
        const std::string host = ini.readString(kSecaoServidoresSefaz, secao, "");
        if (!host.empty()) s.Servidores.push_back(secao + "=" + host);
    }
    for (const std::string& chave : ini.keys(kSecaoEnderecosNFCe)) {
        const std::string endereco = ini.readString(kSecaoEnderecosNFCe, chave, "");
        if (!endereco.empty()) s.EnderecosNFCe.push_back(chave + "=" + endereco);
    }
    s.ArquivoCAs = ini.readString(platform::settings::kSection, kChaveAutoridadesSefaz, "");
    const auto tempo = pConfiguracao.count(kChaveTempoSefaz, s.TimeOut);
    // The setting is compared as a 64-bit number before it is narrowed, so 3000000000 becomes
    // 2147483647 instead of wrapping to a negative time-out.
    s.TimeOut = static_cast<int>(std::min<std::int64_t>(tempo, std::numeric_limits<int>::max()));
    return s;
}

void AplicarSefazServico(const TSefazServico& pServico, nfe::TConfiguracoes& pConfiguracoes) {
    auto& ws = pConfiguracoes.WebServices();
    ws.Servidores = pServico.Servidores;
    ws.EnderecosNFCe = pServico.EnderecosNFCe;
    ws.SetArquivoCAs(pServico.ArquivoCAs);
    ws.SetTimeOut(pServico.TimeOut);
}

}  // namespace documents
