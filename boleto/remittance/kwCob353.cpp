/*
 * Writes and reads CNAB 240 collection files for Banco Santander. GerarRemessaCNAB240 builds the
 * file in its final order: file header, lot header, the segments of each title, lot trailer and
 * file trailer, whose counts depend on the records already added. LerRetorno validates the size of
 * the first record and leaves the rest to LerRetornoCNAB240, which takes the holder from the
 * header and then walks the lot. There, segments T and U fill one shared working title, which is
 * added to the list when the walk calls for it.
 */
#include "boleto/remittance/kwCob353.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

// Used in messages and in the check of a return file. Remittance records carry the code of the
// first title instead, which may be another of the codes this class serves.
constexpr std::string_view kCodigo = "033";
constexpr std::string_view kNome = "Banco Santander";
constexpr std::size_t kLargura = 240;

// A kind without a case of its own, edDuplicataMercantil included, goes as "02"; nothing is
// refused here.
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
    // The raw value has four decimals, so multiplying by 10 gives the fifth: 1.5 per cent is raw
    // 15000 and goes as "000000000150000".
    std::string r = std::to_string(valor.raw() * 10);
    // Must come before the padding: with more than 15 digits the unsigned 15 - r.size() would wrap
    // round to a huge count, and a negative value would put its sign among the zeros.
    if (valor.raw() < 0 || r.size() > 15)
        Falhar("Valor " + valor.toString() + " não cabe no campo de 15 dígitos do arquivo remessa");
    return std::string(15 - r.size(), '0') + r;
}

// Titles of the codes this class serves ("008", "033", "353") only.
void ChecarBanco(const TkwTitulo& t) {
    // The title's bank code is looked up among the registered rules and the class name found is
    // compared, so the codes served are not repeated here. The literal has to match the name this
    // class is registered under, or its own titles would be refused.
    const std::string codigo = CodigoBancoTitulo(t);
    const TkwRegraBanco* regra = ObterClasseBanco(codigo);
    if (regra == nullptr || regra->NomeClasse() != "TkwBanco353")
        Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, codigo, kNome}));
}

// Optional groups keep their width when absent: code, date and value are replaced by fixed codes
// and zeros, so the record stays at 240. Without interest, for example, the group is "3", eight
// zeros and fifteen zeros.
std::string SegmentoP(const TkwTitulo& t, const std::string& banco, int seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool percentual = t.TipoJuros == TTipoJuros::tiPercentualJuros;
    const bool desconto = Positivo(t.ValorDesconto);
    // The date must be later than the due date; on the same day or before, the group goes as
    // "000". For a protest 12 days after it, the group is "212" when ProtestarEm is "U" and "112"
    // otherwise: the mode changes the code, not the count.
    const bool protesto = Depois0(t.DataProtesto) && t.DataProtesto > t.DataVencimento;
    const bool baixaData = Depois0(t.DataBaixa) && t.DataBaixa > t.DataVencimento;
    // Either a write-off occurrence or a later write-off date selects code "1", but the number of
    // days needs the date. The occurrence goes through N so that the test sees the same two
    // characters the record carries.
    const bool baixa = N(t.OcorrenciaOriginal, 2) == "02" || baixaData;
    return banco + "0001" + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) + N(conta.CodigoAgencia, 4) +
           N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 9) + N(conta.DigitoConta, 1) + N(conta.NumeroConta, 9) +
           N(conta.DigitoConta, 1) + Brancos(2) + N(t.NossoNumero, 13) + UmDigito(t.Operacao(), t) + "1" + "2" + " " +
           " " + A(t.NumeroDocumento, 15) + ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + "0000" + "0" +
           " " + Especie(t.EspecieDocumento) + "N" + ddmmyyyy(t.DataDocumento) +
           (juros ? (percentual ? "2" : "1") : "3") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : "00000000") +
           (juros ? (percentual ? JurosPercentual(t.ValorMoraJuros) : Centavos(t.ValorMoraJuros, 15)) : Zeros(15)) +
           (desconto ? "1" : "0") + (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : "00000000") +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) +
           (protesto ? (t.ProtestarEm == "U" ? "2" : "1") + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto") : "000") +
           (baixa ? "1" : "2") + "0" +
           // Without a write-off date there are no days to count.
           (baixaData ? DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 2, "dias de baixa") : "00") + "00" + Brancos(11);
}

// From position 154 to the end the record is constant, so no value of the title reaches those 87
// columns.
std::string SegmentoQ(const TkwTitulo& t, const std::string& banco, int seq) {
    const TkwPessoa& s = t.Sacado;
    return banco + "0001" + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) + InscricaoSacado240(s.TipoInscricao) +
           N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) +
           Brancos(40) + "000" + "000" + "000" + "000" + Brancos(19);
}

// The fine is dated on the due date itself and goes as a percentage with two decimals: 2 per cent
// is 200 at the end of the fifteen digits. The earlier zeros and blanks hold the place of groups
// this code does not fill.
std::string SegmentoR(const TkwTitulo& t, const std::string& banco, int seq) {
    return banco + "0001" + "3" + N(seq, 5) + "R" + " " + N(t.OcorrenciaOriginal, 2) + "0" + "00000000" + Zeros(15) +
           Brancos(24) + "2" + ddmmyyyy(t.DataVencimento) + Centavos(t.PercMultaAtraso, 15) + Brancos(151);
}

}  // namespace

std::string TkwBanco353::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    // Two blanks mean no occurrence and are answered before the text is read as a number.
    if (pOcorrencia == "  ") return {};
    // The first two characters of each text are the search key, so a new entry must start with its
    // two-digit code.
    static constexpr std::string_view kTextos[] = {
        "01-TÍTULO NÃO EXISTE",         "02-ENTRADA TÍT. CONFIRMADA",    "03-ENTRADA TÍT. REJEITADA",
        "06-LIQUIDAÇÃO",                "07-LIQUIDAÇÃO POR CONTA",       "08-LIQUIDAÇÃO POR SALDO",
        "09-BAIXA AUTOMÁTICA",          "10-TÍT. BAIX. CONF. INSTRUÇÃO", "11-EM SER",
        "12-ABATIMENTO CONCEDIDO",      "13-ABATIMENTO CANCELADO",       "14-PRORROGAÇÃO DE VENCIMENTO",
        "15-CONFIRMAÇÃO DE PROTESTO",   "16-TÍT. JÁ BAIXADO/LIQUIDADO",  "17-LIQUIDADO EM CARTÓRIO",
    };
    // Going through the number makes "6" and "06" find the same text. A code missing from the
    // table, such as 04, gives an empty string.
    const std::string codigo = DoisDigitos(LerInteiro(pOcorrencia));
    for (std::string_view texto : kTextos)
        if (texto.substr(0, 2) == codigo) return std::string(texto);
    return {};
}

bool TkwBanco353::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Checked before anything is cleared, so a refused layout leaves Remessa as the caller passed
    // it.
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB240)
        Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
    return GerarRemessaCNAB240(ACobranca, Remessa);
}

bool TkwBanco353::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    if (const std::size_t tamanho = Tamanho(Retorno[0]); tamanho != kLargura) {
        // The layout is recorded before failing, so the caller can still see that the file was not
        // recognised.
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    LerRetornoCNAB240(ACobranca, Retorno);
    return true;
}

bool TkwBanco353::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    // Has to precede the access to Titulos[0], from which both headers take the bank code and the
    // holder.
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const std::string banco = CodigoBancoTitulo(primeiro);
    const std::string inscricao = Inscricao240(primeiro.Cedente.TipoInscricao);
    // Four digits of branch and eleven of holder code, repeated in the file header and the lot
    // header; both count on these 15 positions.
    const std::string transmissao =
        N(primeiro.Cedente.ContaBancaria.CodigoAgencia, 4) + N(primeiro.Cedente.CodigoCedente, 11);
    const std::string data = ddmmyyyy(platform::dateOf(ACobranca.DataArquivo));
    AdicionarRegistro(Remessa,
                      banco + "0000" + "0" + Brancos(8) + inscricao + N(primeiro.Cedente.NumeroCPFCGC, 15) +
                          transmissao + Brancos(25) + A(primeiro.Cedente.Nome, 30) + A(kNome, 30) + Brancos(10) + "1" +
                          data + Brancos(6) + N(ACobranca.NumeroArquivo, 6) + "040" + Brancos(74),
                      kLargura);
    AdicionarRegistro(Remessa,
                      banco + "0001" + "1" + "R" + "01" + "  " + "030" + " " + inscricao +
                          N(primeiro.Cedente.NumeroCPFCGC, 15) + Brancos(20) + transmissao + Brancos(5) +
                          A(primeiro.Cedente.Nome, 30) + Brancos(80) + N(ACobranca.NumeroArquivo, 8) + data +
                          Brancos(41),
                      kLargura);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        // Checked title by title as the records are written, so a failure here leaves Remessa with
        // the headers and the segments of the titles before it.
        ChecarBanco(t);
        AdicionarRegistro(Remessa, SegmentoP(t, banco, 3 * i + 1), kLargura);
        // The payer and the fine go with an entry ("01"); for other occurrences segment P is the
        // title's single record.
        if (N(t.OcorrenciaOriginal, 2) == "01") {
            AdicionarRegistro(Remessa, SegmentoQ(t, banco, 3 * i + 2), kLargura);
            AdicionarRegistro(Remessa, SegmentoR(t, banco, 3 * i + 3), kLargura);
        }
    }
    // The size at this point includes the file header but not this trailer, and the two cancel
    // out. With one title entered, Remessa holds 5 records, and the lot also has 5: its header, P,
    // Q, R and this trailer.
    AdicionarRegistro(Remessa,
                      banco + "0001" + "5" + Brancos(9) + N(static_cast<std::int64_t>(Remessa.size()), 6) +
                          Brancos(217),
                      kLargura);
    // Must be added last: the size now includes the lot trailer, and the + 1 stands for this
    // record. In the same example that is 6 + 1 = 7 records in the file.
    AdicionarRegistro(Remessa,
                      banco + "9999" + "9" + Brancos(9) + N(1, 6) + N(static_cast<std::int64_t>(Remessa.size() + 1), 6) +
                          Brancos(211),
                      kLargura);
    return true;
}

bool TkwBanco353::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string& h = Retorno[0];

    // A reference into the working title, so what is read from the header lands directly in the
    // title that the segments complete.
    TkwCedente& cedente = titulo.Cedente;
    cedente.ContaBancaria.Banco.SetCodigo(Copia(h, 1, 3));
    cedente.TipoInscricao = LerTipoInscricao(Copia(h, 17, 1));
    cedente.NumeroCPFCGC = Copia(h, 18, 15);
    cedente.ContaBancaria.CodigoAgencia = Copia(h, 33, 4);
    cedente.ContaBancaria.DigitoAgencia = Copia(h, 37, 1);
    cedente.ContaBancaria.NumeroConta = Copia(h, 38, 9);
    cedente.ContaBancaria.DigitoConta = Copia(h, 47, 1);
    cedente.CodigoCedente = Copia(h, 53, 9);
    cedente.DigitoCodigoCedente.clear();
    cedente.Nome = trim(Copia(h, 73, 30));

    LerLoteRetorno240(ACobranca, Retorno);

    // Captures the working title by reference, as lerU does, so the pair builds a single title: T
    // brings its identification, payer and face value, U the amounts settled and the dates.
    const auto lerT = [&](const std::string& l) {
        titulo.OcorrenciaOriginal = Copia(l, 16, 2);
        titulo.TipoOcorrencia = TipoOcorrenciaFebraban240(LerInteiro(titulo.OcorrenciaOriginal));
        titulo.NossoNumero = Copia(l, 41, 13);
        titulo.NumeroDocumento = Copia(l, 55, 15);
        titulo.DataVencimento = LerDataOuVazia8(Copia(l, 70, 8));
        titulo.ValorDocumento = LerValor(Copia(l, 78, 15));
        titulo.SeuNumero = Copia(l, 101, 25);
        titulo.Sacado.TipoInscricao = LerTipoInscricao(Copia(l, 128, 1));
        titulo.Sacado.NumeroCPFCGC = Copia(l, 129, 15);
        titulo.Sacado.Nome = trim(Copia(l, 144, 40));
        titulo.ValorDespesaCobranca = LerValor(Copia(l, 194, 15));
        titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
    };
    const auto lerU = [&](const std::string& l) {
        titulo.ValorMoraJuros = LerValor(Copia(l, 18, 15));
        titulo.ValorDesconto = LerValor(Copia(l, 33, 15));
        titulo.ValorAbatimento = LerValor(Copia(l, 48, 15));
        titulo.ValorIOF = LerValor(Copia(l, 63, 15));
        titulo.ValorPago = LerValor(Copia(l, 78, 15));
        titulo.ValorOutrasDespesas = LerValor(trim(Copia(l, 108, 15)));
        titulo.DataOcorrencia = LerDataOuVazia8(Copia(l, 138, 8));
        titulo.DataCredito = LerDataOuVazia8(Copia(l, 146, 8));
        // No column of segment U is read for this value, so it is set to zero explicitly.
        titulo.ValorOutrosCreditos = {};
    };

    // Comes after the header and lot data are in place and before the first segment overwrites the
    // working title.
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // Replaces the nine-character code taken from the file header with fifteen characters
            // of this record. FixarCabecalho is then repeated so that the header values it fixes
            // include the new code.
            cedente.CodigoCedente = Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        }, lerT, lerU,
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
