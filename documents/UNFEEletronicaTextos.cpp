// The texts of an invoice item: the tax details the installation wants printed in the item's
// additional information, and the UN identification of a hazardous product.
#include <string>

#include "documents/UNFEEletronicaAux.h"
#include "documents/detail/NFeLinha.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"

namespace documents {

namespace {

// Links a tag the installation can choose to the item column that holds its value and to the way
// it is printed.
struct TTagInfAdProd {
    const char* tag;
    const char* coluna;
    bool percentual;  // "##0", else "#,###,##0.00"
    bool unitario;    // the label takes " Unit" when the company asks for it
    bool semCE;       // not printed for an issuer in Ceará
};

// The order of the rows has no effect on the text, which follows the installation's own list. A
// tag without a row here prints nothing.
constexpr TTagInfAdProd kTags[] = {
    {"<vBCFCP>", "BASEFCP", false, false, false},
    {"<pFCP>", "PERCFCP", true, false, false},
    {"<vFCP>", "VALFCP", false, false, false},
    {"<vBCFCPST>", "BASEFCPST", false, false, false},
    {"<pFCPST>", "PERCFCPST", true, false, false},
    {"<vFCPST>", "VALFCPST", false, false, false},
    {"<vBCFCPSTRet>", "BASEFCPSTRET", false, true, true},
    {"<pFCPSTRet>", "PERCFCPSTRET", true, false, true},
    {"<vFCPSTRet>", "VALFCPSTRET", false, true, true},
    {"<pRedBC>", "PERCREDUCAO", true, false, false},
    {"<pRedBCST>", "PERCREDUCAO_ST", true, false, false},
    {"<vBCST>", "BASEICMS_ST", false, false, false},
    {"<pICMSST>", "PERCICMS_ST", false, false, false},
    {"<pMVAST>", "PERC_ST", true, false, false},
    {"<vICMSST>", "VALICMS_ST", false, false, false},
    {"<vBCSTRet>", "BASESTRET", false, true, false},
    {"<vICMSSTRet>", "VALICMSSTRET", false, true, false},
    {"<pRedBCEfet>", "PERCREDEFET", true, false, false},
    {"<vBCEfet>", "BASEICMSEFET", false, false, false},
    {"<pICMSEfet>", "PERCICMSEFET", true, false, false},
    {"<vICMSEfet>", "VALICMSEFET", false, false, false},
    {"<vICMSSubstituto>", "VALICMSSUBSTITUTO", false, true, false},
    {"<vICMSDeson>", "VALICMS_DESON", false, false, false},
    {"<adRemICMSRet>", "ADREMICMSRET", false, false, false},
    {"<vICMSMonoRet>", "VICMSMONORET", false, false, false},
    {"<qBCMonoRet>", "QBCMONORET", false, false, false},
};

}  // namespace

// Must run before TextoInfAdProd, which reads the list filled here. With the option off the list
// stays empty, and so does every text built from it.
void TNFEEletronicaAux::CarregarInfAdProd() {
    qwInfAdProd.clear();
    QryAux.close();
    if (!qwImpInfAdProd) return;
    QryAux.setSql("select TAG, CAMPO from IMP_INFADPROD where SITUACAO = 'T' order by NRO");
    for (QryAux.open(); !QryAux.eof(); QryAux.next())
        qwInfAdProd.emplace_back(QryAux.field("TAG").isNull() ? std::string() : QryAux.field("TAG").asString(),
                                 QryAux.field("CAMPO").isNull() ? std::string() : QryAux.field("CAMPO").asString());
    QryAux.close();
}

// Reads the current row of QryNFeItens. A tag for PERCFCP labelled "FCP" with the value 2 adds
// "FCP:2 ", and the space at the end separates it from the next one.
std::string TNFEEletronicaAux::TextoInfAdProd(const std::string& pUFEmitente) {
    detail::TLinha item(QryNFeItens);
    std::string texto;
    for (const auto& [tag, campo] : qwInfAdProd) {
        for (const auto& t : kTags) {
            if (tag != t.tag) continue;
            const double valor = item.Numero(t.coluna);
            // Leaves only the inner loop: a zero value, or a tag not printed for Ceará, is skipped
            // and the next chosen tag goes on.
            if (valor <= 0 || (t.semCE && pUFEmitente == "CE")) break;
            texto += campo + (t.unitario ? qwSufixoUnit : "") + ":" +
                     platform::formatFloat(t.percentual ? "##0" : "#,###,##0.00", quenzo::ArredondarABNT(2, valor)) +
                     " ";
            break;
        }
    }
    return texto;
}

// Shares QryAux with CarregarInfAdProd, so it closes the query before and after its own use; a
// caller cannot keep a result open in it across this call.
std::string TNFEEletronicaAux::TextoProdutoPerigoso(const std::string& pCodProduto) {
    QryAux.close();
    QryAux.setSql(
        "select NROONU, NROCLASSE, NOME_APROP, GRUPO_EMB from PROD_EMERGENCIA where CODPRODUTO = :CODPRODUTO");
    QryAux.set("CODPRODUTO", pCodProduto);
    QryAux.open();
    std::string texto;
    // Without a row or without a UN number the whole text stays empty, even if the other columns
    // are filled.
    if (!QryAux.eof() && !QryAux.field("NROONU").isNull()) {
        texto = "ONU: " + std::to_string(QryAux.field("NROONU").asInt());
        // The parts go in this order and blank ones leave no comma behind: "ONU: 1203, GASOLINA,
        // 3, II", or "ONU: 1203, 3" without name and group.
        for (const char* c : {"NOME_APROP", "NROCLASSE", "GRUPO_EMB"}) {
            const std::string parte =
                QryAux.field(c).isNull() ? std::string() : platform::text::trim(QryAux.field(c).asString());
            if (!parte.empty()) texto += (texto.empty() ? "" : ", ") + parte;
        }
    }
    QryAux.close();
    return texto;
}

}  // namespace documents
