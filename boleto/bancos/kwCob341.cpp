/*
 * Writes and reads the CNAB 400 files of bank 341, for plain collection and for loans.
 * GerarRemessaCNAB400 picks one of the two forms from the first title, then adds a header, a
 * detail for each title, a fine record where needed and a trailer, all numbered by one running
 * count. LerRetorno chooses the layout by the width of the first line; for 400 columns,
 * LerRetornoCNAB400 checks the header and runs each detail line through kDetalhe400 into one
 * working title. The order of that table matters, because later fields look at the occurrence read
 * earlier.
 */
#include "boleto/bancos/kwCob341.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

// Compared as text with the bank code of each title sent and with columns 77 to 79 of a return's
// header, so it must keep its three digits.
constexpr std::string_view kCodigo = "341";
constexpr std::string_view kNome = "Banco Itaú S.A.";
constexpr std::size_t kLargura = 400;

// The indication and rural kinds share the code of their plain kind, so a title sent as
// edDuplicataServicoIndicacao goes out as "08", which EspecieRetorno reads as edDuplicataServico.
// A kind without a case goes out as "99".
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao: return "01";
        case edNotaPromissoria:
        case edNotaPromissoriaRural: return "02";
        case edNotaSeguro: return "03";
        case edMensalidadeEscolar: return "04";
        case edRecibo: return "05";
        case edContrato: return "06";
        case edCosseguros: return "07";
        case edDuplicataServico:
        case edDuplicataServicoIndicacao: return "08";
        case edLetraCambio: return "09";
        case edNotaDebito: return "13";
        default: return "99";
    }
}

// Gives the instruction code for what happens to an unpaid title. The result is never "00", which
// Cobranca157 relies on when it fills an empty first instruction.
std::string CodigoProtesto(TTipoProtesto tipo) {
    switch (tipo) {
        case TTipoProtesto::tpProtestar: return "09";
        case TTipoProtesto::tpNegativar: return "66";
        case TTipoProtesto::tpNaoProtestar: break;
    }
    // Reached for tpNaoProtestar and for a value without a case: no protest is itself an
    // instruction with a code, not a blank field.
    return "10";
}

// The instruction lines as one text, its line breaks taken out.
std::string TextoInstrucoes(const TkwTitulo& t) {
    // The lines are joined with nothing in place of the break, so "PAGAR" followed by "HOJE"
    // becomes "PAGARHOJE"; a wanted space has to be in the instruction itself. Blank instructions
    // alone give an empty text, which Cobranca157 and Cobranca352 treat as no message.
    std::string texto;
    for (const std::string& linha : t.Instrucoes()) texto += linha + "\r\n";
    texto = trim(texto);
    std::string r;
    for (char c : texto)
        if (c != '\r' && c != '\n') r += c;
    return trim(r);
}

std::int64_t DiasProtesto(const TkwTitulo& t) {
    // The distance has no sign: a protest date five days before the due date gives 5, just as one
    // five days after it does. A date that fails Depois0 counts as not set and gives 0.
    return Depois0(t.DataProtesto) ? std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)) : 0;
}
std::int64_t DiasNegativacao(const TkwTitulo& t) {
    return Depois0(t.DataNegativacao) ? std::abs(platform::daysBetween(t.DataVencimento, t.DataNegativacao)) : 0;
}
std::int64_t DiasDoTipo(const TkwTitulo& t) {
    // TipoProtesto decides which date counts. With tpNegativar only DataNegativacao is used, even
    // if DataProtesto is set too, and with tpNaoProtestar both dates are ignored and the term is
    // 0.
    switch (t.TipoProtesto) {
        case TTipoProtesto::tpProtestar: return DiasProtesto(t);
        case TTipoProtesto::tpNegativar: return DiasNegativacao(t);
        case TTipoProtesto::tpNaoProtestar: break;
    }
    return 0;
}

std::string Header(const TkwCobranca& c, const TkwTitulo& t, bool emprestimo) {
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    // The operation code at 10 and the service name at 12 come from separate sources: Operacao()
    // and the loan flag. The account is split into branch, "00", number and digit, as Detalhe does
    // it again from column 18. The date is the file's own, cut to its day by dateOf.
    return Registro400("header", {
                                     {1, 1, L, "0"},
                                     {2, 1, L, "1"},
                                     {3, 7, L, "REMESSA"},
                                     {10, 2, L, t.Operacao() == 4 ? "04" : "01"},
                                     {12, 15, A, emprestimo ? "EMPRESTIMO" : "COBRANCA"},
                                     {27, 4, N, conta.CodigoAgencia},
                                     {31, 2, L, "00"},
                                     {33, 5, N, conta.NumeroConta},
                                     {38, 1, A, conta.DigitoConta},
                                     {39, 8, A, ""},
                                     {47, 30, A, t.Cedente().Nome},
                                     {77, 3, N, conta.Banco.Codigo()},
                                     {80, 15, A, "BANCO ITAU SA"},
                                     {95, 6, L, ddmmyy(platform::dateOf(c.DataArquivo))},
                                     {101, 294, A, ""},
                                     {395, 6, L, "000001"},
                                 });
}

std::string Cobranca157(const TkwTitulo& t, const std::string& texto) {
    // Instructions set on the title take over completely: with Instrucao1 above 0 both codes come
    // from the title and TipoProtesto is not asked. An Instrucao2 set without Instrucao1 is
    // ignored.
    std::string primeira = "00", segunda = "00";
    if (t.Instrucao1 > 0) {
        primeira = DoisDigitos(t.Instrucao1);
        segunda = DoisDigitos(t.Instrucao2);
    } else {
        // "94" goes out only for a title with an instruction text and no NossoNumero. It takes the
        // first place and moves the protest code to the second. With tpProtestar and a text, a
        // title without number gives "94" and "09"; one with a number gives "09" and "00".
        if (!texto.empty() && t.NossoNumero.empty()) primeira = "94";
        if (primeira == "00") primeira = CodigoProtesto(t.TipoProtesto);
        else if (primeira == "94") segunda = CodigoProtesto(t.TipoProtesto);
    }
    // The block must fill columns 157 to 218, 62 in all, because Detalhe inserts it as a single
    // field: 2 + 2 + 13 + 6 + 13 + 13 + 13 = 62. A discount date that is not set goes out as six
    // zeros, though the discount's value is still written.
    return Bloco("detalhe (instruções e valores)", 157, 218,
                 {
                     {157, 2, L, primeira},
                     {159, 2, L, segunda},
                     {161, 13, Centavos, t.ValorMoraJuros},
                     {174, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                     {180, 13, Centavos, t.ValorDesconto},
                     {193, 13, Centavos, t.ValorIOF},
                     {206, 13, Centavos, t.ValorAbatimento},
                 });
}

std::string Emprestimo157(const TkwTitulo& t) {
    // Stands in the same 62 columns as Cobranca157 but carries only the protest code and the
    // discount date: 2 + 2 + 6 + 52 = 62. Interest, discount value, IOF and rebate, and the
    // title's own Instrucao1 and Instrucao2, are not sent for loans.
    return Bloco("detalhe (empréstimo)", 157, 218,
                 {
                     {157, 2, L, CodigoProtesto(t.TipoProtesto)},
                     {159, 2, L, "  "},
                     {161, 6, L, Depois0(t.DataDesconto) ? ddmmyy(t.DataDesconto) : "000000"},
                     {167, 52, A, ""},
                 });
}

std::string Cobranca352(const TkwTitulo& t, const std::string& texto) {
    // The 40 columns hold the instruction text or, without one, 34 blanks and six zeros. The text
    // is written here even when Cobranca157 did not choose "94". The days at 392 follow
    // TipoProtesto and not the instruction codes, so they are filled in also when Instrucao1 took
    // over.
    return Bloco("detalhe (mensagem e prazo)", 352, 394,
                 {
                     {352, 40, L, texto.empty() ? Brancos(30) + Brancos(4) + "000000" : A(texto, 40)},
                     {392, 2, L, DiasNoCampo(DiasDoTipo(t), 2, "dias de protesto")},
                     {394, 1, L, " "},
                 });
}

std::string Emprestimo352(const TkwTitulo& t) {
    // DoisDigitos pads but does not cut, so a term of 120 days comes back as three characters. It
    // is refused here, with the title's number in the message, since a third digit would push the
    // rest of the record out of place. A term of 5 days passes as "05".
    const std::string dias = DoisDigitos(DiasDoTipo(t));
    if (dias.size() != 2)
        Falhar("Prazo de " + dias +
               " dias não cabe no campo de dias do arquivo remessa - Nosso número: " + t.NossoNumero);
    return Bloco("detalhe (empréstimo, prazo)", 352, 394,
                 {
                     {352, 40, A, ""},
                     {392, 2, L, dias},
                     {394, 1, L, " "},
                 });
}

std::string Detalhe(const TkwTitulo& t, bool emprestimo, std::int64_t seq) {
    // The text is built once and given to both collection blocks, so that the instruction codes
    // and the message agree on whether there is one. For loans it is not used.
    const TkwContaBancaria& conta = t.Cedente().ContaBancaria();
    const TkwPessoa& s = t.Sacado;
    const TkwEndereco& e = s.Endereco();
    const std::string texto = TextoInstrucoes(t);
    // The blocks at 157 and 352 are the only long parts that change with the loan flag, next to
    // the letter at 108; all else is common to both forms. OcorrenciaOriginal is written as it
    // stands at 109, with no translation from TipoOcorrencia, so the caller must have set it.
    return Registro400("detalhe", {
                                      {1, 1, L, "1"},
                                      {2, 2, L, Inscricao400(t.Cedente().TipoInscricao)},
                                      {4, 14, N, t.Cedente().NumeroCPFCGC},
                                      {18, 4, N, conta.CodigoAgencia},
                                      {22, 2, L, "00"},
                                      {24, 5, N, conta.NumeroConta},
                                      {29, 1, A, conta.DigitoConta},
                                      {30, 4, A, ""},
                                      {34, 4, L, "0000"},
                                      {38, 25, A, t.SeuNumero},
                                      {63, 8, N, t.NossoNumero},
                                      {71, 13, N, 0},
                                      {84, 3, N, t.Carteira},
                                      {87, 21, A, ""},
                                      {108, 1, L, emprestimo ? "D" : "I"},
                                      {109, 2, N, t.OcorrenciaOriginal},
                                      {111, 10, A, t.NumeroDocumento},
                                      {121, 6, L, ddmmyy(t.DataVencimento)},
                                      {127, 13, Centavos, t.ValorDocumento},
                                      {140, 3, N, conta.Banco.Codigo()},
                                      {143, 5, L, "00000"},
                                      {148, 2, L, Especie(t.EspecieDocumento)},
                                      {150, 1, L, Aceite(t)},
                                      {151, 6, L, ddmmyy(t.DataDocumento)},
                                      {157, 62, L, emprestimo ? Emprestimo157(t) : Cobranca157(t, texto)},
                                      {219, 2, L, Inscricao400(s.TipoInscricao)},
                                      {221, 14, N, s.NumeroCPFCGC},
                                      {235, 30, A, s.Nome},
                                      {265, 10, A, ""},
                                      {275, 40, A, RuaNumeroComplemento(e)},
                                      {315, 12, A, e.Bairro},
                                      {327, 8, Z, e.CEP.str()},
                                      {335, 15, A, e.Cidade},
                                      {350, 2, R, e.Estado.str()},
                                      {352, 43, L, emprestimo ? Emprestimo352(t) : Cobranca352(t, texto)},
                                      {395, 6, N, seq},
                                  });
}

// The fine record after a title's detail.
std::string Multa(const TkwTitulo& t, std::int64_t seq) {
    // Belongs to the detail just before it and has no title number of its own, so nothing may come
    // between the two. The fine counts from the due date, and it is the percentage, not an amount,
    // that goes into the 13 columns at 11.
    return Registro400("multa", {
                                    {1, 1, L, "2"},
                                    {2, 1, L, "2"},
                                    {3, 8, L, ddmmyyyy(t.DataVencimento)},
                                    {11, 13, Centavos, t.PercMultaAtraso},
                                    {24, 371, A, ""},
                                    {395, 6, N, seq},
                                });
}

// Codes with a meaning of their own are taken by the switch; the rest is sorted by range below.
// Several codes may share a type, such as 6 and 8 for a settled title, so the exact event can only
// be told from OcorrenciaOriginal.
TTipoOcorrencia TipoOcorrenciaRetorno(int codigo) {
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3: return toRetornoRegistroRecusado;
        case 6:
        case 8: return toRetornoLiquidado;
        case 9: return toRetornoBaixado;
        case 11: return toRetornoTituloEmSer;
        case 12: return toRetornoAbatimentoConcedido;
        case 13: return toRetornoAbatimentoCancelado;
        case 14: return toRetornoVencimentoAlterado;
        case 16:
        case 17: return toRetornoComandoRecusado;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 23: return toRetornoEncaminhadoACartorio;
        case 32: return toRetornoProtestado;
        case 34:
        case 45: return toRetornoDespesasProtesto;
        case 35:
        case 46: return toRetornoDespesasSustacaoProtesto;
        default: break;
    }
    // The gaps in the ranges are deliberate limits: 45 and 46 already returned from the switch,
    // while 47, a transfer, is no charge and falls through to toRetornoOutrasOcorrencias, as do
    // codes such as 10 or 57.
    if ((codigo >= 26 && codigo <= 30) || codigo == 33 || (codigo >= 36 && codigo <= 44) || codigo == 48 ||
        (codigo >= 51 && codigo <= 56))
        return toRetornoDebitoTarifas;
    return toRetornoOutrasOcorrencias;
}

TEspecieDocumento EspecieRetorno(std::string_view campo) {
    // Blanks are settled before LerInteiro sees them, since they hold no number.
    if (campo == "  ") return edOutros;
    switch (LerInteiro(campo)) {
        case 1: return edDuplicataMercantil;
        case 2: return edNotaPromissoria;
        case 3: return edNotaSeguro;
        case 4: return edMensalidadeEscolar;
        case 5: return edRecibo;
        case 6: return edContrato;
        case 7: return edCosseguros;
        case 8: return edDuplicataServico;
        case 9: return edLetraCambio;
        case 13: return edNotaDebito;
        default: return edOutros;
    }
}

// The code is kept as its two raw characters, and the entries further down kDetalhe400 compare it
// with "02" and "48" in that form. This entry must therefore stay ahead of them.
void Ocorrencia(TkwTitulo& t, std::string_view v) {
    t.OcorrenciaOriginal = v;
    t.DescricaoOcorrenciaOriginal = TkwBanco341::VerificaOcorrenciaOriginal(v);
    t.TipoOcorrencia = TipoOcorrenciaRetorno(LerInteiro(v));
}

// The return detail. The account's number and digit are also the beneficiary's code and digit;
// some fields are read only where the occurrence carries them.
constexpr TLeitura kDetalhe400[] = {
    {2, 2, "Cedente.TipoInscricao", InscricaoCedente},
    {4, 14, "Cedente.NumeroCPFCGC", TextoCedente<&TkwCedente::NumeroCPFCGC>},
    {18, 4, "Cedente.ContaBancaria.CodigoAgencia", TextoConta<&TkwContaBancaria::CodigoAgencia>},
    {24, 5, "Cedente.ContaBancaria.NumeroConta",
     [](TkwTitulo& t, std::string_view v) { t.Cedente().ContaBancaria().NumeroConta = t.Cedente().CodigoCedente = v; }},
    {29, 1, "Cedente.ContaBancaria.DigitoConta",
     [](TkwTitulo& t, std::string_view v) {
         // One column feeds two places, so the beneficiary's digit is overwritten by every detail
         // line.
         t.Cedente().ContaBancaria().DigitoConta = t.Cedente().DigitoCodigoCedente = v;
     }},
    {38, 25, "SeuNumero", Texto<&TkwTitulo::SeuNumero>},
    {63, 8, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {83, 3, "Carteira", Texto<&TkwTitulo::Carteira>},
    {109, 2, "OcorrenciaOriginal", Ocorrencia},
    {111, 6, "DataOcorrencia", Data6<&TkwTitulo::DataOcorrencia>},
    {117, 10, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {153, 13, "ValorDocumento", Valor<&TkwTitulo::ValorDocumento>},
    {174, 2, "EspecieDocumento", [](TkwTitulo& t, std::string_view v) { t.EspecieDocumento = EspecieRetorno(v); }},
    {176, 13, "ValorDespesaCobranca", Valor<&TkwTitulo::ValorDespesaCobranca>},
    {215, 13, "ValorIOF", Valor<&TkwTitulo::ValorIOF>},
    // A rebate that is no number leaves the title's as it was.
    {228, 13, "ValorAbatimento",
     [](TkwTitulo& t, std::string_view v) {
         // LerValor throws before the assignment takes place, which is what keeps the old rebate.
         // Only platform::Exception is swallowed; anything else ends the reading.
         try {
             t.ValorAbatimento = LerValor(v);
         } catch (const platform::Exception&) {}
     }},
    {241, 13, "ValorDesconto", Valor<&TkwTitulo::ValorDesconto>},
    {254, 13, "ValorPago", Valor<&TkwTitulo::ValorPago>},
    {267, 13, "ValorMoraJuros",
     [](TkwTitulo& t, std::string_view v) {
         // A confirmed entry ("02") leaves the interest already on the title alone instead of
         // replacing it with this column.
         if (t.OcorrenciaOriginal != "02") t.ValorMoraJuros = LerValor(v);
     }},
    {280, 13, "ValorOutrosCreditos",
     [](TkwTitulo& t, std::string_view v) {
         if (t.OcorrenciaOriginal != "48") t.ValorOutrosCreditos = LerValor(platform::text::trimView(v));
     }},
    {296, 6, "DataCredito",
     [](TkwTitulo& t, std::string_view v) {
         // Six blanks mean no credit date yet, and the field is not touched; they must not reach
         // LerDataDDMMAA, which needs a date.
         if (v != "      ") t.DataCredito = LerDataDDMMAA(v);
     }},
    {325, 30, "Sacado.Nome", Texto<&TkwTitulo::Sacado, &TkwPessoa::Nome>},
    {378, 8, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         // The raw eight characters are kept beside the text, because the text names only one of
         // up to four reasons.
         t.MotivoRejeicaoComando = v;
         t.DescricaoMotivoRejeicaoComando = TkwBanco341::VerificaMotivoRejeicaoComando(v);
     }},
};

}  // namespace

// Returns a view into a table of literals that lives as long as the program, so the result may be
// kept without a copy. Codes without an entry, such as "07", "22" or "31", give an empty view,
// just as two blanks do.
std::string_view TkwBanco341::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    if (pOcorrencia == "  ") return {};
    static constexpr std::string_view kTextos[] = {
        "02-ENTRADA CONFIRMADA",
        "03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)",
        "04-ALTERAÇÃO DE DADOS - NOVA ENTRADA",
        "05-ALTERAÇÃO DE DADOS - BAIXA",
        "06-LIQUIDAÇÃO NORMAL",
        "08-LIQUIDAÇÃO EM CARTÓRIO",
        "09-BAIXA SIMPLES",
        "10-BAIXA POR TER SIDO LIQUIDADO",
        "11-EM SER (SÓ NO RETORNO MENSAL)",
        "12-ABATIMENTO CONCEDIDO",
        "13-ABATIMENTO CANCELADO",
        "14-VENCIMENTO ALTERADO",
        "15-BAIXAS REJEITADAS (NOTA 20 - TABELA 4)",
        "16-INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)",
        "17-ALTERAÇÃO DE DADOS REJEITADOS (NOTA 20 - TABELA 2)",
        "18-COBRANÇA CONTRATUAL - ABATIMENTO E BAIXA BLOQUEADOS(NOTA 20 - TABELA 5)",
        "19-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE PROTESTO",
        "20-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO /TARIFA",
        "21-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO PROTESTAR",
        "23-PROTESTO ENVIADO A CARTÓRIO/TARIFA",
        "24-INSTRUÇÃO DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)",
        "25-ALEGAÇÕES DO SACADO (NOTA 20 - TABELA 6)",
        "26-TARIFA DE AVISO DE COBRANÇA",
        "27-TARIFA DE EXTRATO POSIÇÃO (B40X)",
        "28-TARIFA DE RELAÇÃO DAS LIQUIDAÇÕES",
        "29-TARIFA DE MANUTENÇÃO DE TÍTULOS VENCIDOS",
        "30-DÉBITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)",
        "32-BAIXA POR TER SIDO PROTESTADO",
        "33-CUSTAS DE PROTESTO",
        "34-CUSTAS DE SUSTAÇÃO",
        "35-CUSTAS DE CARTÓRIO DISTRIBUIDOR",
        "36-CUSTAS DE EDITAL",
        "37-TARIFA DE EMISSÃO DE BLOQUETO/TARIFA DE ENVIO DE DUPLICATA",
        "38-TARIFA DE INSTRUÇÃO",
        "39-TARIFA DE OCORRÊNCIAS",
        "40-TARIFA MENSAL DE EMISSÃO DE BLOQUETO/TARIFA MENSAL DE ENVIO DE DUPLICATA",
        "41-DÉBITO MENSAL DE TARIFAS - EXTRATO DE POSIÇÃO (B4EP/B4OX)",
        "42-DÉBITO MENSAL DE TARIFAS - OUTRAS INSTRUÇÕES",
        "43-DÉBITO MENSAL DE TARIFAS - MANUTENÇÃO DE TÍTULOS VENCIDOS",
        "44-DÉBITO MENSAL DE TARIFAS - OUTRAS OCORRÊNCIAS",
        "45-DÉBITO MENSAL DE TARIFAS - PROTESTO",
        "46-DÉBITO MENSAL DE TARIFAS - SUSTAÇÃO DE PROTESTO",
        "47-BAIXA COM TRANSFERÊNCIA PARA DESCONTO",
        "48-CUSTAS DE SUSTAÇÃO JUDICIAL",
        "51-TARIFA MENSAL REF A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRA",
        "52-TARIFA MENSAL BAIXAS NA CARTEIRA",
        "53-TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA",
        "54-TARIFA MENSAL  DE LIQUIDAÇÕES NA CARTEIRA",
        "55-TARIFA MENSAL DE LIQUIDAÇÕES EM BANCOS CORRESPONDENTES NA CARTEIRA",
        "56-CUSTAS DE IRREGULARIDADE",
        "57-INSTRUÇÃO CANCELADA(NOTA 20 - TABELA 8)",
    };
    // The code is read as a number and padded again, so the search always compares two digits:
    // "06" becomes 6, then "06", and finds "06-LIQUIDAÇÃO NORMAL". Each new text must begin with
    // its two digits and a dash or it will not be found.
    const std::string codigo = DoisDigitos(LerInteiro(pOcorrencia));
    for (std::string_view texto : kTextos)
        if (texto.substr(0, 2) == codigo && texto[2] == '-') return texto;
    return {};
}

// Reads the field as four two-digit codes and returns one text, that of the last code found in the
// table. The numbers in the table are unique, so the order of its entries does not matter.
std::string TkwBanco341::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    static constexpr std::pair<int, std::string_view> kTextos[] = {
        {3, "AG. COBRADORA - NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA  PELO CEP OU CEP INVÁLIDO"},
        {4, "ESTADO - SIGLA DO ESTADO INVÁLIDA"},
        {5, "DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"},
        {7, "VALOR DO TÍTULO - VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
        {8, "NOME DO SACADO - NÃO INFORMADO OU DESLOCADO"},
        {9, "AGÊNCIA/CONTA - AGÊNCIA ENCERRADA"},
        {10, "LOGRADOURO - NÃO INFORMADO OU DESLOCADO"},
        {11, "CEP\t- CEP NÃO NUMÉRICO"},
        {12, "SACADOR / AVALISTA - NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
        {13, "ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
        {14, "NOSSO NÚMERO - NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
        {15, "NOSSO NÚMERO - NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
        {18, "DATA DE ENTRADA - DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
        {19, "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA"},
        {21,
         "AG. COBRADORA - CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE/ESTADO DA AGÊNCIA DIFERENTE DO ESTADO DO "
         "SACADO/AG. COBRADORA NÃO CONSTA NO CADASTRO OU  ENCERRANDO"},
        {22, "CARTEIRA - CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
        {27, "CGC INAPTO - CGC DO CEDENTE INAPTO"},
        {29, "CÓDIGO EMPRESA - CATEGORIA DA CONTA INVÁLIDA"},
        {35, "VALOR DO IOF - IOF MAIOR QUE 5%"},
        {36, "QTDADE DE MOEDA - QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO"},
        {37, "CGC/CPF DO SACADO - NÃO NUMÉRICO OU IGUAL A ZEROS"},
        {42, "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA"},
        {52, "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
        {53, "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE  - COBRANÇA MENSAGEM"},
        {54, "DATA DE VENCTO - BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
        {55, "DEP/BCO CORRESP - CEP NÃO PERTENCE A DEPOSITÁRIA INFORMADA"},
        {56, "DT VENCTO/BCO CORRESP - VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
        {57, "DATA DE VENCTO - CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
        {60, "ABATIMENTO - VALOR DO ABATIMENTO INVÁLIDO"},
        {61, "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO"},
        {62, "DESCONTO - VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO"},
        {63, "IMPORTÂNCIA POR DIA DE DESCONTO - NÃO PERMITIDO"},
        {64, "EMISSÃO DO TÍTULO - DATA DE EMISSÃO DO TÍTULO INVÁLIDA (VENDOR)"},
        {65, "TAXA FINANCTO - TAXA INVÁLIDA (VENDOR)"},
        {66, "DATA DE VENCTO - INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)"},
        {67, "VALOR/QTIDADE - VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
        {68, "CARTEIRA - CARTEIRA INVÁLIDA"},
        {98, "FLASH INVÁLIDO - REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO"},
        {99, "FLASH INVÁLIDO - CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"},
    };
    std::string r;
    if (pMotivo == "        ") return r;
    // The pairs start at columns 1, 3, 5 and 7. For "03  0800" the first sets the text of 3, the
    // blank pair is skipped, 08 replaces it with the text of 8, and 00, which has no entry, leaves
    // that in place.
    for (std::size_t i = 1; i <= 7; i += 2) {
        const std::string par = Copia(pMotivo, i, 2);
        if (par == "  ") continue;
        const int codigo = LerInteiro(par);
        for (const auto& [c, texto] : kTextos)
            if (c == codigo) r = texto;
    }
    return r;
}

bool TkwBanco341::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Checked before anything is built, so a wrong layout leaves Remessa as it was.
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB400)
        Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
    return GerarRemessaCNAB400(ACobranca, Remessa);
}

bool TkwBanco341::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The titles go first, so a return that is refused leaves an empty list and not the titles of
    // an earlier file.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    // Only the first line is measured; its width stands for the whole file and overrides the
    // LayoutArquivo set by the caller.
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    } else if (tamanho == 400) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        LerRetornoCNAB400(ACobranca, Retorno);
    } else {
        // The layout is set before Falhar throws, so the caller finds laOutro after the error.
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    return true;
}

bool TkwBanco341::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    // The first title must exist: it supplies the beneficiary and account for the header.
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    // The first title's portfolio sets the form for the whole file. A later title with another
    // portfolio is still written in that form, so loans and plain collection belong in separate
    // files.
    const bool emprestimo = primeiro.Carteira == "358";
    AdicionarRegistro(Remessa, Header(ACobranca, primeiro, emprestimo), kLargura);
    // The count starts at the header's fixed "000001" and is raised before each record. Two
    // titles, the first with a fine, give header 1, detail 2, fine 3, detail 4 and trailer 5.
    std::int64_t seq = 1;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        // The number is cut to the eight columns it has in the detail. This changes the caller's
        // title, not a copy: a longer number stays shortened after the call.
        t.NossoNumero = platform::text::leftChars(t.NossoNumero, 8);
        // The check runs title by title, so a foreign title in third place is found only after the
        // first two have been added. Remessa is not complete unless the method returns.
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        AdicionarRegistro(Remessa, Detalhe(t, emprestimo, ++seq), kLargura);
        // The fine record carries the fine: it goes out with interest or fine, not with interest alone.
        if (Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso))
            AdicionarRegistro(Remessa, Multa(t, ++seq), kLargura);
    }
    AdicionarRegistro(Remessa, Registro400("trailer", {{1, 1, L, "9"}, {2, 393, A, ""}, {395, 6, N, ++seq}}), kLargura);
    return true;
}

bool TkwBanco341::LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    // All detail lines are read into this one title. The reference is taken once and used until
    // the end, so trabalho must outlive the loop.
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    // Both kinds of return are accepted, collection and loan. The compared lengths, 19 and 21, are
    // those of the two texts and must change with them.
    if (Copia(h, 1, 19) != "02RETORNO01COBRANCA" && Copia(h, 1, 21) != "02RETORNO04EMPRESTIMO")
        Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (const std::size_t tamanho = Tamanho(h); tamanho != kLargura) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoDiferente400, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    // The bank stands in the same columns, 77 to 79, where Header writes it. It is checked before
    // any header value is taken over.
    if (Copia(h, 77, 3) != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    LerHeaderRetorno400(ACobranca, h, 109, 5).Aplicar(titulo);
    // The return names no payer's kind of inscription.
    titulo.Sacado.TipoInscricao = TTipoInscricao::tiOutro;

    // Has to follow the header values and the payer's kind and come before the first detail,
    // because from here on the working title is filled line by line.
    trabalho.FixarCabecalho();
    PercorrerDetalhes400(Retorno, [&](std::string_view l) {
        // A field is filled first and the title added after it, once per detail line, so two lines
        // about the same title give two entries in the list.
        LerCampos(titulo, l, kDetalhe400);
        trabalho.Adicionar();
    });
    return true;
}

}  // namespace boleto
