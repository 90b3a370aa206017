/*
 * Writes remittance files and reads return files of bank 756 in four layouts: its own CNAB 240 and
 * CNAB 400, the CNAB 240 carried by Banco do Brasil and the CNAB 400 carried by Bradesco.
 * GerarRemessa and LerRetorno pick the layout from NroBancoCob and LayoutArquivo and refuse other
 * pairs. On the way out, one function per record lists its fields by position and width. On the
 * way in, constant tables map positions to setters. A reader fills one working title from the
 * header, fixes that state, then adds the title to the list once per detail. Refusals go through
 * Falhar.
 */
#include "boleto/bancos/kwCob756.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

#include <charconv>
#include <chrono>

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

// The code is written into the headers, compared with the bank of the titles and expected in the
// headers of the returns. It is also what LerHeader400 stores for a return that names bank 237.
constexpr std::string_view kCodigo = "756";
constexpr std::string_view kNome = "SICOOB";
constexpr std::string_view kLayoutInvalido = "Layout de arquivo inválido!";

// Refuses a title whose bank is not 756. GerarRemessaCNAB400Bradesco calls it for each title
// before writing its detail; the own CNAB 400 hands the same code and name to its frame instead.
void ChecarBanco(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
}

// Whole days from b to a (a minus b), signed; the field keeps the sign and the last digits.
std::string DiasDe(platform::Date a, platform::Date b) { return N(std::to_string(platform::daysBetween(b, a)), 2); }

// Any value other than the two named gives "0". The own segment P writes this code twice, at 61
// and 62, while the one carried by Banco do Brasil writes it at 61 and leaves 62 blank.
std::string Emissao(TEmissaoBoleto e) {
    switch (e) {
        case TEmissaoBoleto::ebBancoEmite: return "1";
        case TEmissaoBoleto::ebClienteEmite: return "2";
        default: return "0";
    }
}

// Anything but adSim counts as not accepted. The own CNAB 400 does not use these letters:
// Detalhe400 writes "1" or "0" for the same property.
std::string Aceite(const TkwTitulo& t) { return t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N"; }

// Document kind for both CNAB 240 layouts, with "99" for kinds not listed. In the own layout only
// "02" and "05" can come out, because GerarRemessaCNAB240 sets the kind of each title before the
// segment is built. The layout carried by Banco do Brasil uses the whole table through EspecieBB,
// which turns "05" into "99".
std::string Especie240(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil: return "02";
        case edDuplicataServico: return "04";
        case edDuplicataServicoIndicacao: return "05";
        case edLetraCambio: return "07";
        case edNotaDebito: return "19";
        case edNotaPromissoria: return "12";
        case edRecibo: return "17";
        default: return "99";
    }
}

// Protest code of the segment P: "8" negativation, "1" protest, "3" neither.
char CodigoProtesto(const TkwTitulo& t) {
    // The type and its own date must both be there. A title marked for negativation without
    // DataNegativacao does not fall back to protest, even if DataProtesto is filled: the next test
    // asks for tpProtestar, so the result is '3'.
    if (t.TipoProtesto == TTipoProtesto::tpNegativar && Depois0(t.DataNegativacao)) return '8';
    if (t.TipoProtesto == TTipoProtesto::tpProtestar && Depois0(t.DataProtesto)) return '1';
    return '3';
}

// Positions 221-223 of a segment P: the protest code and its days after the due date.
std::string Protesto(const TkwTitulo& t) {
    // The code is taken once and also chooses the date, so the code and the days cannot disagree.
    // A title due on 10 May with protest on 15 May gives code '1' and 5 days; with code '3' the
    // days are "00" and neither date is looked at.
    const char codigo = CodigoProtesto(t);
    return Bloco("segmento P (protesto)", 221, 223,
                 {
                     {221, 1, L, std::string(1, codigo)},
                     {222, 2, L,
                      codigo == '8'   ? DiasDe(t.DataNegativacao, t.DataVencimento)
                      : codigo == '1' ? DiasDe(t.DataProtesto, t.DataVencimento)
                                      : "00"},
                 });
}

// The inscription of the payer or beneficiary in two characters.
std::string Inscricao2(TTipoInscricao tipo) {
    // The switch has no default, so a compiler can warn when an enumerator is added and not
    // handled here. tiNenhum leaves the switch and shares the final "00", as would a value outside
    // the enumeration.
    switch (tipo) {
        case TTipoInscricao::tiPessoaFisica: return "01";
        case TTipoInscricao::tiPessoaJuridica: return "02";
        case TTipoInscricao::tiOutro: return "03";
        case TTipoInscricao::tiNenhum: break;
    }
    return "00";
}

// An amount with four implied decimals in a field of the width; one that does not fit is refused.
std::string QuatroDecimais(platform::Currency valor, int largura) {
    // raw() is the amount as a whole number of ten-thousandths, so no rounding takes place: 2.50
    // becomes 25000.
    const std::string r = std::to_string(valor.raw());
    // The size is checked before the field is made, so an amount too large stops the file and is
    // not cut. In six positions the largest amount is 99.9999 (999999); 100.00 gives 1000000,
    // seven digits, and is refused. A negative amount is refused too, since its minus sign would
    // count as a digit.
    if (valor.raw() < 0 || r.size() > static_cast<std::size_t>(largura))
        Falhar("Valor " + valor.toString() + " não cabe no campo de " + std::to_string(largura) +
               " dígitos do arquivo remessa");
    return N(r, largura);
}

// ---- CNAB 240, own layout

// Agency, its digit, account and its digit from position pPrimeira (19 positions).
std::string Conta240(const TkwContaBancaria& c, int pPrimeira) {
    // The positions are absolute and move with pPrimeira, so the same block serves at 53 in the
    // file header, 54 in the lot header and 18 in the segment P. From 53 the parts fall at 53, 58,
    // 59 and 71, which is where kHeaderProprio reads them back from a return. A new width here
    // must keep the total of 5 + 1 + 12 + 1 = 19.
    return Bloco("conta", pPrimeira, pPrimeira + 18,
                 {
                     {pPrimeira, 5, N, c.CodigoAgencia},
                     {pPrimeira + 5, 1, A, c.DigitoAgencia},
                     {pPrimeira + 6, 12, N, c.NumeroConta},
                     {pPrimeira + 18, 1, A, c.DigitoConta},
                 });
}

std::string HeaderArquivo240(const TkwCobranca& c, const TkwCedente& ced) {
    // The moment is taken once, so that the date at 144 and the time at 152 belong to the same
    // instant, even around midnight.
    const platform::Timestamp agora = MomentoGravacao(c);
    // Position 143 holds "1" for a remittance; LerRetornoCNAB240 looks for "2" at the same place.
    // Position 158 is a constant 1 here, and the driver's NumeroArquivo goes out at 184 of the lot
    // header.
    return Registro240("header de arquivo", {
                                                {1, 3, L, kCodigo},
                                                {4, 4, L, "0000"},
                                                {8, 1, L, "0"},
                                                {9, 9, A, ""},
                                                {18, 1, L, Inscricao240(ced.TipoInscricao)},
                                                {19, 14, N, ExtrairDigitos(ced.NumeroCPFCGC)},
                                                {33, 20, A, ""},
                                                {53, 19, L, Conta240(ced.ContaBancaria(), 53)},
                                                {72, 1, L, "0"},
                                                {73, 30, A, ced.Nome},
                                                {103, 30, A, kNome},
                                                {133, 10, A, ""},
                                                {143, 1, L, "1"},
                                                {144, 8, L, ddmmyyyy(platform::dateOf(agora))},
                                                {152, 6, L, hhmmss(agora)},
                                                {158, 6, N, 1},
                                                {164, 3, L, "081"},
                                                {167, 5, L, "00000"},
                                                {172, 69, A, ""},
                                            });
}

// Opens the single lot, 0001, that holds the segments of all the titles. The document of the
// beneficiary takes 15 positions here against 14 in the file header, which moves the account block
// from 53 to 54. The date at 192 is the driver's DataArquivo, not the moment of writing used by
// the file header.
std::string HeaderLote240(const TkwCobranca& c, const TkwCedente& ced) {
    return Registro240("header de lote", {
                                             {1, 3, L, kCodigo},
                                             {4, 4, L, "0001"},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, L, "  "},
                                             {14, 3, L, "040"},
                                             {17, 1, L, " "},
                                             {18, 1, L, Inscricao240(ced.TipoInscricao)},
                                             {19, 15, N, ExtrairDigitos(ced.NumeroCPFCGC)},
                                             {34, 20, A, ""},
                                             {54, 19, L, Conta240(ced.ContaBancaria(), 54)},
                                             {73, 1, L, " "},
                                             {74, 30, A, ced.Nome},
                                             {104, 80, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, N, 0},
                                             {208, 33, A, ""},
                                         });
}

// The main record of a title in the own layout. The account comes from the title's own
// beneficiary, while both headers take theirs from the first title. The document kind at 107 must
// already be set to agree with the protest code at 221, which GerarRemessaCNAB240 does just before
// the call.
std::string SegmentoP(const TkwTitulo& t, int seq) {
    // This flag governs the kind at 118, the date at 119 and the amount at 127 together. Without a
    // positive amount they are "0", eight zeros and zero, whatever DataMoraJuros holds; with one,
    // the kind is "2" for a percentage and "1" for an amount.
    const bool juros = Positivo(t.ValorMoraJuros);
    // The discount is recognised by its date, not by its amount: the kind at 142 and the date at
    // 143 both follow this flag.
    const bool desconto = Depois0(t.DataDesconto);
    return Registro240("segmento P",
                       {
                           {1, 17, L, InicioSegmento240(kCodigo, seq, 'P', t.OcorrenciaOriginal)},
                           {18, 19, L, Conta240(t.Cedente().ContaBancaria(), 18)},
                           {37, 1, L, " "},
                           {38, 10, N, ExtrairDigitos(t.NossoNumero)},
                           {48, 2, N, t.ParcelaNossonumero},
                           {50, 2, N, t.Carteira},
                           {52, 1, L, "1"},
                           {53, 5, A, ""},
                           {58, 1, A, t.Carteira},
                           {59, 1, L, "0"},
                           {60, 1, L, " "},
                           {61, 1, L, Emissao(t.EmissaoBoleto)},
                           {62, 1, L, Emissao(t.EmissaoBoleto)},
                           {63, 15, A, t.NumeroDocumento},
                           {78, 8, L, ddmmyyyy(t.DataVencimento)},
                           {86, 15, Centavos, t.ValorDocumento},
                           {101, 5, L, "00000"},
                           {106, 1, L, " "},
                           {107, 2, L, Especie240(t.EspecieDocumento)},
                           {109, 1, L, Aceite(t)},
                           {110, 8, L, ddmmyyyy(t.DataDocumento)},
                           {118, 1, L, juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "0"},
                           {119, 8, L, juros ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)},
                           {127, 15, Centavos, juros ? t.ValorMoraJuros : platform::Currency{}},
                           {142, 1, L, desconto ? "1" : "0"},
                           {143, 8, L, desconto ? ddmmyyyy(t.DataDesconto) : Zeros(8)},
                           {151, 15, Centavos, t.ValorDesconto},
                           {166, 15, Centavos, t.ValorIOF},
                           {181, 15, Centavos, t.ValorAbatimento},
                           {196, 25, A, t.SeuNumero},
                           {221, 3, L, Protesto(t)},
                           {224, 1, L, "0"},
                           {225, 3, A, ""},
                           {228, 2, L, "09"},
                           {230, 10, N, 0},
                           {240, 1, L, " "},
                       });
}

// The payer of the title, written right after its segment P. This layout sends no guarantor: the
// fields from 154 on are constant zeros and blanks, where SegmentoQBB writes the data of
// SacadorAvalista.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(kCodigo, seq, 'Q', t.OcorrenciaOriginal)},
                                         {18, 1, L, Inscricao240(s.TipoInscricao)},
                                         {19, 15, N, ExtrairDigitos(s.NumeroCPFCGC)},
                                         {34, 40, A, s.Nome},
                                         {74, 40, A, s.Endereco().Rua},
                                         {114, 15, A, s.Endereco().Bairro},
                                         {129, 8, N, ExtrairDigitos(s.Endereco().CEP.str())},
                                         {137, 15, A, s.Endereco().Cidade},
                                         {152, 2, A, s.Endereco().Estado.str()},
                                         {154, 1, L, "0"},
                                         {155, 15, N, 0},
                                         {170, 40, A, ""},
                                         {210, 3, L, "000"},
                                         {213, 28, A, ""},
                                     });
}

// The fine of a title. The kind "2" at 66 is fixed and the percentage is not tested here, because
// GerarRemessaCNAB240 calls this only when PercMultaAtraso is positive. The fine starts on the day
// after the due date: a title due on 31 January carries 1 February at 67.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    return Registro240("segmento R", {
                                         {1, 17, L, InicioSegmento240(kCodigo, seq, 'R', t.OcorrenciaOriginal)},
                                         {18, 1, L, "0"},
                                         {19, 8, N, 0},
                                         {27, 15, N, 0},
                                         {42, 1, L, "0"},
                                         {43, 8, N, 0},
                                         {51, 15, N, 0},
                                         {66, 1, L, "2"},
                                         {67, 8, L, ddmmyyyy(t.DataVencimento + std::chrono::days{1})},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 110, A, ""},
                                         {200, 8, N, 0},
                                         {208, 3, L, "000"},
                                         {211, 5, L, "00000"},
                                         {216, 1, L, " "},
                                         {217, 12, N, 0},
                                         {229, 1, L, " "},
                                         {230, 1, L, " "},
                                         {231, 1, L, "0"},
                                         {232, 9, A, ""},
                                     });
}

// ---- CNAB 240 of the collection carried by Banco do Brasil

std::string EspecieBB(TEspecieDocumento e) { return e == edDuplicataServicoIndicacao ? "99" : Especie240(e); }

// The one difference from Inscricao2 is tiOutro, which gives "00" instead of "03". SegmentoQBB
// applies the same exception to the payer in place.
std::string InscricaoAvalistaBB(TTipoInscricao tipo) {
    return tipo == TTipoInscricao::tiOutro ? "00" : Inscricao2(tipo);
}

// Positions 1-17 of a segment of this layout: no bank or lot code, only the record type.
std::string InicioSegmentoBB(int seq, char segmento, std::string_view movimento) {
    return Bloco("início de segmento", 1, 17,
                 {
                     {1, 3, N, 0},
                     {4, 4, N, 0},
                     {8, 1, L, "3"},
                     {9, 5, N, seq},
                     {14, 1, L, std::string(1, segmento)},
                     {15, 1, L, " "},
                     {16, 2, N, movimento},
                 });
}

// The codes for interest are one higher than in the own segment P: "1" none, "2" amount, "3"
// percentage, against "0", "1", "2" there. The interest has no date here, so its amount begins at
// 119 and not at 127. Positions 18 to 40 stay blank in place of the account, and the nosso número
// takes 17 positions from 41. The title's kind is sent as it stands, not replaced as in the own
// layout.
std::string SegmentoPBB(const TkwTitulo& t, int seq) {
    const bool juros = Positivo(t.ValorMoraJuros);
    return Registro240("segmento P",
                       {
                           {1, 17, L, InicioSegmentoBB(seq, 'P', t.OcorrenciaOriginal)},
                           {18, 23, A, ""},
                           {41, 17, N, ExtrairDigitos(t.NossoNumero)},
                           {58, 1, L, "9"},
                           {59, 2, L, EspecieBB(t.EspecieDocumento)},
                           {61, 1, L, Emissao(t.EmissaoBoleto)},
                           {62, 1, L, " "},
                           {63, 15, A, t.NumeroDocumento},
                           {78, 8, L, ddmmyyyy(t.DataVencimento)},
                           {86, 15, Centavos, t.ValorDocumento},
                           {101, 6, L, "000000"},
                           {107, 1, L, Aceite(t)},
                           {108, 2, A, ""},
                           {110, 8, L, ddmmyyyy(t.DataDocumento)},
                           {118, 1, L, juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "3" : "2") : "1"},
                           {119, 15, Centavos, juros ? t.ValorMoraJuros : platform::Currency{}},
                           {134, 9, N, 0},
                           {143, 8, L, Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)},
                           {151, 15, Centavos, t.ValorDesconto},
                           {166, 15, A, ""},
                           {181, 15, Centavos, t.ValorAbatimento},
                           {196, 25, A, t.SeuNumero},
                           {221, 3, L, Protesto(t)},
                           {224, 4, L, "0000"},
                           {228, 2, L, "09"},
                           {230, 10, N, 0},
                           {240, 1, L, "0"},
                       });
}

// Payer and guarantor of the title. The type of inscription takes two positions and the document
// 14, where the own layout uses one and 15, so the payer's name still begins at 34 and the
// guarantor's at 170. The type must not be widened without shortening the document.
std::string SegmentoQBB(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    const TkwPessoa& a = t.SacadorAvalista();
    return Registro240("segmento Q",
                       {
                           {1, 17, L, InicioSegmentoBB(seq, 'Q', t.OcorrenciaOriginal)},
                           {18, 2, L, s.TipoInscricao == TTipoInscricao::tiOutro ? "00" : Inscricao2(s.TipoInscricao)},
                           {20, 14, N, ExtrairDigitos(s.NumeroCPFCGC)},
                           {34, 40, A, s.Nome},
                           {74, 40, A, s.Endereco().Rua},
                           {114, 15, A, s.Endereco().Bairro},
                           {129, 8, N, ExtrairDigitos(s.Endereco().CEP.str())},
                           {137, 15, A, s.Endereco().Cidade},
                           {152, 2, A, s.Endereco().Estado.str()},
                           {154, 2, L, InscricaoAvalistaBB(a.TipoInscricao)},
                           {156, 14, N, ExtrairDigitos(a.NumeroCPFCGC)},
                           {170, 40, A, a.Nome},
                           {210, 31, A, ""},
                       });
}

// The one header of this layout, with no lot header after it; record type "1" and "R" at 8 and 9
// mark a remittance. Account and digit are joined to fill the eleven positions from 30, and
// kHeaderBancoBrasil reads them apart again, ten positions from 30 and one at 40.
std::string HeaderBB(const TkwCobranca& c, const TkwCedente& ced) {
    return Registro240("header", {
                                     {1, 3, L, kCodigo},
                                     {4, 4, L, "0000"},
                                     {8, 1, L, "1"},
                                     {9, 1, L, "R"},
                                     {10, 7, N, 0},
                                     {17, 2, A, ""},
                                     {19, 4, N, ced.ContaBancaria().CodigoAgencia},
                                     {23, 7, N, ced.CodigoCedente},
                                     {30, 11, N, ced.ContaBancaria().NumeroConta + ced.ContaBancaria().DigitoConta},
                                     {41, 30, A, ""},
                                     {71, 30, A, ced.Nome},
                                     {101, 80, A, ""},
                                     {181, 8, N, 0},
                                     {189, 8, L, ddmmyyyy(DataGravacao(c))},
                                     {197, 11, N, 0},
                                     {208, 33, A, ""},
                                 });
}

// The trailer counts the header, two segments per title and itself, and sums the amounts.
std::string TrailerBB(int titulos, platform::Currency soma) {
    // Three titles give 2 * 3 + 2 = 8 records. The formula holds only while
    // GerarRemessaCNAB240BancoBrasil writes exactly a segment P and a segment Q per title; a
    // further optional segment would need a real count here.
    return Registro240("trailer", {
                                      {1, 7, N, 0},
                                      {8, 1, L, "5"},
                                      {9, 9, A, ""},
                                      {18, 6, N, 2 * titulos + 2},
                                      {24, 17, Centavos, soma},
                                      {41, 6, N, 0},
                                      {47, 194, A, ""},
                                  });
}

// ---- CNAB 400, own layout

std::string Comando400(const TkwTitulo& t) {
    // The command comes from TipoOcorrencia, while the other three layouts send OcorrenciaOriginal
    // as the caller filled it. There is no return after Falhar, so the function relies on that
    // call not coming back.
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaDebitarEmConta: return "34";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        case toRemessaDispensarJuros: return "11";
        case toRemessaAlterarNomeEnderecoSacado: return "12";
        case toRemessaAlterarNumeroControle: return "08";
        case toRemessaOutrasOcorrencias: return "31";
        default: break;
    }
    // A command the layout has no code for must not reach the bank as another one.
    Falhar(Mensagem(mensagens::kOcorrenciaInvalida, {t.NossoNumero, t.SeuNumero}));
}

// These codes differ from those of Especie240 and the two tables cannot be exchanged: a mercantile
// duplicate is "01" here and "02" there, a receipt "05" here and "17" there. Kinds not listed go
// out as "99".
std::string Especie400(TEspecieDocumento e) {
    switch (e) {
        case edApoliceSeguro: return "20";
        case edCheque: return "10";
        case edDuplicataMercantil: return "01";
        case edDuplicataRural: return "06";
        case edDuplicataServico: return "12";
        case edFatura: return "18";
        case edLetraCambio: return "08";
        case edMensalidadeEscolar: return "21";
        case edNotaDebito: return "13";
        case edNotaPromissoria: return "02";
        case edNotaSeguro: return "03";
        case edParcelaConsorcio: return "22";
        case edRecibo: return "05";
        case edTriplicataMercantil: return "14";
        case edTriplicataServico: return "15";
        case edWarrant: return "09";
        default: return "99";
    }
}

// The parcel of a document number: what follows its first hyphen, or all but its last character.
std::string Parcela(const std::string& numero) {
    // The cut is at the first hyphen, so "1234-02" gives "02" and "10-2-3" gives "2-3". Without a
    // hyphen "12345" gives "1234". Detalhe400 puts the result in the two positions from 75.
    const std::size_t hifen = numero.find('-');
    if (hifen != std::string::npos) return numero.substr(hifen + 1);
    // The length is tested before one is taken from it, so an empty document number gives an empty
    // parcel and not a count below zero.
    return platform::text::leftChars(numero,
                                     platform::text::length(numero) > 0 ? platform::text::length(numero) - 1 : 0);
}

// First record of the file, hence the fixed number "000001" at 395. It identifies the beneficiary
// by agency and CodigoCedente; the account itself goes in each detail. The file number stands at
// 101 in seven positions, the same place from which kArquivoProprio400 reads it in a return.
std::string Header400(const TkwCobranca& c, const TkwCedente& ced) {
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 8, L, "COBRANÇA"},
                                     {20, 7, A, ""},
                                     {27, 4, N, ced.ContaBancaria().CodigoAgencia},
                                     {31, 1, N, ced.ContaBancaria().DigitoAgencia},
                                     {32, 8, N, ced.CodigoCedente},
                                     {40, 1, A, ced.DigitoCodigoCedente},
                                     {41, 6, A, ""},
                                     {47, 30, A, ced.Nome},
                                     {77, 3, L, kCodigo},
                                     {80, 15, A, "BANCOOBCED"},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 7, N, c.NumeroArquivo},
                                     {108, 287, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// One record per title, numbered by the seq the caller passes. Building it can fail, in Comando400
// for a command without a code and in QuatroDecimais for interest or a fine that does not fit six
// positions, and then no record is returned. An inscription other than a natural person is written
// "02", for the beneficiary at 2 and for the payer at 219. The days at 392 depend on DataProtesto
// alone, not on TipoProtesto as in the CNAB 240 layouts.
std::string Detalhe400(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    return Registro400("detalhe",
                       {
                           {1, 1, L, "1"},
                           {2, 2, L, t.Cedente().TipoInscricao == TTipoInscricao::tiPessoaFisica ? "01" : "02"},
                           {4, 14, A, t.Cedente().NumeroCPFCGC},
                           {18, 4, N, c.CodigoAgencia},
                           {22, 1, A, c.DigitoAgencia},
                           {23, 8, N, c.NumeroConta},
                           {31, 1, A, c.DigitoConta},
                           {32, 6, N, 0},
                           {38, 25, A, ""},
                           {63, 12, N, t.NossoNumero},
                           {75, 2, N, Parcela(t.NumeroDocumento)},
                           {77, 2, L, "00"},
                           {79, 3, A, ""},
                           {82, 1, L, " "},
                           {83, 3, A, ""},
                           {86, 3, L, "000"},
                           {89, 1, L, "0"},
                           {90, 5, L, "00000"},
                           {95, 1, L, "0"},
                           {96, 10, A, ""},
                           {106, 1, L, t.NossoNumero.empty() ? "1" : "2"},
                           {107, 2, N, t.Carteira},
                           {109, 2, L, Comando400(t)},
                           {111, 10, N, t.NumeroDocumento},
                           {121, 6, L, ddmmyy(t.DataVencimento)},
                           {127, 13, Centavos, t.ValorDocumento},
                           {140, 3, L, kCodigo},
                           {143, 4, N, c.CodigoAgencia},
                           {147, 1, A, c.DigitoAgencia},
                           {148, 2, L, Especie400(t.EspecieDocumento)},
                           {150, 1, L, t.AceiteDocumento == TAceiteDocumento::adSim ? "1" : "0"},
                           {151, 6, L, ddmmyy(t.DataDocumento)},
                           {157, 2, N, t.Instrucao1},
                           {159, 2, N, t.Instrucao2},
                           {161, 6, L, QuatroDecimais(t.ValorMoraJuros, 6)},
                           {167, 6, L, QuatroDecimais(t.PercMultaAtraso, 6)},
                           {173, 1, L, "2"},
                           {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : Zeros(6)},
                           {180, 13, Centavos, t.ValorDesconto},
                           {193, 13, Z, "9"},
                           {206, 13, Centavos, t.ValorAbatimento},
                           {219, 2, L, s.TipoInscricao == TTipoInscricao::tiPessoaFisica ? "01" : "02"},
                           {221, 14, N, s.NumeroCPFCGC},
                           {235, 40, A, s.Nome},
                           {275, 37, A, s.Endereco().Rua},
                           {312, 15, A, s.Endereco().Bairro},
                           {327, 8, N, s.Endereco().CEP.str()},
                           {335, 15, A, s.Endereco().Cidade},
                           {350, 2, A, s.Endereco().Estado.str()},
                           {352, 40, A, ""},
                           {392, 2, L, Depois0(t.DataProtesto) ? DiasDe(t.DataProtesto, t.DataVencimento) : "00"},
                           {394, 1, L, " "},
                           {395, 6, N, seq},
                       });
}

// ---- CNAB 400 of the collection carried by Bradesco

bool Vortelma(const TkwTitulo& t) {
    // Tells whether the beneficiary is the one client with its own form of company code. The name
    // is compared in upper case and as a part of the whole, so the spelling in small letters and
    // words around it make no difference. HeaderBradesco asks this of the first title and
    // DetalheBradesco of each title.
    return platform::text::upper(t.Cedente().Nome).find("VORTELMA") != std::string::npos;
}

std::string HeaderBradesco(const TkwCobranca& c, const TkwTitulo& primeiro) {
    // Header data comes from the first title alone, so the titles of one file are expected to
    // share their beneficiary.
    const TkwCedente& ced = primeiro.Cedente();
    // The company code: the beneficiary code alone for one client, else agency, digit and code.
    const std::string empresa = Vortelma(primeiro)
                                    ? N(ced.CodigoCedente, 20)
                                    : N(ced.ContaBancaria().CodigoAgencia, 12) +
                                          N(ced.ContaBancaria().DigitoAgencia, 1) + N(ced.CodigoCedente, 7);
    // Both forms of the company code fill the 20 positions from 27: one number of 20, or 12 + 1 +
    // 7 = 20. The name at 47 is that of the first title's guarantor, not of its beneficiary, while
    // the bank's number and name come from the beneficiary's account.
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 20, L, empresa},
                                     {47, 30, A, primeiro.SacadorAvalista().Nome},
                                     {77, 3, N, ced.ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, ced.ContaBancaria().Banco.Nome()},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 8, A, ""},
                                     {109, 2, L, "SX"},
                                     {111, 7, N, c.NumeroArquivo},
                                     {118, 277, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

std::string DetalheBradesco(const TkwTitulo& t, std::int64_t seq) {
    // The account read here is used in the beneficiary block at 21, and both forms of that block
    // must come to 17 positions: 4 + 5 + 1 + 6 + 1 = 17 for the one client, 9 + 1 + 7 = 17 for the
    // others.
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    // Decides the kind at 66 and the percentage at 67 together, so a title without a positive fine
    // has "0" and a zero amount. Position 93 works in a similar way from the nosso número: "1"
    // when it is empty, "2" when the title brings one.
    const bool multa = Positivo(t.PercMultaAtraso);
    // The beneficiary: portfolio, agency and account for one client, else agency and code.
    const std::string beneficiario =
        Vortelma(t) ? N(t.Carteira, 4) + N(c.CodigoAgencia, 5) + N(c.DigitoAgencia, 1) + N(c.NumeroConta, 6) +
                          N(c.DigitoConta, 1)
                    : N(c.CodigoAgencia, 9) + N(c.DigitoAgencia, 1) + N(t.Cedente().CodigoCedente, 7);
    // A party without inscription is written "00" (not informed), never the code of the title before.
    return Registro400("detalhe",
                       {
                           {1, 1, L, "1"},
                           {2, 19, N, 0},
                           {21, 17, L, beneficiario},
                           {38, 25, A, t.NumeroDocumento},
                           {63, 3, L, "000"},
                           {66, 1, L, multa ? "2" : "0"},
                           {67, 4, Centavos, multa ? t.PercMultaAtraso : platform::Currency{}},
                           {71, 12, N, t.NossoNumero},
                           {83, 10, N, 0},
                           {93, 1, L, t.NossoNumero.empty() ? "1" : "2"},
                           {94, 1, L, "N"},
                           {95, 14, A, ""},
                           {109, 2, N, t.OcorrenciaOriginal},
                           {111, 10, A, t.NumeroDocumento},
                           {121, 6, L, ddmmyy(t.DataVencimento)},
                           {127, 13, Centavos, t.ValorDocumento},
                           {140, 8, N, 0},
                           {148, 2, L, "01"},
                           {150, 1, L, Aceite(t)},
                           {151, 6, L, ddmmyy(t.DataDocumento)},
                           {157, 2, N, t.Instrucao1},
                           {159, 2, N, t.Instrucao2},
                           {161, 13, Centavos, t.ValorMoraJuros},
                           {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : Zeros(6)},
                           {180, 13, Centavos, t.ValorDesconto},
                           {193, 13, N, 0},
                           {206, 13, Centavos, t.ValorAbatimento},
                           {219, 2, L, Inscricao2(s.TipoInscricao)},
                           {221, 14, N, s.NumeroCPFCGC},
                           {235, 40, A, s.Nome},
                           {275, 40, A, s.Endereco().Rua + " " + s.Endereco().Cidade + "-" + s.Endereco().Estado.str()},
                           {315, 12, A, ""},
                           {327, 8, Z, s.Endereco().CEP.str()},
                           {335, 1, L, " "},
                           {336, 14, N, t.SacadorAvalista().NumeroCPFCGC},
                           {350, 2, L, Inscricao2(t.Cedente().TipoInscricao)},
                           {352, 43, A, t.SacadorAvalista().Nome},
                           {395, 6, N, seq},
                       });
}

// The record of a title's instructions (type 2).
std::string MensagensBradesco(const TkwTitulo& t, const std::string& texto, std::int64_t seq) {
    // Its seq is its own number in the file, one after that of the detail it follows, and not a
    // copy of the detail's number.
    return Registro400("mensagens", {
                                        {1, 1, L, "2"},
                                        {2, 320, A, texto},
                                        {322, 45, A, ""},
                                        {367, 3, N, t.Carteira},
                                        {370, 25, A, ""},
                                        {395, 6, N, seq},
                                    });
}

// Makes one running text of the instruction lines, since a record cannot hold line breaks of its
// own. The lines "A" and "B" become "A B " with a space after the last one too. Without lines the
// result is empty, and the caller uses that to leave the record out.
std::string TextoInstrucoes(const TkwTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes()) texto += linha + "\r\n";
    std::string r;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A pair of carriage return and line feed becomes one space; the extra step of i passes
        // over the line feed, which would otherwise be copied on the next turn. The test of i + 1
        // keeps the look ahead inside the text.
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            r += ' ';
            ++i;
        } else {
            // A carriage return without its line feed, or a tab, also becomes a space, so the text
            // keeps its length in these cases.
            r += texto[i] == '\r' || texto[i] == '\t' ? ' ' : texto[i];
        }
    }
    return r;
}

// ---- Readers

bool InteiroValido(std::string_view texto) {
    // The number read is thrown away: the call is made to see whether it fails. Only
    // platform::Exception means "not a number"; anything else thrown passes on to the caller.
    try {
        LerInteiro(texto);
        return true;
    } catch (const platform::Exception&) { return false; }
}

// The nosso número of the own CNAB 400 has twelve digits, up to 999999999999, well above the
// 2147483647 of a signed 32-bit integer, so it is read in 64 bits.
std::int64_t LerInteiro64(std::string_view texto) { return platform::decimalToInt64(texto); }

// Several codes share a kind: 3, 24 and 99 are all a refused entry, and 27, 30 and 32 a refused
// command. Codes 35, 68 and 69 have a text in VerificaOcorrenciaOriginal but no case here, so they
// arrive as toRetornoOutrasOcorrencias. A number not listed is no error.
TTipoOcorrencia TipoOcorrencia400(int codigo) {
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3:
        case 24:
        case 99: return toRetornoRegistroRecusado;
        case 6: return toRetornoLiquidado;
        case 9:
        case 10: return toRetornoBaixado;
        case 11: return toRetornoTituloEmSer;
        case 12: return toRetornoAbatimentoConcedido;
        case 13: return toRetornoAbatimentoCancelado;
        case 14: return toRetornoVencimentoAlterado;
        case 15: return toRetornoLiquidadoEmCartorio;
        case 17: return toRetornoLiquidadoSemRegistro;
        case 18: return toRetornoAcertoDepositaria;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 21: return toRetornoDadosAlterados;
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

// The segment T of both CNAB 240 returns: the own layout, and the one carried by Banco do Brasil
// one position further on from the operation (of two digits) onwards. The nosso número is kept as
// a number where it is one.
void OcorrenciaT(TkwTitulo& t, std::string_view v) {
    // Keeps the code as it came, its text and its kind. The text comes from the same table as for
    // CNAB 400, but the kind from the common CNAB 240 mapping, not from TipoOcorrencia400. The
    // kind must be set before the segment U of the title is read, because the credit date there
    // depends on it.
    t.OcorrenciaOriginal = v;
    t.DescricaoOcorrenciaOriginal = TkwBanco756::VerificaOcorrenciaOriginal(v);
    t.TipoOcorrencia = TipoOcorrenciaFebraban240(LerInteiro(v));
}
void NossoNumeroT(TkwTitulo& t, std::string_view v) {
    // Reading as a number drops the leading zeros: "0000012345" becomes "12345". A text that is
    // not a number is kept as it came instead of stopping the whole return.
    t.NossoNumero = InteiroValido(v) ? std::to_string(LerInteiro(v)) : std::string(v);
}
// The tables cut one or two digits for this field, at most 99, so the value fits the eight bits.
void OperacaoT(TkwTitulo& t, std::string_view v) { t.SetOperacao(static_cast<std::uint8_t>(LerInteiro(v))); }
void NomeSacadoT(TkwTitulo& t, std::string_view v) { t.Sacado.Nome = trim(v); }

// An entry gives the first position, counted from 1, the width, a name, and the function that
// stores the cut text in the title. The entries need not follow the order of the record: SeuNumero
// at 106 stands before DataVencimento at 74.
constexpr TLeitura kSegmentoTProprio[] = {
    {16, 2, "OcorrenciaOriginal", OcorrenciaT},
    {38, 10, "NossoNumero", NossoNumeroT},
    {58, 1, "Operacao", OperacaoT},
    {59, 15, "NumeroDocumento", Aparado<&TkwTitulo::NumeroDocumento>},
    {106, 25, "SeuNumero", Aparado<&TkwTitulo::SeuNumero>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {82, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {133, 1, "Sacado.TipoInscricao", InscricaoSacado},
    {134, 15, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {149, 40, "Sacado.Nome", NomeSacadoT},
    {199, 15, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {214, 10, "MotivoRejeicaoComando", Aparado<&TkwTitulo::MotivoRejeicaoComando>},
};
// The operation takes 58 and 59 here, so the fields after it begin one later: the document number
// at 60 instead of 59, the due date at 75 instead of 74, the fee at 200 instead of 199. The type
// of inscription is also two wide, and the document gives up one position for it, 14 instead of
// 15, which keeps the shift at one for the name at 150.
constexpr TLeitura kSegmentoTBancoBrasil[] = {
    {16, 2, "OcorrenciaOriginal", OcorrenciaT},
    {38, 10, "NossoNumero", NossoNumeroT},
    {58, 2, "Operacao", OperacaoT},
    {60, 15, "NumeroDocumento", Aparado<&TkwTitulo::NumeroDocumento>},
    {107, 25, "SeuNumero", Aparado<&TkwTitulo::SeuNumero>},
    {75, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {83, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {134, 2, "Sacado.TipoInscricao", InscricaoSacado},
    {136, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {150, 40, "Sacado.Nome", NomeSacadoT},
    {200, 15, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {215, 10, "MotivoRejeicaoComando", Aparado<&TkwTitulo::MotivoRejeicaoComando>},
};

// The segment U of both, but for the amount paid: the credit date is that of a liquidation only.
constexpr TLeitura kSegmentoU[] = {
    {18, 15, "ValorMoraJuros", JurosOuOutrasDespesas},
    {33, 15, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {48, 15, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {108, 15, "ValorOutrasDespesas", MaisOutrasDespesas},
    {123, 15, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {138, 8, "DataOcorrencia", [](TkwTitulo& t, std::string_view v) { t.DataOcorrencia = LerDataDDMMAAAA(v); }},
    {146, 8, "DataCredito",
     [](TkwTitulo& t, std::string_view v) {
         // The kind tested here was set by the segment T of the same title, so T has to be read
         // before U. For other kinds, or a date of zeros, DataCredito is not touched.
         if (t.TipoOcorrencia == toRetornoLiquidado && v != "00000000") t.DataCredito = LerDataDDMMAAAA(v);
     }},
};
// The paid amount is the one field of the segment U that the two returns hold in different places,
// 78 here and 63 in the other. It is kept apart so that kSegmentoU can serve both.
constexpr TLeitura kPagoProprio[] = {{78, 15, "ValorPago", Valor<&TkwTitulo::ValorPago>}};
constexpr TLeitura kPagoBancoBrasil[] = {{63, 15, "ValorPago", Valor<&TkwTitulo::ValorPago>}};

// The header's beneficiary, which every title of a CNAB 240 return takes.
constexpr TLeitura kHeaderProprio[] = {
    {1, 3, "Cedente.ContaBancaria.Banco", BancoCedente},
    {53, 5, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {58, 1, "Cedente.ContaBancaria.DigitoAgencia", TextoConta<&TkwContaBancaria::DigitoAgencia>},
    {59, 12, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {71, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {73, 30, "Cedente.Nome", NomeCedente},
};
// Mirrors what HeaderBB writes: agency and digit at 19 to 22, beneficiary code at 23 to 29,
// account and digit at 30 to 40. Unlike kHeaderProprio it reads CodigoCedente, so this reader has
// no need to clear it.
constexpr TLeitura kHeaderBancoBrasil[] = {
    {1, 3, "Cedente.ContaBancaria.Banco", BancoCedente},
    {19, 3, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {22, 1, "Cedente.ContaBancaria.DigitoAgencia", TextoConta<&TkwContaBancaria::DigitoAgencia>},
    {23, 7, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {30, 10, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {40, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {71, 30, "Cedente.Nome", NomeCedente},
};

// The driver's file date and number of the header carried by Banco do Brasil.
constexpr TLeituraDe<TkwCobranca> kArquivoBancoBrasil240[] = {
    {189, 8, "DataArquivo", Data8Exata<&TkwCobranca::DataArquivo>},
    {181, 8, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};

// The tables of one of the CNAB 240 returns.
struct TLeitura240 {
    // The spans own nothing and point at the constant tables above, which live as long as the
    // program. A table made inside a function would be gone before the walk used it.
    std::span<const TLeitura> segmentoT;
    std::span<const TLeitura> pago;
};
constexpr TLeitura240 kProprio{kSegmentoTProprio, kPagoProprio};
constexpr TLeitura240 kBancoBrasil{kSegmentoTBancoBrasil, kPagoBancoBrasil};

// The details of both CNAB 240 returns through the frame's walk, which takes segments of record
// type 3 only (lot headers are passed over): the own layout's from line 0 while below the line count
// minus 3, the one carried by Banco do Brasil from line 1 while below the count minus 2.
void LerDetalhes240(const TLinhasRetorno& Retorno, std::size_t pInicio, std::size_t pLinhasFinais, const TLeitura240& p,
                    TTituloRetorno& trabalho) {
    TkwTitulo& titulo = trabalho.Titulo();
    // The caller has already read the header into the working title, and nothing of a detail has
    // been read yet. A header field set after this call would come too late to be part of the
    // fixed state.
    trabalho.FixarCabecalho();
    // A segment T gives its title the header's beneficiary as a company without its inscription:
    // made once here and shared, not copied into each title.
    TkwTitulo empresa;
    // Takes the header's beneficiary first, then replaces only the type and the document, so bank,
    // agency, account and name remain those of the header.
    empresa.CompartilharCedente(titulo);
    empresa.Cedente().TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    empresa.Cedente().NumeroCPFCGC.clear();
    // The first callback does nothing. The second starts a title from its segment T, the third
    // completes it from the segment U, and the last adds the finished title to the list.
    PercorrerLote240(
        Retorno, [](std::string_view) {},
        [&](std::string_view l) {
            // Done again for each segment T, before its fields are read. No entry of the T, U or
            // paid amount tables writes to the beneficiary, which is why the titles can share one.
            titulo.CompartilharCedente(empresa);
            LerCampos(titulo, l, p.segmentoT);
        },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoU);
            LerCampos(titulo, l, p.pago);
        },
        [&] { trabalho.Adicionar(); }, {.Inicio = pInicio, .LinhasFinais = pLinhasFinais, .SoTipo3 = true});
}

// What both CNAB 400 returns read alike from a detail.
constexpr TLeitura kDetalhe400[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {22, 3, "Carteira", Texto<&TkwTitulo::Carteira>},
    {25, 5, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {30, 7, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {37, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {109, 2, "OcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         // Does the work of OcorrenciaT for CNAB 400, but takes the kind from TipoOcorrencia400,
         // because the codes of this layout have their own mapping.
         t.OcorrenciaOriginal = v;
         t.DescricaoOcorrenciaOriginal = TkwBanco756::VerificaOcorrenciaOriginal(v);
         t.TipoOcorrencia = TipoOcorrencia400(LerInteiro(v));
     }},
    {111, 6, "DataOcorrencia", [](TkwTitulo& t, std::string_view v) { t.DataOcorrencia = LerDataDDMMAA(v); }},
    {117, 10, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {147, 6, "DataVencimento", [](TkwTitulo& t, std::string_view v) { t.DataVencimento = LerDataDDMMAAOuVazia(v); }},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {189, 13, "ValorOutrasDespesas", Valor<&TkwTitulo::ValorOutrasDespesas>},
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {280, 13, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {319, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};

// The own layout: the nosso numero as a number, a document number of 7, the credit date as
// ddmmyy of this century and the fee in 7 positions.
constexpr TLeitura kProprio400[] = {
    {63, 12, "NossoNumero", [](TkwTitulo& t, std::string_view v) { t.NossoNumero = std::to_string(LerInteiro64(v)); }},
    {117, 7, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {176, 6, "DataCredito",
     [](TkwTitulo& t, std::string_view v) {
         // The text is ddmmyy and is cut from the end to give year, month and day: "150324"
         // becomes 2000 + 24, 03 and 15. With zeros for a date, DataCredito is not touched.
         if (N(v, 6) != "000000")
             t.DataCredito = CodificarData(2000 + LerInteiro(Trecho(v, 5, 2)), LerInteiro(Trecho(v, 3, 2)),
                                           LerInteiro(Trecho(v, 1, 2)));
     }},
    {182, 7, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
};

// The collection carried by Bradesco.
constexpr TLeitura kBradesco400[] = {
    {71, 12, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {117, 10, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {296, 6, "DataCredito",
     [](TkwTitulo& t, std::string_view v) {
         // Same rule as in the own layout, at 296 instead of 176; here 176 begins the fee, which
         // is 13 positions wide. The two tables can therefore not be merged.
         if (N(v, 6) != "000000") t.DataCredito = LerDataDDMMAA(v);
     }},
};

// The CNAB 400 details of both returns, lines 1 to the second-last.
void LerDetalhes400(const TLinhasRetorno& Retorno, bool bradesco, TTituloRetorno& trabalho) {
    TkwTitulo& titulo = trabalho.Titulo();
    // Comes after LerHeader400, which put the bank and the beneficiary's name in the working
    // title, and before the first detail is read over it.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        LerCampos(titulo, l, kDetalhe400);
        // The common fields are read first, then those that differ by layout. Position 117 is read
        // twice on purpose of the tables: ten positions into SeuNumero by the common one, and
        // seven or ten into NumeroDocumento by the second.
        LerCampos(titulo, l, bradesco ? std::span<const TLeitura>(kBradesco400) : kProprio400);
        trabalho.Adicionar();
    });
}

// The beneficiary's name of both CNAB 400 return headers (the bank code is read above it), and
// the driver's file date and number of each.
constexpr TLeitura kHeader400[] = {
    {47, 30, "Cedente.Nome", NomeCedente},
};
// These entries store into the driver, not into a title, hence the other table type. The file
// number has seven positions from 101 here and five from 109 in the layout carried by Bradesco.
constexpr TLeituraDe<TkwCobranca> kArquivoProprio400[] = {
    kDataArquivo400,
    {101, 7, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};
constexpr TLeituraDe<TkwCobranca> kArquivoBradesco400[] = {
    kDataArquivo400,
    {109, 5, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};

// Checks the header before storing anything from it: first the literal of a collection return,
// then the bank. Only when both hold are the working title and the driver filled, so a refused
// file leaves the driver's date and number as they were.
void LerHeader400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, bool bradesco, TkwTitulo& titulo) {
    const std::string_view h = Retorno[0];
    const std::string texto = Copia(h, 1, 19);
    // The 19 characters are the 11 of "02RETORNO01" and the 8 of the service name. The spelling
    // with cedilla is accepted for the own layout alone.
    if (texto != "02RETORNO01COBRANCA" && (bradesco || texto != "02RETORNO01COBRANÇA"))
        Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    std::string banco = Copia(h, 77, 3);
    // A return carried by the other bank names 237, yet its titles belong to 756. When the name at
    // 80 confirms it, the code is replaced, so the test below passes and the titles get 756. Any
    // other file of 237, or one read as the own layout, is refused by that test.
    if (bradesco && banco == "237" && Copia(h, 80, 7) == "BANCOOB") banco = kCodigo;
    if (banco != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    titulo.Cedente().ContaBancaria().Banco.SetCodigo(banco);
    LerCampos(titulo, h, kHeader400);
    LerCampos(ACobranca, h,
              bradesco ? std::span<const TLeituraDe<TkwCobranca>>(kArquivoBradesco400) : kArquivoProprio400);
}

// Both the length of 400 and the name at 80 to 86 must match, since the length alone would also
// fit the own CNAB 400. LerRetorno uses it to recognise a file under laOutro and to confirm one
// under NroBancoCob 237.
bool EhBradesco(std::string_view linha) { return Tamanho(linha) == 400 && Copia(linha, 80, 7) == "BANCOOB"; }

}  // namespace

std::string_view TkwBanco756::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    // Two blanks mean that no occurrence was given, and are answered before LerInteiro is asked to
    // read them as a number.
    if (pOcorrencia == "  ") return {};
    // The views returned point at string literals, so a caller may keep one without copying it.
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "02-Entrada Confirmada"},
        {3, "03-Entrada Rejeitada"},
        {6, "06-Liquidação  normal"},
        {9, "09-Baixado Automaticamente via Arquivo"},
        {10, "10-Baixado conforme instruções da Agência"},
        {11, "11-Em Ser - Arquivo de Títulos pendentes"},
        {12, "12-Abatimento Concedido"},
        {13, "13-Abatimento Cancelado"},
        {14, "14-Vencimento Alterado"},
        {15, "15-Liquidação em Cartório"},
        {17, "17-Liquidação após baixa ou Título não registrado"},
        {18, "18-Acerto de Depositária"},
        {19, "19-Confirmação Recebimento Instrução de Protesto"},
        {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
        {21, "21-Acerto do Controle do Participante"},
        {23, "23-Entrada do Título em Cartório"},
        {24, "24-Entrada rejeitada por CEP Irregular"},
        {27, "27-Baixa Rejeitada"},
        {28, "28-Débito de tarifas/custas"},
        {30, "30-Alteração de Outros Dados Rejeitados"},
        {32, "32-Instrução Rejeitada"},
        {33, "33-Confirmação Pedido Alteração Outros Dados"},
        {34, "34-Retirado de Cartório e Manutenção Carteira"},
        {35, "35-Desagendamento do débito automático"},
        {68, "68-Acerto dos dados do rateio de Crédito"},
        {69, "69-Cancelamento dos dados do rateio"},
    };
    // Codes are compared as numbers, so "6" and "06" find the same text. A text that is not a
    // number makes LerInteiro fail, and that failure goes on to the caller.
    const int codigo = LerInteiro(pOcorrencia);
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return texto;
    // A number without a text, such as 99, gives an empty view and no failure; TipoOcorrencia400
    // may still have a kind for it.
    return {};
}

// Bank 1 goes with CNAB 240 only, bank 237 with CNAB 400 only, and any other NroBancoCob takes the
// own layouts in either format. The list of titles must not be empty where a writer takes its
// header from the first title.
bool TkwBanco756::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TLayoutArquivo layout = ACobranca.LayoutArquivo;
    if (ACobranca.NroBancoCob == 1) {
        if (layout == TLayoutArquivo::laCNAB240) return GerarRemessaCNAB240BancoBrasil(ACobranca, Remessa);
    } else if (ACobranca.NroBancoCob == 237) {
        if (layout == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400Bradesco(ACobranca, Remessa);
    } else if (layout == TLayoutArquivo::laCNAB240) {
        return GerarRemessaCNAB240(ACobranca, Remessa);
    } else if (layout == TLayoutArquivo::laCNAB400) {
        return GerarRemessaCNAB400(ACobranca, Remessa);
    }
    // Reached also when NroBancoCob is 1 or 237 with the wrong layout: 1 with laCNAB400 does not
    // fall back to the own CNAB 400 but is refused.
    Falhar(std::string(kLayoutInvalido));
}

bool TkwBanco756::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // Cleared before any check, so after a refused file the list is empty and does not show titles
    // of an earlier return.
    ACobranca.Titulos.Clear();
    // Has to come before the first line is measured below, since an empty return has no
    // Retorno[0].
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const TLayoutArquivo layout = ACobranca.LayoutArquivo;
    const std::size_t tamanho = Tamanho(Retorno[0]);
    // This test stands before those of NroBancoCob because they accept no laOutro. With it, a file
    // recognised by its header is read whatever NroBancoCob says; any other file under laOutro
    // ends in a refusal.
    if (layout == TLayoutArquivo::laOutro && EhBradesco(Retorno[0]))
        return LerRetornoCNAB400Bradesco(ACobranca, Retorno);
    if (ACobranca.NroBancoCob == 1) {
        // The layout is checked before the length, so a wrong setting of the driver is reported as
        // such and not as a bad file. Only the first line is measured here.
        if (layout != TLayoutArquivo::laCNAB240) Falhar(std::string(kLayoutInvalido));
        if (tamanho != 240) Falhar("O retorno não é um arquivo válido para o SICOOB - Banco do Brasil!");
        return LerRetornoCNAB240BancoBrasil(ACobranca, Retorno);
    }
    if (ACobranca.NroBancoCob == 237) {
        if (layout != TLayoutArquivo::laCNAB400) Falhar(std::string(kLayoutInvalido));
        // The length and the bank name are tested together by EhBradesco, so a file of 400
        // positions in the own layout is refused here and not read with the wrong positions.
        if (!EhBradesco(Retorno[0])) Falhar("O retorno não é um arquivo válido para o SICOOB - Bradesco!");
        return LerRetornoCNAB400Bradesco(ACobranca, Retorno);
    }
    if (layout == TLayoutArquivo::laCNAB240) {
        if (tamanho != 240) Falhar("O retorno não é um arquivo válido para o SICOOB - 240!");
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (layout == TLayoutArquivo::laCNAB400) {
        if (tamanho != 400) Falhar("O retorno não é um arquivo válido para o SICOOB - 400!");
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    // Left for a driver with neither 1 nor 237 in NroBancoCob and a layout other than the two CNAB
    // ones.
    Falhar(std::string(kLayoutInvalido));
}

bool TkwBanco756::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    // Both headers describe the beneficiary of this title, so the list must hold at least one.
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    AdicionarRegistro(Remessa, HeaderArquivo240(ACobranca, primeiro.Cedente()), 240);
    AdicionarRegistro(Remessa, HeaderLote240(ACobranca, primeiro.Cedente()), 240);
    // One count runs through the whole lot and does not start again per title. If the first title
    // has a fine it takes 1, 2 and 3, and the next begins at 4.
    int seq = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        // This changes the caller's title, not a copy: after the call EspecieDocumento holds the
        // new kind. It must come before SegmentoP, which writes it at 107. Protest code '3' gives
        // "02" there; '1' and '8' give "05".
        t.EspecieDocumento = CodigoProtesto(t) == '3' ? edDuplicataMercantil : edDuplicataServicoIndicacao;
        AdicionarRegistro(Remessa, SegmentoP(t, ++seq), 240);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++seq), 240);
        if (Positivo(t.PercMultaAtraso)) AdicionarRegistro(Remessa, SegmentoR(t, ++seq), 240);
    }
    // Closes the lot and the file from the records gathered so far, so no segment may be added
    // after it.
    AdicionarTrailers240(Remessa, kCodigo);
    return true;
}

bool TkwBanco756::GerarRemessaCNAB240BancoBrasil(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    AdicionarRegistro(Remessa, HeaderBB(ACobranca, ACobranca.Titulos[0].Cedente()), 240);
    // Numbers the segments from 1; the header and the trailer are outside this count, although
    // TrailerBB includes both in its total.
    int seq = 0;
    platform::Currency soma;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        AdicionarRegistro(Remessa, SegmentoPBB(t, ++seq), 240);
        AdicionarRegistro(Remessa, SegmentoQBB(t, ++seq), 240);
        // The trailer carries this sum, so it has to grow in the same loop that writes the titles.
        // The titles are only read here, unlike in the own CNAB 240, and a fine is not sent.
        soma = soma + t.ValorDocumento;
    }
    AdicionarRegistro(Remessa, TrailerBB(ACobranca.Titulos.Count(), soma), 240);
    return true;
}

bool TkwBanco756::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // The common CNAB 400 writer does the walk; this function supplies the bank's code and name
    // and the two record builders. The lambda holds ACobranca by reference, which is enough
    // because frame does not outlive this call.
    TRemessa400 frame{kCodigo, kNome};
    frame.Header = [&](const TkwTitulo& p) { return Header400(ACobranca, p.Cedente()); };
    frame.Detalhe = Detalhe400;
    return GerarRemessa400(ACobranca, Remessa, frame);
}

bool TkwBanco756::GerarRemessaCNAB400Bradesco(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    AdicionarRegistro(Remessa, HeaderBradesco(ACobranca, ACobranca.Titulos[0]), 400);
    // The header has number 1, so the first detail is 2. Two titles, the first with a message
    // record, give header 1, detail 2, message 3, detail 4 and trailer 5.
    std::int64_t seq = 1;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        // Takes out the first hyphen, so "12345-6" becomes "123456". The title itself is changed
        // and keeps the new form after the call. It has to happen before the detail is built,
        // which writes the number at 71.
        if (const std::size_t hifen = t.NossoNumero.find('-'); hifen != std::string::npos)
            t.NossoNumero.erase(hifen, 1);
        AdicionarRegistro(Remessa, DetalheBradesco(t, ++seq), 400);
        // The message record goes out only for a title that has instructions and no nosso número,
        // the same titles that carry "1" at 93 of their detail. Otherwise seq does not move, so
        // the numbering has no gaps.
        if (const std::string texto = TextoInstrucoes(t); !texto.empty() && t.NossoNumero.empty())
            AdicionarRegistro(Remessa, MensagensBradesco(t, texto, ++seq), 400);
    }
    // 1 + 393 + 6 = 400 positions, with the last number of the file at 395.
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(++seq, 6), 400);
    return true;
}

bool TkwBanco756::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // Bound to the driver's list: what is read goes into its one working title, and Adicionar puts
    // it in the list.
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    // Both refusals concern a file whose bank is not 756, and position 143 only chooses the
    // message: "2" there means a return, so the bank is blamed, and anything else means that it is
    // no return at all.
    if (Copia(h, 1, 3) != kCodigo && Copia(h, 143, 1) != "2")
        Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (Copia(h, 1, 3) != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    LerCampos(titulo, h, kHeaderProprio);
    // The own header table has no field for this code, so it is emptied and not left with an
    // earlier value. It must be done before LerDetalhes240 fixes the header.
    titulo.Cedente().CodigoCedente.clear();
    LerCampos(ACobranca, h, kArquivoHeader240);
    LerDetalhes240(Retorno, 0, 3, kProprio, trabalho);
    return true;
}

bool TkwBanco756::LerRetornoCNAB240BancoBrasil(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    // The nine characters are the bank 756, the lot 0000, the record type 1 and the letter T.
    // HeaderBB writes the same with R, so a remittance given by mistake is refused. A file of
    // another bank gets this message too, as there is no separate test for the bank.
    if (Copia(h, 1, 9) != "75600001T") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    LerCampos(titulo, h, kHeaderBancoBrasil);
    LerCampos(ACobranca, h, kArquivoBancoBrasil240);
    // Starts after the header and leaves the last two lines out: of 10 lines, indexes 1 to 7 are
    // walked.
    LerDetalhes240(Retorno, 1, 2, kBancoBrasil, trabalho);
    return true;
}

bool TkwBanco756::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // Must run before the details, because the bank and name it stores are part of what
    // LerDetalhes400 fixes for the titles. The flag has to be the same in both calls, or the
    // header would be checked for one layout and the details read with the positions of the other.
    LerHeader400(ACobranca, Retorno, false, titulo);
    LerDetalhes400(Retorno, false, trabalho);
    return true;
}

bool TkwBanco756::LerRetornoCNAB400Bradesco(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // With true, the header may name bank 237, and the spelling with cedilla is no longer
    // accepted.
    LerHeader400(ACobranca, Retorno, true, titulo);
    LerDetalhes400(Retorno, true, trabalho);
    return true;
}

}  // namespace boleto
