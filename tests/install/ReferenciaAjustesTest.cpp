// docs/settings.md names every key the settings readers accept: the keys of erp-host.json the host
// knows, the keys of service.ini the programs read from its sections, the keys of Config.ini the two
// services read. The keys are taken from the readers' own sources, so a key added there and not
// documented fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every source of the product (not its tests or benchmarks).
std::map<fs::path, std::string> fontes() {
    std::map<fs::path, std::string> r;
    for (const auto& pasta : fs::directory_iterator(ERP_SOURCE_DIR)) {
        const std::string nome = pasta.path().filename().string();
        if (!pasta.is_directory() || nome == "tests" || nome == "bench" || nome.rfind("build", 0) == 0 ||
            nome.rfind(".", 0) == 0)
            continue;
        for (const auto& e : fs::recursive_directory_iterator(pasta.path()))
            if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
                r[fs::relative(e.path(), ERP_SOURCE_DIR)] = testsupport::lerArquivo(e.path());
    }
    return r;
}

std::set<std::string> todos(const std::string& texto, const std::regex& padrao, int grupo = 1) {
    std::set<std::string> r;
    for (std::sregex_iterator i(texto.begin(), texto.end(), padrao), fim; i != fim; ++i) r.insert((*i)[grupo]);
    return r;
}

TEST(ReferenciaAjustes, NamesEveryKeyTheReadersAccept) {
    const auto codigo = fontes();
    std::string tudo;
    for (const auto& [_, texto] : codigo) tudo += texto;
    // The string constants of the sources, for keys read through a name.
    std::map<std::string, std::string> constantes;
    const std::regex constante(R"re(constexpr\s+(?:std::string_view|const\s+char\s*\*)\s+(k\w+)\s*=\s*"([^"]+)")re");
    for (std::sregex_iterator i(tudo.begin(), tudo.end(), constante), fim; i != fim; ++i) constantes[(*i)[1]] = (*i)[2];
    const auto valor = [&](const std::string& s) {
        if (s.front() == '"') return s.substr(1, s.size() - 2);
        const auto c = constantes.find(s);
        return c == constantes.end() ? s : c->second;
    };

    std::map<std::string, std::set<std::string>> chaves;  // file -> keys
    // erp-host.json: the host's list of known keys.
    const std::string host = codigo.at("host/HostSettings.cpp");
    const auto inicio = host.find("known[] = {");
    ASSERT_NE(inicio, std::string::npos);
    chaves["erp-host.json"] =
        todos(host.substr(inicio, host.find("};", inicio) - inicio), std::regex(R"re("(\w+)")re"));
    // service.ini: what is read from its [Service] section, its counts, its other sections.
    const std::regex leitura(
        R"re(read(?:String|Integer|Bool)\(\s*(?:platform::settings::)?kSection\s*,\s*("[^"]+"|k[A-Z]\w*))re");
    for (const auto& k : todos(tudo, leitura)) chaves["service.ini"].insert(valor(k));
    const std::regex contagem(R"re(\bcount\(\s*(?:platform::settings::)?(k[A-Z]\w*|"[^"]+")\s*,)re");
    for (const auto& k : todos(tudo, contagem)) chaves["service.ini"].insert(valor(k));
    const std::string servico = codigo.at("platform/settings/ServiceSettings.cpp");
    for (const auto& k : todos(servico, std::regex(R"re(readString\(kSection,\s*"(\w+)")re")))
        chaves["service.ini"].insert(k);
    for (const auto& k : todos(servico.substr(servico.find("checkCounts")), std::regex(R"re("(\w+Milliseconds)")re")))
        chaves["service.ini"].insert(k);
    for (const auto& k : todos(codigo.at("documents/UNFEEletronicaAux.cpp"),
                               std::regex(R"re(readString\("ResponsavelTecnico",\s*"(\w+)")re")))
        chaves["service.ini"].insert(k);
    chaves["service.ini"].insert(constantes.at("kSecaoServidoresSefaz"));
    // Config.ini: the [Config] keys both services read.
    for (const char* leitor : {"foundation/UConfigIni.cpp", "conference/UFuncoesConf.cpp"})
        for (const auto& k :
             todos(codigo.at(leitor), std::regex(R"re(read\w+\(\s*(?:kSecao|"Config")\s*,\s*"([^"]+)")re")))
            chaves["Config.ini"].insert(k);

    const std::string referencia = testsupport::lerArquivo(ERP_SOURCE_DIR "/docs/settings.md");
    std::size_t total = 0;
    for (const auto& [arquivo, lista] : chaves) {
        const auto secao = referencia.find("## " + arquivo);
        ASSERT_NE(secao, std::string::npos) << arquivo;
        const std::string parte = referencia.substr(secao, referencia.find("\n## ", secao + 1) - secao);
        for (const auto& k : lista) {
            ++total;
            EXPECT_TRUE(parte.find("`" + k + "`") != std::string::npos ||
                        parte.find("`[" + k + "]`") != std::string::npos)
                << arquivo << ": " << k << " is not in docs/settings.md";
        }
    }
    EXPECT_GT(chaves["erp-host.json"].size(), 14u);
    EXPECT_GT(chaves["service.ini"].size(), 12u);
    EXPECT_GE(chaves["Config.ini"].size(), 5u);
    std::cout << total << " keys found in the reference\n";
}

}  // namespace
