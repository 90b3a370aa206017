#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/settings/ServiceSettings.h"
#include "service/UConexao.h"
#include "service/UControleImpressao.h"

namespace quenzo {

// The sales service: one method per operation of IPravik. A new object serves each
// SOAP call and is freed after it; nothing in it outlives the call. An operation opens the call's
// configuration, connection and transaction with AbrirConexao, checks the caller, takes its busy
// slot where it has one, and works on DataBase() / Transaction(); whatever it leaves open is rolled
// back and closed when the object goes away, also when it fails.
class TPravik {
public:
    // Service settings from service.ini beside the host, read when an operation opens its connection.
    TPravik() = default;
    // Given settings and host folder (the installation root follows from it), for tests and tools.
    TPravik(platform::settings::ServiceSettings pConfiguracao, std::filesystem::path pPastaHost);

    int32_t ProcessarNota(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                          const std::string& pURL);
    std::string ProcessaBoleto(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                               const std::string& pURL);
    int32_t CancelarNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                        const std::string& pURL);
    int32_t EnviarEmailNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroVenda,
                           const std::string& pURL);
    int32_t ProcessarNotaV2(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                            const std::string& pURL);
    std::string ProcessarNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                             const std::string& pURL);
    int32_t RelChecagem(const std::string& pUsuario, const std::string& pSenha, const std::string& pURL,
                        int32_t pDiaInicial, int32_t pMesInicial, int32_t pAnoInicial, int32_t pDiaFinal,
                        int32_t pMesFinal, int32_t pAnoFinal);
    int32_t GerarPDFNFE(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                        const std::string& pURL);
    std::string GerarPDFBoleto(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                               const std::string& pURL);
    std::string GerarJPGBoleto(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                               const std::string& pURL);
    std::string GerarPDFImpressao(const std::string& pUsuario, const std::string& pSenha, int32_t pCodEmpresa,
                                  int32_t pId, const std::string& pImpressao, const std::string& pUrl);
    std::string GerarImpressosNotaFiscal(const std::string& pUsuario, const std::string& pSenha, int32_t pCodEmpresa,
                                         int32_t pNroPedido, const std::string& pURL);
    int32_t EnvEmailPedido2(const std::string& pUsuario, const std::string& pSenha, const std::string& pJSon,
                            const std::string& pUrl);
    std::string BuscaSefaz(const std::string& pUsuario, const std::string& pSenha, const std::string& pCPFCNPJ,
                           const std::string& pUF, const std::string& pURL, bool pConsulta);
    std::string ProcessaBoletoConta(const std::string& pUsuario, const std::string& pSenha, int32_t pNrolancto,
                                    const std::string& pURL);
    std::string ValidarCliente(const std::string& pUsuario, const std::string& pSenha, const std::string& pCPFCNPJ,
                               const std::string& pURL);
    std::string BuscarComissaoProduto(const std::string& pUsuario, const std::string& pSenha, const std::string& pURL,
                                      const std::string& pCodProduto, int32_t pCodVendedor, int32_t pCodCliente,
                                      double pQuantidade, double pPreco);
    std::string CalcularComissaoMultipla(const std::string& pUsuario, const std::string& pSenha,
                                         const std::string& pURL, const std::string& pTipoComiss,
                                         const std::string& pIds, int16_t pCodVendedor);
    bool BaixarContaReceber(const std::string& pCNPJEmpresa, const std::string& pURL, const std::string& pChaveAcesso,
                            int32_t pNroDocumento, int32_t pNroSerie);
    std::string AtualizaLimiteCreditoCli(const std::string& pUsuario, const std::string& pSenha,
                                         const std::string& pURL, int32_t pCodCliente, int32_t pCodEmpresa);

private:
    // Config.ini of the integration address, the connection and the started transaction.
    void AbrirConexao(const std::string& pURL);
    // The device's salesperson code and the MD5 of a registered IMEI or serial.
    void ValidarUsuario(const std::string& pUsuario, const std::string& pSenha);
    // The active company with that CNPJ: its CODEMPRESA.
    int32_t ValidarEmpresa(const std::string& pCNPJEmpresa);
    // A busy slot of the range, held until the transaction ends; the slot's number.
    int32_t TravarProcesso(const TFaixaProcesso& pFaixa);
    // Bills the order unless it has a sale already (PravikFaturamento.cpp); the order's sale number.
    int32_t FaturarPedido(int32_t pNroPedido);
    // The boletos JSON of an order's open receivables or of one receivable (PravikBoletos.cpp).
    std::string BoletosDaNotaImpressa(int32_t pNroPedido, bool pGerarPDF, bool pGerarJPG);
    std::string GetBoleto(int32_t pNroPedido, bool pGerarPDF, int32_t pNroLancto, bool pGerarJPG);
    // The order's boletos as PDF for its prints: a failure ends the list, keeping those rendered before.
    std::string ListarBoletosJSON(int32_t pNroPedido);
    struct TNotaImpressa {
        int32_t NroVenda = 0, CodEmpresa = 0;
        std::string Chave, TipoDoc;
    };
    // The order's sale, which must be printed ("I"), else the operation's fault (PravikNFe.cpp).
    TNotaImpressa NotaImpressaDoPedido(int32_t pNroPedido);
    // The invoice of the order's sale issued (PravikNFe.cpp); its number, or 0.
    int32_t EmitirNFE(int32_t pNroPedido);
    // The DANFE PDF of an authorised key; "" when its XML is not in the invoice folder.
    std::string GerarPDFDanfe(const std::string& pChave, int32_t pCodEmpresa);

    platform::db::Database& DataBase() const { return qwConexao.DataBase(); }
    platform::db::Transaction& Transaction() const { return qwConexao.Transaction(); }
    const TConfigIni& ConfigIni() const { return qwConexao.ConfigIni(); }
    const platform::settings::ServiceSettings& Configuracao();

    std::optional<platform::settings::ServiceSettings> qwConfiguracao;
    std::filesystem::path qwPastaHost;
    TConexao qwConexao;
};

}  // namespace quenzo
