// erp-demo: makes, once, a demonstration installation beside the host so that a new user can call
// an operation at once:
//   <bin>/service.ini            generated scrambler key and default database password (mode 600)
//   <root>/dados/demo.fdb        embedded Firebird database from db/schema.sql, a salesperson with a
//                                registered device (IMEI "123") and an active company
//   <root>/htdocs/demo/Config.ini  the installation of the address http://<host>:<port>/demo/
// Whatever exists already is left as it is. Run from <root>/bin, beside erp-host.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "platform/db/Db.h"
#include "platform/settings/ServiceSettings.h"
#include "service/Criptografia.h"
#include "service/UConexao.h"
#include "service/UConfigIni.h"

namespace fs = std::filesystem;
using platform::settings::ServiceSettings;

namespace {

std::string aleatorio(std::string_view alfabeto, int tamanho) {
    std::random_device rd;
    std::uniform_int_distribution<std::size_t> escolha(0, alfabeto.size() - 1);
    std::string r;
    for (int i = 0; i < tamanho; ++i) r += alfabeto[escolha(rd)];
    return r;
}

// A new settings file, readable by its owner only from the first byte on.
void criarConfiguracao(const fs::path& arquivo) {
    const std::string chave =
        aleatorio("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*()-+=[]{}.,;:", 62);
    const std::string senha = aleatorio("abcdefghijklmnopqrstuvwxyz", 9);
    const std::string texto = "[Service]\nScramblerKey=" + chave + "\nDefaultDatabasePassword=" + senha + "\n";
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, texto.data(), texto.size()) != static_cast<ssize_t>(texto.size()) || ::close(fd) != 0)
        throw std::runtime_error("não foi possível gravar " + arquivo.string());
}

std::string lerArquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível ler " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr const char* kDadosDemo =
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Distribuidora Demonstração', "
    "'12.345.678/0001-95', 'A');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor Demonstração', '123');"
    "INSERT INTO VEND_IMEI (CODVENDEDOR, SERIAL) VALUES (1, 'DEMO-SERIAL-0001');"
    "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);";

void criarBanco(const fs::path& arquivo, const ServiceSettings& configuracao) {
    fs::create_directories(arquivo.parent_path());
    const fs::path criando = arquivo.string() + ".criando";
    fs::remove(criando);
    {
        platform::db::Database db({.database = criando.string(), .password = configuracao.defaultDatabasePassword()});
        db.create();
        platform::db::executeScript(db, lerArquivo(ERP_SCHEMA_SQL));
        platform::db::executeScript(db, kDadosDemo);
        db.close();
    }
    fs::rename(criando, arquivo);
}

}  // namespace

int main() {
    try {
        const fs::path bin = platform::settings::executableFolder();
        const fs::path arquivoConfiguracao = bin / platform::settings::kSettingsFileName;
        if (!fs::exists(arquivoConfiguracao)) {
            criarConfiguracao(arquivoConfiguracao);
            std::cout << "criado " << arquivoConfiguracao.string() << " (segredos gerados, modo 600)\n";
        }
        const ServiceSettings configuracao = ServiceSettings::load(arquivoConfiguracao);
        const std::string raiz = quenzo::RaizInstalacoes(bin, configuracao);
        if (raiz.empty())
            throw std::runtime_error("erp-demo fica na pasta bin da raiz das instalações (ou InstallationRoot em " +
                                     arquivoConfiguracao.string() + ")");

        const fs::path banco = fs::path(raiz) / "dados" / "demo.fdb";
        if (!fs::exists(banco)) {
            criarBanco(banco, configuracao);
            std::cout << "criado " << banco.string() << " (vendedor 1, IMEI 123)\n";
        }
        const fs::path config = quenzo::CaminhoConfigIni("http://127.0.0.1/demo/", raiz);
        if (!fs::exists(config)) {
            fs::create_directories(fs::path(config).parent_path());
            fs::create_directories(fs::path(raiz) / "nfes" / "demo");
            std::ofstream(config) << "[Config]\n"
                                  << "local banco dados=" << banco.string() << "\n"
                                  << "local nfes=" << (fs::path(raiz) / "nfes" / "demo").string() << "/\n"
                                  << "senha banco dados="
                                  << quenzo::Criptografar("E", configuracao.defaultDatabasePassword(),
                                                          configuracao.scramblerKey())
                                  << "\n";
            std::cout << "criado " << config.string() << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "erp-demo: " << e.what() << "\n";
        return 1;
    }
}
