/*
 * Writes and reads CNAB 400 collection files for bank 291, leaning on helpers shared with another
 * bank's layout for codes, the middle of the detail and the frame of the return. GerarRemessa
 * accepts that one layout and passes header and detail builders to GerarRemessa400. LerRetorno
 * goes to LerRetornoSafra, which gets this bank's occurrence texts and a callback that reads the
 * bank's own columns of a detail. The rejection texts come in through the kDetalhe291 table, which
 * calls VeriRejeicao on the reason columns. No state is kept between calls.
 */
#include "boleto/bancos/kwCob291.h"

#include "boleto/bancos/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;

// Goes to both drivers and into the message for a refused layout. Header takes the bank code of
// the record from the cedente's account, so the account has to belong to this bank.
constexpr std::string_view kCodigo = "291";
constexpr std::string_view kNome = "BCN";
constexpr std::size_t kLargura = 400;

// Agency, its digit, account and its digit from pPrimeira.
std::string Conta(const TkwContaBancaria& conta, int p) {
    // Ten columns in four parts, given as absolute positions of the record. With p = 37 the agency
    // is at 37-38, its digit at 39, the account at 40-45 and its digit at 46; with p = 28 the
    // block ends at 37. The caller's own entry must therefore start at the same column it passes
    // here. The agency has two columns and the account six; the account's digit is written as
    // text, the agency's as a number.
    return Bloco("conta", p, p + 9,
                 {
                     {p, 2, N, conta.CodigoAgencia},
                     {p + 2, 1, N, conta.DigitoAgencia},
                     {p + 3, 6, N, conta.NumeroConta},
                     {p + 9, 1, A, conta.DigitoConta},
                 });
}

// First record of the file, so its sequence is fixed at "000001". The file number at 389-394 sits
// in the columns that LerRetornoCNAB400 names for the return header, so a change on one side calls
// for a look at the other. The date is the title's DataProcessamento, not a date of the file, and
// thus depends on which title the driver passes. The entries cover columns 1 to 400 without gaps.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 10, A, ""},
                                     {37, 10, L, Conta(t.Cedente().ContaBancaria(), 37)},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, "BCN"},
                                     {95, 6, L, ddmmyy(t.DataProcessamento)},
                                     {101, 5, A, "01600"},
                                     {106, 3, A, "BPI"},
                                     {109, 280, A, ""},
                                     {389, 6, N, c.NumeroArquivo},
                                     {395, 6, L, "000001"},
                                 });
}

// Builds one title's record. Columns 121-351 come as a single ready block of 231 from
// DetalheTituloSacado, which gets the document kind already converted by EspecieSafra; a change to
// due date, amounts or payer layout belongs in that shared helper and would touch its other users.
// NossoNumero is written as text in eight columns at 75, and the return brings it back in eight
// columns at 139. Unlike NumeroDocumento at 111, SeuNumero has the wide field of 25 columns at 38.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, InscricaoSafra(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 10, A, ""},
                                      {28, 10, L, Conta(t.Cedente().ContaBancaria(), 28)},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 12, A, ""},
                                      {75, 8, A, t.NossoNumero},
                                      {83, 25, A, ""},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, MovimentoSafra(t)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 231, L, DetalheTituloSacado(t, EspecieSafra(t.EspecieDocumento))},
                                      {352, 40, A, ""},
                                      {392, 3, A, ""},
                                      {395, 6, N, seq},
                                  });
}

// Occurrence texts by number. Each text already begins with its two-digit code, so it is shown as
// it stands and nothing should be put in front of it. The numbers have gaps, such as 4, 5 and 7,
// which have no text here.
constexpr TCodigoTexto kOcorrencias[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação Normal"},
    {8, "08-Liquidação em Cartório"},
    {9, "09-Baixado Automaticamente (Condição de cadastro)"},
    {10, "10-Baixado conf. Instrução"},
    {11, "11-Títulos em Ser (posição mensal da carteira)"},
    {12, "12-Abatimento concedido"},
    {13, "13-Abatimento cancelado"},
    {14, "14-Vencimento alterado"},
    {15, "15-Protesto confirmado"},
    {20, "20-Sustação de protesto confirmada"},
    {28, "28-Debito de Custas Cartorárias"},
    {30, "30-Alteração de outros dados rejeitados"},
    {33, "33-Confirmação de Pedido de Alteração de  outros dados"},
    {52, "52-Pedido de baixa rejeitado"},
    {54, "54-Instrução de abatimento rejeitada"},
    {55, "55-Cancelamento de abatimento rejeitado"},
    {56, "56-Alteração de vencimento rejeitada"},
    {59, "59-Protesto rejeitado"},
    {68, "68-Sustação de protesto rejeitado"},
    {69, "69-Instrução em processamento"},
    {90, "90-Transferência de Carteira"},
    {91, "91-Título Protestado"},
};

// Reasons for the two-digit codes at columns 299-308 of a return detail. The numbering is separate
// from the occurrences: 02 is an invalid detail record code here but a confirmed entry above. A
// text does not by itself mean refusal, since 62 says the record was accepted and 64 that it was
// rejected. Codes such as 41 and 66 have no entry.
constexpr TCodigoTexto kRejeicoes[] = {
    {1, "01-Código do banco inválido"},
    {2, "02-Código do registro detalhe inválido"},
    {3, "03-Data da remessa inválida"},
    {4, "04-Agência/conta/dígito inválido"},
    {5, "05-Código da carteira inválido"},
    {6, "06-Nosso número inválido"},
    {7, "07-Data de vencimento inválido"},
    {8, "08-Valor do título inválido"},
    {9, "09-Espécie de título inválido"},
    {10, "10-Data de emissão inválida 11 Código de aceite inválido"},
    {12, "12-Valor do desconto inválido"},
    {13, "13-Data de desconto inválida"},
    {14, "14-CEP inválido"},
    {15, "15-Instrução 1 inválida"},
    {16, "16-Instrução 2 inválida"},
    {17, "17-Taxa de juro inválida"},
    {18, "18-Valor da mora inválido"},
    {19, "19-Nome do sacado inválido"},
    {20, "20-Endereço do sacado inválido"},
    {21, "21-Cidade do sacado inválido"},
    {22, "22-Bairro do sacado inválido"},
    {23, "23-Estado do sacado inválido"},
    {24, "24-Tipo de inscrição do sacado inválido"},
    {25, "25-Tipo de fita remessa inválida"},
    {26, "26-Tipo de moeda inválida"},
    {27, "27-Valor do IOF inválido"},
    {28, "28-Agência cobradora inválida"},
    {29, "29-Razão controle inválido"},
    {30, "30-Responsabilidade inválida"},
    {31, "31-Inscrição do Cedente inválido"},
    {32, "32-CGC do Cedente inválido"},
    {33, "33-Controle da empresa inválido"},
    {34, "34-Praça cobradora inválida"},
    {35, "35-Valor do abatimento inválido"},
    {36, "36-Sequência do registro inválido"},
    {37, "37-Data do vencimento inválido"},
    {38, "38-Espécie de título inválido para cheque"},
    {39, "39-Custódia/Caução de cheque bloqueado"},
    {40, "40-Cheque com tipo de cobrança inválido"},
    {42, "42-Instrução especial inválida"},
    {43, "43-Taxa de juro inválido p/ Banco. Correspondente"},
    {44, "44-Mora inválido p/ Banco. Correspondente"},
    {45, "45-Sacador/avalista invalido para Banco Correspondente"},
    {46, "46-Instrução especial inválida para Banco Correspondente"},
    {47, "47-Espécie de título inválido para Banco Correspondente"},
    {48, "48-CEP não cadastrado 49 Cedente - Conta Garantida - ECC"},
    {50, "50-Número de Título Inválido para Cliente Pré-impresso"},
    {51, "51-Registro de entrada em duplicidade"},
    {52, "52-Moeda não identificada"},
    {53, "53-CPF/CGC do sacado sem correspondente no BCNPag"},
    {54, "54-Registro com caracter minúsculo - Reg. Aceito"},
    {55, "55-Seu número  com caracter não EBCDIC - Reg. Aceito"},
    {56, "56-Nome do Sacado com caracter não EBCDIC - Reg. Aceito"},
    {57, "57-Endereço do sacado com caracter não EBCDIC - Reg. Aceito"},
    {58, "58-Cidade do sacado com caracter não EBCDIC - Reg. Aceito"},
    {59, "59-Bairro do sacado com caracter não EBCDIC - Reg. Aceito"},
    {60, "60-Estado do sacado com caracter não EBCDIC - Reg. Aceito"},
    {61, "61-Nome avalista com caracter não EBCDIC - Reg. Aceito"},
    {62, "62-CGC/CPF do sacado inválido - Reg. Aceito"},
    {63, "63-CGC/CPF do sacado dígito inválido - Reg. Aceito"},
    {64, "64-CGC/CPF do sacado inválido - Reg. Rejeitado"},
    {65, "65-CGC/CPF do sacado digito inválido - Reg. Rejeitado"},
    {67, "67-CEP não cadastrado para praça BCN"},
    {68, "68-Praça do CEP não cumpre cartório"},
    {69, "69-Digito do nosso numero não confere"},
    {70, "70-IOF maior que valor do título"},
    {71, "71-Instrução de título bloqueada"},
    {72, "72-Registro sem  correspondente"},
    {73, "73-Instrução inválida para código de registro 003"},
    {74, "74-Inválido para vendor eletrônico"},
    {75, "75-Inválido envio de títulos com mensagem para Banco correspondente"},
    {76, "76-Número do CMC7 inválido"},
    {77, "77-Banco/Agência/Conta de Débito Inv. Ou não cadastrado"},
    {78, "78-Cobrança caução não aceita alteração Valor menor que o cadastrado"},
    {79, "79-Protesto inválido para espécie de título"},
    {80, "80-Protesto inválido - CGC do sacado inválido"},
    {81, "81-Data emissão maior que data do vencimento"},
    {82, "82-Banco/Ag. Cobradora não disponível p/ cob. Dólar"},
    {83, "83-Título não acolhido"},
    {85, "85-Numero bancário do Banco  Correspondente - Dígito inválido"},
    {86, "86-Título não possui praça no Bradesco"},
    {87, "87-Título Vendor - Praça não atendida por BCN/Bradesco"},
    {88, "88-Sufixo do Cep inválido - Registro aceito"},
};

// The bank's own fields of the return detail, after those of the frame; IOF, rebate and other
// credits are read as most banks of the layout read them. The reasons are five codes of two.
constexpr TLeitura kDetalhe291[] = {
    {139, 8, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {169, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {173, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {202, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {299, 10, "MotivoRejeicaoComando", Motivo<&TkwBanco291::VeriRejeicao>},
};

}  // namespace

// Passed by address to the return driver as well, so its signature has to stay the one the
// driver's settings expect.
std::string TkwBanco291::VeriOcorrencia(std::string_view sOcorrencia) {
    return TextoDoCodigo(sOcorrencia, kOcorrencias);
}

// Walks the reason field two characters at a time and keeps the text of the last code found in the
// table, not a joined list. "0814" followed by blanks first gives the text of 08, then that of 14,
// and returns "14-CEP inválido". A field that is blank or holds no known code gives an empty
// string.
std::string TkwBanco291::VeriRejeicao(std::string_view sRejeicao) {
    std::string texto;
    // Positions count from 1, so the ten columns of the return are read at 1, 3, 5, 7 and 9. An
    // empty field never enters the loop.
    for (std::size_t i = 1; i <= Tamanho(sRejeicao); i += 2) {
        const std::string par = Copia(sRejeicao, i, 2);
        // Unused places in the field are blank and are no code to look up. The size test drops the
        // single character left over at the end of a field of odd length. Skipping instead of
        // stopping lets a code after a blank pair still count.
        if (par.size() < 2 || par == "  ") continue;
        // A code without text leaves the earlier one in place: "0841" still returns the text of
        // 08, because 41 is not in the table.
        if (std::string t = TextoDoCodigo(par, kRejeicoes); !t.empty()) texto = std::move(t);
    }
    return texto;
}

bool TkwBanco291::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // The layout is tested before anything else happens, so a refused call leaves Remessa as the
    // caller passed it.
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    // Does not come back, which is why no value is returned after it.
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco291::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The layout set in ACobranca is not consulted here: returns go straight to the CNAB 400
    // reader, whatever the caller has chosen.
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco291::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Two callbacks are given and no trailer builder, so the closing record is left to the
    // driver's default. The header callback holds ACobranca by reference because Header needs its
    // file number; the detail depends on nothing but the title and the sequence.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

bool TkwBanco291::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // The numbers 389 and 6 are the start and width that Header uses for the file number.
    // VeriOcorrencia supplies the occurrence texts, and the callback adds what the shared frame
    // does not read. It captures nothing: the title and the line reach it as arguments.
    return LerRetornoSafra(ACobranca, Retorno,
                           {kCodigo, kNome, 389, 6, &VeriOcorrencia, [](TkwTitulo& t, std::string_view l) {
                                // Reads number, agency, account digit, collection expense and
                                // reasons into the title by fixed columns; a new field of this
                                // bank's own is one more row in that table.
                                LerCampos(t, l, kDetalhe291);
                                // Works on the same line and title as the table above, for the
                                // amounts that the table leaves out.
                                LerIOFAbatimentoCreditos400(t, l);
                            }});
}

}  // namespace boleto
