// Slip pages looked at as a reader would: the digitable line of every bank inside its box (pdftotext
// -bbox), the PIX QR code and the bar code read back by zxing from pdftoppm's drawing, the 71 mm
// roll layout, the slip's images and the beneficiary's empty address.
#define ZX_USE_UTF8 1
#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwBoletoFast.h"

#include "tests/boleto/SlipTeste.h"
#include "tests/support/PaginasPdf.h"
#include "tests/support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace boleto;

// One string both fills the slip and serves as the expected reading, so a single wrong or lost
// character in the drawn code fails the comparison.
const std::string kPix =
    "00020101021226870014br.gov.bcb.pix2565qrpix.bb.com.br/pix/v2/cobv/0c9a3e5b-7d1f-4c2a-9e8b-2f6d1a7c4b3e"
    "5204000053039865802BR5925DISTRIBUIDORA EXEMPLO LTD6007VITORIA62070503***63041D3A";

// An unreadable or absent code comes back as an empty string. A test can therefore prove absence
// by comparing with "", and a failed reading shows up as a plain mismatch against the expected
// text.
std::string ler(ZXing::ImageView vista, ZXing::BarcodeFormat formato) {
    auto r = ZXing::ReadBarcode(vista, ZXing::DecodeHints().setFormats(formato).setTryHarder(true));
    return r.isValid() ? r.text() : std::string();
}

// The view only points at the pixels of p, which must stay alive until the reader is done; the
// text returned is a copy of its own. Lum means one grey byte for each pixel.
std::string lerPagina(const testsupport::PaginaCinza& p, ZXing::BarcodeFormat formato) {
    return ler(ZXing::ImageView(p.pixels.data(), p.largura, p.altura, ZXing::ImageFormat::Lum), formato);
}

// The marker text for a picture that cannot be decoded differs from the "" of a good picture
// without a code. In that case the sizes are left as the caller had them; either pointer may be
// null.
std::string lerPng(const std::string& png, ZXing::BarcodeFormat formato, int* largura = nullptr,
                   int* altura = nullptr) {
    const testsupport::PaginaCinza p = testsupport::ImagemEmCinza(png);
    if (p.pixels.empty()) return "<não é PNG>";
    if (largura) *largura = p.largura;
    if (altura) *altura = p.altura;
    return lerPagina(p, formato);
}

class BoletoPaginas : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own folder and
    // its own title.
    testsupport::TempDir pasta{"boletopaginas"};
    TkwTitulo t;
    void SetUp() override {
        boletoteste::SlipBancoDoBrasil(t);
        t.PastaRaizDoSistema() = pasta.path().string() + "/";
    }
    // The slip as the A4 layout prints it, with its prepared pages for the box check.
    struct Impresso {
        fs::path pdf;
        std::vector<testsupport::PaginaPdf> paginas;
        std::vector<std::string> falhas;
    };
    // Each call uses a new module, so the prepared report holds this slip alone. Faults in the
    // layout are returned and not asserted here, which lets the caller compare the whole list and
    // see every entry in the failure text. The name becomes the file name: a test that prints
    // twice needs two names to keep both files.
    Impresso imprimir(const std::string& nome) {
        Tboleto_fast modulo;
        modulo.Adicionar(t, PrepararTextosBoleto(t));
        Impresso i;
        i.pdf = pasta.path() / (nome + ".pdf");
        platform::report::ExportPdfFile(modulo.frxReport1.Prepared(), i.pdf);
        i.paginas = testsupport::LerPaginasPdf(i.pdf);
        // The pages read back from the PDF are held against the very report they were exported
        // from.
        i.falhas = testsupport::ConferirPaginas(i.paginas, modulo.frxReport1.Prepared());
        // With BOLETO_KEEP set, its value is handed over as the place for page pictures to look at
        // by eye; unset, nothing more is drawn.
        if (const char* keep = std::getenv("BOLETO_KEEP")) testsupport::PaginasPng(i.pdf, keep);
        return i;
    }
};

// Every bank with slip rules: its digitable line whole inside its box, no word outside its box or
// over another.
TEST_F(BoletoPaginas, EveryBanksDigitableLineLiesInsideItsBox) {
    int bancos = 0;
    for (const char* codigo :
         {"001", "021", "033", "038", "041", "085", "091", "104", "133", "136", "237", "244", "275", "291",
          "320", "341", "347", "353", "356", "389", "394", "399", "409", "422", "479", "745", "748", "756"}) {
        SCOPED_TRACE(codigo);
        // The same title goes through the whole loop, so whatever one bank's turn leaves in it is
        // still there for the next; only the code and the digit are written anew.
        t.Cedente().ContaBancaria().Banco.SetCodigo(codigo);
        t.Cedente().DigitoCodigoCedente = "5";  // several banks compute with it
        std::string linha;
        // A bank whose rules throw is reported and skipped, and the others still run. Preparing
        // the texts here, with the result dropped, brings such an exception up before imprimir
        // prepares them again outside the try.
        try {
            PrepararTextosBoleto(t);
            linha = t.CodigoBarra().LinhaDigitavel();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "sem boleto: " << e.what();
            continue;
        }
        Impresso i = imprimir(std::string("banco") + codigo);
        EXPECT_EQ(i.falhas, std::vector<std::string>{});
        // Caixa prints it on the payer's receipt too
        const std::string linhas = std::string(codigo) == "104" ? linha + " " + linha : linha;
        EXPECT_EQ(testsupport::PalavrasAusentes(i.paginas, linhas), std::vector<std::string>{});
        ++bancos;
    }
    // A turn cut short by an exception is not counted, so the total confirms that all 28 codes
    // reached the printing step.
    EXPECT_EQ(bancos, 28);
}

TEST_F(BoletoPaginas, RegisteredSlipDrawsItsPixQrCodeBesideTheInstructions) {
    t.PixQRCode() = kPix;
    t.Instrucoes() = {"Após o vencimento cobrar multa de 2%", "Não receber após 30 dias"};
    Impresso i = imprimir("pix");
    EXPECT_EQ(i.falhas, std::vector<std::string>{});
    // Pages count from 1 in this call, while the list of pages read from the PDF counts from 0.
    // One drawing serves both readings, which shows that the QR code and the bar code can be read
    // on the same page.
    const auto cinza = testsupport::PaginaEmCinza(i.pdf, 1, 300);
    EXPECT_EQ(lerPagina(cinza, ZXing::BarcodeFormat::QRCode), kPix);
    EXPECT_EQ(lerPagina(cinza, ZXing::BarcodeFormat::ITF), t.CodigoBarra().Codigo);
    bool legenda = false;
    // The caption must be a word by itself; a longer word containing PIX does not count.
    for (const auto& w : i.paginas[0].palavras) legenda = legenda || w.texto == "PIX";
    EXPECT_TRUE(legenda);
    // without PIX text no QR code and no caption
    t.PixQRCode().clear();
    i = imprimir("sempix");
    EXPECT_EQ(lerPagina(testsupport::PaginaEmCinza(i.pdf, 1, 300), ZXing::BarcodeFormat::QRCode), "");
    for (const auto& w : i.paginas[0].palavras) EXPECT_NE(w.texto, "PIX");
}

TEST_F(BoletoPaginas, EmptyBeneficiaryAddressPrintsNothingAndAPartialOneOnlyItsParts) {
    t.Cedente().Endereco() = {};
    const TkwTextosBoleto textos = PrepararTextosBoleto(t);
    Tboleto_fast modulo;
    modulo.Adicionar(t, textos);
    const auto* v = modulo.frxReport1.Variable("EnderecoCedente");
    // The test has to stop here on a null pointer, as the next line dereferences it. std::get in
    // turn throws if the variable holds something other than a string.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::get<std::string>(*v), "");
    t.Cedente().Endereco().Cidade = "Vitória";
    t.Cedente().Endereco().Estado = "ES";
    // Only the parts that are filled in are joined: with no street, district or CEP the line
    // starts at the city and has one dash.
    EXPECT_EQ(EnderecoEmUmaLinha(t.Cedente().Endereco()), "Vitória - ES");
    t.Cedente().Endereco().Rua = "Rua A";
    t.Cedente().Endereco().Numero = "10";
    t.Cedente().Endereco().Bairro = "Centro";
    t.Cedente().Endereco().CEP = "29010-120";
    EXPECT_EQ(EnderecoEmUmaLinha(t.Cedente().Endereco()), "Rua A, 10 - Bairro Centro - Vitória - 29010-120 - ES");
    t.ExibirCedenteInstr = true;
    t.Cedente().Endereco() = {};
    for (const std::string& l : PrepararTextosBoleto(t).Instrucoes)
        EXPECT_EQ(l.find(", - Bairro"), std::string::npos) << l;
}

TEST_F(BoletoPaginas, BradescosOwnBeneficiaryBoxesGrowAndThePageStillHoldsTheSlip) {
    t.Cedente().ContaBancaria().Banco.SetCodigo("237");
    t.Cedente().Nome = "Vortelma Distribuidora de Alimentos e Bebidas do Espirito Santo Ltda - Filial Vila Velha";
    Impresso i = imprimir("vortelma");
    EXPECT_EQ(i.paginas.size(), 1u);
    EXPECT_EQ(i.falhas, std::vector<std::string>{});
    // the next slip of the same module starts again from the layout as loaded
    Tboleto_fast modulo;
    modulo.Adicionar(t, PrepararTextosBoleto(t));
    TkwTitulo outro;
    boletoteste::SlipBancoDoBrasil(outro);
    modulo.Adicionar(outro, PrepararTextosBoleto(outro));
    const auto& paginas = modulo.frxReport1.Prepared().Pages;
    ASSERT_EQ(paginas.size(), 2u);
    // Pages stand in the order the slips were added: 0 is the Bradesco slip with the long name, 1
    // the ordinary one. The fallback is written -1.0 because both returns of a lambda without a
    // stated type must agree.
    auto altura = [&](std::size_t p, const char* banda) {
        for (const auto& b : paginas[p].Bands)
            if (b.Name == banda) return b.Height;
        return -1.0;
    };
    // Had the second slip inherited the grown bands, the heights would be equal and the strict
    // comparison would fail.
    EXPECT_GT(altura(0, "Parte1"), altura(1, "Parte1"));
    EXPECT_GT(altura(0, "Parte3"), altura(1, "Parte3"));
}

TEST_F(BoletoPaginas, RollLayoutOfTheJpgReadsBack) {
    t.PixQRCode() = kPix;
    Tboleto_fast modulo;
    // The layout is changed before the slip is added, so the page is prepared from the roll and
    // gets its 71 mm width.
    modulo.CarregarLayout(fs::path(ERP_SOURCE_DIR) / "boleto/slips/templates/Boleto71mm.fr3");
    modulo.Adicionar(t, PrepararTextosBoleto(t));
    const auto& preparado = modulo.frxReport1.Prepared();
    ASSERT_EQ(preparado.Pages.size(), 1u);
    EXPECT_DOUBLE_EQ(preparado.Pages[0].Width, 71);
    const fs::path pdf = pasta.path() / "rolo.pdf";
    platform::report::ExportPdfFile(preparado, pdf);
    const auto paginas = testsupport::LerPaginasPdf(pdf);
    EXPECT_EQ(testsupport::ConferirPaginas(paginas, preparado), std::vector<std::string>{});
    EXPECT_EQ(testsupport::PalavrasAusentes(paginas, t.CodigoBarra().LinhaDigitavel()), std::vector<std::string>{});
    // at the JPG's own resolution
    const auto cinza = testsupport::PaginaEmCinza(pdf, 1, 200);
    EXPECT_EQ(lerPagina(cinza, ZXing::BarcodeFormat::ITF), t.CodigoBarra().Codigo);
    EXPECT_EQ(lerPagina(cinza, ZXing::BarcodeFormat::QRCode), kPix);
    if (const char* keep = std::getenv("BOLETO_KEEP")) testsupport::PaginasPng(pdf, keep);
}

TEST_F(BoletoPaginas, SlipImageAndItsCompensationPart) {
    int w = 0, h = 0, wc = 0, hc = 0;
    const std::string inteira = t.ImagemBoleto();
    // A PNG file begins with one byte outside ASCII, and the three letters follow it; hence the
    // start at 1.
    EXPECT_EQ(inteira.substr(1, 3), "PNG");
    EXPECT_EQ(lerPng(inteira, ZXing::BarcodeFormat::ITF, &w, &h), t.CodigoBarra().Codigo);
    // 210 mm / 25.4 * 200 gives 1653.5 and 297 mm / 25.4 * 200 gives 2338.6, both rounded up.
    EXPECT_EQ(w, 1654);  // A4 at 200 dpi
    EXPECT_EQ(h, 2339);
    const std::string ficha = t.ImagemFichaCompensacao();
    EXPECT_EQ(lerPng(ficha, ZXing::BarcodeFormat::ITF, &wc, &hc), t.CodigoBarra().Codigo);
    EXPECT_EQ(wc, w);
    // With a page height of 2339 the part must be between 780 and 1168 pixels high, while its
    // width stays that of the page.
    EXPECT_GT(hc, h / 3);
    EXPECT_LT(hc, h / 2);
    t.Cedente().ContaBancaria().Banco.SetCodigo("999");
    EXPECT_THROW((void)t.ImagemBoleto(), platform::Exception);
}

}  // namespace
