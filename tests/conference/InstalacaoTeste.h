#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conference/UFuncoesConf.h"
#include "platform/settings/ServiceSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace testsupport {

// An installations root with service settings of its own, Config.ini files written on demand and,
// after CriarBanco, the installation "teste" over a fresh database with warehouse users:
//   1 ANA  "segredo"  CONFERENCIAS S and I
//   2 BETO "beto"     no module
//   3 CAIO "caio"     CONFERENCIAS I only
//   4 DORA "ação"     CONFERENCIAS S
// and a few products.
class InstalacaoTeste {
public:
    InstalacaoTeste();
    ~InstalacaoTeste();

    void EscreverConfig(std::string_view pasta, std::string_view conteudo);
    void CriarBanco();
    // One more user of the database, with the password scrambled as the installation stores it.
    void CriarUsuario(int32_t cod, std::string_view login, std::string_view nome, std::string_view senhaClara);
    TestDatabase& banco() { return *banco_; }

    // Address and configuration value object of an installation folder.
    static std::string Url(std::string_view pasta = "teste");
    static std::string ConfigJSON(std::string_view usuario, std::string_view senhaClara,
                                  std::string_view pasta = "teste");

    std::unique_ptr<drapel::TConexaoConf> Conectar(std::string_view pasta = "teste");
    // A copy of the host in <root>/bin with this installation's service.ini beside it (readable by
    // the owner only), so the host finds the root as the parent of its "bin"; the copy's path.
    std::filesystem::path InstalarHost(const std::filesystem::path& executavel);
    // Attachments to the database other than the fixture's own.
    int OutrasConexoes();

    TempDir raiz;
    std::filesystem::path pastaHost;
    platform::settings::ServiceSettings servico;
    std::string servicoExtra;  // further service.ini lines of the hosts installed from now on

private:
    std::unique_ptr<TestDatabase> banco_;
};

}  // namespace testsupport
