/*
 * Writes and reads the files of bank 104 in three layouts: SICOB and SIGCB, both CNAB 240, and
 * CNAB 400. GerarRemessa chooses by LayoutArquivo; LerRetorno chooses by line length and, for 240
 * characters, by LayoutArquivo as well. The CNAB 240 writers hand a TRemessa240 of functions to
 * GerarRemessa240; they share segment Q, the middle of segment P and the trailers, and differ
 * mainly in how they write the beneficiary. The readers fill one working title, largely from
 * tables of {start, width, name, setter} rows, and add it to ACobranca.Titulos once for each title
 * read.
 */
#include "boleto/bancos/kwCob104.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

// Goes into the CNAB 240 records and the checks on returns. The CNAB 400 records take their bank
// code from the account's Banco instead.
constexpr std::string_view kCodigo = "104";
// The headers below spell the bank's name in literals of their own, so changing this text does not
// change those fields.
constexpr std::string_view kNome = "Caixa Econ. Federal";
constexpr std::size_t k240 = 240;
constexpr std::size_t k400 = 400;

// Gives positions 61-62 of segment P. Both layouts write "11" when the bank issues the slip and
// "41" when it reissues it. They differ in two cases: ebClienteEmite is "20" in SIGCB and "22" in
// SICOB, and ebBancoNaoReemite is "51" and "52".
std::string Emissao(TEmissaoBoleto e, bool sigcb) {
    switch (e) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return sigcb ? "20" : "22";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return sigcb ? "51" : "52";
    }
    // A value without a case is written like ebBancoEmite.
    return "11";
}

// The beneficiary code of seven digits (as stored, not trimmed) of the SIGCB layout.
bool CodigoLongo(const TkwTitulo& t) { return Tamanho(t.Cedente().CodigoCedente) > 6; }

// Any value other than tmRemessaTeste marks the file as production, so a test file needs
// TipoMovimento set expressly.
std::string Movimento(const TkwCobranca& c) {
    return c.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO";
}

// Positions 78-229 of segment P, the same in both CNAB 240 layouts.
std::string MeioSegmentoP(const TkwTitulo& t) {
    // Both flags need a date that is set and lies strictly after the due date; an equal date
    // counts as none. Due on 10 May, a DataProtesto of 15 May gives "1" and "05" at 221-223, and
    // one of 10 May gives "3" and "00". TipoProtesto is not consulted in this bank's segment P.
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    const bool baixa = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // The block is 229 - 78 + 1 = 152 characters long, and both writers of segment P place it in
    // one row of that width at 78. Its rows use positions of the whole record, not offsets within
    // the block. A change here must keep the total, or the fields from 230 on would shift in both
    // layouts.
    return Bloco(
        "segmento P (título)", 78, 229,
        {
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 5, L, "00000"},
            {106, 1, L, "0"},
            {107, 2, L, EspecieFebraban240(t.EspecieDocumento)},
            {109, 1, L, Aceite(t)},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 78, L, JurosDescontos240(t, "4")},
            {196, 25, A, t.SeuNumero},
            {221, 1, L, protesto ? "1" : "3"},
            {222, 2, L,
             protesto
                 ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")
                 : "00"},
            {224, 1, L, baixa ? "1" : "2"},
            {225, 3, L,
             baixa ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 3, "dias de baixa")
                   : "000"},
            {228, 2, L, "09"},
        });
}

// Positions 18-240 come from SacadoSegmentoQ as one row of 223 characters, so the payer's fields
// are laid out there and not here. Both CNAB 240 writers use this function.
std::string SegmentoQ(const TkwTitulo& t, int registro) {
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(kCodigo, registro, 'Q', t.OcorrenciaOriginal)},
                                         {18, 223, L, SacadoSegmentoQ(t.Sacado)},
                                     });
}

// linhas is the number of records before this one, lot trailer included, and + 1 adds the file
// trailer itself: 5 records before it give a total of 6. The number of lots at 18 is constant, in
// keeping with the single lot "0001" of the lot header and trailer.
std::string TrailerArquivo(std::size_t linhas) {
    return Registro240("trailer de arquivo", {
                                                 {1, 3, L, kCodigo},
                                                 {4, 4, L, "9999"},
                                                 {8, 1, L, "9"},
                                                 {9, 9, A, ""},
                                                 {18, 6, L, "000001"},
                                                 {24, 6, N, static_cast<std::int64_t>(linhas + 1)},
                                                 {30, 6, A, ""},
                                                 {36, 205, A, ""},
                                             });
}

// The lot trailer: SIGCB fills the second group of totals with zeros, SICOB with blanks.
std::string TrailerLote(std::size_t linhas, bool sigcb) {
    // linhas includes the file header, which is outside the lot, and excludes this trailer, which
    // is inside it. The two cancel out, so the number needs no correction: file header, lot
    // header, P and Q are 4 records, and so are lot header, P, Q and trailer. The other totals are
    // written as zeros and not summed from the titles.
    return Registro240("trailer de lote", {
                                              {1, 3, L, kCodigo},
                                              {4, 4, L, "0001"},
                                              {8, 1, L, "5"},
                                              {9, 9, A, ""},
                                              {18, 6, N, static_cast<std::int64_t>(linhas)},
                                              {24, 6, N, 0},
                                              {30, 17, N, 0},
                                              {47, 23, L, sigcb ? Zeros(23) : Brancos(23)},
                                              {70, 6, N, 0},
                                              {76, 17, N, 0},
                                              {93, 31, A, ""},
                                              {124, 117, A, ""},
                                          });
}

// SICOB.
std::string HeaderArquivoSICOB(const TkwCobranca& c, const TkwTitulo& t) {
    // The agency appears twice: with 4 digits at 33, in front of the beneficiary code, and with 5
    // at 53, in front of the account. DigitoAgenciaConta gets 8 in both headers and 12 in segment
    // P, although the account row is 12 wide in all three, so the digit here need not equal the
    // one in the segment.
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro240("header de arquivo", {
                                                {1, 3, L, kCodigo},
                                                {4, 4, L, "0000"},
                                                {8, 1, L, "0"},
                                                {9, 9, A, ""},
                                                {18, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                                                {19, 14, N, t.Cedente().NumeroCPFCGC},
                                                {33, 4, N, conta.CodigoAgencia},
                                                {37, 11, N, t.Cedente().CodigoCedente},
                                                {48, 1, N, t.Cedente().DigitoCodigoCedente},
                                                {49, 4, A, ""},
                                                {53, 5, N, conta.CodigoAgencia},
                                                {58, 1, N, conta.DigitoAgencia},
                                                {59, 12, N, conta.NumeroConta},
                                                {71, 1, N, conta.DigitoConta},
                                                {72, 1, L, DigitoAgenciaConta(conta, 8)},
                                                {73, 30, A, t.Cedente().Nome},
                                                {103, 30, A, "CAIXA ECONOMICA FEDERAL"},
                                                {133, 10, A, ""},
                                                {143, 1, L, "1"},
                                                {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                                {152, 6, L, hhmmss(c.DataArquivo)},
                                                {158, 6, N, c.NumeroArquivo},
                                                {164, 3, L, "030"},
                                                {167, 5, N, 0},
                                                {172, 20, A, ""},
                                                {192, 20, A, Movimento(c)},
                                                {212, 29, A, ""},
                                            });
}

std::string HeaderLoteSICOB(const TkwCobranca& c, const TkwTitulo& t) {
    // Mirrors the file header one position later, because the inscription takes 15 digits here and
    // 14 there: the first agency moves from 33 to 34 and the account from 59 to 60. A change to
    // the beneficiary's fields has to be made in both tables. The file number has 8 digits here
    // and 6 there.
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro240("header de lote", {
                                             {1, 3, L, kCodigo},
                                             {4, 4, L, "0001"},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, L, "00"},
                                             {14, 3, L, "020"},
                                             {17, 1, L, " "},
                                             {18, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                                             {19, 15, N, t.Cedente().NumeroCPFCGC},
                                             {34, 4, N, conta.CodigoAgencia},
                                             {38, 11, N, t.Cedente().CodigoCedente},
                                             {49, 1, N, t.Cedente().DigitoCodigoCedente},
                                             {50, 4, A, ""},
                                             {54, 5, N, conta.CodigoAgencia},
                                             {59, 1, N, conta.DigitoAgencia},
                                             {60, 12, N, conta.NumeroConta},
                                             {72, 1, N, conta.DigitoConta},
                                             {73, 1, L, DigitoAgenciaConta(conta, 8)},
                                             {74, 30, A, t.Cedente().Nome},
                                             {104, 40, A, ""},
                                             {144, 40, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, N, 0},
                                             {208, 33, A, ""},
                                         });
}

std::string SegmentoPSICOB(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // Nosso número takes 11 digits at 47-57, the same place from which kSegmentoTSICOB reads it in
    // a return, and the nine positions before it stay blank. The document number is formatted as a
    // number here and as text in SIGCB. Positions 230-239 are blanks here and zeros in SIGCB.
    return Registro240("segmento P", {
                                         {1, 17, L, InicioSegmento240(kCodigo, registro, 'P', t.OcorrenciaOriginal)},
                                         {18, 5, N, conta.CodigoAgencia},
                                         {23, 1, N, conta.DigitoAgencia},
                                         {24, 12, N, conta.NumeroConta},
                                         {36, 1, N, conta.DigitoConta},
                                         {37, 1, L, DigitoAgenciaConta(conta, 12)},
                                         {38, 9, A, ""},
                                         {47, 11, N, t.NossoNumero},
                                         {58, 1, L, UmDigito(t.Operacao(), t)},
                                         {59, 1, L, "1"},
                                         {60, 1, L, "2"},
                                         {61, 2, L, Emissao(t.EmissaoBoleto, false)},
                                         {63, 11, N, t.NumeroDocumento},
                                         {74, 4, A, ""},
                                         {78, 152, L, MeioSegmentoP(t)},
                                         {230, 10, A, ""},
                                         {240, 1, L, " "},
                                     });
}

// SIGCB.
std::string HeaderArquivoSIGCB(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // The length of the code changes two fields together: the row at 59 and the constant at 164.
    // "1234567" is followed by 6 zeros and goes with "107"; "123456" is followed by 7 zeros and
    // goes with "101". Both forms fill the 13 characters of the row. Spaces count towards the
    // length, so "123456 " takes the long form.
    const bool longo = CodigoLongo(t);
    // The account number is not written in this layout: the beneficiary code stands at 59, where
    // SICOB puts the account, and 33-52 are zeros.
    return Registro240("header de arquivo", {
                                                {1, 3, L, kCodigo},
                                                {4, 4, L, "0000"},
                                                {8, 1, L, "0"},
                                                {9, 9, A, ""},
                                                {18, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                                                {19, 14, N, t.Cedente().NumeroCPFCGC},
                                                {33, 20, N, 0},
                                                {53, 5, N, conta.CodigoAgencia},
                                                {58, 1, N, conta.DigitoAgencia},
                                                {59, 13, L,
                                                 longo ? N(t.Cedente().CodigoCedente, 7) + Zeros(6)
                                                       : N(t.Cedente().CodigoCedente, 6) + Zeros(7)},
                                                {72, 1, L, "0"},
                                                {73, 30, A, t.Cedente().Nome},
                                                {103, 30, A, "CAIXA ECONOMICA FEDERAL"},
                                                {133, 10, A, ""},
                                                {143, 1, L, "1"},
                                                {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                                {152, 6, L, hhmmss(c.DataArquivo)},
                                                {158, 6, N, c.NumeroArquivo},
                                                {164, 3, L, longo ? "107" : "101"},
                                                {167, 5, N, 0},
                                                {172, 20, A, ""},
                                                {192, 20, A, Movimento(c)},
                                                {212, 29, A, ""},
                                            });
}

std::string HeaderLoteSIGCB(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // The same test as in the file header and segment P. The three agree within a file as long as
    // the titles handed to them carry the same beneficiary code.
    const bool longo = CodigoLongo(t);
    // A short code is written twice, at 34 and at 60; a long one only at 34, since the row at 60
    // has six digits and cannot hold seven, so it gets zero instead. In the row at 34, 6 + 14 or 7
    // + 13 characters make up the width of 20.
    return Registro240("header de lote", {
                                             {1, 3, L, kCodigo},
                                             {4, 4, L, "0001"},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, L, "00"},
                                             {14, 3, L, longo ? "067" : "060"},
                                             {17, 1, L, " "},
                                             {18, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                                             {19, 15, N, t.Cedente().NumeroCPFCGC},
                                             {34, 20, L,
                                              longo ? N(t.Cedente().CodigoCedente, 7) + Zeros(13)
                                                    : N(t.Cedente().CodigoCedente, 6) + Zeros(14)},
                                             {54, 5, N, conta.CodigoAgencia},
                                             {59, 1, N, conta.DigitoAgencia},
                                             {60, 6, N, longo ? "0" : t.Cedente().CodigoCedente},
                                             {66, 7, N, 0},
                                             {73, 1, L, "0"},
                                             {74, 30, A, t.Cedente().Nome},
                                             {104, 40, A, ""},
                                             {144, 40, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, N, 0},
                                             {208, 33, A, ""},
                                         });
}

std::string SegmentoPSIGCB(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const bool longo = CodigoLongo(t);
    // The row at 24 is 17 characters in either form: 7 + 7 + 2 + 1 for a long code, 6 + 11 for a
    // short one. At 41, a Carteira that begins with '2' gives "24"; anything else, such as an
    // empty one or one with a leading space, gives "14". The 15 digits of nosso número follow
    // directly at 43, so the two rows read as one run of 17 characters.
    return Registro240("segmento P", {
                                         {1, 17, L, InicioSegmento240(kCodigo, registro, 'P', t.OcorrenciaOriginal)},
                                         {18, 5, N, conta.CodigoAgencia},
                                         {23, 1, N, conta.DigitoAgencia},
                                         {24, 17, L,
                                          longo ? N(t.Cedente().CodigoCedente, 7) + Zeros(7) + "00" + "0"
                                                : N(t.Cedente().CodigoCedente, 6) + Zeros(11)},
                                         {41, 2, L, platform::text::upper(t.Carteira).starts_with('2') ? "24" : "14"},
                                         {43, 15, N, t.NossoNumero},
                                         {58, 1, L, UmDigito(t.Operacao(), t)},
                                         {59, 1, L, "1"},
                                         {60, 1, L, "2"},
                                         {61, 2, L, Emissao(t.EmissaoBoleto, true)},
                                         {63, 11, A, t.NumeroDocumento},
                                         {74, 4, A, ""},
                                         {78, 152, L, MeioSegmentoP(t)},
                                         {230, 10, N, 0},
                                         {240, 1, L, " "},
                                     });
}

// Written only for titles with a positive PercMultaAtraso, by the test set in
// GerarRemessaCNAB240SIGCB. Positions 18-65 stay zero; the fixed "2" at 66 is followed by the due
// date and the percentage, which uses the same Centavos format as the title's value. From 90 on
// the record is blank.
std::string SegmentoRSIGCB(const TkwTitulo& t, int registro) {
    return Registro240("segmento R", {
                                         {1, 17, L, InicioSegmento240(kCodigo, registro, 'R', t.OcorrenciaOriginal)},
                                         {18, 1, L, "0"},
                                         {19, 8, N, 0},
                                         {27, 15, N, 0},
                                         {42, 1, L, "0"},
                                         {43, 8, N, 0},
                                         {51, 15, N, 0},
                                         {66, 1, L, "2"},
                                         {67, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 10, A, ""},
                                         {100, 40, A, ""},
                                         {140, 40, A, ""},
                                         {180, 50, A, ""},
                                         {230, 11, A, ""},
                                     });
}

// CNAB 400: the detail can only register a title (command "01").
std::string Detalhe400(const TkwTitulo& t, std::int64_t seq) {
    // Has to come before the record is built. The command at 109 is a constant that ignores the
    // title's own occurrence, so this call is what keeps a title with another command from being
    // written as a registration.
    SoRegistro(t);
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    const TkwEndereco& e = s.Endereco();
    std::string instrucoes;
    for (const std::string& linha : t.Instrucoes()) instrucoes += linha + "\r\n";
    // SeuNumero is written twice, with 25 characters at 38 and with 10 at 111, so a longer number
    // has less room in the second place. Positions 161-218 are zeros, and PercMultaAtraso does not
    // reach this layout. PagadorDetalhe400 covers 219-334 and leaves city and state to the rows at
    // 335 and 350. The account digit is text here, not a number as in the CNAB 240 records.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 4, N, conta.CodigoAgencia},
                                      {22, 11, N, conta.NumeroConta},
                                      {33, 1, A, conta.DigitoConta},
                                      {34, 2, A, ""},
                                      {36, 2, L, "00"},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 10, N, t.NossoNumero},
                                      {73, 1, N, t.DigitoNossoNumero()},
                                      {74, 3, A, ""},
                                      {77, 30, A, instrucoes},
                                      {107, 2, N, t.Carteira},
                                      {109, 2, L, "01"},
                                      {111, 10, A, t.SeuNumero},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, conta.Banco.Codigo()},
                                      {143, 5, N, 0},
                                      {148, 2, L, "09"},
                                      {150, 1, L, "N"},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 4, A, ""},
                                      {161, 13, N, 0},
                                      {174, 6, N, 0},
                                      {180, 13, N, 0},
                                      {193, 13, N, 0},
                                      {206, 13, N, 0},
                                      {219, 116, L, PagadorDetalhe400(s)},
                                      {335, 15, A, e.Cidade},
                                      {350, 2, R, e.Estado.str()},
                                      {352, 6, N, 0},
                                      {358, 10, N, 0},
                                      {368, 22, A, ""},
                                      {390, 2, L, "00"},
                                      {392, 2, L, "00"},
                                      {394, 1, L, "1"},
                                      {395, 6, N, seq},
                                  });
}

}  // namespace

bool TkwBanco104::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // laCNAB240 stands for SICOB and laOutro for SIGCB; LerRetorno uses laOutro in the same sense,
    // so the two must change together. laSIGCB has no writer of its own and leaves the switch for
    // the failure below.
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240SICOB(ACobranca, Remessa);
        case TLayoutArquivo::laOutro: return GerarRemessaCNAB240SIGCB(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laSIGCB: break;
    }
    // Also reached by a layout value without a case. No return follows, so the function relies on
    // Falhar not coming back.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco104::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // Cleared before the checks, so a return refused below leaves no titles of an earlier reading
    // behind.
    ACobranca.Titulos.Clear();
    // Needed before the next line, which takes the length of the first line as that of the whole
    // file.
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    // Both CNAB 240 layouts have lines of this length, so the file's width cannot tell them apart.
    // The caller must set LayoutArquivo beforehand: laOutro reads SIGCB, and any other value reads
    // SICOB.
    if (tamanho == 240)
        return LerRetornoCNAB240(ACobranca, Retorno, ACobranca.LayoutArquivo == TLayoutArquivo::laOutro);
    if (tamanho == 400) {
        // Here the length alone decides, so the layout in ACobranca is overwritten to match the
        // file, whatever the caller had set.
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    // Set before the failure, so ACobranca keeps laOutro afterwards and not the layout it came
    // with.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBanco104::GerarRemessaCNAB240SICOB(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // ComSegmentoR and SegmentoR are not set for SICOB, so this writer supplies no segment R and
    // the percentage it would carry is not written. The header functions hold ACobranca by
    // reference and are used only during this call.
    TRemessa240 banco{kCodigo, kNome};
    banco.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivoSICOB(ACobranca, p); };
    banco.HeaderLote = [&](const TkwTitulo& p) { return HeaderLoteSICOB(ACobranca, p); };
    banco.SegmentoP = SegmentoPSICOB;
    banco.SegmentoQ = SegmentoQ;
    banco.Trailers = [](TRegistros& r) {
        // The lot trailer must be added before the file trailer is built, because each line takes
        // r.size() at its own moment. Within a line the record is built before AdicionarRegistro
        // runs, so the size does not yet include it. With 4 records in r, the lot trailer gets 4
        // and the file trailer gets 5, from which it writes 6.
        AdicionarRegistro(r, TrailerLote(r.size(), false), 240);
        AdicionarRegistro(r, TrailerArquivo(r.size()), 240);
    };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

bool TkwBanco104::GerarRemessaCNAB240SIGCB(TkwCobranca& ACobranca, TRegistros& Remessa) {
    TRemessa240 banco{kCodigo, kNome};
    banco.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivoSIGCB(ACobranca, p); };
    banco.HeaderLote = [&](const TkwTitulo& p) { return HeaderLoteSIGCB(ACobranca, p); };
    banco.SegmentoP = SegmentoPSIGCB;
    banco.SegmentoQ = SegmentoQ;
    // One title may have two segments and the next three. The trailers stay right because they use
    // the number of records in r and not the number of titles.
    banco.ComSegmentoR = [](const TkwTitulo& t) { return Positivo(t.PercMultaAtraso); };
    banco.SegmentoR = SegmentoRSIGCB;
    banco.Trailers = [](TRegistros& r) {
        // true selects zeros instead of blanks at 47-69. The order of the two trailers matters
        // here just as it does in SICOB.
        AdicionarRegistro(r, TrailerLote(r.size(), true), 240);
        AdicionarRegistro(r, TrailerArquivo(r.size()), 240);
    };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

bool TkwBanco104::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Only a header function and a detail function are handed over; this bank supplies no trailer
    // of its own to GerarRemessa400.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome,
                            [&](const TkwTitulo& p) {
                                // The bank code at 77 comes from this account and not from
                                // kCodigo, as it also does in the detail, so the account's Banco
                                // has to be the right one before a file is made.
                                const TkwContaBancaria& conta = p.Cedente().ContaBancaria();
                                // The header is numbered "000001" by a constant at 395; the
                                // details carry their number at the same position, through the seq
                                // they are given.
                                return Registro400("header",
                                                   {
                                                       {1, 11, L, "01REMESSA01"},
                                                       {12, 15, A, "COBRANCA"},
                                                       {27, 4, N, conta.CodigoAgencia},
                                                       {31, 11, N, conta.NumeroConta},
                                                       {42, 1, A, conta.DigitoConta},
                                                       {43, 4, A, ""},
                                                       {47, 30, A, p.Cedente().Nome},
                                                       {77, 3, N, conta.Banco.Codigo()},
                                                       {80, 15, A, "C ECON FEDERAL"},
                                                       {95, 6, L, ddmmyy(platform::dateOf(ACobranca.DataArquivo))},
                                                       {101, 289, A, ""},
                                                       {390, 5, N, ACobranca.NumeroArquivo},
                                                       {395, 6, L, "000001"},
                                                   });
                            },
                            Detalhe400});
}

namespace {

// SIGCB's beneficiary code over 14 positions: its six first characters when the last eight are
// zeros, else its seven first.
void CodigoSIGCB(TkwTitulo& t, std::string_view v) {
    // Trecho counts from 1, so Trecho(v, 7, 8) covers characters 7 to 14. "12345600000000" has
    // eight zeros there and gives "123456"; "12345670000000" has "70000000" there and gives
    // "1234567". The length of the result matters later, because CodigoLongo chooses the form of a
    // SIGCB remittance by it.
    t.Cedente().CodigoCedente = Trecho(v, 7, 8) == "00000000" ? Trecho(v, 1, 6) : Trecho(v, 1, 7);
}

// What each layout reads beside the frame's beneficiary (LerCedenteHeader240) and the rows most
// CNAB 240 returns share (kSegmentoT240, kSegmentoU240): SICOB's beneficiary code as most banks
// give it (kCodigoCedenteHeader240), SIGCB's below; the due date, nosso número, document number,
// payer's inscription and rejection of segment T; the dates of segment U.
constexpr TLeitura kSegmentoTSICOB[] = {
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {47, 11, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 11, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
// Shared by SICOB and SIGCB, unlike the tables for segment T.
constexpr TLeitura kSegmentoU[] = {
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};
// SIGCB has no account in its header; its texts of segment T are trimmed.
constexpr TLeitura kHeaderSIGCB[] = {
    {59, 14, "Cedente.CodigoCedente",
     [](TkwTitulo& t, std::string_view v) {
         CodigoSIGCB(t, v);
         // LerCedenteHeader240 runs before this row is applied, so whatever it stored in these
         // three fields is removed here. With the two calls the other way round, the fields could
         // be filled again from positions that hold no account in SIGCB.
         t.Cedente().DigitoCodigoCedente.clear();
         t.Cedente().ContaBancaria().NumeroConta.clear();
         t.Cedente().ContaBancaria().DigitoConta.clear();
     }},
};
// One position later than in the file header, 60 instead of 59. Only the code is read again; the
// row leaves the digit and the account fields as the header row left them.
constexpr TLeitura kLoteSIGCB[] = {
    {60, 14, "Cedente.CodigoCedente", CodigoSIGCB},
};
// Nosso número has 15 characters from 42 here, against 11 from 47 in SICOB, and in a SIGCB
// remittance it starts at 43, so the positions cannot be carried over from one table to another.
// SeuNumero has a row here but none in the SICOB table. The trimming applies to the two rows with
// Aparado; the other texts go through Texto or TextoSacado.
constexpr TLeitura kSegmentoTSIGCB[] = {
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {42, 15, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 11, "NumeroDocumento", Aparado<&TkwTitulo::NumeroDocumento>},
    {106, 25, "SeuNumero", Aparado<&TkwTitulo::SeuNumero>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};

}  // namespace

bool TkwBanco104::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, bool ASIGCB) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // The reference is used after the list is cleared in the next line, so it has to be a title
    // held by trabalho and not an element of that list.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // Must come before Retorno[0], since this function makes no test of its own for an empty
    // return.
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCedenteHeader240(titulo.Cedente(), h);
    // Comes after LerCedenteHeader240 on purpose of order: the SIGCB row clears fields which that
    // call may have filled.
    LerCampos(titulo, h, ASIGCB ? std::span<const TLeitura>(kHeaderSIGCB) : kCodigoCedenteHeader240);
    LerLoteRetorno240(ACobranca, Retorno);

    // One branch is turned into a span explicitly because the two tables differ in length. As
    // plain arrays they would have no common type but a pointer, and the number of rows would be
    // lost. The choice is made once here, and the callbacks below use it for each line.
    const std::span<const TLeitura> segmentoT = ASIGCB ? std::span<const TLeitura>(kSegmentoTSIGCB) : kSegmentoTSICOB;
    const std::span<const TLeitura> loteCedente =
        ASIGCB ? std::span<const TLeitura>(kLoteSIGCB) : kCodigoCedenteLote240;
    // Called once the file header has been read, and again in the first callback after the lot
    // header has replaced the beneficiary code. A beneficiary field read after the last of these
    // calls would come too late for it.
    trabalho.FixarCabecalho();
    // The callbacks serve the lot header, segment T, segment U and the finished title, in that
    // order. T and U write to the same titulo, so nothing may be added until the last callback.
    // For each segment the shared rows are read first and the bank's own second, so the bank's
    // reading stands where both set a field.
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            LerCampos(titulo, l, loteCedente);
            trabalho.FixarCabecalho();
        },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoT240);
            LerCampos(titulo, l, segmentoT);
        },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoU240);
            LerCampos(titulo, l, kSegmentoU);
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

bool TkwBanco104::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno400(ACobranca, Retorno, 3, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCampos(titulo, h, kCedenteHeader400);
    // The same header line feeds two targets: the row above fills the beneficiary in the working
    // title, and this one fills ACobranca itself.
    LerCampos(ACobranca, h, kArquivoCaixa400);

    // One call is enough in this layout, because no lot header follows that could change the
    // beneficiary.
    trabalho.FixarCabecalho();
    // A detail line is a whole title here, so reading and adding share one callback, unlike CNAB
    // 240, where a title is spread over two segments. Adicionar must follow the reading, or the
    // title would be added without the values of its own line.
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        LerDetalheCaixa400(titulo, l);
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
