// Number-range voiding: the request's identifier and fields, the justification rules, and the
// service against the stand-in SEFAZ (request against inutNFe_v4.00, signature by xmlsec1, the
// processed voiding against procInutNFe_v4.00 and saved in the voiding folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../nfe/ValidadorXSD.h"
#include "ComponenteTeste.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/messages/Inutilizacao.h"
#include "nfe/services/nfe/WebServices.h"
#include "tests/support/Command.h"

using namespace nfe;
using namespace nfetest;

namespace {

// The range, the year and the protocol are fixed, and match the requests made by the service
// tests. The protocol is there for a rejection too, so nProt alone does not tell an accepted
// voiding.
std::string RetInut(int cStat, const std::string& xMotivo) {
    return "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut><tpAmb>1</tpAmb>"
           "<verAplic>SP_NFE_PL_009_V4</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
           "</xMotivo><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10"
           "</nNFIni><nNFFin>20</nNFFin><dhRecbto>2024-03-16T10:00:00-03:00</dhRecbto><nProt>135240000000123</nProt>"
           "</infInut></retInutNFe>";
}

}  // namespace

TEST(InutilizacaoPedido, IdentificadorEDocumento) {
    TinutNFe i;
    i.Versao = "4.00";
    i.tpAmb = TpcnTipoAmbiente::taProducao;
    i.cUF = 35;
    i.ano = 2024;
    i.CNPJ = "11.222.333/0001-81";
    i.modelo = 55;
    i.serie = 1;
    i.nNFIni = 10;
    i.nNFFin = 20;
    i.xJust = "Numeracao pulada por falha do sistema";
    // GerarXML also normalises the fields it is given: the year 2024 is left as 24 in the object,
    // and the CNPJ goes into the Id without punctuation.
    EXPECT_TRUE(i.GerarXML());
    // State, year, CNPJ, model, series in 3 digits and both numbers in 9 digits: 41 digits, and 43
    // characters with the "ID" prefix.
    EXPECT_EQ(i.ID,
              "ID3524"
              "11222333000181"
              "55"
              "001"
              "000000010"
              "000000020");
    EXPECT_EQ(i.ID.size(), 43u);
    EXPECT_EQ(i.ano, 24);
    EXPECT_EQ(
        TValidadorXSD("inutNFe_v4.00.xsd").Erros(i.Gerador.ArquivoFormatoXML).find("Signature") != std::string::npos,
        true);  // valid up to the missing signature
    EXPECT_EQ(i.ObterNomeArquivo(),
              "3524"
              "11222333000181"
              "55001000000010000000020-ped-inu.xml");
    TinutNFe mt;
    mt.cUF = 51;
    mt.ano = 24;
    mt.CNPJ = "11144477735";
    mt.modelo = 55;
    mt.serie = 1;
    mt.nNFIni = 5;
    mt.nNFFin = 4;
    // Two rules are broken at once, a final number 4 below the initial 5 and a very short
    // justification. The XML is still written, and the alerts carry the errors.
    mt.xJust = "curta";
    EXPECT_FALSE(mt.GerarXML());
    // An 11-digit document is padded to 14 in the Id, which keeps its size fixed, but the XML has
    // it unpadded under the CPF tag.
    EXPECT_EQ(mt.ID.substr(0, 20), "ID5124" + std::string("00011144477735"));
    EXPECT_NE(mt.Gerador.ArquivoFormatoXML.find("<CPF>11144477735</CPF>"), std::string::npos);
    bool alertaNumeros = false;
    // Other alerts may stand beside this one, so the whole list is searched and no position is
    // assumed.
    for (const auto& a : mt.Gerador.ListaDeAlertas)
        alertaNumeros |= a.find("O numero final não pode ser menor que o inicial") != std::string::npos;
    EXPECT_TRUE(alertaNumeros);
}

// Adds nothing to the base; it gives these tests their own suite name.
class Inutilizacao : public ComponenteTeste {};

TEST_F(Inutilizacao, JustificativaEDocumentoConferidosAntesDoEnvio) {
    auto& inut = nfe_->WebServices().Inutilizacao();
    EXPECT_EQ(Mensagem([&] { inut.SetJustificativa("   "); }),
              "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
    // The length is measured after trimming: "catorze letras" has 14 characters and is refused,
    // while "quinze letras!!" has 15 and passes.
    EXPECT_EQ(
        Mensagem([&] { inut.SetJustificativa(" catorze letras "); }),
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres");
    inut.SetJustificativa(" quinze letras!! ");
    EXPECT_EQ(inut.Justificativa(), "quinze letras!!");
    // The CNPJ has 13 digits, so Inutilizar stops before any request, which the empty list of the
    // server confirms.
    EXPECT_EQ(Mensagem([&] { nfe_->Inutilizar("1122233300018", "Numeracao pulada por falha", 24, 1, 10, 20); }),
              "CNPJ: 1122233300018, inválido.");
    EXPECT_TRUE(sefaz_->Requisicoes().empty());
}

TEST_F(Inutilizacao, FaixaInutilizadaGeraOProcessado) {
    nfe_->Configuracoes().Arquivos().Salvar = true;
    nfe_->Configuracoes().Arquivos().PathInu = Arquivo("inu");
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200, TSefazTeste::Envelope(RetInut(102, "Inutilizacao de numero homologado"), "NFeInutilizacao4"), {}};
    });
    // The year goes in with four digits here and with two in the rejection test; both forms are
    // accepted.
    ASSERT_TRUE(nfe_->Inutilizar("11222333000181", "Numeracao pulada por falha do sistema", 2024, 1, 10, 20));
    auto& inut = nfe_->WebServices().Inutilizacao();
    EXPECT_EQ(inut.Protocolo, "135240000000123");
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/ws/nfeinutilizacao/nfeinutilizacao4.asmx");
    const std::string pedido = TDFeWebService::SeparaDados(reqs[0].corpo, "nfeDadosMsg");
    EXPECT_EQ(TValidadorXSD("inutNFe_v4.00.xsd").Erros(pedido), "");
    EXPECT_EQ(TValidadorXSD("procInutNFe_v4.00.xsd").Erros(inut.XML_ProcInutNFe), "");
    // The Id without "ID" names the file, inside the folder set in PathInu.
    const std::string arquivo = Arquivo("inu/" + inut.ID.substr(2) + "-procInutNFe.xml");
    EXPECT_EQ(inut.NomeArquivo, arquivo);
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    // infInut must be declared as the element with the identifier, or xmlsec1 could not find what
    // the signature refers to.
    const auto r = testsupport::runCommand(
        {"xmlsec1", "--verify", "--id-attr:Id", "infInut", "--trusted-pem", certificados_->AC(), arquivo});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Inutilizacao, FaixaJaInutilizadaLevantaComOMotivo) {
    nfe_->Configuracoes().Arquivos().Salvar = true;
    nfe_->Configuracoes().Arquivos().PathInu = Arquivo("inu");
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{200,
                                     TSefazTeste::Envelope(RetInut(563,
                                                                   "Rejeicao: Ja existe pedido de inutilizacao"
                                                                   " com a mesma faixa")),
                                     {}};
    });
    EXPECT_EQ(
        Mensagem([&] { nfe_->Inutilizar("11222333000181", "Numeracao pulada por falha do sistema", 24, 1, 10, 20); }),
        "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa");
    // Unlike a duplicate event, a refused voiding leaves a file behind: NomeArquivo is set and the
    // file exists even though the call raised.
    EXPECT_TRUE(std::filesystem::exists(nfe_->WebServices().Inutilizacao().NomeArquivo));
}
