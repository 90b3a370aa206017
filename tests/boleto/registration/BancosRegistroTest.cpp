// The registry of banks against what the other parts know of banks: every bank code they know is in
// it, and every part of an entry is there or declared absent. The check runs on the real registry
// and on copies with one part or entry taken out, which it must name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/bancos/Bancos.h"
#include "boleto/registration/core/Boleto.h"
#include "boleto/registration/driver/BoletoWS.h"
#include "boleto/remittance/kwCobBanco.h"
#include "boleto/slips/kwBancos.h"
#include "foundation/CamposFixos.h"
#include "platform/core/Exception.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace boleto;
using bancos::TBanco;
using registro::TVuziTipoCobranca;

// Gives the start of most fault texts, such as "bank 021 (Banestes)". The cases below compare
// whole texts, so a change of wording here must be made there too.
std::string Banco(const TBanco& b) { return "bank " + quenzo::N(b.Numero, 3) + " (" + std::string(b.Nome) + ")"; }

// Searches the list it is given, not the live registry, so that a copy with an entry removed
// really lacks it. Returns null when the code is absent; the pointer is valid only while the
// vector is unchanged.
const TBanco* Entrada(const std::vector<TBanco>& registro, int numero) {
    for (const TBanco& b : registro)
        if (b.Numero == numero) return &b;
    return nullptr;
}

// The codes of the bank classes the bank units declare ("class TkwBanco021").
std::set<int> CodigosDasUnidades() {
    // A set, because the same class name can turn up in several files or more than once in one.
    std::set<int> codigos;
    // The closing word boundary keeps a longer number from matching on its first three digits.
    const std::regex classe(R"(class TkwBanco(\d{3})\b)");
    for (const auto& f : fs::directory_iterator(fs::path(ERP_SOURCE_DIR) / "boleto/bancos")) {
        // The text needs a named variable: the regex iterators point into it and must not outlive
        // it.
        const std::string s = testsupport::lerArquivo(f.path());
        for (std::sregex_iterator it(s.begin(), s.end(), classe), fim; it != fim; ++it)
            codigos.insert(std::stoi((*it)[1]));
    }
    return codigos;
}

// Every fault of the registry, each naming the bank and the part.
std::vector<std::string> Falhas(const std::vector<TBanco>& registro) {
    // Faults are collected rather than stopping at the first, so one run shows them all. Each part
    // has three states: a null pointer means nobody stated it, the Sem... function means declared
    // absent, and anything else is a factory that is called and checked.
    std::vector<std::string> falhas;
    for (const TBanco& b : registro) {
        const std::string nomeClasse = bancos::NomeClasseBanco(b.Numero);
        if (b.Regra == nullptr) falhas.push_back(Banco(b) + ": slip rules not stated");
        else if (b.Regra != &bancos::SemBoletos) {
            // Builds the object and compares its class name with the one derived from the bank
            // code, which catches an entry wired to another bank's rules.
            auto regra = b.Regra();
            if (!regra || regra->NomeClasse() != nomeClasse)
                falhas.push_back(Banco(b) + ": slip rules not " + nomeClasse);
        }
        if (b.Arquivos == nullptr) falhas.push_back(Banco(b) + ": CNAB files not stated");
        else if (b.Arquivos != &bancos::SemArquivos) {
            auto arquivos = b.Arquivos();
            if (!arquivos || arquivos->NomeClasse() != nomeClasse)
                falhas.push_back(Banco(b) + ": CNAB files not " + nomeClasse);
        }
        if (!b.Cobranca.Declarada) falhas.push_back(Banco(b) + ": kind of the registration engine not stated");
        // A null version means not stated, while a version with cobNenhum means declared absent.
        // Any other kind must lead to a pair that has a writer and exactly the same version,
        // compared as text; a pair of another version counts as missing.
        if (b.Online.Versao == nullptr) falhas.push_back(Banco(b) + ": online registration not stated");
        else if (b.Online.Tipo != TVuziTipoCobranca::cobNenhum) {
            const registro::TParBanco* par = registro::ParDoBanco(b.Online.Tipo, b.Online.Versao);
            if (par == nullptr || par->CriarEscritor == nullptr || par->Versao != std::string(b.Online.Versao))
                falhas.push_back(Banco(b) + ": online registration has no request writer and reply reader");
        }
        // Zero means the bank does not borrow slips. Otherwise the lender must be in this same
        // list and have slip rules of its own.
        if (b.BoletosDe != 0) {
            const TBanco* de = Entrada(registro, b.BoletosDe);
            if (de == nullptr || de->Regra == nullptr || de->Regra == &bancos::SemBoletos)
                falhas.push_back(Banco(b) + ": prints the slips of bank " + std::to_string(b.BoletosDe) +
                                 ", which has none");
        }
    }
    // The engine's kinds, each standing for one bank; a kind an account gets is one of them.
    for (int k = 1; k < registro::kTotalTiposCobranca; ++k) {
        // TiposMotor is a bit mask in which bit k claims kind k. Exactly one bank must claim each
        // kind: with Banestes' mask cleared, kind 11 has 0 owners, and two owners would be just as
        // wrong.
        int donos = 0;
        for (const TBanco& b : registro) donos += (b.TiposMotor >> k) & 1 ? 1 : 0;
        if (donos != 1)
            falhas.push_back("kind " + std::to_string(k) + " of the registration engine stands for " +
                             std::to_string(donos) + " banks");
    }
    // Only asks that some bank claims the kind, not that it is the bank using it.
    for (const TBanco& b : registro)
        for (TVuziTipoCobranca t : {b.Cobranca.Tipo, b.Cobranca.TipoDaCarteira, b.Online.Tipo})
            if (t != TVuziTipoCobranca::cobNenhum &&
                std::none_of(registro.begin(), registro.end(),
                             [t](const TBanco& o) { return (o.TiposMotor >> static_cast<int>(t)) & 1; }))
                falhas.push_back(Banco(b) + ": kind " + std::to_string(static_cast<int>(t)) + " stands for no bank");
    // The bank units on disk.
    for (int codigo : CodigosDasUnidades()) {
        // Runs from disk to registry only: an entry without a unit is not reported here. A unit
        // whose entry has null files is reported twice, here and as "not stated" above.
        const TBanco* b = Entrada(registro, codigo);
        if (b == nullptr) falhas.push_back("bank " + quenzo::N(codigo, 3) + ": has a bank unit and no registry entry");
        else if (b->Arquivos == nullptr || b->Arquivos == &bancos::SemArquivos)
            falhas.push_back(Banco(*b) + ": has a bank unit and no CNAB files in the registry");
    }
    // Using >= refuses repeated codes as well as wrong order, so in a passing registry Entrada can
    // find only one match. Starting at 1 avoids wrapping below zero on an empty list.
    for (std::size_t i = 1; i < registro.size(); ++i)
        if (registro[i - 1].Numero >= registro[i].Numero) falhas.push_back(Banco(registro[i]) + ": out of code order");
    return falhas;
}

// Returns a separate copy, so the cases below can damage it without touching the real registry.
std::vector<TBanco> Registro() { return {bancos::Bancos().begin(), bancos::Bancos().end()}; }

// Joins the faults into one text, empty when there are none, so a failed comparison prints the
// full list instead of a count.
std::string Juntas(const std::vector<std::string>& falhas) {
    std::string s;
    for (const auto& f : falhas) s += f + "\n";
    return s;
}

// Also fails when a bank unit is added to the source folder without its registry entry.
TEST(RegistroDeBancos, EveryPartOfEveryBankIsThereOrDeclaredAbsent) { EXPECT_EQ(Juntas(Falhas(Registro())), ""); }

TEST(RegistroDeBancos, APartOrAnEntryTakenOutIsNamed) {
    // A label for the failure output, the damage to do, and the exact fault text it must cause.
    // The lambdas capture nothing, which lets them convert to the plain function pointer.
    struct Caso {
        const char* falta;
        void (*tirar)(std::vector<TBanco>&);
        const char* falha;
    } casos[] = {
        {"entry", [](auto& r) { std::erase_if(r, [](const TBanco& b) { return b.Numero == 21; }); },
         "bank 021: has a bank unit and no registry entry"},
        {"slip rules", [](auto& r) { r[4].Regra = nullptr; }, "bank 021 (Banestes): slip rules not stated"},
        {"files", [](auto& r) { r[4].Arquivos = &bancos::SemArquivos; },
         "bank 021 (Banestes): has a bank unit and no CNAB files in the registry"},
        {"engine kind", [](auto& r) { r[4].Cobranca = {}; },
         "bank 021 (Banestes): kind of the registration engine not stated"},
        {"engine kinds", [](auto& r) { r[4].TiposMotor = 0; }, "kind 11 of the registration engine stands for 0 banks"},
        {"online", [](auto& r) { r[4].Online = {}; }, "bank 021 (Banestes): online registration not stated"},
        {"online pair", [](auto& r) { r[4].Online = bancos::RegistroOnline(TVuziTipoCobranca::cobBanestes); },
         "bank 021 (Banestes): online registration has no request writer and reply reader"},
        {"taken-over slips",
         [](auto& r) {
             // This case needs two changes: the lender at position 6, bank 33, loses its slips,
             // and bank 008 at position 3 is made to borrow from it.
             r[6].Regra = &bancos::SemBoletos;
             r[3].BoletosDe = 33;
         },
         "bank 008 (Santander): prints the slips of bank 33, which has none"},
    };
    for (const Caso& c : casos) {
        std::vector<TBanco> r = Registro();
        // The cases address entries by position, so a bank added with a lower code would shift
        // them. This must run before the damage, since one case removes bank 21 itself.
        ASSERT_EQ(r[4].Numero, 21);
        c.tirar(r);
        const std::vector<std::string> falhas = Falhas(r);
        // Looks for the expected fault among the others because one removal can cause several:
        // without bank 21, kind 11 also loses its owner.
        EXPECT_NE(std::find(falhas.begin(), falhas.end(), c.falha), falhas.end()) << c.falta << ":\n" << Juntas(falhas);
    }
}

TEST(RegistroDeBancos, ACodeNoPartKnowsAnswersAsBefore) {
    // Codes outside the registry must give null from each lookup, whether asked by number, by
    // three-digit text such as "002" or by class name.
    for (int codigo : {2, 5, 990}) {
        const std::string tres = quenzo::N(codigo, 3);
        EXPECT_EQ(bancos::BancoDoNumero(codigo), nullptr) << codigo;
        EXPECT_EQ(ObterClasseBanco(tres), nullptr) << codigo;
        EXPECT_EQ(ObterArquivosBanco(bancos::NomeClasseBanco(codigo)), nullptr) << codigo;
        try {
            (void)registro::TVuziBoleto::GetTipoCobranca(codigo);
            // Reached only if no exception was thrown, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << codigo;
        } catch (const platform::Exception& e) {
            // The message carries the plain number, 2 and not 002, unlike the padded text used in
            // the lookups.
            EXPECT_EQ(std::string(e.what()),
                      "Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: " + std::to_string(codigo));
        }
    }
}

}  // namespace
