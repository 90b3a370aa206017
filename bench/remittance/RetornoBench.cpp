// Two returns read into titles, each beside two floors of the same run: a Banco do Brasil CNAB 240
// of 100,000 lines (a T and a U per title) read by the slip driver, and a Bradesco CNAB 400 of 10,000
// lines read by the boleto component (its Bradesco bank's reader). The floors: the same file's lines read raw (the file
// read and split at its line breaks), and the same fields of the same lines read into fixed records, every field the
// reader checks checked alike (encoding, record kinds, header, digits, dates, amounts), the least the whole job can
// cost. The goal is each read within 3 times its record floor (x_piso_registros: the read's passes over floor passes
// run in turns with them, in thread CPU time). A floor or read whose answer differs from its first, or from the
// other's, prints no ratio. Everything runs under the host's heap policy, set at start.
#include "boleto/bancos/kwBancosNotacao.h"
#include "boleto/bancos/kwCob237.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/remittance/kwCobranca.h"
#include "foundation/CamposFixos.h"
#include "platform/core/File.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

#include "bench/HeapPolicyMain.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The thread's CPU seconds: on a machine others keep busy, a pass's wall time holds their work too.
double SegundosDeCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Written aside and renamed over: a run beside this one never reads a file half written.
std::filesystem::path Gravar(const std::string& nome, const std::string& texto) {
    const auto p = std::filesystem::temp_directory_path() / nome;
    auto aparte = p;
    aparte += "." + std::to_string(::getpid());
    std::ofstream(aparte, std::ios::binary) << texto;
    std::filesystem::rename(aparte, p);
    return p;
}

// pNumero right-aligned over the zeros of a field of pTamanho at pPosicao (from 1).
void Numerar(std::string& linha, std::size_t pPosicao, std::size_t pTamanho, std::int64_t pNumero) {
    const std::string n = std::to_string(pNumero);
    linha.replace(pPosicao - 1, pTamanho, std::string(pTamanho - n.size(), '0') + n);
}

// The reference file's lines (decoded as the driver loads them), grown by pAmpliar into the bench's
// file, written aside under pNome once per run.
template <typename F>
std::filesystem::path Ampliado(const char* pReferencia, const char* pNome, F&& pAmpliar) {
    const auto original = platform::readRegularFile(std::string(ERP_SHARED_REF) + "/cnab-returns/" + pReferencia);
    return Gravar(pNome, pAmpliar(boleto::DecodificarArquivoCobranca(original.bytes)));
}

// Each line of the text, at LF, a CR before it dropped: the floors' split.
template <typename F>
void CadaLinha(std::string_view texto, F&& f) {
    while (!texto.empty()) {
        const std::size_t fim = texto.find('\n');
        std::string_view l = texto.substr(0, fim);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        texto = fim == std::string_view::npos ? std::string_view() : texto.substr(fim + 1);
        f(l);
    }
}

// What a read gives, to be the same on every pass: the count of titles, the sum of their amounts
// and amounts paid (in units of 0.0001), the last nosso número and a print of every field read, in
// order (0 where a layout's floor keeps fewer fields than its reader).
struct TResposta {
    int titulos = 0;
    std::int64_t valores = 0;
    std::string ultimo;
    std::uint64_t impressao = 0;
    bool operator==(const TResposta&) const = default;
};

class TImpressao {
public:
    // Eight bytes at a time, then the length: a text and the next one never blur into each other.
    void Texto(std::string_view t) {
        while (t.size() >= 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, t.data(), 8);
            Misturar(w);
            t.remove_prefix(8);
        }
        std::uint64_t w = 0;
        std::memcpy(&w, t.data(), t.size());
        Misturar(w);
        Misturar(t.size());
    }
    void Numero(std::int64_t n) { Misturar(static_cast<std::uint64_t>(n)); }
    std::uint64_t Valor() const { return qwValor; }

private:
    void Misturar(std::uint64_t w) {
        qwValor = (qwValor ^ w) * 0x9E3779B97F4A7C15ULL;
        qwValor ^= qwValor >> 29;
    }
    std::uint64_t qwValor = 0xcbf29ce484222325ULL;
};

// The floors' fields of a line; a bad field sets ok to false, as the driver's read would fail.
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
    std::int64_t Numero(std::size_t p, std::size_t n) { return Digitos(Campo(p, n)); }
    std::int64_t Digitos(std::string_view v) {
        std::int64_t r = 0;
        for (const char c : v) {
            if (c < '0' || c > '9') ok = false;
            r = r * 10 + (c - '0');
        }
        return r;
    }
    // An amount with two decimals, in units of 0.0001.
    std::int64_t Valor(std::size_t p, std::size_t n) { return Numero(p, n) * 100; }
    template <std::size_t N>
    void Texto(std::array<char, N>& destino, std::size_t p) {
        std::string_view v = Campo(p, N);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        destino.fill(' ');
        std::memcpy(destino.data(), v.data(), v.size());
    }
    // As it stands.
    template <std::size_t N>
    void Copia(std::array<char, N>& destino, std::size_t p) {
        const std::string_view v = Campo(p, N);
        if (v.size() == N) std::memcpy(destino.data(), v.data(), N);
    }
};

// Seconds per pass of a repetition's loop, in the thread's CPU time.
class TCronometro {
public:
    explicit TCronometro(const benchmark::State& pEstado) : qwEstado(pEstado) {}
    double PorPassada() const {
        const double total = SegundosDeCpu() - qwInicio;
        return qwEstado.iterations() == 0 ? 0 : total / static_cast<double>(qwEstado.iterations());
    }

private:
    const benchmark::State& qwEstado;
    double qwInicio = SegundosDeCpu();
};

// CNAB 240, Banco do Brasil.

struct TCnab240 {
    static constexpr int kLinhas = 100000;

    // The bank's own file gives the header, the lot header, one T and its U; the titles repeat them
    // with their nosso número counted up.
    static std::filesystem::path Arquivo() {
        static const std::filesystem::path caminho =
            Ampliado("cnab240/banco_brasil.ret", "bench_retorno_bb240.ret", [](const boleto::TRegistros& l) {
                std::string texto = l[0] + "\r\n" + l[1] + "\r\n";
                int sequencia = 0;
                for (int i = 0; i < (kLinhas - 4) / 2; ++i) {
                    std::string t = l[2];
                    std::string u = l[3];
                    Numerar(t, 38 + 17 - 6, 6, 100000 + i);
                    Numerar(t, 9, 5, ++sequencia);
                    Numerar(u, 9, 5, ++sequencia);
                    texto += t + "\r\n" + u + "\r\n";
                }
                return texto + l[l.size() - 2] + "\r\n" + l[l.size() - 1] + "\r\n";
            });
        return caminho;
    }

    // A title as fixed fields: texts in place, amounts in units of 0.0001, dates as day numbers.
    struct TRegistro {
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
    struct TLido {
        std::vector<TRegistro> titulos;
    };

    static std::int32_t Data(TLinhaPlana& c, std::size_t p) {
        const std::int64_t d = c.Numero(p, 2), m = c.Numero(p + 2, 2), a = c.Numero(p + 4, 4);
        if (d == 0 && m == 0 && a == 0) return 0;
        if (d < 1 || d > 31 || m < 1 || m > 12) c.ok = false;
        return static_cast<std::int32_t>(a * 372 + m * 31 + d);
    }

    // One pass of the record floor over the file; valido falls when a field does not check.
    static TLido Piso(const std::string& nome, bool& valido) {
        const platform::FileContent arquivo = platform::readRegularFile(nome);
        TLido r;
        std::vector<TRegistro>& titulos = r.titulos;
        titulos.reserve(arquivo.bytes.size() / 484 + 1);
        int linha = 0;
        CadaLinha(arquivo.bytes, [&](std::string_view l) {
            TLinhaPlana c{l};
            ++linha;
            if (linha == 1) {
                valido &= c.Campo(143, 1) == "2" && c.Campo(1, 3) == "001" && c.Campo(8, 1) == "0";
                return;
            }
            if (linha == 2) {
                valido &= c.Campo(9, 3) == "T01";
                return;
            }
            if (c.Campo(8, 1) != "3") return;
            const std::string_view segmento = c.Campo(14, 1);
            if (segmento == "T") {
                TRegistro& t = titulos.emplace_back();
                t.ocorrencia = static_cast<std::uint8_t>(c.Numero(16, 2));
                t.operacao = static_cast<std::uint8_t>(c.Numero(58, 1));
                c.Texto(t.nossoNumero, 38);
                c.Texto(t.numeroDocumento, 59);
                t.vencimento = Data(c, 74);
                t.valorDocumento = c.Valor(82, 15);
                c.Texto(t.seuNumero, 106);
                t.tipoInscricao = static_cast<std::uint8_t>(c.Numero(133, 1));
                c.Texto(t.sacadoNumero, 134);
                c.Texto(t.sacadoNome, 149);
                t.despesaCobranca = c.Valor(199, 15);
                c.Texto(t.motivo, 214);
            } else if (segmento == "U" && !titulos.empty()) {
                TRegistro& t = titulos.back();
                t.juros = c.Valor(18, 15);
                t.desconto = c.Valor(33, 15);
                t.abatimento = c.Valor(48, 15);
                t.iof = c.Valor(63, 15);
                t.pago = c.Valor(78, 15);
                t.outrasDespesas = c.Valor(108, 15);
                t.outrosCreditos = c.Valor(123, 15);
                t.dataOcorrencia = Data(c, 138);
                t.credito = Data(c, 146);
            }
            valido &= c.ok;
        });
        return r;
    }

    // The count, amounts and last nosso número: this floor keeps its texts trimmed and its dates in
    // its own numbering, so it prints no fields.
    [[gnu::noinline]] static TResposta RespostaPiso(const TLido& lido) {
        TResposta r;
        r.titulos = static_cast<int>(lido.titulos.size());
        for (const auto& t : lido.titulos) r.valores += t.valorDocumento + t.pago;
        if (!lido.titulos.empty())
            r.ultimo.assign(lido.titulos.back().nossoNumero.data(), lido.titulos.back().nossoNumero.size());
        return r;
    }
    [[gnu::noinline]] static TResposta RespostaLeitura(const boleto::TkwCobranca& c) {
        TResposta r;
        r.titulos = c.Titulos.Count();
        for (int i = 0; i < r.titulos; ++i)
            r.valores += c.Titulos[i].ValorDocumento.raw() + c.Titulos[i].ValorPago.raw();
        if (r.titulos > 0) r.ultimo = c.Titulos[r.titulos - 1].NossoNumero;
        return r;
    }

    using TLeitor = boleto::TkwCobranca;
    static std::unique_ptr<TLeitor> Ler(const std::string& nome) {
        auto c = std::make_unique<TLeitor>();
        c->NomeArquivo = nome;
        c->LayoutArquivo = boleto::TLayoutArquivo::laCNAB240;
        c->LerRetorno();
        return c;
    }
};

// CNAB 400, Bradesco, read by the boleto component (its Bradesco bank's reader).

struct TBradesco400 {
    static constexpr int kLinhas = 10000;
    using TDateTime = boleto::registro::TDateTime;

    // The bank's own file gives the header, seven details (registration, liquidation and payment
    // after write-off) and the trailer; the titles repeat the details in turn with their nosso
    // número (and its digit) and every sequence counted up.
    static std::filesystem::path Arquivo() {
        static const std::filesystem::path caminho =
            Ampliado("cnab400/bradesco.ret", "bench_retorno_bradesco400.ret", [](const boleto::TRegistros& l) {
                const std::size_t detalhes = l.size() - 2;
                std::string texto = l[0] + "\r\n";
                for (int i = 0; i < kLinhas - 2; ++i) {
                    std::string d = l[1 + static_cast<std::size_t>(i) % detalhes];
                    Numerar(d, 71, 11, 100000 + i);
                    d.replace(81, 1, boleto::regras::DigitoModulo11P(d.substr(22, 2) + d.substr(70, 11)));
                    Numerar(d, 395, 6, i + 2);
                    texto += d + "\r\n";
                }
                std::string trailer = l.back();
                Numerar(trailer, 395, 6, kLinhas);
                return texto + trailer + "\r\n";
            });
        return caminho;
    }

    // A title as fixed fields, as the reader leaves them: texts as they stand (the nosso número with
    // its digits alone, zero-filled; a wallet that is a positive number as two digits), the
    // occurrence's kind, the rejection codes with the kind of the first one's text, amounts in units
    // of 0.0001, dates as day numbers.
    struct TRegistro {
        std::array<char, 25> seuNumero;
        std::array<char, 10> numeroDocumento;
        std::array<char, 11> nossoNumero;
        std::array<char, 3> carteira;
        std::uint8_t tamanhoCarteira;
        std::uint16_t tipo;
        std::array<char, 4> agenciaLiquidacao;
        std::array<std::array<char, 2>, 5> motivos;
        std::uint8_t quantosMotivos, textoMotivo;
        std::int16_t bancoLiquidacao;
        std::int32_t dataOcorrencia, vencimento, credito;
        std::int64_t valorDocumento, despesaCobranca, outrasDespesas, iof, abatimento, desconto, recebido, juros,
            outrosCreditos;
    };
    enum TTextoMotivo : std::uint8_t { kSemTexto, kSemMotivo, kAceito, kDesprezado };
    // What the header gives the file.
    struct TLido {
        std::string codigoEmpresa, nome, agencia, conta, digitoConta;
        std::int32_t numero = 0, data = 0, dataCredito = 0;
        std::vector<TRegistro> titulos;
    };

    static constexpr std::int32_t kDiaVazio =
        std::chrono::sys_days{std::chrono::year{1899} / 12 / 30}.time_since_epoch().count();

    // An integer as the platform's decimal conversion reads it (a field of digits alone at once),
    // or pPadrao.
    static std::int64_t Inteiro(TLinhaPlana& c, std::size_t p, std::size_t n, std::int64_t pPadrao) {
        const std::string_view v = c.Campo(p, n);
        std::int64_t r = 0;
        for (const char d : v) {
            if (d < '0' || d > '9') return platform::tryDecimalToInt64(v, r) ? r : pPadrao;
            r = r * 10 + (d - '0');
        }
        return v.empty() ? pPadrao : r;
    }
    // ddmmyy (00-49 are 20xx) when the six positions are a positive number, a day of the calendar.
    static std::int32_t Data(TLinhaPlana& c, std::size_t p) {
        if (Inteiro(c, p, 6, 0) <= 0) return kDiaVazio;
        const std::string_view v = c.Campo(p, 6);
        const std::int64_t d = c.Digitos(v.substr(0, 2)), m = c.Digitos(v.substr(2, 2)), a = c.Digitos(v.substr(4, 2));
        const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(a + (a < 50 ? 2000 : 1900))},
                                              std::chrono::month{static_cast<unsigned>(m)},
                                              std::chrono::day{static_cast<unsigned>(d)}};
        if (!ymd.ok()) c.ok = false;
        return std::chrono::sys_days{ymd}.time_since_epoch().count();
    }
    // 13 digits with two decimals; 0 when no number.
    static std::int64_t Valor(TLinhaPlana& c, std::size_t p) { return Inteiro(c, p, 13, 0) * 100; }
    static std::string Aparado(std::string_view v) {
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return std::string(v);
    }

    // A nonzero number as its digits zero-filled to pLargura, any other text as it stands: the
    // beneficiary's agency and account as the component keeps them.
    static std::string ZeradoSeNumero(std::string_view v, int pLargura) {
        std::int64_t n = 0;
        if (!platform::tryDecimalToInt64(v, n) || n == 0 || n < INT32_MIN || n > INT32_MAX) return std::string(v);
        return quenzo::NDigitado(n, pLargura);
    }
    // The bank's kind of each occurrence code, looked up as the floor reads it.
    static std::uint16_t Tipo(std::int64_t codigo) {
        static const auto kTipos = [] {
            std::array<std::uint16_t, 100> r{};
            for (int c = 0; c < 100; ++c)
                r[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(
                    boleto::registro::TipoOcorrenciaDaCobranca(boleto::TkwBanco237::TipoOcorrencia400(c)));
            return r;
        }();
        return codigo >= 0 && codigo < 100 ? kTipos[static_cast<std::size_t>(codigo)]
                                           : static_cast<std::uint16_t>(boleto::registro::TipoOcorrenciaDaCobranca(
                                                 boleto::TkwBanco237::TipoOcorrencia400(static_cast<int>(codigo))));
    }

    static TLido Piso(const std::string& nome, bool& valido) {
        const platform::FileContent arquivo = platform::readRegularFile(nome);
        // A file of plain ASCII is the same text in every encoding the reader takes.
        valido &= platform::text::isAscii(arquivo.bytes);
        std::vector<std::string_view> linhas;
        linhas.reserve(arquivo.bytes.size() / 401 + 1);
        CadaLinha(arquivo.bytes, [&linhas](std::string_view l) { linhas.push_back(l); });
        while (!linhas.empty() && linhas.back().empty()) linhas.pop_back();
        TLido r;
        if (linhas.size() < 2) {
            valido = false;
            return r;
        }
        TLinhaPlana h{linhas[0]};
        valido &= h.l.size() == 400 && h.Campo(1, 9) == "02RETORNO" && h.Campo(77, 3) == "237" &&
                  Inteiro(h, 77, 3, -1) == 237;
        r.codigoEmpresa = Aparado(h.Campo(27, 20));
        r.nome = Aparado(h.Campo(47, 30));
        TLinhaPlana primeira{linhas[1]};
        r.agencia = ZeradoSeNumero(Aparado(primeira.Campo(26, 4)), 4);
        r.conta = ZeradoSeNumero(Aparado(primeira.Campo(30, 7)), 10);
        r.digitoConta = primeira.Campo(37, 1);
        valido &= primeira.ok;
        r.numero = static_cast<std::int32_t>(Inteiro(h, 109, 5, 0));
        r.data = Data(h, 95);
        r.dataCredito = Data(h, 380);
        valido &= h.ok;
        r.titulos.reserve(linhas.size());
        for (std::size_t i = 1; i + 1 < linhas.size(); ++i) {
            TLinhaPlana c{linhas[i]};
            if (c.l.empty() || c.l[0] != '1') continue;
            TRegistro& t = r.titulos.emplace_back();
            c.Copia(t.seuNumero, 38);
            c.Copia(t.numeroDocumento, 117);
            const std::int64_t ocorrencia = Inteiro(c, 109, 2, 0);
            t.tipo = Tipo(ocorrencia);
            t.quantosMotivos = 0;
            if (ocorrencia == 19) {
                const std::string_view m = c.Campo(295, 1);
                t.motivos[0] = {m.empty() ? ' ' : m[0], ' '};
                t.quantosMotivos = 1;
                t.textoMotivo = m == "A" ? kAceito : kDesprezado;
            } else {
                for (std::size_t k = 0; k < 5; ++k) {
                    const std::string_view m = c.Campo(319 + 2 * k, 2);
                    const bool zero = m == "00" || m == "  ";
                    if (zero && k > 0) continue;
                    std::array<char, 2>& destino = t.motivos[t.quantosMotivos++];
                    destino = zero ? std::array<char, 2>{'0', '0'} : std::array<char, 2>{m[0], m[1]};
                    if (k == 0)
                        t.textoMotivo = !zero || ocorrencia == 2 || ocorrencia == 6 || ocorrencia == 9 ||
                                                ocorrencia == 10 || ocorrencia == 15 || ocorrencia == 17
                                            ? kSemTexto
                                            : kSemMotivo;
                }
            }
            t.dataOcorrencia = Data(c, 111);
            t.vencimento = Data(c, 147);
            t.valorDocumento = Valor(c, 153);
            t.despesaCobranca = Valor(c, 176);
            t.outrasDespesas = Valor(c, 189);
            t.iof = Valor(c, 215);
            t.abatimento = Valor(c, 228);
            t.desconto = Valor(c, 241);
            t.recebido = Valor(c, 254);
            t.juros = Valor(c, 267);
            t.outrosCreditos = Valor(c, 280);
            // The nosso número's digits, zero-filled to its 11 positions (its digit after them).
            t.nossoNumero.fill('0');
            std::size_t fim = t.nossoNumero.size();
            const std::string_view nn = c.Campo(71, 11);
            for (std::size_t k = nn.size(); k-- > 0;)
                if (nn[k] >= '0' && nn[k] <= '9') t.nossoNumero[--fim] = nn[k];
            // The wallet: a positive number as two digits (a longer one its first two).
            c.Copia(t.carteira, 22);
            t.tamanhoCarteira = 3;
            if (std::int64_t carteira = Inteiro(c, 22, 3, 0); carteira > 0) {
                while (carteira >= 100) carteira /= 10;
                t.carteira = {static_cast<char>('0' + carteira / 10), static_cast<char>('0' + carteira % 10), ' '};
                t.tamanhoCarteira = 2;
            }
            t.bancoLiquidacao = static_cast<std::int16_t>(Inteiro(c, 166, 3, -1));
            c.Copia(t.agenciaLiquidacao, 169);
            t.credito = Data(c, 296);
            valido &= c.ok;
        }
        return r;
    }

    template <std::size_t N>
    static std::string_view Texto(const std::array<char, N>& a) {
        return {a.data(), N};
    }
    static void Cabecalho(TImpressao& p, std::string_view codigo, std::string_view nome, std::string_view agencia,
                          std::string_view conta, std::string_view digitoConta, std::int64_t numero, std::int64_t data,
                          std::int64_t credito) {
        p.Texto(codigo);
        p.Texto(nome);
        p.Texto(agencia);
        p.Texto(conta);
        p.Texto(digitoConta);
        p.Numero(numero);
        p.Numero(data);
        p.Numero(credito);
    }
    [[gnu::noinline]] static TResposta RespostaPiso(const TLido& lido) {
        static constexpr std::string_view kTextos[] = {"", "Sem Motivo", "A - Aceito", "D - Desprezado"};
        TResposta r;
        TImpressao p;
        Cabecalho(p, lido.codigoEmpresa, lido.nome, lido.agencia, lido.conta, lido.digitoConta, lido.numero, lido.data,
                  lido.dataCredito);
        for (const TRegistro& t : lido.titulos) {
            r.valores += t.valorDocumento + t.recebido;
            p.Numero(t.tipo);
            p.Texto(Texto(t.seuNumero));
            p.Texto(Texto(t.numeroDocumento));
            p.Numero(t.quantosMotivos);
            for (std::size_t k = 0; k < t.quantosMotivos; ++k) {
                // Of ocorrence 19 the one character alone.
                const std::string_view m = Texto(t.motivos[k]);
                p.Texto(t.textoMotivo >= kAceito ? m.substr(0, 1) : m);
                p.Texto(k == 0 ? kTextos[t.textoMotivo] : "");
            }
            p.Numero(t.dataOcorrencia);
            p.Numero(t.vencimento);
            for (const std::int64_t v : {t.valorDocumento, t.despesaCobranca, t.outrasDespesas, t.iof, t.abatimento,
                                         t.desconto, t.recebido, t.recebido, t.juros, t.outrosCreditos})
                p.Numero(v);
            p.Texto(Texto(t.nossoNumero));
            p.Texto(Texto(t.carteira).substr(0, t.tamanhoCarteira));
            p.Numero(t.bancoLiquidacao);
            p.Texto(Texto(t.agenciaLiquidacao));
            p.Numero(t.credito);
        }
        r.titulos = static_cast<int>(lido.titulos.size());
        if (!lido.titulos.empty()) r.ultimo = Texto(lido.titulos.back().nossoNumero);
        r.impressao = p.Valor();
        return r;
    }

    static std::int32_t Dia(TDateTime d) {
        return static_cast<std::int32_t>(std::chrono::floor<std::chrono::days>(d).time_since_epoch().count());
    }
    [[gnu::noinline]] static TResposta RespostaLeitura(const boleto::registro::TVuziBoleto& b) {
        TResposta r;
        TImpressao p;
        const boleto::registro::TVuziCedente& c = b.Cedente();
        Cabecalho(p, c.CodigoCedente, c.Nome, c.Agencia(), c.Conta(), c.ContaDigito, b.NumeroArquivo,
                  Dia(b.DataArquivo), Dia(b.DataCreditoLanc));
        const int n = b.ListadeBoletos().Count();
        for (int i = 0; i < n; ++i) {
            const boleto::registro::TVuziTitulo& t = b.ListadeBoletos()[i];
            r.valores += t.ValorDocumento().raw() + t.ValorRecebido.raw();
            p.Numero(static_cast<std::int64_t>(t.OcorrenciaOriginal.Tipo));
            p.Texto(t.SeuNumero);
            p.Texto(t.NumeroDocumento);
            p.Numero(static_cast<std::int64_t>(t.MotivoRejeicaoComando.size()));
            for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k) {
                p.Texto(t.MotivoRejeicaoComando[k]);
                p.Texto(t.DescricaoMotivoRejeicaoComando.at(k));
            }
            p.Numero(Dia(t.DataOcorrencia));
            p.Numero(Dia(t.Vencimento()));
            for (const platform::Currency v :
                 {t.ValorDocumento(), t.ValorDespesaCobranca, t.ValorOutrasDespesas, t.ValorIOF, t.ValorAbatimento,
                  t.ValorDesconto, t.ValorRecebido, t.ValorPago, t.ValorMoraJuros, t.ValorOutrosCreditos})
                p.Numero(v.raw());
            p.Texto(t.NossoNumero());
            p.Texto(t.Carteira());
            p.Numero(t.Liquidacao.Banco);
            p.Texto(t.Liquidacao.Agencia);
            if (!t.Liquidacao.Origem.empty()) r.valores = -1;
            p.Numero(Dia(t.DataCredito));
        }
        r.titulos = n;
        if (n > 0) r.ultimo = b.ListadeBoletos()[n - 1].NossoNumero();
        r.impressao = p.Valor();
        return r;
    }

    // The component as a caller sets it up for a Bradesco return of any beneficiary, and its read.
    using TLeitor = boleto::registro::TVuziBoleto;
    static std::unique_ptr<TLeitor> Ler(const std::string& nome) {
        auto b = std::make_unique<TLeitor>();
        b->Banco().SetTipoCobranca(boleto::registro::TVuziTipoCobranca::cobBradesco);
        b->LeCedenteRetorno = true;
        b->NomeArqRetorno = nome;
        b->LerRetorno();
        return b;
    }
};

// What a layout's run keeps for the read's ratios: its best floors and the record floor's answer.
template <typename L>
struct TMedidas {
    static inline double melhorPiso = 0;
    static inline double melhorPisoRegistros = 0;
    static inline std::optional<TResposta> respostaRegistros;
};

void Melhor(double& melhor, double passada) {
    if (passada > 0 && (melhor == 0 || passada < melhor)) melhor = passada;
}

// The floor: the file read whole and its lines taken out one by one.
template <typename L>
void LinhasCruas(benchmark::State& state) {
    const std::string nome = L::Arquivo().string();
    std::size_t linhas = 0;
    const TCronometro cronometro(state);
    for (auto _ : state) {
        const platform::FileContent arquivo = platform::readRegularFile(nome);
        std::vector<std::string> r;
        CadaLinha(arquivo.bytes, [&r](std::string_view l) { r.emplace_back(l); });
        linhas = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    Melhor(TMedidas<L>::melhorPiso, cronometro.PorPassada());
}

// One pass of the record floor, its records freed: its CPU seconds and its answer (taken outside them).
template <typename L>
double PassadaPlana(const std::string& nome, bool& valido, TResposta& resposta) {
    const double inicio = SegundosDeCpu();
    std::optional<typename L::TLido> lido = L::Piso(nome, valido);
    benchmark::DoNotOptimize(lido->titulos.data());
    const double lida = SegundosDeCpu();
    resposta = L::RespostaPiso(*lido);
    const double conferida = SegundosDeCpu();
    lido.reset();
    return lida - inicio + SegundosDeCpu() - conferida;
}

template <typename L>
void RegistrosPlanos(benchmark::State& state) {
    const std::string nome = L::Arquivo().string();
    TResposta resposta;
    std::optional<TResposta> primeira;
    int diferentes = 0;
    bool valido = true;
    double segundos = 0;
    for (auto _ : state) {
        segundos += PassadaPlana<L>(nome, valido, resposta);
        if (!primeira) primeira = resposta;
        if (resposta != *primeira) ++diferentes;
    }
    state.counters["titulos"] = resposta.titulos;
    state.counters["diferentes"] = diferentes;
    if (!valido) return state.SkipWithError("a field of the file did not check");
    if (diferentes > 0) return state.SkipWithError("a pass gave another answer");
    if (state.iterations() > 0) Melhor(TMedidas<L>::melhorPisoRegistros, segundos / state.iterations());
    TMedidas<L>::respostaRegistros = resposta;
}

// The driver's whole read: file, decoding, the bank's reader, the titles, freed. Every pass must give
// the answer of the first and of the record floor (diferentes counts those that did not). Each pass
// of the read follows a pass of the record floor, both in the thread's CPU time: on a shared
// machine the two then meet the same load, and x_piso_registros, this repetition's read over its own
// floor passes, is the goal's ratio. x_melhor_piso_registros and x_piso set it against the best
// repetitions of the floors run before it, as the machine was then.
constexpr std::size_t kAcerto = 1 << 20;
template <typename L>
void RetornoLido(benchmark::State& state) {
    const std::string nome = L::Arquivo().string();
    static std::optional<TResposta> primeira;
    TResposta resposta;
    int diferentes = 0;
    bool valido = true;
    double lido = 0, piso = 0;
    for (auto _ : state) {
        TResposta plana;
        piso += PassadaPlana<L>(nome, valido, plana);
        const double inicio = SegundosDeCpu();
        std::unique_ptr<typename L::TLeitor> c = L::Ler(nome);
        benchmark::DoNotOptimize(c.get());
        const double lida = SegundosDeCpu();
        resposta = L::RespostaLeitura(*c);
        const double conferida = SegundosDeCpu();
        c.reset();
        // The heap sorts out the read's freed pieces at its next large request: here, in the
        // read's time, not in the floor pass that follows.
        std::free(std::malloc(kAcerto));
        const double passada = lida - inicio + SegundosDeCpu() - conferida;
        state.SetIterationTime(passada);
        lido += passada;
        if (!primeira) primeira = resposta;
        if (resposta != *primeira || resposta != plana) ++diferentes;
    }
    state.counters["titulos"] = resposta.titulos;
    if (!valido) return state.SkipWithError("a field of the file did not check");
    const auto& registros = TMedidas<L>::respostaRegistros;
    if (registros && resposta != *registros) {
        ++diferentes;
        std::fprintf(stderr,
                     "read: %d titles, %lld, last %s, print %llx; records: %d titles, %lld, last %s, print %llx\n",
                     resposta.titulos, static_cast<long long>(resposta.valores), resposta.ultimo.c_str(),
                     static_cast<unsigned long long>(resposta.impressao), registros->titulos,
                     static_cast<long long>(registros->valores), registros->ultimo.c_str(),
                     static_cast<unsigned long long>(registros->impressao));
    }
    state.counters["diferentes"] = diferentes;
    const double n = static_cast<double>(state.iterations());
    if (state.iterations() > 0) state.counters["piso_ms"] = 1000 * piso / n;
    if (diferentes > 0) return;
    const double passada = state.iterations() == 0 ? 0 : lido / n;
    if (piso > 0) state.counters["x_piso_registros"] = lido / piso;
    if (TMedidas<L>::melhorPiso > 0) state.counters["x_piso"] = passada / TMedidas<L>::melhorPiso;
    if (TMedidas<L>::melhorPisoRegistros > 0)
        state.counters["x_melhor_piso_registros"] = passada / TMedidas<L>::melhorPisoRegistros;
    // The process's peak so far over the file's size (alone: --benchmark_filter=RetornoLido).
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["pico_rss_x_arquivo"] =
        static_cast<double>(uso.ru_maxrss) * 1024.0 / static_cast<double>(std::filesystem::file_size(nome));
}

// Each layout's floors run before its read, whose ratios take the floors' best passes.
BENCHMARK_TEMPLATE(LinhasCruas, TCnab240)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RegistrosPlanos, TCnab240)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RetornoLido, TCnab240)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LinhasCruas, TBradesco400)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RegistrosPlanos, TBradesco400)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RetornoLido, TBradesco400)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return MainUnderHeapPolicy(argc, argv); }
