#pragma once
// Shorthands of the bank rules, shared by the rule units of the slips and of the registration pairs.
#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace boleto::regras {

inline std::string M10(std::string_view s) { return CalcularModulo10(s); }
inline std::string M11(std::string_view s, int b) { return CalcularModulo11(s, b, false); }
inline int M11r(std::string_view s, int b) { return std::stoi(CalcularModulo11(s, b, true)); }
inline std::string M11X(std::string_view s) { return CalcularModulo11X(s); }
// n characters of s from the 1-based position i; shorter when s ends first.
inline std::string Copy(std::string_view s, std::size_t i, std::size_t n) {
    return i >= 1 && i - 1 < s.size() ? std::string(s.substr(i - 1, n)) : std::string();
}

// The beneficiary's account and code, as the rules name them.
inline const std::string& Ag(const TkwTitulo& t) { return t.Cedente().ContaBancaria().CodigoAgencia; }
inline const std::string& DigAg(const TkwTitulo& t) { return t.Cedente().ContaBancaria().DigitoAgencia; }
inline const std::string& Conta(const TkwTitulo& t) { return t.Cedente().ContaBancaria().NumeroConta; }
inline const std::string& DigConta(const TkwTitulo& t) { return t.Cedente().ContaBancaria().DigitoConta; }
inline const std::string& Ced(const TkwTitulo& t) { return t.Cedente().CodigoCedente; }
inline const std::string& DigCed(const TkwTitulo& t) { return t.Cedente().DigitoCodigoCedente; }
// "AAAA-d/CCCCCCC-d": agency and account with their digits, as Bradesco and the cooperatives print them.
inline std::string AgenciaConta(const TkwTitulo& t) {
    return N(Ag(t), 4) + "-" + DigAg(t) + "/" + N(Conta(t), 7) + "-" + DigConta(t);
}

// A rule class with its printed name.
class TkwBancoNomeado : public TkwRegraBanco {
public:
    TkwBancoNomeado(std::string pNomeClasse, std::string pNomeBanco)
        : TkwRegraBanco(std::move(pNomeClasse)), qwNomeBanco(std::move(pNomeBanco)) {}
    std::string GetNomeBanco() const override { return qwNomeBanco; }

private:
    std::string qwNomeBanco;
};

// Text of a document kind by a bank's table; kinds not in it give an empty text.
struct TEspecieTexto {
    TEspecieDocumento Especie;
    const char* Texto;
};
std::string EspecieNaTabela(TEspecieDocumento pEspecie, std::initializer_list<TEspecieTexto> pTabela);

// Bradesco's form of a modulo-11 digit over weights 2..7: remainder 1 is "P", 0 is "0".
std::string DigitoModulo11P(std::string_view s);
// Banrisul's and Banestes's two-digit control number.
std::string CalcularDuploDigito(std::string_view s);
// Sicoob's nosso número digit: weights 3, 1, 9, 7 from the left over agency, beneficiary code with
// its digit and number; remainder 0 or 1 gives "0".
std::string CalcularDigitoSicoob(std::string_view s);

// Itaú's DACs, modulus 10: of agency and account (four and five digits); of the nosso número over
// agency, account, wallet (three digits) and number (eight), save for the wallets 126, 131, 146, 150
// and 168, whose DAC is of wallet and number alone.
std::string DacAgenciaContaItau(std::string_view agencia, std::string_view conta);
std::string DacNossoNumeroItau(std::string_view agencia, std::string_view conta, std::string_view carteira,
                               std::string_view numero);
// Itaú's wallets 106, 107, 122, 142, 143, 195, 196 and 198 lay their bar code out with seu número and
// the client code the bank gives the beneficiary of such a wallet, which no account here holds: the
// refusal of a title on one of them, naming the bank, the field and the title; "" for other wallets.
std::string RecusaCarteiraItau(std::string_view banco, std::string_view carteira, std::string_view campo,
                               std::string_view titulo);

// The slip rules of the banks whose rule classes stand in the two shared rule units, one per code
// (the registry of banks names them).
std::unique_ptr<TkwRegraBanco> Regra001();
std::unique_ptr<TkwRegraBanco> Regra021();
std::unique_ptr<TkwRegraBanco> Regra033();  // Banespa's rules: registered, never chosen (033 prints 353's)
std::unique_ptr<TkwRegraBanco> Regra038();
std::unique_ptr<TkwRegraBanco> Regra041();
std::unique_ptr<TkwRegraBanco> Regra085();
std::unique_ptr<TkwRegraBanco> Regra091();
std::unique_ptr<TkwRegraBanco> Regra104();
std::unique_ptr<TkwRegraBanco> Regra133();
std::unique_ptr<TkwRegraBanco> Regra136();
std::unique_ptr<TkwRegraBanco> Regra151();
std::unique_ptr<TkwRegraBanco> Regra237();
std::unique_ptr<TkwRegraBanco> Regra244();
std::unique_ptr<TkwRegraBanco> Regra275();
std::unique_ptr<TkwRegraBanco> Regra291();
std::unique_ptr<TkwRegraBanco> Regra320();
std::unique_ptr<TkwRegraBanco> Regra341();
std::unique_ptr<TkwRegraBanco> Regra347();
std::unique_ptr<TkwRegraBanco> Regra353();
std::unique_ptr<TkwRegraBanco> Regra356();
std::unique_ptr<TkwRegraBanco> Regra389();
std::unique_ptr<TkwRegraBanco> Regra394();
std::unique_ptr<TkwRegraBanco> Regra399();
std::unique_ptr<TkwRegraBanco> Regra409();
std::unique_ptr<TkwRegraBanco> Regra422();
std::unique_ptr<TkwRegraBanco> Regra479();
std::unique_ptr<TkwRegraBanco> Regra745();
std::unique_ptr<TkwRegraBanco> Regra748();
std::unique_ptr<TkwRegraBanco> Regra756();

}  // namespace boleto::regras
