/*
 * Builds and parses the text of a PIX QR code as a map of numbered fields, each written as a
 * two-digit id, a two-digit length and the value. Setters normalise values into that map, while
 * four nested lists keep the templates apart from it until Montar writes them into a copy and
 * appends the checksum. Parsing splits the outer level first, then each template from its own
 * field. Montar's required-field checks go through Erro, so IgnoreErrors silences them; the range
 * and size checks in the setters throw regardless.
 */
#include "boleto/registration/pix/BRCode.h"

#include <charconv>
#include <cstdio>

#include "boleto/registration/core/Texto.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Text.h"
#include "foundation/UPix.h"

namespace boleto::registro {

namespace text = platform::text;

namespace {

bool LerNumero(std::string_view s, int& n) {
    if (s.empty()) return false;
    // from_chars alone would accept "-5" and stop quietly at the "a" of "1a"; after this scan only
    // overflow can make it fail.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc{};
}

std::string DoisDigitos(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

std::string Zeros(long long n, int largura) {
    std::string s = std::to_string(n);
    // Pads but never cuts: 5 at width 2 gives "05", while a number longer than the width stays
    // whole.
    if (static_cast<int>(s.size()) < largura) s.insert(0, static_cast<std::size_t>(largura) - s.size(), '0');
    return s;
}

// Accents off, anything outside printable ASCII but CR, LF and backspace becomes a blank.
std::string TextoEMV(std::string_view v, std::size_t maximo) {
    // Trimming comes before the cut, so outer blanks do not use up the limit.
    std::string r = nfe::RemoverAcentosLatinos(text::leftChars(text::trim(v), maximo));
    std::string s;
    for (std::size_t i = 0; i < r.size();) {
        // The decoder moves i past a whole character, so a multi-byte one becomes a single blank,
        // not one per byte.
        const char32_t c = text::decodeUtf8At(r, i);
        if ((c >= 32 && c < 127) || c == '\r' || c == '\n' || c == '\b') s += static_cast<char>(c);
        else s += ' ';
    }
    return s;
}

}  // namespace

// --- TVuziTLV

int TVuziTLV::L() const { return static_cast<int>(text::length(fV)); }

void TVuziTLV::SetV(std::string_view v) { fV = text::leftChars(v, 99); }

// Id 58 with value "BR" gives "5802BR".
std::string TVuziTLV::AsString() const { return DoisDigitos(fT) + DoisDigitos(L() % 256) + fV; }

void TVuziTLV::SetAsString(std::string_view s) {
    Clear();
    int t = 0, l = 0;
    const bool ok = s.size() >= 4 && LerNumero(s.substr(0, 2), t) && LerNumero(s.substr(2, 2), l);
    if (ok) {
        fT = static_cast<std::uint8_t>(t);
        fV = std::string(s.substr(4));
    }
    // The value is stored before this test because L() counts the characters of fV, not bytes. A
    // failed parse leaves the object empty.
    if (!ok || l != L()) {
        Clear();
        throw EVuziPixException("String TLV inválida");
    }
}

// --- TVuziEMVList

std::string TVuziEMVList::Campo(int id) const {
    if (id >= 100) throw EVuziPixException("O ID máximo para EMV é 99");
    auto i = fCampos.find(id);
    return i == fCampos.end() ? std::string() : i->second;
}

void TVuziEMVList::SetCampo(int id, std::string_view valor) {
    if (id >= 100 || id < 0) throw EVuziPixException("O ID máximo para EMV é 99");
    // Longer values would not fit the two-digit length. Both checks run before the map is touched,
    // so a throw leaves the old value in place.
    if (text::length(valor) >= 100) throw EVuziPixException("O tamanho máximo para conteúdo EMV é 99");
    if (valor.empty()) fCampos.erase(id);
    else fCampos[id] = std::string(valor);
}

std::string TVuziEMVList::GetAsString() const {
    std::string r;
    for (const auto& [id, valor] : fCampos) {
        const std::string v = text::leftChars(text::trim(valor), 99);
        // A value of blanks only is stored but not written; the length written is that of the
        // trimmed text.
        if (v.empty()) continue;
        TVuziTLV tlv;
        tlv.SetT(static_cast<std::uint8_t>(id));
        tlv.SetV(v);
        r += tlv.AsString();
    }
    return r;
}

void TVuziEMVList::SetAsStringImpl(std::string_view s) {
    // Clear is virtual: in a TVuziBRCode it also restores the defaults, so a field such as 53
    // keeps its default when the text lacks it.
    Clear();
    const std::string t = text::trim(s);
    // Text this short counts as no content rather than an error, which lets absent templates be
    // parsed from an empty field.
    if (t.size() <= 1) return;
    // Identifiers and lengths are ASCII digits; values are counted in characters.
    const std::u32string cps = text::toCodePoints(t);
    std::size_t p = 0;
    const auto pedaco = [&](std::size_t de, std::size_t n) {
        return text::fromCodePoints(std::u32string_view(cps).substr(de, n));
    };
    // With "5802BR5303986", the first pass reads id 58 and length 2 and moves p to 6; the second
    // reads id 53 and length 3 and ends at 13. A repeated id keeps its last value, and a throw
    // leaves the fields already read in the list.
    while (p < cps.size()) {
        int id = 0, tamanho = 0;
        if (p + 4 > cps.size() || !LerNumero(pedaco(p, 2), id)) throw EVuziPixException("String EMV inválida");
        if (!LerNumero(pedaco(p + 2, 2), tamanho) || tamanho == 0 || tamanho >= 100 ||
            p + 4 + static_cast<std::size_t>(tamanho) > cps.size())
            throw EVuziPixException("String EMV inválida");
        SetCampo(id, pedaco(p + 4, static_cast<std::size_t>(tamanho)));
        p += 4 + static_cast<std::size_t>(tamanho);
    }
}

// --- TVuziBRCode

TVuziBRCode::TVuziBRCode() { TVuziBRCode::Clear(); }

void TVuziBRCode::Clear() {
    TVuziEMVList::Clear();
    fAdditionalDataField.Clear();
    fMerchantAccountInformation.Clear();
    fMerchantAccountOtherInformation.Clear();
    fUnreservedTemplates.Clear();
    // Must come last, since the defaults write to the main map and to fAdditionalDataField, both
    // emptied above.
    AddDefaultValues();
}

void TVuziBRCode::AddDefaultValues() {
    SetPayloadFormatIndicator(1);
    SetMerchantCategoryCode(0);
    SetTransactionCurrency(986);
    SetCountryCode("BR");
    SetTxId("***");
}

void TVuziBRCode::Erro(const std::string& texto) const {
    if (!IgnoreErrors) throw EVuziPixException(texto);
}

std::uint8_t TVuziBRCode::PayloadFormatIndicator() const {
    int n = 0;
    // Missing or non-numeric content reads as 0, which Montar reports as not informed.
    return LerNumero(Campo(0), n) ? static_cast<std::uint8_t>(n) : 0;
}
void TVuziBRCode::SetPayloadFormatIndicator(std::uint8_t v) { SetCampo(0, Zeros(v, 2)); }
std::uint8_t TVuziBRCode::PointOfInformationMethod() const {
    int n = 0;
    return LerNumero(Campo(1), n) ? static_cast<std::uint8_t>(n) : 0;
}
void TVuziBRCode::SetPointOfInformationMethod(std::uint8_t v) { SetCampo(1, Zeros(v, 2)); }
void TVuziBRCode::SetMerchantAccountInformationCards(std::string_view v) { SetCampo(14, text::leftChars(v, 14)); }

std::int32_t TVuziBRCode::MerchantCategoryCode() const {
    int n = 0;
    return LerNumero(Campo(52), n) ? n : 0;
}
void TVuziBRCode::SetMerchantCategoryCode(std::int32_t v) {
    if ((v != 0 && v < 100) || v > 9999 || v < 0) throw EVuziPixException("MCC fora da Faixa, 0100-9999");
    SetCampo(52, Zeros(v, 4));
}
std::int32_t TVuziBRCode::TransactionCurrency() const {
    int n = 0;
    return LerNumero(Campo(53), n) ? n : 0;
}
void TVuziBRCode::SetTransactionCurrency(std::int32_t v) { SetCampo(53, Zeros(v, 3)); }

platform::Currency TVuziBRCode::TransactionAmount() const {
    std::string v = Campo(54);
    if (v.empty()) return {};
    for (char& c : v)
        if (c == ',') c = '.';
    try {
        return platform::Currency::parse(v);
    } catch (const platform::Exception&) { return {}; }
}
void TVuziBRCode::SetTransactionAmount(platform::Currency v) {
    // Empty text makes SetCampo remove field 54, so a zero or negative amount leaves the payload
    // without one.
    SetCampo(54, v > platform::Currency() ? FormatarValorPIX(v) : std::string());
}

void TVuziBRCode::SetCountryCode(std::string_view v) {
    std::string c = text::leftChars(v, 2);
    while (text::length(c) < 2) c += ' ';
    SetCampo(58, text::upper(c));
}
void TVuziBRCode::SetMerchantName(std::string_view v) { SetCampo(59, TextoEMV(v, 25)); }
void TVuziBRCode::SetMerchantCity(std::string_view v) { SetCampo(60, TextoEMV(v, 15)); }
void TVuziBRCode::SetPostalCode(std::string_view v) {
    std::string d;
    for (char c : v)
        if (c >= '0' && c <= '9') d += c;
    // "12345-678" is stored as "12345678"; input without digits removes the field.
    SetCampo(61, d);
}
void TVuziBRCode::SetTxId(std::string_view v) {
    const std::string t = text::trim(v);
    // The placeholder bypasses ValidateTxId, whose minimum length in the dynamic variant would
    // reject it.
    if (t.empty() || t == "***") {
        fAdditionalDataField.SetCampo(5, "***");
        return;
    }
    ValidateTxId(t);
    fAdditionalDataField.SetCampo(5, t);
}
void TVuziBRCode::SetCRC16(std::string_view v) {
    std::string c(v);
    // "1AB" becomes "01AB", and empty text becomes "0000" instead of removing the field.
    if (c.size() < 4) c.insert(0, 4 - c.size(), '0');
    SetCampo(63, c);
}

std::string TVuziBRCode::Montar() const {
    if (PayloadFormatIndicator() == 0) Erro("Campo obrigatório, não informado: PayloadFormatIndicator");
    // Zero is an accepted category, stored as "0000", so absence is tested on the text; a numeric
    // test would refuse the default.
    if (Campo(52).empty()) Erro("Campo obrigatório, não informado: MerchantCategoryCode");
    if (TransactionCurrency() == 0) Erro("Campo obrigatório, não informado: TransactionCurrency");
    if (CountryCode().empty()) Erro("Campo obrigatório, não informado: CountryCode");
    if (MerchantName().empty()) Erro("Campo obrigatório, não informado: MerchantName");
    if (MerchantCity().empty()) Erro("Campo obrigatório, não informado: MerchantCity");

    TVuziBRCode c(*this);
    const auto modelo = [&c](int id, TVuziEMVList m, const char* gui) {
        // Tested before the gui is added, so a template with no fields of its own is left out, and
        // a stale value from an earlier parse is erased.
        if (m.Vazia()) {
            c.SetCampo(id, {});
            return;
        }
        if (gui != nullptr) m.SetCampo(0, gui);
        // The nested text must also stay within 99 characters or SetCampo throws. In template 26
        // the gui takes 4 + 14 = 18, leaving 77 for the value of field 25 when it is the only
        // other field.
        c.SetCampo(id, m.AsString());
    };
    modelo(26, fMerchantAccountInformation, "br.gov.bcb.pix");
    modelo(27, fMerchantAccountOtherInformation, "br.com.other");
    modelo(62, fAdditionalDataField, nullptr);
    modelo(80, fUnreservedTemplates, "br.com.other");
    // An old checksum would be written in id order, ahead of field 80, and be counted in the new
    // one.
    c.SetCampo(63, {});
    // The base version is named explicitly because the virtual call would enter Montar again
    // without end. The checksum covers its own id and length, "6304".
    std::string r = c.TVuziEMVList::GetAsString() + "6304";
    return r + CalcularCRC16PIX(r);
}

std::string TVuziBRCode::GetAsString() const { return Montar(); }

void TVuziBRCode::SetAsStringImpl(std::string_view s) {
    TVuziEMVList::SetAsStringImpl(s);
    fMerchantAccountInformation.SetAsString(Campo(26));
    fMerchantAccountOtherInformation.SetAsString(Campo(27));
    fAdditionalDataField.SetAsString(Campo(62));
    fUnreservedTemplates.SetAsString(Campo(80));
}

// --- TVuziPIXQRCodeDinamico

TVuziPIXQRCodeDinamico::TVuziPIXQRCodeDinamico() { TVuziPIXQRCodeDinamico::Clear(); }

// During base construction Clear reaches only the base defaults, so this class's constructor calls
// Clear again to get field 1 set.
void TVuziPIXQRCodeDinamico::AddDefaultValues() {
    TVuziBRCode::AddDefaultValues();
    SetPointOfInformationMethod(12);
}

void TVuziPIXQRCodeDinamico::SetURL(std::string_view v) {
    std::string u = text::trim(v);
    // Eight is the length of the prefix, which is matched in lower case only; URL() returns the
    // address without it.
    if (u.rfind("https://", 0) == 0) u.erase(0, 8);
    fMerchantAccountInformation.SetCampo(25, u);
}

std::string TVuziPIXQRCodeDinamico::GetAsString() const {
    if (URL().empty()) Erro("Campo obrigatório, não informado: URL");
    return Montar();
}

void TVuziPIXQRCodeDinamico::ValidateTxId(std::string_view t) {
    // Accepts 26 to 35 characters. With IgnoreErrors set, SetTxId stores a rejected id all the
    // same.
    const std::string e = ValidarTxId(t, 35, 26);
    if (!e.empty()) Erro(e);
}

// --- helpers

std::string ValidarTxId(std::string_view txId, int maximo, int minimo) {
    const std::string t = text::trim(txId);
    const auto n = static_cast<int>(text::length(t));
    if (n < minimo) return "Chave TxId inferior a " + std::to_string(minimo) + " Caracteres";
    if (n > maximo) return "Chave TxId excede " + std::to_string(maximo) + " Caracteres";
    // Sizes count characters but this loop reads bytes; every byte of a non-ASCII character falls
    // outside the three ranges.
    for (unsigned char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return "Caracteres inválidos no TxId";
    return {};
}

std::string FormatarValorPIX(platform::Currency valor) {
    // Cents, half away from zero, from the four-decimal units.
    std::int64_t u = valor.raw();
    const bool negativo = u < 0;
    if (negativo) u = -u;
    // 12.3450 is held as 123450; adding 50 and dividing by 100 gives 1235, written "12.35". The
    // sign is taken off first because integer division truncates toward zero.
    const std::int64_t centavos = (u + 50) / 100;
    std::string r = std::to_string(centavos / 100) + "." + Zeros(centavos % 100, 2);
    return negativo ? "-" + r : r;
}

std::string CalcularCRC16PIX(std::string_view texto) {
    char b[8];
    // The fixed width keeps leading zeros, so 0x1AB gives the four digits "01AB" that the "6304"
    // header announces.
    std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(quenzo::CRC16Pix(texto)));
    return b;
}

}  // namespace boleto::registro
