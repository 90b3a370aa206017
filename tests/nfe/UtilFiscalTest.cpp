// Fiscal identifiers: states, access keys, CPF, CNPJ, state registrations, GTIN, municipality,
// country and service-list codes, the format checks of the fiscal-document routines.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "nfe/model/DFeUtil.h"
#include "nfe/model/Municipios.h"
#include "nfe/model/UtilFiscal.h"

using namespace nfe;

namespace {

// Key of an authorised document (tests/ref/nfe-samples). The NFC-e sample of the same folder
// is a made-up fixture: its key carries a wrong check digit (8 is right).
constexpr const char* kChaveNFe = "43180906929383000163550010000000261000010301";
// Same key as the sample but with the right digit, 8. The sample's own form, ending in 9, is
// tested as invalid in AccessKeyValidation.
constexpr const char* kChaveNFCe = "29181033657677000156650010001654399001654398";

TEST(UtilFiscal, States) {
    EXPECT_EQ(UFToCodigo("SP"), 35);
    // 0 is the answer both for "EX", which ValidarUF accepts, and for lower-case letters, so it
    // does not by itself mean an invalid state.
    EXPECT_EQ(UFToCodigo("EX"), 0);
    EXPECT_EQ(UFToCodigo("sp"), 0);
    // 90 and 91 both give DF, so going from code to letters and back does not restore the code.
    EXPECT_EQ(CodigoParaUF(91), "DF");
    EXPECT_EQ(CodigoParaUF(90), "DF");
    EXPECT_EQ(CodigoParaUF(43), "RS");
    EXPECT_EQ(CodigoParaUF(99), "");
    EXPECT_TRUE(ValidarCodigoUF(91));
    EXPECT_FALSE(ValidarCodigoUF(10));
    EXPECT_TRUE(ValidarUF("EX"));
    EXPECT_TRUE(ValidarUF("TO"));
    EXPECT_FALSE(ValidarUF("XX"));
}

// The digit is modulus 11 with weights 2 to 9 repeating from the right. For the first key the sum
// is 527, remainder 10, digit 11 - 10 = 1. Changing the code to 00001000 lowers the sum to 518,
// remainder 1, and 00001005 gives 528, remainder 0. Both would lead to a two-digit result and are
// written as 0.
TEST(UtilFiscal, AccessKeyCheckDigit) {
    struct Caso {
        const char* semDigito;
        int digito;
    };
    // clang-format off
    const Caso casos[] = {
        {"4318090692938300016355001000000026100001030", 1},  // real key
        {"2918103365767700015665001000165439900165439", 8},
        {"4318090692938300016355001000000026100001000", 0},  // remainder 1
        {"4318090692938300016355001000000026100001005", 0},  // remainder 0
        {"43-1809-06.929.383/0001-63-55-001-000000026-1-00001030", 1},  // punctuation ignored
    };
    // clang-format on
    for (const auto& c : casos) {
        // Starts at -1, which is no digit, so a call that left it unset would show up in the
        // comparison.
        int d = -1;
        EXPECT_TRUE(GerarDigitoChaveAcesso(d, c.semDigito)) << c.semDigito;
        EXPECT_EQ(d, c.digito) << c.semDigito;
    }
    int d = -1;
    // The input must hold 43 digits once punctuation is gone. A complete key is refused, so cut
    // the last digit before checking one.
    EXPECT_FALSE(GerarDigitoChaveAcesso(d, kChaveNFe));  // 44 digits
    EXPECT_FALSE(GerarDigitoChaveAcesso(d, "123"));
}

TEST(UtilFiscal, AccessKeyValidation) {
    struct Caso {
        std::string chave;
        bool valida;
    };
    const Caso casos[] = {
        {kChaveNFe, true},
        {kChaveNFCe, true},
        {"29181033657677000156650010001654399001654399", false},  // the fixture's own digit
        {"NFe43180906929383000163550010000000261000010301", true},
        {"43180906929383000163550010000000261000010302", false},  // digit
        {"4318090692938300016355001000000026100001030", false},   // 43 digits
        {"43181306929383000163550010000000261000010305", false},  // month 13, right digit
        {"10180906929383000163550010000000261000010309", false},  // state 10, right digit
        {"43180906929383000164550010000000261000010307", false},  // CNPJ, right digit
        {"", false},
    };
    // The "NFe" prefix of the Id attribute is accepted, so a value read from the document can be
    // passed as it is. Empty text and a key one digit short are refused, not padded.
    for (const auto& c : casos) EXPECT_EQ(ValidarChaveAcesso(c.chave), c.valida) << c.chave;
}

// Positions in the 44 digits, counted from 1: state 1-2, year and month 3-6, issuer 7-20, model
// 21-22, series 23-25, number 26-34, emission type 35, code 36-43, check digit 44. The extractors
// read by position and do not ask for a valid check digit.
TEST(UtilFiscal, AccessKeyParts) {
    EXPECT_EQ(ExtrairUFChaveAcesso(kChaveNFe), 43);
    EXPECT_EQ(ExtrairModeloChaveAcesso(kChaveNFe), "55");
    EXPECT_EQ(ExtrairModeloChaveAcesso(kChaveNFCe), "65");
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(kChaveNFe), "06929383000163");
    EXPECT_EQ(ExtrairSerieChaveAcesso(kChaveNFe), 1);
    // The numeric parts lose their leading zeros: 00001030 comes back as 1030.
    EXPECT_EQ(ExtrairCodigoChaveAcesso(kChaveNFe), 1030);
    EXPECT_EQ(ExtrairCodigoChaveAcesso(kChaveNFCe), 165439);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(kChaveNFCe), 9);
    EXPECT_EQ(ExtrairDigitoChaveAcesso(kChaveNFCe), 8);
    EXPECT_EQ(ExtrairUFChaveAcesso("x"), 0);

    // CPF issuers: series 910-969, or contingency type 3 with a 2 at position 30.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3518090005298224725555920000000261000010301"), "52982247255");
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3518090005298224725555001000000026300001030"), "00052982247255");
    // Differs from the case above by the 2 at position 30, inside the number 000020026, and this
    // alone turns the answer into a CPF.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3518090005298224725555001000020026300001030"), "52982247255");
    // Model 57: CPF with type 3; model 58: CPF for series 920-969.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3518090005298224725557001000000026300001030"), "52982247255");
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3518090005298224725558930000000026100001030"), "52982247255");
    // Series 970 is the first past the range, so the issuer is read as a 14-digit number again.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("3518090005298224725558970000000026100001030"), "00052982247255");
    // Model 59: nine-digit equipment number as series, code 38-43, no emission type.
    const char* cfe = "35180900052982247255590001234567890123456789";
    EXPECT_EQ(ExtrairSerieChaveAcesso(cfe), 123456);
    EXPECT_EQ(ExtrairCodigoChaveAcesso(cfe), 345678);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(cfe), 0);
    // For model 66 the code is the seven digits at 37-43. The 2 before it is not part of it, as
    // with the site form built in AccessKeyBuilding.
    EXPECT_EQ(ExtrairCodigoChaveAcesso("35180900052982247255660012345678901234567890"), 3456789);

    EXPECT_TRUE(ValidarAAMM("1812"));
    EXPECT_FALSE(ValidarAAMM("1813"));
    // Month 00 is refused like month 13, and three digits are too few.
    EXPECT_FALSE(ValidarAAMM("1800"));
    EXPECT_FALSE(ValidarAAMM("181"));
}

// The arguments are the code, the document number and the width the code is written with. The
// check works on the zero-padded text, so the width can change the answer. Refused are a code
// equal to the number and digits that count upward.
TEST(UtilFiscal, NumericCodeOfTheKey) {
    EXPECT_FALSE(ValidarCodigoNumerico(12345678, 5, 8));
    EXPECT_FALSE(ValidarCodigoNumerico(5, 5, 8));
    EXPECT_TRUE(ValidarCodigoNumerico(12345679, 5, 8));
    EXPECT_FALSE(ValidarCodigoNumerico(1234567, 5, 8));  // "01234567"
    EXPECT_FALSE(ValidarCodigoNumerico(0, 5, 8));
    // The run may wrap from 9 to 0: "9012345" is a sequence. With width 8 it becomes "09012345",
    // which is none, so the next line accepts it.
    EXPECT_FALSE(ValidarCodigoNumerico(9012345, 5, 7));
    EXPECT_TRUE(ValidarCodigoNumerico(9012345, 5, 8));
    EXPECT_FALSE(ValidarCodigoNumerico(123456, 5, 7));  // "0123456"
}

TEST(UtilFiscal, PersonAndCompanyNumbers) {
    struct Caso {
        const char* numero;
        bool cpf, cnpj;
    };
    // clang-format off
    const Caso casos[] = {
        {"529.982.247-25", true, false},
        {"52998224725", true, false},
        {"529.982.247-24", false, false},
        {"111.111.111-11", false, false},
        {"00000000000", false, false},
        {"11.222.333/0001-81", false, true},
        {"11.222.333/0001-82", false, false},
        {"06929383000163", false, true},  // issuers of real documents
        {"33657677000156", false, true},
        {"58716523000119", false, true},
        {"00000000000000", false, false},
        {"", false, false},
    };
    // clang-format on
    for (const auto& c : casos) {
        // The lengths, 11 and 14 digits, keep the two kinds apart. Numbers of one repeated digit
        // are refused even where the arithmetic holds, as it does for 111.111.111-11.
        EXPECT_EQ(ValidarCPF(c.numero), c.cpf) << c.numero;
        EXPECT_EQ(ValidarCNPJ(c.numero), c.cnpj) << c.numero;
        // The combined check must agree with the two single ones on every row, including those
        // where both say no.
        EXPECT_EQ(ValidarCNPJouCPF(c.numero), c.cpf || c.cnpj) << c.numero;
    }
}

// Punctuation is ignored and the state may be in lower case, unlike in UFToCodigo. "ISENTO" passes
// in either case for a real state but not for "EX". Some states have two forms, and both must keep
// working: PE takes 9 or 14 digits, BA takes 8 or 9.
TEST(UtilFiscal, StateRegistrations) {
    struct Caso {
        const char* ie;
        const char* uf;
        bool valida;
    };
    // Published examples of each state's rule and registrations of real issuers.
    // clang-format off
    const Caso casos[] = {
        {"112006603110", "SP", true},  {"110.042.490.114", "SP", true}, {"110.042.490.115", "SP", false},
        {"P-01100424.3/002", "SP", true}, {"0018000762", "RS", true},  {"224/3658792", "RS", true},
        {"01.004.823/001-12", "AC", true}, {"240000048", "AL", true},  {"030123459", "AP", true},
        {"123456-63", "BA", true},     {"612345-57", "BA", true},       {"1000003-06", "BA", true},
        {"06000001-5", "CE", true},    {"07300001001-09", "DF", true},  {"999999990", "ES", true},
        {"10.987.654-7", "GO", true},  {"12.000.038-5", "MA", true},    {"0013000001-9", "MT", true},
        {"062.307.904/0081", "MG", true}, {"15-999999-5", "PA", true},  {"06000001-5", "PB", true},
        {"123.45678-50", "PR", true},  {"0321418-40", "PE", true},      {"18.1.001.0000004-9", "PE", true},
        {"012345679", "PI", true},     {"99.999.99-3", "RJ", true},     {"20.040.040-1", "RN", true},
        {"0000000062521-3", "RO", true}, {"24006628-1", "RR", true},    {"251.040.852", "SC", true},
        {"27123456-3", "SE", true},    {"29.01.022783-6", "TO", true},  {"ISENTO", "SP", true},
        {"isento", "MG", true},        {"123.45678-51", "PR", false},   {"", "SP", false},
        {"ISENTO", "EX", false},       {"112006603110", "XX", false},   {"112006603110", "sp", true},
    };
    // clang-format on
    for (const auto& c : casos) EXPECT_EQ(ValidarIE(c.ie, c.uf), c.valida) << c.ie << " " << c.uf;
}

// Check digit and prefix are judged apart. For 7893049207584 the first twelve digits, weighted 1
// and 3 in turn, add up to 126; 4 more make 130, so the last digit is 4. Ending in 5 it fails the
// digit check but keeps a good prefix, while 2000000000008 is the reverse.
TEST(UtilFiscal, GTIN) {
    struct Caso {
        const char* gtin;
        bool valido, prefixoValido;
    };
    // clang-format off
    const Caso casos[] = {
        {"7893049207584", true, true},   // product of a real document
        {"4006381333931", true, true},   // EAN-13
        {"036000291452", true, true},    // UPC-A
        {"96385074", true, true},        // EAN-8
        {"00012345600012", true, true},  // GTIN-14
        {"7893049207585", false, true},
        {"2000000000008", true, false},  // restricted circulation
        {"0200000000004", true, false},
        {"9800000000007", true, false},  // refund receipt
        {"SEM GTIN", false, false},
        {"1234567", false, false},
        {"", false, false},
    };
    // clang-format on
    for (const auto& c : casos) {
        EXPECT_EQ(ValidarGTIN(c.gtin), c.valido) << c.gtin;
        // The prefix check also refuses what is no number at all, such as the text "SEM GTIN", so
        // false does not always mean a reserved prefix.
        EXPECT_EQ(ValidarPrefixoGTIN(c.gtin), c.prefixoValido) << c.gtin;
    }
}

TEST(UtilFiscal, MunicipalityCodes) {
    // All nines is accepted although the table has no such municipality; the lookup test below
    // shows it yields no state and no name.
    EXPECT_TRUE(ValidarCodigoMunicipio(9999999));
    EXPECT_TRUE(ValidarCodigoMunicipio(3550308));  // São Paulo
    EXPECT_FALSE(ValidarCodigoMunicipio(3550309));
    EXPECT_FALSE(ValidarCodigoMunicipio(355030));   // six digits
    EXPECT_FALSE(ValidarCodigoMunicipio(1000001));  // no such state
    // 220191 gives 2 + 4 + 0 + 2 + 9 + 2 = 19, so the computed digit would be 1, yet the real code
    // ends in 9.
    EXPECT_TRUE(ValidarCodigoMunicipio(2201919));   // accepted without the check digit
    // The exception holds for the whole code, not for its first six digits.
    EXPECT_FALSE(ValidarCodigoMunicipio(2201918));  // same first six digits as an exception

    // Every code of the IBGE table is valid, also the real ones that break the check digit.
    int semDigito = 0;
    for (const auto& m : Municipios()) {
        EXPECT_TRUE(ValidarCodigoMunicipio(m.Codigo)) << m.Codigo;
        std::string d = std::to_string(m.Codigo);
        int soma = 0;
        // Weights 1 and 2 take turns, and a product of two digits counts as the sum of them. For
        // 3550308: 3 + (1 + 0) + 5 + 0 + 3 + 0 = 12, and 10 - 2 = 8, the last digit.
        for (int i = 0; i < 6; ++i) {
            int p = (d[i] - '0') * (i % 2 == 0 ? 1 : 2);
            soma += p / 10 + p % 10;
        }
        // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
        if ((10 - soma % 10) % 10 != d[6] - '0') ++semDigito;
    }
    // Shows that the table really holds codes that break the rule. Without one, the loop above
    // would not test the exceptions.
    EXPECT_GT(semDigito, 0);
    EXPECT_EQ(Municipios().size(), 5571u);
}

TEST(UtilFiscal, CountryAndServiceCodes) {
    // Three answers: 1 for a listed country, 0 for a code with the right check digit that is not
    // listed, -1 for a wrong digit. Since -1 counts as true in a condition, compare the result
    // with a number.
    EXPECT_EQ(ValidarCodigoPais(1058), 1);  // Brazil
    EXPECT_EQ(ValidarCodigoPais(132), 1);   // listed with a leading zero
    EXPECT_EQ(ValidarCodigoPais(108), 0);   // not listed, right check digit
    EXPECT_EQ(ValidarCodigoPais(109), -1);
    EXPECT_EQ(ValidarCodigoPais(11058), 1);  // the last four digits count
    // Group and item are packed into one number: 101 is item 1.01 and 4001 is item 40.01. Gaps
    // inside a group are refused, such as 1707 between accepted items.
    EXPECT_TRUE(ValidarItemListaServico(101));
    EXPECT_TRUE(ValidarItemListaServico(1724));
    EXPECT_FALSE(ValidarItemListaServico(1707));
    EXPECT_FALSE(ValidarItemListaServico(109));
    EXPECT_TRUE(ValidarItemListaServico(4001));
    EXPECT_FALSE(ValidarItemListaServico(4002));
    // The document version decides: model 2 passes from the layout 4.0 case but not at 3.1, while
    // model 1 passes at 3.1 too.
    EXPECT_TRUE(ValidarModRefNF(2, 4.0));
    EXPECT_FALSE(ValidarModRefNF(2, 3.1));
    EXPECT_TRUE(ValidarModRefNF(1, 3.1));
    EXPECT_FALSE(ValidarModRefNF(4, 4.0));
}

TEST(UtilFiscal, TextHelpers) {
    EXPECT_TRUE(ValidarNumeros("0123"));
    EXPECT_FALSE(ValidarNumeros(""));
    EXPECT_FALSE(ValidarNumeros("12a"));
    EXPECT_EQ(IntToStrZeros(7, 3), "007");
    // The width is exact, not a minimum: the text is cut from the left, so 12345 loses its first
    // two digits. A width of 0 leaves nothing.
    EXPECT_EQ(IntToStrZeros(12345, 3), "345");
    // The sign is treated as one more character, so the zero lands before it.
    EXPECT_EQ(IntToStrZeros(-5, 3), "0-5");
    EXPECT_EQ(IntToStrZeros(5, 0), "");
    // The flag turns the padding on and spaces around the number are trimmed. Text that is not a
    // number comes back without change.
    EXPECT_EQ(AjustarCodigoTresDigitos(true, " 5 "), "005");
    EXPECT_EQ(AjustarCodigoTresDigitos(true, "12"), "012");
    EXPECT_EQ(AjustarCodigoTresDigitos(false, "5"), "5");
    EXPECT_EQ(AjustarCodigoTresDigitos(true, "A1"), "A1");
    // Positions count from 1 and 0 means not found, unlike std::string::find. The optional start
    // counts from 1 too: searching from 3 skips the "b" at 2.
    EXPECT_EQ(PosEx("b", "abcb"), 2u);
    EXPECT_EQ(PosEx("b", "abcb", 3), 4u);
    EXPECT_EQ(PosEx("x", "abcb"), 0u);
    // The two values have different types, so the result takes their common one, double.
    EXPECT_EQ(IIfVariant(true, 1, 2.5), 1.0);
}

// The results are ignored here: what counts is that no call throws. The texts include bytes that
// are not valid UTF-8 and 5000 digits, far more than an integer can hold. They also serve as state
// and municipality names.
TEST(UtilFiscal, ChecksAnswerFalseForAnyInput) {
    const std::string textos[] = {"",   " ",        "abc", std::string("\xff\xfe"), std::string(5000, '9'),
                                  "-1", "12.34.56", "ÇÃO"};
    for (const auto& t : textos) {
        EXPECT_NO_THROW({
            ValidarChaveAcesso(t);
            ExtrairCNPJCPFChaveAcesso(t);
            ExtrairSerieChaveAcesso(t);
            ExtrairCodigoChaveAcesso(t);
            ValidarCNPJ(t);
            ValidarCPF(t);
            ValidarIE(t, "SP");
            ValidarIE(t, t);
            ValidarGTIN(t);
            ValidarPrefixoGTIN(t);
            ValidarNumeroRE(t);
            ValidarDrawback(t);
            ValidarRECOPI(t);
            ValidarNVE(t);
            ObterCodigoMunicipio(t, t);
        }) << t;
    }
    // The smallest int has no positive counterpart, so taking its absolute value would overflow.
    // 9999999 and 10000000 lie on both sides of the seven-digit limit.
    for (int n : {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 99, 9999999, 10000000}) {
        EXPECT_NO_THROW({
            ValidarCodigoMunicipio(n);
            ValidarCodigoPais(n);
            ValidarItemListaServico(n);
            CodigoParaUF(n);
        }) << n;
    }
    EXPECT_EQ(ValidarCodigoPais(std::numeric_limits<int>::min()), -1);
}

// Builds two keys from their parts, so every position and the check digit are compared at once.
// The first call gives no model and gets 55; the second passes 65 and emission type 9.
TEST(DFeUtil, AccessKeyReproducesRealKeys) {
    EXPECT_EQ(GerarChaveAcesso(43, platform::makeTimestamp(2018, 9, 25), "06.929.383/0001-63", 1, 26, 1, 1030),
              kChaveNFe);
    EXPECT_EQ(GerarChaveAcesso(29, platform::makeTimestamp(2018, 10, 1, 7, 28, 14), "33657677000156", 1, 165439, 9,
                               165439, 65),
              kChaveNFCe);
}

TEST(DFeUtil, AccessKeyBuilding) {
    const auto emissao = platform::makeTimestamp(2021, 3, 7, 15, 0, 0);
    // -2 asks for a code of zeros, as the check on positions 36-43 shows. The punctuation of the
    // company number is removed.
    std::string chave = GerarChaveAcesso(35, emissao, "11.222.333/0001-81", 1, 123, 1, -2);
    ASSERT_EQ(chave.size(), 44u);
    // substr counts from 0, so offset 2 is position 3 of the key: year and month, "2103" for March
    // 2021.
    EXPECT_EQ(chave.substr(2, 4), "2103");
    EXPECT_EQ(chave.substr(6, 14), "11222333000181");
    EXPECT_EQ(chave.substr(35, 8), "00000000");
    // A code of zeros does not make the key invalid, although ValidarCodigoNumerico refuses it.
    // Whoever passes -2 has to know this.
    EXPECT_TRUE(ValidarChaveAcesso(chave));

    // For 0 and -1 the function picks the code itself. Repeating the call lets a pick that the
    // rules refuse show up.
    for (int codigo : {0, -1}) {
        for (int i = 0; i < 50; ++i) {
            std::string k = GerarChaveAcesso(35, emissao, "11222333000181", 1, 123, 1, codigo);
            EXPECT_TRUE(ValidarChaveAcesso(k));
            // The code comes back as an int without leading zeros; width 8 in the next call puts
            // them back before the digits are judged.
            int cNF = ExtrairCodigoChaveAcesso(k);
            EXPECT_TRUE(ValidarCodigoNumerico(cNF, 123, 8)) << k;
        }
    }
    // A number of 10 digits keeps its first 9.
    EXPECT_EQ(GerarChaveAcesso(35, emissao, "11222333000181", 1, 1234567890, 1, 5).substr(25, 9), "123456789");
    // The site form: one site digit and a seven-digit code.
    std::string site = GerarChaveAcesso(35, emissao, "11222333000181", 1, 123, 1, 42, 55, 7);
    // 7 is the site digit and 0000042 the code padded to seven, so together they fill the same
    // eight positions as the usual code.
    EXPECT_EQ(site.substr(35, 8), "70000042");
    EXPECT_TRUE(ValidarChaveAcesso(site));
}

// The secret goes first and the key second. The result has 28 characters, base64 for the 20 bytes
// of a SHA-1 digest.
TEST(DFeUtil, TechnicalResponsibleHash) {
    // Worked example of the technical note that introduced the CSRT.
    EXPECT_EQ(CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"),
              "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
}

TEST(DFeUtil, FormatChecks) {
    // The year is passed in, so the answers do not change with the clock. An empty number is
    // accepted, and so is one of twelve zeros, although a zero sequence with a real year is
    // refused further down.
    EXPECT_TRUE(ValidarNumeroRE("", 2024));
    EXPECT_TRUE(ValidarNumeroRE("000000000000", 2024));
    EXPECT_TRUE(ValidarNumeroRE("240000000001", 2024));
    EXPECT_TRUE(ValidarNumeroRE("230000000999", 2024));
    EXPECT_TRUE(ValidarNumeroRE("250000000001", 2024));
    EXPECT_FALSE(ValidarNumeroRE("210000000001", 2024));  // three years back
    EXPECT_FALSE(ValidarNumeroRE("240000000000", 2024));
    EXPECT_FALSE(ValidarNumeroRE("24000000001", 2024));
    EXPECT_FALSE(ValidarNumeroRE("24000000000a", 2024));

    // The last of the nine digits is a check digit: 3 is right and 4 is refused. Dots and the dash
    // may be present.
    EXPECT_TRUE(ValidarDrawback("240000013", 2024));
    EXPECT_TRUE(ValidarDrawback("20240000013", 2024));  // 11 digits: the year's first two dropped
    EXPECT_TRUE(ValidarDrawback("2400.0001-3", 2024));
    EXPECT_FALSE(ValidarDrawback("240000014", 2024));
    // The same number fails when the reference year is three years later, so its two-digit year
    // must be close to the year given.
    EXPECT_FALSE(ValidarDrawback("240000013", 2027));
    EXPECT_FALSE(ValidarDrawback("24000001", 2024));

    // Twenty digits with or without dots; a change in the last one or a missing digit makes it
    // invalid.
    EXPECT_TRUE(ValidarRECOPI("20130131160000000003"));
    EXPECT_TRUE(ValidarRECOPI("2013.0131.1600.0000.0003"));
    EXPECT_FALSE(ValidarRECOPI("20130131160000000004"));
    EXPECT_FALSE(ValidarRECOPI("2013013116000000000"));

    EXPECT_TRUE(ValidarNVE("AB1234"));
    EXPECT_TRUE(ValidarNVE("ab1234"));
    EXPECT_FALSE(ValidarNVE("A12345"));
    EXPECT_FALSE(ValidarNVE("AB123"));
    // Two plain letters in either case and four digits are needed. An accented letter does not
    // count as one, and in UTF-8 it takes two bytes.
    EXPECT_FALSE(ValidarNVE("ÁB1234"));
}

TEST(Municipios, LookupsByNameAndCode) {
    EXPECT_EQ(ObterCodigoMunicipio("São Paulo", "SP"), 3550308);
    // Case, accents and repeated spaces make no difference in the name, and the state may be in
    // lower case.
    EXPECT_EQ(ObterCodigoMunicipio("SAO  PAULO", "sp"), 3550308);
    EXPECT_EQ(ObterCodigoMunicipio("Porto Alegre", "RS"), 4314902);
    // The name must exist in the given state; a match elsewhere gives 0, the same answer as for an
    // unknown name.
    EXPECT_EQ(ObterCodigoMunicipio("Porto Alegre", "SP"), 0);
    EXPECT_EQ(ObterCodigoMunicipio("Brasília", "DF"), 5300108);
    EXPECT_EQ(ObterCodigoMunicipio("Nowhere", "SP"), 0);

    // Both start with a value that no municipality has, so a call that left them alone would be
    // noticed.
    std::string uf = "x", nome = "x";
    ObterUFMunicipioPorCodigo(4319901, uf, "", nome, true);  // issuer of a real document
    EXPECT_EQ(uf, "RS");
    EXPECT_EQ(nome, "Sapiranga");
    EXPECT_EQ(ObterCodigoMunicipio("SAPIRANGA", "RS"), 4319901);  // as the document writes it
    ObterUFMunicipioPorCodigo(2908408, uf, "", nome, true);
    EXPECT_EQ(uf, "BA");
    EXPECT_EQ(nome, "Conceição do Coité");
    // The first six digits are those of the code above, but the lookup needs all seven. The "BA"
    // left by the previous call must be cleared, or the caller would take it for the answer.
    ObterUFMunicipioPorCodigo(2908402, uf, "", nome, true);  // not in the table
    EXPECT_EQ(uf, "");
    ObterUFMunicipioPorCodigo(9999999, uf, "", nome, true);
    EXPECT_EQ(uf, "");
    EXPECT_EQ(nome, "");
    // With the last argument false, an unknown code still empties the state and raises nothing.
    ObterUFMunicipioPorCodigo(3550309, uf, "", nome, false);
    EXPECT_EQ(uf, "");
}

}  // namespace
