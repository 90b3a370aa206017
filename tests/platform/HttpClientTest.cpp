// The HTTP client of the outside services against stand-in servers on 127.0.0.1: any status is an
// answer, a peer that is not there or does not answer in time is a transport failure.
#include <gtest/gtest.h>

#include "platform/core/Deadline.h"

#include "platform/httpclient/HttpClient.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/HttpStandIn.h"

namespace {

using namespace std::chrono_literals;
using platform::http::post;
using platform::http::PostOptions;
using platform::http::TransportError;

PostOptions tempos(std::chrono::milliseconds conexao, std::chrono::milliseconds total = {}) {
    PostOptions o;
    o.connectTimeout = conexao;
    o.timeout = total;
    return o;
}

std::string falha(const std::string& url, const PostOptions& o) {
    try {
        post(url, "{}", o);
    } catch (const TransportError& e) { return e.what(); }
    return "(sem falha)";
}

TEST(HttpClient, PostsTheBodyAsItStandsAndGivesAnyStatusBack) {
    testsupport::HttpStandIn servidor;
    const std::string corpo = std::string("{\"nome\":\"Jo\xC3\xA3o\"}") + std::string(1, '\0') + "fim";
    PostOptions json;
    json.contentType = "application/json";
    for (const unsigned status : {200u, 201u, 404u, 500u}) {
        servidor.answer({.status = status, .body = "resposta " + std::to_string(status)});
        const auto r = post(servidor.url("/Limite"), corpo, json);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, "resposta " + std::to_string(status));
    }
    const auto pedidos = servidor.requests();
    ASSERT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(pedidos[0].method, "POST");
    EXPECT_EQ(pedidos[0].path, "/Limite");
    EXPECT_EQ(pedidos[0].contentType, "application/json");
    EXPECT_EQ(pedidos[0].body, corpo);
}

TEST(HttpClient, APeerThatIsNotThereOrSilentIsATransportFailure) {
    const int livre = testsupport::freeLoopbackPort();
    EXPECT_EQ(falha("http://127.0.0.1:" + std::to_string(livre) + "/Limite", tempos(2000ms))
                  .rfind("Falha na comunicação com http://127.0.0.1:" + std::to_string(livre) + "/Limite: ", 0),
              0u);

    // Nobody takes the connection: only the connection time-out ends the wait.
    testsupport::FullListenQueue cheia;
    const std::string url = "http://127.0.0.1:" + std::to_string(cheia.port()) + "/Limite";
    const std::string semConexao = falha(url, tempos(200ms));
    EXPECT_EQ(semConexao.rfind("Tempo esgotado na comunicação com " + url + ": ", 0), 0u) << semConexao;

    // Connected, but the answer does not come.
    testsupport::HttpStandIn mudo;
    mudo.answer({.body = "{}", .delay = 30s});
    const std::string semResposta = falha(mudo.url("/Limite"), tempos(2000ms, 300ms));
    EXPECT_EQ(semResposta.rfind("Tempo esgotado na comunicação com " + mudo.url("/Limite") + ": ", 0), 0u)
        << semResposta;
}

// A request that sets no time-out of its own still ends: at the outside-call deadline of the
// service settings, not never.
TEST(HttpClient, ARequestWithoutATimeOutEndsAtTheOutsideCallDeadline) {
    testsupport::HttpStandIn mudo;
    mudo.answer({.body = "{}", .delay = 30s});
    platform::setOutsideCallFallback(300ms);
    const std::string semPrazo = falha(mudo.url("/Limite"), {});
    platform::setOutsideCallFallback(60000ms);
    EXPECT_EQ(semPrazo.rfind("Tempo esgotado na comunicação com " + mudo.url("/Limite") + ": ", 0), 0u) << semPrazo;
    EXPECT_EQ(platform::outsideCallDeadline(0ms), 60000ms);
    EXPECT_EQ(platform::outsideCallDeadline(15000ms), 15000ms);
}

TEST(HttpClient, OnlyHttpAddressesAreTaken) {
    EXPECT_EQ(falha("file:///etc/passwd", {}).rfind("Falha na comunicação com file:///etc/passwd: ", 0), 0u);
}

}  // namespace
