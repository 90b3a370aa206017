/*
 * Builds and reads the fixed-width CNAB 240 files of bank 085 and refuses CNAB 400 in both
 * directions. For a remittance, the public entry goes by LayoutArquivo, and GerarRemessaCNAB240
 * fills a TRemessa240 with functions for headers, segments and trailers, then leaves the walk over
 * the titles to GerarRemessa240. For a return, the entry goes by the length of the first line, and
 * LerRetornoCNAB240 gathers segments T and U in one working title that is added to
 * ACobranca.Titulos. Records are tables of {start, width, format, value} rows whose starts count
 * from 1.
 */
#include "boleto/bancos/kwCob085.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;

constexpr std::string_view kCodigo = "085";
// Goes into positions 103-132 of the file header as well as into the error messages, so rewording
// it changes the files produced.
constexpr std::string_view kNome = "AILOS";

// The account of headers and segment P from pPrimeira: agency, its digit, account, its digit.
std::string Conta(const TkwContaBancaria& c, int p) {
    // The four rows fill 5 + 1 + 12 + 1 = 19 characters, so the block ends at p + 18: from 18 it
    // ends at 36, from 53 at 71 and from 54 at 72. The three callers give it a row of width 19,
    // and widening one part here would shift all three records.
    return Bloco("conta", p, p + 18,
                 {
                     {p, 5, N, c.CodigoAgencia},
                     {p + 5, 1, N, c.DigitoAgencia},
                     {p + 6, 12, N, c.NumeroConta},
                     {p + 18, 1, N, c.DigitoConta},
                 });
}

// Gives positions 221-223 of segment P: one character for the action and two for the days. Five
// days between due date and protest date give "1" followed by "05"; tpNegativar does the same
// after "2" with its own date. std::abs drops the sign, so only the distance between the dates
// counts, not which comes first.
std::string Protesto(const TkwTitulo& t) {
    switch (t.TipoProtesto) {
        case TTipoProtesto::tpProtestar:
            return "1" + DiasNoCampo(std::abs(platform::daysBetween(t.DataProtesto, t.DataVencimento)), 2,
                                     "dias de protesto");
        case TTipoProtesto::tpNegativar:
            return "2" + DiasNoCampo(std::abs(platform::daysBetween(t.DataNegativacao, t.DataVencimento)), 2,
                                     "dias de negativação");
        case TTipoProtesto::tpNaoProtestar: break;
    }
    // Reached for tpNaoProtestar and for a value without a case; no date is read and the days are
    // a fixed "00".
    return "300";
}

std::string SegmentoP(const TkwTitulo& t, int seq) {
    // Counts only when the date is set and falls after the due date. Due on 10 May, a DataBaixa of
    // 25 May gives "1" and "015" at 224-227, while 10 May itself or no date gives "2" and three
    // blanks. The rows at 224 and 225 must go by this same flag, or the code and the days would
    // contradict each other.
    const bool baixa = Depois0(t.DataBaixa) && t.DataBaixa > t.DataVencimento;
    // The rows leave no gap: each start is the previous start plus its width, and the last row
    // ends at 240. Rows marked L receive text already at full width, such as the 19 characters of
    // Conta or the 3 of Protesto, so those helpers and the widths here must agree.
    return Registro240(
        "segmento P",
        {
            {1, 17, L, InicioSegmento240(kCodigo, seq, 'P', t.OcorrenciaOriginal)},
            {18, 19, L, Conta(t.Cedente().ContaBancaria(), 18)},
            {37, 1, L, " "},
            {38, 20, A, t.NossoNumero},
            {58, 1, L, UmDigito(t.Operacao(), t)},
            {59, 1, L, "1"},
            {60, 1, L, "1"},
            {61, 2, L, EmissaoFebraban240(t.EmissaoBoleto)},
            {63, 15, N, t.NumeroDocumento},
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 5, L, "00000"},
            {106, 1, L, "0"},
            {107, 2, L, EspecieFebraban240(t.EspecieDocumento)},
            {109, 1, L, Aceite(t)},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 78, L, JurosDescontos240(t, "4")},
            {196, 25, A, t.SeuNumero},
            {221, 3, L, Protesto(t)},
            {224, 1, L, baixa ? "1" : "2"},
            {225, 3, L,
             baixa ? DiasNoCampo(std::abs(platform::daysBetween(t.DataBaixa, t.DataVencimento)), 3, "dias de baixa")
                   : "   "},
            {228, 2, L, "09"},
            {230, 10, N, 0},
            {240, 1, L, " "},
        });
}

// The payer's data ends at 153; from 154 to the end of the record the values are constant,
// whatever the title holds.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(kCodigo, seq, 'Q', t.OcorrenciaOriginal)},
                                         {18, 1, L, InscricaoSacado240(s.TipoInscricao)},
                                         {19, 15, N, s.NumeroCPFCGC},
                                         {34, 40, A, s.Nome},
                                         {74, 40, A, s.Endereco().Rua},
                                         {114, 15, A, s.Endereco().Bairro},
                                         {129, 8, Z, s.Endereco().CEP.str()},
                                         {137, 15, A, s.Endereco().Cidade},
                                         {152, 2, R, s.Endereco().Estado.str()},
                                         {154, 1, L, "0"},
                                         {155, 15, N, 0},
                                         {170, 40, A, ""},
                                         {210, 3, L, "000"},
                                         {213, 28, A, ""},
                                     });
}

// Meant for titles that pass the ComSegmentoR test, so PercMultaAtraso is positive here. Positions
// 18-65 are zeros; the data starts at 66 with a fixed "2", then the due date and the percentage,
// which goes through the same Centavos format as the title's value.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    return Registro240("segmento R", {
                                         {1, 17, L, InicioSegmento240(kCodigo, seq, 'R', t.OcorrenciaOriginal)},
                                         {18, 1, L, "0"},
                                         {19, 8, N, 0},
                                         {27, 15, N, 0},
                                         {42, 1, L, "0"},
                                         {43, 8, N, 0},
                                         {51, 15, N, 0},
                                         {66, 1, L, "2"},
                                         {67, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 151, A, ""},
                                     });
}

}  // namespace

// No return follows the Falhar calls, so this function depends on Falhar not coming back to its
// caller.
bool TkwBanco085::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400:
            Falhar(Mensagem(
                "A geração de arquivo de remessa para o %s não está está disponível para o layout laCNAB400", {kNome}));
        default: Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
    }
}

bool TkwBanco085::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The old titles go first, so a return that is then refused leaves an empty list and not the
    // titles of an earlier file.
    ACobranca.Titulos.Clear();
    // The empty test must stay in front, since Retorno[0] would otherwise read a line that does
    // not exist. An empty return goes on to LerRetornoPorTamanho.
    if (!Retorno.empty() && Tamanho(Retorno[0]) == 400)
        Falhar(Mensagem("A leitura de arquivo de retorno para o %s não está está disponível para o layout laCNAB400",
                        {kNome}));
    // The null pointer takes the place of a CNAB 400 reader; returns of that length have already
    // failed above.
    return LerRetornoPorTamanho(ACobranca, Retorno, &LerRetornoCNAB240, nullptr);
}

bool TkwBanco085::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Taken once, so both headers carry the same date; the time in the file header still comes
    // from the full DataArquivo.
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    TRemessa240 banco{kCodigo, kNome};
    // The header functions hold ACobranca and data by reference, which works because banco is used
    // only within this call. The beneficiary comes from the title p that is handed in, not from
    // ACobranca.
    banco.HeaderArquivo = [&](const TkwTitulo& p) {
        const TkwCedente& ced = p.Cedente();
        return Registro240(
            "header de arquivo",
            {
                {1, 3, L, kCodigo},
                {4, 4, L, "0000"},
                {8, 1, L, "0"},
                {9, 9, A, ""},
                {18, 1, L, Inscricao240(ced.TipoInscricao)},
                {19, 14, N, ced.NumeroCPFCGC},
                {33, 20, A, p.Convenio()},
                {53, 19, L, Conta(ced.ContaBancaria(), 53)},
                {72, 1, L, " "},
                {73, 30, A, ced.Nome},
                {103, 30, A, kNome},
                {133, 10, A, ""},
                {143, 1, L, "1"},
                {144, 8, L, ddmmyyyy(data)},
                {152, 6, L, hhmmss(ACobranca.DataArquivo)},
                {158, 6, N, ACobranca.NumeroArquivo},
                {164, 3, L, "087"},
                {167, 5, L, "00000"},
                {172, 20, A, ""},
                {192, 20, A,
                 ACobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO"},
                {212, 29, A, ""},
            });
    };
    // The inscription has 15 digits here and 14 in the file header, so the fields after it sit one
    // position later: Conta starts at 54 instead of 53. The file number also differs, with 8
    // digits instead of 6.
    banco.HeaderLote = [&](const TkwTitulo& p) {
        const TkwCedente& ced = p.Cedente();
        return Registro240("header de lote", {
                                                 {1, 3, L, kCodigo},
                                                 {4, 4, L, "0001"},
                                                 {8, 1, L, "1"},
                                                 {9, 1, L, "R"},
                                                 {10, 2, L, "01"},
                                                 {12, 2, L, "  "},
                                                 {14, 3, L, "045"},
                                                 {17, 1, L, " "},
                                                 {18, 1, L, Inscricao240(ced.TipoInscricao)},
                                                 {19, 15, N, ced.NumeroCPFCGC},
                                                 {34, 20, A, p.Convenio()},
                                                 {54, 19, L, Conta(ced.ContaBancaria(), 54)},
                                                 {73, 1, L, " "},
                                                 {74, 30, A, ced.Nome},
                                                 {104, 80, A, ""},
                                                 {184, 8, N, ACobranca.NumeroArquivo},
                                                 {192, 8, L, ddmmyyyy(data)},
                                                 {200, 8, N, 0},
                                                 {208, 33, A, ""},
                                             });
    };
    banco.SegmentoP = SegmentoP;
    banco.SegmentoQ = SegmentoQ;
    // A title without a positive percentage gets no segment R, so titles differ in their number of
    // records. The trailers therefore count r and not the titles.
    banco.ComSegmentoR = [](const TkwTitulo& t) { return Positivo(t.PercMultaAtraso); };
    banco.SegmentoR = SegmentoR;
    banco.Trailers = [](TRegistros& r) {
        // The size is taken before this record is added, when r holds the file header, the lot
        // header and the segments. The lot excludes the file header but includes this trailer, and
        // the two cancel out: one title with P and Q gives 4 records in r, and lot header, P, Q
        // and trailer are also 4.
        AdicionarRegistro(r,
                          Registro240("trailer de lote",
                                      {
                                          {1, 3, L, kCodigo},
                                          {4, 4, L, "0001"},
                                          {8, 1, L, "5"},
                                          {9, 9, A, ""},
                                          {18, 6, N, static_cast<std::int64_t>(r.size())},
                                          {24, 6, N, 0},
                                          {30, 17, N, 0},
                                          {47, 23, A, ""},
                                          {70, 6, N, 0},
                                          {76, 17, N, 0},
                                          {93, 148, A, ""},
                                      }),
                          240);
        // Must come second: r now includes the lot trailer, and + 1 counts this record itself. In
        // the example above, 5 + 1 gives 6 records for the whole file.
        AdicionarRegistro(r,
                          Registro240("trailer de arquivo",
                                      {
                                          {1, 3, L, kCodigo},
                                          {4, 4, L, "9999"},
                                          {8, 1, L, "9"},
                                          {9, 9, A, ""},
                                          {18, 6, N, 1},
                                          {24, 6, N, static_cast<std::int64_t>(r.size() + 1)},
                                          {30, 211, A, ""},
                                      }),
                          240);
    };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

namespace {

// What the bank reads beside the rows most CNAB 240 returns share (kSegmentoT240, kSegmentoU240):
// the due date, rejection, nosso número, document number and payer's inscription of segment T,
// and the dates of segment U.
constexpr TLeitura kSegmentoT[] = {
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {214, 10, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
    {38, 20, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 11, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
};
// The dates are adjacent, 138-145 and 146-153. A row gives start, width, the field's name and the
// function that stores the text in the working title.
constexpr TLeitura kSegmentoU[] = {
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};

}  // namespace

bool TkwBanco085::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // Still used after the list is cleared in the next line, so it has to be a title held by
    // trabalho and not an element of ACobranca.Titulos.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    // Has to run before Retorno[0] is touched, because this function does not itself test for an
    // empty return.
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCedenteHeader240(titulo.Cedente(), h);
    LerCampos(titulo, h, kCodigoCedenteHeader240);
    LerLoteRetorno240(ACobranca, Retorno);

    // The file header's beneficiary must be read before this call, and the lot header's before the
    // second call in the first callback below.
    trabalho.FixarCabecalho();
    // The callbacks serve, in order, the lot header, segment T, segment U and the finished title.
    // T and U fill the same titulo, and only the last callback adds it to the list. The shared
    // rows are read before the bank's own, so the bank's value stands where both set a field.
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            LerCampos(titulo, l, kCodigoCedenteLote240);
            trabalho.FixarCabecalho();
        },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoT240);
            LerCampos(titulo, l, kSegmentoT);
        },
        [&](std::string_view l) {
            LerCampos(titulo, l, kSegmentoU240);
            LerCampos(titulo, l, kSegmentoU);
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
