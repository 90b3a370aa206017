/*
 * Sends payment slips to a bank's web service through a writer, which builds and sends the
 * request, and a reader, which interprets the reply. TBoletoWS owns one such pair, picks it from
 * the bank kind, and for each title runs GerarRemessa, Enviar and then the reader's RetornoEnvio.
 * The writer keeps a plain pointer to the reader, so the writer goes first whenever a pair is
 * dropped. The base classes stand in where no pair exists, and most of their operations only raise
 * a "nao Implementado" error. Outcomes and failures go to the log, which swallows its own errors.
 */
#include "boleto/registration/driver/BoletoWS.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "boleto/registration/ws/BoletoConversao.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;
namespace fs = std::filesystem;

std::string NomeDaClasse(const std::type_info& t) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence std::free as the deleter. When demangling
    // fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string r = status == 0 && nome ? nome.get() : t.name();
    // Keeps what follows the last "::", so "boleto::registro::TBoletoW_Itau" gives
    // "TBoletoW_Itau".
    const auto p = r.rfind("::");
    return p == std::string::npos ? r : r.substr(p + 2);
}

namespace {

std::string NaoImplementadoTexto(const std::string& classe, const std::string& rotulo) {
    return classe + "Metodo " + rotulo + " nao Implementado ";
}

}  // namespace

// --- THTTPSend

bool THTTPSend::HTTPMethod(const std::string& metodo, const std::string& url) {
    // Copies the whole request state into one exchange and overwrites all the result fields with
    // the answer. Nothing is cleared here, so headers and body stay for the next call unless the
    // caller replaces them. A 204 returns true, a 302 false.
    platform::http::Exchange r;
    r.method = metodo;
    r.url = url;
    r.headers = Headers;
    r.contentType = MimeType;
    r.body = Document;
    r.certificate = Certificado;
    r.key = Chave;
    r.caFile = ArquivoCAs;
    r.proxyHost = ProxyHost, r.proxyPort = ProxyPort, r.proxyUser = ProxyUser, r.proxyPass = ProxyPass;
    r.timeout = std::chrono::milliseconds(Timeout);
    const platform::http::ExchangeAnswer a = Transporte->Executar(r);
    ResultCode = static_cast<int>(a.status);
    ResultString = a.reason;
    Resposta = a.body;
    SockLastError = a.errorCode;
    SockLastErrorDesc = a.errorText;
    return ResultCode >= 200 && ResultCode <= 299;
}

// --- TRetornoEnvioClass

TRetornoEnvioClass::TRetornoEnvioClass(TVuziBoleto& ABoletoWS) : FVuziBoleto(ABoletoWS) {}

// typeid on a polymorphic object gives its runtime class, so the message names the bank's class
// that lacks the override, not this base.
void TRetornoEnvioClass::NaoImplementado(const std::string& rotulo) const {
    throw EVuziBoletoWSException(NaoImplementadoTexto(NomeDaClasse(typeid(*this)), rotulo));
}

bool TRetornoEnvioClass::LerListaRetorno() { NaoImplementado("LerListaRetorno"); }
bool TRetornoEnvioClass::LerRetorno(TVuziBoletoRetornoWS&) { NaoImplementado("LerRetorno"); }
bool TRetornoEnvioClass::RetornoEnvio(int) { NaoImplementado("Retorno Envio"); }

// --- TBoletoWSClass

TBoletoWSClass::TBoletoWSClass(TBoletoWS& ABoletoWS) : FBoletoWS(ABoletoWS) {
    FDFeSSL = &ABoletoWS.Componente().Configuracoes().WebService;
    FHTTPSend.Transporte = FDFeSSL->Transporte;
    // The token requester shares this writer's HTTP client by pointer. The client is a member and
    // the writer cannot be copied, so the address stays good as long as the writer lives.
    FOAuth = std::make_unique<TOAuth>(&FHTTPSend, ABoletoWS.Componente());
}

// Defined here because the header only declares TOAuth, and unique_ptr needs the complete type to
// destroy it.
TBoletoWSClass::~TBoletoWSClass() = default;

void TBoletoWSClass::NaoImplementado(const std::string& rotulo) const {
    throw EVuziBoletoWSException(NaoImplementadoTexto(NomeDaClasse(typeid(*this)), rotulo));
}

void TBoletoWSClass::OperacaoNaoImplementada() const { OperacaoNaoImplementada(FDFeSSL->Operacao); }

void TBoletoWSClass::OperacaoNaoImplementada(TOperacao op) const {
    throw EVuziBoletoWSException(NomeDaClasse(typeid(*this)) + "Operação " + OperacaoToStr(op) +
                                 " nao Implementado para este Banco");
}

// Asks the driver at each call, so it follows a change of pair; null until a pair has been put in
// place.
TRetornoEnvioClass* TBoletoWSClass::Leitor() const { return FBoletoWS.RetornoBanco(); }

void TBoletoWSClass::RegistrarRetorno(bool sucesso, int status, int codigo) {
    if (sucesso) {
        FBoletoWS.DoLog("Retorno Envio: " + FRetornoWS);
        return;
    }
    FBoletoWS.DoLog("Retorno Envio: HTTPCode=" + std::to_string(status) +
                    (codigo > 0 ? "\r\nErrorCode=" + std::to_string(codigo) : std::string()) + "\r\n" +
                    "Result=" + FRetornoWS);
}

std::string TBoletoWSClass::GerarRemessa() { NaoImplementado("Gerar Remessa"); }

void TBoletoWSClass::ConferirTitulo(const TVuziTitulo&, const std::string&) const {}

// Blank text counts as missing. The id is tested before the secret, so when both are absent the
// error names ClientID.
void TBoletoWSClass::ConferirConta(const std::string& ATitulo) const {
    const TVuziCedenteWS& c = FBoletoWS.Componente().Cedente().CedenteWS;
    for (const auto& [valor, campo] : {std::pair{&c.ClientID, "ClientID"}, {&c.ClientSecret, "ClientSecret"}})
        if (text::trim(*valor).empty())
            throw EVuziBoletoWSException(FBoletoWS.Componente().Banco().Nome() +
                                         ": conta sem as credenciais da API de registro de boletos (" + campo +
                                         "), título " + ATitulo);
}
bool TBoletoWSClass::Enviar() { NaoImplementado("Enviar"); }

// --- TBoletoWS

TBoletoWS::TBoletoWS(TVuziBoleto& AOwner) : TVuziWebService(AOwner.Configuracoes().WebService), FBoleto(AOwner) {
    // The folder is created only when logging is on, but an existing one is used in either case,
    // since the log handler can ask for an entry with logging off. "/dados/reg" gives
    // "/dados/reg/ArqBoletoWS.log"; without a usable folder the file name is relative to the
    // working directory. The error_code overloads report file system failures without throwing.
    const TVuziArquivos& arq = AOwner.Configuracoes().Arquivos;
    const std::string p = text::trim(arq.PathGravarRegistro);
    std::error_code ec;
    if (arq.LogRegistro && !p.empty() && !fs::is_directory(p, ec)) fs::create_directories(p, ec);
    if (!p.empty() && fs::is_directory(p, ec)) FArqLOG = (p.back() == '/' ? p : p + "/") + "ArqBoletoWS.log";
    else FArqLOG = "ArqBoletoWS.log";
    // A base writer fills the slot from the start, so Escritor() has an object to return before
    // any bank is chosen. There is no reader yet, which is why Enviar tests FRetornoBanco for
    // null.
    FBoletoWSClass = std::make_unique<TBoletoWSClass>(*this);
}

TBoletoWS::~TBoletoWS() {
    // The members would be destroyed in reverse order of declaration, reader first; the explicit
    // resets let the writer go while its reader pointer is still good.
    FBoletoWSClass.reset();
    FRetornoBanco.reset();
}

void TBoletoWS::DefinirBanco(TVuziTipoCobranca value) {
    // An unchanged kind keeps the current pair, and with it the token held by the writer's TOAuth,
    // from one call to the next.
    if (value == FBanco) return;
    FBoletoWSClass.reset();
    FRetornoBanco.reset();
    // Both a kind without a row and a row without factories end in the base classes; writer and
    // reader fall back independently.
    const TParBanco* par = ParDoBanco(value, FBoleto.Configuracoes().WebService.VersaoDF);
    auto leitor = par != nullptr && par->CriarLeitor != nullptr ? par->CriarLeitor(FBoleto)
                                                                : std::make_unique<TRetornoEnvioClass>(FBoleto);
    auto escritor = par != nullptr && par->CriarEscritor != nullptr ? par->CriarEscritor(*this)
                                                                    : std::make_unique<TBoletoWSClass>(*this);
    DefinirPar(value, std::move(escritor), std::move(leitor));
}

TBoletoWSClass& TBoletoWS::EscritorDoBanco() {
    DefinirBanco(FBoleto.Banco().TipoCobranca());
    return *FBoletoWSClass;
}

void TBoletoWS::DefinirPar(TVuziTipoCobranca value, std::unique_ptr<TBoletoWSClass> escritor,
                           std::unique_ptr<TRetornoEnvioClass> leitor) {
    // The old writer goes before its reader is replaced. Iniciar runs after both links are set, so
    // a bank's hook can use FBoleto and the reader. FBanco is recorded last, so it does not change
    // if Iniciar throws.
    FBoletoWSClass.reset();
    FRetornoBanco = std::move(leitor);
    FBoletoWSClass = std::move(escritor);
    FBoletoWSClass->FBoleto = &FBoleto;
    FBoletoWSClass->FRetornoBanco = FRetornoBanco.get();
    FBoletoWSClass->Iniciar();
    FBanco = value;
}

bool TBoletoWS::Enviar() {
    DefinirBanco(FBoleto.Banco().TipoCobranca());
    bool result = false;
    TBoletoWSClass& w = *FBoletoWSClass;
    try {
        TListadeBoletos& titulos = FBoleto.ListadeBoletos();
        if (titulos.empty()) {
            // With no titles only a query has something to send; any other operation returns false
            // without touching the network. The writer sees a null FTitulo in this case.
            if (FBoleto.Configuracoes().WebService.Operacao == TOperacao::tpConsulta) {
                w.FTitulo = nullptr;
                (void)w.GerarRemessa();
                result = w.Enviar();
                FRetornoWS = w.FRetornoWS;
                if (FRetornoBanco) {
                    FRetornoBanco->FRetWS = w.FRetornoWS;
                    // A reply the reader could not take is no success, whatever its status.
                    result = FRetornoBanco->RetornoEnvio(0) && result;
                }
            }
            return result;
        }
        for (int i = 0; i < titulos.Count(); ++i) {
            w.FTitulo = &titulos[i];
            // A title that fails before its own exchange has no status: the last title's (its HTTP
            // status, or the code a reply gave the reader) must not stand for this one's failure.
            if (FRetornoBanco) FRetornoBanco->FCodRetorno = 0, FRetornoBanco->FMsg.clear();
            // The request text is kept so that the reader gets it as FEnvWS beside the reply. An
            // exception from any of these steps ends the loop, leaving later titles unsent.
            const std::string pedido = w.GerarRemessa();
            result = w.Enviar();
            FRetornoWS = w.FRetornoWS;
            if (FRetornoBanco) {
                FRetornoBanco->FRetWS = w.FRetornoWS;
                FRetornoBanco->FEnvWS = pedido;
                // RetornoEnvio stands left of && so that it runs even when the send failed and can
                // take the bank's error from the reply. Each pass overwrites result, so the value
                // returned is the last title's.
                result = FRetornoBanco->RetornoEnvio(i) && result;
            }
        }
    } catch (const std::exception& e) {
        // A code or message in the reader means the bank's reply was at least partly read, and
        // both are logged with the exception text. Otherwise only the exception is known.
        const TRetornoEnvioClass* r = FRetornoBanco.get();
        if (r == nullptr || (r->FCodRetorno == 0 && text::trim(r->FMsg).empty()))
            DoLog(std::string("Falha Envio: ") + e.what());
        else DoLog("Erro Envio: " + std::to_string(r->FCodRetorno) + "\r\n" + r->FMsg + "\r\n" + e.what());
        throw;
    }
    return result;
}

void TBoletoWS::DoLog(const std::string& AString) {
    try {
        const TVuziArquivos& arq = FBoleto.Configuracoes().Arquivos;
        bool tratado = false;
        // The handler sees the entry first, with logging on or off; setting tratado to true has
        // the entry written even when LogRegistro is off.
        if (arq.OnGravarLog) arq.OnGravarLog(AString, tratado);
        if (!tratado && !arq.LogRegistro) return;
        const std::string linha =
            text::utf8ToLatin1(FormatarData(Agora(), "dd/mm/yy hh:nn:ss:zzz") + " - " + AString) + "\r\n";
        // The file is opened and closed for each entry, and O_APPEND puts every write at the
        // current end of the file.
        const int fd = ::open(FArqLOG.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
        if (fd < 0) return;
        // Writers share nothing: an entry that meets another writer is dropped.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::size_t feito = 0;
            while (feito < linha.size()) {
                // write may take only part of the line: if 200 of 300 bytes go out, the next pass
                // sends the remaining 100 from offset 200. An error or a zero count abandons the
                // rest.
                const ssize_t n = ::write(fd, linha.data() + feito, linha.size() - feito);
                if (n <= 0) break;
                feito += static_cast<std::size_t>(n);
            }
            ::flock(fd, LOCK_UN);
        }
        ::close(fd);
    } catch (...) {
        // logging never fails a call
    }
}

}  // namespace boleto::registro
