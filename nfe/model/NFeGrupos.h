#pragma once
// NF-e document model: the groups of `infNFe` outside the items (identification and referenced
// documents, parties, places, totals, transport, billing, payment, additional information and
// the closing groups). Each member carries the layout element of the same name.
//
// Value types: text std::string (UTF-8), integer int32_t, amounts, rates and quantities
// platform::Currency (four decimals) unless marked double, dates platform::Timestamp with
// kDataVazia for "never set", enumerations at their first value unless set below.
#include <cstdint>
#include <string>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoImpostos.h"
#include "nfe/model/ConversaoNFe.h"
#include "foundation/xml/ModeloBase.h"
#include "platform/core/Currency.h"

namespace nfe {

using platform::Currency;
using platform::Timestamp;

class TInfNFe {
public:
    std::string ID;  // the Id attribute of infNFe

    TInfNFe() = default;
    // A copy takes the version as read, so a source never set gives a stored 2.0.
    TInfNFe(const TInfNFe& o) : ID(o.ID), FVersao(o.Versao()) {}
    TInfNFe& operator=(const TInfNFe& o) {
        ID = o.ID;
        FVersao = o.Versao();
        return *this;
    }
    void Assign(const TInfNFe& Source) { *this = Source; }

    // Layout version as a number (4.0 for "4.00"); a version never set reads as 2.0.
    double Versao() const { return FVersao > 0 ? FVersao : 2.0; }
    void SetVersao(double valor) { FVersao = valor; }
    double VersaoArmazenada() const { return FVersao; }
    // `versao="4.00"`: the version with two decimals and a point; `versao="2.00"` when never set.
    std::string VersaoStr() const;

private:
    double FVersao = 0;
};

// Referenced documents.
struct TRefNF : TCopiavel<TRefNF> {  // model 1/1A paper invoice
    int32_t cUF = 0;
    std::string AAMM;
    std::string CNPJ;
    int32_t modelo = 0;
    int32_t serie = 0;
    int32_t nNF = 0;
};

struct TRefNFP : TCopiavel<TRefNFP> {  // rural producer's invoice
    int32_t cUF = 0;
    std::string AAMM;
    std::string CNPJCPF;
    std::string IE;
    std::string modelo;  // text here, unlike TRefNF
    int32_t serie = 0;
    int32_t nNF = 0;
};

struct TRefECF : TCopiavel<TRefECF> {  // fiscal-printer coupon
    TpcnECFModRef modelo{};
    std::string nECF;
    std::string nCOO;
};

struct TNFrefCollectionItem : TCopiavel<TNFrefCollectionItem> {
    std::string refNFe;
    std::string refNFeSig;
    std::string refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TColecao<TNFrefCollectionItem>;

struct TIde : TCopiavel<TIde> {
    int32_t cUF = 0;
    int32_t cNF = 0;  // -2 from the reader: a code read as zero, written as eight zeros
    std::string natOp;
    TpcnIndicadorPagamento indPag{};  // layouts before 4.00
    int32_t modelo = 0;               // 55 NF-e, 65 NFC-e
    int32_t serie = 0;
    int32_t nNF = 0;
    Timestamp dEmi = kDataVazia;     // dhEmi from 3.10 on
    Timestamp dSaiEnt = kDataVazia;  // dhSaiEnt from 3.10 on
    Timestamp hSaiEnt = kDataVazia;  // the separate exit time of 2.00
    TpcnTipoNFe tpNF{};
    TpcnDestinoOperacao idDest{};
    int32_t cMunFG = 0;
    TNFrefCollection NFref;
    TpcnTipoImpressao tpImp{};
    TpcnTipoEmissao tpEmis{};
    int32_t cDV = 0;
    TpcnTipoAmbiente tpAmb{};
    TpcnFinalidadeNFe finNFe{};
    TpcnConsumidorFinal indFinal{};
    TpcnPresencaComprador indPres{};
    TindIntermed indIntermed{};
    TpcnProcessoEmissao procEmi{};
    std::string verProc;
    Timestamp dhCont = kDataVazia;
    std::string xJust;
};

// Address of a party (issuer or recipient). The two parties of a new document start in Brazil.
struct TEndereco : TCopiavel<TEndereco> {
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int32_t cMun = 0;
    std::string xMun;
    std::string UF;
    int32_t CEP = 0;
    int32_t cPais = 0;
    std::string xPais;
    std::string fone;
};
using TenderEmit = TEndereco;
using TenderDest = TEndereco;

inline constexpr int32_t kCodigoPaisBrasil = 1058;
inline constexpr const char* kNomePaisBrasil = "BRASIL";

struct TEmit : TCopiavel<TEmit> {
    std::string CNPJCPF;  // digits of a CNPJ (14) or CPF (11)
    std::string xNome;
    std::string xFant;
    TenderEmit EnderEmit;
    std::string IE;
    std::string IEST;
    std::string IM;
    std::string CNAE;
    TpcnCRT CRT = TpcnCRT::crtRegimeNormal;

    TEmit() {
        EnderEmit.cPais = kCodigoPaisBrasil;
        EnderEmit.xPais = kNomePaisBrasil;
    }
};

struct TAvulsa : TCopiavel<TAvulsa> {  // issued by the tax office
    std::string CNPJ;
    std::string xOrgao;
    std::string matr;
    std::string xAgente;
    std::string fone;
    std::string UF;
    std::string nDAR;
    Timestamp dEmi = kDataVazia;
    Currency vDAR;
    std::string repEmi;
    Timestamp dPag = kDataVazia;
};

struct TDest : TCopiavel<TDest> {
    std::string CNPJCPF;
    std::string idEstrangeiro;
    std::string xNome;
    TenderDest EnderDest;
    TpcnindIEDest indIEDest{};
    std::string IE;
    std::string ISUF;
    std::string IM;
    std::string Email;

    TDest() {
        EnderDest.cPais = kCodigoPaisBrasil;
        EnderDest.xPais = kNomePaisBrasil;
    }
};

// Pick-up and delivery places: an address (with no country by default) and who is there.
struct TLocal : TEndereco {
    std::string CNPJCPF;
    std::string xNome;
    std::string Email;
    std::string IE;

    void Assign(const TLocal& Source) { *this = Source; }  // the whole place, not only its address
};
using TRetirada = TLocal;
using TEntrega = TLocal;

struct TautXMLCollectionItem : TCopiavel<TautXMLCollectionItem> {
    std::string CNPJCPF;
};
using TautXMLCollection = TColecao<TautXMLCollectionItem>;

// Totals.
struct TICMSTot : TCopiavel<TICMSTot> {
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd,
        vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib, vICMSMono, vICMSMonoReten,
        vICMSMonoRet, qBCMono, qBCMonoReten, qBCMonoRet;
};

struct TISSQNtot : TCopiavel<TISSQNtot> {
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    Timestamp dCompet = kDataVazia;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TpcnRegTribISSQN cRegTrib{};
};

struct TretTrib : TCopiavel<TretTrib> {
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

struct TTotal : TCopiavel<TTotal> {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

// Transport.
struct TTransporta : TCopiavel<TTransporta> {
    std::string CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

struct TretTransp : TCopiavel<TretTransp> {
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    std::string CFOP;
    int32_t cMunFG = 0;
};

struct TVeiculo : TCopiavel<TVeiculo> {
    std::string placa, UF, RNTC;
};
using TveicTransp = TVeiculo;
using TreboqueCollectionItem = TVeiculo;
using TreboqueCollection = TColecao<TreboqueCollectionItem>;

struct TLacresCollectionItem : TCopiavel<TLacresCollectionItem> {
    std::string nLacre;
};
using TLacresCollection = TColecao<TLacresCollectionItem>;

struct TVolCollectionItem : TCopiavel<TVolCollectionItem> {
    int32_t qVol = 0;
    std::string esp;
    std::string marca;
    std::string nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;
};
using TVolCollection = TColecao<TVolCollectionItem>;

struct TTransp : TCopiavel<TTransp> {
    TpcnModalidadeFrete modFrete{};  // mfContaEmitente
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    std::string vagao;
    std::string balsa;
};

// Billing.
struct TFat : TCopiavel<TFat> {
    std::string nFat;
    Currency vOrig, vDesc, vLiq;
};

struct TDupCollectionItem : TCopiavel<TDupCollectionItem> {
    std::string nDup;
    Timestamp dVenc = kDataVazia;
    Currency vDup;
};
using TDupCollection = TColecao<TDupCollectionItem>;

struct TCobr : TCopiavel<TCobr> {
    TFat Fat;
    TDupCollection Dup;
};

// Payment.
struct TpagCollectionItem : TCopiavel<TpagCollectionItem> {
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipNenhum;  // no indicator
    TpcnFormaPagamento tPag{};
    std::string xPag;
    Currency vPag;
    TtpIntegra tpIntegra{};
    std::string CNPJ;
    TpcnBandeiraCartao tBand = NaoInformado<TpcnBandeiraCartao>();  // 255: no card brand
    std::string cAut;
};

class TpagCollection : public TColecao<TpagCollectionItem> {
public:
    Currency vTroco;  // the change given
    void Assign(const TpagCollection& Source) { *this = Source; }
};

struct TinfIntermed : TCopiavel<TinfIntermed> {
    std::string CNPJ;
    std::string idCadIntTran;
};

// Additional information.
struct TObsCampo : TCopiavel<TObsCampo> {
    std::string xCampo;
    std::string xTexto;
};
using TobsContCollectionItem = TObsCampo;
using TobsFiscoCollectionItem = TObsCampo;
using TobsContCollection = TColecao<TobsContCollectionItem>;
using TobsFiscoCollection = TColecao<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem : TCopiavel<TprocRefCollectionItem> {
    std::string nProc;
    TpcnIndicadorProcesso indProc{};
    TtpAto tpAto{};
};
using TprocRefCollection = TColecao<TprocRefCollectionItem>;

struct TInfAdic : TCopiavel<TInfAdic> {
    std::string infAdFisco;
    std::string infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
    std::string payloadPix;
};

struct TExporta : TCopiavel<TExporta> {
    std::string UFembarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
};

struct TCompra : TCopiavel<TCompra> {
    std::string xNEmp, xPed, xCont;
};

// Sugar-cane supply.
struct TForDiaCollectionItem : TCopiavel<TForDiaCollectionItem> {
    int32_t dia = 0;
    Currency qtde;
};
using TForDiaCollection = TColecao<TForDiaCollectionItem>;

struct TDeducCollectionItem : TCopiavel<TDeducCollectionItem> {
    std::string xDed;
    Currency vDed;
};
using TDeducCollection = TColecao<TDeducCollectionItem>;

struct TCana : TCopiavel<TCana> {
    std::string safra;
    std::string ref;
    TForDiaCollection fordia;
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor, vTotDed, vLiqFor;
};

struct TinfNFeSupl : TCopiavel<TinfNFeSupl> {  // NFC-e supplementary group
    std::string qrCode;
    std::string urlChave;
};

struct TinfRespTec : TCopiavel<TinfRespTec> {
    std::string CNPJ, xContato, email, fone;
    int32_t idCSRT = 0;
    std::string hashCSRT;
};

}  // namespace nfe
