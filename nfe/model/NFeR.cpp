#include "nfe/model/NFeR.h"

#include <algorithm>
#include <charconv>

#include "foundation/xml/DocumentoXML.h"
#include "platform/core/Exception.h"

namespace nfe {

namespace {

bool TemDigito(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The version of infNFe as a number, "." or "," as the decimal separator.
bool LerNumeroVersao(std::string texto, double& versao) {
    std::replace(texto.begin(), texto.end(), ',', '.');
    const char* fim = texto.data() + texto.size();
    auto [p, erro] = std::from_chars(texto.data(), fim, versao);
    return !texto.empty() && erro == std::errc{} && p == fim;
}

// Address of the issuer and the recipient: a missing country is Brazil.
void LerEndereco(const TElementoXML& g, TEndereco& e) {
    e.xLgr = g.Str("xLgr");
    e.nro = g.Str("nro");
    e.xCpl = g.Str("xCpl");
    e.xBairro = g.Str("xBairro");
    e.cMun = g.Int("cMun");
    e.xMun = g.Str("xMun");
    e.UF = g.Str("UF");
    e.CEP = g.Int("CEP");
    e.cPais = g.Int("cPais");
    if (e.cPais == 0) e.cPais = kCodigoPaisBrasil;
    e.xPais = g.Str("xPais");
    if (e.xPais.empty()) e.xPais = kNomePaisBrasil;
    e.fone = g.Str("fone");
}

// Pick-up and delivery places: no country unless written.
void LerLocal(const TElementoXML& g, TLocal& l) {
    l.CNPJCPF = g.CNPJCPF();
    l.xNome = g.Str("xNome");
    l.xLgr = g.Str("xLgr");
    l.nro = g.Str("nro");
    l.xCpl = g.Str("xCpl");
    l.xBairro = g.Str("xBairro");
    l.cMun = g.Int("cMun");
    l.xMun = g.Str("xMun");
    l.UF = g.Str("UF");
    l.CEP = g.Int("CEP");
    l.cPais = g.Int("cPais");
    l.xPais = g.Str("xPais");
    l.fone = g.Str("fone");
    l.Email = g.Str("email");
    l.IE = g.Str("IE");
}

void LerVeiculo(const TElementoXML& g, TVeiculo& v) {
    v.placa = g.Str("placa");
    v.UF = g.Str("UF");
    v.RNTC = g.Str("RNTC");
}

template <class Lista>
void LerObservacoes(const TElementoXML& grupo, std::string_view nome, Lista& lista) {
    lista.Clear();
    for (const TElementoXML& g : grupo.Grupos(nome)) {
        auto& obs = lista.New();
        obs.xCampo = g.Atributo("xCampo");
        obs.xTexto = g.Str("xTexto");
    }
}

}  // namespace

void TNFe::SetXMLString(std::string_view AValue) {
    TNFeR leitor(*this);
    leitor.Leitor.Arquivo = AValue;
    leitor.LerXml();
}

bool TNFeR::LerXml() {
    const TDocumentoXML xml(Leitor.Arquivo.str());
    const TElementoXML documento = xml.Documento();
    Leitor.Grupo = Leitor.Arquivo;

    LerIdentificacao(documento);
    LerIde(documento);
    LerEmitente(documento);
    LerDestinatario(documento);
    LerLocaisEAutorizados(documento);
    LerDet(documento.Grupo("infNFe"));
    LerTotal(documento);
    LerTransp(documento);
    LerCobrancaEPagamento(documento);
    LerInformacoes(documento);
    LerFechamento(documento);
    return true;
}

void TNFeR::LerIdentificacao(const TElementoXML& documento) {
    const TElementoXML infNFe = documento.Grupo("infNFe");
    FNFe->infNFe.ID = infNFe.Atributo("Id");
    if (!TemDigito(FNFe->infNFe.ID)) throw platform::Exception("Não encontrei o atributo: Id");
    double versao = 0;
    if (!LerNumeroVersao(infNFe.Atributo("versao"), versao))
        throw platform::Exception("Não encontrei o atributo: versao");
    FNFe->infNFe.SetVersao(versao);
}

void TNFeR::LerIde(const TElementoXML& documento) {
    const TElementoXML g = documento.Grupo("ide");
    if (!g) return;
    TIde& Ide = FNFe->Ide;
    Ide.cUF = g.Int("cUF");
    Ide.cNF = g.Int("cNF");
    if (Ide.cNF == 0) Ide.cNF = -2;  // the writer puts eight zeros back
    Ide.natOp = g.Str("natOp");
    Ide.indPag = g.Codigo(StrToIndicadorPagamento, "indPag");
    Ide.modelo = g.Int("mod");
    Ide.serie = g.Int("serie");
    Ide.nNF = g.Int("nNF");
    if (Versao() >= 3) {
        Ide.dEmi = g.DataHora("dhEmi");
        Ide.dSaiEnt = g.DataHora("dhSaiEnt");
    } else {
        Ide.dEmi = g.Data("dEmi");
        Ide.dSaiEnt = g.Data("dSaiEnt");
        Ide.hSaiEnt = g.Hora("hSaiEnt");
    }
    Ide.tpNF = g.Codigo(StrToTipoNFe, "tpNF");
    if (Versao() >= 3) Ide.idDest = g.Codigo(StrToDestinoOperacao, "idDest");
    Ide.cMunFG = g.Int("cMunFG");
    Ide.tpImp = g.Codigo(StrToTipoImpressao, "tpImp");
    Ide.tpEmis = g.Codigo(StrToTipoEmissao, "tpEmis");
    Ide.cDV = g.Int("cDV");
    Ide.tpAmb = g.Codigo(StrToTipoAmbiente, "tpAmb");
    Ide.finNFe = g.Codigo(StrToFinalidadeNFe, "finNFe");
    if (Versao() >= 3) {
        Ide.indFinal = g.Codigo(StrToConsumidorFinal, "indFinal");
        Ide.indPres = g.Codigo(StrToPresencaComprador, "indPres");
    }
    if (Versao() >= 4) Ide.indIntermed = g.Codigo(StrToIndIntermed, "indIntermed");
    Ide.procEmi = g.Codigo(StrToProcessoEmissao, "procEmi");
    Ide.verProc = g.Str("verProc");
    Ide.dhCont = g.DataHora("dhCont");
    Ide.xJust = g.Str("xJust");

    // Inside one NFref every field is looked up anywhere in it, whichever document it holds.
    Ide.NFref.Clear();
    for (const TElementoXML& r : g.Grupos("NFref")) {
        TNFrefCollectionItem& ref = Ide.NFref.New();
        ref.refNFe = r.Str("refNFe");
        ref.refNFeSig = r.Str("refNFeSig");
        if (r.Elemento("refNF").TemConteudo()) {
            ref.RefNF.cUF = r.Int("cUF");
            ref.RefNF.AAMM = r.Str("AAMM");
            ref.RefNF.CNPJ = r.Str("CNPJ");
            ref.RefNF.modelo = r.Int("mod");
            ref.RefNF.serie = r.Int("serie");
            ref.RefNF.nNF = r.Int("nNF");
        }
        if (r.Elemento("refNFP").TemConteudo()) {
            ref.RefNFP.cUF = r.Int("cUF");
            ref.RefNFP.AAMM = r.Str("AAMM");
            ref.RefNFP.CNPJCPF = r.CNPJCPF();
            ref.RefNFP.IE = r.Str("IE");
            ref.RefNFP.modelo = std::to_string(r.Int("mod"));
            ref.RefNFP.serie = r.Int("serie");
            ref.RefNFP.nNF = r.Int("nNF");
        }
        ref.refCTe = r.Str("refCTe");
        ref.RefECF.modelo = r.Codigo(StrToECFModRef, "mod");
        ref.RefECF.nECF = r.Str("nECF");
        ref.RefECF.nCOO = r.Str("nCOO");
    }
}

void TNFeR::LerEmitente(const TElementoXML& documento) {
    if (const TElementoXML g = documento.Grupo("emit")) {
        TEmit& Emit = FNFe->Emit;
        Emit.CNPJCPF = g.CNPJCPF();
        Emit.xNome = g.Str("xNome");
        Emit.xFant = g.Str("xFant");
        Emit.IE = g.Str("IE");
        Emit.IEST = g.Str("IEST");
        Emit.IM = g.Str("IM");
        Emit.CNAE = g.Str("CNAE");
        Emit.CRT = g.Codigo(StrToCRT, "CRT");
        if (const TElementoXML e = g.Grupo("enderEmit")) LerEndereco(e, Emit.EnderEmit);
    }
    if (const TElementoXML g = documento.Grupo("avulsa")) {
        TAvulsa& Avulsa = FNFe->Avulsa;
        Avulsa.CNPJ = g.Str("CNPJ");
        Avulsa.xOrgao = g.Str("xOrgao");
        Avulsa.matr = g.Str("matr");
        Avulsa.xAgente = g.Str("xAgente");
        Avulsa.fone = g.Str("fone");
        Avulsa.UF = g.Str("UF");
        Avulsa.nDAR = g.Str("nDAR");
        Avulsa.dEmi = g.Data("dEmi");
        Avulsa.vDAR = g.Dec("vDAR");
        Avulsa.repEmi = g.Str("repEmi");
        Avulsa.dPag = g.Data("dPag");
    }
}

void TNFeR::LerDestinatario(const TElementoXML& documento) {
    TDest& Dest = FNFe->Dest;
    const TElementoXML g = documento.Grupo("dest");
    if (!g) {
        Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
        return;
    }
    Dest.CNPJCPF = g.CNPJCPF();
    if (Versao() >= 3) Dest.idEstrangeiro = g.Str("idEstrangeiro");
    Dest.xNome = g.Str("xNome");
    if (Versao() >= 3) Dest.indIEDest = g.Codigo(StrToIndIEDest, "indIEDest");
    Dest.IE = g.Str("IE");
    Dest.ISUF = g.Str("ISUF");
    if (Versao() >= 3) Dest.IM = g.Str("IM");
    Dest.Email = g.Str("email");
    if (const TElementoXML e = g.Grupo("enderDest")) LerEndereco(e, Dest.EnderDest);
}

void TNFeR::LerLocaisEAutorizados(const TElementoXML& documento) {
    if (const TElementoXML g = documento.Grupo("retirada")) LerLocal(g, FNFe->Retirada);
    if (const TElementoXML g = documento.Grupo("entrega")) LerLocal(g, FNFe->Entrega);
    FNFe->autXML.Clear();
    for (const TElementoXML& g : documento.Grupos("autXML")) FNFe->autXML.New().CNPJCPF = g.CNPJCPF();
}

void TNFeR::LerTotal(const TElementoXML& documento) {
    const TElementoXML total = documento.Grupo("total");
    if (!total) return;
    if (const TElementoXML g = total.Grupo("ICMSTot")) {
        TICMSTot& t = FNFe->Total.ICMSTot;
        t.vBC = g.Dec("vBC");
        t.vICMS = g.Dec("vICMS");
        t.vICMSDeson = g.Dec("vICMSDeson");
        t.vFCPUFDest = g.Dec("vFCPUFDest");
        t.vICMSUFDest = g.Dec("vICMSUFDest");
        t.vICMSUFRemet = g.Dec("vICMSUFRemet");
        t.vFCP = g.Dec("vFCP");
        t.vBCST = g.Dec("vBCST");
        t.vST = g.Dec("vST");
        t.vFCPST = g.Dec("vFCPST");
        t.vFCPSTRet = g.Dec("vFCPSTRet");
        t.qBCMono = g.Dec("qBCMono");
        t.vICMSMono = g.Dec("vICMSMono");
        t.qBCMonoReten = g.Dec("qBCMonoReten");
        t.vICMSMonoReten = g.Dec("vICMSMonoReten");
        t.qBCMonoRet = g.Dec("qBCMonoRet");
        t.vICMSMonoRet = g.Dec("vICMSMonoRet");
        t.vProd = g.Dec("vProd");
        t.vFrete = g.Dec("vFrete");
        t.vSeg = g.Dec("vSeg");
        t.vDesc = g.Dec("vDesc");
        t.vII = g.Dec("vII");
        t.vIPI = g.Dec("vIPI");
        t.vIPIDevol = g.Dec("vIPIDevol");
        t.vPIS = g.Dec("vPIS");
        t.vCOFINS = g.Dec("vCOFINS");
        t.vOutro = g.Dec("vOutro");
        t.vNF = g.Dec("vNF");
        t.vTotTrib = g.Dec("vTotTrib");
    }
    if (const TElementoXML g = total.Grupo("ISSQNtot")) {
        TISSQNtot& t = FNFe->Total.ISSQNtot;
        t.vServ = g.Dec("vServ");
        t.vBC = g.Dec("vBC");
        t.vISS = g.Dec("vISS");
        t.vPIS = g.Dec("vPIS");
        t.vCOFINS = g.Dec("vCOFINS");
        if (Versao() >= 3) {
            t.dCompet = g.Data("dCompet");
            t.vDeducao = g.Dec("vDeducao");
            t.vOutro = g.Dec("vOutro");
            t.vDescIncond = g.Dec("vDescIncond");
            t.vDescCond = g.Dec("vDescCond");
            t.vISSRet = g.Dec("vISSRet");
            t.cRegTrib = g.Codigo(StrToRegTribISSQN, "cRegTrib");
        }
    }
    if (const TElementoXML g = total.Grupo("retTrib")) {
        TretTrib& t = FNFe->Total.retTrib;
        t.vRetPIS = g.Dec("vRetPIS");
        t.vRetCOFINS = g.Dec("vRetCOFINS");
        t.vRetCSLL = g.Dec("vRetCSLL");
        t.vBCIRRF = g.Dec("vBCIRRF");
        t.vIRRF = g.Dec("vIRRF");
        t.vBCRetPrev = g.Dec("vBCRetPrev");
        t.vRetPrev = g.Dec("vRetPrev");
    }
}

void TNFeR::LerTransp(const TElementoXML& documento) {
    const TElementoXML transp = documento.Grupo("transp");
    if (!transp) return;
    TTransp& Transp = FNFe->Transp;
    Transp.modFrete = transp.Codigo(StrToModalidadeFrete, "modFrete");
    Transp.vagao = transp.Str("vagao");
    Transp.balsa = transp.Str("balsa");
    if (const TElementoXML g = transp.Grupo("transporta")) {
        TTransporta& t = Transp.Transporta;
        t.CNPJCPF = g.CNPJCPF();
        t.xNome = g.Str("xNome");
        t.IE = g.Str("IE");
        t.xEnder = g.Str("xEnder");
        t.xMun = g.Str("xMun");
        t.UF = g.Str("UF");
    }
    if (const TElementoXML g = transp.Grupo("retTransp")) {
        TretTransp& r = Transp.retTransp;
        r.vServ = g.Dec("vServ");
        r.vBCRet = g.Dec("vBCRet");
        r.pICMSRet = g.Dec("pICMSRet");
        r.vICMSRet = g.Dec("vICMSRet");
        r.CFOP = g.Str("CFOP");
        r.cMunFG = TextoParaInteiro(g.Str("cMunFG"));
    }
    if (const TElementoXML g = transp.Grupo("veicTransp")) LerVeiculo(g, Transp.veicTransp);
    Transp.Reboque.Clear();
    for (const TElementoXML& g : transp.Grupos("reboque")) LerVeiculo(g, Transp.Reboque.New());
    Transp.Vol.Clear();
    for (const TElementoXML& g : transp.Grupos("vol")) {
        TVolCollectionItem& vol = Transp.Vol.New();
        vol.qVol = g.Int("qVol");
        vol.esp = g.Str("esp");
        vol.marca = g.Str("marca");
        vol.nVol = g.Str("nVol");
        vol.pesoL = g.Dec("pesoL");
        vol.pesoB = g.Dec("pesoB");
        vol.Lacres.Clear();
        for (const TElementoXML& l : g.Grupos("lacres")) vol.Lacres.New().nLacre = l.Str("nLacre");
    }
}

void TNFeR::LerCobrancaEPagamento(const TElementoXML& documento) {
    // fat, dup and the payments are looked up in the whole document.
    if (documento.Grupo("cobr")) {
        TCobr& Cobr = FNFe->Cobr;
        if (const TElementoXML g = documento.Grupo("fat")) {
            Cobr.Fat.nFat = g.Str("nFat");
            Cobr.Fat.vOrig = g.Dec("vOrig");
            Cobr.Fat.vDesc = g.Dec("vDesc");
            Cobr.Fat.vLiq = g.Dec("vLiq");
        }
        Cobr.Dup.Clear();
        for (const TElementoXML& g : documento.Grupos("dup")) {
            TDupCollectionItem& dup = Cobr.Dup.New();
            dup.nDup = g.Str("nDup");
            dup.dVenc = g.Data("dVenc");
            dup.vDup = g.Dec("vDup");
        }
    }

    if (Versao() < 3) return;
    TpagCollection& pag = FNFe->pag;
    pag.Clear();
    std::string_view repetido = "pag";
    if (Versao() >= 4) {
        if (const TElementoXML g = documento.Grupo("pag")) pag.vTroco = g.Dec("vTroco");
        repetido = "detPag";
    }
    for (const TElementoXML& g : documento.Grupos(repetido)) {
        TpagCollectionItem& p = pag.New();
        p.indPag = g.Codigo(StrToIndicadorPagamento, "indPag");
        p.tPag = g.Codigo(StrToFormaPagamento, "tPag");
        p.xPag = g.Str("xPag");
        p.vPag = g.Dec("vPag");
        if (const TElementoXML card = g.Grupo("card")) {
            p.tpIntegra = card.Codigo(StrToTpIntegra, "tpIntegra");
            p.CNPJ = card.Str("CNPJ");
            p.tBand = card.Codigo(StrToBandeiraCartao, "tBand");
            p.cAut = card.Str("cAut");
        }
    }
}

void TNFeR::LerInformacoes(const TElementoXML& documento) {
    if (const TElementoXML g = documento.Grupo("infIntermed")) {
        FNFe->infIntermed.CNPJ = g.Str("CNPJ");
        FNFe->infIntermed.idCadIntTran = g.Str("idCadIntTran");
    }
    if (const TElementoXML g = documento.Grupo("infAdic")) {
        TInfAdic& InfAdic = FNFe->InfAdic;
        InfAdic.infAdFisco = g.Str("infAdFisco");
        InfAdic.infCpl = g.Str("infCpl");
        LerObservacoes(g, "obsCont", InfAdic.obsCont);
        LerObservacoes(g, "obsFisco", InfAdic.obsFisco);
        InfAdic.procRef.Clear();
        for (const TElementoXML& p : g.Grupos("procRef")) {
            TprocRefCollectionItem& ref = InfAdic.procRef.New();
            ref.nProc = p.Str("nProc");
            ref.indProc = p.Codigo(StrToIndicadorProcesso, "indProc");
            ref.tpAto = p.Codigo(StrToTpAto, "tpAto");
        }
    }
    if (const TElementoXML g = documento.Grupo("exporta")) {
        TExporta& e = FNFe->exporta;
        e.UFembarq = g.Str("UFEmbarq");
        e.xLocEmbarq = g.Str("xLocEmbarq");
        e.UFSaidaPais = g.Str("UFSaidaPais");
        e.xLocExporta = g.Str("xLocExporta");
        e.xLocDespacho = g.Str("xLocDespacho");
    }
    if (const TElementoXML g = documento.Grupo("compra")) {
        FNFe->compra.xNEmp = g.Str("xNEmp");
        FNFe->compra.xPed = g.Str("xPed");
        FNFe->compra.xCont = g.Str("xCont");
    }
    if (const TElementoXML g = documento.Grupo("cana")) {
        TCana& cana = FNFe->cana;
        cana.safra = g.Str("safra");
        cana.ref = g.Str("ref");
        cana.qTotMes = g.Dbl("qTotMes");
        cana.qTotAnt = g.Dbl("qTotAnt");
        cana.qTotGer = g.Dbl("qTotGer");
        cana.vFor = g.Dec("vFor");
        cana.vTotDed = g.Dec("vTotDed");
        cana.vLiqFor = g.Dec("vLiqFor");
        cana.fordia.Clear();
        for (const TElementoXML& d : g.Grupos("forDia")) {
            TForDiaCollectionItem& dia = cana.fordia.New();
            dia.dia = TextoParaInteiro(d.Atributo("dia"));
            dia.qtde = d.Dec("qtde");
        }
        cana.deduc.Clear();
        for (const TElementoXML& d : g.Grupos("deduc")) {
            TDeducCollectionItem& deduc = cana.deduc.New();
            deduc.xDed = d.Str("xDed");
            deduc.vDed = d.Dec("vDed");
        }
    }
    if (const TElementoXML g = documento.Grupo("infRespTec")) {
        TinfRespTec& r = FNFe->infRespTec;
        r.CNPJ = g.Str("CNPJ");
        r.xContato = g.Str("xContato");
        r.email = g.Str("email");
        r.fone = g.Str("fone");
        r.idCSRT = g.Int("idCSRT");
        r.hashCSRT = g.Str("hashCSRT");
    }
}

void TNFeR::LerFechamento(const TElementoXML& documento) {
    TSignature& s = FNFe->signature;
    s.URI = documento.Grupo("Reference").Atributo("URI");
    s.DigestValue = documento.Str("DigestValue");
    s.SignatureValue = documento.Str("SignatureValue");
    s.X509Certificate = documento.Str("X509Certificate");

    if (const TElementoXML g = documento.Grupo("infNFeSupl")) {
        std::string qrCode = g.Str("qrCode");
        // As the system stores it: the first CDATA markers go, wherever they are.
        for (std::string_view marca : {std::string_view("<![CDATA["), std::string_view("]]>")})
            if (auto p = qrCode.find(marca); p != std::string::npos) qrCode.erase(p, marca.size());
        FNFe->infNFeSupl.qrCode = qrCode;
        FNFe->infNFeSupl.urlChave = g.Str("urlChave");
    }

    if (const TElementoXML g = documento.Grupo("protNFe")) {
        TProcNFe& p = FNFe->procNFe;
        p.tpAmb = g.Codigo(StrToTipoAmbiente, "tpAmb");
        p.verAplic = g.Str("verAplic");
        p.chNFe = g.Str("chNFe");
        p.dhRecbto = g.DataHora("dhRecbto");
        p.nProt = g.Str("nProt");
        p.digVal = g.Str("digVal");
        p.cStat = g.Int("cStat");
        p.xMotivo = g.Str("xMotivo");
        p.cMsg = g.Int("cMsg");
        p.xMsg = g.Str("xMsg");
    }
}

}  // namespace nfe
