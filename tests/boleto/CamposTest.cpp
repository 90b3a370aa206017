// Field conventions of the bank files: widths, encodings of dates and amounts, the readers'
// conversions and their messages.
#include "boleto/remittance/kwCobBanco.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"

#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace boletoteste;
using namespace boleto;
using namespace boleto::cnab;

TEST(Campos, FormatsOfTheLayoutTables) {
    EXPECT_EQ(N("123", 5), "00123");
    EXPECT_EQ(N("1234567", 5), "34567");
    EXPECT_EQ(N(57, 6), "000057");
    EXPECT_EQ(A("São João", 10), "SAO JOAO  ");
    EXPECT_EQ(A("abcdef", 3), "ABC");
    EXPECT_EQ(Z("0131", 8), "01310000");
    EXPECT_EQ(R("SP", 4), "  SP");
    EXPECT_EQ(Brancos(3), "   ");
    EXPECT_EQ(Zeros(4), "0000");
}

TEST(Campos, DatesAndTimes) {
    EXPECT_EQ(ddmmyy(D(2024, 3, 9)), "090324");
    EXPECT_EQ(ddmmyyyy(D(2024, 3, 9)), "09032024");
    // Day 0 is written like any other date.
    EXPECT_EQ(ddmmyy(boleto::kDataVazia), "301299");
    EXPECT_EQ(ddmmyyyy(boleto::kDataVazia), "30121899");
    EXPECT_EQ(hhmmss(platform::makeTimestamp(2024, 1, 1, 7, 5, 9)), "070509");
    EXPECT_EQ(platform::daysBetween(D(2024, 3, 31), D(2024, 4, 10)), 10);
    EXPECT_EQ(platform::daysBetween(D(2024, 4, 10), D(2024, 3, 31)), -10);
}

TEST(Campos, CentsRoundAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(Centavos(V("1234.56"), 15), "000000000123456");
    EXPECT_EQ(Centavos(V("0.005"), 13), "0000000000001");
    EXPECT_EQ(Centavos(V("0.0049"), 13), "0000000000000");
    EXPECT_EQ(Centavos(V("99999999999.99"), 13), "9999999999999");
    EXPECT_EQ(Falha([] { Centavos(V("100000000000"), 13); }),
              "Valor 100000000000.0000 não cabe no campo de 13 dígitos do arquivo remessa");
    EXPECT_EQ(Falha([] { Centavos(V("-1"), 13); }), "Valor negativo não pode ser gravado no arquivo remessa: -1.0000");
    EXPECT_EQ(DoisDigitos(5), "05");
    EXPECT_EQ(DoisDigitos(123), "123");
}

TEST(Campos, ConversionsOfTheReaders) {
    EXPECT_EQ(LerInteiro("0257"), 257);
    EXPECT_EQ(LerInteiro(" 7"), 7);
    EXPECT_EQ(LerInteiro("-3"), -3);
    // Padding on either side of a field's digits reads the same; hexadecimal is no field of digits.
    EXPECT_EQ(LerInteiro(" 12"), 12);
    EXPECT_EQ(LerInteiro("12 "), 12);
    for (const char* ruim : {"", "  ", "1 2", "1A", "$1F", "0x1F", "99999999999"})
        EXPECT_EQ(Falha([&] { LerInteiro(ruim); }), std::string("'") + ruim + "' não é um valor inteiro válido");
    EXPECT_EQ(LerValor("000000000004000"), V("40"));
    EXPECT_EQ(LerValor("  000000000000123"), V("1.23"));
    EXPECT_EQ(Falha([] { LerValor("   "); }), "'   ' não é um valor de ponto flutuante válido");
    EXPECT_EQ(Falha([] { LerValor("00012,3"); }), "'00012,3' não é um valor de ponto flutuante válido");
    // Every length up to the widest field, and a byte just outside the digits at each place.
    const std::pair<const char*, const char*> valores[] = {
        {"12345678", "123456.78"},
        {"123456789", "1234567.89"},
        {"1234567890", "12345678.90"},
        {"12345678901", "123456789.01"},
        {"123456789012", "1234567890.12"},
        {"1234567890123", "12345678901.23"},
        {"12345678901234", "123456789012.34"},
        {"000000000123456", "1234.56"},
        {"9876543210987654", "98765432109876.54"},
        {"12345678901234567", "123456789012345.67"},
        {"-00000000000000150", "-1.50"},
        {" 00000000250 ", "2.50"},
        {"92233720368547758", "922337203685477.58"},
        {"-92233720368547758", "-922337203685477.58"},
    };
    for (const auto& [campo, valor] : valores) EXPECT_EQ(LerValor(campo), V(valor)) << campo;
    for (const char* ruim : {"0000000:0000000", "000/000000000", "00000000000001A3", "1234567 8", "123456789012345678",
                             "92233720368547759", "-99999999999999999"})
        EXPECT_EQ(Falha([&] { LerValor(ruim); }),
                  std::string("'") + ruim + "' não é um valor de ponto flutuante válido");

    EXPECT_EQ(LerDataDDMMAA("311269"), D(2069, 12, 31));
    EXPECT_EQ(LerDataDDMMAA("010170"), D(1970, 1, 1));
    EXPECT_EQ(LerDataDDMMAAAA("29022024"), D(2024, 2, 29));
    EXPECT_EQ(LerDataOuVazia8("00000000"), boleto::kDataVazia);
    EXPECT_EQ(Falha([] { LerDataDDMMAAAA("29022023"); }), "Argumento inválido para codificar data");
    EXPECT_EQ(Falha([] { LerDataDDMMAA("000000"); }), "Argumento inválido para codificar data");
    EXPECT_EQ(Falha([] { LerDataDDMMAA("  0124"); }), "'  ' não é um valor inteiro válido");
}

TEST(Campos, PositionsCountCharactersNotBytes) {
    const std::string linha = "02RETORNO01COBRANÇA   X";
    EXPECT_EQ(Tamanho(linha), 23u);
    EXPECT_EQ(Copia(linha, 12, 8), "COBRANÇA");
    EXPECT_EQ(Copia(linha, 23, 1), "X");
    EXPECT_EQ(Copia(linha, 24, 3), "");
    EXPECT_EQ(Copia("ABC", 2, 5), "BC");
    EXPECT_EQ(Copia("ABC", 0, 2), "");
}

TEST(Campos, MessagesAndRecordWidth) {
    EXPECT_EQ(Mensagem("banco %s - %s, %d bytes", {"001", "X", "12"}), "banco 001 - X, 12 bytes");
    EXPECT_EQ(Mensagem("banco %s não", {}), "banco %s não");
    std::vector<std::string> remessa;
    AdicionarRegistro(remessa, std::string(240, ' '), 240);
    EXPECT_EQ(Falha([&] { AdicionarRegistro(remessa, std::string(239, ' '), 240); }),
              "Registro 2 do arquivo remessa com 239 posições em vez de 240");
    EXPECT_EQ(remessa.size(), 1u);
}

}  // namespace

namespace {

using namespace boletoteste;
using namespace boleto::cnab;

// A record is built from its table and checked as it is built: spans follow one another, the last
// ends at the record's width, every value fits; a fault names the record, the field and where it
// should be.
TEST(RegistroTabela, BuildsTheRecordFromItsRowsAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(Registro("teste", 12, {{1, 3, N, 7}, {4, 1, L, "X"}, {5, 5, A, "ação"}, {10, 3, Centavos, V("1.5")}}),
              "007XACAO 150");
    const std::pair<std::function<std::string()>, std::string> casos[] = {
        {[] {
             return Registro("segmento P", 8, {{1, 3, N, 1}, {5, 5, A, "x"}});
         },
         "Registro segmento P: o campo 5-9 começa na posição 5, esperada a posição 4"},
        {[] {
             return Registro("segmento P", 8, {{1, 3, N, 1}, {3, 6, A, "x"}});
         },
         "Registro segmento P: o campo 3-8 começa na posição 3, esperada a posição 4"},
        {[] {
             return Registro("header", 8, {{1, 3, N, 1}, {4, 4, A, "x"}});
         },
         "Registro header: termina na posição 7 em vez de 8"},
        {[] {
             return Registro("header", 4, {{1, 3, L, "1234"}, {4, 1, L, " "}});
         },
         "Registro header: o valor \"1234\" não cabe no campo 1-3 de 3 posições"},
        {[] {
             return Registro("detalhe", 4, {{1, 4, Centavos, V("123.45")}});
         },
         "Registro detalhe, campo 1-4: Valor 123.4500 não cabe no campo de 4 dígitos do arquivo remessa"},
    };
    for (const auto& [f, mensagem] : casos) EXPECT_EQ(Falha(f), mensagem);
}

// The bank code at 77-79 of a CNAB 400 return header, where the frame reads it. A bank refuses
// another bank's code there, so the checks are shown to take the bank's own code at 77 and to refuse
// it one position off either way; the rows that give every title its bank read whatever stands at
// 77-79 and nothing of the marks around it.
TEST(CabecalhoRetorno400, BankCodeAt77To79) {
    TkwCobranca cobranca;
    cobranca.NomeArquivo = "r.ret";
    const std::string base = Com(Com(Linha("02RETORNO01COBRANCA", 400), 95, "311224"), 390, "00001");
    const std::string fim = Linha("9", 400);
    const std::string outro = "Este não é um retorno de cobrança do banco 990 - TESTE";
    const std::pair<std::string, std::function<void(const TRegistros&)>> checagens[] = {
        {"ChecarRetorno400", [&](const TRegistros& r) { ChecarRetorno400(cobranca, r, 3, "990", "TESTE"); }},
        {"ChecarRetornoCobranca", [&](const TRegistros& r) { ChecarRetornoCobranca(cobranca, r, "990", "TESTE"); }},
    };
    for (const auto& [nome, checar] : checagens) {
        SCOPED_TRACE(nome + ", campo Cedente.ContaBancaria.Banco, posição 77");
        EXPECT_EQ(Falha([&] { checar({Com(Com(Com(base, 76, "A"), 77, "990"), 80, "B"), fim, fim}); }), "sem falha");
        for (const int posicao : {76, 78}) {
            SCOPED_TRACE("código na posição " + std::to_string(posicao));
            EXPECT_EQ(Falha([&] { checar({Com(base, posicao, "990"), fim, fim}); }), outro);
        }
    }

    const std::string marcado = Com(Com(Com(base, 76, "A"), 77, "123"), 80, "B");
    const std::pair<std::string, std::function<TkwTitulo(const std::string&)>> linhas[] = {
        {"kCedenteHeader400",
         [](const std::string& h) {
             TkwTitulo t;
             LerCampos(t, h, kCedenteHeader400);
             return t;
         }},
        {"LerHeaderRetorno400",
         [&](const std::string& h) {
             TkwTitulo t;
             LerHeaderRetorno400(cobranca, h, 390, 5).Aplicar(t);
             return t;
         }},
    };
    for (const auto& [nome, ler] : linhas) {
        SCOPED_TRACE(nome + ", campo Cedente.ContaBancaria.Banco, posição 77");
        EXPECT_NE(ler(base).Cedente().ContaBancaria().Banco.Codigo(), "123");
        EXPECT_EQ(ler(marcado).Cedente().ContaBancaria().Banco.Codigo(), "123");
    }
}

// The work title of a return hands each detail's beneficiary to that detail's title alone: a
// detail that writes another agency gets a beneficiary of its own, one whose beneficiary holds the
// header's values or those of the title before it shares that one, and no later detail or lot
// header changes a title handed on, whether the reader writes only what differs or every field.
TEST(TituloRetorno, EachTitleKeepsTheBeneficiaryOfItsOwnDetail) {
    // "" writes nothing; "=X" is a lot header that gives the following details agency X.
    const std::vector<std::string> passos = {"", "1", "1", "", "2", "H", "1", "2", "2", "", "=L", "", "L", "1", ""};
    const std::pair<const char*, std::function<void(TkwTitulo&, const std::string&)>> escritas[] = {
        {"TextoConta", [](TkwTitulo& t, const std::string& a) { TextoConta<&TkwContaBancaria::CodigoAgencia>(t, a); }},
        {"direta", [](TkwTitulo& t, const std::string& a) { t.Cedente().ContaBancaria().CodigoAgencia = a; }},
    };
    for (const auto& [nome, escrever] : escritas) {
        SCOPED_TRACE(nome);
        TkwTituloList titulos;
        TTituloRetorno trabalho(titulos);
        trabalho.Titulo().Cedente().Nome = "EMPRESA";
        trabalho.Titulo().Cedente().ContaBancaria().CodigoAgencia = "H";
        trabalho.FixarCabecalho();
        std::string cabecalho = "H";
        std::vector<std::string> esperadas;
        for (const std::string& p : passos) {
            if (p.starts_with("=")) {
                cabecalho = p.substr(1);
                escrever(trabalho.Titulo(), cabecalho);
                trabalho.FixarCabecalho();
                continue;
            }
            if (!p.empty()) escrever(trabalho.Titulo(), p);
            esperadas.push_back(p.empty() ? cabecalho : p);
            trabalho.Adicionar();
        }
        const TkwTituloList& lidos = titulos;
        ASSERT_EQ(lidos.Count(), static_cast<int>(esperadas.size()));
        for (int i = 0; i < lidos.Count(); ++i) {
            EXPECT_EQ(lidos[i].Cedente().ContaBancaria().CodigoAgencia, esperadas[i]) << "title " << i;
            EXPECT_EQ(lidos[i].Cedente().Nome, "EMPRESA") << "title " << i;
            if (i > 0 && esperadas[i] == esperadas[i - 1]) {
                EXPECT_TRUE(lidos[i].CedenteCompartilhado(lidos[i - 1])) << "title " << i;
            }
        }
    }
}

}  // namespace
