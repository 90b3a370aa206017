// The note's additional information: the fiscal text (infAdFisco), the taxpayer text (infCpl) and
// the observation fields, each line added in the order the DANFE prints them.
#include <string>

#include "documents/UNFEEletronicaAux.h"
#include "documents/detail/NFeLinha.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace documents {

using namespace nfe;
using detail::TLinha;

namespace {

// Groups thousands and keeps two decimals, with at least one digit before them, so zero still
// prints as an amount.
std::string Dinheiro(double v) { return platform::formatFloat("#,###,##0.00", v); }

// Gives day/month/year with zeros padded in, so 5 March 2024 reads 05/03/2024. A null date gives
// an empty string, and the sentence around it is still written, without the date.
std::string Data(const platform::db::Field& f) {
    if (f.isNull()) return {};
    const platform::Date d = f.asDate();
    return platform::formatFloat("00", platform::dayOf(d)) + "/" + platform::formatFloat("00", platform::monthOf(d)) +
           "/" + platform::formatFloat("0000", platform::yearOf(d));
}

// The natures of remittance and its return: a sale against a manifest refers to these notes.
constexpr const char* kCfopsRemessa = "'5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657'";

}  // namespace

// Builds both free texts side by side: fisco becomes infAdFisco and cpl becomes infCpl. It reads
// the current row of QryNFE, the model and totals already in the note, and sums kept in members
// such as qwSomasItens, qwPedidos and qwIcmsComPis, so all of these must be filled before the
// call. The order of the blocks is the order of the printed lines, so moving a block moves its
// text.
void TNFEEletronicaAux::MontarObservacoes(NotaFiscal& nota) {
    TLinha v(*QryNFE);
    TNFe& n = nota.NFe();
    const bool nfce = n.Ide.modelo == 65;
    const int venda = v.Inteiro("NROVENDA");
    const std::string nroVenda = std::to_string(venda);
    auto perfil = [&](const char* p) { return qwDadosAux->EmpresaSelecionada(p); };
    auto modulo = [&](const char* m) { return qwDadosAux->ModuloDisponivel(m); };
    // Null fields read as an empty string here and as 0 in numero. A sum over no rows comes back
    // as null, so the tests for a value above zero below also cover the case where nothing
    // matched.
    auto texto = [&](const char* c) { return QryAux.field(c).isNull() ? std::string() : QryAux.field(c).asString(); };
    auto numero = [&](const char* c) { return QryAux.field(c).isNull() ? 0.0 : QryAux.field(c).asDouble(); };
    // QryAux holds one result at a time: each call closes the previous one, so values must be used
    // before the next abrir. It binds NROVENDA and nothing else; a statement with other parameters
    // does its own close, setSql, set and open.
    auto abrir = [&](const std::string& sql) {
        QryAux.close();
        QryAux.setSql(sql);
        QryAux.set("NROVENDA", venda);
        QryAux.open();
    };

    std::string fisco;
    // The break goes before the text, so fisco starts with an empty line that the trim near the
    // end removes. An empty s still adds a blank line in the middle of the text.
    auto mais = [&](const std::string& s) { fisco += "\r\n" + s; };
    if (v.Inteiro("CODVENDEDOR") >= 1 && modulo("DANFE - Vendedor nas Observações Adicionais"))
        mais("Vendedor: " + std::to_string(v.Inteiro("CODVENDEDOR")) + " - " + v.Texto("VENDEDOR"));
    if (n.Total.ICMSTot.vICMSMonoRet.toDouble() > 0)
        mais("Valor do ICMS Monofasico: " + Dinheiro(n.Total.ICMSTot.vICMSMonoRet.toDouble()) +
             ".ICMS monofásico sobre combustíveis cobrado anteriormente conforme Convênio ICMS 199/2022;");
    // The sums have no group by, so the query returns exactly one row even when no item qualifies;
    // that is why VALOR is tested rather than the end of the result.
    if (perfil("PerfilObsDeducaoST")) {
        abrir(
            "select sum(VP.BASEICMSSUBST) BASE, sum(VP.VALICMSSUBST) VALOR from VENDAS_PRODS VP "
            "join CLASSFISCAL CF on CF.CODCLASSFISCAL = VP.CODCLASSFISCAL "
            "where coalesce(VP.MOT_DES_ICMS, 0) > 0 and VP.NROVENDA = :NROVENDA");
        if (numero("VALOR") > 0)
            mais("PARCELA A DEDUZIR NO CÁLCULO DO ICMS ST CALCULADO DE ACORDO COM RESOLUÇÃO CGSN N. 51 R$" +
                 Dinheiro(numero("VALOR")) + " SUBST. TRIB. ICMS PRÓPRIO B.C DE R$" + Dinheiro(numero("BASE")) +
                 " E ICMS R$" + Dinheiro(numero("VALOR")));
    }
    // The nature is compared by its first five characters, dot included, so codes that extend
    // 6.110 count as well. The amount printed is 12% of the summed item totals: items of 1000.00
    // give 120.00.
    if (perfil("PerfilObsIcmsDispensado")) {
        abrir(
            "select sum(VP.VALTOTAL) VALOR from VENDAS_PRODS VP where substring(VP.CODNATOPER from 1 for 5) = '6.110' "
            "and VP.NROVENDA = :NROVENDA");
        if (numero("VALOR") > 0)
            mais("Valor Dispensado R$" + Dinheiro(numero("VALOR") * 0.12) +
                 ", Isenção de ICMS conforme disposição 4676/2001 art. 45 (Convênio 65/88).");
    }
    // A rural producer's note referred to: the rural tax withheld from its value. Only a sale to a
    // rural producer that refers to documents has rows here.
    if (qwTemNFRef && v.Texto("CONTRIB_DESTIN") == "P") {
        abrir(
            "select V.CODEMPRESA, R.NROSERIE SERIE, R.NRODOCUMENTO, coalesce(E.PERCFUNRURAL, 0) PERCFUNRURAL, "
            "sum(VP.VALTOTAL) VALORLIQUIDO, sum(iif(coalesce(VP.SITTRIB, '') <> '051', 1, 0)) SITTRIB "
            "from VENDAS V join VENDAS_PRODS VP on VP.NROVENDA = V.NROVENDA "
            "join VENDAS_NFREF R on R.NROVENDA = V.NROVENDA join CLIENTES CL on CL.CODCLIENTE = V.CODCLIENTE "
            "join EMPRESAS E on E.CODEMPRESA = V.CODEMPRESA "
            "where V.NROVENDA = :NROVENDA and CL.CONTRIBUINTE = 'P' group by 1, 2, 3, 4");
        // The loop advances in its header, so the continue for a company without a percentage
        // still moves to the next row.
        for (; !QryAux.eof(); QryAux.next()) {
            const double perc = numero("PERCFUNRURAL");
            if (perc <= 0) continue;
            const double liquido = numero("VALORLIQUIDO");
            // With a net value of 10000.00 and a percentage of 1.5, the withheld amount is 150.00
            // and the total printed after it is 9850.00.
            const double funrural = liquido * perc / 100.0;
            mais("Valor liquido: R$ " + Dinheiro(liquido) + " Ref. NFP: " + texto("NRODOCUMENTO") +
                 " Serie: " + texto("SERIE") + " * Funrural: R$ " + Dinheiro(funrural) + " (" +
                 platform::formatFloat("##0.00%", perc) + ")" + "\r\n" + "Total Liquido da Nota R$ " +
                 Dinheiro(liquido - funrural) + " Usr: " + std::to_string(qwDadosAux->qwCodUsuario) + " - " +
                 qwDadosAux->qwUsuario);
            if (numero("SITTRIB") >= 1) mais("ISENTO CFE LIVRO I, ARTIGO 9 INCISO XIX DO RICMS.");
        }
    }
    const int manifesto = v.Inteiro("NROMANIFESTO");
    // The manifest number is matched against both the document number and NRORECARGA of issued
    // sales of the same company, and their nature must be one of kCfopsRemessa. The module switch
    // narrows this further to confirmed manifests.
    if (manifesto >= 1 && !perfil("PerfilSemObsRemessa")) {
        QryAux.close();
        QryAux.setSql(
            "select V.NRODOCUMENTO, V.DATAEMISSAONF from VENDAS V join NATOPERACAO N on V.CODNATOPER = N.CODNATOPER "
            "where V.SITUACAO = 'I' and (V.NRODOCUMENTO = :M or V.NRORECARGA = :M) "
            "and substring(V.CODNATOPER from 1 for 5) in (" +
            std::string(kCfopsRemessa) +
            ") "
            "and V.CODEMPRESA = :CODEMPRESA" +
            (modulo("Faturamento - Confirmação de manifesto") ? " and V.MANIFCONFIRMADO = 'T'" : "") +
            " order by V.DATAEMISSAONF, V.NRODOCUMENTO");
        QryAux.set("M", manifesto).set("CODEMPRESA", v.Inteiro("CODEMPRESA"));
        QryAux.open();
        // Notes are gathered into one sentence separated by commas, such as "12 de 05/03/2024, 15
        // de 06/03/2024". When nothing matches, the list stays empty and the heading is left out
        // too.
        std::string lista;
        for (; !QryAux.eof(); QryAux.next())
            lista += (lista.empty() ? "" : ", ") + texto("NRODOCUMENTO") + " de " + Data(QryAux.field("DATAEMISSAONF"));
        if (!lista.empty()) fisco += "\r\n\r\nNota Fiscal ref. à nota fiscal eletrônica de remessa nro " + lista;
    }
    if (perfil("PerfilObsDevolucaoParcial") && manifesto >= 1 && v.Inteiro("TIPONOTA") == 0) {
        QryAux.close();
        QryAux.setSql(
            "select V.NRODOCUMENTO, V.DATAEMISSAONF from VENDAS V where V.NRODOCUMENTO = :M "
            "and substring(V.CODNATOPER from 1 for 5) in (" +
            std::string(kCfopsRemessa) + ")");
        QryAux.set("M", manifesto);
        QryAux.open();
        if (!QryAux.eof())
            mais("Devolução parcial ref. a NF nro " + texto("NRODOCUMENTO") + " de " +
                 Data(QryAux.field("DATAEMISSAONF")));
    }
    if (!modulo("DANFE - Portador nas Observações Adicionais")) mais(v.Texto("OBSADICIONAIS"));
    else
        mais("Portador: " + v.Texto("PORTADOR") + " - " + v.Texto("CONDPAGTO") +
             (perfil("PerfilPortadorDuplicata") ? "\r\n" : " ") + v.Texto("OBSADICIONAIS"));
    // Appended without a line break, so it continues the line of the additional observations
    // written just before. A line put between the two would take the load number instead.
    if (modulo("Lotes de Carga") && qwPedidos.NroLoteCarga != 0)
        fisco += " Lote de Carga: " + std::to_string(qwPedidos.NroLoteCarga);
    if (!qwPedidos.Romaneio.empty()) mais("Nro do Romaneio: " + qwPedidos.Romaneio);
    // A consumer note (model 65) shows the customer lines when the sale's DADOS_NFCE is 'T'; other
    // models show them regardless.
    if (!nfce || v.Texto("DADOS_NFCE") == "T") {
        mais("Cliente Fantasia: " + std::to_string(v.Inteiro("CODCLIENTE")) + " - " + v.Texto("FANTASIA"));
        if (perfil("PerfilObsFone2") && !v.Texto("FONE2").empty()) mais("Fone 2: " + v.Texto("FONE2"));
    }
    // QryAux is handed over to this call, so no result opened earlier may be relied on after it.
    mais(qwDadosAux->MsgTributosConsFinal(venda, v.Numero("VALPRODS"), qwSomasItens.ImpostoAprox, QryAux));
    // With no receivable, the earliest due date falls back to the sale's own date and the text is
    // A VISTA. One receivable due a day later, or two due on the same day, gives A PRAZO.
    if (perfil("PerfilParcelaProporcional")) {
        // Cash when the sale and the one linked to it have at most one receivable, due on the sale's day.
        abrir(
            "select iif(count(CR.NROLANCTO) <= 1 and coalesce(min(CR.DATAVENCTO), V.DATA) <= V.DATA, 'A VISTA', "
            "'A PRAZO') VISTAPARC from VENDAS V left join CONTASRECEBER CR on CR.NROVENDA = V.NROVENDA "
            "or CR.NROVENDA = V.NROVENDAVINC where V.NROVENDA = :NROVENDA group by V.DATA");
        if (!QryAux.eof()) mais(texto("VISTAPARC"));
    }
    if (!qwLicencaMedicamento.empty()) mais("Nro Licença " + qwLicencaMedicamento);
    if (qwSomasItens.PercCredSN > 0)
        mais("PERMITE O APROVEITAMENTO DO CREDITO DE ICMS NO VALOR DE R$ " + Dinheiro(qwSomasItens.ValIcmsCredSN) +
             "; CORRESPONDENTE A ALIQUOTA DE " + platform::formatFloat("0.########%", qwSomasItens.PercCredSN) +
             " NOS TERMOS DO ART. 23 LC 123");

    // From here on lines go to either text: mais still writes to fisco, while cpl is extended
    // directly. Neither is complete until it is trimmed and stored in the note.
    std::string cpl;
    if (perfil("PerfilObsCodigoCliente")) cpl = "CÓDIGO CLIENTE: " + std::to_string(v.Inteiro("CODCLIENTE")) + "\r\n";
    // The transport sentence needs both modules, a seller's city different from the issuer's, and
    // a plate. If any of these is lacking, the REDESPACHO text goes to cpl instead, so the two do
    // not appear together.
    if (modulo("Faturamentos - Manifestos") && modulo("Faturamentos - Placa Redespacho/Vendedor") &&
        v.Inteiro("CODCIDADEVENDEDOR") != v.Inteiro("CODCIDADEEMITENTE") && !v.Texto("PLACAREDESPACHO").empty())
        mais("Mercadoria transportada da cidade de (" + v.Texto("CIDADEEMITENTE") + " – " + v.Texto("UFEMITENTE") +
             ") até a cidade de (" + v.Texto("CIDADEVENDEDOR") + " – " + v.Texto("UFVENDEDOR") +
             "), pelo veículo de placa (" + v.Texto("PLACAREDESPACHO") + ")");
    else if (!v.Texto("REDESPACHO").empty()) cpl += " REDESPACHO: " + v.Texto("REDESPACHO");
    // This profile keeps both the purchase order and the buyer out of cpl. Consumer notes drop the
    // purchase order as well, but not the buyer.
    const bool pedidoNoItem = perfil("PerfilPedidoClienteItem");
    // Trimming after the append removes the leading break when cpl was still empty, so the text
    // then begins at "OC:".
    if (!v.Texto("OC").empty() && !nfce && !pedidoNoItem) cpl = platform::text::trim(cpl + "\r\n OC: " + v.Texto("OC"));
    if (!v.Texto("COMPRADOR").empty() && !pedidoNoItem)
        cpl = platform::text::trim(cpl + "\r\n Comprador: " + v.Texto("COMPRADOR"));
    const std::string pedidos = qwDadosAux->PedsFaturados(venda, false);
    if (!pedidos.empty() && !perfil("PerfilSemNroPedido")) cpl += "\r\nNro Pedido: " + pedidos;
    if (!qwPedidos.Localizacao.empty()) mais("Localização: " + qwPedidos.Localizacao);
    if (perfil("PerfilObsPortadorCpl")) cpl += "\r\nPortador " + v.Texto("PORTADOR");
    const TICMSTot& tot = n.Total.ICMSTot;
    if (tot.vICMSUFDest.toDouble() > 0 || tot.vICMSUFRemet.toDouble() > 0) {
        auto rs = [](const platform::Currency& c) { return platform::formatFloat("R$ #,###,##0.00", c.toDouble()); };
        mais("Total Partilha ICMS entre UFs: " + rs(tot.vICMSUFDest - tot.vICMSUFRemet) + " UF Origem: " +
             rs(tot.vICMSUFRemet) + " UF Destino: " + rs(tot.vICMSUFDest) + " FCP Destino: " + rs(tot.vFCPUFDest));
    }
    if (modulo("DANFE - Descontos nos Dados Adicionais")) {
        abrir(
            "select cast(sum(PIP.QTDE * PIP.PRECO) as numeric(15,2)) VAL_INDENIZ from PEDIDOS_INDENIZ_PRODS PIP "
            "join PEDIDOS_INDENIZ PIN on PIN.NROINDENIZ = PIP.NROINDENIZ join PEDIDOS P on P.NROPEDIDO = PIN.NROPEDIDO "
            "join VENDAS V on P.NROVENDA = V.NROVENDA where V.NROVENDA = :NROVENDA group by V.NROVENDA, V.VALDESCONTO");
        // This query is grouped, so a sale without indemnity returns no row at all, and the end of
        // the result has to be tested before reading. The indemnity is taken out of the note's
        // discount: a discount of 100.00 with 30.00 of indemnity prints 70.00 and 30.00.
        const double indeniz = QryAux.eof() ? 0.0 : numero("VAL_INDENIZ");
        mais("Desconto Comercial: " + Dinheiro(tot.vDesc.toDouble() - indeniz) + "\r\n" +
             "Desconto Indenização: " + Dinheiro(indeniz));
    }
    const std::string fecp =
        "Adicional de aliquota - Fundo Estadual de Combate a Pobreza e as Desigualdades Sociais (FECP) - ";
    // One FCP line at most is written. When there is a substitution amount, it is added to the
    // ordinary one, so 10.00 and 4.00 print as 14.00, followed by both bases and percentages.
    // Otherwise the ordinary amount stands alone.
    if (v.Numero("VALFCPST") > 0)
        mais("(FCPST): (FCP):" + fecp + Dinheiro(v.Numero("VALFCP") + v.Numero("VALFCPST")) + " Base R$ " +
             Dinheiro(qwSomasItens.BaseFCP) + " Perc.(" + platform::formatFloat("0.##", qwSomasItens.PercFCP) +
             "%) Base R$ " + Dinheiro(qwSomasItens.BaseFCPST) + " Perc.(" +
             platform::formatFloat("0.##", qwSomasItens.PercFCPST) + "%)");
    else if (v.Numero("VALFCP") > 0)
        mais("(FCP):" + fecp + Dinheiro(v.Numero("VALFCP")) + " Base R$ " + Dinheiro(qwSomasItens.BaseFCP) + " Perc.(" +
             platform::formatFloat("0.##", qwSomasItens.PercFCP) + "%)");
    if (v.Numero("VALIPI") > 0 && v.Texto("ENV_VALIPIDEVOL") == "T")
        mais("Valor total do IPI Devoluções R$" + Dinheiro(v.Numero("VALIPI")));
    // Trimmed before measuring, so the break that opens the text does not count towards the limit.
    // A size of 2000 passes and 2001 throws, before either text has been stored in the note.
    fisco = platform::text::trim(fisco);
    if (fisco.size() >= 2001)
        throw platform::Exception("[AVISO] Observação adicional maior que 2000 caracteres permitidos na nota " +
                                  nroVenda);
    n.InfAdic.infAdFisco = fisco;

    // The instalment data is written between markers inside cpl, with the number padded to three
    // digits: instalment 1 becomes NPARC="001". The outer markers are written even when no
    // receivable has an abatement.
    if (perfil("PerfilAbatimentoParcela")) {
        abrir("select NROPARC, VALDESCONTOABAT from CONTASRECEBER where NROVENDA = :NROVENDA and VALDESCONTOABAT > 0");
        cpl += "\r\n[*ATAK*][*PARC*]";
        for (; !QryAux.eof(); QryAux.next())
            cpl += "[*DET NPARC=\"" + platform::formatFloat("000", numero("NROPARC")) +
                   "\"*]\"Valor_abatimento=" + platform::formatFloat("0.00", numero("VALDESCONTOABAT")) + "\"[*#DET*]";
        cpl += "[*#PARC*][*#ATAK*]";
    }
    // Natures beginning with 3 are left out. For the others the company must also have
    // ABAT_ICMS_PISCOFINS set to 'T'; a null there is read as 'F'.
    if (qwIcmsComPis > 0 && !v.Texto("CODNATOPER").starts_with("3")) {
        QryAux.close();
        QryAux.setSql(
            "select coalesce(ABAT_ICMS_PISCOFINS, 'F') ABAT_ICMS_PISCOFINS, NROPROCESSO, DATAPROCESSO "
            "from EMPRESAS where CODEMPRESA = :CODEMPRESA");
        QryAux.set("CODEMPRESA", v.Inteiro("CODEMPRESA"));
        QryAux.open();
        if (!QryAux.eof() && texto("ABAT_ICMS_PISCOFINS") == "T") {
            cpl += "\rExclusão do ICMS na Base de Cálculo do PIS e COFINS. Valor Excluído: R$ " +
                   platform::formatFloat("0.00", qwIcmsComPis);
            // The lawsuit is cited when both its number and its date are present; with one
            // missing, the excluded amount stands without it.
            if (!texto("NROPROCESSO").empty() && !QryAux.field("DATAPROCESSO").isNull())
                cpl += " conforme Processo/Mand. Seg Nro " + texto("NROPROCESSO") + " de " +
                       Data(QryAux.field("DATAPROCESSO"));
        }
    }
    n.InfAdic.infCpl = platform::text::trim(cpl);

    // Observation fields: "C" for the taxpayer, any other for the tax authority.
    n.InfAdic.obsCont.Clear();
    // Both lists are emptied first, so building the same note again does not repeat the fields.
    n.InfAdic.obsFisco.Clear();
    abrir("select TIPO, CAMPO, TEXTO from VENDAS_OBSNFE where NROVENDA = :NROVENDA order by NROOBS");
    for (; !QryAux.eof(); QryAux.next()) {
        // New adds an entry to the chosen list and o refers to that entry, so the two assignments
        // below fill it in place. A null TIPO reads as empty and goes to obsFisco.
        TObsCampo& o = texto("TIPO") == "C" ? n.InfAdic.obsCont.New() : n.InfAdic.obsFisco.New();
        o.xCampo = texto("CAMPO");
        o.xTexto = texto("TEXTO");
    }
    QryAux.close();
}

}  // namespace documents
