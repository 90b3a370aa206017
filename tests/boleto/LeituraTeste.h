#pragma once
// Checks that a return reader takes each field from its layout's position: every field is written
// over a valid file at its first position, with a text whose first and last characters both count,
// and read back. A reader that takes the field one position off, or one shorter, gives another
// value and the check names the record, the field and the position it expected.
#include "boleto/slips/kwCobranca.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <string>
#include <vector>

namespace boletoteste {

// A title's field as text, for comparing what was read.
inline std::string Lido(const std::string& v) { return v; }
inline std::string Lido(const char* v) { return v; }
inline std::string Lido(int v) { return std::to_string(v); }
inline std::string Lido(platform::Currency v) { return v.toString(); }
inline std::string Lido(platform::Date d) { return platform::formatDateISO(d); }
template <typename E>
requires std::is_enum_v<E> std::string Lido(E e) { return std::to_string(static_cast<int>(e)); }

// One field of a return record: the record and its line (0-based) in the file, the target's name,
// the field's first position, the text written there and the value the title then holds.
struct CampoLido {
    std::string registro;
    std::size_t linha;
    std::string campo;
    int pos;
    std::string texto;
    std::string esperado;
    std::function<std::string(const boleto::TkwTitulo&)> valor;
};

// A row for a member of the title: its name is the target's, the expected value any type Lido takes.
#define CAMPO_LIDO(registro, linha, membro, pos, texto, esperado)                      \
    ::boletoteste::CampoLido {                                                         \
        registro, linha, #membro, pos, texto, ::boletoteste::Lido(esperado),           \
            [](const ::boleto::TkwTitulo& t) { return ::boletoteste::Lido(t.membro); } \
    }

// The reader of a test: reads the file and gives the title that the fields' lines make.
using LeitorTeste = std::function<const boleto::TkwTitulo&(const boleto::TRegistros&)>;

// Each field of pCampos written over pBase and read through pLer. The base file alone must give
// another value, so that the field's text is what the reader took.
inline void ConferirCamposLidos(const boleto::TRegistros& pBase, const std::vector<CampoLido>& pCampos,
                                const LeitorTeste& pLer) {
    for (const CampoLido& c : pCampos) {
        SCOPED_TRACE(c.registro + ", campo " + c.campo + ", posição " + std::to_string(c.pos));
        ASSERT_LT(c.linha, pBase.size());
        try {
            EXPECT_NE(c.valor(pLer(pBase)), c.esperado) << "the base file already holds the value";
            boleto::TRegistros r = pBase;
            r[c.linha] = Com(r[c.linha], c.pos, c.texto);
            EXPECT_EQ(c.valor(pLer(r)), c.esperado);
        } catch (const platform::Exception& e) { ADD_FAILURE() << e.what(); }
    }
}

template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text of pTamanho whose first and last characters are pPrimeiro and pUltimo.
inline std::string Marcado(char pPrimeiro, int pTamanho, char pUltimo) {
    return pPrimeiro + Repetir('-', pTamanho - 2) + pUltimo;
}

// The rows that most CNAB 240 returns read alike from a segment T at line pLinha (occurrence,
// amount, seu número, the payer's inscription kind and name, fee) and from a segment U (interest,
// discount, rebate, IOF, amount paid, other expenses and credits).
inline std::vector<CampoLido> CamposSegmentoT240(std::size_t pLinha) {
    using enum boleto::TTipoInscricao;
    return {
        CAMPO_LIDO("segmento T", pLinha, OcorrenciaOriginal, 16, "17", "17"),
        CAMPO_LIDO("segmento T", pLinha, ValorDocumento, 82, "100000000000001", V("1000000000000.01")),
        CAMPO_LIDO("segmento T", pLinha, SeuNumero, 106, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
        CAMPO_LIDO("segmento T", pLinha, Sacado.TipoInscricao, 133, "1", tiPessoaFisica),
        CAMPO_LIDO("segmento T", pLinha, Sacado.Nome, 149, Marcado('P', 40, 'Z'), Marcado('P', 40, 'Z')),
        CAMPO_LIDO("segmento T", pLinha, ValorDespesaCobranca, 199, "200000000000002", V("2000000000000.02")),
    };
}
inline std::vector<CampoLido> CamposSegmentoU240(std::size_t pLinha) {
    return {
        CAMPO_LIDO("segmento U", pLinha, ValorMoraJuros, 18, "300000000000003", V("3000000000000.03")),
        CAMPO_LIDO("segmento U", pLinha, ValorDesconto, 33, "400000000000004", V("4000000000000.04")),
        CAMPO_LIDO("segmento U", pLinha, ValorAbatimento, 48, "500000000000005", V("5000000000000.05")),
        CAMPO_LIDO("segmento U", pLinha, ValorIOF, 63, "600000000000006", V("6000000000000.06")),
        CAMPO_LIDO("segmento U", pLinha, ValorPago, 78, "700000000000007", V("7000000000000.07")),
        CAMPO_LIDO("segmento U", pLinha, ValorOutrasDespesas, 108, "800000000000008", V("8000000000000.08")),
        CAMPO_LIDO("segmento U", pLinha, ValorOutrosCreditos, 123, "900000000000009", V("9000000000000.09")),
    };
}

// The beneficiary of a CNAB 240 file header (line 0) as the frame reads it: kind and number of
// inscription, agency and account with their digits, name.
inline std::vector<CampoLido> CamposHeader240() {
    using enum boleto::TTipoInscricao;
    const std::string h = "header de arquivo";
    return {
        CAMPO_LIDO(h, 0, Cedente().TipoInscricao, 18, "1", tiPessoaFisica),
        CAMPO_LIDO(h, 0, Cedente().NumeroCPFCGC, 19, Marcado('I', 14, 'Z'), Marcado('I', 14, 'Z')),
        CAMPO_LIDO(h, 0, Cedente().ContaBancaria().CodigoAgencia, 53, "A---Z", "A---Z"),
        CAMPO_LIDO(h, 0, Cedente().ContaBancaria().DigitoAgencia, 58, "X", "X"),
        CAMPO_LIDO(h, 0, Cedente().ContaBancaria().NumeroConta, 59, Marcado('C', 12, 'Z'), Marcado('C', 12, 'Z')),
        CAMPO_LIDO(h, 0, Cedente().ContaBancaria().DigitoConta, 71, "Y", "Y"),
        CAMPO_LIDO(h, 0, Cedente().Nome, 73, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
    };
}
// The beneficiary code that several CNAB 240 returns read at 33-48 of the file header (its digit,
// 48; the code itself gives way to the lot header's) and 34-48 of the lot header (line 1).
inline std::vector<CampoLido> CamposCodigoCedente240() {
    return {
        CAMPO_LIDO("header de arquivo", 0, Cedente().DigitoCodigoCedente, 48, "X", "X"),
        CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 34, Marcado('C', 15, 'Z'), Marcado('C', 15, 'Z')),
    };
}
// The driver's file number and date, which the reader sets on pCobranca (not on a title): of a
// CNAB 240 return from its collection lot header (line 1, 184-199), of a CNAB 400 return from its
// header (line 0: the date at 95-100, the number at the layout's own pPosicao of pTamanho).
inline CampoLido CampoNumeroArquivo(const boleto::TkwCobranca& pCobranca, const std::string& pRegistro,
                                    std::size_t pLinha, int pPosicao, int pTamanho) {
    const std::string numero = '1' + Repetir('0', pTamanho - 2) + '9';
    return {pRegistro, pLinha, "NumeroArquivo", pPosicao, numero, numero, [&pCobranca](const boleto::TkwTitulo&) {
                return Lido(pCobranca.NumeroArquivo);
            }};
}
inline CampoLido CampoDataArquivo(const boleto::TkwCobranca& pCobranca, const std::string& pRegistro,
                                  std::size_t pLinha, int pPosicao, const std::string& pTexto) {
    return {pRegistro,
            pLinha,
            "DataArquivo",
            pPosicao,
            pTexto,
            Lido(D(2024, 12, 31)),
            [&pCobranca](const boleto::TkwTitulo&) { return Lido(platform::dateOf(pCobranca.DataArquivo)); }};
}
inline std::vector<CampoLido> CamposArquivoLote240(const boleto::TkwCobranca& pCobranca) {
    return {
        CampoNumeroArquivo(pCobranca, "header de lote", 1, 184, 8),
        CampoDataArquivo(pCobranca, "header de lote", 1, 192, "31122024"),
    };
}
// Of a CNAB 240 file header as most banks fill it (line 0: the date at 144-151, the number at 158-163).
inline std::vector<CampoLido> CamposArquivoHeader240(const boleto::TkwCobranca& pCobranca) {
    return {
        CampoDataArquivo(pCobranca, "header de arquivo", 0, 144, "31122024"),
        CampoNumeroArquivo(pCobranca, "header de arquivo", 0, 158, 6),
    };
}
inline std::vector<CampoLido> CamposArquivoHeader400(const boleto::TkwCobranca& pCobranca, int pPosicao, int pTamanho) {
    return {
        CampoDataArquivo(pCobranca, "header", 0, 95, "311224"),
        CampoNumeroArquivo(pCobranca, "header", 0, pPosicao, pTamanho),
    };
}
// The amounts that CNAB 400 returns of the usual layout read alike from a detail at line pLinha:
// document, fee, rebate, discount, interest and other credits.
inline std::vector<CampoLido> CamposValores400(std::size_t pLinha) {
    const std::string d = "detalhe";
    return {
        CAMPO_LIDO(d, pLinha, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
        CAMPO_LIDO(d, pLinha, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
        CAMPO_LIDO(d, pLinha, ValorAbatimento, 228, "5000000000005", V("50000000000.05")),
        CAMPO_LIDO(d, pLinha, ValorDesconto, 241, "6000000000006", V("60000000000.06")),
        CAMPO_LIDO(d, pLinha, ValorMoraJuros, 267, "7000000000007", V("70000000000.07")),
        CAMPO_LIDO(d, pLinha, ValorOutrosCreditos, 280, "8000000000008", V("80000000000.08")),
    };
}
// The kinds of a return's occurrence codes as the bank's layout gives them: pLer reads a file of one
// detail per code, in order, and each title must keep its code and have its kind. A code the
// layout does not list is "other occurrences".
struct OcorrenciaLida {
    std::string codigo;
    boleto::TTipoOcorrencia tipo;
};
inline void ConferirOcorrencias(
    const std::vector<OcorrenciaLida>& pCasos,
    const std::function<const boleto::TkwTituloList&(const std::vector<std::string>& codigos)>& pLer) {
    std::vector<std::string> codigos;
    for (const OcorrenciaLida& c : pCasos) codigos.push_back(c.codigo);
    try {
        const boleto::TkwTituloList& titulos = pLer(codigos);
        ASSERT_EQ(titulos.Count(), static_cast<int>(pCasos.size()));
        for (std::size_t i = 0; i < pCasos.size(); ++i) {
            SCOPED_TRACE("ocorrência " + pCasos[i].codigo);
            EXPECT_EQ(titulos[static_cast<int>(i)].OcorrenciaOriginal, pCasos[i].codigo);
            EXPECT_EQ(Lido(titulos[static_cast<int>(i)].TipoOcorrencia), Lido(pCasos[i].tipo));
        }
    } catch (const platform::Exception& e) { ADD_FAILURE() << e.what(); }
}

// The codes that most CNAB 400 returns give alike, with their kinds, and a code none lists.
inline std::vector<OcorrenciaLida> OcorrenciasUsuais400() {
    using enum boleto::TTipoOcorrencia;
    return {{"02", toRetornoRegistroConfirmado},
            {"03", toRetornoRegistroRecusado},
            {"06", toRetornoLiquidado},
            {"09", toRetornoBaixado},
            {"10", toRetornoBaixado},
            {"12", toRetornoAbatimentoConcedido},
            {"13", toRetornoAbatimentoCancelado},
            {"14", toRetornoVencimentoAlterado},
            {"77", toRetornoOutrasOcorrencias}};
}
// A CNAB 400 return of pHeader, a detail per code made by pDetalhe, and pTrailer.
inline boleto::TRegistros Retorno400DeCodigos(const std::string& pHeader, const std::vector<std::string>& pCodigos,
                                              const std::function<std::string(const std::string&)>& pDetalhe,
                                              const std::string& pTrailer) {
    boleto::TRegistros r = {pHeader};
    for (const std::string& c : pCodigos) r.push_back(pDetalhe(c));
    r.push_back(pTrailer);
    return r;
}

// A CNAB 400 return detail as a bank answers a detail written by the unit: the written record
// with the occurrence pOcorrencia and, as its date, the due date (121-126) at 109-116, the due date
// again at 147-152, the amount (127-139) at 153-165, zeros in the amounts of 176-292 and the due
// date as the credit date at 296-301. The title read must keep what the written one held.
inline std::string DetalheDevolvido400(const std::string& pEscrito, const std::string& pOcorrencia) {
    const std::string vencimento = pEscrito.substr(120, 6);
    std::string l = Com(Com(pEscrito, 109, pOcorrencia + vencimento), 147, vencimento + pEscrito.substr(126, 13));
    return Com(Com(l, 176, Repetir('0', 117)), 296, vencimento);
}

// The occurrence and credit dates of a segment U at line pLinha.
inline std::vector<CampoLido> CamposDatasU240(std::size_t pLinha) {
    return {
        CAMPO_LIDO("segmento U", pLinha, DataOcorrencia, 138, "31122024", D(2024, 12, 31)),
        CAMPO_LIDO("segmento U", pLinha, DataCredito, 146, "30122024", D(2024, 12, 30)),
    };
}

}  // namespace boletoteste
