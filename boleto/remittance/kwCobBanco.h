#pragma once
// What every bank unit of the remittance and return files offers the driver. A bank class is
// found by the name of its slip rule ("TkwBanco001"); it carries no state, and an operation it
// does not offer raises EOperacaoBancoAusente, which the driver turns into its own message.
#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwCobranca.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace boleto {

class TkwCobranca;

// The lines of a bank file, one record per item, UTF-8.
using TRegistros = std::vector<std::string>;

// The lines of a return as its readers get them: views of a text that outlives the read (the
// driver's file, or a list of lines such as a test's, which converts to this implicitly). A file of
// plain ASCII says so once for all its lines, which its readers then cut by bytes without checking
// each line again (LinhaAscii).
class TLinhasRetorno {
public:
    TLinhasRetorno() = default;
    TLinhasRetorno(const TRegistros& pLinhas);                   // NOLINT: implicit, the lines stay the caller's
    TLinhasRetorno(std::initializer_list<std::string> pLinhas);  // NOLINT: implicit, held here
    // Lines of pTexto, which stays the caller's; pAscii: the text is plain ASCII.
    TLinhasRetorno(std::vector<std::string_view> pLinhas, std::string_view pTexto, bool pAscii);

    std::size_t size() const { return qwLinhas.size(); }
    bool empty() const { return qwLinhas.empty(); }
    std::string_view operator[](std::size_t i) const { return qwLinhas[i]; }
    auto begin() const { return qwLinhas.begin(); }
    auto end() const { return qwLinhas.end(); }
    // Line i replaced by pLinha, held here.
    void Substituir(std::size_t i, std::string pLinha);
    // The text whose every byte is ASCII, or empty.
    std::string_view TextoAscii() const { return qwAscii; }

private:
    std::vector<std::string_view> qwLinhas;
    std::string_view qwAscii;
    std::deque<std::string> qwSubstitutas;
};

class TkwBancoCobranca {
public:
    explicit TkwBancoCobranca(std::string pNomeClasse) : qwNomeClasse(std::move(pNomeClasse)) {}
    virtual ~TkwBancoCobranca() = default;
    TkwBancoCobranca(const TkwBancoCobranca&) = delete;
    TkwBancoCobranca& operator=(const TkwBancoCobranca&) = delete;

    const std::string& NomeClasse() const { return qwNomeClasse; }

    // Fills Remessa with the whole file from the driver's settings and titles; False declines
    // without a message (the driver then writes nothing).
    virtual bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const;
    // Reads the lines of a return file (header and trailers included) into the driver's titles.
    virtual bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const;

private:
    std::string qwNomeClasse;
};

// The file side of a bank class by the slip rule's class name, or nullptr.
const TkwBancoCobranca* ObterArquivosBanco(std::string_view pNomeClasse);
// Adds a class under its NomeClasse unless one of that name is there already (tests).
void RegistrarArquivosBanco(std::unique_ptr<TkwBancoCobranca> pClasse);

namespace cnab {
// The checks of a return in their usual order, with the shared messages: at least pMinimoLinhas
// lines, line 0 of the layout's width (else LayoutArquivo becomes laOutro; on success it is the
// layout's), then the kind of file and the bank code of the header (pCodigo, pNome in the message);
// for CNAB 240 also the header's record type.
void ChecarRetorno240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::size_t pMinimoLinhas,
                      std::string_view pCodigo, std::string_view pNome);
// The day a remittance is written: the driver's file date, or today's date where the caller set none.
platform::Date DataGravacao(const TkwCobranca& ACobranca);
// The moment a remittance is written: the driver's file date and time, or now where it is not set.
platform::Timestamp MomentoGravacao(const TkwCobranca& ACobranca);
// A CNAB 400 header starts with pMarca, "02RETORNO01COBRANCA" in most layouts.
void ChecarRetorno400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::size_t pMinimoLinhas,
                      std::string_view pCodigo, std::string_view pNome,
                      std::string_view pMarca = "02RETORNO01COBRANCA");
// The checks of the readers that look at no record length: a line at least, a collection return
// (NomeArquivo + " não é um arquivo de retorno de cobrança") of the bank pCodigo.
void ChecarRetornoCobranca(const TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::string_view pCodigo,
                           std::string_view pNome);
// The frame of most CNAB 400 remittances: Remessa cleared, the header from the first title, a
// detail per title of the bank pCodigo (a title of another bank fails with "Titulo não pertence ao
// banco") with the bank's further records after it, then the trailer from the count of titles,
// their total and its own sequence. The sequence runs over every record, the header being 1; the
// trailer is by default "9", blanks and its sequence.
struct TRemessa400 {
    std::string_view Codigo;
    std::string_view Nome;
    std::function<std::string(const TkwTitulo& primeiro)> Header{};
    std::function<std::string(const TkwTitulo& titulo, std::int64_t sequencia)> Detalhe{};
    std::function<std::string(int quantidade, platform::Currency total, std::int64_t sequencia)> Trailer{};
    // Records after a title's detail (a fine, messages), each taking the next sequence.
    std::function<std::vector<std::string>(const TkwTitulo& titulo, std::int64_t& sequencia)> Extras{};
};
bool GerarRemessa400(TkwCobranca& ACobranca, TRegistros& Remessa, const TRemessa400& pBanco);
// The FEBRABAN frame of a CNAB 240 remittance: Remessa cleared; no title fails with "Não há títulos
// para gerar remessa"; the first title checked, then the file header and the lot header from it;
// for each title, checked, its segment P, Q and R where the bank asks for them and any further
// segments of the bank, the sequence in the lot running from 1 over all of them (or from each
// title's own start); then the lot and file trailers (AdicionarTrailers240 unless the bank has its own).
struct TRemessa240 {
    using TSegmento = std::function<std::string(const TkwTitulo& titulo, int sequencia)>;
    std::string_view Codigo;
    std::string_view Nome;
    std::function<std::string(const TkwTitulo& primeiro)> HeaderArquivo{};
    std::function<std::string(const TkwTitulo& primeiro)> HeaderLote{};
    TSegmento SegmentoP{};
    TSegmento SegmentoQ{};
    // Segment Q for the titles ComSegmentoQ accepts (every title when it is empty).
    std::function<bool(const TkwTitulo& titulo)> ComSegmentoQ{};
    // Segment R for the titles ComSegmentoR accepts (none when either is empty).
    std::function<bool(const TkwTitulo& titulo)> ComSegmentoR{};
    TSegmento SegmentoR{};
    // Sequence numbers kept for each title: title i (from 0) starts at i * SequenciasPorTitulo + 1
    // whatever segments it writes; 0 runs the sequence on over the segments written.
    int SequenciasPorTitulo = 0;
    // Segments after the title's last, each taking the next sequence (Sicredi's S).
    std::function<std::vector<std::string>(const TkwTitulo& titulo, int& sequencia)> Extras{};
    // The bank's check of a title; by default a title of another bank fails with
    // "O título (Nosso Número: %s) não pertence ao banco %s (%s)".
    std::function<void(const TkwTitulo& titulo)> Checar{};
    // The trailers after the last title; by default AdicionarTrailers240.
    std::function<void(TRegistros& remessa)> Trailers{};
};
bool GerarRemessa240(TkwCobranca& ACobranca, TRegistros& Remessa, const TRemessa240& pBanco);
// The beneficiary of a CNAB 240 return's file header: bank, inscription and its number, agency,
// account with their digits and the trimmed name (the beneficiary code is each bank's own).
void LerCedenteHeader240(TkwCedente& cedente, std::string_view header);
// The collection lot header of line 1 ("T01" at 9-11, else "Este não é um lote de retorno de
// cobrança"), whose positions 184-199 give the file number and date (zeros give 0).
void LerLoteRetorno240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
// The usual header fields of a CNAB 400 return: the driver's date (95-100) and file number (at
// pPosicao, pTamanho, trimmed); the beneficiary name (47-76, trimmed) and bank code (77-79) that
// Aplicar gives every title.
struct TCabecalho400 {
    std::string Nome;
    std::string Banco;
    void Aplicar(TkwTitulo& titulo) const;
};
TCabecalho400 LerHeaderRetorno400(TkwCobranca& ACobranca, std::string_view header, std::size_t pPosicao,
                                  std::size_t pTamanho);
// Every line of a CNAB 400 return from the second to the last but one whose first character is "1".
void PercorrerDetalhes400(const TLinhasRetorno& Retorno, const std::function<void(std::string_view)>& pDetalhe);
}  // namespace cnab

// Messages shared by the bank units.
namespace mensagens {
inline constexpr std::string_view kSemTitulos = "Não há títulos para gerar remessa";
inline constexpr std::string_view kRemessaIndisponivel =
    "Geração de arquivo remessa não está disponível para o banco %s - %s";
inline constexpr std::string_view kRetornoIndisponivel =
    "Processamento de arquivo retorno não está disponível para o banco %s - %s";
inline constexpr std::string_view kTituloDeOutroBanco = "O título (Nosso Número: %s) não pertence ao banco %s (%s)";
inline constexpr std::string_view kTituloNaoPertence = "Titulo não pertence ao banco %s - %s";
inline constexpr std::string_view kEmissaoInvalida =
    "Identificação inválida de emissão de boleto em remessa - Nosso número: %s / Seu número: %s";
inline constexpr std::string_view kOcorrenciaInvalida =
    "Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s";
inline constexpr std::string_view kRetornoVazio = "O retorno está vazio. Não há dados para processar";
inline constexpr std::string_view kTamanhoInvalido = "Tamanho de registro inválido: %d";
inline constexpr std::string_view kTamanhoDiferente240 =
    "Tamanho de registro diferente de 240 bytes. Tamanho = %d bytes";
inline constexpr std::string_view kTamanhoDiferente400 =
    "Tamanho de registro diferente de 400 bytes. Tamanho = %d bytes";
inline constexpr std::string_view kNaoEhRetorno240 = " não é um arquivo de retorno de cobrança com layout CNAB240";
inline constexpr std::string_view kNaoEhRetorno400 = " não é um arquivo de retorno de cobrança com layout CNAB400";
inline constexpr std::string_view kNaoEhRetorno = " não é um arquivo de retorno de cobrança";
inline constexpr std::string_view kRetornoDeOutroBanco = "Este não é um retorno de cobrança do banco %s - %s";
inline constexpr std::string_view kHeaderInvalido =
    "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240";
inline constexpr std::string_view kLoteInvalido = "Este não é um lote de retorno de cobrança";
// A one-position field of the title that holds more than one digit.
inline constexpr std::string_view kOperacaoInvalida =
    "Operação inválida em remessa (%s) - Nosso número: %s / Seu número: %s";
}  // namespace mensagens

}  // namespace boleto

namespace boleto::cnab {
// The usual dispatch of a unit's LerRetorno: Titulos cleared, no line refused, then the reader of
// line 0's width (240 or 400); a width without reader sets laOutro and fails with the invalid size.
using TLeitorRetorno = bool (*)(TkwCobranca&, const TLinhasRetorno&);
bool LerRetornoPorTamanho(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, TLeitorRetorno pLeitor240,
                          TLeitorRetorno pLeitor400);
}  // namespace boleto::cnab
