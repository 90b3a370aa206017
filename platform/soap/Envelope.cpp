/*
 * Turns SOAP 1.1 request text into a DecodedCall and writes the reply and fault envelopes.
 * decodeEnvelope checks the size, has libxml2 build a tree through parse(), walks from Envelope to
 * Body to the operation's element, and copies names and texts out before the tree is freed. The
 * parses of one thread share a parser context, whose handlers stop at a document type declaration
 * and report it through a ParseGuard. The encoders use no XML library: they join fixed envelope
 * text with escaped values.
 */
#include "platform/soap/Envelope.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/soap/XmlText.h"

namespace platform::soap {

// An exact match wins over an earlier one that differs in case, hence the two passes. The pointer
// leads into elements, so it holds only while that list lives unchanged.
const std::pair<std::string, std::optional<std::string>>* DecodedCall::element(std::string_view name) const {
    for (const auto& e : elements) {
        if (e.first == name) return &e;
    }
    for (const auto& e : elements) {
        if (text::equalsIgnoreCase(e.first, name)) return &e;
    }
    return nullptr;
}

namespace {

struct ContextDeleter {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct DocumentDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct XmlCharDeleter {
    void operator()(xmlChar* s) const { xmlFree(s); }
};

// Lives on parse()'s stack and is reached from the C handler through the context's _private
// pointer.
struct ParseGuard {
    bool sawDtd = false;
};

// Any document type declaration stops the parse before its first declaration is read.
void refuseSubset(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxt*>(userData);
    // The flag goes up before the stop, because a stopped parse would otherwise look like
    // malformed XML to parse().
    static_cast<ParseGuard*>(ctxt->_private)->sawDtd = true;
    xmlStopParser(ctxt);
}

xmlParserInput* refuseEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

void quietErrors(void*, xmlError*) {}

[[noreturn]] void invalid(const std::string& why) { throw Exception("Envelope SOAP inválido: " + why); }

std::string_view view(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : ""; }

bool isElement(const xmlNode* node, std::string_view localName, std::string_view ns) {
    return node && node->type == XML_ELEMENT_NODE && view(node->name) == localName &&
           view(node->ns ? node->ns->href : nullptr) == ns;
}

// Starts at the node given, not after it, so a loop steps on with firstElement(n->next); comments
// and the text between elements are skipped.
const xmlNode* firstElement(const xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) return node;
    }
    return nullptr;
}

// An empty ns accepts the attribute in any namespace. A missing attribute and an empty one both
// give "".
std::string attribute(const xmlNode* node, const char* name, std::string_view ns) {
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (view(a->name) == name && (ns.empty() || view(a->ns ? a->ns->href : nullptr) == ns)) {
            std::unique_ptr<xmlChar, XmlCharDeleter> value(xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a)));
            return std::string(view(value.get()));
        }
    }
    return {};
}

// Joins the text of all descendants, so an element holding 1 and then a child holding 2 gives
// "12".
std::string content(const xmlNode* node) {
    std::unique_ptr<xmlChar, XmlCharDeleter> value(xmlNodeGetContent(node));
    return std::string(view(value.get()));
}

// SOAP encoding lets a value stand apart in the body, referred to by href="#id".
const xmlNode* resolveReference(const xmlNode* element, const xmlNode* body) {
    const std::string href = attribute(element, "href", "");
    // An element without href, with a bare "#" or with a reference outside this document stands
    // for itself, as does one whose id is not found below.
    if (href.size() < 2 || href.front() != '#') return element;
    const std::string_view id = std::string_view(href).substr(1);
    // Looks only at the direct children of Body and takes one step: an href on the element found
    // is not followed.
    for (const xmlNode* n = firstElement(body->children); n; n = firstElement(n->next)) {
        if (attribute(n, "id", "") == id) return n;
    }
    return element;
}

// One parser context per thread, reset for every parse: creating and freeing a context takes
// libxml2's global dictionary lock several times, which serialises the request threads.
xmlParserCtxt& threadContext() {
    thread_local std::unique_ptr<xmlParserCtxt, ContextDeleter> context;
    if (!context) {
        // libxml2 makes its global state on first use; request threads doing that at once each
        // make a global lock of their own (one is lost, and they lock different ones).
        [[maybe_unused]] static const bool initialised = (xmlInitParser(), true);
        context.reset(xmlNewParserCtxt());
        if (!context) throw Exception("Envelope SOAP inválido: sem memória para o analisador XML");
        context->sax->internalSubset = refuseSubset;
        context->sax->externalSubset = refuseSubset;
        context->sax->resolveEntity = refuseEntity;
        context->sax->serror = quietErrors;
    }
    return *context;
}

std::unique_ptr<xmlDoc, DocumentDeleter> parse(std::string_view body) {
    xmlParserCtxt* ctxt = &threadContext();
    ParseGuard guard;
    ctxt->_private = &guard;
    // No entity substitution, no DTD loading, no network; the default depth and size limits stay.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NODICT;
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlCtxtReadMemory(ctxt, body.data(), static_cast<int>(body.size()), nullptr, nullptr, options));
    // The context outlives this call, so it must not keep a pointer to the local guard.
    ctxt->_private = nullptr;
    // Comes before the test for well-formedness, since a parse stopped at a DTD fails that test
    // too and would get the wrong message.
    if (guard.sawDtd || (doc && (doc->intSubset || doc->extSubset))) invalid("DTD não é permitido");
    if (!doc || !ctxt->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(ctxt);
        std::string why = "XML malformado";
        if (error && error->message) {
            why += " (linha " + std::to_string(error->line) + "): " + text::trim(error->message);
        }
        invalid(why);
    }
    return doc;
}

}  // namespace

DecodedCall decodeEnvelope(std::string_view body) {
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) invalid("corpo vazio");
    // Exactly 16777216 bytes pass, one more is refused; the INT_MAX test protects the cast to int
    // in parse().
    if (body.size() > kMaxEnvelopeBytes || body.size() > static_cast<std::size_t>(INT_MAX)) {
        invalid("excede " + std::to_string(kMaxEnvelopeBytes) + " bytes");
    }
    const auto doc = parse(body);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || view(root->name) != "Envelope") invalid("elemento Envelope não encontrado");
    // Name and namespace are tested apart so that the sender of an envelope of another SOAP
    // version is told which namespace is expected.
    if (!isElement(root, "Envelope", kEnvelopeNs)) {
        invalid("o Envelope deve estar no espaço de nomes do SOAP 1.1 (" + std::string(kEnvelopeNs) + ")");
    }
    const xmlNode* bodyNode = nullptr;
    for (const xmlNode* n = firstElement(root->children); n; n = firstElement(n->next)) {
        if (isElement(n, "Body", kEnvelopeNs)) {
            bodyNode = n;
            break;
        }
    }
    if (!bodyNode) invalid("elemento Body não encontrado");
    const xmlNode* wrapper = firstElement(bodyNode->children);
    if (!wrapper) invalid("Body sem elemento de operação");

    DecodedCall call;
    call.operation = std::string(view(wrapper->name));
    call.wrapperNamespace = std::string(view(wrapper->ns ? wrapper->ns->href : nullptr));
    for (const xmlNode* n = firstElement(wrapper->children); n; n = firstElement(n->next)) {
        // The name comes from the operation's child, the value and its nil mark from the element
        // it refers to: pURL with href "#1" gets the text of the Body child whose id is "1".
        const xmlNode* valueNode = resolveReference(n, bodyNode);
        const std::string nil = attribute(valueNode, "nil", kSchemaInstanceNs);
        if (nil == "true" || nil == "1") {
            call.elements.emplace_back(std::string(view(n->name)), std::nullopt);
        } else {
            call.elements.emplace_back(std::string(view(n->name)), content(valueNode));
        }
    }
    return call;
}

namespace {

// Stops before Body, which each encoder opens in its own way; kEnvelopeClose ends both Body and
// Envelope.
constexpr std::string_view kEnvelopeOpen =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr std::string_view kEnvelopeClose = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

}  // namespace

// The operation name is written unescaped in both tags, so it must already be a valid XML name;
// the namespace and the value are escaped. The xsi:type follows the alternative the result holds.
std::string encodeResponse(std::string_view operation, std::string_view ns, const Value& result) {
    std::string out(kEnvelopeOpen);
    out += "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
    out += "<NS1:";
    out += operation;
    out += "Response xmlns:NS1=\"";
    appendEscaped(out, ns);
    out += "\"><return xsi:type=\"xsd:";
    out += xsName(typeOf(result));
    out += "\">";
    appendEscaped(out, formatValue(result));
    out += "</return></NS1:";
    out += operation;
    out += "Response>";
    out += kEnvelopeClose;
    return out;
}

std::string encodeFault(std::string_view message) {
    std::string out(kEnvelopeOpen);
    out += "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>";
    appendEscaped(out, message);
    out += "</faultstring></SOAP-ENV:Fault>";
    out += kEnvelopeClose;
    return out;
}

}  // namespace platform::soap
