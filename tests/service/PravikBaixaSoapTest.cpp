// BaixarContaReceber over SOAP: erp-host with libquenzo.so against a database on a Firebird server.
// Only a caller the installation allows settles (its shared secret or its address; nobody until
// one is set, the loopback address too), only open receivables of sales not cancelled, and the
// host's error log holds no secret of the calls.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/service/PravikSoap.h"

namespace {

namespace fs = std::filesystem;
using pravikteste::Criptografar;
using pravikteste::kChave;

const std::string kSegredo = "c0bra-Integr4cao-7781";

// Sale 600 (key K600) printed with receivable 600 open; sale 601 cancelled, its receivable 601 left
// open by an earlier version; sale 602 printed with receivable 602 open.
constexpr const char* kVendas =
    "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (10, 'Maria');"
    "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'Carteira');"
    "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE, SITUACAO)"
    " VALUES (600, 1, 'K600', 600, 1, 'I');"
    "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE, SITUACAO)"
    " VALUES (601, 1, 'K601', 601, 1, 'C');"
    "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE, SITUACAO)"
    " VALUES (602, 1, 'K602', 602, 1, 'I');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR,"
    " VALOR, SITUACAO) VALUES (600, 600, 600, 1, 10, 1, 1, 100, 'A');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR,"
    " VALOR, SITUACAO) VALUES (601, 601, 601, 1, 10, 1, 1, 100, 'A');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR,"
    " VALOR, SITUACAO) VALUES (602, 602, 602, 1, 10, 1, 1, 40, 'A');";

class PravikBaixa : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        platform::db::executeScript(*observador, kVendas);
    }
    std::string ajustesDoHost() const override { return R"({"errorLog":")" + (raiz / "erros.log").string() + R"("})"; }
    // loja1's Config.ini with these further keys.
    void permitir(const std::string& chaves) {
        config("loja1",
               "local banco dados=" + servidor->databaseName(banco) + "\nlocal nfes=" + (raiz / "nfes").string() +
                   "\nsenha banco dados=" + Criptografar("E", servidor->sysdbaPassword(), kChave) + "\n" + chaves);
    }
    // The company's CNPJ and the sale's key, as an outside system calls; with the headers given.
    std::string baixar(const std::string& chave, const std::vector<std::string>& cabecalhos = {}) {
        const std::string corpo =
            "<ns:BaixarContaReceber xmlns:ns=\"urn:PravikIntf-IPravik\"><pCNPJEmpresa>12.345.678/0001-95"
            "</pCNPJEmpresa><pURL>" +
            url + "</pURL><pChaveAcesso>" + chave +
            "</pChaveAcesso><pNroDocumento>0</pNroDocumento><pNroSerie>0</pNroSerie></ns:BaixarContaReceber>";
        std::vector<std::string> h = {"Content-Type: text/xml; charset=utf-8",
                                      "SOAPAction: \"urn:PravikIntf-IPravik#BaixarContaReceber\""};
        h.insert(h.end(), cabecalhos.begin(), cabecalhos.end());
        const auto r = cliente.post(host->url("/loja1/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo), h);
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return call.element("faultstring")->second.value_or("");
        return "RETURN " + (call.element("return") ? call.element("return")->second.value_or("") : "");
    }
    // "SITUACAO VALORPAGO" of each receivable, 600 to 602.
    std::vector<std::string> receber() {
        std::vector<std::string> r;
        for (const char* n : {"600", "601", "602"})
            r.push_back(
                valorObservado("SELECT SITUACAO || ' ' || COALESCE(VALORPAGO, 0) FROM CONTASRECEBER "
                               "WHERE NROLANCTO = " +
                               std::string(n)));
        return r;
    }
};

const std::string kRecusa = "Chamador sem permissão para baixar contas a receber";
const std::vector<std::string> kAbertas = {"A 0.0000", "A 0.0000", "A 0.0000"};

TEST_F(PravikBaixa, NobodySettlesUntilTheInstallationAllowsACaller) {
    // Nothing set: the CNPJ alone, from the loopback address, with or without a secret.
    for (const std::vector<std::string>& h :
         {std::vector<std::string>{}, {"Authorization: Bearer " + kSegredo}, {"X-Forwarded-For: 127.0.0.1"}})
        EXPECT_EQ(baixar("K600", h), kRecusa) << testing::PrintToString(h);
    EXPECT_EQ(receber(), kAbertas);

    const std::string cifrado = Criptografar("E", kSegredo, kChave);
    permitir("baixa receber segredo=" + cifrado);
    const struct {
        std::vector<std::string> cabecalhos;
    } recusados[] = {
        {{}},
        {{"Authorization: Bearer " + kSegredo.substr(0, kSegredo.size() - 1)}},
        {{"Authorization: Bearer " + kSegredo + "x"}},
        {{"Authorization: Basic " + kSegredo}},
        {{"Authorization: " + kSegredo}},
    };
    for (const auto& c : recusados) EXPECT_EQ(baixar("K600", c.cabecalhos), kRecusa);
    EXPECT_EQ(receber(), kAbertas);

    // The secret settles the open receivable; the cancelled sale's is refused and stays as it was.
    EXPECT_EQ(baixar("K600", {"Authorization: Bearer " + kSegredo}), "RETURN true");
    EXPECT_EQ(baixar("K601", {"Authorization: bearer  " + kSegredo}),
              "A nota fiscal 601 série 1 está cancelada: suas contas a receber não podem ser baixadas");
    EXPECT_EQ(receber(), (std::vector<std::string>{"P 100.0000", "A 0.0000", "A 0.0000"}));
    EXPECT_EQ(baixar("K600", {"Authorization: Bearer " + kSegredo}), "RETURN true") << "nothing open: nothing to do";

    // An allow-list of addresses instead: the listed caller needs no secret.
    permitir("baixa receber enderecos=10.1.2.3, 127.0.0.1");
    EXPECT_EQ(baixar("K602"), "RETURN true");
    EXPECT_EQ(receber(), (std::vector<std::string>{"P 100.0000", "A 0.0000", "P 40.0000"}));
    permitir("baixa receber enderecos=10.1.2.3 ::1");
    EXPECT_EQ(baixar("K601"), kRecusa) << "127.0.0.1 is not on the list";
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));

    // The refusals are in the error log, without the secret or what was presented.
    host->stop();
    std::ifstream in(raiz / "erros.log");
    std::size_t linhas = 0;
    for (std::string linha; std::getline(in, linha); ++linhas) {
        EXPECT_EQ(linha.find(kSegredo.substr(0, 12)), std::string::npos) << linha;
        EXPECT_EQ(linha.find(cifrado.substr(0, 12)), std::string::npos) << linha;
    }
    EXPECT_EQ(linhas, 10u);
}

}  // namespace
