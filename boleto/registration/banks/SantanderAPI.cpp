#include "boleto/registration/banks/SantanderAPI.h"

#include <cstdio>
#include <cstdlib>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Currency;
using platform::Exception;

namespace {

std::string Data(TDateTime d) { return FormatarData(d, "yyyy-mm-dd"); }

std::string FormatarValor(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
std::string FormatarValor(Currency v) { return FormatarValor(v.toDouble()); }

std::string Host(const TVuziWebService& ws) {
    return ws.Ambiente == TpcnTipoAmbiente::taProducao ? ws.Endereco("Santander.API", santander::kAPI)
                                                       : ws.Endereco("Santander.Sandbox", santander::kSandbox);
}

std::string TipoDocumento(const std::string& digitos) { return digitos.size() > 11 ? "CNPJ" : "CPF"; }

std::string Especie(const std::string& e) {
    const std::string u = text::upper(e);
    if (u == "DM") return "DUPLICATA_MERCANTIL";
    if (u == "NP") return "NOTA_PROMISSORIA";
    if (u == "NS") return "DUPLICATA_SERVICO";
    if (u == "REC") return "RECIBO";
    return "OUTROS";
}

// The service's kinds of discount; "" for one it does not take.
std::string TipoDescontoAceito(TVuziTipoDesconto t) {
    using enum TVuziTipoDesconto;
    switch (t) {
        case tdNaoConcederDesconto: return "ISENTO";
        case tdValorFixoAteDataInformada: return "VALOR_DATA_FIXA";
        case tdValorAntecipacaoDiaCorrido: return "VALOR_DIA_CORRIDO";
        case tdValorAntecipacaoDiaUtil: return "VALOR_DIA_UTIL ";
        default: return {};
    }
}

std::string TipoDesconto(TVuziTipoDesconto t) {
    std::string tipo = TipoDescontoAceito(t);
    if (tipo.empty()) throw Exception("Modalidade de desconto não permitida");
    return tipo;
}

std::string TipoChave(TVuziPIXTipoChave t) {
    using enum TVuziPIXTipoChave;
    switch (t) {
        case tchEmail: return "EMAIL";
        case tchCPF: return "CPF";
        case tchCNPJ: return "CNPJ";
        case tchCelular: return "CELULAR";
        case tchAleatoria: return "EVP";
        default: return {};
    }
}

Currency Dinheiro(const TJson& j, std::string_view nome) { return Currency::fromDouble(LerNumero(j, nome)); }

}  // namespace

TBoletoW_Santander_API::TBoletoW_Santander_API(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept.clear();
    if (FOAuth) {
        FOAuth->SetURL(Host(*FDFeSSL) + "/auth/oauth/v2/token");
        FOAuth->Payload = true;
    }
}

void TBoletoW_Santander_API::DefinirContentType() { FPContentType = "application/json"; }

void TBoletoW_Santander_API::GerarHeader() {
    FPHeaders.clear();
    FPHeaders.push_back("Accept-Encoding: gzip, deflate, compress");
    DefinirContentType();
    if (FTitulo != nullptr) FPIdentificador = "X-Application-Key: " + FBoleto->Cedente().CedenteWS.ClientID;
}

void TBoletoW_Santander_API::DefinirAuthorization() {
    FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

void TBoletoW_Santander_API::DefinirParamsOAuth() {
    DefinirCertificado();
    const TVuziCedenteWS& w = FBoleto->Cedente().CedenteWS;
    FParamsOAuth = "grant_type=client_credentials&client_id=" + w.ClientID + "&client_secret=" + w.ClientSecret;
}

std::string TBoletoW_Santander_API::GerarTokenAutenticacao() {
    if (FOAuth) FOAuth->Payload = true;
    std::string token = TBoletoWSREST::GerarTokenAutenticacao();
    if (!token.empty()) FBoletoWS.DoLog("Token gerado.");
    return token;
}

void TBoletoW_Santander_API::DefinirURL() {
    const TVuziWebService& ws = *FDFeSSL;
    const TVuziCedente& c = FBoleto->Cedente();
    const std::string base = Host(ws) + "/collection_bill_management/v2";
    const std::string nn = FTitulo != nullptr ? FTitulo->NossoNumero() : std::string();
    const char* tipo = ws.Filtro.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbAberto ? "tipoConsulta=bankslip"
                       : ws.Filtro.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbBaixado
                           ? "tipoConsulta=settlement"
                           : "";
    switch (ws.Operacao) {
        case TOperacao::tpInclui:
        case TOperacao::tpAltera:
        case TOperacao::tpBaixa: FPURL = base + "/workspaces/" + c.CedenteWS.KeyUser + "/bank_slips"; break;
        case TOperacao::tpConsultaDetalhe:
            FPURL = base + "/bills/" + (tipo[0] != '\0' ? c.Convenio + "." + nn + "?" + tipo : std::string());
            break;
        case TOperacao::tpConsulta:
            FPURL = base + "/bills?beneficiaryCode=" + c.Convenio + "&bankNumber=" + nn + (tipo[0] ? "&" : "") + tipo;
            break;
        default: FPURL = base; break;
    }
    FBoletoWS.DoLog(" FUrl: " + FPURL);
}

void TBoletoW_Santander_API::GerarDados() {
    if (FBoleto == nullptr) return;
    const TOperacao op = FDFeSSL->Operacao;
    const std::string classe = NomeDaClasse(typeid(*this));
    FPDadosMsg.clear();
    if (FTitulo == nullptr) {
        if (op == TOperacao::tpConsulta)
            throw EVuziBoletoWSException(classe + "Metodo LerListaRetorno nao Implementado ");
        return;
    }
    switch (op) {
        case TOperacao::tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            FPDadosMsg = TextoJson(Registro());
            break;
        case TOperacao::tpAltera:
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            FPDadosMsg = TextoJson(Alteracao());
            break;
        case TOperacao::tpBaixa:
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            FPDadosMsg = TextoJson(Baixa());
            break;
        case TOperacao::tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

void TBoletoW_Santander_API::ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const {
    const auto recusar = [&](const char* motivo) {
        throw EVuziBoletoWSException(FBoleto->Banco().Nome() + ": " + motivo + ", título " + ATitulo);
    };
    if (t.PercentualMulta > 0 && t.MultaValorFixo) recusar("permitido multa apenas como percentual (finePercentage)");
    if (t.CodigoMoraJuros != TVuziCodigoJuros::cjTaxaMensal && t.CodigoMoraJuros != TVuziCodigoJuros::cjIsento)
        recusar("permitido apenas taxa mensal de juros (interestPercentage)");
    if (t.ValorDesconto > Currency() && TipoDescontoAceito(t.TipoDesconto).empty())
        recusar("modalidade de desconto não permitida (discount)");
}

TJson TBoletoW_Santander_API::Registro() {
    TVuziTitulo& t = *FTitulo;
    ConferirTitulo(t, t.NossoNumero());
    const TVuziCedente& c = FBoleto->Cedente();
    const bool producao = FDFeSSL->Ambiente == TpcnTipoAmbiente::taProducao;
    const TVuziSacado& s = t.Sacado();
    TJson j = TJson::object();
    j["nsuCode"] = (producao ? "" : "TST") + t.NossoNumero();
    j["environment"] = producao ? "PRODUCAO" : "TESTE";
    j["nsuDate"] = Data(Hoje());
    j["covenantCode"] = c.Convenio;
    j["bankNumber"] = t.NossoNumero();
    j["clientNumber"] = t.NumeroDocumento;
    j["dueDate"] = Data(t.Vencimento());
    j["issueDate"] = Data(Hoje());
    j["nominalValue"] = FormatarValor(t.ValorDocumento());
    const std::string doc = SoDigitos(s.CNPJCPF);
    const std::string cep = NDigitado(SoDigitos(s.CEP), 8);
    j["payer"] = {{"name", text::leftChars(s.NomeSacado, 40)},
                  {"documentType", TipoDocumento(doc)},
                  {"documentNumber", doc},
                  {"address", text::trim(text::leftChars(s.Logradouro + " " + s.Numero, 40))},
                  {"neighborhood", text::leftChars(s.Bairro, 30)},
                  {"city", text::leftChars(s.Cidade, 20)},
                  {"state", s.UF},
                  {"zipCode", cep.substr(0, 5) + "-" + cep.substr(5, 3)}};
    const std::string avalista = SoDigitos(s.SacadoAvalista.CNPJCPF);
    if (!avalista.empty())
        j["beneficiary"] = {{"name", s.SacadoAvalista.NomeAvalista},
                            {"documentType", TipoDocumento(avalista)},
                            {"documentNumber", avalista}};
    j["documentKind"] = Especie(t.EspecieDoc);
    if (t.ValorDesconto > Currency()) {
        TJson d = {{"type", TipoDesconto(t.TipoDesconto)}};
        if (t.ValorDesconto > Currency())
            d["discountOne"] = {{"value", FormatarValor(t.ValorDesconto)},
                                {"limitDate", Data(DataDefinida(t.DataDesconto) ? t.DataDesconto : t.DataDesconto2)}};
        if (t.ValorDesconto2 > Currency())
            d["discountTwo"] = {{"value", FormatarValor(t.ValorDesconto2)}, {"limitDate", Data(t.DataDesconto2)}};
        if (t.ValorDesconto3 > Currency())
            d["discountThree"] = {{"value", FormatarValor(t.ValorDesconto3)}, {"limitDate", Data(t.DataDesconto3)}};
        j["discount"] = d;
    }
    if (t.PercentualMulta > 0) {
        j["finePercentage"] = FormatarValor(t.PercentualMulta);
        j["fineQuantityDays"] = DataDefinida(t.DataMulta)
                                    ? std::to_string(std::abs(platform::daysBetween(t.Vencimento(), t.DataMulta)))
                                    : "0";
    } else {
        j["finePercentage"] = "0";
        j["fineQuantityDays"] = "0";
    }
    j["interestPercentage"] = FormatarValor(t.ValorMoraJuros);
    if (t.ValorAbatimento > Currency()) j["deductionValue"] = FormatarValor(t.ValorAbatimento);
    if (t.DiasDeProtesto() != 0) {
        j["protestType"] = t.TipoDiasProtesto() == TVuziTipoDiasIntrucao::diUteis ? "DIAS_UTEIS" : "DIAS_CORRIDOS";
        j["protestQuantityDays"] = std::to_string(t.DiasDeProtesto());
    } else {
        j["protestType"] = "SEM_PROTESTO";
    }
    j["paymentType"] = "REGISTRO";
    if (c.PIX.TipoChavePIX != TVuziPIXTipoChave::tchNenhuma)
        j["key"] = {{"type", TipoChave(c.PIX.TipoChavePIX)}, {"dictKey", c.PIX.Chave}};
    if (!t.QrCode().txId.empty()) j["txId"] = t.QrCode().txId;
    TJson m = TJson::array();
    for (const std::string& l : t.Mensagem) m.push_back(l);
    j["messages"] = m;
    return j;
}

TJson TBoletoW_Santander_API::Baixa() {
    return {
        {"covenantCode", FBoleto->Cedente().Convenio}, {"bankNumber", FTitulo->NossoNumero()}, {"operation", "BAIXAR"}};
}

TJson TBoletoW_Santander_API::Alteracao() {
    const TVuziTitulo& t = *FTitulo;
    TJson j = {{"covenantCode", FBoleto->Cedente().Convenio}, {"bankNumber", t.NossoNumero()}};
    using enum TVuziTipoOcorrencia;
    const TVuziTipoOcorrencia o = t.OcorrenciaOriginal.Tipo;
    switch (o) {
        case toRemessaConcederAbatimento: j["deductionValue"] = FormatarValor(t.ValorAbatimento); break;
        case toRemessaCancelarAbatimento: j["deductionValue"] = "0.00"; break;
        case toRemessaConcederDesconto:
        case toRemessaAlterarDesconto:
        case toRemessaNaoConcederDesconto: {
            std::string tipos[3], valores[3];
            if (DataDefinida(t.DataDesconto)) {
                const TVuziTipoDesconto k[3] = {t.TipoDesconto, t.TipoDesconto2, t.TipoDesconto3};
                const Currency v[3] = {t.ValorDesconto, t.ValorDesconto2, t.ValorDesconto3};
                for (int i = 0; i < 3; ++i) {
                    const bool nega = o == toRemessaNaoConcederDesconto;
                    valores[i] =
                        !nega && k[i] != TVuziTipoDesconto::tdNaoConcederDesconto ? FormatarValor(v[i]) : "0.00";
                    tipos[i] = nega ? "ISENTO" : TipoDesconto(k[i]);
                }
                j["discountOne"] = {{"type", tipos[0]}, {"value", valores[0]}, {"limitDate", Data(t.DataDesconto)}};
            }
            if (DataDefinida(t.DataDesconto2))
                j["discountTwo"] = {{"type", tipos[1]}, {"value", valores[1]}, {"limitDate", Data(t.DataDesconto2)}};
            if (DataDefinida(t.DataDesconto3))
                j["discountThree"] = {{"type", tipos[2]}, {"value", valores[2]}, {"limitDate", Data(t.DataDesconto3)}};
            break;
        }
        case toRemessaAlterarVencimento: j["dueDate"] = Data(t.Vencimento()); break;
        case toRemessaProtestar: j["operation"] = "PROTESTAR"; break;
        case toRemessaSustarProtesto: j["operation"] = "BAIXAR"; break;
        case toRemessaCancelarInstrucaoProtesto: j["operation"] = "CANCELAR_PROTESTO"; break;
        case toRemessaDispensarJuros: j["interestPercentage"] = "0.00"; break;
        case toRemessaAlterarSeuNumero: j["clientNumber"] = t.NumeroDocumento; break;
        case toRemessaAlterarNumeroDiasProtesto: j["protestQuantityDays"] = std::to_string(t.DiasDeProtesto()); break;
        case toRemessaAlterarMulta:
            if (t.PercentualMulta > 0) {
                if (t.MultaValorFixo) throw Exception("Permitido multa apenas como percentual!");
                j["finePercentage"] = FormatarValor(t.PercentualMulta);
                j["FineDate"] = Data(t.DataMulta);
            }
            break;
        case toRemessaDispensarMulta: j["finePercentage"] = "0.00"; break;
        default: break;
    }
    return j;
}

namespace {

struct TRejeicaoVazia {
    int status;
    const char* mensagem;
    const char* ocorrencia;
};

constexpr TRejeicaoVazia kVazias[] = {
    {401, "Não autorizado/Autenticado", "401 - Não autorizado/Autenticado"},
    {403, "Não Autorizado", "403 - Não Autorizado"},
    {404, "Informação não encontrada", "404 - Informação não encontrada"},
    {406, "O recurso de destino não possui uma representação atual que seria aceitável",
     "406 - O recurso de destino não possui uma representação atual que seria aceitável"},
    {500, "Erro de Servidor, Aplicação está fora", "500 - Erro de Servidor, Aplicação está fora"},
    {501, "Erro de Servidor, Aplicação está fora",
     "501 - O servidor não oferece suporte à funcionalidade necessária para atender à solicitação"},
};

}  // namespace

bool TRetornoEnvio_Santander_API::LerRetorno(TVuziBoletoRetornoWS& r) {
    using enum TOperacao;
    const TVuziWebService& ws = FVuziBoleto.Configuracoes().WebService;
    const TOperacao op = ws.Operacao;
    r.JSONEnvio = FEnvWS;
    r.HTTPResultCode = FHTTPResultCode;
    r.Header.Operacao = op;
    if (FRetWS.empty()) {
        if (Ord(op) >= Ord(tpInclui) && Ord(op) <= Ord(tpConsultaDetalhe))
            for (const auto& v : kVazias)
                if (v.status == FHTTPResultCode) {
                    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                    x.Codigo = std::to_string(v.status);
                    x.Mensagem = v.mensagem;
                    x.Ocorrencia = v.ocorrencia;
                }
        return true;
    }
    try {
        const TJson& j = RespostaJson();
        r.JSON = j.dump();
        const int s = FHTTPResultCode;
        auto& t = r.DadosRet.TituloRet;
        auto& id = r.DadosRet.IDBoleto;
        if (op == tpInclui && (s == 200 || s == 201)) {
            const TJson& p = LerObjeto(j, "payer");
            t.Sacado.CNPJCPF = LerTexto(p, "documentNumber");
            t.Sacado.NomeSacado = LerTexto(p, "name");
            t.Sacado.Logradouro = LerTexto(p, "address");
            t.Sacado.Bairro = LerTexto(p, "neighborhood");
            t.Sacado.Cidade = LerTexto(p, "city");
            t.Sacado.UF = LerTexto(p, "state");
            t.Sacado.CEP = LerTexto(p, "zipCode");
            const TJson& a = LerObjeto(j, "beneficiary");
            t.SacadoAvalista.CNPJCPF = LerTexto(a, "documentNumber");
            t.SacadoAvalista.NomeAvalista = LerTexto(a, "name");
            id.CodBarras = t.CodBarras = LerTexto(j, "barCode");
            id.LinhaDig = t.LinhaDig = LerTexto(j, "digitableLine");
            id.NossoNum = t.NossoNumero = LerTexto(j, "bankNumber");
            t.Vencimento = DataISO(LerTexto(j, "dueDate"));
            t.SeuNumero = LerTexto(j, "clientNumber");
            t.DataProcessamento = DataISO(LerTexto(j, "entryDate"));
            t.DataDocumento = DataISO(LerTexto(j, "issueDate"));
            t.ValorDocumento = Dinheiro(j, "nominalValue");
            t.EMV = LerTexto(j, "qrCodePix");
            t.UrlPix = LerTexto(j, "qrCodeUrl");
            t.TxId = LerTexto(j, "txId");
        } else if (s == 400 && Ord(op) <= Ord(tpConsultaDetalhe) && op != tpConsulta) {
            const TJson& erros = LerLista(j, "_errors");
            if (!erros.empty()) {
                r.CodRetorno = LerTexto(j, "_errorCode");
                r.MsgRetorno = LerTexto(j, "_message");
                for (const TJson& e : erros) {
                    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                    x.Codigo = r.CodRetorno;
                    x.Campo = LerTexto(e, "_code");
                    x.Mensagem = LerTexto(e, "_message");
                    x.Valor = LerTexto(e, "_field");
                }
            }
        } else if (op == tpConsultaDetalhe && s == 200) {
            t.NossoNumero = LerTexto(j, "bankNumber");
            t.SeuNumero = LerTexto(j, "clientNumber");
            t.Vencimento = DataISO(LerTexto(j, "dueDate"));
            t.DataDocumento = DataISO(LerTexto(j, "issueDate"));
            t.ValorDocumento = Dinheiro(j, "nominalValue");
            t.EstadoTituloCobranca = LerTexto(j, "status");
            if (ws.Filtro.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbAberto) {
                const TJson& d = LerObjeto(j, "bankSlipData");
                t.DataProcessamento = DataISO(LerTexto(d, "processingDate"));
                t.DataRegistro = DataISO(LerTexto(d, "entryDate"));
                t.DiasDeProtesto = static_cast<std::int32_t>(LerInteiroJson(d, "protestQuantityDays"));
                t.QtdeParcelas = static_cast<std::int32_t>(LerInteiroJson(d, "parcelsQuantity"));
                t.QtdePagamentoParcial = static_cast<std::int32_t>(LerInteiroJson(d, "paidParcelsQuantity"));
                t.ValorRecebido = Dinheiro(d, "amountReceived");
                t.ValorMoraJuros = Dinheiro(d, "interestPercentage");
                t.LinhaDig = LerTexto(d, "digitableLine");
                t.CodBarras = LerTexto(d, "barCode");
                const TJson& p = LerObjeto(j, "payerData");
                t.Sacado.CNPJCPF = LerTexto(p, "payerDocumentNumber");
                t.Sacado.NomeSacado = LerTexto(p, "payerName");
                t.Sacado.Logradouro = LerTexto(p, "payerAddress");
                t.Sacado.Bairro = LerTexto(p, "payerNeighborhood");
                t.Sacado.Cidade = LerTexto(p, "payerCounty");
                t.Sacado.UF = LerTexto(p, "payerStateAbbreviation");
                t.Sacado.CEP = LerTexto(p, "payerZipCode");
            } else if (ws.Filtro.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbBaixado) {
                for (const TJson& e : LerLista(j, "settlementData")) {
                    t.DataBaixa = DataISO(LerTexto(e, "settlementDate"));
                    t.ValorMoraJuros = Dinheiro(e, "interestValue");
                    t.ValorDesconto = Dinheiro(e, "discountValue");
                    t.ValorPago = Dinheiro(e, "settlementValue");
                    t.ValorIOF = Dinheiro(e, "settlementIofValue");
                    t.ValorOutrasDespesas = Dinheiro(e, "otherValues");
                    t.ValorAbatimento = Dinheiro(e, "deductionValue");
                    t.DataCredito = DataISO(LerTexto(e, "settlementCreditDate"));
                    t.ValorRecebido = Dinheiro(e, "settlementCreditedValue");
                    t.ValorDespesaCobranca = Dinheiro(e, "settlementDutyValue");
                }
            }
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
