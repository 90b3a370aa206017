/*
 * Builds the bank's REST requests for registering, changing, writing off and querying slips and
 * their Pix codes, and reads the replies into return records. On the way out the operation in
 * FDFeSSL picks the address in DefinirURL and the HTTP method and JSON body in GerarDados, both
 * working on the current title in FTitulo. On the way back LerRetorno fills one record from the
 * reply to a single operation, and LerListaRetorno one record per slip of a list. Both readers
 * collect the bank's errors first and take data only while the rejection list is empty.
 */
#include "boleto/registration/banks/BancoBrasilAPI.h"

#include <cmath>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"
#include "platform/core/Integer.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

namespace {

// The API writes dates day first with dots, as 05.03.2025; DataDe reads the same form back.
std::string DataBB(TDateTime d) { return FormatarData(d, "dd.mm.yyyy"); }

// The sizes of the API's payer and message fields; longer texts are cut there, as the bank would.
constexpr struct { std::size_t nome = 30, endereco = 30, bairro = 30, cidade = 30, mensagem = 165; } kTamanhos;

// Serves percentages as well as amounts, because a title keeps the rate of a discount or of
// interest in the same Currency field as the value.
TJson Reais(platform::Currency v) { return NumeroJson(v); }
// Takes the fine, which the title holds as a double in PercentualMulta whether it is a rate or a
// fixed amount.
TJson Numero(double v) { return NumeroJson(v); }

// The integer of the digits of a text; "0" for none unless a number is required.
long long NumeroDosDigitos(const std::string& s, bool obrigatorio = false) {
    const std::string d = SoDigitos(s);
    // With obrigatorio set, a text without digits raises instead of becoming 0; Registro relies on
    // this to stop a payer without document or CEP.
    if (d.empty()) {
        if (obrigatorio) platform::throwNotInteger(s);
        return 0;
    }
    // Keeps the last 18 digits, since any 18 fit a long long and 19 may not. Punctuation and
    // leading zeros are lost: "0123-4" becomes 1234.
    return static_cast<long long>(StrToIntDef(d.substr(d.size() > 18 ? d.size() - 18 : 0), 0));
}

// Changes the letters a to z and nothing else, so accented letters pass as they are: "ação"
// becomes "AçãO". The length stays the same.
std::string MaiusculasAZ(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Upper case (accented letters too), then only space , - . 0-9 A-Z and the accented capitals the
// bank takes.
std::string CampoUtilizacao(const TStringList& linhas) {
    std::string junto;
    // The line breaks do not pass the filter below, so the lines end up touching: "AB" and "CD"
    // give "ABCD".
    for (std::size_t i = 0; i < linhas.size(); ++i) junto += (i ? "\r\n" : "") + linhas[i];
    // Filtering goes by code point, so that an accented capital is kept or dropped whole. Upper
    // case comes first because the filter knows no small letters and would drop them.
    const std::u32string cps = text::toCodePoints(text::upper(junto));
    static const std::u32string kAcentos = U"ÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜ";
    std::u32string r;
    for (char32_t c : cps)
        if (c == U' ' || c == U',' || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') ||
            kAcentos.find(c) != std::u32string::npos)
            r += c;
    // Trimming comes before the cut, so outer blanks take none of the 30 places.
    return text::leftChars(text::trim(text::fromCodePoints(r)), 30);
}

// Writes one discount of a change request. The caller passes the member names because they differ
// between granting and altering a discount, and between the first and the second. The type is
// written in every case; the value goes under the amount name or the percentage name, not both,
// and under neither for other types.
void Desconto(TJson& o, TVuziTipoDesconto tipo, platform::Currency valor, const char* nomeTipo, const char* nomeValor,
              const char* nomePercentual) {
    o[nomeTipo] = Ord(tipo);
    if (tipo == TVuziTipoDesconto::tdValorFixoAteDataInformada) o[nomeValor] = Reais(valor);
    else if (tipo == TVuziTipoDesconto::tdPercentualAteDataInformada) o[nomePercentual] = Reais(valor);
}

}  // namespace

// Gives the bank's code for a document kind, by abbreviation or by the code itself written as
// text: "DM" gives 2 and so does "2". The match is exact, so "dm" is not found and gives 0. The
// result 0 means no code, and ConferirTitulo turns it into an exception.
int bb::CodigoTipoTitulo(const std::string& especie) {
    // clang-format off
    static const std::pair<const char*, int> kTabela[] = {
        {"CH", 1},   {"DM", 2},   {"DMI", 3},  {"DS", 4},   {"DSI", 5},  {"DR", 6},   {"LC", 7},   {"NCC", 8},
        {"NCE", 9},  {"NCI", 10}, {"NCR", 11}, {"NP", 12},  {"NPR", 13}, {"TM", 14},  {"TS", 15},  {"NS", 16},
        {"RC", 17},  {"FAT", 18}, {"ND", 19},  {"AP", 20},  {"ME", 21},  {"PC", 22},  {"DAU", 23}, {"DAE", 24},
        {"DAM", 25}, {"OU", 99},
    };
    // clang-format on
    for (const auto& [e, c] : kTabela)
        if (especie == e) return c;
    // The API's domain of codigoTipoTitulo: 1 to 25, 31 (credit card), 32 (proposal), 33 (contribution)
    // and 99; a kind outside it would register as another document.
    const auto c = StrToIntDef(especie, 0);
    // Text that is no number has become 0 and falls at the first test; 26 to 30, 34 to 98 and
    // everything from 100 up fall at the second.
    if (c < 1 || (c > 25 && c < 31) || (c > 33 && c != 99)) return 0;
    return static_cast<int>(c);
}

// Prepares what does not depend on the operation. Without an FOAuth only the Accept value is set.
// The token address goes by FOAuth->Ambiente and the API address in DefinirURL by the web
// service's own Ambiente, so both must name the same environment for a token to fit the API it is
// sent to.
TBoletoW_BancoBrasil_API::TBoletoW_BancoBrasil_API(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/json";
    if (FOAuth) {
        const TVuziWebService& ws = *FDFeSSL;
        const bool homologacao = FOAuth->Ambiente == TpcnTipoAmbiente::taHomologacao;
        FOAuth->SetURL(homologacao
                           ? ws.Endereco("BancoBrasil.OAuth.Homologacao", bb::kOAuthHomologacao) + "/oauth/token"
                           : ws.Endereco("BancoBrasil.OAuth.Producao", bb::kOAuthProducao) + "/oauth/token");
        FOAuth->Payload = homologacao;
    }
}

void TBoletoW_BancoBrasil_API::DefinirContentType() { FPContentType = "application/json"; }

// FPKeyUser is emptied when there is a title; the application key still reaches the bank in the
// query string that DefinirURL builds.
void TBoletoW_BancoBrasil_API::GerarHeader() {
    DefinirContentType();
    if (FTitulo != nullptr) FPKeyUser.clear();
}

// The text holds the header name as well as its value, so code that sends it must not put
// "Authorization:" in front again. A token is asked for on each call.
void TBoletoW_BancoBrasil_API::DefinirAuthorization() {
    FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

// Puts the address together from environment, operation and title. With nn "123" a write-off goes
// to base + "/boletos/123/baixar" followed by the key. An operation outside the switch leaves
// FPURL as it was; GerarDados is where such an operation is refused.
void TBoletoW_BancoBrasil_API::DefinirURL() {
    const TVuziWebService& ws = *FDFeSSL;
    const std::string base =
        (ws.Ambiente == TpcnTipoAmbiente::taProducao ? ws.Endereco("BancoBrasil.API.Producao", bb::kProducao)
                                                     : ws.Endereco("BancoBrasil.API.Homologacao", bb::kHomologacao)) +
        "/cobrancas/v2";
    const TVuziCedente& c = FBoleto->Cedente();
    // Opens the query string, so it must come right after the path and every further parameter
    // joins it with "&".
    const std::string k = "?gw-dev-app-key=" + c.CedenteWS.KeyUser;
    // Empty without a title, which is enough for registration and the list query, whose addresses
    // do not name one.
    const std::string nn = FTitulo != nullptr ? FBoleto->Banco().MontarCampoNossoNumero(*FTitulo) : std::string();
    const std::string cv = SoDigitos(c.Convenio);
    switch (ws.Operacao) {
        case TOperacao::tpInclui: FPURL = base + "/boletos" + k; break;
        case TOperacao::tpAltera: FPURL = base + "/boletos/" + nn + k; break;
        case TOperacao::tpBaixa: FPURL = base + "/boletos/" + nn + "/baixar" + k; break;
        // Consulta checks the filter while building the parameters, so an incomplete filter raises
        // from here.
        case TOperacao::tpConsulta: FPURL = base + "/boletos" + k + "&" + Consulta(); break;
        case TOperacao::tpConsultaDetalhe: FPURL = base + "/boletos/" + nn + k + "&numeroConvenio=" + cv; break;
        case TOperacao::tpPIXCriar: FPURL = base + "/boletos/" + nn + "/gerar-pix" + k; break;
        case TOperacao::tpPIXCancelar: FPURL = base + "/boletos/" + nn + "/cancelar-pix" + k; break;
        case TOperacao::tpPIXConsultar: FPURL = base + "/boletos/" + nn + "/pix" + k + "&numeroConvenio=" + cv; break;
        default: break;
    }
}

// Chooses the HTTP method and the body for the operation. The method is set even without a title,
// but then the body stays empty. Without an FBoleto nothing changes, not even the body of an
// earlier request.
void TBoletoW_BancoBrasil_API::GerarDados() {
    if (FBoleto == nullptr) return;
    const TOperacao op = FDFeSSL->Operacao;
    const auto convenio = [this] {
        TJson j = TJson::object();
        j["numeroConvenio"] = NumeroDosDigitos(FBoleto->Cedente().Convenio);
        return j;
    };
    // Cleared before the switch, since the queries and a call without a title write no body and
    // would otherwise keep the one of the last request.
    FPDadosMsg.clear();
    switch (op) {
        case TOperacao::tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = Registro().dump();
            break;
        case TOperacao::tpAltera:
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            if (FTitulo != nullptr) FPDadosMsg = Alteracao().dump();
            break;
        // The address already names the title and the action, so the agreement number is the whole
        // body of these three.
        case TOperacao::tpBaixa:
        case TOperacao::tpPIXCriar:
        case TOperacao::tpPIXCancelar:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = convenio().dump();
            break;
        case TOperacao::tpConsulta:
        case TOperacao::tpConsultaDetalhe:
        case TOperacao::tpPIXConsultar: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

// Refuses a title whose kind has no code before any JSON is built for it. ATitulo serves just to
// name the title in the message. Alteracao does not send the kind and so does not call this.
void TBoletoW_BancoBrasil_API::ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const {
    if (bb::CodigoTipoTitulo(t.EspecieDoc) == 0)
        throw EVuziBoletoWSException(FBoleto->Banco().Nome() + ": espécie de documento \"" + t.EspecieDoc +
                                     "\" fora da tabela do banco (codigoTipoTitulo), título " + ATitulo);
}

// Builds the registration body from the current title. Optional groups are left out, not sent
// empty: discounts and fine depend on their dates, interest on its value, the final beneficiary on
// a document, the negative listing on its days. The title can change on the way, as an empty
// CodigoMora is filled in and stays filled.
TJson TBoletoW_BancoBrasil_API::Registro() {
    TVuziTitulo& t = *FTitulo;
    ConferirTitulo(t, t.NossoNumero());
    const TVuziCedente& c = FBoleto->Cedente();
    TJson j = TJson::object();
    // These three go as integers, so "017" is sent as 17, and a field without digits as 0.
    j["numeroConvenio"] = NumeroDosDigitos(c.Convenio);
    j["numeroCarteira"] = NumeroDosDigitos(t.Carteira());
    j["numeroVariacaoCarteira"] = NumeroDosDigitos(c.Modalidade);
    j["codigoModalidade"] = 1;
    j["dataEmissao"] = DataBB(t.DataDocumento);
    j["dataVencimento"] = DataBB(t.Vencimento());
    j["valorOriginal"] = Reais(t.ValorDocumento());
    j["valorAbatimento"] = Reais(t.ValorAbatimento);
    // The bank gets a number of days counted from the due date, not the protest date: due on 10.03
    // with protest on 15.03 gives 5.
    if (DataDefinida(t.DataProtesto()))
        j["quantidadeDiasProtesto"] = platform::daysBetween(t.Vencimento(), t.DataProtesto());
    // A payment limit does two things at once: it allows payment after the due date and says for
    // how many days. Due on 10.03 with the limit on 09.04 gives 30.
    if (DataDefinida(t.DataLimitePagto)) {
        j["indicadorAceiteTituloVencido"] = "S";
        j["numeroDiasLimiteRecebimento"] = platform::daysBetween(t.Vencimento(), t.DataLimitePagto);
    }
    j["codigoAceite"] = t.Aceite == TVuziAceiteTitulo::atSim ? "A" : "N";
    // Cannot be 0 here, as ConferirTitulo has already refused the kinds without a code.
    j["codigoTipoTitulo"] = bb::CodigoTipoTitulo(t.EspecieDoc);
    j["descricaoTipoTitulo"] = t.EspecieDoc;
    if (t.TipoPagamento == TTipo_Pagamento::tpAceita_Qualquer_Valor) j["indicadorPermissaoRecebimentoParcial"] = "S";
    j["numeroTituloBeneficiario"] = text::leftChars(text::trim(MaiusculasAZ(t.NumeroDocumento)), 15);
    j["campoUtilizacaoBeneficiario"] = CampoUtilizacao(t.Mensagem);
    j["numeroTituloCliente"] = FBoleto->Banco().MontarCampoNossoNumero(t);
    std::string mensagem;
    // Blank lines are skipped and the rest joined by one space, so "A", "" and "B" give "A B" and
    // no place of the 165 goes to empty lines.
    for (const std::string& l : t.Mensagem)
        if (!text::trim(l).empty()) mensagem += (mensagem.empty() ? "" : " ") + text::trim(l);
    // The cut may come before the upper case because MaiusculasAZ keeps the length.
    j["mensagemBloquetoOcorrencia"] = MaiusculasAZ(text::leftChars(mensagem, kTamanhos.mensagem));
    // First and second discount have the same shape at registration, so one lambda builds both.
    // Type and date are written in every case; the type then decides between valor and
    // porcentagem. A percentage discount of 5 gives porcentagem 5 and no valor.
    const auto desconto = [](TVuziTipoDesconto tipo, TDateTime data, platform::Currency valor) {
        TJson d = TJson::object();
        d["tipo"] = Ord(tipo);
        d["dataExpiracao"] = DataBB(data);
        if (tipo == TVuziTipoDesconto::tdValorFixoAteDataInformada) d["valor"] = Reais(valor);
        else if (tipo == TVuziTipoDesconto::tdPercentualAteDataInformada) d["porcentagem"] = Reais(valor);
        return d;
    };
    // The date decides whether a discount is sent, not its value; in Alteracao it is the other way
    // round.
    if (DataDefinida(t.DataDesconto)) j["desconto"] = desconto(t.TipoDesconto, t.DataDesconto, t.ValorDesconto);
    if (DataDefinida(t.DataDesconto2))
        j["segundoDesconto"] = desconto(t.TipoDesconto2, t.DataDesconto2, t.ValorDesconto2);
    if (t.ValorMoraJuros > platform::Currency()) {
        // A code already in the title wins; an empty one is derived from CodigoMoraJuros. It is
        // stored in the title itself, so a later Alteracao on the same title finds it too.
        if (t.CodigoMora().empty()) {
            if (t.CodigoMoraJuros == TVuziCodigoJuros::cjValorDia) t.SetCodigoMora("1");
            else if (t.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal) t.SetCodigoMora("2");
            else if (t.CodigoMoraJuros == TVuziCodigoJuros::cjIsento) t.SetCodigoMora("3");
        }
        TJson m = TJson::object();
        // A code that is still empty, or no number, counts as 3, and type 3 carries neither value
        // nor rate. Code "1" with 0.50 sends valor 0.50; code "2" sends the same 0.50 as
        // porcentagem.
        const long long tipo = StrToIntDef(t.CodigoMora(), 3);
        m["tipo"] = tipo;
        if (tipo == 1) m["valor"] = Reais(t.ValorMoraJuros);
        if (tipo == 2) m["porcentagem"] = Reais(t.ValorMoraJuros);
        j["jurosMora"] = m;
    }
    if (DataDefinida(t.DataMulta)) {
        // PercentualMulta is an amount when MultaValorFixo is set and a rate otherwise: 2 without
        // the flag gives tipo 2 and porcentagem 2, with the flag tipo 1 and valor 2. Zero or less
        // gives tipo 0, which goes without date or figure.
        const int tipo = t.PercentualMulta <= 0 ? 0 : t.MultaValorFixo ? 1 : 2;
        TJson m = TJson::object();
        m["tipo"] = tipo;
        if (tipo != 0) m["data"] = DataBB(t.DataMulta);
        if (tipo == 1) m["valor"] = Numero(t.PercentualMulta);
        if (tipo == 2) m["porcentagem"] = Numero(t.PercentualMulta);
        j["multa"] = m;
    }
    const TVuziSacado& s = t.Sacado();
    TJson p = TJson::object();
    const std::string doc = SoDigitos(s.CNPJCPF);
    // Eleven digits make a CPF, type 1; every other length is sent as a CNPJ, type 2.
    p["tipoInscricao"] = doc.size() == 11 ? 1 : 2;
    // Asked for as required, here and for the CEP, so a payer lacking digits in either raises and
    // no registration body comes out.
    p["numeroInscricao"] = NumeroDosDigitos(s.CNPJCPF, true);
    p["nome"] = Cortar(s.NomeSacado, kTamanhos.nome);
    // Street and number share the 30 places, and the number comes last, so a long street can push
    // it out.
    p["endereco"] = Cortar(s.Logradouro + " " + s.Numero, kTamanhos.endereco);
    // Sent as an integer, so a leading zero is lost: "01310-100" goes as 1310100.
    p["cep"] = NumeroDosDigitos(s.CEP, true);
    p["cidade"] = Cortar(s.Cidade, kTamanhos.cidade);
    p["bairro"] = Cortar(s.Bairro, kTamanhos.bairro);
    p["uf"] = s.UF;
    j["pagador"] = p;
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    // The final beneficiary goes only when it has a document. The number is not asked for as
    // required here, so a document text without digits gives 0 and does not raise.
    if (!a.CNPJCPF.empty()) {
        TJson f = TJson::object();
        f["tipoInscricao"] = SoDigitos(a.CNPJCPF).size() == 11 ? 1 : 2;
        f["numeroInscricao"] = NumeroDosDigitos(a.CNPJCPF);
        f["nome"] = Cortar(a.NomeAvalista, kTamanhos.nome);
        j["beneficiarioFinal"] = f;
    }
    // The agency goes only along with a positive number of days; an agency text that is no number
    // gives 0.
    if (t.DiasDeNegativacao() > 0) {
        j["quantidadeDiasNegativacao"] = t.DiasDeNegativacao();
        j["orgaoNegativador"] = StrToIntDef(t.OrgaoNegativador, 0);
    }
    j["indicadorPix"] = c.CedenteWS.IndicadorPix ? "S" : "N";
    return j;
}

// Builds the body of a change from the occurrence type set in the title. One call carries one
// instruction: its indicator is set to "S", and the group with the new data is added when the
// title has that data. The indicator goes even if the group does not. A type outside the switch
// leaves the agreement number alone in the body.
TJson TBoletoW_BancoBrasil_API::Alteracao() {
    using enum TVuziTipoOcorrencia;
    const TVuziTitulo& t = *FTitulo;
    TJson j = TJson::object();
    j["numeroConvenio"] = NumeroDosDigitos(FBoleto->Cedente().Convenio);
    const platform::Currency zero;
    // Granting and altering a discount carry the same data under different member names, and novo
    // picks the set. A discount is written only when its value is above zero. A fixed first
    // discount of 10 with novo false gives its type, valorPrimeiroDesconto 10 and
    // dataPrimeiroDesconto, and nothing for the second.
    const auto descontos = [&](TJson& o, bool novo) {
        const char* p = novo ? "novoValorPrimeiroDesconto" : "valorPrimeiroDesconto";
        const char* pp = novo ? "novoPercentualPrimeiroDesconto" : "percentualPrimeiroDesconto";
        const char* pd = novo ? "novaDataLimitePrimeiroDesconto" : "dataPrimeiroDesconto";
        const char* s = novo ? "novoValorSegundoDesconto" : "valorSegundoDesconto";
        const char* sp = novo ? "novoPercentualSegundoDesconto" : "percentualSegundoDesconto";
        const char* sd = novo ? "novaDataLimiteSegundoDesconto" : "dataSegundoDesconto";
        if (t.ValorDesconto > zero) {
            Desconto(o, t.TipoDesconto, t.ValorDesconto, "tipoPrimeiroDesconto", p, pp);
            o[pd] = DataBB(t.DataDesconto);
        }
        if (t.ValorDesconto2 > zero) {
            Desconto(o, t.TipoDesconto2, t.ValorDesconto2, "tipoSegundoDesconto", s, sp);
            o[sd] = DataBB(t.DataDesconto2);
        }
    };
    switch (t.OcorrenciaOriginal.Tipo) {
        case toRemessaConcederAbatimento:
            j["indicadorIncluirAbatimento"] = "S";
            if (t.ValorAbatimento > zero) j["abatimento"] = {{"valorAbatimento", Reais(t.ValorAbatimento)}};
            break;
        case toRemessaCancelarAbatimento:
            j["indicadorAlterarAbatimento"] = "S";
            if (t.ValorAbatimento > zero)
                j["alteracaoAbatimento"] = {{"novoValorAbatimento", Reais(t.ValorAbatimento)}};
            break;
        case toRemessaConcederDesconto:
            j["indicadorAtribuirDesconto"] = "S";
            // Tested before the lambda runs, since with both values at zero it would write nothing
            // and an empty object would go out.
            if (t.ValorDesconto > zero || t.ValorDesconto2 > zero) {
                TJson d = TJson::object();
                descontos(d, false);
                j["desconto"] = d;
            }
            break;
        case toRemessaAlterarVencimento:
            j["indicadorNovaDataVencimento"] = "S";
            if (DataDefinida(t.Vencimento())) j["alteracaoData"] = {{"novaDataVencimento", DataBB(t.Vencimento())}};
            break;
        case toRemessaProtestar:
            j["indicadorProtestar"] = "S";
            // The count comes from DiasDeProtesto, not from the two dates as in Registro, and goes
            // only when positive.
            if (t.DiasDeProtesto() > 0) j["protesto"] = {{"quantidadeDiasProtesto", t.DiasDeProtesto()}};
            break;
        case toRemessaSustarProtesto: j["indicadorSustacaoProtesto"] = "S"; break;
        case toRemessaCancelarInstrucaoProtesto: j["indicadorCancelarProtesto"] = "S"; break;
        case toRemessaDispensarJuros: j["indicadorDispensarJuros"] = "S"; break;
        // The address goes here uncut and the CEP as the title's own text, while Registro cuts the
        // fields to their sizes and sends the CEP as an integer.
        case toRemessaAlterarNomeEnderecoSacado:
            j["indicadorAlterarEnderecoPagador"] = "S";
            // The new address goes whenever the payer has a street to give.
            if (!text::trim(t.Sacado().Logradouro).empty())
                j["alteracaoEndereco"] = {{"enderecoPagador", t.Sacado().Logradouro},
                                          {"bairroPagador", t.Sacado().Bairro},
                                          {"cidadePagador", t.Sacado().Cidade},
                                          {"UFPagador", t.Sacado().UF},
                                          {"CEPPagador", t.Sacado().CEP}};
            break;
        case toRemessaAlterarSeuNumero:
            j["indicadorAlterarSeuNumero"] = "S";
            if (!t.SeuNumero.empty()) j["alteracaoSeuNumero"] = {{"codigoSeuNumero", t.SeuNumero}};
            break;
        case toRemessaCobrarJurosMora:
            j["indicadorCobrarJuros"] = "S";
            if (t.ValorMoraJuros > zero) {
                TJson m = TJson::object();
                // CodigoMora is read as it stands, without the derivation Registro makes, so an
                // empty one gives type 3 and neither value nor rate.
                const long long tipo = StrToIntDef(t.CodigoMora(), 3);
                m["tipoJuros"] = tipo;
                if (tipo == 1) m["valorJuros"] = Reais(t.ValorMoraJuros);
                if (tipo == 2) m["taxaJuros"] = Reais(t.ValorMoraJuros);
                j["juros"] = m;
            }
            break;
        case toRemessaAlterarMulta:
            j["indicadorCobrarMulta"] = "S";
            if (DataDefinida(t.DataMulta)) {
                // No fine is type 3 in a change, where registration uses 0, and here the date goes
                // with all three types.
                const int tipo = t.PercentualMulta > 0 ? (t.MultaValorFixo ? 1 : 2) : 3;
                TJson m = TJson::object();
                m["tipoMulta"] = tipo;
                m["dataInicioMulta"] = DataBB(t.DataMulta);
                if (tipo == 1) m["valorMulta"] = Numero(t.PercentualMulta);
                if (tipo == 2) m["taxaMulta"] = Numero(t.PercentualMulta);
                j["multa"] = m;
            }
            break;
        case toRemessaDispensarMulta: j["indicadorDispensarMulta"] = "S"; break;
        case toRemessaAlterarDesconto:
            j["indicadorAlterarDesconto"] = "S";
            if (t.ValorDesconto > zero || t.ValorDesconto2 > zero) {
                TJson d = TJson::object();
                descontos(d, true);
                j["alteracaoDesconto"] = d;
            }
            break;
        case toRemessaNaoConcederDesconto:
            j["indicadorAlterarDataDesconto"] = "S";
            // One date is enough to send the group, and each date goes only when set, so the
            // object has at least one member.
            if (DataDefinida(t.DataDesconto) || DataDefinida(t.DataDesconto2)) {
                TJson d = TJson::object();
                if (DataDefinida(t.DataDesconto)) d["novaDataLimitePrimeiroDesconto"] = DataBB(t.DataDesconto);
                if (DataDefinida(t.DataDesconto2)) d["novaDataLimiteSegundoDesconto"] = DataBB(t.DataDesconto2);
                j["alteracaoDataDesconto"] = d;
            }
            break;
        case toRemessaAlterarPrazoLimiteRecebimento:
            j["indicadorAlterarPrazoBoletoVencido"] = "S";
            // The limit goes as a count of days from the due date, as in Registro; abs keeps the
            // count from being negative.
            if (DataDefinida(t.DataLimitePagto))
                j["alteracaoPrazo"] = {
                    {"quantidadeDiasAceite", std::abs(platform::daysBetween(t.Vencimento(), t.DataLimitePagto))}};
            break;
        case toRemessaNegativacaoSemProtesto:
            j["indicadorNegativar"] = "S";
            if (t.DiasDeNegativacao() > 0)
                j["negativacao"] = {{"quantidadeDiasNegativacao", t.DiasDeNegativacao()}, {"tipoNegativacao", 1}};
            break;
        default: break;
    }
    return j;
}

// Builds the parameters of the list query, without a leading "?" or "&", which DefinirURL
// supplies. Situation, branch and account are required and raise when absent; other filters are
// left out when unset. The values are digits, dotted dates or single letters, so they are joined
// without escaping. A text filter added here would need it.
std::string TBoletoW_BancoBrasil_API::Consulta() {
    const TVuziBoletoWSFiltroConsulta& f = FDFeSSL->Filtro;
    const TVuziCedente& c = FBoleto->Cedente();
    // typeid of *this gives the class of the actual object, so a derived class would sign these
    // messages with its own name.
    const std::string classe = NomeDaClasse(typeid(*this));
    if (f.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbNenhum)
        throw EVuziBoletoWSException(classe + " Obrigatório informar o indicadorSituacao diferente de isbNenhum. ");
    if (c.Agencia().empty()) throw EVuziBoletoWSException(classe + " Obrigatório informar o agenciaBeneficiario. ");
    if (c.Conta().empty()) throw EVuziBoletoWSException(classe + " Obrigatório informar o contaBeneficiario. ");
    std::vector<std::string> p;
    const auto par = [&p](const std::string& k, const std::string& v) { p.push_back(k + "=" + v); };
    // isbBaixado asks for "B"; every other situation, isbNenhum having been refused above, asks
    // for "A".
    par("indicadorSituacao", f.indicadorSituacao == TVuziIndicadorSituacaoBoleto::isbBaixado ? "B" : "A");
    if (f.contaCaucao > 0) par("contaCaucao", std::to_string(f.contaCaucao));
    par("agenciaBeneficiario", SoDigitos(c.Agencia()));
    par("contaBeneficiario", SoDigitos(c.Conta()));
    if (f.carteira > 0) par("carteiraConvenio", std::to_string(f.carteira));
    if (f.carteiraVariacao > 0) par("variacaoCarteiraConvenio", std::to_string(f.carteiraVariacao));
    if (f.modalidadeCobranca > 0) par("modalidadeCobranca", std::to_string(f.modalidadeCobranca));
    const std::string doc = SoDigitos(f.cnpjCpfPagador);
    // The API takes the check digits apart from the number: the 14 digits of a CNPJ split into 12
    // and 2, the 11 of a CPF into 9 and 2. Any other length leaves the payer out of the query
    // without an error.
    if (doc.size() == 14) par("cnpjPagador", doc.substr(0, 12)), par("digitoCNPJPagador", doc.substr(12));
    else if (doc.size() == 11) par("cpfPagador", doc.substr(0, 9)), par("digitoCPFPagador", doc.substr(9));
    // An unset date leaves out its own parameter only, so a range may be open at either end.
    const auto data = [&](const char* k, TDateTime d) {
        if (DataDefinida(d)) par(k, DataBB(d));
    };
    data("dataInicioVencimento", f.dataVencimento.DataInicio);
    data("dataFimVencimento", f.dataVencimento.DataFinal);
    data("dataInicioRegistro", f.dataRegistro.DataInicio);
    data("dataFimRegistro", f.dataRegistro.DataFinal);
    data("dataInicioMovimento", f.dataMovimento.DataInicio);
    data("dataFimMovimento", f.dataMovimento.DataFinal);
    if (f.codigoEstadoTituloCobranca > 0)
        par("codigoEstadoTituloCobranca", std::to_string(f.codigoEstadoTituloCobranca));
    // With neither value the parameter is left out, and the query does not ask about overdue
    // slips.
    if (f.boletoVencido == TVuziIndicadorBoletoVencido::ibvSim) par("boletoVencido", "S");
    else if (f.boletoVencido == TVuziIndicadorBoletoVencido::ibvNao) par("boletoVencido", "N");
    // Fetches the next part of a long list; LerListaRetorno returns the index for it in
    // proximoIndice.
    if (f.indiceContinuidade > 0) par("indice", std::to_string(static_cast<long long>(f.indiceContinuidade)));
    std::string r;
    for (std::size_t i = 0; i < p.size(); ++i) r += (i ? "&" : "") + p[i];
    return r;
}

}  // namespace boleto::registro

// --- reply reader

namespace boleto::registro {

namespace {

std::string Txt(const TJson& j, std::string_view nome) { return LerTexto(j, nome); }
double Num(const TJson& j, std::string_view nome) { return LerNumero(j, nome); }
long long Int(const TJson& j, std::string_view nome) { return LerInteiroJson(j, nome); }

platform::Currency Dinheiro(const TJson& j, std::string_view nome) {
    return platform::Currency::fromDouble(Num(j, nome));
}

// Reverse of DataBB: ten characters with dots at positions 2 and 5, so "05.03.2025" splits into
// 05, 03 and 2025. Another form, or a date MontarData refuses, gives kDataVazia, so that one bad
// date does not lose the rest of the reply.
TDateTime DataDe(const TJson& j, std::string_view nome) {
    const std::string s = text::trim(Txt(j, nome));
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return kDataVazia;
    try {
        return MontarData(s.substr(0, 2), s.substr(3, 2), s.substr(6, 4));
    } catch (const platform::Exception&) { return kDataVazia; }
}

// Repeats the three identifiers in TituloRet, so that they can be read from either place. It
// copies what IDBoleto holds at that moment and must run after those fields are filled.
void Copiar(TVuziBoletoRetornoWS& r) {
    r.DadosRet.TituloRet.CodBarras = r.DadosRet.IDBoleto.CodBarras;
    r.DadosRet.TituloRet.LinhaDig = r.DadosRet.IDBoleto.LinhaDig;
    r.DadosRet.TituloRet.NossoNumero = r.DadosRet.IDBoleto.NossoNum;
}

// A 401 reply is read as one flat object, not a list of errors. Its "error" text goes into Versao.
// Without that text no rejection is added, and the reader goes on to the data.
void Erro401(const TJson& j, TVuziBoletoRetornoWS& r) {
    if (Txt(j, "error").empty()) return;
    TVuziBoletoRejeicao& e = r.CriarRejeicaoLista();
    e.Codigo = Txt(j, "statusCode");
    e.Versao = Txt(j, "error");
    e.Mensagem = Txt(j, "message");
}

// Without a body the HTTP status is all there is to go by. 404 and 503 become a rejection with a
// fixed text; any other status adds none.
void Vazio(int status, TVuziBoletoRetornoWS& r) {
    if (status == 404) {
        TVuziBoletoRejeicao& e = r.CriarRejeicaoLista();
        e.Codigo = "404";
        e.Mensagem = "NÃO ENCONTRADO. O servidor não conseguiu encontrar o recurso solicitado.";
    } else if (status == 503) {
        TVuziBoletoRejeicao& e = r.CriarRejeicaoLista();
        e.Codigo = "503";
        e.Versao = "ERRO INTERNO BB";
        e.Mensagem =
            "SERVIÇO INDISPONÍVEL. O servidor está impossibilitado de lidar com a requisição no momento. "
            "Tente mais tarde.";
        e.Ocorrencia = "ERRO INTERNO nos servidores do Banco do Brasil.";
    }
}

// Gives nullptr for a code outside the list, and LerRetorno then leaves EstadoTituloCobranca as it
// was.
const char* EstadoBaixa(long long codigo) {
    switch (codigo) {
        case 1: return "BAIXADO POR SOLICITACAO";
        case 2: return "ENTREGA FRANCO PAGAMENTO";
        case 9: return "COMANDADA BANCO";
        case 10: return "COMANDADA CLIENTE - ARQUIVO";
        case 11: return "COMANDADA CLIENTE - ON-LINE";
        case 12: return "DECURSO PRAZO - CLIENTE";
        case 13: return "DECURSO PRAZO - BANCO";
        case 15: return "PROTESTADO";
        case 31: return "LIQUIDADO ANTERIORMENTE";
        case 32: return "HABILITADO EM PROCESSO";
        case 35: return "TRANSFERIDO PARA PERDAS";
        case 51: return "REGISTRADO INDEVIDAMENTE";
        case 90: return "BAIXA AUTOMATICA";
        default: return nullptr;
    }
}

// Reads the Pix data in the two forms LerRetorno asks for: by dotted names such as "qrCode.url"
// from the reply itself, for the Pix operations, or by plain names inside the qrCode object, for a
// registration.
void Pix(const TJson& j, TVuziBoletoTituloRet& t, bool membrosComPonto) {
    if (membrosComPonto) {
        t.UrlPix = Txt(j, "qrCode.url");
        t.TxId = Txt(j, "qrCode.txId");
        t.EMV = Txt(j, "qrCode.emv");
        return;
    }
    const TJson& q = JsonObjeto(j, "qrCode");
    t.UrlPix = Txt(q, "url");
    t.TxId = Txt(q, "txId");
    t.EMV = Txt(q, "emv");
}

}  // namespace

// Reads the reply to one operation into r. The result is false only when reading raised an
// exception, and r then keeps what was filled until that point. A request the bank rejected still
// returns true, so the caller must look at the rejection list as well.
bool TRetornoEnvio_BancoBrasil_API::LerRetorno(TVuziBoletoRetornoWS& r) {
    using enum TOperacao;
    const TOperacao op = FVuziBoleto.Configuracoes().WebService.Operacao;
    bool result = true;
    // Set before the reply is looked at, so they are there even when it is empty or cannot be
    // parsed.
    r.HTTPResultCode = FHTTPResultCode;
    r.JSONEnvio = FEnvWS;
    r.Header.Operacao = op;
    // There is nothing to parse, so RespostaJson is not called. The result stays true, and for the
    // operations listed a 404 or 503 shows up as a rejection.
    if (FRetWS.empty()) {
        if (op == tpInclui || op == tpAltera || op == tpBaixa || op == tpConsulta || op == tpConsultaDetalhe ||
            op == tpPIXCriar || op == tpPIXCancelar)
            Vazio(FHTTPResultCode, r);
        return result;
    }
    try {
        const TJson& j = RespostaJson();
        r.JSON = j.dump();
        const int s = FHTTPResultCode;
        // The bank words its errors in two ways: registration and the two Pix commands answer with
        // "erros" and Portuguese member names, while change, write-off and detail answer with
        // "errors", code and message. An operation must be in the right group for its errors to be
        // found.
        const bool grupoA = op == tpInclui || op == tpPIXCriar || op == tpPIXCancelar;
        const bool grupoB = op == tpAltera || op == tpBaixa || op == tpConsultaDetalhe;
        if ((grupoA || grupoB) && (s == 400 || s == 403 || s == 500)) {
            for (const TJson& e : JsonLista(j, grupoA ? "erros" : "errors")) {
                TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                if (grupoA) {
                    x.Codigo = Txt(e, "codigo");
                    x.Versao = Txt(e, "versao");
                    x.Mensagem = Txt(e, "mensagem");
                    x.Ocorrencia = Txt(e, "ocorrencia");
                } else {
                    x.Codigo = Txt(e, "code");
                    x.Mensagem = Txt(e, "message");
                }
            }
        } else if ((grupoA || grupoB) && s == 401) {
            Erro401(j, r);
        }
        // The list decides, not the status: with one rejection in it, no data is taken from the
        // reply.
        if (!r.ListaRejeicao().empty()) return result;
        TVuziBoletoIDBoleto& id = r.DadosRet.IDBoleto;
        TVuziBoletoTituloRet& t = r.DadosRet.TituloRet;
        switch (op) {
            case tpInclui:
                id.CodBarras = Txt(j, "codigoBarraNumerico");
                id.LinhaDig = Txt(j, "linhaDigitavel");
                id.NossoNum = Txt(j, "numero");
                Copiar(r);
                t.Carteira = Txt(j, "numeroCarteira");
                // The portfolio variation is kept as Modalidade, matching Registro, which sends it
                // from the field of that name.
                t.Modalidade = static_cast<std::int32_t>(Int(j, "numeroVariacaoCarteira"));
                t.CodigoCliente = Num(j, "codigoCliente");
                t.Contrato = Txt(j, "numeroContratoCobranca");
                Pix(j, t, false);
                break;
            case tpAltera:
                t.Contrato = Txt(j, "numeroContratoCobranca");
                r.DadosRet.Comprovante.Data = DataDe(j, "dataAtualizacao");
                r.DadosRet.Comprovante.Hora = Txt(j, "horarioAtualizacao");
                break;
            case tpBaixa:
                t.Contrato = Txt(j, "numeroContratoCobranca");
                t.DataBaixa = DataDe(j, "dataBaixa");
                t.HoraBaixa = Txt(j, "horarioBaixa");
                break;
            case tpPIXCriar:
            case tpPIXCancelar: Pix(j, t, true); break;
            case tpPIXConsultar:
                // The number is set in both places by hand and not through Copiar, since no bar
                // code or digitable line is read here.
                id.NossoNum = Txt(j, "id");
                t.NossoNumero = id.NossoNum;
                t.ValorDocumento = Dinheiro(j, "valorOriginalTituloCobranca");
                t.DataRegistro = DataDe(j, "dataRegistroTituloCobranca");
                Pix(j, t, true);
                break;
            case tpConsultaDetalhe: {
                id.CodBarras = Txt(j, "textoCodigoBarrasTituloCobranca");
                id.LinhaDig = Txt(j, "codigoLinhaDigitavel");
                id.NossoNum = Txt(j, "id");
                Copiar(r);
                t.SeuNumero = Txt(j, "numeroTituloCedenteCobranca");
                // The reply has one number for both fields, the title number given by the
                // beneficiary.
                t.NumeroDocumento = t.SeuNumero;
                t.Carteira = Txt(j, "numeroCarteiraCobranca");
                t.Modalidade = static_cast<std::int32_t>(StrToIntDef(Txt(j, "numeroVariacaoCarteiraCobranca"), 0));
                t.Contrato = Txt(j, "numeroContratoCobranca");
                t.DataRegistro = DataDe(j, "dataRegistroTituloCobranca");
                // The registration date serves as the movement date here, while the list reply has
                // a dataMovimento of its own.
                t.DataMovimento = t.DataRegistro;
                t.Vencimento = DataDe(j, "dataVencimentoTituloCobranca");
                t.ValorDocumento = Dinheiro(j, "valorOriginalTituloCobranca");
                t.CodigoEstadoTituloCobranca = Txt(j, "codigoEstadoTituloCobranca");
                t.CodigoCanalTituloCobranca = Txt(j, "codigoCanalPagamento");
                t.DataDocumento = DataDe(j, "dataEmissaoTituloCobranca");
                t.DataCredito = DataDe(j, "dataCreditoLiquidacao");
                t.DataBaixa = DataDe(j, "dataRecebimentoTitulo");
                t.ValorAtual = Num(j, "valorAtualTituloCobranca");
                t.ValorPago = Dinheiro(j, "valorPagoSacado");
                t.ValorRecebido = Dinheiro(j, "valorCreditoCedente");
                t.ValorMoraJuros = Dinheiro(j, "valorJuroMoraRecebido");
                t.ValorDesconto = Dinheiro(j, "valorDescontoUtilizado");
                t.ValorOutrosCreditos = Dinheiro(j, "valorOutroRecebido");
                t.ValorIOF = Dinheiro(j, "valorImpostoSobreOprFinanceirasRecebidoTitulo");
                t.ValorAbatimento = Dinheiro(j, "valorAbatimentoTotal");
                // The reply gives the fine as money received, so the flag must be set for
                // PercentualMulta to be read as an amount: 3.5 then means 3.50 in money, not 3.5
                // percent.
                t.MultaValorFixo = true;
                t.PercentualMulta = Num(j, "valorMultaRecebido");
                if (const char* e = EstadoBaixa(Int(j, "codigoTipoBaixaTitulo"))) t.EstadoTituloCobranca = e;
                t.CodigoOcorrenciaCartorio = std::to_string(Int(j, "codigoOcorrenciaCartorio"));
                t.Sacado.NomeSacado = Txt(j, "nomeSacadoCobranca");
                t.Sacado.Logradouro = Txt(j, "textoEnderecoSacadoCobranca");
                t.Sacado.Bairro = Txt(j, "nomeBairroSacadoCobranca");
                t.Sacado.Cidade = Txt(j, "nomeMunicipioSacadoCobranca");
                break;
            }
            default: break;
        }
    } catch (const std::exception&) { result = false; }
    return result;
}

// Reads a list reply into one record per slip. The record from PrimeiroDaLista holds the raw JSON
// and any errors and also takes the first slip, so a list without slips still leaves that record.
// As in LerRetorno, false means an exception while reading, not a rejection.
bool TRetornoEnvio_BancoBrasil_API::LerListaRetorno() {
    bool result = true;
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    if (FRetWS.empty()) {
        Vazio(FHTTPResultCode, primeiro);
        return result;
    }
    try {
        const TJson& j = RespostaJson();
        primeiro.JSON = j.dump();
        const int s = FHTTPResultCode;
        // Errors of the list have member names of their own, unlike both groups in LerRetorno, and
        // a 503 with a body is read here too.
        if (s == 400 || s == 403 || s == 500 || s == 503) {
            for (const TJson& e : JsonLista(j, "erros")) {
                TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
                x.Codigo = Txt(e, "codigoMensagem");
                x.Versao = Txt(e, "versaoMensagem");
                x.Mensagem = Txt(e, "textoMensagem");
                x.Ocorrencia = Txt(e, "codigoRetorno");
            }
        } else if (s == 401) {
            Erro401(j, primeiro);
        }
        if (!primeiro.ListaRejeicao().empty()) return result;
        // Continuation flag and next index belong to the whole reply, but each record gets a copy,
        // so the caller can read them from any slip. The index goes into indiceContinuidade of the
        // filter for the next query.
        const bool continua = Txt(j, "indicadorContinuidade") == "S";
        const auto proximo = static_cast<std::int32_t>(Int(j, "proximoIndice"));
        bool primeiroElemento = true;
        for (const TJson& b : JsonLista(j, "boletos")) {
            // The first slip goes into the record that already exists; creating one for it too
            // would leave a record without a slip ahead of the others.
            TVuziBoletoRetornoWS& r = primeiroElemento ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            primeiroElemento = false;
            r.indicadorContinuidade = continua;
            r.proximoIndice = proximo;
            // No bar code or digitable line is read from the list, so both are emptied before
            // Copiar, which would otherwise carry over what an existing record still held.
            r.DadosRet.IDBoleto.CodBarras.clear();
            r.DadosRet.IDBoleto.LinhaDig.clear();
            r.DadosRet.IDBoleto.NossoNum = Txt(b, "numeroBoletoBB");
            Copiar(r);
            TVuziBoletoTituloRet& t = r.DadosRet.TituloRet;
            t.DataRegistro = DataDe(b, "dataRegistro");
            t.Vencimento = DataDe(b, "dataVencimento");
            t.ValorDocumento = Dinheiro(b, "valorOriginal");
            t.Carteira = SoDigitos(Txt(b, "carteiraConvenio"));
            t.Modalidade = static_cast<std::int32_t>(Int(b, "variacaoCarteiraConvenio"));
            t.CodigoEstadoTituloCobranca = SoDigitos(Txt(b, "codigoEstadoTituloCobranca"));
            t.EstadoTituloCobranca = Txt(b, "estadoTituloCobranca");
            t.Contrato = Txt(b, "contrato");
            t.DataMovimento = DataDe(b, "dataMovimento");
            t.DataCredito = DataDe(b, "dataCredito");
            t.ValorAtual = Num(b, "valorAtual");
            t.ValorPago = Dinheiro(b, "valorPago");
        }
    } catch (const std::exception&) { result = false; }
    return result;
}

}  // namespace boleto::registro
