/*
 * Builds CNAB 240 remittance records for bank 085 and reads the bank's return records back into
 * ACobranca.Titulos. A remittance is a file header, a batch header, a P and a Q segment for each
 * title, an R when the title has a fine, and two trailers whose counts come from the size of
 * Remessa. Reading fills one working title held by TTituloRetorno, calls FixarCabecalho once the
 * beneficiary fields are set, and passes the segment readers to PercorrerLote240. Records of 400
 * columns end in Falhar both ways.
 */
#include "boleto/remittance/kwCob085.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

constexpr std::string_view kCodigo = "085";
// Goes into the file header as the bank's name as well as into the error messages, so changing it
// changes the generated file.
constexpr std::string_view kNome = "AILOS";
// Passed with every record added here; a field that grows must be paid for by the filler of the
// same record.
constexpr std::size_t kLargura = 240;

// Runs on the first title before the headers are built from it, and on each title before its
// segments are added.
void ChecarBanco(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
}

// Takes 19 columns (5 + 1 + 12 + 1) and sits unchanged in the file header, the batch header and
// segment P.
std::string Conta(const TkwContaBancaria& c) {
    return N(c.CodigoAgencia, 5) + N(c.DigitoAgencia, 1) + N(c.NumeroConta, 12) + N(c.DigitoConta, 1);
}

// Fills three columns, one code and two for the days. TipoProtesto alone decides, so the date that
// goes with the chosen type must be filled in; with no protest the result is the fixed "300".
std::string Protesto(const TkwTitulo& t) {
    switch (t.TipoProtesto) {
        case TTipoProtesto::tpProtestar: return "1" + DiasNoCampo(DiasEntre(t.DataProtesto, t.DataVencimento), 2, "dias de protesto");
        case TTipoProtesto::tpNegativar: return "2" + DiasNoCampo(DiasEntre(t.DataNegativacao, t.DataVencimento), 2, "dias de negativação");
        case TTipoProtesto::tpNaoProtestar: break;
    }
    return "300";
}

std::string SegmentoP(const TkwTitulo& t, int seq) {
    // Drives code, date and value together: without a positive amount the group is "4" and 23
    // zeros, whatever TipoJuros or DataMoraJuros hold.
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    // The date must be later than the due date. If both are the same day, the four columns become
    // "2" and three blanks, which keeps the record at its width.
    const bool baixa = Depois0(t.DataBaixa) && t.DataBaixa > t.DataVencimento;
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) +
           Conta(t.Cedente.ContaBancaria) + " " + A(t.NossoNumero, 20) + UmDigito(t.Operacao(), t) + "1" + "1" +
           EmissaoFebraban240(t.EmissaoBoleto) + N(t.NumeroDocumento, 15) + ddmmyyyy(t.DataVencimento) +
           Centavos(t.ValorDocumento, 15) + "00000" + "0" + EspecieFebraban240(t.EspecieDocumento) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "4") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto(t) +
           (baixa ? "1" + DiasNoCampo(DiasEntre(t.DataBaixa, t.DataVencimento), 3, "dias de baixa") : "2   ") + "09" + Zeros(10) + " ";
}

std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) +
           InscricaoSacado240(s.TipoInscricao) + N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) +
           A(s.Endereco.Bairro, 15) + Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) +
           R(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) + Brancos(40) + "000" + Brancos(28);
}

// The two groups of "0", 8 and 15 zeros are left empty, which puts the fine at column 66: code
// "2", the due date and the value, up to column 89. The 151 blanks then close the 240 columns.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "R" + " " + N(t.OcorrenciaOriginal, 2) + "0" + Zeros(8) +
           Zeros(15) + "0" + Zeros(8) + Zeros(15) + "2" + ddmmyyyy(t.DataVencimento) +
           Centavos(t.PercMultaAtraso, 15) + Brancos(151);
}

}  // namespace

bool TkwBanco085::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400:
            Falhar(Mensagem("A geração de arquivo de remessa para o %s não está está disponível para o layout laCNAB400",
                            {kNome}));
        default: Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
    }
}

// The list is cleared first, so a refused file leaves no titles from an earlier read.
bool TkwBanco085::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (!Retorno.empty() && Tamanho(Retorno[0]) == 400)
        Falhar(Mensagem("A leitura de arquivo de retorno para o %s não está está disponível para o layout laCNAB400",
                        {kNome}));
    // No reader is given for 400 columns because that length has already failed above.
    return LerRetornoPorTamanho(ACobranca, Retorno, &LerRetornoCNAB240, nullptr);
}

// Both headers are taken from the first title. The others are compared by bank only, so the caller
// must group titles of one beneficiary and one Convenio.
bool TkwBanco085::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco(primeiro);
    const TkwCedente& ced = primeiro.Cedente;
    const std::string inscricao = Inscricao240(ced.TipoInscricao);
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "0" + Brancos(9) + inscricao + N(ced.NumeroCPFCGC, 14) +
                          A(primeiro.Convenio, 20) + Conta(ced.ContaBancaria) + " " + A(ced.Nome, 30) + A(kNome, 30) +
                          Brancos(10) + "1" + ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) +
                          N(ACobranca.NumeroArquivo, 6) + "087" + "00000" + Brancos(20) +
                          A(ACobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO",
                            20) +
                          Brancos(29),
                      kLargura);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "1" + "R" + "01" + "  " + "045" + " " + inscricao +
                          N(ced.NumeroCPFCGC, 15) + A(primeiro.Convenio, 20) + Conta(ced.ContaBancaria) + " " +
                          A(ced.Nome, 30) + Brancos(80) + N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + Zeros(8) +
                          Brancos(33),
                      kLargura);
    // Runs on across titles and segments. With a fine on the first of two titles the numbers are
    // P1, Q2, R3, P4, Q5.
    int seq = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        AdicionarRegistro(Remessa, SegmentoP(t, ++seq), kLargura);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++seq), kLargura);
        if (Positivo(t.PercMultaAtraso)) AdicionarRegistro(Remessa, SegmentoR(t, ++seq), kLargura);
    }
    // Remessa.size() still includes the file header but not this trailer, and the two cancel out.
    // One title with a fine gives 5 records here, and the batch also has 5: header, P, Q, R and
    // trailer.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "5" + Brancos(9) + N(static_cast<std::int64_t>(Remessa.size()), 6) +
                          Zeros(6) + Zeros(17) + Brancos(23) + Zeros(6) + Zeros(17) + Brancos(148),
                      kLargura);
    // Counts the whole file, so 1 is added for this record itself: 6 records before it give 7.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "9999" + "9" + Brancos(9) + N(1, 6) +
                          N(static_cast<std::int64_t>(Remessa.size() + 1), 6) + Brancos(211),
                      kLargura);
    return true;
}

bool TkwBanco085::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    LerCedenteHeader240(cedente, h);
    cedente.CodigoCedente = Copia(h, 33, 15);
    cedente.DigitoCodigoCedente = Copia(h, 48, 1);
    LerLoteRetorno240(ACobranca, Retorno);

    // The common reader goes first, so the columns assigned after it win for these fields.
    const auto lerT = [&](const std::string& l) {
        LerSegmentoTComum(titulo, l);
        titulo.MotivoRejeicaoComando = Copia(l, 214, 10);
        titulo.NossoNumero = Copia(l, 38, 20);
        titulo.NumeroDocumento = Copia(l, 59, 11);
        titulo.Sacado.NumeroCPFCGC = Copia(l, 135, 14);
    };
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // One column later than in the file header, because the inscription number before it
            // has 15 digits here and 14 there. FixarCabecalho is called again so that the new code
            // counts.
            cedente.CodigoCedente = Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        }, lerT,
        [&](const std::string& l) { LerSegmentoUCompleto(titulo, l); }, [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
