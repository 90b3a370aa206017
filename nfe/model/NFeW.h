#pragma once
// TNFeW: writes one TNFe as the XML of the national NF-e / NFC-e layout, in the version the
// document names (infNFe.Versao: 4.00, 3.10, 2.00 and the older branches).
//
//   TNFeW w(nfe);                 // the document is not owned
//   w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSempre;
//   bool ok = w.GerarXml();       // true when no alert was recorded
//   w.Gerador.ArquivoFormatoXML   // the text; w.Gerador.ListaDeAlertas the alerts
//
// GerarXml computes the access key and writes it back (infNFe.ID, Ide.cDV, Ide.cNF, so a second
// call keeps a drawn code), writes NFe (inside nfeProc when the document holds a protocol
// number), the NFC-e supplement and the signature block. It never throws for bad data and
// never stops early: every problem is one alert line and the document is still written whole.
// It also changes Dest.indIEDest before 3.10 and blank cEAN / cEANTrib from 4.00 ("SEM GTIN").
//
// The group writers are named after the element they write (GerarIde, GerarEmit, GerarDet...).
// This file declares all of them; identification, parties, items and products are in
// NFeWIde.cpp, NFeWPartes.cpp, NFeWItens.cpp and NFeWProdutos.cpp, the tax groups in
// NFeWICMS.cpp and NFeWImpostos.cpp, totals, billing and payment in NFeWTotais.cpp, transport
// and the closing groups in NFeWFechamento.cpp. Beyond the layout's own checks, these groups
// alert where the 4.00 schema would refuse what they write (NFeWCampos.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/Conversao.h"
#include "foundation/xml/Gerador.h"
#include "nfe/model/NFeModel.h"
#include "nfe/model/TimeZoneConf.h"

namespace nfe {

// Namespace of the national layout, on NFe and nfeProc.
inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

class TNFeW {
public:
    // The writer's options (not the field writer's TGeradorOpcoes). Three of them are read-only:
    // nothing changes them, so the checks they gate stay off.
    class TGeradorOpcoes {
    public:
        bool GerarTagIPIparaNaoTributado() const { return true; }
        bool GerarTXTSimultaneamente = false;
        bool NormatizarMunicipios = false;
        TpcnTagAssinatura GerarTagAssinatura = TpcnTagAssinatura::taSomenteSeAssinada;
        std::string PathArquivoMunicipios;
        bool ValidarInscricoes() const { return false; }
        bool ValidarListaServicos() const { return false; }
        bool CamposFatObrigatorios = true;
        TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
        TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
    };

    explicit TNFeW(TNFe& AOwner);
    TNFeW(const TNFeW&) = delete;
    TNFeW& operator=(const TNFeW&) = delete;

    TGerador Gerador;
    TGeradorOpcoes Opcoes;
    int IdCSRT = 0;  // technical-responsible code and its identifier (infRespTec)
    std::string CSRT;
    // Offsets of dhEmi, dhSaiEnt, dhCont and dhRecbto.
    TTimeZoneConf FusoHorario = ObterTimeZoneConf();

    TNFe& NFe() const { return *FNFe; }
    void SetNFe(TNFe& nfe) { FNFe = &nfe; }

    // The 44 digits of infNFe.ID followed by "-nfe.xml".
    std::string ObterNomeArquivo() const;
    // Writes the document into Gerador; true when Gerador.ListaDeAlertas is empty at the end.
    bool GerarXml();

protected:
    // Layout gates.
    double Versao() const { return FNFe->infNFe.Versao(); }
    bool Desde(double versao) const { return Versao() >= versao; }
    int Modelo() const { return FNFe->Ide.modelo; }

    void GerarInfNFe();

    // Identification and referenced documents.
    void GerarIde();
    void GerarNFref();
    void GerarRefNFe(int i);
    void GerarRefNF(int i);
    void GerarRefNFP(int i);
    void GerarRefCTe(int i);
    void GerarRefECF(int i);

    // Parties and places.
    void GerarEmit();
    void GerarEnderEmit();
    void GerarAvulsa();
    void GerarDest();
    void GerarEnderDest(std::string& UFDest);
    void GerarRetirada();
    void GerarEntrega();
    void GerarAutXML();
    // Municipality code, name and UF of an address as written: abroad (country other than
    // 1058) 9999999 / "EXTERIOR" / "EX"; with NormatizarMunicipios completed from the table.
    void AjustarMunicipioUF(std::string& xUF, std::string& xMun, int& cMun, int cPais);

    // Items and products.
    void GerarDet();
    void GerarProd(int i);
    void GerarNVE(int i);
    void GerarDI(int i);
    void GerarAdi(int i, int j);
    void GerarDetExport(int i);
    void GerarRastro(int i);
    void GerarImposto(int i);
    std::string SufixoGrupoICMS(TpcnCSTIcms CST) const;
    bool ForcarTagRejeicao938() const;
    bool ForcarTagRejeicao906() const;

    // Specific products.
    void GerarVeicProd(int i);
    void GerarMed(int i);
    static bool ValidarCodigoANVISA(std::string_view codigo);
    void GerarArma(int i);
    void GerarComb(int i);
    void GerarCIDE(int i);
    void GerarEncerrante(int i);
    void GerarOrigComb(int i);
    void GerarICMSComb(int i);
    void GerarICMSInter(int i);
    void GerarICMSCons(int i);

    // Item taxes (ICMS in NFeWICMS.cpp, the others in NFeWImpostos.cpp).
    void GerarICMS(int i);
    void GerarIPI(int i);
    void GerarII(int i);
    void GerarPIS(int i);
    void GerarPISST(int i);
    void GerarCOFINS(int i);
    void GerarCOFINSST(int i);
    void GerarISSQN(int i);
    void GerarICMSUFDest(int i);
    void GerarImpostoDevol(int i);
    void GerarObsItem(int i);

    // Totals, billing and payment (NFeWTotais.cpp); transport, additional information and the
    // closing groups (NFeWFechamento.cpp).
    void GerarTotal();
    void GerarCobr();
    void GerarPag();
    void GerarTransp();
    void GerarInfIntermed();
    void GerarInfAdic();
    void GerarExporta();
    void GerarCompra();
    void GerarCana();
    void GerarInfRespTec();
    // Their parts (NFeWTotais.cpp, NFeWFechamento.cpp).
    void GerarICMSTot();
    void GerarISSQNtot();
    void GerarRetTrib();
    void GerarFat();
    void GerarDup();
    void GerarTransporta();
    void GerarRetTransp();
    void GerarVeicTransp();
    void GerarReboque();
    void GerarVeiculo(const TVeiculo& v, std::string_view grupo, std::string_view idGrupo, std::string_view idPlaca,
                      std::string_view idUF, std::string_view idRNTC);
    void GerarVol();
    void GerarLacres(int volume);
    void GerarObsCont();
    void GerarObsFisco();
    // An observation group (obsCont, obsFisco of infAdic and of an item): xCampo is its attribute.
    void GerarObservacao(std::string_view tag, const std::string& xCampo, const std::string& xTexto,
                         std::string_view idGrupo, std::string_view idCampo, std::string_view idTexto);
    void GerarProcRef();
    void GerarForDia();
    void GerarDeduc();

    // One alert of a list longer than its limit (all its items are written).
    void AlertaLimite(std::string_view ID, std::string_view TAG, std::string_view Descricao, int quantidade,
                      int limite);

    bool FUsar_tcDe4 = false;  // rates with four decimals (from 3.10)
    std::string FVersao;       // "4.00": selects the TXT layout
    std::string FChaveNFe;     // the 44-digit access key

private:
    void GerarProtNFe();
    void GerarLocal(const TLocal& local, char letra, bool ajustar);
    void AlertaProdutoEspecifico(int i);

    TNFe* FNFe;
};

}  // namespace nfe
