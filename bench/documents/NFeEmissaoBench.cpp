// Invoices issued per second through the invoice service object against the stand-in SEFAZ over
// HTTPS with the client certificate (batch, receipt query, recording, nfeProc kept), for sales of
// 10 and 100 items, beside the signature and schema validation of the same note alone (the floor
// every issue pays before its exchanges). The parts are timed from the moments the
// authority receives the batch and the receipt query: up to the batch (the note assembled, signed,
// validated, the connection made and the batch sent), from the batch to the receipt query (the
// batch's answer read, the query sent), and from the query to the end (its answer read, the
// protocol kept, the note recorded). Apart from them, the authority's exchanges as the client saw
// them: the connection (TCP and TLS with the client certificate), the sending (until the authority
// has the whole request) and the wait (until its whole answer is in), summed over the issue's
// exchanges; what is left is the issue's own work, beside the floor too. Beside them one status
// exchange on a kept connection (a message with nothing to sign) and the connection it opened.
// The ratios to the floor are printed only when every note of the run was authorised.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <string>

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
    // When the authority received each batch and each receipt query.
    std::vector<std::chrono::steady_clock::time_point> lotes, consultas;
    testsupport::TempDir pasta{"bench-nfe"};
    testsupport::TestDatabase tdb;
    int proximaVenda = 1;

    Instalacao() {
        sefaz.Tratar([this](const TSefazTeste::Requisicao& r) {
            const auto chegada = std::chrono::steady_clock::now();
            std::lock_guard lock(m);
            if (r.contentType.find("NFeAutorizacao4/") != std::string::npos) lotes.push_back(chegada);
            else if (r.contentType.find("NFeRetAutorizacao4/") != std::string::npos) consultas.push_back(chegada);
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

    struct Emissao {
        std::string situacao;                  // the sale's, after the issue
        std::vector<nfe::TTempoTroca> trocas;  // the exchanges, in order
    };
    Emissao Emitir(int venda) {
        platform::db::Transaction t(tdb.db());
        t.start();
        platform::db::DataSet qry(tdb.db(), t, "QryNFE");
        documents::TNFEEletronicaAux nfe(tdb.db(), t, &qry, false, 1, pasta.path().string(), "", false, "", "",
                                         Ambiente());
        nfe.SetCodEmpresa(1);
        nfe.AbrirTabela("", venda);
        const platform::Timestamp agora = quenzo::TFusoHorario().Now();
        nfe.VUZIEnviarNotas(platform::dateOf(agora), agora, false, false, "", agora, false, false, false, true, false);
        platform::db::Query q(tdb.db(), t);
        q.setSql("select SITUACAO from VENDAS where NROVENDA = :N");
        q.set("N", venda);
        q.open();
        return {q.field("SITUACAO").asString(), nfe.GetVuziNFE1().SSL().SSLHttpClass().Trocas};
    }
};

// Per item count, the floor's mean pass; the mean status exchange on a kept connection and the
// connection the first one made.
std::map<int, double> pisoMs;
double trocaStatusMs = 0, conexaoStatusMs = 0;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Instalacao& instalacao() {
    static Instalacao i;
    return i;
}

// The floor: the same note signed and checked against its schema, nothing sent.
void AssinaturaEValidacao(benchmark::State& state) {
    auto& inst = instalacao();
    const int itens = static_cast<int>(state.range(0));
    const int venda = inst.NovaVenda(itens);
    platform::db::Transaction t(inst.tdb.db());
    t.start();
    platform::db::DataSet qry(inst.tdb.db(), t, "QryNFE");
    documents::TNFEEletronicaAux nfe(inst.tdb.db(), t, &qry, false, 1, inst.pasta.path().string(), "", false, "", "",
                                     inst.Ambiente());
    nfe.NFeInicio(1, "E");
    (void)inst.Emitir(venda);
    const std::string chave = [&] {
        platform::db::Query q(inst.tdb.db(), t);
        q.setSql("select CHAVEACESSO from VENDAS where NROVENDA = :N");
        q.set("N", venda);
        q.open();
        return q.field("CHAVEACESSO").asString();
    }();
    auto& notas = nfe.GetVuziNFE1().NotasFiscais();
    notas.LoadFromFile(nfe.ArquivoNFe(chave));
    nfe::NotaFiscal& nota = notas[0];
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nota.NFe().signature = nfe::TSignature{};
        nota.Assinar();
        nota.Validar();
        benchmark::DoNotOptimize(nota.XMLAssinado().size());
    }
    pisoMs[itens] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count() /
                    static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["itens"] = itens;
    // Exchanges with nothing to sign, on the same configuration: the first opens the connection.
    constexpr int kTrocas = 20;
    auto& status = nfe.GetVuziNFE1().WebServices().StatusServico();
    int emOperacao = status.Executar() ? 1 : 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTrocas; ++i) emOperacao += status.Executar() ? 1 : 0;
    const auto t1 = std::chrono::steady_clock::now();
    const auto& trocas = nfe.GetVuziNFE1().SSL().SSLHttpClass().Trocas;
    if (emOperacao == kTrocas + 1 && !trocas.empty()) {
        trocaStatusMs = Ms(t1 - t0) / kTrocas;
        conexaoStatusMs = Ms(trocas.front().Conexao);
    }
    state.counters["troca_status_ms"] = trocaStatusMs;
    state.counters["conexao_status_ms"] = conexaoStatusMs;
}
BENCHMARK(AssinaturaEValidacao)->Arg(10)->Arg(100)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void EmissaoNFe(benchmark::State& state) {
    auto& inst = instalacao();
    const int itens = static_cast<int>(state.range(0));
    int autorizadas = 0, partes = 0, conexoes = 0;
    double total = 0, ateLote = 0, loteAConsulta = 0, consultaAoFim = 0, conexao = 0, envio = 0, espera = 0,
           proprio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int venda = inst.NovaVenda(itens);
        {
            std::lock_guard lock(inst.m);
            inst.lotes.clear();
            inst.consultas.clear();
        }
        state.ResumeTiming();
        const auto inicio = std::chrono::steady_clock::now();
        const Instalacao::Emissao e = inst.Emitir(venda);
        const auto fim = std::chrono::steady_clock::now();
        autorizadas += e.situacao == "I";
        total += Ms(fim - inicio);
        std::lock_guard lock(inst.m);
        // Two exchanges, the batch's and the query's, each received once by the authority.
        if (inst.lotes.size() != 1 || inst.consultas.size() != 1 || e.trocas.size() != 2) continue;
        ++partes;
        ateLote += Ms(inst.lotes[0] - inicio);
        loteAConsulta += Ms(inst.consultas[0] - inst.lotes[0]);
        consultaAoFim += Ms(fim - inst.consultas[0]);
        double trocas = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const nfe::TTempoTroca& t = e.trocas[i];
            const auto recebida = i == 0 ? inst.lotes[0] : inst.consultas[0];
            conexoes += t.Conexao.count() > 0;
            conexao += Ms(t.Conexao);
            envio += Ms(recebida - (t.Inicio + t.Conexao));
            espera += Ms(t.Inicio + t.Fim - recebida);
            trocas += Ms(t.Fim);
        }
        proprio += Ms(fim - inicio) - trocas;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["itens"] = itens;
    state.counters["autorizadas_pct"] = 100.0 * autorizadas / n;
    const double piso = pisoMs[itens];
    state.counters["assinar_validar_ms"] = piso;
    state.counters["troca_status_ms"] = trocaStatusMs;
    state.counters["conexao_status_ms"] = conexaoStatusMs;
    if (partes > 0) {
        const double p = partes;
        state.counters["ate_lote_ms"] = ateLote / p;
        state.counters["lote_a_consulta_ms"] = loteAConsulta / p;
        state.counters["consulta_ao_fim_ms"] = consultaAoFim / p;
        state.counters["sefaz_conexao_ms"] = conexao / p;
        state.counters["sefaz_envio_ms"] = envio / p;
        state.counters["sefaz_espera_ms"] = espera / p;
        state.counters["conexoes"] = conexoes / p;
        state.counters["proprio_ms"] = proprio / p;
    }
    if (autorizadas == state.iterations() && piso > 0) {
        state.counters["x_piso"] = total / n / piso;
        if (partes == state.iterations())
            state.counters["proprio_x_piso"] = proprio / static_cast<double>(partes) / piso;
    }
}
BENCHMARK(EmissaoNFe)->Arg(10)->Arg(100)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
