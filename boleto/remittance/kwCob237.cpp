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

constexpr std::string_view kCodigo = "237";
constexpr std::string_view kNome = "BRADESCO";
constexpr std::size_t kLargura = 400;
// The detail of a title negotiated through a financial agent carries its access key after position 400.
constexpr std::size_t kLarguraAgente = 444;

bool Agente(const TkwTitulo& t) { return t.CodAgFinan == 1 || t.CodAgFinan == 2; }

std::string Instrucoes(const TkwTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes) texto += linha + "\r\n";
    return texto;
}

// Line breaks and tabs of the message become blanks.
std::string TextoMensagem(std::string texto) {
    std::string r;
    for (std::size_t i = 0; i < texto.size(); ++i) {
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
    if (!Positivo(t.PercMultaAtraso)) return "00000";
    const std::int64_t centesimos = (t.PercMultaAtraso.raw() + 50) / 100;
    if (centesimos > 9999)
        Falhar("Percentual de multa " + t.PercMultaAtraso.toString() + " não cabe no campo do arquivo remessa");
    return "2" + N(centesimos, 4);
}

std::string Avalista(const TkwPessoa& a) {
    if (a.TipoInscricao == TTipoInscricao::tiNenhum) return Brancos(60);
    return N(a.NumeroCPFCGC, 15) + "  " + A(a.Nome, 43);
}

std::pair<std::string, std::string> InstrucoesProtesto(const TkwTitulo& t) {
    if (Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto)
        return {N(t.Instrucao1, 2), N(DiasEntre(t.DataVencimento, t.DataProtesto), 2)};
    if (Depois0(t.DataNegativacao) && t.DataVencimento < t.DataNegativacao &&
        t.TipoProtesto == TTipoProtesto::tpNegativar)
        return {"07", N(DiasEntre(t.DataVencimento, t.DataNegativacao), 2)};
    return {"00", "00"};
}

std::string Header(const TkwCobranca& c, const TkwTitulo& t) {
    const bool agente = Agente(t);
    const std::string nomeBanco =
        agente ? (t.CodAgFinan == 1 ? "ATHENABANCO" : "BRADESCO") : t.Cedente.ContaBancaria.Banco.Nome();
    return "01REMESSA01" + A("COBRANCA", 15) + (agente ? Zeros(20) : N(t.Cedente.CodigoCedente, 20)) +
           A(t.Cedente.Nome, 30) + (agente ? "000" : N(t.Cedente.ContaBancaria.Banco.Codigo(), 3)) + A(nomeBanco, 15) +
           ddmmyy(platform::dateOf(c.DataArquivo)) + Brancos(8) + "MX" + (agente ? Zeros(7) : N(c.NumeroArquivo, 7)) +
           Brancos(277) + N(1, 6);
}

std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const TkwPessoa& s = t.Sacado;
    const auto [instrucao1, instrucao2] = InstrucoesProtesto(t);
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
    if (Agente(t)) r += N(t.ChaveAcesso, 44);
    return r;
}

std::string RegistroMensagem(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return "2" + A(TextoMensagem(Instrucoes(t)), 320) + Brancos(45) + N(t.Carteira, 3) + N(conta.CodigoAgencia, 5) +
           N(conta.NumeroConta, 7) + A(conta.DigitoConta, 1) + N(t.NossoNumero, 12) + N(seq, 6);
}

TTipoOcorrencia TipoOcorrenciaRetorno(int codigo) {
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

}  // namespace

std::string TkwBanco237::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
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
    for (const auto& [c, texto] : kTextos)
        if (c == codigo) return DoisDigitos(codigo) + "-" + std::string(texto);
    return {};
}

bool TkwBanco237::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    switch (ACobranca.LayoutArquivo) {
        case TLayoutArquivo::laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
        case TLayoutArquivo::laCNAB240: Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
        default: break;
    }
    Falhar("Layout de arquivo inválido. Diferente de laCNAB400");
}

bool TkwBanco237::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
        Falhar(Mensagem("Processamento de arquivo retorno não está disponível para o banco %s - %s", {kCodigo, kNome}));
    }
    if (tamanho != 400) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    return LerRetornoCNAB400(ACobranca, Retorno);
}

bool TkwBanco237::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    std::int64_t seq = 1;
    AdicionarRegistro(Remessa, Header(ACobranca, ACobranca.Titulos[0]), kLargura);
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        TkwTitulo& t = ACobranca.Titulos[i];
        ++seq;
        if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {kCodigo, kNome}));
        if (const auto hifen = t.NossoNumero.find('-'); hifen != std::string::npos) t.NossoNumero.erase(hifen, 1);
        AdicionarRegistro(Remessa, Detalhe(t, seq), Agente(t) ? kLarguraAgente : kLargura);
        if (t.CodAgFinan <= 0 && !Instrucoes(t).empty() && t.NossoNumero.empty())
            AdicionarRegistro(Remessa, RegistroMensagem(t, ++seq), kLargura);
    }
    AdicionarRegistro(Remessa, "9" + Brancos(393) + N(++seq, 6), kLargura);
    return true;
}

bool TkwBanco237::LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TkwTitulo titulo;
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string& h = Retorno[0];
    if (Copia(h, 1, 19) != "02RETORNO01COBRANCA") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (Copia(h, 77, 3) != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    const std::string nomeCedente = trim(Copia(h, 47, 30));
    const std::string codigoBanco = Copia(h, 77, 3);
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAA(Copia(h, 95, 6))};
    try {
        ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 109, 5)));
    } catch (const platform::Exception&) {
        ACobranca.NumeroArquivo = 0;
    }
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
        titulo.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
        titulo.TipoOcorrencia = TipoOcorrenciaRetorno(LerInteiro(titulo.OcorrenciaOriginal));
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
        ACobranca.Titulos.Add(titulo);
    }
    return true;
}

}  // namespace boleto
