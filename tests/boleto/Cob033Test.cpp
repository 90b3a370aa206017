// Banespa CNAB 400 remittance: records field by field, the codes, the refusals; the driver reaches
// the Santander unit for code 033, never this class.
#include "boleto/bancos/kwCob033.h"

#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Sample title of bank 033. Its processing date, 1 April 2024, is the day expected in the header
// as 010424, a day before the 020424 that the other banks' headers carry. The three-digit nosso
// número stands left-aligned in its eight positions, as "123" and five blanks.
struct TituloBanespa : TituloDe {
    TituloBanespa() : TituloDe("033") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Carteira = "1";
        NossoNumero = "123";
        DataProcessamento = D(2024, 4, 1);
    }
};

class Banco033 : public BancoTeste<TkwBanco033, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco033, RecordsFieldByField) {
    TituloBanespa t;
    // The command is written at 109 as "06", and the abatement of 2.00 as 0000000000200 at
    // 206-218. The title is otherwise a plain registration.
    t.TipoOcorrencia = TTipoOcorrencia::toRemessaAlterarVencimento;
    t.ValorAbatimento = V("2");
    cobranca.Titulos.Add(t);
    TituloBanespa outro;
    // A second title with another command and species, so that both codes are seen to come from
    // the title at hand: "02" and "07" in r[2].
    outro.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
    outro.EspecieDocumento = TEspecieDocumento::edOutros;
    cobranca.Titulos.Add(outro);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"},
                    {12, 15, "COBRANCA       "},
                    {27, 11, "0" + Repetir(' ', 10)},
                    {38, 9, Repetir(' ', 9)},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "},
                    {77, 3, "033"},
                    {80, 15, "BANESPA        "},
                    {95, 6, "010424"},
                    {101, 5, "01600"},
                    {106, 3, "BPI"},
                    {109, 286, Repetir(' ', 286)},
                    {395, 6, "000001"}},
                   "header");
    // Positions 28-37 pack the account into ten characters: the last two digits of agency 01234,
    // its digit 5, the account as six digits and its digit 4, which makes 34, 5, 098765, 4. The
    // reference SN-77 stands at 38 and the document number NF1234/1 at 111.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"},
                    {2, 2, "02"},
                    {4, 14, "12345678000195"},
                    {18, 10, Repetir('0', 10)},
                    {28, 2, "34"},
                    {30, 1, "5"},
                    {31, 6, "098765"},
                    {37, 1, "4"},
                    {38, 25, "SN-77" + Repetir(' ', 20)},
                    {63, 12, Repetir(' ', 12)},
                    {75, 8, "123     "},
                    {83, 25, Repetir(' ', 25)},
                    {108, 1, "1"},
                    {109, 2, "06"},
                    {111, 10, "NF1234/1  "},
                    {121, 6, "310324"},
                    {127, 13, "0000000123456"},
                    {140, 3, "033"},
                    {143, 5, "00000"},
                    {148, 2, "01"},
                    {150, 1, "N"},
                    {151, 6, "010324"},
                    {157, 4, "0000"},
                    {161, 13, Repetir('0', 13)},
                    {174, 6, "000000"},
                    {180, 26, Repetir('0', 26)},
                    {206, 13, "0000000000200"},
                    {219, 2, "01"},
                    {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)},
                    {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"},
                    {335, 15, "SAO PAULO      "},
                    {350, 2, "SP"},
                    {352, 43, Repetir(' ', 43)},
                    {395, 6, "000002"}},
                   "detail");
    EXPECT_EQ(Copia(r[2], 109, 2), "02");
    EXPECT_EQ(Copia(r[2], 148, 2), "07");
    ConferirCampos(r[3], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000004"}}, "trailer");
}

TEST_F(Banco033, RefusalsAndTheDriversChoice) {
    TRegistros r;
    // A command the layout has no code for fails rather than go out as "00".
    TituloBanespa juros;
    juros.TipoOcorrencia = TTipoOcorrencia::toRemessaDispensarJuros;
    cobranca.Titulos.Add(juros);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Ocorrência inválida em remessa - Nosso número: " + juros.NossoNumero + " / Seu número: SN-77");
    // The title with the refused command has to go first, or its message would come up in place of
    // the one about the bank.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloBanespa());
    cobranca.Titulos.Add(TituloDe("353"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 033 - BANESPA");
    // The list still holds the title of bank 353, yet the message is about the layout: the layout
    // is checked before the titles are.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 033 - BANESPA");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, {std::string(400, ' ')}); }),
              "Processamento de arquivo retorno não está disponível para o banco 033 - BANESPA");
    // Code 033 belongs to the Santander unit: the driver writes its CNAB 240.
    EXPECT_NE(ObterArquivosBanco("TkwBanco033"), nullptr);
    testsupport::TempDir pasta;
    // From here on the test goes through TkwCobranca and a file on disk, where the bank's unit is
    // picked by the code of the title and not by the fixture.
    TkwCobranca c;
    c.NomeArquivo = (pasta.path() / "r.rem").string();
    c.LayoutArquivo = TLayoutArquivo::laCNAB240;
    c.Titulos.Add(TituloBanespa());
    ASSERT_TRUE(c.GerarRemessa());
    // A CNAB 240 record opens with the bank's code, while a CNAB 400 header opens with
    // "01REMESSA", so these three characters show both the bank and the layout.
    EXPECT_EQ(platform::readRegularFile(c.NomeArquivo).bytes.substr(0, 3), "033");
}

}  // namespace
