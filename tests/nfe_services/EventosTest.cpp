// NF-e events: the envEvento writer and the reply reader without a server, then the cancellation
// road against the stand-in SEFAZ: the request against envEventoCancNFe, its signature checked by
// xmlsec1, the processed event against procEventoCancNFe and saved in the event folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../nfe/ModelosNFe.h"
#include "../nfe/ValidadorXSD.h"
#include "ComponenteTeste.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "tests/support/Command.h"

using namespace nfe;
using namespace nfetest;

namespace {

// Used both in the replies the tests build and in the prefix expected of the written request, so a
// change of namespace shows on both roads at once.
constexpr const char* kNS = "http://www.portalfiscal.inf.br/nfe";

// A valid key of model 55 and series `serie` issued by the CNPJ.
std::string Chave(int serie, const std::string& cnpj = "11222333000181") {
    std::string base =
        "35240" + std::string("3") + cnpj + "55" + IntToStrZeros(serie, 3) + "000000123" + "1" + "10000123";
    int soma = 0, peso = 2;
    // Modulo 11 from the right with weights 2 to 9, starting again at 2 after 9. For series 1 and
    // the default CNPJ the weighted sum is 345, the remainder is 4 and the digit is 7.
    for (auto it = base.rbegin(); it != base.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return base + std::to_string(resto <= 1 ? 0 : 11 - resto);
}

// Builds the batch reply, with one retEvento for each key and status pair, in order. Status 135
// gets the registration text and a protocol; any other status gets the duplicate-event text and no
// nProt. An empty list leaves just the batch header, which the refused-batch test relies on.
std::string RetEnvEvento(int cStatLote, const std::vector<std::pair<std::string, int>>& eventos) {
    std::string r = std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + kNS +
                    "\"><idLote>1</idLote><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
                    "<cStat>" +
                    std::to_string(cStatLote) + "</cStat><xMotivo>Lote de evento processado</xMotivo>";
    for (const auto& [chave, cStat] : eventos)
        r += "<retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35"
             "</cOrgao><cStat>" +
             std::to_string(cStat) + "</cStat><xMotivo>" +
             (cStat == 135 ? "Evento registrado e vinculado a NF-e" : "Rejeicao: Duplicidade de evento") +
             "</xMotivo><chNFe>" + chave +
             "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado"
             "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-03-16T10:00:00-03:00</dhRegEvento>" +
             (cStat == 135 ? "<nProt>135240000000099</nProt>" : "") + "</infEvento></retEvento>";
    return r + "</retEnvEvento>";
}

}  // namespace

// Each case writes one event and looks at the author's document, the Id and the date. The rest
// covers an Id of the wrong size, the default conditions of use and the file name by event type.
TEST(EventoEscrito, IdentificadorDocumentoDoAutorECondicaoDeUso) {
    TEventoNFe e;
    e.Versao = "1.00";
    e.idLote = 5;
    struct Caso {
        std::string cnpj;
        int serie;
        TpcnTpEvento tipo;
        int seq;
        std::string documento;
    };
    // clang-format off
    for (const Caso& c : {Caso{"11222333000181", 1, TpcnTpEvento::teCancelamento, 1, "<CNPJ>11222333000181</CNPJ>"},
                          Caso{"00011144477735", 920, TpcnTpEvento::teCancelamento, 10, "<CPF>11144477735</CPF>"},
                          Caso{"00011144477735", 920, TpcnTpEvento::teManifDestCiencia, 1, "<CNPJ>00011144477735</CNPJ>"},
                          Caso{"00011144477735", 890, TpcnTpEvento::teCancelamento, 1, "<CNPJ>00011144477735</CNPJ>"}}) {
        // Clear removes the previous case's event but keeps the batch number: idLote is set once,
        // before the loop, and the file name at the end still begins with 5.
        e.Clear();
        auto& ev = e.New().InfEvento;
        ev.CNPJ = c.cnpj;
        ev.chNFe = Chave(c.serie);
        ev.tpEvento = c.tipo;
        ev.nSeqEvento = c.seq;
        ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
        ev.detEvento.nProt = "135240000000001";
        ev.detEvento.xJust = "Erro na digitacao dos dados";
        e.GerarXML();
        const std::string& xml = e.Gerador.ArquivoFormatoXML;
        EXPECT_NE(xml.find(c.documento), std::string::npos) << xml;
        // GerarXML fills the Id in the event itself: "ID", the type code, the key and the sequence
        // in two digits, so 1 gives "01" and 10 gives "10".
        EXPECT_EQ(ev.id, "ID" + TpEventoToStr(c.tipo) + ev.chNFe + (c.seq == 10 ? "10" : "01"));
        EXPECT_NE(xml.find("<dhEvento>2024-03-16T09:30:00-03:00</dhEvento>"), std::string::npos) << xml;
    }
    // clang-format on
    e.Clear();
    // With 43 digits the key makes the Id one character short. GerarXML reports this by returning
    // false and adding an alert, not by throwing.
    e.New().InfEvento.chNFe = Chave(1).substr(0, 43);
    e.Evento[0]->InfEvento.tpEvento = TpcnTpEvento::teCCe;
    EXPECT_FALSE(e.GerarXML());
    ASSERT_FALSE(e.Gerador.ListaDeAlertas.empty());
    EXPECT_NE(e.Gerador.ListaDeAlertas[0].find("ID de Evento inválido"), std::string::npos);
    TDetEvento d;
    // An empty text selects the standard wording of the correction letter; any other text, such as
    // "outra", is kept as given.
    d.SetxCondUso("");
    EXPECT_TRUE(d.xCondUso().starts_with("A Carta de Correcao e disciplinada"));
    d.SetxCondUso("outra");
    EXPECT_EQ(d.xCondUso(), "outra");
    EXPECT_EQ(e.ObterNomeArquivo(TpcnTpEvento::teCancelamento), "5-can-eve.xml");
    EXPECT_EQ(Mensagem([&] { e.ObterNomeArquivo(TpcnTpEvento::teComprEntregaNFe); }),
              "Obter nome do arquivo de Evento não Implementado!");
}

TEST(EventoLido, RespostaDoLoteEEventoProcessado) {
    TRetEventoNFe r;
    std::string texto = RetEnvEvento(128, {{Chave(1), 135}, {Chave(2), 573}, {Chave(3), 135}});
    // The search for the closing tag starts at the second key, so CPFDest goes into the second
    // event. Searched from the beginning of the text, it would land in the first one.
    const auto p = texto.find("</infEvento>", texto.find(Chave(2)));
    texto.insert(p, "<CPFDest>11144477735</CPFDest>");
    r.Leitor.Arquivo = texto;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 128);
    ASSERT_EQ(r.retEvento.size(), 3u);
    EXPECT_EQ(r.retEvento[0].RetInfEvento.nProt, "135240000000099");
    EXPECT_EQ(r.retEvento[1].RetInfEvento.cStat, 573);
    // The reader puts the recipient's document in CNPJDest even when it arrives as CPFDest.
    EXPECT_EQ(r.retEvento[1].RetInfEvento.CNPJDest, "11144477735");
    // The rejected event in the middle must not stop the reading or shift the events after it.
    EXPECT_EQ(r.retEvento[2].RetInfEvento.chNFe, Chave(3));
    EXPECT_TRUE(r.retEvento[0].RetInfEvento.XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento>"));
    TRetEventoNFe vazio;
    vazio.Leitor.Arquivo = "<outro/>";
    EXPECT_FALSE(vazio.LerXml());
}

// Each test starts from a note the server has authorised, because a cancellation takes the issuer
// and the protocol from the loaded note. NotaAutorizada installs its own handler, so a test must
// set the handler for the event after calling it.
class Cancelamento : public ComponenteTeste {
protected:
    // An authorised note (synchronous answer 104 / 100).
    NotaFiscal& NotaAutorizada() {
        NotaFiscal& n = nfe_->NotasFiscais().Add();
        PreencherNFe(n.NFe());
        // The reply is put together when the request arrives, so it carries the key and the digest
        // the note has after signing. Built before Enviar, it would hold whatever those fields had
        // then. The handler keeps a reference to the note, which must stay in the list while it
        // can be called.
        sefaz_->Tratar([&n](const TSefazTeste::Requisicao&) {
            return TSefazTeste::Resposta{
                200,
                TSefazTeste::Envelope(
                    std::string("<retEnviNFe versao=\"4.00\" xmlns=\"") + kNS +
                    "\"><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>104</cStat><xMotivo>Lote "
                    "processado</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto>"
                    "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>" +
                    n.NumID() +
                    "</chNFe><dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto><nProt>"
                    "135240000000001</nProt><digVal>" +
                    n.NFe().signature.DigestValue +
                    "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
                    "</protNFe></retEnviNFe>"),
                {}};
        });
        // EXPECT and not ASSERT, since the fatal form returns without a value and does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(nfe_->Enviar("1", false, true));
        return n;
    }
};

TEST_F(Cancelamento, EventoRegistradoGeraOProcessadoNaPastaDeEventos) {
    NotaFiscal& n = NotaAutorizada();
    // Saving is switched on after the authorisation, so it applies from the event onwards.
    nfe_->Configuracoes().Arquivos().Salvar = true;
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200, TSefazTeste::Envelope(RetEnvEvento(128, {{n.NumID(), 135}}), "NFeRecepcaoEvento4"), {}};
    });
    auto& eventos = nfe_->EventoNFe();
    eventos.Clear();
    auto& ev = eventos.New().InfEvento;
    ev.chNFe = n.NumID();
    ev.tpEvento = TpcnTpEvento::teCancelamento;
    ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
    ev.detEvento.xJust = "Pedido cancelado pelo cliente";
    // The document, protocol and sequence were left unset above; EnviarEvento fills them in the
    // same event object that ev refers to, as the next checks show.
    ASSERT_TRUE(nfe_->EnviarEvento(77));
    EXPECT_EQ(ev.CNPJ, "11222333000181");              // from the loaded note
    EXPECT_EQ(ev.detEvento.nProt, "135240000000001");  // its protocol
    EXPECT_EQ(ev.nSeqEvento, 1);

    const auto reqs = sefaz_->Requisicoes();
    // Request 0 is the authorisation made by the fixture and request 1 is the event.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].caminho, "/ws/recepcaoevento/recepcaoevento4.asmx");
    EXPECT_NE(reqs[1].contentType.find("NFeRecepcaoEvento4/nfeRecepcaoEvento\""), std::string::npos);
    const std::string pedido = TDFeWebService::SeparaDados(reqs[1].corpo, "nfeDadosMsg");
    EXPECT_TRUE(
        pedido.starts_with(std::string("<envEvento xmlns=\"") + kNS + "\" versao=\"1.00\"><idLote>77</idLote>"));
    // Erros gives an empty text when the document is valid, and comparing with "" makes a failure
    // print the schema errors.
    EXPECT_EQ(TValidadorXSD("envEventoCancNFe_v1.00.xsd").Erros(pedido), "");

    const auto& ret = eventos[0].RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_EQ(ret.nProt, "135240000000099");
    ASSERT_TRUE(ret.XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\""));
    EXPECT_EQ(TValidadorXSD("procEventoCancNFe_v1.00.xsd").Erros(ret.XML), "");
    // The file name is the Id without its "ID" prefix: type code, key and sequence, 52 digits in
    // all.
    const std::string arquivo = Arquivo("eventos/" + SomenteDigitos(ev.id) + "-procEventoNFe.xml");
    EXPECT_EQ(ret.NomeArquivo, arquivo);
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    // Without a DTD, xmlsec1 does not know that Id on infEvento is an identifier, so the
    // signature's "#ID..." reference would not resolve without --id-attr. The saved file is
    // checked, which also catches any change made to the signed part while merging or writing it.
    const auto r = testsupport::runCommand(
        {"xmlsec1", "--verify", "--id-attr:Id", "infEvento", "--trusted-pem", certificados_->AC(), arquivo});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Cancelamento, EventoDuplicadoNaoGeraArquivo) {
    NotaFiscal& n = NotaAutorizada();
    nfe_->Configuracoes().Arquivos().Salvar = true;
    // The counter belongs to the new handler, so the authorisation is not counted: the 2 expected
    // below are the query of the note and the event.
    int chamadas = 0;
    sefaz_->Tratar([&](const TSefazTeste::Requisicao& r) {
        ++chamadas;
        // Cancelamento queries the note before sending the event, and both requests reach this
        // handler, so the path decides the reply. The query echoes the note's own digest and
        // protocol.
        if (r.caminho.find("NfeConsulta") != std::string::npos)
            return TSefazTeste::Resposta{
                200,
                TSefazTeste::Envelope(std::string("<retConsSitNFe versao=\"4.00\" xmlns=\"") + kNS +
                                      "\"><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>100</cStat><xMotivo>Autorizado"
                                      "</xMotivo><cUF>35</cUF><chNFe>" +
                                      n.NumID() +
                                      "</chNFe><protNFe versao=\"4.00\">"
                                      "<infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>" +
                                      n.NumID() +
                                      "</chNFe><dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto><nProt>135240000000001"
                                      "</nProt><digVal>" +
                                      n.NFe().signature.DigestValue +
                                      "</digVal><cStat>100</cStat>"
                                      "<xMotivo>Autorizado</xMotivo></infProt></protNFe></retConsSitNFe>"),
                {}};
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(RetEnvEvento(128, {{n.NumID(), 573}})), {}};
    });
    // The call returns true although the event was rejected, because the batch itself was
    // processed with 128. Callers must read the status of each event to know whether the note was
    // cancelled.
    ASSERT_TRUE(nfe_->Cancelamento("Pedido cancelado pelo cliente", 3));
    EXPECT_EQ(chamadas, 2);
    const auto& ret = nfe_->EventoNFe()[0].RetInfEvento;
    EXPECT_EQ(ret.cStat, 573);
    EXPECT_EQ(ret.xMotivo, "Rejeicao: Duplicidade de evento");
    EXPECT_EQ(ret.XML, "");
    // The folder may be absent or empty. The exists test comes first because is_empty throws for a
    // path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(Arquivo("eventos")) && !std::filesystem::is_empty(Arquivo("eventos")));
}

TEST_F(Cancelamento, LoteDeEventosRecusado) {
    NotaFiscal& n = NotaAutorizada();
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        std::string r = RetEnvEvento(128, {});
        // This text must match what RetEnvEvento writes, character for character. If it does not,
        // find returns npos and replace throws out_of_range.
        const std::string de = "<cStat>128</cStat><xMotivo>Lote de evento processado";
        r.replace(r.find(de), de.size(), "<cStat>489</cStat><xMotivo>Rejeicao: CNPJ invalido");
        return TSefazTeste::Resposta{200, TSefazTeste::Envelope(r), {}};
    });
    auto& ev = nfe_->EventoNFe().New().InfEvento;
    ev.chNFe = n.NumID();
    ev.tpEvento = TpcnTpEvento::teCancelamento;
    ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
    ev.detEvento.xJust = "Pedido cancelado pelo cliente";
    EXPECT_EQ(Mensagem([&] { nfe_->EnviarEvento(1); }), "Rejeicao: CNPJ invalido");
    // A refusal of the whole batch raises its reason and leaves the event's own result untouched,
    // with status 0.
    EXPECT_EQ(nfe_->EventoNFe()[0].RetInfEvento.cStat, 0);
    nfe_->EventoNFe().Clear();
    // This key comes from another CNPJ and belongs to no loaded note, so the missing document and
    // protocol cannot be completed and the sending stops with the key in the message.
    nfe_->EventoNFe().New().InfEvento.chNFe = Chave(5, "45997418000153");
    EXPECT_EQ(Mensagem([&] { nfe_->EnviarEvento(1); }),
              "Não existe NFe com a chave [" + Chave(5, "45997418000153") + "] carregada");
}

TEST(EventoEscrito, EpecDeNFCeSemDestinatarioEscreveOsValores) {
    TEventoNFe e;
    e.Versao = "1.00";
    auto& ev = e.New().InfEvento;
    std::string chave = Chave(1);
    // The model sits at positions 20 and 21 of the key, after state (2), year-month (4) and CNPJ
    // (14).
    chave.replace(20, 2, "65");
    ev.chNFe = chave;
    ev.tpEvento = TpcnTpEvento::teEPECNFe;
    ev.dhEvento = platform::makeTimestamp(2024, 3, 16, 9, 30, 0);
    ev.detEvento.cOrgaoAutor = 35;
    ev.detEvento.dhEmi = platform::makeTimestamp(2024, 3, 16, 9, 0, 0);
    ev.detEvento.IE = "110042490114";
    ev.detEvento.vNF = platform::Currency::parse("10.5");
    e.GerarXML();
    const std::string& xml = e.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(xml.find("<dest>"), std::string::npos);
    // An amount that was never set is written as 0.00 instead of being left out, while the empty
    // recipient is omitted together with its tag.
    EXPECT_NE(xml.find("<IE>110042490114</IE><vNF>10.50</vNF><vICMS>0.00</vICMS></detEvento>"), std::string::npos)
        << xml;
}

TEST(EventoIni, ListaDeEventosDoIni) {
    const std::string chave = Chave(1);
    TEventoNFe e;
    // Events are read from numbered sections until the key FIM, so EVENTO004 is ignored and two
    // events remain. Of the three autXML sections the one holding "-" is dropped, and the others
    // keep just the digits of the document.
    ASSERT_TRUE(
        e.LerFromIni("[EVENTO]\r\nidLote=7\r\n"
                     "[EVENTO001]\r\nchNFe=" +
                     chave +
                     "\r\ncOrgao=35\r\nCNPJ=11222333000181\r\ndhEvento=16/03/2024 "
                     "09:30:00\r\ntpEvento=110111\r\nnSeqEvento=2\r\nnProt=135240000000001\r\nxJust=Pedido "
                     "cancelado pelo cliente\r\n"
                     "[EVENTO002]\r\nchNFe=" +
                     chave +
                     "\r\ntpEvento=110150\r\ntpAutorizacao=1\r\n"
                     "[autXML01]\r\nCNPJCPF=11.222.333/0001-81\r\n[autXML02]\r\nCNPJCPF=111.444.777-35\r\n"
                     "[autXML03]\r\nCNPJCPF=-\r\n"
                     "[EVENTO003]\r\nchNFe=FIM\r\n[EVENTO004]\r\nchNFe=" +
                     chave + "\r\n"));
    EXPECT_EQ(e.idLote, 7);
    ASSERT_EQ(e.Count(), 2);
    const auto& c = e[0].InfEvento;
    EXPECT_EQ(c.tpEvento, TpcnTpEvento::teCancelamento);
    EXPECT_EQ(c.cOrgao(), 35);
    EXPECT_EQ(c.dhEvento, platform::makeTimestamp(2024, 3, 16, 9, 30, 0));
    EXPECT_EQ(c.nSeqEvento, 2);
    // versaoEvento and verAplic are absent from the INI and take their defaults, as does
    // nSeqEvento in the second event, which becomes 1.
    EXPECT_EQ(c.versaoEvento, "1.00");
    EXPECT_EQ(c.detEvento.xJust, "Pedido cancelado pelo cliente");
    EXPECT_EQ(c.detEvento.verAplic, "1.0");
    const auto& ator = e[1].InfEvento;
    EXPECT_EQ(ator.tpEvento, TpcnTpEvento::teAtorInteressadoNFe);
    EXPECT_EQ(ator.nSeqEvento, 1);
    EXPECT_EQ(ator.detEvento.tpAutorizacao, TAutorizacao::taPermite);
    ASSERT_EQ(ator.detEvento.autXML.size(), 2u);
    EXPECT_EQ(ator.detEvento.autXML[1].CNPJCPF, "11144477735");

    // As correction letters, with the default conditions of use; the EPEC recipient from DEST.
    ASSERT_TRUE(e.LerFromIni("[CCE]\r\nidLote=3\r\n[EVENTO001]\r\nchNFe=" + chave +
                                 "\r\ntpEvento=110111\r\nxCorrecao="
                                 "Endereco de entrega corrigido\r\n",
                             true));
    EXPECT_EQ(e.idLote, 3);
    ASSERT_EQ(e.Count(), 1);
    EXPECT_EQ(e[0].InfEvento.tpEvento, TpcnTpEvento::teCCe);
    EXPECT_TRUE(e[0].InfEvento.detEvento.xCondUso().starts_with("A Carta de Correcao e disciplinada"));
    // Amounts come with a decimal comma, and the DEST section fills the recipient of the event.
    ASSERT_TRUE(e.LerFromIni("[EVENTO001]\r\nchNFe=" + chave +
                             "\r\ntpEvento=110140\r\nvNF=150,25\r\ntpNF=0\r\n"
                             "[DEST]\r\nDestUF=RJ\r\nDestCNPJCPF=11144477735\r\n"));
    EXPECT_EQ(e[0].InfEvento.detEvento.dest.UF, "RJ");
    EXPECT_EQ(e[0].InfEvento.detEvento.vNF, platform::Currency::fromDouble(150.25));
    EXPECT_EQ(e[0].InfEvento.detEvento.tpNF, TpcnTipoNFe::tnEntrada);

    // An unreadable INI changes nothing.
    EXPECT_EQ(Mensagem([&] { e.LerFromIni("[EVENTO001]\r\nchNFe=" + chave + "\r\ndhEvento=ontem\r\n"); }),
              "'ontem' não é uma data e hora válida");
    EXPECT_EQ(Mensagem([&] { e.LerFromIni("/nao/existe.ini"); }), "Arquivo: /nao/existe.ini não encontrado.");
    ASSERT_EQ(e.Count(), 1);
    EXPECT_EQ(e[0].InfEvento.tpEvento, TpcnTpEvento::teEPECNFe);

    TVuziNFe componente;
    componente.EventoNFe().LerFromIni("[EVENTO001]\r\nchNFe=" + chave +
                                      "\r\ntpEvento=110111\r\nnProt=135240000000001\r\n"
                                      "xJust=Pedido cancelado pelo cliente\r\n");
    // The stream already holds text, and the exact comparison below proves that none of it is left
    // around the written batch.
    std::ostringstream fluxo("conteudo anterior");
    ASSERT_TRUE(componente.GravarStream(fluxo));
    EXPECT_TRUE(fluxo.str().starts_with("<envEvento")) << fluxo.str();
    EXPECT_EQ(fluxo.str(), componente.EventoNFe().Gerador.ArquivoFormatoXML);
}
