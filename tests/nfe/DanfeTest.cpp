// Prints sample notes, events and number voidings through the DANFE component and checks the
// outcome at three depths: formatting helpers, the datasets filled for the templates, and the
// finished PDF. PDF checks extract the text with pdftotext, or render a page to grey pixels and
// decode its barcode. Most tests load a sample XML, choose a template, set the output path and
// only then print or prepare, because the datasets and prepared pages they read exist only after
// that step. ComponenteTeste stands in for the owning component where a test needs several notes,
// events or generated URLs. The macro must precede the ZXing header, since lerCodigo returns
// text() as a std::string.
#define ZX_USE_UTF8 1
#include "nfe/services/danfe/DFeDANFeReport.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "platform/core/File.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace nfe;
using platform::Currency;

namespace {

const std::string kModelos = std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates/";

// Each call parses the file afresh, so a test may change its note freely without touching another
// test.
TNFe amostra(const char* arquivo) {
    TNFe n;
    n.SetXMLString(platform::readRegularFile(std::string(ERP_SHARED_REF) + "/nfe-samples/" + arquivo).bytes);
    return n;
}

// Extracts the text with -layout, which keeps the arrangement of the page, so an earlier position
// in the string means higher up on the page. A form feed ends each page. A failed command is
// recorded as a test failure, yet the output is still returned for the later messages.
std::string textoPdf(const std::filesystem::path& pdf) {
    if (const char* keep = std::getenv("DANFE_KEEP"))  // a copy to look at
        std::filesystem::copy_file(pdf, std::filesystem::path(keep) / pdf.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    auto r = testsupport::runCommand({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// Looks for one barcode format only and gives an empty string when nothing valid is found, so a
// missing code shows up as a plain mismatch. The view borrows the pixels of g without copying
// them, which is enough because decoding ends before the return.
std::string lerCodigo(const platform::report::GrayImage& g, ZXing::BarcodeFormat f) {
    ZXing::ImageView view(g.Pixels.data(), g.Width, g.Height, ZXing::ImageFormat::Lum);
    auto r = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(f).setTryHarder(true));
    return r.isValid() ? r.text() : std::string();
}

// The NF-e component as the DANFE sees it.
class ComponenteTeste : public IVuziNFeDANFe {
public:
    // Not owned. The report sets it through SetDANFE when it is linked and clears it when
    // SetVUZiNFe(nullptr) unlinks it.
    TVuziDFeDANFeReport* danfe = nullptr;
    std::vector<TNFe> notas;
    // Left unset, it makes Eventos() return null, which the report answers with "Evento não foi
    // assinalado."; an empty list would be a different case.
    std::optional<std::vector<TDANFeEvento>> eventos;
    std::optional<TDANFeInutilizacao> inutilizacao;
    // Tells a report that is still linked that this component is going away. Some tests declare
    // the component after the report, so it dies first and would otherwise leave the report with a
    // dangling pointer.
    ~ComponenteTeste() override {
        if (danfe) danfe->ComponenteRemovido(this);
    }
    void SetDANFE(TVuziDFeDANFeReport* d) override { danfe = d; }
    std::size_t QuantidadeNotas() const override { return notas.size(); }
    const TNFe& Nota(std::size_t i) const override { return notas.at(i); }
    // A fixed 36-digit value, so a test can recognise it in the Contingencia_ID field.
    std::string GerarChaveContingencia(const TNFe&) override { return "123456789012345678901234567890123456"; }
    std::string GetURLConsultaNFCe(int, TpcnTipoAmbiente, double) override { return "https://consulta.exemplo/nfce"; }
    std::string GetURLQRCode(int cUF, TpcnTipoAmbiente, const std::string& chave, const std::string&,
                             platform::Timestamp, Currency vNF, Currency, const std::string&, double) override {
        // Puts key, state code and total into the URL, so the decoded QR code shows which
        // arguments the report passed. The total appears with four decimals, as in "|29|150.0000".
        return "https://qr.exemplo/?p=" + chave + "|" + std::to_string(cUF) + "|" + vNF.toString();
    }
    std::string GetPathPDF(const std::string& pasta, const TNFe& n) override { return pasta + n.Emit.CNPJCPF; }
    // Points into the optional itself, so the pointer holds only until eventos is assigned again
    // or the component dies.
    const std::vector<TDANFeEvento>* Eventos() const override { return eventos ? &*eventos : nullptr; }
    const TDANFeInutilizacao* Inutilizacao() const override { return inutilizacao ? &*inutilizacao : nullptr; }
    // The mark that the report turns into a line break, used by the correction text "linha 1|linha
    // 2" in the event test.
    std::string QuebradeLinha() const override { return "|"; }
};

// Reads a field from the current record of a table. It needs a successful prepare or print first
// and does not move the cursor, so tests wanting another row use First() or Last() themselves.
[[maybe_unused]] std::string campo(TVuziNFeDANFEFR& d, const char* tabela, const char* nome) {
    return d.Engine().Tabela(tabela)->DataSet().FieldByName(nome).AsString();
}

}  // namespace

TEST(DanfeRender, NFeSampleToPdfWithKeyPartiesItemsTotalsAndBarcode) {
    TNFe nfe = amostra("nfe-55-layout4.xml");
    testsupport::TempDir dir("danfe");
    TVuziNFeDANFEFR danfe;
    danfe.FastFile() = kModelos + "DANFE.fr3";
    // The two nested folders do not exist yet, so this also checks that printing creates them.
    danfe.SetPathPDF((dir.path() / "pdf" / "sub").string());
    danfe.Sistema = "Quenzo Vendas";
    danfe.ImprimirDANFEPDF(&nfe);
    // No document name is set, so the file is named after the 44-digit access key plus "-nfe.pdf".
    std::string esperado =
        (dir.path() / "pdf" / "sub" / "43180906929383000163550010000000261000010301-nfe.pdf").string();
    EXPECT_EQ(danfe.ArquivoPDF(), esperado);
    ASSERT_TRUE(std::filesystem::exists(esperado));
    std::string texto = textoPdf(esperado);
    // The key is printed in eleven groups of four digits, while the barcode checked at the end
    // carries the same digits without spaces.
    EXPECT_NE(texto.find("4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301"), std::string::npos) << texto;
    EXPECT_NE(texto.find("UMA RAZAO SOCIAL DE TESTE QUALQUER"), std::string::npos);
    EXPECT_NE(texto.find("06.929.383/0001-63"), std::string::npos);
    EXPECT_NE(texto.find("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"), std::string::npos);
    EXPECT_NE(texto.find("58.716.523/0001-19"), std::string::npos);
    EXPECT_NE(texto.find("UM PRODUTO TESTE QUALQUER"), std::string::npos);
    EXPECT_NE(texto.find("500,00"), std::string::npos);
    // Note number 26 is padded to nine digits and grouped in threes.
    EXPECT_NE(texto.find("Nº 000.000.026"), std::string::npos);
    EXPECT_NE(texto.find("SEM VALOR FISCAL"), std::string::npos);
    EXPECT_NE(texto.find("Quenzo Vendas"), std::string::npos);
    auto pagina = platform::report::RenderPageGray(danfe.Engine().frxReport().Prepared(), 0, 300);
    EXPECT_EQ(lerCodigo(pagina, ZXing::BarcodeFormat::Code128), "43180906929383000163550010000000261000010301");
}

TEST(DanfeRender, ManyItemsBreakPagesAndRepeatTheHeader) {
    TNFe nfe = amostra("nfe-55-layout4.xml");
    // A copy and not a reference, so that adding items to Det cannot disturb the pattern they are
    // made from.
    TDetCollectionItem modelo = nfe.Det[0];
    for (int i = 2; i <= 90; ++i) {
        auto& d = nfe.Det.New();
        d = modelo;
        d.Prod.nItem = i;
        d.Prod.cProd = "PROD" + std::to_string(i);
    }
    // authorised in production: no watermark over the items
    nfe.Ide.tpAmb = TpcnTipoAmbiente::taProducao;
    nfe.procNFe.nProt = "143180000012345";
    testsupport::TempDir dir("danfe");
    TVuziNFeDANFEFR danfe;
    danfe.FastFile() = kModelos + "DANFE.fr3";
    danfe.SetPathPDF(dir.path().string());
    danfe.SetNomeDocumento("nota");
    danfe.ImprimirDANFEPDF(&nfe);
    EXPECT_EQ(std::filesystem::path(danfe.ArquivoPDF()).filename(), "nota.pdf");
    std::size_t paginas = danfe.Engine().frxReport().Prepared().Pages.size();
    ASSERT_GE(paginas, 2u);
    std::string texto = textoPdf(danfe.ArquivoPDF());
    // The space after the number matters: without it, PROD9 would be found inside PROD90 even if
    // its own row were missing.
    for (int i = 2; i <= 90; ++i) EXPECT_NE(texto.find("PROD" + std::to_string(i) + " "), std::string::npos) << i;
    std::string total = std::to_string(paginas);
    for (std::size_t p = 1; p <= paginas; ++p)
        EXPECT_NE(texto.find("FOLHA " + std::to_string(p) + "/" + total), std::string::npos) << p;
    // every page with items has the header of the item table
    std::size_t inicio = 0;
    // Walks the text page by page, cutting at form feeds. If none is left, the rest of the text is
    // taken as the page.
    for (std::size_t p = 1; p <= paginas; ++p) {
        std::size_t fim = texto.find('\f', inicio);
        std::string pagina = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        // Pages without items, such as a last one holding only the closing blocks, need no table
        // header and are passed over.
        if (pagina.find("UM PRODUTO") != std::string::npos) {
            EXPECT_NE(pagina.find("DADOS DOS PRODUTOS"), std::string::npos) << p;
        }
        inicio = fim + 1;
    }
}

TEST(DanfeRender, NFCeSampleOnARollWithItsQRCode) {
    TNFe nfce = amostra("nfce-65-qrcode.xml");
    testsupport::TempDir dir("danfe");
    TVuziNFeDANFEFR danfe;
    danfe.FastFile() = kModelos + "DANFeNFCe.fr3";
    danfe.MargemSuperior = danfe.MargemInferior = danfe.MargemEsquerda = danfe.MargemDireita = 0;
    // The payment table stays empty under the default setting, so the box has to be switched on
    // here.
    danfe.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
    danfe.SetPathPDF(dir.path().string());
    danfe.ImprimirDANFEPDF(&nfce);
    std::string texto = textoPdf(danfe.ArquivoPDF());
    EXPECT_NE(texto.find("2918 1033 6576 7700 0156 6500 1000 1654 3990 0165 4399"), std::string::npos) << texto;
    EXPECT_NE(texto.find("PMZ CENTRO NORTE S/A"), std::string::npos);
    EXPECT_NE(texto.find("150,00"), std::string::npos);
    EXPECT_NE(texto.find("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), std::string::npos);
    const auto& paginas = danfe.Engine().frxReport().Prepared().Pages;
    ASSERT_EQ(paginas.size(), 1u);
    // Compares the roll width exactly, since a receipt laid out on a wider page would still
    // contain all the text.
    EXPECT_DOUBLE_EQ(paginas[0].Width, 80);
    auto imagem = platform::report::RenderPageGray(danfe.Engine().frxReport().Prepared(), 0, 300);
    // The printed code must be the one stored in the XML, character for character, not one built
    // again from the note.
    EXPECT_EQ(lerCodigo(imagem, ZXing::BarcodeFormat::QRCode), nfce.infNFeSupl.qrCode);
}

TEST(DanfeBase, DecimalsFormatsAndOutputNames) {
    TVuziNFeDANFEFR d;
    auto& c = d.CasasDecimais();
    // Out-of-range counts are pulled to the nearest limit instead of being refused: 7 becomes 4
    // for quantities, 11 becomes 10 for unit prices, and -1 becomes 0 for rates.
    c.SetqCom(7);
    c.SetvUnCom(11);
    c.SetAliquota(-1);
    EXPECT_EQ(c.qCom(), 4);
    EXPECT_EQ(c.vUnCom(), 10);
    EXPECT_EQ(c.Aliquota(), 0);
    c.SetqCom(2);
    c.SetvUnCom(2);
    // With false, the decimals vanish only for whole numbers: 3.0 gives "3" but 2.5 still gives
    // "2,50". With true they are always shown.
    EXPECT_EQ(d.FormatarQuantidade(3.0, false), "3");
    EXPECT_EQ(d.FormatarQuantidade(3.0, true), "3,00");
    EXPECT_EQ(d.FormatarQuantidade(2.5, false), "2,50");
    EXPECT_EQ(d.FormatarValorUnitario(1234.5), "1.234,50");
    EXPECT_EQ(MascaraDeCasas(0), "0");
    EXPECT_EQ(MascaraDeCasas(3), ",0.000");
    // In mask mode the mask decides and the count set above no longer matters: 1.5 prints with
    // four decimals although SetvUnCom was given 2.
    c.Formato = TDetFormato::tdetMascara;
    c.MaskvUnCom = ",0.0000";
    EXPECT_EQ(d.FormatarValorUnitario(1.5), "1,5000");

    // With no path set, PDFs go to a "pdf" folder under the program folder. This is static and so
    // applies to every report, which is why the default is checked before any SetPathPDF.
    TVuziDFeReport::SetPastaPrograma("/opt/erp/bin");
    EXPECT_EQ(d.PathPDF(), "/opt/erp/bin/pdf/");
    // A path that ends in a PDF name is split into folder and document name.
    d.SetPathPDF("/dados/notas/nota1.pdf");
    EXPECT_EQ(d.PathPDF(), "/dados/notas/");
    EXPECT_EQ(d.NomeDocumento(), "nota1.pdf");
    // An empty path leaves the earlier folder in place, and so does an empty document name further
    // down.
    d.SetPathPDF("");
    EXPECT_EQ(d.PathPDF(), "/dados/notas/");
    d.SetNomeDocumento("danfe");
    EXPECT_EQ(d.NomeDocumento(), "danfe.pdf");
    d.SetNomeDocumento("");
    EXPECT_EQ(d.NomeDocumento(), "danfe.pdf");
    d.SetNumCopias(3);
    // A negative count is ignored and not clamped, so the earlier 3 stays.
    d.SetNumCopias(-2);
    EXPECT_EQ(d.NumCopias(), 3);
}

TEST(DanfeBase, DocumentAndPostalCodeForms) {
    using danfe::FormatarCEP, danfe::FormatarCNPJ, danfe::FormatarCNPJouCPF;
    // Pairs the wanted text with the result already computed, so one loop can check helpers that
    // take different argument types.
    struct Caso {
        std::string esperado, obtido;
    };
    // Short input is padded with zeros on the left: "12345" becomes 00000012345 and prints as a
    // CPF. Fourteen digits make a CNPJ, and FormatarCNPJ drops a fifteenth digit. Postal codes are
    // padded to eight digits except for five-digit ones, which get "-000" added, and a negative
    // one counts as zero.
    const Caso casos[] = {
        {"529.982.247-25", FormatarCNPJouCPF("529.982.247-25")},
        {"000.000.123-45", FormatarCNPJouCPF("12345")},
        {"11.222.333/0001-81", FormatarCNPJouCPF("11222333000181")},
        {"123.456.789-01", FormatarCNPJouCPF("1234567890123")},  // neither form: the first 11 digits
        {"", FormatarCNPJouCPF("")},
        {"00.000.000/0001-23", FormatarCNPJ("123")},
        {"11.222.333/0001-81", FormatarCNPJ("112223330001819")},
        {"01001-000", FormatarCEP(1001000)},
        {"12345-000", FormatarCEP(12345)},  // five digits: the city's general code
        {"00000-123", FormatarCEP(123)},
        {"00000-000", FormatarCEP(-4)},
    };
    for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(DanfeBase, DetailTexts) {
    TNFe n = amostra("nfe-55-layout4.xml");
    TVuziNFeDANFEFR d;
    // Without ImprimeCodigoEan the product code is used, trimmed of its spaces. With it, the GTIN
    // wins unless it reads "SEM GTIN".
    EXPECT_EQ(d.ManterCodigo("SEM GTIN", " 123 "), "123");
    d.ImprimeCodigoEan = true;
    EXPECT_EQ(d.ManterCodigo("SEM GTIN", "123"), "123");
    EXPECT_EQ(d.ManterCodigo("7891234567895", "123"), "7891234567895");
    // The length picks the label: 14 digits give CNPJ and 11 give CPF. The leading space is part
    // of the result, so callers can append it directly.
    EXPECT_EQ(d.TrataDocumento("12345678000195"), " CNPJ: 12.345.678/0001-95");
    EXPECT_EQ(d.TrataDocumento("12345678909"), " CPF: 123.456.789-09");

    n.InfAdic.obsCont.Clear();
    EXPECT_EQ(d.ManterInfContr(n), "");
    auto& o1 = n.InfAdic.obsCont.New();
    o1.xCampo = "A";
    o1.xTexto = "x";
    auto& o2 = n.InfAdic.obsCont.New();
    o2.xCampo = "B";
    o2.xTexto = "y";
    // Entries are joined by a bare ";" and only the last one ends in "; ", so the text that
    // follows can be appended as it is.
    EXPECT_EQ(d.ManterInfContr(n), "A: x;B: y; ");
    // The separator after the tax office text depends on whether infCpl follows. "fisco" becomes
    // "fisco; ", "fisco;" is not given a second mark, and with infCpl empty nothing is added.
    n.InfAdic.infCpl = "compl";
    n.InfAdic.infAdFisco = "fisco;";
    EXPECT_EQ(d.ManterInfAdFisco(n), "fisco;");
    n.InfAdic.infAdFisco = "fisco";
    EXPECT_EQ(d.ManterInfAdFisco(n), "fisco; ");
    n.InfAdic.infCpl.clear();
    EXPECT_EQ(d.ManterInfAdFisco(n), "fisco");

    // Digits 21 and 22 of a key hold the model, 65 in the first one, hence "NFCe Ref.". The second
    // key has only 18 digits and no model to read, so it falls back to "NFe Ref." and is grouped
    // as far as it goes.
    auto& ref = n.Ide.NFref.New();
    ref.refNFe = "35180906929383000163650010000000261000010301";
    auto& ref2 = n.Ide.NFref.New();
    ref2.refNFe = "351809069293830001";
    EXPECT_EQ(d.ManterDocreferenciados(n),
              "NFCe Ref.:(3518 0906 9293 8300 0163 6500 1000 0000 2610 0001 0301), "
              "NFe Ref.:(3518 0906 9293 8300 01)\r\n");

    auto& item = n.Det[0];
    item.Prod.vDesc = Currency::fromDouble(10);
    item.Imposto.ICMS.vICMSDeson = Currency::fromDouble(2.5);
    item.Prod.vFrete = Currency::fromDouble(3);
    item.Prod.vSeg = Currency::fromDouble(1);
    item.Prod.vOutro = Currency::fromDouble(0);
    double vProd = item.Prod.vProd.toDouble();
    // Freight 3 + insurance 1 + other 0 adds 4. With TVLFrete the discount of 10 is left out of
    // the sum.
    EXPECT_DOUBLE_EQ(d.CalcularValorLiquidoItem(n, 0, TVLFrete), vProd + 4);
    // From here the relieved ICMS counts as a discount, so 10 + 2.5 = 12.5 comes off the item and
    // the net value falls with it.
    d.ExibeICMSDesoneradoComoDesconto = true;
    EXPECT_DOUBLE_EQ(d.CalcularValorDescontoItem(n, 0), 12.5);
    EXPECT_DOUBLE_EQ(d.CalcularValorLiquidoItem(n, 0), vProd - 12.5 + 4);
    EXPECT_DOUBLE_EQ(d.CalcularValorDescontoItem(n, 5), 0);
    d.ImprimeDescPorPercentual = true;
    // The discount as a share of the gross value: 5 / (10 * 2) * 100 = 25.
    EXPECT_DOUBLE_EQ(d.ManterVDesc(Currency::fromDouble(5), 10, 2), 25);

    auto& r1 = item.Prod.rastro.New();
    r1.nLote = "L1";
    r1.qLote = Currency::fromDouble(2);
    r1.dFab = platform::makeTimestamp(2024, 1, 2);
    r1.dVal = platform::makeTimestamp(2025, 1, 2);
    // This lot has no quantity or dates, so it prints 0,00 and 30/12/1899, the day zero of Delphi
    // dates; empty fields are not left out.
    auto& r2 = item.Prod.rastro.New();
    r2.nLote = "L2";
    EXPECT_EQ(
        d.ManterRastro(n, 0),
        "\r\nLOTE: L1 - QTD: 2,00 - FAB: 02/01/2024 - VAL: 02/01/2025LOTE: L2 - QTD: 0,00 - FAB: 30/12/1899 - VAL: 30/12/1899");
    d.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(d.SeparadorDetalhamentos(), " - ");

    // The custom percentage is returned whatever the three arguments are.
    d.SetTributosPercentual(TpcnPercentualTributos::ptPersonalizado);
    d.SetTributosPercentualPersonalizado(12);
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(1, 2, 3), 12);
    // Leaving the custom mode also resets the stored percentage to 0. The share is now taken of
    // the third argument: 10 / 200 * 100 = 5.
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF);
    EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0);
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(10, 50, 200), 5);
}

TEST(DanfeBase, EntryPointsAndTemplateErrors) {
    // The base class implements no printing. Its error names both the method and the class, so a
    // missing override can be traced from the message alone.
    TVuziDFeDANFeReport base;
    try {
        base.ImprimirDANFEPDF(nullptr, nullptr);
        FAIL();
    } catch (const danfe::VADUvIDaDuziduzov& e) {
        EXPECT_STREQ(e.what(), "ImprimirDANFEPDF não implementado em: TVuziDFeDANFeReport");
    }
    EXPECT_THROW(base.ImprimirDANFECancelado(nullptr), danfe::VADUvIDaDuziduzov);
    // The cancelled flag has to be off again even though the call ended in an exception, or the
    // next ordinary print would come out as cancelled.
    EXPECT_FALSE(base.Cancelada);

    TNFe n = amostra("nfe-55-layout4.xml");
    TVuziNFeDANFEFR d;
    // Runs a call and returns its error text, or "no error" when nothing was thrown, so that a
    // missing exception fails the comparison too.
    auto message = [&](auto&& call) {
        try {
            call();
        } catch (const std::exception& e) { return std::string(e.what()); }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { d.ImprimirDANFEPDF(&n); }), "Caminho do arquivo de impressão do DANFE não assinalado.");
    // A value ending in .fr3, in either letter case, is taken as a file path and must exist. Any
    // other text, such as the .fr3x name below, is parsed as the template itself and fails there
    // with another message.
    d.FastFile() = "/nao/existe/DANFE.FR3";
    EXPECT_EQ(message([&] { d.ImprimirDANFEPDF(&n); }),
              "Caminho do arquivo de impressão do DANFE \"/nao/existe/DANFE.FR3\" inválido.");
    d.FastFile() = "/nao/existe/DANFE.fr3x";
    EXPECT_NE(message([&] { d.ImprimirDANFEPDF(&n); }).find("Modelo de relatório inválido"), std::string::npos);
    EXPECT_EQ(message([&] { d.ImprimirDANFEResumidoPDF(&n); }),
              "ImprimirDANFEResumidoPDF não implementado em: TVuziNFeDANFEFR");
    EXPECT_EQ(message([&] { d.ImprimirEVENTOPDF(); }), "Caminho do arquivo de impressão do EVENTO não assinalado.");
    // The event print checks in a fixed order: template, then component, then event data. Each
    // step below supplies just the next missing piece, so the messages depend on this sequence.
    d.FastFileEvento() = "<report><page><reportTitle height=\"5\"/></page></report>";
    EXPECT_EQ(message([&] { d.ImprimirEVENTOPDF(); }), "Propriedade VUZiNFe não assinalada.");
    ComponenteTeste comp;
    d.SetVUZiNFe(&comp);
    // Linking works both ways: SetVUZiNFe calls SetDANFE on the component, and unlinking at the
    // end clears that pointer.
    EXPECT_EQ(comp.danfe, &d);
    EXPECT_EQ(message([&] { d.ImprimirEVENTOPDF(); }), "Evento não foi assinalado.");
    d.FastFileInutilizacao() = d.FastFileEvento();
    EXPECT_EQ(message([&] { d.ImprimirINUTILIZACAOPDF(); }), "INUTILIZAÇÃO não foi assinalada.");
    // a template given as text, printed to a stream
    d.FastFile() =
        R"(<report><page><reportTitle height="5"><memo x="0" y="0" w="100" h="5">[Identificacao."Chave"]</memo></reportTitle></page></report>)";
    std::ostringstream pdf;
    d.ImprimirDANFEPDF(&pdf, &n);
    EXPECT_EQ(pdf.str().substr(0, 5), "%PDF-");
    EXPECT_THROW(d.ImprimirDANFE(&n), EVuziNFeDANFEFR);  // no preview or printer on a server
    d.SetVUZiNFe(nullptr);
    EXPECT_EQ(comp.danfe, nullptr);
}

TEST(DanfeDataSets, ParametersOfStatusProtocolAndContingency) {
    TNFe n = amostra("nfe-55-layout4.xml");
    TVuziNFeDANFEFR d;
    // A bare template is enough here, because PrepareReport fills the tables whether or not the
    // template prints them.
    d.FastFile() = R"(<report><page><reportTitle height="5"/></page></report>)";
    d.MarcaDaguaMSG = "CÓPIA";
    // Status 135 adds the cancelled line to the watermark but leaves the protocol heading as an
    // authorisation; only the cancelled print at the end of this test changes that heading.
    n.procNFe.cStat = 135;
    n.procNFe.nProt = "143180000012345";
    ASSERT_TRUE(d.Engine().PrepareReport(&n));
    EXPECT_EQ(campo(d, "Parametros", "Mensagem0"), "SEM VALOR FISCAL\r\nNFE CANCELADA\n\rCÓPIA");
    EXPECT_EQ(campo(d, "Parametros", "Contingencia_Descricao"), "PROTOCOLO DE AUTORIZAÇÃO DE USO");
    EXPECT_EQ(campo(d, "Parametros", "Usuario"), "");
    EXPECT_FALSE(campo(d, "Parametros", "Sistema").empty());

    // Protocolo takes the place of the note's own protocol and is split at " - " into number and
    // date. Usuario gets " - " in front, but stays wholly empty when no user is set.
    d.Protocolo = "143180000099999 - 25/09/2018 10:11:12";
    d.Usuario = "ANA";
    ASSERT_TRUE(d.Engine().PrepareReport(&n));
    EXPECT_EQ(campo(d, "Parametros", "nProt"), "143180000099999");
    EXPECT_EQ(campo(d, "Parametros", "dhRecbto"), "25/09/2018 10:11:12");
    EXPECT_EQ(campo(d, "Parametros", "Usuario"), " - ANA");
    // A date that cannot be read leaves the field null and does not stop the report.
    d.Protocolo = "143180000099999 - ontem";
    ASSERT_TRUE(d.Engine().PrepareReport(&n));
    EXPECT_TRUE(d.Engine().Tabela("Parametros")->DataSet().FieldByName("dhRecbto").IsNull());

    // This contingency type prints an extra key that only the component can generate, so preparing
    // without one throws, and the same note succeeds once comp is linked.
    n.Ide.tpEmis = TpcnTipoEmissao::teFSDA;
    EXPECT_THROW(d.Engine().PrepareReport(&n), EVuziNFeDANFEFR);
    ComponenteTeste comp;
    d.SetVUZiNFe(&comp);
    ASSERT_TRUE(d.Engine().PrepareReport(&n));
    EXPECT_EQ(campo(d, "Parametros", "Contingencia_ID"), "123456789012345678901234567890123456");
    EXPECT_EQ(campo(d, "Parametros", "ConsultaAutenticidade"), "");

    // A missing logo file does not stop the report; the path is passed on unchanged.
    d.Logo = "/nao/existe/logo.png";
    ASSERT_TRUE(d.Engine().PrepareReport(&n));
    EXPECT_EQ(campo(d, "Parametros", "LogoCarregado"), "/nao/existe/logo.png");

    // the cancelled copy: prepared as cancelled, the flag back off afterwards even though printing fails
    n.Ide.tpEmis = TpcnTipoEmissao::teNormal;
    // Status and protocol text go back to those of an ordinary note, so the cancelled marks
    // checked below can come only from ImprimirDANFECancelado.
    n.procNFe.cStat = 100;
    d.Protocolo.clear();
    EXPECT_THROW(d.ImprimirDANFECancelado(&n), EVuziNFeDANFEFR);
    EXPECT_FALSE(d.Cancelada);
    // The tables were filled before the print failed, so they can still be read here.
    EXPECT_NE(campo(d, "Parametros", "Mensagem0").find("NFE CANCELADA"), std::string::npos);
    EXPECT_EQ(campo(d, "Parametros", "Contingencia_Descricao"), "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO");
}

TEST(DanfeDataSets, DocumentTablesOfNFCeAndNFe) {
    TNFe c = amostra("nfce-65-qrcode.xml");
    TVuziNFeDANFEFR d;
    d.FastFile() = R"(<report><page><reportTitle height="5"/></page></report>)";
    ASSERT_TRUE(d.Engine().PrepareReport(&c));
    EXPECT_EQ(
        campo(d, "Identificacao", "MensagemFiscal"),
        "EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização\r\n\r\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    // The NFC-e shows date and time together, and a form such as "25/09/2018 10:11:12" has 19
    // characters.
    EXPECT_EQ(campo(d, "Identificacao", "DEmi").size(), 19u);
    EXPECT_EQ(campo(d, "Destinatario", "Consumidor"), "CONSUMIDOR NÃO IDENTIFICADO");
    EXPECT_EQ(d.Engine().Tabela("Pagamento")->DataSet().RecordCount(), 0u);  // eipNunca
    d.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
    // A payment without a CNPJ shows the zero-filled form instead of an empty field.
    c.pag[0].CNPJ.clear();
    // Change adds a closing "Troco R$" row to the payment table and counts in the total: 150 + 20
    // = 170.
    c.pag.vTroco = Currency::fromDouble(20);
    ASSERT_TRUE(d.Engine().PrepareReport(&c));
    auto& pag = d.Engine().Tabela("Pagamento")->DataSet();
    pag.First();
    EXPECT_EQ(pag.FieldByName("CNPJ").AsString(), "00.000.000/0000-00");
    pag.Last();
    EXPECT_EQ(pag.FieldByName("tPag").AsString(), "Troco R$");
    auto& calc = d.Engine().Tabela("CalculoImposto")->DataSet();
    EXPECT_DOUBLE_EQ(calc.FieldByName("vTotPago").AsFloat(), 170);

    // Reuses the report that has just held the NFC-e, so the empty fields below also show that no
    // value is carried over from the earlier note.
    TNFe n = amostra("nfe-55-layout4.xml");
    n.InfAdic.infCpl = "A;B";
    n.InfAdic.infAdFisco.clear();
    ASSERT_TRUE(d.Engine().PrepareReport(&n));
    EXPECT_EQ(campo(d, "Identificacao", "MensagemFiscal"), "");
    EXPECT_EQ(campo(d, "Identificacao", "URL"), "");
    EXPECT_EQ(campo(d, "Destinatario", "Consumidor"), "");
    // The ";" becomes a line break, and the last part gets one as well.
    EXPECT_EQ(campo(d, "InformacoesAdicionais", "OBS"), "A\r\nB\r\n");
    EXPECT_EQ(campo(d, "InformacoesAdicionais", "LinhasOBS"), "1");
    EXPECT_EQ(campo(d, "Emitente", "XMun"), "SAPIRANGA");
    EXPECT_EQ(d.Engine().Tabela("Duplicatas")->DataSet().RecordCount(), 1u);  // layout 4.00
    // Accents are removed and letters raised to capitals, while the apostrophe, the hyphen and the
    // spaces stay.
    EXPECT_EQ(TVuziNFeFRClass::NormalizaMunicipio("São João d'Aliança-Ýpê"), "SAO JOAO D'ALIANCA-YPE");
}

TEST(DanfeRender, NotesOfTheComponentInOnePdfNamedAfterTheLast) {
    ComponenteTeste comp;
    comp.notas.push_back(amostra("nfe-55-layout4.xml"));
    comp.notas.push_back(amostra("nfce-65-qrcode.xml"));
    // Without a stored code the report has to ask GetURLQRCode, whose made-up URL is recognised at
    // the end of the test.
    comp.notas[1].infNFeSupl.qrCode.clear();
    testsupport::TempDir dir("danfe");
    TVuziNFeDANFEFR d;
    d.SetVUZiNFe(&comp);
    // The picture has no content in the template; the report fills it by its name, ImgQrCode1.
    d.FastFile() =
        R"(<report><page><reportTitle height="50"><memo x="0" y="0" w="100" h="5">[Identificacao."Id"] [Paginas]</memo>)"
        R"(<picture name="ImgQrCode1" x="0" y="10" w="30" h="30"/></reportTitle></page></report>)";
    d.SetPathPDF(dir.path().string());
    // Called without a note, it prints all the notes of the linked component, one page each with
    // this template. The file takes the key of the last one.
    d.ImprimirDANFEPDF();
    EXPECT_EQ(std::filesystem::path(d.ArquivoPDF()).filename(), "29181033657677000156650010001654399001654399-nfe.pdf");
    std::string texto = textoPdf(d.ArquivoPDF());
    EXPECT_NE(texto.find("43180906929383000163550010000000261000010301 False"), std::string::npos) << texto;
    EXPECT_NE(texto.find("29181033657677000156650010001654399001654399 False"), std::string::npos);
    ASSERT_EQ(d.Engine().frxReport().Prepared().Pages.size(), 2u);
    // the NFC-e without a stored QR code gets the component's
    auto pagina = platform::report::RenderPageGray(d.Engine().frxReport().Prepared(), 1, 300);
    EXPECT_EQ(lerCodigo(pagina, ZXing::BarcodeFormat::QRCode),
              "https://qr.exemplo/?p=29181033657677000156650010001654399001654399|29|150.0000");
}

TEST(DanfeRender, EventAndVoidingPrintouts) {
    ComponenteTeste comp;
    TDANFeEvento e;
    e.Id = "ID1101114318090692938300016355001000000026100001030101";
    // The template fields Numero and MesAno come out of this key: digits 26 to 34 give 000000026,
    // and digits 3 to 6, "1809", give 09/18.
    e.chNFe = "43180906929383000163550010000000261000010301";
    e.TipoEvento = "110110";
    e.DescricaoTipoEvento = "Carta de Correção";
    e.CartaCorrecao = true;
    e.xCorrecao = "linha 1|linha 2";
    e.xCondUso =
        "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, com: I - as variáveis; II - a correção";
    comp.eventos = std::vector<TDANFeEvento>{e};
    TDANFeInutilizacao inut;
    inut.Id = "ID43180692938300016355001000000100000000200";
    // Only 13 digits, as when a leading zero is lost; the printout has to restore it as
    // 06.929.383/0001-63.
    inut.CNPJ = "6929383000163";
    inut.cUF = 43;
    inut.nNFIni = 100;
    inut.nNFFin = 200;
    comp.inutilizacao = inut;
    testsupport::TempDir dir("danfe");
    TVuziNFeDANFEFR d;
    d.SetVUZiNFe(&comp);
    d.SetPathPDF(dir.path().string());
    d.FastFileEvento() =
        R"(<report><page><masterData dataset="Eventos" height="30">)"
        R"(<memo x="0" y="0" w="150" h="5">[Eventos."DescricaoTipoEvento"] [Eventos."Numero"] [Eventos."MesAno"]</memo>)"
        R"(<memo x="0" y="6" w="150" h="20">[Eventos."xCorrecao"]</memo></masterData></page></report>)";
    d.ImprimirEVENTOPDF();
    // The file name is the event Id without its "ID" prefix, followed by a suffix for the kind of
    // document. The voiding print below follows the same rule.
    EXPECT_EQ(std::filesystem::path(d.ArquivoPDF()).filename(),
              "1101114318090692938300016355001000000026100001030101-procEventoNFe.pdf");
    std::string texto = textoPdf(d.ArquivoPDF());
    EXPECT_NE(texto.find("Carta de Correção 000000026 09/18"), std::string::npos) << texto;
    EXPECT_NE(texto.find("linha 1\n"), std::string::npos);
    // The conditions of use are one long sentence, so a break is put before each numbered clause
    // to make them readable.
    EXPECT_NE(campo(d, "Eventos", "xCondUso").find("com:\r I - as variáveis;\r II"), std::string::npos);

    d.FastFileInutilizacao() =
        R"(<report><page><masterData dataset="Inutilizacao" height="10">)"
        R"(<memo x="0" y="0" w="150" h="5">[Inutilizacao."CNPJ"] [Inutilizacao."cUF"] [Inutilizacao."nNFIni"]-[Inutilizacao."nNFFin"] [Inutilizacao."TpAmb"]</memo>)"
        R"(</masterData></page></report>)";
    d.ImprimirINUTILIZACAOPDF();
    EXPECT_EQ(std::filesystem::path(d.ArquivoPDF()).filename(),
              "43180692938300016355001000000100000000200-procInutNFe.pdf");
    texto = textoPdf(d.ArquivoPDF());
    // State code 43 is shown as RS, and the environment, never set on inut, comes out as PRODUÇÃO.
    EXPECT_NE(texto.find("06.929.383/0001-63 RS 100-200 PRODUÇÃO"), std::string::npos) << texto;
}

TEST(DanfeRender, EveryShippedTemplatePrintsBothModels) {
    // The Android template appears twice because it has to serve both document models.
    struct Caso {
        const char* modelo;
        const char* amostra;
        const char* chave;
    } casos[] = {
        {"DANFeNFCeA4.fr3", "nfce-65-qrcode.xml", "2918 1033 6576 7700 0156 6500 1000 1654 3990 0165 4399"},
        {"DANFE_Android.fr3", "nfce-65-qrcode.xml", "2918 1033 6576 7700 0156 6500 1000 1654 3990 0165 4399"},
        {"DANFE_Android.fr3", "nfe-55-layout4.xml", "4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301"},
    };
    for (const Caso& c : casos) {
        TNFe n = amostra(c.amostra);
        testsupport::TempDir dir("danfe");
        TVuziNFeDANFEFR d;
        d.FastFile() = kModelos + c.modelo;
        d.MargemSuperior = d.MargemInferior = d.MargemEsquerda = d.MargemDireita = 0;
        d.SetPathPDF(dir.path().string());
        d.ImprimirDANFEPDF(&n);
        std::string texto = textoPdf(d.ArquivoPDF());
        EXPECT_NE(texto.find(c.chave), std::string::npos) << c.modelo << " " << c.amostra << "\n" << texto;
        auto pagina = platform::report::RenderPageGray(d.Engine().frxReport().Prepared(), 0, 300);
        // Model 65 carries a QR code holding the stored URL, any other model a Code 128 with the
        // access key. The Id in the XML starts with letters, so only its digits are compared.
        if (n.Ide.modelo == 65)
            EXPECT_EQ(lerCodigo(pagina, ZXing::BarcodeFormat::QRCode), n.infNFeSupl.qrCode) << c.modelo;
        else
            EXPECT_EQ(lerCodigo(pagina, ZXing::BarcodeFormat::Code128), danfe::SomenteDigitos(n.infNFe.ID)) << c.modelo;
    }
}

TEST(DanfeRender, StubAtTheFootAndServiceTaxBlock) {
    TNFe nfe = amostra("nfe-55-layout4.xml");
    // The service value brings in the ISSQN block; the second print clears it but leaves vISS at
    // 4, which shows that vISS alone does not bring the block back.
    nfe.Total.ISSQNtot.vServ = Currency::fromDouble(80);
    nfe.Total.ISSQNtot.vISS = Currency::fromDouble(4);
    testsupport::TempDir dir("danfe");
    TVuziNFeDANFEFR d;
    d.FastFile() = kModelos + "DANFE.fr3";
    d.PosCanhoto = TPosRecibo::prRodape;
    d.SetPathPDF(dir.path().string());
    d.ImprimirDANFEPDF(&nfe);
    std::string texto = textoPdf(d.ArquivoPDF());
    // Position in the extracted text stands for position on the page, so a stub at the foot must
    // be found after the additional data. Both are asserted first, as a missing text would give
    // npos, the largest value.
    std::size_t adicionais = texto.find("DADOS ADICIONAIS"), canhoto = texto.find("RECEBEMOS DE");
    ASSERT_NE(adicionais, std::string::npos);
    ASSERT_NE(canhoto, std::string::npos);
    EXPECT_GT(canhoto, adicionais);
    EXPECT_NE(texto.find("CÁLCULO DO ISSQN"), std::string::npos);
    EXPECT_NE(texto.find("80,00"), std::string::npos);
    // Prints again with the same report object, so the new stub position and the dropped tax block
    // must replace what the first print prepared.
    d.PosCanhoto = TPosRecibo::prCabecalho;
    nfe.Total.ISSQNtot.vServ = Currency();
    d.ImprimirDANFEPDF(&nfe);
    texto = textoPdf(d.ArquivoPDF());
    EXPECT_LT(texto.find("RECEBEMOS DE"), texto.find("DADOS ADICIONAIS"));
    EXPECT_EQ(texto.find("CÁLCULO DO ISSQN"), std::string::npos);
}
