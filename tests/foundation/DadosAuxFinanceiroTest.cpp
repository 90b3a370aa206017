// Receivable settlement, the cash book and abatements.
#include <gtest/gtest.h>

#include "foundation/UContasReceber.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using platform::Currency;
using platform::db::Query;
using quenzo::TBaixarCRec;
using quenzo::TContasReceber;
using quenzo::TLancamento;
using quenzo::TValoresConta;
using testsupport::BancoDadosAux;

// Receivable 500: sale 1234, parcel 2, client Maria, carrier 1 (Carteira), register 1, plan account 7.
constexpr const char* kContas = R"(
    INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (10, 'Maria');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, BAIXACONTA) VALUES (1, 'Carteira', 'F');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, BAIXACONTA) VALUES (2, 'Cartão', 'T');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, BAIXACONTA) VALUES (3, 'Pix', 'T');
    INSERT INTO CAIXAS (CODCAIXA, DESCRICAO, PADRAO) VALUES (1, 'Caixa geral', 'T');
    INSERT INTO PLANOCONTAS (CODPLANOCONTA, DESCRICAO, TIPO) VALUES (7, 'Vendas', 'P');
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA) VALUES (1234, 1);
    INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, CODCAIXA,
        CODPLANOCONTA, NROSERIE, VALOR, SITUACAO, NRODOCUMENTO) VALUES (500, 1234, 2, 10, 1, 1, 1, 7, '1', 150, 'A', 1234);
)";

// Sets only the receivable, date and amount; note, discount, interest, plan account and credit
// date keep their defaults, so BaixarCRec has to derive them or leave them out.
TBaixarCRec baixaTotal(std::int32_t nro, double valor) {
    TBaixarCRec d;
    d.NroLancto = nro;
    d.DataPagto = platform::makeDate(2026, 3, 10);
    d.ValorPago = valor;
    return d;
}

TEST(BaixarCRec, SettlesTheReceivableAndPostsOneCashEntry) {
    BancoDadosAux b(kContas);
    Query q(b.tdb.db(), b.tr);
    TBaixarCRec d = baixaTotal(500, 150);
    d.Obs = "Baixa via integração";
    b.dados().BaixarCRec(nullptr, q, d);
    EXPECT_EQ(q.field("NROLANCTO").asInt(), 500);  // left open on the settled receivable

    const std::string cr = "FROM CONTASRECEBER WHERE NROLANCTO = 500";
    EXPECT_EQ(b.valor("SELECT SITUACAO " + cr), "P");
    EXPECT_EQ(b.valor("SELECT DATAPAGTO " + cr), "10/03/2026");
    EXPECT_EQ(b.valor("SELECT DATACREDITO " + cr), "10/03/2026");
    EXPECT_EQ(b.valor("SELECT VALORPAGO " + cr), "150");
    EXPECT_EQ(b.valor("SELECT VALORDESCONTO " + cr, true), "<null>");  // no discount: null, not 0
    EXPECT_EQ(b.valor("SELECT VALORJUROS " + cr, true), "<null>");
    EXPECT_EQ(b.valor("SELECT CODPLANOCONTA " + cr), "7");
    EXPECT_EQ(b.valor("SELECT OBS " + cr), "Baixa via integração");

    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM LANCAMENTOS"), "1");
    const std::string l = " FROM LANCAMENTOS";
    // The numbers are the receivable, its parcel and its document, followed by the client and
    // carrier names.
    EXPECT_EQ(b.valor("SELECT HISTORICO" + l), "Recebimento da conta 500-2-1234-Maria-Carteira");
    // Document 1234 is padded to six digits and parcel 2 to two.
    EXPECT_EQ(b.valor("SELECT NRODOCUMENTO" + l), "001234/02");
    // Joining six one-letter columns checks them together: a null in one makes the whole text null
    // and fails the comparison.
    EXPECT_EQ(b.valor("SELECT TIPO || ORIGEM || AUTOMATICO || TIPODIARIO || RESIDENCIAL || INTEGRAR_SPED" + l),
              "ERTLFF");
    EXPECT_EQ(b.valor("SELECT VALOR || '/' || VALORCAPITAL" + l), "150.0000/150.0000");
    EXPECT_EQ(b.valor("SELECT NROORIGEM || '/' || CODCAIXA || '/' || CODPORTADOR || '/' || CODEMPRESA || '/' ||"
                      " CODPLANOCONTA || '/' || NROSERIE" +
                      l),
              "500/1/1/1/7/1");
    EXPECT_EQ(b.valor("SELECT DATA" + l), "10/03/2026");
    EXPECT_EQ(b.valor("SELECT NROLANCTO_PK - NROLANCTO" + l), "0");
    EXPECT_EQ(b.valor("SELECT VALORDESCONTO" + l, true), "<null>");
}

TEST(BaixarCRec, NotesDiscountsAndDatesByTheRules) {
    struct Caso {
        const char* nome;
        std::string fixture;
        TBaixarCRec dados;
        const char* coluna;
        const char* esperado;
    };
    TBaixarCRec comDesconto = baixaTotal(500, 145);
    comDesconto.ValorDesconto = 5;
    comDesconto.ValorJuros = 2;
    comDesconto.CodPlanoConta = 9;
    comDesconto.DataCredito = platform::makeDate(2026, 3, 12);
    TBaixarCRec comNota = baixaTotal(500, 150);
    comNota.Obs = "nota";
    // A new note follows the stored one after a carriage return, and a settlement without a note
    // leaves it as it was. The given plan account 9 replaces the receivable's 7, and the credit
    // date may differ from the payment date.
    const Caso casos[] = {
        {"note after the stored one", "UPDATE CONTASRECEBER SET OBS = 'linha1';", comNota, "OBS", "linha1\rnota"},
        {"no note keeps the stored one", "UPDATE CONTASRECEBER SET OBS = 'linha1';", baixaTotal(500, 150), "OBS",
         "linha1"},
        {"discount", "", comDesconto, "VALORDESCONTO", "5"},
        {"interest", "", comDesconto, "VALORJUROS", "2"},
        {"plan account given", "", comDesconto, "CODPLANOCONTA", "9"},
        {"credit date given", "", comDesconto, "DATACREDITO", "12/03/2026"},
    };
    for (const Caso& c : casos) {
        BancoDadosAux b(std::string(kContas) + c.fixture);
        Query q(b.tdb.db(), b.tr);
        b.dados().BaixarCRec(&b.tr, q, c.dados);
        EXPECT_EQ(b.valor(std::string("SELECT ") + c.coluna + " FROM CONTASRECEBER WHERE NROLANCTO = 500"), c.esperado)
            << c.nome;
    }
    BancoDadosAux b(kContas);
    Query q(b.tdb.db(), b.tr);
    b.dados().BaixarCRec(nullptr, q, comDesconto);
    // VALORCAPITAL equals 145 + 5 = 150, so the discount counts towards it and the interest of 2
    // does not.
    EXPECT_EQ(
        b.valor("SELECT VALORDESCONTO || '/' || VALORJUROS || '/' || VALOR || '/' || VALORCAPITAL FROM LANCAMENTOS"),
        "5.0000/2.0000/145.0000/150.0000");
}

TEST(BaixarCRec, WithoutAPaymentDateTakesToday) {
    BancoDadosAux b(kContas);
    Query q(b.tdb.db(), b.tr);
    TBaixarCRec d = baixaTotal(500, 150);
    d.DataPagto.reset();
    b.dados().BaixarCRec(nullptr, q, d);
    // The comparison runs in the database, so the test needs no date of its own. DATACREDITO is
    // checked too, because it follows the date that replaces the missing one.
    EXPECT_EQ(b.valor("SELECT IIF(DATAPAGTO = CURRENT_DATE AND DATACREDITO = CURRENT_DATE, 'T', 'F')"
                      " FROM CONTASRECEBER WHERE NROLANCTO = 500"),
              "T");
    EXPECT_EQ(b.valor("SELECT IIF(DATA = CURRENT_DATE, 'T', 'F') FROM LANCAMENTOS"), "T");
}

TEST(BaixarCRec, AnUnknownReceivablePostsNothing) {
    BancoDadosAux b(kContas);
    Query q(b.tdb.db(), b.tr);
    // The exception has to come before a cash entry is written: the count below runs in the same
    // transaction and would see a row posted earlier.
    EXPECT_THROW(b.dados().BaixarCRec(nullptr, q, baixaTotal(999, 10)), platform::Exception);
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM LANCAMENTOS"), "0");
}

// The splits are reached from receivable 500 through sale 1234 and order 77. One settlement of 150
// becomes entries of 100 and 50, from the splits with parcel 0 or null. The split for parcel 1 is
// left out, as is the one on carrier 1, which has BAIXACONTA 'F' and is also the receivable's own
// carrier.
TEST(PagtoCRec, TwoCarrierSplitsGiveTwoCashEntries) {
    BancoDadosAux b(std::string(kContas) + R"(
        INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (77, 1234);
        INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (77, 0, 2, 100);
        INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (77, NULL, 3, 50);
        INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (77, 1, 2, 999);
        INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (77, 0, 1, 10);
    )");
    Query q(b.tdb.db(), b.tr);
    b.dados().BaixarCRec(nullptr, q, baixaTotal(500, 150));
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM LANCAMENTOS"), "2");
    // The inner query sorts by value so that LIST joins the rows in a known order. Each text ends
    // with the split's carrier, not with Carteira.
    EXPECT_EQ(
        b.valor("SELECT LIST(VALOR || ' ' || HISTORICO || ' ' || CODPORTADOR, '; ') FROM"
                " (SELECT * FROM LANCAMENTOS ORDER BY VALOR)"),
        "50.0000 Recebimento da conta 500-2-1234-Maria-Pix 3; 100.0000 Recebimento da conta 500-2-1234-Maria-Cartão 2");
}

TEST(PagtoCRec, DocumentTextAndMissingDataSet) {
    BancoDadosAux b(kContas);
    // The inner catch checks the message and throws again, because EXPECT_THROW can only see an
    // exception that leaves the block.
    EXPECT_THROW(
        {
            try {
                b.dados().PagtoCRec(nullptr, nullptr);
            } catch (const platform::Exception& e) {
                EXPECT_STREQ(e.what(), "pTabela = null");
                throw;
            }
        },
        platform::Exception);
    Query q(b.tdb.db(), b.tr);
    // A document number unlike the sale number 1234 shows which of the two the texts use.
    q.setSql("UPDATE CONTASRECEBER SET NRODOCUMENTO = 4321 WHERE NROLANCTO = 500");
    q.execute();
    q.setSql("SELECT CR.* FROM CONTASRECEBER CR WHERE NROLANCTO = 500");
    q.open();
    b.dados().PagtoCRec(nullptr, &q);
    EXPECT_EQ(b.valor("SELECT NRODOCUMENTO FROM LANCAMENTOS"), "004321/02");
    EXPECT_EQ(b.valor("SELECT HISTORICO FROM LANCAMENTOS"), "Recebimento da conta 500-2-4321-Maria-Carteira");
}

TEST(HistoricoCRec, ShortFormsByModuleAndProfile) {
    struct Caso {
        const char* fixture;
        const char* esperado;
    };
    // The module gives the shortest form, with the client name alone; the profile keeps the
    // numbers and shortens only the wording. The profile row carries 50, the NROEMPRESA of the
    // base fixture.
    const Caso casos[] = {
        {"INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Lançamentos: Histórico Resumido');", "Recto Conta Maria"},
        {"INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilHistoricoRecbtoAbreviado', 50);",
         "Recbto Conta 500-2-1234-Maria-Pix"},
    };
    for (const Caso& c : casos) {
        BancoDadosAux b(std::string(kContas) + c.fixture);
        Query q(b.tdb.db(), b.tr);
        q.setSql("SELECT * FROM CONTASRECEBER WHERE NROLANCTO = 500");
        q.open();
        // Carrier 3 is passed in and puts Pix in the text, although the receivable is on carrier
        // 1.
        EXPECT_EQ(b.dados().HistoricoCRec(q, 3), c.esperado);
    }
}

// Covers what LanctoCaixa fills in or moves elsewhere: with this module present and a plan account
// of TIPO 'P', the plan account and cost centre go to a row in DESDOBRAMENTOS with the whole 80,
// and stay null on the entry itself.
TEST(InsereLancamento, NullsLotsAndSplits) {
    BancoDadosAux b(std::string(kContas) + R"(
        INSERT INTO LANCAMENTOS (NROLANCTO, CODCAIXA, TIPODIARIO, NROLOTE) VALUES (1, 1, 'A', 12);
        INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Contas a Pagar - Desdobramento');
        ALTER SEQUENCE GEN_LANCAMENTOS_NROLANCTO RESTART WITH 10;
    )");
    TLancamento l;
    l.Valor = 80;
    l.Tipo = "E";
    l.Historico = "teste";
    l.CodCaixa = 1;
    l.CodPortador = 99;   // no such carrier: written as null
    l.CodPlanoConta = 7;  // plan account of kind "P": the entry is split
    l.CodCentCusto = 4;
    l.ValorJuros = 3;
    l.NroAcerto = 5;
    const std::int32_t nro = b.dados().LanctoCaixa(nullptr, l);
    // The sequence was restarted at 10 and the entry already stored got its number by hand, so the
    // first generated number is 11.
    EXPECT_EQ(nro, 11);
    const std::string w = " FROM LANCAMENTOS WHERE NROLANCTO = 11";
    EXPECT_EQ(b.valor("SELECT CODPORTADOR" + w, true), "<null>");
    // No lot was set on the record, so 12 comes from the row already there for register 1.
    EXPECT_EQ(b.valor("SELECT NROLOTE" + w), "12");
    EXPECT_EQ(b.valor("SELECT CODPLANOCONTA" + w, true), "<null>");
    EXPECT_EQ(b.valor("SELECT CODCENTCUSTO" + w, true), "<null>");
    EXPECT_EQ(b.valor("SELECT VALORJUROS" + w), "3");
    EXPECT_EQ(b.valor("SELECT NROACERTO" + w), "5");
    EXPECT_EQ(b.valor("SELECT NROCOBRANCA" + w, true), "<null>");
    EXPECT_EQ(b.valor("SELECT RESIDENCIAL || COMERCIAL || BOXGARAGEM || DEPOSITO" + w), "FFFF");
    EXPECT_EQ(
        b.valor("SELECT NROLANCTO || '/' || CODPLANOCONTA || '/' || CODCENTCUSTO || '/' || VALOR FROM DESDOBRAMENTOS"),
        "11/7/4/80.0000");
    // A payment of an accounts-payable origin is not split.
    l.Origem = "P";
    // Reusing the record keeps the plan account and amount as before, so it is the origin that
    // decides that the plan account stays on the entry.
    l.NroOrigem = 3;
    EXPECT_EQ(b.dados().LanctoCaixa(nullptr, l), 12);
    EXPECT_EQ(b.valor("SELECT CODPLANOCONTA FROM LANCAMENTOS WHERE NROLANCTO = 12"), "7");
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM DESDOBRAMENTOS"), "1");
}

// No register in the first database has a company, so the choice is global. In the second, two
// registers do, and register 1 is then passed over though its PADRAO is 'T': company 5 gets 0, not
// the general register.
TEST(CaixaPadrao, PerCompanyOrNot) {
    BancoDadosAux geral(kContas);
    EXPECT_FALSE(geral.dados().CaixaPorEmpresa());
    EXPECT_EQ(geral.dados().CaixaUsuario(), 0);
    EXPECT_EQ(geral.dados().CaixaPadrao(0), 1);
    BancoDadosAux porEmpresa(std::string(kContas) + R"(
        INSERT INTO CAIXAS (CODCAIXA, CODEMPRESA, PADRAO) VALUES (2, 2, 'T');
        INSERT INTO CAIXAS (CODCAIXA, CODEMPRESA, PADRAO) VALUES (3, 1, 'T');
    )");
    EXPECT_TRUE(porEmpresa.dados().CaixaPorEmpresa());
    EXPECT_EQ(porEmpresa.dados().CaixaPadrao(2), 2);
    EXPECT_EQ(porEmpresa.dados().CaixaPadrao(0), 3);  // the working company
    EXPECT_EQ(porEmpresa.dados().CaixaPadrao(5), 0);
}

TEST(LanctoComp, InsertsOneRow) {
    BancoDadosAux b;
    EXPECT_TRUE(b.dados().LanctoComp(nullptr, platform::makeDate(2026, 1, 2), 12.5, 7, 0, 0, ""));
    // A null joined to text makes the whole result null, so COALESCE shows it as -1 or '-'. The -1
    // here means that an origin number of 0 is stored as null.
    EXPECT_EQ(b.valor("SELECT DATA || ' ' || VALOR || ' ' || COALESCE(NROORIGEM, -1) || ' ' || COALESCE(ORIGEM, '-')"
                      " FROM LANCAMENTOS_COMP"),
              "2026-01-02 12.5000 -1 -");
}

TEST(TContasReceber, AbatementsAddUpdateSumAndRemove) {
    BancoDadosAux b(kContas);
    TContasReceber cr(b.tdb.db(), b.tr);
    cr.AdicionarAbatimento(TValoresConta().SetNroLancto(500).SetValDesconto(Currency{}));  // discount 0: nothing
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CONTASRECEBER_ABAT"), "0");
    // Each call returns the object, which allows the chain. With no origin set the row gets 'M',
    // and the three amounts are 10 for M, 4 for D and 2.5 for X.
    cr.AdicionarAbatimento(TValoresConta().SetNroLancto(500).SetValDesconto(Currency::parse("10")).SetMotivo("a"))
        .AdicionarAbatimento(
            TValoresConta().SetNroLancto(500).SetValDesconto(Currency::parse("4")).SetOrigem("D").SetNroOrigem(8))
        .AdicionarAbatimento(TValoresConta().SetNroLancto(500).SetValDesconto(Currency::parse("2.5")).SetOrigem("X"));
    // Same receivable, origin and origin number: updated.
    cr.AdicionarAbatimento(TValoresConta().SetNroLancto(500).SetValDesconto(Currency::parse("12")).SetMotivo("b"));
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CONTASRECEBER_ABAT"), "3");
    EXPECT_EQ(b.valor("SELECT MOTIVO FROM CONTASRECEBER_ABAT WHERE ORIGEM = 'M'"), "b");
    using Op = TContasReceber::EOpOrigem;
    // M now holds 12 in place of 10, so the total is 12 + 4 + 2.5 = 18.5; without M it is 6.5, and
    // M with D gives 16.
    EXPECT_EQ(cr.BuscarSomaAbatimentos(500, Op::Todos, ""), Currency::parse("18.5"));
    EXPECT_EQ(cr.BuscarSomaAbatimentos(500, Op::IgualA, "M"), Currency::parse("12"));
    EXPECT_EQ(cr.BuscarSomaAbatimentos(500, Op::DiferenteDe, "M"), Currency::parse("6.5"));
    EXPECT_EQ(cr.BuscarSomaAbatimentos(500, Op::EstaEm, "'M','D'"), Currency::parse("16"));
    // A list with an unpaired quote matches nothing and sums to zero.
    EXPECT_EQ(cr.BuscarSomaAbatimentos(500, Op::EstaEm, "M' OR"), Currency{});
    // The list may also come without quotes. Number 8 narrows the removal to the D row, so X stays
    // although it is listed.
    cr.RemoverAbatimentos(500, Op::EstaEm, "D, X", 8);
    EXPECT_EQ(b.valor("SELECT LIST(ORIGEM) FROM (SELECT ORIGEM FROM CONTASRECEBER_ABAT ORDER BY ORIGEM)"), "M,X");
    // M and X were both added without an origin number, and this call with 0 takes them both away.
    cr.RemoverAbatimentos(500, Op::Todos, "", 0);
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CONTASRECEBER_ABAT"), "0");
}

}  // namespace
