/*
 * Converts dates, amounts, codes and payer data into the fixed-width text of remittance files, and
 * reads the same kinds of fields back from return files. Reading starts in PercorrerLote240, which
 * sorts lines by record type and hands them to callbacks; the segment readers then apply tables of
 * position, width and setter to a title. Positions count characters from 1, and Trecho does the
 * cutting. A thread-local view set by TTextoAscii lets it skip rescanning lines known to be ASCII.
 * Segment T must be read before U, and the trailers must be written last.
 */
#include "boleto/remittance/kwCobCampos.h"

#include "boleto/remittance/kwCobBanco.h"
#include "boleto/remittance/kwCobRegistro.h"

#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <limits>

namespace boleto::cnab {

namespace {

// Keeps just the last two decimal digits, so the result is two characters for any input: 7 gives
// "07" and 123 gives "23".
std::string DoisDe(unsigned n) {
    std::string r(2, '0');
    r[0] = static_cast<char>('0' + (n / 10) % 10);
    r[1] = static_cast<char>('0' + n % 10);
    return r;
}

}  // namespace

std::string ddmmyy(platform::Date data) {
    const int ano = platform::yearOf(data);
    // The remainder is shifted by 100 before the second modulo because % keeps the sign in C++:
    // year 2024 gives 24, and year -1 gives 99 instead of a negative number cast to unsigned.
    return DoisDe(platform::dayOf(data)) + DoisDe(platform::monthOf(data)) +
           DoisDe(static_cast<unsigned>(((ano % 100) + 100) % 100));
}

std::string ddmmyyyy(platform::Date data) {
    std::string ano = std::to_string(platform::yearOf(data));
    // Pads short years so that the text has eight characters, which yyyymmdd relies on when it
    // cuts by offset: year 987 becomes "0987".
    if (ano.size() < 4) ano.insert(0, 4 - ano.size(), '0');
    return DoisDe(platform::dayOf(data)) + DoisDe(platform::monthOf(data)) + ano;
}

std::string yyyymmdd(platform::Date data) {
    // Reorders the text of ddmmyyyy instead of formatting again: for 5 March 2024 "05032024" is
    // cut into "2024", "03" and "05". The year is taken as the rest from offset 4.
    const std::string d = ddmmyyyy(data);
    return d.substr(4) + d.substr(2, 2) + d.substr(0, 2);
}

std::string hhmmss(platform::Timestamp momento) {
    // Fractions of a second are cut off, not rounded, so 23:59:59.9 stays "235959" and cannot turn
    // into a 24th hour. As an example, 3725 seconds give "010205".
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(platform::timeOf(momento)).count();
    return DoisDe(static_cast<unsigned>(s / 3600)) + DoisDe(static_cast<unsigned>(s / 60 % 60)) +
           DoisDe(static_cast<unsigned>(s % 60));
}

// Writes an amount as cents, without a decimal separator, filled with zeros on the left to the
// given number of digits. It throws instead of truncating when the amount does not fit.
std::string Centavos(platform::Currency valor, int digitos) {
    const std::int64_t unidades = valor.raw();
    // The raw unit is 0.0001, so 100 units make one cent, and adding 50 rounds half a cent up:
    // 12.3456 is 123456 units, then 123506 / 100 = 1235 cents.
    std::int64_t centavos = (std::llabs(unidades) + 50) / 100;
    // The sign is tested after rounding. An amount of -49 units rounds to 0 cents and is written
    // as zeros, while -50 units round to one cent and are refused.
    if (unidades < 0 && centavos != 0)
        Falhar("Valor negativo não pode ser gravado no arquivo remessa: " + valor.toString());
    std::string r = std::to_string(centavos);
    if (r.size() > static_cast<std::size_t>(digitos))
        Falhar("Valor " + valor.toString() + " não cabe no campo de " + std::to_string(digitos) +
               " dígitos do arquivo remessa");
    // The subtraction is unsigned and relies on the width check above; a longer number would make
    // it wrap around.
    r.insert(0, static_cast<std::size_t>(digitos) - r.size(), '0');
    return r;
}

// Two is a minimum width here, unlike in DoisDe: 5 gives "05", 123 stays "123", and the sign goes
// in front of the padded digits, so -5 gives "-05".
std::string DoisDigitos(std::int64_t numero) {
    std::string r = std::to_string(numero < 0 ? -numero : numero);
    if (r.size() < 2) r.insert(0, 2 - r.size(), '0');
    return numero < 0 ? "-" + r : r;
}

// The date fallbacks, the rejection reasons and the code tables all convert through here, so what
// counts as a whole number is settled in one place.
std::int32_t LerInteiro(std::string_view texto) { return platform::decimalToInt32(texto); }

namespace {

// Eight '0' characters in one word. It serves to check digits, to strip their ASCII offset and to
// supply leading zeros for short numbers.
constexpr std::uint64_t kZeros = 0x3030303030303030ULL;

// The value of eight ASCII digits read as one word (the first digit in its lowest byte), false when
// any byte is no digit.
[[gnu::always_inline]] inline bool OitoDigitos(std::uint64_t w, std::uint64_t& valor) {
    constexpr std::uint64_t kNibbleAlto = 0xF0F0F0F0F0F0F0F0ULL;
    // '0'-'9' is 0x30-0x39: the high half is 3, and stays 3 after adding 6.
    if ((w & kNibbleAlto) != kZeros || ((w + 0x0606060606060606ULL) & kNibbleAlto) != kZeros) return false;
    // Each byte now holds a digit value from 0 to 9. For "12345678" the bytes are 1, 2, 3 up to 8,
    // starting at the lowest.
    w -= kZeros;
    // Joins neighbours into pairs: each byte becomes itself times ten plus the next one. The even
    // bytes then hold 12, 34, 56 and 78. No pair exceeds 99, so nothing carries into the next
    // byte.
    w = (w * 10) + (w >> 8);
    constexpr std::uint64_t kMascara = 0x000000FF000000FFULL;
    // The mask picks 12 and 56, the shifted mask 34 and 78. The multipliers place the weighted
    // sums in the upper half: 12 * 1000000 + 56 * 100 = 12005600 and 34 * 10000 + 78 = 340078,
    // together 12345678. The lower halves are too small to carry into it, and the final shift
    // drops them.
    w = (((w & kMascara) * (100 + (1000000ULL << 32))) + (((w >> 16) & kMascara) * (1 + (10000ULL << 32)))) >> 32;
    valor = w;
    return true;
}

// Needs eight readable bytes at p. They are copied with memcpy because a field can start at any
// address, where reading through a cast pointer would be undefined behaviour. The first character
// lands in the lowest byte on little-endian machines, which the arithmetic expects.
[[gnu::always_inline]] inline bool OitoDigitos(const char* p, std::uint64_t& valor) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, 8);
    return OitoDigitos(w, valor);
}

// The value of 8 to 16 digits as two words: the last eight, and the first eight with the digits
// they share with those shifted out and zeros in front; false when any is no digit.
bool AteDezesseisDigitos(std::string_view s, std::uint64_t& valor) {
    // Requires at least eight characters, which LerValor checks first; with fewer, this unsigned
    // subtraction would wrap. The result is how many digits stand before the last eight, from 0 to
    // 8.
    const std::size_t antes = s.size() - 8;
    std::uint64_t w = kZeros;
    // Eight leading digits are a case of their own because the formula below would then shift by
    // 64 bits, which is undefined for a 64-bit word. With none, w keeps its zeros and the high
    // part is 0.
    if (antes == 8) std::memcpy(&w, s.data(), 8);
    else if (antes > 0) {
        std::memcpy(&w, s.data(), 8);
        // For "1234567890123" there are 5 digits in front. The word holds "12345678"; shifting by
        // 24 bits pushes out "678" and frees three low bytes, which are filled with '0'. The word
        // then reads "00012345".
        w = (w << (8 * (8 - antes))) | (kZeros >> (8 * antes));
    }
    std::uint64_t alto = 0, baixo = 0;
    // Digits pushed out of the first word are still checked, since the second word covers them. In
    // the example the parts are 12345 and 67890123, giving 1234567890123.
    if (!OitoDigitos(w, alto) || !OitoDigitos(s.data() + antes, baixo)) return false;
    valor = alto * 100000000 + baixo;
    return true;
}

// A plain range test, so the bytes of accented characters simply count as no digit, whether char
// is signed or not, and the locale has no say.
bool Digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Reads an amount in cents with an optional sign, so "0000000015050" is 150.50. Empty, blank or
// non-numeric text throws; callers that accept an empty amount have to deal with it beforehand.
platform::Currency LerValor(std::string_view texto) {
    // A field of digits alone (nearly all) has nothing to trim.
    std::string_view s = texto;
    // Trimming is needed just when one end is not a digit. A sign at the front also leads here and
    // survives the trim.
    if (s.empty() || !Digito(s.front()) || !Digito(s.back())) s = platform::text::trimView(texto);
    bool negativo = false;
    // One sign is accepted, directly before the digits: "-150" is -1.50, while "- 150" fails on
    // the blank.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negativo = s.front() == '-';
        s.remove_prefix(1);
    }
    // The message quotes the field as it was received, with its blanks and sign, because s is
    // shortened along the way.
    const auto falha = [&] {
        throw platform::Exception("'" + std::string(texto) + "' não é um valor de ponto flutuante válido");
    };
    // The sign is not counted. Up to 17 digits fit in 64 bits, so gathering the cents below cannot
    // overflow. A lone sign ends here as an empty number.
    if (s.empty() || s.size() > 17) falha();
    std::int64_t centavos = 0;
    // Amounts are 13 to 15 digits: two words; other widths eight digits at a time, then one by one.
    std::uint64_t digitos = 0;
    if (s.size() >= 8 && s.size() <= 16) {
        if (!AteDezesseisDigitos(s, digitos)) falha();
        centavos = static_cast<std::int64_t>(digitos);
    } else {
        // With 8 to 16 digits handled above, this loop matters for 17: "12345678901234567" is
        // taken as 12345678, then 90123456, and the last 7 is left for the loop below. A group
        // with a bad character stops the loop, and the next one then finds it and throws.
        while (s.size() >= 8 && OitoDigitos(s.data(), digitos)) {
            centavos = centavos * 100000000 + static_cast<std::int64_t>(digitos);
            s.remove_prefix(8);
        }
        for (char c : s) {
            if (!Digito(c)) falha();
            centavos = centavos * 10 + (c - '0');
        }
    }
    // Cents to the currency's units of 0.0001; 17 digits may lie beyond its range.
    std::int64_t unidades = 0;
    // Multiplying by 100 is the step that can overflow: the largest accepted value is
    // 92233720368547758 cents, so some 17-digit numbers pass the length check and are refused
    // here.
    if (__builtin_mul_overflow(negativo ? -centavos : centavos, 100, &unidades)) falha();
    return platform::Currency::fromRaw(unidades);
}

// The single place where day, month and year become a date for the readers below, so an impossible
// date ends in the same exception whichever layout it came from.
platform::Date CodificarData(int ano, int mes, int dia) {
    const std::chrono::year_month_day ymd{std::chrono::year{ano}, std::chrono::month{static_cast<unsigned>(mes)},
                                          std::chrono::day{static_cast<unsigned>(dia)}};
    // The limits are tested on the original numbers, because chrono's narrow types do not keep
    // values outside their range. ok() then refuses days the month lacks, such as 29 February
    // 2023. Year 0 is valid to chrono but refused here.
    if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1 || !ymd.ok())
        throw platform::Exception("Argumento inválido para codificar data");
    return platform::Date{ymd};
}

namespace {

// The value of a field of plain digits, or -1 for anything else (the checked conversion then
// gives its own message). Dates are most of a detail's fields: they are read without copies.
int Digitos(std::string_view campo) {
    // There is no overflow check because the callers pass pieces of two or four characters. An
    // empty piece gives 0, not -1.
    int r = 0;
    for (const char c : campo) {
        if (c < '0' || c > '9') return -1;
        r = r * 10 + (c - '0');
    }
    return r;
}

}  // namespace

// Two-digit years above 69 belong to the 1900s and the others to the 2000s: 70 is 1970 and 69 is
// 2069. A field of zeros throws, since day and month 0 do not exist; LerDataDDMMAAOuVazia is the
// variant that accepts it.
platform::Date LerDataDDMMAA(std::string_view texto) {
    // The quick path needs exactly six bytes, all digits. Otherwise nothing is decided yet and the
    // same parts go through the checked conversion below.
    if (texto.size() == 6)
        if (const int dia = Digitos(texto.substr(0, 2)), mes = Digitos(texto.substr(2, 2)),
            ano = Digitos(texto.substr(4));
            dia >= 0 && mes >= 0 && ano >= 0)
            return CodificarData(ano + (ano > 69 ? 1900 : 2000), mes, dia);
    // Reached for other lengths or for characters that are not digits. Copia counts characters and
    // returns what there is, so a short field gives shorter or empty parts, and anything after
    // position 6 is ignored.
    const int dia = LerInteiro(Copia(texto, 1, 2));
    const int mes = LerInteiro(Copia(texto, 3, 2));
    int ano = LerInteiro(Copia(texto, 5, 2));
    ano += ano > 69 ? 1900 : 2000;
    return CodificarData(ano, mes, dia);
}

// Works like LerDataDDMMAA, but the four-digit year is used as it stands, with no century added:
// "05032024" is 5 March 2024. Eight zeros throw, which is why LerDataOuVazia8 tests for them
// first.
platform::Date LerDataDDMMAAAA(std::string_view texto) {
    if (texto.size() == 8)
        if (const int dia = Digitos(texto.substr(0, 2)), mes = Digitos(texto.substr(2, 2)),
            ano = Digitos(texto.substr(4));
            dia >= 0 && mes >= 0 && ano >= 0)
            return CodificarData(ano, mes, dia);
    // These reads are arguments of one call, so when several parts are bad, C++ does not fix which
    // one is reported.
    return CodificarData(LerInteiro(Copia(texto, 5, 4)), LerInteiro(Copia(texto, 3, 2)),
                         LerInteiro(Copia(texto, 1, 2)));
}

// Returns an owned string, for use where the text must outlive the line; Trecho returns a view
// into it.
std::string Copia(std::string_view linha, std::size_t posicao, std::size_t tamanho) {
    return std::string(Trecho(linha, posicao, tamanho));
}

namespace {
// The plain ASCII text whose lines the walk under way reads (TTextoAscii).
thread_local std::string_view tTextoAscii;
}  // namespace

// Tells whether byte offsets and character positions agree in this piece of text. A piece that
// lies inside the registered ASCII text is accepted by its address alone, which spares a scan for
// each field cut from a line.
bool LinhaAscii(std::string_view linha) {
    // std::less orders pointers even when they belong to unrelated buffers, where the built-in <
    // gives no specified result. linha may well come from another buffer.
    const std::less<const char*> antes;
    const std::string_view t = tTextoAscii;
    // Both ends must lie within the registered text; a view that runs past its end is scanned like
    // any other.
    if (!t.empty() && !antes(linha.data(), t.data()) && !antes(t.data() + t.size(), linha.data() + linha.size()))
        return true;
    return platform::text::isAscii(linha);
}

// Registers the text for the current thread and remembers the one before it, so that walks can be
// nested. The characters are not copied: they have to stay alive and unchanged as long as this
// object exists, and they must really be ASCII, since LinhaAscii takes that on trust.
TTextoAscii::TTextoAscii(std::string_view pTexto) : qwAnterior(tTextoAscii) { tTextoAscii = pTexto; }
// Puts back the earlier text, also when an exception ends the walk. This works as long as the
// objects are destroyed in reverse order of creation, as local variables are.
TTextoAscii::~TTextoAscii() { tTextoAscii = qwAnterior; }

// Cuts a field by its 1-based position and its width in characters. It returns a view into linha,
// so the line must outlive the result. A field beyond the end comes back empty and one that
// crosses the end comes back short; neither throws.
std::string_view Trecho(std::string_view linha, std::size_t posicao, std::size_t tamanho) {
    // Position 0 would wrap around in the subtraction below.
    if (posicao < 1) return {};
    std::size_t inicio = posicao - 1;
    const std::size_t fim = inicio + tamanho;
    // Only the part up to the end of the field is tested, because accents further on cannot move
    // it.
    if (!LinhaAscii(linha.substr(0, std::min(fim, linha.size())))) {
        // Count characters: a field holds whole UTF-8 sequences.
        std::size_t i = 0;
        // Skips whole characters to find the start. In "São Paulo", position 4 with width 3 starts
        // at byte 4, not 3, because "ã" takes two bytes, and the result is " Pa".
        for (std::size_t k = 1; k < posicao && i < linha.size(); ++k) platform::text::decodeUtf8At(linha, i);
        inicio = i;
        for (std::size_t k = 0; k < tamanho && i < linha.size(); ++k) platform::text::decodeUtf8At(linha, i);
        return linha.substr(inicio, i - inicio);
    }
    // substr throws when the start is past the end, so this case is answered first; a width that
    // reaches too far is merely clipped.
    if (inicio >= linha.size()) return {};
    return linha.substr(inicio, tamanho);
}

// Counts characters, not bytes, so that a record with accented names is measured by the positions
// it fills.
std::size_t Tamanho(std::string_view linha) { return LinhaAscii(linha) ? linha.size() : platform::text::length(linha); }

// Replaces each %s or %d with the next value, in order and without regard to the letter. Markers
// left over once the values run out stay as text: "a %s b %d" with the single value "1" gives "a 1
// b %d". Surplus values are ignored, and inserted values are not searched for markers.
std::string Mensagem(std::string_view formato, std::initializer_list<std::string_view> valores) {
    std::string r;
    auto it = valores.begin();
    for (std::size_t i = 0; i < formato.size(); ++i) {
        // The length test keeps a '%' at the very end from reading past the format. There is no
        // escape: in "%%s" the first sign is copied and the rest is replaced.
        if (formato[i] == '%' && i + 1 < formato.size() && (formato[i + 1] == 's' || formato[i + 1] == 'd') &&
            it != valores.end()) {
            r += *it++;
            ++i;
        } else {
            r += formato[i];
        }
    }
    return r;
}

// Control does not come back from here, which is why checks such as those in Centavos and
// SoRegistro need no else branch.
void Falhar(const std::string& mensagem) { throw platform::Exception(mensagem); }

// Adds a finished record only if it has exactly the expected width, since one missing character
// would shift every field after it. On failure the list is left as it was.
void AdicionarRegistro(std::vector<std::string>& remessa, std::string registro, std::size_t largura) {
    const std::size_t tamanho = Tamanho(registro);
    if (tamanho != largura)
        Falhar("Registro " + std::to_string(remessa.size() + 1) + " do arquivo remessa com " + std::to_string(tamanho) +
               " posições em vez de " + std::to_string(largura));
    remessa.push_back(std::move(registro));
}

// The bank comes from the account of the title's Cedente, so the title must have that chain filled
// in before a record is built.
std::string CodigoBancoTitulo(const TkwTitulo& titulo) { return N(titulo.Cedente().ContaBancaria().Banco.Codigo(), 3); }

}  // namespace boleto::cnab

namespace boleto::cnab {

// Eight zeros stand for no date. Without this test they would reach CodificarData as day 0 and
// throw.
platform::Date LerDataOuVazia8(std::string_view texto) {
    return texto == "00000000" ? kDataVazia : LerDataDDMMAAAA(texto);
}

std::string UmDigito(std::int64_t numero, const TkwTitulo& titulo) {
    const std::string r = std::to_string(numero);
    // Measuring the text rejects 10 and above as well as negatives, since "-1" has two characters.
    // What remains is 0 to 9, fit for a field of one position.
    if (r.size() != 1)
        Falhar(Mensagem(boleto::mensagens::kOperacaoInvalida, {r, titulo.NossoNumero, titulo.SeuNumero}));
    return r;
}

// A guard for layouts that can do nothing but register titles: any other occurrence throws with
// both numbers of the title, before something wrong is written.
void SoRegistro(const TkwTitulo& titulo) {
    if (titulo.TipoOcorrencia != TTipoOcorrencia::toRemessaRegistrar)
        Falhar(Mensagem(boleto::mensagens::kOcorrenciaInvalida, {titulo.NossoNumero, titulo.SeuNumero}));
}

// Accepts the one-digit and the two-digit form, so the same function serves both layouts. The
// comparison is exact: " 1" or an empty field gives tiOutro, and no input throws or yields
// tiNenhum.
TTipoInscricao LerTipoInscricao(std::string_view codigo) {
    if (codigo == "1" || codigo == "01") return TTipoInscricao::tiPessoaFisica;
    if (codigo == "2" || codigo == "02") return TTipoInscricao::tiPessoaJuridica;
    return TTipoInscricao::tiOutro;
}

}  // namespace boleto::cnab

namespace boleto::cnab {

std::string Inscricao240(TTipoInscricao tipo) {
    // Without a default label, compilers can warn when an enumerator is added and not handled.
    // tiNenhum leaves the switch and gets "0", as does a value outside the enumeration.
    switch (tipo) {
        case TTipoInscricao::tiPessoaFisica: return "1";
        case TTipoInscricao::tiPessoaJuridica: return "2";
        case TTipoInscricao::tiOutro: return "3";
        case TTipoInscricao::tiNenhum: break;
    }
    return "0";
}

// Differs from Inscricao240 for tiOutro alone, which is "9" for the payer instead of "3".
std::string InscricaoSacado240(TTipoInscricao tipo) {
    return tipo == TTipoInscricao::tiOutro ? "9" : Inscricao240(tipo);
}

// The two-digit form of the same codes: "01", "02", "03" for tiOutro and "00" for none.
// LerTipoInscricao understands the first two when they come back.
std::string Inscricao400(TTipoInscricao tipo) { return "0" + Inscricao240(tipo); }

// Several codes share a result: 3 and 30 are both refusals, 6 and 17 both liquidations. Codes not
// listed become toRetornoOutrasOcorrencias instead of failing. The choice has further effects, as
// the credit date in kSegmentoUFebraban is kept for toRetornoLiquidado alone.
TTipoOcorrencia TipoOcorrenciaFebraban240(int codigo) {
    using enum TTipoOcorrencia;
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3:
        case 30: return toRetornoRegistroRecusado;
        case 6:
        case 17: return toRetornoLiquidado;
        case 9: return toRetornoBaixado;
        case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
        case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
        case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 23: return toRetornoEncaminhadoACartorio;
        case 24: return toRetornoRetiradoDeCartorio;
        case 25: return toRetornoProtestado;
        case 26: return toRetornoComandoRecusado;
        case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
        case 28: return toRetornoDebitoTarifas;
        case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
        case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
        case 43: return toRetornoProtestoOuSustacaoEstornado;
        case 44: return toRetornoBaixaOuLiquidacaoEstornada;
        case 45: return toRetornoDadosAlterados;
        default: return toRetornoOutrasOcorrencias;
    }
}

// Zeros mean no date, as in LerDataOuVazia8, but the test is made on what N returns for six
// positions, whereas the reader below gets the raw field.
platform::Date LerDataDDMMAAOuVazia(std::string_view campo) {
    return N(campo, 6) == "000000" ? kDataVazia : LerDataDDMMAA(campo);
}

std::string EspecieFebraban240(TEspecieDocumento e) {
    using enum TEspecieDocumento;
    // The codes do not follow the order of the enumerators, so they cannot be computed from them.
    // A kind without a code here, including one added later, is written as "99" without any error.
    switch (e) {
        case edApoliceSeguro: return "20";
        case edCheque: return "01";
        case edDuplicataMercantil: return "02";
        case edDuplicataMercantialIndicacao: return "03";
        case edDuplicataRural: return "06";
        case edDuplicataServico: return "04";
        case edDuplicataServicoIndicacao: return "05";
        case edFatura: return "18";
        case edLetraCambio: return "07";
        case edMensalidadeEscolar: return "21";
        case edNotaCreditoComercial: return "08";
        case edNotaCreditoExportacao: return "09";
        case edNotaCreditoIndustrial: return "10";
        case edNotaCreditoRural: return "11";
        case edNotaDebito: return "19";
        case edNotaPromissoria: return "12";
        case edNotaPromissoriaRural: return "13";
        case edNotaSeguro: return "16";
        case edParcelaConsorcio: return "22";
        case edRecibo: return "17";
        case edTriplicataMercantil: return "14";
        case edTriplicataServico: return "15";
        default: return "99";
    }
}

namespace {

// Each entry gives the start position, the width, the name of the field and the function that
// stores it. The functions capture nothing, which lets the table be constexpr. Positions between
// entries, such as 97 to 105, are not read. An empty Operacao counts as 0, because LerInteiro is
// not asked to convert an empty text.
constexpr TLeitura kSegmentoTFebraban[] = {
    {16, 2, "OcorrenciaOriginal", OcorrenciaFebraban240},
    {58, 1, "Operacao",
     [](TkwTitulo& t, std::string_view v) { t.SetOperacao(static_cast<std::uint8_t>(v.empty() ? 0 : LerInteiro(v))); }},
    {59, 15, "NumeroDocumento", Aparado<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {82, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {106, 25, "SeuNumero", Aparado<&TkwTitulo::SeuNumero>},
    {133, 1, "Sacado.TipoInscricao",
     [](TkwTitulo& t, std::string_view v) { t.Sacado.TipoInscricao = LerTipoInscricao(v); }},
    {134, 15, "Sacado.NumeroCPFCGC", [](TkwTitulo& t, std::string_view v) { t.Sacado.NumeroCPFCGC = v; }},
    {149, 40, "Sacado.Nome", [](TkwTitulo& t, std::string_view v) { t.Sacado.Nome = platform::text::trimView(v); }},
    {199, 15, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
};

// The companion for segment U, applied to a title that has already received its segment T. Amounts
// are 15 positions wide and dates 8, with zeros allowed in the credit date.
constexpr TLeitura kSegmentoUFebraban[] = {
    {18, 15, "ValorMoraJuros", JurosOuOutrasDespesas},
    {33, 15, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {48, 15, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {63, 15, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {78, 15, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {108, 15, "ValorOutrasDespesas", MaisOutrasDespesas},
    {123, 15, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    // The credit date of a liquidation only.
    {146, 8, "DataCredito",
     [](TkwTitulo& t, std::string_view v) {
         // TipoOcorrencia has to be set before this entry runs. For other occurrences the field is
         // not even parsed, and the date is reset to empty, so nothing from an earlier read
         // remains.
         t.DataCredito = t.TipoOcorrencia == TTipoOcorrencia::toRetornoLiquidado ? LerDataOuVazia8(v) : kDataVazia;
     }},
};

// A shorter reading of segment T than kSegmentoTFebraban: it leaves out Operacao, NumeroDocumento,
// DataVencimento and the payer's NumeroCPFCGC, so a caller that needs those has to read them
// itself. SeuNumero is stored through Texto here, not through Aparado.
constexpr TLeitura kLinhasSegmentoT240[] = {
    {16, 2, "OcorrenciaOriginal", OcorrenciaFebraban240},
    {82, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {106, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {133, 1, "Sacado.TipoInscricao", InscricaoSacado},
    {149, 40, "Sacado.Nome", [](TkwTitulo& t, std::string_view v) { t.Sacado.Nome = platform::text::trimView(v); }},
    {199, 15, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
};

// Reads the amounts of segment U without its dates: DataOcorrencia and DataCredito are up to the
// caller. ValorMoraJuros is stored directly, with no special function as in kSegmentoUFebraban.
constexpr TLeitura kLinhasSegmentoU240[] = {
    {18, 15, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {33, 15, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {48, 15, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {63, 15, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {78, 15, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {108, 15, "ValorOutrasDespesas", ValorAparado<&TkwTitulo::ValorOutrasDespesas>},
    {123, 15, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
};

}  // namespace

// The tables have internal linkage; these spans make them usable elsewhere. They refer to arrays
// with static storage, so the views stay valid for the whole run.
const std::span<const TLeitura> kSegmentoT240{kLinhasSegmentoT240};
const std::span<const TLeitura> kSegmentoU240{kLinhasSegmentoU240};

void LerSegmentoTFebraban(TkwTitulo& titulo, std::string_view l) {
    LerCampos(titulo, l, kSegmentoTFebraban);
    // Clears the rejection description after the fields are read, so a title that is filled again
    // does not keep the text of an earlier refusal.
    titulo.DescricaoMotivoRejeicaoComando.clear();
}

// Call it after LerSegmentoTFebraban on the same title, since the credit date depends on the
// occurrence type already stored there.
void LerSegmentoUFebraban(TkwTitulo& titulo, std::string_view l) { LerCampos(titulo, l, kSegmentoUFebraban); }

std::string MotivoRejeicaoFebraban240(std::string_view pMotivo) {
    // Each text must begin with its two-digit code, because the search compares just those two
    // bytes. The numbering has gaps, for instance 04 and 17, and codes in a gap get the general
    // answer at the end.
    static constexpr std::string_view kTextos[] = {
        "01 - Codigo do banco invalido",
        "02 - Código do registro invalido",
        "03 - Código do segmento invalido",
        "05 - Código de movimento invalido",
        "06 - Tipo/numero de inscricao do cedente invalidos",
        "07 - Agência/Conta/DV invalido",
        "08 - Nosso numero invalido",
        "09 - Nosso numero duplicado",
        "10 - Carteira invalida",
        "11 - Forma de cadastramento do titulo invalido",
        "12 - Tipo de documento invalido",
        "13 - Identificacao da emissao do bloqueto invalida",
        "14 - Identificacao da distribuicao do bloqueto invalida",
        "15 - Caracteristicas da cobrança incompativeis",
        "16 - Data de vencimento invalida",
        "20 - Valor do titulo invalido",
        "21 - Especie do titulo invalida",
        "23 - Aceite invalido",
        "24 - Data da emissao invalida",
        "26 - Codigo de juros de mora invalido",
        "27 - Valor/Taxa de juros de mora invalido",
        "28 - Codigo do desconto invalido",
        "29 - Valor do desconto maior ou igual ao valor do titulo",
        "30 - Desconto a conceder nao confere",
        "32 - Valor do IOF invalido",
        "33 - Valor do abatimento invalido",
        "37 - Codigo para protesto invalido",
        "38 - Prazo para protesto invalido",
        "40 - Titulo com ordem de protesto emitida",
        "42 - Codigo para baixa/devolucao invalido",
        "43 - Prazo para baixa/devolucao invalido",
        "44 - Codigo da moeda invalido",
        "45 - Nome do sacado nao informado",
        "46 - Tipo/numero de inscricao do sacado invalidos",
        "47 - Endereco do sacado não informado",
        "48 - CEP invalido",
        "49 - CEP sem praca de cobranca (nao localizado)",
        "52 - Unidade da federacao invalida",
        "53 - Tipo/numero de inscricao do sacador/avalista invalidos",
        "57 - Codigo da multa invalido",
        "58 - Data da multa invalida",
        "59 - Valor/Percentual da multa invalido",
        "60 - Movimento para titulo nao cadastrado",
        "61 - Agencia cobradora invalida",
        "62 - Tipo de impressao invalido",
        "63 - Entrada para titulo ja cadastrado",
        "68 - Movimentacao invalida para o titulo",
        "69 - Alteracao de dados invalida",
        "70 - Apelido do cliente nao cadastrado",
        "71 - Erro na composição do arquivo",
        "72 - Lote de servico invalido",
        "73 - Codigo do cedente invalido",
        "74 - Cedente nao pertence a cobranca eletronica/apelido nao confere com cedente",
        "75 - Nome da empresa invalido",
        "76 - Nome do banco invalido",
        "77 - Codigo da remessa invalido",
        "78 - Data/Hora de geracao do arquivo invalida",
        "79 - Numero sequencial do arquivo invalido",
        "80 - Numero da versao do Layout do arquivo/lote invalido",
        "81 - Literal 'REMESSA-TESTE' valida somente para fase de testes",
        "82 - Literal 'REMESSA-TESTE' obrigatorio para fase de testes",
        "83 - Tipo/numero de inscricao da empresa invalidos",
        "84 - Tipo de operacao invalido",
        "85 - Tipo de servico invalido",
        "86 - Forma de lancamento invalido",
        "87 - Numero da remessa invalido",
        "88 - Numero da remessa menor/igual que da remessa anterior",
        "89 - Lote de servico divergente",
        "90 - Numero sequencial do registro invalido",
        "91 - Erro na sequência de segmento do registro detalhe",
        "92 - Código de movimento divergente entre grupo de segmentos",
        "93 - Quantidade de registros no lote invalido",
        "94 - Quantidade de registros no lote divergente",
        "95 - Quantidade de lotes do arquivo invalido",
        "96 - Quantidade de lotes no arquivo divergente",
        "97 - Quantidade de registros no arquivo invalido",
        "98 - Quantidade de registros no arquivo divergente",
    };
    const int codigo = LerInteiro(pMotivo);
    // Normalises the code, so "7" and "007" both look for "07". Numbers outside 0 to 99 give an
    // empty string, which the loop treats as no match.
    const std::string digitos = codigo >= 0 && codigo < 100 ? DoisDigitos(codigo) : std::string{};
    for (std::string_view texto : kTextos)
        if (!digitos.empty() && texto.substr(0, 2) == digitos) return std::string(texto);
    // An unknown code keeps the text of the field as received: "04" gives "04 - Outros motivos".
    return std::string(pMotivo) + " - Outros motivos";
}

// This numbering is unrelated to that of TipoOcorrenciaFebraban240: code 2 is toRetornoBaixado
// here and toRetornoRegistroConfirmado there, so the two functions must not be swapped.
TTipoOcorrencia TipoOcorrenciaCaixa400(int codigo) {
    using enum TTipoOcorrencia;
    // Codes 6 to 12 all report changed data and are settled before the switch; code 30 gives the
    // same result from inside it.
    if (codigo >= 6 && codigo <= 12) return toRetornoDadosAlterados;
    switch (codigo) {
        case 1: return toRetornoRegistroConfirmado;
        case 2: return toRetornoBaixado;
        case 3: return toRetornoAbatimentoConcedido;
        case 4: return toRetornoAbatimentoCancelado;
        case 5: return toRetornoVencimentoAlterado;
        case 20: return toRetornoTituloEmSer;
        case 21: return toRetornoLiquidado;
        case 22: return toRetornoLiquidadoEmCartorio;
        case 23: return toRetornoBaixadoPorDevolucao;
        case 24: return toRetornoBaixadoFrancoPagamento;
        case 25: return toRetornoBaixaPorProtesto;
        case 26: return toRetornoEncaminhadoACartorio;
        case 27: return toRetornoProtestoSustado;
        case 28:
        case 29: return toRetornoProtestoOuSustacaoEstornado;
        case 30: return toRetornoDadosAlterados;
        case 31: return toRetornoManutencaoTituloVencido;
        case 32: return toRetornoDebitoTarifas;
        case 33: return toRetornoBaixaOuLiquidacaoEstornada;
        case 99: return toRetornoRegistroRecusado;
        default: return toRetornoOutrasOcorrencias;
    }
}

std::string MotivoRejeicaoCaixa400(std::string_view campo) {
    // The number is stored beside the text here, so the search does not depend on how the text
    // begins, but both have to be kept in step by hand.
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {1, "01 - Movimento sem Cedente Correspondente"},
        {2, "02 - Movimento sem Titulo Correspondente"},
        {8, "08 - Movimento para Titulo já com Movimentacao no dia"},
        {9, "09 - Nosso Numero nao Pertence ao Cedente"},
        {10, "10 - Inclusao de Titulo ja Existente"},
        {12, "12 - Movimento  Duplicado"},
        {13, "13 - Entrada Invalida para Cobranca Caucionada (Cedente nao possui conta Caucao)"},
        {20, "20 - CEP do Sacado nao Encontrado (Nao foi possivel a Determinacao da Agencia Cobradora para o Titulo)"},
        {21, "21 - Agencia Cobradora nao Encontrada (Agencia Designada para Cobradora nao Cadastrada no Sistema)"},
        {45, "45 - Data de Vencimento com prazo mais de 1 ano"},
        {49, "49 - Movimento Invalido para Titulo Baixado/Liquidado"},
        {50, "50 - Movimento Invalido para Titulo Protestado"},
        {54, "54 - Faixa de CEP da Agencia Cobradora nao Abrange CEP do Sacado"},
        {55, "55 - Titulo ja com Opcao de Devolucao"},
        {56, "56 - Processo de Protesto em Andamento"},
        {57, "57 - Titulo ja com Opcao de Protesto"},
        {58, "58 - Processo de Devolucao em Andamento"},
        {59, "59 - Novo Prazo p/ Protesto/ Devolucao Invalido"},
        {76, "76 - Alteracao de Prazo de Protesto Invalida"},
        {77, "77 - Alteracao de  Prazo  de  Devolução  Inválida"},
        {81, "81 - CEP  do  Sacado  Inválido"},
        {82, "82 - CGC/CPF  do  Sacado  Inválido  (Dígito  não  Confere)"},
    };
    const int codigo = LerInteiro(campo);
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return std::string(texto);
    // The field is repeated as it came, so "099" gives "099 - Outros motivos" with its leading
    // zero.
    return std::string(campo) + " - Outros motivos";
}

namespace {

bool Recusado(TTipoOcorrencia t) {
    // TipoOcorrenciaCaixa400 can return only the first of these two values, for code 99, so in the
    // table below that code alone leads to a rejection reason.
    return t == TTipoOcorrencia::toRetornoRegistroRecusado || t == TTipoOcorrencia::toRetornoComandoRecusado;
}

// The detail in the reader's order: the rejection (80-82) is read once the occurrence says the
// command was refused, and belongs to the refused title alone.
constexpr TLeitura kDetalheCaixa400[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {38, 25, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {111, 6, "DataOcorrencia", Data6OuVazia<&TkwTitulo::DataOcorrencia>},
    {153, 13, "ValorDocumento", ValorZerado<&TkwTitulo::ValorDocumento>},
    {215, 13, "ValorIOF", ValorZerado<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", ValorZerado<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", ValorZerado<&TkwTitulo::ValorDesconto>},
    {267, 13, "ValorMoraJuros", ValorZerado<&TkwTitulo::ValorMoraJuros>},
    {280, 13, "ValorOutrosCreditos",
     [](TkwTitulo& t, std::string_view v) { t.ValorOutrosCreditos = ValorOuZero(platform::text::trimView(v)); }},
    {63, 10, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {18, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {22, 11, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {33, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {109, 2, "OcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         // The code is kept as received because the conversion loses detail: codes 28 and 29, for
         // example, end in the same type.
         t.OcorrenciaOriginal = v;
         t.TipoOcorrencia = TipoOcorrenciaCaixa400(LerInteiro(v));
     }},
    {80, 3, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         // Uses the type stored by the entry before it, so the two must not change places. For a
         // title that was not refused, the field is not converted and the reason is emptied.
         t.MotivoRejeicaoComando = Recusado(t.TipoOcorrencia) ? MotivoRejeicaoCaixa400(v) : std::string();
     }},
    {107, 2, "Carteira", Texto<&TkwTitulo::Carteira>},
    {176, 13, "ValorDespesaCobranca", ValorZerado<&TkwTitulo::ValorDespesaCobranca>},
    {294, 6, "DataCredito", Data6OuVazia<&TkwTitulo::DataCredito>},
};

}  // namespace

// Overwrites the fields named in the table and leaves the rest of the title as it was.
void LerDetalheCaixa400(TkwTitulo& titulo, std::string_view linha) { LerCampos(titulo, linha, kDetalheCaixa400); }

bool Zerado(std::string_view campo) {
    // The width handed to N is the field's own length in characters, so one function serves fields
    // of different widths.
    return N(campo, static_cast<int>(Tamanho(campo))).find_first_not_of('0') == std::string::npos;
}

// A field that Zerado accepts never reaches LerValor; everything else goes through its checks and
// can throw.
platform::Currency ValorOuZero(std::string_view campo) {
    return Zerado(campo) ? platform::Currency{} : LerValor(campo);
}

// Adds the line number to an error. It must be called from a catch handler, because the bare throw
// below passes on the exception being handled; with none active, the program would terminate.
void FalharNaLinha(std::size_t pIndice, const platform::Exception& pErro) {
    const std::string_view m = pErro.what();
    // An error that already names its line goes on unchanged, so nested handlers do not add a
    // second prefix.
    if (m.starts_with("Linha ")) throw;
    // The index counts from 0 and the message from 1. A text that starts with "posições "
    // continues the sentence after a comma, others follow a colon: index 2 gives "Linha 3,
    // posições ..." or "Linha 3: ...".
    Falhar("Linha " + std::to_string(pIndice + 1) + (m.starts_with("posições ") ? ", " : ": ") + std::string(m));
}

// Walks the lines of a return file and decides by position 8 and position 14 what each one is. The
// callbacks fill a title held by the caller, and pAdicionar tells it that the title is complete.
void PercorrerLote240(const TLinhasRetorno& pRetorno, const std::function<void(std::string_view)>& pLote,
                      const std::function<void(std::string_view)>& pSegmentoT,
                      const std::function<void(std::string_view)>& pSegmentoU, const std::function<void()>& pAdicionar,
                      const TPercurso240& pPercurso) {
    // Registers the file's text for the length of the walk, so the many calls to Trecho below, and
    // those in the callbacks on this thread, need not scan the lines again.
    const TTextoAscii ascii(pRetorno.TextoAscii());
    // Leaves out the closing lines. The comparison comes first because the sizes are unsigned: a
    // file shorter than LinhasFinais gives 0, and the loop does not run.
    const std::size_t fim = pRetorno.size() >= pPercurso.LinhasFinais ? pRetorno.size() - pPercurso.LinhasFinais : 0;
    const auto segmento = [&](std::string_view linha, std::string_view letra) {
        // The letter at position 14 makes a segment; with SoTipo3 the record must also be of type
        // "3".
        return Trecho(linha, 14, 1) == letra && (!pPercurso.SoTipo3 || Trecho(linha, 8, 1) == "3");
    };
    std::size_t i = pPercurso.Inicio;
    while (i < fim) {
        const std::string_view l = pRetorno[i];
        const std::string_view tipo = Trecho(l, 8, 1);
        // Headers and trailers are passed over before the segment test, so a "T" or "U" that
        // happens to stand at position 14 in one of them is not mistaken for a segment.
        if (tipo == "5" || tipo == "9" || tipo == "0") {
            ++i;
        } else if (tipo == "1") {
            // The index passed on must be that of the line being read, so i is increased only
            // afterwards.
            NaLinha(i, [&] { pLote(l); });
            ++i;
        } else if (segmento(l, "T")) {
            NaLinha(i, [&] { pSegmentoT(l); });
            // Looks for a U directly after the T. The limit is size() and not fim, so the partner
            // is found even when it is the first of the closing lines.
            if (++i < pRetorno.size() && segmento(pRetorno[i], "U")) {
                NaLinha(i, [&] { pSegmentoU(pRetorno[i]); });
                ++i;
            }
            // Runs once for a T with its U, and also for a T alone. If another line stands between
            // them, the pair is split: T, another segment, U ends in two calls.
            pAdicionar();
        } else if (segmento(l, "U")) {
            // A U without a T right before it counts as a title of its own.
            NaLinha(i, [&] { pSegmentoU(l); });
            ++i;
            pAdicionar();
        } else {
            // Other lines, including other segments and lines too short to have these positions,
            // are skipped without error.
            ++i;
        }
    }
}

}  // namespace boleto::cnab

namespace boleto::cnab {

// Whatever is not adSim counts as not accepted, "N".
std::string Aceite(const TkwTitulo& titulo) { return titulo.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N"; }

// The blanks are written even when a part is empty, so a street "Rua A" with number "10" and no
// complement gives "Rua A 10 " with a blank at the end.
std::string RuaNumeroComplemento(const TkwEndereco& e) { return e.Rua + " " + e.Numero + " " + e.Complemento; }

std::string TextoDoCodigo(std::string_view codigo, std::span<const TCodigoTexto> tabela) {
    // An empty or blank code means that there is nothing to explain, and it must not reach the
    // conversion. The result is the same empty text as for a code missing from the table.
    if (codigo.find_first_not_of(' ') == std::string_view::npos) return {};
    const int numero = LerInteiro(codigo);
    // Compares numbers, not text, so "05" finds the entry with code 5; if a code occurs twice, the
    // first entry wins.
    for (const TCodigoTexto& c : tabela)
        if (c.Codigo == numero) return std::string(c.Texto);
    return {};
}

// Computes one check digit over the agency and the account joined in a single string, agency
// first. pLargura is the width used for the account, so it has to match the layout of the bank
// concerned.
std::string DigitoAgenciaConta(const TkwContaBancaria& conta, int pLargura) {
    return CalcularModulo11(N(conta.CodigoAgencia, 4) + N(conta.NumeroConta, pLargura), 9, false);
}

std::string EmissaoFebraban240(TEmissaoBoleto e) {
    switch (e) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return "22";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return "52";
    }
    // Reached only with a value outside the enumerators above, which is treated like
    // ebClienteEmite.
    return "22";
}

// The fields follow each other without gaps from position 1 to 240, so a change to one width means
// moving all that come after it. registros is the count for the lot, which the caller works out;
// the totals that follow are written with the value 0.
std::string TrailerLote240(std::string_view banco, std::size_t registros) {
    return Registro240("trailer de lote", {
                                              {1, 3, L, banco},
                                              {4, 4, L, "0001"},
                                              {8, 1, L, "5"},
                                              {9, 9, A, ""},
                                              {18, 6, N, static_cast<std::int64_t>(registros)},
                                              {24, 6, N, 0},
                                              {30, 17, N, 0},
                                              {47, 6, N, 0},
                                              {53, 17, N, 0},
                                              {70, 6, N, 0},
                                              {76, 17, N, 0},
                                              {93, 6, N, 0},
                                              {99, 17, N, 0},
                                              {116, 8, A, ""},
                                              {124, 117, A, ""},
                                          });
}

// Call it once, after all other records, because both counts come from the current size of the
// list. It assumes one file header and one lot.
void AdicionarTrailers240(std::vector<std::string>& remessa, std::string_view banco) {
    // The size before adding is already the lot's count: the file header, which does not belong to
    // the lot, is balanced by this trailer. With a file header, a lot header and 4 details the
    // size is 6, and the lot has 6 records.
    AdicionarRegistro(remessa, TrailerLote240(banco, remessa.size()), 240);
    // The lot trailer is now in the list, and the added 1 stands for this record itself: in the
    // example 7 + 1 = 8, the number of lines in the whole file.
    AdicionarRegistro(remessa,
                      Registro240("trailer de arquivo",
                                  {
                                      {1, 3, L, banco},
                                      {4, 4, L, "9999"},
                                      {8, 1, L, "9"},
                                      {9, 9, A, ""},
                                      {18, 6, L, "000001"},
                                      {24, 6, N, static_cast<std::int64_t>(remessa.size() + 1)},
                                      {30, 6, N, 0},
                                      {36, 205, A, ""},
                                  }),
                      240);
}

// Builds positions 219 to 334 of the 400-position detail, 116 characters that the caller puts in
// place as one piece. Street, number and complement share 40 positions.
std::string PagadorDetalhe400(const TkwPessoa& s) {
    return Bloco("detalhe (pagador)", 219, 334,
                 {
                     {219, 2, L, Inscricao400(s.TipoInscricao)},
                     {221, 14, N, s.NumeroCPFCGC},
                     {235, 40, A, s.Nome},
                     {275, 40, A, RuaNumeroComplemento(s.Endereco())},
                     {315, 12, A, s.Endereco().Bairro},
                     {327, 8, Z, s.Endereco().CEP.str()},
                 });
}

// Builds positions 18 to 153 of segment Q, 136 characters. Unlike PagadorDetalhe400, it writes the
// street alone, without number and complement, and adds city and state.
std::string PagadorSegmentoQ(const TkwPessoa& s) {
    return Bloco("segmento Q (pagador)", 18, 153,
                 {
                     {18, 1, L, InscricaoSacado240(s.TipoInscricao)},
                     {19, 15, N, s.NumeroCPFCGC},
                     {34, 40, A, s.Nome},
                     {74, 40, A, s.Endereco().Rua},
                     {114, 15, A, s.Endereco().Bairro},
                     {129, 8, Z, s.Endereco().CEP.str()},
                     {137, 15, A, s.Endereco().Cidade},
                     {152, 2, R, s.Endereco().Estado.str()},
                 });
}

// Extends the payer block to the end of the record, position 240, with fixed contents from 154 on.
// The width 136 given for the inner block has to equal what PagadorSegmentoQ returns.
std::string SacadoSegmentoQ(const TkwPessoa& s) {
    return Bloco("segmento Q (pagador)", 18, 240,
                 {
                     {18, 136, L, PagadorSegmentoQ(s)},
                     {154, 1, L, "0"},
                     {155, 15, N, 0},
                     {170, 40, A, ""},
                     {210, 3, A, ""},
                     {213, 20, A, ""},
                     {233, 8, A, ""},
                 });
}

platform::Currency ValorSalvoZeros(std::string_view campo) {
    // Zeros are answered here whatever their number, while LerValor refuses more than 17 digits,
    // even if all are zero. An empty field is not taken as zero: it goes to LerValor, which
    // throws.
    return campo.find_first_not_of('0') == std::string_view::npos && !campo.empty() ? platform::Currency{}
                                                                                    : LerValor(campo);
}

// Writes a number of days in a field of fixed width. campo is the name shown in the message, not
// the contents of a field.
std::string DiasNoCampo(std::int64_t dias, int largura, std::string_view campo) {
    const std::string texto = std::to_string(dias);
    // Checked before formatting, so that a number too large is reported instead of being written
    // wrongly: 100 days in a field of 2 positions throws, as does any negative number.
    if (dias < 0 || texto.size() > static_cast<std::size_t>(largura))
        Falhar("O valor " + texto + " de " + std::string(campo) + " não cabe no arquivo remessa");
    return N(texto, largura);
}

namespace {

// These three fields have the same positions as in kDetalheCaixa400, but the first two are stored
// through Valor here, not through ValorZerado.
constexpr TLeitura kIOFAbatimentoCreditos400[] = {
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {280, 13, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
};

}  // namespace

// Meant to be combined with other reads of the same detail line, as it touches these three amounts
// and nothing else in the title.
void LerIOFAbatimentoCreditos400(TkwTitulo& titulo, std::string_view l) {
    LerCampos(titulo, l, kIOFAbatimentoCreditos400);
}

void LerDataOcorrenciaECredito(TkwTitulo& titulo, std::string_view campo) {
    // For layouts where one date serves both purposes. Zeros are not accepted as an empty date
    // here: the reader throws before either field is changed.
    titulo.DataOcorrencia = LerDataDDMMAA(campo);
    titulo.DataCredito = titulo.DataOcorrencia;
}

}  // namespace boleto::cnab
