/*
 * Holds the expected listing of each SOAP interface as plain data, which the client tests compare
 * with what a real client reads from the host's WSDL. The comparison is of whole vectors, so a
 * moved operation, a renamed parameter or a changed type fails just as a missing operation does.
 * The lists are inline, so several test sources can include the header and share one object for
 * each. Long entries are split into adjacent literals that the language joins: a comma belongs
 * only after the last piece of an entry.
 */
#pragma once
// The published contracts as the devices know them: operations in interface order,
// parameter names (letter case included) and XML Schema types, result type.
// Written "Operation(param:type,...):result", the form the client scripts print.
#include <string>
#include <vector>

namespace contracts {

// The irregular spellings are part of the contract and must not be evened out: GerarPDFImpressao
// and EnvEmailPedido2 take pUrl where the other operations take pURL, and ProcessaBoletoConta
// takes pNrolancto. Types differ for the same name as well: pCodVendedor is an int in
// BuscarComissaoProduto and a short in CalcularComissaoMultipla. BaixarContaReceber is the one
// operation here without pUsuario and pSenha.
inline const std::vector<std::string> kIPravik = {
    "ProcessarNota(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):int",
    "ProcessaBoleto(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):string",
    "CancelarNFE(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):int",
    "EnviarEmailNFE(pUsuario:string,pSenha:string,pNroVenda:int,pURL:string):int",
    "ProcessarNotaV2(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):int",
    "ProcessarNFE(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):string",
    "RelChecagem(pUsuario:string,pSenha:string,pURL:string,pDiaInicial:int,pMesInicial:int,pAnoInicial:int,"
    "pDiaFinal:int,pMesFinal:int,pAnoFinal:int):int",
    "GerarPDFNFE(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):int",
    "GerarPDFBoleto(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):string",
    "GerarJPGBoleto(pUsuario:string,pSenha:string,pNroPedido:int,pURL:string):string",
    "GerarPDFImpressao(pUsuario:string,pSenha:string,pCodEmpresa:int,pId:int,pImpressao:string,pUrl:string):string",
    "GerarImpressosNotaFiscal(pUsuario:string,pSenha:string,pCodEmpresa:int,pNroPedido:int,pURL:string):string",
    "EnvEmailPedido2(pUsuario:string,pSenha:string,pJSon:string,pUrl:string):int",
    "BuscaSefaz(pUsuario:string,pSenha:string,pCPFCNPJ:string,pUF:string,pURL:string,pConsulta:boolean):string",
    "ProcessaBoletoConta(pUsuario:string,pSenha:string,pNrolancto:int,pURL:string):string",
    "ValidarCliente(pUsuario:string,pSenha:string,pCPFCNPJ:string,pURL:string):string",
    "BuscarComissaoProduto(pUsuario:string,pSenha:string,pURL:string,pCodProduto:string,pCodVendedor:int,"
    "pCodCliente:int,pQuantidade:double,pPreco:double):string",
    "CalcularComissaoMultipla(pUsuario:string,pSenha:string,pURL:string,pTipoComiss:string,pIds:string,"
    "pCodVendedor:short):string",
    "BaixarContaReceber(pCNPJEmpresa:string,pURL:string,pChaveAcesso:string,pNroDocumento:int,pNroSerie:int):boolean",
    "AtualizaLimiteCreditoCli(pUsuario:string,pSenha:string,pURL:string,pCodCliente:int,pCodEmpresa:int):string",
};

// Every operation here gives a string, and quantities such as pQtde travel as strings too; the
// exceptions among the parameters are the int pTotVolumes and the two booleans of
// LocalizarPed_Prods. DataCompilacao shows how an operation without parameters is written, with
// empty parentheses.
inline const std::vector<std::string> kIDrapel = {
    "Login(pJSON:string):string",
    "Status(pJSON:string):string",
    "DataCompilacao():string",
    "ProcessarConferindo(pJSONConfig:string,pConferindo:string):string",
    "VerificarConferencia(pJSONConfig:string,pJSONPedido:string):string",
    "IniciarConferencia(pJSONConfig:string,pJSONPedido:string):string",
    "ReiniciarConferencia(pJSONConfig:string,pJSONPedido:string):string",
    "LocalizarNroConferencia(pJSONConfig:string,pJSONPedido:string):string",
    "EfetuarLeitura(pJSONConfig:string,pJSONConferencia_Leitura:string):string",
    "EfetuarLeituraProdutosInventario(pJSONConfig:string,pNroInventario:string,pProdutos:string):string",
    "ProcessarConferencia(pJSONConfig:string,pJSONPedido:string):string",
    "VerificarSituacaoConf(pJSONConfig:string,pJSONPedido:string):string",
    "LocalizarProdutos(pJSONConfig:string,pLocalizar:string):string",
    "LocalizarCodProduto(pJSONConfig:string,pCodProduto:string):string",
    "EfetuarLeituraProdutoInventarioPorCodigo(pJSONConfig:string,pNroInventario:string,pCodProduto:string,"
    "pQtde:string,pNroLote:string):string",
    "EfetuarLeituraProdutoInventarioPorCodBarras(pJSONConfig:string,pNroInventario:string,pCodBarras:string,"
    "pQtde:string,pNroLote:string):string",
    "EfetuarResetLeituraProdutoInventario(pJSONConfig:string,pNroInventario:string,pCodProduto:string,"
    "pNroLote:string):string",
    "FinalizarLeituraInventario(pJSONConfig:string,pNroInventario:string):string",
    "LocalizarInventarioAberto(pJSONConfig:string,pNroInventario:string):string",
    "LocalizarVolumes(pJSONConfig:string,pJSONPedido:string,pTotVolumes:int):string",
    "ProcessarLeitura(pJSONConfig:string,pJSONConferencia_Leitura:string):string",
    "LocalizarPed_Prods(pJSONConfig:string,pJSONPedido:string,pExibirStatus:boolean,pResultadoConf:boolean,"
    "pOrdem:string):string",
    "BuscarConfiguracoesInventario(pJSONConfig:string):string",
};

// Served by the same library as IDrapel, under its own WSDL path. The second parameter's name
// varies between operations, for example pJSONConferencia_Entr, pJSONConferencias_Entrada and
// pJSONConferencias_Entr, so an entry copied from its neighbour is easily wrong.
inline const std::vector<std::string> kIZeltoConfEntrada = {
    "IniciarConferencia_Entr(pJSONConfig:string,pJSONConferencia_Entr:string):string",
    "LocalizarConferencia_Entr(pJSONConfig:string,pJSONConferencias_Entrada:string):string",
    "EfetuarLeitura_Entr(pJSONConfig:string,pJSONConfer_Entr_Leitura:string):string",
    "ProcessarLeitura_Entr(pJSONConfig:string,pJSONConfer_Entr_Leitura:string):string",
    "LocalizarConfer_Entr_Prods(pJSONConfig:string,pJSONConferencias_Entrada:string,pResultadoConf:boolean):string",
    "ProcessarConferencia_Entr(pJSONConfig:string,pJSONConferencias_Entrada:string):string",
    "VerificarSituacaoConf_Entr(pJSONConfig:string,pJSONConferencias_Entr:string):string",
};

}  // namespace contracts
