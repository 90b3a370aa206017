// The check-performance report's data over fixture rows (embedded database): distribution marks and
// sold quantities, merchandising answers, the codes in the texts, totals and the synthetic rows. The
// company has no mail settings, so each report stops at that check, after its data sets are filled.
#include <gtest/gtest.h>

#include <map>

#include "documents/UDMRelDesempenhoChecagem.h"
#include "tests/support/TestDatabase.h"

namespace {

using platform::makeDate;

// Supervisor 1 visited customer 100 on 2024-03-05; its own distribution survey of that day found
// subgroup 12/3 (supervised) and the supervisor sold 5 of a product of 12/3 that day; subgroup 12/4
// is active but was not seen. Seller 2's merchandising survey of 2024-03-01 answered "sim" and "NAO";
// the supervisor's survey of 2024-03-04 answered "SIM" during supervision.
constexpr const char* kFixture =
    "INSERT INTO CONFIG (NROEMPRESA) VALUES (7);"
    "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Zelto Mobile - Distribuição');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (1, 'Supervisor Sul', 'S');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (2, 'Vendedor Dois', 'V');"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CODVENDEDOR) VALUES (100, 'Mercado Central', 2);"
    "INSERT INTO SUBGRUPOS (CODGRUPO, CODSUBGRUPO, DESCRICAO, SITUACAO) VALUES (12, 3, 'BISCOITOS', 'A');"
    "INSERT INTO SUBGRUPOS (CODGRUPO, CODSUBGRUPO, DESCRICAO, SITUACAO) VALUES (12, 4, 'BOLACHAS', 'A');"
    "INSERT INTO SUBGRUPOS (CODGRUPO, CODSUBGRUPO, DESCRICAO, SITUACAO) VALUES (12, 5, 'INATIVO', 'I');"
    "INSERT INTO PESQUISAS_SUPERVISOR (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, HORA) VALUES (1, 100, 1, '2024-03-05', '10:00');"
    "INSERT INTO DISTRIBUICAO (NRODISTRIBUICAO, CODCLIENTE, CODVENDEDOR, DATA, SUPERVISAO) VALUES (1, 100, 1, '2024-03-05', 'T');"
    "INSERT INTO DISTRIBUICAO_ITENS (NRODISTRIBUICAO, CODGRUPO, CODSUBGRUPO) VALUES (1, 12, 3);"
    "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, EMITEDUPL) VALUES ('5.102', 'VENDA', 'T');"
    "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODGRUPO, CODSUBGRUPO) VALUES (50, 'Biscoito', 12, 3);"
    "INSERT INTO VENDAS (NROVENDA, CODCLIENTE, CODVENDEDOR, CODNATOPER, DATAEMISSAO, TIPONOTA, SITUACAO)"
    " VALUES (900, 100, 1, '5.102', '2024-03-05', 'S', 'I');"
    "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (900, 1, 50, 5);"
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (10, 'Cartaz na entrada');"
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (11, 'Ilha de pontas');"
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (20, 'sim');"
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (21, 'NAO');"
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (22, 'SIM');"
    "INSERT INTO PESQUISAS_MERCHAN (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, SUPERVISAO) VALUES (1, 100, 2, '2024-03-01', 'F');"
    "INSERT INTO PESQUISAS_MERCHAN_ITENS (NROPESQUISA, CODPERGUNTA, CODRESPOSTA) VALUES (1, 10, 20);"
    "INSERT INTO PESQUISAS_MERCHAN_ITENS (NROPESQUISA, CODPERGUNTA, CODRESPOSTA) VALUES (1, 11, 21);"
    "INSERT INTO PESQUISAS_MERCHAN (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, SUPERVISAO) VALUES (2, 100, 1, '2024-03-04', 'T');"
    "INSERT INTO PESQUISAS_MERCHAN_ITENS (NROPESQUISA, CODPERGUNTA, CODRESPOSTA) VALUES (2, 10, 22);";

class Checagem : public ::testing::Test {
protected:
    testsupport::TestDatabase banco{kFixture};
    platform::db::Transaction tr{banco.db()};
    documents::TDMRelDesempenhoChecagem modulo{{std::string(ERP_SOURCE_DIR) + "/documents/templates/", ""}, "chave"};
    void SetUp() override { tr.start(); }
    // Builds the report of March 2024; it stops where the mail settings are checked.
    void Montar(std::uint8_t tipo) {
        try {
            modulo.MontarRelatorio(banco.db(), tr, makeDate(2024, 3, 1), makeDate(2024, 3, 31), 1, 0, tipo, false,
                                   false, "");
            FAIL() << "the company has no mail settings";
        } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "Configuração de Host SMTP não informada"); }
    }
    // RESPOSTA by TIPOPERGUNTA | PERGUNTA | CODVENDEDOR.
    std::map<std::string, std::string> respostas() {
        std::map<std::string, std::string> r;
        for (modulo.CDS.First(); !modulo.CDS.Eof(); modulo.CDS.Next())
            r[modulo.CDS.FieldByName("TIPOPERGUNTA").AsString() + "|" + modulo.CDS.FieldByName("PERGUNTA").AsString() +
              "|" + modulo.CDS.FieldByName("CODVENDEDOR").AsString()] = modulo.CDS.FieldByName("RESPOSTA").AsString();
        return r;
    }
};

TEST_F(Checagem, DistributionMerchandisingAndTotalsOfAVisit) {
    Montar(0);
    EXPECT_EQ(modulo.qwQtdeCliente, 1);
    EXPECT_EQ(respostas(), (std::map<std::string, std::string>{
                               // supervised "X", then the quantity sold that day overwrites it
                               {"3 - Distrib.|BISCOITOS|1", "5"},
                               {"3 - Distrib.|BOLACHAS|1", ""},
                               // the seller's "sim" without supervision, "NAO"; the supervisor's "SIM"
                               {"2 - Merchan.|Cartaz na entrada|2", "0"},
                               {"2 - Merchan.|Ilha de pontas|2", " "},
                               {"2 - Merchan.|Cartaz na entrada|1", "X"},
                           }));
    modulo.CDS.First();
    EXPECT_EQ(modulo.CDS.FieldByName("DESCRICAO").AsString(), "05/03 - ter - 100 - Mercado Central");
    std::map<std::string, int> totais;
    for (modulo.CDSTotais.First(); !modulo.CDSTotais.Eof(); modulo.CDSTotais.Next())
        totais[modulo.CDSTotais.FieldByName("VENDEDOR").AsString() + "|" +
               modulo.CDSTotais.FieldByName("PERGUNTA").AsString()] = modulo.CDSTotais.FieldByName("TOTAL").AsInteger();
    // the supervisor under its own name, the seller under the customer's seller; a blank answer counts
    EXPECT_EQ(totais, (std::map<std::string, int>{{"Supervisor Sul|BISCOITOS", 1},
                                                  {"Supervisor Sul|BOLACHAS", 0},
                                                  {"Supervisor Sul|Cartaz na entrada", 1},
                                                  {"Vendedor Dois|Cartaz na entrada", 1},
                                                  {"Vendedor Dois|Ilha de pontas", 1}}));
}

TEST_F(Checagem, CodesInTheTextsAndTheSyntheticRows) {
    banco.load("INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilCodigoNasPerguntas', 7);");
    Montar(1);
    const auto r = respostas();
    EXPECT_EQ(r.at("3 - Distrib.|12 - 03 - BISCOITOS|1"), "5");
    EXPECT_EQ(r.at("2 - Merchan.|10 - Cartaz na entrada|2"), "0");
    std::map<std::string, std::pair<int, double>> sint;
    for (modulo.CDSSINT.First(); !modulo.CDSSINT.Eof(); modulo.CDSSINT.Next())
        sint[modulo.CDSSINT.FieldByName("NOME").AsString() + "|" + modulo.CDSSINT.FieldByName("PERGUNTA").AsString()] =
            {modulo.CDSSINT.FieldByName("RESPOSTA").AsInteger(), modulo.CDSSINT.FieldByName("PERCENTUAL").AsFloat()};
    // answered rows (a blank one does not count here) over the visited customers
    EXPECT_EQ(sint.at("1 - Supervisor Sul|12 - 03 - BISCOITOS"), std::make_pair(1, 100.0));
    EXPECT_EQ(sint.at("1 - Supervisor Sul|12 - 04 - BOLACHAS"), std::make_pair(0, 0.0));
    EXPECT_EQ(sint.at("2 - Vendedor Dois|11 - Ilha de pontas"), std::make_pair(0, 0.0));
}

TEST_F(Checagem, WithoutTheDistributionModuleNoSubgroupRowsAndAnEmptyPeriodIsRefused) {
    banco.load("DELETE FROM MODULOS_INSTALACAO;");
    Montar(0);
    for (const auto& [chave, resposta] : respostas())
        EXPECT_EQ(chave.rfind("3 - Distrib.", 0), std::string::npos) << chave;
    try {
        modulo.MontarRelatorio(banco.db(), tr, makeDate(2023, 1, 1), makeDate(2023, 1, 31), 1, 0, 0, false, false, "");
        FAIL();
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "Período sem registros"); }
    try {
        modulo.MontarRelatorio(banco.db(), tr, makeDate(2024, 3, 1), makeDate(2024, 3, 31), 0, 0, 0, false, false, "");
        FAIL();
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "Supervisor inválido código: 0"); }
}

}  // namespace
