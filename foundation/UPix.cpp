// Builds the payload text of a static PIX charge, draws a text as a QR code bitmap and writes a
// bitmap to a PNG file. GerarChavePix checks or cleans its inputs, nests the fields through
// CampoEMV and closes the text with CRC16Pix. The resulting hash can go to GerarQRCode, whose
// TBitmap in turn suits SalvarBitmapPNG. Texts travel as UTF-8, while the CRC is computed over
// Latin-1 codes. The functions share only constant tables, and the refusals they make themselves
// are thrown as platform::Exception.
#define ZX_USE_UTF8 1
#include "foundation/UPix.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/TextUtfEncoding.h>
#include <cairo.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <utility>

namespace quenzo {

namespace {

using platform::Exception;
namespace text = platform::text;

// Each entry: a character as UTF-8 and what it becomes.
// clang-format off
constexpr std::pair<std::string_view, std::string_view> kAcentos[] = {
    {"á", "a"}, {"à", "a"}, {"ã", "a"}, {"â", "a"}, {"ä", "a"},
    {"Á", "A"}, {"À", "A"}, {"Ã", "A"}, {"Â", "A"}, {"Ä", "A"},
    {"é", "e"}, {"è", "e"}, {"É", "E"}, {"È", "E"},
    {"í", "i"}, {"ì", "i"}, {"Í", "I"}, {"Ì", "I"},
    {"ó", "o"}, {"ò", "o"}, {"ö", "o"}, {"õ", "o"}, {"ô", "o"},
    {"Ó", "O"}, {"Ò", "O"}, {"Ö", "O"}, {"Õ", "O"}, {"Ô", "O"},
    {"ú", "u"}, {"ù", "u"}, {"ü", "u"}, {"Ú", "U"}, {"Ù", "U"}, {"Ü", "U"},
    {"ç", "c"}, {"Ç", "C"}, {"ñ", "n"}, {"Ñ", "N"},
};
// clang-format on

constexpr std::string_view kSimbolosAscii = "<>!@#$%&*()_+={}[]?;:,|\"~^`";
// Whole strings rather than one joined text: each symbol takes several bytes in UTF-8, and a byte
// search could match half of another character.
constexpr std::string_view kSimbolos[] = {
    "¨", "´", "æ", "Æ", "ø", "£", "Ø", "ƒ", "ª", "º", "¿", "®", "½", "¼", "ß", "µ", "þ", "ý", "Ý",
};

// Bytes of the UTF-8 character starting at s[i] (1 for a stray byte).
std::size_t tamanhoCaractere(std::string_view s, std::size_t i) {
    // Needs i < s.size(). The high bits of the first byte give the length: "ç" is C3 A7, and C3 &
    // E0 = C0, so 2.
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    // A sequence cut off by the end of the text is shortened to what is left, so the caller's
    // index never passes the end.
    return std::min(n, s.size() - i);
}

// Meant for Latin-1 codes, not UTF-8 bytes: 0x80 to 0x9F also occur as continuation bytes of
// ordinary characters.
bool controle(unsigned char c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Latin-1 form of a value bound for the payload, or nothing when it holds a
// character the payload cannot carry (control, outside Latin-1, broken UTF-8).
bool cabeEmLatin1(std::string_view valor) {
    // A character outside Latin-1 does not survive the round trip, so the texts differ. Control
    // characters do survive; latin1Imprimivel tests those.
    return text::isValidUtf8(valor) && text::latin1ToUtf8(text::utf8ToLatin1(valor)) == valor;
}

bool latin1Imprimivel(std::string_view valor) {
    if (!cabeEmLatin1(valor)) return false;
    for (char c : text::utf8ToLatin1(valor))
        if (controle(static_cast<unsigned char>(c))) return false;
    return true;
}

void exigirImprimivel(std::string_view valor, std::string_view campo) {
    if (!latin1Imprimivel(valor)) throw Exception("Caractere inválido no campo \"" + std::string(campo) + "\" do PIX");
}

// Name and city come from the company's register: what the payload cannot
// carry is dropped rather than failing the sale.
std::string nomePix(std::string_view valor, std::size_t maximo) {
    // The cleaning must come before the conversion, because the loop below relies on no typed '?'
    // being left.
    std::string limpo = LimparTextoPix(valor, true);
    std::string l1 = text::utf8ToLatin1(limpo);
    std::string mantido;
    for (char c : l1) {
        // '?' was deleted by the cleaning above, so here it stands for a character outside Latin-1.
        if (!controle(static_cast<unsigned char>(c)) && c != '?') mantido += c;
    }
    // Cutting after the dropping keeps removed characters from using up the maximum; going back to
    // UTF-8 first lets the cut count characters.
    std::string corte = text::leftChars(text::latin1ToUtf8(mantido), maximo);
    // Only ASCII letters change. Bytes of a longer UTF-8 character are 0x80 or above, so this
    // byte-wise pass cannot damage them.
    for (char& c : corte)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return corte;
}

// Two decimals, "." separator, whatever the process locale.
std::string valorPix(double valor) {
    if (!std::isfinite(valor)) throw Exception("Valor inválido para o PIX");
    if (valor == 0) valor = 0;  // no "-0.00"
    char buf[64];
    // Values too long for the buffer end in an error, not in a truncated amount: 1e100 would need
    // 104 characters.
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) throw Exception("Valor inválido para o PIX");
    return std::string(buf, r.ptr);
}

// Deleter for unique_ptr: cairo surfaces must be released through cairo, also when an exception
// leaves the function.
struct SurfaceCairo {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// An empty text passes.
bool somenteNumeros(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The 45 characters of the QR alphanumeric mode: 10 digits, 26 capitals and 9 extras. Lower case
// is not among them, so "abc" fails.
bool alfanumericoQR(std::string_view s) {
    constexpr std::string_view kExtras = " $%*+-./:";
    for (char c : s) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || kExtras.find(c) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Walks whole characters, never single bytes of one. With symbols removed, "São & Cia" becomes
// "Sao  Cia": the "&" goes, but both spaces around it stay.
std::string LimparTextoPix(std::string_view pTexto, bool pRemoverSimbolos) {
    std::string out;
    out.reserve(pTexto.size());
    for (std::size_t i = 0; i < pTexto.size();) {
        std::size_t n = tamanhoCaractere(pTexto, i);
        std::string_view c = pTexto.substr(i, n);
        i += n;
        // Stray bytes also arrive here and are copied unchanged, so invalid input stays invalid
        // for later checks to find.
        if (n == 1) {
            if (pRemoverSimbolos && kSimbolosAscii.find(c[0]) != std::string_view::npos) continue;
            out += c;
            continue;
        }
        auto acento =
            std::find_if(std::begin(kAcentos), std::end(kAcentos), [&](const auto& e) { return e.first == c; });
        if (acento != std::end(kAcentos)) {
            out += acento->second;
            continue;
        }
        if (pRemoverSimbolos && std::find(std::begin(kSimbolos), std::end(kSimbolos), c) != std::end(kSimbolos))
            continue;
        out += c;
    }
    return out;
}

std::string CampoEMV(std::string_view pId, std::string_view pValor) {
    std::size_t tamanho = text::length(pValor);
    // Checked before the digits are built: with 100, '0' + 10 would give ':' instead of a digit.
    if (tamanho > 99)
        throw Exception("Campo " + std::string(pId) + " do PIX com " + std::to_string(tamanho) +
                        " caracteres: o máximo é 99");
    std::string campo(pId);
    // The length always takes two digits: id "53" with value "986" gives "5303986".
    campo += static_cast<char>('0' + tamanho / 10);
    campo += static_cast<char>('0' + tamanho % 10);
    campo += pValor;
    return campo;
}

// Starts at FFFF, uses polynomial 1021 with the highest bit first, and applies no final inversion.
// The usual check text "123456789" gives 29B1.
std::uint16_t CRC16Pix(std::string_view pTexto) {
    std::uint16_t crc = 0xFFFF;
    for (char ch : text::utf8ToLatin1(pTexto)) {
        // The cast to unsigned char matters where char is signed: a code such as E9 would
        // otherwise spread its sign bit over the upper byte.
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

TChavePix GerarChavePix(std::string_view pChave, std::string_view pNome, std::string_view pCidade, double pValor,
                        std::string_view pIdentificador, std::string_view pInformacao, std::string_view pCEP) {
    // Name and city are not checked here, since nomePix drops what cannot be carried.
    exigirImprimivel(pChave, "chave");
    exigirImprimivel(pInformacao, "informação adicional");
    exigirImprimivel(pCEP, "CEP");

    TChavePix result;
    // Cut before the check, so an unsuitable character beyond the 20th does not refuse the charge.
    result.id = text::leftChars(pIdentificador, 20);
    exigirImprimivel(result.id, "identificador");

    // Field 26 holds these as nested fields, and its own limit of 99 covers their sum. With a
    // 36-character key, 18 + 40 = 58 are used, leaving 99 - 58 - 4 = 37 for the additional
    // information.
    std::string conta = CampoEMV("00", "BR.GOV.BCB.PIX") + CampoEMV("01", pChave);
    if (!pInformacao.empty()) conta += CampoEMV("02", pInformacao);

    std::string p = CampoEMV("00", "01");
    p += CampoEMV("26", conta);
    p += CampoEMV("52", "0000");
    p += CampoEMV("53", "986");
    p += CampoEMV("54", valorPix(pValor));
    p += CampoEMV("58", "BR");
    p += CampoEMV("59", nomePix(pNome, 25));
    p += CampoEMV("60", nomePix(pCidade, 15));
    if (!pCEP.empty()) p += CampoEMV("61", pCEP);
    // Nested as well: id "ABC123" gives "0506ABC123" inside and "62100506ABC123" in all.
    p += CampoEMV("62", CampoEMV("05", result.id));
    // Id and length of the CRC field itself. They are part of the checksummed text, so they must
    // be appended before the CRC is computed.
    p += "6304";
    std::uint16_t crc = CRC16Pix(p);
    // Highest four bits first, always four capital hex digits: 0x0A3F is written "0A3F", with its
    // leading zero.
    for (int shift = 12; shift >= 0; shift -= 4) p += "0123456789ABCDEF"[(crc >> shift) & 0xF];
    result.hash = std::move(p);
    return result;
}

void GerarQRCode(std::string_view pTexto, TBitmap& pBitmap, int pCodificacao) {
    std::string conteudo(pTexto);
    ZXing::CharacterSet charset = ZXing::CharacterSet::UTF8;
    switch (pCodificacao) {
        case qrAutomatico:
            // Latin-1 is the QR code's own byte encoding; anything else goes as UTF-8 with its ECI.
            if (cabeEmLatin1(conteudo)) charset = ZXing::CharacterSet::Unknown;
            break;
        case qrNumerico:
            // The encoder picks the most compact mode the text allows; a text that does
            // not fit the asked mode would be a wrong code, not a smaller one.
            if (!somenteNumeros(conteudo)) throw Exception("Texto do QR Code não é numérico");
            charset = ZXing::CharacterSet::Unknown;
            break;
        case qrAlfanumerico:
            if (!alfanumericoQR(conteudo)) throw Exception("Texto do QR Code não é alfanumérico");
            charset = ZXing::CharacterSet::Unknown;
            break;
        case qrISO88591:
            if (!cabeEmLatin1(conteudo)) throw Exception("Texto do QR Code fora do ISO 8859-1");
            // Unlike the automatic choice, this names Latin-1 to the encoder explicitly.
            charset = ZXing::CharacterSet::ISO8859_1;
            break;
        // Keeps the UTF8 charset set above.
        case qrUTF8SemBOM: break;
        default: conteudo.insert(0, "\xEF\xBB\xBF"); break;
    }
    // Applies to every mode, before the text is converted for the encoder.
    if (!text::isValidUtf8(conteudo)) throw Exception("Texto do QR Code não é UTF-8 válido");

    ZXing::BitMatrix matriz;
    try {
        // Size 0 by 0 asks for the smallest picture, one pixel per module: a 21-module code with
        // its margin becomes 23 by 23.
        matriz = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEncoding(charset)
                     .setMargin(1)
                     .encode(ZXing::TextUtfEncoding::FromUtf8(conteudo), 0, 0);
    } catch (const std::exception& e) { throw Exception(std::string("Não foi possível gerar o QR Code: ") + e.what()); }

    // Filled apart and moved at the end, so pBitmap keeps its old picture when something above
    // throws.
    TBitmap bitmap;
    bitmap.Width = matriz.width();
    bitmap.Height = matriz.height();
    bitmap.Pixels.resize(static_cast<std::size_t>(bitmap.Width) * bitmap.Height);
    for (int y = 0; y < bitmap.Height; ++y)
        for (int x = 0; x < bitmap.Width; ++x)
            bitmap.Pixels[static_cast<std::size_t>(y) * bitmap.Width + x] = matriz.get(x, y) ? 0x000000u : 0xFFFFFFu;
    pBitmap = std::move(bitmap);
}

// Pixels must hold Width * Height entries; the row copies rely on that and do not check it.
void SalvarBitmapPNG(const TBitmap& pBitmap, const std::filesystem::path& pArquivo) {
    if (pBitmap.Width <= 0 || pBitmap.Height <= 0) throw Exception("Imagem vazia");
    std::unique_ptr<cairo_surface_t, SurfaceCairo> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, pBitmap.Width, pBitmap.Height));
    // cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw Exception("Não foi possível criar a imagem");
    // Direct access to the pixels has to stand between this flush and the mark_dirty below, so
    // that cairo sees the changes.
    cairo_surface_flush(surface.get());
    unsigned char* dados = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    // Copied row by row because cairo's stride may be longer than Width * 4 bytes.
    for (int y = 0; y < pBitmap.Height; ++y)
        std::memcpy(dados + static_cast<std::ptrdiff_t>(y) * stride,
                    pBitmap.Pixels.data() + static_cast<std::size_t>(y) * pBitmap.Width,
                    static_cast<std::size_t>(pBitmap.Width) * sizeof(std::uint32_t));
    cairo_surface_mark_dirty(surface.get());
    cairo_status_t st = cairo_surface_write_to_png(surface.get(), pArquivo.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw Exception("Erro ao gravar " + pArquivo.string() + ": " + cairo_status_to_string(st));
}

}  // namespace quenzo
