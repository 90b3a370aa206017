// Follows a Pix charge from its parts to a readable image: checksum, EMV fields and text cleaning
// first, then the whole payload, then the QR code. Payloads are compared with text written out by
// hand or split back into fields by lerCampos. Images are saved as PNG and read by ZXing, so the
// drawing is judged by a separate decoder. Strings are UTF-8, lengths count characters and the
// checksum runs over Latin-1 codes. The macro must precede the ZXing header, since it makes text()
// return UTF-8.
#define ZX_USE_UTF8 1
#include "foundation/UPix.h"

#include "platform/core/Exception.h"
#include "tests/support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using quenzo::CampoEMV;
using quenzo::CRC16Pix;
using quenzo::GerarChavePix;
using quenzo::GerarQRCode;
using quenzo::LimparTextoPix;
using quenzo::TBitmap;

// The key has 36 characters, which is why its field starts with "0136" in the payloads below.
const std::string kChaveAleatoria = "123e4567-e12b-12d1-a456-426655440000";

// ---- CRC ------------------------------------------------------------------

struct CasoCRC {
    std::string texto;
    std::uint16_t esperado;
};

TEST(CRC16Pix, MatchesPublishedCheckValues) {
    // Empty text returns the starting value 0xFFFF untouched. In the static example the checksum
    // covers its own field's id and length, "6304", but not the four digits that follow.
    const std::vector<CasoCRC> casos = {
        {"123456789", 0x29B1},  // the catalogue check value of CRC-16/CCITT-FALSE
        {"", 0xFFFF},
        {"A", 0xB915},
        // The Central Bank's static example, up to and including "6304".
        {"00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
         "5913Fulano de Tal6008BRASILIA62070503***6304",
         0x1D3D},
    };
    for (const auto& c : casos) EXPECT_EQ(CRC16Pix(c.texto), c.esperado) << c.texto;
}

TEST(CRC16Pix, TakesLatin1CodesOfAccentedLetters) {
    // "ê" counts as the single byte 0xEA, as a reader decoding the Latin-1 QR sees it.
    EXPECT_EQ(CRC16Pix("ê"), 0xBD94);
    // In UTF-8 the "ê" takes two bytes, so a checksum over the raw string would give another
    // value.
    EXPECT_EQ(CRC16Pix("Três"), 0x3CEF);
}

// ---- EMV fields -------------------------------------------------------------

TEST(CampoEMV, WritesIdTwoDigitLengthAndValue) {
    EXPECT_EQ(CampoEMV("00", "01"), "000201");
    // An empty value is still written, with length 00. Leaving optional fields out is decided in
    // GerarChavePix.
    EXPECT_EQ(CampoEMV("62", ""), "6200");
    EXPECT_EQ(CampoEMV("58", "BR"), "5802BR");
    EXPECT_EQ(CampoEMV("59", "S\xc3\xa3o"), "5903S\xc3\xa3o");  // characters, not bytes
    // 99 is the largest length two digits can express.
    EXPECT_EQ(CampoEMV("05", std::string(99, 'x')), "0599" + std::string(99, 'x'));
}

TEST(CampoEMV, RefusesValueLongerThan99Characters) {
    // A length of 100 would need a third digit, and a reader would then take every later field
    // from the wrong place.
    EXPECT_THROW(CampoEMV("26", std::string(100, 'x')), platform::Exception);
}

TEST(CampoEMV, RebuildsTheCentralBankExample) {
    // The value of field 26 is itself a list of fields: 4 + 14 characters for the first and 4 + 36
    // for the second make 58, hence "2658" in the result.
    std::string conta = CampoEMV("00", "br.gov.bcb.pix") + CampoEMV("01", kChaveAleatoria);
    std::string p = CampoEMV("00", "01") + CampoEMV("26", conta) + CampoEMV("52", "0000") + CampoEMV("53", "986") +
                    CampoEMV("58", "BR") + CampoEMV("59", "Fulano de Tal") + CampoEMV("60", "BRASILIA") +
                    CampoEMV("62", CampoEMV("05", "***")) + "6304";
    // Four hex digits and the terminator. %04X keeps leading zeros, without which the text would
    // not fill the length 04 already announced.
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04X", CRC16Pix(p));
    EXPECT_EQ(p + crc,
              "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
              "5913Fulano de Tal6008BRASILIA62070503***63041D3D");
}

// ---- text cleaning ----------------------------------------------------------

struct CasoLimpeza {
    std::string texto;
    // When false, accents are still replaced but symbols stay.
    bool removerSimbolos;
    std::string esperado;
};

TEST(LimparTextoPix, ReplacesAccentsAndDeletesSymbols) {
    // Symbols are deleted without closing the gap, so "Irmãos & Cia" keeps two spaces. Dot,
    // hyphen, apostrophe, slash and backslash survive. In the long symbol row "À" is the one
    // character left, as "A"; the accented "ý" and "Ý" go with the symbols when these are removed
    // and stay unchanged otherwise.
    const std::vector<CasoLimpeza> casos = {
        {"Padaria São João Ltda.", true, "Padaria Sao Joao Ltda."},
        {"áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ", false, "aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN"},
        // Letters outside the list keep their accent.
        {"Três Irmãos Ltda ê û Ê", true, "Três Irmaos Ltda ê û Ê"},
        {"<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£ØƒªºÀ¿®½¼ßµþýÝ", true, "A"},
        {"<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£ØƒªºÀ¿®½¼ßµþýÝ", false, "<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£ØƒªºA¿®½¼ßµþýÝ"},
        {"Irmãos & Cia (filial)", true, "Irmaos  Cia filial"},
        {"D'Ávila - Comércio/ME\\", true, "D'Avila - Comercio/ME\\"},
        {"", true, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(LimparTextoPix(c.texto, c.removerSimbolos), c.esperado) << c.texto;
}

// ---- payload ----------------------------------------------------------------

struct Campo {
    std::string id;
    std::string valor;
};

// Reads a payload back into its fields, counting lengths in characters.
std::vector<Campo> lerCampos(const std::string& p) {
    // Expects whole fields in valid UTF-8, each being a two-character id, a two-digit length and
    // the value. The value of a composite field can be passed in again to split its inner fields.
    std::vector<Campo> campos;
    std::size_t i = 0;
    while (i < p.size()) {
        std::string id = p.substr(i, 2);
        std::size_t n = std::stoul(p.substr(i + 2, 2));
        std::size_t fim = i + 4;
        // The length counts characters, so the end in bytes is found by stepping over them; the
        // first byte of each tells its size. For "5903São" three steps cover four bytes.
        for (std::size_t k = 0; k < n; ++k) {
            auto b = static_cast<unsigned char>(p[fim]);
            fim += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        campos.push_back({id, p.substr(i + 4, fim - i - 4)});
        i = fim;
    }
    return campos;
}

// Keeps the order of the fields, so a comparison checks their sequence as well as their presence.
std::vector<std::string> ids(const std::vector<Campo>& campos) {
    std::vector<std::string> r;
    for (const auto& c : campos) r.push_back(c.id);
    return r;
}

TEST(GerarChavePix, MatchesPayloadBuiltByHand) {
    auto chave = GerarChavePix(kChaveAleatoria, "Padaria São João Ltda.", "SAO PAULO", 1234.5, "VEN123SERIE1");
    // Name and city come out cleaned and in capitals, while the key keeps its case. The amount
    // 1234.5 becomes "1234.50", seven characters, hence "5407". Field 62 wraps the 12-character id
    // with its own 4-character head, hence "6216".
    EXPECT_EQ(chave.hash,
              "000201"
              "26580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-426655440000"
              "52040000"
              "5303986"
              "54071234.50"
              "5802BR"
              "5922PADARIA SAO JOAO LTDA."
              "6009SAO PAULO"
              "62160512VEN123SERIE1"
              "63048B3C");
    EXPECT_EQ(chave.id, "VEN123SERIE1");
}

TEST(GerarChavePix, WritesOptionalFieldsAndKeepsLatin1Letters) {
    auto chave = GerarChavePix("fulano@example.com", "Confeitaria Três Irmãs", "São José dos Campos", 0.5, "VEN1SERIE2",
                               "Pedido 77", "88100000");
    // CRC over the Latin-1 bytes of the text, as the QR code carries it.
    EXPECT_EQ(chave.hash,
              "00020126530014BR.GOV.BCB.PIX0118fulano@example.com0209Pedido 77"
              "52040000530398654040.505802BR"
              "5922CONFEITARIA TRêS IRMAS"
              "6015SAO JOSE DOS CA"
              "610888100000"
              "62140510VEN1SERIE2"
              "630419DB");
}

TEST(GerarChavePix, LeavesOutEmptyOptionalFields) {
    auto campos = lerCampos(GerarChavePix("chave", "Nome", "Cidade", 10, "ID").hash);
    EXPECT_EQ(ids(campos), (std::vector<std::string>{"00", "26", "52", "53", "54", "58", "59", "60", "62", "63"}));
    // campos[1] is field 26; without a description it holds just the first two subfields.
    EXPECT_EQ(ids(lerCampos(campos[1].valor)), (std::vector<std::string>{"00", "01"}));

    auto completos = lerCampos(GerarChavePix("chave", "Nome", "Cidade", 10, "ID", "Info", "01001000").hash);
    EXPECT_EQ(ids(completos),
              (std::vector<std::string>{"00", "26", "52", "53", "54", "58", "59", "60", "61", "62", "63"}));
    EXPECT_EQ(ids(lerCampos(completos[1].valor)), (std::vector<std::string>{"00", "01", "02"}));
}

TEST(GerarChavePix, CutsNameCityAndTransactionId) {
    auto chave = GerarChavePix("chave", "Distribuidora de Alimentos Bom Preço Ltda", "Santana do Livramento", 1,
                               "VEN1234567SERIE12345ABCDE");
    auto campos = lerCampos(chave.hash);
    // The name is cut to 25 characters, the city to 15 and the id to 20. Index 8 is field 62 here
    // because field 61 is left out; with it present, field 62 would move to index 9.
    EXPECT_EQ(campos[6].valor, "DISTRIBUIDORA DE ALIMENTO");
    EXPECT_EQ(campos[7].valor, "SANTANA DO LIVR");
    EXPECT_EQ(campos[8].valor, "0520VEN1234567SERIE12345");
    // The returned id is the cut one, so it agrees with what the payload carries.
    EXPECT_EQ(chave.id, "VEN1234567SERIE12345");
}

TEST(GerarChavePix, FormatsAmountWithTwoDecimals) {
    // Negative zero must lose its sign, since plain two-decimal formatting would write "-0.00".
    const std::vector<std::pair<double, std::string>> casos = {
        {0, "0.00"}, {-0.0, "0.00"}, {0.5, "0.50"}, {1234.5, "1234.50"}, {1000000, "1000000.00"}, {19.99, "19.99"},
    };
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(lerCampos(GerarChavePix("k", "N", "C", valor, "I").hash)[4].valor, texto) << valor;
}

TEST(GerarChavePix, DropsWhatANameCannotCarry) {
    // A tab and characters outside Latin-1 in the register's name and city.
    auto campos = lerCampos(GerarChavePix("k", "Loja\tCentral \xe2\x82\xac Ltda", "Po\xc5\x82tava", 1, "I").hash);
    // The tab and the euro sign vanish without a replacement: the words around the tab join, and
    // the two blanks around the euro sign remain. Name and city are trimmed like this, whereas the
    // other text arguments are refused in the next test.
    EXPECT_EQ(campos[6].valor, "LOJACENTRAL  LTDA");
    EXPECT_EQ(campos[7].valor, "POTAVA");
}

TEST(GerarChavePix, RefusesFieldsThePayloadCannotCarry) {
    // The explicit length 3 keeps the embedded null; built from the literal alone, the string
    // would end at "a".
    const std::string nula("a\0b", 3);
    // Field 26 needs 18 characters for its first subfield and 4 for the head of the key, so 78
    // more make 100 and 77 make exactly 99.
    EXPECT_THROW(GerarChavePix(std::string(78, 'k'), "N", "C", 1, "I"), platform::Exception);  // field 26 over 99
    EXPECT_NO_THROW(GerarChavePix(std::string(77, 'k'), "N", "C", 1, "I"));
    // Here the description overflows the same field: 18 + 5 + 79 = 102.
    EXPECT_THROW(GerarChavePix("k", "N", "C", 1, "I", std::string(75, 'i')), platform::Exception);
    EXPECT_THROW(GerarChavePix("chave\n", "N", "C", 1, "I"), platform::Exception);
    EXPECT_THROW(GerarChavePix("chave\xe2\x82\xac", "N", "C", 1, "I"), platform::Exception);
    // The byte 0xFF cannot occur in UTF-8, so this key is not valid text.
    EXPECT_THROW(GerarChavePix("chave\xff", "N", "C", 1, "I"), platform::Exception);
    EXPECT_THROW(GerarChavePix("k", "N", "C", 1, nula), platform::Exception);
    EXPECT_THROW(GerarChavePix("k", "N", "C", 1, "I", "linha\r\n"), platform::Exception);
    EXPECT_THROW(GerarChavePix("k", "N", "C", 1, "I", "", "01001\x7f"), platform::Exception);
    // Neither NaN nor infinity can be written as a decimal amount.
    EXPECT_THROW(GerarChavePix("k", "N", "C", std::nan(""), "I"), platform::Exception);
    EXPECT_THROW(GerarChavePix("k", "N", "C", std::numeric_limits<double>::infinity(), "I"), platform::Exception);
}

// ---- QR image ---------------------------------------------------------------

struct Surface {
    // Lets unique_ptr release the surface through cairo's own call, also when a test returns
    // early.
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Reads the PNG back and decodes it with an independent reader, four pixels a
// module on a wider white margin, as a camera would see a printed slip.
ZXing::Result decodificarPNG(const std::filesystem::path& arquivo) {
    std::unique_ptr<cairo_surface_t, Surface> s(cairo_image_surface_create_from_png(arquivo.c_str()));
    // On failure cairo returns a surface in an error state rather than a null pointer, so the
    // status has to be asked.
    EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
    int w = cairo_image_surface_get_width(s.get());
    int h = cairo_image_surface_get_height(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* dados = cairo_image_surface_get_data(s.get());
    const int escala = 4, margem = 16;
    int W = w * escala + 2 * margem, H = h * escala + 2 * margem;
    // Starts out white, so the margin needs no drawing. A 23-pixel code becomes 23 * 4 + 32 = 124
    // pixels wide.
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(W) * H, 255);
    for (int y = 0; y < h * escala; ++y)
        for (int x = 0; x < w * escala; ++x) {
            std::uint32_t px;
            // Rows are found by the stride, which may be larger than the width times 4. Dividing
            // by escala repeats each source pixel four times in both directions.
            std::memcpy(&px, dados + (y / escala) * stride + (x / escala) * 4, 4);
            // The image is black and white, so one colour channel is enough as brightness.
            lum[static_cast<std::size_t>(y + margem) * W + x + margem] = static_cast<std::uint8_t>(px & 0xFF);
        }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    return ZXing::ReadBarcode(ZXing::ImageView(lum.data(), W, H, ZXing::ImageFormat::Lum), hints);
}

// lido differs from texto just where the encoding puts a byte order mark in front.
struct CasoQR {
    int codificacao;
    std::string texto;
    std::string lido;  // what the reader gives back
};

TEST(GerarQRCode, ImageDecodesToTheTextForEveryEncoding) {
    const std::string payload =
        GerarChavePix(kChaveAleatoria, "Padaria São João Ltda.", "SAO PAULO", 1234.5, "VEN123SERIE1").hash;
    const std::string acentuado =
        GerarChavePix("fulano@example.com", "Confeitaria Três Irmãs", "Itu", 0.5, "VEN1SERIE2").hash;
    // The numeric text begins with zeros, which must come back. The bare 9 reads back with a byte
    // order mark, as qrUTF8ComBOM does.
    const std::vector<CasoQR> casos = {
        {quenzo::qrAutomatico, payload, payload},
        {quenzo::qrAutomatico, acentuado, acentuado},
        {quenzo::qrAutomatico, "Pre\xc3\xa7o \xe2\x82\xac 5", "Pre\xc3\xa7o \xe2\x82\xac 5"},
        {quenzo::qrNumerico, "00190500954014481606906809350314337370000000100",
         "00190500954014481606906809350314337370000000100"},
        {quenzo::qrAlfanumerico, "PIX 123-ABC/$%*+.:", "PIX 123-ABC/$%*+.:"},
        {quenzo::qrISO88591, acentuado, acentuado},
        {quenzo::qrUTF8SemBOM, acentuado, acentuado},
        {quenzo::qrUTF8ComBOM, payload, "\xef\xbb\xbf" + payload},
        {9, payload, "\xef\xbb\xbf" + payload},
    };
    testsupport::TempDir dir("qr");
    for (const auto& c : casos) {
        // Names the encoding and text in each failure message, since the checks below do not print
        // them.
        SCOPED_TRACE("codificacao " + std::to_string(c.codificacao) + ": " + c.texto);
        TBitmap bmp;
        GerarQRCode(c.texto, bmp, c.codificacao);
        // Square, version 1 is 21 modules, each version adds 4, plus one module of quiet zone a side.
        ASSERT_EQ(bmp.Width, bmp.Height);
        EXPECT_EQ((bmp.Width - 2 - 21) % 4, 0);
        EXPECT_EQ(bmp.Pixels.size(), static_cast<std::size_t>(bmp.Width) * bmp.Height);
        for (int i = 0; i < bmp.Width; ++i) {
            EXPECT_EQ(bmp.Pixel(i, 0), 0xFFFFFFu);
            EXPECT_EQ(bmp.Pixel(0, i), 0xFFFFFFu);
            EXPECT_EQ(bmp.Pixel(i, bmp.Height - 1), 0xFFFFFFu);
        }
        EXPECT_TRUE(bmp.Escuro(1, 1));  // corner of the finder pattern
        for (auto px : bmp.Pixels) ASSERT_TRUE(px == 0 || px == 0xFFFFFFu);

        // Cases with the same encoding share a file name and overwrite it. That works because each
        // image is decoded before the next is saved.
        auto arquivo = dir / ("qr" + std::to_string(c.codificacao) + ".png");
        quenzo::SalvarBitmapPNG(bmp, arquivo);
        auto r = decodificarPNG(arquivo);
        // Stops here when no code was found, as the text of an invalid result says nothing.
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.text(), c.lido);
    }
}

TEST(GerarQRCode, ReplacesTheTargetBitmap) {
    TBitmap bmp;
    // Draws a large code first, so that leftovers in size or pixels would show after the second
    // call. "1" fits the smallest code: 21 modules plus 2 of margin make 23.
    GerarQRCode(std::string(300, 'A'), bmp, quenzo::qrAutomatico);
    int grande = bmp.Width;
    GerarQRCode("1", bmp, quenzo::qrAutomatico);
    EXPECT_EQ(bmp.Width, 23);
    EXPECT_LT(bmp.Width, grande);
    EXPECT_EQ(bmp.Pixels.size(), 23u * 23u);
}

TEST(GerarQRCode, RefusesTextOutsideTheAskedEncoding) {
    TBitmap bmp;
    // Each text breaks its own encoding: a letter among digits, small letters in the alphanumeric
    // set, a euro sign outside ISO 8859-1 and a byte that is not UTF-8. The 8000 letters exceed
    // what the largest QR code holds.
    EXPECT_THROW(GerarQRCode("12A", bmp, quenzo::qrNumerico), platform::Exception);
    EXPECT_THROW(GerarQRCode("pix", bmp, quenzo::qrAlfanumerico), platform::Exception);
    EXPECT_THROW(GerarQRCode("\xe2\x82\xac", bmp, quenzo::qrISO88591), platform::Exception);
    EXPECT_THROW(GerarQRCode("abc\xff", bmp, quenzo::qrUTF8SemBOM), platform::Exception);
    EXPECT_THROW(GerarQRCode(std::string(8000, 'x'), bmp, quenzo::qrAutomatico), platform::Exception);
    // The bitmap was never drawn on, so a width of 0 shows that every refusal came before the
    // target was touched.
    EXPECT_EQ(bmp.Width, 0);  // left as it was
}

}  // namespace
