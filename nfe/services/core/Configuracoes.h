#pragma once
// TConfiguracoes: the settings of the fiscal-document component in five groups (general, web
// services, certificate, files and folders, responsible technician). The certificate, proxy,
// time-out, TLS and back-end settings reach the component's TDFeSSL as soon as they are set.
// GetPath decides the folder of every saved XML file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoEventos.h"
#include "nfe/model/TimeZoneConf.h"
#include "nfe/services/core/DFeSSLTipos.h"
#include "nfe/services/core/SenhaEmbaralhada.h"
#include "platform/core/DateTime.h"
#include "platform/ini/IniFile.h"

namespace nfe {

class TVuziDFe;
class TDFeSSL;
class TConfiguracoes;

// The folder of the host executable, with a trailing "/".
std::string PastaDoExecutavel();
// The path with one trailing "/" (an empty path stays empty).
std::string PathWithDelim(const std::string& path);

class TGrupoConf {
public:
    virtual ~TGrupoConf() = default;
    TGrupoConf() = default;
    TGrupoConf(const TGrupoConf&) = delete;
    TGrupoConf& operator=(const TGrupoConf&) = delete;
    void SetConfiguracoes(TConfiguracoes* c) { FpConfiguracoes = c; }
    // The group's keys into the INI (enumerations as ordinals, secrets enciphered), and back: the
    // current values are the defaults and the setters apply (ConfiguracoesIni.cpp).
    virtual void GravarIni(platform::ini::IniFile& Ini) = 0;
    virtual void LerIni(const platform::ini::IniFile& Ini) = 0;

protected:
    // The SSL object of the component that owns the configuration, or none.
    TDFeSSL* SSL() const;
    TConfiguracoes* FpConfiguracoes = nullptr;
};

class TGeralConf : public TGrupoConf {
public:
    TSSLLib SSLLib() const { return FSSLLib; }
    void SetSSLLib(TSSLLib v);
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);

    TpcnTipoEmissao FormaEmissao() const { return FFormaEmissao; }
    void SetFormaEmissao(TpcnTipoEmissao v) { FFormaEmissao = v; }
    int FormaEmissaoCodigo() const;

    bool Salvar = true;
    bool ExibirErroSchema = true;
    // The default pattern whenever the stored one is empty or names none of the tokens.
    std::string FormatoAlerta() const;
    void SetFormatoAlerta(const std::string& v) { FFormatoAlerta = v; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

    virtual void Assign(const TGeralConf& o);
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;

private:
    void AjustarSSLLib();
    TSSLLib FSSLLib = TSSLLib::libNone;
    TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryCapicom;
    TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpWinINet;
    TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsMsXmlCapicom;
    bool FAcompanharSSLLib = true;
    TpcnTipoEmissao FFormaEmissao = TpcnTipoEmissao::teNormal;
    std::string FFormatoAlerta;
};

class TWebServicesConf : public TGrupoConf {
public:
    const std::string& UF() const { return FUF; }
    // Only the 27 state codes, exactly in capitals; anything else is ignored.
    void SetUF(const std::string& v);
    int UFCodigo() const { return FUFCodigo; }
    TpcnTipoAmbiente Ambiente() const { return FAmbiente; }
    void SetAmbiente(TpcnTipoAmbiente v) { FAmbiente = v; }
    int AmbienteCodigo() const { return FAmbiente == TpcnTipoAmbiente::taProducao ? 1 : 2; }
    bool Visualizar = false;
    const std::string& ProxyHost() const { return FProxyHost; }
    void SetProxyHost(const std::string& v);
    const std::string& ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const std::string& v);
    const std::string& ProxyUser() const { return FProxyUser; }
    void SetProxyUser(const std::string& v);
    const std::string& ProxyPass() const { return FProxyPass; }
    void SetProxyPass(const std::string& v);
    std::uint32_t AguardarConsultaRet = 0;
    int Tentativas() const { return FTentativas; }
    void SetTentativas(int v) { FTentativas = v <= 0 ? 5 : v; }
    std::uint32_t IntervaloTentativas() const { return FIntervaloTentativas; }
    void SetIntervaloTentativas(std::uint32_t v) { FIntervaloTentativas = v <= 1000 ? 1000 : v; }
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    // The services table text (lines).
    std::vector<std::string> Params;
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int v);
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool v);
    std::string QuebradeLinha = "|";
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return FSSLType; }
    void SetSSLType(TSSLType v);
    // Name of the embedded services table.
    std::string ResourceName = "VUZiServicos";
    // The servers of the embedded table: "Section=host[:port]" lines (installation settings).
    std::vector<std::string> Servidores;
    // Replacements of the NFC-e consumer addresses the states publish: "<UF>_<P|H>_QRCode=..." and
    // "<UF>_<P|H>_Consulta=..." lines (installation settings).
    std::vector<std::string> EnderecosNFCe;
    // PEM file of the authorities the SEFAZ servers are checked against; empty: the system's.
    const std::string& ArquivoCAs() const { return FArquivoCAs; }
    void SetArquivoCAs(const std::string& v);

    virtual std::string LerTabelaDeArquivo();
    virtual std::string LerTabelaDoRecurso();
    // Params from the services file, or else from the embedded table.
    virtual void LerParams();
    virtual void Assign(const TWebServicesConf& o);
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;

private:
    std::string FUF = "SP";
    int FUFCodigo = 35;
    TpcnTipoAmbiente FAmbiente = TpcnTipoAmbiente::taHomologacao;
    std::string FProxyHost, FProxyPort, FProxyUser, FProxyPass;
    int FTentativas = 5;
    std::uint32_t FIntervaloTentativas = 1000;
    int FTimeOut = 5000;
    bool FTimeOutPorThread = false;
    TSSLType FSSLType = TSSLType::LT_TLSv1_2;
    std::string FArquivoCAs;
};

class TCertificadosConf : public TGrupoConf {
public:
    const std::string& URLPFX() const { return FURLPFX; }
    void SetURLPFX(const std::string& v);
    const std::string& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const std::string& v);
    const std::string& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const std::string& v);
    const std::string& NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const std::string& v);
    // Held scrambled; read unscrambled for the moment of use.
    std::string Senha() const;
    void SetSenha(const std::string& v);
    bool VerificarValidade = true;

    virtual void Assign(const TCertificadosConf& o);
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;

private:
    std::string FURLPFX, FArquivoPFX, FDadosPFX, FNumeroSerie;
    TSenhaEmbaralhada FSenha;
};

enum class TTagOrdenacaoPath : std::uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

struct TDownloadConf {
    std::string PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf : public TGrupoConf {
public:
    // Filled with their defaults on the first read while empty; the two folders trimmed with a
    // trailing "/" on every read.
    std::string PathSalvar();
    void SetPathSalvar(const std::string& v) { FPathSalvar = v; }
    std::string PathSchemas();
    void SetPathSchemas(const std::string& v) { FPathSchemas = v; }
    std::string IniServicos();
    void SetIniServicos(const std::string& v) { FIniServicos = v; }
    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    bool SepararPorMes() const { return FSepararPorMes; }
    void SetSepararPorMes(bool v);
    bool SepararPorDia() const { return FSepararPorDia; }
    void SetSepararPorDia(bool v);
    std::vector<TTagOrdenacaoPath> OrdenacaoPath;
    TDownloadConf DownloadDFe;

    // The folder of a file (created when missing).
    virtual std::string GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ = {},
                                const std::string& IE = {}, platform::Timestamp Data = {},
                                const std::string& ModeloDescr = {});
    std::string GetPathDownload(const std::string& xNome, const std::string& CNPJ = {}, const std::string& IE = {},
                                platform::Timestamp Data = {});
    std::string GetPathDownloadEvento(TpcnTpEvento tipoEvento, const std::string& xNome, const std::string& CNPJ = {},
                                      const std::string& IE = {}, platform::Timestamp Data = {});
    virtual void Assign(const TArquivosConf& o);
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;

protected:
    // The literal folder level of an event kind.
    std::string AdicionarLiteralEvento(std::string path, TpcnTpEvento tipoEvento);

private:
    std::string FPathSalvar, FPathSchemas, FIniServicos;
    bool FSepararPorMes = false;
    bool FSepararPorDia = false;
};

class TRespTecConf : public TGrupoConf {
public:
    int IdCSRT = 0;
    std::string CSRT;
    virtual void Assign(const TRespTecConf& o) {
        IdCSRT = o.IdCSRT;
        CSRT = o.CSRT;
    }
    void GravarIni(platform::ini::IniFile& Ini) override;
    void LerIni(const platform::ini::IniFile& Ini) override;
};

class TConfiguracoes {
public:
    explicit TConfiguracoes(TVuziDFe* AOwner);
    virtual ~TConfiguracoes() = default;
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    TVuziDFe* Owner() const { return FOwner; }
    TGeralConf& Geral() const { return *FGeral; }
    TWebServicesConf& WebServices() const { return *FWebServices; }
    TCertificadosConf& Certificados() const { return *FCertificados; }
    TArquivosConf& Arquivos() const { return *FArquivos; }
    TRespTecConf& RespTec() const { return *FRespTec; }
    std::string SessaoIni;
    std::string ChaveCryptINI;

    virtual void Assign(const TConfiguracoes& o);
    // Every group into the INI and back, in the order general, web services, certificates, files,
    // responsible technician.
    virtual void GravarIni(platform::ini::IniFile& Ini);
    virtual void LerIni(const platform::ini::IniFile& Ini);
    // The same as INI text. Reading checks the whole text first: a line that is no section, key or
    // comment, a key the configuration does not have in one of its own sections, or a secret that
    // cannot be deciphered is refused and nothing changes.
    std::string GravarIniTexto();
    void LerIniTexto(const std::string& Texto);
    // A secret as the INI holds it: enciphered under ChaveCryptINI ("AES:" and Base64 of nonce, text
    // and tag of AES-256-GCM, the same text for the same value), empty without a key. Nome (the
    // section and key) binds the value to its place.
    std::string CifrarSegredo(const std::string& Valor, const std::string& Nome) const;
    // Back from the INI; also the older scrambled form (Base64 of the value XOR-scrambled under
    // ChaveCryptINI, else under ChaveLegada), Base64 alone (Base64SemChave) or the text as it
    // stands when no key applies. A text that cannot be deciphered raises EVuziDFeException.
    std::string DecifrarSegredo(const std::string& Texto, const std::string& Nome, const std::string& ChaveLegada,
                                bool Base64SemChave) const;
    // The lines of that file become WebServices.Params.
    void LerParams(const std::string& NomeArq);

protected:
    TConfiguracoes(TVuziDFe* AOwner, std::unique_ptr<TGeralConf> geral, std::unique_ptr<TArquivosConf> arquivos);

private:
    TVuziDFe* FOwner;
    std::unique_ptr<TGeralConf> FGeral;
    std::unique_ptr<TWebServicesConf> FWebServices;
    std::unique_ptr<TCertificadosConf> FCertificados;
    std::unique_ptr<TArquivosConf> FArquivos;
    std::unique_ptr<TRespTecConf> FRespTec;
};

}  // namespace nfe
