/*
 * Turns the fields of a fiscal document into the texts and amounts a printed DANFE shows, and
 * keeps the two-way link between a renderer and the component that owns the notes. The free
 * functions in danfe mask numbers and dates and keep no state; the report's methods build on them
 * and on the public option fields, read at each call, so options must be set before printing.
 * Printing itself is left to derived classes: the base entry points only throw. The link is a
 * plain pointer without ownership, so whichever side goes first has to tell the other.
 */
#include "nfe/services/danfe/DFeDANFeReport.h"

#include "foundation/CamposFixos.h"
#include "nfe/model/ConversaoImpostos.h"
#include "platform/core/Text.h"

#include <cstdio>

namespace nfe {

using platform::text::trim;

namespace danfe {

std::string SomenteDigitos(std::string_view s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

namespace {
// Each 9 of the mask takes the next digit, or 0 once the digits run out; other mask characters are
// copied. Digits beyond the mask are dropped, so callers fix the length first.
std::string mascara(const std::string& digitos, std::string_view m) {
    std::string out;
    std::size_t i = 0;
    for (char c : m) {
        if (c == '9') {
            out += i < digitos.size() ? digitos[i] : '0';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::string FormatarCNPJouCPF(std::string_view s) {
    std::string d = SomenteDigitos(s);
    if (d.empty()) return {};
    if (d.size() == 14) return mascara(d, "99.999.999/9999-99");
    return mascara(quenzo::NDigitado(d, 11), "999.999.999-99");
}

std::string FormatarCNPJ(std::string_view s) {
    return mascara(quenzo::NDigitado(SomenteDigitos(s), 14), "99.999.999/9999-99");
}

std::string FormatarCEP(int cep) {
    std::string d = std::to_string(cep < 0 ? 0 : cep);
    // Five digits are taken as a code without its suffix: 12345 becomes 12345000 and prints as
    // 12345-000. Other lengths go on to be fitted to eight digits.
    if (d.size() == 5) d += "000";
    return mascara(quenzo::NDigitado(d, 8), "99999-999");
}

// Leading zeros are dropped before the length decides the layout. 011987654321 becomes
// 11987654321, eleven digits, and prints as (11)98765-4321; up to nine digits there is no area
// code, and up to four there is no hyphen either.
std::string FormatarFone(std::string_view fone) {
    std::string d = SomenteDigitos(fone);
    std::size_t z = d.find_first_not_of('0');
    d = z == std::string::npos ? std::string() : d.substr(z);
    if (d.size() <= 4) return d;
    if (d.size() <= 9) return d.substr(0, d.size() - 4) + "-" + d.substr(d.size() - 4);
    // area code: two digits
    std::string ddd = d.substr(0, 2), numero = d.substr(2);
    return "(" + ddd + ")" + numero.substr(0, numero.size() - 4) + "-" + numero.substr(numero.size() - 4);
}

std::string FormatarChaveDeAcesso(std::string_view chave) {
    std::string d = SomenteDigitos(chave);
    std::string out;
    // substr stops at the end of the text, so a digit count that is not a multiple of four just
    // leaves a shorter last group.
    for (std::size_t i = 0; i < d.size(); i += 4) {
        if (!out.empty()) out += ' ';
        out += d.substr(i, 4);
    }
    return out;
}

std::string FormatarNumeroDFe(int numero) {
    char b[16];
    // The remainder keeps the text at exactly nine digits, which the three cuts below rely on:
    // 1234 gives 000001234, then 000.001.234. A negative number prints as zero.
    std::snprintf(b, sizeof b, "%09d", numero < 0 ? 0 : numero % 1000000000);
    std::string s = b;
    return s.substr(0, 3) + "." + s.substr(3, 3) + "." + s.substr(6, 3);
}

std::string ReplaceAll(std::string s, std::string_view de, std::string_view para) {
    if (de.empty()) return s;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. An empty search text would match everywhere and never finish, hence
    // the return above.
    for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size()))
        s.replace(p, de.size(), para);
    return s;
}

std::string FormatarData(Timestamp t) { return platform::formatDateBR(platform::dateOf(t)); }
std::string FormatarDataHora(Timestamp t) { return platform::formatDateTimeBR(t); }

}  // namespace danfe

using namespace danfe;

TVuziDFeDANFeReport::TVuziDFeDANFeReport() = default;

// Makes the component forget this report, which would otherwise be left as a dangling pointer
// there.
TVuziDFeDANFeReport::~TVuziDFeDANFeReport() {
    if (FVUZiNFe) FVUZiNFe->SetDANFE(nullptr);
}

// The field is changed before either component is called, so a SetDANFE that calls back here with
// the same component stops at the first test instead of recursing.
void TVuziDFeDANFeReport::SetVUZiNFe(IVuziNFeDANFe* AValue) {
    if (AValue == FVUZiNFe) return;
    IVuziNFeDANFe* antigo = FVUZiNFe;
    FVUZiNFe = AValue;
    if (antigo) antigo->SetDANFE(nullptr);
    if (AValue) AValue->SetDANFE(this);
}

// Only the component linked now clears the link. It is not called back, since it is already going
// away.
void TVuziDFeDANFeReport::ComponenteRemovido(IVuziNFeDANFe* AComponent) {
    if (AComponent && AComponent == FVUZiNFe) FVUZiNFe = nullptr;
}

void TVuziDFeDANFeReport::NaoImplementado(const std::string& nome) const {
    throw VADUvIDaDuziduzov(nome + " não implementado em: " + ClassName());
}

// A renderer overrides the entry points it supports; the others raise an exception carrying the
// name from ClassName.
void TVuziDFeDANFeReport::ImprimirDANFE(const TNFe*) { NaoImplementado("ImprimirDANFE"); }
void TVuziDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TVuziDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TVuziDFeDANFeReport::ImprimirDANFEPDF(std::ostream*, const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TVuziDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TVuziDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream*, const TNFe*) {
    NaoImplementado("ImprimirDANFEResumidoPDF");
}
void TVuziDFeDANFeReport::ImprimirEVENTO(const TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TVuziDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TVuziDFeDANFeReport::ImprimirEVENTOPDF(std::ostream*, const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TVuziDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TVuziDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TVuziDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::ostream*, const TNFe*) {
    NaoImplementado("ImprimirINUTILIZACAOPDF");
}

void TVuziDFeDANFeReport::ImprimirDANFECancelado(const TNFe* ANFe) {
    Cancelada = true;
    // The destructor lowers the flag even when ImprimirDANFE throws, so the next print is not
    // marked as cancelled. The flag ends false whatever it was before.
    struct Limpa {
        bool& c;
        ~Limpa() { c = false; }
    } limpa{Cancelada};
    ImprimirDANFE(ANFe);
}

// ManterinfAdProd and ManterXPedNItemPed both take their separator here, so an override changes
// the two together.
std::string TVuziDFeDANFeReport::SeparadorDetalhamentos() { return QuebraLinhaEmDetalhamentos ? "\r\n" : " - "; }

std::string TVuziDFeDANFeReport::ManterCodigo(const std::string& scEAN, const std::string& scProd) {
    std::string ean = trim(scEAN);
    if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
    return trim(scProd);
}

std::string TVuziDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant) {
    return ImprimeNomeFantasia && !sXFant.empty() ? sXFant : sXNome;
}

std::string TVuziDFeDANFeReport::ManterUnidades(const std::string& sUCom, const std::string& sUTrib) {
    std::string r = trim(sUCom);
    std::string t = trim(sUTrib);
    if (!t.empty()) r += "\r\n" + t;
    return r;
}

std::string TVuziDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) {
    std::string r = FormatarQuantidade(dQCom, true);
    if (dQTrib > 0) r += "\r\n" + FormatarQuantidade(dQTrib, true);
    return r;
}

std::string TVuziDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) {
    std::string r = FormatarValorUnitario(dVCom);
    if (dVTrib > 0) r += "\r\n" + FormatarValorUnitario(dVTrib);
    return r;
}

std::string TVuziDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) {
    const std::string& f = ANFe.InfAdic.infAdFisco;
    if (f.empty()) return {};
    // The separator is added only when complementary text exists to follow and the text does not
    // already end in a semicolon.
    if (!ANFe.InfAdic.infCpl.empty() && f.back() != ';') return f + "; ";
    return f;
}

std::string TVuziDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) {
    if (sCNPJCPF.empty()) return {};
    return (sCNPJCPF.size() == 14 ? " CNPJ: " : " CPF: ") + FormatarCNPJouCPF(sCNPJCPF);
}

// With line breaks on, "Lote 1;Val 2" gives a break, "Lote 1", a break and "Val 2"; the leading
// separator detaches it from the product name that ManterXProd puts before it.
std::string TVuziDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) {
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || !ItemValido(aNFE, inItem)) return {};
    std::string t = ReplaceAll(trim(aNFE.Det[inItem].infAdProd), ";", SeparadorDetalhamentos());
    if (!t.empty()) t = SeparadorDetalhamentos() + t;
    return t;
}

// The index is not tested here and must be valid; ManterXProd tests it before calling. The leading
// semicolon turns into the separator.
std::string TVuziDFeDANFeReport::ManterXPedNItemPed(const TNFe& aNFE, int inItem) {
    const TProd& p = aNFE.Det[inItem].Prod;
    if (!ImprimeXPedNItemPed || (p.xPed.empty() && p.nItemPed.empty())) return {};
    return ReplaceAll(";N.Pedido = " + p.xPed + "  " + "N.Item = " + p.nItemPed, ";", SeparadorDetalhamentos());
}

std::string TVuziDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) {
    if (!ItemValido(aNFE, inItem)) return {};
    return aNFE.Det[inItem].Prod.xProd + ManterinfAdProd(aNFE, inItem) + ManterXPedNItemPed(aNFE, inItem);
}

std::string TVuziDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) { return ANFe.InfAdic.infCpl; }

namespace {
// Two fields give "A: 1;B: 2; ", the ending leaving room for the next text; an empty list gives an
// empty text.
template <typename Lista>
std::string camposObs(const Lista& lista) {
    std::string r;
    for (int i = 0; i < lista.Count(); ++i) {
        if (i > 0) r += ";";
        r += lista[i].xCampo + ": " + lista[i].xTexto;
    }
    return r.empty() ? r : r + "; ";
}
}  // namespace

std::string TVuziDFeDANFeReport::ManterInfContr(const TNFe& ANFe) {
    if (!ImprimeInfContr) return {};
    return camposObs(ANFe.InfAdic.obsCont);
}

std::string TVuziDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) { return camposObs(ANFe.InfAdic.obsFisco); }

std::string TVuziDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) {
    const auto& refs = ANFe.InfAdic.procRef;
    std::string r;
    for (int i = 0; i < refs.Count(); ++i) {
        if (i > 0) r += ";";
        r += "PROCESSO OU ATO CONCESSÓRIO Nº: " + refs[i].nProc +
             " - ORIGEM: " + IndicadorProcessoToDescricao(refs[i].indProc);
    }
    return r.empty() ? r : r + "; ";
}

std::string TVuziDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) {
    return FormatarComMascara(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd, ",0.00");
}

std::string TVuziDFeDANFeReport::ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) {
    using enum TpcnCSTIcms;
    // CST 02, 15, 53 and 61 print as CST under any tax regime; otherwise crtSimplesNacional prints
    // the CSOSN.
    if (dCRT != TpcnCRT::crtSimplesNacional || dCST == cst02 || dCST == cst15 || dCST == cst53 || dCST == cst61)
        return CSTIcmsToStr(dCST);
    return CSOSNIcmsToStr(dCSOSN);
}

std::string TVuziDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) {
    // With the option off the column shows a formatted zero rather than a blank.
    return FormatarComMascara(ExibeTotalTributosItem ? dvTotTrib : 0, ",0.00");
}

double TVuziDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFE, int ANItem) {
    if (!ItemValido(ANFE, ANItem)) return 0;
    const auto& d = ANFE.Det[ANItem];
    Currency v = d.Prod.vDesc;
    if (ExibeICMSDesoneradoComoDesconto) v = v + d.Imposto.ICMS.vICMSDeson;
    return v.toDouble();
}

double TVuziDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFE) {
    Currency v = ANFE.Total.ICMSTot.vDesc;
    if (ExibeICMSDesoneradoComoDesconto) v = v + ANFE.Total.ICMSTot.vICMSDeson;
    return v.toDouble();
}

// Starts from the gross value and applies the parts chosen by the flags. With all of them, 100
// less a discount of 10, plus 5 other, 8 freight and 2 insurance, gives 105. An invalid index
// gives 0.
double TVuziDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem, TValorLiquidoFlag ATipoCalculo) {
    if (!ItemValido(ANFE, ANItem)) return 0;
    const auto& d = ANFE.Det[ANItem];
    Currency v = d.Prod.vProd;
    if (ATipoCalculo & TVLDesconto) {
        Currency desc = d.Prod.vDesc;
        if (ExibeICMSDesoneradoComoDesconto) desc = desc + d.Imposto.ICMS.vICMSDeson;
        v = v - desc;
    }
    if (ATipoCalculo & TVLOutros) v = v + d.Prod.vOutro;
    if (ATipoCalculo & (TVLFrete | TVLSeguros)) v = v + d.Prod.vFrete + d.Prod.vSeg;
    return v.toDouble();
}

std::string TVuziDFeDANFeReport::GetSeparadorPathPDF(const std::string& aFolder) {
    // The first note decides the folder for the whole print; without a component or notes the
    // folder comes back unchanged.
    if (!FVUZiNFe || FVUZiNFe->QuantidadeNotas() == 0) return aFolder;
    return FVUZiNFe->GetPathPDF(aFolder, FVUZiNFe->Nota(0));
}

}  // namespace nfe
