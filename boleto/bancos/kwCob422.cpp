/*
 * Writes and reads the 400-column files of Banco Safra, and supplies the return frame and the
 * helpers that other banks with a like layout build on. For a remittance, GerarRemessa400 is given
 * callbacks for header, detail and trailer, and the file number of the TkwCobranca goes into all
 * three. For a return, LerRetornoSafra checks the file and then fills a working title from each
 * detail line in two passes, the frame's table first and the bank's own second. That order
 * matters, because Safra's pass replaces the occurrence kind and corrects the amount read by the
 * first.
 */
#include "boleto/bancos/kwCob422.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

// Handed to the shared remittance and return routines and to the failure message. The bank number
// inside the records comes from the account's Banco.Codigo() instead, so a change here leaves
// columns 77, 140 and 389 as they are.
constexpr std::string_view kCodigo = "422";
constexpr std::string_view kNome = "Banco Safra";
constexpr std::size_t kLargura = 400;

// Safra's commands: "02" is its write-off request ("pedido de baixa"), "05" cancels a rebate and
// "06" changes the due date.
constexpr TComandoCodigo kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},  {toRemessaProtestar, "09"},
};

// Safra's species table: the frame's codes and the promissory note, insurance note, receipt and
// service bill of its own layout.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case TEspecieDocumento::edNotaPromissoria: return "02";
        case TEspecieDocumento::edNotaSeguro: return "03";
        case TEspecieDocumento::edRecibo: return "05";
        case TEspecieDocumento::edDuplicataServico: return "09";
        // Only the commercial bill ("01") and edOutros ("07") get a code from the fallback; a
        // species unknown to both functions ends as "00". A case added to EspecieSafra therefore
        // reaches Safra's remittance too, unless it is overridden above.
        default: return EspecieSafra(e);
    }
}

// The fine: from the day after the due date, the percentage with two implied decimals.
std::string MultaOuAbatimento(const TkwTitulo& t) {
    // The 13 columns hold either the rebate or the fine. Without a positive fine the rebate is
    // written as an amount; with one, the rebate isn't written at all. The detail's column 159
    // makes the same test on PercMultaAtraso, and the two must stay alike, or the code there would
    // no longer match what this field holds.
    if (!Positivo(t.PercMultaAtraso)) return Centavos(t.ValorAbatimento, 13);
    // The raw value counts ten-thousandths, so adding 50 before dividing by 100 rounds half up to
    // hundredths of a percent: 2% is 20000 and gives 200, and 2.345% is 23450 and gives 235.
    const std::int64_t centesimos = (t.PercMultaAtraso.raw() + 50) / 100;
    // Four digits end at 99.99%. A fine of 100% would give 10000, a fifth digit that would push
    // the rest of the record out of its columns, so the remittance stops instead.
    if (centesimos > 9999)
        Falhar("Percentual de multa " + t.PercMultaAtraso.toString() + " não cabe no campo do arquivo remessa");
    // The parts make 6 + 4 + 3 = 13 characters, the exact width of the field. A title due on
    // 31/01/2024 with a 2% fine gives "0102240200000": the day is added to the date before
    // formatting, so the end of a month or year rolls over correctly.
    return ddmmyy(t.DataVencimento + std::chrono::days{1}) + N(centesimos, 4) + "000";
}

// The title supplies the beneficiary, the account and the processing date, and the collection
// supplies the file number. Agency and account are each joined with their check digit before being
// fitted to the field, so the digit stays right behind its number: account "12345" with digit "6"
// is laid out as the single number 123456 in columns 32 to 40.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 8, A, "COBRANCA"},
                                     {20, 7, A, ""},
                                     {27, 5, A, conta.CodigoAgencia + conta.DigitoAgencia},
                                     {32, 9, N, conta.NumeroConta + conta.DigitoConta},
                                     {41, 6, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, conta.Banco.Codigo()},
                                     {80, 11, A, "BANCO SAFRA"},
                                     {91, 4, A, ""},
                                     {95, 6, L, ddmmyy(t.DataProcessamento)},
                                     {101, 291, A, ""},
                                     {392, 3, N, c.NumeroArquivo},
                                     {395, 6, L, "000001"},
                                 });
}

// One record for one title, with seq as its number at the end. The agency is written twice, joined
// with its digit at column 18 and split into 143 and 147, and the bank number twice, at 140 and
// 389, so a change to either must be made in both places. The title number has nine columns from
// 63, the same ones that kDetalhe422 reads back from the return.
std::string Detalhe(const TkwCobranca& c, const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    // Entries are start, width, kind and value, and each start is the one before plus its width:
    // 206 plus 13 gives 219, where the payer begins. Columns 157 and 159 depend on the interest
    // and the fine being positive, so "00" goes out for a title without them, and a missing
    // discount date is six zeros at 174.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, InscricaoSafra(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 5, A, conta.CodigoAgencia + conta.DigitoAgencia},
                                      {23, 9, N, conta.NumeroConta + conta.DigitoConta},
                                      {32, 6, A, ""},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 9, A, t.NossoNumero},
                                      {72, 30, A, ""},
                                      {102, 1, L, "0"},
                                      {103, 2, L, "00"},
                                      {105, 1, L, " "},
                                      {106, 2, L, "00"},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, CodigoDoComando(t, kComandos)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, conta.Banco.Codigo()},
                                      {143, 4, A, conta.CodigoAgencia},
                                      {147, 1, R, conta.DigitoAgencia},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, Aceite(t)},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 2, L, Positivo(t.ValorMoraJuros) ? "01" : "00"},
                                      {159, 2, L, Positivo(t.PercMultaAtraso) ? "16" : "00"},
                                      {161, 13, Centavos, t.ValorMoraJuros},
                                      {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                                      {180, 13, Centavos, t.ValorDesconto},
                                      {193, 13, Centavos, t.ValorIOF},
                                      {206, 13, L, MultaOuAbatimento(t)},
                                      {219, 2, L, InscricaoSafra(s.TipoInscricao)},
                                      {221, 14, N, s.NumeroCPFCGC},
                                      {235, 40, A, s.Nome},
                                      {275, 40, A, RuaNumeroComplemento(s.Endereco())},
                                      {315, 10, A, s.Endereco().Bairro},
                                      {325, 2, L, "  "},
                                      {327, 8, Z, s.Endereco().CEP.str()},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, R, s.Endereco().Estado.str()},
                                      {352, 30, A, ""},
                                      {382, 7, A, ""},
                                      {389, 3, N, conta.Banco.Codigo()},
                                      {392, 3, N, c.NumeroArquivo},
                                      {395, 6, N, seq},
                                  });
}

// Texts for the user, looked up by number and kept apart from the kinds in kOcorrenciasSafra.
// Codes 4, 5 and 21 have a text here and no kind there, so a title with one of them can still be
// described. A new occurrence needs an entry in each table.
constexpr TCodigoTexto kOcorrencias[] = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {4, "04-TRANSFERÊNCIA DE CARTEIRA (ENTRADA)"},
    {5, "05-TRANSFERÊNCIA DE CARTEIRA (BAIXA)"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO PARCIAL"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRUÇÕES"},
    {11, "11-TÍTULOS EM SER (PARA ARQUIVO MENSAL)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {16, "16-BAIXADO POR ENTREGA FRANCO DE PAGAMENTO"},
    {19, "19-CONFIRMAÇÃO DE INSTRUÇÃO DE PROTESTO"},
    {20, "20-CONFIRMAÇÃO DE SUSTAR PROTESTO"},
    {21, "21-TRANSFERÊNCIA DE CEDENTE"},
    {23, "23-TÍTULO ENVIADO A CARTÓRIO"},
    {40, "40-BAIXA DE TÍTULO PROTESTADO"},
    {41, "41-LIQUIDAÇÃO DE TÍTULO BAIXADO"},
    {42, "42-TÍTULO RETIRADO DO CARTÓRIO"},
    {43, "43-DESPESA DE CARTÓRIO"},
    {51, "51-VALOR DO TÍTULO ALTERADO"},
};

// The reason texts 1 to 99, each after its own code.
constexpr std::string_view kRejeicoes[] = {
    "001-MOEDA INVÁLIDA",
    "002-MOEDA INVÁLIDA PARA CARTEIRA",
    "003-CARTEIRA 3 INVÁLIDA PARA TIPO DE MOEDA",
    "004-TIPO DE IOF. INVÁLIDO PARA COBRANÇA DE SEGUROS",
    "005-TIPO DE IOF. INVÁLIDO PARA VALOR DE IOF (SEGUROS)",
    "006-VALOR DE IOF INVÁLIDO (SEGUROS)",
    "007-CEP NÃO CORRESPONDE UF",
    "008-VALOR JUROS MAIOR QUE 5% DO VALOR DO TÍTULO",
    "009-USO EXCLUSIVO NÃO NUMÉRICO PARA COBRANCA EXPRESS",
    "010-SEU NUMERO - NÃO NUMÉRICO PARA CHEQUE",
    "011-NOSSO NÚMERO FORA DA FAIXA",
    "012-CEP DE CIDADE INEXISTENTE",
    "013-CEP FORA DE FAIXA DA CIDADE",
    "014-UF INVALIDO PARA CEP DA CIDADE",
    "015-CEP ZERADO",
    "016-CEP NÃO CONSTA NA TABELA SAFRA",
    "017-CEP NÃO CONSTA TABELA BCO. CORRESPONDENTE",
    "018-DADOS DO CHEQUE NÃO NÚMERICO",
    "019-PROTESTO IMPRATICÁVEL",
    "020-PRIMEIRA INSTRUÇÃO DE COBRANÇA INVALIDA",
    "021-SEGUNDA INSTRUÇÃO DE COBRANÇA INVÁLIDA",
    "022-SEGUNDA INSTR. ( 10 ) E TERCEIRA INSTR. INVALIDA",
    "023-TERCEIRA INSTRUÇÃO DE COBRANÇA INVÁLIDA",
    "024-DIGITO VERIFICADOR  C1 INVÁLIDO",
    "025-DIGITO VERIFICADOR  C2 INVÁLIDO",
    "026-CÓDIGO DE OPERAÇÃO/OCORRÊNCIA INVÁLIDO",
    "027-OPERAÇÃO INVÁLIDA PARA O CLIENTE",
    "028-NOSSO NÚMERO NÃO NUMÉRICO OU ZERADO",
    "029-NOSSO NÚMERO COM DÍGITO DE CONTROLE ERRADO",
    "030-VALOR DO ABATIMENTO NÃO NUMÉRICO OU ZERADO",
    "031-SEU NÚMERO EM BRANCO",
    "032-CÓDIGO DA CARTEIRA INVÁLIDO",
    "033-DIGITO VERIFICADOR C3 INVÁLIDO",
    "034-CÓDIGO DO TÍTULO INVÁLIDO",
    "035-DATA DE MOVIMENTO INVÁLIDA",
    "036-DATA DE EMISSÃO INVÁLIDA",
    "037-DATA DE VENCIMENTO INVÁLIDA",
    "038-DEPOSITÁRIA INVÁLIDA",
    "039-DEPOSITÁRIA INVÁLIDA PARA O CLIENTE",
    "040-DEPOSITÁRIA NÃO CADASTRADA NO BANCO",
    "041-CÓDIGO DE ACEITE INVÁLIDO",
    "042-ESPÉCIE DE TÍTULO INVÁLIDO",
    "043-INSTRUÇÃO DE COBRANÇA INVÁLIDA",
    "044-VALOR DO TÍTULO NÃO NUMÉRICO OU ZERADO",
    "045-DATA  DE OPERAÇÃO INVALIDA",
    "046-VALOR DE JUROS NÃO NUMÉRICO OU ZERADO",
    "047-DATA LIMITE PARA DESCONTO INVÁLIDA",
    "048-VALOR DO DESCONTO INVÁLIDO",
    "049-VALOR IOF. NÃO NUMÉRICO OU ZERADO (SEGUROS)",
    "050-ABATIMENTO COM VALOR PARA OPERAÇÃO \"01\"  (Entrada de Título)",
    "051-CÓDIGO DE INSCRIÇÃO DO SACADO INVÁLIDO",
    "052-CÓDIGO DE INSCRIÇÃO / NÚMERO DE INSCRIÇÃO DO SACADO INVÁLIDO",
    "053-NÚMERO DE INSCRIÇÃO DO SACADO NÃO NUMÉRICO OU DÍGITO ERRADO",
    "054-NOME DO SACADO EM BRANCO",
    "055-ENDEREÇO DO SACADO EM BRANCO",
    "056-CLIENTE NAO RECADASTRADO",
    "057-CLIENTE BLOQUEADO",
    "058-PROCESSO DE CARTÓRIO INVÁLIDO",
    "059-ESTADO DO SACADO INVÁLIDO",
    "060-CEP / ENDEREÇO DIVERGEM DO CORREIO",
    "061-INSTRUÇÃO AGENDADA PARA AGÊNCIA",
    "062-OPERAÇÃO INVÁLIDA PARA A CARTEIRA",
    "063-CÓDIGO NÃO PREVISTO",
    "064-TÍTULO INEXISTENTE (TFC)",
    "065-OPERAÇÃO JÁ EXISTENTE PARA O TÍTULO",
    "066-TÍTULO JÁ EXISTE       (TFC)",
    "067-DATA DE VENCIMENTO INVÁLIDA PARA PROTESTO",
    "068-CEP DO SACADO NÃO CONSTA NA TABELA",
    "069-PRAÇA NÃO ATENDIDA PELO SERVIÇO CARTÓRIO",
    "070-AGÊNCIA INVÁLIDA",
    "071-CLIENTE NÃO CADASTRADO",
    "072-TÍTULO JÁ EXISTE (COB)",
    "073-TAXA OPERAÇÃO NÃO NUMÉRICA OU ZERADA  (VENDOR)",
    "074-TÍTULO FORA DE SEQÜÊNCIA",
    "075-TAXA DE OPERAÇÃO ZERADA   (VENDOR)",
    "076-EQUALIZAÇÃO NÃO NUMÉRICA OU INVÁLIDA  (VENDOR)",
    "077-TAXA NEGOCIADA NÃO NUMÉRICA OU ZERADA  (VENDOR)",
    "078-TÍTULO INEXISTENTE (COB)",
    "079-OPERAÇÃO NÃO CONCLUIDA",
    "080-TÍTULO JÁ CADASTRADO",
    "081-TÍTULO NÃO DESCONTADO",
    "082-CÓDIGO NÃO PREVISTO",
    "083-PRORROGAÇÃO / ALTERAÇÃO DE VENCIMENTO INVÁLIDA",
    "084-MOVIMENTO IGUAL AO CADASTRO DE EXISTÊNCIA DO COB",
    "085-CÓDIGO OPERAÇÃO COM PCB INVÁLIDO  ( OPERAÇÃO INVÁLIDA P/ CARTEIRA )",
    "086-ABATIMENTO MAIOR QUE VALOR DO TÍTULO",
    "087-ALTERAÇÃO DE CARTÓRIO INVÁLIDA",
    "088-CÓDIGO NÃO PREVISTO",
    "089-ALTERAÇÃO DE DATA DE PROTESTO INVÁLIDA",
    "090-MODALIDADE DE VENDOR INVALIDO",
    "091-PCB CTO INVALIDA",
    "092-DATA DE OPERAÇÃO CTO INVÁLIDA",
    "093-BAIXA DE TÍTULO DE OUTRA AGÊNCIA",
    "094-ENTRADA TÍTULO COBRANÇA DIRETA INVÁLIDA",
    "095-BAIXA TÍTULO COBRANÇA DIRETA INVÁLIDA",
    "096-VALOR DO TÍTULO INVÁLIDO",
    "097-MOEDA INVÁLIDA PARA BANCO CORRESPONDENTE",
    "098-PCB DO TFC DIVERGEM DA PCB DO COB",
    "099-INCLUSÃO DE TERCEIRA MOEDA INVÁLIDA",
};

}  // namespace

namespace cnab {

namespace {

// Safra's occurrence table. "04" and "05" (transfers between portfolios) and "21" (transfer of
// beneficiary) stand for none of the kinds.
constexpr TCodigoOcorrencia kOcorrenciasSafra[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {7, toRetornoLiquidadoParcialmente},
    {9, toRetornoBaixado},
    {10, toRetornoBaixado},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {15, toRetornoLiquidadoEmCartorio},
    {16, toRetornoBaixadoFrancoPagamento},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {40, toRetornoBaixaPorProtesto},
    {41, toRetornoLiquidado},
    {42, toRetornoRetiradoDeCartorio},
    {43, toRetornoDespesasProtesto},
    {51, toRetornoDadosAlterados},
};

// What the other banks of the frame give beside Safra's codes: "01" and "02" for a registration
// confirmed (with its fee, never a payment), "08" a payment of the balance, protests, fees and
// reversals in the twenties and thirties, "99" a refusal.
constexpr TCodigoOcorrencia kOcorrenciasQuadro[] = {
    {1, toRetornoRegistroConfirmado},
    {8, toRetornoLiquidadoSaldoRestante},
    {22, toRetornoLiquidado},
    {24, toRetornoBaixado},
    {25, toRetornoProtestado},
    {26, toRetornoEncaminhadoACartorio},
    {27, toRetornoProtestoSustado},
    {28, toRetornoProtestoOuSustacaoEstornado},
    {29, toRetornoProtestoOuSustacaoEstornado},
    {30, toRetornoDadosAlterados},
    {31, toRetornoDebitoTarifas},
    {32, toRetornoDebitoTarifas},
    {33, toRetornoBaixaOuLiquidacaoEstornada},
    {99, toRetornoRegistroRecusado},
};

// The pairs equal those of Safra's own kComandos above, but this table serves MovimentoSafra and
// kComandosSafra. A command that changes for Safra alone belongs in kComandos; a change here
// leaves Safra's own detail untouched.
constexpr TComandoCodigo kComandosQuadro[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},  {toRemessaProtestar, "09"},
};

}  // namespace

// Gives code outside this file access to the array, whose name is local to it. The array has
// static storage, so the view stays valid for the whole run. No code stands both here and in
// kOcorrenciasSafra, so the two tables never contradict each other, and a code added to one should
// be checked against the other.
const std::span<const TCodigoOcorrencia> kOcorrenciasQuadroSafra{kOcorrenciasQuadro};
const std::span<const TComandoCodigo> kComandosSafra{kComandosQuadro};

// The caller decides how far the lookup goes. Code 8 isn't in Safra's table, so it means a payment
// of the balance only if pDemais brings it, as kOcorrenciasQuadroSafra does; a bank that wants
// Safra's codes alone passes an empty span.
TTipoOcorrencia TipoOcorrenciaSafra(int codigo, std::span<const TCodigoOcorrencia> pDemais) {
    return TipoDoCodigo(codigo, kOcorrenciasSafra, pDemais);
}

// Beneficiary and payer alike; a party without inscription is "00" for every title, never the
// code of the title before it.
std::string InscricaoSafra(TTipoInscricao tipo) { return Inscricao400(tipo); }

// The codes shared by the frame. A species without a case gives "00" rather than a failure, so a
// bank that knows more species handles them first and falls back on this, as Especie does above
// for Safra.
std::string EspecieSafra(TEspecieDocumento e) {
    switch (e) {
        case TEspecieDocumento::edDuplicataMercantil: return "01";
        case TEspecieDocumento::edOutros: return "07";
        default: return "00";
    }
}

// For banks whose commands are the frame's; a bank with other codes calls CodigoDoComando with a
// table of its own, as Safra's and Unibanco's details do.
std::string MovimentoSafra(const TkwTitulo& t) { return CodigoDoComando(t, kComandosSafra); }

// Builds only columns 121 to 351, which is 231 characters, so the caller has to put exactly 120
// before it and 49 after it to reach 400. The species comes in as a ready two-character code
// because it differs between banks. Unlike Safra's own detail, this block writes zeros at 143 and
// 157 and has the rebate at 206 whatever the fine, so a fine isn't carried here.
std::string DetalheTituloSacado(const TkwTitulo& t, std::string_view pEspecie) {
    const TkwPessoa& s = t.Sacado;
    return Bloco("detalhe (título e pagador)", 121, 351,
                 {
                     {121, 6, L, ddmmyy(t.DataVencimento)},
                     {127, 13, Centavos, t.ValorDocumento},
                     {140, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                     {143, 5, L, "00000"},
                     {148, 2, L, pEspecie},
                     {150, 1, L, Aceite(t)},
                     {151, 6, L, ddmmyy(t.DataDocumento)},
                     {157, 4, L, "0000"},
                     {161, 13, Centavos, t.ValorMoraJuros},
                     {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                     {180, 13, Centavos, t.ValorDesconto},
                     {193, 13, Centavos, t.ValorIOF},
                     {206, 13, Centavos, t.ValorAbatimento},
                     {219, 116, L, PagadorDetalhe400(s)},
                     {335, 15, A, s.Endereco().Cidade},
                     {350, 2, R, s.Endereco().Estado.str()},
                 });
}

// The detail fields every bank of the frame reads alike.
constexpr TLeitura kDetalheSafra[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {108, 1, "Carteira", Texto<&TkwTitulo::Carteira>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrenciasSafra, kOcorrenciasQuadro>},
    // One date for both the occurrence and the credit.
    {111, 6, "DataOcorrencia", [](TkwTitulo& t, std::string_view v) { LerDataOcorrenciaECredito(t, v); }},
    {117, 10, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
};

// The read loop shared by the banks of the frame. The bank's part comes in through b: its code and
// name for the checks, the place of the file number in the header, the function for occurrence
// texts and the reader for its own detail fields.
bool LerRetornoSafra(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, const TRetornoSafra& b) {
    // Emptied before the checks, so a return that fails them leaves no titles of an earlier read
    // in the list.
    ACobranca.Titulos.Clear();
    // Has to come before the next step, which takes the first line without asking whether there is
    // one.
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    if (const std::size_t tamanho = Tamanho(Retorno[0]); tamanho != 400) {
        // Marked before the failure, so ACobranca already shows another layout when the read
        // stops. Only the first line is measured here; the fixed columns read below mean nothing
        // in a line of another length.
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    TTituloRetorno trabalho(ACobranca.Titulos);
    // A reference to one working title that serves every detail line. A field that a line doesn't
    // set could keep the value of the title before it, so a reader that skips a value under some
    // condition must reset it, as Safra's rebate does.
    TkwTitulo& titulo = trabalho.Titulo();
    ChecarRetorno400(ACobranca, Retorno, 1, b.Codigo, b.Nome);
    // The header is read after the bank has been checked and before FixarCabecalho and the first
    // detail. Its values are kept in cabecalho, since each title needs them again further down.
    const TCabecalho400 cabecalho = LerHeaderRetorno400(ACobranca, Retorno[0], b.PosicaoNumero, b.TamanhoNumero);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // First pass, with the fields common to the banks. It sets OcorrenciaOriginal and
        // ValorDocumento, which the steps below build on.
        LerCampos(titulo, l, kDetalheSafra);
        // The text comes from the bank's own table, because one code can read differently: 8 is
        // "08-LIQUIDAÇÃO POR SALDO" at Unibanco and has no text at Safra.
        titulo.DescricaoOcorrenciaOriginal = b.Ocorrencia(titulo.OcorrenciaOriginal);
        // Second pass, on the same line and title, so what the bank reads here replaces what the
        // frame has set. Safra uses this to read column 109 again with its own table alone, so
        // that code 8 doesn't count as a payment there.
        b.Detalhe(titulo, l);
        // Applied after both passes and before the title is added, so the header's values are in
        // place by then whatever the detail fields have done.
        cabecalho.Aplicar(titulo);
        trabalho.Adicionar();
    });
    // The only value returned; a return that can't be read ends in Falhar and never gives false.
    return true;
}

}  // namespace cnab

namespace {

// Safra's own fields of the return detail, after those of the frame: the kind by Safra's table
// alone, the amount paid and the bank's credit date.
constexpr cnab::TLeitura kDetalhe422[] = {
    {109, 2, "OcorrenciaOriginal", cnab::Ocorrencia<cnab::kOcorrenciasSafra>},
    {63, 9, "NossoNumero", cnab::Texto<&TkwTitulo::NossoNumero>},
    {105, 3, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         // The three columns are kept as they came beside the text, so a reason without text can
         // still be told from the code.
         t.MotivoRejeicaoComando = v;
         t.DescricaoMotivoRejeicaoComando = TkwBanco422::VerificaMotivoRejeicaoComando(v);
     }},
    {169, 4, "Cedente.ContaBancaria.CodigoAgencia", cnab::TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {173, 1, "Cedente.ContaBancaria.DigitoConta", cnab::TextoConta<&TkwContaBancaria::DigitoConta>},
    {176, 13, "ValorDespesaCobranca", cnab::Valor<&TkwTitulo::ValorDespesaCobranca>},
    {215, 13, "ValorIOF", cnab::Valor<&TkwTitulo::ValorIOF>},
    // The rebate counts only for occurrence 12 (rebate granted), and comes off the amount.
    {228, 13, "ValorAbatimento",
     [](TkwTitulo& t, std::string_view v) {
         // Compares the code read from column 109, so that entry has to stay ahead of this one.
         // The zero for other occurrences is needed because the title is reused: without it the
         // rebate of an earlier line would remain and come off this amount too.
         t.ValorAbatimento = t.OcorrenciaOriginal == "12" ? cnab::LerValor(v) : platform::Currency{};
         // Needs no condition, as the rebate is zero unless granted: 1000.00 with a rebate of
         // 50.00 becomes 950.00 for occurrence 12 and stays 1000.00 for 06. It must run once per
         // line, after the frame has read the amount afresh; a second run would take the rebate
         // off twice.
         t.ValorDocumento -= t.ValorAbatimento;
     }},
    {254, 13, "ValorPago", cnab::ValorZerado<&TkwTitulo::ValorPago>},
    {280, 13, "ValorOutrosCreditos", cnab::ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {296, 6, "DataCredito", cnab::Data6OuVazia<&TkwTitulo::DataCredito>},
};

}  // namespace

std::string TkwBanco422::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    return TextoDoCodigo(pOcorrencia, kOcorrencias);
}

// The code is the position in kRejeicoes plus one, so entries there can't be removed or reordered
// without shifting the texts after them. Reason "011" becomes 11, takes index 10 and gives
// "011-NOSSO NÚMERO FORA DA FAIXA".
std::string TkwBanco422::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    // Blanks mean that no reason was given. An empty view takes this way out too, so neither
    // reaches the conversion to a number.
    if (pMotivo.find_first_not_of(' ') == std::string_view::npos) return {};
    const int codigo = LerInteiro(pMotivo);
    // Both bounds guard the index below: "000" would give -1 and "100" would lie one past the end.
    // The upper one follows the size of the table, so a text appended for 100 is found without a
    // change here.
    if (codigo < 1 || codigo > static_cast<int>(std::size(kRejeicoes))) return {};
    return std::string(kRejeicoes[codigo - 1]);
}

bool TkwBanco422::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    // Reached for every layout but CNAB 400, before a record is written. Falhar has to leave the
    // function, since no value is returned after it.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

// Doesn't look at the layout chosen in ACobranca; LerRetornoSafra judges the file by the length of
// its first line.
bool TkwBanco422::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco422::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Header and detail get ACobranca as well as the title because both carry the file number,
    // which belongs to the collection. The lambdas hold it by reference, so they must not outlive
    // this call.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(ACobranca, t, seq); },
                            [&](int quantidade, platform::Currency total, std::int64_t sequencia) {
                                // The count goes in as passed, without the header and this record,
                                // so three titles give "00000003" at column 369. The record's own
                                // number is the sequence handed in, not one derived from the count
                                // as in Unibanco's trailer. The sum takes 15 columns, two more
                                // than the amount of a single title, which leaves room for large
                                // files.
                                return Registro400("trailer", {
                                                                  {1, 1, L, "9"},
                                                                  {2, 367, A, ""},
                                                                  {369, 8, N, quantidade},
                                                                  {377, 15, Centavos, total},
                                                                  {392, 3, N, ACobranca.NumeroArquivo},
                                                                  {395, 6, N, sequencia},
                                                              });
                            }});
}

bool TkwBanco422::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // The file number is read from column 392 with width 3, the place where the remittance header
    // writes it. The callback is the second pass over each detail line; kDetalhe422 relies on the
    // frame having read the amount before it, so it can't be used on a line by itself.
    return LerRetornoSafra(ACobranca, Retorno,
                           {kCodigo, kNome, 392, 3, &VerificaOcorrenciaOriginal,
                            [](TkwTitulo& t, std::string_view l) { LerCampos(t, l, kDetalhe422); }});
}

}  // namespace boleto
