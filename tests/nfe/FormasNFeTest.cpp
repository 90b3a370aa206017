// The three forms of one invoice. A complete document whose every field of the reader's list holds
// a distinct legal value (the official schema takes the written XML, the writer raises no alert)
// is written as XML, as INI and as TXT; each form, read back, gives every field it carries with
// the same value, and a field taken out of a form is named.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "CamposLidos.h"
#include "DocumentosLeitura.h"
#include "EsquemaNFe.h"
#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "foundation/UFuncoes.h"
#include "nfe/model/LayoutTXT.h"
#include "nfe/model/NFeR.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/ini/NFeIni.h"
#include "platform/core/Text.h"

using namespace nfe;
using namespace nfetest;

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

struct LiberarDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct LiberarContexto {
    void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
};
struct LiberarObjeto {
    void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
};

// An XML text open to change through the XPaths of the reader's list.
class TXml {
public:
    explicit TXml(const std::string& xml)
        : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET)) {
        if (!doc_) throw std::runtime_error("XML ilegível");
        ctx_.reset(xmlXPathNewContext(doc_.get()));
        xmlXPathRegisterNs(ctx_.get(), X("n"), X("http://www.portalfiscal.inf.br/nfe"));
        xmlXPathRegisterNs(ctx_.get(), X("ds"), X("http://www.w3.org/2000/09/xmldsig#"));
    }

    // The only element or attribute the path matches, else null.
    xmlNode* No(const std::string& xpath) const {
        std::unique_ptr<xmlXPathObject, LiberarObjeto> r(xmlXPathEvalExpression(X(xpath), ctx_.get()));
        if (!r || !r->nodesetval || r->nodesetval->nodeNr != 1) return nullptr;
        return r->nodesetval->nodeTab[0];
    }
    static std::string Texto(xmlNode* n) {
        xmlChar* c = xmlNodeGetContent(n);
        std::string s = c ? reinterpret_cast<const char*>(c) : "";
        xmlFree(c);
        return s;
    }
    xmlDoc* Doc() const { return doc_.get(); }
    static bool Folha(xmlNode* n) {
        if (n->type != XML_ELEMENT_NODE) return false;
        for (xmlNode* f = n->children; f; f = f->next)
            if (f->type == XML_ELEMENT_NODE) return false;
        return true;
    }
    static void Mudar(xmlNode* n, const std::string& valor) {
        xmlNodeSetContent(n, nullptr);
        xmlNodeAddContent(n, X(valor));
    }
    static void Remover(xmlNode* n) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
    }
    std::string Texto() const {
        xmlChar* buf = nullptr;
        int tamanho = 0;
        xmlDocDumpMemoryEnc(doc_.get(), &buf, &tamanho, "UTF-8");
        std::string s(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(tamanho));
        xmlFree(buf);
        return s;
    }

private:
    std::unique_ptr<xmlDoc, LiberarDoc> doc_;
    std::unique_ptr<xmlXPathContext, LiberarContexto> ctx_;
};

// Name of the last step of a path ("n:xLgr" -> "xLgr", "@nItem" -> "nItem").
std::string Passo(const std::string& xpath) {
    std::string s = xpath.substr(xpath.rfind('/') + 1);
    if (const auto p = s.find(':'); p != std::string::npos) s = s.substr(p + 1);
    if (!s.empty() && s.front() == '@') s.erase(0, 1);
    return s;
}

// The last `casas` digits of v, zeros on the left.
std::string Zeros(long long v, std::size_t casas) {
    long long escala = 1;
    for (std::size_t i = 0; i < casas && escala <= 100000000000000000LL; ++i) escala *= 10;
    return quenzo::ZerosEsquerda(std::to_string(v % escala), static_cast<std::int32_t>(casas));
}

// Values of the shape of `original` for the k-th field, most distinct first: digits of the same
// count, decimals with the same places, dates and times moved, text of the same length.
std::vector<std::string> Candidatos(const std::string& original, int k) {
    static const std::regex digitos("[0-9]+"), decimal("([0-9]+)\\.([0-9]+)"), data("([0-9]{4})-[0-9]{2}-[0-9]{2}"),
        dataHora("([0-9]{4}-[0-9]{2}-[0-9]{2})T[0-9]{2}:[0-9]{2}:[0-9]{2}(.*)"), hora("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    const std::string relogio = Zeros(k % 24, 2) + ":" + Zeros(k * 7 % 60, 2) + ":" + Zeros(k * 13 % 60, 2);
    std::vector<std::string> c;
    std::smatch m;
    if (std::regex_match(original, digitos)) {
        // A CPF, a CNPJ or an access key: its number moved, the check digits found by the
        // writer's own checks.
        const auto comDigitos = [&](std::string numero, std::size_t verificadores, auto valido) {
            for (int d = 0; d < (verificadores == 2 ? 100 : 10); ++d) {
                numero.replace(numero.size() - verificadores, verificadores, Zeros(d, verificadores));
                if (valido(numero)) {
                    c.push_back(numero);
                    return;
                }
            }
        };
        if (original.size() == 11) comDigitos(Zeros(100000000LL + k * 7919LL, 9) + "00", 2, ValidarCPF);
        if (original.size() == 14) comDigitos(Zeros(10000000LL + k * 7919LL, 8) + "0001" + "00", 2, ValidarCNPJ);
        if (original.size() == 44) {
            std::string chave = original;
            chave.replace(25, 9, Zeros(k, 9));
            comDigitos(chave, 1, [](std::string_view x) { return ValidarChaveAcesso(x); });
        }
        // Below 10^(n-1) + 9 x 10^(n-1): n digits, the first not zero, the next tries moved on.
        long long base = 1;
        for (std::size_t i = 1; i < original.size() && base < 100000000000000LL; ++i) base *= 10;
        for (int tentativa = 0; tentativa < 9; ++tentativa)
            c.push_back(Zeros(base + (k + tentativa * 101LL) % (9 * base), original.size()));
    } else if (std::regex_match(original, m, decimal)) {
        // Two places that count, whatever the field's kind keeps beyond them.
        const std::size_t casas = m[2].length();
        std::string fracao = Zeros(k % 100, 2);
        fracao = casas >= 2 ? fracao + std::string(casas - 2, '0') : fracao.substr(0, casas);
        // Rates below 100 and fields of one integer digit take the hundreds of k.
        for (int inteiro : {k, k / 100 % 99 + 1, k / 100 % 9 + 1}) c.push_back(std::to_string(inteiro) + "." + fracao);
    } else if (std::regex_match(original, m, data)) {
        c.push_back(m[1].str() + "-" + Zeros(k % 12 + 1, 2) + "-" + Zeros(k % 28 + 1, 2));
    } else if (std::regex_match(original, m, dataHora)) {
        c.push_back(m[1].str() + "T" + relogio + m[2].str());
    } else if (std::regex_match(original, hora)) {
        c.push_back(relogio);
    } else {
        std::string texto = "T" + std::to_string(k) + " campo distinto do documento completo para as formas";
        while (texto.size() < original.size()) texto += " e mais texto";
        if (original.size() <= std::to_string(k).size()) {
            // Too short for the number: k in base 36.
            texto.clear();
            for (int n = k; texto.size() < original.size(); n /= 36)
                texto.insert(texto.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36]);
        }
        texto.resize(original.size());
        if (texto.back() == ' ') texto.back() = 'x';
        c.push_back(texto);
    }
    return c;
}

const TEsquemaFacetas& Facetas() {
    static const TEsquemaFacetas f({"tiposBasico_v4.00.xsd", "leiauteNFe_v4.00.xsd"});
    return f;
}

const TValidadorXSD& EsquemaProc() {
    static const TValidadorXSD esquema("procNFe_v4.00.xsd");
    return esquema;
}

std::unique_ptr<TNFe> LerXml(const std::string& xml) {
    auto nfe = std::make_unique<TNFe>();
    TNFeR r(*nfe);
    r.Leitor.Arquivo = xml;
    r.LerXml();
    return nfe;
}

// A field of the list told apart, and why.
struct TDiferenca {
    std::string xpath;
    std::string detalhe;
};
std::set<std::string> Nomeados(const std::vector<TDiferenca>& d) {
    std::set<std::string> s;
    for (const auto& x : d) s.insert(x.xpath);
    return s;
}
std::string Texto(const std::vector<TDiferenca>& d) {
    std::string s;
    for (const auto& x : d) s += x.xpath + ": " + x.detalhe + "\n";
    return s;
}

// What a form leaves out by its layout: the fields of the paths matching the pattern.
struct TForaDaForma {
    const char* forma;  // "XML", "INI", "TXT", or "*" for every form
    const char* padrao;
    const char* motivo;
};
constexpr TForaDaForma kForaDasFormas[] = {
    {"*", "/n:infRespTec/n:(idCSRT|hashCSRT)$", "the writer's own technical-responsible code and hash"},
    {"INI", "/n:(retirada|entrega)/n:(xNome|CEP|fone|email|IE)$", "places: the writer's keys end at UF"},
    {"INI", "/n:(retirada|entrega)/n:(cPais|xPais)$", "places: no country written, Brazil read"},
    {"INI", "/n:comb/n:ICMSCons/n:UFCons$", "a consumption group only with its base; the XML reader copies UFCons"},
    {"INI", "/n:imposto/n:PISST/", "PIS ST written only with a base above zero"},
    {"INI", "^//ds:Signature/", "no signature section"},
    {"INI", "^//n:infNFeSupl/", "no NFC-e supplement section"},
    {"INI", "^//n:protNFe/", "the protocol is written, never read"},
    // The 4.00 TXT layout: records whose group id is not the writer's (or that have none), and the
    // fields its records do not hold.
    {"TXT", "^//(ds:Signature|n:infNFeSupl|n:protNFe)/|^//n:infNFe/@", "outside the invoice's records"},
    {"TXT", "/n:(NFref|autXML|ICMSUFDest|obsItem|lacres|exporta|compra|infIntermed|infRespTec)(\\[[0-9]+\\])?/",
     "records of other group ids (BA, GA, NA, X33, ZA, ZB) or none"},
    {"TXT", "/n:comb/n:[^/]+$|/n:comb/n:(CIDE|origComb(\\[[0-9]+\\])?)/|/n:cana/n:[^/]+$",
     "records LA, LA07 and ZC of other group ids"},
    {"TXT", "/n:pag/n:vTroco$", "record YA09 of another group id"},
    {"TXT", "/n:prod/n:(CEST|NVE\\[[0-9]+\\]|cBarra|cBarraTrib)$", "I05a and I05c of other group ids; no bar codes"},
    {"TXT", "/n:(indSomaPISST|indSomaCOFINSST|indIntermed|tpAto|tpIntegra)$", "not in the records"},
    {"TXT", "/n:ICMSTot/n:(vFCPUFDest|vICMSUFDest|vICMSUFRemet)$", "W04c, W04e, W04g of other group ids"},
    {"TXT", "/n:ICMS/n:ICMS(02|15|53|61)/", "the single-phase groups came after the layout"},
    {"TXT", "/n:ICMS/n:ICMS[0-9]+/n:(vICMSSTDeson|motDesICMSST|pFCPDif|vFCPDif|vFCPEfet)$",
     "fields that came after the layout"},
    {"TXT", "/n:ICMS/n:ICMSPart/n:(vBCFCPST|pFCPST|vFCPST)$", "not in record N10a"},
};

bool ForaDaForma(const std::string& forma, const std::string& xpath) {
    for (const TForaDaForma& f : kForaDasFormas)
        if ((f.forma == forma || std::string(f.forma) == "*") && std::regex_search(xpath, std::regex(f.padrao)))
            return true;
    return false;
}

// Every field of the reader's list whose value differs between two models, but those the form
// leaves out.
std::vector<TDiferenca> Comparar(const std::string& forma, const TNFe& esperado, const TNFe& lido) {
    std::map<std::string, std::string> valores;
    for (const TCampoLido& c : CamposLidos(lido)) valores[c.xpath] = c.valor;
    std::vector<TDiferenca> d;
    std::set<std::string> vistos;
    for (const TCampoLido& c : CamposLidos(esperado)) {
        vistos.insert(c.xpath);
        if (ForaDaForma(forma, c.xpath)) continue;
        const auto it = valores.find(c.xpath);
        const std::string v = it == valores.end() ? "<ausente>" : it->second;
        if (v != c.valor) d.push_back({c.xpath, "<" + c.valor + "> lido <" + v + ">"});
    }
    for (const auto& [xpath, v] : valores)
        if (!vistos.count(xpath) && !ForaDaForma(forma, xpath)) d.push_back({xpath, "<ausente> lido <" + v + ">"});
    return d;
}

// The TXT records of the writer's layout: record name (upper case) -> its fields' tags.
std::map<std::string, std::vector<std::string>> RegistrosTXT() {
    std::map<std::string, std::vector<std::string>> registros;
    std::istringstream layout(ObterLayoutTXT("4.00"));
    for (std::string linha; std::getline(layout, linha);) {
        const auto fimMarca = linha.find('>');
        if (fimMarca == std::string::npos) continue;
        std::string registro = linha.substr(fimMarca + 1);
        registro.erase(0, registro.find_first_not_of(' '));
        while (!registro.empty() && (registro.back() == '\r' || registro.back() == '\n')) registro.pop_back();
        std::vector<std::string> partes;
        std::size_t i = 0;
        for (std::size_t barra; (barra = registro.find('|', i)) != std::string::npos; i = barra + 1)
            partes.push_back(registro.substr(i, barra - i));
        partes.push_back(registro.substr(i));
        std::vector<std::string> tags;
        for (std::size_t k = 1; k < partes.size(); ++k) {
            std::string t = partes[k];
            if (const auto p = t.find("\xC2\xA8"); p != std::string::npos) t.erase(p);
            tags.push_back(platform::text::upper(t));
        }
        registros.emplace(platform::text::upper(partes[0]), std::move(tags));
    }
    return registros;
}

std::string SemIndices(const std::string& xpath) { return std::regex_replace(xpath, std::regex("\\[[0-9]+\\]"), ""); }

// The TXT against the model it was written from. A record's fields are the layout's tags; the
// group a record stands for is learned from its values (they are distinct), and every field of
// the list below a group of that kind, whose tag the record carries, must be in that record.
std::vector<TDiferenca> CompararTXT(const std::string& txt, const TNFe& nfe, const std::string& xml) {
    const auto registros = RegistrosTXT();
    const TXml escrito(xml);
    struct TCampo {
        TCampoLido lido;
        std::string pai;  // XPath of the group, "*" steps named as written
        std::string tag;  // upper case
    };
    std::vector<TCampo> campos;
    for (TCampoLido& c : CamposLidos(nfe)) {
        // Only the groups written: the model holds defaults for the others.
        if (!escrito.No(c.xpath)) continue;
        std::string xpath = c.xpath;
        if (const auto estrela = xpath.find("/*/"); estrela != std::string::npos) {
            if (xmlNode* n = escrito.No(xpath); n && n->parent && n->parent->type == XML_ELEMENT_NODE)
                xpath.replace(estrela + 1, 1, "n:" + std::string(reinterpret_cast<const char*>(n->parent->name)));
        }
        if (ForaDaForma("TXT", xpath)) continue;
        std::string pai = xpath.substr(0, xpath.rfind('/'));
        campos.push_back({std::move(c), std::move(pai), platform::text::upper(Passo(xpath))});
    }
    const auto vazio = [](const TCampoLido& c) {
        return c.valor.empty() || (c.modo == TModoComparacao::Numero && std::strtod(c.valor.c_str(), nullptr) == 0);
    };

    // Each record line: its name, values by tag, and the group its values come from.
    struct TLinha {
        std::string registro;
        std::map<std::string, std::string> valores;
        std::string pai;
    };
    std::vector<TLinha> linhas;
    std::vector<TDiferenca> d;
    std::size_t cursor = 0;
    std::istringstream texto(txt);
    for (std::string linha; std::getline(texto, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.empty()) continue;
        std::vector<std::string> partes;
        std::size_t i = 0;
        for (std::size_t barra; (barra = linha.find('|', i)) != std::string::npos; i = barra + 1)
            partes.push_back(linha.substr(i, barra - i));
        partes.push_back(linha.substr(i));
        const std::string nome = platform::text::upper(partes[0]);
        if (nome == "A") continue;  // the document's Id
        const auto modelo = registros.find(nome);
        if (modelo == registros.end() || modelo->second.size() + 1 != partes.size()) {
            d.push_back({"TXT " + partes[0], "registro fora do leiaute: " + linha});
            continue;
        }
        // The group most of the record's values belong to; a tie (codes) goes to the group next in
        // the document's order, which the records follow.
        TLinha l{nome, {}, {}};
        struct TVoto {
            int votos = 0;
            std::size_t proximo = std::string::npos;  // first matching field from the cursor on
        };
        std::map<std::string, TVoto> votos;
        for (std::size_t k = 0; k < modelo->second.size(); ++k) {
            const std::string& tag = modelo->second[k];
            const std::string& v = partes[k + 1];
            l.valores[tag] = v;
            if (v.empty()) continue;
            for (std::size_t j = 0; j < campos.size(); ++j) {
                const TCampo& c = campos[j];
                if (c.tag != tag || vazio(c.lido) || !Iguais(c.lido, v)) continue;
                TVoto& voto = votos[c.pai];
                ++voto.votos;
                if (j >= cursor) voto.proximo = std::min(voto.proximo, j);
            }
        }
        const TVoto* escolhido = nullptr;
        for (const auto& [pai, voto] : votos)
            if (!escolhido || voto.votos > escolhido->votos ||
                (voto.votos == escolhido->votos && voto.proximo < escolhido->proximo)) {
                escolhido = &voto;
                l.pai = pai;
            }
        if (escolhido && escolhido->proximo != std::string::npos) cursor = escolhido->proximo + 1;
        const bool semValores = std::all_of(l.valores.begin(), l.valores.end(), [](const auto& v) {
            return v.second.empty() || std::regex_match(v.second, std::regex("0+(\\.0+)?"));
        });
        if (l.pai.empty() && !semValores) {
            d.push_back({"TXT " + partes[0], "nenhum valor do documento: " + linha});
            continue;
        }
        if (l.pai.empty()) continue;
        linhas.push_back(std::move(l));
    }

    // The kinds of group each record stands for.
    std::map<std::string, std::set<std::string>> tipos;
    for (const TLinha& l : linhas) tipos[l.registro].insert(SemIndices(l.pai));
    for (const TCampo& c : campos) {
        if (vazio(c.lido)) continue;
        const std::string tipo = SemIndices(c.pai);
        bool levado = false;
        for (const auto& [registro, grupos] : tipos) {
            const auto& tags = registros.at(registro);
            if (!grupos.count(tipo) || std::find(tags.begin(), tags.end(), c.tag) == tags.end()) continue;
            levado = true;
            const auto linha = std::find_if(linhas.begin(), linhas.end(),
                                            [&](const TLinha& l) { return l.registro == registro && l.pai == c.pai; });
            if (linha == linhas.end()) d.push_back({c.lido.xpath, "registro " + registro + " ausente do TXT"});
            else if (!Iguais(c.lido, linha->valores.at(c.tag)))
                d.push_back({c.lido.xpath,
                             "<" + c.lido.valor + "> no TXT " + registro + " <" + linha->valores.at(c.tag) + ">"});
        }
        if (!levado) d.push_back({c.lido.xpath, "<" + c.lido.valor + "> em nenhum registro do TXT"});
    }
    return d;
}

// Tags the writer's alerts name ("ID:C05/xLgr(...)") and elements the schema refuses.
std::set<std::string> Recusados(const std::vector<std::string>& alertas, const std::string& errosEsquema) {
    std::set<std::string> tags;
    static const std::regex alerta("ID:[^/]*/([^(]+)\\("), elemento("Element '\\{[^}]*\\}([^']+)'");
    for (const std::string& a : alertas)
        for (std::sregex_iterator it(a.begin(), a.end(), alerta), fim; it != fim; ++it) tags.insert((*it)[1]);
    for (std::sregex_iterator it(errosEsquema.begin(), errosEsquema.end(), elemento), fim; it != fim; ++it)
        tags.insert((*it)[1]);
    return tags;
}

// The complete document of the reader's tests in the production environment (a test environment
// puts a fixed text in the recipient's name) and with LPG as its fuel (only LPG carries pGLP, pGNn,
// pGNi and vPart), every element of the reader's list given the most
// distinct value of its shape that the schema's facets take. Codes (enumerations), the values
// that choose the writer's path (the country the address's form, the ANP code the LPG fields),
// attributes and the signature keep theirs; a value the writer alerts on or the whole schema
// refuses (check digits, table codes) goes back to the original.
struct TDocumentoDistinto {
    std::unique_ptr<TNFe> nfe;  // read from the text and written once (access key and cDV set)
    std::string xml;            // the writer's text
    std::vector<std::string> alertas;
    std::string original;                        // the base before its values were changed
    std::vector<std::string> alertasDoOriginal;  // dates of the fixture now out of range
    std::string errosEsquema;
};

std::vector<std::string> Alertas(const std::string& xml) {
    auto nfe = LerXml(xml);
    TNFeW w(*nfe);
    w.GerarXml();
    return w.Gerador.ListaDeAlertas;
}

TDocumentoDistinto Distinguir(const std::string& base) {
    TDocumentoDistinto r;
    TXml editavel(base);
    TXml::Mudar(editavel.No("//n:infNFe/n:ide/n:tpAmb"), "1");
    if (xmlNode* anp = editavel.No("//n:infNFe/n:det/n:prod/n:comb/n:cProdANP")) TXml::Mudar(anp, "210203001");
    const std::string original = editavel.Texto();
    r.original = original;
    r.alertasDoOriginal = Alertas(original);
    struct TMudado {
        xmlNode* no;
        std::string tag, original;
        bool devolvido = false;
    };
    std::vector<TMudado> mudados;
    const auto lista = CamposLidos(*LerXml(original));
    for (std::size_t k = 0; k < lista.size(); ++k) {
        xmlNode* n = editavel.No(lista[k].xpath);
        if (!n || !TXml::Folha(n) || !n->ns ||
            std::string(reinterpret_cast<const char*>(n->ns->href)) != "http://www.portalfiscal.inf.br/nfe")
            continue;
        const std::string tag = reinterpret_cast<const char*>(n->name);
        const std::string valor = TXml::Texto(n);
        if (valor.empty() || tag == "cPais" || tag == "cProdANP") continue;
        std::string pai = reinterpret_cast<const char*>(n->parent->name);
        if (Facetas().Declaracoes(tag, pai) == 0) pai.clear();
        if (Facetas().Declaracoes(tag, pai) == 0 || Facetas().Enumerado(tag, pai)) continue;
        for (const std::string& c : Candidatos(valor, static_cast<int>(k) + 1)) {
            if (!Facetas().Aceita(tag, c, pai)) continue;
            TXml::Mudar(n, c);
            mudados.push_back({n, tag, valor});
            break;
        }
    }
    for (int volta = 0; volta < 10; ++volta) {
        r.nfe = LerXml(editavel.Texto());
        TNFeW w(*r.nfe);
        w.GerarXml();
        r.xml = w.Gerador.ArquivoFormatoXML;
        r.alertas = w.Gerador.ListaDeAlertas;
        r.errosEsquema = EsquemaProc().Erros(r.xml);
        const std::set<std::string> recusados = Recusados(r.alertas, r.errosEsquema);
        bool devolveu = false;
        for (TMudado& m : mudados) {
            if (m.devolvido || !recusados.count(m.tag)) continue;
            TXml::Mudar(m.no, m.original);
            m.devolvido = devolveu = true;
        }
        if (!devolveu) break;
    }
    return r;
}

// Written by our writer from the model: an item per tax situation of the issuer's regime, every
// ICMS value filled, PIS, COFINS and IPI going round their groups.
std::string DocumentoDeSituacoes(bool simples) {
    using platform::Currency;
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe);
    const auto C = [](double v) { return Currency::fromDouble(v); };
    using enum TpcnCSTIcms;
    using enum TpcnCSOSNIcms;
    const std::vector<TpcnCSTIcms> csts = {cst00,    cst10, cst20, cst30, cst40,     cst41,     cst50,
                                           cst51,    cst60, cst70, cst90, cstPart10, cstPart90, cstRep41,
                                           cstRep60, cst02, cst15, cst53, cst61};
    const std::vector<TpcnCSOSNIcms> csosns = {csosn101, csosn102, csosn103, csosn201, csosn202,
                                               csosn203, csosn300, csosn400, csosn500, csosn900};
    if (simples) nfe.Emit.CRT = TpcnCRT::crtSimplesNacional;
    const std::size_t itens = simples ? csosns.size() : csts.size();
    for (std::size_t k = 0; k < itens; ++k) {
        TDetCollectionItem& det = k == 0 ? nfe.Det[0] : AdicionarItem(nfe);
        TImposto& im = det.Imposto;
        PreencherICMSCompleto(im.ICMS);
        if (simples) im.ICMS.CSOSN = csosns[k];
        else im.ICMS.CST = csts[k];
        switch (k % 4) {
            case 0:
                im.PIS.CST = TpcnCstPis::pis01, im.PIS.vBC = C(100), im.PIS.pPIS = C(1.65), im.PIS.vPIS = C(1.65);
                im.COFINS.CST = TpcnCstCofins::cof01, im.COFINS.vBC = C(100), im.COFINS.pCOFINS = C(7.6);
                im.COFINS.vCOFINS = C(7.6);
                break;
            case 1:
                im.PIS.CST = TpcnCstPis::pis03, im.PIS.qBCProd = C(10), im.PIS.vAliqProd = C(0.5), im.PIS.vPIS = C(5);
                im.COFINS.CST = TpcnCstCofins::cof03, im.COFINS.qBCProd = C(10), im.COFINS.vAliqProd = C(0.7);
                im.COFINS.vCOFINS = C(7);
                break;
            case 2:
                im.PIS.CST = TpcnCstPis::pis04;
                im.COFINS.CST = TpcnCstCofins::cof06;
                break;
            default:
                im.PIS.CST = TpcnCstPis::pis99, im.PIS.vBC = C(50), im.PIS.pPIS = C(2), im.PIS.vPIS = C(1);
                im.COFINS.CST = TpcnCstCofins::cof99, im.COFINS.vBC = C(50), im.COFINS.pCOFINS = C(3);
                im.COFINS.vCOFINS = C(1.5);
        }
        im.IPI.cEnq = "999";
        if (k % 2 == 0) im.IPI.CST = TpcnCstIpi::ipi50, im.IPI.vBC = C(100), im.IPI.pIPI = C(5), im.IPI.vIPI = C(5);
        else im.IPI.CST = TpcnCstIpi::ipi53;
    }
    Assinar(nfe);
    TNFeW chave(nfe);
    chave.GerarXml();
    PreencherProtocolo(nfe);
    TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

// The complete document of the reader's tests, and our writer's documents of tax situations.
const std::vector<std::string>& Bases() {
    static const std::vector<std::string> bases = {"Completo", "SituacoesICMS", "SituacoesSimples"};
    return bases;
}

const TDocumentoDistinto& Documento(const std::string& base = "Completo") {
    static std::map<std::string, TDocumentoDistinto> documentos;
    auto it = documentos.find(base);
    if (it == documentos.end())
        it = documentos
                 .emplace(base, Distinguir(base == "Completo"        ? DocumentoCompleto()
                                           : base == "SituacoesICMS" ? DocumentoDeSituacoes(false)
                                                                     : DocumentoDeSituacoes(true)))
                 .first;
    return it->second;
}

const TConfiguracaoNFeIni kConfiguracao{};

std::unique_ptr<TNFe> LerIni(const std::string& ini) {
    auto nfe = std::make_unique<TNFe>();
    LerArqIni(*nfe, ini, kConfiguracao);
    TNFeW w(*nfe);  // the key, as the note generates it after reading
    w.GerarXml();
    return nfe;
}

std::string EscreverTXT(TNFe& nfe) {
    TNFeW w(nfe);
    w.Opcoes.GerarTXTSimultaneamente = true;
    w.GerarXml();
    return w.Gerador.ArquivoFormatoTXT;
}

std::vector<TDiferenca> DiferencasXML(const std::string& xml, const std::string& base = "Completo") {
    return Comparar("XML", *Documento(base).nfe, *LerXml(xml));
}
std::vector<TDiferenca> DiferencasIni(const std::string& ini, const std::string& base = "Completo") {
    return Comparar("INI", *Documento(base).nfe, *LerIni(ini));
}
std::vector<TDiferenca> DiferencasTXT(const std::string& txt, const std::string& base = "Completo") {
    return CompararTXT(txt, *Documento(base).nfe, Documento(base).xml);
}

class FormasNFe : public ::testing::TestWithParam<std::string> {
protected:
    const TDocumentoDistinto& doc = Documento(GetParam());
};

TEST_P(FormasNFe, DocumentHoldsDistinctLegalValues) {
    EXPECT_EQ(doc.errosEsquema, "");
    std::string alertas;
    for (const auto& a : doc.alertas)
        if (std::find(doc.alertasDoOriginal.begin(), doc.alertasDoOriginal.end(), a) == doc.alertasDoOriginal.end())
            alertas += a + "\n";
    EXPECT_EQ(alertas, "");
    // Distinct: two fields of the list share a value only when both kept the fixture's (codes and
    // the values of check digits and tables), or when it has one or two characters.
    std::map<std::string, int> doOriginal;
    for (const TCampoLido& c : CamposLidos(*LerXml(doc.original))) ++doOriginal[c.valor];
    std::map<std::string, std::vector<std::string>> donos;
    for (const TCampoLido& c : CamposLidos(*doc.nfe)) donos[c.valor].push_back(c.xpath);
    std::string repetidos;
    for (const auto& [valor, xpaths] : donos)
        if (xpaths.size() > 1 && valor.size() > 2 && !doOriginal.count(valor))
            repetidos += valor + ": " + xpaths.front() + " " + xpaths.back() + "\n";
    EXPECT_EQ(repetidos, "");
}

// The list is the guard's: every element of text and every attribute the writer wrote is a field
// of it (the signature's algorithm names aside).
TEST_P(FormasNFe, EveryWrittenFieldIsInTheReadersList) {
    const TXml xml(doc.xml);
    std::set<const xmlNode*> listados;
    for (const TCampoLido& c : CamposLidos(*doc.nfe))
        if (const xmlNode* n = xml.No(c.xpath)) listados.insert(n);
    std::string fora;
    const std::function<void(xmlNode*, const std::string&)> visitar = [&](xmlNode* n, const std::string& caminho) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            const std::string aqui = caminho + "/" + reinterpret_cast<const char*>(n->name);
            if (n->ns && std::string(reinterpret_cast<const char*>(n->ns->href)).ends_with("xmldsig#")) {
                if (TXml::Folha(n) && !TXml::Texto(n).empty() && !listados.count(n)) fora += aqui + "\n";
                visitar(n->children, aqui);
                continue;
            }
            for (xmlAttr* a = n->properties; a; a = a->next) {
                const std::string nome = reinterpret_cast<const char*>(a->name);
                // The envelopes' versions are infNFe's.
                if (nome != "versao" && !listados.count(reinterpret_cast<const xmlNode*>(a)))
                    fora += aqui + "/@" + nome + "\n";
            }
            if (TXml::Folha(n) && !listados.count(n)) fora += aqui + "\n";
            visitar(n->children, aqui);
        }
    };
    visitar(xmlDocGetRootElement(xml.Doc()), "");
    EXPECT_EQ(fora, "");
}

TEST_P(FormasNFe, XmlReadBackGivesEveryField) { EXPECT_EQ(Texto(DiferencasXML(doc.xml, GetParam())), ""); }

TEST_P(FormasNFe, IniReadBackGivesEveryField) {
    EXPECT_EQ(Texto(DiferencasIni(GerarNFeIni(*doc.nfe, kConfiguracao), GetParam())), "");
}

TEST_P(FormasNFe, TxtCarriesEveryFieldOfItsRecords) {
    EXPECT_EQ(Texto(DiferencasTXT(EscreverTXT(*doc.nfe), GetParam())), "");
}

INSTANTIATE_TEST_SUITE_P(Bases, FormasNFe, ::testing::ValuesIn(Bases()), [](const auto& caso) { return caso.param; });

// One field taken out of one written form: the comparison of that form names it, and only it.
struct TRetirada {
    const char* forma;  // "XML", "INI" or "TXT"
    const char* xpath;
};

void PrintTo(const TRetirada& r, std::ostream* os) { *os << r.forma << " " << r.xpath; }

class FormasNFeRetirada : public ::testing::TestWithParam<TRetirada> {};

TEST_P(FormasNFeRetirada, FieldTakenOutOfAFormIsNamed) {
    const TRetirada& r = GetParam();
    const TDocumentoDistinto& doc = Documento();
    TXml xml(doc.xml);
    xmlNode* no = xml.No(r.xpath);
    ASSERT_NE(no, nullptr) << r.xpath;
    const std::string valor = TXml::Texto(no);
    std::vector<TDiferenca> d;
    const std::string forma = r.forma;
    if (forma == "XML") {
        TXml::Remover(no);
        d = DiferencasXML(xml.Texto());
    } else {
        // The text forms: the one field holding the value (values are distinct) left empty.
        std::string texto = forma == "INI" ? GerarNFeIni(*doc.nfe, kConfiguracao) : EscreverTXT(*doc.nfe);
        const std::string inicio = forma == "INI" ? "=" : "|";
        std::vector<std::size_t> achados;
        for (auto p = texto.find(inicio + valor); p != std::string::npos; p = texto.find(inicio + valor, p + 1)) {
            const std::size_t fim = p + 1 + valor.size();
            if (fim == texto.size() || texto[fim] == '\r' || (forma == "TXT" && texto[fim] == '|'))
                achados.push_back(p);
        }
        ASSERT_EQ(achados.size(), 1u) << valor;
        texto.erase(achados.front() + 1, valor.size());
        d = forma == "INI" ? DiferencasIni(texto) : DiferencasTXT(texto);
    }
    EXPECT_EQ(Nomeados(d), std::set<std::string>{r.xpath}) << Texto(d);
}

INSTANTIATE_TEST_SUITE_P(Formas, FormasNFeRetirada,
                         ::testing::Values(TRetirada{"XML", "//n:infNFe/n:emit/n:enderEmit/n:xCpl"},
                                           TRetirada{"XML", "//n:infNFe/n:det[3]/n:prod/n:xProd"},
                                           TRetirada{"XML", "//n:infNFe/n:transp/n:transporta/n:xNome"},
                                           TRetirada{"INI", "//n:infNFe/n:emit/n:enderEmit/n:xCpl"},
                                           TRetirada{"INI", "//n:infNFe/n:det[3]/n:prod/n:xProd"},
                                           TRetirada{"INI", "//n:infNFe/n:transp/n:transporta/n:xNome"},
                                           TRetirada{"TXT", "//n:infNFe/n:emit/n:enderEmit/n:xCpl"},
                                           TRetirada{"TXT", "//n:infNFe/n:det[3]/n:prod/n:xProd"},
                                           TRetirada{"TXT", "//n:infNFe/n:transp/n:transporta/n:xNome"},
                                           TRetirada{"XML", "//n:infNFe/n:cobr/n:dup[2]/n:vDup"},
                                           TRetirada{"TXT", "//n:infNFe/n:cobr/n:dup[2]/n:vDup"},
                                           TRetirada{"XML", "//n:infNFe/n:det[1]/n:prod/n:rastro[1]/n:dVal"},
                                           TRetirada{"TXT", "//n:infNFe/n:det[1]/n:prod/n:rastro[1]/n:dVal"}),
                         [](const auto& caso) {
                             std::string nome =
                                 std::string(caso.param.forma) + Passo(caso.param.xpath) + std::to_string(caso.index);
                             return nome;
                         });

}  // namespace
