#pragma once
// TVuziDFe: base of the fiscal-document component. It owns the configuration, the TDFeSSL, the
// in-memory state web-service address table and the list of schema files, and offers what every
// web-service call and document operation shares: writing an XML text to a file, the log and
// error funnel (GerarException), schema-file lookup by name and version, and the address lookup.
//
// One component per request, on that request's thread; nothing here is shared or locked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/services/core/Configuracoes.h"
#include "nfe/services/core/DFeSSL.h"
#include "platform/ini/IniFile.h"

namespace nfe {

class TVuziMail;

// What the component's e-mail takes besides recipient, subject and text.
struct TEmailDFe {
    std::vector<std::string> CC, BCC, ReplyTo;
    std::vector<std::string> Anexos;         // files attached as they are
    const std::string* Documento = nullptr;  // the document's text, attached as NomeArq
    std::string NomeArq;
};

class TVuziDFe {
public:
    using TVuziDFeOnTransmit = std::function<void(const std::string& Dados, const std::string& URL,
                                                  const std::string& SoapAction, const std::string& MimeType,
                                                  std::string& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
    using TVuziDFeOnTransmitError =
        std::function<void(int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
                           const std::string& SoapAction, bool& Retentar, bool& Tratado)>;
    using TVuziGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

    using TCriarConfiguracoes = std::function<std::unique_ptr<TConfiguracoes>(TVuziDFe*)>;

    TVuziDFe() : TVuziDFe(TCriarConfiguracoes{}) {}
    virtual ~TVuziDFe();
    TVuziDFe(const TVuziDFe&) = delete;
    TVuziDFe& operator=(const TVuziDFe&) = delete;

    TDFeSSL& SSL() { return *FSSL; }
    TConfiguracoes& Configuracoes() { return *FConfiguracoes; }

    TVuziDFeOnTransmit OnTransmit;
    TVuziDFeOnTransmitError OnTransmitError;
    std::function<void(TVuziDFe& Sender)> OnStatusChange;
    TVuziGravarLog OnGerarLog;
    TDFeSSL::TAntesDeAssinar& OnAntesDeAssinar() { return FSSL->AntesDeAssinar; }

    // Writes one XML text (UTF-8 with its declaration) to a file; false only when the log
    // handler took the failure.
    bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath = {},
                bool ConteudoEhUTF8 = false);
    void FazerLog(const std::string& Msg, bool& Tratado);
    // Logs "ERRO: " + text and raises EVuziDFeException, unless the log handler takes the line.
    void GerarException(const std::string& Msg, const std::exception* E = nullptr);

    // The linked mail component (not owned; nullptr unlinks).
    TVuziMail* MAIL() const { return FMAIL; }
    void SetMAIL(TVuziMail* m) { FMAIL = m; }
    // One message through the linked mail component: recipient, subject, the text (with its
    // tag-stripped alternative), the document and the files attached, copies and reply-to.
    // "Componente VUZiMail não associado" without one; the mail layer's failures pass on.
    virtual void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                             const TEmailDFe& Opcoes);

    virtual void LerParamsIni(bool ApenasSeNaoLido = true);
    virtual std::string NomeServicoToNomeSchema(const std::string& NomeServico);
    virtual std::string VersaoDoNomeSchema(const std::string& NomeArquivo);
    virtual std::string VersaoSchemaParaTexto(double Versao);
    virtual double TextoParaVersaoSchema(const std::string& Texto);
    // Full path of the schema file; Versao becomes the version of the file found (0: none).
    virtual std::string LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao);
    virtual std::string GetNomeModeloDFe() { return {}; }
    virtual std::string GetNameSpaceURI() { return {}; }

    // The address table (see VuziDFe.cpp).
    void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                                 std::string& URL);
    void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                     std::string& Servico);
    void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                            const std::string& NomeServico, double& Versao, std::string& URL, std::string& Servico,
                            std::string& SoapAction);
    void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                            const std::string& NomeServico, double& Versao, std::string& URL);
    virtual double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                                     const std::string& NomeServico, double VersaoBase);
    virtual std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                       TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                       double VersaoBase);

protected:
    // Descendants hand the factory of their own configuration (the base one when empty).
    explicit TVuziDFe(const TCriarConfiguracoes& CreateConfiguracoes);

private:
    TVuziMail* FMAIL = nullptr;
    std::unique_ptr<TDFeSSL> FSSL;
    std::vector<std::string> FListaDeSchemas;
    std::string FPathSchemas;
    std::unique_ptr<TConfiguracoes> FConfiguracoes;
    // Shared by the components of the process that read the same table (parsed once).
    std::shared_ptr<const platform::ini::IniFile> FServicosIni = std::make_shared<const platform::ini::IniFile>();
    bool FServicosIniCarregado = false;
    std::string FMarcaVersaoSchema = "_v";
};

}  // namespace nfe
