// One call's busy-slot step in a process of its own, driven through stdin/stdout by the tests:
//   travar-processo-filho <database> <password> <first> <last> <label> <wait-ms>
// connects as a call does and says "PRONTO"; on the line "vai" takes a slot and says "SLOT <n>"
// or "FALHA <message>"; on the line "fim" (or end of input) closes the call and says "FIM".
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "service/UConexao.h"
#include "service/UControleImpressao.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << "uso: travar-processo-filho BANCO SENHA PRIMEIRO ULTIMO ROTULO ESPERA_MS\n";
        return 2;
    }
    quenzo::TConfigIni c;
    c.wLocalBancoDados = argv[1];
    c.wSenhaBancoDados = argv[2];
    quenzo::TConexao conexao;
    try {
        conexao.Abrir(c);
    } catch (const std::exception& e) {
        std::cout << "FALHA " << e.what() << std::endl;
        return 1;
    }
    std::cout << "PRONTO" << std::endl;
    std::string linha;
    while (std::getline(std::cin, linha) && linha != "fim") {
        if (linha != "vai") continue;
        try {
            const auto n =
                quenzo::TravarProcesso(conexao.DataBase(), conexao.Transaction(), std::atoi(argv[3]),
                                       std::atoi(argv[4]), argv[5], std::chrono::milliseconds(std::atoi(argv[6])));
            std::cout << "SLOT " << n << std::endl;
        } catch (const std::exception& e) {
            std::string m = e.what();
            for (char& ch : m)
                if (ch == '\n') ch = ' ';
            std::cout << "FALHA " << m << std::endl;
        }
    }
    conexao.Fechar();
    std::cout << "FIM" << std::endl;
    return 0;
}
