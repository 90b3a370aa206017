// The SAT platform layer against the stand-in device library built beside this test: the answers
// split into their fields, a device error with its code and text, a library that is missing or
// lacks a function refused with a clear fault.
#include <gtest/gtest.h>

#include "platform/sat/BibliotecaSat.h"

using platform::sat::BibliotecaSat;
using platform::sat::ErroSat;

namespace {

std::string Falha(const std::string& arquivo) {
    try {
        BibliotecaSat sat(arquivo);
    } catch (const ErroSat& e) { return e.what(); }
    return "(nenhuma falha)";
}

}  // namespace

TEST(BibliotecaSat, VendaCancelamentoEConsultas) {
    BibliotecaSat sat(SAT_STANDIN);
    const auto estado = sat.ConsultarSAT(7);
    EXPECT_EQ(estado.Sessao(), 7);
    EXPECT_EQ(estado.Codigo(), 8000);
    EXPECT_EQ(estado.Mensagem(), "SAT em operação");

    EXPECT_EQ(sat.ConsultarStatusOperacional(8, "12345678").Codigo(), 10000);
    const auto ativacao = sat.ConsultarStatusOperacional(9, "00000000");
    EXPECT_EQ(ativacao.Codigo(), 10001);
    EXPECT_EQ(ativacao.Mensagem(), "Código de ativação inválido");

    const auto venda = sat.EnviarDadosVenda(10, "12345678", "<CFe><infCFe versaoDadosEnt=\"0.08\"/></CFe>");
    EXPECT_EQ(venda.Codigo(), 6000);
    // Base64 of the data with the key as Id, by Python's base64.
    EXPECT_EQ(
        venda.Campo(6),
        "PENGZT48aW5mQ0ZlIElkPSJDRmUzNTI0MDMxMTIyMjMzMzAwMDE4MTU5MDAwMDEyMzQ1MDAwMDAxMTIzNDU2NyIgdmVyc2FvPSIwLjA4IiB2ZXJzYW9EYWRvc0VudD0iMC4wOCIvPjwvQ0ZlPg==");
    EXPECT_EQ(venda.Campo(8), "CFe35240311222333000181590000123450000011234567");
    EXPECT_EQ(venda.Campo(9), "0.00");

    const auto erro = sat.EnviarDadosVenda(11, "12345678", "<CFe>ERRO</CFe>");
    EXPECT_EQ(erro.Codigo(), 6010);
    EXPECT_EQ(erro.Campo(2), "1999");
    EXPECT_EQ(erro.Campo(3), "Erro de validação do conteúdo.");

    const auto cancelamento =
        sat.CancelarUltimaVenda(12, "12345678", "CFe35240311222333000181590000123450000011234567", "<CFeCanc/>");
    EXPECT_EQ(cancelamento.Codigo(), 7000);
    EXPECT_EQ(cancelamento.Campo(8), "CFe35240311222333000181590000123450000011234567");

    // A function the device library does not export is a fault of its own, not a crash.
    try {
        sat.ExtrairLogs(13, "12345678");
        ADD_FAILURE() << "ExtrairLogs não existe no substituto";
    } catch (const ErroSat& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("Função ExtrairLogs não encontrada na biblioteca SAT ") + SAT_STANDIN);
    }
}

TEST(BibliotecaSat, BibliotecaAusenteOuIncompleta) {
    EXPECT_EQ(Falha("/nao/existe/libsat.so"), "Biblioteca SAT não encontrada: /nao/existe/libsat.so");
    EXPECT_EQ(Falha(""), "Biblioteca SAT não encontrada: ");
    EXPECT_EQ(Falha(SAT_STANDIN_SEM_VENDA),
              std::string("Função EnviarDadosVenda não encontrada na biblioteca SAT ") + SAT_STANDIN_SEM_VENDA);
    // A file that is no library.
    const std::string texto = std::string(ERP_SOURCE_DIR) + "/tests/sat/BibliotecaSatTest.cpp";
    EXPECT_EQ(Falha(texto).rfind("Biblioteca SAT " + texto + " não pôde ser carregada: ", 0), 0u) << Falha(texto);
}

TEST(BibliotecaSat, CamposDaResposta) {
    const auto r = platform::sat::LerRespostaSat("15|06000|0000|ok||");
    ASSERT_EQ(r.Campos.size(), 6u);
    EXPECT_EQ(r.Campo(4), "");
    EXPECT_EQ(r.Campo(40), "");
    EXPECT_EQ(platform::sat::LerRespostaSat("sem barras").Codigo(), -1);
    EXPECT_EQ(platform::sat::LerRespostaSat("").Sessao(), -1);
}
