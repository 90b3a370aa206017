// Order billing over SOAP (ProcessarNotaV2 through erp-host, the fiscal calculator and an embedded
// database made from the shipped schema with the demo's sales day): orders of 10 and of 100 items
// billed one after the other, each figure beside the call that finds its order billed already
// (the call frame, the caller check, the busy slot and the order's lock, no billing), of the same run.
// Beside them the same 10-item orders billed in turns on that database and on one that holds 50,000
// earlier sales (with their items, order links and receivables), each on a host of its own: billing
// must not slow as the sales grow. The databases are built once per schema and bench text and kept
// under the build folder; each run bills on copies.
// The share of the host's CPU that 100-item billing spends compiling statements (the engine's
// prepare of every statement on the call's path) is sampled by perf on the host's workers while
// orders of their own are billed, attached once the host serves: its start-up is not counted.
// The ratios are printed at the end, once the hosts are stopped and every sale billed is read back:
// the orders of one size are alike, so their sales must be too (items and totals); when one
// differs, no ratio is printed.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "foundation/Criptografia.h"
#include "service/demo/VendasDemo.h"
#include "tests/support/Command.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChave = "Kq3#Vm8!Lx2@Pt7$Rn5%Hb9&Wc4*Gd6(Fs1)Jz0-Yu+Ne=Oa[Ti]Me{Wr}.,;";
constexpr const char* kSenhaBanco = "masterkey";
// Orders for three repetitions of each figure (a billed order is not billed again).
constexpr int kPedidos10 = 60;          // orders 1001.. of 10 items, per repetition
constexpr int kPedidos100 = 12;         // orders 2001.. of 100 items, per repetition
constexpr int kPedidosComparados = 40;  // orders 3001.. of 10 items, per repetition, billed on both databases
constexpr int kPedidosAmostrados = 20;  // orders 4001.. of 100 items, per repetition: one, then the rest under perf
constexpr int kVendasAnteriores = 50000;
constexpr int kPedidoModelo = 9001;  // the 10-item order whose sale the earlier sales copy

constexpr const char* kCadastro =
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor', '123');"
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Empresa', '12.345.678/0001-95', 'A');"
    "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);"
    "INSERT INTO CLIENTES_OBSNFE (CODCLIENTE, CAMPO, TEXTO, TIPO) VALUES (1, 'Entrega', 'DOCA 2', 'C');";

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
  WHILE (P <= 397) DO BEGIN
    N = CASE WHEN P <= 180 THEN 1000 + P WHEN P <= 216 THEN 2000 + P - 180 WHEN P <= 336 THEN 3000 + P - 216
             WHEN P = 337 THEN 9001 ELSE 4000 + P - 337 END;
    INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, DATA, RENDIMENTO,
                         PADRAO_PEDIDO) VALUES (:N, 'V', 1, 1, 1, 2, 1, CURRENT_DATE, 1, 'P');
    I = 1;
    WHILE (I <= IIF((P > 180 AND P <= 216) OR P > 337, 100, 10)) DO BEGIN
      INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA)
        VALUES (:N, :I, :I, 3, 1 + :I / 100.0, 'UN', 1);
      I = I + 1;
    END
    P = P + 1;
  END
END^
SET TERM ; ^
)SQL";

// What a billing writes of a sale, and of its order: the earlier sales are copies of the model's,
// each with its own order, numbers and dates (100 a day, back from today); their receivables paid.
// The model's rows are found by their order or sale, or by their own keys where that column may
// have no index (the copies would read the table over again).
struct TabelaDaVenda {
    const char* tabela;
    const char* chave;  // the rows' own key, or null: found by order or sale
};
constexpr TabelaDaVenda kTabelasDaVenda[] = {
    {"PEDIDOS", nullptr},        {"PED_PRODS", nullptr},       {"VENDAS", nullptr},
    {"VENDAS_PRODS", nullptr},   {"PED_PRODS_VENDS", nullptr}, {"CONTASRECEBER", "NROLANCTO"},
    {"VENDAS_OBSNFE", "NROOBS"},
};

struct Servico {
    explicit Servico(const fs::path& modelo) {
        fs::create_directories(bin);
        fs::copy_file(ERP_HOST_EXE, bin / "erp-host");
        fs::permissions(bin / "erp-host", fs::perms::owner_all);
        std::ofstream(bin / "service.ini")
            << "[Service]\nScramblerKey=\"" << kChave << "\"\nDefaultDatabasePassword=" << kSenhaBanco << "\n";
        fs::permissions(bin / "service.ini", fs::perms::owner_read | fs::perms::owner_write);
        fs::copy_file(modelo, banco);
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

std::unique_ptr<Servico> servico, servicoCheio;
double jaFaturadoMicros = 0;

// The answer of one ProcessarNotaV2: the sale number, or "FAULT ..." .
std::string Faturar(Servico& s, testsupport::HttpClient& client, int pedido) {
    const std::string corpo =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns:ProcessarNotaV2 xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
        "<pSenha>202CB962AC59075B964B07152D234B70</pSenha><pNroPedido>" +
        std::to_string(pedido) +
        "</pNroPedido><pURL>http://servidor/loja/</pURL></ns:ProcessarNotaV2>"
        "</soapenv:Body></soapenv:Envelope>";
    const auto r = client.post(
        s.host->url("/loja/Quenzo.dll/soap/IPravik"), corpo,
        {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNotaV2\""});
    const auto call = platform::soap::decodeEnvelope(r.body);
    if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
    return call.element("return")->second.value_or("");
}

bool NumeroDeVenda(const std::string& r) {
    return !r.empty() && r.find_first_not_of("0123456789") == std::string::npos && r != "0";
}

// The column list of a table and the expressions its copies take, in one order.
std::pair<std::string, std::string> ColunasDaCopia(platform::db::Query& q, const std::string& tabela) {
    q.setSql(
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NOME, F.RDB$FIELD_TYPE AS TIPO FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION");
    q.set("T", tabela);
    q.open();
    std::string colunas, valores;
    for (; !q.eof(); q.next()) {
        const std::string c = q.field("NOME").asString();
        const int tipo = q.field("TIPO").asInt();
        std::string v = c;
        if (c == "NROVENDA") v = ":V";
        else if (c == "NROPEDIDO") v = ":P";
        else if (tabela == "CONTASRECEBER" && c == "NROLANCTO") v = "NEXT VALUE FOR GEN_CONTASRECEBER_NROLANCTO";
        else if (tabela == "VENDAS_OBSNFE" && c == "NROOBS") v = "NEXT VALUE FOR GEN_VENDAS_OBSNFE";
        else if (tabela == "VENDAS" && c == "NRODOCUMENTO") v = "IIF(NRODOCUMENTO IS NULL, NULL, :V)";
        else if (tabela == "CONTASRECEBER" && c == "SITUACAO") v = "'P'";
        else if (tabela == "CONTASRECEBER" && c == "VALORPAGO") v = "VALOR";
        else if (tabela == "CONTASRECEBER" && c == "DATAPAGTO") v = "DATAVENCTO - :DIAS";
        else if (tipo == 12 || tipo == 35) v = c + " - :DIAS";  // dates and timestamps
        colunas += (colunas.empty() ? "" : ", ") + c;
        valores += (valores.empty() ? "" : ", ") + v;
    }
    q.close();
    return {colunas, valores};
}

// The earlier sales: kVendasAnteriores - 1 copies of the model sale (numbered after it) with their
// orders (100001..), in one transaction; the numbering generators put past them.
void LancarVendasAnteriores(const fs::path& arquivo, int modelo) {
    platform::db::Database db({.database = arquivo.string(), .password = kSenhaBanco});
    db.open();
    std::string bloco =
        "EXECUTE BLOCK AS\nDECLARE I INTEGER = 1;\nDECLARE V INTEGER;\nDECLARE P INTEGER;\nDECLARE DIAS INTEGER;\n"
        "BEGIN\n  WHILE (I < " +
        std::to_string(kVendasAnteriores) + ") DO BEGIN\n    V = " + std::to_string(modelo) +
        " + I;\n    P = 100000 + I;\n    DIAS = (" + std::to_string(kVendasAnteriores) + " - I) / 100;\n";
    {
        platform::db::Transaction tr(db, platform::db::TransactionOptions::readOnlyReadCommitted());
        tr.start();
        platform::db::Query q(db, tr);
        for (const TabelaDaVenda& t : kTabelasDaVenda) {
            const std::string tabela = t.tabela;
            const bool doPedido = tabela == "PEDIDOS" || tabela == "PED_PRODS";
            std::string filtro =
                doPedido ? "NROPEDIDO = " + std::to_string(kPedidoModelo) : "NROVENDA = " + std::to_string(modelo);
            if (t.chave) {
                q.setSql(std::string("SELECT ") + t.chave + " AS K FROM " + tabela + " WHERE " + filtro);
                q.open();
                std::string chaves;
                for (; !q.eof(); q.next()) chaves += (chaves.empty() ? "" : ", ") + q.field("K").asString();
                q.close();
                if (chaves.empty()) continue;
                filtro = std::string(t.chave) + " IN (" + chaves + ")";
            }
            const auto [colunas, valores] = ColunasDaCopia(q, tabela);
            bloco += "    INSERT INTO " + tabela + " (" + colunas + ") SELECT " + valores + " FROM " + tabela +
                     " WHERE " + filtro + ";\n";
        }
    }
    bloco += "    I = I + 1;\n  END\nEND^\nSET TERM ; ^\n";
    platform::db::executeScript(db, "SET TERM ^ ;\n" + bloco);
    platform::db::executeScript(db, "ALTER SEQUENCE GEN_VENDAS_NROVENDA RESTART WITH " +
                                        std::to_string(modelo + kVendasAnteriores - 1) +
                                        "; ALTER SEQUENCE GEN_PEDIDOS_NROPEDIDO RESTART WITH " +
                                        std::to_string(100000 + kVendasAnteriores) + ";");
    db.close();
}

// The database a run starts from, with the earlier sales or without: built once per schema and
// bench text under the build folder (the bench's own, files of another text removed), copied by each run.
fs::path Modelo(bool comVendas) {
    std::string texto = testsupport::schemaTemplate().filename().string() + kCadastro + kDados;
    for (const demo::LinhaDemo& l : demo::kDiaDeVendas) texto = texto + l.existe + l.inserir;
    if (comVendas) {
        texto += std::to_string(kVendasAnteriores) + std::to_string(kPedidoModelo);
        for (const TabelaDaVenda& t : kTabelasDaVenda) texto = texto + t.tabela + (t.chave ? t.chave : "");
    }
    const std::string prefixo = comVendas ? "vendas-" : "fresca-";
    const fs::path pasta = ERP_BENCH_BASES;
    const fs::path arquivo = pasta / (prefixo + std::to_string(std::hash<std::string>{}(texto)) + ".fdb");
    if (fs::exists(arquivo)) return arquivo;
    fs::create_directories(pasta);
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().filename().string().rfind(prefixo, 0) == 0) fs::remove(e.path());
    const auto t0 = std::chrono::steady_clock::now();
    const fs::path construindo = pasta / ("construindo-" + arquivo.filename().string());
    fs::remove(construindo);
    fs::copy_file(testsupport::schemaTemplate(), construindo);
    {
        platform::db::Database db({.database = construindo.string(), .password = kSenhaBanco});
        db.open();
        platform::db::executeScript(db, kCadastro);
        platform::db::executeScript(db, kDados);
        demo::CompletarDiaDeVendas(db);
        db.close();  // the embedded engine: one process at a time
    }
    if (comVendas) {
        int modelo = 0;
        {
            Servico s(construindo);
            testsupport::HttpClient client;
            const std::string r = Faturar(s, client, kPedidoModelo);
            if (!NumeroDeVenda(r)) throw std::runtime_error("model order not billed: " + r);
            modelo = std::stoi(r);
            s.host.reset();
            fs::remove(construindo);
            fs::copy_file(s.banco, construindo);
        }
        LancarVendasAnteriores(construindo, modelo);
    }
    fs::rename(construindo, arquivo);
    std::fprintf(stderr, "built %s in %.1f s\n", arquivo.string().c_str(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return arquivo;
}

// Per figure: the mean call and the sales the calls answered.
struct Medida {
    double micros = 0;
    std::vector<int> vendas;
    bool falhou = false;
    void Anotar(const std::string& r) {
        if (NumeroDeVenda(r)) vendas.push_back(std::stoi(r));
        else falhou = true;
    }
};
std::map<int, Medida> medidas;
Medida comparadaFresca, comparadaCheia, amostrada;

double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Billing order 1 of the demo day first, so that the floor is the call on an order billed already.
void BM_JaFaturado_baseline(benchmark::State& state) {
    testsupport::HttpClient client;
    const std::string venda = Faturar(*servico, client, 1);
    if (venda != "1") state.SkipWithError(("order 1 not billed: " + venda).c_str());
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string r = Faturar(*servico, client, 1);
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
        const std::string r = Faturar(*servico, client, pedido++);
        total += Micros(std::chrono::steady_clock::now() - t0);
        m.Anotar(r);
        if (m.falhou) state.SkipWithError(r.c_str());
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

// What perf found in the samples of the host while it billed: the share of the samples inside the
// engine's prepare of a statement, and inside the data layer's whole prepare (the engine's, then
// the columns' description); or why there is none.
struct Amostragem {
    std::string amostras;
    double compilacao = -1, preparacao = -1;
    std::string falha;
} amostragem;

// The share of the samples under the symbol of a `perf report --children` line that ends with it.
double Parcela(const std::string& relatorio, const std::string& simbolo) {
    std::istringstream linhas(relatorio);
    for (std::string l; std::getline(linhas, l);) {
        const auto at = l.find("[.] " + simbolo);
        if (at == std::string::npos) continue;
        const std::string resto = l.substr(at + 4 + simbolo.size());
        if (!resto.empty() && resto != " (inlined)") continue;
        return std::stod(l);
    }
    return -1;
}

// perf samples the host (stack unwound by its DWARF tables) from after the first call until the
// last order is billed: what the host spends starting up and idle is not in it.
void BM_Preparacao_100_items(benchmark::State& state) {
    static int proximo = 4001;
    testsupport::HttpClient client;
    {
        const std::string primeira = Faturar(*servico, client, proximo++);
        amostrada.Anotar(primeira);
    }
    const fs::path dados = servico->raiz / "perf.data";
    std::string lista;
    std::vector<pid_t> processos = testsupport::childProcesses(servico->host->pid());
    processos.push_back(servico->host->pid());
    for (pid_t p : processos) lista += (lista.empty() ? "" : ",") + std::to_string(p);
    const pid_t perf = fork();
    if (perf == 0) {
        execlp("perf", "perf", "record", "-q", "-F", "4999", "--call-graph", "dwarf,32768", "-p", lista.c_str(), "-o",
               dados.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // attached
    int status = 0;
    if (perf < 0 || waitpid(perf, &status, WNOHANG) != 0) {
        amostragem.falha = "perf record did not start (linux-perf installed?)";
        state.SkipWithError(amostragem.falha.c_str());
        return;
    }
    for (auto _ : state) {
        const std::string r = Faturar(*servico, client, proximo++);
        amostrada.Anotar(r);
        if (amostrada.falhou) state.SkipWithError(r.c_str());
    }
    kill(perf, SIGINT);
    waitpid(perf, &status, 0);
    const testsupport::CommandResult relatorio =
        testsupport::runCommand({"perf", "report", "-i", dados.string(), "--children", "--stdio", "--sort", "sym", "-g",
                                 "none", "--percent-limit", "0"});
    fs::remove(dados);
    if (relatorio.exitCode != 0) {
        amostragem.falha = "perf report failed: " + relatorio.output.substr(0, 200);
        return;
    }
    if (const auto at = relatorio.output.find("# Samples: "); at != std::string::npos)
        amostragem.amostras = relatorio.output.substr(at + 11, relatorio.output.find(' ', at + 11) - at - 11);
    amostragem.compilacao = Parcela(relatorio.output, "Firebird::IAttachment::prepare<Firebird::CheckStatusWrapper>");
    amostragem.preparacao = Parcela(relatorio.output, "platform::db::Query::prepare");
    if (amostragem.compilacao < 0) amostragem.falha = "no sample inside the engine's prepare (built without -g?)";
    state.counters["compile_pct"] = amostragem.compilacao;
    state.counters["prepare_pct"] = amostragem.preparacao;
}
BENCHMARK(BM_Preparacao_100_items)->Iterations(kPedidosAmostrados - 1)->Unit(benchmark::kMillisecond);

// The same order billed on both databases in turns (which one goes first alternates), so that the
// machine's drift falls on both alike.
void BM_Faturar_10_items_50000_sales(benchmark::State& state) {
    static int proximo = 3001;
    testsupport::HttpClient fresca, cheia;
    double totalFresca = 0, totalCheia = 0;
    for (auto _ : state) {
        const int pedido = proximo++;
        for (int vez = 0; vez < 2; ++vez) {
            const bool naCheia = (vez == 0) == (pedido % 2 == 0);
            const auto t0 = std::chrono::steady_clock::now();
            const std::string r = naCheia ? Faturar(*servicoCheio, cheia, pedido) : Faturar(*servico, fresca, pedido);
            (naCheia ? totalCheia : totalFresca) += Micros(std::chrono::steady_clock::now() - t0);
            (naCheia ? comparadaCheia : comparadaFresca).Anotar(r);
            if (!NumeroDeVenda(r)) state.SkipWithError(r.c_str());
        }
    }
    const double n = static_cast<double>(state.iterations());
    comparadaFresca.micros = totalFresca / n;
    comparadaCheia.micros = totalCheia / n;
    state.counters["fresh_us"] = comparadaFresca.micros;
    state.counters["sales_50000_us"] = comparadaCheia.micros;
}
BENCHMARK(BM_Faturar_10_items_50000_sales)->Iterations(kPedidosComparados)->Unit(benchmark::kMillisecond);

// A sale as written: its items and the sum of their totals.
std::string Venda(platform::db::Query& q, int venda) {
    q.setSql("SELECT COUNT(*) AS N, SUM(VALTOTAL) AS TOTAL FROM VENDAS_PRODS WHERE NROVENDA = :V");
    q.set("V", venda);
    q.open();
    std::string r = q.field("N").asString() + " items, " + q.field("TOTAL").asCurrency().toString();
    q.close();
    return r;
}

// The sales of the figures read back (the host stopped: the embedded engine serves one process).
void LerVendas(Servico& s, std::vector<std::pair<const Medida*, std::vector<std::string>*>> figuras) {
    s.host.reset();
    platform::db::Database db({.database = s.banco.string(), .password = kSenhaBanco});
    db.open();
    platform::db::Transaction tr(db, platform::db::TransactionOptions::readOnlyReadCommitted());
    tr.start();
    platform::db::Query q(db, tr);
    for (auto& [m, lidas] : figuras)
        for (int venda : m->vendas) lidas->push_back(Venda(q, venda));
}

// How many of the sales differ from the first; the first in `primeira`.
int Diferentes(const std::vector<std::string>& lidas, std::string& primeira) {
    int diferentes = 0;
    for (const std::string& v : lidas) {
        if (primeira.empty()) primeira = v;
        else if (v != primeira) ++diferentes;
    }
    return diferentes;
}

// Prints each size's ratio to the floor, and the grown database's to the fresh one, when their
// sales are alike and as many as their orders.
void Relatorio() {
    std::map<int, std::vector<std::string>> lidas;
    std::vector<std::string> lidasFresca, lidasCheia;
    std::vector<std::string> lidasAmostradas;
    std::vector<std::pair<const Medida*, std::vector<std::string>*>> figuras{{&comparadaFresca, &lidasFresca},
                                                                             {&amostrada, &lidasAmostradas}};
    for (const auto& [itens, m] : medidas) figuras.emplace_back(&m, &lidas[itens]);
    LerVendas(*servico, figuras);
    LerVendas(*servicoCheio, {{&comparadaCheia, &lidasCheia}});
    for (const auto& [itens, m] : medidas) {
        std::string primeira;
        const int diferentes = Diferentes(lidas[itens], primeira);
        std::printf("%d-item orders: %zu sales of %s; %.0f us a call, floor %.0f us", itens, m.vendas.size(),
                    primeira.c_str(), m.micros, jaFaturadoMicros);
        if (m.falhou || diferentes > 0 || m.vendas.empty() || jaFaturadoMicros <= 0)
            std::printf(": %d sales differ or calls failed, no ratio\n", diferentes);
        else std::printf(": %.1fx the floor\n", m.micros / jaFaturadoMicros);
    }
    if (!amostrada.vendas.empty() || !amostragem.falha.empty()) {
        // The sampled orders are the 100-item ones: their sales are alike to those too.
        std::string primeira = lidas[100].empty() ? std::string() : lidas[100].front();
        const int diferentes = Diferentes(lidasAmostradas, primeira);
        std::printf("100-item orders under perf: %zu sales of %s; ", amostrada.vendas.size(), primeira.c_str());
        if (!amostragem.falha.empty()) std::printf("no share: %s\n", amostragem.falha.c_str());
        else if (amostrada.falhou || diferentes > 0)
            std::printf("%d sales differ or calls failed, no share\n", diferentes);
        else
            std::printf(
                "statement preparation (the engine's compile) %.1f %% of the host's CPU, the data layer's "
                "whole prepare %.1f %% (%s samples)\n",
                amostragem.compilacao, amostragem.preparacao, amostragem.amostras.c_str());
    }
    if (comparadaFresca.vendas.empty() && comparadaCheia.vendas.empty()) return;
    std::string primeira;
    lidasFresca.insert(lidasFresca.end(), lidasCheia.begin(), lidasCheia.end());
    const int diferentes = Diferentes(lidasFresca, primeira);
    std::printf("10-item orders on %d earlier sales: %zu + %zu sales of %s; %.0f us a call, fresh %.0f us",
                kVendasAnteriores, comparadaCheia.vendas.size(), comparadaFresca.vendas.size(), primeira.c_str(),
                comparadaCheia.micros, comparadaFresca.micros);
    if (comparadaFresca.falhou || comparadaCheia.falhou || diferentes > 0 ||
        comparadaFresca.vendas.size() != comparadaCheia.vendas.size() || comparadaFresca.micros <= 0)
        std::printf(": %d sales differ or calls failed, no ratio\n", diferentes);
    else std::printf(": %.2fx the fresh database\n", comparadaCheia.micros / comparadaFresca.micros);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    servico = std::make_unique<Servico>(Modelo(false));
    servicoCheio = std::make_unique<Servico>(Modelo(true));
    std::fprintf(stderr, "fixture: %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::RunSpecifiedBenchmarks();
    Relatorio();
    servico.reset();
    servicoCheio.reset();
    benchmark::Shutdown();
    return 0;
}
