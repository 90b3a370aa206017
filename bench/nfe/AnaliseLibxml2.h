#pragma once
// The floor of the NF-e reader: libxml2 parses the same text into a tree (no network, no DTD),
// then one walk touches every element once (its name, and the length of each of its texts, as
// any reader taking the values must), and frees the tree. Each iteration's thread CPU time is
// kept so that what is measured beside it can state its ratio to the floor of the same run.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace nfebench {

inline double CpuSegundos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Thread CPU seconds of one floor iteration, from the last floor run.
inline double& CpuDoPiso() {
    static double segundos = 0;
    return segundos;
}

struct Percurso {
    std::int64_t elementos = 0;
    std::int64_t bytesTexto = 0;
};

inline Percurso Percorrer(const xmlNode* raiz) {
    Percurso p;
    const xmlNode* no = raiz->children;
    while (no) {
        if (no->type == XML_ELEMENT_NODE) {
            ++p.elementos;
            benchmark::DoNotOptimize(no->name[0]);
            if (no->children) {
                no = no->children;
                continue;
            }
        } else if (no->type == XML_TEXT_NODE && no->content) {
            p.bytesTexto += xmlStrlen(no->content);
        }
        while (no && !no->next) {
            no = no->parent;
            if (no == raiz) no = nullptr;
        }
        if (no) no = no->next;
    }
    return p;
}

inline void MedirAnaliseLibxml2(benchmark::State& state, const std::string& texto, int itens) {
    Percurso p;
    const double cpu0 = CpuSegundos();
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        p = Percorrer(reinterpret_cast<const xmlNode*>(doc));
        benchmark::DoNotOptimize(p);
        xmlFreeDoc(doc);
    }
    CpuDoPiso() = (CpuSegundos() - cpu0) / static_cast<double>(state.iterations());
    state.counters["elements"] = static_cast<double>(p.elementos);
    state.counters["text_bytes"] = static_cast<double>(p.bytesTexto);
    state.SetItemsProcessed(state.iterations() * itens);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texto.size()));
}

}  // namespace nfebench
