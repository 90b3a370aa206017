// A return of 100,000 lines (Banco do Brasil CNAB 240, a T and a U per title) read into titles by
// the driver, beside two floors of the same run: the same file's lines read raw (the file read
// and split at its line breaks), and the same fields of the same lines read into fixed records,
// every field checked (digits, dates), the least the whole job can cost. The goal is the read
// within 3 times the record floor (x_piso_registros, against floor passes run beside the read's).
// A floor or read whose answer differs from the others' prints no ratio. Everything runs under the
// host's heap policy, set at start.
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/File.h"

#include "bench/HeapPolicyMain.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The best record floor of this run and its answer.
double gMelhorPisoRegistros = 0;
std::optional<TResposta> gRespostaRegistros;

// A title as fixed fields: texts in place, amounts in units of 0.0001, dates as day numbers.
struct TTituloPlano {
    std::array<char, 20> nossoNumero;
    std::array<char, 15> numeroDocumento, sacadoNumero;
    std::array<char, 25> seuNumero;
    std::array<char, 40> sacadoNome;
    std::array<char, 10> motivo;
    std::int64_t valorDocumento, despesaCobranca, juros, desconto, abatimento, iof, pago, outrasDespesas,
        outrosCreditos;
    std::int32_t vencimento, dataOcorrencia, credito;
    std::uint8_t ocorrencia, operacao, tipoInscricao;
};

// Field readers of the floor; a bad field ends the read as the driver's would.
struct TLinhaPlana {
    std::string_view l;
    bool ok = true;
    std::string_view Campo(std::size_t p, std::size_t n) {
        if (p - 1 + n > l.size()) {
            ok = false;
            return {};
        }
        return l.substr(p - 1, n);
    }
    std::int64_t Numero(std::size_t p, std::size_t n) {
        std::int64_t v = 0;
        for (const char c : Campo(p, n)) {
            if (c < '0' || c > '9') ok = false;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    std::int64_t Valor(std::size_t p) { return Numero(p, 15) * 100; }  // two decimals
    std::int32_t Data(std::size_t p) {
        const std::int64_t d = Numero(p, 2), m = Numero(p + 2, 2), a = Numero(p + 4, 4);
        if (d == 0 && m == 0 && a == 0) return 0;
        if (d < 1 || d > 31 || m < 1 || m > 12) ok = false;
        return static_cast<std::int32_t>(a * 372 + m * 31 + d);
    }
    template <std::size_t N>
    void Texto(std::array<char, N>& destino, std::size_t p) {
        std::string_view v = Campo(p, N);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        destino.fill(' ');
        std::memcpy(destino.data(), v.data(), v.size());
    }
};

TResposta RespostaPlana(const std::vector<TTituloPlano>& titulos) {
    TResposta r;
    r.titulos = static_cast<int>(titulos.size());
    for (const auto& t : titulos) r.valores += t.valorDocumento + t.pago;
    if (!titulos.empty()) r.ultimo.assign(titulos.back().nossoNumero.data(), titulos.back().nossoNumero.size());
    return r;
}

// One pass of the record floor over the file; valido falls when a field does not check.
TResposta PassadaPlana(const std::string& nome, bool& valido) {
    const platform::FileContent arquivo = platform::readRegularFile(nome);
    std::vector<TTituloPlano> titulos;
    titulos.reserve(arquivo.bytes.size() / 484 + 1);
    std::string_view resto = arquivo.bytes;
    int linha = 0;
    while (!resto.empty()) {
        const std::size_t fim = resto.find('\n');
        std::string_view l = resto.substr(0, fim);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
        TLinhaPlana c{l};
        ++linha;
        if (linha == 1) {
            valido &= c.Campo(143, 1) == "2" && c.Campo(1, 3) == "001" && c.Campo(8, 1) == "0";
            continue;
        }
        if (linha == 2) {
            valido &= c.Campo(9, 3) == "T01";
            continue;
        }
        if (c.Campo(8, 1) != "3") continue;
        const std::string_view segmento = c.Campo(14, 1);
        if (segmento == "T") {
            TTituloPlano& t = titulos.emplace_back();
            t.ocorrencia = static_cast<std::uint8_t>(c.Numero(16, 2));
            t.operacao = static_cast<std::uint8_t>(c.Numero(58, 1));
            c.Texto(t.nossoNumero, 38);
            c.Texto(t.numeroDocumento, 59);
            t.vencimento = c.Data(74);
            t.valorDocumento = c.Valor(82);
            c.Texto(t.seuNumero, 106);
            t.tipoInscricao = static_cast<std::uint8_t>(c.Numero(133, 1));
            c.Texto(t.sacadoNumero, 134);
            c.Texto(t.sacadoNome, 149);
            t.despesaCobranca = c.Valor(199);
            c.Texto(t.motivo, 214);
        } else if (segmento == "U" && !titulos.empty()) {
            TTituloPlano& t = titulos.back();
            t.juros = c.Valor(18);
            t.desconto = c.Valor(33);
            t.abatimento = c.Valor(48);
            t.iof = c.Valor(63);
            t.pago = c.Valor(78);
            t.outrasDespesas = c.Valor(108);
            t.outrosCreditos = c.Valor(123);
            t.dataOcorrencia = c.Data(138);
            t.credito = c.Data(146);
        }
        valido &= c.ok;
    }
    benchmark::DoNotOptimize(titulos.data());
    return RespostaPlana(titulos);
}

void RegistrosPlanos(benchmark::State& state) {
    const std::string nome = ArquivoGrande().string();
    TResposta resposta;
    bool valido = true;
    const TCronometro cronometro(state);
    for (auto _ : state) resposta = PassadaPlana(nome, valido);
    state.counters["titulos"] = resposta.titulos;
    if (!valido) return state.SkipWithError("a field of the file did not check");
    const double piso = cronometro.PorPassada();
    if (piso > 0 && (gMelhorPisoRegistros == 0 || piso < gMelhorPisoRegistros)) gMelhorPisoRegistros = piso;
    gRespostaRegistros = resposta;
}
BENCHMARK(RegistrosPlanos)->Unit(benchmark::kMillisecond);

TResposta Resposta(const boleto::TkwCobranca& c) {
    TResposta r;
    r.titulos = c.Titulos.Count();
    for (int i = 0; i < r.titulos; ++i) r.valores += c.Titulos[i].ValorDocumento.raw() + c.Titulos[i].ValorPago.raw();
    if (r.titulos > 0) r.ultimo = c.Titulos[r.titulos - 1].NossoNumero;
    return r;
}

// The driver's whole read: file, decoding, the bank's reader, the titles. Every pass must give
// the answer of the first and of the record floor (diferentes counts those that did not). Each pass
// of the read follows a pass of the record floor, timed apart: on a shared machine the two then
// meet the same load, and x_piso_registros, this repetition's read over its own floor passes, is
// the goal's ratio. x_melhor_piso_registros and x_piso set it against the best repetitions of the
// floors run before it, as the machine was then.
constexpr std::size_t kAcerto = 1 << 20;
void RetornoLido(benchmark::State& state) {
    const std::string nome = ArquivoGrande().string();
    static std::optional<TResposta> primeira;
    TResposta resposta;
    int diferentes = 0;
    bool valido = true;
    std::chrono::duration<double> lido{}, piso{};
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const TResposta plana = PassadaPlana(nome, valido);
        const auto meio = std::chrono::steady_clock::now();
        {
            boleto::TkwCobranca c;
            c.NomeArquivo = nome;
            c.LayoutArquivo = boleto::TLayoutArquivo::laCNAB240;
            c.LerRetorno();
            resposta = Resposta(c);
        }
        // The heap sorts out the read's freed pieces at its next large request: here, in the
        // read's time, not in the floor pass that follows.
        std::free(std::malloc(kAcerto));
        const auto fim = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(fim - meio).count());
        lido += fim - meio;
        piso += meio - inicio;
        if (!primeira) primeira = resposta;
        if (resposta != *primeira || resposta != plana) ++diferentes;
    }
    state.counters["titulos"] = resposta.titulos;
    if (!valido) return state.SkipWithError("a field of the file did not check");
    if (gRespostaRegistros && resposta != *gRespostaRegistros) {
        ++diferentes;
        std::fprintf(stderr, "read: %d titles, %lld, last %s; records: %d titles, %lld, last %s\n", resposta.titulos,
                     static_cast<long long>(resposta.valores), resposta.ultimo.c_str(), gRespostaRegistros->titulos,
                     static_cast<long long>(gRespostaRegistros->valores), gRespostaRegistros->ultimo.c_str());
    }
    state.counters["diferentes"] = diferentes;
    const double passada = state.iterations() == 0 ? 0 : lido.count() / static_cast<double>(state.iterations());
    if (diferentes == 0 && piso.count() > 0) state.counters["x_piso_registros"] = lido / piso;
    if (state.iterations() > 0)
        state.counters["piso_ms"] = 1000 * piso.count() / static_cast<double>(state.iterations());
    if (diferentes == 0 && gMelhorPiso > 0) state.counters["x_piso"] = passada / gMelhorPiso;
    if (diferentes == 0 && gMelhorPisoRegistros > 0)
        state.counters["x_melhor_piso_registros"] = passada / gMelhorPisoRegistros;
    // The process's peak so far over the file's size (alone: --benchmark_filter=RetornoLido).
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["pico_rss_x_arquivo"] =
        static_cast<double>(uso.ru_maxrss) * 1024.0 / static_cast<double>(std::filesystem::file_size(nome));
}
BENCHMARK(RetornoLido)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return MainUnderHeapPolicy(argc, argv); }
