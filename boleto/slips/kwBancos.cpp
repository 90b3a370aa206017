/*
 * Keeps the process-wide table of bank rule classes and answers lookups by bank code. The table
 * fills itself from the bank registry on first use, and later registrations pass through the same
 * locked insert. A lookup brings the code to three characters, follows a redirection to another
 * bank's slips if there is one, and then searches by class name. The base rule's bodies stand here
 * too: some throw to mark an operation as not published, the others give an empty default.
 */
#include "boleto/slips/kwBancos.h"

#include "boleto/bancos/Bancos.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace boleto {

std::string TkwRegraBanco::GetNomeBanco() const { throw EOperacaoBancoAusente{}; }
std::string TkwRegraBanco::DigitoAgencia(const std::string&) const { return {}; }
std::string TkwRegraBanco::DigitoConta(const std::string&, const std::string&) const { return {}; }
std::string TkwRegraBanco::DigitoCodigoCedente(const std::string&, const std::string&) const { return {}; }
void TkwRegraBanco::ConferirTitulo(const TkwTitulo&, const std::string&) const {}
std::string TkwRegraBanco::CalcularDigitoNossoNumero(const TkwTitulo&) const { throw EOperacaoBancoAusente{}; }
std::string TkwRegraBanco::GetCampoLivreCodigoBarra(const TkwTitulo&) const { throw EOperacaoBancoAusente{}; }
void TkwRegraBanco::FormatarBoleto(TkwTitulo&, std::string&, std::string&, std::string&, std::string&) const {
    throw EOperacaoBancoAusente{};
}

namespace {

// Read by every request thread; filled once, on first use, with the slip rules of the registry.
class TRegistroBancos {
public:
    TRegistroBancos() {
        for (const bancos::TBanco& banco : bancos::Bancos())
            if (auto regra = banco.Regra()) Registrar(std::move(regra));
    }
    void Registrar(std::unique_ptr<TkwRegraBanco> classe) {
        std::unique_lock trava(qwTrava);
        std::string nome = classe->NomeClasse();
        // The first class of a name wins; a later one is dropped.
        qwClasses.try_emplace(std::move(nome), std::move(classe));
    }
    const TkwRegraBanco* Obter(std::string_view nome) const {
        std::shared_lock trava(qwTrava);
        auto it = qwClasses.find(nome);
        // The pointer outlives the lock because entries are never removed or replaced.
        return it == qwClasses.end() ? nullptr : it->second.get();
    }

private:
    mutable std::shared_mutex qwTrava;
    std::map<std::string, std::unique_ptr<TkwRegraBanco>, std::less<>> qwClasses;
};

TRegistroBancos& Registro() {
    // Concurrent first callers wait until the constructor has filled the table.
    static TRegistroBancos registro;
    return registro;
}

}  // namespace

std::string FormatarCodigoBanco(std::string_view pCodigo) { return N(pCodigo, 3); }

void FalhaBanco(std::string_view pMensagem, std::string_view pCodigo) {
    std::string mensagem(pMensagem);
    // Only the first "%s" is replaced; a message without one is thrown as given.
    if (auto pos = mensagem.find("%s"); pos != std::string::npos) mensagem.replace(pos, 2, pCodigo);
    throw platform::Exception(mensagem);
}

const TkwRegraBanco* ObterClasseBanco(std::string_view pCodigo) {
    // "33" becomes "033" and ends at TkwBanco353. The digits-only test also keeps stoi from
    // throwing on letters.
    const std::string codigo = FormatarCodigoBanco(pCodigo);
    // A code whose slips another bank took over (Santander's 008 and 033) prints that bank's.
    if (codigo.find_first_not_of("0123456789") == std::string::npos)
        if (const bancos::TBanco* banco = bancos::BancoDoNumero(std::stoi(codigo)); banco && banco->BoletosDe != 0)
            return Registro().Obter(bancos::NomeClasseBanco(banco->BoletosDe));
    return Registro().Obter("TkwBanco" + codigo);
}

void RegistrarClasseBanco(std::unique_ptr<TkwRegraBanco> pClasse) {
    if (pClasse) Registro().Registrar(std::move(pClasse));
}

}  // namespace boleto
