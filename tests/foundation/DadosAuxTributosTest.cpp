// Approximate-tax text of a sale to a final consumer.
#include <gtest/gtest.h>

#include "tests/foundation/DadosAuxBanco.h"

namespace {

using testsupport::BancoDadosAux;

// Sale 1 with VALPRODS 100; classifications 5 (national 12.34%, imported 20%) and 6 (state 18%,
// municipal 2%), 7 is the exempt NCM.
constexpr const char* kClasses = R"(
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM, PERCNAC, PERCIMP, PERCEST, PERCMUN) VALUES (5, '22021000', 12.34, 20, 0, 0);
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM, PERCNAC, PERCIMP, PERCEST, PERCMUN) VALUES (6, '22030000', 12.34, 20, 18, 2);
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM, PERCNAC, PERCIMP, PERCEST, PERCMUN) VALUES (7, '27111910', NULL, NULL, NULL, NULL);
    INSERT INTO VENDAS (NROVENDA, VALPRODS) VALUES (1, 100);
)";

// to_string writes six decimals, so 12.34 goes into the SQL as 12.340000. sittrib is put between
// quotes unescaped and must hold no apostrophe.
std::string item(int nro, int produto, const char* sittrib, double total, int classe, double impAprox, double aliq) {
    return "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, SITTRIB, VALTOTAL, CODCLASSFISCAL,"
           " VALIMPOSTO_APROX, ALIQUOTA_APROX) VALUES (1, " +
           std::to_string(nro) + ", " + std::to_string(produto) + ", '" + sittrib + "', " + std::to_string(total) +
           ", " + std::to_string(classe) + ", " + std::to_string(impAprox) + ", " + std::to_string(aliq) + ");";
}

TEST(MsgTributosConsFinal, TextWithBrazilianSeparators) {
    struct Caso {
        const char* nome;
        std::string fixture;
        const char* esperado;
    };
    const Caso casos[] = {
        {"federal only", item(1, 10, "000", 100, 5, 12.34, 12.34), "Trib aprox R$:   12,34 Federal Fonte: IBPT"},
        {"state and municipal", item(1, 10, "000", 100, 6, 32.34, 32.34),
         "Trib aprox R$:   12,34 Federal e 18,00 Estadual e 2,00 Mun Fonte: IBPT"},
        {"imported goods take the imported share", item(1, 10, "100", 100, 5, 20, 20),
         "Trib aprox R$:   20,00 Federal Fonte: IBPT"},
        {"CST 3, 4 and 5 are national", item(1, 10, "300", 50, 5, 1, 1) + item(2, 11, "500", 50, 5, 1, 1),
         "Trib aprox R$:   12,34 Federal Fonte: IBPT"},
        {"thousands", item(1, 10, "000", 20000, 6, 1, 1),
         "Trib aprox R$:   2.468,00 Federal e 3.600,00 Estadual e 400,00 Mun Fonte: IBPT"},
        {"total for the profile",
         item(1, 10, "000", 100, 6, 1, 1) +
             "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilTotalTributosAprox', 50);",
         "Trib aprox R$:   12,34 Federal e 18,00 Estadual e 2,00 Mun, Total: 32,34 Fonte: IBPT"},
        {"no products total gives no text", item(1, 10, "000", 100, 5, 0, 0) + "UPDATE VENDAS SET VALPRODS = 0;", ""},
    };
    for (const Caso& c : casos) {
        // kClasses goes first because a fixture may end in an UPDATE of VENDAS, which needs the
        // sale row to be there.
        BancoDadosAux b(std::string(kClasses) + c.fixture);
        platform::db::Query q(b.tdb.db(), b.tr);
        EXPECT_EQ(b.dados().MsgTributosConsFinal(1, q), c.esperado) << c.nome;
        // The caller's query must come back closed, also in the case that gives no text.
        EXPECT_FALSE(q.isOpen());
    }
}

TEST(MsgTributosConsFinal, RefusesAnItemWithoutRatesWhenTheSaleCarriesThem) {
    // Item 1 stores an approximate tax of 7.4, so the sale counts as carrying them, and item 2
    // with zeros is refused. The message names item 2, product 11 and class 5.
    BancoDadosAux b(std::string(kClasses) + item(1, 10, "000", 60, 5, 7.4, 12.34) + item(2, 11, "000", 40, 5, 0, 0));
    platform::db::Query q(b.tdb.db(), b.tr);
    try {
        b.dados().MsgTributosConsFinal(1, q);
        FAIL() << "no refusal";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "[AVISO] Nº Item 2 / 11 / Class. Fiscal 5 não possui alíquotas de imposto para consumidor final "
                     "informadas");
    }
    // The query must be closed on the way out of the exception too.
    EXPECT_FALSE(q.isOpen());
}

TEST(MsgTributosConsFinal, NoRefusalForTheExemptNcmOrASaleWithoutApproximateTaxes) {
    {
        // Item 2 has zeros as well, but its class 7 is exempt, so nothing is refused and its NULL
        // rates add nothing: 60 at 12.34 percent is 7.404, written 7,40.
        BancoDadosAux b(std::string(kClasses) + item(1, 10, "000", 60, 5, 7.4, 12.34) +
                        item(2, 11, "000", 40, 7, 0, 0));
        platform::db::Query q(b.tdb.db(), b.tr);
        EXPECT_EQ(b.dados().MsgTributosConsFinal(1, q), "Trib aprox R$:   7,40 Federal Fonte: IBPT");
    }
    {
        // No line stores a tax here, so zeros are no reason to refuse, and the text is still
        // worked out from the rates: 60 plus 40 at 12.34 percent is 12,34.
        BancoDadosAux b(std::string(kClasses) + item(1, 10, "000", 60, 5, 0, 0) + item(2, 11, "000", 40, 5, 0, 0));
        platform::db::Query q(b.tdb.db(), b.tr);
        EXPECT_EQ(b.dados().MsgTributosConsFinal(1, q), "Trib aprox R$:   12,34 Federal Fonte: IBPT");
    }
}

}  // namespace
