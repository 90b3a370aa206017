/*
 * Loads the NF-e schema files with libxml2 and answers questions about the codes and patterns they
 * allow. The constructor of TEsquemaFacetas indexes the named simple types of all given files,
 * then walks them again to record each simple-typed element with its chain of restriction steps;
 * the queries read only those two indexes. Apart from that class, two functions parse a text, and
 * one of them also validates it against a small schema built in memory. Both gather libxml2's
 * messages in a string and return it empty on success.
 */
#include "EsquemaNFe.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace nfetest {

std::filesystem::path PastaEsquemas() { return std::filesystem::path(ERP_SHARED_REF) / "nfe-schemas" / "PL_009_V4"; }

namespace {

struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct RegexpDeleter {
    void operator()(xmlRegexp* r) const { xmlRegFreeRegexp(r); }
};

// A missing attribute and an empty one both give "". xmlGetProp hands over an allocated copy, so
// it is freed here.
std::string Atributo(xmlNode* n, const char* nome) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
    if (!v) return {};
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// Compares the local name only, so the prefix a schema file binds to XML Schema does not matter.
bool Eh(xmlNode* n, const char* local) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(local));
}

// "xs:string" gives "string"; "TDec_1302" comes back unchanged.
std::string SemPrefixo(const std::string& s) {
    auto p = s.find(':');
    return p == std::string::npos ? s : s.substr(p + 1);
}

// One restriction step: values in the enumerations (when any) and matching one pattern (when any).
struct Nivel {
    std::set<std::string> enumeracoes;
    std::vector<std::unique_ptr<xmlRegexp, RegexpDeleter>> padroes;
};

struct Declaracao {
    std::string ancestrais;  // "|a|b|" names of enclosing elements
    // Base type first. A value must pass every step.
    std::vector<std::shared_ptr<Nivel>> niveis;
};

// Error callback for libxml2; ctx must point to a std::string. It appends because one message may
// arrive in several calls, and each piece is cut at 1023 characters.
void Coletar(void* ctx, const char* formato, ...) {
    char buf[1024];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(buf, sizeof buf, formato, args);
    va_end(args);
    *static_cast<std::string*>(ctx) += buf;
}

// The caller owns the returned document, null when the text is not well-formed.
xmlDoc* Analisar(const std::string& xml, std::string& erros) {
    xmlSetGenericErrorFunc(&erros, Coletar);
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "teste.xml", "UTF-8", XML_PARSE_NONET);
    // The handler holds a pointer to the caller's string, so it must be reset before that string
    // goes out of scope.
    xmlSetGenericErrorFunc(nullptr, nullptr);
    return doc;
}

}  // namespace

std::string ErroDeAnalise(const std::string& xml) {
    std::string erros;
    std::unique_ptr<xmlDoc, DocDeleter> doc(Analisar(xml, erros));
    if (!doc) return erros.empty() ? "malformado" : erros;
    return {};
}

std::string ValidarTiposBasicos(const std::string& xml) {
    const std::string esquema =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"http://www.portalfiscal.inf.br/nfe\""
        " targetNamespace=\"http://www.portalfiscal.inf.br/nfe\" elementFormDefault=\"qualified\">"
        "<xs:include schemaLocation=\"" +
        (PastaEsquemas() / "tiposBasico_v4.00.xsd").string() +
        "\"/>"
        "<xs:element name=\"teste\"><xs:complexType><xs:choice minOccurs=\"0\" maxOccurs=\"unbounded\">"
        "<xs:element name=\"dec\" type=\"TDec_1302\"/><xs:element name=\"texto\" type=\"TString\"/>"
        "<xs:element name=\"dataHora\" type=\"TDateTimeUTC\"/>"
        "</xs:choice></xs:complexType></xs:element></xs:schema>";
    // Messages about the schema itself are not collected here; a schema that does not parse gives
    // the fixed text below.
    std::string erros;
    xmlSchemaParserCtxt* pctx = xmlSchemaNewMemParserCtxt(esquema.data(), static_cast<int>(esquema.size()));
    xmlSchema* schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema) return "esquema ilegível";
    std::unique_ptr<xmlDoc, DocDeleter> doc(Analisar(xml, erros));
    if (!doc) {
        xmlSchemaFree(schema);
        return erros.empty() ? "malformado" : erros;
    }
    xmlSchemaValidCtxt* vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(vctx, Coletar, Coletar, &erros);
    // Zero means valid; a positive code (invalid document) and -1 (internal error) both count as
    // failure.
    int r = xmlSchemaValidateDoc(vctx, doc.get());
    xmlSchemaFreeValidCtxt(vctx);
    xmlSchemaFree(schema);
    if (r == 0) return {};
    return erros.empty() ? "inválido" : erros;
}

struct TEsquemaFacetas::Impl {
    // Owns the nodes that tipos points into, so the documents must live as long as the index.
    std::vector<std::unique_ptr<xmlDoc, DocDeleter>> docs;
    std::map<std::string, xmlNode*> tipos;
    // A multimap, since the same element name can be declared under several parents with different
    // types.
    std::multimap<std::string, Declaracao> elementos;

    // Walks siblings and children at any depth. When two types share a name, the last one read
    // wins.
    void ColetarTipos(xmlNode* n) {
        for (xmlNode* c = n; c; c = c->next) {
            if (Eh(c, "simpleType") && !Atributo(c, "name").empty()) tipos[Atributo(c, "name")] = c;
            ColetarTipos(c->children);
        }
    }

    // Restriction chain of a simpleType node, base first; false when it is not a restriction.
    bool Niveis(xmlNode* simpleType, std::vector<std::shared_ptr<Nivel>>& out, int profundidade = 0) {
        // Stops a chain of types that refers back to itself.
        if (profundidade > 10) return false;
        for (xmlNode* r = simpleType->children; r; r = r->next) {
            if (!Eh(r, "restriction")) continue;
            std::string base = SemPrefixo(Atributo(r, "base"));
            // A base not in the index, such as the built-in xs:string, adds no step and is not
            // checked. A known base goes into the list before its derived type; if it fails,
            // nothing is added.
            if (auto it = tipos.find(base); it != tipos.end() && !Niveis(it->second, out, profundidade + 1))
                return false;
            auto nivel = std::make_shared<Nivel>();
            for (xmlNode* f = r->children; f; f = f->next) {
                if (Eh(f, "enumeration")) nivel->enumeracoes.insert(Atributo(f, "value"));
                if (Eh(f, "pattern")) {
                    std::string p = Atributo(f, "value");
                    xmlRegexp* re = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(p.c_str()));
                    if (!re) throw std::runtime_error("padrão inválido no esquema: " + p);
                    nivel->padroes.emplace_back(re);
                }
            }
            out.push_back(std::move(nivel));
            return true;
        }
        return false;
    }

    // The path grows only at named elements: prod inside det inside infNFe gets "|infNFe|det|".
    // References to complex types are not followed, so elements of a named complexType start from
    // the place where that type is written.
    void ColetarElementos(xmlNode* n, const std::string& ancestrais) {
        for (xmlNode* c = n; c; c = c->next) {
            std::string abaixo = ancestrais;
            if (Eh(c, "element") && !Atributo(c, "name").empty()) {
                std::string nome = Atributo(c, "name");
                Declaracao d;
                d.ancestrais = ancestrais;
                bool simples = false;
                std::string tipo = SemPrefixo(Atributo(c, "type"));
                if (auto it = tipos.find(tipo); it != tipos.end()) simples = Niveis(it->second, d.niveis);
                for (xmlNode* st = c->children; st && !simples; st = st->next)
                    if (Eh(st, "simpleType")) simples = Niveis(st, d.niveis);
                // Elements of complex or built-in type are not recorded, yet their names still
                // extend the path of what they contain.
                if (simples) elementos.emplace(nome, std::move(d));
                abaixo += nome + "|";
            }
            ColetarElementos(c->children, abaixo);
        }
    }

    // Patterns of one step are alternatives, while separate steps must all hold, as in XML Schema.
    // Other facets, such as lengths, are not looked at, so a type with only those accepts any
    // value.
    static bool Aceita(const Declaracao& d, std::string_view valor) {
        std::string v(valor);
        for (const auto& nivel : d.niveis) {
            if (!nivel->enumeracoes.empty() && !nivel->enumeracoes.count(v)) return false;
            if (!nivel->padroes.empty()) {
                bool algum = false;
                for (const auto& re : nivel->padroes)
                    if (xmlRegexpExec(re.get(), reinterpret_cast<const xmlChar*>(v.c_str())) == 1) algum = true;
                if (!algum) return false;
            }
        }
        return true;
    }

    // The bar is put only in front, so "ICMS" finds both "|ICMS|" and "|ICMS00|", but not
    // "|xICMS|".
    static bool DentroDe(const Declaracao& d, std::string_view ancestral) {
        return ancestral.empty() || d.ancestrais.find("|" + std::string(ancestral)) != std::string::npos;
    }
};

TEsquemaFacetas::TEsquemaFacetas(const std::vector<std::string>& arquivos) : impl_(std::make_unique<Impl>()) {
    for (const auto& a : arquivos) {
        auto caminho = (PastaEsquemas() / a).string();
        xmlDoc* doc = xmlReadFile(caminho.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        if (!doc) throw std::runtime_error("esquema ilegível: " + caminho);
        impl_->docs.emplace_back(doc);
        impl_->ColetarTipos(xmlDocGetRootElement(doc));
    }
    // Runs after all files are indexed, because an element in one file may use a type defined in
    // another, whatever their order.
    for (const auto& d : impl_->docs) impl_->ColetarElementos(xmlDocGetRootElement(d.get()), "|");
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
TEsquemaFacetas::~TEsquemaFacetas() = default;

int TEsquemaFacetas::Declaracoes(std::string_view elemento, std::string_view ancestral) const {
    int n = 0;
    auto [a, b] = impl_->elementos.equal_range(std::string(elemento));
    for (auto it = a; it != b; ++it)
        if (Impl::DentroDe(it->second, ancestral)) ++n;
    return n;
}

// One accepting declaration is enough; an unknown element name gives an empty range and so false.
bool TEsquemaFacetas::Aceita(std::string_view elemento, std::string_view valor, std::string_view ancestral) const {
    auto [a, b] = impl_->elementos.equal_range(std::string(elemento));
    for (auto it = a; it != b; ++it)
        if (Impl::DentroDe(it->second, ancestral) && Impl::Aceita(it->second, valor)) return true;
    return false;
}

bool TEsquemaFacetas::Enumerado(std::string_view elemento, std::string_view ancestral) const {
    auto [a, b] = impl_->elementos.equal_range(std::string(elemento));
    for (auto it = a; it != b; ++it)
        if (Impl::DentroDe(it->second, ancestral))
            for (const auto& nivel : it->second.niveis)
                if (!nivel->enumeracoes.empty()) return true;
    return false;
}

// An unknown type, or one that is not a restriction, gives an empty list. Values come sorted as
// text, not in schema order.
std::vector<std::string> TEsquemaFacetas::Enumeracoes(std::string_view tipo) const {
    std::vector<std::string> out;
    auto it = impl_->tipos.find(std::string(tipo));
    if (it == impl_->tipos.end()) return out;
    std::vector<std::shared_ptr<Nivel>> niveis;
    if (impl_->Niveis(it->second, niveis) && !niveis.empty())
        out.assign(niveis.back()->enumeracoes.begin(), niveis.back()->enumeracoes.end());
    return out;
}

}  // namespace nfetest
