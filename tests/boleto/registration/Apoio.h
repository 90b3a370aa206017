#pragma once
// Small helpers of the registration engine's tests.
#include <exception>
#include <functional>
#include <string>

#include "boleto/registration/core/Boleto.h"
#include "tests/nfe/ValidadorXSD.h"

namespace apoio {

// The payer of the SOAP banks' tests: a company of Curitiba.
inline void PagadorEmpresa(boleto::registro::TVuziSacado& s) {
    s.Pessoa = boleto::registro::TVuziPessoa::pJuridica;
    s.CNPJCPF = "11.222.333/0001-81";
    s.NomeSacado = "Comercio Ltda";
    s.Logradouro = "Rua A";
    s.Bairro = "Centro";
    s.Cidade = "Curitiba";
    s.UF = "PR";
    s.CEP = "80010000";
}

// What our schema of a bank's request (tests/boleto/registration/esquemas) finds wrong in it; ""
// when it is valid.
inline std::string ErrosDoEsquema(const std::string& esquema, const std::string& xml) {
    const nfetest::TValidadorXSD v(std::string(ERP_SOURCE_DIR) + "/tests/boleto/registration/esquemas/" + esquema);
    return v.Erros(xml);
}

// The message of what the call raises; "(nada)" when it raises nothing.
inline std::string Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) { return e.what(); }
    return "(nada)";
}

}  // namespace apoio
