#include "boleto/registration/banks/PenseBank.h"

#include <iterator>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Currency;
using platform::Exception;

namespace {

std::string Dia(TDateTime d) { return FormatarData(d, "dd/mm/yyyy"); }
std::string DiaPontos(TDateTime d) { return FormatarData(d, "dd.mm.yyyy"); }

std::string Host(const TVuziWebService& ws) {
    return ws.Ambiente == TpcnTipoAmbiente::taProducao ? ws.Endereco("PenseBank.API", pensebank::kAPI)
                                                       : ws.Endereco("PenseBank.Sandbox", pensebank::kSandbox);
}

long long Especie(const std::string& e) {
    static constexpr const char* kTabela[] = {"CH", "DM",  "DMI", "DS", "DSI", "DR", "LC",  "NCC", "NCE", "NCI", "NCR",
                                              "NP", "NPR", "TM",  "TS", "NS",  "RC", "FAT", "ND",  "AP",  "ME",  "PC"};
    for (std::size_t i = 0; i < std::size(kTabela); ++i)
        if (e == kTabela[i]) return static_cast<long long>(i) + 1;
    return LerInteiro(e).value_or(0);
}

int TipoInscricao(const std::string& digitos) { return digitos.size() == 11 ? 1 : 2; }

std::string Maiusculas(const std::string& s, std::size_t n) { return text::leftChars(text::upper(text::trim(s)), n); }

// "success" counts as true only as the boolean true, the text "true" in any case or a number other
// than 0; a missing member is false.
bool Sucesso(const TJson& j) {
    const TJson* s = JsonMembro(j, "success");
    if (s == nullptr) return false;
    if (s->is_boolean()) return s->get<bool>();
    if (s->is_string()) return text::equalsIgnoreCase(s->get<std::string>(), "true");
    if (s->is_number()) return s->get<double>() != 0;
    return false;
}

// A reply object whose "success" is false becomes one rejection with its "message".
bool Recusa(const TJson& j, TVuziBoletoRetornoWS& r) {
    if (!j.is_object() || Sucesso(j)) return false;
    r.CriarRejeicaoLista().Mensagem = LerTexto(j, "message");
    return true;
}

// The service's dates of the list, day/month/year; anything else fails the reading.
TDateTime DataBrasileira(const std::string& s) {
    const auto a = s.find('/');
    const auto b = a == std::string::npos ? a : s.find('/', a + 1);
    if (b == std::string::npos) throw Exception("Data inválida: " + s);
    return MontarData(s.substr(0, a), s.substr(a + 1, b - a - 1), s.substr(b + 1));
}

void Elemento(const TJson& e, TVuziBoletoRetornoWS& r) {
    auto& id = r.DadosRet.IDBoleto;
    auto& t = r.DadosRet.TituloRet;
    id.IDBoleto = std::to_string(LerInteiroJson(e, "idboleto"));
    id.CodBarras.clear();
    id.NossoNum.clear();
    r.indicadorContinuidade = false;
    id.LinhaDig = LerTexto(e, "codigoLinhaDigitavel");
    t.CodBarras = id.CodBarras;
    t.LinhaDig = id.LinhaDig;
    t.NossoNumero = id.NossoNum;
    t.Vencimento = DataBrasileira(LerTexto(e, "dataVencimentoTituloCobranca"));
    t.ValorAtual = LerNumero(e, "valorOriginalTituloCobranca");
    t.ValorDocumento = Currency::fromDouble(LerNumero(e, "valorOriginalTituloCobranca"));
    const std::string situacao = LerTexto(e, "situacaoEstadoTituloCobranca");
    if (situacao == "LIQUIDADO" || situacao == "BAIXADO POR SOLICITACAO")
        t.ValorPago = Currency::fromDouble(LerNumero(e, "valor"));
}

}  // namespace

TBoletoW_PenseBank_API::TBoletoW_PenseBank_API(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/json";
}

void TBoletoW_PenseBank_API::DefinirContentType() { FPContentType = "application/json"; }

void TBoletoW_PenseBank_API::GerarHeader() {
    DefinirContentType();
    if (FTitulo != nullptr) FPKeyUser = FBoleto->Cedente().CedenteWS.KeyUser;
}

void TBoletoW_PenseBank_API::DefinirAuthorization() {
    FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

// The account's key is the token: nothing is asked of a token server.
std::string TBoletoW_PenseBank_API::GerarTokenAutenticacao() { return FOAuth ? FOAuth->ClientID() : std::string(); }

void TBoletoW_PenseBank_API::DefinirURL() {
    const std::string base = Host(*FDFeSSL);
    using enum TOperacao;
    switch (FDFeSSL->Operacao) {
        case tpInclui: FPURL = base + "/Boleto"; break;
        case tpAltera: {
            const TVuziTipoOcorrencia o =
                FTitulo != nullptr ? FTitulo->OcorrenciaOriginal.Tipo : TVuziTipoOcorrencia::toRemessaRegistrar;
            if (o == TVuziTipoOcorrencia::toRemessaAlterarVencimento) FPURL = base + "/BoletoProrrogacao";
            else if (o == TVuziTipoOcorrencia::toRemessaProtestar) FPURL = base + "/BoletoProtesto";
            else OperacaoNaoImplementada();
            break;
        }
        case tpBaixa: FPURL = base + "/BoletoBaixa"; break;
        case tpConsulta: FPURL = base + "/BoletoConsulta"; break;
        case tpConsultaDetalhe: FPURL = base + "/BoletoConsultaLista"; break;
        case tpCancelar: FPURL = base + "/BoletoCancelamento"; break;
        // The service has no other operation: nothing goes to the bare host.
        default: OperacaoNaoImplementada();
    }
}

void TBoletoW_PenseBank_API::GerarDados() {
    if (FBoleto == nullptr) return;
    using enum TOperacao;
    const TOperacao op = FDFeSSL->Operacao;
    FPDadosMsg.clear();
    switch (op) {
        case tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Registro());
            break;
        case tpAltera: {
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo == nullptr) break;
            const TVuziTitulo& t = *FTitulo;
            TJson j = TJson::object();
            if (t.OcorrenciaOriginal.Tipo == TVuziTipoOcorrencia::toRemessaAlterarVencimento &&
                DataDefinida(t.Vencimento()))
                j = {{"idboleto", t.NumeroDocumento},
                     {"dataVencimento", Dia(t.Vencimento())},
                     {"numeroTituloCliente", t.NossoNumero()}};
            else if (t.OcorrenciaOriginal.Tipo == TVuziTipoOcorrencia::toRemessaProtestar && t.DiasDeProtesto() > 0)
                j = {{"idboleto", t.NumeroDocumento},
                     {"numeroTituloCliente", t.NossoNumero()},
                     {"quantidadeDiasProtesto", t.DiasDeProtesto()}};
            else OperacaoNaoImplementada(op);
            FPDadosMsg = TextoJson(j);
            break;
        }
        case tpBaixa:
        case tpCancelar:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Identificacao());
            break;
        case tpConsulta:
            // The service takes the title's identification in the body of its GET.
            FMetodoHTTP = TMetodoHTTP::htGET;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Identificacao());
            break;
        case tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

TJson TBoletoW_PenseBank_API::Identificacao() {
    return {{"idboleto", FTitulo->NumeroDocumento}, {"numeroTituloCliente", FTitulo->NossoNumero()}};
}

TJson TBoletoW_PenseBank_API::Registro() {
    TVuziTitulo& t = *FTitulo;
    const TVuziCedenteWS& w = FBoleto->Cedente().CedenteWS;
    TJson j = TJson::object();
    j["idexterno"] = t.SeuNumero;
    j["dataEmissao"] = Dia(t.DataDocumento);
    j["dataVencimento"] = Dia(t.Vencimento());
    j["valorOriginal"] = NumeroJson(t.ValorDocumento());
    j["valorAbatimento"] = NumeroJson(t.ValorAbatimento);
    if (DataDefinida(t.DataProtesto()))
        j["quantidadeDiasProtesto"] = platform::daysBetween(t.Vencimento(), t.DataProtesto());
    if (t.DiasDeNegativacao() > 0) {
        j["quantidadeDiasNegativacao"] = t.DiasDeNegativacao();
        j["orgaoNegativador"] = LerInteiro(t.OrgaoNegativador).value_or(0);
    }
    if (DataDefinida(t.DataLimitePagto)) {
        j["indicadorAceiteTituloVencido"] = "S";
        j["numeroDiasLimiteRecebimento"] = platform::daysBetween(t.Vencimento(), t.DataLimitePagto);
    }
    j["codigoAceite"] = t.Aceite == TVuziAceiteTitulo::atSim ? "A" : "N";
    j["codigoTipoTitulo"] = Especie(t.EspecieDoc);
    j["descricaoTipoTitulo"] = t.EspecieDoc;
    if (t.TipoPagamento == TTipo_Pagamento::tpAceita_Qualquer_Valor) j["indicadorPermissaoRecebimentoParcial"] = "S";
    j["numeroTituloBeneficiario"] = Maiusculas(t.NumeroDocumento, 15);
    std::string mensagem;
    for (const std::string& l : t.Mensagem) mensagem += (mensagem.empty() ? "" : " ") + l;
    j["campoUtilizacaoBeneficiario"] = Maiusculas(mensagem, 30);
    j["numeroTituloCliente"] = FBoleto->Banco().MontarCampoNossoNumero(t);
    j["mensagemBloquetoOcorrencia"] = Maiusculas(t.Instrucao1 + " " + t.Instrucao2 + " " + t.Instrucao3, 165);
    if (DataDefinida(t.DataDesconto)) {
        TJson d = {{"tipo", Ord(t.TipoDesconto)}, {"dataExpiracao", DiaPontos(t.DataDesconto)}};
        if (t.TipoDesconto == TVuziTipoDesconto::tdValorFixoAteDataInformada) d["valor"] = NumeroJson(t.ValorDesconto);
        else if (t.TipoDesconto == TVuziTipoDesconto::tdPercentualAteDataInformada)
            d["porcentagem"] = NumeroJson(t.ValorDesconto);
        j["desconto"] = d;
    }
    if (t.ValorMoraJuros > Currency()) {
        const long long tipo = LerInteiro(t.CodigoMora()).value_or(3);
        TJson m = {{"tipo", tipo}};
        if (tipo == 1) m["valor"] = NumeroJson(t.ValorMoraJuros);
        else if (tipo == 2) m["porcentagem"] = NumeroJson(t.ValorMoraJuros);
        j["jurosMora"] = m;
    }
    if (DataDefinida(t.DataMulta)) {
        const int tipo = t.PercentualMulta > 0 ? (t.MultaValorFixo ? 1 : 2) : 3;
        TJson m = {{"tipo", tipo}, {"data", DiaPontos(t.DataMulta)}};
        if (tipo == 1) m["valor"] = NumeroJson(t.PercentualMulta);
        else if (tipo == 2) m["porcentagem"] = NumeroJson(t.PercentualMulta);
        j["multa"] = m;
    }
    const TVuziSacado& s = t.Sacado();
    const std::string doc = SoDigitos(s.CNPJCPF);
    j["pagador"] = {{"tipoInscricao", TipoInscricao(doc)},
                    {"numeroInscricao", doc},
                    {"nome", s.NomeSacado},
                    {"endereco", s.Logradouro + " " + s.Numero},
                    {"cep", platform::toInt64(SoDigitos(s.CEP))},
                    {"cidade", s.Cidade},
                    {"bairro", s.Bairro},
                    {"uf", s.UF},
                    {"telefone", s.Fone},
                    {"email", s.Email}};
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    if (!a.CNPJCPF.empty()) {
        const std::string d = SoDigitos(a.CNPJCPF);
        j["beneficiarioFinal"] = {{"tipoInscricao", TipoInscricao(d)},
                                  {"numeroInscricao", d.empty() ? 0 : platform::toInt64(d)},
                                  {"nome", a.NomeAvalista}};
    }
    j["cnpjSh"] = FPKeyUser;
    j["pix"] = w.IndicadorPix;
    j["emailGeracao"] = w.IndicadorEmail;
    j["sms"] = w.IndicadorSMS;
    return j;
}

// --- reply reader

bool TRetornoEnvio_PenseBank_API::LerRetorno(TVuziBoletoRetornoWS& r) {
    const TOperacao op = FVuziBoleto.Configuracoes().WebService.Operacao;
    AnotarEnvio(r);
    if (FRetWS.empty()) return true;
    try {
        const TJson& j = RespostaJson();
        if (Recusa(j, r)) return true;
        if (op == TOperacao::tpInclui) {
            const TJson& m = LerObjeto(j, "message");
            auto& id = r.DadosRet.IDBoleto;
            auto& t = r.DadosRet.TituloRet;
            id.CodBarras = LerTexto(m, "codigoBarraNumerico");
            id.LinhaDig = LerTexto(m, "linhaDigitavel");
            id.NossoNum = LerTexto(m, "numeroTituloCliente");
            id.IDBoleto = std::to_string(LerInteiroJson(m, "idboleto"));
            id.URL = LerTexto(m, "url_boleto");
            id.URLPDF = LerTexto(m, "url_pdf");
            t.TxId = LerTexto(m, "pixHash");
            t.EMV = LerTexto(m, "pixQrCode");
            t.CodBarras = id.CodBarras;
            t.LinhaDig = id.LinhaDig;
            t.NossoNumero = id.NossoNum;
            t.SeuNumero = LerTexto(m, "idexterno");
        } else if (op == TOperacao::tpConsultaDetalhe) {
            if (!j.is_array()) throw Exception("resposta não é uma lista");
            if (!j.empty()) {
                r.JSON = j.dump();
                Elemento(j.front(), r);
            }
        }
    } catch (const std::exception&) { return false; }
    return true;
}

bool TRetornoEnvio_PenseBank_API::LerListaRetorno() {
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    if (FRetWS.empty()) return true;
    primeiro.JSON = FRetWS;
    try {
        const TJson& j = RespostaJson();
        if (Recusa(j, primeiro)) return true;
        if (!j.is_array()) throw Exception("resposta não é uma lista");
        const std::string texto = j.dump();
        bool usarPrimeiro = true;
        for (const TJson& e : j) {
            TVuziBoletoRetornoWS& r = usarPrimeiro ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            usarPrimeiro = false;
            r.JSON = texto;
            Elemento(e, r);
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
