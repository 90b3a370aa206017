#pragma once
// The bank front: holds exactly one bank object and replaces it when the bank kind changes (the
// TipoCobranca writer is the bank factory); values and operations go through to that object.
#include <memory>
#include <string>

#include "boleto/registration/core/BancoClass.h"

namespace boleto::registro {

class TVuziBanco {
public:
    explicit TVuziBanco(TVuziBoleto& AOwner);
    TVuziBanco(const TVuziBanco&) = delete;
    TVuziBanco& operator=(const TVuziBanco&) = delete;

    TVuziBoleto& VUZiBoleto() const { return FBoleto; }
    TVuziBancoClass& BancoClass() const { return *FBancoClass; }
    TVuziTipoCobranca TipoCobranca() const { return FTipoCobranca; }
    void SetTipoCobranca(TVuziTipoCobranca K);

    std::string LocalPagamento();
    void SetLocalPagamento(const std::string& v);
    std::string CIP;

    int Numero() const { return FBancoClass->Numero; }
    int Digito() const { return FBancoClass->Digito; }
    const std::string& Nome() const { return FBancoClass->Nome; }
    int NumeroCorrespondente() const { return FBancoClass->NumeroCorrespondente; }
    int TamanhoMaximoNossoNum() const { return FBancoClass->TamanhoMaximoNossoNum; }
    void SetTamanhoMaximoNossoNum(int v) { FBancoClass->TamanhoMaximoNossoNum = v; }
    int LayoutVersaoArquivo() const { return FBancoClass->LayoutVersaoArquivo; }
    void SetLayoutVersaoArquivo(int v) { FBancoClass->LayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return FBancoClass->LayoutVersaoLote; }
    void SetLayoutVersaoLote(int v) { FBancoClass->LayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return FBancoClass->CasasDecimaisMoraJuros; }
    void SetCasasDecimaisMoraJuros(int v) { FBancoClass->CasasDecimaisMoraJuros = v; }
    const std::string& DensidadeGravacao() const { return FBancoClass->DensidadeGravacao; }
    void SetDensidadeGravacao(const std::string& v) { FBancoClass->DensidadeGravacao = v; }
    const TStringList& OrientacoesBanco() const { return FBancoClass->OrientacoesBanco; }
    void SetOrientacoesBanco(const TStringList& v) { FBancoClass->OrientacoesBanco = v; }
    int TamanhoAgencia() const { return FBancoClass->TamanhoAgencia; }
    int TamanhoConta() const { return FBancoClass->TamanhoConta; }
    int TamanhoCarteira() const { return FBancoClass->TamanhoCarteira; }
    int TamanhoNumeroDocumento() const { return FBancoClass->TamanhoNumeroDocumento; }
    const std::string& CodigosMoraAceitos() const { return FBancoClass->CodigosMoraAceitos; }
    const std::string& CodigosGeracaoAceitos() const { return FBancoClass->CodigosGeracaoAceitos; }

    // Forwarders to the bank object.
    std::string TipoOcorrenciaToDescricao(TVuziTipoOcorrencia t) { return FBancoClass->TipoOcorrenciaToDescricao(t); }
    TVuziTipoOcorrencia CodOcorrenciaToTipo(int c) { return FBancoClass->CodOcorrenciaToTipo(c); }
    std::string TipoOcorrenciaToCod(TVuziTipoOcorrencia t) { return FBancoClass->TipoOcorrenciaToCod(t); }
    virtual std::string CompOcorrenciaOutrosDadosToDescricao(TVuziComplementoOcorrenciaOutrosDados c) {
        return FBancoClass->CompOcorrenciaOutrosDadosToDescricao(c);
    }
    virtual std::string CompOcorrenciaOutrosDadosToCodigo(TVuziComplementoOcorrenciaOutrosDados c) {
        return FBancoClass->CompOcorrenciaOutrosDadosToCodigo(c);
    }
    virtual ~TVuziBanco() = default;
    std::string CodMotivoRejeicaoToDescricao(TVuziTipoOcorrencia t, int m) {
        return FBancoClass->CodMotivoRejeicaoToDescricao(t, m);
    }
    TVuziTipoOcorrencia CodOcorrenciaToTipoRemessa(int c) { return FBancoClass->CodOcorrenciaToTipoRemessa(c); }
    std::string TipoOcorrenciaToCodRemessa(TVuziTipoOcorrencia t) { return FBancoClass->TipoOcorrenciaToCodRemessa(t); }
    std::string CalcularDigitoVerificador(const TVuziTitulo& T) { return FBancoClass->CalcularDigitoVerificador(T); }
    int CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero = {},
                                     const std::string& Convenio = {}) {
        return FBancoClass->CalcularTamMaximoNossoNumero(Carteira, NossoNumero, Convenio);
    }
    std::string MontarCampoCarteira(const TVuziTitulo& T) { return FBancoClass->MontarCampoCarteira(T); }
    std::string MontarCampoNossoNumero(const TVuziTitulo& T) { return FBancoClass->MontarCampoNossoNumero(T); }
    std::string MontarCodigoBarras(const TVuziTitulo& T) { return FBancoClass->MontarCodigoBarras(T); }
    std::string MontarLinhaDigitavel(const std::string& CodigoBarras, const TVuziTitulo* T) {
        return FBancoClass->MontarLinhaDigitavel(CodigoBarras, T);
    }
    std::string MontarCampoCodigoCedente(const TVuziTitulo& T) { return FBancoClass->MontarCampoCodigoCedente(T); }
    void GerarRegistroHeader400(int n, TStringList& r) { FBancoClass->GerarRegistroHeader400(n, r); }
    std::string GerarRegistroHeader240(int n) { return FBancoClass->GerarRegistroHeader240(n); }
    void GerarRegistroTransacao400(TVuziTitulo& T, TStringList& r) { FBancoClass->GerarRegistroTransacao400(T, r); }
    std::string GerarRegistroTransacao240(TVuziTitulo& T) { return FBancoClass->GerarRegistroTransacao240(T); }
    void GerarRegistroTrailler400(TStringList& r) { FBancoClass->GerarRegistroTrailler400(r); }
    std::string GerarRegistroTrailler240(TStringList& r) { return FBancoClass->GerarRegistroTrailler240(r); }
    void LerRetorno400(const TLinhasRetorno& r) { FBancoClass->LerRetorno400(r); }
    void LerRetorno240(const TLinhasRetorno& r) { FBancoClass->LerRetorno240(r); }
    std::string CalcularNomeArquivoRemessa() { return FBancoClass->CalcularNomeArquivoRemessa(); }
    bool ValidarDadosRetorno(const std::string& A, const std::string& C, bool V = false, const std::string& D = {}) {
        return FBancoClass->ValidarDadosRetorno(A, C, V, D);
    }
    // The digitable line of a bar code, digits only (47).
    std::string ConverterCodigoBarrasITF25ParaLinhaDigitavel(const std::string& CodigoBarras);

private:
    TVuziBoleto& FBoleto;
    TVuziTipoCobranca FTipoCobranca = TVuziTipoCobranca::cobNenhum;
    std::unique_ptr<TVuziBancoClass> FBancoClass;
    std::string FLocalPagamento;
};

// The bank object of a kind (the factory table); kinds without a class of their own get the
// neutral rules with the bank's number and name.
std::unique_ptr<TVuziBancoClass> CriarBancoClass(TVuziTipoCobranca K, TVuziBanco& front);
// The banks with rules of their own (BancosProprios.cpp); nullptr for the others.
std::unique_ptr<TVuziBancoClass> CriarBancoProprio(TVuziTipoCobranca K, TVuziBanco& front);

}  // namespace boleto::registro
