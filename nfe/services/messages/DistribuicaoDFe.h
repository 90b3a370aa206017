/*
 * Defines the records through which a distribution query passes, from request to saved file. The
 * caller sets the fields of the service, which copies them into the request writer, and the answer
 * comes back as a list of items. An item has room for a document, a summarised event and a full
 * event side by side, and the reader fills those it finds. Dates start at kDataVazia and event
 * types at teNaoMapeado, which mark what was not read.
 */
#pragma once
// DF-e distribution: the request distDFeInt (TDistDFeInt), the reply reader that unpacks every
// docZip and says what each document is (TRetDistDFeInt), and the service TDistribuicaoDFe, which
// asks the national environment and saves every unpacked document in the download folders.
#include <cstdint>
#include <string>
#include <vector>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoEventos.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "foundation/xml/ModeloBase.h"
#include "nfe/services/nfe/NFeWebService.h"
#include "platform/core/Currency.h"

namespace nfe {

// Set the public fields, call GerarXML, then take the text from Gerador. The tag names come
// through the constructor, so the writer is not tied to the names used for one family.
class TDistDFeInt {
public:
    TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, std::string AtagconsChDFe,
                std::string AtagchDFe, bool AGerarcUFAutor);
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    int cUFAutor = 0;
    std::string CNPJCPF, ultNSU, NSU, Chave;
    // False when alerts were raised; the text is in Gerador either way.
    bool GerarXML();
    std::string ObterNomeArquivo() const;

private:
    std::string FVersao, FNameSpace, FtagGrupoMsg, FtagconsChDFe, FtagchDFe;
    bool FGerarcUFAutor;
};

// Filled from a summary or from a full document, so the code that names files need not tell them
// apart.
struct TresDFe {
    std::string chDFe, CNPJCPF, xNome, IE;
    platform::Timestamp dhEmi = kDataVazia;
    TpcnTipoNFe tpNF = TpcnTipoNFe::tnSaida;
    platform::Currency vNF;
    std::string digVal;
    platform::Timestamp dhRecbto = kDataVazia;
    std::string nProt;
    // Starts as authorised and changes when a situation or a mapped protocol status is read.
    TSituacaoDFe cSitDFe = TSituacaoDFe::snAutorizado;
};

struct TresEvento {
    int cOrgao = 0;
    std::string CNPJCPF, chDFe;
    platform::Timestamp dhEvento = kDataVazia;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    // An 8-bit type that streams print as a character, so cast it to int before output.
    std::int8_t nSeqEvento = 0;
    std::string xEvento;
    platform::Timestamp dhRecbto = kDataVazia;
    std::string nProt;
};

// The answer to the event, with its own status and protocol, separate from those of the request.
struct TprocEvento_RetInfEvento {
    std::string Id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cOrgao = 0, cStat = 0;
    std::string xMotivo, chDFe;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    std::string xEvento;
    int nSeqEvento = 0;
    std::string CNPJDest;
    platform::Timestamp dhRegEvento = kDataVazia;
    std::string nProt;
};

// The CT-e an event names (CT-e authorised or cancelled for the NF-e).
struct TDetEventoCTe {
    std::string chCTe;
    TpcteModal modal = TpcteModal::mdRodoviario;
    platform::Timestamp dhEmi = kDataVazia;
    std::string nProt;
    platform::Timestamp dhRecbto = kDataVazia;
};

struct TDetEventoEmit {
    std::string CNPJ, IE, xNome;
};

// One item of an export registration (dhEmbarque, dhAverbacao, the export declaration and its item).
struct TitensAverbadosCollectionItem {
    platform::Timestamp dhEmbarque = kDataVazia, dhAverbacao = kDataVazia;
    std::string nDue;
    int nItem = 0, nItemDue = 0, qItem = 0, motAlteracao = 0;
};

// Gathers the fields of several event types. Those that an event does not carry stay empty or
// zero.
struct TprocEvento_DetEvento {
    std::string versao, descEvento, nProt, xJust, xCorrecao;
    int tpAutor = 0;
    std::string verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit emit;
    std::vector<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento {
    std::string Id;
    int cOrgao = 0;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string CNPJ, chDFe;
    platform::Timestamp dhEvento = kDataVazia;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    std::string verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

// The schema steers the file name and folder, while the element found inside decides which record
// is filled.
struct TdocZipCollectionItem {
    std::string NSU;
    TSchemaDFe schema = TSchemaDFe::schresNFe;
    // The Base64 text as it came, still packed.
    std::string InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    // Stays empty when the content is of no known kind.
    std::string XML;
    // Folder and name together, whereas the service's NomeArq is the bare name.
    std::string NomeArq;
};

class TRetDistDFeInt {
public:
    explicit TRetDistDFeInt(std::string AtpDFe) : FtpDFe(std::move(AtpDFe)) {}
    TLeitor Leitor;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    platform::Timestamp dhResp = kDataVazia;
    std::string ultNSU, maxNSU;
    // The whole reply, kept even when reading it fails.
    std::string XML;
    std::vector<TdocZipCollectionItem> docZip;
    // False without retDistDFeInt; a damaged document raises platform::Exception.
    bool LerXml();
    bool LerXMLFromFile(const std::string& CaminhoArquivo);

private:
    std::string FtpDFe;
};

class TDistribuicaoDFe : public TNFeWebService {
public:
    // The qualified call makes plain that a constructor runs this class's own Clear. It also
    // creates the reply object.
    explicit TDistribuicaoDFe(TVuziNFe& AOwner) : TNFeWebService(AOwner) { TDistribuicaoDFe::Clear(); }
    void Clear() override;
    std::string NomeClasse() const override { return "TDistribuicaoDFe"; }

    int cUFAutor = 0;
    std::string CNPJCPF, ultNSU, NSU, chNFe, NomeArq;
    std::vector<std::string> ListaArqs;
    // The reference is valid until the next Clear or the next answer, since both replace the
    // object.
    const TRetDistDFeInt& retDistDFeInt() const { return *FretDistDFeInt; }

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;

private:
    std::string GerarPathDistribuicao(const TdocZipCollectionItem& item);
    std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};

}  // namespace nfe
