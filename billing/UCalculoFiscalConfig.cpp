// The fiscal operation rule of an item: the counterpart's, company's and
// product's data (CarregarDados), the lookup criteria (PreencherConfig) and
// the lookup of the one CONFIG_OPERACOES rule that fits (getConfigOperacao).
// What the rule's readers take of its row is kept with the rule: a kept
// lookup leaves qwQryAux where it was. The other lookups use the
// data-access object's prepared statements, as they run for every item of
// every sale.
#include <string>
#include <variant>
#include <vector>

#include "billing/UCalculoFiscal.h"
#include "foundation/UDadosAux.h"

namespace billing {

using platform::db::DataField;
using platform::db::ParamValue;
using platform::db::Query;

namespace {

// The counterpart's ICMS-taxpayer class from the client's CONTRIBUINTE column.
std::string ClasseContribuinte(const std::string& pContribuinte) {
    // Codes of the client file and of the rules differ: "P" becomes "I", for example. Anything
    // else, an empty value included, becomes "T", which is also the wildcard of CO.CONTRIBUINTE,
    // so such a client matches only rules open to every class.
    if (pContribuinte == "T") return "C";
    if (pContribuinte == "P") return "I";
    if (pContribuinte == "F") return "N";
    return "T";
}

// One condition of the lookup: the rule's column equals the value, or the
// column (null read as the wildcard) holds the wildcard. The wildcard is a
// constant of this code; the value is always bound.
struct TCriterio {
    // Goes into the statement text as it stands, so it must be a column name written in this code
    // and never input.
    const char* Coluna;
    ParamValue Valor;
    const char* Coringa;  // SQL literal
};

// These two fix the kind of the bound value. Numbers of every width become 64-bit integers, the
// kind that getConfigOperacao reads back with std::get and that ChaveLeitura can write.
ParamValue Texto(const std::string& s) { return s; }
ParamValue Numero(std::int64_t v) { return v; }

// Builds one condition. CO.CEST with wildcard '' and parameter P8 gives AND (CO.CEST = CAST(:P8 AS
// VARCHAR(255)) OR COALESCE(CO.CEST, '') = ''); CO.CODREDE with wildcard 0 gets the plain
// parameter with no cast.
std::string Condicao(const TCriterio& c, const std::string& pParam) {
    // A wildcard that opens with a quote marks a text column. The cast gives the parameter a
    // length of its own, so a value longer than the column compares as unequal and is not refused
    // when bound.
    const bool texto = c.Coringa[0] == '\'';
    const std::string valor = texto ? "CAST(:" + pParam + " AS VARCHAR(255))" : ":" + pParam;
    return " AND (" + std::string(c.Coluna) + " = " + valor + " OR COALESCE(" + c.Coluna + ", " + c.Coringa +
           ") = " + c.Coringa + ")";
}

// The key of a lookup: its text and each bound value with its kind; empty for a kind it does not write.
std::string ChaveLeitura(const std::string& pSql, const std::vector<ParamValue>& pValores) {
    // Starts with the statement because sales and purchases, and purchases with different optional
    // criteria, number their parameters differently: the same values can mean different lookups.
    std::string chave = pSql;
    for (const ParamValue& v : pValores) {
        chave += '\x1f';
        // The kind's index keeps a null apart from an empty text and the number 5 apart from the
        // text "5". It is one character, which holds for variants of up to ten kinds.
        chave += static_cast<char>('0' + v.index());
        // A text is written with its length first, "3:ABC" for ABC, so a text that contains the
        // separator cannot pass for two values. A null adds nothing after its kind. Any other kind
        // returns an empty key, and the caller then reads without keeping the result.
        if (const auto* i = std::get_if<std::int64_t>(&v)) chave += std::to_string(*i);
        else if (const auto* t = std::get_if<std::string>(&v)) chave += std::to_string(t->size()) + ':' + *t;
        else if (const auto* d = std::get_if<platform::Date>(&v))
            chave += std::to_string(d->time_since_epoch().count());
        else if (!std::holds_alternative<std::monostate>(v)) return {};
    }
    return chave;
}

// Ranks the rules that match, for FIRST 1 to take the top one. An earlier column outranks all
// later ones: a rule with a product comes before one whose product is null, even if the second
// names a CNAE. Moving a column changes which rule wins. The two descending columns read null as
// '' or 0, which puts it after larger values.
const char* const kOrdem =
    " ORDER BY COP.CODPRODUTO NULLS LAST, CO.TIPOSERVICO NULLS LAST, CO.CNAE NULLS LAST, CO.CEST NULLS LAST,"
    " COP.CODCLASSFISCAL NULLS LAST, CO.ORIGEM NULLS LAST, CO.TIPOPRODUTO NULLS LAST, CO.CODREDE NULLS LAST,"
    " CO.ORGAO_PUBLICO NULLS LAST, CO.FORA_MUNICIPIO NULLS LAST, CO.POSSUI_SUFRAMA NULLS LAST,"
    " CO.PRESENCACOMPRADOR NULLS LAST, COALESCE(CO.CONSUM_FINAL, '') DESC, COALESCE(CO.OPCAO_TRIBUTARIA, 0) DESC,"
    " CO.CONTRIBUINTE NULLS LAST, CO.CIRCULACAO NULLS LAST, CO.UF_DEST NULLS LAST, CO.CODPAIS NULLS LAST,"
    " CO.CODTIPOOPERACAO NULLS LAST, CO.FIN_NFE NULLS LAST";

}  // namespace

// ---------------------------------------------------------------- CarregarDados

void TCalculoFiscal::CarregarDados() {
    // Loads counterpart, company and product, in this order, from the current records of the
    // header and item data sets. Call it again after moving to another item and before
    // PreencherConfig, which reads only these three structures for such data.
    const std::int32_t contraparte =
        qwDSVendas.FieldByName(qwSender == TSender::seVendas ? "CODCLIENTE" : "CODFORNEC").AsInteger();
    // Lembrado is given a null map when nothing is kept, so the same test serves both cases and
    // the read below then runs.
    if (const TDadosCliente* l = quenzo::Lembrado(qwLembradas ? &qwLembradas->Clientes : nullptr, contraparte)) {
        qwDadosCliente = *l;
    } else if (qwSender == TSender::seVendas) {
        // A client without a registered city and state counts as none.
        quenzo::TClienteOperacao cl = qwDadosAux.Cliente(contraparte);
        // Resetting the whole structure also clears the code, so such a client is looked up as
        // counterpart 0 with an empty state, and not with half of its data.
        if (!cl.TemEstado) cl = {};
        qwDadosCliente.CODCLIENTE = cl.CODCLIENTE;
        qwDadosCliente.CODREDE = cl.CODREDE;
        qwDadosCliente.CNAE = cl.CNAE.value_or("");
        qwDadosCliente.UF = cl.UF;
        qwDadosCliente.UF_PERCICMS = cl.PERCICMS;
        qwDadosCliente.ORGAOPUBLICO = cl.ORGAOPUBLICO;
        qwDadosCliente.POSSUI_SUFRAMA = cl.POSSUI_SUFRAMA;
        qwDadosCliente.CONTRIBUINTE = ClasseContribuinte(cl.CONTRIBUINTE);
        qwDadosCliente.CONSUMIDOR_FINAL = cl.CONSUM_FINAL;
        qwDadosCliente.DESTACARSTRETIDO = cl.DESTACARSTRETIDO;
        qwDadosCliente.PRESENCACOMPRADOR = cl.PRESENCACOMPRADOR;
        qwDadosCliente.OPCAOTRIBUTARIA = cl.OPC_TRIBUTARIA;
        qwDadosCliente.CODCIDADE = cl.CODCIDADE;
        qwDadosCliente.CODPAIS = cl.CODPAIS;
    } else {
        // The inner joins give no row for a supplier without a registered city and state, as with
        // a client. CONTRIBUINTE, CONSUMIDOR_FINAL, PRESENCACOMPRADOR and ORGAOPUBLICO are not set
        // here; getConfigOperacao uses them as criteria only for seVendas.
        auto q = qwDadosAux.Consultas.Obter(
            "SELECT F.CODFORNEC, F.CODREDE, F.OPC_TRIBUTARIA, F.CODCIDADE, CI.CODPAIS, CI.UF, "
            "E.PERCICMS AS UF_PERCICMS "
            "FROM FORNECEDORES F JOIN CIDADES CI ON CI.CODCIDADE = F.CODCIDADE JOIN ESTADOS E ON E.UF = CI.UF "
            "WHERE F.CODFORNEC = :CODFORNEC");
        q->set("CODFORNEC", contraparte).open();
        qwDadosCliente.CODCLIENTE = q->field("CODFORNEC").asInt();
        qwDadosCliente.CODREDE = q->field("CODREDE").asInt();
        qwDadosCliente.UF = q->field("UF").asString();
        qwDadosCliente.UF_PERCICMS = q->field("UF_PERCICMS").asDouble();
        qwDadosCliente.POSSUI_SUFRAMA = "F";
        qwDadosCliente.OPCAOTRIBUTARIA = q->field("OPC_TRIBUTARIA").asInt();
        qwDadosCliente.CODCIDADE = q->field("CODCIDADE").asInt();
        qwDadosCliente.CODPAIS = q->field("CODPAIS").asInt();
    }
    // After a kept read this changes nothing, as try_emplace leaves an existing entry alone.
    if (qwLembradas) qwLembradas->Clientes.try_emplace(contraparte, qwDadosCliente);

    const std::int32_t empresa = qwDSVendas.FieldByName("CODEMPRESA").AsInteger();
    if (const TDadosEmpresa* l = quenzo::Lembrado(qwLembradas ? &qwLembradas->Empresas : nullptr, empresa)) {
        qwDadosEmpresa = *l;
    } else {
        // A company without a registered city counts as none.
        quenzo::TEmpresaOperacao e = qwDadosAux.Empresa(empresa);
        // The code becomes 0 as well, and CompletarRegra relies on this to tell that the structure
        // holds no usable company.
        if (!e.TemCidade) e = {};
        qwDadosEmpresa.CODEMPRESA = e.CODEMPRESA;
        qwDadosEmpresa.UF = e.UF;
        qwDadosEmpresa.OPCAO_TRIBUTARIA = e.ENQUADRAMENTO;
        // The same column is kept twice: as the stored number in OPCAO_TRIBUTARIA and as the
        // enumeration that getEnquadramento returns.
        qwDadosEmpresa.ENQUADRAMENTO = EnquadramentoDe(e.ENQUADRAMENTO);
        qwDadosEmpresa.ABAT_ICMS_PISCOFINS = e.ABAT_ICMS_PISCOFINS;
        qwDadosEmpresa.ICMS_PERCCREDITOSIMPLES = e.CREDICMS;
        qwDadosEmpresa.CODCIDADE = e.CODCIDADE;
        qwDadosEmpresa.CODPAIS = e.CODPAIS;
        qwDadosEmpresa.SOMAR_VALDESP_PISCOFINS = e.SOMAR_VALDESP_PISCOFINS;
        if (qwLembradas) qwLembradas->Empresas.emplace(empresa, qwDadosEmpresa);
    }

    // The product part stays last because it can return early; anything added after it would be
    // skipped for kept or missing products.
    std::string codProduto = qwDSVendas_Prods.FieldByName("CODPRODUTO").AsString();
    // A document with services alone has no product in the items, so the service's current record
    // supplies it. An XML purchase import does not take this path.
    if (codProduto.empty() && qwSender != TSender::seImpXmlCompra && qwDSVendas_Servs)
        codProduto = qwDSVendas_Servs->FieldByName("CODPRODUTO").AsString();
    const std::optional<std::int32_t> produto = quenzo::CodigoProduto(codProduto);
    if (!produto) return;  // the previous product's data stay
    if (const TDadosProduto* l = quenzo::Lembrado(qwLembradas ? &qwLembradas->Produtos : nullptr, *produto)) {
        qwDadosProduto = *l;
        return;
    }

    const quenzo::TProdutoOperacao pr = qwDadosAux.Produto(*produto);
    qwDadosProduto.CODPRODUTO = pr.CODPRODUTO;
    qwDadosProduto.TIPO_PRODUTO = pr.TIPOPRODUTO;
    qwDadosProduto.CODCLASSFISCAL = static_cast<std::int16_t>(pr.CODCLASSFISCAL);
    qwDadosProduto.CEST = pr.CEST;
    qwDadosProduto.ORIGEM = static_cast<std::int16_t>(pr.ORIGEM);
    qwDadosProduto.CODSERV = pr.CODSERV;
    qwDadosProduto.CODLISTSERV = pr.CODLISTSERV;
    if (qwLembradas) qwLembradas->Produtos.emplace(*produto, qwDadosProduto);
}

// ---------------------------------------------------------------- PreencherConfig

std::string TCalculoFiscal::UFCidade(std::int32_t pCodCidade) {
    // Gives an empty state for an unknown city. Two unknown cities therefore compare as the same
    // state in CriteriosItem.
    auto q = qwDadosAux.Consultas.Obter(
        "SELECT E.UF FROM ESTADOS E JOIN CIDADES CI ON CI.UF = E.UF WHERE CI.CODCIDADE = :CODCIDADE");
    q->set("CODCIDADE", pCodCidade).open();
    return q->field("UF").asString();
}

TConfigProps TCalculoFiscal::CriteriosItem(std::int32_t ACodTipoOperacao, std::int32_t AExigibilidade,
                                           std::int32_t ACidadePrestacao) {
    // Collects criteria from the loaded structures and the header without a query, except for the
    // two cities of a transport document. Fields not set below keep the defaults of TConfigProps.
    TConfigProps p;
    if (const DataField* f = qwDSVendas.FindField("FIN_NFE")) p.Fin_NFE = static_cast<std::int16_t>(f->AsInteger());
    if (const DataField* f = qwDSVendas_Prods.FindField("ITEM_VINCULADO")) p.Item_Vinculado = f->AsString();

    const TDadosCliente& cli = qwDadosCliente;
    const TDadosEmpresa& emp = qwDadosEmpresa;
    // Circulation is "0" within one state, "1" between states and "2" between countries. A company
    // in SP with a client in MG gives "1"; the states are not compared when the countries differ.
    if (cli.CODPAIS == emp.CODPAIS) {
        const DataField* ini = qwDSVendas.FindField("CODCIDADE_INI");
        const DataField* fim = qwDSVendas.FindField("CODCIDADE_FIM");
        const DataField* modelo = qwDSVendas.FindField("MODELO");
        // Both cities must be given; otherwise even a document of model 57 falls back to comparing
        // the counterpart with the company.
        if (ini && fim && modelo && ini->AsInteger() > 0 && fim->AsInteger() > 0 && modelo->AsString() == "57") {
            // A transport document: the carriage's own two cities.
            p.Circulacao = UFCidade(ini->AsInteger()) != UFCidade(fim->AsInteger()) ? "1" : "0";
            // Only here can the two values differ: with a carriage from SP to MG and company and
            // counterpart both in SP, Circulacao is "1" and CirculacaoRem is "0".
            p.CirculacaoRem = emp.UF != cli.UF ? "1" : "0";
        } else {
            p.Circulacao = p.CirculacaoRem = cli.UF != emp.UF ? "1" : "0";
        }
    } else {
        p.Circulacao = p.CirculacaoRem = "2";
    }

    // The Rem fields repeat the counterpart's values under the names that the lookup uses when the
    // sender is not seVendas.
    p.CodRede = p.CodRedeRem = cli.CODREDE;
    p.CodFornecedor = cli.CODCLIENTE;
    p.OpcaoTributaria = p.OpcaoTributariaRem = cli.OPCAOTRIBUTARIA;
    p.UfDest = p.UfDestRem = cli.UF;
    p.Codpais = p.CodPaisRem = cli.CODPAIS;
    p.Cnae = cli.CNAE;
    p.OrgaoPublico = cli.ORGAOPUBLICO;
    p.PossuiSuframa = cli.POSSUI_SUFRAMA;
    p.PresencaComprador = cli.PRESENCACOMPRADOR;
    p.ConsumFinal = cli.CONSUMIDOR_FINAL;
    p.Contribuinte = cli.CONTRIBUINTE;

    const TDadosProduto& prod = qwDadosProduto;
    p.CodProduto = prod.CODPRODUTO;
    p.Cest = prod.CEST;
    p.CodClassfiscal = prod.CODCLASSFISCAL;
    p.TipoProduto = prod.TIPO_PRODUTO;
    p.Origem = prod.ORIGEM;
    p.Servico_Codigo = prod.CODSERV;
    p.Servico_Codigo_Lista = prod.CODLISTSERV;

    const DataField* tipoDoc = qwDSVendas.FindField("TIPODOC");
    // A header without the column, like any type other than "S", counts as goods, "F".
    p.TipoServico = tipoDoc && tipoDoc->AsString() == "S" ? "T" : "F";
    // Compares city codes and not states, so two cities of one state already give "T".
    p.ForaMunicipio = cli.CODCIDADE == emp.CODCIDADE ? "F" : "T";
    p.CodEmpresa = emp.CODEMPRESA;

    // Zero or less leaves the default in place, and getConfigOperacao treats a value below 1 as
    // not given.
    if (AExigibilidade > 0) p.Exigibilidade = static_cast<std::int16_t>(AExigibilidade);
    if (ACidadePrestacao > 0) p.CodCidadePrestacao = static_cast<std::int16_t>(ACidadePrestacao);
    p.CodtipoOperacao = ACodTipoOperacao;
    return p;
}

void TCalculoFiscal::PreencherConfig(TConfigOper& AConfigOper, std::int32_t ACodTipoOperacao,
                                     std::int32_t AExigibilidade, std::int32_t ACidadePrestacao) {
    // The criteria come from the structures CarregarDados last filled; this call does not refresh
    // them.
    getConfigOperacao(CriteriosItem(ACodTipoOperacao, AExigibilidade, ACidadePrestacao), AConfigOper);
}

// ---------------------------------------------------------------- getConfigOperacao

TConfigOper& TCalculoFiscal::getConfigOperacao(const TConfigProps& pConfigProps, TConfigOper& pConfigOper) {
    // Turns the criteria into a lookup, reads the winning rule or takes a kept one, then has
    // CompletarRegra fill its gaps. The order of the criteria list fixes the parameter numbers, so
    // the text, the bound values and, for sales, the procedure's arguments must all follow it.
    const TConfigProps& p = pConfigProps;
    // An empty product code has no product rows: only rules without products match.
    const std::optional<std::int32_t> produto = quenzo::CodigoProduto(p.CodProduto);
    // These eleven hold for every sender and become P0 to P10. A missing product is bound as null:
    // "column = null" is never true in SQL, so only the wildcard half of that condition can match.
    std::vector<TCriterio> criterios = {
        {"CO.CODEMPRESA", Numero(p.CodEmpresa), "0"},
        {"CO.CODTIPOOPERACAO", Numero(p.CodtipoOperacao), "0"},
        {"COP.CODPRODUTO", produto ? Numero(*produto) : ParamValue{}, "0"},
        {"COP.CODCLASSFISCAL", Numero(p.CodClassfiscal), "0"},
        {"CO.TIPOSERVICO", Texto(p.TipoServico), "''"},
        {"CO.SERVICO_CODIGO", Texto(p.Servico_Codigo), "''"},
        {"CO.SERVICO_CODIGO_LISTA", Texto(p.Servico_Codigo_Lista), "''"},
        {"CO.CNAE", Texto(p.Cnae), "''"},
        {"CO.CEST", Texto(p.Cest), "''"},
        {"CO.TIPOPRODUTO", Texto(p.TipoProduto), "''"},
        {"CO.ORIGEM", Numero(p.Origem), "-1"},
    };
    // The sales' procedure takes every criterion, a null where one is not given; the statement has
    // only those given.
    const bool procedimento = qwSender == TSender::seVendas;
    // Only a value of 1 or more restricts the rule. With no purpose, a sale still adds a null so
    // that later arguments keep their places, while a purchase adds nothing and its next criterion
    // takes the number.
    for (const TCriterio& c :
         {TCriterio{"CO.FIN_NFE", Numero(p.Fin_NFE), "0"}, TCriterio{"CO.EXIGIBILIDADE", Numero(p.Exigibilidade), "0"},
          TCriterio{"CO.CODCIDADE_PRESTACAO", Numero(p.CodCidadePrestacao), "0"}}) {
        if (std::get<std::int64_t>(c.Valor) >= 1) criterios.push_back(c);
        else if (procedimento) criterios.push_back({c.Coluna, ParamValue{}, c.Coringa});
    }
    // With these twelve a sale always has 26 criteria, P0 to P25. Adding, removing or moving one
    // requires the same change in the procedure's parameters.
    if (qwSender == TSender::seVendas) {
        // clang-format off
        criterios.insert(criterios.end(), {
            {"CO.CONSUM_FINAL", Texto(p.ConsumFinal), "''"},
            {"CO.CODREDE", Numero(p.CodRede), "0"},
            {"CO.OPCAO_TRIBUTARIA", Numero(p.OpcaoTributaria), "0"},
            {"CO.CIRCULACAO", Texto(p.Circulacao), "''"},
            {"CO.CODPAIS", Numero(p.Codpais), "0"},
            {"CO.UF_DEST", Texto(p.UfDest), "''"},
            {"CO.FORA_MUNICIPIO", Texto(p.ForaMunicipio), "'T'"},
            {"CO.PRESENCACOMPRADOR", Texto(p.PresencaComprador), "''"},
            {"CO.POSSUI_SUFRAMA", Texto(p.PossuiSuframa), "'F'"},
            {"CO.ORGAO_PUBLICO", Texto(p.OrgaoPublico), "'T'"},
            {"CO.CONTRIBUINTE", Texto(p.Contribuinte), "'T'"},
            {"CO.ITEM_VINCULADO", Texto(p.Item_Vinculado), "'A'"},
        });
        // clang-format on
    } else {
        // clang-format off
        criterios.insert(criterios.end(), {
            {"CO.CODPAIS_REM", Numero(p.CodPaisRem), "0"},
            {"CO.CODREDE_REM", Numero(p.CodRedeRem), "0"},
            {"CO.UF_DEST_REM", Texto(p.UfDestRem), "''"},
            {"CO.OPCAO_TRIBUTARIA_REM", Numero(p.OpcaoTributariaRem), "0"},
            {"CO.CIRCULACAO", Texto(p.Circulacao), "''"},
            {"CO.CIRCULACAO_REM", Texto(p.CirculacaoRem), "''"},
            {"CO.CODFORNEC", Numero(p.CodFornecedor), "0"},
        });
        // clang-format on
    }

    // Only the number of criteria shapes the sales text, so it is the same for every sale; the
    // other text changes with the optional criteria given.
    std::string sql;
    if (procedimento) {
        // The schema's procedure finds the rule by the same criteria in this order (a short call to
        // prepare, where the statement's many conditions took long to compile); its row read by key.
        sql = "SELECT R.CODPRODUTO, R.CODCLASSFISCAL, CO.* FROM REGRA_FISCAL_VENDA(:HOJE";
        // The arguments are matched by position, not by column name. The wildcards play no part in
        // this text; Condicao writes them only in the statement below.
        for (std::size_t i = 0; i < criterios.size(); ++i) sql += ", :P" + std::to_string(i);
        sql += ") R JOIN CONFIG_OPERACOES CO ON CO.CODCONFIG = R.CODCONFIG";
    } else {
        // The left join keeps rules without product rows, whose product and class columns then
        // read as null and match through the wildcard. The validity dates include both end days.
        sql =
            "SELECT FIRST 1 COP.CODPRODUTO, COP.CODCLASSFISCAL, CO.* FROM CONFIG_OPERACOES CO "
            "LEFT JOIN CONFIG_OPERACOES_PRODS COP ON COP.CODCONFIG = CO.CODCONFIG "
            "WHERE CO.SITUACAO = 'A' AND CO.DATAVALIDADEINI <= :HOJE AND CO.DATAVALIDADEFIN >= :HOJE";
        for (std::size_t i = 0; i < criterios.size(); ++i) sql += Condicao(criterios[i], "P" + std::to_string(i));
        sql += kOrdem;
    }

    // The date comes first and the criteria follow, so valores[i] belongs to parameter P(i-1);
    // LerRegra depends on this shift. It also makes the date part of the key.
    std::vector<ParamValue> valores{ParamValue(qwDadosAux.Hoje())};
    for (const TCriterio& c : criterios) valores.push_back(c.Valor);
    const std::string chave = qwLembradas ? ChaveLeitura(sql, valores) : std::string();
    // An empty key means that nothing is kept or that a value has no written form; both cases take
    // the direct read.
    if (!chave.empty()) {
        auto it = qwLembradas->Regras.find(chave);
        if (it == qwLembradas->Regras.end()) {
            TLinhaRegra linha;
            // The rule is read into the kept entry and not into pConfigOper, so the entry holds
            // the row as stored. A lookup that finds no row is kept as well and is not repeated.
            LerRegra(sql, valores, linha, linha.Regra);
            it = qwLembradas->Regras.emplace(chave, std::move(linha)).first;
        }
        // Entries of a std::map do not move when others are added, so this pointer stays valid
        // through later lookups.
        qwLinhaRegra = &it->second;
        // Copied before CompletarRegra changes it: the kept rule must not carry rates that came
        // from a state or flags that came from this document.
        pConfigOper = it->second.Regra;  // the billing call's lookups start from a new rule
    } else {
        // Cleared first so that nothing of the previous row remains. Here the rule goes straight
        // into pConfigOper, which keeps what the caller put in it when no row is found.
        qwUltimaRegra = TLinhaRegra{};
        LerRegra(sql, valores, qwUltimaRegra, pConfigOper);
        qwLinhaRegra = &qwUltimaRegra;
    }
    // Must come after qwLinhaRegra is set, as it reads the two tax flags through that pointer. It
    // runs for kept rules too.
    CompletarRegra(pConfigOper);
    return pConfigOper;
}

// Leaves qwQryAux open on the row it found. Callers read pLinha instead, since a kept lookup does
// not come through here.
void TCalculoFiscal::LerRegra(const std::string& pSql, const std::vector<ParamValue>& pValores, TLinhaRegra& pLinha,
                              TConfigOper& pDestino) {
    qwQryAux.setSql(pSql);
    // The date appears twice in the statement text but is one named parameter, so one value serves
    // both places.
    qwQryAux.param("HOJE").setValue(pValores[0]);
    for (std::size_t i = 1; i < pValores.size(); ++i) qwQryAux.param("P" + std::to_string(i - 1)).setValue(pValores[i]);
    qwQryAux.open();
    if (!qwQryAux.eof()) pDestino.AtribuirColunas(qwQryAux);
    // No row reads every column empty.
    const Query& q = qwQryAux;
    // Only "T" turns the tax on; an empty column or a missing row counts as off.
    pLinha.CalculaICMS = q.field("CALCULAICMS").asString() == "T";
    pLinha.CalculaICMSST = q.field("CALCULAICMSST").asString() == "T";
    TRegraServicos& r = pLinha.Servicos;
    r.VALORMINIMOISS = q.field("SERVICOS_VALORMINIMOISS").asDouble();
    r.RETERIR = q.field("SERVICOS_RETERIR").asString();
    r.VALORMINIMOIR = q.field("SERVICOS_VALORMINIMOIR").asDouble();
    r.PERCIR = q.field("SERVICOS_PERCIR").asDouble();
    r.RETERINSS = q.field("SERVICOS_RETERINSS").asString();
    r.VALORMINIMOINSS = q.field("SERVICOS_VALORMINIMOINSS").asDouble();
    r.PERCINSS = q.field("SERVICOS_PERCINSS").asDouble();
    r.RETERPIS = q.field("SERVICOS_RETERPIS").asString();
    r.VALORMINIMOPIS = q.field("SERVICOS_VALORMINIMOPIS").asDouble();
    // The PIS and COFINS rates come from the rule's general columns, not from ones of the services
    // group like the other rates here.
    r.PERCPIS = q.field("PIS_PERCPIS").asDouble();
    r.RETERCOFINS = q.field("SERVICOS_RETERCOFINS").asString();
    r.VALORMINIMOCOFINS = q.field("SERVICOS_VALORMINIMOCOFINS").asDouble();
    r.PERCCOFINS = q.field("COFINS_PERCCOFINS").asDouble();
    r.RETERCSLL = q.field("SERVICOS_RETERCSLL").asString();
    r.VALORMINIMOCSLL = q.field("SERVICOS_VALORMINIMOCSLL").asDouble();
    r.PERCCSLL = q.field("SERVICOS_PERCCSLL").asDouble();
}

void TCalculoFiscal::CompletarRegra(TConfigOper& c) {
    // The flags come from the row and not from the rule object, so they are also right for a kept
    // lookup, where no query is open.
    const bool calculaICMS = qwLinhaRegra->CalculaICMS;
    const bool calculaICMSST = qwLinhaRegra->CalculaICMSST;
    const bool calculaPartilha = c.CALCULAPARTILHA == "T";
    // Runs before the state rates are applied. With the tax off, the rate stays 0, because the
    // state's ICMS rate below is taken only when the tax is on.
    if (!calculaICMS) c.ICMS_PERCICMS = 0;

    // The counterpart's state rates fill the rule's empty ones.
    const char* texto = nullptr;
    const char* chave = nullptr;
    // The header's columns decide here, not the sender: if CODCLIENTE exists it is used, even when
    // a supplier column exists too. A header with neither is an error, since no state could be
    // found.
    if (qwDSVendas.FindField("CODCLIENTE")) {
        texto =
            "SELECT E.PERCICMS, E.PERCICMS_INTRA, E.PERCICMS_ST, E.PERCFCP FROM CLIENTES X "
            "JOIN CIDADES CI ON CI.CODCIDADE = X.CODCIDADE JOIN ESTADOS E ON E.UF = CI.UF WHERE X.CODCLIENTE = :CODIGO";
        chave = "CODCLIENTE";
    } else if (qwDSVendas.FindField("CODFORNEC")) {
        texto =
            "SELECT E.PERCICMS, E.PERCICMS_INTRA, E.PERCICMS_ST, E.PERCFCP FROM FORNECEDORES X "
            "JOIN CIDADES CI ON CI.CODCIDADE = X.CODCIDADE JOIN ESTADOS E ON E.UF = CI.UF WHERE X.CODFORNEC = :CODIGO";
        chave = "CODFORNEC";
    } else {
        throw platform::db::Error(
            "O documento '" + qwDSVendas.Name() +
            "' não tem cliente (CODCLIENTE) nem fornecedor (CODFORNEC) para as alíquotas do estado");
    }
    // The chosen column is read by name, so the code is that of the current header record.
    const std::int32_t codigo = qwDSVendas.FieldByName(chave).AsInteger();
    TAliquotasEstado estado;
    if (const TAliquotasEstado* l = quenzo::Lembrado(qwLembradas ? &qwLembradas->Estados : nullptr, codigo)) {
        estado = *l;
    } else if (chave == std::string_view("CODCLIENTE")) {
        const quenzo::TClienteOperacao cl = qwDadosAux.Cliente(codigo);
        // Found or not is kept along with the rates, so an unknown counterpart is also read only
        // once in a billing call.
        estado.Achou = cl.TemEstado;
        estado.PERCICMS = cl.PERCICMS;
        estado.PERCFCP = cl.PERCFCP;
        estado.PERCICMS_INTRA = cl.PERCICMS_INTRA;
        estado.PERCICMS_ST = cl.PERCICMS_ST;
        if (qwLembradas) qwLembradas->Estados.emplace(codigo, estado);
    } else {
        auto q = qwDadosAux.Consultas.Obter(texto);
        q->set("CODIGO", codigo).open();
        if (!q->eof()) {
            estado.Achou = true;
            estado.PERCICMS = q->field("PERCICMS").asDouble();
            estado.PERCFCP = q->field("PERCFCP").asDouble();
            estado.PERCICMS_INTRA = q->field("PERCICMS_INTRA").asDouble();
            estado.PERCICMS_ST = q->field("PERCICMS_ST").asDouble();
        }
        if (qwLembradas) qwLembradas->Estados.emplace(codigo, estado);
    }
    // With no state found, the rates stay as the rule gave them, zeros included.
    if (estado.Achou) {
        // A rate above zero in the rule wins. With the tax on, 12 in the rule stays 12 even if the
        // state has 18, while 0 becomes 18. The other rates follow the same pattern under their
        // own flags.
        if (calculaICMS && c.ICMS_PERCICMS <= 0) c.ICMS_PERCICMS = estado.PERCICMS;
        if (calculaPartilha && c.OUTROS_PERCFCP <= 0) c.OUTROS_PERCFCP = estado.PERCFCP;
        if (calculaPartilha && c.PERCICMS_INTRA <= 0) c.PERCICMS_INTRA = estado.PERCICMS_INTRA;
        if (calculaICMSST && c.ICMS_PERCICMSST <= 0) c.ICMS_PERCICMSST = estado.PERCICMS_ST;
        // Depends on the ICMS rate set above. With a rule rate of 12 the credit is 12; with ICMS
        // off that rate is 0, so the credit takes the state's 18.
        if (calculaICMSST && c.ICMS_PERCCREDITOICMSST <= 0)
            c.ICMS_PERCCREDITOICMSST = c.ICMS_PERCICMS > 0 ? c.ICMS_PERCICMS : estado.PERCICMS;
    }
    // The loaded company may be another one when the lookup is called without CarregarDados, hence
    // the comparison. Zero is ruled out because a company without a city is also stored as 0 and
    // would match a header with no company.
    const std::int32_t empresa = qwDSVendas.FieldByName("CODEMPRESA").AsInteger();
    // The company's row read with its city holds it already; else the data access's row (kept there).
    c.ABAT_ICMS_PISCOFINS = empresa != 0 && qwDadosEmpresa.CODEMPRESA == empresa
                                ? qwDadosEmpresa.ABAT_ICMS_PISCOFINS
                                : qwDadosAux.Empresa(empresa).ABAT_ICMS_PISCOFINS;
    const std::string natureza = qwDSVendas.FieldByName("CODNATOPER").AsString();
    c.CALC_CUSTO_ENT = qwDadosAux.Natureza(natureza).CALC_CUSTO_ENT;
    // Set at each lookup, from the rule found and not from the document's type. CalcNFSTrib, the
    // totals and the observations read it afterwards.
    qwCalcNFSTrib = c.TIPOSERVICO == "T";
}

std::string TCalculoFiscal::TipoNatureza(std::string_view pCodNatOper) { return qwDadosAux.Natureza(pCodNatOper).TIPO; }

// Answers from the company of the last CarregarDados, which must have run first.
TEnquadramento TCalculoFiscal::getEnquadramento() { return qwDadosEmpresa.ENQUADRAMENTO; }

}  // namespace billing
