// SMTP sending against a stand-in server speaking the protocol; what arrives is read back by
// Python's e-mail parser.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/CallFailure.h"
#include "platform/crypto/Base64.h"
#include "platform/mail/Mail.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"

namespace {

using platform::mail::Account;
using platform::mail::Message;

class MailTest : public ::testing::Test {
protected:
    Account conta() const {
        Account a;
        a.host = "127.0.0.1";
        a.port = std::to_string(servidor.port());
        a.user = "loja@exemplo.com.br";
        a.password = "s3nh@";
        a.timeout = std::chrono::seconds(10);
        return a;
    }
    static Message mensagem() {
        Message m;
        m.from = "loja@exemplo.com.br";
        m.to = {"cliente@exemplo.com.br"};
        // With the To address this makes three recipients. The last one, vendas, is the address
        // other tests have the server refuse.
        m.cc = {"financeiro@exemplo.com.br", "vendas@exemplo.com.br"};
        // The accents, the ordinal sign and the long dash lie outside ASCII, so the subject cannot
        // travel as it stands and has to survive an encoding round trip.
        m.subject = "Nota Fiscal Eletrônica nº 123 — emissão";
        m.body = "Prezado cliente,\r\nsegue a nota de São Paulo.";
        return m;
    }
    testsupport::SmtpStandIn servidor;
};

TEST_F(MailTest, PlainMessageReachesEveryRecipientWithItsHeadersDecoded) {
    servidor.requireLogin("loja@exemplo.com.br", "s3nh@");
    platform::mail::send(conta(), mensagem());
    const auto mails = servidor.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].user, "loja@exemplo.com.br");
    EXPECT_EQ(mails[0].from, "loja@exemplo.com.br");
    // The envelope names the Cc addresses as well as the To address, in the order To, then Cc. A
    // send that used To alone would reach one recipient instead of three.
    EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"cliente@exemplo.com.br", "financeiro@exemplo.com.br",
                                                             "vendas@exemplo.com.br"}));
    EXPECT_EQ(mails[0].data.find("s3nh@"), std::string::npos);

    const auto lido = testsupport::lerMime(mails[0].data);
    EXPECT_EQ(lido["defects"], 0);
    EXPECT_EQ(lido["subject"], "Nota Fiscal Eletrônica nº 123 — emissão");
    EXPECT_EQ(lido["to"], "cliente@exemplo.com.br");
    EXPECT_EQ(lido["cc"], "financeiro@exemplo.com.br, vendas@exemplo.com.br");
    // The message leaves readReceipt unset, so no notification address may appear; the next test
    // sets it and expects the sender there.
    EXPECT_EQ(lido["notification"], "");
    const auto& partes = lido["parts"];
    // The reader lists containers as parts too, so the text of this message without attachments
    // sits at index 1, not 0.
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[1]["type"], "text/plain");
    EXPECT_EQ(partes[1]["text"], "Prezado cliente,\r\nsegue a nota de São Paulo.");
}

TEST_F(MailTest, HtmlGetsAPlainAlternativeAndAttachmentsArriveByteForByte) {
    Message m = mensagem();
    m.html = true;
    m.body = "<html><body><p>Boleto <b>anexo</b></p></body></html>";
    m.altBody = platform::mail::stripTags(m.body);
    m.readReceipt = true;
    std::string binario;
    // 37 shares no factor with 256, so the sequence runs through all 256 byte values before it
    // repeats (i = 7 gives 259 % 256 = 3). The data therefore holds NUL, CR, LF and high bytes,
    // which a transfer treating it as text would alter.
    for (int i = 0; i < 5000; ++i) binario += static_cast<char>(i * 37 % 256);
    m.attachments = {{"boleto 123.pdf", "%PDF-1.4 conteúdo"}, {"Relatório.bin", binario}};
    platform::mail::send(conta(), m);

    const auto lido = testsupport::lerMime(servidor.mails().at(0).data);
    EXPECT_EQ(lido["notification"], "loja@exemplo.com.br");
    std::vector<std::string> tipos;
    for (const auto& p : lido["parts"]) tipos.push_back(p["type"]);
    // The order is that of a walk from the outside in: the mixed container, the alternative
    // container with its plain and HTML versions, then the two attachments. The indexes used below
    // rest on this order.
    EXPECT_EQ(tipos, (std::vector<std::string>{"multipart/mixed", "multipart/alternative", "text/plain", "text/html",
                                               "application/octet-stream", "application/octet-stream"}));
    const auto& partes = lido["parts"];
    EXPECT_EQ(partes[2]["text"], "Boleto anexo");
    EXPECT_EQ(partes[3]["text"], m.body);
    EXPECT_EQ(partes[4]["filename"], "boleto 123.pdf");
    // size() counts bytes, not letters: the ú takes two in UTF-8, so the 17 letters make 18 bytes.
    EXPECT_EQ(partes[4]["size"], std::string("%PDF-1.4 conteúdo").size());
    EXPECT_EQ(partes[5]["filename"], "Relatório.bin");
    EXPECT_EQ(partes[5]["size"], 5000);
}

// Tests walk every part of what the reader gives and ask each for its file name through a const
// json: a part without the key reads past the object and fails at random (once as bad_alloc).
TEST_F(MailTest, EveryPartReadBackHasATypeAndAFileName) {
    struct Caso {
        bool html;
        std::vector<platform::mail::Attachment> anexos;
        // Names expected back, in attachment order; parts without a file name are left out.
        std::vector<std::string> nomes;
    };
    // The four cases cross plain and HTML bodies with no attachment and with some, since each
    // combination gives the message a different tree of parts.
    const std::vector<Caso> casos{
        {false, {}, {}},
        {true, {}, {}},
        {false, {{"nota.xml", "<NFe/>"}}, {"nota.xml"}},
        {true, {{"nota.xml", "<NFe/>"}, {"nota.pdf", "%PDF-1.4"}}, {"nota.xml", "nota.pdf"}},
    };
    for (const Caso& c : casos) {
        Message m = mensagem();
        m.html = c.html;
        // The comma keeps the order: altBody takes the plain text first, and then body is wrapped
        // in tags. The other way round the plain version would carry the markup.
        if (c.html) m.altBody = m.body, m.body = "<p>" + m.body + "</p>";
        m.attachments = c.anexos;
        platform::mail::send(conta(), m);
        // The server keeps the mails of earlier rounds, so back() is the one just sent.
        const auto lido = testsupport::lerMime(servidor.mails().back().data);
        std::vector<std::string> nomes;
        for (const auto& p : lido["parts"]) {
            // The assertion leaves the test before the subscript below can ask a const object for
            // a missing key.
            ASSERT_TRUE(p.contains("type") && p.contains("filename")) << p.dump();
            if (p["filename"] != "") nomes.push_back(p["filename"]);
        }
        EXPECT_EQ(nomes, c.nomes) << lido.dump();
    }
}

TEST_F(MailTest, RefusalsAndBadHeadersAreErrors) {
    // The server expects another password than the one conta() sends, so the login itself is what
    // gets refused.
    servidor.requireLogin("loja@exemplo.com.br", "outra");
    try {
        platform::mail::send(conta(), mensagem());
        FAIL() << "a refused login must fail";
    } catch (const platform::mail::SmtpError& e) {
        EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("s3nh@"), std::string::npos) << "never the password";
    }
    servidor.requireLogin("loja@exemplo.com.br", "s3nh@");
    // One refused address out of three is enough to fail the whole send; the check at the end
    // shows that the other two get nothing either. The refusal stays in force for the rest of the
    // test.
    servidor.refuseRecipient("vendas@exemplo.com.br");
    EXPECT_THROW(platform::mail::send(conta(), mensagem()), platform::mail::SmtpError);

    Message forjada = mensagem();
    // Written out unchanged, the line break would end the Subject line and turn the rest into a
    // Bcc header.
    forjada.subject = "Oi\r\nBcc: alvo@exemplo.com";
    EXPECT_THROW(platform::mail::send(conta(), forjada), platform::mail::SmtpError);
    forjada = mensagem();
    // Here the forged text aims at the SMTP dialogue: the bracket closes the address and the line
    // break would begin a second RCPT command.
    forjada.cc = {"a@exemplo.com>\r\nRCPT TO:<b@exemplo.com"};
    EXPECT_THROW(platform::mail::send(conta(), forjada), platform::mail::SmtpError);
    // STARTTLS asked for and not offered: nothing goes out in the clear.
    Account tls = conta();
    tls.tls = true;
    EXPECT_THROW(platform::mail::send(tls, mensagem()), platform::mail::SmtpError);
    // Covers all the failed sends above at once: none of them may have left a mail on the server.
    EXPECT_TRUE(servidor.mails().empty());
}

TEST_F(MailTest, BackgroundSendsArriveAndTheirFailuresReachNobody) {
    Account errada = conta();
    errada.port = "1";  // nothing listens there
    // The failing send goes first, so the three good ones also show that a failure does not stop
    // those queued after it. An exception escaping to the caller here would fail the test.
    platform::mail::sendInBackground(errada, mensagem());
    for (int i = 0; i < 3; ++i) platform::mail::sendInBackground(conta(), mensagem());
    platform::mail::waitForBackgroundSends();
    EXPECT_EQ(servidor.waitFor(3).size(), 3u);
}

// The lines a host's error log would get, by a writer of the test's own.
struct LinhasTardias {
    // Guards linhas, which a sender's thread fills while the test's thread reads it.
    std::mutex m;
    std::vector<std::string> linhas;
    // Static, so that it can be handed over as a plain function pointer; alvo carries the object's
    // address and must point to a LinhasTardias that is still alive.
    static int escrever(void* alvo, const char* biblioteca, const char* instalacao, const char* operacao,
                        const char* resposta, const char* causa) {
        auto& l = *static_cast<LinhasTardias*>(alvo);
        std::lock_guard lock(l.m);
        l.linhas.push_back(std::string(biblioteca) + " " + instalacao + " " + operacao + " | " + resposta + " | " +
                           causa);
        return 0;
    }
    // Polls up to 200 times with 50 ms between, about 10 seconds, and returns a copy taken under
    // the lock. When time runs out it returns what has come so far, so the caller sees a wrong
    // count instead of hanging.
    std::vector<std::string> ate(std::size_t n) {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard lock(m);
                if (linhas.size() >= n) return linhas;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::lock_guard lock(m);
        return linhas;
    }
};

// A background send asked for by a call fails after the call has answered: one line for that call,
// with the server's refusal or the cause and never the password; one that finds every sender busy
// and the queue full is dropped with its line at once.
TEST_F(MailTest, BackgroundFailuresAndDropsAreLinesOfTheCallThatAskedForTheMail) {
    using namespace std::chrono_literals;
    servidor.refuseRecipient("vendas@exemplo.com.br");
    // A second server, because the first has to go on answering for the other cases.
    testsupport::SmtpStandIn mudo;
    mudo.silence();
    Account silenciosa = conta();
    silenciosa.port = std::to_string(mudo.port());
    silenciosa.timeout = 0ms;  // the mail setting below
    Account tls = conta();
    tls.tls = true;
    // In the last case one mail occupies the single sender, one waits in the queue and the third
    // is dropped. Its line comes first because the drop is reported at once, while the other two
    // have to run into their timeout one after the other.
    const struct {
        const char* nome;
        Account conta;
        int envios;
        std::vector<std::string> esperadas;  // texts of each line, in order
    } casos[] = {
        {"destinatário recusado", conta(), 1, {"(resposta do servidor: 550 5.1.1 Mailbox unavailable)"}},
        {"sem STARTTLS", tls, 1, {"STARTTLS"}},
        {"servidor mudo", silenciosa, 3, {"descartado", "timed out", "timed out"}},
    };
    // One sender and one queue place make the drop predictable with three mails, and the short
    // timeout keeps the silent server from holding up the test.
    platform::mail::configure({.timeout = 1500ms, .backgroundAtOnce = 1, .backgroundQueue = 1});
    for (const auto& c : casos) {
        LinhasTardias tardias;
        {
            // The scope ends with this block, before the lines are awaited, so they are written
            // for a call that is already over.
            platform::callfailure::Scope chamada;
            chamada.setLateTarget({&LinhasTardias::escrever, &tardias, "quenzo", "loja1", "ProcessarNFE"});
            for (int i = 0; i < c.envios; ++i) platform::mail::sendInBackground(c.conta, mensagem());
        }
        const auto linhas = tardias.ate(c.esperadas.size());
        // Has to come before the end of the round: the late target holds the address of tardias,
        // which is destroyed there.
        platform::mail::waitForBackgroundSends();
        ASSERT_EQ(linhas.size(), c.esperadas.size()) << c.nome;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            // rfind with position 0 looks at the start alone, so this is a test for the prefix.
            EXPECT_EQ(linhas[i].rfind("quenzo loja1 ProcessarNFE | E-mail não enviado a cliente@exemplo.com.br", 0), 0u)
                << c.nome << ": " << linhas[i];
            EXPECT_NE(linhas[i].find(c.esperadas[i]), std::string::npos) << c.nome << ": " << linhas[i];
            EXPECT_EQ(linhas[i].find("s3nh@"), std::string::npos) << c.nome << ": " << linhas[i];
        }
    }
    // The settings do not belong to the fixture, so they are put back to the defaults for the
    // tests that follow.
    platform::mail::configure({});
    EXPECT_TRUE(servidor.mails().empty());
}

TEST(MailTexto, HeaderWordsAndTags) {
    EXPECT_EQ(platform::mail::encodeHeaderText("Pedido 12"), "Pedido 12");
    const std::string longo(60, 'a');
    // 60 letters and two accented ones of two bytes each make 64 bytes, more than the 45 one word
    // may hold, so at least two words must come out.
    const std::string e = platform::mail::encodeHeaderText(longo + "çã");
    EXPECT_EQ(e.find("=?UTF-8?B?"), 0u);
    EXPECT_NE(e.find(" =?UTF-8?B?"), std::string::npos) << "long texts are cut into several words";
    // Tags leave nothing in their place, so a and b join, and a > that closes no tag stays.
    EXPECT_EQ(platform::mail::stripTags("<p>a<br/>b</p> 3 > 2"), "ab 3 > 2");
}

// Each encoded word holds at most 45 bytes and the words give back the text, UTF-8 or not: a run of
// bytes that start no sequence once kept the encoder cutting empty words until memory ran out.
TEST(MailTexto, HeaderWordsGiveBackEveryByte) {
    std::string acentos, emoji;
    for (int i = 0; i < 20; ++i) acentos += "ação ";
    for (int i = 0; i < 20; ++i) emoji += "\xF0\x9F\x93\x84";
    // The emoji text is 80 bytes of four-byte sequences, so 45 falls inside one. The other odd
    // inputs are continuation bytes alone, a run of them between letters, and one valid pair
    // followed by 89 stray bytes.
    for (const std::string& texto : {acentos, emoji, std::string(60, '\x80'), "a" + std::string(50, '\xBF') + "b",
                                     "\xC3" + std::string(90, '\xA7')}) {
        const std::string e = platform::mail::encodeHeaderText(texto);
        std::string volta;
        for (std::size_t p = 0; (p = e.find("=?UTF-8?B?", p)) != std::string::npos;) {
            // The opening mark is 10 characters long, and Base64 has no question mark, so the
            // first ?= after it is the end of the word.
            const std::size_t ini = p + 10, fim = e.find("?=", ini);
            ASSERT_NE(fim, std::string::npos) << e;
            const std::string bytes = platform::crypto::decodeBase64(e.substr(ini, fim - ini));
            EXPECT_FALSE(bytes.empty()) << e;
            // 45 bytes become 60 Base64 characters; with the 12 of the marks the word is 72 long,
            // within the 75 that RFC 2047 allows.
            EXPECT_LE(bytes.size(), 45u);
            volta += bytes;
            p = fim + 2;
        }
        EXPECT_EQ(volta, texto);
    }
}

}  // namespace
