/*
 * Writes the CNAB 240 remittance of bank 399 and reads its return. The first title decides the
 * service kind, account texts and agreement, which Primeiro gathers once for the headers, the P
 * segments and the batch trailer. Each title then adds a P and a Q segment, and the two trailers
 * count the records already in Remessa. The reader fills one work title from segments T and U and
 * adds it to ACobranca, refreshing the beneficiary code when a batch header supplies one.
 */
#include "boleto/remittance/kwCob399.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

constexpr std::string_view kCodigo = "399";
constexpr std::string_view kNome = "HSBC";
constexpr std::size_t kLargura = 240;

void ChecarBanco(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
}

// What the headers and every segment take from the first title.
struct TPrimeiro {
    std::string inscricao;
    bool desconto;  // collection kind "D" (operation 4), else "C"
    std::string servico;
    // Agency, account and their digits run together in 13 positions. It starts at position 40 of
    // the file header, where the return reader looks for CodigoCedente.
    std::string contaTexto;
    // Holds 18 positions: agency in four, a fixed zero, account in thirteen. Agency 0123 with
    // account 45678 and digit 9 gives 0123, 0 and then 456789 in 13 positions.
    std::string contaBloco;
    std::string convenio;  // eleven digits for kind "D", eleven blanks for "C"
};

// The kind is settled here for the whole file, while Carteira is asked again for each title. A
// title whose operation differs from the first still goes under the first one's service.
TPrimeiro Primeiro(const TkwTitulo& t) {
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    TPrimeiro p;
    p.inscricao = Inscricao240(t.Cedente.TipoInscricao);
    p.desconto = t.Operacao() == 4;
    p.servico = p.desconto ? "RDS" : "COB";
    p.contaTexto = N(c.CodigoAgencia + c.DigitoAgencia + c.NumeroConta + c.DigitoConta, 13);
    p.contaBloco = Z(N(c.CodigoAgencia + c.DigitoAgencia, 4) + "0" + N(c.NumeroConta + c.DigitoConta, 13), 18);
    p.convenio = p.desconto ? N(t.Convenio, 11) : Brancos(11);
    return p;
}

// Operation 4, the one that makes the service "RDS", maps to "9". Any value other than 1, 2 and 4
// falls to "0" and is not refused.
std::string Carteira(std::uint8_t operacao) {
    switch (operacao) {
        case 1: return "1";
        case 2: return "3";
        case 4: return "9";
        default: return "0";
    }
}

// The account block comes from p, not from t, so every title goes out under the first title's
// account. NossoNumero takes positions 38 to 48, the ones lerT reads in the return.
std::string SegmentoP(const TkwTitulo& t, const TPrimeiro& p, int seq) {
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    // Write-off follows the rule of protest, a date after the due date, but has three digits for
    // the days. Due on the 10th and write-off on the 25th gives "1" and 15 in three positions;
    // "2000" fills the same four otherwise.
    const bool baixa = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) + p.contaBloco +
           "00" + N(t.NossoNumero, 11) + Brancos(9) + Carteira(t.Operacao()) + "1" + (t.NossoNumero.empty() ? "2" : "1") +
           EmissaoFebraban240(t.EmissaoBoleto) + A(t.NumeroDocumento, 10) + Brancos(5) + ddmmyyyy(t.DataVencimento) +
           Centavos(t.ValorDocumento, 15) + "00000" + "0" + EspecieFebraban240(t.EspecieDocumento) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "3") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) +
           (protesto ? "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto") : "300") +
           (baixa ? "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 3, "dias de baixa") : "2000") + "09" + Z(t.Convenio, 10) + " ";
}

// Repeats the 17-character opening of segment P with its own letter, so a change to the movement
// code or the sequence width has to be made in both.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) +
           InscricaoSacado240(s.TipoInscricao) + N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 38) +
           Brancos(2) + A(s.Endereco.Bairro, 15) + Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) +
           R(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) + Brancos(71);
}

}  // namespace

std::string TkwBanco399::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    return MotivoRejeicaoFebraban240(pMotivo);
}

// The layout is tested before Remessa is touched, so a refused call leaves the caller's records as
// they were.
bool TkwBanco399::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB240)
        Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
    return GerarRemessaCNAB240(ACobranca, Remessa);
}

bool TkwBanco399::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    // Only the 240-position reader is handed over; the second function pointer is null.
    return LerRetornoPorTamanho(ACobranca, Retorno, &LerRetornoCNAB240, nullptr);
}

bool TkwBanco399::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TPrimeiro p = Primeiro(primeiro);
    // The first title is checked before anything is written, because both headers are built from
    // it. The loop checks it again along with the others.
    ChecarBanco(primeiro);
    const TkwCedente& ced = primeiro.Cedente;
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "0" + Brancos(9) + p.inscricao + N(ced.NumeroCPFCGC, 14) +
                          p.servico + "CNAB" + p.contaTexto + p.contaBloco + "00" + A(ced.Nome, 30) + A(kNome, 30) +
                          Brancos(10) + "1" + ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) +
                          N(ACobranca.NumeroArquivo, 6) + "010" + "00000" + "S" + p.convenio + "S" + Brancos(56),
                      kLargura);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "1" + "R" + "01" + "00" + "010" + " " + p.inscricao +
                          N(ced.NumeroCPFCGC, 15) + p.servico + Brancos(4) + p.contaTexto + p.contaBloco + "00" +
                          A(ced.Nome, 30) + Brancos(80) + N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + Zeros(8) +
                          p.convenio + Brancos(22),
                      kLargura);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        // With i as the title's index the pair gets 2i + 1 and 2i + 2, so the third title has 5
        // and 6.
        AdicionarRegistro(Remessa, SegmentoP(t, p, 2 * i + 1), kLargura);
        AdicionarRegistro(Remessa, SegmentoQ(t, 2 * i + 2), kLargura);
    }
    std::string blocos;
    // The six blocks always take 102 positions; the kind of the first title only decides between
    // zeros and blanks.
    for (int b = 0; b < 6; ++b) blocos += p.desconto ? Zeros(17) : Brancos(17);
    // The size counts the file header but not yet this trailer, which equals the batch's own
    // records. Two titles give 2 headers and 4 segments, and 6 is right for batch header, 4
    // segments and trailer.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "5" + Brancos(9) + N(static_cast<std::int64_t>(Remessa.size()), 6) +
                          Zeros(6) + Zeros(17) + Zeros(6) + Zeros(17) + Zeros(6) + Zeros(17) + Zeros(6) + Zeros(17) +
                          Brancos(8) + blocos + Brancos(15),
                      kLargura);
    // Here the whole file is counted, so this record is added to the size: two titles give 7
    // records so far and 8 is written.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "9999" + "9" + Brancos(9) + N(1, 6) +
                          N(static_cast<std::int64_t>(Remessa.size() + 1), 6) + Zeros(6) + Brancos(205),
                      kLargura);
    return true;
}

bool TkwBanco399::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    LerCedenteHeader240(cedente, h);
    // A first value from the file header; the batch header callback below replaces it. The digit
    // is emptied because the code is kept undivided.
    cedente.CodigoCedente = Copia(h, 40, 13);
    cedente.DigitoCodigoCedente.clear();

    LerLoteRetorno240(ACobranca, Retorno);

    const auto lerT = [&](const std::string& l) {
        // Runs first because the test below needs TipoOcorrencia, and because the later
        // assignments must replace what it put in the same fields.
        LerSegmentoTComum(titulo, l);
        titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
        // Only for the two refusal kinds is the code exchanged for the result of
        // VerificaMotivoRejeicaoComando. For other occurrences the field keeps the two characters
        // of the file.
        if (titulo.TipoOcorrencia == toRetornoRegistroRecusado || titulo.TipoOcorrencia == toRetornoComandoRecusado)
            titulo.MotivoRejeicaoComando = VerificaMotivoRejeicaoComando(titulo.MotivoRejeicaoComando);
        titulo.NossoNumero = Copia(l, 38, 11);
        titulo.NumeroDocumento = Copia(l, 59, 10);
        titulo.Sacado.NumeroCPFCGC = Copia(l, 135, 14);
    };
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // The change has to be followed by FixarCabecalho again, as the first call was made
            // with the code of the file header.
            cedente.CodigoCedente = Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        }, lerT,
        [&](const std::string& l) { LerSegmentoUCompleto(titulo, l); }, [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
