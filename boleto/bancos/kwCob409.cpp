/*
 * Writes Unibanco's 400-column remittance and reads the bank's return. On the way out, the shared
 * GerarRemessa400 is given callbacks for header, detail and trailer, which lay a title and its
 * beneficiary's account out in fixed columns. On the way in, LerRetornoSafra of kwCob422.cpp walks
 * the lines and reads the fields common to its banks, then hands each detail line back for the
 * fields in kDetalhe409. The functions keep no state of their own; what they read or fill lives in
 * the TkwCobranca and its titles.
 */
#include "boleto/bancos/kwCob409.h"

#include "boleto/bancos/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using enum TEspecieDocumento;

constexpr std::string_view kCodigo = "409";
constexpr std::string_view kNome = "UNIBANCO";
constexpr std::size_t kLargura = 400;

// CodigoDoComando looks the title's command up here for columns 109 and 110 of the detail, so a
// registration goes out as "01". Cancelling a rebate has no entry, unlike in Safra's table.
constexpr TComandoCodigo kComandos[] = {
    {toRemessaRegistrar, "01"},         {toRemessaBaixar, "02"},    {toRemessaConcederAbatimento, "04"},
    {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
};

// Unibanco's own codes, with no fallback on EspecieSafra, and the two disagree: edOutros is "99"
// here and "07" there. A species without a case goes out as "00" and doesn't stop the remittance.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil: return "01";
        case edNotaPromissoria: return "02";
        case edRecibo: return "05";
        case edLetraCambio: return "10";
        case edDuplicataServico: return "11";
        case edOutros: return "99";
        default: return "00";
    }
}

// The instruction lines in one text, two blanks where a line ends.
std::string Instrucoes(const TkwTitulo& t) {
    std::string texto;
    // The separator follows the last line too, so "A" and "B" give "A  B  ", and a title without
    // instructions gives an empty text. The detail has 30 columns for the result, however many
    // lines there are.
    for (const std::string& linha : t.Instrucoes()) texto += linha + "  ";
    return texto;
}

// Each entry is start column, width, kind and value. The entries follow one another without a gap,
// so a changed width moves every start after it: 109 plus 286 gives 395, where the record number
// begins. The title only supplies the beneficiary, the account and the processing date; nothing of
// the debt goes into this record.
std::string Header(const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 8, A, "COBRANCA"},
                                     {20, 7, A, ""},
                                     {27, 3, N, conta.CodigoAgencia},
                                     {30, 1, N, conta.DigitoAgencia},
                                     {31, 6, N, conta.NumeroConta},
                                     {37, 1, A, conta.DigitoConta},
                                     {38, 9, N, 0},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, conta.Banco.Codigo()},
                                     {80, 8, A, "UNIBANCO"},
                                     {88, 7, A, ""},
                                     {95, 6, L, ddmmyy(t.DataProcessamento)},
                                     {101, 5, A, "01600"},
                                     {106, 3, A, "BPI"},
                                     {109, 286, N, 0},
                                     {395, 6, L, "000001"},
                                 });
}

// One record for one title, with seq as its number in the last six columns. A title without a
// discount date gets six zeros at column 174, because the columns after it must not move. The
// payer's name has 30 columns here and the ten after it are zeros, where Safra's detail gives the
// name all 40.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, InscricaoSafra(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 3, N, conta.CodigoAgencia},
                                      {21, 1, N, conta.DigitoAgencia},
                                      {22, 6, Z, conta.NumeroConta},
                                      {28, 1, A, conta.DigitoConta},
                                      {29, 9, N, 0},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 11, Z, t.NossoNumero},
                                      {74, 30, R, Instrucoes(t)},
                                      {104, 4, L, "R$14"},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, CodigoDoComando(t, kComandos)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, conta.Banco.Codigo()},
                                      {143, 1, L, "0"},
                                      {144, 4, L, "0000"},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, Aceite(t)},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 2, L, "01"},
                                      {159, 2, L, "00"},
                                      {161, 13, Centavos, t.ValorMoraJuros},
                                      {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                                      {180, 13, Centavos, t.ValorDesconto},
                                      {193, 13, Centavos, t.ValorIOF},
                                      {206, 13, Centavos, t.ValorAbatimento},
                                      {219, 2, L, InscricaoSafra(s.TipoInscricao)},
                                      {221, 14, N, s.NumeroCPFCGC},
                                      {235, 30, A, s.Nome},
                                      {265, 10, N, 0},
                                      {275, 40, A, RuaNumeroComplemento(s.Endereco())},
                                      {315, 12, A, s.Endereco().Bairro},
                                      {327, 8, Z, s.Endereco().CEP.str()},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, R, s.Endereco().Estado.str()},
                                      {352, 30, A, ""},
                                      {382, 10, N, 0},
                                      {392, 2, L, "00"},
                                      {394, 1, L, "0"},
                                      {395, 6, N, seq},
                                  });
}

// Texts only, keyed by number. The kind of an occurrence is chosen apart from them, by
// kOcorrenciasSafra and kOcorrenciasQuadro in kwCob422.cpp, so a new code may need an entry in
// both places. Code 45, for one, has a text here and no kind there.
constexpr TCodigoTexto kOcorrencias[] = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO POR CONTA"},
    {8, "08-LIQUIDAÇÃO POR SALDO"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRUÇÃO"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {16, "16-SEU NUMERO ALTERADO"},
    {18, "18-DESPESA DE PROTESTO EFETIVADO"},
    {19, "19-DESPESA DE SUSTAÇÃO DE TÍTULO"},
    {20, "20-DESPESA COM ENTRADA EM CARTÓRIO"},
    {21, "21-SOLICITAÇÃO DE SUSTAÇÃO CONFIRMADA"},
    {22, "22-ENTRADA POR TRANSFERÊNCIA"},
    {23, "23-EMISSÇO DE CARTA DE PROTESTO"},
    {30, "30-BAIXA POR TRANSFERÉNCIA"},
    {31, "31-SUSTAÇÃO EFETIVADA"},
    {33, "33-PEDIDO DE PROTESTO CONFIRMADO"},
    {34, "34-INÍCIO DO PROCESSO DE PROTESTO"},
    {35, "35-TARIFA DE SUSTAÇÃO DE PROTESTO"},
    {36, "36-TARIFA DE PROTESTO"},
    {37, "37-TARIFA DE PERMANÊNCIA EM CARTEIRA"},
    {38, "38-TARIFA DE REAPRESENTAÇÃO"},
    {39, "39-TARIFA DE GARANTIA DE CRÉDITO"},
    {41, "41-ENTRADA EM CARTÓRIO CONFIRMADA"},
    {45, "45-DÉBITO DE TARIFA ACUMULADA"},
    {77, "77-INSTRUÇÃO REJEITADA"},
    {86, "86-PAGAMENTO INFORMATIVO"},
    {87, "87-PAGAMENTO PARCIAL INFORMATIVO"},
    {88, "88-PAGAMENTO APÓS BAIXA INFORMATIVO"},
    {89, "89-TÍTULO PAGO EM CARTÓRIO INFORMATIVO"},
    {98, "98-PAGAMENTO APÓS BAIXA"},
    {99, "99-PAGAMENTO EM CARTÓRIO"},
};

// The codes have gaps (6, 14 and 17 are absent), so each entry carries its own number and the
// table can't be indexed by position as Safra's is.
constexpr TCodigoTexto kRejeicoes[] = {
    {5, "05-Tipo de transação / código do movimento inválido"},
    {7, "07-Agência / conta e dígito inválido"},
    {8, "08-Nosso número inválido"},
    {9, "09-Nosso número duplicado"},
    {10, "10-Carteira inválida"},
    {11, "11-Forma de cadastramento do título inválida (Cliente não é troca de fitas)"},
    {12, "12-Tipo de documento inválido"},
    {13, "13-Identificação de emissão de bloqueto inválido"},
    {15, "15-Características cobrança incompatível"},
    {16, "16-Data de vencimento inválida"},
    {18, "18-Vencimento fora do prazo de operação"},
};

// The bank's own fields of the return detail, after those of the frame. Nothing comes off the
// amount here, and the payer's name is taken as it stands.
constexpr TLeitura kDetalhe409[] = {
    {18, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {22, 6, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {28, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {63, 10, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {347, 30, "Sacado.Nome", TextoSacado<&TkwPessoa::Nome>},
    {380, 2, "MotivoRejeicaoComando", Motivo<&TkwBanco409::VerificaMotivoRejeicaoComando>},
};

}  // namespace

std::string TkwBanco409::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    return TextoDoCodigo(pOcorrencia, kOcorrencias);
}

// kDetalhe409 takes the address of this function as a template argument, so it has to stay static
// and keep this signature.
std::string TkwBanco409::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    return TextoDoCodigo(pMotivo, kRejeicoes);
}

bool TkwBanco409::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    // Any layout other than CNAB 400 ends here, before a record is written. The function relies on
    // Falhar not returning, as no value follows it.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

// ACobranca's layout isn't consulted here; the frame measures the first line itself and fails
// unless it is 400 long.
bool TkwBanco409::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco409::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); },
                            [&](int quantidade, platform::Currency, std::int64_t) {
                                // Joined by hand, so the widths must add up to 400: 1 + 390 + 3 +
                                // 6. The record's own number is derived from the count, plus 2 for
                                // the header and this trailer: five titles give "000007". The
                                // total and the sequence passed in aren't used.
                                return "9" + Zeros(390) + N(ACobranca.NumeroArquivo, 3) + N(quantidade + 2, 6);
                            }});
}

bool TkwBanco409::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // 392 and 3 are the column and width of the file number in the return header. The callback
    // runs on each detail line after the frame's own fields and on the same title, so it can build
    // on what they have set.
    return LerRetornoSafra(ACobranca, Retorno,
                           {kCodigo, kNome, 392, 3, &VerificaOcorrenciaOriginal,
                            [](TkwTitulo& t, std::string_view l) { LerCampos(t, l, kDetalhe409); }});
}

}  // namespace boleto
