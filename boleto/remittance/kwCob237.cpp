/*
 * Writes and reads 400 and 240-column files for the bank described by qwVariante, whose Codigo,
 * Nome and Negativa steer the checks, headers and a few fields. GerarRemessa chooses by
 * LayoutArquivo; LerRetorno chooses by the width of the first record and sets LayoutArquivo to
 * match. Helpers return whole records or blocks of fixed width, and the writers own the sequence
 * numbers passed to them. Both readers fill one working title from TTituloRetorno and call
 * Adicionar to put it in ACobranca.Titulos.
 */
#include "boleto/remittance/kwCob237.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

using TVariante = TkwBanco237::TVariante;
// Applies to all records of the 400 layout except the detail of an agent title, which is 44
// columns longer.
constexpr std::size_t kLargura = 400;
// The detail of a title negotiated through a financial agent carries its access key after position 400.
constexpr std::size_t kLarguraAgente = 444;

// Values 1 and 2 only. Value 3 is no agent here, though Detalhe gives it a different document
// type, and a message record needs a value of 0 or less.
bool Agente(const TkwTitulo& t) { return t.CodAgFinan == 1 || t.CodAgFinan == 2; }

std::string Instrucoes(const TkwTitulo& t) {
    std::string texto;
    // Each line ends in a line break, the last one too. A title without instruction lines gives an
    // empty text, which GerarRemessaCNAB400 uses to decide on a message record.
    for (const std::string& linha : t.Instrucoes) texto += linha + "\r\n";
    return texto;
}

// Line breaks and tabs of the message become blanks.
std::string TextoMensagem(std::string texto) {
    std::string r;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A carriage return with its line feed becomes one blank, not two, so "A\r\nB" gives "A
        // B". The bound check protects a carriage return at the very end of the text.
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            r += ' ';
            ++i;
        } else {
            r += texto[i] == '\r' || texto[i] == '\t' ? ' ' : texto[i];
        }
    }
    return r;
}

// The fine as a percentage with two implied decimals, "2" before it.
std::string Multa(const TkwTitulo& t) {
    // Both results have five columns, as the detail expects: code and four digits.
    if (!Positivo(t.PercMultaAtraso)) return "00000";
    // Adding 50 before the division rounds half up to two decimals. A raw value of 23450, or 2.345
    // percent, gives 235 and the field "20235".
    const std::int64_t centesimos = (t.PercMultaAtraso.raw() + 50) / 100;
    // Four digits hold at most 99.99 percent. The test comes after rounding, so 99.995 percent,
    // which rounds to 10000, is refused as well.
    if (centesimos > 9999)
        Falhar("Percentual de multa " + t.PercMultaAtraso.toString() + " não cabe no campo do arquivo remessa");
    return "2" + N(centesimos, 4);
}

std::string Avalista(const TkwPessoa& a) {
    // A guarantor without inscription is dropped whole, name included. Both results fill 60
    // columns: 15 for the number, 2 blanks and 43 for the name.
    if (a.TipoInscricao == TTipoInscricao::tiNenhum) return Brancos(60);
    return N(a.NumeroCPFCGC, 15) + "  " + A(a.Nome, 43);
}

std::pair<std::string, std::string> InstrucoesProtesto(const TVariante& v, const TkwTitulo& t) {
    // Protest is tested first, so a title with both dates valid gets the protest instruction and
    // its negativation date is ignored. The pair is the instruction code and the days after the
    // due date: five days between the dates give Instrucao1 and 5.
    if (Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto)
        return {N(t.Instrucao1, 2), DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto")};
    // Needs all four conditions: a variant that supports it, a date, a date later than the due
    // date and the matching TipoProtesto. The code is the fixed "07"; Instrucao1 plays no part
    // here.
    if (v.Negativa && Depois0(t.DataNegativacao) && t.DataVencimento < t.DataNegativacao &&
        t.TipoProtesto == TTipoProtesto::tpNegativar)
        return {"07", DiasNoCampo(DiasEntre(t.DataVencimento, t.DataNegativacao), 2, "dias de negativação")};
    return {"00", "00"};
}

std::string Header(const TVariante& v, const TkwCobranca& c, const TkwTitulo& t) {
    // For an agent title the beneficiary code, bank code and file number are zeros, and the bank
    // name comes from the agent choice: a fixed name for 1, the variant's name for 2. The first
    // title decides this for the whole file.
    const bool agente = Agente(t);
    const std::string nomeBanco =
        agente ? (t.CodAgFinan == 1 ? "ATHENABANCO" : std::string(v.Nome)) : t.Cedente.ContaBancaria.Banco.Nome();
    return "01REMESSA01" + A("COBRANCA", 15) + (agente ? Zeros(20) : N(t.Cedente.CodigoCedente, 20)) +
           A(t.Cedente.Nome, 30) + (agente ? "000" : N(t.Cedente.ContaBancaria.Banco.Codigo(), 3)) + A(nomeBanco, 15) +
           ddmmyy(platform::dateOf(c.DataArquivo)) + Brancos(8) + "MX" + (agente ? Zeros(7) : N(c.NumeroArquivo, 7)) +
           Brancos(277) + N(1, 6);
}

std::string Detalhe(const TVariante& v, const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const TkwPessoa& s = t.Sacado;
    // The two codes fill columns 157 to 160. They are worked out together because the second, the
    // days, has a meaning only with the first.
    const auto [instrucao1, instrucao2] = InstrucoesProtesto(v, t);
    // An empty NossoNumero gives "1" in column 93 and a filled one "2", so the test must see the
    // title after the writer has removed its hyphen. Bank code columns 140 to 142 are filled for
    // agent titles only, the opposite of the header. Street, city and state share one 40-column
    // field, so a long street pushes the city out.
    std::string r = "1" + Zeros(19) + "0" + N(t.Carteira, 3) + N(conta.CodigoAgencia, 5) + N(conta.NumeroConta, 7) +
                    A(conta.DigitoConta, 1) + A(t.SeuNumero, 25) + Zeros(3) + Multa(t) + N(t.NossoNumero, 12) +
                    Zeros(10) + (t.NossoNumero.empty() ? "1" : "2") + "N" + Brancos(11) + "2" + Brancos(2) +
                    N(t.OcorrenciaOriginal, 2) + A(t.NumeroDocumento, 10) + ddmmyy(t.DataVencimento) +
                    Centavos(t.ValorDocumento, 13) + (Agente(t) ? N(conta.Banco.Codigo(), 3) : Zeros(3)) + Zeros(5) +
                    (t.CodAgFinan == 3 ? "02" : "01") + (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") +
                    ddmmyy(t.DataDocumento) + instrucao1 + instrucao2 + Centavos(t.ValorMoraJuros, 13) +
                    (Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000") + Centavos(t.ValorDesconto, 13) +
                    Zeros(13) + Centavos(t.ValorAbatimento, 13) + Inscricao400(s.TipoInscricao) +
                    N(s.NumeroCPFCGC, 14) + A(s.Nome, 40) +
                    A(s.Endereco.Rua + " " + s.Endereco.Cidade + "-" + s.Endereco.Estado.str(), 40) + Brancos(12) +
                    A(s.Endereco.CEP.str(), 8) + Avalista(t.SacadorAvalista) + N(seq, 6);
    // The key follows the sequence number, in columns 401 to 444. The writer must apply the same
    // Agente test when it passes the record width.
    if (Agente(t)) r += N(t.ChaveAcesso, 44);
    return r;
}

std::string RegistroMensagem(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    // The message takes 320 columns. Wallet, agency, account and NossoNumero follow at the end to
    // tie the record to the detail before it.
    return "2" + A(TextoMensagem(Instrucoes(t)), 320) + Brancos(45) + N(t.Carteira, 3) + N(conta.CodigoAgencia, 5) +
           N(conta.NumeroConta, 7) + A(conta.DigitoConta, 1) + N(t.NossoNumero, 12) + N(seq, 6);
}

TTipoOcorrencia TipoOcorrenciaRetorno(int codigo) {
    // Several codes share one result: 3, 24 and 99 are refused registrations, 27, 30 and 32
    // refused commands, 9 and 10 write-offs. Unknown codes give toRetornoOutrasOcorrencias instead
    // of failing. The texts in VerificaOcorrenciaOriginal are a separate table, so a new code
    // needs an entry in both; 73, for one, has a type here but no text there.
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3:
        case 24:
        case 99: return toRetornoRegistroRecusado;
        case 6: return toRetornoLiquidado;
        case 9:
        case 10: return toRetornoBaixado;
        case 11: return toRetornoTituloEmSer;
        case 12: return toRetornoAbatimentoConcedido;
        case 13: return toRetornoAbatimentoCancelado;
        case 14: return toRetornoVencimentoAlterado;
        case 15: return toRetornoLiquidadoEmCartorio;
        case 17: return toRetornoLiquidadoSemRegistro;
        case 18: return toRetornoAcertoDepositaria;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 21: return toRetornoDadosAlterados;
        case 23: return toRetornoEncaminhadoACartorio;
        case 27:
        case 30:
        case 32: return toRetornoComandoRecusado;
        case 28: return toRetornoDebitoTarifas;
        case 29: return toRetornoOcorrenciasPagador;
        case 33: return toRetornoRecebimentoInstrucaoAlterarDados;
        case 34: return toRetornoRetiradoDeCartorio;
        case 35: return toRetornoDesagendamentoDebitoAutomatico;
        case 40: return toRetornoEstornoPagamento;
        case 55: return toRetornoSustadoJudicial;
        case 68: return toRetornoAcertoDadosRateioCredito;
        case 69: return toRetornoCancelamentoDadosRateio;
        case 73: return toRetornoConfirmRecebPedNegat;
        case 74: return toRetornoConfirmExclNegat;
        default: return toRetornoOutrasOcorrencias;
    }
}

// CNAB 240.
constexpr std::size_t k240 = 240;

// Used for the first title before the headers are written and again for each title in the loop, as
// the file carries one bank code.
void ChecarBanco240(const TVariante& v, const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != v.Codigo)
        Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, v.Codigo, v.Nome}));
}

// Beneficiary fields shared by both headers: inscription, number, code, agency and account.
std::string Cedente240(const TkwTitulo& t, int larguraInscricao) {
    // larguraInscricao is the only difference between the two headers: 14 columns in the file
    // header and 15 in the batch header. Every field after it moves by one column as a result, so
    // column numbers cannot be shared between them.
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return Inscricao240(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, larguraInscricao) +
           N(t.Cedente.CodigoCedente, 20) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + " " + A(t.Cedente.Nome, 30);
}

std::string Inicio240(const TVariante& v, int registro, char segmento) {
    // Gives the first 15 columns of each segment; the occurrence code follows in 16 and 17. The
    // batch is fixed at "0001", as the writer opens just one.
    return std::string(v.Codigo) + "0001" + "3" + N(registro, 5) + segmento + " ";
}

std::string SegmentoP(const TVariante& v, const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    // As with protest, a date on or before the due date is no write-off date.
    const bool baixaData = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // Occurrence "02" asks for a write-off even without a date. Passing it through N first
    // compares it in its two-column form.
    const bool baixa = N(t.OcorrenciaOriginal, 2) == "02" || baixaData;
    // NossoNumero fills 20 columns in both forms: 12 digits and 8 zeros when t.Unicred is set,
    // else "009", 5 zeros and 12 digits. Protest code is "2" only for "U" and "1" for other
    // values, whereas the code 136 file gives "1" only for "C". The write-off block is four
    // columns: 30 days give "1" and 30, occurrence "02" without a date gives "1000", neither gives
    // "2000". The last column is blank when v.Negativa is set and zero otherwise.
    return Inicio240(v, registro, 'P') + N(t.OcorrenciaOriginal, 2) + N(conta.CodigoAgencia, 5) +
           N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + " " +
           (t.Unicred ? N(t.NossoNumero, 12) + Zeros(8) : "009" + Zeros(5) + N(t.NossoNumero, 12)) +
           UmDigito(t.Operacao(), t) + "1" + "2" + EmissaoFebraban240(t.EmissaoBoleto) + R(t.NumeroDocumento, 15) +
           ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + Zeros(5) + "0" +
           EspecieFebraban240(t.EspecieDocumento) + (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") +
           ddmmyyyy(t.DataDocumento) + (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "4") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) +
           (protesto ? (t.ProtestarEm == "U" ? "2" : "1") + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto") : "300") +
           (baixa ? "1" : "2") +
           // Without a write-off date there are no days to count.
           (baixaData ? DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 3, "dias de baixa") : Zeros(3)) + "09" + (v.Negativa ? Zeros(10) + " " : Zeros(11));
}

std::string SegmentoQ(const TVariante& v, const TkwTitulo& t, int registro) {
    const TkwPessoa& s = t.Sacado;
    const TkwPessoa& a = t.SacadorAvalista;
    // Number and name of the guarantor depend on this flag together, so leftover data in a
    // guarantor without inscription never reaches the record.
    const bool avalista = a.TipoInscricao != TTipoInscricao::tiNenhum;
    return Inicio240(v, registro, 'Q') + N(t.OcorrenciaOriginal, 2) + InscricaoSacado240(s.TipoInscricao) +
           N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) +
           Inscricao240(a.TipoInscricao) + (avalista ? N(a.NumeroCPFCGC, 15) : Zeros(15)) +
           (avalista ? A(a.Nome, 40) : Brancos(40)) + (v.Negativa ? Brancos(3) : "000") + Brancos(20) + Brancos(8);
}

std::string SegmentoR(const TVariante& v, const TkwTitulo& t, int registro) {
    // The first two groups, each a code, a date and an amount, are written as zeros. The third
    // holds the fine: code "2", the due date as its date, and the percentage passed through
    // Centavos.
    return Inicio240(v, registro, 'R') + N(t.OcorrenciaOriginal, 2) + "0" + "00000000" + Zeros(15) + "0" + "00000000" +
           Zeros(15) + "2" + ddmmyyyy(t.DataVencimento) + Centavos(t.PercMultaAtraso, 15) + Brancos(10) + Brancos(40) +
           Brancos(40) + Brancos(20) + Zeros(8) + Zeros(3) + Zeros(5) + " " + Zeros(12) + " " + " " + "3" + Brancos(9);
}

}  // namespace

std::string TkwBanco237::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    // Two blanks mean no occurrence and return an empty text before LerInteiro is reached.
    if (pOcorrencia == "  ") return {};
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "Entrada Confirmada"},
        {3, "Entrada Rejeitada"},
        {6, "Liquidação  normal"},
        {9, "Baixado Automaticamente via Arquivo"},
        {10, "Baixado conforme instruções da Agência"},
        {11, "Em Ser - Arquivo de Títulos pendentes"},
        {12, "Abatimento Concedido"},
        {13, "Abatimento Cancelado"},
        {14, "Vencimento Alterado"},
        {15, "Liquidação em Cartório"},
        {17, "Liquidação após baixa ou Título não registrado"},
        {18, "Acerto de Depositária"},
        {19, "Confirmação Recebimento Instrução de Protesto"},
        {20, "Confirmação Recebimento Instrução Sustação de Protesto"},
        {21, "Acerto do Controle do Participante"},
        {23, "Entrada do Título em Cartório"},
        {24, "Entrada rejeitada por CEP Irregular"},
        {27, "Baixa Rejeitada"},
        {28, "Débito de tarifas/custas"},
        {30, "Alteração de Outros Dados Rejeitados"},
        {32, "Instrução Rejeitada"},
        {33, "Confirmação Pedido Alteração Outros Dados"},
        {34, "Retirado de Cartório e Manutenção Carteira"},
        {35, "Desagendamento do débito automático"},
        {68, "Acerto dos dados do rateio de Crédito"},
        {69, "Cancelamento dos dados do rateio"},
    };
    const int codigo = LerInteiro(pOcorrencia);
    // The text gets the two-digit code in front: 2 gives "02-Entrada Confirmada". A code not in
    // the table gives an empty text, which is no error.
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return DoisDigitos(codigo) + "-" + std::string(texto);
    return {};
}

bool TkwBanco237::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        default: break;
    }
    // Reached for any layout the switch does not name, laOutro among them. No return follows, so
    // this relies on Falhar not coming back.
    Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
}

bool TkwBanco237::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    // Runs before the width is known, so a refused file leaves an empty list and not the titles of
    // an earlier read.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240) {
        // The width alone decides: whatever LayoutArquivo the caller had set is replaced before
        // the reader runs, and even an unsupported width leaves it changed, to laOutro.
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (tamanho != 400) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco237::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TVariante& v = qwVariante;
    Remessa.clear();
    // Stands for the header, whose number is fixed at 1. Each later record raises it first, so it
    // always holds the number of the last record written. Two titles, the first with a message,
    // give detail 2, message 3, detail 4 and trailer 5.
    std::int64_t seq = 1;
    AdicionarRegistro(Remessa, Header(v, ACobranca, ACobranca.Titulos[0]), kLargura);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        // Not const, because the hyphen is removed from the title itself and the change stays in
        // ACobranca after the call.
        TkwTitulo& t = ACobranca.Titulos[i];
        ++seq;
        if (CodigoBancoTitulo(t) != v.Codigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {v.Codigo, v.Nome}));
        // Removes the first hyphen only: "12345-6" becomes "123456". It has to come before Detalhe
        // and before the test for a message record, since both look at NossoNumero.
        if (const auto hifen = t.NossoNumero.find('-'); hifen != std::string::npos) t.NossoNumero.erase(hifen, 1);
        AdicionarRegistro(Remessa, Detalhe(v, t, seq), Agente(t) ? kLarguraAgente : kLargura);
        // A message record is written only for a title with CodAgFinan of 0 or less, with
        // instruction lines and without a NossoNumero. A title that already has its number sends
        // no message, even with instructions.
        if (t.CodAgFinan <= 0 && !Instrucoes(t).empty() && t.NossoNumero.empty())
            AdicionarRegistro(Remessa, RegistroMensagem(t, ++seq), kLargura);
    }
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(++seq, 6), kLargura);
    return true;
}

bool TkwBanco237::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    const TVariante& v = qwVariante;
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string& h = Retorno[0];
    // The first 19 columns must name a return file of collection; a remittance starts with
    // "01REMESSA01" and is refused here, before any field is read.
    if (Copia(h, 1, 19) != "02RETORNO01COBRANCA") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (Copia(h, 77, 3) != v.Codigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {v.Codigo, v.Nome}));
    // Name and bank code are kept in locals because they stand only in the header, while the loop
    // sets them on the working title for each detail.
    const std::string nomeCedente = trim(Copia(h, 47, 30));
    const std::string codigoBanco = Copia(h, 77, 3);
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAA(Copia(h, 95, 6))};
    try {
        ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 109, 5)));
    } catch (const platform::Exception&) {
        // An unreadable file number, such as blanks, becomes 0 and reading goes on. The file date
        // above has no such fallback.
        ACobranca.NumeroArquivo = 0;
    }
    trabalho.FixarCabecalho();
    // Leaves out the header and the last record, the trailer. The form i + 1 < size() is right for
    // a file of one record too: the loop does not run.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        const std::string& l = Retorno[i];
        if (Copia(l, 1, 1) != "1") continue;
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Cedente.ContaBancaria.Banco.SetCodigo(codigoBanco);
        titulo.Cedente.Nome = nomeCedente;
        titulo.Carteira = Copia(l, 22, 3);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 25, 5);
        titulo.Cedente.ContaBancaria.NumeroConta = Copia(l, 30, 7);
        titulo.Cedente.ContaBancaria.DigitoConta = Copia(l, 37, 1);
        titulo.SeuNumero = Copia(l, 38, 25);
        titulo.NossoNumero = Copia(l, 71, 12);
        titulo.OcorrenciaOriginal = Copia(l, 109, 2);
        // Text and type both come from the code read just above, so that assignment must stay
        // first.
        titulo.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
        titulo.TipoOcorrencia = TipoOcorrenciaRetorno(LerInteiro(titulo.OcorrenciaOriginal));
        // Uses the strict date reader, unlike due date and credit date below, which may be empty
        // in a valid record.
        titulo.DataOcorrencia = LerDataDDMMAA(Copia(l, 111, 6));
        titulo.NumeroDocumento = Copia(l, 117, 10);
        titulo.DataVencimento = LerDataDDMMAAOuVazia(Copia(l, 147, 6));
        titulo.ValorDocumento = LerValor(Copia(l, 153, 13));
        titulo.ValorDespesaCobranca = LerValor(Copia(l, 176, 13));
        titulo.ValorOutrasDespesas = LerValor(Copia(l, 189, 13));
        titulo.ValorIOF = LerValor(Copia(l, 215, 13));
        titulo.ValorAbatimento = LerValor(Copia(l, 228, 13));
        titulo.ValorDesconto = LerValor(Copia(l, 241, 13));
        titulo.ValorPago = LerValor(Copia(l, 254, 13));
        titulo.ValorMoraJuros = LerValor(Copia(l, 267, 13));
        titulo.ValorOutrosCreditos = LerValor(trim(Copia(l, 280, 13)));
        titulo.DataCredito = LerDataDDMMAAOuVazia(Copia(l, 296, 6));
        titulo.MotivoRejeicaoComando = Copia(l, 319, 2);
        trabalho.Adicionar();
    }
    return true;
}

bool TkwBanco237::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TVariante& v = qwVariante;
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco240(v, primeiro);
    const std::string movimento =
        A(ACobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20);
    // The file header takes 14 columns for the inscription number and the batch header after it
    // 15. Both describe the first title's beneficiary.
    AdicionarRegistro(Remessa,
                      std::string(v.Codigo) + "0000" + "0" + Brancos(9) + Cedente240(primeiro, 14) + A(v.Nome, 30) +
                          Brancos(10) + "1" + ddmmyyyy(platform::dateOf(ACobranca.DataArquivo)) +
                          hhmmss(ACobranca.DataArquivo) + N(ACobranca.NumeroArquivo, 6) + "084" + N("6250", 5) +
                          Brancos(20) + movimento + Brancos(29),
                      k240);
    AdicionarRegistro(Remessa,
                      std::string(v.Codigo) + "0001" + "1" + "R" + "01" + "  " + "042" + " " + Cedente240(primeiro, 15) +
                          Brancos(40) + Brancos(40) + N(ACobranca.NumeroArquivo, 8) +
                          ddmmyyyy(platform::dateOf(ACobranca.DataArquivo)) + Zeros(8) + Brancos(33),
                      k240);
    // Numbers segments through the batch without restarting. Since segment R is optional, it
    // cannot be worked out from the title index: a first title without R takes 1 and 2, and a
    // second with R takes 3, 4 and 5.
    int registro = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco240(v, t);
        AdicionarRegistro(Remessa, SegmentoP(v, t, ++registro), k240);
        AdicionarRegistro(Remessa, SegmentoQ(v, t, ++registro), k240);
        // Segment R carries the fine: a fine without interest must not be dropped.
        if (Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso))
            AdicionarRegistro(Remessa, SegmentoR(v, t, ++registro), k240);
    }
    // Must come last, after the final segment, as nothing may follow the trailers in the file.
    AdicionarTrailers240(Remessa, v.Codigo);
    return true;
}

bool TkwBanco237::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    const TVariante& v = qwVariante;
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 1, v.Codigo, v.Nome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    LerCedenteHeader240(cedente, h);
    // The code spans the same columns, 33 to 52, that Cedente240 fills in the file header. It is
    // set after LerCedenteHeader240 so that this value stands.
    cedente.CodigoCedente = Copia(h, 33, 20);
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAAAA(Copia(h, 144, 8))};
    ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 158, 6)));
    // The size is tested first, so a file with only a header is refused without touching a second
    // record. "T01" marks a return batch; the writer puts "R01" in these columns.
    if (Retorno.size() < 2 || Copia(Retorno[1], 9, 3) != "T01") Falhar(std::string(mensagens::kLoteInvalido));

    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno, [](const std::string&) {},
        [&](const std::string& l) {
            // Runs first because the description below needs OcorrenciaOriginal, and because the
            // wallet, number and reason columns of this bank must replace whatever it set.
            LerSegmentoTFebraban(titulo, l);
            titulo.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
            titulo.Carteira = Copia(l, 38, 3);
            titulo.NossoNumero = Copia(l, 46, 12);
            titulo.MotivoRejeicaoComando = trim(Copia(l, 214, 2));
        },
        [&](const std::string& l) { LerSegmentoUFebraban(titulo, l); },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
