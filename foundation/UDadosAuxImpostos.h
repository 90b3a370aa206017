#pragma once
// Records of the tax-rule lookups of TDadosAux (ICMS, ICMS-ST, IPI) and the
// IPI lookup class TIPI.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/Db.h"

namespace quenzo {

// Which percentage an ICMS lookup returns in PercICMS.
enum class TTipoCampos : std::uint8_t {
    tICMS,
    tReducao,
    tReducao_ST,
    TICMS_ST,
    TDiferimento,
    TPercFCP,
    TPercICMS_Inter,
    TPercICMS_Intra,
    TPercRedEfet,
    TPercICMSEfet,
};

// ICMS rates, in percent, 4 decimals.
struct TPercentualICMS {
    platform::Currency PercICMS;
    platform::Currency PercICMSCred;
    // The credit rate when one is set, else the rate.
    platform::Currency PercICMSCredito() const { return PercICMSCred > platform::Currency() ? PercICMSCred : PercICMS; }
};

// Fiscal-benefit code (cBenef) and ICMS desoneration reason of an item.
struct TClassFiscal {
    std::string Cod_Benef_Fiscal;
    std::int32_t Mot_Des_ICMS = 0;
};

// ICMS-ST rule of an item.
struct TSubstituicao {
    double Perc = 0;              // margin (MVA, percent) to apply
    double Perc_Com = 0;          // commercial margin
    double Perc_Com_Import = 0;   // commercial margin of imported goods
    std::string ComSubstituicao;  // "T" when ICMS-ST applies, else "F"
    double PercReducao_ST = 0;    // ST base reduction
    double PercReducao_Base = 0;  // base reduction
    double Perc_ST_Orig = 0;      // original margin
    std::int16_t CodInciso = 0;   // special case, see ListaIncisosST
};

// The columns of a nature of operation that billing reads; every text empty when the nature does
// not exist (Existe false) or the column is NULL.
struct TNaturezaOperacao {
    bool Existe = false;
    std::string CODNATOPER;  // as stored
    std::string TIPO;
    std::string EMITEDUPL;
    std::string BASEPRODS;
    std::string PERMITIR_DIG_IMPOST;
    std::string CODNATOPER_ST;
    std::string EMITESUBST;
    std::string CALC_CUSTO_ENT;
    std::string OPER_PRESENCIAL;
};

// The columns of a company that billing reads, with its city's; every value empty or 0 when the
// company does not exist (Existe false), the city's also when it has no registered city.
struct TEmpresaOperacao {
    bool Existe = false;
    bool TemCidade = false;
    std::int32_t CODEMPRESA = 0;
    std::int32_t CODCIDADE = 0;  // the company's column
    std::int32_t ENQUADRAMENTO = 0;
    std::int32_t NROSERIE = 0, NROSERIE_CUPOM = 0, NROSERIE_NFSE = 0, NROSERIE_LOC = 0, NROSERIE_NFCE = 0;
    double CREDICMS = 0;
    std::string ABAT_ICMS_PISCOFINS;
    std::string SOMAR_VALDESP_PISCOFINS;
    std::string CONTROLA_INFRACOMMERCE;
    std::string DESTACAR_BASESTRET;
    std::string DESTACAR_BASESTRET_UNIT;
    double PERCACRESC_PRECOPF = 0;
    std::string UF;  // of its city
    std::int32_t CODPAIS = 0;
};

// The columns of a product that billing reads; every value empty or 0 when it does not exist.
struct TProdutoOperacao {
    bool Existe = false;
    std::string CODPRODUTO;  // as text
    std::string TIPOPRODUTO;
    std::int32_t CODCLASSFISCAL = 0;
    std::int32_t ORIGEM = 0;
    std::string CEST;
    std::string CODSERV;
    std::string CODLISTSERV;
    std::string CODPRODUTO_MASTER;  // as text, empty for none
    double PESOBRUTO = 0, PESOLIQ = 0, PESOEMB = 0, QTDE_EMB = 0, QTDE_VOLUME = 0;
    std::int32_t CODMARCA = 0, CODGRUPO = 0, CODSUBGRUPO = 0, CODFAMILIA = 0, CODLINHA = 0;
};

// The columns of a client that billing reads, with its city's and its state's; every value empty or
// 0 when the client does not exist (Existe false), the city's and state's also when either is not
// registered (TemEstado false).
struct TClienteOperacao {
    bool Existe = false;
    bool TemEstado = false;
    std::int32_t CODCLIENTE = 0;
    std::int32_t CODREDE = 0;
    std::int32_t OPC_TRIBUTARIA = 0;
    std::int32_t CODCIDADE = 0;  // the client's column
    std::optional<std::string> CNAE;
    std::string CONTRIBUINTE;
    std::string CONSUM_FINAL;
    std::string DESTACARSTRETIDO;
    std::string PRESENCACOMPRADOR;
    std::string PESSOA;
    std::string POSSUI_SUFRAMA;  // "T" when it has a SUFRAMA registration, else "F"
    std::string ORGAOPUBLICO;    // "S" a public body, else "N"
    std::string OBSADICIONAIS;
    double PERCINSS = 0;
    std::int32_t DIASENTREGA = 0;  // of its city, whatever its state
    std::string COBRARVALORDESPESAS;
    std::string UF;  // of its city
    std::int32_t CODPAIS = 0;
    double PERCICMS = 0, PERCICMS_INTRA = 0, PERCICMS_ST = 0, PERCFCP = 0;  // of its state
};

// The columns of a carrier that billing reads; every value empty or 0 when the carrier does not
// exist (Existe false) or the column is NULL.
struct TPortadorOperacao {
    bool Existe = false;
    std::string ABAT_DESC_DUPL;
    std::string BAIXACONTA;
    std::string DESCRICAO;
    std::string IMPRIMIR_PIX;
    double VALDESPESA = 0;
    std::string COBRANCA;
};

// The columns of a salesperson that billing reads, kept the same way.
struct TVendedorOperacao {
    bool Existe = false;
    std::int32_t CODGRUPOVEND = 0;
    std::string TIPO;
    std::int32_t CODSUPERVISOR = 0;
    double PERCCOMISS = 0;
};

// The columns of a bank account that billing reads, kept the same way.
struct TBancoOperacao {
    bool Existe = false;
    double VALDESPESA = 0;
};

// One instalment of a payment condition (CPAGTOPARCS).
struct TParcelaCPagtoOperacao {
    std::optional<platform::Timestamp> DATAVENCTO;  // none when NULL
    std::int32_t DIASPARC = 0;
    std::int32_t DIAFIXO = 0;
};

// The columns of a payment condition that billing reads, with its instalments, kept the same way.
struct TCondicaoPagtoOperacao {
    bool Existe = false;
    std::int32_t DIASPARCELAS = 0;
    std::int32_t NROPARCELAS = 0;
    std::int32_t DIASPRIMPARC = 0;
    double PERCDESCONTO = 0;
    double PERCACRESC = 0;
    std::string DEFINIRVENCIMENTO;
    std::map<std::int32_t, TParcelaCPagtoOperacao> Parcelas;  // by NROPARC, also of a code without CPAGTO row
};

// An item's ICMS-ST value and base.
struct TSubstCalculo {
    double VALICMSSUBST = 0;
    double BASEICMSSUBST = 0;
};

// The figures of a fiscal-configuration rule that the ICMS-ST rule takes.
struct TSubstConfigOper {
    double ICMS_PERCREDUCAOST = 0;
    double ICMS_PERCSUBSTORIGINAL = 0;
    double ICMS_PERCMVA = 0;
    double ICMS_PERCICMS = 0;
    double ICMS_PERCICMSST = 0;
    std::int16_t ICMS_CODINCISO = 0;
};

// A query text with its parameters, for a caller that runs it on a data set
// of its own (the values are bound, never written into the text).
struct TConsultaSQL {
    std::string Texto;
    std::vector<std::pair<std::string, platform::db::ParamValue>> Parametros;

    // Sets the text on the data set and binds the parameters; the caller opens it.
    void Aplicar(platform::db::Query& pQuery) const;
};

// A product code given as text: empty is no product; a text that is not a
// whole number by the platform's decimal conversion (blanks around it ignored) fails with a
// message naming it.
std::optional<std::int32_t> CodigoProduto(std::string_view pCodProduto);

// IPI of an item.
struct TValoresIPI {
    std::string CST;
    platform::Currency Perc;  // percent
    std::string Enq;          // legal framework code (enquadramento)
    std::string ExtIPI;       // TIPI exception code
};

// IPI lookup of an item: situation, rate, framework and exception code from the
// nature of operation, the classification, the company's per-classification
// table and the product. The keys are set through the chained setters.
class TIPI {
public:
    TIPI(platform::db::Database& ADbConnection, platform::db::Transaction& ATransaction);

    TIPI& SetEmpresa(std::int32_t Value) {
        FCodEmpresa = Value;
        return *this;
    }
    TIPI& SetProduto(std::string Value) {
        FProduto = std::move(Value);
        return *this;
    }
    TIPI& SetClasssFiscal(std::int32_t Value) {
        FClassFiscal = Value;
        return *this;
    }
    TIPI& SetNatOper(std::string Value) {
        FNatOper = std::move(Value);
        return *this;
    }
    TIPI& SetTipoNota(std::string Value) {
        FTipoNota = std::move(Value);
        return *this;
    }
    TIPI& SetIsBuscarEnq(bool Value) {
        FIsBuscarEnq = Value;
        return *this;
    }

    TIPI& BuscarIpi(TValoresIPI& OValores);

private:
    platform::db::Database& FDBCnx;
    platform::db::Transaction& FTransaction;
    std::int32_t FCodEmpresa = 0;
    platform::db::Query FQuery;
    std::int32_t FClassFiscal = 0;
    bool FIsBuscarEnq = false;
    std::string FNatOper;
    std::string FTipoNota;  // "E": entry note
    std::string FProduto;
};

}  // namespace quenzo
