/*
 * Writes the CNAB 240 remittance of bank 356 and reads its 240-position return; the 400-position
 * layout is refused in both directions. GerarRemessa chooses the path by LayoutArquivo, LerRetorno
 * by the length of the first record. The writer emits a file header, a batch header, one P and one
 * Q segment per title and two trailers, taking the header data from the first title. The reader
 * goes through a single work title, which is filled from the segments and then added to ACobranca.
 */
#include "boleto/remittance/kwCob356.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

constexpr std::string_view kCodigo = "356";
constexpr std::string_view kNome = "BANCO REAL";
constexpr std::size_t k240 = 240;

void ChecarBanco(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
}

// Two values have a code in this layout; another one is refused with the title's numbers in the
// message. Falhar must not return, since no value follows it.
std::string Emissao(const TkwTitulo& t) {
    if (t.EmissaoBoleto == TEmissaoBoleto::ebBancoEmite) return "1";
    if (t.EmissaoBoleto == TEmissaoBoleto::ebClienteEmite) return "2";
    Falhar(Mensagem(mensagens::kEmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

// Builds the 17 characters that P and Q share: bank (3), batch (4), record type (1), sequence (5),
// segment letter, a blank and the movement code (2). A change of width here shifts every later
// field of both segments.
std::string Segmento(std::int64_t registro, char segmento, const TkwTitulo& t) {
    return std::string(kCodigo) + "0001" + "3" + N(registro, 5) + segmento + " " + N(t.OcorrenciaOriginal, 2);
}

// The pieces add up to 240 positions, so an absent value is replaced by zeros of the same width
// and never left out. NossoNumero lands on positions 51 to 57, where LerRetornoCNAB240 reads it
// back.
std::string SegmentoP(const TkwTitulo& t, std::int64_t registro) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    // Protest counts only when its date lies after the due date. Due on the 10th and protest on
    // the 15th gives "1" and 5 days in two positions; otherwise "300" fills the same three
    // positions.
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    return Segmento(registro, 'P', t) + N(conta.CodigoAgencia, 5) + " " + N(conta.NumeroConta, 12) + "  " +
           N(t.Carteira, 2) + Brancos(5) + Zeros(6) + N(t.NossoNumero, 7) + Brancos(3) + Emissao(t) + " " +
           A(t.NumeroDocumento, 15) + ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + Zeros(5) + " " +
           EspecieFebraban240(t.EspecieDocumento) + Aceite(t) + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "4") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Zeros(15) + Centavos(t.ValorAbatimento, 15) +
           A(t.SeuNumero, 25) +
           (protesto ? "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto") : "300") +
           "0" + Brancos(3) + "09" + N(t.Convenio, 10) + " ";
}


}  // namespace

bool TkwBanco356::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400:
            Falhar(Mensagem("A geração de arquivo de remessa para o %s não está está disponível para o layout laCNAB400",
                            {kNome}));
        default: break;
    }
    Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
}

// The old titles are dropped before the first check, so a refused return leaves the list empty.
bool TkwBanco356::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (tamanho == 400)
        Falhar(Mensagem("A leitura de arquivo de retorno para o %s não está está disponível para o layout laCNAB400",
                        {kNome}));
    // Set before the failure, so ACobranca shows laOutro for a length that is neither 240 nor 400.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

// Remessa is filled step by step and ChecarBanco may stop the loop, so its content is complete
// only when the method returns true.
bool TkwBanco356::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco(primeiro);
    const TkwContaBancaria& conta = primeiro.Cedente.ContaBancaria;
    const std::string inscricao = Inscricao240(primeiro.Cedente.TipoInscricao);
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    // The 20-position field after the registration number holds four digits of agency and seven of
    // account. It starts at position 33, the place the return reader takes CodigoCedente from.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "0" + Brancos(9) + inscricao + N(primeiro.Cedente.NumeroCPFCGC, 14) +
                          A(N(conta.CodigoAgencia, 4) + N(conta.NumeroConta, 7), 20) + N(conta.CodigoAgencia, 5) +
                          N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) +
                          DigitoAgenciaConta(conta, 8) + A(primeiro.Cedente.Nome, 30) + A(kNome, 30) + Brancos(10) +
                          "1" + ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) + N(ACobranca.NumeroArquivo, 6) + "040" +
                          Zeros(5) + Brancos(20) +
                          A(ACobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "", 20) +
                          Brancos(29),
                      k240);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "1" + "R" + "01" + "  " + "040" + " " + inscricao +
                          N(primeiro.Cedente.NumeroCPFCGC, 15) + Brancos(20) + N(conta.CodigoAgencia, 5) + " " +
                          N(conta.NumeroConta, 12) + " " + " " + A(primeiro.Cedente.Nome, 30) + Brancos(40) +
                          Brancos(40) + N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + Zeros(8) + Brancos(33),
                      k240);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        // Each title uses two sequence numbers: title 0 gets 1 and 2, title 1 gets 3 and 4. A
        // further segment per title would need a running counter instead.
        AdicionarRegistro(Remessa, SegmentoP(t, 2 * i + 1), k240);
        AdicionarRegistro(Remessa, Segmento(2 * i + 2, 'Q', t) + SacadoSegmentoQ(t.Sacado), k240);
    }
    AdicionarRegistro(Remessa, TrailerLote240(kCodigo, Remessa.size()), k240);
    // The size is taken before this record is added, hence the plus one. Two titles give two
    // headers, four segments and the batch trailer, 7 records, so 8 is written.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "9999" + "9" + Brancos(9) + "000001" +
                          N(static_cast<std::int64_t>(Remessa.size() + 1), 6) + Brancos(6) + Brancos(205),
                      k240);
    return true;
}

// The callbacks below hold a reference to the work title inside trabalho, so trabalho must outlive
// the walk through the batch.
bool TkwBanco356::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    LerCedenteHeader240(cedente, h);
    cedente.CodigoCedente = Copia(h, 33, 20);
    // The 20 positions go undivided into CodigoCedente, so the separate digit is emptied and
    // cannot keep a value set earlier.
    cedente.DigitoCodigoCedente.clear();
    LerLoteRetorno240(ACobranca, Retorno);

    trabalho.FixarCabecalho();
    // The first callback is empty, so the beneficiary data read before the walk stays in force.
    // The next two fill the work title and the last one adds it to the list.
    PercorrerLote240(
        Retorno, [](const std::string&) {},
        [&](const std::string& l) {
            titulo.OcorrenciaOriginal = Copia(l, 16, 2);
            titulo.NossoNumero = Copia(l, 51, 7);
            titulo.NumeroDocumento = Copia(l, 59, 15);
            titulo.DataVencimento = LerDataOuVazia8(Copia(l, 74, 8));
            titulo.ValorDocumento = ValorSalvoZeros(Copia(l, 82, 15));
            titulo.SeuNumero = Copia(l, 106, 25);
            titulo.Sacado.TipoInscricao = LerTipoInscricao(Copia(l, 133, 1));
            titulo.Sacado.NumeroCPFCGC = Copia(l, 135, 14);
            titulo.Sacado.Nome = trim(Copia(l, 149, 40));
            titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
        },
        [&](const std::string& l) { LerSegmentoUValores(titulo, l); },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
