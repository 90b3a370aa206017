// The authority's business rules a sale can break by its own rows, checked on the built note before
// anything is committed: a sale SEFAZ would refuse answers what to put right and is neither
// numbered nor sent.
#include <string>

#include "documents/UNFEEletronicaAux.h"
#include "documents/detail/NFeLinha.h"
#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/nfe/NFeValidacoes.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"

namespace documents {

using detail::TLinha;
using namespace nfe;

namespace {

std::string Item(const TDetCollectionItem& d) {
    return "o item " + std::to_string(d.Prod.nItem) + " (" + d.Prod.cProd + " - " + d.Prod.xProd + ")";
}

std::string Reais(platform::Currency v) { return "R$ " + platform::formatFloat("#,##0.00", v.toDouble()); }

}  // namespace

void TNFEEletronicaAux::ConferirRegrasSefaz(NotaFiscal& nota) {
    const TNFe& n = nota.NFe();
    const std::string venda = "[AVISO] Venda " + std::to_string(TLinha(*QryNFE).Inteiro("NROVENDA"));

    // An export group belongs to a note whose items leave the country (356).
    if (!n.exporta.xLocExporta.empty() || !n.exporta.UFSaidaPais.empty())
        for (const auto& d : n.Det)
            if (!d.Prod.CFOP.starts_with("7"))
                throw platform::Exception(venda + " com local de embarque ou de saída do país, mas " + Item(d) +
                                          " tem CFOP " + d.Prod.CFOP + ", que não é de exportação");

    // Goods are classified by an NCM that exists (777, 793, 778); "00" stands for no goods.
    for (const auto& d : n.Det)
        if (d.Prod.NCM != "00" && !NCMExistente(d.Prod.NCM))
            throw platform::Exception(venda + ": " + Item(d) + " sem NCM válido na classificação fiscal (" +
                                      d.Prod.NCM + ")");

    if (n.Ide.finNFe != TpcnFinalidadeNFe::fnNormal && n.Ide.finNFe != TpcnFinalidadeNFe::fnComplementar) return;
    const bool nfce = n.Ide.modelo == 65;
    platform::Currency pago;
    bool semPagamento = false;
    for (const auto& p : n.pag) {
        pago += p.vPag;
        semPagamento = semPagamento || p.tPag == TpcnFormaPagamento::fpSemPagamento;
    }
    // An NF-e may declare no payment; an NFC-e names how it was paid (899), and no note is paid less
    // than its total (865).
    const bool recusaSemPagamento = nfce && semPagamento;
    const bool recusaTotal = (nfce || !semPagamento) && pago < n.Total.ICMSTot.vNF;
    if (!recusaSemPagamento && !recusaTotal) return;

    // The receivables that name no collector never reach the payment group.
    std::string semPortador;
    QryAux.close();
    QryAux.setSql(
        "select CR.NROLANCTO, CR.NROPARC from CONTASRECEBER CR left join PORTADORES P on P.CODPORTADOR = "
        "CR.CODPORTADOR where CR.NROVENDA = :NROVENDA and P.CODPORTADOR is null order by CR.NROPARC, CR.NROLANCTO");
    QryAux.set("NROVENDA", TLinha(*QryNFE).Inteiro("NROVENDA"));
    QryAux.open();
    for (; !QryAux.eof(); QryAux.next())
        semPortador += std::string(semPortador.empty() ? "" : ", ") + "lançamento " +
                       std::to_string(QryAux.field("NROLANCTO").asInt()) + " parcela " +
                       std::to_string(QryAux.field("NROPARC").asInt());
    QryAux.close();
    const std::string recebiveis =
        semPortador.empty() ? std::string() : "; contas a receber sem portador: " + semPortador;
    if (recusaSemPagamento)
        throw platform::Exception(
            venda + ": NFC-e sem forma de pagamento" +
            (semPortador.empty() ? std::string(": a venda não tem contas a receber com portador") : recebiveis));
    throw platform::Exception(venda + ": total dos pagamentos (" + Reais(pago) + ") menor que o total da nota (" +
                              Reais(n.Total.ICMSTot.vNF) + ")" + recebiveis);
}

}  // namespace documents
