/*
 * Writes the requests of Sicoob's collection API and reads its replies into the return records.
 * GerarDados first has DefinirURL choose the path, then builds the JSON body, a list holding one
 * title. For an alteration the occurrence type is switched on twice, in DefinirURL for path and
 * method and in Alteracao for the members, so the two must be kept in step. On the reading side,
 * LerRetorno handles a single title and LerListaRetorno a list; both collect rejections first and
 * stop there if they find one.
 */
#include "boleto/registration/banks/Sicoob.h"

#include <ctime>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "foundation/UFuncoesFuso.h"
#include "platform/core/Text.h"
#include "platform/core/Integer.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

// The bank's examples give Brasília's offset, whatever the server's zone.
std::string DataHoraComFuso(TDateTime d) {
    // The zone is loaded once, on the first call. The offset is asked for the date being written,
    // not for the present moment, so a date under daylight saving time can get a different one. In
    // the format, "nn" stands for minutes because "mm" is the month.
    static const quenzo::TFusoHorario brasilia("America/Sao_Paulo");
    return FormatarData(d, "yyyy-mm-dd") + "T" + FormatarData(d, "hh:nn:ss") + brasilia.Deslocamento(d);
}

namespace {

// The API's sizes: payer texts are cut there, as the bank would; up to five message lines of 40.
constexpr struct { std::size_t nome = 50, endereco = 40, bairro = 30, cidade = 40, linha = 40, linhas = 5; } kTamanhos;

// The 32-bit integer of a text (leading zeros allowed); nullopt when it is none.
std::optional<std::int32_t> Inteiro32(const std::string& s) {
    // The range is checked on the parsed value before the cast, so "3000000000" gives nullopt
    // instead of a wrapped number.
    const auto v = LerInteiro(s);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// Strict form, for the account and the title's own number: a text that is no 32-bit integer stops
// the request with an exception, whereas the direct callers of Inteiro32 fall back to a default.
std::int32_t InteiroOuFalha(const std::string& s) {
    const auto v = Inteiro32(s);
    if (!v) platform::throwNotInteger(s);
    return *v;
}

}  // namespace

TBoletoW_Bancoob::TBoletoW_Bancoob(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = "application/json";
    if (FOAuth) {
        // The setting replaces only the host; the realm path is appended to whatever it holds.
        FOAuth->SetURL(FDFeSSL->Endereco("Sicoob.OAuth", sicoob::kOAuth) +
                       "/auth/realms/cooperado/protocol/openid-connect/token");
        FOAuth->Payload = true;
    }
}

// DefinirCertificado runs ahead of the base class here, in Enviar and in DefinirParamsOAuth, so
// that none of the three depends on another having been called first.
std::string TBoletoW_Bancoob::GerarRemessa() {
    DefinirCertificado();
    return TBoletoWSREST::GerarRemessa();
}

bool TBoletoW_Bancoob::Enviar() {
    DefinirCertificado();
    return TBoletoWSREST::Enviar();
}

void TBoletoW_Bancoob::DefinirContentType() { FPContentType = "application/json"; }

void TBoletoW_Bancoob::GerarHeader() {
    // Headers are rebuilt from nothing, otherwise a second request from the same object would
    // carry client_id twice.
    FPHeaders.clear();
    FPKeyUser.clear();
    DefinirContentType();
    const std::string& id = FBoleto->Cedente().CedenteWS.ClientID;
    if (!id.empty()) FPHeaders.push_back("client_id: " + id);
}

void TBoletoW_Bancoob::DefinirAuthorization() {
    // Homologation uses the fixed token of the settings and asks for none; any other environment
    // obtains one through GerarTokenAutenticacao.
    if (FDFeSSL->Ambiente == TpcnTipoAmbiente::taHomologacao)
        FPAuthorization = "Authorization: Bearer " + FDFeSSL->TokenHomologacao;
    else FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao();
}

void TBoletoW_Bancoob::DefinirParamsOAuth() {
    DefinirCertificado();
    const TVuziCedenteWS& w = FBoleto->Cedente().CedenteWS;
    FParamsOAuth = "client_id=" + w.ClientID + "&scope=" + w.Scope + "&grant_type=client_credentials";
}

std::string TBoletoW_Bancoob::GerarTokenAutenticacao() {
    // Set again before each token request, so the constructor's choice holds even if the flag was
    // changed in between.
    if (FOAuth) FOAuth->Payload = true;
    return TBoletoWSREST::GerarTokenAutenticacao();
}

// The bank's formatted number reduced to its digits: "123-4" becomes "1234". Needs FTitulo to be
// set.
std::string TBoletoW_Bancoob::DigitosNN() { return SoDigitos(FBoleto->Banco().MontarCampoNossoNumero(*FTitulo)); }

void TBoletoW_Bancoob::DefinirURL() {
    const TVuziWebService& ws = *FDFeSSL;
    const std::string base =
        ws.Ambiente == TpcnTipoAmbiente::taProducao
            ? ws.Endereco("Sicoob.API.Producao", sicoob::kProducao) + "/cobranca-bancaria/v2"
            : ws.Endereco("Sicoob.API.Homologacao", sicoob::kHomologacao) + "/sicoob/sandbox/cobranca-bancaria/v2";
    // The bare base address stays in place for an operation without a path of its own, and for a
    // query or alteration without a title.
    FPURL = base;
    switch (ws.Operacao) {
        case TOperacao::tpInclui: FPURL = base + "/boletos"; break;
        case TOperacao::tpBaixa: FPURL = base + "/boletos/baixa"; break;
        case TOperacao::tpConsultaDetalhe: {
            if (FTitulo == nullptr) break;
            // The query wants the number with its check digit and without leading zeros: "000123"
            // with digit "4" becomes "1234". If every character is zero, the last one is kept, so
            // "0000" becomes "0" and not an empty parameter.
            std::string numero =
                SoDigitos(FTitulo->NossoNumero()) + FBoleto->Banco().CalcularDigitoVerificador(*FTitulo);
            const auto p = numero.find_first_not_of('0');
            numero = p == std::string::npos ? numero.substr(numero.empty() ? 0 : numero.size() - 1) : numero.substr(p);
            FPURL = base + "/boletos?numeroContrato=" + SoDigitos(FBoleto->Cedente().CodigoCedente) +
                    "&modalidade=1&nossoNumero=" + numero;
            break;
        }
        case TOperacao::tpAltera: {
            if (FTitulo == nullptr) break;
            using enum TVuziTipoOcorrencia;
            const char* caminho = nullptr;
            // PATCH is the rule for alterations and is set before the inner switch, where the two
            // protest cases override it. Moved after the switch, it would undo them.
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            switch (FTitulo->OcorrenciaOriginal.Tipo) {
                case toRemessaBaixar: caminho = "/boletos/baixa"; break;
                case toRemessaAlterarSeuNumero: caminho = "/boletos/seu-numero"; break;
                case toRemessaConcederDesconto:
                case toRemessaAlterarDesconto: caminho = "/boletos/descontos"; break;
                case toRemessaAlterarVencimento: caminho = "/boletos/prorrogacoes/data-vencimento"; break;
                // Ordering and cancelling a protest share one path and differ only in the method,
                // POST against DELETE. The comma joins both assignments in one statement, ahead of
                // the break.
                case toRemessaProtestar: caminho = "/boletos/protestos", FMetodoHTTP = TMetodoHTTP::htPOST; break;
                case toRemessaSustarProtesto:
                    caminho = "/boletos/protestos", FMetodoHTTP = TMetodoHTTP::htDELETE;
                    break;
                case toRemessaCobrarJurosMora:
                case toRemessaAlterarJurosMora: caminho = "/boletos/encargos/juros-mora"; break;
                case toRemessaAlterarMulta: caminho = "/boletos/encargos/multas"; break;
                case toRemessaAlterarValorAbatimento: caminho = "/boletos/abatimentos"; break;
                case toRemessaAlterarEspecieTitulo: caminho = "/boletos/especie-documento"; break;
                default: break;
            }
            // An occurrence without a path leaves FPURL at the base address.
            if (caminho != nullptr) FPURL = base + caminho;
            break;
        }
        default: break;
    }
}

// DefinirURL must run before the switch: an alteration gets its HTTP method there, while the other
// cases set theirs here. The body is emptied as well, so a query, which writes none, does not send
// that of an earlier request.
void TBoletoW_Bancoob::GerarDados() {
    if (FBoleto == nullptr) return;
    const TOperacao op = FDFeSSL->Operacao;
    DefinirURL();
    FPDadosMsg.clear();
    switch (op) {
        case TOperacao::tpInclui:
            FMetodoHTTP = TMetodoHTTP::htPOST;
            if (FTitulo != nullptr) FPDadosMsg = TJson::array({Registro()}).dump();
            break;
        case TOperacao::tpAltera:
            if (FTitulo != nullptr) FPDadosMsg = TJson::array({Alteracao()}).dump();
            break;
        case TOperacao::tpBaixa:
            FMetodoHTTP = TMetodoHTTP::htPATCH;
            if (FTitulo != nullptr) {
                TJson j = Comum(true);
                // The first text that is not empty wins: the title's own SeuNumero, then the
                // document number, then the digits of the bank's number.
                std::string seu = FTitulo->SeuNumero;
                if (seu.empty()) seu = FTitulo->NumeroDocumento;
                if (seu.empty()) seu = DigitosNN();
                j["seuNumero"] = seu;
                FPDadosMsg = TJson::array({j}).dump();
            }
            break;
        case TOperacao::tpConsultaDetalhe: FMetodoHTTP = TMetodoHTTP::htGET; break;
        default: OperacaoNaoImplementada(op);
    }
}

// The members that identify the title in every body. An unreadable contract becomes 0 and an
// unreadable modality 1, without an error. Registro passes false because it decides by itself
// whether nossoNumero is sent; write-off and alterations pass true, since they refer to a title
// the bank already has.
TJson TBoletoW_Bancoob::Comum(bool nossoNumeroSempre) {
    const TVuziCedente& c = FBoleto->Cedente();
    TJson j = TJson::object();
    j["numeroContrato"] = Inteiro32(c.CodigoCedente).value_or(0);
    j["modalidade"] = Inteiro32(c.Modalidade).value_or(1);
    if (nossoNumeroSempre) j["nossoNumero"] = Inteiro32(DigitosNN()).value_or(0);
    return j;
}

// Writes up to three discounts, each governed by its own date. Without a first date the type is 0.
// With one, a fixed amount is type 1 and a percentage type 2: a fixed 10.00 gives tipoDesconto 1
// and valorPrimeiroDesconto 10. Any other kind writes nothing for the first discount, not even the
// type.
void TBoletoW_Bancoob::Descontos(TJson& o) {
    const TVuziTitulo& t = *FTitulo;
    if (DataDefinida(t.DataDesconto)) {
        int tipo = 0;
        if (t.TipoDesconto == TVuziTipoDesconto::tdValorFixoAteDataInformada) tipo = 1;
        else if (t.TipoDesconto == TVuziTipoDesconto::tdPercentualAteDataInformada) tipo = 2;
        if (tipo != 0) {
            o["tipoDesconto"] = tipo;
            o["dataPrimeiroDesconto"] = DataHoraComFuso(t.DataDesconto);
            o["valorPrimeiroDesconto"] = NumeroJson(t.ValorDesconto);
        }
    } else {
        o["tipoDesconto"] = 0;
    }
    if (DataDefinida(t.DataDesconto2)) {
        o["dataSegundoDesconto"] = DataHoraComFuso(t.DataDesconto2);
        o["valorSegundoDesconto"] = NumeroJson(t.ValorDesconto2);
    }
    if (DataDefinida(t.DataDesconto3)) {
        o["dataTerceiroDesconto"] = DataHoraComFuso(t.DataDesconto3);
        o["valorTerceiroDesconto"] = NumeroJson(t.ValorDesconto3);
    }
}

void TBoletoW_Bancoob::Juros(TJson& o) {
    TVuziTitulo& t = *FTitulo;
    // An empty code is derived from the interest kind and stored in the title itself, so building
    // the JSON changes the title: a later change of CodigoMoraJuros has no effect here until the
    // code is emptied again. Daily amount gives "1", monthly rate "2", anything else "3".
    if (t.CodigoMora().empty())
        t.SetCodigoMora(t.CodigoMoraJuros == TVuziCodigoJuros::cjValorDia     ? "1"
                        : t.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal ? "2"
                                                                              : "3");
    // A code that is not a number becomes 0 and is sent as exempt, type 3. Numbers outside 0 to 3
    // write no interest members at all.
    const int codigo = Inteiro32(t.CodigoMora()).value_or(0);
    // Exempt goes without date or value, as the bank's table asks.
    if (codigo == 0 || codigo == 3) {
        o["tipoJurosMora"] = 3;
    } else if (codigo == 1 || codigo == 2) {
        o["tipoJurosMora"] = codigo;
        o["dataJurosMora"] = DataHoraComFuso(t.DataMoraJuros);
        o["valorJurosMora"] = NumeroJson(t.ValorMoraJuros);
    }
}

void TBoletoW_Bancoob::Multa(TJson& o) {
    const TVuziTitulo& t = *FTitulo;
    // PercentualMulta carries the figure in both cases, and MultaValorFixo says how to read it. A
    // value of 2 is sent as type 1, an amount of 2.00, when the flag is set, and as type 2, two
    // per cent, when it is not. Zero or less means no fine.
    const int tipo = t.PercentualMulta > 0 ? (t.MultaValorFixo ? 1 : 2) : 0;
    if (tipo == 0) {
        o["tipoMulta"] = 0;
        o["valorMulta"] = 0;
        return;
    }
    o["tipoMulta"] = tipo;
    // A fine without a date of its own starts on the date of the interest.
    o["dataMulta"] = DataHoraComFuso(DataDefinida(t.DataMulta) ? t.DataMulta : t.DataMoraJuros);
    o["valorMulta"] = NumeroJson(t.PercentualMulta);
}

// Builds the full registration of FTitulo, which the caller has checked for null. An account or
// title number that is not a 32-bit integer throws, so no body is produced.
TJson TBoletoW_Bancoob::Registro() {
    TVuziTitulo& t = *FTitulo;
    const TVuziCedente& c = FBoleto->Cedente();
    TJson j = Comum(false);
    // Account and check digit form one number: "1234" and "5" give 12345. A digit that is a letter
    // therefore fails the registration.
    j["numeroContaCorrente"] = InteiroOuFalha(c.Conta() + c.ContaDigito);
    j["especieDocumento"] = t.EspecieDoc;
    j["dataEmissao"] = DataHoraComFuso(t.DataDocumento);
    // This number serves only as a test: zero leaves nossoNumero out of the request. The value
    // sent comes from DigitosNN, the bank's formatted number.
    const std::int32_t nn = InteiroOuFalha(t.NossoNumero());
    if (nn > 0) j["nossoNumero"] = Inteiro32(DigitosNN()).value_or(0);
    // Here the document number comes first and SeuNumero is the fallback, while
    // identificacaoBoletoEmpresa below takes SeuNumero first. With document "100" and SeuNumero
    // "A7", seuNumero is "100" and the company identification "A7".
    std::string seu = t.NumeroDocumento;
    if (seu.empty()) seu = t.SeuNumero;
    if (seu.empty()) seu = DigitosNN();
    j["seuNumero"] = seu;
    j["identificacaoBoletoEmpresa"] = t.SeuNumero.empty() ? DigitosNN() : t.SeuNumero;
    // One code serves both issue and distribution: 1 when the bank issues the slip, 2 for every
    // other setting.
    const int emissao = c.ResponEmissao == TVuziResponEmissao::tbBancoEmite ? 1 : 2;
    j["identificacaoEmissaoBoleto"] = emissao;
    j["identificacaoDistribuicaoBoleto"] = emissao;
    j["valor"] = NumeroJson(t.ValorDocumento());
    j["dataVencimento"] = DataHoraComFuso(t.Vencimento());
    // Instalments are counted from 1, so a title without one goes as 1.
    j["numeroParcela"] = t.Parcela() < 1 ? 1 : t.Parcela();
    j["aceite"] = t.Aceite == TVuziAceiteTitulo::atSim;
    if (DataDefinida(t.DataProtesto())) {
        j["codigoProtesto"] = t.TipoDiasProtesto() == TVuziTipoDiasIntrucao::diCorridos ? 1 : 2;
        // The protest is sent as a number of days after the due date: due on the 10th with protest
        // on the 15th gives 5.
        j["numeroDiasProtesto"] = platform::daysBetween(t.Vencimento(), t.DataProtesto());
    }
    if (t.DiasDeNegativacao() > 0) {
        j["codigoNegativacao"] = 2;
        j["numeroDiasNegativacao"] = t.DiasDeNegativacao();
    }
    Descontos(j);
    Juros(j);
    Multa(j);
    const TVuziSacado& s = t.Sacado();
    // clang-format off
    j["pagador"] = {{"numeroCpfCnpj", SoDigitos(s.CNPJCPF)}, {"nome", Cortar(s.NomeSacado, kTamanhos.nome)},
                    {"endereco", Cortar(s.Logradouro + " " + s.Numero, kTamanhos.endereco)},
                    {"bairro", Cortar(s.Bairro, kTamanhos.bairro)}, {"cidade", Cortar(s.Cidade, kTamanhos.cidade)},
                    {"cep", SoDigitos(s.CEP)}, {"uf", s.UF}};
    // clang-format on
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    // The final beneficiary is sent only if it has a document. The digit count decides the person
    // type: 11 digits, the length of a CPF, give FISICA, and any other length JURIDICA.
    if (!a.CNPJCPF.empty()) {
        const std::string d = SoDigitos(a.CNPJCPF);
        // clang-format off
        j["beneficiarioFinal"] = {{"nome", a.NomeAvalista}, {"cpfCnpj", d},
                                  {"tipoPessoa", d.size() == 11 ? "FISICA" : "JURIDICA"}, {"cep", a.CEP},
                                  {"endereco", a.Logradouro}, {"bairro", a.Bairro}, {"cidade", a.Cidade},
                                  {"uf", a.UF}};
        // clang-format on
    }
    // The slip's message lines, never instruction codes.
    TJson m = TJson::array();
    // Blank lines are skipped and do not use up one of the five places: seven lines of which two
    // are blank still go out as five.
    for (const std::string& l : t.Mensagem)
        if (!text::trim(l).empty() && m.size() < kTamanhos.linhas) m.push_back(Cortar(l, kTamanhos.linha));
    // With no usable line the member is left out altogether instead of being sent with an empty
    // list.
    if (!m.empty()) j["mensagensInstrucao"] = {{"tipoInstrucao", 1}, {"mensagens", m}};
    j["gerarPdf"] = false;
    j["codigoCadastrarPIX"] = c.CedenteWS.IndicadorPix ? 1 : 0;
    return j;
}

// Adds to the common members only what the occurrence changes. Types without a case, such as
// ordering or cancelling a protest, send the common members alone, the path and method carrying
// the meaning. A new occurrence needs a case here and in DefinirURL.
TJson TBoletoW_Bancoob::Alteracao() {
    using enum TVuziTipoOcorrencia;
    const TVuziTitulo& t = *FTitulo;
    TJson j = Comum(true);
    const auto chave = [&] {
        // Trimming makes a text of blanks count as empty, so it passes on to the next candidate.
        std::string k = text::trim(t.SeuNumero);
        if (k.empty()) k = text::trim(t.NumeroDocumento);
        if (k.empty()) k = DigitosNN();
        return k;
    };
    switch (t.OcorrenciaOriginal.Tipo) {
        case toRemessaBaixar:
        case toRemessaAlterarSeuNumero: j["seuNumero"] = chave(); break;
        case toRemessaConcederDesconto:
        case toRemessaAlterarDesconto: Descontos(j); break;
        case toRemessaAlterarVencimento:
            if (DataDefinida(t.Vencimento())) j["dataVencimento"] = DataHoraComFuso(t.Vencimento());
            break;
        case toRemessaCobrarJurosMora:
        case toRemessaAlterarJurosMora: Juros(j); break;
        case toRemessaAlterarMulta: Multa(j); break;
        case toRemessaAlterarValorAbatimento:
            // A zero rebate is left out, as are an undefined due date and an empty document kind
            // in the other cases.
            if (t.ValorAbatimento != platform::Currency()) j["valorAbatimento"] = NumeroJson(t.ValorAbatimento);
            break;
        case toRemessaAlterarEspecieTitulo:
            if (!t.EspecieDoc.empty()) j["especieDocumento"] = t.EspecieDoc;
            break;
        default: break;
    }
    return j;
}

// --- reply reader

namespace {

TDateTime DataSicoob(const std::string& s) {
    // Takes day, month and year from fixed positions, so "2024-05-10T00:00:00-03:00" yields 10 May
    // 2024 and the time and offset are ignored. A short or impossible date becomes the empty date
    // instead of failing the whole reply.
    if (s.size() < 10) return kDataVazia;
    try {
        return MontarData(s.substr(8, 2), s.substr(5, 2), s.substr(0, 4));
    } catch (const Exception&) { return kDataVazia; }
}

TDateTime DataDe(const TJson& j, std::string_view nome) { return DataSicoob(LerTexto(j, nome)); }
platform::Currency Dinheiro(const TJson& j, std::string_view nome) {
    return platform::Currency::fromDouble(LerNumero(j, nome));
}

// An absent or null member is left to JsonObjeto, but one of another type throws. Both readers
// call this inside their try block, so a malformed reply makes them return false. Lista follows
// the same rule for arrays.
const TJson& Objeto(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return JsonObjeto(j, nome);
    if (!m->is_object()) throw Exception("membro não é objeto: " + std::string(nome));
    return *m;
}

const TJson& Lista(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return JsonLista(j, nome);
    if (!m->is_array()) throw Exception("membro não é lista: " + std::string(nome));
    return *m;
}

void Identificacao(const TJson& o, TVuziBoletoRetornoWS& r) {
    auto& id = r.DadosRet.IDBoleto;
    auto& t = r.DadosRet.TituloRet;
    // The three identifiers are kept in two places, IDBoleto and TituloRet, and have to stay
    // equal.
    id.CodBarras = t.CodBarras = LerTexto(o, "codigoBarras");
    id.LinhaDig = t.LinhaDig = LerTexto(o, "linhaDigitavel");
    id.NossoNum = t.NossoNumero = LerTexto(o, "nossoNumero");
}

// The payer of a reply; the street and document members are named differently by each reply.
void Pagador(const TJson& p, TVuziBoletoSacadoRet& s, const char* rua, const char* documento) {
    s.NomeSacado = LerTexto(p, "nome");
    s.Cidade = LerTexto(p, "cidade");
    s.UF = LerTexto(p, "uf");
    s.Bairro = LerTexto(p, "bairro");
    s.CEP = LerTexto(p, "cep");
    s.Numero = LerTexto(p, "numero");
    s.Logradouro = LerTexto(p, rua);
    s.CNPJCPF = LerTexto(p, documento);
}

// The amount after the first "R$"; "." and "," both separate, the last one is the decimal point.
platform::Currency ValorDoHistorico(const std::string& descricao) {
    const auto p = descricao.find("R$");
    if (p == std::string::npos) return {};
    std::string v = text::trim(descricao.substr(p + 2));
    // For "Valor R$ 1.234,56" the text after the sign is "1.234,56". The comma is the last
    // separator and becomes the point, the earlier dot is dropped, and "1234.56" is parsed. A
    // description without "R$", or whose remainder does not parse, gives zero.
    const auto ultimo = v.find_last_of(".,");
    std::string limpo;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '.' || v[i] == ',') {
            if (i == ultimo) limpo += '.';
        } else {
            limpo += v[i];
        }
    }
    try {
        return platform::Currency::parse(limpo);
    } catch (const Exception&) { return {}; }
}

}  // namespace

// True means the reply was understood, not that the bank accepted the title: rejections also
// return true, and the caller finds them in ListaRejeicao. An empty body is true as well. False
// comes from an exception while reading, and whatever had been filled by then stays in the record.
bool TRetornoEnvio_Bancoob::LerRetorno(TVuziBoletoRetornoWS& r) {
    const TOperacao op = FVuziBoleto.Configuracoes().WebService.Operacao;
    r.HTTPResultCode = FHTTPResultCode;
    r.JSONEnvio = FEnvWS;
    r.Header.Operacao = op;
    if (text::trim(FRetWS).empty()) return true;
    try {
        const TJson& j = RespostaJson();
        if (const TJson* res = JsonMembro(j, "resultado")) r.JSON = res->dump();
        const int s = FHTTPResultCode;
        // Status 207 carries one status per title. Elements with code "200" succeeded and are
        // skipped; each other one becomes a rejection. If all succeeded, reading goes on below as
        // for a plain success.
        if (s == 207) {
            for (const TJson& e : Lista(j, "resultado")) {
                const TJson& st = Objeto(e, "status");
                if (LerTexto(st, "codigo") == "200") continue;
                TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                x.Codigo = LerTexto(st, "codigo");
                x.Mensagem = LerTexto(st, "mensagem");
            }
        } else if (s == 400 || s == 406 || s == 500) {
            // With these statuses the errors come in a list of their own, beside no title data,
            // and each entry becomes one rejection.
            for (const TJson& e : Lista(j, "mensagens")) {
                TVuziBoletoRejeicao& x = r.CriarRejeicaoLista();
                x.Codigo = LerTexto(e, "codigo");
                x.Mensagem = LerTexto(e, "mensagem");
            }
        }
        if (!r.ListaRejeicao().empty()) return true;
        auto& t = r.DadosRet.TituloRet;
        if (op == TOperacao::tpInclui) {
            const TJson& lista = Lista(j, "resultado");
            // An empty list counts as an unreadable reply: the exception is caught at the end of
            // this method and turned into false. The check also protects the access to the first
            // element. Only that one is read, as each request registers a single title.
            if (lista.empty()) throw Exception("resposta sem resultado");
            const TJson& b = Objeto(lista.at(0), "boleto");
            Identificacao(b, r);
            r.DadosRet.IDBoleto.URLPDF = LerTexto(b, "pdfBoleto");
            // The one QR code text fills both fields.
            t.EMV = t.UrlPix = LerTexto(b, "qrCode");
            t.Vencimento = DataDe(b, "dataVencimento");
            t.SeuNumero = LerTexto(b, "seuNumero");
            t.EspecieDoc = LerTexto(b, "especieDocumento");
            t.DataDocumento = DataDe(b, "dataEmissao");
            t.ValorDocumento = Dinheiro(b, "valor");
            t.ValorDesconto = Dinheiro(b, "valorPrimeiroDesconto");
        } else if (op == TOperacao::tpConsultaDetalhe) {
            const TJson& b = Objeto(j, "resultado");
            Identificacao(b, r);
            r.indicadorContinuidade = false;
            t.Vencimento = DataDe(b, "dataVencimento");
            t.ValorDocumento = Dinheiro(b, "valor");
            t.EspecieDoc = LerTexto(b, "especieDocumento");
            // The reverse of Multa: for type 1 PercentualMulta receives the amount and
            // MultaValorFixo is set, for type 2 it receives the rate. Exempt arrives as 3. Any
            // other type leaves the fine's code, flag and date untouched.
            switch (LerInteiroJson(b, "tipoMulta")) {
                case 1:
                    t.CodigoMulta = TVuziCodigoMulta::cmValorFixo;
                    t.PercentualMulta = LerNumero(b, "valorMulta");
                    t.MultaValorFixo = true;
                    t.DataMulta = DataDe(b, "dataMulta");
                    break;
                case 2:
                    t.CodigoMulta = TVuziCodigoMulta::cmPercentual;
                    t.PercentualMulta = LerNumero(b, "valorMulta");
                    t.MultaValorFixo = false;
                    t.DataMulta = DataDe(b, "dataMulta");
                    break;
                case 3:
                    t.CodigoMulta = TVuziCodigoMulta::cmIsento;
                    t.PercentualMulta = 0;
                    break;
                default: break;
            }
            // The same figure is copied for either kind, so CodigoMulta has to be consulted to
            // know whether it is money or a percentage.
            t.ValorMulta = platform::Currency::fromDouble(t.PercentualMulta);
            const long long juros = LerInteiroJson(b, "tipoJurosMora");
            // These are the codes Juros sends: 1 for an amount per day, 2 for a monthly rate, 3
            // for exempt, which is read without a date.
            if (juros == 1 || juros == 2) {
                t.CodigoMoraJuros = juros == 1 ? TVuziCodigoJuros::cjValorDia : TVuziCodigoJuros::cjTaxaMensal;
                t.ValorMoraJuros = Dinheiro(b, "valorJurosMora");
                t.DataMoraJuros = DataDe(b, "dataJurosMora");
            } else if (juros == 3) {
                t.CodigoMoraJuros = TVuziCodigoJuros::cjIsento;
                t.ValorMoraJuros = Dinheiro(b, "valorJurosMora");
            }
            t.SeuNumero = LerTexto(b, "seuNumero");
            t.DataRegistro = DataDe(b, "dataEmissao");
            const std::string situacao = LerTexto(b, "situacaoBoleto");
            t.EstadoTituloCobranca = situacao;
            const std::string s2 = text::upper(situacao);
            // Compared in upper case, so the bank's capitalisation does not matter. A situation
            // not listed leaves the code unset, while EstadoTituloCobranca still holds the bank's
            // own text.
            if (s2 == "EM ABERTO") t.CodigoEstadoTituloCobranca = "1";
            else if (s2 == "BAIXADO" || s2 == "CANCELADO") t.CodigoEstadoTituloCobranca = "7";
            else if (s2 == "LIQUIDADO") t.CodigoEstadoTituloCobranca = "6";
            t.UrlPix = t.EMV = LerTexto(b, "qrCode");
            Pagador(Objeto(b, "pagador"), t.Sacado, "endereco", "numeroCpfCnpj");
            if (situacao == "Liquidado") {
                for (const TJson& h : Lista(b, "listaHistorico")) {
                    // Only history entries of type 6 supply the payment. Each one overwrites the
                    // date and amount of the one before, so with several the last in the list
                    // counts. The amount is reset first, so an entry without "R$" in its
                    // description leaves zero.
                    if (LerInteiroJson(h, "tipoHistorico") != 6) continue;
                    t.DataBaixa = DataDe(h, "dataHistorico");
                    t.ValorPago = {};
                    const std::string d = LerTexto(h, "descricaoHistorico");
                    if (d.find("R$") != std::string::npos) t.ValorPago = ValorDoHistorico(d);
                }
            }
        }
    } catch (const std::exception&) { return false; }
    return true;
}

// Reads a listing into one record per title. Rejections go to the first record and end the
// reading. An exception returns false but does not remove the records already added.
bool TRetornoEnvio_Bancoob::LerListaRetorno() {
    TVuziBoletoRetornoWS& primeiro = PrimeiroDaLista();
    if (text::trim(FRetWS).empty()) return true;
    try {
        const TJson& j = RespostaJson();
        // The type is tested before the member is read, because the body may be something other
        // than an object. An error status without a code is not a rejection here and goes on to
        // the list below.
        if ((FHTTPResultCode == 400 || FHTTPResultCode == 404) && j.is_object() && !LerTexto(j, "codigo").empty()) {
            TVuziBoletoRejeicao& x = primeiro.CriarRejeicaoLista();
            x.Codigo = LerTexto(j, "codigo");
            x.Versao = LerTexto(j, "parametro");
            x.Mensagem = LerTexto(j, "mensagem");
        }
        if (!primeiro.ListaRejeicao().empty()) return true;
        bool usarPrimeiro = true;
        for (const TJson& e : Lista(j, "content")) {
            // The first title goes into the record already obtained and only later ones create a
            // new one. Three titles thus use that record plus two more; creating one each time
            // would leave an empty record at the head.
            TVuziBoletoRetornoWS& r = usarPrimeiro ? primeiro : FVuziBoleto.CriarRetornoWebNaLista();
            usarPrimeiro = false;
            Identificacao(e, r);
            r.indicadorContinuidade = false;
            auto& t = r.DadosRet.TituloRet;
            t.Vencimento = DataDe(e, "dataVencimento");
            t.ValorDocumento = Dinheiro(e, "valorNominal");
            t.ValorAtual = LerNumero(e, "valorNominal");
            t.ValorPago = Dinheiro(e, "valorTotalRecebimento");
            t.ValorMoraJuros = Dinheiro(Objeto(e, "mora"), "valor");
            t.PercentualMulta = LerNumero(Objeto(e, "multa"), "taxa");
            t.SeuNumero = LerTexto(e, "seuNumero");
            t.DataRegistro = DataDe(e, "dataEmissao");
            const std::string situacao = LerTexto(e, "situacao");
            t.EstadoTituloCobranca = situacao;
            // The listing gives a single date for the situation, used for both movement and
            // credit.
            t.DataMovimento = t.DataCredito = DataDe(e, "dataHoraSituacao");
            // The listing names the street "logradouro" and the document "cpfCnpj", where the
            // detailed query has "endereco" and "numeroCpfCnpj".
            Pagador(Objeto(e, "pagador"), t.Sacado, "logradouro", "cpfCnpj");
            if (situacao == "CANCELADO" || situacao == "EXPIRADO" || situacao == "Liquidado") {
                t.ValorPago = Dinheiro(e, "valorNominal");
                t.DataBaixa = DataDe(e, "dataHoraSituacao");
            }
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
