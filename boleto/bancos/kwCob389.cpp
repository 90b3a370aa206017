/*
 * Writes and reads the 400-column CNAB files of bank 389. For a remittance, GerarRemessa hands
 * GerarRemessa400 one callback for the header and one for the detail, both laid out as rows of
 * first column, width, kind and value, with columns counted from 1. For a return, LerRetorno puts
 * the file header's values in one working title, then reads each detail line over that title and
 * adds it to the collection. The steps of LerRetorno depend on their order, because the same title
 * object is reused from line to line.
 */
#include "boleto/bancos/kwCob389.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

// Goes to the shared routines to identify the bank. The records themselves take the bank code from
// the title's account, in columns 77-79 of the header and 140-142 of the detail.
constexpr std::string_view kCodigo = "389";
// Used only in the calls to the shared routines. The bank name in columns 80-94 of the header is a
// separate literal, so a change here does not alter the file.
constexpr std::string_view kNome = "Banco Mercantil Brasil";
constexpr std::size_t kLargura = 400;

// The title supplies the beneficiary and account, the collection supplies the file date and
// number.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    // The rows leave no gap: each starts where the last one ends, as in 12 + 15 = 27, and the
    // final 395 + 6 = 401 closes column 400. A change of one width means moving the rows after it.
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 4, N, t.Cedente().ContaBancaria().CodigoAgencia},
                                     {31, 15, N, t.Cedente().NumeroCPFCGC},
                                     {46, 1, L, " "},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, "BANCANTIL"},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 281, A, ""},
                                     {382, 5, L, "01600"},
                                     {387, 3, A, ""},
                                     {390, 5, A, std::to_string(c.NumeroArquivo)},
                                     {395, 6, L, "000001"},
                                 });
}

// Titles go as registrations of a trade bill (any other command is refused, the detail cannot carry
// one); interest, discount, IOF and rebate are not sent.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwCedente& c = t.Cedente();
    const TkwPessoa& s = t.Sacado;
    // Has to come before the record is built, because columns 109-110 get a fixed "01" whatever
    // command the title holds.
    SoRegistro(t);
    // Beneficiary code and digit are joined as text to share columns 29-37: "12345678" and "9"
    // give "123456789". Amounts are in cents without a separator, so 150.75 fills columns 127-139
    // as 0000000015075.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(c.TipoInscricao)},
                                      {4, 14, N, c.NumeroCPFCGC},
                                      {18, 4, N, c.ContaBancaria().CodigoAgencia},
                                      {22, 7, N, c.ContaBancaria().NumeroConta},
                                      {29, 9, N, c.CodigoCedente + c.DigitoCodigoCedente},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 4, N, c.ContaBancaria().NumeroConta},
                                      {67, 10, N, t.NossoNumero},
                                      {77, 1, N, t.DigitoNossoNumero()},
                                      {78, 5, A, ""},
                                      {83, 15, N, c.NumeroCPFCGC},
                                      {98, 10, N, 0},
                                      {108, 1, L, "1"},
                                      {109, 2, L, "01"},
                                      {111, 10, A, t.SeuNumero},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, c.ContaBancaria().Banco.Codigo()},
                                      {143, 5, N, 0},
                                      {148, 2, L, "03"},
                                      {150, 1, L, "N"},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 4, L, "0000"},
                                      {161, 13, N, 0},
                                      {174, 6, N, 0},
                                      {180, 13, N, 0},
                                      {193, 13, N, 0},
                                      {206, 13, N, 0},
                                      {219, 116, L, PagadorDetalhe400(s)},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, R, s.Endereco().Estado.str()},
                                      {352, 30, A, ""},
                                      {382, 12, A, ""},
                                      {394, 1, L, "1"},
                                      {395, 6, N, seq},
                                  });
}

// The return detail: the account at 22-28, where the remittance puts it, the occurrence with the
// kinds most CNAB 400 returns give its codes, and the amount paid.
constexpr TLeitura kDetalhe[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {18, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {22, 7, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {29, 9, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {67, 10, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrencias400>},
    {111, 6, "DataOcorrencia", Data6<&TkwTitulo::DataOcorrencia>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {280, 13, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {296, 6, "DataCredito", Data6<&TkwTitulo::DataCredito>},
};

}  // namespace

bool TkwBanco389::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Both callbacks hold references to this call's arguments, so they must not be kept after it
    // returns.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

bool TkwBanco389::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // Built from the collection's titles before Clear empties the list.
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    // Clearing ahead of the check means that a file which fails it leaves the caller with an empty
    // list, not with the old titles.
    ACobranca.Titulos.Clear();
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    // Columns 390-394 are where Header writes NumeroArquivo in the remittance.
    const TCabecalho400 cabecalho = LerHeaderRetorno400(ACobranca, Retorno[0], 390, 5);
    // The header values enter the title before FixarCabecalho, so that they are part of what it
    // fixes for the details that follow.
    cabecalho.Aplicar(titulo);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // kDetalhe writes straight into the working title, so Adicionar must come after it or the
        // line's values would miss their own entry.
        LerCampos(titulo, l, kDetalhe);
        trabalho.Adicionar();
    });
    // No path here returns false; a failure in a helper can reach the caller only as an exception.
    return true;
}

}  // namespace boleto
