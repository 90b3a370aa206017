// The inventory-counting operations of IDrapel.
#include <nlohmann/json.hpp>

#include "conference/PravikImpl.h"
#include "conference/UFuncoesConf.h"
#include "conference/UInventario.h"
#include "conference/UJSONClasses.h"
#include "conference/URegrasLeitura.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/CallFailure.h"
#include "platform/core/Currency.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace drapel {

using platform::Currency;
using platform::db::Query;

namespace {

// An inventory row of a product as the reading operations read it.
struct TLinhaInventario {
    std::string codproduto;
    std::string produto;
    std::string un;
    double fator = 0;
    bool fatorNulo = true;
    int32_t nrolote = 0;
    double estoqueatual = 0;
    std::string lote;
};

std::vector<TLinhaInventario> LerLinhas(Query& pDataSet) {
    std::vector<TLinhaInventario> linhas;
    for (auto& l : pDataSet.rows()) {
        TLinhaInventario linha;
        linha.codproduto = l.field("CODPRODUTO").asString();
        linha.produto = l.field("PRODUTO").asString();
        linha.un = l.field("UN").asString();
        if (auto f = l.findField("FATOR")) {
            linha.fatorNulo = f->isNull();
            linha.fator = f->asDouble();
        }
        linha.nrolote = l.field("NROLOTE").asInt();
        linha.estoqueatual = l.field("ESTOQUEATUAL").asCurrency().toDouble();
        linha.lote = l.field("LOTE").asString();
        linhas.push_back(std::move(linha));
    }
    pDataSet.close();
    return linhas;
}

// The row a reading goes to: with more than one, the device must name the lot (66); the row of
// that lot, or pSemLote when no row has it.
const TLinhaInventario& EscolherLinha(const std::vector<TLinhaInventario>& pLinhas, std::string_view pNroLote,
                                      const TLinhaInventario& pSemLote) {
    if (pLinhas.size() > 1 && (pNroLote.empty() || pNroLote == "0")) throw ZeltoException(66);
    if (const auto lote = CodigoProduto(pNroLote))
        for (const auto& l : pLinhas)
            if (l.nrolote == *lote) return l;
    return pSemLote;
}

// Stores the counting line and answers it with the row's total counted quantity.
std::string GravarEResponder(int32_t pNroInventario, InventarioProdVO pProduto, Query& pDataSet) {
    GravarLeituraInventario(pNroInventario, pProduto, pDataSet);
    pProduto.qtde_conv = QtdeLidaInventario(pNroInventario, pProduto.codproduto, pDataSet, pProduto.nrolote);
    return MarshalJSON(pProduto);
}

InventarioProdVO ObjetoDaLinha(const TLinhaInventario& pLinha) {
    InventarioProdVO p;
    p.codproduto = pLinha.codproduto;
    p.produto = pLinha.produto;
    p.qtde_estoque = pLinha.estoqueatual;
    p.nrolote = pLinha.nrolote;
    p.lote = pLinha.lote;
    return p;
}

// Every failure as {"cod","msg"}: a coded one with its code and message, any other with code 0
// and its own message.
template <class F>
std::string RespostaCodigoZero(F&& pOperacao, bool pCodadosComCodigo) {
    try {
        return pOperacao();
    } catch (const ZeltoException& e) {
        if (pCodadosComCodigo) return RetornoJSON(e);
        platform::callfailure::noteAnswer(e.what());
        return RetornoJSON(0, e.what());
    } catch (const std::exception& e) {
        platform::callfailure::noteAnswer(e.what());
        return RetornoJSON(0, e.what());
    }
}

}  // namespace

std::string TPravik::LocalizarInventarioAberto(const std::string& pJSONConfig, const std::string& pNroInventario) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        const int32_t nro = ValidarInventarioAberto(pNroInventario, sessao.DataSet());
        return MarshalLista(ListarProdutosInventario(nro, sessao.DataSet()));
    });
}

std::string TPravik::EfetuarLeituraProdutoInventarioPorCodigo(const std::string& pJSONConfig,
                                                              const std::string& pNroInventario,
                                                              const std::string& pCodProduto, const std::string& pQtde,
                                                              const std::string& pNroLote) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        // A closed inventory is never counted again: refuse its readings instead of storing them.
        const int32_t nro = ValidarInventarioAberto(pNroInventario, ds);
        const auto cod = CodigoProduto(pCodProduto);
        if (!cod) throw ZeltoException(37);
        ds.setSql(
            "SELECT P.CODPRODUTO, P.PRODUTO, P.UN, I.QTDE_INV, I.NROLOTE, I.ESTOQUEATUAL, L.LOTE "
            "FROM INVENTARIO_EST_PRODS I "
            "JOIN PRODUTOS P ON P.CODPRODUTO = I.CODPRODUTO "
            "LEFT JOIN LOTES L ON L.NROLOTE = I.NROLOTE "
            "WHERE I.NROINVENTARIO = :NROINVENTARIO AND I.CODPRODUTO = :CODPRODUTO "
            "ORDER BY I.NROLOTE");
        ds.set("NROINVENTARIO", nro).set("CODPRODUTO", *cod);
        const auto linhas = LerLinhas(ds);
        if (linhas.empty()) throw ZeltoException(37);
        const auto& linha = EscolherLinha(linhas, pNroLote, linhas.back());

        InventarioProdVO p = ObjetoDaLinha(linha);
        p.qtde_lida = p.qtde_conv = StrToFloat(pQtde);
        p.un_lida = linha.un;
        return GravarEResponder(nro, std::move(p), ds);
    });
}

std::string TPravik::EfetuarLeituraProdutoInventarioPorCodBarras(const std::string& pJSONConfig,
                                                                 const std::string& pNroInventario,
                                                                 const std::string& pCodBarras,
                                                                 const std::string& pQtde,
                                                                 const std::string& pNroLote) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        const int32_t nro = ValidarInventarioAberto(pNroInventario, ds);
        // The bar code is compared as text: "%" and "_" from a device stand only for themselves.
        ds.setSql(
            "SELECT C.CODPRODUTO, P.PRODUTO, C.UN, C.FATOR, I.NROLOTE, I.ESTOQUEATUAL, L.LOTE FROM ("
            " SELECT * FROM (SELECT FIRST 1 P.CODPRODUTO, P.UN, U.FATOR FROM PRODUTOS P"
            "  LEFT JOIN PRODUTOS_UNCONV U ON U.CODPRODUTO = P.CODPRODUTO AND U.UN = P.UN"
            "  WHERE P.CODBARRASFAB = :CODBARRAS ORDER BY P.CODPRODUTO) F"
            " UNION"
            " SELECT U.CODPRODUTO, U.UN, U.FATOR FROM PRODUTOS_UNCONV U WHERE U.CODBARRAS = :CODBARRAS"
            ") C "
            "JOIN PRODUTOS P ON P.CODPRODUTO = C.CODPRODUTO "
            "JOIN INVENTARIO_EST_PRODS I ON I.CODPRODUTO = C.CODPRODUTO AND I.NROINVENTARIO = :NROINVENTARIO "
            "LEFT JOIN LOTES L ON L.NROLOTE = I.NROLOTE "
            "ORDER BY C.CODPRODUTO, C.UN, I.NROLOTE");
        ds.set("CODBARRAS", platform::text::upper(pCodBarras)).set("NROINVENTARIO", nro);
        const auto linhas = LerLinhas(ds);
        if (linhas.empty()) throw ZeltoException(37);
        // From here on a coded failure names the product it was about.
        try {
            const auto& linha = EscolherLinha(linhas, pNroLote, linhas.front());
            InventarioProdVO p = ObjetoDaLinha(linha);
            p.codbarras_lido = pCodBarras;
            p.qtde_lida = StrToFloat(pQtde);
            p.qtde_conv = linha.fatorNulo ? 0 : linha.fator * p.qtde_lida;
            p.un_lida = linha.un;
            return GravarEResponder(nro, std::move(p), ds);
        } catch (const ZeltoException& e) {
            NotarFalha(e);
            return RetornoJSON(e.GetCod(), linhas.front().codproduto + "|" + e.GetMsg());
        }
    });
}

std::string TPravik::EfetuarResetLeituraProdutoInventario(const std::string& pJSONConfig,
                                                          const std::string& pNroInventario,
                                                          const std::string& pCodProduto, const std::string& pNroLote) {
    return RespostaCodigoZero(
        [&] {
            TSessaoConf sessao(pJSONConfig, Servico());
            auto& ds = sessao.DataSet();
            const int32_t nro = StrToInt(pNroInventario);
            const int32_t lote = StrToIntDef(pNroLote, 0);
            // A code that is no number names no product: nothing to delete.
            if (const auto cod = CodigoProduto(pCodProduto)) {
                ds.setSql(
                    "DELETE FROM INVENTARIO_EST_LEITURAS "
                    "WHERE NROINVENTARIO = :NROINVENTARIO AND CODPRODUTO = :CODPRODUTO "
                    "AND (:NROLOTE <= 0 OR NROLOTE = :NROLOTE)");
                ds.set("NROINVENTARIO", nro).set("CODPRODUTO", *cod).set("NROLOTE", lote);
                ds.execute();
                sessao.Transaction().commitRetaining();
            }
            return RetornoJSON(1, "OK");
        },
        false);
}

std::string TPravik::FinalizarLeituraInventario(const std::string& pJSONConfig, const std::string& pNroInventario) {
    return RespostaCodigoZero(
        [&] {
            TSessaoConf sessao(pJSONConfig, Servico());
            auto& ds = sessao.DataSet();
            const int32_t nro = StrToInt(pNroInventario);
            const auto inv = LerInventario(nro, ds);
            // Finishing an inventory that is not there would answer OK having done nothing.
            if (!inv) throw ZeltoException(64);
            if (inv->situacao == "F") throw ZeltoException(67);

            // The movements' sums of ended transactions folded first, in a transaction of its own
            // (a folding running at the same time leaves them be).
            auto& db = sessao.DataBase();
            {
                platform::db::Transaction dobra(db);
                dobra.start();
                platform::db::Query q(db, dobra);
                q.setSql("EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR");
                q.execute();
                dobra.commit();
            }
            // Every row in one pass: its counted quantity (lines of its product and lot), its stock
            // at the base date (sums of its product, of its lot when it has one), and from those the
            // difference and the finished stock. A row's values depend only on its product and lot,
            // so this writes what one update per row would. A snapshot: a folding committed midway
            // moves sums between rows, which a read-committed pass could count twice or not at all;
            // and the sums are trusted only as complete as this snapshot sees them.
            platform::db::Transaction escrita(db, platform::db::TransactionOptions::snapshot());
            escrita.start();
            platform::db::Query q(db, escrita);
            const TEstoqueNaData estoque(inv->codTipoEst, inv->dataBase, q);
            q.setSql(
                "MERGE INTO INVENTARIO_EST_PRODS I USING (SELECT P.RDB$DB_KEY AS CHAVE, "
                "(SELECT COALESCE(SUM(C.QTDE_CONV), 0) FROM INVENTARIO_EST_LEITURAS C "
                "  WHERE C.NROINVENTARIO = P.NROINVENTARIO AND C.CODPRODUTO = P.CODPRODUTO "
                "  AND COALESCE(C.NROLOTE, 0) = COALESCE(P.NROLOTE, 0)) AS CONTADO, " +
                estoque.Sql("P.CODPRODUTO", "COALESCE(P.NROLOTE, 0)") +
                " AS ESTOQUE FROM INVENTARIO_EST_PRODS P WHERE P.NROINVENTARIO = :NROINVENTARIO) S "
                "ON I.RDB$DB_KEY = S.CHAVE "
                "WHEN MATCHED THEN UPDATE SET QTDE_INV = S.CONTADO, ESTOQUEATUAL = S.ESTOQUE, "
                "DIFERENCA = S.CONTADO - S.ESTOQUE, ESTOQUEFINALIZADO = S.ESTOQUE");
            q.set("NROINVENTARIO", nro);
            estoque.Parametros(q);
            q.execute();
            escrita.commit();

            ds.setSql("SELECT FIRST 1 INVENTARIO_FINALIZAR FROM CONFIG");
            ds.open();
            const bool fechar = ds.field("INVENTARIO_FINALIZAR").asString() == "T";
            ds.close();
            if (fechar) {
                ds.setSql(
                    "UPDATE INVENTARIO_EST SET SITUACAO = 'F', DATAFINALIZACAO = CURRENT_DATE "
                    "WHERE NROINVENTARIO = :NROINVENTARIO");
                ds.set("NROINVENTARIO", nro);
                ds.execute();
                sessao.Transaction().commitRetaining();
            }
            return RetornoJSON(1, "OK");
        },
        true);
}

std::string TPravik::BuscarConfiguracoesInventario(const std::string& pJSONConfig) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        ds.setSql("SELECT FIRST 1 INVENTARIO_FINALIZAR, INVENTARIO_EXIBIR_ESTOQUE FROM CONFIG");
        ds.open();
        nlohmann::ordered_json resposta;
        resposta["inv_finalizar"] = ds.field("INVENTARIO_FINALIZAR").asString();
        resposta["inv_exib_estoque"] = ds.field("INVENTARIO_EXIBIR_ESTOQUE").asString();
        ds.close();
        return resposta.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    });
}

std::string TPravik::EfetuarLeituraProdutosInventario(const std::string& pJSONConfig, const std::string&,
                                                      const std::string& pProdutos) {
    // No coded answer: every failure leaves as a fault.
    TSessaoConf sessao(pJSONConfig, Servico());
    const auto lista = ParseJSON(pProdutos);
    if (!lista.is_array()) throw platform::Exception("Lista JSON de produtos esperada");
    for (const auto& item : lista) (void)UnmarshalObjeto<InventarioProdVO>(item);
    return {};
}

}  // namespace drapel
