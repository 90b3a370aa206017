/*
 * Builds fixed-width record text from lists of fields that state their own positions, and
 * translates between occurrence kinds and bank codes through tables. A field is formatted as it is
 * constructed and keeps its text, or the message of the failure. Bloco then joins the fields in
 * order and fails at the first one that is out of place, failed to format or has the wrong width,
 * so a record comes back complete or not at all. The code lookups try one table and then a second.
 */
#include "boleto/remittance/kwCobRegistro.h"

#include "boleto/remittance/kwCobBanco.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto::cnab {

namespace {

// The last position is inclusive: position 82 with 15 characters gives "82-96", and a single
// position stands alone.
std::string Posicoes(int posicao, int tamanho) {
    return tamanho == 1 ? std::to_string(posicao)
                        : std::to_string(posicao) + "-" + std::to_string(posicao + tamanho - 1);
}

// Holds a platform failure as text instead of letting it out, because a field does not know the
// record it belongs to; Bloco adds that name later.
template <typename F>
std::string Formatar(std::string& falha, F&& f) {
    try {
        return f();
    } catch (const platform::Exception& e) {
        falha = e.what();
        return {};
    }
}

}  // namespace

// Ignores the width and neither pads nor cuts, so a text of another length is refused by Bloco.
std::string L(std::string_view texto, int) { return std::string(texto); }

// The lot number is fixed at "0001", so the segments belong to a file of one lot.
std::string InicioSegmento240(std::string_view pBanco, int pSequencia, char pSegmento, std::string_view pMovimento) {
    return Bloco("início de segmento", 1, 17,
                 {
                     {1, 3, L, pBanco},
                     {4, 4, L, "0001"},
                     {8, 1, L, "3"},
                     {9, 5, N, pSequencia},
                     {14, 1, L, std::string(1, pSegmento)},
                     {15, 1, L, " "},
                     {16, 2, N, pMovimento},
                 });
}

TCampo::TCampo(int pPosicao, int pTamanho, TFormatoTexto pFormato, std::string_view pConteudo)
    : qwPosicao(pPosicao), qwTamanho(pTamanho) {
    qwTexto = Formatar(qwFalha, [&] { return pFormato(pConteudo, pTamanho); });
}

// The temporary digits outlive the delegated constructor, which formats them before they are
// destroyed.
TCampo::TCampo(int pPosicao, int pTamanho, TFormatoTexto pFormato, std::int64_t pConteudo)
    : TCampo(pPosicao, pTamanho, pFormato, std::string_view(std::to_string(pConteudo))) {}

TCampo::TCampo(int pPosicao, int pTamanho, TFormatoValor pFormato, platform::Currency pConteudo)
    : qwPosicao(pPosicao), qwTamanho(pTamanho) {
    qwTexto = Formatar(qwFalha, [&] { return pFormato(pConteudo, pTamanho); });
}

std::string Registro(std::string_view pNome, std::size_t pLargura, std::initializer_list<TCampo> pCampos) {
    return Bloco(pNome, 1, static_cast<int>(pLargura), pCampos);
}

std::string Bloco(std::string_view pNome, int pPrimeira, int pUltima, std::initializer_list<TCampo> pCampos) {
    const std::string nome = "Registro " + std::string(pNome);
    std::string r;
    r.reserve(static_cast<std::size_t>(pUltima - pPrimeira + 1));
    // The next free position: after a field at 4 of 4 characters it is 8, so a field at 9 is a gap
    // and one at 7 an overlap.
    int esperada = pPrimeira;
    for (const TCampo& c : pCampos) {
        const std::string onde = Posicoes(c.Posicao(), c.Tamanho());
        if (c.Posicao() != esperada)
            Falhar(nome + ": o campo " + onde + " começa na posição " + std::to_string(c.Posicao()) +
                   ", esperada a posição " + std::to_string(esperada));
        // Tested before the width, since a failed field has an empty text and would otherwise be
        // reported as not fitting.
        if (!c.Falha().empty()) Falhar(nome + ", campo " + onde + ": " + c.Falha());
        if (Tamanho(c.Texto()) != static_cast<std::size_t>(c.Tamanho()))
            Falhar(nome + ": o valor \"" + c.Texto() + "\" não cabe no campo " + onde + " de " +
                   std::to_string(c.Tamanho()) + " posições");
        r += c.Texto();
        esperada = c.Posicao() + c.Tamanho();
    }
    // Catches a missing last field, which the check inside the loop cannot see; an empty list
    // fails here too.
    if (esperada - 1 != pUltima)
        Falhar(nome + ": termina na posição " + std::to_string(esperada - 1) + " em vez de " + std::to_string(pUltima));
    return r;
}

// The text begins with the positions so that NaLinha can put the line number before it.
void FalharLeitura(int pPosicao, int pTamanho, std::string_view pCampo, const platform::Exception& e) {
    Falhar("posições " + Posicoes(pPosicao, pTamanho) + " (" + std::string(pCampo) + "): " + e.what());
}

// Interest or discount that is not above zero is written as zeros, date included. IOF and rebate
// go straight to Centavos, so a negative one fails the block.
std::string JurosDescontos240(const TkwTitulo& t, std::string_view pSemJuros) {
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    return Bloco(
        "segmento P (juros e descontos)", 118, 195,
        {
            {118, 1, L, juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : std::string(pSemJuros)},
            {119, 8, L, juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)},
            {127, 15, Centavos, juros ? t.ValorMoraJuros : platform::Currency{}},
            {142, 1, L, desconto ? "1" : "0"},
            {143, 8, L, desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)},
            {151, 15, Centavos, desconto ? t.ValorDesconto : platform::Currency{}},
            {166, 15, Centavos, t.ValorIOF},
            {181, 15, Centavos, t.ValorAbatimento},
        });
}

// The first match wins, so a row in pTabela overrides one for the same kind in pDemais. A command
// in neither fails, naming the title.
std::string CodigoDoComando(const TkwTitulo& titulo, std::span<const TComandoCodigo> pTabela,
                            std::span<const TComandoCodigo> pDemais) {
    for (const std::span<const TComandoCodigo> tabela : {pTabela, pDemais})
        for (const TComandoCodigo& c : tabela)
            if (c.Tipo == titulo.TipoOcorrencia) return std::string(c.Codigo);
    Falhar(Mensagem(mensagens::kOcorrenciaInvalida, {titulo.NossoNumero, titulo.SeuNumero}));
}

TTipoOcorrencia TipoDoCodigo(int codigo, std::span<const TCodigoOcorrencia> pTabela,
                             std::span<const TCodigoOcorrencia> pDemais) {
    for (const std::span<const TCodigoOcorrencia> tabela : {pTabela, pDemais})
        for (const TCodigoOcorrencia& c : tabela)
            if (c.Codigo == codigo) return c.Tipo;
    // Unlike a command, an unknown return code does not fail; the title is kept under the general
    // kind.
    return TTipoOcorrencia::toRetornoOutrasOcorrencias;
}

namespace {
// Codes 9 and 10 both become a write-off, so the kind alone does not tell which one the bank sent.
constexpr TCodigoOcorrencia kLinhasOcorrencias400[] = {
    {2, TTipoOcorrencia::toRetornoRegistroConfirmado},
    {3, TTipoOcorrencia::toRetornoRegistroRecusado},
    {6, TTipoOcorrencia::toRetornoLiquidado},
    {9, TTipoOcorrencia::toRetornoBaixado},
    {10, TTipoOcorrencia::toRetornoBaixado},
    {12, TTipoOcorrencia::toRetornoAbatimentoConcedido},
    {13, TTipoOcorrencia::toRetornoAbatimentoCancelado},
    {14, TTipoOcorrencia::toRetornoVencimentoAlterado},
};
}  // namespace

const std::span<const TCodigoOcorrencia> kOcorrencias400{kLinhasOcorrencias400};

}  // namespace boleto::cnab
