#include "platform/sat/BibliotecaSat.h"

#include <dlfcn.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <system_error>

namespace platform::sat {

namespace {

// The C signatures of the standard functions; every one answers a text the library keeps.
using FnSessao = const char* (*)(int);
using FnCodigo = const char* (*)(int, const char*);
using FnDados = const char* (*)(int, const char*, const char*);
using FnCancelar = const char* (*)(int, const char*, const char*, const char*);
using FnNumeroSessao = const char* (*)(int, const char*, int);

int Numero(const std::string& texto) {
    int v = -1;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty() ? v : -1;
}

const std::string& Vazio() {
    static const std::string vazio;
    return vazio;
}

}  // namespace

const std::string& RespostaSat::Campo(std::size_t n) const { return n < Campos.size() ? Campos[n] : Vazio(); }
int RespostaSat::Sessao() const { return Numero(Campo(0)); }
int RespostaSat::Codigo() const { return Numero(Campo(1)); }

RespostaSat LerRespostaSat(std::string texto) {
    RespostaSat r;
    std::size_t inicio = 0;
    for (;;) {
        const auto barra = texto.find('|', inicio);
        r.Campos.push_back(texto.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio));
        if (barra == std::string::npos) break;
        inicio = barra + 1;
    }
    r.Texto = std::move(texto);
    return r;
}

struct BibliotecaSat::Estado {
    struct Fechar {
        void operator()(void* h) const { dlclose(h); }
    };
    std::unique_ptr<void, Fechar> Handle;
    std::mutex Trava;
};

BibliotecaSat::BibliotecaSat(const std::filesystem::path& arquivo)
    : FArquivo(arquivo), FEstado(std::make_unique<Estado>()) {
    std::error_code ec;
    if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, ec))
        throw ErroSat("Biblioteca SAT não encontrada: " + arquivo.string());
    dlerror();
    FEstado->Handle.reset(dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!FEstado->Handle) {
        const char* motivo = dlerror();
        throw ErroSat("Biblioteca SAT " + arquivo.string() + " não pôde ser carregada: " + (motivo ? motivo : "?"));
    }
    // What every sale needs is there from the start, not found missing halfway through one.
    for (const char* nome : {"ConsultarSAT", "ConsultarStatusOperacional", "EnviarDadosVenda", "CancelarUltimaVenda"})
        if (!dlsym(FEstado->Handle.get(), nome))
            throw ErroSat(std::string("Função ") + nome + " não encontrada na biblioteca SAT " + arquivo.string());
}

BibliotecaSat::~BibliotecaSat() = default;

namespace {

template <class Fn, class... Args>
RespostaSat Chamar(void* handle, std::mutex& trava, const std::filesystem::path& arquivo, const char* nome,
                   Args... args) {
    void* simbolo = dlsym(handle, nome);
    if (!simbolo)
        throw ErroSat(std::string("Função ") + nome + " não encontrada na biblioteca SAT " + arquivo.string());
    Fn f = nullptr;
    static_assert(sizeof f == sizeof simbolo);
    std::memcpy(&f, &simbolo, sizeof f);  // a data pointer from dlsym made a function pointer
    std::lock_guard<std::mutex> uma(trava);
    const char* resposta = f(args...);
    if (!resposta) throw ErroSat(std::string("Sem resposta do SAT em ") + nome);
    return LerRespostaSat(resposta);
}

}  // namespace

RespostaSat BibliotecaSat::ConsultarSAT(int sessao) {
    return Chamar<FnSessao>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "ConsultarSAT", sessao);
}
RespostaSat BibliotecaSat::ConsultarStatusOperacional(int sessao, const std::string& codigoAtivacao) {
    return Chamar<FnCodigo>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "ConsultarStatusOperacional", sessao,
                            codigoAtivacao.c_str());
}
RespostaSat BibliotecaSat::EnviarDadosVenda(int sessao, const std::string& codigoAtivacao,
                                            const std::string& dadosVenda) {
    return Chamar<FnDados>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "EnviarDadosVenda", sessao,
                           codigoAtivacao.c_str(), dadosVenda.c_str());
}
RespostaSat BibliotecaSat::CancelarUltimaVenda(int sessao, const std::string& codigoAtivacao, const std::string& chave,
                                               const std::string& dadosCancelamento) {
    return Chamar<FnCancelar>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "CancelarUltimaVenda", sessao,
                              codigoAtivacao.c_str(), chave.c_str(), dadosCancelamento.c_str());
}
RespostaSat BibliotecaSat::TesteFimAFim(int sessao, const std::string& codigoAtivacao, const std::string& dadosVenda) {
    return Chamar<FnDados>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "TesteFimAFim", sessao,
                           codigoAtivacao.c_str(), dadosVenda.c_str());
}
RespostaSat BibliotecaSat::ConsultarNumeroSessao(int sessao, const std::string& codigoAtivacao, int sessaoConsultada) {
    return Chamar<FnNumeroSessao>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "ConsultarNumeroSessao", sessao,
                                  codigoAtivacao.c_str(), sessaoConsultada);
}
RespostaSat BibliotecaSat::ExtrairLogs(int sessao, const std::string& codigoAtivacao) {
    return Chamar<FnCodigo>(FEstado->Handle.get(), FEstado->Trava, FArquivo, "ExtrairLogs", sessao,
                            codigoAtivacao.c_str());
}

}  // namespace platform::sat
