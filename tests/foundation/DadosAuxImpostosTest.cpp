// Tax-rule lookups of TDadosAux (ICMS, ICMS-ST, IPI) over fixture rows in a
// real embedded database.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "foundation/UDadosAux.h"
#include "tests/foundation/CasosNaTransacao.h"

namespace {

using platform::Currency;
using platform::db::Query;
using platform::db::Transaction;
using quenzo::TDadosAux;
using quenzo::TTipoCampos;

// Company 1 in Santa Catarina (working company), company 2 in São Paulo.
// Clients: 100 SP contributor of network 7, 101 SC final consumer, 102 SP
// Simples Nacional (option 1), 103 without city, 104 SP Simples (option 4).
// Products 1 and 2 of classification 50, 3 of classification 51.
constexpr const char* kBase = R"(
    INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP) VALUES (10, 1, '2.0', 0, 1);
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_ST, PERCFCP, PERCICMS_INTER, PERCICMS_INTRA) VALUES ('SP', 18, 18.5, 2, 12, 18);
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_ST, PERCFCP, PERCICMS_INTER, PERCICMS_INTRA) VALUES ('SC', 17, 17, 0, 12, 17);
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_ST, PERCFCP, PERCICMS_INTER, PERCICMS_INTRA) VALUES ('RJ', 20, 20, 2, 12, 20);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (1, 'Florianópolis', 'SC');
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (2, 'São Paulo', 'SP');
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE, OBRIGARIPI) VALUES (1, 'Matriz', 1, 'F');
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE, OBRIGARIPI) VALUES (2, 'Filial', 2, 'T');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA, CODREDE) VALUES (100, 'Atacado', 2, 'T', 'F', 3, 7);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA) VALUES (101, 'Consumidor', 1, 'N', 'T', 0);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA) VALUES (102, 'Mercearia', 2, 'T', 'F', 1);
    INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (103, 'Sem cidade');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA) VALUES (104, 'Padaria', 2, 'T', 'F', 4);
    INSERT INTO FORNECEDORES (CODFORNEC, NOME, CODCIDADE) VALUES (500, 'Indústria', 2);
    INSERT INTO IPI (CODIPI, CSTIPI, PERCIPI) VALUES (1, '50', 0);
    INSERT INTO IPI (CODIPI, CSTIPI, PERCIPI) VALUES (2, '53', 3);
    INSERT INTO IPI (CODIPI, CSTIPI, PERCIPI) VALUES (3, '00', 8);
    INSERT INTO IPI (CODIPI, CSTIPI, PERCIPI) VALUES (4, '54', 0);
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM, CEST, CODIPI, CODIPI_ENT, PERCIPI, ENQ_IPI) VALUES (50, '22021000', '0300700', 1, 3, 0, '999');
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (51, '19053100');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODCLASSFISCAL, PERCIPI, CEST) VALUES (1, 'Refrigerante', 50, 0, NULL);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODCLASSFISCAL, PERCIPI) VALUES (2, 'Água', 50, 0);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODCLASSFISCAL, PERCIPI) VALUES (3, 'Biscoito', 51, 0);
    INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, COD_BENEF_FISCAL, N_ENV_CBENEF) VALUES (1, 'Venda', 'SC830001', 'F');
    INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, COD_BENEF_FISCAL, N_ENV_CBENEF) VALUES (2, 'Bonificação', 'SC830002', 'T');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, DESCRICAO, CALCSUBST) VALUES ('060', 'ICMS cobrado por ST', 'T');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, DESCRICAO, CALCSUBST) VALUES ('010', 'Tributada com ST', 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODTIPO, PERCICMS, CALCULAIPI) VALUES ('5.102', 'Venda', 1, 7, 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODTIPO, PERCICMS) VALUES ('5.910', 'Bonificação', 2, 0);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODTIPO, PERCICMS) VALUES ('5''102', 'Chave com aspa', 1, 9);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, SITTRIB) VALUES ('5.403', 'Venda ST', '060');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, SITTRIB) VALUES ('5.401', 'Venda ST sem cálculo', '010');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODNATOPER_ST) VALUES ('5.405', 'Venda a consumidor', '5.403');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODNATOPER_ST) VALUES ('5.406', 'Venda a consumidor', '5.401');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALCULAIPI, CODIPI, ENQ_IPI) VALUES ('5.101', 'Venda industrial', 'T', 0, '301');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALCULAIPI, CODIPI) VALUES ('5.109', 'Venda suspensa', 'T', 2);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALCULAIPI, CODIPI) VALUES ('5.110', 'Venda imune', 'T', 4);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALCULAIPI, CODIPI, ENQ_IPI) VALUES ('1.101', 'Compra industrial', 'T', 0, '302');
)";

// Expected figures are written as decimal text and compared as Currency, the type the lookups
// return. A value such as 33.3333 therefore reaches the comparison without passing through a
// double, and EXPECT_EQ can ask for exact equality.
Currency C(const char* v) { return Currency::parse(v); }

// The rows of kBase are the starting point of each case, and Caso adds the case's own rows before
// it runs the body. The tables below rely on one case's rows being gone when the next one starts:
// several cases insert the same CODCONFIG 1, and a case without rows expects the plain state rate
// even though earlier cases gave product 1 a rule.
class ImpostosTest : public testsupport::CasosNaTransacao {
protected:
    ImpostosTest() : CasosNaTransacao(kBase) {}
};

// ------------------------------------------------------------------ ICMS

struct CasoICMS {
    // Texts and codes are raw arguments of ICMSCliente, so an empty natureza or produto means that
    // none is given. Client 999 has no row in kBase and stands for an unknown client.
    const char* nome;
    const char* linhas;  // rules, modules and profiles of the case
    std::int32_t cliente;
    const char* natureza;
    TTipoCampos tipo;
    const char* produto;
    // The first digit carries the origin of the goods: 000 is treated as national, while 100 and
    // 200 are treated as imported in the cases for the 4 % rate.
    const char* sitTrib;
    // With true, the rate of the nature is passed over: 5.102 holds 7, yet client 100 then gets
    // the 18 of São Paulo.
    bool partilha;
    const char* esperado;
    // The credit rate as the rule stores it, 0 when no rule gives one. The fallback from the
    // credit rate to the normal rate belongs to PercICMSCredito and must not show here.
    const char* credito;
};

// The cases walk down one chain: a product rule, then a classification rule, then the nature's
// rate, then the rate of the client's state. Inside one rule table the more specific row wins, but
// a plain product rule at 12 still beats a classification rule at 7 that matches state, company
// and network. A rate of 0 counts as not given and lets the search go on.
TEST_F(ImpostosTest, IcmsRulePrecedenceAndFallBacks) {
    using enum TTipoCampos;
    // Competing rows carry different rates, so the expected number tells which row won. In the
    // company case the generic rule holds 12, company 1's holds 4 and company 2's holds 25, and
    // only 4 is right. Keep the rates distinct when adding a case, or a wrong choice can pass
    // unnoticed.
    const CasoICMS casos[] = {
        {"no rule: the destination state's rate", "", 100, "", tICMS, "1", "000", false, "18", "0"},
        {"product rule beats a more specific classification rule",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (1, 12);"
         "INSERT INTO CF_ICMS (CODCLASSFISCAL, UF, CODEMPRESA, CODREDE, PERCICMS) VALUES (50, 'SP', 1, 7, 7);",
         100, "", tICMS, "1", "000", false, "12", "0"},
        {"state rule beats the rule without state",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (1, 12);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS) VALUES (1, 'SP', 7);",
         100, "", tICMS, "1", "000", false, "7", "0"},
        {"company rule beats the generic one of the same state",
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS) VALUES (1, 'SP', 12);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, CODEMPRESA, PERCICMS) VALUES (1, 'SP', 1, 4);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, CODEMPRESA, PERCICMS) VALUES (1, 'SP', 2, 25);",
         100, "", tICMS, "1", "000", false, "4", "0"},
        {"origin-state rule beats the one without",
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS) VALUES (1, 'SP', 12);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, UF_ORIGEM, PERCICMS) VALUES (1, 'SP', 'SC', 11);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, UF_ORIGEM, PERCICMS) VALUES (1, 'SP', 'PR', 3);",
         100, "", tICMS, "1", "000", false, "11", "0"},
        {"rules of another state, network, flag or option do not apply",
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS) VALUES (1, 'RJ', 12);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, CODREDE, PERCICMS) VALUES (1, 8, 11);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, CONTRIBUINTE, PERCICMS) VALUES (1, 'N', 10);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, CONSUM_FINAL, PERCICMS) VALUES (1, 'T', 9);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, OPC_TRIBUTARIA, PERCICMS) VALUES (1, 1, 8);",
         100, "", tICMS, "1", "000", false, "18", "0"},
        {"classification rule when the product has none",
         "INSERT INTO CF_ICMS (CODCLASSFISCAL, UF, PERCICMS) VALUES (50, 'SP', 7);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (2, 12);",
         100, "", tICMS, "1", "000", false, "7", "0"},
        {"the rule's credit rate comes along",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS, PERCICMSCRED) VALUES (1, 12, 3.25);", 100, "", tICMS, "1", "000",
         false, "12", "3.25"},
        {"a rule rate of 0 falls back to the nature's rate",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (1, 0);", 100, "5.102", tICMS, "1", "000", false, "7",
         "0"},
        {"the nature's rate before the state's", "", 100, "5.102", tICMS, "1", "000", false, "7", "0"},
        {"ICMS sharing skips the nature's rate", "", 100, "5.102", tICMS, "1", "000", true, "18", "0"},
        {"a nature key holding a quote finds its row", "", 100, "5'102", tICMS, "1", "000", false, "9", "0"},
        {"without a product only the nature and the state count",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (1, 12);", 100, "", tICMS, "", "000", false, "18", "0"},
        {"reduction: PERCREDUCAO 0 gives PERCREDALIQUOTA",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCREDUCAO, PERCREDALIQUOTA) VALUES (1, 0, 33.33);", 100, "", tReducao,
         "1", "000", false, "33.33", "0"},
        {"reduction: PERCREDUCAO wins when set",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCREDUCAO, PERCREDALIQUOTA) VALUES (1, 41.67, 33.33);", 100, "",
         tReducao, "1", "000", false, "41.67", "0"},
        {"reduction without a rule is 0", "", 100, "5.102", tReducao, "1", "000", false, "0", "0"},
        {"ST rate, FCP and inter/intra-state rates fall back to the state", "", 100, "", TICMS_ST, "1", "000", false,
         "18.5", "0"},
        {"FCP of the state", "", 100, "", TPercFCP, "1", "000", false, "2", "0"},
        {"inter-state rate of the state", "", 100, "", TPercICMS_Inter, "1", "000", false, "12", "0"},
        {"deferral of the rule", "INSERT INTO PROD_ICMS (CODPRODUTO, PERCDIFERIMENTO) VALUES (1, 33.3333);", 100, "",
         TDiferimento, "1", "000", false, "33.3333", "0"},
        {"effective rate and reduction of the rule",
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCREDEFET, PERCICMSEFET) VALUES (1, 10, 16.2);", 100, "", TPercICMSEfet,
         "1", "000", false, "16.2", "0"},
        {"imported goods to another state under the profile pay 4 %",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilIcmsImportadoInterestadual', 10);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS, PERCICMSCRED) VALUES (1, 12, 3);",
         100, "", tICMS, "1", "100", false, "4", "0"},
        {"national goods under the same profile take the rule",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilIcmsImportadoInterestadual', 10);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (1, 12);",
         100, "", tICMS, "1", "000", false, "12", "0"},
        {"imported goods inside the state take the rule",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilIcmsImportadoInterestadual', 10);", 101, "",
         tICMS, "1", "200", false, "17", "0"},
        {"a missing client finds no state: 0", "", 999, "", tICMS, "1", "000", false, "0", "0"},
        {"fiscal configuration: the rule of the product's configuration",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');"
         "INSERT INTO CONFIG_OPERACOES (CODCONFIG, UF_DEST, ICMS_PERCICMS, ICMS_PERCCREDITOICMS) VALUES (1, 'SP', 11, 2);"
         "INSERT INTO CONFIG_OPERACOES_PRODS (CODCONFIG, CODPRODUTO) VALUES (1, 1);"
         "INSERT INTO CONFIG_OPERACOES (CODCONFIG, UF_DEST, ICMS_PERCICMS) VALUES (2, 'SP', 13);"
         "INSERT INTO CONFIG_OPERACOES_PRODS (CODCONFIG, CODPRODUTO) VALUES (2, 2);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS) VALUES (1, 25);",
         100, "", tICMS, "1", "000", false, "11", "2"},
        {"fiscal configuration: a rule without state comes before the state's",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');"
         "INSERT INTO CONFIG_OPERACOES (CODCONFIG, UF_DEST, ICMS_PERCICMS) VALUES (1, 'SP', 11);"
         "INSERT INTO CONFIG_OPERACOES (CODCONFIG, UF_DEST, ICMS_PERCICMS) VALUES (2, NULL, 6);"
         "INSERT INTO CONFIG_OPERACOES_PRODS (CODCONFIG, CODPRODUTO) VALUES (1, 1);"
         "INSERT INTO CONFIG_OPERACOES_PRODS (CODCONFIG, CODPRODUTO) VALUES (2, 1);",
         100, "", tICMS, "1", "000", false, "6", "0"},
        {"fiscal configuration: the nature's rate from the configuration",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');"
         "INSERT INTO CONFIG_OPERACOES (CODCONFIG, MOV_CODNATOPER, ICMS_PERCICMS) VALUES (5, '5.102', 4.5);",
         100, "5.102", tICMS, "3", "000", false, "4.5", "0"},
    };
    for (const CasoICMS& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction&) {
            // Company 0 is passed on purpose. The company case still expects the rule of company 1
            // and the origin case expects the one for SC, so 0 has to resolve to the working
            // company, which the CONFIG row sets to 1.
            const TDadosAux::TPercentualICMS r =
                dados.ICMSCliente(c.cliente, c.natureza, c.tipo, c.produto, c.sitTrib, 0, c.partilha);
            // Both rates are compared in each case, because they come from the same rule. With the
            // fiscal configuration on, for example, configuration 1 must give 11 together with its
            // credit of 2, and not the 13 of the configuration tied to product 2.
            EXPECT_EQ(r.PercICMS, C(c.esperado));
            EXPECT_EQ(r.PercICMSCred, C(c.credito));
        });
    }
}

TEST_F(ImpostosTest, IcmsRuleQueryTextCarriesNoValues) {
    // The rule names a state but no origin state, so it has to match whatever origin is asked for,
    // including the odd one below.
    Caso("rule query", "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS) VALUES (1, 'SP', 12);",
         [](TDadosAux& dados, Transaction& tr) {
             // The origin state holds a quote. Pasted into the SQL it would end the literal early
             // and break the statement; as a bound value it is simply a state that no rule names.
             const quenzo::TConsultaSQL c = dados.SQLICMSProd("SP", "1", "SC'X", "T", 7, 1, "F", 3);
             // SQLICMSProd returns the text and its values apart from each other, and Aplicar
             // hands both to the query. The text alone must therefore not contain the origin that
             // was passed in.
             EXPECT_EQ(c.Texto.find("SC'X"), std::string::npos);
             Query q(dados.DataBase, tr);
             c.Aplicar(q);
             q.open();
             // An assertion that ends the body, since the field reads after it need a current row.
             ASSERT_FALSE(q.eof());
             // A product rule comes out with PRIORIDADE 1. The number is part of the query's
             // result, so a change to how the query ranks its rows shows up here first.
             EXPECT_EQ(q.field("PRIORIDADE").asInt(), 1);
             EXPECT_EQ(q.field("PERCICMS").asCurrency(), C("12"));
         });
}

// A credit rate of 0 means that the rule gave none, and the normal rate is credited in its place:
// 12 with credit 0 gives 12, and 12 with credit 3 gives 3.
TEST_F(ImpostosTest, CreditRateFallsBackToTheRate) {
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two rates would otherwise split the macro's arguments.
    EXPECT_EQ((TDadosAux::TPercentualICMS{C("12"), C("0")}.PercICMSCredito()), C("12"));
    EXPECT_EQ((TDadosAux::TPercentualICMS{C("12"), C("3")}.PercICMSCredito()), C("3"));
}

// CalcPercRed turns a percentage into the factor that the base is multiplied by. Normally the
// percentage is what is taken off, so 40 leaves 0.6; with the module installed it is the part that
// stays, so 40 leaves 0.4.
TEST_F(ImpostosTest, ReductionFactor) {
    struct CasoRed {
        double perc;
        double desligado;
        double ligado;
    };
    // The row for 0 guards an edge: with the option on, 0 must give 1 and not 0, because no
    // reduction means the whole base and not an empty one. The row for 100 shows the two readings
    // at their furthest apart, 0 against 1.
    const CasoRed casos[] = {{0, 1, 1}, {40, 0.6, 0.4}, {100, 0, 1}, {12.5, 0.875, 0.125}};
    for (const CasoRed& c : casos) {
        // Both readings are checked for the same percentage, one without the module row and one
        // with it. The option is looked up by its exact module name, so the text in the insert has
        // to match it letter for letter.
        Caso("option off", "",
             [&](TDadosAux& dados, Transaction&) { EXPECT_DOUBLE_EQ(dados.CalcPercRed(c.perc), c.desligado); });
        Caso("option on",
             "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Processos - Aplicar %Redução Sobre a Base');",
             [&](TDadosAux& dados, Transaction&) { EXPECT_DOUBLE_EQ(dados.CalcPercRed(c.perc), c.ligado); });
    }
}

// ------------------------------------------------------------------ fiscal benefit, CEST, situations

TEST_F(ImpostosTest, FiscalBenefitCode) {
    // The last two fields are checked separately because they can come from different places: the
    // code may fall back to the operation type while the reason stays that of the rule.
    struct CasoBenef {
        const char* nome;
        const char* linhas;
        const char* sitTrib;
        const char* natureza;
        const char* codigo;
        std::int32_t motivo;
    };
    // The operation type is reached through the nature: 5.102 has type 1 with code SC830001, and
    // 5.910 has type 2, whose N_ENV_CBENEF is T and so yields SEM CBENEF in place of its stored
    // code. A rule whose code is only blanks passes the code on to the type but keeps its own
    // reason 7. Nature 9.999 has no row, which leaves the code empty.
    const CasoBenef casos[] = {
        {"the rule's code and reason",
         "INSERT INTO PROD_ICMS (CODPRODUTO, COD_BENEF_FISCAL, N_ENV_CBENEF, MOT_DES_ICMS) VALUES (1, 'SP010101', 'F', 9);",
         "040", "5.102", "SP010101", 9},
        {"a rule that sends no code says so even when it holds one",
         "INSERT INTO PROD_ICMS (CODPRODUTO, COD_BENEF_FISCAL, N_ENV_CBENEF) VALUES (1, 'SP010101', 'T');", "040",
         "5.102", "SEM CBENEF", 0},
        {"a rule of another situation does not apply; the operation type's code does",
         "INSERT INTO PROD_ICMS (CODPRODUTO, SITTRIB, COD_BENEF_FISCAL) VALUES (1, '020', 'SP010101');", "040", "5.102",
         "SC830001", 0},
        {"a product rule comes before a classification rule of the item's situation",
         "INSERT INTO PROD_ICMS (CODPRODUTO, COD_BENEF_FISCAL) VALUES (1, 'SP000000');"
         "INSERT INTO CF_ICMS (CODCLASSFISCAL, SITTRIB, COD_BENEF_FISCAL) VALUES (50, '040', 'SP040404');",
         "040", "5.102", "SP000000", 0},
        {"classification rule's code",
         "INSERT INTO CF_ICMS (CODCLASSFISCAL, COD_BENEF_FISCAL) VALUES (50, 'SP777777');", "040", "5.102", "SP777777",
         0},
        {"no rule: an operation type that sends none", "", "040", "5.910", "SEM CBENEF", 0},
        {"blank rule code: the operation type's, reason kept",
         "INSERT INTO PROD_ICMS (CODPRODUTO, COD_BENEF_FISCAL, MOT_DES_ICMS) VALUES (1, '  ', 7);", "040", "5.102",
         "SC830001", 7},
        {"no rule, no nature: empty", "", "040", "9.999", "", 0},
    };
    for (const CasoBenef& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction& tr) {
            Query aux(dados.DataBase, tr);
            // The caller lends the query that the lookup works with. Client 100 is in São Paulo
            // and company 1 is given openly, unlike in the ICMS cases above.
            const quenzo::TClassFiscal r = dados.Cod_Benef_Fiscal(100, 1, "1", c.sitTrib, c.natureza, aux);
            EXPECT_EQ(r.Cod_Benef_Fiscal, c.codigo);
            EXPECT_EQ(r.Mot_Des_ICMS, c.motivo);
            // The borrowed query has to come back closed on each path, whether a rule, the
            // operation type or nothing gave the answer, so that the caller can go on using it.
            EXPECT_FALSE(aux.isOpen());
        });
    }
}

TEST_F(ImpostosTest, FiscalBenefitReadsTheDocumentAndItemDataSets) {
    Caso("data sets", "INSERT INTO PROD_ICMS (CODPRODUTO, UF, COD_BENEF_FISCAL) VALUES (1, 'SP', 'SP123456');",
         [](TDadosAux& dados, Transaction& tr) {
             // Three separate queries are needed, because the document and the item have to stay
             // open on their row while the third one runs the lookup.
             Query doc(dados.DataBase, tr), item(dados.DataBase, tr), aux(dados.DataBase, tr);
             // RDB$DATABASE is Firebird's system table with a single row, so a select of constants
             // from it makes a one-row data set without needing a real document. The column
             // aliases matter: they are the names by which this overload finds the client and the
             // company.
             doc.setSql("SELECT 100 AS CODCLIENTE, 1 AS CODEMPRESA FROM RDB$DATABASE");
             doc.open();
             // Together with the document row this asks for product 1 and client 100. The client
             // is in SP, so the rule for that state applies before the operation type of 5.102 and
             // its SC830001.
             item.setSql("SELECT 1 AS CODPRODUTO, '000' AS SITTRIB, '5.102' AS CODNATOPER FROM RDB$DATABASE");
             item.open();
             EXPECT_EQ(dados.Cod_Benef_Fiscal(doc, item, aux).Cod_Benef_Fiscal, "SP123456");
         });
}

TEST_F(ImpostosTest, Cest) {
    // The configuration row exists in both cases, and only the module row differs. The first case
    // thus shows that the row alone has no effect while the module is not installed.
    Caso("CEST", "INSERT INTO CONFIG_OPERACOES (CODCONFIG, CEST) VALUES (3, '1700100');",
         [](TDadosAux& dados, Transaction&) {
             EXPECT_EQ(dados.BuscarCEST("0300900", 50, 3), "0300900");  // the product's own
             EXPECT_EQ(dados.BuscarCEST("", 50, 3), "0300700");         // the classification's
             EXPECT_EQ(dados.BuscarCEST("", 51, 3), "");                // configuration off
         });
    Caso("CEST with the fiscal configuration",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');"
         "INSERT INTO CONFIG_OPERACOES (CODCONFIG, CEST) VALUES (3, '1700100');",
         [](TDadosAux& dados, Transaction&) {
             // Even with the module installed the classification comes first. Class 50 has its own
             // 0300700, so configuration 3 is consulted only for class 51, which has none.
             EXPECT_EQ(dados.BuscarCEST("", 50, 3), "0300700");
             EXPECT_EQ(dados.BuscarCEST("", 51, 3), "1700100");
             // Configuration 0 matches no row, and the answer is an empty text and not an error.
             EXPECT_EQ(dados.BuscarCEST("", 51, 0), "");
         });
}

// A call that writes no client, company or code keeps the lookups' reads: every answer is the one a
// fresh read gives, for each client, company, nature and class asked again; one that did not ask
// sees what it wrote.
TEST_F(ImpostosTest, KeptReadsAnswerAsFreshOnes) {
    Caso(
        "kept reads",
        "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS) VALUES (1, 'SP', 12);"
        "INSERT INTO PROD_ICMS (CODPRODUTO, UF, UF_ORIGEM, PERCICMS) VALUES (1, 'SP', 'SC', 11);"
        "INSERT INTO PROD_ICMS (CODPRODUTO, UF, CODEMPRESA, PERCICMS, COD_BENEF_FISCAL) VALUES (1, 'SC', 2, 5, 'SC000005');"
        "INSERT INTO CONFIG_OPERACOES (CODCONFIG, CEST) VALUES (3, '1700100');",
        [&](TDadosAux& dados, Transaction& tr) {
            // A second object on the same transaction sees the same uncommitted rows as the first
            // one. Differences between the two can then come only from the kept reads.
            TDadosAux lembra(tdb.db(), tr);
            lembra.SetHoje(platform::makeDate(2024, 6, 15));
            // Switched on before the first lookup, so that the first pass of the loop fills the
            // kept reads and the second one is answered from them.
            lembra.LembrarLeituras();
            // Each object gets a query of its own, so neither lookup can disturb the other.
            Query a(tdb.db(), tr), b(tdb.db(), tr);
            // The second pass repeats each question after the others have been asked, which would
            // expose a kept answer that is stored under too few keys. Client 100 gets 11 from
            // company 1 (origin SC) but 12 from company 2 (origin SP), and client 101 gets 17 from
            // company 1 but 5 from company 2.
            for (int volta = 0; volta < 2; ++volta) {
                // The list includes the awkward clients: 103 has no city and 999 has no row. That
                // nothing was found has to be kept and repeated as faithfully as a found row.
                for (std::int32_t cliente : {100, 101, 102, 103, 104, 999})
                    for (std::int32_t empresa : {1, 2}) {
                        SCOPED_TRACE(std::to_string(cliente) + "/" + std::to_string(empresa));
                        EXPECT_EQ(
                            lembra.ICMSCliente(cliente, "", TTipoCampos::tICMS, "1", "000", empresa, false).PercICMS,
                            dados.ICMSCliente(cliente, "", TTipoCampos::tICMS, "1", "000", empresa, false).PercICMS);
                        // The natures lead to type 1, to type 2 and to no row at all, so a kept
                        // operation type that leaks from one nature to the next shows up at once.
                        for (const char* natureza : {"5.102", "5.910", "9.999"})
                            EXPECT_EQ(
                                lembra.Cod_Benef_Fiscal(cliente, empresa, "1", "040", natureza, a).Cod_Benef_Fiscal,
                                dados.Cod_Benef_Fiscal(cliente, empresa, "1", "040", natureza, b).Cod_Benef_Fiscal)
                                << natureza;
                    }
                // Class 50 answers with its own CEST, while class 51 has none. With the module not
                // installed, configuration 3 adds nothing to either.
                for (std::int32_t classe : {50, 51})
                    EXPECT_EQ(lembra.BuscarCEST("", classe, 3), dados.BuscarCEST("", classe, 3)) << classe;
            }
            // At this point client 100 in SP and company 1 in SC get 11 from the rule that names
            // both states.
            const Currency antes = dados.ICMSCliente(100, "", TTipoCampos::tICMS, "1", "000", 1, false).PercICMS;
            // City 1 lies in SC. The only rule for that state belongs to company 2, so company 1
            // falls to the state's rate of 17, and the object without kept reads must move from 11
            // to 17.
            testsupport::ExecutarNaTransacao(tdb.db(), tr, "UPDATE CLIENTES SET CODCIDADE = 1 WHERE CODCLIENTE = 100");
            EXPECT_NE(dados.ICMSCliente(100, "", TTipoCampos::tICMS, "1", "000", 1, false).PercICMS, antes);
        });
}

// A call that keeps its reads asks once whether any product or classification rule exists: with only
// a classification rule, or none, its fiscal benefit is still the one a fresh read gives.
TEST_F(ImpostosTest, KeptReadsGiveTheBenefitOfEveryKindOfRule) {
    // Each case leaves at least one of the two rule tables empty, which is where a shortcut that
    // skips an empty table could give a wrong answer.
    struct CasoRegras {
        const char* nome;
        const char* linhas;
        const char* produto1;  // product 1's benefit for client 100 of company 1 under 5.102
    };
    // In the second case the only rule is for product 3. Product 1 has to get the operation type's
    // SC830001, even though the product table is not empty.
    const CasoRegras casos[] = {
        {"classification rules only",
         "INSERT INTO CF_ICMS (CODCLASSFISCAL, UF, COD_BENEF_FISCAL, MOT_DES_ICMS) VALUES (50, 'SP', 'SP777777', 9);",
         "SP777777"},
        {"product rules only", "INSERT INTO PROD_ICMS (CODPRODUTO, UF, COD_BENEF_FISCAL) VALUES (3, 'SP', 'SP333333');",
         "SC830001"},
        {"no rule", "", "SC830001"},
    };
    for (const CasoRegras& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction& tr) {
            TDadosAux lembra(tdb.db(), tr);
            lembra.LembrarLeituras();
            Query a(tdb.db(), tr), b(tdb.db(), tr);
            // The first question to the new object, asked before the loop, so that the kept
            // knowledge about existing rules is built from this call. It is checked against a
            // fixed text, because comparing two objects alone would not notice if both were wrong
            // in the same way.
            EXPECT_EQ(lembra.Cod_Benef_Fiscal(100, 1, "1", "040", "5.102", a).Cod_Benef_Fiscal, c.produto1);
            // The rules name SP, so they match client 100 but not client 101 in SC or client 103,
            // who has no state. Products 1 and 3 belong to classes 50 and 51, which makes the
            // classification rule apply to only one of them.
            for (std::int32_t cliente : {100, 101, 103})
                for (const char* produto : {"1", "3"})
                    for (const char* natureza : {"5.102", "5.910"}) {
                        SCOPED_TRACE(std::to_string(cliente) + "/" + produto + "/" + natureza);
                        const quenzo::TClassFiscal x = lembra.Cod_Benef_Fiscal(cliente, 1, produto, "040", natureza, a);
                        const quenzo::TClassFiscal y = dados.Cod_Benef_Fiscal(cliente, 1, produto, "040", natureza, b);
                        EXPECT_EQ(x.Cod_Benef_Fiscal, y.Cod_Benef_Fiscal);
                        // The reason is compared as well, because a rule carries it next to the
                        // code: the classification rule gives 9, while an answer from the
                        // operation type alone gives 0.
                        EXPECT_EQ(x.Mot_Des_ICMS, y.Mot_Des_ICMS);
                    }
        });
    }
}

// The nature's, the company's, the client's and the product's rows billing reads: the stored columns, all empty for
// an unknown code, none of the city's (and state's) without them. A call that keeps its reads gets
// each code's own row every time; one that does not sees a change.
TEST_F(ImpostosTest, RowsBillingReadsAsStored) {
    Caso(
        "rows",
        "UPDATE NATOPERACAO SET TIPO = 'S', EMITEDUPL = 'T', BASEPRODS = 'T', PERMITIR_DIG_IMPOST = 'T', "
        "EMITESUBST = 'T', CALC_CUSTO_ENT = 'T', OPER_PRESENCIAL = 'T' WHERE CODNATOPER = '5.102';"
        "UPDATE EMPRESAS SET ENQUADRAMENTO = 1, NROSERIE = 1, NROSERIE_CUPOM = 2, NROSERIE_NFSE = 3, NROSERIE_LOC = 4, "
        "NROSERIE_NFCE = 5, CREDICMS = 2.5, ABAT_ICMS_PISCOFINS = 'T', SOMAR_VALDESP_PISCOFINS = 'T', "
        "CONTROLA_INFRACOMMERCE = 'T' WHERE CODEMPRESA = 2;"
        "INSERT INTO EMPRESAS (CODEMPRESA, NOME, NROSERIE) VALUES (3, 'Sem cidade', 7);"
        "UPDATE EMPRESAS SET DESTACAR_BASESTRET = 'T', DESTACAR_BASESTRET_UNIT = 'F', PERCACRESC_PRECOPF = 3.5 "
        "WHERE CODEMPRESA = 1;"
        "UPDATE CLIENTES SET CNAE = '', PESSOA = 'F', PERCINSS = 11, OBSADICIONAIS = 'Entregar cedo', "
        "SUFRAMA = '123', ORGAOPUBLICO = 'T', DESTACARSTRETIDO = 'T', PRESENCACOMPRADOR = '1' WHERE CODCLIENTE = 101;"
        "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (3, 'Manaus', 'AM');"
        "INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE) VALUES (105, 'Estado sem alíquotas', 3);"
        "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, TIPOPRODUTO, CODCLASSFISCAL, ORIGEM, CEST, CODSERV, CODLISTSERV, "
        "CODPRODUTO_MASTER, PESOBRUTO, PESOLIQ, PESOEMB, QTDE_EMB, QTDE_VOLUME, CODMARCA, CODGRUPO, CODSUBGRUPO, "
        "CODFAMILIA, CODLINHA) "
        "VALUES (4, 'Fardo', 'R', 51, 2, '0300800', '01.07', '1.07', 1, 12.5, 12, 0.5, 6, 0.25, 1, 2, 3, 4, 5);",
        [&](TDadosAux& dados, Transaction& tr) {
            // This object works beside the plain one on the same transaction. Both go through the
            // same checks first and part ways only after the updates at the end.
            TDadosAux lembra(tdb.db(), tr);
            lembra.LembrarLeituras();
            // The plain object and the keeping one answer the same questions twice. In the second
            // pass the keeping one has already read several codes of each table, so a row given
            // back for the wrong code fails here.
            for (int volta = 0; volta < 2; ++volta)
                for (TDadosAux* d : {&dados, &lembra}) {
                    SCOPED_TRACE(std::to_string(volta) + (d == &lembra ? " kept" : " fresh"));
                    const quenzo::TNaturezaOperacao n = d->Natureza("5.102");
                    EXPECT_TRUE(n.Existe);
                    // The columns are joined in a fixed order to check them in one go: the code,
                    // then TIPO as S, then six flags set to T. A column that is not read shortens
                    // the text.
                    EXPECT_EQ(n.CODNATOPER + n.TIPO + n.EMITEDUPL + n.BASEPRODS + n.PERMITIR_DIG_IMPOST + n.EMITESUBST +
                                  n.CALC_CUSTO_ENT + n.OPER_PRESENCIAL,
                              "5.102STTTTTT");
                    EXPECT_EQ(d->Natureza("5.405").CODNATOPER_ST, "5.403");
                    // The key with a quote must find its own row, as in the rate lookup. Its near
                    // twin 5.102 differs by a single character.
                    EXPECT_EQ(d->Natureza("5'102").CODNATOPER, "5'102");
                    // An unknown code gives a record with Existe false and empty texts and raises
                    // no error. A caller that has to tell an unknown nature from one with empty
                    // columns must look at Existe.
                    const quenzo::TNaturezaOperacao nenhuma = d->Natureza("9.999");
                    EXPECT_FALSE(nenhuma.Existe);
                    EXPECT_EQ(nenhuma.CODNATOPER + nenhuma.TIPO + nenhuma.EMITEDUPL, "");
                    EXPECT_EQ(d->Natureza("5.910").EMITEDUPL, "");  // NULL

                    // The state is not a column of the company but comes through its city: company
                    // 2 has city 2, which lies in SP.
                    const quenzo::TEmpresaOperacao e = d->Empresa(2);
                    EXPECT_TRUE(e.Existe && e.TemCidade);
                    EXPECT_EQ(e.CODEMPRESA, 2);
                    EXPECT_EQ(e.UF, "SP");
                    EXPECT_EQ(e.CODCIDADE, 2);
                    EXPECT_EQ(e.ENQUADRAMENTO, 1);
                    // The five series numbers are all different, so a column read into the wrong
                    // field breaks the comparison.
                    EXPECT_EQ(std::vector<std::int32_t>(
                                  {e.NROSERIE, e.NROSERIE_CUPOM, e.NROSERIE_NFSE, e.NROSERIE_LOC, e.NROSERIE_NFCE}),
                              std::vector<std::int32_t>({1, 2, 3, 4, 5}));
                    EXPECT_DOUBLE_EQ(e.CREDICMS, 2.5);
                    EXPECT_EQ(e.ABAT_ICMS_PISCOFINS + e.SOMAR_VALDESP_PISCOFINS + e.CONTROLA_INFRACOMMERCE, "TTT");
                    EXPECT_EQ(d->Empresa(1).UF, "SC");
                    // A company without a city still has to be found with its own columns, here
                    // series 7. Only what comes from the city stays empty, and TemCidade tells the
                    // two situations apart.
                    const quenzo::TEmpresaOperacao semCidade = d->Empresa(3);
                    EXPECT_TRUE(semCidade.Existe);
                    EXPECT_FALSE(semCidade.TemCidade);
                    EXPECT_EQ(semCidade.NROSERIE, 7);
                    EXPECT_EQ(semCidade.UF, "");
                    const quenzo::TEmpresaOperacao nenhum = d->Empresa(99);
                    EXPECT_FALSE(nenhum.Existe);
                    EXPECT_EQ(nenhum.CODEMPRESA + nenhum.NROSERIE, 0);
                    // The two flags differ, T and F, so the joined text also proves that they are
                    // not swapped.
                    const quenzo::TEmpresaOperacao matriz = d->Empresa(1);
                    EXPECT_EQ(matriz.DESTACAR_BASESTRET + matriz.DESTACAR_BASESTRET_UNIT, "TF");
                    EXPECT_DOUBLE_EQ(matriz.PERCACRESC_PRECOPF, 3.5);

                    // TemEstado is true only if the whole way from the client over the city to a
                    // row of ESTADOS exists. Client 100 takes it over city 2 to SP.
                    const quenzo::TClienteOperacao atacado = d->Cliente(100);
                    EXPECT_TRUE(atacado.Existe && atacado.TemEstado);
                    EXPECT_EQ(atacado.CODCLIENTE, 100);
                    EXPECT_EQ(atacado.CODREDE, 7);
                    EXPECT_EQ(atacado.OPC_TRIBUTARIA, 3);
                    EXPECT_EQ(atacado.CODCIDADE, 2);
                    // CNAE is optional because a column that was never filled and one that holds
                    // an empty text are different answers. Client 100 has the first, and client
                    // 101 has the second after the update above. Reading both as an empty text
                    // would lose that difference.
                    EXPECT_EQ(atacado.CNAE, std::nullopt);
                    EXPECT_EQ(
                        atacado.CONTRIBUINTE + atacado.CONSUM_FINAL + atacado.POSSUI_SUFRAMA + atacado.ORGAOPUBLICO,
                        "TFFN");
                    EXPECT_EQ(atacado.UF, "SP");
                    // The rates are those of the SP row of ESTADOS: 18, 18, 18.5 and 2. The 18.5
                    // differs from the others and shows that the ST rate is read from its own
                    // column.
                    EXPECT_EQ(std::vector<double>(
                                  {atacado.PERCICMS, atacado.PERCICMS_INTRA, atacado.PERCICMS_ST, atacado.PERCFCP}),
                              std::vector<double>({18, 18, 18.5, 2}));
                    const quenzo::TClienteOperacao consumidor = d->Cliente(101);
                    EXPECT_EQ(consumidor.CNAE, std::optional<std::string>(""));
                    // Two of these are not plain copies. SUFRAMA '123' becomes the flag T in
                    // POSSUI_SUFRAMA, and ORGAOPUBLICO is stored as T but comes back as S, just as
                    // client 100 gives N.
                    EXPECT_EQ(consumidor.PESSOA + consumidor.POSSUI_SUFRAMA + consumidor.ORGAOPUBLICO +
                                  consumidor.DESTACARSTRETIDO + consumidor.PRESENCACOMPRADOR,
                              "FTST1");
                    EXPECT_DOUBLE_EQ(consumidor.PERCINSS, 11);
                    EXPECT_EQ(consumidor.OBSADICIONAIS, "Entregar cedo");
                    EXPECT_EQ(consumidor.UF, "SC");
                    // Two ways to have no state: client 103 has no city, and client 105 has one in
                    // AM, for which ESTADOS holds no row. In both the client itself is found.
                    for (std::int32_t semEstado : {103, 105}) {
                        const quenzo::TClienteOperacao x = d->Cliente(semEstado);
                        EXPECT_TRUE(x.Existe) << semEstado;
                        EXPECT_FALSE(x.TemEstado) << semEstado;
                        // Adding the two numbers gives a double, and std::to_string prints 0 as
                        // 0.000000, so the text shows in one check that UF is empty and both
                        // figures are 0. For client 105 the state stays empty although the city
                        // names AM.
                        EXPECT_EQ(x.UF + std::to_string(x.PERCICMS + x.CODPAIS), "0.000000") << semEstado;
                    }
                    // The city code is the client's own column, so it survives even where the
                    // state is not found.
                    EXPECT_EQ(d->Cliente(105).CODCIDADE, 3);
                    const quenzo::TClienteOperacao ninguem = d->Cliente(999);
                    EXPECT_FALSE(ninguem.Existe);
                    EXPECT_EQ(ninguem.CNAE, std::nullopt);
                    EXPECT_EQ(ninguem.PESSOA + ninguem.OBSADICIONAIS, "");

                    const quenzo::TProdutoOperacao fardo = d->Produto(4);
                    EXPECT_TRUE(fardo.Existe);
                    EXPECT_EQ(fardo.CODPRODUTO + "/" + fardo.TIPOPRODUTO + "/" + fardo.CEST + "/" + fardo.CODSERV +
                                  "/" + fardo.CODLISTSERV + "/" + fardo.CODPRODUTO_MASTER,
                              "4/R/0300800/01.07/1.07/1");
                    // One check for two whole numbers: classification 51 times 10 plus origin 2
                    // makes 512. It works because the origin here is a single digit.
                    EXPECT_EQ(fardo.CODCLASSFISCAL * 10 + fardo.ORIGEM, 512);
                    EXPECT_EQ(std::vector<double>(
                                  {fardo.PESOBRUTO, fardo.PESOLIQ, fardo.PESOEMB, fardo.QTDE_EMB, fardo.QTDE_VOLUME}),
                              std::vector<double>({12.5, 12, 0.5, 6, 0.25}));
                    EXPECT_EQ(std::vector<std::int32_t>({fardo.CODMARCA, fardo.CODGRUPO, fardo.CODSUBGRUPO,
                                                         fardo.CODFAMILIA, fardo.CODLINHA}),
                              std::vector<std::int32_t>({1, 2, 3, 4, 5}));
                    // Product 2 has no CEST of its own and gets an empty text here, although its
                    // classification 50 has one. This record holds the product's own columns, and
                    // falling back to the classification is the work of BuscarCEST.
                    const quenzo::TProdutoOperacao agua = d->Produto(2);
                    EXPECT_EQ(agua.CODPRODUTO_MASTER + agua.CEST, "");
                    EXPECT_EQ(agua.CODCLASSFISCAL, 50);
                    // As with natures, companies and clients, an unknown product gives an empty
                    // record: Existe false, empty texts and zero figures.
                    const quenzo::TProdutoOperacao nada = d->Produto(999);
                    EXPECT_FALSE(nada.Existe);
                    EXPECT_EQ(nada.CODPRODUTO + nada.TIPOPRODUTO, "");
                    EXPECT_EQ(nada.PESOBRUTO + nada.CODCLASSFISCAL, 0);
                }
            // One row of each of the four kinds changes in the same transaction, after both
            // objects have read it.
            testsupport::ExecutarNaTransacao(tdb.db(), tr,
                                             "UPDATE NATOPERACAO SET EMITEDUPL = 'F' WHERE CODNATOPER = '5.102';"
                                             "UPDATE EMPRESAS SET NROSERIE = 9 WHERE CODEMPRESA = 2;"
                                             "UPDATE CLIENTES SET PESSOA = 'J' WHERE CODCLIENTE = 101;"
                                             "UPDATE PRODUTOS SET PESOBRUTO = 13 WHERE CODPRODUTO = 4");
            EXPECT_EQ(dados.Natureza("5.102").EMITEDUPL, "F");
            EXPECT_EQ(dados.Empresa(2).NROSERIE, 9);
            // An object that keeps its reads goes on giving the old values, here T against the
            // stored F. It therefore suits only work that does not change these rows itself, or
            // that does not need to see the change.
            EXPECT_EQ(lembra.Natureza("5.102").EMITEDUPL, "T");
            EXPECT_EQ(lembra.Empresa(2).NROSERIE, 1);
            EXPECT_EQ(dados.Cliente(101).PESSOA, "J");
            EXPECT_EQ(lembra.Cliente(101).PESSOA, "F");
            EXPECT_DOUBLE_EQ(dados.Produto(4).PESOBRUTO, 13);
            // The weight stays at 12.5 although 13 is stored, which shows that products are kept
            // in the same way as the other three kinds.
            EXPECT_DOUBLE_EQ(lembra.Produto(4).PESOBRUTO, 12.5);
        });
}

TEST_F(ImpostosTest, TaxSituationIsRegisteredOnce) {
    Caso("situations", "", [](TDadosAux& dados, Transaction& tr) {
        Query st(dados.DataBase, tr), conta(dados.DataBase, tr);
        // Counts the rows of one code. The helper closes the query before it returns, because the
        // same query is used again with another text by the helper below.
        auto linhas = [&](const char* codigo) {
            conta.setSql("SELECT COUNT(*) AS N FROM SIT_TRIB WHERE CODSIT_TRIB = :C");
            conta.set("C", codigo).open();
            const int n = conta.field("N").asInt();
            conta.close();
            return n;
        };
        auto total = [&] {
            conta.setSql("SELECT COUNT(*) AS N FROM SIT_TRIB");
            conta.open();
            const int n = conta.field("N").asInt();
            conta.close();
            return n;
        };
        // The count is taken before the first registration and compared as a difference, so the
        // test does not depend on how many situations the database already holds.
        const int antes = total();
        // The two-character code adds no row, neither as 60 nor as a second 060. Only the total
        // can show this, because a count by code would look for just one spelling.
        dados.CadastraSitTrib("60", st);
        EXPECT_EQ(total(), antes);
        // Registering the same new code twice must leave one row: the second call has to find what
        // the first one wrote in the same transaction.
        dados.CadastraSitTrib("0102", st);
        dados.CadastraSitTrib("0102", st);
        EXPECT_EQ(linhas("0102"), 1);
        dados.CadastraSitTrib("060", st);  // already there
        EXPECT_EQ(linhas("060"), 1);
        dados.CadastraSitTrib("0'6", st);  // a quote is just a character of the code
        EXPECT_EQ(linhas("0'6"), 1);
        // Of the codes passed in, only 0102 and the one with a quote were new, which makes two
        // more rows than at the start.
        EXPECT_EQ(total(), antes + 2);
        conta.setSql("SELECT DESCRICAO FROM SIT_TRIB WHERE CODSIT_TRIB = '060'");
        conta.open();
        // Registering an existing code leaves its row alone. Overwriting it would lose a
        // description that was entered for it.
        EXPECT_EQ(conta.field("DESCRICAO").asString(), "ICMS cobrado por ST");
    });
}

TEST_F(ImpostosTest, SimplesCreditOfASale) {
    // Sale 1 has items with 1.25, 2.5 and NULL, which add up to 3.75: the empty item counts as
    // nothing and does not empty the total. The 9 belongs to sale 2 and must stay out.
    Caso("credit",
         "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALICMSCREDSN) VALUES (1, 1, 1, 1.25);"
         "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALICMSCREDSN) VALUES (1, 2, 2, 2.5);"
         "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALICMSCREDSN) VALUES (1, 3, 3, NULL);"
         "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALICMSCREDSN) VALUES (2, 1, 1, 9);",
         [](TDadosAux& dados, Transaction& tr) {
             Query aux(dados.DataBase, tr);
             EXPECT_DOUBLE_EQ(dados.ValorCreditoICMS(1, aux), 3.75);
             // Sale 3 has no items at all. A sum over no rows is NULL in SQL, and the method has
             // to return 0 for it.
             EXPECT_DOUBLE_EQ(dados.ValorCreditoICMS(3, aux), 0);
         });
}

TEST_F(ImpostosTest, ProductCodeThatIsNotANumberIsRefused) {
    Caso("bad code", "", [](TDadosAux& dados, Transaction&) {
        // Four ways to be no product number: trailing letters, a decimal part, SQL text, and
        // digits only but too large for 32 bits, whose limit is 2147483647. The last one shows
        // that the range is checked and not just the characters.
        for (const char* codigo : {"12a", "1.5", "' OR 1=1 --", "99999999999"}) {
            SCOPED_TRACE(codigo);
            try {
                dados.ICMSProd(codigo, "SP", TTipoCampos::tICMS, "SC", "T", 0, 1, "F", 0);
                // Reached only if no exception was thrown. It records the failure without
                // stopping, so the remaining codes are still tried.
                ADD_FAILURE() << "accepted";
            } catch (const platform::Exception& e) {
                // The message repeats the code exactly as it was given, quotes included, so the
                // whole text can be compared.
                EXPECT_EQ(std::string(e.what()), std::string("Código de produto inválido: '") + codigo + "'");
            }
        }
        // blanks around a number are fine; nothing found is 0
        EXPECT_EQ(dados.ICMSProd(" 1 ", "SP", TTipoCampos::tICMS, "SC", "T", 0, 1, "F", 0).PercICMS, Currency());
    });
}

// ------------------------------------------------------------------ ICMS-ST

struct CasoST {
    const char* nome;
    const char* linhas;
    // A client's code, or a supplier's when fornecedor is true. The two are looked up in different
    // tables, so the same number could mean either.
    std::int32_t codigo;
    const char* produto;
    const char* natureza;
    bool fornecedor;
    // An empty text means that the state is taken from the client or supplier. A given one
    // replaces it, as RJ does for a client in SP.
    const char* uf;
    bool relatorio;
    const char* com;
    // The margin after the rule has been worked out, with reduction and adjustment already
    // applied. It may therefore differ from the PERC stored in the row.
    double perc;
    // The ST reduction handed back to the caller. It is 0 for a client outside the Simples unless
    // the call is for a report.
    double reducaoST;
    std::int16_t inciso;
};

TEST_F(ImpostosTest, IcmsStRule) {
    // ICMS 12 % and ST 18 % for product 1 sold to São Paulo: the adjusted margin of 28 is 37.37.
    constexpr const char* kTaxas =
        "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS, PERCICMS_ST) VALUES (1, 'SP', 12, 18);";
    // The cases keep pointers into this text and the next one, so both strings have to live as
    // long as the table and must not be changed after it is built.
    const std::string simples = std::string(kTaxas) +
                                "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, PERCREDUCAO_ST) "
                                "VALUES (50, 'T', 40, 30);";
    // The profile is stored for installation 10, the number in the CONFIG row. With it the reduced
    // margin stays at 40 x 0.7 = 28.
    const std::string semAjuste =
        simples + "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilNaoAjustarMvaSimples', 10);";
    // For final consumer 101 the answer depends on a chain of rows. Nature 5.405 points to ST
    // nature 5.403, whose situation 060 has CALCSUBST T, and the ST is dropped; 5.406 points to
    // 5.401 with situation 010 and F, and the ST stays. An original margin goes before the normal
    // one: 50 x 0.7 = 35 in place of 28. A flag other than T turns the ST off but leaves the
    // margin of 40 in the result.
    const CasoST casos[] = {
        {"no rule: no ST", "", 100, "1", "5.102", false, "", false, "F", 0, 0, 0},
        {"product rule beats classification rule",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, COMSUBSTITUICAO, PERC) VALUES (50, 'SP', 'T', 40);"
         "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'T', 35);",
         100, "1", "5.102", false, "", false, "T", 35, 0, 0},
        {"state rule beats the rule without state",
         "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'T', 35);"
         "INSERT INTO CF_SUBST (CODPRODUTO, UF, COMSUBSTITUICAO, PERC) VALUES (1, 'SP', 'T', 45);"
         "INSERT INTO CF_SUBST (CODPRODUTO, UF, COMSUBSTITUICAO, PERC) VALUES (1, 'RJ', 'T', 55);",
         100, "1", "5.102", false, "", false, "T", 45, 0, 0},
        {"network rule beats the one without",
         "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'T', 35);"
         "INSERT INTO CF_SUBST (CODPRODUTO, CODREDE, COMSUBSTITUICAO, PERC) VALUES (1, 7, 'T', 30);",
         100, "1", "5.102", false, "", false, "T", 30, 0, 0},
        {"the state given replaces the client's",
         "INSERT INTO CF_SUBST (CODPRODUTO, UF, COMSUBSTITUICAO, PERC) VALUES (1, 'SP', 'T', 45);"
         "INSERT INTO CF_SUBST (CODPRODUTO, UF, COMSUBSTITUICAO, PERC) VALUES (1, 'RJ', 'T', 55);",
         100, "1", "5.102", false, "RJ", false, "T", 55, 0, 0},
        {"a product without its own rule takes the classification's",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, CODINCISO) VALUES (50, 'T', 40, 3);"
         "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (2, 'T', 35);",
         100, "1", "5.102", false, "", false, "T", 40, 0, 3},
        {"non-Simples client: the margin as it stands, no ST reduction",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, PERCREDUCAO_ST) VALUES (50, 'T', 40, 30);", 100,
         "1", "5.102", false, "", false, "T", 40, 0, 0},
        {"non-Simples client for a report: the ST reduction too",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, PERCREDUCAO_ST) VALUES (50, 'T', 40, 30);", 100,
         "1", "5.102", false, "", true, "T", 40, 30, 0},
        {"Simples client: reduced margin 40 x 0.7 = 28 without the adjustment",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Não ajustar ST em clientes do simples');"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, PERCREDUCAO_ST) VALUES (50, 'T', 40, 30);"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS, PERCICMS_ST) VALUES (1, 'SP', 12, 18);",
         102, "1", "5.102", false, "", false, "T", 28, 30, 0},
        {"Simples client: 28 adjusted with 12 and 18 gives 37.37", simples.c_str(), 102, "1", "5.102", false, "", false,
         "T", 37.37, 30, 0},
        {"tax option 4 is Simples too", simples.c_str(), 104, "1", "5.102", false, "", false, "T", 37.37, 30, 0},
        {"profile that keeps the margin unadjusted", semAjuste.c_str(), 102, "1", "5.102", false, "", false, "T", 28,
         30, 0},
        {"original margin before the margin",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Não ajustar ST em clientes do simples');"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, PERCREDUCAO_ST, PERC_ST_ORIG) "
         "VALUES (50, 'T', 40, 30, 50);",
         102, "1", "5.102", false, "", false, "T", 35, 30, 0},
        {"final consumer whose ST nature calculates ST: no ST",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'T', 40);", 101, "1", "5.405", false,
         "", false, "F", 0, 0, 0},
        {"final consumer whose ST nature does not calculate: ST stays",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'T', 40);", 101, "1", "5.406", false,
         "", false, "T", 40, 0, 0},
        {"final consumer under the profile that keeps ST",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilManterStConsumidorFinal', 10);"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'T', 40);",
         101, "1", "5.405", false, "", false, "T", 40, 0, 0},
        {"inter-state final consumer under its profile: ST without margin",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilStInterestadualConsumidorFinal', 10);"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'T', 40);",
         101, "1", "5.405", false, "RJ", false, "T", 0, 0, 0},
        {"same-state final consumer under that profile: no ST",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilStInterestadualConsumidorFinal', 10);"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'T', 40);",
         101, "1", "5.405", false, "", false, "F", 0, 0, 0},
        {"supplier: its state, no final-consumer check",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, COMSUBSTITUICAO, PERC, PERCREDUCAO_ST) VALUES (50, 'SP', 'T', 40, 30);"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, COMSUBSTITUICAO, PERC) VALUES (50, 'SC', 'T', 20);",
         500, "1", "5.405", true, "", false, "T", 40, 0, 0},
        {"a missing client gets the rule without state",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'T', 40);"
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, COMSUBSTITUICAO, PERC) VALUES (50, 'SP', 'T', 20);",
         999, "1", "5.102", false, "", false, "T", 40, 0, 0},
        {"a flag other than T is F",
         "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC) VALUES (50, 'S', 40);", 100, "1", "5.102", false,
         "", false, "F", 40, 0, 0},
    };
    for (const CasoST& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction&) {
            // Classification 50 and company 1 are the same for all cases. Since classification and
            // product are both passed in, rules of either kind can compete for the same item.
            const quenzo::TSubstituicao r =
                dados.CalculaSubst(c.codigo, 50, c.produto, c.natureza, c.fornecedor, c.uf, c.relatorio, 1);
            EXPECT_EQ(r.ComSubstituicao, c.com);
            EXPECT_NEAR(r.Perc, c.perc, 1e-9);
            EXPECT_NEAR(r.PercReducao_ST, c.reducaoST, 1e-9);
            EXPECT_EQ(r.CodInciso, c.inciso);
        });
    }
}

// Client 100 is outside the Simples, so the figures of the row must arrive as stored. All of them
// are different, which would reveal two fields filled from each other's column.
TEST_F(ImpostosTest, IcmsStRuleCarriesItsOtherFigures) {
    Caso("figures",
         "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC, PERC_ST_COM, PERC_ST_COM_IMPORT, PERC_ST_ORIG, "
         "PERCREDUCAO_BASE, CODINCISO) VALUES (1, 'T', 40, 41.5, 52.25, 38, 10, 12);",
         [](TDadosAux& dados, Transaction&) {
             const quenzo::TSubstituicao r = dados.CalculaSubst(100, 50, "1", "5.102", false, "", false, 1);
             EXPECT_DOUBLE_EQ(r.Perc_Com, 41.5);
             EXPECT_DOUBLE_EQ(r.Perc_Com_Import, 52.25);
             EXPECT_DOUBLE_EQ(r.Perc_ST_Orig, 38);
             EXPECT_DOUBLE_EQ(r.PercReducao_Base, 10);
             EXPECT_EQ(r.CodInciso, 12);
         });
}

TEST_F(ImpostosTest, EverySpecialCaseIsListedOnceAndReachable) {
    // The list is one text: entries are separated by a carriage return, and each holds a name, a
    // tab and a number. The loop below takes it apart to check it entry by entry.
    const std::string lista = TDadosAux::ListaIncisosST();
    std::vector<std::pair<std::string, int>> entradas;
    std::size_t inicio = 0;
    // The comparison includes the end of the text, so a separator after the last entry would
    // produce an empty piece and fail the tab check, and an empty list would fail it too.
    while (inicio <= lista.size()) {
        // For the last entry find returns npos, the largest possible value, and std::min cuts it
        // down to the length of the text.
        const std::size_t fim = std::min(lista.find('\r', inicio), lista.size());
        const std::string e = lista.substr(inicio, fim - inicio);
        const std::size_t tab = e.find('\t');
        ASSERT_NE(tab, std::string::npos) << e;
        entradas.emplace_back(e.substr(0, tab), std::stoi(e.substr(tab + 1)));
        // Steps over the separator. After the last entry this is one past the end, which finishes
        // the loop.
        inicio = fim + 1;
    }
    // Checked before single entries are read by position, as a shorter list would make the index
    // below invalid.
    ASSERT_EQ(entradas.size(), 15u);
    EXPECT_EQ(entradas.front(), (std::pair<std::string, int>{"Normal", 0}));
    EXPECT_EQ(entradas[4], (std::pair<std::string, int>{"Decreto Nº 392, de 30 de Mario de 2011 - MT", 4}));
    EXPECT_EQ(entradas.back(), (std::pair<std::string, int>{"SEFAZ Nº 253 DE 12 DE AGOSTO DE 2021 - Art. 4º", 16}));
    std::set<int> codigos;
    std::set<std::string> nomes;
    for (const auto& [nome, codigo] : entradas) {
        codigos.insert(codigo);
        nomes.insert(nome);
    }
    // A set drops duplicates, so 15 different codes and 15 different names out of 15 entries prove
    // that none is listed twice.
    EXPECT_EQ(codigos.size(), 15u);
    EXPECT_EQ(nomes.size(), 15u);
    // Codes 5 and 14 are not offered. Going from 0 to 16 without these two gives the 15 entries
    // counted above.
    EXPECT_EQ(codigos.count(5) + codigos.count(14), 0u);

    // Each code travels from the rule table and from the fiscal configuration unchanged.
    for (int codigo : codigos) {
        // The loop uses the codes taken from the list, so an entry added to the list is carried
        // through both ways of building the rule without a change here.
        Caso("inciso " + std::to_string(codigo),
             "INSERT INTO CF_SUBST (CODCLASSFISCAL, COMSUBSTITUICAO, PERC, CODINCISO) VALUES (50, 'T', 40, " +
                 std::to_string(codigo) + ");",
             [&](TDadosAux& dados, Transaction&) {
                 EXPECT_EQ(dados.CalculaSubst(100, 50, "1", "5.102", false, "", false, 1).CodInciso, codigo);
                 quenzo::TSubstConfigOper regra;
                 // An ST rate other than 0 makes this a configuration under which ST applies, so
                 // the code is checked in a normal rule and not in an empty one.
                 regra.ICMS_PERCICMSST = 18;
                 regra.ICMS_CODINCISO = static_cast<std::int16_t>(codigo);
                 EXPECT_EQ(dados.CalculaSubst(regra, 3, false).CodInciso, codigo);
             });
    }
}

// The calculators' records, as far as the ST rule reads them.
struct DadosEmpresaTeste {};
// A stand-alone record with just the tax option. CalculaSubst accepts such unrelated types as a
// template, so the member name is what binds them: renaming it there or here stops the code from
// compiling.
struct DadosClienteTeste {
    std::int32_t OPCAOTRIBUTARIA = 0;
};
// The cases below fill this record by position: ST reduction, original margin, margin, ICMS rate,
// ST rate, special-case code. Moving a member would silently give their numbers another meaning.
struct ConfigOperTeste {
    double ICMS_PERCREDUCAOST = 0, ICMS_PERCSUBSTORIGINAL = 0, ICMS_PERCMVA = 0, ICMS_PERCICMS = 0, ICMS_PERCICMSST = 0;
    std::int16_t ICMS_CODINCISO = 0;
};

TEST_F(ImpostosTest, IcmsStRuleFromTheFiscalConfiguration) {
    struct CasoCfg {
        const char* nome;
        const char* linhas;
        std::int32_t opcao;
        ConfigOperTeste regra;
        bool relatorio;
        const char* com;
        double perc;
        double reducaoST;
    };
    // The route through the configuration differs from the rule table in two points. Only option 1
    // counts as Simples, so option 4 keeps the margin of 40, where the table gives 37.37. And ST
    // applies if there is an ST rate: with 0 the flag is F while the margin is still returned. An
    // original margin of 50 becomes 35 and, with no ST rate, is not adjusted.
    const CasoCfg casos[] = {
        {"Simples (option 1): 40 x 0.7 adjusted with 12 and 18", "", 1, {30, 0, 40, 12, 18, 0}, false, "T", 37.37, 30},
        {"Simples with an original margin", "", 1, {30, 50, 40, 12, 0, 0}, false, "F", 35, 30},
        {"option 4 is not Simples here", "", 4, {30, 0, 40, 12, 18, 0}, false, "T", 40, 0},
        {"no ST rate: no ST, margin kept", "", 3, {0, 0, 40, 12, 0, 0}, false, "F", 40, 0},
        {"for a report the reduction comes along", "", 3, {30, 0, 40, 12, 18, 0}, true, "T", 40, 30},
        {"adjustment off by option",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Não ajustar ST em clientes do simples');",
         1,
         {30, 0, 40, 12, 18, 0},
         false,
         "T",
         28,
         30},
    };
    for (const CasoCfg& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction&) {
            const quenzo::TSubstituicao r =
                dados.CalculaSubst(DadosEmpresaTeste{}, DadosClienteTeste{c.opcao}, c.regra, "1", false, c.relatorio);
            EXPECT_EQ(r.ComSubstituicao, c.com);
            EXPECT_NEAR(r.Perc, c.perc, 1e-9);
            EXPECT_NEAR(r.PercReducao_ST, c.reducaoST, 1e-9);
            // The original margin is passed on as configured, even where the margin itself was
            // computed from it. The record has no source for the two figures after it, so they
            // have to be 0.
            EXPECT_DOUBLE_EQ(r.Perc_ST_Orig, c.regra.ICMS_PERCSUBSTORIGINAL);
            EXPECT_EQ(r.Perc_Com, 0);
            EXPECT_EQ(r.PercReducao_Base, 0);
        });
    }
}

// Client 100 in SP buys from company 1, so the rates are 12 and 18, and the client is outside the
// Simples, which leaves the margin of 40 unadjusted.
TEST_F(ImpostosTest, StValueOfAnItem) {
    constexpr const char* kRegras =
        "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS, PERCICMS_ST, PERCREDUCAO) VALUES (1, 'SP', 12, 18, 0);";
    Caso("ST applies",
         std::string(kRegras) + "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'T', 40);",
         [](TDadosAux& dados, Transaction&) {
             // 10 x 10.00: ST base 140, ST value 140 x 18 % - 100 x 12 %
             const quenzo::TSubstCalculo r = dados.CalcularSubstituicao("1", 10, 10, 0, 100, 1);
             // Step by step: 100 x 1.4 = 140, of which 18 % is 25.20; less the own ICMS of 100 x
             // 12 % = 12.00 this leaves 13.20.
             EXPECT_NEAR(r.BASEICMSSUBST, 140, 1e-9);
             EXPECT_NEAR(r.VALICMSSUBST, 13.2, 1e-9);
             // IPI 10 % enters the ST base
             const quenzo::TSubstCalculo i = dados.CalcularSubstituicao("1", 10, 10, 10, 100, 1);
             // The 10 % of IPI raises 100 to 110 before the margin is added, and 110 x 1.4 = 154.
             EXPECT_NEAR(i.BASEICMSSUBST, 154, 1e-9);
         });
    Caso("reduction of the rule applies to both bases",
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCICMS, PERCICMS_ST, PERCREDUCAO) VALUES (1, 'SP', 12, 18, 10);"
         "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'T', 40);",
         [](TDadosAux& dados, Transaction&) {
             const quenzo::TSubstCalculo r = dados.CalcularSubstituicao("1", 10, 10, 0, 100, 1);
             // The rule's 10 % is taken off before the margin: 90 x 1.4 = 126. The own ICMS is
             // computed on 90 too, so the value is 22.68 - 10.80 = 11.88.
             EXPECT_NEAR(r.BASEICMSSUBST, 126, 1e-9);
             EXPECT_NEAR(r.VALICMSSUBST, 126 * 0.18 - 90 * 0.12, 1e-9);
         });
    // The margin of 40 is set but the flag is F, so the flag alone decides and both figures stay
    // 0.
    Caso("no ST: zeros",
         std::string(kRegras) + "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'F', 40);",
         [](TDadosAux& dados, Transaction&) {
             const quenzo::TSubstCalculo r = dados.CalcularSubstituicao("1", 10, 10, 0, 100, 1);
             EXPECT_EQ(r.BASEICMSSUBST, 0);
             EXPECT_EQ(r.VALICMSSUBST, 0);
         });
    // The zero comes from CalcularSubstituicao and not from the formula: CalcularValorST by itself
    // returns a base even for a margin of 0, as the cases of the next test show.
    Caso("ST without margin: zeros",
         std::string(kRegras) + "INSERT INTO CF_SUBST (CODPRODUTO, COMSUBSTITUICAO, PERC) VALUES (1, 'T', 0);",
         [](TDadosAux& dados, Transaction&) {
             EXPECT_EQ(dados.CalcularSubstituicao("1", 10, 10, 0, 100, 1).BASEICMSSUBST, 0);
         });
    // Product 77 has no row, and the answer is zeros and no error. The code is still a valid
    // number, unlike those refused with an exception above.
    Caso("missing product: zeros", "", [](TDadosAux& dados, Transaction&) {
        EXPECT_EQ(dados.CalcularSubstituicao("77", 10, 10, 0, 100, 1).VALICMSSUBST, 0);
    });
}

TEST_F(ImpostosTest, StValueFormula) {
    struct CasoValor {
        const char* nome;
        bool reducaoSobreBase;
        // Listed in the same order in which they are passed to CalcularValorST. All are doubles,
        // so the compiler would not notice two that changed places.
        double q, u, ipi, r, icms, mva, icmsst, a, rst;
        double base, valor;
    };
    // In the first case the ST reduction is 0 and the own 10 % is used for both bases: 90 x 18 % -
    // 90 x 12 % = 5.40. With an ST reduction of 5 the ST base is 95 instead. In the case with IPI,
    // 115 x 1.4 = 161, and 28.98 - 12.60 gives 16.38. A negative result such as 12 - 18 = -6 is
    // returned as it is. With the option on, 10 means that a tenth of the base stays.
    const CasoValor casos[] = {
        {"own reduction stands for the ST one", false, 1, 100, 0, 10, 12, 0, 18, 0, 0, 90, 90 * 0.18 - 90 * 0.12},
        {"an ST reduction of its own", false, 1, 100, 0, 10, 12, 0, 18, 0, 5, 95, 95 * 0.18 - 90 * 0.12},
        {"no margin, no IPI, equal rates and reductions: 0", false, 3, 20, 0, 10, 18, 0, 18, 0, 10, 54, 0},
        {"IPI enters the ST base, the additional amount both", false, 2, 50, 10, 0, 12, 40, 18, 5, 0,
         (100 + 10 + 5) * 1.4, (100 + 10 + 5) * 1.4 * 0.18 - 105 * 0.12},
        {"a negative value is kept", false, 1, 100, 0, 0, 18, 0, 12, 0, 0, 100, -6},
        {"reduction as the part of the base that stays", true, 1, 100, 0, 10, 12, 0, 18, 0, 0, 10,
         10 * 0.18 - 10 * 0.12},
    };
    for (const CasoValor& c : casos) {
        // The formula takes the TDadosAux because the meaning of a reduction depends on the
        // installed option, the same one that CalcPercRed is tested with above.
        Caso(c.nome,
             c.reducaoSobreBase
                 ? "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Processos - Aplicar %Redução Sobre a Base');"
                 : "",
             [&](TDadosAux& dados, Transaction&) {
                 const quenzo::TSubstCalculo r =
                     quenzo::CalcularValorST(dados, c.q, c.u, c.ipi, c.r, c.icms, c.mva, c.icmsst, c.a, c.rst);
                 EXPECT_NEAR(r.BASEICMSSUBST, c.base, 1e-9);
                 EXPECT_NEAR(r.VALICMSSUBST, c.valor, 1e-9);
             });
    }
}

TEST_F(ImpostosTest, StOnEntries) {
    // The natures lead to a rule in two ways. 1.101 is named in the rule itself and has no
    // operation type, while 5.102 is found only through its type 1.
    struct CasoEntrada {
        const char* nome;
        const char* linhas;
        const char* natureza;
        double valor;
    };
    // own base 100, ST base 110: 110 x 1.4 x 18 % - 100 x 12 % = 15.72
    const CasoEntrada casos[] = {
        {"rule of the nature",
         "INSERT INTO CF_ST_CALC (CODCLASSFISCAL, CODFORNEC, CODNATOPER, CALCULAR_ST_ENTRADA, PERC_ST, PERCICMS_ST, PERCICMS) "
         "VALUES (50, 500, '1.101', 'T', 40, 18, 12);",
         "1.101", 15.72},
        {"rule of the nature's operation type",
         "INSERT INTO CF_ST_CALC (CODCLASSFISCAL, CODFORNEC, CODTIPO, CALCULAR_ST_ENTRADA, PERC_ST, PERCICMS_ST, PERCICMS) "
         "VALUES (50, 500, 1, 'T', 40, 18, 12);",
         "5.102", 15.72},
        {"reductions on both bases",
         "INSERT INTO CF_ST_CALC (CODCLASSFISCAL, CODFORNEC, CODNATOPER, CALCULAR_ST_ENTRADA, PERC_ST, PERCICMS_ST, PERCICMS, "
         "PERCREDUCAO_ST, PERCREDUCAO) VALUES (50, 500, '1.101', 'T', 40, 18, 12, 10, 20);",
         "1.101", 0.9 * 110 * 1.4 * 0.18 - 0.8 * 100 * 0.12},
        {"a rule that does not calculate on entry",
         "INSERT INTO CF_ST_CALC (CODCLASSFISCAL, CODFORNEC, CODNATOPER, CALCULAR_ST_ENTRADA, PERC_ST, PERCICMS_ST, PERCICMS) "
         "VALUES (50, 500, '1.101', 'F', 40, 18, 12);",
         "1.101", 0},
        {"never below 0",
         "INSERT INTO CF_ST_CALC (CODCLASSFISCAL, CODFORNEC, CODNATOPER, CALCULAR_ST_ENTRADA, PERC_ST, PERCICMS_ST, PERCICMS) "
         "VALUES (50, 500, '1.101', 'T', 0, 7, 12);",
         "1.101", 0},
        {"another supplier's rule",
         "INSERT INTO CF_ST_CALC (CODCLASSFISCAL, CODFORNEC, CODNATOPER, CALCULAR_ST_ENTRADA, PERC_ST, PERCICMS_ST, PERCICMS) "
         "VALUES (50, 501, '1.101', 'T', 40, 18, 12);",
         "1.101", 0},
    };
    for (const CasoEntrada& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction& tr) {
            Query aux(dados.DataBase, tr);
            // The own base is 100 and the ST base 110, passed in by the caller. With both
            // reductions the result is 24.948 - 9.60 = 15.348. With no margin and 7 % it would be
            // 7.70 - 12.00 = -4.30, which becomes 0 here, whereas CalcularValorST keeps a negative
            // value.
            EXPECT_NEAR(quenzo::ValorICMSSTEntrada(500, 50, c.natureza, 100, 110, aux, dados), c.valor, 1e-9);
            // As with the benefit lookup, the borrowed query must be closed again, also when no
            // rule matched and the value is 0.
            EXPECT_FALSE(aux.isOpen());
        });
    }
}

// ------------------------------------------------------------------ IPI

TEST_F(ImpostosTest, IpiRuleChain) {
    // The expected texts start from an empty result: cst, enquadramento and ext are empty and perc
    // is 0 whenever no source filled them.
    struct CasoIPI {
        const char* nome;
        const char* linhas;
        std::int32_t empresa;
        const char* natureza;
        const char* tipoNota;
        bool enq;
        const char* cst;
        const char* perc;
        const char* enquadramento;
        const char* ext;
    };
    // A row of the company table holds for one company and one note type, here company 2 and S.
    // Its CST 99 is never expected, because it only fills a CST that is still empty.
    constexpr const char* kTabelaEmpresa =
        "INSERT INTO CLASSFISCAL_IPI (CODCLASSFISCAL, CODEMPRESA, TIPO, CSTIPI, PERCIPI, EXTIPI) VALUES (50, 2, 'S', '99', 4, '01');";
    constexpr const char* kTaxaClassificacao = "UPDATE CLASSFISCAL SET PERCIPI = 6 WHERE CODCLASSFISCAL = 50;";
    constexpr const char* kTaxaProduto = "UPDATE PRODUTOS SET PERCIPI = 7.5 WHERE CODPRODUTO = 1;";
    // With all three sources present their rates differ: 4 in the company table, 6 in the
    // classification and 7.5 in the product. The rate that comes out names its source, and leaving
    // out the first source must move the answer from 4 to 6.
    const std::string todas = std::string(kTabelaEmpresa) + kTaxaClassificacao + kTaxaProduto;
    const std::string semTabela = std::string(kTaxaClassificacao) + kTaxaProduto;
    // IPI is looked up only if the company obliges it or the nature asks for it: company 2 does,
    // company 1 does not, and 5.101 does while 5.102 does not. The nature's own code goes first:
    // 5.109 gives CST 53 at 3, while 5.101 holds code 0 and falls back to the classification's CST
    // 50 at 0. With CST 50 a rate of 0 sends the search on to the other sources, but with 52, 53
    // or 54 the search ends, even at 0.
    const CasoIPI casos[] = {
        {"neither company nor nature asks for IPI", todas.c_str(), 1, "5.102", "S", true, "", "0", "", ""},
        {"the company obliges: CST 50 at 0 takes the company table's rate", todas.c_str(), 2, "5.102", "S", false, "50",
         "4", "", "01"},
        {"then the classification's rate", semTabela.c_str(), 2, "5.102", "S", false, "50", "6", "", ""},
        {"then the product's rate", kTaxaProduto, 2, "5.102", "S", false, "50", "7.5", "", ""},
        {"nothing anywhere: CST 50 at 0", "", 2, "5.102", "S", false, "50", "0", "", ""},
        {"a nature asking for IPI is enough", kTaxaProduto, 1, "5.101", "S", false, "50", "7.5", "", ""},
        {"a final CST of the nature's code stops the chain", todas.c_str(), 1, "5.109", "S", false, "53", "3", "", ""},
        {"a final CST at rate 0 is kept: nothing else is looked up", todas.c_str(), 2, "5.110", "S", false, "54", "0",
         "", ""},
        {"the enquadramento also with a final CST", todas.c_str(), 1, "5.109", "S", true, "53", "3", "999", ""},
        {"an entry note uses the classification's entry code", todas.c_str(), 2, "5.102", "E", false, "00", "8", "",
         ""},
        {"the company table fills what is still empty",
         "UPDATE IPI SET CSTIPI = NULL WHERE CODIPI = 1;"
         "INSERT INTO CLASSFISCAL_IPI (CODCLASSFISCAL, CODEMPRESA, TIPO, CSTIPI, PERCIPI, EXTIPI) VALUES (50, 2, 'S', '51', 4, '02');",
         2, "5.102", "S", false, "51", "4", "", "02"},
        {"a final CST from the company table stops the chain",
         "UPDATE IPI SET CSTIPI = NULL WHERE CODIPI = 1;"
         "INSERT INTO CLASSFISCAL_IPI (CODCLASSFISCAL, CODEMPRESA, TIPO, CSTIPI, PERCIPI) VALUES (50, 2, 'S', '52', 0);"
         "UPDATE PRODUTOS SET PERCIPI = 7.5 WHERE CODPRODUTO = 1;",
         2, "5.102", "S", false, "52", "0", "", ""},
        {"the company table of another note type does not apply",
         "INSERT INTO CLASSFISCAL_IPI (CODCLASSFISCAL, CODEMPRESA, TIPO, CSTIPI, PERCIPI) VALUES (50, 2, 'E', '99', 4);",
         2, "5.102", "S", false, "50", "0", "", ""},
        {"enquadramento of the classification", "", 2, "5.102", "S", true, "50", "0", "999", ""},
    };
    for (const CasoIPI& c : casos) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction& tr) {
            // A new object for each case, so that no setting from the previous case is left over.
            quenzo::TIPI ipi(dados.DataBase, tr);
            quenzo::TValoresIPI v;
            // Each setter returns the object, and BuscarIpi comes last because it works with what
            // has been set up to then.
            ipi.SetEmpresa(c.empresa)
                .SetProduto("1")
                .SetClasssFiscal(50)
                .SetNatOper(c.natureza)
                .SetTipoNota(c.tipoNota)
                .SetIsBuscarEnq(c.enq)
                .BuscarIpi(v);
            EXPECT_EQ(v.CST, c.cst);
            EXPECT_EQ(v.Perc, C(c.perc));
            // Filled only if it was asked for. With a CST that ends the search it still comes from
            // the classification, 999 in the case of 5.109.
            EXPECT_EQ(v.Enq, c.enquadramento);
            EXPECT_EQ(v.ExtIPI, c.ext);
        });
    }
}

TEST_F(ImpostosTest, IpiEnquadramentoFallsBackToTheNature) {
    Caso("no classification row", "", [](TDadosAux& dados, Transaction& tr) {
        quenzo::TIPI ipi(dados.DataBase, tr);
        quenzo::TValoresIPI v;
        // Classification 77 has no row, so only the nature can give the enquadramento. Company 1
        // does not oblige IPI, but 5.101 asks for it, which is what starts the search at all.
        ipi.SetEmpresa(1).SetProduto("3").SetClasssFiscal(77).SetNatOper("5.101").SetTipoNota("S").SetIsBuscarEnq(true);
        ipi.BuscarIpi(v);
        EXPECT_EQ(v.Enq, "301");
        // The same object and the same result record are used again. The record still holds 301
        // from the call before, so BuscarIpi has to clear it even when it has nothing to look up;
        // otherwise one item would inherit the values of another.
        ipi.SetNatOper("9.999").BuscarIpi(v);  // neither asks for IPI: nothing at all
        EXPECT_EQ(v.Enq, "");
    });
}

}  // namespace
