// The boleto service on an embedded database: a receivable of Banco do Brasil's sample slip, the
// numbering of the account and the duplicate check.
#include "documents/UBoletoAux.h"

#include "platform/core/Exception.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using platform::db::DataSet;

// Account 1 reproduces the bank's sample slip: agency 1606, beneficiary 06809350, carteira 31,
// nosso número 05009401448, 1.00 due on 2007-12-31.
constexpr const char* kFixture = R"(
    INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP, NOME, CNPJ)
        VALUES (50, 2, '2.0', 0, 1, 'Config', '11.222.333/0001-81');
    INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF) VALUES (7, 'Curitiba', 'Curitiba', 'PR');
    INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (3, 'Centro');
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, ENDERECO, NUMERO, CEP, CODCIDADE, CODBAIRRO)
        VALUES (1, 'Distribuidora Matriz', '11.222.333/0001-81', 'Rua A', '12', '80000-000', 7, 3);
    INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, CODCEDENTE, PROXNOSSONUMERO, POSICOES)
        VALUES (1, 1, 1, '31', '1606', '06809350', '05009401448', 400);
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'BOLETO BANCARIO');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (2, 'CARTEIRA');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA, ENDERECO, NUMERO, CAIXAPOSTAL, CEP, CODCIDADE, CODBAIRRO)
        VALUES (100, 'Mercado Açaí', '12.345.678/0001-95', 'J', 'Av. B', '', '12', '80010-100', 7, 3);
    INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,
                               VALOR, DATAEMISSAO, DATAVENCTO)
        VALUES (10, 1234, 7, 'A', 1, 1, 100, 1, '2007-12-01', '2007-12-31');
    INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,
                               VALOR, DATAEMISSAO, DATAVENCTO)
        VALUES (11, 1234, 8, 'A', 1, 1, 100, 1, '2007-12-01', '2007-12-31');
    INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,
                               VALOR, DATAEMISSAO, DATAVENCTO)
        VALUES (12, 1234, 9, 'A', 1, 2, 100, 1, '2007-12-01', '2007-12-31');
)";

class BoletoAux : public ::testing::Test {
protected:
    std::string render(std::int32_t nroLancto) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        DataSet contas(tdb.db(), tr);
        documents::TBoletoAux boletos(tdb.db(), "");
        boletos.Pesquisar(contas, " and CR.NROLANCTO = " + std::to_string(nroLancto));
        return boletos.Visualizar(contas, false, false, platform::Date{}, false, false, false, true, "/tmp", false,
                                  "C", false, false);
    }
    std::string valor(const std::string& sql) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        platform::db::Query q(tdb.db(), tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).asString();
    }
    testsupport::TestDatabase tdb{kFixture};
};

TEST_F(BoletoAux, SampleSlipOfTheBankIsNumberedStoredAndGivenAsJson) {
    const std::string json = render(10);
    const auto obj = nlohmann::json::parse(json);
    ASSERT_TRUE(obj.is_object());
    EXPECT_EQ(valor("SELECT BOLETO_CODBARRAS FROM CONTASRECEBER WHERE NROLANCTO = 10"),
              "00193373700000001000500940144816060680935031");
    EXPECT_EQ(valor("SELECT BOLETO_LINHADIG FROM CONTASRECEBER WHERE NROLANCTO = 10"),
              "00190500954014481606906809350314337370000000100");
    EXPECT_EQ(valor("SELECT ENVIAREMAIL FROM CONTASRECEBER WHERE NROLANCTO = 10"), "N");
    EXPECT_FALSE(valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10").empty());
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401449") << "leading zero dropped";
    EXPECT_EQ(obj.value("NroDoc", ""), "001234-07");
    EXPECT_EQ(obj.value("CodBarras", ""), "00193373700000001000500940144816060680935031");
    EXPECT_EQ(obj.value("LinhaDigitavel", ""), "00190.50095 40144.816069 06809.350314 3 37370000000100");
    EXPECT_EQ(obj.value("NomeCliente", ""), "100 - Mercado Açaí");
    EXPECT_EQ(obj.value("NomeEmpresa", ""), "Distribuidora Matriz") << "the account's company";
    EXPECT_EQ(obj.value("LocalPagamento", ""), "PAGÁVEL EM QUALQUER BANCO.");
    EXPECT_EQ(obj.value("Endereco", "").rfind("Av. B - CX: 12", 0), 0u) << "no number, the PO box";

    // A second rendering keeps the stored number; the next receivable gets the next one.
    render(10);
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401449");
    render(11);
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401450");
    EXPECT_NE(valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 11"),
              valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10"));
}

TEST_F(BoletoAux, ANumberAlreadyCarriedByAnotherReceivableStopsTheCall) {
    render(10);
    const std::string numero = valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10");
    tdb.load("UPDATE BANCOS SET PROXNOSSONUMERO = '05009401448' WHERE CODBANCO = 1;");
    try {
        render(11);
        FAIL() << "duplicate accepted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Erro processo de EnviarBoletoEmail: Nosso número " + numero +
                                             " duplicado, todos os boletos impressos foram ignorados!!!");
    }
    EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') FROM CONTASRECEBER WHERE NROLANCTO = 11"), "-");
}

TEST_F(BoletoAux, ACarrierThatIsNoBoletoGivesNothingAndAnEmptySearchFails) {
    EXPECT_EQ(render(12), "");
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "05009401448");
    try {
        render(99);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Erro processo de EnviarBoletoEmail: Não há contas selecionadas!");
    }
}

}  // namespace
