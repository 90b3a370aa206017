// NFC-e CSC administration: the request by operation, the reply's codes, and a revocation against
// the stand-in SEFAZ.
#include <gtest/gtest.h>

#include "ComponenteTeste.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/messages/AdministrarCSC.h"
#include "nfe/services/nfe/WebServices.h"

using namespace nfe;
using namespace nfetest;

// One object generates both requests. The first leaves indOP at its initial value and must have no
// dadosCsc. The second must reflect the fields changed in between.
TEST(CSCPedido, GrupoDeDadosSoNaRevogacao) {
    TAdmCSCNFCe a;
    a.Versao = "1.00";
    a.raizCNPJ = "11222333";
    EXPECT_TRUE(a.GerarXML());
    EXPECT_EQ(a.Gerador.ArquivoFormatoXML.find("dadosCsc"), std::string::npos);
    a.indOP = TpcnIndOperacao::ioRevogaCSC;
    a.idCsc = 2;
    a.codigoCsc = "ABCDEF0123456789";
    EXPECT_TRUE(a.GerarXML());
    // The revocation goes out as operation 3, and the identifier 2 is zero-filled to six digits,
    // 000002.
    EXPECT_NE(a.Gerador.ArquivoFormatoXML.find("<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000002"
                                               "</idCsc><codigoCsc>ABCDEF0123456789</codigoCsc></dadosCsc>"),
              std::string::npos);
}

class CSC : public ComponenteTeste {};

TEST_F(CSC, ConsultaDosCodigosAtivos) {
    nfe_->Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    // The handler captures this variable by reference, so changing it later changes the next reply
    // without registering another handler.
    int cStat = 150;
    sefaz_->Tratar([&](const TSefazTeste::Requisicao&) {
        return TSefazTeste::Resposta{
            200,
            TSefazTeste::Envelope(
                "<retAdmCscNFCe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>1"
                "</tpAmb><indOp>1</indOp><cStat>" +
                    std::to_string(cStat) +
                    "</cStat><xMotivo>Consulta"
                    " realizada</xMotivo><dadosCsc><idCsc>1</idCsc><codigoCsc>AAAA</codigoCsc></dadosCsc>"
                    "<dadosCsc><idCsc>2</idCsc><codigoCsc>BBBB</codigoCsc></dadosCsc></retAdmCscNFCe>",
                "CscNFCe"),
            {}};
    });
    // Code 150 counts as success, and both dadosCsc groups of the reply must be read in order.
    ASSERT_TRUE(nfe_->AdministrarCSC("11222333", TpcnIndOperacao::ioConsultaCSC));
    const auto& r = nfe_->WebServices().AdministrarCSCNFCe().retAdmCSCNFCe();
    ASSERT_EQ(r.dadosCsc.size(), 2u);
    EXPECT_EQ(r.dadosCsc[1].codigoCsc, "BBBB");
    const auto reqs = sefaz_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/ws/cscnfce/cscnfce.asmx");
    // The closing quote in the searched text pins the end of the action, so a longer action name
    // would not match.
    EXPECT_NE(reqs[0].contentType.find("CscNFCe/admCscNFCe\""), std::string::npos);
    cStat = 154;
    // With 154 in answer to a request for a new code, the expected message is the reply's xMotivo.
    EXPECT_EQ(Mensagem([&] { nfe_->AdministrarCSC("11222333", TpcnIndOperacao::ioNovoCSC); }), "Consulta realizada");
}
