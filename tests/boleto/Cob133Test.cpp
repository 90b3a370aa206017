// Cresol: the Bradesco layouts under code 133, with the differences of this bank checked at their
// positions; the banks that have slips but no files refuse through the driver.
#include "boleto/bancos/kwCob133.h"
#include "boleto/bancos/kwCobSemArquivos.h"

#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Builds on the base title for code 133 and fixes the wallet and payer number, so each test sets
// only what it is about. Wallet "09" comes back in the segment P check further down.
struct TituloCresol : TituloDe {
    TituloCresol() : TituloDe("133") {
        Carteira = "09";
        Sacado.NumeroCPFCGC = "12345678909";
    }
};

// The template arguments pair the bank with a layout. GoogleTest builds a new fixture for each
// TEST_F, so titles and layout changes never pass from one test to the next, though they do
// persist within one.
class Banco133 : public BancoTeste<TkwBanco133, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco133, Cnab400HeaderDetailAndTrailer) {
    TituloCresol protesto;
    protesto.Instrucao1 = 6;
    protesto.DataProtesto = D(2024, 4, 5);
    TituloCresol negativar;
    negativar.TipoProtesto = TTipoProtesto::tpNegativar;
    negativar.DataNegativacao = D(2024, 4, 15);
    cobranca.Titulos.Add(protesto);
    cobranca.Titulos.Add(negativar);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    // Each entry is a 1-based position, a length and the expected text. The fields touch and their
    // lengths add up to 400, so a shift of a single column fails here.
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"},
                    {12, 15, "COBRANCA       "},
                    {27, 20, "00000000000000123456"},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "},
                    {77, 3, "133"},
                    {80, 15, "CRESOL         "},
                    {95, 6, "020424"},
                    {101, 8, Repetir(' ', 8)},
                    {109, 2, "MX"},
                    {111, 7, "0000057"},
                    {118, 277, Repetir(' ', 277)},
                    {395, 6, "000001"}},
                   "header");
    EXPECT_EQ(Copia(r[1], 157, 4), "0605");
    // No negativation instruction at this bank: both instructions stay "00".
    EXPECT_EQ(Copia(r[2], 157, 4), "0000");
    // Sequence numbers count records, not titles: the header takes 000001, so the second title
    // carries 000003 and the trailer 000004.
    EXPECT_EQ(Copia(r[2], 395, 6), "000003");
    ConferirCampos(r[3], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000004"}}, "trailer");
}

TEST_F(Banco133, Cnab400AgentHeaderAndRefusals) {
    TituloCresol agente;
    agente.CodAgFinan = 2;
    agente.ChaveAcesso() = "1";
    cobranca.Titulos.Add(agente);
    const TRegistros r = Gerar();
    EXPECT_EQ(Copia(r[0], 80, 15), "CRESOL         ");
    // Without the clear, the title from the first run would stay in the list beside the changed
    // one. The runs differ in CodAgFinan alone: 2 gives CRESOL in the header, 1 gives ATHENABANCO.
    cobranca.Titulos.Clear();
    agente.CodAgFinan = 1;
    cobranca.Titulos.Add(agente);
    EXPECT_EQ(Copia(Gerar()[0], 80, 15), "ATHENABANCO    ");

    TRegistros nada;
    // The 133 title is still in the list, so one title of another bank is enough to refuse the
    // whole batch.
    cobranca.Titulos.Add(TituloDe("237"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Titulo não pertence ao banco 133 - CRESOL");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "O título (Nosso Número: 1234567) não pertence ao banco 133 (CRESOL)");
    // The foreign title is still there, yet the layout error is the one reported: an unsupported
    // layout is refused ahead of the ownership check.
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Layout de arquivo inválido. Diferente de laCNAB400");
}

TEST_F(Banco133, Cnab400Return) {
    std::string h = Com(Com(Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, "133");
    h = Com(Com(h, 95, "020424"), 109, "00057");
    std::string d = Com(Com(Linha("102", 400), 4, "12345678000195"), 22, "00901234009876540");
    // Position 109 holds occurrence 06, followed by the date 020424 and the document number. The
    // 06 becomes toRetornoLiquidado and its description below.
    d = Com(Com(d, 71, "000001234567"), 109, "06020424NF1234/1  ");
    // From 147 come the due date 310324 and thirteen digits in cents, so 0000000123456 is read as
    // 1234.56. The zeros fill 176 to 292.
    d = Com(Com(d, 147, "3103240000000123456"), 176, Repetir('0', 117));
    d = Com(d, 296, "030424");
    ASSERT_TRUE(banco.LerRetorno(cobranca, {h, d, Linha("9", 400)}));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "133");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.NossoNumero, "000001234567");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    // Only the bank code at 77 changes; the detail is the one just accepted, so the refusal comes
    // from the header.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 77, "237"), d, Linha("9", 400)});
              }),
              "Este não é um retorno de cobrança do banco 133 - CRESOL");
}

class Banco133Cnab240 : public BancoTeste<TkwBanco133, TLayoutArquivo::laCNAB240> {};

TEST_F(Banco133Cnab240, RecordsCarryTheBanksCodeAndTails) {
    cobranca.Titulos.Add(TituloCresol());
    const TRegistros r = Gerar();
    // One title yields six records: file header, batch header, segments P and Q, batch trailer and
    // file trailer. The total at position 24 of the last record includes both headers and both
    // trailers.
    ASSERT_EQ(r.size(), 6u);
    for (const std::string& registro : r) EXPECT_EQ(Copia(registro, 1, 3), "133");
    EXPECT_EQ(Copia(r[0], 103, 30), "CRESOL" + Repetir(' ', 24));
    EXPECT_EQ(Copia(r[2], 14, 1), "P");
    EXPECT_EQ(Copia(r[2], 228, 13), "09" + Repetir('0', 11));
    EXPECT_EQ(Copia(r[3], 14, 1), "Q");
    EXPECT_EQ(Copia(r[3], 210, 3), "000");
    EXPECT_EQ(Copia(r[5], 24, 6), "000006");
}

TEST_F(Banco133Cnab240, ReturnChecksTheBank) {
    auto linha = [](std::string inicio) { return Linha(std::move(inicio), 240); };
    // The "2" at 143 marks a return file. After it come the date 02042024, the time 134530 and the
    // file number 000057.
    std::string h = Com(Com(linha("13300000"), 143, "2"), 144, "02042024134530000057");
    std::string t = Com(Com(linha("1330001300001T 06"), 38, "00900000000001234567"), 58, "1");
    t = Com(Com(t, 74, "31032024000000000123456"), 199, "000000000000250");
    // The zeros cover 18 to 137, right up to the two dates at 138 and 146. The second, 03042024,
    // is the credit date expected below.
    std::string u = Com(Com(linha("1330001300002U 06"), 18, Repetir('0', 120)), 138, "0204202403042024");
    const TRegistros r = {h, linha("13300011T01"), t, u, linha("13300015"), linha("13399999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    // Segments T and U describe the same title, so the pair must produce one entry: the occurrence
    // is in both, the credit date in U.
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    EXPECT_EQ(cobranca.Titulos[0].Cedente().ContaBancaria().Banco.Codigo(), "133");
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, D(2024, 4, 3));
    TRegistros outro = r;
    outro[0] = Com(outro[0], 1, "237");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, outro); }),
              "Este não é um retorno de cobrança do banco 133 - CRESOL");
}

// Banks with slips and no files: the driver finds both operations, which refuse with the bank's name.
TEST(BancosSemArquivos, RefuseThroughTheDriver) {
    testsupport::TempDir pasta;
    struct Caso {
        const char* codigo;
        const char* nome;
    };
    for (const Caso& c : {Caso{"347", "SUDAMERIS"}, Caso{"244", "Banco Cidade"}, Caso{"151", "Nossa Caixa"},
                          Caso{"038", "BANESTADO"}}) {
        SCOPED_TRACE(c.codigo);
        TkwCobranca cobranca;
        cobranca.NomeArquivo = (pasta.path() / "remessa.txt").string();
        cobranca.Titulos.Add(TituloDe(c.codigo));
        EXPECT_EQ(
            Falha([&] { cobranca.GerarRemessa(); }),
            std::string("Geração de arquivo remessa não está disponível para o banco ") + c.codigo + " - " + c.nome);
        // The refusal must come before the output is opened, leaving not even an empty file
        // behind.
        EXPECT_FALSE(std::filesystem::exists(cobranca.NomeArquivo));

        const std::string header = Com(Linha("02RETORNO01COBRANCA", 400), 77, c.codigo);
        // The stream is a temporary, closed at the end of this statement, so the data is on disk
        // before LerRetorno opens the file. Binary mode keeps the CR LF pairs as written.
        std::ofstream(cobranca.NomeArquivo, std::ios::binary)
            << header + "\r\n" + Linha("1", 400) + "\r\n" + Linha("9", 400);
        cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        EXPECT_EQ(Falha([&] { cobranca.LerRetorno(); }),
                  std::string("Processamento de arquivo retorno não está disponível para o banco ") + c.codigo + " - " +
                      c.nome);
        // A title was added before GerarRemessa, so zero here means the list was emptied even
        // though the reading was refused.
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
        // The next bank uses the same path, and a leftover file would fail its check that no
        // remittance was created.
        std::filesystem::remove(cobranca.NomeArquivo);
    }
}

}  // namespace
