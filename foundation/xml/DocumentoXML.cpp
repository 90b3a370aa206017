#include "foundation/xml/DocumentoXML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "foundation/xml/Leitor.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

const char* Nome(const xmlNode* no) { return no->name ? reinterpret_cast<const char*>(no->name) : ""; }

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

using TOrdens = std::vector<std::uint32_t>;

// The order numbers of each element name of a document (a hundred names or so, looked up a few
// hundred thousand times): open addressing over a power of two, a name hashed by its length
// and three of its letters. Without regard to case, the bit that sets an ASCII letter's case is
// cleared before hashing (what else that merges, the comparison tells apart).
template <bool kSemCaixa>
class TTabelaNomes {
public:
    TOrdens& operator[](std::string_view nome) { return FListas[Lista(nome)]; }

    // The index of the name's list, made empty when new.
    std::uint32_t Lista(std::string_view nome) {
        if (2 * (FNomes.size() + 1) > FEntradas.size()) Crescer();
        std::uint32_t& lista = FEntradas[Posicao(nome)];
        if (lista == kVazia) {
            lista = static_cast<std::uint32_t>(FNomes.size());
            FNomes.push_back(nome);
            FListas.emplace_back();
        }
        return lista;
    }
    TOrdens& ordens(std::size_t lista) { return FListas[lista]; }

    const TOrdens* find(std::string_view nome) const {
        const std::uint32_t lista = FEntradas[Posicao(nome)];
        return lista == kVazia ? nullptr : &FListas[lista];
    }

    std::size_t size() const { return FNomes.size(); }
    std::string_view nome(std::size_t i) const { return FNomes[i]; }
    const TOrdens& ordens(std::size_t i) const { return FListas[i]; }

private:
    static constexpr std::uint32_t kVazia = UINT32_MAX;

    static std::size_t Hash(std::string_view s) {
        if (s.empty()) return 0;
        constexpr unsigned kMascara = kSemCaixa ? 0xDF : 0xFF;
        const auto letra = [&](std::size_t i) { return static_cast<unsigned char>(s[i]) & kMascara; };
        const std::size_t h = s.size() | letra(0) << 8 | letra(s.size() / 2) << 16 | letra(s.size() - 1) << 24;
        return (h * 0x9E3779B97F4A7C15ull) >> 40;
    }

    static bool Igual(std::string_view a, std::string_view b) {
        return a.size() == b.size() && (a == b || (kSemCaixa && detail::CodigoIgual(a, b)));
    }

    // The slot of the name, or the empty slot where it goes.
    std::size_t Posicao(std::string_view nome) const {
        const std::size_t mascara = FEntradas.size() - 1;
        for (std::size_t i = Hash(nome) & mascara;; i = (i + 1) & mascara)
            if (FEntradas[i] == kVazia || Igual(FNomes[FEntradas[i]], nome)) return i;
    }

    void Crescer() {
        FEntradas.assign(FEntradas.size() * 2, kVazia);
        for (std::size_t i = 0; i < FNomes.size(); ++i) FEntradas[Posicao(FNomes[i])] = static_cast<std::uint32_t>(i);
    }

    std::vector<std::uint32_t> FEntradas = std::vector<std::uint32_t>(64, kVazia);  // list index or kVazia
    std::vector<std::string_view> FNomes;                                           // the document's own texts
    std::vector<TOrdens> FListas;
};

}  // namespace

// The elements in document order, each with the end of its descendants, and the order numbers
// of each name's elements, by the name as written and without regard to case.
struct TIndiceXML {
    std::vector<const xmlNode*> nos;
    std::vector<std::uint32_t> fim;  // by order number: one past its last descendant's
    TTabelaNomes<false> porNome;
    TTabelaNomes<true> porNomeSemCaixa;
};

TElementoXML::TElementoXML(const TIndiceXML& indice, std::uint32_t ordem) : FIndice(&indice) {
    if (ordem == kNenhum) {
        FIndice = nullptr;
    } else if (ordem == kDocumento) {
        FFim = static_cast<std::uint32_t>(indice.nos.size());
    } else {
        FNo = indice.nos[ordem];
        FInicio = ordem + 1;
        FFim = indice.fim[ordem];
    }
}

std::uint32_t TElementoXML::Primeiro(const std::vector<std::uint32_t>* ordens) const {
    if (!ordens || !FIndice) return kNenhum;
    const auto it = std::lower_bound(ordens->begin(), ordens->end(), FInicio);
    return it != ordens->end() && *it < FFim ? *it : kNenhum;
}

TElementoXML TElementoXML::Grupo(std::string_view nome) const {
    if (!FIndice) return {};
    return TElementoXML(*FIndice, Primeiro(FIndice->porNome.find(nome)));
}

std::vector<TElementoXML> TElementoXML::Grupos(std::string_view nome) const {
    std::vector<TElementoXML> grupos;
    if (!FIndice) return grupos;
    const auto* ordens = FIndice->porNome.find(nome);
    if (!ordens) return grupos;
    for (auto it = std::lower_bound(ordens->begin(), ordens->end(), FInicio); it != ordens->end() && *it < FFim; ++it)
        grupos.emplace_back(*FIndice, *it);
    return grupos;
}

TElementoXML TElementoXML::Elemento(std::string_view tag) const {
    if (!FIndice) return {};
    return TElementoXML(*FIndice, Primeiro(FIndice->porNomeSemCaixa.find(tag)));
}

std::string_view TElementoXML::TextoEm(std::string& apoio) const {
    const xmlNode* filho = FNo ? FNo->children : nullptr;
    if (filho && !filho->next && filho->type == XML_TEXT_NODE && filho->content)  // the common case
        return platform::text::trimView(reinterpret_cast<const char*>(filho->content));
    apoio = Texto();
    return apoio;
}

std::string TElementoXML::Texto() const {
    if (!FNo) return {};
    const xmlNode* filho = FNo->children;
    if (filho && !filho->next && filho->type == XML_TEXT_NODE && filho->content)  // the common case
        return platform::text::trim(reinterpret_cast<const char*>(filho->content));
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

std::int32_t TElementoXML::Int(std::string_view tag) const {
    const TElementoXML e = Elemento(tag);
    if (!e) return 0;  // what an empty text gives, without converting it
    std::string apoio;
    return ConverterCampo(TpcnTipoCampo::tcInt, tag, e.TextoEm(apoio)).AsInteger();
}

namespace {

// A decimal text ("-"? digits, "." and digits after it optional) rounded to four places, ties to
// even.
platform::Currency ArredondarTexto(std::string_view texto) {
    const char* c = texto.data();
    const char* const fim = c + texto.size();
    const bool negativo = c < fim && *c == '-';
    if (negativo) ++c;
    std::int64_t unidades = 0;
    for (; c < fim && *c != '.'; ++c) unidades = unidades * 10 + (*c - '0');
    if (c < fim) ++c;
    for (int casa = 0; casa < 4; ++casa) unidades = unidades * 10 + (c < fim ? *c++ - '0' : 0);
    if (c < fim) {
        const bool depoisDaMetade = std::any_of(c + 1, fim, [](char d) { return d != '0'; });
        if (*c > '5' || (*c == '5' && (depoisDaMetade || unidades % 2 != 0))) ++unidades;
    }
    return platform::Currency::fromRaw(negativo ? -unidades : unidades);
}

// Whether the text is a decimal ArredondarTexto reads as the double's shortest text would be: at
// most 15 significant digits (so the text is that shortest text, less zeros on either end) and
// at most 14 of them before the point.
bool DecimalCurto(std::string_view t) {
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    const std::size_t inicio = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const std::size_t fimInteiro = i;
    if (fimInteiro == inicio) return false;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9';) ++i;
    if (i != t.size()) return false;
    const std::size_t primeiro = t.find_first_not_of("0.", inicio);
    if (primeiro == std::string_view::npos) return true;  // zero
    const std::size_t ultimo = t.find_last_not_of("0.");
    std::size_t significativos = ultimo - primeiro + 1;
    if (primeiro < fimInteiro && ultimo > fimInteiro) --significativos;  // the point between them
    return significativos <= 15 && (primeiro > fimInteiro || fimInteiro - primeiro <= 14);
}

}  // namespace

platform::Currency TElementoXML::Dec(std::string_view tag) const {
    const TElementoXML e = Elemento(tag);
    if (!e) return {};
    std::string apoio;
    // The common text is its own shortest decimal text: rounded as it stands.
    if (const std::string_view texto = e.TextoEm(apoio); DecimalCurto(texto)) return ArredondarTexto(texto);
    const double valor = Dbl(tag);
    if (std::fabs(valor) < 1e-6) return {};  // far below the last place (and no endless fixed text)
    // Rounded on the number's shortest decimal text, so a half written in the document is a half.
    std::array<char, 64> texto{};
    const auto [fim, erro] = std::fabs(valor) < 9.2e14 ? std::to_chars(texto.data(), texto.data() + texto.size(), valor,
                                                                       std::chars_format::fixed)
                                                       : std::to_chars_result{nullptr, std::errc::value_too_large};
    if (erro != std::errc{})
        throw platform::Exception("Tag <" + MaiusculasASCII(tag) + "> com conteúdo inválido. " + Str(tag));
    return ArredondarTexto(std::string_view(texto.data(), static_cast<std::size_t>(fim - texto.data())));
}

double TElementoXML::Dbl(std::string_view tag) const {
    const TElementoXML e = Elemento(tag);
    if (!e) return 0.0;  // what an empty text gives, without converting it
    std::string apoio;
    const double valor = ConverterCampo(TpcnTipoCampo::tcDe10, tag, e.TextoEm(apoio)).AsDouble();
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

    // One walk; a node's descendants come right after it, so its own end is the count of
    // elements once the walk has left it (set as the walk climbs back, or for a leaf at once).
    FIndice = std::make_unique<TIndiceXML>();
    TIndiceXML& indice = *FIndice;
    std::vector<std::uint32_t> abertos;  // order numbers of the elements the walk is inside
    // The parser keeps one copy of each name: a name met before is known by its address.
    std::array<std::pair<const xmlChar*, std::uint32_t>, 256> vistos{};
    const xmlNode* raiz = reinterpret_cast<const xmlNode*>(FDoc.get());
    Procurar(raiz, [&](const xmlNode* no) {
        const auto ordem = static_cast<std::uint32_t>(indice.nos.size());
        while (!abertos.empty() && indice.nos[abertos.back()] != no->parent) {
            indice.fim[abertos.back()] = ordem;
            abertos.pop_back();
        }
        indice.nos.push_back(no);
        indice.fim.push_back(ordem + 1);
        abertos.push_back(ordem);
        auto& visto = vistos[(reinterpret_cast<std::uintptr_t>(no->name) >> 3) % vistos.size()];
        if (visto.first != no->name || !no->name) visto = {no->name, indice.porNome.Lista(Nome(no))};
        indice.porNome.ordens(visto.second).push_back(ordem);
        return false;
    });
    for (const std::uint32_t aberto : abertos) indice.fim[aberto] = static_cast<std::uint32_t>(indice.nos.size());
    for (std::size_t i = 0; i < indice.porNome.size(); ++i) {
        const TOrdens& ordens = indice.porNome.ordens(i);
        auto& semCaixa = indice.porNomeSemCaixa[indice.porNome.nome(i)];
        const auto meio = semCaixa.insert(semCaixa.end(), ordens.begin(), ordens.end());
        std::inplace_merge(semCaixa.begin(), meio, semCaixa.end());  // names apart only in case
    }
}

TDocumentoXML::~TDocumentoXML() = default;

TElementoXML TDocumentoXML::Documento() const { return TElementoXML(*FIndice, TElementoXML::kDocumento); }

std::string TextoNumero(double valor) {
    std::array<char, 64> buf{};
    auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), valor);
    return erro == std::errc{} ? std::string(buf.data(), fim) : std::string("0");
}

}  // namespace nfe
