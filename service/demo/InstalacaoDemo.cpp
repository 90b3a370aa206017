// erp-demo: makes, once, a demonstration installation beside the host so that a new user can call
// an operation at once:
//   <bin>/service.ini            generated scrambler key and default database password (mode 600)
//   <root>/dados/demo.fdb        embedded Firebird database from db/schema.sql (built into this
//                                program, so it works from an installed tree), a salesperson with a
//                                registered device (IMEI "123"), an active company, a warehouse user
//                                with the conference permissions, products with bar codes and a
//                                working day (clients with addresses, tax rules, price list, payment
//                                terms, orders 1, 2 and 3 ready to bill, orders 4 and 5 to confer and
//                                bill into slips of an offline bank account, an inbound note and an
//                                open inventory, service/demo/VendasDemo.h)
//   <root>/htdocs/demo/Config.ini  the installation of the address http://<host>:<port>/demo/
// Whatever exists already is left as it is; the warehouse and day rows a database of an earlier
// run lacks are added to it, and files made with the secrets of a service.ini that is gone are
// named for deletion. Run from <root>/bin, beside erp-host.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "platform/db/Db.h"
#include "platform/db/Signals.h"
#include "platform/ini/IniFile.h"
#include "platform/settings/ServiceSettings.h"
#include "foundation/Criptografia.h"
#include "service/UConexao.h"
#include "foundation/UConfigIni.h"
#include "service/demo/VendasDemo.h"
#include "service/upgrade/AtualizacaoBanco.h"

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

// A new file, whole or not at all: written beside it first (with `modo` from the first byte on),
// then linked into place, which fails when it is there already.
void criarArquivo(const fs::path& arquivo, const std::string& texto, mode_t modo) {
    const fs::path escrevendo = arquivo.string() + ".criando";
    fs::remove(escrevendo);
    const int fd = ::open(escrevendo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    bool escrito =
        fd >= 0 && ::write(fd, texto.data(), texto.size()) == static_cast<ssize_t>(texto.size()) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) escrito = false;
    const bool posto = escrito && ::link(escrevendo.c_str(), arquivo.c_str()) == 0;
    fs::remove(escrevendo);
    if (!posto) throw std::runtime_error("não foi possível gravar " + arquivo.string());
}

// A new settings file, readable by its owner only.
void criarConfiguracao(const fs::path& arquivo) {
    const std::string chave =
        aleatorio("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*()-+=[]{}.,;:", 62);
    const std::string senha = aleatorio("abcdefghijklmnopqrstuvwxyz", 9);
    criarArquivo(arquivo, "[Service]\nScramblerKey=" + chave + "\nDefaultDatabasePassword=" + senha + "\n", 0600);
}

constexpr const char* kDadosDemo =
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Distribuidora Demonstração', "
    "'12.345.678/0001-95', 'A');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor Demonstração', '123');"
    "INSERT INTO VEND_IMEI (CODVENDEDOR, SERIAL) VALUES (1, 'DEMO-SERIAL-0001');"
    "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);";

// The warehouse user of the demo (README.md). A demonstration value, not a service secret: the
// stored password is scrambled with the installation's generated key like any other.
constexpr const char* kLoginArmazem = "CONFERENTE";
constexpr const char* kSenhaArmazem = "armazem";

// Everything the warehouse devices do: log in, start and change order conferences, inbound goods.
constexpr std::pair<const char*, const char*> kPermissoesArmazem[] = {
    {"CONFERENCIAS", "S"}, {"CONFERENCIAS", "I"}, {"ALT_CONF_PED", "S"}, {"CONFERENCIA_ENTRADA", "I"}};

// Bar codes of the restricted-circulation range (prefix 20): no real product has them. The unit
// carries the EAN-13, the case of the unit the GTIN-14 made from it.
struct ProdutoDemo {
    int32_t codProduto;
    const char* descricao;
    const char* un;
    const char* codBarras;
    const char* unCaixa;
    int32_t fatorCaixa;
    const char* codBarrasCaixa;
};
constexpr ProdutoDemo kProdutosDemo[] = {
    {1, "ARROZ BRANCO TIPO 1 5KG", "PC", "2000000000015", "FD", 6, "12000000000012"},
    {2, "FEIJÃO CARIOCA 1KG", "PC", "2000000000022", "FD", 10, "12000000000029"},
    {3, "ÓLEO DE SOJA 900ML", "UN", "2000000000039", "CX", 20, "12000000000036"},
    {4, "CAFÉ TORRADO E MOÍDO 500G", "PC", "2000000000046", "CX", 10, "12000000000043"},
    {5, "AÇÚCAR CRISTAL 1KG", "PC", "2000000000053", "FD", 10, "12000000000050"},
    {6, "DETERGENTE LÍQUIDO 500ML", "UN", "2000000000060", "CX", 24, "12000000000067"},
};

// The column N of the query's first row; 0 when there is no row.
int32_t valorN(platform::db::Query& q) {
    q.open();
    const int32_t n = q.eof() ? 0 : q.field("N").asInt();
    q.close();
    return n;
}

int32_t proximoCodigo(platform::db::Query& q, std::string_view tabela, std::string_view coluna) {
    q.setSql("SELECT COALESCE(MAX(" + std::string(coluna) + "), 0) + 1 AS N FROM " + std::string(tabela));
    return valorN(q);
}

bool temColuna(platform::db::Query& q, std::string_view tabela, std::string_view coluna) {
    q.setSql("SELECT 1 AS N FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA AND RDB$FIELD_NAME = :COLUNA");
    q.set("TABELA", tabela).set("COLUNA", coluna);
    return valorN(q) != 0;
}

// Adds, row by row, what is missing of the warehouse user, its permissions and the products: a
// database made by an earlier run gets them once, and rows already there are left as they are.
struct Completado {
    int linhas = 0;         // rows added
    bool codBarras = true;  // false: the database predates the bar-code columns, products went in without
};

Completado completarArmazem(platform::db::Database& db, const ServiceSettings& configuracao) {
    platform::db::Transaction tr(db);
    tr.start();
    platform::db::Query q(db, tr);
    Completado r;

    q.setSql("SELECT CODUSUARIO AS N FROM USUARIOS WHERE LOGIN = :LOGIN");
    q.set("LOGIN", kLoginArmazem);
    int32_t codUsuario = valorN(q);
    if (codUsuario == 0) {
        codUsuario = proximoCodigo(q, "USUARIOS", "CODUSUARIO");
        q.setSql("INSERT INTO USUARIOS (CODUSUARIO, LOGIN, NOME, SENHA) VALUES (:COD, :LOGIN, :NOME, :SENHA)");
        q.set("COD", codUsuario).set("LOGIN", kLoginArmazem).set("NOME", "Conferente Demonstração");
        q.set("SENHA", quenzo::Criptografar("E", kSenhaArmazem, configuracao.scramblerKey()));
        r.linhas += static_cast<int>(q.execute());
    }

    for (const auto& [modulo, tipo] : kPermissoesArmazem) {
        q.setSql("SELECT CODMODULO AS N FROM MODULOS WHERE MODULO = :MODULO AND TIPO = :TIPO");
        q.set("MODULO", modulo).set("TIPO", tipo);
        int32_t codModulo = valorN(q);
        if (codModulo == 0) {
            codModulo = proximoCodigo(q, "MODULOS", "CODMODULO");
            q.setSql("INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (:COD, :MODULO, :TIPO)");
            q.set("COD", codModulo).set("MODULO", modulo).set("TIPO", tipo);
            r.linhas += static_cast<int>(q.execute());
        }
        q.setSql("SELECT 1 AS N FROM USUMODULOS WHERE CODUSUARIO = :USUARIO AND CODMODULO = :MODULO");
        q.set("USUARIO", codUsuario).set("MODULO", codModulo);
        if (valorN(q) == 0) {
            q.setSql("INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (:USUARIO, :MODULO)");
            q.set("USUARIO", codUsuario).set("MODULO", codModulo);
            r.linhas += static_cast<int>(q.execute());
        }
    }

    const bool codBarras = temColuna(q, "PRODUTOS", "UN") && temColuna(q, "PRODUTOS", "CODBARRASFAB") &&
                           temColuna(q, "PRODUTOS_UNCONV", "CODBARRAS");
    r.codBarras = codBarras;
    for (const ProdutoDemo& p : kProdutosDemo) {
        q.setSql("SELECT 1 AS N FROM PRODUTOS WHERE CODPRODUTO = :COD");
        q.set("COD", p.codProduto);
        if (valorN(q) == 0) {
            q.setSql(codBarras ? "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN, CODBARRASFAB) "
                                 "VALUES (:COD, :DESCRICAO, :DESCRICAO, :UN, :CODBARRAS)"
                               : "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO) "
                                 "VALUES (:COD, :DESCRICAO, :DESCRICAO)");
            q.set("COD", p.codProduto).set("DESCRICAO", p.descricao);
            if (codBarras) q.set("UN", p.un).set("CODBARRAS", p.codBarras);
            r.linhas += static_cast<int>(q.execute());
        }
        if (!codBarras) continue;
        // The product's own unit has factor 1; a reading of the case counts fatorCaixa units.
        const std::tuple<const char*, int32_t, const char*> unidades[] = {{p.un, 1, p.codBarras},
                                                                          {p.unCaixa, p.fatorCaixa, p.codBarrasCaixa}};
        for (const auto& [un, fator, barras] : unidades) {
            q.setSql("SELECT 1 AS N FROM PRODUTOS_UNCONV WHERE CODPRODUTO = :COD AND UN = :UN");
            q.set("COD", p.codProduto).set("UN", un);
            if (valorN(q) != 0) continue;
            q.setSql(
                "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) "
                "VALUES (:COD, :UN, :FATOR, :CODBARRAS)");
            q.set("COD", p.codProduto).set("UN", un).set("FATOR", fator).set("CODBARRAS", barras);
            r.linhas += static_cast<int>(q.execute());
        }
    }
    tr.commit();
    return r;
}

void criarBanco(const fs::path& arquivo, const ServiceSettings& configuracao) {
    fs::create_directories(arquivo.parent_path());
    const fs::path criando = arquivo.string() + ".criando";
    fs::remove(criando);
    // A file cut short is never used (it gets its name once whole), so it is written without waiting
    // for the disk at every commit, and made to wait from then on.
    platform::db::ConnectionParams params{.database = criando.string(),
                                          .password = configuracao.defaultDatabasePassword()};
    {
        platform::db::Database db(params);
        db.create({.forcedWrites = false});
        platform::db::executeScript(db, atualizacao::EsquemaDistribuido());
        platform::db::executeScript(db, kDadosDemo);
        completarArmazem(db, configuracao);
        demo::CompletarDiaDeTrabalho(db);
        db.close();
    }
    params.forceWritesOn = true;
    {
        platform::db::Database db(params);
        db.open();
        db.close();
    }
    fs::rename(criando, arquivo);
}

// A database of an earlier run: the rows of the day it lacks.
void atualizarBanco(const fs::path& arquivo, const ServiceSettings& configuracao) {
    platform::db::Database db({.database = arquivo.string(), .password = configuracao.defaultDatabasePassword()});
    try {
        db.open();
    } catch (const std::exception& e) {
        // A lock left held in the engine's folder is no fault of the file: its own message says what to do.
        if (platform::db::embeddedOpenAbandoned()) throw;
        throw std::runtime_error("não foi possível abrir " + arquivo.string() + " (" + e.what() +
                                 "): apague-o para criá-lo de novo");
    }
    const Completado c = completarArmazem(db, configuracao);
    if (c.linhas > 0)
        std::cout << "acrescentadas a " << arquivo.string() << " " << c.linhas << " linhas do armazém (usuário "
                  << kLoginArmazem << ")\n";
    if (const int vendas = demo::CompletarDiaDeTrabalho(db); vendas > 0)
        std::cout << "acrescentadas a " << arquivo.string() << " " << vendas
                  << " linhas do dia de demonstração (pedidos, conta de boletos, nota de entrada, inventário)\n";
    if (!c.codBarras)
        std::cout << arquivo.string() << " é anterior aos códigos de barras: apague-o para criá-lo de novo com eles\n";
    db.close();
}

// A demonstration made with another service.ini (its key or its default password) cannot be
// opened with this one: named before anything is touched.
void conferirChave(const fs::path& config, const fs::path& banco, const ServiceSettings& configuracao) {
    if (!fs::exists(config)) return;
    const auto ini = platform::ini::IniFile::load(config);
    const std::string guardada = ini.readString("Config", "senha banco dados");
    if (guardada.empty()) return;
    std::string senha;
    try {
        senha = quenzo::SenhaDoConfigIni(guardada, config.string(), configuracao);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + ". A demonstração foi feita com outra chave: apague " +
                                 config.string() + " e " + banco.string() + " para criá-la de novo com esta");
    }
    if (senha != configuracao.defaultDatabasePassword())
        throw std::runtime_error(config.string() + " guarda outra senha que a DefaultDatabasePassword de " +
                                 configuracao.where() + ": a demonstração foi feita com outro service.ini; apague " +
                                 config.string() + " e " + banco.string() + " para criá-la de novo com este");
}

}  // namespace

int main() {
    // Stopped at any point, the next run completes the demonstration: every file comes whole or not at all.
    const platform::db::EndOnSignals sinais;
    try {
        const fs::path bin = platform::settings::executableFolder();
        const fs::path arquivoConfiguracao = bin / platform::settings::kSettingsFileName;
        if (!fs::exists(arquivoConfiguracao)) {
            // What an earlier run made with the secrets of the file that is gone cannot be opened
            // with new ones.
            const std::string raizPadrao = quenzo::RaizInstalacoes(bin, ServiceSettings());
            std::string feitos;
            for (const fs::path& feito : {fs::path(raizPadrao) / "dados" / "demo.fdb",
                                          fs::path(quenzo::CaminhoConfigIni("http://127.0.0.1/demo/", raizPadrao))})
                if (!raizPadrao.empty() && fs::exists(feito)) feitos += (feitos.empty() ? "" : " e ") + feito.string();
            if (!feitos.empty())
                throw std::runtime_error(feitos + " foram feitos com os segredos de " + arquivoConfiguracao.string() +
                                         ", que não existe mais: apague-os para criar a demonstração de novo");
            criarConfiguracao(arquivoConfiguracao);
            std::cout << "criado " << arquivoConfiguracao.string() << " (segredos gerados, modo 600)\n";
        }
        const ServiceSettings configuracao = ServiceSettings::load(arquivoConfiguracao);
        const std::string raiz = quenzo::RaizInstalacoes(bin, configuracao);
        if (raiz.empty())
            throw std::runtime_error("erp-demo fica na pasta bin da raiz das instalações (ou InstallationRoot em " +
                                     arquivoConfiguracao.string() + ")");

        const fs::path banco = fs::path(raiz) / "dados" / "demo.fdb";
        const fs::path config = quenzo::CaminhoConfigIni("http://127.0.0.1/demo/", raiz);
        conferirChave(config, banco, configuracao);
        if (!fs::exists(banco)) {
            criarBanco(banco, configuracao);
            std::cout << "criado " << banco.string() << " (vendedor 1, IMEI 123; usuário do armazém " << kLoginArmazem
                      << "; pedidos 1, 2 e 3 prontos para faturar, 4 e 5 para conferir)\n";
        } else {
            atualizarBanco(banco, configuracao);
        }
        fs::create_directories(fs::path(raiz) / "nfes" / "demo");
        if (!fs::exists(config)) {
            fs::create_directories(fs::path(config).parent_path());
            criarArquivo(
                config,
                "[Config]\nlocal banco dados=" + banco.string() +
                    "\nlocal nfes=" + (fs::path(raiz) / "nfes" / "demo").string() + "/\nsenha banco dados=" +
                    quenzo::Criptografar("E", configuracao.defaultDatabasePassword(), configuracao.scramblerKey()) +
                    "\n",
                0644);
            std::cout << "criado " << config.string() << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "erp-demo: " << e.what() << "\n";
        if (platform::db::embeddedOpenAbandoned()) {
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(1);
        }
        return 1;
    }
}
