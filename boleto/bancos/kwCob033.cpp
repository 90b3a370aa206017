/*
 * Writes the CNAB 400 remittance of bank code 033 and refuses every other layout, as well as
 * returns, by raising an error. GerarRemessa checks the layout and hands over to
 * GerarRemessaCNAB400, which gives GerarRemessa400 the bank's code, its name and two record
 * builders. One builds the header from a title, the other a detail from a title and its sequence
 * number. Some of the detail's codes come from InscricaoSafra, MovimentoSafra and EspecieSafra, so
 * a change to those alters this output too.
 */
#include "boleto/bancos/kwCob033.h"

#include "boleto/bancos/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"

namespace boleto {

namespace {

using namespace cnab;

constexpr std::string_view kCodigo = "033";
constexpr std::string_view kNome = "BANESPA";
constexpr std::size_t kLargura = 400;

std::string Header(const TkwTitulo& t) {
    // Each row gives start, width, formatter and value, and the rows meet without a gap from 1 to
    // 400. The code at 77 comes from the beneficiary's account, not from kCodigo.
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 11, A, "0"},
                                     {38, 9, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, "BANESPA"},
                                     {95, 6, L, ddmmyy(t.DataProcessamento)},
                                     {101, 5, A, "01600"},
                                     {106, 3, A, "BPI"},
                                     {109, 286, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// The bank's fields in their order, in the frame of a CNAB 400 detail: the beneficiary's document
// in 14 positions and no filler before the agency, so that seu número starts at 38 and the
// portfolio stands at 108.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    // DetalheTituloSacado supplies 231 characters in one piece, 121 to 351, so the next row starts
    // at 352. A changed width must be made up for in the rows after it.
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, InscricaoSafra(t.Cedente().TipoInscricao)},
                                      {4, 14, R, t.Cedente().NumeroCPFCGC},
                                      {18, 10, N, 0},
                                      {28, 2, N, conta.CodigoAgencia},
                                      {30, 1, N, conta.DigitoAgencia},
                                      {31, 6, N, conta.NumeroConta},
                                      {37, 1, A, conta.DigitoConta},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 12, A, ""},
                                      {75, 8, A, t.NossoNumero},
                                      {83, 25, A, ""},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, MovimentoSafra(t)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 231, L, DetalheTituloSacado(t, EspecieSafra(t.EspecieDocumento))},
                                      {352, 40, A, ""},
                                      {392, 1, L, " "},
                                      {393, 2, L, "  "},
                                      {395, 6, N, seq},
                                  });
}

}  // namespace

bool TkwBanco033::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    // Falhar does not return, so no result follows it.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco033::LerRetorno(TkwCobranca&, const TLinhasRetorno&) const {
    Falhar(Mensagem(mensagens::kRetornoIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco033::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // The lambdas are used during this call only, so capturing by reference is enough.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

}  // namespace boleto
