#pragma once
// The parsed invoice text of the NF-e reader and the lookups it reads with (NFeR*.cpp); the
// SEFAZ reply readers prove their replies well-formed with TDocumentoXML too.
//
// A group is looked up among the descendants of the group above it, by its exact name, in
// document order (so the first `ide` of the document, the third `dup` of it, the `ICMS` of an
// item's `imposto`); a field is the first descendant whose name equals the tag without regard
// to ASCII case, and its value is its text, trimmed, converted by the field reader's rules
// (ConverterCampo). Element names are local names: a namespace prefix plays no part.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml/Conversao.h"
#include "foundation/xml/Variant.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

struct _xmlNode;
struct _xmlDoc;

namespace nfe {

// Where the elements stand in a whole document (NFeRDocumento.cpp): a lookup is a search of the
// name's elements among the order numbers of the group's descendants, not a walk.
struct TIndiceXML;

class TElementoXML {
public:
    TElementoXML() = default;
    // The element of the index's order number `ordem`; kNenhum for none, kDocumento for the
    // document above the root element.
    TElementoXML(const TIndiceXML& indice, std::uint32_t ordem);
    static constexpr std::uint32_t kNenhum = UINT32_MAX;
    static constexpr std::uint32_t kDocumento = UINT32_MAX - 1;

    explicit operator bool() const { return FNo != nullptr; }

    // The first descendant named `nome`; none when there is none (or this element is none).
    TElementoXML Grupo(std::string_view nome) const;
    // Every descendant named `nome`, in document order.
    std::vector<TElementoXML> Grupos(std::string_view nome) const;
    // The first descendant whose name is `tag` without regard to case.
    TElementoXML Elemento(std::string_view tag) const;

    // The element's own text (its text and CDATA children), trimmed.
    std::string Texto() const;
    // Whether the element holds child elements or text that is not blank.
    bool TemConteudo() const;
    // The attribute's value, trimmed; "" when absent.
    std::string Atributo(std::string_view nome) const;

    // Fields: the text of Elemento(tag) ("" when absent) by kind.
    Variant Campo(TpcnTipoCampo tipo, std::string_view tag) const;
    std::string Str(std::string_view tag) const { return Elemento(tag).Texto(); }
    std::int32_t Int(std::string_view tag) const;
    // A decimal into a Currency property: rounded to four places, ties to even.
    platform::Currency Dec(std::string_view tag) const;
    double Dbl(std::string_view tag) const;
    platform::Timestamp Data(std::string_view tag) const;      // yyyy-mm-dd
    platform::Timestamp DataHora(std::string_view tag) const;  // the clock time, any offset dropped
    platform::Timestamp Hora(std::string_view tag) const;      // hh:nn:ss
    // The digits of CNPJ, or of CPF when there is no CNPJ.
    std::string CNPJCPF() const;
    // An enumerated field through its reading converter; a code outside the table gives the
    // table's fallback.
    template <class E>
    E Codigo(E (*converter)(bool&, std::string_view), std::string_view tag) const {
        bool ok = false;
        return converter(ok, Str(tag));
    }
    // An integer field (digits only) converted through its code text.
    template <class E>
    E CodigoInt(E (*converter)(bool&, std::string_view), std::string_view tag) const {
        bool ok = false;
        return converter(ok, std::to_string(Int(tag)));
    }

private:
    // Texto() as a view: into the document for a lone text child, else into `apoio`.
    std::string_view TextoEm(std::string& apoio) const;
    // The first of `ordens` (ascending order numbers) among the descendants; kNenhum if none.
    std::uint32_t Primeiro(const std::vector<std::uint32_t>* ordens) const;

    const _xmlNode* FNo = nullptr;
    const TIndiceXML* FIndice = nullptr;
    std::uint32_t FInicio = 0, FFim = 0;  // the descendants' order numbers
};

// The document parsed from its text: well-formed XML (UTF-8 whatever the declaration says),
// no document type declaration, nothing fetched. Anything else throws platform::Exception
// "XML mal formado (linha N): <parser message>" or "XML inválido: DTD não é permitido".
class TDocumentoXML {
public:
    explicit TDocumentoXML(std::string_view texto);
    ~TDocumentoXML();
    TDocumentoXML(const TDocumentoXML&) = delete;
    TDocumentoXML& operator=(const TDocumentoXML&) = delete;

    // The document itself, above its root element: its lookups cover the whole text.
    TElementoXML Documento() const;

private:
    struct Liberar {
        void operator()(_xmlDoc* d) const;
    };
    std::unique_ptr<_xmlDoc, Liberar> FDoc;
    std::unique_ptr<TIndiceXML> FIndice;
};

// The shortest decimal text of a number ("1" for 1.0, "2.5" for 2.5).
std::string TextoNumero(double valor);

}  // namespace nfe
