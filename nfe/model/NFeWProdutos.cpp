// Specific products inside prod: new vehicle (veicProd), medicines (med), fire arms (arma) and
// fuel (comb with CIDE, encerrante, origComb and the old fuel tax groups).
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::text::trim;

constexpr std::string_view kDescItem = "Numero do item";
constexpr std::string_view kDescUFCons = "Sigla da UF de consumo";
constexpr int kProdutoGLP = 210203001;

bool Positivo(Currency c) { return c > Currency{}; }

}  // namespace

void TNFeW::GerarVeicProd(int i) {
    using enum TpcnTipoCampo;
    const TveicProd& v = FNFe->Det[i].Prod.veicProd;
    if (trim(v.chassi).empty()) return;
    TGerador& g = Gerador;
    const bool atual = Desde(2.0);
    g.wGrupo("veicProd", "J01");
    g.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoToStr(v.tpOP), "Tipo da operação");
    g.wCampo(tcStr, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
    g.wCampo(tcStr, "J04", "cCor", 1, 4, 1, v.cCor, "Cor do Veículo");
    g.wCampo(tcStr, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
    g.wCampo(tcStr, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
    if (atual) g.wCampo(tcStr, "J07", "cilin", 1, 4, 1, v.Cilin, "Cilindradas");
    else g.wCampo(tcStr, "J07", "CM3", 4, 4, 1, v.Cilin, "Cilindradas");
    g.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
    g.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
    g.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
    g.wCampo(tcStr, "J11", "tpComb", 1, 2, 1, v.tpComb, "Tipo de combustível");
    g.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
    if (atual) g.wCampo(tcStr, "J13", "CMT", 1, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    else g.wCampo(tcStr, "J13", "CMKG", 9, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    g.wCampo(tcStr, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
    g.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
    g.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
    g.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
    g.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
    g.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
    g.wCampo(tcStr, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
    g.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
    g.wCampo(tcStr, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
    if (atual) {
        g.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
        g.wCampo(tcInt, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
        g.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
    }
    g.wGrupo("/veicProd");
}

bool TNFeW::ValidarCodigoANVISA(std::string_view codigo) {
    return platform::text::length(codigo) != 6 || codigo == "ISENTO";
}

void TNFeW::GerarMed(int i) {
    using enum TpcnTipoCampo;
    const TmedCollection& lista = FNFe->Det[i].Prod.med;
    TGerador& g = Gerador;
    const bool atual = Desde(4.0);
    constexpr std::string_view descANVISA = "Código de Produto da ANVISA";
    for (const TmedCollectionItem& med : lista) {
        g.wGrupo("med", "K01");
        if (atual) {
            g.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, med.cProdANVISA, descANVISA);
            if (!ValidarCodigoANVISA(med.cProdANVISA)) g.wAlerta("K01a", "cProdANVISA", descANVISA, "Valor inválido.");
            g.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, med.xMotivoIsencao, descANVISA);
        } else {
            g.wCampo(tcStr, "K02", "nLote", 1, 20, 1, med.nLote, "Número do Lote do medicamento");
            g.wCampo(tcDe3, "K03", "qLote", 0, 11, 1, med.qLote, "Quantidade de produto no Lote do medicamento");
            g.wCampo(tcDat, "K04", "dFab", 10, 10, 1, med.dFab, "Data de fabricação");
            g.wCampo(tcDat, "K05", "dVal", 10, 10, 1, med.dVal, "Data de validade");
        }
        g.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, med.vPMC, "Preço Máximo ao Consumidor");
        g.wGrupo("/med");
    }
    AlertaLimite("K01", "med", kDescItem, lista.Count(), atual ? 1 : 500);
}

void TNFeW::GerarArma(int i) {
    using enum TpcnTipoCampo;
    const TarmaCollection& lista = FNFe->Det[i].Prod.arma;
    TGerador& g = Gerador;
    for (const TarmaCollectionItem& arma : lista) {
        g.wGrupo("arma", "L01");
        g.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToStr(arma.tpArma), "Indicador do tipo de arma de fogo");
        g.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, arma.nSerie, "Número de série");
        g.wCampo(tcStr, "L04", "nCano", 1, 15, 1, arma.nCano, "Numero de série do cano");
        g.wCampo(tcStr, "L05", "descr", 1, 256, 1, arma.descr, "Descrição completa");
        g.wGrupo("/arma");
    }
    AlertaLimite("L01", "arma", kDescItem, lista.Count(), 500);
}

void TNFeW::GerarComb(int i) {
    using enum TpcnTipoCampo;
    const TComb& comb = FNFe->Det[i].Prod.comb;
    if (comb.cProdANP <= 0) return;
    TGerador& g = Gerador;
    g.wGrupo("comb", "L01");
    g.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, comb.cProdANP, "Código do produto ANP");
    if (Desde(4.0)) {
        g.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, comb.descANP, "Descrição do produto conforme ANP");
        if (comb.cProdANP == kProdutoGLP) {
            // 100 has room in the 7 characters only with two decimals.
            auto percentual = [&](std::string_view id, std::string_view tag, Currency valor, std::string_view desc) {
                const bool cem = valor == Currency::fromRaw(100 * Currency::kScale);
                g.wCampo(cem ? tcDe2 : tcDe4, id, tag, 1, 7, cem ? 0 : 1, valor, desc);
            };
            percentual("LA03a", "pGLP", comb.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentual("LA03b", "pGNn", comb.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentual("LA03c", "pGNi", comb.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            g.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 1, comb.vPart, "Valor de partida");
        }
    } else {
        g.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, comb.pMixGN, "Percentual de Gás Natural");
    }
    if (!trim(comb.CODIF).empty())
        g.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, comb.CODIF, "Código de autorização / registro do CODIF");
    if (comb.qTemp != Currency{})
        g.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, comb.qTemp,
                 "Quantidade de combustível faturada à temperatura ambiente.");

    const bool impostosAntigos = Positivo(comb.ICMS.vBCICMS) || Positivo(comb.ICMS.vICMS) ||
                                 Positivo(comb.ICMS.vBCICMSST) || Positivo(comb.ICMS.vICMSST) ||
                                 Positivo(comb.ICMSInter.vBCICMSSTDest) || Positivo(comb.ICMSInter.vICMSSTDest) ||
                                 Positivo(comb.ICMSCons.vBCICMSSTCons) || Positivo(comb.ICMSCons.vICMSSTCons);
    if (Desde(2.0) || !impostosAntigos) {
        g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, comb.UFcons, kDescUFCons);
        if (!ValidarUF(comb.UFcons)) g.wAlerta("L120", "UFcons", kDescUFCons, "Conteúdo inválido");
        GerarCIDE(i);
        if (comb.encerrante.nBico > 0) GerarEncerrante(i);
        g.wCampo(tcDe4, "LA17", "pBio", 1, 7, 0, comb.pBio, "Percentual do índice de mistura do Biodiesel");
        if (!comb.origComb.Vazia()) GerarOrigComb(i);
    } else {
        GerarCIDE(i);
        GerarICMSComb(i);
        GerarICMSInter(i);
        GerarICMSCons(i);
    }
    g.wGrupo("/comb");
}

void TNFeW::GerarCIDE(int i) {
    using enum TpcnTipoCampo;
    const TCIDE& cide = FNFe->Det[i].Prod.comb.CIDE;
    if (!Positivo(cide.qBCProd) && !Positivo(cide.vAliqProd) && !Positivo(cide.vCIDE)) return;
    Gerador.wGrupo("CIDE", "L105");
    Gerador.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, cide.qBCProd, "BC da CIDE");
    Gerador.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, cide.vAliqProd, "Valor da alíquota (em reais)");
    Gerador.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, cide.vCIDE, "Valor da CIDE");
    Gerador.wGrupo("/CIDE");
}

void TNFeW::GerarEncerrante(int i) {
    using enum TpcnTipoCampo;
    const Tencerrante& e = FNFe->Det[i].Prod.comb.encerrante;
    Gerador.wGrupo("encerrante", "LA11");
    Gerador.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
    Gerador.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
    Gerador.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
    Gerador.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
    Gerador.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
    Gerador.wGrupo("/encerrante");
}

void TNFeW::GerarOrigComb(int i) {
    using enum TpcnTipoCampo;
    const TorigCombCollection& lista = FNFe->Det[i].Prod.comb.origComb;
    for (const TorigCombCollectionItem& o : lista) {
        Gerador.wGrupo("origComb", "LA18");
        Gerador.wCampo(tcStr, "LA19", "indImport", 1, 1, 1, IndImportToStr(o.indImport), "indicador de importação");
        Gerador.wCampo(tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig, "Código do UF (Unidade da Federação)");
        Gerador.wCampo(tcDe4, "LA21", "pOrig", 1, 7, 1, o.pOrig, "Percentual originário para a UF");
        Gerador.wGrupo("/origComb");
    }
    AlertaLimite("LA18", "origComb", kDescItem, lista.Count(), 30);
}

void TNFeW::GerarICMSComb(int i) {
    using enum TpcnTipoCampo;
    const TICMSComb& icms = FNFe->Det[i].Prod.comb.ICMS;
    Gerador.wGrupo("ICMSComb", "L109");
    Gerador.wCampo(tcDe2, "L110", "vBCICMS", 1, 15, 1, icms.vBCICMS, "BC do ICMS");
    Gerador.wCampo(tcDe2, "L111", "vICMS", 1, 15, 1, icms.vICMS, "Valor do ICMS");
    Gerador.wCampo(tcDe2, "L112", "vBCICMSST", 1, 15, 1, icms.vBCICMSST, "BC do ICMS ST retido");
    Gerador.wCampo(tcDe2, "L113", "vICMSST", 1, 15, 1, icms.vICMSST, "Valor do ICMS Substituição Tributaria");
    Gerador.wGrupo("/ICMSComb");
}

void TNFeW::GerarICMSInter(int i) {
    using enum TpcnTipoCampo;
    const TICMSInter& icms = FNFe->Det[i].Prod.comb.ICMSInter;
    if (!Positivo(icms.vBCICMSSTDest) && !Positivo(icms.vICMSSTDest)) return;
    Gerador.wGrupo("ICMSInter", "L114");
    Gerador.wCampo(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, icms.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
    Gerador.wCampo(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, icms.vICMSSTDest,
                   "Valor do ICMS Substituição Tributaria da UF de Destino");
    Gerador.wGrupo("/ICMSInter");
}

void TNFeW::GerarICMSCons(int i) {
    using enum TpcnTipoCampo;
    const TICMSCons& icms = FNFe->Det[i].Prod.comb.ICMSCons;
    if (!Positivo(icms.vBCICMSSTCons) && !Positivo(icms.vICMSSTCons) && trim(icms.UFcons).empty()) return;
    Gerador.wGrupo("ICMSCons", "L117");
    Gerador.wCampo(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, icms.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
    Gerador.wCampo(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, icms.vICMSSTCons,
                   "Valor do ICMS Substituição Tributaria da UF de Consumo");
    Gerador.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, icms.UFcons, kDescUFCons);
    if (!ValidarUF(icms.UFcons)) Gerador.wAlerta("L120", "UFcons", kDescUFCons, "Conteúdo inválido");
    Gerador.wGrupo("/ICMSCons");
}

}  // namespace nfe
