#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo {

// Static PIX copy-and-paste code (BR Code, EMV merchant-presented format).
struct TChavePix {
    std::string hash;  // complete payload, CRC included
    std::string id;    // transaction id actually written (at most 20 characters)
};

// Replaces the usual accented letters by plain ones; with pRemoverSimbolos also
// deletes the symbols a bank app refuses in a name.
std::string LimparTextoPix(std::string_view pTexto, bool pRemoverSimbolos);

// One field: id, two-digit length in characters, value. A value longer than 99
// characters has no length the format can carry: refused.
std::string CampoEMV(std::string_view pId, std::string_view pValor);

// CRC-16/CCITT-FALSE over the text's characters as 8-bit (Latin-1) codes.
std::uint16_t CRC16Pix(std::string_view pTexto);

// Payload of a static PIX charge. Empty additional information or postal code
// leave their fields out. Fields that would carry control characters, text
// outside Latin-1 or more than 99 characters are refused (platform::Exception).
TChavePix GerarChavePix(std::string_view pChave, std::string_view pNome, std::string_view pCidade, double pValor,
                        std::string_view pIdentificador, std::string_view pInformacao = {}, std::string_view pCEP = {});

// Picture of one pixel per QR module, quiet zone included; pixels row by row as
// 0xRRGGBB (the layout of a cairo RGB24 surface).
struct TBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t Pixel(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    bool Escuro(int x, int y) const { return Pixel(x, y) == 0; }
};

// Encoding codes of GerarQRCode.
enum TCodificacaoQR : int {
    qrAutomatico = 0,
    qrNumerico = 1,
    qrAlfanumerico = 2,
    qrISO88591 = 3,
    qrUTF8SemBOM = 4,
    qrUTF8ComBOM = 5,  // and any other code
};

// Draws pTexto as a QR code into pBitmap (replaced whole): one pixel per module,
// a quiet zone of one module, the encoder's default error-correction level.
void GerarQRCode(std::string_view pTexto, TBitmap& pBitmap, int pCodificacao);

// Writes the bitmap as a PNG file, one pixel per pixel.
void SalvarBitmapPNG(const TBitmap& pBitmap, const std::filesystem::path& pArquivo);

}  // namespace quenzo
