// The taxpayer-register query: identifiers, the request against consCad_v2.00, the reply's entries
// (one empty entry when there is none), and the Mato Grosso body element.
#include <gtest/gtest.h>

#include "../nfe/ValidadorXSD.h"
#include "ComponenteTeste.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/messages/ConsultaCadastro.h"
#include "nfe/services/nfe/WebServices.h"

using namespace nfe;
using namespace nfetest;

namespace {

// Only the status code and the entries vary. The xMotivo text is the same for every code, so a
// test must tell replies apart by cStat. Empty entradas gives a reply without infCad.
std::string RetConsCad(int cStat, const std::string& entradas) {
    return "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><verAplic>SP-CAD</verAplic>"
           "<cStat>" +
           std::to_string(cStat) +
           "</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>SP"
           "</UF><CNPJ>11222333000181</CNPJ><dhCons>2024-03-16T10:00:00-03:00</dhCons><cUF>35</cUF>" +
           entradas + "</infCons></retConsCad>";
}

// The CNPJ is written exactly as given, which lets the tests send short, empty or overlong
// numbers. The CEP has seven digits, as a number that lost its leading zero.
std::string Entrada(const std::string& cnpj, int cSit, const std::string& nome) {
    return "<infCad><IE>110042490114</IE><CNPJ>" + cnpj + "</CNPJ><UF>SP</UF><cSit>" + std::to_string(cSit) +
           "</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>" + nome +
           "</xNome><xRegApur>NORMAL"
           "</xRegApur><CNAE>4639701</CNAE><dIniAtiv>2010-01-04</dIniAtiv><ender><xLgr>RUA A</xLgr><nro>10</nro>"
           "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>";
}

}  // namespace

TEST(CadastroPedido, UmIdentificador) {
    TConsCad c;
    c.Versao = "2.00";
    c.UF = "SP";
    // Both identifiers are filled on purpose: the request must carry the IE and leave the CNPJ
    // out.
    c.IE = "110042490114";
    c.CNPJ = "11222333000181";
    EXPECT_TRUE(c.GerarXML());
    EXPECT_NE(c.Gerador.ArquivoFormatoXML.find("<UF>SP</UF><IE>110042490114</IE></infCons>"), std::string::npos);
    EXPECT_EQ(TValidadorXSD("consCad_v2.00.xsd").Erros(c.Gerador.ArquivoFormatoXML), "");
    TRetConsCad r;
    r.Leitor.Arquivo = RetConsCad(
        111, Entrada("123", 1, "UM") + Entrada("11222333000181", 0, "DOIS") + Entrada("45997418000153", 1, "TRES"));
    ASSERT_TRUE(r.LerXML());
    ASSERT_EQ(r.InfCad.size(), 3u);
    // The reader fills the number up to 14 digits, here eleven zeros before 123.
    EXPECT_EQ(r.InfCad[0].CNPJ, "00000000000123");
    EXPECT_EQ(r.InfCad[2].xNome, "TRES");
    EXPECT_EQ(r.InfCad[0].CEP, 1001000);
    EXPECT_EQ(r.InfCad[0].xMun, "SAO PAULO");
    TRetConsCad vazio;
    vazio.Leitor.Arquivo = RetConsCad(259, "");
    ASSERT_TRUE(vazio.LerXML());
    // The list has one entry even for a reply without infCad, so its size does not tell whether a
    // taxpayer was found.
    EXPECT_EQ(vazio.InfCad.size(), 1u);
}

TEST(CadastroPedido, IdentificadoresDaRespostaComZerosAEsquerda) {
    struct Caso {
        const char *cnpj, *esperado;
    };
    // Short numbers are zero-filled; an empty one stays empty and a longer one whole.
    const Caso casos[] = {{"123", "00000000000123"}, {"", ""}, {"112223330001819", "112223330001819"}};
    for (const auto& c : casos) {
        TRetConsCad r;
        r.Leitor.Arquivo = RetConsCad(111, Entrada(c.cnpj, 1, "UM"));
        ASSERT_TRUE(r.LerXML());
        ASSERT_EQ(r.InfCad.size(), 1u);
        EXPECT_EQ(r.InfCad[0].CNPJ, c.esperado) << c.cnpj;
        // The entry has no CPF element, and zero-filling must not turn that absence into a row of
        // zeros.
        EXPECT_EQ(r.InfCad[0].CPF, "") << c.cnpj;
    }
}

class Cadastro : public ComponenteTeste {};

TEST_F(Cadastro, ConsultaPorCNPJEOCorpoDeMatoGrosso) {
    sefaz_->Tratar([](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(RetConsCad(111, Entrada("11222333000181", 1, "EMPRESA")), "CadConsultaCadastro4"),
            {}};
    });
    auto& cad = nfe_->WebServices().ConsultaCadastro();
    cad.SetIE("110042490114");
    // Setting the CNPJ clears the IE set just before, so the last identifier given is the one
    // used. TConsCad instead keeps both and prefers the IE when writing.
    cad.SetCNPJ("11222333000181");
    EXPECT_EQ(cad.IE(), "");
    ASSERT_TRUE(cad.Executar());
    EXPECT_EQ(cad.cStat(), 111);
    EXPECT_EQ(cad.RetConsCad().InfCad[0].xNome, "EMPRESA");
    auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_NE(reqs[0].contentType.find("CadConsultaCadastro4/consultaCadastro\""), std::string::npos);
    // Takes the message out of the SOAP envelope, since the schema describes the query alone.
    const std::string msg = TDFeWebService::SeparaDados(reqs[0].corpo, "nfeDadosMsg");
    EXPECT_EQ(TValidadorXSD("consCad_v2.00.xsd").Erros(msg), "");

    auto mt = NovoComponente();
    mt->Configuracoes().WebServices().Servidores.push_back("NFe_MT_P=" + sefaz_->Servidor());
    auto& cadMT = mt->WebServices().ConsultaCadastro();
    cadMT.UF = "MT";
    cadMT.SetCNPJ("11222333000181");
    ASSERT_TRUE(cadMT.Executar());
    reqs = sefaz_->Requisicoes();
    // The server's list holds the requests of both components, so the Mato Grosso one is at index
    // 1.
    ASSERT_EQ(reqs.size(), 2u);
    // For this state an extra consultaCadastro element carries the service namespace and wraps
    // nfeDadosMsg, which has no xmlns of its own.
    EXPECT_NE(
        reqs[1].corpo.find("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                           "<nfeDadosMsg><ConsCad"),
        std::string::npos);
    EXPECT_EQ(cadMT.BodyElement(), "nfeDadosMsg");
}
