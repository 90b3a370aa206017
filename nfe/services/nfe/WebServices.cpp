/*
 * Builds the service objects once, bound to their component, and runs the calls that need several
 * steps on them. A call fills the service's fields, executes it and raises through LevantarErro on
 * refusal; the answer stays in the service object for the caller to read.
 */
#include "nfe/services/nfe/WebServices.h"

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/nfe/NotasFiscais.h"

namespace nfe {

// The component's note list and event object must already exist, because services are bound to
// them here.
TWebServices::TWebServices(TVuziNFe& AOwner) : FVuziNFe(AOwner) {
    FStatusServico = std::make_unique<TNFeStatusServico>(AOwner);
    FEnviar = std::make_unique<TNFeRecepcao>(AOwner, AOwner.NotasFiscais());
    FRetorno = std::make_unique<TNFeRetRecepcao>(AOwner, AOwner.NotasFiscais());
    FRecibo = std::make_unique<TNFeRecibo>(AOwner, AOwner.NotasFiscais());
    FConsulta = std::make_unique<TNFeConsulta>(AOwner, AOwner.NotasFiscais());
    FInutilizacao = std::make_unique<TNFeInutilizacao>(AOwner);
    FConsultaCadastro = std::make_unique<TNFeConsultaCadastro>(AOwner);
    FEnvEvento = std::make_unique<TNFeEnvEvento>(AOwner, AOwner.EventoNFe());
    FAdministrarCSCNFCe = std::make_unique<TAdministrarCSCNFCe>(AOwner);
    FDistribuicaoDFe = std::make_unique<TDistribuicaoDFe>(AOwner);
    FEnvioWebService = std::make_unique<TNFeEnvioWebService>(AOwner);
}

// Releases the services in the order they were created; plain member destruction would go in
// reverse.
TWebServices::~TWebServices() {
    FStatusServico.reset();
    FEnviar.reset();
    FRetorno.reset();
    FRecibo.reset();
    FConsulta.reset();
    FInutilizacao.reset();
    FConsultaCadastro.reset();
    FEnvEvento.reset();
    FAdministrarCSCNFCe.reset();
    FDistribuicaoDFe.reset();
    FEnvioWebService.reset();
}

bool TWebServices::Envia(std::int64_t ALote, bool ASincrono, bool AZipado) {
    return Envia(std::to_string(ALote), ASincrono, AZipado);
}

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
    // Both services are reused, so what an earlier send left is cleared before the new settings go
    // in.
    FEnviar->Clear();
    FRetorno->Clear();
    FEnviar->SetLote(ALote);
    FEnviar->Sincrono = ASincrono;
    FEnviar->Zipado = AZipado;
    if (!FEnviar->Executar()) FEnviar->LevantarErro(FEnviar->Msg());
    // The batch's own mode decides: an NFC-e goes synchronously whatever was asked.
    if (FEnviar->Sincrono && (FEnviar->Recibo().empty() || FEnviar->cStat() != 103)) return true;
    // Reached by an asynchronous batch, and by a synchronous one answered with a receipt and cStat
    // 103; a synchronous one without a receipt has already returned true.
    FRetorno->SetRecibo(FEnviar->Recibo());
    if (!FRetorno->Executar()) FRetorno->LevantarErro(FRetorno->Msg());
    return true;
}

void TWebServices::Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                             int Serie, int NumeroInicial, int NumeroFinal) {
    const std::string cnpj = SomenteDigitos(ACNPJ);
    // The check sees digits only, so punctuation in ACNPJ does not matter, and a bad number raises
    // before the request is touched.
    if (!ValidarCNPJouCPF(cnpj)) throw VADUvIDaDuziduzov("CNPJ: " + cnpj + ", inválido.");
    // The object is reused without a Clear, so fields not set here keep their earlier values.
    auto& i = *FInutilizacao;
    i.CNPJ = cnpj;
    i.Modelo = Modelo;
    i.Serie = Serie;
    i.Ano = Ano;
    i.NumeroInicial = NumeroInicial;
    i.NumeroFinal = NumeroFinal;
    i.SetJustificativa(AJustificativa);
    if (!i.Executar()) i.LevantarErro(i.Msg());
}

}  // namespace nfe
