/*
 * Writes and reads the files of bank 748 in both the 400 and the 240-position layout. The writer
 * is chosen by LayoutArquivo, the reader by the length of the first record, which also sets
 * LayoutArquivo. The helpers each build one record of fixed width, and the methods order them,
 * number them and add the optional ones for messages, guarantor or fine. Both readers fill one
 * work title and add it to ACobranca once per title, so field order and the moment of adding
 * matter.
 */
#include "boleto/remittance/kwCob748.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using platform::text::trim;

constexpr std::string_view kCodigo = "748";
constexpr std::string_view kNome = "SICREDI";
constexpr std::size_t kLargura = 400;

// A number in a field of fixed width ("00" and the like); one that does not fit is refused.
std::string Ajustado(std::int64_t numero, int largura, std::string_view campo) {
    // The length is measured before padding: 7 in two positions gives "07", while 120 is refused
    // instead of losing a digit. A negative number is refused too.
    const std::string texto = std::to_string(numero);
    if (numero < 0 || texto.size() > static_cast<std::size_t>(largura))
        Falhar("O valor " + texto + " de " + std::string(campo) + " não cabe no arquivo remessa");
    return N(numero, largura);
}

// Days from the due date to a later date of the title's kind of protest; 0 otherwise.
std::int64_t Dias(const TkwTitulo& t, TTipoProtesto tipo, platform::Date data) {
    // Detalhe calls this once for protest and once for negativation. TipoProtesto holds one value,
    // so at most one of the two calls gives days.
    if (t.TipoProtesto != tipo || !Depois0(data) || data <= t.DataVencimento) return 0;
    return DiasEntre(t.DataVencimento, data);
}

// Both results are four characters wide. Five days give "0605"; 100 days do not fit in two
// positions and stop the remittance.
std::string Instrucao(std::int64_t dias, std::string_view campo) {
    return dias > 0 ? "06" + Ajustado(dias, 2, campo) : "0000";
}

// The widths add up to 400. Values without a fixed limit, such as the fine, the days and
// CodCliente, go through Ajustado, so an excess raises an error and does not shift the fields
// after it.
std::string Detalhe(const TkwTitulo& t, platform::Date gravacao, std::int64_t seq) {
    const bool cliente = t.EmissaoBoleto == TEmissaoBoleto::ebClienteEmite;
    const bool descontoDupl = Positivo(t.PercDescontoDupl);
    const bool avalista = !t.SacadorAvalista.Nome.empty();
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed).
    const std::string inscricao = Inscricao240(s.TipoInscricao);
    // The fine drops the last two digits of its raw value, and the added 50 rounds half up: raw
    // 12350 becomes 124 and 12349 becomes 123. The PercDescontoDupl discount carries no date of
    // its own, so the due date is written for it.
    return std::string("1") + "A" + "A" + "A" + Brancos(12) + "A" + "A" +
           (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "B" : "A") + Brancos(28) + A(t.NossoNumero, 9) +
           Brancos(6) + yyyymmdd(gravacao) + " " + (cliente ? "N" : "S") + " " + (cliente ? "B" : "A") + "00" + "00" +
           Brancos(4) + "0000000000" + Ajustado((t.PercMultaAtraso.raw() + 50) / 100, 4, "multa") + Brancos(12) +
           N(t.OcorrenciaOriginal, 2) + A(t.SeuNumero, 10) + ddmmyy(t.DataVencimento) +
           Centavos(t.ValorDocumento, 13) + Brancos(9) + "A" +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "S" : "N") + ddmmyy(t.DataDocumento) +
           Instrucao(Dias(t, TTipoProtesto::tpProtestar, t.DataProtesto), "dias de protesto") +
           Centavos(t.ValorMoraJuros, 13) + (descontoDupl ? ddmmyy(t.DataVencimento) : "000000") +
           (descontoDupl ? Centavos(t.ValorDescontoDupl, 13) : Zeros(13)) +
           Instrucao(Dias(t, TTipoProtesto::tpNegativar, t.DataNegativacao), "dias de negativação") + "000000000" +
           Centavos(t.ValorAbatimento, 13) + inscricao + "0" + N(ExtrairDigitos(s.NumeroCPFCGC), 14) + A(s.Nome, 40) +
           A(s.Endereco.Rua, 40) + "00000" + "000000" + " " + A(ExtrairDigitos(s.Endereco.CEP.str()), 8) +
           Ajustado(t.CodCliente, 5, "código do cliente") +
           (avalista ? A(t.SacadorAvalista.NumeroCPFCGC, 14) : Brancos(14)) +
           (avalista ? A(t.SacadorAvalista.Nome, 41) : Brancos(41)) + N(seq, 6);
}

// Four slices of 80 carry the first 320 characters of the text. A text of 100 characters puts 80
// into the first field and 20 into the second.
std::string Mensagem748(const TkwTitulo& t, const std::string& texto, std::int64_t seq) {
    return "2" + Brancos(11) + A(t.NossoNumero, 9) + A(Copia(texto, 1, 80), 80) + A(Copia(texto, 81, 80), 80) +
           A(Copia(texto, 161, 80), 80) + A(Copia(texto, 241, 80), 80) + A(t.NumeroDocumento, 10) + Brancos(43) +
           N(seq, 6);
}

// Written after the title's detail, and its message if there is one, when the guarantor has a
// name. Detalhe uses the same condition, so the two records agree.
std::string Avalista(const TkwTitulo& t, std::int64_t seq) {
    const TkwPessoa& a = t.SacadorAvalista;
    return "6" + Z(t.NossoNumero, 15) + A(t.NumeroDocumento, 10) + Ajustado(t.CodCliente, 5, "código do cliente") +
           A(a.NumeroCPFCGC, 14) + A(a.Nome, 41) + A(a.Endereco.Rua, 45) + A(a.Endereco.Cidade, 20) +
           A(a.Endereco.CEP.str(), 8) + A(a.Endereco.Estado.str(), 2) + Brancos(233) + N(seq, 6);
}

// Year comes first, as in "20240315" for 15 March 2024. The occurrence and due dates of the same
// return begin with the day and need another reading.
platform::Date DataAAAAMMDD(std::string_view campo) {
    return CodificarData(LerInteiro(Copia(campo, 1, 4)), LerInteiro(Copia(campo, 5, 2)), LerInteiro(Copia(campo, 7, 2)));
}

// True for an empty field as well as for spaces. The 400-position reader uses it to leave a value
// of the work title alone when the line says nothing.
bool EmBranco(std::string_view campo) { return trim(campo).empty(); }

// ---- CNAB 240

std::string Especie240(TEspecieDocumento e) {
    using enum TEspecieDocumento;
    // Three kinds are answered here before the shared table is asked; the two mercantile kinds
    // share one code. A new exception of this bank belongs above the default.
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao: return "03";
        case edApoliceSeguro: return "99";
        default: return EspecieFebraban240(e);
    }
}

// Protest after the due date, else negativation after it, else neither; TipoProtesto is not read.
std::string Protesto240(const TkwTitulo& t) {
    // When both dates lie after the due date, protest wins because it is tested first. Each of the
    // three results is three characters wide.
    if (Depois0(t.DataProtesto) && t.DataProtesto > t.DataVencimento)
        return "1" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto");
    if (Depois0(t.DataNegativacao) && t.DataNegativacao > t.DataVencimento)
        return "8" + DiasNoCampo(DiasEntre(t.DataVencimento, t.DataNegativacao), 2, "dias de negativação");
    return "300";
}

std::string TextoInstrucoes240(const TkwTitulo& t) {
    std::string texto;
    // The separator goes before each instruction except the first, so the text does not end in a
    // line break. The two characters of a break count towards the 200 of segment S.
    for (std::size_t i = 0; i < t.Instrucoes.size(); ++i) texto += (i > 0 ? "\r\n" : "") + t.Instrucoes[i];
    return texto;
}

// Gives the 17 characters with which P, Q, R and S all begin; their remaining widths are counted
// from position 18.
std::string Inicio240(int seq, char segmento, const TkwTitulo& t) {
    return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + segmento + " " + N(t.OcorrenciaOriginal, 2);
}

// NossoNumero takes the 20 positions from 38 on, the same ones the 240-position reader copies.
// Dates and values of interest and discount turn to zeros of equal width when the amount is not
// positive.
std::string SegmentoP(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& c = t.Cedente.ContaBancaria;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    return Inicio240(seq, 'P', t) + N(c.CodigoAgencia, 5) + " " + N(c.NumeroConta, 12) + N(c.DigitoConta, 1) + " " +
           A(t.NossoNumero, 20) + "111" + EmissaoFebraban240(t.EmissaoBoleto) + A(t.NumeroDocumento, 15) +
           ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + "00000" + " " + Especie240(t.EspecieDocumento) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "0") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + Protesto240(t) + "1" + "060" + "09" + Zeros(10) + " ";
}

std::string SegmentoQ(const TkwTitulo& t, int seq) {
    // Street, number and complement share one field of 40 positions, so a long street leaves less
    // room for the other two.
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    return Inicio240(seq, 'Q', t) + InscricaoSacado240(s.TipoInscricao) + N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) +
           A(s.Endereco.Rua + " " + s.Endereco.Numero + " " + s.Endereco.Complemento, 40) + A(s.Endereco.Bairro, 15) +
           Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) + R(s.Endereco.Estado.str(), 2) + "0" + Zeros(15) +
           Brancos(40) + "000" + Brancos(28);
}

// The bank account written here is the payer's, not the beneficiary's. The fine is always sent
// with kind "2" and its percentage in hundredths, so 2.00 becomes 200 in 15 positions.
std::string SegmentoR(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& c = t.Sacado.ContaBancaria;
    return Inicio240(seq, 'R', t) + "0" + Zeros(8) + Zeros(15) + "0" + Zeros(8) + Zeros(15) + "2" + Zeros(8) +
           Centavos(t.PercMultaAtraso, 15) + Brancos(110) + Zeros(8) + N(c.Banco.Codigo(), 3) + N(c.CodigoAgencia, 5) +
           N(c.DigitoAgencia, 1) + N(c.NumeroConta, 12) + N(c.DigitoConta, 1) + " " + "0" + Brancos(9);
}

// Receives the text already joined, because the caller has to build it anyway to decide whether
// this segment is needed.
std::string SegmentoS(const TkwTitulo& t, const std::string& texto, int seq) {
    return Inicio240(seq, 'S', t) + "3" + A(texto, 200) + Brancos(22);
}

// ddmmyyyy, day 0 for zeros or blanks.
platform::Date Data240(std::string_view campo) { return Zerado(campo) ? kDataVazia : LerDataDDMMAAAA(campo); }

}  // namespace

// The code is compared as a number, so "06" and "6" find the same text. An empty or unlisted code
// gives an empty description, not an error.
std::string TkwBanco748::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    if (pOcorrencia.empty()) return {};
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {2, "Entrada Confirmada"},
        {3, "Entrada Rejeitada"},
        {6, "Liquidação Normal"},
        {9, "Baixado Automaticamente via arquivo"},
        {10, "Baixa conforme instruções da cooperativa de crédito"},
        {12, "Abatimento Concedido"},
        {13, "Abatimento Cancelado"},
        {14, "Vencimento Alterado"},
        {15, "Liquidação em Cartório"},
        {19, "Confirmação de recebimento de instruções para protesto"},
        {20, "Confirmação de recebimento de instrução de sustação de protesto"},
        {23, "Entrada de Título em Cartório"},
        {24, "Entrada Rejeitada por CEP irregular"},
        {27, "Baixa Rejeitada"},
        {28, "Tarifa"},
        {30, "Alteração Rejeitada"},
        {32, "Instrução Rejeitada"},
        {33, "Confirmação de pedido de alteração de dados"},
        {34, "Retirado de cartório e manutenção em carteira"},
    };
    const int codigo = LerInteiro(pOcorrencia);
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return std::string(texto);
    return {};
}

// Here codes are compared as text: "01" is found but "1" is not, so the caller must pass the two
// digits of the file. An unlisted code gives an empty string.
std::string TkwBanco748::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    static constexpr std::pair<std::string_view, std::string_view> kTextos[] = {
        {"01", "Código do Banco inválido"},
        {"02", "Código do Registro Detalhe inválido"},
        {"03", "Código da Ocorrência inválido"},
        {"04", "Código de Ocorrência não permitida para a Carteira"},
        {"05", "Código de Ocorrência não numérico"},
        {"07", "Agência/Conta/Dígito inválidos"},
        {"08", "Nosso Número inválido"},
        {"09", "Nosso Número duplicado"},
        {"10", "Carteira inválida"},
        {"14", "Título Protestado"},
        {"15", "Carteira/Agência/Conta/Nosso Número inválidos"},
        {"16", "Data de Vencimento inválida"},
        {"17", "Data de Vencimento anterior à data de Emissão"},
        {"18", "Vencimento fora do prazo de operação"},
        {"20", "Valor do Título inválido"},
        {"21", "Espécie do título inválida"},
        {"22", "Espécie não permitida para a Carteira"},
        {"24", "Data de Emissão inválida"},
        {"29", "Valor do Desconto maior/igual ao valor do título"},
        {"31", "Concessão de Desconto - existe desconto anterior"},
        {"33", "Valor do Abatimento inválido"},
        {"34", "Valor do Abatimento maior/igual ao valor do título"},
        {"36", "Concessão de Abatimento - existe abatimento anterior"},
        {"38", "Prazo para Protesto inválido"},
        {"39", "Pedido para protesto não permitido para o título"},
        {"40", "Título com ordem de protesto emitida"},
        {"41", "Pedido Cancelamento/Sustação sem instrução de protesto"},
        {"44", "Agência cedente não prevista"},
        {"45", "Nome do Sacado inválido"},
        {"46", "Tipo/Número de Inscrição do Sacado inválidos"},
        {"47", "Endereço do sacado não informado"},
        {"48", "CEP irregular"},
        {"49", "Número de Inscrição do Sacador/Avalista inválido"},
        {"50", "Sacador/Avalista não informado"},
        {"60", "Movimento para título não cadastrado"},
        {"63", "Entrada para título já cadastrado"},
    };
    for (const auto& [codigo, texto] : kTextos)
        if (codigo == pMotivo) return std::string(texto);
    return {};
}

// An unsupported layout is reported by false, with Remessa untouched, whereas errors in the data
// go through Falhar.
bool TkwBanco748::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
        default: return false;
    }
}

// The list is emptied first, so titles of an earlier reading do not survive even when this return
// is refused.
bool TkwBanco748::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 400) {
        // Set before the reader runs, because the reader receives ACobranca and the length has
        // already settled the layout.
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        LerRetornoCNAB400(ACobranca, Retorno);
        return true;
    }
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        LerRetornoCNAB240(ACobranca, Retorno);
        return true;
    }
    // Stays visible in ACobranca after the failure, telling that the length matched neither
    // layout.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

bool TkwBanco748::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    // The beneficiary code from position 27, the registration from 32, the date from 95 and the
    // file number from 111 are where LerRetornoCNAB400 reads them in the return header.
    AdicionarRegistro(Remessa,
                      "01REMESSA01" + A("COBRANCA", 15) + A(primeiro.Cedente.CodigoCedente, 5) +
                          N(ExtrairDigitos(primeiro.Cedente.NumeroCPFCGC), 14) + Brancos(31) +
                          N(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3) + A(kNome, 15) +
                          yyyymmdd(platform::dateOf(ACobranca.DataArquivo)) + Brancos(8) +
                          N(ACobranca.NumeroArquivo, 7) + Brancos(273) + A("2.00", 4) + N(1, 6),
                      kLargura);
    // Holds the first 394 positions; the sequence number is added at the end, when the number of
    // records is known. The beneficiary code comes from the first title, as in the header.
    const std::string trailer =
        "91748" + Z(trim(platform::text::leftChars(primeiro.Cedente.CodigoCedente, 5)), 5) + Brancos(384);
    // Taken once, so all details of the file carry the same date.
    const platform::Date gravacao = DataGravacao(ACobranca);
    // The header has used number 1. A title with message and guarantor then takes 2, 3 and 4, and
    // the trailer gets 5.
    std::int64_t seq = 1;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        // Not const, because the instructions are merged below and the caller's title keeps the
        // merged form.
        TkwTitulo& t = ACobranca.Titulos[i];
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        AdicionarRegistro(Remessa, Detalhe(t, gravacao, ++seq), kLargura);
        std::string texto;
        for (const std::string& linha : t.Instrucoes) texto += linha + " ";
        // The list is replaced by a single entry with a space after each former line; "A" and "B"
        // become "A B ". Mensagem748 receives the same joined text.
        t.Instrucoes.clear();
        if (!texto.empty()) t.Instrucoes.push_back(texto);
        // The list may hold an entry of spaces only, which is kept in the title but earns no
        // record and uses no sequence number.
        if (!trim(texto).empty()) AdicionarRegistro(Remessa, Mensagem748(t, texto, ++seq), kLargura);
        if (!t.SacadorAvalista.Nome.empty()) AdicionarRegistro(Remessa, Avalista(t, ++seq), kLargura);
    }
    AdicionarRegistro(Remessa, trailer + N(++seq, 6), kLargura);
    return true;
}

// Works line by line, each detail record being a whole title. That is why Adicionar is called
// directly in the loop and not by a batch walker.
bool TkwBanco748::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno400(ACobranca, Retorno, 1, kCodigo, kNome);
    const std::string& h = Retorno[0];
    titulo.Cedente.CodigoCedente = Copia(h, 27, 5);
    titulo.Cedente.NumeroCPFCGC = Copia(h, 32, 14);
    // The registration type is not read from the header but set to legal entity for every title.
    titulo.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    ACobranca.DataArquivo = platform::Timestamp{DataAAAAMMDD(Copia(h, 95, 8))};
    ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 111, 7)));

    // The work title is not reset: what a line does not set stays from the line before.
    trabalho.FixarCabecalho();
    // Leaves out the header at index 0 and the last record. Writing i + 1 < size avoids size minus
    // 1, which would wrap around for an unsigned zero.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        const std::string& l = Retorno[i];
        // Other record types between header and trailer are passed over without adding a title.
        if (Copia(l, 1, 1) != "1") continue;
        const bool tarifa = trim(Copia(l, 109, 2)) == "28";
        if (const std::string cliente = Copia(l, 20, 5); !EmBranco(cliente)) titulo.CodCliente = LerInteiro(trim(cliente));
        titulo.NossoNumero = trim(Copia(l, 48, 15));
        titulo.OcorrenciaOriginal = trim(Copia(l, 109, 2));
        titulo.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
        // The field is day, month and two-digit year, so "150324" becomes 15 March 2024. The
        // century is fixed by adding 2000.
        titulo.DataOcorrencia = CodificarData(2000 + LerInteiro(Copia(l, 115, 2)), LerInteiro(Copia(l, 113, 2)),
                                              LerInteiro(Copia(l, 111, 2)));
        // The file supplies one number here, and both fields of the title receive it.
        titulo.SeuNumero = titulo.NumeroDocumento = trim(Copia(l, 117, 10));
        // Two blanks in the year part mean that no due date came; the date is then set to empty so
        // that the previous line's date does not remain.
        titulo.DataVencimento = Copia(l, 151, 2) == "  " ? kDataVazia : LerDataDDMMAA(Copia(l, 147, 6));
        // In a fee line marked "C" the amount at position 153 is the charge itself. It goes to
        // ValorDespesaCobranca, and ValorDocumento is cleared so that the fee is not taken for a
        // title value.
        if (tarifa && Copia(l, 14, 1) == "C") {
            titulo.ValorDocumento = {};
            if (const std::string valor = Copia(l, 153, 13); !EmBranco(valor)) titulo.ValorDespesaCobranca = LerValor(valor);
        } else {
            titulo.ValorDocumento = LerValor(Copia(l, 153, 13));
            if (const std::string despesa = Copia(l, 176, 13); !EmBranco(despesa))
                titulo.ValorDespesaCobranca = LerValor(despesa);
        }
        if (const std::string outras = Copia(l, 189, 13); !EmBranco(outras)) titulo.ValorOutrasDespesas = LerValor(outras);
        if (const std::string abatimento = Copia(l, 228, 13); !EmBranco(abatimento))
            titulo.ValorAbatimento = LerValor(abatimento);
        titulo.ValorDesconto = LerValor(Copia(l, 241, 13));
        const std::string pago = Copia(l, 254, 13);
        // A fee line is never counted as paid. The result is assigned in every case, so no payment
        // is carried over from the line before.
        titulo.ValorPago = !tarifa && pago != "0000000000000" ? LerValor(pago) : platform::Currency{};
        // Two neighbouring 13-position amounts are added: 1.50 at 267 and 2.00 at 280 give 3.50.
        titulo.ValorMoraJuros = LerValor(Copia(l, 267, 13)) + LerValor(Copia(l, 280, 13));
        titulo.MotivoRejeicaoComando = trim(Copia(l, 319, 2));
        titulo.DescricaoMotivoRejeicaoComando = VerificaMotivoRejeicaoComando(titulo.MotivoRejeicaoComando);
        // This date has the year first, unlike the occurrence and due dates above; blanks in its
        // first two positions give an empty date.
        titulo.DataCredito = Copia(l, 329, 2) == "  " ? kDataVazia : DataAAAAMMDD(Copia(l, 329, 8));
        trabalho.Adicionar();
    }
    return true;
}

// All titles go into one batch whose headers describe the first title's beneficiary and account.
// Remessa is complete only when true is returned, since a title of another bank stops the loop
// midway.
bool TkwBanco748::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    const auto checar = [](const TkwTitulo& t) {
        if (CodigoBancoTitulo(t) != kCodigo)
            Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
    };
    const TkwCedente& ced = primeiro.Cedente;
    const TkwContaBancaria& conta = ced.ContaBancaria;
    const std::string inscricao = Inscricao240(ced.TipoInscricao);
    checar(primeiro);
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0000" + "0" + Brancos(9) + inscricao + N(ced.NumeroCPFCGC, 14) +
                          Brancos(20) + N(conta.CodigoAgencia, 5) + " " + N(conta.NumeroConta, 12) +
                          N(conta.DigitoConta, 1) + "0" + A(ced.Nome, 30) + A(kNome, 30) + Brancos(10) + "1" +
                          ddmmyyyy(data) + hhmmss(ACobranca.DataArquivo) + N(ACobranca.NumeroArquivo, 6) + "081" +
                          N("1600", 5) + Brancos(69),
                      240);
    AdicionarRegistro(Remessa,
                      std::string(kCodigo) + "0001" + "1" + "R" + "01" + "  " + "040" + " " + inscricao +
                          N(ced.NumeroCPFCGC, 15) + Brancos(20) + N(conta.CodigoAgencia, 5) + " " +
                          N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + " " + A(ced.Nome, 30) + Brancos(80) +
                          N(ACobranca.NumeroArquivo, 8) + ddmmyyyy(data) + "00000000" + Brancos(33),
                      240);
    // A running counter is needed because R and S are optional. A first title with P, Q and R uses
    // 1 to 3, so the next one starts at 4.
    int seq = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        checar(t);
        AdicionarRegistro(Remessa, SegmentoP(t, ++seq), 240);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++seq), 240);
        // Segment R carries the fine: a fine without interest must not be dropped.
        if (Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso)) AdicionarRegistro(Remessa, SegmentoR(t, ++seq), 240);
        // The joined text lives only inside this condition. One that is blank after trimming
        // creates no segment and uses no number.
        if (const std::string texto = TextoInstrucoes240(t); !trim(texto).empty())
            AdicionarRegistro(Remessa, SegmentoS(t, texto, ++seq), 240);
    }
    // Must come after the last segment, since the trailers are added to the records already
    // collected.
    AdicionarTrailers240(Remessa, kCodigo);
    return true;
}

// Checks and reads the batch header itself before the walk starts, because the file number and
// date of ACobranca are taken from it and not from the file header.
bool TkwBanco748::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 1, kCodigo, kNome);
    const std::string& h = Retorno[0];
    TkwCedente& cedente = titulo.Cedente;
    LerCedenteHeader240(cedente, h);
    // Has to follow LerCedenteHeader240, which fills the account used here as the beneficiary
    // code. A batch header replaces the code later.
    cedente.CodigoCedente = cedente.ContaBancaria.NumeroConta;
    cedente.DigitoCodigoCedente = cedente.ContaBancaria.DigitoConta;

    // A file with a header alone gives an empty text here, so it ends in the invalid batch message
    // instead of an access past the end.
    const std::string lote = Retorno.size() > 1 ? Retorno[1] : std::string();
    if (Copia(lote, 14, 3) != "040") Falhar(std::string(mensagens::kLoteInvalido));
    const std::string numero = Copia(lote, 184, 8);
    // Eight zeros are turned into 0 directly; other content is trimmed and converted.
    ACobranca.NumeroArquivo = numero == "00000000" ? 0 : LerInteiro(trim(numero));
    ACobranca.DataArquivo = platform::Timestamp{Data240(Copia(lote, 192, 8))};

    const auto lerT = [&](const std::string& l) {
        // The shared reader goes first, so that the positions of this bank read below replace its
        // values for the same fields.
        LerSegmentoTComum(titulo, l, true);
        titulo.NossoNumero = Copia(l, 38, 20);
        titulo.NumeroDocumento = Copia(l, 59, 15);
        titulo.Sacado.NumeroCPFCGC = Copia(l, 134, 15);
        titulo.MotivoRejeicaoComando = Copia(l, 214, 2);
    };
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](const std::string& l) {
            // The code derived from the account gives way to the one in the batch header, and
            // FixarCabecalho is repeated so that the titles that follow are built on it.
            cedente.CodigoCedente = Copia(l, 34, 15);
            trabalho.FixarCabecalho();
        }, lerT,
        [&](const std::string& l) { LerSegmentoUCompleto(titulo, l, true); },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
