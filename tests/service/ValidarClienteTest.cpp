// The prospective client's document check of TBuscarSefazAux over fixture rows: check digits, and
// a number already registered in display form or as a plain number.
#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "service/UBuscarSefazAux.h"
#include "tests/support/TestDatabase.h"

namespace {

// Clients stored in both forms the installations use; a participant and a supplier.
constexpr const char* kCadastros = R"(
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ) VALUES (10, 'Maria', '111.444.777-35');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ) VALUES (11, 'Comercial Jose', '12345678000195');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ) VALUES (12, 'Zilda', '012.345.678-90');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ) VALUES (0, 'Consumidor', '529.982.247-25');
    INSERT INTO PARTICIPANTES (CODPARTICIPANTE, NOME, CNPJ) VALUES (5, 'Ana', '529.982.247-25');
    INSERT INTO FORNECEDORES (CODFORNEC, NOME, CNPJ) VALUES (7, 'Atacado Sul', '04.567.890/0001-79');
)";

class ValidarCliente : public ::testing::Test {
protected:
    // "" when the number passes, else the message.
    std::string validar(const std::string& numero, const char* tabela = "CLIENTES", bool consulta = false) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        quenzo::TBuscarSefazAux busca(tdb.db(), tr, "/srv/nfes");
        try {
            busca.ValidarCliente(numero, tabela, consulta);
        } catch (const std::exception& e) { return e.what(); }
        return "";
    }
    testsupport::TestDatabase tdb{kCadastros};
};

TEST_F(ValidarCliente, ChecksTheNumberAndThatItIsNotRegistered) {
    const struct {
        const char* numero;
        const char* tabela;
        std::string mensagem;
    } casos[] = {
        {"", "CLIENTES", "[AVISO] CPF/CNPJ em branco"},
        {"abc", "CLIENTES", "[AVISO] CPF/CNPJ abc inválido!"},
        {"   ", "CLIENTES", "[AVISO] CPF/CNPJ     inválido!"},
        {"111.444.777-36", "CLIENTES", "[AVISO] CPF/CNPJ 111.444.777-36 inválido!"},
        {"1114447773", "CLIENTES", "[AVISO] CPF/CNPJ 1114447773 inválido!"},  // ten digits: no CNPJ either
        {"11.222.333/0001-82", "CLIENTES", "[AVISO] CPF/CNPJ 11.222.333/0001-82 inválido!"},
        {"112223330001810", "CLIENTES", "[AVISO] CPF/CNPJ 112223330001810 inválido!"},
        // one repeated digit: matching check digits, never issued
        {"111.111.111-11", "CLIENTES", "[AVISO] CPF/CNPJ 111.111.111-11 inválido!"},
        {"00000000000000", "CLIENTES", "[AVISO] CPF/CNPJ 00000000000000 inválido!"},
        // valid and new
        {"11.222.333/0001-81", "CLIENTES", ""},
        {"11222333000181", "CLIENTES", ""},
        {"52998224725", "CLIENTES", ""},  // only a participant, and a client of code 0
        // registered in display form, asked for in either form
        {"11144477735", "CLIENTES", "[AVISO] CPF/CNPJ já cadastrado para o cliente 10 - Maria"},
        {"111.444.777-35", "CLIENTES", "[AVISO] CPF/CNPJ já cadastrado para o cliente 10 - Maria"},
        {"01234567890", "CLIENTES", "[AVISO] CPF/CNPJ já cadastrado para o cliente 12 - Zilda"},
        // registered as a plain number
        {"12.345.678/0001-95", "CLIENTES", "[AVISO] CPF/CNPJ já cadastrado para o cliente 11 - Comercial Jose"},
        {"12345678000195", "CLIENTES", "[AVISO] CPF/CNPJ já cadastrado para o cliente 11 - Comercial Jose"},
        // the other registers
        {"529.982.247-25", "PARTICIPANTES", "[AVISO] CPF/CNPJ já cadastrado para o participante 5 - Ana"},
        {"04567890000179", "FORNECEDORES", "[AVISO] CPF/CNPJ já cadastrado para o cliente 7 - Atacado Sul"},
        {"111.444.777-35", "FORNECEDORES", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(validar(c.numero, c.tabela), c.mensagem) << c.numero << " " << c.tabela;
}

TEST_F(ValidarCliente, AQueryAcceptsARegisteredNumberButNotABadOne) {
    EXPECT_EQ(validar("111.444.777-35", "CLIENTES", true), "");
    EXPECT_EQ(validar("111.444.777-36", "CLIENTES", true), "[AVISO] CPF/CNPJ 111.444.777-36 inválido!");
}

TEST_F(ValidarCliente, OnlyAPlainTableNameReachesTheQuery) {
    for (const char* tabela : {"CLIENTES WHERE 1=1 --", "clientes", "", "X;DROP"})
        EXPECT_EQ(validar("11222333000181", tabela), std::string("Tabela de cadastro inválida: ") + tabela) << tabela;
}

}  // namespace
