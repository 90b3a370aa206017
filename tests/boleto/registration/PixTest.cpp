/*
 * Checks Pix BR Code payloads at three levels: the CRC text, single tag-length-value fields, and
 * whole static and dynamic codes. Setters fill a code object, AsString serialises it with the CRC
 * at the end, and SetAsString parses a payload back, so the tests compare both directions with
 * literal text. The dynamic code's expected CRC comes from a separate bitwise routine, so an error
 * in the code under test cannot confirm itself. IgnoreErrors decides whether a short TxId or a
 * missing merchant name throws.
 */
#include <gtest/gtest.h>

#include <string>

#include "boleto/registration/pix/BRCode.h"

using namespace boleto::registro;
using platform::Currency;

namespace {

// The central bank's manual example of a static payload (key, "Fulano de Tal", "BRASILIA").
const std::string kExemploManual =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
    "5913Fulano de Tal6008BRASILIA62070503***63041D3D";

// Bitwise CRC-16/CCITT-FALSE written apart from the code under test.
std::string CrcReferencia(const std::string& s) {
    unsigned c = 0xFFFF;
    for (unsigned char b : s) {
        c ^= static_cast<unsigned>(b) << 8;
        // The mask holds the register at 16 bits: unsigned is wider, and bits shifted out at the
        // top would otherwise stay and spoil the %04X text.
        for (int i = 0; i < 8; ++i) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) & 0xFFFF : (c << 1) & 0xFFFF;
    }
    char t[8];
    std::snprintf(t, sizeof t, "%04X", c);
    return t;
}

}  // namespace

TEST(PixCRC, ValorDeVerificacaoEExemploDoManual) {
    EXPECT_EQ(CalcularCRC16PIX("123456789"), "29B1");
    // The CRC covers the payload up to and including its own tag and length, 6304; the four
    // characters cut off are the checksum itself.
    EXPECT_EQ(CalcularCRC16PIX(kExemploManual.substr(0, kExemploManual.size() - 4)), "1D3D");
}

TEST(PixBRCode, ExemploDoManualLidoEReescritoIgual) {
    TVuziBRCode c;
    c.SetAsString(kExemploManual);
    EXPECT_EQ(c.MerchantName(), "Fulano de Tal");
    EXPECT_EQ(c.MerchantCity(), "BRASILIA");
    EXPECT_EQ(c.MerchantAccountInformation().Campo(1), "123e4567-e12b-12d1-a456-426655440000");
    EXPECT_EQ(c.TxId(), "***");
    EXPECT_EQ(c.CRC16(), "1D3D");
    EXPECT_EQ(c.AsString(), kExemploManual);
}

TEST(PixBRCode, EstaticoMontadoComoOManual) {
    TVuziBRCode c;
    c.MerchantAccountInformation().SetCampo(1, "123e4567-e12b-12d1-a456-426655440000");
    c.SetMerchantName("Fulano de Tal");
    c.SetMerchantCity("BRASILIA");
    // No TxId, category, currency or country was set, so the match also pins the defaults ***,
    // 0000, 986 and BR.
    EXPECT_EQ(c.AsString(), kExemploManual);
}

TEST(PixBRCode, DinamicoComOsCamposPadrao) {
    TVuziPIXQRCodeDinamico c;
    c.IgnoreErrors = true;
    c.SetMerchantName("Distribuidora São João Ltda e Filhos");
    c.SetMerchantCity("Ribeirão Preto");
    c.SetPostalCode("14.025-000");
    c.SetURL("https://pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25");
    const std::string url = "pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25";
    // With the 57-character url this is 4 + 14 + 4 + 57 = 79 characters. Both lengths have two
    // digits, so to_string needs no zero padding.
    const std::string conta = "0014br.gov.bcb.pix25" + std::to_string(url.size()) + url;
    const std::string semCrc =
        "000201"
        "010212"
        "26" +
        std::to_string(conta.size()) + conta +
        "52040000"
        "5303986"
        "5802BR"
        "5925Distribuidora Sao Joao Lt"
        "6014Ribeirao Preto"
        "610814025000"
        "62070503***"
        "6304";
    const std::string p = c.AsString();
    EXPECT_EQ(p, semCrc + CrcReferencia(semCrc));
    EXPECT_EQ(c.URL(), url);
}

TEST(PixBRCode, DinamicoSemURLOuTxIdCurto) {
    TVuziPIXQRCodeDinamico c;
    c.SetMerchantName("A");
    c.SetMerchantCity("B");
    try {
        (void)c.AsString();
        FAIL();
    } catch (const EVuziPixException& e) { EXPECT_STREQ(e.what(), "Campo obrigatório, não informado: URL"); }
    try {
        // One character under the minimum of 26, set while IgnoreErrors is still off.
        c.SetTxId(std::string(25, 'a'));
        FAIL();
    } catch (const EVuziPixException& e) { EXPECT_STREQ(e.what(), "Chave TxId inferior a 26 Caracteres"); }
    // These 30 characters lie inside the 26 to 35 range, so the hyphen is what gets refused.
    EXPECT_EQ(ValidarTxId("abc-" + std::string(26, 'x'), 35, 26), "Caracteres inválidos no TxId");
    EXPECT_EQ(ValidarTxId(std::string(36, 'x'), 35, 26), "Chave TxId excede 35 Caracteres");
    c.IgnoreErrors = true;
    EXPECT_NO_THROW(c.SetTxId("curto"));
    EXPECT_EQ(c.TxId(), "curto");
}

TEST(PixBRCode, CamposObrigatorios) {
    TVuziBRCode c;
    c.SetMerchantCity("X");
    try {
        (void)c.AsString();
        FAIL();
    } catch (const EVuziPixException& e) { EXPECT_STREQ(e.what(), "Campo obrigatório, não informado: MerchantName"); }
    c.IgnoreErrors = true;
    EXPECT_NO_THROW((void)c.AsString());
}

TEST(PixBRCode, FaixaDoMCCValorEPais) {
    TVuziBRCode c;
    c.SetMerchantCategoryCode(0);
    EXPECT_EQ(c.Campo(52), "0000");
    // Zero is accepted as "no category", but 1 to 99 is not a free range: 99 is refused and 100 is
    // the next value taken, padded to 0100.
    EXPECT_THROW(c.SetMerchantCategoryCode(99), EVuziPixException);
    c.SetMerchantCategoryCode(100);
    EXPECT_EQ(c.Campo(52), "0100");
    EXPECT_THROW(c.SetMerchantCategoryCode(10000), EVuziPixException);
    c.SetTransactionAmount(Currency::parse("10.5"));
    EXPECT_EQ(c.Campo(54), "10.50");
    EXPECT_EQ(c.TransactionAmount(), Currency::parse("10.5"));
    c.SetTransactionAmount(Currency());
    EXPECT_EQ(c.Campo(54), "");
    EXPECT_EQ(FormatarValorPIX(Currency::parse("1234.565")), "1234.57");
    c.SetCountryCode("b");
    EXPECT_EQ(c.CountryCode(), "B ");
}

TEST(PixTLV, LeituraEscritaELimites) {
    TVuziTLV t;
    t.SetT(5);
    t.SetV("***");
    EXPECT_EQ(t.AsString(), "0503***");
    t.SetV(std::string(120, 'x'));
    EXPECT_EQ(t.L(), 99);
    t.SetAsString("0203abc");
    EXPECT_EQ(t.T(), 2);
    EXPECT_EQ(t.V(), "abc");
    // The length says four and three characters follow. The failed read also drops the earlier
    // value abc.
    EXPECT_THROW(t.SetAsString("0204abc"), EVuziPixException);
    EXPECT_EQ(t.V(), "");

    TVuziEMVList l;
    // The list refuses an oversized value, where a lone TLV cuts it to 99.
    EXPECT_THROW(l.SetCampo(1, std::string(120, 'x')), EVuziPixException);
    EXPECT_THROW((void)l.Campo(100), EVuziPixException);
    l.SetAsString("000201");
    EXPECT_EQ(l.Campo(0), "01");
    EXPECT_THROW(l.SetAsString("0002"), EVuziPixException);
    // Too short to hold a tag and length, this reads as an empty list, not as an error.
    l.SetAsString("0");
    EXPECT_TRUE(l.Vazia());
    l.SetAsString("");
    EXPECT_TRUE(l.Vazia());
}
