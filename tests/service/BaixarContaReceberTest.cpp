// The operation BaixarContaReceber through the sales call frame: Config.ini of the integration
// address, the company's CNPJ as credential, its busy slot, and all-or-nothing settlement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/http/Request.h"
#include "platform/settings/ServiceSettings.h"
#include "service/PravikImpl.h"
#include "tests/foundation/DadosAuxBanco.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::BancoDadosAux;

// Company 1 (active, 11.222.333/0001-81) with sales 10 (key K1, document 1234 series 1) and 11
// (document 1234 series 2); company 2 inactive with sale 20 (key K2); receivables 500-502 of sale
// 10 (502 already paid), 510 of sale 11, 520 of sale 20.
constexpr const char* kEmpresas = R"(
    UPDATE EMPRESAS SET CNPJ = '11.222.333/0001-81', SITUACAO = 'A' WHERE CODEMPRESA = 1;
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (2, 'Filial', '44.555.666/0001-99', 'I');
    INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (10, 'Maria');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'Carteira');
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE) VALUES (10, 1, 'K1', 1234, 1);
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE) VALUES (11, 1, 'K3', 1234, 2);
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE) VALUES (20, 2, 'K2', 1234, 1);
    INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, SITUACAO)
        VALUES (500, 10, 10, 1, 10, 1, 1, 100, 'A');
    INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, SITUACAO)
        VALUES (501, 10, 10, 2, 10, 1, 1, 50, NULL);
    INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, VALORPAGO, SITUACAO)
        VALUES (502, 10, 10, 3, 10, 1, 1, 70, 70, 'P');
    INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, SITUACAO)
        VALUES (510, 11, 11, 1, 10, 1, 1, 30, 'A');
    INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, SITUACAO)
        VALUES (520, 20, 20, 1, 10, 2, 1, 40, 'A');
)";

// Runs the operation against a real database and an installation directory built for the test. The
// helpers split the work: baixar makes the call, while pagas and valor read the result afterwards
// through the fixture's own connection, so they see only what the operation committed.
class BaixarContaReceberTest : public ::testing::Test {
protected:
    // The body may use b because it is declared before raiz and so is already built, with its
    // database file in place. The directory loja1 has to match the last segment of baixar's
    // default URL, and bin has to sit beside htdocs, since baixar passes bin as the program's
    // directory.
    BaixarContaReceberTest() : raiz("inst") {
        std::filesystem::create_directories(raiz / "bin");
        std::filesystem::create_directories(raiz / "htdocs/loja1");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test makes its call.
        std::ofstream(raiz / "htdocs/loja1/Config.ini") << "[Config]\nlocal banco dados=" << b.tdb.params().database
                                                        << "\nlocal nfes=/tmp/nfes\nbaixa receber enderecos=10.0.0.7\n";
        // Must equal the address listed in the file above. The file sets no secret, so this
        // address is what gets the calls accepted.
        chamada.clientAddress = "10.0.0.7";  // an allowed caller
        b.tr.commit();                       // the operation works on its own attachment
    }
    // Makes one call as the service would receive it. The request scope is a named object so that
    // it lasts until BaixarContaReceber returns; an unnamed temporary would end before the call
    // began.
    bool baixar(const std::string& cnpj, const std::string& chave, int doc, int serie,
                const std::string& url = "http://servidor:8080/loja1/") {
        quenzo::TPravik pravik(platform::settings::ServiceSettings("chave", "senhapadr"), raiz / "bin");
        const platform::http::ScopedRequest escopo(chamada);
        return pravik.BaixarContaReceber(cnpj, url, chave, doc, serie);
    }
    // Turns the outcome into text, so a test compares one string whether the call threw or not. An
    // exception not derived from std::exception passes through.
    std::string falha(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) { return e.what(); }
        return "(sem falha)";
    }
    // Settled receivables in ascending order, as "500,501". 502 is left out because the fixture
    // starts with it paid. LIST over no rows gives NULL, which COALESCE turns into "", the value
    // for nothing settled.
    std::string pagas() {
        b.tr.start();
        const std::string r = b.valor(
            "SELECT COALESCE(LIST(NROLANCTO, ','), '') FROM (SELECT NROLANCTO FROM CONTASRECEBER"
            " WHERE SITUACAO = 'P' AND NROLANCTO <> 502 ORDER BY NROLANCTO)");
        // Ends the transaction so that the next helper can start b.tr again; a later read then
        // also sees what has been committed since.
        b.tr.commit();
        return r;
    }
    // For a query giving one value. Like pagas, it needs b.tr idle on entry and leaves it idle.
    std::string valor(const std::string& sql) {
        b.tr.start();
        const std::string r = b.valor(sql);
        b.tr.commit();
        return r;
    }

    BancoDadosAux b{kEmpresas};
    testsupport::TempDir raiz;
    platform::http::Request chamada;
};

// Sale 10 yields 500 and 501 because 502 is already paid. K1 with document 999 finds nothing, as
// sale 10 has document 1234, and K2 belongs to company 2 while the caller is company 1.
TEST_F(BaixarContaReceberTest, SettlesTheMatchingOpenReceivables) {
    struct Caso {
        const char* nome;
        const char* chave;
        // Zero leaves a criterion out: K1 with 0 and 0 still finds sale 10, whose document is 1234
        // and series 1.
        int doc, serie;
        const char* esperado;
    };
    const Caso casos[] = {
        {"key only", "K1", 0, 0, "500,501"},
        {"document and series", "", 1234, 2, "510"},
        {"key with document: both must match", "K1", 999, 0, ""},
        {"another company's key settles nothing", "K2", 0, 0, ""},
    };
    for (const Caso& c : casos) {
        // Settlements are committed, so the rows are reopened for each case. This also runs before
        // the first one, so 501 starts here as 'A'; its NULL situation from the fixture is met in
        // the next test.
        b.tdb.load(
            "UPDATE CONTASRECEBER SET SITUACAO = 'A', VALORPAGO = NULL, DATAPAGTO = NULL WHERE NROLANCTO <> 502;"
            "DELETE FROM LANCAMENTOS;");
        // The result is true even when nothing matched, so only the list checked next tells the
        // cases apart.
        EXPECT_TRUE(baixar("11222333000181", c.chave, c.doc, c.serie)) << c.nome;
        EXPECT_EQ(pagas(), c.esperado) << c.nome;
    }
}

TEST_F(BaixarContaReceberTest, EverySettledReceivableGetsItsColumnsAndOneCashEntry) {
    EXPECT_TRUE(baixar("11.222.333/0001-81", "K1", 1234, 1));
    // The inner ORDER BY fixes the order in which LIST joins the rows. The dates are compared
    // inside the database, which keeps the expected text free of the current day.
    EXPECT_EQ(valor("SELECT LIST(NROLANCTO || ':' || VALORPAGO || ':' || IIF(DATAPAGTO = CURRENT_DATE AND"
                    " DATACREDITO = CURRENT_DATE, 'hoje', 'nao!')) FROM (SELECT * FROM CONTASRECEBER"
                    " WHERE NROLANCTO IN (500, 501) ORDER BY NROLANCTO)"),
              "500:100.0000:hoje,501:50.0000:hoje");
    // The text ends with the document padded to six digits and the instalment to two: 10 and 2
    // give 000010/02.
    EXPECT_EQ(valor("SELECT LIST(NROORIGEM || ' ' || HISTORICO || ' ' || NRODOCUMENTO, '; ') FROM"
                    " (SELECT * FROM LANCAMENTOS ORDER BY NROORIGEM)"),
              "500 Recebimento da conta 500-1-10-Maria-Carteira 000010/01; "
              "501 Recebimento da conta 501-2-10-Maria-Carteira 000010/02");
    // Two receivables were settled under a single busy slot, and its row stays in the table after
    // the call.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTROLEIMPRESSAO WHERE NRO BETWEEN 111 AND 119"), "1");
}

TEST_F(BaixarContaReceberTest, AFailureOnOneReceivableLeavesNoneSettled) {
    // SET TERM changes the statement terminator, so the semicolons inside the trigger body do not
    // cut it short. The trigger stops the update of 501 and lets the others through.
    b.tdb.load(R"(
        CREATE EXCEPTION ERRO_TESTE 'falha no recebivel 501';
        SET TERM ^ ;
        CREATE TRIGGER TESTE_FALHA FOR CONTASRECEBER BEFORE UPDATE AS
        BEGIN
            IF (NEW.NROLANCTO = 501) THEN EXCEPTION ERRO_TESTE;
        END^
        SET TERM ; ^
    )");
    // Searched for rather than compared whole, since the database may add its own text around the
    // exception's message.
    EXPECT_NE(falha([&] { baixar("11222333000181", "K1", 0, 0); }).find("falha no recebivel 501"), std::string::npos);
    EXPECT_EQ(pagas(), "");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LANCAMENTOS"), "0");
}

TEST_F(BaixarContaReceberTest, RefusesUnknownOrInactiveCompaniesAndMissingCriteria) {
    EXPECT_EQ(falha([&] { baixar("99.999.999/0001-99", "K1", 0, 0); }), "CNPJ sem permissão de acesso");
    // K2 does belong to this company, so the refusal comes from its situation 'I' and not from the
    // sale.
    EXPECT_EQ(falha([&] { baixar("44555666000199", "K2", 0, 0); }), "CNPJ sem permissão de acesso");
    // Checked before any configuration is read: this address has no Config.ini.
    for (const auto& [doc, serie] : {std::pair{0, 0}, {1234, 0}, {0, 1}}) {
        EXPECT_EQ(falha([&] { baixar("11222333000181", "", doc, serie, "http://servidor:8080/nenhuma/"); }),
                  "Informe uma chave de acesso ou numero documento e série");
    }
    EXPECT_EQ(pagas(), "");
}

}  // namespace
