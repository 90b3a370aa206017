#include "boleto/bancos/kwCob136.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

constexpr std::string_view kNome = "Unicred";
using TTabela = std::span<const TLeitura>;

// The code in the records and the code the messages name.
struct TBanco {
    std::string registro;
    std::string mensagem;
};
TBanco Banco(bool b091) { return b091 ? TBanco{"091", "91"} : TBanco{"136", "136"}; }

void ChecarBanco240(const TkwTitulo& t, const TBanco& b) {
    if (CodigoBancoTitulo(t) != b.registro)
        Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, b.mensagem, kNome}));
}

std::string Teste(const TkwCobranca& c, std::string_view producao) {
    return A(c.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : producao, 20);
}

std::string Juros(const TkwTitulo& t) {
    if (!Positivo(t.ValorMoraJuros)) return "4";
    return t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1";
}

// Positions 142-165 of a segment P: discount code, date and amount ("0" and zeros without one).
std::string Desconto(const TkwTitulo& t) {
    const bool desconto = Positivo(t.ValorDesconto);
    return Bloco("segmento P (desconto)", 142, 165,
                 {
                     {142, 1, L, desconto ? "1" : "0"},
                     {143, 8, L, desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)},
                     {151, 15, Centavos, desconto ? t.ValorDesconto : platform::Currency{}},
                 });
}

// Positions 221-223 of a segment P: protest code and term, "1" for calendar days ("C") where the
// layout tells them apart, else "2"; "3" and "00" without a protest date after the due date.
std::string Protesto(const TkwTitulo& t, bool distinguirDias) {
    const bool protesta = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    return Bloco("segmento P (protesto)", 221, 223,
                 {
                     {221, 1, L,
                      !protesta                                   ? "3"
                      : !distinguirDias || t.ProtestarEm() == "C" ? "1"
                                                                  : "2"},
                     {222, 2, L,
                      protesta ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2,
                                             "dias de protesto")
                               : "00"},
                 });
}

// The interest amount of positions 127-141 (zeros without interest).
platform::Currency ValorJuros(const TkwTitulo& t) {
    return Positivo(t.ValorMoraJuros) ? t.ValorMoraJuros : platform::Currency{};
}

std::string Especie240(TEspecieDocumento e) { return EspecieFebraban240(e); }

// ---- First CNAB 240 layout of code 136

std::string SegmentoP136(const TkwTitulo& t, bool cobexpress, int seq) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    return Registro240("segmento P",
                       {
                           {1, 17, L, InicioSegmento240("136", seq, 'P', t.OcorrenciaOriginal)},
                           {18, 5, N, c.CodigoAgencia},
                           {23, 1, N, c.DigitoAgencia},
                           {24, 12, N, c.NumeroConta},
                           {36, 1, N, c.DigitoConta},
                           {37, 1, L, "0"},
                           {38, 11, N, t.NossoNumero},
                           {49, 8, A, ""},
                           {57, 2, A, t.Carteira},
                           {59, 4, A, ""},
                           // Cobexpress keeps the document number in the last ten positions.
                           {63, 15, L, cobexpress ? Brancos(5) + N(t.NumeroDocumento, 10) : N(t.NumeroDocumento, 15)},
                           {78, 8, L, ddmmyyyy(t.DataVencimento)},
                           {86, 15, Centavos, t.ValorDocumento},
                           {101, 5, A, ""},
                           {106, 1, L, " "},
                           {107, 1, L, "N"},
                           {108, 1, L, " "},
                           {109, 1, L, "N"},
                           {110, 8, L, ddmmyyyy(t.DataDocumento)},
                           {118, 1, L, Juros(t)},
                           {119, 8, A, ""},
                           {127, 15, Centavos, ValorJuros(t)},
                           {142, 24, L, Desconto(t)},
                           {166, 15, A, ""},
                           {181, 15, Centavos, t.ValorAbatimento},
                           {196, 25, A, t.SeuNumero},
                           {221, 3, L, Protesto(t, true)},
                           {224, 4, A, ""},
                           {228, 2, L, "09"},
                           {230, 10, N, 0},
                           {240, 1, L, " "},
                       });
}

// A segment Q: the payer, then the guarantor's inscription code and number (positions 154-169).
std::string SegmentoQ(std::string_view banco, const TkwTitulo& t, int seq, std::string_view pInscricaoAvalista,
                      std::string_view pNumeroAvalista) {
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(banco, seq, 'Q', t.OcorrenciaOriginal)},
                                         {18, 136, L, PagadorSegmentoQ(t.Sacado)},
                                         {154, 1, L, pInscricaoAvalista},
                                         {155, 15, N, pNumeroAvalista},
                                         {170, 71, A, ""},
                                     });
}

// The payer stands again as guarantor (a payer without inscription is "0", never the code of the
// title before).
std::string SegmentoQ136(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    return SegmentoQ("136", t, seq, InscricaoSacado240(s.TipoInscricao), s.NumeroCPFCGC);
}

std::string SegmentoR136(const TkwTitulo& t, int seq) {
    return Registro240("segmento R", {
                                         {1, 17, L, InicioSegmento240("136", seq, 'R', t.OcorrenciaOriginal)},
                                         {18, 48, A, ""},
                                         {66, 1, L, "2"},
                                         {67, 8, A, ""},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 151, A, ""},
                                     });
}

// ---- First CNAB 240 layout of code 091

std::string SegmentoP091(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    return Registro240("segmento P", {
                                         {1, 17, L, InicioSegmento240("091", seq, 'P', t.OcorrenciaOriginal)},
                                         {18, 5, N, c.CodigoAgencia},
                                         {23, 1, N, c.DigitoAgencia},
                                         {24, 12, N, c.NumeroConta},
                                         {36, 1, N, c.DigitoConta},
                                         {37, 1, L, " "},
                                         {38, 11, N, t.NossoNumero},
                                         {49, 8, A, ""},
                                         {57, 2, A, t.Carteira},
                                         {59, 4, N, 0},
                                         {63, 15, N, t.NumeroDocumento},
                                         {78, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {86, 15, Centavos, t.ValorDocumento},
                                         {101, 5, A, ""},
                                         {106, 1, L, " "},
                                         {107, 2, L, "00"},
                                         {109, 1, L, "N"},
                                         {110, 8, L, ddmmyyyy(t.DataDocumento)},
                                         {118, 1, L, Juros(t)},
                                         {119, 8, N, 0},
                                         {127, 15, Centavos, ValorJuros(t)},
                                         {142, 24, L, Desconto(t)},
                                         {166, 15, N, 0},
                                         {181, 15, Centavos, t.ValorAbatimento},
                                         {196, 25, A, t.SeuNumero},
                                         {221, 3, L, Protesto(t, false)},
                                         {224, 1, L, "0"},
                                         {225, 3, A, ""},
                                         {228, 2, L, "09"},
                                         {230, 10, N, 0},
                                         {240, 1, L, " "},
                                     });
}

std::string SegmentoQ091(const TkwTitulo& t, int seq) { return SegmentoQ("091", t, seq, "1", "0"); }

// ---- Second CNAB 240 layout

std::string Emissao(const TkwTitulo& t) {
    switch (t.EmissaoBoleto) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return "20";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return "51";
    }
    Falhar(Mensagem(mensagens::kEmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

// Positions 224-227: "1" and the days to the write-off date after the due date, else "2000".
std::string Baixa(const TkwTitulo& t) {
    const bool baixa = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    return Bloco(
        "segmento P (baixa)", 224, 227,
        {
            {224, 1, L, baixa ? "1" : "2"},
            {225, 3, L,
             baixa ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 3, "dias de baixa")
                   : "000"},
        });
}

std::string SegmentoPOutro(const TkwTitulo& t, const TBanco& b, int seq) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    return Registro240(
        "segmento P",
        {
            {1, 17, L, InicioSegmento240(b.registro, seq, 'P', t.OcorrenciaOriginal)},
            {18, 5, N, c.CodigoAgencia},
            {23, 1, N, c.DigitoAgencia},
            {24, 6, N, t.Cedente().CodigoCedente},
            {30, 11, N, 0},
            {41, 2, N, t.Carteira},
            {43, 15, N, t.NossoNumero},
            {58, 1, L, UmDigito(t.Operacao(), t)},
            {59, 1, L, "1"},
            {60, 1, L, "2"},
            {61, 2, L, Emissao(t)},
            {63, 11, N, t.NumeroDocumento},
            {74, 4, A, ""},
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 5, N, 0},
            {106, 1, L, "0"},
            {107, 2, L, Especie240(t.EspecieDocumento)},
            {109, 1, L, Aceite(t)},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 1, L, Juros(t)},
            {119, 8, L, Positivo(t.ValorMoraJuros) && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)},
            {127, 15, Centavos, ValorJuros(t)},
            {142, 24, L, Desconto(t)},
            {166, 15, Centavos, t.ValorIOF},
            {181, 15, Centavos, t.ValorAbatimento},
            {196, 25, A, t.SeuNumero},
            {221, 3, L, Protesto(t, b.registro == "136")},
            {224, 4, L, Baixa(t)},
            {228, 2, L, "09"},
            {230, 10, Z, ""},
            {240, 1, L, " "},
        });
}

std::string SegmentoQOutro(const TkwTitulo& t, const TBanco& b, int seq) {
    return SegmentoQ(b.registro, t, seq, "0", "0");
}

// ---- Headers and trailers of both CNAB 240 layouts

// Positions 1-32 of the file headers: bank, lot "0000", record "0", blanks and inscription.
std::string InicioHeader(const TBanco& b, const TkwCedente& ced) {
    return Bloco("header de arquivo (início)", 1, 32,
                 {
                     {1, 3, L, b.registro},
                     {4, 4, L, "0000"},
                     {8, 1, L, "0"},
                     {9, 9, A, ""},
                     {18, 1, L, Inscricao240(ced.TipoInscricao)},
                     {19, 14, N, ced.NumeroCPFCGC},
                 });
}

// Positions 1-33 of the lot headers: bank, lot "0001", record "1", operation "R", service "01",
// the layout's version and inscription.
std::string InicioLote(const TBanco& b, const TkwCedente& ced, std::string_view pPosicoes12a13,
                       std::string_view pVersao) {
    return Bloco("header de lote (início)", 1, 33,
                 {
                     {1, 3, L, b.registro},
                     {4, 4, L, "0001"},
                     {8, 1, L, "1"},
                     {9, 1, L, "R"},
                     {10, 2, L, "01"},
                     {12, 2, L, pPosicoes12a13},
                     {14, 3, L, pVersao},
                     {17, 1, L, " "},
                     {18, 1, L, Inscricao240(ced.TipoInscricao)},
                     {19, 15, N, ced.NumeroCPFCGC},
                 });
}

// Positions 73-163 of the file headers: beneficiary and bank names, the kind of file, its date,
// time and number.
std::string MeioHeader(const TkwCobranca& c, const TkwCedente& ced, std::string_view pBanco) {
    return Bloco("header de arquivo (nomes e data)", 73, 163,
                 {
                     {73, 30, A, ced.Nome},
                     {103, 30, A, pBanco},
                     {133, 10, A, ""},
                     {143, 1, L, "1"},
                     {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                     {152, 6, L, hhmmss(c.DataArquivo)},
                     {158, 6, N, c.NumeroArquivo},
                 });
}

std::string HeaderArquivo136(const TkwCobranca& c, const TBanco& b, const TkwCedente& ced) {
    return Registro240("header de arquivo", {
                                                {1, 32, L, InicioHeader(b, ced)},
                                                {33, 20, A, ""},
                                                {53, 5, N, ced.ContaBancaria().CodigoAgencia},
                                                {58, 1, N, ced.ContaBancaria().DigitoAgencia},
                                                {59, 14, N, ced.CodigoCedente},
                                                {73, 91, L, MeioHeader(c, ced, "UNICRED DO BRASIL")},
                                                {164, 3, L, "085"},
                                                {167, 5, L, "01600"},
                                                {172, 3, L, "000"},
                                                {175, 17, A, ""},
                                                {192, 20, L, Teste(c, "")},
                                                {212, 29, A, ""},
                                            });
}

std::string HeaderLote136(const TkwCobranca& c, const TBanco& b, const TkwCedente& ced) {
    const TkwContaBancaria& conta = ced.ContaBancaria();
    return Registro240("header de lote", {
                                             {1, 33, L, InicioLote(b, ced, "  ", "044")},
                                             {34, 20, A, ""},
                                             {54, 5, N, conta.CodigoAgencia},
                                             {59, 1, N, conta.DigitoAgencia},
                                             {60, 14, N, conta.NumeroConta + conta.DigitoConta},
                                             {74, 30, A, ced.Nome},
                                             {104, 80, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(DataGravacao(c))},
                                             {200, 8, L, "00000000"},
                                             {208, 2, L, "00"},
                                             {210, 31, A, ""},
                                         });
}

std::string HeaderArquivo091(const TkwCobranca& c, const TBanco& b, const TkwCedente& ced) {
    const TkwContaBancaria& conta = ced.ContaBancaria();
    return Registro240("header de arquivo", {
                                                {1, 32, L, InicioHeader(b, ced)},
                                                {33, 20, A, ""},
                                                {53, 5, N, conta.CodigoAgencia},
                                                {58, 1, N, conta.DigitoAgencia},
                                                {59, 12, N, conta.NumeroConta},
                                                {71, 1, N, conta.DigitoConta},
                                                {72, 1, L, "0"},
                                                {73, 91, L, MeioHeader(c, ced, "UNICRED")},
                                                {164, 3, L, "085"},
                                                {167, 5, N, 0},
                                                {172, 3, L, "182"},
                                                {175, 17, A, ""},
                                                {192, 20, L, Teste(c, "")},
                                                {212, 29, A, ""},
                                            });
}

std::string HeaderLote091(const TkwCobranca& c, const TBanco& b, const TkwCedente& ced) {
    const TkwContaBancaria& conta = ced.ContaBancaria();
    return Registro240("header de lote", {
                                             {1, 33, L, InicioLote(b, ced, "  ", "044")},
                                             {34, 20, A, ""},
                                             {54, 5, N, conta.CodigoAgencia},
                                             {59, 1, N, conta.DigitoAgencia},
                                             {60, 12, N, conta.NumeroConta},
                                             {72, 1, N, conta.DigitoConta},
                                             {73, 1, L, "0"},
                                             {74, 30, A, ced.Nome},
                                             {104, 80, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, A, "0"},
                                             {208, 2, L, "00"},
                                             {210, 31, A, ""},
                                         });
}

std::string HeaderArquivoOutro(const TkwCobranca& c, const TBanco& b, const TkwCedente& ced) {
    return Registro240("header de arquivo", {
                                                {1, 32, L, InicioHeader(b, ced)},
                                                {33, 20, N, 0},
                                                {53, 5, N, ced.ContaBancaria().CodigoAgencia},
                                                {58, 1, N, ced.ContaBancaria().DigitoAgencia},
                                                {59, 6, N, ced.CodigoCedente},
                                                {65, 7, N, 0},
                                                {72, 1, L, "0"},
                                                {73, 91, L, MeioHeader(c, ced, "CAIXA ECONOMICA FEDERAL")},
                                                {164, 3, L, "050"},
                                                {167, 5, N, 0},
                                                {172, 20, A, ""},
                                                {192, 20, L, Teste(c, "REMESSA-PRODUCAO")},
                                                {212, 4, L, "V215"},
                                                {216, 25, A, ""},
                                            });
}

std::string HeaderLoteOutro(const TkwCobranca& c, const TBanco& b, const TkwCedente& ced) {
    return Registro240("header de lote", {
                                             {1, 33, L, InicioLote(b, ced, "00", "030")},
                                             {34, 6, N, ced.CodigoCedente},
                                             {40, 14, N, 0},
                                             {54, 5, N, ced.ContaBancaria().CodigoAgencia},
                                             {59, 1, N, ced.ContaBancaria().DigitoAgencia},
                                             {60, 6, N, ced.CodigoCedente},
                                             {66, 7, N, 0},
                                             {73, 1, L, "0"},
                                             {74, 30, A, ced.Nome},
                                             {104, 80, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, Z, "0"},
                                             {208, 33, A, ""},
                                         });
}

// The lot trailer (its count of records, pZeros zeros, blanks) and the file trailer (one lot, the
// count of records, six zeros where pZerosArquivo).
void Trailers240(TRegistros& Remessa, const std::string& banco, int pZeros, bool pZerosArquivo) {
    AdicionarRegistro(Remessa,
                      Registro240("trailer de lote",
                                  {
                                      {1, 3, L, banco},
                                      {4, 4, L, "0001"},
                                      {8, 1, L, "5"},
                                      {9, 9, A, ""},
                                      {18, 6, N, static_cast<std::int64_t>(Remessa.size())},
                                      {24, pZeros, N, 0},
                                      {24 + pZeros, 217 - pZeros, A, ""},
                                  }),
                      240);
    AdicionarRegistro(Remessa,
                      Registro240("trailer de arquivo",
                                  {
                                      {1, 3, L, banco},
                                      {4, 4, L, "9999"},
                                      {8, 1, L, "9"},
                                      {9, 9, A, ""},
                                      {18, 6, N, 1},
                                      {24, 6, N, static_cast<std::int64_t>(Remessa.size() + 1)},
                                      {30, 6, L, pZerosArquivo ? Zeros(6) : Brancos(6)},
                                      {36, 205, A, ""},
                                  }),
                      240);
}

// The frame of both CNAB 240 layouts: the first title and every other of this code, the trailers
// of the layout.
TRemessa240 Frame240(const TBanco& b, int pZeros, bool pZerosArquivo) {
    TRemessa240 r{b.registro, kNome};
    r.Checar = [b](const TkwTitulo& t) { ChecarBanco240(t, b); };
    r.Trailers = [b, pZeros, pZerosArquivo](TRegistros& remessa) {
        Trailers240(remessa, b.registro, pZeros, pZerosArquivo);
    };
    return r;
}

// ---- CNAB 400

// The header as Unicred's layout has it: the beneficiary's code at 27-46, the bank's name at 80-94
// and the file's sequence at 111-117, which the bank checks.
std::string Header400(const TkwCobranca& c, const TkwCedente& ced) {
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 20, N, ced.CodigoCedente},
                                     {47, 30, A, ced.Nome},
                                     {77, 3, N, ced.ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, "UNICRED"},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 10, A, ""},
                                     {111, 7, N, c.NumeroArquivo},
                                     {118, 277, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// The detail as Unicred's own CNAB 400 layout has it: agency 2-6, account 8-19, portfolio 22-24, the
// nosso número with its digit at 193-203, city 335-354 and state 355-356; the title's fine at 94
// ("2" a percentage, "3" none) with its rate at 95-104, interest at 105 ("1" a day's amount, "2" a
// monthly rate, "5" none), "descontável" at 106, discount, protest and rebate in the layout's own
// fields. A payer without inscription is "00" (not informed), never the
// code of the title before.
std::string Detalhe400(const TkwTitulo& t, std::int64_t sequencia) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool protesto = Depois0(t.DataProtesto);
    return Registro400("detalhe",
                       {
                           {1, 1, L, "1"},
                           {2, 5, N, c.CodigoAgencia},
                           {7, 1, A, c.DigitoAgencia},
                           {8, 12, N, c.NumeroConta},
                           {20, 1, A, c.DigitoConta},
                           {21, 1, L, "0"},
                           {22, 3, N, t.Carteira},
                           {25, 13, N, 0},
                           {38, 25, A, t.SeuNumero},
                           {63, 3, N, c.Banco.Codigo()},
                           {66, 2, N, 0},
                           {68, 26, A, ""},
                           {94, 1, L, Positivo(t.PercMultaAtraso) ? "2" : "3"},
                           {95, 10, Centavos, t.PercMultaAtraso},
                           {105, 1, L,
                            !juros                                         ? "5"
                            : t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2"
                                                                           : "1"},
                           {106, 1, L, "N"},
                           {107, 2, A, ""},
                           {109, 2, L, "01"},
                           {111, 10, A, t.SeuNumero},
                           {121, 6, L, ddmmyy(t.DataVencimento)},
                           {127, 13, Centavos, t.ValorDocumento},
                           {140, 10, N, 0},
                           {150, 1, L, Positivo(t.ValorDesconto) ? "1" : "0"},
                           {151, 6, L, ddmmyy(t.DataDocumento)},
                           {157, 1, L, "0"},
                           {158, 1, L, protesto ? "1" : "3"},
                           {159, 2, L,
                            protesto ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2,
                                                   "dias de protesto")
                                     : "00"},
                           {161, 13, Centavos, t.ValorMoraJuros},
                           {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                           {180, 13, Centavos, t.ValorDesconto},
                           {193, 11, N, t.NossoNumero + t.DigitoNossoNumero()},
                           {204, 2, N, 0},
                           {206, 13, Centavos, t.ValorAbatimento},
                           {219, 116, L, PagadorDetalhe400(s)},
                           {335, 20, A, s.Endereco().Cidade},
                           {355, 2, R, s.Endereco().Estado.str()},
                           {357, 38, A, ""},
                           {395, 6, N, sequencia},
                       });
}

// ---- Readers

// A ddmmyyyy date of the segment U that is no date reads as none.
template <auto Membro>
void DataOuVazia(TkwTitulo& t, std::string_view v) {
    t.*Membro = kDataVazia;
    if (trim(v) == "00000000") return;
    try {
        t.*Membro = LerDataDDMMAAAA(v);
    } catch (const platform::Exception&) {}
}

bool Recusado(TTipoOcorrencia t) { return t == toRetornoRegistroRecusado || t == toRetornoComandoRecusado; }

// The CNAB 400 return as Unicred's layout has it: the file's sequence where the remittance has
// it, 111-117 of the header (0 where that holds no number); in the detail the nosso número at
// 46-62, the occurrence with its date, the due date, the amount, the credit date at 176-181, the
// amount paid at 254-266 and the seu número, a text, at 280-305. Its occurrence table is the one
// most CNAB 400 returns share, and "01" a title paid at the notary's.
constexpr TLeituraDe<TkwCobranca> kArquivo400[] = {
    {95, 6, "DataArquivo", Data6OuVazia<&TkwCobranca::DataArquivo>},
    {111, 7, "NumeroArquivo", InteiroOuZero<&TkwCobranca::NumeroArquivo>},
};
constexpr TCodigoOcorrencia kOcorrencias400Unicred[] = {
    {1, toRetornoLiquidadoEmCartorio},
};
constexpr TLeitura kDetalhe400[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {46, 17, "NossoNumero", Aparado<&TkwTitulo::NossoNumero>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrencias400, kOcorrencias400Unicred>},
    {111, 6, "DataOcorrencia", Data6OuVazia<&TkwTitulo::DataOcorrencia>},
    {147, 6, "DataVencimento", Data6OuVazia<&TkwTitulo::DataVencimento>},
    {153, 13, "ValorDocumento", ValorZerado<&TkwTitulo::ValorDocumento>},
    {176, 6, "DataCredito", Data6OuVazia<&TkwTitulo::DataCredito>},
    {254, 13, "ValorPago", ValorZerado<&TkwTitulo::ValorPago>},
    {280, 26, "SeuNumero", Aparado<&TkwTitulo::SeuNumero>},
};

// The CNAB 240 returns: the beneficiary code of the file header and of each lot header.
constexpr TLeitura kHeader136[] = {
    {59, 13, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {72, 1, "Cedente.DigitoCodigoCedente", TextoCedente<&TkwCedente::DigitoCodigoCedente>},
};
constexpr TLeitura kHeaderOutro[] = {
    {59, 6, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};
constexpr TLeitura kLoteOutro[] = {
    {60, 6, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};

// The segments after the rows most banks share: code 136, code 091 (a document number of 11) and
// the second layout (its own nosso número, trimmed texts and the rejection's text).
constexpr TLeitura kSegmentoT136[] = {
    {47, 11, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 12, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
constexpr TLeitura kSegmentoT091[] = {
    {47, 11, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 11, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
constexpr TLeitura kSegmentoTOutro[] = {
    {42, 15, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 11, "NumeroDocumento", Aparado<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {106, 25, "SeuNumero", Aparado<&TkwTitulo::SeuNumero>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
    {214, 2, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         t.MotivoRejeicaoComando = Recusado(t.TipoOcorrencia) ? MotivoRejeicaoFebraban240(v) : std::string(v);
     }},
};

// Code 136 reads the amounts of 18-92 alone, and a date that is no date as none.
constexpr TLeitura kSegmentoU136[] = {
    {18, 15, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {33, 15, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {48, 15, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {63, 15, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {78, 15, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {138, 8, "DataOcorrencia", DataOuVazia<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", DataOuVazia<&TkwTitulo::DataCredito>},
};
// Code 091 and the second layout after the rows most banks share.
constexpr TLeitura kSegmentoU[] = {
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};

}  // namespace

std::string TkwBancoUnicredArquivos::VerificaMotivoRejeicao400(std::string_view pMotivo) {
    return MotivoRejeicaoCaixa400(pMotivo);
}

bool TkwBancoUnicredArquivos::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laOutro: return GerarRemessaCNAB240Outro(ACobranca, Remessa);
        default: Falhar(Mensagem(mensagens::kRemessaIndisponivel, {Banco(qw091).mensagem, kNome}));
    }
}

bool TkwBancoUnicredArquivos::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240)
        return LerRetornoCNAB240(ACobranca, Retorno, ACobranca.LayoutArquivo == TLayoutArquivo::laOutro);
    if (tamanho == 400) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBancoUnicredArquivos::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TBanco b = Banco(qw091);
    TRemessa240 frame = Frame240(b, 100, !qw091);
    if (qw091) {
        frame.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivo091(ACobranca, b, p.Cedente()); };
        frame.HeaderLote = [&](const TkwTitulo& p) { return HeaderLote091(ACobranca, b, p.Cedente()); };
        frame.SegmentoP = SegmentoP091;
        frame.SegmentoQ = SegmentoQ091;
    } else {
        frame.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivo136(ACobranca, b, p.Cedente()); };
        frame.HeaderLote = [&](const TkwTitulo& p) { return HeaderLote136(ACobranca, b, p.Cedente()); };
        const bool cobexpress = ACobranca.LayoutCobexpress;
        frame.SegmentoP = [cobexpress](const TkwTitulo& t, int seq) { return SegmentoP136(t, cobexpress, seq); };
        frame.SegmentoQ = SegmentoQ136;
        // Code 136 writes its fine segment for every title.
        frame.ComSegmentoR = [](const TkwTitulo&) { return true; };
        frame.SegmentoR = SegmentoR136;
    }
    return GerarRemessa240(ACobranca, Remessa, frame);
}

bool TkwBancoUnicredArquivos::GerarRemessaCNAB240Outro(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TBanco b = Banco(qw091);
    TRemessa240 frame = Frame240(b, 69, true);
    frame.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivoOutro(ACobranca, b, p.Cedente()); };
    frame.HeaderLote = [&](const TkwTitulo& p) { return HeaderLoteOutro(ACobranca, b, p.Cedente()); };
    frame.SegmentoP = [&b](const TkwTitulo& t, int seq) { return SegmentoPOutro(t, b, seq); };
    frame.SegmentoQ = [&b](const TkwTitulo& t, int seq) { return SegmentoQOutro(t, b, seq); };
    return GerarRemessa240(ACobranca, Remessa, frame);
}

bool TkwBancoUnicredArquivos::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TBanco b = Banco(qw091);
    // Every title checked first, in order: the messages name code 091 as "91".
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        if (CodigoBancoTitulo(t) != b.registro) Falhar(Mensagem(mensagens::kTituloNaoPertence, {b.mensagem, kNome}));
        SoRegistro(t);
    }
    TRemessa400 frame{b.registro, kNome};
    frame.Header = [&](const TkwTitulo& p) { return Header400(ACobranca, p.Cedente()); };
    frame.Detalhe = Detalhe400;
    return GerarRemessa400(ACobranca, Remessa, frame);
}

bool TkwBancoUnicredArquivos::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno,
                                                bool pOutro) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    const TBanco b = Banco(qw091);
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, b.registro, kNome);
    const std::string_view h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente();
    LerCedenteHeader240(cedente, h);
    LerCampos(titulo, h,
              pOutro  ? TTabela(kHeaderOutro)
              : qw091 ? TTabela(kCodigoCedenteHeader240)
                      : TTabela(kHeader136));
    if (pOutro) cedente.DigitoCodigoCedente.clear();
    if (pOutro || !qw091) {
        cedente.ContaBancaria().NumeroConta.clear();
        cedente.ContaBancaria().DigitoConta.clear();
    }
    LerLoteRetorno240(ACobranca, Retorno);

    const TTabela segmentoT = pOutro  ? TTabela(kSegmentoTOutro)
                              : qw091 ? TTabela(kSegmentoT091)
                                      : TTabela(kSegmentoT136);
    const bool completo = pOutro || qw091;
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            LerCampos(titulo, l, pOutro ? TTabela(kLoteOutro) : TTabela(kCodigoCedenteLote240));
            trabalho.FixarCabecalho();
        },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoT240);
            LerCampos(titulo, l, segmentoT);
        },
        [&](std::string_view l) {
            if (completo) LerCampos(titulo, l, kSegmentoU240);
            LerCampos(titulo, l, completo ? TTabela(kSegmentoU) : TTabela(kSegmentoU136));
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

bool TkwBancoUnicredArquivos::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    const TBanco b = Banco(qw091);
    ACobranca.Titulos.Clear();
    ChecarRetorno400(ACobranca, Retorno, 3, b.registro, kNome);
    const std::string_view h = Retorno[0];
    LerCampos(titulo, h, kCedenteHeader400);
    LerCampos(ACobranca, h, kArquivo400);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        LerCampos(titulo, l, kDetalhe400);
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
