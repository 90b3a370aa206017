/*
 * Writes and reads the collection files of bank 756, in its own CNAB 240 and 400 layouts and in
 * those of two carrier banks, numbers 1 and 237. GerarRemessa and LerRetorno choose the layout
 * from NroBancoCob and LayoutArquivo. The writers take the header from the first title, then add
 * the detail records and the trailers, with one running number through the details. The readers
 * put the header fields into the working title of a TTituloRetorno, and a shared walk over the
 * detail lines then refills that same title and calls Adicionar for each entry. Fields are found
 * by column alone, so the width of every piece matters to all that follow it on the line.
 */
#include "boleto/remittance/kwCob756.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

#include <charconv>
#include <chrono>

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

// Compared as text with columns cut from return headers and with the bank of a title, and also
// written as the first three characters of records in the own 240 layout, so its length is part of
// that layout.
constexpr std::string_view kCodigo = "756";
constexpr std::string_view kNome = "SICOOB";
constexpr std::string_view kLayoutInvalido = "Layout de arquivo inválido!";

// Both 400 writers call this for each title before its detail is built, so a title of another bank
// stops the file with a message instead of being written into it.
void ChecarBanco(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
}

// Whole days from b to a (a minus b), signed; the field keeps the sign and the last digits.
std::string DiasDe(platform::Date a, platform::Date b) { return N(std::to_string(platform::daysBetween(b, a)), 2); }

// Values other than the two named ones give "0". The result must stay one character: SegmentoP
// writes it twice in a row and SegmentoPBB once.
std::string Emissao(TEmissaoBoleto e) {
    switch (e) {
        case TEmissaoBoleto::ebBancoEmite: return "1";
        case TEmissaoBoleto::ebClienteEmite: return "2";
        default: return "0";
    }
}

std::string Aceite(const TkwTitulo& t) { return t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N"; }

// Species codes of the 240 layouts, two characters each; a species without a case here goes out as
// "99". Especie400 numbers the same species differently (a DuplicataMercantil is "02" here and
// "01" there), so the two tables can't be swapped.
std::string Especie240(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil: return "02";
        case edDuplicataServico: return "04";
        case edDuplicataServicoIndicacao: return "05";
        case edLetraCambio: return "07";
        case edNotaDebito: return "19";
        case edNotaPromissoria: return "12";
        case edRecibo: return "17";
        default: return "99";
    }
}

// Protest code of the segment P: "8" negativation, "1" protest, "3" neither.
char CodigoProtesto(const TkwTitulo& t) {
    // The protest type and its own date must agree: tpProtestar without a protest date falls
    // through to '3', even if a negativation date is set. GerarRemessaCNAB240 also picks the
    // species of the title from this result.
    if (t.TipoProtesto == TTipoProtesto::tpNegativar && Depois0(t.DataNegativacao)) return '8';
    if (t.TipoProtesto == TTipoProtesto::tpProtestar && Depois0(t.DataProtesto)) return '1';
    return '3';
}

// Three characters in every case: the code and two digits of days counted from the due date. A
// title due on 10 March with protest on 15 March gives "105"; with neither action it gives "300".
// Both P segments rely on this width.
std::string Protesto(const TkwTitulo& t) {
    const char codigo = CodigoProtesto(t);
    if (codigo == '8') return "8" + DiasDe(t.DataNegativacao, t.DataVencimento);
    if (codigo == '1') return "1" + DiasDe(t.DataProtesto, t.DataVencimento);
    return "300";
}

// The inscription of the payer or beneficiary in two characters.
std::string Inscricao2(TTipoInscricao tipo) {
    // There is no default, so each enumerator is handled by name and tiNenhum leaves the switch
    // for the "00" below it.
    switch (tipo) {
        case TTipoInscricao::tiPessoaFisica: return "01";
        case TTipoInscricao::tiPessoaJuridica: return "02";
        case TTipoInscricao::tiOutro: return "03";
        case TTipoInscricao::tiNenhum: break;
    }
    return "00";
}

// An amount with four implied decimals in a field of the width; one that does not fit is refused.
std::string QuatroDecimais(platform::Currency valor, int largura) {
    // raw() holds the amount scaled by 10000, so 2.5 becomes 25000 and is written as 025000 in six
    // digits. The largest value that fits six digits is 99.9999; 100 needs seven.
    const std::string r = std::to_string(valor.raw());
    // The check must come before N, which is given the bare digits and the width and would have no
    // way to tell an amount that is too large from one that fits. Negative amounts are refused as
    // well, since the field has no place for a sign.
    if (valor.raw() < 0 || r.size() > static_cast<std::size_t>(largura))
        Falhar("Valor " + valor.toString() + " não cabe no campo de " + std::to_string(largura) +
               " dígitos do arquivo remessa");
    return N(r, largura);
}

// ---- CNAB 240, own layout

std::string Conta240(const TkwContaBancaria& c) {
    // Nineteen characters: branch 5, its digit 1, account 12, its digit 1. The file header, the
    // lot header and the segment P share it, and LerRetornoCNAB240 reads the same four widths back
    // from column 53 on.
    return N(c.CodigoAgencia, 5) + A(c.DigitoAgencia, 1) + N(c.NumeroConta, 12) + A(c.DigitoConta, 1);
}

// Builds the first record of a title in the own layout, 240 characters by the sum of its pieces.
// EspecieDocumento is read here, so GerarRemessaCNAB240 has to set it before this call.
std::string SegmentoP(const TkwTitulo& t, int seq) {
    // Decides three fields together: the interest code ("2" for a percentage, "1" for an amount,
    // "0" for none), its date and its value. Without interest the date and value are zeros,
    // whatever DataMoraJuros holds.
    const bool juros = Positivo(t.ValorMoraJuros);
    // With a discount date the field is "1" and eight digits of date; without one it is nine
    // zeros, the same width, so the columns after it don't move. The discount amount is written in
    // both cases.
    const bool desconto = Depois0(t.DataDesconto);
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) +
           Conta240(t.Cedente.ContaBancaria) + " " + N(ExtrairDigitos(t.NossoNumero), 10) + N(t.ParcelaNossonumero, 2) +
           N(t.Carteira, 2) + "1" + Brancos(5) + A(t.Carteira, 1) + "0" + " " + Emissao(t.EmissaoBoleto) +
           Emissao(t.EmissaoBoleto) + A(t.NumeroDocumento, 15) + ddmmyyyy(t.DataVencimento) +
           Centavos(t.ValorDocumento, 15) + "00000" + " " + Especie240(t.EspecieDocumento) + Aceite(t) +
           ddmmyyyy(t.DataDocumento) + (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "0") +
           (juros ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) + (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) +
           (desconto ? "1" + ddmmyyyy(t.DataDesconto) : Zeros(9)) + Centavos(t.ValorDesconto, 15) +
           Centavos(t.ValorIOF, 15) + Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto(t) + "0" +
           Brancos(3) + "09" + Zeros(10) + " ";
}

// Payer record, written right after the P of the same title. The tax number and the postal code
// are reduced to their digits before they are padded. SacadorAvalista is not used: where
// SegmentoQBB writes that party, this layout gets zeros and blanks.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) +
           Inscricao240(s.TipoInscricao) + N(ExtrairDigitos(s.NumeroCPFCGC), 15) + A(s.Nome, 40) +
           A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) + N(ExtrairDigitos(s.Endereco.CEP.str()), 8) +
           A(s.Endereco.Cidade, 15) + A(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) + Brancos(40) + "000" +
           Brancos(28);
}

// Penalty record, added only for a title with a positive PercMultaAtraso. The penalty starts on
// the day after the due date, so a title due on 31 March carries 1 April. The earlier zero fields
// keep the penalty code at column 66.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + "R" + " " + N(t.OcorrenciaOriginal, 2) + "0" + Zeros(8) +
           Zeros(15) + "0" + Zeros(8) + Zeros(15) + "2" + ddmmyyyy(t.DataVencimento + std::chrono::days{1}) +
           Centavos(t.PercMultaAtraso, 15) + Brancos(110) + Zeros(8) + "000" + "00000" + " " + Zeros(12) + " " + " " +
           "0" + Brancos(9);
}

// ---- CNAB 240 of the collection carried by Banco do Brasil

std::string EspecieBB(TEspecieDocumento e) { return e == edDuplicataServicoIndicacao ? "99" : Especie240(e); }

// tiOutro becomes "00" here although Inscricao2 would answer "03". SegmentoQBB applies the same
// exception to the payer.
std::string InscricaoAvalistaBB(TTipoInscricao tipo) {
    return tipo == TTipoInscricao::tiOutro ? "00" : Inscricao2(tipo);
}

// The P record for carrier bank 1. It opens with seven zeros instead of the bank and lot, leaves
// the account area blank and gives the title number 17 digits. The species stays as the title has
// it, since the writer of this layout doesn't replace it.
std::string SegmentoPBB(const TkwTitulo& t, int seq) {
    // The interest codes are not those of SegmentoP: "1" means none here, "2" an amount and "3" a
    // percentage. No interest date is written; nine zeros follow the value in either case.
    const bool juros = Positivo(t.ValorMoraJuros);
    return Zeros(7) + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) + Brancos(23) +
           N(ExtrairDigitos(t.NossoNumero), 17) + "9" + EspecieBB(t.EspecieDocumento) + Emissao(t.EmissaoBoleto) + " " +
           A(t.NumeroDocumento, 15) + ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + "000000" +
           Aceite(t) + Brancos(2) + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "3" : "2") + Centavos(t.ValorMoraJuros, 15)
                  : "1" + Zeros(15)) +
           Zeros(9) + (Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) + Centavos(t.ValorDesconto, 15) +
           Brancos(15) + Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto(t) + "0000" + "09" +
           Zeros(10) + "0";
}

// Payer and guarantor in one record. The inscription type takes two characters and the number 14,
// against one and 15 in SegmentoQ, so the name starts at column 34 in both.
std::string SegmentoQBB(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    const TkwPessoa& a = t.SacadorAvalista;
    return Zeros(7) + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) +
           (s.TipoInscricao == TTipoInscricao::tiOutro ? "00" : Inscricao2(s.TipoInscricao)) +
           N(ExtrairDigitos(s.NumeroCPFCGC), 14) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) +
           N(ExtrairDigitos(s.Endereco.CEP.str()), 8) + A(s.Endereco.Cidade, 15) + A(s.Endereco.Estado.str(), 2) +
           InscricaoAvalistaBB(a.TipoInscricao) + N(ExtrairDigitos(a.NumeroCPFCGC), 14) + A(a.Nome, 40) + Brancos(31);
}

// ---- CNAB 400, own layout

std::string Comando400(const TkwTitulo& t) {
    // Only commands with a code in this layout pass. The two digits are written as they are into
    // the detail, so a new command needs its own case here before a title may carry it.
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaDebitarEmConta: return "34";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        case toRemessaDispensarJuros: return "11";
        case toRemessaAlterarNomeEnderecoSacado: return "12";
        case toRemessaAlterarNumeroControle: return "08";
        case toRemessaOutrasOcorrencias: return "31";
        default: break;
    }
    // A command the layout has no code for must not reach the bank as another one.
    Falhar(Mensagem(mensagens::kOcorrenciaInvalida, {t.NossoNumero, t.SeuNumero}));
}

// Species codes of the own 400 layout. A species without a case goes out as "99", so an addition
// to TEspecieDocumento is written without an error until it gets a code here.
std::string Especie400(TEspecieDocumento e) {
    switch (e) {
        case edApoliceSeguro: return "20";
        case edCheque: return "10";
        case edDuplicataMercantil: return "01";
        case edDuplicataRural: return "06";
        case edDuplicataServico: return "12";
        case edFatura: return "18";
        case edLetraCambio: return "08";
        case edMensalidadeEscolar: return "21";
        case edNotaDebito: return "13";
        case edNotaPromissoria: return "02";
        case edNotaSeguro: return "03";
        case edParcelaConsorcio: return "22";
        case edRecibo: return "05";
        case edTriplicataMercantil: return "14";
        case edTriplicataServico: return "15";
        case edWarrant: return "09";
        default: return "99";
    }
}

// The parcel of a document number: what follows its first hyphen, or all but its last character.
std::string Parcela(const std::string& numero) {
    // "000123-02" gives "02". Only the first hyphen counts, so "1-2-3" gives "2-3".
    const std::size_t hifen = numero.find('-');
    if (hifen != std::string::npos) return numero.substr(hifen + 1);
    // The length test keeps an empty number from asking for one character less than none; it then
    // gives an empty text.
    return platform::text::leftChars(numero,
                                     platform::text::length(numero) > 0 ? platform::text::length(numero) - 1 : 0);
}

// One title in one record of 400 characters. The title number lands in columns 63 to 74, the same
// place from which LerDetalhes400 takes it in a return of this layout. Comando400 and
// QuatroDecimais can fail while the text is being put together, and then nothing is added for this
// title.
std::string Detalhe400(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    const TkwPessoa& s = t.Sacado;
    // Only the date counts here, not TipoProtesto as in CodigoProtesto. The two digits near the
    // end are the days from the due date to the protest, or "00" without a date.
    const bool protesto = Depois0(t.DataProtesto);
    return "1" + std::string(t.Cedente.TipoInscricao == TTipoInscricao::tiPessoaFisica ? "01" : "02") +
           A(t.Cedente.NumeroCPFCGC, 14) + N(c.CodigoAgencia, 4) + A(c.DigitoAgencia, 1) + N(c.NumeroConta, 8) +
           A(c.DigitoConta, 1) + Zeros(6) + Brancos(25) + N(t.NossoNumero, 12) + N(Parcela(t.NumeroDocumento), 2) +
           "00" + Brancos(3) + " " + Brancos(3) + "000" + "0" + "00000" + "0" + Brancos(10) +
           (t.NossoNumero.empty() ? "1" : "2") + N(t.Carteira, 2) + Comando400(t) + N(t.NumeroDocumento, 10) +
           ddmmyy(t.DataVencimento) + Centavos(t.ValorDocumento, 13) + "756" + N(c.CodigoAgencia, 4) +
           A(c.DigitoAgencia, 1) + Especie400(t.EspecieDocumento) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "1" : "0") + ddmmyy(t.DataDocumento) + N(t.Instrucao1, 2) +
           N(t.Instrucao2, 2) + QuatroDecimais(t.ValorMoraJuros, 6) + QuatroDecimais(t.PercMultaAtraso, 6) + "2" +
           (Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : Zeros(6)) + Centavos(t.ValorDesconto, 13) + Z("9", 13) +
           Centavos(t.ValorAbatimento, 13) + (s.TipoInscricao == TTipoInscricao::tiPessoaFisica ? "01" : "02") +
           N(s.NumeroCPFCGC, 14) + A(s.Nome, 40) + A(s.Endereco.Rua, 37) + A(s.Endereco.Bairro, 15) +
           N(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + A(s.Endereco.Estado.str(), 2) + Brancos(40) +
           (protesto ? DiasDe(t.DataProtesto, t.DataVencimento) : "00") + " " + N(seq, 6);
}

// ---- CNAB 400 of the collection carried by Bradesco

bool Vortelma(const TkwTitulo& t) {
    // Picks the titles whose beneficiary is identified in another way. The name is put in upper
    // case first, so its spelling in the data may vary in case, and the text may stand anywhere in
    // it. It decides the identification both in the file header and in each detail.
    return platform::text::upper(t.Cedente.Nome).find("VORTELMA") != std::string::npos;
}

// One title in one record for carrier bank 237. The command is OcorrenciaOriginal as stored,
// without the table of Comando400. The title number sits in columns 71 to 82, where LerDetalhes400
// looks for it when its bradesco flag is set.
std::string DetalheBradesco(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    const TkwPessoa& s = t.Sacado;
    // Both forms are 17 characters, 4+5+1+6+1 or 9+1+7. A change to one width needs a matching
    // change within the same form, or the rest of the record shifts.
    const std::string beneficiario =
        Vortelma(t) ? N(t.Carteira, 4) + N(c.CodigoAgencia, 5) + N(c.DigitoAgencia, 1) + N(c.NumeroConta, 6) +
                          N(c.DigitoConta, 1)
                    : N(c.CodigoAgencia, 9) + N(c.DigitoAgencia, 1) + N(t.Cedente.CodigoCedente, 7);
    // A party without inscription is written "00" (not informed), never the code of the title before.
    return "1" + Zeros(19) + beneficiario + A(t.NumeroDocumento, 25) + "000" +
           (Positivo(t.PercMultaAtraso) ? "2" + Centavos(t.PercMultaAtraso, 4) : Zeros(5)) + N(t.NossoNumero, 12) +
           Zeros(10) + (t.NossoNumero.empty() ? "1" : "2") + "N" + Brancos(14) + N(t.OcorrenciaOriginal, 2) +
           A(t.NumeroDocumento, 10) + ddmmyy(t.DataVencimento) + Centavos(t.ValorDocumento, 13) + Zeros(8) + "01" +
           Aceite(t) + ddmmyy(t.DataDocumento) + N(t.Instrucao1, 2) + N(t.Instrucao2, 2) +
           Centavos(t.ValorMoraJuros, 13) + (Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : Zeros(6)) +
           Centavos(t.ValorDesconto, 13) + Zeros(13) + Centavos(t.ValorAbatimento, 13) + Inscricao2(s.TipoInscricao) +
           N(s.NumeroCPFCGC, 14) + A(s.Nome, 40) +
           A(s.Endereco.Rua + " " + s.Endereco.Cidade + "-" + s.Endereco.Estado.str(), 40) + Brancos(12) +
           Z(s.Endereco.CEP.str(), 8) + " " + N(t.SacadorAvalista.NumeroCPFCGC, 14) +
           Inscricao2(t.Cedente.TipoInscricao) + A(t.SacadorAvalista.Nome, 43) + N(seq, 6);
}

// Joins the instruction lines into one text for a fixed-width field. Lines "A" and "B" give "A B
// ", with a space after each line, the last one too. Without instructions the result is empty,
// which the writer takes as no message record; a single blank line already makes it non-empty.
std::string TextoInstrucoes(const TkwTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes) texto += linha + "\r\n";
    std::string r;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A carriage return with its line feed becomes one space and both are consumed; the index
        // moves a second step for that. A lone carriage return or a tab inside a line also becomes
        // a space, while a lone line feed is kept.
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            r += ' ';
            ++i;
        } else {
            r += texto[i] == '\r' || texto[i] == '\t' ? ' ' : texto[i];
        }
    }
    return r;
}

// ---- Readers

bool InteiroValido(std::string_view texto) {
    // Uses the parse itself as the test and drops its value. Only platform::Exception counts as
    // "not a number"; another kind of exception passes on to the caller.
    try {
        LerInteiro(texto);
        return true;
    } catch (const platform::Exception&) { return false; }
}

// For the 12-digit title number of the own 400 return: 999999999999 is far beyond the 2147483647
// that a 32-bit int can hold.
std::int64_t LerInteiro64(std::string_view texto) { return platform::decimalToInt64(texto); }

// Groups the bank's codes into fewer types: 3, 24 and 99 are refused entries, 9 and 10 write-offs,
// 27, 30 and 32 refused commands. Codes such as 35, 68 and 69, which VerificaOcorrenciaOriginal
// can describe, end in the default, so a new code may need an entry in both places.
TTipoOcorrencia TipoOcorrencia400(int codigo) {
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
        case 33: return toRetornoRecebimentoInstrucaoAlterarDados;
        case 34: return toRetornoRetiradoDeCartorio;
        default: return toRetornoOutrasOcorrencias;
    }
}

// Positions of the fields the two CNAB 240 returns place differently.
struct TPosicoes240 {
    // Columns count from 1, as Copia does. The tables below fill these members by position and all
    // have the same type, so a reordering here would compile and read the wrong columns. pago
    // belongs to the segment U, the others to the T.
    std::size_t operacao, tamOperacao, documento, seuNumero, vencimento, valor, inscricao, tamInscricao, cpf, tamCpf,
        nome, despesa, motivo, pago;
};
// The two tables differ by one column from documento on, because operacao is one character wide
// here and two in the other. inscricao and cpf trade a character (1+15 against 2+14), so nome
// keeps the same distance of one. pago follows no such rule.
constexpr TPosicoes240 kProprio{58, 1, 59, 106, 74, 82, 133, 1, 134, 15, 149, 199, 214, 78};
constexpr TPosicoes240 kBancoBrasil{58, 2, 60, 107, 75, 83, 134, 2, 136, 14, 150, 200, 215, 63};

// The walk of both CNAB 240 returns: from pInicio while below pFim, T with the U after it, a U
// alone; every line of another record type or segment passed over.
void LerDetalhes240(const TRegistros& Retorno, std::size_t pInicio, std::size_t pFim, const TPosicoes240& p,
                    TTituloRetorno& trabalho) {
    TkwTitulo& titulo = trabalho.Titulo();
    // Called once, after the caller has put the header fields into the working title and before
    // the first detail changes it. Header values must not be set later than this.
    trabalho.FixarCabecalho();
    const auto lerT = [&](const std::string& l) {
        titulo.OcorrenciaOriginal = Copia(l, 16, 2);
        titulo.DescricaoOcorrenciaOriginal = TkwBanco756::VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
        titulo.TipoOcorrencia = TipoOcorrenciaFebraban240(LerInteiro(titulo.OcorrenciaOriginal));
        titulo.NossoNumero = Copia(l, 38, 10);
        // Drops leading zeros, so "0000123456" becomes "123456". A number that LerInteiro refuses
        // stays as the text in the file instead of stopping the whole return.
        if (InteiroValido(titulo.NossoNumero)) titulo.NossoNumero = std::to_string(LerInteiro(titulo.NossoNumero));
        titulo.SetOperacao(static_cast<std::uint8_t>(LerInteiro(Copia(l, p.operacao, p.tamOperacao))));
        titulo.NumeroDocumento = trim(Copia(l, p.documento, 15));
        titulo.SeuNumero = trim(Copia(l, p.seuNumero, 25));
        titulo.DataVencimento = LerDataOuVazia8(Copia(l, p.vencimento, 8));
        titulo.ValorDocumento = LerValor(Copia(l, p.valor, 15));
        titulo.Sacado.TipoInscricao = LerTipoInscricao(Copia(l, p.inscricao, p.tamInscricao));
        titulo.Sacado.NumeroCPFCGC = Copia(l, p.cpf, p.tamCpf);
        titulo.Sacado.Nome = trim(Copia(l, p.nome, 40));
        titulo.ValorDespesaCobranca = LerValor(Copia(l, p.despesa, 15));
        titulo.MotivoRejeicaoComando = trim(Copia(l, p.motivo, 10));
        titulo.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
        titulo.Cedente.NumeroCPFCGC.clear();
    };
    const auto lerU = [&](const std::string& l) {
        // The same title object serves every entry, so both amounts are cleared first: only one of
        // them is assigned below, and the other would keep its earlier value.
        titulo.ValorOutrasDespesas = {};
        titulo.ValorMoraJuros = {};
        const platform::Currency juros = LerValor(Copia(l, 18, 15));
        // The operation comes from the T line, which is why T is read before its U. With operation
        // 4, interest of 5.00 and other expenses of 2.00 give ValorOutrasDespesas 7.00 and no
        // interest; with another operation they stay 5.00 in ValorMoraJuros and 2.00 in
        // ValorOutrasDespesas.
        if (titulo.Operacao() == 4) titulo.ValorOutrasDespesas = juros;
        else titulo.ValorMoraJuros = juros;
        titulo.ValorDesconto = LerValor(Copia(l, 33, 15));
        titulo.ValorAbatimento = LerValor(Copia(l, 48, 15));
        titulo.ValorPago = LerValor(Copia(l, p.pago, 15));
        // Adds to the value instead of replacing it, because for operation 4 the interest is
        // already in there.
        titulo.ValorOutrasDespesas += LerValor(trim(Copia(l, 108, 15)));
        titulo.ValorOutrosCreditos = LerValor(trim(Copia(l, 123, 15)));
        titulo.DataOcorrencia = LerDataDDMMAAAA(Copia(l, 138, 8));
        // A credit date is taken only for a settled title, by the type that the T line gave, and
        // only if the field is not all zeros. Otherwise DataCredito is not touched here.
        if (const std::string credito = Copia(l, 146, 8);
            titulo.TipoOcorrencia == toRetornoLiquidado && credito != "00000000")
            titulo.DataCredito = LerDataDDMMAAAA(credito);
    };
    std::size_t i = pInicio;
    while (i < pFim) {
        const std::string& l = Retorno[i];
        const std::string letra = Copia(l, 14, 1);
        if (Copia(l, 8, 1) != "3" || (letra != "T" && letra != "U")) {
            ++i;
            continue;
        }
        if (letra == "T") {
            lerT(l);
            ++i;
        }
        // Serves two cases: the U after a T just read, and a U standing alone, for which the index
        // has not moved yet. The bound is the size of the file and not pFim, so a T on the last
        // line of the range still gets its U from the line after it. A T without a U is added too.
        if (i < Retorno.size() && Copia(Retorno[i], 8, 1) == "3" && Copia(Retorno[i], 14, 1) == "U") lerU(Retorno[i++]);
        trabalho.Adicionar();
    }
}

// The CNAB 400 details of both returns, lines 1 to the second-last.
void LerDetalhes400(const TRegistros& Retorno, bool bradesco, TTituloRetorno& trabalho) {
    TkwTitulo& titulo = trabalho.Titulo();
    trabalho.FixarCabecalho();
    // Written as i + 1 < size so that an empty or one-line file gives no pass; size - 1 on an
    // empty list would wrap to a huge unsigned number.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        const std::string& l = Retorno[i];
        if (Copia(l, 1, 1) != "1") continue;
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Carteira = Copia(l, 22, 3);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 25, 5);
        titulo.Cedente.ContaBancaria.NumeroConta = Copia(l, 30, 7);
        titulo.Cedente.ContaBancaria.DigitoConta = Copia(l, 37, 1);
        // The own layout drops leading zeros by going through a number; with the bradesco flag the
        // 12 characters are kept as they stand, zeros included.
        titulo.NossoNumero = bradesco ? Copia(l, 71, 12) : std::to_string(LerInteiro64(Copia(l, 63, 12)));
        titulo.OcorrenciaOriginal = Copia(l, 109, 2);
        titulo.DescricaoOcorrenciaOriginal = TkwBanco756::VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
        titulo.TipoOcorrencia = TipoOcorrencia400(LerInteiro(titulo.OcorrenciaOriginal));
        titulo.DataOcorrencia = LerDataDDMMAA(Copia(l, 111, 6));
        titulo.SeuNumero = Copia(l, 117, 10);
        // Both numbers start at column 117. The own layout takes the first 7 of the 10 characters
        // as the document number, the other one all 10, so there SeuNumero and NumeroDocumento are
        // equal.
        titulo.NumeroDocumento = Copia(l, 117, bradesco ? 10 : 7);
        titulo.DataVencimento = LerDataDDMMAAOuVazia(Copia(l, 147, 6));
        titulo.ValorDocumento = LerValor(Copia(l, 153, 13));
        // Columns 176 to 188 mean different things: one 13-digit expense with the flag set, or a
        // 6-digit credit date followed by a 7-digit expense in the own layout. Reading them the
        // wrong way would give an amount made of date digits.
        if (bradesco) {
            if (const std::string credito = Copia(l, 296, 6); N(credito, 6) != "000000")
                titulo.DataCredito = LerDataDDMMAA(credito);
            titulo.ValorDespesaCobranca = LerValor(Copia(l, 176, 13));
        } else {
            // The date is day, month, year with two digits each, and the year is placed in the
            // 2000s: "150324" is 15 March 2024. A field of zeros leaves DataCredito alone.
            if (const std::string credito = Copia(l, 176, 6); N(credito, 6) != "000000")
                titulo.DataCredito = CodificarData(2000 + LerInteiro(Copia(credito, 5, 2)),
                                                   LerInteiro(Copia(credito, 3, 2)), LerInteiro(Copia(credito, 1, 2)));
            titulo.ValorDespesaCobranca = LerValor(Copia(l, 182, 7));
        }
        titulo.ValorOutrasDespesas = LerValor(Copia(l, 189, 13));
        titulo.ValorIOF = LerValor(Copia(l, 215, 13));
        titulo.ValorAbatimento = LerValor(Copia(l, 228, 13));
        titulo.ValorDesconto = LerValor(Copia(l, 241, 13));
        titulo.ValorPago = LerValor(Copia(l, 254, 13));
        titulo.ValorMoraJuros = LerValor(Copia(l, 267, 13));
        titulo.ValorOutrosCreditos = LerValor(trim(Copia(l, 280, 13)));
        titulo.MotivoRejeicaoComando = Copia(l, 319, 2);
        trabalho.Adicionar();
    }
}

// Checks that the file is a return of this bank before a header value is stored. It reads the
// first line at once, so the callers reject an empty file beforehand. The spelling with a cedilla
// is accepted for the own layout only.
void LerHeader400(TkwCobranca& ACobranca, const TRegistros& Retorno, bool bradesco, TkwTitulo& titulo) {
    const std::string& h = Retorno[0];
    const std::string texto = Copia(h, 1, 19);
    if (texto != "02RETORNO01COBRANCA" && (bradesco || texto != "02RETORNO01COBRANÇA"))
        Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    std::string banco = Copia(h, 77, 3);
    // A file from the carrier bears 237 with BANCOOB as its bank name. It is mapped to 756 here,
    // so it passes the next test and its titles belong to 756 and not to the carrier.
    if (bradesco && banco == "237" && Copia(h, 80, 7) == "BANCOOB") banco = kCodigo;
    if (banco != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    titulo.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    titulo.Cedente.Nome = trim(Copia(h, 47, 30));
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAA(Copia(h, 95, 6))};
    ACobranca.NumeroArquivo = LerInteiro(trim(bradesco ? Copia(h, 109, 5) : Copia(h, 101, 7)));
}

// Recognises the carrier's return by its first line: 400 characters, with the name right after the
// bank code. LerRetorno uses it both to detect the layout and to confirm it.
bool EhBradesco(const std::string& linha) { return Tamanho(linha) == 400 && Copia(linha, 80, 7) == "BANCOOB"; }

}  // namespace

// Text for the code of an occurrence, used by the 240 and the 400 walks. Two blanks are answered
// before any parsing, and a code that is not in the list gives an empty text, not an error.
std::string TkwBanco756::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    if (pOcorrencia == "  ") return {};
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "02-Entrada Confirmada"},
        {3, "03-Entrada Rejeitada"},
        {6, "06-Liquidação  normal"},
        {9, "09-Baixado Automaticamente via Arquivo"},
        {10, "10-Baixado conforme instruções da Agência"},
        {11, "11-Em Ser - Arquivo de Títulos pendentes"},
        {12, "12-Abatimento Concedido"},
        {13, "13-Abatimento Cancelado"},
        {14, "14-Vencimento Alterado"},
        {15, "15-Liquidação em Cartório"},
        {17, "17-Liquidação após baixa ou Título não registrado"},
        {18, "18-Acerto de Depositária"},
        {19, "19-Confirmação Recebimento Instrução de Protesto"},
        {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
        {21, "21-Acerto do Controle do Participante"},
        {23, "23-Entrada do Título em Cartório"},
        {24, "24-Entrada rejeitada por CEP Irregular"},
        {27, "27-Baixa Rejeitada"},
        {28, "28-Débito de tarifas/custas"},
        {30, "30-Alteração de Outros Dados Rejeitados"},
        {32, "32-Instrução Rejeitada"},
        {33, "33-Confirmação Pedido Alteração Outros Dados"},
        {34, "34-Retirado de Cartório e Manutenção Carteira"},
        {35, "35-Desagendamento do débito automático"},
        {68, "68-Acerto dos dados do rateio de Crédito"},
        {69, "69-Cancelamento dos dados do rateio"},
    };
    // The comparison is by number, so a leading zero in the file makes no difference.
    const int codigo = LerInteiro(pOcorrencia);
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return std::string(texto);
    return {};
}

// The carrier decides first, then the layout. Number 1 goes only with 240 and 237 only with 400;
// any other number takes the own layouts. A pair without a writer ends in the failure at the
// bottom.
bool TkwBanco756::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    const TLayoutArquivo layout = ACobranca.LayoutArquivo;
    if (ACobranca.NroBancoCob == 1) {
        if (layout == TLayoutArquivo::laCNAB240) return GerarRemessaCNAB240BancoBrasil(ACobranca, Remessa);
    } else if (ACobranca.NroBancoCob == 237) {
        if (layout == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400Bradesco(ACobranca, Remessa);
    } else if (layout == TLayoutArquivo::laCNAB240) {
        return GerarRemessaCNAB240(ACobranca, Remessa);
    } else if (layout == TLayoutArquivo::laCNAB400) {
        return GerarRemessaCNAB400(ACobranca, Remessa);
    }
    // Falhar has to leave by exception: there is no return after it in a function that must give a
    // bool. The same holds at the end of LerRetorno and of Comando400.
    Falhar(std::string(kLayoutInvalido));
}

bool TkwBanco756::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    // The list is emptied before the checks, so a refused file leaves it without titles and not
    // with those of an earlier return.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const TLayoutArquivo layout = ACobranca.LayoutArquivo;
    const std::size_t tamanho = Tamanho(Retorno[0]);
    // With laOutro the content of the first line decides, before NroBancoCob is looked at. Any
    // other file with laOutro goes on through the tests below and is refused.
    if (layout == TLayoutArquivo::laOutro && EhBradesco(Retorno[0]))
        return LerRetornoCNAB400Bradesco(ACobranca, Retorno);
    // From here on the configured carrier, the layout and the length of the first line must agree.
    // Only the first line is measured; the lengths of later ones are not checked here.
    if (ACobranca.NroBancoCob == 1) {
        if (layout != TLayoutArquivo::laCNAB240) Falhar(std::string(kLayoutInvalido));
        if (tamanho != 240) Falhar("O retorno não é um arquivo válido para o SICOOB - Banco do Brasil!");
        return LerRetornoCNAB240BancoBrasil(ACobranca, Retorno);
    }
    if (ACobranca.NroBancoCob == 237) {
        if (layout != TLayoutArquivo::laCNAB400) Falhar(std::string(kLayoutInvalido));
        if (!EhBradesco(Retorno[0])) Falhar("O retorno não é um arquivo válido para o SICOOB - Bradesco!");
        return LerRetornoCNAB400Bradesco(ACobranca, Retorno);
    }
    if (layout == TLayoutArquivo::laCNAB240) {
        if (tamanho != 240) Falhar("O retorno não é um arquivo válido para o SICOOB - 240!");
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (layout == TLayoutArquivo::laCNAB400) {
        if (tamanho != 400) Falhar("O retorno não é um arquivo válido para o SICOOB - 400!");
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    Falhar(std::string(kLayoutInvalido));
}

// Writes the file header, the lot header, two or three segments per title and the trailers. It
// needs at least one title, since the first supplies the beneficiary of both headers. The list it
// fills is cleared at the start; a failure halfway leaves the records added so far.
bool TkwBanco756::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    const std::string inscricao = Inscricao240(ced.TipoInscricao);
    const std::string cpf = ExtrairDigitos(ced.NumeroCPFCGC);
    const platform::Timestamp agora = MomentoGravacao(ACobranca);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "0" + Brancos(9) + inscricao + N(cpf, 14) + Brancos(20) +
                          Conta240(ced.ContaBancaria) + "0" + A(ced.Nome, 30) + A(kNome, 30) + Brancos(10) + "1" +
                          ddmmyyyy(platform::dateOf(agora)) + hhmmss(agora) + N(1, 6) + "081" + "00000" + Brancos(69),
                      240);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "1" + "R" + "01" + "  " + "040" + " " + inscricao + N(cpf, 15) +
                          Brancos(20) + Conta240(ced.ContaBancaria) + " " + A(ced.Nome, 30) + Brancos(80) +
                          N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(platform::dateOf(ACobranca.DataArquivo)) + Zeros(8) +
                          Brancos(33),
                      240);
    // Counts segments, not titles, and runs on through the whole lot. If only the first of two
    // titles has a penalty, its P, Q and R are 1, 2 and 3, and the P and Q of the second are 4 and
    // 5.
    int seq = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        // Replaces the species in the caller's title, not in a copy, so it is still changed after
        // the call. A title with protest or negativation becomes DuplicataServicoIndicacao, which
        // Especie240 writes as "05"; the others become DuplicataMercantil, "02".
        t.EspecieDocumento = CodigoProtesto(t) == '3' ? edDuplicataMercantil : edDuplicataServicoIndicacao;
        AdicionarRegistro(Remessa, SegmentoP(t, ++seq), 240);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++seq), 240);
        if (Positivo(t.PercMultaAtraso)) AdicionarRegistro(Remessa, SegmentoR(t, ++seq), 240);
    }
    // Comes last because the trailers are built on the list of records, which must already hold
    // every detail.
    AdicionarTrailers240(Remessa, kCodigo);
    return true;
}

// Writes one lot only: a header of type 1, a P and a Q per title, and a trailer of type 5, without
// a file header before or a file trailer after them. As the other writers do, it needs at least
// one title for the header.
bool TkwBanco756::GerarRemessaCNAB240BancoBrasil(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "1" + "R" + Zeros(7) + Brancos(2) +
                          N(ced.ContaBancaria.CodigoAgencia, 4) + N(ced.CodigoCedente, 7) +
                          N(ced.ContaBancaria.NumeroConta + ced.ContaBancaria.DigitoConta, 11) + Brancos(30) +
                          A(ced.Nome, 30) + Brancos(80) + Zeros(8) + ddmmyyyy(DataGravacao(ACobranca)) + Zeros(11) +
                          Brancos(33),
                      240);
    int seq = 0;
    platform::Currency soma;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        AdicionarRegistro(Remessa, SegmentoPBB(t, ++seq), 240);
        AdicionarRegistro(Remessa, SegmentoQBB(t, ++seq), 240);
        soma = soma + t.ValorDocumento;
    }
    // The quantity is two segments per title plus the header and this trailer: three titles give
    // 8. A further segment per title would have to change this formula. The sum is that of
    // ValorDocumento over the titles written above.
    AdicionarRegistro(Remessa,
                      Zeros(7) + "5" + Brancos(9) + N(2 * ACobranca.Titulos.Count() + 2, 6) + Centavos(soma, 17) +
                          Zeros(6) + Brancos(194),
                      240);
    return true;
}

// One record per title between a header and a trailer. The columns of date, name and file number
// in this header are those that LerHeader400 reads from a return of the same layout.
bool TkwBanco756::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    AdicionarRegistro(Remessa,
                      "01REMESSA01COBRANÇA" + Brancos(7) + N(ced.ContaBancaria.CodigoAgencia, 4) +
                          N(ced.ContaBancaria.DigitoAgencia, 1) + N(ced.CodigoCedente, 8) +
                          A(ced.DigitoCodigoCedente, 1) + Brancos(6) + A(ced.Nome, 30) + A("756BANCOOBCED", 18) +
                          ddmmyy(platform::dateOf(ACobranca.DataArquivo)) + N(ACobranca.NumeroArquivo, 7) +
                          Brancos(287) + "000001",
                      400);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        AdicionarRegistro(Remessa, Detalhe400(t, i + 2), 400);
    }
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(ACobranca.Titulos.Count() + 2, 6), 400);
    return true;
}

bool TkwBanco756::GerarRemessaCNAB400Bradesco(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    // Twenty characters in both forms, 20 or 12+1+7. The first title decides the form for the
    // header, while each detail tests its own title again.
    const std::string empresa =
        Vortelma(primeiro)
            ? N(ced.CodigoCedente, 20)
            : N(ced.ContaBancaria.CodigoAgencia, 12) + N(ced.ContaBancaria.DigitoAgencia, 1) + N(ced.CodigoCedente, 7);
    AdicionarRegistro(Remessa,
                      "01REMESSA01" + A("COBRANCA", 15) + empresa + A(primeiro.SacadorAvalista.Nome, 30) +
                          N(ced.ContaBancaria.Banco.Codigo(), 3) + A(ced.ContaBancaria.Banco.Nome(), 15) +
                          ddmmyy(platform::dateOf(ACobranca.DataArquivo)) + Brancos(8) + "SX" +
                          N(ACobranca.NumeroArquivo, 7) + Brancos(277) + "000001",
                      400);
    // A running counter, not the index as in GerarRemessaCNAB400, because a title may give one
    // record or two. It starts at 1 for the header and is raised just before each record.
    std::int64_t seq = 1;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        // Takes the first hyphen out of the caller's title itself, so the change outlives the
        // call. It must happen before the detail is built, which writes the number as it stands.
        if (const std::size_t hifen = t.NossoNumero.find('-'); hifen != std::string::npos)
            t.NossoNumero.erase(hifen, 1);
        AdicionarRegistro(Remessa, DetalheBradesco(t, ++seq), 400);
        // The message record goes out only for a title without a number of its own and with
        // instructions. Two such titles give records 2 to 5 and a trailer numbered 6.
        if (const std::string texto = TextoInstrucoes(t); !texto.empty() && t.NossoNumero.empty())
            AdicionarRegistro(Remessa, "2" + A(texto, 320) + Brancos(45) + N(t.Carteira, 3) + Brancos(25) + N(++seq, 6),
                              400);
    }
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(++seq, 6), 400);
    return true;
}

bool TkwBanco756::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // A reference into trabalho, so the header values set through it reach the walk without being
    // passed on. They have to be stored before LerDetalhes240 is called.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string& h = Retorno[0];
    if (Copia(h, 1, 3) != kCodigo && Copia(h, 143, 1) != "2")
        Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (Copia(h, 1, 3) != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    TkwContaBancaria& conta = titulo.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(Copia(h, 1, 3));
    // The same columns in which GerarRemessaCNAB240 writes the account of the file header: branch
    // from 53, account from 59, each followed by its digit.
    conta.CodigoAgencia = Copia(h, 53, 5);
    conta.DigitoAgencia = Copia(h, 58, 1);
    conta.NumeroConta = Copia(h, 59, 12);
    conta.DigitoConta = Copia(h, 71, 1);
    titulo.Cedente.Nome = trim(Copia(h, 73, 30));
    titulo.Cedente.CodigoCedente.clear();
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAAAA(Copia(h, 144, 8))};
    ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 158, 6)));
    // The range stops before the last three lines, and the size test keeps the unsigned
    // subtraction from wrapping on a shorter file. With two headers, one T and U pair and two
    // trailers, six lines in all, the range ends before index 3: the T at 2 is read and brings in
    // its U at 3.
    LerDetalhes240(Retorno, 0, Retorno.size() >= 3 ? Retorno.size() - 3 : 0, kProprio, trabalho);
    return true;
}

bool TkwBanco756::LerRetornoCNAB240BancoBrasil(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string& h = Retorno[0];
    // The ninth character tells the direction: GerarRemessaCNAB240BancoBrasil writes the same
    // first eight and then "R". Bank, lot, record type and direction are thus tested at once.
    if (Copia(h, 1, 9) != "75600001T") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    TkwContaBancaria& conta = titulo.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(Copia(h, 1, 3));
    conta.CodigoAgencia = Copia(h, 19, 3);
    conta.DigitoAgencia = Copia(h, 22, 1);
    conta.NumeroConta = Copia(h, 30, 10);
    conta.DigitoConta = Copia(h, 40, 1);
    titulo.Cedente.Nome = trim(Copia(h, 71, 30));
    titulo.Cedente.CodigoCedente = Copia(h, 23, 7);
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAAAA(Copia(h, 189, 8))};
    ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 181, 8)));
    LerDetalhes240(Retorno, 1, Retorno.size() >= 2 ? Retorno.size() - 2 : 0, kBancoBrasil, trabalho);
    return true;
}

bool TkwBanco756::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // The order is fixed: LerHeader400 checks the file and fills the working title, and
    // LerDetalhes400 then starts from that title. The flag must be the same in both calls, or
    // header and details would be read by different column rules.
    LerHeader400(ACobranca, Retorno, false, titulo);
    LerDetalhes400(Retorno, false, trabalho);
    return true;
}

// Same sequence as the own 400 layout, with the flag set. That changes which header text is
// accepted, the mapping of the bank code, where the file number stands, and the title number,
// credit date and expense columns of the details.
bool TkwBanco756::LerRetornoCNAB400Bradesco(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    LerHeader400(ACobranca, Retorno, true, titulo);
    LerDetalhes400(Retorno, true, trabalho);
    return true;
}

}  // namespace boleto
