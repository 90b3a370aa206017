#pragma once
// The state tax authorities' business rules for an NF-e (model 55) or NFC-e (model 65), checked
// locally before the note is sent. Every check runs whatever the others give; each failure adds
// its rejection line ("<code>-Rejeição: ..." and CR LF; an item's check ends in "[nItem: <n>]").
// Nothing is raised and the note is not changed.
//
// Of the NF-e component this takes only the values in TConfiguracaoRegrasNFe; the component's
// note passes them and keeps the text in its ErroRegrasdeNegocios.
#include <string>

#include "nfe/model/NFeModel.h"
#include "platform/core/DateTime.h"

namespace nfe {

struct TConfiguracaoRegrasNFe {
    TpcnTipoEmissao FormaEmissao = TpcnTipoEmissao::teNormal;     // Geral.FormaEmissao
    TpcnTipoAmbiente Ambiente = TpcnTipoAmbiente::taHomologacao;  // WebServices.Ambiente
    int UFCodigo = 0;                                             // WebServices.UFCodigo
    // The current date and time in the configured zone (the reception time is 5 minutes later).
    platform::Timestamp DataHoraAtual{};
};

// True when no check failed. ErroRegrasdeNegocios is always set: empty on success, else
// "Erro(s) nas Regras de negócios da nota: " + nNF + CR LF + the failure lines.
bool ValidarRegrasdeNegocios(const TNFe& NFe, const TConfiguracaoRegrasNFe& Configuracao,
                             std::string& ErroRegrasdeNegocios);

// An NCM of goods that can exist: 8 digits, a chapter of the nomenclature (01 to 97, 77 reserved)
// and a heading within it (never 00).
bool NCMExistente(const std::string& NCM);

// The first 43 digits of infNFe.ID are the note's fields: state, year and month of issue, issuer,
// model, series, number, emission form and numeric code (the check digit is not compared).
bool ConferirChaveComCampos(const TNFe& NFe);

}  // namespace nfe
