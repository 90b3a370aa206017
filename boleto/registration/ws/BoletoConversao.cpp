/*
 * Pairs enumeration members with their external texts in one constant table per enumeration and
 * converts through the shared lookups ValorEnumToStr and StrToValorEnum. The converters keep no
 * state; each only picks its table, so supporting another text means adding a row and raising the
 * array size. Too many rows fail to compile, but too few compile and leave value-initialised
 * entries at the end.
 */
#include "boleto/registration/ws/BoletoConversao.h"

#include <array>

#include "foundation/xml/Conversao.h"

namespace boleto::registro {

namespace {

using nfe::StrToValorEnum;
using nfe::TCodigoValor;
using nfe::ValorEnumToStr;

// Rows need not follow the enumeration's order, as GERA_TICKET shows, since each names its member.
// The first row does matter: unknown text yields tpInclui, a real operation, so callers must test
// ok.
constexpr std::array<TCodigoValor<TOperacao>, 10> kOperacao{{
    {"INCLUI_BOLETO", TOperacao::tpInclui},
    {"ALTERA_BOLETO", TOperacao::tpAltera},
    {"BAIXA_BOLETO", TOperacao::tpBaixa},
    {"CONSULTA_BOLETO", TOperacao::tpConsulta},
    {"GERA_TICKET", TOperacao::tpTicket},
    {"CONSULTA_BOLETO_DETALHE", TOperacao::tpConsultaDetalhe},
    {"PIX_CRIAR", TOperacao::tpPIXCriar},
    {"PIX_CANCELAR", TOperacao::tpPIXCancelar},
    {"PIX_CONSULTAR", TOperacao::tpPIXConsultar},
    {"CANCELAR_BOLETO", TOperacao::tpCancelar},
}};

// Unmatched text comes back as cjValorDia, not cjIsento, so a result with ok false must not be
// taken as interest-free.
constexpr std::array<TCodigoValor<TVuziCodigoJuros>, 5> kCodigoJuros{{
    {"VALOR_POR_DIA", TVuziCodigoJuros::cjValorDia},
    {"TAXA_MENSAL", TVuziCodigoJuros::cjTaxaMensal},
    {"ISENTO", TVuziCodigoJuros::cjIsento},
    {"VALOR_MENSAL", TVuziCodigoJuros::cjValorMensal},
    {"TAXA_DIARIA", TVuziCodigoJuros::cjTaxaDiaria},
}};

// Texts and member names differ here: "PROTESTAR" is cnProtestarCorrido and "DEVOLVER" is
// cnNaoProtestar.
constexpr std::array<TCodigoValor<TVuziCodigoNegativacao>, 8> kCodigoNegativacao{{
    {"NENHUM", TVuziCodigoNegativacao::cnNenhum},
    {"PROTESTAR", TVuziCodigoNegativacao::cnProtestarCorrido},
    {"PROTESTAR_UTEIS", TVuziCodigoNegativacao::cnProtestarUteis},
    {"DEVOLVER", TVuziCodigoNegativacao::cnNaoProtestar},
    {"NEGATIVAR", TVuziCodigoNegativacao::cnNegativar},
    {"NAO_NEGATIVAR", TVuziCodigoNegativacao::cnNaoNegativar},
    {"CANCELAMENTO", TVuziCodigoNegativacao::cnCancelamento},
    {"NEGATIVAR_UTEIS", TVuziCodigoNegativacao::cnNegativarUteis},
}};

// Moving another row to the top would change what unmatched text returns.
constexpr std::array<TCodigoValor<TTipo_Pagamento>, 4> kTipoPagamento{{
    {"ACEITA_QUALQUER_VALOR", TTipo_Pagamento::tpAceita_Qualquer_Valor},
    {"ACEITA_VALORES_ENTRE_MINIMO_MAXIMO", TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo},
    {"NAO_ACEITA_VALOR_DIVERGENTE", TTipo_Pagamento::tpNao_Aceita_Valor_Divergente},
    {"SOMENTE_VALOR_MINIMO", TTipo_Pagamento::tpSomente_Valor_Minimo},
}};

// Empty text matches neither row and gives atSim with ok false.
constexpr std::array<TCodigoValor<TVuziAceiteTitulo>, 2> kAceite{{
    {"S", TVuziAceiteTitulo::atSim},
    {"N", TVuziAceiteTitulo::atNao},
}};

constexpr std::array<TCodigoValor<TMetodoHTTP>, 5> kMetodoHTTP{{
    {"POST", TMetodoHTTP::htPOST},
    {"GET", TMetodoHTTP::htGET},
    {"PATCH", TMetodoHTTP::htPATCH},
    {"PUT", TMetodoHTTP::htPUT},
    {"DELETE", TMetodoHTTP::htDELETE},
}};

}  // namespace

// A member without a row converts to empty text rather than raising an error.
std::string OperacaoToStr(TOperacao v) { return ValorEnumToStr(v, kOperacao); }
TOperacao StrToOperacao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kOperacao); }
std::string CodigoJurosToStr(TVuziCodigoJuros v) { return ValorEnumToStr(v, kCodigoJuros); }
TVuziCodigoJuros StrToCodigoJuros(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCodigoJuros); }
TVuziCodigoNegativacao StrToCodigoNegativacao(bool& ok, std::string_view s) {
    return StrToValorEnum(ok, s, kCodigoNegativacao);
}
std::string TipoPagamentoToStr(TTipo_Pagamento v) { return ValorEnumToStr(v, kTipoPagamento); }
TTipo_Pagamento StrToTipoPagamento(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTipoPagamento); }
std::string AceiteToStr(TVuziAceiteTitulo v) { return ValorEnumToStr(v, kAceite); }
TVuziAceiteTitulo StrToAceite(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kAceite); }
std::string MetodoHTTPToStr(TMetodoHTTP v) { return ValorEnumToStr(v, kMetodoHTTP); }

}  // namespace boleto::registro
