#include "service/UBuscarSefazAux.h"

#include <cstdint>
#include <utility>

#include "platform/core/Exception.h"
#include "service/UFuncoes.h"

namespace quenzo {

namespace {

// Table names come from the code, never from a caller; anything else than a plain name is refused
// before it could reach the SQL text.
bool NomeTabelaValido(std::string_view nome) {
    if (nome.empty() || nome.size() > 63) return false;
    for (const char c : nome)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return nome[0] >= 'A' && nome[0] <= 'Z';
}

}  // namespace

TBuscarSefazAux::TBuscarSefazAux(platform::db::Database& DataBase, platform::db::Transaction& Transaction,
                                 std::string pPasta)
    : qwDataBase(DataBase), qwTransaction(Transaction), qwTbAux(DataBase, Transaction), qwPasta(std::move(pPasta)) {
    if (qwPasta.empty() || qwPasta.back() != '/') qwPasta += '/';
}

void TBuscarSefazAux::ValidarCliente(const std::string& pCPFCNPJ, std::string_view pTabelaCadastro, bool pConsulta) {
    if (pCPFCNPJ.empty()) MsgAviso("[AVISO] CPF/CNPJ em branco");
    const std::string digitos = SomenteNumeros(pCPFCNPJ);
    const bool cpf = digitos.size() == 11;
    if (digitos.empty() || !(cpf ? ValidarCPF(digitos) : ValidarCNPJ(digitos)))
        MsgAviso("[AVISO] CPF/CNPJ " + pCPFCNPJ + " inválido!");

    // Stored either in display form or as a plain number. The kind follows the digits, so that a
    // CPF typed with its dots and dash is looked up as a CPF.
    const std::string mascara = MascaraCPFCNPJ(pCPFCNPJ, cpf ? "F" : "J", true);
    const std::string numero = std::to_string(static_cast<std::int64_t>(StrToFloatNumeros(pCPFCNPJ)));
    std::string campos;
    if (pTabelaCadastro == "PARTICIPANTES") campos = "CODPARTICIPANTE AS CODIGO, NOME FROM PARTICIPANTES";
    else if (pTabelaCadastro == "CLIENTES") campos = "CODCLIENTE AS CODIGO, NOME FROM CLIENTES";
    else if (NomeTabelaValido(pTabelaCadastro)) campos = "CODFORNEC AS CODIGO, NOME FROM " + std::string(pTabelaCadastro);
    else throw platform::Exception("Tabela de cadastro inválida: " + std::string(pTabelaCadastro));

    qwTbAux.close();
    qwTbAux.setSql("SELECT FIRST 1 " + campos +
                   " WHERE CNPJ = CAST(:MASCARA AS VARCHAR(255)) OR CNPJ = CAST(:NUMERO AS VARCHAR(255))");
    qwTbAux.set("MASCARA", mascara).set("NUMERO", numero);
    qwTbAux.open();
    const std::int64_t codigo = qwTbAux.field("CODIGO").asInt64();
    const std::string nome = qwTbAux.field("NOME").asString();
    qwTbAux.close();
    if (pConsulta || codigo <= 0) return;
    MsgAviso(std::string("[AVISO] CPF/CNPJ já cadastrado para o ") +
             (pTabelaCadastro == "PARTICIPANTES" ? "participante " : "cliente ") + std::to_string(codigo) + " - " +
             nome);
}

}  // namespace quenzo
