/*
 * Registers bank slips online: a computed slip becomes the registration engine's component, is
 * sent to the bank, and the checked answer is stored on the receivable. The bank's row and
 * BoletoWS.ini supply the settings for CriarBoletoAPI; RegistrarBoletoAPI then sends its result
 * through TVuziBoletoAPI::Enviar. ConferirRegistroAPI builds the same component beforehand,
 * without a number, to test a title. The instruction codes 9000 to 9004 link the slip's
 * occurrence, the log row and the check that a title is registered once. Nothing here commits, so
 * the caller's transaction decides what remains.
 */
#include "documents/UVuziBoletoAPI.h"

#include "boleto/bancos/Bancos.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/ws/BoletoConversao.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/db/Db.h"
#include "platform/ini/IniFile.h"
#include "foundation/UFuncoes.h"

#include <algorithm>
#include <filesystem>

namespace documents {

namespace reg = boleto::registro;
using boleto::TkwTitulo;
using platform::db::Query;

namespace {

// The engine works with date and time; a slip's date becomes midnight of that day.
reg::TDateTime Instante(platform::Date d) { return platform::combine(d, platform::TimeOfDay{0}); }

// Used for the log texts, with a decimal comma; the titles sent to the bank carry their Currency
// values instead.
std::string Valor(platform::Currency v) { return platform::formatFloat("0.00", v.toDouble(), ',', '.'); }
std::string Dia(reg::TDateTime d) { return reg::FormatarData(d, "dd/mm/yyyy"); }
// The banks register no title already due.
std::string VencimentoAnterior(reg::TDateTime d) { return "vencimento " + Dia(d) + " anterior à data de hoje"; }

// Banco do Brasil's and Sicoob's tables of kinds (the others read the same letters or none).
std::string EspecieFebraban(boleto::TEspecieDocumento e) {
    using E = boleto::TEspecieDocumento;
    // Every title gets this code first; for banks 33, 341 and 104 CriarBoletoAPI then replaces it
    // with the one from EspecieSigla. A kind without a case becomes "OU".
    switch (e) {
        case E::edCheque: return "CH";
        case E::edDuplicataMercantil: return "DM";
        case E::edDuplicataMercantialIndicacao: return "DMI";
        case E::edDuplicataServico: return "DS";
        case E::edDuplicataServicoIndicacao: return "DSI";
        case E::edDuplicataRural: return "DR";
        case E::edLetraCambio: return "LC";
        case E::edNotaCreditoComercial: return "NCC";
        case E::edNotaCreditoExportacao: return "NCE";
        case E::edNotaCreditoIndustrial: return "NCI";
        case E::edNotaCreditoRural: return "NCR";
        case E::edNotaPromissoria: return "NP";
        case E::edNotaPromissoriaRural: return "NPR";
        case E::edTriplicataMercantil: return "TM";
        case E::edTriplicataServico: return "TS";
        case E::edNotaSeguro: return "NS";
        case E::edRecibo: return "RC";
        case E::edFatura: return "FAT";
        case E::edNotaDebito: return "ND";
        case E::edApoliceSeguro: return "AP";
        case E::edMensalidadeEscolar: return "ME";
        case E::edParcelaConsorcio: return "PC";
        default: return "OU";
    }
}

// Itaú's, Santander's and Caixa's services take the kind by its letters; a kind they do not list goes
// empty and becomes their "other" kind.
std::string EspecieSigla(boleto::TEspecieDocumento e, std::int32_t pBanco) {
    using E = boleto::TEspecieDocumento;
    switch (e) {
        case E::edDuplicataMercantil:
        case E::edDuplicataMercantialIndicacao: return "DM";
        case E::edDuplicataServico:
        // The same letters differ by bank: "NS" is a service slip for bank 33, but an insurance
        // note for 341 and 104 further down.
        case E::edDuplicataServicoIndicacao: return pBanco == 33 ? "NS" : "DS";
        case E::edNotaPromissoria:
        case E::edNotaPromissoriaRural: return "NP";
        case E::edRecibo: return pBanco == 104 ? "RC" : "REC";
        case E::edLetraCambio: return pBanco == 341 || pBanco == 104 ? "LC" : "";
        case E::edNotaDebito: return pBanco == 341 || pBanco == 104 ? "ND" : "";
        case E::edNotaSeguro: return pBanco == 341 || pBanco == 104 ? "NS" : "";
        default: return {};
    }
}

// The engine's bank kind and service version of the accounts that register online.
struct TServicoBanco {
    // The defaults stand for a bank without online registration; a null version leaves the
    // engine's own version in place.
    reg::TVuziTipoCobranca Tipo = reg::TVuziTipoCobranca::cobNenhum;
    const char* Versao = nullptr;
};
TServicoBanco ServicoDoBanco(std::int32_t pBanco) {
    const boleto::bancos::TBanco* banco = boleto::bancos::BancoDoNumero(pBanco);
    // An unknown bank and one that does not register online get the same empty answer, so callers
    // need not tell them apart.
    if (banco == nullptr || banco->Online.Tipo == reg::TVuziTipoCobranca::cobNenhum) return {};
    return {banco->Online.Tipo, *banco->Online.Versao != '\0' ? banco->Online.Versao : nullptr};
}

// The way back from CodigoInstrucao. Any other code, 9000 and an empty one included, means a
// registration.
reg::TVuziTipoOcorrencia OcorrenciaAPI(const std::string& codigo) {
    using T = reg::TVuziTipoOcorrencia;
    if (codigo == "9001") return T::toRemessaBaixar;
    if (codigo == "9002") return T::toRemessaConcederAbatimento;
    if (codigo == "9003") return T::toRemessaConcederDesconto;
    if (codigo == "9004") return T::toRemessaAlterarVencimento;
    return T::toRemessaRegistrar;
}

void PreencherSacadoAPI(reg::TVuziSacado& d, const boleto::TkwPessoa& s) {
    d.NomeSacado = s.Nome;
    d.CNPJCPF = s.NumeroCPFCGC;
    d.Logradouro = s.Endereco().Rua;
    d.Numero = s.Endereco().Numero;
    d.Bairro = s.Endereco().Bairro;
    d.Cidade = s.Endereco().Cidade;
    d.UF = std::string(s.Endereco().Estado);
    d.CEP = std::string(s.Endereco().CEP);
}

// Copies the slip into the engine's title. The nosso número comes as a parameter because
// ConferirRegistroAPI builds a title before it has one and passes it empty.
void PreencherTituloAPI(reg::TVuziTitulo& t, const TkwTitulo& s, const std::string& pNossoNumero) {
    t.EspecieDoc = EspecieFebraban(s.EspecieDocumento);
    t.OcorrenciaOriginal.Tipo = OcorrenciaAPI(s.OcorrenciaOriginal);
    t.SetVencimento(Instante(s.DataVencimento));
    t.DataDocumento = Instante(s.DataDocumento);
    t.NumeroDocumento = s.NumeroDocumento;
    // Appended to the messages already in the title, not put in their place.
    t.Mensagem.insert(t.Mensagem.end(), s.Instrucoes().begin(), s.Instrucoes().end());
    // The kind of what the slip computed: the account's monthly percentage (CODMORA 1) or a value per
    // day; a slip without interest is exempt at the bank, not charged 0 a day.
    if (s.ValorMoraJuros <= platform::Currency()) t.CodigoMoraJuros = reg::TVuziCodigoJuros::cjIsento;
    else if (s.TipoJuros == boleto::TTipoJuros::tiPercentualJuros)
        t.CodigoMoraJuros = reg::TVuziCodigoJuros::cjTaxaMensal;
    else t.CodigoMoraJuros = reg::TVuziCodigoJuros::cjValorDia;
    t.EspecieMod = "R$";
    // The discount's date is copied below in any case; this type is what tells whether there is a
    // discount at all.
    t.TipoDesconto = s.ValorDesconto > platform::Currency() ? reg::TVuziTipoDesconto::tdValorFixoAteDataInformada
                                                            : reg::TVuziTipoDesconto::tdNaoConcederDesconto;
    // The slip's four detail lists become one, in this order.
    for (const auto* lista : {&s.DetalheBoleto(), &s.DetalheBoleto_2(), &s.DetalheBoleto_3(), &s.DetalheBoleto_4()})
        t.Detalhamento.insert(t.Detalhamento.end(), lista->begin(), lista->end());
    t.Aceite = s.AceiteDocumento == boleto::TAceiteDocumento::adSim ? reg::TVuziAceiteTitulo::atSim
                                                                    : reg::TVuziAceiteTitulo::atNao;
    t.DataProcessamento = Instante(s.DataProcessamento);
    t.SetCarteira(s.Carteira);
    t.SetNossoNumero(pNossoNumero);
    t.SetValorDocumento(s.ValorDocumento);
    t.ValorAbatimento = s.ValorAbatimento;
    t.LocalPagamento = s.LocalPagamento();
    t.ValorMoraJuros = s.ValorMoraJuros;
    t.ValorDesconto = s.ValorDesconto;
    t.DataMoraJuros = Instante(s.DataMoraJuros);
    t.DataDesconto = Instante(s.DataDesconto);
    t.DataAbatimento = Instante(s.DataAbatimento);
    t.SetDataProtesto(Instante(s.DataProtesto));
    t.PercentualMulta = s.PercMultaAtraso.toDouble();
    t.Verso = s.ImprimeFrenteVerso;
    t.SeuNumero = s.SeuNumero;
    PreencherSacadoAPI(t.Sacado(), s.Sacado);
}

// The bank's first words about a failed send: a rejection, the reply's message, the transport's.
std::string MotivoFalha(reg::TVuziBoleto& b, const std::string& pMensagem) {
    // Replies are taken in order, and within each one a rejection comes before the general
    // message. A rejection with code 12 and the text "CEP inválido" gives "12 - CEP inválido"; one
    // with neither code nor text is passed over.
    for (int i = 0; i < b.TotalListaRetornoWeb(); ++i) {
        auto& r = b.GetListaRetornoWeb(i);
        for (const auto& rej : r.ListaRejeicao()) {
            std::string m = rej->Mensagem;
            if (!rej->Codigo.empty()) m = rej->Codigo + " - " + m;
            if (!rej->Mensagem.empty() || !rej->Codigo.empty()) return m;
        }
        if (!r.MsgRetorno.empty()) return r.MsgRetorno;
    }
    // The exception's text counts only when no reply explained the failure; the bare HTTP status
    // comes after it, and 0 means that there was none.
    if (!pMensagem.empty()) return pMensagem;
    if (b.TotalListaRetornoWeb() > 0 && b.GetListaRetornoWeb(0).HTTPResultCode != 0)
        return "HTTP " + std::to_string(b.GetListaRetornoWeb(0).HTTPResultCode);
    return "sem resposta do banco (tempo esgotado ou falha na conexão)";
}

// "000123" becomes "123". A number made of zeros becomes empty, which the callers treat as no
// number.
std::string SemZerosAEsquerda(const std::string& digitos) {
    const std::size_t p = digitos.find_first_not_of('0');
    return p == std::string::npos ? std::string() : digitos.substr(p);
}

// The title's nosso número in the forms a bank answers it: as numbered here and in the bank's field
// (with the bank's prefixes), each with or without its check digit; digits without leading zeros.
std::vector<std::string> FormasNossoNumero(reg::TVuziBoleto& b, const reg::TVuziTitulo& t) {
    // The engine may throw when it cannot compute a form for this title. That form is then empty
    // and dropped, so the comparison goes on with the others; by this time the bank has already
    // answered.
    const auto tentar = [](auto&& f) {
        try {
            return quenzo::SomenteNumeros(f());
        } catch (const std::exception&) { return std::string(); }
    };
    const std::string numero = quenzo::SomenteNumeros(t.NossoNumero());
    const std::string campo = tentar([&] { return b.Banco().MontarCampoNossoNumero(t); });
    const std::string dv = tentar([&] { return b.Banco().CalcularDigitoVerificador(t); });
    std::vector<std::string> formas;
    // With number 123, check digit 4 and field 109123 the forms are 123, 1234, 109123 and 1091234.
    // If the field already ends in its digit, as in 1091234, the last entry adds 109123.
    // Duplicates do no harm, as the list is only searched.
    for (const std::string& f :
         {numero, numero + dv, campo, campo + dv,
          !dv.empty() && campo.ends_with(dv) ? campo.substr(0, campo.size() - dv.size()) : std::string()})
        if (const std::string n = SemZerosAEsquerda(f); !n.empty()) formas.push_back(n);
    return formas;
}

// The bank's answer is about this title: its nosso número is the title's, and its bar code (or its
// line's) carries that number besides the title's bank, due date and amount. "" when they agree.
std::string ConferirResposta(reg::TVuziBoleto& b, const reg::TVuziTitulo& t, std::int32_t pBanco,
                             const std::string& pNossoNumero, const std::string& pCodBarras,
                             const std::string& pLinhaDig) {
    const std::string numero = SemZerosAEsquerda(quenzo::SomenteNumeros(pNossoNumero));
    const std::vector<std::string> formas = FormasNossoNumero(b, t);
    // The bank's form may lead with its modality (one or two digits) before the number zero-filled.
    const auto comModalidade = [&](const std::string& f) {
        // For the form 123, the answer 1000123 leaves "1000" in front: one leading digit and three
        // zeros, accepted. 10123 leaves "10", with a single zero, and is refused. At least two
        // zeros are asked for, so that a longer number that merely ends in the same digits does
        // not pass.
        if (numero.size() <= f.size() + 1 || !numero.ends_with(f)) return false;
        const std::string resto = numero.substr(0, numero.size() - f.size());
        const std::size_t zeros = resto.find_last_not_of('0');
        return zeros != std::string::npos && zeros <= 1 && resto.size() >= zeros + 3;
    };
    // An answer that is empty or all zeros is a mismatch too.
    if (numero.empty() || std::none_of(formas.begin(), formas.end(),
                                       [&](const std::string& f) { return f == numero || comModalidade(f); }))
        return "nosso número " + pNossoNumero + " na resposta, não " + t.NossoNumero();
    // The bar code may carry the face value or, with an abatement, the net one: 100.00 less 10.00
    // also admits 90.00.
    std::vector<platform::Currency> valores{t.ValorDocumento()};
    if (t.ValorAbatimento > platform::Currency()) valores.push_back(t.ValorDocumento() - t.ValorAbatimento);
    // The bank goes in as three digits, the way a bar code begins. An empty result here is the
    // empty result of the whole check.
    return boleto::ConferirCodigoBarras(pCodBarras, pLinhaDig, boleto::NDigitado(std::to_string(pBanco), 3),
                                        t.Vencimento(), valores, numero);
}

}  // namespace

// The file is optional: without it the result is simply empty. The test uses an error code, so a
// folder that cannot be read counts as a missing file and does not throw.
TEnderecosBancos LerEnderecosBancos(const std::string& pPasta) {
    TEnderecosBancos r;
    const std::filesystem::path arquivo = std::filesystem::path(pPasta) / "BoletoWS.ini";
    std::error_code erro;
    if (!std::filesystem::is_regular_file(arquivo, erro)) return r;
    const platform::ini::IniFile ini = platform::ini::IniFile::load(arquivo);
    // The keys are taken as they stand in the file, and CriarBoletoAPI hands the whole map to the
    // web service settings.
    for (const std::string& chave : ini.keys("Enderecos")) r.Enderecos[chave] = ini.readString("Enderecos", chave);
    r.ArquivoCAs = ini.readString("TLS", "ArquivoCAs");
    return r;
}

// Looks the account up by the bank's number, not by the row's own key. If several rows match, the
// one with the lowest CODBANCO is used.
TInformacoesBanco CarregarConfigBancoAPI(platform::db::Database& pBanco, platform::db::Transaction& pTransacao,
                                         std::int32_t pNroBanco) {
    Query q(pBanco, pTransacao);
    q.setSql(
        "select CLIENT_ID, CLIENT_SECRET, CLIENT_USER, SCOPE, POSICOES, CODMORA, CONVENIO, TIPO_LAYOUT, "
        "OPERACAO_BANC, TIPO_AMBIENTE, SSL_LIB, SSL_TYPE, CRYPT_LIB, HTTP_LIB, XML_SIGN_LIB, VARIACAO_CARTEIRA, "
        "ARQUIVO_CRT, ARQUIVO_KEY from BANCOS where NROBANCO = :NROBANCO and MODELO_COMUNICACAO = :MODELO "
        "order by CODBANCO");
    q.set("NROBANCO", pNroBanco).set("MODELO", 1);
    q.open();
    TInformacoesBanco i;
    // No matching row is not an error here: the caller receives a struct with its default values.
    if (q.eof()) return i;
    // Both helpers read the one row the query stands on, so the query must stay open until the
    // last field is copied.
    const auto t = [&](const char* c) { return q.field(c).asString(); };
    const auto n = [&](const char* c) { return q.field(c).asInt(); };
    i.CLIENT_ID = t("CLIENT_ID"), i.CLIENT_SECRET = t("CLIENT_SECRET"), i.CLIENT_USER = t("CLIENT_USER");
    i.SCOPE = t("SCOPE"), i.CONVENIO = t("CONVENIO"), i.TIPO_LAYOUT = t("TIPO_LAYOUT");
    i.TIPO_AMBIENTE = t("TIPO_AMBIENTE"), i.VARIACAO_CARTEIRA = t("VARIACAO_CARTEIRA");
    i.POSICOES = n("POSICOES"), i.CODMORA = n("CODMORA"), i.OPERACAO_BANC = n("OPERACAO_BANC");
    i.SSL_LIB = n("SSL_LIB"), i.SSL_TYPE = n("SSL_TYPE"), i.CRYPT_LIB = n("CRYPT_LIB"), i.HTTP_LIB = n("HTTP_LIB");
    i.XML_SIGN_LIB = n("XML_SIGN_LIB");
    i.ARQUIVO_CRT = t("ARQUIVO_CRT"), i.ARQUIVO_KEY = t("ARQUIVO_KEY");
    return i;
}

// Builds a component with exactly one title and sends nothing. The caller owns the result and may
// test it or send it.
std::unique_ptr<reg::TVuziBoleto> CriarBoletoAPI(const TkwTitulo& ATitulo, const std::string& pNossoNumero,
                                                 const TInformacoesBanco& pInfo, const TEnderecosBancos& pEnderecos,
                                                 bool AIndicadorPix) {
    auto b = std::make_unique<reg::TVuziBoleto>();
    // A reference into the component's own list; it is filled near the end, once the bank and the
    // account are set.
    reg::TVuziTitulo& titulo = b->CriarTituloNaLista();

    // The code is compared as a number from here on, so "033" and 33 are the same bank. A code
    // that does not start with a number throws.
    const std::int32_t banco = std::stoi(ATitulo.Cedente().ContaBancaria().Banco.Codigo());
    const TServicoBanco servico = ServicoDoBanco(banco);
    b->Banco().SetTipoCobranca(servico.Tipo);
    b->Banco().SetLocalPagamento(ATitulo.LocalPagamento());

    b->Configuracoes().Arquivos.PathGravarRegistro.clear();
    b->PrefixArqRemessa.clear();
    b->ImprimirMensagemPadrao = false;
    b->RemoveAcentosArqRemessa = false;
    // Any other number of positions leaves the component's initial layout.
    if (pInfo.POSICOES == 240) b->LayoutRemessa = reg::TVuziLayoutRemessa::c240;
    if (pInfo.POSICOES == 400) b->LayoutRemessa = reg::TVuziLayoutRemessa::c400;
    // "H" selects the bank's test environment here and in the web service below; the two must
    // agree. Any other value, an empty one included, means production.
    b->Homologacao = pInfo.TIPO_AMBIENTE == "H";
    b->DataArquivo = reg::Agora();

    reg::TVuziWebService& ws = b->Configuracoes().WebService;
    ws.Ambiente = pInfo.TIPO_AMBIENTE == "H" ? reg::TpcnTipoAmbiente::taHomologacao : reg::TpcnTipoAmbiente::taProducao;
    const std::string& oc = ATitulo.OcorrenciaOriginal;
    // Follows the same codes as OcorrenciaAPI: 9001 writes the title off, 9002 to 9004 change it,
    // and anything else registers it. A new code has to be added in both places.
    ws.Operacao = oc == "9001"                                   ? reg::TOperacao::tpBaixa
                  : oc == "9002" || oc == "9003" || oc == "9004" ? reg::TOperacao::tpAltera
                                                                 : reg::TOperacao::tpInclui;
    // Without a version in the bank's table the web service keeps the one it starts with.
    if (servico.Versao != nullptr) ws.VersaoDF = servico.Versao;
    ws.Enderecos = pEnderecos.Enderecos;
    ws.ArquivoCAs = pEnderecos.ArquivoCAs;
    ws.ArquivoCRT = pInfo.ARQUIVO_CRT;
    ws.ArquivoKEY = pInfo.ARQUIVO_KEY;

    const auto& sc = ATitulo.Cedente();
    reg::TVuziCedente& c = b->Cedente();
    c.SetAgencia(sc.ContaBancaria().CodigoAgencia);
    c.AgenciaDigito = sc.ContaBancaria().DigitoAgencia;
    c.SetConta(sc.ContaBancaria().NumeroConta);
    c.ContaDigito = sc.ContaBancaria().DigitoConta;
    // Itaú's account digit is the one of agency and account together, which its service asks for.
    c.DigitoVerificadorAgenciaConta = banco == 341 ? sc.ContaBancaria().DigitoConta : "0";
    c.Convenio = pInfo.CONVENIO;
    // An account without a variation has none: Sicoob's service then takes its default modality.
    if (!platform::text::trim(pInfo.VARIACAO_CARTEIRA).empty())
        c.Modalidade = boleto::NDigitado(pInfo.VARIACAO_CARTEIRA, 3);
    c.TipoDocumento = 1;
    c.IdentDistribuicao = reg::TVuziIdentDistribuicao::tbClienteDistribui;
    c.ResponEmissao = reg::TVuziResponEmissao::tbCliEmite;
    c.TipoCarteira = reg::TVuziTipoCarteira::tctSimples;
    c.CodigoCedente = sc.CodigoCedente;
    if (!sc.NumeroCPFCGC.empty()) c.SetCNPJCPF(sc.NumeroCPFCGC);
    c.Nome = sc.Nome;
    c.Logradouro = sc.Endereco().Rua;
    c.NumeroRes = sc.Endereco().Numero;
    c.Complemento = sc.Endereco().Complemento;
    c.Bairro = sc.Endereco().Bairro;
    c.Cidade = sc.Endereco().Cidade;
    c.UF = std::string(sc.Endereco().Estado);
    c.CEP = std::string(sc.Endereco().CEP);
    c.Operacao = std::string(1, static_cast<char>(ATitulo.Operacao()));
    // An operation without a case, such as 2, leaves the component's initial value.
    switch (pInfo.OPERACAO_BANC) {
        case 1: c.CaracTitulo = reg::TVuziCaracTitulo::tcSimples; break;
        case 3: c.CaracTitulo = reg::TVuziCaracTitulo::tcCaucionada; break;
        case 4: c.CaracTitulo = reg::TVuziCaracTitulo::tcDescontada; break;
        case 5: c.CaracTitulo = reg::TVuziCaracTitulo::tcSimplesRapComReg; break;
        case 6: c.CaracTitulo = reg::TVuziCaracTitulo::tcCaucionadaRapComReg; break;
        default: break;
    }
    // Fourteen digits are a CNPJ and so a company; any other length, an empty document included,
    // is treated as a person.
    c.SetTipoInscricao(quenzo::SomenteNumeros(sc.NumeroCPFCGC).size() == 14 ? reg::TVuziPessoa::pJuridica
                                                                            : reg::TVuziPessoa::pFisica);
    c.CedenteWS.ClientID = pInfo.CLIENT_ID;
    c.CedenteWS.ClientSecret = pInfo.CLIENT_SECRET;
    c.CedenteWS.KeyUser = pInfo.CLIENT_USER;
    c.CedenteWS.Scope = pInfo.SCOPE;
    c.CedenteWS.IndicadorPix = AIndicadorPix;

    // Must run before the lines below, which replace some of what it sets, the kind of document
    // among them.
    PreencherTituloAPI(titulo, ATitulo, pNossoNumero);
    if (banco == 33 || banco == 341 || banco == 104) titulo.EspecieDoc = EspecieSigla(ATitulo.EspecieDocumento, banco);
    // Caixa's service returns a slip without protest after the days the account gives.
    if (banco == 104) titulo.DataBaixa = Instante(ATitulo.DataBaixa);
    // Only Itaú's service takes the slip's instruction codes (as codes of its own); every other bank
    // takes message lines, which come from the slip's instruction texts.
    if (banco == 341) {
        // Zero means no instruction, so the text stays as the title has it instead of becoming
        // "0".
        if (ATitulo.Instrucao1 != 0) titulo.Instrucao1 = std::to_string(ATitulo.Instrucao1);
        if (ATitulo.Instrucao2 != 0) titulo.Instrucao2 = std::to_string(ATitulo.Instrucao2);
    }
    return b;
}

// These numbers are stored as NROINST and looked up again by RegistradoOnline, so changing one
// would hide the registrations already logged under it. An occurrence without a code gives 0.
std::int32_t CodigoInstrucao(reg::TVuziTipoOcorrencia pTipo) {
    using T = reg::TVuziTipoOcorrencia;
    switch (pTipo) {
        case T::toRemessaRegistrar: return 9000;
        case T::toRemessaBaixar: return 9001;
        case T::toRemessaConcederAbatimento: return 9002;
        case T::toRemessaConcederDesconto: return 9003;
        case T::toRemessaAlterarVencimento: return 9004;
        default: return 0;
    }
}

// Turns the bank's replies into text blocks, which RegistrarBoletoAPI joins for LOG_ENVIO. It runs
// for successful and failed sends alike, and without any reply it holds at most the error line.
std::vector<std::string> MontarLogRetorno(reg::TVuziBoleto& ABoleto, const std::string& pMensagem) {
    std::vector<std::string> log;
    if (!pMensagem.empty()) log.push_back("Ocorreu um erro ao tentar comunicar com API: " + pMensagem);
    const std::string q = "\r\n";
    for (int i = 0; i < ABoleto.TotalListaRetornoWeb(); ++i) {
        reg::TVuziBoletoRetornoWS& r = ABoleto.GetListaRetornoWeb(i);
        log.push_back("Cod_Retorno=" + r.CodRetorno + q + "Msg_Retorno=" + r.MsgRetorno + q + "Ori_Retorno=" +
                      r.OriRetorno + q + "HTTP_Result=" + std::to_string(r.HTTPResultCode) + q + "JSON=" + r.JSON);
        // The numbering starts again with each reply, so its first rejection is "[Rejeicao0]".
        int j = 0;
        for (const auto& rej : r.ListaRejeicao())
            log.push_back("[Rejeicao" + std::to_string(j++) + "]" + q + "Campo=" + rej->Campo + q +
                          "Codigo=" + rej->Codigo + q + "Versao=" + rej->Versao + q + "Mensagem=" + rej->Mensagem + q +
                          "Ocorrencia=" + rej->Ocorrencia + q + "Valor=" + rej->Valor + q);
        const auto& h = r.Header;
        const auto& d = r.DadosRet;
        log.push_back(
            "HEADER" + q + "Versao=" + h.Versao + q + "Autenticacao=" + h.Autenticacao + q +
            "Usuario_Servico=" + h.Usuario_Servico + q + "Usuario=" + h.Usuario + q +
            "Operacao=" + reg::OperacaoToStr(h.Operacao) + q + "Indice=" + std::to_string(h.Indice) + q +
            "Sistema_Origem=" + h.Sistema_Origem + q + "Agencia=" + std::to_string(h.Agencia) + q +
            "ID_Origem=" + h.Id_Origem + q + "Data_Hora=" + reg::FormatarData(h.Data_Hora, "dd/mm/yyyy hh:nn:ss") + q +
            "ID_Processo=" + h.Id_Processo + q + "DADOS" + q + "Excessao=" + d.Excecao + q + "CONTROLE_NEGOCIAL" + q +
            "Origem_Retorno=" + d.ControleNegocial.OriRetorno + q + "NSU=" + d.ControleNegocial.NSU + q +
            "Cod_Retorno=" + d.ControleNegocial.CodRetorno + q + "Msg_Retorno=" + d.ControleNegocial.Retorno + q +
            "COMPROVANTE" + q + "Data=" + Dia(d.Comprovante.Data) + q + "Hora=" + d.Comprovante.Hora + q +
            "ID_ABoleto" + q + "Codigo_Barras=" + d.IDBoleto.CodBarras + q + "Linha_Digitavel=" + d.IDBoleto.LinhaDig +
            q + "Nosso_Numero=" + d.IDBoleto.NossoNum + q + "URL=" + d.IDBoleto.URL + q + "CONSULTA_ABoleto" + q +
            "Numero_Documento=" + d.TituloRet.NumeroDocumento + q + "Data_Vencimento=" + Dia(d.TituloRet.Vencimento) +
            q + "Valor=" + Valor(d.TituloRet.ValorDocumento));
        const auto& t = d.TituloRet;
        // The block about the title is written only when the reply brought a bar code for it.
        if (!t.CodBarras.empty()) {
            // Joins the lines with line breaks between them and none at the end.
            const auto juntar = [](const reg::TStringList& l) {
                std::string s;
                for (const auto& x : l) s += (s.empty() ? "" : "\r\n") + x;
                return s;
            };
            log.push_back("TITULO_RETORNO" + q + "vencimento_titulo=" + Dia(t.Vencimento) + q +
                          "tipo_carteira_titulo=" + t.Carteira + q + "nosso_numero=" + t.NossoNumero + q +
                          "seu_numero=" + t.SeuNumero + q + "especie=" + t.EspecieDoc + q +
                          "codigo_barras=" + t.CodBarras + q + "numero_linha_digitavel=" + t.LinhaDig + q +
                          "local_pagamento=" + juntar(t.Mensagem) + q +
                          "data_processamento=" + Dia(t.DataProcessamento) + q +
                          "data_emissao=" + Dia(t.DataDocumento) + q + "uso_banco=" + t.UsoBanco + q +
                          "valor_titulo=" + Valor(t.ValorDocumento) + q + "valor_desconto=" + Valor(t.ValorDesconto) +
                          q + "valor_outra_deducao=" + Valor(t.ValorDespesaCobranca) + q + "valor_juro_multa=" +
                          Valor(t.ValorMoraJuros) + q + "valor_outro_acrescimo=" + Valor(t.ValorOutrosCreditos) + q +
                          "valor_total_cobrado=" + Valor(t.ValorPago) + q +
                          "texto_informacao_cliente_beneficiario=" + juntar(t.Informativo));
        }
    }
    return log;
}

// Sends the component and fills the fields of this object: the payment data on success, the reason
// on failure, and the log in both cases. Refusals and exceptions of the engine's send come back as
// false.
bool TVuziBoletoAPI::Enviar(reg::TVuziBoleto& ABoleto) {
    bool ok = false;
    // Cleared first, so that a second send with the same object does not show the data of the one
    // before.
    TXID.clear(), EMV.clear(), URL.clear(), Falha.clear();
    std::string mensagem;
    // Up to three attempts in all. The message of a failed attempt is kept, so the log may open
    // with an error even though a later attempt succeeded.
    for (int tentativas = 3; tentativas > 0; --tentativas) {
        try {
            if (ABoleto.Enviar()) {
                ok = true;
                break;
            }
        } catch (const std::exception& e) { mensagem = e.what(); }
        const std::int32_t http = ABoleto.TotalListaRetornoWeb() > 0 ? ABoleto.GetListaRetornoWeb(0).HTTPResultCode : 0;
        // Only a server error, 500 to 599, is worth another attempt. A refusal such as 400 ends
        // the loop, and so does 0, when there is no HTTP status at all.
        if (http < 500 || http > 599) break;
    }
    if (ok) {
        // Takes the first title, so the component must hold one; CriarBoletoAPI provides it.
        reg::TVuziBoletoPIXQRCode& qr = ABoleto.ListadeBoletos()[0].QrCode();
        EMV = qr.emv, TXID = qr.txId, URL = qr.url;
    } else {
        Falha = MotivoFalha(ABoleto, mensagem);
    }
    LogRetorno = MontarLogRetorno(ABoleto, mensagem);
    return ok;
}

// Asked for one receivable and one instruction, so a finished registration does not block a later
// write-off or change of the same title.
bool RegistradoOnline(platform::db::Database& pBanco, platform::db::Transaction& pTransacao, std::int32_t ANroLancto,
                      std::int32_t AInstrucao) {
    // A successful attempt leaves its log row with the file "ONLINE".
    Query q(pBanco, pTransacao);
    q.setSql(
        "select count(*) from CONTASRECEBER_REM where NROLANCTO = :NROLANCTO and NROINST = :NROINST "
        "and ARQUIVO = 'ONLINE'");
    q.set("NROLANCTO", ANroLancto).set("NROINST", AInstrucao);
    q.open();
    // A count returns one row even when nothing matches, so no test for an empty result is needed.
    return q.fieldAt(0).asInt() > 0;
}

// Tests a title before it is numbered and sent. A due date already past is reported by an
// exception that names the date.
void ConferirRegistroAPI(platform::db::Database& pBanco, platform::db::Transaction& pTransacao,
                         const TkwTitulo& ATitulo, std::int32_t ANroLancto, const TEnderecosBancos& pEnderecos,
                         const std::string& ARotulo, platform::Date pHoje) {
    // Comes before the date check on purpose: a title already registered passes even after its due
    // date.
    if (RegistradoOnline(pBanco, pTransacao, ANroLancto, CodigoInstrucao(reg::TVuziTipoOcorrencia::toRemessaRegistrar)))
        return;
    if (ATitulo.DataVencimento < pHoje) throw platform::Exception(VencimentoAnterior(Instante(ATitulo.DataVencimento)));
    const std::int32_t banco = std::stoi(ATitulo.Cedente().ContaBancaria().Banco.Codigo());
    // No nosso número has been given out yet, so the component is built with an empty one.
    const auto componente =
        CriarBoletoAPI(ATitulo, std::string(), CarregarConfigBancoAPI(pBanco, pTransacao, banco), pEnderecos, true);
    componente->ConferirRegistro(ARotulo);
}

// Expects a component with its title, as CriarBoletoAPI builds it. A refusal by the bank comes
// back in Falha and not as an exception, while database errors go through to the caller.
TRegistroBanco RegistrarBoletoAPI(platform::db::Database& pBanco, platform::db::Transaction& pTransacao,
                                  reg::TVuziBoleto& ABoleto, std::int32_t ANroLancto, platform::Date pHoje) {
    TRegistroBanco r;
    Query q(pBanco, pTransacao);
    reg::TVuziTitulo& titulo = ABoleto.ListadeBoletos()[0];
    // The title's occurrence decides which instruction is looked up, sent and logged.
    const std::int32_t inst = CodigoInstrucao(titulo.OcorrenciaOriginal.Tipo);
    const std::int32_t nroBanco = ABoleto.Banco().Numero();

    // Registered once: a later call takes the stored answer instead of sending again.
    if (RegistradoOnline(pBanco, pTransacao, ANroLancto, inst)) {
        q.setSql(
            "select EMV, URL_BOLETO, TXID, NOSSONUMERO_INTEGRACAO, CODBARRAS_INTEGRACAO, LINHADIG_INTEGRACAO "
            "from CONTASRECEBER where NROLANCTO = :NROLANCTO");
        q.set("NROLANCTO", ANroLancto);
        q.open();
        r.Registrado = true;
        r.EMV = q.field("EMV").asString(), r.URL = q.field("URL_BOLETO").asString(),
        r.TXID = q.field("TXID").asString();
        r.NossoNumero = q.field("NOSSONUMERO_INTEGRACAO").asString();
        r.CodBarras = q.field("CODBARRAS_INTEGRACAO").asString();
        r.LinhaDig = q.field("LINHADIG_INTEGRACAO").asString();
        q.close();
        // The stored payment data go back into the title, so code that reads the component finds
        // them as after a fresh send. Mind the order here: code, identifier, address.
        titulo.QrCode() = {r.EMV, r.TXID, r.URL};
        return r;
    }

    // A title past its due date is refused before anything is sent, and this way out writes no log
    // row. A due date of today still passes.
    if (platform::dateOf(titulo.Vencimento()) < pHoje) {
        r.Falha = VencimentoAnterior(titulo.Vencimento());
        return r;
    }
    TVuziBoletoAPI api;
    bool ok = api.Enviar(ABoleto);
    if (ok) {
        const auto& ret = titulo.RetornoWeb().DadosRet;
        // Services answer in one of two places, so the slip's identification is read first and the
        // returned title fills what is empty there.
        const auto primeiro = [](const std::string& a, const std::string& b) { return a.empty() ? b : a; };
        r.NossoNumero = primeiro(ret.IDBoleto.NossoNum, ret.TituloRet.NossoNumero);
        // Points and spaces go away, because the check and the stored columns work with digits
        // alone.
        r.CodBarras = quenzo::SomenteNumeros(primeiro(ret.IDBoleto.CodBarras, ret.TituloRet.CodBarras));
        r.LinhaDig = quenzo::SomenteNumeros(primeiro(ret.IDBoleto.LinhaDig, ret.TituloRet.LinhaDig));
        r.EMV = api.EMV, r.TXID = api.TXID, r.URL = api.URL;
        // An answer without the bank's number registered nothing we could print or find again.
        if (r.NossoNumero.empty()) {
            // A service that refuses with a success status (Caixa's bus) says why in its message.
            const auto& w = titulo.RetornoWeb();
            // The send itself succeeded, so the result has to be turned around here to keep the
            // row from being marked as registered.
            ok = false;
            api.Falha = w.MsgRetorno.empty() ? std::string("Resposta do banco sem o nosso número")
                                             : (w.CodRetorno.empty() ? "" : w.CodRetorno + " - ") + w.MsgRetorno;
            // Enviar built the log before this verdict, so the reason is put in front of it.
            api.LogRetorno.insert(api.LogRetorno.begin(), api.Falha);
        } else if (const std::string contradicao =
                       ConferirResposta(ABoleto, titulo, nroBanco, r.NossoNumero, r.CodBarras, r.LinhaDig);
                   !contradicao.empty()) {
            // What the bank answered is not the title we sent: nothing of it is stored or printed.
            ok = false;
            // The text names what differs, for example the number received beside the one sent.
            api.Falha = "Resposta do banco não confere com o título: " + contradicao;
            api.LogRetorno.insert(api.LogRetorno.begin(), api.Falha);
        }
    }
    // After a refused check the number and bar code are still filled in r, so callers must look at
    // Registrado before using them.
    r.Registrado = ok;
    r.Falha = api.Falha;
    // The receivable changes only on success; a failure leaves its stored answer alone and shows
    // up in the log row below.
    if (ok) {
        q.setSql(
            "update CONTASRECEBER set TXID = :TXID, EMV = :EMV, URL_BOLETO = :URL_BOLETO, "
            "NOSSONUMERO_INTEGRACAO = :NOSSO, CODBARRAS_INTEGRACAO = :BARRAS, LINHADIG_INTEGRACAO = :LINHA "
            "where NROLANCTO = :NROLANCTO");
        q.set("TXID", r.TXID).set("EMV", r.EMV).set("URL_BOLETO", r.URL).set("NOSSO", r.NossoNumero);
        q.set("BARRAS", r.CodBarras).set("LINHA", r.LinhaDig).set("NROLANCTO", ANroLancto);
        q.execute();
    }

    std::string log;
    for (const auto& l : api.LogRetorno) log += l + "\r\n";
    // Looks for a row of this instruction that is still open, with no file named. A failed attempt
    // leaves such a row, so the next attempt replaces its log instead of adding another row.
    q.setSql(
        "select NROREM from CONTASRECEBER_REM where NROLANCTO = :NROLANCTO and NROINST = :NROINST "
        "and coalesce(ARQUIVO, '') = ''");
    q.set("NROLANCTO", ANroLancto).set("NROINST", inst);
    q.open();
    // Zero stands for no open row.
    const std::int32_t aberto = q.eof() ? 0 : q.field("NROREM").asInt();
    q.close();
    if (aberto >= 1) {
        q.setSql(
            "update CONTASRECEBER_REM set ARQUIVO = :ARQUIVO, LOG_ENVIO = :LOG_ENVIO "
            "where NROLANCTO = :NROLANCTO and NROREM = :NROREM");
        q.set("NROREM", aberto);
    } else {
        // The new row takes the next number within its receivable: 1 for the first, 4 after 3.
        // Bank and instruction are set in this branch alone, as the update has no parameters for
        // them.
        q.setSql(
            "insert into CONTASRECEBER_REM (NROLANCTO, NROREM, ARQUIVO, NROBANCO, NROINST, LOG_ENVIO) "
            "values (:NROLANCTO, (select coalesce(max(NROREM), 0) + 1 from CONTASRECEBER_REM "
            "where NROLANCTO = :NROLANCTO), :ARQUIVO, :NROBANCO, :NROINST, :LOG_ENVIO)");
        q.set("NROBANCO", nroBanco).set("NROINST", inst);
    }
    // "ONLINE" is the mark RegistradoOnline counts, so from here on a repeated call uses the
    // stored answer. An empty value keeps the row open for another attempt.
    q.set("NROLANCTO", ANroLancto).set("ARQUIVO", ok ? std::string("ONLINE") : std::string());
    q.set("LOG_ENVIO", log);
    q.execute();
    return r;
}

}  // namespace documents
