/*
 * Writes and reads CNAB 400 collection files for bank 275. For a remittance, GerarRemessa refuses
 * other layouts, then hands GerarRemessa400 three callbacks that turn titles and totals into
 * header, detail and trailer records of 400 columns. For a return, LerRetorno checks the first
 * line, reads the header into one working title, then fills that title from each detail line
 * through the kDetalhe table and adds it to the driver's list. The order matters there: the header
 * values must be in the working title before the details are walked. Failures leave through
 * Falhar, so neither direction reports them by returning false itself.
 */
#include "boleto/bancos/kwCob275.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using enum TEspecieDocumento;
using platform::text::trim;

// Used to check that a return belongs to this bank and passed to the remittance driver. The bank
// code inside the records comes from the cedente's account instead, so the two must agree.
constexpr std::string_view kCodigo = "275";
constexpr std::string_view kNome = "Banco Real S.A.";
// Width that LerRetorno demands of the first return line; the three record builders below fill the
// same 400 columns.
constexpr std::size_t kLargura = 400;

// Maps a title's requested movement to the two-digit code at columns 109-110 of the detail. Kinds
// without a case fall out of the switch into Falhar, which does not come back, so one title with
// an unsupported movement stops the generation instead of going out under another code. A new
// movement needs its own case here.
std::string Movimento(TTipoOcorrencia o) {
    switch (o) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaAlterarNumeroControle: return "07";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        case toRemessaConcederDesconto: return "17";
        default: break;
    }
    Falhar("Ocorrência de remessa inválida ou não disponível para o banco 275 - Banco Real S.A.");
}

// Gives the two-digit document kind for columns 148-149. Related kinds share a code, for instance
// the rural promissory note goes as "02" like the plain one. Unlike Movimento, a kind without a
// case is not refused but goes as "99".
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao:
        case edDuplicataRural: return "01";
        case edNotaPromissoria:
        case edNotaPromissoriaRural: return "02";
        case edNotaSeguro: return "03";
        case edRecibo: return "05";
        case edDuplicataServico:
        case edDuplicataServicoIndicacao: return "08";
        default: return "99";
    }
}

// A person's CPF goes as its nine-digit base, "000" and its check digits; anything else as a
// fourteen-digit number.
std::string Documento(const TkwPessoa& p) {
    // The test is made on the converted two-digit code, the same value that Detalhe writes just
    // before the number, so the form of the number cannot disagree with its type.
    if (Inscricao400(p.TipoInscricao) != "01") return N(p.NumeroCPFCGC, 14);
    // Positions count from 1, so the number must be eleven bare digits, without dots or hyphen.
    // 12345678909 becomes "123456789" + "000" + "09", that is 12345678900009, which fills the
    // fourteen columns.
    return Copia(p.NumeroCPFCGC, 1, 9) + "000" + Copia(p.NumeroCPFCGC, 10, 2);
}

// Without a protest date there are no days to protest after.
std::string DiasProtesto(const TkwTitulo& t) {
    if (!Depois0(t.DataProtesto)) return "00";
    const std::int64_t dias = platform::daysBetween(t.DataVencimento, t.DataProtesto);
    // Three days or fewer count as no protest, and so does a protest date before the due date,
    // whose count is negative. A due date on the 10th with protest on the 13th gives 3 and goes as
    // "00"; protest on the 15th gives 5 and is written. Testing this first keeps negative counts
    // away from the field check below.
    if (dias <= 3) return "00";
    DiasNoCampo(dias, 2, "dias de protesto");  // refuses a count that does not fit
    return A(std::to_string(dias), 2);
}

// Builds the file's first record, hence the fixed sequence "000001". The title is there just to
// reach the cedente and its account; the date is the file's own, DataArquivo, cut to its day.
// Entries give start column, width, format and value, and follow on without gaps: 1 to 26, 27, 28
// to 31 and so on up to 400. Changing a width means moving the starts after it.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro400("header", {
                                     {1, 1, L, "0"},
                                     {2, 25, A, "1REMESSA01COBRANCA"},
                                     {27, 1, L, "0"},
                                     {28, 4, N, conta.CodigoAgencia},
                                     {32, 1, L, "0"},
                                     {33, 7, N, conta.NumeroConta},
                                     {40, 7, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, conta.Banco.Codigo()},
                                     {80, 15, A, conta.Banco.Nome()},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 8, L, "01600BPI"},
                                     {109, 286, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// Builds one title's record, with seq at 395-400. SeuNumero goes out twice, in 25 columns at 38
// and in 10 at 111, and the return table reads neither back. Without a discount date columns
// 174-179 hold "999999", while the discount amount at 180 is written regardless. Movimento and
// DiasProtesto run while the record is being put together, so their refusals surface here, before
// the record exists. As in the header, the columns join without gaps, so a changed width shifts
// what follows.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(t.Cedente().TipoInscricao)},
                                      {4, 14, L, Documento(t.Cedente())},
                                      {18, 1, L, "0"},
                                      {19, 4, N, conta.CodigoAgencia},
                                      {23, 1, L, "0"},
                                      {24, 7, N, conta.NumeroConta},
                                      {31, 7, A, ""},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 2, L, "00"},
                                      {65, 7, N, t.NossoNumero},
                                      {72, 4, L, "0000"},
                                      {76, 13, N, 0},
                                      {89, 7, A, ""},
                                      {96, 9, N, 0},
                                      {105, 3, A, ""},
                                      {108, 1, N, t.Carteira},
                                      {109, 2, L, Movimento(t.TipoOcorrencia)},
                                      {111, 10, A, t.SeuNumero},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, conta.Banco.Codigo()},
                                      {143, 5, N, 0},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, Aceite(t)},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 2, L, DiasProtesto(t)},
                                      {159, 2, A, ""},
                                      {161, 1, L, "0"},
                                      {162, 12, Centavos, t.ValorMoraJuros},
                                      {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "999999"},
                                      {180, 13, Centavos, t.ValorDesconto},
                                      {193, 13, Centavos, t.ValorIOF},
                                      {206, 13, Centavos, t.ValorAbatimento},
                                      {219, 2, L, Inscricao400(s.TipoInscricao)},
                                      {221, 14, L, Documento(s)},
                                      {235, 40, A, s.Nome},
                                      {275, 40, A, RuaNumeroComplemento(s.Endereco())},
                                      {315, 12, A, s.Endereco().Bairro},
                                      {327, 8, Z, s.Endereco().CEP.str()},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, R, s.Endereco().Estado.str()},
                                      {352, 40, A, ""},
                                      {392, 1, L, "0"},
                                      {393, 2, L, "07"},
                                      {395, 6, N, seq},
                                  });
}

// The return detail as the bank's layout gives it: the title's number at 47-57 with its parcel at
// 58-59 (not where the remittance writes the nosso número), the occurrence with the kinds most
// CNAB 400 returns give its codes, the payment date at 111-116 and the amount charged ("valor
// cobrado") at 254-266. 183-240 and 280-292 are blank: no IOF, rebate or other credits.
constexpr TLeitura kDetalhe[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {19, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {24, 7, "Cedente.ContaBancaria.NumeroConta",
     [](TkwTitulo& t, std::string_view v) { t.Cedente().ContaBancaria().NumeroConta = t.Cedente().CodigoCedente = v; }},
    {47, 11, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {58, 2, "ParcelaNossonumero", InteiroOuBrancos<&TkwTitulo::ParcelaNossonumero>},
    {108, 1, "Carteira", Texto<&TkwTitulo::Carteira>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrencias400>},
    {111, 6, "DataOcorrencia", Data6<&TkwTitulo::DataOcorrencia>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", ValorZerado<&TkwTitulo::ValorPago>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {296, 6, "DataCredito", Data6OuVazia<&TkwTitulo::DataCredito>},
};

}  // namespace

bool TkwBanco275::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Cleared before the layout is tested, so that a refused call leaves an empty list and not the
    // records of an earlier run.
    Remessa.clear();
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB400)
        Falhar("CNAB400 é o único layout de cobrança disponível para o banco 275 - Banco Real S.A.");
    // The callbacks hold ACobranca by reference, so they are good for the length of this call. The
    // driver supplies what they cannot know alone: the running sequence for details and trailer,
    // and the count and total of the titles for the trailer.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); },
                            [&](int quantidade, platform::Currency total, std::int64_t sequencia) {
                                // The count takes columns 2-7 and the total 8-20, followed by 374
                                // blanks up to 394; the sequence closes the record in the same
                                // columns as in the header and details.
                                return Registro400("trailer", {
                                                                  {1, 1, L, "9"},
                                                                  {2, 6, N, quantidade},
                                                                  {8, 13, Centavos, total},
                                                                  {21, 374, A, ""},
                                                                  {395, 6, N, sequencia},
                                                              });
                            }});
}

bool TkwBanco275::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // Made from the driver's title list before that list is cleared two lines below; keep this
    // order, since the constructor is handed the list as the caller left it.
    TTituloRetorno trabalho(ACobranca.Titulos);
    // A reference into trabalho, not a separate title: what the header and the detail table write
    // through it is what FixarCabecalho and Adicionar work on.
    TkwTitulo& titulo = trabalho.Titulo();
    // From here on the caller's titles are gone, even when the return turns out to be empty or of
    // the wrong width.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    if (const std::size_t tamanho = Tamanho(h); tamanho != kLargura) {
        // The layout is marked before failing, so a caller that catches the error finds laOutro
        // instead of the layout it had set. The measured width goes into the message. No other
        // line is measured here.
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoDiferente400, {std::to_string(tamanho)}));
    }
    // The layout follows from the file's width, whatever the caller had chosen.
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    // The bank check above comes first, so a header of another bank is refused before its values
    // reach the title.
    LerHeaderRetorno400(ACobranca, h, 109, 8).Aplicar(titulo);
    // Must follow Aplicar, because it fixes the state the header has just given the working title,
    // and precede the first detail, which would otherwise be mixed into it.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // The same title is filled again for each detail, so it has to be added before the next
        // line is read into it. The table takes the title's number from columns 47-57, not from
        // 65-71 where Detalhe wrote it.
        LerCampos(titulo, l, kDetalhe);
        trabalho.Adicionar();
    });
    // A file with a good header and no details also ends here, with an empty title list.
    return true;
}

}  // namespace boleto
