#include "foundation/UConfigIni.h"

#include <iterator>

#include "platform/core/CallFailure.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/ini/IniFile.h"
#include "foundation/Criptografia.h"

namespace quenzo {

namespace {

constexpr std::string_view kSecao = "Config";

bool ehControle(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

[[noreturn]] void caminhoInvalido(std::string caminho) {
    // A control character of the address must not travel on in the message.
    for (char& c : caminho)
        if (ehControle(c)) c = '?';
    throw platform::Exception("Caminho inválido " + caminho);
}

bool segmentosSeguros(std::string_view resto) {
    for (char c : resto)
        if (c == '\\' || ehControle(c)) return false;
    while (true) {
        const std::size_t fim = resto.find('/');
        const std::string_view segmento = resto.substr(0, fim);
        if (segmento == "." || segmento == "..") return false;
        if (fim == std::string_view::npos) return true;
        resto.remove_prefix(fim + 1);
    }
}

bool dentroDe(const std::filesystem::path& pasta, const std::filesystem::path& base) {
    const auto p = pasta.lexically_normal();
    const auto b = base.lexically_normal();
    auto ip = p.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ib, ++ip) {
        if (ib->empty() && std::next(ib) == b.end()) break;  // the trailing "/" of the base
        if (ip == p.end() || *ip != *ib) return false;
    }
    return true;
}

}  // namespace

std::string SenhaDoConfigIni(std::string_view pGuardada, const std::string& pCaminho,
                             const platform::settings::ServiceSettings& pConfiguracao) {
    try {
        return DecifrarGuardado(pGuardada, pConfiguracao.scramblerKey());
    } catch (const ChaveDiferente&) {
        throw ChaveDiferente("Chave diferente: \"senha banco dados\" de " + pCaminho +
                             " não se decifra com a ScramblerKey de " + pConfiguracao.where() +
                             ", foi cifrada com outra chave; ponha em service.ini a chave com que a instalação foi "
                             "cifrada");
    } catch (const platform::Exception&) {
        throw platform::Exception("\"senha banco dados\" de " + pCaminho +
                                  " não é um valor cifrado: cifre a senha com erp-scramble");
    }
}

std::string RaizInstalacoes(const std::filesystem::path& pPastaHost,
                            const platform::settings::ServiceSettings& pConfiguracao) {
    std::filesystem::path pasta = pPastaHost.lexically_normal();
    if (!pasta.has_filename() && pasta.has_parent_path() && pasta != pasta.root_path()) pasta = pasta.parent_path();
    std::filesystem::path raiz;
    if (pasta.filename() == "bin") raiz = pasta.parent_path();
    else raiz = pConfiguracao.installationRoot();
    std::string r = raiz.string();
    if (!r.empty() && r.back() != '/') r += '/';
    return r;
}

std::string CaminhoConfigIni(std::string_view pURL, std::string_view pRaiz) {
    const std::string url = platform::text::lower(pURL);
    // Seven characters, meant for "http://"; an "https://" address keeps its host as a first folder,
    // and installations rely on it.
    std::string_view resto = url;
    resto.remove_prefix(platform::text::leftChars(url, 7).size());
    if (const std::size_t barra = resto.find('/'); barra != std::string_view::npos) resto.remove_prefix(barra + 1);

    const std::string htdocs = std::string(pRaiz) + "htdocs/";
    std::string pasta = htdocs + std::string(resto);
    if (pasta.back() != '/') pasta += '/';
    const std::string caminho = pasta + "Config.ini";
    if (!segmentosSeguros(resto) || !dentroDe(pasta, htdocs)) caminhoInvalido(caminho);
    return caminho;
}

namespace {

TConfigIni LerConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao,
                        const std::filesystem::path& pPastaHost, bool pSoBanco) {
    const std::string caminho = CaminhoConfigIni(pURL, RaizInstalacoes(pPastaHost, pConfiguracao));
    const auto ini = platform::ini::IniFile::load(caminho);

    TConfigIni c;
    c.wLocalBancoDados = ini.readString(kSecao, "local banco dados");
    if (!pSoBanco) {
        c.wLocalNFes_ = ini.readString(kSecao, "local nfes");
        c.wUrlEMail = platform::text::lower(pURL);
        c.wTipoImpressora = ini.readString(kSecao, "tipo_impressora");
        c.wLocalRelatorios = ini.readString(kSecao, "local relatórios");
        c.wLocalRelatoriosAlt = ini.readString(kSecao, "local relatórios alt");
        c.wBaixaSegredoCifrado = ini.readString(kSecao, "baixa receber segredo");
        c.wBaixaEnderecos = ini.readString(kSecao, "baixa receber enderecos");
    }
    const std::string senha = ini.readString(kSecao, "senha banco dados");
    c.wSenhaBancoDados =
        senha.empty() ? pConfiguracao.defaultDatabasePassword() : SenhaDoConfigIni(senha, caminho, pConfiguracao);
    platform::callfailure::noteSecret(c.wSenhaBancoDados);

    if (c.wLocalBancoDados.empty()) caminhoInvalido(caminho);
    if (!pSoBanco && c.wLocalNFes_.empty()) throw platform::Exception("Caminho nfes inválido " + caminho);
    return c;
}

}  // namespace

TConfigIni LerConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao,
                        const std::filesystem::path& pPastaHost) {
    return LerConfigIni(pURL, pConfiguracao, pPastaHost, false);
}

TConfigIni LerBancoConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao) {
    return LerConfigIni(pURL, pConfiguracao, platform::settings::executableFolder(), true);
}

TConfigIni LerConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao) {
    return LerConfigIni(pURL, pConfiguracao, platform::settings::executableFolder());
}

platform::db::Keeping GuardaDeConexoes(const std::filesystem::path& pArquivoConfig,
                                       const platform::settings::ServiceSettings& pConfiguracao) {
    return {.idle = pConfiguracao.installationKeeperIdle(),
            .maxAge = pConfiguracao.installationKeeperMaxAge(),
            .letGoFile = pArquivoConfig.parent_path() / platform::db::kLetGoFileName};
}

}  // namespace quenzo
