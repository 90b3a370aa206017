// NF-e issued through the invoice service object against the stand-in SEFAZ over HTTPS with the
// client certificate (batch, receipt query, recording, nfeProc kept), for sales of 10 and 100 items,
// beside the floor every issue pays before its exchanges: the signature and schema validation of the
// same note alone. Each repetition runs the floor and then an issue of a new sale of the same items,
// so both see the machine at the same moments; an issue goes on the TLS connection the one before
// left kept, as a company's consecutive issues do in the host. The issue's own work is the CPU time the process spent
// across the issue, the database engine's threads included, less what the stand-in's threads spent
// (it runs in this process): everything the issue does but wait on the authority. The floor is the
// CPU time of the thread that signs and validates. Both run under the host's heap policy. The ratio
// ("proprio_x_piso") is the issues' CPU over the floor's of the reported repetitions, printed only
// when every issue was authorised with the same items and total in two exchanges and every floor
// pass signed the same bytes. The wall time of the issue and of its exchanges as the client saw
// them are printed beside, as are the statements the issue compiled (the data layer's count,
// "preparos") and one status exchange on a kept connection.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>

#include "bench/HeapPolicyMain.h"
#include "documents/UNFEEletronicaAux.h"
#include "nfe/services/core/DFeSSL.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/nfe/NFeWebService.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "platform/db/Db.h"
#include "foundation/Criptografia.h"
#include "foundation/UFuncoesFuso.h"
#include "tests/nfe_services/SefazTeste.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using nfetest::TSefazTeste;

const std::string kChave(62, 'K');
constexpr const char* kNS = "http://www.portalfiscal.inf.br/nfe";

std::string Campo(const std::string& texto, const char* regex) {
    std::smatch m;
    return std::regex_search(texto, m, std::regex(regex)) ? m[1].str() : std::string();
}

// The authority: receives the batch, answers the receipt query with the note's protocol.
TSefazTeste::Resposta Autorizar(const TSefazTeste::Requisicao& r, std::string& chave, std::string& digest) {
    const std::string cab =
        std::string("versao=\"4.00\" xmlns=\"") + kNS + "\"><tpAmb>1</tpAmb><verAplic>SP</verAplic>";
    if (r.contentType.find("NFeStatusServico4/") != std::string::npos)
        return {200,
                TSefazTeste::Envelope("<retConsStatServ " + cab +
                                      "<cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
                                      "<dhRecbto>2024-03-15T10:20:31-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>"),
                {}};
    if (r.contentType.find("NFeAutorizacao4/") != std::string::npos) {
        chave = Campo(r.corpo, "Id=\"NFe([0-9]{44})\"");
        digest = Campo(r.corpo, "<DigestValue>([^<]+)</DigestValue>");
        return {200,
                TSefazTeste::Envelope(
                    "<retEnviNFe " + cab +
                        "<cStat>103</cStat><xMotivo>Lote recebido</xMotivo><cUF>35</cUF>"
                        "<dhRecbto>2024-03-15T10:20:31-03:00</dhRecbto><infRec><nRec>351000000000001</nRec>"
                        "<tMed>1</tMed></infRec></retEnviNFe>",
                    "NFeAutorizacao4"),
                {}};
    }
    return {
        200,
        TSefazTeste::Envelope("<retConsReciNFe " + cab +
                                  "<nRec>351000000000001</nRec><cStat>104</cStat><xMotivo>Lote "
                                  "processado</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto>"
                                  "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>" +
                                  chave +
                                  "</chNFe><dhRecbto>2024-03-15T10:25:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                                  "<digVal>" +
                                  digest +
                                  "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
                                  "</xMotivo></infProt></protNFe></retConsReciNFe>",
                              "NFeRetAutorizacao4"),
        {}};
}

struct Instalacao {
    nfetest::TCertificadosTeste certificados{"12345678000195"};
    TSefazTeste sefaz{certificados};
    std::mutex m;
    std::string chave, digest;
    testsupport::TempDir pasta{"bench-nfe"};
    testsupport::TestDatabase tdb;
    int proximaVenda = 1;

    Instalacao() {
        sefaz.Tratar([this](const TSefazTeste::Requisicao& r) {
            std::lock_guard lock(m);
            return Autorizar(r, chave, digest);
        });
        fs::create_directories(pasta.path() / "Schemas" / "NFe");
        for (const auto& e : fs::directory_iterator(std::string(ERP_SHARED_REF) + "/nfe-schemas/PL_009_V4"))
            fs::copy_file(e.path(), pasta.path() / "Schemas" / "NFe" / e.path().filename());
        tdb.load(
            "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (3550308, 'SAO PAULO', 'SP');"
            "INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (1, 'CENTRO');"
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO, IE, CODCIDADE, ENDERECO, NUMERO, CODBAIRRO, CEP, "
            "ENQUADRAMENTO, TIPOPRODHOMO, VERSAONFE, CERTIFICADO_ARQ, SENHAPIN) VALUES (1, 'EMPRESA TESTE LTDA', "
            "'12.345.678/0001-95', 'A', '110042490114', 3550308, 'RUA DAS FLORES', '100', 1, '01001-000', 3, 'P', "
            "'4.00', '" +
            certificados.PFX() + "', '" + quenzo::Criptografar("E", nfetest::TCertificadosTeste::kSenha, kChave) +
            "');"
            "INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (1, 'VENDEDOR');"
            "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, IE, PESSOA, CODCIDADE, ENDERECO, NUMERO, CODBAIRRO, CEP) "
            "VALUES (10, 'CLIENTE DESTINATARIO SA', '11.222.333/0001-81', '110042490114', 'J', 3550308, "
            "'AV PAULISTA', '1000', 1, '01310-100');"
            "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('5.102', 'VENDA DE MERCADORIA');"
            "INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (1, '10063021');"
            "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODCLASSFISCAL) VALUES (1, 'ARROZ BRANCO 5KG', 'PC', 1);"
            "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'DINHEIRO');"
            "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (1, 1);");
    }

    // A billed sale of `itens` items; its number.
    int NovaVenda(int itens) {
        const int v = proximaVenda++;
        const std::string n = std::to_string(v);
        std::string sql =
            "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE, CODVENDEDOR, CODNATOPER, NROSERIE, TIPODOC, "
            "TIPONOTA, SITUACAO, VALPRODS, VALTOTAL, BASEICMS, VALICMS, DATA, FRETEPORCONTA, CODPORTADOR) VALUES (" +
            n + ", 1, 10, 1, '5.102', 1, 'E', 'S', 'N', " + std::to_string(10 * itens) + ", " +
            std::to_string(10 * itens) + ", " + std::to_string(10 * itens) + ", " + std::to_string(1.8 * itens) +
            ", CURRENT_DATE, 9, 1);";
        for (int i = 1; i <= itens; ++i)
            sql +=
                "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, DESCRICAO, QTDE, UN, PRECO, VALTOTAL, SITTRIB, "
                "BASEICMS, PERCICMS, VALICMS, CODNATOPER, CODCLASSFISCAL) VALUES (" +
                n + ", " + std::to_string(i) +
                ", 1, 'ARROZ BRANCO 5KG', 1, 'PC', 10, 10, '000', 10, 18, 1.8, '5.102', 1);";
        sql +=
            "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, DATAVENCTO, "
            "DATAEMISSAO, SITUACAO) VALUES (" +
            n + ", " + n + ", 1, 10, 1, 1, " + std::to_string(10 * itens) + ", CURRENT_DATE, CURRENT_DATE, 'A');";
        tdb.load(sql);
        return v;
    }

    documents::TAmbienteNFe Ambiente() const {
        return {kChave, pasta.path().string(), {{"NFe_SP_P=" + sefaz.Servidor()}, certificados.AC()}, {}};
    }

    // What an issue answered, and what it cost.
    struct Emissao {
        std::string situacao;  // the sale's, after the issue
        int cStat = 0;         // the note's, from the authority's protocol
        int itens = 0;
        double vNF = 0;
        std::size_t trocas = 0;      // the exchanges with the authority
        double trocasMs = 0;         // their wall time as the client saw them
        double paredeMs = 0;         // the wall time
        double cpuMs = 0;            // the process's CPU time across the issue, the stand-in's taken off
        double cpuSefazMs = 0;       // the stand-in's
        std::uint64_t preparos = 0;  // the statements the issue compiled
        bool operator==(const Emissao& o) const {
            return situacao == o.situacao && cStat == o.cStat && itens == o.itens && vNF == o.vNF && trocas == o.trocas;
        }
    };
    Emissao Emitir(int venda);
};

// CPU seconds of a clock: of the process (every thread) or of the calling thread.
double Cpu(clockid_t relogio) {
    timespec t{};
    clock_gettime(relogio, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double CpuSefaz(TSefazTeste& s) { return std::chrono::duration<double>(s.TempoDeCpu()).count(); }
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The issue as the operation runs it: the component made for the company, the sale opened, the
// note assembled, numbered, signed, validated, sent, its receipt asked, its protocol recorded, the
// component ended (its connection kept for the next issue, as in the host). The answer is read from
// the model before it ends and from the sale after the timing.
Instalacao::Emissao Instalacao::Emitir(int venda) {
    Emissao e;
    platform::db::Transaction t(tdb.db());
    t.start();
    platform::db::DataSet qry(tdb.db(), t, "QryNFE");
    const std::uint64_t preparos0 = tdb.db().compiledStatements();
    const double cpu0 = Cpu(CLOCK_PROCESS_CPUTIME_ID), sefaz0 = CpuSefaz(sefaz);
    const auto inicio = std::chrono::steady_clock::now();
    {
        documents::TNFEEletronicaAux nfe(tdb.db(), t, &qry, false, 1, pasta.path().string(), "", false, "", "",
                                         Ambiente());
        nfe.SetCodEmpresa(1);
        nfe.AbrirTabela("", venda);
        const platform::Timestamp agora = quenzo::TFusoHorario().Now();
        nfe.VUZIEnviarNotas(platform::dateOf(agora), agora, false, false, "", agora, false, false, false, true, false);
        auto& notas = nfe.GetVuziNFE1().NotasFiscais();
        if (notas.Count() == 1) {
            e.cStat = notas[0].cStat();
            e.itens = notas[0].NFe().Det.Count();
            e.vNF = notas[0].NFe().Total.ICMSTot.vNF.toDouble();
        }
        for (const nfe::TTempoTroca& troca : nfe.GetVuziNFE1().SSL().SSLHttpClass().Trocas) {
            ++e.trocas;
            e.trocasMs += std::chrono::duration<double, std::milli>(troca.Fim).count();
        }
    }
    e.paredeMs = Ms(std::chrono::steady_clock::now() - inicio);
    e.cpuSefazMs = (CpuSefaz(sefaz) - sefaz0) * 1000;
    e.cpuMs = (Cpu(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1000 - e.cpuSefazMs;
    e.preparos = tdb.db().compiledStatements() - preparos0;
    platform::db::Query q(tdb.db(), t);
    q.setSql("select SITUACAO from VENDAS where NROVENDA = :N");
    q.set("N", venda);
    q.open();
    e.situacao = q.field("SITUACAO").asString();
    return e;
}

Instalacao& instalacao() {
    static Instalacao i;
    return i;
}

// The floor's note: the first issued of this size, read back from its file into a component of its
// own; each pass takes its signature off, signs it and validates it against its schema.
class Piso {
public:
    Piso(Instalacao& inst, int itens)
        : t_(inst.tdb.db()),
          qry_(inst.tdb.db(), t_.t, "QryNFE"),
          nfe_(inst.tdb.db(), t_.t, &qry_, false, 1, inst.pasta.path().string(), "", false, "", "", inst.Ambiente()) {
        const int venda = inst.NovaVenda(itens);
        primeira_ = inst.Emitir(venda);
        nfe_.NFeInicio(1, "E");
        platform::db::Query q(inst.tdb.db(), t_.t);
        q.setSql("select CHAVEACESSO from VENDAS where NROVENDA = :N");
        q.set("N", venda);
        q.open();
        auto& notas = nfe_.GetVuziNFE1().NotasFiscais();
        notas.LoadFromFile(nfe_.ArquivoNFe(q.field("CHAVEACESSO").asString()));
        bytes_ = Passada();
    }
    // The issue that made the note: what every later issue of the run must answer.
    const Instalacao::Emissao& Primeira() const { return primeira_; }
    // One pass; whether it signed the same bytes as the first.
    bool Passada(double& cpuMs) {
        const double t = Cpu(CLOCK_THREAD_CPUTIME_ID);
        const std::string assinado = Passada();
        cpuMs = (Cpu(CLOCK_THREAD_CPUTIME_ID) - t) * 1000;
        return assinado == bytes_;
    }

private:
    std::string Passada() {
        nfe::NotaFiscal& nota = nfe_.GetVuziNFE1().NotasFiscais()[0];
        nota.NFe().signature = nfe::TSignature{};
        nota.Assinar();
        nota.Validar();
        return nota.XMLAssinado();
    }
    // The component reads the company's settings as it is made: its transaction runs first.
    struct Iniciada {
        explicit Iniciada(platform::db::Database& db) : t(db) { t.start(); }
        platform::db::Transaction t;
    } t_;
    platform::db::DataSet qry_;
    documents::TNFEEletronicaAux nfe_;
    Instalacao::Emissao primeira_;
    std::string bytes_;
};

void EmissaoNFe(benchmark::State& state) {
    auto& inst = instalacao();
    const int itens = static_cast<int>(state.range(0));
    Piso piso(inst, itens);
    const bool primeiraAutorizada = piso.Primeira().situacao == "I" && piso.Primeira().cStat == 100 &&
                                    piso.Primeira().itens == itens && piso.Primeira().trocas == 2;
    int diferentes = primeiraAutorizada ? 0 : 1;
    double pisoMs = 0, proprioMs = 0, sefazCpuMs = 0, paredeMs = 0, trocasMs = 0, preparos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int venda = inst.NovaVenda(itens);
        state.ResumeTiming();
        double passada = 0;
        if (!piso.Passada(passada)) ++diferentes;
        pisoMs += passada;
        const Instalacao::Emissao e = inst.Emitir(venda);
        if (!(e == piso.Primeira())) ++diferentes;
        proprioMs += e.cpuMs;
        sefazCpuMs += e.cpuSefazMs;
        paredeMs += e.paredeMs;
        trocasMs += e.trocasMs;
        preparos += static_cast<double>(e.preparos);
        state.SetIterationTime(e.cpuMs / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["itens"] = itens;
    state.counters["diferentes"] = diferentes;
    state.counters["assinar_validar_ms"] = pisoMs / n;
    state.counters["proprio_ms"] = proprioMs / n;
    state.counters["sefaz_cpu_ms"] = sefazCpuMs / n;
    state.counters["parede_ms"] = paredeMs / n;
    state.counters["trocas_ms"] = trocasMs / n;
    state.counters["preparos"] = preparos / n;
    if (diferentes == 0 && pisoMs > 0) state.counters["proprio_x_piso"] = proprioMs / pisoMs;
}
BENCHMARK(EmissaoNFe)->Arg(10)->Arg(100)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A status exchange on a kept connection (a message with nothing to sign), on the same
// configuration, and the connection the first one opened (0 when it found one kept).
void TrocaStatus(benchmark::State& state) {
    auto& inst = instalacao();
    platform::db::Transaction t(inst.tdb.db());
    t.start();
    platform::db::DataSet qry(inst.tdb.db(), t, "QryNFE");
    documents::TNFEEletronicaAux nfe(inst.tdb.db(), t, &qry, false, 1, inst.pasta.path().string(), "", false, "", "",
                                     inst.Ambiente());
    nfe.NFeInicio(1, "E");
    auto& status = nfe.GetVuziNFE1().WebServices().StatusServico();
    int emOperacao = status.Executar() ? 1 : 0;
    for (auto _ : state) emOperacao += status.Executar() ? 1 : 0;
    const auto& trocas = nfe.GetVuziNFE1().SSL().SSLHttpClass().Trocas;
    state.counters["em_operacao_pct"] = 100.0 * emOperacao / (static_cast<double>(state.iterations()) + 1);
    if (!trocas.empty()) state.counters["conexao_ms"] = Ms(trocas.front().Conexao);
}
BENCHMARK(TrocaStatus)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return MainUnderHeapPolicy(argc, argv); }
