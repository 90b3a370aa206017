#pragma once
// TLeitor: reads values out of an XML text by plain text search, without building a tree.
//
//   TLeitor l;
//   l.Arquivo = texto;                               // or CarregarArquivo
//   if (!l.rExtrai(1, "ide").empty()) {              // level 1: inside the whole text
//       int cUF = l.rCampo(TpcnTipoCampo::tcInt, "cUF").AsInteger();
//   }
//   for (int i = 1; !l.rExtrai(2, "det", "", i).empty(); ++i) ...   // repeated groups
//
// rExtrai(nivel, tag, tagFim, item) takes the item-th element (start tag "<tag>", "<tag " or
// "<tag:") out of the text of level nivel - 1 (level 0 is Arquivo; the tag is matched exactly,
// the first closing tag ends the element) and makes it level nivel and Grupo. rCampo reads the
// first leaf element of Grupo by tag, without regard to case, converted by kind; rAtributo an
// attribute. A missing field or attribute gives "" or 0, never an error.
//
// Errors (platform::Exception): a level outside 1..10; a date, time or number field of a date
// or time kind that cannot be read; the kinds tcBoolStr, tcStrOrig, tcNumStr and tcDe1, which
// are not readable: "Tag <TAG> com conteúdo inválido. <value>".
#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml/Conversao.h"
#include "foundation/xml/Variant.h"

namespace nfe {

// A text member of the reader: assign and read it like a string. Every assignment gives it a
// new version, which lets the reader continue a walk over repeated elements where the last
// call stopped instead of starting again from the top.
class TTextoLeitor {
public:
    TTextoLeitor() = default;
    TTextoLeitor(const TTextoLeitor& o) : texto_(o.texto_), versao_(NovaVersao()) {}
    TTextoLeitor& operator=(const TTextoLeitor& o) { return *this = std::string(o.texto_); }
    TTextoLeitor& operator=(std::string texto) {
        texto_ = std::move(texto);
        versao_ = NovaVersao();
        return *this;
    }
    TTextoLeitor& operator=(std::string_view texto) { return *this = std::string(texto); }
    TTextoLeitor& operator=(const char* texto) { return *this = std::string(texto); }

    const std::string& str() const noexcept { return texto_; }
    operator std::string_view() const noexcept { return texto_; }
    bool empty() const noexcept { return texto_.empty(); }
    std::size_t size() const noexcept { return texto_.size(); }
    std::uint64_t versao() const noexcept { return versao_; }
    friend bool operator==(const TTextoLeitor& a, std::string_view b) { return a.texto_ == b; }

private:
    static std::uint64_t NovaVersao();
    std::string texto_;
    std::uint64_t versao_ = NovaVersao();
};

// The value of a field's text (as found, already cut out of its element) by kind, the way
// rCampo converts it; TAG names the field in the error of an unreadable kind.
Variant ConverterCampo(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view valor, bool FloatIsIntString = false);

// platform::toInt32 (platform/core/Integer.h): an empty text or one that is no integer throws
// platform::Exception "'<text>' não é um valor inteiro válido".
std::int32_t TextoParaInteiro(std::string_view texto);

class TLeitor {
public:
    TTextoLeitor Arquivo;  // the whole XML text
    TTextoLeitor Grupo;    // the text rCampo, rCampoCNPJCPF and rAtributo search
    // Decimal fields hold digits only, with implied places (1234 as tcDe2 is 12.34).
    bool FloatIsIntString = false;

    // Loads a text file (UTF-8, else read as Windows-1252); its lines joined with CR LF, a
    // last CR LF included. A file that cannot be read throws platform::Exception.
    bool CarregarArquivo(const std::string& CaminhoArquivo);
    bool CarregarArquivo(std::istream& Stream);

    // The element, start and end tags included; "" when there is none (Grupo then "").
    std::string rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = {}, int item = 1);
    // Value of kind Tipo of the first TAG of Grupo; with TAGparada, a TAG after the first
    // <TAGparada> counts as absent. Texts (tcStr) and attributes are decoded (DecodificarTextoXML).
    // Result: text (tcStr, tcEsp), integer (tcInt, tcInt64), date-time (date and time kinds),
    // floating point (decimal kinds); integer 0 for an empty value of any non-text kind but
    // the decimal ones (0.0).
    Variant rCampo(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada = {});
    // CNPJ, or CPF when there is no CNPJ.
    std::string rCampoCNPJCPF(std::string_view TAGparada = {});
    // The attribute's value in Grupo (searched from Tag's position when Tag comes before the
    // attribute's first occurrence); Atributo may end in "=".
    std::string rAtributo(std::string_view Atributo, std::string_view Tag = {});

    // Position (from 1) of the last occurrence; 0 when absent.
    static std::size_t PosLast(std::string_view SubStr, std::string_view S);

    void GroupStore() { FGroup.push_back(Grupo.str()); }
    // Grupo becomes the top of the stack (Arquivo when empty); ARemoveLast pops it.
    void GroupRestore(bool ARemoveLast = true);

private:
    const TTextoLeitor& Nivel(int n) const { return n == 0 ? Arquivo : FNivel[static_cast<std::size_t>(n)]; }

    std::array<TTextoLeitor, 11> FNivel;  // levels 1..10 (level 0 is Arquivo)
    std::vector<std::string> FGroup;

    // Where the last walk over repeated elements of a level's text stopped.
    struct TSalto {
        std::uint64_t versao = 0;
        std::string fim;
        int saltados = 0;
        std::size_t deslocamento = 0;
    };
    std::array<TSalto, 10> FSalto;  // by searched level (nivel - 1)
};

}  // namespace nfe
