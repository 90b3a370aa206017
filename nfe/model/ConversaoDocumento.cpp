/*
 * Translates the enumerations of the invoice model to and from the short text codes of the
 * document, and some of them to descriptions for people. Each enumeration has one constant table,
 * and its ToStr and StrTo functions hand that same table to shared lookups, so both directions
 * change together when a row does. Most tables are written as bare code lists in which position
 * stands for the enumerator, which makes their order part of the data. Description tables are
 * separate lists, read by index, and must stay in step with the enumerations.
 */
#include "nfe/model/ConversaoDocumento.h"

#include "nfe/model/TabelaCodigos.h"

namespace nfe {

using detail::Codigos;
using detail::Par;
using detail::PorOrdinal;

namespace {

// In the PorOrdinal tables no enumerator is written beside its code: the first code belongs to
// ordinal 0, the second to ordinal 1, and so on. A code inserted in the middle, or an enumerator
// moved in its declaration, would shift the meaning of those after it.
constexpr auto kIndPag = PorOrdinal<TpcnIndicadorPagamento>(std::to_array<Codigos>({"0", "1", "2", ""}));
constexpr auto kTpImp = PorOrdinal<TpcnTipoImpressao>(std::to_array<Codigos>({"0", "1", "2", "3", "4", "5"}));
// Code and ordinal differ by one here: "1" is ordinal 0 and "9" is ordinal 8, so casting the
// number in the text to the enumeration would pick the wrong value.
constexpr auto kTpEmis =
    PorOrdinal<TpcnTipoEmissao>(std::to_array<Codigos>({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
constexpr auto kTpAmb = PorOrdinal<TpcnTipoAmbiente>(std::to_array<Codigos>({"1", "2"}));
constexpr auto kProcEmi = PorOrdinal<TpcnProcessoEmissao>(std::to_array<Codigos>({"0", "1", "2", "3"}));
constexpr auto kTpNF = PorOrdinal<TpcnTipoNFe>(std::to_array<Codigos>({"0", "1"}));
constexpr auto kIdDest = PorOrdinal<TpcnDestinoOperacao>(std::to_array<Codigos>({"1", "2", "3"}));
constexpr auto kIndFinal = PorOrdinal<TpcnConsumidorFinal>(std::to_array<Codigos>({"0", "1"}));
// The codes jump from "5" to "9", so "9" sits at ordinal 6. The table, not arithmetic on the code,
// has to bridge the gap.
constexpr auto kIndPres =
    PorOrdinal<TpcnPresencaComprador>(std::to_array<Codigos>({"0", "1", "2", "3", "4", "5", "9"}));
constexpr auto kECFModRef = PorOrdinal<TpcnECFModRef>(std::to_array<Codigos>({"", "2B", "2C", "2D"}));
// Another gap: "9" is the third entry, ordinal 2.
constexpr auto kIndIEDest = PorOrdinal<TpcnindIEDest>(std::to_array<Codigos>({"1", "2", "9"}));

// These pairs name their enumerators, so unlike the positional lists they do not depend on the
// order in which the enumeration is declared.
constexpr auto kIndTot = [] {
    using enum TpcnIndicadorTotal;
    return std::to_array<Par<TpcnIndicadorTotal>>({{"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}});
}();

// The codes are text without padding, "1" to "13", whereas the payment tables below use two
// digits, as in "01".
constexpr auto kTpViaTransp = PorOrdinal<TpcnTipoViaTransp>(
    std::to_array<Codigos>({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
constexpr auto kTpIntermedio = PorOrdinal<TpcnTipoIntermedio>(std::to_array<Codigos>({"1", "2", "3"}));
constexpr auto kIndProc = PorOrdinal<TpcnIndicadorProcesso>(std::to_array<Codigos>({"0", "1", "2", "3", "9"}));

// Eighteen codes with gaps after "05", "19" and "90". kDescricaoFormaPagamento has to keep the
// same order and length: "17" is the 13th entry here, and the 13th description is the one for PIX.
constexpr auto kTPag = PorOrdinal<TpcnFormaPagamento>(std::to_array<Codigos>(
    {"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "90", "98", "99"}));

// Built in two steps because the regular part follows the ordinals and the rest does not: 27 rows
// from the loop, then two set by hand, which fill the array of 29 exactly. A new brand means
// changing both array sizes and the indexes of the last two rows.
constexpr auto kTBand = [] {
    std::array<Par<TpcnBandeiraCartao>, 29> t{};
    constexpr std::array<Codigos, 27> kCodigos{"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                               "10", "11", "12", "13", "14", "15", "16", "17", "18",
                                               "19", "20", "21", "22", "23", "24", "25", "26", "27"};
    // Row i pairs code i + 1 with ordinal i: for i = 16 the code is "17" and the value is 16,
    // whose description is "Hiper".
    for (std::size_t i = 0; i < kCodigos.size(); ++i) t[i] = {kCodigos[i], static_cast<TpcnBandeiraCartao>(i)};
    // Code "99" breaks the sequence, so its enumerator is named instead of being computed from the
    // index.
    t[27] = {"99", TpcnBandeiraCartao::bcOutros};
    // The row for the not-informed value has no counterpart in kDescricaoBandeira, which ends with
    // "Outros" as its 28th entry.
    t[28] = {"", NaoInformado<TpcnBandeiraCartao>()};
    return t;
}();

constexpr auto kTpIntegra = PorOrdinal<TtpIntegra>(std::to_array<Codigos>({"", "1", "2"}));

// Two codes, "0" and "3", lead to the same RTRegimeNormal. Once read they can't be told apart, so
// a document read with one of them gives no way to know from the value which it was. This
// many-to-one mapping also rules out a positional list.
constexpr auto kRegTrib = [] {
    using enum TpcnRegTrib;
    return std::to_array<Par<TpcnRegTrib>>({{"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}});
}();

// Letters in place of digits, and the order matters just as much: "S" is ordinal 0 and "N" is
// ordinal 1, so the affirmative comes first, the reverse of a boolean's numbering.
constexpr auto kIndRatISSQN = PorOrdinal<TpcnindRatISSQN>(std::to_array<Codigos>({"S", "N"}));
constexpr auto kIndRegra = PorOrdinal<TpcnindRegra>(std::to_array<Codigos>({"A", "T"}));
// Close to kTPag but not interchangeable with it: "14" and "98" are absent, so from "15" on the
// same code has a different ordinal in each. "15" is index 9 here and index 10 there.
constexpr auto kCMP = PorOrdinal<TpcnCodigoMP>(std::to_array<Codigos>(
    {"01", "02", "03", "04", "05", "10", "11", "12", "13", "15", "16", "17", "18", "19", "90", "99"}));

// Indexed by the enumerator's position, not by its code: "14" is the tenth code of kTPag, and the
// tenth text is "Duplicata Mercantil".
constexpr auto kDescricaoFormaPagamento = std::to_array<Codigos>({
    "Dinheiro",
    "Cheque",
    "Cartão de Crédito",
    "Cartão de Débito",
    "Crédito Loja",
    "Vale Alimentação",
    "Vale Refeição",
    "Vale Presente",
    "Vale Combustível",
    "Duplicata Mercantil",
    "Boleto Bancário",
    "Deposito Bancário",
    "Pagamento Instantâneo (PIX)",
    "Transferência Bancária",
    "Programa Fidelidade",
    "Sem Pagamento",
    "Regime Especial NFF",
    "Outro",
});

// Sixteen texts for the sixteen codes of kCMP. The list can't be shared with
// kDescricaoFormaPagamento, whose extra entries would shift the texts from the tenth on.
constexpr auto kDescricaoCodigoMP = std::to_array<Codigos>({
    "Dinheiro",
    "Cheque",
    "Cartão de Crédito",
    "Cartão de Débito",
    "Crédito Loja",
    "Vale Alimentação",
    "Vale Refeição",
    "Vale Presente",
    "Vale Combustível",
    "Boleto Bancário",
    "Depósito Bancário",
    "Pagamento Instantâneo",
    "Transferência Bancária",
    "Programa de Fidelidade",
    "Sem Pagamento",
    "Outros",
});

// The 27 brands come in the order of codes "01" to "27", with "Outros" last. The line breaks have
// no meaning; only the running position counts.
constexpr auto kDescricaoBandeira = std::to_array<Codigos>({
    "Visa",        "MasterCard", "AmericanExpress", "Sorocred",   "Diners Club", "Elo",    "Hipercard",
    "Aura",        "Cabal",      "Alelo",           "BanesCard",  "CalCard",     "Credz",  "Discover",
    "GoodCard",    "GreenCard",  "Hiper",           "JcB",        "Mais",        "MaxVan", "Policard",
    "RedeCompras", "Sodexo",     "ValeCard",        "Verocheque", "VR",          "Ticket", "Outros",
});

// Five texts in step with kIndProc, so the last goes with code "9" although its index is 4.
constexpr auto kDescricaoIndProc =
    std::to_array<Codigos>({"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "OUTROS"});

}  // namespace

std::string IndicadorPagamentoToStr(TpcnIndicadorPagamento v) { return ValorEnumToStr(v, kIndPag); }
// ok is handed by reference to the shared lookup and is not examined here; the same holds for the
// other StrTo functions, so checking it is left to the caller.
TpcnIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndPag); }

std::string TipoImpressaoToStr(TpcnTipoImpressao v) { return ValorEnumToStr(v, kTpImp); }
TpcnTipoImpressao StrToTipoImpressao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpImp); }

std::string TipoEmissaoToStr(TpcnTipoEmissao v) { return ValorEnumToStr(v, kTpEmis); }
TpcnTipoEmissao StrToTipoEmissao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpEmis); }

std::string TipoAmbienteToStr(TpcnTipoAmbiente v) { return ValorEnumToStr(v, kTpAmb); }
TpcnTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpAmb); }

std::string ProcessoEmissaoToStr(TpcnProcessoEmissao v) { return ValorEnumToStr(v, kProcEmi); }
TpcnProcessoEmissao StrToProcessoEmissao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kProcEmi); }

std::string TipoNFeToStr(TpcnTipoNFe v) { return ValorEnumToStr(v, kTpNF); }
TpcnTipoNFe StrToTipoNFe(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpNF); }

std::string DestinoOperacaoToStr(TpcnDestinoOperacao v) { return ValorEnumToStr(v, kIdDest); }
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIdDest); }

std::string ConsumidorFinalToStr(TpcnConsumidorFinal v) { return ValorEnumToStr(v, kIndFinal); }
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndFinal); }

std::string PresencaCompradorToStr(TpcnPresencaComprador v) { return ValorEnumToStr(v, kIndPres); }
TpcnPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndPres); }

std::string ECFModRefToStr(TpcnECFModRef v) { return ValorEnumToStr(v, kECFModRef); }
TpcnECFModRef StrToECFModRef(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kECFModRef); }

std::string IndIEDestToStr(TpcnindIEDest v) { return ValorEnumToStr(v, kIndIEDest); }
TpcnindIEDest StrToIndIEDest(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndIEDest); }

std::string IndicadorTotalToStr(TpcnIndicadorTotal v) { return ValorEnumToStr(v, kIndTot); }
TpcnIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndTot); }

std::string TipoViaTranspToStr(TpcnTipoViaTransp v) { return ValorEnumToStr(v, kTpViaTransp); }
TpcnTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpViaTransp); }

std::string TipoIntermedioToStr(TpcnTipoIntermedio v) { return ValorEnumToStr(v, kTpIntermedio); }
TpcnTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpIntermedio); }

std::string IndicadorProcessoToStr(TpcnIndicadorProcesso v) { return ValorEnumToStr(v, kIndProc); }
TpcnIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndProc); }
std::string IndicadorProcessoToDescricao(TpcnIndicadorProcesso v) {
    // The span lets tables of different lengths go to one lookup while still carrying their size.
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kDescricaoIndProc));
}

std::string FormaPagamentoToStr(TpcnFormaPagamento v) { return ValorEnumToStr(v, kTPag); }
TpcnFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTPag); }
std::string FormaPagamentoToDescricao(TpcnFormaPagamento v, std::string_view xPag) {
    // The free text replaces the fixed description for fpOutro alone. With any other form of
    // payment a filled xPag is ignored, and with fpOutro and an empty xPag the text comes from the
    // table.
    if (v == TpcnFormaPagamento::fpOutro && !xPag.empty()) return std::string(xPag);
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kDescricaoFormaPagamento));
}

std::string BandeiraCartaoToStr(TpcnBandeiraCartao v) { return ValorEnumToStr(v, kTBand); }
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTBand); }
std::string BandeiraCartaoToDescricao(TpcnBandeiraCartao v) {
    // Takes its text from kDescricaoBandeira by position, so it does not go through the codes in
    // kTBand.
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kDescricaoBandeira));
}

std::string TpIntegraToStr(TtpIntegra v) { return ValorEnumToStr(v, kTpIntegra); }
TtpIntegra StrToTpIntegra(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpIntegra); }

std::string RegTribToStr(TpcnRegTrib v) { return ValorEnumToStr(v, kRegTrib); }
TpcnRegTrib StrToRegTrib(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kRegTrib); }

std::string IndRatISSQNToStr(TpcnindRatISSQN v) { return ValorEnumToStr(v, kIndRatISSQN); }
TpcnindRatISSQN StrToIndRatISSQN(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndRatISSQN); }

std::string IndRegraToStr(TpcnindRegra v) { return ValorEnumToStr(v, kIndRegra); }
TpcnindRegra StrToIndRegra(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndRegra); }

std::string CodigoMPToStr(TpcnCodigoMP v) { return ValorEnumToStr(v, kCMP); }
TpcnCodigoMP StrToCodigoMP(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCMP); }
std::string CodigoMPToDescricao(TpcnCodigoMP v) {
    // Must use this enumeration's own text list: at index 9 it holds "Boleto Bancário", where the
    // list for TpcnFormaPagamento holds "Duplicata Mercantil".
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kDescricaoCodigoMP));
}

}  // namespace nfe
