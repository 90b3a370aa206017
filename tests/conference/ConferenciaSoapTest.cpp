// Order conference over SOAP: erp-host with libdrapel.so on a database of a Firebird server of the
// test's own, so that the test lays out lots and reads back what the calls wrote while the host
// serves. Called by PHP SoapClient and python3-zeep, and by raw envelopes from many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "conference/UJSONClasses.h"
#include "conference/UFuncoesConf.h"
#include "conference/UTratamentoErros.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "foundation/Criptografia.h"
#include "tests/conference/ArmazemTeste.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/conference/ServicoDrapel.h"
#include "tests/support/Command.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TempDir.h"

namespace {

using drapel::Conferencias_LeituraVO;
using drapel::ConfigVO;
using drapel::PedidosVO;
using platform::db::Query;
using platform::db::Transaction;
using testsupport::Argumentos;
using testsupport::InstalacaoTeste;

// Products of every test. 1001 comes in units and boxes of 12 and has a manufacturer's bar code
// of no unit (processing refuses it: 25); 1003 has one bar code on two units (26); the box of 1004
// has factor 0 (27); 1005 has no conversion of its default unit (41); 1006 is in no order.
constexpr const char* kCadastros = R"(
INSERT INTO CONFIG (NROEMPRESA) VALUES (42);
INSERT INTO EMPRESAS (CODEMPRESA, NOME) VALUES (1, 'Distribuidora Exemplo');
INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (7, 'Vendedor Sete');
INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (1, 'Centro');
INSERT INTO CIDADES (CODCIDADE, CIDADE, UF) VALUES (1, 'São Paulo', 'SP');
INSERT INTO CLIENTES (CODCLIENTE, NOME, ENDERECO, NUMERO, COMPLEMENTO, FONE1, CODBAIRRO, CODCIDADE)
  VALUES (1, 'Mercado "Bom Preço"', 'Rua das Flores', '123', 'Loja 2', '(11) 3333-4444', 1, 1);
INSERT INTO CLIENTES (CODCLIENTE, NOME, NUMERO) VALUES (2, 'Bar do Zé', 'S/N');
INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN, CODBARRASFAB) VALUES (1001, 'PARAFUSO', 'UN', '7891000000019');
INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (1002, 'ARRUELA', 'UN');
INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (1003, 'PORCA', 'UN');
INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (1004, 'BUCHA', 'UN');
INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (1005, 'REBITE', 'UN');
INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (1006, 'PREGO', 'UN');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1001, 'UN', 1, '7891000000101');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1001, 'CX', 12, '7891000000118');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1002, 'UN', 1, '7891000000200');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1003, 'UN', 1, '7891000000309');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1003, 'PC', 1, '7891000000309');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1004, 'UN', 1, '7891000000408');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1004, 'CX', 0, '7891000000415');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1005, 'CX', 6, '7891000000507');
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1006, 'UN', 1, '7891000000606');
INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (1, 3);
INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (5, 1);
INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (5, 2);
INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (5, 3);
)";

constexpr const char* kCxParafuso = "7891000000118";
constexpr const char* kUnParafuso = "7891000000101";

// The Firebird server, the installation over its database and the host. Users of InstalacaoTeste
// (ANA holds every conference permission here; DORA may only log in) and EDU, a second conferente.
class Ambiente {
public:
    Ambiente() {
        inst.CriarBanco();
        inst.banco().db().close();
        db = std::make_unique<platform::db::Database>(servidor.params(inst.banco().path()));
        db->open();
        platform::db::executeScript(*db, kCadastros);
        {
            Transaction tr(*db);
            tr.start();
            Query q(*db, tr);
            q.setSql("INSERT INTO USUARIOS (CODUSUARIO, LOGIN, NOME, SENHA) VALUES (5, 'EDU', 'Edu Lima', :SENHA)");
            q.set("SENHA", quenzo::Criptografar("E", "edu", inst.servico.scramblerKey()));
            q.execute();
            tr.commit();
        }
        inst.EscreverConfig(
            "teste", "local banco dados=" + servidor.databaseName(inst.banco().path()) + "\nsenha banco dados=" +
                         quenzo::Criptografar("E", servidor.sysdbaPassword(), inst.servico.scramblerKey()) + "\n");
        host = std::make_unique<testsupport::HostDrapel>(inst);
        // A second host over the same installation, as behind a load balancer.
        testsupport::HostProcess::Options options;
        options.libraries = {{"drapel", ERP_DRAPEL_LIB}};
        segundo = std::make_unique<testsupport::HostProcess>(inst.raiz.path() / "bin" / "erp-host", options);
    }

    testsupport::FirebirdServer servidor;
    InstalacaoTeste inst;
    std::unique_ptr<platform::db::Database> db;
    std::unique_ptr<testsupport::HostDrapel> host;
    std::unique_ptr<testsupport::HostProcess> segundo;
};

Ambiente* ambiente = nullptr;

class AmbienteConferencia : public ::testing::Environment {
public:
    void SetUp() override {
        if (testsupport::FirebirdServer::available()) ambiente = new Ambiente;
    }
    void TearDown() override {
        delete ambiente;
        ambiente = nullptr;
    }
};

[[maybe_unused]] const auto* const registro = ::testing::AddGlobalTestEnvironment(new AmbienteConferencia);

// ---- the database as the test sees it

void Sql(const std::string& sql) { platform::db::executeScript(*ambiente->db, sql); }

// The only row of a select, its columns joined by "|" (NULL as "null").
std::string Valor(const std::string& select) { return testsupport::Linha(*ambiente->db, select); }

// Every row of the select, joined by ";".
std::string Linhas(const std::string& select) {
    std::string out;
    for (const auto& linha : testsupport::Linhas(*ambiente->db, select)) out += (out.empty() ? "" : ";") + linha;
    return out;
}

int proximoNumero = 500000;

struct Item {
    int produto;
    double qtde;
    std::string un = "UN";
};

struct OpcoesPedido {
    int situacao = 1;
    std::string padrao = "";
    int manifesto = 0;
    int carga = 0;
    int cliente = 1;
    std::string obs = "";
};

int NovoPedido(const std::vector<Item>& itens, const OpcoesPedido& o = {}) {
    const int nro = ++proximoNumero;
    Transaction tr(*ambiente->db);
    tr.start();
    Query q(*ambiente->db, tr);
    q.setSql(
        "INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, SITUACAO, PADRAO_PEDIDO, NROMANIFESTO, NROLOTECARGA, "
        "CODCLIENTE, CODVENDEDOR, DATA, OBS, QTDE_VOLUMES) "
        "VALUES (:NRO, 1, :SIT, :PADRAO, :MANIF, :CARGA, :CLI, 7, '2024-03-05', :OBS, 7)");
    q.set("NRO", nro).set("SIT", o.situacao).set("PADRAO", o.padrao).set("MANIF", o.manifesto);
    q.set("CARGA", o.carga).set("CLI", o.cliente).set("OBS", o.obs);
    q.execute();
    q.setSql(
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN, DESCRICAO) "
        "VALUES (:NRO, :ITEM, :PROD, :QTDE, :UN, (SELECT PRODUTO FROM PRODUTOS WHERE CODPRODUTO = :PROD))");
    int n = 0;
    for (const auto& i : itens) {
        q.set("NRO", nro).set("ITEM", ++n).set("PROD", i.produto).set("QTDE", i.qtde).set("UN", i.un);
        q.execute();
    }
    tr.commit();
    return nro;
}

// A conference lot as the desktop would leave it, with the orders on it.
int NovoLote(int usuario, const std::vector<int>& pedidos, const std::string& situacao = "A",
             const std::string& sitPedidos = "N", const std::string& situacaoCorte = "") {
    const int lote = ++proximoNumero;
    std::string corte = "NULL";
    if (!situacaoCorte.empty()) {
        corte = std::to_string(lote);
        Sql("INSERT INTO CORTEPED (NROCORTE, SITUACAO) VALUES (" + corte + ", '" + situacaoCorte + "');");
    }
    Sql("INSERT INTO CONFERENCIAS (NROLOTE, SITUACAO, CODUSUARIO, CONFERINDO, NROCORTE) VALUES (" +
        std::to_string(lote) + ", '" + situacao + "', " + std::to_string(usuario) + ", 'T', " + corte + ");");
    for (int p : pedidos)
        Sql("UPDATE PEDIDOS SET NROLOTECONF = " + std::to_string(lote) + ", SITCONFERENCIA = '" + sitPedidos +
            "' WHERE NROPEDIDO = " + std::to_string(p) + ";");
    return lote;
}

int NovoRomaneio(const std::vector<int>& pedidos) {
    const int nro = ++proximoNumero;
    for (int p : pedidos)
        Sql("INSERT INTO ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO) VALUES (" + std::to_string(nro) + ", " +
            std::to_string(p) + ");");
    return nro;
}

std::string N(int n) { return std::to_string(n); }

// "QTDELIDA|CONFERIDO" of the order's items in item order, ";" between items.
std::string Lidas(int pedido) {
    return Linhas("SELECT QTDELIDA, CONFERIDO FROM PED_PRODS WHERE NROPEDIDO = " + N(pedido) + " ORDER BY NROITEM");
}

// ---- what the device sends

std::string Config(const std::string& usuario, const std::string& senha, int nrolote = 0) {
    ConfigVO c;
    c.urlIntegracao = InstalacaoTeste::Url();
    c.usuario = usuario;
    c.senha = platform::crypto::md5Hex(senha);
    c.nrolote = nrolote;
    return drapel::MarshalJSON(c);
}

const std::string& Ana() {
    static const std::string c = Config("ANA", "segredo");
    return c;
}

std::string Pedido(int nro, int tipo, int lote = 0) {
    PedidosVO p;
    p.nro = nro;
    p.tipo = tipo;
    p.nroloteconf = lote;
    return drapel::MarshalJSON(p);
}

struct Leitura {
    int lote;
    int nro;
    int tipo;
    int id;
    std::string codproduto;
    std::string codbarras;
    double qtde;

    std::string json() const {
        Conferencias_LeituraVO r;
        r.nrolote = lote;
        r.nropedido = nro;
        r.tipo = tipo;
        r.idleitura = id;
        r.codproduto = codproduto;
        r.codbarras = codbarras;
        r.qtde = qtde;
        return drapel::MarshalJSON(r);
    }
};

std::string Resp(int cod, const std::string& msg) {
    nlohmann::ordered_json j;
    j["cod"] = std::to_string(cod);
    j["msg"] = msg;
    return j.dump();
}
std::string Resp(int cod) { return Resp(cod, drapel::MensagemDoCodigo(cod)); }
std::string Falha(int cod) { return "FAULT SOAP-ENV:Server|" + N(cod) + "-" + drapel::MensagemDoCodigo(cod); }

const std::string kCadastrada = Resp(1, "Leitura cadastrada com sucesso");
const std::string kSucesso = Resp(1, "Sucesso");

using Chamadas = std::vector<std::pair<std::string, std::string>>;

void Ler(Chamadas& c, const Leitura& l, const std::string& config = Ana()) {
    c.push_back({"EfetuarLeitura", Argumentos({config, l.json()})});
    c.push_back({"ProcessarLeitura", Argumentos({config, l.json()})});
}

class ConferenciaSoapTest : public ::testing::TestWithParam<testsupport::SoapClient> {
protected:
    void SetUp() override {
        if (!ambiente) GTEST_SKIP() << testsupport::FirebirdServer::missing();
        if (!testsupport::installed(GetParam())) GTEST_SKIP() << GetParam().name << " is not installed";
    }

    std::vector<std::string> chamar(const Chamadas& chamadas) {
        return testsupport::ChamarCliente(GetParam(), ambiente->host->Wsdl(), chamadas);
    }

    // Starts the selection's conference as ANA and gives its lot.
    int iniciar(int nro, int tipo) {
        const auto r = chamar({{"IniciarConferencia", Argumentos({Ana(), Pedido(nro, tipo)})},
                               {"LocalizarNroConferencia", Argumentos({Ana(), Pedido(nro, tipo)})}});
        EXPECT_EQ(r[0], Resp(1, "Conferência iniciada com sucesso"));
        const auto j = nlohmann::json::parse(r[1]);
        EXPECT_EQ(j["cod"], "1") << r[1];
        return std::stoi(j["msg"].get<std::string>());
    }
};

TEST_P(ConferenciaSoapTest, ValidarPedidoGivesEachRuleItsCode) {
    const std::vector<Item> itens = {{1001, 5}};
    const int livre = NovoPedido(itens);
    const int iniciado = NovoPedido(itens);
    const int loteIniciado = NovoLote(1, {iniciado});
    const int doEdu = NovoPedido(itens);
    NovoLote(5, {doEdu});
    const int conferido = NovoPedido(itens);
    const int loteConferido = NovoLote(1, {conferido}, "F", "C");
    const int comCorte = NovoPedido(itens);
    const int loteCorte = NovoLote(1, {comCorte}, "A", "N", "P");
    const int situacao3 = NovoPedido(itens, {.situacao = 3});
    const int emRomaneio = NovoPedido(itens, {.situacao = 2});
    const int prontaEntrega = NovoPedido(itens, {.padrao = "R"});
    const int noManifesto = NovoPedido(itens, {.manifesto = 5});

    // Lists whose first order is fine and whose second breaks the rule: every order is judged.
    struct Lista {
        int romaneio;
        int carga;
        int lote;
    };
    const auto lista = [&](const std::function<int(int)>& segundo) {
        const int carga = ++proximoNumero;
        const int a = NovoPedido(itens, {.carga = carga});
        const int b = NovoPedido(itens, {.carga = carga});
        const int lote = segundo(b);
        (void)a;
        return Lista{NovoRomaneio({a, b}), carga, lote};
    };
    const Lista listaLivre = lista([](int) { return 0; });
    const Lista listaFinalizada = lista([](int b) { return NovoLote(1, {b}, "F", "C"); });
    const Lista listaCorte = lista([](int b) { return NovoLote(1, {b}, "A", "N", "P"); });
    const Lista listaIniciada = lista([](int b) { return NovoLote(1, {b}); });

    const std::string dora = Config("DORA", "ação");
    const std::string edu = Config("EDU", "edu");
    const std::string naoIniciada = Resp(1, "Conferência não iniciada");
    struct Caso {
        const char* nome;
        const char* operacao;
        std::string config;
        std::string pedido;
        std::string esperado;
    };
    const Caso casos[] = {
        {"order 0", "VerificarConferencia", Ana(), Pedido(0, 1), Resp(42)},
        {"no such order", "VerificarConferencia", Ana(), Pedido(99999999, 1), Resp(12)},
        {"other lot", "LocalizarNroConferencia", Ana(), Pedido(iniciado, 1, loteIniciado + 1000), Resp(18)},
        {"not started", "LocalizarNroConferencia", Ana(), Pedido(livre, 1), Resp(15)},
        {"conferred", "ProcessarConferencia", Ana(), Pedido(conferido, 1, loteConferido), Resp(35)},
        {"pending cut", "ProcessarConferencia", Ana(), Pedido(comCorte, 1, loteCorte), Resp(53)},
        {"started", "VerificarConferencia", Ana(), Pedido(iniciado, 1), Resp(13)},
        {"started again", "IniciarConferencia", Ana(), Pedido(iniciado, 1), Resp(13)},
        {"another user's lot", "LocalizarNroConferencia", Ana(), Pedido(doEdu, 1), Resp(16)},
        {"state 3", "VerificarConferencia", Ana(), Pedido(situacao3, 1), Resp(39)},
        {"in romaneio", "VerificarConferencia", Ana(), Pedido(emRomaneio, 1), naoIniciada},
        {"ready delivery", "VerificarConferencia", Ana(), Pedido(prontaEntrega, 1), Resp(40)},
        {"on a manifest", "VerificarConferencia", Ana(), Pedido(noManifesto, 1), Resp(40)},
        {"free order", "VerificarConferencia", Ana(), Pedido(livre, 1), naoIniciada},
        {"romaneio 0", "VerificarConferencia", Ana(), Pedido(0, 2), Resp(46)},
        {"no such romaneio", "VerificarConferencia", Ana(), Pedido(99999999, 2), Resp(48)},
        {"romaneio conferred", "VerificarConferencia", Ana(), Pedido(listaFinalizada.romaneio, 2), Resp(51)},
        {"romaneio pending cut", "VerificarConferencia", Ana(), Pedido(listaCorte.romaneio, 2), Resp(53)},
        {"romaneio started", "VerificarConferencia", Ana(), Pedido(listaIniciada.romaneio, 2), Resp(13)},
        {"romaneio other lot", "LocalizarNroConferencia", Ana(),
         Pedido(listaIniciada.romaneio, 2, listaIniciada.lote + 1), Resp(18)},
        {"romaneio partly in the lot", "LocalizarNroConferencia", Ana(),
         Pedido(listaIniciada.romaneio, 2, listaIniciada.lote), Resp(18)},
        {"free romaneio", "VerificarConferencia", Ana(), Pedido(listaLivre.romaneio, 2), naoIniciada},
        {"state of a lot with no order", "VerificarSituacaoConf", Ana(), Pedido(listaLivre.romaneio, 2), Resp(1, "F")},
        {"load lot 0", "VerificarConferencia", Ana(), Pedido(0, 3), Resp(47)},
        {"no such load lot", "VerificarConferencia", Ana(), Pedido(99999999, 3), Resp(49)},
        {"load lot conferred", "VerificarConferencia", Ana(), Pedido(listaFinalizada.carga, 3), Resp(50)},
        {"load lot pending cut", "VerificarConferencia", Ana(), Pedido(listaCorte.carga, 3), Resp(53)},
        {"load lot started", "IniciarConferencia", Ana(), Pedido(listaIniciada.carga, 3), Resp(13)},
        {"load lot partly in the lot", "VerificarSituacaoConf", Ana(),
         Pedido(listaIniciada.carga, 3, listaIniciada.lote), Resp(18)},
        {"free load lot", "VerificarConferencia", Ana(), Pedido(listaLivre.carga, 3), naoIniciada},
        {"tipo 4", "VerificarConferencia", Ana(), Pedido(livre, 4), Resp(12)},
        {"tipo 0", "IniciarConferencia", Ana(), Pedido(livre, 0), Resp(12)},
        {"no ALT_CONF_PED", "VerificarConferencia", dora, Pedido(livre, 1), Resp(34)},
        {"no CONFERENCIAS I", "IniciarConferencia", dora, Pedido(livre, 1), Resp(17)},
        {"no access", "VerificarConferencia", Config("BETO", "beto"), Pedido(livre, 1), Resp(10)},
        {"PedidosVO malformed", "VerificarConferencia", Ana(), "{\"type\":", Resp(11)},
    };
    Chamadas chamadas;
    for (const auto& c : casos) chamadas.push_back({c.operacao, Argumentos({c.config, c.pedido})});
    const auto estado = [] {
        return Linhas("SELECT NROPEDIDO, NROLOTECONF, SITCONFERENCIA FROM PEDIDOS ORDER BY NROPEDIDO") + "/" +
               Linhas("SELECT NROLOTE, SITUACAO FROM CONFERENCIAS ORDER BY NROLOTE");
    };
    const std::string antes = estado();
    const auto r = chamar(chamadas);
    for (std::size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(r[i], casos[i].esperado) << casos[i].nome;
    EXPECT_EQ(estado(), antes);
}

TEST_P(ConferenciaSoapTest, StartFindRestartAndStartClean) {
    const int pedido = NovoPedido({{1001, 10}, {1002, 4}});
    const int lote = iniciar(pedido, 1);
    ASSERT_GT(lote, 0);
    EXPECT_EQ(Linhas("SELECT SITUACAO, CODUSUARIO, CONFERINDO, NROCORTE, DATA IS NOT NULL, HORA IS NOT NULL "
                     "FROM CONFERENCIAS WHERE NROLOTE = " +
                     N(lote)),
              "A|1|T|null|True|True");
    EXPECT_EQ(Linhas("SELECT NROLOTECONF, SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO = " + N(pedido)), N(lote) + "|N");

    Chamadas c;
    Ler(c, {lote, pedido, 1, 1, "1001", "", 4});
    c.push_back({"ReiniciarConferencia", Argumentos({Ana(), Pedido(pedido, 1, lote)})});
    c.push_back({"LocalizarNroConferencia", Argumentos({Ana(), Pedido(pedido, 1)})});
    c.push_back({"ReiniciarConferencia", Argumentos({Config("DORA", "ação"), Pedido(pedido, 1)})});
    auto r = chamar(c);
    EXPECT_EQ(r[0], kCadastrada);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(r[2], Resp(1, "Conferência reiniciada com sucesso"));
    EXPECT_EQ(r[3], Resp(15));
    EXPECT_EQ(r[4], Resp(34));
    EXPECT_EQ(Linhas("SELECT STATUS, RESULTADOCONF FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)),
              "98|Leitura cancelada");
    EXPECT_EQ(Linhas("SELECT SITUACAO, CONFERINDO FROM CONFERENCIAS WHERE NROLOTE = " + N(lote)), "C|F");
    EXPECT_EQ(Linhas("SELECT NROLOTECONF, SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO = " + N(pedido)), "null|N");
    EXPECT_EQ(Lidas(pedido), "null|F;null|F");

    const int novo = iniciar(pedido, 1);
    EXPECT_NE(novo, lote);
    r = chamar({{"LocalizarPed_Prods", Argumentos({Ana(), Pedido(pedido, 1, novo), false, false, "C"})}});
    const auto lista = nlohmann::json::parse(r[0]);
    ASSERT_EQ(lista["fields"]["FCount"], 2) << r[0];
    for (const auto& item : lista["fields"]["FList"]) {
        EXPECT_EQ(item["fields"]["qtdelida"], 0);
        EXPECT_EQ(item["fields"]["conferido"], "F");
        EXPECT_EQ(item["fields"]["obs"], "");  // the cancelled lot's readings are not this lot's
    }
}

TEST_P(ConferenciaSoapTest, RomaneioStartsAndRestartsAsOneLot) {
    const int a = NovoPedido({{1001, 1}}, {.situacao = 2});
    const int b = NovoPedido({{1002, 1}}, {.situacao = 2});
    const int outro = NovoPedido({{1002, 1}});
    const int romaneio = NovoRomaneio({a, b});
    const int lote = iniciar(romaneio, 2);
    EXPECT_EQ(Linhas("SELECT NROLOTECONF, SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO IN (" + N(a) + ", " + N(b) +
                     ", " + N(outro) + ") ORDER BY NROPEDIDO"),
              N(lote) + "|N;" + N(lote) + "|N;null|null");
    Chamadas c;
    Ler(c, {lote, romaneio, 2, 1, "1002", "", 1});
    c.push_back({"ReiniciarConferencia", Argumentos({Ana(), Pedido(romaneio, 2, lote)})});
    c.push_back({"LocalizarNroConferencia", Argumentos({Ana(), Pedido(romaneio, 2)})});
    const auto r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(r[2], Resp(1, "Conferência reiniciada com sucesso"));
    EXPECT_EQ(r[3], Resp(1, "0"));
    EXPECT_EQ(Lidas(b), "null|F");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PEDIDOS WHERE NROLOTECONF = " + N(lote)), "0");
}

// Lot with orders A (10 units) and B (5 units) of one product, read 12, then 3, then -1.
TEST_P(ConferenciaSoapTest, ReadingsFillTheOrdersInTurnAndANegativeReadingResets) {
    const int carga = ++proximoNumero;
    const int a = NovoPedido({{1002, 10}}, {.carga = carga});
    const int b = NovoPedido({{1002, 5}}, {.carga = carga});
    const int lote = iniciar(carga, 3);

    Chamadas c;
    Ler(c, {lote, carga, 3, 1, "1002", "", 12});
    auto r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(Lidas(a), "10|T");
    EXPECT_EQ(Lidas(b), "2|F");

    c.clear();
    Ler(c, {lote, carga, 3, 2, "", "7891000000200", 3});  // by the unit's bar code
    r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(Lidas(a), "10|T");
    EXPECT_EQ(Lidas(b), "5|T");

    c.clear();
    Ler(c, {lote, carga, 3, 3, "1002", "", -1});
    c.push_back({"LocalizarPed_Prods", Argumentos({Ana(), Pedido(carga, 3, lote), true, true, "D"})});
    r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(Lidas(a), "0|F");
    EXPECT_EQ(Lidas(b), "0|F");
    EXPECT_EQ(Linhas("SELECT IDLEITURA, STATUS, CODPRODUTO, CODPRODUTO_RESULTADO, QTDE_RESULTADO "
                     "FROM CONFERENCIASLEITURA WHERE NROLOTE = " +
                     N(lote) + " ORDER BY IDLEITURA"),
              "1|1|1002|1002|12;2|1|null|1002|3;3|1|1002|1002|-1");
    EXPECT_EQ(r[2], R"({"type":"Classes.TList","id":1,"fields":{"FList":[{"type":"UJSONClasses.Ped_ProdsVO","id":2,)"
                    R"("fields":{"codproduto":"1002","descricao":"ARRUELA","qtde":15,"conferido":"F","qtdelida":0,)"
                    R"("obs":""}}],"FCount":1,"FCapacity":1}})");
}

// Orders A (over-read: 8 of 5), B (10), C (4) and D (4) of one product, read 9: A gives its excess
// of 3 back, B takes 10 and C the 2 left, D stays as it was. Items nothing was read into are read
// only as far as the reading's own quantity goes, and this one goes past B's 10.
TEST_P(ConferenciaSoapTest, AnOverReadOrderGivesItsExcessToTheOrdersAfterIt) {
    const int carga = ++proximoNumero;
    const int a = NovoPedido({{1002, 5}}, {.carga = carga});
    const int b = NovoPedido({{1002, 10}}, {.carga = carga});
    const int c = NovoPedido({{1002, 4}}, {.carga = carga});
    const int d = NovoPedido({{1002, 4}}, {.carga = carga});
    const int lote = iniciar(carga, 3);
    Sql("UPDATE PED_PRODS SET QTDELIDA = 8 WHERE NROPEDIDO = " + N(a) + ";");
    Sql("UPDATE PED_PRODS SET CONFERIDO = 'F' WHERE NROPEDIDO IN (" + N(a) + ", " + N(b) + ", " + N(c) + ", " + N(d) +
        ");");
    Chamadas chamadas;
    Ler(chamadas, {lote, carga, 3, 1, "1002", "", 9});
    EXPECT_EQ(chamar(chamadas)[1], kSucesso);
    EXPECT_EQ(Lidas(a), "5|T");
    EXPECT_EQ(Lidas(b), "10|T");
    EXPECT_EQ(Lidas(c), "2|F");
    EXPECT_EQ(Lidas(d), "null|F");
}

// An order holding a product in two items and two exchange items, beside an order of the lot
// without it and one with a single item: each row is filled once, order items by order and item
// first, then exchange items by number, the last row taking what remains.
TEST_P(ConferenciaSoapTest, EveryItemAndExchangeItemOfTheProductIsFilledOnce) {
    const int carga = ++proximoNumero;
    const int a = NovoPedido({{1002, 2}, {1001, 7}, {1002, 3}}, {.carga = carga});
    const int semProduto = NovoPedido({{1001, 1}}, {.carga = carga});
    const int b = NovoPedido({{1002, 4}}, {.carga = carga});
    const int trocaBaixa = ++proximoNumero;
    const int trocaAlta = ++proximoNumero;
    const int outraTroca = ++proximoNumero;
    for (const int troca : {trocaAlta, trocaBaixa})  // stored out of order
        Sql("INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (" + N(troca) + ", " + N(a) +
            ", 1002, 1);");
    Sql("INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (" + N(outraTroca) + ", " + N(semProduto) +
        ", 1001, 1);");
    const int lote = iniciar(carga, 3);
    Chamadas c;
    Ler(c, {lote, carga, 3, 1, "1002", "", 12});
    EXPECT_EQ(chamar(c)[1], kSucesso);
    EXPECT_EQ(Lidas(a), "2|T;null|null;3|T");
    EXPECT_EQ(Lidas(semProduto), "null|null");
    EXPECT_EQ(Lidas(b), "4|T");
    EXPECT_EQ(Linhas("SELECT NROTROCA, QTDELIDA, CONFERIDO FROM TROCAS WHERE NROPEDIDO IN (" + N(a) + ", " +
                     N(semProduto) + ") ORDER BY NROTROCA"),
              N(trocaBaixa) + "|1|T;" + N(trocaAlta) + "|2|F;" + N(outraTroca) + "|null|null");
}

TEST_P(ConferenciaSoapTest, BoxesCountInTheProductsUnit) {
    // 2 boxes of 12 read as 24 units match, and the lot ends finished with its order conferred.
    const int caixas = NovoPedido({{1001, 2, "CX"}});
    const int lote = iniciar(caixas, 1);
    Chamadas c;
    Ler(c, {lote, caixas, 1, 1, "1001", "", 24});
    c.push_back({"ProcessarConferencia", Argumentos({Ana(), Pedido(caixas, 1, lote)})});
    c.push_back({"VerificarSituacaoConf", Argumentos({Ana(), Pedido(caixas, 1, lote)})});
    auto r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(r[2], Resp(1, "Conferência processada com sucesso"));
    EXPECT_EQ(r[3], Resp(1, "F"));
    EXPECT_EQ(Lidas(caixas), "2|T");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM CONFERENCIAS WHERE NROLOTE = " + N(lote)), "F");
    EXPECT_EQ(Valor("SELECT SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO = " + N(caixas)), "C");

    // The box's bar code with quantity 1 is 12 units: one box on the item.
    const int outro = NovoPedido({{1001, 2, "CX"}});
    const int lote2 = iniciar(outro, 1);
    c.clear();
    Ler(c, {lote2, outro, 1, 1, "", kCxParafuso, 1});
    c.push_back({"LocalizarPed_Prods", Argumentos({Ana(), Pedido(outro, 1, lote2), false, false, "C"})});
    r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(Valor("SELECT QTDE_RESULTADO FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote2)), "12");
    EXPECT_EQ(Lidas(outro), "1|F");
    const auto linha = nlohmann::json::parse(r[2])["fields"]["FList"][0]["fields"];
    EXPECT_EQ(linha["qtde"], 24);
    EXPECT_EQ(linha["qtdelida"], 12);
    EXPECT_EQ(linha["obs"], "1CX");
}

// A bar code that is one product's manufacturer's code and another product's box counts for the
// first product (the lower code), by that product's own factors: none with the bar code (1) and
// its default unit's (2), not the box's.
TEST_P(ConferenciaSoapTest, ABarCodeOfAnotherProductsUnitCountsByTheReadProductsFactors) {
    Sql("INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN, CODBARRASFAB) VALUES (1007, 'TRAVA', 'UN', '7891000000705');"
        "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (1008, 'PINO', 'UN');"
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1007, 'UN', 2, '7891000000712');"
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1008, 'UN', 1, '7891000000804');"
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1008, 'CX', 12, '7891000000705');");
    const int pedido = NovoPedido({{1007, 10}, {1008, 10}});
    const int lote = iniciar(pedido, 1);
    Chamadas c;
    Ler(c, {lote, pedido, 1, 1, "", "7891000000705", 3});
    const auto r = chamar(c);
    EXPECT_EQ(r[0], kCadastrada);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(Valor("SELECT CODPRODUTO_RESULTADO, QTDE_RESULTADO FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)),
              "1007|1.5");
    EXPECT_EQ(Lidas(pedido), "1.5|F;null|null");
}

TEST_P(ConferenciaSoapTest, ObservationSumsTheReadingsByUnit) {
    const int pedido = NovoPedido({{1001, 30}});
    const int lote = iniciar(pedido, 1);
    Chamadas c;
    Ler(c, {lote, pedido, 1, 1, "", kCxParafuso, 2});
    Ler(c, {lote, pedido, 1, 2, "1001", "", 5});
    c.push_back({"LocalizarPed_Prods", Argumentos({Ana(), Pedido(pedido, 1, lote), false, false, "C"})});
    const auto r = chamar(c);
    EXPECT_EQ(r[1], kSucesso);
    EXPECT_EQ(r[3], kSucesso);
    const auto linha = nlohmann::json::parse(r[4])["fields"]["FList"][0]["fields"];
    EXPECT_EQ(linha["obs"], "2CX / 5UN");
    EXPECT_EQ(linha["qtdelida"], 29);
    EXPECT_EQ(linha["conferido"], "F");
}

TEST_P(ConferenciaSoapTest, EfetuarLeituraStoresOnceAndRefusesWhatTheLotLacks) {
    const int pedido = NovoPedido({{1001, 10}});
    const int lote = iniciar(pedido, 1);
    const Leitura leitura{lote, pedido, 1, 1, "1001", "", 3};
    Leitura outra = leitura;
    outra.qtde = 4;
    const auto r = chamar({
        {"EfetuarLeitura", Argumentos({Ana(), leitura.json()})},
        {"EfetuarLeitura", Argumentos({Ana(), leitura.json()})},
        {"EfetuarLeitura", Argumentos({Ana(), outra.json()})},
        {"EfetuarLeitura", Argumentos({Ana(), Leitura{lote, pedido, 1, 2, "1006", "", 1}.json()})},
        {"EfetuarLeitura", Argumentos({Ana(), Leitura{lote, pedido, 1, 3, "", "7891000000606", 1}.json()})},
        {"EfetuarLeitura", Argumentos({Ana(), Leitura{lote, pedido, 1, 4, "abc", "", 1}.json()})},
        {"EfetuarLeitura", Argumentos({Ana(), Leitura{lote, pedido, 1, 5, "", std::string(60, '7'), 1}.json()})},
        {"EfetuarLeitura", Argumentos({Config("DORA", "ação"), Leitura{lote, pedido, 1, 6, "1001", "", 1}.json()})},
    });
    EXPECT_EQ(r[0], kCadastrada);
    EXPECT_EQ(r[1], Resp(1, "Leitura já gravada"));
    EXPECT_EQ(r[2], Resp(22));
    EXPECT_EQ(r[3], Resp(28));
    EXPECT_EQ(r[4], Resp(28));
    EXPECT_EQ(r[5], Resp(28));
    EXPECT_EQ(r[6], Resp(28));
    EXPECT_EQ(r[7], Resp(17));
    EXPECT_EQ(Linhas("SELECT IDLEITURA, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO, STATUS, RESULTADOCONF, "
                     "CODPRODUTO_RESULTADO FROM CONFERENCIASLEITURA WHERE NROLOTE = " +
                     N(lote)),
              "1||1001|3|1|0||1001");
}

TEST_P(ConferenciaSoapTest, AReadingOfAListGetsTheListsRulesInTheirPlace) {
    // A lot with its load's first order and not the second, one with a pending cut, one whose
    // orders hold a product the products lack (as an exchange item).
    const auto carga = [&](int lote, bool soAPrimeira) {
        const int nro = ++proximoNumero;
        const int a = NovoPedido({{1001, 5}}, {.carga = nro});
        const int b = NovoPedido({{1001, 5}}, {.carga = nro});
        if (lote == 0) lote = NovoLote(1, {a, b}, "A", "N", "P");
        else {
            Sql("UPDATE PEDIDOS SET NROLOTECONF = " + N(lote) + ", SITCONFERENCIA = 'N' WHERE NROPEDIDO = " + N(a) +
                ";");
            if (!soAPrimeira)
                Sql("UPDATE PEDIDOS SET NROLOTECONF = " + N(lote) + ", SITCONFERENCIA = 'N' WHERE NROPEDIDO = " + N(b) +
                    ";");
        }
        return std::pair(nro, lote);
    };
    const auto [metade, loteMetade] = carga(NovoLote(1, {}), true);
    const auto [comCorte, loteCorte] = carga(0, false);
    const auto [inteira, loteInteira] = carga(NovoLote(1, {}), false);
    Sql("INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (" + N(++proximoNumero) +
        ", (SELECT MIN(NROPEDIDO) FROM PEDIDOS WHERE NROLOTECARGA = " + N(inteira) + "), 424242, 1);");
    const std::string romaneio = N(NovoRomaneio({}));
    struct Caso {
        const char* nome;
        Leitura leitura;
        std::string esperado;
    };
    const Caso casos[] = {
        {"load lot partly in the lot", {loteMetade, metade, 3, 1, "1001", "", 1}, Resp(18)},
        {"by bar code", {loteMetade, metade, 3, 2, "", kCxParafuso, 1}, Resp(18)},
        {"pending cut", {loteCorte, comCorte, 3, 3, "1001", "", 1}, Resp(53)},
        {"no such load lot", {loteInteira, 99999999, 3, 4, "1001", "", 1}, Resp(49)},
        {"load lot 0", {loteInteira, 0, 3, 5, "1001", "", 1}, Resp(47)},
        {"no such romaneio", {loteInteira, std::stoi(romaneio) + 1000, 2, 6, "1001", "", 1}, Resp(48)},
        {"a product the products lack", {loteInteira, inteira, 3, 7, "424242", "", 1}, Resp(23)},
        {"not in the lot", {loteInteira, inteira, 3, 8, "1006", "", 1}, Resp(28)},
        {"quantity 0 before the list", {loteMetade, metade, 3, 9, "1001", "", 0}, Resp(20)},
        {"stored", {loteInteira, inteira, 3, 10, "1001", "", 1}, kCadastrada},
    };
    Chamadas chamadas;
    for (const auto& c : casos) chamadas.push_back({"EfetuarLeitura", Argumentos({Ana(), c.leitura.json()})});
    const auto r = chamar(chamadas);
    for (std::size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(r[i], casos[i].esperado) << casos[i].nome;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONFERENCIASLEITURA WHERE NROLOTE IN (" + N(loteMetade) + ", " +
                    N(loteCorte) + ", " + N(loteInteira) + ")"),
              "1");
}

TEST_P(ConferenciaSoapTest, AReadingReopensAConferredOrderEvenWhenRefused) {
    const int pedido = NovoPedido({{1001, 2}});
    const int lote = iniciar(pedido, 1);
    Chamadas c;
    Ler(c, {lote, pedido, 1, 1, "1001", "", 2});
    c.push_back({"ProcessarConferencia", Argumentos({Ana(), Pedido(pedido, 1, lote)})});
    c.push_back(
        {"EfetuarLeitura", Argumentos({Config("EDU", "edu"), Leitura{lote, pedido, 1, 2, "1001", "", 1}.json()})});
    const auto r = chamar(c);
    EXPECT_EQ(r[2], Resp(1, "Conferência processada com sucesso"));
    EXPECT_EQ(r[3], Resp(16));
    EXPECT_EQ(Valor("SELECT SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO = " + N(pedido)), "N");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM CONFERENCIAS WHERE NROLOTE = " + N(lote)), "A");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)), "1");

    // In a load, the conferred order is reopened even when an open one of a lower number holds the
    // product too.
    const int carga = ++proximoNumero;
    const int aberto = NovoPedido({{1001, 2}}, {.carga = carga});
    const int conferido = NovoPedido({{1001, 2}}, {.carga = carga});
    const int loteCarga = iniciar(carga, 3);
    Sql("UPDATE PEDIDOS SET SITCONFERENCIA = 'C' WHERE NROPEDIDO = " + N(conferido) + ";");
    Chamadas d;
    Ler(d, {loteCarga, carga, 3, 1, "1001", "", 1});
    chamar(d);
    EXPECT_EQ(Linhas("SELECT SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO IN (" + N(aberto) + ", " + N(conferido) +
                     ") ORDER BY NROPEDIDO"),
              "N;N");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM CONFERENCIAS WHERE NROLOTE = " + N(loteCarga)), "A");
}

TEST_P(ConferenciaSoapTest, ProcessarConferenciaSetsTheOrdersFromTheirProducts) {
    const int carga = ++proximoNumero;
    const int o1 = NovoPedido({{1001, 4}, {1002, 2}}, {.carga = carga});
    const int o2 = NovoPedido({{1001, 3}, {1002, 5}}, {.carga = carga});
    const int o3 = NovoPedido({{1004, 1}, {1006, 0}}, {.carga = carga});
    Sql("INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (" + N(o3) + ", " + N(o3) + ", 1002, 2);");
    const int lote = iniciar(carga, 3);
    const std::string pedido = Pedido(carga, 3, lote);
    const auto processar = [&](Chamadas c) {
        c.push_back({"ProcessarConferencia", Argumentos({Ana(), pedido})});
        c.push_back({"VerificarSituacaoConf", Argumentos({Ana(), pedido})});
        auto r = chamar(c);
        EXPECT_EQ(r[r.size() - 2], Resp(1, "Conferência processada com sucesso"));
        return r.back();
    };
    const auto estados = [&] {
        return Linhas("SELECT SITCONFERENCIA FROM PEDIDOS WHERE NROLOTECARGA = " + N(carga) + " ORDER BY NROPEDIDO") +
               "/" + Valor("SELECT SITUACAO FROM CONFERENCIAS WHERE NROLOTE = " + N(lote));
    };

    // Nothing read: the lot stays open and the orders as they are.
    EXPECT_EQ(processar({}), Resp(1, "A"));
    EXPECT_EQ(estados(), "N;N;N/A");

    // o1 complete, o2 with one product complete and one not read at all: "N", not "P".
    Chamadas c;
    Ler(c, {lote, carga, 3, 1, "1001", "", 7});
    Ler(c, {lote, carga, 3, 2, "1002", "", 2});
    EXPECT_EQ(processar(c), Resp(1, "P"));
    EXPECT_EQ(estados(), "C;N;N/A");
    EXPECT_EQ(Linhas("SELECT CODPRODUTO, QTDELIDA, CONFERIDO FROM PED_PRODS WHERE NROPEDIDO = " + N(o3) +
                     " ORDER BY NROITEM"),
              "1004|null|null;1006|null|T");  // nothing to read, nothing read: conferred

    // One product of o2 partly read.
    c.clear();
    Ler(c, {lote, carga, 3, 3, "1002", "", 1});
    EXPECT_EQ(processar(c), Resp(1, "P"));
    EXPECT_EQ(estados(), "C;P;N/A");

    // The rest: o2's product 1002 and the exchange item, and o3's item.
    c.clear();
    Ler(c, {lote, carga, 3, 4, "1002", "", 6});
    Ler(c, {lote, carga, 3, 5, "1004", "", 1});
    EXPECT_EQ(processar(c), Resp(1, "F"));
    EXPECT_EQ(estados(), "C;C;C/F");
    EXPECT_EQ(Linhas("SELECT QTDELIDA, CONFERIDO FROM TROCAS WHERE NROPEDIDO = " + N(o3)), "2|T");
    EXPECT_EQ(Lidas(o1), "4|T;2|T");
    EXPECT_EQ(Lidas(o2), "3|T;5|T");
    const auto r = chamar({{"ProcessarConferencia", Argumentos({Ana(), pedido})}});
    EXPECT_EQ(r[0], Resp(50));
}

// A processing that fails on the bar code stores its code and leaves what was counted.
TEST_P(ConferenciaSoapTest, FailedProcessingKeepsTheCountedQuantities) {
    const int pedido = NovoPedido({{1001, 30}, {1003, 4}, {1004, 5}, {1005, 12}});
    const int lote = iniciar(pedido, 1);
    struct Caso {
        std::string produto;
        std::string codBarras;
        int codigo;
    };
    const Caso casos[] = {
        {"1001", "7891000000019", 25},  // the manufacturer's bar code is no unit's
        {"1003", "7891000000309", 26},
        {"1004", "7891000000415", 27},
        {"1005", "7891000000507", 41},
    };
    Chamadas c;
    int id = 0;
    for (const auto& caso : casos) {
        Ler(c, {lote, pedido, 1, ++id, caso.produto, "", 3});
        Ler(c, {lote, pedido, 1, ++id, "", caso.codBarras, 1});
        c.push_back(
            {"ProcessarLeitura", Argumentos({Ana(), Leitura{lote, pedido, 1, id, "", caso.codBarras, 1}.json()})});
    }
    const auto r = chamar(c);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(r[i * 5 + 1], kSucesso) << casos[i].codBarras;
        EXPECT_EQ(r[i * 5 + 2], kCadastrada) << casos[i].codBarras;
        EXPECT_EQ(r[i * 5 + 3], Resp(casos[i].codigo)) << casos[i].codBarras;
        EXPECT_EQ(r[i * 5 + 4], Resp(casos[i].codigo)) << "resent " << casos[i].codBarras;
    }
    EXPECT_EQ(Lidas(pedido), "3|F;3|F;3|F;3|F");
    EXPECT_EQ(Linhas("SELECT STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO, QTDE_RESULTADO FROM CONFERENCIASLEITURA "
                     "WHERE NROLOTE = " +
                     N(lote) + " AND CODBARRAS <> '' ORDER BY IDLEITURA"),
              "25|" + drapel::MensagemDoCodigo(25) + "|1001|0;26|" + drapel::MensagemDoCodigo(26) + "|1003|0;27|" +
                  drapel::MensagemDoCodigo(27) + "|1004|0;41|" + drapel::MensagemDoCodigo(41) + "|1005|0");

    // The reset a negative reading means still holds.
    c.clear();
    Ler(c, {lote, pedido, 1, ++id, "1001", "", -1});
    EXPECT_EQ(chamar(c)[1], kSucesso);
    EXPECT_EQ(Lidas(pedido), "0|F;3|F;3|F;3|F");
}

TEST_P(ConferenciaSoapTest, ABarCodeReadingOfALoadLotGetsItsUnitsCodes) {
    const int carga = ++proximoNumero;
    NovoPedido({{1001, 30}, {1003, 4}, {1004, 5}, {1005, 12}}, {.carga = carga});
    const int lote = iniciar(carga, 3);
    struct Caso {
        const char* codBarras;
        std::string esperado;
    };
    const Caso casos[] = {
        {"7891000000019", Resp(25)}, {"7891000000309", Resp(26)}, {"7891000000415", Resp(27)},
        {"7891000000507", Resp(41)}, {kCxParafuso, kSucesso},
    };
    Chamadas c;
    int id = 0;
    for (const auto& caso : casos) {
        Ler(c, {lote, carga, 3, ++id, "", caso.codBarras, 1});
        c.push_back(
            {"ProcessarLeitura", Argumentos({Ana(), Leitura{lote, carga, 3, id, "", caso.codBarras, 1}.json()})});
    }
    // A load lot that is not the reading's is judged before the bar code.
    c.push_back(
        {"ProcessarLeitura", Argumentos({Ana(), Leitura{lote, carga + 1000, 3, 1, "", casos[0].codBarras, 1}.json()})});
    const auto r = chamar(c);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(r[i * 3], kCadastrada) << casos[i].codBarras;
        EXPECT_EQ(r[i * 3 + 1], casos[i].esperado) << casos[i].codBarras;
        EXPECT_EQ(r[i * 3 + 2], casos[i].esperado) << "resent " << casos[i].codBarras;
    }
    EXPECT_EQ(r.back(), Resp(49));
    EXPECT_EQ(Valor("SELECT SUM(QTDE_RESULTADO) FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)), "12");
}

TEST_P(ConferenciaSoapTest, ProcessarLeituraProcessesTheStoredReading) {
    const int pedido = NovoPedido({{1001, 10}, {1002, 10}});
    const int lote = iniciar(pedido, 1);
    const Leitura leitura{lote, pedido, 1, 1, "1001", "", 5};
    Leitura maior = leitura, outroProduto = leitura, porBarras = leitura;
    maior.qtde = 7;
    outroProduto.codproduto = "1002";
    porBarras.codproduto = "";
    porBarras.codbarras = kUnParafuso;
    const auto r = chamar({
        {"EfetuarLeitura", Argumentos({Ana(), leitura.json()})},
        {"ProcessarLeitura", Argumentos({Ana(), maior.json()})},
        {"ProcessarLeitura", Argumentos({Ana(), outroProduto.json()})},
        {"ProcessarLeitura", Argumentos({Ana(), porBarras.json()})},
        {"ProcessarLeitura", Argumentos({Ana(), leitura.json()})},
        {"ProcessarLeitura", Argumentos({Ana(), leitura.json()})},
        {"ProcessarLeitura", Argumentos({Ana(), maior.json()})},
    });
    EXPECT_EQ(r[1], Resp(22));
    EXPECT_EQ(r[2], Resp(22));
    EXPECT_EQ(r[3], Resp(22));
    EXPECT_EQ(r[4], kSucesso);
    EXPECT_EQ(r[5], kSucesso);  // resent: the stored outcome, counted once
    EXPECT_EQ(r[6], Resp(22));
    EXPECT_EQ(Lidas(pedido), "5|F;null|null");
    EXPECT_EQ(Linhas("SELECT STATUS, QTDE_RESULTADO FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)), "1|5");
}

TEST_P(ConferenciaSoapTest, BadReadingsGetTheirCodeAndChangeNoRow) {
    // A conferred order and finished lot: a reading that got past its checks would reopen them.
    const int pedido = NovoPedido({{1001, 10}});
    const int lote = NovoLote(1, {pedido}, "F", "C");
    const int aberto = NovoPedido({{1001, 10}});
    const int loteAberto = NovoLote(1, {aberto});
    for (int nro : {-2 * loteAberto, -2 * loteAberto - 1})
        Sql("INSERT INTO CONFERENCIASLEITURA (NROLEITURA, NROLOTE, CODPRODUTO, QTDE, CODUSUARIO, IDLEITURA, STATUS) "
            "VALUES (" +
            N(nro) + ", " + N(loteAberto) + ", 1001, 1, 1, 7, 0);");
    const auto instantaneo = [&] {
        return Linhas("SELECT NROPEDIDO, NROLOTECONF, SITCONFERENCIA FROM PEDIDOS ORDER BY NROPEDIDO") + "/" +
               Linhas("SELECT NROLOTE, SITUACAO FROM CONFERENCIAS ORDER BY NROLOTE") + "/" +
               Linhas("SELECT * FROM CONFERENCIASLEITURA ORDER BY NROLEITURA") + "/" +
               Linhas("SELECT NROPEDIDO, QTDELIDA, CONFERIDO FROM PED_PRODS ORDER BY NROPEDIDO, NROITEM");
    };
    const std::string antes = instantaneo();
    const auto ler = [&](int id, std::string cod, std::string barras, double qtde, int tipo = 1) {
        return Leitura{lote, pedido, tipo, id, std::move(cod), std::move(barras), qtde}.json();
    };
    struct Caso {
        const char* nome;
        const char* operacao;
        std::string leitura;
        std::string esperado;
    };
    const Caso casos[] = {
        {"neither code", "EfetuarLeitura", ler(1, "", "", 1), Resp(19)},
        {"both codes", "EfetuarLeitura", ler(1, "1001", kCxParafuso, 1), Resp(30)},
        {"quantity 0", "EfetuarLeitura", ler(1, "1001", "", 0), Resp(20)},
        {"reading id 0", "EfetuarLeitura", ler(0, "1001", "", 1), Resp(21)},
        {"tipo 9", "EfetuarLeitura", ler(1, "1001", "", 1, 9), Resp(12)},
        {"malformed", "EfetuarLeitura", "{\"type\":\"UJSONClasses.Conferencias_LeituraVO\",", Resp(11)},
        {"another value object", "EfetuarLeitura", Pedido(pedido, 1, lote), "FAULT"},
        {"text for a number", "EfetuarLeitura",
         R"({"type":"UJSONClasses.Conferencias_LeituraVO","id":1,"fields":{"qtde":"1"}})", "FAULT"},
        {"duplicate ids", "ProcessarLeitura", Leitura{loteAberto, aberto, 1, 7, "1001", "", 1}.json(), Resp(43)},
        {"unknown id", "ProcessarLeitura", Leitura{loteAberto, aberto, 1, 8, "1001", "", 1}.json(), Resp(24)},
        {"tipo 9 processed", "ProcessarLeitura", Leitura{loteAberto, aberto, 9, 7, "1001", "", 1}.json(), Resp(12)},
        {"conferred order", "ProcessarLeitura", ler(1, "1001", "", 1), Resp(35)},
    };
    Chamadas chamadas;
    for (const auto& c : casos) chamadas.push_back({c.operacao, Argumentos({Ana(), c.leitura})});
    const auto r = chamar(chamadas);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        if (casos[i].esperado == "FAULT")
            EXPECT_EQ(r[i].rfind("FAULT SOAP-ENV:Server|", 0), 0u) << casos[i].nome << ": " << r[i];
        else EXPECT_EQ(r[i], casos[i].esperado) << casos[i].nome;
    }
    EXPECT_EQ(instantaneo(), antes);
}

TEST_P(ConferenciaSoapTest, LocalizarPed_ProdsOrdersTheLines) {
    const int pedido = NovoPedido({{1002, 2}, {1001, 5}, {1004, 3}, {1006, 0}});
    const int lote = iniciar(pedido, 1);
    Chamadas c;
    Ler(c, {lote, pedido, 1, 1, "1002", "", 2});
    Ler(c, {lote, pedido, 1, 2, "1004", "", 1.5});
    const auto lista = [&](bool exibirStatus, bool resultadoConf, const char* ordem) {
        c.push_back(
            {"LocalizarPed_Prods", Argumentos({Ana(), Pedido(pedido, 1, lote), exibirStatus, resultadoConf, ordem})});
    };
    lista(true, true, "C");
    lista(true, false, "D");
    lista(false, true, "C");
    c.push_back({"LocalizarPed_Prods", Argumentos({Config("EDU", "edu"), Pedido(pedido, 1, lote), false, false, "C"})});
    const auto r = chamar(c);
    const auto linhas = [](const std::string& texto) {
        std::string out;
        const auto json = nlohmann::json::parse(texto);
        for (const auto& l : json["fields"]["FList"]) {
            const auto& f = l["fields"];
            out += f["codproduto"].get<std::string>() + " " + f["descricao"].get<std::string>() + " " +
                   f["qtde"].dump() + " " + f["qtdelida"].dump() + " " + f["conferido"].get<std::string>() + " " +
                   f["obs"].get<std::string>() + ";";
        }
        return out;
    };
    EXPECT_EQ(linhas(r[4]), "1001 PARAFUSO 5 0 F ;1004 BUCHA 3 1.5 F 1.5UN;1002 ARRUELA 2 2 T 2UN;");
    EXPECT_EQ(linhas(r[5]), "1002 ARRUELA 2 2 T 2UN;1004 BUCHA 3 1.5 F 1.5UN;1001 PARAFUSO 5 0 F ;");
    EXPECT_EQ(linhas(r[6]), "1001 PARAFUSO 5 0 F ;1002 ARRUELA 2 2 T 2UN;1004 BUCHA 3 1.5 F 1.5UN;");
    EXPECT_EQ(r[7], Falha(16));
}

TEST_P(ConferenciaSoapTest, LocalizarVolumesGivesOneLabelPerVolume) {
    // 130 characters once the line breaks are blanks and the double blanks halved.
    const std::string obs = "Entregar no periodo da manha,\r\nfalar com o gerente.  Nao deixar na portaria" +
                            std::string(" ") + std::string(56, 'x') + "\r";
    const int pedido = NovoPedido({{1001, 1}}, {.obs = obs});
    NovoLote(1, {pedido});
    const int semLote = NovoPedido({{1001, 1}}, {.cliente = 2});
    const auto r = chamar({
        {"LocalizarVolumes", Argumentos({Ana(), Pedido(pedido, 1), 0})},
        {"LocalizarVolumes", Argumentos({Ana(), Pedido(pedido, 1), 10000})},
        {"LocalizarVolumes", Argumentos({Ana(), Pedido(99999999, 1), 1})},
    });
    EXPECT_EQ(r[0], Falha(44));
    EXPECT_EQ(r[1], Falha(44));
    EXPECT_EQ(r[2], Falha(12));
    EXPECT_EQ(Valor("SELECT QTDE_VOLUMES FROM PEDIDOS WHERE NROPEDIDO = " + N(pedido)), "7");

    const auto r2 = chamar({
        {"LocalizarVolumes", Argumentos({Ana(), Pedido(pedido, 3), 3})},
        {"LocalizarVolumes", Argumentos({Ana(), Pedido(semLote, 1), 1})},
    });
    EXPECT_EQ(Valor("SELECT QTDE_VOLUMES FROM PEDIDOS WHERE NROPEDIDO = " + N(pedido)), "3");
    const auto lista = nlohmann::ordered_json::parse(r2[0]);
    ASSERT_EQ(lista["fields"]["FCount"], 3) << r2[0];
    const std::string obs1 = "Entregar no periodo da manha, falar com o gerente. Nao deixar";
    const std::string obs2 = " na portaria " + std::string(48, 'x');
    for (int i = 0; i < 3; ++i) {
        const auto& v = lista["fields"]["FList"][i];
        EXPECT_EQ(v["type"], "UJSONClasses.VolumesVO");
        EXPECT_EQ(v["id"], i + 2);
        // clang-format off
        nlohmann::ordered_json esperado = {
            {"nroempresa", 42}, {"codempresa", 1}, {"empresa", "Distribuidora Exemplo"}, {"nropedido", pedido},
            {"data", "05/03/2024"}, {"codcliente", 1}, {"cliente", "Mercado \"Bom Preço\""},
            {"endereco", "Rua das Flores"}, {"numero", 123}, {"complemento", "Loja 2"}, {"bairro", "Centro"},
            {"cidade", "São Paulo"}, {"uf", "SP"}, {"fone1", "(11) 3333-4444"}, {"codVendedor", 7},
            {"vendedor", "Vendedor Sete"}, {"conferente", "Ana Souza"}, {"numerovol", i + 1}, {"totvolumes", 3},
            {"obs1", obs1}, {"obs2", obs2}};
        // clang-format on
        EXPECT_EQ(v["fields"], esperado) << v.dump();
    }
    const auto semConferencia = nlohmann::json::parse(r2[1])["fields"]["FList"][0]["fields"];
    EXPECT_EQ(semConferencia["conferente"], "");
    EXPECT_EQ(semConferencia["numero"], 0);  // "S/N"
    EXPECT_EQ(semConferencia["bairro"], "");
}

TEST_P(ConferenciaSoapTest, ProcessarConferindoStoresTheDevicesFlag) {
    const int pedido = NovoPedido({{1001, 1}});
    const int lote = NovoLote(1, {pedido});
    const auto r = chamar({
        {"ProcessarConferindo", Argumentos({Config("DORA", "ação", 0), "T"})},
        {"ProcessarConferindo", Argumentos({Config("ANA", "segredo", lote), ""})},
        {"ProcessarConferindo", Argumentos({Config("DORA", "ação", lote), "F"})},
        {"ProcessarConferindo", Argumentos({Config("ANA", "errada", lote), "F"})},
        {"ProcessarConferindo", Argumentos({Config("ANA", "segredo", lote), "F"})},
    });
    EXPECT_EQ(r[0], Resp(1, "Não há conferencia sendo conferida"));
    EXPECT_EQ(r[1], Falha(52));
    EXPECT_EQ(r[2], Falha(34));
    EXPECT_EQ(r[3], Falha(5));
    EXPECT_EQ(r[4], Resp(1, "Alteração do status conferido do usuario realizado com sucesso"));
    EXPECT_EQ(Valor("SELECT CONFERINDO FROM CONFERENCIAS WHERE NROLOTE = " + N(lote)), "F");
}

INSTANTIATE_TEST_SUITE_P(Clients, ConferenciaSoapTest, ::testing::ValuesIn(testsupport::realSoapClients()),
                         [](const ::testing::TestParamInfo<testsupport::SoapClient>& p) {
                             return p.param.name == "php-soap" ? std::string("Php") : std::string("Zeep");
                         });

// ---- many devices at once, raw envelopes

class ConferenciaConcorrente : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ambiente) GTEST_SKIP() << testsupport::FirebirdServer::missing();
    }

    // Through the first host, or the second.
    std::string chamar(testsupport::HttpClient& http, const std::string& operacao, const std::string& json,
                       bool segundo = false) {
        const std::string caminho = "/teste/drapel.dll/soap/IDrapel";
        return testsupport::ChamarEnvelope(http,
                                           segundo ? ambiente->segundo->url(caminho) : ambiente->host->Url(caminho),
                                           operacao, {{"pJSONConfig", Ana()}, {"pJSONConferencia_Leitura", json}});
    }
};

// A call that met a row held past its own tries is answered busy, never with the engine's text.
bool ConflitoDeTrava(const std::string& resposta) {
    return resposta.rfind("FAULT Servidor ocupado", 0) == 0 && resposta.find("lock conflict") == std::string::npos;
}

// Devices read the same lot at once, each its own readings, every other one through a second host
// over the same database. A call that meets a row another call holds fails at once and is sent
// again, as a device does; in the end every reading counted exactly once. Ten devices over five
// orders, and two devices reading the same product of one order (both on its one line).
TEST_F(ConferenciaConcorrente, DevicesOnOneLotCountEveryReadingOnce) {
    struct Tipo {
        const char* produto;
        const char* barras;
        int produtoResultado;
        int unidades;  // per unit read
    };
    struct Caso {
        const char* nome;
        int pedidos;
        std::vector<Item> itens;
        int dispositivos;
        int leituras;
        std::vector<Tipo> tipos;
    };
    const Caso casos[] = {
        {"ten devices, five orders",
         5,
         {{1001, 40}, {1002, 30}, {1004, 20}},
         10,
         24,
         {{"1001", "", 1001, 1}, {"", kCxParafuso, 1001, 12}, {"1002", "", 1002, 1}, {"", "7891000000408", 1004, 1}}},
        {"two devices, one product of one order",
         1,
         {{1001, 40}},
         2,
         30,
         {{"1001", "", 1001, 1}, {"", kCxParafuso, 1001, 12}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int carga = ++proximoNumero;
        std::vector<int> pedidos;
        for (int i = 0; i < caso.pedidos; ++i) pedidos.push_back(NovoPedido(caso.itens, {.carga = carga}));
        const int lote = NovoLote(1, pedidos);

        const int nTipos = static_cast<int>(caso.tipos.size());
        std::map<int, double> esperado;
        std::vector<std::vector<Leitura>> leituras(static_cast<std::size_t>(caso.dispositivos));
        for (int d = 0; d < caso.dispositivos; ++d)
            for (int k = 0; k < caso.leituras; ++k) {
                const Tipo& t = caso.tipos[static_cast<std::size_t>((d + k) % nTipos)];
                const double qtde = 1 + (d * 7 + k * 3) % 4;
                leituras[static_cast<std::size_t>(d)].push_back(
                    {lote, carga, 3, d * 1000 + k + 1, t.produto, t.barras, qtde});
                esperado[t.produtoResultado] += qtde * t.unidades;
            }

        std::atomic<int> conflitos{0};
        std::vector<std::string> erros(static_cast<std::size_t>(caso.dispositivos));
        std::latch largada(caso.dispositivos);
        std::vector<std::thread> dispositivos;
        for (int d = 0; d < caso.dispositivos; ++d)
            dispositivos.emplace_back([&, d] {
                testsupport::HttpClient http;
                std::string& erro = erros[static_cast<std::size_t>(d)];
                largada.arrive_and_wait();
                const auto enviar = [&](const char* operacao, const Leitura& l, const std::string& esperada) {
                    for (int tentativa = 0; tentativa < 400; ++tentativa) {
                        const std::string r = chamar(http, operacao, l.json(), d % 2 == 1);
                        if (r == esperada) return true;
                        if (!ConflitoDeTrava(r)) {
                            erro += std::string(operacao) + " " + std::to_string(l.id) + ": " + r + "\n";
                            return false;
                        }
                        ++conflitos;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1 + tentativa % 7));
                    }
                    erro += std::string(operacao) + " " + std::to_string(l.id) + ": too many conflicts\n";
                    return false;
                };
                for (const auto& l : leituras[static_cast<std::size_t>(d)]) {
                    if (!enviar("EfetuarLeitura", l, kCadastrada)) return;
                    if (!enviar("ProcessarLeitura", l, kSucesso)) return;
                }
            });
        for (auto& t : dispositivos) t.join();
        for (const auto& e : erros) EXPECT_EQ(e, "");
        RecordProperty("lock_conflicts", conflitos.load());

        const int total = caso.dispositivos * caso.leituras;
        EXPECT_EQ(Linhas("SELECT COUNT(*), COUNT(DISTINCT IDLEITURA), MIN(STATUS), MAX(STATUS) FROM "
                         "CONFERENCIASLEITURA WHERE NROLOTE = " +
                         N(lote)),
                  N(total) + "|" + N(total) + "|1|1");
        std::string lista;
        for (int p : pedidos) lista += (lista.empty() ? "" : ",") + N(p);
        for (const auto& [produto, soma] : esperado) {
            EXPECT_EQ(std::stod(Valor("SELECT SUM(QTDELIDA) FROM PED_PRODS WHERE CODPRODUTO = " + N(produto) +
                                      " AND NROPEDIDO IN (" + lista + ")")),
                      soma)
                << produto;
            EXPECT_EQ(std::stod(Valor("SELECT SUM(QTDE_RESULTADO) FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote) +
                                      " AND CODPRODUTO_RESULTADO = " + N(produto))),
                      soma)
                << produto;
        }
    }
}

// A reading whose row another transaction holds is tried again for a while, then answered busy,
// and leaves nothing written; sent again once the row is free, it counts.
TEST_F(ConferenciaConcorrente, ALockedRowFailsAtOnceAndLeavesNothingHalfWritten) {
    const int pedido = NovoPedido({{1001, 10}});
    const int lote = NovoLote(1, {pedido});
    testsupport::HttpClient http;
    const Leitura primeira{lote, pedido, 1, 1, "1001", "", 4};
    ASSERT_EQ(chamar(http, "EfetuarLeitura", primeira.json()), kCadastrada);

    {
        Transaction trava(*ambiente->db);
        trava.start();
        Query q(*ambiente->db, trava);
        q.setSql("SELECT NROLEITURA FROM CONFERENCIASLEITURA WHERE NROLOTE = :LOTE AND IDLEITURA = 1 WITH LOCK");
        q.set("LOTE", lote);
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_TRUE(ConflitoDeTrava(chamar(http, "ProcessarLeitura", primeira.json())));
        EXPECT_TRUE(ConflitoDeTrava(chamar(http, "EfetuarLeitura", primeira.json())));
        EXPECT_EQ(Linhas("SELECT STATUS FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)), "0");
        EXPECT_EQ(Lidas(pedido), "null|null");
    }
    EXPECT_EQ(chamar(http, "ProcessarLeitura", primeira.json()), kSucesso);
    EXPECT_EQ(Lidas(pedido), "4|F");

    const Leitura segunda{lote, pedido, 1, 2, "1001", "", 3};
    ASSERT_EQ(chamar(http, "EfetuarLeitura", segunda.json()), kCadastrada);
    {
        Transaction trava(*ambiente->db);
        trava.start();
        Query q(*ambiente->db, trava);
        q.setSql("UPDATE PED_PRODS SET CONFERIDO = CONFERIDO WHERE NROPEDIDO = :NRO");
        q.set("NRO", pedido);
        q.execute();
        EXPECT_TRUE(ConflitoDeTrava(chamar(http, "ProcessarLeitura", segunda.json())));
        // The reading stays unprocessed: its status is written with the items or not at all.
        EXPECT_EQ(Linhas("SELECT IDLEITURA, STATUS, QTDE_RESULTADO FROM CONFERENCIASLEITURA WHERE NROLOTE = " +
                         N(lote) + " ORDER BY IDLEITURA"),
                  "1|1|4;2|0|null");
    }
    EXPECT_EQ(chamar(http, "ProcessarLeitura", segunda.json()), kSucesso);
    EXPECT_EQ(Lidas(pedido), "7|F");
}

// A reading locks only the first order item of its product and reads the others; another program
// that changes one of those and commits while the reading runs (here a trigger's autonomous
// transaction, between the reading's read of the items and its update of them) is not
// overwritten: the reading's try fails as on a held row, and the call's next try counts on top of
// the change.
TEST_F(ConferenciaConcorrente, AnItemChangedWhileAReadingRunsIsNotOverwritten) {
    const int pedido = NovoPedido({{1001, 10}, {1001, 5}});
    const int lote = NovoLote(1, {pedido});
    ambiente->db->executeImmediate(
        "CREATE TRIGGER TESTE_OUTRO_PROGRAMA FOR CONFERENCIASLEITURA AFTER UPDATE AS "
        "BEGIN IF (NEW.NROLOTE = " +
        N(lote) +
        " AND NEW.STATUS = 1) THEN IN AUTONOMOUS TRANSACTION DO "
        "UPDATE PED_PRODS SET QTDELIDA = 3 WHERE NROPEDIDO = " +
        N(pedido) + " AND NROITEM = 2; END");
    testsupport::HttpClient http;
    const Leitura l{lote, pedido, 1, 1, "1001", "", 12};
    ASSERT_EQ(chamar(http, "EfetuarLeitura", l.json()), kCadastrada);
    EXPECT_EQ(chamar(http, "ProcessarLeitura", l.json()), kSucesso);
    EXPECT_EQ(Lidas(pedido), "10|T;5|T");
    EXPECT_EQ(Linhas("SELECT STATUS, QTDE_RESULTADO FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)), "1|12");
    ambiente->db->executeImmediate("DROP TRIGGER TESTE_OUTRO_PROGRAMA");
}

// The error log holds the calls that failed: a hundred pairs answered code 1 leave no line, a
// refused reading leaves its one.
TEST_F(ConferenciaConcorrente, OnlyRefusedReadingsReachTheErrorLog) {
    const int pedido = NovoPedido({{1001, 1000}});
    const int lote = NovoLote(1, {pedido});
    const auto log = ambiente->inst.raiz.path() / "erros-leituras.log";
    {
        testsupport::HostProcess::Options options;
        options.libraries = {{"drapel", ERP_DRAPEL_LIB}};
        options.extraSettings = R"({"errorLog":")" + log.string() + R"("})";
        testsupport::HostProcess comLog(ambiente->inst.raiz.path() / "bin" / "erp-host", options);
        const std::string url = comLog.url("/teste/drapel.dll/soap/IDrapel");
        testsupport::HttpClient http;
        const auto enviar = [&](const char* operacao, const Leitura& l) {
            return testsupport::ChamarEnvelope(http, url, operacao,
                                               {{"pJSONConfig", Ana()}, {"pJSONConferencia_Leitura", l.json()}});
        };
        for (int id = 1; id <= 100; ++id) {
            const Leitura l{lote, pedido, 1, id, id % 2 ? "1001" : "", id % 2 ? "" : kUnParafuso, 1};
            ASSERT_EQ(enviar("EfetuarLeitura", l), kCadastrada);
            ASSERT_EQ(enviar("ProcessarLeitura", l), kSucesso);
        }
        EXPECT_EQ(enviar("ProcessarLeitura", {lote, pedido, 1, 999, "1001", "", 1}), Resp(24));
        comLog.stop();  // a line goes out after its answer: complete once the host has stopped
    }
    std::ifstream in(log);
    std::vector<std::string> linhas;
    for (std::string linha; std::getline(in, linha);) linhas.push_back(linha);
    ASSERT_EQ(linhas.size(), 1u) << testing::PrintToString(linhas);
    EXPECT_NE(linhas[0].find(" ProcessarLeitura "), std::string::npos) << linhas[0];
    EXPECT_NE(linhas[0].find("24-Leitura não localizada"), std::string::npos) << linhas[0];
    EXPECT_EQ(Valor("SELECT SUM(QTDELIDA) FROM PED_PRODS WHERE NROPEDIDO = " + N(pedido)), "100");
}

// The readings' reads stand in procedures of the shipped schema, which the hosts' attachments hold
// once they have called them: another program's ALTER of one fails at once as in use, so no call
// runs a form the database no longer has. With the installation let go the change is made, and
// once it is taken back both hosts run the new form (here: the product is in no order) at their
// next call, and the shipped form again once that is put back the same way.
TEST_F(ConferenciaConcorrente, AReadingProcedureChangesWhileTheInstallationIsLetGo) {
    const int pedido = NovoPedido({{1001, 10}});
    const int lote = NovoLote(1, {pedido});
    testsupport::HttpClient http;
    int id = 0;
    const auto efetuar = [&](bool segundo) {
        return chamar(http, "EfetuarLeitura", Leitura{lote, pedido, 1, ++id, "1001", "", 1}.json(), segundo);
    };
    const auto erpHost = [&](const char* opcao) {
        const auto r =
            testsupport::runCommand({(ambiente->inst.raiz.path() / "bin" / "erp-host").string(), opcao, "teste"});
        EXPECT_EQ(r.exitCode, 0) << opcao << ": " << r.output;
    };
    const auto alterar = [&](const std::string& sql) {
        erpHost("--let-go");
        try {
            ambiente->db->executeImmediate(sql);
        } catch (const std::exception& e) { ADD_FAILURE() << e.what(); }
        erpHost("--take-back");
    };
    // The installation's Config.ini is a warehouse one, without the sales service's invoices folder.
    ASSERT_EQ(efetuar(false), kCadastrada);
    ASSERT_EQ(efetuar(true), kCadastrada);

    const std::string esquema = testsupport::lerArquivo(ERP_SOURCE_DIR "/db/schema.sql");
    const std::size_t inicio = esquema.find("CREATE OR ALTER PROCEDURE CONF_LEITURA_PEDIDOS");
    const std::size_t fim = esquema.find("END^", inicio);
    ASSERT_TRUE(inicio != std::string::npos && fim != std::string::npos);
    const std::string distribuido = esquema.substr(inicio, fim + 3 - inicio);
    const std::string vazio =
        "ALTER PROCEDURE CONF_LEITURA_PEDIDOS (PLOTE INTEGER, PCOD INTEGER, PCB VARCHAR(255)) "
        "RETURNS (CODPRODUTO INTEGER, NROPEDIDO INTEGER, SITCONFERENCIA CHAR(1)) AS BEGIN IF (1 = 0) THEN SUSPEND; END";
    try {
        ambiente->db->executeImmediate(vazio);
        ADD_FAILURE() << "the procedure is in use";
    } catch (const platform::db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    EXPECT_EQ(efetuar(false), kCadastrada);

    alterar(vazio);
    EXPECT_EQ(efetuar(false), Resp(28));
    EXPECT_EQ(efetuar(true), Resp(28));
    alterar(distribuido);
    EXPECT_EQ(efetuar(false), kCadastrada);
    EXPECT_EQ(efetuar(true), kCadastrada);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONFERENCIASLEITURA WHERE NROLOTE = " + N(lote)), "5");
}

// erp-db-upgrade keeps the system's procedures to the shipped form. A current database is left
// alone while the hosts hold its procedures (an ALTER would fail as in use); one whose reading
// procedure has an older body (here: the product is in no order) is named older, and while a host
// holds that procedure the upgrade says to let the installation go and changes nothing; with the
// installation let go it brings the shipped body, which both hosts run once it is taken back.
TEST_F(ConferenciaConcorrente, TheUpgradeBringsAnOlderProcedureBodyToTheShippedOne) {
    const int pedido = NovoPedido({{1001, 10}});
    const int lote = NovoLote(1, {pedido});
    testsupport::HttpClient http;
    int id = 0;
    const auto efetuar = [&](bool segundo) {
        return chamar(http, "EfetuarLeitura", Leitura{lote, pedido, 1, ++id, "1001", "", 1}.json(), segundo);
    };
    const auto bin = ambiente->inst.raiz.path() / "bin";
    std::filesystem::copy_file(ERP_UPGRADE_EXE, bin / "erp-db-upgrade",
                               std::filesystem::copy_options::overwrite_existing);
    const auto rodar = [&](std::vector<std::string> argv) {
        argv[0] = (bin / argv[0]).string();
        return testsupport::runCommand(argv);
    };
    const auto corpo = [] {
        return Valor(
            "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'CONF_LEITURA_PEDIDOS'");
    };
    const std::string distribuido = corpo();
    ASSERT_EQ(efetuar(false), kCadastrada);
    ASSERT_EQ(efetuar(true), kCadastrada);

    const auto atual = rodar({"erp-db-upgrade", "teste"});
    EXPECT_EQ(atual.exitCode, 0) << atual.output;
    EXPECT_NE(atual.output.find("nada a fazer"), std::string::npos) << atual.output;

    // An attachment that changed a procedure holds it: the older form comes from one of its own,
    // as from a desktop program that then ends, and the test's own starts anew.
    ambiente->db->close();
    ambiente->db->open();
    ASSERT_EQ(rodar({"erp-host", "--let-go", "teste"}).exitCode, 0);
    {
        platform::db::Database outro(ambiente->servidor.params(ambiente->inst.banco().path()));
        outro.open();
        outro.executeImmediate(
            "ALTER PROCEDURE CONF_LEITURA_PEDIDOS (PLOTE INTEGER, PCOD INTEGER, PCB VARCHAR(255)) "
            "RETURNS (CODPRODUTO INTEGER, NROPEDIDO INTEGER, SITCONFERENCIA CHAR(1)) AS BEGIN IF (1 = 0) THEN SUSPEND; "
            "END");
    }
    ASSERT_EQ(rodar({"erp-host", "--take-back", "teste"}).exitCode, 0);
    EXPECT_EQ(efetuar(false), Resp(28));
    EXPECT_EQ(efetuar(true), Resp(28));
    const auto verificada = rodar({"erp-db-upgrade", "--check", "teste"});
    EXPECT_EQ(verificada.exitCode, 2) << verificada.output;
    EXPECT_NE(verificada.output.find("forma do procedimento CONF_LEITURA_PEDIDOS"), std::string::npos)
        << verificada.output;
    EXPECT_EQ(verificada.output.find("CONF_USUARIO"), std::string::npos) << verificada.output;

    const auto presa = rodar({"erp-db-upgrade", "teste"});
    EXPECT_EQ(presa.exitCode, 1) << presa.output;
    for (const char* trecho :
         {"não foi atualizada: um erp-host em funcionamento usa o que a atualização muda",
          "erp-host --let-go teste (ou pare os hosts que a servem)", "erp-host --take-back teste", "nada foi alterado"})
        EXPECT_NE(presa.output.find(trecho), std::string::npos) << trecho << "\n" << presa.output;
    EXPECT_NE(corpo(), distribuido);
    EXPECT_EQ(efetuar(false), Resp(28));

    ASSERT_EQ(rodar({"erp-host", "--let-go", "teste"}).exitCode, 0);
    const auto liberada = rodar({"erp-db-upgrade", "teste"});
    EXPECT_EQ(liberada.exitCode, 0) << liberada.output;
    EXPECT_NE(liberada.output.find("foi atualizada"), std::string::npos) << liberada.output;
    ASSERT_EQ(rodar({"erp-host", "--take-back", "teste"}).exitCode, 0);
    EXPECT_EQ(corpo(), distribuido);
    EXPECT_EQ(efetuar(false), kCadastrada);
    EXPECT_EQ(efetuar(true), kCadastrada);
    EXPECT_EQ(rodar({"erp-db-upgrade", "--check", "teste"}).exitCode, 0);
}

// A host makes ready before it takes calls: it holds an attachment for each call it lets into the
// database at once, with no statement left prepared on them, and its first burst of as many devices
// (each its own product) is served on those, none attaching anew or answered busy (the host's
// admission wait is 0: a call that finds no place at once is). As started and restarted.
TEST_F(ConferenciaConcorrente, AStartedHostServesItsFirstBurstOnAttachmentsMadeReady) {
    const int vagas = static_cast<int>(drapel::LimiteDeVagas(ambiente->inst.servico, true));
    const std::vector<int> produtos{1001, 1002, 1003, 1004};
    ASSERT_LE(vagas, static_cast<int>(produtos.size()));
    std::vector<Item> itens;
    for (int i = 0; i < vagas; ++i) itens.push_back({produtos[static_cast<std::size_t>(i)], 10});
    const int pedido = NovoPedido(itens);
    const int lote = NovoLote(1, {pedido});
    int id = 0;
    for (const char* vez : {"started", "restarted"}) {
        SCOPED_TRACE(vez);
        testsupport::HostDrapel host(ambiente->inst, 25, 0, R"({"warmUp": true})");
        const auto workers = testsupport::childProcesses(host.Pid());
        ASSERT_EQ(workers.size(), 1u);
        const std::string doHost = " WHERE A.MON$REMOTE_PID = " + std::to_string(workers[0]);
        const std::string anexos = "SELECT A.MON$ATTACHMENT_ID FROM MON$ATTACHMENTS A" + doHost + " ORDER BY 1";
        const std::string prontos = Linhas(anexos);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MON$ATTACHMENTS A" + doHost), std::to_string(vagas));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A "
                        "ON A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID" +
                        doHost),
                  "0");
        std::vector<std::string> respostas(static_cast<std::size_t>(vagas));
        std::latch largada(vagas);
        std::vector<std::thread> dispositivos;
        for (int d = 0; d < vagas; ++d) {
            const Leitura l{lote, pedido, 1, ++id, std::to_string(produtos[static_cast<std::size_t>(d)]), "", 1};
            dispositivos.emplace_back([&, d, l] {
                testsupport::HttpClient http;
                const auto chamada = [&](const char* operacao) {
                    return testsupport::ChamarEnvelope(
                        http, host.Url("/teste/drapel.dll/soap/IDrapel"), operacao,
                        {{"pJSONConfig", Ana()}, {"pJSONConferencia_Leitura", l.json()}});
                };
                largada.arrive_and_wait();
                const std::string efetuada = chamada("EfetuarLeitura");
                respostas[static_cast<std::size_t>(d)] = efetuada + " " + chamada("ProcessarLeitura");
            });
        }
        for (auto& t : dispositivos) t.join();
        for (const auto& r : respostas) EXPECT_EQ(r, kCadastrada + " " + kSucesso);
        EXPECT_EQ(Linhas(anexos), prontos);
    }
    EXPECT_EQ(Valor("SELECT CAST(SUM(QTDELIDA) AS INTEGER) FROM PED_PRODS WHERE NROPEDIDO = " + N(pedido)),
              std::to_string(2 * vagas));
}

// The host hands a call an attachment it kept only for the same database and login: a folder whose
// Config.ini names the same server database with a wrong password is refused by the server even
// while an attachment with the right one is idle, and the right one goes on being served.
TEST_F(ConferenciaConcorrente, AKeptAttachmentServesOnlyItsOwnLogin) {
    ambiente->inst.EscreverConfig(
        "errada", "local banco dados=" + ambiente->servidor.databaseName(ambiente->inst.banco().path()) +
                      "\nsenha banco dados=" +
                      quenzo::Criptografar("E", ambiente->servidor.sysdbaPassword() + "x",
                                           ambiente->inst.servico.scramblerKey()) +
                      "\n");
    testsupport::HttpClient http;
    const std::string url = ambiente->host->Url("/teste/drapel.dll/soap/IDrapel");
    const auto status = [&](const char* pasta) {
        return testsupport::ChamarEnvelope(http, url, "Status",
                                           {{"pJSON", InstalacaoTeste::ConfigJSON("ANA", "segredo", pasta)}});
    };
    const std::string ativo = R"({"cod":"1","msg":"Servidor Ativo"})";
    const std::string recusado = R"({"cod":"3","msg":"Não foi possível se conectar ao banco de dados firebird"})";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(status("teste"), ativo);
        EXPECT_EQ(status("errada"), recusado);
    }
}

}  // namespace
