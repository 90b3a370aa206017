/*
 * Builds the SOAP requests of Santander's ticket and registration services and reads their
 * replies. The configured operation steers everything: DefinirURL hands over to
 * DefinirServicoEAction, which picks the endpoint, the namespace attributes and the action
 * together, and DefinirEnvelopeSoap then wraps the body in those attributes. GerarDados writes the
 * registration fields only for an inclusion. One reader serves both services, telling the replies
 * apart by the response element it finds.
 */
#include "boleto/registration/banks/SantanderSOAP.h"

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/Text.h"
#include "platform/soap/Envelope.h"

namespace boleto::registro {

namespace text = platform::text;
using T = nfe::TpcnTipoCampo;

namespace {

// The attribute text of the envelope: each declaration followed by one blank.
std::string Atributos(const char* implementacao) {
    return "xmlns:impl=\"" + std::string(implementacao) + "\" xmlns:soapenv=\"" +
           std::string(platform::soap::kEnvelopeNs) + "\" ";
}

}  // namespace

std::string TBoletoW_Santander::DefinirSoapEnvelopeAtributtes() { return Atributos(santandersoap::kNamespaceRegistro); }

void TBoletoW_Santander::DefinirEnvelopeSoap() {
    // The prefix has to be the one Atributos declares, soapenv; any other would leave Envelope,
    // Header and Body in an undeclared namespace.
    const std::string& p = FPSoapVersion;
    FPEnvelopeSoap = "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">" + "<" + p + ":Header/>" + "<" + p +
                     ":Body>" + DadosSemDeclaracao() + "</" + p + ":Body>" + "</" + p + ":Envelope>";
    FPMimeType = "text/xml; charset=utf-8";
}

void TBoletoW_Santander::DefinirURL() {
    FPURL.clear();
    DefinirServicoEAction();
    FPVersaoServico = FDFeSSL->VersaoDF;
}

// Address, attributes and action change together, since the two services have different
// namespaces. Every operation other than the ticket goes to the registration endpoint, but only an
// inclusion sends an action there; for the rest it is empty.
void TBoletoW_Santander::DefinirServicoEAction() {
    // Production and homologation reach the same endpoints.
    const TVuziWebService& ws = *FDFeSSL;
    const std::string registro =
        ws.Endereco("Santander.SOAP.Registro", santandersoap::kRegistro) + "/ymbsrv/CobrancaV3EndpointService";
    if (ws.Operacao == TOperacao::tpTicket) {
        FPURL =
            ws.Endereco("Santander.SOAP.Ticket", santandersoap::kTicket) + "/dl-ticket-services/TicketEndpointService";
        FPSoapEnvelopeAtributtes = Atributos(santandersoap::kNamespaceTicket);
        FPSoapAction = OperacaoToStr(TOperacao::tpTicket);
    } else {
        FPURL = registro;
        FPSoapEnvelopeAtributtes = Atributos(santandersoap::kNamespaceRegistro);
        FPSoapAction = ws.Operacao == TOperacao::tpInclui ? OperacaoToStr(TOperacao::tpInclui) : std::string();
    }
    FPServico = FPURL;
}

void TBoletoW_Santander::GerarDados() {
    if (FTitulo == nullptr || FDFeSSL->Operacao != TOperacao::tpInclui) return;
    const TVuziTitulo& t = *FTitulo;
    std::string ticket;
    // Each message line ends in CR LF, the last one too: lines "A" and "B" give "A\r\nB\r\n".
    for (const std::string& l : t.Mensagem) ticket += l + "\r\n";
    nfe::TGerador& g = FGerador;
    g.wGrupo("impl:registraTitulo");
    g.wGrupo("dto");
    g.wCampo(T::tcStr, "#01", "dtNsu", 8, 8, 1, FormatarData(t.DataDocumento, "ddmmyyyy"));
    g.wCampo(T::tcStr, "#02", "estacao", 1, 256, 1, FBoleto->Cedente().CedenteWS.ClientID);
    // The instalment is appended without a separator: document "123", instalment 2, gives "1232".
    g.wCampo(T::tcStr, "#03", "nsu", 1, 256, 1, t.NumeroDocumento + std::to_string(t.Parcela()));
    g.wCampo(T::tcStr, "#04", "ticket", 1, 256, 1, ticket, "Dados Ticket");
    g.wCampo(T::tcStr, "#05", "tpAmbiente", 1, 1, 1, FDFeSSL->Ambiente == TpcnTipoAmbiente::taHomologacao ? "T" : "P");
    g.wGrupo("/dto");
    g.wGrupo("/impl:registraTitulo");
}

bool TRetornoEnvio_Santander::RetornoEnvio(int AIndex) { return RetornoDoCorpo(AIndex, "soapenv:Body"); }

bool TRetornoEnvio_Santander::LerRetorno(TVuziBoletoRetornoWS& r) {
    nfe::TLeitor& l = FLeitor;
    const auto str = [&l](const char* tag) { return l.rCampo(T::tcStr, tag).AsString(); };
    try {
        r.HTTPResultCode = FHTTPResultCode;
        r.JSONEnvio = FEnvWS;
        r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
        // The tags below are looked up without a prefix, so "ns2:" has to go before the first
        // extraction.
        l.Arquivo =
            text::replaceAll(text::replaceAll(l.Arquivo.str(), "ns2:", ""),
                             "soapenv:Envelope xmlns:soapenv=\"" + std::string(platform::soap::kEnvelopeNs) + "\"", "");
        // The two blocks are independent. A reply with neither element still returns true, with
        // just the result code, the sent text and the operation filled in.
        if (!l.rExtrai(1, "registraTituloResponse").empty()) {
            auto& d = r.DadosRet;
            d.ControleNegocial.NSU = str("NSU");
            d.IDBoleto.NossoNum = str("nossoNumero");
            d.IDBoleto.LinhaDig = str("linDig");
            d.IDBoleto.CodBarras = str("cdBarra");
            d.Excecao = str("descricaoErro");
        }
        if (!l.rExtrai(1, "TicketResponse").empty()) {
            r.CodRetorno = str("retCode");
            r.DadosRet.ControleNegocial.Retorno = str("ticket");
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
