// A return of 100,000 lines (Banco do Brasil CNAB 240, a T and a U per title) read into titles by
// the driver, beside reading the same file's lines raw (the file read and split at its line
// breaks), the floor any reader pays. The goal is the read within 3 times the floor (x_piso).
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/File.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kLinhas = 100000;

// The bank's own file gives the header, the lot header, one T and its U; the titles repeat them
// with their nosso número counted up.
std::filesystem::path ArquivoGrande() {
    static const std::filesystem::path caminho = [] {
        const auto original =
            platform::readRegularFile(std::string(ERP_SHARED_REF) + "/cnab-returns/cnab240/banco_brasil.ret");
        const boleto::TRegistros l = boleto::DecodificarArquivoCobranca(original.bytes);
        std::string texto = l[0] + "\r\n" + l[1] + "\r\n";
        int sequencia = 0;
        for (int i = 0; i < (kLinhas - 4) / 2; ++i) {
            std::string t = l[2];
            std::string u = l[3];
            const std::string numero = std::to_string(100000 + i);
            t.replace(37 + 17 - numero.size(), numero.size(), numero);
            const std::string s1 = std::to_string(++sequencia), s2 = std::to_string(++sequencia);
            t.replace(8, 5, std::string(5 - s1.size(), '0') + s1);
            u.replace(8, 5, std::string(5 - s2.size(), '0') + s2);
            texto += t + "\r\n" + u + "\r\n";
        }
        texto += l[l.size() - 2] + "\r\n" + l[l.size() - 1] + "\r\n";
        // Written aside and renamed over: a run beside this one never reads a file half written.
        const auto p = std::filesystem::temp_directory_path() / "bench_retorno_bb240.ret";
        auto aparte = p;
        aparte += "." + std::to_string(::getpid());
        std::ofstream(aparte, std::ios::binary) << texto;
        std::filesystem::rename(aparte, p);
        return p;
    }();
    return caminho;
}

// Seconds per pass of a repetition's loop, measured around it.
class TCronometro {
public:
    explicit TCronometro(const benchmark::State& pEstado) : qwEstado(pEstado) {}
    double PorPassada() const {
        const std::chrono::duration<double> total = std::chrono::steady_clock::now() - qwInicio;
        return qwEstado.iterations() == 0 ? 0 : total.count() / static_cast<double>(qwEstado.iterations());
    }

private:
    const benchmark::State& qwEstado;
    std::chrono::steady_clock::time_point qwInicio = std::chrono::steady_clock::now();
};

// The best floor of this run (its repetitions come first), for the read to print its ratio.
double gMelhorPiso = 0;

// The floor: the file read whole and its lines taken out one by one.
void LinhasCruas(benchmark::State& state) {
    const std::string nome = ArquivoGrande().string();
    std::size_t linhas = 0;
    const TCronometro cronometro(state);
    for (auto _ : state) {
        const platform::FileContent arquivo = platform::readRegularFile(nome);
        std::vector<std::string> r;
        std::string_view resto = arquivo.bytes;
        while (!resto.empty()) {
            const std::size_t fim = resto.find('\n');
            std::string_view linha = resto.substr(0, fim);
            if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
            r.emplace_back(linha);
            resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
        }
        linhas = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    const double piso = cronometro.PorPassada();
    if (piso > 0 && (gMelhorPiso == 0 || piso < gMelhorPiso)) gMelhorPiso = piso;
}
BENCHMARK(LinhasCruas)->Unit(benchmark::kMillisecond);

// What a read gives, to be the same on every pass: the count of titles, the sum of their amounts
// and amounts paid (in units of 0.0001) and the last nosso número.
struct TResposta {
    int titulos = 0;
    std::int64_t valores = 0;
    std::string ultimo;
    bool operator==(const TResposta&) const = default;
};

TResposta Resposta(const boleto::TkwCobranca& c) {
    TResposta r;
    r.titulos = c.Titulos.Count();
    for (int i = 0; i < r.titulos; ++i) r.valores += c.Titulos[i].ValorDocumento.raw() + c.Titulos[i].ValorPago.raw();
    if (r.titulos > 0) r.ultimo = c.Titulos[r.titulos - 1].NossoNumero;
    return r;
}

// The driver's whole read: file, decoding, the bank's reader, the titles. Every pass must give
// the answer of the first (diferentes counts those that did not).
void RetornoLido(benchmark::State& state) {
    const std::string nome = ArquivoGrande().string();
    static std::optional<TResposta> primeira;
    TResposta resposta;
    int diferentes = 0;
    const TCronometro cronometro(state);
    for (auto _ : state) {
        boleto::TkwCobranca c;
        c.NomeArquivo = nome;
        c.LayoutArquivo = boleto::TLayoutArquivo::laCNAB240;
        c.LerRetorno();
        resposta = Resposta(c);
        if (!primeira) primeira = resposta;
        if (resposta != *primeira) ++diferentes;
    }
    state.counters["titulos"] = resposta.titulos;
    state.counters["diferentes"] = diferentes;
    // This repetition's pass over the best raw line read of the run (the goal is 3 or less).
    if (gMelhorPiso > 0) state.counters["x_piso"] = cronometro.PorPassada() / gMelhorPiso;
}
BENCHMARK(RetornoLido)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
