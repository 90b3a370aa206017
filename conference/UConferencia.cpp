/*
 * Runs the life of an order conference: starting it creates a lot and ties the selected orders to
 * it, processing it compares what was read with what was ordered, and restarting it frees the
 * orders again. A selection is one order, a romaneio or a load lot, and the validation functions
 * turn a broken rule into a ZeltoException code before anything is written. The operations share
 * the session's single query, so each result is closed before the next statement is set.
 * Operations that write commit once, at their end, so an exception on the way leaves their changes
 * uncommitted.
 */
#include "conference/UConferencia.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include <date/tz.h>

#include "conference/UFuncoesConf.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/DateTime.h"

namespace drapel {

using platform::db::Query;

namespace {

// The order with its conference and the conference's cut.
constexpr const char* kPedidoComConferencia =
    "SELECT P.NROPEDIDO, P.NROLOTECONF, P.SITCONFERENCIA, P.SITUACAO, P.PADRAO_PEDIDO, P.NROMANIFESTO, "
    "C.CODUSUARIO, C.SITUACAO AS SITLOTE, CP.SITUACAO AS SITCORTE "
    "FROM PEDIDOS P "
    "LEFT JOIN CONFERENCIAS C ON C.NROLOTE = P.NROLOTECONF "
    "LEFT JOIN CORTEPED CP ON CP.NROCORTE = C.NROCORTE ";

// The first broken rule wins, so the order of the checks is part of the answer. An order not yet
// started has lot 0: naming lot 7 for it gives 18, and only a call without a lot gets as far as
// 15. The user is compared after the lot check because CODUSUARIO comes from the lot's row, which
// an order without a lot does not have.
void ValidarUmPedido(Query& ds, int32_t nro, bool verificarConferido, bool iniciando, int32_t codUsuario,
                     int32_t lote) {
    if (nro <= 0) throw ZeltoException(42);
    ds.close();
    ds.setSql(std::string(kPedidoComConferencia) + "WHERE P.NROPEDIDO = :NRO");
    ds.set("NRO", nro);
    ds.open();
    if (ds.eof()) throw ZeltoException(12);
    const int32_t loteConf = ds.field("NROLOTECONF").asInt();
    if (lote > 0 && lote != loteConf) throw ZeltoException(18);
    if (!iniciando && loteConf == 0) throw ZeltoException(15);
    if (verificarConferido && ds.field("SITCONFERENCIA").asString() == "C") throw ZeltoException(35);
    if (verificarConferido && ds.field("SITCORTE").asString() == "P") throw ZeltoException(53);
    if (iniciando && loteConf > 0) throw ZeltoException(13);
    if (!iniciando && ds.field("CODUSUARIO").asInt() != codUsuario) throw ZeltoException(16);
    const int32_t situacao = ds.field("SITUACAO").asInt();
    if (situacao != 1 && situacao != 2) throw ZeltoException(39);
    if (ds.field("PADRAO_PEDIDO").asString() == "R" || ds.field("NROMANIFESTO").asInt() > 0) throw ZeltoException(40);
    ds.close();
}

// Romaneio and load lot: the rules in order, each over every order of the selection.
void ValidarLista(Query& ds, int32_t nro, int32_t tipo, bool verificarConferido, bool iniciando, int32_t lote) {
    // Built before the query, so that a number below 1 is refused without reading the database.
    TJuizDaLista juiz(nro, tipo, verificarConferido, iniciando, lote);
    ds.close();
    ds.setSql("SELECT NROLOTECONF, SITUACAO, SITCORTE FROM CONF_LISTA_PEDIDOS(:TIPO, :NRO)");
    ds.set("TIPO", tipo).set("NRO", nro);
    // The rows only feed the judge; the verdict waits until the last one, because a rule earlier
    // in the order may be broken by a later row.
    for (auto& r : ds.rows())
        juiz.Linha(r.field("NROLOTECONF").asInt(), r.field("SITUACAO").asString(), r.field("SITCORTE").asString());
    ds.close();
    juiz.Julgar();
}

// A factor that is missing, null or 0 counts as 1.
double Fator(const platform::db::Field& f) {
    const double v = f.asDouble();
    return v == 0 ? 1.0 : v;
}

// The service host's local date and time (UTC when it has no zone).
platform::Timestamp Agora() {
    const auto agora = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // Starts out as UTC, so that a time zone lookup that throws leaves a usable value behind.
    std::chrono::seconds local = agora.time_since_epoch();
    try {
        local = date::current_zone()->to_local(agora).time_since_epoch();
    } catch (const std::exception&) {}
    return platform::Timestamp(local);
}

}  // namespace

// The caller chooses the code, since the same refusal is reported as 17 by some operations and as
// 34 by others.
void ExigirPermissao(TSessaoConf& s, const char* pModulo, const char* pTipo, int32_t pCod) {
    if (!s.Possui(pModulo, pTipo)) throw ZeltoException(pCod);
}

// Runs a statement with a single integer parameter and returns what execute reports. It does not
// commit; that stays with the calling operation.
std::uint64_t Executar(Query& pQuery, const char* pSql, const char* pParametro, int32_t pValor) {
    pQuery.close();
    pQuery.setSql(pSql);
    pQuery.set(pParametro, pValor);
    return pQuery.execute();
}

// Compares at four decimal places, so that noise from adding and converting doubles is no
// difference: 0.1 + 0.2 and 0.3 both become 3000. A gap from 1 to 1.0001 still counts, as 10000
// against 10001.
bool QtdesIguais(double a, double b) { return std::llround(a * 10000.0) == std::llround(b * 10000.0); }

// A type outside the three known ones is answered with 12, the same code as an order that does not
// exist.
void ValidarPedido(Query& pDataSet, int32_t pNro, int32_t pTipo, bool pVerificarConferido, bool pIniciando,
                   int32_t pCodUsuario, int32_t pLote) {
    switch (pTipo) {
        case kTipoPedido: ValidarUmPedido(pDataSet, pNro, pVerificarConferido, pIniciando, pCodUsuario, pLote); return;
        case kTipoRomaneio:
        case kTipoLoteCarga: ValidarLista(pDataSet, pNro, pTipo, pVerificarConferido, pIniciando, pLote); return;
        default: throw ZeltoException(12);
    }
}

// Judges a romaneio or load lot fed row by row: construct it, call Linha for each order, then
// Julgar once. The kind only selects between paired codes, such as 46 for a romaneio and 47 for a
// load lot when the number is below 1.
TJuizDaLista::TJuizDaLista(int32_t pNro, int32_t pTipo, bool pVerificarConferido, bool pIniciando, int32_t pLote)
    : qwRomaneio(pTipo == kTipoRomaneio),
      qwVerificarConferido(pVerificarConferido),
      qwIniciando(pIniciando),
      qwLote(pLote) {
    if (pNro <= 0) throw ZeltoException(qwRomaneio ? 46 : 47);
}

// Collects facts and throws nothing. Each flag, once set, stays set, so the order of the rows does
// not affect the verdict.
void TJuizDaLista::Linha(int32_t pLoteDoPedido, std::string_view pSituacao, std::string_view pSitCorte) {
    qwVazia = false;
    qwLoteFinalizado = qwLoteFinalizado || pSituacao == "F";
    qwCortePendente = qwCortePendente || pSitCorte == "P";
    qwComLote = qwComLote || pLoteDoPedido > 0;  // null: 0
    // Also set when no lot was named and the order has one; Julgar consults it only for a lot
    // above 0. With lot 7 named, orders in lots 7, 7 and 9 set it and lead to 18.
    qwOutroLote = qwOutroLote || pLoteDoPedido != qwLote;
}

// Applies the rules in a fixed order over the whole selection. If one order's lot is finished and
// another order belongs to a different lot, a call that verifies conferred orders reports the
// finished lot (51 or 50), not 18.
void TJuizDaLista::Julgar() const {
    if (qwVazia) throw ZeltoException(qwRomaneio ? 48 : 49);
    if (qwVerificarConferido && qwLoteFinalizado) throw ZeltoException(qwRomaneio ? 51 : 50);
    if (qwVerificarConferido && qwCortePendente) throw ZeltoException(53);
    if (qwIniciando && qwComLote) throw ZeltoException(13);
    if (qwLote > 0 && qwOutroLote) throw ZeltoException(18);
}

// The lists are sorted by order number, so the first element, whose lot stands for the selection
// in LocalizarNroConferencia and ReiniciarConferencia, is the lowest-numbered order. An unknown
// type gives an empty list instead of an error.
std::vector<TPedidoSelecao> PedidosDaSelecao(Query& pDataSet, int32_t pNro, int32_t pTipo) {
    pDataSet.close();
    switch (pTipo) {
        case kTipoPedido: pDataSet.setSql("SELECT NROPEDIDO, NROLOTECONF FROM PEDIDOS WHERE NROPEDIDO = :NRO"); break;
        case kTipoRomaneio:
            pDataSet.setSql(
                "SELECT P.NROPEDIDO, P.NROLOTECONF FROM ROMANEIO_PED_DST R "
                "JOIN PEDIDOS P ON P.NROPEDIDO = R.NROPEDIDO WHERE R.NROROMANEIO = :NRO ORDER BY P.NROPEDIDO");
            break;
        case kTipoLoteCarga:
            pDataSet.setSql("SELECT NROPEDIDO, NROLOTECONF FROM PEDIDOS WHERE NROLOTECARGA = :NRO ORDER BY NROPEDIDO");
            break;
        default: return {};
    }
    pDataSet.set("NRO", pNro);
    std::vector<TPedidoSelecao> pedidos;
    for (auto& r : pDataSet.rows()) pedidos.push_back({r.field("NROPEDIDO").asInt(), r.field("NROLOTECONF").asInt()});
    pDataSet.close();
    return pedidos;
}

std::vector<int32_t> PedidosDoLote(Query& pDataSet, int32_t pLote) {
    pDataSet.close();
    pDataSet.setSql("SELECT NROPEDIDO FROM PEDIDOS WHERE NROLOTECONF = :LOTE ORDER BY NROPEDIDO");
    pDataSet.set("LOTE", pLote);
    std::vector<int32_t> pedidos;
    for (auto& r : pDataSet.rows()) pedidos.push_back(r.field("NROPEDIDO").asInt());
    pDataSet.close();
    return pedidos;
}

// Lists the lot's order items first and its TROCAS rows after them, the latter marked by the final
// true. The left joins keep items whose product or unit has no matching row.
std::vector<TItemLote> ItensDoLote(Query& pDataSet, int32_t pLote) {
    std::vector<TItemLote> itens;
    pDataSet.close();
    pDataSet.setSql(
        "SELECT I.NROPEDIDO, I.CODPRODUTO, I.DESCRICAO, I.QTDE, I.QTDELIDA, "
        "FI.FATOR AS FATORITEM, FP.FATOR AS FATORPROD "
        "FROM PEDIDOS P "
        "JOIN PED_PRODS I ON I.NROPEDIDO = P.NROPEDIDO "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = I.CODPRODUTO "
        "LEFT JOIN PRODUTOS_UNCONV FI ON FI.CODPRODUTO = I.CODPRODUTO AND FI.UN = I.UN "
        "LEFT JOIN PRODUTOS_UNCONV FP ON FP.CODPRODUTO = I.CODPRODUTO AND FP.UN = PR.UN "
        "WHERE P.NROLOTECONF = :LOTE ORDER BY I.NROPEDIDO, I.NROITEM");
    pDataSet.set("LOTE", pLote);
    for (auto& r : pDataSet.rows()) {
        // Converts from the item's unit to the product's own. For an item in boxes of factor 12
        // and a product unit of factor 1, 2 ordered and 1 read become 24 and 12. The TROCAS
        // quantities below are taken as stored.
        const double fator = Fator(r.field("FATORITEM")) / Fator(r.field("FATORPROD"));
        itens.push_back({r.field("NROPEDIDO").asInt(), r.field("CODPRODUTO").asInt(), r.field("DESCRICAO").asString(),
                         r.field("QTDE").asDouble() * fator, r.field("QTDELIDA").asDouble() * fator, false});
    }
    pDataSet.close();
    pDataSet.setSql(
        "SELECT T.NROPEDIDO, T.CODPRODUTO, PR.PRODUTO, T.QTDE, T.QTDELIDA "
        "FROM PEDIDOS P "
        "JOIN TROCAS T ON T.NROPEDIDO = P.NROPEDIDO "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = T.CODPRODUTO "
        "WHERE P.NROLOTECONF = :LOTE ORDER BY T.NROTROCA, T.CODPRODUTO");
    pDataSet.set("LOTE", pLote);
    for (auto& r : pDataSet.rows())
        itens.push_back({r.field("NROPEDIDO").asInt(), r.field("CODPRODUTO").asInt(), r.field("PRODUTO").asString(),
                         r.field("QTDE").asDouble(), r.field("QTDELIDA").asDouble(), true});
    pDataSet.close();
    return itens;
}

// Expects one entry per product, already summed. With 5 of 10 read for one product and 3 of 3 for
// another, there is one complete and one partial, so the answer is "P". An empty list satisfies
// the first comparison, 0 == 0, and gives "C".
std::string SituacaoDoPedido(const std::vector<TProdutoPedido>& pProdutos) {
    std::size_t parciais = 0, naoLidos = 0, completos = 0;
    for (const auto& p : pProdutos) {
        const bool iguais = QtdesIguais(p.qtde, p.qtdelida);
        if (iguais) ++completos;
        // A product with nothing ordered and nothing read counts as both complete and unread.
        // Reading more than was ordered counts as partial, since the quantities differ.
        if (QtdesIguais(p.qtdelida, 0)) ++naoLidos;
        else if (p.qtdelida > 0 && !iguais) ++parciais;
    }
    if (completos == pProdutos.size()) return "C";
    if (naoLidos == pProdutos.size()) return "N";
    if (parciais > 0) return "P";
    return "N";
}

// A dry run of the start: it validates with the same flags as IniciarConferencia and writes
// nothing, so code 1 means the selection could be started at that moment. The permission asked for
// is a different one.
std::string VerificarConferencia(TSessaoConf& s, const PedidosVO& p) {
    Query& ds = s.DataSet();
    ExigirPermissao(s, "ALT_CONF_PED", "S", 34);
    ValidarPedido(ds, p.nro, p.tipo, true, true, s.CodUsuario(), p.nroloteconf);
    return RetornoJSON(1, "Conferência não iniciada");
}

std::string IniciarConferencia(TSessaoConf& s, const PedidosVO& p) {
    Query& ds = s.DataSet();
    ExigirPermissao(s, "CONFERENCIAS", "I", 17);
    ValidarPedido(ds, p.nro, p.tipo, true, true, s.CodUsuario(), p.nroloteconf);
    const auto pedidos = PedidosDaSelecao(ds, p.nro, p.tipo);

    // A sequence value is not given back when the transaction fails, so a start that is refused
    // further on leaves a gap in the lot numbers.
    ds.setSql("SELECT NEXT VALUE FOR GEN_CONFERENCIAS_NROLOTE AS LOTE FROM RDB$DATABASE");
    ds.open();
    const int32_t lote = ds.field("LOTE").asInt();
    ds.close();

    // Read once, so that the stored date and time belong to the same instant even around midnight.
    const platform::Timestamp agora = Agora();
    ds.setSql(
        "INSERT INTO CONFERENCIAS (NROLOTE, DATA, HORA, SITUACAO, CODUSUARIO, CONFERINDO) "
        "VALUES (:LOTE, :DATA, :HORA, 'A', :CODUSUARIO, 'T')");
    ds.set("LOTE", lote).set("DATA", platform::dateOf(agora)).set("CODUSUARIO", s.CodUsuario());
    ds.param("HORA").setTime(platform::timeOf(agora));
    ds.execute();

    // Only orders still without a lot: a device that started the same orders a moment ago wins.
    ds.setSql(
        "UPDATE PEDIDOS SET NROLOTECONF = :LOTE, SITCONFERENCIA = 'N' "
        "WHERE NROPEDIDO = :NRO AND COALESCE(NROLOTECONF, 0) = 0");
    for (const auto& pedido : pedidos) {
        ds.set("LOTE", lote).set("NRO", pedido.nropedido);
        // No row updated means the order got a lot after the validation. Throwing here skips the
        // commit, so neither the new lot nor the orders already updated in this loop are kept.
        if (ds.execute() == 0) throw ZeltoException(13);
    }
    s.Transaction().commit();
    return RetornoJSON(1, "Conferência iniciada com sucesso");
}

// The lot number travels as text in the message of the answer. Conferred orders are accepted as
// well, because that check is switched off. A single order without a lot fails with 15 in the
// validation, while a romaneio or load lot without one is answered "0".
std::string LocalizarNroConferencia(TSessaoConf& s, const PedidosVO& p) {
    Query& ds = s.DataSet();
    ValidarPedido(ds, p.nro, p.tipo, false, false, s.CodUsuario(), p.nroloteconf);
    const auto pedidos = PedidosDaSelecao(ds, p.nro, p.tipo);
    return RetornoJSON(1, std::to_string(pedidos.empty() ? 0 : pedidos.front().nroloteconf));
}

std::string ReiniciarConferencia(TSessaoConf& s, const PedidosVO& p) {
    Query& ds = s.DataSet();
    ExigirPermissao(s, "ALT_CONF_PED", "S", 34);
    ValidarPedido(ds, p.nro, p.tipo, true, false, s.CodUsuario(), p.nroloteconf);
    const auto selecao = PedidosDaSelecao(ds, p.nro, p.tipo);
    const int32_t lote = selecao.empty() ? 0 : selecao.front().nroloteconf;
    // A romaneio or load lot that was never started has nothing to restart.
    if (lote <= 0) throw ZeltoException(15);

    // The items of every order the lot frees are cleared, also of orders of the lot outside the
    // selection, so that a new lot of any of them starts clean.
    std::vector<int32_t> pedidos = PedidosDoLote(ds, lote);
    // Adds the selected orders that the lot does not hold. With a lot of orders 10 and 11 and a
    // selection of 11 and 12, the list becomes 10, 11, 12.
    for (const auto& pedido : selecao)
        if (std::find(pedidos.begin(), pedidos.end(), pedido.nropedido) == pedidos.end())
            pedidos.push_back(pedido.nropedido);

    Executar(ds, "UPDATE CONFERENCIAS SET CONFERINDO = 'F' WHERE NROLOTE = :LOTE", "LOTE", lote);
    // PedidosDoLote has to run before this update, which erases the link it searches by.
    Executar(ds, "UPDATE PEDIDOS SET NROLOTECONF = NULL, SITCONFERENCIA = 'N' WHERE NROLOTECONF = :LOTE", "LOTE", lote);
    for (int32_t nro : pedidos)
        Executar(ds, "UPDATE PED_PRODS SET CONFERIDO = 'F', QTDELIDA = NULL WHERE NROPEDIDO = :NRO", "NRO", nro);
    for (int32_t nro : pedidos)
        Executar(ds, "UPDATE TROCAS SET CONFERIDO = 'F', QTDELIDA = NULL WHERE NROPEDIDO = :NRO", "NRO", nro);
    Executar(ds, "UPDATE CONFERENCIAS SET SITUACAO = 'C' WHERE NROLOTE = :LOTE", "LOTE", lote);
    // The readings stay in the table, marked with status 98 and its message instead of being
    // deleted.
    ds.setSql("UPDATE CONFERENCIASLEITURA SET STATUS = 98, RESULTADOCONF = :MSG WHERE NROLOTE = :LOTE");
    ds.set("LOTE", lote).set("MSG", MensagemDoCodigo(98));
    ds.execute();
    s.Transaction().commit();
    return RetornoJSON(1, "Conferência reiniciada com sucesso");
}

// Works on the whole lot the device names, not just on the selection that was validated. Lines are
// compared first; then the orders and the lot receive their situations from that result.
std::string ProcessarConferencia(TSessaoConf& s, const PedidosVO& p) {
    Query& ds = s.DataSet();
    ExigirPermissao(s, "CONFERENCIAS", "I", 17);
    ValidarPedido(ds, p.nro, p.tipo, true, false, s.CodUsuario(), p.nroloteconf);
    const int32_t lote = p.nroloteconf;
    // Processing needs the lot the device works on; 0 is no lot of the selection.
    if (lote <= 0) throw ZeltoException(18);

    const auto pedidos = PedidosDoLote(ds, lote);
    for (int32_t nro : pedidos) {
        // Lines with nothing ordered and nothing read have no quantity left to confer, so they are
        // marked as conferred here. Null counts as 0 in both columns.
        Executar(ds,
                 "UPDATE PED_PRODS SET CONFERIDO = 'T' WHERE NROPEDIDO = :NRO "
                 "AND COALESCE(QTDE, 0) = 0 AND COALESCE(QTDELIDA, 0) = 0",
                 "NRO", nro);
        Executar(ds,
                 "UPDATE TROCAS SET CONFERIDO = 'T' WHERE NROPEDIDO = :NRO "
                 "AND COALESCE(QTDE, 0) = 0 AND COALESCE(QTDELIDA, 0) = 0",
                 "NRO", nro);
    }

    const auto itens = ItensDoLote(ds, lote);
    double totalLido = 0;
    std::size_t divergentes = 0;
    for (const auto& i : itens) {
        totalLido += i.qtdelida;
        if (!QtdesIguais(i.qtde, i.qtdelida)) ++divergentes;
    }

    // With nothing read at all, the lot is written as "A" and the orders keep the situation they
    // had.
    std::string situacaoLote = "A";
    if (!QtdesIguais(totalLido, 0)) {
        // Per order, its products with their quantities summed.
        std::map<int32_t, std::map<int32_t, TProdutoPedido>> porPedido;
        // Creates an entry for every order of the lot, so that one without items also gets a
        // situation.
        for (int32_t nro : pedidos) porPedido[nro];
        for (const auto& i : itens) {
            // Order items and TROCAS rows of the same product add up together. The lot is judged
            // by line but the order by product: two lines of 5 read as 10 and 0 are two divergent
            // lines, yet the product's sum is 10 of 10 and counts as complete.
            auto& prod = porPedido[i.nropedido][i.codproduto];
            prod.qtde += i.qtde;
            prod.qtdelida += i.qtdelida;
        }
        if (divergentes == 0) situacaoLote = "F";
        ds.setSql("UPDATE PEDIDOS SET SITCONFERENCIA = :SIT WHERE NROPEDIDO = :NRO");
        for (const auto& [nro, produtos] : porPedido) {
            std::string sit = "C";
            // Without a divergent line each order is "C", so the per-product judgement is needed
            // only when something differs.
            if (divergentes > 0) {
                std::vector<TProdutoPedido> lista;
                for (const auto& [cod, prod] : produtos) lista.push_back(prod);
                sit = SituacaoDoPedido(lista);
            }
            ds.set("SIT", sit).set("NRO", nro);
            ds.execute();
        }
    }
    ds.setSql("UPDATE CONFERENCIAS SET SITUACAO = :SIT WHERE NROLOTE = :LOTE");
    ds.set("SIT", situacaoLote).set("LOTE", lote);
    ds.execute();
    s.Transaction().commit();
    return RetornoJSON(1, "Conferência processada com sucesso");
}

std::string VerificarSituacaoConf(TSessaoConf& s, const PedidosVO& p) {
    Query& ds = s.DataSet();
    ValidarPedido(ds, p.nro, p.tipo, false, false, s.CodUsuario(), p.nroloteconf);
    ds.setSql(
        "SELECT COUNT(*) AS TOTAL, "
        "SUM(IIF(COALESCE(SITCONFERENCIA, 'N') = 'C', 1, 0)) AS C, "
        "SUM(IIF(COALESCE(SITCONFERENCIA, 'N') = 'P', 1, 0)) AS P, "
        "SUM(IIF(COALESCE(SITCONFERENCIA, 'N') = 'N', 1, 0)) AS N "
        "FROM PEDIDOS WHERE NROLOTECONF = :LOTE");
    ds.set("LOTE", p.nroloteconf);
    ds.open();
    const int64_t total = ds.field("TOTAL").asInt64();
    const int64_t c = ds.field("C").asInt64();
    const int64_t pp = ds.field("P").asInt64();
    const int64_t n = ds.field("N").asInt64();
    ds.close();
    std::string situacao = "A";
    // One partial order is enough for "P". Otherwise all conferred gives "F", all unread gives
    // "A", and a mix gives "P": of three orders, two "C" and one "N" end in the last branch. Null
    // was counted as "N" by the query.
    if (pp > 0) situacao = "P";
    else if (c == total) situacao = "F";
    else if (n == total) situacao = "A";
    else if (c > 0 && n > 0) situacao = "P";
    return RetornoJSON(1, situacao);
}

// A lot number below 1 is answered with code 1 before the value and the permission are looked at,
// so a device with no running conference gets no error.
std::string ProcessarConferindo(TSessaoConf& s, int32_t pNroLote, const std::string& pConferindo) {
    Query& ds = s.DataSet();
    if (pNroLote <= 0) return RetornoJSON(1, "Não há conferencia sendo conferida");
    if (pConferindo.empty()) throw ZeltoException(52);
    ExigirPermissao(s, "ALT_CONF_PED", "S", 34);
    ds.setSql("UPDATE CONFERENCIAS SET CONFERINDO = :CONFERINDO WHERE NROLOTE = :LOTE");
    ds.set("CONFERINDO", pConferindo).set("LOTE", pNroLote);
    ds.execute();
    s.Transaction().commit();
    return RetornoJSON(1, "Alteração do status conferido do usuario realizado com sucesso");
}

}  // namespace drapel
