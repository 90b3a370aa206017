#include "nfe/services/nfe/MensagensNFe.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/core/RetornoSefaz.h"

namespace nfe {

namespace {

using T = TpcnTipoCampo;

std::string Str(TLeitor& l, const char* tag) { return l.rCampo(T::tcStr, tag).AsString(); }
int Int(TLeitor& l, const char* tag) { return l.rCampo(T::tcInt, tag).AsInteger(); }
platform::Timestamp DataHora(TLeitor& l, const char* tag) { return l.rCampo(T::tcDatHor, tag).AsDateTime(); }
TpcnTipoAmbiente Ambiente(TLeitor& l) {
    bool ok = false;
    return StrToTipoAmbiente(ok, Str(l, "tpAmb"));
}

std::string Carimbo() { return CarimboDeTempo(AgoraNoFuso(ObterTimeZoneConf())); }

}  // namespace

// ---- Status ----------------------------------------------------------------------------------

bool TConsStatServ::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo("consStatServ" + FtagGrupoMsg + " " + FNameSpace + " versao=\"" + FVersao + "\"");
    Gerador.wCampo(T::tcStr, "FP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    if (FGerarcUF) Gerador.wCampo(T::tcInt, "FP04", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
    Gerador.wCampo(T::tcStr, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
    Gerador.wGrupo("/consStatServ" + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.empty();
}

std::string TConsStatServ::ObterNomeArquivo() const { return Carimbo() + "-ped-sta.xml"; }

bool TRetConsStatServ::LerXml() {
    try {
        if (!RespostaBemFormada(Leitor)) return false;
        Leitor.Grupo = Leitor.Arquivo.str();
        const std::string raiz = "retConsStatServ" + FtagGrupoMsg;
        if (Leitor.rExtrai(1, raiz).empty()) return false;
        const TCabecalhoRetorno c = LerCabecalhoRetorno(Leitor, raiz);
        versao = c.versao;
        tpAmb = c.tpAmb;
        verAplic = c.verAplic;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        cUF = c.cUF;
        dhRecbto = c.dhRecbto;
        tMed = Int(Leitor, "tMed");
        dhRetorno = DataHora(Leitor, "dhRetorno");
        xObs = Str(Leitor, "xObs");
        return true;
    } catch (const std::exception&) { return false; }
}

// ---- Batch reply -----------------------------------------------------------------------------

bool TretEnvNFe::LerXml() {
    try {
        if (!RespostaBemFormada(Leitor)) return false;
        Leitor.Grupo = Leitor.Arquivo.str();
        if (Leitor.rExtrai(1, "retEnviNFe").empty()) return false;
        const TCabecalhoRetorno c = LerCabecalhoRetorno(Leitor, "retEnviNFe");
        versao = c.versao;
        tpAmb = c.tpAmb;
        verAplic = c.verAplic;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        cUF = c.cUF;
        infRec.nRec = Str(Leitor, "nRec");
        infRec.dhRecbto = c.dhRecbto;
        infRec.tMed = Int(Leitor, "tMed");
        return true;
    } catch (const std::exception&) { return false; }
}

// ---- Receipt ---------------------------------------------------------------------------------

bool TConsReciDFe::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo("consReci" + FtagGrupoMsg + " " + FNameSpace + " versao=\"" + FVersao + "\"");
    Gerador.wCampo(T::tcStr, "BP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    Gerador.wCampo(T::tcStr, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
    Gerador.wGrupo("/consReci" + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const { return SomenteDigitos(nRec) + "-ped-rec.xml"; }

bool TRetConsReciDFe::LerXML() {
    try {
        if (!RespostaBemFormada(Leitor)) return false;
        Leitor.Grupo = Leitor.Arquivo.str();
        const std::string raiz = "retConsReci" + FtagGrupoMsg;
        if (Leitor.rExtrai(1, raiz).empty()) return false;
        const TCabecalhoRetorno c = LerCabecalhoRetorno(Leitor, raiz);
        versao = c.versao;
        tpAmb = c.tpAmb;
        verAplic = c.verAplic;
        nRec = Str(Leitor, "nRec");
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        cUF = c.cUF;
        cMsg = Int(Leitor, "cMsg");
        xMsg = Str(Leitor, "xMsg");
        ProtDFe.clear();
        if (cStat == 104) {
            const std::string prot = "prot" + FtagGrupoMsg;
            for (int i = 1;; ++i) {
                const std::string elemento = Leitor.rExtrai(1, prot, "", i);
                if (elemento.empty()) break;
                TProtDFeCollectionItem item;
                item.XMLprotDFe = elemento;
                if (!Leitor.rExtrai(2, "infProt").empty()) {
                    item.Id = Leitor.rAtributo("Id", "infProt");
                    item.tpAmb = Ambiente(Leitor);
                    item.verAplic = Str(Leitor, "verAplic");
                    item.chDFe = Leitor.rCampo(T::tcStr, "ch" + FtagGrupoMsg).AsString();
                    item.dhRecbto = DataHora(Leitor, "dhRecbto");
                    item.nProt = Str(Leitor, "nProt");
                    item.digVal = Str(Leitor, "digVal");
                    item.cStat = Int(Leitor, "cStat");
                    item.xMotivo = Str(Leitor, "xMotivo");
                    item.cMSg = Int(Leitor, "cMsg");
                    item.xMsg = Str(Leitor, "xMsg");
                }
                ProtDFe.push_back(std::move(item));
            }
        }
        return true;
    } catch (const std::exception&) { return false; }
}

// ---- Protocol query --------------------------------------------------------------------------

bool TConsSitNFe::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo("consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + Versao + "\"");
    Gerador.wCampo(T::tcStr, "EP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    Gerador.wCampo(T::tcStr, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
    Gerador.wCampo(T::tcEsp, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
    Gerador.wGrupo("/consSitNFe");
    return Gerador.ListaDeAlertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return SomenteDigitos(chNFe) + "-ped-sit.xml"; }

bool TRetConsSitNFe::LerXml() {
    try {
        if (!RespostaBemFormada(Leitor)) return false;
        Leitor.Grupo = Leitor.Arquivo.str();
        if (Leitor.rExtrai(1, "retConsSitNFe").empty()) return false;
        const TCabecalhoRetorno cab = LerCabecalhoRetorno(Leitor, "retConsSitNFe");
        versao = cab.versao;
        tpAmb = cab.tpAmb;
        verAplic = cab.verAplic;
        nRec = Str(Leitor, "nRec");
        cStat = cab.cStat;
        xMotivo = cab.xMotivo;
        cUF = cab.cUF;
        dhRecbto = cab.dhRecbto;
        chNfe = Str(Leitor, "chNFe");
        const int c = cStat;
        const bool comProtocolo = c == 100 || c == 101 || c == 104 || c == 110 || c == 150 || c == 151 || c == 155 ||
                                  c == 301 || c == 302 || c == 303;
        if (comProtocolo) {
            const std::string prot = Leitor.rExtrai(1, "protNFe");
            if (!prot.empty()) {
                XMLprotNFe = prot;
                if (!Leitor.rExtrai(2, "infProt").empty()) {
                    protNFe.tpAmb = Ambiente(Leitor);
                    protNFe.verAplic = Str(Leitor, "verAplic");
                    protNFe.chNFe = Str(Leitor, "chNFe");
                    protNFe.dhRecbto = DataHora(Leitor, "dhRecbto");
                    protNFe.nProt = Str(Leitor, "nProt");
                    protNFe.digVal = Str(Leitor, "digVal");
                    protNFe.cStat = Int(Leitor, "cStat");
                    protNFe.xMotivo = Str(Leitor, "xMotivo");
                    protNFe.cMsg = Int(Leitor, "cMsg");
                    protNFe.xMsg = Str(Leitor, "xMsg");
                }
            }
        }
        retCancNFe.cStat = 0;
        if ((c == 101 || c == 151 || c == 155) && !Leitor.rExtrai(1, "infCanc").empty()) {
            retCancNFe.tpAmb = Ambiente(Leitor);
            retCancNFe.verAplic = Str(Leitor, "verAplic");
            retCancNFe.cStat = Int(Leitor, "cStat");
            retCancNFe.xMotivo = Str(Leitor, "xMotivo");
            retCancNFe.cUF = Int(Leitor, "cUF");
            retCancNFe.chNFE = Str(Leitor, "chNFe");
            retCancNFe.dhRecbto = DataHora(Leitor, "dhRecbto");
            retCancNFe.nProt = Str(Leitor, "nProt");
        }
        procEventoNFe.clear();
        for (int i = 1;; ++i) {
            const std::string elemento = Leitor.rExtrai(1, "procEventoNFe", "", i);
            if (elemento.empty()) break;
            TRetEventoNFe evento;
            evento.Leitor.Arquivo = elemento;
            evento.LerXml();
            evento.XML = elemento;
            procEventoNFe.push_back(std::move(evento));
        }
        return true;
    } catch (const std::exception&) { return false; }
}

}  // namespace nfe
