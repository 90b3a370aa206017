// DANFE of a large NF-e: the PDF of the shipped template beside reading the same document's XML,
// and the layout alone beside the whole export.
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "platform/core/File.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

const std::string kAmostra = std::string(ERP_SHARED_REF) + "/nfe-samples/nfe-55-layout4.xml";

nfe::TNFe notaGrande(int itens) {
    nfe::TNFe n;
    n.SetXMLString(platform::readRegularFile(kAmostra).bytes);
    nfe::TDetCollectionItem modelo = n.Det[0];
    for (int i = 2; i <= itens; ++i) {
        auto& d = n.Det.New();
        d = modelo;
        d.Prod.nItem = i;
        d.Prod.cProd = "PROD" + std::to_string(i);
        d.infAdProd = "LOTE " + std::to_string(i) + "; VALIDADE 12/2030";
    }
    return n;
}

void configurar(nfe::TVuziNFeDANFEFR& d) {
    d.FastFile() = std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates/DANFE.fr3";
}

// Baseline: the reader over the sample (one item), the same work a call does before its DANFE.
void LeituraXML(benchmark::State& state) {
    std::string xml = platform::readRegularFile(kAmostra).bytes;
    for (auto _ : state) {
        nfe::TNFe n;
        n.SetXMLString(xml);
        benchmark::DoNotOptimize(n.Det.Count());
    }
}
BENCHMARK(LeituraXML)->Unit(benchmark::kMillisecond);

void DanfePreparacao(benchmark::State& state) {
    nfe::TNFe n = notaGrande(static_cast<int>(state.range(0)));
    nfe::TVuziNFeDANFEFR d;
    configurar(d);
    for (auto _ : state) benchmark::DoNotOptimize(d.Engine().PrepareReport(&n));
    state.counters["paginas"] = static_cast<double>(d.Engine().frxReport().Prepared().Pages.size());
}
BENCHMARK(DanfePreparacao)->Arg(1)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void DanfePDF(benchmark::State& state) {
    nfe::TNFe n = notaGrande(static_cast<int>(state.range(0)));
    nfe::TVuziNFeDANFEFR d;
    configurar(d);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        d.ImprimirDANFEPDF(&out, &n);
        bytes = out.str().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(DanfePDF)->Arg(1)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
