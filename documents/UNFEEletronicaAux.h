#pragma once
// TNFEEletronicaAux: the invoice of a sale through the invoice component. It configures the
// component for a company (certificate, SEFAZ addresses, folders, DANFE), builds the NF-e/NFC-e
// from the sale's rows, signs, validates and sends it, records SEFAZ's answer on VENDAS, keeps the
// authorised XML (invoice folder and document store), cancels it by event and mails it.
//
// One object per call, on the call's connection and transaction (borrowed); it commits the steps
// that must survive a later failure (number and key before the send, each answer as it arrives).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/USefazServico.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"
#include "platform/db/Db.h"

namespace nfe {
class TVuziNFe;
class TVuziNFeDANFEFR;
class NotaFiscal;
class TNFe;
}  // namespace nfe

namespace quenzo {
class TDadosAux;
}

namespace documents {

// The system's maker as technical responsible of the notes (infRespTec), section
// [ResponsavelTecnico] of service.ini: CNPJ, Contato, Email, Fone.
struct TResponsavelTecnico {
    std::string CNPJ, Contato, Email, Fone;
};

// Settings the object takes from the service rather than the database.
struct TAmbienteNFe {
    std::string ChaveEmbaralhador;  // unscrambles the stored certificate, proxy and SMTP passwords
    std::string PastaPrograma;      // the host's folder: shipped schemas and DANFE templates
    TSefazServico Sefaz;            // the SEFAZ servers, their authorities and the time-out
    TResponsavelTecnico RespTec;
};

// The settings above from service.ini; pPastaPrograma is the host's folder.
TAmbienteNFe LerAmbienteNFe(const platform::settings::ServiceSettings& pConfiguracao,
                            const std::string& pPastaPrograma);

// The invoice folder's folder of authorised notes, and there the file of a key's NF-e (key +
// "-nfe.xml"), as the issue stores it.
std::string PastaNFesAutorizadas(const std::string& pPastaNFes);
std::string ArquivoNFeAutorizada(const std::string& pPastaNFes, const std::string& pChave);

// The zone of the fiscal moments (emission, exit, contingency, events): the configured IANA name
// when set, else the official zone of the issuer's state.
std::string ZonaFiscal(const std::string& pConfigurada, const std::string& pUF);

class TNFEEletronicaAux {
public:
    TNFEEletronicaAux(platform::db::Database& DataBase, platform::db::Transaction& Transaction,
                      platform::db::DataSet* QryNFE, bool pCartaCorrecao, std::int32_t pCodEmpresa, std::string pPasta,
                      std::string pTipoImpressora, bool pComProgresso, std::string pLocalRelsAlt,
                      std::string pLocalRels, TAmbienteNFe pAmbiente);
    ~TNFEEletronicaAux();
    TNFEEletronicaAux(const TNFEEletronicaAux&) = delete;
    TNFEEletronicaAux& operator=(const TNFEEletronicaAux&) = delete;

    // Configures the component for the company; pTipoDoc "F" is NFC-e, anything else NF-e.
    void NFeInicio(std::int32_t pCodEmpresa, const std::string& pTipoDoc);
    void SetCodEmpresa(std::int32_t pCodEmpresa) { qwCodempresa = pCodEmpresa; }
    void SetQryNFE(platform::db::DataSet* pQryNFE) { QryNFE = pQryNFE; }
    nfe::TVuziNFe& GetVuziNFE1() { return *VUZiNFe1; }
    nfe::TVuziNFeDANFEFR& DANFE() { return *VUZiNFeDANFEFR1; }
    bool EnviarUmaNota = false;

    // Opens QryNFE on the sale (a number, bound) among the sales still to issue.
    void AbrirTabela(const std::string& pCampo, std::int32_t pNroVenda);
    // The send-attempt throttle of the current sale; 0 when not blocked, else the block's end.
    platform::Timestamp VerificaBloqueio(bool pReiniciar, std::int32_t pNroTentativas,
                                         platform::TimeOfDay pTempoTentativas);

    void VUZIEnviarNotas(platform::Date DataSaida, platform::Timestamp HoraSaida, bool DPEC, bool pPreVisualizar,
                         const std::string& pURL, platform::Timestamp pDataEmissao, bool pContingSVC,
                         bool pContingOffline, bool pEnvioNota_a_Nota, bool pImprimir, bool pEmissaoEmLotes);
    // Writes every listed note's outcome to its sale; pCStatLote is the batch's answer when the notes
    // carry none of their own (a refused batch).
    void VUZIConfirmacaoNotas(bool pErro, const std::string& pURL, int pCStatLote = 0,
                              const std::string& pMotivoLote = {});
    std::string ChaveDuplicada(const nfe::NotaFiscal& pNotaFiscal);
    void ReenviarNotaproblemastcnicos1(const std::string& pURL);

    bool CancelarNFE(std::int32_t pNroVenda);
    // Sends at once (pEnviarAgora) or on a background thread; the note's XML and DANFE attached.
    void EnviarEMailNFE(std::int32_t pCodEmpresa, nfe::NotaFiscal& pNota,
                        const std::vector<std::string>& pDestinatarios, bool pCartaCorrecao, bool pCancelamento,
                        const std::string& pChaveCanc, const std::string& pProtocoloCanc, bool pEnviarAgora);
    // The DANFE PDF of the loaded notes; the path of the first one's file.
    std::string GerarPDF();

    // The current sale of QryNFE as a CF-e through the SAT device the invoice folder's system.ini
    // names ([SAT]: Biblioteca, CodigoAtivacao enciphered, SignAC, CNPJSoftwareHouse, NumeroCaixa);
    // the accepted CF-e is recorded on the sale, its receivables and their postings, and its
    // receipt printed. A device refusal raises "SAT <code>: <message>" and records nothing.
    void MontarCFE(platform::Date DataSaida, platform::Timestamp HoraSaida);
    // The ESC/POS receipt of the last CF-e, to the port of the host folder's system.ini [ECF];
    // "I" the sale's receipt, anything else the cancellation's.
    void PrepararImpressao(const std::string& operacao);

    // Folders of the configured company.
    std::string PastaAutorizadas() const;
    // The key's authorised NF-e file in it (whether it exists or not).
    std::string ArquivoNFe(const std::string& pChave) const { return ArquivoNFeAutorizada(qwPasta, pChave); }
    // The authorised note of the key in the invoice folder (key + "-nfe.xml", else key + ".xml"); "" when neither.
    std::string ArquivoAutorizado(const std::string& pChave) const;
    std::string PastaLotes() const;

private:
    void Montar(platform::Date DataSaida, platform::Timestamp HoraSaida, bool DPEC, bool pContingSVC,
                bool pContingOffline, platform::Timestamp emissao);
    void MontarItens(nfe::NotaFiscal& nota);
    // The item columns a note takes only under a setting of the sale's company or the installation.
    struct TColunasItens {
        bool PisCofins = false, CodigosIPI = false, DevolucaoIPI = false, ValoresIPI = false, CBenef = false,
             FCPSTRetido = false, PrecoMinimo = false, GTIN = false, QuantidadeAux = false, PedidoCliente = false,
             CodInterno = false, Separar = false, ObsProduto = false, UnidadeOriginal = false, PedidoNFe = false;
    };
    void OrdenarItens(const TColunasItens& pColunas);
    void MontarIntermediador(nfe::TNFe& n, const std::string& pPresenca);
    void ReferenciarManifesto(nfe::TNFe& n);
    void MontarExportacao(nfe::TNFe& n);
    void MontarPagamentoECobranca(nfe::NotaFiscal& nota);
    // An approved card transaction (TEF) of the sale: its collector, integration, acquirer, brand
    // code and authorisation. An integrated one must name all three, as the authority requires.
    struct TCartaoTEF {
        std::optional<std::int32_t> CodPortador;
        std::string tpIntegra, CNPJ, tBand, cAut;
    };
    static TCartaoTEF LerCartaoTEF(const platform::db::Query& q, std::int32_t pNroVenda);
    // The sale's approved card transactions in their order, as Montar checked them; the payment
    // group takes each collector's first.
    std::vector<TCartaoTEF> qwCartoesTEF;
    // The rules of the authority the sale's own rows can break (export group, NCM, payments): a
    // "[AVISO] Venda <n> ..." naming the item or receivable to put right. Run on the built note,
    // before anything of it is committed.
    void ConferirRegrasSefaz(nfe::NotaFiscal& nota);
    void MontarObservacoes(nfe::NotaFiscal& nota);
    // The current item's tax details the installation prints in its text (the printed tags read
    // once per note by CarregarInfAdProd); the UN identification of a hazardous product, empty
    // when it has none.
    void CarregarInfAdProd();
    std::string TextoInfAdProd(const std::string& pUFEmitente);
    std::string TextoProdutoPerigoso(const std::string& pCodProduto);
    bool RecuperarNotasRejeitadas(const std::string& pURL);
    void Numerar(nfe::NotaFiscal& nota, platform::Date DataSaida, platform::Timestamp HoraSaida,
                 platform::Timestamp emissao, std::int32_t pNumeroFSDA);
    // In SVC contingency, the contingency authority must be working. Asked before the numbering:
    // the series counter stays locked from it to the commit before the send, and the other devices
    // of the company wait on it.
    void VerificarContingencia();
    // The order's FS-DA key (44 digits) or empty.
    std::string ChaveFSDA();
    // What the note takes of the orders billed into the sale, read in one statement.
    struct TPedidosDaVenda {
        int NroLoteCarga = 0;               // the first order's load lot
        std::string Romaneio, Localizacao;  // the first order's that is in a packing list
        std::string ChaveFSDA;              // an order's contingency key
        bool Contingencia = false;          // an order of the contingency model ("T")
    };
    void LerPedidosDaVenda();
    TPedidosDaVenda qwPedidos;
    // The reason an offline NFC-e gives, when issued and when transmitted.
    static constexpr const char* kJustificativaOffline =
        "DANFE EM CONTINGENCIA IMPRESSA EM DECORRENCIA DE PROBLEMAS TECNICOS";
    // The form, code, moment and reason of a note the device issued in contingency.
    void DadosContingencia(nfe::NotaFiscal& nota, const std::string& pChaveFSDA, platform::Timestamp agora);
    // pGerar false: the note was loaded signed (DPEC) and is signed again; pComoAssinada: the loaded
    // signed text itself is sent (an offline NFC-e).
    void GerarEEnviar(const std::string& pURL, bool pGerar, bool pComoAssinada = false);
    // The note kept in `arquivo` for the current sale, loaded to be sent as it was signed; one whose key
    // is not the sale's (another note's file, a stale one) raises an "[AVISO]" naming the file.
    void CarregarNotaDaVenda(const std::string& arquivo);
    std::string ArquivoDaChave(const std::string& pChave) const;
    // The zone the engine writes the offsets of (that of the times the note or event holds).
    void UsarZona(const std::string& pZona);
    void SalvarAutorizadas();
    void SalvarDocumento(const std::string& xml, const std::string& chave, const std::string& tipoOrigem,
                         const std::string& origem, std::int32_t nroOrigem, const std::string& tipoDoc);
    // What the cancellation checks of a sale read.
    struct TNotaCancelada {
        std::int32_t NroVenda, CodEmpresa, CodVendedor, NroDocumento, NroSerie, NroManifesto, NroRecarga;
        std::string Natureza;  // first five characters of CODNATOPER
        std::string TipoNota;
    };
    // The sale's receivables: last ready-delivery note, load settlement, substituted, bank instructions.
    void VerificarReceberDoCancelamento(const TNotaCancelada& n);
    // The manifest the note belongs to, or opened.
    void VerificarManifestoDoCancelamento(const TNotaCancelada& n);

    platform::db::Database& DataBase;
    platform::db::Transaction& Transaction;
    std::unique_ptr<quenzo::TDadosAux> qwDadosAux;
    bool qwCartaCorrecao;
    std::unique_ptr<nfe::TVuziNFeDANFEFR> VUZiNFeDANFEFR1;
    std::unique_ptr<nfe::TVuziNFe> VUZiNFe1;
    platform::db::Query fQryAux;
    platform::db::DataSet QryNFeItens;
    platform::db::DataSet QryCRec;
    platform::db::Query QryAux;
    std::int32_t qwCodempresa;
    std::string qwPasta;
    std::string qwLocalRelsAlt;
    std::string qwLocalRels;
    std::string qwTipoImpressora;
    TAmbienteNFe qwAmbiente;
    platform::db::DataSet* QryNFE;
    std::string qwTipoDoc = "E";
    std::string qwZonaFiscal;  // the configured company's fiscal zone (NFeInicio)
    bool qwConfigurado = false;
    std::string qwNatOpItem;      // nature of the first item, the note's natOp
    double qwIcmsComPis = 0;      // ICMS of the items that carry PIS, for the excluded-ICMS line
    double qwDescontoMinimo = 0;  // discounts of the items billed at their minimum price
    // The items' figures the note's texts take, summed (or their largest) as MontarItens reads them.
    struct TSomasItens {
        double PercCredSN = 0, ValIcmsCredSN = 0, PercFCP = 0, PercFCPST = 0, BaseFCP = 0, BaseFCPST = 0,
               ImpostoAprox = 0;
    } qwSomasItens;
    std::vector<std::pair<std::string, std::string>> qwInfAdProd;  // tag and label of each printed tax detail
    std::string qwSufixoUnit;
    bool qwRastreabilidade = false;    // the company lists the items' lots on the DANFE
    std::string qwLicencaMedicamento;  // the company's medicine licence, printed in the note's text
    std::string qwSqlNumerarItens;     // writes each item's place in the note's order (OrdenarItens)
    bool qwTemNFRef = false;           // the sale refers to other documents (read by Montar)
    bool qwRespTec = false;            // the note names the technical responsible (read by NFeInicio)
    bool qwImpInfAdProd = false;       // the items' texts carry tax details (read by VUZIEnviarNotas)
    // The key of the one note just sent for QryNFE's sale: its outcome is recorded on that row.
    std::string qwChaveDaVenda;
    struct TCFeEmitido;
    std::unique_ptr<TCFeEmitido> qwCFe;  // the last CF-e the device accepted, for its receipt
};

}  // namespace documents
