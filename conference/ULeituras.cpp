#include "conference/ULeituras.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "conference/URegrasLeitura.h"
#include "conference/UTratamentoErros.h"
#include "platform/db/Error.h"

namespace drapel {

using platform::Currency;
using platform::db::Query;

namespace {

// The device's bar code is compared as a longer text than the columns, so a long read matches
// nothing instead of failing the statement.
constexpr std::size_t kMaxCodBarras = 255;

// The products a reading names and the orders of the lot that hold one of them in an order item
// or an exchange item, with their state.
struct TPedidosDaLeitura {
    int32_t produtoNoLote = 0;  // the first product (lowest code) the lot holds; 0: none
    std::map<int32_t, std::string> pedidos;
};

// Per product, every conferred or partly conferred order (a reading reopens them) and one more,
// which says the product is in the lot: a lot holds many orders and the others are not kept.
class TColetaPedidos {
public:
    void Linha(int32_t pProduto, int32_t pNro, std::string pSituacao) {
        const bool conferido = pSituacao == "C" || pSituacao == "P";
        qwLinhas.push_back({pProduto, conferido, pNro, std::move(pSituacao)});
    }
    TPedidosDaLeitura Achados() {
        TPedidosDaLeitura achados;
        // Sorted here rather than by the statement, which costs more to compile: per product (lowest
        // first), its conferred orders, then its open ones, each by number.
        std::sort(qwLinhas.begin(), qwLinhas.end(), [](const Pedido& a, const Pedido& b) {
            return std::tuple(a.produto, !a.conferido, a.nro) < std::tuple(b.produto, !b.conferido, b.nro);
        });
        int32_t atual = 0;
        bool basta = false;  // this product's rows past its first open order
        for (auto& l : qwLinhas) {
            if (achados.produtoNoLote == 0) achados.produtoNoLote = l.produto;
            if (l.produto != atual) {
                atual = l.produto;
                basta = false;
            }
            if (basta) continue;
            achados.pedidos.emplace(l.nro, std::move(l.situacao));
            basta = !l.conferido;
        }
        return achados;
    }

private:
    struct Pedido {
        int32_t produto;
        bool conferido;  // "C" or "P"
        int32_t nro;
        std::string situacao;
    };
    std::vector<Pedido> qwLinhas;
};

// The lot's orders that hold the product (by code) or a product of the bar code, each product's
// through TColetaPedidos.
TPedidosDaLeitura PedidosDaLeitura(Query& ds, int32_t lote, std::optional<int32_t> codigo,
                                   const std::string& codBarras) {
    if (!codigo && codBarras.size() > kMaxCodBarras) return {};
    ds.close();
    ds.setSql("SELECT CODPRODUTO, NROPEDIDO, SITCONFERENCIA FROM CONF_LEITURA_PEDIDOS(:LOTE, :COD, :CB)");
    ds.set("LOTE", lote);
    if (codigo) ds.set("COD", *codigo);
    else ds.set("CB", codBarras);
    TColetaPedidos coleta;
    for (auto& r : ds.rows())
        coleta.Linha(r.field("CODPRODUTO").asInt(), r.field("NROPEDIDO").asInt(), r.field("SITCONFERENCIA").asString());
    ds.close();
    return coleta.Achados();
}

// A stored reading as a resend is compared with.
struct TGravada {
    std::string codBarras;
    int32_t codProduto = 0;
    Currency qtde;
    int32_t codUsuario = 0;
};

// What a reading of a romaneio or load lot reads before it writes, in one statement instead of
// four (each costs its own preparing and, through a server, its round trips): the lot's orders of
// the product (part 1), the rows ValidarPedido judges the list by (2), by code the product itself
// (3) and the lot's readings of the number, locked (4). The list is judged later, in its place
// among the reading's rules.
struct TLidoDaLeitura {
    TPedidosDaLeitura pedidos;
    TJuizDaLista juiz;
    bool produtoExiste = false;
    std::optional<TGravada> gravada;  // the lot's first reading of the number, locked
};

// From a row of CONF_LEITURA_TRAVADA's columns, its product in pProduto.
TGravada Gravada(Query& ds, std::string_view pProduto) {
    return {ds.field("CODBARRAS").asString(), ds.field(pProduto).asInt(), ds.field("QTDE").asCurrency(),
            ds.field("CODUSUARIO").asInt()};
}

// The lot's first reading of the number, locked.
std::optional<TGravada> PrimeiraGravada(Query& ds, int32_t lote, int32_t id) {
    ds.close();
    ds.setSql("SELECT FIRST 1 CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO FROM CONF_LEITURA_TRAVADA(:LOTE, :ID)");
    ds.set("LOTE", lote).set("ID", id);
    ds.open();
    std::optional<TGravada> gravada;
    if (!ds.eof()) gravada = Gravada(ds, "CODPRODUTO");
    ds.close();
    return gravada;
}

TLidoDaLeitura LerParaLeitura(Query& ds, const Conferencias_LeituraVO& r, std::optional<int32_t> codigo, int32_t lote) {
    TLidoDaLeitura lido{{}, TJuizDaLista(r.nropedido, r.tipo, true, false, lote), false, std::nullopt};
    ds.close();
    std::string sql =
        "SELECT 1 AS PARTE, CODPRODUTO AS PRODUTO, NROPEDIDO AS NRO, SITCONFERENCIA AS SIT, "
        "CAST(NULL AS CHAR(1)) AS SITCORTE, CAST(NULL AS VARCHAR(60)) AS CODBARRAS, "
        "CAST(NULL AS NUMERIC(15,4)) AS QTDE, CAST(NULL AS SMALLINT) AS CODUSUARIO "
        "FROM CONF_LEITURA_PEDIDOS(:LOTE, :COD, :CB) "
        "UNION ALL SELECT 2, NULL, NROLOTECONF, SITUACAO, SITCORTE, NULL, NULL, NULL FROM CONF_LISTA_PEDIDOS(:TIPO, :NRO) "
        "UNION ALL SELECT 4, CODPRODUTO, NROLEITURA, NULL, NULL, CODBARRAS, QTDE, CODUSUARIO "
        "FROM CONF_LEITURA_TRAVADA(:LOTE, :ID)";
    if (codigo) sql += " UNION ALL SELECT 3, CODPRODUTO, NULL, NULL, NULL, NULL, NULL, NULL FROM CONF_PRODUTO(:COD)";
    ds.setSql(sql);
    ds.set("LOTE", lote).set("TIPO", r.tipo).set("NRO", r.nropedido).set("ID", r.idleitura);
    if (codigo) ds.set("COD", *codigo);
    else ds.set("CB", r.codbarras);
    TColetaPedidos coleta;
    int32_t primeira = 0;
    for (auto& linha : ds.rows()) {
        switch (linha.field("PARTE").asInt()) {
            case 1:
                coleta.Linha(linha.field("PRODUTO").asInt(), linha.field("NRO").asInt(), linha.field("SIT").asString());
                break;
            case 2:
                lido.juiz.Linha(linha.field("NRO").asInt(), linha.field("SIT").asString(),
                                linha.field("SITCORTE").asString());
                break;
            case 3: lido.produtoExiste = true; break;
            default:
                if (const int32_t nro = linha.field("NRO").asInt(); !lido.gravada || nro < primeira) {
                    primeira = nro;
                    lido.gravada = Gravada(linha, "PRODUTO");
                }
        }
    }
    ds.close();
    lido.pedidos = coleta.Achados();
    return lido;
}

bool TipoValido(int32_t tipo) { return tipo == kTipoPedido || tipo == kTipoRomaneio || tipo == kTipoLoteCarga; }

// The lot's rows of the product, order items (by order and item) before exchange items (by
// exchange), read as they are now. Every reading of the product locks the first of its order
// items before it reads the rows (CONF_LINHAS_LEITURA), so readings of one product take turns
// across processes while they hold only the rows they change: locking every row wrote a new
// version of each one on every reading. Exchange items are few and are each locked as well (the
// first one takes turns when the lot's orders hold the product only as exchange items).
// For a reading of pQtde, the order items it leaves as they are past the first few are not read
// (CONF_LINHAS_PARA_LEITURA): a row marked `omitidas` stands where the first of them would be.
std::vector<TLinhaLeitura> LinhasDaLeitura(TSessaoConf& s, int32_t lote, int32_t codProduto,
                                           std::optional<double> pQtde) {
    Query& ds = s.DataSet();
    ds.close();
    // An order with k items and t exchange items of the product gives k x t rows (mostly one); the
    // factor of the product's own unit, the same for every item, comes once in a last row with
    // neither order nor exchange.
    if (pQtde) {
        ds.setSql(
            "SELECT NROPEDIDO, NROITEM, QTDE, QTDELIDA, CONFERIDO, FATOR, NROTROCA, OMITIDA "
            "FROM CONF_LINHAS_PARA_LEITURA(:LOTE, :COD, :QTDE)");
        ds.set("QTDE", *pQtde);
    } else {
        ds.setSql(
            "SELECT NROPEDIDO, NROITEM, QTDE, QTDELIDA, CONFERIDO, FATOR, NROTROCA "
            "FROM CONF_LINHAS_LEITURA(:LOTE, :COD)");
    }
    ds.set("LOTE", lote).set("COD", codProduto);
    std::map<std::pair<int32_t, int32_t>, TLinhaLeitura> itens;  // by order and item
    std::set<int32_t> trocas;
    double fatorProd = 0;  // missing: 0, no conversion
    bool fatorLido = false;
    for (auto& r : ds.rows()) {
        const bool pedido = !r.field("NROPEDIDO").isNull();
        if (!r.field("NROTROCA").isNull()) trocas.insert(r.field("NROTROCA").asInt());
        else if (!pedido && !fatorLido) {
            fatorProd = r.field("FATOR").asDouble();
            fatorLido = true;
        }
        if (!pedido) continue;
        TLinhaLeitura l;
        l.nro = r.field("NROPEDIDO").asInt();
        l.nroitem = r.field("NROITEM").asInt();
        if (pQtde && r.field("OMITIDA").asInt() == 1) {
            l.omitidas = true;
            itens.emplace(std::pair(l.nro, l.nroitem), std::move(l));
            continue;
        }
        l.fatorItem = r.field("FATOR").asDouble();  // missing: 0, no conversion
        l.qtde = r.field("QTDE").asCurrency();
        l.qtdelida = r.field("QTDELIDA").asCurrency();
        l.conferido = r.field("CONFERIDO").asString();
        itens.emplace(std::pair(l.nro, l.nroitem), std::move(l));
    }
    ds.close();
    std::vector<TLinhaLeitura> linhas;
    for (auto& [chave, l] : itens) {
        l.fatorProd = fatorProd;
        linhas.push_back(std::move(l));
    }
    if (trocas.empty()) return linhas;
    Query troca(s.DataBase(), s.Transaction());
    troca.setSql("SELECT QTDE, QTDELIDA, CONFERIDO FROM TROCAS WHERE NROTROCA = :NRO AND CODPRODUTO = :COD WITH LOCK");
    for (const int32_t nro : trocas) {
        troca.set("NRO", nro).set("COD", codProduto);
        troca.open();
        if (!troca.eof()) {  // gone since: nothing to fill
            TLinhaLeitura l;
            l.troca = true;
            l.nro = nro;
            l.qtde = troca.field("QTDE").asCurrency();
            l.qtdelida = troca.field("QTDELIDA").asCurrency();
            l.conferido = troca.field("CONFERIDO").asString();
            linhas.push_back(l);
        }
        troca.close();
    }
    return linhas;
}

// Readings of one product of a lot lock the same rows, and a row another transaction holds fails at
// once, which the device answers by sending the reading again. Within this process such readings
// take turns here instead; the row locks still keep the count for other processes.
std::unique_lock<std::mutex> VezDoProduto(std::string_view banco, int32_t lote, int32_t produto) {
    static std::array<std::mutex, 1024> vezes;
    std::size_t h = std::hash<std::string_view>{}(banco);
    h = h * 1000003u ^ static_cast<uint32_t>(lote);
    h = h * 1000003u ^ static_cast<uint32_t>(produto);
    return std::unique_lock(vezes[h % vezes.size()]);
}

// The order items a reading fills were read, not locked (only the first is): one that another
// program changed and committed since is not overwritten from the stale read, and the reading
// fails as a row another transaction holds does, to be sent again. Product and quantities are
// compared as read: both have four decimals, so an equality is exact, and it compiles in less
// than half the time of a difference within 0.0001.
void GravarLinhas(TSessaoConf& s, int32_t codProduto, const std::vector<TLinhaLeitura>& linhas,
                  const std::vector<Currency>& lidas) {
    Query item(s.DataBase(), s.Transaction());
    item.setSql(
        "UPDATE PED_PRODS SET QTDELIDA = :LIDA, CONFERIDO = :CONF WHERE NROPEDIDO = :NRO AND NROITEM = :ITEM "
        "AND CODPRODUTO = :COD AND COALESCE(QTDE, 0) = :QTDE AND COALESCE(QTDELIDA, 0) = :ANTES");
    Query troca(s.DataBase(), s.Transaction());
    troca.setSql("UPDATE TROCAS SET QTDELIDA = :LIDA, CONFERIDO = :CONF WHERE NROTROCA = :NRO AND CODPRODUTO = :COD");
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        if (l.omitidas) continue;
        const std::string conferido = l.qtde == lidas[i] ? "T" : "F";
        if (lidas[i] == l.qtdelida && conferido == l.conferido) continue;  // nothing changes
        Query& q = l.troca ? troca : item;
        q.set("LIDA", lidas[i]).set("CONF", conferido).set("NRO", l.nro).set("COD", codProduto);
        if (l.troca) {
            q.execute();
            continue;
        }
        q.set("ITEM", l.nroitem).set("QTDE", l.qtde).set("ANTES", l.qtdelida);
        if (q.execute() == 0)
            throw platform::db::Error("lock conflict on no wait transaction\n-update conflicts with concurrent update",
                                      -901, {platform::db::gds::lockConflict, platform::db::gds::updateConflict},
                                      "40001");
    }
}

// The lot's readings counted for the list's text: per product and unit, the processed readings
// after its last negative reading.
std::map<int32_t, std::string> ObsDasLeituras(Query& ds, int32_t lote) {
    ds.close();
    ds.setSql(
        "SELECT L.NROLEITURA, L.CODPRODUTO_RESULTADO, L.QTDE, L.STATUS, L.CODBARRAS, "
        "PR.UN AS UNPRODUTO, U.UN AS UNBARRAS "
        "FROM CONFERENCIASLEITURA L "
        "LEFT JOIN PRODUTOS PR ON PR.CODPRODUTO = L.CODPRODUTO_RESULTADO "
        "LEFT JOIN PRODUTOS_UNCONV U ON U.CODPRODUTO = L.CODPRODUTO_RESULTADO AND U.CODBARRAS = L.CODBARRAS "
        "AND L.CODBARRAS <> '' "
        "WHERE L.NROLOTE = :LOTE");
    ds.set("LOTE", lote);
    struct Leitura {
        int32_t nro;
        double qtde;
        bool processada;
        std::string un;
    };
    std::map<int32_t, std::vector<Leitura>> porProduto;
    for (auto& r : ds.rows()) {
        const bool porCodigo = r.field("CODBARRAS").asString().empty();
        porProduto[r.field("CODPRODUTO_RESULTADO").asInt()].push_back(
            {r.field("NROLEITURA").asInt(), r.field("QTDE").asDouble(), r.field("STATUS").asInt() == 1,
             r.field(porCodigo ? "UNPRODUTO" : "UNBARRAS").asString()});
    }
    ds.close();
    std::map<int32_t, std::string> obs;
    for (const auto& [produto, leituras] : porProduto) {
        int32_t ultimaNegativa = 0;
        for (const auto& l : leituras)
            if (l.qtde < 0) ultimaNegativa = std::max(ultimaNegativa, l.nro);
        std::map<std::string, double> porUnidade;
        for (const auto& l : leituras)
            if (l.processada && l.nro > ultimaNegativa) porUnidade[l.un] += l.qtde;
        obs[produto] = TextoObs({porUnidade.begin(), porUnidade.end()});
    }
    return obs;
}

// Factors of a product for a bar code: of its unit with the bar code and of its default unit,
// each 1 when missing.
void LerFatoresDoProduto(Query& ds, int32_t codProduto, const std::string& codBarras, double& f1, double& f2) {
    ds.close();
    ds.setSql(
        "SELECT (SELECT FIRST 1 FATOR FROM PRODUTOS_UNCONV WHERE CODPRODUTO = P.CODPRODUTO AND CODBARRAS = :CB) AS F1, "
        "(SELECT FATOR FROM PRODUTOS_UNCONV WHERE CODPRODUTO = P.CODPRODUTO AND UN = P.UN) AS F2 "
        "FROM PRODUTOS P WHERE P.CODPRODUTO = :COD");
    ds.set("COD", codProduto).set("CB", codBarras);
    ds.open();
    f1 = ds.field("F1").isNull() ? 1.0 : ds.field("F1").asDouble();
    f2 = ds.field("F2").isNull() ? 1.0 : ds.field("F2").asDouble();
    ds.close();
}

}  // namespace

double ConverterQtde(double pQtde, double pFatorDivide, double pFatorMultiplica) {
    if (pFatorDivide > 0 && pFatorMultiplica > 0) return pQtde / pFatorDivide * pFatorMultiplica;
    return pQtde;
}

std::vector<Currency> DistribuirLeitura(double pQtde, const std::vector<TLinhaLeitura>& pLinhas, bool* pFaltaram) {
    std::vector<Currency> lidas;
    double restante = pQtde;
    for (std::size_t i = 0; i < pLinhas.size(); ++i) {
        const auto& l = pLinhas[i];
        if (l.omitidas) {
            if (restante > 0 && pFaltaram) *pFaltaram = true;
            lidas.push_back(Currency());
            continue;
        }
        if (restante <= 0) {
            lidas.push_back(Currency());
            continue;
        }
        const double c = ConverterQtde(restante, l.fatorItem, l.fatorProd);  // in the row's unit
        double poe = c;
        if (i + 1 == pLinhas.size()) {
            restante = 0;
        } else {
            const double aberto = (l.qtde - l.qtdelida).toDouble();
            if (aberto < c) {
                poe = aberto;
                restante -= ConverterQtde(poe, l.fatorProd, l.fatorItem);
                // Stored quantities have four decimals: what is left below that is nothing.
                if (std::llround(restante * 10000.0) == 0) restante = 0;
            } else {
                restante = 0;
            }
        }
        lidas.push_back(l.qtdelida + Currency::fromDouble(poe));
    }
    return lidas;
}

std::string EfetuarLeitura(TSessaoConf& s, const Conferencias_LeituraVO& r) {
    Query& ds = s.DataSet();
    ExigirPermissao(s, "CONFERENCIAS", "I", 17);
    ValidarCodigosLeitura(r.codbarras, r.codproduto);
    const bool porCodigo = !r.codproduto.empty();
    const int32_t lote = r.nrolote;

    const int32_t codigo = porCodigo ? CodigoProduto(r.codproduto).value_or(0) : 0;  // 0: by bar code
    // A code that is no whole number names no product, nor does a bar code longer than any column.
    const bool legivel = porCodigo ? CodigoProduto(r.codproduto).has_value() : r.codbarras.size() <= kMaxCodBarras;
    std::optional<TLidoDaLeitura> lido;
    if (legivel && (r.tipo == kTipoRomaneio || r.tipo == kTipoLoteCarga) && r.nropedido > 0)
        lido = LerParaLeitura(ds, r, porCodigo ? std::optional(codigo) : std::nullopt, lote);
    auto [produtoNoLote, pedidos] =
        lido       ? std::move(lido->pedidos)
        : !legivel ? TPedidosDaLeitura{}
                   : PedidosDaLeitura(ds, lote, porCodigo ? std::optional(codigo) : std::nullopt, r.codbarras);
    if (pedidos.empty()) throw ZeltoException(28);

    // What the reading itself carries is refused before anything is written.
    if (!TipoValido(r.tipo)) throw ZeltoException(12);
    if (r.qtde == 0) throw ZeltoException(20);
    if (r.idleitura == 0) throw ZeltoException(21);
    const Currency qtde = QtdeArmazenada(r.qtde);

    // A reading of a product of a conferred order reopens the order and its lot, for good.
    bool reaberto = false;
    for (const auto& [nro, situacao] : pedidos) {
        if (situacao != "C" && situacao != "P") continue;
        Executar(ds, "UPDATE PEDIDOS SET SITCONFERENCIA = 'N' WHERE NROPEDIDO = :NRO", "NRO", nro);
        Executar(ds, "UPDATE CONFERENCIAS SET SITUACAO = 'A' WHERE NROLOTE = :LOTE", "LOTE", lote);
        s.Transaction().commit();
        s.Transaction().start();
        reaberto = true;
    }

    // A lot reopened just now is judged as it stands now.
    if (lido && !reaberto) lido->juiz.Julgar();
    else ValidarPedido(ds, r.nropedido, r.tipo, true, false, s.CodUsuario(), lote);

    // The lot's first reading of the number, locked, answers a resend. A commit above let go of
    // what was read locked.
    if (const auto gravada = lido && !reaberto ? std::move(lido->gravada) : PrimeiraGravada(ds, lote, r.idleitura)) {
        const bool igual = gravada->codBarras == r.codbarras && gravada->codProduto == codigo &&
                           gravada->qtde == qtde && gravada->codUsuario == s.CodUsuario();
        if (!igual) throw ZeltoException(22);
        return RetornoJSON(1, "Leitura já gravada");
    }

    if (porCodigo && !(lido ? lido->produtoExiste : ProdutoExiste(r.codproduto, ds))) throw ZeltoException(23);
    const int32_t resultado = porCodigo ? codigo : produtoNoLote;

    ds.setSql(
        "INSERT INTO CONFERENCIASLEITURA (NROLEITURA, NROLOTE, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO, "
        "IDLEITURA, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO) "
        "VALUES (NEXT VALUE FOR GEN_CONFERENCIAS_LEITURA, :LOTE, :CB, :COD, :QTDE, :USUARIO, :ID, 0, '', :RESULTADO)");
    ds.set("LOTE", lote).set("CB", r.codbarras).set("QTDE", qtde).set("USUARIO", s.CodUsuario());
    ds.set("ID", r.idleitura);
    if (porCodigo) ds.set("COD", resultado);  // by bar code: null
    if (resultado != 0) ds.set("RESULTADO", resultado);
    ds.execute();
    s.Transaction().commit();
    return RetornoJSON(1, "Leitura cadastrada com sucesso");
}

namespace {

// A stored reading of the pair, as ProcessarLeitura reads it.
struct TLeituraDoPar {
    int32_t nroleitura = 0;
    int32_t status = 0;
    std::string resultadoConf;
    int32_t codprodutoResultado = 0;
    std::string codBarras;
    int32_t codProduto = 0;
    Currency qtde;
};

// From a row of CONF_LEITURA_TRAVADA's columns, the reading's number in pNro.
TLeituraDoPar LeituraDoPar(Query& ds, std::string_view pNro) {
    return {ds.field(pNro).asInt(),
            ds.field("STATUS").asInt(),
            ds.field("RESULTADOCONF").asString(),
            ds.field("CODPRODUTO_RESULTADO").asInt(),
            ds.field("CODBARRAS").asString(),
            ds.field("CODPRODUTO").asInt(),
            ds.field("QTDE").asCurrency()};
}

// ProcessarLeitura's first step for a reading of a romaneio or load lot, in one statement: the list
// judged (ValidarPedido), the bar code's units read for their step, and the pair's stored rows,
// locked.
struct TLidoDoPar {
    TJuizFatorCodBarras fatores;
    std::vector<TLeituraDoPar> leituras;
};

TLidoDoPar LerParaProcessar(Query& ds, const Conferencias_LeituraVO& r) {
    TJuizDaLista lista(r.nropedido, r.tipo, true, false, r.nrolote);
    TLidoDoPar lido;
    ds.close();
    // The parts' columns: the list's lot and states, the unit's product and factors, the reading's
    // number and columns.
    std::string sql =
        "SELECT 1 AS PARTE, NROLOTECONF AS NRO, SITUACAO AS SIT, SITCORTE, CAST(NULL AS NUMERIC(15,4)) AS FATOR, "
        "CAST(NULL AS NUMERIC(15,4)) AS FATORPADRAO, CAST(NULL AS INTEGER) AS TEMPADRAO, "
        "CAST(NULL AS INTEGER) AS STATUS, CAST(NULL AS VARCHAR(120)) AS RESULTADOCONF, "
        "CAST(NULL AS INTEGER) AS CODPRODUTO_RESULTADO, CAST(NULL AS VARCHAR(60)) AS CODBARRAS, "
        "CAST(NULL AS INTEGER) AS CODPRODUTO, CAST(NULL AS NUMERIC(15,4)) AS QTDE "
        "FROM CONF_LISTA_PEDIDOS(:TIPO, :NRO) ";
    if (!r.codbarras.empty())
        sql +=
            "UNION ALL SELECT 2, CODPRODUTO, NULL, NULL, FATOR, FATORPADRAO, TEMPADRAO, NULL, NULL, NULL, NULL, NULL, "
            "NULL FROM CONF_FATOR_CODBARRAS(:CB) ";
    sql +=
        "UNION ALL SELECT 3, NROLEITURA, NULL, NULL, NULL, NULL, NULL, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO, "
        "CODBARRAS, CODPRODUTO, QTDE FROM CONF_LEITURA_TRAVADA(:LOTE, :ID)";
    ds.setSql(sql);
    ds.set("TIPO", r.tipo).set("NRO", r.nropedido).set("LOTE", r.nrolote).set("ID", r.idleitura);
    if (!r.codbarras.empty()) ds.set("CB", r.codbarras);
    for (auto& linha : ds.rows()) {
        switch (linha.field("PARTE").asInt()) {
            case 1:
                lista.Linha(linha.field("NRO").asInt(), linha.field("SIT").asString(),
                            linha.field("SITCORTE").asString());
                break;
            case 2:
                lido.fatores.Linha(linha.field("NRO").asInt(), linha.field("FATOR").asDouble(),
                                   linha.field("FATORPADRAO").asDouble(), !linha.field("TEMPADRAO").isNull());
                break;
            default: lido.leituras.push_back(LeituraDoPar(linha, "NRO"));
        }
    }
    ds.close();
    lista.Julgar();
    return lido;
}

}  // namespace

std::string ProcessarLeitura(TSessaoConf& s, const Conferencias_LeituraVO& r) {
    Query& ds = s.DataSet();
    const int32_t lote = r.nrolote;
    // The bar code's units are read with the list; they count only for the stored reading's own bar
    // code, which must be the device's by then.
    std::optional<TJuizFatorCodBarras> fatoresLidos;
    std::vector<TLeituraDoPar> leituras;
    if ((r.tipo == kTipoRomaneio || r.tipo == kTipoLoteCarga) && r.nropedido > 0) {
        auto lido = LerParaProcessar(ds, r);
        if (!r.codbarras.empty()) fatoresLidos = lido.fatores;
        leituras = std::move(lido.leituras);
    } else {
        ValidarPedido(ds, r.nropedido, r.tipo, true, false, s.CodUsuario(), lote);
        ds.setSql(
            "SELECT NROLEITURA, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO, CODBARRAS, CODPRODUTO, QTDE "
            "FROM CONF_LEITURA_TRAVADA(:LOTE, :ID)");
        ds.set("LOTE", lote).set("ID", r.idleitura);
        for (auto& linha : ds.rows()) leituras.push_back(LeituraDoPar(linha, "NROLEITURA"));
        ds.close();
    }
    if (leituras.empty()) throw ZeltoException(24);
    if (leituras.size() > 1) throw ZeltoException(43);
    const TLeituraDoPar& lida = leituras.front();
    TLeituraGravada leitura{lida.nroleitura, lote, lida.codprodutoResultado};
    if (leitura.nroleitura == 0) throw ZeltoException(24);
    const std::string& codBarras = lida.codBarras;
    const Currency qtde = lida.qtde;

    // The reading is processed as stored; a resend must carry the same reading.
    const bool codigoIgual =
        r.codproduto.empty() ? lida.codProduto == 0 : CodigoProduto(r.codproduto) == lida.codProduto;
    if (r.codbarras != codBarras || !codigoIgual || QtdeArmazenada(r.qtde) != qtde) throw ZeltoException(22);

    if (lida.status > 0) return RetornoJSON(lida.status, lida.resultadoConf);

    double resultado = qtde.toDouble();
    if (!codBarras.empty()) {
        TFatoresCodBarras unidade;
        if (const int32_t falha =
                fatoresLidos ? fatoresLidos->Falha(&unidade) : FalhaFatorCodBarras(codBarras, ds, &unidade))
            GravarResultadoLeitura(falha, leitura, 0, s);
        // Factors of the product the reading counts for: of its unit with the bar code and of its
        // default unit, each 1 when missing. Mostly it is the product of the one unit with the bar
        // code, whose factors are known by now.
        double f1 = unidade.fator;
        double f2 = unidade.fatorPadrao;
        if (unidade.codProduto != leitura.codprodutoResultado)
            LerFatoresDoProduto(ds, leitura.codprodutoResultado, codBarras, f1, f2);
        resultado = f1 > 0 && f2 > 0 ? f1 * qtde.toDouble() / f2 : 1;
    }
    GravarResultadoLeitura(1, leitura, resultado, s);
}

void GravarResultadoLeitura(int32_t pCod, const TLeituraGravada& pLeitura, double pQtde, TSessaoConf& s) {
    Query& ds = s.DataSet();
    int32_t cod = pCod;
    double qtde = pQtde;
    std::vector<TLinhaLeitura> linhas;
    std::vector<Currency> lidas;
    std::unique_lock<std::mutex> vez;  // until the commit
    if (cod == 1) {
        if (pLeitura.codprodutoResultado != 0) {
            vez = VezDoProduto(s.DataBase().params().database, pLeitura.nrolote, pLeitura.codprodutoResultado);
            linhas = LinhasDaLeitura(s, pLeitura.nrolote, pLeitura.codprodutoResultado, qtde);
        }
        if (linhas.empty()) {
            cod = 28;
            qtde = 0;
        } else {
            bool faltaram = false;
            lidas = DistribuirLeitura(qtde, linhas, &faltaram);
            if (faltaram) {  // the reading reaches the rows left unread
                linhas = LinhasDaLeitura(s, pLeitura.nrolote, pLeitura.codprodutoResultado, std::nullopt);
                lidas = DistribuirLeitura(qtde, linhas);
            }
        }
    }
    ds.setSql(
        "UPDATE CONFERENCIASLEITURA SET STATUS = :STATUS, RESULTADOCONF = :MSG, QTDE_RESULTADO = :QTDE "
        "WHERE NROLEITURA = :NRO");
    ds.set("STATUS", cod).set("MSG", MensagemDoCodigo(cod)).set("QTDE", qtde).set("NRO", pLeitura.nroleitura);
    ds.execute();
    if (cod == 1) GravarLinhas(s, pLeitura.codprodutoResultado, linhas, lidas);
    s.Transaction().commit();
    throw ZeltoException(cod);
}

std::string LocalizarPed_Prods(TSessaoConf& s, const PedidosVO& p, bool pExibirStatus, bool pResultadoConf,
                               const std::string& pOrdem) {
    Query& ds = s.DataSet();
    ValidarPedido(ds, p.nro, p.tipo, false, false, s.CodUsuario(), p.nroloteconf);
    const int32_t lote = p.nroloteconf;

    struct Linha {
        int32_t cod;
        Ped_ProdsVO vo;
    };
    std::map<std::pair<int32_t, std::string>, Linha> linhas;
    for (const auto& i : ItensDoLote(ds, lote)) {
        if (QtdesIguais(i.qtde, 0) && QtdesIguais(i.qtdelida, 0)) continue;
        auto& l = linhas[{i.codproduto, i.descricao}];
        l.cod = i.codproduto;
        l.vo.codproduto = std::to_string(i.codproduto);
        l.vo.descricao = i.descricao;
        l.vo.qtde += i.qtde;
        l.vo.qtdelida += i.qtdelida;
    }
    const auto obs = ObsDasLeituras(ds, lote);
    std::vector<Linha> lista;
    for (auto& [chave, l] : linhas) {
        l.vo.conferido.assign(1, QtdesIguais(l.vo.qtde, l.vo.qtdelida) ? 'T' : 'F');
        if (auto it = obs.find(l.cod); it != obs.end()) l.vo.obs = it->second;
        lista.push_back(std::move(l));
    }
    const bool porStatus = pExibirStatus && pResultadoConf;
    const bool porCodigo = pOrdem == "C";
    std::stable_sort(lista.begin(), lista.end(), [&](const Linha& a, const Linha& b) {
        if (porStatus && a.vo.conferido != b.vo.conferido) return a.vo.conferido < b.vo.conferido;  // "F" first
        if (porCodigo) return std::tie(a.cod, a.vo.descricao) < std::tie(b.cod, b.vo.descricao);
        return std::tie(a.vo.descricao, a.cod) < std::tie(b.vo.descricao, b.cod);
    });
    std::vector<Ped_ProdsVO> vos;
    for (auto& l : lista) vos.push_back(std::move(l.vo));
    return MarshalLista(vos);
}

}  // namespace drapel
