#include "ComponenteTeste.h"

#include <fstream>
#include <sstream>

namespace nfetest {

using namespace nfe;

TCertificadosTeste* ComponenteTeste::certificados_ = nullptr;

std::string Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) { return e.what(); }
    return "(nenhuma exceção)";
}

std::string PastaEsquemasOficiais() { return std::string(ERP_SHARED_REF) + "/nfe-schemas/PL_009_V4"; }

void ComponenteTeste::SetUpTestSuite() {
    // The pointer is one static shared by every derived fixture; TearDownTestSuite nulls it, so
    // the next suite makes its own.
    if (!certificados_) certificados_ = new TCertificadosTeste();
}

void ComponenteTeste::TearDownTestSuite() {
    delete certificados_;
    certificados_ = nullptr;
}

void ComponenteTeste::SetUp() {
    ASSERT_EQ(certificados_->Erro(), "");
    pasta_ = std::make_unique<testsupport::TempDir>("nfesvc");
    sefaz_ = std::make_unique<TSefazTeste>(*certificados_);
    nfe_ = NovoComponente();
}

void ComponenteTeste::TearDown() {
    nfe_.reset();
    sefaz_.reset();
    pasta_.reset();
}

std::unique_ptr<TVuziNFe> ComponenteTeste::NovoComponente() {
    auto c = std::make_unique<TVuziNFe>();
    auto& cfg = c->Configuracoes();
    cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    cfg.Geral().Salvar = false;
    cfg.Certificados().SetArquivoPFX(certificados_->PFX());
    cfg.Certificados().SetSenha(TCertificadosTeste::kSenha);
    auto& ws = cfg.WebServices();
    ws.SetUF("SP");
    ws.SetAmbiente(TpcnTipoAmbiente::taProducao);
    ws.SetArquivoCAs(certificados_->AC());
    ws.SetTimeOut(5000);
    for (const char* s : {"NFe_SP_P", "NFe_SVRS_P", "NFe_AN_P", "NFCe_SP_P", "NFe_SP_H"})
        ws.Servidores.push_back(std::string(s) + "=" + sefaz_->Servidor());
    auto& arq = cfg.Arquivos();
    arq.SetPathSchemas(PastaEsquemasOficiais());
    arq.SetPathSalvar(Arquivo("docs"));
    arq.SetIniServicos(Arquivo("sem-arquivo.ini"));
    arq.PathNFe = Arquivo("nfe");
    arq.PathEvento = Arquivo("eventos");
    arq.Salvar = false;
    return c;
}

}  // namespace nfetest
