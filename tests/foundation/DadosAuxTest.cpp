// TDadosAux over fixture rows in a real embedded database.
#include "foundation/UDadosAux.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Text.h"
#include "foundation/UDadosDocumentos.h"
#include "tests/support/TestDatabase.h"

namespace {

using platform::db::Transaction;
using quenzo::TDadosAux;
using quenzo::TModulosList;

// Company 38 is the installation under test. It sits in PerfilVarel and PerfilSTPrecoCheio but not
// in PerfilCorvan, which holds only 40, so a profile check can come out either way. The module
// names mix upper case, mixed case and accents for the case-insensitive lookups.
constexpr const char* kInstalacao = R"(
    INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP) VALUES (38, 2, '2.0', 15, 3);
    INSERT INTO EMPRESAS (CODEMPRESA, NOME) VALUES (3, 'Filial');
    INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');
    INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('ROMANEIOS');
    INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Promoções');
    INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilVarel', 12);
    INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilVarel', 38);
    INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilCorvan', 40);
    INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilSTPrecoCheio', 38);
)";

// Gives each test its own database and a transaction that is already started when the test body
// runs.
class DadosAuxTest : public ::testing::Test {
protected:
    // The default argument serves the tests that use the fixture directly; derived fixtures pass
    // other rows through the same constructor.
    explicit DadosAuxTest(const char* fixture = kInstalacao) : tdb(fixture) { tr.start(); }
    testsupport::TestDatabase tdb;
    // Must stay declared after tdb: members are built in declaration order and destroyed in
    // reverse, so the database exists for the whole life of the transaction.
    Transaction tr{tdb.db()};
};

TEST_F(DadosAuxTest, ReadsTheInstallationIdentity) {
    TDadosAux dados(tdb.db(), tr);
    EXPECT_EQ(dados.qwEmpresa, 38);
    // SISTEMA = 2 in the CONFIG row turns this flag on and leaves qwSysCondominios off.
    EXPECT_TRUE(dados.qwSysDistrib);
    EXPECT_FALSE(dados.qwSysCondominios);
    EXPECT_EQ(dados.qwVersao_Int, "2.0");
    EXPECT_EQ(dados.qwCodVendedor_Int, 15);
    EXPECT_EQ(dados.qwCodUsuario, 0);
    EXPECT_EQ(dados.qwUsuario, "");
    EXPECT_EQ(dados.qwModulos.Empresa(), 38);
    // CODEMPRESA_EMP is 3 and EMPRESAS has a row 3, so the code is kept; EmpresaInexistenteTest
    // covers a code without a row.
    EXPECT_EQ(dados.qwCodEmpresa(), 3);
    EXPECT_EQ(dados.getCodigoEmpresa(), 3);
    EXPECT_EQ(dados.DadosDocumentos, nullptr);  // module "Banco de dados - Documentos" off
}

TEST_F(DadosAuxTest, ProfilesFollowTheInstallationData) {
    {
        TDadosAux dados(tdb.db(), tr);
        EXPECT_TRUE(dados.qwPerfilVarel);
        EXPECT_FALSE(dados.qwPerfilCorvan);
        EXPECT_TRUE(dados.EmpresaSelecionada("PerfilSTPrecoCheio"));
        EXPECT_TRUE(dados.EmpresaSelecionada("perfilstprecocheio"));
        EXPECT_FALSE(dados.EmpresaSelecionada("PerfilSemInciso"));
        // The list overload asks whether the installation's own number, 38, is among the values,
        // so {1, 38, 90} matches and {1, 39} does not.
        EXPECT_TRUE(dados.EmpresaSelecionada({1, 38, 90}));
        EXPECT_FALSE(dados.EmpresaSelecionada({1, 39}));
        // Vector equality also checks the order: 12 comes before 38.
        EXPECT_EQ(dados.ListaPerfil("PerfilVarel"), (std::vector<std::int16_t>{12, 38}));
        EXPECT_TRUE(dados.EmpresaSelecionada(dados.ListaPerfil("PerfilVarel")));
    }
    // Moving the installation from one list to the other switches the flags.
    tdb.load(
        "DELETE FROM PERFIS_INSTALACAO WHERE NROEMPRESA = 38;"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilCorvan', 38);");
    // The commit and restart give the second object a transaction begun after the rows changed. A
    // new object is needed too, as the flags are checked on a freshly built one.
    tr.commit();
    tr.start();
    TDadosAux dados(tdb.db(), tr);
    EXPECT_FALSE(dados.qwPerfilVarel);
    EXPECT_TRUE(dados.qwPerfilCorvan);
    // The DELETE removed 38 from every profile, this one included, and only PerfilCorvan got it
    // back.
    EXPECT_FALSE(dados.EmpresaSelecionada("PerfilSTPrecoCheio"));
}

TEST_F(DadosAuxTest, ModulesAreFoundWithoutRegardToCase) {
    TDadosAux dados(tdb.db(), tr);
    struct Case {
        const char* modulo;
        bool on;
    };
    // A name must match whole: a prefix, a trailing space or an empty string finds nothing.
    // "PROMOÇÕES" needs case folding beyond ASCII.
    const Case cases[] = {
        {"Configurador Fiscal", true},
        {"CONFIGURADOR FISCAL", true},
        {"configurador fiscal", true},
        {"ROMANEIOS", true},
        {"romaneios", true},
        {"Promoções", true},
        {"PROMOÇÕES", true},
        {"Configurador", false},
        {"Configurador Fiscal ", false},
        {"Banco de dados - Documentos", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dados.ModuloDisponivel(c.modulo), c.on) << '"' << c.modulo << '"';
}

TEST(ModulosListTest, SortedAndUnsortedLookups) {
    // Both modes must find the same names, though the positions may differ, so the loop compares
    // the text at the index and not the index itself.
    for (bool sorted : {false, true}) {
        TModulosList l;
        l.SetSorted(sorted);
        for (const char* m : {"ROMANEIOS", "Configurador Fiscal", "Promoções", "ativo"}) l.Add(m);
        EXPECT_EQ(l.Count(), 4);
        for (const char* m : {"romaneios", "CONFIGURADOR FISCAL", "promoções", "Ativo"}) {
            const int i = l.IndexOf(m);
            // ASSERT rather than EXPECT, because a result of -1 must not reach l[i] below.
            ASSERT_GE(i, 0) << m << " sorted=" << sorted;
            EXPECT_TRUE(platform::text::equalsIgnoreCase(l[i], m));
        }
        EXPECT_EQ(l.IndexOf("Romaneio"), -1);
        EXPECT_EQ(l.IndexOf(""), -1);
    }
    TModulosList l;
    l.Add("B");
    l.Add("a");
    EXPECT_EQ(l.IndexOf("B"), 0);  // the first entry of an unsorted list
    // Sorting applies to entries already present and ignores case: B, a becomes a, B, so "B" moves
    // from 0 to 1. By byte value B (66) would stay ahead of a (97).
    l.SetSorted(true);
    EXPECT_EQ(l.IndexOf("B"), 1);
    EXPECT_EQ(l.IndexOf("A"), 0);
}

class SemConfigTest : public DadosAuxTest {
protected:
    // Profile and company rows exist, but no CONFIG row, so the zeros come from the missing
    // configuration and not from empty tables.
    SemConfigTest()
        : DadosAuxTest(
              "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilVarel', 5);"
              "INSERT INTO EMPRESAS (CODEMPRESA) VALUES (1);") {}
};

TEST_F(SemConfigTest, MissingConfigRowReadsAsZeroAndEmpty) {
    TDadosAux dados(tdb.db(), tr);
    EXPECT_EQ(dados.qwEmpresa, 0);
    EXPECT_FALSE(dados.qwSysDistrib);
    EXPECT_FALSE(dados.qwSysCondominios);
    EXPECT_EQ(dados.qwVersao_Int, "");
    EXPECT_EQ(dados.qwCodVendedor_Int, 0);
    EXPECT_FALSE(dados.qwPerfilVarel);
    EXPECT_FALSE(dados.qwPerfilCorvan);
    EXPECT_EQ(dados.qwModulos.Count(), 0);
    EXPECT_EQ(dados.qwCodEmpresa(), 0);
    EXPECT_FALSE(dados.EmpresaSelecionada({1, 2}));
    EXPECT_TRUE(dados.EmpresaSelecionada({0}));  // only a list that holds 0 matches
}

class EmpresaInexistenteTest : public DadosAuxTest {
protected:
    // The working company is 9, while EMPRESAS holds only 1.
    EmpresaInexistenteTest()
        : DadosAuxTest(
              "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (7, 9);"
              "INSERT INTO EMPRESAS (CODEMPRESA) VALUES (1);") {}
};

TEST_F(EmpresaInexistenteTest, WorkingCompanyThatDoesNotExistGivesZero) {
    TDadosAux dados(tdb.db(), tr);
    EXPECT_EQ(dados.qwCodEmpresa(), 0);
    EXPECT_EQ(dados.getCodigoEmpresa(), 0);
    EXPECT_FALSE(dados.qwPerfilVarel);  // 7 is in no list
}

TEST_F(DadosAuxTest, WorkObjectsRunTheCallersQueriesInTheCallersTransaction) {
    TDadosAux dados(tdb.db(), tr);
    // The update through fQryAux is not committed, yet TbAux reads "Matriz" back, which shows that
    // both work in the same transaction.
    dados.fQryAux.setSql("UPDATE EMPRESAS SET NOME = :NOME WHERE CODEMPRESA = :COD");
    EXPECT_EQ(dados.fQryAux.set("NOME", "Matriz").set("COD", 3).execute(), 1u);
    dados.TbAux.setSql("SELECT NOME FROM EMPRESAS WHERE CODEMPRESA = 3");
    dados.TbAux.open();
    EXPECT_EQ(dados.TbAux.field("NOME").asString(), "Matriz");
}

}  // namespace

namespace {

// With the document-store module on, the data-access object makes the store beside the main
// database (first call) and opens it again (later calls), ready to keep documents.
TEST(DadosAuxDocumentosTest, TheStoreComesWithItsModule) {
    testsupport::TestDatabase tdb(
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Banco de dados - Documentos');");
    const auto loja = quenzo::NomeBancoDocumentos(tdb.path().string());
    // Each pass builds its own transaction and data-access object, while tdb outlives both, so the
    // second pass meets the store left by the first.
    for (int vez = 0; vez < 2; ++vez) {
        Transaction tr(tdb.db());
        tr.start();
        TDadosAux dados(tdb.db(), tr);
        ASSERT_NE(dados.DadosDocumentos, nullptr);
        EXPECT_TRUE(std::filesystem::exists(loja));
        // Saved only on the first pass; a store created afresh on the second would have no
        // document 4321 to return.
        if (vez == 0) dados.DadosDocumentos->SalvarXML("<NFe/>", "4321", "NFe", "V", "VENDAS", 7);
        EXPECT_EQ(dados.DadosDocumentos->AbrirXML("4321"), "<NFe/>") << "the same store on the second call";
    }
}

}  // namespace
