/*
 * Writes Citibank's CNAB 400 remittance and reads its CNAB 400 return, refusing other remittance
 * layouts and 240-character return files with an error. The public operations choose by layout or
 * record length and pass the work to private CNAB 400 routines, which drive the shared writer and
 * line walker with this bank's field tables. In a return, the header fills one working title that
 * each detail line then completes before it is added. Occurrence and rejection texts are the
 * bank's own, but the occurrence type comes from the Safra frame's mapping.
 */
#include "boleto/bancos/kwCob745.h"

#include "boleto/bancos/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;

constexpr std::string_view kCodigo = "745";
// Not only message text: the header record writes this name at positions 80-94, so a change here
// changes the file sent.
constexpr std::string_view kNome = "CITIBANK";

// A command the layout has no code for must not reach the bank as the command of another title.
std::string Comando(const TkwTitulo& t) {
    // Three commands are accepted. A write off or a due date change fails here, although the Safra
    // frame has codes for both.
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaProtestar: return "09";
        default: break;
    }
    // The message carries both numbers of the title, so the one that stopped the remittance can be
    // found among many. Control must not return from Falhar, as the function has no string to give
    // after it.
    Falhar(Mensagem(mensagens::kOcorrenciaInvalida, {t.NossoNumero, t.SeuNumero}));
}

// Species without a code are written "00", never the code of the title before.
std::string Especie(TEspecieDocumento e) {
    // edOutros needs its own case because the default is "00", not "07". A service bill, for
    // example, has no case and goes out as "00" without stopping the file.
    switch (e) {
        case TEspecieDocumento::edDuplicataMercantil: return "01";
        case TEspecieDocumento::edOutros: return "07";
        default: return "00";
    }
}

std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwPessoa& s = t.Sacado;
    // The entries cover 1 to 400 without a gap; PagadorDetalhe400 must therefore fill exactly 116
    // characters, 219 to 334, as the city starts at 335. A title without a discount date gets six
    // zeros at 174 instead of a formatted date. Nosso número at 65-76 and the portfolio at 108
    // stand where the return detail reads them, so moving one side means checking the other. The
    // bank code at 140 is that of the title's account, not kCodigo.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 20, A, t.Cedente().CodigoCedente},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 2, L, "00"},
                                      {65, 12, Z, t.NossoNumero},
                                      {77, 6, N, 0},
                                      {83, 6, N, 0},
                                      {89, 13, N, 0},
                                      {102, 6, N, 0},
                                      {108, 1, A, t.Carteira},
                                      {109, 2, L, Comando(t)},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, t.Cedente().ContaBancaria().Banco.Codigo()},
                                      {143, 5, L, "00000"},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, Aceite(t)},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 2, L, "00"},
                                      {159, 2, L, "00"},
                                      {161, 13, Centavos, t.ValorMoraJuros},
                                      {174, 6, L, t.DataDesconto != kDataVazia ? ddmmyy(t.DataDesconto) : Zeros(6)},
                                      {180, 13, Centavos, t.ValorDesconto},
                                      {193, 13, Centavos, t.ValorIOF},
                                      {206, 13, Centavos, t.ValorAbatimento},
                                      {219, 116, L, PagadorDetalhe400(s)},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, R, s.Endereco().Estado.str()},
                                      {352, 40, A, ""},
                                      {392, 2, L, "00"},
                                      {394, 1, L, "9"},
                                      {395, 6, N, seq},
                                  });
}

}  // namespace

// The view returned points to string literals, so it stays valid after the call and the caller
// need not copy it at once. Each text already carries its code, so no number is to be put in
// front.
std::string_view TkwBanco745::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    // Two blanks mean no occurrence and are answered before any conversion to a number.
    if (pOcorrencia == "  ") return {};
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "02-ENTRADA CONFIRMADA"},         {3, "03-TRANSAÇÃO REJEITADA"},
        {6, "06-LIQUIDAÇÃO/PAGAMENTO"},       {10, "10-BAIXA"},
        {11, "11-Em Ser (a vencer)"},         {12, "12-ABATIMENTO CONCEDIDO"},
        {14, "14-VENCIMENTO ALTERADO"},       {15, "15-PAGO EM CARTÓRIO"},
        {23, "23-TÍTULO ENVIADO A CARTÓRIO"}, {34, "34-TÍTULO RETIRADO DE CARTÓRIO"},
        {51, "51-CUSTO DE DISTRIBUIÇÃO"},     {52, "52-CUSTO DE PROTESTO"},
        {53, "53-CUSTO DE SUSTAÇÃO"},
    };
    // The lookup compares numbers, not characters: "06" is read as 6 and gives
    // "06-LIQUIDAÇÃO/PAGAMENTO".
    const int codigo = LerInteiro(pOcorrencia);
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return texto;
    // A code without text, such as "07", gives an empty view and no error.
    return {};
}

// The field holds up to ten two-digit reasons side by side, and the result joins their texts in
// field order. With "2227" followed by 16 blanks, the pairs at 1 and 3 give the texts of reasons
// 22 and 27 and the other eight are skipped.
std::string TkwBanco745::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    // Many texts name a position of the remittance detail: reason 28 points to 127, where Detalhe
    // writes the document amount. The codes must stay distinct, since the search below does not
    // stop at its first match.
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {16, "16-Id.registro de dados diferente de 1 (pos 1)"},
        {22, "22-Número bancário inválido (pos 63)"},
        {24, "24-Código de carteira inválido (pos 108)"},
        {25, "25-Id.ocorrência inválido (pos.109)"},
        {26, "26-Seu número inválido (pos 111)"},
        {27, "27-Data de vencimento inválida (pos 121)"},
        {28, "28-Valor do título inválido (pos 127)"},
        {29, "29-Banco cobrador inválido (pos 140)"},
        {31, "31-Espécie de título inválida (pos 148)"},
        {32, "32-Código de aceite diferente de N (pos 150)"},
        {33, "33-Data de emissão inválida (pos 151)"},
        {34, "34-Código de instrução inválido (pos 157)"},
        {41, "41-Id.inscrição sacado inválida (pos 219)"},
        {43, "43-Falta nome do sacado (pos 235)"},
        {44, "44-Falta endereço do sacado (pos 275)"},
        {46, "46-Cep inválido (pos 330)"},
        {47, "47-Falta Cidade do sacado (pos 335)"},
        {48, "48-Falta sigla da UF do sacado (pos 350)"},
        {49, "49-Sigla UF incompatível com o CEP"},
        {50, "50-Número de seq. de dados inválida (pos 395)"},
        {52, "52-Id.de trailler diferente de 9"},
        {53, "53-Erro de sequência do trailler (pos 395)"},
        {57, "57-Carteira incompatível (pos 108)"},
        {58, "58-Dias de instrução inválidos (pos 159)"},
        {62, "62-Valor do desconto maior que o valor do título"},
        {63, "63-Data do desconto inválida na inclusão"},
        {68, "68-Alteração inválida (título caucionado)"},
        {69, "69-Data desconto inválida na alteração"},
        {71, "71-Alteração para título não cadastrado"},
        {74, "74-Alteração para título já baixado"},
        {75, "75-Alteração para título já pago"},
        {76, "76-Instrução para protesto de título já em cartório"},
        {78, "78-Alteração de vencimento inválida"},
        {79, "79-Alteração para desc.por antecipação inválida"},
        {80, "80-Data de instrução de desconto inválida"},
        {81, "81-Inclusão de título já cadastrado"},
        {84, "84-Conta informada inválida"},
        {89, "89-Tipo de moeda inválida (pos 394)"},
        {90, "90-Prorrogação não permitida"},
        {91, "91-Data para pagto. sem juros inválida (pos 386)"},
        {93, "93-Alteração para título já protestado"},
        {94, "94-Abatimento maior que o valor líquido (pos 206)"},
        {95, "95-Vencimento não informado na alteração"},
        {96, "96-Alteração com vencimento menor que o atual"},
        {97, "97-Falta data de desconto em alteração desta data. Mantendo o vencimento original"},
    };
    std::string r;
    // Shortcut for a wholly blank field of the full 20 characters; the loop would also give an
    // empty result.
    if (pMotivo == std::string(20, ' ')) return r;
    // Positions count from 1, so p runs 1, 3, 5 up to 19, and the last pair covers characters 19
    // and 20.
    for (std::size_t p = 1; p <= 19; p += 2) {
        const std::string par = Copia(pMotivo, p, 2);
        // An empty pair comes from a field shorter than 20 characters. The loop goes on instead of
        // ending, so a reason that follows a blank pair is still found.
        if (par.empty() || par == "  ") continue;
        const int codigo = LerInteiro(par);
        // A reason missing from the table adds nothing, and one given twice has its text added
        // twice. Each text is followed by a blank, the last one too, so a result that is not empty
        // ends in a blank.
        for (const auto& [c, texto] : kTextos)
            if (c == codigo) r += std::string(texto) + " ";
    }
    return r;
}

namespace {

// The return detail in the layout's order; the bank's occurrences are those of the Safra frame.
constexpr TLeitura kDetalhe745[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {117, 10, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    // One date for both the occurrence and the credit.
    {111, 6, "DataOcorrencia", [](TkwTitulo& t, std::string_view v) { LerDataOcorrenciaECredito(t, v); }},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {65, 12, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {169, 5, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {109, 2, "OcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         // The code is kept as received, so an occurrence without a text here can still be
         // recognised by it.
         t.OcorrenciaOriginal = v;
         t.DescricaoOcorrenciaOriginal = TkwBanco745::VerificaOcorrenciaOriginal(v);
         // Text and type come from separate tables, so a code may have one without the other. The
         // second argument adds the codes of the frame's other banks; without it only Safra's own
         // table would be searched, and more codes could end as other occurrences.
         t.TipoOcorrencia = TipoOcorrenciaSafra(LerInteiro(v), kOcorrenciasQuadroSafra);
     }},
    {302, 20, "MotivoRejeicaoComando", Motivo<&TkwBanco745::VerificaMotivoRejeicaoComando>},
    {108, 1, "Carteira", Texto<&TkwTitulo::Carteira>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
};

}  // namespace

bool TkwBanco745::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Tested before any title is touched; the caller must have set laCNAB400. The error names the
    // bank by code and name.
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB400)
        Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
    return GerarRemessaCNAB400(ACobranca, Remessa);
}

bool TkwBanco745::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    ACobranca.Titulos.Clear();
    // The empty test has to come first, as it guards the access to the first line. An empty file
    // is not refused at this point but goes on to the shared routine.
    if (!Retorno.empty() && Tamanho(Retorno[0]) == 240) {
        // Set before the failure, so the charge shows which layout the refused file had.
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        // Nothing of such a file would be read: say so rather than answer with no title.
        Falhar(Mensagem("Processamento de arquivo retorno não está disponível para o banco %s - %s", {kCodigo, kNome}));
    }
    // Files of 240 characters have failed above, which is why a null pointer is passed ahead of
    // the one reader this bank has.
    return LerRetornoPorTamanho(ACobranca, Retorno, nullptr, &LerRetornoCNAB400);
}

bool TkwBanco745::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // The header lambda captures nothing because all it needs comes from the title, including the
    // date, which is the title's DataProcessamento and not the DataArquivo of the charge. Detalhe
    // is passed as it is, since its parameters already are the title and the sequence number.
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome,
                            [](const TkwTitulo& p) {
                                // The beneficiary code takes 20 positions at 27, as wide as at 18
                                // in each detail, so the same text fits both. The bank code at 77
                                // is read from the title's account, which must therefore hold the
                                // right bank.
                                return Registro400("header", {
                                                                 {1, 11, L, "01REMESSA01"},
                                                                 {12, 8, A, "COBRANCA"},
                                                                 {20, 7, A, ""},
                                                                 {27, 20, A, p.Cedente().CodigoCedente},
                                                                 {47, 30, A, p.Cedente().Nome},
                                                                 {77, 3, N, p.Cedente().ContaBancaria().Banco.Codigo()},
                                                                 {80, 15, A, kNome},
                                                                 {95, 6, L, ddmmyy(p.DataProcessamento)},
                                                                 {101, 5, A, "01600"},
                                                                 {106, 3, A, "BPI"},
                                                                 {109, 286, A, ""},
                                                                 {395, 6, L, "000001"},
                                                             });
                            },
                            Detalhe});
}

bool TkwBanco745::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // Header and details are both read through this reference. Fields that a detail does not list
    // keep what the header put there.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // The check stands before the first line is taken, as the code below indexes it without a test
    // of its own.
    ChecarRetorno400(ACobranca, Retorno, 1, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCampos(titulo, h, kCedenteHeader400);
    // LerCampos takes a list of fields, so the single shared entry is wrapped as a span of one.
    // Only the file date is set here; no file number is read for this bank.
    LerCampos(ACobranca, h, std::span(&kDataArquivo400, 1));
    // Needs the header fields already read and no detail yet, or values of a detail would be held
    // as if they were the header's.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // All entries of the table are read from the one line. The date at 111 serves as both
        // occurrence and credit date, and the agency at 169 goes into the beneficiary's account.
        LerCampos(titulo, l, kDetalhe745);
        // One title is added for each line the walker passes on, after its fields are in place;
        // two lines about the same nosso número are not merged here.
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
