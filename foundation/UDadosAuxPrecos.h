#pragma once
// Records of the price-list engine of TDadosAux.
#include <cstdint>
#include <string>
#include <string_view>

namespace quenzo {

struct TOpcionaisPrecoProdListaParams {
    bool Promocao = true;      // promotions may be used
    double Qtde = 0;           // ordered quantity
    std::int32_t CondPag = 0;  // payment condition (CPAGTO.CODCPAGTO), 0 for none
};

// What to price: the product, the ordered unit, and who buys where.
class TPrecoProdListaParams {
public:
    TOpcionaisPrecoProdListaParams FOpcionais;
    std::string CodProduto;
    std::int16_t CodLista = 0;  // 0: no list asked
    std::int32_t CodCliente = 0;
    std::int16_t CodVendedor = 0;
    std::string UN;  // the unit the item is ordered in
    std::int16_t CodEmpresa = 0;

    TPrecoProdListaParams& SetCodProduto(std::string Value) {
        CodProduto = std::move(Value);
        return *this;
    }
    TPrecoProdListaParams& SetCodLista(std::int16_t Value) {
        CodLista = Value;
        return *this;
    }
    TPrecoProdListaParams& SetCodCliente(std::int32_t Value) {
        CodCliente = Value;
        return *this;
    }
    TPrecoProdListaParams& SetCodVendedor(std::int16_t Value) {
        CodVendedor = Value;
        return *this;
    }
    TPrecoProdListaParams& SetUN(std::string Value) {
        UN = std::move(Value);
        return *this;
    }
    TPrecoProdListaParams& SetCodEmpresa(std::int16_t Value) {
        CodEmpresa = Value;
        return *this;
    }
    // A text that is not a whole number fails: "'x' não é um valor inteiro válido".
    TPrecoProdListaParams& SetCodEmpresa(std::string_view Value);
    TPrecoProdListaParams& SetCodEmpresa(const char* Value) { return SetCodEmpresa(std::string_view(Value)); }
    TPrecoProdListaParams& SetOpcionais(bool Promocao, double Qtde, std::int32_t CondPag) {
        FOpcionais = {Promocao, Qtde, CondPag};
        return *this;
    }
    TPrecoProdListaParams& SetOpcionais(const TOpcionaisPrecoProdListaParams& Value) {
        FOpcionais = Value;
        return *this;
    }
    const TOpcionaisPrecoProdListaParams& GetOpcionais() const { return FOpcionais; }
};

// The price found, with its bounds and where it came from.
struct TPrecoVenda {
    double PrecoMinimo = 0;
    double PrecoMaximo = 0;  // 0: no maximum
    double QtdeMinima = 0;   // minimum quantity of the promotion found
    double Preco = 0;
    double Preco_S_Desc = 0;  // the price before the discount table
    bool Inverter = false;    // the price and the minimum were exchanged
    std::int32_t NroPromocao = 0;
    std::int16_t CodLista = 0;     // at least 1
    std::int32_t CodDesconto = 0;  // discount-table row applied
    std::string UNSel;             // unit of the price found; empty: the product's unit
    bool ConverterPMinimo = true;  // the minimum and maximum follow the unit conversion
    double PrecoAutorizado = 0;
    std::int32_t TipoLista = 0;  // TIPOPRECO of the product-list price found
};

// An order item restated in the client's own unit.
struct TClientesProdsUn {
    std::string UN;
    double PRECO = 0;
    double QTDE = 0;
};

// The installation options and profiles the price engine reads, taken once
// per data-access object (they do not change during a call).
struct TOpcoesPrecos {
    bool PrecoMinimo = false;         // "Produtos - Preço Mínimo"
    bool CincoCasas = false;          // "Valores - Cinco casas Decimais"
    bool CustoMedio = false;          // "Preço de Venda = Custo Médio"
    bool Promocoes = false;           // "Promoções"
    bool ListaVariavel = false;       // "Lista Preços Variável"
    bool DescontoAutorizado = false;  // "Lista de Preço - Desconto autorizado"
    bool DescontoMinMax = false;      // "Lista de Preço - Desconto mínimo e máximo"
    bool ConverterUN = false;         // "Pedidos - Converter UN"
    bool PerfilUltimoPrecoCliente = false;
    bool PerfilPrecoEspecialCliente = false;
    bool PerfilPrecoNaoAbaixoMinimo = false;
};

// A whole number in a text; anything else fails with the message "'x' não é um valor inteiro válido".
std::int32_t TextoParaInteiro(std::string_view pTexto);

}  // namespace quenzo
