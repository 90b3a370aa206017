// The CF-e of a sale through the stand-in SAT device library, on the shipped schema: the sale data
// sent, the accepted CF-e recorded on the sale, its receivables and their postings, its ESC/POS
// receipt written to the printer file (decoded by iconv from code page 850); a device refusal
// reaching the caller with its code and text and recording nothing; a missing library a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/UNFEEletronicaAux.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"
#include "foundation/Criptografia.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

// The same key encrypts the activation code in Configurar and is handed to the emitting object in
// Emitir, so both uses must change together or the code read from system.ini will not decrypt to
// what was written.
constexpr const char* kChave = "chave-do-embaralhador";

constexpr const char* kVenda = R"SQL(
INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (3550308, 'São Paulo', 'SP', 1058);
INSERT INTO EMPRESAS (CODEMPRESA, NOME, FANTASIA, CNPJ, IE, INSCMUNICIPAL, ENDERECO, NUMERO, CODCIDADE, CEP, ENQUADRAMENTO)
  VALUES (1, 'Distribuidora Exemplo Ltda', 'Exemplo', '11.222.333/0001-81', '111.111.111.111', '123456', 'Rua A', '10',
          3550308, '01001000', 2);
INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, CODCIDADE)
  VALUES (7, 'João & Filhos', '123.456.789-09', 'Rua das Flores', '5', 'fundos', 3550308);
INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (3, 'Vendedor Três');
INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'DINHEIRO');
INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODBARRASFAB) VALUES (10, 'Café torrado 500g', '7891234567895');
INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO) VALUES (11, 'Açúcar cristal 1kg');
INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE, CODVENDEDOR, CODPORTADOR, TIPODOC, SITUACAO, VALTOTAL, VALDESCONTO,
                    OBSADICIONAIS)
  VALUES (50, 1, 7, 3, 1, 'L', 'N', 27.50, 1.00, 'Obrigado');
INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, UN, QTDE, PRECO, VALTOTAL, VALDESCONTO, SITTRIB, PERCICMS,
                          CSTPIS, PERCPIS, CSTCOFINS, PERCCOFINS, CODNATOPER, VALIMPOSTO_APROX, DESC_ADIC)
  VALUES (50, 1, 10, 'UN', 2, 9.75, 18.50, 1.00, '000', 18, '01', 1.65, '01', 7.6, '5.102', 2.10, 'lote 7');
INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, UN, QTDE, PRECO, VALTOTAL, SITTRIB, PERCICMS, CSTPIS, CSTCOFINS,
                          CODNATOPER, VALIMPOSTO_APROX)
  VALUES (50, 2, 11, 'PC', 1, 9.00, 9.00, '060', 0, '04', '04', '5.405', 1.00);
INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, VALOR, DATAVENCTO) VALUES (900, 50, 1, 27.50, '2024-04-15');
INSERT INTO LANCAMENTOS (NROLANCTO, ORIGEM, NROORIGEM) VALUES (901, 'R', 900);
INSERT INTO LANCAMENTOS (NROLANCTO, ORIGEM, NROORIGEM) VALUES (902, 'P', 900);
)SQL";

// GoogleTest builds a new fixture for each test, so folder, database, ini files and printer file
// start afresh every time, while several Emitir calls inside one test share them.
class CFeSat : public ::testing::Test {
protected:
    CFeSat() : tdb(kVenda) {
        // An ofstream does not create missing folders, so both must exist before Configurar writes
        // into them.
        fs::create_directories(pasta.path() / "nfe");
        fs::create_directories(pasta.path() / "bin");
    }

    // Opening the ini files for output truncates them, so a test may call this again to change
    // library or code between two Emitir calls.
    void Configurar(const std::string& biblioteca, const std::string& codigo = "12345678") {
        // The stream is a temporary that closes at the end of the statement, which puts the whole
        // file on disk before Emitir reads it.
        std::ofstream(pasta.path() / "nfe" / "system.ini")
            << "[SAT]\nBiblioteca=" << biblioteca << "\nCodigoAtivacao=" << quenzo::Criptografar("E", codigo, kChave)
            << "\nSignAC=SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT\nCNPJSoftwareHouse=16716114000172\n";
        // The printer port is a plain file path, so the bytes meant for the printer can be read
        // back and their absence checked.
        std::ofstream(pasta.path() / "bin" / "system.ini")
            << "[ECF]\nModelo=1\nPorta=" << (pasta.path() / "impressora.prn").string() << "\n";
    }

    // The sale sent through a fresh object, as a caller does; the fault's text when it fails.
    std::string Emitir() {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        platform::db::DataSet qry(tdb.db(), tr, "QryNFE");
        documents::TNFEEletronicaAux aux(tdb.db(), tr, &qry, false, 1, (pasta.path() / "nfe").string(), "", false, "",
                                         "", {kChave, (pasta.path() / "bin").string(), {}, {}});
        // The sale is opened before the CF-e is built, and outside the try: an exception here
        // fails the test instead of being returned as a refusal text.
        aux.AbrirTabela("", 50);
        try {
            // An exception returns its text before the commit is reached, so nothing from a failed
            // emission is committed.
            aux.MontarCFE(platform::makeDate(2024, 3, 16), platform::makeTimestamp(2024, 3, 16, 9, 30, 5));
        } catch (const std::exception& e) { return e.what(); }
        tr.commit();
        return {};
    }

    // Fields are joined by "|" and rows by ";", with NULL shown as "null": two rows of two fields
    // read "901|000001/01;902|null". It runs in its own transaction, after Emitir has finished
    // with its own.
    std::string Consulta(const std::string& sql) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        platform::db::Query q(tdb.db(), tr);
        q.setSql(sql);
        q.open();
        std::string r;
        for (; !q.eof(); q.next())
            for (std::size_t i = 0; i < q.fieldCount(); ++i)
                r += (i ? "|" : (r.empty() ? "" : ";")) + (q.fieldAt(i).isNull() ? "null" : q.fieldAt(i).asString());
        return r;
    }

    testsupport::TempDir pasta;
    testsupport::TestDatabase tdb;
};

TEST_F(CFeSat, VendaEmitidaRegistradaEImpressa) {
    Configurar(SAT_STANDIN);
    ASSERT_EQ(Emitir(), "");
    // The key embeds the company's CNPJ without punctuation, 11222333000181, and is expected again
    // in the sale row, the XML file name, the QR code and, in groups of four digits, on the
    // receipt.
    const std::string chave = "35240311222333000181590000123450000011234567";
    EXPECT_EQ(Consulta("select NRODOCUMENTO, DATAEMISSAONF, HORAEMISSAONF, USUARIO_EMISS, CHAVEACESSO, SITUACAO "
                       "from VENDAS where NROVENDA = 50"),
              "1|16/03/2024|09:30:05|Vendedor Três|" + chave + "|I");
    EXPECT_EQ(Consulta("select NRODOCUMENTO from CONTASRECEBER where NROVENDA = 50"), "1");
    // The posting's document is the CF-e number padded to six digits plus the instalment padded to
    // two: 1 and NROPARC 1 give 000001/01. Posting 902 has origin 'P' and stays null.
    EXPECT_EQ(Consulta("select NROLANCTO, NRODOCUMENTO from LANCAMENTOS order by NROLANCTO"), "901|000001/01;902|null");

    // The signed CF-e kept: the sale data as sent, with what the device added.
    const std::string cfe = testsupport::lerArquivo(pasta.path() / "nfe" / "SAT" / ("AD" + chave + ".xml"));
    // Each fragment is matched literally, so element order and the lack of whitespace inside it
    // count too. Conversions covered include SITTRIB '060' split into Orig 0 and CST 60, CFOP
    // '5.102' losing its dot, and PERCPIS 1.65 sent as the fraction 0.0165.
    for (const char* parte :
         {"<CFe><infCFe Id=\"CFe", "<nCFe>000001</nCFe>",
          "<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>",
          "<emit><CNPJ>11222333000181</CNPJ><IE>111111111111</IE><IM>123456</IM>",
          "<dest><CPF>12345678909</CPF><xNome>João &amp; Filhos</xNome></dest>", "<xCpl>fundos</xCpl>",
          "<cEAN>7891234567895</cEAN><xProd>Café torrado 500g</xProd>", "<CFOP>5102</CFOP>",
          "<qCom>2.0000</qCom><vUnCom>9.750</vUnCom><indRegra>A</indRegra><vDesc>1.00</vDesc>",
          "<vItem12741>2.10</vItem12741><ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS>",
          "<PISAliq><CST>01</CST><vBC>18.50</vBC><pPIS>0.0165</pPIS></PISAliq>", "<infAdProd>lote 7</infAdProd>",
          "<ICMS40><Orig>0</Orig><CST>60</CST></ICMS40>", "<PISNT><CST>04</CST></PISNT>",
          "<total><vCFeLei12741>3.10</vCFeLei12741></total><pgto><MP><cMP>01</cMP><vMP>27.50</vMP></MP></pgto>",
          "<infAdic><infCpl>Obrigado</infCpl></infAdic>"})
        EXPECT_NE(cfe.find(parte), std::string::npos) << parte << "\n" << cfe;

    // The receipt in code page 850, read back by iconv.
    const fs::path prn = pasta.path() / "impressora.prn";
    const std::string bruto = testsupport::lerArquivo(prn);
    // A search limited to position 0 means "starts with": ESC @ resets the printer and ESC t 2
    // selects code page 850, which must come before any accented text.
    EXPECT_EQ(bruto.rfind("\x1B@\x1Bt\x02", 0), 0u);
    EXPECT_NE(bruto.find("\x1D(k"), std::string::npos);  // the QR code
    EXPECT_NE(bruto.find(chave + "|20240316093000|27.50|12345678909|QRCODE"), std::string::npos);
    const auto texto = testsupport::runCommand({"iconv", "-f", "CP850", "-t", "UTF-8", prn.string()});
    ASSERT_EQ(texto.exitCode, 0) << texto.output;
    for (const char* parte :
         {"CUPOM FISCAL ELETRÔNICO - SAT", "Extrato No. 000001", "Café torrado 500g",
          "Razão Social/Nome: João & Filhos", "3524 0311 2223 3300 0181 5900 0012 3450 0000 1123 4567"})
        EXPECT_NE(texto.output.find(parte), std::string::npos) << parte << "\n" << texto.output;
    // The literal run of spaces and the newline pin the column layout: the amount must end its
    // line.
    EXPECT_NE(texto.output.find("TOTAL R$                                   27.50\n"), std::string::npos)
        << texto.output;
}

TEST_F(CFeSat, RecusaDoDispositivoChegaAoChamadorSemRegistro) {
    // A wrong activation code is refused by the status query; content the device rejects by the sale.
    Configurar(SAT_STANDIN, "00000000");
    EXPECT_EQ(Emitir(), "SAT 10001: Código de ativação inválido");
    tdb.load("UPDATE VENDAS SET OBSADICIONAIS = 'ERRO' WHERE NROVENDA = 50;");
    Configurar(SAT_STANDIN);
    EXPECT_EQ(Emitir(), "SAT 06010: Erro de validação do conteúdo.");
    // Checked after both refusals: coalesce turns the untouched NULL columns into 0 and "-", and
    // the sale keeps its initial situation N.
    EXPECT_EQ(Consulta("select coalesce(NRODOCUMENTO, 0), SITUACAO, coalesce(CHAVEACESSO, '-') from VENDAS"), "0|N|-");
    EXPECT_EQ(Consulta("select count(*) from LANCAMENTOS where NRODOCUMENTO is not null"), "0");
    EXPECT_FALSE(fs::exists(pasta.path() / "impressora.prn"));
}

TEST_F(CFeSat, BibliotecaAusenteOuSemVenda) {
    Configurar((pasta.path() / "libsat.so").string());
    EXPECT_EQ(Emitir(), "Biblioteca SAT não encontrada: " + (pasta.path() / "libsat.so").string());
    // This library is found but lacks the sale function, so the fault names the function as well
    // as the library.
    Configurar(SAT_STANDIN_SEM_VENDA);
    EXPECT_EQ(Emitir(),
              std::string("Função EnviarDadosVenda não encontrada na biblioteca SAT ") + SAT_STANDIN_SEM_VENDA);
    Configurar("");
    EXPECT_EQ(Emitir(), "Biblioteca SAT não encontrada: ");
    EXPECT_EQ(Consulta("select SITUACAO from VENDAS"), "N");
}

}  // namespace
