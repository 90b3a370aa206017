// The calculator interface, its records and the fiscal rule object; the
// choice between the two calculators.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "billing/UCalculoFaturamento.h"
#include "billing/UCalculoFiscal.h"
#include "billing/UICalculos.h"
#include "platform/core/Text.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;

// A sale header and its items, in memory.
struct DadosVenda {
    // The header set is created without a row, while the item set gets one posted row whose
    // CODPRODUTO is left unset. The ContasACobrar test depends on this starting point: it expects
    // vendas in Browse state and exactly one record in prods.
    DadosVenda() {
        vendas.DefineFields({{"NROVENDA", FieldType::Integer}, {"CODCLIENTE", FieldType::Integer}});
        vendas.CreateDataSet();
        prods.DefineFields({{"NROITEM", FieldType::Integer}, {"CODPRODUTO", FieldType::Integer}});
        prods.CreateDataSet();
        prods.Append();
        prods.FieldByName("NROITEM").SetAsInteger(1);
        prods.Post();
    }
    DataSet vendas{"TbVendas"};
    DataSet prods{"TbVendas_Prods"};
};

// GoogleTest builds a new fixture object for each test, so each has its own banco and venda.
// Calculators are locals of the test bodies and are therefore destroyed before the database and
// data sets they were given.
class CalculosTest : public ::testing::Test {
protected:
    testsupport::BancoDadosAux banco;
    DadosVenda venda;

    // The calculator is built directly in the caller's variable, since returning a prvalue needs
    // neither copy nor move. The query argument is null, so tests that use this helper must stay
    // on paths that work without one.
    TCalculoFiscal fiscal() {
        return TCalculoFiscal(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, nullptr,
                              TSender::seVendas);
    }
};

// Turns the outcome of a call into a string that can be compared. An ENaoImplementado gives its
// message, copied into the result before the exception object dies; a normal return gives a marker
// that matches no expected text. Exceptions of other types pass through and fail the test.
std::string MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ENaoImplementado& e) { return e.what(); }
    return "<sem exceção>";
}

TEST(ConfigOperTest, ANewRuleIsEmptyAndMeansNoRuleFound) {
    TConfigOper c;
    EXPECT_EQ(c.CODCONFIG, 0);
    for (const auto& p : TConfigOper::Propriedades()) {
        // Each property holds a variant of member pointers, so the visitor is instantiated once
        // per member type. The expression c.*membro is an lvalue and its decltype a reference;
        // without remove_reference_t neither is_same_v test would match.
        std::visit(
            [&](auto membro) {
                using T = std::remove_reference_t<decltype(c.*membro)>;
                // An empty timestamp is kDataVazia here, not a value-initialised T{}, so dates
                // need a branch of their own. Numbers fall to the last branch and must be zero.
                if constexpr (std::is_same_v<T, std::string>) EXPECT_TRUE((c.*membro).empty()) << p.Nome;
                else if constexpr (std::is_same_v<T, platform::Timestamp>) EXPECT_EQ(c.*membro, kDataVazia) << p.Nome;
                else EXPECT_EQ(c.*membro, T{}) << p.Nome;
            },
            p.Membro);
    }
}

TEST(ConfigOperTest, EveryPropertyIsFoundByItsNameWithoutRegardToCase) {
    const auto props = TConfigOper::Propriedades();
    // Adding or removing a property of TConfigOper means changing this count as well.
    EXPECT_EQ(props.size(), 116u);
    std::set<std::string> nomes;
    for (const auto& p : props) {
        // The set stores upper-cased names, so two names that differ only in case make insert
        // report false. Comparing with &p checks identity, not equality: Propriedades must give a
        // view of the same table AcharPropriedade points into, because elements of a copy would
        // have other addresses.
        EXPECT_TRUE(nomes.insert(platform::text::upper(p.Nome)).second) << "repeated " << p.Nome;
        EXPECT_EQ(TConfigOper::AcharPropriedade(platform::text::lower(p.Nome)), &p) << p.Nome;
    }
    EXPECT_EQ(TConfigOper::AcharPropriedade("CALCULAICMS"), nullptr) << "a column, not a property";
    EXPECT_EQ(TConfigOper::AcharPropriedade(""), nullptr);

    // The expected numbers are positions in the member variant, so reordering its alternatives
    // breaks this table even when the properties keep their types.
    struct Caso {
        const char* nome;
        std::size_t tipo;  // index of the member variant
    } casos[] = {{"CEST", 0},           {"CODEMPRESA", 1},          {"ICMS_CODINCISO", 1},
                 {"CODCONFIG", 2},      {"CODFORNEC", 2},           {"ICMS_PERCICMS", 3},
                 {"OUTROS_PERCFCP", 3}, {"MOV_DATAVALIDADEFIN", 4}, {"fin_nfe", 0}};
    for (const auto& c : casos) {
        const auto* p = TConfigOper::AcharPropriedade(c.nome);
        ASSERT_NE(p, nullptr) << c.nome;
        EXPECT_EQ(p->Membro.index(), c.tipo) << c.nome;
    }
}

TEST(ConfigOperTest, ColumnsOfARowAreAssignedToThePropertiesOfTheirName) {
    testsupport::EmptyDatabase edb;
    platform::db::Transaction tr(edb.db());
    tr.start();
    platform::db::Query q(edb.db(), tr);
    q.setSql(
        "SELECT 7 AS codconfig, CAST(18.5 AS NUMERIC(15,4)) AS ICMS_PERCICMS, CAST('12' AS VARCHAR(5)) AS CODEMPRESA, "
        "CAST('0101' AS CHAR(4)) AS ICMS_CST, CAST(NULL AS NUMERIC(15,4)) AS ICMS_PERCMVA, 'x' AS NAO_E_PROPRIEDADE, "
        "CAST('2024-05-01' AS DATE) AS MOV_DATAVALIDADEINI, 15 AS CEST FROM RDB$DATABASE");
    q.open();
    TConfigOper c;
    // Set to a non-zero value beforehand, so that skipping the null column (40 stays) can be told
    // from writing a zero over it.
    c.ICMS_PERCMVA = 40;
    // The row also carries NAO_E_PROPRIEDADE, which matches no property and must be passed over
    // without an error.
    c.AtribuirColunas(q);
    EXPECT_EQ(c.CODCONFIG, 7);
    EXPECT_DOUBLE_EQ(c.ICMS_PERCICMS, 18.5);
    EXPECT_EQ(c.CODEMPRESA, 12) << "text converted to the property's type";
    EXPECT_EQ(c.ICMS_CST, "0101");
    EXPECT_DOUBLE_EQ(c.ICMS_PERCMVA, 40) << "a null column leaves the property alone";
    EXPECT_EQ(c.MOV_DATAVALIDADEINI, platform::makeTimestamp(2024, 5, 1));
    EXPECT_EQ(c.CEST, "15") << "number converted to text";

    // Each value fails for its own reason: 70000 does not fit CODEMPRESA, 'doze' is not a number,
    // and 3000000000 is above 2147483647, the largest 32-bit signed integer. The property names
    // must exist, because the lookup result is dereferenced unchecked below.
    const struct {
        const char* sql;
        const char* prop;
    } ruins[] = {{"SELECT 70000 AS V FROM RDB$DATABASE", "CODEMPRESA"},
                 {"SELECT 'doze' AS V FROM RDB$DATABASE", "CODREDE"},
                 {"SELECT CAST(3000000000 AS BIGINT) AS V FROM RDB$DATABASE", "CODCONFIG"}};
    for (const auto& r : ruins) {
        q.setSql(r.sql);
        q.open();
        EXPECT_THROW(c.AtribuirPropriedade(*TConfigOper::AcharPropriedade(r.prop), q.field("V")), platform::db::Error)
            << r.sql;
    }
    EXPECT_EQ(c.CODEMPRESA, 12) << "a refused value changes nothing";
}

// Ordinals 0 to 4 map to their own value; numbers on either side of that range, here 5 and -1,
// fall back to teNenhum instead of raising an error.
TEST(EnquadramentoTest, TheOrdinalOfTheCompanyColumn) {
    const struct {
        int ordinal;
        TEnquadramento e;
    } casos[] = {{0, TEnquadramento::teNenhum},
                 {1, TEnquadramento::teSimples},
                 {2, TEnquadramento::teReal},
                 {3, TEnquadramento::tePresumido},
                 {4, TEnquadramento::teSimplesExcessoSublimite},
                 {5, TEnquadramento::teNenhum},
                 {-1, TEnquadramento::teNenhum}};
    for (const auto& c : casos) EXPECT_EQ(EnquadramentoDe(c.ordinal), c.e) << c.ordinal;
}

TEST_F(CalculosTest, TheFiscalOptionChoosesTheCalculator) {
    auto classico = NovoCalculo(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, &venda.prods);
    EXPECT_NE(dynamic_cast<TCalculoFaturamento*>(classico.get()), nullptr);

    banco.tdb.load("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');");
    // A second TDadosAux is built after the insert, so the option is looked up by an object that
    // did not exist before the row did.
    quenzo::TDadosAux dados(banco.tdb.db(), banco.tr);
    auto regras = NovoCalculo(banco.tdb.db(), banco.tr, dados, venda.vendas, venda.prods, &venda.prods);
    auto* f = dynamic_cast<TCalculoFiscal*>(regras.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Sender(), TSender::seVendas);
    EXPECT_FALSE(f->CalcNFSTrib()) << "set only by a rule lookup";
}

TEST_F(CalculosTest, TheClassicCalculatorKnowsWhetherServiceTaxRowsExist) {
    TCalculoFaturamento sem(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, nullptr);
    EXPECT_FALSE(sem.CalcNFSTrib());
    banco.tdb.load("INSERT INTO EMPRESAS_NFSTRIB (NROTRIB, CODEMPRESA) VALUES (1, 1);");
    // A second calculator is built once the row exists; the first one was asked before the insert,
    // so the two answers show the table without and with a row.
    TCalculoFaturamento com(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, nullptr);
    EXPECT_TRUE(com.CalcNFSTrib());
}

TEST_F(CalculosTest, OperationsACalculatorDoesNotHaveSayNaoImplementado) {
    TCalculoFaturamento c(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, nullptr);
    TCalculoFiscal f = fiscal();
    TConfigOper regra;
    TImpostoItens item;
    const std::function<void()> casos[] = {
        [&] { c.CarregarDados(); },
        [&] { c.PreencherConfig(regra, 1, 0, 0); },
        [&] { c.getConfigOperacao(TConfigProps{}, regra); },
        [&] { (void)c.getEnquadramento(); },
        [&] { f.CalculaItem(item, 0, nullptr, false, 0, false); },
    };
    for (const auto& caso : casos) EXPECT_EQ(MensagemDe(caso), "Não implementado");
    // The refused calls received this rule by reference, so an unchanged code shows they threw
    // before filling it.
    EXPECT_EQ(regra.CODCONFIG, 0);
}

TEST_F(CalculosTest, ContasACobrarDoesNothing) {
    TCalculoFaturamento c(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, nullptr);
    TCalculoFiscal f = fiscal();
    c.ContasACobrar(3);
    f.ContasACobrar(3);
    EXPECT_EQ(venda.vendas.State(), platform::db::DataSetState::Browse);
    EXPECT_EQ(venda.prods.RecordCount(), 1u);
}

TEST_F(CalculosTest, TheFiscalCalculatorGivesTheLoadedRegime) {
    TCalculoFiscal f = fiscal();
    EXPECT_EQ(f.getEnquadramento(), TEnquadramento::teNenhum);
    // The regime is changed after construction and the getter must follow, so it reads
    // qwDadosEmpresa at the time of the call.
    f.qwDadosEmpresa.ENQUADRAMENTO = TEnquadramento::tePresumido;
    EXPECT_EQ(f.getEnquadramento(), TEnquadramento::tePresumido);
}

// The classic calculator's rule-driven item form is its classic form with prVeioDoPdv false.
class FaturamentoEspiao : public TCalculoFaturamento {
public:
    using TCalculoFaturamento::CalculaItem;
    using TCalculoFaturamento::TCalculoFaturamento;
    // Records the arguments in place of calculating. Declaring this overload would hide the
    // rule-driven one inherited from the base, which the using-declaration above brings back.
    void CalculaItem(TImpostoItens& Item, double pPercDesconto, platform::db::Query* pQryAux2, bool pCalcICMSManual,
                     double pPercICMS, bool prVeioDoPdv) override {
        item = &Item;
        perc = pPercDesconto;
        aux = pQryAux2;
        manual = pCalcICMSManual;
        icms = pPercICMS;
        pdv = prVeioDoPdv;
        Item.VALICMS = 1;
    }
    TImpostoItens* item = nullptr;
    // Starting values differ from what the test passes (10, 12 and false), so an argument that is
    // never forwarded shows up as a failure.
    double perc = -1, icms = -1;
    platform::db::Query* aux = nullptr;
    bool manual = false, pdv = true;
};

TEST_F(CalculosTest, TheClassicRuleFormRunsTheClassicItemEngine) {
    FaturamentoEspiao c(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, nullptr);
    TImpostoItens item;
    TConfigOper regra;
    regra.ICMS_PERCICMS = 99;
    platform::db::Query aux(banco.tdb.db(), banco.tr);
    ICalculos& i = c;
    // Called through the interface to go the way a caller of NovoCalculo goes. The explicit rate
    // 12 must arrive, not the rule's 99, and 555 has no counterpart in the classic form. The
    // address check on item proves that the same object is passed on, not a copy.
    i.CalculaItem(item, regra, 10, &aux, true, 12, 555, false);
    EXPECT_EQ(c.item, &item);
    EXPECT_EQ(c.perc, 10);
    EXPECT_EQ(c.aux, &aux);
    EXPECT_TRUE(c.manual);
    EXPECT_EQ(c.icms, 12);
    EXPECT_FALSE(c.pdv);
    EXPECT_EQ(item.VALICMS, 1.0L);
}

TEST_F(CalculosTest, ReleasingTheCalculatorLeavesTheCallersObjectsUsable) {
    { auto c = NovoCalculo(banco.tdb.db(), banco.tr, banco.dados(), venda.vendas, venda.prods, &venda.prods); }
    // The calculator died at the closing brace above. The option lookup, the edit of the item set
    // and the query each use an object it was given, so they would fail if its destructor released
    // any of them.
    EXPECT_FALSE(banco.dados().ModuloDisponivel("Configurador Fiscal"));
    venda.prods.Edit();
    venda.prods.FieldByName("CODPRODUTO").SetAsInteger(5);
    venda.prods.Post();
    EXPECT_EQ(venda.prods.FieldByName("CODPRODUTO").AsInteger(), 5);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM EMPRESAS"), "1");
}

TEST_F(CalculosTest, TheRecordsServeTheICMSSTRuleByMemberName) {
    TDadosEmpresa empresa;
    TDadosCliente cliente;
    cliente.OPCAOTRIBUTARIA = 1;
    TConfigOper regra;
    regra.ICMS_PERCREDUCAOST = 10;
    regra.ICMS_PERCMVA = 40;
    regra.ICMS_PERCICMSST = 18;
    regra.ICMS_CODINCISO = 3;
    // This overload takes whole records and reads their members by name, so renaming one of the
    // members set above breaks the call. The same inputs go through the plain form next, and both
    // must agree: 40 less 10% of 40 is 36.
    const quenzo::TSubstituicao r = banco.dados().CalculaSubst(empresa, cliente, regra, "", false, false);
    const quenzo::TSubstituicao esperado =
        banco.dados().CalculaSubst(quenzo::TSubstConfigOper{10, 0, 40, 0, 18, 3}, 1, false);
    EXPECT_DOUBLE_EQ(r.Perc, esperado.Perc);
    EXPECT_DOUBLE_EQ(r.Perc, 36) << "40 reduced by 10% for a Simples Nacional client";
    EXPECT_EQ(r.ComSubstituicao, "T");
    EXPECT_EQ(r.CodInciso, 3);
    EXPECT_DOUBLE_EQ(r.PercReducao_ST, 10);
}

}  // namespace
