// The commission operations of the sales service: the commission of one prospective line, and the
// per-person commission rows of quotes or orders picked by their device ids.
#include <string>
#include <vector>

#include "billing/UCalculoComiss.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "service/PravikImpl.h"
#include "foundation/UDadosAux.h"
#include "foundation/UDadosAuxPrecos.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

namespace {

// Splits at the commas, keeping order and duplicates: "12,15,20" gives three ids. The blank check
// comes first because the loop always adds at least one entry, even for an empty text.
std::vector<std::int32_t> ListaIds(std::string_view pIds) {
    std::vector<std::int32_t> ids;
    if (platform::text::trim(pIds).empty()) return ids;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t virgula = pIds.find(',', inicio);
        ids.push_back(TextoParaInteiro(
            pIds.substr(inicio, virgula == std::string_view::npos ? std::string_view::npos : virgula - inicio)));
        if (virgula == std::string_view::npos) break;
        inicio = virgula + 1;
    }
    return ids;
}

}  // namespace

std::string TPravik::BuscarComissaoProduto(const std::string& pUsuario, const std::string& pSenha,
                                           const std::string& pURL, const std::string& pCodProduto,
                                           int32_t pCodVendedor, int32_t pCodCliente, double pQuantidade,
                                           double pPreco) {
    // Stays the answer when the commission comes out as zero. Otherwise the value is cut to two
    // decimals, so 12.349 is shown as 12.34.
    std::string resultado = "0";
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TDadosAux dados(DataBase(), Transaction());
    platform::db::Query qry(DataBase(), Transaction());

    billing::TComissaoParams p;
    p.CodCliente = pCodCliente;
    // The product code arrives as text, while the calculation takes it as a number.
    p.CodProduto = TextoParaInteiro(pCodProduto);
    p.CodVendedor = pCodVendedor;
    p.Qtde = pQuantidade;
    p.Preco = pPreco;
    const billing::TComissaoProduto comissao = billing::PercentualComissao(dados, qry, p);
    // Truncated, not rounded: the device shows what the salesperson will surely earn.
    if (comissao.wValor != 0) resultado = platform::formatFloat("0.##", TruncarDuasCasas(comissao.wValor));
    return resultado;  // nothing written; the frame rolls back
}

std::string TPravik::CalcularComissaoMultipla(const std::string& pUsuario, const std::string& pSenha,
                                              const std::string& pURL, const std::string& pTipoComiss,
                                              const std::string& pIds, int16_t pCodVendedor) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TDadosAux dados(DataBase(), Transaction());
    platform::db::Query fQry(DataBase(), Transaction());

    // These names are joined into the SQL below, so they come only from the literals here and
    // never from pTipoComiss itself. The comparison is exact: "pedidos" in lower case is refused.
    std::string tabela, tabelaItens, chave;
    billing::TTipoComissao tipo{};
    if (pTipoComiss == "ORCAMENTOS") {
        tabela = "ORCAMENTOS", tabelaItens = "ORC_ITENS", chave = "NROORC", tipo = billing::TTipoComissao::tcOrcamentos;
    } else if (pTipoComiss == "PEDIDOS") {
        tabela = "PEDIDOS", tabelaItens = "PED_PRODS", chave = "NROPEDIDO", tipo = billing::TTipoComissao::tcPedidos;
    } else {
        throw platform::Exception("Tipo de Comissão " + pTipoComiss + " inválida");
    }

    // The ids go in as bound integers, one parameter each, never as query text.
    const std::vector<std::int32_t> ids = ListaIds(pIds);
    // An empty list ends here as a success, since "IN ()" would not be valid SQL.
    if (ids.empty()) return "OK";
    std::string lista;
    // Three ids give ":ID0, :ID1, :ID2". The loop that binds the values builds the same names from
    // the same index, so the two must change together.
    for (std::size_t i = 0; i < ids.size(); ++i) lista += (i ? ", :ID" : ":ID") + std::to_string(i);

    platform::db::DataSet cabecalhos(DataBase(), Transaction(), "Tb" + tabela);
    // The seller filter means that an id belonging to another seller is passed over without an
    // error.
    cabecalhos.SetSql("SELECT * FROM " + tabela + " WHERE CODVENDEDOR = :CODVENDEDOR AND ID IN (" + lista +
                      ") ORDER BY " + chave);
    cabecalhos.Set("CODVENDEDOR", static_cast<std::int32_t>(pCodVendedor));
    for (std::size_t i = 0; i < ids.size(); ++i) cabecalhos.Set("ID" + std::to_string(i), ids[i]);
    cabecalhos.Open();

    platform::db::DataSet itens(DataBase(), Transaction(), "Tb" + tabelaItens);
    // The parameter is named after the key column, so the one statement serves both kinds of
    // document and is reopened for each header.
    itens.SetSql("SELECT * FROM " + tabelaItens + " WHERE " + chave + " = :" + chave + " ORDER BY NROITEM");
    // The commit at the end of each pass is a retaining one, which keeps the transaction context,
    // so that the loop can go on reading cabecalhos. A plain commit would end the transaction this
    // cursor belongs to.
    for (cabecalhos.First(); !cabecalhos.Eof(); cabecalhos.Next()) {
        // Closed before the new key is set, so that Open runs the query again for the current
        // header instead of keeping the previous one's items.
        itens.Close();
        itens.Set(chave, cabecalhos.FieldByName(chave).AsInteger());
        itens.Open();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            // A new calculation is made for each item while both data sets stand on the rows it
            // concerns; tipo tells it which pair of tables they come from.
            billing::TCalculoComiss calculo(tipo, dados, cabecalhos, itens, fQry);
            calculo.InserirComissaoMultiplas();
        }
        // A later header's failure keeps the rows of those already done.
        Transaction().commitRetaining();
    }
    // Also the answer when no header matched the ids, so it does not prove that any commission row
    // was written.
    return "OK";
}

}  // namespace quenzo
