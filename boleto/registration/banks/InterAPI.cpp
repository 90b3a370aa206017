/*
 * Registers, cancels and queries titles over the bank's REST interface and turns its JSON replies
 * into the common return records. On the request side GerarDados sets the address, the HTTP method
 * and the body from the configured operation, with Registro building the JSON of a new title and
 * Consulta the query string of a list. The token is obtained from the same host under the
 * certificate and sent as a bearer header. On the reply side LerRetorno handles a single title and
 * LerListaRetorno a page of them, both through Boleto. The page index links the two sides: the
 * reader works out the next one and Consulta sends the one found in the filter.
 */
#include "boleto/registration/banks/InterAPI.h"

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

std::string Data(TDateTime d) { return FormatarData(d, "yyyy-mm-dd"); }
// The token address and the service addresses both start from this host, so one setting moves them
// together.
std::string Host(const TVuziWebService& ws) { return ws.Endereco("Inter.API", inter::kAPI); }
// Expects digits only: a CPF has 11, but 14 characters with its punctuation, which would make a
// person a company. An empty text also gives JURIDICA.
std::string TipoPessoa(const std::string& digitos) { return digitos.size() == 11 ? "FISICA" : "JURIDICA"; }

// The title keeps a value and a percentage in the same amount, and the type decides which field
// takes it; the other goes as 0. An amount of 5 is valor 5 for a fixed value and taxa 5 for a
// percentage. Other types send no discount.
TJson Desconto(TVuziTipoDesconto tipo, Currency valor) {
    if (tipo == TVuziTipoDesconto::tdValorFixoAteDataInformada)
        return {{"codigoDesconto", "VALORFIXODATAINFORMADA"}, {"valor", NumeroJson(valor)}, {"taxa", 0}};
    if (tipo == TVuziTipoDesconto::tdPercentualAteDataInformada)
        return {{"codigoDesconto", "PERCENTUALDATAINFORMADA"}, {"taxa", NumeroJson(valor)}, {"valor", 0}};
    return {{"codigoDesconto", "NAOTEMDESCONTO"}, {"valor", 0}, {"taxa", 0}};
}

// Kept apart from Desconto because a discount object without a discount goes out with no date.
TJson ComData(TDateTime d, const TJson& resto) {
    TJson j = {{"data", Data(d)}};
    for (const auto& [k, v] : resto.items()) j[k] = v;
    return j;
}

}  // namespace

// The token address is fixed at construction, so the host setting has to be in place by then;
// DefinirURL reads it again for each request.
TBoletoW_Inter_API::TBoletoW_Inter_API(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/json";
    if (FOAuth) FOAuth->SetURL(Host(*FDFeSSL) + "/oauth/v2/token");
}

void TBoletoW_Inter_API::DefinirContentType() { FPContentType = "application/json"; }

void TBoletoW_Inter_API::GerarHeader() {
    // Emptied first so that headers from an earlier request are not sent again.
    FPHeaders.clear();
    DefinirContentType();
    if (FTitulo != nullptr) FPKeyUser.clear();
}

void TBoletoW_Inter_API::DefinirAuthorization() {
    FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

void TBoletoW_Inter_API::DefinirParamsOAuth() {
    // The certificate is set up before the token parameters, as the token request itself is made
    // with it.
    DefinirCertificado();
    const TVuziCedenteWS& w = FBoleto->Cedente().CedenteWS;
    FParamsOAuth = "client_id=" + w.ClientID + "&client_secret=" + w.ClientSecret + "&scope=" + w.Scope +
                   "&grant_type=client_credentials";
}

std::string TBoletoW_Inter_API::GerarTokenAutenticacao() {
    // Set before the base class asks for the token, since it governs how that request is sent.
    if (FOAuth) FOAuth->Payload = true;
    return TBoletoWSREST::GerarTokenAutenticacao();
}

// Builds the filter part of the list query. An open situation filters by due date, by issue date
// or by both, each when its start date is set; a written-off one filters by movement date. Another
// situation sends paging alone.
std::string TBoletoW_Inter_API::Consulta() {
    const TVuziBoletoWSFiltroConsulta& f = FDFeSSL->Filtro;
    std::string q = "itensPorPagina=1000";
    // Index 0 is the first page and sends no paginaAtual; an index of 2 adds "&paginaAtual=2". The
    // index is a floating-point field, so the cast drops a fraction.
    if (f.indiceContinuidade > 0) q += "&paginaAtual=" + std::to_string(static_cast<long long>(f.indiceContinuidade));
    const auto grupo = [&q](const char* por, const char* situacao, const TVuziDataPeriodo& p, const char* ordem) {
        q += std::string("&filtrarDataPor=") + por + "&situacao=" + situacao + "&dataInicial=" + Data(p.DataInicio) +
             "&dataFinal=" + Data(p.DataFinal) + "&ordenarPor=" + ordem;
    };
    if (f.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbAberto) {
        if (DataDefinida(f.dataVencimento.DataInicio))
            grupo("VENCIMENTO", "EMABERTO,VENCIDO", f.dataVencimento, "DATAVENCIMENTO");
        if (DataDefinida(f.dataRegistro.DataInicio))
            grupo("EMISSAO", "EMABERTO,VENCIDO", f.dataRegistro, "DATASITUACAO");
    } else if (f.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbBaixado) {
        grupo("SITUACAO", "PAGO,CANCELADO", f.dataMovimento, "DATASITUACAO");
    }
    return q;
}

void TBoletoW_Inter_API::DefinirURL() {
    const std::string base = Host(*FDFeSSL) + "/cobranca/v2";
    // The number is brought to 11 digits for the path; without a title it stays empty, which suits
    // inclusion and the list query.
    const std::string numero = FTitulo != nullptr ? NDigitado(FTitulo->NossoNumero(), 11) : std::string();
    switch (FDFeSSL->Operacao) {
        case TOperacao::tpInclui: FPURL = base + "/boletos"; break;
        case TOperacao::tpBaixa: FPURL = base + "/boletos/" + numero + "/cancelar"; break;
        case TOperacao::tpConsulta: FPURL = base + "/boletos?" + Consulta(); break;
        case TOperacao::tpConsultaDetalhe: FPURL = base + "/boletos/" + numero; break;
        case TOperacao::tpAltera: FPURL = base + "/comandoInstrucao"; break;
        default: FPURL = base; break;
    }
}

// Prepares address, method and body in one go. The body is cleared first so that a query does not
// carry the JSON of an earlier registration; a missing title also leaves it empty.
void TBoletoW_Inter_API::GerarDados() {
    if (FBoleto == nullptr) return;
    DefinirURL();
    const TOperacao op = FDFeSSL->Operacao;
    FPDadosMsg.clear();
    switch (op) {
        case TOperacao::tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(Registro());
            break;
        case TOperacao::tpBaixa:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            // The reason for cancelling is fixed and does not come from the title.
            if (FTitulo != nullptr) FPDadosMsg = TextoJson(TJson{{"motivoCancelamento", "PAGODIRETOAOCLIENTE"}});
            break;
        case TOperacao::tpConsulta:
        case TOperacao::tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

// Builds the body of a registration. It is not a pure read: an empty interest code on the title is
// filled in here and stays filled after the call.
TJson TBoletoW_Inter_API::Registro() {
    TVuziTitulo& t = *FTitulo;
    TJson j = TJson::object();
    j["seuNumero"] = t.SeuNumero;
    j["valorNominal"] = NumeroJson(t.ValorDocumento());
    j["dataVencimento"] = Data(t.Vencimento());
    // The same value goes with each title; no setting changes it.
    j["numDiasAgenda"] = 60;
    // desconto1 goes out in both cases: without a date it says that there is no discount, whereas
    // desconto2 is left out when its date is not set.
    j["desconto1"] = DataDefinida(t.DataDesconto) ? ComData(t.DataDesconto, Desconto(t.TipoDesconto, t.ValorDesconto))
                                                  : Desconto(TVuziTipoDesconto::tdNaoConcederDesconto, Currency());
    if (DataDefinida(t.DataDesconto2))
        j["desconto2"] = ComData(t.DataDesconto2, Desconto(t.TipoDesconto, t.ValorDesconto2));
    if (t.ValorMoraJuros > Currency()) {
        // A code already on the title wins over CodigoMoraJuros; the enum is consulted only when
        // the text is empty. Types other than these three leave it empty.
        if (t.CodigoMora().empty()) {
            using enum TVuziCodigoJuros;
            const TVuziCodigoJuros c = t.CodigoMoraJuros;
            if (c == cjValorDia) t.SetCodigoMora("1");
            else if (c == cjTaxaMensal) t.SetCodigoMora("2");
            else if (c == cjIsento) t.SetCodigoMora("3");
        }
        // An empty or non-numeric code counts as 3, exempt, so mora is then sent with zeros
        // although the title has an interest amount.
        const auto codigo = LerInteiro(t.CodigoMora()).value_or(3);
        TJson m = TJson::object();
        if (codigo == 1)
            m = {{"codigoMora", "VALORDIA"},
                 {"data", Data(t.DataMulta)},
                 {"valor", NumeroJson(t.ValorMoraJuros)},
                 {"taxa", 0}};
        else if (codigo == 2)
            m = {{"codigoMora", "TAXAMENSAL"},
                 {"data", Data(t.DataMulta)},
                 {"taxa", NumeroJson(t.ValorMoraJuros)},
                 {"valor", 0}};
        else if (codigo == 3) m = {{"codigoMora", "ISENTO"}, {"taxa", 0}, {"valor", 0}};
        j["mora"] = m;
    }
    // The date decides whether a fine is mentioned at all. PercentualMulta holds the amount in
    // both cases: 2 with MultaValorFixo goes as valor 2, without it as taxa 2. A date with no
    // amount sends NAOTEMMULTA.
    if (DataDefinida(t.DataMulta)) {
        if (t.PercentualMulta > 0 && t.MultaValorFixo)
            j["multa"] = {{"codigoMulta", "VALORFIXO"},
                          {"data", Data(t.DataMulta)},
                          {"valor", NumeroJson(t.PercentualMulta)},
                          {"taxa", 0}};
        else if (t.PercentualMulta > 0)
            j["multa"] = {{"codigoMulta", "PERCENTUAL"},
                          {"data", Data(t.DataMulta)},
                          {"taxa", NumeroJson(t.PercentualMulta)},
                          {"valor", 0}};
        else j["multa"] = {{"codigoMulta", "NAOTEMMULTA"}, {"valor", 0}, {"taxa", 0}};
    }
    const TVuziSacado& s = t.Sacado();
    // Stripped of punctuation first because TipoPessoa tells person from company by the number of
    // digits. In the payer below, an empty telephone goes as "0".
    const std::string doc = SoDigitos(s.CNPJCPF);
    // clang-format off
    j["pagador"] = {{"cpfCnpj", doc},          {"tipoPessoa", TipoPessoa(doc)}, {"nome", s.NomeSacado},
                    {"endereco", s.Logradouro}, {"numero", s.Numero},           {"complemento", s.Complemento},
                    {"bairro", s.Bairro},       {"cep", SoDigitos(s.CEP)},      {"cidade", s.Cidade},
                    {"uf", s.UF},               {"telefone", s.Fone.empty() ? "0" : s.Fone}, {"email", s.Email}};
    // clang-format on
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    // The final beneficiary is sent only when the guarantor has a document.
    if (!a.CNPJCPF.empty()) {
        const std::string d = SoDigitos(a.CNPJCPF);
        // clang-format off
        j["beneficiarioFinal"] = {{"nome", a.NomeAvalista}, {"cpfCnpj", d},          {"tipoPessoa", TipoPessoa(d)},
                                  {"cep", a.CEP},           {"endereco", a.Logradouro}, {"bairro", a.Bairro},
                                  {"cidade", a.Cidade},     {"uf", a.UF}};
        // clang-format on
    }
    return j;
}

// --- reply reader

namespace {

Currency Dinheiro(const TJson& j, std::string_view nome) { return Currency::fromDouble(LerNumero(j, nome)); }

// Fills one return record from one title's JSON, for the detail query and for each entry of a
// list. Identifiers go to both IDBoleto and TituloRet, so that callers may read either. The flag
// lista changes only the paid value of cancelled and expired titles.
void Boleto(const TJson& j, TVuziBoletoRetornoWS& r, bool lista) {
    auto& id = r.DadosRet.IDBoleto;
    auto& t = r.DadosRet.TituloRet;
    id.CodBarras = t.CodBarras = LerTexto(j, "codigoBarras");
    id.LinhaDig = t.LinhaDig = LerTexto(j, "linhaDigitavel");
    id.NossoNum = t.NossoNumero = LerTexto(j, "nossoNumero");
    t.Vencimento = DataISO(LerTexto(j, "dataVencimento"));
    t.ValorDocumento = Dinheiro(j, "valorNominal");
    t.ValorAtual = LerNumero(j, "valorNominal");
    t.ValorPago = Dinheiro(j, "valorTotalRecebimento");
    const TJson& mora = LerObjeto(j, "mora");
    // The reply calls this field "codigo", whereas Registro sends it as "codigoMora"; fine and
    // discount differ in the same way.
    const std::string cm = LerTexto(mora, "codigo");
    if (cm == "TAXAMENSAL" || cm == "VALORDIA") {
        t.CodigoMoraJuros = cm == "TAXAMENSAL" ? TVuziCodigoJuros::cjTaxaMensal : TVuziCodigoJuros::cjValorDia;
        // The amount sits in taxa for a monthly rate and in valor for a daily value, so the code
        // picks the field.
        t.ValorMoraJuros = Dinheiro(mora, cm == "TAXAMENSAL" ? "taxa" : "valor");
        t.DataMoraJuros = DataISO(LerTexto(mora, "data"));
    } else {
        t.CodigoMoraJuros = TVuziCodigoJuros::cjIsento;
        t.ValorMoraJuros = Currency();
    }
    const TJson& multa = LerObjeto(j, "multa");
    const std::string cmu = LerTexto(multa, "codigo");
    if (cmu == "PERCENTUAL") {
        t.PercentualMulta = LerNumero(multa, "taxa");
        t.MultaValorFixo = false;
        t.DataMulta = DataISO(LerTexto(multa, "data"));
    } else if (cmu == "VALORFIXO") {
        // PercentualMulta takes the money amount here and MultaValorFixo marks it as such, the
        // same convention Registro reads; ValorMulta gets a copy.
        t.PercentualMulta = LerNumero(multa, "valor");
        t.MultaValorFixo = true;
        t.ValorMulta = Currency::fromDouble(t.PercentualMulta);
        t.DataMulta = DataISO(LerTexto(multa, "data"));
    } else {
        // The record is reset explicitly, so a fine left from an earlier use does not survive a
        // reply without one.
        t.PercentualMulta = 0;
        t.ValorMulta = Currency();
        t.MultaValorFixo = false;
    }
    const TJson& d = LerObjeto(j, "desconto1");
    const std::string cd = LerTexto(d, "codigo");
    if (cd == "VALORFIXODATAINFORMADA" || cd == "PERCENTUALDATAINFORMADA") {
        const bool valor = cd == "VALORFIXODATAINFORMADA";
        t.ValorDesconto = Dinheiro(d, valor ? "valor" : "taxa");
        t.CodigoDesconto = valor ? TVuziCodigoDesconto::cdValorFixo : TVuziCodigoDesconto::cdPercentual;
        t.DataDesconto = DataISO(LerTexto(d, "data"));
    } else {
        t.ValorDesconto = Currency();
        t.CodigoDesconto = TVuziCodigoDesconto::cdSemDesconto;
    }
    t.SeuNumero = LerTexto(j, "seuNumero");
    t.DataRegistro = DataISO(LerTexto(j, "dataEmissao"));
    t.EstadoTituloCobranca = LerTexto(j, "situacao");
    const TDateTime situacao = DataISO(LerTexto(j, "dataHoraSituacao"));
    // One timestamp serves as both movement and credit date, and below as the write-off date once
    // the title is closed.
    t.DataMovimento = t.DataCredito = situacao;
    const TJson& p = LerObjeto(j, "pagador");
    t.Sacado.NomeSacado = LerTexto(p, "nome");
    t.Sacado.Cidade = LerTexto(p, "cidade");
    t.Sacado.UF = LerTexto(p, "uf");
    t.Sacado.Bairro = LerTexto(p, "bairro");
    t.Sacado.CEP = LerTexto(p, "cep");
    t.Sacado.Numero = LerTexto(p, "numero");
    t.Sacado.Logradouro = LerTexto(p, "logradouro");
    t.Sacado.CNPJCPF = LerTexto(p, "cpfCnpj");
    const std::string& e = t.EstadoTituloCobranca;
    if (e == "CANCELADO" || e == "EXPIRADO" || e == "PAGO") t.DataBaixa = situacao;
    // In a list, a cancelled or expired title takes its face value as the paid value, replacing
    // the total read above; the detail query keeps the total.
    if (lista && (e == "CANCELADO" || e == "EXPIRADO")) t.ValorPago = t.ValorDocumento;
}

// Adds a rejection only when there is a code. Callers take a non-empty rejection list as failure,
// so a blank entry here would stop a good reply from being read.
void ErroCodigo(const TJson& j, TVuziBoletoRetornoWS& r) {
    if (!j.is_object() || LerTexto(j, "codigo").empty()) return;
    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
    x.Codigo = LerTexto(j, "codigo");
    x.Versao = LerTexto(j, "parametro");
    x.Mensagem = LerTexto(j, "mensagem");
}

}  // namespace

bool TRetornoEnvio_Inter_API::LerRetorno(TVuziBoletoRetornoWS& r) {
    const TOperacao op = FVuziBoleto.Configuracoes().WebService.Operacao;
    r.HTTPResultCode = FHTTPResultCode;
    r.JSONEnvio = FEnvWS;
    r.Header.Operacao = op;
    // An empty body counts as success; the HTTP code, the sent text and the operation are already
    // in the record for the caller to judge.
    if (FRetWS.empty()) return true;
    try {
        const TJson& j = RespostaJson();
        r.JSON = j.dump();
        if (FHTTPResultCode == 400 || FHTTPResultCode == 415) {
            // Validation errors come as a list, and each becomes one rejection. With razao
            // "invalido", propriedade "cep" and valor "1" the message reads "invalido de cep Valor
            // :1".
            for (const TJson& v : LerLista(j, "violacoes")) {
                TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                x.Codigo = LerTexto(v, "codigo");
                x.Versao = LerTexto(v, "parametro");
                x.Mensagem =
                    LerTexto(v, "razao") + " de " + LerTexto(v, "propriedade") + " Valor :" + LerTexto(v, "valor");
            }
        } else if (FHTTPResultCode == 404) {
            ErroCodigo(j, r);
        }
        // Once a rejection exists the body is an error and not a title, so no title field is read
        // from it.
        if (!r.ListaRejeicao().empty()) return true;
        // A registration reply is read for the identifiers and seuNumero only; the detail query
        // goes through the full reader.
        if (op == TOperacao::tpInclui) {
            auto& id = r.DadosRet.IDBoleto;
            auto& t = r.DadosRet.TituloRet;
            id.CodBarras = t.CodBarras = LerTexto(j, "codigoBarras");
            id.LinhaDig = t.LinhaDig = LerTexto(j, "linhaDigitavel");
            id.NossoNum = t.NossoNumero = LerTexto(j, "nossoNumero");
            t.SeuNumero = LerTexto(j, "seuNumero");
        } else if (op == TOperacao::tpConsultaDetalhe) {
            Boleto(j, r, false);
            r.indicadorContinuidade = false;
        }
    } catch (const std::exception&) { return false; }
    return true;
}

// Reads one page of a list query. The first record exists even when the reply is empty or fails,
// and it carries the page data and the errors for the whole call.
bool TRetornoEnvio_Inter_API::LerListaRetorno() {
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    if (FRetWS.empty()) return true;
    try {
        const TJson& j = RespostaJson();
        primeiro.JSON = j.dump();
        if (FHTTPResultCode == 400 || FHTTPResultCode == 404) ErroCodigo(j, primeiro);
        if (!primeiro.ListaRejeicao().empty()) return true;
        // Only a boolean true in "last" ends the paging; a missing field or another type is taken
        // as more pages to come.
        const TJson* ultimo = JsonMembro(j, "last");
        if (ultimo != nullptr && ultimo->is_boolean() && ultimo->get<bool>()) {
            primeiro.indicadorContinuidade = false;
            primeiro.proximoIndice = 0;
        } else {
            primeiro.indicadorContinuidade = true;
            // The next index is the one just asked for plus one: after index 0 the caller gets 1,
            // which Consulta then sends as paginaAtual=1.
            primeiro.proximoIndice = static_cast<std::int32_t>(
                                         std::trunc(FVuziBoleto.Configuracoes().WebService.Filtro.indiceContinuidade)) +
                                     1;
        }
        bool usarPrimeiro = true;
        for (const TJson& e : LerLista(j, "content")) {
            // The first entry fills the record that already exists and later ones add their own,
            // so three titles give three records and an empty page leaves one without a title.
            TVuziBoletoRetornoWS& r = usarPrimeiro ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            usarPrimeiro = false;
            Boleto(e, r, true);
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
