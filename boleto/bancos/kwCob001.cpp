/*
 * Builds the Banco do Brasil CNAB 240 remittance and reads the bank's 240-position return into
 * titles. On the way out, GerarRemessa hands over to GerarRemessaCNAB240, which gives the shared
 * GerarRemessa240 a set of callbacks: one builder per record kind, a test for segment R and a step
 * that appends the trailers. On the way back, LerRetorno checks the line length and
 * LerRetornoCNAB240 checks the headers, then fills a single work title from each segment T and its
 * U and adds it to the collection. The tables near the return code run after the shared FEBRABAN
 * readers, so what they set wins. Data that cannot be expressed in the layout ends in Falhar.
 */
#include "boleto/bancos/kwCob001.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

constexpr std::string_view kCodigo = "001";
constexpr std::string_view kNome = "BANCO DO BRASIL";
// The remittance holds a single lot. The lot header, the segments and the lot trailer all carry
// this number, and the literal lot count of 1 in TrailerArquivo depends on it.
constexpr std::int64_t kLote = 1;

// Gives the two-character species code for positions 107-108 of segment P. The codes are spelled
// out because they do not run on without gaps: edNotaDebito is "19" and the next one,
// edMensalidadeEscolar, is "21". A species without a case goes out as "99" and is not refused,
// unlike an unknown issue mode or occurrence.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edCheque: return "01";
        case edDuplicataMercantil: return "02";
        case edDuplicataMercantialIndicacao: return "03";
        case edDuplicataServico: return "04";
        case edDuplicataServicoIndicacao: return "05";
        case edDuplicataRural: return "06";
        case edLetraCambio: return "07";
        case edNotaCreditoComercial: return "08";
        case edNotaCreditoExportacao: return "09";
        case edNotaCreditoIndustrial: return "10";
        case edNotaCreditoRural: return "11";
        case edNotaPromissoria: return "12";
        case edNotaPromissoriaRural: return "13";
        case edTriplicataMercantil: return "14";
        case edTriplicataServico: return "15";
        case edNotaSeguro: return "16";
        case edRecibo: return "17";
        case edFatura: return "18";
        case edNotaDebito: return "19";
        case edMensalidadeEscolar: return "21";
        case edParcelaConsorcio: return "22";
        default: return "99";
    }
}

// Returns two characters that together fill positions 61 and 62 of segment P, so a new case must
// also give exactly two.
std::string Emissao(const TkwTitulo& t) {
    switch (t.EmissaoBoleto) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return "22";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return "52";
    }
    // Reached when EmissaoBoleto matches no case, for instance a value added to the enum later. No
    // return follows, so this function relies on Falhar not coming back. The message names the
    // title by its two numbers.
    Falhar(Mensagem(mensagens::kEmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

// Translates the title's occurrence into the command that segments Q and R both write at positions
// 16-17. Both call this function, so the two records of a title cannot disagree on the command.
std::string Movimento(const TkwTitulo& t) {
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaConcederDesconto: return "07";
        case toRemessaCancelarDesconto: return "08";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        // Two different occurrences share command "31", so the command alone does not tell which
        // of them the title had.
        case toRemessaDispensarJuros:
        case toRemessaAlterarNomeEnderecoSacado: return "31";
        default: break;
    }
    // An occurrence with no command here stops the remittance instead of being sent under some
    // default code. As in Emissao, nothing is returned after this call.
    Falhar(Mensagem(mensagens::kOcorrenciaInvalida, {t.NossoNumero, t.SeuNumero}));
}

// The agreement number is formatted to nine positions first, so the complement starts at the tenth
// character whatever the length of the number. Both headers place the result in a 20-wide field.
std::string ConvenioCompleto(const TkwTitulo& t) { return N(t.Convenio(), 9) + t.Compl_Conv(); }

// Builds the file's first record. The beneficiary and the account come from the title passed in,
// while the date, time and file number come from the collection.
std::string HeaderArquivo(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // Each entry gives the start position (counted from 1), the width, the formatter and the
    // value. The entries are contiguous: a field at 33 with width 20 is followed by one at 53, and
    // the last, 231 with width 10, ends at 240. Changing a width therefore means moving every
    // later start.
    return Registro240("header de arquivo", {
                                                {1, 3, N, kCodigo},
                                                {4, 4, L, "0000"},
                                                {8, 1, L, "0"},
                                                {9, 9, A, ""},
                                                {18, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                                                {19, 14, N, t.Cedente().NumeroCPFCGC},
                                                {33, 20, A, ConvenioCompleto(t)},
                                                {53, 5, N, conta.CodigoAgencia},
                                                {58, 1, N, conta.DigitoAgencia},
                                                {59, 12, N, conta.NumeroConta},
                                                {71, 1, N, conta.DigitoConta},
                                                {72, 1, L, " "},
                                                {73, 30, A, t.Cedente().Nome},
                                                {103, 30, A, kNome},
                                                {133, 10, A, ""},
                                                {143, 1, L, "1"},
                                                {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                                {152, 6, L, hhmmss(c.DataArquivo)},
                                                {158, 6, N, c.NumeroArquivo},
                                                {164, 3, L, "030"},
                                                {167, 5, N, 0},
                                                {172, 20, A, ""},
                                                {192, 20, A, ""},
                                                {212, 11, A, ""},
                                                {223, 3, A, ""},
                                                {226, 3, N, 0},
                                                {229, 2, A, ""},
                                                {231, 10, A, ""},
                                            });
}

// Builds the lot header, which repeats the beneficiary and account of the file header but not at
// the same positions. The tax number is 15 wide here against 14 there, so the agreement starts at
// 34 instead of 33 and the branch at 54 instead of 53. Entries cannot be copied between the two
// tables unchanged.
std::string HeaderLote(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro240("header de lote", {
                                             {1, 3, N, kCodigo},
                                             {4, 4, N, kLote},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, A, ""},
                                             {14, 3, L, "020"},
                                             {17, 1, L, " "},
                                             {18, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                                             {19, 15, N, t.Cedente().NumeroCPFCGC},
                                             {34, 20, A, ConvenioCompleto(t)},
                                             {54, 5, N, conta.CodigoAgencia},
                                             {59, 1, N, conta.DigitoAgencia},
                                             {60, 12, N, conta.NumeroConta},
                                             {72, 1, N, conta.DigitoConta},
                                             {73, 1, L, " "},
                                             {74, 30, A, t.Cedente().Nome},
                                             {104, 40, A, ""},
                                             {144, 40, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, N, 0},
                                             {208, 10, A, ""},
                                             {218, 7, A, t.Convenio_Lider()},
                                             {225, 16, A, ""},
                                         });
}

// Protest code and days: "1" protest, "8" negativation, "3" neither.
std::pair<std::string, std::string> Protesto(const TkwTitulo& t) {
    // Protest is tested first, so a title with both dates after the due date is sent for protest
    // and its negativation date is ignored. The comparison is strict: a protest date equal to the
    // due date does not count. Due on the 10th with protest on the 15th gives code "1" and 5 days.
    if (t.DataProtesto > t.DataVencimento)
        return {"1",
                DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")};
    // Follows the same strict rule as protest. Both codes share positions 221-223 of segment P, so
    // a title can ask for one of the two but not both.
    if (t.DataNegativacao > t.DataVencimento)
        return {"8", DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataNegativacao)), 2,
                                 "dias de negativação")};
    return {"3", "00"};
}

// Builds the segment with the title's own terms: account, bank number, dates, amount, interest and
// discounts, protest and write-off. The sequence number seq comes from the caller and goes into
// positions 9-13.
std::string SegmentoP(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const auto [protesto, diasProtesto] = Protesto(t);
    // The write-off is requested only when its date falls after the due date. Due on the 1st and
    // written off on the 31st of the same month gives flag "1" and 30 days at positions 224-227;
    // an equal or earlier date gives flag "0" and zero days.
    const bool baixa = t.DataBaixa > t.DataVencimento;
    // Position 38 has two forms. An empty NossoNumero goes out as 20 literal zeros, while a filled
    // one is cut to its first 17 characters and set in the 20-wide text field. JurosDescontos240
    // supplies positions 118-195 as one block, so its result must stay 78 characters long.
    return Registro240(
        "segmento P",
        {
            {1, 3, N, kCodigo},
            {4, 4, N, kLote},
            {8, 1, L, "3"},
            {9, 5, N, seq},
            {14, 1, L, "P"},
            {15, 1, L, " "},
            {16, 2, N, t.OcorrenciaOriginal},
            {18, 5, N, conta.CodigoAgencia},
            {23, 1, N, conta.DigitoAgencia},
            {24, 12, N, conta.NumeroConta},
            {36, 1, N, conta.DigitoConta},
            {37, 1, L, " "},
            {38, 20, t.NossoNumero.empty() ? L : A,
             t.NossoNumero.empty() ? Zeros(20) : platform::text::leftChars(t.NossoNumero, 17)},
            {58, 1, L, UmDigito(t.Operacao(), t)},
            {59, 1, L, "1"},
            {60, 1, L, t.Carteira == "11" ? "2" : "1"},
            {61, 2, L, Emissao(t)},
            {63, 15, A, t.NumeroDocumento},
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 5, N, 0},
            {106, 1, L, " "},
            {107, 2, L, Especie(t.EspecieDocumento)},
            {109, 1, L, Aceite(t)},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 78, L, JurosDescontos240(t, "0")},
            {196, 25, A, t.SeuNumero},
            {221, 1, L, protesto},
            {222, 2, N, diasProtesto},
            {224, 1, L, baixa ? "1" : "0"},
            {225, 3, N,
             baixa ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 3, "dias de baixa")
                   : "0"},
            {228, 2, L, "09"},
            {230, 10, N, 0},
            {240, 1, A, ""},
        });
}

// Builds the segment with the payer's registration, name and address, followed by the guarantor,
// if the title has one.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    const TkwPessoa& a = t.SacadorAvalista();
    const std::string avalista = Inscricao240(a.TipoInscricao);
    // The guarantor's registration type decides whether there is a guarantor at all. With "0", the
    // number is sent as zero and the name as blank even if those fields are filled in the title,
    // which keeps positions 154-209 consistent with each other.
    const bool semAvalista = avalista == "0";
    return Registro240("segmento Q", {
                                         {1, 3, N, kCodigo},
                                         {4, 4, N, kLote},
                                         {8, 1, L, "3"},
                                         {9, 5, N, seq},
                                         {14, 1, L, "Q"},
                                         {15, 1, L, " "},
                                         {16, 2, L, Movimento(t)},
                                         {18, 1, N, InscricaoSacado240(s.TipoInscricao)},
                                         {19, 15, N, s.NumeroCPFCGC},
                                         {34, 40, A, s.Nome},
                                         {74, 40, A, s.Endereco().Rua},
                                         {114, 15, A, s.Endereco().Bairro},
                                         {129, 8, Z, s.Endereco().CEP.str()},
                                         {137, 15, A, s.Endereco().Cidade},
                                         {152, 2, R, s.Endereco().Estado.str()},
                                         {154, 1, L, avalista},
                                         {155, 15, N, semAvalista ? "0" : a.NumeroCPFCGC},
                                         {170, 40, A, semAvalista ? "" : a.Nome},
                                         {210, 3, N, 0},
                                         {213, 20, A, ""},
                                         {233, 8, A, ""},
                                     });
}

// Builds the segment that carries the fine. It is also requested for a title with interest but no
// fine, so it has to be valid with the fine fields empty.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    // This one flag drives the code, the date and the value at positions 66-89, so they are filled
    // or zeroed together. With a fine, the code is "2", the date is the due date and the value is
    // PercMultaAtraso, a percentage rather than an amount.
    const bool multa = Positivo(t.PercMultaAtraso);
    return Registro240("segmento R", {
                                         {1, 3, N, kCodigo},
                                         {4, 4, N, kLote},
                                         {8, 1, L, "3"},
                                         {9, 5, N, seq},
                                         {14, 1, L, "R"},
                                         {15, 1, L, " "},
                                         {16, 2, L, Movimento(t)},
                                         {18, 1, L, "0"},
                                         {19, 8, L, "00000000"},
                                         {27, 15, L, "000000000000000"},
                                         {42, 1, L, "0"},
                                         {43, 8, L, "00000000"},
                                         {51, 15, L, "000000000000000"},
                                         {66, 1, L, multa ? "2" : "0"},
                                         {67, 8, L, multa ? ddmmyyyy(t.DataVencimento) : "00000000"},
                                         {75, 15, Centavos, multa ? t.PercMultaAtraso : platform::Currency{}},
                                         {90, 10, L, Brancos(10)},
                                         {100, 40, A, ""},
                                         {140, 40, A, ""},
                                         {180, 20, A, ""},
                                         {200, 8, L, "00000000"},
                                         {208, 3, L, "000"},
                                         {211, 5, L, "00000"},
                                         {216, 1, L, " "},
                                         {217, 12, L, "000000000000"},
                                         {229, 1, L, " "},
                                         {230, 1, L, " "},
                                         {231, 1, L, "0"},
                                         {232, 9, A, ""},
                                     });
}

// Closes the lot. The count passed in must cover the lot header, the segments and this trailer
// itself, but not the file header.
std::string TrailerLote(std::size_t registros) {
    return Registro240("trailer de lote", {
                                              {1, 3, N, kCodigo},
                                              {4, 4, N, kLote},
                                              {8, 1, L, "5"},
                                              {9, 9, A, ""},
                                              {18, 6, N, static_cast<std::int64_t>(registros)},
                                              {24, 92, N, 0},
                                              {116, 125, A, ""},
                                          });
}

// Closes the file. Its count covers every record, both headers and both trailers included, and the
// lot number gives way to the literal "9999".
std::string TrailerArquivo(std::size_t registros) {
    return Registro240("trailer de arquivo", {
                                                 {1, 3, N, kCodigo},
                                                 {4, 4, L, "9999"},
                                                 {8, 1, L, "9"},
                                                 {9, 9, A, ""},
                                                 {18, 6, N, 1},
                                                 {24, 6, N, static_cast<std::int64_t>(registros)},
                                                 {30, 6, A, ""},
                                                 {36, 205, A, ""},
                                             });
}

}  // namespace

// Looks up the description by exact code: "06" gives "06-Liquidação", while "6", "006" or an
// unlisted "85" gives an empty view. The length test comes before the loop because the loop reads
// characters 0 and 1 without checking.
std::string_view TkwBanco001::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    // The table is static and its entries are views of string literals, so the returned view stays
    // valid after the call.
    static constexpr std::pair<std::string_view, std::string_view> kTextos[] = {
        {"02", "02-Entrada confirmada"},
        {"03", "03-Entrada rejeitada"},
        {"04", "04-Transferencia de carteira/entrada"},
        {"05", "05-Transferencia de carteira/baixa"},
        {"06", "06-Liquidação"},
        {"09", "09-Baixa"},
        {"11", "11-Titulos em carteira /em ser/"},
        {"12", "12-Confirmação recebimento instrução de abatimento"},
        {"13", "13-Confirmação recebimento instrução de cancelamento abatimento"},
        {"14", "14-Confirmação recebimento instrução alteração de vencimento"},
        {"15", "15-Franco de pagamento"},
        {"17", "17-Liquidação após baixa ou liquidação título não registrado"},
        {"19", "19-Confirmação de recebimento de instruções para protesto"},
        {"20", "20-Confirmação recebimento instrução de sustção/cancelamento de protesto"},
        {"23", "23-Remessa a cartorio"},
        {"24", "24-Retirada de cartorio e manutenção em carteira"},
        {"25", "25-Protestado e baixado /baixa por ter sido protestado/"},
        {"26", "26-Instrução rejeitada"},
        {"27", "27-Confirmação do pedido de alteração de outros dados"},
        {"28", "28-Manutenção de tarifas/custas"},
        {"29", "29-Ocorrencias do sacado"},
        {"30", "30-Alteração de dados rejeitada"},
    };
    // Codes are two characters: compared as such, not through a call per entry.
    if (pOcorrencia.size() != 2) return {};
    for (const auto& [codigo, texto] : kTextos)
        if (codigo[0] == pOcorrencia[0] && codigo[1] == pOcorrencia[1]) return texto;
    return {};
}

namespace {

// What the bank reads beside the FEBRABAN frame: the beneficiary's code in the file header; the
// occurrence's text, the nosso número and the rejection in segment T; no other credits for its
// codes 85 and 86 in segment U.
constexpr TLeitura kHeader[] = {
    {33, 16, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};
// Applied after LerSegmentoTFebraban on the same line. The number is read from positions 38-57,
// the same place where SegmentoP writes it.
constexpr TLeitura kSegmentoT[] = {
    {16, 2, "DescricaoOcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         t.DescricaoOcorrenciaOriginal = TkwBanco001::VerificaOcorrenciaOriginal(v);
     }},
    {38, 20, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {214, 10, "MotivoRejeicaoComando", Aparado<&TkwTitulo::MotivoRejeicaoComando>},
};
constexpr TLeitura kSegmentoU[] = {
    {123, 15, "ValorOutrosCreditos",
     [](TkwTitulo& t, std::string_view) {
         // The line's own text is ignored; the decision rests on the occurrence already stored in
         // the title. This entry therefore needs segment T to have been read before its U, and
         // must run after the shared U reader, or the amount would be set again.
         if (t.OcorrenciaOriginal == "85" || t.OcorrenciaOriginal == "86") t.ValorOutrosCreditos = {};
     }},
};

}  // namespace

bool TkwBanco001::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Another layout is reported through the return value, not through Falhar, so the caller has
    // to look at the result.
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB240) return false;
    return GerarRemessaCNAB240(ACobranca, Remessa);
}

// Empties the title list before any check, so after a failure the collection no longer holds its
// previous titles.
bool TkwBanco001::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho != 240) {
        // The layout is set before Falhar, so a caller that handles the failure finds laOutro
        // there and not the value from an earlier file.
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    return LerRetornoCNAB240(ACobranca, Retorno);
}

bool TkwBanco001::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    TRemessa240 banco{kCodigo, kNome};
    // The lambdas hold ACobranca by reference, which is sound because banco is used only by the
    // GerarRemessa240 call at the end of this function.
    banco.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivo(ACobranca, p); };
    banco.HeaderLote = [&](const TkwTitulo& p) { return HeaderLote(ACobranca, p); };
    banco.SegmentoP = SegmentoP;
    banco.SegmentoQ = SegmentoQ;
    // Segment R carries the fine: a fine without interest must not be dropped.
    banco.ComSegmentoR = [](const TkwTitulo& t) { return Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso); };
    banco.SegmentoR = SegmentoR;
    banco.Trailers = [](TRegistros& r) {
        // The size before this append equals the lot's count, because the file header, which is
        // left out, balances the trailer about to be added. With both headers, one P and one Q
        // present, r.size() is 4, and the lot also has 4 records: header, P, Q and trailer.
        AdicionarRegistro(r, TrailerLote(r.size()), 240);
        // The size now includes the lot trailer, and the 1 added is for this record itself. In the
        // same example that is 5 + 1 = 6 records in the file. Swapping the two appends would make
        // both counts wrong.
        AdicionarRegistro(r, TrailerArquivo(r.size() + 1), 240);
    };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

bool TkwBanco001::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // A reference to the one work title that the header and every detail line are read into;
    // Adicionar is what puts each finished title into the collection.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    // Position 143 tells the direction of the file: HeaderArquivo writes "1" there for a
    // remittance, so feeding a remittance back in is refused here. Positions are counted from 1,
    // as in the record tables.
    if (Copia(h, 143, 1) != "2") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno240));
    if (Copia(h, 1, 3) != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    if (Copia(h, 8, 1) != "0") Falhar(std::string(mensagens::kHeaderInvalido));

    // The header is read into the work title before FixarCabecalho and before any segment, since
    // the beneficiary's data appears once for the file and not on each detail line.
    LerCedenteHeader240(titulo.Cedente(), h);
    LerCampos(titulo, h, kHeader);
    LerCampos(ACobranca, h, kArquivoHeader240);

    // The second line must be a lot header with "T" at position 9 and "01" at 10-11, the places
    // where HeaderLote writes "R" and "01". The size is tested first so that a file with only a
    // header fails with the lot message instead of reading past the end.
    if (Retorno.size() < 2 || Copia(Retorno[1], 9, 3) != "T01") Falhar(std::string(mensagens::kLoteInvalido));

    // One title per segment T with its U; a segment Y (further data of the title) and any other
    // line (another lot's trailer or header) are passed over.
    trabalho.FixarCabecalho();
    // The first callback does nothing with its line, the next two read segments T and U, and the
    // last adds the title. In both readers the shared FEBRABAN fields come first and the bank's
    // own table second, so that the bank's reading prevails where they overlap.
    PercorrerLote240(
        Retorno, [](std::string_view) {},
        [&](std::string_view l) {
            LerSegmentoTFebraban(titulo, l);
            LerCampos(titulo, l, kSegmentoT);
        },
        [&](std::string_view l) {
            LerSegmentoUFebraban(titulo, l);
            LerCampos(titulo, l, kSegmentoU);
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
