// Reading a 990-item NF-e into the model with TNFeR (every item with its product and taxes),
// beside the floor of the same run: libxml2 parsing the same text and one walk touching every
// element once (the reader parses with libxml2 first and then fills the model). The reader's
// "x_floor" is its thread CPU time over the floor's; "vProd_sum" and "items" are its answers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AnaliseLibxml2.h"
#include "nfe/model/NFeR.h"

using namespace nfe;

namespace {

// The document builder, the check on the number of items read and the items-per-second rate all
// use this count. The totals written in Texto() are fixed text worked out for 990, so they have to
// change with it.
constexpr int kItens = 990;

// Builds one det element by plain concatenation, so the text has to be escaped already: the
// ampersand is written as an entity. The two hex escapes are the UTF-8 bytes of one accented
// letter; the second ends only because "m" is not a hex digit. The closing newline becomes a
// whitespace text node, which the floor's walk counts in its text bytes.
std::string Item(int n) {
    const std::string i = std::to_string(n);
    return "<det nItem=\"" + i + "\"><prod><cProd>PROD-" + i +
           "</cProd><cEAN>7891000315507</cEAN>"
           "<xProd>Produto de teste n\xC3\xBAmero " +
           i +
           " &amp; cia</xProd><NCM>21069090</NCM><CEST>0100100</CEST>"
           "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>13.5000</qCom><vUnCom>3.1415926535</vUnCom><vProd>42.41</vProd>"
           "<cEANTrib>7891000315507</cEANTrib><uTrib>UN</uTrib><qTrib>13.5000</qTrib><vUnTrib>3.1415926535</vUnTrib>"
           "<vDesc>0.25</vDesc><indTot>1</indTot><xPed>PED" +
           i + "</xPed><nItemPed>" + i +
           "</nItemPed></prod>"
           "<imposto><vTotTrib>1.50</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>"
           "<vBC>42.41</vBC><pICMS>18.0000</pICMS><vICMS>7.63</vICMS></ICMS00></ICMS>"
           "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>42.41</vBC><pIPI>5.0000</pIPI><vIPI>2.12</vIPI></IPITrib></IPI>"
           "<PIS><PISAliq><CST>01</CST><vBC>42.41</vBC><pPIS>1.6500</pPIS><vPIS>0.70</vPIS></PISAliq></PIS>"
           "<COFINS><COFINSAliq><CST>01</CST><vBC>42.41</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>3.22</vCOFINS>"
           "</COFINSAliq></COFINS></imposto><infAdProd>Lote " +
           i + "</infAdProd></det>\n";
}

// Built on the first call and kept, so both benchmarks read the same bytes. Each calls it before
// taking its first CPU reading, which keeps the building out of the measured time.
const std::string& Texto() {
    static const std::string texto = [] {
        std::string x =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
            "<infNFe versao=\"4.00\" Id=\"NFe35240311222333000181550010000010011123456780\">"
            "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>"
            "<nNF>1001</nNF><dhEmi>2024-03-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
            "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>"
            "<indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>Quenzo 1.0</verProc></ide>"
            "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA EMITENTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
            "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
            "<CEP>01001000</CEP></enderEmit><IE>110042490114</IE><CRT>3</CRT></emit>"
            "<dest><CNPJ>45997418000153</CNPJ><xNome>CLIENTE DESTINATARIO SA</xNome><enderDest><xLgr>AV PAULISTA</xLgr>"
            "<nro>1000</nro><xBairro>BELA VISTA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
            "</enderDest><indIEDest>1</indIEDest><IE>111222333444</IE></dest>\n";
        for (int n = 1; n <= kItens; ++n) x += Item(n);
        // The totals agree with the items: 990 x 42.41 = 41985.90, 990 x 7.63 = 7553.70, and
        // 41985.90 plus 990 x 2.12 of IPI gives 44084.70.
        x += "<total><ICMSTot><vBC>41985.90</vBC><vICMS>7553.70</vICMS><vProd>41985.90</vProd><vNF>44084.70</vNF>"
             "</ICMSTot></total><transp><modFrete>9</modFrete></transp>"
             "<pag><detPag><tPag>15</tPag><vPag>44084.70</vPag></detPag></pag>"
             "<infAdic><infCpl>Documento de medida</infCpl></infAdic></infNFe></NFe>";
        return x;
    }();
    return texto;
}

void BM_Libxml2_AnalisarEPercorrer990Itens(benchmark::State& state) {
    nfebench::MedirAnaliseLibxml2(state, Texto(), kItens);
}

// One model and one reader serve every pass, so a pass after the first also pays for replacing the
// items the previous one left.
void BM_TNFeR_LerXml990Itens(benchmark::State& state) {
    auto nfe = std::make_unique<TNFe>();
    TNFeR r(*nfe);
    r.Leitor.Arquivo = Texto();
    const double cpu0 = nfebench::CpuSegundos();
    for (auto _ : state) {
        r.LerXml();
        benchmark::DoNotOptimize(nfe->Det.Count());
    }
    const double cpu = (nfebench::CpuSegundos() - cpu0) / static_cast<double>(state.iterations());
    // Looks at the model as the last pass left it. Items piling up from pass to pass would show
    // here too, as 1980 after two passes.
    if (nfe->Det.Count() != kItens) state.SkipWithError("itens não lidos");
    std::int64_t soma = 0;
    // Adds the raw integers and scales once at the end, so no rounding builds up: 42.41 is 424100
    // raw, and 990 of them give 419859000, or 41985.90.
    for (int i = 0; i < nfe->Det.Count(); ++i) soma += nfe->Det[i].Prod.vProd.raw();
    state.counters["items"] = nfe->Det.Count();
    state.counters["vProd_sum"] = static_cast<double>(soma) / 10000.0;
    // The floor's time stays zero when its benchmark has not run in this process, for example when
    // a filter leaves it out; the ratio is then omitted.
    if (nfebench::CpuDoPiso() > 0) state.counters["x_floor"] = cpu / nfebench::CpuDoPiso();
    state.SetItemsProcessed(state.iterations() * kItens);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Texto().size()));
}

// The floor first: the reader states its ratio to the floor's last run.
BENCHMARK(BM_Libxml2_AnalisarEPercorrer990Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TNFeR_LerXml990Itens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
