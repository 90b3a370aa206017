// State registration (inscrição estadual) check digits, by the rules each state's tax authority
// publishes: lengths, fixed prefixes and the weights and modulus of every check digit.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/CheckDigit.h"
#include "platform/core/Text.h"
#include "foundation/CamposFixos.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

namespace {

using Digitos = std::string_view;

int dig(Digitos d, std::size_t i) { return d[i] - '0'; }

// The check digit of the first n digits by the rule against the digit at n.
bool confere(Digitos d, std::size_t n, const platform::CheckDigitRule& regra) {
    return platform::checkDigit(d.substr(0, n), regra) == d.substr(n, 1);
}

// Modulo 11 with weights 2..maximo from the right: 11 less the remainder, 0 for 10 and 11. The rule
// most states use.
constexpr platform::CheckDigitRule modulo11(int maximo) { return {.lastWeight = maximo}; }
// The same, but 11 is written as 1 (the 14-digit forms).
constexpr platform::CheckDigitRule modulo11Menos10(int maximo) { return {.lastWeight = maximo, .whenEleven = "1"}; }

// The common form: one check digit at the end over all the digits before it, weights 2..maximo.
bool umDigito11(Digitos d, int maximo = 9) { return confere(d, d.size() - 1, modulo11(maximo)); }

// Two check digits at the end, each over all the digits before it.
bool doisDigitos11(Digitos d, int maximo) {
    const std::size_t n = d.size();
    return confere(d, n - 2, modulo11(maximo)) && confere(d, n - 1, modulo11(maximo));
}

bool ac(Digitos d) { return doisDigitos11(d, 9); }  // also DF

bool al(Digitos d) {
    // Third digit: kind of company (0 normal, 3 rural producer, 5 substitute, 7 street vendor, 8 micro).
    // The published sum x 10 mod 11 is the complement of the remainder.
    if (std::string_view("03578").find(d[2]) == std::string_view::npos) return false;
    return confere(d, 8, modulo11(9));
}

bool ap(Digitos d) {
    // A weight p is added to the sum, by the range of the number: a leading 1 weighted p; 11 is
    // written as the range's digit.
    const long numero = std::stol(std::string(d.substr(0, 8)));
    int p = 0;
    std::string_view onze = "0";
    if (numero <= 3017000) p = 5;
    else if (numero <= 3019022) p = 9, onze = "1";
    const std::array pesos = {p, 9, 8, 7, 6, 5, 4, 3, 2};
    const std::string base = "1" + std::string(d.substr(0, 8));
    const platform::CheckDigitRule regra{
        .weights = pesos, .from = platform::CheckDigitRule::From::left, .whenEleven = onze};
    return platform::checkDigit(base, regra) == d.substr(8, 1);
}

bool am(Digitos d) {
    // A sum below 11 takes 11 less the sum itself: a sum of 0 or 1 has no digit.
    const Digitos base = d.substr(0, 8);
    if (platform::checkDigitSum(base, modulo11(9)) < 11)
        return platform::checkDigitValue(base, modulo11(9)) == dig(d, 8);
    return confere(d, 8, modulo11(9));
}

bool ba(Digitos d) {
    // The last digit is worked out first, over the base; then the other over the base and the last.
    const std::size_t base = d.size() - 2;
    const char tipo = d.size() == 8 ? d[0] : d[1];
    const int modulo = std::string_view("0123458").find(tipo) != std::string_view::npos ? 10 : 11;
    std::string comSegundo(d.substr(0, base));
    comSegundo += platform::checkDigit(comSegundo, {.modulus = modulo, .lastWeight = 9});
    const std::string primeiro = platform::checkDigit(comSegundo, {.modulus = modulo, .lastWeight = 10});
    return primeiro == d.substr(base, 1) && comSegundo.substr(base) == d.substr(base + 1, 1);
}

bool go(Digitos d) {
    // A remainder of 1 (a digit of 10) gives 1 inside one range of numbers, 0 outside it.
    const long numero = std::stol(std::string(d.substr(0, 8)));
    if (numero == 11094402) return dig(d, 8) == 0 || dig(d, 8) == 1;
    const bool faixa = numero >= 10103105 && numero <= 10119997;
    return confere(d, 8, {.lastWeight = 9, .whenTen = faixa ? "1" : "0"});
}

bool mg(Digitos d) {
    // First digit: the municipality's three digits, a "0", then the rest; weights 1, 2, 1, 2, ...
    // from the left and the digits of each product added up, to the next ten.
    std::string base(d.substr(0, 3));
    base += '0';
    base += d.substr(3, 8);
    const platform::CheckDigitRule primeiro{.modulus = 10,
                                            .firstWeight = 1,
                                            .lastWeight = 2,
                                            .from = platform::CheckDigitRule::From::left,
                                            .sumProductDigits = true};
    return platform::checkDigit(base, primeiro) == d.substr(11, 1) && confere(d, 12, modulo11(11));
}

bool pe(Digitos d) {
    if (d.size() == 9) return doisDigitos11(d, 9);
    // Registrations of the former state register (14 digits).
    static constexpr std::array pesos = {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2};
    return confere(d, 13, {.weights = pesos, .from = platform::CheckDigitRule::From::left, .whenEleven = "1"});
}

bool pr(Digitos d) { return doisDigitos11(d, 7); }

bool rj(Digitos d) { return umDigito11(d, 7); }

// The published sum x 10 mod 11 is the complement of the remainder.
bool rn(Digitos d) { return umDigito11(d, 10); }

bool ro(Digitos d) {
    if (d.size() == 14) return confere(d, 13, modulo11Menos10(9));
    // Before 2000: three digits of the municipality, then five checked by the last one.
    return confere(d.substr(3), 5, modulo11Menos10(9));
}

// Modulo 9 of weights 1..8 from the left, the remainder itself.
bool rr(Digitos d) {
    return confere(d, 8,
                   {.modulus = 9,
                    .firstWeight = 1,
                    .lastWeight = 8,
                    .from = platform::CheckDigitRule::From::left,
                    .complement = false});
}

// The São Paulo digits are the remainder itself, 10 written as 0.
bool confereSP(Digitos d) {
    static constexpr std::array pesos = {1, 3, 4, 5, 6, 7, 8, 10};
    return confere(d, 8, {.weights = pesos, .from = platform::CheckDigitRule::From::left, .complement = false});
}

bool sp(Digitos d) { return confereSP(d) && confere(d, 11, {.lastWeight = 10, .complement = false}); }

// Rural producers of São Paulo: "P", eight digits, their check digit, three more digits.
bool spProdutorRural(Digitos d) { return d.size() == 12 && confereSP(d); }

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
    if (uf == "MT" && !digitos.empty()) digitos = NMinimo(digitos, 11);

    for (const Regra& r : kRegras)
        if (r.uf == uf && r.tamanho == digitos.size() && prefixoAceito(digitos, r.prefixos) && r.confere(digitos))
            return true;
    return false;
}

}  // namespace quenzo
