/*
 * Ties the service's numeric codes to their texts, carries them in ZeltoException and writes them
 * as the JSON answer. The constructor looks the text up in kMensagens, so a throw needs the code
 * alone. An answer built from an exception goes through NotarFalha first; the overload that takes
 * a code and a text notes nothing, which suits plain successes and replayed results.
 */
#include "conference/UTratamentoErros.h"

#include <nlohmann/json.hpp>

#include "platform/core/CallFailure.h"

namespace drapel {

namespace {

// msg points at a string literal, which lives as long as the program, so the table can be
// constexpr and owns nothing.
struct Mensagem {
    int32_t cod;
    const char* msg;
};

// Found by cod and not by position, so the gaps (9, 38 and 68 to 97) do no harm. If a code were
// entered twice, the first entry would win.
constexpr Mensagem kMensagens[] = {
    {1, "Sucesso"},
    {2, "Local do banco de dados no arquivo config.ini não configurado corretamente"},
    {3, "Não foi possível se conectar ao banco de dados firebird"},
    {4, "Usuário não encontrado"},
    {5, "Usuário e senha não localizados"},
    {6, "URL de integração inválida"},
    {7, "Usuário inválido"},
    {8, "Senha inválida"},
    {10, "Usuário não possui permissão de acesso a conferências"},
    {11, "Padrão JSON inválido"},
    {12, "Pedido não localizado"},
    {13, "Conferência de pedidos ja foi iniciada"},
    {14, "Retorno JSON inesperado"},
    {15, "Conferência não foi iniciada para o pedido"},
    {16, "Usuário da conferência difere do usuário logado"},
    {17, "Usuário sem permissão de inclusão de conferências"},
    {18, "Nº do lote do pedido diverge do lote a conferir"},
    {19, "Código de barras ou código informado não foi enviado"},
    {20, "Quantidade enviada inválida"},
    {21, "ID de leitura inválido"},
    {22, "Leitura enviada esta divergente"},
    {23, "Código do produto não localizado"},
    {24, "Leitura não localizada"},
    {25, "Fator de conversão não localizado para o código de barras"},
    {26, "Foi encontrado mais de um fator de conversão para o código de barras"},
    {27, "Fator de conversão igual a zero para o código de barras"},
    {28, "O Produto não foi localizado nos pedidos da conferencia"},
    {29, "Quantidade da leitura dos produtos divergente com a quantidade dos pedidos"},
    {30, "Informe apenas o código de barras ou o código do produto"},
    {31, "A leitura não foi processada"},
    {32, "Resultado do processamento não foi processado"},
    {33, "Situação de conferência não processada"},
    {34, "Usuário sem permissão de alteração de conferência dos pedidos"},
    {35, "O pedido já foi conferido"},
    {36, "O lote de conferência possui mais de 1 pedido, não é possível reiniciar"},
    {37, "O código do produto não existe"},
    {39, "A situação do pedido deve ser pendente ou em romaneio"},
    {40, "O pedido é de pronta entrega"},
    {41, "Fator de conversão da unidade padrão do produto não foi localizada"},
    {42, "Nº do pedido inválido"},
    {43, "Duplicidade de id de conferência"},
    {44, "Quantidade de volumes inválida"},
    {45, "O pedido não foi conferido"},
    {46, "Nº do romaneio inválido"},
    {47, "Nº do lote de carga inválido"},
    {48, "Romaneio não localizado"},
    {49, "Lote de Carga não localizado"},
    {50, "O Lote já foi conferido"},
    {51, "O Romaneio já foi conferido"},
    {52, "Erro ao atualizar o status conferindo da conferência"},
    {53, "Conferência com Corte de Pedidos Pendente"},
    {54, "Usuário sem permissão de alteração de conferências de entrada"},
    {55, "Usuário sem permissão de inclusão de conferências de entrada"},
    {56, "O Produto não foi localizado na conferência de entrada"},
    {57, "Duplicidade de id de conferência de entrada"},
    {58, "Nº Conferência inválido"},
    {59, "Conferência não localizada"},
    {60, "Nº do lote de conferência de entrada diverge do lote a conferir"},
    {61, "Conferência de entrada não possui lote informado"},
    {62, "A conferência de entrada já foi finailzada"},
    {63, "Usuário da conferência de entrada difere do usuário logado"},
    {64, "O Inventário não existe"},
    {65, "O Inventário está fechado"},
    {66, "Leitura de produto de Inventário sem lote informado"},
    {67, "Inventário já foi finalizado"},
    {98, "Leitura cancelada"},
    {99, "Erro Desconhecido"},
};

}  // namespace

// A linear scan that copies the literal into a new string, so the result does not depend on the
// table.
std::string MensagemDoCodigo(int32_t pCod) {
    for (const auto& m : kMensagens)
        if (m.cod == pCod) return m.msg;
    // The same text as entry 99, so the text alone does not tell an unlisted code from 99. The
    // caller still holds the number: code 38 is answered with cod "38" and this text.
    return "Erro Desconhecido";
}

// The base class gets the prefixed text and qwMsg the bare one: for code 12 these are "12-Pedido
// não localizado" and "Pedido não localizado". Any number is accepted, including 1, so a
// ZeltoException does not by itself mean failure.
ZeltoException::ZeltoException(int32_t pCod)
    : platform::Exception(std::to_string(pCod) + "-" + MensagemDoCodigo(pCod)),
      qwCod(pCod),
      qwMsg(MensagemDoCodigo(pCod)) {}

// ordered_json keeps cod before msg. The indent of -1 gives one line without blanks, ensure_ascii
// false leaves accented letters as UTF-8, and the replace handler puts a replacement character
// where the bytes are not valid UTF-8, where the default handler would throw.
std::string RetornoJSON(int32_t pCod, std::string_view pMsg) {
    nlohmann::ordered_json answer;
    answer["cod"] = std::to_string(pCod);
    answer["msg"] = std::string(pMsg);
    // The message may come from the database; never fail the answer over a broken byte.
    return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NotarFalha(const ZeltoException& e) {
    // Code 1 is a success that travels as an exception and would otherwise fill the error log. The
    // noted text is what(), with the code in front.
    if (e.GetCod() != 1) platform::callfailure::noteAnswer(e.what());
}

// Uses GetMsg and not what(), so the code is not repeated inside msg.
std::string RetornoJSON(const ZeltoException& e) {
    NotarFalha(e);
    return RetornoJSON(e.GetCod(), e.GetMsg());
}

}  // namespace drapel
