// Totals (total with ICMSTot, ISSQNtot and retTrib), billing (cobr with fat and dup) and
// payment (pag with detPag and card).
#include "nfe/model/NFeW.h"
#include "nfe/model/NFeWCampos.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

using namespace nfew;
using platform::text::trim;

void TNFeW::GerarTotal() {
    Gerador.wGrupo("total", "W01");
    GerarICMSTot();
    GerarISSQNtot();
    GerarRetTrib();
    Gerador.wGrupo("/total");
}

void TNFeW::GerarICMSTot() {
    const TICMSTot& t = FNFe->Total.ICMSTot;
    TGerador& g = Gerador;
    const bool v310 = Desde(3.1), v400 = Desde(4.0);
    auto valor = [&](bool escrever, std::string_view id, std::string_view tag, std::int16_t occ, Currency v,
                     std::string_view desc) {
        if (escrever) CampoValor(g, id, tag, occ, v, desc);
    };
    g.wGrupo("ICMSTot", "W02");
    valor(true, "W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
    valor(true, "W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
    valor(v310, "W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
    valor(v310, "W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
    valor(v310, "W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
    valor(v310, "W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
    valor(v400, "W04h", "vFCP", 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    valor(true, "W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
    valor(true, "W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
    valor(v400, "W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
    valor(v400, "W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
    valor(v400, "W06b1", "qBCMono", 0, t.qBCMono, "Quantidade tributada");
    valor(v400, "W06c", "vICMSMono", 0, t.vICMSMono, "Valor do ICMS próprio");
    valor(v400, "W06c1", "qBCMonoReten", 0, t.qBCMonoReten, "Quantidade tributada sujeita a retenção");
    valor(v400, "W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
    valor(v400, "W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
    valor(v400, "W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
    valor(true, "W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    valor(true, "W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
    valor(true, "W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
    valor(true, "W10", "vDesc", 1, t.vDesc, "Valor do desconto");
    valor(true, "W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
    valor(true, "W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    valor(v400, "W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
    valor(true, "W13", "vPIS", 1, t.vPIS, "Valor do PIS");
    valor(true, "W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
    valor(true, "W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
    valor(true, "W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
    valor(true, "W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
    g.wGrupo("/ICMSTot");
}

void TNFeW::GerarISSQNtot() {
    using enum TpcnTipoCampo;
    const TISSQNtot& t = FNFe->Total.ISSQNtot;
    if (!AlgumPositivo({t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS})) return;
    TGerador& g = Gerador;
    const bool v400 = Desde(4.0);
    g.wGrupo("ISSQNtot", "W17");
    CampoValorSemZero(g, v400, "W18", "vServ", 0, t.vServ,
                      "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    CampoValorSemZero(g, v400, "W19", "vBC", 0, t.vBC, "Valor da BC do ICMS");
    CampoValorSemZero(g, v400, "W20", "vISS", 0, t.vISS, "Valor do Imposto sobre Serviço");
    CampoValorSemZero(g, v400, "W21", "vPIS", 0, t.vPIS, "Valor do PIS");
    CampoValorSemZero(g, v400, "W22", "vCOFINS", 0, t.vCOFINS, "Valor do COFINS");
    if (Desde(3.1)) {
        constexpr std::string_view descCompet = "Data da Prestação do Serviço";
        g.wCampo(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, descCompet);
        if (v400 && !AnoAceito(t.dCompet)) g.wAlerta("W22a", "dCompet", descCompet, kInvalido);
        CampoValorSemZero(g, v400, "W22b", "vDeducao", 0, t.vDeducao, "Valor da Dedução");
        CampoValorSemZero(g, v400, "W22c", "vOutro", 0, t.vOutro, "Valor Outras Deduções");
        CampoValorSemZero(g, v400, "W22d", "vDescIncond", 0, t.vDescIncond, "Valor Desconto Incondicionado");
        CampoValorSemZero(g, v400, "W22e", "vDescCond", 0, t.vDescCond, "Valor Desconto Condicionado");
        CampoValorSemZero(g, v400, "W22f", "vISSRet", 0, t.vISSRet, "Valor Retenção ISS");
        if (t.cRegTrib != TpcnRegTribISSQN::RTISSNenhum)
            g.wCampo(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                     "Código do Regime Especial de Tributação");
    }
    g.wGrupo("/ISSQNtot");
}

void TNFeW::GerarRetTrib() {
    const TretTrib& r = FNFe->Total.retTrib;
    if (!AlgumPositivo({r.vRetPIS, r.vRetCOFINS, r.vRetCSLL, r.vBCIRRF, r.vIRRF, r.vBCRetPrev, r.vRetPrev})) return;
    TGerador& g = Gerador;
    const bool v400 = Desde(4.0);
    g.wGrupo("retTrib", "W23");
    CampoValorSemZero(g, v400, "W24", "vRetPIS", 0, r.vRetPIS, "Valor Retido do PIS");
    CampoValorSemZero(g, v400, "W25", "vRetCOFINS", 0, r.vRetCOFINS, "Valor Retido do COFINS");
    CampoValorSemZero(g, v400, "W26", "vRetCSLL", 0, r.vRetCSLL,
                      "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
    CampoValorSemZero(g, v400, "W27", "vBCIRRF", 0, r.vBCIRRF, "Base de Cálculo do IRRF");
    CampoValorSemZero(g, v400, "W28", "vIRRF", 0, r.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
    CampoValorSemZero(g, v400, "W29", "vBCRetPrev", 0, r.vBCRetPrev,
                      "Base de Cálculo da Retenção da Previdência Social");
    CampoValorSemZero(g, v400, "W30", "vRetPrev", 0, r.vRetPrev, "Valor da Retenção da Previdência Social");
    g.wGrupo("/retTrib");
}

namespace {

bool FaturaInformada(const TFat& f) { return !trim(f.nFat).empty() || AlgumPositivo({f.vOrig, f.vDesc, f.vLiq}); }

}  // namespace

void TNFeW::GerarCobr() {
    const TCobr& cobr = FNFe->Cobr;
    if (!FaturaInformada(cobr.Fat) && cobr.Dup.Count() == 0) return;
    Gerador.wGrupo("cobr", "Y01");
    GerarFat();
    GerarDup();
    Gerador.wGrupo("/cobr");
}

void TNFeW::GerarFat() {
    const TFat& f = FNFe->Cobr.Fat;
    if (!FaturaInformada(f)) return;
    TGerador& g = Gerador;
    const std::int16_t occ = Opcoes.CamposFatObrigatorios && Desde(4.0) ? 1 : 0;
    g.wGrupo("fat", "Y02");
    g.wCampo(TpcnTipoCampo::tcStr, "Y03", "nFat", 1, 60, occ, f.nFat, "Número da fatura");
    CampoValor(g, "Y04", "vOrig", occ, f.vOrig, "Valor Original da Fatura");
    CampoValor(g, "Y05", "vDesc", occ, f.vDesc, "Valor do desconto");
    CampoValor(g, "Y06", "vLiq", occ, f.vLiq, "Valor Líquido da Fatura");
    g.wGrupo("/fat");
}

void TNFeW::GerarDup() {
    using enum TpcnTipoCampo;
    const TDupCollection& lista = FNFe->Cobr.Dup;
    TGerador& g = Gerador;
    const bool v400 = Desde(4.0);
    const std::int16_t occ = v400 ? 1 : 0;
    for (const TDupCollectionItem& dup : lista) {
        g.wGrupo("dup", "Y07");
        g.wCampo(tcStr, "Y08", "nDup", 1, 60, occ, dup.nDup, "Número da duplicata");
        g.wCampo(tcDat, "Y09", "dVenc", 10, 10, occ, dup.dVenc, "Data de vencimento");
        if (v400 && !AnoAceito(dup.dVenc)) g.wAlerta("Y09", "dVenc", "Data de vencimento", kInvalido);
        CampoValorSemZero(g, v400, "Y10", "vDup", 1, dup.vDup, "Valor da duplicata");
        g.wGrupo("/dup");
    }
    AlertaLimite("Y07", "dup", "Numero do item", lista.Count(), 120);
}

void TNFeW::GerarPag() {
    using enum TpcnTipoCampo;
    const TpagCollection& lista = FNFe->pag;
    TGerador& g = Gerador;
    const bool v400 = Desde(4.0);

    auto campos = [&](const TpagCollectionItem& p) {
        g.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento");
        g.wCampo(tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento");
        CampoValor(g, "YA03", "vPag", 1, p.vPag, "Valor do Pagamento");
        if (p.tpIntegra == TtpIntegra::tiNaoInformado) return;
        g.wGrupo("card", "YA04");
        g.wCampo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraToStr(p.tpIntegra),
                 "Tipo de Integração para pagamento");
        g.wCampo(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
        if (v400 && p.CNPJ.size() == 14 && !ValidarNumeros(p.CNPJ)) g.wAlerta("YA05", "CNPJ", "CNPJ(MF)", kInvalido);
        g.wCampo(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand), "Bandeira da Operadora de Cartão");
        g.wCampo(tcStr, "YA07", "cAut", 1, 20, 0, p.cAut, "Número da Autorização");
        g.wGrupo("/card");
    };

    if (v400) {
        g.wGrupo("pag", "YA01");
        for (const TpagCollectionItem& p : lista) {
            g.wGrupo("detPag", "YA01a");
            constexpr std::string_view descIndPag = "Indicador da forma de pagamento";
            const std::string indPag = IndicadorPagamentoToStr(p.indPag);
            g.wCampo(tcStr, "YA01b", "indPag", 1, 1, 0, indPag, descIndPag);
            AlertarCodigo(g, "YA01b", "indPag", descIndPag, indPag, {"0", "1"});
            campos(p);
            g.wGrupo("/detPag");
        }
        // The schema asks for at least one payment.
        if (lista.Count() == 0) g.wAlerta("YA01a", "detPag", "Grupo Detalhamento do Pagamento", kNenhumValor);
        CampoValor(g, "YA09", "vTroco", 0, lista.vTroco, "Valor do Pagamento");
        g.wGrupo("/pag");
    } else {
        for (const TpagCollectionItem& p : lista) {
            g.wGrupo("pag", "YA01");
            campos(p);
            g.wGrupo("/pag");
        }
    }
    AlertaLimite("YA01", "pag", "", lista.Count(), 100);
}

}  // namespace nfe
