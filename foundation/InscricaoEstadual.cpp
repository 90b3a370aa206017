// State registration (inscrição estadual) check digits, by the rules each state's tax authority
// publishes: lengths, fixed prefixes and the weights and modulus of every check digit.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/CheckDigit.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

namespace {

using Digitos = std::string_view;

int dig(Digitos d, std::size_t i) { return d[i] - '0'; }

// Sum of the first n digits with weights 2, 3, ..., maximo from the n-th digit leftwards, then 2 again.
int somaCiclo(Digitos d, std::size_t n, int maximo) {
    return static_cast<int>(platform::checkDigitSum(d.substr(0, n), {.lastWeight = maximo}));
}

// Sum of the first pesos.size() digits with the weights as listed, left to right.
int somaPesos(Digitos d, std::initializer_list<int> pesos) {
    const std::span<const int> lista(pesos.begin(), pesos.size());
    return static_cast<int>(platform::checkDigitSum(d.substr(0, pesos.size()),
                                                    {.weights = lista, .from = platform::CheckDigitRule::From::left}));
}

// 11 - (sum mod 11), 0 when the remainder is 0 or 1: the rule most states use.
int dv11(int soma) {
    int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - (sum mod 11), less 10 when that gives 10 or 11.
int dv11Menos10(int soma) {
    int dv = 11 - soma % 11;
    return dv >= 10 ? dv - 10 : dv;
}

// The common form: one check digit at the end over all the digits before it, weights 2..maximo.
bool umDigito11(Digitos d, int maximo = 9) {
    std::size_t n = d.size() - 1;
    return dv11(somaCiclo(d, n, maximo)) == dig(d, n);
}

// Two check digits at the end, each over all the digits before it.
bool doisDigitos11(Digitos d, int maximo) {
    std::size_t n = d.size();
    return dv11(somaCiclo(d, n - 2, maximo)) == dig(d, n - 2) && dv11(somaCiclo(d, n - 1, maximo)) == dig(d, n - 1);
}

bool ac(Digitos d) { return doisDigitos11(d, 9); }  // also DF

bool al(Digitos d) {
    // Third digit: kind of company (0 normal, 3 rural producer, 5 substitute, 7 street vendor, 8 micro).
    if (std::string_view("03578").find(d[2]) == std::string_view::npos) return false;
    int dv = somaCiclo(d, 8, 9) * 10 % 11;
    return (dv == 10 ? 0 : dv) == dig(d, 8);
}

bool ap(Digitos d) {
    const long numero = std::stol(std::string(d.substr(0, 8)));
    int p = 0, dEspecial = 0;
    if (numero <= 3017000) p = 5, dEspecial = 0;
    else if (numero <= 3019022) p = 9, dEspecial = 1;
    int dv = 11 - (p + somaCiclo(d, 8, 9)) % 11;
    if (dv == 10) dv = 0;
    else if (dv == 11) dv = dEspecial;
    return dv == dig(d, 8);
}

bool am(Digitos d) {
    int soma = somaCiclo(d, 8, 9);
    int dv = soma < 11 ? 11 - soma : dv11(soma);
    return dv == dig(d, 8);
}

bool ba(Digitos d) {
    // The last digit is worked out first, over the base; then the other over the base and the last.
    const std::size_t base = d.size() - 2;
    const char tipo = d.size() == 8 ? d[0] : d[1];
    const bool modulo10 = std::string_view("0123458").find(tipo) != std::string_view::npos;
    auto dv = [&](int soma) {
        if (modulo10) return soma % 10 == 0 ? 0 : 10 - soma % 10;
        return dv11(soma);
    };
    const int segundo = dv(somaCiclo(d, base, 9));
    std::string comSegundo(d.substr(0, base));
    comSegundo += static_cast<char>('0' + segundo);
    const int primeiro = dv(somaCiclo(comSegundo, base + 1, 10));
    return primeiro == dig(d, base) && segundo == dig(d, base + 1);
}

bool go(Digitos d) {
    const long numero = std::stol(std::string(d.substr(0, 8)));
    const int r = somaCiclo(d, 8, 9) % 11;
    if (numero == 11094402) return dig(d, 8) == 0 || dig(d, 8) == 1;
    int dv;
    if (r == 0) dv = 0;
    else if (r == 1) dv = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
    else dv = 11 - r;
    return dv == dig(d, 8);
}

bool mg(Digitos d) {
    // First digit: the municipality's three digits, a "0", then the rest; weights 1, 2, 1, 2, ...
    // and the digits of each product added up, to the next ten.
    std::string base(d.substr(0, 3));
    base += '0';
    base += d.substr(3, 8);
    int soma = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        int produto = dig(base, i) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    const int primeiro = (10 - soma % 10) % 10;
    return primeiro == dig(d, 11) && dv11(somaCiclo(d, 12, 11)) == dig(d, 12);
}

bool pe(Digitos d) {
    if (d.size() == 9) return doisDigitos11(d, 9);
    // Registrations of the former state register (14 digits).
    const int soma = somaPesos(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2});
    return dv11Menos10(soma) == dig(d, 13);
}

bool pr(Digitos d) { return doisDigitos11(d, 7); }

bool rj(Digitos d) { return umDigito11(d, 7); }

bool rn(Digitos d) {
    const std::size_t n = d.size() - 1;
    int dv = somaCiclo(d, n, 10) * 10 % 11;
    return (dv == 10 ? 0 : dv) == dig(d, n);
}

bool ro(Digitos d) {
    if (d.size() == 14) return dv11Menos10(somaCiclo(d, 13, 9)) == dig(d, 13);
    // Before 2000: three digits of the municipality, then five checked by the last one.
    return dv11Menos10(somaCiclo(d.substr(3), 5, 9)) == dig(d, 8);
}

bool rr(Digitos d) { return somaPesos(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == dig(d, 8); }

// The São Paulo digits are the last digit of the remainder itself.
int dvSP(Digitos d) { return somaPesos(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10; }

bool sp(Digitos d) { return dvSP(d) == dig(d, 8) && somaCiclo(d, 11, 10) % 11 % 10 == dig(d, 11); }

// Rural producers of São Paulo: "P", eight digits, their check digit, three more digits.
bool spProdutorRural(Digitos d) { return d.size() == 12 && dvSP(d) == dig(d, 8); }

bool to(Digitos d) {
    if (d.size() == 9) return umDigito11(d, 9);
    // The former 11-digit form carries the kind of company in digits 3 and 4, outside the check.
    const std::string_view tipo = d.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") return false;
    std::string base(d.substr(0, 2));
    base += d.substr(4);
    return umDigito11(base, 9);
}

// One digit over the rest, weights from 2 up to 9 and again: CE, ES, MA, MS, MT, PA, PB, PI, RS, SC, SE.
bool simples(Digitos d) { return umDigito11(d, 9); }

struct Regra {
    std::string_view uf;
    std::size_t tamanho;
    // Accepted beginnings, separated by "|"; empty for any.
    std::string_view prefixos;
    bool (*confere)(Digitos);
};

constexpr std::array kRegras = {
    Regra{"AC", 13, "01", ac},        Regra{"AL", 9, "24", al},
    Regra{"AP", 9, "03", ap},         Regra{"AM", 9, "", am},
    Regra{"BA", 8, "", ba},           Regra{"BA", 9, "", ba},
    Regra{"CE", 9, "", simples},      Regra{"DF", 13, "07", ac},
    Regra{"ES", 9, "", simples},      Regra{"GO", 9, "10|11|15|20|21|22|23|24|25|26|27|28|29", go},
    Regra{"MA", 9, "12", simples},    Regra{"MT", 11, "", simples},
    Regra{"MS", 9, "28|50", simples}, Regra{"MG", 13, "", mg},
    Regra{"PA", 9, "15", simples},    Regra{"PB", 9, "", simples},
    Regra{"PR", 10, "", pr},          Regra{"PE", 9, "", pe},
    Regra{"PE", 14, "", pe},          Regra{"PI", 9, "", simples},
    Regra{"RJ", 8, "", rj},           Regra{"RN", 9, "20", rn},
    Regra{"RN", 10, "20", rn},        Regra{"RS", 10, "", simples},
    Regra{"RO", 9, "", ro},           Regra{"RO", 14, "", ro},
    Regra{"RR", 9, "24", rr},         Regra{"SC", 9, "", simples},
    Regra{"SP", 12, "", sp},          Regra{"SE", 9, "", simples},
    Regra{"TO", 9, "", to},           Regra{"TO", 11, "", to},
};

bool prefixoAceito(Digitos d, std::string_view prefixos) {
    if (prefixos.empty()) return true;
    while (!prefixos.empty()) {
        const std::size_t fim = prefixos.find('|');
        if (d.starts_with(prefixos.substr(0, fim))) return true;
        if (fim == std::string_view::npos) break;
        prefixos.remove_prefix(fim + 1);
    }
    return false;
}

}  // namespace

bool ValidarInscricaoEstadual(std::string_view pInscricao, std::string_view pUF) {
    const std::string uf = platform::text::upper(platform::text::trim(pUF));
    bool coberta = false;
    for (const Regra& r : kRegras) coberta = coberta || r.uf == uf;
    if (!coberta) return true;

    const std::string inscricao = platform::text::upper(platform::text::trim(pInscricao));
    if (inscricao == "ISENTO") return true;
    std::string digitos = SomenteNumeros(inscricao);
    if (uf == "SP" && inscricao.starts_with('P')) return spProdutorRural(digitos);
    if (uf == "MT" && !digitos.empty() && digitos.size() < 11) digitos.insert(0, 11 - digitos.size(), '0');

    for (const Regra& r : kRegras)
        if (r.uf == uf && r.tamanho == digitos.size() && prefixoAceito(digitos, r.prefixos) && r.confere(digitos))
            return true;
    return false;
}

}  // namespace quenzo
