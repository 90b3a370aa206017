// INI form: totals, transport, billing, payment, intermediary, additional information, export,
// purchase, sugar cane, technical responsible and (written only) the authorisation protocol.
#include "nfe/services/ini/NFeIniGrupos.h"

namespace nfe::ini {

namespace {

using platform::Currency;

struct TCampoTotal {
    std::string_view chave;
    std::string_view alias;  // empty: the field has none
    Currency TICMSTot::*campo;
};

// In the writer's order.
constexpr TCampoTotal kICMSTot[] = {
    {"vBC", "BaseICMS", &TICMSTot::vBC},
    {"vICMS", "ValorICMS", &TICMSTot::vICMS},
    {"vICMSDeson", "", &TICMSTot::vICMSDeson},
    {"vFCP", "ValorFCP", &TICMSTot::vFCP},
    {"vICMSUFDest", "", &TICMSTot::vICMSUFDest},
    {"vICMSUFRemet", "", &TICMSTot::vICMSUFRemet},
    {"vFCPUFDest", "", &TICMSTot::vFCPUFDest},
    {"vBCST", "BaseICMSSubstituicao", &TICMSTot::vBCST},
    {"vST", "ValorICMSSubstituicao", &TICMSTot::vST},
    {"vFCPST", "ValorFCPST", &TICMSTot::vFCPST},
    {"vFCPSTRet", "ValorFCPSTRet", &TICMSTot::vFCPSTRet},
    {"qBCMono", "", &TICMSTot::qBCMono},
    {"vICMSMono", "", &TICMSTot::vICMSMono},
    {"qBCMonoReten", "", &TICMSTot::qBCMonoReten},
    {"vICMSMonoReten", "", &TICMSTot::vICMSMonoReten},
    {"qBCMonoRet", "", &TICMSTot::qBCMonoRet},
    {"vICMSMonoRet", "", &TICMSTot::vICMSMonoRet},
    {"vProd", "ValorProduto", &TICMSTot::vProd},
    {"vFrete", "ValorFrete", &TICMSTot::vFrete},
    {"vSeg", "ValorSeguro", &TICMSTot::vSeg},
    {"vDesc", "ValorDesconto", &TICMSTot::vDesc},
    {"vII", "ValorII", &TICMSTot::vII},
    {"vIPI", "ValorIPI", &TICMSTot::vIPI},
    {"vIPIDevol", "ValorIPIDevol", &TICMSTot::vIPIDevol},
    {"vPIS", "ValorPIS", &TICMSTot::vPIS},
    {"vCOFINS", "ValorCOFINS", &TICMSTot::vCOFINS},
    {"vOutro", "ValorOutrasDespesas", &TICMSTot::vOutro},
    {"vNF", "ValorNota", &TICMSTot::vNF},
    {"vTotTrib", "", &TICMSTot::vTotTrib},
};

constexpr std::pair<std::string_view, Currency TretTrib::*> kRetTrib[] = {
    {"vRetPIS", &TretTrib::vRetPIS},  {"vRetCOFINS", &TretTrib::vRetCOFINS}, {"vRetCSLL", &TretTrib::vRetCSLL},
    {"vBCIRRF", &TretTrib::vBCIRRF},  {"vIRRF", &TretTrib::vIRRF},           {"vBCRetPrev", &TretTrib::vBCRetPrev},
    {"vRetPrev", &TretTrib::vRetPrev}};

void LerObservacoes(TColecao<TObsCampo>& lista, const TLeitorIni& L, std::string_view primeira,
                    std::string_view alternativa) {
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, L.Escolher(Secao(primeira, n), Secao(alternativa, n))};
        const std::string campo = s.T({"xCampo", "Campo"});
        if (!Informado(campo)) return;
        TObsCampo& o = lista.New();
        o.xCampo = campo;
        o.xTexto = s.T({"xTexto", "Texto"});
    }
}

void EscreverObservacoes(const TColecao<TObsCampo>& lista, TEscritorIni& E, std::string_view prefixo) {
    for (int n = 0; n < lista.Count(); ++n) {
        const TSecaoEscrita s{E, Secao(prefixo, n + 1)};
        s.T("xCampo", lista[n].xCampo);
        s.T("xTexto", lista[n].xTexto);
    }
}

}  // namespace

void LerTotais(TNFe& NFe, const TLeitorIni& L) {
    const TSecaoLida tot{L, "Total"};
    for (const auto& c : kICMSTot)
        NFe.Total.ICMSTot.*c.campo = c.alias.empty() ? tot.V({c.chave}) : tot.V({c.chave, c.alias});

    const TSecaoLida iss{L, "ISSQNtot"};
    TISSQNtot& i = NFe.Total.ISSQNtot;
    i.vServ = iss.V({"vServ", "ValorServicos"});
    i.vBC = iss.V({"vBC", "ValorBaseISS"});
    i.vISS = iss.V({"vISS", "ValorISSQN"});
    i.vPIS = iss.V({"vPIS", "ValorPISISS"});
    i.vCOFINS = iss.V({"vCOFINS", "ValorCONFINSISS"});
    i.dCompet = iss.DH({"dCompet"});
    i.vDeducao = iss.V({"vDeducao"});
    i.vOutro = iss.V({"vOutro"});
    i.vDescIncond = iss.V({"vDescIncond"});
    i.vDescCond = iss.V({"vDescCond"});
    i.vISSRet = iss.V({"vISSRet"});
    i.cRegTrib = iss.C({"cRegTrib"}, "1", StrToRegTribISSQN);

    const TSecaoLida ret{L, "retTrib"};
    for (const auto& [chave, campo] : kRetTrib) NFe.Total.retTrib.*campo = ret.V({chave});
}

void LerFechamento(TNFe& NFe, const TLeitorIni& L) {
    TTransp& t = NFe.Transp;
    const TSecaoLida tr{L, L.Escolher("Transportador", "transp")};
    t.modFrete = tr.C({"modFrete", "FretePorConta"}, "0", StrToModalidadeFrete);
    t.Transporta.CNPJCPF = tr.T({"CNPJCPF"});
    t.Transporta.xNome = tr.T({"xNome", "NomeRazao"});
    t.Transporta.IE = tr.T({"IE"});
    t.Transporta.xEnder = tr.T({"xEnder", "Endereco"});
    t.Transporta.xMun = tr.T({"xMun", "Cidade"});
    t.Transporta.UF = tr.T({"UF"});
    t.retTransp.vServ = tr.V({"vServ", "ValorServico"});
    t.retTransp.vBCRet = tr.V({"vBCRet", "ValorBase"});
    t.retTransp.pICMSRet = tr.V({"pICMSRet", "Aliquota"});
    t.retTransp.vICMSRet = tr.V({"vICMSRet", "Valor"});
    t.retTransp.CFOP = tr.T({"CFOP"});
    t.retTransp.cMunFG = tr.I({"cMunFG", "CidadeCod"});
    t.veicTransp.placa = tr.T({"Placa"});
    t.veicTransp.UF = tr.T({"UFPlaca"});
    t.veicTransp.RNTC = tr.T({"RNTC"});
    t.vagao = tr.T({"vagao"});
    t.balsa = tr.T({"balsa"});

    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("Reboque", n)};
        if (!Informado(s.T({"placa"}))) break;
        TreboqueCollectionItem& r = t.Reboque.New();
        r.placa = s.T({"placa"});
        r.UF = s.T({"UF"});
        r.RNTC = s.T({"RNTC"});
    }

    for (int n = 1;; ++n) {
        const TSecaoLida s{L, L.Escolher(Secao("Volume", n), Secao("vol", n))};
        const bool presente = !s.T({"qVol", "Quantidade"}).empty() || !s.T({"esp", "Especie"}).empty() ||
                              !s.T({"Marca"}).empty() || !s.T({"nVol", "Numeracao"}).empty() ||
                              !s.T({"pesoL", "PesoLiquido"}).empty() || !s.T({"pesoB", "PesoBruto"}).empty();
        if (!presente) break;
        TVolCollectionItem& v = t.Vol.New();
        std::int32_t quantidade = 0;
        v.qVol = LerInteiro(s.T({"qVol", "Quantidade"}, "0"), quantidade) ? quantidade : 0;
        v.esp = s.T({"esp", "Especie"});
        v.marca = s.T({"Marca"});
        v.nVol = s.T({"nVol", "Numeracao"});
        v.pesoL = s.V({"pesoL", "PesoLiquido"});
        v.pesoB = s.V({"pesoB", "PesoBruto"});
        for (int m = 1;; ++m) {
            const TSecaoLida l{L, L.Escolher(Secao("lacres", n, m), Secao("Lacre", n, m))};
            if (!Informado(l.T({"nLacre"}))) break;
            v.Lacres.New().nLacre = l.T({"nLacre"});
        }
    }

    const TSecaoLida fat{L, L.Escolher("Fatura", "fat")};
    TFat& f = NFe.Cobr.Fat;
    f.nFat = fat.T({"nFat", "Numero"});
    f.vOrig = fat.V({"vOrig", "ValorOriginal"});
    f.vDesc = fat.V({"vDesc", "ValorDesconto"});
    f.vLiq = fat.V({"vLiq", "ValorLiquido"});

    for (int n = 1;; ++n) {
        const TSecaoLida s{L, L.Escolher(Secao("Duplicata", n), Secao("dup", n))};
        const std::string numero = s.T({"nDup", "Numero"});
        if (!Informado(numero)) break;
        TDupCollectionItem& d = NFe.Cobr.Dup.New();
        d.nDup = numero;
        d.dVenc = s.DH({"dVenc", "DataVencimento"});
        d.vDup = s.V({"vDup", "Valor"});
    }

    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("pag", n)};
        if (!Informado(s.T({"tPag"}))) break;
        TpagCollectionItem& p = NFe.pag.New();
        p.tPag = s.C({"tPag"}, "", StrToFormaPagamento);
        p.xPag = s.T({"xPag"});
        p.vPag = s.V({"vPag"});
        p.indPag = s.C({"indPag"}, "", StrToIndicadorPagamento);
        p.tpIntegra = s.C({"tpIntegra"}, "", StrToTpIntegra);
        p.CNPJ = s.T({"CNPJ"});
        p.tBand = s.C({"tBand"}, "99", StrToBandeiraCartao);
        p.cAut = s.T({"cAut"});
        // The last positive change of the sections counts.
        if (const Currency troco = s.V({"vTroco"}); troco > Currency{}) NFe.pag.vTroco = troco;
    }

    const TSecaoLida inter{L, "infIntermed"};
    NFe.infIntermed.CNPJ = inter.T({"CNPJ"});
    NFe.infIntermed.idCadIntTran = inter.T({"idCadIntTran"});

    const TSecaoLida adic{L, L.Escolher("DadosAdicionais", "infAdic")};
    NFe.InfAdic.infAdFisco = adic.T({"infAdFisco", "Fisco"});
    NFe.InfAdic.infCpl = adic.T({"infCpl", "Complemento"});
    LerObservacoes(NFe.InfAdic.obsCont, L, "obsCont", "InfAdic");
    LerObservacoes(NFe.InfAdic.obsFisco, L, "obsFisco", "obsFisco");

    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("procRef", n)};
        if (!Informado(s.T({"nProc"}))) break;
        TprocRefCollectionItem& p = NFe.InfAdic.procRef.New();
        p.nProc = s.T({"nProc"});
        p.indProc = s.C({"indProc"}, "0", StrToIndicadorProcesso);
        p.tpAto = s.C({"tpAto"}, "", StrToTpAto);
    }

    // Either state starts the group: the writer writes UFembarq empty beside a UFSaidaPais.
    if (const TSecaoLida s{L, "exporta"}; Informado(s.T({"UFembarq"})) || Informado(s.T({"UFSaidaPais"}))) {
        TExporta& e = NFe.exporta;
        e.UFembarq = s.T({"UFembarq"});
        e.xLocEmbarq = s.T({"xLocEmbarq"});
        e.UFSaidaPais = s.T({"UFSaidaPais"});
        e.xLocExporta = s.T({"xLocExporta"});
        e.xLocDespacho = s.T({"xLocDespacho"});
    }

    if (const TSecaoLida s{L, "compra"}; !s.T({"xNEmp"}).empty() || !s.T({"xPed"}).empty() || !s.T({"xCont"}).empty()) {
        NFe.compra.xNEmp = s.T({"xNEmp"});
        NFe.compra.xPed = s.T({"xPed"});
        NFe.compra.xCont = s.T({"xCont"});
    }

    TCana& c = NFe.cana;
    const TSecaoLida cana{L, "cana"};
    c.safra = cana.T({"safra"});
    c.ref = cana.T({"ref"});
    c.qTotMes = cana.D({"qTotMes"});
    c.qTotAnt = cana.D({"qTotAnt"});
    c.qTotGer = cana.D({"qTotGer"});
    c.vFor = cana.V({"vFor"});
    c.vTotDed = cana.V({"vTotDed"});
    c.vLiqFor = cana.V({"vLiqFor"});
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("forDia", n)};
        if (!Informado(s.T({"dia"}))) break;
        TForDiaCollectionItem& d = c.fordia.New();
        d.dia = s.IE({"dia"});
        d.qtde = s.V({"qtde"});
    }
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("deduc", n)};
        if (!Informado(s.T({"xDed"}))) break;
        TDeducCollectionItem& d = c.deduc.New();
        d.xDed = s.T({"xDed"});
        d.vDed = s.V({"vDed"});
    }

    if (L.ExisteSecao("infRespTec")) {
        const TSecaoLida s{L, "infRespTec"};
        NFe.infRespTec.CNPJ = s.T({"CNPJ"});
        NFe.infRespTec.xContato = s.T({"xContato"});
        NFe.infRespTec.email = s.T({"email"});
        NFe.infRespTec.fone = s.T({"fone"});
    }
}

void EscreverTotais(const TNFe& NFe, TEscritorIni& E) {
    const TSecaoEscrita tot{E, "Total"};
    for (const auto& c : kICMSTot) tot.V(c.chave, NFe.Total.ICMSTot.*c.campo);

    const TISSQNtot& i = NFe.Total.ISSQNtot;
    const TSecaoEscrita iss{E, "ISSQNtot"};
    iss.V("vServ", i.vServ);
    iss.V("vBC", i.vBC);
    iss.V("vISS", i.vISS);
    iss.V("vPIS", i.vPIS);
    iss.V("vCOFINS", i.vCOFINS);
    iss.DH("dCompet", i.dCompet);
    iss.V("vDeducao", i.vDeducao);
    iss.V("vOutro", i.vOutro);
    iss.V("vDescIncond", i.vDescIncond);
    iss.V("vDescCond", i.vDescCond);
    iss.V("vISSRet", i.vISSRet);
    iss.T("cRegTrib", RegTribISSQNToStr(i.cRegTrib));

    const TSecaoEscrita ret{E, "retTrib"};
    for (const auto& [chave, campo] : kRetTrib) ret.V(chave, NFe.Total.retTrib.*campo);

    const TTransp& t = NFe.Transp;
    const TSecaoEscrita tr{E, "Transportador"};
    tr.T("modFrete", ModalidadeFreteToStr(t.modFrete));
    tr.T("CNPJCPF", t.Transporta.CNPJCPF);
    tr.T("xNome", t.Transporta.xNome);
    tr.T("IE", t.Transporta.IE);
    tr.T("xEnder", t.Transporta.xEnder);
    tr.T("xMun", t.Transporta.xMun);
    tr.T("UF", t.Transporta.UF);
    tr.V("vServ", t.retTransp.vServ);
    tr.V("vBCRet", t.retTransp.vBCRet);
    tr.V("pICMSRet", t.retTransp.pICMSRet);
    tr.V("vICMSRet", t.retTransp.vICMSRet);
    tr.T("CFOP", t.retTransp.CFOP);
    tr.I("cMunFG", t.retTransp.cMunFG);
    tr.T("Placa", t.veicTransp.placa);
    tr.T("UFPlaca", t.veicTransp.UF);
    tr.T("RNTC", t.veicTransp.RNTC);
    tr.T("vagao", t.vagao);
    tr.T("balsa", t.balsa);
}

void EscreverFechamento(const TNFe& NFe, TEscritorIni& E) {
    const TTransp& t = NFe.Transp;
    for (int n = 0; n < t.Reboque.Count(); ++n) {
        const TSecaoEscrita s{E, Secao("Reboque", n + 1)};
        s.T("placa", t.Reboque[n].placa);
        s.T("UF", t.Reboque[n].UF);
        s.T("RNTC", t.Reboque[n].RNTC);
    }
    for (int n = 0; n < t.Vol.Count(); ++n) {
        const TVolCollectionItem& v = t.Vol[n];
        const TSecaoEscrita s{E, Secao("Volume", n + 1)};
        s.I("qVol", v.qVol);
        s.T("esp", v.esp);
        s.T("marca", v.marca);
        s.T("nVol", v.nVol);
        s.V("pesoL", v.pesoL);
        s.V("pesoB", v.pesoB);
        for (int m = 0; m < v.Lacres.Count(); ++m) E.Texto(Secao("Lacre", n + 1, m + 1), "nLacre", v.Lacres[m].nLacre);
    }

    const TFat& f = NFe.Cobr.Fat;
    const TSecaoEscrita fat{E, "Fatura"};
    fat.T("nFat", f.nFat);
    fat.V("vOrig", f.vOrig);
    fat.V("vDesc", f.vDesc);
    fat.V("vLiq", f.vLiq);
    for (int n = 0; n < NFe.Cobr.Dup.Count(); ++n) {
        const TDupCollectionItem& d = NFe.Cobr.Dup[n];
        const TSecaoEscrita s{E, Secao("Duplicata", n + 1)};
        s.T("nDup", d.nDup);
        s.Dt("dVenc", d.dVenc);
        s.V("vDup", d.vDup);
    }

    for (int n = 0; n < NFe.pag.Count(); ++n) {
        const TpagCollectionItem& p = NFe.pag[n];
        const TSecaoEscrita s{E, Secao("pag", n + 1)};
        s.T("tPag", FormaPagamentoToStr(p.tPag));
        s.T("xPag", p.xPag);
        s.V("vPag", p.vPag);
        s.T("indPag", IndicadorPagamentoToStr(p.indPag));
        s.T("tpIntegra", TpIntegraToStr(p.tpIntegra));
        s.T("CNPJ", p.CNPJ);
        s.T("tBand", BandeiraCartaoToStr(p.tBand));
        s.T("cAut", p.cAut);
        if (n + 1 == NFe.pag.Count()) s.V("vTroco", NFe.pag.vTroco);
    }

    const TSecaoEscrita inter{E, "infIntermed"};
    inter.T("CNPJ", NFe.infIntermed.CNPJ);
    inter.T("idCadIntTran", NFe.infIntermed.idCadIntTran);

    const TSecaoEscrita adic{E, "DadosAdicionais"};
    adic.T("infAdFisco", NFe.InfAdic.infAdFisco);
    adic.T("infCpl", NFe.InfAdic.infCpl);
    EscreverObservacoes(NFe.InfAdic.obsCont, E, "InfAdic");
    EscreverObservacoes(NFe.InfAdic.obsFisco, E, "ObsFisco");
    for (int n = 0; n < NFe.InfAdic.procRef.Count(); ++n) {
        const TprocRefCollectionItem& p = NFe.InfAdic.procRef[n];
        const TSecaoEscrita s{E, Secao("procRef", n + 1)};
        s.T("nProc", p.nProc);
        s.T("indProc", IndicadorProcessoToStr(p.indProc));
        s.T("tpAto", TpAtoToStr(p.tpAto));
    }

    if (const TExporta& e = NFe.exporta; !e.UFembarq.empty() || !e.UFSaidaPais.empty()) {
        const TSecaoEscrita s{E, "Exporta"};
        s.T("UFembarq", e.UFembarq);
        s.T("xLocEmbarq", e.xLocEmbarq);
        s.T("UFSaidaPais", e.UFSaidaPais);
        s.T("xLocExporta", e.xLocExporta);
        s.T("xLocDespacho", e.xLocDespacho);
    }
    if (!NFe.compra.xNEmp.empty()) {
        const TSecaoEscrita s{E, "Compra"};
        s.T("xNEmp", NFe.compra.xNEmp);
        s.T("xPed", NFe.compra.xPed);
        s.T("xCont", NFe.compra.xCont);
    }

    const TCana& c = NFe.cana;
    const TSecaoEscrita cana{E, "cana"};
    cana.T("safra", c.safra);
    cana.T("ref", c.ref);
    cana.D("qTotMes", c.qTotMes);
    cana.D("qTotAnt", c.qTotAnt);
    cana.D("qTotGer", c.qTotGer);
    cana.V("vFor", c.vFor);
    cana.V("vTotDed", c.vTotDed);
    cana.V("vLiqFor", c.vLiqFor);
    for (int n = 0; n < c.fordia.Count(); ++n) {
        const TSecaoEscrita s{E, Secao("forDia", n + 1)};
        s.I("dia", c.fordia[n].dia);
        s.V("qtde", c.fordia[n].qtde);
    }
    for (int n = 0; n < c.deduc.Count(); ++n) {
        const TSecaoEscrita s{E, Secao("deduc", n + 1)};
        s.T("xDed", c.deduc[n].xDed);
        s.V("vDed", c.deduc[n].vDed);
    }

    const TSecaoEscrita resp{E, "infRespTec"};
    resp.T("CNPJ", NFe.infRespTec.CNPJ);
    resp.T("xContato", NFe.infRespTec.xContato);
    resp.T("email", NFe.infRespTec.email);
    resp.T("fone", NFe.infRespTec.fone);

    const TProcNFe& p = NFe.procNFe;
    const TSecaoEscrita proc{E, "procNFe"};
    proc.T("tpAmb", TipoAmbienteToStr(p.tpAmb));
    proc.T("verAplic", p.verAplic);
    proc.T("chNFe", p.chNFe);
    proc.DH("dhRecbto", p.dhRecbto);
    proc.T("nProt", p.nProt);
    proc.T("digVal", p.digVal);
    proc.I("cStat", p.cStat);
    proc.T("xMotivo", p.xMotivo);
}

}  // namespace nfe::ini
