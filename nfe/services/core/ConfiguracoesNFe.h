#pragma once
// TConfiguracoesNFe: the configuration of the invoice component, with the invoice versions of the
// general group (model, layout version, NFC-e CSC and QR-code version, writer switches) and of the
// files group (invoice, voiding and event folders), the INI section "NFe" and the embedded address
// table "VUZiNFeServicos".
#include <string>

#include "foundation/xml/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/core/Configuracoes.h"

namespace nfe {

class TGeralConfNFe : public TGeralConf {
public:
    TpcnModeloDF ModeloDF() const { return FModeloDF; }
    void SetModeloDF(TpcnModeloDF v) {
        FModeloDF = v;
        FModeloDFCodigo = std::stoi(ModeloDFToStr(v));
    }
    int ModeloDFCodigo() const { return FModeloDFCodigo; }
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;
    bool AtualizarXMLCancelado = false;
    const std::string& IdCSC() const { return FIdCSC; }
    // Stored as its number zero-filled to 6 digits (0 when not a number).
    void SetIdCSC(const std::string& v);
    const std::string& CSC() const { return FCSC; }
    void SetCSC(const std::string& v);
    TpcnVersaoQrCode VersaoQRCode = TpcnVersaoQrCode::veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;

    void Assign(const TGeralConf& o) override;
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;

private:
    TpcnModeloDF FModeloDF = TpcnModeloDF::moNFe;
    int FModeloDFCodigo = 55;
    std::string FIdCSC;
    std::string FCSC;
};

class TArquivosConfNFe : public TArquivosConf {
public:
    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    std::string PathNFe;
    std::string PathInu;
    std::string PathEvento;
    std::string PathArquivoMunicipios;

    std::string GetPathNFe(platform::Timestamp Data = {}, const std::string& CNPJ = {}, const std::string& IE = {},
                           int Modelo = 0);
    std::string GetPathInu(const std::string& CNPJ = {}, const std::string& IE = {});
    std::string GetPathEvento(TpcnTpEvento tipoEvento, const std::string& CNPJ = {}, const std::string& IE = {},
                              platform::Timestamp Data = {});

    void Assign(const TArquivosConf& o) override;
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;
};

class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TVuziDFe* AOwner);
    TGeralConfNFe& Geral() const { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() const { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
};

}  // namespace nfe
