// The boleto operations over SOAP: erp-host with libquenzo.so against a database on a Firebird server.
#include <gtest/gtest.h>

#include <latch>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/core/File.h"
#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"

namespace {

// The width of a JPEG file, from its start-of-frame marker.
int larguraJpeg(const std::filesystem::path& arquivo) {
    const std::string b = platform::readRegularFile(arquivo).bytes;
    for (std::size_t i = 2; i + 9 < b.size();) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return -1;
        const unsigned marca = static_cast<unsigned char>(b[i + 1]);
        const std::size_t tamanho = (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
        if (marca >= 0xC0 && marca <= 0xC2)
            return (static_cast<unsigned char>(b[i + 7]) << 8) | static_cast<unsigned char>(b[i + 8]);
        i += 2 + tamanho;
    }
    return -1;
}

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI
namespace fs = std::filesystem;

// Order 70 billed into sale 500 with carrier 1. Receivable 10 is the order's open boleto, 11 an open
// one of another carrier, 12 a paid one. Account 1 reproduces the bank's sample slip.
constexpr const char* kCadastros =
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, CODCEDENTE, PROXNOSSONUMERO, POSICOES)"
    " VALUES (1, 1, 1, '31', '1606', '06809350', '05009401448', 400);"
    "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'BOLETO BANCARIO');"
    "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (2, 'COBRANÇA SIMPLES');"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA) VALUES (100, 'Comércio Ltda', '12.345.678/0001-95', 'J');"
    "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE, NROVENDA, CODPORTADOR) VALUES (70, 501, 1, 100, 500, 1);"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
    " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (10, 500, 1234, 1, 'A', 1, 1, 100, 1, '2007-12-01', '2007-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
    " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (11, 500, 1234, 2, 'A', 1, 2, 100, 1, '2007-12-01', '2007-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
    " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (12, 500, 1234, 3, 'P', 1, 1, 100, 1, '2007-12-01', '2007-12-31');";

class PravikBoletos : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        platform::db::executeScript(*observador, kCadastros);
    }
    std::string boleto(const std::string& operacao, const std::string& param, int numero) {
        return chamar(operacao,
                      {{"pUsuario", "1"}, {"pSenha", kSenha}, {param, std::to_string(numero)}, {"pURL", url}});
    }
    // The "Boletos" array of an answer.
    nlohmann::json boletos(const std::string& resposta) {
        EXPECT_EQ(resposta.rfind("RETURN ", 0), 0u) << resposta;
        if (resposta.rfind("RETURN ", 0) != 0) return nlohmann::json::array();
        const auto j = nlohmann::json::parse(resposta.substr(7));
        EXPECT_TRUE(j.contains("Boletos")) << resposta;
        return j.value("Boletos", nlohmann::json::array());
    }
    std::string valor(const std::string& sql) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).asString();
    }
};

TEST_F(PravikBoletos, TheOrderGivesTheBoletosOfItsCarrierAndOneReceivableItsOwn) {
    const auto doPedido = boletos(boleto("ProcessaBoleto", "pNroPedido", 70));
    ASSERT_EQ(doPedido.size(), 1u);
    const std::string texto = doPedido[0].dump();
    // 7-bit text for the device: the accents dropped, never a question mark in their place.
    EXPECT_NE(texto.find("Comercio Ltda"), std::string::npos) << texto;
    EXPECT_NE(texto.find("PAGAVEL"), std::string::npos) << texto;
    EXPECT_EQ(texto.find('?'), std::string::npos) << texto;
    EXPECT_EQ(texto.find("Comércio"), std::string::npos);
    EXPECT_EQ(valor("SELECT BOLETO_CODBARRAS FROM CONTASRECEBER WHERE NROLANCTO = 10"),
              "00193373700000001000500940144816060680935031");

    // The other carrier's receivable is rendered on its own, with the next number.
    ASSERT_EQ(boletos(boleto("ProcessaBoletoConta", "pNrolancto", 11)).size(), 1u);
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401450");
    EXPECT_FALSE(valor("SELECT BOLETO_LINHADIG FROM CONTASRECEBER WHERE NROLANCTO = 11").empty());
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << "the service's transaction is gone with the call";
}

TEST_F(PravikBoletos, MissingNumbersAndSettledReceivables) {
    EXPECT_EQ(boleto("ProcessaBoletoConta", "pNrolancto", 0), "GetBoleto: Falta informar nº do pedido ou nº do lancto");
    EXPECT_EQ(boleto("ProcessaBoletoConta", "pNrolancto", 12), "Boletos não localizados");
    EXPECT_EQ(boleto("ProcessaBoleto", "pNroPedido", 71), "Boletos não localizados");
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "05009401448");
}

// An Itaú slip on a wallet whose bar code takes the client code the bank gives the beneficiary (106
// and its seven kin), which no account holds, is refused before the receivable takes a number,
// naming the bank, the field and the title: nothing numbered or stored. On wallet 109 the same
// receivable prints the common layout, worked by hand: the nosso número's DAC is 3 (modulus 10 over
// 1500, 05555, 109 and 00000077), the account's 1 (over 1500 and 05555), the bar code's digit 7
// (modulus 11 over the other 43 digits).
TEST_F(PravikBoletos, AnItauWalletWithTheBanksClientCodeIsRefusedBeforeTheNumber) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, NROCONTA, CODCEDENTE, PROXNOSSONUMERO,"
        " POSICOES) VALUES (3, 341, 1, '106', '1500', '05555', '05555', '77', 400);"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
        " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (15, 500, 5681, 1, 'A', 3, 1, 100, 150.50, '2026-12-01',"
        " '2030-12-31');");
    for (const std::string carteira : {"106", "107", "122", "142", "143", "195", "196", "198"}) {
        SCOPED_TRACE(carteira);
        platform::db::executeScript(*observador, "UPDATE BANCOS SET CARTEIRA = '" + carteira + "' WHERE CODBANCO = 3;");
        EXPECT_EQ(boleto("ProcessaBoletoConta", "pNrolancto", 15),
                  "Erro processo de ProcessaBoletoConta: Banco Itaú S.A.: carteira '" + carteira +
                      "' pede o código do cliente que o banco atribui ao beneficiário, que a conta não tem (campo "
                      "livre do código de barras), título do documento 005681-01");
        EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 3"), "77") << "no number taken";
        EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') || COALESCE(BOLETO_CODBARRAS, '-') FROM CONTASRECEBER"
                        " WHERE NROLANCTO = 15"),
                  "--");
    }
    platform::db::executeScript(*observador, "UPDATE BANCOS SET CARTEIRA = '109' WHERE CODBANCO = 3;");
    ASSERT_EQ(boletos(boleto("ProcessaBoletoConta", "pNrolancto", 15)).size(), 1u);
    EXPECT_EQ(valor("SELECT BOLETO_CODBARRAS FROM CONTASRECEBER WHERE NROLANCTO = 15"),
              "34197313800000150501090000007731500055551000");
}

// Files of a printed invoice's boletos in the installation's invoice folder: the PDF carries the slip's
// digitable line; the JPG needs the installation's roll layout.
TEST_F(PravikBoletos, PdfAndJpgOfThePrintedInvoicesBoletos) {
    EXPECT_EQ(boleto("GerarPDFBoleto", "pNroPedido", 70), "Nota Fiscal do pedido 70 não encontrada!");
    platform::db::executeScript(*observador,
                                "INSERT INTO VENDAS (NROVENDA, SITUACAO, CODEMPRESA) VALUES (500, 'A', 1);");
    EXPECT_EQ(boleto("GerarJPGBoleto", "pNroPedido", 70), "Situação da nota fiscal 500 deve ser impressa!");
    platform::db::executeScript(*observador, "UPDATE VENDAS SET SITUACAO = 'I' WHERE NROVENDA = 500;");

    const auto pdf = boletos(boleto("GerarPDFBoleto", "pNroPedido", 70));
    ASSERT_EQ(pdf.size(), 1u);
    const std::string nome = pdf[0].value("ArquivoPDF", "");
    EXPECT_EQ(nome.find('/'), std::string::npos) << "the name without its folder: " << nome;
    // The payer "Comércio Ltda", client 100: the device fetches the file by the name it was answered.
    EXPECT_EQ(nome.rfind("100_-_Comercio_Ltda-001-", 0), 0u) << nome;
    EXPECT_TRUE(fs::is_regular_file(raiz / "nfes" / "Boletos" / nome)) << nome;
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(raiz / "nfes" / "Boletos")) arquivos.push_back(e.path());
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0].extension(), ".pdf");
    const auto texto = testsupport::runCommand({"pdftotext", "-layout", arquivos[0].string(), "-"});
    ASSERT_EQ(texto.exitCode, 0) << texto.output;
    const auto digitos = [](const std::string& t) {
        std::string d;
        for (const char c : t)
            if (c >= '0' && c <= '9') d += c;
        return d;
    };
    const std::string linha = digitos(valor("SELECT BOLETO_LINHADIG FROM CONTASRECEBER WHERE NROLANCTO = 10"));
    EXPECT_EQ(linha.size(), 47u);
    EXPECT_NE(digitos(texto.output).find(linha), std::string::npos) << texto.output;

    const std::string semModelo = boleto("GerarJPGBoleto", "pNroPedido", 70);
    EXPECT_EQ(semModelo.rfind("Erro processo de EnviarBoletoEmail: ", 0), 0u) << semModelo;
    EXPECT_NE(semModelo.find("Arquivo " + (raiz / "nfes" / "Relatórios" / "Boleto71mm.fr3").string()),
              std::string::npos)
        << semModelo;
    // a fresh installation: the roll layout shipped beside the host
    fs::create_directories(bin / "Relatórios");
    fs::copy_file(fs::path(ERP_HOST_EXE).parent_path() / "Relatórios" / "Boleto71mm.fr3",
                  bin / "Relatórios" / "Boleto71mm.fr3");
    auto jpg = boletos(boleto("GerarJPGBoleto", "pNroPedido", 70));
    ASSERT_EQ(jpg.size(), 1u);
    std::string imagem = jpg[0].value("ArquivoJPG", "");
    EXPECT_EQ(fs::path(imagem).extension(), ".jpg") << imagem;
    EXPECT_EQ(larguraJpeg(raiz / "nfes" / "Boletos" / imagem), 559) << "71 mm at 200 dpi";
    // the installation's own layout wins
    fs::create_directories(raiz / "nfes" / "Relatórios");
    fs::copy_file(fs::path(ERP_SOURCE_DIR) / "boleto/slips/templates/Boleto.fr3",
                  raiz / "nfes" / "Relatórios" / "Boleto71mm.fr3");
    jpg = boletos(boleto("GerarJPGBoleto", "pNroPedido", 70));
    ASSERT_EQ(jpg.size(), 1u);
    imagem = jpg[0].value("ArquivoJPG", "");
    EXPECT_EQ(larguraJpeg(raiz / "nfes" / "Boletos" / imagem), 1654) << "A4 at 200 dpi";
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401449")
        << "the receivable keeps the number it got with the PDF";
}

// The prints of an order with three boletos whose third cannot be rendered (its account's bank has
// no layout): the two rendered before it stay in the answer.
TEST_F(PravikBoletos, ImpressosGuardamOsBoletosAntesDaFalha) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, CODCEDENTE, PROXNOSSONUMERO, POSICOES)"
        " VALUES (2, 999, 1, '31', '1606', '06809350', '1', 400);"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
        " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (13, 500, 1234, 4, 'A', 1, 1, 100, 1, '2007-12-01',"
        " '2008-01-31');"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
        " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (14, 500, 1234, 5, 'A', 2, 1, 100, 1, '2007-12-01',"
        " '2008-02-29');");
    // The bare boleto operation fails whole.
    EXPECT_FALSE(boleto("ProcessaBoleto", "pNroPedido", 70).starts_with("RETURN")) << "the third cannot be drawn";
    const std::string r =
        chamar("GerarImpressosNotaFiscal",
               {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pCodEmpresa", "1"}, {"pNroPedido", "70"}, {"pURL", url}});
    ASSERT_TRUE(r.starts_with("RETURN ")) << r;
    const auto json = nlohmann::json::parse(r.substr(7));
    ASSERT_TRUE(json["impressao"].contains("boletos")) << r;
    const auto& lista = json["impressao"]["boletos"];
    ASSERT_EQ(lista.size(), 2u) << r;
    for (const auto& b : lista) {
        const std::string nome = b.value("ArquivoPDF", "");
        EXPECT_NE(nome, "") << b.dump();
        EXPECT_TRUE(fs::is_regular_file(raiz / "nfes" / "Boletos" / nome)) << nome;
    }
    EXPECT_EQ(json["impressao"]["chave"], "");
}

// Two hosts on two ports over the one Firebird server, as behind a load balancer: ten devices
// number the boletos of twenty receivables of one bank account at once, half through each host. A
// call that finds the busy slot or the numbering lock taken fails at once and is sent again, as a
// device does; in the end every receivable has a number of its own and the account's next number moved
// by exactly twenty.
TEST_F(PravikBoletos, TwoHostsNumberBoletosAtOnceWithNothingLostOrDoubled) {
    std::string contas;
    for (int n = 100; n < 120; ++n) {
        contas +=
            "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO,"
            " CODPORTADOR, CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (" +
            std::to_string(n) + ", 500, " + std::to_string(n) + ", 1, 'A', 1, 1, 100, 10, '2007-12-01', '2007-12-31');";
    }
    platform::db::executeScript(*observador, contas);
    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
    testsupport::HostProcess segundo(bin / "erp-host", options);
    const testsupport::HostProcess* hosts[] = {host.get(), &segundo};

    constexpr int kDispositivos = 10;
    std::vector<std::string> erros(kDispositivos);
    std::atomic<int> conflitos{0};
    std::latch largada(kDispositivos);
    std::vector<std::thread> dispositivos;
    for (int d = 0; d < kDispositivos; ++d) {
        dispositivos.emplace_back([&, d] {
            testsupport::HttpClient http;
            const std::string endereco = hosts[d % 2]->url("/loja1/Quenzo.dll/soap/IPravik");
            largada.arrive_and_wait();
            for (int conta : {100 + 2 * d, 101 + 2 * d}) {
                std::string r;
                for (int tentativa = 0; tentativa < 400; ++tentativa) {
                    const auto resposta = http.post(
                        endereco,
                        soaptest::envelope("<ns:ProcessaBoletoConta xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1"
                                           "</pUsuario><pSenha>" +
                                           kSenha + "</pSenha><pNrolancto>" + std::to_string(conta) +
                                           "</pNrolancto><pURL>" + url + "</pURL></ns:ProcessaBoletoConta>"),
                        {"Content-Type: text/xml; charset=utf-8",
                         "SOAPAction: \"urn:PravikIntf-IPravik#ProcessaBoletoConta\""});
                    const auto call = platform::soap::decodeEnvelope(resposta.body);
                    r = call.operation == "Fault" ? call.element("faultstring")->second.value_or("") : "RETURN";
                    // The busy slot and the numbering lock both say "send again".
                    if (r.find("lock conflict") == std::string::npos && r.find("tente novamente") == std::string::npos)
                        break;
                    ++conflitos;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1 + tentativa % 7));
                }
                if (r != "RETURN") erros[static_cast<std::size_t>(d)] += std::to_string(conta) + ": " + r + "\n";
            }
        });
    }
    for (auto& t : dispositivos) t.join();
    for (const auto& e : erros) EXPECT_EQ(e, "");
    RecordProperty("lock_conflicts", conflitos.load());

    std::set<std::string> numeros;
    for (int n = 100; n < 120; ++n) {
        const std::string nosso = valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = " + std::to_string(n));
        EXPECT_FALSE(nosso.empty()) << n;
        numeros.insert(nosso);
    }
    EXPECT_EQ(numeros.size(), 20u);
    EXPECT_EQ(std::stoll(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1")), 5009401448LL + 20);
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

}  // namespace
