/*
 * Builds the label data of an order, one label per volume, and records the volume count on the
 * order. LocalizarVolumes fills a single label from the order's row, copies it for each volume and
 * marshals the list before it updates and commits, so a failure up to that point leaves the stored
 * count as it was. The helpers fit free text to the label: ObsEtiqueta splits the observation and
 * NumeroInteiro reduces the house number to an integer.
 */
#include "conference/UVolumes.h"

#include <charconv>
#include <vector>

#include "conference/UTratamentoErros.h"
#include "platform/core/DateTime.h"
#include "platform/core/Text.h"

namespace drapel {

using platform::db::Query;

namespace {

// One pass from left to right into a new string; replaced text is not scanned again, so four
// blanks become two and not one. The search text must not be empty: it would match everywhere
// without advancing i.
void SubstituirTodos(std::string& texto, std::string_view de, std::string_view para) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size();) {
        if (texto.compare(i, de.size(), de) == 0) {
            saida += para;
            i += de.size();
        } else {
            saida += texto[i++];
        }
    }
    texto = std::move(saida);
}

// The customer's house number when it is a whole number; "S/N" and the like give 0.
int32_t NumeroInteiro(const std::string& texto) {
    const std::string t = platform::text::trim(texto);
    int32_t n = 0;
    // The number must take up the whole trimmed text: "120" gives 120, while "12A" and a value too
    // large for int32_t give 0.
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    return erro == std::errc() && fim == t.data() + t.size() ? n : 0;
}

}  // namespace

std::pair<std::string, std::string> ObsEtiqueta(std::string_view pObs) {
    std::string obs(pObs);
    // The pair has to go first: replacing "\r" before it would leave a blank and a stray "\n".
    SubstituirTodos(obs, "\r\n", " ");
    SubstituirTodos(obs, "\r", " ");
    SubstituirTodos(obs, "  ", " ");
    // Cut by code points and not bytes, so an accented letter counts as one character and is not
    // split between the lines.
    const std::u32string letras = platform::text::toCodePoints(platform::text::trim(obs));
    const auto parte = [&](std::size_t inicio) {
        // substr throws when the start lies past the end, so a short text must stop here with an
        // empty second line. Of 130 characters, the lines take 61 each and the last 8 are dropped.
        if (inicio >= letras.size()) return std::string();
        return platform::text::fromCodePoints(std::u32string_view(letras).substr(inicio, 61));
    };
    return {parte(0), parte(61)};
}

std::string LocalizarVolumes(TSessaoConf& s, const PedidosVO& p, int32_t pTotVolumes) {
    Query& ds = s.DataSet();
    if (pTotVolumes < 1 || pTotVolumes > 9999) throw ZeltoException(44);

    ds.setSql("SELECT FIRST 1 NROEMPRESA FROM CONFIG");
    ds.open();
    const int32_t nroEmpresa = ds.field("NROEMPRESA").asInt();
    ds.close();

    ds.setSql(
        "SELECT P.NROPEDIDO, P.DATA, P.OBS, P.CODCLIENTE, P.CODEMPRESA, P.CODVENDEDOR, "
        "C.NOME AS CLIENTE, C.ENDERECO, C.NUMERO, C.COMPLEMENTO, C.FONE1, "
        "B.DESCRICAO AS BAIRRO, CI.CIDADE, CI.UF, E.NOME AS EMPRESA, V.NOME AS VENDEDOR, U.NOME AS CONFERENTE "
        "FROM PEDIDOS P "
        "JOIN CLIENTES C ON C.CODCLIENTE = P.CODCLIENTE "
        "LEFT JOIN BAIRROS B ON B.CODBAIRRO = C.CODBAIRRO "
        "LEFT JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE "
        "LEFT JOIN EMPRESAS E ON E.CODEMPRESA = P.CODEMPRESA "
        "LEFT JOIN VENDEDORES V ON V.CODVENDEDOR = P.CODVENDEDOR "
        "LEFT JOIN CONFERENCIAS CF ON CF.NROLOTE = P.NROLOTECONF "
        "LEFT JOIN USUARIOS U ON U.CODUSUARIO = CF.CODUSUARIO "
        "WHERE P.NROPEDIDO = :NRO");
    ds.set("NRO", p.nro);
    ds.open();
    // CLIENTES is an inner join, so an order whose customer row is missing also ends here with 12.
    // The left-joined names do not remove the order.
    if (ds.eof()) throw ZeltoException(12);
    VolumesVO v;
    v.nroempresa = nroEmpresa;
    v.codempresa = ds.field("CODEMPRESA").asInt();
    v.empresa = ds.field("EMPRESA").asString();
    v.nropedido = ds.field("NROPEDIDO").asInt();
    if (!ds.field("DATA").isNull()) v.data = platform::formatDateBR(ds.field("DATA").asDate());
    v.codcliente = ds.field("CODCLIENTE").asInt();
    v.cliente = ds.field("CLIENTE").asString();
    v.endereco = ds.field("ENDERECO").asString();
    v.numero = NumeroInteiro(ds.field("NUMERO").asString());
    v.complemento = ds.field("COMPLEMENTO").asString();
    v.bairro = ds.field("BAIRRO").asString();
    v.cidade = ds.field("CIDADE").asString();
    v.uf = ds.field("UF").asString();
    v.fone1 = ds.field("FONE1").asString();
    v.codVendedor = ds.field("CODVENDEDOR").asInt();
    v.vendedor = ds.field("VENDEDOR").asString();
    v.conferente = ds.field("CONFERENTE").asString();
    std::tie(v.obs1, v.obs2) = ObsEtiqueta(ds.field("OBS").asString());
    v.totvolumes = pTotVolumes;
    ds.close();

    std::vector<VolumesVO> volumes(static_cast<std::size_t>(pTotVolumes), v);
    // Volumes are numbered from 1: for a count of 3 the copies carry 1, 2 and 3 and are otherwise
    // equal.
    for (std::size_t i = 0; i < volumes.size(); ++i) volumes[i].numerovol = static_cast<double>(i + 1);
    std::string resposta = MarshalLista(volumes);

    // Replaces any earlier count, so asking again with another number leaves the last one on the
    // order.
    ds.setSql("UPDATE PEDIDOS SET QTDE_VOLUMES = :N WHERE NROPEDIDO = :NRO");
    ds.set("N", pTotVolumes).set("NRO", p.nro);
    ds.execute();
    s.Transaction().commit();
    return resposta;
}

}  // namespace drapel
