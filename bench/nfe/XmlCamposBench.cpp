// Writing and re-reading 100,000 fields with TGerador and TLeitor, beside libxml2's own parse
// of the same text in the same run (the baseline).
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"

using namespace nfe;
using enum TpcnTipoCampo;

namespace {

constexpr int kItens = 5000;
// Must match the wCampo calls in EscreverItem and the rCampo calls in BM_TLeitor_Ler, 20 each. It
// feeds only the reported items per second, so adding a field in one place means changing all
// three.
constexpr int kCamposPorItem = 20;  // 100,000 fields in all

// Values vary with i so that items differ: item 1 has qCom 13.5 and vProd 39.27, item 5000 has
// 5012.5 and 196350. Groups are closed by a name with a leading slash, the inner one first.
void EscreverItem(TGerador& g, int i) {
    g.wGrupo("det nItem=\"" + std::to_string(i) + "\"", "H01");
    g.wGrupo("prod", "I01");
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, "PROD-" + std::to_string(i));
    g.wCampo(tcStr, "I03", "cEAN", 0, 14, 1, "7893049207584");
    // The text holds a non-ASCII letter and an ampersand, which XML does not allow bare in text.
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, "Produto de teste número " + std::to_string(i) + " & cia");
    g.wCampo(tcStr, "I05", "NCM", 2, 8, 1, "22030000");
    g.wCampo(tcInt, "I08", "CFOP", 4, 4, 1, 5102);
    g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, "UN");
    g.wCampo(tcDe4, "I10", "qCom", 1, 15, 1, 12.5 + i);
    g.wCampo(tcDe10, "I10a", "vUnCom", 1, 21, 1, 3.1415926535);
    g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, 39.27 * i);
    g.wCampo(tcStr, "I12", "cEANTrib", 0, 14, 1, "7893049207584");
    g.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, "UN");
    g.wCampo(tcDe4, "I14", "qTrib", 1, 15, 1, 12.5 + i);
    g.wCampo(tcDe10, "I14a", "vUnTrib", 1, 21, 1, 3.1415926535);
    g.wCampo(tcDe2, "I15", "vFrete", 1, 15, 0, 1.5);
    g.wCampo(tcDe2, "I17", "vDesc", 1, 15, 0, 0.25);
    g.wCampo(tcInt, "I17b", "indTot", 1, 1, 1, 1);
    g.wCampo(tcStr, "I18", "xPed", 1, 15, 0, "PED" + std::to_string(i));
    g.wCampo(tcInt, "I19", "nItemPed", 1, 6, 0, i);
    g.wCampo(tcDatHor, "I20", "dFab", 19, 19, 1, platform::makeTimestamp(2024, 2, 29, 8, 30, 0));
    g.wCampo(tcStr, "I21", "nFCI", 0, 36, 0, "12232531-74B2-4FDD-87A6-CF0D285B5DAB");
    g.wGrupo("/prod");
    g.wGrupo("/det");
}

std::string Documento() {
    TGerador g;
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    for (int i = 1; i <= kItens; ++i) EscreverItem(g, i);
    g.wGrupo("/NFe");
    return g.ArquivoFormatoXML;
}

const std::string& TextoFixo() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and both readers get identical bytes.
    static const std::string texto = Documento();
    return texto;
}

void BM_TGerador_Escrever(benchmark::State& state) {
    for (auto _ : state) {
        std::string xml = Documento();
        benchmark::DoNotOptimize(xml.data());
    }
    // iterations() is a 64-bit count and comes first, so the whole product is computed in 64 bits.
    // One pass adds 5000 * 20 = 100,000 items.
    state.SetItemsProcessed(state.iterations() * kItens * kCamposPorItem);
    // TextoFixo is called after the loop, so a first build of the text here stays out of the
    // measured time.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TextoFixo().size()));
}

void BM_TLeitor_Ler(benchmark::State& state) {
    const std::string& texto = TextoFixo();
    for (auto _ : state) {
        // A new reader for each pass, so no position carries over; handing it the text is timed
        // too.
        TLeitor l;
        l.Arquivo = texto;
        double soma = 0;
        // Items count from 1, and the first empty result ends the loop: with 5,000 items found,
        // call 5,001 stops it.
        for (int i = 1; !l.rExtrai(1, "det", "", i).empty(); ++i) {
            // rCampo is given only a type and a tag, so the item it reads depends on the rExtrai
            // calls made before it.
            l.rExtrai(2, "prod");
            soma += l.rCampo(tcStr, "cProd").AsString().size();
            soma += l.rCampo(tcStr, "cEAN").AsString().size();
            soma += l.rCampo(tcStr, "xProd").AsString().size();
            soma += l.rCampo(tcStr, "NCM").AsString().size();
            soma += l.rCampo(tcInt, "CFOP").AsInteger();
            soma += l.rCampo(tcStr, "uCom").AsString().size();
            soma += l.rCampo(tcDe4, "qCom").AsDouble();
            soma += l.rCampo(tcDe10, "vUnCom").AsDouble();
            soma += l.rCampo(tcDe2, "vProd").AsDouble();
            soma += l.rCampo(tcStr, "cEANTrib").AsString().size();
            soma += l.rCampo(tcStr, "uTrib").AsString().size();
            soma += l.rCampo(tcDe4, "qTrib").AsDouble();
            soma += l.rCampo(tcDe10, "vUnTrib").AsDouble();
            soma += l.rCampo(tcDe2, "vFrete").AsDouble();
            soma += l.rCampo(tcDe2, "vDesc").AsDouble();
            soma += l.rCampo(tcInt, "indTot").AsInteger();
            soma += l.rCampo(tcStr, "xPed").AsString().size();
            soma += l.rCampo(tcInt, "nItemPed").AsInteger();
            soma += platform::toPascalDateTime(l.rCampo(tcDatHor, "dFab").AsDateTime());
            soma += l.rCampo(tcStr, "nFCI").AsString().size();
        }
        // The sum of lengths and values uses every field's result, which keeps the compiler from
        // dropping the reads.
        benchmark::DoNotOptimize(soma);
    }
    state.SetItemsProcessed(state.iterations() * kItens * kCamposPorItem);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texto.size()));
}

// Baseline: libxml2 parses the same text into a tree (no network, no DTD) and frees it.
void BM_Libxml2_Analisar(benchmark::State& state) {
    const std::string& texto = TextoFixo();
    for (auto _ : state) {
        // The file name only labels the document; the bytes come from memory. The length parameter
        // is an int, hence the cast.
        xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        // Freed inside the loop, so releasing the tree is timed and trees do not pile up across
        // passes.
        xmlFreeDoc(doc);
    }
    // The same item count as the other two makes the rates comparable, though this pass converts
    // no field to a number or date.
    state.SetItemsProcessed(state.iterations() * kItens * kCamposPorItem);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texto.size()));
}

BENCHMARK(BM_TGerador_Escrever)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TLeitor_Ler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Analisar)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
