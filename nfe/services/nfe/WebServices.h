#pragma once
// TWebServices: the SEFAZ service objects of one invoice component, created with it and reused
// for every call, and the composite send: the batch, then, when the authority took it
// asynchronously, the receipt query until the notes are processed.
#include <cstdint>
#include <memory>
#include <string>

#include "nfe/services/messages/AdministrarCSC.h"
#include "nfe/services/messages/ConsultaCadastro.h"
#include "nfe/services/messages/DistribuicaoDFe.h"
#include "nfe/services/messages/Inutilizacao.h"
#include "nfe/services/messages/NFeEnvEvento.h"
#include "nfe/services/nfe/NFeServicos.h"

namespace nfe {

class TWebServices {
public:
    explicit TWebServices(TVuziNFe& AOwner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TNFeStatusServico& StatusServico() { return *FStatusServico; }
    TNFeRecepcao& Enviar() { return *FEnviar; }
    TNFeRetRecepcao& Retorno() { return *FRetorno; }
    TNFeRecibo& Recibo() { return *FRecibo; }
    TNFeConsulta& Consulta() { return *FConsulta; }
    TNFeInutilizacao& Inutilizacao() { return *FInutilizacao; }
    TNFeConsultaCadastro& ConsultaCadastro() { return *FConsultaCadastro; }
    TNFeEnvEvento& EnvEvento() { return *FEnvEvento; }
    TAdministrarCSCNFCe& AdministrarCSCNFCe() { return *FAdministrarCSCNFCe; }
    TDistribuicaoDFe& DistribuicaoDFe() { return *FDistribuicaoDFe; }
    TNFeEnvioWebService& EnvioWebService() { return *FEnvioWebService; }

    // True only when every step succeeded; a refusal raises with the authority's reason.
    bool Envia(std::int64_t ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(const std::string& ALote, bool ASincrono = false, bool AZipado = false);
    // Checks the CNPJ, fills the voiding request and runs it; a refusal raises with its reason.
    void Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TVuziNFe& FVuziNFe;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRecibo> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
    std::unique_ptr<TNFeInutilizacao> FInutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
    std::unique_ptr<TNFeEnvEvento> FEnvEvento;
    std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};

}  // namespace nfe
