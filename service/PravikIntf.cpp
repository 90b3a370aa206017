/*
 * Publishes the methods of TPravik as SOAP operations: each entry pairs a method pointer, whose
 * signature fixes the types, with a wire name and the names of its parameters. The name lists
 * follow the order of the method's C++ parameters. The shared failure handling is attached last,
 * to the same interface entry that collected the operations.
 */
#include "service/PravikIntf.h"

#include "service/PravikImpl.h"
#include "foundation/UFalhasComuns.h"

namespace quenzo {

// The published contract: operation order, parameter names (letter case included) and
// types are what the devices send; the method signatures give the types.
void RegistrarIPravik(platform::soap::Registry& registry) {
    auto& i = registry.add("PravikIntf", "IPravik");
    // Still registered although the method just throws, so a device that calls it gets the
    // sentence about its withdrawal.
    i.add<&TPravik::ProcessarNota>("ProcessarNota", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::ProcessaBoleto>("ProcessaBoleto", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::CancelarNFE>("CancelarNFE", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::EnviarEmailNFE>("EnviarEmailNFE", {"pUsuario", "pSenha", "pNroVenda", "pURL"});
    i.add<&TPravik::ProcessarNotaV2>("ProcessarNotaV2", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::ProcessarNFE>("ProcessarNFE", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::RelChecagem>("RelChecagem", {"pUsuario", "pSenha", "pURL", "pDiaInicial", "pMesInicial",
                                                 "pAnoInicial", "pDiaFinal", "pMesFinal", "pAnoFinal"});
    i.add<&TPravik::GerarPDFNFE>("GerarPDFNFE", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::GerarPDFBoleto>("GerarPDFBoleto", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    i.add<&TPravik::GerarJPGBoleto>("GerarJPGBoleto", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    // The last name is spelled pUrl here and in EnvEmailPedido2, against pURL elsewhere; the
    // spelling is part of the contract.
    i.add<&TPravik::GerarPDFImpressao>("GerarPDFImpressao",
                                       {"pUsuario", "pSenha", "pCodEmpresa", "pId", "pImpressao", "pUrl"});
    i.add<&TPravik::GerarImpressosNotaFiscal>("GerarImpressosNotaFiscal",
                                              {"pUsuario", "pSenha", "pCodEmpresa", "pNroPedido", "pURL"});
    i.add<&TPravik::EnvEmailPedido2>("EnvEmailPedido2", {"pUsuario", "pSenha", "pJSon", "pUrl"});
    i.add<&TPravik::BuscaSefaz>("BuscaSefaz", {"pUsuario", "pSenha", "pCPFCNPJ", "pUF", "pURL", "pConsulta"});
    i.add<&TPravik::ProcessaBoletoConta>("ProcessaBoletoConta", {"pUsuario", "pSenha", "pNrolancto", "pURL"});
    i.add<&TPravik::ValidarCliente>("ValidarCliente", {"pUsuario", "pSenha", "pCPFCNPJ", "pURL"});
    // The names are plain strings, so the compiler cannot notice two swapped ones: exchanging
    // pCodVendedor and pCodCliente, both int32_t, would still build and would exchange the values.
    i.add<&TPravik::BuscarComissaoProduto>(
        "BuscarComissaoProduto",
        {"pUsuario", "pSenha", "pURL", "pCodProduto", "pCodVendedor", "pCodCliente", "pQuantidade", "pPreco"});
    // pCodVendedor is an int16_t in this operation, so it holds at most 32767, while
    // BuscarComissaoProduto takes it as int32_t.
    i.add<&TPravik::CalcularComissaoMultipla>("CalcularComissaoMultipla",
                                              {"pUsuario", "pSenha", "pURL", "pTipoComiss", "pIds", "pCodVendedor"});
    // The one operation without pUsuario and pSenha; its method checks the calling system and then
    // the CNPJ instead.
    i.add<&TPravik::BaixarContaReceber>("BaixarContaReceber",
                                        {"pCNPJEmpresa", "pURL", "pChaveAcesso", "pNroDocumento", "pNroSerie"});
    i.add<&TPravik::AtualizaLimiteCreditoCli>("AtualizaLimiteCreditoCli",
                                              {"pUsuario", "pSenha", "pURL", "pCodCliente", "pCodEmpresa"});
    // The common failures (installation, database, key, disk, JSON) reach the device as one sentence
    // saying what to do; the engine's or library's text goes to the error log as the cause.
    TratarFalhasComuns(i);
}

}  // namespace quenzo
