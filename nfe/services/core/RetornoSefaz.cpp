/*
 * Proves that a reply parses as XML and gathers its common head fields into one value; a reader
 * calls FalhaXml first and LerCabecalhoRetorno once the root is current.
 */
#include "nfe/services/core/RetornoSefaz.h"

#include <exception>

#include "foundation/xml/DocumentoXML.h"

namespace nfe {

std::string FalhaXml(std::string_view texto) {
    try {
        // Building the object is the whole test: malformed text makes it throw, and the object is
        // discarded.
        TDocumentoXML documento(texto);
        return {};
    } catch (const std::exception& e) { return e.what(); }
}

TCabecalhoRetorno LerCabecalhoRetorno(TLeitor& Leitor, std::string_view TagVersao) {
    using T = TpcnTipoCampo;
    TCabecalhoRetorno c;
    c.versao = Leitor.rAtributo("versao", TagVersao);
    bool ok = false;
    c.tpAmb = StrToTipoAmbiente(ok, Leitor.rCampo(T::tcStr, "tpAmb").AsString());
    c.verAplic = Leitor.rCampo(T::tcStr, "verAplic").AsString();
    c.cStat = Leitor.rCampo(T::tcInt, "cStat").AsInteger();
    c.xMotivo = Leitor.rCampo(T::tcStr, "xMotivo").AsString();
    c.cUF = Leitor.rCampo(T::tcInt, "cUF").AsInteger();
    c.dhRecbto = Leitor.rCampo(T::tcDatHor, "dhRecbto").AsDateTime();
    return c;
}

}  // namespace nfe
