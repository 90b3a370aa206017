#include "boleto/registration/banks/SicrediECommerce.h"

#include <cmath>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Currency;
using platform::Exception;

namespace {

constexpr const char* kCaminho = "/sicredi-cobranca-ws-ecomm-api/ecomm/v1/boleto";

std::string Host(const TVuziWebService& ws) { return ws.Endereco("Sicredi.ECommerce", sicredi::kECommerce); }
std::string Dia(TDateTime d) { return FormatarData(d, "dd/mm/yyyy"); }

std::string Especie(const std::string& e) {
    static const std::pair<const char*, const char*> kTabela[] = {
        {"DMI", "A"}, {"DR", "B"}, {"NP", "C"}, {"NR", "D"},  {"NS", "E"},
        {"RC", "G"},  {"LC", "H"}, {"ND", "I"}, {"DSI", "J"}, {"OS", "K"},
    };
    for (const auto& [k, v] : kTabela)
        if (e == k) return v;
    return "A";
}

// Only the letters a to z are raised: the bank's text is plain ASCII capitals.
std::string MaiusculasAZ(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

TBoletoW_Sicredi_APIECOMM::TBoletoW_Sicredi_APIECOMM(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/json";
    if (FOAuth) {
        FOAuth->SetURL(Host(*FDFeSSL) + kCaminho + "/autenticacao");
        FOAuth->Payload = FDFeSSL->Ambiente == TpcnTipoAmbiente::taHomologacao;
    }
}

std::string TBoletoW_Sicredi_APIECOMM::NN() { return SoDigitos(FBoleto->Banco().MontarCampoNossoNumero(*FTitulo)); }

void TBoletoW_Sicredi_APIECOMM::DefinirContentType() { FPContentType = "application/json"; }

void TBoletoW_Sicredi_APIECOMM::GerarHeader() {
    DefinirContentType();
    if (FTitulo != nullptr) FPKeyUser.clear();
}

void TBoletoW_Sicredi_APIECOMM::DefinirAuthorization() { FPAuthorization = "token: " + GerarTokenAutenticacao(); }

// The bank's own authentication: the access code in a "token" header gives this request's
// transaction key, asked again for every request.
std::string TBoletoW_Sicredi_APIECOMM::GerarTokenAutenticacao() {
    TVuziWebService& ws = *FDFeSSL;
    const std::string classe = NomeDaClasse(typeid(*this));
    const std::string& codigo = FOAuth ? FOAuth->ClientID() : FBoleto->Cedente().CedenteWS.ClientID;
    const std::string resposta =
        ws.HTTPMethod(MetodoHTTPToStr(TMetodoHTTP::htPOST), Host(ws) + kCaminho + "/autenticacao", FPContentType, "",
                      TStringList{"token: " + codigo}, "");
    const TJson j = LerJson(resposta);
    if (j.is_discarded() || !j.is_object()) {
        std::string detalhe = "HTTP_Code=" + std::to_string(ws.HTTPResultCode);
        if (ws.InternalErrorCode != 0) detalhe += " " + ws.LastErrorDesc;
        throw EVuziBoletoWSException(classe + "Erro ao gerar token de Autenticação: " + detalhe);
    }
    if (!JsonTexto(j, "codigo").empty())
        throw EVuziBoletoWSException(classe + "Erro ao gerar token de Autenticação: " + "Código: -" +
                                     JsonTexto(j, "codigo") + "\r" + JsonTexto(j, "mensagem") + "\r" +
                                     "Parametro: " + JsonTexto(j, "parametro"));
    return JsonTexto(j, "chaveTransacao");
}

std::string TBoletoW_Sicredi_APIECOMM::Consulta() {
    const TVuziCedente& c = FBoleto->Cedente();
    const std::string classe = NomeDaClasse(typeid(*this));
    if (c.Agencia().empty()) throw EVuziBoletoWSException(classe + " Obrigatório informar o agenciaBeneficiario. ");
    if (c.Conta().empty()) throw EVuziBoletoWSException(classe + " Obrigatório informar o contaBeneficiario. ");
    const TVuziBoletoWSFiltroConsulta& f = FDFeSSL->Filtro;
    std::string q;
    const auto grupo = [&q](const char* tipo, const TVuziDataPeriodo& p) {
        q += std::string(q.empty() ? "" : "&") + "tipoData=" + tipo + "&dataInicio=" + Dia(p.DataInicio);
        // An open period has no end date to send.
        if (DataDefinida(p.DataFinal)) q += "&dataFim=" + Dia(p.DataFinal);
    };
    if (f.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbAberto) {
        if (DataDefinida(f.dataVencimento.DataInicio)) grupo("DATA_VENCIMENTO", f.dataVencimento);
        if (DataDefinida(f.dataRegistro.DataInicio)) grupo("DATA_EMISSAO", f.dataRegistro);
    } else if (f.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbBaixado) {
        grupo("DATA_LIQUIDACAO", f.dataMovimento);
    }
    return q;
}

void TBoletoW_Sicredi_APIECOMM::DefinirURL() {
    const TVuziCedente& c = FBoleto->Cedente();
    const std::string base = Host(*FDFeSSL) + kCaminho;
    const std::string conta =
        "/consulta?agencia=" + c.Agencia() + "&posto=" + c.AgenciaDigito + "&cedente=" + c.CodigoCedente + "&";
    switch (FDFeSSL->Operacao) {
        case TOperacao::tpInclui: FPURL = base + "/emissao"; break;
        case TOperacao::tpAltera:
        case TOperacao::tpBaixa: FPURL = base + "/comandoInstrucao"; break;
        case TOperacao::tpConsulta: FPURL = base + conta + Consulta(); break;
        case TOperacao::tpConsultaDetalhe:
            FPURL = base + conta + "nossoNumero=" + (FTitulo != nullptr ? NN() : std::string());
            break;
        default: FPURL = base; break;
    }
}

void TBoletoW_Sicredi_APIECOMM::GerarDados() {
    if (FBoleto == nullptr) return;
    const TOperacao op = FDFeSSL->Operacao;
    FPDadosMsg.clear();
    switch (op) {
        case TOperacao::tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Registro());
            break;
        case TOperacao::tpAltera:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Instrucao());
            break;
        case TOperacao::tpBaixa:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) {
                TJson j = Identificacao();
                j["instrucaoComando"] = "PEDIDO_BAIXA";
                j["complementoInstrucao"] = nullptr;
                FPDadosMsg = TextoJson(j);
            }
            break;
        case TOperacao::tpConsulta:
        case TOperacao::tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

TJson TBoletoW_Sicredi_APIECOMM::Identificacao() {
    const TVuziCedente& c = FBoleto->Cedente();
    return {{"agencia", c.Agencia()}, {"posto", c.AgenciaDigito}, {"cedente", c.CodigoCedente}, {"nossoNumero", NN()}};
}

TJson TBoletoW_Sicredi_APIECOMM::Registro() {
    const TVuziTitulo& t = *FTitulo;
    const TVuziCedente& c = FBoleto->Cedente();
    TJson j = TJson::object();
    j["agencia"] = c.Agencia();
    j["posto"] = c.AgenciaDigito;
    j["cedente"] = c.CodigoCedente;
    j["especieDocumento"] = Especie(t.EspecieDoc);
    j["dataVencimento"] = Dia(t.Vencimento());
    j["valor"] = NumeroJson(t.ValorDocumento());
    j["mensagem"] =
        MaiusculasAZ(text::leftChars(text::trim(t.Instrucao1 + " " + t.Instrucao2 + " " + t.Instrucao3), 165));
    j["descontoAntecipado"] = NumeroJson(t.ValorAbatimento);
    j["tipoDesconto"] = t.TipoDesconto == TVuziTipoDesconto::tdValorFixoAteDataInformada ? "A" : "B";
    const auto desconto = [&j](int n, TDateTime d, Currency v) {
        if (!DataDefinida(d)) return;
        j["valorDesconto" + std::to_string(n)] = NumeroJson(v);
        j["dataDesconto" + std::to_string(n)] = Dia(d);
    };
    desconto(1, t.DataDesconto, t.ValorDesconto);
    desconto(2, t.DataDesconto2, t.ValorDesconto2);
    desconto(3, t.DataDesconto3, t.ValorDesconto3);
    j["tipoJuros"] = t.CodigoMora();
    j["juros"] = NumeroJson(t.ValorMoraJuros);
    if (t.PercentualMulta > 0) j["multas"] = NumeroJson(t.PercentualMulta);
    const TVuziSacado& s = t.Sacado();
    const std::string doc = SoDigitos(s.CNPJCPF);
    j["tipoPessoa"] = doc.size() == 11 ? 1 : 2;
    j["cpfCnpj"] = doc;
    j["nome"] = s.NomeSacado;
    j["endereco"] = s.Logradouro + " " + s.Numero;
    j["cep"] = SoDigitos(s.CEP);
    j["cidade"] = s.Cidade;
    j["uf"] = s.UF;
    j["telefone"] = s.Fone.empty() ? "0" : s.Fone;
    j["email"] = s.Email;
    if (!s.SacadoAvalista.CNPJCPF.empty()) j["codigoSacadorAvalista"] = "000";
    if (t.DiasDeNegativacao() > 0) j["numDiasNegativacaoAuto"] = t.DiasDeNegativacao();
    j["seuNumero"] = t.NossoNumero();
    j["nossoNumero"] = NN();
    return j;
}

TJson TBoletoW_Sicredi_APIECOMM::Instrucao() {
    const TVuziTitulo& t = *FTitulo;
    TJson j = Identificacao();
    const auto comando = [&j](const char* instrucao, const char* complemento) {
        j["instrucaoComando"] = instrucao;
        j["complementoInstrucao"] = complemento != nullptr ? TJson(complemento) : TJson(nullptr);
    };
    using enum TVuziTipoOcorrencia;
    switch (t.OcorrenciaOriginal.Tipo) {
        case toRemessaConcederAbatimento:
            comando("CONCESSAO_ABATIMENTO", nullptr);
            j["valor1"] = NumeroJson(t.ValorAbatimento);
            break;
        case toRemessaCancelarAbatimento: comando("CANCELAMENTO_ABATIMENTO_CONCEDIDO", nullptr); break;
        case toRemessaConcederDesconto:
        case toRemessaAlterarDesconto:
            comando("ALTERACAO_OUTROS_DADOS", "DESCONTO");
            j["valor1"] = NumeroJson(t.ValorDesconto);
            break;
        case toRemessaAlterarVencimento:
            comando("ALTERACAO_VENCIMENTO", nullptr);
            j["tipoVencimento"] = "DATA_ESPECIFICA";
            j["data1"] = Dia(t.Vencimento());
            break;
        case toRemessaProtestar: comando("PEDIDO_PROTESTO", nullptr); break;
        case toRemessaSustarProtesto: comando("SUSTAR_PROTESTO_MANTER_CARTEIRA", nullptr); break;
        case toRemessaCancelarInstrucaoProtesto: comando("SUSTAR_PROTESTO_BAIXAR_TITULO", nullptr); break;
        case toRemessaAlterarSeuNumero:
            comando("ALTERACAO_SEU_NUMERO", nullptr);
            j["seuNumero"] = t.SeuNumero;
            break;
        case toRemessaCobrarJurosMora:
            comando("ALTERACAO_OUTROS_DADOS", "JUROS_DIA");
            j["valor1"] = NumeroJson(t.ValorMoraJuros);
            break;
        case toRemessaNaoConcederDesconto:
            comando("ALTERACAO_OUTROS_DADOS", "DATA_LIMITE_CONCESSAO_DESCONTO");
            j["data1"] = FormatarData(t.DataDesconto, "dd.mm.yyyy");
            break;
        case toRemessaNegativacaoSemProtesto: j["indicadorNegativar"] = "S"; break;
        default: break;
    }
    return j;
}

// --- reply reader

namespace {

// A refusal of the bank: with status 400 or 404, an object whose "codigo" is not empty; any other
// failed status is a refusal too, under the status as its code (a 404 without a code is no title).
bool Recusa(const TJson& j, int status, TVuziBoletoRetornoWS& r) {
    if (status == 0 || (status >= 200 && status <= 299)) return false;
    const bool objeto = j.is_object();
    std::string codigo = objeto ? LerTexto(j, "codigo") : std::string();
    std::string parametro = objeto ? LerTexto(j, "parametro") : std::string();
    std::string mensagem = objeto ? LerTexto(j, "mensagem") : std::string();
    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
    x.Codigo = codigo.empty() ? std::to_string(status) : std::move(codigo);
    x.Versao = std::move(parametro);
    x.Mensagem = mensagem.empty() ? "HTTP " + std::to_string(status) : std::move(mensagem);
    return true;
}

Currency Dinheiro(const TJson& j, std::string_view nome) {
    return Currency::fromDouble(std::round(LerNumero(j, nome) * 10000) / 10000);
}

bool Liquidado(const std::string& situacao) { return situacao == "LIQUIDADO" || situacao == "BAIXADO POR SOLICITACAO"; }

// One title of a query reply; the detail query pays with "valorLiquidado", the list with "valor".
void Titulo(const TJson& e, TVuziBoletoRetornoWS& r, bool lista) {
    auto& id = r.DadosRet.IDBoleto;
    auto& t = r.DadosRet.TituloRet;
    id.CodBarras.clear();
    id.LinhaDig.clear();
    id.NossoNum = LerTexto(e, "nossoNumero");
    r.indicadorContinuidade = false;
    t.CodBarras = id.CodBarras;
    t.LinhaDig = id.LinhaDig;
    t.NossoNumero = id.NossoNum;
    t.Vencimento = DataISO(LerTexto(e, "dataVencimento"));
    t.ValorDocumento = Dinheiro(e, "valor");
    t.ValorAtual = LerNumero(e, "valor");
    if (lista) t.DataRegistro = DataISO(LerTexto(e, "dataemissao"));
    t.EstadoTituloCobranca = LerTexto(e, "situacao");
    if (Liquidado(t.EstadoTituloCobranca)) {
        t.ValorPago = Dinheiro(e, lista ? "valor" : "valorLiquidado");
        t.DataCredito = DataISO(LerTexto(e, "dataliquidacao"));
    }
}

}  // namespace

bool TRetornoEnvio_Sicredi_APIECOMM::LerRetorno(TVuziBoletoRetornoWS& r) {
    const TOperacao op = FVuziBoleto.Configuracoes().WebService.Operacao;
    AnotarEnvio(r);
    if (FRetWS.empty()) return true;
    try {
        const TJson& j = RespostaJson();
        r.JSON = j.dump();
        if (Recusa(j, FHTTPResultCode, r)) return true;
        if (op == TOperacao::tpInclui) {
            auto& id = r.DadosRet.IDBoleto;
            auto& t = r.DadosRet.TituloRet;
            id.CodBarras = LerTexto(j, "codigoBarra");
            id.LinhaDig = LerTexto(j, "linhaDigitavel");
            id.NossoNum = LerTexto(j, "nossoNumero");
            t.CodBarras = id.CodBarras;
            t.LinhaDig = id.LinhaDig;
            t.NossoNumero = id.NossoNum;
        } else if (op == TOperacao::tpConsultaDetalhe) {
            if (!j.is_array()) throw Exception("resposta não é uma lista");
            if (!j.empty()) Titulo(j.front(), r, false);
        }
    } catch (const std::exception&) { return false; }
    return true;
}

bool TRetornoEnvio_Sicredi_APIECOMM::LerListaRetorno() {
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    if (FRetWS.empty()) return true;
    try {
        const TJson& j = RespostaJson();
        if (Recusa(j, FHTTPResultCode, primeiro)) return true;
        if (!j.is_array()) throw Exception("resposta não é uma lista");
        bool usarPrimeiro = true;
        for (const TJson& e : j) {
            TVuziBoletoRetornoWS& r = usarPrimeiro ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            usarPrimeiro = false;
            Titulo(e, r, true);
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
