/*
 * Tests the driver layer between the component and a bank: the choice of a writer and reader pair,
 * the loop over titles, the token, the log, and the REST and SOAP bases. TBoletoWS owns both
 * halves of the pair; the writer makes the request and sends it, and the reader turns the raw
 * reply into the title's data. Small test banks replace the pair through DefinirPar and talk to a
 * local HTTP server. Many tests look at three places at once: the requests received, the titles'
 * replies and the log file.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/Itau.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/driver/BoletoWS.h"
#include "boleto/registration/driver/OAuth.h"
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/BoletoWSSOAP.h"
#include "tests/support/HttpStandIn.h"
#include "tests/support/TempDir.h"

using namespace boleto::registro;
using testsupport::HttpStandIn;

namespace {

using apoio::Mensagem;

// A REST bank of the tests: one POST per title to the stand-in, the title's number in the body.
struct TEscritorTeste : TBoletoWSREST {
    // With the default of -1 no call fails, as the call counter starts at 1.
    TEscritorTeste(TBoletoWS& ws, std::string url, int falharNo = -1)
        : TBoletoWSREST(ws), url_(std::move(url)), falharNo_(falharNo) {}
    // Asks for the token here, so the token request goes out before the title's own.
    void DefinirAuthorization() override { FPAuthorization = "Authorization: Bearer " + GerarTokenAutenticacao(); }
    void DefinirURL() override { FPURL = url_; }
    void DefinirContentType() override { FPContentType = "application/json"; }
    void GerarHeader() override { FPHeaders = {"X-Banco: teste"}; }
    // Counts before comparing, so falharNo is one-based: 2 fails the second title, before its
    // request is sent. In a query without titles FTitulo is null and the body stays empty.
    void GerarDados() override {
        ++chamadas;
        if (chamadas == falharNo_) throw platform::Exception("dados ruins");
        FPDadosMsg = FTitulo ? R"({"numero":")" + FTitulo->NumeroDocumento + R"("})" : std::string();
    }
    int chamadas = 0;

private:
    std::string url_;
    int falharNo_;
};

// Reader that copies the raw request, reply and status into the title, so tests can see which
// exchange each title received.
struct TLeitorTeste : TRetornoEnvioREST {
    using TRetornoEnvioREST::TRetornoEnvioREST;
    bool LerRetorno(TVuziBoletoRetornoWS& r) override {
        r.JSON = FRetWS;
        r.JSONEnvio = FEnvWS;
        r.HTTPResultCode = FHTTPResultCode;
        return true;
    }
    // Path of a query without titles: there is no title to fill, so the reply becomes a new entry
    // in the component's query list. The flag tells the test that this path was taken.
    bool LerListaRetorno() override {
        FVuziBoleto.CriarRetornoWebNaLista().JSON = FRetWS;
        lista = true;
        return true;
    }
    bool lista = false;
};

// Component with the credentials a token request needs and a log inside a temporary directory. The
// logs folder is not created here.
struct Driver : ::testing::Test {
    testsupport::TempDir dir;
    HttpStandIn banco;
    TVuziBoleto b;
    void SetUp() override {
        b.Cedente().Nome = "Loja";
        b.Cedente().CedenteWS.ClientID = "cliente";
        b.Cedente().CedenteWS.ClientSecret = "segredo";
        b.Cedente().CedenteWS.Scope = "cobranca";
        b.Configuracoes().Arquivos.LogRegistro = true;
        b.Configuracoes().Arquivos.PathGravarRegistro = (dir.path() / "logs").string();
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasilAPI);
    }
    std::string Log() const { return testsupport::lerArquivo(dir.path() / "logs" / "ArqBoletoWS.log"); }
};

}  // namespace

// The service version takes part in the choice. A kind without a pair gives a null pointer, which
// callers must expect.
TEST(ParesDosBancos, EscolhaPelaVersao) {
    using enum TVuziTipoCobranca;
    EXPECT_STREQ(ParDoBanco(cobBancoDoBrasilWS, "1.2")->Escritor, "TBoletoW_BancoBrasil");
    EXPECT_STREQ(ParDoBanco(cobBancoDoBrasilAPI, "1.2")->Escritor, "TBoletoW_BancoBrasil_API");
    EXPECT_EQ(ParDoBanco(cobBancoDoBrasil, "1.2"), nullptr);
    EXPECT_STREQ(ParDoBanco(cobItau, "v2")->Escritor, "TBoletoW_Itau_API");
    // Other versions fall back to the older writer, the upper-case "V3" and an empty text among
    // them.
    for (const char* v : {"1.2", "V3", ""}) EXPECT_STREQ(ParDoBanco(cobItau, v)->Escritor, "TBoletoW_Itau");
    EXPECT_STREQ(ParDoBanco(cobSantander, "v1")->Leitor, "TRetornoEnvio_Santander_API");
    EXPECT_STREQ(ParDoBanco(cobSicred, "1.2")->Escritor, "TBoletoW_Sicredi_APIECOMM");
}

TEST_F(Driver, BancoSemParDaAsBasesQueFalhamERegistram) {
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasil);
    b.CriarTituloNaLista();
    TBoletoWS ws(b);
    EXPECT_EQ(ws.ArqLOG(), (dir.path() / "logs" / "ArqBoletoWS.log").string());
    const std::string m = "TBoletoWSClassMetodo Gerar Remessa nao Implementado ";
    // The exception reaches the caller and the same text is written to the log.
    EXPECT_EQ(Mensagem([&] { ws.Enviar(); }), m);
    EXPECT_NE(Log().find(" - Falha Envio: " + m + "\r\n"), std::string::npos);
    // Even without a pair there is a reader object, so callers may ask for it; its methods raise
    // in their turn.
    ASSERT_NE(ws.RetornoBanco(), nullptr);
    EXPECT_EQ(Mensagem([&] { ws.RetornoBanco()->RetornoEnvio(0); }),
              "TRetornoEnvioClassMetodo Retorno Envio nao Implementado ");
    EXPECT_EQ(Mensagem([&] { ws.RetornoBanco()->LerListaRetorno(); }),
              "TRetornoEnvioClassMetodo LerListaRetorno nao Implementado ");
}

// The messages begin with the name of the derived class, which tells the author of a new bank what
// to implement. Each call stops at the first hook it meets, so the texts also fix which hook comes
// first in each step.
TEST_F(Driver, HooksDasBasesSemImplementacao) {
    TBoletoWS ws(b);
    struct TRest : TBoletoWSREST {
        using TBoletoWSREST::TBoletoWSREST;
    };
    struct TSoap : TBoletoWSSOAP {
        using TBoletoWSSOAP::TBoletoWSSOAP;
    };
    TRest r(ws);
    EXPECT_EQ(Mensagem([&] { r.GerarRemessa(); }), "TRestMetodo GerarHeader nao Implementado ");
    EXPECT_EQ(Mensagem([&] { r.Enviar(); }), "TRestMetodo Authorization nao Implementado ");
    TSoap s(ws);
    EXPECT_EQ(Mensagem([&] { s.Iniciar(); }), "TSoapMetodo DefinirSoapEnvelopeAtributtes nao Implementado ");
    EXPECT_EQ(Mensagem([&] { s.GerarRemessa(); }), "TSoapMetodo RootElement nao Implementado ");
    EXPECT_EQ(Mensagem([&] { s.Enviar(); }), "TSoapMetodo DefinirURL nao Implementado ");
}

// A reply its reader could not take fails the send, whatever its status said.
TEST_F(Driver, OLeitorQueNaoLeARespostaFalhaOEnvio) {
    // Refuses a reply although the exchange itself ended with status 200.
    struct TLeitorFalho : TLeitorTeste {
        using TLeitorTeste::TLeitorTeste;
        bool LerRetorno(TVuziBoletoRetornoWS&) override { return false; }
    };
    // One answer serves every request until it is replaced, so the title gets this same JSON after
    // the token request.
    banco.answer({200, R"({"access_token":"tk1","expires_in":600})"});
    b.CriarTituloNaLista().NumeroDocumento = "A1";
    TBoletoWS ws(b);
    auto escritor = std::make_unique<TEscritorTeste>(ws, banco.url("/boletos"));
    // The token address is set while the test still holds the writer; DefinirPar takes ownership
    // on the next line.
    escritor->FOAuth->SetURL(banco.url("/token"));
    ws.DefinirPar(b.Banco().TipoCobranca(), std::move(escritor), std::make_unique<TLeitorFalho>(b));
    EXPECT_FALSE(ws.Enviar());
}

TEST_F(Driver, UmaChamadaPorTituloComTokenUnicoELog) {
    banco.answer({200, R"({"access_token":"tk1","expires_in":600})"});
    for (const char* n : {"A1", "A2", "A3"}) b.CriarTituloNaLista().NumeroDocumento = n;
    TBoletoWS ws(b);
    auto escritor = std::make_unique<TEscritorTeste>(ws, banco.url("/boletos"));
    escritor->FOAuth->SetURL(banco.url("/token"));
    ws.DefinirPar(b.Banco().TipoCobranca(), std::move(escritor), std::make_unique<TLeitorTeste>(b));
    EXPECT_TRUE(ws.Enviar());
    const auto pedidos = banco.requests();
    // The token is fetched once and reused, so its request comes first and the titles follow in
    // list order at 1 to 3.
    ASSERT_EQ(pedidos.size(), 4u);  // one token, three titles
    EXPECT_EQ(pedidos[0].path, "/token");
    EXPECT_EQ(pedidos[1].header("Authorization"), "Bearer tk1");
    EXPECT_EQ(pedidos[1].header("X-Banco"), "teste");
    EXPECT_EQ(pedidos[1].contentType, "application/json");
    EXPECT_EQ(pedidos[3].body, R"({"numero":"A3"})");
    EXPECT_EQ(b.ListadeBoletos()[1].RetornoWeb().JSONEnvio, R"({"numero":"A2"})");
    EXPECT_EQ(b.ListadeBoletos()[1].RetornoWeb().HTTPResultCode, 200);
    const std::string log = Log();
    EXPECT_NE(log.find(" - Autenticando Token... \r\n"), std::string::npos);
    EXPECT_NE(log.find(R"( - Comando Enviar: {"numero":"A1"})"), std::string::npos);
    // The titles were answered with the token's JSON, so this line comes from their logged
    // replies.
    EXPECT_NE(log.find(" - Retorno Envio: {\"access_token\""), std::string::npos);
    // Secrets stay out of the log.
    EXPECT_EQ(log.find("segredo"), std::string::npos);
    // The value does occur inside those logged replies. What is checked is that no line ends with
    // the bare token.
    EXPECT_EQ(log.find("tk1\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Bearer"), std::string::npos);
}

TEST_F(Driver, FalhaNoSegundoTituloParaOLaco) {
    banco.answer({200, R"({"access_token":"tk","expires_in":600})"});
    for (const char* n : {"A1", "A2", "A3"}) b.CriarTituloNaLista().NumeroDocumento = n;
    TBoletoWS ws(b);
    // The 2 makes the second title fail while its data is being built.
    auto escritor = std::make_unique<TEscritorTeste>(ws, banco.url("/boletos"), 2);
    escritor->FOAuth->SetURL(banco.url("/token"));
    ws.DefinirPar(b.Banco().TipoCobranca(), std::move(escritor), std::make_unique<TLeitorTeste>(b));
    EXPECT_EQ(Mensagem([&] { ws.Enviar(); }), "dados ruins");
    EXPECT_EQ(banco.requests().size(), 2u);  // token and the first title
    // What the first title received is kept, and the third was not reached: the exception ends the
    // loop.
    EXPECT_FALSE(b.ListadeBoletos()[0].RetornoWeb().JSON.empty());
    EXPECT_TRUE(b.ListadeBoletos()[2].RetornoWeb().JSON.empty());
    // The second title failed before its own exchange: the first one's status is not its.
    EXPECT_NE(Log().find(" - Falha Envio: dados ruins\r\n"), std::string::npos);
    EXPECT_EQ(Log().find("Erro Envio"), std::string::npos);
}

// A title that fails before its send, after a title whose reply the reader took a code from (Itaú's
// list reader keeps the reply's "codigo"), and after one that went through: the component's failure
// is the title's own, never the status of the exchange before it.
TEST_F(Driver, FalhaAntesDoEnvioNaoLevaOStatusDoTituloAnterior) {
    // No client id and, further down, no OAuth object: the titles go out without a token request,
    // so the first request is already a title's.
    b.Cedente().CedenteWS.ClientID.clear();
    for (const char* n : {"A1", "A2"}) b.CriarTituloNaLista().NumeroDocumento = n;
    // Pairs an operation with the answer to its first title, to go through the reader's list path
    // and its ordinary one.
    struct TCaso {
        TOperacao operacao;
        HttpStandIn::Answer resposta;
    };
    for (const TCaso& c : {TCaso{TOperacao::tpConsulta, {400, R"({"codigo":"400","mensagem":"Filtro inválido"})"}},
                           TCaso{TOperacao::tpInclui, {200, R"({"ok":true})"}}}) {
        SCOPED_TRACE(static_cast<int>(c.operacao));
        b.Configuracoes().WebService.Operacao = c.operacao;
        banco.answer(c.resposta);
        TBoletoWS ws(b);
        auto escritor = std::make_unique<TEscritorTeste>(ws, banco.url("/boletos"), 2);
        escritor->FOAuth.reset();
        ws.DefinirPar(b.Banco().TipoCobranca(), std::move(escritor), std::make_unique<TRetornoEnvio_Itau_API>(b));
        EXPECT_EQ(Mensagem([&] { ws.Enviar(); }), "dados ruins");
        // Code and message are cleared before the second title begins, so the reader does not
        // still show the first title's 400 or 200.
        EXPECT_EQ(ws.RetornoBanco()->CodRetorno(), 0);
        EXPECT_EQ(ws.RetornoBanco()->Msg(), "");
    }
    // Read after both rounds, as they write to the same log file.
    EXPECT_EQ(Log().find("Erro Envio"), std::string::npos);
}

TEST_F(Driver, StatusDeErroNaoInterrompeEOLogDizOCodigo) {
    b.Cedente().CedenteWS.ClientID.clear();  // no token: an OAuth error would raise, so no OAuth here
    banco.answer({400, R"({"erro":"campo"})"});
    b.CriarTituloNaLista().NumeroDocumento = "A1";
    b.CriarTituloNaLista().NumeroDocumento = "A2";
    TBoletoWS ws(b);
    auto escritor = std::make_unique<TEscritorTeste>(ws, banco.url("/boletos"));
    escritor->FOAuth.reset();
    ws.DefinirPar(b.Banco().TipoCobranca(), std::move(escritor), std::make_unique<TLeitorTeste>(b));
    // An error status makes the result false but raises nothing, so the second title is sent as
    // well and both keep the bank's reply.
    EXPECT_FALSE(ws.Enviar());
    EXPECT_EQ(banco.requests().size(), 2u);
    EXPECT_EQ(b.ListadeBoletos()[1].RetornoWeb().JSON, R"({"erro":"campo"})");
    // The message joins the status, its reason phrase and the body; the log line below has its own
    // layout.
    EXPECT_EQ(ws.RetornoBanco()->Msg(), R"(HTTP_Code=400 Bad Request {"erro":"campo"})");
    EXPECT_NE(Log().find(" - Retorno Envio: HTTPCode=400\r\nResult={\"erro\":\"campo\"}\r\n"), std::string::npos);
}

TEST_F(Driver, ConsultaSemTitulosFazUmaChamada) {
    b.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
    banco.answer({200, R"({"lista":[]})"});
    TBoletoWS ws(b);
    auto escritor = std::make_unique<TEscritorTeste>(ws, banco.url("/boletos"));
    escritor->FOAuth.reset();
    auto leitor = std::make_unique<TLeitorTeste>(b);
    // Plain pointer kept for the checks, because the unique_ptr is moved into ws. It is valid
    // while ws holds the reader.
    TLeitorTeste* l = leitor.get();
    ws.DefinirPar(b.Banco().TipoCobranca(), std::move(escritor), std::move(leitor));
    EXPECT_TRUE(ws.Enviar());
    EXPECT_EQ(banco.requests().size(), 1u);
    EXPECT_TRUE(l->lista);
    // No title, hence no request data recorded by the reader.
    EXPECT_TRUE(l->FEnvWS.empty());
    ASSERT_EQ(b.ListaConsultaRetornoWeb().Count(), 1);
    EXPECT_EQ(b.ListaConsultaRetornoWeb()[0].JSON, R"({"lista":[]})");

    // The same driver with a registration and no titles returns false, and the request count stays
    // at 1: the single call without titles belongs to the query.
    b.Configuracoes().WebService.Operacao = TOperacao::tpInclui;
    EXPECT_FALSE(ws.Enviar());
    EXPECT_EQ(banco.requests().size(), 1u);
}

TEST(DriverLog, SemLogNadaEscritoEManipuladorPedeALinha) {
    testsupport::TempDir dir;
    TVuziBoleto b;
    // A path alone does not turn logging on: the directory is not created and ArqLOG returns the
    // bare file name.
    b.Configuracoes().Arquivos.PathGravarRegistro = (dir.path() / "novo").string();
    {
        TBoletoWS ws(b);
        ws.DoLog("linha");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "novo"));
        EXPECT_EQ(ws.ArqLOG(), "ArqBoletoWS.log");
    }
    // Made by the test, since the first half proved it absent.
    std::filesystem::create_directories(dir.path() / "novo");
    std::vector<std::string> vistas;
    b.Configuracoes().Arquivos.OnGravarLog = [&](const std::string& l, bool& tratado) {
        vistas.push_back(l);
        tratado = true;
    };
    TBoletoWS ws(b);
    // Text with a line break is one entry: one call of the handler and one time stamp in the file.
    ws.DoLog("primeira\r\nsegunda");
    EXPECT_EQ(vistas.size(), 1u);
    const std::string texto = testsupport::lerArquivo(dir.path() / "novo" / "ArqBoletoWS.log");
    // dd/mm/yy hh:nn:ss:zzz - text CR LF
    ASSERT_GE(texto.size(), 24u);
    // Date 8, blank 1 and time 12 make 21 characters. Index 17 is the colon before the
    // milliseconds, and the text starts at 21.
    EXPECT_EQ(texto[2], '/');
    EXPECT_EQ(texto[17], ':');
    EXPECT_EQ(texto.substr(21), " - primeira\r\nsegunda\r\n");
}

TEST_F(Driver, SoapComOsCodigosDoTransporte) {
    // SOAP bank of this test. The hooks fill the parts and DefinirEnvelopeSoap joins them, so it
    // relies on the attributes and FPDadosMsg being ready when it runs.
    struct TSoapTeste : TBoletoWSSOAP {
        TSoapTeste(TBoletoWS& ws, std::string url) : TBoletoWSSOAP(ws), url_(std::move(url)) {}
        std::string DefinirSoapEnvelopeAtributtes() override {
            return R"(xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/")";
        }
        void DefinirRootElement() override {}
        void GerarHeader() override { FGerador.wGrupo("cab"), FGerador.wGrupo("/cab"); }
        void GerarDados() override { FGerador.wGrupo("dados"), FGerador.wGrupo("/dados"); }
        void DefinirURL() override { FPURL = url_; }
        void DefinirEnvelopeSoap() override {
            FPEnvelopeSoap = "<soapenv:Envelope " + FPSoapEnvelopeAtributtes + "><soapenv:Body>" + FPDadosMsg +
                             "</soapenv:Body></soapenv:Envelope>";
        }
        std::string url_;
    };
    banco.answer({202, "<ok>sim &amp; n&atilde;o</ok>", "text/xml"});
    TBoletoWS ws(b);
    auto leitor = std::make_unique<TRetornoEnvioSOAP>(b);
    ws.DefinirPar(b.Banco().TipoCobranca(), std::make_unique<TSoapTeste>(ws, banco.url("/soap")), std::move(leitor));
    // The writer is called directly to check its parts one at a time, without the loop over
    // titles.
    auto& w = dynamic_cast<TSoapTeste&>(ws.Escritor());
    // The action is already set before anything is generated, and it is the text of the operation.
    EXPECT_EQ(w.FPSoapAction, "INCLUI_BOLETO");
    // GerarRemessa returns header and data without the envelope.
    EXPECT_EQ(w.GerarRemessa(), "<cab></cab><dados></dados>");
    EXPECT_TRUE(w.Enviar());
    auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].header("SOAPAction"), "\"INCLUI_BOLETO\"");
    EXPECT_EQ(pedidos[0].contentType, "text/xml");
    // A 202 counts as success here, while the 203 further down raises.
    EXPECT_EQ(ws.RetornoBanco()->Msg(), "HTTP_Code=202");
    EXPECT_EQ(CalcularDigest("abc", TSSLDgst::dgstSHA256, TSSLHashOutput::outBase64),
              "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // The raw reply is kept with its entities. The decoder also knows names such as atilde, which
    // HTML defines and XML does not.
    EXPECT_EQ(DecodificarEntidadesXML(w.FRetornoWS), "<ok>sim & não</ok>");

    banco.answer({203, "<erro/>", "text/xml"});
    EXPECT_THROW(w.Enviar(), EVuziBoletoWSException);
    // The status is stored before the exception leaves, so a caller who catches it can still read
    // 203.
    EXPECT_EQ(ws.RetornoBanco()->HTTPResultCode(), 203);
    EXPECT_NE(Log().find(" - Retorno Envio: HTTPCode=203\r\nResult="), std::string::npos);
}

TEST(RespostaREST, GzipDescomprimido) {
    // "ok" compressed by gzip.
    const unsigned char gz[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xcb,
                                0xcf, 0x06, 0x00, 0x47, 0xdd, 0xdc, 0x79, 0x02, 0x00, 0x00, 0x00};
    // The length is passed explicitly because the data contains zero bytes, at which a C string
    // would end.
    EXPECT_EQ(DecodificarResposta(std::string(reinterpret_cast<const char*>(gz), sizeof gz)), "ok");
    // Text that is not compressed comes back unchanged, so callers need not know which kind they
    // hold.
    EXPECT_EQ(DecodificarResposta("texto"), "texto");
}
