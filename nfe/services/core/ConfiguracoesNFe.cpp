/*
 * Supplies the NFe variants of the general and file settings and joins them into one
 * configuration. The setters normalise what they receive, and each Assign lets the base class copy
 * its part before adding the fields of this level. The path methods hand a stored folder and a
 * literal to GetPath, which they share. The constructor passes both variants to the base
 * configuration and names the section where their INI keys are kept.
 */
#include "nfe/services/core/ConfiguracoesNFe.h"

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/VuziDFe.h"
#include "platform/core/Text.h"

namespace nfe {

void TGeralConfNFe::SetIdCSC(const std::string& v) {
    const std::string t = platform::text::trim(v);
    std::int64_t n = 0;
    // At most 18 digits always fit in 64 bits, so stoll cannot overflow. "12" becomes "000012";
    // empty, longer or non-numeric text counts as zero.
    bool numero = !t.empty() && t.size() <= 18;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) numero = false;
    if (numero) n = std::stoll(t);
    FIdCSC = IntToStrZeros(n, 6);
}

void TGeralConfNFe::SetCSC(const std::string& v) { FCSC = platform::text::trim(v); }

void TGeralConfNFe::Assign(const TGeralConf& o) {
    TGeralConf::Assign(o);
    // The pointer cast gives null for a source of another type, and then just the base fields are
    // copied.
    if (const auto* n = dynamic_cast<const TGeralConfNFe*>(&o)) {
        SetModeloDF(n->FModeloDF);
        VersaoDF = n->VersaoDF;
        AtualizarXMLCancelado = n->AtualizarXMLCancelado;
        // Copied without the setter, which would turn an empty identifier into a padded zero.
        FIdCSC = n->FIdCSC;
        SetCSC(n->FCSC);
        VersaoQRCode = n->VersaoQRCode;
        CamposFatObrigatorios = n->CamposFatObrigatorios;
        ForcarGerarTagRejeicao938 = n->ForcarGerarTagRejeicao938;
        ForcarGerarTagRejeicao906 = n->ForcarGerarTagRejeicao906;
    }
}

std::string TArquivosConfNFe::GetPathNFe(platform::Timestamp Data, const std::string& CNPJ, const std::string& IE,
                                         int Modelo) {
    // Model 0 asks the owner for the name, with "NFe" when there is none; a model other than 0, 55
    // and 65 leaves the literal empty.
    std::string modelo;
    if (Modelo == 0)
        modelo = FpConfiguracoes && FpConfiguracoes->Owner() ? FpConfiguracoes->Owner()->GetNomeModeloDFe() : "NFe";
    else if (Modelo == 55) modelo = "NFe";
    else if (Modelo == 65) modelo = "NFCe";
    return GetPath(PathNFe, modelo, CNPJ, IE, Data, modelo);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& CNPJ, const std::string& IE) {
    return GetPath(PathInu, "Inu", CNPJ, IE);
}

std::string TArquivosConfNFe::GetPathEvento(TpcnTpEvento tipoEvento, const std::string& CNPJ, const std::string& IE,
                                            platform::Timestamp Data) {
    return AdicionarLiteralEvento(GetPath(PathEvento, "Evento", CNPJ, IE, Data), tipoEvento);
}

void TArquivosConfNFe::Assign(const TArquivosConf& o) {
    TArquivosConf::Assign(o);
    if (const auto* n = dynamic_cast<const TArquivosConfNFe*>(&o)) {
        EmissaoPathNFe = n->EmissaoPathNFe;
        SalvarEvento = n->SalvarEvento;
        SalvarApenasNFeProcessadas = n->SalvarApenasNFeProcessadas;
        NormatizarMunicipios = n->NormatizarMunicipios;
        PathNFe = n->PathNFe;
        PathInu = n->PathInu;
        PathEvento = n->PathEvento;
        PathArquivoMunicipios = n->PathArquivoMunicipios;
    }
}

TConfiguracoesNFe::TConfiguracoesNFe(TVuziDFe* AOwner)
    : TConfiguracoes(AOwner, std::make_unique<TGeralConfNFe>(), std::make_unique<TArquivosConfNFe>()) {
    // Until this is set the groups skip the keys of the document's section.
    SessaoIni = "NFe";
    WebServices().ResourceName = "VUZiNFeServicos";
}

}  // namespace nfe
