#pragma once
#include <cstdint>
#include <string>

namespace quenzo {

// The sales service: one method per operation of IPravik. A new object serves each
// SOAP call and is freed after it; nothing in it outlives the call.
class TPravik {
public:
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
    std::string GerarImpressosNotaFiscal(const std::string& pUsuario, const std::string& pSenha,
                                         int32_t pCodEmpresa, int32_t pNroPedido, const std::string& pURL);
    int32_t EnvEmailPedido2(const std::string& pUsuario, const std::string& pSenha, const std::string& pJSon,
                            const std::string& pUrl);
    std::string BuscaSefaz(const std::string& pUsuario, const std::string& pSenha, const std::string& pCPFCNPJ,
                           const std::string& pUF, const std::string& pURL, bool pConsulta);
    std::string ProcessaBoletoConta(const std::string& pUsuario, const std::string& pSenha, int32_t pNrolancto,
                                    const std::string& pURL);
    std::string ValidarCliente(const std::string& pUsuario, const std::string& pSenha, const std::string& pCPFCNPJ,
                               const std::string& pURL);
    std::string BuscarComissaoProduto(const std::string& pUsuario, const std::string& pSenha,
                                      const std::string& pURL, const std::string& pCodProduto, int32_t pCodVendedor,
                                      int32_t pCodCliente, double pQuantidade, double pPreco);
    std::string CalcularComissaoMultipla(const std::string& pUsuario, const std::string& pSenha,
                                         const std::string& pURL, const std::string& pTipoComiss,
                                         const std::string& pIds, int16_t pCodVendedor);
    bool BaixarContaReceber(const std::string& pCNPJEmpresa, const std::string& pURL,
                            const std::string& pChaveAcesso, int32_t pNroDocumento, int32_t pNroSerie);
    std::string AtualizaLimiteCreditoCli(const std::string& pUsuario, const std::string& pSenha,
                                         const std::string& pURL, int32_t pCodCliente, int32_t pCodEmpresa);
};

}  // namespace quenzo
