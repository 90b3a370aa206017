/*
 * Builds and reads CNAB 400 files for BANESTES. Writing hands two builders, Header and Detalhe, to
 * GerarRemessa400, which runs them over the collection. Reading checks the file, takes the header
 * data, then fills one work title from the columns of each detail line and adds it to the list.
 */
#include "boleto/remittance/kwCob021.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

constexpr std::string_view kCodigo = "021";
constexpr std::string_view kNome = "BANESTES";
constexpr std::size_t kLargura = 400;

std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return "01REMESSA01" + A("COBRANCA", 15) + N(conta.NumeroConta, 10) + A(conta.DigitoConta, 1) + Brancos(9) +
           A(t.Cedente.Nome, 30) + N(conta.Banco.Codigo(), 3) + A(conta.Banco.Nome(), 8) + Brancos(7) +
           ddmmyy(platform::dateOf(c.DataArquivo)) + Brancos(294) + "000001";
}

// Each line ends in CR LF, the last one included, and Detalhe then fits the joined text into 40
// positions; with no instructions the field is blank.
std::string Instrucoes(const TkwTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes) texto += linha + "\r\n";
    return texto;
}

// Every title goes as a registration.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const TkwPessoa& s = t.Sacado;
    // The pieces add up to 400. The amount has 13 positions, but its first three are fixed zeros,
    // so Centavos gets 10 digits: 150.50 goes out as 0000000015050. Seu número is written twice,
    // in 25 positions from 38 and in 10 from 111.
    return "1" + Inscricao400(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, 14) + N(conta.NumeroConta, 10) +
           A(conta.DigitoConta, 1) + Brancos(9) + A(t.SeuNumero, 25) + N(t.NossoNumero, 8) +
           N(t.DigitoNossoNumero(), 2) + Brancos(10) + Brancos(6) + "00" + "00" + Brancos(15) + N(t.Carteira, 1) +
           "01" + A(t.SeuNumero, 10) + ddmmyy(t.DataVencimento) + "000" + Centavos(t.ValorDocumento, 10) +
           N(conta.Banco.Codigo(), 3) + Zeros(5) + "05" + "N" + ddmmyy(t.DataDocumento) + "00009" + Zeros(12) +
           Brancos(6) + Zeros(13) + Zeros(13) + Zeros(13) + Inscricao400(s.TipoInscricao) + N(s.NumeroCPFCGC, 14) +
           A(s.Nome, 40) + A(RuaNumeroComplemento(s.Endereco), 40) + A(s.Endereco.Bairro, 12) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) +
           A(Instrucoes(t), 40) + "000" + N(seq, 6);
}

}  // namespace

bool TkwBanco021::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // This method does not look at LayoutArquivo. The lambdas borrow ACobranca by reference, so
    // they are good for this call alone.
    return GerarRemessa400(
        ACobranca, Remessa,
        {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
         [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

bool TkwBanco021::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    const TCabecalho400 cabecalho = LerHeaderRetorno400(ACobranca, Retorno[0], 101, 7);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](const std::string& l) {
        // Header data go in first, so the columns read below prevail over them.
        cabecalho.Aplicar(titulo);
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Cedente.CodigoCedente = Copia(l, 18, 11);
        // The 11 characters from 18 are the account and its digit together, as Detalhe writes
        // them, and both fields receive them unsplit.
        titulo.Cedente.ContaBancaria.NumeroConta = titulo.Cedente.CodigoCedente;
        titulo.SeuNumero = Copia(l, 38, 25);
        titulo.NossoNumero = Copia(l, 63, 8);
        titulo.DataOcorrencia = LerDataDDMMAA(Copia(l, 111, 6));
        titulo.ValorDocumento = LerValor(Copia(l, 153, 13));
        titulo.ValorDespesaCobranca = LerValor(Copia(l, 176, 13));
        titulo.ValorOutrasDespesas = LerValor(Copia(l, 189, 13));
        LerIOFAbatimentoCreditos400(titulo, l);
        titulo.ValorDesconto = LerValor(Copia(l, 241, 13));
        titulo.ValorMoraJuros = LerValor(Copia(l, 267, 13));
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
