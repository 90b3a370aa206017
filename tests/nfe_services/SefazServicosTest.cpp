// The SEFAZ services against the stand-in on 127.0.0.1 (HTTPS, client certificate, SOAP 1.2):
// status, batch (asynchronous with receipt polling, synchronous), receipt and protocol queries.
// The requests are checked against the official message schemas, the signed invoice by xmlsec1,
// the authorised document against procNFe.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "../nfe/ModelosNFe.h"
#include "../nfe/ValidadorXSD.h"
#include "ComponenteTeste.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/core/detail/DFeConexoesHttp.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "tests/support/Command.h"

using namespace nfe;
using namespace nfetest;

namespace {

// A plain C string, which is why the builders below start with std::string(...) before they join
// literals to it.
constexpr const char* kNS = "http://www.portalfiscal.inf.br/nfe";

// The service message inside the body element of a request envelope.
std::string MensagemDoEnvelope(const std::string& envelope, const std::string& elemento = "nfeDadosMsg") {
    return TDFeWebService::SeparaDados(envelope, elemento);
}

std::string ErrosEsquema(const std::string& esquema, const std::string& xml) {
    // The result is the list of errors, empty when the text is valid. Tests compare it with "" so
    // that a failure prints what the schema refused.
    return TValidadorXSD(esquema).Erros(xml);
}

// The average time tMed is fixed at 3 seconds; the status test expects it both as read and as the
// 3000 ms wait derived from it.
std::string RetStatus(int cStat, const std::string& xMotivo) {
    return std::string("<retConsStatServ versao=\"4.00\" xmlns=\"") + kNS +
           "\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T10:20:30-03:00</dhRecbto><tMed>3</tMed></retConsStatServ>";
}

// The protocol number and the digest are written only for status 100. For any other code digVal is
// ignored, which is why the rejection test can pass an empty one.
std::string ProtNFe(const std::string& chave, const std::string& digVal, int cStat, const std::string& xMotivo) {
    return "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4"
           "</verAplic><chNFe>" +
           chave + "</chNFe><dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto>" +
           (cStat == 100 ? "<nProt>135240000000001</nProt><digVal>" + digVal + "</digVal>" : std::string()) +
           "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo></infProt></protNFe>";
}

// `resto` decides which answer this is: an infRec group for a batch taken in for later processing,
// a protNFe for a synchronous result, or nothing for a batch refused outright.
std::string RetEnvi(int cStat, const std::string& xMotivo, const std::string& resto) {
    return std::string("<retEnviNFe versao=\"4.00\" xmlns=\"") + kNS +
           "\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T10:20:31-03:00</dhRecbto>" +
           resto + "</retEnviNFe>";
}

// `protocolos` is empty while the batch is still being processed (105) and holds one protNFe per
// note when it is done (104). The receipt number is the same one that LoteRecebido hands out.
std::string RetConsReci(int cStat, const std::string& xMotivo, const std::string& protocolos) {
    return std::string("<retConsReciNFe versao=\"4.00\" xmlns=\"") + kNS +
           "\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><nRec>351000000000001</nRec><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>" +
           "<dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto>" + protocolos + "</retConsReciNFe>";
}

// The authority's answers of an asynchronous batch: received with its receipt, then the note authorised.
TSefazTeste::Resposta LoteRecebido() {
    // Status 103 carries a receipt and no result, so the send has to go on to the receipt query to
    // learn what became of the note.
    return {200,
            TSefazTeste::Envelope(RetEnvi(103, "Lote recebido com sucesso",
                                          "<infRec><nRec>351000000000001</nRec><tMed>1</tMed></infRec>"),
                                  "NFeAutorizacao4"),
            {}};
}

// Reads the key and the digest when it is called, so it belongs in a handler: the note has been
// signed by the time the receipt is asked for, and the digest matches the document that was sent.
TSefazTeste::Resposta NotaAutorizada(const NotaFiscal& n) {
    return {200,
            TSefazTeste::Envelope(
                RetConsReci(104, "Lote processado",
                            ProtNFe(n.NumID(), n.NFe().signature.DigestValue, 100, "Autorizado o uso da NF-e")),
                "NFeRetAutorizacao4"),
            {}};
}

class ServicosSefaz : public ComponenteTeste {
protected:
    // PreencherNFe fills in the whole model, so the number has to be set after it. Both nNF and
    // cNF are part of the access key; deriving cNF from the number (123 gives 10000123) gives
    // notes of one batch different keys. The reference is valid until the list is cleared.
    NotaFiscal& NovaNota(int numero = 123) {
        NotaFiscal& n = nfe_->NotasFiscais().Add();
        PreencherNFe(n.NFe());
        n.NFe().Ide.nNF = numero;
        n.NFe().Ide.cNF = 10000000 + numero;
        return n;
    }
};

}  // namespace

TEST_F(ServicosSefaz, CertificadoDaEmpresaLidoDoPFX) {
    auto& ssl = nfe_->SSL();
    EXPECT_EQ(ssl.CertRazaoSocial(), "EMPRESA TESTE");
    EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
    EXPECT_EQ(ssl.CertCertificadora(), "AC Teste");
    EXPECT_TRUE(ssl.CertificadoLido());
    // The tax number is given with its punctuation and belongs to another company, so the
    // comparison must fail on the digits and not on the formatting.
    EXPECT_EQ(Mensagem([&] { ssl.ValidarCNPJCertificado("45.997.418/0001-53"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    // A new password makes what was read with the old one void: the certificate counts as not
    // read, and the next load opens the file again and fails.
    nfe_->Configuracoes().Certificados().SetSenha("errada");
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_EQ(Mensagem([&] { ssl.CarregarCertificado(); }),
              "Erro ao Carregar Certificado: arquivo PFX inválido ou senha incorreta");
}

// The same PFX with the same password is opened once for every component; another password is
// never answered from what was opened before.
TEST_F(ServicosSefaz, PFXAbertoUmaVezPorSenha) {
    auto outro = NovoComponente();
    outro->SSL().CarregarCertificado();
    nfe_->SSL().CarregarCertificado();
    // The credential is compared as an object, not by content: equality with the other component's
    // shows that the two share one opening of the file.
    const auto lida = nfe_->SSL().SSLCryptClass().CredencialTLS();
    // Two null credentials would be equal as well, so the comparison below needs this one to
    // exist.
    ASSERT_TRUE(lida);
    EXPECT_EQ(outro->SSL().SSLCryptClass().CredencialTLS(), lida);
    auto errada = NovoComponente();
    errada->Configuracoes().Certificados().SetSenha("errada");
    EXPECT_EQ(Mensagem([&] { errada->SSL().CarregarCertificado(); }),
              "Erro ao Carregar Certificado: arquivo PFX inválido ou senha incorreta");
    // After the failure the component must be left with no credential, even though the same file
    // is already open in this process under the right password.
    EXPECT_FALSE(errada->SSL().SSLCryptClass().CredencialTLS());
}

TEST_F(ServicosSefaz, StatusDoServicoEmOperacao) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
    });
    std::vector<std::string> log;
    nfe_->OnGerarLog = [&](const std::string& l, bool&) { log.push_back(l); };
    std::vector<TStatusVUZiNFe> estados;
    // Records the state at each change, so the comparison below checks the order as well: the
    // service's own state first, then idle.
    nfe_->OnStatusChange = [&](TVuziDFe&) { estados.push_back(nfe_->Status()); };
    // Lets the reply's tMed set the wait before a receipt query: 3 seconds become 3000 ms. It is
    // switched on before the call because the reply is handled inside it.
    nfe_->Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    auto& status = nfe_->WebServices().StatusServico();
    ASSERT_TRUE(status.Executar());
    EXPECT_EQ(status.cStat(), 107);
    EXPECT_EQ(status.xMotivo(), "Servico em Operacao");
    EXPECT_EQ(status.TMed(), 3);
    EXPECT_EQ(nfe_->Configuracoes().WebServices().AguardarConsultaRet, 3000u);
    EXPECT_EQ(estados, (std::vector<TStatusVUZiNFe>{TStatusVUZiNFe::stNFeStatusServico, TStatusVUZiNFe::stIdle}));
    // Fatal, so that the two entries can be indexed; more lines than two are accepted.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Inicio TNFeStatusServico");
    EXPECT_NE(log[1].find("Status Código: 107"), std::string::npos);

    // Taken after the call as the record of what reached the server. The checks go from the
    // outside in: HTTP method and path, content type, client certificate, envelope, and the
    // message itself.
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo, "POST");
    EXPECT_EQ(reqs[0].caminho, "/ws/NfeStatusServico/NfeStatusServico4.asmx");
    EXPECT_NE(reqs[0].contentType.find("application/soap+xml; charset=utf-8; action=\"http://www.portalfiscal.inf.br/"
                                       "nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\""),
              std::string::npos);
    // Proves that the TLS handshake really presented the company's certificate, since this is the
    // subject that the server saw.
    EXPECT_NE(reqs[0].certificadoCliente.find("EMPRESA TESTE:11222333000181"), std::string::npos);
    const std::string& env = reqs[0].corpo;
    // The envelope has no SOAP header element; the message goes straight into the body.
    EXPECT_EQ(env.find("Header"), std::string::npos);
    EXPECT_NE(
        env.find("<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"),
        std::string::npos);
    const std::string msg = MensagemDoEnvelope(env);
    // Compared as a whole text, so the order of the elements and the absence of blanks between
    // them are part of what is checked.
    EXPECT_EQ(msg, std::string("<consStatServ xmlns=\"") + kNS +
                       "\" versao=\"4.00\"><tpAmb>1</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    EXPECT_EQ(ErrosEsquema("consStatServ_v4.00.xsd", msg), "");
}

// A connection is kept for the process: the next component (the next call) of the same certificate
// goes on it; another company's certificate, or the public certificate without its key, never does.
TEST_F(ServicosSefaz, ConexaoMantidaEntreChamadasSoDoMesmoCertificado) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
    });
    // One service object serves the whole test. The component's certificate changes under it, and
    // it has to follow that change when it chooses a connection.
    auto& status = nfe_->WebServices().StatusServico();
    ASSERT_TRUE(status.Executar());
    ASSERT_TRUE(status.Executar());
    // Taken before the PFX is exchanged, so this is the first company's certificate, for which a
    // connection is being kept. That makes the refusal at the end meaningful.
    const std::string publico = nfe_->SSL().DadosCertificado().DERBase64;
    nfe_->Configuracoes().Certificados().SetArquivoPFX(certificados_->PFXDeOutraEmpresa("45997418000153"));
    nfe_->SSL().CarregarCertificado();
    ASSERT_TRUE(status.Executar());
    ASSERT_TRUE(status.Executar());
    // A new component with the first company's PFX, called after the other company has used the
    // server: the first connection must still be kept and be found again.
    ASSERT_TRUE(NovoComponente()->WebServices().StatusServico().Executar());
    // The certificate alone, as a caller could hold it: it proves nothing, so it takes no kept
    // connection, and the authority refuses it on a connection of its own.
    auto soPublico = NovoComponente();
    ASSERT_TRUE(soPublico->SSL().CarregarCertificadoPublico(publico));
    // Mensagem gives "(nenhuma exceção)" when nothing is thrown, so this asks for a failure
    // without fixing its text.
    EXPECT_NE(Mensagem([&] { soPublico->WebServices().StatusServico().Executar(); }), "(nenhuma exceção)");

    const auto reqs = sefaz_->Requisicoes();
    // Two calls for the first company, two for the second and one from the new component. The call
    // with the bare certificate never reached the handler, so it adds none.
    ASSERT_EQ(reqs.size(), 5u);
    // The expected pattern by request is A A B B A: the second goes on the first connection, the
    // third opens another, the fourth stays on that one, and the fifth returns to A.
    EXPECT_EQ(reqs[1].conexao, reqs[0].conexao);
    EXPECT_NE(reqs[2].conexao, reqs[0].conexao);
    EXPECT_EQ(reqs[3].conexao, reqs[2].conexao);
    EXPECT_EQ(reqs[4].conexao, reqs[0].conexao);
    for (int i : {0, 1, 4})
        EXPECT_NE(reqs[i].certificadoCliente.find("EMPRESA TESTE:11222333000181"), std::string::npos);
    for (int i : {2, 3}) EXPECT_NE(reqs[i].certificadoCliente.find("OUTRA EMPRESA:45997418000153"), std::string::npos);

    // The exchanges' moments: a connection made only where one was opened, each step after the last.
    const auto& trocas = nfe_->SSL().SSLHttpClass().Trocas;
    // Four and not five: the fifth request was made by another component, which keeps its own
    // list.
    ASSERT_EQ(trocas.size(), 4u);
    for (std::size_t i = 0; i < trocas.size(); ++i) {
        // Requests 0 and 2 opened connections, 1 and 3 went on kept ones, so connecting takes time
        // only at the even positions.
        EXPECT_EQ(trocas[i].Conexao.count() > 0, i % 2 == 0) << i;
        EXPECT_LE(trocas[i].Conexao, trocas[i].Pronta) << i;
        EXPECT_LE(trocas[i].Pronta, trocas[i].PrimeiroByte) << i;
        EXPECT_LE(trocas[i].PrimeiroByte, trocas[i].Fim) << i;
        // Inicio is a point in time and the other marks are measured from it, so Inicio + Fim is
        // the end of an exchange. One may not start before the previous one has ended.
        if (i > 0) { EXPECT_GE(trocas[i].Inicio, trocas[i - 1].Inicio + trocas[i - 1].Fim) << i; }
    }
}

// Calls at once each have a connection of their own; of those left idle only the bound is kept. A
// connection idle past its age is not used: a new one resumes the TLS session, until the handle
// itself ages out with it.
TEST_F(ServicosSefaz, ConexoesDeChamadasAoMesmoTempoLimitadasEEnvelhecidas) {
    // The limits hold for the whole process, so the old ones are kept here and put back at the end
    // for the tests that follow.
    const auto antes = backends::LimitesConexoes();
    // Shortened so that the test can cross them by sleeping: two idle connections are kept, a
    // connection may be used again for up to 300 ms, and its handle is given up after 1500 ms.
    backends::FixarLimitesConexoes({2, 32, std::chrono::milliseconds(300), std::chrono::milliseconds(1500)});
    constexpr int kAoMesmoTempo = 4;
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m, since the handler runs for several requests at the same time.
    int chegadas = 0;
    // Each request waits until all of the round are in: none can go on another's connection.
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        std::unique_lock l(m);
        // The first four arrivals, counted 0 to 3, are round 0 and wait until the count reaches 4;
        // the next four are round 1 and wait for 8. Dividing the running count saves resetting it
        // between rounds.
        const int rodada = chegadas++ / kAoMesmoTempo;
        cv.notify_all();
        // The limit of ten seconds keeps a missing call from hanging the test; the count of
        // different connections would then reveal it.
        cv.wait_for(l, std::chrono::seconds(10), [&] { return chegadas >= (rodada + 1) * kAoMesmoTempo; });
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
    });
    // Makes four calls at once from four components and returns the connections they used.
    auto rodada = [&] {
        std::vector<std::unique_ptr<TVuziNFe>> componentes;
        for (int i = 0; i < kAoMesmoTempo; ++i) componentes.push_back(NovoComponente());
        std::atomic<int> emOperacao{0};
        {
            // The threads are joined where this vector's scope ends, so all calls have finished
            // before the counter and the request list are read. The components are declared
            // outside that scope and therefore outlive the threads.
            std::vector<std::jthread> chamadas;
            for (auto& c : componentes)
                chamadas.emplace_back([&emOperacao, &c] { emOperacao += c->WebServices().StatusServico().Executar(); });
        }
        EXPECT_EQ(emOperacao.load(), kAoMesmoTempo);
        std::set<int> conexoes;
        const auto reqs = sefaz_->Requisicoes();
        // The server's list runs on over the whole test; the last four entries are this round's.
        for (std::size_t i = reqs.size() - kAoMesmoTempo; i < reqs.size(); ++i) conexoes.insert(reqs[i].conexao);
        EXPECT_EQ(conexoes.size(), std::size_t{kAoMesmoTempo});
        return conexoes;
    };
    const std::set<int> primeira = rodada();
    // Four connections fall idle when the round ends, and two of them are dropped because of the
    // bound.
    EXPECT_EQ(backends::ConexoesOciosas(), 2u);
    const std::set<int> segunda = rodada();
    std::vector<int> denovo;
    // set_intersection needs sorted input, which the ordering of std::set provides.
    std::ranges::set_intersection(primeira, segunda, std::back_inserter(denovo));
    EXPECT_EQ(denovo.size(), 2u) << "the two kept, two new";

    // The handler is exchanged because a single call would otherwise wait the full ten seconds for
    // three companions that do not come.
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
    });
    // 700 ms lies between the two ages: too long for the connection to be used again, short enough
    // for the handle with its TLS session to be still there.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    const auto renovada = sefaz_->Requisicoes().back();
    EXPECT_EQ(segunda.count(renovada.conexao), 0u) << "an aged connection was used";
    EXPECT_TRUE(renovada.sessaoRetomada);
    // The count is still two, as neither handle has reached its own age. After the longer sleep
    // below it drops to one, the connection just made.
    EXPECT_EQ(backends::ConexoesOciosas(), 2u);
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    // A call made right away stays on the renewed connection, so ageing does not put an end to
    // reuse.
    EXPECT_EQ(sefaz_->Requisicoes().back().conexao, renovada.conexao);
    // Longer than the 1500 ms after which a handle goes, so this time there is no session to
    // resume and the handshake is a full one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    EXPECT_FALSE(sefaz_->Requisicoes().back().sessaoRetomada) << "the session outlived its handle";
    EXPECT_EQ(backends::ConexoesOciosas(), 1u);
    backends::FixarLimitesConexoes(antes);
}

// The authority closes a connection left idle past its time-out: the next exchange, a batch, goes
// once on a new connection that resumes the TLS session, and the note is authorised.
TEST_F(ServicosSefaz, ConexaoFechadaPelaAutoridadeRefeitaSemFalha) {
    // The server gives up idle connections after 300 ms and the test waits 800 ms, so the close
    // has happened before the batch is sent.
    sefaz_->FecharOciosasApos(std::chrono::milliseconds(300));
    NotaFiscal& n = NovaNota();
    // One handler answers the three services: status by its content type, the batch by its path,
    // and whatever remains as the receipt query.
    sefaz_->Tratar([&](const TSefazTeste::Requisicao& r) {
        if (r.contentType.find("NFeStatusServico4/") != std::string::npos)
            return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
        if (r.caminho.find("NFeAutorizacao4") != std::string::npos) return LoteRecebido();
        return NotaAutorizada(n);
    });
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(nfe_->Enviar(std::int64_t{9}, false));
    EXPECT_TRUE(n.Confirmada());
    const auto reqs = sefaz_->Requisicoes();
    // Status, batch and receipt query. A fourth request would mean that the batch was sent twice
    // while the connection was being replaced.
    ASSERT_EQ(reqs.size(), 3u) << "the batch went once";
    EXPECT_FALSE(reqs[0].sessaoRetomada);
    EXPECT_NE(reqs[1].conexao, reqs[0].conexao);
    // The new connection takes up the session of the closed one, and the receipt query that
    // follows stays on it.
    EXPECT_TRUE(reqs[1].sessaoRetomada);
    EXPECT_EQ(reqs[2].conexao, reqs[1].conexao);
}

// A batch the authority took whole on a kept connection, which then closed with no answer, may
// have been received: it is not sent again behind the caller's back (the caller asks SEFAZ).
TEST_F(ServicosSefaz, LoteSemRespostaNaConexaoMantidaNaoVaiDeNovo) {
    NotaFiscal& n = NovaNota();
    sefaz_->Tratar([](const TSefazTeste::Requisicao& r) {
        // The status 0 stands for no answer at all: the server has the request and closes the
        // connection.
        if (r.caminho.find("NFeAutorizacao4") != std::string::npos) return TSefazTeste::Resposta{0, "", {}};
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
    });
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    const std::string m = Mensagem([&] { nfe_->Enviar(std::int64_t{5}, false); });
    // The failure must come out as an error to the caller, who alone can decide what to do about a
    // batch whose fate is unknown.
    EXPECT_NE(m.find("Erro Interno: 52\r\n"), std::string::npos) << m;  // as on a connection of its own
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 2u) << "the batch went again";
    // The batch did go on the kept connection, so this is the doubtful case and not a failure to
    // connect.
    EXPECT_EQ(reqs[1].conexao, reqs[0].conexao);
    // With no answer there is no verdict, so the note keeps its initial status.
    EXPECT_EQ(n.cStat(), 0);
    // The next exchange opens a connection of its own and goes as usual.
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    EXPECT_NE(sefaz_->Requisicoes().back().conexao, reqs[0].conexao);
}

TEST_F(ServicosSefaz, StatusParalisadoNaoLevanta) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200, TSefazTeste::Envelope(RetStatus(108, "Servico Paralisado Momentaneamente")), {}};
    });
    auto& status = nfe_->WebServices().StatusServico();
    // A service that is paused has answered properly. The result is false and the status can be
    // read, with no exception, unlike the transport failures in the next test.
    EXPECT_FALSE(status.Executar());
    EXPECT_EQ(status.cStat(), 108);
    EXPECT_EQ(nfe_->Status(), TStatusVUZiNFe::stIdle);
}

TEST_F(ServicosSefaz, FalhasDoTransporteEDaResposta) {
    struct Caso {
        int http;
        std::string corpo;
        std::string trecho;
    };
    // A reply of another service's kind is no status: the service and what came are named.
    const std::string outra =
        "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>1"
        "</tpAmb><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></retConsSitNFe>";
    // Three failures at different depths: an HTTP error, a sound envelope with nothing in it, and
    // a sound reply that belongs to another service. The last carries status 100, which must not
    // be taken for the state of this one. The reply itself closes that message, so the caller can
    // see what came.
    for (const Caso& caso :
         {Caso{500, "erro interno", "Erro HTTP: 500"},
          Caso{200, TSefazTeste::Envelope(""), "Erro ao obter resposta do webservice NFeStatusServico4."},
          Caso{200, TSefazTeste::Envelope(outra),
               "Resposta do webservice NFeStatusServico4 não é retConsStatServ: veio retConsSitNFe\r\n" + outra}}) {
        // The handler refers to the case of this round, which is safe because the call that uses
        // it ends within the round.
        sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
            return TSefazTeste::Resposta{caso.http, caso.corpo, {}};
        });
        const std::string m = Mensagem([&] { nfe_->WebServices().StatusServico().Executar(); });
        EXPECT_TRUE(
            m.starts_with("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n"))
            << m;
        EXPECT_NE(m.find(caso.trecho), std::string::npos) << m;
        // The component has to return to idle after an exception too, or a later call would find
        // it in the state of the failed service.
        EXPECT_EQ(nfe_->Status(), TStatusVUZiNFe::stIdle);
    }
}

TEST_F(ServicosSefaz, RetentativasPedidasPeloTratadorDeFalhas) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) { return TSefazTeste::Resposta{503, "fora", {}}; });
    int chamadas = 0;
    nfe_->OnTransmitError = [&](int http, int, const std::string&, const std::string&, const std::string&,
                                bool& retentar, bool&) {
        EXPECT_EQ(http, 503);
        // True on the first and second failure and false on the third. The first attempt plus two
        // repeats give the three requests counted below, and the third failure is the one that
        // reaches the caller.
        retentar = ++chamadas <= 2;
    };
    EXPECT_NE(Mensagem([&] { nfe_->WebServices().StatusServico().Executar(); }).find("Erro HTTP: 503"),
              std::string::npos);
    EXPECT_EQ(sefaz_->Requisicoes().size(), 3u);
}

TEST_F(ServicosSefaz, ServidorNaoConfiguradoERespostaForaDoPrazo) {
    auto semServidor = NovoComponente();
    semServidor->Configuracoes().WebServices().Servidores.clear();
    // The session name in the message is the key under which the servers are configured, so it
    // tells the user which section to complete.
    EXPECT_EQ(Mensagem([&] { semServidor->WebServices().StatusServico().Executar(); }),
              "Servidor do serviço NfeStatusServico não configurado para a sessão \"NFe_SP_P\"");

    // The server answers after 3000 ms and the component waits 1000 ms. The bound of 2500 ms on
    // the whole call lies between the two: it leaves room for a slow machine but fails if the call
    // waits for the answer.
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "ok")), std::chrono::milliseconds(3000)};
    });
    nfe_->Configuracoes().WebServices().SetTimeOut(1000);
    nfe_->Configuracoes().WebServices().SetTimeOutPorThread(true);
    // A steady clock, so that an adjustment of the system time cannot change the measured
    // duration.
    const auto inicio = std::chrono::steady_clock::now();
    const std::string m = Mensagem([&] { nfe_->WebServices().StatusServico().Executar(); });
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    EXPECT_NE(m.find("Timeout - Não foi possível obter a resposta do servidor"), std::string::npos) << m;
    EXPECT_LT(duracao, std::chrono::milliseconds(2500));
}

TEST_F(ServicosSefaz, RespostaPelaThreadDeEnvioChegaInteira) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "Servico em Operacao")), {}};
    });
    // The limit is far above the time the answer takes, so the sending thread is used without its
    // time-out coming into play.
    nfe_->Configuracoes().WebServices().SetTimeOut(5000);
    nfe_->Configuracoes().WebServices().SetTimeOutPorThread(true);
    auto& status = nfe_->WebServices().StatusServico();
    // Repeated on the same object to show that the result of the sending thread is handed over
    // complete each time, and that a finished call leaves nothing behind that would disturb the
    // next.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(status.Executar()) << i;
        EXPECT_EQ(status.cStat(), 107);
        EXPECT_EQ(status.xMotivo(), "Servico em Operacao");
    }
    EXPECT_EQ(sefaz_->Requisicoes().size(), 3u);
}

TEST_F(ServicosSefaz, ArquivosDeRastroSoQuandoSalvarEstaLigado) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetStatus(107, "ok")), {}};
    });
    auto& cfg = nfe_->Configuracoes();
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    // Nothing is written while saving is off, not even the folder.
    EXPECT_FALSE(std::filesystem::exists(Arquivo("docs")));
    cfg.WebServices().Salvar = true;
    ASSERT_TRUE(nfe_->WebServices().StatusServico().Executar());
    std::vector<std::string> nomes;
    // The names begin with fourteen digits that differ from run to run; these are replaced with T
    // so that the rest can be compared.
    for (const auto& e : std::filesystem::directory_iterator(Arquivo("docs")))
        nomes.push_back(std::regex_replace(e.path().filename().string(), std::regex("^[0-9]{14}"), "T"));
    // directory_iterator gives the entries in no particular order.
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<std::string>{"T-ped-sta-soap.xml", "T-sta-soap.xml"}));
}

TEST_F(ServicosSefaz, NotaAssinadaVerificadaPeloXmlsec1) {
    NotaFiscal& n = NovaNota();
    n.Assinar();
    // The text as signed is kept and used three times below: for xmlsec1, for the component's own
    // check and as the base of the altered copy.
    const std::string assinado = n.XMLAssinado();
    ASSERT_TRUE(assinado.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns="))
        << assinado.substr(0, 80);
    EXPECT_FALSE(n.NFe().signature.DigestValue.empty());
    // The reference must name the Id of infNFe, which is "NFe" followed by the access key.
    EXPECT_EQ(n.NFe().signature.URI, "#NFe" + n.NumID());
    std::ofstream(Arquivo("assinada.xml"), std::ios::binary) << assinado;
    // An independent program checks the signature against the test authority, so an error shared
    // by the component's signing and verifying code would still be found.
    const auto r = testsupport::runCommand({"xmlsec1", "--verify", "--id-attr:Id", "infNFe", "--trusted-pem",
                                            certificados_->AC(), Arquivo("assinada.xml")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao();
    EXPECT_NO_THROW(n.Validar());

    NotaFiscal& adulterada = nfe_->NotasFiscais().Add();
    std::string texto = assinado;
    // Seven is the length of "<natOp>", so this overwrites the first letter of the value. The text
    // stays well-formed and keeps its length, and the digest is the thing that no longer agrees.
    texto.replace(texto.find("<natOp>") + 7, 1, "X");
    adulterada.SetXMLOriginal(texto);
    EXPECT_FALSE(adulterada.VerificarAssinatura());
    EXPECT_TRUE(adulterada.ErroValidacao().starts_with("Falha na validação da assinatura da nota: 0\r\n"));

    // A text with no NFe in it is reported as such, instead of being handed on to the schema or
    // signature checks.
    NotaFiscal& semNFe = nfe_->NotasFiscais().Add();
    semNFe.SetXMLOriginal("<outro/>");
    EXPECT_NE(Mensagem([&] { semNFe.Validar(); }).find("NFe não encontrada no XML"), std::string::npos);
}

TEST_F(ServicosSefaz, LoteAssincronoComConsultaDoRecibo) {
    NotaFiscal& n = NovaNota();
    auto& cfg = nfe_->Configuracoes();
    cfg.Arquivos().Salvar = true;
    // With this on, the file in the folder is the processed note; the end of the test compares it
    // with the document that carries the protocol.
    cfg.Arquivos().SalvarApenasNFeProcessadas = true;
    int consultas = 0;
    sefaz_->Tratar([&](const TSefazTeste::Requisicao& r) {
        if (r.caminho.find("NFeAutorizacao4") != std::string::npos) return LoteRecebido();
        // The first receipt query is told that the batch is still in process (105) and the second
        // gets the result, so the component has to ask again by itself. With the batch that makes
        // three requests.
        if (++consultas == 1)
            return TSefazTeste::Resposta{
                200, TSefazTeste::Envelope(RetConsReci(105, "Lote em processamento", ""), "NFeRetAutorizacao4"), {}};
        return NotaAutorizada(n);
    });
    ASSERT_TRUE(nfe_->Enviar(std::int64_t{42}, false));
    auto& ws = nfe_->WebServices();
    EXPECT_EQ(ws.Enviar().Recibo(), "351000000000001");
    // The send keeps the status of its own reply, 103, while the protocol number is found in the
    // receipt query's object.
    EXPECT_EQ(ws.Enviar().cStat(), 103);
    EXPECT_EQ(ws.Retorno().Protocolo(), "135240000000001");
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(n.NFe().procNFe.nProt, "135240000000001");
    // The note's XML has become the signed invoice together with its protocol, so it is now
    // checked against the schema of the processed document.
    EXPECT_EQ(ErrosEsquema("procNFe_v4.00.xsd", n.XMLOriginal()), "");

    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 3u);
    const std::string lote = MensagemDoEnvelope(reqs[0].corpo);
    // indSinc 0 asks for the asynchronous way, and the note is embedded without an XML declaration
    // of its own.
    EXPECT_TRUE(lote.starts_with(std::string("<enviNFe xmlns=\"") + kNS +
                                 "\" versao=\"4.00\"><idLote>42</idLote>"
                                 "<indSinc>0</indSinc><NFe xmlns="))
        << lote.substr(0, 120);
    EXPECT_EQ(ErrosEsquema("enviNFe_v4.00.xsd", lote), "");
    const std::string reci = MensagemDoEnvelope(reqs[1].corpo);
    EXPECT_EQ(reci, std::string("<consReciNFe xmlns=\"") + kNS +
                        "\" versao=\"4.00\"><tpAmb>1</tpAmb><nRec>351000000000001</nRec></consReciNFe>");
    EXPECT_EQ(ErrosEsquema("consReciNFe_v4.00.xsd", reci), "");
    EXPECT_NE(reqs[1].contentType.find("NFeRetAutorizacao4/nfeRetAutorizacaoLote"), std::string::npos);

    const std::string arquivo = Arquivo("nfe/" + n.NumID() + "-nfe.xml");
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    // The note remembers where it was saved, and the file must hold the same text as the note in
    // memory.
    EXPECT_EQ(n.NomeArq, arquivo);
    EXPECT_EQ(testsupport::lerArquivo(arquivo), n.XMLOriginal());
}

// Notes the caller signed and validated go as they are: signed once, one signature in the batch.
TEST_F(ServicosSefaz, NotasJaAssinadasNaoSaoAssinadasDeNovo) {
    NotaFiscal& n = NovaNota();
    int assinaturas = 0;
    // Called before each signature, which makes it a counter of how often anything is signed in
    // this component.
    nfe_->SSL().AntesDeAssinar = [&](std::string&, const std::string&, const std::string&, const std::string&,
                                     const std::string&, const std::string&) { ++assinaturas; };
    sefaz_->Tratar([&](const TSefazTeste::Requisicao& r) {
        if (r.caminho.find("NFeAutorizacao4") != std::string::npos) return LoteRecebido();
        return NotaAutorizada(n);
    });
    nfe_->NotasFiscais().Assinar();
    nfe_->NotasFiscais().Validar();
    const std::string assinado = n.XMLAssinado();
    // The last argument is the caller's word that the notes are already signed and validated, so
    // the send must not do it again.
    ASSERT_TRUE(nfe_->Enviar(std::int64_t{7}, false, false, false, true));
    EXPECT_EQ(assinaturas, 1);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(ErrosEsquema("procNFe_v4.00.xsd", n.XMLOriginal()), "");
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    const std::string lote = MensagemDoEnvelope(reqs[0].corpo);
    // The signed text starts with an XML declaration, which cannot stand inside the batch; the
    // comparison therefore begins at the NFe element. From there on it must be the same to the
    // byte, or the signature would no longer hold.
    const auto inicio = assinado.find("<NFe");
    ASSERT_NE(inicio, std::string::npos);
    EXPECT_NE(lote.find(assinado.substr(inicio)), std::string::npos) << "the note as it was signed";
    // First and last occurrence being the same means that there is exactly one signature; the note
    // found above already shows that there is at least one.
    EXPECT_EQ(lote.find("</Signature>"), lote.rfind("</Signature>"));
    // Without the caller's word the send signs them itself (the model's signature cleared first).
    n.NFe().signature = TSignature{};
    ASSERT_TRUE(nfe_->Enviar(std::int64_t{8}, false));
    // The counter goes from 1 to 2: one signature by the caller in the first half and one by this
    // send.
    EXPECT_EQ(assinaturas, 2);
}

// A batch message above 512,000 bytes is refused before it is sent.
TEST_F(ServicosSefaz, LoteAcimaDoLimiteNaoEEnviado) {
    NotaFiscal& n = NovaNota();
    for (int i = 1; i < 990; ++i) AdicionarItem(n.NFe());  // the most items a note holds
    // Only there to be noticed: if the batch were sent, this rejection would come back in place of
    // the size message, and the request list below would not be empty.
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetEnvi(225, "Rejeicao", ""), "NFeAutorizacao4"), {}};
    });
    const std::string m = Mensagem([&] { nfe_->Enviar(std::int64_t{1}, false); });
    EXPECT_NE(m.find("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "), std::string::npos) << m;
    EXPECT_TRUE(sefaz_->Requisicoes().empty());
    // The figure is the message's size in kilobytes: above 500.
    const auto p = m.find("Tamanho atual: ");
    ASSERT_NE(p, std::string::npos);
    // Fifteen is the length of "Tamanho atual: ", and stoi stops at the first character that is
    // not a digit. The limit of 512,000 bytes is 500 times 1024.
    EXPECT_GT(std::stoi(m.substr(p + 15)), 500) << m;
}

TEST_F(ServicosSefaz, NotasRejeitadasNoRecibo) {
    NotaFiscal& n = NovaNota();
    sefaz_->Tratar([&](const TSefazTeste::Requisicao& r) {
        if (r.caminho.find("NFeAutorizacao4") != std::string::npos)
            return TSefazTeste::Resposta{
                200,
                TSefazTeste::Envelope(RetEnvi(103, "Lote recebido com sucesso",
                                              "<infRec><nRec>351000000000001</nRec><tMed>1</tMed></infRec>")),
                {}};
        // The batch as a whole was processed, 104, while the note in it was refused with 539. The
        // two levels must not be confused, or a duplicate would pass as accepted.
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(
                RetConsReci(104, "Lote processado", ProtNFe(n.NumID(), "", 539, "Rejeicao: Duplicidade de NF-e"))),
            {}};
    });
    const std::string m = Mensagem([&] { nfe_->Enviar("7", false); });
    // Each line of the message is the note's number, an arrow, and its code and text, so the user
    // can tell which note of a batch was refused.
    EXPECT_EQ(m, "Nota(s) não confirmadas:\r\n123->539-Rejeicao: Duplicidade de NF-e\r\n");
    EXPECT_EQ(n.cStat(), 539);
    EXPECT_FALSE(n.Confirmada());
    // A refused note keeps its plain XML; it is not wrapped with a protocol that grants nothing.
    EXPECT_EQ(n.XMLOriginal().find("nfeProc"), std::string::npos);
}

TEST_F(ServicosSefaz, LoteRecusadoNaoConsultaORecibo) {
    NovaNota();
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetEnvi(215, "Rejeicao: Falha no schema XML", "")), {}};
    });
    // There is no receipt to ask about after a refusal such as 215, so the authority's text is the
    // whole error and one request is all that was made.
    EXPECT_EQ(Mensagem([&] { nfe_->Enviar("8", false); }), "Rejeicao: Falha no schema XML");
    EXPECT_EQ(sefaz_->Requisicoes().size(), 1u);
    EXPECT_EQ(nfe_->NotasFiscais().Count(), 1);
    // The refused note is still in the list, as the count above shows, so fifty more make 51, one
    // over the limit. The check counts the notes loaded in the component, and the caller has to
    // clear the list between batches.
    EXPECT_EQ(Mensagem([&] {
                  for (int i = 0; i < 50; ++i) NovaNota(200 + i);
                  nfe_->Enviar("9", false);
              }),
              "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
}

TEST_F(ServicosSefaz, LoteSincronoAnexaOProtocolo) {
    NotaFiscal& n = NovaNota();
    // The protocol arrives in the answer to the batch itself. It is built when the request comes
    // in, since the digest does not exist before the send has signed the note.
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200,
                                     TSefazTeste::Envelope(RetEnvi(104, "Lote processado",
                                                                   ProtNFe(n.NumID(), n.NFe().signature.DigestValue,
                                                                           100, "Autorizado o uso da NF-e"))),
                                     {}};
    });
    ASSERT_TRUE(nfe_->Enviar("11", false, true));
    EXPECT_EQ(sefaz_->Requisicoes().size(), 1u);
    // The third argument of Enviar turns into indSinc 1 in the message.
    EXPECT_NE(MensagemDoEnvelope(sefaz_->Requisicoes()[0].corpo).find("<indSinc>1</indSinc>"), std::string::npos);
    EXPECT_TRUE(n.Confirmada());
    // In the synchronous way the number is found in the sending service, as no receipt query takes
    // place.
    EXPECT_EQ(nfe_->WebServices().Enviar().Protocolo(), "135240000000001");
    EXPECT_EQ(ErrosEsquema("procNFe_v4.00.xsd", n.XMLOriginal()), "");
}

TEST_F(ServicosSefaz, DigestDiferenteDoDocumentoERecusado) {
    NotaFiscal& n = NovaNota();
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        // Key and status are right and only the digest is wrong. A protocol for other content must
        // not be attached to this note, so the send fails and the note stays unconfirmed in spite
        // of the 100.
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(RetEnvi(104, "Lote processado", ProtNFe(n.NumID(), "outro=", 100, "Autorizado"))),
            {}};
    });
    const std::string m = Mensagem([&] { nfe_->Enviar("12", false, true); });
    EXPECT_NE(m.find("DigestValue do documento " + n.NumID() + " não confere."), std::string::npos) << m;
    EXPECT_FALSE(n.Confirmada());
}

TEST_F(ServicosSefaz, ConsultaDoProtocoloAtualizaANotaCarregada) {
    NotaFiscal& original = NovaNota();
    original.Assinar();
    // Copied before the list is cleared, because the clearing ends the life of the note that
    // `original` refers to.
    const std::string assinado = original.XMLAssinado();
    const std::string chave = original.NumID();
    const std::string digest = original.NFe().signature.DigestValue;
    nfe_->NotasFiscais().Clear();
    // The note now comes from its signed text, as it would from a file, so the query has to work
    // with the key and the digest read back from the XML.
    ASSERT_TRUE(nfe_->NotasFiscais().LoadFromString(assinado));
    NotaFiscal& n = nfe_->NotasFiscais()[0];
    ASSERT_EQ(n.NumID(), chave);
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        std::string prot = ProtNFe(chave, digest, 100, "Autorizado o uso da NF-e");
        // Single quotes around attributes are equally valid XML. They show that the protocol is
        // found and joined to the note without relying on double quotes.
        std::replace(prot.begin(), prot.end(), '"', '\'');
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(
                std::string("<retConsSitNFe versao=\"4.00\" xmlns=\"") + kNS +
                    "\"><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>100</cStat><xMotivo>Autorizado o "
                    "uso da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2024-03-16T09:00:00-03:00</dhRecbto>"
                    "<chNFe>" +
                    chave + "</chNFe>" + prot + "</retConsSitNFe>",
                "NFeConsultaProtocolo4"),
            {}};
    });
    ASSERT_TRUE(nfe_->Consultar());
    auto& consulta = nfe_->WebServices().Consulta();
    EXPECT_EQ(consulta.cStat(), 100);
    EXPECT_EQ(consulta.Protocolo(), "135240000000001");
    EXPECT_TRUE(n.Confirmada());
    // The query alone completes the document: the note loaded without a protocol now has one, and
    // the result is valid as a processed invoice.
    EXPECT_NE(n.XMLOriginal().find("<nfeProc"), std::string::npos);
    EXPECT_EQ(ErrosEsquema("procNFe_v4.00.xsd", n.XMLOriginal()), "");
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/ws/NfeConsulta/NfeConsulta4.asmx");
    const std::string msg = MensagemDoEnvelope(reqs[0].corpo);
    EXPECT_EQ(ErrosEsquema("consSitNFe_v4.00.xsd", msg), "");
    // The key that was asked about is the one of the loaded note; the caller did not have to give
    // it.
    EXPECT_NE(msg.find("<xServ>CONSULTAR</xServ><chNFe>" + chave + "</chNFe>"), std::string::npos);

    // A key of the wrong form is refused when it is set, before any request is made with it.
    EXPECT_EQ(Mensagem([&] { consulta.SetNFeChave("123"); }), "Chave \"123\" inválida.");
    // With no note loaded there is nothing to take a key from, and the query stops with an error
    // instead of sending an empty one.
    EXPECT_EQ(Mensagem([&] {
                  nfe_->NotasFiscais().Clear();
                  nfe_->Consultar();
              }),
              "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
}
