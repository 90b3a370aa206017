// Transport (transp with carrier, retained ICMS, vehicle, trailers, volumes and seals), the
// intermediary (infIntermed), additional information (infAdic) and the closing groups exporta,
// compra, cana and infRespTec.
#include "nfe/model/DFeUtil.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/NFeWCampos.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

using namespace nfew;
using platform::text::trim;

namespace {

constexpr std::string_view kDescUF = "Sigla da UF";
constexpr std::string_view kMaiorQueMaximo = "Tamanho maior que o máximo permitido";

// Blank text counts as missing throughout these groups, so a field holding only spaces does not
// open a group by itself.
bool Vazio(std::string_view s) { return trim(s).empty(); }

// Any one of the three fields is enough. It decides whether veicTransp is written and whether a
// road vehicle counts as a way of transport.
bool VeiculoInformado(const TVeiculo& v) { return !Vazio(v.placa) || !Vazio(v.UF) || !Vazio(v.RNTC); }

// Plain capitals A to Z only: lower case and accented letters fail. Empty text passes, so callers
// must check the length themselves, as forma does.
bool Letras(std::string_view s) {
    for (char c : s)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// The plate forms of layout 4.00: 2-3 letters and 4 digits, 3-4 letters and 3 digits, or 7
// capitals and digits (the Mercosul plate).
bool PlacaValida(std::string_view p) {
    // The length is compared first, which keeps both substr calls inside the text and lets one
    // lambda describe a form by its two counts.
    auto forma = [&](std::size_t letras, std::size_t digitos) {
        return p.size() == letras + digitos && Letras(p.substr(0, letras)) && ValidarNumeros(p.substr(letras));
    };
    // Only the six-character forms need their own test: "AB1234" fits (2, 4) and "ABC123" fits (3,
    // 3). The seven-character forms, such as "ABC1234" and "ABCD123", are covered by the loop
    // below, which accepts any mix of capitals and digits.
    if (forma(2, 4) || forma(3, 3)) return true;
    if (p.size() != 7) return false;
    for (char c : p)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

// Writes transp for any note, even when only modFrete is filled: the group has no emptiness test
// of its own, while the optional parts called from here decide for themselves. The calls follow
// the element order of the layout, so moving one moves its element in the XML.
void TNFeW::GerarTransp() {
    using enum TpcnTipoCampo;
    const TTransp& t = FNFe->Transp;
    TGerador& g = Gerador;
    g.wGrupo("transp", "X01");
    g.wCampo(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteToStr(t.modFrete), "Modalidade do Frete");
    GerarTransporta();
    GerarRetTransp();
    GerarVeicTransp();
    GerarReboque();
    g.wCampo(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
    g.wCampo(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
    // The layout takes one way of transport: road vehicle and trailers, wagon, or ferry.
    const int formas = (VeiculoInformado(t.veicTransp) || t.Reboque.Count() > 0) + !Vazio(t.vagao) + !Vazio(t.balsa);
    // The bools add up as 0 or 1, and tractor and trailers share one of them. A vehicle with two
    // trailers gives 1 and no alert; a vehicle with a wagon gives 2 and alerts. The elements have
    // already been written by then, so the alert reports the mix but does not undo it.
    if (formas > 1)
        g.wAlerta("X18", "veicTransp", "Grupo Veículo",
                  "Informe só um dos grupos: veicTransp e reboque, vagao ou balsa");
    GerarVol();
    g.wGrupo("/transp");
}

void TNFeW::GerarTransporta() {
    using enum TpcnTipoCampo;
    const TTransporta& t = FNFe->Transp.Transporta;
    // One filled field opens the group; with all six blank no empty transporta element is left in
    // the XML.
    if (Vazio(t.CNPJCPF) && Vazio(t.xNome) && Vazio(t.IE) && Vazio(t.xEnder) && Vazio(t.xMun) && Vazio(t.UF)) return;
    TGerador& g = Gerador;
    g.wGrupo("transporta", "X03");
    // One call covers both ids, X04 for the CNPJ and X05 for the CPF. It is skipped when blank
    // because a carrier may be given by name alone.
    if (!Vazio(t.CNPJCPF)) g.wCampoCNPJCPF("X04", "X05", t.CNPJCPF, true, true);
    constexpr std::string_view descNome = "Razão Social ou Nome";
    g.wCampo(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, descNome);
    // The minimum handed to wCampo is 1, so a one-character name needs this separate alert from
    // layout 4.00 on. An empty name is left alone, since the element is optional.
    if (Desde(4.0) && platform::text::length(trim(t.xNome)) == 1)
        g.wAlerta("X06", "xNome", descNome, "Tamanho menor que o mínimo permitido [" + trim(t.xNome) + "]");
    constexpr std::string_view descIE = "Inscrição Estadual";
    // The literal ISENTO is written as it stands, since reducing it to digits would leave nothing.
    // The comparison is exact after trimming: "isento" takes the other branch.
    if (trim(t.IE) == "ISENTO") {
        g.wCampo(tcStr, "X07", "IE", 2, 14, 0, t.IE, descIE);
    } else {
        g.wCampo(tcStr, "X07", "IE", 2, 14, 0, SomenteDigitos(t.IE), descIE);
        // The registration is checked together with the state, so the result depends on t.UF as
        // well. It runs only when the option is on and a registration was given.
        if (Opcoes.ValidarInscricoes() && !t.IE.empty() && !ValidarIE(t.IE, t.UF))
            g.wAlerta("X07", "IE", descIE, kInvalido);
    }
    g.wCampo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
    g.wCampo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
    // The state is optional for a carrier, so a blank one must not reach ValidarUF and raise an
    // alert.
    if (!Vazio(t.UF)) {
        g.wCampo(tcStr, "X10", "UF", 1, 2, 0, t.UF, kDescUF);
        if (!ValidarUF(trim(t.UF))) g.wAlerta("X10", "UF", kDescUF, kInvalido);
    }
    g.wGrupo("/transporta");
}

// Writes the ICMS retained on the transport service. The fields are mandatory inside the group, so
// once any of them opens it, the others are written too, zeros included.
void TNFeW::GerarRetTransp() {
    using enum TpcnTipoCampo;
    const TretTransp& r = FNFe->Transp.retTransp;
    // A negative amount does not count as filled here: with only vServ = -10 the group is left
    // out. With another field filled the group is written, and the negative amount then gets its
    // alert from CampoValor.
    if (!AlgumPositivo({r.vServ, r.vBCRet, r.pICMSRet, r.vICMSRet}) && Vazio(r.CFOP) && r.cMunFG <= 0) return;
    TGerador& g = Gerador;
    g.wGrupo("retTransp", "X11");
    CampoValor(g, "X12", "vServ", 1, r.vServ,
               "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    CampoValor(g, "X13", "vBCRet", 1, r.vBCRet, "BC da Retenção do ICMS");
    CampoDecimal(g, tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
    CampoValor(g, "X15", "vICMSRet", 1, r.vICMSRet, "Valor do ICMS Retido");
    // Reduced to digits first, so that a code typed with a mask, such as "5.353", is written and
    // checked as "5353".
    const std::string cfop = SomenteDigitos(r.CFOP);
    g.wCampo(tcEsp, "X16", "CFOP", 4, 4, 1, cfop, "CFOP");
    // The first digit must be 1, 2, 3, 5, 6 or 7, so "4353" alerts. The size test comes first
    // because it guards cfop[0] on an empty code; other lengths fall outside the 4 to 4 limits
    // given to wCampo.
    if (Desde(4.0) && cfop.size() == 4 && std::string_view("123567").find(cfop[0]) == std::string_view::npos)
        g.wAlerta("X16", "CFOP", "CFOP", kInvalido);
    constexpr std::string_view descMunFG = "Código do Município FG";
    g.wCampo(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), descMunFG);
    if (!ValidarCodigoMunicipio(r.cMunFG)) g.wAlerta("X17", "cMunFG", descMunFG, kInvalido);
    g.wGrupo("/retTransp");
}

// Shared by the tractor and the trailers, whose groups hold the same fields under different ids.
// The caller passes the ids, which end up in the alerts, so they must match the group name given.
void TNFeW::GerarVeiculo(const TVeiculo& v, std::string_view grupo, std::string_view idGrupo, std::string_view idPlaca,
                         std::string_view idUF, std::string_view idRNTC) {
    using enum TpcnTipoCampo;
    TGerador& g = Gerador;
    g.wGrupo(grupo, idGrupo);
    constexpr std::string_view descPlaca = "Placa do Veículo";
    g.wCampo(tcStr, idPlaca, "placa", 6, 7, 1, v.placa, descPlaca);
    const std::string placa = trim(v.placa);
    // The form is judged only at a length the field accepts. Another length already breaks the 6
    // to 7 limits passed to wCampo, and testing it here as well would report the same plate twice.
    if (Desde(4.0) && (placa.size() == 6 || placa.size() == 7) && !PlacaValida(placa))
        g.wAlerta(idPlaca, "placa", descPlaca, kInvalido);
    g.wCampo(tcStr, idUF, "UF", 2, 2, 0, v.UF, kDescUF);
    if (!v.UF.empty() && !ValidarUF(v.UF)) g.wAlerta(idUF, "UF", kDescUF, kInvalido);
    g.wCampo(tcStr, idRNTC, "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    g.wGrupo("/" + std::string(grupo));
}

void TNFeW::GerarVeicTransp() {
    const TveicTransp& v = FNFe->Transp.veicTransp;
    if (VeiculoInformado(v)) GerarVeiculo(v, "veicTransp", "X18", "X19", "X20", "X21");
}

void TNFeW::GerarReboque() {
    const TreboqueCollection& lista = FNFe->Transp.Reboque;
    // Going past five trailers gives an alert only; the loop still writes the whole list. Unlike
    // the tractor, a trailer is not tested for being filled: an entry in the list is enough to
    // open its group.
    AlertaLimite("X22", "reboque", "Reboque", lista.Count(), 5);
    for (const TreboqueCollectionItem& r : lista) GerarVeiculo(r, "reboque", "X22", "X23", "X24", "X25");
}

void TNFeW::GerarVol() {
    using enum TpcnTipoCampo;
    const TVolCollection& lista = FNFe->Transp.Vol;
    TGerador& g = Gerador;
    // Iterates by index because GerarLacres finds the seals of a volume through its position in
    // the same list.
    for (int i = 0; i < lista.Count(); ++i) {
        const TVolCollectionItem& v = lista[i];
        g.wGrupo("vol", "X26");
        // The quantity is mandatory, so a volume with nothing else filled still writes qVol, with
        // 0 if need be.
        CampoInteiro(g, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
        g.wCampo(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
        g.wCampo(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
        g.wCampo(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
        CampoDecimal(g, tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
        CampoDecimal(g, tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
        // Must run before /vol is closed, since the seals are children of their volume.
        GerarLacres(i);
        g.wGrupo("/vol");
    }
}

// The argument must be a valid index of Transp.Vol. A volume without seals writes nothing here.
void TNFeW::GerarLacres(int volume) {
    for (const TLacresCollectionItem& l : FNFe->Transp.Vol[volume].Lacres) {
        Gerador.wGrupo("lacres", "X33");
        Gerador.wCampo(TpcnTipoCampo::tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
        Gerador.wGrupo("/lacres");
    }
}

void TNFeW::GerarInfIntermed() {
    using enum TpcnTipoCampo;
    const TinfIntermed& i = FNFe->infIntermed;
    // Either field opens the group, after which both are mandatory: an idCadIntTran without a CNPJ
    // still sends the empty CNPJ to the field writer.
    if ((trim(i.CNPJ) + trim(i.idCadIntTran)).empty()) return;
    TGerador& g = Gerador;
    constexpr std::string_view descCNPJ = "CNPJ do Intermediador da Transação";
    g.wGrupo("infIntermed", "YB01");
    g.wCampo(tcStr, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, descCNPJ);
    // Looks for characters other than digits only at the right length; any other length is outside
    // the 14 to 14 limits above. The test uses the text as given, so a masked CNPJ is not cleaned
    // up.
    if (Desde(4.0) && i.CNPJ.size() == 14 && !ValidarNumeros(i.CNPJ)) g.wAlerta("YB02", "CNPJ", descCNPJ, kInvalido);
    g.wCampo(tcStr, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
             "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    g.wGrupo("/infIntermed");
}

void TNFeW::GerarInfAdic() {
    using enum TpcnTipoCampo;
    const TInfAdic& a = FNFe->InfAdic;
    // The lists count as content too, so a note with a single procRef and no free text still gets
    // its infAdic.
    if (Vazio(a.infAdFisco) && Vazio(a.infCpl) && a.obsCont.Count() == 0 && a.obsFisco.Count() == 0 &&
        a.procRef.Count() == 0)
        return;
    TGerador& g = Gerador;
    g.wGrupo("infAdic", "Z01");
    g.wCampo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações adicionais de interesse do Fisco");
    g.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl, "Informações complementares de interesse do contribuinte");
    GerarObsCont();
    GerarObsFisco();
    GerarProcRef();
    g.wGrupo("/infAdic");
}

// Writes one observation, whose field name travels as the xCampo attribute of the group tag.
// Attributes do not pass through wCampo, so the length, emptiness and blank checks that a field
// would get are made here by hand.
void TNFeW::GerarObservacao(std::string_view tag, const std::string& xCampo, const std::string& xTexto,
                            std::string_view idGrupo, std::string_view idCampo, std::string_view idTexto) {
    constexpr std::string_view descCampo = "Identificação do Campo";
    TGerador& g = Gerador;
    // The name is pasted into the opening tag, so it must be escaped: a quote or an ampersand in
    // it would break the XML. The closing tag below uses the bare tag, since an end tag carries no
    // attributes.
    g.wGrupo(std::string(tag) + " xCampo=\"" + EscaparXML(xCampo) + "\"", idGrupo);
    const std::string campo = trim(xCampo);
    // Length and emptiness are judged on the trimmed name, while the attribute above holds the
    // text as received.
    if (platform::text::length(campo) > 20) g.wAlerta(idCampo, "xCampo", descCampo, kMaiorQueMaximo);
    // The empty case comes first because SemBrancosNasPontas also refuses empty text, and the name
    // would be reported as invalid instead of missing.
    if (campo.empty()) g.wAlerta(idCampo, "xCampo", descCampo, kNenhumValor);
    else if (Desde(4.0) && !SemBrancosNasPontas(xCampo)) g.wAlerta(idCampo, "xCampo", descCampo, kInvalido);
    g.wCampo(TpcnTipoCampo::tcStr, idTexto, "xTexto", 1, 60, 1, xTexto, "Conteúdo do Campo");
    g.wGrupo("/" + std::string(tag));
}

void TNFeW::GerarObsCont() {
    const TobsContCollection& lista = FNFe->InfAdic.obsCont;
    AlertaLimite("Z04", "obsCont", "Observações de interesse do contribuite", lista.Count(), 10);
    // The name goes in untrimmed, so blanks at its ends are reported from layout 4.00 on.
    // GerarObsFisco trims before the call, and that alert cannot arise there.
    for (const TobsContCollectionItem& o : lista) GerarObservacao("obsCont", o.xCampo, o.xTexto, "Z04", "ZO5", "Z06");
}

void TNFeW::GerarObsFisco() {
    const TobsFiscoCollection& lista = FNFe->InfAdic.obsFisco;
    AlertaLimite("Z07", "obsFisco", "Observações de interesse do fisco", lista.Count(), 10);
    for (const TobsFiscoCollectionItem& o : lista)
        GerarObservacao("obsFisco", trim(o.xCampo), o.xTexto, "Z07", "ZO8", "Z09");
}

void TNFeW::GerarProcRef() {
    using enum TpcnTipoCampo;
    const TprocRefCollection& lista = FNFe->InfAdic.procRef;
    TGerador& g = Gerador;
    for (const TprocRefCollectionItem& p : lista) {
        g.wGrupo("procRef", "Z10");
        g.wCampo(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
        g.wCampo(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToStr(p.indProc),
                 "Indicador da origem do processo");
        // The type of act belongs only to processes that come from the SEFAZ; for another origin a
        // filled tpAto is ignored.
        if (p.indProc == TpcnIndicadorProcesso::ipSEFAZ)
            g.wCampo(tcStr, "Z13", "tpAto", 2, 2, 0, TpAtoToStr(p.tpAto), "Tipo do Ato Concessório");
        g.wGrupo("/procRef");
    }
    // Counted after the loop: more than 100 entries alert but are all written.
    AlertaLimite("Z10", "procRef", "", lista.Count(), 100);
}

void TNFeW::GerarExporta() {
    using enum TpcnTipoCampo;
    const TExporta& e = FNFe->exporta;
    TGerador& g = Gerador;
    constexpr std::string_view descUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
    constexpr std::string_view descLocal = "Local onde ocorrerá o embarque dos produtos";
    // Before layout 3.10 the group has the boarding fields, from 3.10 on the exit fields. Each
    // layout looks only at its own pair, so data filled in the pair of the other layout does not
    // open the group.
    if (!Desde(3.1)) {
        if ((trim(e.UFembarq) + trim(e.xLocEmbarq)).empty()) return;
        g.wGrupo("exporta", "ZA01");
        g.wCampo(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, descUF);
        if (!ValidarUF(e.UFembarq)) g.wAlerta("ZA02", "UFEmbarq", descUF, kInvalido);
        g.wCampo(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, descLocal);
    } else {
        // xLocDespacho does not take part in the test: given alone it writes nothing, as the state
        // and place of exit are mandatory.
        if ((trim(e.UFSaidaPais) + trim(e.xLocExporta)).empty()) return;
        g.wGrupo("exporta", "ZA01");
        g.wCampo(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, descUF);
        // The goods leave the country from one of the 27 states: "EX" is no place of exit.
        if (!ValidarUF(e.UFSaidaPais) || (Desde(4.0) && e.UFSaidaPais == "EX"))
            g.wAlerta("ZA02", "UFSaidaPais", descUF, kInvalido);
        g.wCampo(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, descLocal);
        g.wCampo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
    }
    g.wGrupo("/exporta");
}

void TNFeW::GerarCompra() {
    using enum TpcnTipoCampo;
    const TCompra& c = FNFe->compra;
    // All three fields are optional, so the test keeps an empty compra element out of the XML.
    if ((trim(c.xNEmp) + trim(c.xPed) + trim(c.xCont)).empty()) return;
    TGerador& g = Gerador;
    g.wGrupo("compra", "ZB01");
    g.wCampo(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
    g.wCampo(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
    g.wCampo(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
    g.wGrupo("/compra");
}

namespace {

// "MM/AAAA" of the cane reference month, year 2000 to 2999.
bool ReferenciaValida(std::string_view ref) {
    // The size is tested first because the characters at positions 2 and 3 are read right after
    // it.
    if (ref.size() != 7 || ref[2] != '/' || ref[3] != '2') return false;
    if (!ValidarNumeros(ref.substr(0, 2)) || !ValidarNumeros(ref.substr(3))) return false;
    // Safe to compute only after the digit test above. "03/2015" gives 0 * 10 + 3 = 3 and passes;
    // "13/2015" gives 13 and fails.
    const int mes = (ref[0] - '0') * 10 + (ref[1] - '0');
    return mes >= 1 && mes <= 12;
}

}  // namespace

void TNFeW::GerarCana() {
    using enum TpcnTipoCampo;
    const TCana& c = FNFe->cana;
    // Totals do not open the group: a note with only qTotMes or vFor filled writes no cana
    // element.
    if (Vazio(c.safra) && Vazio(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0) return;
    TGerador& g = Gerador;
    const bool v400 = Desde(4.0);
    g.wGrupo("cana", "ZC01");
    constexpr std::string_view descSafra = "Identificação da safra";
    constexpr std::string_view descRef = "Mês e ano de referência";
    g.wCampo(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, descSafra);
    // The field is passed as optional, so the writer does not ask for it; from layout 4.00 on this
    // alert does.
    if (v400 && Vazio(c.safra)) g.wAlerta("ZC02", "safra", descSafra, kNenhumValor);
    g.wCampo(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, descRef);
    // Missing and malformed are separate alerts, and the else gives a blank reference only the
    // first. The form needs its own test because the size limits of 4 to 9 would let other texts
    // through.
    if (v400 && Vazio(c.ref)) g.wAlerta("ZC03", "ref", descRef, kNenhumValor);
    else if (v400 && !ReferenciaValida(trim(c.ref))) g.wAlerta("ZC03", "ref", descRef, kInvalido);
    // The daily supplies come before the monthly totals and the deductions after them; the calls
    // keep that order in the XML.
    GerarForDia();
    CampoDecimal(g, tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
    CampoDecimal(g, tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
    CampoDecimal(g, tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
    GerarDeduc();
    CampoValor(g, "ZC13", "vFor", 1, c.vFor, "Valor dos Fornecimentos");
    CampoValor(g, "ZC14", "vTotDed", 1, c.vTotDed, "Valor Total da Dedução");
    CampoValor(g, "ZC15", "vLiqFor", 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
    g.wGrupo("/cana");
}

void TNFeW::GerarForDia() {
    const TForDiaCollection& lista = FNFe->cana.fordia;
    TGerador& g = Gerador;
    constexpr std::string_view descGrupo = "Grupo de Fornecimento diário de cana";
    AlertaLimite("ZC04", "forDia", descGrupo, lista.Count(), 31);
    // Reached when cana was opened by the season, the reference or a deduction alone.
    if (Desde(4.0) && lista.Count() == 0) g.wAlerta("ZC04", "forDia", descGrupo, kNenhumValor);
    for (const TForDiaCollectionItem& f : lista) {
        // The day is an attribute of the tag. It comes from a number, so it needs no escaping, but
        // it gets no range check from a field writer either; the next test supplies that.
        g.wGrupo("forDia dia=\"" + std::to_string(f.dia) + "\"", "ZC04");
        if (Desde(4.0) && (f.dia < 1 || f.dia > 31)) g.wAlerta("ZC05", "dia", "Dia", kInvalido);
        CampoDecimal(g, TpcnTipoCampo::tcDe10, "ZC06", "qtde", 11, 21, 1, f.qtde, "Quantidade");
        g.wGrupo("/forDia");
    }
}

void TNFeW::GerarDeduc() {
    const TDeducCollection& lista = FNFe->cana.deduc;
    TGerador& g = Gerador;
    // Deductions are optional, unlike the daily supplies: an empty list gives no alert, and more
    // than ten only alert.
    AlertaLimite("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", lista.Count(), 10);
    for (const TDeducCollectionItem& d : lista) {
        g.wGrupo("deduc", "ZC10");
        g.wCampo(TpcnTipoCampo::tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
        CampoValor(g, "ZC12", "vDed", 1, d.vDed, "Valor da Dedução");
        g.wGrupo("/deduc");
    }
}

void TNFeW::GerarInfRespTec() {
    using enum TpcnTipoCampo;
    const TinfRespTec& r = FNFe->infRespTec;
    // The CNPJ alone opens the group. Contact data without it is left out without an alert.
    if (r.CNPJ.empty()) return;
    TGerador& g = Gerador;
    g.wGrupo("infRespTec", "#081");
    g.wCampoCNPJ("#82", r.CNPJ, kCodigoPaisBrasil, true);
    g.wCampo(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
    g.wCampo(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
    constexpr std::string_view descFone = "Telefone";
    g.wCampo(tcStr, "#085", "fone", 7, 12, 1, r.fone, descFone);
    // A blank phone is skipped because the mandatory field above already covers it; this test is
    // for letters and masks.
    if (Desde(4.0) && !trim(r.fone).empty() && !ValidarNumeros(trim(r.fone)))
        g.wAlerta("#085", "fone", descFone, kInvalido);
    // Both the id and the code are needed, as a hash means nothing without the id of the code
    // behind it. They are settings of the writer, not data of the note.
    if (IdCSRT != 0 && !CSRT.empty()) {
        CampoInteiro(g, "#086", "idCSRT", 2, 2, 1, IdCSRT,
                     "Identificador CSRT - Código de Segurança do Responsável Técnico");
        // Only the hash goes into the XML, not the code. It is computed from the access key too,
        // so FChaveNFe must hold the final key before this method runs.
        g.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, FChaveNFe),
                 "Hash do CSRT - Código de Segurança do Responsável Técnico");
    }
    g.wGrupo("/infRespTec");
}

}  // namespace nfe
