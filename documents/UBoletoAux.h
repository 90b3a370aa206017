#pragma once
// The boleto service behind the sales service's boleto operations: the search of receivables, the
// nosso-número allocation under the lock of CONTROLE_BANCOS, the slip filled from a receivable and
// its JSON text.
#include "boleto/slips/kwCobranca.h"
#include "documents/UVuziBoletoAPI.h"
#include "platform/db/DataSet.h"
#include "platform/db/Db.h"
#include "foundation/UDadosAux.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace documents {

// The condition on a receivable CR whose sale, when it has one, is neither cancelled nor denied: the
// receivables of such a sale are out of collection. Starts with " and ".
inline constexpr const char* kVendaEmCobranca =
    " and not exists (select 1 from VENDAS VC where VC.NROVENDA = CR.NROVENDA and VC.SITUACAO in ('C', 'G')) ";

// One receivable row (pDSBoleto) and its account's BANCOS row (pDSBanco) become a filled slip. The
// routine of the data-access object; it lives here because the slip model belongs to the boletos.
std::unique_ptr<boleto::TkwTitulo> PreencherBoleto(quenzo::TDadosAux& pDados, platform::db::DataSet& pDSBoleto,
                                                   platform::db::DataSet& pDSBanco, const std::string& pCodCedente,
                                                   const std::string& pLocalPagto, const std::string& pNossoNumero,
                                                   const std::string& pNroDoc, const std::string& pOBSAux,
                                                   bool pClienteEmite, bool pSoObsAux, std::int32_t pCodCondominio,
                                                   bool pRecibo, const std::string& pDemonstrativo,
                                                   const std::string& pImpressoraBoleto, bool pBoleto,
                                                   const std::string& pProtestarEm);

// What the boleto e-mail did: finished without a refused send, and found a payer address.
struct TEmailBoleto {
    bool EmailEnviado = false;
    bool EmailClienteEncontrato = false;
};

using TMovimentoProgressBar = std::function<void(std::int32_t AMax, std::int32_t APosAtual)>;

class TBoletoAux {
public:
    TBoletoAux(platform::db::Database& DataBase, const std::string& pImpressoraBoleto);
    ~TBoletoAux();
    TBoletoAux(const TBoletoAux&) = delete;
    TBoletoAux& operator=(const TBoletoAux&) = delete;

    // Opens QryBoletos (on the caller's transaction) with the search statement and pFiltro. pFiltro is
    // the caller's own condition text starting with " and "; the service passes only numbers in it.
    void Pesquisar(platform::db::DataSet& QryBoletos, const std::string& pFiltro);

    // Renders every record of CDSCRec; the result is the output of the last one. Printing, preview and
    // the files are not built here: pWebService gives the slip's JSON text.
    std::string Visualizar(platform::db::DataSet& CDSCRec, bool pReimprIncrem, bool pCalcularJurosMulta,
                           platform::Date pDataVencto, bool pImprimeFrenteVerso, bool pImprimir, bool pVisualizar,
                           bool pWebService, const std::string& pLocalNFEs, bool pGerarPDF,
                           const std::string& pProtestarEm, bool pGerarJPG, bool pCobrarDespesasNosjuros);

    // Mails the slip's PDF (pArquivoPDF, or one written now) to the payer of the receivable CDSCRec
    // stands on, through the company's mail settings, in the background.
    TEmailBoleto EnviarBoletoEmail(boleto::TkwTitulo& kwTitulo1, platform::db::DataSet& CDSCRec,
                                   const std::string& pArquivoPDF);
    // The key the stored SMTP passwords were scrambled with (the service settings').
    std::string ChaveEmbaralhamento;

    // Takes the lock of the control row (created when missing) for the service's transaction.
    void IniciarControleBancos();
    void FinalizarControleBancos();

    TMovimentoProgressBar OnMovimentarProgressBar;
    // The year the numbering uses (tests); 0: the current year.
    std::int32_t AnoNumeracao = 0;
    // Addresses and authorities of the banks' APIs for the accounts with online registration.
    TEnderecosBancos EnderecosBancos;
    // "Today" of the overdue recalculation (tests; the installation's zone); else the server's date.
    void SetHoje(platform::Date pHoje) { qwDadosAux->SetHoje(pHoje); }

private:
    void ConcluirTransacao(bool pConfirmar);
    // The overdue receivable brought to the new due date with its fine and interest (the record is
    // edited, the table is not); gives the internal-note line and adds the slip's note.
    // The slip registered at the bank (or the registration of an earlier call taken back); a refusal
    // is kept in the receivable's log and raised with the bank's words.
    void RegistrarOnline(boleto::TkwTitulo& pTitulo, std::int32_t pNroBanco, std::int32_t pNroLancto,
                         const std::string& pNossoNumero);
    std::string RecalcularVencido(platform::db::DataSet& CDSCRec, std::int16_t pCodBanco, std::int32_t pNroBanco,
                                  platform::Date pDataVencto, bool pCobrarDespesasNosjuros, std::string& pNota);
    std::string ProximoNossoNumero(std::int16_t pCodBanco);
    std::string DigitoSicredi(std::int16_t pCodBanco, const std::string& pNumero);
    void GravarNossoNumero(std::int16_t pCodBanco, std::int32_t pNroLancto, const std::string& pValor,
                           const std::string& pCodigoBarras, const std::string& pLinhaDigitavel);

    platform::db::Database& DataBase;
    platform::db::Transaction Transacao;
    std::unique_ptr<quenzo::TDadosAux> qwDadosAux;
    std::string qwImpressoraBoleto;
};

}  // namespace documents
