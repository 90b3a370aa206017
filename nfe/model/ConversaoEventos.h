#pragma once
// Event kinds of all electronic fiscal documents, distribution (DF-e) codes and the registry
// of event converters per document family (see Conversao.h for the converter conventions).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/Conversao.h"

namespace nfe {

// 74 kinds; TpEventoToStr gives the six-digit code by ordinal. Seven codes stand twice
// ("110112", "110115", "110116", "110117", "240140", "240150", "240170"), so a code is read
// back through the converter of a document family (StrToTpEventoDFe), never alone.
enum class TpcnTpEvento : std::uint8_t {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe
};
std::string TpEventoToStr(TpcnTpEvento v);
// The short literal ("CCe", "Cancelamento", "CancelamentoPorSubstituicao", ...); "" for the
// nine kinds without one. Used as a folder level of saved events.
std::string TpEventoToLiteral(TpcnTpEvento v);

// "tpAutor" of an event's details.
enum class TpcnTipoAutor : std::uint8_t {
    taEmpresaEmitente,
    taEmpresaDestinataria,
    taEmpresa,
    taFisco,
    taRFB,
    taOutros
};
std::string TipoAutorToStr(TpcnTipoAutor v);
TpcnTipoAutor StrToTipoAutor(bool& ok, std::string_view s);

// "indOp" of the NFC-e CSC administration.
enum class TpcnIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
std::string IndOperacaoToStr(TpcnIndOperacao v);
TpcnIndOperacao StrToIndOperacao(bool& ok, std::string_view s);

// "cSitNFe" of a distribution summary (reading only).
enum class TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s);

// "modal" of a summarised CT-e (reading only).
enum class TpcteModal : std::uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
TpcteModal StrToModalCTe(bool& ok, std::string_view s);

// Schema of a compressed distribution document; the value names are the key.
enum class TSchemaDFe : std::uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe
};
// From the "schema" attribute ("procNFe_v4.00.xsd" -> schprocNFe): the text before the first
// "_", "sch" put in front unless it starts so, looked up without regard to case. Throws
// platform::Exception "\"<name>\" não é um valor TSchemaDFe válido." for an unknown name.
TSchemaDFe StrToSchemaDFe(std::string_view s);

// Event converters per document family. The registry starts with the NF-e converter
// (StrToTpEventoNFe) under "NFE"; names are kept in ASCII capitals and the first registration
// of a name stays. Lookups may run on any thread.
using TStrToTpEvento = TpcnTpEvento (*)(bool& ok, std::string_view s);
struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod = nullptr;
    std::string NomeDFe;
};
void RegistrarStrToTpEventoDFe(TStrToTpEvento conversor, std::string_view nomeDFe);
// teNaoMapeado, with ok left as it was, when no converter is registered for the family.
TpcnTpEvento StrToTpEventoDFe(bool& ok, std::string_view codigo, std::string_view nomeDFe);

}  // namespace nfe
