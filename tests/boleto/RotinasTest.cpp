/*
 * Checks the text and digit routines a slip is built from: the due-date factor, character
 * extraction, the check digits, fixed-width fields, masks and tax-number formatting. Larger groups
 * of cases sit in tables run by a loop that, in several tests, streams the input so a failing row
 * can be recognised. The tests share no state, so their order does not matter. Results are
 * compared as text, because a check digit may be "10" or "X" and leading zeros count.
 */
#include "boleto/slips/kwCobrancaRotinas.h"

#include "tests/boleto/FalhaTeste.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace boleto;
using boletoteste::Falha;
using platform::makeDate;
using platform::makeTimestamp;

// Dates published with the due-date factor: its base, its first four-digit value, the last day of
// the first cycle and the restart on the next day.
TEST(CalcularFatorVencimento, PublishedDatesAndTheRestartAt1000) {
    // The factor is the number of whole days since 1997-10-07. It runs up to 9999 and then repeats
    // from 1000, so a cycle after the first lasts 9000 days: 2025-02-22 is day 10000 and gives
    // 10000 - 9000 = 1000. Before the base the fraction is cut toward zero, which is why half a
    // day earlier gives 0 and a full day gives -1.
    struct Caso {
        platform::Timestamp data;
        const char* fator;
    } casos[] = {
        {makeDate(1997, 10, 7), "0"},
        {makeDate(1997, 10, 8), "1"},
        {makeDate(2000, 7, 3), "1000"},
        {makeDate(2007, 12, 31), "3737"},
        {makeDate(2013, 2, 19), "5614"},
        {makeDate(2017, 8, 30), "7267"},
        {makeDate(2025, 2, 21), "9999"},
        {makeDate(2025, 2, 22), "1000"},
        {makeDate(2025, 2, 23), "1001"},
        {makeDate(2049, 10, 13), "9999"},              // the second cycle's last day
        {makeDate(2049, 10, 14), "1000"},              // 9000 days after 2025-02-22
        {makeTimestamp(2025, 2, 21, 23, 59), "9999"},  // the time of day is dropped
        {makeDate(1997, 10, 6), "-1"},
        {makeTimestamp(1997, 10, 6, 12), "0"},  // less than a day before the base
    };
    for (const auto& c : casos)
        EXPECT_EQ(CalcularFatorVencimento(c.data), c.fator) << platform::formatDateTimeISO(c.data);
}

TEST(ExtrairCaracteres, AlphanumericsKeepCodes48To90AndDigitsOnlyDigits) {
    EXPECT_EQ(ExtrairAlfanumericos("09/01234567890-P"), "0901234567890P");
    // Codes 48 to 90 run from '0' to 'Z' and include the seven signs between '9' and 'A'.
    // Lower-case letters lie above the range and are dropped, not converted, as are the space and
    // the bytes of an accented letter.
    EXPECT_EQ(ExtrairAlfanumericos("a:b;<=>?@ Zé"), ":;<=>?@Z");
    EXPECT_EQ(ExtrairDigitos("12.345.678/0001-95 ç"), "12345678000195");
    EXPECT_EQ(ExtrairDigitos(""), "");
}

// Weights alternate 2, 1 from the right, and a two-digit product counts as the sum of its digits.
// For 001905009 that is 9 + 5 + 9 + 2 = 25, and 30 - 25 = 5. A sum that is already a multiple of
// ten gives 0, as with 033996329, whose sum is 50.
TEST(CalcularModulo10, FieldsOfPublishedDigitableLines) {
    struct Caso {
        const char* valor;
        const char* digito;
    } casos[] = {
        {"001905009", "5"},
        {"4014481606", "9"},
        {"0680935031", "4"},  // Banco do Brasil's sample line
        {"033996329", "0"},
        {"6400000000", "6"},
        {"0012520102", "0"},  // Santander's sample line
        {"104920065", "0"},
        {"6100010004", "2"},
        {"0992226984", "1"},            // Caixa's sample line
        {"00571234511012345678", "8"},  // Itaú: agency 0057, account 12345, carteira 110, nosso número 12345678
        {"005712345", "7"},             // Itaú: the account's digit
        {"", "0"},
        {"0", "0"},
    };
    for (const auto& c : casos) EXPECT_EQ(CalcularModulo10(c.valor), c.digito) << c.valor;
}

TEST(CalcularModulo11, DigitAndRemainderForms) {
    const std::string codigo = "0019373700000001000500940144816060680935031";
    // The last argument picks the result: false gives the check digit, true the bare remainder.
    // This code leaves remainder 8, so its digit is 11 - 8 = 3.
    EXPECT_EQ(CalcularModulo11(codigo, 9, false), "3");
    EXPECT_EQ(CalcularModulo11(codigo, 9, true), "8");
    // Bradesco's published nosso-número example: carteira 19, number 00000000002, weights up to 7.
    EXPECT_EQ(CalcularModulo11("1900000000002", 7, true), "3");
    // From the right the weights are 2 to 7 and then 2 again: 2x2 + 9x7 + 1x2 = 69, which leaves
    // 3, and 11 - 3 = 8.
    EXPECT_EQ(CalcularModulo11("1900000000002", 7, false), "8");
    // Remainders 0 and 1 give 0; a remainder of 10 is reported as such.
    EXPECT_EQ(CalcularModulo11("0", 9, false), "0");
    EXPECT_EQ(CalcularModulo11("5", 9, true), "10");  // 5 x 2 = 10
    EXPECT_EQ(CalcularModulo11("5", 9, false), "1");
    EXPECT_EQ(CalcularModulo11("6", 9, true), "1");  // 12 mod 11
    EXPECT_EQ(CalcularModulo11("6", 9, false), "0");
    EXPECT_EQ(CalcularModulo11("", 9, false), "0");
    EXPECT_EQ(CalcularModulo11("", 9, true), "0");
    // Below 3 every weight is 2; the weights restart at 2 after Base.
    EXPECT_EQ(CalcularModulo11("111", 2, true), "6");
    EXPECT_EQ(CalcularModulo11("111", 1, true), "6");
    EXPECT_EQ(CalcularModulo11("1111", 3, true), "10");  // 2 + 3 + 2 + 3
}

TEST(CalcularModulo11X, RemainderIsTheDigitAndTenIsX) {
    // Here the weights go down from 9, starting at the rightmost digit, and the remainder itself
    // is the result, with no subtraction from 11.
    EXPECT_EQ(CalcularModulo11X("1"), "9");          // 9 mod 11
    EXPECT_EQ(CalcularModulo11X("21"), "3");         // 9 + 16 = 25
    EXPECT_EQ(CalcularModulo11X("000000002"), "7");  // 18 mod 11
    EXPECT_EQ(CalcularModulo11X("5"), "1");          // 45 mod 11
    EXPECT_EQ(CalcularModulo11X("6"), "X");          // 54 mod 11 = 10
    // Weights 9..2 over the last eight digits, then 9 and 8 again.
    EXPECT_EQ(CalcularModulo11X("100000000"), "9");
    EXPECT_EQ(CalcularModulo11X("1000000000"), "8");
    EXPECT_EQ(CalcularModulo11X(""), "0");
}

TEST(CheckDigits, NonDigitIsTheIntegerConversionError) {
    EXPECT_EQ(Falha([] { CalcularModulo10("12 3"); }), "' ' não é um valor inteiro válido");
    EXPECT_EQ(Falha([] { CalcularModulo11("12-3", 9, false); }), "'-' não é um valor inteiro válido");
    EXPECT_EQ(Falha([] { CalcularModulo11X("1A"); }), "'A' não é um valor inteiro válido");
    // The message must quote the whole character, although it takes more than one byte in UTF-8.
    EXPECT_EQ(Falha([] { CalcularModulo10("ç"); }), "'ç' não é um valor inteiro válido");
}

TEST(FormatarCampo, WidthFillAndCharacterReplacement) {
    // With direita false the text is right-aligned and loses its first characters when too long;
    // with true it is left-aligned and loses its last ones. Width is counted in characters,
    // accents are removed, and letters become upper case, the fill included. Characters without a
    // replacement, such as '?' or '€', become spaces and still take up their place.
    struct Caso {
        const char* texto;
        int tamanho;
        bool direita;
        char fill;
        const char* esperado;
    } casos[] = {
        {"12345", 3, false, '0', "345"},
        {"7", 3, false, '0', "007"},
        {"ab", 4, true, 'x', "ABXX"},
        {"São Paulo?", 12, true, ' ', "SAO PAULO   "},
        {"12", 5, false, '*', "   12"},
        {"  12  ", 4, false, '0', "0012"},
        {"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", 24, true, ' ', "AAAAACEEEEIIIINOOOOOUUUU"},
        {"àçõü", 4, true, ' ', "ACOU"},
        {"Åß×Ø€", 5, true, '0', "     "},
        {"a`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 32, true, ' ', "A`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
        {"", 3, false, '0', "000"},
        {"abc", 0, false, '0', ""},
        {"1234567890123", 11, true, '0', "12345678901"},
    };
    for (const auto& c : casos) EXPECT_EQ(FormatarCampo(c.texto, c.tamanho, c.direita, c.fill), c.esperado) << c.texto;
}

TEST(FormatarCampo, TheRegistrationFormsKeepTheTextAndItsFirstCharacters) {
    // The Digitado forms keep case and accents and cut from the end, while N and R keep the last
    // characters: 1234567 in four places is 1234 against 4567. ADigitado also keeps leading
    // spaces, whereas NDigitado trims before it pads with zeros. The zeros go in front of a minus
    // sign, so -5 becomes "0-5".
    const struct {
        std::string campo, esperado;
    } casos[] = {
        {ADigitado("Não receber", 14), "Não receber   "},
        {ADigitado(" após ", 4), " apó"},
        {ADigitado("abc", 0), ""},
        {A(" após ", 6), "APOS  "},  // the layouts' form, for contrast
        {NDigitado(" 12ab ", 6), "0012ab"},
        {NDigitado("1234567", 4), "1234"},
        {N("1234567", 4), "4567"},
        {NDigitado("X7", 1), "X"},
        {NDigitado(-5, 3), "0-5"},
        {RDigitado("ação", 6), "  ação"},
        {RDigitado("abcdef", 3), "abc"},
        {R("abcdef", 3), "DEF"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.campo, c.esperado);
}

TEST(AplicarMascara, MasksOfTheSlip) {
    EXPECT_EQ(AplicarMascara("!000\\.000\\.000\\-00;0; ", "12345678909"), "123.456.789-09");
    EXPECT_EQ(AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", "12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(AplicarMascara("00000-000;0; ", "01310100"), "01310-100");
    // Missing characters: at the left end with "!", at the right end without it.
    EXPECT_EQ(AplicarMascara("!000\\.000\\.000\\-00;0; ", "123"), "   .   .  1-23");
    // The separator is printed even where the characters after it are missing.
    EXPECT_EQ(AplicarMascara("00000-000;0; ", "0131"), "0131 -   ");
}

TEST(FormatarCPFCNPJ, CompleteAndTypingForms) {
    // With the last argument true the number is brought to full length: surplus digits are cut
    // from the end and short input gets zeros on the left, but empty input stays empty. With false
    // nothing is padded, and a separator appears as soon as the group before it is full, so 12345
    // already ends in a point.
    EXPECT_EQ(FormatarCPFCNPJ("12.345.678/0001-95", "J", true), "12.345.678/0001-95");
    EXPECT_EQ(FormatarCPFCNPJ("123456780001951", "J", true), "12.345.678/0001-95");
    EXPECT_EQ(FormatarCPFCNPJ("191", "J", true), "00.000.000/0001-91");
    EXPECT_EQ(FormatarCPFCNPJ("12345678909", "F", true), "123.456.789-09");
    EXPECT_EQ(FormatarCPFCNPJ("", "J", true), "");
    EXPECT_EQ(FormatarCPFCNPJ("12345", "J", false), "12.345.");
    EXPECT_EQ(FormatarCPFCNPJ("123456789", "F", false), "123.456.789-");
}

}  // namespace
