// The NF-e TXT layout: the templates of each version and the records a written document gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "DocumentosLeitura.h"
#include "ModelosNFe.h"
#include "nfe/model/LayoutTXT.h"
#include "nfe/model/NFeR.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using namespace nfetest;

namespace {

// The layout's lines, without their LF CR.
std::vector<std::string> Linhas(const std::string& layout) {
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = layout.find("\n\r", inicio)) != std::string::npos; inicio = fim + 2)
        linhas.push_back(layout.substr(inicio, fim - inicio));
    EXPECT_EQ(inicio, layout.size()) << "text after the last line break";
    return linhas;
}

TEST(LayoutTXT, LinesPerVersion) {
    const struct {
        const char* versao;
        std::size_t linhas;
        const char* primeira;
        const char* segunda;
    } casos[] = {
        {"4.00", 130, "<B>       NOTA FISCAL|1", "<B01>     A|4.00|^ID^"},
        {"3.10", 118, "<B>       NOTA FISCAL|1", "<B01>     A|3.10|^ID^"},
        {"2.00", 105, "<B01>       NOTA FISCAL|1", "<B01>     A|2.00|^ID^"},
        {"1.10", 87, "<B01>       NOTA FISCAL|1", "<B01>     A|1.10|^ID^"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        const std::string layout = ObterLayoutTXT(c.versao);
        const std::vector<std::string> linhas = Linhas(layout);
        ASSERT_EQ(linhas.size(), c.linhas);
        EXPECT_EQ(linhas[0], c.primeira);
        EXPECT_EQ(linhas[1], c.segunda);
        // Upper case throughout; no line break other than the LF CR that ends each line.
        EXPECT_EQ(std::count_if(layout.begin(), layout.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }), 0);
        EXPECT_EQ(std::count(layout.begin(), layout.end(), '\n'), static_cast<long>(c.linhas));
        EXPECT_EQ(std::count(layout.begin(), layout.end(), '\r'), static_cast<long>(c.linhas));
        for (const std::string& l : linhas) {
            EXPECT_EQ(l.front(), '<') << l;
            EXPECT_NE(l.find('>'), std::string::npos) << l;
        }
    }
}

TEST(LayoutTXT, OtherVersionTextsHaveNoLayout) {
    for (const char* versao : {"4.0", "4.01", "", "3.1", "2", " 4.00", "4.00 "})
        EXPECT_EQ(ObterLayoutTXT(versao), "") << versao;
}

TEST(LayoutTXT, RecordsAsTheTemplatesGiveThem) {
    const std::string v400 = ObterLayoutTXT("4.00");
    const std::string v310 = ObterLayoutTXT("3.10");
    const std::string v200 = ObterLayoutTXT("2.00");
    // Fields end in the diaeresis mark; the record of cana is named ZB, like that of compra.
    EXPECT_NE(v400.find("<ZC>     ZB|SAFRA\u00a8|REF\u00a8|QTOTMES\u00a8"), std::string::npos);
    EXPECT_NE(v400.find("<ZB>     ZB|XNEMP\u00a8|XPED\u00a8|XCONT\u00a8\n\r"), std::string::npos);
    EXPECT_NE(v310.find("<ZC>     ZB|SAFRA\u00a8"), std::string::npos);
    EXPECT_NE(v400.find("<N01>     N|\n\r"), std::string::npos);  // a record without fields
    EXPECT_NE(v310.find("<N01>     N\n\r"), std::string::npos);
    EXPECT_NE(v400.find("<YA01A>YA01|INDPAG\u00a8|TPAG\u00a8|VPAG\u00a8\n\r"), std::string::npos);  // no blanks
    EXPECT_NE(v400.find("<I05A> I05A|NVE\u00a8\n\r"), std::string::npos);
    EXPECT_NE(v200.find("<ZA01>   ZA|UFEMBARQ\u00a8|XLOCEMBARQ\u00a8\n\r"), std::string::npos);
    EXPECT_EQ(v400.find("<ZA01>"), std::string::npos);
    // The last line of each version.
    EXPECT_TRUE(v400.ends_with("<ZD07> ZD07|IDCSRT\u00a8|HASHCSRT\u00a8\n\r"));
    EXPECT_TRUE(v310.ends_with("<ZC10> ZC10|XDED\u00a8|VDED\u00a8\n\r"));
    EXPECT_TRUE(ObterLayoutTXT("1.10").ends_with("<ZB01>   ZB|XNEMP\u00a8|XPED\u00a8|XCONT\u00a8\n\r"));
}

// A written 4.00 document with the TXT asked for: each group written brings its records, with
// the fields written in their places, the record names back in their case, the Id in "A".
TEST(LayoutTXT, WrittenDocumentGivesTheRecordsOfItsGroups) {
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe);
    PreencherVeiculo(nfe.Det[0].Prod.veicProd);
    Assinar(nfe);
    TNFeW w(nfe);
    w.Opcoes.GerarTXTSimultaneamente = true;
    ASSERT_TRUE(w.GerarXml());

    std::vector<std::string> registros;
    std::istringstream txt(w.Gerador.ArquivoFormatoTXT);
    for (std::string linha; std::getline(txt, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (!linha.empty()) registros.push_back(linha);
    }
    const std::string chave = nfe.infNFe.ID.substr(3);
    ASSERT_GE(registros.size(), 9u) << w.Gerador.ArquivoFormatoTXT;
    EXPECT_EQ(registros[0], "A|4.00|NFe" + chave);
    EXPECT_EQ(registros[1],
              "B|35|12345678|VENDA DE MERCADORIA|55|1|1001|2024-03-15T10:20:30-03:00|"
              "2024-03-15T11:00:00-03:00|1|1|3550308|1|1|" +
                  chave.substr(43) + "|1|1|0|1|0|Quenzo 1.0||");
    EXPECT_EQ(registros[2].substr(0, 2), "C|");
    EXPECT_EQ(registros[3], std::string("C02|") + kCNPJEmitente);
    EXPECT_EQ(registros[4].substr(0, 4), "C05|");
    EXPECT_EQ(registros[5].substr(0, 2), "E|");
    EXPECT_EQ(registros[6], std::string("E02|") + kCNPJDestinatario);
    EXPECT_EQ(registros[7].substr(0, 4), "E05|");
    EXPECT_EQ(registros[8], "H|1|");
    const auto tem = [&](std::string_view inicio) {
        return std::any_of(registros.begin(), registros.end(),
                           [&](const std::string& r) { return r.starts_with(inicio); });
    };
    EXPECT_TRUE(tem("I|"));
    EXPECT_TRUE(tem("JA|1|"));  // the vehicle record
    EXPECT_TRUE(tem("M|"));
    EXPECT_FALSE(tem("NOTA FISCAL"));  // its marker B names no group of the writer
    EXPECT_FALSE(tem("C02a|"));        // a record with no field written is dropped
    for (const std::string& r : registros) {
        EXPECT_EQ(r.find('\xC2'), std::string::npos) << r;  // no placeholder left
        EXPECT_EQ(r.find('<'), std::string::npos) << r;     // no marker left
    }

    TNFeW semTXT(nfe);
    ASSERT_TRUE(semTXT.GerarXml());
    EXPECT_EQ(semTXT.Gerador.ArquivoFormatoTXT, "");
    EXPECT_EQ(semTXT.Gerador.ArquivoFormatoXML, w.Gerador.ArquivoFormatoXML);
}

// The complete document (every group) written with the TXT: each item's records come from its own
// groups, and the records whose group id no group of the writer carries never appear.
TEST(LayoutTXT, CompleteDocumentRecordsPerItemAndTheRecordsNoGroupBrings) {
    auto documento = std::make_unique<TNFe>();
    TNFeR r(*documento);
    r.Leitor.Arquivo = DocumentoCompleto();
    ASSERT_TRUE(r.LerXml());
    TNFeW w(*documento);
    w.Opcoes.GerarTXTSimultaneamente = true;
    w.GerarXml();

    // Record names, and per item ("H" begins one) the records of its groups.
    std::vector<std::string> nomes;
    std::vector<std::vector<std::string>> itens;
    std::istringstream txt(w.Gerador.ArquivoFormatoTXT);
    for (std::string linha; std::getline(txt, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.empty()) continue;
        const std::string nome = linha.substr(0, linha.find('|'));
        nomes.push_back(nome);
        if (nome == "H") itens.emplace_back();
        if (!itens.empty() && (nome == "L" || nome == "LA" || nome == "LA11" || nome == "JA" || nome == "K"))
            itens.back().push_back(linha);
    }
    ASSERT_EQ(itens.size(), 4u);
    EXPECT_EQ(itens[0], std::vector<std::string>{"K|1234567890123||25.90"});
    EXPECT_EQ(itens[1], std::vector<std::string>{"LA11|1|2|3|100.000|1100.000"});  // fuel: no arms record
    EXPECT_EQ(itens[2].size(), 1u);
    EXPECT_EQ(itens[3], (std::vector<std::string>{"L|0|A1|C1|Pistola calibre 380", "L|1|A2|C2|Revolver calibre 38"}));
    for (const char* presente :
         {"A",    "B",    "C",   "D",   "E",   "F",    "G",    "I18", "I25", "I50", "I52",  "I80",
          "N10a", "N10b", "O07", "O10", "Q02", "R",    "T",    "U",   "UA",  "UA3", "W02",  "W17",
          "W23",  "X11",  "X22", "X26", "Y07", "YA01", "YA04", "Z04", "Z07", "Z10", "ZC04", "ZC10"})
        EXPECT_NE(std::find(nomes.begin(), nomes.end(), presente), nomes.end()) << presente;
    // The document has references, fuel, the ICMS of the destination state, the change, exports,
    // a purchase, sugar cane and a technical responsible; the 4.00 records of these name group ids
    // that no group carries (the writer's are B12a..B20j, L01, NA01, ZA01, ZB01, ZC01, #081), and
    // NVE, CEST, RECOPI, vagao, balsa, the destination-state totals and vTroco are fields.
    for (const char* ausente :
         {"NOTA FISCAL", "BA02", "BA03", "BA10", "BA13", "BA14", "BA20", "I05a", "I05c", "LA",   "LA07", "LB",
          "NA",          "W04c", "W04e", "W04g", "X25a", "X25b", "YA09", "ZA",   "ZB",   "ZD01", "ZD07", "X33"})
        EXPECT_EQ(std::find(nomes.begin(), nomes.end(), ausente), nomes.end()) << ausente;
}

}  // namespace
