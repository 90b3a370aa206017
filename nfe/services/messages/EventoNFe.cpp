/*
 * Writes batches of NF-e events as envEvento and reads events and their replies back. GerarXML
 * gives each event its id and a common head, then the fields that belong to its type, and returns
 * false when a check raised an alert. TRetEventoNFe::LerXml accepts an event, a reply or both in
 * one text. LerXMLFromString builds on it to turn a stored event into a new item of the batch,
 * which GerarXML can write again with its signature.
 */
#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/core/RetornoSefaz.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/xml/Conversao.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"

namespace nfe {

namespace {

using T = TpcnTipoCampo;
using E = TpcnTpEvento;

// The default terms for a correction letter, set by SetxCondUso when it is given no text. They go
// into the XML exactly as they stand here.
constexpr const char* kCondUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// Written for an interested party event when tpAutorizacao is taPermite. Its field allows 255
// characters.
constexpr const char* kCondUsoAtor =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e";

// The short text goes into descEvento, and the long one is returned by DescricaoTipoEvento.
struct TDescricao {
    const char* curta;
    const char* longa;
};

// Built on the first call and kept for the life of the program, so references into it stay valid.
// The two extension requests share one text, as do their cancellations, so a description cannot be
// mapped back to a type.
const std::map<E, TDescricao>& Descricoes() {
    static const std::map<E, TDescricao> tabela = {
        {E::teCCe, {"Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"}},
        {E::teCancelamento, {"Cancelamento", "CANCELAMENTO DE NF-e"}},
        {E::teCancSubst, {"Cancelamento por substituicao", "Cancelamento por substituicao"}},
        {E::teComprEntregaNFe, {"Comprovante de Entrega da NF-e", "Comprovante de Entrega da NF-e"}},
        {E::teCancComprEntregaNFe,
         {"Cancelamento Comprovante de Entrega da NF-e", "Cancelamento Comprovante de Entrega da NF-e"}},
        {E::teEPECNFe, {"EPEC", "EPEC"}},
        {E::teAtorInteressadoNFe, {"Ator interessado na NF-e", "Ator interessado na NF-e"}},
        {E::tePedProrrog1, {"Pedido de Prorrogacao", "Pedido de Prorrogacao"}},
        {E::tePedProrrog2, {"Pedido de Prorrogacao", "Pedido de Prorrogacao"}},
        {E::teCanPedProrrog1, {"Cancelamento de Pedido de Prorrogacao", "Cancelamento de Pedido de Prorrogacao"}},
        {E::teCanPedProrrog2, {"Cancelamento de Pedido de Prorrogacao", "Cancelamento de Pedido de Prorrogacao"}},
        {E::teManifDestConfirmacao, {"Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"}},
        {E::teManifDestCiencia, {"Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"}},
        {E::teManifDestDesconhecimento, {"Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"}},
        {E::teManifDestOperNaoRealizada, {"Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"}},
    };
    return tabela;
}

// Picks out the four answers given by a recipient. GerarXML uses it to leave their author's
// document uncut.
bool EhManifestacao(E t) {
    return t == E::teManifDestConfirmacao || t == E::teManifDestCiencia || t == E::teManifDestDesconhecimento ||
           t == E::teManifDestOperNaoRealizada;
}

// Pads to at least two digits: 1 becomes "01" and 12 stays "12".
std::string Zeros2(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2d", v);
    return buf;
}

}  // namespace

// An empty value brings in the correction letter terms. LerXml calls this for whatever event it
// reads, so the text may be present on other types too, but GerarXML writes it for teCCe alone.
void TDetEvento::SetxCondUso(const std::string& v) { FxCondUso = v.empty() ? kCondUsoCCe : v; }

// A code that was set wins; otherwise the first two digits of the key are used, so a key starting
// with 35 gives 35. The result is 0 when the key is too short or starts with something else, and
// that digit test keeps stoi from throwing.
int TInfEvento::cOrgao() const {
    if (FcOrgao != 0) return FcOrgao;
    if (chNFe.size() < 2 || !std::isdigit(static_cast<unsigned char>(chNFe[0])) ||
        !std::isdigit(static_cast<unsigned char>(chNFe[1])))
        return 0;
    return std::stoi(chNFe.substr(0, 2));
}

// The short description, or an empty string for a type outside the table.
std::string TInfEvento::DescEvento() const {
    const auto it = Descricoes().find(tpEvento);
    return it == Descricoes().end() ? std::string() : it->second.curta;
}

std::string TInfEvento::TipoEvento() const {
    const std::string s = TpEventoToStr(tpEvento);
    // "-99999" is the text for a type without a code. Returning it empty makes the id in GerarXML
    // too short, which raises an alert there.
    return s == "-99999" ? std::string() : s;
}

// Unlike DescEvento, an unknown type gives a readable text here, not an empty one.
std::string TInfEvento::DescricaoTipoEvento(TpcnTpEvento TipoEvento) {
    const auto it = Descricoes().find(TipoEvento);
    return it == Descricoes().end() ? std::string("Não Definido") : it->second.longa;
}

// Writes the whole batch even when a check fails, so the text exists along with the alerts and the
// caller must look at the result. The ids of the events are rewritten on the way.
bool TEventoNFe::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    const std::string ns = std::string(kNamespaceNFe);
    Gerador.wGrupo("envEvento xmlns=\"" + ns + "\" versao=\"" + Versao + "\"");
    Gerador.wCampo(T::tcInt64, "HP03", "idLote", 1, 15, 1, idLote, "Numero do Lote");
    for (auto& item : Evento) {
        TInfEvento& ev = item->InfEvento;
        // A full id has 2 letters, 6 digits of type, 44 of key and 2 of sequence, 54 characters in
        // all. With a type that has no code it would be 48, and the next line raises the alert.
        ev.id = "ID" + ev.TipoEvento() + SomenteDigitos(ev.chNFe) + Zeros2(ev.nSeqEvento);
        if (ev.id.size() < 54) Gerador.wAlerta("HP07", "ID", "ID de Evento", "ID de Evento inválido");
        Gerador.wGrupo("evento xmlns=\"" + ns + "\" versao=\"" + Versao + "\"");
        Gerador.wGrupo("infEvento Id=\"" + ev.id + "\"");
        Gerador.wCampo(T::tcInt, "HP08", "cOrgao", 1, 2, 1, ev.cOrgao());
        Gerador.wCampo(T::tcStr, "HP09", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ev.tpAmb), "Identificação do Ambiente");
        // Without a document on the event, the author is taken to be the issuer named in the key.
        std::string doc = SomenteDigitos(ev.CNPJ);
        if (doc.empty()) doc = SomenteDigitos(ExtrairCNPJCPFChaveAcesso(ev.chNFe));
        const int serie = ExtrairSerieChaveAcesso(ev.chNFe);
        // For these series the 14 digits hold a CPF with three zeros in front, so 00011122233344
        // becomes 11122233344 and goes out as a CPF. Recipient events are left out, because their
        // author is not the issuer.
        if (doc.size() == 14 && serie >= 910 && serie <= 969 && !EhManifestacao(ev.tpEvento)) doc = doc.substr(3, 11);
        if (doc.size() == 11) {
            Gerador.wCampo(T::tcStr, "HP11", "CPF", 11, 11, 1, doc);
            if (!ValidarCPF(doc)) Gerador.wAlerta("HP11", "CPF", "CPF", "Conteúdo inválido");
        } else if (doc.size() == 14) {
            Gerador.wCampo(T::tcStr, "HP10", "CNPJ", 14, 14, 1, doc, "CNPJ(MF)");
            if (!ValidarCNPJ(doc)) Gerador.wAlerta("HP10", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
        }
        Gerador.wCampo(T::tcStr, "HP12", "chNFe", 44, 44, 1, ev.chNFe, "Chave do DFe");
        if (!ValidarChaveAcesso(ev.chNFe)) Gerador.wAlerta("HP12", "chNFe", "Chave do DFe", "Chave de NFe inválida");
        // The offset follows the state given by the event's cOrgao, so that value decides how the
        // local time is written.
        Gerador.wCampo(T::tcStr, "HP13", "dhEvento", 1, 50, 1,
                       DataHoraComFusoCodigoUF(FusoHorario, ev.cOrgao(), ev.dhEvento));
        Gerador.wCampo(T::tcStr, "HP14", "tpEvento", 6, 6, 1, ev.TipoEvento());
        Gerador.wCampo(T::tcInt, "HP15", "nSeqEvento", 1, 2, 1, ev.nSeqEvento);
        Gerador.wCampo(T::tcStr, "HP16", "verEvento", 1, 4, 1, Versao);
        Gerador.wGrupo("detEvento versao=\"" + Versao + "\"");
        Gerador.wCampo(T::tcStr, "HP19", "descEvento", 4, 60, 1, ev.DescEvento());
        const TDetEvento& d = ev.detEvento;
        // The author block that three of the types below share. It has to be called first in those
        // cases, because elements appear in the order they are written.
        const auto autor = [&] {
            Gerador.wCampo(T::tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
            Gerador.wCampo(T::tcStr, "P21", "tpAutor", 1, 1, 1, TipoAutorToStr(d.tpAutor));
            Gerador.wCampo(T::tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic);
        };
        // The order of the calls within a case is the order of the elements in the XML, so keep it
        // when changing a case. Types without a case, such as teManifDestCiencia, get just the
        // description.
        switch (ev.tpEvento) {
            case E::teCCe:
                Gerador.wCampo(T::tcStr, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao);
                Gerador.wCampo(T::tcStr, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso());
                break;
            case E::teCancelamento:
                Gerador.wCampo(T::tcStr, "HP20", "nProt", 15, 15, 1, d.nProt);
                Gerador.wCampo(T::tcStr, "HP21", "xJust", 15, 255, 1, d.xJust);
                break;
            case E::teManifDestOperNaoRealizada: Gerador.wCampo(T::tcStr, "HP21", "xJust", 15, 255, 1, d.xJust); break;
            case E::teCancSubst:
                Gerador.wCampo(T::tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
                // Fixed at 1 for a cancellation by substitution; the tpAutor of the event is not
                // used.
                Gerador.wCampo(T::tcStr, "HP21", "tpAutor", 1, 1, 1, "1");
                Gerador.wCampo(T::tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic);
                Gerador.wCampo(T::tcStr, "HP23", "nProt", 15, 15, 1, d.nProt);
                Gerador.wCampo(T::tcStr, "HP30", "xJust", 15, 255, 1, d.xJust);
                Gerador.wCampo(T::tcStr, "HP31", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe");
                // The key of the replacing document gets the same check as the main one.
                if (!ValidarChaveAcesso(d.chNFeRef))
                    Gerador.wAlerta("HP31", "chNFeRef", "Chave do DFe", "Chave de NFe Refenciada inválida");
                break;
            case E::tePedProrrog1:
            case E::tePedProrrog2:
                Gerador.wCampo(T::tcStr, "P19", "nProt", 15, 15, 1, d.nProt);
                for (const auto& i : d.itemPedido) {
                    Gerador.wGrupo("itemPedido numItem=\"" + std::to_string(i.numItem) + "\"");
                    Gerador.wCampo(T::tcDe2, "P22", "qtdeItem", 1, 15, 1, i.qtdeItem);
                    Gerador.wGrupo("/itemPedido");
                }
                break;
            case E::teCanPedProrrog1:
            case E::teCanPedProrrog2:
                // Has the same 54 characters as the id built above, since it names an earlier
                // event.
                Gerador.wCampo(T::tcStr, "P19", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado);
                Gerador.wCampo(T::tcStr, "P20", "nProt", 15, 15, 1, d.nProt);
                break;
            // The braces give the constants below a scope of their own. Without them the later
            // case labels would jump over their initialisation, which does not compile.
            case E::teEPECNFe: {
                Gerador.wCampo(T::tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
                Gerador.wCampo(T::tcStr, "P21", "tpAutor", 1, 1, 1, TipoAutorToStr(d.tpAutor));
                Gerador.wCampo(T::tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic);
                Gerador.wCampo(T::tcStr, "P23", "dhEmi", 1, 50, 1,
                               DataHoraComFusoCodigoUF(FusoHorario, d.cOrgaoAutor, d.dhEmi));
                Gerador.wCampo(T::tcStr, "P24", "tpNF", 1, 1, 1, TipoNFeToStr(d.tpNF));
                Gerador.wCampo(T::tcStr, "P25", "IE", 2, 14, 1, d.IE);
                const bool nfe55 = ExtrairModeloChaveAcesso(ev.chNFe) == "55";
                // Either sign is enough: a foreign id, or "EX" as the state.
                const bool estrangeiro = !d.dest.idEstrangeiro.empty() || d.dest.UF == "EX";
                // Writes one identification of the recipient. A foreign recipient gets
                // idEstrangeiro and the CNPJ or CPF is not looked at. Otherwise the number of
                // digits, 11 or 14, picks the tag.
                const auto documento = [&] {
                    if (estrangeiro) {
                        Gerador.wCampo(T::tcStr, "P30", "idEstrangeiro", 5, 20, 1, d.dest.idEstrangeiro);
                        return;
                    }
                    const std::string dd = SomenteDigitos(d.dest.CNPJCPF);
                    if (dd.size() == 11) {
                        Gerador.wCampo(T::tcStr, "P29", "CPF", 11, 11, 1, dd);
                        if (!ValidarCPF(dd)) Gerador.wAlerta("P29", "CPF", "CPF", "Conteúdo inválido");
                    } else if (dd.size() == 14) {
                        Gerador.wCampo(T::tcStr, "P28", "CNPJ", 14, 14, 1, dd, "CNPJ(MF)");
                        if (!ValidarCNPJ(dd)) Gerador.wAlerta("P28", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
                    }
                };
                // The two layouts differ in more than tags. For model 55 dest is always written
                // and the three totals stand inside it. For other models dest is optional and vNF
                // and vICMS follow it, with no vST.
                if (nfe55) {
                    Gerador.wGrupo("dest");
                    Gerador.wCampo(T::tcStr, "P27", "UF", 2, 2, 1, d.dest.UF);
                    documento();
                    if (!d.dest.IE.empty()) Gerador.wCampo(T::tcStr, "P31", "IE", 2, 14, 1, d.dest.IE);
                    Gerador.wCampo(T::tcDe2, "P32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e");
                    Gerador.wCampo(T::tcDe2, "P33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS");
                    Gerador.wCampo(T::tcDe2, "P34", "vST", 1, 15, 1, d.vST, "Valor TOTAL Icms substituição Tributária");
                    Gerador.wGrupo("/dest");
                } else {
                    // The recipient needs a state and one kind of identification; with either
                    // missing the whole group is left out.
                    if (!d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty())) {
                        Gerador.wGrupo("dest");
                        Gerador.wCampo(T::tcStr, "P27", "UF", 2, 2, 1, d.dest.UF);
                        documento();
                        Gerador.wGrupo("/dest");
                    }
                    Gerador.wCampo(T::tcDe2, "P32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e");
                    Gerador.wCampo(T::tcDe2, "P33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS");
                }
                break;
            }
            case E::teComprEntregaNFe: {
                autor();
                // Both times of this event take their offset from the author's state, which can
                // differ from the cOrgao used for dhEvento.
                const int uf = d.cOrgaoAutor;
                // A time with its offset fills exactly 25 characters: 10 for the date, 1 for the
                // T, 8 for the time and 6 for an offset such as -03:00.
                Gerador.wCampo(T::tcStr, "P30", "dhEntrega", 25, 25, 1,
                               DataHoraComFusoCodigoUF(FusoHorario, uf, d.dhEntrega), "Data de emissão");
                Gerador.wCampo(T::tcStr, "P31", "nDoc", 2, 20, 1, d.nDoc);
                Gerador.wCampo(T::tcStr, "P32", "xNome", 2, 60, 1, d.xNome);
                Gerador.wCampo(T::tcDe6, "P33", "latGPS", 1, 10, 0, d.latGPS);
                Gerador.wCampo(T::tcDe6, "P34", "longGPS", 1, 11, 0, d.longGPS);
                Gerador.wCampo(T::tcStr, "P35", "hashComprovante", 28, 28, 1, d.hashComprovante);
                Gerador.wCampo(T::tcStr, "P36", "dhHashComprovante", 25, 25, 1,
                               DataHoraComFusoCodigoUF(FusoHorario, uf, d.dhHashComprovante));
                break;
            }
            case E::teCancComprEntregaNFe:
                autor();
                Gerador.wCampo(T::tcStr, "P23", "nProtEvento", 15, 15, 1, d.nProtEvento);
                break;
            case E::teAtorInteressadoNFe:
                autor();
                for (const auto& a : d.autXML) {
                    Gerador.wGrupo("autXML");
                    Gerador.wCampoCNPJCPF("P24", "P25", a.CNPJCPF);
                    Gerador.wGrupo("/autXML");
                }
                Gerador.wCampo(T::tcStr, "P26", "tpAutorizacao", 1, 1, 1, AutorizacaoToStr(d.tpAutorizacao));
                // The terms grant a permission, so they are left out for any other value.
                if (d.tpAutorizacao == TAutorizacao::taPermite)
                    Gerador.wCampo(T::tcStr, "P27", "xCondUso", 1, 255, 1, kCondUsoAtor);
                break;
            default: break;
        }
        Gerador.wGrupo("/detEvento");
        Gerador.wGrupo("/infEvento");
        // The signature is a sibling of infEvento and follows it. An empty URI means that none was
        // loaded, and the event is then written unsigned.
        if (!item->signature.URI.empty()) {
            // The signature has a generator of its own, so it must be given the indent setting
            // before it writes its text.
            item->signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
            item->signature.GerarXML();
            Gerador.wTexto(item->signature.Gerador.ArquivoFormatoXML);
        }
        Gerador.wGrupo("/evento");
    }
    Gerador.wGrupo("/envEvento");
    return Gerador.ListaDeAlertas.empty();
}

// Some types are named after the batch number and others after the key of the first event. With
// batch 7, a correction letter gives "7-cce.xml". A type without a case raises EventoException.
std::string TEventoNFe::ObterNomeArquivo(TpcnTpEvento tpEvento) const {
    // An empty batch gives an empty key here, since front() on an empty list would be undefined.
    const std::string chave = Evento.empty() ? std::string() : Evento.front()->InfEvento.chNFe;
    switch (tpEvento) {
        case E::teCCe: return std::to_string(idLote) + "-cce.xml";
        case E::teCancelamento:
        case E::teCancSubst: return std::to_string(idLote) + "-can-eve.xml";
        case E::teManifDestConfirmacao:
        case E::teManifDestCiencia:
        case E::teManifDestDesconhecimento:
        case E::teManifDestOperNaoRealizada: return std::to_string(idLote) + "-man-des.xml";
        case E::teEPECNFe: return chave + "-ped-epec.xml";
        case E::tePedProrrog1:
        case E::tePedProrrog2: return chave + "-ped-prorr.xml";
        case E::teCanPedProrrog1:
        case E::teCanPedProrrog2: return chave + "-can-prorr.xml";
        default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
    }
}

bool TEventoNFe::LerXML(const std::string& CaminhoArquivo) {
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in) throw EventoException("Arquivo: " + CaminhoArquivo + " não encontrado.");
    std::ostringstream ss;
    ss << in.rdbuf();
    return LerXMLFromString(ss.str());
}

// Adds one item to the batch from the text of an event. The item is added even when reading fails,
// so on false the batch has still grown by one, holding the raw text and whatever was read.
bool TEventoNFe::LerXMLFromString(const std::string& AXML) {
    TRetEventoNFe r;
    r.Leitor.Arquivo = AXML;
    const bool ok = r.LerXml();
    auto& item = New();
    item.XML = AXML;
    auto& ev = item.InfEvento;
    ev.id = r.InfEvento.id;
    ev.SetcOrgao(r.InfEvento.cOrgao());
    ev.tpAmb = r.InfEvento.tpAmb;
    ev.CNPJ = r.InfEvento.CNPJ;
    ev.chNFe = r.InfEvento.chNFe;
    ev.dhEvento = r.InfEvento.dhEvento;
    ev.tpEvento = r.InfEvento.tpEvento;
    ev.nSeqEvento = r.InfEvento.nSeqEvento;
    ev.versaoEvento = r.InfEvento.versaoEvento;
    ev.detEvento = r.InfEvento.detEvento;
    // At most the first authorised party is kept, even when the text lists more.
    if (ev.detEvento.autXML.size() > 1) ev.detEvento.autXML.resize(1);
    // Brings the URI along, and that is what makes GerarXML write the signature again.
    item.signature = r.signature;
    // Takes the first result alone. The list of pending keys and the file name are emptied and not
    // carried over to the item.
    if (!r.retEvento.empty()) {
        item.RetInfEvento = r.retEvento.front().RetInfEvento;
        item.RetInfEvento.chNFePend.clear();
        item.RetInfEvento.NomeArquivo.clear();
    }
    return ok;
}

// Looks for the event first and the reply second, and returns true when either is there. An
// exception of a standard type becomes false, and the fields read up to that point keep their
// values.
bool TRetEventoNFe::LerXml() {
    bool resultado = false;
    try {
        TLeitor& l = Leitor;
        if (!RespostaBemFormada(l)) return false;
        auto str = [&](const char* t) { return l.rCampo(T::tcStr, t).AsString(); };
        auto inteiro = [&](const char* t) { return l.rCampo(T::tcInt, t).AsInteger(); };
        auto data = [&](const char* t) { return l.rCampo(T::tcDatHor, t).AsDateTime(); };
        bool ok = false;
        if (!l.rExtrai(1, "evento").empty()) {
            if (!l.rExtrai(2, "infEvento").empty()) {
                InfEvento.id = l.rAtributo("Id", "infEvento");
                InfEvento.SetcOrgao(inteiro("cOrgao"));
                InfEvento.tpAmb = StrToTipoAmbiente(ok, str("tpAmb"));
                InfEvento.CNPJ = str("CNPJ");
                if (InfEvento.CNPJ.empty()) InfEvento.CNPJ = str("CPF");
                InfEvento.chNFe = str("chNFe");
                InfEvento.dhEvento = data("dhEvento");
                InfEvento.tpEvento = StrToTpEventoNFe(ok, str("tpEvento"));
                InfEvento.nSeqEvento = inteiro("nSeqEvento");
                char buf[32];
                // Brings the version to two decimals, so "1" and "1.00" both become "1.00".
                std::snprintf(buf, sizeof buf, "%.2f", l.rCampo(T::tcDe2, "verEvento").AsDouble());
                InfEvento.versaoEvento = buf;
                // The fields of all types are read without looking at tpEvento. Tags that the
                // event lacks come back empty or zero.
                if (!l.rExtrai(3, "detEvento").empty()) {
                    auto& d = InfEvento.detEvento;
                    d.descEvento = str("descEvento");
                    d.xCorrecao = str("xCorrecao");
                    d.SetxCondUso(str("xCondUso"));
                    d.nProt = str("nProt");
                    d.xJust = str("xJust");
                    d.chNFeRef = str("chNFeRef");
                    d.cOrgaoAutor = inteiro("cOrgaoAutor");
                    d.tpAutor = StrToTipoAutor(ok, str("tpAutor"));
                    d.verAplic = str("verAplic");
                    d.dhEmi = data("dhEmi");
                    d.tpNF = StrToTipoNFe(ok, str("tpNF"));
                    d.IE = str("IE");
                    d.dhEntrega = data("dhEntrega");
                    d.nDoc = str("nDoc");
                    d.xNome = str("xNome");
                    d.latGPS = l.rCampo(T::tcDe6, "latGPS").AsDouble();
                    d.longGPS = l.rCampo(T::tcDe6, "longGPS").AsDouble();
                    d.hashComprovante = str("hashComprovante");
                    d.dhHashComprovante = data("dhHashComprovante");
                    d.nProtEvento = str("nProtEvento");
                    d.tpAutorizacao = StrToAutorizacao(ok, str("tpAutorizacao"));
                    // Emptied here because the loop below appends, and the object may have been
                    // read into before.
                    d.autXML.clear();
                    // Moves the reader onto dest, so the IE read here is the recipient's. The
                    // issuer's IE had to be read above, before this step.
                    if (!l.rExtrai(4, "dest").empty()) {
                        d.dest.UF = str("UF");
                        d.dest.CNPJCPF = l.rCampoCNPJCPF();
                        d.dest.idEstrangeiro = str("idEstrangeiro");
                        d.dest.IE = str("IE");
                        d.vNF = platform::Currency::fromDouble(l.rCampo(T::tcDe2, "vNF").AsDouble());
                        d.vICMS = platform::Currency::fromDouble(l.rCampo(T::tcDe2, "vICMS").AsDouble());
                        d.vST = platform::Currency::fromDouble(l.rCampo(T::tcDe2, "vST").AsDouble());
                    }
                    for (int i = 1; !l.rExtrai(4, "autXML", "", i).empty(); ++i)
                        d.autXML.push_back({l.rCampoCNPJCPF()});
                }
            }
            // Searched in the event and not in infEvento, because the signature stands beside
            // infEvento.
            if (!l.rExtrai(2, "Signature").empty()) {
                signature.URI = l.rAtributo("Reference URI=");
                signature.DigestValue = str("DigestValue");
                signature.SignatureValue = str("SignatureValue");
                signature.X509Certificate = str("X509Certificate");
            }
            // Finding the event is enough for success, so a file that was never answered still
            // reads as true.
            resultado = true;
        }
        // A batch reply is tried first, then a single retEvento. With neither, the result depends
        // on whether an event was found above.
        std::string raiz = "retEnvEvento";
        if (l.rExtrai(1, raiz).empty()) {
            raiz = "retEvento";
            if (l.rExtrai(1, raiz).empty()) return resultado;
        }
        const TCabecalhoRetorno c = LerCabecalhoRetorno(l, raiz);
        versao = c.versao;
        idLote = l.rCampo(T::tcInt64, "idLote").AsInt64();
        tpAmb = c.tpAmb;
        verAplic = c.verAplic;
        cOrgao = inteiro("cOrgao");
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        // Old results go before the new ones are added, so reading twice does not double the list.
        retEvento.clear();
        // The search runs inside the reply root, so the infEvento of the event that was sent is
        // not counted. One entry is made for each result.
        for (int i = 1;; ++i) {
            const std::string elemento = l.rExtrai(2, "infEvento", "", i);
            if (elemento.empty()) break;
            TRetInfEventoCollectionItem item;
            auto& r = item.RetInfEvento;
            // Each result is kept as a document of its own, so it gets a declaration if it has
            // none.
            r.XML = ExtrairDeclaracaoXML(elemento).empty() ? std::string(kDeclaracaoUTF8) + elemento : elemento;
            r.Id = l.rAtributo("Id", "infEvento");
            r.tpAmb = StrToTipoAmbiente(ok, str("tpAmb"));
            r.verAplic = str("verAplic");
            r.cOrgao = inteiro("cOrgao");
            r.cStat = inteiro("cStat");
            r.xMotivo = str("xMotivo");
            r.chNFe = str("chNFe");
            r.tpEvento = StrToTpEventoNFe(ok, str("tpEvento"));
            r.xEvento = str("xEvento");
            r.nSeqEvento = inteiro("nSeqEvento");
            r.CNPJDest = str("CNPJDest");
            // The recipient may be a person, in which case the CPF goes into the same field.
            if (r.CNPJDest.empty()) r.CNPJDest = str("CPFDest");
            r.emailDest = str("emailDest");
            r.cOrgaoAutor = inteiro("cOrgaoAutor");
            r.dhRegEvento = data("dhRegEvento");
            r.nProt = str("nProt");
            // A result can list several pending keys. The text is cut from the first '>' to the
            // last "</": in <chNFePend>35</chNFePend> these are at 10 and 13, so 2 characters are
            // taken from position 11.
            for (int k = 1;; ++k) {
                const std::string pend = l.rExtrai(3, "chNFePend", "", k);
                if (pend.empty()) break;
                const auto a = pend.find('>');
                const auto b = pend.rfind("</");
                r.chNFePend.push_back(pend.substr(a + 1, b - a - 1));
            }
            retEvento.push_back(std::move(item));
        }
        // A reply without a single result still counts as read; the caller sees the outcome in
        // cStat and xMotivo.
        resultado = true;
    } catch (const std::exception&) { return false; }
    return resultado;
}

}  // namespace nfe
