#pragma once
// Bank rules of the slips: one rule class per bank, found by a name made from the bank's
// three-digit code ("TkwBanco237"). A bank is supported exactly when a class of its name is
// registered.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace boleto {

class TkwTitulo;

// What differs from bank to bank on a slip. Rules keep no state: they read the slip passed in
// and give texts. An operation a class does not publish fails with EOperacaoBancoAusente, which
// each caller turns into its own "not available" message.
class TkwRegraBanco {
public:
    explicit TkwRegraBanco(std::string pNomeClasse) : qwNomeClasse(std::move(pNomeClasse)) {}
    virtual ~TkwRegraBanco() = default;
    TkwRegraBanco(const TkwRegraBanco&) = delete;
    TkwRegraBanco& operator=(const TkwRegraBanco&) = delete;

    const std::string& NomeClasse() const { return qwNomeClasse; }

    // Bank name to print.
    virtual std::string GetNomeBanco() const;
    // Check digit of the nosso número (usually one character; may be empty, "P" or "X").
    virtual std::string CalcularDigitoNossoNumero(const TkwTitulo& ATitulo) const;
    // Free field of the bar code (positions 20 to 44), normally 25 characters.
    virtual std::string GetCampoLivreCodigoBarra(const TkwTitulo& ATitulo) const;
    // Sets the four display texts of the slip. One rule (Itaú) shortens the slip's NossoNumero.
    virtual void FormatarBoleto(TkwTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                std::string& ACarteira, std::string& AEspecieDocumento) const;
    // Check digits by the bank's published rule, for an account registered without them: of the
    // agency, of the account (a bank's rule may take the agency in) and of the beneficiary code the
    // slip prints; "" where the bank publishes no rule or its slip prints no such digit (the slip
    // then prints none).
    virtual std::string DigitoAgencia(const std::string& AAgencia) const;
    virtual std::string DigitoConta(const std::string& AAgencia, const std::string& AConta) const;
    virtual std::string DigitoCodigoCedente(const std::string& AAgencia, const std::string& ACodigo) const;
    // What the bank's slip cannot carry, refused naming the bank, the field and the title (ATitulo),
    // so that the slip service can tell it before the slip takes a number; the base refuses nothing.
    virtual void ConferirTitulo(const TkwTitulo& ASlip, const std::string& ATitulo) const;

private:
    std::string qwNomeClasse;
};

// Raised by an operation that a rule class does not publish.
struct EOperacaoBancoAusente {};

// The rule class of a bank code, or nullptr. The code is made three digits first ("1" gives
// "001"; "9999" gives "999"); "008" and "033" give TkwBanco353.
const TkwRegraBanco* ObterClasseBanco(std::string_view pCodigo);

// Adds a rule class under its NomeClasse ("TkwBanco" + three characters) unless one of that name
// is registered already. The 29 classes of the system are registered before the first lookup;
// nothing is ever unregistered.
void RegistrarClasseBanco(std::unique_ptr<TkwRegraBanco> pClasse);

}  // namespace boleto

namespace boleto {

// The calling protocol of every reader of a rule: the class of Z(pCodigo, 3), failing with
// pSemClasse when there is none and with pSemOperacao when the class lacks the operation ("%s" in
// either message stands for the three-digit code). A rule's own failure passes on unchanged.
std::string FormatarCodigoBanco(std::string_view pCodigo);
[[noreturn]] void FalhaBanco(std::string_view pMensagem, std::string_view pCodigo);

template <typename Operacao>
auto ChamarRegraBanco(std::string_view pCodigo, std::string_view pSemClasse, std::string_view pSemOperacao,
                      Operacao&& pOperacao) {
    const std::string codigo = FormatarCodigoBanco(pCodigo);
    const TkwRegraBanco* regra = ObterClasseBanco(codigo);
    if (regra == nullptr) FalhaBanco(pSemClasse, codigo);
    try {
        return pOperacao(*regra);
    } catch (const EOperacaoBancoAusente&) { FalhaBanco(pSemOperacao, codigo); }
}

}  // namespace boleto
