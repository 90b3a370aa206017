// Writing a 500-item NF-e with TNFeW (key, identification, parties, items with their products and
// ICMS, PIS and COFINS), beside the floor of the same run: libxml2's streaming writer writing the
// same elements, attributes, namespace and field texts, taken once from the written document, into
// memory. The floor formats no number and checks no field. Both run under the host's heap policy, set
// before anything else, so that neither gains from the state the heap is left in. The floor streams
// rather than building a tree: a tree built and freed beside the writer's passes ran 6 to 20 ms from
// one process to the next with the heap's state, while the writer stayed at its time. Each pass of the
// benchmark runs the floor and then the writer, each timed by itself in the thread's CPU time, so both
// see the same machine at the same moments; the ratio ("x_piso") is the writer's timed passes over the
// floor's timed passes of the reported run (Google Benchmark's shorter estimation runs count in
// neither), printed only when every pass wrote the same document and the floor the same bytes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <string_view>
#include <vector>

#include "nfe/model/NFeW.h"
#include "bench/HeapPolicyMain.h"

using namespace nfe;
using platform::Currency;

namespace {

constexpr int kItens = 500;

std::unique_ptr<TNFe> Documento() {
    auto nfe = std::make_unique<TNFe>();
    nfe->infNFe.SetVersao(4.0);
    TIde& ide = nfe->Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = "VENDA DE MERCADORIA";
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 1001;
    ide.dEmi = platform::makeTimestamp(2024, 3, 15, 10, 20, 30);
    ide.tpNF = TpcnTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = TpcnTipoImpressao::tiRetrato;
    ide.verProc = "Quenzo 1.0";
    TEmit& emit = nfe->Emit;
    emit.CNPJCPF = "11222333000181";
    emit.xNome = "EMPRESA EMITENTE LTDA";
    emit.EnderEmit.xLgr = "RUA DAS FLORES";
    emit.EnderEmit.nro = "100";
    emit.EnderEmit.xBairro = "CENTRO";
    emit.EnderEmit.cMun = 3550308;
    emit.EnderEmit.xMun = "SAO PAULO";
    emit.EnderEmit.UF = "SP";
    emit.EnderEmit.CEP = 1001000;
    emit.IE = "110042490114";
    TDest& dest = nfe->Dest;
    dest.CNPJCPF = "45997418000153";
    dest.xNome = "CLIENTE DESTINATARIO SA";
    dest.EnderDest.xLgr = "AV PAULISTA";
    dest.EnderDest.nro = "1000";
    dest.EnderDest.xBairro = "BELA VISTA";
    dest.EnderDest.cMun = 3550308;
    dest.EnderDest.xMun = "SAO PAULO";
    dest.EnderDest.UF = "SP";
    dest.IE = "111222333444";
    for (int i = 1; i <= kItens; ++i) {
        TDetCollectionItem& det = nfe->Det.New();
        TProd& p = det.Prod;
        p.nItem = i;
        p.cProd = "PROD-" + std::to_string(i);
        p.cEAN = "7891000315507";
        p.xProd = "Produto de teste número " + std::to_string(i) + " & cia";
        p.NCM = "21069090";
        p.CEST = "0100100";
        p.CFOP = "5102";
        p.uCom = "UN";
        p.qCom = Currency::fromDouble(12.5 + i);
        p.vUnCom = 3.1415926535;
        p.vProd = Currency::fromDouble(39.27 * i);
        p.cEANTrib = p.cEAN;
        p.uTrib = "UN";
        p.qTrib = p.qCom;
        p.vUnTrib = p.vUnCom;
        p.vDesc = Currency::fromDouble(0.25);
        p.xPed = "PED" + std::to_string(i);
        p.nItemPed = std::to_string(i);
        det.Imposto.vTotTrib = Currency::fromDouble(1.5);
        TICMS& icms = det.Imposto.ICMS;
        icms.orig = TpcnOrigemMercadoria::oeNacional;
        icms.CST = TpcnCSTIcms::cst00;
        icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
        icms.vBC = p.vProd;
        icms.pICMS = Currency::fromDouble(18);
        icms.vICMS = Currency::fromDouble(39.27 * i * 0.18);
        TPIS& pis = det.Imposto.PIS;
        pis.CST = TpcnCstPis::pis01;
        pis.vBC = p.vProd;
        pis.pPIS = Currency::fromDouble(1.65);
        pis.vPIS = Currency::fromDouble(39.27 * i * 0.0165);
        TCOFINS& cofins = det.Imposto.COFINS;
        cofins.CST = TpcnCstCofins::cof01;
        cofins.vBC = p.vProd;
        cofins.pCOFINS = Currency::fromDouble(7.6);
        cofins.vCOFINS = Currency::fromDouble(39.27 * i * 0.076);
        det.infAdProd = "Lote " + std::to_string(i);
    }
    return nfe;
}

const std::string& TextoFixo() {
    static const std::string texto = [] {
        auto nfe = Documento();
        TNFeW w(*nfe);
        w.GerarXml();
        return w.Gerador.ArquivoFormatoXML;
    }();
    return texto;
}

// The thread's CPU seconds: on a machine others keep busy, a pass's wall time holds their work too.
double SegundosDeCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The written document's tree as plain texts, so that the floor only builds and serialises.
struct NoPronto {
    std::string nome;
    std::string xmlns;  // the element's own default namespace
    std::vector<std::pair<std::string, std::string>> atributos;
    std::string texto;  // a leaf's text
    std::vector<NoPronto> filhos;
};

NoPronto Copiar(const xmlNode* n) {
    NoPronto p;
    p.nome = reinterpret_cast<const char*>(n->name);
    for (const xmlNs* ns = n->nsDef; ns; ns = ns->next) p.xmlns = reinterpret_cast<const char*>(ns->href);
    for (const xmlAttr* a = n->properties; a; a = a->next) {
        xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        p.atributos.emplace_back(reinterpret_cast<const char*>(a->name), reinterpret_cast<const char*>(v));
        xmlFree(v);
    }
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) p.filhos.push_back(Copiar(c));
        else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            p.texto += reinterpret_cast<const char*>(c->content);
    }
    return p;
}

const NoPronto& ArvorePronta() {
    static const NoPronto arvore = [] {
        const std::string& texto = TextoFixo();
        xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        NoPronto p = Copiar(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
        return p;
    }();
    return arvore;
}

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

void Escrever(xmlTextWriter* w, const NoPronto& p) {
    xmlTextWriterStartElement(w, X(p.nome));
    if (!p.xmlns.empty()) xmlTextWriterWriteAttribute(w, X(std::string("xmlns")), X(p.xmlns));
    for (const auto& [nome, valor] : p.atributos) xmlTextWriterWriteAttribute(w, X(nome), X(valor));
    if (!p.texto.empty()) xmlTextWriterWriteString(w, X(p.texto));
    for (const auto& f : p.filhos) Escrever(w, f);
    xmlTextWriterEndElement(w);
}

// One floor pass: the document streamed from the ready texts into memory; the bytes written.
std::size_t PassadaDoPiso(const NoPronto& raiz) {
    xmlBuffer* b = xmlBufferCreate();
    xmlTextWriter* w = xmlNewTextWriterMemory(b, 0);
    xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
    Escrever(w, raiz);
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    const auto n = static_cast<std::size_t>(xmlBufferLength(b));
    benchmark::DoNotOptimize(xmlBufferContent(b));
    xmlBufferFree(b);
    return n;
}

void BM_TNFeW_GerarXml500ItensTributados(benchmark::State& state) {
    const NoPronto& raiz = ArvorePronta();
    const std::size_t bytesDoPiso = PassadaDoPiso(raiz);
    auto nfe = Documento();
    TNFeW w(*nfe);
    int diferentes = 0;
    double escritor = 0, piso = 0;
    for (auto _ : state) {
        double t = SegundosDeCpu();
        if (PassadaDoPiso(raiz) != bytesDoPiso) ++diferentes;
        piso += SegundosDeCpu() - t;
        t = SegundosDeCpu();
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.data());
        const double passada = SegundosDeCpu() - t;
        escritor += passada;
        state.SetIterationTime(passada);
        if (w.Gerador.ArquivoFormatoXML != TextoFixo()) ++diferentes;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["diferentes"] = diferentes;
    state.counters["piso_ms"] = piso * 1000 / n;
    if (diferentes == 0 && piso > 0) state.counters["x_piso"] = escritor / piso;
    state.counters["bytes_out"] = static_cast<double>(w.Gerador.ArquivoFormatoXML.size());
    state.counters["bytes_piso"] = static_cast<double>(bytesDoPiso);
    state.SetItemsProcessed(state.iterations() * kItens);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TextoFixo().size()));
}

BENCHMARK(BM_TNFeW_GerarXml500ItensTributados)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return MainUnderHeapPolicy(argc, argv); }
