#include "nfe/model/NFeRDocumento.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>

#include "nfe/model/Leitor.h"
#include "nfe/model/TextoXML.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

std::string_view Nome(const xmlNode* no) {
    return no->name ? std::string_view(reinterpret_cast<const char*>(no->name)) : std::string_view();
}

// The descendants of `raiz` in document order (elements only; the walk does not enter the
// children of other nodes, such as entity references) until `achou` says so.
template <class F>
const xmlNode* Procurar(const xmlNode* raiz, F achou) {
    if (!raiz) return nullptr;
    const xmlNode* no = raiz->children;
    while (no) {
        if (no->type == XML_ELEMENT_NODE) {
            if (achou(no)) return no;
            if (no->children) {
                no = no->children;
                continue;
            }
        }
        while (!no->next) {
            no = no->parent;
            if (!no || no == raiz) return nullptr;
        }
        no = no->next;
    }
    return nullptr;
}

// Any document type declaration stops the parse: an invoice never carries one, and its
// entities are not to be expanded.
struct TGuarda {
    bool dtd = false;
};

void RecusarDTD(void* dados, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxt*>(dados);
    static_cast<TGuarda*>(ctxt->_private)->dtd = true;
    xmlStopParser(ctxt);
}

xmlParserInput* RecusarEntidade(void*, const xmlChar*, const xmlChar*) { return nullptr; }

struct LiberarContexto {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

}  // namespace

TElementoXML TElementoXML::Grupo(std::string_view nome) const {
    return TElementoXML(Procurar(FNo, [&](const xmlNode* no) { return Nome(no) == nome; }));
}

std::vector<TElementoXML> TElementoXML::Grupos(std::string_view nome) const {
    std::vector<TElementoXML> grupos;
    Procurar(FNo, [&](const xmlNode* no) {
        if (Nome(no) == nome) grupos.emplace_back(no);
        return false;
    });
    return grupos;
}

TElementoXML TElementoXML::Elemento(std::string_view tag) const {
    return TElementoXML(Procurar(FNo, [&](const xmlNode* no) { return detail::CodigoIgual(Nome(no), tag); }));
}

std::string TElementoXML::Texto() const {
    if (!FNo) return {};
    std::string texto;
    for (const xmlNode* no = FNo->children; no; no = no->next)
        if ((no->type == XML_TEXT_NODE || no->type == XML_CDATA_SECTION_NODE) && no->content)
            texto += reinterpret_cast<const char*>(no->content);
    return platform::text::trim(texto);
}

bool TElementoXML::TemConteudo() const {
    if (!FNo) return false;
    for (const xmlNode* no = FNo->children; no; no = no->next)
        if (no->type == XML_ELEMENT_NODE) return true;
    return !Texto().empty();
}

std::string TElementoXML::Atributo(std::string_view nome) const {
    if (!FNo || FNo->type != XML_ELEMENT_NODE) return {};
    for (const xmlAttr* a = FNo->properties; a; a = a->next) {
        if (!a->name || std::string_view(reinterpret_cast<const char*>(a->name)) != nome) continue;
        std::string valor;
        for (const xmlNode* no = a->children; no; no = no->next)
            if (no->type == XML_TEXT_NODE && no->content) valor += reinterpret_cast<const char*>(no->content);
        return platform::text::trim(valor);
    }
    return {};
}

Variant TElementoXML::Campo(TpcnTipoCampo tipo, std::string_view tag) const {
    // The parser has decoded the text already: a text field is taken as it stands.
    if (tipo == TpcnTipoCampo::tcStr) tipo = TpcnTipoCampo::tcEsp;
    return ConverterCampo(tipo, tag, Str(tag));
}

std::int32_t TElementoXML::Int(std::string_view tag) const { return Campo(TpcnTipoCampo::tcInt, tag).AsInteger(); }

platform::Currency TElementoXML::Dec(std::string_view tag) const {
    const double valor = Dbl(tag);
    const long double escala = static_cast<long double>(valor) * platform::Currency::kScale;
    // A binary double sits a hair off its decimal text: snap that noise, so a written half is a half.
    const long double ajustado = std::nearbyint(std::round(escala * 1e6L) / 1e6L);
    if (!(std::fabs(ajustado) < 9.2e18L))
        throw platform::Exception("Tag <" + MaiusculasASCII(tag) + "> com conteúdo inválido. " + Str(tag));
    return platform::Currency::fromRaw(static_cast<std::int64_t>(ajustado));
}

double TElementoXML::Dbl(std::string_view tag) const { return Campo(TpcnTipoCampo::tcDe10, tag).AsDouble(); }

platform::Timestamp TElementoXML::Data(std::string_view tag) const {
    return Campo(TpcnTipoCampo::tcDat, tag).AsDateTime();
}

platform::Timestamp TElementoXML::DataHora(std::string_view tag) const {
    return Campo(TpcnTipoCampo::tcDatHor, tag).AsDateTime();
}

platform::Timestamp TElementoXML::Hora(std::string_view tag) const {
    return Campo(TpcnTipoCampo::tcHor, tag).AsDateTime();
}

std::string TElementoXML::CNPJCPF() const {
    std::string documento = Str("CNPJ");
    return documento.empty() ? Str("CPF") : documento;
}

void TDocumentoXML::Liberar::operator()(_xmlDoc* d) const { xmlFreeDoc(d); }

TDocumentoXML::TDocumentoXML(std::string_view texto) {
    // Blanks ahead of the XML declaration are no part of the document.
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    texto.remove_prefix(inicio == std::string_view::npos ? texto.size() : inicio);
    if (texto.empty()) throw platform::Exception("XML mal formado: documento vazio");
    if (texto.size() > static_cast<std::size_t>(INT_MAX)) throw platform::Exception("XML mal formado: documento grande demais");

    std::unique_ptr<xmlParserCtxt, LiberarContexto> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw platform::Exception("XML mal formado: sem memória para o analisador");
    ctxt->sax->internalSubset = RecusarDTD;
    ctxt->sax->externalSubset = RecusarDTD;
    ctxt->sax->resolveEntity = RecusarEntidade;
    TGuarda guarda;
    ctxt->_private = &guarda;
    // No entity substitution, no DTD, no network; the parser's own depth and size limits stay.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    FDoc.reset(xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()), nullptr, "UTF-8", opcoes));
    ctxt->_private = nullptr;
    if (guarda.dtd || (FDoc && (FDoc->intSubset || FDoc->extSubset)))
        throw platform::Exception("XML inválido: DTD não é permitido");
    if (!FDoc || !ctxt->wellFormed || !xmlDocGetRootElement(FDoc.get())) {
        const xmlError* erro = xmlCtxtGetLastError(ctxt.get());
        std::string mensagem = "XML mal formado";
        if (erro && erro->message)
            mensagem += " (linha " + std::to_string(erro->line) + "): " + platform::text::trim(erro->message);
        throw platform::Exception(mensagem);
    }
}

TDocumentoXML::~TDocumentoXML() = default;

TElementoXML TDocumentoXML::Documento() const { return TElementoXML(reinterpret_cast<const xmlNode*>(FDoc.get())); }

std::string TextoNumero(double valor) {
    std::array<char, 64> buf{};
    auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), valor);
    return erro == std::errc{} ? std::string(buf.data(), fim) : std::string("0");
}

}  // namespace nfe
