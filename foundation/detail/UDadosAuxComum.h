#pragma once
// Reads shared by the tax and price lookups of TDadosAux (internal to the
// data-access library).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Currency.h"
#include "platform/db/Db.h"
#include "foundation/UConsultasPreparadas.h"
#include "foundation/UDadosAuxImpostos.h"

// Text parameters compared with a column are written CAST(:NAME AS VARCHAR(255)):
// bound to a narrower column's type, a longer text (a unit or state code from
// outside) would fail with a string truncation where it should match nothing.

namespace quenzo::regras {

// The client's attributes the rule tables match on; every value empty or 0
// when the client does not exist.
struct TClienteRegras {
    bool Existe = false;
    std::string UF;  // of its city
    std::string CONSUM_FINAL;
    std::string CONTRIBUINTE;
    std::string PESSOA;
    std::int32_t CODREDE = 0;
    std::int32_t OPC_TRIBUTARIA = 0;
    std::int32_t CODSEGMENTO = 0;
    std::int32_t CODCIDADE = 0;
    std::int32_t CODREGIAO = 0;  // the client's, else its city's
};

// What a call asked to keep (TDadosAux::LembrarLeituras).
struct TLeituras {
    std::map<std::int32_t, TClienteRegras> Clientes;
    std::map<std::int32_t, std::string> UFsEmpresa;
    std::map<std::int32_t, std::string> CestClasse;            // by fiscal class
    std::map<std::int32_t, std::string> CestRegra;             // by fiscal rule
    std::map<std::string, std::string> BenefNatureza;          // by nature: its type's benefit code
    std::map<std::pair<int, std::int32_t>, bool> SemDesconto;  // by (source, key)
    std::optional<bool> SemRegrasICMS;                         // no product nor classification ICMS rule

    std::map<std::string, TNaturezaOperacao, std::less<>> Naturezas;
    std::map<std::int32_t, TEmpresaOperacao> Empresas;
    std::map<std::int32_t, TClienteOperacao> ClientesOperacao;
    std::map<std::int32_t, TProdutoOperacao> Produtos;
    std::map<std::int32_t, TPortadorOperacao> Portadores;
    std::map<std::int32_t, TBancoOperacao> Bancos;
    std::map<std::int32_t, TVendedorOperacao> Vendedores;
    std::map<std::int32_t, TCondicaoPagtoOperacao> CondicoesPagto;
};

// Read once per client when pLembradas is given.
TClienteRegras LerCliente(TConsultasPreparadas& pConsultas, std::int32_t pCodCliente, TLeituras* pLembradas);
// State of the company's city; empty without one. Read once per company when pLembradas is given.
std::string UFEmpresa(TConsultasPreparadas& pConsultas, std::int32_t pCodEmpresa, TLeituras* pLembradas);

// A percentage column as the lookups keep it: 4 decimals, ties to even.
platform::Currency Percentual(const platform::db::Field& pCampo);

// Binds a product code (NULL for no product).
void SetProduto(platform::db::Query& pQuery, std::string_view pNome, std::optional<std::int32_t> pCodProduto);

// Closes a caller's data set when a lookup ends, also on failure.
class TFecharAoSair {
public:
    explicit TFecharAoSair(platform::db::Query& pQuery) : query_(pQuery) {}
    ~TFecharAoSair() {
        try {
            query_.close();
        } catch (...) {
            // the failure that ended the lookup is the one that matters
        }
    }
    TFecharAoSair(const TFecharAoSair&) = delete;
    TFecharAoSair& operator=(const TFecharAoSair&) = delete;

private:
    platform::db::Query& query_;
};

}  // namespace quenzo::regras
