#pragma once
// Codes of the enumerated fields outside the tax groups: identification of the note,
// referenced coupon, recipient, item, import, referenced process, payment and the CF-e fields
// (see Conversao.h for the conventions of the converter pairs).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/Conversao.h"

namespace nfe {

// "indPag".
enum class TpcnIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
std::string IndicadorPagamentoToStr(TpcnIndicadorPagamento v);
TpcnIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view s);

// "tpImp".
enum class TpcnTipoImpressao : std::uint8_t {
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica
};
std::string TipoImpressaoToStr(TpcnTipoImpressao v);
TpcnTipoImpressao StrToTipoImpressao(bool& ok, std::string_view s);

// "tpEmis".
enum class TpcnTipoEmissao : std::uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
std::string TipoEmissaoToStr(TpcnTipoEmissao v);
TpcnTipoEmissao StrToTipoEmissao(bool& ok, std::string_view s);

// "tpAmb" of the note and of every request and reply (the enumeration stands in Conversao.h).
std::string TipoAmbienteToStr(TpcnTipoAmbiente v);
TpcnTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view s);

// "procEmi".
enum class TpcnProcessoEmissao : std::uint8_t {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};
std::string ProcessoEmissaoToStr(TpcnProcessoEmissao v);
TpcnProcessoEmissao StrToProcessoEmissao(bool& ok, std::string_view s);

// "tpNF" of the note, of events and of distribution summaries.
enum class TpcnTipoNFe : std::uint8_t { tnEntrada, tnSaida };
std::string TipoNFeToStr(TpcnTipoNFe v);
TpcnTipoNFe StrToTipoNFe(bool& ok, std::string_view s);

// "idDest".
enum class TpcnDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };
std::string DestinoOperacaoToStr(TpcnDestinoOperacao v);
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s);

// "indFinal".
enum class TpcnConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };
std::string ConsumidorFinalToStr(TpcnConsumidorFinal v);
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s);

// "indPres".
enum class TpcnPresencaComprador : std::uint8_t {
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    pcOutros
};
std::string PresencaCompradorToStr(TpcnPresencaComprador v);
TpcnPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s);

// "mod" of the referenced cash-register coupon.
enum class TpcnECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
std::string ECFModRefToStr(TpcnECFModRef v);
TpcnECFModRef StrToECFModRef(bool& ok, std::string_view s);

// "indIEDest".
enum class TpcnindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };
std::string IndIEDestToStr(TpcnindIEDest v);
TpcnindIEDest StrToIndIEDest(bool& ok, std::string_view s);

// "indTot". The first table position holds itNaoSomaTotalNFe (ordinal 1): the fallback of a miss.
enum class TpcnIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
std::string IndicadorTotalToStr(TpcnIndicadorTotal v);
TpcnIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view s);

// "tpViaTransp" of an import declaration.
enum class TpcnTipoViaTransp : std::uint8_t {
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    tvEntradaSaidaFicta,
    tvCourier,
    tvEmMaos,
    tvPorReboque
};
std::string TipoViaTranspToStr(TpcnTipoViaTransp v);
TpcnTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s);

// "tpIntermedio" of an import declaration.
enum class TpcnTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
std::string TipoIntermedioToStr(TpcnTipoIntermedio v);
TpcnTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s);

// "indProc" of a referenced process.
enum class TpcnIndicadorProcesso : std::uint8_t { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
std::string IndicadorProcessoToStr(TpcnIndicadorProcesso v);
TpcnIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view s);
std::string IndicadorProcessoToDescricao(TpcnIndicadorProcesso v);

// "tPag".
enum class TpcnFormaPagamento : std::uint8_t {
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpDepositoBancario,
    fpPagamentoInstantaneo,
    fpTransfBancario,
    fpProgramaFidelidade,
    fpSemPagamento,
    fpRegimeEspecial,
    fpOutro
};
std::string FormaPagamentoToStr(TpcnFormaPagamento v);
TpcnFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s);
// For fpOutro a non-empty xPag of the payment replaces the table's text.
std::string FormaPagamentoToDescricao(TpcnFormaPagamento v, std::string_view xPag = {});

// "tBand": "01".."27" in ordinal order, bcOutros "99", ordinal 255 (NaoInformado) the empty code.
enum class TpcnBandeiraCartao : std::uint8_t {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJcB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros
};
std::string BandeiraCartaoToStr(TpcnBandeiraCartao v);
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s);
std::string BandeiraCartaoToDescricao(TpcnBandeiraCartao v);

// "tpIntegra".
enum class TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
std::string TpIntegraToStr(TtpIntegra v);
TtpIntegra StrToTpIntegra(bool& ok, std::string_view s);

// CF-e only. "cRegTrib": RTRegimeNormal is read from "0" and "3" and written "3".
enum class TpcnRegTrib : std::uint8_t { RTRegimeNormal, RTSimplesNacional };
std::string RegTribToStr(TpcnRegTrib v);
TpcnRegTrib StrToRegTrib(bool& ok, std::string_view s);

// CF-e "indRatISSQN".
enum class TpcnindRatISSQN : std::uint8_t { irSim, irNao };
std::string IndRatISSQNToStr(TpcnindRatISSQN v);
TpcnindRatISSQN StrToIndRatISSQN(bool& ok, std::string_view s);

// CF-e "indRegra".
enum class TpcnindRegra : std::uint8_t { irArredondamento, irTruncamento };
std::string IndRegraToStr(TpcnindRegra v);
TpcnindRegra StrToIndRegra(bool& ok, std::string_view s);

// CF-e "cMP" (no "14" in this table).
enum class TpcnCodigoMP : std::uint8_t {
    mpDinheiro,
    mpCheque,
    mpCartaodeCredito,
    mpCartaodeDebito,
    mpCreditoLoja,
    mpValeAlimentacao,
    mpValeRefeicao,
    mpValePresente,
    mpValeCombustivel,
    mpBoletoBancario,
    mpDepositoBancario,
    mpPagamentoInstantaneo,
    mpTransfBancario,
    mpProgramaFidelidade,
    mpSemPagamento,
    mpOutros
};
std::string CodigoMPToStr(TpcnCodigoMP v);
TpcnCodigoMP StrToCodigoMP(bool& ok, std::string_view s);
std::string CodigoMPToDescricao(TpcnCodigoMP v);

}  // namespace nfe
