#pragma once
// TNFeEnvEvento: sends the component's events (at most 20) to the event reception service, reads
// the reply, gives each event its result and builds, for each accepted one, the processed event
// procEventoNFe (saved in the event folder when saving is on).
#include <cstdint>
#include <memory>
#include <string>

#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/nfe/NFeWebService.h"

namespace nfe {

class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TVuziNFe& AOwner, TEventoNFe& AEvento);
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeEnvEvento"; }

    std::int64_t idLote = 0;
    int cStat() const { return FcStat; }
    const std::string& xMotivo() const { return FxMotivo; }
    TpcnTipoAmbiente TpAmb() const { return FTpAmb; }
    const TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string PrefixoArquivo() override { return std::to_string(idLote); }

private:
    TEventoNFe& FEvento;
    int FcStat = 0;
    std::string FxMotivo, FCNPJ, FIE;
    TpcnTipoAmbiente FTpAmb = TpcnTipoAmbiente::taHomologacao;
    std::unique_ptr<TRetEventoNFe> FEventoRetorno;
};

}  // namespace nfe
