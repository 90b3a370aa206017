/*
 * Builds a throwaway installation that a warehouse service can run on: a root folder, Config.ini
 * files under htdocs, a database with users and a copy of the host with its settings. CriarBanco
 * has to run before anything that uses the database, since banco_ is null until then. One
 * scrambler key ties the parts together: it scrambles the stored passwords and goes into the
 * service.ini beside the host. Clients send an MD5 digest instead, which ConfigJSON computes from
 * the clear password.
 */
#include "tests/conference/InstalacaoTeste.h"

#include <fstream>

#include "conference/UJSONClasses.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "foundation/Criptografia.h"

namespace testsupport {

namespace {

// 62 characters, one of them outside 7-bit ASCII, like the real key.
constexpr const char* kChave = "Teste-Chave_do_Servico.Armazem#2024:Conferencia!Leitura/Lotesç";

}  // namespace

InstalacaoTeste::InstalacaoTeste()
    : raiz("inst"), pastaHost(raiz.path() / "servidor"), servico(kChave, "senhapadr", raiz.path()) {}

InstalacaoTeste::~InstalacaoTeste() = default;

void InstalacaoTeste::EscreverConfig(std::string_view pasta, std::string_view conteudo) {
    const auto dir = raiz.path() / "htdocs" / std::string(pasta);
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "Config.ini", std::ios::binary);
    // A bracket anywhere in the text counts as a section header of its own, so a value containing
    // "[" must come with its section line. Opening the stream truncates the file, so a second call
    // replaces the whole content.
    if (conteudo.find('[') == std::string_view::npos) out << "[Config]\n";
    out << conteudo;
}

void InstalacaoTeste::CriarUsuario(int32_t cod, std::string_view login, std::string_view nome,
                                   std::string_view senhaClara) {
    platform::db::Transaction tr(banco_->db());
    tr.start();
    platform::db::Query q(banco_->db(), tr);
    q.setSql("INSERT INTO USUARIOS (CODUSUARIO, LOGIN, NOME, SENHA) VALUES (:COD, :LOGIN, :NOME, :SENHA)");
    q.set("COD", cod).set("LOGIN", login).set("NOME", nome);
    q.set("SENHA", quenzo::Criptografar("E", senhaClara, servico.scramblerKey()));
    q.execute();
    tr.commit();
}

void InstalacaoTeste::CriarBanco() {
    // The module grants name user numbers 1, 3 and 4 before those users are inserted, so the
    // numbers here and in the CriarUsuario calls below must agree. Module 3 exists but is granted
    // to nobody.
    banco_ = std::make_unique<TestDatabase>(
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (1, 'CONFERENCIAS', 'S');"
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (2, 'CONFERENCIAS', 'I');"
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (3, 'ALT_CONF_PED', 'S');"
        "INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (1, 1);"
        "INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (1, 2);"
        "INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (3, 2);"
        "INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (4, 1);");
    CriarUsuario(1, "ANA", "Ana Souza", "segredo");
    CriarUsuario(2, "BETO", "Beto", "beto");
    CriarUsuario(3, "CAIO", "Caio", "caio");
    CriarUsuario(4, "DORA", "Dora Conceição", "ação");
    EscreverConfig("teste", "local banco dados=" + banco_->path().string() + "\n");
}

std::string InstalacaoTeste::Url(std::string_view pasta) { return "http://127.0.0.1:8080/" + std::string(pasta) + "/"; }

std::string InstalacaoTeste::ConfigJSON(std::string_view usuario, std::string_view senhaClara, std::string_view pasta) {
    drapel::ConfigVO c;
    c.urlIntegracao = Url(pasta);
    c.usuario = usuario;
    c.senha = platform::crypto::md5Hex(senhaClara);
    return drapel::MarshalJSON(c);
}

std::unique_ptr<drapel::TConexaoConf> InstalacaoTeste::Conectar(std::string_view pasta) {
    return std::make_unique<drapel::TConexaoConf>(Url(pasta), servico);
}

std::filesystem::path InstalacaoTeste::InstalarHost(const std::filesystem::path& executavel) {
    namespace fs = std::filesystem;
    const fs::path bin = raiz.path() / "bin";
    fs::create_directories(bin);
    // A host started again: the copy is renamed over the old one, which a process still on its
    // way out may be running ("text file busy" for a copy in place).
    fs::copy_file(executavel, bin / "erp-host.novo", fs::copy_options::overwrite_existing);
    fs::permissions(bin / "erp-host.novo", fs::perms::owner_all);
    fs::rename(bin / "erp-host.novo", bin / "erp-host");
    {
        // The inner block closes the stream, so the settings are on file before the path is
        // returned. servicoExtra comes last and therefore falls under [Service] unless it opens
        // another section.
        std::ofstream ini(bin / "service.ini");
        ini << "[Service]\nScramblerKey=" << servico.scramblerKey()
            << "\nDefaultDatabasePassword=" << servico.defaultDatabasePassword() << "\n"
            << servicoExtra;
    }
    fs::permissions(bin / "service.ini", fs::perms::owner_read | fs::perms::owner_write);
    return bin / "erp-host";
}

int InstalacaoTeste::OutrasConexoes() {
    // Firebird keeps its monitoring tables fixed within a transaction, so each call starts a new
    // one to get a current count.
    platform::db::Transaction tr(banco_->db());
    tr.start();
    platform::db::Query q(banco_->db(), tr);
    q.setSql(
        "SELECT COUNT(*) AS N FROM MON$ATTACHMENTS "
        "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    q.open();
    return q.field("N").asInt();
}

}  // namespace testsupport
