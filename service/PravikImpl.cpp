#include "service/PravikImpl.h"

#include "platform/core/Exception.h"
#include "platform/soap/Registry.h"

namespace quenzo {

using platform::soap::OperacaoNaoDisponivel;

// Withdrawn: fails before reading any configuration or opening any connection.
int32_t TPravik::ProcessarNota(const std::string&, const std::string&, int32_t, const std::string&) {
    throw platform::Exception("Método ProcessarNota descontinuado");
}

std::string TPravik::ProcessaBoleto(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("ProcessaBoleto");
}

int32_t TPravik::CancelarNFE(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("CancelarNFE");
}

int32_t TPravik::EnviarEmailNFE(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("EnviarEmailNFE");
}

int32_t TPravik::ProcessarNotaV2(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("ProcessarNotaV2");
}

std::string TPravik::ProcessarNFE(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("ProcessarNFE");
}

int32_t TPravik::RelChecagem(const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    OperacaoNaoDisponivel("RelChecagem");
}

int32_t TPravik::GerarPDFNFE(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("GerarPDFNFE");
}

std::string TPravik::GerarPDFBoleto(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("GerarPDFBoleto");
}

std::string TPravik::GerarJPGBoleto(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("GerarJPGBoleto");
}

std::string TPravik::GerarPDFImpressao(const std::string&, const std::string&, int32_t, int32_t, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("GerarPDFImpressao");
}

std::string TPravik::GerarImpressosNotaFiscal(const std::string&, const std::string&, int32_t, int32_t, const std::string&) {
    OperacaoNaoDisponivel("GerarImpressosNotaFiscal");
}

int32_t TPravik::EnvEmailPedido2(const std::string&, const std::string&, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EnvEmailPedido2");
}

std::string TPravik::BuscaSefaz(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, bool) {
    OperacaoNaoDisponivel("BuscaSefaz");
}

std::string TPravik::ProcessaBoletoConta(const std::string&, const std::string&, int32_t, const std::string&) {
    OperacaoNaoDisponivel("ProcessaBoletoConta");
}

std::string TPravik::ValidarCliente(const std::string&, const std::string&, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ValidarCliente");
}

std::string TPravik::BuscarComissaoProduto(const std::string&, const std::string&, const std::string&, const std::string&, int32_t, int32_t, double, double) {
    OperacaoNaoDisponivel("BuscarComissaoProduto");
}

std::string TPravik::CalcularComissaoMultipla(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, int16_t) {
    OperacaoNaoDisponivel("CalcularComissaoMultipla");
}

bool TPravik::BaixarContaReceber(const std::string&, const std::string&, const std::string&, int32_t, int32_t) {
    OperacaoNaoDisponivel("BaixarContaReceber");
}

std::string TPravik::AtualizaLimiteCreditoCli(const std::string&, const std::string&, const std::string&, int32_t, int32_t) {
    OperacaoNaoDisponivel("AtualizaLimiteCreditoCli");
}

}  // namespace quenzo
