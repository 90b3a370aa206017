// Sicredi CNAB 400: records written field by field, message and guarantor records, the return
// read back.
#include "boleto/remittance/kwCob748.h"

#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

struct TituloSicredi : TituloDe {
    TituloSicredi() : TituloDe("748") {
        Cedente.CodigoCedente = "123";
        NossoNumero = "241000015";
        CodCliente = 42;
    }
};

class Banco748 : public BancoTeste<TkwBanco748, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco748, RecordsFieldByField) {
    TituloSicredi t;
    t.PercMultaAtraso = V("2");
    t.ValorMoraJuros = V("0.35");
    t.TipoProtesto = TTipoProtesto::tpProtestar;
    t.DataProtesto = D(2024, 4, 5);
    t.PercDescontoDupl = V("1");
    t.ValorDescontoDupl = V("5");
    t.Instrucoes = {"PROTESTAR", "APOS 5 DIAS"};
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 5, "123  "}, {32, 14, "12345678000195"},
                    {46, 31, Repetir(' ', 31)}, {77, 3, "748"}, {80, 15, "SICREDI        "}, {95, 8, "20240402"},
                    {103, 8, Repetir(' ', 8)}, {111, 7, "0000057"}, {118, 273, Repetir(' ', 273)}, {391, 4, "2.00"},
                    {395, 6, "000001"}},
                   "header");
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 1, "A"}, {3, 1, "A"}, {4, 1, "A"}, {5, 12, Repetir(' ', 12)}, {17, 1, "A"},
                    {18, 1, "A"}, {19, 1, "A"}, {20, 28, Repetir(' ', 28)}, {48, 9, "241000015"}, {57, 6, Repetir(' ', 6)},
                    {63, 8, "20240402"}, {71, 1, " "}, {72, 1, "N"}, {73, 1, " "}, {74, 1, "B"}, {75, 2, "00"},
                    {77, 2, "00"}, {79, 4, "    "}, {83, 10, Repetir('0', 10)}, {93, 4, "0200"},
                    {97, 12, Repetir(' ', 12)}, {109, 2, "01"}, {111, 10, "SN-77     "}, {121, 6, "310324"},
                    {127, 13, "0000000123456"}, {140, 9, Repetir(' ', 9)}, {149, 1, "A"}, {150, 1, "N"},
                    {151, 6, "010324"}, {157, 2, "06"}, {159, 2, "05"}, {161, 13, "0000000000035"}, {174, 6, "310324"},
                    {180, 13, "0000000000500"}, {193, 2, "00"}, {195, 2, "00"}, {197, 9, Repetir('0', 9)},
                    {206, 13, Repetir('0', 13)}, {219, 1, "1"}, {220, 1, "0"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {275, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {315, 5, "00000"}, {320, 6, "000000"}, {326, 1, " "}, {327, 8, "01310100"}, {335, 5, "00042"},
                    {340, 14, Repetir(' ', 14)}, {354, 41, Repetir(' ', 41)}, {395, 6, "000002"}},
                   "detail");
    ConferirCampos(r[2], 400,
                   {{1, 1, "2"}, {2, 11, Repetir(' ', 11)}, {13, 9, "241000015"},
                    {22, 80, "PROTESTAR APOS 5 DIAS" + Repetir(' ', 59)}, {102, 80, Repetir(' ', 80)},
                    {182, 80, Repetir(' ', 80)}, {262, 80, Repetir(' ', 80)}, {342, 10, "NF1234/1  "},
                    {352, 43, Repetir(' ', 43)}, {395, 6, "000003"}},
                   "message");
    ConferirCampos(r[3], 400, {{1, 5, "91748"}, {6, 5, "12300"}, {11, 384, Repetir(' ', 384)}, {395, 6, "000004"}},
                   "trailer");
    EXPECT_EQ(cobranca.Titulos[0].Instrucoes, std::vector<std::string>{"PROTESTAR APOS 5 DIAS "});
}

TEST_F(Banco748, GuarantorRecordAndRules) {
    TituloSicredi t;
    t.NossoNumero = "12345";
    t.SacadorAvalista.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.SacadorAvalista.NumeroCPFCGC = "11.222.333/0001-81";
    t.SacadorAvalista.Nome = "Avalista Ltda";
    t.SacadorAvalista.Endereco.Rua = "Rua B";
    t.SacadorAvalista.Endereco.Cidade = "Porto Alegre";
    t.SacadorAvalista.Endereco.CEP = "90010-000";
    t.SacadorAvalista.Endereco.Estado = "RS";
    t.EmissaoBoleto = TEmissaoBoleto::ebBancoEmite;
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.TipoProtesto = TTipoProtesto::tpNegativar;
    t.DataNegativacao = D(2024, 4, 15);
    t.DataProtesto = D(2024, 4, 5);
    t.ValorDescontoDupl = V("5");
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(Copia(r[1], 19, 1), "B");
    EXPECT_EQ(Copia(r[1], 72, 3), "S A");
    EXPECT_EQ(Copia(r[1], 157, 4), "0000");
    EXPECT_EQ(Copia(r[1], 174, 19), Repetir('0', 19));
    EXPECT_EQ(Copia(r[1], 193, 4), "0615");
    EXPECT_EQ(Copia(r[1], 340, 55), "11.222.333/000AVALISTA LTDA" + Repetir(' ', 28));
    ConferirCampos(r[2], 400,
                   {{1, 1, "6"}, {2, 15, "123450000000000"}, {17, 10, "NF1234/1  "}, {27, 5, "00042"},
                    {32, 14, "11.222.333/000"}, {46, 41, "AVALISTA LTDA" + Repetir(' ', 28)},
                    {87, 45, "RUA B" + Repetir(' ', 40)}, {132, 20, "PORTO ALEGRE        "}, {152, 8, "90010-00"},
                    {160, 2, "RS"}, {162, 233, Repetir(' ', 233)}, {395, 6, "000003"}},
                   "guarantor");
    EXPECT_EQ(Copia(r[3], 395, 6), "000004");
}

TEST_F(Banco748, DeclinesAndRefuses) {
    TRegistros r = {"anterior"};
    cobranca.Titulos.Add(TituloSicredi());
    for (TLayoutArquivo layout : {TLayoutArquivo::laOutro, TLayoutArquivo::laSIGCB}) {
        cobranca.LayoutArquivo = layout;
        EXPECT_FALSE(banco.GerarRemessa(cobranca, r));
        EXPECT_EQ(r, TRegistros{"anterior"});
    }
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.Titulos.Add(TituloDe("041"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 748 - SICREDI");
    TituloSicredi longe;
    longe.TipoProtesto = TTipoProtesto::tpProtestar;
    longe.DataProtesto = D(2024, 7, 29);
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(longe);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O valor 120 de dias de protesto não cabe no arquivo remessa");
}

std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 400); }
std::string Header() {
    return Com(Com(Com(Linha("02RETORNO01COBRANCA"), 27, "12345" + std::string("12345678000195")), 77, "748SICREDI"), 95,
               "20240402        0000057");
}
std::string Detalhe(const std::string& ocorrencia, const std::string& despesa = "0000000000150") {
    std::string l = Com(Com(Linha("1"), 20, "00042"), 48, "241000015      ");
    l = Com(Com(l, 109, ocorrencia + "020424SEU-9     "), 147, "310324" + std::string("0000000123456"));
    l = Com(Com(l, 176, despesa), 189, Repetir('0', 117));
    return Com(l, 329, "20240403");
}

TEST_F(Banco748, ReturnReadsAndKeeps) {
    std::string tarifa = Com(Detalhe("28"), 14, "C");
    const TRegistros r = {Header(), Detalhe("06"), Com(Detalhe("02", Repetir(' ', 13)), 319, "01"), tarifa,
                          Com(Com(Detalhe("09"), 151, "  "), 329, "  "), Linha("9")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    ASSERT_EQ(cobranca.Titulos.Count(), 4);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente.CodigoCedente, "12345");
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.CodCliente, 42);
    EXPECT_EQ(t.NossoNumero, "241000015");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "Liquidação Normal");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRemessaRegistrar);
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.SeuNumero, "SEU-9");
    EXPECT_EQ(t.NumeroDocumento, "SEU-9");
    EXPECT_EQ(t.DataVencimento, D(2024, 3, 31));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    // A blank fee keeps the one of the line before; the rejection has its text.
    EXPECT_EQ(cobranca.Titulos[1].ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(cobranca.Titulos[1].DescricaoMotivoRejeicaoComando, "Código do Banco inválido");
    // A fee line: the amount is the fee.
    EXPECT_EQ(cobranca.Titulos[2].ValorDocumento, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].ValorDespesaCobranca, V("1234.56"));
    EXPECT_EQ(cobranca.Titulos[3].DataVencimento, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[3].DataCredito, kDataVazia);

    EXPECT_EQ(TkwBanco748::VerificaMotivoRejeicaoComando("1"), "");
    cobranca.NomeArquivo = "s.ret";
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{Com(Header(), 3, "REMESSA"), Linha("9")}, "s.ret não é um arquivo de retorno de cobrança com layout CNAB400"},
        {{Com(Header(), 77, "041"), Linha("9")}, "Este não é um retorno de cobrança do banco 748 - SICREDI"},
        {{std::string(240, ' '), Linha("9")}, "Processamento de arquivo retorno não está disponível para o banco 748 - SICREDI"},
        {{Header(), Com(Detalhe("06"), 111, "000000"), Linha("9")}, "Argumento inválido para codificar data"},
    };
    for (const auto& [linhas, mensagem] : casos) EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// The outside test file of the bank carries no collection return header: the reader refuses it.
TEST(Banco748Externo, RefusesTheTestFileWithoutAReturnHeader) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab400", "sicredi").string();
    c.LayoutArquivo = TLayoutArquivo::laOutro;
    EXPECT_EQ(Falha([&] { c.LerRetorno(); }), c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
}

}  // namespace
