#pragma once
// Fixtures of the remittance and return tests: titles of one bank, the outside return files and a
// checker of record fields against a layout table.
#include "boleto/remittance/kwCobranca.h"
#include "boleto/remittance/kwCobCampos.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/File.h"
#include "tests/boleto/FalhaTeste.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace boletoteste {

using platform::Currency;

inline platform::Date D(int a, unsigned m, unsigned d) { return platform::makeDate(a, m, d); }
inline Currency V(const char* texto) { return Currency::parse(texto); }

// A registered title of the bank with a company beneficiary and a person as payer.
inline void PreencherTitulo(boleto::TkwTitulo& t, const std::string& banco) {
    t.Cedente().TipoInscricao = boleto::TTipoInscricao::tiPessoaJuridica;
    t.Cedente().NumeroCPFCGC = "12.345.678/0001-95";
    t.Cedente().Nome = "Distribuidora Ribeirão Ltda";
    t.Cedente().CodigoCedente = "123456";
    t.Cedente().DigitoCodigoCedente = "7";
    t.Cedente().ContaBancaria().Banco.SetCodigo(banco);
    t.Cedente().ContaBancaria().CodigoAgencia = "1234";
    t.Cedente().ContaBancaria().DigitoAgencia = "5";
    t.Cedente().ContaBancaria().NumeroConta = "98765";
    t.Cedente().ContaBancaria().DigitoConta = "4";
    t.Sacado.TipoInscricao = boleto::TTipoInscricao::tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "123.456.789-09";
    t.Sacado.Nome = "José da Conceição";
    t.Sacado.Endereco().Rua = "Rua das Acácias";
    t.Sacado.Endereco().Numero = "120";
    t.Sacado.Endereco().Complemento = "Sala 3";
    t.Sacado.Endereco().Bairro = "Centro";
    t.Sacado.Endereco().Cidade = "São Paulo";
    t.Sacado.Endereco().Estado = "SP";
    t.Sacado.Endereco().CEP = "01310-100";
    t.SacadorAvalista().TipoInscricao = boleto::TTipoInscricao::tiNenhum;
    t.NossoNumero = "1234567";
    t.SeuNumero = "SN-77";
    t.NumeroDocumento = "NF1234/1";
    t.Carteira = "17";
    t.OcorrenciaOriginal = "01";
    t.EspecieDocumento = boleto::TEspecieDocumento::edDuplicataMercantil;
    t.DataDocumento = D(2024, 3, 1);
    t.DataVencimento = D(2024, 3, 31);
    t.ValorDocumento = V("1234.56");
}
struct TituloDe : boleto::TkwTitulo {
    explicit TituloDe(const std::string& banco) { PreencherTitulo(*this, banco); }
};

// One expected field: 1-based first position, width, content.
struct Campo {
    int pos;
    int len;
    std::string valor;
};

// Checks each field of the table in the record and that the table covers the record whole, in
// order and without gaps.
inline void ConferirCampos(const std::string& registro, std::size_t largura, const std::vector<Campo>& campos,
                           const std::string& nome) {
    SCOPED_TRACE(nome);
    ASSERT_EQ(boleto::cnab::Tamanho(registro), largura);
    int esperado = 1;
    for (const Campo& c : campos) {
        EXPECT_EQ(c.pos, esperado) << "table gap before position " << c.pos;
        EXPECT_EQ(static_cast<int>(c.valor.size()), c.len) << "table value width at " << c.pos;
        EXPECT_EQ(boleto::cnab::Copia(registro, static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.len)),
                  c.valor)
            << "field at " << c.pos << "-" << c.pos + c.len - 1;
        esperado = c.pos + c.len;
    }
    EXPECT_EQ(esperado, static_cast<int>(largura) + 1) << "table does not reach the end of the record";
}

inline std::string Repetir(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// A record's table in pieces: the FEBRABAN frame's fields, the same in every bank's CNAB 240
// file, stated once here, and the bank's own fields after them.
using Campos = std::vector<Campo>;
inline Campos operator+(Campos a, const Campos& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Positions 1-8 of the file header (bank, lot "0000", record "0") and 1-9 of the lot header of
// lot 1 (record "1", operation "R").
inline Campos CamposHeaderArquivo(const std::string& banco) { return {{1, 3, banco}, {4, 4, "0000"}, {8, 1, "0"}}; }
inline Campos CamposHeaderLote(const std::string& banco) {
    return {{1, 3, banco}, {4, 4, "0001"}, {8, 1, "1"}, {9, 1, "R"}};
}
// Positions 1-17 of a detail segment of lot 1: record "3", its sequence, letter, a blank and the
// movement code.
inline Campos CamposSegmento(const std::string& banco, const std::string& sequencia, const std::string& letra,
                             const std::string& movimento) {
    return {{1, 3, banco},  {4, 4, "0001"}, {8, 1, "3"},       {9, 5, sequencia},
            {14, 1, letra}, {15, 1, " "},   {16, 2, movimento}};
}
// Positions 1-23 of the lot trailer of lot 1 (its count of records) and 1-29 of the file trailer
// of one lot (its count of records).
inline Campos CamposTrailerLote(const std::string& banco, const std::string& registros) {
    return {{1, 3, banco}, {4, 4, "0001"}, {8, 1, "5"}, {9, 9, Repetir(' ', 9)}, {18, 6, registros}};
}
inline Campos CamposTrailerArquivo(const std::string& banco, const std::string& registros) {
    return {{1, 3, banco}, {4, 4, "9999"}, {8, 1, "9"}, {9, 9, Repetir(' ', 9)}, {18, 6, "000001"}, {24, 6, registros}};
}

// A record of the given width starting with the text, blanks after it.
inline std::string Linha(std::string inicio, std::size_t largura) {
    return inicio + std::string(largura - boleto::cnab::Tamanho(inicio), ' ');
}
// The line with the text put over it from the 1-based position (ASCII lines).
inline std::string Com(std::string linha, int pos, const std::string& valor) {
    linha.replace(static_cast<std::size_t>(pos - 1), valor.size(), valor);
    return linha;
}

// An amount field of 15 digits from its cents.
inline std::string V15(const char* centavos) { return boleto::N(centavos, 15); }

// A CNAB 240 segment U after pInicio (bank, lot, record type, sequence): interest 1.00, discount
// 2.00, rebate 3.00, IOF 4.00, paid 11.00, other expenses 5.00 and credits 6.00, then pDatas
// (occurrence and credit dates, ddmmyyyy each) at 138.
inline std::string SegmentoU240(const std::string& inicio, const std::string& datas = "0406201405062014") {
    std::string l =
        Com(Linha(inicio + "U 06", 240), 18, V15("100") + V15("200") + V15("300") + V15("400") + V15("1100"));
    return Com(Com(l, 108, V15("500") + V15("600")), 138, datas);
}
// The amounts of that segment U as a title reads them.
inline void ConferirValoresU240(const boleto::TkwTitulo& t) {
    EXPECT_EQ(t.ValorMoraJuros, V("1"));
    EXPECT_EQ(t.ValorDesconto, V("2"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorIOF, V("4"));
    EXPECT_EQ(t.ValorPago, V("11"));
    EXPECT_EQ(t.ValorOutrasDespesas, V("5"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("6"));
}

// A bank unit with a driver of file number 57 and date 2024-04-02 13:45:30 in the layout.
template <typename TBanco, boleto::TLayoutArquivo Layout>
class BancoTeste : public ::testing::Test {
protected:
    BancoTeste() {
        cobranca.LayoutArquivo = Layout;
        cobranca.NumeroArquivo = 57;
        cobranca.DataArquivo = platform::makeTimestamp(2024, 4, 2, 13, 45, 30);
    }
    boleto::TRegistros Gerar() {
        boleto::TRegistros r;
        EXPECT_TRUE(banco.GerarRemessa(cobranca, r));
        return r;
    }
    TBanco banco;
    boleto::TkwCobranca cobranca;
};

// An outside return file of tests/ref/cnab-returns.
inline std::filesystem::path Retorno(const std::string& layout, const std::string& banco) {
    return std::filesystem::path(ERP_SHARED_REF) / "cnab-returns" / layout / (banco + ".ret");
}

}  // namespace boletoteste
