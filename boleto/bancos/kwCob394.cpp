/*
 * Writes and reads the 400-column files of bank 394, leaning on shared helpers for the parts of
 * the layout it has in common with another bank. GerarRemessa accepts only laCNAB400 and then
 * gives GerarRemessa400 three callbacks, for header, detail and trailer. LerRetorno does not look
 * at LayoutArquivo and goes straight to LerRetornoCNAB400. That method passes LerRetornoSafra the
 * bank's identity, a header position, the lookup of occurrence texts and a callback that reads the
 * bank's own detail columns.
 */
#include "boleto/bancos/kwCob394.h"

#include "boleto/bancos/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;

// Identifies the bank to the shared routines and in the failure message. Columns 77-79 of the
// header take the code from the title's account instead.
constexpr std::string_view kCodigo = "394";
// Appears in messages and shared calls; the name in columns 80-94 of the header is a literal of
// its own.
constexpr std::string_view kNome = "BMC";
constexpr std::size_t kLargura = 400;

// The bank's commands beside the frame's.
constexpr TComandoCodigo kComandos[] = {
    {toRemessaCancelarInstrucaoProtesto, "10"},
    {toRemessaConcederDesconto, "18"},
    {toRemessaCancelarDesconto, "19"},
};

// The date in columns 95-100 is the title's DataProcessamento, not the collection's DataArquivo,
// so it depends on which title the frame hands in.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    // The file number sits in columns 109-114, and the return reader is given that same position.
    // The rows run without gaps up to 395 + 6 = 401, one past the last column.
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 20, A, t.Cedente().CodigoCedente},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, "BMC"},
                                     {95, 6, L, ddmmyy(t.DataProcessamento)},
                                     {101, 5, A, "01600"},
                                     {106, 3, A, "BPI"},
                                     {109, 6, N, c.NumeroArquivo},
                                     {115, 280, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// Builds one registration or command line for a title; the frame supplies the sequence number for
// columns 395-400.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    // Columns 121-351 come from DetalheTituloSacado as one block, which must be exactly 231
    // characters for the row at 352 to follow it. The command in 109-110 is looked up with both
    // tables, so toRemessaCancelarDesconto, found in kComandos, gives "19". NossoNumero goes out
    // in 63-76, the columns kDetalhe394 reads back.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, InscricaoSafra(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 20, A, t.Cedente().CodigoCedente},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 14, Z, t.NossoNumero},
                                      {77, 31, A, ""},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, CodigoDoComando(t, kComandos, kComandosSafra)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 231, L, DetalheTituloSacado(t, EspecieSafra(t.EspecieDocumento))},
                                      {352, 40, A, ""},
                                      {392, 1, L, " "},
                                      {393, 1, L, " "},
                                      {394, 1, L, "9"},
                                      {395, 6, N, seq},
                                  });
}

// The bank numbers its texts in a sequence of their own past code 46.
constexpr TCodigoTexto kOcorrencias[] = {
    {2, "02-Entrada confirmada"},
    {3, "03-Transação rejeitada"},
    {4, "04-Transf. de carteira (entrada)"},
    {5, "05-Transf. de carteira (Baixa)"},
    {6, "06-Liquidação normal"},
    {7, "07-Liquidação por conta"},
    {8, "08-Liquidação por saldo"},
    {9, "09-Baixa automática"},
    {10, "10-Baixa por instrução"},
    {11, "11-Em ser"},
    {12, "12-Abatimento concedido"},
    {13, "13-Abatimento cancelado"},
    {14, "14-Vencimento alterado"},
    {15, "15-Liquidação em cartório"},
    {16, "16-Liquidação por compensação"},
    {17, "17-Outras liquidações"},
    {18, "18-Juros dispensados"},
    {19, "19-Tarifas bancárias"},
    {20, "20-Outras baixas"},
    {21, "21-Liquidação - baixado / devolvido"},
    {22, "22-Entrada por transferência"},
    {23, "23-Campo especial alterado"},
    {24, "24-Confirmação recebimento instrução não protestar"},
    {25, "25-Enviado para cartório"},
    {26, "26-Protesto sustado"},
    {27, "27-Protesto não sustado"},
    {28, "28-Protesto devolvido para cartório"},
    {29, "29-Débito custas cartoriais"},
    {30, "30-Baixa por transferência"},
    {31, "31-Entrada de sustação de protesto"},
    {32, "32-Instrução de protesto acatada"},
    {33, "33-Entrada de pedido de protesto"},
    {34, "34-Emissão de carta de protesto"},
    {35, "35-Cancelamento de protesto"},
    {36, "36-Confirmação de recebimento de instrução protestar"},
    {37, "37-Confirmação de recebimento de instrução sustar protesto e baixar o título"},
    {38, "38-Confirmação de recebimento de instrução sustar protesto"},
    {39, "39-Desconto concedido"},
    {40, "40-Desconto cancelado"},
    {41, "41-Protesto efetivado"},
    {42, "42-Liquidação parcial"},
    {43, "43-Outras tarifas"},
    {44, "44-Pagamento de título protestado"},
    {45, "45-Baixa por liquidação"},
    {46, "46-Baixa por ter sido protestado"},
    {49, "47-Pedido de baixa acatado"},
    {50, "48-Pedido de baixa rejeitado"},
    {51, "49-Pedido de alteração rejeitado"},
    {52, "50-Pedido de alteração acatada"},
    {53, "51-Prazo de devolução alterado"},
    {54, "52-Alteração com reemissão de bloquete confirmada"},
    {55, "53-Alteração da opção de protesto para devolução confirmada"},
    {56, "54-Alteração da opção de devolução para protesto confirmada"},
    {86, "55-Pagamento"},
    {87, "56-Cobrança parcial"},
    {88, "57-Pagamento após a baixa"},
    {98, "58-Amortizações"},
    {99, "59-Outros"},
};

// The bank's own fields of the return detail, after those of the frame; IOF, rebate and other
// credits are read as most banks of the layout read them.
constexpr TLeitura kDetalhe394[] = {
    {63, 14, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {169, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {173, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    // The bank sends its reasons as text.
    {302, 50, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         // Columns 302-351 already hold readable text, so there is no code to look up.
         t.MotivoRejeicaoComando = v;
         // The description repeats the reason, which lets callers that show either field get the
         // same words.
         t.DescricaoMotivoRejeicaoComando = t.MotivoRejeicaoComando;
     }},
};

}  // namespace

// Passed below as a plain function pointer, so it has to stay static.
std::string TkwBanco394::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    // The lookup key is the code in the file, not the number that opens the text: "49" gives
    // "47-Pedido de baixa acatado" and "86" gives "55-Pagamento". Never parse the text to get the
    // code back. Codes 47, 48, 57 to 85 and 89 to 97 have no row.
    return TextoDoCodigo(pOcorrencia, kOcorrencias);
}

bool TkwBanco394::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    // Falhar must not return: no return statement follows it, and running off the end of a bool
    // function is undefined behaviour.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco394::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco394::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // The callbacks read ACobranca by reference, for the date and number of the file, and are
    // valid only during this call.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); },
                            [&](int quantidade, platform::Currency total, std::int64_t) {
                                // The widths add up to the full record: 2 + 8 + 13 + 368 + 3 + 6 =
                                // 400. The closing sequence number counts header and trailer
                                // besides the titles, so three titles give details 2 to 4 and a
                                // trailer numbered 000005. It is worked out from quantidade, which
                                // is why the third argument stays unnamed.
                                return "91" + N(quantidade, 8) + Centavos(total, 13) + Brancos(368) +
                                       N(ACobranca.NumeroArquivo, 3) + N(quantidade + 2, 6);
                            }});
}

bool TkwBanco394::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // The 109 and 6 are the first column and width that Header uses for NumeroArquivo.
    return LerRetornoSafra(ACobranca, Retorno,
                           {kCodigo, kNome, 109, 6, &VerificaOcorrenciaOriginal, [](TkwTitulo& t, std::string_view l) {
                                // Adds what the bank places in columns of its own, such as the
                                // collection expense in 176-188, to the title the shared reader is
                                // filling.
                                LerCampos(t, l, kDetalhe394);
                                // Takes the same line and title as the table above, for the
                                // amounts that kDetalhe394 leaves out.
                                LerIOFAbatimentoCreditos400(t, l);
                            }});
}

}  // namespace boleto
