/*
 * Turns charge titles into Bank Boston's CNAB 400 remittance records and rebuilds titles from the
 * bank's return file. For writing, the public operation checks the layout and hands the header and
 * detail builders to the shared GerarRemessa400; their field lists fix every position of a record.
 * For reading, one working title serves the whole file: the header fills it once, then each detail
 * line is read over it and added to the list. Small code tables translate commands, species and
 * occurrences on the way.
 */
#include "boleto/bancos/kwCob479.h"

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

// The header record does not use these two constants: Header writes its own literals 479 and
// BANKBOSTON. Changing them alters the error text and what the shared routines receive, not the
// header.
constexpr std::string_view kCodigo = "479";
constexpr std::string_view kNome = "Bank Boston";
constexpr std::size_t kLargura = 400;

// Eleven commands have a code and any other one fails, so a new command needs its own case. The
// codes belong to this bank: a due date change is "74" here but "06" in the Safra frame, so the
// two tables are not interchangeable.
std::string Comando(TTipoOcorrencia o) {
    switch (o) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarNumeroControle: return "08";
        case toRemessaProtestar: return "09";
        case toRemessaDispensarJuros: return "14";
        case toRemessaCancelarInstrucaoProtesto: return "18";
        case toRemessaConcederDesconto: return "71";
        case toRemessaCancelarDesconto: return "72";
        case toRemessaAlterarVencimento: return "74";
        default: break;
    }
    // Reached only by a command without a code, since each listed case has returned. Falhar must
    // not come back, as no string follows it.
    Falhar(Mensagem("Ocorrência não disponível para %s", {kNome}));
}

// Unlike a command, a species without a case does not stop the file: it goes out as "OT", as
// edOutros does. A school fee and a receipt share "RE", so the code alone does not tell them
// apart.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil: return "DM";
        case edDuplicataServico: return "DS";
        case edMensalidadeEscolar:
        case edRecibo: return "RE";
        case edNotaDebito: return "ND";
        case edNotaSeguro: return "NS";
        default: return "OT";
    }
}

// An entry starts with its first position, counted from 1, and its width. Entries must join
// without gap or overlap: {27, 3} ends at 29 and the next starts at 30, and {395, 6} ends the
// record at 400. The charge gives only the file date; the beneficiary comes from the one title
// passed in, which so speaks for the whole file.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 3, L, "001"},
                                     {30, 8, N, t.Cedente().CodigoCedente},
                                     {38, 9, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, L, "479"},
                                     {80, 15, A, "BANKBOSTON"},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 8, L, "01600BPI"},
                                     {109, 91, A, ""},
                                     {200, 8, N, 0},
                                     {208, 187, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// The fields of the detail in the bank's order, at the positions of its CNAB 400 return: the
// portfolio at 108, the command at 109-110, interest (not sent) at 161-173, the address in 40
// characters and the sequence number at 395-400.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwPessoa& s = t.Sacado;
    const TkwEndereco& e = s.Endereco();
    // Two values are written twice, and the narrower copy limits what fits: the discount has 9
    // positions at 72 and 13 at 180, seu número 25 at 38 and 10 at 111. Acceptance at 150 is fixed
    // to "N" whatever the title holds.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 20, A, ""},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 9, N, t.NossoNumero},
                                      {72, 9, Centavos, t.ValorDesconto},
                                      {81, 1, L, " "},
                                      {82, 4, A, "R$"},
                                      {86, 22, A, ""},
                                      {108, 1, L, "3"},
                                      {109, 2, L, Comando(t.TipoOcorrencia)},
                                      {111, 10, A, t.SeuNumero},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                      {143, 5, N, 0},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, "N"},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 2, L, "00"},
                                      {159, 2, A, ""},
                                      {161, 13, N, 0},
                                      {174, 6, L, ddmmyy(t.DataDesconto)},
                                      {180, 13, Centavos, t.ValorDesconto},
                                      {193, 13, Centavos, t.ValorIOF},
                                      {206, 13, Centavos, t.ValorAbatimento},
                                      {219, 2, L, Inscricao400(s.TipoInscricao)},
                                      {221, 14, N, s.NumeroCPFCGC},
                                      {235, 40, A, s.Nome},
                                      {275, 40, A, RuaNumeroComplemento(e) + " - " + e.Bairro},
                                      {315, 12, A, ""},
                                      {327, 8, Z, e.CEP.str()},
                                      {335, 15, A, e.Cidade},
                                      {350, 2, R, e.Estado.str()},
                                      {352, 40, A, ""},
                                      {392, 1, L, " "},
                                      {393, 2, L, "07"},
                                      {395, 6, N, seq},
                                  });
}

// The bank's occurrence table.
constexpr TCodigoOcorrencia kOcorrencias[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {90, toRetornoBaixado},
    {10, toRetornoComandoRecusado},
    {14, toRetornoComandoRecusado},
    {16, toRetornoComandoRecusado},
    {18, toRetornoComandoRecusado},
    {20, toRetornoComandoRecusado},
    {21, toRetornoComandoRecusado},
    {23, toRetornoComandoRecusado},
    {26, toRetornoComandoRecusado},
    {28, toRetornoComandoRecusado},
    {30, toRetornoComandoRecusado},
    {32, toRetornoComandoRecusado},
    {11, toRetornoTituloEmSer},
    {13, toRetornoVencimentoAlterado},
    {15, toRetornoProtestado},
    {17, toRetornoAbatimentoConcedido},
    {19, toRetornoProtestoSustado},
    {22, toRetornoAbatimentoCancelado},
    {24, toRetornoLiquidadoEmCartorio},
    {25, toRetornoDadosAlterados},
    {29, toRetornoLiquidadoParcialmente},
    {31, toRetornoJurosDispensados},
    {33, toRetornoEncaminhadoACartorio},
    {36, toRetornoDespesasProtesto},
    {91, toRetornoBaixaSolicitada},
    {92, toRetornoBaixaPorProtesto},
};

// The return header's beneficiary, which every title of the file takes.
constexpr TLeitura kHeader[] = {
    {30, 8, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {38, 39, "Cedente.Nome", NomeCedente},
    {77, 3, "Cedente.ContaBancaria.Banco", BancoCedente},
};
// The driver's file date and number.
constexpr TLeituraDe<TkwCobranca> kArquivo[] = {
    kDataArquivo400,
    {391, 4, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
};

// The return detail: the rebate at 228-240 and the discount at 241-253, as every CNAB 400 return
// layout puts them.
constexpr TLeitura kDetalhe[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {63, 9, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrencias>},
    {111, 6, "DataOcorrencia", Data6<&TkwTitulo::DataOcorrencia>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {286, 6, "DataCredito", Data6<&TkwTitulo::DataCredito>},
    {292, 40, "Sacado.Nome", TextoSacado<&TkwPessoa::Nome>},
};

}  // namespace

bool TkwBanco479::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Emptied before the layout test, so a refused layout leaves no records of an earlier run in
    // the caller's list.
    Remessa.clear();
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB400)
        Falhar("CNAB400 é o único layout de cobrança disponível para o banco 479 - Bank Boston");
    // The header callback receives just a title, so the lambda captures ACobranca to reach the
    // file date. The sequence number comes from the shared writer and goes unchanged into
    // positions 395-400.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

bool TkwBanco479::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // This must stay a reference: LerCampos writes through it into the title that trabalho adds.
    // With a copy, the fields read would never reach the list.
    TkwTitulo& titulo = trabalho.Titulo();
    // Cleared before the file is checked, so a file that is refused does not leave the titles of
    // an earlier return behind.
    ACobranca.Titulos.Clear();
    // Has to run before Retorno[0] is taken, because nothing else here tests the lines.
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCampos(titulo, h, kHeader);
    // The same header line is read a second time for another target: the file date and number
    // belong to the charge, not to a title.
    LerCampos(ACobranca, h, kArquivo);
    // Belongs between the header read and the first detail. Called sooner, it would find no
    // beneficiary in the working title for the file's titles to take.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // The detail supplies the inscription type and number, which the header table does not
        // read. Occurrence "06" becomes toRetornoLiquidado, while "09" and "90" both become
        // toRetornoBaixado.
        LerCampos(titulo, l, kDetalhe);
        // Must follow the read of the line, or the list would receive the values of the line
        // before.
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
