// The INI form of an event list (LerFromIni): sections EVENTO001, EVENTO002, ... until one without a
// key, and the recipient of an EPEC in section DEST.
#include <cstdio>

#include "nfe/model/ConversaoEventos.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/ini/NFeIni.h"
#include "nfe/services/ini/NFeIniCampos.h"
#include "nfe/services/messages/EventoNFe.h"
#include "platform/core/Text.h"

namespace nfe {

// Replaces the list in one go. Sections are parsed into lido, and idLote and Evento move into this
// object only after the last section has been read. A failure leaves as an exception, because the
// only return value is true. Versao, FusoHorario and Gerador are not touched.
bool TEventoNFe::LerFromIni(const std::string& AIniString, bool CCe) {
    const platform::ini::IniFile arquivo = CarregarIniNFe(AIniString);
    const ini::TLeitorIni L(arquivo);
    // Everything is read into a list of its own first: a value that cannot be read changes nothing.
    TEventoNFe lido;
    // The EVENTO section wins; CCE is the fallback, and a batch number found in neither becomes 0.
    lido.idLote = L.Inteiro("EVENTO", {"idLote"}, L.Inteiro("CCE", {"idLote"}, 0));
    for (int n = 1;; ++n) {
        char nome[32];
        // The number is padded to at least three digits: n = 7 gives EVENTO007, n = 1000 gives
        // EVENTO1000. Numbering must have no gaps, since with EVENTO001 and EVENTO003 alone the
        // loop stops at the absent 002 and reads one event.
        std::snprintf(nome, sizeof nome, "EVENTO%03d", n);
        const std::string secao = nome;
        const std::string chave = platform::text::trim(L.Texto(secao, {"chNFe"}));
        if (chave.empty() || chave == "FIM") break;
        TInfEvento& ev = lido.New().InfEvento;
        ev.SetcOrgao(L.Inteiro(secao, {"cOrgao"}, 0));
        ev.CNPJ = L.Texto(secao, {"CNPJ"});
        ev.chNFe = chave;
        ev.dhEvento = L.DataHora(secao, {"dhEvento"});
        bool ok = false;
        // With CCe set, the section's tpEvento key is not consulted at all.
        ev.tpEvento = CCe ? TpcnTpEvento::teCCe : StrToTpEventoNFe(ok, L.Texto(secao, {"tpEvento"}));
        ev.nSeqEvento = L.Inteiro(secao, {"nSeqEvento"}, 1);
        ev.versaoEvento = L.Texto(secao, {"versaoEvento"}, "1.00");
        auto& d = ev.detEvento;
        // An EPEC reads its own set of keys and takes none of those in the other branch. DEST
        // carries no event number, so two EPEC events in one INI get the same recipient.
        if (ev.tpEvento == TpcnTpEvento::teEPECNFe) {
            d.cOrgaoAutor = L.Inteiro(secao, {"cOrgaoAutor"}, 0);
            d.tpAutor = StrToTipoAutor(ok, L.Texto(secao, {"tpAutor"}, "1"));
            d.verAplic = L.Texto(secao, {"verAplic"}, "1.0");
            d.dhEmi = L.DataHora(secao, {"dhEmi"});
            d.tpNF = StrToTipoNFe(ok, L.Texto(secao, {"tpNF"}, "1"));
            d.IE = L.Texto(secao, {"IE"});
            d.dest.UF = L.Texto("DEST", {"DestUF"});
            d.dest.CNPJCPF = L.Texto("DEST", {"DestCNPJCPF"});
            d.dest.IE = L.Texto("DEST", {"DestIE"});
            d.vNF = L.Valor(secao, {"vNF"});
            d.vICMS = L.Valor(secao, {"vICMS"});
            d.vST = L.Valor(secao, {"vST"});
        } else {
            d.xCorrecao = L.Texto(secao, {"xCorrecao"});
            d.SetxCondUso(L.Texto(secao, {"xCondUso"}));
            d.nProt = L.Texto(secao, {"nProt"});
            d.xJust = L.Texto(secao, {"xJust"});
            d.cOrgaoAutor = L.Inteiro(secao, {"cOrgaoAutor"}, 0);
            d.verAplic = L.Texto(secao, {"verAplic"}, "1.0");
            d.chNFeRef = L.Texto(secao, {"chNFeRef"});
            d.nProtEvento = L.Texto(secao, {"nProtEvento"});
        }
        // These keys come on top of the common ones read above, for the types that need more
        // detail.
        if (ev.tpEvento == TpcnTpEvento::teComprEntregaNFe) {
            d.tpAutor = StrToTipoAutor(ok, L.Texto(secao, {"tpAutor"}, "1"));
            d.dhEntrega = L.DataHora(secao, {"dhEntrega"});
            d.nDoc = L.Texto(secao, {"nDoc"});
            d.xNome = L.Texto(secao, {"xNome"});
            d.latGPS = L.Decimal(secao, {"latGPS"});
            d.longGPS = L.Decimal(secao, {"longGPS"});
            d.hashComprovante = L.Texto(secao, {"hashComprovante"});
            d.dhHashComprovante = L.DataHora(secao, {"dhHashComprovante"});
        } else if (ev.tpEvento == TpcnTpEvento::teCancComprEntregaNFe) {
            d.tpAutor = StrToTipoAutor(ok, L.Texto(secao, {"tpAutor"}, "1"));
        } else if (ev.tpEvento == TpcnTpEvento::teAtorInteressadoNFe) {
            d.tpAutor = StrToTipoAutor(ok, L.Texto(secao, {"tpAutor"}, "1"));
            d.tpAutorizacao = StrToAutorizacao(ok, L.Texto(secao, {"tpAutorizacao"}, "0"));
            // The autXML01, autXML02, ... sections are not tied to an event number either, so each
            // event of this type receives the same list.
            for (int k = 1;; ++k) {
                char aut[32];
                std::snprintf(aut, sizeof aut, "autXML%02d", k);
                std::string digitos;
                // Punctuation is dropped, so 123.456.789-01 is stored as 12345678901. A section
                // left without digits ends the list.
                for (const char c : L.Texto(aut, {"CNPJCPF"}))
                    if (c >= '0' && c <= '9') digitos += c;
                if (digitos.empty()) break;
                d.autXML.push_back({digitos});
            }
        }
    }
    // Earlier events are replaced, not appended to.
    idLote = lido.idLote;
    Evento = std::move(lido.Evento);
    return true;
}

}  // namespace nfe
