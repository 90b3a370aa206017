/*
 * Parses a batch of notes and checks each against a list of rejection rules, returning the code
 * and message of the first rule broken. The batch object owns the libxml2 document and clears its
 * namespaces once, so the rules can use plain XPath names; the note and node objects are views
 * into that tree and must not outlive it. Rules read fields as text, through small helpers for
 * dates, cents, payments and addresses. A rule yields no value when the note passes, or a suffix
 * for the message when it is broken.
 */
#include "RegrasSefaz.h"

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/EnderecosNFCe.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <regex>

namespace nfetest {

namespace {

// Unprefixed names in XPath 1.0 match only elements without a namespace, so a path such as
// "infNFe/ide/mod" would find nothing in a namespaced note. The loop walks siblings and the
// recursion goes down to children.
void SemNamespaces(xmlNodePtr no) {
    for (; no; no = no->next) {
        if (no->type == XML_ELEMENT_NODE) {
            no->ns = nullptr;
            for (xmlAttrPtr a = no->properties; a; a = a->next) a->ns = nullptr;
            SemNamespaces(no->children);
        }
    }
}

// A missing node, an invalid expression and a result that is not a node set all give an empty
// vector. The nodes returned still belong to the document; freeing the XPath object leaves them in
// place.
std::vector<xmlNodePtr> Avaliar(void* no, const std::string& xpath) {
    std::vector<xmlNodePtr> r;
    const auto n = static_cast<xmlNodePtr>(no);
    if (!n || !n->doc) return r;
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(n->doc),
                                                                               xmlXPathFreeContext);
    // Relative paths start at this node, which lets a rule ask an item for "prod/CFOP" and get
    // that item's own value.
    ctx->node = n;
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> obj(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx.get()), xmlXPathFreeObject);
    if (obj && obj->nodesetval)
        for (int i = 0; i < obj->nodesetval->nodeNr; ++i) r.push_back(obj->nodesetval->nodeTab[i]);
    return r;
}

int Numero(const std::string& s) { return s.empty() ? 0 : std::atoi(s.c_str()); }

// The NCM chapters of the Mercosur nomenclature: 01 to 97, 77 reserved.
bool CapituloExiste(const std::string& ncm) {
    // Both characters are checked to be digits first, so the stoi below cannot throw.
    if (ncm.size() < 2 || !std::isdigit(static_cast<unsigned char>(ncm[0])) ||
        !std::isdigit(static_cast<unsigned char>(ncm[1])))
        return false;
    const int c = std::stoi(ncm.substr(0, 2));
    return c >= 1 && c <= 97 && c != 77;
}

// The note's payments (YA): their sum in cents and whether one is "90 - sem pagamento".
struct Pagamentos {
    long long soma = 0;
    bool semPagamento = false;
};
Pagamentos LerPagamentos(const TNotaSefaz& n) {
    Pagamentos p;
    // Sums in whole cents, so payments of 10.50 and 5.25 give exactly 1575 and compare with the
    // total without floating-point drift.
    for (const auto& d : n.Nos("infNFe/pag/detPag")) {
        p.soma += CentavosSefaz(d.Texto("vPag"));
        if (d.Texto("tPag") == "90") p.semPagamento = true;
    }
    return p;
}
bool FinalidadeComPagamento(const TNotaSefaz& n) {
    const std::string f = n.Texto("infNFe/ide/finNFe");
    return f == "1" || f == "2";
}

// Stops at the first item that breaks the rule, so the message names one item even when several
// are wrong.
std::optional<std::string> SeItem(const TNotaSefaz& n, const std::function<bool(const TNoSefaz&)>& quebra) {
    for (const auto& det : n.Itens())
        if (quebra(det)) return TNotaSefaz::NItem(det);
    return std::nullopt;
}
// The empty string means "broken, nothing to add to the message"; only nullopt means the note
// passes.
std::optional<std::string> Se(bool quebra) { return quebra ? std::optional<std::string>("") : std::nullopt; }

// A moment of the note later than its reception by more than the authorities' tolerance of clocks
// (five minutes); an absent or unreadable one is the schema's business.
bool DepoisDoRecebimento(const TNotaSefaz& n, const std::string& xpath) {
    const auto quando = InstanteSefaz(n.Texto(xpath));
    // The limit is strict: for a note received at 12:00:00, 12:05:00 still passes and 12:05:01
    // does not.
    return quando && *quando > n.recebimento + std::chrono::minutes(5);
}

// An address as the authorities compare them: without its scheme and letter case.
std::string SemEsquema(std::string url) {
    for (const char* e : {"https://", "http://"})
        if (url.size() >= std::strlen(e) && strncasecmp(url.c_str(), e, std::strlen(e)) == 0)
            url.erase(0, std::strlen(e));
    for (char& c : url) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return url;
}

// The consumer's addresses the state of the note publishes for its environment.
nfe::TEnderecosNFCe Publicados(const TNotaSefaz& n) {
    // Any value other than "1", an absent one included, selects "H".
    const std::string amb = n.Texto("infNFe/ide/tpAmb") == "1" ? "P" : "H";
    return nfe::EnderecosNFCe(nfe::CodigoParaUF(Numero(n.Texto("infNFe/ide/cUF"))), amb);
}

std::string Presenca(const TNotaSefaz& n) { return n.Texto("infNFe/ide/indPres"); }
// Rules 435 and 434 use this set from opposite sides: within it indIntermed must be present,
// outside it must be absent. A change here moves both.
bool PresencaComIntermediador(const TNotaSefaz& n) {
    const std::string p = Presenca(n);
    return p == "2" || p == "3" || p == "4" || p == "9";
}

}  // namespace

// Gives the text of the first match only. An absent element and an empty one both read as "", so a
// rule that cares about the difference has to ask Tem.
std::string TNoSefaz::Texto(const std::string& xpath) const {
    const auto nos = Avaliar(no_, xpath);
    if (nos.empty()) return {};
    xmlChar* c = xmlNodeGetContent(nos.front());
    std::string r = c ? reinterpret_cast<const char*>(c) : "";
    // libxml2 allocates the content for the caller, so it is released here, after the copy into r.
    xmlFree(c);
    return r;
}

std::vector<TNoSefaz> TNoSefaz::Nos(const std::string& xpath) const {
    std::vector<TNoSefaz> r;
    for (auto* n : Avaliar(no_, xpath)) r.emplace_back(n);
    return r;
}

int TNotaSefaz::Modelo() const { return Numero(Texto("infNFe/ide/mod")); }
int TNotaSefaz::TpEmis() const { return Numero(Texto("infNFe/ide/tpEmis")); }
std::string TNotaSefaz::NItem(const TNoSefaz& det) { return " [nItem:" + det.Texto("@nItem") + "]"; }

TLoteSefaz::TLoteSefaz(const std::string& xml) {
    xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Text that cannot be parsed leaves no document, and Notas then returns an empty list rather
    // than failing.
    if (!d) return;
    SemNamespaces(xmlDocGetRootElement(d));
    doc_ = d;
}

TLoteSefaz::~TLoteSefaz() {
    if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

std::vector<TNoSefaz> TLoteSefaz::Notas() const {
    if (!doc_) return {};
    // Finds the notes whether NFe is the root itself or lies deeper inside a batch envelope.
    return TNoSefaz(xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_))).Nos("descendant-or-self::NFe");
}

std::optional<std::chrono::system_clock::time_point> InstanteSefaz(const std::string& texto) {
    static const std::regex forma(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})([+-])(\d{2}):(\d{2}))");
    std::smatch m;
    // The whole text must match, so fractional seconds or a "Z" in place of the numeric offset
    // give nullopt.
    if (!std::regex_match(texto, m, forma)) return std::nullopt;
    using namespace std::chrono;
    const year_month_day dia{year(std::stoi(m[1])), month(static_cast<unsigned>(std::stoi(m[2]))),
                             day(static_cast<unsigned>(std::stoi(m[3])))};
    // Refuses dates that fit the pattern but not the calendar, such as 30 February.
    if (!dia.ok()) return std::nullopt;
    const auto local = sys_days(dia) + hours(std::stoi(m[4])) + minutes(std::stoi(m[5])) + seconds(std::stoi(m[6]));
    const auto deslocamento = hours(std::stoi(m[8])) + minutes(std::stoi(m[9]));
    // Converts to UTC by undoing the offset: 10:00:00-03:00 becomes 13:00:00.
    return time_point_cast<system_clock::duration>(m[7] == "-" ? local + deslocamento : local - deslocamento);
}

long long CentavosSefaz(const std::string& texto) {
    // Rounds instead of truncating, because 19.99 * 100.0 can land just below 1999 in binary and
    // would lose a cent.
    return texto.empty() ? 0 : std::llround(std::strtod(texto.c_str(), nullptr) * 100.0);
}

// clang-format off
const std::vector<RegraSefaz>& RegrasSefaz() {
    // Built once, on the first call. The order matters: a note that breaks several rules is
    // reported under the earliest in the list.
    static const std::vector<RegraSefaz> regras{
        {703, "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
         [](const TNotaSefaz& n) { return Se(DepoisDoRecebimento(n, "infNFe/ide/dhEmi")); }},
        {558, "Rejeição: Data de entrada em contingência posterior a data de recebimento",
         [](const TNotaSefaz& n) { return Se(DepoisDoRecebimento(n, "infNFe/ide/dhCont")); }},
        {395, "Rejeição: Endereço do site da UF da Consulta via QR-Code diverge do previsto",
         [](const TNotaSefaz& n) {
             // The type is spelled out because both returns of the lambda must have the same one.
             if (n.Modelo() != 65) return std::optional<std::string>();
             const std::string qr = n.Texto("infNFeSupl/qrCode");
             // Only the part before '?' is compared, as the parameters differ from note to note.
             // Without a '?', find returns npos and substr keeps the whole text.
             return Se(SemEsquema(qr.substr(0, qr.find('?'))) != SemEsquema(Publicados(n).QRCode));
         }},
        {878, "Rejeição: Endereço do site da UF da Consulta por chave de acesso diverge do previsto",
         [](const TNotaSefaz& n) {
             return Se(n.Modelo() == 65 &&
                       SemEsquema(n.Texto("infNFeSupl/urlChave")) != SemEsquema(Publicados(n).Consulta));
         }},
        {435, "Rejeição: Não deve ser informado o Indicador de Intermediador/Marketplace para a presença do comprador informada",
         [](const TNotaSefaz& n) { return Se(n.Tem("infNFe/ide/indIntermed") && !PresencaComIntermediador(n)); }},
        {434, "Rejeição: Não informado o Indicador de Intermediador/Marketplace",
         [](const TNotaSefaz& n) { return Se(!n.Tem("infNFe/ide/indIntermed") && PresencaComIntermediador(n)); }},
        {731, "Rejeição: CFOP de operação com Exterior e idDest <> 3",
         [](const TNotaSefaz& n) {
             if (n.Texto("infNFe/ide/idDest") == "3") return std::optional<std::string>();
             return SeItem(n, [](const TNoSefaz& d) {
                 const std::string cfop = d.Texto("prod/CFOP");
                 // rfind with position 0 tests only the start of the text, so "7102" matches and
                 // "5702" does not.
                 return cfop.rfind('3', 0) == 0 || cfop.rfind('7', 0) == 0;
             });
         }},
        {771, "Rejeição: Operação Interestadual e UF de destino com EX",
         [](const TNotaSefaz& n) {
             return Se(n.Texto("infNFe/ide/idDest") == "2" && n.Texto("infNFe/dest/enderDest/UF") == "EX");
         }},
        {721, "Rejeição: Operação interestadual deve informar CNPJ ou CPF",
         [](const TNotaSefaz& n) {
             return Se(n.Texto("infNFe/ide/idDest") == "2" && !n.Tem("infNFe/dest/CNPJ") && !n.Tem("infNFe/dest/CPF"));
         }},
        // Not for an operation abroad: the foreign buyer has no registration and may resell.
        {696, "Rejeição: Operação com não contribuinte deve indicar operação com consumidor final",
         [](const TNotaSefaz& n) {
             return Se(n.Texto("infNFe/dest/indIEDest") == "9" && n.Texto("infNFe/ide/indFinal") == "0" &&
                       n.Texto("infNFe/ide/idDest") != "3");
         }},
        {556, "Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
         [](const TNotaSefaz& n) {
             // Mere presence breaks this rule, even with an empty element, whereas rule 557 below
             // treats an empty element as missing.
             return Se(n.TpEmis() == 1 && (n.Tem("infNFe/ide/dhCont") || n.Tem("infNFe/ide/xJust")));
         }},
        {557, "Rejeição: A Justificativa de entrada em contingência deve ser informada",
         [](const TNotaSefaz& n) {
             return Se(n.TpEmis() != 1 && (n.Texto("infNFe/ide/dhCont").empty() || n.Texto("infNFe/ide/xJust").empty()));
         }},
        {356, "Rejeição: Informado grupo de exportação no item para CFOP que não é de exportação",
         [](const TNotaSefaz& n) {
             if (!n.Tem("infNFe/exporta")) return std::optional<std::string>();
             return SeItem(n, [](const TNoSefaz& d) { return d.Texto("prod/CFOP").rfind('7', 0) != 0; });
         }},
        {793, "Rejeição: Informado capítulo do NCM inexistente",
         [](const TNotaSefaz& n) {
             return SeItem(n, [](const TNoSefaz& d) {
                 const std::string ncm = d.Texto("prod/NCM");
                 // A bare "00" is let through here, and rule 778 ignores it too since it looks
                 // only at eight-digit codes.
                 return ncm != "00" && !CapituloExiste(ncm);
             });
         }},
        {778, "Rejeição: Informado NCM inexistente",
         [](const TNotaSefaz& n) {
             // No chapter numbers a heading 00: an NCM "cc00ssss" names nothing.
             return SeItem(n, [](const TNoSefaz& d) {
                 const std::string ncm = d.Texto("prod/NCM");
                 // "84001000" passes the chapter check, since 84 exists, and is caught here by the
                 // "00" in its third and fourth digits.
                 return ncm.size() == 8 && ncm.compare(2, 2, "00") == 0;
             });
         }},
        {899, "Rejeição: Informado incorretamente o campo meio de pagamento",
         [](const TNotaSefaz& n) {
             // Comes before rule 865, so a model 65 note declaring "90" is reported for the
             // payment method and not for a short total.
             return Se(n.Modelo() == 65 && FinalidadeComPagamento(n) && LerPagamentos(n).semPagamento);
         }},
        {865, "Rejeição: Total dos pagamentos menor que o total da nota",
         [](const TNotaSefaz& n) {
             // Payments of 60.00 and 39.99 against a total of 100.00 give 9999 < 10000 and break
             // the rule; paying more than the total does not.
             const auto p = LerPagamentos(n);
             // An NF-e that declares "sem pagamento" owes no payment total.
             return Se(FinalidadeComPagamento(n) && (n.Modelo() == 65 || !p.semPagamento) &&
                       p.soma < CentavosSefaz(n.Texto("infNFe/total/ICMSTot/vNF")));
         }},
    };
    return regras;
}
// clang-format on

std::optional<RecusaSefaz> AplicarRegrasSefaz(const TNotaSefaz& nota) {
    // The suffix is appended to the rule's message, so a broken item rule ends in, for example, "
    // [nItem:2]".
    for (const auto& r : RegrasSefaz())
        if (const auto resto = r.quebrada(nota)) return RecusaSefaz{r.cStat, r.xMotivo + *resto};
    return std::nullopt;
}

}  // namespace nfetest
