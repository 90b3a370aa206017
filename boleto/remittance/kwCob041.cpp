/*
 * Writes and reads BANRISUL collection files in CNAB 400 and CNAB 240. For writing, LayoutArquivo
 * picks the builder; for reading, the width of the first record does. The 400 file takes one
 * portfolio letter from the first title, and letter R changes fields in its header and details;
 * the 240 file writes segments P and Q per title, with R for a fine. Both readers fill one shared
 * work title, overwrite its fields for each title read and add it to the list.
 */
#include "boleto/remittance/kwCob041.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

constexpr std::string_view kCodigo = "041";
constexpr std::string_view kNome = "BANRISUL";
constexpr std::size_t kLargura = 400;

// The portfolio letter of the file, from the first title's operation.
std::string Carteira(const TkwTitulo& t) {
    // Operation 4 matters most: its "R" changes the header, interest, fine and instruction fields,
    // while an operation without a case falls into "1".
    switch (t.Operacao()) {
        case 2: return "C";
        case 3: return "3";
        case 4: return "R";
        default: return "1";
    }
}

// A party without inscription is written "00" (not informed).
std::string InscricaoSacado(TTipoInscricao tipo) {
    switch (tipo) {
        case TTipoInscricao::tiPessoaFisica: return "01";
        case TTipoInscricao::tiPessoaJuridica: return "02";
        default: return "00";
    }
}

// A percentage with the given implied decimals, rounded half away from zero.
std::string Percentual(platform::Currency valor, std::int64_t divisor, int largura) {
    // Half the divisor is added to the raw integer before the division. Raw 20500 with divisor
    // 1000 gives 21000 / 1000 = 21, written "021" in width 3; raw 20499 gives 20.
    const std::int64_t r = (valor.raw() + divisor / 2) / divisor;
    // The length is tested before N pads the number, so a value too large for the field stops the
    // file and is not cut: width 3 takes results up to 999.
    const std::string texto = std::to_string(r);
    if (valor.raw() < 0 || texto.size() > static_cast<std::size_t>(largura))
        Falhar("Percentual de multa " + valor.toString() + " não cabe no campo do arquivo remessa");
    return N(r, largura);
}

std::string Juros(const TkwTitulo& t, bool r) {
    // Each path gives 13 characters, a code and 12 positions of amount, or the fields after it
    // would shift. Code "0" covers both no interest and interest as an amount: 1.25 gives "0" and
    // 000000000125.
    if (r) return " " + Brancos(12);
    if (!Positivo(t.ValorMoraJuros)) return "0" + Zeros(12);
    return (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "1" : "0") + Centavos(t.ValorMoraJuros, 12);
}

// The fine goes out whenever it is set: without an interest date it runs from the due date (0 days).
std::string Multa(const TkwTitulo& t, bool r) {
    // Five characters in each case. Letter R uses them all for the percentage; otherwise three
    // hold the percentage and two the days from the due date to the interest date. Raw 20000 with
    // interest starting 2 days after the due date gives "020" and "02"; for letter R it gives
    // "02000".
    if (!Depois0(t.DataMoraJuros) && !Positivo(t.PercMultaAtraso)) return "00000";
    if (r) return Percentual(t.PercMultaAtraso, 10, 5);
    const std::int64_t dias = Depois0(t.DataMoraJuros) ? DiasEntre(t.DataVencimento, t.DataMoraJuros) : 0;
    return Percentual(t.PercMultaAtraso, 1000, 3) + DiasNoCampo(dias, 2, "dias de multa");
}

std::string Dias(const TkwTitulo& t) {
    // Write-off wins over protest here, while ProtestoBaixa in the 240 file tests protest first,
    // so the two orders must not be merged blindly.
    if (Depois0(t.DataBaixa)) return DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 2, "dias de baixa");
    if (Depois0(t.DataProtesto)) return DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto");
    return "00";
}

std::string Detalhe(const TkwTitulo& t, const std::string& letra, std::int64_t seq) {
    // Letter R blanks the two instructions, the interest and the two positions before the
    // acceptance flag, and changes the form of the fine.
    const bool r = letra == "R";
    const TkwPessoa& s = t.Sacado;
    // The discount depends on its date here, and on its amount in SegmentoP. Without the date the
    // amount goes out as zeros too.
    const bool desconto = Depois0(t.DataDesconto);
    return "1" + Brancos(16) + N(t.Cedente.CodigoCedente, 13) + Brancos(7) + A(t.SeuNumero, 25) +
           A(t.NossoNumero, 10) + Brancos(32) + Brancos(3) + letra + N(t.OcorrenciaOriginal, 2) +
           A(t.NumeroDocumento, 10) + ddmmyy(t.DataVencimento) + Centavos(t.ValorDocumento, 13) + "041" + Brancos(5) +
           (r ? "  " : (t.NossoNumero.empty() ? "06" : "08")) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") + ddmmyy(t.DataDocumento) +
           (r ? "  " : N(t.Instrucao1, 2)) + (r ? "  " : N(t.Instrucao2, 2)) + Juros(t, r) +
           (desconto ? ddmmyy(t.DataDesconto) : "000000") + (desconto ? Centavos(t.ValorDesconto, 13) : Zeros(13)) +
           Zeros(13) + Centavos(t.ValorAbatimento, 13) + InscricaoSacado(s.TipoInscricao) + N(s.NumeroCPFCGC, 14) +
           A(s.Nome, 35) + Brancos(5) + A(s.Endereco.Rua, 40) + Brancos(7) + Multa(t, r) + A(s.Endereco.CEP.str(), 8) +
           A(s.Endereco.Cidade, 15) + A(s.Endereco.Estado.str(), 2) + Brancos(4) + " " + Brancos(13) + Dias(t) +
           Brancos(23) + N(seq, 6);
}

// Dates of the details whose two-digit year is always of this century.
platform::Date Data2000(std::string_view campo) {
    // The field is DDMMYY and Copia counts from 1: "150324" is day 15, month 3 and year 2000 + 24.
    // A zeroed field gives the empty date before any part is decoded.
    if (Zerado(campo)) return kDataVazia;
    return CodificarData(2000 + LerInteiro(Copia(campo, 5, 2)), LerInteiro(Copia(campo, 3, 2)),
                         LerInteiro(Copia(campo, 1, 2)));
}

// CNAB 240.
constexpr std::size_t k240 = 240;

void ChecarBanco240(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
}

// Beneficiary of both headers from its inscription to its name; the lot header has one digit more
// of inscription number.
std::string Cedente240(const TkwTitulo& t, int larguraInscricao) {
    // The file header asks for 14 positions of inscription number and the lot header for 15, so
    // what follows stands one position further right in the lot header.
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return Inscricao240(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, larguraInscricao) +
           Z(t.Cedente.CodigoCedente, 19) + N(t.Cedente.DigitoCodigoCedente, 1) + N(conta.CodigoAgencia, 5) +
           N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) +
           DigitoAgenciaConta(conta, 8) + A(t.Cedente.Nome, 30);
}

std::string Segmento(int registro, char segmento, const TkwTitulo& t) {
    return std::string(kCodigo) + "0001" + "3" + N(registro, 5) + segmento + " " + N(t.OcorrenciaOriginal, 2);
}

// Protest days, or write-off days, or neither.
std::string ProtestoBaixa(const TkwTitulo& t) {
    // Seven characters in each branch. Protest 5 days after the due date gives 1050000, write-off
    // after 30 days 0001030, neither 3000000. A date not later than the due date is ignored.
    if (Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto)
        return "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto") + "0" + "000";
    if (Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa)
        return "0" + std::string("00") + "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 3, "dias de baixa");
    return "3" + std::string("00") + "0" + "000";
}

std::string SegmentoP(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    // Without interest the code is "3", with zeros for date and amount; with interest but no date,
    // just the date is zeros.
    return Segmento(registro, 'P', t) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + DigitoAgenciaConta(conta, 12) + Z(t.NossoNumero, 20) +
           UmDigito(t.Operacao(), t) + "1" + "2" + EmissaoFebraban240(t.EmissaoBoleto) + A(t.NumeroDocumento, 15) +
           ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + "00000" + "0" +
           EspecieFebraban240(t.EspecieDocumento) + Aceite(t) + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "3") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + ProtestoBaixa(t) + "09" + "0000805076" + "1";
}

std::string SegmentoQ(const TkwTitulo& t, int registro) { return Segmento(registro, 'Q', t) + SacadoSegmentoQ(t.Sacado); }

// The fine from the day after the due date, its percentage with two implied decimals.
std::string SegmentoR(const TkwTitulo& t, int registro) {
    // Called when the percentage is positive, so the code "2" is fixed and no zero form is needed.
    // The date is calendar arithmetic and crosses month ends: due on 31 January gives 1 February.
    return Segmento(registro, 'R', t) + "0" + Zeros(8) + Zeros(15) + "0" + Zeros(8) + Zeros(15) + "2" +
           ddmmyyyy(t.DataVencimento + std::chrono::days{1}) + Centavos(t.PercMultaAtraso, 15) + Brancos(10) +
           Brancos(40) + Brancos(40) + Brancos(20) + Zeros(8) + Zeros(3) + Zeros(5) + " " + Zeros(12) + " " + " " +
           "0" + Brancos(9);
}

// Occurrence codes of two digits only ("AC" and the like are other occurrences).
TTipoOcorrencia TipoOcorrencia240(std::string_view codigo) {
    // Length and digits are both tested, so LerInteiro receives nothing but a two-digit number;
    // "06" is looked up as 6.
    if (codigo.size() != 2 || codigo.find_first_not_of("0123456789") != std::string_view::npos)
        return TTipoOcorrencia::toRetornoOutrasOcorrencias;
    return TipoOcorrenciaFebraban240(LerInteiro(codigo));
}


platform::Date Data8(std::string_view campo) {
    return campo == "00000000" || trim(campo).empty() ? kDataVazia : LerDataDDMMAAAA(campo);
}

}  // namespace

bool TkwBanco041::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB240) return GerarRemessaCNAB240(ACobranca, Remessa);
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco041::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // The file decides its own layout: LayoutArquivo is not consulted here, and it becomes laOutro
    // when the width is neither 400 nor 240.
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 400) return LerRetornoCNAB400(ACobranca, Retorno);
    if (tamanho == 240) return LerRetornoCNAB240(ACobranca, Retorno);
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBanco041::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const std::string letra = Carteira(primeiro);
    const bool r = letra == "R";
    AdicionarRegistro(Remessa,
                      "01REMESSA" + Brancos(17) + N(primeiro.Cedente.CodigoCedente, 13) + Brancos(7) +
                          A(primeiro.Cedente.Nome, 30) + "041BANRISUL" + Brancos(7) + ddmmyy(DataGravacao(ACobranca)) +
                          Brancos(9) + (r ? "0808" : "    ") + " " + (r ? "P" : " ") + " " +
                          (r ? A(primeiro.Convenio, 10) : Brancos(10)) + Brancos(268) + "000001",
                      kLargura);
    // The header is record 1. After the loop seq already holds the trailer's number: three titles
    // take 2, 3 and 4 and the trailer 5.
    std::int64_t seq = 2;
    platform::Currency total;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        // A title of another bank has no place in this bank's file.
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        AdicionarRegistro(Remessa, Detalhe(t, letra, seq++), kLargura);
        total += t.ValorDocumento;
    }
    AdicionarRegistro(Remessa, "9" + Brancos(26) + Centavos(total, 13) + Brancos(354) + N(seq, 6), kLargura);
    return true;
}

bool TkwBanco041::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno400(ACobranca, Retorno, 3, kCodigo, kNome);
    const std::string& h = Retorno[0];
    const std::string nome = trim(Copia(h, 47, 30));
    const std::string banco = Copia(h, 77, 3);
    const std::string data = Copia(h, 95, 6);
    // Six zeros mean no date; the file number below likewise takes zeros or blanks as 0, so that
    // neither reaches a parser.
    ACobranca.DataArquivo = platform::Timestamp{data == "000000" ? kDataVazia : LerDataDDMMAA(data)};
    const std::string numero = Copia(h, 386, 9);
    ACobranca.NumeroArquivo = numero == "000000000" || trim(numero).empty() ? 0 : LerInteiro(trim(numero));

    trabalho.FixarCabecalho();
    // The first and last records are left out. Adding 1 to i, and not taking 1 from the unsigned
    // size, keeps the test right for an empty list too.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        const std::string& l = Retorno[i];
        if (Copia(l, 1, 1) != "1") continue;
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 18, 4);
        titulo.NumeroDocumento = Copia(l, 38, 25);
        titulo.Carteira = Copia(l, 108, 1);
        titulo.OcorrenciaOriginal = Copia(l, 109, 2);
        const std::string ocorrido = Copia(l, 111, 6);
        titulo.DataOcorrencia = LerDataDDMMAAOuVazia(ocorrido);
        titulo.SeuNumero = Copia(l, 117, 10);
        // The bank returns the nosso número where the remittance carried it.
        titulo.NossoNumero = Copia(l, 63, 10);
        titulo.DataVencimento = Data2000(Copia(l, 147, 6));
        titulo.ValorDocumento = ValorOuZero(Copia(l, 153, 13));
        titulo.ValorDespesaCobranca = ValorOuZero(Copia(l, 176, 13));
        // The column at 267 is interest, except for occurrence "32", where it counts as other
        // expenses.
        if (const std::string juros = Copia(l, 267, 13); Zerado(juros)) {
            titulo.ValorMoraJuros = titulo.ValorOutrasDespesas = {};
        } else if (titulo.OcorrenciaOriginal == "32") {
            titulo.ValorOutrasDespesas = LerValor(juros);
        } else {
            titulo.ValorMoraJuros = LerValor(juros);
        }
        // Added and not assigned, since the block above may have put an amount there: with "32",
        // 5.00 at 267 and 3.00 at 189 give 8.00. This line must stay after that block.
        if (const std::string outras = Copia(l, 189, 13); !Zerado(outras)) titulo.ValorOutrasDespesas += LerValor(outras);
        titulo.ValorAbatimento = ValorOuZero(Copia(l, 228, 13));
        titulo.ValorDesconto = ValorOuZero(Copia(l, 241, 13));
        titulo.ValorPago = ValorOuZero(Copia(l, 254, 13));
        titulo.ValorOutrosCreditos = ValorOuZero(trim(Copia(l, 280, 13)));
        titulo.DataCredito = Data2000(Copia(l, 296, 6));
        titulo.MotivoRejeicaoComando = Copia(l, 383, 10);
        titulo.ValorIOF = {};
        // Name and bank come from the file header but are not stored in the work title before the
        // loop, so they are written into it for each title.
        titulo.Cedente.Nome = nome;
        titulo.Cedente.ContaBancaria.Banco.SetCodigo(banco);
        trabalho.Adicionar();
    }
    return true;
}

}  // namespace boleto

namespace boleto {

bool TkwBanco041::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco240(primeiro);
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    const std::string movimento =
        A(ACobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "0" + Brancos(9) + Cedente240(primeiro, 14) + A(kNome, 30) +
                          Brancos(10) + "1" + ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) +
                          N(ACobranca.NumeroArquivo, 6) + "103" + "00000" + Brancos(20) + movimento + Brancos(29),
                      k240);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "1" + "R" + "01" + "  " + "060" + " " + Cedente240(primeiro, 15) +
                          Brancos(40) + Brancos(40) + N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + Zeros(8) +
                          Brancos(33),
                      k240);
    int registro = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco240(t);
        AdicionarRegistro(Remessa, SegmentoP(t, ++registro), k240);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++registro), k240);
        // Interest alone brings no segment R here, since P carries it. Numbering runs on across
        // titles: one with a fine takes 1 to 3, and the next starts at 4.
        if (Positivo(t.PercMultaAtraso)) AdicionarRegistro(Remessa, SegmentoR(t, ++registro), k240);
    }
    AdicionarTrailers240(Remessa, kCodigo);
    return true;
}

bool TkwBanco041::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    // The general reader runs first; code and digit are set after it so that this bank's columns
    // prevail.
    LerCedenteHeader240(cedente, h);
    cedente.CodigoCedente = Copia(h, 33, 15);
    cedente.DigitoCodigoCedente = Copia(h, 48, 1);
    LerLoteRetorno240(ACobranca, Retorno);

    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // In the lot header the code starts one position later than in the file header, 34
            // against 33. FixarCabecalho runs again because the header data have changed since the
            // first call.
            cedente.CodigoCedente = Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        },
        [&](const std::string& l) {
            titulo.OcorrenciaOriginal = Copia(l, 16, 2);
            titulo.TipoOcorrencia = TipoOcorrencia240(titulo.OcorrenciaOriginal);
            titulo.NossoNumero = Copia(l, 38, 20);
            titulo.NumeroDocumento = Copia(l, 59, 15);
            titulo.DataVencimento = Data8(Copia(l, 74, 8));
            titulo.ValorDocumento = ValorSalvoZeros(Copia(l, 82, 15));
            titulo.SeuNumero = Copia(l, 106, 25);
            titulo.Sacado.TipoInscricao = LerTipoInscricao(Copia(l, 133, 1));
            titulo.Sacado.NumeroCPFCGC = Copia(l, 134, 15);
            titulo.Sacado.Nome = trim(Copia(l, 149, 40));
            titulo.ValorDespesaCobranca = ValorSalvoZeros(Copia(l, 199, 15));
            titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
        },
        [&](const std::string& l) {
            // IOF and paid amount are set after the shared reader, so the columns at 63 and 78
            // prevail for them.
            LerSegmentoUValores(titulo, l);
            titulo.ValorIOF = ValorSalvoZeros(Copia(l, 63, 15));
            titulo.ValorPago = ValorSalvoZeros(Copia(l, 78, 15));
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
