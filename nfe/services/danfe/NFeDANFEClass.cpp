/*
 * Builds the text blocks of the NF-e/NFC-e printout from the document model and the option fields.
 * There are two ways in: ManterinfAdProd joins the texts of one item, and
 * ManterInformacoesDadosAdicionais joins those of the whole document. Each block method tests its
 * own option and data and returns an empty string when it has nothing to print, so the callers
 * simply concatenate. Inside the document texts ";" marks a line end, which is turned into a real
 * line break once, after everything is joined.
 */
#include "nfe/services/danfe/NFeDANFEClass.h"

#include "foundation/xml/Conversao.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"

namespace nfe {

using namespace danfe;

namespace {

// Goes through double, so the mask alone decides how many decimals are printed.
std::string fmt(Currency v, const char* m) { return FormatarComMascara(v.toDouble(), m); }

std::string data(Timestamp t) { return FormatarData(t); }

}  // namespace

// Fills the sets that select which details are printed. Of the vehicle details only seven are on
// by default; the other four sets start with all their members.
TVuziNFeDANFEClass::TVuziNFeDANFEClass() {
    using enum TDetVeiculo;
    DetVeiculos = {dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
    using enum TDetMedicamento;
    DetMedicamentos = {dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    using enum TDetArmamento;
    DetArmamentos = {da_tpArma, da_nSerie, da_nCano, da_descr};
    using enum TDetCombustivel;
    DetCombustiveis = {dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
    using enum TDetRastro;
    DetRastros = {dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
}

void TVuziNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos v) {
    // Leaving ptPersonalizado clears the custom percentage, so an old value can't come back when
    // that mode is chosen again.
    FTributosPercentual = v;
    if (v != TpcnPercentualTributos::ptPersonalizado) FTributosPercentualPersonalizado = 0;
}

void TVuziNFeDANFEClass::SetTributosPercentualPersonalizado(double v) {
    // The mode has to be set first: a percentage given while another mode is active is stored as
    // 0.
    FTributosPercentualPersonalizado = FTributosPercentual == TpcnPercentualTributos::ptPersonalizado ? v : 0;
}

// Extends the inherited item text: approximate taxes come first, then the product-specific blocks.
// An item normally fills few of these, as each block checks for its own data.
std::string TVuziNFeDANFEClass::ManterinfAdProd(const TNFe& aNFE, int inItem) {
    std::string r = TVuziDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
    if (ImprimeDetalhamentoEspecifico)
        r += ManterVeiculos(aNFE, inItem) + ManterMedicamentos(aNFE, inItem) + ManterRastro(aNFE, inItem) +
             ManterArma(aNFE, inItem) + ManterCombustivel(aNFE, inItem);
    return r;
}

std::string TVuziNFeDANFEClass::ManterValAprox(const TNFe& aNFE, int inItem) {
    // ItemValido must come before the access to Det, which inItem indexes directly. The other item
    // methods here keep the same order.
    if (!ItemValido(aNFE, inItem) || !ExibeTotalTributosItem) return {};
    const auto& d = aNFE.Det[inItem];
    Currency trib = d.Imposto.vTotTrib;
    // An item without a tax total gets no text at all, rather than a line showing zero.
    if (trib == Currency()) return {};
    std::string r = SeparadorDetalhamentos() + "Val Aprox Tributos: " + fmt(trib, ",0.00");
    // With ptValorNF the percentage is taken over the item's share of the document total. Tax 23
    // on products 100, freight 10 and IPI 5 gives 23 * 100 / 115 = 20%. Both other modes divide by
    // the product value alone. A base of zero drops the parenthesis and so avoids the division.
    if (FTributosPercentual == TpcnPercentualTributos::ptValorNF) {
        Currency base =
            d.Prod.vProd + d.Prod.vFrete + d.Prod.vOutro + d.Prod.vSeg + d.Imposto.IPI.vIPI + d.Imposto.ICMS.vICMSST;
        if (base != Currency()) r += " (" + FormatarComMascara(trib.toDouble() * 100 / base.toDouble(), ",0.00") + "%)";
    } else if (d.Prod.vProd != Currency()) {
        r += " (" + FormatarComMascara(trib.toDouble() * 100 / d.Prod.vProd.toDouble(), ",0.00") + "%)";
    }
    return r;
}

std::string TVuziNFeDANFEClass::ManterVeiculos(const TNFe& aNFE, int inItem) {
    if (!ItemValido(aNFE, inItem)) return {};
    const TveicProd& v = aNFE.Det[inItem].Prod.veicProd;
    // The chassis number tells whether the item is a vehicle; without it the other vehicle fields
    // are ignored.
    if (v.chassi.empty()) return {};
    std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    using enum TDetVeiculo;
    // Adds one labelled detail if it is selected in DetVeiculos. The order of the calls below is
    // the print order, whatever the order in the set. The value is worked out before the test, so
    // the description functions also run for details that are switched off, and a selected detail
    // with an empty value still prints its label.
    auto add = [&](TDetVeiculo m, const std::string& rotulo, const std::string& valor) {
        if (DetVeiculos.count(m)) r += rotulo + valor + sep;
    };
    add(dv_tpOp, "TIPO DA OPERAÇÃO: ", VeiculoTipoOperacaoToDescricao(v.tpOP));
    add(dv_chassi, "CHASSI: ", v.chassi);
    add(dv_cCor, "CÓDIGO DA COR: ", v.cCor);
    add(dv_xCor, "NOME DA COR: ", v.xCor);
    add(dv_pot, "POTÊNCIA DO MOTOR: ", v.pot);
    add(dv_cilin, "CILINDRADAS: ", v.Cilin);
    add(dv_pesoL, "PESO LÍQUIDO: ", v.pesoL);
    add(dv_pesoB, "PESO BRUTO: ", v.pesoB);
    add(dv_nSerie, "NÚMERO DE SÉRIE: ", v.nSerie);
    add(dv_tpComb, "COMBUSTÍVEL: ", VeiculoCombustivelToDescricao(v.tpComb));
    add(dv_nMotor, "NÚMERO DO MOTOR: ", v.nMotor);
    add(dv_CMT, "CAP. MÁX. TRAÇÃO: ", v.CMT);
    add(dv_dist, "DISTÂNCIA ENTRE EIXOS: ", v.dist);
    add(dv_anoMod, "ANO DO MODELO: ", std::to_string(v.anoMod));
    add(dv_anoFab, "ANO DE FABRICAÇÃO: ", std::to_string(v.anoFab));
    add(dv_tpPint, "TIPO DE PINTURA: ", v.tpPint);
    add(dv_tpVeic, "TIPO DE VEÍCULO: ", VeiculoTipoToDescricao(v.tpVeic));
    add(dv_espVeic, "ESPÉCIE DO VEÍCULO: ", VeiculoEspecieToDescricao(v.espVeic));
    add(dv_VIN, "VIN (CHASSI): ", VeiculoVINToDescricao(v.VIN));
    add(dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", VeiculoCondicaoToDescricao(v.condVeic));
    add(dv_cMod, "CÓDIGO MARCA MODELO: ", v.cMod);
    add(dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", VeiculoCorDENATRANToDescricao(v.cCorDENATRAN));
    add(dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", std::to_string(v.lota));
    add(dv_tpRest, "RESTRIÇÃO: ", VeiculoRestricaoToDescricao(v.tpRest));
    return r;
}

std::string TVuziNFeDANFEClass::ManterMedicamentos(const TNFe& aNFE, int inItem) {
    if (!ItemValido(aNFE, inItem)) return {};
    const auto& meds = aNFE.Det[inItem].Prod.med;
    if (meds.Count() == 0) return {};
    std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    using enum TDetMedicamento;
    for (const auto& m : meds) {
        // From layout 4.0 on, the ANVISA code replaces lot, quantity and dates, and it is printed
        // whatever DetMedicamentos holds. The lot selections count only for older layouts.
        if (aNFE.infNFe.Versao() >= 4.0) {
            r += "C.P. ANVISA " + m.cProdANVISA + sep;
        } else {
            if (DetMedicamentos.count(dm_nLote)) r += "LOTE: " + m.nLote + sep;
            if (DetMedicamentos.count(dm_qLote)) r += "QTD: " + fmt(m.qLote, ",0.000") + sep;
            if (DetMedicamentos.count(dm_dFab)) r += "FAB: " + data(m.dFab) + sep;
            if (DetMedicamentos.count(dm_dVal)) r += "VAL: " + data(m.dVal) + sep;
        }
        // Applies to both layouts; a price of zero counts as not informed.
        if (DetMedicamentos.count(dm_vPMC) && m.vPMC > Currency()) r += "PMC: R$" + fmt(m.vPMC, ",0.00") + sep;
    }
    return r;
}

std::string TVuziNFeDANFEClass::ManterArma(const TNFe& aNFE, int inItem) {
    if (!ItemValido(aNFE, inItem)) return {};
    const auto& armas = aNFE.Det[inItem].Prod.arma;
    if (armas.Count() == 0) return {};
    std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    using enum TDetArmamento;
    // One item can carry several weapons; their details follow one another, each ended by the
    // separator.
    for (const auto& a : armas) {
        if (DetArmamentos.count(da_tpArma)) r += "TIPO DE ARMA: " + ArmaTipoToDescricao(a.tpArma) + sep;
        if (DetArmamentos.count(da_nSerie)) r += "No. SÉRIE ARMA: " + a.nSerie + sep;
        if (DetArmamentos.count(da_nCano)) r += "No. SÉRIE CANO: " + a.nCano + sep;
        if (DetArmamentos.count(da_descr)) r += "DESCRIÇÃO ARMA: " + a.descr + sep;
    }
    return r;
}

std::string TVuziNFeDANFEClass::ManterCombustivel(const TNFe& aNFE, int inItem) {
    if (!ItemValido(aNFE, inItem)) return {};
    const TComb& c = aNFE.Det[inItem].Prod.comb;
    // A product code of zero or less means the item is not fuel, and the whole block is left out.
    if (c.cProdANP <= 0) return {};
    std::string sep = SeparadorDetalhamentos();
    std::string r = sep;
    using enum TDetCombustivel;
    auto tem = [&](TDetCombustivel m) { return DetCombustiveis.count(m) != 0; };
    if (tem(dc_cProdANP)) r += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + sep;
    if (tem(dc_CODIF) && !c.CODIF.empty()) r += "AUTORIZAÇÃO/CODIF: " + c.CODIF + sep;
    if (tem(dc_qTemp) && c.qTemp > Currency()) r += "QTD. FATURADA TEMP. AMBIENTE: " + fmt(c.qTemp, ",0.0000") + sep;
    if (tem(dc_UFCons)) r += "UF DE CONSUMO: " + c.UFcons + sep;
    // The three CIDE details stand or fall together: without a positive base, neither rate nor
    // value is printed, even if selected.
    if (c.CIDE.qBCProd > Currency()) {
        if (tem(dc_qBCProd)) r += "BASE DE CÁLCULO CIDE: " + fmt(c.CIDE.qBCProd, ",0.0000") + sep;
        if (tem(dc_vAliqProd)) r += "ALÍQUOTA CIDE: " + fmt(c.CIDE.vAliqProd, ",0.0000") + sep;
        if (tem(dc_vCIDE)) r += "VALOR CIDE: " + fmt(c.CIDE.vCIDE, ",0.00") + sep;
    }
    const Tencerrante& e = c.encerrante;
    // The pump meter readings depend on a nozzle number above zero and not on DetCombustiveis. The
    // pump number is optional, while the tank and both readings are always given with the nozzle.
    if (e.nBico > 0) {
        r += "ENCERRANTE" + sep;
        r += "BICO: " + std::to_string(e.nBico) + sep;
        if (e.nBomba > 0) r += "BOMBA: " + std::to_string(e.nBomba) + sep;
        r += "TANQUE: " + std::to_string(e.nTanque) + sep;
        r += "NO INÍCIO: " + fmt(e.vEncIni, ",0.000") + sep;
        r += "NO FINAL: " + fmt(e.vEncFin, ",0.000") + sep;
    }
    return r;
}

std::string TVuziNFeDANFEClass::ManterRastro(const TNFe& aNFE, int inItem) {
    // Testing the selection up front keeps an empty DetRastros from leaving a lone separator in
    // the text.
    if (!ItemValido(aNFE, inItem) || DetRastros.empty()) return {};
    const auto& rastros = aNFE.Det[inItem].Prod.rastro;
    if (rastros.Count() == 0) return {};
    std::string r = SeparadorDetalhamentos();
    using enum TDetRastro;
    for (const auto& x : rastros) {
        if (DetRastros.count(dr_nLote)) r += "LOTE: " + x.nLote;
        if (DetRastros.count(dr_qLote)) r += std::string(" - ") + "QTD: " + fmt(x.qLote, ",0.00");
        if (DetRastros.count(dr_dFab)) r += std::string(" - ") + "FAB: " + data(x.dFab);
        if (DetRastros.count(dr_dVal)) r += std::string(" - ") + "VAL: " + data(x.dVal);
        // The aggregation code is skipped when empty, so no label is left without a value.
        if (DetRastros.count(dr_cAgreg) && !x.cAgreg.empty()) r += std::string(" - ") + "C.AGREGAÇÃO: " + x.cAgreg;
    }
    return r;
}

// The meaning of the result depends on ImprimeDescPorPercentual: an amount when it is off, a
// percentage of the gross value when on. A discount of 10 on 4 units at 50 gives 10 * 100 / 200 =
// 5. If discount, price or quantity is not positive the percentage is 0, which also rules out a
// division by zero.
double TVuziNFeDANFEClass::ManterVDesc(Currency dvDesc, double dVUnCom, double dQCom) {
    if (!ImprimeDescPorPercentual) return dvDesc.toDouble();
    double desc = dvDesc.toDouble();
    if (desc > 0 && dVUnCom > 0 && dQCom > 0) return desc * 100 / (dVUnCom * dQCom);
    return 0;
}

namespace {

// Picks the label from the model digits of an access key. They follow state (2), year and month
// (4) and CNPJ (14), hence offset 20 and a minimum of 22 characters. The key must come
// unformatted, since spaces would shift the digits.
std::string descricaoModeloRef(const std::string& chave) {
    int modelo = 0;
    if (chave.size() >= 22) {
        std::string m = chave.substr(20, 2);
        // std::stoi throws on text without digits, so other characters leave the model at 0 and
        // lead to the general NFe label.
        if (m.find_first_not_of("0123456789") == std::string::npos) modelo = std::stoi(m);
    }
    if (modelo == 59) return "CFe-SAT Ref.:";
    if (modelo == 65) return "NFCe Ref.:";
    return "NFe Ref.:";
}

// Returns the text with one more reference, or unchanged if it is absent. A label is written only
// the first time: two NFe keys A and B give "NFe Ref.:(A), (B)", and a first CTe key C then adds
// ", CTe Ref.:(C)".
std::string adicionaReferencia(bool presente, const std::string& texto, const std::string& rotulo,
                               const std::string& valor) {
    if (!presente) return texto;
    std::string r = texto;
    if (r.empty()) r = rotulo;
    else if (r.find(rotulo) != std::string::npos) r += ", ";
    else r += ", " + rotulo;
    return r + "(" + valor + ")";
}

}  // namespace

std::string TVuziNFeDANFEClass::ManterDocreferenciados(const TNFe& aNFE) {
    if (!ExibeDadosDocReferenciados || aNFE.Ide.NFref.Count() == 0) return {};
    std::string r;
    // Each entry is tried against all five kinds of reference, with a filled key field deciding
    // which one is present. The value texts are built before that test, so the formatting
    // functions are also called with blank fields.
    for (const auto& ref : aNFE.Ide.NFref) {
        r = adicionaReferencia(!ref.refNFe.empty(), r, descricaoModeloRef(ref.refNFe),
                               FormatarChaveDeAcesso(ref.refNFe));
        r = adicionaReferencia(!ref.refCTe.empty(), r, "CTe Ref.:", FormatarChaveDeAcesso(ref.refCTe));
        r = adicionaReferencia(
            ref.RefECF.modelo != TpcnECFModRef::ECFModRefVazio, r, "ECF Ref.:",
            "modelo: " + ECFModRefToStr(ref.RefECF.modelo) + " ECF: " + ref.RefECF.nECF + " COO: " + ref.RefECF.nCOO);
        r = adicionaReferencia(
            !ref.RefNF.CNPJ.empty(), r, "NF Ref.:",
            "série: " + std::to_string(ref.RefNF.serie) + " número: " + std::to_string(ref.RefNF.nNF) +
                " emit: " + FormatarCNPJouCPF(ref.RefNF.CNPJ) + " modelo: " + std::to_string(ref.RefNF.modelo));
        r = adicionaReferencia(ref.RefNFP.nNF > 0, r, "NFP Ref.:",
                               "série: " + std::to_string(ref.RefNFP.serie) +
                                   " número: " + std::to_string(ref.RefNFP.nNF) + " modelo: " + ref.RefNFP.modelo +
                                   " emit: " + FormatarCNPJouCPF(ref.RefNFP.CNPJCPF) + " IE: " + ref.RefNFP.IE +
                                   " UF: " + CodigoUFToUF(ref.RefNFP.cUF));
    }
    if (!r.empty()) r += SeparadorDetalhamentos();
    return r;
}

std::string TVuziNFeDANFEClass::ManterContingencia(const TNFe& aNFE) {
    using enum TpcnTipoEmissao;
    TpcnTipoEmissao t = aNFE.Ide.tpEmis;
    // The range test relies on the declaration order of TpcnTipoEmissao: a member placed between
    // teFSDA and teOffLine would get this text as well.
    if (t == teContingencia || t == teSCAN || (t >= teFSDA && t <= teOffLine))
        return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
    if (t == teDPEC) {
        // A missing date or reason is printed as one space, so the label stays.
        std::string dh = DataVazia(aNFE.Ide.dhCont) ? " " : FormatarDataHora(aNFE.Ide.dhCont);
        std::string just = aNFE.Ide.xJust.empty() ? " " : aNFE.Ide.xJust;
        return std::string(
                   "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;") +
               "DATA/HORA INÍCIO: " + dh + ";" + "MOTIVO CONTINGÊNCIA: " + just + ";";
    }
    return {};
}

// Share of the total taxes in the base chosen by FTributosPercentual: taxes of 18 on products of
// 120 give 15. A base that is not positive gives 0 instead of a division. The custom mode ignores
// the arguments and returns the stored percentage.
double TVuziNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) {
    switch (FTributosPercentual) {
        case TpcnPercentualTributos::ptValorProdutos: return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
        case TpcnPercentualTributos::ptValorNF: return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
        case TpcnPercentualTributos::ptPersonalizado: return FTributosPercentualPersonalizado;
    }
    return 0;
}

bool TVuziNFeDANFEClass::ManterColunaDesconto(double value) const {
    switch (ImprimeDescAcrescItem) {
        case TpcnImprimeDescAcrescItem::idaiSempre: return true;
        case TpcnImprimeDescAcrescItem::idaiNunca: return false;
        // Here the column depends on the value passed in, so a zero or negative value hides it.
        case TpcnImprimeDescAcrescItem::idaiComValor: return value > 0;
    }
    return true;
}

std::string TVuziNFeDANFEClass::ManterProtocolo(const TNFe& aNFE) {
    using enum TpcnTipoEmissao;
    // The protocol line is limited to two emission types, and even then needs an answer with cStat
    // 100; the number and date come from that answer.
    if ((aNFE.Ide.tpEmis != teContingencia && aNFE.Ide.tpEmis != teFSDA) || aNFE.procNFe.cStat != 100) return {};
    return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + aNFE.procNFe.nProt + " " + FormatarDataHora(aNFE.procNFe.dhRecbto) +
           ";";
}

std::string TVuziNFeDANFEClass::ManterSuframa(const TNFe& aNFE) {
    if (aNFE.Dest.ISUF.empty() || !ExibeDadosInscricaoSuframa) return {};
    return "INSCRIÇÃO SUFRAMA: " + aNFE.Dest.ISUF + ";";
}

std::string TVuziNFeDANFEClass::ManterPagamentos(const TNFe& aNFE) {
    // Payments appear in this text only in the eipAdicionais mode; the default, eipNunca, leaves
    // them out.
    if (ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipAdicionais || aNFE.pag.Count() == 0) return {};
    const std::string rotulo = "Pagamento(s): (";
    std::string r;
    for (const auto& p : aNFE.pag) {
        std::string entrada = FormaPagamentoToDescricao(p.tPag, p.xPag) + " R$" + fmt(p.vPag, ",0.00");
        // The label with its opening parenthesis is written once, and the parenthesis is closed
        // after the loop: two payments read "Pagamento(s): (first R$10,00, second R$5,00)".
        if (r.empty()) r = rotulo;
        else if (r.find(rotulo) != std::string::npos) r += ", ";
        else r += ", " + rotulo;
        r += entrada;
    }
    if (!r.empty()) r += ")" + SeparadorDetalhamentos();
    return r;
}

// The order of the calls is the order on the page, with the protocol first and the contingency
// notice last.
std::string TVuziNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& aNFE) {
    std::string r = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterPagamentos(aNFE) +
                    ManterDocreferenciados(aNFE) + ManterInfAdFisco(aNFE) + ManterObsFisco(aNFE) +
                    ManterProcreferenciado(aNFE) + ManterInfContr(aNFE) + ManterInfCompl(aNFE) +
                    ManterContingencia(aNFE);
    // Done on the joined text, so a ";" typed inside a free text also starts a new line. Block
    // methods should go on ending lines with ";" and leave the conversion to this step.
    return ReplaceAll(r, ";", "\r\n");
}

}  // namespace nfe
