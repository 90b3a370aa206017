/*
 * Sends one collection request to a bank over REST and hands the reply to a JSON reader.
 * GerarRemessa has the bank's hooks build the body in FPDadosMsg, so it runs before Enviar, which
 * fills in URL, authorization, certificate and proxy and makes the exchange. Status, socket error
 * and message land on the reader that Leitor() gives. TRetornoEnvioREST then proves the reply is
 * JSON, keeps the parsed document and passes control to LerRetorno or LerListaRetorno.
 */
#include "boleto/registration/ws/BoletoWSREST.h"

#include <zlib.h>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;

std::string DecodificarResposta(const std::string& bytes) {
    std::string dados = bytes;
    const auto u = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool gzip = bytes.size() > 2 && u(0) == 0x1F && u(1) == 0x8B;
    // Plain text may also begin with 'x' (0x78), so the first two bytes must form a multiple of
    // 31, as a zlib header does: 0x78 0x9C is 30876 = 31 * 996.
    const bool zlib = bytes.size() > 2 && u(0) == 0x78 && (u(0) * 256 + u(1)) % 31 == 0;
    if (gzip || zlib) {
        z_stream z{};
        if (inflateInit2(&z, 15 + 32) == Z_OK) {  // 32: gzip or zlib header, found by inflate
            std::string saida;
            char buf[16384];
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
            z.avail_in = static_cast<uInt>(bytes.size());
            int rc = Z_OK;
            // Z_OK means more may follow. Input that is cut short or damaged ends the loop with
            // another code, and its partial output is dropped: only Z_STREAM_END replaces the raw
            // bytes.
            while (rc == Z_OK) {
                z.next_out = reinterpret_cast<Bytef*>(buf);
                z.avail_out = sizeof buf;
                rc = inflate(&z, Z_NO_FLUSH);
                saida.append(buf, sizeof buf - z.avail_out);
            }
            inflateEnd(&z);
            if (rc == Z_STREAM_END) dados = std::move(saida);
        }
    }
    return text::decodeUtf8OrCp1252(dados);
}

TBoletoWSREST::TBoletoWSREST(TBoletoWS& ABoletoWS) : TBoletoWSClass(ABoletoWS) { FTipoRegistro = "json"; }

std::string TBoletoWSREST::GerarRemessa() {
    // ExecutarHTTP clears these again before sending, so a header meant for the bank belongs in
    // FPHeaders or the FP fields, not here.
    FHTTPSend.Headers.clear();
    GerarHeader();
    GerarDados();
    return FPDadosMsg;
}

void TBoletoWSREST::DefinirAuthorization() { NaoImplementado("Authorization"); }
void TBoletoWSREST::DefinirContentType() {
    if (FPContentType.empty()) FPContentType = "text/xml; charset=utf-8";
}
void TBoletoWSREST::DefinirURL() { NaoImplementado("DefinirURL"); }
void TBoletoWSREST::GerarHeader() { NaoImplementado("GerarHeader"); }
void TBoletoWSREST::GerarDados() { NaoImplementado("GerarDados"); }

// Needs FOAuth set; GerarTokenAutenticacao checks that first. Both values are joined as they
// stand, so they must already be fit for a form body.
void TBoletoWSREST::DefinirParamsOAuth() {
    DefinirCertificado();
    FParamsOAuth = "grant_type=" + FOAuth->GrantType() + "&" + "scope" + "=" + FOAuth->Scope();
}

// An empty result means either no FOAuth or a failed request; only the second leaves an error in
// the log. The parameters must be on FOAuth before GerarToken runs.
std::string TBoletoWSREST::GerarTokenAutenticacao() {
    if (!FOAuth) return {};
    FBoletoWS.DoLog("Autenticando Token... ");
    DefinirParamsOAuth();
    FOAuth->ParamsOAuth = FParamsOAuth;
    if (FOAuth->GerarToken()) return FOAuth->Token();
    FBoletoWS.DoLog("Erro ao gerar token de Autenticação: " + FOAuth->ErroComunicacao());
    return {};
}

void TBoletoWSREST::DefinirCertificado() {
    const TVuziWebService& ws = *FDFeSSL;
    FBoletoWS.ArquivoCRT = ws.ArquivoCRT;
    FBoletoWS.ArquivoKEY = ws.ArquivoKEY;
    FHTTPSend.ArquivoCAs = ws.ArquivoCAs;
    // Content in memory or a file name is enough to replace the identity. With neither, the one
    // FHTTPSend already holds stays.
    if (!ws.ChavePrivada().empty() || !ws.ArquivoKEY.empty())
        FHTTPSend.Chave = IdentidadeTLS(ws.ChavePrivada(), ws.ArquivoKEY);
    if (!ws.Certificado().empty() || !ws.ArquivoCRT.empty())
        FHTTPSend.Certificado = IdentidadeTLS(ws.Certificado(), ws.ArquivoCRT);
}

void TBoletoWSREST::DefinirProxy() {
    FHTTPSend.ProxyHost = FBoletoWS.ProxyHost;
    FHTTPSend.ProxyPort = FBoletoWS.ProxyPort;
    FHTTPSend.ProxyUser = FBoletoWS.ProxyUser;
    FHTTPSend.ProxyPass = FBoletoWS.ProxyPass;
    // Zero means not configured and keeps the timeout FHTTPSend already has.
    if (FBoletoWS.TimeOut != 0) FHTTPSend.Timeout = FBoletoWS.TimeOut;
}

void TBoletoWSREST::ExecutarHTTP() {
    TRetornoEnvioClass* leitor = Leitor();
    // Its destructor records the outcome when HTTPMethod returns and also when it throws, so the
    // reader gets status and message before the exception reaches Enviar.
    struct Registrar {
        TBoletoWSREST& w;
        TRetornoEnvioClass* leitor;
        ~Registrar() {
            w.FRetornoWS = DecodificarResposta(w.FHTTPSend.Resposta);
            if (leitor != nullptr) {
                leitor->FCodRetorno = w.FHTTPSend.SockLastError;
                // Gives, for example, "HTTP_Code=401 Unauthorized" and the body; the trim drops
                // the blanks left when reason and body are empty.
                leitor->FMsg = text::trim("HTTP_Code=" + std::to_string(w.FHTTPSend.ResultCode) + " " +
                                          w.FHTTPSend.ResultString + " " + w.FRetornoWS);
                leitor->FHTTPResultCode = w.FHTTPSend.ResultCode;
            }
        }
    };
    // FHTTPSend is reused between exchanges. Without this reset, a connection that fails early
    // would report the previous call's status and body.
    FHTTPSend.Resposta.clear();
    FHTTPSend.ResultCode = 0;
    FHTTPSend.ResultString.clear();
    FHTTPSend.SockLastError = 0;
    FHTTPSend.Headers.clear();
    if (!FPAccept.empty()) FHTTPSend.Headers.push_back("Accept: " + FPAccept);
    // These three hold complete header lines with their names, while FPAccept holds only the
    // value.
    for (const std::string* h : {&FPAuthorization, &FPKeyUser, &FPIdentificador})
        if (!h->empty()) FHTTPSend.Headers.push_back(*h);
    for (const std::string& h : FPHeaders) FHTTPSend.Headers.push_back(h);
    FHTTPSend.MimeType = FPContentType;
    // JSON goes out as UTF-8 (the bodies are JSON text; single-byte bytes would not be JSON).
    FHTTPSend.Document = FPDadosMsg;
    Registrar registrar{*this, leitor};
    (void)FHTTPSend.HTTPMethod(MetodoHTTPToStr(FMetodoHTTP), FPURL);
}

// Success is a status from 200 to 207, so 207 passes and 208 does not. The status is read from the
// reader; without one it counts as 0 and the result is false.
bool TBoletoWSREST::Enviar() {
    TRetornoEnvioClass* leitor = Leitor();
    if (leitor != nullptr) leitor->FCodRetorno = 0, leitor->FMsg.clear();
    DefinirAuthorization();
    DefinirURL();
    DefinirContentType();
    DefinirCertificado();
    DefinirProxy();
    FBoletoWS.DoLog("Comando Enviar: " + FPDadosMsg);
    const auto status = [leitor] { return leitor != nullptr ? leitor->FHTTPResultCode : 0; };
    const auto registrar = [&] {
        const int s = status();
        RegistrarRetorno(s >= 200 && s <= 207, s, leitor != nullptr ? leitor->FCodRetorno : 0);
    };
    try {
        ExecutarHTTP();
    } catch (...) {
        // A failed exchange is registered too, then the exception goes on to the caller.
        registrar();
        throw;
    }
    registrar();
    const int s = status();
    return s >= 200 && s <= 207;
}

void TRetornoEnvioREST::AnotarEnvio(TVuziBoletoRetornoWS& r) const {
    r.HTTPResultCode = FHTTPResultCode;
    r.JSONEnvio = FEnvWS;
    r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
}

const TJson& TRetornoEnvioREST::RespostaJson() {
    // Parses again only when FRetWS differs from the text parsed last. The returned reference is
    // good until the next parse. A blank reply passes ProvarResposta but raises here.
    if (!FResposta || FRespostaLida != FRetWS) {
        FResposta = LerRespostaJson(FRetWS);
        FRespostaLida = FRetWS;
    }
    return *FResposta;
}

TVuziBoletoRetornoWS& TRetornoEnvioREST::PrimeiroDaLista() {
    TVuziBoletoRetornoWS& r = FVuziBoleto.CriarRetornoWebNaLista();
    r.HTTPResultCode = FHTTPResultCode;
    r.JSONEnvio = FEnvWS;
    return r;
}

bool TRetornoEnvioREST::ProvarResposta() {
    // Drops the document of an earlier reply, so a blank or invalid one can't be answered from it.
    FResposta.reset();
    if (text::trim(FRetWS).empty()) return true;
    std::string falha;
    try {
        FResposta = LerRespostaJson(FRetWS);
        FRespostaLida = FRetWS;
        return true;
    } catch (const std::exception& e) { falha = e.what(); }
    const int s = FHTTPResultCode;
    // An HTML page with status 502 gives false, while the same page with 200, or with no status
    // (0), raises.
    if (s != 0 && (s < 200 || s > 299)) return false;
    // The outcome names the bank and the fault; the reply itself (it may be huge) stays in the log.
    FMsg = "Resposta do banco " + FVuziBoleto.Banco().Nome() + " inválida (HTTP " + std::to_string(s) + "): " + falha;
    throw EVuziBoletoWSException(FMsg);
}

bool TRetornoEnvioREST::RetornoEnvio(int AIndex) {
    if (!ProvarResposta()) return false;
    TListadeBoletos& l = FVuziBoleto.ListadeBoletos();
    // With no titles, or for a query, the bank's list reading takes over and AIndex is not used;
    // otherwise it must be a valid position in the list.
    if (l.empty() || FVuziBoleto.Configuracoes().WebService.Operacao == TOperacao::tpConsulta) return LerListaRetorno();
    TVuziTitulo& t = l[AIndex];
    const bool r = LerRetorno(t.RetornoWeb());
    (void)t.QrCode();
    return r;
}

}  // namespace boleto::registro
