/*
 * Drives the reading of CNAB400 and CNAB240 bank return files, and the writing of one CNAB400
 * remittance, through TVuziBoleto. A test sets the bank, chooses whether the beneficiary comes
 * from the file (LeCedenteRetorno) or must match it, and calls LerRetorno on a named file or a
 * stream; the results are then read from the component, its beneficiary and its list of titles.
 * Sample files supply realistic input, while hand-built records isolate a single rule. Refusals
 * are compared by their exact message text, so rewording a message breaks these tests.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include <fstream>
#include <sstream>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/TempDir.h"

using namespace boleto::registro;
using platform::Currency;
using platform::makeTimestamp;

namespace {

// The sample files are shared with the test that compares Pine and Bradesco readings, so editing
// bradesco.ret affects more than the expectations here.
const std::string kRetornos = std::string(ERP_SHARED_REF) + "/cnab-returns/";

using apoio::Mensagem;

}  // namespace

TEST(RetornoCNAB400, ArquivoDoBradescoComCedenteDoArquivo) {
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    // With this flag on, the beneficiary's code, name, document and account are taken from the
    // file, which is why none of them is set beforehand.
    b.LeCedenteRetorno = true;
    b.NomeArqRetorno = kRetornos + "cnab400/bradesco.ret";
    b.LerRetorno();
    EXPECT_EQ(b.LayoutRemessa, TVuziLayoutRemessa::c400);
    EXPECT_EQ(b.NumeroArquivo, 42);
    EXPECT_EQ(b.DataArquivo, makeTimestamp(2012, 4, 11));
    EXPECT_EQ(b.DataCreditoLanc, makeTimestamp(2012, 4, 13));
    EXPECT_EQ(b.Cedente().CodigoCedente, "00000000000004466911");
    EXPECT_EQ(b.Cedente().Nome, "COOPERATIVA DE SERVICOS TECNIC");
    EXPECT_EQ(b.Cedente().CNPJCPF(), "04.146.792/0001-68");
    // An ASSERT, because the lines after it index the list and must not run when it is shorter.
    ASSERT_EQ(b.ListadeBoletos().Count(), 7);
    const TVuziTitulo& t1 = b.ListadeBoletos()[0];
    EXPECT_EQ(t1.DataOcorrencia, makeTimestamp(2012, 4, 11));
    EXPECT_EQ(t1.Vencimento(), makeTimestamp(2012, 4, 12));
    EXPECT_EQ(t1.ValorDocumento(), Currency::parse("5"));
    // The first title is an entry confirmation, so it has a face value of 5 and nothing received;
    // the second is the settlement of the same nosso número and carries the money.
    EXPECT_EQ(t1.ValorRecebido, Currency());
    ASSERT_EQ(t1.MotivoRejeicaoComando.size(), 1u);  // occurrence 02: the first code even when "00"
    EXPECT_EQ(t1.MotivoRejeicaoComando[0], "00");
    const TVuziTitulo& t2 = b.ListadeBoletos()[1];
    EXPECT_EQ(t2.ValorRecebido, Currency::parse("5"));
    EXPECT_EQ(t2.ValorPago, Currency::parse("5"));
    EXPECT_EQ(t2.DataCredito, makeTimestamp(2012, 4, 13));
    const TVuziTitulo& t3 = b.ListadeBoletos()[2];
    // A due date missing from the file becomes kDataVazia, and the title is still kept with its
    // value.
    EXPECT_EQ(t3.Vencimento(), kDataVazia);
    EXPECT_EQ(t3.ValorDocumento(), Currency::parse("0.02"));
    EXPECT_EQ(t3.NossoNumero(), "00000000018");
    ASSERT_EQ(t3.MotivoRejeicaoComando.size(), 1u);  // occurrence 17 keeps its zero code too

    // As the bank's layout places them: the account at 30-36 with its digit at 37, the wallet at
    // 22-24, the nosso número at 71-81 with its digit at 82 (the digits below are the file's own),
    // the occurrence at 109-110.
    EXPECT_EQ(b.Cedente().Agencia(), "1420");
    // The file holds seven characters, 0016910, and the component gives them back ten wide with
    // leading zeros.
    EXPECT_EQ(b.Cedente().Conta(), "0000016910");
    EXPECT_EQ(b.Cedente().ContaDigito, "2");
    using enum TVuziTipoOcorrencia;
    const struct {
        const char* nosso;
        const char* digito;
        TVuziTipoOcorrencia tipo;
    } esperados[] = {
        {"00000000009", "7", toRetornoRegistroConfirmado},   {"00000000009", "7", toRetornoLiquidado},
        {"00000000018", "6", toRetornoLiquidadoSemRegistro}, {"00000000019", "4", toRetornoLiquidadoSemRegistro},
        {"00000000020", "8", toRetornoLiquidadoSemRegistro}, {"00000000021", "6", toRetornoLiquidadoSemRegistro},
        {"00000000022", "4", toRetornoLiquidadoSemRegistro},
    };
    // The table and the list must have equal lengths before the loop uses one index for both.
    ASSERT_EQ(b.ListadeBoletos().Count(), static_cast<int>(std::size(esperados)));
    for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
        const TVuziTitulo& t = b.ListadeBoletos()[i];
        const auto& e = esperados[i];
        EXPECT_EQ(t.NossoNumero(), e.nosso) << i;
        EXPECT_EQ(t.Carteira(), "09") << i;
        // The digit is calculated, not read, so it has to agree with the one the file carries. For
        // wallet 09 and number 00000000009, weights 2 to 7 from the right give 9 * 2 + 9 * 7 = 81,
        // 81 % 11 = 4, and 11 - 4 = 7.
        EXPECT_EQ(b.Banco().CalcularDigitoVerificador(t), e.digito) << i;
        EXPECT_EQ(t.OcorrenciaOriginal.Tipo, e.tipo) << i;
    }
}

TEST(RetornoCNAB400, BancoOuEmpresaDiferentes) {
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobItau);
    b.NomeArqRetorno = kRetornos + "cnab400/banco_brasil.ret";
    EXPECT_EQ(Mensagem([&] { b.LerRetorno(); }), "Arquivo de retorno de banco diferente do Cedente");
    // The same component, after the refusal, accepts the file once the flag is on and switches its
    // bank from Itaú to the one in the file.
    b.LeCedenteRetorno = true;
    b.LerRetorno();
    EXPECT_EQ(b.Banco().TipoCobranca(), TVuziTipoCobranca::cobBancoDoBrasil);

    TVuziBoleto c;
    c.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    c.NomeArqRetorno = kRetornos + "cnab400/bradesco.ret";
    // Agency and account below agree with the file, so the company code is the one mismatch that
    // can cause the refusal.
    c.Cedente().CodigoCedente = "123";
    c.Cedente().SetAgencia("1420");
    c.Cedente().SetConta("0016910");
    EXPECT_EQ(Mensagem([&] { c.LerRetorno(); }), "Código da Empresa do arquivo inválido");
}

// A beneficiary set up with the account the bank gave it reads its own file and no other.
TEST(RetornoCNAB400, BradescoDoCedenteComSuaConta) {
    // The second account differs from the file's by its last digit. The expected message quotes
    // the file's account, 0016910, not the one configured.
    for (const auto& [conta, falha] :
         {std::pair{"0016910", "(nada)"},
          std::pair{"0016911", "Agencia: 1420 \\ Conta: 0016910 do arquivo não correspondem aos dados do Cedente!"}}) {
        TVuziBoleto b;
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
        b.NomeArqRetorno = kRetornos + "cnab400/bradesco.ret";
        b.Cedente().CodigoCedente = "4466911";
        b.Cedente().SetAgencia("1420");
        b.Cedente().SetConta(conta);
        b.Cedente().ContaDigito = "2";
        EXPECT_EQ(Mensagem([&] { b.LerRetorno(); }), falha) << conta;
        if (std::string(falha) == "(nada)") { EXPECT_EQ(b.ListadeBoletos().Count(), 7); }
    }
}

// Bradesco's occurrence codes, each to its kind; a kind's code and text are those of its first
// code; a code the layout does not have is another occurrence.
TEST(RetornoCNAB400, OcorrenciasDoBradesco) {
    // Binary mode with getline removes just the LF, so a CR in the file stays on its line and
    // joining with "\n" below restores the original endings.
    std::ifstream f(kRetornos + "cnab400/bradesco.ret", std::ios::binary);
    std::string header, detalhe, linha, trailer;
    std::getline(f, header);
    std::getline(f, detalhe);
    while (std::getline(f, linha))
        if (linha.starts_with('9')) trailer = linha;
    using enum TVuziTipoOcorrencia;
    // Codes 24 and 10 show that several codes share a kind: they come back as 03 and 09, the first
    // codes of their kinds. Code 45 has no kind of its own and gives an empty code and text.
    const struct {
        const char* codigo;
        TVuziTipoOcorrencia tipo;
        const char* codigoDoTipo;
        const char* texto;
    } casos[] = {
        {"02", toRetornoRegistroConfirmado, "02", "Entrada Confirmada"},
        {"24", toRetornoRegistroRecusado, "03", "Entrada Rejeitada"},
        {"10", toRetornoBaixado, "09", "Baixado Automaticamente via Arquivo"},
        {"14", toRetornoVencimentoAlterado, "14", "Vencimento Alterado"},
        {"15", toRetornoLiquidadoEmCartorio, "15", "Liquidação em Cartório"},
        {"19", toRetornoRecebimentoInstrucaoProtestar, "19", "Confirmação Recebimento Instrução de Protesto"},
        {"28", toRetornoDebitoTarifas, "28", "Débito de tarifas/custas"},
        {"45", toRetornoOutrasOcorrencias, "", ""},
    };
    for (const auto& c : casos) {
        std::string d = detalhe;
        // Offset 108 counts from zero, so this overwrites columns 109-110, the occurrence code,
        // and leaves the record length unchanged.
        d.replace(108, 2, c.codigo);
        std::stringstream s(header + "\n" + d + "\n" + trailer + "\n");
        TVuziBoleto b;
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
        b.LeCedenteRetorno = true;
        b.LerRetorno(&s);
        ASSERT_EQ(b.ListadeBoletos().Count(), 1) << c.codigo;
        const TVuziOcorrencia& o = b.ListadeBoletos()[0].OcorrenciaOriginal;
        EXPECT_EQ(o.Tipo, c.tipo) << c.codigo;
        EXPECT_EQ(o.CodigoBanco(), c.codigoDoTipo) << c.codigo;
        EXPECT_EQ(o.Descricao(), c.texto) << c.codigo;
    }
}

TEST(RetornoCNAB240, ArquivoDoBancoDoBrasilSegmentosTU) {
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasil);
    b.LeCedenteRetorno = true;
    std::ifstream f(kRetornos + "cnab240/banco_brasil.ret", std::ios::binary);
    b.LerRetorno(&f);
    EXPECT_EQ(b.LayoutRemessa, TVuziLayoutRemessa::c240);
    EXPECT_EQ(b.DataArquivo, makeTimestamp(2011, 3, 21));
    EXPECT_EQ(b.NumeroArquivo, 257);
    EXPECT_EQ(b.Cedente().Nome, "SAPATARIA E CONFECSOES JIBA");
    EXPECT_EQ(b.Cedente().CNPJCPF(), "");  // the file's document does not validate: not taken
    ASSERT_EQ(b.ListadeBoletos().Count(), 5);
    // One title is built from a T and U pair: T brings the due date and face value, U the received
    // value and the occurrence and credit dates.
    const TVuziTitulo& t2 = b.ListadeBoletos()[1];
    EXPECT_EQ(t2.Vencimento(), makeTimestamp(2011, 3, 25));
    EXPECT_EQ(t2.ValorDocumento(), Currency::parse("30"));
    EXPECT_EQ(t2.ValorRecebido, Currency::parse("30"));
    EXPECT_EQ(t2.DataOcorrencia, makeTimestamp(2011, 3, 21));
    EXPECT_EQ(t2.DataCredito, makeTimestamp(2011, 3, 23));
    EXPECT_EQ(b.ListadeBoletos()[4].ValorRecebido, Currency::parse("28.8"));
}

// Builds a minimal file in which a U segment comes before its T. A U completes the title opened by
// the preceding T, so the first one has nothing to complete and must not create a title.
TEST(RetornoCNAB240, SegmentoUAntesDoTEIgnorado) {
    std::string h(240, ' ');
    h.replace(0, 3, "001");
    // The character at offset 142 marks the direction of the file: 2 is a return, and the refusal
    // test below uses 1.
    h[142] = '2';
    h.replace(143, 8, "01022024");
    std::string u(240, '0');
    // Offset 7 holds the record type, 3 for a detail, and offset 13 the segment letter; T and U
    // differ there.
    u[7] = '3';
    u[13] = 'U';
    std::string t = u;
    t[13] = 'T';
    t.replace(73, 8, "00000000");
    t[57] = '1';
    std::string u2 = u;
    // The amount is fifteen digits with two implied decimals, so 1234 means 12.34. The first U
    // keeps zeros, which tells the two apart.
    u2.replace(77, 15, "000000000001234");
    u2.replace(137, 8, "00000000");
    u2.replace(145, 8, "00000000");
    u.replace(137, 8, "00000000");
    u.replace(145, 8, "00000000");
    std::stringstream s(h + "\r\n" + u + "\r\n" + t + "\r\n" + u2 + "\r\n" + std::string(240, '9') + "\r\n");
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasil);
    b.LeCedenteRetorno = true;
    b.LerRetorno(&s);
    ASSERT_EQ(b.ListadeBoletos().Count(), 1);
    EXPECT_EQ(b.ListadeBoletos()[0].ValorRecebido, Currency::parse("12.34"));
}

TEST(Retorno, ArquivosRecusados) {
    TVuziBoleto b;
    // Neither a file name nor a stream is given, so the read stops before opening anything.
    EXPECT_EQ(Mensagem([&] { b.LerRetorno(); }), "NomeArqRetorno deve ser informado.");
    std::string linha(240, ' ');
    linha[142] = '1';
    std::stringstream s(linha + "\r\n");
    EXPECT_EQ(Mensagem([&] { b.LerRetorno(&s); }), "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
    // An empty stream has no file name, hence the blank line in the middle of the message.
    std::stringstream vazio;
    EXPECT_EQ(Mensagem([&] { b.LerRetorno(&vazio); }),
              "O Arquivo de Retorno:\r\n\r\nestá vazio.\r\n Não há dados para processar");
}

TEST(Remessa, ArquivoCNAB400CriaAPasta) {
    testsupport::TempDir dir;
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    b.Cedente().Nome = "Loja São José";
    b.Cedente().SetAgencia("1");
    b.Cedente().AgenciaDigito = "1";
    b.Cedente().SetConta("1");
    b.Cedente().ContaDigito = "1";
    b.CriarTituloNaLista();
    // The remessas folder does not exist inside the temporary directory, so GerarRemessa has to
    // create it before writing.
    b.DirArqRemessa = (dir.path() / "remessas").string();
    b.RemoveAcentosArqRemessa = true;
    const std::string caminho = b.GerarRemessa(5);
    // The slash and a twelve-character file name make up the last 13 characters; the check covers
    // cb and the first digit of the day.
    EXPECT_EQ(caminho.substr(caminho.size() - 13, 4), "/cb" + FormatarData(Hoje(), "ddmm").substr(0, 1));
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream conteudo;
    conteudo << f.rdbuf();
    const std::string texto = conteudo.str();
    // Two records of 400 characters plus CR and LF make 804 bytes. The second starts with 9, the
    // trailer, so the blank title added no detail record.
    ASSERT_EQ(texto.size(), 2u * 402);
    EXPECT_EQ(texto.substr(46, 13), "LOJA SAO JOSE");
    EXPECT_EQ(texto.substr(400, 3), "\r\n9");
    EXPECT_EQ(b.GetOcorrenciasRemessa().at(47).Descricao, "Remessa Negativacao Serasa");
}
