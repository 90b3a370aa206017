#pragma once
// Field conventions shared by the bank files: fixed-width fields of the remittance records, the
// date and amount encodings, and the conversions of the return readers. Records are UTF-8 inside
// the program; every width and position counts characters, never bytes.
#include "boleto/remittance/kwCobBanco.h"
#include "boleto/slips/kwCobranca.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <cstdlib>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boleto::cnab {

// "ddmmyy", "ddmmyyyy", "hhmmss". Day 0 (1899-12-30) is formatted like any other date.
std::string ddmmyy(platform::Date data);
std::string ddmmyyyy(platform::Date data);
std::string yyyymmdd(platform::Date data);
std::string hhmmss(platform::Timestamp momento);

// The amount in whole cents (half away from zero), zero-filled to the width. A negative amount or
// one that does not fit fails instead of widening the record.
std::string Centavos(platform::Currency valor, int digitos);
// A number of at least two digits ("00" pattern); the caller keeps it in its field.
std::string DoisDigitos(std::int64_t numero);

// The platform's conversions of the readers, with its messages. Integers are fixed-width fields:
// the platform's decimal-only variant (blanks on either side of the digits are padding).
std::int32_t LerInteiro(std::string_view texto);
// The field's digits as a decimal number divided by 100.
platform::Currency LerValor(std::string_view texto);
// A date from its parts; an impossible date fails with the date encoding error.
platform::Date CodificarData(int ano, int mes, int dia);
// ddmmyy with the century rule (00-69 are 20xx, 70-99 are 19xx); ddmmyyyy.
platform::Date LerDataDDMMAA(std::string_view texto);
platform::Date LerDataDDMMAAAA(std::string_view texto);

// True when the line is plain ASCII: at once for a line of the text a TTextoAscii names, else by
// its bytes.
bool LinhaAscii(std::string_view linha);
// While it lives, every line within pTexto (plain ASCII) is known to be so: the walks over a return
// name its text, so that the fields of its lines are cut by bytes without checking each line again.
class TTextoAscii {
public:
    explicit TTextoAscii(std::string_view pTexto);
    ~TTextoAscii();
    TTextoAscii(const TTextoAscii&) = delete;
    TTextoAscii& operator=(const TTextoAscii&) = delete;

private:
    std::string_view qwAnterior;
};

// Record text by 1-based character positions; past the end of the line the text is shorter.
std::string Copia(std::string_view linha, std::size_t posicao, std::size_t tamanho);
// The same text without a copy.
std::string_view Trecho(std::string_view linha, std::size_t posicao, std::size_t tamanho);
// Length of a line in characters.
std::size_t Tamanho(std::string_view linha);

// Message text with its "%s" and "%d" holes filled in order.
std::string Mensagem(std::string_view formato, std::initializer_list<std::string_view> valores);
[[noreturn]] void Falhar(const std::string& mensagem);

// Appends a record after checking its width: a layout fault must never give a file the bank
// would read out of step.
void AdicionarRegistro(std::vector<std::string>& remessa, std::string registro, std::size_t largura);

// The three-digit bank code of a title's beneficiary account.
std::string CodigoBancoTitulo(const TkwTitulo& titulo);

// The work title of a return reader. What the file header gives is fixed once (FixarCabecalho);
// every detail then starts from that alone, so a write-off never inherits the credit date, amounts
// or rejection of the title read before it.
class TTituloRetorno {
public:
    explicit TTituloRetorno(TkwTituloList& pTitulos) : qwTitulos(pTitulos) {}
    TkwTitulo& Titulo() { return qwTitulo; }
    void FixarCabecalho() { qwCabecalho.Assign(qwTitulo); }
    // Hands a copy of the title to the driver's titles (a reader sets only fields that Assign
    // copies) and starts the next detail from the header's fields. A copy costs less than a move
    // here: copying skips the many empty texts, and the work title keeps its buffers. A detail that
    // wrote the beneficiary (most CNAB 400 details carry agency and account) gives the title the
    // header's, or the title's before it, when it holds the same values: the titles share one
    // beneficiary instead of one each, and the work title keeps its own for the next detail.
    void Adicionar() {
        const int i = qwTitulos.Add(qwTitulo);
        TkwTitulo& novo = qwTitulos[i];
        if (!novo.CedenteCompartilhado(qwCabecalho)) {
            if (novo.MesmoCedente(qwCabecalho)) novo.CompartilharCedente(qwCabecalho);
            else if (i > 0 && novo.MesmoCedente(qwTitulos[i - 1])) novo.CompartilharCedente(qwTitulos[i - 1]);
        }
        qwTitulo.AssignNoProprioCedente(qwCabecalho);
    }

private:
    TkwTituloList& qwTitulos;
    TkwTitulo qwTitulo;
    TkwTitulo qwCabecalho;
};

}  // namespace boleto::cnab

namespace boleto::cnab {

// A date after day 0 (the platform's "above 0").
inline bool Depois0(platform::Date d) { return d > kDataVazia; }
inline bool Positivo(platform::Currency v) { return v > platform::Currency{}; }
// ddmmyyyy, or day 0 for "00000000".
platform::Date LerDataOuVazia8(std::string_view texto);
// For a layout whose detail can only register a title (command "01"): any other command fails,
// naming the title, rather than going out as a registration.
void SoRegistro(const TkwTitulo& titulo);
// The single digit of a one-position field (Operacao); more digits fail, naming the title.
std::string UmDigito(std::int64_t numero, const TkwTitulo& titulo);
// The beneficiary's kind of inscription of a return: "1"/"01" person, "2"/"02" company, else other.
TTipoInscricao LerTipoInscricao(std::string_view codigo);

}  // namespace boleto::cnab

#include <functional>

namespace boleto::cnab {

// Inscription codes of the layouts; a party without one is written as "not informed" (zeros).
// CNAB 240 beneficiary and guarantor: "1" person, "2" company, "3" other, "0" none.
std::string Inscricao240(TTipoInscricao tipo);
// CNAB 240 payer: "1", "2", "9" other, "0" none.
std::string InscricaoSacado240(TTipoInscricao tipo);
// CNAB 400: "01", "02", "03" other, "00" none.
std::string Inscricao400(TTipoInscricao tipo);

// The FEBRABAN occurrence codes of a CNAB 240 return (segment T) as the banks here map them.
TTipoOcorrencia TipoOcorrenciaFebraban240(int codigo);

// ddmmyy with the century rule, or day 0 for a field of zeros or blanks.
platform::Date LerDataDDMMAAOuVazia(std::string_view campo);
// The species codes of the CNAB 240 segment P that Caixa and Bradesco share ("99" for the rest).
std::string EspecieFebraban240(TEspecieDocumento especie);

// The fields that Banco do Brasil and Bradesco read alike from a segment T (occurrence code and
// kind, operation, document number, due date, amount, seu número, payer, fee) and from a segment U
// (interest, or other expenses for operation 4, discount, rebate, IOF, amount paid, other expenses
// and credits, dates; the credit date for a liquidation only).
void LerSegmentoTFebraban(TkwTitulo& titulo, std::string_view linha);
void LerSegmentoUFebraban(TkwTitulo& titulo, std::string_view linha);
// The text of a CNAB 240 rejection code ("08 - Nosso numero invalido"); a code without one keeps
// its characters followed by " - Outros motivos". A code that is no number fails.
std::string MotivoRejeicaoFebraban240(std::string_view pMotivo);

// The occurrence codes and the rejection texts of the CNAB 400 return of Caixa's layout; a
// rejection code without text keeps its characters and " - Outros motivos".
TTipoOcorrencia TipoOcorrenciaCaixa400(int codigo);
std::string MotivoRejeicaoCaixa400(std::string_view campo);
// The detail of that CNAB 400 return: the beneficiary (inscription, agency and account), document
// and nosso número, wallet, occurrence (with the rejection of a refused command), dates and amounts
// (a field of zeros or blanks is 0).
void LerDetalheCaixa400(TkwTitulo& titulo, std::string_view linha);

// A field of zeros or blanks (zeros once brought through N to its width).
bool Zerado(std::string_view campo);
// An amount that is 0 for a field of zeros or blanks, else read.
platform::Currency ValorOuZero(std::string_view campo);

// Runs pLer for line pIndice (0-based) of a return: a failure there names the line (counted from 1)
// before its message, "Linha 3, posições 82-96 (ValorDocumento): ..." or "Linha 3: ...".
// (A template: a reader runs it for every line, and a std::function of its lambda would cost an
// allocation each time.)
[[noreturn]] void FalharNaLinha(std::size_t pIndice, const platform::Exception& pErro);
template <typename F>
void NaLinha(std::size_t pIndice, F&& pLer) {
    try {
        pLer();
    } catch (const platform::Exception& e) { FalharNaLinha(pIndice, e); }
}

// Where the walk of a CNAB 240 return runs and what it takes for a segment: by default from line 1 while below the
// line count minus 2, a T or U of any record type but the headers' and trailers'. Sicoob's own layout starts at line 0
// and leaves out one line more, and takes a T or U (the U after a T too) of record type 3 only.
struct TPercurso240 {
    std::size_t Inicio = 1;
    std::size_t LinhasFinais = 2;
    bool SoTipo3 = false;
};
// The walk of a CNAB 240 return (each step through NaLinha): a lot header (record type 1) goes to pLote; a segment T,
// with the U that follows it, or a U alone, makes one title, added by pAdicionar; file and lot trailers, headers,
// other segments (W, Y) and lines of no known kind are passed over.
void PercorrerLote240(const TLinhasRetorno& pRetorno, const std::function<void(std::string_view)>& pLote,
                      const std::function<void(std::string_view)>& pSegmentoT,
                      const std::function<void(std::string_view)>& pSegmentoU, const std::function<void()>& pAdicionar,
                      const TPercurso240& pPercurso = {});

}  // namespace boleto::cnab

namespace boleto::cnab {

// "A" for an accepted title, else "N".
std::string Aceite(const TkwTitulo& titulo);
// Street, number and complement in one field, a blank between them.
std::string RuaNumeroComplemento(const TkwEndereco& endereco);
// A code's text from a table of the bank: a code of blanks has none; otherwise the code is read as
// an integer (the platform's conversion error for anything else) and a code not in the table has none.
struct TCodigoTexto {
    int Codigo;
    std::string_view Texto;
};
std::string TextoDoCodigo(std::string_view codigo, std::span<const TCodigoTexto> tabela);
// The agency-and-account check digit of the CNAB 240 headers and segments: modulo 11, base 9, of
// the agency in 4 digits and the account in pLargura digits.
std::string DigitoAgenciaConta(const TkwContaBancaria& conta, int pLargura);
// The FEBRABAN issue pair of segment P: bank issues "11", beneficiary "22", reissues "41", "52".
std::string EmissaoFebraban240(TEmissaoBoleto emissao);
// The lot trailer of lot 1 (its count of records, every total zero) and the file trailer of one lot
// that close a CNAB 240 remittance of the bank.
std::string TrailerLote240(std::string_view banco, std::size_t registros);
void AdicionarTrailers240(std::vector<std::string>& remessa, std::string_view banco);
// Positions 18-240 of a segment Q without guarantor: the payer's inscription, name and address.
std::string SacadoSegmentoQ(const TkwPessoa& sacado);
// Positions 219-334 of most CNAB 400 remittance details: the payer's inscription code (Inscricao400)
// and number, name, street with number and complement, district and CEP.
std::string PagadorDetalhe400(const TkwPessoa& sacado);
// Positions 18-153 of it: the payer alone, for a segment Q whose guarantor fields are the bank's own.
std::string PagadorSegmentoQ(const TkwPessoa& sacado);
// An amount that is 0 for a field of zeros, else read (blanks fail as the platform's conversion does).
platform::Currency ValorSalvoZeros(std::string_view campo);
// A count of days in its field; one that does not fit fails, naming the field, rather than being cut.
std::string DiasNoCampo(std::int64_t dias, int largura, std::string_view campo);
// The IOF (215-227), rebate (228-240) and other credits (280-292, trimmed) of a CNAB 400 return detail.
void LerIOFAbatimentoCreditos400(TkwTitulo& titulo, std::string_view linha);
// The two-digit date of a return detail into both the occurrence and the credit date.
void LerDataOcorrenciaECredito(TkwTitulo& titulo, std::string_view campo);

}  // namespace boleto::cnab
