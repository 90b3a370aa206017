#pragma once
// Records written as the layouts' tables state them, one field per row: (first position, length,
// format, content). The formats are the field conventions of kwCobCampos.h (N, A, Z, R through
// FormatarCampo; L a text taken as it stands, which must fill its span exactly; Centavos an amount).
// A record is checked as it is built: every field starts where the one before it ended, the last
// ends at the record's width, and every value fits its span; a fault names the record and the field.
// Readers likewise: a detail read through a table of (position, length, target, conversion), a
// value that does not convert failing with its line and field.
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Currency.h"
#include "platform/core/Text.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace boleto::cnab {

// A text taken as it stands (the tables' L): it must have exactly the span's length.
std::string L(std::string_view texto, int largura);

using TFormatoTexto = std::string (*)(std::string_view, int);
using TFormatoValor = std::string (*)(platform::Currency, int);

// One row of a record table. The content is formatted at once; a value the format refuses (an
// amount too wide) keeps its message for the record to report with its name and position.
class TCampo {
public:
    TCampo(int pPosicao, int pTamanho, TFormatoTexto pFormato, std::string_view pConteudo);
    TCampo(int pPosicao, int pTamanho, TFormatoTexto pFormato, std::int64_t pConteudo);
    TCampo(int pPosicao, int pTamanho, TFormatoValor pFormato, platform::Currency pConteudo);

    int Posicao() const { return qwPosicao; }
    int Tamanho() const { return qwTamanho; }
    const std::string& Texto() const { return qwTexto; }
    const std::string& Falha() const { return qwFalha; }

private:
    int qwPosicao;
    int qwTamanho;
    std::string qwTexto;
    std::string qwFalha;
};

// The record of pLargura characters from its table; pNome names it in a failure ("segmento P").
std::string Registro(std::string_view pNome, std::size_t pLargura, std::initializer_list<TCampo> pCampos);
// Positions pPrimeira to pUltima of records that several share (a payer's block), from their table,
// checked alike; the record's table then holds it as one L field of that span.
std::string Bloco(std::string_view pNome, int pPrimeira, int pUltima, std::initializer_list<TCampo> pCampos);
inline std::string Registro240(std::string_view pNome, std::initializer_list<TCampo> pCampos) {
    return Registro(pNome, 240, pCampos);
}
inline std::string Registro400(std::string_view pNome, std::initializer_list<TCampo> pCampos) {
    return Registro(pNome, 400, pCampos);
}

// Positions 1-17 of a CNAB 240 detail segment: bank, lot "0001", record type "3", the sequence in
// the lot, the segment letter, a blank and the movement code (N, 2).
std::string InicioSegmento240(std::string_view pBanco, int pSequencia, char pSegmento, std::string_view pMovimento);
// Positions 118-195 of a CNAB 240 segment P: interest (code, date, amount), discount (code, date,
// amount), IOF and rebate. pSemJuros is the bank's interest code when the title has no interest.
std::string JurosDescontos240(const TkwTitulo& t, std::string_view pSemJuros);

// One row of a reader table: the field at (position, length) into its target through its
// conversion (Ler); Campo names the target in a failure. Detail rows fill a title; header rows
// fill the beneficiary or the driver's file fields.
template <typename T>
struct TLeituraDe {
    int Posicao;
    int Tamanho;
    std::string_view Campo;
    void (*Ler)(T& alvo, std::string_view campo);
};
using TLeitura = TLeituraDe<TkwTitulo>;

// The field at pPosicao (from 1) of pTamanho characters of the line; pAscii says the line is plain
// ASCII, so it is cut by bytes (inline: every field of a return goes through it).
inline std::string_view CampoDaLinha(std::string_view linha, bool pAscii, int pPosicao, int pTamanho) {
    const auto posicao = static_cast<std::size_t>(pPosicao);
    const auto tamanho = static_cast<std::size_t>(pTamanho);
    if (!pAscii) return Trecho(linha, posicao, tamanho);
    return posicao - 1 < linha.size() ? linha.substr(posicao - 1, tamanho) : std::string_view();
}
// Fails with "posições <p>-<q> (<campo>): " and the conversion's message.
[[noreturn]] void FalharLeitura(int pPosicao, int pTamanho, std::string_view pCampo, const platform::Exception& e);

// The rows of the table read from the line, in order; a field that does not convert fails with
// "posições <p>-<q> (<campo>): " and the conversion's message (the walkers of kwCobCampos.h put
// the line before it).
template <typename T>
void LerCampos(T& alvo, std::string_view linha, std::type_identity_t<std::span<const TLeituraDe<T>>> pTabela) {
    // A line of plain ASCII (nearly all) is cut by bytes, without walking characters per field.
    const bool ascii = LinhaAscii(linha);
    for (const TLeituraDe<T>& c : pTabela) {
        try {
            c.Ler(alvo, CampoDaLinha(linha, ascii, c.Posicao, c.Tamanho));
        } catch (const platform::Exception& e) { FalharLeitura(c.Posicao, c.Tamanho, c.Campo, e); }
    }
}

// The usual conversions of a reader table into a member of its target, or into the member at the
// end of a path of members (&TkwTitulo::Sacado, &TkwPessoa::Nome).
template <auto... Caminho, typename T>
auto& Membro(T& t) {
    return (t.*....*Caminho);
}
template <auto... Caminho, typename T>
void Texto(T& t, std::string_view v) {
    Membro<Caminho...>(t) = v;
}
template <auto... Caminho, typename T>
void Aparado(T& t, std::string_view v) {
    Membro<Caminho...>(t) = platform::text::trimView(v);
}
template <auto... Caminho>
void Valor(TkwTitulo& t, std::string_view v) {
    Membro<Caminho...>(t) = LerValor(v);
}
// Amount of a field that may hold blanks around its digits.
template <auto... Caminho>
void ValorAparado(TkwTitulo& t, std::string_view v) {
    Membro<Caminho...>(t) = LerValor(platform::text::trimView(v));
}
// A text into a member of a party's account (the beneficiary of a header's table).
template <auto M, typename T>
void TextoContaDe(T& p, std::string_view v) {
    p.ContaBancaria().*M = v;
}
// Writes of the beneficiary of a title. A value the title's beneficiary holds already is not
// written: the details of many layouts repeat the header's beneficiary, which the titles then
// keep sharing instead of each making its own copy.
template <typename V, typename F>
void NoCedente(TkwTitulo& t, const V& atual, const V& novo, F&& escrever) {
    if (!(atual == novo)) escrever(t.Cedente());
}
// A text into a member of the beneficiary, or of its account.
template <auto M>
void TextoCedente(TkwTitulo& t, std::string_view v) {
    NoCedente(t, std::string_view(std::as_const(t).Cedente().*M), v, [v](TkwCedente& c) { c.*M = v; });
}
template <auto M>
void TextoConta(TkwTitulo& t, std::string_view v) {
    NoCedente(t, std::string_view(std::as_const(t).Cedente().ContaBancaria().*M), v,
              [v](TkwCedente& c) { c.ContaBancaria().*M = v; });
}
// The beneficiary's bank code (through its writer) and trimmed name.
void BancoCedente(TkwTitulo& t, std::string_view v);
inline void NomeCedente(TkwTitulo& t, std::string_view v) {
    const std::string_view nome = platform::text::trimView(v);
    NoCedente(t, std::string_view(std::as_const(t).Cedente().Nome), nome, [nome](TkwCedente& c) { c.Nome = nome; });
}
// The beneficiary's kind of inscription (LerTipoInscricao).
inline void InscricaoCedente(TkwTitulo& t, std::string_view v) {
    const TTipoInscricao tipo = LerTipoInscricao(v);
    NoCedente(t, std::as_const(t).Cedente().TipoInscricao, tipo, [tipo](TkwCedente& c) { c.TipoInscricao = tipo; });
}
// Dates, into a date or a moment (the driver's file date) of any target.
// ddmmyyyy, day 0 for "00000000".
template <auto... Caminho, typename T>
void Data8(T& t, std::string_view v) {
    Membro<Caminho...>(t) = LerDataOuVazia8(v);
}
// ddmmyyyy, day 0 for a field of zeros or blanks.
template <auto... Caminho, typename T>
void Data8OuBrancos(T& t, std::string_view v) {
    Membro<Caminho...>(t) = Zerado(v) ? kDataVazia : LerDataOuVazia8(v);
}
// ddmmyyyy; zeros fail as an impossible date.
template <auto... Caminho, typename T>
void Data8Exata(T& t, std::string_view v) {
    Membro<Caminho...>(t) = LerDataDDMMAAAA(v);
}
// ddmmyy with the century rule; zeros fail as an impossible date.
template <auto... Caminho, typename T>
void Data6(T& t, std::string_view v) {
    Membro<Caminho...>(t) = LerDataDDMMAA(v);
}
// ddmmyy, day 0 for a field of zeros or blanks.
template <auto... Caminho, typename T>
void Data6OuVazia(T& t, std::string_view v) {
    Membro<Caminho...>(t) = LerDataDDMMAAOuVazia(v);
}
// ddmmyy, day 0 for "000000" alone (blanks fail).
template <auto... Caminho, typename T>
void Data6OuZeros(T& t, std::string_view v) {
    Membro<Caminho...>(t) = v == "000000" ? kDataVazia : LerDataDDMMAA(v);
}
// Integers (LerInteiro) of the trimmed field: a blank field fails, zeros are 0.
template <auto... Caminho, typename T>
void Inteiro(T& t, std::string_view v) {
    Membro<Caminho...>(t) = LerInteiro(platform::text::trimView(v));
}
// 0 for a blank field.
template <auto... Caminho, typename T>
void InteiroOuBrancos(T& t, std::string_view v) {
    const std::string_view aparado = platform::text::trimView(v);
    Membro<Caminho...>(t) = aparado.empty() ? 0 : LerInteiro(aparado);
}
// 0 for anything that is no number.
template <auto... Caminho, typename T>
void InteiroOuZero(T& t, std::string_view v) {
    try {
        Membro<Caminho...>(t) = LerInteiro(platform::text::trimView(v));
    } catch (const platform::Exception&) { Membro<Caminho...>(t) = 0; }
}
// An amount that is 0 for a field of zeros or blanks.
template <auto M>
void ValorZerado(TkwTitulo& t, std::string_view v) {
    t.*M = ValorOuZero(v);
}
// A rejection reason as read, with its text from the bank's table.
template <std::string (*Descricao)(std::string_view)>
void Motivo(TkwTitulo& t, std::string_view v) {
    t.MotivoRejeicaoComando = v;
    t.DescricaoMotivoRejeicaoComando = Descricao(v);
}
// A bank's occurrence table as data: each code of its return with its kind. A code the table does
// not list is "other occurrences", never a remittance kind.
struct TCodigoOcorrencia {
    int Codigo;
    TTipoOcorrencia Tipo;
};
// The kind of a code in pTabela, then in pDemais (the codes a bank adds to a table it shares).
TTipoOcorrencia TipoDoCodigo(int codigo, std::span<const TCodigoOcorrencia> pTabela,
                             std::span<const TCodigoOcorrencia> pDemais = {});
// The codes that most CNAB 400 returns give alike: "02" registration confirmed, "03" refused, "06"
// liquidated, "09" and "10" written off, "12" and "13" rebate granted and cancelled, "14" new due date.
extern const std::span<const TCodigoOcorrencia> kOcorrencias400;
// The occurrence code as read, with its kind from the bank's table and the rows it adds (a code
// that is no number fails).
template <const auto& Tabela, const auto&... Demais>
void Ocorrencia(TkwTitulo& t, std::string_view v) {
    t.OcorrenciaOriginal = v;
    t.TipoOcorrencia = TipoDoCodigo(LerInteiro(v), Tabela, Demais...);
}
// A bank's command codes as data: each remittance kind its layout expresses, with its code. The
// code of a title's command is looked for in pTabela, then in pDemais (the codes of a frame the bank
// shares); a command neither lists fails the remittance, naming the title, rather than going out
// as another command.
struct TComandoCodigo {
    TTipoOcorrencia Tipo;
    std::string_view Codigo;
};
std::string CodigoDoComando(const TkwTitulo& titulo, std::span<const TComandoCodigo> pTabela,
                            std::span<const TComandoCodigo> pDemais = {});
// The occurrence code of a CNAB 240 segment T, with its FEBRABAN kind.
inline void OcorrenciaFebraban240(TkwTitulo& t, std::string_view v) {
    t.OcorrenciaOriginal = v;
    t.TipoOcorrencia = TipoOcorrenciaFebraban240(LerInteiro(v));
}
// The payer's kind of inscription (LerTipoInscricao) and a text of the payer.
inline void InscricaoSacado(TkwTitulo& t, std::string_view v) { t.Sacado.TipoInscricao = LerTipoInscricao(v); }
template <auto M>
void TextoSacado(TkwTitulo& t, std::string_view v) {
    t.Sacado.*M = v;
}

// The interest of a CNAB 240 segment U, or other expenses for operation 4 (both start at 0); other
// expenses after it add to those.
inline void JurosOuOutrasDespesas(TkwTitulo& t, std::string_view v) {
    t.ValorOutrasDespesas = {};
    t.ValorMoraJuros = {};
    (t.Operacao() == 4 ? t.ValorOutrasDespesas : t.ValorMoraJuros) = LerValor(v);
}
inline void MaisOutrasDespesas(TkwTitulo& t, std::string_view v) {
    t.ValorOutrasDespesas += LerValor(platform::text::trimView(v));
}

// The rows that most CNAB 240 returns read alike, in their layouts' order: of a segment T the occurrence code with
// its FEBRABAN kind (16-17), the amount (82-96), seu número as read (106-130), the payer's inscription kind (133)
// and trimmed name (149-188) and the fee (199-213); of a segment U interest, discount, rebate, IOF and the amount
// paid (18-92), other expenses and other credits, trimmed (108-137). Each bank's table holds the rest.
extern const std::span<const TLeitura> kSegmentoT240;
extern const std::span<const TLeitura> kSegmentoU240;

// The beneficiary's code of a CNAB 240 return as most banks give it: 33-47 with its digit at 48
// in the file header, 34-48 in each lot header (which replaces it for the titles after it).
inline constexpr TLeitura kCodigoCedenteHeader240[] = {
    {33, 15, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {48, 1, "Cedente.DigitoCodigoCedente", TextoCedente<&TkwCedente::DigitoCodigoCedente>},
};
inline constexpr TLeitura kCodigoCedenteLote240[] = {
    {34, 15, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};
// The beneficiary of a CNAB 400 return header, which every title of the file takes: its name and
// its bank's code.
inline constexpr TLeitura kCedenteHeader400[] = {
    {47, 30, "Cedente.Nome", NomeCedente},
    {77, 3, "Cedente.ContaBancaria.Banco", BancoCedente},
};

// The driver's file date and number as a return's header gives them. Of a CNAB 240 file header
// as most banks fill it: the date at 144-151, the number at 158-163.
inline constexpr TLeituraDe<TkwCobranca> kArquivoHeader240[] = {
    {144, 8, "DataArquivo", Data8Exata<&TkwCobranca::DataArquivo>},
    {158, 6, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};
// The date of a CNAB 400 header (95-100); the number's place is each layout's own.
inline constexpr TLeituraDe<TkwCobranca> kDataArquivo400 = {95, 6, "DataArquivo", Data6<&TkwCobranca::DataArquivo>};
// Of the CNAB 400 header of Caixa's layout: a date of zeros or blanks is none, the number at 390-394.
inline constexpr TLeituraDe<TkwCobranca> kArquivoCaixa400[] = {
    {95, 6, "DataArquivo", Data6OuVazia<&TkwCobranca::DataArquivo>},
    {390, 5, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};

}  // namespace boleto::cnab
