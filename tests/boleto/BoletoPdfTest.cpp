// The slip drawn to PDF and JPEG: texts read back with pdftotext, the bar code with zxing.
#define ZX_USE_UTF8 1
#include "boleto/slips/kwBoletoFast.h"
#include "foundation/UFuncoes.h"

#include "tests/boleto/FalhaTeste.h"
#include "tests/boleto/SlipTeste.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace boleto;
using boletoteste::Falha;
using boletoteste::SlipBancoDoBrasil;
using platform::Currency;

constexpr const char* kLinhaBB = "00190.50095 40144.816069 06809.350314 3 37370000000100";
// The same slip in bar code order: 0019, the check digit 3, 37370000000100, then 05009 4014481606
// 0680935031. The digitable line spreads the same digits over its groups and adds a check digit to
// each of the first three: 5, 9 and 4. In 37370000000100, 3737 is the count of days from
// 07/10/1997 to the due date 31/12/2007, and the rest is R$ 1,00 in cents. Change the slip's date,
// value or number and both constants must change together.
constexpr const char* kCodigoBB = "00193373700000001000500940144816060680935031";

// The check does not end the test: the output is returned even after a failure, so the caller's
// own comparisons still run. An ASSERT could not stand here, since it needs a function that
// returns void.
std::string Executar(const std::vector<std::string>& argv) {
    auto r = testsupport::runCommand(argv);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// Page 0 stands for the whole document. A positive number is passed as both first and last page,
// which limits the text to that page alone.
std::string TextoPdf(const fs::path& pdf, int pagina = 0) {
    std::vector<std::string> argv{"pdftotext", "-layout"};
    if (pagina > 0) argv.insert(argv.end(), {"-f", std::to_string(pagina), "-l", std::to_string(pagina)});
    // The final "-" sends the text to standard output, where Executar picks it up, so no text file
    // is left behind.
    argv.insert(argv.end(), {pdf.string(), "-"});
    return Executar(argv);
}

class BoletoPdf : public ::testing::Test {
protected:
    testsupport::TempDir pasta{"boletopdf"};
    TkwTitulo t;
    void SetUp() override {
        SlipBancoDoBrasil(t);
        // The root must end in a slash, because folder names are appended to it directly, as the
        // message expected in JpgUsesTheInstallationTemplate shows.
        t.PastaRaizDoSistema() = pasta.path().string() + "/";
    }
};

TEST_F(BoletoPdf, PublishedSlipPrintsItsFields) {
    t.Instrucoes() = {"Não receber após 30 dias"};
    const std::string arquivo = t.ArquivoPDF("");
    // The name joins the payer's name in its URL form, the bank code and the slip number with its
    // digit but without the hyphen: 05009401448-1 on paper is 050094014481 here.
    EXPECT_EQ(arquivo, (pasta.path() / "Boletos" / "Mercado_Bom_Preco-001-050094014481.pdf").string());
    const std::string texto = TextoPdf(arquivo);
    for (const char* esperado : {kLinhaBB,
                                 "001-9",
                                 "BANCO DO BRASIL",
                                 "DISTRIBUIDORA EXEMPLO LTDA",
                                 "12.345.678/0001-95",
                                 "MERCADO BOM PREÇO",
                                 "RUA DAS FLORES, 45",
                                 "29010-120",
                                 "VITÓRIA",
                                 "31/12/2007",
                                 "01/12/2007",
                                 "000123-1",
                                 "05009401448-1",
                                 "R$ 1,00",
                                 "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO",
                                 "Não receber após 30 dias",
                                 "Recibo do Pagador",
                                 "Comprovante de Entrega",
                                 "Ficha de Compensação",
                                 "Instruções (Texto de responsabilidade do beneficiário"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    // Bradesco's CIP box only.
    EXPECT_EQ(texto.find("CIP"), std::string::npos);
    // The run of spaces is pdfinfo's own column padding and has to match exactly.
    EXPECT_EQ(Executar({"pdfinfo", arquivo}).find("Pages:           1") != std::string::npos, true);
}

TEST_F(BoletoPdf, ChargedValueWithRebateAndAdditions) {
    // The charged value is the document's value less the rebate plus the additions: 100 - 10 = 90
    // in the first case, 100 + 5 = 105 in the second. The second also expects the zero rebate to
    // be printed as R$ 0,00.
    struct Caso {
        const char* abatimento;
        const char* acrescimos;
        std::vector<const char*> presentes;
    } casos[] = {
        {"10", "0", {"R$ 100,00", "R$ 10,00", "R$ 90,00"}},
        {"0", "5", {"R$ 100,00", "R$ 0,00", "R$ 5,00", "R$ 105,00"}},
    };
    for (const Caso& c : casos) {
        // All three amounts are set on every turn because the title is shared between the cases.
        // The payer and number stay the same, so both cases write to one file name, and each text
        // is read before the next slip is made.
        t.ValorDocumento = Currency::parse("100");
        t.ValorAbatimento = Currency::parse(c.abatimento);
        t.ValorOutrosAcrescimos = Currency::parse(c.acrescimos);
        const std::string texto = TextoPdf(t.ArquivoPDF(""));
        for (const char* esperado : c.presentes)
            EXPECT_NE(texto.find(esperado), std::string::npos) << c.abatimento << " " << esperado << "\n" << texto;
    }
}

TEST_F(BoletoPdf, BarCodeReadsBackAsTheSlipsCode) {
    Tboleto_fast modulo;
    modulo.Adicionar(t, PrepararTextosBoleto(t));
    ASSERT_EQ(modulo.frxReport1.Prepared().Pages.size(), 1u);
    // This drawing comes straight from the prepared report, without a PDF in between, so a failure
    // here points at the slip or the renderer and not at the export.
    const auto g = platform::report::RenderPageGray(modulo.frxReport1.Prepared(), 0, 200);
    // The foot of the page, where the compensation part's bar code is.
    const int topo = g.Height * 3 / 4;
    // Skipping topo whole rows of Width bytes gives the start of the view. The cast makes the
    // product a size_t before it is added to the pointer.
    ZXing::ImageView vista(g.Pixels.data() + static_cast<std::size_t>(topo) * g.Width, g.Width, g.Height - topo,
                           ZXing::ImageFormat::Lum);
    const auto r =
        ZXing::ReadBarcode(vista, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::ITF).setTryHarder(true));
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.text(), kCodigoBB);
    // The drawn code and the computed one are each compared with the constant, so a failure tells
    // which of the two went astray.
    EXPECT_EQ(t.CodigoBarra().Codigo, kCodigoBB);
}

TEST_F(BoletoPdf, JpgUsesTheInstallationTemplate) {
    // The test's folder has no templates yet, so the first call must fail and name the full path
    // it looked for.
    EXPECT_EQ(Falha([&] { (void)t.ArquivoJPG(""); }),
              "Erro processo de EnviarBoletoEmail: Arquivo " + t.PastaRaizDoSistema() + "Relatórios/Boleto71mm.fr3");
    fs::create_directories(pasta.path() / "Relatórios");
    // The stream is a temporary that closes at the end of this statement, so the template is
    // completely written before the next call reads it. Its content is the A4 layout's text, which
    // is enough to show that the file is found and used.
    std::ofstream(pasta.path() / "Relatórios" / "Boleto71mm.fr3") << LayoutBoletoFast();
    const std::string nome = t.ArquivoJPG("");
    // Unlike ArquivoPDF, which returns the full path, this returns the bare file name; the checks
    // below add the folder themselves.
    EXPECT_EQ(nome, "001-050094014481.1.jpg");
    EXPECT_TRUE(fs::is_regular_file(pasta.path() / "Boletos" / nome));
    EXPECT_GT(fs::file_size(pasta.path() / "Boletos" / nome), 10000u);
}

TEST_F(BoletoPdf, SeveralSlipsGiveSeveralPages) {
    TkwTitulo segundo, terceiro;
    for (TkwTitulo* s : {&segundo, &terceiro}) SlipBancoDoBrasil(*s);
    segundo.Sacado.Nome = "Armazém Segundo";
    terceiro.Sacado.Nome = "Empório Terceiro";
    // 1,00 - 0,25 = 0,75 appears on the third slip only, and its absence from page 2 shows that
    // amounts do not run over between slips.
    terceiro.ValorAbatimento = Currency::parse("0.25");
    // Nothing here creates the folder "lote", so the export has to. The pages follow the order of
    // the list.
    const fs::path arquivo = ExportarBoletosPDF({&t, &segundo, &terceiro}, pasta.path() / "lote" / "boletos.pdf");
    EXPECT_NE(Executar({"pdfinfo", arquivo.string()}).find("Pages:           3"), std::string::npos);
    EXPECT_NE(TextoPdf(arquivo, 1).find("MERCADO BOM PREÇO"), std::string::npos);
    // The name was given in mixed case and is printed in capitals, accented letters included.
    EXPECT_NE(TextoPdf(arquivo, 2).find("ARMAZÉM SEGUNDO"), std::string::npos);
    const std::string terceira = TextoPdf(arquivo, 3);
    EXPECT_NE(terceira.find("EMPÓRIO TERCEIRO"), std::string::npos);
    EXPECT_NE(terceira.find("R$ 0,75"), std::string::npos);
    EXPECT_EQ(TextoPdf(arquivo, 2).find("R$ 0,75"), std::string::npos);
}

TEST_F(BoletoPdf, FilesStayInTheOutputFolder) {
    t.Sacado.Nome = "A/B\\C LTDA";
    // The caller may name a subfolder, but slashes within the payer's name turn into underscores
    // and open no folder.
    EXPECT_EQ(t.ArquivoPDF("sub/"), (pasta.path() / "Boletos" / "sub" / "A_B_C_LTDA-001-050094014481.pdf").string());
    // The third path goes down into sub first and then climbs two levels, ending above the output
    // folder, so looking only at the start of the path would not be enough to refuse it.
    for (const char* fuga : {"../", "../../x/", "sub/../../"}) {
        const std::string falha = Falha([&] { (void)t.ArquivoPDF(fuga); });
        // rfind with position 0 tests whether the text starts with the message; the path that
        // follows it is not compared.
        EXPECT_EQ(falha.rfind("Erro processo de EnviarBoletoEmail: Erro processo de EnviarBoletoEmail: Caminho de "
                              "arquivo inválido: ",
                              0),
                  0u)
            << fuga << ": " << falha;
    }
    // A payer named ".." must not turn into a step to the parent folder: the slip is still written
    // as a regular file, and none turns up one level above Boletos.
    t.Sacado.Nome = "..";
    EXPECT_TRUE(fs::is_regular_file(t.ArquivoPDF("")));
    EXPECT_FALSE(fs::exists(pasta.path() / "Boletos" / ".." / "-001-050094014481.pdf"));
}

// The device fetches the PDF by the name its answer gives, put into a URL as it stands: the file is
// written under a name that needs no escaping there.
TEST_F(BoletoPdf, TheFileNameIsTheOneTheAnswerCarries) {
    // The columns are the name as registered, its form in the file name, and a piece of it
    // expected on the page. Each replaced character gives one underscore, however many bytes it
    // takes: in "Café\t☕ Nº 1" the tab, the cup and the space make three. Letters such as ç, ã and
    // é lose their accent, while ñ becomes an underscore; dots and hyphens stay.
    const struct {
        const char *pagador, *nome, *impresso;
    } casos[] = {
        {"MERCADO BOM PREÇO LTDA", "MERCADO_BOM_PRECO_LTDA", "PREÇO"},
        {"Açaí & Cia. (Filial 2) - Grão d'Ouro", "Acai___Cia.__Filial_2__-_Grao_d_Ouro", "Grão"},
        {"A/B\\C", "A_B_C", "A/B"},
        {"Niño: \"Bar\"?*<>|", "Ni_o___Bar______", "Niño"},
        {"Café\t☕ Nº 1", "Cafe___N__1", "Café"},
        {"100% #1 + 2=3", "100___1___2_3", "100%"},
    };
    for (const auto& c : casos) {
        // The conversion is checked by itself first, so a wrong rule can be told from a title that
        // fails to apply it.
        EXPECT_EQ(quenzo::NomeArquivoURL(c.pagador), c.nome) << c.pagador;
        t.Sacado.Nome = c.pagador;
        const fs::path arquivo = t.ArquivoPDF("");
        EXPECT_EQ(arquivo.filename().string(), std::string(c.nome) + "-001-050094014481.pdf");
        EXPECT_TRUE(fs::is_regular_file(arquivo)) << arquivo;
        EXPECT_NE(TextoPdf(arquivo).find(c.impresso), std::string::npos) << "the slip keeps the name as registered";
    }
}

TEST_F(BoletoPdf, NoPreviewOrPrinterOnTheServer) {
    for (bool imprimir : {false, true}) {
        const std::string falha = Falha([&] { (void)(imprimir ? t.Imprimir() : t.Visualizar()); });
        EXPECT_EQ(falha,
                  "Erro processo de EnviarBoletoEmail: Visualização e impressão de boletos não estão disponíveis "
                  "no servidor; use o arquivo PDF.");
    }
    // Nothing is compared after this call; the test passes if it returns, since an exception would
    // be reported as a failure.
    t.EnviarPorEMail("smtp", "u", 25, "Assunto", {"Mensagem"});
}

TEST(Tboleto_fast, BankRulesSwitchTheLayout) {
    // Each case lists texts that must be on the slip and texts that must not. The beneficiary's
    // name is part of the case: with "Vide Campo Pagador" the document number is expected to be
    // missing, although the bank 001 slip in PublishedSlipPrintsItsFields prints it.
    struct Caso {
        const char* banco;
        const char* cedente;
        std::vector<const char*> presentes;
        std::vector<const char*> ausentes;
    } casos[] = {
        {"237",
         "Vortelma Distribuidora",
         {"CIP", "Beneficiário final", "Texto de responsabilidade do sacador/avalista"},
         {"12.345.678/0001-95"}},
        {"041", "Distribuidora", {"Informações de responsabilidade do beneficiário"}, {"CIP"}},
        {"001", "Vide Campo Pagador", {"Instruções (Texto de responsabilidade do beneficiário"}, {"12.345.678"}},
    };
    testsupport::TempDir pasta("boletoregras");
    for (const Caso& c : casos) {
        // A new title for every bank keeps one case's settings out of the next, and the file named
        // after the bank keeps the three PDFs apart.
        TkwTitulo t;
        SlipBancoDoBrasil(t);
        t.Cedente().ContaBancaria().Banco.SetCodigo(c.banco);
        t.Cedente().Nome = c.cedente;
        t.Sacado.TipoInscricao = TTipoInscricao::tiNenhum;
        t.Carteira = "09";
        t.NossoNumero = "00000000123";
        t.Cedente().CodigoCedente = "0012345";
        const fs::path arquivo = ExportarBoletosPDF({&t}, pasta.path() / (std::string(c.banco) + ".pdf"));
        const std::string texto = TextoPdf(arquivo);
        for (const char* p : c.presentes) EXPECT_NE(texto.find(p), std::string::npos) << c.banco << " " << p;
        for (const char* a : c.ausentes) EXPECT_EQ(texto.find(a), std::string::npos) << c.banco << " " << a;
    }
}

// The payer's name and document, in the two boxes that print them: " - " between them only when
// the payer has a document.
TEST_F(BoletoPdf, ThePayersNameCarriesADashOnlyBeforeItsDocument) {
    for (const char* documento : {"123.456.789-09", ""}) {
        SCOPED_TRACE(documento);
        t.Sacado.NumeroCPFCGC = documento;
        const std::string texto = TextoPdf(t.ArquivoPDF(""));
        std::size_t linhas = 0;
        // Every place where the name is printed is visited; the search resumes one byte after the
        // start of the last match.
        for (std::size_t p = texto.find("MERCADO BOM PREÇO"); p != std::string::npos;
             p = texto.find("MERCADO BOM PREÇO", p + 1)) {
            // The length is taken from the literal because it counts bytes: Ç takes two in UTF-8,
            // so the 17 characters are 18 bytes. The 24 bytes cut out have room for " - CPF:
            // 123.456.789-09", which is 22 long.
            const std::string resto = texto.substr(p + std::string("MERCADO BOM PREÇO").size(), 24);
            // Places where the name stands alone are passed over; where a dash follows, the
            // document must come right after it.
            if (resto.rfind(" -", 0) == 0) {
                ++linhas;
                EXPECT_EQ(resto.rfind(" - CPF: 123.456.789-09", 0), 0u) << resto;
            }
        }
        // With a document exactly two places carry the dash, and with an empty one none does.
        EXPECT_EQ(linhas, *documento ? 2u : 0u) << texto;
        if (!*documento) {
            EXPECT_EQ(texto.find("CPF:"), std::string::npos) << "no caption without a number\n" << texto;
        }
    }
}

// The payer's lines carry a separator only before a part that is there.
TEST(LinhasDoPagador, NoSeparatorWithoutThePartAfterIt) {
    // The number is preceded by a comma and the complement by three spaces, each written only
    // along with its part. The comma already inside the street does not count as a separator.
    const struct {
        const char *numero, *complemento, *linha;
    } casos[] = {
        {"", "", "RUA DAS PALMEIRAS, 1200"},
        {"", "SALA 2", "RUA DAS PALMEIRAS, 1200   SALA 2"},
        {"12", "", "RUA DAS PALMEIRAS, 1200, 12"},
        {"12", "SALA 2", "RUA DAS PALMEIRAS, 1200, 12   SALA 2"},
    };
    for (const auto& c : casos) {
        TkwEndereco e;
        e.Rua = "RUA DAS PALMEIRAS, 1200";  // the slip filling writes the number into the street
        e.Numero = c.numero;
        e.Complemento = c.complemento;
        EXPECT_EQ(LinhaRuaNumeroComplemento(e), c.linha) << c.numero << "/" << c.complemento;
    }
    TkwEndereco e;
    e.CEP = "04012090";
    e.Cidade = "São Paulo";
    e.Estado = "SP";
    // Eight plain digits are printed with the hyphen of the CEP. The missing district leaves a
    // single gap of four spaces between CEP and city, not two gaps in a row.
    EXPECT_EQ(LinhaCEPBairroCidadeEstado(e), "04012-090    São Paulo    SP");
    e.Estado = "";
    e.Bairro = "Vila Mariana";
    // Without a state the line ends at the city, with no spaces after it.
    EXPECT_EQ(LinhaCEPBairroCidadeEstado(e), "04012-090    Vila Mariana    São Paulo");
}

}  // namespace
