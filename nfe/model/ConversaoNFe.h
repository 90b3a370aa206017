#pragma once
// The NF-e pack's own enumerations: web-service layouts and schemas, model and layout version,
// a few NF-e field codes and the DANFE texts of vehicles, arms and freight (see Conversao.h for
// the converter conventions).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/Conversao.h"
#include "nfe/model/ConversaoEventos.h"

namespace nfe {

// "finNFe".
enum class TpcnFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
std::string FinalidadeNFeToStr(TpcnFinalidadeNFe v);
TpcnFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view s);

// Web-service layouts; LayOutToServico gives the service name that keys the address table.
// "RecepcaoEvento" stands for the three event layouts and reads back as LayNFeEventoAN.
enum class TLayOut : std::uint8_t {
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC
};
std::string LayOutToServico(TLayOut v);
TLayOut ServicoToLayOut(bool& ok, std::string_view s);

enum class TSchemaNFe : std::uint8_t {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe
};
// The value's name without its first three letters ("Nfe", "consSitNFe").
std::string SchemaNFeToStr(TSchemaNFe v);
TSchemaNFe LayOutToSchema(TLayOut v);
// Schema file prefix of an event ("e110110"); "" for schemas that are not events.
std::string SchemaEventoToStr(TSchemaNFe v);

// "mod": "55", "65".
enum class TpcnModeloDF : std::uint8_t { moNFe, moNFCe };
std::string ModeloDFToStr(TpcnModeloDF v);
TpcnModeloDF StrToModeloDF(bool& ok, std::string_view s);
std::string ModeloDFToPrefixo(TpcnModeloDF v);  // "NFe", "NFCe"

// Layout version.
enum class TpcnVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
std::string VersaoDFToStr(TpcnVersaoDF v);  // "2.00" ... "4.00"
double VersaoDFToDbl(TpcnVersaoDF v);
// ve200 below 3, ve300 below 3.1, ve310 below 4, else ve400; ok always true.
TpcnVersaoDF DblToVersaoDF(bool& ok, double d);

enum class TpcnVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };
std::string VersaoQrCodeToStr(TpcnVersaoQrCode v);  // "0", "1", "2"
double VersaoQrCodeToDbl(TpcnVersaoQrCode v);

// "tpOp" of a vehicle.
enum class TpcnTipoOperacao : std::uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
std::string TipoOperacaoToStr(TpcnTipoOperacao v);
TpcnTipoOperacao StrToTipoOperacao(bool& ok, std::string_view s);

// "condVeic".
enum class TpcnCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
std::string CondicaoVeiculoToStr(TpcnCondicaoVeiculo v);
TpcnCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view s);

// "tpArma".
enum class TpcnTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
std::string TipoArmaToStr(TpcnTipoArma v);
TpcnTipoArma StrToTipoArma(bool& ok, std::string_view s);

// "indEscala": "S", "N", "" (ieNenhum).
enum class TpcnIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
std::string IndEscalaToStr(TpcnIndEscala v);
TpcnIndEscala StrToIndEscala(bool& ok, std::string_view s);

// "modFrete".
enum class TpcnModalidadeFrete : std::uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
std::string ModalidadeFreteToStr(TpcnModalidadeFrete v);
TpcnModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view s);

enum class TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
std::string AutorizacaoToStr(TAutorizacao v);
TAutorizacao StrToAutorizacao(bool& ok, std::string_view s);

// "indIntermed": iiSemOperacao is the empty code.
enum class TindIntermed : std::uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
std::string IndIntermedToStr(TindIntermed v);
TindIntermed StrToIndIntermed(bool& ok, std::string_view s);

// "tpAto" of a referenced process: taNenhum is the empty code.
enum class TtpAto : std::uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica };
std::string TpAtoToStr(TtpAto v);
TtpAto StrToTpAto(bool& ok, std::string_view s);

// "indImport" of a fuel origin.
enum class TindImport : std::uint8_t { iiNacional, iiImportado };
std::string IndImportToStr(TindImport v);
TindImport StrToIndImport(bool& ok, std::string_view s);

// "motRedAdRem".
enum class TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };
std::string MotRedAdRemToStr(TmotRedAdRem v);
TmotRedAdRem StrToMotRedAdRem(bool& ok, std::string_view s);

// Without converters.
enum class TStatusVUZiNFe : std::uint8_t {
    stIdle,
    stNFeStatusServico,
    stNFeRecepcao,
    stNFeRetRecepcao,
    stNFeConsulta,
    stNFeCancelamento,
    stNFeInutilizacao,
    stNFeRecibo,
    stNFeCadastro,
    stNFeEmail,
    stNFeCCe,
    stNFeEvento,
    stConsNFeDest,
    stDownloadNFe,
    stAdmCSCNFCe,
    stDistDFeInt,
    stEnvioWebService
};
enum class TpcnInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };

// Event codes of the NF-e family (29 codes); a miss gives teNaoMapeado with ok false.
// Registered as "NFe" in the event-converter registry.
TpcnTpEvento StrToTpEventoNFe(bool& ok, std::string_view s);

// DANFE texts (never read back).
std::string VeiculoRestricaoToDescricao(int tpRest);
std::string VeiculoCorDENATRANToDescricao(std::string_view cCorDENATRAN);
std::string VeiculoCondicaoToDescricao(TpcnCondicaoVeiculo v);
std::string VeiculoVINToDescricao(std::string_view VIN);
std::string VeiculoEspecieToDescricao(int espVeic);
std::string VeiculoTipoToDescricao(int tpVeic);
std::string VeiculoCombustivelToDescricao(std::string_view tpComb);
std::string VeiculoTipoOperacaoToDescricao(TpcnTipoOperacao v);
std::string ArmaTipoToDescricao(TpcnTipoArma v);
std::string ModalidadeFreteToDescricao(TpcnModalidadeFrete v, TpcnVersaoDF versao);

}  // namespace nfe
