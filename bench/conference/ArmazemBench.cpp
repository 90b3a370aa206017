// The warehouse service over SOAP on an embedded database, each figure beside the Status call of the
// same run (configuration, connection and transaction, no work): finishing an inventory of 5,000
// rows over 1,000,000 stock movements, one of 20,000 rows over the same movements (the first 5,000
// products hold them), the same 20,000 rows at a base date in mid-month, and one inbound reading
// stored and processed. Finishing also stands beside two floors taken in the same run before the
// host starts: the engine summing every movement that counts for the base date in one pass over
// the table ("x_floor", what reading the movements costs), and the engine writing the four result
// columns of the 20,000 rows with constants ("x_write_floor", what the write alone costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProdutos = 5000;
constexpr int kMovimentos = 1000000;

// The movements are made by the engine itself: a million inserts from the client would cost minutes.
const char* const kDados = R"SQL(
INSERT INTO CONFIG (NROEMPRESA, INVENTARIO_FINALIZAR, INVENTARIO_EXIBIR_ESTOQUE) VALUES (1, 'F', 'T');
INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (10, 'CONFERENCIA_ENTRADA', 'I');
INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (1, 10);
INSERT INTO INVENTARIO_EST (NROINVENTARIO, SITUACAO, DATA_BASE, CODTIPOEST) VALUES (1, 'A', '2024-09-30', NULL);
INSERT INTO INVENTARIO_EST (NROINVENTARIO, SITUACAO, DATA_BASE, CODTIPOEST) VALUES (2, 'A', '2024-09-30', NULL);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 5000) DO BEGIN
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (:I, 'PRODUTO ' || :I, 'UN');
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR) VALUES (:I, 'UN', 1);
    INSERT INTO INVENTARIO_EST_PRODS (NROINVENTARIO, CODPRODUTO, ESTOQUEATUAL) VALUES (1, :I, 0);
    INSERT INTO INVENTARIO_EST_LEITURAS (NROINVENTARIO, CODPRODUTO, NROLOTE, QTDE_LIDA, UN_LIDA, QTDE_CONV)
      VALUES (1, :I, 0, MOD(:I, 7), 'UN', MOD(:I, 7));
    I = I + 1;
  END
END^
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 20000) DO BEGIN
    INSERT INTO INVENTARIO_EST_PRODS (NROINVENTARIO, CODPRODUTO, ESTOQUEATUAL) VALUES (2, :I, 0);
    INSERT INTO INVENTARIO_EST_LEITURAS (NROINVENTARIO, CODPRODUTO, NROLOTE, QTDE_LIDA, UN_LIDA, QTDE_CONV)
      VALUES (2, :I, 0, MOD(:I, 7), 'UN', MOD(:I, 7));
    I = I + 1;
  END
END^
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 1000000) DO BEGIN
    INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE)
      VALUES (:I, MOD(:I, 5000) + 1, DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'),
              IIF(MOD(:I, 3) = 0, 'S', 'E'), MOD(:I, 5) + 1, IIF(MOD(:I, 50) = 0, 'C', NULL), NULL, NULL);
    I = I + 1;
  END
END^
SET TERM ; ^
INSERT INTO INVENTARIO_EST (NROINVENTARIO, SITUACAO, DATA_BASE, CODTIPOEST) VALUES (3, 'A', '2024-09-15', NULL);
INSERT INTO INVENTARIO_EST_PRODS (NROINVENTARIO, CODPRODUTO, ESTOQUEATUAL)
  SELECT 3, CODPRODUTO, 0 FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 2;
INSERT INTO INVENTARIO_EST_LEITURAS (NROINVENTARIO, CODPRODUTO, NROLOTE, QTDE_LIDA, UN_LIDA, QTDE_CONV)
  SELECT 3, CODPRODUTO, NROLOTE, QTDE_LIDA, UN_LIDA, QTDE_CONV FROM INVENTARIO_EST_LEITURAS WHERE NROINVENTARIO = 2;
INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1, 'CX', 12, '17890000000011');
INSERT INTO CONFERENCIA_ENTRADA (NROCONF, CHAVEACESSO, NROLOTECONF, CODUSUARIO, SITUACAO)
  VALUES (1, '35240612345678000199550010000012341000012345', 1, 1, 'N');
INSERT INTO CONFERENCIA_ENTRADA_PRODS (NROCONF, NROITEM, CODPRODUTO, UN, QTDE) VALUES (1, 1, 1, 'UN', 1000000);
)SQL";

double floorMicros = 0;
double floorMovements = 0;
double writeFloorMicros = 0;

template <class F>
double MelhorDeTres(F&& passo) {
    double melhor = 0;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        passo();
        const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (i == 0 || micros < melhor) melhor = micros;
    }
    return melhor;
}

// The movements' sums as the trigger left them, folded as a finishing would; then the best of three
// passes of the engine over the movements the base date counts, and of three writes of the 20,000
// rows' results (rolled back).
void MedirPiso(platform::db::Database& db) {
    platform::db::Transaction tr(db);
    tr.start();
    platform::db::Query q(db, tr);
    q.setSql("SELECT COUNT(*) AS N FROM MOVESTOQUE_SALDO");
    q.open();
    const double somas = q.field("N").asDouble();
    q.close();
    const auto t0 = std::chrono::steady_clock::now();
    q.setSql("EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR");
    q.execute();
    tr.commit();
    // The folded rows collected, as a sweep would, before anything is timed.
    tr.start();
    q.setSql("SELECT COUNT(*) AS N FROM MOVESTOQUE_SALDO");
    q.open();
    q.close();
    tr.commit();
    const double dobra = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "folding %.0f sums of %d movements: %.1f s (%.1f us a movement)\n", somas, kMovimentos, dobra,
                 dobra * 1e6 / kMovimentos);

    tr.start();
    q.setSql(
        "SELECT COUNT(*) AS N, COALESCE(SUM(CASE WHEN TIPO = 'E' THEN QTDE ELSE -QTDE END), 0) AS SALDO "
        "FROM MOVESTOQUE WHERE DATA <= DATE '2024-09-30' AND COALESCE(ORIGEM, '') <> 'C' "
        "AND COALESCE(CODTIPOEST, 0) = 0");
    floorMicros = MelhorDeTres([&] {
        q.open();
        floorMovements = q.field("N").asDouble();
        benchmark::DoNotOptimize(q.field("SALDO").asCurrency());
        q.close();
    });
    tr.commit();

    q.setSql(
        "UPDATE INVENTARIO_EST_PRODS SET QTDE_INV = 1, ESTOQUEATUAL = 2, DIFERENCA = -1, ESTOQUEFINALIZADO = 2 "
        "WHERE NROINVENTARIO = 2");
    writeFloorMicros = MelhorDeTres([&] {
        tr.start();
        q.execute();
        tr.rollback();
    });
}

struct Servico {
    Servico() {
        const fs::path executavel = inst.InstalarHost(ERP_HOST_EXE);
        inst.CriarBanco();
        inst.banco().load(kDados);
        MedirPiso(inst.banco().db());
        inst.banco().db().close();  // the embedded engine: one process at a time
        testsupport::HostProcess::Options options;
        options.libraries = {{"drapel", ERP_DRAPEL_LIB}};
        host = std::make_unique<testsupport::HostProcess>(executavel, options);
    }

    testsupport::InstalacaoTeste inst;
    std::unique_ptr<testsupport::HostProcess> host;
};

std::unique_ptr<Servico> servico;
const std::string ana = testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo");
double statusMicros = 0;

// One SOAP call; the answer text (a fault's body for anything but 200).
std::string Chamar(testsupport::HttpClient& client, const std::string& interface, const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params) {
    const std::string ns =
        interface == "IDrapel" ? "urn:PravikIntf-IDrapel" : "urn:ZeltoConfEntradaIntf-IZeltoConfEntrada";
    std::string corpo = "<ns:" + op + " xmlns:ns=\"" + ns + "\">";
    for (const auto& [nome, valor] : params)
        corpo += "<" + nome + ">" + platform::soap::escapeXml(valor) + "</" + nome + ">";
    corpo += "</ns:" + op + ">";
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>" +
        corpo + "</soapenv:Body></soapenv:Envelope>";
    const auto r = client.post(servico->host->url("/teste/drapel.dll/soap/" + interface), envelope,
                               {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + ns + "#" + op + "\""});
    if (r.status != 200) return r.body;
    const auto call = platform::soap::decodeEnvelope(r.body);
    return call.elements.empty() || !call.elements[0].second ? "" : *call.elements[0].second;
}

double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void Relatar(benchmark::State& state, double total, const char* nome) {
    const double media = total / static_cast<double>(state.iterations());
    state.counters[nome] = media;
    state.counters["status_us"] = statusMicros;
    if (statusMicros > 0) state.counters["x_status"] = media / statusMicros;
}

void BM_Status_baseline(benchmark::State& state) {
    testsupport::HttpClient client;
    const std::string ok = R"({"cod":"1","msg":"Servidor Ativo"})";
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string r = Chamar(client, "IDrapel", "Status", {{"pJSON", ana}});
        total += Micros(std::chrono::steady_clock::now() - t0);
        if (r != ok) state.SkipWithError(r.c_str());
    }
    statusMicros = total / static_cast<double>(state.iterations());
    state.counters["call_us"] = statusMicros;
}
BENCHMARK(BM_Status_baseline)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Finishing recomputes every row and leaves the inventory open (INVENTARIO_FINALIZAR "F"), so
// every repetition starts from the same rows and writes the same values.
void Finalizar(benchmark::State& state, const char* inventario, int linhas) {
    testsupport::HttpClient client;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string r = Chamar(client, "IDrapel", "FinalizarLeituraInventario",
                                     {{"pJSONConfig", ana}, {"pNroInventario", inventario}});
        total += Micros(std::chrono::steady_clock::now() - t0);
        if (r != R"({"cod":"1","msg":"OK"})") state.SkipWithError(r.c_str());
    }
    Relatar(state, total, "call_us");
    state.counters["rows"] = linhas;
    state.counters["movements"] = kMovimentos;
    state.counters["floor_us"] = floorMicros;
    state.counters["floor_movements"] = floorMovements;
    state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floorMicros;
    state.counters["write_floor_us"] = writeFloorMicros;
    state.counters["x_write_floor"] = total / static_cast<double>(state.iterations()) / writeFloorMicros;
}

void BM_FinalizarInventario_5000_rows_1M_movements(benchmark::State& state) { Finalizar(state, "1", kProdutos); }
BENCHMARK(BM_FinalizarInventario_5000_rows_1M_movements)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FinalizarInventario_20000_rows_1M_movements(benchmark::State& state) { Finalizar(state, "2", 20000); }
BENCHMARK(BM_FinalizarInventario_20000_rows_1M_movements)->Iterations(3)->Unit(benchmark::kMillisecond);

// The base date's month read as days.
void BM_FinalizarInventario_20000_rows_1M_movements_mid_month(benchmark::State& state) { Finalizar(state, "3", 20000); }
BENCHMARK(BM_FinalizarInventario_20000_rows_1M_movements_mid_month)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LeituraEntrada_store_and_process(benchmark::State& state) {
    testsupport::HttpClient client;
    static int id = 0;
    double total = 0;
    for (auto _ : state) {
        ++id;
        const std::string leitura =
            R"({"type":"UJSONClasses.Confer_Entr_LeituraVO","id":1,"fields":{"nroconf":1,"nrolote":1,"idleitura":)" +
            std::to_string(id) + R"(,"codbarras":"17890000000011","codproduto":"","qtde":1}})";
        const auto t0 = std::chrono::steady_clock::now();
        const std::string gravada = Chamar(client, "IZeltoConfEntrada", "EfetuarLeitura_Entr",
                                           {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", leitura}});
        const std::string processada = Chamar(client, "IZeltoConfEntrada", "ProcessarLeitura_Entr",
                                              {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", leitura}});
        total += Micros(std::chrono::steady_clock::now() - t0);
        if (gravada != R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})") state.SkipWithError(gravada.c_str());
        if (processada != R"({"cod":"1","msg":"Sucesso"})") state.SkipWithError(processada.c_str());
    }
    Relatar(state, total, "pair_us");
}
BENCHMARK(BM_LeituraEntrada_store_and_process)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    servico = std::make_unique<Servico>();
    std::fprintf(stderr, "fixture: %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::RunSpecifiedBenchmarks();
    servico.reset();
    benchmark::Shutdown();
    return 0;
}
