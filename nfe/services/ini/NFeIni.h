#pragma once
// The INI form of an NF-e / NFC-e: a whole document as sections of keys, for integrators that
// prefer it to the XML layout.
//
//   nfe::LerArqIni(nota, textoOuArquivo, configuracao);   // fills the model (does not clear it)
//   std::string ini = nfe::GerarNFeIni(nota, configuracao);
//
// The reader takes the layout's tag names and older Portuguese key names, alternative section
// names, and fills defaults; the writer writes one key per field in fixed sections. The two are
// not mirror images: a document written and read back loses what the writer leaves out (the ECF
// model of a reference, the recipient's IM, export details without drawback, medicines before
// layout 4.00 and the other cases of the layout).
//
// Both take of the NF-e component's configuration only the values in TConfiguracaoNFeIni. The
// component's note generates its XML (and so infNFe.ID) after a successful reading; nothing here
// writes XML.
#include <string>
#include <string_view>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFeModel.h"
#include "platform/ini/IniFile.h"

namespace nfe {

struct TConfiguracaoNFeIni {
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;                  // Geral.VersaoDF
    TpcnModeloDF ModeloDF = TpcnModeloDF::moNFe;                  // Geral.ModeloDF
    int FormaEmissaoCodigo = 1;                                   // Geral.FormaEmissaoCodigo
    TpcnTipoAmbiente Ambiente = TpcnTipoAmbiente::taHomologacao;  // WebServices.Ambiente
};

// The INI content of the argument: the text itself when it holds "[", "]" and "=" ("\xNN" stands
// for the Windows-1252 character NN), else the name of a file (UTF-8 or UTF-16 with a byte-order
// mark, else UTF-8 or Windows-1252). Throws "String INI informada não é válida." for a name that
// is empty, holds "<" and ">" or has 255 characters or more, "Arquivo: <name> não encontrado."
// for a missing file.
platform::ini::IniFile CarregarIniNFe(std::string_view AIniString);

// Reads the whole document into NFe, in the layout's order; true. A strict integer that is no
// integer or a date that is no date throws the platform's conversion error and stops the
// reading: what was read before stays in the model.
bool LerArqIni(TNFe& NFe, std::string_view AIniString, const TConfiguracaoNFeIni& Configuracao);
bool LerArqIni(TNFe& NFe, const platform::ini::IniFile& ini, const TConfiguracaoNFeIni& Configuracao);

// The INI text of the document: sections in the layout's order, lines ending in CR LF, no blank
// line. Throws "NFe Inconsistente para gerar INI. Chave Inválida." ("NFCe ..." for the NFC-e
// model) when infNFe.ID is not a valid access key.
std::string GerarNFeIni(const TNFe& NFe, const TConfiguracaoNFeIni& Configuracao);

}  // namespace nfe
