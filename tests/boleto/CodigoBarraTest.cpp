// Checks the bar code of a bank slip from both ends. One group of tests gives TkwCobCodBar a
// finished code and reads back its digitable line, its bar pattern and its image, which is also
// decoded from a PNG by ZXing. The other fills a TkwTitulo, calls CodigoBarra() and compares the
// 44 digits, or the failure message, with known slips. The last test runs ConferirCodigoBarras
// over answers that agree or disagree with a title. The macro has to precede the ZXing header,
// because it makes Result::text() return std::string.
#define ZX_USE_UTF8 1
#include "boleto/slips/kwCobranca.h"

#include "tests/boleto/FalhaTeste.h"
#include "tests/support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace boleto;
using boletoteste::Falha;
using platform::Currency;
using platform::makeDate;

// Bar codes and digitable lines printed on the banks' published sample slips.
struct CodigoPublicado {
    // Only a label for failure messages; no test computes with it.
    const char* banco;
    // 44 digits, by index: bank 0-2, currency 3, general digit 4, due date factor 5-8, amount in
    // cents 9-18, free field 19-43. The substr calls in the tests below rely on these offsets.
    const char* codigo;
    // The printed form with dots and spaces, 54 characters, compared literally.
    const char* linha;
};
// Other tests take entries 0 and 2 by index as the expected result of SlipBancoDoBrasil and
// SlipCaixa, so new samples belong at the end.
constexpr CodigoPublicado kPublicados[] = {
    {"Banco do Brasil", "00193373700000001000500940144816060680935031",
     "00190.50095 40144.816069 06809.350314 3 37370000000100"},
    {"Santander", "03394561400000178329632964000000000012520102",
     "03399.63290 64000.000006 00125.201020 4 56140000017832"},
    {"Caixa", "10493726700000010002006561000100040992226984", "10492.00650 61000.100042 09922.269841 3 72670000001000"},
};

TEST(TkwCobCodBar, DigitableLinesOfPublishedSlips) {
    for (const auto& p : kPublicados) {
        TkwCobCodBar c;
        c.Codigo = p.codigo;
        // The line regroups the code. In the first sample, 0019 and the first five free digits
        // 05009 take the check digit 5, giving 00190.50095; the other twenty free digits fill two
        // more groups with their own digits. The general digit, then factor and amount, come last.
        EXPECT_EQ(c.LinhaDigitavel(), p.linha) << p.banco;
        EXPECT_EQ(c.LinhaDigitavel().size(), 54u);
    }
}

TEST(TkwCobCodBar, GivenLineIsReturnedUnchanged) {
    TkwCobCodBar c;
    c.Codigo = kPublicados[0].codigo;
    // The text is deliberately not a valid line: a supplied line wins over the computed one and
    // its format is not examined.
    c.LinhaDig_Integracao = "linha do banco";
    EXPECT_EQ(c.LinhaDigitavel(), "linha do banco");
}

TEST(TkwCobCodBar, LineOfANonDigitCodeFailsWithTheConversionError) {
    TkwCobCodBar c;
    // The X sits in the last position, so it reaches the third group of the line, and the failure
    // is expected to name the offending character.
    c.Codigo = "0019337370000000100050094014481606068093503X";
    EXPECT_EQ(Falha([&] { (void)c.LinhaDigitavel(); }), "'X' não é um valor inteiro válido");
}

TEST(TkwCobCodBar, InterleavedTwoOfFivePattern) {
    TkwCobCodBar c;
    c.Codigo = "";
    // With no digits only the start 0000 and the stop 100 remain. In the pattern 1 is a wide
    // element and 0 a narrow one, bars and spaces alternating.
    EXPECT_EQ(c.GetBarras(), "0000100");
    // 1 = 10001 (bars), 2 = 01001 (spaces): interleaved 1001000011.
    c.Codigo = "12";
    EXPECT_EQ(c.GetBarras(),
              "0000"
              "1001000011"
              "100");
    // An odd count takes a leading 0 (00110) paired with the 1.
    c.Codigo = "1";
    EXPECT_EQ(c.GetBarras(),
              "0000"
              "0100101001"
              "100");
    c.Codigo = "12a4";
    // A non-digit yields the word Erro as the pattern instead of an exception, unlike
    // LinhaDigitavel(), which throws.
    EXPECT_EQ(c.GetBarras(), "Erro");
    c.Codigo = kPublicados[0].codigo;
    // Each digit has five elements, so 44 digits give 4 + 220 + 3 = 227.
    EXPECT_EQ(c.GetBarras().size(), 4u + 44u * 5u + 3u);
}

TEST(TkwCobCodBar, ImageSizeAndColours) {
    TkwCobCodBar c;
    c.Codigo = kPublicados[0].codigo;
    const quenzo::TBitmap imagem = c.Imagem();
    // A narrow element is 1 pixel and a wide one 3. A digit has two wide and three narrow
    // elements, 9 pixels, so the width is 4 + 44x9 + 5 = 405.
    EXPECT_EQ(imagem.Width, 405);
    EXPECT_EQ(imagem.Height, 50);
    // Start: four narrow elements, bar, space, bar, space.
    EXPECT_TRUE(imagem.Escuro(0, 0));
    // The three start checks use rows 0, 25 and 49 so that the bars are seen to run the full
    // height.
    EXPECT_FALSE(imagem.Escuro(1, 25));
    EXPECT_TRUE(imagem.Escuro(2, 49));
    EXPECT_FALSE(imagem.Escuro(3, 0));
    // Stop: a wide bar, a narrow space, a narrow bar.
    EXPECT_TRUE(imagem.Escuro(400, 10));
    EXPECT_FALSE(imagem.Escuro(403, 10));
    EXPECT_TRUE(imagem.Escuro(404, 10));

    // An invalid code gives an image of zero width that keeps its height, and no exception.
    c.Codigo = "Erro!";
    const quenzo::TBitmap erro = c.Imagem();
    EXPECT_EQ(erro.Width, 0);
    EXPECT_EQ(erro.Height, 50);
}

// Deleter that lets unique_ptr release a cairo surface through cairo's own reference counting.
struct Superficie {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Reads the PNG back and decodes it as ITF, each pixel made 3x3 on a white margin.
std::string DecodificarITF(const std::filesystem::path& arquivo) {
    std::unique_ptr<cairo_surface_t, Superficie> s(cairo_image_surface_create_from_png(arquivo.c_str()));
    // cairo reports a failed read through the status of the returned surface, not through a null
    // pointer, so the status is what has to be checked.
    EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(s.get());
    const int h = cairo_image_surface_get_height(s.get());
    // Rows may be padded, so row offsets use the stride and not w * 4.
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* dados = cairo_image_surface_get_data(s.get());
    // ITF readers need a quiet zone of about ten narrow elements on each side; 40 pixels at 3
    // pixels per element is a little over 13. A 405x50 image becomes 1295x230.
    const int escala = 3, margem = 40;
    const int W = w * escala + 2 * margem, H = h * escala + 2 * margem;
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(W) * H, 255);
    for (int y = 0; y < h * escala; ++y)
        for (int x = 0; x < w * escala; ++x) {
            std::uint32_t px;
            // Integer division repeats each source pixel three times in both directions. The
            // memcpy reads the 32-bit pixel without alignment or aliasing trouble.
            std::memcpy(&px, dados + (y / escala) * stride + (x / escala) * 4, 4);
            // The low byte is the blue channel, which equals the luminance as long as the image is
            // black and white.
            lum[static_cast<std::size_t>(y + margem) * W + x + margem] = static_cast<std::uint8_t>(px & 0xFF);
        }
    ZXing::DecodeHints hints;
    // Limiting the reader to ITF keeps another symbology from being matched by chance.
    hints.setFormats(ZXing::BarcodeFormat::ITF);
    // ImageView only points at the buffer, so lum has to outlive this call.
    const ZXing::Result r = ZXing::ReadBarcode(ZXing::ImageView(lum.data(), W, H, ZXing::ImageFormat::Lum), hints);
    EXPECT_TRUE(r.isValid()) << arquivo;
    return r.text();
}

TEST(TkwCobCodBar, ImageDecodesAsInterleavedTwoOfFive) {
    testsupport::TempDir pasta("codbar");
    int n = 0;
    for (const auto& p : kPublicados) {
        TkwCobCodBar c;
        c.Codigo = p.codigo;
        const auto arquivo = pasta / ("codigo" + std::to_string(++n) + ".png");
        quenzo::SalvarBitmapPNG(c.Imagem(), arquivo);
        // Covers the whole chain of pattern, pixels, PNG and an independent reader, so a mistake
        // shared by GetBarras() and Imagem() would still show.
        EXPECT_EQ(DecodificarITF(arquivo), p.codigo) << p.banco;
    }
}

// Banco do Brasil's sample slip: agency 1606, account 06809350, carteira 31, nosso número
// 05009401448, 1.00 due on 2007-12-31.
void SlipBancoDoBrasil(TkwTitulo& t) {
    // The code is given as 1 and comes out as 001 in the bar code.
    t.Cedente().ContaBancaria().Banco.SetCodigo("1");
    t.Cedente().ContaBancaria().CodigoAgencia = "1606";
    t.Cedente().CodigoCedente = "06809350";
    t.Carteira = "31";
    // The free field of this slip is number, agency, account and carteira in a row: 05009401448,
    // 1606, 06809350, 31, which makes 25 digits.
    t.NossoNumero = "05009401448";
    t.CalculaNossoNumero = true;
    t.DataVencimento = makeDate(2007, 12, 31);
    t.ValorDocumento = Currency::parse("1");
}

TEST(CodigoBarra, BancoDoBrasilSampleSlip) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    const TkwCobCodBar c = t.CodigoBarra();
    EXPECT_EQ(c.Codigo, kPublicados[0].codigo);
    EXPECT_EQ(c.LinhaDigitavel(), kPublicados[0].linha);
}

// Caixa's sample slip: beneficiary 200656 (digit 1), nosso número 14000000099222698, 10.00 due on
// 2017-08-30.
void SlipCaixa(TkwTitulo& t) {
    t.Cedente().ContaBancaria().Banco.SetCodigo("104");
    t.TipoLayout = TTipoLayout::tlSIGCB;
    t.Cedente().CodigoCedente = "200656";
    t.Carteira = "1";
    // Stored without its prefix or leading zero. In the free field it appears as 099222698, while
    // the digits 1 and 4 of the prefix stand apart, between the groups of three zeros.
    t.NossoNumero = "99222698";
    t.CalculaNossoNumero = true;
    t.DataVencimento = makeDate(2017, 8, 30);
    t.ValorDocumento = Currency::parse("10");
}

TEST(CodigoBarra, CaixaSampleSlip) {
    TkwTitulo t;
    SlipCaixa(t);
    const TkwCobCodBar c = t.CodigoBarra();
    EXPECT_EQ(c.Codigo, kPublicados[2].codigo);
    EXPECT_EQ(c.LinhaDigitavel(), kPublicados[2].linha);
}

TEST(CodigoBarra, GeneralDigitZeroPrintsAsOne) {
    // Carteira 07 gives the remainder 0, carteira 02 the remainder 1: both print 1.
    for (const char* carteira : {"07", "02"}) {
        TkwTitulo t;
        SlipBancoDoBrasil(t);
        t.Carteira = carteira;
        const std::string codigo = t.CodigoBarra().Codigo;
        ASSERT_EQ(codigo.size(), 44u);
        // The modulo 11 digit is 11 minus the remainder, so remainders 0 and 1 would give 11 and
        // 10, which do not fit one position. With carteira 31 the weighted sum is 712, remainder
        // 8, digit 3; 07 raises it to 715 and 02 lowers it to 705.
        EXPECT_EQ(codigo.substr(4, 1), "1") << carteira;
        EXPECT_EQ(codigo.substr(42), carteira);
    }
}

TEST(CodigoBarra, FactorOfTheDueDateAcrossTheRestart) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    t.DataVencimento = makeDate(2025, 2, 21);
    // The factor counts days in four digits. It reaches 9999 on this date, and the next day starts
    // again at 1000.
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(5, 4), "9999");
    t.DataVencimento = makeDate(2025, 2, 22);
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(5, 4), "1000");
    t.DataVencimento = makeDate(2026, 6, 1);
    // 464 days after the restart, hence 1464.
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(5, 4), "1464");
}

TEST(CodigoBarra, AmountWithAdditionsAndRebateExceptSicoob) {
    struct Caso {
        const char* banco;
        const char* valor;
    } casos[] = {{"001", "0000011050"}, {"756", "0000010000"}};
    // Bank 001 carries 100 + 12.50 - 2 = 110.50; bank 756 carries the plain document value of 100.
    for (const auto& c : casos) {
        TkwTitulo t;
        SlipBancoDoBrasil(t);
        t.Cedente().ContaBancaria().Banco.SetCodigo(c.banco);
        t.ValorDocumento = Currency::parse("100");
        t.ValorOutrosAcrescimos = Currency::parse("12.5");
        t.ValorAbatimento = Currency::parse("2");
        EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), c.valor) << c.banco;
    }
}

TEST(CodigoBarra, AmountRoundsToWholeCents) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    // An exact half cent over an even cent: rounding half to even would give 123456, so this fixes
    // rounding halves upward.
    t.ValorDocumento = Currency::parse("1234.5650");
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), "0000123457");
    t.ValorDocumento = Currency::parse("1234.5649");
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), "0000123456");
}

TEST(CodigoBarra, RegistrationValuesAreUsedOnlyWhenBothAreGiven) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    // A code alone is ignored and the computed one is used, so that code and line never come from
    // different sources.
    t.CodBarras_Integracao() = "codigo do banco";
    EXPECT_EQ(t.CodigoBarra().Codigo, kPublicados[0].codigo);
    t.LinhaDig_Integracao() = "linha do banco";
    const TkwCobCodBar c = t.CodigoBarra();
    EXPECT_EQ(c.Codigo, "codigo do banco");
    EXPECT_EQ(c.LinhaDigitavel(), "linha do banco");
    // Even without a bank rule.
    t.Cedente().ContaBancaria().Banco.SetCodigo("999");
    EXPECT_EQ(t.CodigoBarra().Codigo, "codigo do banco");
}

TEST(CodigoBarra, BanksWithoutBarCode) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    // 9999 is cut to three digits, as the 999 in the message shows. Bank 151 below is known by
    // name yet has no slip, which gives a different message.
    t.Cedente().ContaBancaria().Banco.SetCodigo("9999");
    EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }), "Os boletos para o banco 999 não estão disponíveis");
    t.Cedente().ContaBancaria().Banco.SetCodigo("151");
    EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }),
              "Geração de boleto bancário não está disponível para o banco 151 - Nossa Caixa");
}

// Every bank rule against slips worked out from the banks' own publications: the sample slips of
// Banco do Brasil and Caixa as printed; Safra's nosso-número digit by the bank's rule (remainder 0
// gives 1, remainder 1 gives 0: 00000014 weighs 1x3 + 4x2 = 11, 00000006 weighs 6x2 = 12); Sicredi's
// cooperative 0710, post 01 and code 02345 also when stored without their leading zeros; and a free
// field of the wrong length refused with the bank named. Slips of 100.00 due on 2008-01-20 (factor
// 3757) unless the sample says otherwise.
TEST(CodigoBarra, BankRulesAgainstPublishedSlips) {
    struct Caso {
        // Fills a fresh title for the row. The helper lambdas are captured by value, so each
        // stored function owns its copy.
        const char* caso;
        std::function<void(TkwTitulo&)> preencher;
        const char* codigo;  // or the failure's message
        // An empty line marks a row that must fail, with the expected message in codigo.
        const char* linha;
    };
    const auto slip = [](TkwTitulo& t, const char* banco) {
        t.Cedente().ContaBancaria().Banco.SetCodigo(banco);
        t.CalculaNossoNumero = true;
        t.DataVencimento = makeDate(2008, 1, 20);
        t.ValorDocumento = Currency::parse("100");
    };
    const auto safra = [slip](TkwTitulo& t, const char* nosso) {
        slip(t, "422");
        t.Cedente().ContaBancaria().CodigoAgencia = "1234";
        t.Cedente().CodigoCedente = "1234567";
        t.Cedente().DigitoCodigoCedente = "8";
        // The check digit follows the number in the free field: 00000014 appears as 000000141 and
        // 00000006 as 000000060, each before the closing 2.
        t.NossoNumero = nosso;
    };
    const auto sicredi = [slip](TkwTitulo& t, const char* cooperativa, const char* posto, const char* codigo) {
        slip(t, "748");
        t.Cedente().ContaBancaria().CodigoAgencia = cooperativa;
        // For bank 748 the agency's digit field holds the post, so 0710, 01 and 02345 stand
        // together in the free field.
        t.Cedente().ContaBancaria().DigitoAgencia = posto;
        t.Cedente().CodigoCedente = codigo;
        t.NossoNumero = "082000015";
    };
    const Caso casos[] = {
        {"Banco do Brasil, amostra", [](TkwTitulo& t) { SlipBancoDoBrasil(t); }, kPublicados[0].codigo,
         kPublicados[0].linha},
        {"Caixa, amostra", [](TkwTitulo& t) { SlipCaixa(t); }, kPublicados[2].codigo, kPublicados[2].linha},
        {"Safra, resto 0", [safra](TkwTitulo& t) { safra(t, "00000014"); },
         "42294375700000100007123400123456780000001412", "42297.12346 00123.456782 00000.014126 4 37570000010000"},
        {"Safra, resto 1", [safra](TkwTitulo& t) { safra(t, "00000006"); },
         "42294375700000100007123400123456780000000602", "42297.12346 00123.456782 00000.006023 4 37570000010000"},
        {"Sicredi", [sicredi](TkwTitulo& t) { sicredi(t, "0710", "01", "02345"); },
         "74891375700000100001108200001507100102345101", "74891.10820 00001.507102 01023.451014 1 37570000010000"},
        {"Sicredi sem zeros à esquerda", [sicredi](TkwTitulo& t) { sicredi(t, "710", "1", "2345"); },
         "74891375700000100001108200001507100102345101", "74891.10820 00001.507102 01023.451014 1 37570000010000"},
        {"HSBC, número guardado curto",
         [slip](TkwTitulo& t) {
             slip(t, "399");
             t.CalculaNossoNumero = false;
             // Too short on purpose: the free field comes to 17 characters and must be refused,
             // not padded to 25.
             t.NossoNumero = "123";
             t.Cedente().ContaBancaria().CodigoAgencia = "1234";
             t.Cedente().CodigoCedente = "1234567";
         },
         "Campo livre do código de barras do banco 399 - HSBC com 17 caracteres; o banco pede 25", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TkwTitulo t;
        c.preencher(t);
        if (*c.linha == '\0') {
            EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }), c.codigo);
            continue;
        }
        const TkwCobCodBar codigo = t.CodigoBarra();
        EXPECT_EQ(codigo.Codigo, c.codigo);
        EXPECT_EQ(codigo.LinhaDigitavel(), c.linha);
    }
}

// The amount field has ten digits: 99,999,999.99 is the most a bar code carries, more is refused.
TEST(CodigoBarra, AmountPastTenDigitsIsRefused) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    t.ValorDocumento = Currency::parse("99999999.99");
    const std::string codigo = t.CodigoBarra().Codigo;
    ASSERT_EQ(codigo.size(), 44u);
    EXPECT_EQ(codigo.substr(9, 10), "9999999999");
    for (const char* v : {"100000000.00", "123456789.01"}) {
        t.ValorDocumento = Currency::parse(v);
        // 100,000,000.00 is eleven digits in cents; cutting it to ten would print a wrong amount,
        // so an exception is expected.
        EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }),
                  "Valor do boleto acima do que o código de barras comporta (até 99.999.999,99)")
            << v;
    }
}

// A bank's answer against the title it was given: every part that contradicts it is named; a line
// without a code is checked as the code it stands for; the free field carries the title's number.
TEST(ConferirCodigoBarras, ContradictionsOfTheBanksAnswer) {
    const std::string codigo = kPublicados[0].codigo;  // bank 001, factor 3737, 1.00
    // The line reduced to its 47 digits, the form in which the rows below pass it.
    std::string linha;
    for (char c : std::string(kPublicados[0].linha))
        if (c >= '0' && c <= '9') linha += c;
    const auto vence = makeDate(2007, 12, 31);
    const std::vector<Currency> um{Currency::parse("1")};
    // Takes the string by value, so the shared originals stay intact while one character is
    // replaced.
    const auto trocar = [](std::string s, std::size_t i, char c) { return s.replace(i, 1, 1, c); };
    const std::string nosso = "5009401448";  // the sample's 05009401448, in its free field
    struct Caso {
        std::string codigo, linha, banco;
        platform::Timestamp vencimento;
        std::vector<Currency> valores;
        std::string falha;
        // Last and with a default, so that rows which do not test the number can leave it out.
        std::string nossoNumero = "5009401448";
    };
    // An empty expected text means no contradiction, also when code and line are both missing. One
    // matching value in the list is enough. Changing index 30 from 1 to 9 adds 8x7 to the sum 712;
    // 768 leaves 9, so the digit should be 2. That code no longer matches the line either, yet
    // only the digit is reported.
    const Caso casos[] = {
        {"", linha, "001", vence, um, ""},
        {"", "", "001", vence, um, ""},
        {"", linha.substr(1), "001", vence, um, "linha digitável inválida: " + linha.substr(1)},
        {"", trocar(linha, 9, '0'), "001", vence, um,
         "linha digitável " + trocar(linha, 9, '0') + " não confere com o código de barras " + codigo},
        {"", linha, "001", makeDate(2008, 1, 1), um, "fator de vencimento 3737 no código de barras, não 3738"},
        {codigo, linha, "001", vence, um, "código de barras " + codigo + " sem o nosso número 5009401449",
         "5009401449"},
        {"", linha, "001", vence, um, "código de barras " + codigo + " sem o nosso número 77", "77"},
        {codigo, linha, "001", vence, um, ""},
        {codigo, "", "001", vence, {Currency::parse("2"), Currency::parse("1")}, ""},
        {codigo, linha, "756", vence, um, "código de barras do banco 001, não 756"},
        {codigo, linha, "001", makeDate(2008, 1, 1), um, "fator de vencimento 3737 no código de barras, não 3738"},
        {codigo,
         linha,
         "001",
         vence,
         {Currency::parse("1.01")},
         "valor 0000000100 no código de barras, não 0000000101"},
        {trocar(codigo, 4, '4'), linha, "001", vence, um, "dígito do código de barras 4, não 3"},
        {trocar(codigo, 30, '9'), linha, "001", vence, um, "dígito do código de barras 3, não 2"},
        {codigo.substr(1), linha, "001", vence, um, "código de barras sem 44 dígitos: " + codigo.substr(1)},
        {codigo, trocar(linha, 9, '0'), "001", vence, um,
         "linha digitável " + trocar(linha, 9, '0') + " não confere com o código de barras " + codigo},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConferirCodigoBarras(c.codigo, c.linha, c.banco, c.vencimento, c.valores, c.nossoNumero), c.falha)
            << c.falha;
    // CodigoDaLinha undoes the regrouping: it drops the three group digits and restores the order
    // of the code.
    EXPECT_EQ(CodigoDaLinha(linha), codigo);
    // Ties the literal used in the rows to the sample: index 19 holds the number's leading zero,
    // and the other ten digits start at 20.
    EXPECT_EQ(nosso, codigo.substr(20, 10));
}

}  // namespace
