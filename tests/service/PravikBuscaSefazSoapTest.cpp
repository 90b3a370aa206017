// BuscaSefaz over SOAP: erp-host with libquenzo.so, a database on a Firebird server and a stand-in
// SEFAZ on 127.0.0.1 (HTTPS with the company's client certificate) answering the register query.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <thread>

#include "nfe/services/core/DFeWebService.h"
#include "tests/nfe_services/SefazTeste.h"
#include "tests/service/PravikSoap.h"

namespace {

namespace fs = std::filesystem;
using pravikteste::kChave;
using quenzo::Criptografar;

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI
const std::string kNS = "http://www.portalfiscal.inf.br/nfe";

struct Entrada {
    std::string IE;
    int cSit;
    std::string xNome, xBairro, xMun;
    int cMun;
};

std::string RetConsCad(int cStat, const std::string& xMotivo, const std::string& documento, const std::string& uf,
                       const std::vector<Entrada>& entradas) {
    std::string r = "<retConsCad versao=\"2.00\" xmlns=\"" + kNS + "\"><infCons><verAplic>SP-CAD</verAplic><cStat>" +
                    std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><UF>" + uf + "</UF>" +
                    documento + "<dhCons>2024-03-16T10:00:00-03:00</dhCons><cUF>35</cUF>";
    for (const Entrada& e : entradas)
        r += "<infCad><IE>" + e.IE + "</IE>" + documento + "<UF>" + uf + "</UF><cSit>" + std::to_string(e.cSit) +
             "</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>" + e.xNome +
             "</xNome><xFant>FANTASIA"
             "</xFant><xRegApur>NORMAL</xRegApur><CNAE>4639701</CNAE><dIniAtiv>2010-01-04</dIniAtiv><ender><xLgr>"
             "RUA DAS FLORES</xLgr><nro>10</nro><xCpl>SALA 2</xCpl><xBairro>" +
             e.xBairro + "</xBairro><cMun>" + std::to_string(e.cMun) + "</cMun><xMun>" + e.xMun +
             "</xMun><CEP>1001000</CEP></ender></infCad>";
    return r + "</infCons></retConsCad>";
}

class PravikBuscaSefaz : public pravikteste::PravikSoap {
protected:
    // The certificates are made once for the suite: key generation is the slow part.
    static void SetUpTestSuite() { certificados_ = std::make_unique<nfetest::TCertificadosTeste>(); }
    static void TearDownTestSuite() { certificados_.reset(); }

    void SetUp() override {
        ASSERT_EQ(certificados.Erro(), "");
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        platform::db::executeScript(
            *observador,
            "UPDATE EMPRESAS SET CERTIFICADO_ARQ = '" + certificados.PFX() + "', SENHAPIN = '" +
                Criptografar("E", nfetest::TCertificadosTeste::kSenha, kChave) +
                "', VERSAONFE = '4.00', TIPOPRODHOMO = 'P', SSL_LIB = 1, CRYPT_LIB = 1, HTTP_LIB = 3, XML_SIGN_LIB = 4"
                " WHERE CODEMPRESA = 1;"
                "INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF, CODIBGE) VALUES (100, 'SAO PAULO', 'SÃO PAULO', 'SP', 3550308);"
                "INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF) VALUES (200, 'CAMPINAS', 'Campinas', 'SP');"
                "INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF) VALUES (300, 'CAMPINAS', 'Campinas', 'GO');"
                "INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (5, 'Centro');"
                "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ) VALUES (11, 'Comercial Jose', '33445566000186');");
        // The installation's schema folder beside its invoices, as the component looks for it.
        fs::create_directories(raiz / "nfes" / "Schemas" / "NFe");
        fs::copy(std::string(ERP_SHARED_REF) + "/nfe-schemas/PL_009_V4", raiz / "nfes" / "Schemas" / "NFe",
                 fs::copy_options::recursive);
        sefaz.Tratar([this](const nfetest::TSefazTeste::Requisicao& r) { return Responder(r); });
    }
    std::string configuracaoServico() const override {
        return "SefazAuthoritiesFile=" + certificados.AC() + "\n" + tempoSefaz +
               "[SefazServers]\nNFe_SP_P=" + sefaz.Servidor() + "\nNFe_RS_P=" + sefaz.Servidor() +
               "\nNFe_SVRS_P=" + sefaz.Servidor() + "\n";
    }

    nfetest::TSefazTeste::Resposta Responder(const nfetest::TSefazTeste::Requisicao& r) {
        if (demora.count() > 0) return {200, "", demora};
        const std::string pedido = nfe::TDFeWebService::SeparaDados(r.corpo, "nfeDadosMsg");
        std::string ret;
        if (pedido.find("<CNPJ>45997418000153</CNPJ>") != std::string::npos)  // active, its second entry
            ret = RetConsCad(112, "Consulta cadastro com mais de uma ocorrencia", "<CNPJ>45997418000153</CNPJ>", "SP",
                             {{"110042490114", 0, "ANTIGA LTDA", "CENTRO", "SAO PAULO", 3550308},
                              {"11004249", 1, "COMERCIO ATIVO LTDA", "CENTRO", "SAO PAULO", 3550308}});
        else if (pedido.find("<CNPJ>77889900000166</CNPJ>") != std::string::npos)  // inactive
            ret = RetConsCad(111, "Consulta cadastro com uma ocorrencia", "<CNPJ>77889900000166</CNPJ>", "SP",
                             {{"110042490114", 0, "BAIXADA LTDA", "CENTRO", "SAO PAULO", 3550308}});
        else if (pedido.find("<CPF>52998224725</CPF>") != std::string::npos)  // a new neighbourhood, city by name
            ret = RetConsCad(
                111, "Consulta cadastro com uma ocorrencia", "<CPF>52998224725</CPF>", "RS",
                {{"1234567", 1, "JOAO PRODUTOR", "Loteamento Jardim das Palmeiras Impriais II", "CAMPINAS", 0}});
        else if (pedido.find("<CPF>11144477735</CPF>") != std::string::npos)  // another new neighbourhood
            ret = RetConsCad(111, "Consulta cadastro com uma ocorrencia", "<CPF>11144477735</CPF>", "RS",
                             {{"7654321", 1, "MARIA PRODUTORA", "Vila Nova", "CAMPINAS", 0}});
        else ret = RetConsCad(259, "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF", "", "SP", {});
        if (emPar) {  // both lookups answered together, their transactions running side by side
            ++chegadas;
            for (int i = 0; i < 300 && chegadas < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {200, nfetest::TSefazTeste::Envelope(ret, "CadConsultaCadastro4"), {}};
    }

    std::string buscar(const std::string& documento, const std::string& uf, bool consulta = false) {
        return buscarPor(cliente, documento, uf, consulta);
    }
    std::string buscarPor(testsupport::HttpClient& c, const std::string& documento, const std::string& uf,
                          bool consulta = false) {
        return chamarPor(c, "BuscaSefaz",
                         {{"pUsuario", "1"},
                          {"pSenha", kSenha},
                          {"pCPFCNPJ", documento},
                          {"pUF", uf},
                          {"pURL", url},
                          {"pConsulta", consulta ? "true" : "false"}});
    }
    std::string bairros() {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql("SELECT CODBAIRRO, DESCRICAO FROM BAIRROS ORDER BY CODBAIRRO");
        q.open();
        std::string r;
        for (; !q.eof(); q.next())
            r += std::to_string(q.field("CODBAIRRO").asInt()) + "=" + q.field("DESCRICAO").asString() + ";";
        return r;
    }

    static inline std::unique_ptr<nfetest::TCertificadosTeste> certificados_;
    const nfetest::TCertificadosTeste& certificados = *certificados_;
    nfetest::TSefazTeste sefaz{certificados};
    std::string tempoSefaz;  // a SefazTimeoutMilliseconds line of service.ini
    std::chrono::milliseconds demora{0};
    bool emPar = false;  // each answer waits for the other request
    std::atomic<int> chegadas{0};
};

TEST_F(PravikBuscaSefaz, AtivoInativoEDesconhecido) {
    const std::string ativo = buscar("45.997.418/0001-53", "SP");
    ASSERT_EQ(ativo.rfind("RETURN ", 0), 0u) << ativo;
    const auto json = nlohmann::ordered_json::parse(ativo.substr(7));
    const nlohmann::ordered_json esperado = nlohmann::ordered_json::parse(R"({"BuscarSefaz":[{
        "IE":"011004249","CNPJ":"45997418000153","CPF":"","UF":"SP","xNome":"COMERCIO ATIVO LTDA","xFant":"FANTASIA",
        "xRegApur":"NORMAL","xLgr":"RUA DAS FLORES","nro":"10","xCpl":"SALA 2","cMun":"3550308","xMun":"SAO PAULO",
        "CEP":"1001000","cSit":"1","CodCidade":"100","CodBairro":"5","xBairro":"Centro"}]})");
    EXPECT_EQ(json, esperado) << ativo;

    // The request went out as the layout wants it, with the company's certificate.
    const auto reqs = sefaz.Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/ws/cadconsultacadastro/cadconsultacadastro4.asmx");
    EXPECT_NE(reqs[0].certificadoCliente.find("EMPRESA TESTE:11222333000181"), std::string::npos);
    const std::string pedido = nfe::TDFeWebService::SeparaDados(reqs[0].corpo, "nfeDadosMsg");
    EXPECT_NE(pedido.find("<xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>45997418000153</CNPJ>"), std::string::npos)
        << pedido;

    EXPECT_EQ(buscar("77889900000166", "SP"),
              "[AVISO] Cliente 77889900000166 - BAIXADA LTDA não possui cadastrado ativo no sefaz!");
    EXPECT_EQ(buscar("11222333000181", "SP"),
              "[AVISO] 259-Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF");
    EXPECT_EQ(bairros(), "5=Centro;");
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// With the host's threads for outside calls all taken, the query is the host's busy answer, sent
// nowhere; sent again it is answered.
TEST_F(PravikBuscaSefaz, ParteExternaCheiaDaARespostaDeOcupado) {
    auto presas = ocuparParteExterna();
    const auto r = chamarHttp("BuscaSefaz", {{"pUsuario", "1"},
                                             {"pSenha", kSenha},
                                             {"pCPFCNPJ", "45.997.418/0001-53"},
                                             {"pUF", "SP"},
                                             {"pURL", url},
                                             {"pConsulta", "false"}});
    EXPECT_EQ(foraDoOcupado(r), "");
    EXPECT_TRUE(sefaz.Requisicoes().empty());
    for (auto& p : presas) p.get();
    EXPECT_EQ(buscar("45.997.418/0001-53", "SP").rfind("RETURN {\"BuscarSefaz\":[{", 0), 0u);
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(PravikBuscaSefaz, BairroNovoCidadePeloNomeEInscricaoDoRS) {
    const std::string r = buscar("529.982.247-25", "rs");
    ASSERT_EQ(r.rfind("RETURN ", 0), 0u) << r;
    const auto item = nlohmann::json::parse(r.substr(7))["BuscarSefaz"][0];
    EXPECT_EQ(item["IE"], "0001234567");  // ten digits in RS
    EXPECT_EQ(item["CPF"], "52998224725");
    EXPECT_EQ(item["CodCidade"], "0");  // Campinas is no city of RS here
    EXPECT_EQ(item["CodBairro"], "6");
    EXPECT_EQ(item["xBairro"], "Loteamento Jardim das Palmeiras Imp");
    EXPECT_EQ(bairros(), "5=Centro;6=Loteamento Jardim das Palmeiras Imp;");
    // Asked again, the neighbourhood is found, not created twice.
    EXPECT_EQ(nlohmann::json::parse(buscar("52998224725", "RS").substr(7))["BuscarSefaz"][0]["CodBairro"], "6");
    EXPECT_EQ(bairros(), "5=Centro;6=Loteamento Jardim das Palmeiras Imp;");
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// Two lookups at once, each bringing a neighbourhood the installation lacks: the second's
// transaction began before the first one's new row was committed, and both get a code of their own.
TEST_F(PravikBuscaSefaz, DoisBairrosNovosAoMesmoTempo) {
    emPar = true;
    std::string respostas[2];
    const char* documentos[2] = {"52998224725", "11144477735"};
    {
        std::vector<std::jthread> aparelhos;
        for (int i = 0; i < 2; ++i)
            aparelhos.emplace_back([&, i] {
                try {
                    testsupport::HttpClient proprio;
                    respostas[i] = buscarPor(proprio, documentos[i], "RS");
                } catch (const std::exception& e) { respostas[i] = e.what(); }
            });
    }
    std::set<std::string> codigos;
    for (const auto& r : respostas) {
        ASSERT_TRUE(r.starts_with("RETURN ")) << r;
        codigos.insert(nlohmann::json::parse(r.substr(7))["BuscarSefaz"][0]["CodBairro"].get<std::string>());
    }
    EXPECT_EQ(codigos, (std::set<std::string>{"6", "7"}));
    const std::string lista = bairros();
    EXPECT_TRUE(lista == "5=Centro;6=Loteamento Jardim das Palmeiras Imp;7=Vila Nova;" ||
                lista == "5=Centro;6=Vila Nova;7=Loteamento Jardim das Palmeiras Imp;")
        << lista;
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(PravikBuscaSefaz, EntradaRecusadaAntesDaConsulta) {
    EXPECT_EQ(buscar("529.982.247-52", "SP"), "[AVISO] CPF/CNPJ 529.982.247-52 inválido!");
    EXPECT_EQ(buscar("33445566000186", "SP"), "[AVISO] CPF/CNPJ já cadastrado para o cliente 11 - Comercial Jose");
    EXPECT_EQ(buscar("45997418000153", "XX"), "[AVISO] UF inválida: XX");
    EXPECT_TRUE(sefaz.Requisicoes().empty());
    // An already registered client may still be looked up when the device only consults.
    EXPECT_EQ(buscar("33445566000186", "SP", true).rfind("[AVISO] 259-", 0), 0u);
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// The register query takes the SEFAZ time-out of service.ini, as the invoices do: an authority
// slower than it is given up on, and the call says so.
TEST_F(PravikBuscaSefaz, TempoDaSefazDoServicoValeParaAConsulta) {
    tempoSefaz = "SefazTimeoutMilliseconds=300\n";
    escreverServicoIni();
    demora = std::chrono::milliseconds(2500);
    const std::string r = buscar("45.997.418/0001-53", "SP");
    EXPECT_FALSE(r.starts_with("RETURN")) << r;
    // With the default 15 s the stand-in's answer would have come; the configured time-out ended it.
    EXPECT_NE(r.find("timed out"), std::string::npos) << r;
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

}  // namespace
