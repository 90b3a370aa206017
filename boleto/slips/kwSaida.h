#pragma once
// What every output of a slip prepares first: the display texts through the bank's rule, the
// nosso número as the rules use it, and the instruction lines.
#include "boleto/slips/kwCobranca.h"
#include "platform/core/Exception.h"

#include <exception>
#include <string>
#include <vector>

namespace boleto {

struct TkwTextosBoleto {
    std::string AgenciaCodigoCedente;
    std::string NossoNumero;
    std::string Carteira;
    std::string EspecieDocumento;
    std::string CodigoBanco;  // three digits
    std::string UsoBanco;
    std::string NomeSacado;
    std::vector<std::string> Instrucoes;
};

// The preparation of every output: fills the texts and sets ATitulo.NossoNumero_Calc. A bank
// without rule class or digit rule fails; a rule without FormatarBoleto keeps the default texts.
// Failures pass unchanged (the output operations of TkwTitulo put their prefix in front).
TkwTextosBoleto PrepararTextosBoleto(TkwTitulo& ATitulo);

// The bank code with its digit as the slip prints it: "748-X" and "085-1", else Codigo-Digito.
std::string CodigoBancoComDigito(const TkwBanco& ABanco);

// "Rua, Numero - Bairro B - Cidade - CEP - UF" of an address, the parts that are filled only (an
// empty address gives an empty text, never ", - Bairro - - -").
std::string EnderecoEmUmaLinha(const TkwEndereco& AEndereco);

// "R$ 1.234,56".
std::string FormatarMoeda(platform::Currency pValor);

// Prefix of every failure of an output.
inline constexpr const char* kErroSaidaBoleto = "Erro processo de EnviarBoletoEmail: ";

// Runs an output step; every failure comes out with the output's prefix.
template <typename F>
auto NaSaida(F&& f) {
    try {
        return f();
    } catch (const std::exception& e) { throw platform::Exception(kErroSaidaBoleto + std::string(e.what())); }
}

}  // namespace boleto
