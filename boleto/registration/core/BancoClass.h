/*
 * Declares a check-digit calculator and the set of operations through which a bank's rules are
 * applied to titles, remittance records and return lines. The public fields hold sizes, weights
 * and codes that the default methods read, so a derived class can adjust much of the behavior by
 * setting values before it overrides anything. Methods that need the boleto or beneficiary reach
 * them through the owner reference. The calculator is a single member shared by the check-digit
 * methods, so its results last only until the next calculation.
 */
#pragma once
// Contract of a bank object and its neutral implementation (the bank of kind cobNenhum). Everything
// bank-specific in the engine goes through these virtual operations; a per-bank class overrides
// what its bank needs and calls the neutral one for the parts it keeps.
#include <string>
#include <string_view>

#include "boleto/registration/core/Boleto.h"
#include "boleto/remittance/kwCobBanco.h"

namespace boleto::registro {

// Check-digit calculator: weights from the right starting at the current weight (the first weight
// when 0) up to the last weight, then again from the first.
class TVuziCalcDigito {
public:
    // Besides the modulus, this choice decides whether the digits of each product are added
    // separately, which happens only for frModulo10.
    enum class TFormula : std::uint8_t { frModulo11, frModulo10 };
    std::string Documento;
    // With these defaults the last digit weighs 2, the one before it 3, and so on up to 9, then 2
    // again. "1234" sums to 4*2 + 3*3 + 2*4 + 1*5 = 30.
    int MultiplicadorInicial = 2, MultiplicadorFinal = 9, MultiplicadorAtual = 0;
    TFormula Formula = TFormula::frModulo11;
    int ModuloFinal = 0;  // remainder of the last calculation
    // Always a single digit, because values of 10 and above are stored as 0.
    int DigitoFinal = 0;  // digit of the last calculation

    // Resets everything, including Documento and both results, so weights, formula and document
    // must be set after this call.
    void CalculoPadrao() { *this = TVuziCalcDigito(); }
    void Calcular();
};

class TVuziBancoClass {
public:
    // Only a reference to the owner is stored, so the owner must outlive this object.
    explicit TVuziBancoClass(TVuziBanco& AOwner);
    // Virtual, so that deleting a per-bank object through this type also runs the derived
    // destructor.
    virtual ~TVuziBancoClass() = default;
    // A copy made through this type would lose the overrides of the per-bank class, so objects
    // have to be passed by reference or pointer.
    TVuziBancoClass(const TVuziBancoClass&) = delete;
    TVuziBancoClass& operator=(const TVuziBancoClass&) = delete;

    int Digito = 0;
    std::string Nome = "Não definido";
    // Becomes the first three digits of the barcode, and through it of the typed line. A derived
    // class must set it, since 0 identifies no bank there.
    int Numero = 0;
    // Working state shared by the barcode digit, the number digit and the typed line, which leaves
    // it set to modulus 10. Each of those calculations therefore starts with CalculoPadrao, and a
    // result must be read before the next one runs.
    TVuziCalcDigito Modulo;
    int TamanhoAgencia = 4, TamanhoCarteira = 0, TamanhoConta = 10;
    // TamanhoMaximoNossoNum sets how many characters are read from a return line. The zero fill in
    // a remittance takes its length from the owner through CalcularTamMaximoNossoNumero.
    int TamanhoMaximoNossoNum = 10, TamanhoNumeroDocumento = 15;
    TStringList OrientacoesBanco;
    std::string CodigosMoraAceitos = "12";
    std::string CodigosGeracaoAceitos = "0123456789";
    int NumeroCorrespondente = 0;
    int LayoutVersaoArquivo = 0, LayoutVersaoLote = 0;
    // Number of implied decimals in the interest field: 2 writes 1.25 as 125, and 4 writes it as
    // 12500. Values outside 0 to 18 act as 2.
    int CasasDecimaisMoraJuros = 2;
    // A value of 0 keeps the calculator's own default for that weight. They affect
    // CalcularDigitoVerificador only, not the barcode or the typed line.
    int ModuloMultiplicadorInicial = 0, ModuloMultiplicadorFinal = 0, ModuloMultiplicadorAtual = 0;
    std::string CodParametroMovimento;
    std::string DensidadeGravacao;
    int QtdRegsLote = 0, QtdRegsCobranca = 0;
    double VlrRegsCobranca = 0;

    TVuziBanco& VUZiBanco() const { return FBanco; }
    TVuziBoleto& VUZiBoleto() const;
    // Non-virtual entry point: a bank changes the text by overriding GetLocalPagamento.
    std::string LocalPagamento() { return GetLocalPagamento(); }

    // Slots 0 to 50 (protected in the bank's contract; open here for the front and the tests).
    virtual std::string GetLocalPagamento();
    virtual std::string DefineFatorVencimento(TDateTime DataVencimento);
    virtual std::string DefineDigitoCodigoBarras(const std::string& CodigoBarras);
    virtual std::string DefineValorMoraJurosRemessa(int Tamanho, const TVuziTitulo& T);
    // Supplies the text for the number's check digit. An override can add the agency or another
    // field without touching the calculation.
    virtual std::string DefineDocumentoDigito(const TVuziTitulo& T);
    // Called right after the calculation. An override can look at Modulo.ModuloFinal to give a
    // letter or another substitute for a special remainder.
    virtual std::string DefineDigitoFinal();
    // The default is empty, so a bank that prints barcodes has to override it. The result should
    // be exactly 25 characters, because the typed line reads columns 20 to 44.
    virtual std::string DefineCampoLivreCodigoBarras(const TVuziTitulo& T);
    // NossoNumero and ADigito are outputs and their incoming content is overwritten.
    virtual void DefineNossoNumeroRemessa(TVuziTitulo& T, std::string& NossoNumero, std::string& ADigito);
    // An empty result means there is no message record to write for this title.
    virtual std::string MontaInstrucoesCNAB400(TVuziTitulo& T, int NrLinha);
    virtual std::string DefineEspecieDoc(const TVuziTitulo& T);
    virtual std::string DefineTipoSacado(const TVuziTitulo& T);
    virtual std::string DefineTipoSacadoAvalista(const TVuziTitulo& T);
    virtual std::string DefineCarteiraEnvio(const TVuziTitulo& T);
    virtual std::string DefineInstrucoesRemessa(const TVuziTitulo& T);
    virtual std::string DefineCaracTitulo(const TVuziTitulo& T);
    virtual std::string DefineCodigoNegativacao(const TVuziTitulo& T);
    virtual std::string DefineTipoDiasProtesto(const TVuziTitulo& T);
    virtual std::string DefineAceite(const TVuziTitulo& T);
    virtual std::string DefineCodigoMoraJuros(const TVuziTitulo& T);
    virtual std::string DefineDataMoraJuros(const TVuziTitulo& T, const std::string& Formato);
    virtual std::string DefineCodigoDesconto(const TVuziTitulo& T);
    virtual std::string DefineDataDesconto(const TVuziTitulo& T, const std::string& Formato);
    virtual std::string DefineCodigoMulta(const TVuziTitulo& T);
    virtual std::string DefineDataMulta(const TVuziTitulo& T, const std::string& Formato);
    virtual std::string DefineNossoNumeroRetorno(std::string_view Retorno);
    virtual int DefineTamanhoContaRetorno();
    virtual int DefineTamanhoAgenciaRetorno();
    // Columns in these return methods count from 1 and depend on the layout, so an override should
    // handle both layouts if the bank reads both.
    virtual int DefinePosicaoNossoNumeroRetorno();
    virtual int DefineTamanhoNossoNumeroRetorno();
    virtual int DefinePosicaoCarteiraRetorno();
    virtual std::string DefineDataOcorrenciaRetorno240(std::string_view Linha);
    virtual std::string DefineSeuNumeroRetorno240(std::string_view Linha);
    virtual std::string DefinerCnpjCPFRetorno240(std::string_view Linha);
    virtual std::string DefineNumeroDocumentoRetorno240(std::string_view Linha);
    // Adds to the title's reason lists and does not clear them, so calling it twice for one line
    // would record the reasons twice.
    virtual void DefineRejeicaoComplementoRetorno(std::string_view Linha, TVuziTitulo& T);
    virtual void DefineCanalLiquidacaoRetorno240(std::string_view Linha, TVuziTitulo& T);
    virtual std::string DefineTipoInscricao();
    virtual std::string DefineResponsEmissao();
    virtual std::string DefineCodigoConvenio(int Tamanho);
    virtual std::string DefineDigitoAgencia();
    virtual std::string DefineDigitoConta();
    virtual std::string DefineDigitoAgenciaConta();
    virtual std::string DefineUsoExclusivoHeader240();
    virtual std::string DefineCodigoBeneficiario();
    virtual std::string DefineTipoDocumento();
    virtual std::string DefineAceiteSN(const TVuziTitulo& T);
    virtual void EhObrigatorioAgencia();
    virtual void EhObrigatorioAgenciaDV();
    virtual void EhObrigatorioConta();
    virtual void EhObrigatorioContaDV();
    virtual void EhObrigatorioNomeBeneficiario();

    // Slots 51 to 80.
    virtual std::string CalcularDigitoVerificador(const TVuziTitulo& T);
    // The result is used as a count of zeros, and a negative one is treated as 0.
    virtual int CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero,
                                             const std::string& Convenio);
    virtual std::string TipoDescontoToString(TVuziTipoDesconto t);
    virtual std::string TipoOcorrenciaToDescricao(TVuziTipoOcorrencia t);
    virtual TVuziTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia);
    virtual std::string TipoOcorrenciaToCod(TVuziTipoOcorrencia t);
    virtual std::string CodMotivoRejeicaoToDescricao(TVuziTipoOcorrencia t, int CodMotivo);
    virtual std::string CodMotivoRejeicaoToDescricao(TVuziTipoOcorrencia t, const std::string& CodMotivo);
    virtual std::string CompOcorrenciaOutrosDadosToDescricao(TVuziComplementoOcorrenciaOutrosDados c);
    virtual std::string CompOcorrenciaOutrosDadosToCodigo(TVuziComplementoOcorrenciaOutrosDados c);
    virtual TVuziTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia);
    // DefineInstrucoesRemessa compares this code with "31", so an override also affects the
    // instruction fields.
    virtual std::string TipoOcorrenciaToCodRemessa(TVuziTipoOcorrencia t);
    // Returns the barcode with its check digit already in fifth place, the form
    // MontarLinhaDigitavel expects.
    virtual std::string MontarCodigoBarras(const TVuziTitulo& T);
    virtual std::string MontarCampoNossoNumero(const TVuziTitulo& T);
    // The default never reads T, so a null pointer is acceptable to it. An override that uses the
    // title has to check the pointer first.
    virtual std::string MontarLinhaDigitavel(const std::string& CodigoBarras, const TVuziTitulo* T);
    virtual std::string MontarCampoCodigoCedente(const TVuziTitulo& T);
    virtual std::string MontarCampoCarteira(const TVuziTitulo& T);
    virtual void GerarRegistroHeader400(int NumeroRemessa, TStringList& ARemessa);
    virtual std::string GerarRegistroHeader240(int NumeroRemessa);
    virtual void GerarRegistroTransacao400(TVuziTitulo& T, TStringList& ARemessa);
    virtual std::string GerarRegistroTransacao240(TVuziTitulo& T);
    virtual void GerarRegistroTrailler400(TStringList& ARemessa);
    virtual std::string GerarRegistroTrailler240(TStringList& ARemessa);
    virtual void LerRetorno400(const TLinhasRetorno& ARetorno);
    virtual void LerRetorno240(const TLinhasRetorno& ARetorno);
    virtual void LerRetorno400Transacao4(TVuziTitulo* T, std::string_view Linha);
    virtual double CalcularPadraoJuros(const TVuziTitulo& T);
    virtual double CalcularPadraoMulta(const TVuziTitulo& T);
    virtual std::string CalcularNomeArquivoRemessa();
    // Failure is reported by an exception carrying the values from the file, so testing the
    // returned bool alone does not detect a mismatch.
    virtual bool ValidarDadosRetorno(const std::string& AAgencia, const std::string& AContaCedente,
                                     bool ACodBeneficiario, const std::string& ACNPJCPF);

protected:
    // A reference cannot be rebound, so an object serves the same owner for its whole life.
    TVuziBanco& FBanco;
};

}  // namespace boleto::registro
