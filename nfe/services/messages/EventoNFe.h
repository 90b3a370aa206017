#pragma once
// NF-e events: the request model (TEventoNFe with its events, each with its detail group and the
// slot for its result), the writer of envEvento, and the reader of event replies and processed
// events (TRetEventoNFe: retEnvEvento, retEvento, procEventoNFe).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoEventos.h"
#include "nfe/model/ConversaoNFe.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"
#include "foundation/xml/ModeloBase.h"
#include "nfe/model/Signature.h"
#include "nfe/model/TimeZoneConf.h"
#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

namespace nfe {

class EventoException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

struct TDestinatario {
    std::string UF, CNPJCPF, idEstrangeiro, IE;
};

struct TitemPedidoCollectionItem {
    platform::Currency qtdeItem;
    int numItem = 0;
};

struct TautXMLEventoItem {
    std::string CNPJCPF;
};

class TDetEvento {
public:
    std::string versao, descEvento, xCorrecao;
    const std::string& xCondUso() const { return FxCondUso; }
    // An empty text stores the default condition of use of a correction letter.
    void SetxCondUso(const std::string& v);
    std::string nProt, xJust;
    int cOrgaoAutor = 0;
    TpcnTipoAutor tpAutor = TpcnTipoAutor::taEmpresaEmitente;
    std::string verAplic;
    platform::Timestamp dhEmi = kDataVazia;
    TpcnTipoNFe tpNF = TpcnTipoNFe::tnSaida;
    std::string IE;
    TDestinatario dest;
    platform::Currency vNF, vICMS, vST;
    std::vector<TitemPedidoCollectionItem> itemPedido;
    std::string idPedidoCancelado, chNFeRef;
    platform::Timestamp dhEntrega = kDataVazia;
    std::string nDoc, xNome;
    double latGPS = 0, longGPS = 0;
    std::string hashComprovante;
    platform::Timestamp dhHashComprovante = kDataVazia;
    std::string nProtEvento;
    std::vector<TautXMLEventoItem> autXML;
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;

private:
    std::string FxCondUso;
};

class TInfEvento {
public:
    std::string id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string CNPJ;
    // The stored value, else the key's first two digits.
    int cOrgao() const;
    void SetcOrgao(int v) { FcOrgao = v; }
    std::string chNFe;
    platform::Timestamp dhEvento = kDataVazia;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    std::string versaoEvento;
    TDetEvento detEvento;

    std::string DescEvento() const;
    std::string TipoEvento() const;
    static std::string DescricaoTipoEvento(TpcnTpEvento TipoEvento);

private:
    int FcOrgao = 0;
};

struct TRetInfEvento {
    std::string Id, NomeArquivo;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cOrgao = 0;
    int cStat = 0;
    std::string xMotivo, chNFe;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    std::string xEvento;
    int nSeqEvento = 0;
    std::string CNPJDest, emailDest;
    int cOrgaoAutor = 0;
    platform::Timestamp dhRegEvento = kDataVazia;
    std::string nProt;
    std::vector<std::string> chNFePend;
    std::string XML;
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    std::string XML;
};

class TEventoNFe {
public:
    TGerador Gerador;
    std::int64_t idLote = 0;
    std::vector<std::unique_ptr<TInfEventoCollectionItem>> Evento;
    std::string Versao;
    // The zone setting of dhEvento's offset.
    TTimeZoneConf FusoHorario = ObterTimeZoneConf();

    TInfEventoCollectionItem& New() {
        Evento.push_back(std::make_unique<TInfEventoCollectionItem>());
        return *Evento.back();
    }
    int Count() const { return static_cast<int>(Evento.size()); }
    TInfEventoCollectionItem& operator[](int i) const { return *Evento.at(static_cast<std::size_t>(i)); }
    void Clear() { Evento.clear(); }

    // Writes envEvento into Gerador and fills every InfEvento.id; true without alerts.
    bool GerarXML();
    std::string ObterNomeArquivo(TpcnTpEvento tpEvento) const;
    bool LerXML(const std::string& CaminhoArquivo);
    bool LerXMLFromString(const std::string& AXML);
    // The list from INI text or an INI file (EventoNFeIni.cpp): sections EVENTO001, ... up to one
    // whose chNFe is missing, empty or "FIM"; with CCe every event is a correction letter. Nothing
    // changes when the INI cannot be read.
    bool LerFromIni(const std::string& AIniString, bool CCe = false);
};

// The correction letters of the component: a list of events of its own, sent as CC-e events.
class TCartaCorrecao {
public:
    TEventoNFe& CCe() { return FCCe; }

private:
    TEventoNFe FCCe;
};

struct TRetInfEventoCollectionItem {
    TRetInfEvento RetInfEvento;
};

class TRetEventoNFe {
public:
    std::int64_t idLote = 0;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string verAplic;
    TLeitor Leitor;
    int cStat = 0;
    int cOrgao = 0;
    std::string xMotivo;
    std::vector<TRetInfEventoCollectionItem> retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    std::string XML;

    // Reads Leitor.Arquivo: an evento (processed event) and/or a retEnvEvento / retEvento.
    bool LerXml();
};

}  // namespace nfe
