/*
 * Writes Santander collection remittances and reads the bank's returns, both in CNAB 240. On the
 * way out, GerarRemessaCNAB240 fills a TRemessa240 with callbacks that build headers, segments and
 * trailers from positional rows, and GerarRemessa240 works through them. On the way in, the
 * TLeitura tables tie line positions to title fields, and one working title gathers the file
 * header, the lot header and the segments T and U before it joins the list. Unsupported layouts
 * and titles of other banks end in Falhar, which does not return.
 */
#include "boleto/bancos/kwCob353.h"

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

// Names the bank in messages and in the check of a return. A remittance takes the code in its
// records from the first title instead.
constexpr std::string_view kCodigo = "033";
constexpr std::string_view kNome = "Banco Santander";
constexpr std::size_t kLargura = 240;

// Kinds without a case of their own go out as "02" and are not refused, so a new kind with another
// bank code needs its own case here.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataServico: return "04";
        case edLetraCambio: return "07";
        case edNotaPromissoria: return "12";
        case edNotaPromissoriaRural: return "13";
        case edRecibo: return "17";
        case edApoliceSeguro: return "20";
        case edCheque: return "97";
        default: return "02";
    }
}

// Interest as a monthly percentage goes with five implied decimals.
std::string JurosPercentual(platform::Currency valor) {
    // raw() counts ten-thousandths, so one more factor of ten gives the fifth decimal: 2.5 % is
    // raw 25000, becomes 250000 and leaves padded as 000000000250000.
    std::string r = std::to_string(valor.raw() * 10);
    // The field has no place for a minus sign. The length test must come before the padding,
    // because 15 - r.size() is unsigned and would wrap to a huge count at 16 digits.
    if (valor.raw() < 0 || r.size() > 15)
        Falhar("Valor " + valor.toString() + " não cabe no campo de 15 dígitos do arquivo remessa");
    return std::string(15 - r.size(), '0') + r;
}

// Titles of the codes this class serves ("008", "033", "353") only.
void ChecarBanco(const TkwTitulo& t) {
    const std::string codigo = CodigoBancoTitulo(t);
    // The test goes by the class behind the code, so titles of all three codes may share one
    // remittance. A code without a class gives a null rule and is refused like another bank's.
    const TkwRegraBanco* regra = ObterClasseBanco(codigo);
    if (regra == nullptr || regra->NomeClasse() != "TkwBanco353")
        Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, codigo, kNome}));
}

// Each row gives start position, width, format and value, and starts where the one before it ends,
// up to 230 + 11 - 1 = 240. A changed width therefore shifts the rows after it.
std::string SegmentoP(const TkwTitulo& t, const std::string& banco, int seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // Governs positions 118 to 141 together: without positive interest they hold "3" and zeros,
    // whatever date the title has. With interest but no DataMoraJuros, only the date stays zero.
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool percentual = t.TipoJuros == TTipoJuros::tiPercentualJuros;
    const bool desconto = Positivo(t.ValorDesconto);
    // The date must fall after the due date; on the same day the title goes out with "0" and "00".
    // Due on the 10th with protest on the 15th gives 5 days at 222.
    const bool protesto = Depois0(t.DataProtesto) && t.DataProtesto > t.DataVencimento;
    const bool baixaData = Depois0(t.DataBaixa) && t.DataBaixa > t.DataVencimento;
    // Either the write-off command or a write-off date after the due date sets "1" at 224. Command
    // 02 without such a date goes out with "1" and zero days at 226.
    const bool baixa = N(t.OcorrenciaOriginal, 2) == "02" || baixaData;
    return Registro240(
        "segmento P",
        {
            {1, 17, L, InicioSegmento240(banco, seq, 'P', t.OcorrenciaOriginal)},
            {18, 4, N, conta.CodigoAgencia},
            {22, 1, N, conta.DigitoAgencia},
            {23, 9, N, conta.NumeroConta},
            {32, 1, N, conta.DigitoConta},
            {33, 9, N, conta.NumeroConta},
            {42, 1, N, conta.DigitoConta},
            {43, 2, A, ""},
            {45, 13, N, t.NossoNumero},
            {58, 1, L, UmDigito(t.Operacao(), t)},
            {59, 1, L, "1"},
            {60, 1, L, "2"},
            {61, 1, L, " "},
            {62, 1, L, " "},
            {63, 15, A, t.NumeroDocumento},
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 4, L, "0000"},
            {105, 1, L, "0"},
            {106, 1, L, " "},
            {107, 2, L, Especie(t.EspecieDocumento)},
            {109, 1, L, "N"},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 1, L, juros ? (percentual ? "2" : "1") : "3"},
            {119, 8, L, juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : "00000000"},
            {127, 15, L,
             juros ? (percentual ? JurosPercentual(t.ValorMoraJuros) : Centavos(t.ValorMoraJuros, 15)) : Zeros(15)},
            {142, 1, L, desconto ? "1" : "0"},
            {143, 8, L, desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : "00000000"},
            {151, 15, Centavos, desconto ? t.ValorDesconto : platform::Currency{}},
            {166, 15, Centavos, t.ValorIOF},
            {181, 15, Centavos, t.ValorAbatimento},
            {196, 25, A, t.SeuNumero},
            {221, 1, L, protesto ? (t.ProtestarEm() == "U" ? "2" : "1") : "0"},
            {222, 2, L,
             protesto
                 ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")
                 : "00"},
            {224, 1, L, baixa ? "1" : "2"},
            {225, 1, L, "0"},
            // Without a write-off date there are no days to count.
            {226, 2, L,
             baixaData ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 2, "dias de baixa")
                       : "00"},
            {228, 2, L, "00"},
            {230, 11, A, ""},
        });
}

// Written for registrations only, as ComSegmentoQ decides. The payer fills 18 to 153; from 154 on
// the record holds just fixed zeros and blanks.
std::string SegmentoQ(const TkwTitulo& t, const std::string& banco, int seq) {
    const TkwPessoa& s = t.Sacado;
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(banco, seq, 'Q', t.OcorrenciaOriginal)},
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
                                         {213, 3, L, "000"},
                                         {216, 3, L, "000"},
                                         {219, 3, L, "000"},
                                         {222, 19, A, ""},
                                     });
}

// The date at 67 is the due date itself. The fine's percentage passes through the Centavos format
// of the amounts and not through JurosPercentual, so the two rates of a title differ in scale.
std::string SegmentoR(const TkwTitulo& t, const std::string& banco, int seq) {
    return Registro240("segmento R", {
                                         {1, 17, L, InicioSegmento240(banco, seq, 'R', t.OcorrenciaOriginal)},
                                         {18, 1, L, "0"},
                                         {19, 8, L, "00000000"},
                                         {27, 15, N, 0},
                                         {42, 24, A, ""},
                                         {66, 1, L, "2"},
                                         {67, 8, L, ddmmyyyy(t.DataVencimento)},
                                         {75, 15, Centavos, t.PercMultaAtraso},
                                         {90, 151, A, ""},
                                     });
}

// The transmission code of both headers: agency and beneficiary code.
std::string Transmissao(const TkwTitulo& p) {
    // Four digits and eleven make the 15 positions both headers reserve, so neither width can
    // change alone. Agency 1234 with code 5678901 gives 123400005678901.
    return N(p.Cedente().ContaBancaria().CodigoAgencia, 4) + N(p.Cedente().CodigoCedente, 11);
}

std::string HeaderArquivo(const TkwCobranca& c, const TkwTitulo& p, const std::string& banco) {
    return Registro240("header de arquivo", {
                                                {1, 3, L, banco},
                                                {4, 4, L, "0000"},
                                                {8, 1, L, "0"},
                                                {9, 8, A, ""},
                                                {17, 1, L, Inscricao240(p.Cedente().TipoInscricao)},
                                                {18, 15, N, p.Cedente().NumeroCPFCGC},
                                                {33, 15, L, Transmissao(p)},
                                                {48, 25, A, ""},
                                                {73, 30, A, p.Cedente().Nome},
                                                {103, 30, A, kNome},
                                                {133, 10, A, ""},
                                                {143, 1, L, "1"},
                                                {144, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                                {152, 6, A, ""},
                                                {158, 6, N, c.NumeroArquivo},
                                                {164, 3, L, "040"},
                                                {167, 74, A, ""},
                                            });
}

// The lot number 0001 has to match the one in the lot trailer. The beneficiary's registration type
// and number start at 18 and 19 here, one position later than in the file header, so those rows
// are not interchangeable.
std::string HeaderLote(const TkwCobranca& c, const TkwTitulo& p, const std::string& banco) {
    return Registro240("header de lote", {
                                             {1, 3, L, banco},
                                             {4, 4, L, "0001"},
                                             {8, 1, L, "1"},
                                             {9, 1, L, "R"},
                                             {10, 2, L, "01"},
                                             {12, 2, L, "  "},
                                             {14, 3, L, "030"},
                                             {17, 1, L, " "},
                                             {18, 1, L, Inscricao240(p.Cedente().TipoInscricao)},
                                             {19, 15, N, p.Cedente().NumeroCPFCGC},
                                             {34, 20, A, ""},
                                             {54, 15, L, Transmissao(p)},
                                             {69, 5, A, ""},
                                             {74, 30, A, p.Cedente().Nome},
                                             {104, 80, A, ""},
                                             {184, 8, N, c.NumeroArquivo},
                                             {192, 8, L, ddmmyyyy(platform::dateOf(c.DataArquivo))},
                                             {200, 41, A, ""},
                                         });
}

// The lot trailer counts its records and carries no totals.
void Trailers(TRegistros& r, const std::string& banco) {
    // r.size() is read before this trailer is added. It includes the file header, which is outside
    // the lot, and lacks the trailer, which is inside, and the two cancel out: after one
    // registration r holds both headers, P, Q and R, and the lot has 5 records.
    AdicionarRegistro(r,
                      Registro240("trailer de lote",
                                  {
                                      {1, 3, L, banco},
                                      {4, 4, L, "0001"},
                                      {8, 1, L, "5"},
                                      {9, 9, A, ""},
                                      {18, 6, N, static_cast<std::int64_t>(r.size())},
                                      {24, 217, A, ""},
                                  }),
                      kLargura);
    // Has to come second, because its count relies on the lot trailer being in r: with one
    // registration r.size() is now 6, and the added one stands for this record, giving 7.
    AdicionarRegistro(r,
                      Registro240("trailer de arquivo",
                                  {
                                      {1, 3, L, banco},
                                      {4, 4, L, "9999"},
                                      {8, 1, L, "9"},
                                      {9, 9, A, ""},
                                      {18, 6, N, 1},
                                      {24, 6, N, static_cast<std::int64_t>(r.size() + 1)},
                                      {30, 211, A, ""},
                                  }),
                      kLargura);
}

// The beneficiary of the file header, for every title of the return.
constexpr TLeitura kHeader[] = {
    {1, 3, "Cedente.ContaBancaria.Banco.Codigo", BancoCedente},
    {17, 1, "Cedente.TipoInscricao", InscricaoCedente},
    {18, 15, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {33, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {37, 1, "Cedente.ContaBancaria.DigitoAgencia", TextoConta<&TkwContaBancaria::DigitoAgencia>},
    {38, 9, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {47, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {53, 9, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {73, 30, "Cedente.Nome", NomeCedente},
};
// A lot header gives the beneficiary's code of the titles after it.
constexpr TLeitura kLote[] = {
    {34, 15, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};
// The bank's segment T puts its fields four or five positions before the FEBRABAN ones: its
// occurrence reasons are five codes at 209-218, the first of them the command's.
constexpr TLeitura kSegmentoT[] = {
    {16, 2, "OcorrenciaOriginal", OcorrenciaFebraban240},
    {41, 13, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {55, 15, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {70, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {78, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {101, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {128, 1, "Sacado.TipoInscricao", InscricaoSacado},
    {129, 15, "Sacado.NumeroCPFCGC", Texto<&TkwTitulo::Sacado, &TkwPessoa::NumeroCPFCGC>},
    {144, 40, "Sacado.Nome", Aparado<&TkwTitulo::Sacado, &TkwPessoa::Nome>},
    {194, 15, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {209, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
// Other credits (123-137, the interest and fine paid among them) are read where the bank gives
// them; a field of blanks there is none.
constexpr TLeitura kSegmentoU[] = {
    {18, 15, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {33, 15, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {48, 15, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {63, 15, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    {78, 15, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {108, 15, "ValorOutrasDespesas", ValorAparado<&TkwTitulo::ValorOutrasDespesas>},
    {123, 15, "ValorOutrosCreditos", ValorZerado<&TkwTitulo::ValorOutrosCreditos>},
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};

}  // namespace

std::string_view TkwBanco353::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    if (pOcorrencia == "  ") return {};
    static constexpr std::string_view kTextos[] = {
        "01-TÍTULO NÃO EXISTE",
        "02-ENTRADA TÍT. CONFIRMADA",
        "03-ENTRADA TÍT. REJEITADA",
        "06-LIQUIDAÇÃO",
        "07-LIQUIDAÇÃO POR CONTA",
        "08-LIQUIDAÇÃO POR SALDO",
        "09-BAIXA AUTOMÁTICA",
        "10-TÍT. BAIX. CONF. INSTRUÇÃO",
        "11-EM SER",
        "12-ABATIMENTO CONCEDIDO",
        "13-ABATIMENTO CANCELADO",
        "14-PRORROGAÇÃO DE VENCIMENTO",
        "15-CONFIRMAÇÃO DE PROTESTO",
        "16-TÍT. JÁ BAIXADO/LIQUIDADO",
        "17-LIQUIDADO EM CARTÓRIO",
    };
    // Reading the number and writing it back with two digits lets "6" and "06" find the same
    // entry, as entries are compared by their first two characters.
    const std::string codigo = DoisDigitos(LerInteiro(pOcorrencia));
    for (std::string_view texto : kTextos)
        if (texto.substr(0, 2) == codigo) return texto;
    // Codes missing from the table, such as 04 and 05, end here with an empty text; an unknown
    // occurrence is not an error.
    return {};
}

bool TkwBanco353::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB240)
        Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
    return GerarRemessaCNAB240(ACobranca, Remessa);
}

bool TkwBanco353::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // Clearing comes before the checks, so a refused return does not leave the titles of an
    // earlier one in the list.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // The length of the first line alone decides the layout. laOutro is set before failing, so a
    // caller that handles the failure finds the layout already marked.
    if (const std::size_t tamanho = Tamanho(Retorno[0]); tamanho != kLargura) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    LerRetornoCNAB240(ACobranca, Retorno);
    return true;
}

bool TkwBanco353::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    // The file goes out under the first title's code (008, 033 or 353).
    const std::string banco = CodigoBancoTitulo(ACobranca.Titulos[0]);
    // The callbacks below capture ACobranca and banco by reference, which holds while this
    // function runs. A copy of frame kept longer would refer to a dead banco.
    TRemessa240 frame{banco, kNome};
    frame.Checar = ChecarBanco;
    frame.HeaderArquivo = [&](const TkwTitulo& p) { return HeaderArquivo(ACobranca, p, banco); };
    frame.HeaderLote = [&](const TkwTitulo& p) { return HeaderLote(ACobranca, p, banco); };
    frame.SegmentoP = [&](const TkwTitulo& t, int seq) { return SegmentoP(t, banco, seq); };
    frame.SegmentoQ = [&](const TkwTitulo& t, int seq) { return SegmentoQ(t, banco, seq); };
    frame.SegmentoR = [&](const TkwTitulo& t, int seq) { return SegmentoR(t, banco, seq); };
    // Only a registration carries the payer and the fine; every title keeps three sequence numbers.
    const auto registro = [](const TkwTitulo& t) { return N(t.OcorrenciaOriginal, 2) == "01"; };
    frame.ComSegmentoQ = registro;
    frame.ComSegmentoR = registro;
    // A write-off that sends only segment P still uses up three numbers, so the P of the next
    // title is numbered 3 higher and not 1.
    frame.SequenciasPorTitulo = 3;
    frame.Trailers = [&](TRegistros& r) { Trailers(r, banco); };
    return GerarRemessa240(ACobranca, Remessa, frame);
}

bool TkwBanco353::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    // The return header does not mirror HeaderArquivo: 33 to 47 hold agency and account with their
    // digits, where the remittance puts the transmission code, and the beneficiary's code follows
    // at 53.
    NaLinha(0, [&] { LerCampos(titulo, Retorno[0], kHeader); });
    // kHeader reads the code as one text and has no row for its digit, so the digit is emptied and
    // cannot stand beside a code it does not belong to.
    titulo.Cedente().DigitoCodigoCedente.clear();
    LerLoteRetorno240(ACobranca, Retorno);

    // Fixes the header fields as the common start of the titles, so it has to come after they are
    // read and before the first segment.
    trabalho.FixarCabecalho();
    // Segment T brings the title's numbers, payer and face value, U the paid amounts and the dates
    // of occurrence and credit. Both write to the same titulo, which the last callback puts on the
    // list.
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            // Replaces the beneficiary's code in the working title; fixing the header again
            // carries the new code to the titles that follow.
            LerCampos(titulo, l, kLote);
            trabalho.FixarCabecalho();
        },
        [&](std::string_view l) { LerCampos(titulo, l, kSegmentoT); },
        [&](std::string_view l) { LerCampos(titulo, l, kSegmentoU); }, [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
