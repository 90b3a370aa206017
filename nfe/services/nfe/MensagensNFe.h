#pragma once
// Request and reply messages of the status, batch, receipt and protocol services. A request's
// GerarXML answers true when the field writer recorded no alert; a reply's LerXml answers false,
// never raising, when its root element is missing or reading fails.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoEventos.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "nfe/model/ProcNFe.h"
#include "nfe/services/messages/EventoNFe.h"
#include "platform/core/DateTime.h"

namespace nfe {

// ---- Status ----------------------------------------------------------------------------------

class TConsStatServ {
public:
    TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, bool AGerarcUF)
        : FVersao(std::move(AVersao)),
          FNameSpace(std::move(ANameSpace)),
          FtagGrupoMsg(std::move(AtagGrupoMsg)),
          FGerarcUF(AGerarcUF) {}
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    int cUF = 0;
    bool GerarXML();
    std::string ObterNomeArquivo() const;

private:
    std::string FVersao, FNameSpace, FtagGrupoMsg;
    bool FGerarcUF;
};

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(std::string AtagGrupoMsg = {}) : FtagGrupoMsg(std::move(AtagGrupoMsg)) {}
    TLeitor Leitor;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    platform::Timestamp dhRecbto{};
    int tMed = 0;
    platform::Timestamp dhRetorno{};
    std::string xObs;
    bool LerXml();

private:
    std::string FtagGrupoMsg;
};

// ---- Batch reply (asynchronous) --------------------------------------------------------------

struct TInfREC {
    std::string nRec;
    platform::Timestamp dhRecbto{};
    int tMed = 0;
};

class TretEnvNFe {
public:
    TLeitor Leitor;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    TInfREC infRec;
    bool LerXml();
};

// ---- Receipt ---------------------------------------------------------------------------------

class TConsReciDFe {
public:
    TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
        : FVersao(std::move(AVersao)), FNameSpace(std::move(ANameSpace)), FtagGrupoMsg(std::move(AtagGrupoMsg)) {}
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string nRec;
    bool GerarXML();
    std::string ObterNomeArquivo() const;

private:
    std::string FVersao, FNameSpace, FtagGrupoMsg;
};

struct TProtDFeCollectionItem {
    std::string Id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    std::string chDFe;
    platform::Timestamp dhRecbto{};
    std::string nProt;
    std::string digVal;
    int cStat = 0;
    std::string xMotivo;
    std::string XMLprotDFe;
    int cMSg = 0;
    std::string xMsg;
};

class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(std::string AtagGrupoMsg) : FtagGrupoMsg(std::move(AtagGrupoMsg)) {}
    TLeitor Leitor;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    std::string nRec;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    int cMsg = 0;
    std::string xMsg;
    std::vector<TProtDFeCollectionItem> ProtDFe;
    bool LerXML();

private:
    std::string FtagGrupoMsg;
};

// ---- Protocol query --------------------------------------------------------------------------

class TConsSitNFe {
public:
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string chNFe;
    std::string Versao;
    bool GerarXML();
    std::string ObterNomeArquivo() const;
};

struct TRetCancNFe {
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    std::string chNFE;
    platform::Timestamp dhRecbto{};
    std::string nProt;
};

class TRetConsSitNFe {
public:
    TLeitor Leitor;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    platform::Timestamp dhRecbto{};
    std::string chNfe;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    std::vector<TRetEventoNFe> procEventoNFe;
    std::string nRec;
    std::string XMLprotNFe;
    bool LerXml();
};

}  // namespace nfe
