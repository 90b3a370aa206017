/*
 * Writes CNAB 240 remittances for Banco Real and reads its CNAB 240 returns; the 400-character
 * layout is refused in both directions. For a remittance, callbacks for headers, segments P and Q
 * and trailers go into a TRemessa240, and GerarRemessa240 works through them. For a return, the
 * shared FEBRABAN header reader runs first, and the TLeitura tables then add the bank's own
 * positions. One working title collects the header and the segments T and U before it is added to
 * the list.
 */
#include "boleto/bancos/kwCob356.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

// Goes into the records written here whatever code the titles carry, and is the code a return is
// checked against.
constexpr std::string_view kCodigo = "356";
constexpr std::string_view kNome = "BANCO REAL";

// The bank issues the slip under "1", the client under "2". Another value stops the remittance
// with a message that names the title by both its numbers, since the field has no neutral code
// here.
std::string Emissao(const TkwTitulo& t) {
    if (t.EmissaoBoleto == TEmissaoBoleto::ebBancoEmite) return "1";
    if (t.EmissaoBoleto == TEmissaoBoleto::ebClienteEmite) return "2";
    Falhar(Mensagem(mensagens::kEmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

// The rows run without a gap from 1 to 240, each starting where the one before it ends.
// NossoNumero takes seven digits at 51, the same place where kSegmentoT reads it back, so the two
// must change together.
std::string SegmentoP(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // Governs 118 to 141: without positive interest the code is "4" and both date and amount are
    // zero. With it, a percentage and a daily amount differ only in the code, "2" or "1"; the
    // value goes through Centavos either way.
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    // A protest date on or before the due date counts as none and gives "3" with "00". Due on the
    // 10th with protest on the 13th gives "1" and 3 days.
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    return Registro240("segmento P",
                       {
                           {1, 17, L, InicioSegmento240(kCodigo, registro, 'P', t.OcorrenciaOriginal)},
                           {18, 5, N, conta.CodigoAgencia},
                           {23, 1, L, " "},
                           {24, 12, N, conta.NumeroConta},
                           {36, 2, L, "  "},
                           {38, 2, N, t.Carteira},
                           {40, 5, A, ""},
                           {45, 6, N, 0},
                           {51, 7, N, t.NossoNumero},
                           {58, 3, A, ""},
                           {61, 1, L, Emissao(t)},
                           {62, 1, L, " "},
                           {63, 15, A, t.NumeroDocumento},
                           {78, 8, L, ddmmyyyy(t.DataVencimento)},
                           {86, 15, Centavos, t.ValorDocumento},
                           {101, 5, N, 0},
                           {106, 1, L, " "},
                           {107, 2, L, EspecieFebraban240(t.EspecieDocumento)},
                           {109, 1, L, Aceite(t)},
                           {110, 8, L, ddmmyyyy(t.DataDocumento)},
                           {118, 1, L, juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "4"},
                           {119, 8, L, juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)},
                           {127, 15, Centavos, juros ? t.ValorMoraJuros : platform::Currency{}},
                           {142, 1, L, desconto ? "1" : "0"},
                           {143, 8, L, desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)},
                           {151, 15, Centavos, desconto ? t.ValorDesconto : platform::Currency{}},
                           {166, 15, N, 0},
                           {181, 15, Centavos, t.ValorAbatimento},
                           {196, 25, A, t.SeuNumero},
                           {221, 1, L, protesto ? "1" : "3"},
                           {222, 2, L,
                            protesto ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2,
                                                   "dias de protesto")
                                     : "00"},
                           {224, 1, L, "0"},
                           {225, 3, A, ""},
                           {228, 2, L, "09"},
                           {230, 10, N, t.Convenio()},
                           {240, 1, L, " "},
                       });
}

// The payer comes as one ready text of 223 characters, which after the 17 of the common start
// fills the record: 17 + 223 = 240.
std::string SegmentoQ(const TkwTitulo& t, int registro) {
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(kCodigo, registro, 'Q', t.OcorrenciaOriginal)},
                                         {18, 223, L, SacadoSegmentoQ(t.Sacado)},
                                     });
}

// Beyond the FEBRABAN file header: the beneficiary's code.
constexpr TLeitura kHeader[] = {
    {33, 20, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};
// The occurrence code with its FEBRABAN kind, as every CNAB 240 return of the FEBRABAN layout gives it.
constexpr TLeitura kSegmentoT[] = {
    {16, 2, "OcorrenciaOriginal", OcorrenciaFebraban240},
    {51, 7, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 15, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {82, 15, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {106, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {133, 1, "Sacado.TipoInscricao", InscricaoSacado},
    {135, 14, "Sacado.NumeroCPFCGC", Texto<&TkwTitulo::Sacado, &TkwPessoa::NumeroCPFCGC>},
    {149, 40, "Sacado.Nome", Aparado<&TkwTitulo::Sacado, &TkwPessoa::Nome>},
    {214, 2, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};
// The segment U. The IOF and the amount paid (63-77 and 78-92, where the FEBRABAN layout the bank
// follows puts them) are read too; a field of blanks there is none.
constexpr TLeitura kSegmentoU[] = {
    {18, 15, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {33, 15, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {48, 15, "ValorAbatimento", Valor<&TkwTitulo::ValorAbatimento>},
    {63, 15, "ValorIOF", ValorZerado<&TkwTitulo::ValorIOF>},
    {78, 15, "ValorPago", ValorZerado<&TkwTitulo::ValorPago>},
    {108, 15, "ValorOutrasDespesas", ValorAparado<&TkwTitulo::ValorOutrasDespesas>},
    {123, 15, "ValorOutrosCreditos", ValorAparado<&TkwTitulo::ValorOutrosCreditos>},
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};

}  // namespace

bool TkwBanco356::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // laCNAB400 gets a message of its own that names the bank. Other values leave the switch by
    // the default and meet the general message below it.
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400:
            Falhar(Mensagem(
                "A geração de arquivo de remessa para o %s não está está disponível para o layout laCNAB400", {kNome}));
        default: break;
    }
    Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
}

bool TkwBanco356::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    // The length of the first line picks the path, and LayoutArquivo is set before the reading
    // starts.
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    // A 400-character return is recognised but refused with its own message, and LayoutArquivo
    // keeps the value it had.
    if (tamanho == 400)
        Falhar(Mensagem("A leitura de arquivo de retorno para o %s não está está disponível para o layout laCNAB400",
                        {kNome}));
    // Other lengths mark the layout as laOutro before failing, and the message reports the length
    // found.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBanco356::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Taken once, so the file header and the lot header carry the same date. The callbacks hold it
    // by reference, which is valid as long as banco is used inside this function.
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    TRemessa240 banco{kCodigo, kNome};
    // Agency and account appear twice. At 33 they form one text of 4 + 7 digits followed by
    // blanks, so agency 1234 with account 56789 gives 12340056789; from 53 on they stand in
    // separate fields with their digits. A test remittance is marked at 192, and otherwise that
    // field is blank.
    banco.HeaderArquivo = [&](const TkwTitulo& p) {
        const TkwContaBancaria& conta = p.Cedente().ContaBancaria();
        return Registro240(
            "header de arquivo",
            {
                {1, 3, L, kCodigo},
                {4, 4, L, "0000"},
                {8, 1, L, "0"},
                {9, 9, A, ""},
                {18, 1, L, Inscricao240(p.Cedente().TipoInscricao)},
                {19, 14, N, p.Cedente().NumeroCPFCGC},
                {33, 20, A, N(conta.CodigoAgencia, 4) + N(conta.NumeroConta, 7)},
                {53, 5, N, conta.CodigoAgencia},
                {58, 1, N, conta.DigitoAgencia},
                {59, 12, N, conta.NumeroConta},
                {71, 1, N, conta.DigitoConta},
                {72, 1, L, DigitoAgenciaConta(conta, 8)},
                {73, 30, A, p.Cedente().Nome},
                {103, 30, A, kNome},
                {133, 10, A, ""},
                {143, 1, L, "1"},
                {144, 8, L, ddmmyyyy(data)},
                {152, 6, L, hhmmss(ACobranca.DataArquivo)},
                {158, 6, N, ACobranca.NumeroArquivo},
                {164, 3, L, "040"},
                {167, 5, N, 0},
                {172, 20, A, ""},
                {192, 20, A, ACobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : ""},
                {212, 29, A, ""},
            });
    };
    // Carries agency and account without their digits, whose places at 59 and 72 stay blank. The
    // file number has eight positions here but six in the file header, so the narrower field sets
    // the limit for NumeroArquivo.
    banco.HeaderLote = [&](const TkwTitulo& p) {
        const TkwContaBancaria& conta = p.Cedente().ContaBancaria();
        return Registro240("header de lote", {
                                                 {1, 3, L, kCodigo},
                                                 {4, 4, L, "0001"},
                                                 {8, 1, L, "1"},
                                                 {9, 1, L, "R"},
                                                 {10, 2, L, "01"},
                                                 {12, 2, L, "  "},
                                                 {14, 3, L, "040"},
                                                 {17, 1, L, " "},
                                                 {18, 1, L, Inscricao240(p.Cedente().TipoInscricao)},
                                                 {19, 15, N, p.Cedente().NumeroCPFCGC},
                                                 {34, 20, A, ""},
                                                 {54, 5, N, conta.CodigoAgencia},
                                                 {59, 1, L, " "},
                                                 {60, 12, N, conta.NumeroConta},
                                                 {72, 1, L, " "},
                                                 {73, 1, L, " "},
                                                 {74, 30, A, p.Cedente().Nome},
                                                 {104, 40, A, ""},
                                                 {144, 40, A, ""},
                                                 {184, 8, N, ACobranca.NumeroArquivo},
                                                 {192, 8, L, ddmmyyyy(data)},
                                                 {200, 8, N, 0},
                                                 {208, 33, A, ""},
                                             });
    };
    banco.SegmentoP = SegmentoP;
    banco.SegmentoQ = SegmentoQ;
    banco.Trailers = [](TRegistros& r) {
        // The size is taken before the trailer is added, and the file header in it makes up for
        // the trailer still to come. One title gives two headers, P and Q, so 4, which is also lot
        // header, P, Q and trailer.
        AdicionarRegistro(r, TrailerLote240(kCodigo, r.size()), 240);
        // The lot trailer is in r by now, so the added one counts this last record: with one
        // title, 5 + 1 = 6.
        AdicionarRegistro(r,
                          Registro240("trailer de arquivo",
                                      {
                                          {1, 3, L, kCodigo},
                                          {4, 4, L, "9999"},
                                          {8, 1, L, "9"},
                                          {9, 9, A, ""},
                                          {18, 6, L, "000001"},
                                          {24, 6, N, static_cast<std::int64_t>(r.size() + 1)},
                                          {30, 6, A, ""},
                                          {36, 205, A, ""},
                                      }),
                          240);
    };
    return GerarRemessa240(ACobranca, Remessa, banco);
}

bool TkwBanco356::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    // The working title is separate from the list, so clearing the list leaves titulo usable.
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    LerCedenteHeader240(titulo.Cedente(), h);
    // Runs after the shared header reader, so the code from the 20 positions at 33 is the one that
    // stands.
    NaLinha(0, [&] { LerCampos(titulo, h, kHeader); });
    // The bank's code has no separate digit in kHeader, so one set earlier must not remain beside
    // it.
    titulo.Cedente().DigitoCodigoCedente.clear();
    LerLoteRetorno240(ACobranca, Retorno);

    // Has to follow the header reading above, since the fields fixed here are what the titles of
    // the lot share.
    trabalho.FixarCabecalho();
    // The lot header is passed over, so the beneficiary of the file header holds for all titles.
    // Segments T and U fill the same titulo, one with its identification and the other with
    // amounts and dates, and the last callback adds it to the list.
    PercorrerLote240(
        Retorno, [](std::string_view) {}, [&](std::string_view l) { LerCampos(titulo, l, kSegmentoT); },
        [&](std::string_view l) { LerCampos(titulo, l, kSegmentoU); }, [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
