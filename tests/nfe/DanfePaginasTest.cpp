// DANFE pages looked at as a reader would: every word pdftotext -bbox finds lies inside its page
// and its box, no two words lie over each other, and every word of the source text reaches a page.
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "platform/core/File.h"
#include "tests/support/PaginasPdf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace nfe;
using platform::Currency;

namespace {

// The trailing slash matters, because the tests append a bare template name such as "DANFE.fr3"
// straight to this string.
const std::string kModelos = std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates/";

// Authorised in production: no watermark lies over the items.
TNFe notaAutorizada() {
    TNFe n;
    n.SetXMLString(platform::readRegularFile(std::string(ERP_SHARED_REF) + "/nfe-samples/nfe-55-layout4.xml").bytes);
    // The sample is a homologation note, so both settings are needed: the production environment
    // drops the "SEM VALOR FISCAL" marking, and a protocol number makes the note count as
    // authorised.
    n.Ide.tpAmb = TpcnTipoAmbiente::taProducao;
    n.procNFe.nProt = "143180000012345";
    return n;
}

// 120 lines of 3,610 characters in all, separated by ";" as the DANFE reads them; every word unique.
std::string observacaoLonga() {
    std::string t;
    for (int i = 1; i <= 120; ++i) {
        char linha[64];
        std::snprintf(linha, sizeof linha, "Linha %03d pedido P%03d obs", i, i);
        std::string l = linha;
        while (l.size() < (i < 120 ? 29u : 40u)) l += 'x';
        if (i > 1) t += ";";
        t += l;
    }
    return t;
}

// Holds the words read back from the PDF file, so the checks see what was really written and not
// what the report object meant to write.
struct Impressao {
    std::filesystem::path pdf;
    std::vector<testsupport::PaginaPdf> paginas;
};

// Prints one note and reads the result back. The caller keeps d alive afterwards, because the
// layout checks compare these pages with the prepared report that d still holds. The path is asked
// of d only after printing, when the file name is settled.
Impressao imprimir(TVuziNFeDANFEFR& d, TNFe& n, const testsupport::TempDir& dir, const std::string& nome) {
    d.SetPathPDF(dir.path().string());
    d.SetNomeDocumento(nome);
    d.ImprimirDANFEPDF(&n);
    Impressao i{d.ArquivoPDF(), testsupport::LerPaginasPdf(d.ArquivoPDF())};
    // Kept copies are filed under nome, so a later print with the same nome replaces the earlier
    // PDF, as happens with the two NFC-e templates.
    if (const char* keep = std::getenv("DANFE_KEEP")) {  // pages to look at
        testsupport::PaginasPng(i.pdf, keep);
        std::filesystem::copy_file(i.pdf, std::filesystem::path(keep) / i.pdf.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return i;
}

// Joins the words of one page, counted from 0, with a space after each. Searches can therefore
// span several words or demand a whole word by including the spaces. A page that does not exist
// throws through at().
std::string textoDe(const std::vector<testsupport::PaginaPdf>& paginas, std::size_t pagina) {
    std::string t;
    for (const auto& p : paginas.at(pagina).palavras) t += p.texto + " ";
    return t;
}

}  // namespace

TEST(DanfePaginas, LongAdditionalInformationPrintsWholeOnTwoPages) {
    TNFe n = notaAutorizada();
    n.InfAdic.infCpl = observacaoLonga();
    // Guards the fixture: the two-page result below depends on this exact length.
    ASSERT_EQ(n.InfAdic.infCpl.size(), 3610u);
    testsupport::TempDir dir("danfe-paginas");
    TVuziNFeDANFEFR d;
    d.FastFile() = kModelos + "DANFE.fr3";
    Impressao i = imprimir(d, n, dir, "longa");
    ASSERT_EQ(i.paginas.size(), 2u);
    // The ";" marks become line breaks on paper and are never printed, so they turn into spaces
    // here. Otherwise "obsxxxx;Linha" would be looked for as one word.
    std::string palavras = n.InfAdic.infCpl;
    for (char& c : palavras)
        if (c == ';') c = ' ';
    EXPECT_EQ(testsupport::PalavrasAusentes(i.paginas, palavras), std::vector<std::string>{});
    // Comparing with an empty list, instead of testing a flag, makes a failure print the offending
    // entries.
    EXPECT_EQ(testsupport::ConferirPaginas(i.paginas, d.Engine().frxReport().Prepared()), std::vector<std::string>{});
    // the second page repeats the issuer's block and goes on with the text
    EXPECT_NE(textoDe(i.paginas, 1).find("DANFE"), std::string::npos);
    EXPECT_NE(textoDe(i.paginas, 1).find("Linha 120"), std::string::npos);
    EXPECT_NE(textoDe(i.paginas, 1).find("FOLHA 2/2"), std::string::npos);
}

TEST(DanfePaginas, SimplesNacionalItemShowsOriginAndCsosnTaxBoxesAndEmptyVolumes) {
    TNFe n = notaAutorizada();
    n.Emit.CRT = TpcnCRT::crtSimplesNacional;
    // The item's tax code is printed as origin followed by CSOSN: origin 0 and CSOSN 202 give the
    // "0202" looked for below.
    auto& icms = n.Det[0].Imposto.ICMS;
    icms.orig = TpcnOrigemMercadoria::oeNacional;
    icms.CSOSN = TpcnCSOSNIcms::csosn202;
    n.Transp.Vol.Clear();
    n.Total.ICMSTot.vFCP = Currency::fromDouble(1.23);
    n.Total.ICMSTot.vICMSDeson = Currency::fromDouble(4.56);
    testsupport::TempDir dir("danfe-paginas");
    TVuziNFeDANFEFR d;
    d.FastFile() = kModelos + "DANFE.fr3";
    Impressao i = imprimir(d, n, dir, "simples");
    ASSERT_EQ(i.paginas.size(), 1u);
    std::string t = textoDe(i.paginas, 0);
    // The spaces on both sides keep the code from matching inside a longer number such as a key or
    // a barcode text.
    EXPECT_NE(t.find(" 0202 "), std::string::npos) << t;
    EXPECT_NE(t.find("CSOSN / CST"), std::string::npos);
    for (const char* caixa :
         {"V. ICMS DESONERADO", " 4,56 ", "V. FCP", " 1,23 ", "V. FCP ST", "V. IMP. IMPORTAÇÃO", "VALOR DO PIS",
          "VALOR DA COFINS", "V. IPI DEVOLVIDO", "V. TOT. TRIBUTOS", "V. TOTAL DA NOTA"})
        EXPECT_NE(t.find(caixa), std::string::npos) << caixa;
    // the volumes row stands without volumes
    for (const char* rotulo : {"QUANTIDADE", "ESPÉCIE", "MARCA", "NUMERAÇÃO", "PESO BRUTO", "PESO LÍQUIDO"})
        EXPECT_NE(t.find(rotulo), std::string::npos) << rotulo;
    EXPECT_EQ(testsupport::ConferirPaginas(i.paginas, d.Engine().frxReport().Prepared()), std::vector<std::string>{});
}

TEST(DanfePaginas, LeftStubRunsUpTheFirstPageOnly) {
    TNFe n = notaAutorizada();
    n.InfAdic.infCpl = observacaoLonga();
    testsupport::TempDir dir("danfe-paginas");
    TVuziNFeDANFEFR d;
    d.FastFile() = kModelos + "DANFE.fr3";
    d.PosCanhoto = TPosRecibo::prEsquerda;
    Impressao i = imprimir(d, n, dir, "esquerda");
    // Must stop the test when it fails, since naFaixa(1, ...) below indexes the second page
    // without a bounds check.
    ASSERT_GE(i.paginas.size(), 2u);
    // Tells whether a word stands in the left strip and is turned: its right edge is left of 27
    // and its box is taller than it is wide. The same word printed level elsewhere does not count.
    auto naFaixa = [&](std::size_t pagina, const std::string& palavra) {
        for (const auto& p : i.paginas[pagina].palavras)
            if (p.texto == palavra && p.x1 < 27 && p.y1 - p.y0 > p.x1 - p.x0) return true;  // upright
        return false;
    };
    EXPECT_TRUE(naFaixa(0, "RECEBEMOS"));
    EXPECT_TRUE(naFaixa(0, "RECEBIMENTO"));
    EXPECT_TRUE(naFaixa(0, "ASSINATURA"));
    // The stub belongs to page 1 only, so the continuation page must not repeat it.
    EXPECT_FALSE(naFaixa(1, "RECEBEMOS"));
    // the rest of the page keeps clear of the strip
    for (std::size_t p = 0; p < i.paginas.size(); ++p)
        for (const auto& w : i.paginas[p].palavras)
            if (w.x0 < 26.5) { EXPECT_LT(w.x1, 27) << w.texto; }
    EXPECT_EQ(testsupport::ConferirPaginas(i.paginas, d.Engine().frxReport().Prepared()), std::vector<std::string>{});
    std::string palavras = n.InfAdic.infCpl;
    for (char& c : palavras)
        if (c == ';') c = ' ';
    EXPECT_EQ(testsupport::PalavrasAusentes(i.paginas, palavras), std::vector<std::string>{});
}

TEST(DanfePaginas, ControlCharactersAndAFiveThousandCharacterTextPrintWhole) {
    TNFe n = notaAutorizada();
    // The characters \x01 and \x7F should vanish while the tab still parts two words. Each hex
    // escape is followed by a space on purpose, because a hex digit there would be read as part of
    // the escape.
    n.Dest.xNome = "CLIENTE\x01 COM\tTAB\x7F E CONTROLE";
    std::string longa;
    // Words P0, P1, P2 and so on keep the text searchable. The cut at 5000 falls inside P1018 and
    // leaves "P1", a word that already occurs earlier in the text.
    for (int i = 0; longa.size() < 5000; ++i) longa += "P" + std::to_string(i) + " ";
    longa.resize(5000);
    n.InfAdic.infCpl = longa;
    n.Det[0].infAdProd = std::string(500, 'Z');  // a word wider than its column
    testsupport::TempDir dir("danfe-paginas");
    TVuziNFeDANFEFR d;
    d.FastFile() = kModelos + "DANFE.fr3";
    Impressao i = imprimir(d, n, dir, "controle");
    std::string t = textoDe(i.paginas, 0);
    EXPECT_NE(t.find("CLIENTE COM TAB E CONTROLE"), std::string::npos) << t;
    EXPECT_EQ(testsupport::PalavrasAusentes(i.paginas, longa), std::vector<std::string>{});
    EXPECT_EQ(testsupport::ConferirPaginas(i.paginas, d.Engine().frxReport().Prepared()), std::vector<std::string>{});
    // The 500 letters have no place to break, so they come back as several pieces. Gathering the
    // words made only of Z, over all pages, puts them together again.
    std::string zs;
    for (const auto& pg : i.paginas)
        for (const auto& w : pg.palavras)
            if (w.texto.find_first_not_of('Z') == std::string::npos) zs += w.texto;
    // Exactly 500 means that no letter was cut off at the column edge and none was printed twice.
    EXPECT_EQ(zs.size(), 500u);
}

TEST(DanfePaginas, NFCeOnA4AndOnTheRollPrintALongTextWhole) {
    // Loads the NFC-e sample as it is, without the production and protocol changes of
    // notaAutorizada, so its contingency text stays in play.
    TNFe n;
    n.SetXMLString(platform::readRegularFile(std::string(ERP_SHARED_REF) + "/nfe-samples/nfce-65-qrcode.xml").bytes);
    // the contingency text that follows starts a line of its own
    n.InfAdic.infCpl = observacaoLonga();
    std::string palavras = n.InfAdic.infCpl;
    for (char& c : palavras)
        if (c == ';') c = ' ';
    for (const char* modelo : {"DANFeNFCeA4.fr3", "DANFeNFCe.fr3"}) {
        // Names the template in each failure message, since both passes run the same checks.
        SCOPED_TRACE(modelo);
        testsupport::TempDir dir("danfe-paginas");
        TVuziNFeDANFEFR d;
        d.FastFile() = kModelos + modelo;
        // The text has to fit with all four margins at zero, so the layout rests on the template
        // alone.
        d.MargemSuperior = d.MargemInferior = d.MargemEsquerda = d.MargemDireita = 0;
        Impressao i = imprimir(d, n, dir, "nfce");
        EXPECT_EQ(testsupport::PalavrasAusentes(i.paginas, palavras), std::vector<std::string>{});
        EXPECT_EQ(testsupport::ConferirPaginas(i.paginas, d.Engine().frxReport().Prepared()),
                  std::vector<std::string>{});
    }
}
