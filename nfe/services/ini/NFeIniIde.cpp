// INI form: "infNFe", identification with the referenced documents, issuer, tax-office issuer,
// recipient, pick-up and delivery places, authorised downloaders.
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/ini/NFeIniGrupos.h"
#include "platform/core/Text.h"

namespace nfe::ini {

namespace {

using platform::text::trim;
using platform::text::upper;

// Number and complement of an address are taken only when one of their keys holds a value.
void LerMantido(const TSecaoLida& s, Chaves chaves, std::string& campo) {
    // Each key is probed on its own. When none holds a value, `campo` keeps what it had, where a
    // plain T would have emptied it.
    for (auto chave : chaves)
        if (!s.L.Texto(s.S, {chave}).empty()) {
            campo = s.T(chaves);
            return;
        }
}

// Shared by issuer and recipient. Apart from number and complement, each field is overwritten,
// with an empty text or zero if its keys are absent.
void LerEndereco(const TSecaoLida& s, TEndereco& e) {
    e.xLgr = s.T({"xLgr", "Logradouro"});
    LerMantido(s, {"nro", "Numero"}, e.nro);
    LerMantido(s, {"xCpl", "Complemento"}, e.xCpl);
    e.xBairro = s.T({"xBairro", "Bairro"});
    e.cMun = s.I({"cMun", "CidadeCod"});
    e.xMun = s.T({"xMun", "Cidade"});
    e.UF = s.T({"UF"});
    e.CEP = s.I({"CEP"});
    // The two country defaults differ on an empty value: an empty code falls back to Brazil, while
    // an empty name that is present stays empty, because text takes the first key present.
    e.cPais = s.I({"cPais", "PaisCod"}, kCodigoPaisBrasil);
    e.xPais = s.T({"xPais", "Pais"}, kNomePaisBrasil);
    e.fone = s.T({"Fone"});
}

// Uses the key that LerEndereco tries first for each field, so a renamed key has to change in
// both. Empty fields are written as well.
void EscreverEndereco(const TSecaoEscrita& s, const TEndereco& e) {
    s.T("xLgr", e.xLgr);
    s.T("nro", e.nro);
    s.T("xCpl", e.xCpl);
    s.T("xBairro", e.xBairro);
    s.I("cMun", e.cMun);
    s.T("xMun", e.xMun);
    s.T("UF", e.UF);
    s.I("CEP", e.CEP);
    s.I("cPais", e.cPais);
    s.T("xPais", e.xPais);
    s.T("Fone", e.fone);
}

// The code defaults apply only when the keys are absent. A key present with an empty value hands
// that empty text to the converter instead.
void LerIde(TIde& ide, const TSecaoLida& s, const TConfiguracaoNFeIni& cfg) {
    ide.cNF = s.I({"cNF", "Codigo"});
    ide.natOp = s.T({"natOp", "NaturezaOperacao"});
    ide.indPag = s.C({"indPag", "FormaPag"}, "0", StrToIndicadorPagamento);
    ide.modelo = s.I({"mod", "Modelo"}, 65);
    ide.serie = s.I({"Serie"}, 1);
    ide.nNF = s.I({"nNF", "Numero"});
    // A text that is no date throws and stops the whole reading, here and for the other dates.
    ide.dEmi = s.DH({"dhEmi", "dEmi", "Emissao"});
    ide.dSaiEnt = s.DH({"dhSaiEnt", "dSaiEnt", "Saida"});
    // A time alone such as "14:30" is valid and comes back as day zero plus 14:30.
    ide.hSaiEnt = s.DH({"hSaiEnt"});
    ide.tpNF = s.C({"tpNF", "Tipo"}, "1", StrToTipoNFe);
    ide.idDest = s.C({"idDest"}, "1", StrToDestinoOperacao);
    // Zero when absent, which LerPartes takes as the sign to fill it from the issuer.
    ide.cMunFG = s.I({"cMunFG"});
    // The configuration supplies the environment, and below it the emission type, when the file
    // names none.
    ide.tpAmb = s.C({"tpAmb"}, TipoAmbienteToStr(cfg.Ambiente), StrToTipoAmbiente);
    ide.tpImp = s.C({"tpImp"}, "1", StrToTipoImpressao);
    ide.tpEmis = s.C({"tpEmis"}, std::to_string(cfg.FormaEmissaoCodigo), StrToTipoEmissao);
    ide.finNFe = s.C({"finNFe", "Finalidade"}, "0", StrToFinalidadeNFe);
    ide.indFinal = s.C({"indFinal"}, "0", StrToConsumidorFinal);
    ide.indPres = s.C({"indPres"}, "0", StrToPresencaComprador);
    ide.indIntermed = s.C({"indIntermed"}, "", StrToIndIntermed);
    ide.procEmi = s.C({"procEmi"}, "0", StrToProcessoEmissao);
    ide.verProc = s.T({"verProc"}, "VUZiNFe");
    ide.dhCont = s.DH({"dhCont"});
    ide.xJust = s.T({"xJust"});
}

// Reads NFref001, NFref002 and so on until a section has neither a type nor a telling key. A gap
// in the numbering therefore ends the list.
void LerReferencias(TIde& ide, const TLeitorIni& L) {
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("NFref", n)};
        // The default makes a missing type look like the end mark, so both take the path that
        // infers the type from the keys.
        const std::string presenca = s.T({"Tipo"}, "FIM");
        std::string tipo = upper(s.T({"Tipo"}, "NFe"));
        if (presenca == "FIM" || presenca.empty()) {
            // The order decides, as the first key with a value wins. "IE" has to come before
            // "CNPJ": an NFP section can hold both and would otherwise be read as NF.
            static constexpr std::pair<std::string_view, std::string_view> kIndicios[] = {
                {"refNFe", "NFE"}, {"refNFeSig", "NFE"}, {"refCTe", "CTE"},
                {"nECF", "ECF"},   {"IE", "NFP"},        {"CNPJ", "NF"}};
            tipo.clear();
            for (const auto& [chave, indicado] : kIndicios)
                if (!s.T({chave}).empty()) {
                    tipo = indicado;
                    break;
                }
            // Neither a type nor a telling key: the list ends before an empty item is added.
            if (tipo.empty()) return;
        }
        TNFrefCollectionItem& r = ide.NFref.New();
        // The types were put in upper case, so "NFe" in the file matches here. SAT shares the two
        // key fields of the NFe.
        if (tipo == "NFE" || tipo == "SAT") {
            r.refNFe = s.T({"refNFe"});
            r.refNFeSig = s.T({"refNFeSig"});
        } else if (tipo == "NF") {
            r.RefNF.cUF = s.I({"cUF"});
            r.RefNF.AAMM = s.T({"AAMM"});
            r.RefNF.CNPJ = s.T({"CNPJ"});
            r.RefNF.modelo = s.I({"mod", "Modelo"});
            r.RefNF.serie = s.I({"Serie"});
            r.RefNF.nNF = s.I({"nNF"});
        } else if (tipo == "NFP") {
            r.RefNFP.cUF = s.I({"cUF"});
            r.RefNFP.AAMM = s.T({"AAMM"});
            // The writer stores this document under "CNPJ" whatever its kind, so that key is
            // looked up with the others.
            r.RefNFP.CNPJCPF = s.T({"CNPJ", "CPF", "CNPJCPF"});
            r.RefNFP.IE = s.T({"IE"});
            r.RefNFP.modelo = s.T({"mod", "Modelo"});
            r.RefNFP.serie = s.I({"Serie"});
            r.RefNFP.nNF = s.I({"nNF"});
        } else if (tipo == "CTE") {
            r.refCTe = s.T({"refCTe"});
        } else if (tipo == "ECF") {
            // "modelo" is the writer's key.
            r.RefECF.modelo = s.C({"mod", "ModECF", "modelo"}, "", StrToECFModRef);
            r.RefECF.nECF = s.T({"nECF"});
            r.RefECF.nCOO = s.T({"nCOO"});
        }
    }
}

void LerLocal(TLocal& l, const TSecaoLida& s) {
    const std::string documento = s.T({"CNPJ", "CPF", "CNPJCPF"});
    // The document decides whether the place exists. Without it `l` is left untouched, including
    // the country defaults further down. EscreverLocal applies the same condition.
    if (documento.empty()) return;
    l.CNPJCPF = documento;
    l.xNome = s.T({"xNome"});
    l.xLgr = s.T({"xLgr"});
    l.nro = s.T({"nro"});
    l.xCpl = s.T({"xCpl"});
    l.xBairro = s.T({"xBairro"});
    l.cMun = s.I({"cMun"});
    l.xMun = s.T({"xMun"});
    l.UF = s.T({"UF"});
    l.CEP = s.I({"CEP"});
    l.cPais = s.I({"cPais", "PaisCod"}, kCodigoPaisBrasil);
    l.xPais = s.T({"xPais", "Pais"}, kNomePaisBrasil);
    l.fone = s.T({"Fone"});
    l.Email = s.T({"Email"});
    l.IE = s.T({"IE"});
}

void EscreverLocal(TEscritorIni& E, std::string_view secao, const TLocal& l) {
    if (l.CNPJCPF.empty()) return;
    const TSecaoEscrita s{E, std::string(secao)};
    s.T("CNPJCPF", l.CNPJCPF);
    s.T("xLgr", l.xLgr);
    s.T("nro", l.nro);
    s.T("xCpl", l.xCpl);
    s.T("xBairro", l.xBairro);
    s.I("cMun", l.cMun);
    s.T("xMun", l.xMun);
    s.T("UF", l.UF);
}

// Writes one kind of reference per item, the first whose identifying field is filled, in the order
// of the branches. An item with none filled writes nothing.
void EscreverReferencia(TEscritorIni& E, int n, const TNFrefCollectionItem& r) {
    const TSecaoEscrita s{E, Secao("NFRef", n)};
    // A field of blanks alone counts as empty.
    const auto preenchido = [](const std::string& v) { return !trim(v).empty(); };
    if (preenchido(r.refNFe)) {
        s.T("Tipo", "NFe");
        s.T("refNFe", r.refNFe);
    } else if (preenchido(r.refNFeSig)) {
        // Same type as the branch above, because the reader fetches both refNFe and refNFeSig for
        // it.
        s.T("Tipo", "NFe");
        s.T("refNFeSig", r.refNFeSig);
    } else if (preenchido(r.RefNF.CNPJ)) {
        s.T("Tipo", "NF");
        s.I("cUF", r.RefNF.cUF);
        s.T("AAMM", r.RefNF.AAMM);
        s.T("CNPJ", r.RefNF.CNPJ);
        s.I("Modelo", r.RefNF.modelo);
        s.I("Serie", r.RefNF.serie);
        s.I("nNF", r.RefNF.nNF);
    } else if (preenchido(r.RefNFP.CNPJCPF)) {
        s.T("Tipo", "NFP");
        s.I("cUF", r.RefNFP.cUF);
        s.T("AAMM", r.RefNFP.AAMM);
        s.T("CNPJ", r.RefNFP.CNPJCPF);
        s.T("IE", r.RefNFP.IE);
        s.T("Modelo", r.RefNFP.modelo);
        s.I("Serie", r.RefNFP.serie);
        s.I("nNF", r.RefNFP.nNF);
    } else if (preenchido(r.refCTe)) {
        s.T("Tipo", "CTe");
        s.T("refCTe", r.refCTe);
    } else if (preenchido(r.RefECF.nCOO)) {
        // The type is needed to read this back in full: the reader can infer ECF from nECF, but
        // not from the nCOO tested here.
        s.T("Tipo", "ECF");
        s.T("modelo", ECFModRefToStr(r.RefECF.modelo));
        s.T("nECF", r.RefECF.nECF);
        s.T("nCOO", r.RefECF.nCOO);
    }
}

}  // namespace

void LerIdentificacao(TNFe& NFe, const TLeitorIni& L, const TConfiguracaoNFeIni& cfg) {
    const TSecaoLida inf{L, "infNFe"};
    double versaoPadrao = 0;
    // The configured version arrives as text. If it does not convert, the default stays 0.
    LerDecimal(VersaoDFToStr(cfg.VersaoDF), versaoPadrao);
    // The configured version serves both when "Versao" is absent and when it is no number.
    NFe.infNFe.SetVersao(inf.D({"Versao"}, versaoPadrao));
    // With neither section present Escolher still answers "ide", and the fields simply take their
    // defaults.
    LerIde(NFe.Ide, TSecaoLida{L, L.Escolher("Identificacao", "ide")}, cfg);
    LerReferencias(NFe.Ide, L);
}

// Has to run after LerIdentificacao on the same NFe: it completes Ide.cMunFG, which LerIde assigns
// without condition and would overwrite if it ran later.
void LerPartes(TNFe& NFe, const TLeitorIni& L) {
    const TSecaoLida emit{L, L.Escolher("Emitente", "emit")};
    TEmit& e = NFe.Emit;
    e.CNPJCPF = emit.T({"CNPJ", "CNPJCPF", "CPF"});
    e.xNome = emit.T({"xNome", "Razao"});
    e.xFant = emit.T({"xFant", "Fantasia"});
    e.IE = emit.T({"IE"});
    e.IEST = emit.T({"IEST"});
    e.IM = emit.T({"IM"});
    e.CNAE = emit.T({"CNAE"});
    e.CRT = emit.C({"CRT"}, "3", StrToCRT);
    LerEndereco(emit, e.EnderEmit);
    // Needs the address read just above: without a cUF key in the issuer's section, the code is
    // derived from the address's UF.
    NFe.Ide.cUF = emit.I({"cUF"}, UFToCodigo(e.EnderEmit.UF));
    // A value from the identification section wins. Otherwise the issuer's own keys are tried, and
    // last the city of its address.
    if (NFe.Ide.cMunFG == 0) NFe.Ide.cMunFG = emit.I({"cMunFG", "CidadeCod"}, e.EnderEmit.cMun);

    const TSecaoLida avulsa{L, "Avulsa"};
    // Without a CNPJ the group is skipped as a whole, so its dates are not parsed and cannot fail
    // the reading.
    if (!avulsa.T({"CNPJ"}).empty()) {
        TAvulsa& a = NFe.Avulsa;
        a.CNPJ = avulsa.T({"CNPJ"});
        a.xOrgao = avulsa.T({"xOrgao"});
        a.matr = avulsa.T({"matr"});
        a.xAgente = avulsa.T({"xAgente"});
        a.fone = avulsa.T({"fone"});
        a.UF = avulsa.T({"UF"});
        a.nDAR = avulsa.T({"nDAR"});
        a.dEmi = avulsa.DH({"dEmi"});
        a.vDAR = avulsa.V({"vDAR"});
        a.repEmi = avulsa.T({"repEmi"});
        a.dPag = avulsa.DH({"dPag"});
    }

    const TSecaoLida dest{L, L.Escolher("Destinatario", "dest")};
    TDest& d = NFe.Dest;
    d.idEstrangeiro = dest.T({"idEstrangeiro"});
    d.CNPJCPF = dest.T({"CNPJ", "CNPJCPF", "CPF"});
    d.xNome = dest.T({"xNome", "NomeRazao"});
    d.indIEDest = dest.C({"indIEDest"}, "1", StrToIndIEDest);
    d.IE = dest.T({"IE"});
    d.ISUF = dest.T({"ISUF"});
    d.IM = dest.T({"IM"});  // written by the writer, so read back
    d.Email = dest.T({"Email"});
    LerEndereco(dest, d.EnderDest);

    // Both places are optional; LerLocal leaves them as they are when their section has no
    // document.
    LerLocal(NFe.Retirada, TSecaoLida{L, "Retirada"});
    LerLocal(NFe.Entrega, TSecaoLida{L, "Entrega"});

    for (int n = 1;; ++n) {
        std::string documento;
        // Accepts both numberings: for n = 1 it tries "autXML001" and then "autXML01", the form
        // EscreverAutXML writes. From 100 on both widths give the same name.
        for (int largura : {3, 2}) {
            documento = SomenteDigitos(L.Texto("autXML" + Numerado(n, largura), {"CNPJ", "CPF", "CNPJCPF"}));
            if (!documento.empty()) break;
        }
        // The first number without a document under either name ends the list, so later entries
        // after a gap are not read.
        if (documento.empty()) break;
        NFe.autXML.New().CNPJCPF = documento;
    }
}

// Writes to "Identificacao", the section name the reader prefers over "ide". Codes go out through
// the ToStr function of their type, as text.
void EscreverIdentificacao(const TNFe& NFe, TEscritorIni& E) {
    const TSecaoEscrita inf{E, "infNFe"};
    inf.T("ID", NFe.infNFe.ID);
    inf.D("Versao", NFe.infNFe.Versao());

    const TIde& ide = NFe.Ide;
    const TSecaoEscrita s{E, "Identificacao"};
    s.I("cUF", ide.cUF);
    s.I("cNF", ide.cNF);
    s.T("natOp", ide.natOp);
    s.T("indPag", IndicadorPagamentoToStr(ide.indPag));
    s.I("Modelo", ide.modelo);
    s.I("Serie", ide.serie);
    s.I("nNF", ide.nNF);
    // At exactly midnight only the date is written, and it reads back as midnight, so nothing is
    // lost.
    s.DH("dhEmi", ide.dEmi);
    s.DH("dhSaiEnt", ide.dSaiEnt);
    s.T("tpNF", TipoNFeToStr(ide.tpNF));
    s.T("idDest", DestinoOperacaoToStr(ide.idDest));
    s.I("cMunFG", ide.cMunFG);
    s.T("tpAmb", TipoAmbienteToStr(ide.tpAmb));
    s.T("tpImp", TipoImpressaoToStr(ide.tpImp));
    s.T("tpemis", TipoEmissaoToStr(ide.tpEmis));
    s.T("finNFe", FinalidadeNFeToStr(ide.finNFe));
    s.T("indFinal", ConsumidorFinalToStr(ide.indFinal));
    s.T("indPres", PresencaCompradorToStr(ide.indPres));
    s.T("indIntermed", IndIntermedToStr(ide.indIntermed));
    s.T("procEmi", ProcessoEmissaoToStr(ide.procEmi));
    s.T("verProc", ide.verProc);
    s.DH("dhCont", ide.dhCont);
    s.T("xJust", ide.xJust);

    // The collection counts from 0 and the sections from 1, where LerReferencias begins.
    for (int i = 0; i < ide.NFref.Count(); ++i) EscreverReferencia(E, i + 1, ide.NFref[i]);
}

void EscreverPartes(const TNFe& NFe, TEscritorIni& E) {
    const TEmit& e = NFe.Emit;
    const TSecaoEscrita emit{E, "Emitente"};
    // One key serves both kinds of document. LerPartes looks for "CNPJ" first, does not find it
    // and goes on to "CNPJCPF".
    emit.T("CNPJCPF", e.CNPJCPF);
    emit.T("xNome", e.xNome);
    emit.T("xFant", e.xFant);
    emit.T("IE", e.IE);
    emit.T("IEST", e.IEST);
    emit.T("IM", e.IM);
    emit.T("CNAE", e.CNAE);
    emit.T("CRT", CRTToStr(e.CRT));
    EscreverEndereco(emit, e.EnderEmit);

    const TAvulsa& a = NFe.Avulsa;
    // The same condition as in LerPartes: a group without CNPJ would be ignored on reading, so it
    // is not written.
    if (!a.CNPJ.empty()) {
        const TSecaoEscrita s{E, "Avulsa"};
        s.T("CNPJ", a.CNPJ);
        s.T("xOrgao", a.xOrgao);
        s.T("matr", a.matr);
        s.T("xAgente", a.xAgente);
        s.T("fone", a.fone);
        s.T("UF", a.UF);
        s.T("nDAR", a.nDAR);
        // Dt writes the date only, here and for dPag; a time of day in these fields does not reach
        // the text.
        s.Dt("dEmi", a.dEmi);
        s.V("vDAR", a.vDAR);
        s.T("repEmi", a.repEmi);
        s.Dt("dPag", a.dPag);
    }

    const TDest& d = NFe.Dest;
    const TSecaoEscrita dest{E, "Destinatario"};
    // Left out when empty; the reader gives an empty text for a missing key, so the result is the
    // same.
    if (!d.idEstrangeiro.empty()) dest.T("idEstrangeiro", d.idEstrangeiro);
    dest.T("CNPJCPF", d.CNPJCPF);
    dest.T("xNome", d.xNome);
    dest.T("indIEDest", IndIEDestToStr(d.indIEDest));
    dest.T("IE", d.IE);
    dest.T("ISUF", d.ISUF);
    dest.T("IM", d.IM);
    dest.T("Email", d.Email);
    EscreverEndereco(dest, d.EnderDest);

    // Writes no section when the place has no document.
    EscreverLocal(E, "Retirada", NFe.Retirada);
    EscreverLocal(E, "Entrega", NFe.Entrega);
}

void EscreverAutXML(const TNFe& NFe, TEscritorIni& E) {
    // Numbers from 1 without gaps, as the reading loop in LerPartes requires. Two digits are a
    // minimum: the hundredth entry becomes "autXML100".
    for (int i = 0; i < NFe.autXML.Count(); ++i)
        E.Texto("autXML" + Numerado(i + 1, 2), "CNPJCPF", NFe.autXML[i].CNPJCPF);
}

}  // namespace nfe::ini
