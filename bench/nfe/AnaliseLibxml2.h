#pragma once
// The baseline of the NF-e benchmarks: libxml2 parses the same text into a tree (no network, no
// DTD) and frees it, in the same run as what is measured beside it.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <cstdint>
#include <string>

namespace nfebench {

inline void MedirAnaliseLibxml2(benchmark::State& state, const std::string& texto, int itens) {
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetItemsProcessed(state.iterations() * itens);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texto.size()));
}

}  // namespace nfebench
