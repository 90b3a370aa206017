// erp-scramble: the scrambled form of a value, as Config.ini ("senha banco dados") and the
// database's scrambled columns (certificate PIN, mail passwords, bank secrets) store it, with the
// key of service.ini beside this program (ScramblerKey), the one the services decode with.
//   erp-scramble            reads the value from the standard input (one line), so it stays out
//                           of the shell's history and the process list
// Prints the scrambled text on a line of its own; a new run gives another text for the same value.
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/settings/ServiceSettings.h"
#include "foundation/Criptografia.h"

int main(int argc, char**) {
    if (argc != 1) {
        std::cerr << "uso: echo -n VALOR | erp-scramble   (ou erp-scramble e digite o valor)\n";
        return 1;
    }
    try {
        const auto servico = platform::settings::ServiceSettings::loadBesideExecutable();
        if (isatty(STDIN_FILENO)) std::cerr << "valor: " << std::flush;
        std::string valor;
        std::getline(std::cin, valor);
        if (!valor.empty() && valor.back() == '\r') valor.pop_back();
        if (valor.empty()) {
            std::cerr << "erp-scramble: nenhum valor lido da entrada\n";
            return 1;
        }
        std::cout << quenzo::Criptografar("E", valor, servico.scramblerKey()) << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "erp-scramble: " << e.what() << "\n";
        return 1;
    }
}
