/*
 * Builds remittance records in CNAB 400 and CNAB 240 and reads return files of both widths, with
 * the bank's code, name and options taken from a TVariante. The helpers up to SegmentoR each turn
 * a title and the charge data into one record or one field. The tables of positions do the
 * opposite for returns, where LerCampos copies slices of a line into a work title. GerarRemessa
 * picks the layout from LayoutArquivo, while LerRetorno picks it from the length of the first line
 * and stores it there. Both CNAB 240 methods pass callbacks to shared routines that walk the
 * titles or the lines, and both CNAB 400 methods check the bank code before taking over title
 * data.
 */
#include "boleto/bancos/kwCob237.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

using TVariante = TkwBanco237::TVariante;
// Positions in the tables are one-based, so the sequence number written at 395 with 6 digits ends
// exactly here: 395 + 6 - 1 = 400.
constexpr std::size_t kLargura = 400;
// The detail of a title negotiated through a financial agent carries its access key after position 400.
constexpr std::size_t kLarguraAgente = 444;

// This one test steers the zeroed header fields, the bank code at position 140 and the longer
// detail, so these cannot disagree. Code 3 does not count as an agent here, although it changes
// position 148 of the detail.
bool Agente(const TkwTitulo& t) { return t.CodAgFinan == 1 || t.CodAgFinan == 2; }

// Each line gets its own terminator, the last one included, so the result is empty only when the
// title has no instruction lines. A single blank line gives "\r\n", which is not empty, and
// GerarRemessaCNAB400 relies on that difference to decide on a message record.
std::string Instrucoes(const TkwTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes()) texto += linha + "\r\n";
    return texto;
}

// Line breaks and tabs of the message become blanks.
std::string TextoMensagem(std::string texto) {
    std::string r;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // The pair counts as one break and gives one blank, so "A\r\nB" becomes "A B" and not "A
        // B". The length test keeps a '\r' at the very end from looking past the text.
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            r += ' ';
            ++i;
        } else {
            r += texto[i] == '\r' || texto[i] == '\t' ? ' ' : texto[i];
        }
    }
    return r;
}

// The fine as a percentage with two implied decimals, "2" before it.
std::string Multa(const TkwTitulo& t) {
    // Five zeros keep the field at the same width as "2" plus four digits, so a title without a
    // fine does not shift the record.
    if (!Positivo(t.PercMultaAtraso)) return "00000";
    // raw() carries four decimals; adding 50 before the division rounds half up to two. A fine of
    // 2.00 has raw 20000, gives 200 and is written "20200"; 1.2350 has raw 12350, gives 124 and is
    // written "20124".
    const std::int64_t centesimos = (t.PercMultaAtraso.raw() + 50) / 100;
    // The check comes after the rounding, because rounding can push a value over the limit:
    // 99.9950 becomes 10000 hundredths, which needs five digits, and is refused, while 99.99 still
    // fits.
    if (centesimos > 9999)
        Falhar("Percentual de multa " + t.PercMultaAtraso.toString() + " não cabe no campo do arquivo remessa");
    return "2" + N(centesimos, 4);
}

// Both branches fill the 60 positions that Detalhe reserves from 335: either all blanks, or 15
// digits, 2 blanks and 43 of the name (15 + 2 + 43 = 60). A change in one width has to be made up
// in another.
std::string Avalista(const TkwPessoa& a) {
    if (a.TipoInscricao == TTipoInscricao::tiNenhum) return Brancos(60);
    return N(a.NumeroCPFCGC, 15) + "  " + A(a.Nome, 43);
}

// Gives the two instruction fields of the CNAB 400 detail as code and number of days. Protest is
// tested first, so a title with both dates set goes out with the protest instruction. A date
// counts only when it lies strictly after the due date; on the same day or earlier the branch is
// skipped, and when neither applies both fields are "00".
std::pair<std::string, std::string> InstrucoesProtesto(const TVariante& v, const TkwTitulo& t) {
    // The code comes from the title's own Instrucao1 and only the days are worked out here. Due on
    // 10 March with protest on 15 March gives 5 days, written "05"; the absolute value makes the
    // sign of daysBetween irrelevant.
    if (Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto)
        return {N(t.Instrucao1, 2),
                DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")};
    // Three things must hold together: the variant supports it, the date lies after the due date
    // and the title asks for tpNegativar. Unlike protest, the code is fixed at "07" and Instrucao1
    // is not used.
    if (v.Negativa && Depois0(t.DataNegativacao) && t.DataVencimento < t.DataNegativacao &&
        t.TipoProtesto == TTipoProtesto::tpNegativar)
        return {"07", DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataNegativacao)), 2,
                                  "dias de negativação")};
    return {"00", "00"};
}

// The title passed in stands for the whole file: its beneficiary and its agent code fill the
// header, so the other titles have no influence on it. With an agent, the beneficiary code, bank
// code and file number go out as zero while the beneficiary's name stays.
std::string Header(const TVariante& v, const TkwCobranca& c, const TkwTitulo& t) {
    const bool agente = Agente(t);
    // Three sources for the name: a fixed text for agent code 1, the variant's name for agent code
    // 2, and the name held by the beneficiary's account for the rest.
    const std::string nomeBanco =
        agente ? (t.CodAgFinan == 1 ? "ATHENABANCO" : std::string(v.Nome)) : t.Cedente().ContaBancaria().Banco.Nome();
    // The fields follow one another without a gap from 1 to 400, so changing one width means
    // moving its neighbours. The sequence is fixed at 1 because the header is the first record,
    // and GerarRemessaCNAB400 starts its counter there.
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 20, N, agente ? "0" : t.Cedente().CodigoCedente},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, agente ? "0" : t.Cedente().ContaBancaria().Banco.Codigo()},
                                     {80, 15, A, nomeBanco},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 8, A, ""},
                                     {109, 2, L, "MX"},
                                     {111, 7, N, agente ? 0 : c.NumeroArquivo},
                                     {118, 277, A, ""},
                                     {395, 6, N, 1},
                                 });
}

// The result has 400 characters, or 444 for an agent's title, since the 44 digits of the access
// key are appended after the sequence number. The caller chooses the width it passes to
// AdicionarRegistro with the same Agente test, so the two have to change together.
std::string Detalhe(const TVariante& v, const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    const auto [instrucao1, instrucao2] = InstrucoesProtesto(v, t);
    // Position 93 depends on the title's number: "1" when NossoNumero is empty and "2" when it is
    // filled. The hyphen must be gone from NossoNumero before this point, as the 12 positions from
    // 71 leave no room for it; GerarRemessaCNAB400 takes care of that.
    std::string r = Registro400(
        "detalhe", {
                       {1, 1, L, "1"},
                       {2, 19, N, 0},
                       {21, 1, L, "0"},
                       {22, 3, N, t.Carteira},
                       {25, 5, N, conta.CodigoAgencia},
                       {30, 7, N, conta.NumeroConta},
                       {37, 1, A, conta.DigitoConta},
                       {38, 25, A, t.SeuNumero},
                       {63, 3, N, 0},
                       {66, 5, L, Multa(t)},
                       {71, 12, N, t.NossoNumero},
                       {83, 10, N, 0},
                       {93, 1, L, t.NossoNumero.empty() ? "1" : "2"},
                       {94, 1, L, "N"},
                       {95, 11, A, ""},
                       {106, 1, L, "2"},
                       {107, 2, A, ""},
                       {109, 2, N, t.OcorrenciaOriginal},
                       {111, 10, A, t.NumeroDocumento},
                       {121, 6, L, ddmmyy(t.DataVencimento)},
                       {127, 13, Centavos, t.ValorDocumento},
                       {140, 3, N, Agente(t) ? conta.Banco.Codigo() : "0"},
                       {143, 5, N, 0},
                       {148, 2, L, t.CodAgFinan == 3 ? "02" : "01"},
                       {150, 1, L, Aceite(t)},
                       {151, 6, L, ddmmyy(t.DataDocumento)},
                       {157, 2, L, instrucao1},
                       {159, 2, L, instrucao2},
                       {161, 13, Centavos, t.ValorMoraJuros},
                       {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                       {180, 13, Centavos, t.ValorDesconto},
                       {193, 13, N, 0},
                       {206, 13, Centavos, t.ValorAbatimento},
                       {219, 2, L, Inscricao400(s.TipoInscricao)},
                       {221, 14, N, s.NumeroCPFCGC},
                       {235, 40, A, s.Nome},
                       {275, 40, A, s.Endereco().Rua + " " + s.Endereco().Cidade + "-" + s.Endereco().Estado.str()},
                       {315, 12, A, ""},
                       {327, 8, A, s.Endereco().CEP.str()},
                       {335, 60, L, Avalista(t.SacadorAvalista())},
                       {395, 6, N, seq},
                   });
    // A financial agent's detail carries the access key after position 400.
    if (Agente(t)) r += N(t.ChaveAcesso(), 44);
    return r;
}

std::string RegistroMensagem(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // The instructions are joined and then flattened to blanks, because a line break inside the
    // 320 positions would cut the record in two for whoever reads the file line by line. The
    // record has its own sequence number, not that of the detail it follows.
    return Registro400("mensagem", {
                                       {1, 1, L, "2"},
                                       {2, 320, A, TextoMensagem(Instrucoes(t))},
                                       {322, 45, A, ""},
                                       {367, 3, N, t.Carteira},
                                       {370, 5, N, conta.CodigoAgencia},
                                       {375, 7, N, conta.NumeroConta},
                                       {382, 1, A, conta.DigitoConta},
                                       {383, 12, N, t.NossoNumero},
                                       {395, 6, N, seq},
                                   });
}

// One code sets three members, so they cannot drift apart: "06" is kept as it came, described as
// "06-Liquidação  normal" and typed toRetornoLiquidado. The code as received stays available even
// when it has no text or falls into the general type.
void Ocorrencia400(TkwTitulo& t, std::string_view v) {
    t.OcorrenciaOriginal = v;
    t.DescricaoOcorrenciaOriginal = TkwBanco237::VerificaOcorrenciaOriginal(v);
    t.TipoOcorrencia = TkwBanco237::TipoOcorrencia400(LerInteiro(v));
}

// The CNAB 400 header's file date and number for the driver; a number that is no number is 0.
constexpr TLeituraDe<TkwCobranca> kArquivo400[] = {
    kDataArquivo400,
    {109, 5, "NumeroArquivo", InteiroOuZero<&TkwCobranca::NumeroArquivo>},
};

// Each entry gives the one-based position, the width, a field name and the function that stores
// the slice. Portfolio, account, SeuNumero, NossoNumero and occurrence sit where Detalhe writes
// them, but later fields do not: the due date is at 147 here and at 121 in the remittance, the
// amount at 153 and not 127. Positions must not be copied from one table to the other.
constexpr TLeitura kDetalhe400[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {22, 3, "Carteira", Texto<&TkwTitulo::Carteira>},
    {25, 5, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {30, 7, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {37, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {71, 12, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia400},
    {111, 6, "DataOcorrencia", Data6<&TkwTitulo::DataOcorrencia>},
    {117, 10, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {147, 6, "DataVencimento", Data6OuVazia<&TkwTitulo::DataVencimento>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {189, 13, "ValorOutrasDespesas", Valor<&TkwTitulo::ValorOutrasDespesas>},
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {228, 13, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {280, 13, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {296, 6, "DataCredito", Data6OuVazia<&TkwTitulo::DataCredito>},
    {319, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};

// What the CNAB 240 return reads beyond the FEBRABAN frame: the beneficiary's code in the file
// header; the description of the occurrence, the portfolio, nosso numero and rejection in segment T.
constexpr TLeitura kHeader240[] = {
    {33, 20, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};
// Applied after the common FEBRABAN reading of the same line. NossoNumero at 46 matches what
// SegmentoP writes for a title without Unicred: "009" at 38, five zeros from 41, then the 12
// digits from 46 to 57. The portfolio is read from the same three positions that hold "009" there.
constexpr TLeitura kSegmentoT[] = {
    {16, 2, "DescricaoOcorrenciaOriginal",
     [](TkwTitulo& t, std::string_view v) {
         // Sets the description only, not the occurrence type; a blank code leaves it empty.
         t.DescricaoOcorrenciaOriginal = TkwBanco237::VerificaOcorrenciaOriginal(v);
     }},
    {38, 3, "Carteira", Texto<&TkwTitulo::Carteira>},
    {46, 12, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {214, 2, "MotivoRejeicaoComando", Aparado<&TkwTitulo::MotivoRejeicaoComando>},
};

// CNAB 240.

// The beneficiary of both headers from pPrimeira: inscription, number, code, agency, account and
// name; the lot header has one digit more of inscription number.
std::string Cedente240(const TkwTitulo& t, int pPrimeira, int larguraInscricao) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const int p = pPrimeira;
    const int i = larguraInscricao;
    // The widths add up to 71 plus those of the inscription number, so the last position is p + i
    // + 70. From 18 with 14 digits the block ends at 102 and takes 85 characters; with 15 digits
    // it ends at 103 and takes 86. These are the widths both headers reserve, so a field added
    // here has to be reflected there too.
    return Bloco("beneficiário", p, p + i + 70,
                 {
                     {p, 1, L, Inscricao240(t.Cedente().TipoInscricao)},
                     {p + 1, i, N, t.Cedente().NumeroCPFCGC},
                     {p + 1 + i, 20, N, t.Cedente().CodigoCedente},
                     {p + 21 + i, 5, N, conta.CodigoAgencia},
                     {p + 26 + i, 1, N, conta.DigitoAgencia},
                     {p + 27 + i, 12, N, conta.NumeroConta},
                     {p + 39 + i, 1, N, conta.DigitoConta},
                     {p + 40 + i, 1, L, " "},
                     {p + 41 + i, 30, A, t.Cedente().Nome},
                 });
}

// The beneficiary comes from the title, while date, time, number and test mode come from the
// charge. Only tmRemessaTeste marks the file as a test; every other movement type is written as
// production.
std::string HeaderArquivo240(const TVariante& v, const TkwCobranca& c, const TkwTitulo& t) {
    return Registro240(
        "header de arquivo",
        {
            {1, 3, L, v.Codigo},
            {4, 4, L, "0000"},
            {8, 1, L, "0"},
            {9, 9, A, ""},
            {18, 85, L, Cedente240(t, 18, 14)},
            {103, 30, A, v.Nome},
            {133, 10, A, ""},
            {143, 1, L, "1"},
            {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
            {152, 6, L, hhmmss(c.DataArquivo)},
            {158, 6, N, c.NumeroArquivo},
            {164, 3, L, "084"},
            {167, 5, N, "6250"},
            {172, 20, A, ""},
            {192, 20, A, c.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO"},
            {212, 29, A, ""},
        });
}

// The lot is fixed at "0001" here and in the segments, so a file holds a single lot. Number and
// date come from the same members as in the file header, which keeps the two in agreement. The "R"
// and "01" at 9 to 11 have "T01" as their counterpart, which the return reader demands.
std::string HeaderLote240(const TVariante& v, const TkwCobranca& c, const TkwTitulo& t) {
    return Registro240("header de lote", {
                                             {1, 3, L, v.Codigo},
                                             {4, 4, L, "0001"},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, L, "  "},
                                             {14, 3, L, "042"},
                                             {17, 1, L, " "},
                                             {18, 86, L, Cedente240(t, 18, 15)},
                                             {104, 40, A, ""},
                                             {144, 40, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 8, N, 0},
                                             {208, 33, A, ""},
                                         });
}

// Protest and write-off are decided once, before the record is built, since each drives two
// fields, a code and a number of days, that must agree.
std::string SegmentoP(const TVariante& v, const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    const bool baixaData = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // The occurrence is padded before the comparison, so "2" and "02" are treated alike. Such a
    // title is marked "1" even without a write-off date and then has "000" days. With a due date
    // of 10 June and a write-off on 9 August the days are "060".
    const bool baixa = N(t.OcorrenciaOriginal, 2) == "02" || baixaData;
    // The 20 positions from 38 hold NossoNumero in one of two arrangements. For 123456789012, a
    // Unicred title gets "12345678901200000000" and any other "00900000123456789012": 12 + 8 or 3
    // + 5 + 12 characters. Without protest, position 221 is "3" and the days are "00"; with it,
    // "U" in ProtestarEm gives "2" and anything else "1".
    return Registro240(
        "segmento P",
        {
            {1, 3, L, v.Codigo},
            {4, 4, L, "0001"},
            {8, 1, L, "3"},
            {9, 5, N, registro},
            {14, 1, L, "P"},
            {15, 1, L, " "},
            {16, 2, N, t.OcorrenciaOriginal},
            {18, 5, N, conta.CodigoAgencia},
            {23, 1, N, conta.DigitoAgencia},
            {24, 12, N, conta.NumeroConta},
            {36, 1, N, conta.DigitoConta},
            {37, 1, L, " "},
            {38, 20, L, t.Unicred ? N(t.NossoNumero, 12) + Zeros(8) : "009" + Zeros(5) + N(t.NossoNumero, 12)},
            {58, 1, L, UmDigito(t.Operacao(), t)},
            {59, 1, L, "1"},
            {60, 1, L, "2"},
            {61, 2, L, EmissaoFebraban240(t.EmissaoBoleto)},
            {63, 15, R, t.NumeroDocumento},
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 5, N, 0},
            {106, 1, L, "0"},
            {107, 2, L, EspecieFebraban240(t.EspecieDocumento)},
            {109, 1, L, Aceite(t)},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 78, L, JurosDescontos240(t, "4")},
            {196, 25, A, t.SeuNumero},
            {221, 1, L, protesto ? (t.ProtestarEm() == "U" ? "2" : "1") : "3"},
            {222, 2, L,
             protesto
                 ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")
                 : "00"},
            {224, 1, L, baixa ? "1" : "2"},
            // Without a write-off date there are no days to count.
            {225, 3, L,
             baixaData ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 3, "dias de baixa")
                       : "000"},
            {228, 2, L, "09"},
            {230, 10, N, 0},
            {240, 1, L, v.Negativa ? " " : "0"},
        });
}

// The guarantor's number and name are written only when its inscription type is set; otherwise the
// number is zero and the name blank, so leftovers in those members do not reach the file. The
// address is split over separate fields here, while the CNAB 400 detail joins street, city and
// state in one.
std::string SegmentoQ(const TVariante& v, const TkwTitulo& t, int registro) {
    const TkwPessoa& s = t.Sacado;
    const TkwPessoa& a = t.SacadorAvalista();
    const bool avalista = a.TipoInscricao != TTipoInscricao::tiNenhum;
    return Registro240("segmento Q", {
                                         {1, 3, L, v.Codigo},
                                         {4, 4, L, "0001"},
                                         {8, 1, L, "3"},
                                         {9, 5, N, registro},
                                         {14, 1, L, "Q"},
                                         {15, 1, L, " "},
                                         {16, 2, N, t.OcorrenciaOriginal},
                                         {18, 1, L, InscricaoSacado240(s.TipoInscricao)},
                                         {19, 15, N, s.NumeroCPFCGC},
                                         {34, 40, A, s.Nome},
                                         {74, 40, A, s.Endereco().Rua},
                                         {114, 15, A, s.Endereco().Bairro},
                                         {129, 8, Z, s.Endereco().CEP.str()},
                                         {137, 15, A, s.Endereco().Cidade},
                                         {152, 2, R, s.Endereco().Estado.str()},
                                         {154, 1, L, Inscricao240(a.TipoInscricao)},
                                         {155, 15, N, avalista ? a.NumeroCPFCGC : "0"},
                                         {170, 40, A, avalista ? a.Nome : ""},
                                         {210, 3, L, v.Negativa ? "   " : "000"},
                                         {213, 20, A, ""},
                                         {233, 8, A, ""},
                                     });
}

// Of the title's charges only the fine is carried: the other date and amount fields are fixed
// zeros. The percentage goes through the same formatter as money, so 2.00 is written as 200 padded
// to 15 digits, and it counts from the due date. A title that has interest but no fine also gets
// this segment, then with a zero percentage.
std::string SegmentoR(const TVariante& v, const TkwTitulo& t, int registro) {
    return Registro240("segmento R", {
                                         {1, 3, L, v.Codigo},
                                         {4, 4, L, "0001"},
                                         {8, 1, L, "3"},
                                         {9, 5, N, registro},
                                         {14, 1, L, "R"},
                                         {15, 1, L, " "},
                                         {16, 2, N, t.OcorrenciaOriginal},
                                         {18, 1, L, "0"},
                                         {19, 8, L, "00000000"},
                                         {27, 15, N, 0},
                                         {42, 1, L, "0"},
                                         {43, 8, L, "00000000"},
                                         {51, 15, N, 0},
                                         {66, 1, L, "2"},
                                         {67, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 10, A, ""},
                                         {100, 40, A, ""},
                                         {140, 40, A, ""},
                                         {180, 20, A, ""},
                                         {200, 8, N, 0},
                                         {208, 3, N, 0},
                                         {211, 5, N, 0},
                                         {216, 1, L, " "},
                                         {217, 12, N, 0},
                                         {229, 1, L, " "},
                                         {230, 1, L, " "},
                                         {231, 1, L, "3"},
                                         {232, 9, A, ""},
                                     });
}

}  // namespace

// Used for both layouts through VerificaOcorrenciaOriginal. The view returned points at string
// literals, so it stays valid after the call. This list and the switch in TipoOcorrencia400 are
// separate: a code such as 29 or 40 has a type there but no text here, so a new code may need an
// entry in both.
std::string_view TkwBanco237::TextoOcorrencia(int pCodigo) {
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "Entrada Confirmada"},
        {3, "Entrada Rejeitada"},
        {6, "Liquidação  normal"},
        {9, "Baixado Automaticamente via Arquivo"},
        {10, "Baixado conforme instruções da Agência"},
        {11, "Em Ser - Arquivo de Títulos pendentes"},
        {12, "Abatimento Concedido"},
        {13, "Abatimento Cancelado"},
        {14, "Vencimento Alterado"},
        {15, "Liquidação em Cartório"},
        {17, "Liquidação após baixa ou Título não registrado"},
        {18, "Acerto de Depositária"},
        {19, "Confirmação Recebimento Instrução de Protesto"},
        {20, "Confirmação Recebimento Instrução Sustação de Protesto"},
        {21, "Acerto do Controle do Participante"},
        {23, "Entrada do Título em Cartório"},
        {24, "Entrada rejeitada por CEP Irregular"},
        {27, "Baixa Rejeitada"},
        {28, "Débito de tarifas/custas"},
        {30, "Alteração de Outros Dados Rejeitados"},
        {32, "Instrução Rejeitada"},
        {33, "Confirmação Pedido Alteração Outros Dados"},
        {34, "Retirado de Cartório e Manutenção Carteira"},
        {35, "Desagendamento do débito automático"},
        {68, "Acerto dos dados do rateio de Crédito"},
        {69, "Cancelamento dos dados do rateio"},
    };
    for (const auto& [c, texto] : kTextos)
        if (c == pCodigo) return texto;
    // An empty view means the code is unknown; callers test for that and get no exception.
    return {};
}

// Two blanks are answered before the conversion to a number, so an absent code gives an empty
// text. The number is written back with two digits: "09" becomes 9 and then "09-Baixado
// Automaticamente via Arquivo". A code without text gives an empty string, not a bare number.
std::string TkwBanco237::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    if (pOcorrencia == "  ") return {};
    const int codigo = LerInteiro(pOcorrencia);
    const std::string_view texto = TextoOcorrencia(codigo);
    return texto.empty() ? std::string() : DoisDigitos(codigo) + "-" + std::string(texto);
}

// Several codes deliberately share a type: 3, 24 and 99 are refused entries, 27, 30 and 32 refused
// commands, 9 and 10 write-offs. The distinction survives only in OcorrenciaOriginal and its
// description. A code not listed, 0 included, becomes toRetornoOutrasOcorrencias and does not stop
// the reading.
TTipoOcorrencia TkwBanco237::TipoOcorrencia400(int codigo) {
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3:
        case 24:
        case 99: return toRetornoRegistroRecusado;
        case 6: return toRetornoLiquidado;
        case 9:
        case 10: return toRetornoBaixado;
        case 11: return toRetornoTituloEmSer;
        case 12: return toRetornoAbatimentoConcedido;
        case 13: return toRetornoAbatimentoCancelado;
        case 14: return toRetornoVencimentoAlterado;
        case 15: return toRetornoLiquidadoEmCartorio;
        case 17: return toRetornoLiquidadoSemRegistro;
        case 18: return toRetornoAcertoDepositaria;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 21: return toRetornoDadosAlterados;
        case 23: return toRetornoEncaminhadoACartorio;
        case 27:
        case 30:
        case 32: return toRetornoComandoRecusado;
        case 28: return toRetornoDebitoTarifas;
        case 29: return toRetornoOcorrenciasPagador;
        case 33: return toRetornoRecebimentoInstrucaoAlterarDados;
        case 34: return toRetornoRetiradoDeCartorio;
        case 35: return toRetornoDesagendamentoDebitoAutomatico;
        case 40: return toRetornoEstornoPagamento;
        case 55: return toRetornoSustadoJudicial;
        case 68: return toRetornoAcertoDadosRateioCredito;
        case 69: return toRetornoCancelamentoDadosRateio;
        case 73: return toRetornoConfirmRecebPedNegat;
        case 74: return toRetornoConfirmExclNegat;
        default: return toRetornoOutrasOcorrencias;
    }
}

bool TkwBanco237::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        default: break;
    }
    // Reached by any layout other than the two above. Falhar does not return, which is why no
    // value follows it.
    Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
}

bool TkwBanco237::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The titles go first, before any check, so a return that is refused does not leave those of
    // an earlier reading in the list.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // Needs at least one line, hence the empty check before it. Only the first line decides the
    // layout, and whatever LayoutArquivo the caller had set is replaced.
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (tamanho != 400) {
        // Set before the failure, so that after the exception the charge does not still show a
        // layout from an earlier use.
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    return LerRetornoCNAB400(ACobranca, Retorno);
}

// The list must hold at least one title, as the header is drawn from the first. Titles are checked
// one by one while records are added, so a failure halfway leaves Remessa with the records made
// until then, and it should be discarded.
bool TkwBanco237::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TVariante& v = qwVariante;
    Remessa.clear();
    // Counts records, not titles. With two titles, the first one having a message, the header is
    // 1, its detail 2, the message 3, the second detail 4 and the trailer 5, so the trailer's
    // number is also the number of records.
    std::int64_t seq = 1;
    AdicionarRegistro(Remessa, Header(v, ACobranca, ACobranca.Titulos[0]), kLargura);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        ++seq;
        if (CodigoBancoTitulo(t) != v.Codigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {v.Codigo, v.Nome}));
        // Changes the caller's title, not a copy, and the number stays without the hyphen
        // afterwards. "12345678901-2" becomes "123456789012", which fills the 12 positions
        // exactly. Only the first hyphen is removed, and running it again on the result changes
        // nothing.
        if (const auto hifen = t.NossoNumero.find('-'); hifen != std::string::npos) t.NossoNumero.erase(hifen, 1);
        AdicionarRegistro(Remessa, Detalhe(v, t, seq), Agente(t) ? kLarguraAgente : kLargura);
        // The message is written only for a title with no agent code at all, so code 3 is left out
        // too, with instructions present and NossoNumero still empty, the same state that puts "1"
        // at position 93 of the detail. The counter advances inside the call, so a skipped message
        // leaves no hole in the numbering.
        if (t.CodAgFinan <= 0 && !Instrucoes(t).empty() && t.NossoNumero.empty())
            AdicionarRegistro(Remessa, RegistroMensagem(t, ++seq), kLargura);
    }
    AdicionarRegistro(Remessa, Registro400("trailer", {{1, 1, L, "9"}, {2, 393, A, ""}, {395, 6, N, ++seq}}), kLargura);
    return true;
}

// One work title serves the whole file: the header fills the beneficiary, each detail fills the
// rest, and Adicionar closes it. The reference titulo belongs to trabalho and must not outlive it.
bool TkwBanco237::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    const TVariante& v = qwVariante;
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    // These 19 characters correspond to "01REMESSA01" and "COBRANCA" in the remittance header, so
    // a remittance file handed in by mistake stops here. The bank code is compared next, before
    // anything of the header is stored.
    if (Copia(h, 1, 19) != "02RETORNO01COBRANCA") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (Copia(h, 77, 3) != v.Codigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {v.Codigo, v.Nome}));
    NaLinha(0, [&] { LerCampos(titulo, h, kCedenteHeader400); });
    LerCampos(ACobranca, h, kArquivo400);
    // Has to come after the header fields are read and before the first detail, since it marks the
    // boundary between what belongs to the file and what belongs to a title.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // Reading comes before adding; the other way round each title would be stored with the
        // data of the line before it.
        LerCampos(titulo, l, kDetalhe400);
        trabalho.Adicionar();
    });
    return true;
}

bool TkwBanco237::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TVariante& v = qwVariante;
    // Only what is particular to the bank is supplied: the headers, the segments and the condition
    // for segment R. GerarRemessa240 does the walking and provides the record numbers. The lambdas
    // capture v and ACobranca by reference, which holds because banco is used only within this
    // call.
    TRemessa240 banco{v.Codigo, v.Nome};
    banco.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivo240(v, ACobranca, p); };
    banco.HeaderLote = [&](const TkwTitulo& p) { return HeaderLote240(v, ACobranca, p); };
    banco.SegmentoP = [&](const TkwTitulo& t, int seq) { return SegmentoP(v, t, seq); };
    banco.SegmentoQ = [&](const TkwTitulo& t, int seq) { return SegmentoQ(v, t, seq); };
    // Segment R carries the fine: a fine without interest must not be dropped.
    banco.ComSegmentoR = [](const TkwTitulo& t) { return Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso); };
    banco.SegmentoR = [&](const TkwTitulo& t, int seq) { return SegmentoR(v, t, seq); };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

bool TkwBanco237::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    const TVariante& v = qwVariante;
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // Comes before any position is read, as the lines below take the first line for a file header
    // of this bank.
    ChecarRetorno240(ACobranca, Retorno, 1, v.Codigo, v.Nome);
    const std::string_view h = Retorno[0];
    LerCedenteHeader240(titulo.Cedente(), h);
    // Runs after the common header reading, so its value for the beneficiary's code is the one
    // that stays. Position 33 is where Cedente240 puts the code in the file header: 18 + 1 + 14 =
    // 33, with 20 positions.
    NaLinha(0, [&] { LerCampos(titulo, h, kHeader240); });
    LerCampos(ACobranca, h, kArquivoHeader240);
    // The second line has to be a lot header of the return kind. The size is tested first so that
    // Retorno[1] exists; a file with a header alone fails with the same message as one with
    // another lot type.
    if (Retorno.size() < 2 || Copia(Retorno[1], 9, 3) != "T01") Falhar(std::string(mensagens::kLoteInvalido));

    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno, [](std::string_view) {},
        [&](std::string_view l) {
            // The common fields are read first and the bank's own table second, so where both
            // write the same member the table's value stands. Swapping the two calls would undo
            // that.
            LerSegmentoTFebraban(titulo, l);
            LerCampos(titulo, l, kSegmentoT);
        },
        [&](std::string_view l) { LerSegmentoUFebraban(titulo, l); }, [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
