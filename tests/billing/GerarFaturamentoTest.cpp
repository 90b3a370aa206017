// Order billing against a real database: the entry checks, the sale header (series, numbers,
// nature, transport, manifest checks), the items, the closing, the retried totals update, the
// indemnity devolution orders and the exchange orders of a load list. The calculator is a stand-in
// here (its own suites test the taxes), so these cases check what the billing itself writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "billing/UGerarFaturamento_DSTAux.h"
#include "billing/UManifestos_Aux.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::Query;

// Turns an expected failure into a string the tests compare in full, "[AVISO] " prefix included. A
// call that should fail but does not yields the marker text, which matches no expected message.
std::string Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) { return e.what(); }
    return "<sem exceção>";
}

// Records the calls; item taxes: ICMS base = item total; totals: the sum of the items.
class CalculoDuble : public ICalculos {
public:
    // Keeps references to the billing's own connection and data sets and owns none of them, so the
    // double must not outlive the billing run that creates it.
    CalculoDuble(platform::db::Database& db, platform::db::Transaction& tr, DataSet& vendas, DataSet& prods)
        : db_(db), tr_(tr), vendas_(vendas), prods_(prods) {}
    // Static because the billing creates the double through a factory and the tests hold no
    // pointer to it. The list outlives a test for the same reason, so the fixture clears it.
    static inline std::vector<std::string> chamadas;

    TConfigOper& getConfigOperacao(const TConfigProps&, TConfigOper& c) override { return c; }
    TEnquadramento getEnquadramento() override { return TEnquadramento::teReal; }
    // Sums the items from the database and not from the data set, so the totals are right only if
    // the billing has posted the items before asking for them. A sale without items gives 0
    // through the coalesce.
    void CalculaTotais(TTotais& t, DataSet*, double, double pValDesconto, bool, bool, bool, bool, double,
                       TConfigOper*) override {
        chamadas.push_back("CalculaTotais");
        Query q(db_, tr_);
        q.setSql("select coalesce(sum(VALTOTAL), 0) from VENDAS_PRODS where NROVENDA = :N");
        q.set("N", vendas_.FieldByName("NROVENDA").AsInteger()).open();
        t.VALPRODS = t.VALTOTAL = q.fieldAt(0).asDouble();
        t.BASECOMISS = t.VALTOTAL;
        // A twentieth of the total is a 5% commission: for 35.00 it is 1.75, from which the
        // billing is expected to derive PERCCOMISS 5.
        t.TOTCOMISS = t.VALTOTAL / 20;
        t.VALDESCONTO = pValDesconto;  // the sale's discount, as the billing hands it over
        // Both withheld taxes are 0 unless a test sets them before billing, so by default the
        // instalment base is left empty.
        t.RETPIS = retPis;
        t.IRRF = irrf;
    }
    // Reads quantity and price from the current row of the items, so the billing has to fill both
    // before the call. An item of 2 at 10.00 gets total and ICMS base 20.00.
    void CalculaItem(TImpostoItens& i, double, Query*, bool, double, bool) override {
        chamadas.push_back("CalculaItem");
        i.VALTOTAL = prods_.FieldByName("QTDE").AsFloat() * prods_.FieldByName("PRECO").AsFloat();
        i.BASEICMS = i.VALTOTAL;
    }
    // Forwards to the other overload, so an item is recorded once and under the same name
    // whichever of the two the billing calls.
    void CalculaItem(TImpostoItens& i, TConfigOper&, double, Query* q, bool a, double b, double, bool) override {
        CalculaItem(i, 0, q, a, b, false);
    }
    // Fixed texts that let the tests tell where a note came from: "corpo" goes to OBS, and
    // "adicional" goes to OBSADICIONAIS ahead of the client's own remark.
    TObs OBSNota(std::int32_t, std::string_view, std::int32_t, bool, double, double, double, double, double,
                 double) override {
        return {"corpo", "adicional", ""};
    }
    void RecalcularItem(TImpostoItens, double&) override {}
    // Posts no receivables and just leaves its name in the list. A test can then tell from the
    // list whether the billing asked for them, which depends on the nature's EMITEDUPL.
    void LancaContas(DataSet&, bool, bool) override { chamadas.push_back("LancaContas"); }
    void PercReducao_ST(std::int32_t, std::int32_t, std::string_view) override {}
    double PercDiferimento(std::int32_t, std::int32_t, std::string_view, std::string_view) override { return 0; }
    void RecalcularParcs(DataSet&, bool, bool, bool) override {}
    void ContasACobrar(std::int32_t) override {}
    double VlrCobrancaAnterior(std::int16_t) override { return 0; }
    void BASECOMISS(DataSet&, bool) override {}
    void LancarOBSNFE() override { chamadas.push_back("LancarOBSNFE"); }
    void RecalcularTotais(bool, bool, bool, DataSet*) override {}
    void NroMaxRecargas(std::int32_t, std::int32_t, std::int32_t) override {}
    std::int16_t Fin_NFE(std::string_view, std::int16_t, std::int32_t) override { return 1; }
    void CarregarDados() override {}
    void PreencherConfig(TConfigOper&, std::int32_t, std::int32_t, std::int32_t) override {}
    void CalcularComissoesMultiplas() override {}

    // Set by a test before it bills, since the double does not exist until then. The fixture puts
    // both back to 0, or one test's withholding would lower the next one's instalment base.
    static inline double retPis = 0;
    static inline double irrf = 0;

private:
    platform::db::Database& db_;
    platform::db::Transaction& tr_;
    DataSet& vendas_;
    DataSet& prods_;
};

// Company 1 in RS, series 1 at number 100; client 5 in RS, client 6 in SC; seller 1; products 100
// to 102; natures 5.102.1 (no receivables), 6.102.1, 5.949.1 and 5.901.1 (receivables).
constexpr const char* kCadastro = R"(
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('RS', 17);
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('SC', 17);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (10, 'Porto Alegre', 'RS');
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (20, 'Joinville', 'SC');
    UPDATE EMPRESAS SET CODCIDADE = 10, NROSERIE = 1, CNPJ = '12345678000195' WHERE CODEMPRESA = 1;
    INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (1, 100);
    INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (90, 500);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, OBSADICIONAIS) VALUES (5, 'Loja', 10, 'J', 'do cliente');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA) VALUES (6, 'Fora', 20, 'J');
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (1, 'Vendedor', 'V');
    INSERT INTO TRANSPORTADORAS (CODTRANSP, NOME, PLACA, CODCIDADE, RNTC) VALUES (3, 'Transp', 'ABC1234', 10, '777');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN, ORIGEM) VALUES (100, 'Arroz', 'ARROZ', 'PC', 0);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN, ORIGEM) VALUES (101, 'Feijao', 'FEIJAO', 'PC', 0);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN, ORIGEM) VALUES (102, 'Oleo', 'OLEO', NULL, 0);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('5.102.1', 'Venda', 'S', 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('6.102.1', 'Venda fora', 'S', 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('5.949.1', 'Troca', 'S', 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('5.901.1', 'Com duplicata', 'S', 'T');
    INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO, NROPARCELAS, DIASPARCELAS, DIASPRIMPARC) VALUES (1, 'A vista', 1, 0, 0);
    INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, DATA, RENDIMENTO,
                         CODTRANSP, PADRAO_PEDIDO)
        VALUES (10, 'V', 5, 1, 1, 1, 1, CURRENT_DATE, 1, 3, 'P');
    INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (10, 1, 100, 2, 10, 'PC');
    INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (10, 2, 101, 3, 5, 'PC');
)";

// Common ground of the billing tests: a database with the rows of kCadastro, the open number
// counters and a generator wired to the double. Derived fixtures add their own rows through the
// constructor and inherit the helpers.
class GerarFaturamentoTest : public ::testing::Test {
protected:
    // The extra SQL runs after kCadastro, so it may refer to the clients, products and orders
    // defined there.
    explicit GerarFaturamentoTest(std::string_view mais = {}) : banco(std::string(kCadastro) + std::string(mais)) {
        CalculoDuble::chamadas.clear();
        CalculoDuble::retPis = CalculoDuble::irrf = 0;
        // Opened once the rows exist, so it holds the counters of series 1 and 90. The key and the
        // table name let the billing write an advanced number back through it.
        proxNF.SetSql("select * from PROXNRONF");
        proxNF.SetKeyFields("NROSERIE");
        proxNF.SetUpdateTable("PROXNRONF");
        proxNF.Open();
    }
    // Builds the generator on first use and hands out the same one afterwards, so state it keeps
    // carries over between calls in a test. A test that needs a fresh one resets the pointer
    // first.
    TGerarFaturamento_DSTAux& Gerador() {
        if (!gerador) {
            gerador = std::make_unique<TGerarFaturamento_DSTAux>(banco.tdb.db(), banco.tr);
            // The billing asks this factory for its calculator. The double gets the connection,
            // the sale and its items; the auxiliary data and the last data set are ignored.
            gerador->FabricaCalculo = [](platform::db::Database& db, platform::db::Transaction& tr, quenzo::TDadosAux&,
                                         DataSet& v, DataSet& p,
                                         DataSet*) { return std::make_unique<CalculoDuble>(db, tr, v, p); };
            // Replaces the real pause between attempts, so a retry costs no time. Capturing this
            // is sound because the generator is a member and goes away with the fixture.
            gerador->Esperar = [this](std::chrono::milliseconds) { ++esperas; };
        }
        return *gerador;
    }
    // Bills one order and fills in what the test left open: company 1 when it is 0 and type "V"
    // when it is empty. A company of -1 is passed on as it is, which is how a test reaches the
    // missing company check.
    std::int32_t Faturar(std::int32_t pedido, TParamsFaturamento p = {}) {
        p.NroPedido = pedido;
        if (p.CodEmpresa == 0) p.CodEmpresa = 1;
        if (p.Tipo.empty()) p.Tipo = "V";
        return Gerador().GerarFaturamento(p, proxNF);
    }
    void Executar(const std::string& sql) {
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Reads one value as text: NULL comes back as "<null>", distinct from an empty string, and
    // numbers have no trailing zeros, as in 35 or 13.5. Numbers joined to text inside the SQL keep
    // their column's decimals instead, as in 2.0000.
    std::string V(const std::string& sql) { return banco.valor(sql, true); }

    testsupport::BancoDadosAux banco;
    DataSet proxNF{banco.tdb.db(), banco.tr};
    // Declared after banco and proxNF, so it is destroyed before the connection and the counters
    // it works on.
    std::unique_ptr<TGerarFaturamento_DSTAux> gerador;
    int esperas = 0;
};

TEST_F(GerarFaturamentoTest, BillsAnOrderIntoOneSaleWithItsItemsTotalsAndOrderLink) {
    // Order 10 has 2 x 10.00 and 3 x 5.00, so the expected total is 35.00.
    const std::int32_t venda = Faturar(10);
    ASSERT_GT(venda, 0);
    const std::string n = std::to_string(venda);
    EXPECT_EQ(V("select CODNATOPER from VENDAS where NROVENDA = " + n), "5.102.1") << "default in-state nature";
    EXPECT_EQ(V("select TIPONOTA from VENDAS where NROVENDA = " + n), "S");
    EXPECT_EQ(V("select NROSERIE from VENDAS where NROVENDA = " + n), "1") << "the company's series";
    EXPECT_EQ(V("select NRODOCUMENTO from VENDAS where NROVENDA = " + n), "<null>");
    EXPECT_EQ(V("select SITUACAO from VENDAS where NROVENDA = " + n), "N");
    EXPECT_EQ(V("select TIPODOC from VENDAS where NROVENDA = " + n), "N");
    EXPECT_EQ(V("select NROVENDAVINC from VENDAS where NROVENDA = " + n), "<null>");
    EXPECT_EQ(V("select CODTRANSP from VENDAS where NROVENDA = " + n), "3");
    EXPECT_EQ(V("select PLACAVEICULO from VENDAS where NROVENDA = " + n), "ABC1234") << "in-state sale keeps the plate";
    EXPECT_EQ(V("select FIN_NFE from VENDAS where NROVENDA = " + n), "1");
    EXPECT_EQ(V("select VALTOTAL from VENDAS where NROVENDA = " + n), "35");
    EXPECT_EQ(V("select PERCCOMISS from VENDAS where NROVENDA = " + n), "5");
    EXPECT_EQ(V("select OBS from VENDAS where NROVENDA = " + n), "corpo");
    // The calculator's text comes first, then a carriage return, then the client's OBSADICIONAIS
    // from kCadastro.
    EXPECT_EQ(V("select OBSADICIONAIS from VENDAS where NROVENDA = " + n), "adicional\rdo cliente");
    EXPECT_EQ(V("select BASEPARC from VENDAS where NROVENDA = " + n), "<null>") << "nothing withheld";
    EXPECT_EQ(V("select count(*) from VENDAS_PRODS where NROVENDA = " + n), "2");
    EXPECT_EQ(V("select VALTOTAL from VENDAS_PRODS where NROVENDA = " + n + " and NROITEM = 2"), "15");
    EXPECT_EQ(V("select BASEICMS from VENDAS_PRODS where NROVENDA = " + n + " and NROITEM = 1"), "20");
    EXPECT_EQ(V("select CODNATOPER from VENDAS_PRODS where NROVENDA = " + n + " and NROITEM = 1"), "5.102.1");
    EXPECT_EQ(V("select NROVENDA from PEDIDOS where NROPEDIDO = 10"), n);
    EXPECT_EQ(V("select count(*) from PED_PRODS_VENDS where NROVENDA = " + n), "2");
    // The order matters as much as the names: the totals are summed from stored items, so they
    // must come after both items. LancaContas is missing because 5.102.1 has EMITEDUPL 'F'.
    EXPECT_EQ(CalculoDuble::chamadas,
              (std::vector<std::string>{"CalculaItem", "CalculaItem", "CalculaTotais", "LancarOBSNFE"}))
        << "a nature without receivables posts none";
}

TEST_F(GerarFaturamentoTest, WithheldTaxesLowerTheInstalmentBase) {
    CalculoDuble::retPis = 1;
    CalculoDuble::irrf = 2;
    const std::string n = std::to_string(Faturar(10));
    // The withheld amounts come off the total: 35 - 1 - 2 = 32. Without withholding the column
    // stays empty, as the test before this one shows.
    EXPECT_EQ(V("select BASEPARC from VENDAS where NROVENDA = " + n), "32");
    EXPECT_EQ(V("select BCIRRF from VENDAS where NROVENDA = " + n), "35") << "income tax withheld: the total";
}

TEST_F(GerarFaturamentoTest, ChecksOfTheEntryFailBeforeAnythingIsWritten) {
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODEMPRESA, SITUACAO) VALUES (11, 'R', 5, 1, 1)");
    Executar(
        "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODEMPRESA, SITUACAO, NROPEDIDO_VEN) VALUES (12, 'B', 5, 1, 1, 10)");
    // Blocks order 10 before the first check below. That call still reports the missing company,
    // so the company is checked ahead of the block.
    Executar("INSERT INTO PED_BLOQUEIOS (NRO, NROPEDIDO, STATUSBLOQ) VALUES (1, 10, 'B')");
    TParamsFaturamento semEmpresa;
    semEmpresa.CodEmpresa = -1;
    EXPECT_EQ(Falha([&] { Faturar(10, semEmpresa); }), "[AVISO] Parâmetro empresa obigatório!!!");
    EXPECT_EQ(Falha([&] { Faturar(11); }), "[AVISO] Pedidos do tipo carga não devem ser faturados!");
    EXPECT_EQ(Falha([&] { Faturar(12); }), "[AVISO] O pedido de bonificação 12 não pode ser faturado!");
    EXPECT_EQ(Falha([&] { Faturar(10); }), "[AVISO] O pedido 10 esta bloqueado, verifique!");
    // The rollback removes whatever was not committed, including the rows this test wrote itself.
    // What the queries below still find is what really stayed in the database.
    banco.tr.rollback();
    banco.tr.start();
    EXPECT_EQ(V("select count(*) from VENDAS"), "0") << "the billing commits nothing of a failed sale";
    EXPECT_EQ(V("select NROVENDA from PEDIDOS where NROPEDIDO = 10"), "<null>");
}

TEST_F(GerarFaturamentoTest, AnOrderBilledAlreadyGivesZeroAndWritesNothing) {
    Executar("INSERT INTO VENDAS (NROVENDA) VALUES (77)");
    Executar("UPDATE PEDIDOS SET NROVENDA = 77 WHERE NROPEDIDO = 10");
    // Zero tells the caller that no sale was made, and it is not an error. The order's NROVENDA
    // decides this; the one row counted below is the sale 77 inserted here.
    EXPECT_EQ(Faturar(10), 0);
    EXPECT_EQ(V("select count(*) from VENDAS"), "1");
}

TEST_F(GerarFaturamentoTest, AnOrderWithoutItemsIsMarkedBilledWithoutSale) {
    Executar("DELETE FROM PED_PRODS WHERE NROPEDIDO = 10");
    // An order without items also answers 0, so a caller cannot tell the two cases apart by the
    // result. The order's state can: it becomes 3, the value a normally billed order gets, and the
    // order leaves the queue.
    EXPECT_EQ(Faturar(10), 0);
    EXPECT_EQ(V("select SITUACAO from PEDIDOS where NROPEDIDO = 10"), "3");
    EXPECT_EQ(V("select count(*) from VENDAS"), "0");
}

// The coffee branch (company 2 of the coffee profile) sells at a unit price that bears the IPI and
// the ICMS-ST. Item 1: 2 x 10.00, IPI 10%, margin 40%, RS ICMS 17% and ST 18%:
//   IPI 10 x 2 x 10.00 / 100 = 2.00; ST ((20.00 + 2.00) x 1.4 x 0.18 - 20.00 x 0.17) = 5.544 - 3.40 = 2.144;
//   unit price (2.144 + 2.00 + 20.00) / 2 = 12.072. Item 2 has neither IPI nor a margin rule: 5.00.
TEST_F(GerarFaturamentoTest, TheCoffeeBranchPriceBearsIPIAndST) {
    Executar("INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilFilialCafe', 50)");
    Executar("INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE, NROSERIE) VALUES (2, 'Filial café', 10, 1)");
    Executar("UPDATE ESTADOS SET PERCICMS_ST = 18 WHERE UF = 'RS'");
    Executar("INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (5, '09012100')");
    Executar("UPDATE PRODUTOS SET PERCIPI = 10, CODCLASSFISCAL = 5 WHERE CODPRODUTO = 100");
    // The margin is found through the product's fiscal class and the state: product 100 has class
    // 5, and class 5 in RS has 40%. Product 101 has no class here, so its price stays 5.00.
    Executar("INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, PERC) VALUES (5, 'RS', 40)");
    TParamsFaturamento p;
    // The company has to be given, because Faturar would fill in company 1, to which the coffee
    // price does not apply. Order 10 itself belongs to company 1, so the parameter prevails over
    // the order's company.
    p.CodEmpresa = 2;
    const std::string n = std::to_string(Faturar(10, p));
    EXPECT_EQ(V("select PRECO from VENDAS_PRODS where NROVENDA = " + n + " and NROITEM = 1"), "12.072");
    EXPECT_EQ(V("select PRECO from VENDAS_PRODS where NROVENDA = " + n + " and NROITEM = 2"), "5");
    EXPECT_EQ(V("select ESPECIE from VENDAS where NROVENDA = " + n), "VOLUMES");
}

TEST_F(GerarFaturamentoTest, SeriesAndDocumentNumbers) {
    // Yield 4 without a series: series 90 and document type "N".
    Executar("UPDATE PEDIDOS SET RENDIMENTO = 4 WHERE NROPEDIDO = 10");
    // The company's own series is 1, so the 90 comes from the yield of 4 and takes precedence when
    // the order names no series.
    const std::string n = std::to_string(Faturar(10));
    EXPECT_EQ(V("select NROSERIE from VENDAS where NROVENDA = " + n), "90");
    EXPECT_EQ(V("select TIPODOC from VENDAS where NROVENDA = " + n), "N");

    // The order's own series and number advance the counter past it; a series without a counter fails.
    Executar(
        "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, "
        "RENDIMENTO, NROSERIE, NRODOCUMENTO) VALUES (13, 'V', 5, 1, 1, 1, 1, 1, 1, 250)");
    Executar(
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (13, 1, 100, 1, 10, 'PC')");
    const std::string m = std::to_string(Faturar(13));
    EXPECT_EQ(V("select NRODOCUMENTO from VENDAS where NROVENDA = " + m), "250");
    // The counter stood at 100 and moves to 250 + 1 = 251, so the next automatic number does not
    // repeat the one the order brought.
    EXPECT_EQ(V("select NRONF from PROXNRONF where NROSERIE = 1"), "251");
    Executar(
        "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, "
        "RENDIMENTO, NROSERIE, NRODOCUMENTO) VALUES (14, 'V', 5, 1, 1, 1, 1, 1, 7, 5)");
    Executar(
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (14, 1, 100, 1, 10, 'PC')");
    // Series 7 has no row in PROXNRONF. The billing stops with an error here and does not create a
    // counter of its own.
    EXPECT_EQ(Falha([&] { Faturar(14); }), "A Série 7 não foi localizada!");
}

TEST_F(GerarFaturamentoTest, AnInterstateSaleCarriesNoPlate) {
    // Client 6 lives in SC and the company in RS, which turns the default nature from 5.102.1 into
    // 6.102.1. The transporter stays the same, so the missing plate comes from the state alone.
    Executar("UPDATE PEDIDOS SET CODCLIENTE = 6 WHERE NROPEDIDO = 10");
    const std::string n = std::to_string(Faturar(10));
    EXPECT_EQ(V("select CODNATOPER from VENDAS where NROVENDA = " + n), "6.102.1");
    // The fields are expected as empty strings, not NULL; V would show a NULL as "<null>".
    EXPECT_EQ(V("select PLACAVEICULO from VENDAS where NROVENDA = " + n), "");
    EXPECT_EQ(V("select UFVEICULO from VENDAS where NROVENDA = " + n), "");
    EXPECT_EQ(V("select RNTC from VENDAS where NROVENDA = " + n), "");
}

// With a limit of 10 the first sale closes at 9 items and the second at 10, which leaves 25 - 9 -
// 10 = 6 for the third. The later sales point to the first through NROVENDAVINC and carry its
// document number in NRORECARGA.
TEST_F(GerarFaturamentoTest, APurchaseOrderIsSplitByTheItemLimit) {
    Executar("UPDATE CONFIG SET LIMITENFCOMPRA = 10");
    Executar("UPDATE PEDIDOS SET TIPO = 'M' WHERE NROPEDIDO = 10");
    Executar("DELETE FROM PED_PRODS WHERE NROPEDIDO = 10");
    for (int i = 1; i <= 25; ++i)
        Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (10, " +
                 std::to_string(i) + ", 100, 1, 1, 'PC')");
    // A split order returns the number of the last sale made, not the first, so the first one has
    // to be found by the query below.
    const std::int32_t ultima = Faturar(10);
    Query q(banco.tdb.db(), banco.tr);
    q.setSql(
        "select V.NROVENDA, V.NROVENDAVINC, count(VP.NROITEM) from VENDAS V join VENDAS_PRODS VP on VP.NROVENDA = "
        "V.NROVENDA group by 1, 2 order by 1");
    q.open();
    std::vector<std::string> vendas;
    std::int32_t primeira = 0;
    for (; !q.eof(); q.next()) {
        // The rows come ordered by sale number, so the first one read is the first sale. Zero can
        // mark "not yet set" because the billing gives sale numbers above zero.
        if (!primeira) primeira = q.fieldAt(0).asInt();
        // Writes the link as a distance from the first sale, "-" when there is none, followed by
        // the item count. "0:10" is a sale of ten items tied to the first, and the test does not
        // depend on the actual numbers.
        vendas.push_back((q.fieldAt(1).isNull() ? std::string("-") : std::to_string(q.fieldAt(1).asInt() - primeira)) +
                         ":" + q.fieldAt(2).asString());
    }
    EXPECT_EQ(vendas, (std::vector<std::string>{"-:9", "0:10", "0:6"})) << "later sales tie to the first";
    EXPECT_EQ(V("select max(NROVENDA) from VENDAS"), std::to_string(ultima));
    EXPECT_EQ(V("select NRODOCUMENTO from VENDAS where NROVENDA = " + std::to_string(primeira)), "100");
    EXPECT_EQ(V("select NRORECARGA from VENDAS where NROVENDA = " + std::to_string(ultima)), "100");
}

TEST_F(GerarFaturamentoTest, GroupedOrdersGoIntoTheSameSale) {
    Executar(
        "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, RENDIMENTO, "
        "VALDESCONTO) VALUES (11, 'V', 5, 1, 1, 1, 1, 1, 2)");
    Executar("UPDATE PEDIDOS SET VALDESCONTO = 1 WHERE NROPEDIDO = 10");
    Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (11, 1, 100, 1, 7, 'PC')");
    TParamsFaturamento p;
    // The list includes the order being billed, and spaces after the commas are accepted.
    p.NroPedsAgrup = "10, 11";
    const std::string n = std::to_string(Faturar(10, p));
    // Item 1 of order 11 becomes item 3 of the sale, because order 10 already took numbers 1 and
    // 2.
    EXPECT_EQ(V("select list(NROITEM) from VENDAS_PRODS where NROVENDA = " + n), "1,2,3") << "numbered over the sale";
    EXPECT_EQ(V("select VALDESCONTO from VENDAS where NROVENDA = " + n), "3") << "the orders' discounts summed";
    EXPECT_EQ(V("select count(*) from PEDIDOS where NROVENDA = " + n), "2");
    // Both orders carry the sale's number, but order 11 stays in state 1. Whoever looks for open
    // orders by SITUACAO alone will therefore still find it.
    EXPECT_EQ(V("select list(SITUACAO) from (select SITUACAO from PEDIDOS where NROPEDIDO in (10, 11) order by "
                "NROPEDIDO)"),
              "3,1")
        << "only the first order's items are linked to the sale";
    p.NroPedsAgrup = "10, 11) or (1=1";
    // Order 11 already has a sale and would answer 0, yet the error is raised. The list is thus
    // validated before the check for an order billed already, and a list with more than numbers in
    // it is refused and quoted in the message.
    EXPECT_EQ(Falha([&] { Faturar(11, p); }), "[AVISO] Lista de pedidos inválida: 10, 11) or (1=1");
}

TEST_F(GerarFaturamentoTest, AnItemTakesTheStateOfItsOrdersClientAndTheOrdersReferences) {
    Executar("INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (30, 'Curitiba', 'PR')");  // no ESTADOS row
    Executar("INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA) VALUES (7, 'Sem estado', 30, 'J')");
    Executar("INSERT INTO CLIENTES (CODCLIENTE, NOME, PESSOA) VALUES (8, 'Sem cidade', 'J')");
    // One order is billed for each row of the table. Clients 7 and 8 and the unknown 99 reach a
    // NULL state in three ways: a state without an ESTADOS row, a client without a city and a
    // client that does not exist.
    const struct {
        int cliente;
        const char* uf;
        const char* oc;  // the order's OC and COMPRADOR, SQL literals
        const char* comprador;
        // "-" stands for NULL and nothing between the bars for an empty string. The last case
        // shows the difference: an empty OC leaves NROPED_NFE NULL, while OC_CLIENTE takes the
        // empty string over.
        const char* referencias;  // the item's NROPED_NFE, OC_CLIENTE and NROPED_CLIENTE
    } casos[] = {
        {5, "RS", "'OC-1'", "'Ana'", "OC-1|OC-1|Ana"},
        {6, "SC", "NULL", "'Bia'", "-|-|Bia"},
        {7, "<null>", "'OC-3'", "NULL", "OC-3|OC-3|-"},
        {8, "<null>", "NULL", "NULL", "-|-|-"},
        {99, "<null>", "''", "''", "-||"},
    };
    int pedido = 20;
    for (const auto& c : casos) {
        // The orders get the numbers 21 to 25, clear of order 10 from kCadastro and of order 11,
        // which is inserted further down.
        ++pedido;
        Executar(
            "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, "
            "RENDIMENTO, OC, COMPRADOR) VALUES (" +
            std::to_string(pedido) + ", 'V', " + std::to_string(c.cliente) + ", 1, 1, 1, 1, 1, " + c.oc + ", " +
            c.comprador + ")");
        Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (" +
                 std::to_string(pedido) + ", 1, 100, 1, 7, 'PC')");
        const std::string n = std::to_string(Faturar(pedido));
        EXPECT_EQ(V("select UFCONS from VENDAS_PRODS where NROVENDA = " + n), c.uf) << "client " << c.cliente;
        // Joining a NULL to text gives NULL for the whole expression, so each column goes through
        // coalesce before the bars are added.
        EXPECT_EQ(V("select coalesce(NROPED_NFE, '-') || '|' || coalesce(OC_CLIENTE, '-') || '|' || "
                    "coalesce(NROPED_CLIENTE, '-') from VENDAS_PRODS where NROVENDA = " +
                    n),
                  c.referencias)
            << "client " << c.cliente;
    }
    // Orders billed together: each item its own order's client.
    Executar("UPDATE PEDIDOS SET CODCLIENTE = 6 WHERE NROPEDIDO = 10");
    Executar(
        "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, RENDIMENTO) "
        "VALUES (11, 'V', 7, 1, 1, 1, 1, 1)");
    Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (11, 1, 100, 1, 7, 'PC')");
    TParamsFaturamento p;
    p.NroPedsAgrup = "10, 11";
    const std::string n = std::to_string(Faturar(10, p));
    // The inner query sorts by item so that the list follows the sale. The two items of order 10
    // take SC from client 6, and the one of order 11 has no state, because client 7's PR has no
    // ESTADOS row.
    EXPECT_EQ(V("select list(coalesce(UFCONS, '-'), ',') from (select UFCONS from VENDAS_PRODS where NROVENDA = " + n +
                " order by NROITEM)"),
              "SC,SC,-");
}

TEST_F(GerarFaturamentoTest, AnOrderNoneOfWhoseItemsIsLinkedToTheSaleStaysOpen) {
    // The installation's own trigger bills another product than the one ordered.
    banco.tdb.load(
        "SET TERM ^ ;"
        "CREATE TRIGGER VP_OUTRO FOR VENDAS_PRODS BEFORE INSERT AS BEGIN NEW.CODPRODUTO = 102; END^"
        "SET TERM ; ^");
    // The trigger changes the product to 102 while the item is being inserted, so neither stored
    // item matches products 100 and 101 of the order. No link is written, and without a link the
    // order keeps state 1 although a sale was made.
    const std::string n = std::to_string(Faturar(10));
    EXPECT_EQ(V("select count(*) from PED_PRODS_VENDS where NROVENDA = " + n), "0");
    EXPECT_EQ(V("select SITUACAO from PEDIDOS where NROPEDIDO = 10"), "1");
}

TEST_F(GerarFaturamentoTest, ProductGroupsOfTwoCompaniesMakeOneSaleEach) {
    Executar("INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE) VALUES (2, 'Filial', 10)");
    // The company is reached through the product's group: product 100 belongs to group 1 of
    // company 1 and product 101 to group 2 of company 2. The order is split along that line, and
    // the last sale, here company 2's, is the one returned.
    Executar("INSERT INTO GRUPOS (CODGRUPO, DESCRICAO, CODEMPRESA) VALUES (1, 'Grãos', 1)");
    Executar("INSERT INTO GRUPOS (CODGRUPO, DESCRICAO, CODEMPRESA) VALUES (2, 'Óleos', 2)");
    Executar("UPDATE PRODUTOS SET CODGRUPO = 1 WHERE CODPRODUTO = 100");
    Executar("UPDATE PRODUTOS SET CODGRUPO = 2 WHERE CODPRODUTO = 101");
    const std::int32_t ultima = Faturar(10);
    EXPECT_EQ(V("select count(*) from VENDAS"), "2");
    EXPECT_EQ(V("select CODEMPRESA from VENDAS where NROVENDA = " + std::to_string(ultima)), "2");
    // Joining NULL to text gives NULL, so "<null>" here means that NROVENDAVINC is empty even
    // though the sale has a company. Using ultima - 1 relies on the two sales getting consecutive
    // numbers.
    EXPECT_EQ(V("select CODEMPRESA || ':' || NROVENDAVINC from VENDAS where NROVENDA = " + std::to_string(ultima - 1)),
              "<null>")
        << "the first sale ties to none";
    EXPECT_EQ(V("select list(CODPRODUTO) from VENDAS_PRODS where NROVENDA = " + std::to_string(ultima)), "101");
}

// A manifest is a row of VENDAS with nature 5.904.1 and its number in NRODOCUMENTO, so orders
// refer to 900 and not to sale number 1. The constructor writes 900 alone; 901 is inserted by the
// test that needs it.
class FaturamentoManifestoTest : public GerarFaturamentoTest {
protected:
    // Manifest 900 of seller 1 (open, limit in the future) and a newer one, 901.
    FaturamentoManifestoTest()
        : GerarFaturamentoTest(R"(
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, CODNATOPER, NRODOCUMENTO, SITUACAO, DATALIMITE_MAN)
                VALUES (1, 1, 1, '5.904.1', 900, 'I', DATEADD(5 DAY TO CURRENT_DATE));
        )") {}
};

TEST_F(FaturamentoManifestoTest, AnOrderOfAnOlderOrClosedManifestIsCancelledForGood) {
    Executar("UPDATE PEDIDOS SET NROMANIFESTO = 900 WHERE NROPEDIDO = 10");
    Executar(
        "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, CODNATOPER, NRODOCUMENTO, SITUACAO, DATALIMITE_MAN) "
        "VALUES (2, 1, 1, '5.904.1', 901, 'I', DATEADD(5 DAY TO CURRENT_DATE))");
    EXPECT_EQ(Falha([&] { Faturar(10); }), "[AVISO] O Pedido foi cancelado, último manifesto cadastrado 901");
    // Undoes what is still pending, so the state 4 read next can only come from a commit made by
    // the billing before it raised the error. The link to manifest 900, written by the test,
    // survives as well, and the second half relies on it.
    banco.tr.rollback();
    banco.tr.start();
    EXPECT_EQ(V("select SITUACAO from PEDIDOS where NROPEDIDO = 10"), "4") << "survives the caller's rollback";

    // Reopens the order, then removes 901 so that 900 is the latest manifest again, and closes
    // 900. This leaves the closed flag as the one reason to cancel.
    Executar("UPDATE PEDIDOS SET SITUACAO = 1 WHERE NROPEDIDO = 10");
    Executar("DELETE FROM VENDAS WHERE NROVENDA = 2");
    Executar("UPDATE VENDAS SET FECHAMENTO = 'T' WHERE NROVENDA = 1");
    // Drops the generator of the failed run; the next Faturar builds a new one, which carries
    // nothing over from it.
    gerador.reset();
    EXPECT_EQ(Falha([&] { Faturar(10); }), "[AVISO] O Pedido foi cancelado pois o manifesto vinculado está fechado!");
    banco.tr.rollback();
    banco.tr.start();
    EXPECT_EQ(V("select SITUACAO from PEDIDOS where NROPEDIDO = 10"), "4");
}

TEST_F(FaturamentoManifestoTest, TheLotsTheSellerCarriesArePostedForAManifestOrder) {
    // Both modules are switched on, so lot control is active and the lots are taken from what the
    // seller carries.
    Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Controle de Lotes')");
    Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Controlar lotes pronta entrega por webservice')");
    Executar("UPDATE PRODUTOS SET CONTROLA_LOTE = 'S' WHERE CODPRODUTO = 100");
    Executar("INSERT INTO LOTES (NROLOTE, LOTE, DATA_VALIDADE) VALUES (1, 'L1', DATEADD(90 DAY TO CURRENT_DATE))");
    Executar("INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, TIPO, QTDE, NROLOTE) VALUES (1, 100, 'E', 10, 1)");
    // Manifest 900, which is sale 1, put 5 of lot 1 in seller 1's hands. That covers the 2 the
    // order needs from it.
    Executar("INSERT INTO LOTES_MOV (NROVENDA, CODPRODUTO, NROLOTE, QTDE, CODVENDEDOR) VALUES (1, 100, 1, 5, 1)");
    Executar("UPDATE PEDIDOS SET NROMANIFESTO = 900 WHERE NROPEDIDO = 10");
    EXPECT_GT(Faturar(10), 0);
    // One entry is expected: item 1 takes 2 from lot 1. Product 101 is not marked with
    // CONTROLA_LOTE, so item 2 gets no lot row.
    EXPECT_EQ(V("select list(NROITEM_PEDIDO || ':' || NROLOTE || '=' || QTDE) from LOTES_MOV where NROPEDIDO = 10"),
              "1:1=2.0000");
    EXPECT_EQ(V("select NROMANIFESTO from VENDAS where NROVENDA = (select NROVENDA from PEDIDOS where NROPEDIDO = 10)"),
              "900");
}

TEST(TotaisComTentativas, RetriesEveryThreeSecondsAtMostSixTimes) {
    int tentativas = 0, esperas = 0;
    std::chrono::milliseconds espera{0};
    // Records the length of the pause without sleeping, so the three seconds can be checked in a
    // test that finishes at once.
    auto esperar = [&](std::chrono::milliseconds ms) {
        ++esperas;
        espera = ms;
    };
    ExecutarComTentativas(
        [&] {
            // Fails on the first two attempts and succeeds on the third. That makes three attempts
            // with two pauses, since a pause follows a failure and not the success.
            if (++tentativas <= 2) throw platform::Exception("lock conflict");
        },
        TGerarFaturamento_DSTAux::kTentativasTotais, TGerarFaturamento_DSTAux::kEsperaTotais, esperar);
    EXPECT_EQ(tentativas, 3);
    EXPECT_EQ(esperas, 2);
    EXPECT_EQ(espera, std::chrono::milliseconds(3000));

    tentativas = esperas = 0;
    EXPECT_EQ(Falha([&] {
                  // Numbers its own failures, so the message shows which exception came out.
                  // "falha 6" means the last one is passed on to the caller, and the 5 pauses
                  // below mean that there is no wait after the final attempt.
                  ExecutarComTentativas([&] { throw platform::Exception("falha " + std::to_string(++tentativas)); },
                                        TGerarFaturamento_DSTAux::kTentativasTotais,
                                        TGerarFaturamento_DSTAux::kEsperaTotais, esperar);
              }),
              "falha 6");
    EXPECT_EQ(esperas, 5);
}

TEST_F(GerarFaturamentoTest, ChangeCFOPTurnsOnSiteInterstateNaturesInState) {
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, OPER_PRESENCIAL) VALUES ('6.102', 'Fora', NULL)");
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, OPER_PRESENCIAL) VALUES ('6.108', 'Presencial', 'T')");
    quenzo::TDadosAux& dados = banco.dados();
    // The leading 6 alone does not change the code: this nature has no OPER_PRESENCIAL and comes
    // back as it went in.
    EXPECT_EQ(Gerador().ChangeCFOP("6.102", dados, "E"), "6.102");
    // The first digit is exchanged and the rest kept. This test inserts no 5.108, so a caller that
    // needs the nature's row must check that it exists.
    EXPECT_EQ(Gerador().ChangeCFOP("6.108", dados, "E"), "5.108");
    EXPECT_EQ(Gerador().ChangeCFOP("5.102", dados, "F"), "5.102");
    EXPECT_EQ(Gerador().CalculaPromocao("100", 1, "PC", 5, 1), 0) << "no promotion";
}

// Adds an exchange order whose own item differs from the indemnity's products. Figures such as
// 13.5 can then come from PEDIDOS_INDENIZ_PRODS alone and not from the order's 1 x 10.00.
class IndenizacaoTest : public GerarFaturamentoTest {
protected:
    // Exchange order 20 of client 5 in load list 3, with indemnity 1: products 100 (2 at 5.00) and 101 (1 at 3.50).
    IndenizacaoTest()
        : GerarFaturamentoTest(R"(
            INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, RENDIMENTO,
                                 EMITE_NOTA_DEVOL, PADRAO_PEDIDO) VALUES (20, 'T', 5, 1, 1, 1, 1, 1, 'N', 'P');
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (20, 1, 100, 1, 10, 'PC');
            INSERT INTO ROMANEIO_DST (NROROMANEIO) VALUES (3);
            INSERT INTO ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO) VALUES (3, 20);
            INSERT INTO PEDIDOS_INDENIZ (NROINDENIZ, NROPEDIDO) VALUES (1, 20);
            INSERT INTO PEDIDOS_INDENIZ_PRODS (NROINDENIZ, CODPRODUTO, QTDE, PRECO, UN) VALUES (1, 100, 2, 5, 'PC');
            INSERT INTO PEDIDOS_INDENIZ_PRODS (NROINDENIZ, CODPRODUTO, QTDE, PRECO, UN) VALUES (1, 101, 1, 3.5, 'PC');
        )") {}
};

TEST_F(IndenizacaoTest, TheIndemnityBecomesABilledDevolutionOrderOfTheLoadList) {
    // The lambda is called on the spot and serves just to build the parameters inside the call.
    // Type "T" has to be set, because Faturar would otherwise fill in "V".
    const std::int32_t venda = Faturar(20, [] {
        TParamsFaturamento p;
        p.Tipo = "T";
        return p;
    }());
    EXPECT_GT(venda, 0);
    // The billing writes the number of the new devolution order back to the indemnity, which is
    // how the test finds it.
    const std::string d = V("select NROPEDIDO_DEVOL from PEDIDOS_INDENIZ where NROINDENIZ = 1");
    ASSERT_NE(d, "<null>");
    EXPECT_EQ(V("select TIPO from PEDIDOS where NROPEDIDO = " + d), "D");
    // The total is 2 x 5.00 + 1 x 3.50 = 13.50, and the quantity below is 2 + 1 = 3.
    EXPECT_EQ(V("select VALTOTAL from PEDIDOS where NROPEDIDO = " + d), "13.5");
    EXPECT_EQ(V("select TOTQTDE from PEDIDOS where NROPEDIDO = " + d), "3");
    EXPECT_EQ(V("select OBS from PEDIDOS where NROPEDIDO = " + d), "DEVOLUÇÃO REFERENTE AO PEDIDO DE TROCA NRO 20");
    EXPECT_EQ(V("select list(NROITEM) from PED_PRODS where NROPEDIDO = " + d), "1,2");
    EXPECT_EQ(V("select NROROMANEIO from ROMANEIO_PED_DST where NROPEDIDO = " + d), "3");
    EXPECT_NE(V("select NROVENDA from PEDIDOS where NROPEDIDO = " + d), "<null>") << "billed at once";
    EXPECT_EQ(V("select CODNATOPER from VENDAS where NROVENDA = " + std::to_string(venda)), "5.949.1");
    // The devolution order is billed within the same call and gets a sale of its own. The number
    // returned must still be the exchange order's, not that of the inner billing.
    EXPECT_EQ(V("select NROVENDA from PEDIDOS where NROPEDIDO = 20"), std::to_string(venda))
        << "the outer call answers its own sale";
}

TEST_F(IndenizacaoTest, AnIndemnityProductWithoutUnitStopsTheBilling) {
    Executar("UPDATE PEDIDOS_INDENIZ_PRODS SET UN = NULL WHERE CODPRODUTO = 101");
    TParamsFaturamento p;
    p.Tipo = "T";
    // The message lists the product codes with a comma after each, which explains the comma and
    // the two spaces after 101.
    EXPECT_EQ(Falha([&] { Faturar(20, p); }),
              "[AVISO] Pedido 20, indenização do(s) produto(s) 101,  sem UN válida definida!");
}

// Client 8 has the same CNPJ as company 1 and belongs to seller 1. The exchange order is issued to
// the client that meets both conditions, so changing either one in these rows makes the lookup
// fail.
class TrocaTest : public GerarFaturamentoTest {
protected:
    // Load list 4 with order 30 of client 5 (exchanges of products 100 and 101) and cancelled order 31.
    TrocaTest()
        : GerarFaturamentoTest(R"(
            UPDATE PRODUTOS SET PRECOVENDA = 4 WHERE CODPRODUTO IN (100, 101);
            INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, CNPJ, CODVENDEDOR)
                VALUES (8, 'Empresa', 10, 'J', '12345678000195', 1);
            INSERT INTO PEDIDOS_NATUREZA (TIPOPEDIDO, CODNATOPER, CODEMPRESA) VALUES ('T', '5.949.1', 1);
            INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, SITUACAO) VALUES (30, 'V', 5, 1, 1, 3);
            INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, SITUACAO) VALUES (31, 'V', 5, 1, 1, 4);
            INSERT INTO ROMANEIO_DST (NROROMANEIO) VALUES (4);
            INSERT INTO ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO) VALUES (4, 30);
            INSERT INTO ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO) VALUES (4, 31);
            INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (1, 30, 100, 2);
            INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (2, 30, 101, 1);
            INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (3, 31, 100, 9);
        )") {}
    // Bills the exchanges of load list 4 with the order type given; the other arguments stay at
    // neutral values unless a test says otherwise.
    std::int32_t Troca(std::string_view tipo, bool naoRealiz = false) {
        return Gerador().GerarPedidoTroca(4, 1, banco.dados(), "", tipo, 0, 0, nullptr, false, naoRealiz, 0);
    }
};

TEST_F(TrocaTest, TheExchangesOfALoadListBecomeOneBilledOrder) {
    const std::int32_t novo = Troca("T");
    ASSERT_GT(novo, 0);
    const std::string n = std::to_string(novo);
    EXPECT_EQ(V("select CODCLIENTE from PEDIDOS where NROPEDIDO = " + n), "8") << "the company's own client";
    // Both products cost 4.00, so the total is (2 + 1) x 4.00 = 12.00. Had the 9 of cancelled
    // order 31 been counted, it would be 48.00.
    EXPECT_EQ(V("select VALTOTAL from PEDIDOS where NROPEDIDO = " + n), "12") << "the cancelled order counts not";
    EXPECT_EQ(V("select OBS from PEDIDOS where NROPEDIDO = " + n), "NOTA FISCAL REFERENTE AO ROMANEIO NRO 4");
    EXPECT_EQ(V("select list(NROITEM || ':' || CODPRODUTO) from PED_PRODS where NROPEDIDO = " + n), "1:100,2:101");
    // The load list keeps the number of the exchange order made for it, so the order can be found
    // from the list later.
    EXPECT_EQ(V("select NROPEDIDO_TROCA from ROMANEIO_DST where NROROMANEIO = 4"), n);
    EXPECT_NE(V("select NROVENDA from PEDIDOS where NROPEDIDO = " + n), "<null>");
}

TEST_F(TrocaTest, ExchangeChecks) {
    // Load list 99 has no rows at all. The answer is 0 without an error, even though nothing was
    // billed.
    EXPECT_EQ(Gerador().GerarPedidoTroca(99, 1, banco.dados(), "", "T", 0, 0, nullptr, false, false, 0), 0)
        << "no exchanges: nothing";
    Executar("UPDATE PRODUTOS SET PRECOVENDA = 0 WHERE CODPRODUTO = 101");
    EXPECT_EQ(Falha([&] { Troca("T"); }),
              "[AVISO] Erro ao gerar faturamento de trocas, produto 101 sem preço informado");
    // Repairs the price before breaking the next condition, so a single thing is wrong at a time
    // and the message can be tied to it.
    Executar("UPDATE PRODUTOS SET PRECOVENDA = 4 WHERE CODPRODUTO = 101");
    Executar("UPDATE CLIENTES SET CODVENDEDOR = NULL WHERE CODCLIENTE = 8");
    EXPECT_EQ(Falha([&] { Troca("T"); }),
              "[AVISO] Cliente para emissão da nota de troca não foi localizado, cadastre um cliente com o CNPJ da "
              "empresa e código de vendedor 1");
    Executar("UPDATE CLIENTES SET CODVENDEDOR = 1 WHERE CODCLIENTE = 8");
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('5.949.2', 'Outra')");
    // Gives the unknown type "X" a nature, so the call gets past that lookup and fails at the type
    // itself.
    Executar("INSERT INTO PEDIDOS_NATUREZA (TIPOPEDIDO, CODNATOPER, CODEMPRESA) VALUES ('X', '5.949.2', 1)");
    EXPECT_EQ(Falha([&] { Troca("X"); }), "[AVISO] Erro ao gerar pedido de troca, tipo de pedido desconhecido: X");
    // The order row is there although the call failed. A caller that catches this error must not
    // take it to mean that nothing was written.
    EXPECT_EQ(V("select count(*) from PEDIDOS where TIPO = 'X'"), "1") << "raised after the order was written";
}

// The rows reach manifest 900 in three ways: the load through its own NRODOCUMENTO, sales,
// bonuses, returns and exchanges through NROMANIFESTO, and reloads through NRORECARGA. Natures and
// note type separate the movements: 5.901.1 for the sale, 5.910.1 for the bonus and an entry note
// for the return.
class ManifestosTest : public ::testing::Test {
protected:
    // Manifest 900 of company 1 and seller 1: 10 of product 100 loaded; sold 6, bonus 1, exchanged 1, returned 2,
    // reloaded 3 (sales 15 and 16 reload 1 more each); product 101 only reloaded.
    ManifestosTest()
        : banco(std::string(kCadastro) + R"(
            INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, EMITEDUPL) VALUES ('5.910.1', 'Bonif', 'F');
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, CODNATOPER, NRODOCUMENTO, SITUACAO, DATAEMISSAONF)
                VALUES (1, 1, 1, '5.904.1', 900, 'I', CURRENT_DATE);
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (1, 1, 100, 10);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, NROMANIFESTO, SITUACAO, TIPONOTA)
                VALUES (2, 1, '5.901.1', 900, 'N', 'S');
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (2, 1, 100, 6);
            INSERT INTO PEDIDOS (NROPEDIDO, TIPO, NROVENDA, CODEMPRESA) VALUES (40, 'V', 2, 1);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, NROMANIFESTO, SITUACAO, TIPONOTA)
                VALUES (3, 1, '5.910.1', 900, 'N', 'S');
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (3, 1, 100, 1);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, NROMANIFESTO, SITUACAO, TIPONOTA)
                VALUES (4, 1, '1.202.1', 900, 'N', 'E');
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (4, 1, 100, 2);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, NRORECARGA, SITUACAO) VALUES (5, 1, '5.904.1', 900, 'I');
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (5, 1, 100, 3);
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (5, 2, 101, 4);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, NRORECARGA, SITUACAO) VALUES (15, 1, '5.904.1', 900, 'I');
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (15, 1, 100, 1);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, NRORECARGA, SITUACAO) VALUES (16, 1, '5.904.1', 900, 'I');
            INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (16, 1, 100, 1);
            INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODEMPRESA) VALUES (41, 'T', 1);
            INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE, NROMANIFESTO) VALUES (1, 41, 100, 1, 900);
        )") {
        // The manifest and the company are fields, not arguments, so they have to be set before
        // the first query on m.
        m.NroManifesto = 900;
        m.CodEmpresa = 1;
    }
    testsupport::BancoDadosAux banco;
    TManifestos_Aux m{banco.tdb.db(), banco.tr};
};

TEST_F(ManifestosTest, BalancesOfTheLoadPerProduct) {
    // Leaves two reloads out by sale number. With them the reloaded quantity of product 100 would
    // be 3 + 1 + 1 = 5 and both balances would be 2 higher.
    m.SemNroRecarga = {15, 16};
    // An empty product list asks for the whole manifest; the last check of this test passes a code
    // to narrow it to one product.
    const auto& d = m.DetalharManifesto({});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].CodProduto, "100");
    EXPECT_DOUBLE_EQ(d[0].QtdeCarga, 10);
    EXPECT_DOUBLE_EQ(d[0].QtdeVend, 6);
    EXPECT_DOUBLE_EQ(d[0].QtdeBonif, 1);
    EXPECT_DOUBLE_EQ(d[0].QtdeTroca, 1);
    EXPECT_DOUBLE_EQ(d[0].QtdeRet, 2);
    EXPECT_DOUBLE_EQ(d[0].QtdeRec, 3) << "sales 15 and 16 left out";
    // Load plus reload, less what was sold, given, exchanged and returned: 10 + 3 - 6 - 1 - 1 - 2
    // = 3. The balance for return leaves the 2 already returned in, hence 5.
    EXPECT_DOUBLE_EQ(d[0].Saldo, 3);
    EXPECT_DOUBLE_EQ(d[0].SaldoParaRetorno, 5);
    EXPECT_DOUBLE_EQ(d[0].MediaDiariaVendas, 0) << "emitted today, not closed";
    EXPECT_EQ(d[1].CodProduto, "101") << "reload-only products come last";
    EXPECT_DOUBLE_EQ(d[1].QtdeCarga, 0);
    EXPECT_DOUBLE_EQ(d[1].QtdeRec, 4);
    // Excludes sale 1, the manifest's own load. Product 100 is still listed with a load of 0, and
    // at(0) would throw if it had dropped out.
    m.SemNroCarga = 1;
    EXPECT_DOUBLE_EQ(m.DetalharManifesto({"100"}).at(0).QtdeCarga, 0);
}

TEST_F(ManifestosTest, LastOpenManifestAndClosedFlag) {
    EXPECT_EQ(m.UltimoManifestoVendedor(1), 0) << "no limit date: not open";
    Query q(banco.tdb.db(), banco.tr);
    // A limit date of tomorrow is what makes the manifest count as open; until now the column was
    // empty.
    q.setSql("UPDATE VENDAS SET DATALIMITE_MAN = DATEADD(1 DAY TO CURRENT_DATE) WHERE NROVENDA = 1");
    q.execute();
    EXPECT_EQ(m.UltimoManifestoVendedor(1), 900);
    // Seller 2 has no manifest and points to seller 1 through CODVENDEDOR_EQUIP, so the search
    // falls back to that seller's.
    q.setSql("INSERT INTO VENDEDORES (CODVENDEDOR, NOME, CODVENDEDOR_EQUIP) VALUES (2, 'Equipe', 1)");
    q.execute();
    EXPECT_EQ(m.UltimoManifestoVendedor(2), 900) << "the group seller's manifest";
    // FECHAMENTO is still empty here, and an empty flag means open; it takes the 'T' written below
    // to close the manifest.
    EXPECT_FALSE(m.Fechado(1));
    EXPECT_FALSE(m.Fechado(2)) << "issued to another seller";
    q.setSql("UPDATE VENDAS SET FECHAMENTO = 'T' WHERE NROVENDA = 1");
    q.execute();
    EXPECT_TRUE(m.Fechado(1));
    // The manifest field still holds 900 at this point, so this check concerns the argument.
    // CobrancasManifesto looks at the field instead, which is why it is set to 0 before that call.
    EXPECT_EQ(Falha([&] { m.SaldoACobrar(""); }), "[AVISO] Falta informar o nro do manifesto");
    m.NroManifesto = 0;
    EXPECT_EQ(Falha([&] { m.CobrancasManifesto({}, {}); }), "[AVISO] Falta informar o nro do manifesto");
}

}  // namespace
