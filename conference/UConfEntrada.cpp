/*
 * Checks that an inbound conference can be worked on, converts a bar-code reading into the unit of
 * the conference's item, and records a reading's outcome. The functions run their SQL on the
 * caller's query, closing it before they set new text, and report rule failures as ZeltoException
 * codes.
 */
#include "conference/UConfEntrada.h"

#include "conference/URegrasLeitura.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/Exception.h"

namespace drapel {

using platform::db::Query;

// The order of the checks decides which code the caller sees. For a conference of lot 12, a device
// sending lot 15 gets 60, while one sending 0 skips that check. Before the start the lot is 0, so
// naming lot 5 gives 60, not 61.
TConferenciaEntrada ValidarConferenciaEntrada(Query& pDataSet, int32_t pNroConf, bool pIniciando, int32_t pCodUsuario,
                                              int32_t pNroLote) {
    if (pNroConf < 1) throw ZeltoException(58);
    pDataSet.close();
    pDataSet.setSql(
        "SELECT NROCONF, NROLOTECONF, CODUSUARIO, SITUACAO FROM CONFERENCIA_ENTRADA WHERE NROCONF = :NROCONF");
    pDataSet.set("NROCONF", pNroConf);
    pDataSet.open();
    if (pDataSet.eof()) throw ZeltoException(59);
    TConferenciaEntrada conf;
    conf.nroconf = pDataSet.field("NROCONF").asInt();
    conf.nroloteconf = pDataSet.field("NROLOTECONF").asInt();
    conf.codusuario = pDataSet.field("CODUSUARIO").asInt();
    conf.situacao = pDataSet.field("SITUACAO").asString();
    pDataSet.close();
    if (pNroLote > 0 && pNroLote != conf.nroloteconf) throw ZeltoException(60);
    if (!pIniciando && conf.nroloteconf == 0) throw ZeltoException(61);
    if (pIniciando && conf.situacao == "C") throw ZeltoException(62);
    if (!pIniciando && conf.codusuario != pCodUsuario) throw ZeltoException(63);
    return conf;
}

// Three boxes read with a bar-code factor of 12, for an item whose unit has factor 6, give 3 * 12
// / 6 = 6.
double FatorLeituraEntr(const Confer_Entr_LeituraVO& pLeitura, std::string_view pProdutoResultado, Query& pDataSet) {
    const double f1 = FatorDoCodBarras(pProdutoResultado, pLeitura.codbarras, pDataSet).value_or(0);
    const auto cod = CodigoProduto(pProdutoResultado);
    if (!cod) throw ZeltoException(56);
    pDataSet.close();
    pDataSet.setSql(
        "SELECT FIRST 1 I.UN, U.FATOR FROM CONFERENCIA_ENTRADA_PRODS I "
        "LEFT JOIN PRODUTOS_UNCONV U ON U.CODPRODUTO = I.CODPRODUTO AND U.UN = I.UN "
        "WHERE I.NROCONF = :NROCONF AND I.CODPRODUTO = :CODPRODUTO ORDER BY I.NROITEM");
    pDataSet.set("NROCONF", pLeitura.nroconf).set("CODPRODUTO", *cod);
    pDataSet.open();
    // Without an item there is no unit to count the box in: nothing is stored.
    if (pDataSet.eof()) throw ZeltoException(56);
    // A unit with no conversion row comes out of the left join as null and counts as 1; a stored 0
    // is refused below because it would be the divisor.
    const bool nulo = pDataSet.field("FATOR").isNull();
    const double f2 = nulo ? 1.0 : pDataSet.field("FATOR").asDouble();
    const std::string un = pDataSet.field("UN").asString();
    pDataSet.close();
    if (f2 == 0)
        throw platform::Exception("Fator de conversão igual a zero para a unidade " + un + " do produto " +
                                  std::string(pProdutoResultado));
    return pLeitura.qtde * f1 / f2;
}

void GravarResultadoLeituraEntr(int32_t pCod, int32_t pNro, double pQtdeResultado, Query& pDataSet) {
    pDataSet.close();
    pDataSet.setSql(
        "UPDATE CONFER_ENTR_LEITURA SET STATUS = :STATUS, RESULTADOCONF = :RESULTADOCONF, "
        "QTDE_RESULTADO = :QTDE_RESULTADO WHERE NRO = :NRO");
    pDataSet.set("STATUS", pCod).set("RESULTADOCONF", MensagemDoCodigo(pCod));
    pDataSet.set("QTDE_RESULTADO", QtdeArmazenada(pQtdeResultado)).set("NRO", pNro);
    pDataSet.execute();
    // Must precede the throw, which ends the function whatever the code.
    pDataSet.transaction().commit();
    throw ZeltoException(pCod);
}

}  // namespace drapel
