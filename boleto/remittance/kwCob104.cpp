/*
 * Writes remittances for bank 104 in three layouts, CNAB 240 SICOB, CNAB 240 SIGCB and CNAB 400,
 * and reads returns of 240 or 400 columns. GerarRemessa chooses the layout from LayoutArquivo,
 * while LerRetorno goes by the length of the first record and needs LayoutArquivo only to tell
 * SIGCB from SICOB. The two 240 layouts share segment Q, the middle of segment P and the file
 * trailer; they differ in where the beneficiary code and the account stand. Each reader fills one
 * working title of TTituloRetorno and adds it to the list once per title.
 */
#include "boleto/remittance/kwCob104.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

constexpr std::string_view kCodigo = "104";
constexpr std::string_view kNome = "Caixa Econ. Federal";
constexpr std::size_t k240 = 240;
constexpr std::size_t k400 = 400;

// Gives the two columns 61 and 62 of segment P. The layouts agree on "11" and "41" and differ
// where the client issues the slip ("20" or "22") or the bank does not reissue it ("51" or "52").
// A value outside the enumeration is written as "11".
std::string Emissao(TEmissaoBoleto e, bool sigcb) {
    switch (e) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return sigcb ? "20" : "22";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return sigcb ? "51" : "52";
    }
    return "11";
}

// The beneficiary code of seven digits (as stored, not trimmed) of the SIGCB layout.
bool CodigoLongo(const TkwTitulo& t) { return Tamanho(t.Cedente.CodigoCedente) > 6; }

void ChecarBanco240(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
}

// Any movement type other than tmRemessaTeste is written as production.
std::string Movimento(const TkwCobranca& c) {
    return A(c.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20);
}

// Positions 78-229 of segment P, the same in both CNAB 240 layouts.
std::string MeioSegmentoP(const TkwTitulo& t) {
    // Default for a title without interest. Both forms take 24 columns (1 + 8 + 15), as do the two
    // forms of the discount below, so the fields after them never move.
    std::string juros = "4" + Zeros(8) + Zeros(15);
    if (Positivo(t.ValorMoraJuros))
        juros = (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") +
                (Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) + Centavos(t.ValorMoraJuros, 15);
    std::string desconto = "0" + Zeros(8) + Zeros(15);
    if (Positivo(t.ValorDesconto))
        desconto = "1" + (Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) + Centavos(t.ValorDesconto, 15);
    // Here the dates decide and TipoProtesto is not consulted. The protest date must be later than
    // the due date: with both on the same day "300" is written. The write-off below follows the
    // same rule and falls back to "2000".
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    const bool baixa = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // The pieces add up to 152 columns, 78 to 229. The callers put 77 columns before this block
    // and 11 after it, so a change of width here breaks both layouts.
    return ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + "00000" + "0" + EspecieFebraban240(t.EspecieDocumento) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") + ddmmyyyy(t.DataDocumento) + juros + desconto +
           Centavos(t.ValorIOF, 15) + Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) +
           (protesto ? "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto") : "300") +
           (baixa ? "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 3, "dias de baixa") : "2000") + "09";
}

// Fifteen columns common to the detail segments: bank, batch, record type, sequence number,
// segment letter and a blank. The occurrence code that the callers append therefore starts at
// column 16, the place where the return reader looks for it.
std::string Inicio(int registro, char segmento) {
    return std::string(kCodigo) + "0001" + "3" + N(registro, 5) + segmento + " ";
}

// Used by both 240 layouts, since nothing of the beneficiary appears in it. The caller supplies
// the number, which must follow that of the title's segment P.
std::string SegmentoQ(const TkwTitulo& t, int registro) {
    const TkwPessoa& s = t.Sacado;
    return Inicio(registro, 'Q') + N(t.OcorrenciaOriginal, 2) + InscricaoSacado240(s.TipoInscricao) +
           N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) + A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) +
           Brancos(40) + Brancos(3) + Brancos(20) + Brancos(8);
}

// Expects the number of records already in the file and adds 1 for the trailer itself. The fixed
// "000001" matches the single batch that both generators write.
std::string TrailerArquivo(std::size_t linhas) {
    return std::string(kCodigo) + "9999" + "9" + Brancos(9) + "000001" + N(static_cast<std::int64_t>(linhas + 1), 6) +
           Brancos(6) + Brancos(205);
}

// SICOB.
std::string HeaderArquivoSICOB(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    // Agency and beneficiary code stand together in columns 33 to 47 with the digit in 48, and the
    // account follows from column 53. The SICOB branch of LerRetornoCNAB240 reads these same
    // columns.
    return std::string(kCodigo) + "0000" + "0" + Brancos(9) + Inscricao240(t.Cedente.TipoInscricao) +
           N(t.Cedente.NumeroCPFCGC, 14) + N(conta.CodigoAgencia, 4) + N(t.Cedente.CodigoCedente, 11) +
           N(t.Cedente.DigitoCodigoCedente, 1) + Brancos(4) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + DigitoAgenciaConta(conta, 8) + A(t.Cedente.Nome, 30) +
           A("CAIXA ECONOMICA FEDERAL", 30) + Brancos(10) + "1" + ddmmyyyy(platform::dateOf(c.DataArquivo)) +
           hhmmss(c.DataArquivo) + N(c.NumeroArquivo, 6) + "030" + Zeros(5) + Brancos(20) + Movimento(c) + Brancos(29);
}

// Same beneficiary data as the file header, but one column further on, because the inscription
// number has 15 digits here instead of 14. The file number lands in columns 184 to 191 and the
// date in 192 to 199, where the return reader picks them up.
std::string HeaderLoteSICOB(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return std::string(kCodigo) + "0001" + "1" + "R" + "01" + "00" + "020" + " " +
           Inscricao240(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, 15) + N(conta.CodigoAgencia, 4) +
           N(t.Cedente.CodigoCedente, 11) + N(t.Cedente.DigitoCodigoCedente, 1) + Brancos(4) +
           N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) +
           DigitoAgenciaConta(conta, 8) + A(t.Cedente.Nome, 30) + Brancos(40) + Brancos(40) + N(c.NumeroArquivo, 8) +
           ddmmyyyy(platform::dateOf(c.DataArquivo)) + Zeros(8) + Brancos(33);
}

// The own number takes 11 columns, 47 to 57, after nine blanks. Together with MeioSegmentoP and
// the 11 closing blanks the record reaches 240 columns.
std::string SegmentoPSICOB(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return Inicio(registro, 'P') + N(t.OcorrenciaOriginal, 2) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + DigitoAgenciaConta(conta, 12) + Brancos(9) +
           N(t.NossoNumero, 11) + UmDigito(t.Operacao(), t) + "1" + "2" + Emissao(t.EmissaoBoleto, false) +
           N(t.NumeroDocumento, 11) + Brancos(4) + MeioSegmentoP(t) + Brancos(10) + " ";
}

// SIGCB.
std::string HeaderArquivoSIGCB(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    // Chooses between a code of 7 digits with 6 zeros and one of 6 digits with 7 zeros, 13 columns
    // either way, and also the layout version, "107" or "101". The batch header and segment P must
    // make the same choice, so they all ask CodigoLongo.
    const bool longo = CodigoLongo(t);
    return std::string(kCodigo) + "0000" + "0" + Brancos(9) + Inscricao240(t.Cedente.TipoInscricao) +
           N(t.Cedente.NumeroCPFCGC, 14) + Zeros(20) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           (longo ? N(t.Cedente.CodigoCedente, 7) + Zeros(6) : N(t.Cedente.CodigoCedente, 6) + Zeros(7)) + "0" +
           A(t.Cedente.Nome, 30) + A("CAIXA ECONOMICA FEDERAL", 30) + Brancos(10) + "1" +
           ddmmyyyy(platform::dateOf(c.DataArquivo)) + hhmmss(c.DataArquivo) + N(c.NumeroArquivo, 6) +
           (longo ? "107" : "101") + Zeros(5) + Brancos(20) + Movimento(c) + Brancos(29);
}

// The code appears first in 20 columns, 7 + 13 or 6 + 14. The short code is repeated after the
// agency; with the long one those six columns are zeros. The version here is "067" or "060".
std::string HeaderLoteSIGCB(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool longo = CodigoLongo(t);
    return std::string(kCodigo) + "0001" + "1" + "R" + "01" + "00" + (longo ? "067" : "060") + " " +
           Inscricao240(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, 15) +
           (longo ? N(t.Cedente.CodigoCedente, 7) + Zeros(13) : N(t.Cedente.CodigoCedente, 6) + Zeros(14)) +
           N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) + (longo ? Zeros(6) : N(t.Cedente.CodigoCedente, 6)) +
           Zeros(7) + "0" + A(t.Cedente.Nome, 30) + Brancos(40) + Brancos(40) + N(c.NumeroArquivo, 8) +
           ddmmyyyy(platform::dateOf(c.DataArquivo)) + Zeros(8) + Brancos(33);
}

// Both forms of the beneficiary code fill 17 columns, 24 to 40: 7 + 7 + 2 + 1, or 6 + 11. The two
// columns after them depend on the first character of Carteira, "24" when it is 2 and "14" for
// anything else, and the own number follows in 15 columns.
std::string SegmentoPSIGCB(const TkwTitulo& t, int registro) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool longo = CodigoLongo(t);
    return Inicio(registro, 'P') + N(t.OcorrenciaOriginal, 2) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           (longo ? N(t.Cedente.CodigoCedente, 7) + Zeros(7) + "00" + "0" : N(t.Cedente.CodigoCedente, 6) + Zeros(11)) +
           (platform::text::upper(t.Carteira).starts_with('2') ? "24" : "14") + N(t.NossoNumero, 15) +
           UmDigito(t.Operacao(), t) + "1" + "2" + Emissao(t.EmissaoBoleto, true) + A(t.NumeroDocumento, 11) +
           Brancos(4) + MeioSegmentoP(t) + Zeros(10) + " ";
}

// Requested only for titles with a positive fine. The first two groups stay zero and the fine
// stands in columns 66 to 89, dated with the due date.
std::string SegmentoRSIGCB(const TkwTitulo& t, int registro) {
    return Inicio(registro, 'R') + N(t.OcorrenciaOriginal, 2) + "0" + Zeros(8) + Zeros(15) + "0" + Zeros(8) +
           Zeros(15) + "2" + ddmmyyyy(t.DataVencimento) + Centavos(t.PercMultaAtraso, 15) + Brancos(10) +
           Brancos(40) + Brancos(40) + Brancos(50) + Brancos(11);
}



}  // namespace

// SIGCB is produced for laOutro, not for laSIGCB. The latter leaves the switch and ends in the
// error below, as does a value outside the enumeration.
bool TkwBanco104::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240SICOB(ACobranca, Remessa);
        case TLayoutArquivo::laOutro: return GerarRemessaCNAB240SIGCB(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laSIGCB: break;
    }
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco104::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    // The length cannot tell SIGCB from SICOB, so the caller must have set LayoutArquivo to
    // laOutro before reading a SIGCB return. With any other value the SICOB columns are used.
    if (tamanho == 240) return LerRetornoCNAB240(ACobranca, Retorno, ACobranca.LayoutArquivo == TLayoutArquivo::laOutro);
    if (tamanho == 400) {
        // For 400 columns the length settles the layout, and the caller's setting is overwritten.
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    // Set before failing, so ACobranca keeps laOutro after the error.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

// Both headers come from the first title; later titles are checked for the bank only, so they must
// belong to the same beneficiary.
bool TkwBanco104::GerarRemessaCNAB240SICOB(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco240(primeiro);
    AdicionarRegistro(Remessa, HeaderArquivoSICOB(ACobranca, primeiro), k240);
    AdicionarRegistro(Remessa, HeaderLoteSICOB(ACobranca, primeiro), k240);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco240(t);
        // Each title has exactly two segments here, so the numbers follow from the index: the
        // title at i = 2 gets 5 and 6. An optional third segment would need a running counter, as
        // in the SIGCB generator.
        AdicionarRegistro(Remessa, SegmentoPSICOB(t, 2 * i + 1), k240);
        AdicionarRegistro(Remessa, SegmentoQ(t, 2 * i + 2), k240);
    }
    // The file header is counted in Remessa.size() and this trailer is not, so the size equals the
    // records of the batch. Three titles give 2 + 6 = 8, and the file trailer then writes 9 + 1 =
    // 10.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "5" + Brancos(9) +
                          N(static_cast<std::int64_t>(Remessa.size()), 6) + Zeros(6) + Zeros(17) + Brancos(23) +
                          Zeros(6) + Zeros(17) + Brancos(31) + Brancos(117),
                      k240);
    AdicionarRegistro(Remessa, TrailerArquivo(Remessa.size()), k240);
    return true;
}

bool TkwBanco104::GerarRemessaCNAB240SIGCB(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco240(primeiro);
    AdicionarRegistro(Remessa, HeaderArquivoSIGCB(ACobranca, primeiro), k240);
    AdicionarRegistro(Remessa, HeaderLoteSIGCB(ACobranca, primeiro), k240);
    // A running counter, because segment R is optional and the title's index no longer gives the
    // number. Two titles with a fine only on the first are numbered 1, 2, 3 and 4, 5.
    int registro = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco240(t);
        AdicionarRegistro(Remessa, SegmentoPSIGCB(t, ++registro), k240);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++registro), k240);
        if (Positivo(t.PercMultaAtraso)) AdicionarRegistro(Remessa, SegmentoRSIGCB(t, ++registro), k240);
    }
    // Must be built before anything else is added after the last segment, since its count is the
    // size of Remessa at this moment. Three groups of 6 and 17 zeros stand here, where the SICOB
    // trailer has two with blanks between them.
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "5" + Brancos(9) +
                          N(static_cast<std::int64_t>(Remessa.size()), 6) + Zeros(6) + Zeros(17) + Zeros(6) +
                          Zeros(17) + Zeros(6) + Zeros(17) + Brancos(31) + Brancos(117),
                      k240);
    AdicionarRegistro(Remessa, TrailerArquivo(Remessa.size()), k240);
    return true;
}

bool TkwBanco104::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const TkwContaBancaria& contaPrimeiro = primeiro.Cedente.ContaBancaria;
    // Name, bank, date and file number fall in columns 47, 77, 95 and 390, the same ones that
    // LerRetornoCNAB400 reads from the return header. The record number is the fixed "000001".
    AdicionarRegistro(Remessa,
                      "01REMESSA01" + A("COBRANCA", 15) + N(contaPrimeiro.CodigoAgencia, 4) +
                          N(contaPrimeiro.NumeroConta, 11) + A(contaPrimeiro.DigitoConta, 1) + Brancos(4) +
                          A(primeiro.Cedente.Nome, 30) + N(contaPrimeiro.Banco.Codigo(), 3) + A("C ECON FEDERAL", 15) +
                          ddmmyy(platform::dateOf(ACobranca.DataArquivo)) + Brancos(289) +
                          N(ACobranca.NumeroArquivo, 5) + "000001",
                      k400);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        SoRegistro(t);
        const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
        const TkwPessoa& s = t.Sacado;
        const TkwEndereco& e = s.Endereco;
        std::string instrucoes;
        for (const std::string& linha : t.Instrucoes) instrucoes += linha + "\r\n";
        // The header is record 1, so the title at index i is record i + 2. One record holds the
        // whole title, with beneficiary and payer repeated in each.
        AdicionarRegistro(
            Remessa,
            "1" + Inscricao400(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, 14) + N(conta.CodigoAgencia, 4) +
                N(conta.NumeroConta, 11) + A(conta.DigitoConta, 1) + Brancos(2) + "00" + A(t.SeuNumero, 25) +
                N(t.NossoNumero, 10) + N(t.DigitoNossoNumero(), 1) + Brancos(3) + A(instrucoes, 30) +
                N(t.Carteira, 2) + "01" + A(t.SeuNumero, 10) + ddmmyy(t.DataVencimento) +
                Centavos(t.ValorDocumento, 13) + N(conta.Banco.Codigo(), 3) + Zeros(5) + "09" + "N" +
                ddmmyy(t.DataDocumento) + Brancos(4) + Zeros(13) + Zeros(6) + Zeros(13) + Zeros(13) + Zeros(13) +
                Inscricao400(s.TipoInscricao) + N(s.NumeroCPFCGC, 14) + A(s.Nome, 40) +
                A(e.Rua + " " + e.Numero + " " + e.Complemento, 40) + A(e.Bairro, 12) + Z(e.CEP.str(), 8) +
                A(e.Cidade, 15) + R(e.Estado.str(), 2) + Zeros(6) + Zeros(10) + Brancos(22) + "00" + "00" + "1" +
                N(i + 2, 6),
            k400);
    }
    // With three titles the details are numbered 2 to 4 and this trailer gets 3 + 2 = 5.
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(ACobranca.Titulos.Count() + 2, 6), k400);
    return true;
}

// The layout is decided by the caller through ASIGCB and is not detected here. The titulo and
// cedente references point into the working title, so everything read from the header is already
// in it when the segments arrive.
bool TkwBanco104::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno, bool ASIGCB) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string& h = Retorno[0];

    TkwCedente& cedente = titulo.Cedente;
    cedente.ContaBancaria.Banco.SetCodigo(Copia(h, 1, 3));
    cedente.TipoInscricao = LerTipoInscricao(Copia(h, 18, 1));
    cedente.NumeroCPFCGC = Copia(h, 19, 14);
    cedente.ContaBancaria.CodigoAgencia = Copia(h, 53, 5);
    cedente.ContaBancaria.DigitoAgencia = Copia(h, 58, 1);
    // Columns 59 to 71 hold the beneficiary code in SIGCB and the account number with its digit in
    // SICOB. That is why the SIGCB branch clears the account fields instead of reading them.
    if (ASIGCB) {
        // Eight zeros from column 65 select the six-digit code: 123456 leaves 65 to 72 at zero and
        // is read as six digits, while 1234567 has its 7 in column 65 and is read as seven.
        cedente.CodigoCedente = Copia(h, 65, 8) == "00000000" ? Copia(h, 59, 6) : Copia(h, 59, 7);
        cedente.DigitoCodigoCedente.clear();
        cedente.ContaBancaria.NumeroConta.clear();
        cedente.ContaBancaria.DigitoConta.clear();
    } else {
        cedente.CodigoCedente = Copia(h, 33, 15);
        cedente.DigitoCodigoCedente = Copia(h, 48, 1);
        cedente.ContaBancaria.NumeroConta = Copia(h, 59, 12);
        cedente.ContaBancaria.DigitoConta = Copia(h, 71, 1);
    }
    cedente.Nome = trim(Copia(h, 73, 30));

    const std::string& lote = Retorno[1];
    // The batch headers written above carry "R01" in these columns, so a remittance given as a
    // return is refused here at the latest.
    if (Copia(lote, 9, 3) != "T01") Falhar(std::string(mensagens::kLoteInvalido));
    const std::string numero = Copia(lote, 184, 8);
    ACobranca.NumeroArquivo = numero == "00000000" ? 0 : LerInteiro(trim(numero));
    ACobranca.DataArquivo = platform::Timestamp{LerDataOuVazia8(Copia(lote, 192, 8))};

    // Shared by both layouts except for the own number, the document number and SeuNumero. SIGCB
    // takes 15 columns from 42 and trims the two text fields; SICOB takes 11 from 47 and keeps the
    // padding.
    const auto lerT = [&](const std::string& l) {
        titulo.OcorrenciaOriginal = Copia(l, 16, 2);
        // Derived from the code just stored, so the two assignments must keep this order.
        titulo.TipoOcorrencia = TipoOcorrenciaFebraban240(LerInteiro(titulo.OcorrenciaOriginal));
        if (ASIGCB) {
            titulo.NossoNumero = Copia(l, 42, 15);
            titulo.NumeroDocumento = trim(Copia(l, 59, 11));
            titulo.SeuNumero = trim(Copia(l, 106, 25));
        } else {
            titulo.NossoNumero = Copia(l, 47, 11);
            titulo.NumeroDocumento = Copia(l, 59, 11);
            titulo.SeuNumero = Copia(l, 106, 25);
        }
        titulo.DataVencimento = LerDataOuVazia8(Copia(l, 74, 8));
        titulo.ValorDocumento = LerValor(Copia(l, 82, 15));
        titulo.Sacado.TipoInscricao = LerTipoInscricao(Copia(l, 133, 1));
        titulo.Sacado.NumeroCPFCGC = Copia(l, 135, 14);
        titulo.Sacado.Nome = trim(Copia(l, 149, 40));
        titulo.ValorDespesaCobranca = LerValor(Copia(l, 199, 15));
        titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
    };
    // Writes into the same working title as lerT and touches none of its fields, so data of both
    // segments are present together when the title is added. Columns 93 to 107 are passed over.
    const auto lerU = [&](const std::string& l) {
        titulo.ValorMoraJuros = LerValor(Copia(l, 18, 15));
        titulo.ValorDesconto = LerValor(Copia(l, 33, 15));
        titulo.ValorAbatimento = LerValor(Copia(l, 48, 15));
        titulo.ValorIOF = LerValor(Copia(l, 63, 15));
        titulo.ValorPago = LerValor(Copia(l, 78, 15));
        titulo.ValorOutrasDespesas = LerValor(trim(Copia(l, 108, 15)));
        titulo.ValorOutrosCreditos = LerValor(trim(Copia(l, 123, 15)));
        titulo.DataOcorrencia = LerDataOuVazia8(Copia(l, 138, 8));
        titulo.DataCredito = LerDataOuVazia8(Copia(l, 146, 8));
    };
    // Called after the header fields are set and before the walk through the batch; fields set
    // later need another call, as in the first callback below.
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // Same test as for the file header, moved one column on because of the longer
            // inscription number in the batch record.
            if (ASIGCB) cedente.CodigoCedente = Copia(l, 66, 8) == "00000000" ? Copia(l, 60, 6) : Copia(l, 60, 7);
            else cedente.CodigoCedente = Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        },
        lerT, lerU, [&] { trabalho.Adicionar(); });
    return true;
}

// Unlike the 240 reader, takes only the name, bank, date and file number from the header.
// Inscription, agency and account are read again from each detail record.
bool TkwBanco104::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno400(ACobranca, Retorno, 3, kCodigo, kNome);
    const std::string& h = Retorno[0];
    titulo.Cedente.Nome = trim(Copia(h, 47, 30));
    titulo.Cedente.ContaBancaria.Banco.SetCodigo(Copia(h, 77, 3));
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAAOuVazia(Copia(h, 95, 6))};
    const std::string numero = Copia(h, 390, 5);
    ACobranca.NumeroArquivo = numero == "00000" ? 0 : LerInteiro(trim(numero));

    trabalho.FixarCabecalho();
    // Skips the header and the last record: five records give i = 1 to 3. Writing the limit as i +
    // 1 avoids subtracting from an unsigned size, which would wrap around on an empty list.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        const std::string& l = Retorno[i];
        // Records of another type are passed over without an error and add no title.
        if (Copia(l, 1, 1) != "1") continue;
        titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(l, 2, 2));
        titulo.Cedente.NumeroCPFCGC = Copia(l, 4, 14);
        titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(l, 18, 4);
        titulo.Cedente.ContaBancaria.NumeroConta = Copia(l, 22, 11);
        titulo.Cedente.ContaBancaria.DigitoConta = Copia(l, 33, 1);
        titulo.NumeroDocumento = Copia(l, 38, 25);
        titulo.NossoNumero = Copia(l, 63, 10);
        titulo.Carteira = Copia(l, 107, 2);
        titulo.DataOcorrencia = LerDataDDMMAAOuVazia(Copia(l, 111, 6));
        titulo.ValorDocumento = ValorOuZero(Copia(l, 153, 13));
        titulo.ValorDespesaCobranca = ValorOuZero(Copia(l, 176, 13));
        titulo.ValorIOF = ValorOuZero(Copia(l, 215, 13));
        titulo.ValorAbatimento = ValorOuZero(Copia(l, 228, 13));
        titulo.ValorDesconto = ValorOuZero(Copia(l, 241, 13));
        titulo.ValorMoraJuros = ValorOuZero(Copia(l, 267, 13));
        titulo.ValorOutrosCreditos = ValorOuZero(trim(Copia(l, 280, 13)));
        titulo.DataCredito = LerDataDDMMAAOuVazia(Copia(l, 294, 6));
        titulo.OcorrenciaOriginal = Copia(l, 109, 2);
        titulo.TipoOcorrencia = TipoOcorrenciaCaixa400(LerInteiro(titulo.OcorrenciaOriginal));
        // A reason belongs to the refused title alone.
        titulo.MotivoRejeicaoComando.clear();
        // Depends on TipoOcorrencia having been set for this record. For other occurrences columns
        // 80 to 82 are ignored and the reason stays empty.
        if (titulo.TipoOcorrencia == toRetornoRegistroRecusado || titulo.TipoOcorrencia == toRetornoComandoRecusado)
            titulo.MotivoRejeicaoComando = MotivoRejeicaoCaixa400(Copia(l, 80, 3));
        trabalho.Adicionar();
    }
    return true;
}

}  // namespace boleto
