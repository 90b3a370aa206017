#pragma once
// Text of XML fields: the writer's text treatment, escaping and the reader's decoding. All
// texts are UTF-8.
#include <string>
#include <string_view>

namespace nfe {

// ASCII letters to capitals; every other byte stays (tags and codes are compared so).
std::string MaiusculasASCII(std::string_view texto);

// Where `procurado` first occurs in `texto` from `inicio` on, ASCII letters matched without regard
// to case (every other byte as it is); npos when it does not.
std::size_t AcharSemCaixaASCII(std::string_view texto, std::string_view procurado, std::size_t inicio = 0);

// Accented Latin letters (Latin-1 and Latin Extended-A) to their base letters ("ã" -> "a",
// "Ç" -> "C", "Æ" -> "AE", "ß" -> "ss"); every other character stays.
std::string RemoverAcentosLatinos(std::string_view texto);

// "&" "<" ">" "\"" "'" -> "&amp;" "&lt;" "&gt;" "&quot;" "&#39;".
std::string EscaparXML(std::string_view texto);

// Treatment of a text field before it is written:
//  1. with retirarAcentos: accented letters lose their accents and every character other than
//     line feed, carriage return and printable ASCII becomes a blank;
//  2. characters the schemas' text type cannot hold are mapped: typographic quotes, dashes,
//     ellipsis, euro and the like to ASCII, letters of other alphabets to "?", a tab to a blank;
//     control characters that XML forbids (backspace included) are dropped;
//  3. XML escaping (EscaparXML);
//  4. with retirarEspacos: runs of blanks become one blank;
//  5. with substituirQuebras and a text that is not blank: CR LF and CR become LF, and every LF
//     becomes quebraLinha (unless quebraLinha is LF itself; an empty one deletes them);
//  6. trim.
std::string TratarTextoCampo(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             std::string_view quebraLinha, bool substituirQuebras);
// The same, appended to `destino`.
void AcrescentarTextoCampo(std::string& destino, bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                           std::string_view quebraLinha, bool substituirQuebras);

// Makes raw XML text well-formed where it is not, changing nothing that already is: a "&" that
// does not begin a character or entity reference becomes "&amp;"; forbidden control characters
// are dropped. EscaparAtributos also escapes "<" and ">" inside quoted attribute values (for
// tag texts such as `det nItem="1"`); EscaparConteudoBruto keeps markup (ready-made XML).
std::string EscaparAtributos(std::string_view texto);
void AcrescentarAtributos(std::string& destino, std::string_view texto);  // EscaparAtributos, appended
std::string EscaparConteudoBruto(std::string_view texto);

// The reader's decoding of a text value or attribute:
//  - a text holding "<![CDATA[" loses the first "<![CDATA[" and the first "]]>", nothing else;
//  - otherwise the five entities and the decimal and hexadecimal character references are
//    decoded in one pass, as Unicode code points ("&amp;lt;" gives "&lt;"; "&#x20AC;" gives
//    the euro sign); a reference that names no valid character stays as written;
//  - trim.
std::string DecodificarTextoXML(std::string_view texto);

}  // namespace nfe
