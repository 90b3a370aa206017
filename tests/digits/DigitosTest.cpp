// Every check digit of the system through its public entry, over inputs that reach each remainder
// the rules treat apart (0, 1, 10): the answers are pinned so that moving the rules onto one core
// changes none of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boleto/registration/core/BancoClass.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/slips/kwBancos.h"
#include "boleto/bancos/kwBancosNotacao.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "foundation/UFuncoes.h"
#include "nfe/model/DFeUtil.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Exception.h"

namespace {

using Entrada = std::function<std::string(const std::string&)>;

struct Caso {
    std::string nome;
    Entrada calcular;
    std::string respostas;  // one a value of kValores, in order
};

std::string CalcDigito(const std::string& doc, int ini, int fim, int atual, bool modulo10) {
    boleto::registro::TVuziCalcDigito c;
    c.Documento = doc;
    c.MultiplicadorInicial = ini;
    c.MultiplicadorFinal = fim;
    c.MultiplicadorAtual = atual;
    if (modulo10) c.Formula = boleto::registro::TVuziCalcDigito::TFormula::frModulo10;
    c.Calcular();
    return std::to_string(c.ModuloFinal) + "/" + std::to_string(c.DigitoFinal);
}

std::string Banco151(const std::string& nosso) {
    boleto::TkwTitulo t;
    t.Cedente().ContaBancaria().CodigoAgencia = "0123";
    t.Cedente().ContaBancaria().NumeroConta = "4567";
    t.Cedente().ContaBancaria().DigitoConta = "8";
    t.NossoNumero = nosso;
    return boleto::ObterClasseBanco("151")->CalcularDigitoNossoNumero(t);
}

const std::vector<Caso>& Casos() {
    static const std::vector<Caso> e = {
        {"Modulo11 9 digito", [](const std::string& s) { return quenzo::Modulo11(s, 9, true); },
         "0 0 9 1 0 1 6 7 0 0 0 2 5 7 4 6"},
        {"Modulo11 9 numero", [](const std::string& s) { return quenzo::Modulo11(s, 9, false); },
         "0 00 19 51 78 191 736 1234567897 001900000900 19000000000020 00000000000 341910900800002 23795 999999999997 352403112223330001815900001234500000112344 100000000000000000000000000000000000000000006"},
        {"Modulo11 7 digito", [](const std::string& s) { return quenzo::Modulo11(s, 7, true); },
         "0 0 9 1 0 1 6 2 8 8 0 7 5 6 1 8"},
        {"CalcularModulo10", [](const std::string& s) { return boleto::CalcularModulo10(s); },
         "0 0 8 9 7 0 7 7 0 5 0 2 6 1 1 9"},
        {"CalcularModulo11 9", [](const std::string& s) { return boleto::CalcularModulo11(s, 9, false); },
         "0 0 9 1 0 1 6 7 0 0 0 2 5 7 4 6"},
        {"CalcularModulo11 9 resto", [](const std::string& s) { return boleto::CalcularModulo11(s, 9, true); },
         "0 0 2 10 1 10 5 4 0 0 0 9 6 4 7 5"},
        {"CalcularModulo11 7 resto", [](const std::string& s) { return boleto::CalcularModulo11(s, 7, true); },
         "0 0 2 10 1 10 5 9 3 3 0 4 6 5 10 3"},
        {"CalcularModulo11 2", [](const std::string& s) { return boleto::CalcularModulo11(s, 2, false); },
         "0 0 9 1 0 2 2 9 6 9 0 7 2 0 8 9"},
        {"CalcularModulo11X", [](const std::string& s) { return boleto::CalcularModulo11X(s); },
         "0 0 9 1 X 1 6 7 0 0 0 2 5 7 4 6"},
        {"DigitoModulo11P", [](const std::string& s) { return boleto::regras::DigitoModulo11P(s); },
         "0 0 9 1 P 1 6 2 8 8 0 7 5 6 1 8"},
        {"CalcularDuploDigito", [](const std::string& s) { return boleto::regras::CalcularDuploDigito(s); },
         "00 00 83 90 71 02 74 70 00 57 00 27 65 13 13 90"},
        {"CalcularDigitoSicoob", [](const std::string& s) { return boleto::regras::CalcularDigitoSicoob(s); },
         "0 0 8 7 4 0 9 4 7 4 0 0 8 7 7 8"},
        {"nfe DigitoModulo11", [](const std::string& s) { return std::to_string(nfe::DigitoModulo11(s)); },
         "0 0 9 1 0 1 6 7 0 0 0 2 5 7 4 6"},
        {"TVuziCalcDigito 2-9", [](const std::string& s) { return CalcDigito(s, 2, 9, 0, false); },
         "0/0 0/0 2/9 10/1 1/0 10/1 5/6 4/7 0/0 0/0 0/0 9/2 6/5 4/7 7/4 5/6"},
        {"TVuziCalcDigito 9-2", [](const std::string& s) { return CalcDigito(s, 9, 2, 0, false); },
         "0/0 0/0 9/2 1/0 10/1 1/0 6/5 7/4 0/0 0/0 0/0 2/9 5/6 7/4 4/7 6/5"},
        {"TVuziCalcDigito 2-7 de 5", [](const std::string& s) { return CalcDigito(s, 2, 7, 5, false); },
         "0/0 0/0 5/6 3/8 8/3 7/4 2/9 10/1 5/6 7/4 0/0 6/5 2/9 10/1 4/7 6/5"},
        {"TVuziCalcDigito 10 1-2 de 2", [](const std::string& s) { return CalcDigito(s, 1, 2, 2, true); },
         "0/0 0/0 2/8 1/9 3/7 0/0 3/7 3/7 0/0 5/5 0/0 8/2 4/6 9/1 9/1 1/9"},
        {"Banco151", [](const std::string& s) { return Banco151(s); }, "0 0 7 5 2 6 2 3 5 4 0 7 5 3 5 0"},
    };
    return e;
}

const std::vector<std::string> kValores = {"",
                                           "0",
                                           "1",
                                           "5",
                                           "6",
                                           "19",
                                           "73",
                                           "123456789",
                                           "00190000090",
                                           "1900000000002",
                                           "0000000000",
                                           "34191090080000",
                                           "2379",
                                           "99999999999",
                                           "35240311222333000181590000123450000011234",
                                           "10000000000000000000000000000000000000000000"};

TEST(DigitosVerificadores, EveryEntryKeepsItsAnswers) {
    for (const Caso& c : Casos()) {
        std::string respostas;
        for (const std::string& v : kValores) respostas += (respostas.empty() ? "" : " ") + c.calcular(v);
        EXPECT_EQ(respostas, c.respostas) << c.nome;
    }
}

TEST(DigitosVerificadores, WhatEachEntryDoesWithANonDigit) {
    const auto falha = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const platform::Exception& e) { return std::string(e.what()); }
        return std::string("sem falha");
    };
    EXPECT_EQ(falha([] { quenzo::Modulo11("1 2", 9, true); }), "Número inválido para o módulo 11: 1 2");
    EXPECT_EQ(falha([] { boleto::CalcularModulo10("1 2"); }), "' ' não é um valor inteiro válido");
    EXPECT_EQ(falha([] { boleto::regras::DigitoModulo11P("1x"); }), "'x' não é um valor inteiro válido");
    EXPECT_EQ(falha([] { boleto::regras::CalcularDigitoSicoob("1ç"); }), "'ç' não é um valor inteiro válido");
    EXPECT_EQ(falha([] { boleto::regras::CalcularDuploDigito("1-"); }), "'-' não é um valor inteiro válido");
    // The registration's calculator counts any other character as 0.
    EXPECT_EQ(CalcDigito("1 2", 2, 9, 0, false), CalcDigito("102", 2, 9, 0, false));
    EXPECT_EQ(CalcDigito("1-2", 1, 2, 2, true), CalcDigito("102", 1, 2, 2, true));
}

// Agency and account digits by each bank's published rule, for an account registered without them.
// Where the bank's own files carry an account, the example is theirs (the CNAB returns of
// tests/ref, written by the banks: BB's headers give agencies 3344-8 and 1111-8, Bradesco's detail
// account 0016910-2, Itaú's detail 0177/65373-0); Itaú's manual works out 0057/12345-7. The rest
// are worked by hand from the rule, to reach the remainders it treats apart:
// - BB, modulus 11, weights 2..9 from the right, 11 - r, "X" for 10 and "0" for 11: 3004 sums
//   3x5 + 4x2 = 23, r 1, "X"; 06809350 sums 176 = 16 x 11, r 0, "0".
// - Bradesco, modulus 11, weights 2..5 (agency) and 2..7 (account) from the right, r 1 "P", r 0
//   "0": 1420 sums 27, r 5, "6"; 1236 sums 34, r 1, "P"; 1230 sums 22, "0"; 1234564 sums 100,
//   r 1, "P"; 1234569 sums 110, "0".
// Banks that publish no rule, or whose slip prints no such digit, give none: no digit is made up.
TEST(DigitosVerificadores, AgencyAndAccountDigitsByTheBanksRules) {
    struct Conta {
        const char *banco, *agencia, *conta, *digitoAgencia, *digitoConta, *digitoCodigo;
    };
    const Conta casos[] = {
        {"001", "3344", "06809350", "8", "0", "0"}, {"001", "1111", "", "8", "", ""},
        {"001", "3004", "", "X", "", ""},           {"237", "1420", "0016910", "6", "2", ""},
        {"237", "1236", "1234564", "P", "P", ""},   {"237", "1230", "1234569", "0", "0", ""},
        {"341", "0177", "65373", "", "0", "0"},     {"341", "0057", "12345", "", "7", "7"},
        {"341", "57", "12345", "", "7", "7"},       {"033", "3567", "13000011", "", "", ""},
        {"104", "1234", "55555", "", "", ""},       {"748", "0101", "12345", "", "", ""},
        {"756", "4321", "123456", "", "", ""},      {"133", "1420", "0016910", "", "", ""},
    };
    for (const Conta& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.agencia + "/" + c.conta);
        const boleto::TkwRegraBanco* regra = boleto::ObterClasseBanco(c.banco);
        ASSERT_NE(regra, nullptr);
        EXPECT_EQ(regra->DigitoAgencia(c.agencia), c.digitoAgencia);
        EXPECT_EQ(regra->DigitoConta(c.agencia, c.conta), c.digitoConta);
        EXPECT_EQ(regra->DigitoCodigoCedente(c.agencia, c.conta), c.digitoCodigo);
    }
}

}  // namespace
