/*
 * Writes and reads the 240-column files of bank 399. GerarRemessa refuses every layout but
 * laCNAB240, and GerarRemessaCNAB240 then fills a TRemessa240 with callbacks for GerarRemessa240
 * to run. The file header callback derives a TPrimeiro from the first title; the lot header,
 * segment P and the trailers share it, so that callback has to run before them. On the way back,
 * LerRetornoCNAB240 fills one working title from the headers, then from segments T and U, and adds
 * it to the collection when PercorrerLote240 signals that a title is complete.
 */
#include "boleto/bancos/kwCob399.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TTipoOcorrencia;
using platform::text::trim;

// Written as it stands in columns 1-3 of headers and trailers, and handed to InicioSegmento240 for
// the segments; the title's account is not consulted.
constexpr std::string_view kCodigo = "399";
// Besides naming the bank in messages, this fills columns 103-132 of the file header, so a change
// here changes the file.
constexpr std::string_view kNome = "HSBC";

// What the headers and every segment take from the first title.
struct TPrimeiro {
    // One character, repeated in column 18 of both headers.
    std::string inscricao;
    bool desconto;  // collection kind "D" (operation 4), else "C"
    // Three characters, "RDS" for kind "D" and "COB" for kind "C".
    std::string servico;
    // Agency and account run together, thirteen digits.
    std::string contaTexto;
    // Agency, a zero and account, eighteen digits; also repeated in each segment P.
    std::string contaBloco;
    std::string convenio;  // eleven digits for kind "D", eleven blanks for "C"
};

// Gathers the values once so that both headers, the segments and the lot trailer agree on them.
TPrimeiro Primeiro(const TkwTitulo& t) {
    const TkwContaBancaria& c = t.Cedente().ContaBancaria();
    TPrimeiro p;
    p.inscricao = Inscricao240(t.Cedente().TipoInscricao);
    // Operation 4 of the first title settles the kind for the whole file: the service code, the
    // agreement field and the filler of the lot trailer all follow from it.
    p.desconto = t.Operacao() == 4;
    p.servico = p.desconto ? "RDS" : "COB";
    // The parts are joined as text and then padded on the left. Agency "1234" with no digit and
    // account "567890" with digit "1" give "12345678901", written as 0012345678901.
    p.contaTexto = N(c.CodigoAgencia + c.DigitoAgencia + c.NumeroConta + c.DigitoConta, 13);
    // Four digits of agency, a fixed zero and thirteen of account make the eighteen columns. The
    // same agency "1234" and account "567890" with digit "1" give 1234, 0 and 0000005678901, that
    // is 123400000005678901.
    p.contaBloco = Z(N(c.CodigoAgencia + c.DigitoAgencia, 4) + "0" + N(c.NumeroConta + c.DigitoConta, 13), 18);
    p.convenio = p.desconto ? N(t.Convenio(), 11) : Brancos(11);
    return p;
}

// Gives the single character of column 58 from the title's own operation, not from the first
// title's.
std::string Carteira(std::uint8_t operacao) {
    switch (operacao) {
        case 1: return "1";
        case 2: return "3";
        case 4: return "9";
        // Operation 3 and any number not listed still give one character, so the record keeps its
        // width.
        default: return "0";
    }
}

std::string SegmentoP(const TkwTitulo& t, const TPrimeiro& p, int seq) {
    // The protest date must fall strictly after the due date. Due on the 10th with protest on the
    // 15th writes "1" and "05" in columns 221-223; protest on the 10th itself writes "3" and "00".
    const bool protesto = Depois0(t.DataProtesto) && t.DataVencimento < t.DataProtesto;
    // Same rule for the write-off, with three digits for the days: due on the 10th and written off
    // on the 25th gives "1" and "015", otherwise "2" and "000".
    const bool baixa = Depois0(t.DataBaixa) && t.DataVencimento < t.DataBaixa;
    // The account block comes from p, so each segment P repeats the first title's account, while
    // the agreement in columns 230-239 is read from the title itself. An empty NossoNumero turns
    // column 60 from "1" into "2". The abs calls make the day counts independent of the sign
    // daysBetween gives.
    return Registro240(
        "segmento P",
        {
            {1, 17, L, InicioSegmento240(kCodigo, seq, 'P', t.OcorrenciaOriginal)},
            {18, 18, L, p.contaBloco},
            {36, 2, L, "00"},
            {38, 11, N, t.NossoNumero},
            {49, 9, A, ""},
            {58, 1, L, Carteira(t.Operacao())},
            {59, 1, L, "1"},
            {60, 1, L, t.NossoNumero.empty() ? "2" : "1"},
            {61, 2, L, EmissaoFebraban240(t.EmissaoBoleto)},
            {63, 10, A, t.NumeroDocumento},
            {73, 5, A, ""},
            {78, 8, L, ddmmyyyy(t.DataVencimento)},
            {86, 15, Centavos, t.ValorDocumento},
            {101, 5, L, "00000"},
            {106, 1, L, "0"},
            {107, 2, L, EspecieFebraban240(t.EspecieDocumento)},
            {109, 1, L, Aceite(t)},
            {110, 8, L, ddmmyyyy(t.DataDocumento)},
            {118, 78, L, JurosDescontos240(t, "3")},
            {196, 25, A, t.SeuNumero},
            {221, 1, L, protesto ? "1" : "3"},
            {222, 2, L,
             protesto
                 ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataProtesto)), 2, "dias de protesto")
                 : "00"},
            {224, 1, L, baixa ? "1" : "2"},
            {225, 3, L,
             baixa ? DiasNoCampo(std::abs(platform::daysBetween(t.DataVencimento, t.DataBaixa)), 3, "dias de baixa")
                   : "000"},
            {228, 2, L, "09"},
            {230, 10, Z, t.Convenio()},
            {240, 1, L, " "},
        });
}

// Needs nothing from TPrimeiro, since it describes only the payer of its own title.
std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // A payer without inscription is written "0" (not informed), never the code of the title before.
    return Registro240("segmento Q", {
                                         {1, 17, L, InicioSegmento240(kCodigo, seq, 'Q', t.OcorrenciaOriginal)},
                                         {18, 1, L, InscricaoSacado240(s.TipoInscricao)},
                                         {19, 15, N, s.NumeroCPFCGC},
                                         {34, 40, A, s.Nome},
                                         {74, 38, A, s.Endereco().Rua},
                                         {112, 2, A, ""},
                                         {114, 15, A, s.Endereco().Bairro},
                                         {129, 8, Z, s.Endereco().CEP.str()},
                                         {137, 15, A, s.Endereco().Cidade},
                                         {152, 2, R, s.Endereco().Estado.str()},
                                         {154, 1, L, "0"},
                                         {155, 15, N, 0},
                                         {170, 71, A, ""},
                                     });
}

}  // namespace

// The return reader calls this only for refused records or commands; the meaning of the codes
// comes from the table shared by the banks of the 240 layout.
std::string TkwBanco399::VerificaMotivoRejeicaoComando(std::string_view pMotivo) {
    return MotivoRejeicaoFebraban240(pMotivo);
}

bool TkwBanco399::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // The layout is tested before anything is written, so on this failure Remessa has not been
    // touched.
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB240)
        Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
    return GerarRemessaCNAB240(ACobranca, Remessa);
}

bool TkwBanco399::LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const {
    // The null pointer stands in the place of a second reader: only the 240-column one is
    // provided. LayoutArquivo is not consulted here.
    return LerRetornoPorTamanho(ACobranca, Retorno, &LerRetornoCNAB240, nullptr);
}

bool TkwBanco399::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    // Worked out once so that the file header and the lot header carry the same date.
    const platform::Date data = platform::dateOf(ACobranca.DataArquivo);
    // Declared outside the callbacks, which all capture it by reference. It stays empty until
    // HeaderArquivo runs.
    TPrimeiro p;
    TRemessa240 banco{kCodigo, kNome};
    banco.HeaderArquivo = [&](const TkwTitulo& primeiro) {
        // Assigns to the shared p instead of a local one; without this the lot header and the
        // segments would be built from empty texts.
        p = Primeiro(primeiro);
        return Registro240("header de arquivo", {
                                                    {1, 3, L, kCodigo},
                                                    {4, 4, L, "0000"},
                                                    {8, 1, L, "0"},
                                                    {9, 9, A, ""},
                                                    {18, 1, L, p.inscricao},
                                                    {19, 14, N, primeiro.Cedente().NumeroCPFCGC},
                                                    {33, 3, L, p.servico},
                                                    {36, 4, L, "CNAB"},
                                                    {40, 13, L, p.contaTexto},
                                                    {53, 18, L, p.contaBloco},
                                                    {71, 2, L, "00"},
                                                    {73, 30, A, primeiro.Cedente().Nome},
                                                    {103, 30, A, kNome},
                                                    {133, 10, A, ""},
                                                    {143, 1, L, "1"},
                                                    {144, 8, L, ddmmyyyy(data)},
                                                    {152, 6, L, hhmmss(ACobranca.DataArquivo)},
                                                    {158, 6, N, ACobranca.NumeroArquivo},
                                                    {164, 3, L, "010"},
                                                    {167, 5, L, "00000"},
                                                    {172, 1, L, "S"},
                                                    {173, 11, L, p.convenio},
                                                    {184, 1, L, "S"},
                                                    {185, 56, A, ""},
                                                });
    };
    // Same beneficiary data as the file header, but the inscription number takes fifteen columns
    // here against fourteen there. The fields after it therefore sit one column further right:
    // service at 34 instead of 33, account at 41 instead of 40, name at 74 instead of 73.
    banco.HeaderLote = [&](const TkwTitulo& primeiro) {
        return Registro240("header de lote", {
                                                 {1, 3, L, kCodigo},
                                                 {4, 4, L, "0001"},
                                                 {8, 1, L, "1"},
                                                 {9, 1, L, "R"},
                                                 {10, 2, L, "01"},
                                                 {12, 2, L, "00"},
                                                 {14, 3, L, "010"},
                                                 {17, 1, L, " "},
                                                 {18, 1, L, p.inscricao},
                                                 {19, 15, N, primeiro.Cedente().NumeroCPFCGC},
                                                 {34, 3, L, p.servico},
                                                 {37, 4, A, ""},
                                                 {41, 13, L, p.contaTexto},
                                                 {54, 18, L, p.contaBloco},
                                                 {72, 2, L, "00"},
                                                 {74, 30, A, primeiro.Cedente().Nome},
                                                 {104, 80, A, ""},
                                                 {184, 8, N, ACobranca.NumeroArquivo},
                                                 {192, 8, L, ddmmyyyy(data)},
                                                 {200, 8, N, 0},
                                                 {208, 11, L, p.convenio},
                                                 {219, 22, A, ""},
                                             });
    };
    // The frame passes only the title and the sequence number, so the lambda adds p.
    banco.SegmentoP = [&](const TkwTitulo& t, int seq) { return SegmentoP(t, p, seq); };
    banco.SegmentoQ = SegmentoQ;
    banco.Trailers = [&](TRegistros& r) {
        std::string blocos;
        // Six blocks of 17 make the 102 characters of columns 124-225, zeros for kind "D" and
        // blanks for kind "C".
        for (int b = 0; b < 6; ++b) blocos += p.desconto ? Zeros(17) : Brancos(17);
        // The lot count includes the lot header, the segments and this trailer. At this point r
        // holds the file header, which does not count, but not yet the trailer, which does, so
        // r.size() is already right. Two titles with segments P and Q leave 1 + 1 + 4 = 6 records
        // in r, and the lot has 1 + 4 + 1 = 6.
        AdicionarRegistro(r,
                          Registro240("trailer de lote",
                                      {
                                          {1, 3, L, kCodigo},
                                          {4, 4, L, "0001"},
                                          {8, 1, L, "5"},
                                          {9, 9, A, ""},
                                          {18, 6, N, static_cast<std::int64_t>(r.size())},
                                          {24, 6, N, 0},
                                          {30, 17, N, 0},
                                          {47, 6, N, 0},
                                          {53, 17, N, 0},
                                          {70, 6, N, 0},
                                          {76, 17, N, 0},
                                          {93, 6, N, 0},
                                          {99, 17, N, 0},
                                          {116, 8, A, ""},
                                          {124, 102, L, blocos},
                                          {226, 15, A, ""},
                                      }),
                          240);
        // Has to follow the lot trailer, because r.size() now includes it and the + 1 adds only
        // this record. With the two titles above, r holds 7 records and the file total is 8.
        AdicionarRegistro(r,
                          Registro240("trailer de arquivo",
                                      {
                                          {1, 3, L, kCodigo},
                                          {4, 4, L, "9999"},
                                          {8, 1, L, "9"},
                                          {9, 9, A, ""},
                                          {18, 6, N, 1},
                                          {24, 6, N, static_cast<std::int64_t>(r.size() + 1)},
                                          {30, 6, N, 0},
                                          {36, 205, A, ""},
                                      }),
                          240);
    };
    // The callbacks refer to p, data and ACobranca, so banco must not be used once this method has
    // returned.
    return GerarRemessa240(ACobranca, Remessa, banco);
}

namespace {

// The return header's beneficiary code, until a lot header gives its own.
constexpr TLeitura kHeader[] = {
    {40, 13, "Cedente.CodigoCedente", TextoCedente<&TkwCedente::CodigoCedente>},
};

// The return segments after the rows most banks share: the rejection of a refused command gets its text.
constexpr TLeitura kSegmentoT[] = {
    {214, 2, "MotivoRejeicaoComando",
     [](TkwTitulo& t, std::string_view v) {
         // Other occurrences keep the two characters as they came.
         t.MotivoRejeicaoComando = v;
         // Nothing in this table sets TipoOcorrencia, so the shared table must have been read from
         // the same line first; otherwise the test would use the type left by the title before.
         if (t.TipoOcorrencia == toRetornoRegistroRecusado || t.TipoOcorrencia == toRetornoComandoRecusado)
             t.MotivoRejeicaoComando = TkwBanco399::VerificaMotivoRejeicaoComando(v);
     }},
    {38, 11, "NossoNumero", Texto<&TkwTitulo::NossoNumero>},
    {59, 10, "NumeroDocumento", Texto<&TkwTitulo::NumeroDocumento>},
    {74, 8, "DataVencimento", Data8<&TkwTitulo::DataVencimento>},
    {135, 14, "Sacado.NumeroCPFCGC", TextoSacado<&TkwPessoa::NumeroCPFCGC>},
};
constexpr TLeitura kSegmentoU[] = {
    {138, 8, "DataOcorrencia", Data8<&TkwTitulo::DataOcorrencia>},
    {146, 8, "DataCredito", Data8<&TkwTitulo::DataCredito>},
};

}  // namespace

// Headers come first, then the segments, all written into one title object that is added once per
// title.
bool TkwBanco399::LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // Takes the collection's titles before they are cleared below.
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    // Done before the check, so a file that fails it leaves an empty list and not the titles of an
    // earlier run.
    ACobranca.Titulos.Clear();
    ChecarRetorno240(ACobranca, Retorno, 4, kCodigo, kNome);
    const std::string_view h = Retorno[0];
    // Refers to the beneficiary inside the working title, so what is read through it reaches the
    // titles added later.
    TkwCedente& cedente = titulo.Cedente();
    LerCedenteHeader240(cedente, h);
    // Comes after the shared header read, so the thirteen characters of columns 40-52 are the
    // beneficiary code that remains.
    LerCampos(titulo, h, kHeader);
    // The code was just taken whole from one field; a digit left from before would belong to
    // another code.
    cedente.DigitoCodigoCedente.clear();

    LerLoteRetorno240(ACobranca, Retorno);

    const auto lerT = [&](std::string_view l) {
        // The order matters: the shared rows come first, because the rejection row of kSegmentoT
        // depends on the occurrence type.
        LerCampos(titulo, l, kSegmentoT240);
        LerCampos(titulo, l, kSegmentoT);
    };
    // Fixes the file header's values before the walk, so they hold even when no lot header brings
    // a code of its own.
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno,
        [&](std::string_view l) {
            // The lot's beneficiary code replaces the one from the file header.
            LerCampos(titulo, l, kCodigoCedenteLote240);
            // Fixed again so that the titles after this lot header carry its code and not the
            // earlier one.
            trabalho.FixarCabecalho();
        },
        lerT,
        [&](std::string_view l) {
            // As with segment T, the shared rows go first and the bank's two dates, in columns
            // 138-145 and 146-153, are read over them.
            LerCampos(titulo, l, kSegmentoU240);
            LerCampos(titulo, l, kSegmentoU);
        },
        [&] { trabalho.Adicionar(); });
    // The only result this method returns; failures in the helpers can leave it only as
    // exceptions.
    return true;
}

}  // namespace boleto
