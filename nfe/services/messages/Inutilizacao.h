#pragma once
// Number-range voiding: the request inutNFe (TinutNFe), the reader of its answer (TRetInutNFe)
// and the service TNFeInutilizacao, which signs and sends the request and writes the processed
// voiding ProcInutNFe.
#include <string>

#include "nfe/model/ConversaoDocumento.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "foundation/xml/ModeloBase.h"
#include "nfe/model/Signature.h"
#include "nfe/services/nfe/NFeWebService.h"

namespace nfe {

class TRetInutNFe {
public:
    std::string versao, Id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string verAplic;
    TLeitor Leitor;
    int cStat = 0;
    std::string xMotivo, xJust;
    int cUF = 0, ano = 0;
    std::string CNPJ;
    int Modelo = 0, Serie = 0, nNFIni = 0, nNFFin = 0;
    platform::Timestamp dhRecbto = kDataVazia;
    std::string nProt;
    bool LerXml();
};

class TinutNFe {
public:
    TGerador Gerador;
    TLeitor Leitor;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    int cUF = 0;
    int ano = 0;
    std::string CNPJ;
    int modelo = 0, serie = 0, nNFIni = 0, nNFFin = 0;
    std::string xJust;
    std::string ID;
    std::string Versao;
    TRetInutNFe RetInutNFe;
    TSignature signature;
    std::string XML;

    bool GerarXML();
    std::string ObterNomeArquivo() const;
    bool LerXML(const std::string& CaminhoArquivo);
    bool LerXMLFromString(const std::string& AXML);
};

class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TVuziNFe& AOwner) : TNFeWebService(AOwner) { TNFeInutilizacao::Clear(); }
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeInutilizacao"; }

    std::string ID, Protocolo;
    int Modelo = 0, Serie = 0;
    std::string CNPJ;
    int Ano = 0, NumeroInicial = 0, NumeroFinal = 0;
    const std::string& Justificativa() const { return FJustificativa; }
    // Trimmed; empty or shorter than 15 characters is refused.
    void SetJustificativa(const std::string& v);
    std::string versao;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    platform::Timestamp dhRecbto = kDataVazia;
    std::string NomeArquivo;
    std::string XML_ProcInutNFe;

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string PrefixoArquivo() override;

private:
    std::string FJustificativa;
};

}  // namespace nfe
