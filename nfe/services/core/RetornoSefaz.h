#pragma once
// What every SEFAZ reply reader shares: the proof that the reply is well-formed XML before any
// field is read from it, and the common head of a reply's root element.
//
//   if (!RespostaBemFormada(Leitor)) return false;          // first line of a reader
//   if (Leitor.rExtrai(1, "retConsStatServ").empty()) return false;
//   const TCabecalhoRetorno c = LerCabecalhoRetorno(Leitor, "retConsStatServ");
//
// The proof parses the text with libxml2: no DTD, no entity expansion, nothing fetched. The
// fields are then read by the reader's plain text search, as before; a reply cut in the middle
// can no longer be read for a status it does not prove.
#include <string>
#include <string_view>

#include "nfe/model/ConversaoDocumento.h"
#include "foundation/xml/Leitor.h"
#include "platform/core/DateTime.h"

namespace nfe {

// The parser's complaint about the text ("XML mal formado (linha N): ...", "XML inválido: DTD não
// é permitido"); empty when the text is one well-formed XML document.
std::string FalhaXml(std::string_view texto);
// True when the reader's whole text (Arquivo) is well-formed.
inline bool RespostaBemFormada(const TLeitor& Leitor) { return FalhaXml(Leitor.Arquivo.str()).empty(); }

struct TCabecalhoRetorno {
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    platform::Timestamp dhRecbto{};
};

// The head read from the reader's current group (the reply's root, made current by rExtrai):
// the attribute versao of the element TagVersao and the fields tpAmb, verAplic, cStat, xMotivo,
// cUF and dhRecbto. A field that is absent reads empty or 0; one that cannot be converted throws
// (the readers answer false).
TCabecalhoRetorno LerCabecalhoRetorno(TLeitor& Leitor, std::string_view TagVersao);

}  // namespace nfe
