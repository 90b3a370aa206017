#pragma once
// What a bank's collection web service answered to one request: outcome codes and texts, HTTP
// status, the raw request and reply, the reply header, the title as the bank now knows it and the
// rejections. Each title owns one (`RetornoWeb`); list queries fill the component's own list.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "boleto/registration/ws/BoletoConversao.h"
#include "foundation/xml/ModeloBase.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

namespace boleto::registro {

using TDateTime = platform::Timestamp;
using nfe::kDataVazia;
using TStringList = std::vector<std::string>;

class TVuziBoletoHeader {
public:
    std::string Versao, Autenticacao, Usuario_Servico, Usuario;
    TOperacao Operacao = TOperacao::tpInclui;
    std::int32_t Indice = 0;
    std::string Sistema_Origem;
    std::int32_t Agencia = 0;
    std::string Id_Origem;
    TDateTime Data_Hora = kDataVazia;
    std::string Id_Processo;
    std::string CNPJCPF_Beneficiario;

    void Assign(const TVuziBoletoHeader& s) { *this = s; }
};

class TVuziBoletoControleNegocial {
public:
    std::string OriRetorno, CodRetorno, NSU, Retorno;
    void Assign(const TVuziBoletoControleNegocial& s) { *this = s; }
};

class TVuziBoletoComprovante {
public:
    TDateTime Data = kDataVazia;
    std::string Hora;
    void Assign(const TVuziBoletoComprovante& s) { *this = s; }
};

class TVuziBoletoIDBoleto {
public:
    std::string IDBoleto, CodBarras, LinhaDig, NossoNum, URL, URLPDF;
    void Assign(const TVuziBoletoIDBoleto& s) { *this = s; }
};

class TVuziBoletoSacadoRet {
public:
    TVuziPessoa Pessoa = TVuziPessoa::pFisica;
    std::string NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone;
    void Assign(const TVuziBoletoSacadoRet& s) { *this = s; }
};

class TVuziBoletoSacadoAvalistaRet {
public:
    TVuziPessoa Pessoa = TVuziPessoa::pFisica;
    std::string NomeAvalista, CNPJCPF;
    void Assign(const TVuziBoletoSacadoAvalistaRet& s) { *this = s; }
};

class TVuziBoletoTituloRet {
public:
    std::string CodBarras, LinhaDig, URL, Instrucao1, Instrucao2, Instrucao3;
    std::int32_t Parcela = 0;
    double PercentualMulta = 0;
    bool MultaValorFixo = false;
    std::string SeuNumero;
    TVuziTipoDiasIntrucao TipoDiasProtesto = TVuziTipoDiasIntrucao::diCorridos;
    TDateTime Vencimento = kDataVazia, DataDocumento = kDataVazia;
    std::string NumeroDocumento, EspecieDoc;
    TVuziAceiteTitulo Aceite = TVuziAceiteTitulo::atSim;
    TDateTime DataProcessamento = kDataVazia;
    std::string NossoNumero, UsoBanco, Carteira, EspecieMod;
    platform::Currency ValorDocumento;
    TStringList Mensagem, Informativo, Instrucoes;
    TVuziBoletoSacadoRet Sacado;
    TVuziBoletoSacadoAvalistaRet SacadoAvalista;
    TDateTime DataCredito = kDataVazia, DataAbatimento = kDataVazia, DataDesconto = kDataVazia,
              DataDesconto2 = kDataVazia, DataDesconto3 = kDataVazia, DataMoraJuros = kDataVazia,
              DataMulta = kDataVazia, DataProtesto = kDataVazia;
    std::int32_t DiasDeProtesto = 0;
    TDateTime DataBaixa = kDataVazia;
    std::string HoraBaixa;
    TDateTime DataLimitePagto = kDataVazia;
    platform::Currency ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorDesconto2, ValorDesconto3,
        ValorMoraJuros, ValorMulta, ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos, ValorRecebido;
    std::string CodigoMora;
    TVuziCarteiraEnvio CarteiraEnvio = TVuziCarteiraEnvio::tceCedente;
    TVuziCodigoNegativacao CodigoNegativacao = TVuziCodigoNegativacao::cnNenhum;
    TVuziCodigoDesconto CodigoDesconto = TVuziCodigoDesconto::cdSemDesconto;
    TVuziCodigoJuros CodigoMoraJuros = TVuziCodigoJuros::cjValorDia;
    TVuziCodigoMulta CodigoMulta = TVuziCodigoMulta::cmValorFixo;
    platform::Currency ValorPago;
    TVuziCaracTitulo CaracTitulo = TVuziCaracTitulo::tcSimples;
    TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
    std::int32_t QtdePagamentoParcial = 0, QtdeParcelas = 0;
    platform::Currency ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;
    std::int32_t Modalidade = 0;
    long double CodigoCliente = 0;
    TDateTime DataRegistro = kDataVazia;
    long double ValorAtual = 0;
    std::string Contrato, CodigoEstadoTituloCobranca, EstadoTituloCobranca;
    TDateTime DataMovimento = kDataVazia;
    std::string EMV, UrlPix, TxId;
    std::string CodigoOcorrenciaCartorio, CodigoCanalTituloCobranca;

    // Every field but CodigoOcorrenciaCartorio, which stays.
    void Assign(const TVuziBoletoTituloRet& s);
};

class TVuziBoletoDadosRet {
public:
    TVuziBoletoControleNegocial ControleNegocial;
    TVuziBoletoComprovante Comprovante;
    std::string Excecao;
    TVuziBoletoIDBoleto IDBoleto;
    TVuziBoletoTituloRet TituloRet;

    void Assign(const TVuziBoletoDadosRet& s);
};

class TVuziBoletoRejeicao {
public:
    std::string Campo, Mensagem, Valor, Codigo, Versao, Ocorrencia;
    void Assign(const TVuziBoletoRejeicao& s) { *this = s; }
};

// Owning list with typed access; an index outside the list raises EListError.
template <class T>
class TListaDona {
public:
    TListaDona() = default;
    TListaDona(TListaDona&&) noexcept = default;
    TListaDona& operator=(TListaDona&& outra) noexcept {
        // The items go before the blocks that hold them.
        Clear();
        blocos_ = std::move(outra.blocos_);
        itens_ = std::move(outra.itens_);
        livres_ = std::exchange(outra.livres_, 0);
        return *this;
    }
    ~TListaDona() { Clear(); }

    int Add(std::unique_ptr<T> item) {
        itens_.emplace_back(item.release(), TDescarte{false});
        return static_cast<int>(itens_.size()) - 1;
    }
    // An item made in the list's own blocks, side by side: the thousands of titles of a return then
    // cost a few allocations instead of one each, and are freed in one walk. The blocks grow from one
    // item, so a list of one costs no more than before.
    template <class... A>
    T& Criar(A&&... argumentos) {
        if (livres_ == 0) {
            const std::size_t n = blocos_.empty() ? 1 : std::min(2 * blocos_.back().second, MaximoPorBloco());
            blocos_.emplace_back(std::make_unique_for_overwrite<TVaga[]>(n), n);
            livres_ = n;
        }
        auto& [vagas, tamanho] = blocos_.back();
        if (itens_.size() == itens_.capacity()) itens_.reserve(std::max<std::size_t>(8, 2 * itens_.size()));
        T* item = ::new (&vagas[tamanho - livres_]) T(std::forward<A>(argumentos)...);
        --livres_;
        itens_.emplace_back(item, TDescarte{true});
        return *item;
    }
    T& operator[](int i) const { return *itens_.at(Checar(i)); }
    T& Items(int i) const { return (*this)[i]; }
    int Count() const { return static_cast<int>(itens_.size()); }
    bool empty() const { return itens_.empty(); }
    void Clear() {
        // Last first: the items of a block are then freed in one falling walk through its memory.
        while (!itens_.empty()) itens_.pop_back();
        blocos_.clear();
        livres_ = 0;
    }
    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    // An item in one of the list's blocks is only destroyed; its block goes with Clear.
    struct TDescarte {
        bool NoBloco = false;
        void operator()(T* item) const {
            if (NoBloco) std::destroy_at(item);
            else delete item;
        }
    };
    struct alignas(T) TVaga {
        std::byte Bytes[sizeof(T)];
    };
    // As many as fit in 112 KB: below the size from which the heap maps a block apart.
    static constexpr std::size_t MaximoPorBloco() { return std::max<std::size_t>(1, 112 * 1024 / sizeof(T)); }
    std::size_t Checar(int i) const;
    std::vector<std::pair<std::unique_ptr<TVaga[]>, std::size_t>> blocos_;
    std::vector<std::unique_ptr<T, TDescarte>> itens_;
    std::size_t livres_ = 0;
};

template <class T>
std::size_t TListaDona<T>::Checar(int i) const {
    if (i < 0 || i >= Count()) throw nfe::EListError(i);
    return static_cast<std::size_t>(i);
}

using TVuziBoletoListaRejeicao = TListaDona<TVuziBoletoRejeicao>;

class TVuziBoletoRetornoWS {
public:
    TVuziBoletoHeader Header;
    std::string CodRetorno, OriRetorno, MsgRetorno;
    TVuziBoletoDadosRet DadosRet;
    std::int32_t HTTPResultCode = 0;
    std::string JSON, JSONEnvio;
    bool indicadorContinuidade = false;
    std::int32_t proximoIndice = 0;

    const TVuziBoletoListaRejeicao& ListaRejeicao() const { return FListaRejeicao; }
    TVuziBoletoListaRejeicao& ListaRejeicao() { return FListaRejeicao; }
    TVuziBoletoRejeicao& CriarRejeicaoLista();
    // Appends the source's rejections to those already held; JSONEnvio is not copied.
    void Assign(const TVuziBoletoRetornoWS& s);

private:
    TVuziBoletoListaRejeicao FListaRejeicao;
};

using TListaVUZiBoletoRetornoWS = TListaDona<TVuziBoletoRetornoWS>;

}  // namespace boleto::registro
