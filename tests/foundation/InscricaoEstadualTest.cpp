#include <gtest/gtest.h>

#include <string>

#include "foundation/UFuncoes.h"

using quenzo::ValidarInscricaoEstadual;

namespace {

struct Inscricao {
    const char* uf;
    const char* numero;
    int digitosDepoisDoVerificador = 0;  // a check digit is the last digit, or this many before it
};

// The example numbers the states publish with their check-digit rules.
const Inscricao kPublicadas[] = {
    {"AC", "01.004.823/001-12"}, {"AL", "240000048"},       {"AP", "030123459"},           {"AM", "04.145.871-0"},
    {"BA", "123456-63"},         {"BA", "612345-57"},       {"BA", "1000003-06"},          {"CE", "06000001-5"},
    {"DF", "07300001001-09"},    {"ES", "082.560.67-6"},    {"GO", "10.987.654-7"},        {"MA", "12000038-5"},
    {"MT", "0013000001-9"},      {"MS", "28.311.594-7"},    {"MG", "062.307.904/0081"},    {"PA", "15-999999-5"},
    {"PB", "06000001-5"},        {"PR", "123.45678-50"},    {"PE", "0321418-40"},          {"PE", "18.1.001.0000004-9"},
    {"PI", "012345679"},         {"RJ", "99.999.99-3"},     {"RN", "20.040.040-1"},        {"RN", "20.0.040.040-0"},
    {"RS", "224/3658792"},       {"RO", "0000000062521-3"}, {"RO", "101.62521-3"},         {"RR", "24006628-1"},
    {"SC", "251.040.852"},       {"SP", "110.042.490.114"}, {"SP", "P-01100424.3/002", 3}, {"SE", "27123456-3"},
    {"TO", "29010227836"},       {"TO", "290227836"},
};

// Numbers whose check digit comes from a remainder where the rules part: 0 and 1 under modulo 11
// (written 0, or 1 for the 14-digit forms), 10 written as 0 by São Paulo, 0 under Roraima's modulo 9
// and Minas Gerais' modulo 10, a sum below 11 in Amazonas.
const Inscricao kRestosDeBorda[] = {
    {"CE", "061000000"},      {"CE", "061000060"},      {"RJ", "10000130"},         {"RJ", "10000050"},
    {"MT", "00100000010"},    {"MT", "00100000070"},    {"RS", "2210000070"},       {"RS", "2210000020"},
    {"SC", "251000060"},      {"SC", "251000010"},      {"PR", "1000001305", 1},    {"PR", "1000000406", 1},
    {"PR", "1000000830"},     {"PR", "1000000910"},     {"RO", "00000000010031"},   {"RO", "00000000010090"},
    {"PE", "18100000000021"}, {"PE", "18100000000080"}, {"AL", "240000080"},        {"AL", "240000030"},
    {"RN", "200000020"},      {"RN", "200000080"},      {"SP", "110000050010", 3},  {"SP", "110000050010"},
    {"RR", "240000010"},      {"AM", "000000019"},      {"MG", "0620000026700", 1}, {"MG", "0620000026700"},
};

// A check digit moved on by one (9 becomes 0).
std::string comVerificadorTrocado(const Inscricao& c) {
    std::string numero = c.numero;
    int pular = c.digitosDepoisDoVerificador;
    for (auto it = numero.rbegin(); it != numero.rend(); ++it) {
        if (*it >= '0' && *it <= '9' && pular-- == 0) {
            *it = *it == '9' ? '0' : static_cast<char>(*it + 1);
            break;
        }
    }
    return numero;
}

}  // namespace

TEST(InscricaoEstadual, PublishedExamplesAreValid) {
    for (const auto& c : kPublicadas) EXPECT_TRUE(ValidarInscricaoEstadual(c.numero, c.uf)) << c.uf << " " << c.numero;
}

TEST(InscricaoEstadual, AnAlteredCheckDigitIsInvalid) {
    for (const auto& c : kPublicadas) {
        const std::string alterado = comVerificadorTrocado(c);
        EXPECT_FALSE(ValidarInscricaoEstadual(alterado, c.uf)) << c.uf << " " << alterado;
    }
}

TEST(InscricaoEstadual, RemaindersWhereTheRulesPart) {
    for (const auto& c : kRestosDeBorda) {
        EXPECT_TRUE(ValidarInscricaoEstadual(c.numero, c.uf)) << c.uf << " " << c.numero;
        const std::string alterado = comVerificadorTrocado(c);
        EXPECT_FALSE(ValidarInscricaoEstadual(alterado, c.uf)) << c.uf << " " << alterado;
    }
    // Amazonas: a sum of 0 has no digit.
    EXPECT_FALSE(ValidarInscricaoEstadual("000000000", "AM"));
}

TEST(InscricaoEstadual, EveryStateIsCovered) {
    // A registration of 5 digits fits no state's form.
    const char* estados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                             "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    for (const char* uf : estados) EXPECT_FALSE(ValidarInscricaoEstadual("12345", uf)) << uf;
}

TEST(InscricaoEstadual, SpecialRules) {
    const struct {
        const char* uf;
        const char* numero;
        bool valido;
    } casos[] = {
        // Other digits altered: the first check digit of the two-digit states.
        {"AC", "0100482300122", false},
        {"PR", "1234567860", false},
        {"MG", "0623079040091", false},
        {"SP", "110042491114", false},
        {"BA", "12345673", false},
        // Fixed beginnings.
        {"AC", "0200482300112", false},
        {"DF", "0830000100109", false},
        {"AP", "040123459", false},
        {"RR", "250066281", false},
        // Alagoas: the third digit is the kind of company.
        {"AL", "241000045", false},
        // Amapá: the weight added and the digit for 11 change with the range of the number.
        {"AP", "030000020", true},  // first range: p 5, 11 gives 0
        {"AP", "030170071", true},  // second range: p 9, 11 gives 1
        {"AP", "030170070", false},
        {"AP", "030190290", true},  // from 03019023: p 0, 11 gives 0
        // Goiás: remainder 1 gives 1 inside one range, and 11094402 takes 0 or 1.
        {"GO", "101031051", true},
        {"GO", "101031050", false},
        {"GO", "101200030", true},  // remainder 1 outside the range gives 0
        {"GO", "110944020", true},
        {"GO", "110944021", true},
        {"GO", "120000000", false},  // prefix
        {"GO", "201234564", true},
        // Mato Grosso: shorter numbers are zero-filled to 11 digits.
        {"MT", "130000019", true},
        // Tocantins 11 digits: digits 3 and 4 are the kind of company (01, 02, 03, 99).
        {"TO", "29040227836", false},
        {"TO", "29990227836", true},
        // São Paulo rural producer: only the digit after the first eight is checked.
        {"SP", "P-01100424.4/002", false},
        {"SP", "P-01100424.3/003", true},
        {"SP", "P-01100424.3", false},
        // Bahia 9 digits by the second digit's modulus.
        {"BA", "100000306", true},
        // Exempt and empty.
        {"SP", "ISENTO", true},
        {"SP", " isento ", true},
        {"SP", "", false},
        {"SP", "ABC", false},
        // State codes without regard to case or blanks.
        {" sp ", "110.042.490.114", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidarInscricaoEstadual(c.numero, c.uf), c.valido) << c.uf << " " << c.numero;
}

TEST(InscricaoEstadual, UncoveredStateCodesAreAccepted) {
    for (const char* uf : {"EX", "", "XX", "S"}) {
        EXPECT_TRUE(ValidarInscricaoEstadual("123", uf)) << uf;
        EXPECT_TRUE(ValidarInscricaoEstadual("", uf)) << uf;
    }
}
