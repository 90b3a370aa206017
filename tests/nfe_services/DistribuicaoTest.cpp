// DF-e distribution: the request's query groups against distDFeInt_v1.01, and a key query
// answered by the stand-in with packed documents (an authorised invoice, an event summary and a
// CT-e summary): each unpacked, named and saved as the configuration says.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "../nfe/ValidadorXSD.h"
#include "ComponenteTeste.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/messages/DistribuicaoDFe.h"
#include "nfe/services/nfe/WebServices.h"
#include "platform/crypto/Base64.h"

using namespace nfe;
using namespace nfetest;

namespace {

// A bare pointer, which is why it is wrapped in std::string or joined to one: two C strings cannot
// be added.
constexpr const char* kChave = "35240311222333000181550010000001231100001237";

// Packs a document the way the service delivers it, compressed as gzip and then written in Base64.
std::string Empacotar(const std::string& xml) {
    z_stream z{};
    // 15 is the largest window; the added 16 makes zlib write a gzip header and trailer instead of
    // its own.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this stream, so one deflate call with Z_FINISH
    // has room for everything and no loop is needed.
    std::string saida(deflateBound(&z, static_cast<uLong>(xml.size())), '\0');
    // The cast only satisfies zlib's non-const pointer type; deflate reads the input and does not
    // write to it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data()));
    z.avail_in = static_cast<uInt>(xml.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer to the bytes really produced; the zeros left from the worst-case size would
    // otherwise be encoded too.
    saida.resize(z.total_out);
    deflateEnd(&z);
    return platform::crypto::encodeBase64(saida);
}

// The NSU is filled to 15 digits, so 1 becomes 000000000000001. The content needs no escaping, as
// Base64 uses no character that is special in XML.
std::string DocZip(int nsu, const std::string& schema, const std::string& xml) {
    return "<docZip NSU=\"" + IntToStrZeros(nsu, 15) + "\" schema=\"" + schema + "\">" + Empacotar(xml) + "</docZip>";
}

}  // namespace

TEST(DistribuicaoPedido, UmGrupoDeConsulta) {
    struct Caso {
        std::string ultNSU, NSU, chave, grupo;
    };
    // The cases fix which field wins. With ultNSU 77 and NSU 123 the query is for NSU 123; with
    // ultNSU 5 and a key it is for the key; with nothing filled it falls back to distNSU from
    // zero.
    for (const Caso& c : {Caso{"77", "123", "", "<consNSU><NSU>000000000000123</NSU></consNSU>"},
                          Caso{"", "", "", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
                          Caso{"5", "", kChave, std::string("<consChNFe><chNFe>") + kChave + "</chNFe></consChNFe>"}}) {
        TDistDFeInt d("1.01", "xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "", "consChNFe", "chNFe", true);
        d.tpAmb = TpcnTipoAmbiente::taProducao;
        d.cUFAutor = 35;
        d.CNPJCPF = "11222333000181";
        d.ultNSU = c.ultNSU;
        d.NSU = c.NSU;
        d.Chave = c.chave;
        EXPECT_TRUE(d.GerarXML());
        const std::string& xml = d.Gerador.ArquivoFormatoXML;
        EXPECT_NE(xml.find(c.grupo), std::string::npos) << xml;
        // The schema admits a single query group, so a request that also wrote the losing one
        // would fail here even though the search above succeeds.
        EXPECT_EQ(TValidadorXSD("distDFeInt_v1.01.xsd").Erros(xml), "");
    }
}

class Distribuicao : public ComponenteTeste {};

TEST_F(Distribuicao, DocumentoDaChaveNaPastaDeDownload) {
    nfe_->Configuracoes().Arquivos().Salvar = true;
    const std::string ns = "http://www.portalfiscal.inf.br/nfe";
    // Cut down to the fields the reader is checked on, with no signature. The &amp; must come back
    // as a plain &, and the protocol's cStat 101 must make the invoice read as cancelled.
    const std::string nfeProc =
        "<nfeProc versao=\"4.00\" xmlns=\"" + ns + "\"><NFe><infNFe Id=\"NFe" + kChave +
        "\" versao=\"4.00\"><ide><tpNF>1</tpNF><dhEmi>2024-03-15T10:20:30-03:00</dhEmi></ide><emit><CNPJ>11222333000181"
        "</CNPJ><xNome>EMITENTE &amp; CIA</xNome><IE>110042490114</IE></emit><total><ICMSTot><vNF>150.25</vNF></ICMSTot>"
        "</total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><digVal>abc=</digVal><dhRecbto>2024-03-15T10:25:00-03:00"
        "</dhRecbto><nProt>135240000000001</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>";
    const std::string resEvento = "<resEvento versao=\"1.01\" xmlns=\"" + ns +
                                  "\"><cOrgao>35</cOrgao><CNPJ>11222333000181"
                                  "</CNPJ><chNFe>" +
                                  kChave +
                                  "</chNFe><dhEvento>2024-03-16T09:00:00-03:00</dhEvento>"
                                  "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
                                  "</resEvento>";
    // A document of another kind, included to show that it is neither unpacked nor saved.
    const std::string resCTe = "<resCTe versao=\"1.00\"><chCTe>1</chCTe></resCTe>";
    // Capturing by reference is enough here, because the handler runs during the query below,
    // while these locals still exist.
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope("<retDistDFeInt versao=\"1.01\" xmlns=\"" + ns +
                                      "\"><tpAmb>1</tpAmb><verAplic>AN"
                                      "</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo><dhResp>"
                                      "2024-03-16T10:00:00-03:00</dhResp><ultNSU>000000000000003</ultNSU><maxNSU>"
                                      "000000000000003</maxNSU><loteDistDFeInt>" +
                                      DocZip(1, "procNFe_v4.00.xsd", nfeProc) +
                                      DocZip(2, "resEvento_v1.01.xsd", resEvento) +
                                      DocZip(3, "resCTe_v1.00.xsd", resCTe) + "</loteDistDFeInt></retDistDFeInt>",
                                  "NFeDistribuicaoDFe"),
            {}};
    });
    ASSERT_TRUE(nfe_->DistribuicaoDFePorChaveNFe(35, "11222333000181", kChave));
    auto& d = nfe_->WebServices().DistribuicaoDFe();
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/ws/nfedistribuicaodfe/nfedistribuicaodfe.asmx");
    // The message element sits inside one more element that names the operation. Searching for the
    // three opening tags joined together also fixes that nothing, not even an XML declaration,
    // stands between them.
    EXPECT_NE(
        reqs[0].corpo.find("<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
                           "<nfeDadosMsg><distDFeInt"),
        std::string::npos);
    EXPECT_EQ(TValidadorXSD("distDFeInt_v1.01.xsd").Erros(TDFeWebService::SeparaDados(reqs[0].corpo, "nfeDadosMsg")),
              "");

    const auto& docs = d.retDistDFeInt().docZip;
    // The CT-e keeps its place in the list although it is not read, so positions still match those
    // of the reply.
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[0].resDFe.chDFe, kChave);
    EXPECT_EQ(docs[0].resDFe.xNome, "EMITENTE & CIA");
    EXPECT_EQ(docs[0].resDFe.cSitDFe, TSituacaoDFe::snCancelado);
    EXPECT_EQ(docs[0].resDFe.vNF, platform::Currency::parse("150.25"));
    // The packed text had no XML declaration; the reader puts one in front.
    EXPECT_TRUE(docs[0].XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc"));
    EXPECT_EQ(docs[1].resEvento.tpEvento, TpcnTpEvento::teCancelamento);
    EXPECT_EQ(docs[2].XML, "");
    // The name is the event type 110111, the key, the sequence number in two digits (1 gives 01)
    // and the suffix.
    const std::string evento = std::string("110111") + kChave + "01-resEventoNFe.xml";
    // The list names the event as well, although the last check finds no such file on disk: a name
    // here does not mean the document was saved. The CT-e adds no name.
    EXPECT_EQ(d.ListaArqs, (std::vector<std::string>{std::string(kChave) + "-nfe.xml", evento}));
    const std::string arquivo = Arquivo("docs/" + std::string(kChave) + "-nfe.xml");
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    EXPECT_EQ(testsupport::lerArquivo(arquivo), docs[0].XML);
    EXPECT_FALSE(std::filesystem::exists(Arquivo("docs/" + evento)));  // events only with SalvarEvento
}

TEST_F(Distribuicao, NadaEncontradoERecusa) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao& r) {
        // One handler serves both queries: only the one by last NSU carries an ultNSU element, and
        // it gets 137, while the query by NSU gets the refusal 656.
        const bool nada = r.corpo.find("<ultNSU>") != std::string::npos;
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(
                std::string("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                            "<tpAmb>1</tpAmb><verAplic>AN</verAplic><cStat>") +
                (nada ? "137</cStat><xMotivo>Nenhum documento localizado"
                      : "656</cStat><xMotivo>Rejeicao: Consumo Indevido") +
                "</xMotivo><dhResp>2024-03-16T10:00:00-03:00</dhResp><ultNSU>000000000000009</ultNSU>"
                "<maxNSU>000000000000009</maxNSU></retDistDFeInt>"),
            {}};
    });
    // Finding nothing counts as success: the call returns true with an empty list, and maxNSU can
    // still be read. A refusal, by contrast, raises an exception whose text is the service's
    // xMotivo alone.
    ASSERT_TRUE(nfe_->DistribuicaoDFePorUltNSU(35, "11222333000181", "9"));
    EXPECT_TRUE(nfe_->WebServices().DistribuicaoDFe().retDistDFeInt().docZip.empty());
    EXPECT_EQ(nfe_->WebServices().DistribuicaoDFe().retDistDFeInt().maxNSU, "000000000000009");
    try {
        nfe_->DistribuicaoDFePorNSU(35, "11222333000181", "3");
        // Reached only if no exception came. FAIL records the failure and returns instead of
        // throwing, so the catch below does not swallow it.
        FAIL();
    } catch (const std::exception& e) { EXPECT_STREQ(e.what(), "Rejeicao: Consumo Indevido"); }
}

TEST(DistribuicaoResposta, DetalhesDosEventosDoDocumento) {
    // The event holds look-alike fields on purpose to be told apart: CNPJ stands in infEvento and
    // in emit, and nProt in CTe and in retEvento, each with a different value.
    const std::string cte =
        "<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento "
        "Id=\"ID6106003524031122233300018155001000000123110000123701\"><cOrgao>91</cOrgao><tpAmb>1</tpAmb><CNPJ>"
        "11222333000181</CNPJ><chNFe>" +
        std::string(kChave) +
        "</chNFe><dhEvento>2024-03-16T10:00:00-03:00</dhEvento>"
        "<tpEvento>610600</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
        "<descEvento>CT-e Autorizado</descEvento><tpAutor>5</tpAutor><verAplic>AN_1.0</verAplic><CTe><chCTe>"
        "35240399888777000166570010000000451000000450</chCTe><modal>02</modal><dhEmi>2024-03-16T08:00:00-03:00</dhEmi>"
        "<nProt>135240000004444</nProt><dhRecbto>2024-03-16T08:05:00-03:00</dhRecbto></CTe><emit><CNPJ>99888777000166"
        "</CNPJ><IE>123456789</IE><xNome>TRANSPORTES &amp; CIA</xNome></emit></detEvento></infEvento></evento>"
        "<retEvento versao=\"1.00\"><infEvento Id=\"ID891240000000001\"><tpAmb>1</tpAmb><verAplic>AN</verAplic><cOrgao>91"
        "</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>" +
        std::string(kChave) +
        "</chNFe>"
        "<tpEvento>610600</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-03-16T10:00:01-03:00</dhRegEvento>"
        "<nProt>891240000000001</nProt></infEvento></retEvento></procEventoNFe>";
    std::string itens;
    // Each value depends on i, so a mix-up between items shows: item 1 has dates 11 and 13,
    // nItemDue 11 and qItem 100; item 2 has 12 and 14, 12 and 200. The days are made by putting a
    // digit after "1", so i + 2 must stay below 10.
    for (int i = 1; i <= 2; ++i)
        itens += "<itensAverbados><dhEmbarque>2024-03-1" + std::to_string(i) +
                 "T09:00:00-03:00</dhEmbarque><dhAverbacao>"
                 "2024-03-1" +
                 std::to_string(i + 2) + "T10:00:00-03:00</dhAverbacao><nDue>24BR000000000" + std::to_string(i) +
                 "</nDue><nItem>" + std::to_string(i) + "</nItem><nItemDue>" + std::to_string(10 + i) +
                 "</nItemDue><qItem>" + std::to_string(100 * i) + "</qItem><motAlteracao>" + std::to_string(i) +
                 "</motAlteracao></itensAverbados>";
    std::string averbacao = cte;
    // Swaps everything from <CTe> to the end of </emit> for the items; the 7 is the length of
    // "</emit>". All the positions are worked out before replace changes the text.
    averbacao.replace(averbacao.find("<CTe>"), averbacao.find("</emit>") + 7 - averbacao.find("<CTe>"), itens);
    TRetDistDFeInt r("NFe");
    // The reply is handed straight to the reader, so this test needs no server and no component.
    r.Leitor.Arquivo =
        "<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>1</tpAmb>"
        "<verAplic>AN</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo><dhResp>"
        "2024-03-16T11:00:00-03:00</dhResp><ultNSU>000000000000002</ultNSU><maxNSU>000000000000002"
        "</maxNSU><loteDistDFeInt>" +
        DocZip(1, "procEventoNFe_v1.00.xsd", cte) + DocZip(2, "procEventoNFe_v1.00.xsd", averbacao) +
        "</loteDistDFeInt></retDistDFeInt>";
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.size(), 2u);
    const auto& det = r.docZip[0].procEvento.detEvento;
    EXPECT_EQ(det.CTe.chCTe, "35240399888777000166570010000000451000000450");
    EXPECT_EQ(det.CTe.modal, TpcteModal::mdAereo);
    // The expected time is the clock time as written, 08:00, with the -03:00 offset not applied.
    EXPECT_EQ(det.CTe.dhEmi, platform::makeTimestamp(2024, 3, 16, 8, 0, 0));
    EXPECT_EQ(det.CTe.nProt, "135240000004444");
    EXPECT_EQ(det.CTe.dhRecbto, platform::makeTimestamp(2024, 3, 16, 8, 5, 0));
    // The carrier's CNPJ from emit, not the 11222333000181 that comes earlier in infEvento.
    EXPECT_EQ(det.emit.CNPJ, "99888777000166");
    EXPECT_EQ(det.emit.IE, "123456789");
    EXPECT_EQ(det.emit.xNome, "TRANSPORTES & CIA");
    // Together with the last check of this test, shows that each document fills only its own kind
    // of detail and nothing passes from one to the other.
    EXPECT_TRUE(det.itensAverbados.empty());
    // Must be the number in retEvento; the CT-e's own protocol, 135240000004444, was checked
    // above.
    EXPECT_EQ(r.docZip[0].procEvento.RetinfEvento.nProt, "891240000000001");

    const auto& itensLidos = r.docZip[1].procEvento.detEvento.itensAverbados;
    ASSERT_EQ(itensLidos.size(), 2u);
    EXPECT_EQ(itensLidos[0].dhEmbarque, platform::makeTimestamp(2024, 3, 11, 9, 0, 0));
    EXPECT_EQ(itensLidos[0].dhAverbacao, platform::makeTimestamp(2024, 3, 13, 10, 0, 0));
    EXPECT_EQ(itensLidos[0].nDue, "24BR0000000001");
    EXPECT_EQ(itensLidos[1].nItem, 2);
    EXPECT_EQ(itensLidos[1].nItemDue, 12);
    EXPECT_EQ(itensLidos[1].qItem, 200);
    EXPECT_EQ(itensLidos[1].motAlteracao, 2);
    EXPECT_TRUE(r.docZip[1].procEvento.detEvento.CTe.chCTe.empty());
}
