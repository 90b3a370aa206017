/*
 * Writes and reads the files of bank code 041 in CNAB 400 and CNAB 240. For remittances the
 * requested layout picks the routine; for returns the length of the first line does. The CNAB 400
 * remittance is assembled here record by record, while the CNAB 240 one hands its record builders
 * to GerarRemessa240. Both return readers fill one working title from tables of position, width,
 * name and reader, first from the headers and then from each detail, and add it to the list once
 * its fields are read. The header values must be fixed before the details are walked.
 */
#include "boleto/bancos/kwCob041.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

// Kept as text because it is compared with CodigoBancoTitulo and written as it stands at 1-3 of
// the CNAB 240 records. The CNAB 400 records repeat the code in literals of their own.
constexpr std::string_view kCodigo = "041";
constexpr std::string_view kNome = "BANRISUL";
// Record length given to AdicionarRegistro for the header, the details and the trailer of the CNAB
// 400 file.
constexpr std::size_t kLargura = 400;

// The portfolio letter of the file, from the first title's operation.
std::string Carteira(const TkwTitulo& t) {
    // Operations other than 2, 3 and 4 share portfolio "1". The letter "R" also changes the
    // layout: the header gains extra fields, and the detail blanks some fields and writes the fine
    // in another format.
    switch (t.Operacao()) {
        case 2: return "C";
        case 3: return "3";
        case 4: return "R";
        default: return "1";
    }
}

// A party without inscription is written "00" (not informed).
std::string InscricaoSacado(TTipoInscricao tipo) {
    // Inside this namespace the plain name finds this function, so the segment T table has to
    // write cnab::InscricaoSacado to reach the reader of the same name.
    switch (tipo) {
        case TTipoInscricao::tiPessoaFisica: return "01";
        case TTipoInscricao::tiPessoaJuridica: return "02";
        default: return "00";
    }
}

// A percentage with the given implied decimals, rounded half away from zero.
std::string Percentual(platform::Currency valor, std::int64_t divisor, int largura) {
    // Adding half the divisor before the integer division does the rounding: with divisor 1000, a
    // raw value of 1499 gives 1 and 1500 gives 2. The divisor sets how many decimals stay, so a
    // raw 20000 becomes 20 with divisor 1000 and 2000 with divisor 10.
    const std::int64_t r = (valor.raw() + divisor / 2) / divisor;
    const std::string texto = std::to_string(r);
    // A negative percentage, or one with more digits than the field, stops the remittance instead
    // of being cut: with a width of 3, a result of 999 passes and 1000 fails.
    if (valor.raw() < 0 || texto.size() > static_cast<std::size_t>(largura))
        Falhar("Percentual de multa " + valor.toString() + " não cabe no campo do arquivo remessa");
    return N(r, largura);
}

// Fills the 13 positions from 161: one for the kind of interest and 12 for its value. Each branch
// has to return exactly that length.
std::string Juros(const TkwTitulo& t, bool r) {
    // Portfolio "R" leaves the whole field blank, even when the title has interest.
    if (r) return " " + Brancos(12);
    // Interest that is not positive goes out as zeros with kind "0", whatever TipoJuros says.
    if (!Positivo(t.ValorMoraJuros)) return "0" + Zeros(12);
    // Only tiPercentualJuros gives kind "1"; any other kind of interest is written as "0". The
    // number is formatted by Centavos in both cases.
    return (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "1" : "0") + Centavos(t.ValorMoraJuros, 12);
}

// The fine goes out whenever it is set: without an interest date it runs from the due date (0 days).
std::string Multa(const TkwTitulo& t, bool r) {
    // The zeros need both conditions: no interest date and no positive fine. With a date but a
    // zero percentage the code goes on, and outside portfolio "R" the days are still written.
    if (!Depois0(t.DataMoraJuros) && !Positivo(t.PercMultaAtraso)) return "00000";
    // Portfolio "R" uses all five positions for the percentage and sends no days. A raw value of
    // 20000 is divided by 10 and written as 2000 in width 5.
    if (r) return Percentual(t.PercMultaAtraso, 10, 5);
    // The days run from the due date to the interest date, and the absolute value keeps the count
    // from being negative.
    const std::int64_t dias =
        Depois0(t.DataMoraJuros) ? std::abs(platform::daysBetween(t.DataVencimento, t.DataMoraJuros)) : 0;
    // Three positions of percentage and two of days make up the same five. A raw percentage of
    // 20000 with interest starting 5 days after the due date gives 020 and 05.
    return Percentual(t.PercMultaAtraso, 1000, 3) + DiasNoCampo(dias, 2, "dias de multa");
}

std::string Dias(const TkwTitulo& t) {
    // The field holds a single count, so a write-off date hides a protest date. ProtestoBaixa
    // decides the other way round: there a valid protest comes before the write-off.
    if (Depois0(t.DataBaixa))
        return DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 2, "dias de baixa");
    if (Depois0(t.DataProtesto))
        return DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto");
    // Neither date is set, so no days are sent.
    return "00";
}

std::string Detalhe(const TkwTitulo& t, const std::string& letra, std::int64_t seq) {
    // The letter comes from the caller, not from this title's own operation, so that the details
    // agree with the header.
    const bool r = letra == "R";
    const TkwPessoa& s = t.Sacado;
    // The discount depends on its date: a value without a date is written as zero, and its date
    // field as "000000".
    const bool desconto = Depois0(t.DataDesconto);
    // The rows run without a gap from 1 to 400. At 148, outside portfolio "R", the code depends on
    // the nosso número: "06" when the title has none yet, "08" when it brings one. Juros, Multa
    // and Dias return whole fields of 13, 5 and 2 characters, so their lengths are tied to the
    // widths at 161, 322 and 370.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 16, A, ""},
                                      {18, 13, N, t.Cedente().CodigoCedente},
                                      {31, 7, A, ""},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 10, A, t.NossoNumero},
                                      {73, 32, A, ""},
                                      {105, 3, A, ""},
                                      {108, 1, L, letra},
                                      {109, 2, N, t.OcorrenciaOriginal},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, L, "041"},
                                      {143, 5, A, ""},
                                      {148, 2, L, r ? "  " : (t.NossoNumero.empty() ? "06" : "08")},
                                      {150, 1, L, Aceite(t)},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 2, L, r ? "  " : N(t.Instrucao1, 2)},
                                      {159, 2, L, r ? "  " : N(t.Instrucao2, 2)},
                                      {161, 13, L, Juros(t, r)},
                                      {174, 6, L, desconto ? ddmmyy(t.DataDesconto) : "000000"},
                                      {180, 13, Centavos, desconto ? t.ValorDesconto : platform::Currency{}},
                                      {193, 13, N, 0},
                                      {206, 13, Centavos, t.ValorAbatimento},
                                      {219, 2, L, InscricaoSacado(s.TipoInscricao)},
                                      {221, 14, N, s.NumeroCPFCGC},
                                      {235, 35, A, s.Nome},
                                      {270, 5, A, ""},
                                      {275, 40, A, s.Endereco().Rua},
                                      {315, 7, A, ""},
                                      {322, 5, L, Multa(t, r)},
                                      {327, 8, A, s.Endereco().CEP.str()},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, A, s.Endereco().Estado.str()},
                                      {352, 4, A, ""},
                                      {356, 1, L, " "},
                                      {357, 13, A, ""},
                                      {370, 2, L, Dias(t)},
                                      {372, 23, A, ""},
                                      {395, 6, N, seq},
                                  });
}

// Dates of the details whose two-digit year is always of this century.
platform::Date Data2000(std::string_view campo) {
    // Zeros must be caught before the date is built, since day 0 of month 0 does not exist.
    // Otherwise the text is day, month, year: "150324" is taken apart as 15, 03 and 24 and becomes
    // 15 March 2024.
    if (Zerado(campo)) return kDataVazia;
    return CodificarData(2000 + LerInteiro(Copia(campo, 5, 2)), LerInteiro(Copia(campo, 3, 2)),
                         LerInteiro(Copia(campo, 1, 2)));
}

// Beneficiary of both headers from its inscription to its name (from pPrimeira); the lot header
// has one digit more of inscription number.
std::string Cedente240(const TkwTitulo& t, int pPrimeira, int larguraInscricao) {
    // The offsets are relative, so one table serves both headers. From 18 with 14 digits, the
    // beneficiary code starts at 33, the agency at 53, the account at 59 and the name at 73,
    // ending at 102. With 15 digits everything after the inscription number moves one place and
    // the block ends at 103.
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const int p = pPrimeira;
    const int i = larguraInscricao;
    // The block is larguraInscricao + 71 characters long: 85 in the file header and 86 in the lot
    // header, the widths their rows at 18 reserve for it.
    return Bloco("beneficiário", p, p + i + 70,
                 {
                     {p, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                     {p + 1, i, N, t.Cedente().NumeroCPFCGC},
                     {p + 1 + i, 19, Z, t.Cedente().CodigoCedente},
                     {p + 20 + i, 1, N, t.Cedente().DigitoCodigoCedente},
                     {p + 21 + i, 5, N, conta.CodigoAgencia},
                     {p + 26 + i, 1, N, conta.DigitoAgencia},
                     {p + 27 + i, 12, N, conta.NumeroConta},
                     {p + 39 + i, 1, N, conta.DigitoConta},
                     {p + 40 + i, 1, L, DigitoAgenciaConta(conta, 8)},
                     {p + 41 + i, 30, A, t.Cedente().Nome},
                 });
}

std::string HeaderArquivo240(const TkwCobranca& c, const TkwTitulo& t) {
    // DataArquivo supplies both the date at 144 and the time at 152. The test or production text
    // at 192 follows TipoMovimento, and any value other than tmRemessaTeste counts as production.
    return Registro240(
        "header de arquivo",
        {
            {1, 3, L, kCodigo},
            {4, 4, L, "0000"},
            {8, 1, L, "0"},
            {9, 9, A, ""},
            {18, 85, L, Cedente240(t, 18, 14)},
            {103, 30, A, kNome},
            {133, 10, A, ""},
            {143, 1, L, "1"},
            {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
            {152, 6, L, hhmmss(c.DataArquivo)},
            {158, 6, N, c.NumeroArquivo},
            {164, 3, L, "103"},
            {167, 5, L, "00000"},
            {172, 20, A, ""},
            {192, 20, A, c.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO"},
            {212, 29, A, ""},
        });
}

std::string HeaderLote240(const TkwCobranca& c, const TkwTitulo& t) {
    // The lot number "0001" is fixed and is repeated at 4-7 of segments P, Q and R, so it has to
    // change in all of them together. NumeroArquivo has 8 positions here but only 6 in the file
    // header.
    return Registro240("header de lote", {
                                             {1, 3, L, kCodigo},
                                             {4, 4, L, "0001"},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, L, "  "},
                                             {14, 3, L, "060"},
                                             {17, 1, L, " "},
                                             {18, 86, L, Cedente240(t, 18, 15)},
                                             {104, 40, A, ""},
                                             {144, 40, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, N, 0},
                                             {208, 33, A, ""},
                                         });
}

// Protest days, or write-off days, or neither: code, protest days, write-off code, write-off days.
std::string ProtestoBaixa(const TkwTitulo& t) {
    // A date counts only when it is set and falls after the due date; one on the due date or
    // before it is treated as absent.
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    // Protest wins when both dates are valid, so the two instructions never go out together.
    const bool baixa = !protesto && Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // The seven characters depend on the case. With a due date of 10 March, a protest on 15 March
    // gives "1050000", a write-off on 9 April, 30 days later, gives "0001030", and neither gives
    // "3000000". Protest days have two positions and write-off days three.
    return Bloco(
        "segmento P (protesto e baixa)", 221, 227,
        {
            {221, 1, L,
             protesto ? "1"
             : baixa  ? "0"
                      : "3"},
            {222, 2, L,
             protesto
                 ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")
                 : "00"},
            {224, 1, L, baixa ? "1" : "0"},
            {225, 3, L,
             baixa ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 3, "dias de baixa")
                   : "000"},
        });
}

std::string SegmentoP(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // The caller supplies the record number within the lot. Three pieces are built elsewhere and
    // must keep their lengths: the operation in one character at 58, interest and discounts in 78
    // at 118, and ProtestoBaixa in 7 at 221. The fine is not here; it travels in segment R.
    return Registro240("segmento P", {
                                         {1, 3, L, kCodigo},
                                         {4, 4, L, "0001"},
                                         {8, 1, L, "3"},
                                         {9, 5, N, registro},
                                         {14, 1, L, "P"},
                                         {15, 1, L, " "},
                                         {16, 2, N, t.OcorrenciaOriginal},
                                         {18, 5, N, conta.CodigoAgencia},
                                         {23, 1, N, conta.DigitoAgencia},
                                         {24, 12, N, conta.NumeroConta},
                                         {36, 1, N, conta.DigitoConta},
                                         {37, 1, L, DigitoAgenciaConta(conta, 12)},
                                         {38, 20, Z, t.NossoNumero},
                                         {58, 1, L, UmDigito(t.Operacao(), t)},
                                         {59, 1, L, "1"},
                                         {60, 1, L, "2"},
                                         {61, 2, L, EmissaoFebraban240(t.EmissaoBoleto)},
                                         {63, 15, A, t.NumeroDocumento},
                                         {78, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {86, 15, Centavos, t.ValorDocumento},
                                         {101, 5, L, "00000"},
                                         {106, 1, L, "0"},
                                         {107, 2, L, EspecieFebraban240(t.EspecieDocumento)},
                                         {109, 1, L, Aceite(t)},
                                         {110, 8, L, ddmmyyyy(t.DataDocumento)},
                                         {118, 78, L, JurosDescontos240(t, "3")},
                                         {196, 25, A, t.SeuNumero},
                                         {221, 7, L, ProtestoBaixa(t)},
                                         {228, 2, L, "09"},
                                         {230, 10, L, "0000805076"},
                                         {240, 1, L, "1"},
                                     });
}

std::string SegmentoQ(const TkwTitulo& t, int registro) {
    // SacadoSegmentoQ writes all that follows the movement code, 223 characters from 18 to the end
    // of the record, so a change to the payer's fields belongs there.
    return Registro240("segmento Q", {
                                         {1, 3, L, kCodigo},
                                         {4, 4, L, "0001"},
                                         {8, 1, L, "3"},
                                         {9, 5, N, registro},
                                         {14, 1, L, "Q"},
                                         {15, 1, L, " "},
                                         {16, 2, N, t.OcorrenciaOriginal},
                                         {18, 223, L, SacadoSegmentoQ(t.Sacado)},
                                     });
}

// The fine from the day after the due date, its percentage with two implied decimals.
std::string SegmentoR(const TkwTitulo& t, int registro) {
    // Written only for titles with a positive PercMultaAtraso, as ComSegmentoR decides. The date
    // is calculated on the calendar, so a title due on 28 February 2023 has its fine dated
    // 01032023. Centavos formats the percentage just as it does an amount of money.
    return Registro240("segmento R", {
                                         {1, 3, L, kCodigo},
                                         {4, 4, L, "0001"},
                                         {8, 1, L, "3"},
                                         {9, 5, N, registro},
                                         {14, 1, L, "R"},
                                         {15, 1, L, " "},
                                         {16, 2, N, t.OcorrenciaOriginal},
                                         {18, 1, L, "0"},
                                         {19, 8, N, 0},
                                         {27, 15, N, 0},
                                         {42, 1, L, "0"},
                                         {43, 8, N, 0},
                                         {51, 15, N, 0},
                                         {66, 1, L, "2"},
                                         {67, 8, L, ddmmyyyy(t.DataVencimento + std::chrono::days{1})},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 10, A, ""},
                                         {100, 40, A, ""},
                                         {140, 40, A, ""},
                                         {180, 20, A, ""},
                                         {200, 8, N, 0},
                                         {208, 3, N, 0},
                                         {211, 5, N, 0},
                                         {216, 1, L, " "},
                                         {217, 12, N, 0},
                                         {229, 1, L, " "},
                                         {230, 1, L, " "},
                                         {231, 1, L, "0"},
                                         {232, 9, A, ""},
                                     });
}

// Occurrence codes of two digits only ("AC" and the like are other occurrences).
TTipoOcorrencia TipoOcorrencia240(std::string_view codigo) {
    // The test comes before LerInteiro so that only digits are converted. "06" goes on as 6, while
    // "AC", " 6" and an empty text give toRetornoOutrasOcorrencias.
    if (codigo.size() != 2 || codigo.find_first_not_of("0123456789") != std::string_view::npos)
        return TTipoOcorrencia::toRetornoOutrasOcorrencias;
    return TipoOcorrenciaFebraban240(LerInteiro(codigo));
}

}  // namespace

bool TkwBanco041::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB240) return GerarRemessaCNAB240(ACobranca, Remessa);
    // Reached for any layout but the two above. Falhar does not return, so the function needs no
    // result here.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco041::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The list is emptied before any check, so a return that is refused leaves no titles from an
    // earlier reading.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // The first line alone decides the layout for the whole file, and LayoutArquivo, as the caller
    // set it, is not consulted.
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 400) return LerRetornoCNAB400(ACobranca, Retorno);
    if (tamanho == 240) return LerRetornoCNAB240(ACobranca, Retorno);
    // The layout is marked as unknown before the error is raised, so the caller can still see it
    // after the failure.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBanco041::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    // The list must hold at least one title, because the first supplies the beneficiary in the
    // header and the portfolio letter for the whole file.
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const std::string letra = Carteira(primeiro);
    // In the header, portfolio "R" alone fills 110-113, 115 and the Convenio at 117; for the
    // others these stay blank.
    const bool r = letra == "R";
    AdicionarRegistro(Remessa,
                      Registro400("header",
                                  {
                                      {1, 9, L, "01REMESSA"},
                                      {10, 17, A, ""},
                                      {27, 13, N, primeiro.Cedente().CodigoCedente},
                                      {40, 7, A, ""},
                                      {47, 30, A, primeiro.Cedente().Nome},
                                      {77, 11, L, "041BANRISUL"},
                                      {88, 7, A, ""},
                                      {95, 6, L, ddmmyy(DataGravacao(ACobranca))},
                                      {101, 9, A, ""},
                                      {110, 4, L, r ? "0808" : "    "},
                                      {114, 1, L, " "},
                                      {115, 1, L, r ? "P" : " "},
                                      {116, 1, L, " "},
                                      {117, 10, A, r ? primeiro.Convenio() : ""},
                                      {127, 268, A, ""},
                                      {395, 6, L, "000001"},
                                  }),
                      kLargura);
    // The header is record 1, so the details start at 2. With three titles they take 2, 3 and 4,
    // and the trailer takes 5, the value left in seq.
    std::int64_t seq = 2;
    platform::Currency total;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        // The bank is checked title by title inside the loop, so when one is refused, the header
        // and the details before it are already in Remessa.
        const TkwTitulo& t = ACobranca.Titulos[i];
        // A title of another bank has no place in this bank's file.
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        AdicionarRegistro(Remessa, Detalhe(t, letra, seq++), kLargura);
        total += t.ValorDocumento;
    }
    // The total is the sum of ValorDocumento over the details written, before any rebate or
    // discount. It has to fit the 13 positions at 28.
    AdicionarRegistro(Remessa,
                      Registro400("trailer",
                                  {
                                      {1, 1, L, "9"},
                                      {2, 26, A, ""},
                                      {28, 13, Centavos, total},
                                      {41, 354, A, ""},
                                      {395, 6, N, seq},
                                  }),
                      kLargura);
    return true;
}

namespace {

// Gives Data2000 the form the reading tables expect, with the date member chosen at compile time.
// A field of zeros stores kDataVazia.
template <auto Membro>
void DataDoSeculo(TkwTitulo& t, std::string_view v) {
    t.*Membro = Data2000(v);
}

// The occurrence codes of the bank's CNAB 400 return beyond those most CNAB 400 returns give alike.
constexpr TCodigoOcorrencia kOcorrenciasBanrisul[] = {
    {7, TTipoOcorrencia::toRetornoLiquidadoParcialmente},
    {8, TTipoOcorrencia::toRetornoLiquidadoSaldoRestante},
    {15, TTipoOcorrencia::toRetornoLiquidadoEmCartorio},
    {16, TTipoOcorrencia::toRetornoDadosAlterados},
    {19, TTipoOcorrencia::toRetornoRecebimentoInstrucaoProtestar},
    {20, TTipoOcorrencia::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TTipoOcorrencia::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {22, TTipoOcorrencia::toRetornoProtestoSustado},
    {23, TTipoOcorrencia::toRetornoEncaminhadoACartorio},
};

// The CNAB 400 detail in the reader's order: the occurrence before the interest, which for code
// "32" is other expenses; those of 189-201 are added after. The bank returns the nosso número
// where the remittance carried it, and the amount paid at 254-266; no IOF.
constexpr TLeitura kDetalhe400[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {18, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {38, 25, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {108, 1, "Carteira", Texto<&TkwTitulo::Carteira>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrencias400, kOcorrenciasBanrisul>},
    {111, 6, "DataOcorrencia", Data6OuVazia<&TkwTitulo::DataOcorrencia>},
    {117, 10, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {63, 10, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {147, 6, "DataVencimento", DataDoSeculo<&TkwTitulo::DataVencimento>},
    {153, 13, "ValorDocumento", ValorZerado<&TkwTitulo::ValorDocumento>},
    {176, 13, "ValorDespesaCobranca", ValorZerado<&TkwTitulo::ValorDespesaCobranca>},
    {267, 13, "ValorMoraJuros",
     [](TkwTitulo& t, std::string_view v) {
         // Zeros clear both amounts. Otherwise the value goes to just one of them, chosen by the
         // occurrence code, which is why the row at 109 must already have been read.
         if (Zerado(v)) t.ValorMoraJuros = t.ValorOutrasDespesas = {};
         else (t.OcorrenciaOriginal == "32" ? t.ValorOutrasDespesas : t.ValorMoraJuros) = LerValor(v);
     }},
    {189, 13, "ValorOutrasDespesas",
     [](TkwTitulo& t, std::string_view v) {
         // Adds to what the row at 267 left, so it has to come after it. For code "32" with 10.00
         // at 267 and 2.50 at 189, ValorOutrasDespesas ends as 12.50; placed earlier, this row's
         // amount would be overwritten.
         if (!Zerado(v)) t.ValorOutrasDespesas += LerValor(v);
     }},
    {228, 13, "ValorAbatimento", ValorZerado<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", ValorZerado<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", ValorZerado<&TkwTitulo::ValorPago>},
    {280, 13, "ValorOutrosCreditos",
     [](TkwTitulo& t, std::string_view v) { t.ValorOutrosCreditos = ValorOuZero(platform::text::trimView(v)); }},
    {296, 6, "DataCredito", DataDoSeculo<&TkwTitulo::DataCredito>},
    {383, 10, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};

// The driver's file date and number of the header: zeros are no date, zeros or blanks number 0.
constexpr TLeituraDe<TkwCobranca> kArquivo400[] = {
    {95, 6, "DataArquivo", Data6OuZeros<&TkwCobranca::DataArquivo>},
    {386, 9, "NumeroArquivo", InteiroOuBrancos<&TkwCobranca::NumeroArquivo>},
};

}  // namespace

bool TkwBanco041::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // The working title is tied to the list, and titulo refers to the one object that the header
    // and every detail are read into.
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // The bank's header gives "02RETORNO" alone at 1-9; what follows is not "01COBRANCA" in its files.
    ChecarRetorno400(ACobranca, Retorno, 3, kCodigo, kNome, "02RETORNO");
    const std::string_view h = Retorno[0];
    // The header feeds two targets: the beneficiary goes to the working title, the file's date and
    // number to ACobranca.
    LerCampos(titulo, h, kCedenteHeader400);
    LerCampos(ACobranca, h, kArquivo400);

    // Comes after the header is read and before the first detail, since the beneficiary's data
    // must be in the working title when it is fixed as the header part.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // kDetalhe400 fills the title completely before Adicionar puts it in the list; the other
        // way round, each entry would lack its own detail's values.
        LerCampos(titulo, l, kDetalhe400);
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto

namespace boleto {

bool TkwBanco041::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // GerarRemessa240 drives the file, and this object tells it how the bank's records are
    // written. The two header builders need the file's data and so capture ACobranca; the segment
    // builders need only the title and the record number.
    TRemessa240 banco{kCodigo, kNome};
    banco.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivo240(ACobranca, p); };
    banco.HeaderLote = [&](const TkwTitulo& p) { return HeaderLote240(ACobranca, p); };
    banco.SegmentoP = SegmentoP;
    banco.SegmentoQ = SegmentoQ;
    // Decides title by title whether a segment R is written; a zero fine produces none.
    banco.ComSegmentoR = [](const TkwTitulo& t) { return Positivo(t.PercMultaAtraso); };
    banco.SegmentoR = SegmentoR;
    return GerarRemessa240(ACobranca, Remessa, banco);
}

namespace {

// Segment T: an occurrence code of letters is another occurrence, not a fault, and a blank due
// date is none. Segment U: the rows most CNAB 240 returns share (kSegmentoU240) and the dates.
constexpr TLeitura kSegmentoT[] = {
    {16, 2, "OcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         // The code is stored as it came, letters included, and the type is worked out beside it,
         // so an occurrence classed as another one can still be told by its text.
         t.OcorrenciaOriginal = v;
         t.TipoOcorrencia = TipoOcorrencia240(v);
     }},
    {38, 20, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 15, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8OuBrancos<&TkwTitulo::DataVencimento>},
    {82, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {106, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {133, 1, "Sacado.TipoInscricao", cnab::InscricaoSacado},
    {134, 15, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {149, 40, "Sacado.Nome", [](TkwTitulo& t, std::string_view v) { t.Sacado.Nome = platform::text::trimView(v); }},
    {199, 15, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
// These rows are applied to the same line after kSegmentoU240 and add only the two dates.
constexpr TLeitura kSegmentoU[] = {
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};

}  // namespace

bool TkwBanco041::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // The file is checked before any field is taken from it, so a refused file adds no title to
    // the list.
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCedenteHeader240(titulo.Cedente(), h);
    LerCampos(titulo, h, kCodigoCedenteHeader240);
    LerLoteRetorno240(ACobranca, Retorno);

    // Fixes the data of the file header. The lot header callback below fixes it again, once the
    // beneficiary code from the lot has been read.
    trabalho.FixarCabecalho();
    // The callbacks handle, in order, the lot header, segment T, segment U and the end of a title.
    // T and U are separate lines that fill the same working title, so it is added only by the last
    // callback.
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            LerCampos(titulo, l, kCodigoCedenteLote240);
            trabalho.FixarCabecalho();
        },
        [&](std::string_view l) { LerCampos(titulo, l, kSegmentoT); },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoU240);
            LerCampos(titulo, l, kSegmentoU);
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
