/*
 * Builds remittance files for bank codes 136 and 091 and reads their return files, as fixed-width
 * records of 240 or 400 columns. GerarRemessa picks a writer from LayoutArquivo, where laOutro
 * means a second 240-column layout, and LerRetorno picks a reader from the width of the first
 * record. The flag qw091 selects the bank code and, in the first 240 layout, which segment
 * builders run. Writers join fields end to end, so changing the width of one field moves the
 * columns after it. Readers fill one working title held by TTituloRetorno and add it to
 * ACobranca.Titulos as the records go by.
 */
#include "boleto/remittance/kwCob136.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

// Goes into messages and the checks of return files. The record headers below spell their own bank
// name, so a change here does not alter a written file.
constexpr std::string_view kNome = "Unicred";

// The code in the records and the code the messages name.
struct TBanco {
    std::string registro;
    std::string mensagem;
};
// With b091 set, comparisons and records use "091" while messages show "91". Comparing a title's
// code with mensagem would therefore reject valid 091 titles; for 136 the two strings are equal.
TBanco Banco(bool b091) { return b091 ? TBanco{"091", "91"} : TBanco{"136", "136"}; }

// The 240 writers call this on the first title before its data goes into the headers, and again on
// each title in the loop, because one file may hold titles of a single bank code only.
void ChecarBanco240(const TkwTitulo& t, const TBanco& b) {
    if (CodigoBancoTitulo(t) != b.registro)
        Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, b.mensagem, kNome}));
}

// The caller passes the text for a production file, since the layouts differ: the first 240 layout
// passes an empty text, the second "REMESSA-PRODUCAO". Either way the field takes 20 columns.
std::string Teste(const TkwCobranca& c, std::string_view producao) {
    return A(c.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : producao, 20);
}

std::string Juros(const TkwTitulo& t) {
    // No positive interest gives "4", whatever TipoJuros says. The segment builders apply the same
    // test to the amount, so code "4" goes with an amount of zeros. A positive value gives "2" for
    // a percentage and "1" for any other type.
    if (!Positivo(t.ValorMoraJuros)) return "4";
    return t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1";
}

std::string Desconto(const TkwTitulo& t) {
    // Both branches return 24 columns: code 1, date 8, amount 15. Without a positive discount the
    // date is dropped too, even if DataDesconto is set.
    if (!Positivo(t.ValorDesconto)) return "0" + Zeros(8) + Zeros(15);
    // A positive discount with no date keeps code "1" and puts eight zeros in the date columns, so
    // the amount still starts at the tenth column of the block.
    return "1" + (Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) + Centavos(t.ValorDesconto, 15);
}

// Protest code and term: "1" for calendar days ("C") where the layout tells them apart, else "2";
// "3" without a protest date after the due date.
std::string Protesto(const TkwTitulo& t, bool distinguirDias) {
    // A protest date equal to or before the due date counts as no protest, which keeps the day
    // count below above zero. "300" already holds the code "3" and two zeros for the days.
    if (!Depois0(t.DataProtesto) || !(t.DataVencimento < t.DataProtesto)) return "300";
    // With distinguirDias false the code is "1" whatever ProtestarEm holds. A protest date five
    // days after the due date gives code "1" and 5 days for "C", but code "2" and the same 5 days
    // for another value when the layout tells them apart.
    const std::string codigo = !distinguirDias || t.ProtestarEm == "C" ? "1" : "2";
    return codigo + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto");
}

std::string Especie240(TEspecieDocumento e) { return EspecieFebraban240(e); }

// ---- First CNAB 240 layout of code 136

std::string SegmentoP136(const TkwTitulo& t, bool cobexpress, int seq) {
    // The account comes from the title's own Cedente, not from the first title that fills the file
    // headers.
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    // The first 17 columns (bank, batch "0001", record type "3", sequence, segment letter, blank,
    // occurrence) are the same in the P, Q and R segments of this file; the pieces add up to 240.
    // With cobexpress the document number is cut to a 10-column field behind 5 blanks, which keeps
    // the 15 columns of the normal form, so the due date starts at column 78 in both cases.
    return "136" + std::string("0001") + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) +
           N(c.CodigoAgencia, 5) + N(c.DigitoAgencia, 1) + N(c.NumeroConta, 12) + N(c.DigitoConta, 1) + "0" +
           N(t.NossoNumero, 11) + Brancos(8) + A(t.Carteira, 2) + Brancos(4) +
           (cobexpress ? Brancos(5) + N(t.NumeroDocumento, 10) : N(t.NumeroDocumento, 15)) +
           ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + Brancos(5) + " " + "N" + " " + "N" +
           ddmmyyyy(t.DataDocumento) + Juros(t) + Brancos(8) +
           (Positivo(t.ValorMoraJuros) ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + Desconto(t) + Brancos(15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto(t, true) + Brancos(4) + "09" + Zeros(10) +
           " ";
}

// Columns 154 to 169, after the state, repeat the payer's own inscription code and number. The 091
// segment Q and the one of the second layout write a fixed digit and 15 zeros there instead.
std::string SegmentoQ136(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    const std::string inscricao = InscricaoSacado240(s.TipoInscricao);
    return "136" + std::string("0001") + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) + inscricao +
           N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) + inscricao +
           N(s.NumeroCPFCGC, 15) + Brancos(71);
}

// Carries the fine after a fixed "2" and 8 blank date columns, with the percentage passed through
// Centavos into 15 columns. GerarRemessaCNAB240 writes it for each title of code 136, so a title
// without a fine still uses up a sequence number.
std::string SegmentoR136(const TkwTitulo& t, int seq) {
    return "136" + std::string("0001") + "3" + N(seq, 5) + "R" + " " + N(t.OcorrenciaOriginal, 2) + Brancos(48) + "2" +
           Brancos(8) + Centavos(t.PercMultaAtraso, 15) + Brancos(151);
}

// ---- First CNAB 240 layout of code 091

std::string SegmentoP091(const TkwTitulo& t, int seq) {
    // Column positions match SegmentoP136, but the fillers do not: zeros replace blanks after the
    // wallet, in the interest date and before the rebate. The two builders cannot be merged by
    // swapping the bank code alone.
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    // Protesto gets false here, so ProtestarEm has no effect for code 091 and a valid protest date
    // yields code "1". In SegmentoP136 the same title may yield "2".
    return "091" + std::string("0001") + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) +
           N(c.CodigoAgencia, 5) + N(c.DigitoAgencia, 1) + N(c.NumeroConta, 12) + N(c.DigitoConta, 1) + " " +
           N(t.NossoNumero, 11) + Brancos(8) + A(t.Carteira, 2) + Zeros(4) + N(t.NumeroDocumento, 15) +
           ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + Brancos(5) + " " + "00" + "N" +
           ddmmyyyy(t.DataDocumento) + Juros(t) + Zeros(8) +
           (Positivo(t.ValorMoraJuros) ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + Desconto(t) + Zeros(15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto(t, false) + "0" + Brancos(3) + "09" +
           Zeros(10) + " ";
}

// Unlike SegmentoQ136, this one does not repeat the payer in columns 154 to 169; it writes "1" and
// 15 zeros.
std::string SegmentoQ091(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    return "091" + std::string("0001") + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) +
           InscricaoSacado240(s.TipoInscricao) + N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) +
           A(s.Endereco.Bairro, 15) + Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) +
           R(s.Endereco.Estado.str(), 2) + "1" + Zeros(15) + Brancos(71);
}

// ---- Second CNAB 240 layout

std::string Emissao(const TkwTitulo& t) {
    // Each result fills two columns, 61 and 62 of segment P. A new value of TEmissaoBoleto needs
    // its own case here, or titles that use it stop the remittance.
    switch (t.EmissaoBoleto) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return "20";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return "51";
    }
    // No return follows, so the function relies on Falhar not coming back.
    Falhar(Mensagem(mensagens::kEmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

std::string SegmentoPOutro(const TkwTitulo& t, const TBanco& b, int seq) {
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    // One flag drives both the interest date and the interest amount, so neither is filled without
    // the other's condition; Juros tests the same value for the code in front of them.
    const bool juros = Positivo(t.ValorMoraJuros);
    // Write-off needs a date later than the due date. A date on the due date itself counts as
    // none.
    const bool baixa = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // Identifies the beneficiary by CodigoCedente in 6 columns and 11 zeros, where the first
    // layout has account number and digit. Protesto tells calendar days apart only when the record
    // code is "136". The write-off block is always four columns: 30 days after the due date gives
    // "1" and 30 in three columns, no write-off gives "2000".
    return b.registro + "0001" + "3" + N(seq, 5) + "P" + " " + N(t.OcorrenciaOriginal, 2) + N(c.CodigoAgencia, 5) +
           N(c.DigitoAgencia, 1) + N(t.Cedente.CodigoCedente, 6) + Zeros(11) + N(t.Carteira, 2) +
           N(t.NossoNumero, 15) + UmDigito(t.Operacao(), t) + "1" + "2" + Emissao(t) + N(t.NumeroDocumento, 11) +
           Brancos(4) + ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + Zeros(5) + "0" +
           Especie240(t.EspecieDocumento) + (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") +
           ddmmyyyy(t.DataDocumento) + Juros(t) +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + Desconto(t) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto(t, b.registro == "136") +
           (baixa ? "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 3, "dias de baixa") : "2000") + "09" + Z("", 10) + " ";
}

// Takes the bank code from b, as this layout serves both 136 and 091. Columns 154 to 169 hold "0"
// and 15 zeros, so no guarantor is written even when the title has one.
std::string SegmentoQOutro(const TkwTitulo& t, const TBanco& b, int seq) {
    const TkwPessoa& s = t.Sacado;
    return b.registro + "0001" + "3" + N(seq, 5) + "Q" + " " + N(t.OcorrenciaOriginal, 2) +
           InscricaoSacado240(s.TipoInscricao) + N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) +
           A(s.Endereco.Bairro, 15) + Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) +
           R(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) + Brancos(71);
}

// ---- Trailers of both CNAB 240 layouts

void Trailers240(TRegistros& Remessa, const std::string& banco, int zerosLote, bool zerosArquivo) {
    // The count uses the size before this record is added. That leaves out nothing: the file
    // header, which must not count, balances the trailer itself, which must. With two titles of
    // code 091 the list holds 2 headers and 4 segments, so the trailer says 6: batch header, 4
    // segments and itself. The fillers sum to 217 for any zerosLote, which keeps 240 columns.
    AdicionarRegistro(Remessa,
                      banco + "0001" + "5" + Brancos(9) + N(static_cast<std::int64_t>(Remessa.size()), 6) +
                          Zeros(zerosLote) + Brancos(217 - zerosLote),
                      240);
    // Here the file header counts as well, so the size needs one more for this record. In the same
    // example the list now holds 7 records and the trailer says 8. This call must come after the
    // batch trailer. The fixed 1 is the number of batches, since the writers use only batch
    // "0001".
    AdicionarRegistro(Remessa,
                      banco + "9999" + "9" + Brancos(9) + N(1, 6) + N(static_cast<std::int64_t>(Remessa.size() + 1), 6) +
                          (zerosArquivo ? Zeros(6) + Brancos(205) : Brancos(211)),
                      240);
}

// ---- Readers

// A ddmmyyyy date of the segment U that is no date reads as none.
platform::Date DataOuVazia(std::string_view campo) {
    // Zeros are the usual way to leave a date out, so they are settled without raising an
    // exception. Other unreadable text, such as blanks, goes through the parser and ends in the
    // catch; an exception of another type passes on to the caller.
    if (trim(campo) == "00000000") return kDataVazia;
    try {
        return LerDataDDMMAAAA(campo);
    } catch (const platform::Exception&) {
        return kDataVazia;
    }
}

// Both refusals, of a registration and of a later command, carry a reason code, and the readers
// look the reason up only for these two.
bool Recusado(TTipoOcorrencia t) { return t == toRetornoRegistroRecusado || t == toRetornoComandoRecusado; }

}  // namespace

std::string TkwBancoUnicredArquivos::VerificaMotivoRejeicao400(std::string_view pMotivo) {
    return MotivoRejeicaoCaixa400(pMotivo);
}

// laCNAB240 and laOutro both give 240-column files but use different writers. The default branch
// has no return and relies on Falhar to end the call.
bool TkwBancoUnicredArquivos::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laOutro: return GerarRemessaCNAB240Outro(ACobranca, Remessa);
        default: Falhar(Mensagem(mensagens::kRemessaIndisponivel, {Banco(qw091).mensagem, kNome}));
    }
}

bool TkwBancoUnicredArquivos::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    // Clearing comes before the checks, so a file that fails them leaves no titles from an earlier
    // read.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    // The width cannot tell the two 240 layouts apart, so the caller must set LayoutArquivo to
    // laOutro before reading a file of the second one. Any other value selects the first, and
    // LayoutArquivo is not changed here, unlike in the 400 branch.
    if (tamanho == 240) return LerRetornoCNAB240(ACobranca, Retorno, ACobranca.LayoutArquivo == TLayoutArquivo::laOutro);
    if (tamanho == 400) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBancoUnicredArquivos::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TBanco b = Banco(qw091);
    // The file and batch headers describe the beneficiary of the first title only. The titles
    // after it are checked for bank code, not for having the same beneficiary.
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    const TkwContaBancaria& conta = ced.ContaBancaria;
    const std::string inscricao = Inscricao240(ced.TipoInscricao);
    ChecarBanco240(primeiro, b);
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    const std::string agencia = N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1);
    // Both branches write one file header and one batch header of 240 columns. Trailers240 counts
    // on exactly these two records being in the list before the segments.
    if (qw091) {
        AdicionarRegistro(Remessa,
                          b.registro + "0000" + "0" + Brancos(9) + inscricao + N(ced.NumeroCPFCGC, 14) + Brancos(20) +
                              agencia + N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + "0" + A(ced.Nome, 30) +
                              A("UNICRED", 30) + Brancos(10) + "1" + ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) +
                              N(ACobranca.NumeroArquivo, 6) + "085" + Zeros(5) + "182" + Brancos(17) +
                              Teste(ACobranca, "") + Brancos(29),
                          240);
        AdicionarRegistro(Remessa,
                          b.registro + "0001" + "1" + "R" + "01" + "  " + "044" + " " + inscricao +
                              N(ced.NumeroCPFCGC, 15) + Brancos(20) + agencia + N(conta.NumeroConta, 12) +
                              N(conta.DigitoConta, 1) + "0" + A(ced.Nome, 30) + Brancos(80) +
                              N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + A("0", 8) + "00" + Brancos(31),
                          240);
    } else {
        // For code 136 columns 59 to 72 hold CodigoCedente, where the 091 header has the account,
        // its digit and a zero. LerRetornoCNAB240 reads the same columns back as the code.
        AdicionarRegistro(Remessa,
                          b.registro + "0000" + "0" + Brancos(9) + inscricao + N(ced.NumeroCPFCGC, 14) + Brancos(20) +
                              agencia + N(ced.CodigoCedente, 14) + A(ced.Nome, 30) + A("UNICRED DO BRASIL", 30) +
                              Brancos(10) + "1" + ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) +
                              N(ACobranca.NumeroArquivo, 6) + "085" + "01600" + "000" + Brancos(17) +
                              Teste(ACobranca, "") + Brancos(29),
                          240);
        // The batch header does carry the account. Number and digit are strings, so + joins them:
        // "12345" and "6" become "123456" in one 14-column field.
        AdicionarRegistro(Remessa,
                          b.registro + "0001" + "1" + "R" + "01" + "  " + "044" + " " + inscricao +
                              N(ced.NumeroCPFCGC, 15) + Brancos(20) + agencia +
                              N(conta.NumeroConta + conta.DigitoConta, 14) + A(ced.Nome, 30) + Brancos(80) +
                              N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(DataGravacao(ACobranca)) + "00000000" + "00" +
                              Brancos(31),
                          240);
    }
    // Numbers the segments through the whole batch and does not restart per title. For code 091
    // the second title gets 3 and 4; for code 136, with three segments each, it gets 4, 5 and 6.
    int seq = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco240(t, b);
        if (qw091) {
            AdicionarRegistro(Remessa, SegmentoP091(t, ++seq), 240);
            AdicionarRegistro(Remessa, SegmentoQ091(t, ++seq), 240);
        } else {
            AdicionarRegistro(Remessa, SegmentoP136(t, ACobranca.LayoutCobexpress, ++seq), 240);
            AdicionarRegistro(Remessa, SegmentoQ136(t, ++seq), 240);
            AdicionarRegistro(Remessa, SegmentoR136(t, ++seq), 240);
        }
    }
    // Zeros in the file trailer apply to code 136 only; code 091 leaves those columns blank.
    Trailers240(Remessa, b.registro, 100, !qw091);
    return true;
}

bool TkwBancoUnicredArquivos::GerarRemessaCNAB240Outro(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TBanco b = Banco(qw091);
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    const std::string inscricao = Inscricao240(ced.TipoInscricao);
    ChecarBanco240(primeiro, b);
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    const std::string agencia = N(ced.ContaBancaria.CodigoAgencia, 5) + N(ced.ContaBancaria.DigitoAgencia, 1);
    // The beneficiary code takes the account columns, 59 to 64, followed by zeros. The reader
    // depends on this position when pOutro is true.
    AdicionarRegistro(Remessa,
                      b.registro + "0000" + "0" + Brancos(9) + inscricao + N(ced.NumeroCPFCGC, 14) + Zeros(20) +
                          agencia + N(ced.CodigoCedente, 6) + Zeros(7) + "0" + A(ced.Nome, 30) +
                          A("CAIXA ECONOMICA FEDERAL", 30) + Brancos(10) + "1" + ddmmyyyy(data) +
                          hhmmss(ACobranca.DataArquivo) + N(ACobranca.NumeroArquivo, 6) + "050" + Zeros(5) +
                          Brancos(20) + Teste(ACobranca, "REMESSA-PRODUCAO") + "V215" + Brancos(25),
                      240);
    // CodigoCedente appears twice, at columns 34 to 39 and again at 60 to 65 after the agency. On
    // the return side the second place is the one that is read.
    AdicionarRegistro(Remessa,
                      b.registro + "0001" + "1" + "R" + "01" + "00" + "030" + " " + inscricao + N(ced.NumeroCPFCGC, 15) +
                          N(ced.CodigoCedente, 6) + Zeros(14) + agencia + N(ced.CodigoCedente, 6) + Zeros(7) + "0" +
                          A(ced.Nome, 30) + Brancos(80) + N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + Z("0", 8) +
                          Brancos(33),
                      240);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco240(t, b);
        // Two segments per title let the sequence come from the index: i = 0 gives 1 and 2, i = 1
        // gives 3 and 4. Adding a segment to this layout means changing both formulas.
        AdicionarRegistro(Remessa, SegmentoPOutro(t, b, 2 * i + 1), 240);
        AdicionarRegistro(Remessa, SegmentoQOutro(t, b, 2 * i + 2), 240);
    }
    Trailers240(Remessa, b.registro, 69, true);
    return true;
}

bool TkwBancoUnicredArquivos::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    Remessa.clear();
    const TBanco b = Banco(qw091);
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwCedente& ced = primeiro.Cedente;
    // The header ends in the fixed sequence "000001", which is why details are numbered from i + 2
    // and the trailer from the title count plus 2. Three titles give details 2, 3 and 4 and
    // trailer 5.
    AdicionarRegistro(Remessa,
                      "01REMESSA01" + A("COBRANCA", 15) + N(ced.ContaBancaria.CodigoAgencia, 4) +
                          N(ced.ContaBancaria.NumeroConta, 11) + A(ced.ContaBancaria.DigitoConta, 1) + Brancos(4) +
                          A(ced.Nome, 30) + N(ced.ContaBancaria.Banco.Codigo(), 3) + A("C ECON FEDERAL", 15) +
                          ddmmyy(platform::dateOf(ACobranca.DataArquivo)) + Brancos(289) +
                          N(ACobranca.NumeroArquivo, 5) + "000001",
                      400);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        if (CodigoBancoTitulo(t) != b.registro) Falhar(Mensagem(mensagens::kTituloNaoPertence, {b.mensagem, kNome}));
        // The detail writes a fixed "01" as occurrence in columns 109 and 110 and takes nothing
        // from OcorrenciaOriginal, so this has to run before the record is built.
        SoRegistro(t);
        const TkwContaBancaria& c = t.Cedente.ContaBancaria;
        const TkwPessoa& s = t.Sacado;
        std::string instrucoes;
        for (const std::string& linha : t.Instrucoes) instrucoes += linha + "\r\n";
        // A party without inscription is written "00" (not informed), never the code of the title before.
        AdicionarRegistro(
            Remessa,
            "1" + Inscricao400(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, 14) + N(c.CodigoAgencia, 4) +
                N(c.NumeroConta, 11) + A(c.DigitoConta, 1) + Brancos(2) + "00" + A(t.SeuNumero, 25) +
                N(t.NossoNumero, 10) + N(t.DigitoNossoNumero(), 1) + Brancos(3) + A(instrucoes, 30) + N(t.Carteira, 2) +
                "01" + A(t.SeuNumero, 10) + ddmmyy(t.DataVencimento) + Centavos(t.ValorDocumento, 13) +
                N(c.Banco.Codigo(), 3) + Zeros(5) + "09" + "N" + ddmmyy(t.DataDocumento) + Brancos(4) + Zeros(58) +
                Inscricao400(s.TipoInscricao) + N(s.NumeroCPFCGC, 14) + A(s.Nome, 40) +
                A(s.Endereco.Rua + " " + s.Endereco.Numero + " " + s.Endereco.Complemento, 40) +
                A(s.Endereco.Bairro, 12) + Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) +
                R(s.Endereco.Estado.str(), 2) + Zeros(16) + Brancos(22) + "00" + "00" + "1" + N(i + 2, 6),
            400);
    }
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(ACobranca.Titulos.Count() + 2, 6), 400);
    return true;
}

bool TkwBancoUnicredArquivos::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno, bool pOutro) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // A reference to the one working title: the header code and the callbacks below all write to
    // it, and the last callback adds it to the list. It must not outlive trabalho.
    TkwTitulo& titulo = trabalho.Titulo();
    const TBanco b = Banco(qw091);
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, b.registro, kNome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    LerCedenteHeader240(cedente, h);
    // The beneficiary code sits in different columns for each layout: 59 to 64 in the second
    // layout, 33 to 47 plus digit 48 for code 091, and 59 to 71 plus digit 72 for code 136.
    if (pOutro) {
        cedente.CodigoCedente = Copia(h, 59, 6);
        cedente.DigitoCodigoCedente.clear();
    } else if (qw091) {
        cedente.CodigoCedente = Copia(h, 33, 15);
        cedente.DigitoCodigoCedente = Copia(h, 48, 1);
    } else {
        cedente.CodigoCedente = Copia(h, 59, 13);
        cedente.DigitoCodigoCedente = Copia(h, 72, 1);
    }
    // In these two layouts the account columns of the file header hold the beneficiary code, so an
    // account taken from there would be wrong. This must stay after LerCedenteHeader240.
    if (pOutro || !qw091) {
        cedente.ContaBancaria.NumeroConta.clear();
        cedente.ContaBancaria.DigitoConta.clear();
    }
    LerLoteRetorno240(ACobranca, Retorno);

    // The common reader goes first; the lines after it replace or trim its values with the columns
    // of this layout. Reversing the order would bring the common values back.
    const auto lerT = [&](const std::string& l) {
        LerSegmentoTComum(titulo, l);
        titulo.NossoNumero = pOutro ? Copia(l, 42, 15) : Copia(l, 47, 11);
        // The document number has 11 columns for code 091 and 12 for code 136 and keeps its
        // padding there; only the second layout trims it.
        if (pOutro) titulo.NumeroDocumento = trim(Copia(l, 59, 11));
        else titulo.NumeroDocumento = Copia(l, 59, qw091 ? 11 : 12);
        if (pOutro) titulo.SeuNumero = trim(titulo.SeuNumero);
        titulo.Sacado.NumeroCPFCGC = Copia(l, 135, 14);
        titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
        // Only the second layout turns the two-character reason into the result of
        // MotivoRejeicaoFebraban240, and only for refusals. The test needs TipoOcorrencia, so the
        // common reader must have run.
        if (pOutro && Recusado(titulo.TipoOcorrencia))
            titulo.MotivoRejeicaoComando = MotivoRejeicaoFebraban240(titulo.MotivoRejeicaoComando);
    };
    const auto lerU = [&](const std::string& l) {
        // Code 136 in the first layout is read field by field instead, with DataOuVazia so that a
        // missing date does not stop the file.
        if (pOutro || qw091) {
            LerSegmentoUCompleto(titulo, l);
            return;
        }
        titulo.ValorMoraJuros = LerValor(Copia(l, 18, 15));
        titulo.ValorDesconto = LerValor(Copia(l, 33, 15));
        titulo.ValorAbatimento = LerValor(Copia(l, 48, 15));
        titulo.ValorIOF = LerValor(Copia(l, 63, 15));
        titulo.ValorPago = LerValor(Copia(l, 78, 15));
        titulo.DataOcorrencia = DataOuVazia(Copia(l, 138, 8));
        titulo.DataCredito = DataOuVazia(Copia(l, 146, 8));
    };
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // The code from these columns replaces the one read from the file header, and
            // FixarCabecalho runs again so the change reaches the titles that follow. The columns
            // lie one further right than in the file header because the inscription number is one
            // digit longer in the batch header.
            cedente.CodigoCedente = pOutro ? Copia(l, 60, 6) : Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        },
        lerT, lerU, [&] { trabalho.Adicionar(); });
    return true;
}

bool TkwBancoUnicredArquivos::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    const TBanco b = Banco(qw091);
    ACobranca.Titulos.Clear();
    ChecarRetorno400(ACobranca, Retorno, 3, b.registro, kNome);
    const std::string& h = Retorno[0];
    titulo.Cedente.Nome = trim(Copia(h, 47, 30));
    titulo.Cedente.ContaBancaria.Banco.SetCodigo(Copia(h, 77, 3));
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAAOuVazia(Copia(h, 95, 6))};
    const std::string numero = Copia(h, 390, 5);
    // A number of five zeros gives 0 without calling LerInteiro; other text is trimmed first.
    ACobranca.NumeroArquivo = numero == "00000" ? 0 : LerInteiro(trim(numero));
    trabalho.FixarCabecalho();
    // Starts after the header and stops before the last record, the trailer. Writing i + 1 <
    // size() avoids subtracting from an unsigned size. Records of a type other than "1" are
    // skipped.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        const std::string& l = Retorno[i];
        if (Copia(l, 1, 1) != "1") continue;
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.NumeroDocumento = Copia(l, 38, 25);
        titulo.DataOcorrencia = LerDataDDMMAAOuVazia(Copia(l, 111, 6));
        titulo.ValorDocumento = ValorOuZero(Copia(l, 153, 13));
        titulo.ValorIOF = ValorOuZero(Copia(l, 215, 13));
        titulo.ValorAbatimento = ValorOuZero(Copia(l, 228, 13));
        titulo.ValorDesconto = ValorOuZero(Copia(l, 241, 13));
        titulo.ValorMoraJuros = ValorOuZero(Copia(l, 267, 13));
        titulo.ValorOutrosCreditos = ValorOuZero(trim(Copia(l, 280, 13)));
        // Columns 63 to 72 are those where GerarRemessaCNAB400 puts the number; its check digit,
        // written in column 73, is not read.
        titulo.NossoNumero = Copia(l, 63, 10);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 18, 4);
        titulo.Cedente.ContaBancaria.NumeroConta = Copia(l, 22, 11);
        titulo.Cedente.ContaBancaria.DigitoConta = Copia(l, 33, 1);
        titulo.OcorrenciaOriginal = Copia(l, 109, 2);
        // The order matters: the type comes from the occurrence read just above, and the reason
        // below is looked up only if that type is a refusal.
        titulo.TipoOcorrencia = TipoOcorrenciaCaixa400(LerInteiro(titulo.OcorrenciaOriginal));
        if (Recusado(titulo.TipoOcorrencia)) titulo.MotivoRejeicaoComando = VerificaMotivoRejeicao400(Copia(l, 80, 3));
        titulo.Carteira = Copia(l, 107, 2);
        titulo.ValorDespesaCobranca = ValorOuZero(Copia(l, 176, 13));
        titulo.DataCredito = LerDataDDMMAAOuVazia(Copia(l, 294, 6));
        trabalho.Adicionar();
    }
    return true;
}

}  // namespace boleto
