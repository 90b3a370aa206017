/*
 * Writes and reads the CNAB 400 collection files of bank 320. On the way out, GerarRemessa accepts
 * only the CNAB 400 layout and gives GerarRemessa400 two callbacks, Header and Detalhe, each of
 * which turns a title into one record. On the way back, LerRetorno leads to LerRetornoSafra, which
 * is given VeriOcorrencia for the occurrence's text and a callback that fills the title from
 * kDetalhe320. Nothing is kept between calls: the methods work on the ACobranca and Remessa they
 * are passed. Columns are counted from 1, and both record lists run without a gap up to 400.
 */
#include "boleto/bancos/kwCob320.h"

#include "boleto/bancos/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;

constexpr std::string_view kCodigo = "320";
constexpr std::string_view kNome = "BICBANCO";
constexpr std::size_t kLargura = 400;

// Beside the frame's commands, "11" waives the interest.
constexpr TComandoCodigo kComandos[] = {{TTipoOcorrencia::toRemessaDispensarJuros, "11"}};

// Kinds without a case of their own go out as "00", while edOutros has the code "99"; the two are
// not interchangeable.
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

// No file number here, and the date is the first title's processing date.
std::string Header(const TkwTitulo& t) {
    // Each field starts where the one before it ends, so a changed width must be made up
    // elsewhere: the blanks at 116 are 279 wide and end at 394, just before the sequence number.
    // That number is fixed at "000001" because the header is the first record.
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 10, R, t.Cedente().CodigoCedente},
                                     {37, 10, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, "BIC BANCO"},
                                     {95, 6, L, ddmmyy(t.DataProcessamento)},
                                     {101, 5, A, "01600"},
                                     {106, 3, A, "BPI"},
                                     {109, 7, N, 0},
                                     {116, 279, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    // DetalheTituloSacado fills 231 columns from 121 in one piece, which ends at 351, right before
    // the blanks at 352. The species code is worked out here and passed in, because its table
    // belongs to this bank. The bank's own kComandos is passed along with the frame's commands to
    // find the code at 109.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, InscricaoSafra(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 10, R, t.Cedente().CodigoCedente},
                                      {28, 10, A, ""},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 8, Z, t.NossoNumero},
                                      {71, 37, A, ""},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, CodigoDoComando(t, kComandos, kComandosSafra)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 231, L, DetalheTituloSacado(t, Especie(t.EspecieDocumento))},
                                      {352, 40, A, ""},
                                      {392, 2, L, "00"},
                                      {394, 1, L, "9"},
                                      {395, 6, N, seq},
                                  });
}

// The number is the search key; the text repeats it as a prefix, so both must be changed together.
constexpr TCodigoTexto kOcorrencias[] = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {4, "04-TRANSFERÊNCIA DE CARTEIRA - ENTRADA"},
    {5, "05-TRANSFERÊNCIA DE CARTEIRA - BAIXA"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO POR CONTA"},
    {8, "08-LIQUIDAÇÃO POR SALDO"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRUÇÕES"},
    {11, "11-EM SER (POSIÇÃO EM ABERTO)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {16, "16-DEVOLUÇÃO DO CARTÓRIO"},
    {17, "17-CONFIRMAÇÃO ENVIO P/ CARTÓRIO"},
    {18, "18-TÍTULO NÃO PROCESSADO"},
    {19, "19-BAIXA POR CRÉDITO MANUAL"},
};

// Codes outside this short list, such as 9, have no text.
constexpr TCodigoTexto kRejeicoes[] = {
    {8, "08-Vencimento não válido"},
    {12, "12-Ocorrência não cadastrada"},
    {13, "13-Cep não cadastrado - não atendido"},
    {14, "14-Agência cobradora não permitida"},
    {15, "15-Erro digito nosso número"},
    {16, "16-Título vencido"},
};

// The bank's own fields of the return detail, after those of the frame; IOF, rebate and other
// credits are read as most banks of the layout read them.
constexpr TLeitura kDetalhe320[] = {
    {63, 8, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {135, 2, "MotivoRejeicaoComando", Motivo<&TkwBanco320::VeriRejeicao>},
    {169, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {173, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
};

}  // namespace

std::string TkwBanco320::VeriOcorrencia(std::string_view sOcorrencia) {
    // The address of this function is handed to LerRetornoSafra, so it has to stay static and keep
    // its signature. VeriRejeicao is bound in the same way, as a template argument in kDetalhe320.
    return TextoDoCodigo(sOcorrencia, kOcorrencias);
}

std::string TkwBanco320::VeriRejeicao(std::string_view sRejeicao) { return TextoDoCodigo(sRejeicao, kRejeicoes); }

bool TkwBanco320::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Falhar does not come back, which is why no return follows it.
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco320::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The return is read as CNAB 400 whatever LayoutArquivo says; nothing is checked at this
    // point.
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco320::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

bool TkwBanco320::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    return LerRetornoSafra(ACobranca, Retorno,
                           {kCodigo, kNome, 109, 7, &VeriOcorrencia, [](TkwTitulo& t, std::string_view l) {
                                // Both calls get the whole line, since their positions count from
                                // its first column.
                                LerCampos(t, l, kDetalhe320);
                                LerIOFAbatimentoCreditos400(t, l);
                            }});
}

}  // namespace boleto
