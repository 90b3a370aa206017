#include "boleto/registration/banks/SicrediV2.h"

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

namespace {

std::string Data(TDateTime d) { return FormatarData(d, "yyyy-mm-dd"); }

bool DescontoValido(const TVuziTitulo& t, TDateTime data, platform::Currency valor) {
    return data > platform::makeTimestamp(2000, 1, 1) && valor > platform::Currency() &&
           t.ValorDescontoAntDia == platform::Currency();
}

std::string Especie(const std::string& e) {
    // clang-format off
    static const std::pair<const char*, const char*> kTabela[] = {
        {"DMI", "DUPLICATA_MERCANTIL_INDICACAO"}, {"DR", "DUPLICATA_RURAL"}, {"NP", "NOTA_PROMISSORIA"},
        {"NR", "NOTA_PROMISSORIA_RURAL"}, {"NS", "NOTA_SEGUROS"}, {"RC", "RECIBO"}, {"LC", "LETRA_CAMBIO"},
        {"ND", "NOTA_DEBITO"}, {"DSI", "DUPLICATA_SERVICO_INDICACAO"}, {"OS", "OUTROS"}, {"O", "BOLETO_PROPOSTA"},
        {"P", "CARTAO_CREDITO"},
    };
    // clang-format on
    for (const auto& [k, v] : kTabela)
        if (e == k) return v;
    return "DUPLICATA_MERCANTIL_INDICACAO";
}

std::string TipoDesconto(TVuziTipoDesconto t) {
    using enum TVuziTipoDesconto;
    return t == tdPercentualAteDataInformada || t == tdPercentualSobreValorNominalDiaCorrido ||
                   t == tdPercentualSobreValorNominalDiaUtil
               ? "PERCENTUAL"
               : "VALOR";
}

TJson Linhas(const TStringList& l, std::size_t maximo) {
    TJson a = TJson::array();
    for (std::size_t i = 0; i < l.size() && i < maximo; ++i) a.push_back(text::leftChars(l[i], 80));
    return a;
}

bool TemTexto(const TStringList& l) {
    for (const auto& s : l)
        if (!s.empty()) return true;
    return false;
}

}  // namespace

TBoletoW_Sicredi_APIV2::TBoletoW_Sicredi_APIV2(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/json";
    if (FOAuth) {
        const std::string host = FDFeSSL->Endereco("Sicredi.API", sicredi::kAPI);
        FOAuth->SetURL(host + (FOAuth->Ambiente == TpcnTipoAmbiente::taProducao ? "/auth/openapi/token"
                                                                                : "/sb/auth/openapi/token"));
        FOAuth->Payload = true;
    }
}

std::string TBoletoW_Sicredi_APIV2::NN() { return SoDigitos(FBoleto->Banco().MontarCampoNossoNumero(*FTitulo)); }

void TBoletoW_Sicredi_APIV2::DefinirContentType() {
    FPContentType =
        FDFeSSL->Operacao == TOperacao::tpConsulta ? "application/x-www-form-urlencoded" : "application/json";
}

void TBoletoW_Sicredi_APIV2::GerarHeader() {
    const TVuziCedente& c = FBoleto->Cedente();
    FPHeaders.clear();
    DefinirContentType();
    FPKeyUser = "x-api-key: " + c.CedenteWS.KeyUser;
    FPHeaders.push_back("posto: " + SoDigitos(c.AgenciaDigito));
    FPHeaders.push_back("cooperativa: " + SoDigitos(c.Agencia()));
    const TOperacao op = FDFeSSL->Operacao;
    if (op == TOperacao::tpAltera || op == TOperacao::tpBaixa)
        FPHeaders.push_back("codigoBeneficiario: " + c.CodigoCedente);
}

void TBoletoW_Sicredi_APIV2::DefinirAuthorization() {
    FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

void TBoletoW_Sicredi_APIV2::DefinirParamsOAuth() {
    DefinirCertificado();
    const TVuziCedenteWS& w = FBoleto->Cedente().CedenteWS;
    FParamsOAuth =
        "username=" + w.ClientID + "&password=" + w.ClientSecret + "&scope=" + w.Scope + "&grant_type=password";
}

std::string TBoletoW_Sicredi_APIV2::GerarTokenAutenticacao() {
    if (FOAuth) {
        FOAuth->ClearHeaderParams();
        FOAuth->SetContentType("application/x-www-form-urlencoded");
        FOAuth->Payload = true;
        FOAuth->AuthorizationType = TpAuthorizationType::atNoAuth;
        FOAuth->AddHeaderParam("context", "COBRANCA").AddHeaderParam("x-api-key", FBoleto->Cedente().CedenteWS.KeyUser);
    }
    return TBoletoWSREST::GerarTokenAutenticacao();
}

void TBoletoW_Sicredi_APIV2::DefinirURL() {
    const TVuziWebService& ws = *FDFeSSL;
    const std::string base =
        ws.Endereco("Sicredi.API", sicredi::kAPI) +
        (ws.Ambiente == TpcnTipoAmbiente::taProducao ? "/cobranca/boleto/v1" : "/sb/cobranca/boleto/v1");
    const std::string classe = NomeDaClasse(typeid(*this));
    const TVuziCedente& c = FBoleto->Cedente();
    FPURL = base;
    switch (ws.Operacao) {
        case TOperacao::tpInclui: FPURL = base + "/boletos"; break;
        case TOperacao::tpAltera: {
            if (FTitulo == nullptr) break;
            const auto& o = FTitulo->OcorrenciaOriginal;
            using enum TVuziComplementoOcorrenciaOutrosDados;
            if (o.Tipo == TVuziTipoOcorrencia::toRemessaAlterarVencimento) {
                FPURL = base + "/boletos/" + NN() + "/data-vencimento";
            } else if (o.Tipo == TVuziTipoOcorrencia::toRemessaAlterarOutrosDados) {
                if (o.ComplementoOutrosDados == TCompDesconto) FPURL = base + "/boletos/" + NN() + "/desconto";
                else if (o.ComplementoOutrosDados == TCompJurosDia) FPURL = base + "/boletos/" + NN() + "/juros";
                else if (o.ComplementoOutrosDados == TCompDataLimiteDesconto)
                    FPURL = base + "/boletos/" + NN() + "/data-desconto";
                else
                    throw EVuziBoletoWSException(
                        classe + " Não Implementado DefinirURL/Operação/tpAltera para ocorrência 31 - Complemento - " +
                        std::to_string(Ord(o.ComplementoOutrosDados)));
            } else {
                throw EVuziBoletoWSException(classe +
                                             " Não Implementado DefinirURL/Operação/tpAltera para ocorrência " +
                                             std::to_string(Ord(o.Tipo)));
            }
            break;
        }
        case TOperacao::tpBaixa:
            if (FTitulo != nullptr) FPURL = base + "/boletos/" + NN() + "/baixa";
            break;
        case TOperacao::tpConsulta:
            if (ws.Filtro.indicadorSituacao != TVuziIndicadorSituacaoBoleto::isbBaixado)
                throw EVuziBoletoWSException(classe + " Informar somente situação baixados. ");
            if (c.CodigoCedente.empty())
                throw EVuziBoletoWSException(classe + " Obrigatório informar o codigoCedente. ");
            FPURL = base + "/boletos/liquidados/dia?codigoBeneficiario=" + c.CodigoCedente +
                    "&dia=" + FormatarData(ws.Filtro.dataMovimento.DataInicio, "dd/mm/yyyy");
            break;
        case TOperacao::tpConsultaDetalhe:
            if (c.CodigoCedente.empty())
                throw EVuziBoletoWSException(classe + " Obrigatório informar o codigoCedente. ");
            FPURL = base + "/boletos?codigoBeneficiario=" + c.CodigoCedente +
                    "&nossoNumero=" + (FTitulo != nullptr ? NN() : std::string());
            break;
        default: break;
    }
}

void TBoletoW_Sicredi_APIV2::GerarDados() {
    if (FBoleto == nullptr) return;
    const TOperacao op = FDFeSSL->Operacao;
    FPDadosMsg.clear();
    switch (op) {
        case TOperacao::tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Registro());
            break;
        case TOperacao::tpAltera:
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Alteracao());
            break;
        case TOperacao::tpBaixa:
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            FPDadosMsg = "{}";
            break;
        case TOperacao::tpConsulta:
        case TOperacao::tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

TJson TBoletoW_Sicredi_APIV2::Registro() {
    const TVuziTitulo& t = *FTitulo;
    const TVuziCedente& c = FBoleto->Cedente();
    TJson j = TJson::object();
    j["tipoCobranca"] = c.CedenteWS.IndicadorPix ? "HIBRIDO" : "NORMAL";
    j["codigoBeneficiario"] = c.CodigoCedente;
    j["especieDocumento"] = Especie(t.EspecieDoc);
    j["nossoNumero"] = NN();
    j["seuNumero"] = t.SeuNumero;
    j["dataVencimento"] = Data(t.Vencimento());
    if (DataDefinida(t.DataProtesto())) j["diasProtestoAuto"] = platform::daysBetween(t.Vencimento(), t.DataProtesto());
    if (t.DiasDeNegativacao() > 0) j["diasNegativacaoAuto"] = t.DiasDeNegativacao();
    j["valor"] = NumeroJson(t.ValorDocumento());
    const std::string tipo = TipoDesconto(t.TipoDesconto);
    const auto desconto = [&](int n, TDateTime d, platform::Currency v) {
        if (!DescontoValido(t, d, v)) return;
        j[ChaveRepetida("tipoDesconto", n)] = tipo;
        j["valorDesconto" + std::to_string(n)] = NumeroJson(v);
        j["dataDesconto" + std::to_string(n)] = Data(d);
    };
    desconto(1, t.DataDesconto, t.ValorDesconto);
    desconto(2, t.DataDesconto2, t.ValorDesconto2);
    desconto(3, t.DataDesconto3, t.ValorDesconto3);
    if (t.ValorDescontoAntDia > platform::Currency()) j["descontoAtencipado"] = NumeroJson(t.ValorDescontoAntDia);
    if (t.ValorMoraJuros > platform::Currency()) {
        j["tipoJuros"] = t.CodigoMora() == "B" ? "PERCENTUAL" : "VALOR";
        j["juros"] = NumeroJson(t.ValorMoraJuros);
    }
    if (t.PercentualMulta > 0) j["multa"] = NumeroJson(t.PercentualMulta);
    const TVuziSacado& s = t.Sacado();
    const std::string doc = SoDigitos(s.CNPJCPF);
    // clang-format off
    TJson p = {{"tipoPessoa", doc.size() == 11 ? "PESSOA_FISICA" : "PESSOA_JURIDICA"}, {"documento", doc},
               {"nome", s.NomeSacado}, {"endereco", s.Logradouro + " " + s.Numero}, {"cidade", s.Cidade},
               {"uf", s.UF}, {"cep", SoDigitos(s.CEP)}};
    // clang-format on
    if (!s.Fone.empty()) p["telefone"] = s.Fone;
    if (!s.Email.empty()) p["email"] = s.Email;
    j["pagador"] = p;
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    if (!a.CNPJCPF.empty()) {
        const std::string d = SoDigitos(a.CNPJCPF);
        TJson f = {{"tipoPessoa", d.size() == 11 ? "PESSOA_FISICA" : "PESSOA_JURIDICA"},
                   {"documento", d},
                   {"nome", a.NomeAvalista}};
        const auto se = [&f](const char* k, const std::string& v) {
            if (!v.empty()) f[k] = v;
        };
        se("logradouro", a.Logradouro);
        se("complemento", a.Complemento);
        se("numeroEndereco", a.Numero);
        se("cidade", a.Cidade);
        se("uf", a.UF);
        se("cep", SoDigitos(a.CEP));
        se("telefone", a.Fone);
        se("email", a.Email);
        j["beneficiarioFinal"] = f;
    }
    if (TemTexto(t.Mensagem)) j["mensagens"] = Linhas(t.Mensagem, 4);
    if (TemTexto(t.Informativo)) j["informativos"] = Linhas(t.Informativo, 5);
    return j;
}

TJson TBoletoW_Sicredi_APIV2::Alteracao() {
    const TVuziTitulo& t = *FTitulo;
    const auto& o = t.OcorrenciaOriginal;
    const std::string classe = NomeDaClasse(typeid(*this));
    using enum TVuziComplementoOcorrenciaOutrosDados;
    TJson j = TJson::object();
    if (o.Tipo == TVuziTipoOcorrencia::toRemessaAlterarVencimento) {
        j["dataVencimento"] = Data(t.Vencimento());
        return j;
    }
    if (o.Tipo != TVuziTipoOcorrencia::toRemessaAlterarOutrosDados)
        throw EVuziBoletoWSException(classe + "Operação  RequisicaoAltera/Operação/tpAltera para ocorrência " +
                                     std::to_string(Ord(o.Tipo)) + " nao Implementado para este Banco");
    const TDateTime datas[3] = {t.DataDesconto, t.DataDesconto2, t.DataDesconto3};
    const platform::Currency valores[3] = {t.ValorDesconto, t.ValorDesconto2, t.ValorDesconto3};
    switch (o.ComplementoOutrosDados) {
        case TCompDesconto:
            for (int i = 0; i < 3; ++i)
                if (DescontoValido(t, datas[i], valores[i]))
                    j["valorDesconto" + std::to_string(i + 1)] = NumeroJson(valores[i]);
            if (j.empty())
                throw EVuziBoletoWSException(
                    classe +
                    "Para requisições de alteração de desconto é necessário informar ao menos um dos campo de desconto!");
            break;
        case TCompJurosDia: j["valorouPercentual"] = NumeroJson(t.ValorMoraJuros); break;
        case TCompDataLimiteDesconto:
            for (int i = 0; i < 3; ++i)
                if (DescontoValido(t, datas[i], valores[i])) j["dataDesconto" + std::to_string(i + 1)] = Data(datas[i]);
            if (j.empty())
                throw EVuziBoletoWSException(classe +
                                             " Para requisições de alteração de data desconto é necessário informar "
                                             "ao menos um dos campo de data desconto!");
            break;
        default:
            throw EVuziBoletoWSException(
                classe + "Operação   RequisicaoAltera/Operação/tpAltera para ocorrência 31 - Complemento - " +
                std::to_string(Ord(o.ComplementoOutrosDados)) + " nao Implementado para este Banco");
    }
    return j;
}

// --- reply reader

namespace {

TDateTime DataSicredi(const std::string& s) {
    if (s.size() < 10) return kDataVazia;
    try {
        return MontarData(s.substr(8, 2), s.substr(5, 2), s.substr(0, 4));
    } catch (const Exception&) { return kDataVazia; }
}

std::string Hora(const std::string& s) { return Copy(s, 12, 2) + ":" + Copy(s, 15, 2) + ":" + Copy(s, 18, 2); }

// Day/month/year text (the write-off reply); 0 when it does not convert.
TDateTime DataRegional(const std::string& s) {
    const auto d = platform::parseDate(text::trim(s));
    return d ? TDateTime(*d) : kDataVazia;
}

platform::Currency Dinheiro(const TJson& j, std::string_view nome) {
    return platform::Currency::fromDouble(LerNumero(j, nome));
}

const TJson& Lista(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return JsonLista(j, nome);
    if (!m->is_array()) throw Exception("membro não é lista: " + std::string(nome));
    return *m;
}

const TJson& Objeto(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return JsonObjeto(j, nome);
    if (!m->is_object()) throw Exception("membro não é objeto: " + std::string(nome));
    return *m;
}

void RejeicaoErro(const TJson& j, TVuziBoletoRetornoWS& r, const char* codigo) {
    if (LerTexto(j, "error").empty()) return;
    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
    x.Codigo = LerTexto(j, codigo);
    x.Versao = LerTexto(j, "error");
    x.Mensagem = LerTexto(j, "message");
}

void Vazio(int status, TVuziBoletoRetornoWS& r) {
    if (status == 404) {
        TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
        x.Codigo = "404";
        x.Mensagem = "NÃO ENCONTRADO. O servidor não conseguiu encontrar o recurso solicitado.";
    } else if (status == 503) {
        TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
        x.Codigo = "503";
        x.Versao = "ERRO INTERNO SICREDI";
        x.Mensagem =
            "SERVIÇO INDISPONÍVEL. O servidor está impossibilitado de lidar com a requisição no momento. "
            "Tente mais tarde.";
        x.Ocorrencia = "ERRO INTERNO nos servidores do Sicredi.";
    }
}

void DadosDoTitulo(const TJson& j, TVuziBoletoTituloRet& t) {
    t.CodBarras = LerTexto(j, "codigoBarras");
    t.LinhaDig = LerTexto(j, "linhaDigitavel");
    t.Carteira = LerTexto(j, "carteira");
    t.SeuNumero = LerTexto(j, "seuNumero");
    t.NossoNumero = LerTexto(j, "nossoNumero");
    const TJson& p = Objeto(j, "pagador");
    t.Sacado.NomeSacado = LerTexto(p, "nome");
    t.Sacado.CNPJCPF = LerTexto(p, "documento");
    t.DataRegistro = DataSicredi(LerTexto(j, "dataEmissao"));
    t.Vencimento = DataSicredi(LerTexto(j, "dataVencimento"));
    const std::string pagamento = LerTexto(j, "dataPagamento");
    t.DataBaixa = DataSicredi(pagamento);
    t.HoraBaixa = Hora(pagamento);
    t.ValorDocumento = Dinheiro(j, "valorNominal");
    t.EstadoTituloCobranca = text::upper(LerTexto(j, "situacao"));
    const std::string& e = t.EstadoTituloCobranca;
    if (e.find("EM CARTEIRA") != std::string::npos || e.find("VENCIDO") != std::string::npos)
        t.CodigoEstadoTituloCobranca = "1";
    if (e.find("BAIXADO POR SOLICITACAO") != std::string::npos) {
        t.CodigoEstadoTituloCobranca = "7";
        const std::string baixa = LerTexto(j, "dataBaixa");
        t.DataBaixa = DataSicredi(baixa);
        t.HoraBaixa = Hora(baixa);
    }
    if (e.find("LIQUIDADO") != std::string::npos) t.CodigoEstadoTituloCobranca = "6";
    t.PercentualMulta = LerNumero(j, "valorMulta");
    t.ValorAbatimento = Dinheiro(j, "abatimento");
    t.ValorMoraJuros = Dinheiro(j, "juros");
    t.DiasDeProtesto = static_cast<std::int32_t>(LerInteiroJson(j, "diasProtesto"));
    t.TxId = LerTexto(j, "txId");
    t.EMV = LerTexto(j, "codigoQrCode");
    if (t.CodigoEstadoTituloCobranca == "6") {
        const TJson& l = Objeto(j, "dadosLiquidacao");
        t.ValorPago = Dinheiro(l, "valor");
        t.ValorMoraJuros = Dinheiro(l, "juros");
        t.ValorAbatimento = Dinheiro(l, "abatimento");
        const std::string data = LerTexto(l, "data");
        t.DataBaixa = DataSicredi(data);
        t.HoraBaixa = Hora(data);
        t.ValorDesconto = Dinheiro(l, "desconto");
    }
    const TJson& d = Lista(j, "descontos");
    for (std::size_t i = 0; i < d.size() && i < 3; ++i) {
        const platform::Currency v = Dinheiro(d[i], "valorDesconto");
        const TDateTime limite = DataSicredi(LerTexto(d[i], "dataLimite"));
        if (i == 0) t.ValorDesconto = v, t.DataDesconto = limite;
        if (i == 1) t.ValorDesconto2 = v, t.DataDesconto2 = limite;
        if (i == 2) t.ValorDesconto3 = v, t.DataDesconto3 = limite;
    }
}

}  // namespace

bool TRetornoEnvio_Sicredi_APIV2::LerRetorno(TVuziBoletoRetornoWS& r) {
    using enum TOperacao;
    const TOperacao op = FVuziBoleto.Configuracoes().WebService.Operacao;
    r.JSONEnvio = FEnvWS;
    r.HTTPResultCode = FHTTPResultCode;
    r.Header.Operacao = op;
    if (FRetWS.empty()) {
        if (Ord(op) >= Ord(tpInclui) && Ord(op) <= Ord(tpPIXCancelar)) Vazio(FHTTPResultCode, r);
        return true;
    }
    try {
        const TJson& j = RespostaJson();
        r.JSON = j.dump();
        const int s = FHTTPResultCode;
        auto& t = r.DadosRet.TituloRet;
        if (op == tpInclui) {
            if (s == 400 || s == 401 || s == 403 || s == 422 || s == 500) RejeicaoErro(j, r, "status");
        } else if (op == tpAltera || op == tpBaixa || op == tpConsultaDetalhe) {
            if (s == 200) {
                if (op == tpConsultaDetalhe) DadosDoTitulo(j, t);
            } else if (s == 400 || s == 403 || s == 500) {
                for (const TJson& e : Lista(j, "errors")) {
                    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                    x.Codigo = LerTexto(e, "status");
                    x.Mensagem = LerTexto(e, "message");
                }
            } else if (s == 401 || s == 422) {
                RejeicaoErro(j, r, "status");
            }
        }
        if (!r.ListaRejeicao().empty()) return true;
        auto& id = r.DadosRet.IDBoleto;
        if (op == tpInclui) {
            id.CodBarras = LerTexto(j, "codigoBarras");
            id.LinhaDig = LerTexto(j, "linhaDigitavel");
            id.NossoNum = LerTexto(j, "nossoNumero");
            t.UrlPix.clear();
            t.TxId = LerTexto(j, "txid");
            t.EMV = LerTexto(j, "QrCode");
            t.CodBarras = id.CodBarras;
            t.LinhaDig = id.LinhaDig;
            t.NossoNumero = id.NossoNum;
        } else if (op == tpBaixa) {
            t.NossoNumero = LerTexto(j, "nossoNumero");
            const std::string m = LerTexto(j, "dataMovimento");
            t.DataBaixa = DataRegional(m);
            t.HoraBaixa = Hora(m);
        } else if (op == tpAltera) {
            t.NossoNumero = LerTexto(j, "nossoNumero");
            t.DataMovimento = DataSicredi(LerTexto(j, "dataMovimento"));
        }
    } catch (const std::exception&) { return false; }
    return true;
}

bool TRetornoEnvio_Sicredi_APIV2::LerListaRetorno() {
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    if (FRetWS.empty()) {
        if (FHTTPResultCode == 400) {
            TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
            x.Codigo = "400";
            x.Mensagem = FMsg;
        } else {
            Vazio(FHTTPResultCode, primeiro);
        }
        return true;
    }
    try {
        const TJson& j = RespostaJson();
        primeiro.JSON = j.dump();
        const int s = FHTTPResultCode;
        if (s == 400 || s == 401 || s == 403 || s == 500 || s == 503) RejeicaoErro(j, primeiro, "code");
        if (!primeiro.ListaRejeicao().empty()) return true;
        const TJson* seguinte = JsonMembro(j, "hasNext");
        primeiro.indicadorContinuidade = seguinte != nullptr && seguinte->is_boolean() && seguinte->get<bool>();
        bool usarPrimeiro = true;
        for (const TJson& e : Lista(j, "items")) {
            TVuziBoletoRetornoWS& r = usarPrimeiro ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            usarPrimeiro = false;
            auto& id = r.DadosRet.IDBoleto;
            auto& t = r.DadosRet.TituloRet;
            id.CodBarras.clear();
            id.LinhaDig.clear();
            id.NossoNum = LerTexto(e, "nossoNumero");
            t.CodBarras = id.CodBarras;
            t.LinhaDig = id.LinhaDig;
            t.NossoNumero = id.NossoNum;
            const std::string pagamento = LerTexto(e, "dataPagamento");
            t.DataBaixa = DataSicredi(pagamento);
            t.HoraBaixa = Hora(pagamento);
            t.SeuNumero = LerTexto(e, "seuNumero");
            t.ValorDocumento = Dinheiro(e, "valor");
            t.ValorRecebido = t.ValorPago = Dinheiro(e, "valorLiquidado");
            t.ValorMoraJuros = Dinheiro(e, "jurosLiquido");
            t.ValorDesconto = Dinheiro(e, "descontoLiquido");
            t.ValorOutrosCreditos = Dinheiro(e, "multaLiquida");
            t.ValorAbatimento = Dinheiro(e, "abatimentoLiquido");
            t.Mensagem = {LerTexto(e, "tipoLiquidacao")};
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
