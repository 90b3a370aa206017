/*
 * Checks and takes apart the codes of fiscal documents: access keys, states, taxpayer numbers,
 * GTINs, municipalities, countries and service items. The functions keep no state between calls;
 * they work on their arguments and on constant tables. The key readers strip a key to its digits
 * and cut fields at fixed positions, with the model deciding where some fields lie.
 * ValidarChaveAcesso combines those readers with the check digit and the taxpayer number checks.
 */
#include "nfe/model/UtilFiscal.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "foundation/xml/Conversao.h"
#include "nfe/model/Municipios.h"
#include "platform/core/CheckDigit.h"
#include "platform/core/Text.h"
#include "foundation/CamposFixos.h"
#include "foundation/UFuncoes.h"

namespace nfe {

namespace {

// Digits [inicio, inicio + n) (0-based) as a number; -1 when absent or not all digits.
std::int64_t Numero(std::string_view s, std::size_t inicio, std::size_t n) {
    // Eighteen digits is the limit because such a number still fits in 64 bits.
    if (inicio + n > s.size() || n == 0 || n > 18) return -1;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data() + inicio, s.data() + inicio + n, v);
    // from_chars stops at the first character it can't use and still reports success, so "12a4" is
    // refused by comparing p with the end of the field.
    return ec == std::errc{} && p == s.data() + inicio + n ? v : -1;
}

// An absent field and a field of zeros both give 0, so callers can't tell them apart. The calls in
// this unit ask for at most nine digits, which fit in an int.
int NumeroOuZero(std::string_view s, std::size_t inicio, std::size_t n) {
    std::int64_t v = Numero(s, inicio, n);
    return v < 0 ? 0 : static_cast<int>(v);
}

// Repeated digits and runs of consecutive digits. Values are compared as numbers, so 01234567 is
// listed without its leading zero; the seven-digit table does the same with 0123456.
constexpr std::array<int, 20> kProibidos8 = {
    0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666, 77777777, 88888888, 99999999,
    12345678, 23456789, 34567890, 45678901, 56789012, 67890123, 78901234, 89012345, 90123456, 1234567,
};
constexpr std::array<int, 20> kProibidos7 = {
    0,       1111111, 2222222, 3333333, 4444444, 5555555, 6666666, 7777777, 8888888, 9999999,
    1234567, 2345678, 3456789, 4567890, 5678901, 6789012, 7890123, 8901234, 9012345, 123456,
};

// Codes whose last digit breaks the check digit rule of ValidarCodigoMunicipio. For 2201919 the
// digits 220191 add up to 2+4+0+2+9+2 = 19, which calls for 1, not 9.
constexpr std::array<int, 9> kMunicipiosSemDigito = {2201919, 2202251, 2201988, 2611533, 3117836,
                                                     3152131, 4305871, 5203939, 5203962};

// Not in numeric order, so it needs a linear search. Leading zeros are lost: 132 is the code 0132.
constexpr std::array<int, 254> kPaises = {
    9946, 132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  728,  736,  779,
    809,  9950, 817,  833,  850,  876,  884,  2291, 906,  973,  990,  981,  1015, 1058, 1082, 1112, 310,  1155, 1198,
    1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885,
    1830, 1872, 1902, 1937, 1961, 1988, 1953, 1996, 2003, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461,
    2453, 2496, 2518, 7544, 2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018,
    3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697,
    3751, 3794, 3832, 3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421,
    4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880, 4885, 4936,
    930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428,
    5487, 5568, 9970, 5665, 5738, 5754, 5780, 5800, 5452, 5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238,
    6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 6980, 6998,
    699,  7005, 7200, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7595, 7600, 7641, 7676, 7706, 7722, 7765, 7803,
    7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508,
    8583, 8630, 8664, 8737, 8907, 6653, 8958,
};

// Federal ISS service list, as ranges of codes written without the dot.
struct Faixa {
    // Both ends belong to the range.
    int de, ate;
};
// The gaps are deliberate limits of the check: 714, 715 and 1707 fall between ranges and are
// refused.
constexpr Faixa kListaServico[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
    {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
    {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
    {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
    {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001},
};

}  // namespace

// Keeps ASCII digits and drops the rest, so masks and letter prefixes disappear: "12.345-6" gives
// "123456".
std::string SomenteDigitos(std::string_view texto) {
    std::string d;
    d.reserve(texto.size());
    for (char c : texto)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Turns the negative "not found" result into 0, the value ValidarIE tests for.
int UFToCodigo(std::string_view uf) {
    int c = UFToCodigoUF(uf);
    return c < 0 ? 0 : c;
}

bool ValidarCodigoUF(int codigo) { return codigo == 90 || codigo == 91 || !CodigoUFToUF(codigo).empty(); }

std::string CodigoParaUF(int codigo) {
    if (!ValidarCodigoUF(codigo)) return {};
    return codigo == 90 || codigo == 91 ? "DF" : CodigoUFToUF(codigo);
}

bool ValidarUF(std::string_view uf) { return uf == "EX" || UFToCodigoUF(uf) > 0; }

int DigitoModulo11(std::string_view digitos) {
    const int v = platform::checkDigitValue(digitos, {});
    // A value of 10 or more doesn't fit in one digit and becomes 0.
    return v >= 10 ? 0 : v;
}

// digito is set even when the result is false. Digits past the 43rd are ignored in the calculation
// but make the result false, so a full 44-digit key must be cut first, as ValidarChaveAcesso does.
bool GerarDigitoChaveAcesso(int& digito, std::string_view chaveSemDigito) {
    std::string d = SomenteDigitos(chaveSemDigito);
    digito = DigitoModulo11(std::string_view(d).substr(0, 43));
    return d.size() == 43;
}

bool ValidarAAMM(std::string_view aamm) {
    if (aamm.size() != 4 || !ValidarNumeros(aamm)) return false;
    int mes = NumeroOuZero(aamm, 2, 2);
    return mes >= 1 && mes <= 12;
}

// Key positions, counted from 0, as read here for the common models: state 0-1, year and month
// 2-5, taxpayer 6-19, model 20-21, series 22-24, emission type 34, numeric code 35-42, check digit
// 43.
int ExtrairUFChaveAcesso(std::string_view chave) { return NumeroOuZero(SomenteDigitos(chave), 0, 2); }

std::string ExtrairModeloChaveAcesso(std::string_view chave) {
    // Positions count in the text as given, so the key must come without prefix or mask. The
    // length test keeps substr from throwing on a short text.
    return chave.size() > 20 ? std::string(chave.substr(20, 2)) : std::string();
}

namespace {
// A missing or non-numeric model gives 0, which takes the default branch in the readers below.
int ModeloDaChave(std::string_view chave) {
    std::string m = ExtrairModeloChaveAcesso(chave);
    return NumeroOuZero(m, 0, m.size());
}
}  // namespace

int ExtrairSerieChaveAcesso(std::string_view chave) {
    std::string d = SomenteDigitos(chave);
    // Model 59 uses nine digits here, positions 22 to 30, instead of three.
    return ModeloDaChave(chave) == 59 ? NumeroOuZero(d, 22, 9) : NumeroOuZero(d, 22, 3);
}

// The code ends at position 42 in each layout, and its length varies: six digits for model 59,
// seven for 66, eight otherwise.
int ExtrairCodigoChaveAcesso(std::string_view chave) {
    std::string d = SomenteDigitos(chave);
    switch (ModeloDaChave(chave)) {
        case 59: return NumeroOuZero(d, 37, 6);
        case 66: return NumeroOuZero(d, 36, 7);
        default: return NumeroOuZero(d, 35, 8);
    }
}

int ExtrairTipoEmissaoChaveAcesso(std::string_view chave) {
    // In model 59, position 34 lies between the series and the code and holds no emission type.
    if (ModeloDaChave(chave) == 59) return 0;
    return NumeroOuZero(SomenteDigitos(chave), 34, 1);
}

int ExtrairDigitoChaveAcesso(std::string_view chave) {
    std::string d = SomenteDigitos(chave);
    return d.empty() ? 0 : d.back() - '0';
}

// The field has 14 positions, and a CPF fills the last 11 of them, from position 9. Model, series
// and emission type decide which of the two is returned; the numbers themselves are not checked
// here.
std::string ExtrairCNPJCPFChaveAcesso(std::string_view chave) {
    std::string d = SomenteDigitos(chave);
    if (d.size() < 20) return {};
    std::string cnpj = d.substr(6, 14), cpf = d.substr(9, 11);
    int modelo = ModeloDaChave(chave);
    int serie = ExtrairSerieChaveAcesso(chave);
    int tpEmis = ExtrairTipoEmissaoChaveAcesso(chave);
    bool usaCPF = false;
    switch (modelo) {
        case 55:
        // With emission type 3 the choice rests on the digit at position 29; otherwise series 910
        // to 969 means a CPF. Reading d[29] is within bounds because type 3 can be read only from
        // a key of at least 35 digits.
        case 65: usaCPF = tpEmis == 3 ? d[29] == '2' : (serie >= 910 && serie <= 969); break;
        case 57: usaCPF = tpEmis == 3; break;
        case 58: usaCPF = !(serie < 920 || serie >= 970); break;
        default: break;
    }
    return usaCPF ? cpf : cnpj;
}

bool ValidarChaveAcesso(std::string_view chave) {
    std::string d = SomenteDigitos(chave);
    // Must come first: the steps below index position 43 and cut fields that need the full length.
    if (d.size() != 44) return false;
    int digito = 0;
    GerarDigitoChaveAcesso(digito, std::string_view(d).substr(0, 43));
    if (digito != d[43] - '0') return false;
    if (!ValidarCodigoUF(NumeroOuZero(d, 0, 2))) return false;
    if (!ValidarAAMM(std::string_view(d).substr(2, 4))) return false;
    // Passes the stripped digits, not chave, so the model is read at the right position. The
    // length of the result, 11 or 14, then tells which check applies.
    std::string documento = ExtrairCNPJCPFChaveAcesso(d);
    return documento.size() == 11 ? ValidarCPF(documento) : ValidarCNPJ(documento);
}

// For sizes other than 7 and 8, the one rule is that the code differs from the document number.
// With size 8, cNF 1234567 is refused as 01234567.
bool ValidarCodigoNumerico(std::int64_t cNF, std::int64_t nNF, int tamanho) {
    if (cNF == nNF) return false;
    if (tamanho == 8) return std::find(kProibidos8.begin(), kProibidos8.end(), cNF) == kProibidos8.end();
    if (tamanho == 7) return std::find(kProibidos7.begin(), kProibidos7.end(), cNF) == kProibidos7.end();
    return true;
}

bool ValidarCNPJouCPF(std::string_view documento) {
    // Digits are counted without the mask: twelve or more go to the CNPJ check, fewer, even none,
    // to the CPF check.
    return SomenteDigitos(documento).size() > 11 ? ValidarCNPJ(documento) : ValidarCPF(documento);
}

bool ValidarIE(std::string_view ie, std::string_view uf) {
    const std::string letras = platform::text::upper(platform::text::trim(uf));
    if (UFToCodigo(letras) == 0) return false;
    return !platform::text::trim(ie).empty() && quenzo::ValidarInscricaoEstadual(ie, letras);
}

bool ValidarGTIN(std::string_view gtin) {
    if (!ValidarNumeros(gtin)) return false;
    std::size_t n = gtin.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) return false;
    // Weights 3, 1, 3, ... from the digit next to the check digit.
    static constexpr std::array kPesos = {3, 1};
    // For "12345670" the products from the right are 21+6+15+4+9+2+3 = 60, so the check digit is 0
    // and the code passes.
    return platform::checkDigit(gtin.substr(0, n - 1), {.modulus = 10, .weights = kPesos}) == gtin.substr(n - 1);
}

// Judges the prefix alone; the check digit is ValidarGTIN's job. Longer codes are brought to 13
// digits first, so one set of ranges serves them: a 12-digit code gains a leading zero, a 14-digit
// one loses its first digit.
bool ValidarPrefixoGTIN(std::string_view gtin) {
    if (!ValidarNumeros(gtin)) return false;
    std::string g13;
    switch (gtin.size()) {
        case 8: {
            // GTIN-8 numbers starting with 0 or 2 are restricted-circulation codes.
            char c = gtin[0];
            return c != '0' && c != '2';
        }
        case 12: g13 = "0" + std::string(gtin); break;
        case 13: g13 = std::string(gtin); break;
        case 14: g13 = std::string(gtin.substr(1)); break;
        default: return false;
    }
    int prefixo = NumeroOuZero(g13, 0, 3);
    // A 12-digit code starting with 21 becomes 021 and is refused here.
    if (prefixo >= 20 && prefixo <= 29) return false;
    if (prefixo >= 40 && prefixo <= 59) return false;
    if (prefixo >= 200 && prefixo <= 299) return false;
    if (prefixo >= 980) return false;
    return true;
}

bool ValidarCodigoMunicipio(int codigo) {
    if (codigo == 9999999) return true;
    if (BuscarMunicipio(codigo)) return true;
    std::string d = std::to_string(codigo);
    for (int excecao : kMunicipiosSemDigito)
        if (d.size() >= 6 && std::to_string(excecao).starts_with(d.substr(0, 6))) return codigo == excecao;
    // The sign test is needed because "-123456" also has seven characters.
    if (codigo < 0 || d.size() != 7) return false;
    if (!ValidarCodigoUF(NumeroOuZero(d, 0, 2)) || d.substr(2, 4) == "0000") return false;
    // Weights 1, 2, 1, ... from the left over the first six digits, the digits of each product added.
    static constexpr std::array kPesos = {1, 2};
    // For 3550308 the products are 3, 10, 5, 0, 3, 0; with 10 counted as 1+0 the sum is 12, so the
    // check digit is 8.
    return platform::checkDigit(d.substr(0, 6), {.modulus = 10,
                                                 .weights = kPesos,
                                                 .from = platform::CheckDigitRule::From::left,
                                                 .sumProductDigits = true}) == d.substr(6);
}

// Returns 1 for a listed code, 0 for an unlisted one whose check digit fits, and -1 otherwise. The
// sign is ignored, and the value is widened before negation so the lowest int doesn't overflow.
int ValidarCodigoPais(int codigo) {
    const std::int64_t positivo = codigo < 0 ? -static_cast<std::int64_t>(codigo) : codigo;
    std::string d = IntToStrZeros(positivo, 4);
    int ultimos = NumeroOuZero(d, 0, 4);
    if (std::find(kPaises.begin(), kPaises.end(), ultimos) != kPaises.end()) return 1;
    // The weights are 4, 3, 2 from the left. For 0019 the remainder is 2, and 11 - 2 = 9 matches,
    // giving 0; 0018 gives -1.
    const int r = platform::checkDigitRemainder(
        d.substr(0, 3), {.firstWeight = 4, .lastWeight = 2, .from = platform::CheckDigitRule::From::left});
    if ((r == 0 || r == 1) && d[3] == '0') return 0;
    // Remainders 0 and 1 give "11" and "10" here, which can't equal one character, so they pass
    // only through the zero test above.
    if (std::to_string(11 - r) == std::string(1, d[3])) return 0;
    return -1;
}

bool ValidarItemListaServico(int codigo) {
    for (const auto& f : kListaServico)
        if (codigo >= f.de && codigo <= f.ate) return true;
    return false;
}

// Model 2 is accepted from layout 4.00 on; earlier layouts take model 1 alone.
bool ValidarModRefNF(int modelo, double versao) {
    if (versao >= 4.0) return modelo == 1 || modelo == 2;
    return modelo == 1;
}

std::string IntToStrZeros(std::int64_t valor, int largura) { return quenzo::N(valor, largura); }

std::string AjustarCodigoTresDigitos(bool aplicar, std::string_view texto) {
    std::string s = platform::text::trim(texto);
    // "5" becomes "005" and "41" becomes "041". Longer, empty or non-numeric texts are just
    // trimmed.
    if (aplicar && ValidarNumeros(s)) {
        if (s.size() == 1) s = "00" + s;
        else if (s.size() == 2) s = "0" + s;
    }
    return s;
}

// Positions count from 1, and 0 means not found or an invalid start. PosEx("b", "abcb", 3)
// searches from index 2, finds index 3 and returns 4.
std::size_t PosEx(std::string_view sub, std::string_view s, std::size_t desde) {
    if (desde == 0 || sub.empty() || desde > s.size()) return 0;
    auto p = s.find(sub, desde - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace nfe
