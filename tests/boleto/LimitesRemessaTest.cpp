// What a remittance layout cannot carry is refused, never cut or changed: day counts wider than
// their field and commands a registration-only detail cannot express. And a CNAB 240 return whose
// lines lost their trailing blanks is read as the bank wrote it.
#include "boleto/bancos/kwCob001.h"
#include "boleto/bancos/kwCob021.h"
#include "boleto/bancos/kwCob041.h"
#include "boleto/bancos/kwCob104.h"
#include "boleto/bancos/kwCob136.h"
#include "boleto/bancos/kwCob237.h"
#include "boleto/bancos/kwCob341.h"
#include "boleto/bancos/kwCob389.h"

#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

std::string Gerar(const TkwBancoCobranca& banco, TLayoutArquivo layout, const TkwTitulo& t) {
    TkwCobranca c;
    c.LayoutArquivo = layout;
    c.DataArquivo = platform::makeTimestamp(2024, 4, 2, 13, 45, 30);
    c.Titulos.Add(t);
    TRegistros r;
    return Falha([&] { banco.GerarRemessa(c, r); });
}

// A protest 120 days after the due date of 2024-03-31 does not fit a two-digit field: it must not
// go out as 20 days.
TEST(LimitesRemessa, DayCountsThatDoNotFitAreRefused) {
    struct Caso {
        const char* nome;
        std::shared_ptr<TkwBancoCobranca> banco;
        const char* codigo;
        TLayoutArquivo layout;
        void (*ajustar)(TkwTitulo&);
        std::string mensagem;
    };
    const std::string protesto120 = "O valor 120 de dias de protesto não cabe no arquivo remessa";
    const auto p120 = [](TkwTitulo& t) { t.DataProtesto = D(2024, 7, 29); };
    const Caso casos[] = {
        {"Banco do Brasil 240, protest", std::make_shared<TkwBanco001>(), "001", TLayoutArquivo::laCNAB240, p120,
         protesto120},
        {"Banco do Brasil 240, negativation", std::make_shared<TkwBanco001>(), "001", TLayoutArquivo::laCNAB240,
         [](TkwTitulo& t) { t.DataNegativacao = D(2024, 7, 14); },
         "O valor 105 de dias de negativação não cabe no arquivo remessa"},
        {"Bradesco 400, protest", std::make_shared<TkwBanco237>(), "237", TLayoutArquivo::laCNAB400, p120, protesto120},
        {"Bradesco 240, protest", std::make_shared<TkwBanco237>(), "237", TLayoutArquivo::laCNAB240, p120, protesto120},
        {"Unicred 240, protest", std::make_shared<TkwBanco136>(), "136", TLayoutArquivo::laCNAB240, p120, protesto120},
        {"Banrisul 400, protest", std::make_shared<TkwBanco041>(), "041", TLayoutArquivo::laCNAB400, p120, protesto120},
        {"Itau 400, protest", std::make_shared<TkwBanco341>(), "341", TLayoutArquivo::laCNAB400,
         [](TkwTitulo& t) {
             t.TipoProtesto = TTipoProtesto::tpProtestar;
             t.DataProtesto = D(2024, 7, 29);
         },
         protesto120},
    };
    for (const Caso& c : casos) {
        TituloDe t(c.codigo);
        c.ajustar(t);
        EXPECT_EQ(Gerar(*c.banco, c.layout, t), c.mensagem) << c.nome;
    }
}

// Banestes', Caixa's, Unicred's and Mercantil's CNAB 400 details can only register a title: a write-off request must
// not go out as a registration.
TEST(LimitesRemessa, CommandsARegistrationDetailCannotCarryAreRefused) {
    struct Caso {
        std::shared_ptr<TkwBancoCobranca> banco;
        const char* codigo;
    };
    const Caso casos[] = {{std::make_shared<TkwBanco021>(), "021"},
                          {std::make_shared<TkwBanco104>(), "104"},
                          {std::make_shared<TkwBanco136>(), "136"},
                          {std::make_shared<TkwBanco389>(), "389"}};
    for (const Caso& c : casos) {
        TituloDe t(c.codigo);
        EXPECT_EQ(Gerar(*c.banco, TLayoutArquivo::laCNAB400, t), "sem falha") << c.codigo;
        t.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
        EXPECT_EQ(Gerar(*c.banco, TLayoutArquivo::laCNAB400, t),
                  "Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: SN-77")
            << c.codigo;
    }
}

// Banco do Brasil's own return file with the trailing blanks of every line taken off, as some
// transfers leave it: read as the bank wrote it, and the result says how many lines were brought
// to 240 characters. A line ending in a Windows-1252 letter (two bytes once decoded) is 240
// characters long, and whole.
TEST(LimitesRemessa, ReturnLinesWithoutTheirTrailingBlanks) {
    const auto original = platform::readRegularFile(Retorno("cnab240", "banco_brasil"));
    ASSERT_EQ(original.status, platform::FileContent::Status::Read);
    for (const bool acento : {false, true}) {
        SCOPED_TRACE(acento ? "com acento" : "ASCII");
        std::string aparado;
        int curtas = 0;
        const TRegistros linhas = DecodificarArquivoCobranca(original.bytes);
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            std::string l = platform::text::trimRight(linhas[i]);
            // The last position of the first segment T (left blank by the bank).
            if (acento && i == 2) {
                l.resize(240, ' ');
                l.back() = '\xC7';
            }
            if (l.size() != 240) ++curtas;
            aparado += l + "\r\n";
        }
        ASSERT_GT(curtas, 0);
        testsupport::TempDir pasta;
        const std::string nome = (pasta.path() / "bb.ret").string();
        std::ofstream(nome, std::ios::binary) << aparado;

        TkwCobranca inteiro;
        inteiro.NomeArquivo = Retorno("cnab240", "banco_brasil").string();
        inteiro.LayoutArquivo = TLayoutArquivo::laCNAB240;
        ASSERT_TRUE(inteiro.LerRetorno());
        TkwCobranca c;
        c.NomeArquivo = nome;
        c.LayoutArquivo = TLayoutArquivo::laCNAB240;
        ASSERT_TRUE(c.LerRetorno());
        EXPECT_EQ(c.LinhasAjustadas, curtas);
        ASSERT_EQ(c.Titulos.Count(), inteiro.Titulos.Count());
        for (int i = 0; i < c.Titulos.Count(); ++i) {
            EXPECT_EQ(c.Titulos[i].NossoNumero, inteiro.Titulos[i].NossoNumero);
            EXPECT_EQ(c.Titulos[i].ValorPago, inteiro.Titulos[i].ValorPago);
            EXPECT_EQ(c.Titulos[i].DataCredito, inteiro.Titulos[i].DataCredito);
        }
        bool dito = false;
        for (const std::string& linha : c.Relatorio()) dito = dito || linha.starts_with("Linhas ajustadas : ");
        EXPECT_TRUE(dito);
    }
}

}  // namespace
