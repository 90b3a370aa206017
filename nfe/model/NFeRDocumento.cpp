#include "nfe/model/NFeRDocumento.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "nfe/model/Leitor.h"
#include "nfe/model/TextoXML.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

const char* Nome(const xmlNode* no) { return no->name ? reinterpret_cast<const char*>(no->name) : ""; }

// The element's name is `nome` (exactly, or without regard to ASCII case).
bool NomeIgual(const xmlNode* no, std::string_view nome) {
    const char* n = Nome(no);
    for (char c : nome)
        if (*n++ != c) return false;
    return *n == '\0';
}

char MaiusculaASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool NomeIgualSemCaixa(const xmlNode* no, std::string_view nome) {
    const char* n = Nome(no);
    for (char c : nome)
        if (*n == '\0' || MaiusculaASCII(*n++) != MaiusculaASCII(c)) return false;
    return *n == '\0';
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
    if (FIndice) {
        const auto it = FIndice->find(nome);
        return TElementoXML(it == FIndice->end() ? nullptr : it->second.front().no);
    }
    return TElementoXML(Procurar(FNo, [&](const xmlNode* no) { return NomeIgual(no, nome); }));
}

std::vector<TElementoXML> TElementoXML::Grupos(std::string_view nome) const {
    std::vector<TElementoXML> grupos;
    if (FIndice) {
        if (const auto it = FIndice->find(nome); it != FIndice->end())
            for (const TPosicaoXML& p : it->second) grupos.emplace_back(p.no);
        return grupos;
    }
    Procurar(FNo, [&](const xmlNode* no) {
        if (NomeIgual(no, nome)) grupos.emplace_back(no);
        return false;
    });
    return grupos;
}

TElementoXML TElementoXML::Elemento(std::string_view tag) const {
    if (FIndice) {
        // The first in document order among the names that differ from the tag only in case.
        const TPosicaoXML* primeiro = nullptr;
        for (const auto& [nome, posicoes] : *FIndice)
            if (detail::CodigoIgual(nome, tag) && (!primeiro || posicoes.front().ordem < primeiro->ordem))
                primeiro = &posicoes.front();
        return TElementoXML(primeiro ? primeiro->no : nullptr);
    }
    return TElementoXML(Procurar(FNo, [&](const xmlNode* no) { return NomeIgualSemCaixa(no, tag); }));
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
    if (std::fabs(valor) < 1e-6) return {};  // far below the last place (and no endless fixed text)
    // Rounded on the number's shortest decimal text, so a half written in the document is a half.
    std::array<char, 64> texto{};
    const auto [fim, erro] = std::fabs(valor) < 9.2e14 ? std::to_chars(texto.data(), texto.data() + texto.size(), valor,
                                                                       std::chars_format::fixed)
                                                       : std::to_chars_result{nullptr, std::errc::value_too_large};
    if (erro != std::errc{})
        throw platform::Exception("Tag <" + MaiusculasASCII(tag) + "> com conteúdo inválido. " + Str(tag));
    const char* c = texto.data();
    const bool negativo = *c == '-';
    if (negativo) ++c;
    std::int64_t unidades = 0;
    for (; c < fim && *c != '.'; ++c) unidades = unidades * 10 + (*c - '0');
    if (c < fim) ++c;
    for (int casa = 0; casa < 4; ++casa) unidades = unidades * 10 + (c < fim ? *c++ - '0' : 0);
    if (c < fim) {
        const bool depoisDaMetade = std::any_of(c + 1, static_cast<const char*>(fim), [](char d) { return d != '0'; });
        if (*c > '5' || (*c == '5' && (depoisDaMetade || unidades % 2 != 0))) ++unidades;
    }
    return platform::Currency::fromRaw(negativo ? -unidades : unidades);
}

double TElementoXML::Dbl(std::string_view tag) const {
    const double valor = Campo(TpcnTipoCampo::tcDe10, tag).AsDouble();
    return std::isfinite(valor) ? valor : 0.0;  // "nan" and "inf" are no numbers of a document
}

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
    if (texto.size() > static_cast<std::size_t>(INT_MAX))
        throw platform::Exception("XML mal formado: documento grande demais");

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

    // One walk: the document-wide lookups (groups of level 1, the signature) then cost nothing.
    std::size_t ordem = 0;
    Procurar(reinterpret_cast<const xmlNode*>(FDoc.get()), [&](const xmlNode* no) {
        FIndice[Nome(no)].push_back({ordem++, no});
        return false;
    });
}

TDocumentoXML::~TDocumentoXML() = default;

TElementoXML TDocumentoXML::Documento() const {
    return TElementoXML(reinterpret_cast<const xmlNode*>(FDoc.get()), &FIndice);
}

std::string TextoNumero(double valor) {
    std::array<char, 64> buf{};
    auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), valor);
    return erro == std::errc{} ? std::string(buf.data(), fim) : std::string("0");
}

}  // namespace nfe
