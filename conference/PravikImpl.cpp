#include "conference/PravikImpl.h"

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include <date/tz.h>

#include "conference/UFuncoesConf.h"
#include "conference/UJSONClasses.h"
#include "conference/URegrasLeitura.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace drapel {

namespace {

// dladdr names the file that holds this object: libdrapel.so when the host loaded it.
const char kMarcaDaBiblioteca = 0;

std::filesystem::path ArquivoDaBiblioteca() {
    Dl_info info{};
    if (dladdr(&kMarcaDaBiblioteca, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0')
        throw platform::Exception("Não foi possível localizar o arquivo da biblioteca");
    return info.dli_fname;
}

// "dd/mm/yyyy hh:nn:ss" in the server's zone (UTC when it has none).
std::string DataHoraLocal(std::chrono::system_clock::time_point pInstante) {
    const auto segundos = std::chrono::floor<std::chrono::seconds>(pInstante);
    std::chrono::seconds local = segundos.time_since_epoch();
    try {
        local = date::current_zone()->to_local(segundos).time_since_epoch();
    } catch (const std::exception&) {}
    return platform::formatDateTimeBR(platform::Timestamp(local));
}

}  // namespace

const platform::settings::ServiceSettings& TPravik::Servico() {
    if (!qwServico) qwServico = platform::settings::ServiceSettings::loadBesideExecutable();
    return *qwServico;
}

std::string TPravik::Login(const std::string& pJSON) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSON, Servico());
        return RetornoJSON(2, "Usuário Autenticado com sucesso");
    });
}

std::string TPravik::Status(const std::string& pJSON) {
    return RespostaCodificada([&] {
        const auto config = UnmarshalJSON<ConfigVO>(pJSON);
        TConexaoConf conexao(config.urlIntegracao, Servico());
        return RetornoJSON(1, "Servidor Ativo");
    });
}

std::string TPravik::DataCompilacao() {
    std::error_code erro;
    const auto arquivo = ArquivoDaBiblioteca();
    const auto quando = std::filesystem::last_write_time(arquivo, erro);
    if (erro)
        throw platform::Exception("Não foi possível ler a data do arquivo " + arquivo.string() + ": " + erro.message());
    return RetornoJSON(1, DataHoraLocal(std::chrono::file_clock::to_sys(quando)));
}

std::string TPravik::LocalizarProdutos(const std::string& pJSONConfig, const std::string& pLocalizar) {
    // No coded answer here: every failure, login codes included, leaves as a fault.
    TSessaoConf sessao(pJSONConfig, Servico());
    auto& ds = sessao.DataSet();
    // CONTAINING: case-insensitive containment, and "%" or "_" from the device are plain characters.
    ds.setSql(
        "SELECT FIRST 100 CODPRODUTO, PRODUTO FROM PRODUTOS "
        "WHERE PRODUTO CONTAINING :LOCALIZAR ORDER BY PRODUTO");
    ds.set("LOCALIZAR", pLocalizar);
    std::vector<ProdutosVO> produtos;
    for (auto& linha : ds.rows())
        produtos.push_back({linha.field("CODPRODUTO").asString(), linha.field("PRODUTO").asString()});
    return MarshalLista(produtos);
}

std::string TPravik::LocalizarCodProduto(const std::string& pJSONConfig, const std::string& pCodProduto) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        // A whole number, blanks around it allowed; any other text names no product.
        if (!ProdutoExiste(platform::text::trim(pCodProduto), sessao.DataSet())) throw ZeltoException(37);
        return RetornoJSON(1, "Produto localizado");
    });
}

}  // namespace drapel
