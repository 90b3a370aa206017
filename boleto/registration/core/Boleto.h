#pragma once
// The boleto component: titles, beneficiary with its web-service credentials and PIX key, the bank
// front, the configuration (files and web service) and the list of web-service query returns.
// One component lives for one call and belongs to one thread.
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boleto/registration/core/BoletoTipos.h"
#include "boleto/registration/driver/TransporteHTTP.h"
#include "boleto/registration/ws/BoletoConversao.h"
#include "boleto/registration/ws/BoletoRetornoWS.h"
#include "boleto/slips/kwCobranca.h"
#include "platform/core/Currency.h"

namespace boleto::registro {

class TVuziBoleto;
class TVuziTitulo;
class TVuziBanco;
class TVuziBancoClass;
class TVuziBoletoFCClass;

class EVuziBoletoWSException : public platform::Exception {
public:
    using Exception::Exception;
};

// The mail component the component's e-mail uses (platform mail: addresses, body, attachments).
class TVuziMail {
public:
    virtual ~TVuziMail() = default;
    virtual void Clear() = 0;
    virtual void AddAddress(const std::string& endereco, const std::string& nome) = 0;
    virtual void AddCC(const std::string& endereco) = 0;
    virtual void SetSubject(const std::string& assunto) = 0;
    virtual bool IsHTML() const = 0;
    virtual void SetBody(const TStringList& linhas) = 0;
    virtual void SetAltBody(const std::string& texto) = 0;
    virtual void ClearAttachments() = 0;
    virtual void AddAttachment(const std::string& arquivo, const std::string& descricao, bool emLinha) = 0;
    virtual void Send() = 0;
};

class TVuziDataPeriodo {
public:
    TDateTime DataInicio = kDataVazia;
    TDateTime DataFinal = kDataVazia;
};

class TVuziBoletoWSFiltroConsulta {
public:
    std::int32_t contaCaucao = 0;
    std::string cnpjCpfPagador;
    TVuziDataPeriodo dataVencimento, dataRegistro, dataMovimento;
    TVuziIndicadorSituacaoBoleto indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbNenhum;
    std::int32_t codigoEstadoTituloCobranca = 0;
    TVuziIndicadorBoletoVencido boletoVencido = TVuziIndicadorBoletoVencido::ibvNenhum;
    long double indiceContinuidade = 0;
    std::int32_t modalidadeCobranca = 0, carteira = 0, carteiraVariacao = 0;

    void Clear() { *this = TVuziBoletoWSFiltroConsulta(); }
};

// Log sink: the line and an in-out "handled" flag (true asks for the line to be written).
using TVuziGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

class TVuziArquivos {
public:
    bool LogRegistro = false;
    std::string PathGravarRegistro;  // folder of "ArqBoletoWS.log"
    TVuziGravarLog OnGravarLog;

    void Assign(const TVuziArquivos& s) {
        LogRegistro = s.LogRegistro;
        PathGravarRegistro = s.PathGravarRegistro;
    }
};

// Web-service settings and the certificate-aware transport the SOAP writers send through.
class TVuziWebService {
public:
    TVuziWebService();
    virtual ~TVuziWebService() = default;
    TVuziWebService(const TVuziWebService&) = default;
    TVuziWebService& operator=(const TVuziWebService&) = default;

    TpcnTipoAmbiente Ambiente = TpcnTipoAmbiente::taHomologacao;
    TOperacao Operacao = TOperacao::tpInclui;
    std::string VersaoDF = "1.2";
    TVuziBoletoWSFiltroConsulta Filtro;
    std::string ArquivoCRT, ArquivoKEY;  // certificate and private-key files
    std::string ArquivoCAs;              // authorities of the banks' servers; empty: the system's
    std::string ArquivoPFX;
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    std::int32_t TimeOut = 5000;  // ms
    std::int32_t SSLHttpLib = 3;  // the OpenSSL back-end
    // Service addresses of the banks by name ("BancoBrasil.API.Producao", ...): installation settings
    // that replace a bank writer's built-in address.
    std::map<std::string, std::string> Enderecos;
    // Bearer token of the banks whose sandbox takes a fixed one (Sicoob).
    std::string TokenHomologacao;
    std::string Endereco(const std::string& nome, const std::string& padrao) const {
        auto i = Enderecos.find(nome);
        return i == Enderecos.end() || i->second.empty() ? padrao : i->second;
    }

    // Contents and files are alternatives: setting a content clears its file name.
    const std::string& Certificado() const { return FCertificado; }
    void SetCertificado(const std::string& v);
    const std::string& ChavePrivada() const { return FChavePrivada; }
    void SetChavePrivada(const std::string& v);

    // Sending is the driver's.
    virtual bool Enviar();

    // Transport (libcurl unless replaced).
    std::shared_ptr<ITransporteHTTP> Transporte;
    // The TLS client identity and proxy of these settings put on a request.
    void PrepararRequisicao(platform::http::Exchange& r) const;
    // SOAP post of an envelope; with `validar` a status outside 200-202 raises. Fills the codes.
    std::string EnviarSOAP(const std::string& envelope, const std::string& url, const std::string& soapAction,
                           const std::string& mimeType, bool validar);
    // Request with explicit headers (the SOAP writers' authorization path); fills the codes.
    std::string HTTPMethod(const std::string& metodo, const std::string& url, const std::string& mimeType,
                           const std::string& soapAction, const TStringList& cabecalhos, const std::string& corpo);
    std::int32_t HTTPResultCode = 0;
    std::int32_t InternalErrorCode = 0;
    std::string LastErrorDesc;

private:
    std::string FCertificado, FChavePrivada;
};

class TConfiguracoes {
public:
    TVuziArquivos Arquivos;
    TVuziWebService WebService;
};

class TVuziCedenteWS {
public:
    std::string ClientID, ClientSecret, KeyUser, Scope;
    bool IndicadorPix = false, IndicadorSMS = false, IndicadorEmail = false;
};

class TVuziBoletoChavePIX {
public:
    TVuziPIXTipoChave TipoChavePIX = TVuziPIXTipoChave::tchNenhuma;
    std::string Chave;
};

class TVuziCedente {
public:
    explicit TVuziCedente(TVuziBoleto& dono) : FVUZiBoleto(dono) {}
    TVuziCedente(const TVuziCedente&) = delete;
    TVuziCedente& operator=(const TVuziCedente&) = delete;

    std::string CodigoTransmissao, Logradouro, Bairro, NumeroRes, CEP, Cidade, CodigoCedente, Complemento, Telefone,
        Nome, FantasiaCedente;
    std::string AgenciaDigito, ContaDigito, Modalidade, Convenio;
    std::int32_t TipoDocumento = 1;
    TVuziResponEmissao ResponEmissao = TVuziResponEmissao::tbCliEmite;
    TVuziCaracTitulo CaracTitulo = TVuziCaracTitulo::tcSimples;
    std::string UF;
    TVuziTipoCarteira TipoCarteira = TVuziTipoCarteira::tctSimples;
    std::string DigitoVerificadorAgenciaConta;
    TVuziIdentDistribuicao IdentDistribuicao = TVuziIdentDistribuicao::tbClienteDistribui;
    std::string Operacao;
    TVuziCedenteWS CedenteWS;
    TVuziBoletoChavePIX PIX;

    const std::string& Agencia() const { return FAgencia; }
    void SetAgencia(const std::string& v);  // a nonzero integer is zero-filled to the bank's size
    const std::string& Conta() const { return FConta; }
    void SetConta(const std::string& v);
    const std::string& CNPJCPF() const { return FCNPJCPF; }
    void SetCNPJCPF(const std::string& v);  // validated and formatted; a bad document raises
    TVuziPessoaCedente TipoInscricao() const { return FTipoInscricao; }
    void SetTipoInscricao(TVuziPessoaCedente v) { FTipoInscricao = v; }
    TVuziBoleto& VUZiBoleto() const { return FVUZiBoleto; }

private:
    TVuziBoleto& FVUZiBoleto;
    std::string FAgencia, FConta, FCNPJCPF;
    TVuziPessoaCedente FTipoInscricao = TVuziPessoa::pJuridica;
};

class TVuziSacadoAvalista {
public:
    TVuziPessoa Pessoa = TVuziPessoa::pFisica;
    std::string NomeAvalista, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone,
        InscricaoNr;
};

class TVuziSacado {
public:
    TVuziSacadoAvalista SacadoAvalista;
    TVuziPessoa Pessoa = TVuziPessoa::pFisica;
    std::string NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone, Mensagem;
    const std::string& Avalista() const { return SacadoAvalista.NomeAvalista; }
    void SetAvalista(const std::string& v) { SacadoAvalista.NomeAvalista = v; }
};

class TVuziTituloLiquidacao {
public:
    std::int32_t Banco = 0;
    std::string Agencia, Origem, FormaPagto;
};

class TVuziDadosNFe {
public:
    std::string ChaveNFe;
    TDateTime EmissaoNFe = kDataVazia;
    std::string NumNFe;
    platform::Currency ValorNFe;
};

class TVuziBoletoPIXQRCode {
public:
    std::string emv, txId, url;
    // Dynamic PIX payload of the bank's location: "URL e TXID é obrigatório!" without either.
    void PIXQRCodeDinamico(const std::string& aurl, const std::string& atxid, const TVuziTitulo& ATitulo);
};

class TVuziOcorrencia {
public:
    explicit TVuziOcorrencia(TVuziTitulo& dono) : FTitulo(dono) {}
    TVuziTipoOcorrencia Tipo = TVuziTipoOcorrencia::toRemessaRegistrar;
    TVuziComplementoOcorrenciaOutrosDados ComplementoOutrosDados = TVuziComplementoOcorrenciaOutrosDados::TCompDesconto;
    // Computed on every read by the bank front.
    std::string CodigoBanco() const;
    std::string Descricao() const;

private:
    TVuziTitulo& FTitulo;
};

class TVuziTitulo {
public:
    explicit TVuziTitulo(TVuziBoleto& dono);
    // Processed at that moment (the titles of one return file share the moment it was read).
    TVuziTitulo(TVuziBoleto& dono, TDateTime processamento);
    TVuziTitulo(const TVuziTitulo&) = delete;
    TVuziTitulo& operator=(const TVuziTitulo&) = delete;

    std::string Instrucao1, Instrucao2, Instrucao3;
    std::string LocalPagamento;
    TVuziOcorrencia OcorrenciaOriginal;
    TVuziTipoDesconto TipoDesconto = TVuziTipoDesconto::tdNaoConcederDesconto;
    TVuziTipoDesconto TipoDesconto2 = TVuziTipoDesconto::tdNaoConcederDesconto;
    TVuziTipoDesconto TipoDesconto3 = TVuziTipoDesconto::tdNaoConcederDesconto;
    double PercentualMulta = 0;
    bool MultaValorFixo = false;
    std::string SeuNumero;
    TVuziTipoImpressao TipoImpressao = TVuziTipoImpressao::tipNormal;
    platform::Currency ValorDescontoAntDia;
    TDateTime DataDocumento = kDataVazia;
    std::string NumeroDocumento;
    std::string EspecieDoc = "DM";
    TVuziAceiteTitulo Aceite = TVuziAceiteTitulo::atNao;
    TDateTime DataProcessamento;
    std::string NossoNumeroCorrespondente, UsoBanco, EspecieMod;
    TStringList Mensagem, Informativo, Instrucoes;
    TVuziTituloLiquidacao Liquidacao;
    TStringList Detalhamento;
    bool Verso = false;
    std::string ArquivoLogoEmp, Competencia;
    TStringList MotivoRejeicaoComando, DescricaoMotivoRejeicaoComando;
    TDateTime DataOcorrencia = kDataVazia, DataCredito = kDataVazia, DataAbatimento = kDataVazia,
              DataDesconto = kDataVazia, DataDesconto2 = kDataVazia, DataDesconto3 = kDataVazia,
              DataMoraJuros = kDataVazia, DataMulta = kDataVazia;
    TDateTime DataBaixa = kDataVazia;
    std::string HoraBaixa;
    TDateTime DataLimitePagto = kDataVazia;
    platform::Currency ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorDesconto2, ValorDesconto3,
        ValorMoraJuros, ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos, ValorRecebido;
    std::string Referencia, Versao;
    std::string TextoLivre;
    std::string LinhaDigitada;
    std::string CodigoLiquidacao, CodigoLiquidacaoDescricao;
    TVuziCarteiraEnvio CarteiraEnvio;
    TVuziCodigoNegativacao CodigoNegativacao = TVuziCodigoNegativacao::cnNenhum;
    TVuziCodigoDesconto CodigoDesconto = TVuziCodigoDesconto::cdSemDesconto;
    TVuziCodigoJuros CodigoMoraJuros = TVuziCodigoJuros::cjValorDia;
    TVuziCodigoMulta CodigoMulta = TVuziCodigoMulta::cmValorFixo;
    platform::Currency ValorPago;
    TVuziCaracTitulo CaracTitulo;
    std::vector<std::unique_ptr<TVuziDadosNFe>> ListaDadosNFe;
    TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
    std::int32_t QtdePagamentoParcial = 0, QtdeParcelas = 0;
    platform::Currency ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;
    std::string OrgaoNegativador;

    // Writers with rules.
    const std::string& NossoNumero() const { return FNossoNumero; }
    void SetNossoNumero(const std::string& v);
    const std::string& Carteira() const { return FCarteira; }
    void SetCarteira(const std::string& v);
    const std::string& CodigoMora() const { return FCodigoMora; }
    void SetCodigoMora(const std::string& v);
    const std::string& CodigoGeracao() const { return FCodigoGeracao; }
    void SetCodigoGeracao(const std::string& v);
    platform::Currency ValorDocumento() const { return FValorDocumento; }
    void SetValorDocumento(platform::Currency v);  // two decimals, ABNT rounding
    std::int32_t Parcela() const { return FParcela; }
    void SetParcela(std::int32_t v);
    std::int32_t TotalParcelas() const { return FTotalParcelas; }
    void SetTotalParcelas(std::int32_t v);
    TDateTime Vencimento() const { return FVencimento; }
    void SetVencimento(TDateTime v);
    TDateTime DataProtesto() const { return FProtesto.Data; }
    void SetDataProtesto(TDateTime v);
    std::int32_t DiasDeProtesto() const { return FProtesto.Dias; }
    void SetDiasDeProtesto(std::int32_t v);
    TVuziTipoDiasIntrucao TipoDiasProtesto() const { return FProtesto.Tipo; }
    void SetTipoDiasProtesto(TVuziTipoDiasIntrucao v);
    TDateTime DataNegativacao() const { return FNegativacao.Data; }
    void SetDataNegativacao(TDateTime v);
    std::int32_t DiasDeNegativacao() const { return FNegativacao.Dias; }
    void SetDiasDeNegativacao(std::int32_t v);
    TVuziTipoDiasIntrucao TipoDiasNegativacao() const { return FNegativacao.Tipo; }
    void SetTipoDiasNegativacao(TVuziTipoDiasIntrucao v);

    // The payer, made on the first write: a title read from a return file never has one, and a read
    // of a title without one gives an empty payer without making it.
    TVuziSacado& Sacado();
    const TVuziSacado& Sacado() const;
    // The PIX holder, filled from the web return when its payload is still empty.
    TVuziBoletoPIXQRCode& QrCode();
    // The web-service return, made on the first write: a title read from a return file never has
    // one, and a read of a title without one gives an empty return without making it.
    TVuziBoletoRetornoWS& RetornoWeb();
    const TVuziBoletoRetornoWS& RetornoWeb() const;
    TVuziBoleto& VUZiBoleto() const { return FVUZiBoleto; }
    TVuziDadosNFe& CriarNFeNaLista();
    // Position in the component's list (-1 when not in it).
    int Indice() const;

    // Rendering and mail of this one title (through the component and its renderer).
    void Imprimir();
    void Imprimir(std::ostream& stream);
    std::string GerarPDF();
    void GerarPDF(std::ostream& stream);
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList& anexos,
                     const TStringList& copias, bool enviaPDF, const TStringList& mensagem);

private:
    struct TPrazo {
        TDateTime Data = kDataVazia;
        std::int32_t Dias = 0;
        TVuziTipoDiasIntrucao Tipo = TVuziTipoDiasIntrucao::diCorridos;
    };
    void Recalcular(TPrazo& p);
    void SetDataPrazo(TPrazo& p, TDateTime v);
    void SetDiasPrazo(TPrazo& p, std::int32_t v);
    void SetTipoPrazo(TPrazo& p, TVuziTipoDiasIntrucao v);

    TVuziBoleto& FVUZiBoleto;
    std::string FNossoNumero, FCarteira, FCodigoMora, FCodigoGeracao = "2";
    platform::Currency FValorDocumento;
    std::int32_t FParcela = 0, FTotalParcelas = 0;
    TDateTime FVencimento = kDataVazia;
    TPrazo FProtesto, FNegativacao;
    // What a title read from a file does without, made on its first write.
    TParteSobDemanda<TVuziSacado> FSacado;
    TParteSobDemanda<TVuziBoletoPIXQRCode> FQrCode;
    TParteSobDemanda<TVuziBoletoRetornoWS> FRetornoWeb;
};

using TListadeBoletos = TListaDona<TVuziTitulo>;

struct TVuziOcorrenciaRemessa {
    TVuziTipoOcorrencia Tipo = TVuziTipoOcorrencia::toRemessaRegistrar;
    std::string Descricao;
};
using TVuziOcorrenciasRemessa = std::vector<TVuziOcorrenciaRemessa>;

class TVuziBoleto {
public:
    TVuziBoleto();
    ~TVuziBoleto();
    TVuziBoleto(const TVuziBoleto&) = delete;
    TVuziBoleto& operator=(const TVuziBoleto&) = delete;

    TVuziBanco& Banco() { return *FBanco; }
    const TVuziBanco& Banco() const { return *FBanco; }
    TVuziCedente& Cedente() { return FCedente; }
    const TVuziCedente& Cedente() const { return FCedente; }
    TConfiguracoes& Configuracoes() { return FConfiguracoes; }
    const TConfiguracoes& Configuracoes() const { return FConfiguracoes; }
    TListadeBoletos& ListadeBoletos() { return FListadeBoletos; }
    const TListadeBoletos& ListadeBoletos() const { return FListadeBoletos; }
    TListaVUZiBoletoRetornoWS& ListaConsultaRetornoWeb() { return FListaConsultaRetornoWeb; }

    std::string DirArqRemessa, DirArqRetorno;
    TVuziLayoutRemessa LayoutRemessa = TVuziLayoutRemessa::c400;
    bool ImprimirMensagemPadrao = true;
    std::string NomeArqRemessa, NomeArqRetorno;
    std::int32_t NumeroArquivo = 0;
    TDateTime DataArquivo = kDataVazia, DataCreditoLanc = kDataVazia;
    bool LeCedenteRetorno = false, Homologacao = false, RemoveAcentosArqRemessa = false, LerNossoNumeroCompleto = false;
    std::string PrefixArqRemessa;
    std::function<void(std::string& aToken, TDateTime& aValidadeToken)> OnAntesAutenticar;
    std::function<void(const std::string& aToken, TDateTime aValidadeToken)> OnDepoisAutenticar;

    // Renderer and mail are linked, not owned; a renderer links back.
    TVuziBoletoFCClass* VUZiBoletoFC() const { return FBoletoFC; }
    void SetVUZiBoletoFC(TVuziBoletoFCClass* r);
    TVuziMail* MAIL() const { return FMail; }
    void SetMAIL(TVuziMail* m) { FMail = m; }

    TVuziTitulo& CriarTituloNaLista();
    TVuziTitulo& CriarTituloNaLista(TDateTime processamento);
    TVuziBoletoRetornoWS& CriarRetornoWebNaLista();
    int TotalListaRetornoWeb() const { return FListadeBoletos.Count(); }
    TVuziBoletoRetornoWS& GetListaRetornoWeb(int Index) { return FListadeBoletos[Index].RetornoWeb(); }

    // Registration through the bank's web service.
    bool Enviar();
    bool EnviarBoleto() { return Enviar(); }
    // What the bank would refuse of the registration and can be told before the titles are numbered:
    // the account's mandatory data and settings, and of each title its payer and the bank's own
    // fields (the checks the send runs), each fault naming the bank, the field and ATitulo. Sends
    // nothing; an operation other than a registration has no title checks.
    void ConferirRegistro(const std::string& ATitulo);
    void ChecarDadosObrigatorios();
    // A payer the bank cannot address or identify (a field missing, a CPF/CNPJ with a wrong check
    // digit, a CEP that is none) is refused by it: "<bank>: <field>, título <title>", unsent.
    static void ChecarPagador(std::string_view ABanco, const TVuziSacado& s, const std::string& ATitulo);
    void EhObrigatorioAgencia();
    void EhObrigatorioAgenciaDV();
    void EhObrigatorioConta();
    void EhObrigatorioContaDV();
    void EhObrigatorioNomeBeneficiario();
    static TVuziTipoCobranca GetTipoCobranca(int NumeroBanco, const std::string& Carteira = {});

    // Remittance and return files.
    std::string GerarRemessa(int NumeroRemessa);
    std::string GerarRemessaStream(int NumeroRemessa, std::ostream& stream);
    void LerRetorno(std::istream* stream = nullptr);
    TVuziOcorrenciasRemessa GetOcorrenciasRemessa() const;

    // INI exchange.
    bool LerArqIni(const std::string& AIniBoletos);
    bool LerConfiguracao(const std::string& AIniBoletos) { return LerArqIni(AIniBoletos); }
    std::string GravarArqIni(const std::string& DirIniRetorno, const std::string& NomeArquivo,
                             bool SomenteConfig = false);
    bool GravarConfiguracao(const std::string& DirIniRetorno, const std::string& NomeArquivo);

    // Rendering (through the linked renderer), e-mail and the standard instruction texts.
    void Imprimir();
    void Imprimir(int indice);
    void Imprimir(std::ostream& stream);
    void Imprimir(int indice, std::ostream& stream);
    std::string GerarPDF();
    std::string GerarPDF(int indice);
    void GerarPDF(std::ostream& stream);
    void GerarPDF(int indice, std::ostream& stream);
    void GerarHTML();
    void GerarJPG();
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList& anexos,
                     const TStringList& copias, bool enviaPDF, const TStringList& mensagem);
    void AdicionarMensagensPadroes(const TVuziTitulo& titulo, TStringList& lista) const;

private:
    friend class TVuziBoletoFCClass;
    TListadeBoletos FListadeBoletos;
    TListaVUZiBoletoRetornoWS FListaConsultaRetornoWeb;
    std::unique_ptr<TVuziBanco> FBanco;
    TVuziCedente FCedente;
    TConfiguracoes FConfiguracoes;
    TVuziBoletoFCClass* FBoletoFC = nullptr;
    TVuziMail* FMail = nullptr;
};

}  // namespace boleto::registro
