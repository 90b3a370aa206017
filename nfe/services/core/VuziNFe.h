#pragma once
// TVuziNFe: the invoice component. It holds the notes being worked on (TNotasFiscais) and the
// holder of the SEFAZ service objects (TWebServices), with the invoice configuration; its
// operations are the business entry points (send a batch, query a key) plus the invoice pieces of
// the base: model prefix, namespace, service lookup by layout, schema names, the NFC-e QR-code
// address and the FS-DA contingency key.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/core/ConfiguracoesNFe.h"
#include "nfe/services/core/VuziDFe.h"
#include "nfe/services/danfe/DFeDANFeReport.h"

namespace nfe {

class TNFe;
class TNotasFiscais;
class TWebServices;
class TEventoNFe;
class TCartaCorrecao;

// TStatusVUZiNFe is in nfe/model/ConversaoNFe.h.

class TVuziNFe : public TVuziDFe, public IVuziNFeDANFe {
public:
    TVuziNFe();
    ~TVuziNFe() override;

    TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TVuziDFe::Configuracoes()); }
    TNotasFiscais& NotasFiscais() { return *FNotasFiscais; }
    TWebServices& WebServices() { return *FWebServices; }
    TEventoNFe& EventoNFe() { return *FEventoNFe; }
    TCartaCorrecao& CartaCorrecao() { return *FCartaCorrecao; }
    // The DANFE renderer, linked both ways and not owned.
    TVuziDFeDANFeReport* DANFE() const { return FDANFE; }
    void SetDANFE(TVuziDFeDANFeReport* danfe) override;
    void ImprimirEvento();
    void ImprimirEventoPDF();
    void ImprimirInutilizacao();
    void ImprimirInutilizacaoPDF();

    // What the DANFE reads of the component.
    std::size_t QuantidadeNotas() const override;
    const TNFe& Nota(std::size_t i) const override;
    std::string GetPathPDF(const std::string& pasta, const TNFe& nfe) override;
    const std::vector<TDANFeEvento>* Eventos() const override;
    const TDANFeInutilizacao* Inutilizacao() const override;
    std::string QuebradeLinha() const override;
    TStatusVUZiNFe Status() const { return FStatus; }
    void SetStatus(TStatusVUZiNFe stNewStatus);

    std::string NomeServicoToNomeSchema(const std::string& NomeServico) override;
    std::string GetNomeModeloDFe() override;
    std::string GetNameSpaceURI() override;

    // Signs and validates the loaded notes and sends them as one batch; Assinadas: the caller has
    // just signed and validated them and changed nothing since, so they go as they are.
    bool Enviar(std::int64_t ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false,
                bool Assinadas = false);
    bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false,
                bool Assinadas = false);
    bool Consultar(const std::string& AChave = {}, bool AExtrairEventos = false);
    // One cancellation event per loaded note, with the protocol a query of its key gives.
    bool Cancelamento(const std::string& AJustificativa, std::int64_t ALote = 0);
    bool EnviarEvento(std::int64_t idLote);
    // EventoNFe becomes the letters of CartaCorrecao (kind CC-e), which are then sent as events. A
    // correction text that is not 15 to 1000 characters of the layout's range is refused first.
    bool EnviarCartaCorrecao(std::int64_t idLote);

    // The component's e-mail, with the status stNFeEmail while it goes.
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                     const TEmailDFe& Opcoes) override;
    // The events of EventoNFe by e-mail: the files of Opcoes.Anexos, the events' printout (PDF of the
    // linked DANFE) and the first event's processed XML, named by its id's digits.
    // The event list's request XML (generated when there is none yet) into the stream, which is
    // emptied first.
    bool GravarStream(std::ostream& AStream);
    void EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                           TEmailDFe Opcoes = {});
    bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                         const std::string& ANSU, const std::string& AchNFe = {});
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU) {
        return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, {});
    }
    bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU) {
        return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, ANSU);
    }
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe) {
        return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, {}, AchNFe);
    }
    bool AdministrarCSC(const std::string& ARaizCNPJ, TpcnIndOperacao AIndOP, int AIdCSC = 0,
                        const std::string& ACodigoCSC = {});
    bool Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie, int ANumInicial,
                    int ANumFinal);

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);
    bool EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo) const;
    TSchemaNFe IdentificaSchema(const std::string& AXML) const;
    std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
    std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);
    std::string GerarChaveContingencia(const TNFe& FNFe) override;

    // The address, service namespace, SOAP action and version of a layout's service.
    void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL, std::string& Servico,
                            std::string& SoapAction);
    std::string LerVersaoDeParams(TLayOut LayOutServico);
    using TVuziDFe::LerServicoDeParams;
    using TVuziDFe::LerVersaoDeParams;

    static TpcnVersaoQrCode AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML);
    std::string GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao) override;
    std::string GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                             const std::string& Destinatario, platform::Timestamp DataHoraEmissao, double ValorTotalNF,
                             double ValorTotalICMS, const std::string& DigestValue, double Versao);
    std::string GetURLQRCode(int cUF, TpcnTipoAmbiente tpAmb, const std::string& chave, const std::string& destinatario,
                             platform::Timestamp dEmi, platform::Currency vNF, platform::Currency vICMS,
                             const std::string& digestValue, double versao) override {
        return GetURLQRCode(cUF, tpAmb, chave, destinatario, dEmi, vNF.toDouble(), vICMS.toDouble(), digestValue,
                            versao);
    }

private:
    std::vector<TDANFeEvento> FEventosDANFE;
    TDANFeInutilizacao FInutilizacaoDANFE;
    TVuziDFeDANFeReport* FDANFE = nullptr;
    TStatusVUZiNFe FStatus = TStatusVUZiNFe::stIdle;
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    std::unique_ptr<TEventoNFe> FEventoNFe;
    std::unique_ptr<TCartaCorrecao> FCartaCorrecao;
    std::unique_ptr<TWebServices> FWebServices;
};

}  // namespace nfe
