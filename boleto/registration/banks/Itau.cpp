/*
 * Talks to two services of the bank: the cash management API, with registration, change, write-off
 * and query, and an older registration gateway that only includes titles. Each has its own request
 * writer and reply reader, while the helpers at the top hold what both share, such as the digit
 * formats, the species codes and the wallet check. A writer obtains its token, sets address and
 * headers, and builds the JSON body in GerarDados from the configured operation. The readers look
 * for an error reply first and fill title fields only when there is none. Both Registro methods
 * may store an interest code on the title they read.
 */
#include "boleto/registration/banks/Itau.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "boleto/bancos/kwBancosNotacao.h"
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

// Amounts as whole cents in 17 digits, rates with five implied decimals in 12.
std::string Valor17(double v) { return NDigitado(std::llround(v * 100), 17); }
// Converted through double and rounded to the nearest cent, so 123.45 becomes 12345 and goes out
// as "00000000000012345".
std::string Valor17(Currency v) { return Valor17(v.toDouble()); }
// A rate of 2.5 percent becomes 250000 and goes out as "000000250000".
std::string Taxa12(double v) { return NDigitado(std::llround(v * 100000), 12); }
std::string Taxa12(Currency v) { return Taxa12(v.toDouble()); }

// Plain decimal text with a fixed number of places, so 2.5 with two places is "2.50". snprintf
// takes the decimal sign from the process's numeric locale, and the point is what a "C" locale
// gives.
std::string Decimais(double v, int casas) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", casas, v);
    return buf;
}
// Used in the bodies of changes, which take amounts with a decimal sign, unlike the digit strings
// of a registration: 10.5 is "10.50" here and cents in 17 digits there.
std::string FormatarValor(double v) { return Decimais(v, 2); }
std::string FormatarValor(Currency v) { return FormatarValor(v.toDouble()); }
std::string FormatarPercentual(Currency v) { return Decimais(v.toDouble(), 5); }

// Compares in upper case, so "dm" gives "01" as well. A species missing from the table becomes
// "99" and is not refused.
std::string Especie(const std::string& e) {
    static const std::pair<const char*, const char*> kTabela[] = {
        {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"},
        {"LC", "09"}, {"DS", "08"}, {"ND", "13"}, {"PS", "17"}, {"BP", "18"},
    };
    const std::string u = text::upper(e);
    for (const auto& [k, v] : kTabela)
        if (u == k) return v;
    return "99";
}

// Decides whether a registration sends the discount amount as money or as a rate; types not listed
// here are treated as a rate.
bool DescontoEmValor(TVuziTipoDesconto t) {
    using enum TVuziTipoDesconto;
    return t == tdValorFixoAteDataInformada || t == tdValorAntecipacaoDiaCorrido || t == tdValorAntecipacaoDiaUtil;
}

// A random (version 4) UUID in its canonical text form, which the bank's API wants in its flow and
// correlation headers: hyphens, lower-case hex, no braces.
std::string NovoUUID() {
    unsigned char b[16];
    // RAND_bytes returns 1 on success and nothing else counts as one; otherwise the buffer holds
    // no usable random data, so no identifier is made from it.
    if (RAND_bytes(b, sizeof b) != 1) throw EVuziBoletoWSException("Falha ao gerar identificador da requisição");
    // The high four bits become the version, 4, and the low four stay random: 0xAB turns into
    // 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    // The top two bits become binary 10, the standard variant: 0xFF turns into 0xBF, so the fourth
    // group begins with 8, 9, a or b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    // The text has 32 hex digits and 4 hyphens; with the final null it takes 37 of the 40 bytes.
    char s[40];
    std::snprintf(s, sizeof s, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return s;
}

// The wallet is a code of three digits at both services; another text would go as wallet 0 or cut. A
// wallet whose bar code takes the client code the bank gives is refused as the slip refuses it.
void ConferirCarteira(const std::string& banco, const TVuziTitulo& t, const char* campo, const std::string& titulo) {
    // Text that is not a number gives no value and is refused along with 0 and 1000. "109" passes.
    const auto n = LerInteiro(t.Carteira());
    if (!n || *n < 1 || *n > 999)
        throw EVuziBoletoWSException(banco + ": carteira '" + t.Carteira() + "' não é um código de três dígitos (" +
                                     campo + "), título " + titulo);
    // The rule returns the text of its refusal, and an empty text means that the wallet is
    // accepted.
    if (std::string r = regras::RecusaCarteiraItau(banco, t.Carteira(), campo, titulo); !r.empty())
        throw EVuziBoletoWSException(r);
}

// The digit of agency and account the beneficiary id ends with.
const std::string& DigitoBeneficiario(const TVuziCedente& c) {
    // The joint digit of agency and account has priority; the account's own digit stands in when
    // that one is empty.
    return c.DigitoVerificadorAgenciaConta.empty() ? c.ContaDigito : c.DigitoVerificadorAgenciaConta;
}

// The part of the beneficiary id the account lacks, by the service's name of it; "" when none.
const char* FaltaNoBeneficiario(const TVuziCedente& c) {
    // Stops at the first missing part, so a message names one field at a time: with neither agency
    // nor account, only the agency is reported.
    if (c.Agencia().empty()) return "agenciaBeneficiario";
    if (c.Conta().empty()) return "contaBeneficiario";
    if (DigitoBeneficiario(c).empty()) return "DigitoVerificadorAgenciaContaBeneficiario";
    return "";
}

Currency Dinheiro(const TJson& j, std::string_view nome) { return Currency::fromDouble(LerNumero(j, nome)); }

// Fields absent from a reply read as empty text, and skipping them keeps blank lines out of the
// lists shown to the user.
void AcrescentarLinha(TStringList& l, const std::string& s) {
    if (!s.empty()) l.push_back(s);
}

}  // namespace

// --- API v2

TBoletoW_Itau_API::TBoletoW_Itau_API(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept.clear();
    if (FOAuth) {
        const TVuziWebService& ws = *FDFeSSL;
        // Production and the test environment differ in host, path and setting name, so the token
        // address is chosen here from Ambiente, which must be set before construction.
        FOAuth->SetURL(ws.Ambiente == TpcnTipoAmbiente::taProducao
                           ? ws.Endereco("Itau.Token", itau::kToken) + "/api/oauth/token"
                           : ws.Endereco("Itau.TokenSandbox", itau::kTokenSandbox) + "/api/jwt");
        FOAuth->Payload = true;
    }
}

void TBoletoW_Itau_API::DefinirContentType() { FPContentType = "application/json"; }

// Both identifiers are made anew each time the header is built, and they differ from each other.
// Clearing the list first keeps those of the previous request from going out too.
void TBoletoW_Itau_API::GerarHeader() {
    DefinirContentType();
    FPHeaders.clear();
    FPKeyUser.clear();
    // The client id serves twice: as the API key here and as client_id in the token request.
    FPHeaders.push_back("x-itau-apikey: " + FBoleto->Cedente().CedenteWS.ClientID);
    FPHeaders.push_back("x-itau-flowID: " + NovoUUID());
    FPHeaders.push_back("x-itau-correlationID: " + NovoUUID());
}

// The bank's text has a blank before the colon; no conforming server takes that line, so the
// header goes out in its standard form.
void TBoletoW_Itau_API::DefinirAuthorization() {
    FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

void TBoletoW_Itau_API::DefinirParamsOAuth() {
    // The certificate has to be ready before the token is requested with these parameters.
    DefinirCertificado();
    const TVuziCedenteWS& w = FBoleto->Cedente().CedenteWS;
    FParamsOAuth = "grant_type=client_credentials&client_id=" + w.ClientID + "&client_secret=" + w.ClientSecret;
}

// Sets the form of the token request and then leaves the exchange to the base class. Without an
// OAuth object the result is empty.
std::string TBoletoW_Itau_API::GerarTokenAutenticacao() {
    if (!FOAuth) return {};
    FOAuth->SetGrantType("client_credentials");
    FOAuth->SetContentType("application/x-www-form-urlencoded");
    FOAuth->Payload = true;
    std::string token = TBoletoWSREST::GerarTokenAutenticacao();
    // Stops here with the communication error, as the bank would otherwise get a request with an
    // empty bearer and the real cause would be lost.
    if (token.empty())
        throw EVuziBoletoWSException(NomeDaClasse(typeid(*this)) +
                                     "Erro ao gerar token de Autenticação: " + FOAuth->ErroComunicacao());
    return token;
}

// Twelve digits: agency in 4, account in 7 and the digit in 1. Agency 1234, account 56789 and
// digit 0 give "123400567890". A missing part throws, since padding would turn it into zeros and
// name some other account.
std::string TBoletoW_Itau_API::IdBeneficiario() {
    const TVuziCedente& c = FBoleto->Cedente();
    if (const std::string falta = FaltaNoBeneficiario(c); !falta.empty())
        throw EVuziBoletoWSException(NomeDaClasse(typeid(*this)) + " Obrigatório informar o " + falta + ". ");
    return NDigitado(c.Agencia(), 4) + NDigitado(c.Conta(), 7) + NDigitado(DigitoBeneficiario(c), 1);
}

// Checks the account ahead of sending, with messages that name the title. The base class's check
// comes first, then the missing parts, then the digit itself.
void TBoletoW_Itau_API::ConferirConta(const std::string& ATitulo) const {
    TBoletoWSREST::ConferirConta(ATitulo);
    const TVuziCedente& c = FBoleto->Cedente();
    const std::string banco = FBoleto->Banco().Nome() + ": ";
    if (const std::string falta = FaltaNoBeneficiario(c); !falta.empty())
        throw EVuziBoletoWSException(banco + "Obrigatório informar o " + falta + " (id_beneficiario), título " +
                                     ATitulo);
    // The id ends with the DAC of agency and account, which the bank checks: a digit other than its
    // rule's names another account. An agency or account not in the bank's digits is left to it.
    const auto digitos = [](const std::string& v, std::size_t n) {
        // Leading zeros do not count towards the length: "0012345" has 7 characters but 5
        // significant digits and fits n = 5. For a text of zeros find_first_not_of gives npos,
        // which min brings down to the size.
        const std::size_t zeros = std::min(v.find_first_not_of('0'), v.size());
        return !v.empty() && SoDigitos(v) == v && v.size() - zeros <= n;
    };
    // The digit rule is applied to an agency of up to 4 digits and an account of up to 5; other
    // forms return without a comparison.
    if (!digitos(c.Agencia(), 4) || !digitos(c.Conta(), 5)) return;
    const std::string dac = regras::DacAgenciaContaItau(c.Agencia(), c.Conta());
    if (DigitoBeneficiario(c) != dac)
        throw EVuziBoletoWSException(banco + "dígito '" + DigitoBeneficiario(c) + "' da agência " + c.Agencia() +
                                     " e conta " + c.Conta() + " não é o DAC " + dac + " (id_beneficiario), título " +
                                     ATitulo);
}

void TBoletoW_Itau_API::ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const {
    // The field name appears only in the error text, so the user sees the name this service uses
    // for the wallet.
    ConferirCarteira(FBoleto->Banco().Nome(), t, "codigo_carteira", ATitulo);
}

std::string TBoletoW_Itau_API::Consulta() {
    const TVuziWebService& ws = *FDFeSSL;
    // IdBeneficiario throws when agency, account or digit is missing, so no query goes out without
    // its owner.
    std::string q = "id_beneficiario=" + IdBeneficiario();
    if (ws.Filtro.carteira > 0) q += "&codigo_carteira=" + std::to_string(ws.Filtro.carteira);
    // A title with a number narrows the query to that number; without one the other filters
    // decide.
    if (FTitulo != nullptr && !FTitulo->NossoNumero().empty()) q += "&nosso_numero=" + FTitulo->NossoNumero();
    if (ws.Operacao == TOperacao::tpConsulta && DataDefinida(ws.Filtro.dataVencimento.DataInicio))
        q += "&data_inclusao=" + Data(ws.Filtro.dataVencimento.DataInicio);
    return q;
}

namespace {

// Gives the last part of the address of a change. Several occurrences share one word, and the body
// written by Alteracao then tells granting from cancelling, so the two switches have to cover the
// same occurrences.
std::string PalavraAlteracao(TVuziTipoOcorrencia t) {
    using enum TVuziTipoOcorrencia;
    switch (t) {
        case toRemessaConcederAbatimento:
        case toRemessaCancelarAbatimento: return "abatimento";
        case toRemessaConcederDesconto:
        case toRemessaAlterarDesconto:
        case toRemessaNaoConcederDesconto: return "desconto";
        case toRemessaAlterarVencimento: return "data_vencimento";
        case toRemessaProtestar:
        case toRemessaSustarProtesto:
        case toRemessaCancelarInstrucaoProtesto: return "protesto";
        case toRemessaAlterarSeuNumero: return "seu_numero";
        case toRemessaCobrarJurosMora: return "juros";
        case toRemessaAlterarMulta:
        case toRemessaDispensarMulta: return "multa";
        case toRemessaAlterarPrazoLimiteRecebimento: return "data_limite_pagamento";
        default: return {};
    }
}

}  // namespace

void TBoletoW_Itau_API::DefinirURL() {
    const TVuziWebService& ws = *FDFeSSL;
    const bool producao = ws.Ambiente == TpcnTipoAmbiente::taProducao;
    const std::string base =
        producao ? ws.Endereco("Itau.API", itau::kAPI) + "/cash_management/v2"
                 : ws.Endereco("Itau.Sandbox", itau::kSandbox) + "/itau-ep9-gtw-cash-management-ext-v2/v2";
    // In production queries go to a host and path of their own; in the test environment they share
    // the base of the other operations.
    const std::string consulta = producao ? ws.Endereco("Itau.Consulta", itau::kConsulta) + "/boletoscash/v2" : base;
    // The bare base remains when a change or write-off has no title or when the operation is not
    // listed.
    FPURL = base;
    switch (ws.Operacao) {
        case TOperacao::tpInclui: FPURL = base + "/boletos"; break;
        case TOperacao::tpAltera:
            if (FTitulo != nullptr)
                FPURL = base + "/boletos/" + IdBeneficiario() + FTitulo->Carteira() + FTitulo->NossoNumero() + "/" +
                        PalavraAlteracao(FTitulo->OcorrenciaOriginal.Tipo);
            break;
        case TOperacao::tpBaixa:
            if (FTitulo != nullptr)
                FPURL = base + "/boletos/" + IdBeneficiario() + std::to_string(ws.Filtro.carteira) +
                        FTitulo->NossoNumero() + "/baixa";
            break;
        case TOperacao::tpConsulta:
        case TOperacao::tpConsultaDetalhe: FPURL = consulta + "/boletos?" + Consulta(); break;
        default: break;
    }
}

// Sets method and body only; the address comes from DefinirURL. The body is emptied first so that
// nothing of an earlier request goes along with a query.
void TBoletoW_Itau_API::GerarDados() {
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
        // A write-off has no body: the address names the title and ends in /baixa.
        case TOperacao::tpBaixa: FMetodoHTTP = TMetodoHTTP::htPATCH; break;
        case TOperacao::tpConsulta:
        case TOperacao::tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

namespace {

std::string CodigoDescontoV2(TVuziTipoDesconto t) {
    using enum TVuziTipoDesconto;
    switch (t) {
        case tdNaoConcederDesconto: return "00";
        case tdValorFixoAteDataInformada: return "01";
        case tdPercentualAteDataInformada: return "02";
        case tdValorAntecipacaoDiaCorrido: return "03";
        case tdValorAntecipacaoDiaUtil: return "91";
        case tdPercentualSobreValorNominalDiaCorrido:
        case tdPercentualSobreValorNominalDiaUtil: return "90";
        case tdCancelamentoDesconto: return "07";
    }
    // Reached only by a value outside the enum's listed names, which counts as no discount.
    return "00";
}

// Without a date only the type code is sent, so an amount on a discount without a date does not
// reach the bank.
TJson DescontoV2(TVuziTipoDesconto tipo, TDateTime data, Currency valor) {
    TJson d = {{"codigo_tipo_desconto", CodigoDescontoV2(tipo)}};
    if (DataDefinida(data)) {
        d["data_desconto"] = Data(data);
        if (DescontoEmValor(tipo)) d["valor_desconto"] = Valor17(valor);
        else d["percentual_desconto"] = Taxa12(valor);
    }
    return d;
}

}  // namespace

// Builds the body of a registration. The wallet is checked before anything else, and a missing
// beneficiary part throws near the end through IdBeneficiario. An empty interest code is filled in
// on the title and stays there.
TJson TBoletoW_Itau_API::Registro() {
    TVuziTitulo& t = *FTitulo;
    ConferirTitulo(t, t.NossoNumero());
    const TVuziSacado& s = t.Sacado();
    TJson b = TJson::object();
    b["descricao_instrumento_cobranca"] = "boleto";
    b["tipo_boleto"] = "a vista";
    // The API's own types: the wallet as text, the flags as JSON booleans.
    b["codigo_carteira"] = NDigitado(t.Carteira(), 3);
    b["valor_total_titulo"] = Valor17(t.ValorDocumento());
    b["codigo_especie"] = Especie(t.EspecieDoc);
    b["valor_abatimento"] = Valor17(t.ValorAbatimento);
    b["data_emissao"] = Data(t.DataDocumento);
    // True for the one payment type that takes any value; minimum and maximum are described
    // further down in recebimento_divergente.
    b["indicador_pagamento_parcial"] = t.TipoPagamento == TTipo_Pagamento::tpAceita_Qualquer_Valor;
    b["quantidade_maximo_parcial"] = 0;
    b["desconto_expresso"] = false;
    const std::string doc = SoDigitos(s.CNPJCPF);
    // The number of digits decides between company and person: 14 gives "J", while 11 or fewer,
    // even none, gives "F". Each type has its own field name for the document, which the reply
    // reader mirrors.
    TJson tipo = doc.size() > 11 ? TJson{{"codigo_tipo_pessoa", "J"}, {"numero_cadastro_nacional_pessoa_juridica", doc}}
                                 : TJson{{"codigo_tipo_pessoa", "F"}, {"numero_cadastro_pessoa_fisica", doc}};
    // clang-format off
    b["pagador"] = {{"pessoa", {{"nome_pessoa", s.NomeSacado}, {"tipo_pessoa", tipo}}},
                    {"endereco",
                     {{"nome_logradouro", s.Logradouro + " " + s.Numero}, {"nome_bairro", s.Bairro}, {"nome_cidade", s.Cidade},
                      {"sigla_UF", s.UF}, {"numero_CEP", s.CEP}}}};
    // clang-format on
    b["dados_individuais_boleto"] = TJson::array({{{"numero_nosso_numero", t.NossoNumero()},
                                                   {"data_vencimento", Data(t.Vencimento())},
                                                   {"valor_titulo", Valor17(t.ValorDocumento())},
                                                   {"texto_seu_numero", t.NossoNumero()}}});
    TJson multa = TJson::object();
    // A fine needs both an amount and a date; with one of them missing the object is still sent,
    // as "03".
    const bool comMulta = t.PercentualMulta > 0 && DataDefinida(t.DataMulta);
    const std::string codigoMulta = !comMulta ? "03" : t.MultaValorFixo ? "01" : "02";
    multa["codigo_tipo_multa"] = codigoMulta;
    if (DataDefinida(t.DataMulta)) {
        // PercentualMulta holds money when MultaValorFixo is set and a rate otherwise: 2 goes as
        // 200 cents in the first case and as 200000 in the second.
        if (codigoMulta == "01") multa["valor_multa"] = Valor17(t.PercentualMulta);
        if (codigoMulta == "02") multa["percentual_multa"] = Taxa12(t.PercentualMulta);
        // The bank takes the fine's start as days counted from the due date and not as a date: due
        // on the 10th and fined from the 12th is 2.
        multa["quantidade_dias_multa"] = platform::daysBetween(t.Vencimento(), t.DataMulta);
    }
    b["multa"] = multa;
    // Without an interest amount no juros object is sent, not even an exempt one.
    if (t.ValorMoraJuros > Currency()) {
        // A code set by the caller has priority over the enum. The one chosen here is stored on
        // the title, so a second call finds it and skips this choice.
        if (t.CodigoMora().empty()) {
            using enum TVuziCodigoJuros;
            const TVuziCodigoJuros c = t.CodigoMoraJuros;
            // 90 a monthly rate, 91 a daily rate, 93 a value per day, 05 exempt.
            t.SetCodigoMora(c == cjValorDia                           ? "93"
                            : c == cjValorMensal || c == cjTaxaMensal ? "90"
                            : c == cjTaxaDiaria                       ? "91"
                                                                      : "05");
        }
        const std::string& codigo = t.CodigoMora();
        TJson juros = {{"codigo_tipo_juros", codigo},
                       {"quantidade_dias_juros", platform::daysBetween(t.Vencimento(), t.DataMoraJuros)}};
        // Code 93 takes money in cents, 90 to 92 take a rate. Another code, such as "05", goes
        // with the type and the days alone.
        if (codigo == "93") juros["valor_juros"] = Valor17(t.ValorMoraJuros);
        else if (codigo == "90" || codigo == "91" || codigo == "92")
            juros["percentual_juros"] = Taxa12(t.ValorMoraJuros);
        b["juros"] = juros;
    }
    // The first discount is listed even when there is none, with code "00"; the second joins only
    // when it has a value.
    TJson descontos = TJson::array({DescontoV2(t.TipoDesconto, t.DataDesconto, t.ValorDesconto)});
    if (t.ValorDesconto2 > Currency())
        descontos.push_back(DescontoV2(t.TipoDesconto2, t.DataDesconto2, t.ValorDesconto2));
    b["desconto"] = descontos;
    using enum TTipo_Pagamento;
    // The code is the enum's position plus one with a zero in front, position 0 giving "01".
    // Reordering TTipo_Pagamento would change what the bank receives.
    TJson r = {{"codigo_tipo_autorizacao", "0" + std::to_string(Ord(t.TipoPagamento) + 1)}};
    if (t.TipoPagamento != tpAceita_Valores_entre_Minimo_Maximo && t.TipoPagamento != tpSomente_Valor_Minimo)
        r["codigo_tipo_recebimento"] = t.ValorMinPagamento > Currency() && t.ValorMaxPagamento > Currency() ? "V" : "P";
    if (t.ValorMinPagamento > Currency()) r["valor_minimo"] = Valor17(t.ValorMinPagamento);
    else if (t.PercentualMinPagamento > Currency()) r["percentual_minimo"] = Taxa12(t.PercentualMinPagamento);
    if (t.ValorMinPagamento > Currency()) r["valor_maximo"] = Valor17(t.ValorMaxPagamento);
    else if (t.PercentualMaxPagamento > Currency()) r["percentual_maximo"] = Taxa12(t.PercentualMaxPagamento);
    b["recebimento_divergente"] = r;
    // The first instruction opens the block: when it is empty the second and third are not sent
    // either.
    if (!t.Instrucao1.empty()) {
        TJson l = TJson::array();
        for (const std::string* i : {&t.Instrucao1, &t.Instrucao2, &t.Instrucao3}) {
            if (i->empty()) continue;
            // Code and days share one text, two characters each: "0905" is instruction "09" after
            // "05" days. It is trimmed first so that a leading blank does not shift the two parts.
            const std::string x = text::trim(*i);
            l.push_back(
                {{"codigo_instrucao_cobranca", Copy(x, 1, 2)}, {"quantidade_dias_apos_vencimento", Copy(x, 3, 2)}});
        }
        b["instrucao_cobranca"] = l;
    }
    // Protest, like the negative listing below, is requested only with a positive number of days;
    // otherwise the object is left out.
    if (t.DiasDeProtesto() > 0) b["protesto"] = {{"protesto", true}, {"quantidade_dias_protesto", t.DiasDeProtesto()}};
    if (t.DiasDeNegativacao() > 0)
        b["negativacao"] = {{"negativacao", true}, {"quantidade_dias_negativacao", t.DiasDeNegativacao()}};
    TJson data = TJson::object();
    // Outside production the bank is asked to validate the title and not to register it.
    data["etapa_processo_boleto"] = FDFeSSL->Ambiente == TpcnTipoAmbiente::taProducao ? "efetivacao" : "validacao";
    data["codigo_canal_operacao"] = "API";
    data["beneficiario"] = {{"id_beneficiario", IdBeneficiario()}};
    data["dado_boleto"] = b;
    return TJson{{"data", data}};
}

// Writes only the fields that belong to the title's occurrence, matching the last word of the
// address chosen by PalavraAlteracao. An occurrence not listed gives an empty object.
TJson TBoletoW_Itau_API::Alteracao() {
    TVuziTitulo& t = *FTitulo;
    using enum TVuziTipoOcorrencia;
    TJson j = TJson::object();
    switch (t.OcorrenciaOriginal.Tipo) {
        case toRemessaConcederAbatimento:
            if (t.ValorAbatimento > Currency()) j["valor_abatimento"] = NumeroJson(t.ValorAbatimento);
            break;
        case toRemessaCancelarAbatimento: j["valor_abatimento"] = "0"; break;
        case toRemessaConcederDesconto:
        case toRemessaAlterarDesconto:
        case toRemessaNaoConcederDesconto: GerarDescontoAlteracao(j); break;
        case toRemessaAlterarVencimento: j["data_vencimento"] = Data(t.Vencimento()); break;
        case toRemessaProtestar:
        case toRemessaSustarProtesto:
        case toRemessaCancelarInstrucaoProtesto: GerarProtestoAlteracao(j); break;
        case toRemessaAlterarSeuNumero:
            // Refused when empty, because padding to 10 positions would turn it into a number
            // nobody had given.
            if (t.SeuNumero.empty())
                throw Exception(
                    "Seu número é a identificação do boleto que poderá \r\n ter letras e números e "
                    "OBRIGATÓRIAMENTE 10 posições\r\n");
            j["texto_seu_numero"] = NDigitado(t.SeuNumero, 10);
            break;
        case toRemessaCobrarJurosMora: GerarJurosAlteracao(j); break;
        case toRemessaAlterarMulta:
        case toRemessaDispensarMulta: GerarMultaAlteracao(j); break;
        case toRemessaAlterarPrazoLimiteRecebimento:
            if (DataDefinida(t.DataLimitePagto)) j["data_limite_pagamento"] = Data(t.DataLimitePagto);
            break;
        default: break;
    }
    return j;
}

// Writes the type code and then leaves amounts and days to GerarDescontosAlteracao. Removing the
// discount needs the code alone, so it returns before the amount is demanded.
void TBoletoW_Itau_API::GerarDescontoAlteracao(TJson& j) {
    const TVuziTitulo& t = *FTitulo;
    if (t.OcorrenciaOriginal.Tipo == TVuziTipoOcorrencia::toRemessaNaoConcederDesconto) {
        j["codigo_tipo_desconto"] = "00";
        return;
    }
    // Checked before the type, so even a title whose type is no discount needs an amount on this
    // path.
    if (t.ValorDesconto <= Currency()) throw Exception("Valor do desconto é obrigatório\r\n");
    using enum TVuziTipoDesconto;
    switch (t.TipoDesconto) {
        // Returns without a list of discounts; the other accepted types go on to build one.
        case tdNaoConcederDesconto: j["codigo_tipo_desconto"] = "00"; return;
        case tdValorFixoAteDataInformada: j["codigo_tipo_desconto"] = "1"; break;
        case tdPercentualAteDataInformada: j["codigo_tipo_desconto"] = "2"; break;
        case tdValorAntecipacaoDiaCorrido: j["codigo_tipo_desconto"] = "91"; break;
        case tdPercentualSobreValorNominalDiaCorrido: j["codigo_tipo_desconto"] = "90"; break;
        // The types a change does not accept are refused here, although a registration has a code
        // for them.
        default: throw Exception("TipoDesconto não é válido para este banco\r\n");
    }
    GerarDescontosAlteracao(j);
}

void TBoletoW_Itau_API::GerarDescontosAlteracao(TJson& j) {
    const TVuziTitulo& t = *FTitulo;
    using enum TVuziTipoDesconto;
    // Puts the amount under the name that fits its type, as money with 2 places or as a rate with
    // 5. A type outside the four writes no amount.
    const auto valor = [](TJson& e, TVuziTipoDesconto tipo, Currency v) {
        if (tipo == tdValorFixoAteDataInformada || tipo == tdValorAntecipacaoDiaCorrido)
            e["valor_desconto"] = FormatarValor(v);
        else if (tipo == tdPercentualAteDataInformada || tipo == tdPercentualSobreValorNominalDiaCorrido)
            e["percentual_desconto"] = FormatarPercentual(v);
    };
    TJson l = TJson::array();
    if (DataDefinida(t.DataDesconto)) {
        TJson e = TJson::object();
        // Only the types valid up to a date carry the days, counted from the discount date to the
        // due date: discount until the 5th and due on the 10th gives 5. Types based on
        // anticipation have no such limit.
        if (t.TipoDesconto == tdValorFixoAteDataInformada || t.TipoDesconto == tdPercentualAteDataInformada)
            e["quantidade_dias_desconto"] = platform::daysBetween(t.DataDesconto, t.Vencimento());
        if (t.ValorDesconto <= Currency()) throw Exception("Obrigatório informar o valor do desconto!");
        valor(e, t.TipoDesconto, t.ValorDesconto);
        l.push_back(e);
    }
    // Serves the second and third discounts. They are optional: with no date nothing is added, and
    // with a date but no value the entry has the days alone.
    const auto outro = [&](TDateTime d, TVuziTipoDesconto tipo, Currency v) {
        if (!DataDefinida(d)) return;
        TJson e = {{"quantidade_dias_desconto", platform::daysBetween(d, t.Vencimento())}};
        if (v > Currency()) valor(e, tipo, v);
        l.push_back(e);
    };
    outro(t.DataDesconto2, t.TipoDesconto2, t.ValorDesconto2);
    outro(t.DataDesconto3, t.TipoDesconto3, t.ValorDesconto3);
    j["descontos"] = l;
}

// Three occurrences arrive here: protest sends type 1 with its days, stopping a protest sends 4,
// and cancelling the instruction falls to the default, 9.
void TBoletoW_Itau_API::GerarProtestoAlteracao(TJson& j) {
    const TVuziTitulo& t = *FTitulo;
    using enum TVuziTipoOcorrencia;
    switch (t.OcorrenciaOriginal.Tipo) {
        case toRemessaProtestar:
            // Days are mandatory only for asking a protest; the other two undo one and carry none.
            if (t.DiasDeProtesto() <= 0) throw Exception("DiasDeProtesto obrigatório !");
            j["codigo_tipo_protesto"] = 1;
            j["quantidade_dias_protesto"] = t.DiasDeProtesto();
            break;
        case toRemessaSustarProtesto: j["codigo_tipo_protesto"] = 4; break;
        default: j["codigo_tipo_protesto"] = 9; break;
    }
}

// Works out the interest type as Registro does, but keeps the code in a local variable and leaves
// the title unchanged. Without an amount the body stays empty.
void TBoletoW_Itau_API::GerarJurosAlteracao(TJson& j) {
    const TVuziTitulo& t = *FTitulo;
    if (t.ValorMoraJuros <= Currency()) return;
    std::string codigo = t.CodigoMora();
    // The limit to a daily value or a monthly rate applies only when the title has no code of its
    // own; a code already there is sent as it stands.
    if (codigo.empty()) {
        if (t.CodigoMoraJuros == TVuziCodigoJuros::cjValorDia) codigo = "93";
        else if (t.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal) codigo = "90";
        else throw Exception("CodigoMoraJuros permitido somente \r\n cjValorDia ou cjTaxaMensal !\r\n");
    }
    j["codigo_tipo_juros"] = codigo;
    j["quantidade_dias_juros"] = platform::daysBetween(t.Vencimento(), t.DataMoraJuros);
    // Code 93 takes an amount with 2 places, 90 a rate with 5. For another code only type and days
    // are sent.
    if (codigo == "93") j["valor_juros"] = FormatarValor(t.ValorMoraJuros);
    else if (codigo == "90") j["percentual_juros"] = FormatarPercentual(t.ValorMoraJuros);
}

void TBoletoW_Itau_API::GerarMultaAlteracao(TJson& j) {
    const TVuziTitulo& t = *FTitulo;
    // Waiving the fine needs the code alone, so it comes before the check on rate and date.
    if (t.OcorrenciaOriginal.Tipo == TVuziTipoOcorrencia::toRemessaDispensarMulta) {
        j["codigo_tipo_multa"] = "03";
        return;
    }
    if (t.PercentualMulta <= 0 || !DataDefinida(t.DataMulta))
        throw Exception("A propriedade do titulo DataMulta ou PercentualMulta não foi informada ! \r\n");
    // The flag selects code, field and format together: 2 goes as "2.00" under valor_multa with
    // "01", or as "2.00000" under percentual_multa with "02".
    j["codigo_tipo_multa"] = t.MultaValorFixo ? "01" : "02";
    if (t.MultaValorFixo) j["valor_multa"] = FormatarValor(t.PercentualMulta);
    else j["percentual_multa"] = FormatarPercentual(Currency::fromDouble(t.PercentualMulta));
    j["quantidade_dias_multa"] = platform::daysBetween(t.Vencimento(), t.DataMulta);
}

// Reads the reply to an operation on one title. The reply is either an error, known by its code or
// message fields, or the title under dado_boleto; the first kind returns before any title field is
// touched.
bool TRetornoEnvio_Itau_API::LerRetorno(TVuziBoletoRetornoWS& r) {
    const std::string resposta = text::trim(FRetWS);
    // A blank reply returns true before anything is stored, so the record does not get even the
    // HTTP code.
    if (resposta.empty()) return true;
    try {
        r.JSONEnvio = FEnvWS;
        r.HTTPResultCode = FHTTPResultCode;
        r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
        const TJson& j = RespostaJson();
        r.JSON = j.dump();
        // Four field names are tested because errors come in two forms: codigo with mensagem, and
        // codigo_erro with mensagem_erro.
        if (!LerTexto(j, "codigo").empty() || !LerTexto(j, "mensagem").empty() || !LerTexto(j, "codigo_erro").empty() ||
            !LerTexto(j, "mensagem_erro").empty()) {
            r.CodRetorno = LerTexto(j, "codigo");
            // The code must read as a number above 0 for the list of fields to be taken; "0" or a
            // text counts as 0 and leaves the choice to codigo_erro.
            if (LerInteiro(r.CodRetorno).value_or(0) > 0) {
                r.MsgRetorno = LerTexto(j, "mensagem");
                for (const TJson& c : LerLista(j, "campos")) {
                    TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                    x.Codigo = LerTexto(c, "codigo");
                    x.Versao = LerTexto(c, "versao");
                    x.Mensagem = LerTexto(c, "mensagem");
                    x.Ocorrencia = LerTexto(c, "ocorrencia");
                    x.Valor = LerTexto(c, "valor");
                }
            } else if (LerInteiro(LerTexto(j, "codigo_erro")).value_or(0) > 0) {
                TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                x.Codigo = LerTexto(j, "codigo_erro");
                x.Mensagem = LerTexto(j, "mensagem_erro");
            }
            // Returns true although the bank refused: the result says that the reply was read, and
            // the refusal is in the code and the rejections.
            return true;
        }
        const TJson& d = LerObjeto(j, "dado_boleto");
        auto& t = r.DadosRet.TituloRet;
        auto& id = r.DadosRet.IDBoleto;
        t.Carteira = LerTexto(d, "codigo_carteira");
        // The total comes in whole cents, the format in which Registro sends it: 12345 is 123.45.
        t.ValorDocumento = Currency::fromDouble(LerNumero(d, "valor_total_titulo") / 100);
        t.EspecieDoc = LerTexto(d, "codigo_especie");
        t.DataDocumento = DataISO(LerTexto(d, "data_emissao"));
        const TJson& p = LerObjeto(d, "pagador");
        const TJson& pessoa = LerObjeto(p, "pessoa");
        t.Sacado.NomeSacado = LerTexto(pessoa, "nome_pessoa");
        // The payer's name may come in either of two places; the second is read only when the
        // first is empty.
        if (t.Sacado.NomeSacado.empty()) t.Sacado.NomeSacado = LerTexto(p, "nome_razao_social_pagador");
        const TJson& tipo = LerObjeto(pessoa, "tipo_pessoa");
        // The type code picks the field name: "F" reads the person's document, and another or
        // missing code reads the company's.
        t.Sacado.CNPJCPF =
            LerTexto(tipo, LerTexto(tipo, "codigo_tipo_pessoa") == "F" ? "numero_cadastro_pessoa_fisica"
                                                                       : "numero_cadastro_nacional_pessoa_juridica");
        const TJson& e = LerObjeto(p, "endereco");
        t.Sacado.Logradouro = LerTexto(e, "nome_logradouro");
        t.Sacado.Bairro = LerTexto(e, "nome_bairro");
        t.Sacado.Cidade = LerTexto(e, "nome_cidade");
        t.Sacado.UF = LerTexto(e, "sigla_UF");
        t.Sacado.CEP = LerTexto(e, "numero_CEP");
        const TJson& a = LerObjeto(d, "sacador_avalista");
        t.SacadoAvalista.CNPJCPF = LerTexto(a, "numero_cadastro_pessoa_fisica");
        t.SacadoAvalista.NomeAvalista = LerTexto(a, "nome_pessoa");
        if (t.SacadoAvalista.NomeAvalista.empty()) t.SacadoAvalista.NomeAvalista = LerTexto(a, "nome_fantasia");
        // Each entry overwrites the same title fields, so with several the last one stays, while
        // the lines added to Informativo and Mensagem accumulate.
        for (const TJson& i : LerLista(d, "dados_individuais_boleto")) {
            id.IDBoleto = LerTexto(i, "id_boleto_individual");
            id.CodBarras = t.CodBarras = LerTexto(i, "codigo_barras");
            id.LinhaDig = t.LinhaDig = LerTexto(i, "numero_linha_digitavel");
            id.NossoNum = t.NossoNumero = LerTexto(i, "numero_nosso_numero");
            t.Vencimento = DataISO(LerTexto(i, "data_vencimento"));
            t.SeuNumero = LerTexto(i, "texto_seu_numero");
            t.DataProcessamento = DataISO(LerTexto(i, "data_processamento"));
            t.UsoBanco = LerTexto(i, "uso_banco");
            t.ValorDesconto = Dinheiro(i, "valor_desconto");
            t.ValorDespesaCobranca = Dinheiro(i, "valor_outra_deducao");
            t.ValorMoraJuros = Dinheiro(i, "valor_juro_multa");
            t.ValorOutrosCreditos = Dinheiro(i, "valor_outro_acrescimo");
            t.ValorPago = Dinheiro(i, "valor_total_cobrado");
            AcrescentarLinha(t.Informativo, LerTexto(i, "texto_informacao_cliente_beneficiario"));
            AcrescentarLinha(t.Mensagem, LerTexto(i, "local_pagamento"));
        }
    } catch (const std::exception&) { return false; }
    return true;
}

namespace {

// Expects upper case, which the caller provides. Two texts mean paid, the second being the
// write-off reason tested again in LerListaRetorno; an unknown situation gives "99".
std::string CodigoSituacao(const std::string& s) {
    if (s == "EM ABERTO") return "01";
    if (s == "AGUARDANDO PAGAMENTO") return "02";
    if (s == "PAGO" || s == "BAIXA POR TER SIDO LIQUIDADO") return "06";
    if (s == "PAGAMENTO DEVOLVIDO") return "08";
    if (s == "BAIXADO" || s == "BAIXADA") return "09";
    return "99";
}

}  // namespace

// Reads a query reply into one record per title. The first record is taken before anything else,
// since it also receives the errors that concern the whole call.
bool TRetornoEnvio_Itau_API::LerListaRetorno() {
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    // With no body there is no message from the bank, so 404 and 503 get one written here. Another
    // status with an empty body returns true with no rejection.
    if (text::trim(FRetWS).empty()) {
        if (FHTTPResultCode == 404) {
            TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
            x.Codigo = "404";
            x.Mensagem = "O servidor não conseguiu encontrar o recurso solicitado.";
        } else if (FHTTPResultCode == 503) {
            TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
            x.Codigo = "503";
            x.Versao = "ERRO INTERNO ITAU";
            x.Mensagem =
                "SERVIÇO INDISPONÍVEL. O servidor está impossibilitado de lidar com a requisição no momento. "
                "Tente mais tarde.";
            x.Ocorrencia = "ERRO INTERNO nos servidores do Banco do Itaú.";
        }
        return true;
    }
    try {
        const TJson& j = RespostaJson();
        primeiro.JSON = j.dump();
        // Both a status of 300 or more and a code or message are needed to treat the body as an
        // error; otherwise the reader goes on to the data list.
        if (FHTTPResultCode >= 300 && j.is_object() &&
            (!LerTexto(j, "codigo").empty() || !LerTexto(j, "mensagem").empty())) {
            // A code that is not a number becomes 0, so the rejection then shows "0" and the
            // message has to explain it.
            FCodRetorno = static_cast<std::int32_t>(LerInteiro(LerTexto(j, "codigo")).value_or(0));
            TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
            x.Codigo = std::to_string(FCodRetorno);
            x.Mensagem = LerTexto(j, "mensagem");
            return true;
        }
        const TJson& dados = LerLista(j, "data");
        // An empty result is reported as a rejection with code "00", so the caller can tell it
        // from a title whose fields are blank.
        if (dados.empty()) {
            TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
            x.Codigo = "00";
            x.Mensagem = "Lista de retorno vazia!";
            return true;
        }
        bool usarPrimeiro = true;
        for (const TJson& e : dados) {
            // The first title uses the record that already exists and the others add one each, so
            // two titles give two records and not three.
            TVuziBoletoRetornoWS& r = usarPrimeiro ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            usarPrimeiro = false;
            auto& t = r.DadosRet.TituloRet;
            r.DadosRet.IDBoleto.IDBoleto = LerTexto(e, "id_boleto");
            const TJson& d = LerObjeto(e, "dado_boleto");
            t.DataRegistro = DataISO(LerTexto(d, "data_emissao"));
            // The fields are overwritten on each pass, so the last entry decides, and the same
            // holds for the payments below.
            for (const TJson& i : LerLista(d, "dados_individuais_boleto")) {
                t.EstadoTituloCobranca = LerTexto(i, "situacao_geral_boleto");
                t.CodigoEstadoTituloCobranca = CodigoSituacao(text::upper(t.EstadoTituloCobranca));
                t.NossoNumero = LerTexto(i, "numero_nosso_numero");
                t.Vencimento = DataISO(LerTexto(i, "data_vencimento"));
                t.SeuNumero = LerTexto(i, "texto_seu_numero");
                t.CodBarras = LerTexto(i, "codigo_barras");
                t.LinhaDig = LerTexto(i, "numero_linha_digitavel");
                t.ValorDocumento = Dinheiro(i, "valor_titulo");
            }
            for (const TJson& p : LerLista(d, "pagamentos_cobranca")) {
                t.DataProcessamento = DataISO(LerTexto(p, "data_inclusao_pagamento"));
                // The paid total is divided by 100 here, so 5000 in the reply is 50.00.
                t.ValorPago = Currency::fromDouble(LerNumero(p, "valor_pago_total_cobranca") / 100);
            }
            const TJson& baixa = LerObjeto(d, "baixa");
            t.DataBaixa = DataISO(LerTexto(baixa, "data_inclusao_alteracao_baixa"));
            const std::string motivo = LerTexto(baixa, "motivo_baixa");
            // Replaces the list of messages, but only when there is a reason, so an open title
            // keeps its list as it was.
            if (!motivo.empty()) t.Mensagem = {motivo};
            // Has to come after the loop over the individual data, which sets the general
            // situation: a title written off because it was paid would otherwise keep the state
            // read there. Both text and code are replaced, the code by "06".
            if (text::upper(motivo) == "BAIXA POR TER SIDO LIQUIDADO") {
                t.EstadoTituloCobranca = text::upper(motivo);
                t.CodigoEstadoTituloCobranca = "06";
            }
        }
    } catch (const std::exception&) { return false; }
    return true;
}

// --- registration gateway

TBoletoW_Itau::TBoletoW_Itau(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/vnd.itau";
    if (FOAuth) {
        // One token address serves both environments; the environment goes inside the body
        // instead, as tipo_ambiente.
        FOAuth->SetURL(FDFeSSL->Endereco("Itau.OAuth", itau::kOAuthGateway) + "/identity/connect/token");
        FOAuth->Payload = true;
    }
}

// Left empty on purpose here, as this gateway's media type is in the Accept value set by the
// constructor.
void TBoletoW_Itau::DefinirContentType() { FPContentType.clear(); }

// The gateway identifies the caller by a key and by the digits of the beneficiary's document; the
// second is set only when there is a title to send.
void TBoletoW_Itau::GerarHeader() {
    DefinirContentType();
    FPKeyUser = "itau-chave: " + FBoleto->Cedente().CedenteWS.KeyUser;
    if (FTitulo != nullptr) FPIdentificador = "identificador: " + SoDigitos(FBoleto->Cedente().CNPJCPF());
}

// The token travels in a header named access_token, not in a standard bearer line as at the other
// service.
void TBoletoW_Itau::DefinirAuthorization() { FPAuthorization = "access_token: " + GerarTokenAutenticacao(); }

// One address, whatever the operation; GerarDados is what refuses everything but inclusion.
void TBoletoW_Itau::DefinirURL() {
    FPURL = FDFeSSL->Endereco("Itau.Gateway", itau::kGateway) + "/router-gateway-app/public/codigo_barras/registro";
}

void TBoletoW_Itau::GerarDados() {
    // Without a title it returns before the operation is checked, so an unsupported operation is
    // reported only when there is a title.
    if (FTitulo == nullptr) return;
    const TOperacao op = FDFeSSL->Operacao;
    if (op != TOperacao::tpInclui)
        throw EVuziBoletoWSException("TVuziTitulo" + std::string("Operação ") + OperacaoToStr(op) +
                                     " nao Implementado para este Banco");
    FPDadosMsg = TextoJson(Registro());
}

namespace {

// The type goes as the enum's position, with no table in between, so the order of
// TVuziTipoDesconto is part of the format. As in DescontoV2, no date means that no amount is sent.
TJson DescontoGateway(TVuziTipoDesconto tipo, TDateTime data, Currency valor) {
    TJson d = {{"tipo_desconto", Ord(tipo)}};
    if (DataDefinida(data)) {
        d["data_desconto"] = Data(data);
        if (DescontoEmValor(tipo)) d["valor_desconto"] = Valor17(valor);
        else d["percentual_desconto"] = Taxa12(valor);
    }
    return d;
}

}  // namespace

void TBoletoW_Itau::ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const {
    ConferirCarteira(FBoleto->Banco().Nome(), t, "tipo_carteira_titulo", ATitulo);
}

// Builds the gateway's flat body, where names carry the suffix of their group. The wallet is
// checked first, and an empty interest code on the title may be filled in.
TJson TBoletoW_Itau::Registro() {
    TVuziTitulo& t = *FTitulo;
    ConferirTitulo(t, t.NossoNumero());
    const TVuziCedente& c = FBoleto->Cedente();
    const TVuziSacado& s = t.Sacado();
    TJson j = TJson::object();
    // Tells the bank whether this is production, 2, or a test, 1, since address and token are the
    // same for both.
    j["tipo_ambiente"] = FDFeSSL->Ambiente == TpcnTipoAmbiente::taProducao ? 2 : 1;
    j["tipo_registro"] = 1;
    j["tipo_cobranca"] = 1;
    j["tipo_produto"] = "00006";
    j["subproduto"] = "00008";
    j["beneficiario"] = {{"cpf_cnpj_beneficiario", SoDigitos(c.CNPJCPF())},
                         {"agencia_beneficiario", c.Agencia()},
                         {"conta_beneficiario", NDigitado(c.Conta(), 7)},
                         {"digito_verificador_conta_beneficiario", c.ContaDigito}};
    if (!t.Liquidacao.Agencia.empty())
        j["debito"] = {
            {"agencia_debito", t.Liquidacao.Agencia}, {"conta_debito", ""}, {"digito_verificador_conta_debito", ""}};
    j["identificador_titulo_empresa"] = t.NumeroDocumento;
    j["uso_banco"] = "";
    j["titulo_aceite"] = "S";
    // Name, district and city are cut to the lengths given here. The street is cut to 40 before
    // the number is joined, so a long street does not push the number out.
    TJson p = {{"cpf_cnpj_pagador", SoDigitos(s.CNPJCPF)},
               {"nome_pagador", text::leftChars(s.NomeSacado, 30)},
               {"logradouro_pagador", text::trim(text::leftChars(s.Logradouro, 40) + " " + s.Numero)},
               {"bairro_pagador", text::leftChars(s.Bairro, 15)},
               {"cidade_pagador", text::leftChars(s.Cidade, 20)},
               {"uf_pagador", s.UF},
               {"cep_pagador", NDigitado(SoDigitos(s.CEP), 8)}};
    if (!s.Email.empty()) p["grupo_email_pagador"] = TJson::array({{{"email_pagador", s.Email}}});
    j["pagador"] = p;
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    // clang-format off
    if (!a.CNPJCPF.empty())
        j["sacador_avalista"] = {{"cpf_cnpj_sacador_avalista", a.CNPJCPF}, {"nome_sacador_avalista", a.NomeAvalista},
                                 {"logradouro_sacador_avalista", a.Logradouro}, {"bairro_sacador_avalista", a.Bairro},
                                 {"cidade_sacador_avalista", a.Cidade},         {"uf_sacador_avalista", a.UF},
                                 {"cep_sacador_avalista", a.CEP}};
    // clang-format on
    j["tipo_carteira_titulo"] = static_cast<int>(LerInteiro(t.Carteira()).value_or(0));
    j["moeda"] = {{"codigo_moeda_cnab", "09"}};
    j["nosso_numero"] = t.NossoNumero();
    j["digito_verificador_nosso_numero"] = FBoleto->Banco().CalcularDigitoVerificador(t);
    j["data_vencimento"] = Data(t.Vencimento());
    j["valor_cobrado"] = Valor17(t.ValorDocumento());
    j["seu_numero"] = t.SeuNumero;
    j["especie"] = Especie(t.EspecieDoc);
    j["data_emissao"] = Data(t.DataDocumento);
    if (DataDefinida(t.DataLimitePagto)) j["data_limite_pagamento"] = Data(t.DataLimitePagto);
    j["tipo_pagamento"] = 3;
    // Partial payment is allowed for every type but the one that refuses a different value, and
    // only then is the number of payments sent.
    const bool parcial = t.TipoPagamento != TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
    j["indicador_pagamento_parcial"] = parcial;
    if (parcial) j["quantidade_pagamento_parcial"] = t.QtdePagamentoParcial;
    if (t.QtdeParcelas > 0) j["quantidade_parcelas"] = t.QtdeParcelas;
    int n = 0;
    for (const std::string* i : {&t.Instrucao1, &t.Instrucao2, &t.Instrucao3}) {
        // Counted before the empty test so that the suffix keeps the instruction's own position:
        // with only the second filled, the field is instrucao_cobranca_2.
        ++n;
        if (i->empty()) continue;
        const std::string x = text::trim(*i);
        j["instrucao_cobranca_" + std::to_string(n)] = Copy(x, 1, 2);
        // "09" alone sends no days; "0905" also sends quantidade_dias_ with "05".
        if (x.size() > 2) j["quantidade_dias_" + std::to_string(n)] = Copy(x, 3, 2);
    }
    if (t.ValorAbatimento > Currency()) j["valor_abatimento"] = Valor17(t.ValorAbatimento);
    // These codes are not those of the API, where a daily value is "93" and here "1". The chosen
    // one is stored on the title and used by whoever reads it next, so a title moved between the
    // services keeps the first one's code.
    if (t.CodigoMora().empty()) {
        using enum TVuziCodigoJuros;
        const TVuziCodigoJuros cj = t.CodigoMoraJuros;
        const char* codigo = cj == cjValorDia     ? "1"
                             : cj == cjTaxaMensal ? "3"
                             : cj == cjIsento     ? "5"
                             : cj == cjTaxaDiaria ? "2"
                                                  : "";
        // Types without a code here leave the title's text empty, and the next step then reads
        // them as 5.
        if (codigo[0] != '\0') t.SetCodigoMora(codigo);
    }
    // Empty or non-numeric text means 5, exempt, which sends the type alone.
    const auto tipoJuros = static_cast<int>(LerInteiro(t.CodigoMora()).value_or(5));
    TJson juros = {{"tipo_juros", tipoJuros}};
    if (tipoJuros != 5 && DataDefinida(t.DataMoraJuros)) {
        juros["data_juros"] = Data(t.DataMoraJuros);
        // Types 1 and 6 take money in cents; the others take a rate with five implied decimals.
        if (tipoJuros == 1 || tipoJuros == 6) juros["valor_juros"] = Valor17(t.ValorMoraJuros);
        else juros["percentual_juros"] = Taxa12(t.ValorMoraJuros);
    }
    j["juros"] = juros;
    // Type 3 means no fine. The type depends on the amount alone and the block below on the date
    // alone, so a fine without a date sends only its type.
    TJson multa = {{"tipo_multa", t.PercentualMulta > 0 ? (t.MultaValorFixo ? 1 : 2) : 3}};
    if (DataDefinida(t.DataMulta)) {
        multa["data_multa"] = Data(t.DataMulta);
        if (t.MultaValorFixo) multa["valor_multa"] = Valor17(t.PercentualMulta);
        else multa["percentual_multa"] = Taxa12(t.PercentualMulta);
    }
    j["multa"] = multa;
    TJson descontos = TJson::array({DescontoGateway(t.TipoDesconto, t.DataDesconto, t.ValorDesconto)});
    if (t.ValorDesconto2 > Currency())
        descontos.push_back(DescontoGateway(t.TipoDesconto2, t.DataDesconto2, t.ValorDesconto2));
    j["grupo_desconto"] = descontos;
    using enum TTipo_Pagamento;
    // Position plus one, as in the API but without the leading zero, so it relies on the enum's
    // order too.
    TJson r = {{"tipo_autorizacao_recebimento", std::to_string(Ord(t.TipoPagamento) + 1)}};
    // Limits are sent only for the two types that have them, and then all four fields go out, with
    // zeros for those not set.
    if (t.TipoPagamento == tpAceita_Valores_entre_Minimo_Maximo || t.TipoPagamento == tpSomente_Valor_Minimo) {
        // "V" needs both a minimum and a maximum value; with one of them missing the limits are
        // marked as percentages.
        r["tipo_valor_percentual_recebimento"] =
            t.ValorMinPagamento > Currency() && t.ValorMaxPagamento > Currency() ? "V" : "P";
        r["valor_minimo_recebimento"] = Valor17(t.ValorMinPagamento);
        r["percentual_minimo_recebimento"] = Taxa12(t.PercentualMinPagamento);
        r["valor_maximo_recebimento"] = Valor17(t.ValorMaxPagamento);
        r["percentual_maximo_recebimento"] = Taxa12(t.PercentualMaxPagamento);
    }
    j["recebimento_divergente"] = r;
    return j;
}

// Reads a registration reply. The gateway returns the title's fields at the top level, so a code
// or message there is what marks an error, and that case returns before any title field is read.
bool TRetornoEnvio_Itau::LerRetorno(TVuziBoletoRetornoWS& r) {
    if (FRetWS.empty()) return true;
    try {
        r.HTTPResultCode = FHTTPResultCode;
        r.JSONEnvio = FEnvWS;
        r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
        const TJson& j = RespostaJson();
        if (!LerTexto(j, "codigo").empty() || !LerTexto(j, "mensagem").empty()) {
            r.CodRetorno = LerTexto(j, "codigo");
            r.OriRetorno = LerTexto(j, "mensagem");
            for (const TJson& d : LerLista(j, "detalhes")) {
                // Each detail wraps its data in an object called "mensagem", which has a text of
                // the same name inside.
                const TJson& m = LerObjeto(d, "mensagem");
                TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                x.Campo = LerTexto(m, "campo");
                x.Mensagem = LerTexto(m, "mensagem");
                x.Valor = LerTexto(m, "valor");
            }
            return true;
        }
        auto& t = r.DadosRet.TituloRet;
        auto& id = r.DadosRet.IDBoleto;
        const TJson& p = LerObjeto(j, "pagador");
        t.Sacado.CNPJCPF = LerTexto(p, "cpf_cnpj_pagador");
        t.Sacado.NomeSacado = LerTexto(p, "nome_razao_social_pagador");
        t.Sacado.Logradouro = LerTexto(p, "logradouro_pagador");
        t.Sacado.Bairro = LerTexto(p, "bairro_pagador");
        t.Sacado.Cidade = LerTexto(p, "cidade_pagador");
        t.Sacado.UF = LerTexto(p, "uf_pagador");
        t.Sacado.CEP = LerTexto(p, "cep_pagador");
        const TJson& a = LerObjeto(j, "sacador_avalista");
        t.SacadoAvalista.CNPJCPF = LerTexto(a, "cpf_cnpj_sacador_avalista");
        t.SacadoAvalista.NomeAvalista = LerTexto(a, "nome_razao_social_sacador_avalista");
        id.CodBarras = t.CodBarras = LerTexto(j, "codigo_barras");
        id.LinhaDig = t.LinhaDig = LerTexto(j, "numero_linha_digitavel");
        id.NossoNum = t.NossoNumero = LerTexto(j, "nosso_numero");
        t.Vencimento = DataISO(LerTexto(j, "vencimento_titulo"));
        t.Carteira = LerTexto(j, "tipo_carteira_titulo");
        t.SeuNumero = LerTexto(j, "seu_numero");
        t.EspecieDoc = LerTexto(j, "especie");
        // Added to the list only when present, so a reply without a payment place leaves Mensagem
        // unchanged.
        AcrescentarLinha(t.Mensagem, LerTexto(j, "local_pagamento"));
        t.DataProcessamento = DataISO(LerTexto(j, "data_processamento"));
        t.DataDocumento = DataISO(LerTexto(j, "data_emissao"));
        t.UsoBanco = LerTexto(j, "uso_banco");
        t.ValorDocumento = Dinheiro(j, "valor_titulo");
        t.ValorDesconto = Dinheiro(j, "valor_desconto");
        t.ValorDespesaCobranca = Dinheiro(j, "valor_outra_deducao");
        t.ValorMoraJuros = Dinheiro(j, "valor_juro_multa");
        t.ValorOutrosCreditos = Dinheiro(j, "valor_outro_acrescimo");
        t.ValorPago = Dinheiro(j, "valor_total_cobrado");
        AcrescentarLinha(t.Informativo, LerTexto(j, "texto_informacao_cliente_beneficiario"));
        // Read on the success path too: a title may be returned together with a message code,
        // which the caller finds in MsgRetorno.
        r.MsgRetorno = LerTexto(j, "codigo_mensagem_erro");
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
