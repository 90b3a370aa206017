// Correction letters against the stand-in SEFAZ (request against envCCe, signature by xmlsec1, the
// processed event against procCCeNFe), the shipped printouts of events and voidings read back by
// pdftotext, and the component's e-mail of a note and of an event to the stand-in SMTP server,
// read back by Python's e-mail parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../nfe/ModelosNFe.h"
#include "../nfe/ValidadorXSD.h"
#include "ComponenteTeste.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeMail.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/messages/Inutilizacao.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "tests/support/Command.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"

using namespace nfe;
using namespace nfetest;

namespace {

const std::string kNS = "http://www.portalfiscal.inf.br/nfe";
const std::string kModelos = std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates/";
// The accents matter: the sent request must carry this text without them, the printout with them.
const std::string kCorrecao = "Endereço de entrega: Rua São João, 45 - fundos";

// Reply to a batch of one event. The outer cStat 128 is fixed and speaks of the batch; the
// caller's cStat goes into the event inside. The protocol number is written only for 135, so any
// other code gives an event with no nProt element. The arguments are joined in unescaped and must
// already be valid XML text.
std::string RetEnvEvento(const std::string& chave, const std::string& tpEvento, int cStat, const std::string& xMotivo) {
    return "<retEnvEvento versao=\"1.00\" xmlns=\"" + kNS +
           "\"><idLote>5</idLote><tpAmb>1</tpAmb><verAplic>SP_EVENTOS"
           "</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo><retEvento "
           "versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>" +
           tpEvento +
           "</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>"
           "2024-03-16T10:00:00-03:00</dhRegEvento>" +
           (cStat == 135 ? "<nProt>135240000000777</nProt>" : "") + "</infEvento></retEvento></retEnvEvento>";
}

// The final "-" makes pdftotext write to standard output, which comes back in r.output, and
// -layout keeps the columns where they stand on the page. The exit code is checked with EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string TextoPdf(const std::string& pdf) {
    const auto r = testsupport::runCommand({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

class CartaCorrecao : public ComponenteTeste {
protected:
    void SetUp() override {
        ComponenteTeste::SetUp();
        // The base fixture leaves saving off; tests here look for the event's file on disk.
        nfe_->Configuracoes().Arquivos().Salvar = true;
        nota_ = &nfe_->NotasFiscais().Add();
        PreencherNFe(nota_->NFe());
        // The note is filled before it is signed, since a signature covers the content present at
        // that moment.
        nota_->Assinar();
        danfe_.FastFile() = kModelos + "DANFE.fr3";
        danfe_.FastFileEvento() = kModelos + "EVENTOS.fr3";
        danfe_.FastFileInutilizacao() = kModelos + "INUTILIZACAO.fr3";
        danfe_.SetPathPDF(Arquivo("pdf"));
        nfe_->SetDANFE(&danfe_);
    }
    void TearDown() override {
        // The component holds the address of danfe_, so the link is taken off while both objects
        // still exist; the base class destroys nfe_ next, and danfe_ goes later with the fixture
        // itself.
        nfe_->SetDANFE(nullptr);
        ComponenteTeste::TearDown();
    }
    // A letter for the loaded note; the reply SEFAZ gives it.
    void NovaCarta(const std::string& texto, int cStat = 135) {
        // New() adds to the list and nothing in this helper empties it, so a test that calls it in
        // a loop clears CCe first.
        auto& ev = nfe_->CartaCorrecao().CCe().New().InfEvento;
        ev.chNFe = nota_->NumID();
        ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
        ev.detEvento.xCorrecao = texto;
        ev.detEvento.SetxCondUso("");
        const std::string chave = nota_->NumID();
        // Captured by value: the handler runs when the request arrives, after this function has
        // returned and its locals are gone.
        sefaz_->Tratar([chave, cStat](const TSefazTeste::Requisicao&) {
            return TSefazTeste::Resposta{
                200,
                TSefazTeste::Envelope(RetEnvEvento(chave, "110110", cStat, "Evento registrado e vinculado a NF-e"),
                                      "NFeRecepcaoEvento4"),
                {}};
        });
    }
    NotaFiscal* nota_ = nullptr;
    TVuziNFeDANFEFR danfe_;
};

}  // namespace

TEST_F(CartaCorrecao, EnviadaValidaAssinadaEImpressa) {
    // The blanks around the text are there to be lost: the xCorrecao element expected below has
    // none.
    NovaCarta("  " + kCorrecao + " ");
    ASSERT_TRUE(nfe_->EnviarCartaCorrecao(5));
    const auto reqs = sefaz_->Requisicoes();
    // ASSERT rather than EXPECT, since reqs[0] would be out of range if nothing had been sent.
    ASSERT_EQ(reqs.size(), 1u);
    const std::string pedido = TDFeWebService::SeparaDados(reqs[0].corpo, "nfeDadosMsg");
    // Erros gives an empty string for a document that fits the schema; comparing with "" makes a
    // failure print the errors themselves.
    EXPECT_EQ(TValidadorXSD("envCCe_v1.00.xsd").Erros(pedido), "");
    EXPECT_NE(pedido.find("<tpEvento>110110</tpEvento>"), std::string::npos);
    // The writer takes the accents off, as the component is set to.
    EXPECT_NE(pedido.find("<xCorrecao>Endereco de entrega: Rua Sao Joao, 45 - fundos</xCorrecao>"), std::string::npos);

    ASSERT_EQ(nfe_->EventoNFe().Count(), 1);
    const auto& item = nfe_->EventoNFe()[0];
    // NovaCarta sets no event type, so teCCe has to come from the sending of the letter.
    EXPECT_EQ(item.InfEvento.tpEvento, TpcnTpEvento::teCCe);
    const auto& ret = item.RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_EQ(TValidadorXSD("procCCeNFe_v1.00.xsd").Erros(ret.XML), "");
    ASSERT_TRUE(std::filesystem::exists(ret.NomeArquivo)) << ret.NomeArquivo;
    // xmlsec1 has no DTD here to tell it that Id is an identifier, so --id-attr names the
    // attribute and its element; without it the signature's reference would not resolve. The check
    // runs on the saved file, so a change made to the signed part while saving would show too.
    const auto v = testsupport::runCommand(
        {"xmlsec1", "--verify", "--id-attr:Id", "infEvento", "--trusted-pem", certificados_->AC(), ret.NomeArquivo});
    EXPECT_EQ(v.exitCode, 0) << v.output;

    nfe_->ImprimirEventoPDF();
    ASSERT_TRUE(std::filesystem::exists(danfe_.ArquivoPDF())) << danfe_.ArquivoPDF();
    const std::string texto = TextoPdf(danfe_.ArquivoPDF());
    // The correction is expected with its accents, which the request no longer has, so the
    // printout cannot be taking it from the sent XML. The number 135240000000777 is the nProt that
    // RetEnvEvento adds for cStat 135.
    for (const std::string trecho : {"CARTA DE CORREÇÃO ELETRÔNICA", "PRODUÇÃO", "110110 - Carta de Correcao",
                                     "135240000000777", "Endereço de entrega: Rua São João, 45 - fundos",
                                     "CONDIÇÕES DE USO", "A Carta de Correcao e disciplinada", "Evento registrado e"})
        EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
    // The justification belongs to the cancellation's printout; the test of that one checks the
    // reverse, that the conditions of use are absent.
    EXPECT_EQ(texto.find("JUSTIFICATIVA"), std::string::npos);
}

TEST_F(CartaCorrecao, TextoForaDoPermitidoNadaEnvia) {
    // One text of 12 characters, one of 1001 and one of fitting length broken by a newline; the
    // official layout takes 15 to 1000 characters. All three must be refused with the same opening
    // words.
    for (const std::string& texto :
         {std::string("curto demais"), std::string(1001, 'a'), std::string("Correção com\nquebra de linha no meio")}) {
        // Drops the letter refused in the previous round; otherwise that one could raise the
        // message and hide how the new text is judged.
        nfe_->CartaCorrecao().CCe().Clear();
        NovaCarta(texto);
        const std::string m = Mensagem([&] { nfe_->EnviarCartaCorrecao(1); });
        EXPECT_TRUE(m.starts_with("Texto da Carta de Correção")) << m;
    }
    EXPECT_TRUE(sefaz_->Requisicoes().empty());
    // The folder may be absent or empty. The exists test has to come first, because is_empty
    // throws on a path that is not there.
    EXPECT_FALSE(std::filesystem::exists(Arquivo("eventos")) && !std::filesystem::is_empty(Arquivo("eventos")));
}

TEST_F(CartaCorrecao, ImpressosDoCancelamentoEDaInutilizacao) {
    const std::string chave = nota_->NumID();
    sefaz_->Tratar([chave](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(RetEnvEvento(chave, "110111", 135, "Cancelamento homologado"), "NFeRecepcaoEvento4"),
            {}};
    });
    // Unlike a letter, a cancellation goes straight into EventoNFe, so its type is set by hand.
    auto& ev = nfe_->EventoNFe().New().InfEvento;
    ev.chNFe = chave;
    ev.tpEvento = TpcnTpEvento::teCancelamento;
    ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
    // This is the protocol of the note being cancelled. The printout is searched for another one,
    // the event's own 135240000000777 from the reply.
    ev.detEvento.nProt = "135240000000001";
    ev.detEvento.xJust = "Pedido cancelado pelo cliente";
    ASSERT_TRUE(nfe_->EnviarEvento(9));
    nfe_->ImprimirEventoPDF();
    std::string texto = TextoPdf(danfe_.ArquivoPDF());
    for (const std::string trecho : {"CANCELAMENTO DE NF-e", "JUSTIFICATIVA", "Pedido cancelado pelo cliente",
                                     "Cancelamento homologado", "135240000000777"})
        EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
    EXPECT_EQ(texto.find("CONDIÇÕES DE USO"), std::string::npos);

    // Takes the place of the event handler, as voiding calls another service and needs another
    // reply. It says tpAmb 2 although the fixture is set to production: the homologation banner
    // expected below therefore follows the reply, not the configuration.
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(
                "<retInutNFe versao=\"4.00\" xmlns=\"" + kNS +
                    "\"><infInut><tpAmb>2</tpAmb><verAplic>"
                    "SP_NFE</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado"
                    "</xMotivo><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1"
                    "</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin><dhRecbto>2024-03-16T10:00:00-03:00"
                    "</dhRecbto><nProt>135240000000123</nProt></infInut></retInutNFe>",
                "NFeInutilizacao4"),
            {}};
    });
    // The year goes in with four digits and stands as 24 in the reply; series 1 and the range 10
    // to 20 agree with it.
    ASSERT_TRUE(nfe_->Inutilizar("11222333000181", "Numeracao pulada por falha do sistema", 2024, 1, 10, 20));
    nfe_->ImprimirInutilizacaoPDF();
    texto = TextoPdf(danfe_.ArquivoPDF());
    // The justification is not in the reply, so it must be carried over from the call, while the
    // protocol and the reason come from SEFAZ. The CNPJ 11222333000181 is printed with its mask.
    for (const std::string trecho :
         {"INUTILIZAÇÃO DE NUMERAÇÃO DE NF-e", "HOMOLOGAÇÃO - SEM VALOR FISCAL", "11.222.333/0001-81",
          "135240000000123", "Numeracao pulada por falha do sistema", "Inutilizacao de numero homologado"})
        EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
}

TEST_F(CartaCorrecao, EmailDaNotaEDoEvento) {
    testsupport::SmtpStandIn smtp;
    TVuziMail mail;
    mail.Conta.host = "127.0.0.1";
    mail.Conta.port = std::to_string(smtp.port());
    mail.From = "nfe@empresa.test";
    mail.IsHTML = true;
    // Has to run before SetMAIL, while no mail component is linked.
    EXPECT_EQ(Mensagem([&] { nota_->EnviarEmail("cliente@exemplo.test", "NF-e", "Segue a nota"); }),
              "Componente VUZiMail não associado");
    nfe_->SetMAIL(&mail);

    TEmailDFe opcoes;
    opcoes.CC = {"copia@exemplo.test"};
    opcoes.ReplyTo = {"vendas@empresa.test"};
    opcoes.BCC = {"oculto@exemplo.test"};  // a note's mail carries no blind copy
    nota_->EnviarEmail("cliente@exemplo.test", "Nota Fiscal Eletrônica", "<p>Segue a <b>nota</b></p>", true, opcoes);
    NovaCarta(kCorrecao);
    ASSERT_TRUE(nfe_->EnviarCartaCorrecao(5));
    nfe_->EnviarEmailEvento("cliente@exemplo.test", "Carta de Correção", "Segue a carta");

    const auto mails = smtp.waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    // These are the envelope's recipients: the CC address is among them and the BCC one set above
    // is not.
    EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"cliente@exemplo.test", "copia@exemplo.test"}));
    const auto nota = testsupport::lerMime(mails[0].data);
    EXPECT_EQ(nota["subject"], "Nota Fiscal Eletrônica");
    EXPECT_NE(mails[0].data.find("Reply-To: vendas@empresa.test"), std::string::npos);
    std::vector<std::string> nomes;
    // Body parts have no file name and are skipped, which leaves the attachments in the order they
    // were sent.
    for (const auto& parte : nota["parts"])
        if (parte["filename"].is_string() && parte["filename"] != "") nomes.push_back(parte["filename"]);
    EXPECT_EQ(nomes, (std::vector<std::string>{nota_->NumID() + "-nfe.xml", nota_->NumID() + "-nfe.pdf"}));
    // The body was given as HTML, so the mail must also hold a plain version. "Segue a nota"
    // cannot match the HTML source, where a <b> tag stands before the last word.
    bool textoSemTags = false;
    for (const auto& parte : nota["parts"])
        textoSemTags |= parte["type"] == "text/plain" && parte["text"].is_string() &&
                        parte["text"].get<std::string>().find("Segue a nota") != std::string::npos;
    EXPECT_TRUE(textoSemTags) << nota.dump();

    const auto evento = testsupport::lerMime(mails[1].data);
    EXPECT_EQ(evento["subject"], "Carta de Correção");
    nomes.clear();
    for (const auto& parte : evento["parts"])
        if (parte["filename"].is_string() && parte["filename"] != "") nomes.push_back(parte["filename"]);
    // The attachments are named by the event's identifier with its letters removed, digits only.
    const std::string id = SomenteDigitos(nfe_->EventoNFe()[0].InfEvento.id);
    EXPECT_EQ(nomes, (std::vector<std::string>{id + "-procEventoNFe.xml", id + "-procEventoNFe.pdf"})) << evento.dump();
}
