/*
 * Writes and reads the 400-position files of bank 389. For the remittance it supplies only the
 * header and detail texts, while GerarRemessa400 drives the calls and hands over the sequence
 * number. For the return it checks the file, reads the header once and then fills one work title
 * per detail line, adding it to ACobranca after the last field. The detail keeps SeuNumero,
 * NossoNumero and the beneficiary code at the positions the reader uses, so both sides must change
 * together.
 */
#include "boleto/remittance/kwCob389.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

constexpr std::string_view kCodigo = "389";
constexpr std::string_view kNome = "Banco Mercantil Brasil";
constexpr std::size_t kLargura = 400;

// The widths add up to 400, with the file number on positions 390 to 394. LerRetorno passes the
// same start and length, 390 and 5, to the header reader.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    return "01REMESSA01" + A("COBRANCA", 15) + N(t.Cedente.ContaBancaria.CodigoAgencia, 4) +
           N(t.Cedente.NumeroCPFCGC, 15) + " " + A(t.Cedente.Nome, 30) + N(t.Cedente.ContaBancaria.Banco.Codigo(), 3) +
           A("BANCANTIL", 15) + ddmmyy(platform::dateOf(c.DataArquivo)) + Brancos(281) + "01600" + Brancos(3) +
           A(std::to_string(c.NumeroArquivo), 5) + "000001";
}

// Every title goes as a registration of a trade bill; interest, discount, IOF and rebate are not sent.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    // SeuNumero is sent twice, 25 wide from position 38 and 10 wide from position 111; the reader
    // uses the wide one. NossoNumero takes positions 67 to 76 and its digit position 77.
    const TkwCedente& c = t.Cedente;
    const TkwPessoa& s = t.Sacado;
    return "1" + Inscricao400(c.TipoInscricao) + N(c.NumeroCPFCGC, 14) + N(c.ContaBancaria.CodigoAgencia, 4) +
           N(c.ContaBancaria.NumeroConta, 7) + N(c.CodigoCedente + c.DigitoCodigoCedente, 9) + A(t.SeuNumero, 25) +
           N(c.ContaBancaria.NumeroConta, 4) + N(t.NossoNumero, 10) + N(t.DigitoNossoNumero(), 1) + Brancos(5) +
           N(c.NumeroCPFCGC, 15) + Zeros(10) + "1" + "01" + A(t.SeuNumero, 10) + ddmmyy(t.DataVencimento) +
           Centavos(t.ValorDocumento, 13) + N(c.ContaBancaria.Banco.Codigo(), 3) + Zeros(5) + "03" + "N" +
           ddmmyy(t.DataDocumento) + "0000" + Zeros(13) + Zeros(6) + Zeros(13) + Zeros(13) + Zeros(13) +
           Inscricao400(s.TipoInscricao) + N(s.NumeroCPFCGC, 14) + A(s.Nome, 40) +
           A(RuaNumeroComplemento(s.Endereco), 40) + A(s.Endereco.Bairro, 12) + Z(s.Endereco.CEP.str(), 8) +
           A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) + Brancos(30) + Brancos(12) + "1" + N(seq, 6);
}

}  // namespace

bool TkwBanco389::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // The header lambda also needs ACobranca, for the file date and number, which no title holds.
    // The captures are by reference and serve only during this call.
    return GerarRemessa400(
        ACobranca, Remessa,
        {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
         [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

bool TkwBanco389::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    const TCabecalho400 cabecalho = LerHeaderRetorno400(ACobranca, Retorno[0], 390, 5);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](const std::string& l) {
        // Runs before the line is read, so a field that both the header and the line supply ends
        // with the value of the line.
        cabecalho.Aplicar(titulo);
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 18, 4);
        // The account and the beneficiary code share two positions of the bank's layout.
        titulo.Cedente.ContaBancaria.NumeroConta = Copia(l, 24, 7);
        // These nine positions were sent as code and digit joined, so CodigoCedente receives the
        // two together.
        titulo.Cedente.CodigoCedente = Copia(l, 29, 9);
        titulo.SeuNumero = Copia(l, 38, 25);
        titulo.NossoNumero = Copia(l, 67, 10);
        titulo.DataOcorrencia = LerDataDDMMAA(Copia(l, 111, 6));
        titulo.ValorDocumento = LerValor(Copia(l, 153, 13));
        titulo.ValorDespesaCobranca = LerValor(Copia(l, 176, 13));
        LerIOFAbatimentoCreditos400(titulo, l);
        titulo.ValorDesconto = LerValor(Copia(l, 241, 13));
        titulo.ValorMoraJuros = LerValor(Copia(l, 267, 13));
        titulo.DataCredito = LerDataDDMMAA(Copia(l, 296, 6));
        // Must stay last: the same work title serves the next line, and a field set after this
        // call would come too late for this one.
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
