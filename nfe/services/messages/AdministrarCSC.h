#pragma once
// NFC-e CSC administration: the request admCscNFCe, its reply reader and the service that queries,
// asks for or revokes the issuer's QR-code security codes.
#include <memory>
#include <string>
#include <vector>

#include "nfe/model/ConversaoEventos.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "nfe/services/nfe/NFeWebService.h"

namespace nfe {

class TAdmCSCNFCe {
public:
    TGerador Gerador;
    std::string Versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    std::string raizCNPJ;
    int idCsc = 0;
    std::string codigoCsc;
    bool GerarXML();
    std::string ObterNomeArquivo() const;
};

struct TRetdadosCscItem {
    int idCsc = 0;
    std::string codigoCsc;
};

class TRetAdmCSCNFCe {
public:
    TLeitor Leitor;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    int cStat = 0;
    std::string xMotivo;
    std::vector<TRetdadosCscItem> dadosCsc;
    bool LerXml();
};

class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TVuziNFe& AOwner) : TNFeWebService(AOwner) { TAdministrarCSCNFCe::Clear(); }
    void Clear() override;
    std::string NomeClasse() const override { return "TAdministrarCSCNFCe"; }

    std::string RaizCNPJ;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    int idCsc = 0;
    std::string codigoCsc;
    const TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *FRet; }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;

private:
    std::unique_ptr<TRetAdmCSCNFCe> FRet;
};

}  // namespace nfe
