/*
 * Fills fiscal rules from database rows by column name and picks the calculator for a billing
 * call. AtribuirColunas walks a row, looks up its non-null columns through AcharPropriedade and
 * hands each match to AtribuirPropriedade, which converts the value to the member's own type and
 * stores it. The table kPropriedades drives this path: a member without an entry there is not
 * loaded from a row. NovoCalculo chooses between the two calculators by an installation option,
 * and the two failure functions give callers one exception type for operations that cannot be
 * performed.
 */
#include "billing/UICalculos.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include "billing/UCalculoFaturamento.h"
#include "billing/UCalculoFiscal.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"

namespace billing {

// The upper bound is the last enumerator by name. A regime appended after
// teSimplesExcessoSublimite needs the bound moved too, or its ordinal keeps reading as teNenhum:
// today 4 gives teSimplesExcessoSublimite, while 5 and -1 both give teNenhum.
TEnquadramento EnquadramentoDe(std::int32_t pOrdinal) {
    // The test runs on the 32-bit value, before the cast. TEnquadramento is stored in 8 bits, so a
    // cast made first would wrap 258 to 2 and pass it off as teReal.
    if (pOrdinal < 0 || pOrdinal > static_cast<std::int32_t>(TEnquadramento::teSimplesExcessoSublimite))
        return TEnquadramento::teNenhum;
    return static_cast<TEnquadramento>(pOrdinal);
}

// ---------------------------------------------------------------- TConfigOper

namespace {

// clang-format off
const std::array<TConfigOper::TPropriedade, 116> kPropriedades{{
        {"CEST", &TConfigOper::CEST},
        {"CIRCULACAO", &TConfigOper::CIRCULACAO},
        {"CNAE", &TConfigOper::CNAE},
        {"CODCLASSFISCAL", &TConfigOper::CODCLASSFISCAL},
        {"CODCONFIG", &TConfigOper::CODCONFIG},
        {"CODEMPRESA", &TConfigOper::CODEMPRESA},
        {"CODFORNEC", &TConfigOper::CODFORNEC},
        {"CODPAIS", &TConfigOper::CODPAIS},
        {"CODPRODUTO", &TConfigOper::CODPRODUTO},
        {"CODREDE", &TConfigOper::CODREDE},
        {"CODTIPOOPERACAO", &TConfigOper::CODTIPOOPERACAO},
        {"COFINS_BASECALCULOCREDITO", &TConfigOper::COFINS_BASECALCULOCREDITO},
        {"COFINS_CST", &TConfigOper::COFINS_CST},
        {"COFINS_PERCCOFINS", &TConfigOper::COFINS_PERCCOFINS},
        {"COFINS_PERCCOFINSST", &TConfigOper::COFINS_PERCCOFINSST},
        {"CONSUM_FINAL", &TConfigOper::CONSUM_FINAL},
        {"CONTABIL_CONTACREDITO", &TConfigOper::CONTABIL_CONTACREDITO},
        {"CONTABIL_CONTADEBITO", &TConfigOper::CONTABIL_CONTADEBITO},
        {"CONTABIL_TIPOCONTACREDITO", &TConfigOper::CONTABIL_TIPOCONTACREDITO},
        {"CONTABIL_TIPOCONTADEBITO", &TConfigOper::CONTABIL_TIPOCONTADEBITO},
        {"CONTRIBUINTE", &TConfigOper::CONTRIBUINTE},
        {"DESCRICAO", &TConfigOper::DESCRICAO},
        {"FORA_MUNICIPIO", &TConfigOper::FORA_MUNICIPIO},
        {"ICMS_CALCULASTENTRADA", &TConfigOper::ICMS_CALCULASTENTRADA},
        {"ICMS_CODBENEFICIO", &TConfigOper::ICMS_CODBENEFICIO},
        {"ICMS_CODINCISO", &TConfigOper::ICMS_CODINCISO},
        {"ICMS_CODINCISO_ICMS", &TConfigOper::ICMS_CODINCISO_ICMS},
        {"ICMS_CSOSN", &TConfigOper::ICMS_CSOSN},
        {"ICMS_CST", &TConfigOper::ICMS_CST},
        {"ABAT_ICMS_PISCOFINS", &TConfigOper::ABAT_ICMS_PISCOFINS},
        {"ICMS_ICMSVALORTOTALNF", &TConfigOper::ICMS_ICMSVALORTOTALNF},
        {"ICMS_IPIINCIDE_BC", &TConfigOper::ICMS_IPIINCIDE_BC},
        {"ICMS_MODALIDADEBCICMS", &TConfigOper::ICMS_MODALIDADEBCICMS},
        {"ICMS_MODALIDADEBCST", &TConfigOper::ICMS_MODALIDADEBCST},
        {"ICMS_MOTIVODESONERACAO", &TConfigOper::ICMS_MOTIVODESONERACAO},
        {"ICMS_PERCCREDITOSIMPLES", &TConfigOper::ICMS_PERCCREDITOSIMPLES},
        {"ICMS_PERCDIFERIMENTO", &TConfigOper::ICMS_PERCDIFERIMENTO},
        {"ICMS_PERCICMS", &TConfigOper::ICMS_PERCICMS},
        {"ICMS_PERCICMSST", &TConfigOper::ICMS_PERCICMSST},
        {"ICMS_PERCIVA", &TConfigOper::ICMS_PERCIVA},
        {"ICMS_PERCMVA", &TConfigOper::ICMS_PERCMVA},
        {"ICMS_PERCREDUCAO", &TConfigOper::ICMS_PERCREDUCAO},
        {"ICMS_PERCREDUCAOST", &TConfigOper::ICMS_PERCREDUCAOST},
        {"ICMS_PERCREDUCAOSTSIMPLES", &TConfigOper::ICMS_PERCREDUCAOSTSIMPLES},
        {"ICMS_PERCSUBSTORIGINAL", &TConfigOper::ICMS_PERCSUBSTORIGINAL},
        {"ICMS_PERCSUBSTNACIONAL", &TConfigOper::ICMS_PERCSUBSTNACIONAL},
        {"ICMS_PERCSUBSTIMPORTACAO", &TConfigOper::ICMS_PERCSUBSTIMPORTACAO},
        {"ICMS_RESSARCCOMPLST", &TConfigOper::ICMS_RESSARCCOMPLST},
        {"ICMS_SITTRIB_ICMS", &TConfigOper::ICMS_SITTRIB_ICMS},
        {"ICMS_SITTRIB_ST", &TConfigOper::ICMS_SITTRIB_ST},
        {"ICMS_PERCICMSEFETIVO", &TConfigOper::ICMS_PERCICMSEFETIVO},
        {"ICMS_VALORPAUTA", &TConfigOper::ICMS_VALORPAUTA},
        {"ICMS_ABATERICMSDESON", &TConfigOper::ICMS_ABATERICMSDESON},
        {"ICMS_SOMAR_DESP_BASE_ICMS", &TConfigOper::ICMS_SOMAR_DESP_BASE_ICMS},
        {"PERCICMS_INTRA", &TConfigOper::PERCICMS_INTRA},
        {"IPI_CST", &TConfigOper::IPI_CST},
        {"IPI_ENQUADRAMENTO", &TConfigOper::IPI_ENQUADRAMENTO},
        {"IPI_INCIDEFRETEBC", &TConfigOper::IPI_INCIDEFRETEBC},
        {"IPI_PERCIPI", &TConfigOper::IPI_PERCIPI},
        {"IPI_SITTRIB", &TConfigOper::IPI_SITTRIB},
        {"IPI_TIPOIPI", &TConfigOper::IPI_TIPOIPI},
        {"MOV_CODNATOPER", &TConfigOper::MOV_CODNATOPER},
        {"MOV_DATAVALIDADEFIN", &TConfigOper::MOV_DATAVALIDADEFIN},
        {"MOV_DATAVALIDADEINI", &TConfigOper::MOV_DATAVALIDADEINI},
        {"MOV_GERACOMISSAO", &TConfigOper::MOV_GERACOMISSAO},
        {"MOV_GERAFINANCEIRO", &TConfigOper::MOV_GERAFINANCEIRO},
        {"MOV_MOVIMENTAATIVOIMOB", &TConfigOper::MOV_MOVIMENTAATIVOIMOB},
        {"MOV_MOVIMENTAESTOQUE", &TConfigOper::MOV_MOVIMENTAESTOQUE},
        {"MOV_MOVIMENTAESTOQUETERC", &TConfigOper::MOV_MOVIMENTAESTOQUETERC},
        {"OPCAO_TRIBUTARIA", &TConfigOper::OPCAO_TRIBUTARIA},
        {"ORGAO_PUBLICO", &TConfigOper::ORGAO_PUBLICO},
        {"ORIGEM", &TConfigOper::ORIGEM},
        {"OUTROS_DESTACATRIBUTOSAPROX", &TConfigOper::OUTROS_DESTACATRIBUTOSAPROX},
        {"OUTROS_PERCFCP", &TConfigOper::OUTROS_PERCFCP},
        {"OUTROS_PERCFUNRURAL", &TConfigOper::OUTROS_PERCFUNRURAL},
        {"OUTROS_PERCII", &TConfigOper::OUTROS_PERCII},
        {"PIS_BASECALCULOCREDITO", &TConfigOper::PIS_BASECALCULOCREDITO},
        {"PIS_CST", &TConfigOper::PIS_CST},
        {"PIS_PERCPIS", &TConfigOper::PIS_PERCPIS},
        {"PIS_PERCPISST", &TConfigOper::PIS_PERCPISST},
        {"POSSUI_SUFRAMA", &TConfigOper::POSSUI_SUFRAMA},
        {"PRESENCACOMPRADOR", &TConfigOper::PRESENCACOMPRADOR},
        {"TIPOSERVICO", &TConfigOper::TIPOSERVICO},
        {"SERVICOS_PERCCOFINS", &TConfigOper::SERVICOS_PERCCOFINS},
        {"SERVICOS_PERCCSLL", &TConfigOper::SERVICOS_PERCCSLL},
        {"SERVICOS_PERCIR", &TConfigOper::SERVICOS_PERCIR},
        {"SERVICOS_PERCISS", &TConfigOper::SERVICOS_PERCISS},
        {"SERVICOS_PERCPIS", &TConfigOper::SERVICOS_PERCPIS},
        {"SERVICOS_RETERCOFINS", &TConfigOper::SERVICOS_RETERCOFINS},
        {"SERVICOS_RETERCSLL", &TConfigOper::SERVICOS_RETERCSLL},
        {"SERVICOS_RETERIR", &TConfigOper::SERVICOS_RETERIR},
        {"SERVICOS_RETERISS", &TConfigOper::SERVICOS_RETERISS},
        {"SERVICOS_RETERPIS", &TConfigOper::SERVICOS_RETERPIS},
        {"SERVICOS_VALORMINIMOCOFINS", &TConfigOper::SERVICOS_VALORMINIMOCOFINS},
        {"SERVICOS_VALORMINIMOCSLL", &TConfigOper::SERVICOS_VALORMINIMOCSLL},
        {"SERVICOS_VALORMINIMOIR", &TConfigOper::SERVICOS_VALORMINIMOIR},
        {"SERVICOS_VALORMINIMOISS", &TConfigOper::SERVICOS_VALORMINIMOISS},
        {"SERVICOS_VALORMINIMOPIS", &TConfigOper::SERVICOS_VALORMINIMOPIS},
        {"SITUACAO", &TConfigOper::SITUACAO},
        {"SPED_CSTICMS", &TConfigOper::SPED_CSTICMS},
        {"TIPOPRODUTO", &TConfigOper::TIPOPRODUTO},
        {"UF_DEST", &TConfigOper::UF_DEST},
        {"Fin_NFE", &TConfigOper::Fin_NFE},
        {"CALCULAPARTILHA", &TConfigOper::CALCULAPARTILHA},
        {"ICMS_PERCCREDITOICMSST", &TConfigOper::ICMS_PERCCREDITOICMSST},
        {"CALC_CUSTO_ENT", &TConfigOper::CALC_CUSTO_ENT},
        {"DESTACAR_BASESTRET_UNIT", &TConfigOper::DESTACAR_BASESTRET_UNIT},
        {"SPED_PISCOFINS_CODTIPOCRED", &TConfigOper::SPED_PISCOFINS_CODTIPOCRED},
        {"SPED_PISCOFINS_CODCONTRIB", &TConfigOper::SPED_PISCOFINS_CODCONTRIB},
        {"PRIORIDADE_ICMS", &TConfigOper::PRIORIDADE_ICMS},
        {"ICMS_OPERACAOICMS", &TConfigOper::ICMS_OPERACAOICMS},
        {"SERVICO_CODIGO", &TConfigOper::SERVICO_CODIGO},
        {"EXIGIBILIDADE", &TConfigOper::EXIGIBILIDADE},
        {"CODCIDADE_PRESTACAO", &TConfigOper::CODCIDADE_PRESTACAO},
        {"SERVICO_CODIGO_LISTA", &TConfigOper::SERVICO_CODIGO_LISTA},
        {"SOMAR_VALDESP_PISCOFINS", &TConfigOper::SOMAR_VALDESP_PISCOFINS},
}};
// clang-format on

template <typename T>
T Inteiro(const platform::db::Field& pValor, std::string_view pNome) {
    // Read at 64 bits first, so that the range test sees the full stored number and not one
    // already cut to the member's width.
    const std::int64_t v = pValor.asInt64();
    // For a 16-bit property 40000 is above 32767 and raises the error; a bare cast would store
    // -25536 without notice. The message carries the property name because the caller assigns many
    // columns in one go.
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        throw platform::db::Error("Valor " + std::to_string(v) + " fora da faixa da propriedade " + std::string(pNome));
    return static_cast<T>(v);
}

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it and
// pointers into it. A new property needs its member, its table entry and the array size raised
// together: a size above the number of entries still compiles and leaves an entry with an empty
// name and a null member pointer.
std::span<const TConfigOper::TPropriedade> TConfigOper::Propriedades() { return kPropriedades; }

// Compares names in upper case on both sides, so the entry spelled Fin_NFE is found by FIN_NFE or
// fin_nfe. The returned pointer refers to the table entry itself and stays valid for the whole
// run.
const TConfigOper::TPropriedade* TConfigOper::AcharPropriedade(std::string_view pNome) {
    // Built once: the lookup fills every rule of every item by column names.
    static const std::unordered_map<std::string, const TPropriedade*> porNome = [] {
        std::unordered_map<std::string, const TPropriedade*> m;
        // emplace keeps the first entry of a name, so a second entry whose name differs only in
        // case would be unreachable by lookup. The keys are copies in upper case; the values point
        // into kPropriedades, which outlives the map.
        for (const TPropriedade& p : kPropriedades) m.emplace(platform::text::upper(p.Nome), &p);
        return m;
    }();
    auto it = porNome.find(platform::text::upper(pNome));
    return it == porNome.end() ? nullptr : it->second;
}

// The variant holds a typed member pointer, and std::visit runs the lambda with the one that is
// set, so the choice of conversion follows the member's declaration and needs no type column in
// the table. A conversion that throws leaves the member as it was.
void TConfigOper::AtribuirPropriedade(const TPropriedade& pPropriedade, const platform::db::Field& pValor) {
    std::visit(
        [&](auto membro) {
            using T = std::remove_reference_t<decltype(this->*membro)>;
            // The last branch takes whatever is not text, double or timestamp, which today means
            // the 16-bit and 32-bit integers. A new alternative in TMembro would fall into Inteiro
            // unless it gets its own branch before it.
            if constexpr (std::is_same_v<T, std::string>) this->*membro = pValor.asString();
            else if constexpr (std::is_same_v<T, double>) this->*membro = pValor.asDouble();
            else if constexpr (std::is_same_v<T, platform::Timestamp>) this->*membro = pValor.asTimestamp();
            else this->*membro = Inteiro<T>(pValor, pPropriedade.Nome);
        },
        pPropriedade.Membro);
}

// Adds to the object and does not reset it first, so a rule reused for a second row keeps the
// earlier value wherever the new row is null. If a column fails to convert, the columns before it
// are already assigned and the error goes up to the caller.
void TConfigOper::AtribuirColunas(const platform::db::Query& pLinha) {
    for (std::size_t i = 0; i < pLinha.fieldCount(); ++i) {
        const platform::db::Field campo = pLinha.fieldAt(i);
        // A null leaves the member at its present value, which on a new object is the empty text,
        // the zero or kDataVazia.
        if (campo.isNull()) continue;
        // Columns that match no property are passed over, so a select may carry extra columns,
        // such as helper values for ordering, without an error here.
        if (const TPropriedade* p = AcharPropriedade(campo.name())) AtribuirPropriedade(*p, campo);
    }
}

// ---------------------------------------------------------------- failures, choice

void NaoImplementado() { throw ENaoImplementado("Não implementado"); }

// Throws the same type as NaoImplementado, so a handler for ENaoImplementado catches both, and
// only the text tells them apart. The operation name is placed inside the message: "X" gives "Não
// implementado: X ainda não está disponível".
void NaoConstruido(std::string_view pOperacao) {
    throw ENaoImplementado("Não implementado: " + std::string(pOperacao) + " ainda não está disponível");
}

// The option is asked for on every call and the answer is not kept here. Both calculators get the
// same database, transaction and sales data sets, so the caller can work through ICalculos without
// knowing which one it holds.
std::unique_ptr<ICalculos> NovoCalculo(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                                       quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pDSVendas,
                                       platform::db::DataSet& pDSVendas_Prods, platform::db::DataSet* pDSServs) {
    // The null pointer stands in the place where the other calculator takes its service items, so
    // pDSServs is not used on this path even when the caller passes one.
    if (pDadosAux.ModuloDisponivel("Configurador Fiscal"))
        return std::make_unique<TCalculoFiscal>(pDataBase, pTransaction, pDadosAux, pDSVendas, pDSVendas_Prods, nullptr,
                                                TSender::seVendas);
    // pDSServs goes on as it came, null included; no check is made here.
    return std::make_unique<TCalculoFaturamento>(pDataBase, pTransaction, pDadosAux, pDSVendas, pDSVendas_Prods,
                                                 pDSServs);
}

}  // namespace billing
