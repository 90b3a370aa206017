#pragma once
// Invoice texts for the reader tests: one authorised 4.00 document that carries every group the
// reader knows (valid against procNFe_v4.00.xsd), the same document in other legal forms, and
// small documents built around a fragment of infNFe.
#include <string>
#include <string_view>

namespace nfetest {

// The nfeProc of a 4.00 NF-e with four items (medicine, fuel, vehicle, arms and service) and
// every optional group, written indented with LF line breaks.
std::string DocumentoCompleto();

// The NFe element of DocumentoCompleto (no protocol).
std::string NFeDoDocumentoCompleto();

// Legal forms of the same text.
std::string SemEspacos(std::string_view xml);         // no blanks or line breaks between tags
std::string ComCRLF(std::string_view xml);            // CR LF line breaks
std::string AspasSimples(std::string_view xml);       // attributes in single quotes
std::string AtributosTrocados(std::string_view xml);  // infNFe with Id before versao, and back
std::string SemDeclaracao(std::string_view xml);      // no XML declaration
std::string QrCodeEmCDATA(std::string_view xml);      // the QR code inside a CDATA section

// `<NFe><infNFe versao=... Id=...>` + corpo + `</infNFe>` + depois + `</NFe>`.
std::string NFeCom(std::string_view corpo, std::string_view versao = "4.00", std::string_view depois = {});
// An item `det` with the number and the content.
std::string Item(std::string_view nItem, std::string_view conteudo);

}  // namespace nfetest
