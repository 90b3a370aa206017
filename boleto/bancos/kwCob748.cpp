/*
 * Turns a list of titles into a fixed-width remittance for bank 748 and turns the bank's return
 * lines back into titles, in records of 400 or 240 positions. For writing, LayoutArquivo picks the
 * layout; for reading, the length of the first line picks it and LayoutArquivo is set from that.
 * Writers build records from rows of position, width, kind and value, while readers apply tables
 * that pair a position and width with a function storing the text. Both readers fill one working
 * title, fix its header data and then add it to the list once per title read. Refusals go through
 * Falhar with a message, and a false result from GerarRemessa means a layout it has no writer for.
 */
#include "boleto/bancos/kwCob748.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

// Serves both directions: it is written into records, compared with the bank of each CNAB 400
// title and handed to the checks of both returns. A change here therefore affects what is accepted
// as well as what is written.
constexpr std::string_view kCodigo = "748";
constexpr std::string_view kNome = "SICREDI";
// Passed to AdicionarRegistro with the CNAB 400 records; the CNAB 240 path does not use it.
constexpr std::size_t kLargura = 400;

// A number in a field of fixed width ("00" and the like); one that does not fit is refused.
std::string Ajustado(std::int64_t numero, int largura, std::string_view campo) {
    // The length is measured on the plain decimal text before padding, so 99 fits a width of 2 and
    // 100 is refused. The sign needs its own test, because "-1" is two characters long and would
    // pass the length test alone.
    const std::string texto = std::to_string(numero);
    if (numero < 0 || texto.size() > static_cast<std::size_t>(largura))
        Falhar("O valor " + texto + " de " + std::string(campo) + " não cabe no arquivo remessa");
    return N(numero, largura);
}

// Days from the due date to a later date of the title's kind of protest; 0 otherwise.
std::int64_t Dias(const TkwTitulo& t, TTipoProtesto tipo, platform::Date data) {
    // The kind must match because the detail asks twice, once for protest and once for
    // negativation, and one title has one TipoProtesto; at most one of the two fields is then
    // filled. A date equal to the due date counts as no instruction.
    if (t.TipoProtesto != tipo || !Depois0(data) || data <= t.DataVencimento) return 0;
    // The order of the dates is already settled above, so the absolute value just makes the count
    // independent of the sign daysBetween gives. Due on 10 March with protest on 15 March gives 5.
    return std::abs(platform::daysBetween(t.DataVencimento, data));
}

// Gives four characters in both cases, the width of the fields at 157 and 193: "06" and two digits
// of days, or four zeros. Five days become "0605"; 100 days do not fit the two digits and are
// refused by Ajustado, with campo naming the field in the message.
std::string Instrucao(std::int64_t dias, std::string_view campo) {
    return dias > 0 ? "06" + Ajustado(dias, 2, campo) : "0000";
}

// Builds the type 1 record of a title. It does not read the instruction lines, which go out in the
// record of Mensagem748, so GerarRemessaCNAB400 can rewrite them after this call.
std::string Detalhe(const TkwTitulo& t, platform::Date gravacao, std::int64_t seq) {
    // Decides two fields that have to agree: a slip issued by the client gives "N" at 72 and "B"
    // at 74, anything else gives "S" and "A".
    const bool cliente = t.EmissaoBoleto == TEmissaoBoleto::ebClienteEmite;
    // Governs both the discount date at 174 and the discount amount at 180, so they are filled or
    // zeroed together. The date written is the due date itself.
    const bool descontoDupl = Positivo(t.PercDescontoDupl);
    // The same test on the name makes GerarRemessaCNAB400 add the type 6 record, so positions 340
    // to 394 are filled exactly when that record follows. Keep the two tests alike.
    const bool avalista = !t.SacadorAvalista().Nome.empty();
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed).
    const std::string inscricao = Inscricao240(s.TipoInscricao);
    // The rows leave no gap: each start is the previous start plus its width, as in 221 + 14 =
    // 235, and the last row, 395 with 6, ends at 400. Changing a width moves the rows after it.
    // The fine at 93 is the raw percentage divided by 100 with halves rounded up, so a raw 20000
    // gives 200 and is written "0200".
    return Registro400(
        "detalhe",
        {
            {1, 1, L, "1"},
            {2, 1, L, "A"},
            {3, 1, L, "A"},
            {4, 1, L, "A"},
            {5, 12, A, ""},
            {17, 1, L, "A"},
            {18, 1, L, "A"},
            {19, 1, L, t.TipoJuros == TTipoJuros::tiPercentualJuros ? "B" : "A"},
            {20, 28, A, ""},
            {48, 9, A, t.NossoNumero},
            {57, 6, A, ""},
            {63, 8, L, yyyymmdd(gravacao)},
            {71, 1, L, " "},
            {72, 1, L, cliente ? "N" : "S"},
            {73, 1, L, " "},
            {74, 1, L, cliente ? "B" : "A"},
            {75, 2, L, "00"},
            {77, 2, L, "00"},
            {79, 4, A, ""},
            {83, 10, L, "0000000000"},
            {93, 4, L, Ajustado((t.PercMultaAtraso.raw() + 50) / 100, 4, "multa")},
            {97, 12, A, ""},
            {109, 2, N, t.OcorrenciaOriginal},
            {111, 10, A, t.SeuNumero},
            {121, 6, L, ddmmyy(t.DataVencimento)},
            {127, 13, Centavos, t.ValorDocumento},
            {140, 9, A, ""},
            {149, 1, L, "A"},
            {150, 1, L, t.AceiteDocumento == TAceiteDocumento::adSim ? "S" : "N"},
            {151, 6, L, ddmmyy(t.DataDocumento)},
            {157, 4, L, Instrucao(Dias(t, TTipoProtesto::tpProtestar, t.DataProtesto), "dias de protesto")},
            {161, 13, Centavos, t.ValorMoraJuros},
            {174, 6, L, descontoDupl ? ddmmyy(t.DataVencimento) : "000000"},
            {180, 13, Centavos, descontoDupl ? t.ValorDescontoDupl : platform::Currency{}},
            {193, 4, L, Instrucao(Dias(t, TTipoProtesto::tpNegativar, t.DataNegativacao), "dias de negativação")},
            {197, 9, L, "000000000"},
            {206, 13, Centavos, t.ValorAbatimento},
            {219, 1, L, inscricao},
            {220, 1, L, "0"},
            {221, 14, N, ExtrairDigitos(s.NumeroCPFCGC)},
            {235, 40, A, s.Nome},
            {275, 40, A, s.Endereco().Rua},
            {315, 5, L, "00000"},
            {320, 6, L, "000000"},
            {326, 1, L, " "},
            {327, 8, A, ExtrairDigitos(s.Endereco().CEP.str())},
            {335, 5, L, Ajustado(t.CodCliente, 5, "código do cliente")},
            {340, 14, A, avalista ? t.SacadorAvalista().NumeroCPFCGC : ""},
            {354, 41, A, avalista ? t.SacadorAvalista().Nome : ""},
            {395, 6, N, seq},
        });
}

// Builds the type 2 record, tied to its detail by NossoNumero. The text is cut by position into
// four pieces of 80, starting at 1, 81, 161 and 241; what lies beyond position 320 is not written.
// A text of 100 fills the first piece and 20 positions of the second.
std::string Mensagem748(const TkwTitulo& t, const std::string& texto, std::int64_t seq) {
    return Registro400("mensagem", {
                                       {1, 1, L, "2"},
                                       {2, 11, A, ""},
                                       {13, 9, A, t.NossoNumero},
                                       {22, 80, A, Copia(texto, 1, 80)},
                                       {102, 80, A, Copia(texto, 81, 80)},
                                       {182, 80, A, Copia(texto, 161, 80)},
                                       {262, 80, A, Copia(texto, 241, 80)},
                                       {342, 10, A, t.NumeroDocumento},
                                       {352, 43, A, ""},
                                       {395, 6, N, seq},
                                   });
}

// Builds the type 6 record for the guarantor of a title. The caller has to check that a guarantor
// name exists, since nothing here tests it. NossoNumero and NumeroDocumento link the record to its
// title, and CodCliente is refused when longer than five digits, as in the detail.
std::string Avalista(const TkwTitulo& t, std::int64_t seq) {
    const TkwPessoa& a = t.SacadorAvalista();
    return Registro400("sacador avalista", {
                                               {1, 1, L, "6"},
                                               {2, 15, Z, t.NossoNumero},
                                               {17, 10, A, t.NumeroDocumento},
                                               {27, 5, L, Ajustado(t.CodCliente, 5, "código do cliente")},
                                               {32, 14, A, a.NumeroCPFCGC},
                                               {46, 41, A, a.Nome},
                                               {87, 45, A, a.Endereco().Rua},
                                               {132, 20, A, a.Endereco().Cidade},
                                               {152, 8, A, a.Endereco().CEP.str()},
                                               {160, 2, A, a.Endereco().Estado.str()},
                                               {162, 233, A, ""},
                                               {395, 6, N, seq},
                                           });
}

// Cuts year, month and day at positions 1, 5 and 7, so "20240315" gives 2024, 3 and 15. It does
// not look for blanks; the credit date reader tests the century before calling it.
platform::Date DataAAAAMMDD(std::string_view campo) {
    return CodificarData(LerInteiro(Copia(campo, 1, 4)), LerInteiro(Copia(campo, 5, 2)),
                         LerInteiro(Copia(campo, 7, 2)));
}

// Zeros are not blank: "0000000000000" is a value to be read, while thirteen spaces mean the field
// was not given.
bool EmBranco(std::string_view campo) { return trim(campo).empty(); }

// ---- CNAB 240

std::string Especie240(TEspecieDocumento e) {
    using enum TEspecieDocumento;
    // Holds just the kinds this bank codes in its own way and leaves the others to the shared
    // table. A new exception belongs above the default, so that the shared table, and whatever
    // else relies on it, stays as it is.
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao: return "03";
        case edApoliceSeguro: return "99";
        default: return EspecieFebraban240(e);
    }
}

// Protest after the due date, else negativation after it, else neither; TipoProtesto is not read.
std::pair<std::string, std::string> Protesto240(const TkwTitulo& t) {
    // Protest is tested first, so it wins when both dates lie after the due date. Due on 10 March
    // with protest on 15 March gives code "1" with five days, whatever the negativation date says.
    // A protest date on or before the due date falls through to the next test.
    if (Depois0(t.DataProtesto) && t.DataProtesto > t.DataVencimento)
        return {"1",
                DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")};
    if (Depois0(t.DataNegativacao) && t.DataNegativacao > t.DataVencimento)
        return {"8", DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataNegativacao)), 2,
                                 "dias de negativação")};
    // Code and days are returned as a pair so that positions 221 and 222 of segment P cannot
    // disagree; with no usable date the code "3" goes with zero days.
    return {"3", "00"};
}

// Puts the line break between instructions and none after the last, so "A" and "B" give "A\r\nB".
// An empty list gives an empty text, on which the Extras step leaves segment S out. Unlike the
// CNAB 400 path, this does not alter the title's list.
std::string TextoInstrucoes240(const TkwTitulo& t) {
    std::string texto;
    for (std::size_t i = 0; i < t.Instrucoes().size(); ++i) texto += (i > 0 ? "\r\n" : "") + t.Instrucoes()[i];
    return texto;
}

// Builds positions 1 to 17, which segments P, Q, R and S share. The occurrence is taken from the
// title here, so the segments of one title carry the same one; seq is the number of the segment
// being written.
std::string Inicio240(int seq, char segmento, const TkwTitulo& t) {
    return InicioSegmento240(kCodigo, seq, segmento, t.OcorrenciaOriginal);
}

// Carries the title itself, with the account taken from the beneficiary; segment R takes its
// account from the payer instead.
std::string SegmentoP(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    const auto [protesto, dias] = Protesto240(t);
    // The 78 positions from 118 to 195 come as one block from JurosDescontos240, so that text must
    // keep its exact length for the rows from 196 on to stay in place. The rows end at 240.
    return Registro240("segmento P", {
                                         {1, 17, L, Inicio240(seq, 'P', t)},
                                         {18, 5, N, c.CodigoAgencia},
                                         {23, 1, L, " "},
                                         {24, 12, N, c.NumeroConta},
                                         {36, 1, N, c.DigitoConta},
                                         {37, 1, L, " "},
                                         {38, 20, A, t.NossoNumero},
                                         {58, 3, L, "111"},
                                         {61, 2, L, EmissaoFebraban240(t.EmissaoBoleto)},
                                         {63, 15, A, t.NumeroDocumento},
                                         {78, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {86, 15, Centavos, t.ValorDocumento},
                                         {101, 5, L, "00000"},
                                         {106, 1, L, " "},
                                         {107, 2, L, Especie240(t.EspecieDocumento)},
                                         {109, 1, L, Aceite(t)},
                                         {110, 8, L, ddmmyyyy(t.DataDocumento)},
                                         {118, 78, L, JurosDescontos240(t, "0")},
                                         {196, 25, A, t.SeuNumero},
                                         {221, 1, L, protesto},
                                         {222, 2, L, dias},
                                         {224, 1, L, "1"},
                                         {225, 3, L, "060"},
                                         {228, 2, L, "09"},
                                         {230, 10, N, 0},
                                         {240, 1, L, " "},
                                     });
}

// Identifies the payer. The inscription code at 18 and the number at 19 both come from t.Sacado,
// while the fields from 154 to 240 are fixed filler, so a guarantor of the title is not written in
// this segment.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    return Registro240("segmento Q", {
                                         {1, 17, L, Inicio240(seq, 'Q', t)},
                                         {18, 1, L, InscricaoSacado240(s.TipoInscricao)},
                                         {19, 15, N, s.NumeroCPFCGC},
                                         {34, 40, A, s.Nome},
                                         {74, 40, A, RuaNumeroComplemento(s.Endereco())},
                                         {114, 15, A, s.Endereco().Bairro},
                                         {129, 8, Z, s.Endereco().CEP.str()},
                                         {137, 15, A, s.Endereco().Cidade},
                                         {152, 2, R, s.Endereco().Estado.str()},
                                         {154, 1, L, "0"},
                                         {155, 15, N, 0},
                                         {170, 40, A, ""},
                                         {210, 3, L, "000"},
                                         {213, 28, A, ""},
                                     });
}

// Brings the fine percentage, at 75, and the payer's bank account, from 208 to 229. It is written
// when ComSegmentoR says so, which happens for interest as well as for a fine; with interest alone
// the percentage here is simply zero.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& c = t.Sacado.ContaBancaria();
    return Registro240("segmento R", {
                                         {1, 17, L, Inicio240(seq, 'R', t)},
                                         {18, 1, L, "0"},
                                         {19, 8, N, 0},
                                         {27, 15, N, 0},
                                         {42, 1, L, "0"},
                                         {43, 8, N, 0},
                                         {51, 15, N, 0},
                                         {66, 1, L, "2"},
                                         {67, 8, N, 0},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 110, A, ""},
                                         {200, 8, N, 0},
                                         {208, 3, N, c.Banco.Codigo()},
                                         {211, 5, N, c.CodigoAgencia},
                                         {216, 1, N, c.DigitoAgencia},
                                         {217, 12, N, c.NumeroConta},
                                         {229, 1, N, c.DigitoConta},
                                         {230, 1, L, " "},
                                         {231, 1, L, "0"},
                                         {232, 9, A, ""},
                                     });
}

// Takes the text already joined, so the caller can test it for blanks before spending a segment
// number on it. The text has one field of 200 positions, from 19 to 218.
std::string SegmentoS(const TkwTitulo& t, const std::string& texto, int seq) {
    return Registro240("segmento S", {
                                         {1, 17, L, Inicio240(seq, 'S', t)},
                                         {18, 1, L, "3"},
                                         {19, 200, A, texto},
                                         {219, 22, A, ""},
                                     });
}

// ---- Readers

// The CNAB 400 return header's beneficiary, which every title of the file takes (always a company).
constexpr TLeitura kHeader400[] = {
    {27, 5, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {32, 14, "Cedente.NumeroCPFCGC",
     [](TkwTitulo& t, std::string_view v) {
         t.Cedente().NumeroCPFCGC = v;
         t.Cedente().TipoInscricao = TTipoInscricao::tiPessoaJuridica;
     }},
};
// The driver's file date (yyyymmdd) and number.
constexpr TLeituraDe<TkwCobranca> kArquivo400[] = {
    {95, 8, "DataArquivo", [](TkwCobranca& c, std::string_view v) { c.DataArquivo = DataAAAAMMDD(v); }},
    {111, 7, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};
// Of the CNAB 240 lot header: a date of zeros or blanks is none.
constexpr TLeituraDe<TkwCobranca> kArquivoLote240[] = {
    {184, 8, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
    {192, 8, "DataArquivo", Data8OuBrancos<&TkwCobranca::DataArquivo>},
};

// A value of a field that is read only when not blank.
template <auto Membro>
void ValorSeHouver(TkwTitulo& t, std::string_view v) {
    // A blank field leaves the member as it was instead of writing zero, whereas a field of zeros
    // is read and stored. The member is a template argument so that each instance is a plain
    // function that fits straight into a row of a reading table.
    if (!EmBranco(v)) t.*Membro = LerValor(v);
}

// Compares the trimmed text of the occurrence, so kDetalhe400 must have been applied to the
// current line first. Asked earlier, it would answer for whatever occurrence the working title
// held before.
bool Tarifa(const TkwTitulo& t) { return t.OcorrenciaOriginal == "28"; }

// The kind of each CNAB 400 occurrence as its text describes it; a blank code or one the bank
// gives no text for is none of the kinds.
TTipoOcorrencia TipoOcorrencia400(std::string_view codigo) {
    using enum TTipoOcorrencia;
    // The blank code is answered before LerInteiro, so no number is read from an empty text.
    if (codigo.empty()) return toRetornoOutrasOcorrencias;
    // Works on the number, so "6" and "06" give the same kind. The cases cover the same codes as
    // the texts of VerificaOcorrenciaOriginal; a code added to one list belongs in the other too,
    // or a title gets a description with the general kind, or a kind without a description.
    switch (LerInteiro(codigo)) {
        case 2: return toRetornoRegistroConfirmado;
        case 3:
        case 24: return toRetornoRegistroRecusado;
        case 6: return toRetornoLiquidado;
        case 9:
        case 10: return toRetornoBaixado;
        case 12: return toRetornoAbatimentoConcedido;
        case 13: return toRetornoAbatimentoCancelado;
        case 14: return toRetornoVencimentoAlterado;
        case 15: return toRetornoLiquidadoEmCartorio;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 23: return toRetornoEncaminhadoACartorio;
        case 27:
        case 30:
        case 32: return toRetornoComandoRecusado;
        case 28: return toRetornoDebitoTarifas;
        case 33: return toRetornoRecebimentoInstrucaoAlterarDados;
        case 34: return toRetornoRetiradoDeCartorio;
        default: return toRetornoOutrasOcorrencias;
    }
}

// The CNAB 400 return detail up to the document's amount, in the layout's order.
constexpr TLeitura kDetalhe400[] = {
    {20, 5, "CodCliente",
     [](TkwTitulo& t, std::string_view v) {
         // Blanks keep the client code the working title already has.
         if (!EmBranco(v)) t.CodCliente = LerInteiro(trim(v));
     }},
    {48, 15, "NossoNumero", Aparado<&TkwTitulo::NossoNumero>},
    {109, 2, "OcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         // The trimmed code has to be stored first, because the two lines below derive the text
         // and the kind from it. " 6" and "06" both lead to "Liquidação Normal" and
         // toRetornoLiquidado.
         t.OcorrenciaOriginal = trim(v);
         t.DescricaoOcorrenciaOriginal = TkwBanco748::VerificaOcorrenciaOriginal(t.OcorrenciaOriginal);
         t.TipoOcorrencia = TipoOcorrencia400(t.OcorrenciaOriginal);
     }},
    // The year is always of this century.
    {111, 6, "DataOcorrencia",
     [](TkwTitulo& t, std::string_view v) {
         // The field comes as day, month and two-digit year, so the parts are taken from back to
         // front: "150324" gives 2024, 3 and 15.
         t.DataOcorrencia = CodificarData(2000 + LerInteiro(Trecho(v, 5, 2)), LerInteiro(Trecho(v, 3, 2)),
                                          LerInteiro(Trecho(v, 1, 2)));
     }},
    {117, 10, "SeuNumero",
     [](TkwTitulo& t, std::string_view v) {
         t.SeuNumero = trim(v);
         t.NumeroDocumento = t.SeuNumero;
     }},
    // No due date where its year is blank.
    {147, 6, "DataVencimento",
     [](TkwTitulo& t, std::string_view v) {
         t.DataVencimento = Trecho(v, 5, 2) == "  " ? kDataVazia : LerDataDDMMAA(v);
     }},
};

// The amounts of a detail: the document's and the fee (when not blank). A fee detail ("28" with
// "C" at position 14) carries the fee in the document's amount, and no document amount.
struct TValores400 {
    // A reference, so the rows write straight into the reader's working title; this object must
    // not outlive it.
    TkwTitulo& titulo;
    // Set by the row for position 14 and read by the amount rows after it, so that row has to stay
    // first in the table. The reader makes a new TValores400 for each detail, and the flag
    // therefore starts false on every line.
    bool tarifa = false;
};
// Position 153 has two rows with opposite conditions, of which one acts on a given line. With "28"
// and "C", the field at 153 becomes the fee and the one at 176 is ignored. With "28" and another
// letter, 153 is the document's amount and 176 the fee, as on other occurrences.
constexpr TLeituraDe<TValores400> kValores400[] = {
    {14, 1, "TipoDetalhe", [](TValores400& d, std::string_view v) { d.tarifa = Tarifa(d.titulo) && v == "C"; }},
    {153, 13, "ValorDocumento",
     [](TValores400& d, std::string_view v) {
         if (!d.tarifa) d.titulo.ValorDocumento = LerValor(v);
     }},
    {153, 13, "ValorDespesaCobranca",
     [](TValores400& d, std::string_view v) {
         if (!d.tarifa) return;
         // The row above skips fee details, so without this reset the title would keep whatever
         // document amount it already held.
         d.titulo.ValorDocumento = {};
         ValorSeHouver<&TkwTitulo::ValorDespesaCobranca>(d.titulo, v);
     }},
    {176, 13, "ValorDespesaCobranca",
     [](TValores400& d, std::string_view v) {
         if (!d.tarifa) ValorSeHouver<&TkwTitulo::ValorDespesaCobranca>(d.titulo, v);
     }},
};

// The rest of the detail: interest is the sum of two fields; nothing is paid on a fee detail.
constexpr TLeitura kFimDetalhe400[] = {
    {189, 13, "ValorOutrasDespesas", ValorSeHouver<&TkwTitulo::ValorOutrasDespesas>},
    {228, 13, "ValorAbatimento", ValorSeHouver<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago",
     [](TkwTitulo& t, std::string_view v) {
         // Tests the occurrence alone, not the "C" at position 14, so "28" gives zero paid with
         // any letter there. A field of thirteen zeros also gives zero without being parsed.
         t.ValorPago = !Tarifa(t) && v != "0000000000000" ? LerValor(v) : platform::Currency{};
     }},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {280, 13, "ValorMoraJuros", [](TkwTitulo& t, std::string_view v) { t.ValorMoraJuros += LerValor(v); }},
    {319, 2, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         // Code and description are both replaced on each detail, so a line with a blank field
         // ends with both empty and keeps no reason from the line before.
         t.MotivoRejeicaoComando = trim(v);
         t.DescricaoMotivoRejeicaoComando = TkwBanco748::VerificaMotivoRejeicaoComando(t.MotivoRejeicaoComando);
     }},
    // yyyymmdd; none where the century is blank.
    {329, 8, "DataCredito",
     [](TkwTitulo& t, std::string_view v) { t.DataCredito = Trecho(v, 1, 2) == "  " ? kDataVazia : DataAAAAMMDD(v); }},
};

// The CNAB 240 segments after the rows most banks share.
constexpr TLeitura kSegmentoT[] = {
    {38, 20, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 15, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8OuBrancos<&TkwTitulo::DataVencimento>},
    {134, 15, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
// Applied after kSegmentoU240, so for a member that both tables set, the value from here remains.
// Blank or zero dates are handled by Data8OuBrancos.
constexpr TLeitura kSegmentoU[] = {
    {138, 8, "DataOcorrencia", Data8OuBrancos<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8OuBrancos<&TkwTitulo::DataCredito>},
};

}  // namespace

// The view returned points into a static table of literals, so it stays valid after the call and
// may be kept without a copy.
std::string_view TkwBanco748::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    if (pOcorrencia.empty()) return {};
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "Entrada Confirmada"},
        {3, "Entrada Rejeitada"},
        {6, "Liquidação Normal"},
        {9, "Baixado Automaticamente via arquivo"},
        {10, "Baixa conforme instruções da cooperativa de crédito"},
        {12, "Abatimento Concedido"},
        {13, "Abatimento Cancelado"},
        {14, "Vencimento Alterado"},
        {15, "Liquidação em Cartório"},
        {19, "Confirmação de recebimento de instruções para protesto"},
        {20, "Confirmação de recebimento de instrução de sustação de protesto"},
        {23, "Entrada de Título em Cartório"},
        {24, "Entrada Rejeitada por CEP irregular"},
        {27, "Baixa Rejeitada"},
        {28, "Tarifa"},
        {30, "Alteração Rejeitada"},
        {32, "Instrução Rejeitada"},
        {33, "Confirmação de pedido de alteração de dados"},
        {34, "Retirado de cartório e manutenção em carteira"},
    };
    // Matches by number, so a leading zero makes no difference: "2" and "02" both find "Entrada
    // Confirmada". A number outside the table gives an empty view.
    const int codigo = LerInteiro(pOcorrencia);
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return texto;
    return {};
}

// Looks up a single code and compares it as text, unlike the occurrences: "01" is found, "1" is
// not. The caller trims the field first, and an empty or unknown code gives an empty text.
std::string TkwBanco748::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    static constexpr std::pair<std::string_view, std::string_view> kTextos[] = {
        {"01", "Código do Banco inválido"},
        {"02", "Código do Registro Detalhe inválido"},
        {"03", "Código da Ocorrência inválido"},
        {"04", "Código de Ocorrência não permitida para a Carteira"},
        {"05", "Código de Ocorrência não numérico"},
        {"07", "Agência/Conta/Dígito inválidos"},
        {"08", "Nosso Número inválido"},
        {"09", "Nosso Número duplicado"},
        {"10", "Carteira inválida"},
        {"14", "Título Protestado"},
        {"15", "Carteira/Agência/Conta/Nosso Número inválidos"},
        {"16", "Data de Vencimento inválida"},
        {"17", "Data de Vencimento anterior à data de Emissão"},
        {"18", "Vencimento fora do prazo de operação"},
        {"20", "Valor do Título inválido"},
        {"21", "Espécie do título inválida"},
        {"22", "Espécie não permitida para a Carteira"},
        {"24", "Data de Emissão inválida"},
        {"29", "Valor do Desconto maior/igual ao valor do título"},
        {"31", "Concessão de Desconto - existe desconto anterior"},
        {"33", "Valor do Abatimento inválido"},
        {"34", "Valor do Abatimento maior/igual ao valor do título"},
        {"36", "Concessão de Abatimento - existe abatimento anterior"},
        {"38", "Prazo para Protesto inválido"},
        {"39", "Pedido para protesto não permitido para o título"},
        {"40", "Título com ordem de protesto emitida"},
        {"41", "Pedido Cancelamento/Sustação sem instrução de protesto"},
        {"44", "Agência cedente não prevista"},
        {"45", "Nome do Sacado inválido"},
        {"46", "Tipo/Número de Inscrição do Sacado inválidos"},
        {"47", "Endereço do sacado não informado"},
        {"48", "CEP irregular"},
        {"49", "Número de Inscrição do Sacador/Avalista inválido"},
        {"50", "Sacador/Avalista não informado"},
        {"60", "Movimento para título não cadastrado"},
        {"63", "Entrada para título já cadastrado"},
    };
    for (const auto& [codigo, texto] : kTextos)
        if (codigo == pMotivo) return std::string(texto);
    return {};
}

bool TkwBanco748::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // A layout other than these two returns false before Remessa is touched, so records from an
    // earlier run stay in it.
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        default: return false;
    }
}

bool TkwBanco748::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // Cleared ahead of the checks, so a refused file leaves an empty list and not the titles of
    // the previous one.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // The first line alone decides the layout of the whole file; the reader that is chosen does
    // its own checks afterwards.
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 400) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        LerRetornoCNAB400(ACobranca, Retorno);
        return true;
    }
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        LerRetornoCNAB240(ACobranca, Retorno);
        return true;
    }
    // Recorded before the refusal, so the caller finds laOutro and not the layout of an earlier
    // file. A first line of 300 positions ends here, with "300" in the message.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

// Writes header, then for each title the detail, an optional message and an optional guarantor
// record, then the trailer. The optional records must directly follow their detail, since the
// numbering runs in the order they are added.
bool TkwBanco748::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    // The header and the trailer take the beneficiary from the first title, so the titles of one
    // file are expected to share it.
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    AdicionarRegistro(Remessa,
                      Registro400("header",
                                  {
                                      {1, 11, L, "01REMESSA01"},
                                      {12, 15, A, "COBRANCA"},
                                      {27, 5, A, primeiro.Cedente().CodigoCedente},
                                      {32, 14, N, ExtrairDigitos(primeiro.Cedente().NumeroCPFCGC)},
                                      {46, 31, A, ""},
                                      {77, 3, N, primeiro.Cedente().ContaBancaria().Banco.Codigo()},
                                      {80, 15, A, kNome},
                                      {95, 8, L, yyyymmdd(platform::dateOf(ACobranca.DataArquivo))},
                                      {103, 8, A, ""},
                                      {111, 7, N, ACobranca.NumeroArquivo},
                                      {118, 273, A, ""},
                                      {391, 4, A, "2.00"},
                                      {395, 6, N, 1},
                                  }),
                      kLargura);
    // Used by the trailer after the loop. The code is cut to its first five characters, the width
    // that the header and the trailer give it.
    const std::string codigo = trim(platform::text::leftChars(primeiro.Cedente().CodigoCedente, 5));
    // Worked out once, so that the details of one file carry the same date at position 63.
    const platform::Date gravacao = DataGravacao(ACobranca);
    // Starts at 1 because the header has already taken that number. One title with instructions
    // and one with a guarantor give header 1, detail 2, message 3, detail 4, guarantor 5 and
    // trailer 6.
    std::int64_t seq = 1;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        // Checked title by title, so when a later title is refused, Remessa already holds the
        // header and the records of the titles before it.
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        AdicionarRegistro(Remessa, Detalhe(t, gravacao, ++seq), kLargura);
        // The lines are joined with a blank after each one, so "A" and "B" become "A B ". The
        // title's list is then replaced by that one text, which means that writing a remittance
        // changes the titles given to it.
        std::string texto;
        for (const std::string& linha : t.Instrucoes()) texto += linha + " ";
        t.Instrucoes().clear();
        if (!texto.empty()) t.Instrucoes().push_back(texto);
        // Tests the trimmed text, because instruction lines made of blanks still leave a text that
        // is not empty; those produce no record and use no number.
        if (!trim(texto).empty()) AdicionarRegistro(Remessa, Mensagem748(t, texto, ++seq), kLargura);
        if (!t.SacadorAvalista().Nome.empty()) AdicionarRegistro(Remessa, Avalista(t, ++seq), kLargura);
    }
    // Takes the next number after the last title record, so the number at 395 is also the count of
    // records in the file.
    AdicionarRegistro(Remessa,
                      Registro400("trailer",
                                  {
                                      {1, 1, L, "9"},
                                      {2, 1, L, "1"},
                                      {3, 3, L, kCodigo},
                                      {6, 5, Z, codigo},
                                      {11, 384, A, ""},
                                      {395, 6, N, ++seq},
                                  }),
                      kLargura);
    return true;
}

bool TkwBanco748::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // One title object is filled again for line after line; this reference and the lambda below
    // keep pointing at it until the end of the file.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // Comes before the first field is read, so that a return refused by the check puts nothing
    // into the title or the driver.
    ChecarRetorno400(ACobranca, Retorno, 1, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCampos(titulo, h, kHeader400);
    LerCampos(ACobranca, h, kArquivo400);

    // Has to stand between the header fields and the first detail, since the beneficiary read from
    // the header belongs to each title added below.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // The three tables must run in this order: the first stores the occurrence, on which the
        // fee test in the second and the paid amount in the third depend.
        LerCampos(titulo, l, kDetalhe400);
        TValores400 valores{titulo};
        LerCampos(valores, l, kValores400);
        // The table has two rows for ValorMoraJuros, where the first sets the amount from 267 and
        // the second adds the one from 280; swapping them would lose one part.
        LerCampos(titulo, l, kFimDetalhe400);
        trabalho.Adicionar();
    });
    return true;
}

// Fills a description of the bank's records and leaves the order of lots, titles and segments to
// GerarRemessa240. The lambdas capture data and ACobranca by reference, which holds because banco
// is local and is used before this method returns.
bool TkwBanco748::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Shared by the file header and the lot header, so both show the same date; the time in the
    // file header is taken from the same DataArquivo.
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    TRemessa240 banco{kCodigo, kNome};
    banco.HeaderArquivo = [&](const TkwTitulo& p) {
        const TkwContaBancaria& conta = p.Cedente().ContaBancaria();
        return Registro240("header de arquivo", {
                                                    {1, 3, L, kCodigo},
                                                    {4, 4, L, "0000"},
                                                    {8, 1, L, "0"},
                                                    {9, 9, A, ""},
                                                    {18, 1, L, Inscricao240(p.Cedente().TipoInscricao)},
                                                    {19, 14, N, p.Cedente().NumeroCPFCGC},
                                                    {33, 20, A, ""},
                                                    {53, 5, N, conta.CodigoAgencia},
                                                    {58, 1, L, " "},
                                                    {59, 12, N, conta.NumeroConta},
                                                    {71, 1, N, conta.DigitoConta},
                                                    {72, 1, L, "0"},
                                                    {73, 30, A, p.Cedente().Nome},
                                                    {103, 30, A, kNome},
                                                    {133, 10, A, ""},
                                                    {143, 1, L, "1"},
                                                    {144, 8, L, ddmmyyyy(data)},
                                                    {152, 6, L, hhmmss(ACobranca.DataArquivo)},
                                                    {158, 6, N, ACobranca.NumeroArquivo},
                                                    {164, 3, L, "081"},
                                                    {167, 5, N, "1600"},
                                                    {172, 69, A, ""},
                                                });
    };
    // The file number at 184 and the date at 192 are in the positions kArquivoLote240 reads from a
    // return, and the "040" at 14 is the text LerRetornoCNAB240 requires there.
    banco.HeaderLote = [&](const TkwTitulo& p) {
        const TkwContaBancaria& conta = p.Cedente().ContaBancaria();
        return Registro240("header de lote", {
                                                 {1, 3, L, kCodigo},
                                                 {4, 4, L, "0001"},
                                                 {8, 1, L, "1"},
                                                 {9, 1, L, "R"},
                                                 {10, 2, L, "01"},
                                                 {12, 2, L, "  "},
                                                 {14, 3, L, "040"},
                                                 {17, 1, L, " "},
                                                 {18, 1, L, Inscricao240(p.Cedente().TipoInscricao)},
                                                 {19, 15, N, p.Cedente().NumeroCPFCGC},
                                                 {34, 20, A, ""},
                                                 {54, 5, N, conta.CodigoAgencia},
                                                 {59, 1, L, " "},
                                                 {60, 12, N, conta.NumeroConta},
                                                 {72, 1, N, conta.DigitoConta},
                                                 {73, 1, L, " "},
                                                 {74, 30, A, p.Cedente().Nome},
                                                 {104, 80, A, ""},
                                                 {184, 8, N, ACobranca.NumeroArquivo},
                                                 {192, 8, L, ddmmyyyy(data)},
                                                 {200, 8, L, "00000000"},
                                                 {208, 33, A, ""},
                                             });
    };
    // SegmentoP, SegmentoQ and SegmentoR need nothing but the title and the number, so the
    // functions are assigned directly, without a lambda.
    banco.SegmentoP = SegmentoP;
    banco.SegmentoQ = SegmentoQ;
    // Segment R carries the fine: a fine without interest must not be dropped.
    banco.ComSegmentoR = [](const TkwTitulo& t) { return Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso); };
    banco.SegmentoR = SegmentoR;
    // The instructions in a segment S after the title's others.
    banco.Extras = [](const TkwTitulo& t, int& seq) {
        std::vector<std::string> r;
        // The number is raised just when a segment is made, so a title without instructions leaves
        // no gap. If seq arrives as 3, segment S is written as 4 and the caller goes on from 4.
        if (const std::string texto = TextoInstrucoes240(t); !trim(texto).empty())
            r.push_back(SegmentoS(t, texto, ++seq));
        return r;
    };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

// Reads the beneficiary from the file header and the file number and date from the lot header,
// then walks the lines with one callback per kind of record.
bool TkwBanco748::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 1, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente();
    LerCedenteHeader240(cedente, h);
    // Copied from the account, so LerCedenteHeader240 must have run first. The lot header callback
    // below applies kCodigoCedenteLote240 later, so a code it stores replaces this one.
    cedente.CodigoCedente = cedente.ContaBancaria().NumeroConta;
    cedente.DigitoCodigoCedente = cedente.ContaBancaria().DigitoConta;

    // A file with just its header gives an empty view here, so Retorno[1] is not touched and the
    // check on the next line refuses the file.
    const std::string_view lote = Retorno.size() > 1 ? Retorno[1] : std::string_view();
    if (Copia(lote, 14, 3) != "040") Falhar(std::string(mensagens::kLoteInvalido));
    LerCampos(ACobranca, lote, kArquivoLote240);

    // The shared rows come first and the bank's own second, so where both set the same member the
    // bank's position is the one that counts.
    const auto lerT = [&](std::string_view l) {
        LerCampos(titulo, l, kSegmentoT240);
        LerCampos(titulo, l, kSegmentoT);
    };
    // Called before the walk for the data of the file header, and again in the callback after a
    // lot header has been read, so that titles added later carry the code of their lot.
    trabalho.FixarCabecalho();
    // The callbacks are, in order, the lot header, segment T, segment U and the end of a title. T
    // and U fill the same working title, so Adicionar has to wait until both have been applied.
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            LerCampos(titulo, l, kCodigoCedenteLote240);
            trabalho.FixarCabecalho();
        },
        lerT,
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoU240);
            LerCampos(titulo, l, kSegmentoU);
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
