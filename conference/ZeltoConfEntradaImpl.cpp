/*
 * Runs the inbound conference from its start to its result. Each operation opens its own session,
 * unmarshals its JSON and passes ValidarConferenciaEntrada before it changes anything. The lot
 * number links the steps: IniciarConferencia_Entr draws it, EfetuarLeitura_Entr stores readings
 * under it with STATUS 0, ProcessarLeitura_Entr gives each its result, and
 * ProcessarConferencia_Entr compares the lot's sums with the expected items. The two Localizar
 * operations return data and let coded failures out as faults; the others answer through
 * RespostaCodificada.
 */
#include "conference/ZeltoConfEntradaImpl.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "conference/UConfEntrada.h"
#include "conference/UFuncoesConf.h"
#include "conference/UJSONClasses.h"
#include "conference/URegrasLeitura.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/Currency.h"

namespace drapel {

using platform::Currency;
using platform::db::Query;

namespace {

// Asked for by the operations that start a conference, store a reading or close the conference,
// each time before their validation. Processing a single reading and the queries do not ask for
// it.
void ExigirPermissaoInclusao(TSessaoConf& pSessao) {
    if (!pSessao.Possui("CONFERENCIA_ENTRADA", "I")) throw ZeltoException(55);
}

// The lot's sums pick out readings with a product by CODPRODUTO_RESULTADO IS NOT NULL, so a
// missing product must be stored as null and not as an empty text.
std::optional<std::string> TextoOuNulo(const std::string& pTexto) {
    return pTexto.empty() ? std::nullopt : std::optional(pTexto);
}

// What a reading stores: the product typed, the product it counts for and its quantity.
struct TLeituraGravada {
    std::string codproduto;  // empty for a reading by bar code
    std::string resultado;   // empty when the bar code names no product
    Currency qtde;
};

// Serves both the insert and the check of a repeated reading, so that both see the same stored
// form. It runs queries on pDataSet, so the caller must have copied what it needs and closed it.
// Refusals come in this order: 19 or 30, then 23, then 20.
TLeituraGravada FormaGravada(const Confer_Entr_LeituraVO& pLeitura, Query& pDataSet) {
    ValidarCodigosLeitura(pLeitura.codbarras, pLeitura.codproduto);
    TLeituraGravada g;
    if (!pLeitura.codproduto.empty()) {
        if (!ProdutoExiste(pLeitura.codproduto, pDataSet)) throw ZeltoException(23);
        // Written back from the integer, so " 7 " is kept as "7" and compares equal to the column
        // later. The dereference holds because ProdutoExiste returns false when the text does not
        // convert.
        g.codproduto = g.resultado = std::to_string(*CodigoProduto(pLeitura.codproduto));
    } else {
        // A bar code without a product is not refused here: resultado stays empty and the reading
        // is still stored.
        g.resultado = ProdutoDoCodBarras(pLeitura.codbarras, pDataSet);
    }
    // Negative quantities pass; ObsLeituras starts its summary again after one.
    if (pLeitura.qtde == 0) throw ZeltoException(20);
    // Only a bar code that names a product has its quantity worked out by FatorLeituraEntr. A
    // reading by code, or by an unknown bar code, keeps the number sent. Either way QtdeArmazenada
    // brings it to the column's four decimals, so comparing it with the stored value is exact.
    const bool converter = !pLeitura.codbarras.empty() && !g.resultado.empty();
    g.qtde = QtdeArmazenada(converter ? FatorLeituraEntr(pLeitura, g.resultado, pDataSet) : pLeitura.qtde);
    return g;
}

// The readings' summary of a product since its last negative reading: processed readings summed
// per unit read (a reading by code in the product's default unit), in unit order. A bar-code
// reading is shown by its result quantity, which is in the product's base unit: its QTDE is in
// the item's unit, and over the factor of the unit read would show 48 units of a 2-case item
// as "2UN".
std::string ObsLeituras(int32_t pNroConf, int32_t pNroLote, const std::string& pCodProduto, Query& pDataSet) {
    pDataSet.close();
    // Only readings with STATUS 1 are summed, but the inner MAX looks at negative readings of any
    // status. With NRO 10 for +5, 11 for -5 and 12 for +3, only 12 counts. Without a negative
    // reading COALESCE gives 0 and nothing is cut off.
    pDataSet.setSql(
        "SELECT R.CODBARRAS, R.QTDE, R.QTDE_RESULTADO, UB.UN AS UN_LIDA, UB.FATOR AS FATOR_LIDO, P.UN AS UN_PADRAO, "
        " UP.FATOR AS FATOR_PADRAO "
        "FROM CONFER_ENTR_LEITURA R "
        "JOIN PRODUTOS P ON P.CODPRODUTO = R.CODPRODUTO_RESULTADO "
        "LEFT JOIN PRODUTOS_UNCONV UB ON UB.CODPRODUTO = R.CODPRODUTO_RESULTADO AND UB.CODBARRAS = R.CODBARRAS "
        "LEFT JOIN PRODUTOS_UNCONV UP ON UP.CODPRODUTO = P.CODPRODUTO AND UP.UN = P.UN "
        "WHERE R.NROCONF = :NROCONF AND R.NROLOTE = :NROLOTE AND R.CODPRODUTO_RESULTADO = :CODPRODUTO "
        "AND R.STATUS = 1 AND R.NRO > COALESCE((SELECT MAX(N.NRO) FROM CONFER_ENTR_LEITURA N "
        "  WHERE N.NROCONF = R.NROCONF AND N.NROLOTE = R.NROLOTE "
        "  AND N.CODPRODUTO_RESULTADO = R.CODPRODUTO_RESULTADO AND N.QTDE < 0), 0)");
    pDataSet.set("NROCONF", pNroConf).set("NROLOTE", pNroLote).set("CODPRODUTO", pCodProduto);
    std::map<std::string, long double> somas;
    for (auto& r : pDataSet.rows()) {
        // A bar code also needs a row in PRODUTOS_UNCONV. One known only as the product's
        // manufacturer code has no UN_LIDA and is shown like a reading by code, in the default
        // unit.
        const bool porCodBarras = !r.field("CODBARRAS").asString().empty() && !r.field("UN_LIDA").isNull();
        const std::string un = r.field(porCodBarras ? "UN_LIDA" : "UN_PADRAO").asString();
        double fator = r.field(porCodBarras ? "FATOR_LIDO" : "FATOR_PADRAO").asDouble();
        if (fator <= 0) fator = 1;  // a unit without factor counts as read
        // A result of 24 read through a unit "CX" with factor 12 adds 2, shown as "2CX". A reading
        // by code divides its QTDE by the default unit's factor instead.
        somas[un] += r.field(porCodBarras ? "QTDE_RESULTADO" : "QTDE").asCurrency().toLongDouble() / fator;
    }
    pDataSet.close();
    std::vector<std::pair<std::string, double>> partes;
    // Walking the map gives the unit order. Units whose sum is not above zero are left out, so the
    // text can be empty.
    for (const auto& [un, soma] : somas)
        if (soma > 0) partes.emplace_back(un, static_cast<double>(soma));
    return TextoObs(partes);
}

}  // namespace

const platform::settings::ServiceSettings& TZeltoConfEntrada::Servico() {
    // Loaded on the first call and kept in the object; the returned reference is good for as long
    // as the object keeps it. If loading throws, nothing is assigned and the next call tries
    // again.
    if (!qwServico) qwServico = platform::settings::ServiceSettings::loadBesideExecutable();
    return *qwServico;
}

std::string TZeltoConfEntrada::IniciarConferencia_Entr(const std::string& pJSONConfig,
                                                       const std::string& pJSONConferencia_Entr) {
    // The session is local to the lambda, so it has ended before RespostaCodificada receives the
    // result or handles an exception. The other coded operations are built the same way.
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        const auto conf = UnmarshalJSON<Conferencias_EntradaVO>(pJSONConferencia_Entr);
        ExigirPermissaoInclusao(sessao);
        // Several conferences may carry the same access key; the lowest number is taken, here and
        // in LocalizarConferencia_Entr.
        ds.setSql("SELECT FIRST 1 NROCONF FROM CONFERENCIA_ENTRADA WHERE CHAVEACESSO = :CHAVEACESSO ORDER BY NROCONF");
        ds.set("CHAVEACESSO", conf.chaveacesso);
        ds.open();
        const int32_t nroconf = ds.field("NROCONF").asInt();  // 0 when none
        ds.close();
        ValidarConferenciaEntrada(ds, nroconf, true, sessao.CodUsuario(), conf.nroloteconf);

        // A new lot: the readings of an earlier one no longer count.
        ds.setSql("SELECT GEN_ID(GEN_CONFERENCIAS_ENTR_NROLOTE, 1) AS NROLOTE FROM RDB$DATABASE");
        ds.open();
        const int32_t lote = ds.field("NROLOTE").asInt();
        ds.close();
        // Besides the lot, the conference passes to the user of this session and its SITUACAO goes
        // back to 'N'. The items keep their CONFERIDO and QTDELIDA until ProcessarConferencia_Entr
        // writes them again.
        ds.setSql(
            "UPDATE CONFERENCIA_ENTRADA SET NROLOTECONF = :NROLOTECONF, SITUACAO = 'N', CODUSUARIO = :CODUSUARIO "
            "WHERE NROCONF = :NROCONF");
        ds.set("NROLOTECONF", lote).set("CODUSUARIO", sessao.CodUsuario()).set("NROCONF", nroconf);
        ds.execute();
        sessao.Transaction().commit();
        return RetornoJSON(1, "Sucesso");
    });
}

std::string TZeltoConfEntrada::LocalizarConferencia_Entr(const std::string& pJSONConfig,
                                                         const std::string& pJSONConferencias_Entrada) {
    // No coded answer here: coded failures leave as faults.
    TSessaoConf sessao(pJSONConfig, Servico());
    auto& ds = sessao.DataSet();
    auto conf = UnmarshalJSON<Conferencias_EntradaVO>(pJSONConferencias_Entrada);
    ds.setSql(
        "SELECT FIRST 1 C.NROCONF, C.NROLOTECONF, F.NOME, C.NRODOCUMENTO FROM CONFERENCIA_ENTRADA C "
        "LEFT JOIN FORNECEDORES F ON F.CODFORNEC = C.CODFORNEC "
        "WHERE C.CHAVEACESSO = :CHAVEACESSO ORDER BY C.NROCONF");
    ds.set("CHAVEACESSO", conf.chaveacesso);
    ds.open();
    // Without a row every field reads empty, and the number 0 fails with 58.
    conf.nroconf = ds.field("NROCONF").asInt();
    // Replaces whatever lot was sent with the stored one, so the validation below gets the
    // conference's own lot, and the answer carries the number that later readings have to send.
    conf.nroloteconf = ds.field("NROLOTECONF").asInt();
    conf.fornecedor = ds.field("NOME").asString();
    conf.nrodocumento = ds.field("NRODOCUMENTO").asString();
    ds.close();
    ValidarConferenciaEntrada(ds, conf.nroconf, false, sessao.CodUsuario(), conf.nroloteconf);
    return MarshalJSON(conf);
}

std::string TZeltoConfEntrada::EfetuarLeitura_Entr(const std::string& pJSONConfig,
                                                   const std::string& pJSONConfer_Entr_Leitura) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        const auto r = UnmarshalJSON<Confer_Entr_LeituraVO>(pJSONConfer_Entr_Leitura);
        ExigirPermissaoInclusao(sessao);
        ValidarConferenciaEntrada(ds, r.nroconf, false, sessao.CodUsuario(), r.nrolote);
        // A reading outside the current lot would be stored and never counted.
        if (r.nrolote <= 0) throw ZeltoException(60);

        // Looks for the same reading sent before, as when a device repeats a request whose answer
        // it missed. The key is conference, lot and IDLEITURA, so an id may be used again in a new
        // lot. WITH LOCK holds a row that is found until the transaction ends.
        ds.setSql(
            "SELECT NROCONF, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO, IDLEITURA FROM CONFER_ENTR_LEITURA "
            "WHERE NROCONF = :NROCONF AND IDLEITURA = :IDLEITURA AND NROLOTE = :NROLOTE WITH LOCK");
        ds.set("NROCONF", r.nroconf).set("IDLEITURA", r.idleitura).set("NROLOTE", r.nrolote);
        ds.open();
        if (!ds.eof()) {
            // Copied out before the close because FormaGravada reuses ds for its own queries. The
            // order and types must match the tuple it is compared with below.
            const auto gravada = std::make_tuple(ds.field("NROCONF").asInt(), ds.field("CODBARRAS").asString(),
                                                 ds.field("CODPRODUTO").asString(), ds.field("CODUSUARIO").asInt(),
                                                 ds.field("IDLEITURA").asInt(), ds.field("QTDE").asCurrency());
            ds.close();
            bool igual = false;
            // Only coded failures count as "different". A plain platform::Exception, such as the
            // range failure of QtdeArmazenada, still leaves the operation.
            try {
                const auto g = FormaGravada(r, ds);
                igual = gravada ==
                        std::make_tuple(r.nroconf, r.codbarras, g.codproduto, sessao.CodUsuario(), r.idleitura, g.qtde);
            } catch (const ZeltoException&) {
                // a reading that could not be stored now is not the one stored before
            }
            // The quantity is worked out anew, so the same request is also refused with 22 when
            // FatorLeituraEntr now gives another result than the one stored.
            if (!igual) throw ZeltoException(22);
            // A true repeat is answered with code 1 and writes nothing, so sending a reading twice
            // counts it once.
            return RetornoJSON(1, "Leitura já gravada");
        }
        ds.close();

        const auto g = FormaGravada(r, ds);
        // Tested after FormaGravada, so a reading with several faults reports its codes, product
        // or quantity before its id.
        if (r.idleitura == 0) throw ZeltoException(21);
        // STATUS 0 marks the reading as not yet processed; ProcessarLeitura_Entr goes on only with
        // such a row. NRO comes from a generator and gives the order that ObsLeituras relies on.
        ds.setSql(
            "INSERT INTO CONFER_ENTR_LEITURA (NRO, NROCONF, NROLOTE, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO, "
            "IDLEITURA, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO) VALUES (GEN_ID(GEN_CONFER_ENTR_LEITURA, 1), "
            ":NROCONF, :NROLOTE, :CODBARRAS, :CODPRODUTO, :QTDE, :CODUSUARIO, :IDLEITURA, 0, '', :RESULTADO)");
        ds.set("NROCONF", r.nroconf).set("NROLOTE", r.nrolote).set("CODBARRAS", r.codbarras);
        ds.set("CODPRODUTO", TextoOuNulo(g.codproduto)).set("QTDE", g.qtde).set("CODUSUARIO", sessao.CodUsuario());
        ds.set("IDLEITURA", r.idleitura).set("RESULTADO", TextoOuNulo(g.resultado));
        ds.execute();
        sessao.Transaction().commit();
        return RetornoJSON(1, "Leitura cadastrada com sucesso");
    });
}

std::string TZeltoConfEntrada::ProcessarLeitura_Entr(const std::string& pJSONConfig,
                                                     const std::string& pJSONConfer_Entr_Leitura) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        const auto r = UnmarshalJSON<Confer_Entr_LeituraVO>(pJSONConfer_Entr_Leitura);
        ValidarConferenciaEntrada(ds, r.nroconf, false, sessao.CodUsuario(), r.nrolote);

        // The lock keeps two requests for the same reading from both writing a result.
        ds.setSql(
            "SELECT NRO, CODBARRAS, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO FROM CONFER_ENTR_LEITURA "
            "WHERE NROCONF = :NROCONF AND NROLOTE = :NROLOTE AND IDLEITURA = :IDLEITURA WITH LOCK");
        ds.set("NROCONF", r.nroconf).set("NROLOTE", r.nrolote).set("IDLEITURA", r.idleitura);
        int linhas = 0;
        int32_t nro = 0, status = 0;
        std::string codbarras, resultadoconf, resultado;
        for (auto& l : ds.rows()) {
            // A second row is enough to know that the id is duplicated, so the loop stops there
            // and 57 is thrown below.
            if (++linhas > 1) break;
            nro = l.field("NRO").asInt();
            status = l.field("STATUS").asInt();
            codbarras = l.field("CODBARRAS").asString();
            resultadoconf = l.field("RESULTADOCONF").asString();
            resultado = l.field("CODPRODUTO_RESULTADO").asString();
        }
        ds.close();
        if (linhas == 0) throw ZeltoException(24);
        if (linhas > 1) throw ZeltoException(57);
        // A processed reading repeats its stored code and text. This covers failures too: one
        // stored with 25 keeps answering 25, even if the factor has been entered since.
        if (status > 0) return RetornoJSON(status, resultadoconf);

        // GravarResultadoLeituraEntr has to leave by exception, for success (code 1) as well as
        // failure: nothing here stops the flow after a failure, and the lambda returns no value
        // after the last call.
        if (const int32_t falha = FalhaFatorCodBarras(codbarras, ds); falha != 0)
            GravarResultadoLeituraEntr(falha, nro, 0, ds);
        // By bar code, 2 with a factor of 12 becomes 24; a missing factor counts as 0. By code,
        // the quantity is passed on as sent.
        const double qtde =
            r.codbarras.empty() ? r.qtde : FatorDoCodBarras(resultado, r.codbarras, ds).value_or(0) * r.qtde;
        GravarResultadoLeituraEntr(1, nro, qtde, ds);
    });
}

std::string TZeltoConfEntrada::LocalizarConfer_Entr_Prods(const std::string& pJSONConfig,
                                                          const std::string& pJSONConferencias_Entrada,
                                                          bool pResultadoConf) {
    // No coded answer here: coded failures leave as faults.
    TSessaoConf sessao(pJSONConfig, Servico());
    auto& ds = sessao.DataSet();
    const auto obj = UnmarshalJSON<Conferencias_EntradaVO>(pJSONConferencias_Entrada);
    const auto conf = ValidarConferenciaEntrada(ds, obj.nroconf, false, sessao.CodUsuario(), obj.nroloteconf);
    const int32_t lote = obj.nroloteconf;

    // The code is kept as a number beside the text in vo, because sorting the text would put "10"
    // before "9".
    struct TLinha {
        int32_t cod;
        Confer_Entr_ProdsVO vo;
    };
    std::vector<TLinha> linhas;
    // Used by both queries below, so each must deliver CODPRODUTO, PRODUTO and QTDE under these
    // names; that is why the second selects 0 AS QTDE.
    const auto adicionar = [&](Query& l, Currency lida, std::string conferido) {
        TLinha linha{l.field("CODPRODUTO").asInt(), {}};
        linha.vo.codproduto = l.field("CODPRODUTO").asString();
        linha.vo.descricao = l.field("PRODUTO").asString();
        linha.vo.qtde = l.field("QTDE").asCurrency().toDouble();
        linha.vo.qtdelida = lida.toDouble();
        linha.vo.conferido = std::move(conferido);
        linhas.push_back(std::move(linha));
    };
    // The conference's items are listed only for its current lot. For any other lot that passes
    // the validation, only the second query adds lines.
    if (conf.nroloteconf == lote) {
        // LIDO is summed now from the lot's readings, whatever their STATUS, while QTDELIDA is
        // what ProcessarConferencia_Entr last saved; pResultadoConf chooses between them. An item
        // with neither an expected nor a saved quantity is left out.
        ds.setSql(
            "SELECT I.CODPRODUTO, P.PRODUTO, I.QTDE, I.QTDELIDA, I.CONFERIDO, "
            " (SELECT SUM(R.QTDE) FROM CONFER_ENTR_LEITURA R WHERE R.NROCONF = I.NROCONF AND R.NROLOTE = :NROLOTE"
            "  AND R.CODPRODUTO_RESULTADO = I.CODPRODUTO) AS LIDO "
            "FROM CONFERENCIA_ENTRADA_PRODS I LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.CODPRODUTO "
            "WHERE I.NROCONF = :NROCONF AND (COALESCE(I.QTDE, 0) <> 0 OR COALESCE(I.QTDELIDA, 0) <> 0)");
        ds.set("NROCONF", obj.nroconf).set("NROLOTE", lote);
        for (auto& l : ds.rows())
            adicionar(l, l.field(pResultadoConf ? "QTDELIDA" : "LIDO").asCurrency(),
                      l.field("CONFERIDO").asString() == "T" ? "T" : "F");
        ds.close();
    }
    // Products read that the invoice does not have.
    ds.setSql(
        "SELECT R.CODPRODUTO_RESULTADO AS CODPRODUTO, P.PRODUTO, 0 AS QTDE, SUM(R.QTDE) AS LIDO "
        "FROM CONFER_ENTR_LEITURA R LEFT JOIN PRODUTOS P ON P.CODPRODUTO = R.CODPRODUTO_RESULTADO "
        "WHERE R.NROCONF = :NROCONF AND R.NROLOTE = :NROLOTE AND R.CODPRODUTO_RESULTADO IS NOT NULL "
        "AND NOT EXISTS (SELECT 1 FROM CONFERENCIA_ENTRADA_PRODS I "
        "  WHERE I.NROCONF = R.NROCONF AND I.CODPRODUTO = R.CODPRODUTO_RESULTADO) "
        "GROUP BY R.CODPRODUTO_RESULTADO, P.PRODUTO HAVING SUM(R.QTDE) > 0");
    ds.set("NROCONF", obj.nroconf).set("NROLOTE", lote);
    // HAVING drops products whose readings cancel out, such as 5 and -5. Those that remain have no
    // expected quantity, hence "F".
    for (auto& l : ds.rows()) adicionar(l, l.field("LIDO").asCurrency(), "F");
    ds.close();

    if (pResultadoConf) {
        // "F" sorts before "T", so the products that differ come first, each group by description.
        std::stable_sort(linhas.begin(), linhas.end(), [](const TLinha& a, const TLinha& b) {
            return std::tie(a.vo.conferido, a.vo.descricao) < std::tie(b.vo.conferido, b.vo.descricao);
        });
    } else {
        // The product of the lot's last processed reading first: the one the device just read.
        ds.setSql(
            "SELECT FIRST 1 CODPRODUTO_RESULTADO FROM CONFER_ENTR_LEITURA "
            "WHERE NROCONF = :NROCONF AND NROLOTE = :NROLOTE AND STATUS = 1 ORDER BY IDLEITURA DESC");
        ds.set("NROCONF", obj.nroconf).set("NROLOTE", lote);
        ds.open();
        // Without a row the code would read 0, so temUltimo decides whether ultimo means anything.
        const bool temUltimo = !ds.eof() && !ds.field("CODPRODUTO_RESULTADO").isNull();
        const int32_t ultimo = ds.field("CODPRODUTO_RESULTADO").asInt();
        ds.close();
        std::stable_sort(linhas.begin(), linhas.end(), [&](const TLinha& a, const TLinha& b) {
            // False sorts before true, so the last product read gets false and goes to the top.
            // The flags are named variables because std::tie takes references and cannot bind
            // temporaries.
            const bool pa = !(temUltimo && a.cod == ultimo), pb = !(temUltimo && b.cod == ultimo);
            return std::tie(pa, a.cod, a.vo.descricao) < std::tie(pb, b.cod, b.vo.descricao);
        });
    }

    // A second query in the same transaction, so ObsLeituras sees the same data and leaves ds
    // alone.
    Query obs(sessao.DataBase(), sessao.Transaction());
    std::vector<Confer_Entr_ProdsVO> lista;
    for (auto& linha : linhas) {
        // Must come before the move below, which empties the vo whose codproduto is passed here.
        linha.vo.obs = ObsLeituras(obj.nroconf, lote, linha.vo.codproduto, obs);
        lista.push_back(std::move(linha.vo));
    }
    return MarshalLista(lista);
}

std::string TZeltoConfEntrada::ProcessarConferencia_Entr(const std::string& pJSONConfig,
                                                         const std::string& pJSONConferencias_Entrada) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        auto& ds = sessao.DataSet();
        const auto obj = UnmarshalJSON<Conferencias_EntradaVO>(pJSONConferencias_Entrada);
        ExigirPermissaoInclusao(sessao);
        const auto conf = ValidarConferenciaEntrada(ds, obj.nroconf, false, sessao.CodUsuario(), obj.nroloteconf);

        // Everything read in the current lot, whatever its processing said.
        ds.setSql(
            "SELECT CODPRODUTO_RESULTADO, SUM(QTDE) AS LIDO FROM CONFER_ENTR_LEITURA "
            "WHERE NROCONF = :NROCONF AND NROLOTE = :NROLOTE AND CODPRODUTO_RESULTADO IS NOT NULL "
            "GROUP BY CODPRODUTO_RESULTADO");
        ds.set("NROCONF", conf.nroconf).set("NROLOTE", conf.nroloteconf);
        std::map<int32_t, Currency> lido;
        // The query groups by product, so each code comes once. Negative readings lower the sum.
        for (auto& l : ds.rows()) lido[l.field("CODPRODUTO_RESULTADO").asInt()] = l.field("LIDO").asCurrency();
        ds.close();

        struct TItem {
            int32_t nroitem, cod;
            Currency qtde;
        };
        std::vector<TItem> itens;
        ds.setSql("SELECT NROITEM, CODPRODUTO, QTDE FROM CONFERENCIA_ENTRADA_PRODS WHERE NROCONF = :NROCONF");
        ds.set("NROCONF", conf.nroconf);
        for (auto& l : ds.rows())
            itens.push_back({l.field("NROITEM").asInt(), l.field("CODPRODUTO").asInt(), l.field("QTDE").asCurrency()});
        ds.close();

        // Starts as "C" and can only turn to "P": one differing item or one extra product is
        // enough, and nothing sets it back.
        std::string situacao = "C";
        ds.setSql(
            "UPDATE CONFERENCIA_ENTRADA_PRODS SET CONFERIDO = :CONFERIDO, QTDELIDA = :QTDELIDA "
            "WHERE NROCONF = :NROCONF AND NROITEM = :NROITEM");
        for (const auto& item : itens) {
            const auto it = lido.find(item.cod);
            // A product without readings counts as 0, so it agrees only with an item whose
            // expected quantity is 0. With 10 expected and 9.5 read, the item gets "F" and
            // QTDELIDA 9.5, and the conference "P".
            const Currency qtde = it == lido.end() ? Currency() : it->second;
            const bool confere = qtde == item.qtde;
            if (!confere) situacao = "P";
            ds.set("CONFERIDO", confere ? "T" : "F").set("QTDELIDA", qtde);
            ds.set("NROCONF", conf.nroconf).set("NROITEM", item.nroitem);
            ds.execute();
        }
        // The loop above visits only the expected items, so products read without an item need a
        // check of their own. A sum of 0 or less is ignored, as in the list of
        // LocalizarConfer_Entr_Prods.
        for (const auto& [cod, qtde] : lido) {
            const bool temItem = std::any_of(itens.begin(), itens.end(), [&](const TItem& i) { return i.cod == cod; });
            if (!temItem && qtde > Currency()) situacao = "P";
        }

        ds.setSql("UPDATE CONFERENCIA_ENTRADA SET SITUACAO = :SITUACAO WHERE NROCONF = :NROCONF");
        ds.set("SITUACAO", situacao).set("NROCONF", conf.nroconf);
        ds.execute();
        // The single commit covers the items and SITUACAO together, so a failure halfway does not
        // leave items marked under an old status.
        sessao.Transaction().commit();
        return RetornoJSON(1, "Conferência processada com sucesso");
    });
}

std::string TZeltoConfEntrada::VerificarSituacaoConf_Entr(const std::string& pJSONConfig,
                                                          const std::string& pJSONConferencias_Entr) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, Servico());
        const auto obj = UnmarshalJSON<Conferencias_EntradaVO>(pJSONConferencias_Entr);
        const auto conf =
            ValidarConferenciaEntrada(sessao.DataSet(), obj.nroconf, false, sessao.CodUsuario(), obj.nroloteconf);
        // The status travels in msg with code 1: after a conference that differs, the answer is
        // {"cod":"1","msg":"P"}.
        return RetornoJSON(1, conf.situacao);
    });
}

}  // namespace drapel
