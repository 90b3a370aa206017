/*
 * Writes and reads CNAB 400 collection files for bank 275. GerarRemessa hands the shared
 * GerarRemessa400 three callbacks, for header, detail and trailer, and each returns one finished
 * 400-character line. LerRetorno goes the other way: it checks the first record, reads the header,
 * then lets PercorrerDetalhes400 pass the detail records to a callback that cuts fields by
 * position. That callback fills a single working title again and again, and Adicionar puts it in
 * the list once the record is read.
 */
#include "boleto/remittance/kwCob275.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using enum TEspecieDocumento;
using platform::text::trim;

constexpr std::string_view kCodigo = "275";
constexpr std::string_view kNome = "Banco Real S.A.";
// LerRetorno compares this with the first return record. On the remittance side the width comes
// from the field widths themselves, so a field made longer or shorter there must be balanced in
// the blanks around it.
constexpr std::size_t kLargura = 400;

// An occurrence without a code here fails and stops the remittance, since a substitute code would
// give the bank a different instruction.
std::string Movimento(TTipoOcorrencia o) {
    switch (o) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaAlterarNumeroControle: return "07";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        case toRemessaConcederDesconto: return "17";
        default: break;
    }
    Falhar("Ocorrência de remessa inválida ou não disponível para o banco 275 - Banco Real S.A.");
}

// Unlike Movimento, this has a fallback: a kind that is not listed goes as "99" and the title is
// still sent.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao:
        case edDuplicataRural: return "01";
        case edNotaPromissoria:
        case edNotaPromissoriaRural: return "02";
        case edNotaSeguro: return "03";
        case edRecibo: return "05";
        case edDuplicataServico:
        case edDuplicataServicoIndicacao: return "08";
        default: return "99";
    }
}

// A person's CPF goes as its nine-digit base, "000" and its check digits; anything else as a
// fourteen-digit number.
std::string Documento(const TkwPessoa& p) {
    // Both forms fill fourteen positions, so the fields after them keep their columns. The CPF
    // 12345678901 becomes "123456789" + "000" + "01". It is cut by position, so it has to be
    // stored as bare digits.
    if (Inscricao400(p.TipoInscricao) != "01") return N(p.NumeroCPFCGC, 14);
    return Copia(p.NumeroCPFCGC, 1, 9) + "000" + Copia(p.NumeroCPFCGC, 10, 2);
}

// Without a protest date there are no days to protest after.
std::string DiasProtesto(const TkwTitulo& t) {
    if (!Depois0(t.DataProtesto)) return "00";
    const std::int64_t dias = (t.DataProtesto - t.DataVencimento).count();
    // Three days or fewer go as "00", and so does a negative count from a protest date before the
    // due date. Due on the 10th, a protest on the 13th gives "00" and one on the 14th counts 4
    // days.
    if (dias <= 3) return "00";
    DiasNoCampo(dias, 2, "dias de protesto");  // refuses a count that does not fit
    return A(std::to_string(dias), 2);
}

// Account, bank and holder come from the title passed in, while the file date comes from
// ACobranca. The fixed final "000001" makes this the first record of the file.
std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return "0" + A("1REMESSA01COBRANCA", 25) + "0" + N(conta.CodigoAgencia, 4) + "0" + N(conta.NumeroConta, 7) +
           Brancos(7) + A(t.Cedente.Nome, 30) + N(conta.Banco.Codigo(), 3) + A(conta.Banco.Nome(), 15) +
           ddmmyy(platform::dateOf(c.DataArquivo)) + "01600BPI" + Brancos(286) + "000001";
}

// The order of the terms is the record layout: each one starts where the previous one ends, and
// together they make 400. SeuNumero goes twice, with 25 characters from position 38 and 10 from
// position 111. A title without a discount date carries "999999" in that field, not zeros.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const TkwPessoa& s = t.Sacado;
    return "1" + Inscricao400(t.Cedente.TipoInscricao) + Documento(t.Cedente) + "0" + N(conta.CodigoAgencia, 4) + "0" +
           N(conta.NumeroConta, 7) + Brancos(7) + A(t.SeuNumero, 25) + "00" + N(t.NossoNumero, 7) + "0000" +
           Zeros(13) + Brancos(7) + Zeros(9) + Brancos(3) + N(t.Carteira, 1) + Movimento(t.TipoOcorrencia) +
           A(t.SeuNumero, 10) + ddmmyy(t.DataVencimento) + Centavos(t.ValorDocumento, 13) +
           N(conta.Banco.Codigo(), 3) + Zeros(5) + Especie(t.EspecieDocumento) + Aceite(t) + ddmmyy(t.DataDocumento) +
           DiasProtesto(t) + Brancos(2) + "0" + Centavos(t.ValorMoraJuros, 12) +
           (Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "999999") + Centavos(t.ValorDesconto, 13) +
           Centavos(t.ValorIOF, 13) + Centavos(t.ValorAbatimento, 13) + Inscricao400(s.TipoInscricao) + Documento(s) +
           A(s.Nome, 40) + A(RuaNumeroComplemento(s.Endereco), 40) + A(s.Endereco.Bairro, 12) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) + Brancos(40) + "0" +
           "07" + N(seq, 6);
}

}  // namespace

bool TkwBanco275::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    Remessa.clear();
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB400)
        Falhar("CNAB400 é o único layout de cobrança disponível para o banco 275 - Banco Real S.A.");
    return GerarRemessa400(ACobranca, Remessa,
                           {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(ACobranca, p); },
                            [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); },
                            [&](int quantidade, platform::Currency total, std::int64_t) {
                                // The trailer's own sequence number counts the header and itself
                                // on top of the details: with 3 titles it is 3 + 2 = 5.
                                return "9" + N(quantidade, 6) + Centavos(total, 13) + Brancos(374) +
                                       N(quantidade + 2, 6);
                            }});
}

bool TkwBanco275::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    // Cleared before the checks, so a file that is refused leaves an empty list and not the titles
    // of an earlier reading.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string& h = Retorno[0];
    if (const std::size_t tamanho = Tamanho(h); tamanho != kLargura) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoDiferente400, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    ChecarRetornoCobranca(ACobranca, Retorno, kCodigo, kNome);
    const TCabecalho400 cabecalho = LerHeaderRetorno400(ACobranca, Retorno[0], 109, 8);
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](const std::string& l) {
        // Header values go in first, so the holder and account fields cut from the detail below
        // replace them wherever both set the same field.
        cabecalho.Aplicar(titulo);
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 19, 4);
        titulo.Cedente.ContaBancaria.NumeroConta = Copia(l, 24, 7);
        titulo.Cedente.CodigoCedente = titulo.Cedente.ContaBancaria.NumeroConta;
        titulo.NossoNumero = Copia(l, 45, 15);
        titulo.Carteira = Copia(l, 108, 1);
        titulo.DataOcorrencia = LerDataDDMMAA(Copia(l, 111, 6));
        titulo.ValorDocumento = LerValor(Copia(l, 153, 13));
        LerIOFAbatimentoCreditos400(titulo, l);
        titulo.ValorDesconto = LerValor(Copia(l, 241, 13));
        titulo.ValorMoraJuros = LerValor(Copia(l, 267, 13));
        titulo.DataCredito = LerDataDDMMAA(Copia(l, 296, 6));
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
