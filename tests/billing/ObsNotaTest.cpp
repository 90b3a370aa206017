// Observation texts of an invoice by the fiscal calculator (OBSNota) and the
// client's NF-e observation fields (LancarOBSNFE), over a real embedded database.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "billing/UCalculoFiscal.h"
#include "billing/UCalculoObs.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;

// Base rows that each test extends or updates. EMPRESAS is only updated here, so company 1 must
// already exist in the test database. Sale 1 belongs to client 100, whose city leads to SP and its
// 18%. Nature 5.102 starts without a CODTIPO, and classes 5 and 6 carry different NCM codes so
// that grouping by NCM can be told apart.
constexpr const char* kCadastros = R"(
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('SP', 18);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (10, 'São Paulo', 'SP', 1058);
    UPDATE EMPRESAS SET CODCIDADE = 10, ENQUADRAMENTO = 3 WHERE CODEMPRESA = 1;
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, DESTACARSTRETIDO, OBSADICIONAIS)
        VALUES (100, 'Cliente', 10, 'T', 'Cliente especial. ');
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM, DESCRICAO) VALUES (5, '22021000', 'Refrigerantes');
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM, DESCRICAO) VALUES (6, '22030000', 'Cervejas');
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO) VALUES (1, 'Produto');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('5.102', 'Venda');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, DESCRICAO, CALCICMS, CALCSUBST) VALUES ('000', 'Tributada', 'T', 'F');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, DESCRICAO, CALCICMS, CALCSUBST) VALUES ('060', 'ST cobrado', 'F', 'T');
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE, CODVENDEDOR, CODNATOPER, TIPODOC, TIPONOTA, NROMANIFESTO,
        NRORECARGA, NROVENDA_ESTORNO, PERCDESCONTO) VALUES (1, 1, 100, 5, '5.102', 'E', 'S', 0, 0, 0, 0);
)";

// Numeric columns of the in-memory item set. The constructor gives each the scale -4, fixed point
// with four decimals, so a rate of 33.33 keeps its digits.
const char* const kCamposItem[] = {"QTDE",          "PRECO",        "PRECO_S_DESC",   "VALTOTAL",        "VALORFRETE",
                                   "VALDESPOUTRAS", "VALORSEGURO",  "PERCICMS",       "PERCIPI",         "PERC_ST",
                                   "PERCICMS_ST",   "PERCREDUCAO",  "PERCREDUCAO_ST", "PERCDIFERIMENTO", "MOT_DES_ICMS",
                                   "VALICMS",       "PERCICMSEFET", "PERCREDEFET"};

// Fixture for the text tests: a test changes rows by SQL, then calls Obs() and compares the texts.
// Items live in two places that are not synchronised: Item() writes to the table VENDAS_PRODS,
// while prods is a memory set that stays empty unless a test appends to it. A step reading one
// does not see rows put in the other.
class ObsNotaTest : public ::testing::Test {
protected:
    ObsNotaTest() : banco(kCadastros) {
        // clang-format off
        std::vector<platform::db::FieldDef> campos = {{"NROVENDA", FieldType::Integer},
                                                       {"NROITEM", FieldType::Integer},
                                                       {"CODPRODUTO", FieldType::Integer},
                                                       {"CODNATOPER", FieldType::Varchar, 0, 10},
                                                       {"SITTRIB", FieldType::Varchar, 0, 4}};
        // clang-format on
        for (const char* c : kCamposItem) campos.push_back({c, FieldType::Bigint, -4});
        prods.DefineFields(campos);
        prods.CreateDataSet();
    }

    // Installation data first (the data-access object reads modules and profiles once), then the texts.
    TObs Obs(int cliente = 0) {
        // Built at the first call and then kept, so a profile or module inserted later goes
        // unnoticed until the test calls dados.reset(). Changes to company, client or nature rows
        // need no reset.
        if (!dados) dados = std::make_unique<quenzo::TDadosAux>(banco.tdb.db(), banco.tr);
        // Reopened at each call, so an UPDATE of VENDAS between two calls is seen. It is a member
        // rather than a local because the LancarOBSNFE test goes on using the open set after Obs()
        // has returned.
        vendas = std::make_unique<DataSet>(banco.tdb.db(), banco.tr, "TbVendas");
        vendas->SetSql("SELECT * FROM VENDAS WHERE NROVENDA = 1");
        vendas->Open();
        TCalculoFiscal c(banco.tdb.db(), banco.tr, *dados, *vendas, prods, nullptr, TSender::seVendas);
        // With the default cliente of 0 the client's own observation, 'Cliente especial. ', stays
        // out of the expected texts. Client 100 still counts for other steps, such as its CNAE or
        // CONTRIBUINTE, because the sale row names it.
        return c.OBSNota(1, "5.102", cliente, false, 0, 0, 0, 0, 0, 0);
    }

    // Runs one statement in the transaction that the calculator also receives, so the rows are
    // visible to it without a commit.
    void Executar(const std::string& sql) {
        platform::db::Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Both strings are spliced in after four fixed columns, so each must be empty or begin with a
    // comma, and they must list the same number of entries. The product is always 1 and the
    // quantity 1; a test that needs another quantity updates the row afterwards.
    void Item(int nro, const std::string& colunas, const std::string& valores) {
        Executar("INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE" + colunas + ") VALUES (1, " +
                 std::to_string(nro) + ", 1, 1" + valores + ")");
    }
    // Has to run before the first Obs() of a test, or be followed by dados.reset(), to have an
    // effect.
    void Perfil(const std::string& p) {
        Executar("INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('" + p + "', 50)");
    }

    // Declared before the members that use its connection and transaction: members are destroyed
    // in reverse order, so the database outlives dados, vendas and prods.
    testsupport::BancoDadosAux banco;
    std::unique_ptr<quenzo::TDadosAux> dados;
    std::unique_ptr<DataSet> vendas;
    DataSet prods{"TbVendas_Prods"};
};

// The baseline for the other tests: a plain item with CST 000 adds nothing, so any text they get
// comes from the rows they insert.
TEST_F(ObsNotaTest, ASaleWithNothingToSayGivesThreeEmptyTexts) {
    Item(1, ", SITTRIB", ", '000'");
    const TObs o = Obs();
    EXPECT_EQ(o.OBSCorpo, "");
    EXPECT_EQ(o.DadosAdic, "");
    EXPECT_EQ(o.ObsFisco, "");
}

TEST_F(ObsNotaTest, MessagesOfTheItemsRulesAndTheClientsObservations) {
    Executar("INSERT INTO MENSNATOPERACAO (CODMENSAGEM, DESCRICAO) VALUES (10, 'Texto do corpo')");
    Executar("INSERT INTO MENSNATOPERACAO (CODMENSAGEM, DESCRICAO) VALUES (11, 'Texto adicional')");
    // TIPOOBS picks the destination: 'C' sends message 10 to OBSCorpo, 'D' sends message 11 to
    // DadosAdic and also to ObsFisco.
    Executar("INSERT INTO CONFIG_OPERACOES_OBS (CODCONFIG, CODMENSAGEM, TIPOOBS) VALUES (1, 10, 'C')");
    Executar("INSERT INTO CONFIG_OPERACOES_OBS (CODCONFIG, CODMENSAGEM, TIPOOBS) VALUES (1, 11, 'D')");
    Item(1, ", CODCONFIGOPER", ", 1");
    Item(2, ", CODCONFIGOPER", ", 1");  // the same rule gives its messages once
    const TObs o = Obs(100);
    EXPECT_EQ(o.OBSCorpo, "Texto do corpo");
    // The client's text comes first and keeps its trailing blank before the line break.
    EXPECT_EQ(o.DadosAdic, "Cliente especial. \r\nTexto adicional");
    EXPECT_EQ(o.ObsFisco, "\r\nTexto adicional") << "built, not trimmed";
}

TEST_F(ObsNotaTest, ObservationsOfTheOrders) {
    for (int p : {7, 8}) {
        // Order 8 has a line break inside its observation, which the first layout keeps and the
        // one-line layout turns into a blank.
        Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA, OBSADICIONAIS) VALUES (" + std::to_string(p) + ", 1, '" +
                 (p == 7 ? "Entregar cedo" : "Ligar\r\nantes") + "')");
        // Ties item 1 of each order to item 1 of the sale, in addition to the NROVENDA on the
        // order itself.
        Executar("INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, NROITEM_VEN) VALUES (" +
                 std::to_string(p) + ", 1, 1, 1)");
    }
    // The default layout separates with a bare \r, while the break inside order 8's text stays
    // \r\n; the comparison is exact, so the two must not be unified carelessly.
    EXPECT_EQ(Obs().DadosAdic, "Pedido Nº 7\rEntregar cedo\r\rPedido Nº 8\rLigar\r\nantes");
    // Drops the data-access object so that the next Obs() builds one that reads the profile added
    // below.
    dados.reset();
    Perfil("PerfilObsPedidosEmLinha");
    EXPECT_EQ(Obs().DadosAdic, "Pedido Nº 7: Entregar cedo, Pedido Nº 8: Ligar antes");
}

TEST_F(ObsNotaTest, RetainedSTPerNCM) {
    Executar("UPDATE EMPRESAS SET DESTACAR_BASESTRET = 'T' WHERE CODEMPRESA = 1");
    // Items 1 and 2 share class 5 and are summed: base 100 + 20.5 = 120,50 and value 18 + 3.69 =
    // 21,69. The substitute value 7,50 comes from item 1 alone. PERC_ST is 0 here and left null in
    // item 2; both count as no ST of the item's own.
    Item(1, ", SITTRIB, CODCLASSFISCAL, PERC_ST, BASESTRET, VALICMSSTRET, VALICMSSUBSTITUTO",
         ", '060', 5, 0, 100, 18, 7.5");
    Item(2, ", SITTRIB, CODCLASSFISCAL, BASESTRET, VALICMSSTRET", ", '060', 5, 20.5, 3.69");
    // Class 6 forms its own NCM line, which says 'consultar' in place of amounts.
    Item(3, ", SITTRIB, CODCLASSFISCAL, BASESTRET", ", '060', 6, 10");  // a base without value
    // PERC_ST 30 keeps this item out of the sum; with it the base of NCM 22021000 would be 219,50.
    Item(4, ", SITTRIB, CODCLASSFISCAL, PERC_ST, BASESTRET, VALICMSSTRET", ", '060', 5, 30, 99, 99");  // ST of its own
    EXPECT_EQ(Obs().DadosAdic,
              "NCM: 22021000 Base ST retido : R$ 120,50 Valor ST retido : R$ 21,69 Valor ICMS Substituto : R$ 7,50"
              "\r\nNCM: 22030000 consultar");
    Executar("UPDATE EMPRESAS SET DESTACAR_BASESTRET_UNIT = 'T' WHERE CODEMPRESA = 1");
    // The amounts do not change because each item has quantity 1; what this shows is the wording.
    // Comparing the position with 0 checks how the text begins and leaves the rest open.
    EXPECT_EQ(Obs().DadosAdic.find("NCM: 22021000 Base ST retido unitário: R$ 120,50 Valor ST retido unitário: R$ "
                                   "21,69 Valor ICMS Substituto unitário: R$ 7,50"),
              0u);
    // Printed with the items instead.
    Executar("UPDATE CONFIG SET IMP_INFADPROD = 'T'");
    // Two conditions are set together: the general option and an active row whose CAMPO names this
    // field. The company's two flags stay 'T', yet the text becomes empty.
    Executar("INSERT INTO IMP_INFADPROD (NRO, CAMPO, SITUACAO) VALUES (1, 'BC ICMS-ST Retido', 'T')");
    EXPECT_EQ(Obs().DadosAdic, "");
}

TEST_F(ObsNotaTest, DesoneratedUnitsAndLinkedOrders) {
    Executar(
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamento - Exibir unidades/qtde nas OBS Adicionais')");
    // One item feeds three lines: VALICMS_DESON gives the 12,50, UN with its quantity the unit
    // totals, and ITEM_VINCULADO with NROPEDIDO_VEN the order 55.
    Item(1, ", UN, CODCLASSFISCAL, MOT_DES_ICMS, VALICMS_DESON, ITEM_VINCULADO, NROPEDIDO_VEN",
         ", 'UN', 5, 7, 12.5, 'T', 55");
    // Item() always inserts quantity 1, so the fraction is set here; it shows that the total is
    // written as 3,5 without padding zeros.
    Executar("UPDATE VENDAS_PRODS SET QTDE = 3.5 WHERE NROITEM = 1");
    Item(2, ", UN", ", 'CX'");
    Executar("UPDATE VENDAS_PRODS SET QTDE = 2 WHERE NROITEM = 2");
    // Units come out in alphabetical order, CX before UN, although the UN item was inserted first.
    EXPECT_EQ(Obs().DadosAdic,
              "Valor do ICMS Desonerado R$ 12,50.\r\nTotal de Unidades: CX = 2, UN = 3,5\r\n"
              "Nota fiscal referente ao pedido de venda 55");
}

// The same item is asked for twice and only the profile changes in between, so the text can come
// from nothing else.
TEST_F(ObsNotaTest, DeferredICMSOnlyUnderTheStateProfiles) {
    Item(1, ", SITTRIB, PERCDIFERIMENTO, BASEICMS, VALICMS, VALICMSOPER, VALICMSDIFER",
         ", '051', 33.33, 1000, 66.67, 100, 33.33");
    EXPECT_EQ(Obs().DadosAdic, "");
    dados.reset();
    Perfil("PerfilDiferimentoRs");
    const std::string texto =
        "Operação com diferimento parcial do imposto no valor de R$ 66,67 (33,33% de R$ 100,00), RICMS-RS, Decreto "
        "37.699/97, Livro III, art.1º-K.\"";
    const TObs o = Obs();
    EXPECT_EQ(o.DadosAdic, texto);
    // ObsFisco keeps the line break it was built with, even when the text is the only one.
    EXPECT_EQ(o.ObsFisco, "\r\n" + texto);
}

TEST_F(ObsNotaTest, PartialInvoiceOfALoadManifest) {
    // The load went out on invoice 3 of 10/06/2024; the item without rate takes the client's 18%.
    Executar(
        "INSERT INTO VENDAS (NROVENDA, NRODOCUMENTO, NROMANIFESTO, TIPONOTA, DATA) "
        "VALUES (2, 3, 0, 'S', '2024-06-10')");
    // The 3 matches sale 2 by its NRODOCUMENTO, not by its NROVENDA; the date in the text is that
    // sale's DATA.
    Executar("UPDATE VENDAS SET NROMANIFESTO = 3 WHERE NROVENDA = 1");
    for (int i : {1, 2}) {
        // This step takes its items from prods, so they are appended to the memory set instead of
        // being inserted through Item().
        prods.Append();
        prods.FieldByName("NROVENDA").SetAsInteger(1);
        prods.FieldByName("NROITEM").SetAsInteger(i);
        prods.FieldByName("CODPRODUTO").SetAsInteger(1);
        prods.FieldByName("CODNATOPER").SetAsString("5.102");
        // Only the item with CST 000 enters the amounts: base 100 and 18% of it, 18,00. Counting
        // the 060 item too would give 200,00 and 36,00. PERCICMS is left unset on purpose of the
        // fallback rate.
        prods.FieldByName("SITTRIB").SetAsString(i == 1 ? "000" : "060");
        prods.FieldByName("QTDE").SetAsFloat(1);
        prods.FieldByName("PRECO").SetAsFloat(100);
        prods.FieldByName("VALTOTAL").SetAsFloat(100);
        prods.Post();
    }
    EXPECT_EQ(Obs().DadosAdic,
              "NFe parcial ref. ao Manifesto nº 3 de 10/06/2024.\r\nMercadorias sujeitas ao regime de ST, protocolo "
              "ICMS 95/2009, com Imposto recolhido anteriormente, exceto produtos com CST 000, onde: BASE DE ICMS: "
              "R$100,00 - VALOR DE ICMS: R$18,00");
}

TEST_F(ObsNotaTest, ReversalReferencesJustificationAndChange) {
    // The nature reaches TIPODEVOLUCAO through its CODTIPO, so both this row and the update of
    // NATOPERACAO are needed.
    Executar("INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (2, 'Estorno', 'V')");
    Executar("UPDATE NATOPERACAO SET CODTIPO = 2 WHERE CODNATOPER = '5.102'");
    Executar(
        "UPDATE VENDAS SET TIPODOC = 'F', NROVENDA_ESTORNO = 5, JUSTIFICATIVA_ESTORNO = 'Erro de digitação' "
        "WHERE NROVENDA = 1");
    // The reference's TIPO sets the wording: type 1 is told as an NFE with its access key, type 3
    // below as a plain nota fiscal without one. They are joined with a comma in NROREF order.
    Executar(
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, NRODOCUMENTO, NROSERIE, CHAVEDOCELETRONICO) "
        "VALUES (1, 1, 1, 123, 1, 'K1')");
    Executar("INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, NRODOCUMENTO, NROSERIE) VALUES (1, 2, 3, 77, 2)");
    // The change is read from the receivable of the sale, not from the sale row.
    Executar("INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, VALORTROCO) VALUES (1, 1, 2.5)");
    EXPECT_EQ(Obs().DadosAdic,
              "Estorno ref. a NFE nro 123 série 1 de chave de acesso K1, nota fiscal nro 77 série 2\r\n"
              "Erro de digitação\r\nTroco: R$ 2,50");
}

TEST_F(ObsNotaTest, ReferencesAreToldOnlyUnderAReturnOrReversalNature) {
    // The reference exists from the start; the three checks differ only in the type of the nature.
    // No reset is needed between them, as the nature is looked up again at each call.
    Executar("INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, NRODOCUMENTO, NROSERIE) VALUES (1, 1, 3, 77, 2)");
    const std::string texto = "Devolução ref. a nota fiscal nro 77 série 2";
    EXPECT_EQ(Obs().DadosAdic.find(texto), std::string::npos) << "a nature without a type";
    Executar("INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (2, 'Venda', 'N')");
    Executar("UPDATE NATOPERACAO SET CODTIPO = 2 WHERE CODNATOPER = '5.102'");
    EXPECT_EQ(Obs().DadosAdic.find(texto), std::string::npos) << "a type that is no return";
    Executar("UPDATE TIPOOPERACAO SET TIPODEVOLUCAO = 'C' WHERE CODTIPO = 2");
    EXPECT_NE(Obs().DadosAdic.find(texto), std::string::npos);
}

TEST_F(ObsNotaTest, SeriesOfALoadDocument) {
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('5.904', 'Remessa')");
    // Obs() goes on passing nature 5.102; the load nature 5.904 stands only in the sale row.
    Executar("UPDATE VENDAS SET CODNATOPER = '5.904' WHERE NROVENDA = 1");
    Executar("UPDATE EMPRESAS SET INF_SERIE_MANIF = 'T' WHERE CODEMPRESA = 1");
    Executar("INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (5, 'Vendedor')");
    // No salesperson has a series: the salesperson's code plus 10.
    EXPECT_EQ(Obs().DadosAdic, "Série a ser utilizada para emissão de NFE: 15");
    Executar("UPDATE VENDEDORES SET NROSERIE = 3, NROSERIE_NFCE = 4 WHERE CODVENDEDOR = 5");
    EXPECT_EQ(Obs().DadosAdic,
              "Série a ser utilizada para emissão de NFE: 3\r\nSérie a ser utilizada para emissão de NFCE: 4");
}

TEST_F(ObsNotaTest, STToSeparateForAClientsEconomicActivity) {
    // Activity 4711 carries 10% of average load and 2% of FCP where its state has ST of inciso 8.
    Executar("UPDATE CLIENTES SET CNAE = '4711' WHERE CODCLIENTE = 100");
    Executar("INSERT INTO ICMSST_CNAE (CNAE, CODCNAE, PERCCARGAMEDIA, PERCFCP) VALUES ('4711', 1, 10, 2)");
    Executar("INSERT INTO CF_SUBST (UF, COMSUBSTITUICAO, CODINCISO) VALUES ('SP', 'T', 8)");
    // This item alone forms the base of 100: 10% is 10,00 and 2% is 2,00. If item 2 were counted,
    // the base of 150 would give 15,00 and 3,00.
    Item(1, ", VALTOTAL, VALICMSSUBST", ", 100, 5");
    Item(2, ", VALTOTAL, VALICMSSUBST", ", 50, 0");  // no ST: not counted
    EXPECT_EQ(Obs().DadosAdic, "Separar ICMS ST 10% \u2013 R$ 10,00 e FCP 2% \u2013 R$ 2,00");
}

TEST_F(ObsNotaTest, PartialDeferralInParana) {
    // Inserted before the first Obs(), so no reset is needed; the later switch of client type is
    // seen without one.
    Perfil("PerfilDiferimentoParcialPr");
    Executar("UPDATE NATOPERACAO SET INCIDEDIFERICMS = 'T' WHERE CODNATOPER = '5.102'");
    Executar("INSERT INTO CF_ICMS (CODCLASSFISCAL, UF, SITTRIB) VALUES (5, 'SP', '051')");
    // The item repeats the nature and the class that the two rows above refer to, and supplies
    // both the 33,33% and the 12,34 of the text.
    Item(1, ", CODNATOPER, CODCLASSFISCAL, PERCDIFERIMENTO, VALICMSDIFER", ", '5.102', 5, 33.33, 12.34");
    // A taxpayer client: the deferred value and the greatest rate.
    Executar("UPDATE CLIENTES SET CONTRIBUINTE = 'T' WHERE CODCLIENTE = 100");
    EXPECT_EQ(Obs().DadosAdic,
              "ICMS parcialmente diferido em 33,33% conforme Anexo VII, Art. 28 do RICMS/PR - Decreto 7.871/2017."
              "Valor do ICMS parcialmente diferido R$ 12,34");
    // Any other client: exempt from the partial deferral.
    Executar("UPDATE CLIENTES SET CONTRIBUINTE = 'F' WHERE CODCLIENTE = 100");
    EXPECT_EQ(Obs().DadosAdic,
              "Nota Fiscal emitida conforme artigo 17, inciso V, do RICMS/PR e dispensado do Diferimento Parcial "
              "conforme Art. 29 inciso II do RICMS/PR.");
}

TEST_F(ObsNotaTest, LancarOBSNFECopiesTheClientsFieldsToAnNFe) {
    Executar("INSERT INTO CLIENTES_OBSNFE (CODCLIENTE, CAMPO, TEXTO, TIPO) VALUES (100, 'Pedido', 'PO-1', 'C')");
    Executar("INSERT INTO CLIENTES_OBSNFE (CODCLIENTE, CAMPO, TEXTO, TIPO) VALUES (100, 'Contrato', 'K-9', 'F')");
    // A row left on the sale from before; its absence from the expected list shows that
    // LancarOBSNFE replaces the sale's rows instead of adding to them.
    Executar("INSERT INTO VENDAS_OBSNFE (NROOBS, NROVENDA, CAMPO, TEXTO, TIPO) VALUES (-1, 1, 'Antigo', 'x', 'C')");
    // Called for its side effect: it creates dados and vendas, which are null until then and are
    // dereferenced on the next line.
    Obs();
    TCalculoFiscal c(banco.tdb.db(), banco.tr, *dados, *vendas, prods, nullptr, TSender::seVendas);
    c.LancarOBSNFE();
    // The inner ORDER BY gives LIST a fixed order, so Contrato comes before Pedido whatever the
    // insertion order.
    EXPECT_EQ(banco.valor("SELECT LIST(CAMPO || '=' || TEXTO || '/' || TIPO, ';') FROM (SELECT * FROM VENDAS_OBSNFE "
                          "WHERE NROVENDA = 1 ORDER BY CAMPO)"),
              "Contrato=K-9/F;Pedido=PO-1/C");
    Executar("UPDATE VENDAS SET TIPODOC = 'S' WHERE NROVENDA = 1");
    // Reopens the sale so that the new TIPODOC is seen. This replaces the data set that c was
    // built on, hence a second calculator for the next run.
    Obs();
    TCalculoFiscal s(banco.tdb.db(), banco.tr, *dados, *vendas, prods, nullptr, TSender::seVendas);
    s.LancarOBSNFE();
    // Zero rows means that the two copied by the first run were removed and none written again.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM VENDAS_OBSNFE WHERE NROVENDA = 1"), "0");
}

// The classic calculator's steps of the same texts.
class ObsClassicaTest : public ObsNotaTest {
protected:
    // Same preparation as Obs(), but the texts come from ObservacoesNota. The defaults pass zero
    // amounts, so a test of withholdings has to supply valTotal, irrf and bcirrf itself.
    TObs Classica(bool juntar = false, double valTotal = 0, double irrf = 0, double bcirrf = 0) {
        if (!dados) dados = std::make_unique<quenzo::TDadosAux>(banco.tdb.db(), banco.tr);
        vendas = std::make_unique<DataSet>(banco.tdb.db(), banco.tr, "TbVendas");
        vendas->SetSql("SELECT * FROM VENDAS WHERE NROVENDA = 1");
        vendas->Open();
        platform::db::Query qry(banco.tdb.db(), banco.tr);
        // The structure is filled by position, so the order of these values matters; nfsTrib is
        // read here, and a test must set it before the call.
        const TCalculadoraObs c{*vendas, prods, *dados, qry, false, nfsTrib, {}};
        return ObservacoesNota(c, 1, "5.102", 0, juntar, valTotal, 0, 0, 0, irrf, bcirrf);
    }
    // GoogleTest builds a new fixture object for each test, so a value set in one does not carry
    // over to another.
    bool nfsTrib = false;
};

TEST_F(ObsClassicaTest, WithholdingsOfTheCompanysServiceTaxRule) {
    nfsTrib = true;
    Executar("UPDATE VENDAS SET TIPODOC = 'S' WHERE NROVENDA = 1");
    // CSLL has a rate of 1 but RETERCSLL is 'F', so it is missing from the result: the flag
    // decides, not the rate.
    Executar(
        "INSERT INTO EMPRESAS_NFSTRIB (NROTRIB, CODEMPRESA, RETERIR, PERCIR, RETERPIS, PERCPIS, RETERCSLL, "
        "PERCCSLL) VALUES (1, 1, 'T', 1.5, 'T', 0.65, 'F', 1)");
    EXPECT_EQ(Classica().DadosAdic, "IR (1,5%)\r\nPIS (0,65%)");
}

TEST_F(ObsClassicaTest, MessagesOfTheNatureOrOfTheItems) {
    Executar("INSERT INTO MENSNATOPERACAO (CODMENSAGEM, DESCRICAO) VALUES (20, 'Mensagem da natureza')");
    Executar("INSERT INTO MENSNATOPERACAO (CODMENSAGEM, DESCRICAO) VALUES (21, 'Mensagem do item')");
    Executar("UPDATE NATOPERACAO SET CODMENSAGEM = 20, TIPOOBS = 'D' WHERE CODNATOPER = '5.102'");
    // Without items: the nature given.
    EXPECT_EQ(Classica().DadosAdic, "Mensagem da natureza");
    // One message per item, the item's own before its nature's.
    Item(1, ", CODNATOPER", ", '5.102'");
    // Item 2 has message 21 of its own and so does not fall back to the nature's 20, as item 1
    // does.
    Item(2, ", CODNATOPER, CODMENSAGEM", ", '5.102', 21");
    const TObs o = Classica();
    // Searching instead of comparing leaves the order of the two messages and their separator
    // open.
    EXPECT_NE(o.DadosAdic.find("Mensagem da natureza"), std::string::npos) << o.DadosAdic;
    EXPECT_NE(o.DadosAdic.find("Mensagem do item"), std::string::npos) << o.DadosAdic;
    // Joined: every source once.
    EXPECT_NE(Classica(true).DadosAdic.find("Mensagem do item"), std::string::npos);
}

TEST_F(ObsClassicaTest, WithholdingsOfAPublicBody) {
    // The client's rate of 1.5 supplies the %IR shown; the 15 passed below is the matching 1.5% of
    // the base 1000, and being the sole withholding it is also the total.
    Executar("UPDATE CLIENTES SET ORGAOPUBLICO = 'T', IR = 1.5 WHERE CODCLIENTE = 100");
    EXPECT_EQ(Classica(false, 1000, 15, 1000).DadosAdic,
              "Impostos Retidos na Fonte: Base de Cálculo R$1.000,00. %IR: 1,50. Valor IR R$15,00. Total de Impostos "
              "Retidos na Fonte: R$15,00");
    Executar("UPDATE CLIENTES SET ORGAOPUBLICO = 'F' WHERE CODCLIENTE = 100");
    // The same amounts now give nothing, so it is ORGAOPUBLICO that turns the text on.
    EXPECT_EQ(Classica(false, 1000, 15, 1000).DadosAdic, "");
}

// Every step's statement runs against the schema when all options and profiles are on.
TEST_F(ObsClassicaTest, EveryStepRunsWithAllOptionsOn) {
    // Profiles and modules are all inserted before the first Classica(), which builds dados and
    // with it the one reading of them.
    for (const char* p :
         {"PerfilObsPedidosEmLinha", "PerfilAvisoUsoConsumo", "PerfilDestacarStRetido", "PerfilDescontoConcedidoObs",
          "PerfilRetencoesServico", "PerfilListaDevolucoes", "PerfilCubagemObs", "PerfilTextosRicmsRs",
          "PerfilDiferimentoParcialPr", "PerfilMetrosCubicosObs"})
        Perfil(p);
    for (const char* m :
         {"Envio das Observações do Pedido ao Faturamento", "NFS Eletrônica",
          "Faturamento - Exibir unidades/qtde nas OBS Adicionais",
          "Faturamentos - Desconto detalhado nos dados adicionais da NFE", "Romaneios - Gerar Notas de Troca"})
        Executar(std::string("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('") + m + "')");
    // The order supplies the consumed credit of 5,00 and the exchange notice; the TROCAS row below
    // adds the 2,00 in the list of returns.
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA, TIPO, SITTROCA, VALCREDITO) VALUES (7, 1, 'T', 'A', 5)");
    Executar("INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE_ENT) VALUES (1, 7, 1, 2)");
    Item(1, ", UN, VALDESCONTO_TOT, NROPROMOCAO, MOT_DES_ICMS, VALICMS_DESON, CODCLASSFISCAL",
         ", 'UN', 1.5, 3, 1, 2, 5");
    // With quantity 1 the product's figures appear unchanged, the cubage with two decimals and the
    // cubic metres with five.
    Executar("UPDATE PRODUTOS SET CUBAGEM = 0.5, METROCUB = 0.25 WHERE CODPRODUTO = 1");
    // Both ways of gathering messages must yield the same fragments; dados is reused in the second
    // pass since no profile changes.
    for (const bool juntar : {false, true}) {
        const TObs o = Classica(juntar, 0, 0, 0);
        EXPECT_NE(o.DadosAdic.find("- DEVOLUÇÕES\r\nProduto - 2,00"), std::string::npos) << o.DadosAdic;
        EXPECT_NE(o.DadosAdic.find("CUBAGEM 0,50"), std::string::npos);
        EXPECT_NE(o.DadosAdic.find(" Total de m³: 0,25000"), std::string::npos);
        EXPECT_NE(o.DadosAdic.find("Desconto de promoção 1,50"), std::string::npos);
        EXPECT_NE(o.DadosAdic.find("Desconto de ICMS no valor de R$ 2,00"), std::string::npos);
        EXPECT_NE(o.DadosAdic.find("Crédito Consumido: R$ 5,00"), std::string::npos);
        EXPECT_NE(o.DadosAdic.find("Pedido contém troca."), std::string::npos);
    }
}

}  // namespace
