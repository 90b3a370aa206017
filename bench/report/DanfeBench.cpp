// DANFE pages per second for NF-e of 1, 100 and 990 items, beside the floor of the same run: reading
// the same document's XML. The PDF's time per item falls to a flat rate as the items grow (linear growth);
// "x_leitura" is the PDF's time over the XML read of the same note. Pages and items are the answers
// every repetition must repeat.
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "platform/core/File.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <sstream>

namespace {

const std::string kAmostra = std::string(ERP_SHARED_REF) + "/nfe-samples/nfe-55-layout4.xml";

// The sample's XML with its item repeated up to n items, each with a code and lot of its own.
std::string xmlComItens(int itens) {
    std::string xml = platform::readRegularFile(kAmostra).bytes;
    const std::size_t inicio = xml.find("<det nItem=\"1\">");
    const std::size_t fim = xml.find("</det>", inicio) + 6;
    const std::string modelo = xml.substr(inicio, fim - inicio);
    std::string dets;
    for (int i = 1; i <= itens; ++i) {
        std::string d = modelo;
        d.replace(0, 15, "<det nItem=\"" + std::to_string(i) + "\">");
        const std::size_t c = d.find("<cProd>"), cf = d.find("</cProd>");
        d.replace(c + 7, cf - c - 7, "PROD" + std::to_string(i));
        dets += d;
    }
    return xml.replace(inicio, fim - inicio, dets);
}

std::map<long, double>& tempoLeitura() {
    static std::map<long, double> t;  // seconds per read, by items
    return t;
}

// The floor: the n-item note's XML read into the document model.
void LeituraXML(benchmark::State& state) {
    const std::string xml = xmlComItens(static_cast<int>(state.range(0)));
    int itens = 0;
    const auto antes = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nfe::TNFe n;
        n.SetXMLString(xml);
        itens = n.Det.Count();
        benchmark::DoNotOptimize(itens);
    }
    const std::chrono::duration<double> gasto = std::chrono::steady_clock::now() - antes;
    tempoLeitura()[state.range(0)] = gasto.count() / static_cast<double>(state.iterations());
    state.counters["itens"] = itens;
}
BENCHMARK(LeituraXML)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);

// The DANFE of the same note to PDF (layout and export): pages per second.
void DanfePDF(benchmark::State& state) {
    nfe::TNFe n;
    n.SetXMLString(xmlComItens(static_cast<int>(state.range(0))));
    nfe::TVuziNFeDANFEFR d;
    d.FastFile() = std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates/DANFE.fr3";
    std::size_t paginas = 0;
    const auto antes = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::ostringstream out;
        d.ImprimirDANFEPDF(&out, &n);
        paginas = d.Engine().frxReport().Prepared().Pages.size();
        benchmark::DoNotOptimize(out.str().size());
    }
    const std::chrono::duration<double> gasto = std::chrono::steady_clock::now() - antes;
    const double porIteracao = gasto.count() / static_cast<double>(state.iterations());
    state.counters["itens"] = n.Det.Count();
    state.counters["paginas"] = static_cast<double>(paginas);
    state.counters["paginas_s"] =
        benchmark::Counter(static_cast<double>(paginas), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ms_pagina"] = porIteracao * 1000 / static_cast<double>(paginas);
    state.counters["ms_item"] = porIteracao * 1000 / n.Det.Count();
    if (auto t = tempoLeitura().find(state.range(0)); t != tempoLeitura().end() && t->second > 0)
        state.counters["x_leitura"] = porIteracao / t->second;
}
BENCHMARK(DanfePDF)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
