#pragma once
// The taxpayer-register query: the request ConsCad, the reply reader (one entry per register
// record) and the service TNFeConsultaCadastro (state registration entries of an IE, CNPJ or CPF
// within one UF).
#include <string>
#include <vector>

#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "foundation/xml/ModeloBase.h"
#include "nfe/services/nfe/NFeWebService.h"

namespace nfe {

class TConsCad {
public:
    TGerador Gerador;
    std::string UF, IE, CNPJ, CPF, Versao;
    bool GerarXML();
};

struct TInfCadCollectionItem {
    std::string IE, CNPJ, CPF, UF;
    int cSit = 0, indCredNFe = 0, indCredCTe = 0;
    std::string xNome, xFant, xRegApur;
    int CNAE = 0;
    platform::Timestamp dIniAtiv = kDataVazia, dUltSit = kDataVazia, dBaixa = kDataVazia;
    std::string IEUnica, IEAtual, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun;
    int CEP = 0;
};

class TRetConsCad {
public:
    TLeitor Leitor;
    std::string versao, verAplic;
    int cStat = 0;
    std::string xMotivo, UF, IE, CNPJ, CPF;
    platform::Timestamp dhCons = kDataVazia;
    int cUF = 0;
    std::vector<TInfCadCollectionItem> InfCad;
    bool LerXML();
};

class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TVuziNFe& AOwner) : TNFeWebService(AOwner) { TNFeConsultaCadastro::Clear(); }
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeConsultaCadastro"; }

    const std::string& versao() const { return Fversao; }
    const std::string& verAplic() const { return FverAplic; }
    int cStat() const { return FcStat; }
    const std::string& xMotivo() const { return FxMotivo; }
    platform::Timestamp DhCons() const { return FdhCons; }
    int cUF() const { return FcUF; }
    // The taxpayer's UF; empty means the configured one.
    std::string UF;
    const std::string& IE() const { return FIE; }
    const std::string& CNPJ() const { return FCNPJ; }
    const std::string& CPF() const { return FCPF; }
    // A non-empty identifier empties the other two.
    void SetIE(const std::string& v);
    void SetCNPJ(const std::string& v);
    void SetCPF(const std::string& v);
    const TRetConsCad& RetConsCad() const { return *FRetConsCad; }

protected:
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    std::string MontarMsgLog() override;
    std::string MontarUFSoap() override;

private:
    bool EhMT() const;
    std::string FCorpoAnterior, Fversao, FverAplic, FxMotivo, FIE, FCNPJ, FCPF;
    int FcStat = 0, FcUF = 0;
    platform::Timestamp FdhCons = kDataVazia;
    std::unique_ptr<TRetConsCad> FRetConsCad;
};

}  // namespace nfe
