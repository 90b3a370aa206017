#pragma once
// NotaFiscal: one NF-e or NFC-e of the invoice component, with its model, writer and reader and
// the texts of the document as it moves through its life (generated or loaded, signed, with its
// protocol). Its XML texts are UTF-8 and start with the UTF-8 declaration.
#include <memory>
#include <ostream>
#include <string>

#include "foundation/xml/Gerador.h"
#include "nfe/model/NFeModel.h"
#include "nfe/model/NFeR.h"
#include "nfe/model/NFeW.h"
#include "nfe/services/core/ConfiguracoesNFe.h"
#include "nfe/services/core/VuziDFe.h"

namespace nfe {

class TVuziNFe;

class NotaFiscal {
public:
    explicit NotaFiscal(TVuziNFe& AOwner);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    std::string NomeArq;
    TNFe& NFe() { return *FNFe; }
    const TNFe& NFe() const { return *FNFe; }

    const std::string& XML() const { return FXMLOriginal; }
    void SetXML(const std::string& v) { LerXML(v); }
    const std::string& XMLOriginal() const { return FXMLOriginal; }
    // Brings the text into the UTF-8 form; a signed text also becomes XMLAssinado.
    void SetXMLOriginal(const std::string& v);
    // Signs first when not signed yet.
    const std::string& XMLAssinado();
    void SetXMLAssinado(const std::string& v) { FXMLAssinado = v; }

    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    int cStat() const { return FNFe->procNFe.cStat; }
    const std::string& Msg() const { return FNFe->procNFe.xMotivo; }
    std::string NumID() const;
    const std::string& Alertas() const { return FAlertas; }
    const std::string& ErroValidacao() const { return FErroValidacao; }
    const std::string& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
    const std::string& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }

    std::string GerarXML();
    std::string GerarTXT();
    void Assinar();
    void Validar();
    bool VerificarAssinatura();
    bool LerXML(const std::string& AXML);
    // The authorities' business rules; the failures in ErroRegrasdeNegocios.
    bool ValidarRegrasdeNegocios();
    // The INI form: reads into the model and generates the XML; writes the model.
    bool LerArqIni(const std::string& AIniString);
    std::string GerarNFeIni() const;
    bool GravarXML(const std::string& NomeArquivo = {}, const std::string& PathArquivo = {});
    bool GravarTXT(const std::string& NomeArquivo = {}, const std::string& PathArquivo = {});
    bool GravarStream(std::ostream& AStream);
    // The DANFE of this note through the component's DANFE.
    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(std::ostream& AStream);
    // This note by the component's e-mail: its XML as NumID-nfe.xml, the files of Opcoes.Anexos
    // and, with EnviaPDF and a linked DANFE, its DANFE's PDF; no blind copies.
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                     bool EnviaPDF = true, TEmailDFe Opcoes = {});
    std::string CalcularNomeArquivoCompleto(std::string NomeArquivo = {}, std::string PathArquivo = {});
    // The key positions agree with the identification fields.
    bool ConferirChaveComCampos() const;

    // The protocol attachment: the nfeProc of the source XML and the protNFe text becomes the
    // note's XML.
    void AnexarProtocolo(const std::string& XMLOrigem, const std::string& XMLProtocolo, const std::string& Versao,
                         const TGeradorOpcoes& Opcoes);
    // Its saving, when saving is on (only processed notes when SalvarApenasNFeProcessadas and
    // testarProcessadas): the file it came from is rewritten, and the default file written.
    void SalvarDocumentoProtocolado(bool testarProcessadas = true);

private:
    std::string CalcularNomeArquivoPadrao() const;
    std::string CalcularPastaArquivoPadrao();
    void CopiarOpcoesEscritor();

    TVuziNFe& FVuziNFe;
    TConfiguracoesNFe& FConfiguracoes;
    std::unique_ptr<TNFe> FNFe;
    std::unique_ptr<TNFeW> FNFeW;
    std::unique_ptr<TNFeR> FNFeR;
    std::string FXMLAssinado, FXMLOriginal, FAlertas, FErroValidacao, FErroValidacaoCompleto, FErroRegrasdeNegocios;
};

}  // namespace nfe
