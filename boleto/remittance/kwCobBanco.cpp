#include "boleto/remittance/kwCobBanco.h"

#include "boleto/remittance/kwCobBancos.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace boleto {

bool TkwBancoCobranca::GerarRemessa(TkwCobranca&, TRegistros&) const { throw EOperacaoBancoAusente{}; }
bool TkwBancoCobranca::LerRetorno(TkwCobranca&, const TRegistros&) const { throw EOperacaoBancoAusente{}; }

namespace {

// Filled once, on first use, with the bank units of the library; read by any thread.
class TRegistroArquivos {
public:
    TRegistroArquivos() {
        std::vector<std::unique_ptr<TkwBancoCobranca>> classes;
        cnab::RegistrarBancosCobranca(classes);
        for (auto& classe : classes) Registrar(std::move(classe));
    }
    void Registrar(std::unique_ptr<TkwBancoCobranca> classe) {
        std::unique_lock trava(qwTrava);
        std::string nome = classe->NomeClasse();
        qwClasses.try_emplace(std::move(nome), std::move(classe));
    }
    const TkwBancoCobranca* Obter(std::string_view nome) const {
        std::shared_lock trava(qwTrava);
        auto it = qwClasses.find(nome);
        return it == qwClasses.end() ? nullptr : it->second.get();
    }

private:
    mutable std::shared_mutex qwTrava;
    std::map<std::string, std::unique_ptr<TkwBancoCobranca>, std::less<>> qwClasses;
};

TRegistroArquivos& Registro() {
    static TRegistroArquivos registro;
    return registro;
}

}  // namespace

const TkwBancoCobranca* ObterArquivosBanco(std::string_view pNomeClasse) { return Registro().Obter(pNomeClasse); }

void RegistrarArquivosBanco(std::unique_ptr<TkwBancoCobranca> pClasse) {
    if (pClasse) Registro().Registrar(std::move(pClasse));
}

}  // namespace boleto
