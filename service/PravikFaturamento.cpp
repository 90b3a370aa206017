// The order billing of the sales service: an order not billed yet becomes its sales in the call's
// transaction, committed only when the billing reports a sale. The order's row is locked first, so
// two calls for one order make one sale.
#include <chrono>
#include <string>

#include "billing/UGerarFaturamento_DSTAux.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Retry.h"
#include "service/PravikImpl.h"

namespace quenzo {

namespace {

// Holds the order's row for the call, so that a second billing of the same order waits until the
// first ends and then finds the order billed, and leaves in `q` what the call reads of it. A call
// that cannot have it within a minute gives up.
void TravarPedido(platform::db::Query& q, int32_t pNroPedido) {
    q.setSql(
        "select RENDIMENTO, SITUACAO, CODEMPRESA, TIPODOC, CODVENDEDOR, NROVENDA from PEDIDOS "
        "where NROPEDIDO = :NROPEDIDO with lock");
    platform::db::retryWhileLocked({.within = std::chrono::seconds(60),
                                    .pause = std::chrono::milliseconds(50),
                                    .giveUpMessage = "O pedido " + std::to_string(pNroPedido) +
                                                     " está sendo faturado em outra chamada, tente novamente!"},
                                   [&] { q.set("NROPEDIDO", pNroPedido).open(); });
}

}  // namespace

int32_t TPravik::ProcessarNotaV2(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                                 const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    const int32_t venda = FaturarPedido(pNroPedido);
    return venda > 0 ? venda : 0;
}

int32_t TPravik::FaturarPedido(int32_t pNroPedido) {
    billing::TGerarFaturamento_DSTAux gerador(DataBase(), Transaction());
    TravarProcesso(faixas::ProcessarNotaV2);
    // The series counters advance in the call's transaction, so a failed billing consumes no number.
    platform::db::DataSet proxNF(DataBase(), Transaction());
    proxNF.SetSql("select * from PROXNRONF");
    proxNF.SetKeyFields("NROSERIE");
    proxNF.SetUpdateTable("PROXNRONF");
    proxNF.Open();

    platform::db::Query q(DataBase(), Transaction());
    TravarPedido(q, pNroPedido);
    const bool cancelado = q.field("SITUACAO").asInt() == 4;
    const int32_t rendimento = q.field("RENDIMENTO").asInt();
    const int32_t empresa = q.field("CODEMPRESA").asInt();
    const int32_t vendedor = q.field("CODVENDEDOR").asInt();
    std::string tipoDoc = q.field("TIPODOC").asString();
    if (tipoDoc.empty()) tipoDoc = "E";
    int32_t nroVenda = q.field("NROVENDA").asInt();
    const bool naoFaturado = q.field("NROVENDA").isNull();
    q.close();
    // Only an order billed already has a sale whose state counts.
    if (!naoFaturado) {
        q.setSql("select SITUACAO from VENDAS where NROVENDA = :NROVENDA");
        q.set("NROVENDA", nroVenda).open();
        if (q.field("SITUACAO").asString() == "G") throw platform::Exception("A Nota foi denegada");
        q.close();
    }
    if (cancelado) throw platform::Exception("O Pedido foi cancelado");

    int32_t serie = 0;
    if (rendimento == 4) {
        serie = 90;
    } else {
        q.setSql("select count(*) from VENDEDORES where NROSERIE is not null");
        q.open();
        const bool porVendedor = q.fieldAt(0).asInt() > 0;
        q.close();
        if (porVendedor) {
            q.setSql("select NROSERIE from VENDEDORES where CODVENDEDOR = :CODVENDEDOR");
            q.set("CODVENDEDOR", vendedor).open();
            serie = q.eof() ? 0 : q.fieldAt(0).asInt();
            q.close();
        } else {
            serie = vendedor + 10;
        }
    }
    if (!proxNF.Locate("NROSERIE", platform::db::ParamValue(std::int64_t{serie}))) serie = 0;

    if (nroVenda < 1) {
        billing::TParamsFaturamento p;
        p.NroPedido = pNroPedido;
        p.CodEmpresa = empresa;
        p.NroSerie = serie;
        p.Tipo = "V";
        p.TipoDoc = tipoDoc;
        p.NaoFaturadoComPedidoTravado = naoFaturado;
        if (gerador.GerarFaturamento(p, proxNF) > 0) {
            Transaction().commit();
            Transaction().start();
            q.setSql("select NROVENDA from PEDIDOS where NROPEDIDO = :NROPEDIDO");
            q.set("NROPEDIDO", pNroPedido).open();
            nroVenda = q.eof() ? 0 : q.fieldAt(0).asInt();
            q.close();
        }
    }
    return nroVenda;
}

}  // namespace quenzo
