#include "boleto/bancos/kwCob021.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;

constexpr std::string_view kCodigo = "021";
constexpr std::string_view kNome = "BANESTES";
constexpr std::size_t kLargura = 400;

std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    return Registro400("header", {
                                     {1, 11, L, "01REMESSA01"},
                                     {12, 15, A, "COBRANCA"},
                                     {27, 10, N, conta.NumeroConta},
                                     {37, 1, A, conta.DigitoConta},
                                     {38, 9, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, conta.Banco.Codigo()},
                                     {80, 8, A, conta.Banco.Nome()},
                                     {88, 7, A, ""},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 294, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

// The species codes of the bank's layout (its annex of species: "11" is the service bill); a species
// it does not list, the debit note among them, goes as "99", others.
struct TEspecieCodigo {
    TEspecieDocumento Especie;
    std::string_view Codigo;
};
constexpr TEspecieCodigo kEspecies[] = {
    {TEspecieDocumento::edDuplicataMercantil, "01"}, {TEspecieDocumento::edNotaPromissoria, "02"},
    {TEspecieDocumento::edNotaSeguro, "03"},         {TEspecieDocumento::edRecibo, "05"},
    {TEspecieDocumento::edLetraCambio, "10"},        {TEspecieDocumento::edDuplicataServico, "11"},
};
std::string Especie(TEspecieDocumento e) {
    for (const TEspecieCodigo& c : kEspecies)
        if (c.Especie == e) return std::string(c.Codigo);
    return "99";
}

// The fine of positions 73-82, by the bank's annex of fine codes: "1" a rate, with two decimals, or
// "0" an amount, whose zeros are a title without one.
std::string CodigoMulta(const TkwTitulo& t) { return Positivo(t.PercMultaAtraso) ? "1" : "0"; }

std::string Instrucoes(const TkwTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes()) texto += linha + "\r\n";
    return texto;
}

// The detail can only register a title (command "01"): any other command is refused.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    SoRegistro(t);
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 10, N, conta.NumeroConta},
                                      {28, 1, A, conta.DigitoConta},
                                      {29, 9, A, ""},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 8, N, t.NossoNumero},
                                      {71, 2, N, t.DigitoNossoNumero()},
                                      {73, 1, L, CodigoMulta(t)},
                                      {74, 9, Centavos, t.PercMultaAtraso},
                                      {83, 6, A, ""},
                                      {89, 2, L, "00"},
                                      {91, 2, L, "00"},
                                      {93, 15, N, 0},
                                      {108, 1, N, t.Carteira},
                                      {109, 2, L, "01"},
                                      {111, 10, A, t.SeuNumero},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 3, L, "000"},
                                      {130, 10, Centavos, t.ValorDocumento},
                                      {140, 3, N, conta.Banco.Codigo()},
                                      {143, 5, N, 0},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, "N"},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 5, L, "00009"},
                                      {162, 12, N, 0},
                                      {174, 6, A, ""},
                                      {180, 13, N, 0},
                                      {193, 13, N, 0},
                                      {206, 13, N, 0},
                                      {219, 116, L, PagadorDetalhe400(s)},
                                      {335, 15, A, s.Endereco().Cidade},
                                      {350, 2, R, s.Endereco().Estado.str()},
                                      {352, 40, A, Instrucoes(t)},
                                      {392, 3, L, "000"},
                                      {395, 6, N, seq},
                                  });
}

}  // namespace

bool TkwBanco021::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

namespace {

// The header's date, and the file number where a header gives one: the bank's layout leaves
// 101-394 blank, which is no number.
constexpr TLeituraDe<TkwCobranca> kArquivo[] = {
    kDataArquivo400,
    {101, 7, "NumeroArquivo", InteiroOuBrancos<&TkwCobranca::NumeroArquivo>},
};

// The occurrence codes of the bank's return beyond those most CNAB 400 returns give alike; "17",
// a liquidation after the write-off, is a payment like any other.
constexpr TCodigoOcorrencia kOcorrenciasBanestes[] = {
    {7, TTipoOcorrencia::toRetornoLiquidadoPorConta},
    {11, TTipoOcorrencia::toRetornoTituloEmSer},
    {17, TTipoOcorrencia::toRetornoLiquidado},
    {19, TTipoOcorrencia::toRetornoRecebimentoInstrucaoProtestar},
    {20, TTipoOcorrencia::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TTipoOcorrencia::toRetornoEncaminhadoACartorio},
    {28, TTipoOcorrencia::toRetornoDebitoTarifas},
};

// The detail of the return, with the IOF, rebate and other credits that CNAB 400 returns read
// alike (LerIOFAbatimentoCreditos400): the occurrence with the kinds most CNAB 400 returns give its
// codes, the due date, the amount paid and the motives of a refusal as the bank's layout gives them.
constexpr TLeitura kDetalhe[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    // The account with its digit is the beneficiary's code; the account and the digit apart, as the
    // remittance writes them.
    {18, 11, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
    {18, 10, "Cedente.ContaBancaria.NumeroConta", TextoConta<&TkwContaBancaria::NumeroConta>},
    {28, 1, "Cedente.ContaBancaria.DigitoConta", TextoConta<&TkwContaBancaria::DigitoConta>},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {63, 8, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia<kOcorrencias400, kOcorrenciasBanestes>},
    {111, 6, "DataOcorrencia", Data6<&TkwTitulo::DataOcorrencia>},
    {147, 6, "DataVencimento", Data6OuVazia<&TkwTitulo::DataVencimento>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {189, 13, "ValorOutrasDespesas", Valor<&TkwTitulo::ValorOutrasDespesas>},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {267, 13, "ValorMoraJuros", Valor<&TkwTitulo::ValorMoraJuros>},
    {319, 10, "MotivoRejeicaoComando", Texto<&TkwTitulo::MotivoRejeicaoComando>},
};

}  // namespace

bool TkwBanco021::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    LerCampos(titulo, Retorno[0], kCedenteHeader400);
    LerCampos(ACobranca, Retorno[0], kArquivo);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        LerCampos(titulo, l, kDetalhe);
        LerIOFAbatimentoCreditos400(titulo, l);
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
