// Sales manifests: the queries the billing asks about a seller's manifest. Every value is bound.
#include "billing/UManifestos_Aux.h"

#include <chrono>
#include <ctime>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/Query.h"

namespace billing {

using platform::db::Query;

namespace {
// The std::tm fields are offsets: tm_year counts from 1900 and tm_mon from 0, so March 2024
// arrives as 124 and 2 and has to be shifted to 2024 and 3. The day is that of the process's local
// time zone.
platform::Date HojeLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return platform::makeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                              static_cast<unsigned>(tm.tm_mday));
}
// Parenthesised once so that it can follow "in" directly in the queries below. They compare it
// with the first five characters of CODNATOPER, so a longer entry would never match.
const std::string kNaturezas = std::string("(") + kNaturezasManifesto + ")";

// Product codes as bound parameters :PR0, :PR1 ...
std::string Lista(const std::vector<std::string>& itens, const char* prefixo) {
    // With prefix PR, three items give ":PR0, :PR1, :PR2". An empty list gives an empty string,
    // and "IN ()" is not valid SQL, so callers check for that first.
    std::string s;
    for (std::size_t i = 0; i < itens.size(); ++i) s += (i ? ", :" : ":") + std::string(prefixo) + std::to_string(i);
    return s;
}
// Counterpart of Lista: it must get the same vector and prefix, and run after setSql, so that each
// placeholder in the text receives its value. The names are passed without the colon.
void Bind(Query& q, const std::vector<std::string>& itens, const char* prefixo) {
    for (std::size_t i = 0; i < itens.size(); ++i) q.set(std::string(prefixo) + std::to_string(i), itens[i]);
}
}  // namespace

// Three queries on one transaction, because the calls nest: DetalharManifesto walks TbAux and then
// TbAux3 while the helpers it calls for each row reopen TbAux2. Using one of the outer two in
// those helpers would cut off the running loop.
TManifestos_Aux::TManifestos_Aux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction)
    : DataBase(pDataBase),
      Transaction(pTransaction),
      TbAux(pDataBase, pTransaction),
      TbAux2(pDataBase, pTransaction),
      TbAux3(pDataBase, pTransaction) {}

// Returns 0 when no manifest qualifies. The latest one is that with the highest NROVENDA, not the
// latest date, and its DATALIMITE_MAN must be today or later by the database server's clock.
std::int32_t TManifestos_Aux::UltimoManifestoVendedor(std::int16_t pCodVendedor) {
    TbAux.close();
    TbAux.setSql("select CODVENDEDOR_EQUIP from VENDEDORES where CODVENDEDOR = :CODVENDEDOR");
    TbAux.set("CODVENDEDOR", static_cast<std::int32_t>(pCodVendedor)).open();
    // A CODVENDEDOR_EQUIP above 0 replaces the given seller for the manifest search; otherwise the
    // search keeps the seller passed in.
    if (!TbAux.eof() && TbAux.fieldAt(0).asInt() > 0)
        pCodVendedor = static_cast<std::int16_t>(TbAux.fieldAt(0).asInt());
    TbAux.close();
    TbAux.setSql(
        "select first 1 V.NRODOCUMENTO from VENDAS V where V.NRODOCUMENTO is not null and coalesce(V.NRORECARGA, 0) <= "
        "0 and substring(V.CODNATOPER from 1 for 5) in " +
        kNaturezas +
        " and V.CODVENDEDOR = :CODVENDEDOR and V.DATALIMITE_MAN >= CURRENT_DATE and V.SITUACAO = 'I' order by "
        "V.NROVENDA desc");
    TbAux.set("CODVENDEDOR", static_cast<std::int32_t>(pCodVendedor)).open();
    const std::int32_t r = TbAux.eof() ? 0 : TbAux.fieldAt(0).asInt();
    TbAux.close();
    return r;
}

// NroManifesto and CodEmpresa must be set beforehand. The seller is matched as given, without the
// CODVENDEDOR_EQUIP lookup of UltimoManifestoVendedor. A manifest that is not found counts as not
// closed.
bool TManifestos_Aux::Fechado(std::int32_t pCodVendedor) {
    TbAux.close();
    TbAux.setSql(
        "select V.FECHAMENTO from VENDAS V where V.NRODOCUMENTO = :NROMANIFESTO and V.CODEMPRESA = :CODEMPRESA and "
        "SUBSTRING(V.CODNATOPER FROM 1 FOR 5) IN " +
        kNaturezas + " and V.CODVENDEDOR = :CODVENDEDOR ");
    TbAux.set("NROMANIFESTO", NroManifesto).set("CODEMPRESA", CodEmpresa).set("CODVENDEDOR", pCodVendedor).open();
    const bool r = !TbAux.eof() && TbAux.fieldAt(0).asString() == "T";
    TbAux.close();
    return r;
}

// Builds only the SQL text, which relies on the alias VP; each query that includes it must also
// call Bind with the same list. Two products give " and VP.CODPRODUTO IN (:PR0, :PR1) ", and an
// empty list means no restriction.
std::string TManifestos_Aux::FiltroProdutos(const std::vector<std::string>& pProdutos, Query& /*q*/) {
    return pProdutos.empty() ? "" : " and VP.CODPRODUTO IN (" + Lista(pProdutos, "PR") + ") ";
}

// Works in two passes: first the products loaded on the manifest itself, then those that came only
// through a recharge. NroManifesto and CodEmpresa must be set first. The result refers to the
// member list, so the next call replaces its contents.
const std::vector<TManifestoDetalhe>& TManifestos_Aux::DetalharManifesto(const std::vector<std::string>& pProdutos) {
    const std::string filtro = FiltroProdutos(pProdutos, TbAux);
    TbAux.close();
    TbAux.setSql(
        "select distinct VP.CODPRODUTO, PR.PRODUTO, V.DATAEMISSAONF, V.DATAFECHAMENTO, sum(VP.QTDE) QTDEMANIF from "
        "VENDAS V join VENDAS_PRODS VP on VP.NROVENDA = V.NROVENDA join PRODUTOS PR on PR.CODPRODUTO = VP.CODPRODUTO "
        "where V.NRODOCUMENTO = :NROMANIFESTO and V.CODEMPRESA = :CODEMPRESA and substring(V.CODNATOPER from 1 for 5) "
        "in " +
        kNaturezas + filtro + " group by 1,2,3,4 order by 1,2");
    TbAux.set("NROMANIFESTO", NroManifesto).set("CODEMPRESA", CodEmpresa);
    Bind(TbAux, pProdutos, "PR");
    TbAux.open();
    // The period is read from the first row before the loop moves on. If the manifest has no rows,
    // both ends stay 0 and products added by the recharge pass get an average of 0.
    double inicio = 0, fim = 0;
    if (!TbAux.eof()) {
        inicio = platform::toPascalDateTime(TbAux.field("DATAEMISSAONF").asTimestamp());
        const auto fech = TbAux.field("DATAFECHAMENTO");
        const double f = fech.isNull() ? 0 : platform::toPascalDateTime(fech.asTimestamp());
        // Hoje, when set, stands in for the current day. The day matters only while there is no
        // closing date, since an open manifest's period runs up to it.
        const platform::Date hoje = Hoje ? *Hoje : HojeLocal();
        fim = f > 0 ? f : platform::toPascalDateTime(platform::Timestamp(hoje));
    }
    // Needs the quantities filled in first. With 100 loaded, 20 recharged, 10 returned, 60 sold, 5
    // exchanged, 3 given as bonus and 2 others, Saldo is 40 and SaldoParaRetorno is 50: the second
    // leaves returns out. Over 10 days the daily average is 60 / 10 = 6; a period of zero or
    // negative length gives 0 instead of a division.
    auto completar = [&](TManifestoDetalhe& d) {
        d.Saldo = d.QtdeCarga + d.QtdeRec - d.QtdeRet - d.QtdeVend - d.QtdeTroca - d.QtdeBonif - d.QtdeOutros;
        d.SaldoParaRetorno = d.QtdeCarga + d.QtdeRec - d.QtdeVend - d.QtdeTroca - d.QtdeBonif - d.QtdeOutros;
        d.MediaDiariaVendas = fim - inicio > 0 ? d.QtdeVend / (fim - inicio) : 0;
        d.DataUltimaVenda = DataUltimaVendaProduto(d.CodProduto);
    };
    DetalheManifesto.clear();
    for (; !TbAux.eof(); TbAux.next()) {
        TManifestoDetalhe d;
        d.CodProduto = TbAux.field("CODPRODUTO").asString();
        d.Produto = TbAux.field("PRODUTO").asString();
        // A positive SemNroCarga counts the load as 0, but the product is still listed with its
        // other quantities.
        d.QtdeCarga = SemNroCarga > 0 ? 0 : TbAux.field("QTDEMANIF").asDouble();
        d.QtdeVend = QtdeManifestoPorTipo("VEND", d.CodProduto);
        d.QtdeBonif = QtdeManifestoPorTipo("BONIF", d.CodProduto);
        d.QtdeTroca = QtdeManifestoPorTipo("TROCA", d.CodProduto);
        d.QtdeRet = QtdeManifestoPorTipo("RET", d.CodProduto);
        d.QtdeRec = QtdeManifestoPorTipo("REC", d.CodProduto);
        d.QtdeOutros = QtdeManifestoPorTipo("OUT", d.CodProduto);
        completar(d);
        DetalheManifesto.push_back(std::move(d));
    }
    TbAux.close();
    // Fixed before the second pass appends, so the duplicate check looks only at the first pass's
    // rows. The rows of the second query are already grouped by product and need no check among
    // themselves.
    const std::size_t doManifesto = DetalheManifesto.size();
    TbAux3.close();
    TbAux3.setSql(
        "select distinct VP.CODPRODUTO, PR.PRODUTO, sum(VP.QTDE) QTDEREC from VENDAS V join VENDAS_PRODS VP on "
        "VP.NROVENDA = V.NROVENDA join PRODUTOS PR on PR.CODPRODUTO = VP.CODPRODUTO where V.NRORECARGA = :NROMANIFESTO "
        "and V.CODEMPRESA = :CODEMPRESA and V.SITUACAO not in ('C', 'G') " +
        filtro + " group by 1,2 order by 1,2");
    TbAux3.set("NROMANIFESTO", NroManifesto).set("CODEMPRESA", CodEmpresa);
    Bind(TbAux3, pProdutos, "PR");
    TbAux3.open();
    for (; !TbAux3.eof(); TbAux3.next()) {
        const std::string cod = TbAux3.fieldAt(0).asString();
        bool achado = false;
        for (std::size_t i = 0; i < doManifesto; ++i) achado = achado || DetalheManifesto[i].CodProduto == cod;
        // The product already got its recharged quantity in the first pass through the "REC" type;
        // adding it again would list it twice.
        if (achado) continue;
        TManifestoDetalhe d;
        d.CodProduto = cod;
        d.Produto = TbAux3.fieldAt(1).asString();
        d.QtdeRec = TbAux3.fieldAt(2).asDouble();
        d.QtdeVend = QtdeManifestoPorTipo("VEND", cod);
        d.QtdeBonif = QtdeManifestoPorTipo("BONIF", cod);
        d.QtdeTroca = QtdeManifestoPorTipo("TROCA", cod);
        d.QtdeRet = QtdeManifestoPorTipo("RET", cod);
        d.QtdeOutros = QtdeManifestoPorTipo("OUT", cod);
        completar(d);
        DetalheManifesto.push_back(std::move(d));
    }
    TbAux3.close();
    return DetalheManifesto;
}

// Runs on TbAux2 and closes it before returning, so it can be called while TbAux or TbAux3 is
// being read. An unknown type returns 0 without running a query.
double TManifestos_Aux::QtdeManifestoPorTipo(std::string_view pTipo, const std::string& pCodProduto) {
    const std::string comum =
        " V.NROMANIFESTO = :NROMANIFESTO and VP.CODPRODUTO = :CODPRODUTO and V.CODEMPRESA = :CODEMPRESA ";
    // Ends in an open "and" that the VEND and OUT branches complete with opposite EMITEDUPL tests.
    // The substring takes characters 3 to 5, so '5.910' and '6.910' both yield '910'; those sales
    // are left to BONIF.
    const std::string vendas =
        "select SUM(VP.QTDE) from VENDAS V left join VENDAS_PRODS VP on VP.NROVENDA = V.NROVENDA left join PEDIDOS P "
        "on P.NROVENDA = V.NROVENDA left join NATOPERACAO N on N.CODNATOPER = V.CODNATOPER where" +
        comum +
        " and V.SITUACAO not in ('C', 'G') and V.TIPONOTA = 'S' and substring(V.CODNATOPER from 3 for 3) <> '910' and "
        "P.TIPO <> 'T' and ";
    // TROCA adds two sources: TROCAS rows, and orders of type 'T' whose sale is on the manifest.
    // The sales text above excludes type 'T', so these orders are not counted as sales too. "union
    // all" matters: two equal sums of 5 must give 10, where a plain union would merge them into 5.
    std::string sql;
    if (pTipo == "VEND") sql = vendas + "N.EMITEDUPL = 'T'";
    else if (pTipo == "OUT") sql = vendas + "N.EMITEDUPL <> 'T'";
    else if (pTipo == "BONIF")
        sql = "select SUM(VP.QTDE) from VENDAS V join VENDAS_PRODS VP on V.NROVENDA = VP.NROVENDA where" + comum +
              " and V.SITUACAO not in ('C', 'G') and V.TIPONOTA = 'S' and substring(V.CODNATOPER from 3 for 3) = '910'";
    else if (pTipo == "RET")
        sql = "select SUM(VP.QTDE) from VENDAS V join VENDAS_PRODS VP on V.NROVENDA = VP.NROVENDA where" + comum +
              " and V.SITUACAO not in ('C', 'G') and V.TIPONOTA = 'E'";
    else if (pTipo == "REC") {
        // Recharges point to the manifest through NRORECARGA rather than NROMANIFESTO, hence a
        // full condition here in place of the shared one.
        sql =
            "select SUM(VP.QTDE) from VENDAS V join VENDAS_PRODS VP on V.NROVENDA = VP.NROVENDA where V.NRORECARGA = "
            ":NROMANIFESTO and VP.CODPRODUTO = :CODPRODUTO and V.CODEMPRESA = :CODEMPRESA and V.SITUACAO not in "
            "('C', 'G')";
        // Leaves out the listed recharge sales. The clause is added only when there are any, since
        // an empty "not in ()" would not parse.
        if (!SemNroRecarga.empty()) {
            sql += " and V.NROVENDA not in (";
            for (std::size_t i = 0; i < SemNroRecarga.size(); ++i) sql += (i ? ", :SR" : ":SR") + std::to_string(i);
            sql += ")";
        }
    } else if (pTipo == "TROCA")
        sql =
            "select sum(L.QTDE) from (select SUM(T.QTDE) QTDE from TROCAS T join PEDIDOS P on T.NROPEDIDO = "
            "P.NROPEDIDO where T.NROMANIFESTO = :NROMANIFESTO and P.CODEMPRESA = :CODEMPRESA and T.CODPRODUTO = "
            ":CODPRODUTO union all select SUM(PP.QTDE) QTDE from PEDIDOS P join PED_PRODS PP on P.NROPEDIDO = "
            "PP.NROPEDIDO join VENDAS V on P.NROVENDA = V.NROVENDA where V.NROMANIFESTO = :NROMANIFESTO and "
            "PP.CODPRODUTO = :CODPRODUTO and V.CODEMPRESA = :CODEMPRESA and V.SITUACAO not in ('C', 'G') and "
            "V.TIPONOTA = 'S' and substring(V.CODNATOPER from 3 for 3) <> '910' and P.TIPO = 'T' and P.SITUACAO <> "
            "4) L";
    else return 0;
    TbAux2.close();
    TbAux2.setSql(sql);
    TbAux2.set("NROMANIFESTO", NroManifesto).set("CODPRODUTO", pCodProduto).set("CODEMPRESA", CodEmpresa);
    // Only the REC text contains the :SR parameters, numbered in the same order as when the text
    // was built.
    if (pTipo == "REC")
        for (std::size_t i = 0; i < SemNroRecarga.size(); ++i) TbAux2.set("SR" + std::to_string(i), SemNroRecarga[i]);
    TbAux2.open();
    const double r = TbAux2.eof() ? 0 : TbAux2.fieldAt(0).asDouble();
    TbAux2.close();
    return r;
}

// Empty when the product has no matching sale or the date is null. Sales are chosen here by
// CODNATOPER codes, not by EMITEDUPL as for VEND, so the date can be empty although QtdeVend is
// above 0.
std::optional<platform::Timestamp> TManifestos_Aux::DataUltimaVendaProduto(const std::string& pCodProduto) {
    TbAux2.close();
    TbAux2.setSql(
        " select first 1 V.DATAEMISSAONF  from VENDAS V  join VENDAS_PRODS VP on VP.NROVENDA = V.NROVENDA  where "
        "V.NROMANIFESTO = :NROMANIFESTO and V.SITUACAO not in ('C', 'G') and V.TIPONOTA <> 'E' and "
        "substring(V.CODNATOPER from 1 for 5) in ('5.104', '6.104', '5.405', '6.405', '5.102', '6.102') and "
        "V.CODEMPRESA = :CODEMPRESA and VP.CODPRODUTO = :CODPRODUTO  order by V.DATAEMISSAONF desc ");
    TbAux2.set("NROMANIFESTO", NroManifesto).set("CODEMPRESA", CodEmpresa).set("CODPRODUTO", pCodProduto).open();
    std::optional<platform::Timestamp> r;
    if (!TbAux2.eof() && !TbAux2.fieldAt(0).isNull()) r = TbAux2.fieldAt(0).asTimestamp();
    TbAux2.close();
    return r;
}

const std::vector<TManifestoCobranca>& TManifestos_Aux::CobrancasManifesto(std::optional<platform::Date> pDataIni,
                                                                           std::optional<platform::Date> pDataFin) {
    if (NroManifesto <= 0) throw platform::Exception("[AVISO] Falta informar o nro do manifesto");
    std::string filtro;
    // One date alone leaves the other end open. With neither, payments count from the date of the
    // manifest's own sale; if that sale is not found the subquery is null and no payment matches.
    if (pDataIni || pDataFin) {
        if (pDataIni) filtro += " and CP.DATAPAGTO >= :DATAINI";
        if (pDataFin) filtro += " and CP.DATAPAGTO <= :DATAFIN";
    } else {
        filtro =
            " and CP.DATAPAGTO >= (select first 1 V.DATA from VENDAS V where V.NRODOCUMENTO = :NROMANIFESTO and "
            "substring(V.CODNATOPER from 1 for 5) in " +
            kNaturezas + " and V.CODEMPRESA = :CODEMPRESA)";
    }
    TbAux.close();
    // A payment's own manifest number takes precedence over its receivable's: 50 on the payment
    // and 40 on the receivable counts for 50, while 0 or null falls back to 40. The coalesce calls
    // keep a null expense or interest from turning the whole amount null.
    TbAux.setSql(
        "select PO.DESCRICAO PORTADOR, PO.CODPORTADOR, SUM(CP.VALOR + coalesce(CP.VALDESPESAS, 0) + "
        "coalesce(CP.VALORJUROS, 0)) VALOR from CONTASRECEBER CR join CONTASRECEBER_PAGTO CP on CR.NROLANCTO = "
        "CP.NROLANCTO join PORTADORES PO on CP.CODPORTADOR = PO.CODPORTADOR where (case when coalesce(CP.NROMANIFESTO, "
        "0) > 0 then CP.NROMANIFESTO else CR.NROMANIFESTO end) = :NROMANIFESTO" +
        filtro + " group by 1, 2");
    TbAux.set("NROMANIFESTO", NroManifesto);
    if (pDataIni) TbAux.set("DATAINI", *pDataIni);
    if (pDataFin) TbAux.set("DATAFIN", *pDataFin);
    // The parameter exists only in the default filter, so it is bound only when the text contains
    // it.
    if (TbAux.hasParam("CODEMPRESA")) TbAux.set("CODEMPRESA", CodEmpresa);
    TbAux.open();
    ListaCobrancas.clear();
    for (; !TbAux.eof(); TbAux.next()) {
        TManifestoCobranca m;
        m.CodPortador = static_cast<std::int16_t>(TbAux.field("CODPORTADOR").asInt());
        m.Portador = TbAux.field("PORTADOR").asString();
        m.Valor = TbAux.field("VALOR").asDouble();
        ListaCobrancas.push_back(std::move(m));
    }
    TbAux.close();
    return ListaCobrancas;
}

// Goes through CobrancasManifesto, so its manifest number check and default period apply, and
// ListaCobrancas is replaced as well.
const std::vector<TManifestoPortador>& TManifestos_Aux::PortadoresManifesto(std::optional<platform::Date> pDataIni,
                                                                            std::optional<platform::Date> pDataFin) {
    // The per-carrier sums of the manifest's collections.
    ListaPortadores = CobrancasManifesto(pDataIni, pDataFin);
    return ListaPortadores;
}

// Uses the number passed in, not NroManifesto. Surrounding blanks are removed first, so a text of
// blanks only raises the same exception as an empty one; a manifest that is not found gives 0.
double TManifestos_Aux::SaldoACobrar(std::string_view pNroManifesto) {
    const std::string nro = platform::text::trim(pNroManifesto);
    if (nro.empty()) throw platform::Exception("[AVISO] Falta informar o nro do manifesto");
    TbAux.close();
    TbAux.setSql(
        "select first 1 V.VLCOBRANCAANT from VENDAS V where V.NRODOCUMENTO = CAST(:NRO AS VARCHAR(20)) and "
        "substring(V.CODNATOPER from 1 for 5) in " +
        kNaturezas);
    TbAux.set("NRO", nro).open();
    const double r = TbAux.eof() ? 0 : TbAux.fieldAt(0).asDouble();
    TbAux.close();
    return r;
}

}  // namespace billing
