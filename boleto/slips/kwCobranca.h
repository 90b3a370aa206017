#pragma once
// The boleto slip TkwTitulo, its parties and the owning list of slips.
#include "boleto/slips/kwCobCodBar.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace boleto {

// Day 0 of the platform's dates: a slip date that was never set.
inline constexpr platform::Date kDataVazia{std::chrono::year{1899} / 12 / 30};
inline bool DataDefinida(platform::Date d) { return d != kDataVazia; }

enum class TTipoInscricao : std::uint8_t { tiPessoaFisica, tiPessoaJuridica, tiOutro, tiNenhum };
enum class TAceiteDocumento : std::uint8_t { adSim, adNao };
// tiValorJuros: interest is an amount per day; tiPercentualJuros: a monthly percentage.
enum class TTipoJuros : std::uint8_t { tiValorJuros, tiPercentualJuros };
enum class TEmissaoBoleto : std::uint8_t { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
// The two Caixa layouts.
enum class TTipoLayout : std::uint8_t { tlSICOB, tlSIGCB };
enum class TTipoProtesto : std::uint8_t { tpNaoProtestar, tpProtestar, tpNegativar };
enum class TLayoutArquivo : std::uint8_t { laCNAB240, laCNAB400, laOutro, laSIGCB };

// clang-format off
enum class TEspecieDocumento : std::uint8_t {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao,
    edFatura, edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural,
    edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico,
    edWarrant
};
// clang-format on

// 14 remittance instructions, then 65 return events (the list gives them their names too).
#define KW_TIPOS_OCORRENCIA(X)                              \
    X(toRemessaRegistrar)                                   \
    X(toRemessaBaixar)                                      \
    X(toRemessaDebitarEmConta)                              \
    X(toRemessaConcederAbatimento)                          \
    X(toRemessaCancelarAbatimento)                          \
    X(toRemessaConcederDesconto)                            \
    X(toRemessaCancelarDesconto)                            \
    X(toRemessaAlterarVencimento)                           \
    X(toRemessaProtestar)                                   \
    X(toRemessaCancelarInstrucaoProtesto)                   \
    X(toRemessaDispensarJuros)                              \
    X(toRemessaAlterarNomeEnderecoSacado)                   \
    X(toRemessaAlterarNumeroControle)                       \
    X(toRemessaOutrasOcorrencias)                           \
    X(toRetornoRegistroConfirmado)                          \
    X(toRetornoRegistroRecusado)                            \
    X(toRetornoComandoRecusado)                             \
    X(toRetornoLiquidado)                                   \
    X(toRetornoLiquidadoEmCartorio)                         \
    X(toRetornoLiquidadoParcialmente)                       \
    X(toRetornoLiquidadoSaldoRestante)                      \
    X(toRetornoLiquidadoSemRegistro)                        \
    X(toRetornoLiquidadoPorConta)                           \
    X(toRetornoBaixaSolicitada)                             \
    X(toRetornoBaixado)                                     \
    X(toRetornoBaixadoPorDevolucao)                         \
    X(toRetornoBaixadoFrancoPagamento)                      \
    X(toRetornoBaixaPorProtesto)                            \
    X(toRetornoRecebimentoInstrucaoBaixar)                  \
    X(toRetornoBaixaOuLiquidacaoEstornada)                  \
    X(toRetornoTituloEmSer)                                 \
    X(toRetornoRecebimentoInstrucaoConcederAbatimento)      \
    X(toRetornoAbatimentoConcedido)                         \
    X(toRetornoRecebimentoInstrucaoCancelarAbatimento)      \
    X(toRetornoAbatimentoCancelado)                         \
    X(toRetornoRecebimentoInstrucaoConcederDesconto)        \
    X(toRetornoDescontoConcedido)                           \
    X(toRetornoRecebimentoInstrucaoCancelarDesconto)        \
    X(toRetornoDescontoCancelado)                           \
    X(toRetornoRecebimentoInstrucaoAlterarDados)            \
    X(toRetornoDadosAlterados)                              \
    X(toRetornoRecebimentoInstrucaoAlterarVencimento)       \
    X(toRetornoVencimentoAlterado)                          \
    X(toRetornoAlteracaoDadosNovaEntrada)                   \
    X(toRetornoAlteracaoDadosBaixa)                         \
    X(toRetornoRecebimentoInstrucaoProtestar)               \
    X(toRetornoProtestado)                                  \
    X(toRetornoRecebimentoInstrucaoSustarProtesto)          \
    X(toRetornoProtestoSustado)                             \
    X(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) \
    X(toRetornoDebitoEmConta)                               \
    X(toRetornoRecebimentoInstrucaoAlterarNomeSacado)       \
    X(toRetornoNomeSacadoAlterado)                          \
    X(toRetornoRecebimentoInstrucaoAlterarEnderecoSacado)   \
    X(toRetornoEnderecoSacadoAlterado)                      \
    X(toRetornoEncaminhadoACartorio)                        \
    X(toRetornoRetiradoDeCartorio)                          \
    X(toRetornoRecebimentoInstrucaoDispensarJuros)          \
    X(toRetornoJurosDispensados)                            \
    X(toRetornoManutencaoTituloVencido)                     \
    X(toRetornoRecebimentoInstrucaoAlterarTipoCobranca)     \
    X(toRetornoTipoCobrancaAlterado)                        \
    X(toRetornoDespesasProtesto)                            \
    X(toRetornoDespesasSustacaoProtesto)                    \
    X(toRetornoDebitoCustasAntecipadas)                     \
    X(toRetornoCustasCartorioDistribuidor)                  \
    X(toRetornoCustasEdital)                                \
    X(toRetornoProtestoOuSustacaoEstornado)                 \
    X(toRetornoDebitoTarifas)                               \
    X(toRetornoAcertoDepositaria)                           \
    X(toRetornoOutrasOcorrencias)                           \
    X(toRetornoOcorrenciasPagador)                          \
    X(toRetornoDesagendamentoDebitoAutomatico)              \
    X(toRetornoEstornoPagamento)                            \
    X(toRetornoSustadoJudicial)                             \
    X(toRetornoAcertoDadosRateioCredito)                    \
    X(toRetornoCancelamentoDadosRateio)                     \
    X(toRetornoConfirmRecebPedNegat)                        \
    X(toRetornoConfirmExclNegat)

#define KW_OCORRENCIA_ENUM(n) n,
enum class TTipoOcorrencia : std::uint8_t { KW_TIPOS_OCORRENCIA(KW_OCORRENCIA_ENUM) };
#undef KW_OCORRENCIA_ENUM

// Text of fixed capacity: a longer value keeps its first N characters.
template <std::size_t N>
class TTextoCurto {
public:
    TTextoCurto() = default;
    TTextoCurto(std::string_view valor) : qwValor(platform::text::leftChars(valor, N)) {}  // NOLINT: implicit
    TTextoCurto& operator=(std::string_view valor) {
        qwValor = platform::text::leftChars(valor, N);
        return *this;
    }
    operator const std::string&() const { return qwValor; }  // NOLINT: implicit
    const std::string& str() const { return qwValor; }
    bool operator==(const TTextoCurto&) const = default;

private:
    std::string qwValor;
};

// Postal address.
struct TkwEndereco {
    std::string Rua;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    TTextoCurto<2> Estado;  // UF
    TTextoCurto<9> CEP;
    std::string EMail;

    void Assign(const TkwEndereco& AEndereco) { *this = AEndereco; }
    bool operator==(const TkwEndereco&) const = default;
};

// Bank reference of an account.
class TkwBanco {
public:
    // Three-digit code ("1" and "0001" give "001"), or empty for 0 or an empty text.
    const std::string& Codigo() const { return qwCodigo; }
    void SetCodigo(std::string_view pCodigo);
    // Modulo-11 digit of the code (11 - remainder); empty without a code.
    std::string Digito() const;
    // The bank rule's name; fails when the bank has no rule.
    std::string Nome() const;
    // Bank code written into remittance files, as given.
    std::string CodigoRemessa;

    void Assign(const TkwBanco& ABanco) { *this = ABanco; }
    bool operator==(const TkwBanco&) const = default;

private:
    std::string qwCodigo;
};

struct TkwContaBancaria {
    TkwBanco Banco;
    std::string CodigoAgencia;
    std::string DigitoAgencia;
    std::string NumeroConta;
    std::string DigitoConta;
    std::string NomeCliente;

    void Assign(const TkwContaBancaria& AContaBancaria) { *this = AContaBancaria; }
    bool operator==(const TkwContaBancaria&) const = default;
};

// A part of a slip made on its first write (Escrita); a read of an absent part (Leitura) gives T's
// default values from one shared object, making nothing. Copies copy the part, or its absence.
template <typename T>
class TParteSobDemanda {
public:
    TParteSobDemanda() = default;
    TParteSobDemanda(const TParteSobDemanda& AOutra)
        : qwParte(AOutra.qwParte != nullptr ? std::make_unique<T>(*AOutra.qwParte) : nullptr) {}
    TParteSobDemanda& operator=(const TParteSobDemanda& AOutra) {
        if (AOutra.qwParte == nullptr) qwParte.reset();
        else if (this != &AOutra) Escrita() = *AOutra.qwParte;
        return *this;
    }
    TParteSobDemanda(TParteSobDemanda&&) noexcept = default;
    TParteSobDemanda& operator=(TParteSobDemanda&&) noexcept = default;
    ~TParteSobDemanda() = default;

    T& Escrita() {
        if (qwParte == nullptr) qwParte = std::make_unique<T>();
        return *qwParte;
    }
    const T& Leitura() const {
        static const T kPadrao;
        return qwParte != nullptr ? *qwParte : kPadrao;
    }
    bool Existe() const { return qwParte != nullptr; }
    // Both absent, or both made with the same values.
    bool operator==(const TParteSobDemanda& AOutra) const {
        return Existe() == AOutra.Existe() && (!Existe() || *qwParte == *AOutra.qwParte);
    }

private:
    std::unique_ptr<T> qwParte;
};

// A part that copies of a slip share until one of them writes it (Escrita makes the writer's own);
// a read of an absent part (Leitura) gives T's default values from one shared object. The titles
// of a return share the beneficiary of its header this way instead of holding a copy each.
template <typename T>
class TParteCompartilhada {
public:
    T& Escrita() {
        if (qwParte == nullptr) qwParte = std::make_shared<T>();
        else if (qwParte.use_count() > 1) qwParte = std::make_shared<T>(std::as_const(*qwParte));
        return *qwParte;
    }
    const T& Leitura() const {
        static const T kPadrao;
        return qwParte != nullptr ? *qwParte : kPadrao;
    }
    // The same object as the other's (or both absent).
    bool Compartilhada(const TParteCompartilhada& AOutra) const { return qwParte == AOutra.qwParte; }
    // An object of this part's own that no copy holds.
    bool Propria() const { return qwParte != nullptr && qwParte.use_count() == 1; }

private:
    std::shared_ptr<T> qwParte;
};

// Person or company.
struct TkwPessoa {
    TTipoInscricao TipoInscricao = TTipoInscricao::tiPessoaFisica;
    std::string NumeroCPFCGC;  // CPF or CNPJ as stored, punctuated or not
    std::string Nome;

    // The address and the account are made on the first write: the payers of a return carry
    // neither, and a read of a party without one gives an empty one without making it.
    TkwEndereco& Endereco() { return qwEndereco.Escrita(); }
    const TkwEndereco& Endereco() const { return qwEndereco.Leitura(); }
    bool TemEndereco() const { return qwEndereco.Existe(); }
    TkwContaBancaria& ContaBancaria() { return qwContaBancaria.Escrita(); }
    const TkwContaBancaria& ContaBancaria() const { return qwContaBancaria.Leitura(); }
    bool TemContaBancaria() const { return qwContaBancaria.Existe(); }

    void Assign(const TkwPessoa& APessoa) { *this = APessoa; }
    // The same values, and the same parts made.
    bool operator==(const TkwPessoa&) const = default;

private:
    TParteSobDemanda<TkwEndereco> qwEndereco;
    TParteSobDemanda<TkwContaBancaria> qwContaBancaria;
};

// Beneficiary: the person plus its code at the bank.
struct TkwCedente : TkwPessoa {
    std::string CodigoCedente;
    std::string DigitoCodigoCedente;

    void Assign(const TkwCedente& ACedente) { *this = ACedente; }
    bool operator==(const TkwCedente&) const = default;
};

// The values of a slip that no return file carries (printing, sender, registration, PIX). A title
// holds them apart and makes them on the first write, so the tens of thousands of titles of a
// return neither build nor free them.
struct TkwTituloComplemento {
    std::string LocalPagamento = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
    TkwPessoa SacadorAvalista;
    std::vector<std::string> DetalheBoleto;
    std::vector<std::string> DetalheBoleto_2;
    std::vector<std::string> DetalheBoleto_3;
    std::vector<std::string> DetalheBoleto_4;
    std::vector<std::uint8_t> ImagemLogo;  // the beneficiary's logo, as the bytes of its image file
    std::string ChaveAcesso;
    // As returned by a bank registration.
    std::string NossoNumero_Integracao;
    std::string LinhaDig_Integracao;
    std::string CodBarras_Integracao;
    std::string Impressora;
    std::vector<std::string> Instrucoes;
    std::string Convenio;
    std::string Compl_Conv;
    std::string Convenio_Lider;
    std::string UsoBanco;
    // "U": protest days are working days; "N": negative listing instead; else calendar days.
    std::string ProtestarEm;
    // Not copied by TkwTitulo::Assign, from here on.
    // Nosso número as the bank rules prepared it for output.
    std::string NossoNumero_Calc;
    std::string NomeRemetente;
    std::string EnderecoRemetente;
    std::string NumeroRemetente;
    std::string BairroRemetente;
    std::string CidadeRemetente;
    std::string CEPRemetente;
    std::string UFRemetente;
    std::string EmailRemetente;
    std::string FoneRemetente;
    std::string NomeCondominio;
    std::string PastaRaizDoSistema;  // ends with a path separator
    std::string Bloco;
    std::string Unidade;
    std::string TxId;       // PIX transaction id
    std::string PixQRCode;  // PIX copy-and-paste text
};

// One boleto slip: what is printed on it or written into a remittance file. Its derived values
// (nosso-número digit, bar code) come from the rule of the beneficiary's bank.
class TkwTitulo {
public:
    TkwTitulo() = default;
    virtual ~TkwTitulo() = default;
    // Slips are copied only through Assign, which leaves some of the target's values alone.
    TkwTitulo(const TkwTitulo&) = delete;
    TkwTitulo& operator=(const TkwTitulo&) = delete;
    // A slip may be handed on whole (a return reader's work title into the list), leaving the
    // source empty to be refilled through Assign.
    TkwTitulo(TkwTitulo&&) = default;

    TTipoOcorrencia TipoOcorrencia = TTipoOcorrencia::toRemessaRegistrar;
    std::string OcorrenciaOriginal;  // the bank's own occurrence code (return files)
    std::string DescricaoOcorrenciaOriginal;
    std::string MotivoRejeicaoComando;
    std::string DescricaoMotivoRejeicaoComando;
    TkwPessoa Sacado;
    std::string SeuNumero;
    std::int32_t ParcelaNossonumero = 0;
    std::string NossoNumero;  // normally without its check digit
    std::string NumeroDocumento;
    std::string Carteira;
    TAceiteDocumento AceiteDocumento = TAceiteDocumento::adNao;
    TTipoJuros TipoJuros = TTipoJuros::tiValorJuros;
    TEspecieDocumento EspecieDocumento = TEspecieDocumento::edRecibo;
    platform::Date DataProcessamento = kDataVazia;
    platform::Date DataDocumento = kDataVazia;
    platform::Date DataVencimento = kDataVazia;
    platform::Date DataOcorrencia = kDataVazia;
    platform::Date DataCredito = kDataVazia;
    platform::Date DataAbatimento = kDataVazia;
    platform::Date DataDesconto = kDataVazia;
    platform::Date DataMoraJuros = kDataVazia;
    platform::Date DataProtesto = kDataVazia;
    platform::Date DataBaixa = kDataVazia;
    platform::Currency ValorDocumento;
    platform::Currency ValorDespesaCobranca;
    platform::Currency ValorAbatimento;
    platform::Currency ValorOutrosAcrescimos;
    bool ExibirCedenteInstr = false;
    platform::Currency ValorDesconto;
    platform::Currency ValorMoraJuros;  // per day, or monthly percentage (TipoJuros)
    platform::Currency PercMultaAtraso;
    platform::Currency ValorIOF;
    platform::Currency ValorOutrasDespesas;
    platform::Currency ValorOutrosCreditos;
    platform::Currency ValorPago;
    TEmissaoBoleto EmissaoBoleto = TEmissaoBoleto::ebClienteEmite;
    std::int32_t CodCliente = 0;
    std::int32_t CodAgFinan = 0;
    bool ImprimeFrenteVerso = false;
    bool Recibo = false;
    std::int32_t Instrucao1 = 0;
    std::int32_t Instrucao2 = 0;
    TTipoLayout TipoLayout = TTipoLayout::tlSICOB;
    TTipoProtesto TipoProtesto = TTipoProtesto::tpNaoProtestar;
    platform::Date DataNegativacao = kDataVazia;
    platform::Currency ValorDescontoDupl;
    platform::Currency PercDescontoDupl;
    bool Unicred = false;
    TLayoutArquivo LayoutArquivo = TLayoutArquivo::laCNAB240;

    // True when the system allocated the nosso número and it carries no check digit.
    bool CalculaNossoNumero = false;
    bool BoletoFastReport = false;

    // The beneficiary, shared with the titles copied from this one until one of them writes it: a
    // write (the non-const form) makes the title's own; a read of a title without one gives an
    // empty beneficiary, and allocates nothing.
    TkwCedente& Cedente() { return qwCedente.Escrita(); }
    const TkwCedente& Cedente() const { return qwCedente.Leitura(); }
    // True when this title and the other hold the very same beneficiary (copies not yet written).
    bool CedenteCompartilhado(const TkwTitulo& AOutro) const { return qwCedente.Compartilhada(AOutro.qwCedente); }
    // Takes the other's beneficiary, shared, leaving the rest of this title as it is.
    void CompartilharCedente(const TkwTitulo& AOutro) { qwCedente = AOutro.qwCedente; }
    // True when both beneficiaries hold the same values (shared or not).
    bool MesmoCedente(const TkwTitulo& AOutro) const {
        return CedenteCompartilhado(AOutro) || qwCedente.Leitura() == AOutro.qwCedente.Leitura();
    }

    // The values of TkwTituloComplemento: a write makes the title's own complement; a read of a title
    // without one gives the default values, and allocates nothing.
    std::string& LocalPagamento() { return Complemento().LocalPagamento; }
    const std::string& LocalPagamento() const { return ComplementoLido().LocalPagamento; }
    TkwPessoa& SacadorAvalista() { return Complemento().SacadorAvalista; }
    const TkwPessoa& SacadorAvalista() const { return ComplementoLido().SacadorAvalista; }
    std::vector<std::string>& DetalheBoleto() { return Complemento().DetalheBoleto; }
    const std::vector<std::string>& DetalheBoleto() const { return ComplementoLido().DetalheBoleto; }
    std::vector<std::string>& DetalheBoleto_2() { return Complemento().DetalheBoleto_2; }
    const std::vector<std::string>& DetalheBoleto_2() const { return ComplementoLido().DetalheBoleto_2; }
    std::vector<std::string>& DetalheBoleto_3() { return Complemento().DetalheBoleto_3; }
    const std::vector<std::string>& DetalheBoleto_3() const { return ComplementoLido().DetalheBoleto_3; }
    std::vector<std::string>& DetalheBoleto_4() { return Complemento().DetalheBoleto_4; }
    const std::vector<std::string>& DetalheBoleto_4() const { return ComplementoLido().DetalheBoleto_4; }
    std::vector<std::uint8_t>& ImagemLogo() { return Complemento().ImagemLogo; }
    const std::vector<std::uint8_t>& ImagemLogo() const { return ComplementoLido().ImagemLogo; }
    std::string& ChaveAcesso() { return Complemento().ChaveAcesso; }
    const std::string& ChaveAcesso() const { return ComplementoLido().ChaveAcesso; }
    std::string& NossoNumero_Integracao() { return Complemento().NossoNumero_Integracao; }
    const std::string& NossoNumero_Integracao() const { return ComplementoLido().NossoNumero_Integracao; }
    std::string& LinhaDig_Integracao() { return Complemento().LinhaDig_Integracao; }
    const std::string& LinhaDig_Integracao() const { return ComplementoLido().LinhaDig_Integracao; }
    std::string& CodBarras_Integracao() { return Complemento().CodBarras_Integracao; }
    const std::string& CodBarras_Integracao() const { return ComplementoLido().CodBarras_Integracao; }
    std::string& Impressora() { return Complemento().Impressora; }
    const std::string& Impressora() const { return ComplementoLido().Impressora; }
    std::vector<std::string>& Instrucoes() { return Complemento().Instrucoes; }
    const std::vector<std::string>& Instrucoes() const { return ComplementoLido().Instrucoes; }
    std::string& Convenio() { return Complemento().Convenio; }
    const std::string& Convenio() const { return ComplementoLido().Convenio; }
    std::string& Compl_Conv() { return Complemento().Compl_Conv; }
    const std::string& Compl_Conv() const { return ComplementoLido().Compl_Conv; }
    std::string& Convenio_Lider() { return Complemento().Convenio_Lider; }
    const std::string& Convenio_Lider() const { return ComplementoLido().Convenio_Lider; }
    std::string& UsoBanco() { return Complemento().UsoBanco; }
    const std::string& UsoBanco() const { return ComplementoLido().UsoBanco; }
    std::string& ProtestarEm() { return Complemento().ProtestarEm; }
    const std::string& ProtestarEm() const { return ComplementoLido().ProtestarEm; }
    std::string& NossoNumero_Calc() { return Complemento().NossoNumero_Calc; }
    const std::string& NossoNumero_Calc() const { return ComplementoLido().NossoNumero_Calc; }
    std::string& NomeRemetente() { return Complemento().NomeRemetente; }
    const std::string& NomeRemetente() const { return ComplementoLido().NomeRemetente; }
    std::string& EnderecoRemetente() { return Complemento().EnderecoRemetente; }
    const std::string& EnderecoRemetente() const { return ComplementoLido().EnderecoRemetente; }
    std::string& NumeroRemetente() { return Complemento().NumeroRemetente; }
    const std::string& NumeroRemetente() const { return ComplementoLido().NumeroRemetente; }
    std::string& BairroRemetente() { return Complemento().BairroRemetente; }
    const std::string& BairroRemetente() const { return ComplementoLido().BairroRemetente; }
    std::string& CidadeRemetente() { return Complemento().CidadeRemetente; }
    const std::string& CidadeRemetente() const { return ComplementoLido().CidadeRemetente; }
    std::string& CEPRemetente() { return Complemento().CEPRemetente; }
    const std::string& CEPRemetente() const { return ComplementoLido().CEPRemetente; }
    std::string& UFRemetente() { return Complemento().UFRemetente; }
    const std::string& UFRemetente() const { return ComplementoLido().UFRemetente; }
    std::string& EmailRemetente() { return Complemento().EmailRemetente; }
    const std::string& EmailRemetente() const { return ComplementoLido().EmailRemetente; }
    std::string& FoneRemetente() { return Complemento().FoneRemetente; }
    const std::string& FoneRemetente() const { return ComplementoLido().FoneRemetente; }
    std::string& NomeCondominio() { return Complemento().NomeCondominio; }
    const std::string& NomeCondominio() const { return ComplementoLido().NomeCondominio; }
    std::string& PastaRaizDoSistema() { return Complemento().PastaRaizDoSistema; }
    const std::string& PastaRaizDoSistema() const { return ComplementoLido().PastaRaizDoSistema; }
    std::string& Bloco() { return Complemento().Bloco; }
    const std::string& Bloco() const { return ComplementoLido().Bloco; }
    std::string& Unidade() { return Complemento().Unidade; }
    const std::string& Unidade() const { return ComplementoLido().Unidade; }
    std::string& TxId() { return Complemento().TxId; }
    const std::string& TxId() const { return ComplementoLido().TxId; }
    std::string& PixQRCode() { return Complemento().PixQRCode; }
    const std::string& PixQRCode() const { return ComplementoLido().PixQRCode; }
    // True once a write made the title's complement.
    bool TemComplemento() const { return qwComplemento.Existe(); }

    // Operation code; 0 is stored as 1.
    std::uint8_t Operacao() const { return qwOperacao; }
    void SetOperacao(std::uint8_t pOperacao) { qwOperacao = pOperacao == 0 ? 1 : pOperacao; }

    // Check digit of the nosso número by the bank's rule.
    std::string DigitoNossoNumero() const;
    // Bar code and digitable line, built anew on every call (or the registration's values).
    TkwCobCodBar CodigoBarra() const;
    // What the bank's rule refuses of the bar code this slip would carry, naming the title by
    // ATitulo; nothing for a slip that carries the bar code its registration gave.
    void ConferirCodigoBarra(const std::string& ATitulo) const;

    // The preparation of every output (display texts, NossoNumero_Calc, instruction lines).
    void Preparar();
    // The printed fields of the slip as one compact JSON object, for the mobile application to draw.
    // Runs the preparation first. Failures of both carry the prefix of the outputs.
    std::string Webservice();
    // Preview and printing: no screen or printer on the server, they fail with the outputs' prefix.
    bool Visualizar();
    bool Imprimir();
    // The slip as a PDF in the root's "Boletos/" folder (+ pPathAux); gives the file's full path.
    std::string ArquivoPDF(const std::string& pPathAux);
    // The slip as JPEG pages of the 71 mm roll layout (the installation's "Boleto71mm.fr3", else the one
    // shipped beside the program); gives the first page's file name.
    std::string ArquivoJPG(const std::string& pPathAux);
    // The A4 slip's page, and its compensation part alone, as black-and-white PNG bytes (200 dpi).
    std::string ImagemBoleto();
    std::string ImagemFichaCompensacao();
    // Slips are mailed by the boleto service from their PDF: this sends nothing.
    void EnviarPorEMail(const std::string& Host, const std::string& LoginUsuario, int Porta, const std::string& Assunto,
                        const std::vector<std::string>& Mensagem);

    // Copies another slip; NossoNumero_Calc, the sender block, NomeCondominio, ImprimeFrenteVerso,
    // Recibo, PastaRaizDoSistema, Bloco, Unidade, LayoutArquivo, TxId and PixQRCode stay.
    void Assign(const TkwTitulo& ATitulo);
    // Assign, but a beneficiary of this title's own that no other title holds takes the other's
    // values in place (its texts keep their buffers) instead of sharing the other's: a return
    // reader's work title then writes each detail's beneficiary without making a copy.
    void AssignNoProprioCedente(const TkwTitulo& ATitulo);

private:
    TkwTituloComplemento& Complemento() { return qwComplemento.Escrita(); }
    const TkwTituloComplemento& ComplementoLido() const { return qwComplemento.Leitura(); }

    std::uint8_t qwOperacao = 0;
    TParteCompartilhada<TkwCedente> qwCedente;
    TParteSobDemanda<TkwTituloComplemento> qwComplemento;
};

// Owning list of slips. The slips it makes itself (Add, AddMovido) live in blocks of its own,
// side by side: a return of 50,000 titles then costs a few allocations instead of one per title,
// and walking or freeing them reads memory in order.
class TkwTituloList {
public:
    TkwTituloList() = default;
    TkwTituloList(TkwTituloList&& AOutra) noexcept;
    TkwTituloList& operator=(TkwTituloList&& AOutra) noexcept;
    ~TkwTituloList() { Clear(); }

    // Appends a copy (Assign) of the slip and gives its index; the caller keeps its own slip.
    int Add(const TkwTitulo& ATitulo);
    // Appends a slip holding ATitulo's values, moved out of it (left empty, to be refilled
    // through Assign), and gives it.
    TkwTitulo& AddMovido(TkwTitulo&& ATitulo);
    // Puts the slip itself at Index; the list owns it from then on.
    void Insert(int Index, std::unique_ptr<TkwTitulo> ATitulo);
    TkwTitulo& GetItem(int Index);
    const TkwTitulo& GetItem(int Index) const;
    TkwTitulo& operator[](int Index) { return GetItem(Index); }
    const TkwTitulo& operator[](int Index) const { return GetItem(Index); }
    // Index of that very object, or -1.
    int IndexOf(const TkwTitulo* ATitulo) const;
    // Takes that very object out, frees it and gives its former index (-1 when absent).
    int Remove(const TkwTitulo* ATitulo);
    // First index from AStartAt whose item is exactly T (AExact) or derives from it; -1 when none.
    template <typename T>
    int FindInstanceOf(bool AExact, int AStartAt = 0) const {
        for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
            const TkwTitulo& item = *qwItens[static_cast<std::size_t>(i)];
            if (AExact ? typeid(item) == typeid(T) : dynamic_cast<const T*>(&item) != nullptr) return i;
        }
        return -1;
    }
    int Count() const { return static_cast<int>(qwItens.size()); }
    void Clear();

private:
    // A slip in one of the list's blocks is only destroyed; the block goes with Clear.
    struct TDescarte {
        bool NoBloco = false;
        void operator()(TkwTitulo* ATitulo) const;
    };
    struct alignas(TkwTitulo) TVaga {
        std::byte Bytes[sizeof(TkwTitulo)];
    };
    // Room for one more item; room for the next slip the list makes.
    void Crescer();
    void* Vaga();

    std::vector<std::unique_ptr<TkwTitulo, TDescarte>> qwItens;
    std::vector<std::unique_ptr<TVaga[]>> qwBlocos;
    std::size_t qwLivres = 0;
};

}  // namespace boleto
