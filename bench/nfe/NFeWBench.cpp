// Writing a 990-item NF-e with TNFeW (key, identification, parties, items and products), beside
// libxml2 parsing the same document in the same run (the baseline).
#include <benchmark/benchmark.h>

#include <memory>

#include "AnaliseLibxml2.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using platform::Currency;

namespace {

constexpr int kItens = 990;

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

void BM_TNFeW_GerarXml990Itens(benchmark::State& state) {
    auto nfe = Documento();
    TNFeW w(*nfe);
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.data());
    }
    state.SetItemsProcessed(state.iterations() * kItens);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TextoFixo().size()));
}

void BM_Libxml2_Analisar990Itens(benchmark::State& state) {
    nfebench::MedirAnaliseLibxml2(state, TextoFixo(), kItens);
}

BENCHMARK(BM_TNFeW_GerarXml990Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Analisar990Itens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
