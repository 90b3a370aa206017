// SEFAZ replies are proven well-formed before they are read: every reply reader refuses a reply cut
// short, one with an unclosed element and one that is not XML, and the services fail on them
// without recording an authorisation, a cancellation or a voiding. The signer's input encodings,
// and a namespace declared above the signed element (inclusive canonical XML), checked by xmlsec1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../nfe/ModelosNFe.h"
#include "ComponenteTeste.h"
#include "nfe/services/core/RetornoSefaz.h"
#include "nfe/services/messages/AdministrarCSC.h"
#include "nfe/services/messages/ConsultaCadastro.h"
#include "nfe/services/messages/DistribuicaoDFe.h"
#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/messages/Inutilizacao.h"
#include "nfe/services/nfe/MensagensNFe.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "tests/support/Command.h"

using namespace nfe;
using namespace nfetest;

namespace {

const std::string kNS = "http://www.portalfiscal.inf.br/nfe";

// Builds a reply around the fields common to several services and leaves the mark [C] where the
// status goes; ComStatus fills it in. The status comes before `resto`, so the reply's own cStat
// and xMotivo are the first in the text, which the first-match replacements below rely on.
std::string Cabecalho(const std::string& raiz, const std::string& versao, const std::string& resto) {
    return "<" + raiz + " versao=\"" + versao + "\" xmlns=\"" + kNS + "\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009_V4" +
           "</verAplic><cStat>" + "[C]" + "</cStat><xMotivo>Motivo do teste</xMotivo><cUF>35</cUF>" +
           "<dhRecbto>2024-03-15T10:20:30-03:00</dhRecbto>" + resto + "</" + raiz + ">";
}

// Replaces the first occurrence only and returns the text unchanged, with no error, when `de` is
// absent. A caller that needs the change to happen has to make sure the text is there.
std::string Trocar(std::string s, const std::string& de, const std::string& para) {
    const auto p = s.find(de);
    return p == std::string::npos ? s : s.replace(p, de.size(), para);
}

// Only the first [C] is replaced. The protocol in kProt has its status written out as 100, so a
// batch can be 104 while the note inside it is 100.
std::string ComStatus(const std::string& modelo, int cStat) { return Trocar(modelo, "[C]", std::to_string(cStat)); }

// An authorised protocol with two marks to fill, [CHAVE] and [DIGEST]. The tests that go through
// the component fill them from the signed note; the test of the readers leaves them in, since it
// compares just the outer status.
const std::string kProt =
    "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>[CHAVE]</chNFe><dhRecbto>"
    "2024-03-15T10:25:00-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>[DIGEST]</digVal><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";

// The three broken forms of a good reply: cut inside `dentro` (the rest of the text gone), one
// element left unclosed, and a text that is not one XML document.
std::vector<std::pair<std::string, std::string>> Quebradas(const std::string& boa, const std::string& dentro,
                                                           const std::string& fechamento) {
    // `dentro` and `fechamento` must both occur in the good reply, or the forms would not be
    // broken where intended. The cut keeps the "<", the name and eleven characters more: for
    // "protNFe" the text ends at `<protNFe versao="4.`, inside an attribute, and for "infInut" in
    // the voiding reply at `<infInut><ano>24</a`, inside a closing tag.
    const auto p = boa.find("<" + dentro);
    // The third form contains a status 100 and an authorisation text on purpose: a reader that
    // merely searched for the tags would take it for a success.
    return {{"cortada", boa.substr(0, p + dentro.size() + 12)},
            {"sem fechamento", Trocar(boa, fechamento, "")},
            {"texto", "Servico indisponivel <cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"}};
}

// One row for each kind of reply. The reply must carry status 100 and have an element right after
// its first xMotivo, because the loop takes the place of the cut from there.
struct Leitura {
    std::string nome;
    std::string boa;                                    // a good reply with status 100
    // Wraps LerCom for one reader type, so that classes with no common interface can stand in one
    // table.
    std::function<int(const std::string&, bool&)> ler;  // cStat read, and LerXml's answer
};

// The reader is a temporary made for the call, so a status other than 0 after a broken reply can
// only come from that reply and not from an earlier read. The method is passed as a pointer
// because the readers spell it LerXml or LerXML; decay_t strips a reference from R so that the
// pointer type is valid for lvalues too.
template <class R>
int LerCom(R&& r, const std::string& texto, bool& ok, bool (std::decay_t<R>::*ler)()) {
    // The text has to be in place before the method runs, as the method takes no argument.
    r.Leitor.Arquivo = texto;
    ok = (r.*ler)();
    return r.cStat;
}

}  // namespace

TEST(RespostaSefaz, CabecalhoComumEXmlMalFormado) {
    TLeitor l;
    l.Arquivo = ComStatus(Cabecalho("retConsStatServ", "4.00", ""), 107);
    // The root group is extracted and checked first, so that the field checks below speak of a
    // reply whose root was found.
    ASSERT_FALSE(l.rExtrai(1, "retConsStatServ").empty());
    const TCabecalhoRetorno c = LerCabecalhoRetorno(l, "retConsStatServ");
    EXPECT_EQ(c.versao, "4.00");
    EXPECT_EQ(c.tpAmb, TpcnTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.verAplic, "SP_NFE_PL_009_V4");
    EXPECT_EQ(c.cStat, 107);
    EXPECT_EQ(c.xMotivo, "Motivo do teste");
    EXPECT_EQ(c.cUF, 35);
    // The expected moment is built from the clock digits as they stand in the text, 10:20:30,
    // beside the -03:00 there.
    EXPECT_EQ(c.dhRecbto, platform::makeTimestamp(2024, 3, 15, 10, 20, 30));

    // An empty string means well-formed; any other value is the message to show.
    EXPECT_EQ(FalhaXml("<a><b/></a>"), "");
    // Blank characters before the root are allowed as long as no XML declaration follows them.
    EXPECT_EQ(FalhaXml("\r\n <a/>"), "");
    // Three ways of not being one document: an element left open, two roots side by side, and no
    // root at all.
    EXPECT_TRUE(FalhaXml("<a><b></a>").starts_with("XML mal formado")) << FalhaXml("<a><b></a>");
    EXPECT_TRUE(FalhaXml("<a/><b/>").starts_with("XML mal formado"));
    EXPECT_TRUE(FalhaXml("").starts_with("XML mal formado"));
    // This text is well-formed, so it is the DTD itself that is refused, with a message of its own
    // instead of the malformed one.
    EXPECT_EQ(FalhaXml("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"),
              "XML inválido: DTD não é permitido");
}

TEST(RespostaSefaz, TodoLeitorRecusaRespostaQuebrada) {
    // The event has status 135 of its own, while the envelope built around it below says 100. A
    // reader that took the inner status for the outer one would return 135 and fail.
    const std::string evento =
        "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135"
        "</cStat><xMotivo>Evento registrado</xMotivo><chNFe>35240311222333000181550010000001231100001230</chNFe>"
        "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-03-16T10:00:00-03:00</dhRegEvento>"
        "<nProt>135240000000099</nProt></infEvento></retEvento>";
    const std::vector<Leitura> leituras = {
        {"status", ComStatus(Cabecalho("retConsStatServ", "4.00", "<tMed>1</tMed>"), 100),
         [](const std::string& t, bool& ok) { return LerCom(TRetConsStatServ(""), t, ok, &TRetConsStatServ::LerXml); }},
        {"lote",
         ComStatus(Cabecalho("retEnviNFe", "4.00", "<infRec><nRec>351000000000001</nRec><tMed>1</tMed></infRec>"), 100),
         [](const std::string& t, bool& ok) { return LerCom(TretEnvNFe(), t, ok, &TretEnvNFe::LerXml); }},
        {"recibo", ComStatus(Cabecalho("retConsReciNFe", "4.00", "<nRec>351000000000001</nRec>" + kProt), 100),
         [](const std::string& t, bool& ok) {
             return LerCom(TRetConsReciDFe("NFe"), t, ok, &TRetConsReciDFe::LerXML);
         }},
        {"protocolo", ComStatus(Cabecalho("retConsSitNFe", "4.00", kProt), 100),
         [](const std::string& t, bool& ok) { return LerCom(TRetConsSitNFe(), t, ok, &TRetConsSitNFe::LerXml); }},
        {"evento",
         "<retEnvEvento versao=\"1.00\" xmlns=\"" + kNS +
             "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
             "<cOrgao>35</cOrgao><cStat>100</cStat><xMotivo>Lote processado</xMotivo>" +
             evento + "</retEnvEvento>",
         [](const std::string& t, bool& ok) { return LerCom(TRetEventoNFe(), t, ok, &TRetEventoNFe::LerXml); }},
        {"inutilização",
         ComStatus(Cabecalho("retInutNFe", "4.00", "<infInut><ano>24</ano><nProt>135240000000123</nProt></infInut>"),
                   100),
         [](const std::string& t, bool& ok) { return LerCom(TRetInutNFe(), t, ok, &TRetInutNFe::LerXml); }},
        {"cadastro",
         "<retConsCad versao=\"2.00\" xmlns=\"" + kNS +
             "\"><infCons><verAplic>SP</verAplic><cStat>100</cStat><xMotivo>"
             "Consulta</xMotivo><UF>SP</UF><cUF>35</cUF><infCad><IE>1</IE><cSit>1</cSit></infCad></infCons></retConsCad>",
         [](const std::string& t, bool& ok) { return LerCom(TRetConsCad(), t, ok, &TRetConsCad::LerXML); }},
        {"distribuição",
         "<retDistDFeInt versao=\"1.01\" xmlns=\"" + kNS +
             "\"><tpAmb>2</tpAmb><verAplic>AN</verAplic><cStat>100</cStat>"
             "<xMotivo>Documento localizado</xMotivo><dhResp>2024-03-15T10:20:30-03:00</dhResp><ultNSU>000000000000001"
             "</ultNSU><maxNSU>000000000000001</maxNSU><loteDistDFeInt></loteDistDFeInt></retDistDFeInt>",
         [](const std::string& t, bool& ok) { return LerCom(TRetDistDFeInt("NFe"), t, ok, &TRetDistDFeInt::LerXml); }},
        {"CSC",
         "<retAdmCscNFCe versao=\"1.00\" xmlns=\"" + kNS +
             "\"><tpAmb>2</tpAmb><indOp>1</indOp><cStat>100</cStat>"
             "<xMotivo>CSC consultado</xMotivo><dadosCsc><idCsc>1</idCsc><codigoCsc>ABC</codigoCsc></dadosCsc>"
             "</retAdmCscNFCe>",
         [](const std::string& t, bool& ok) { return LerCom(TRetAdmCSCNFCe(), t, ok, &TRetAdmCSCNFCe::LerXml); }},
    };
    for (const auto& leitura : leituras) {
        bool ok = false;
        // The good reply is read first. It shows that the reader understands this kind of reply,
        // so the zeros expected below are due to the damage and not to a wrong sample.
        EXPECT_EQ(leitura.ler(leitura.boa, ok), 100) << leitura.nome;
        EXPECT_TRUE(ok) << leitura.nome;
        // Cut inside the last group before the end, the closing of the reply's own status kept out.
        const auto fimStatus = leitura.boa.find("</xMotivo>") + 10;
        // fimStatus is the position just after the first "</xMotivo>", which is ten characters
        // long, so it points at the "<" of the next element. The name runs from there to a space
        // or ">": `<retEvento versao=` gives "retEvento" and `<cUF>35` gives "cUF".
        const std::string dentro =
            leitura.boa.substr(fimStatus + 1, leitura.boa.find_first_of(" >", fimStatus) - fimStatus - 1);
        // The unclosed element is the reply's first xMotivo. Its cStat is then still complete in
        // the text, and a reader that went on regardless would return 100.
        for (const auto& [forma, texto] : Quebradas(leitura.boa, dentro, "</xMotivo>")) {
            EXPECT_EQ(leitura.ler(texto, ok), 0) << leitura.nome << ", " << forma << ": " << texto;
            // `ok` was left true by the good reply, so the false seen here was written by this
            // read.
            EXPECT_FALSE(ok) << leitura.nome << ", " << forma;
        }
    }
}

// Runs the broken replies through the whole component, from the request to the state of the note,
// where the test above exercises the readers alone.
class RespostasQuebradas : public ComponenteTeste {
protected:
    // The texts are copied into the handler, which is called later, when the request arrives, and
    // must not depend on the caller's variables.
    void Responder(const std::string& mensagem, const std::string& servico) {
        sefaz_->Tratar([mensagem, servico](const TSefazTeste::Requisicao&) {
            return TSefazTeste::Resposta{200, TSefazTeste::Envelope(mensagem, servico), {}};
        });
    }
    // The returned reference points into the component's list, so it may not be used after the
    // list is cleared.
    NotaFiscal& NovaNota() {
        NotaFiscal& n = nfe_->NotasFiscais().Add();
        PreencherNFe(n.NFe());
        return n;
    }
};

TEST_F(RespostasQuebradas, LoteSincronoNaoAutoriza) {
    // The protocol names the note as the send signed it, so the reply is built when it is asked for;
    // forms 0 to 2 are the broken replies, 3 the good one.
    for (int forma = 0; forma < 4; ++forma) {
        // Starts each round with an unconfirmed note of its own; the reference from the round
        // before is dead from here on.
        nfe_->NotasFiscais().Clear();
        NotaFiscal& n = NovaNota();
        // The handler runs while Enviar waits for the answer. By then the send has signed the
        // note, so its key and digest are known, and the round's n is still alive.
        sefaz_->Tratar([&n, forma](const TSefazTeste::Requisicao&) {
            const std::string prot =
                Trocar(Trocar(kProt, "[CHAVE]", n.NumID()), "[DIGEST]", n.NFe().signature.DigestValue);
            const std::string boa = ComStatus(Cabecalho("retEnviNFe", "4.00", prot), 104);
            // The vector has three elements, so it is indexed only for forms 0 to 2. What is
            // damaged is the protocol inside the reply; the batch status 104 before it stays
            // complete.
            const std::string texto = forma == 3 ? boa : Quebradas(boa, "protNFe", "</infProt>")[forma].second;
            return TSefazTeste::Resposta{200, TSefazTeste::Envelope(texto, "NFeAutorizacao4"), {}};
        });
        if (forma == 3) {
            // With the same set-up the whole reply does authorise the note, which shows that the
            // three refusals before it were caused by the damage alone.
            ASSERT_TRUE(nfe_->Enviar("1", false, true));
            EXPECT_TRUE(n.Confirmada());
            continue;
        }
        const std::string m = Mensagem([&] { nfe_->Enviar("1", false, true); });
        EXPECT_NE(m.find("Resposta do webservice inválida: XML mal formado"), std::string::npos) << forma << ": " << m;
        EXPECT_FALSE(n.Confirmada()) << forma;
        // The protocol number must not be picked up from the part of the reply that could still be
        // read.
        EXPECT_TRUE(nfe_->WebServices().Enviar().Protocolo().empty()) << forma;
    }
}

TEST_F(RespostasQuebradas, ConsultaNaoConfirmaNemCancela) {
    NotaFiscal& n = NovaNota();
    // Signed here because, unlike the batch, a query does not go through a send that signs, and
    // the reply built next needs the key and the digest.
    n.Assinar();
    const std::string prot = Trocar(Trocar(kProt, "[CHAVE]", n.NumID()), "[DIGEST]", n.NFe().signature.DigestValue);
    const std::string boa =
        ComStatus(Cabecalho("retConsSitNFe", "4.00", "<chNFe>" + n.NumID() + "</chNFe>" + prot), 100);
    // One note serves all three forms, so a state wrongly set by one of them would still show in
    // the checks of the next.
    for (const auto& [forma, texto] : Quebradas(boa, "protNFe", "</infProt>")) {
        Responder(texto, "NFeConsultaProtocolo4");
        const std::string m = Mensagem([&] { nfe_->Consultar(); });
        EXPECT_NE(m.find("Resposta do webservice inválida"), std::string::npos) << forma << ": " << m;
        EXPECT_FALSE(n.Confirmada()) << forma;
        EXPECT_FALSE(n.Cancelada()) << forma;
    }
}

TEST_F(RespostasQuebradas, CancelamentoEInutilizacaoNadaGravam) {
    NotaFiscal& n = NovaNota();
    n.Assinar();
    // Saving is switched on and the folders are named so that the empty folders checked at the end
    // mean that nothing was recorded, and not that recording was off.
    nfe_->Configuracoes().Arquivos().Salvar = true;
    nfe_->Configuracoes().Arquivos().PathInu = Arquivo("inu");
    nfe_->Configuracoes().Arquivos().PathEvento = Arquivo("eventos");
    // Two levels again: 128 for the batch of events and 135 for the registered cancellation. Only
    // the inner one would cancel the note.
    const std::string retEvento =
        "<retEnvEvento versao=\"1.00\" xmlns=\"" + kNS +
        "\"><idLote>1</idLote><tpAmb>1</tpAmb><verAplic>SP</verAplic>"
        "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo><retEvento versao=\"1.00\">"
        "<infEvento><tpAmb>1</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento "
        "registrado</xMotivo><chNFe>" +
        n.NumID() +
        "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
        "<dhRegEvento>2024-03-16T10:00:00-03:00</dhRegEvento><nProt>135240000000099</nProt></infEvento></retEvento>"
        "</retEnvEvento>";
    for (const auto& [forma, texto] : Quebradas(retEvento, "retEvento", "</infEvento>")) {
        Responder(texto, "NFeRecepcaoEvento4");
        auto& eventos = nfe_->EventoNFe();
        // Events stay in the component between sends; without this the second round would send the
        // first round's event again and eventos[0] would be the old one.
        eventos.Clear();
        auto& ev = eventos.New().InfEvento;
        ev.chNFe = n.NumID();
        ev.CNPJ = "11222333000181";
        ev.tpEvento = TpcnTpEvento::teCancelamento;
        ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
        ev.detEvento.nProt = "135240000000001";
        ev.detEvento.xJust = "Pedido cancelado pelo cliente";
        const std::string m = Mensagem([&] { nfe_->EnviarEvento(1); });
        EXPECT_NE(m.find("Resposta do webservice inválida"), std::string::npos) << forma << ": " << m;
        // In the form with infEvento unclosed the 135 is still complete in the text, so it must
        // have been refused with the whole reply and not read from it.
        EXPECT_NE(eventos[0].RetInfEvento.cStat, 135) << forma;
        EXPECT_FALSE(n.Cancelada()) << forma;
    }
    const std::string retInut = ComStatus(
        Cabecalho("retInutNFe", "4.00", "<infInut><ano>24</ano><nProt>135240000000123</nProt></infInut>"), 102);
    // The unclosed element here is infInut, the group that holds the protocol number of the
    // voiding.
    for (const auto& [forma, texto] : Quebradas(retInut, "infInut", "</infInut>")) {
        Responder(texto, "NFeInutilizacao4");
        const std::string m = Mensagem(
            [&] { nfe_->Inutilizar("11222333000181", "Numeracao pulada por falha do sistema", 2024, 1, 10, 20); });
        EXPECT_NE(m.find("Resposta do webservice inválida"), std::string::npos) << forma << ": " << m;
        EXPECT_TRUE(nfe_->WebServices().Inutilizacao().Protocolo.empty()) << forma;
    }
    // A folder may exist as long as it holds no file. The existence test comes first because
    // is_empty throws on a path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(Arquivo("inu")) && !std::filesystem::is_empty(Arquivo("inu")));
    EXPECT_FALSE(std::filesystem::exists(Arquivo("eventos")) && !std::filesystem::is_empty(Arquivo("eventos")));
}

class Assinador : public ComponenteTeste {
protected:
    // Signs infEvento of the document and checks the file with xmlsec1 against the test authority.
    std::string AssinarEVerificar(const std::string& xml, std::string& saidaXmlsec) {
        // "infEvento" is the element signed and "Id" the attribute that the signature's reference
        // names.
        const std::string assinado = nfe_->SSL().Assinar(xml, "evento", "infEvento", "", "", "", "Id");
        const std::string arquivo = Arquivo("assinado.xml");
        // Written in binary so that no line end is changed, since a changed byte could break the
        // digest. The stream is a temporary, so the file is flushed and closed before xmlsec1
        // opens it.
        std::ofstream(arquivo, std::ios::binary) << assinado;
        // There is no DTD to say which attribute is an ID, so --id-attr tells xmlsec1 that Id on
        // infEvento is one; without it the reference inside the signature could not be resolved.
        const auto r = testsupport::runCommand(
            {"xmlsec1", "--verify", "--id-attr:Id", "infEvento", "--trusted-pem", certificados_->AC(), arquivo});
        // Empty on success. Comparing this with "" makes a failing test print what xmlsec1 said.
        saidaXmlsec = r.exitCode == 0 ? "" : r.output;
        return assinado;
    }
};

TEST_F(Assinador, NamespaceDeclaradoAcimaDoElementoAssinado) {
    // xmlns:x is declared on the root, above infEvento, and used nowhere: the inclusive canonical
    // form the layout names carries it, the exclusive one would not.
    const std::string xml = "<envEvento xmlns=\"" + kNS +
                            "\" xmlns:x=\"urn:teste:acima\" versao=\"1.00\"><idLote>1"
                            "</idLote><evento versao=\"1.00\"><infEvento Id=\"ID1101113524031122233300018155001000000"
                            "1231100001230001\"><cOrgao>35</cOrgao><xCorrecao>Endereço de entrega: Rua São João"
                            "</xCorrecao></infEvento></evento></envEvento>";
    std::string saida;
    const std::string assinado = AssinarEVerificar(xml, saida);
    EXPECT_EQ(saida, "") << assinado;
    // Also guards the next step: Trocar leaves the text alone when it finds nothing, and the copy
    // would then verify.
    EXPECT_NE(assinado.find("xmlns:x=\"urn:teste:acima\""), std::string::npos);
    // The same document with the declaration moved away fails: the digest covered it.
    std::string movido = assinado;
    // The leading space goes with the declaration, so the root tag stays well-formed and the
    // verification can fail only because of the namespace.
    movido = Trocar(movido, " xmlns:x=\"urn:teste:acima\"", "");
    std::ofstream(Arquivo("movido.xml"), std::ios::binary) << movido;
    const auto r = testsupport::runCommand({"xmlsec1", "--verify", "--id-attr:Id", "infEvento", "--trusted-pem",
                                            certificados_->AC(), Arquivo("movido.xml")});
    EXPECT_NE(r.exitCode, 0);
}

TEST_F(Assinador, TextoQueNaoEUTF8) {
    // E7 and E3 are ç and ã in both code pages used below, so one body serves the two. Each is
    // followed by an "o", which is neither a hexadecimal digit that would extend the escape nor a
    // UTF-8 continuation byte, so the same bytes are invalid as UTF-8.
    const std::string corpo = "<envEvento xmlns=\"" + kNS +
                              "\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID1\">"
                              "<xCorrecao>Endere\xE7o S\xE3o Jo\xE3o</xCorrecao></infEvento></evento></envEvento>";
    // Declared in a one-byte code page: converted, signed as UTF-8 and verifiable.
    for (const std::string codificacao : {"ISO-8859-1", "windows-1252"}) {
        std::string saida;
        const std::string assinado =
            AssinarEVerificar("<?xml version=\"1.0\" encoding=\"" + codificacao + "\"?>" + corpo, saida);
        EXPECT_EQ(saida, "") << codificacao;
        // The declaration has to change with the bytes: text converted to UTF-8 under the old
        // encoding name would be misread by whoever verifies it.
        EXPECT_TRUE(assinado.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << assinado;
        EXPECT_NE(assinado.find("Endereço São João"), std::string::npos) << assinado;
        EXPECT_EQ(FalhaXml(assinado), "");
    }
    // Undeclared or declared UTF-8 but not UTF-8: refused, nothing signed.
    for (const std::string& declaracao : {std::string(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")})
        EXPECT_EQ(Mensagem([&] { nfe_->SSL().Assinar(declaracao + corpo, "evento", "infEvento", "", "", "", "Id"); }),
                  "Erro ao assinar: o XML não está em UTF-8");
    // An encoding that is not supported is refused by name, and the message gives the name in
    // lower case although the text declares it in capitals.
    EXPECT_EQ(Mensagem([&] {
                  nfe_->SSL().Assinar("<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>" + corpo, "evento", "infEvento",
                                      "", "", "", "Id");
              }),
              "Erro ao assinar: codificação \"ebcdic-us\" do XML não suportada");
}
