#pragma once
// Vocabulary of the boleto registration engine: the enumerations the component, the titles, the
// web-service writers and the return model share, and the text converters of the ones that travel
// to the banks' web services and to the logs.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/Conversao.h"

namespace boleto::registro {

using nfe::TpcnTipoAmbiente;

enum class TVuziResponEmissao : std::uint8_t {
    tbCliEmite,
    tbBancoEmite,
    tbBancoReemite,
    tbBancoNaoReemite,
    tbBancoPreEmite
};
enum class TVuziCaracTitulo : std::uint8_t {
    tcSimples,
    tcVinculada,
    tcCaucionada,
    tcDescontada,
    tcVendor,
    tcDireta,
    tcSimplesRapComReg,
    tcCaucionadaRapComReg,
    tcDiretaEspecial
};
enum class TVuziPessoa : std::uint8_t { pFisica, pJuridica, pOutras, pNenhum };
// The beneficiary is a person or a company only (pFisica..pJuridica).
using TVuziPessoaCedente = TVuziPessoa;
enum class TVuziBolLayOut : std::uint8_t {
    lPadrao,
    lCarne,
    lFatura,
    lPadraoEntrega,
    lReciboTopo,
    lPadraoEntrega2,
    lFaturaDetal,
    lTermica80mm,
    lPadraoPIX,
    lPrestaServicos,
    lCarneA5
};
enum class TVuziAceiteTitulo : std::uint8_t { atSim, atNao };
enum class TVuziTipoDiasIntrucao : std::uint8_t { diCorridos, diUteis };
enum class TVuziTipoImpressao : std::uint8_t { tipCarne, tipNormal };
enum class TVuziTipoCarteira : std::uint8_t { tctSimples, tctRegistrada, tctEletronica };
enum class TVuziCarteiraEnvio : std::uint8_t { tceCedente, tceBanco, tceBancoEmail };
enum class TVuziCodigoDesconto : std::uint8_t { cdSemDesconto, cdValorFixo, cdPercentual };
enum class TVuziCodigoJuros : std::uint8_t { cjValorDia, cjTaxaMensal, cjIsento, cjValorMensal, cjTaxaDiaria };
enum class TVuziCodigoMulta : std::uint8_t { cmValorFixo, cmPercentual, cmIsento };
enum class TVuziCodigoNegativacao : std::uint8_t {
    cnNenhum,
    cnProtestarCorrido,
    cnProtestarUteis,
    cnNaoProtestar,
    cnNegativar,
    cnNaoNegativar,
    cnCancelamento,
    cnNegativarUteis
};
enum class TOperacao : std::uint8_t {
    tpInclui,
    tpAltera,
    tpBaixa,
    tpConsulta,
    tpConsultaDetalhe,
    tpPIXCriar,
    tpPIXCancelar,
    tpPIXConsultar,
    tpCancelar,
    tpTicket
};
enum class TTipo_Pagamento : std::uint8_t {
    tpAceita_Qualquer_Valor,
    tpAceita_Valores_entre_Minimo_Maximo,
    tpNao_Aceita_Valor_Divergente,
    tpSomente_Valor_Minimo
};
enum class TVuziIndicadorSituacaoBoleto : std::uint8_t { isbNenhum, isbAberto, isbBaixado };
enum class TVuziIndicadorBoletoVencido : std::uint8_t { ibvNenhum, ibvNao, ibvSim };
enum class TMetodoHTTP : std::uint8_t { htPOST, htGET, htPATCH, htPUT, htDELETE };
enum class TVuziPIXTipoChave : std::uint8_t { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// Extra request header of the token requester.
struct TParams {
    std::string prName;
    std::string PrValue;
};

// "To text" gives "" for a value outside the table; "from text" compares without regard to letter
// case, sets ok, and gives the table's first member when nothing matches.
std::string OperacaoToStr(TOperacao v);
TOperacao StrToOperacao(bool& ok, std::string_view s);
std::string CodigoJurosToStr(TVuziCodigoJuros v);
TVuziCodigoJuros StrToCodigoJuros(bool& ok, std::string_view s);
TVuziCodigoNegativacao StrToCodigoNegativacao(bool& ok, std::string_view s);
std::string TipoPagamentoToStr(TTipo_Pagamento v);
TTipo_Pagamento StrToTipoPagamento(bool& ok, std::string_view s);
std::string AceiteToStr(TVuziAceiteTitulo v);
TVuziAceiteTitulo StrToAceite(bool& ok, std::string_view s);
std::string MetodoHTTPToStr(TMetodoHTTP v);

// Ordinal of an enumeration (INI files and logs write them as numbers).
template <class E>
constexpr int Ord(E e) {
    return static_cast<int>(e);
}

}  // namespace boleto::registro
