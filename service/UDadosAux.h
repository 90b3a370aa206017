#pragma once
// TDadosAux: the data-access object of the sales service. Opened on the
// connection and transaction of one call; reads the installation's identity
// (CONFIG), its profiles and its modules once, and offers the work data sets
// the lookups of the other units use. It never commits.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Db.h"

namespace quenzo {

class TDadosDocumentos;  // XML document store, built with its own unit

// Module names that are on for the installation. Names are matched exactly but
// without regard to letter case; a sorted list is searched by halves.
class TModulosList {
public:
    void Add(std::string nome);
    void Clear() { nomes_.clear(); }
    // Position of the name, -1 when absent.
    int IndexOf(std::string_view s) const;
    int Count() const { return static_cast<int>(nomes_.size()); }
    const std::string& operator[](int i) const { return nomes_.at(static_cast<std::size_t>(i)); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    // The installation's customer number the list belongs to.
    void SetEmpresa(std::int16_t Value) { empresa_ = Value; }
    std::int16_t Empresa() const { return empresa_; }

private:
    std::vector<std::string> nomes_;
    bool sorted_ = false;
    std::int16_t empresa_ = 0;
};

class TDadosAux {
public:
    // Reads CONFIG, the installation's profiles and modules. Database errors pass unchanged.
    TDadosAux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction);
    ~TDadosAux();
    TDadosAux(const TDadosAux&) = delete;
    TDadosAux& operator=(const TDadosAux&) = delete;

    // Profile test: the installation's customer number is one of the list.
    bool EmpresaSelecionada(std::span<const std::int16_t> lista) const;
    bool EmpresaSelecionada(std::initializer_list<std::int16_t> lista) const {
        return EmpresaSelecionada(std::span<const std::int16_t>(lista.begin(), lista.size()));
    }
    // Profile test by the profile's name ("PerfilSTPrecoCheio"): its list is installation data
    // (table PERFIS_INSTALACAO), read once by the constructor. Names without regard to case.
    bool EmpresaSelecionada(std::string_view perfil) const;
    bool EmpresaSelecionada(const char* perfil) const { return EmpresaSelecionada(std::string_view(perfil)); }
    // The customer numbers listed for a profile.
    std::vector<std::int16_t> ListaPerfil(std::string_view perfil);

    // The module is on for the installation (exact name, any letter case).
    bool ModuloDisponivel(std::string_view modulo) const;

    // Working company: CONFIG.CODEMPRESA_EMP when it names a row of EMPRESAS, else 0.
    std::int16_t qwCodEmpresa(bool qwSelect = true);
    std::int32_t getCodigoEmpresa();

    // Connection and transaction of the call: borrowed, the creator commits or rolls back.
    platform::db::Database& DataBase;
    platform::db::Transaction& Transaction;

    // Work objects, bound to DataBase and Transaction. Whoever uses one sets its SQL first.
    platform::db::Query fQryCai;          // cash-book postings
    platform::db::Query QryCai;           // cash-book and calendar queries
    platform::db::Query TbUsuEmpresasLK;  // companies of a desktop user; prepared, never opened here
    platform::db::Query QryAux;           // general work data set (left open on CONFIG by the constructor)
    platform::db::Query TbAux;            // second work data set
    platform::db::Query fQryAux;          // general work statement (updates and deletes)

    bool qwPerfilVarel = false;   // profile "PerfilVarel"
    bool qwPerfilCorvan = false;  // profile "PerfilCorvan"
    TModulosList qwModulos;
    std::string qwVersao_Int;          // CONFIG.VERSAO_INT, compared as text
    std::int32_t qwCodVendedor_Int = 0;  // CONFIG.CODVENDEDOR_INT; <= 0: none
    std::int16_t qwCodUsuario = 0;     // desktop user: always 0 here
    bool qwSysDistrib = false;         // CONFIG.SISTEMA = 2
    bool qwSysCondominios = false;     // CONFIG.SISTEMA = 6
    std::string qwUsuario;             // desktop user: always empty here
    std::int16_t qwEmpresa = 0;        // CONFIG.NROEMPRESA, the key of every profile

    // Document store, present only when the module "Banco de dados - Documentos" is on.
    // HOOK: the store's unit creates it in the constructor (see UDadosAux.cpp); until then it stays
    // empty. The deleter is a function pointer so that this header needs only the declaration.
    std::unique_ptr<TDadosDocumentos, void (*)(TDadosDocumentos*)> DadosDocumentos{nullptr, nullptr};

private:
    std::set<std::string> perfis_;  // upper-cased names of the profiles that list qwEmpresa
};

}  // namespace quenzo
