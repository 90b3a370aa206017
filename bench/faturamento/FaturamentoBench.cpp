// Order billing over SOAP (ProcessarNotaV2 through erp-host, the fiscal calculator and an embedded
// database made from the shipped schema with the demo's sales day): orders of 10 and of 100 items
// billed one after the other, each figure beside the call that finds its order billed already
// (the call frame, the caller check, the busy slot and the order's lock, no billing), of the same run.
// The ratios are printed at the end, once the host is stopped and every sale billed is read back:
// the orders of one size are alike, so their sales must be too (items and totals); when one
// differs, no ratio is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "foundation/Criptografia.h"
#include "service/demo/VendasDemo.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChave = "Kq3#Vm8!Lx2@Pt7$Rn5%Hb9&Wc4*Gd6(Fs1)Jz0-Yu+Ne=Oa[Ti]Me{Wr}.,;";
constexpr const char* kSenhaBanco = "masterkey";
// Orders for three repetitions of each figure (a billed order is not billed again).
constexpr int kPedidos10 = 60;   // orders 1001.. of 10 items, per repetition
constexpr int kPedidos100 = 12;  // orders 2001.. of 100 items, per repetition

// 100 products of national origin, and the orders: item i is product i at 1.00 + i / 100.
const char* const kDados = R"SQL(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE P INTEGER;
DECLARE N INTEGER;
BEGIN
  WHILE (I <= 100) DO BEGIN
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO, UN, ORIGEM) VALUES (:I, 'PRODUTO ' || :I, 'PRODUTO ' || :I, 'UN', 0);
    I = I + 1;
  END
  P = 1;
  WHILE (P <= 216) DO BEGIN
    N = IIF(P <= 180, 1000 + P, 2000 + P - 180);
    INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, DATA, RENDIMENTO,
                         PADRAO_PEDIDO) VALUES (:N, 'V', 1, 1, 1, 2, 1, CURRENT_DATE, 1, 'P');
    I = 1;
    WHILE (I <= IIF(P <= 180, 10, 100)) DO BEGIN
      INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA)
        VALUES (:N, :I, :I, 3, 1 + :I / 100.0, 'UN', 1);
      I = I + 1;
    END
    P = P + 1;
  END
END^
SET TERM ; ^
)SQL";

struct Servico {
    Servico() {
        fs::create_directories(bin);
        fs::copy_file(ERP_HOST_EXE, bin / "erp-host");
        fs::permissions(bin / "erp-host", fs::perms::owner_all);
        std::ofstream(bin / "service.ini")
            << "[Service]\nScramblerKey=\"" << kChave << "\"\nDefaultDatabasePassword=" << kSenhaBanco << "\n";
        fs::permissions(bin / "service.ini", fs::perms::owner_read | fs::perms::owner_write);
        fs::copy_file(testsupport::schemaTemplate(), banco);
        {
            platform::db::Database db({.database = banco.string(), .password = kSenhaBanco});
            db.open();
            platform::db::executeScript(
                db,
                "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor', '123');"
                "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Empresa', "
                "'12.345.678/0001-95', 'A');"
                "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);");
            platform::db::executeScript(db, kDados);
            demo::CompletarDiaDeVendas(db);
            db.close();  // the embedded engine: one process at a time
        }
        fs::create_directories(raiz / "htdocs/loja");
        fs::create_directories(raiz / "nfes");
        std::ofstream(raiz / "htdocs/loja/Config.ini")
            << "[Config]\nlocal banco dados=" << banco.string() << "\nlocal nfes=" << (raiz / "nfes").string() << "/\n";
        testsupport::HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
        host = std::make_unique<testsupport::HostProcess>(bin / "erp-host", options);
    }

    testsupport::TempDir pasta{"bench-faturamento"};
    fs::path raiz = pasta.path();
    fs::path bin = raiz / "bin";
    fs::path banco = raiz / "loja.fdb";
    std::unique_ptr<testsupport::HostProcess> host;
};

std::unique_ptr<Servico> servico;
double jaFaturadoMicros = 0;

// Per order size: the mean call and the sales the calls answered.
struct Medida {
    double micros = 0;
    std::vector<int> vendas;
    bool falhou = false;
};
std::map<int, Medida> medidas;

// The answer of one ProcessarNotaV2: the sale number, or "FAULT ..." .
std::string Faturar(testsupport::HttpClient& client, int pedido) {
    const std::string corpo =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns:ProcessarNotaV2 xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
        "<pSenha>202CB962AC59075B964B07152D234B70</pSenha><pNroPedido>" +
        std::to_string(pedido) +
        "</pNroPedido><pURL>http://servidor/loja/</pURL></ns:ProcessarNotaV2>"
        "</soapenv:Body></soapenv:Envelope>";
    const auto r = client.post(
        servico->host->url("/loja/Quenzo.dll/soap/IPravik"), corpo,
        {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNotaV2\""});
    const auto call = platform::soap::decodeEnvelope(r.body);
    if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
    return call.element("return")->second.value_or("");
}

double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Billing order 1 of the demo day first, so that the floor is the call on an order billed already.
void BM_JaFaturado_baseline(benchmark::State& state) {
    testsupport::HttpClient client;
    const std::string venda = Faturar(client, 1);
    if (venda != "1") state.SkipWithError(("order 1 not billed: " + venda).c_str());
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string r = Faturar(client, 1);
        total += Micros(std::chrono::steady_clock::now() - t0);
        if (r != venda) state.SkipWithError(r.c_str());
    }
    jaFaturadoMicros = total / static_cast<double>(state.iterations());
    state.counters["call_us"] = jaFaturadoMicros;
}
BENCHMARK(BM_JaFaturado_baseline)->Iterations(200)->Unit(benchmark::kMicrosecond);

void Faturamentos(benchmark::State& state, int itens, int& pedido) {
    testsupport::HttpClient client;
    Medida& m = medidas[itens];
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string r = Faturar(client, pedido++);
        total += Micros(std::chrono::steady_clock::now() - t0);
        if (r.empty() || r.find_first_not_of("0123456789") != std::string::npos || r == "0") {
            m.falhou = true;
            state.SkipWithError(r.c_str());
        } else {
            m.vendas.push_back(std::stoi(r));
        }
    }
    m.micros = total / static_cast<double>(state.iterations());
    state.counters["call_us"] = m.micros;
    state.counters["orders_per_s"] = 1e6 / m.micros;
    state.counters["floor_us"] = jaFaturadoMicros;
}

void BM_Faturar_10_items(benchmark::State& state) {
    static int proximo = 1001;
    Faturamentos(state, 10, proximo);
}
BENCHMARK(BM_Faturar_10_items)->Iterations(kPedidos10)->Unit(benchmark::kMillisecond);

void BM_Faturar_100_items(benchmark::State& state) {
    static int proximo = 2001;
    Faturamentos(state, 100, proximo);
}
BENCHMARK(BM_Faturar_100_items)->Iterations(kPedidos100)->Unit(benchmark::kMillisecond);

// A sale as written: its items and the sum of their totals.
std::string Venda(platform::db::Query& q, int venda) {
    q.setSql("SELECT COUNT(*) AS N, SUM(VALTOTAL) AS TOTAL FROM VENDAS_PRODS WHERE NROVENDA = :V");
    q.set("V", venda);
    q.open();
    std::string r = q.field("N").asString() + " items, " + q.field("TOTAL").asCurrency().toString();
    q.close();
    return r;
}

// Reads every sale back (the host stopped: the embedded engine serves one process) and prints each
// size's ratio to the floor when its sales are alike and as many as its orders.
void Relatorio() {
    servico->host.reset();
    platform::db::Database db({.database = servico->banco.string(), .password = kSenhaBanco});
    db.open();
    platform::db::Transaction tr(db, platform::db::TransactionOptions::readOnlyReadCommitted());
    tr.start();
    platform::db::Query q(db, tr);
    for (const auto& [itens, m] : medidas) {
        std::string primeira;
        int diferentes = 0;
        for (int venda : m.vendas) {
            const std::string v = Venda(q, venda);
            if (primeira.empty()) primeira = v;
            else if (v != primeira) ++diferentes;
        }
        std::printf("%d-item orders: %zu sales of %s; %.0f us a call, floor %.0f us", itens, m.vendas.size(),
                    primeira.c_str(), m.micros, jaFaturadoMicros);
        if (m.falhou || diferentes > 0 || m.vendas.empty() || jaFaturadoMicros <= 0)
            std::printf(": %d sales differ or calls failed, no ratio\n", diferentes);
        else std::printf(": %.1fx the floor\n", m.micros / jaFaturadoMicros);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    servico = std::make_unique<Servico>();
    std::fprintf(stderr, "fixture: %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::RunSpecifiedBenchmarks();
    Relatorio();
    servico.reset();
    benchmark::Shutdown();
    return 0;
}
