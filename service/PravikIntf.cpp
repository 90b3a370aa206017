#include "service/PravikIntf.h"

#include "service/PravikImpl.h"

namespace quenzo {

// The published contract: operation order, parameter names (letter case included) and
// types are what the devices send; the method signatures give the types.
void RegistrarIPravik(platform::soap::Registry& registry) {
    auto& i = registry.add("PravikIntf", "IPravik");
    i.add("ProcessarNota", &TPravik::ProcessarNota, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("ProcessaBoleto", &TPravik::ProcessaBoleto, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("CancelarNFE", &TPravik::CancelarNFE, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("EnviarEmailNFE", &TPravik::EnviarEmailNFE, {"pUsuario", "pSenha", "pNroVenda", "pURL"});
    i.add("ProcessarNotaV2", &TPravik::ProcessarNotaV2, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("ProcessarNFE", &TPravik::ProcessarNFE, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("RelChecagem", &TPravik::RelChecagem,
          {"pUsuario", "pSenha", "pURL", "pDiaInicial", "pMesInicial", "pAnoInicial", "pDiaFinal", "pMesFinal",
           "pAnoFinal"});
    i.add("GerarPDFNFE", &TPravik::GerarPDFNFE, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("GerarPDFBoleto", &TPravik::GerarPDFBoleto, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("GerarJPGBoleto", &TPravik::GerarJPGBoleto, {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add("GerarPDFImpressao", &TPravik::GerarPDFImpressao,
          {"pUsuario", "pSenha", "pCodEmpresa", "pId", "pImpressao", "pUrl"});
    i.add("GerarImpressosNotaFiscal", &TPravik::GerarImpressosNotaFiscal,
          {"pUsuario", "pSenha", "pCodEmpresa", "pNroPedido", "pURL"});
    i.add("EnvEmailPedido2", &TPravik::EnvEmailPedido2, {"pUsuario", "pSenha", "pJSon", "pUrl"});
    i.add("BuscaSefaz", &TPravik::BuscaSefaz, {"pUsuario", "pSenha", "pCPFCNPJ", "pUF", "pURL", "pConsulta"});
    i.add("ProcessaBoletoConta", &TPravik::ProcessaBoletoConta, {"pUsuario", "pSenha", "pNrolancto", "pURL"});
    i.add("ValidarCliente", &TPravik::ValidarCliente, {"pUsuario", "pSenha", "pCPFCNPJ", "pURL"});
    i.add("BuscarComissaoProduto", &TPravik::BuscarComissaoProduto,
          {"pUsuario", "pSenha", "pURL", "pCodProduto", "pCodVendedor", "pCodCliente", "pQuantidade", "pPreco"});
    i.add("CalcularComissaoMultipla", &TPravik::CalcularComissaoMultipla,
          {"pUsuario", "pSenha", "pURL", "pTipoComiss", "pIds", "pCodVendedor"});
    i.add("BaixarContaReceber", &TPravik::BaixarContaReceber,
          {"pCNPJEmpresa", "pURL", "pChaveAcesso", "pNroDocumento", "pNroSerie"});
    i.add("AtualizaLimiteCreditoCli", &TPravik::AtualizaLimiteCreditoCli,
          {"pUsuario", "pSenha", "pURL", "pCodCliente", "pCodEmpresa"});
}

}  // namespace quenzo
