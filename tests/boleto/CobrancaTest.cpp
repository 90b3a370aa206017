// The driver: the bank it picks for a remittance or a return, what it writes and reads, its
// refusals, the file text and the report of its titles.
#include "boleto/remittance/kwCobranca.h"

#include "tests/boleto/CobrancaTeste.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace boletoteste;
using namespace boleto;

// Slip rules with fixed answers, so the report's expected lines can be written out by hand: bank
// name "BANCO TESTE" and check digit "9", which turns the number 1234567 into "1234567-9". The
// inherited constructor takes the class name, so one type serves 990, 991 and 992.
class RegraTeste : public TkwRegraBanco {
public:
    using TkwRegraBanco::TkwRegraBanco;
    std::string GetNomeBanco() const override { return "BANCO TESTE"; }
    std::string CalcularDigitoNossoNumero(const TkwTitulo&) const override { return "9"; }
};

// 990 declines the remittance and reads nothing; 992 writes two records and reads no return;
// 991 has slip rules only.
struct Registros {
    // Counts the reads handed to bank 990, so a test can tell that its reader really ran, whatever
    // result the driver gives.
    int lidos = 0;
    // A copy of the lines of the last read, kept because the lines passed to the reader need not
    // outlive the call.
    TRegistros ultimo;
};
// Holds the record outside the bank object: that object is handed over to the registry and its
// methods are const, so a test could neither reach nor change a plain counter in it. The static
// lives for the whole process, so a test that counts must first reset it with `Chamadas() = {}`.
Registros& Chamadas() {
    static Registros r;
    return r;
}

class Banco990 : public TkwBancoCobranca {
public:
    Banco990() : TkwBancoCobranca("TkwBanco990") {}
    bool GerarRemessa(TkwCobranca&, TRegistros& r) const override {
        // Adds a record before declining, so that BankThatDeclinesLeavesTheFileUntouched also
        // shows that records left by a refusing bank do not reach the file.
        r.push_back("descartado");
        return false;
    }
    bool LerRetorno(TkwCobranca& c, const TLinhasRetorno& linhas) const override {
        ++Chamadas().lidos;
        Chamadas().ultimo.assign(linhas.begin(), linhas.end());
        // A value set through the reference, which ReturnPicksTheBankByTheHeader looks for in the
        // caller's own object after the read.
        c.NumeroArquivo = 4;
        // Returns false on purpose: the driver still reports true for a return that got as far as
        // the bank's reader.
        return false;
    }
};

// Does not override LerRetorno, so a return for 992 meets the inherited behaviour. ReturnRefusals
// expects the same message for it as for 991, which has no file class at all.
class Banco992 : public TkwBancoCobranca {
public:
    Banco992() : TkwBancoCobranca("TkwBanco992") {}
    bool GerarRemessa(TkwCobranca& c, TRegistros& r) const override {
        // The number shows that the driver's settings reach the bank, and the Ç, two bytes in
        // UTF-8, makes the conversion to Latin-1 visible in the file.
        r.push_back("CABEÇALHO " + std::to_string(c.NumeroArquivo));
        r.push_back("FIM");
        return true;
    }
};

class Driver : public ::testing::Test {
protected:
    // Runs once before the tests of this suite. The rules and the file class of a bank are
    // registered apart but under the same name. 991 gets rules only, while 998 and 999 are left
    // out altogether; the refusal tests depend on these gaps.
    static void SetUpTestSuite() {
        for (const char* nome : {"TkwBanco990", "TkwBanco991", "TkwBanco992"})
            RegistrarClasseBanco(std::make_unique<RegraTeste>(nome));
        RegistrarArquivosBanco(std::make_unique<Banco990>());
        RegistrarArquivosBanco(std::make_unique<Banco992>());
    }
    void Escrever(const std::string& nome, const std::string& bytes) {
        // Binary mode keeps the line ends exactly as the test gives them, also on Windows. The
        // stream is a temporary, so it is flushed and closed at the end of this statement, before
        // the driver opens the file.
        std::ofstream(pasta / nome, std::ios::binary) << bytes;
        // Also points the driver at the file just written, so a test calls LerRetorno or
        // GerarRemessa straight after.
        cobranca.NomeArquivo = (pasta / nome).string();
    }
    std::string Ler(const std::string& nome) { return platform::readRegularFile(pasta / nome).bytes; }
    // GoogleTest builds a new fixture for each test, so the folder and the driver below start
    // afresh; only the registered banks and Chamadas() carry over.
    testsupport::TempDir pasta{"cobranca"};
    TkwCobranca cobranca;
};

// Later tests lean on these starting values: the kind of movement begins as a return, so a
// remittance has to change it, and the layout begins as CNAB 400, so the return tests set it only
// when they need another.
TEST_F(Driver, Defaults) {
    EXPECT_EQ(cobranca.NomeArquivo, "");
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    EXPECT_EQ(cobranca.DataArquivo, kDataArquivoVazia);
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento, TTipoMovimento::tmRetorno);
    EXPECT_EQ(cobranca.NroBancoCob, 0);
    EXPECT_FALSE(cobranca.LayoutCobexpress);
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
}

TEST_F(Driver, RemittanceWritesTheBanksRecordsInLatin1WithCrLf) {
    cobranca.Titulos.Add(TituloDe("992"));
    cobranca.NumeroArquivo = 12;
    cobranca.NomeArquivo = (pasta / "r.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    // The literal is split after \xC7 because the A that follows is a hexadecimal digit and would
    // be taken into the escape. Ç must come out as the single byte C7, and the last record also
    // ends in CR LF.
    EXPECT_EQ(Ler("r.rem"),
              "CABE\xC7"
              "ALHO 12\r\nFIM\r\n");
    EXPECT_EQ(cobranca.TipoMovimento, TTipoMovimento::tmRemessa);
    // A second run replaces the file whole.
    cobranca.NumeroArquivo = 13;
    ASSERT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(Ler("r.rem"),
              "CABE\xC7"
              "ALHO 13\r\nFIM\r\n");
}

// A remittance keeps the kind only when it is already one of the two remittance kinds; the other
// three become tmRemessa. So a test remittance stays a test, while a driver last used for a return
// is switched over.
TEST_F(Driver, KindOfMovementOfARemittance) {
    cobranca.Titulos.Add(TituloDe("992"));
    cobranca.NomeArquivo = (pasta / "r.rem").string();
    const std::pair<TTipoMovimento, TTipoMovimento> casos[] = {
        {TTipoMovimento::tmRemessa, TTipoMovimento::tmRemessa},
        {TTipoMovimento::tmRemessaTeste, TTipoMovimento::tmRemessaTeste},
        {TTipoMovimento::tmRetorno, TTipoMovimento::tmRemessa},
        {TTipoMovimento::tmRetornoTeste, TTipoMovimento::tmRemessa},
        {TTipoMovimento::tmOutro, TTipoMovimento::tmRemessa}};
    for (const auto& [antes, depois] : casos) {
        // Set again on each round, since GerarRemessa overwrites it.
        cobranca.TipoMovimento = antes;
        ASSERT_TRUE(cobranca.GerarRemessa());
        EXPECT_EQ(cobranca.TipoMovimento, depois);
    }
}

// Three refusals, each from a different step: no titles, a bank with no class (998), and a bank
// with rules but no file class (991).
TEST_F(Driver, RemittanceRefusals) {
    cobranca.NomeArquivo = (pasta / "r.rem").string();
    cobranca.TipoMovimento = TTipoMovimento::tmOutro;
    EXPECT_EQ(Falha([&] { cobranca.GerarRemessa(); }),
              "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    // The kind is still tmOutro, so the check for an empty collection comes before the kind is
    // changed to a remittance.
    EXPECT_EQ(cobranca.TipoMovimento, TTipoMovimento::tmOutro);

    cobranca.Titulos.Add(TituloDe("998"));
    EXPECT_EQ(Falha([&] { cobranca.GerarRemessa(); }),
              "Processamento de arquivos remessa / retorno para o banco 998 não está disponível");
    // The bank is taken from the first title, so without this the 998 title would still decide and
    // the refusal of 991 would not be reached.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloDe("991"));
    EXPECT_EQ(Falha([&] { cobranca.GerarRemessa(); }),
              "A geração de arquivo remessa para o banco 991 não está disponível");
    // None of the refusals may leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(pasta / "r.rem"));
}

TEST_F(Driver, BankThatDeclinesLeavesTheFileUntouched) {
    Escrever("r.rem", "anterior");
    cobranca.Titulos.Add(TituloDe("990"));
    EXPECT_FALSE(cobranca.GerarRemessa());
    EXPECT_EQ(Ler("r.rem"), "anterior");
    // A file that cannot be created fails and leaves nothing behind.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloDe("992"));
    // The folder "falta" does not exist, so the file cannot be opened for writing. The empty name
    // further down must fail in the same way.
    cobranca.NomeArquivo = (pasta / "falta" / "r.rem").string();
    EXPECT_NE(Falha([&] { cobranca.GerarRemessa(); }).find("Não é possível criar o arquivo"), std::string::npos);
    cobranca.NomeArquivo.clear();
    EXPECT_NE(Falha([&] { cobranca.GerarRemessa(); }).find("Não é possível criar o arquivo"), std::string::npos);
}

// A bank code given as "1" has to become "001", or the bank would not be found by its code. The
// file beginning with "001" shows that the bank of the changed code wrote it, since the records of
// 992 would begin with "CAB".
TEST_F(Driver, FirstTitleCodeIsBroughtToThreeDigits) {
    TituloDe t("992");
    t.Cedente().ContaBancaria().Banco.SetCodigo("1");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "001");
    cobranca.Titulos.Add(t);
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    cobranca.NomeArquivo = (pasta / "bb.rem").string();
    EXPECT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(Ler("bb.rem").substr(0, 3), "001");
}

// Builds a 400-character CNAB 400 header with the bank code at offset 76, that is positions 77 to
// 79. Lengths are taken with Tamanho because the text is UTF-8: for "COBRANÇA" a count of bytes
// would give one blank too few, and the code would sit one column early once converted to Latin-1.
// The opening text must not exceed 76 characters.
std::string L400(const std::string& inicio, const std::string& banco = "990") {
    std::string l = inicio + std::string(76 - boleto::cnab::Tamanho(inicio), ' ') + banco;
    return l + std::string(400 - boleto::cnab::Tamanho(l), ' ');
}

TEST_F(Driver, ReturnPicksTheBankByTheHeader) {
    cobranca.Titulos.Add(TituloDe("990"));
    Escrever("r.ret", L400("02RETORNO01COBRANCA") + "\r\n1\r\n9\r\n");
    // Clears what earlier tests left in the static record, so that the count of 1 below belongs to
    // this read.
    Chamadas() = {};
    EXPECT_TRUE(cobranca.LerRetorno());  // the bank's False is not the driver's
    EXPECT_EQ(Chamadas().lidos, 1);
    EXPECT_EQ(Chamadas().ultimo, (TRegistros{L400("02RETORNO01COBRANCA"), "1", "9"}));
    // The title added at the start is gone: a read empties the collection first, and bank 990 adds
    // none of its own.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_EQ(cobranca.NumeroArquivo, 4);
    EXPECT_EQ(cobranca.TipoMovimento, TTipoMovimento::tmRetorno);

    // Two more headings that count as a collection return: the one with the cedilla, stored as
    // Latin-1, and the loan service 04. These files use bare LF and leave the last line without an
    // end, which must still give three lines.
    for (const char* servico : {"02RETORNO01COBRANÇA", "02RETORNO04EMPRESTIMO"}) {
        Escrever("r.ret", platform::text::utf8ToLatin1(L400(servico)) + "\n1\n9");
        EXPECT_TRUE(cobranca.LerRetorno()) << servico;
    }
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    // A CNAB 240 header of 3 + 5 + 1 + 231 = 240 characters, with the bank code first and the T in
    // position 9 that marks it as a return.
    const std::string h240 = "990" + std::string(5, '0') + "T" + std::string(231, ' ');
    // Bare CR as line end; the count of 3 below shows that it separates lines too and that the
    // final one adds no empty line.
    Escrever("r.ret", h240 + "\r1\r9\r");
    EXPECT_TRUE(cobranca.LerRetorno());
    EXPECT_EQ(Chamadas().ultimo.size(), 3u);
}

// Two lines, a header and a trailer, give false and no exception. The CNAB 400 header under a CNAB
// 240 layout is not refused either, so the lines are counted before the header is checked. Layout
// and kind of movement stay as they were, but the titles are already cleared.
TEST_F(Driver, ReturnWithFewerThanThreeLinesReadsNothing) {
    cobranca.Titulos.Add(TituloDe("990"));
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    cobranca.TipoMovimento = TTipoMovimento::tmRemessa;
    Escrever("r.ret", L400("02RETORNO01COBRANCA") + "\r\n9\r\n");
    EXPECT_FALSE(cobranca.LerRetorno());
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.TipoMovimento, TTipoMovimento::tmRemessa);
}

TEST_F(Driver, ReturnRefusals) {
    cobranca.NomeArquivo = (pasta / "nada.ret").string();
    cobranca.Titulos.Add(TituloDe("990"));
    EXPECT_EQ(Falha([&] { cobranca.LerRetorno(); }), "O arquivo " + cobranca.NomeArquivo + " não foi localizado");
    // The collection is emptied even though the file was not found, so a failed read does not
    // leave old titles that could pass for its result.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);

    struct Caso {
        TLayoutArquivo layout;
        std::string primeira;
        std::string mensagem;  // after the file name when it starts with a blank
        TLayoutArquivo depois;
    };
    // Also 240 characters, but with a blank in position 9 where a return has its T, so the CNAB
    // 240 check refuses it.
    const std::string h240 = "990" + std::string(237, ' ');
    // Each row gives the layout asked for, the header, the message and the layout left afterwards.
    // The replace calls start at offset 79, right after the bank code, and swap equal lengths, so
    // the record keeps its 400 characters. The row of 399 blanks fits neither record length, so no
    // code is read and the message shows an empty bank.
    const Caso casos[] = {
        {TLayoutArquivo::laCNAB240, h240, " não é um arquivo de retorno de cobrança com layout CNAB240",
         TLayoutArquivo::laCNAB240},
        {TLayoutArquivo::laCNAB400, L400("02RETORNO01COBRANCX"),
         " não é um arquivo de retorno de cobrança com layout CNAB400", TLayoutArquivo::laCNAB400},
        // "02RETORNO" alone is Banrisul's header only.
        {TLayoutArquivo::laCNAB400, L400("02RETORNO0000000000", "237"),
         " não é um arquivo de retorno de cobrança com layout CNAB400", TLayoutArquivo::laCNAB400},
        // Sicoob's reader of the collection carried by Bradesco gets it and stops at the blank date.
        {TLayoutArquivo::laCNAB400, L400("02RETORNO01COBRANCA", "237").replace(79, 7, "BANCOOB"),
         "posições 95-100 (DataArquivo): '  ' não é um valor inteiro válido", TLayoutArquivo::laOutro},
        {TLayoutArquivo::laCNAB400, L400("02RETORNO01COBRANCA", "237").replace(79, 6, "ATHENA"),
         "Processamento de arquivos remessa / retorno para o banco 999 não está disponível", TLayoutArquivo::laCNAB400},
        {TLayoutArquivo::laCNAB400, L400("02RETORNO01COBRANCA", "998"),
         "Processamento de arquivos remessa / retorno para o banco 998 não está disponível", TLayoutArquivo::laCNAB400},
        {TLayoutArquivo::laCNAB400, L400("02RETORNO01COBRANCA", "991"),
         "O processamento de arquivo retorno do banco 991 não está disponível", TLayoutArquivo::laCNAB400},
        {TLayoutArquivo::laCNAB400, L400("02RETORNO01COBRANCA", "992"),
         "O processamento de arquivo retorno do banco 992 não está disponível", TLayoutArquivo::laCNAB400},
        {TLayoutArquivo::laOutro, std::string(399, ' '),
         "Processamento de arquivos remessa / retorno para o banco  não está disponível", TLayoutArquivo::laOutro},
        {TLayoutArquivo::laSIGCB, L400("02RETORNO01COBRANCA"), "", TLayoutArquivo::laOutro},
    };
    for (const Caso& c : casos) {
        // Three lines are written each time, so that every row gets past the line count and fails
        // on its header or its bank.
        Escrever("r.ret", platform::text::utf8ToLatin1(c.primeira) + "\r\n1\r\n9\r\n");
        // Must be set on every round, because a refusal can itself change the layout, as the
        // BANCOOB and laSIGCB rows show.
        cobranca.LayoutArquivo = c.layout;
        std::string esperado = c.mensagem.starts_with(' ') ? cobranca.NomeArquivo + c.mensagem : c.mensagem;
        // This row needs its own text, since the file name stands in the middle of the message.
        // Its header would pass as CNAB 400, so it is the layout asked for that causes the
        // refusal.
        if (c.layout == TLayoutArquivo::laSIGCB)
            esperado = "[AVISO] " + cobranca.NomeArquivo +
                       " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400";
        EXPECT_EQ(Falha([&] { cobranca.LerRetorno(); }), esperado);
        EXPECT_EQ(cobranca.LayoutArquivo, c.depois) << esperado;
    }
}

// With laOutro the length of the first line decides where the code is read: at the start for 240
// characters, at offset 76 for 400. Neither header here would pass the check of its own layout,
// one lacking the T and the other the words of a return, yet both reach bank 990.
TEST_F(Driver, OtherLayoutFindsTheBankByRecordLength) {
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Chamadas() = {};
    Escrever("r.ret", "990" + std::string(237, ' ') + "\r\n1\r\n9\r\n");
    EXPECT_TRUE(cobranca.LerRetorno());
    Escrever("r.ret", L400("qualquer coisa") + "\r\n1\r\n9\r\n");
    EXPECT_TRUE(cobranca.LerRetorno());
    EXPECT_EQ(Chamadas().lidos, 2);
}

// CR LF, CR and LF all end a line, even mixed in one file. An empty line in the middle is kept as
// a record, while the end of the last line does not add one. Without a byte order mark the bytes
// are read as Latin-1; with one, as UTF-8 or UTF-16 in either byte order.
TEST(ArquivoCobranca, DecodingOfTheFile) {
    EXPECT_EQ(DecodificarArquivoCobranca("a\r\nb\rc\nd"), (TRegistros{"a", "b", "c", "d"}));
    EXPECT_EQ(DecodificarArquivoCobranca("a\r\n\r\nb\r\n"), (TRegistros{"a", "", "b"}));
    EXPECT_EQ(DecodificarArquivoCobranca(""), TRegistros{});
    EXPECT_EQ(DecodificarArquivoCobranca("COBRAN\xC7"
                                         "A\r\n"),
              TRegistros{"COBRANÇA"});
    EXPECT_EQ(DecodificarArquivoCobranca("\xEF\xBB\xBF"
                                         "COBRAN\xC3\x87"
                                         "A\r\nx"),
              (TRegistros{"COBRANÇA", "x"}));
    // The length is given because the text holds zero bytes, at which a plain literal would be
    // cut: 2 bytes of mark and 5 characters of 2 bytes make 12.
    EXPECT_EQ(DecodificarArquivoCobranca(std::string("\xFF\xFE"
                                                     "A\0\xC7\0\r\0\n\0B\0",
                                                     12)),
              (TRegistros{"AÇ", "B"}));
    EXPECT_EQ(DecodificarArquivoCobranca(std::string("\xFE\xFF\0A\0\n\0B", 8)), (TRegistros{"A", "B"}));
    EXPECT_EQ(CodificarArquivoCobranca({"AÇ", "B"}), "A\xC7\r\nB\r\n");
    // The euro sign has no place in Latin-1, so encoding fails instead of writing a substitute,
    // and the message counts records from 1.
    EXPECT_EQ(Falha([] {
                  CodificarArquivoCobranca({"ok", "€"});
              }),
              "Caractere inválido no registro 2 do arquivo remessa");
}

// A bad name is refused, not repaired. Both kinds of slash count on every platform, and two dots
// in a row are enough for a refusal, even in "x..rem", which names no other folder.
TEST(ArquivoCobranca, NamesFromOutsideStayInTheirFolder) {
    EXPECT_EQ(CaminhoArquivoCobranca("/srv/remessas", "CB010401.REM"),
              std::filesystem::path("/srv/remessas/CB010401.REM"));
    for (const char* nome : {"", ".", "..", "../x.rem", "a/b.rem", "a\\b.rem", "x..rem", "a\nb"})
        EXPECT_EQ(Falha([&] { CaminhoArquivoCobranca("/srv/remessas", nome); }),
                  std::string("Nome de arquivo de cobrança inválido: \"") + nome + "\"");
}

class Relatorio : public ::testing::Test {
protected:
    // The report needs only the rules, for the bank's name and the check digit. When the Driver
    // suite runs in the same process, this registers the same class name a second time.
    static void SetUpTestSuite() { RegistrarClasseBanco(std::make_unique<RegraTeste>("TkwBanco990")); }
};

TEST_F(Relatorio, HeadingAlone) {
    TkwCobranca c;
    c.NomeArquivo = "/tmp/r.ret";
    c.NumeroArquivo = 7;
    // With no titles the report is just these nine lines. A file date that was not set is still
    // printed, as 30/12/1899 and without a time.
    const std::vector<std::string> esperado = {std::string(80, '='),
                                               "",
                                               "Nome do arquivo  : /tmp/r.ret",
                                               "Número do arquivo: 7",
                                               "Data do arquivo  : 30/12/1899",
                                               "Layout do arquivo: CNAB400",
                                               "Tipo de movimento: Retorno",
                                               "",
                                               std::string(80, '=')};
    EXPECT_EQ(c.Relatorio(), esperado);
    c.DataArquivo = platform::makeTimestamp(2024, 4, 2, 8, 5, 0);
    c.LayoutArquivo = TLayoutArquivo::laSIGCB;
    c.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const auto r = c.Relatorio();
    EXPECT_EQ(r[4], "Data do arquivo  : 02/04/2024 08:05:00");
    // The report has no name of its own for laSIGCB and prints it as "Outro".
    EXPECT_EQ(r[5], "Layout do arquivo: Outro");
    EXPECT_EQ(r[6], "Tipo de movimento: Remessa - Teste");
}

TEST_F(Relatorio, LinesOfATitle) {
    TkwCobranca c;
    TituloDe t("990");
    t.TipoOcorrencia = TTipoOcorrencia::toRetornoLiquidado;
    t.OcorrenciaOriginal = "06";
    t.DescricaoOcorrenciaOriginal = "06-Liquidação";
    t.MotivoRejeicaoComando = "A1";
    t.DataCredito = D(2024, 4, 2);
    t.ValorDespesaCobranca = V("2.5");
    t.ValorDesconto = V("1000");
    t.ValorMoraJuros = V("0.33");
    t.ValorOutrosCreditos = V("0.17");
    t.ValorOutrasDespesas = V("0.5");
    t.Instrucoes() = {"NAO RECEBER APOS 30 DIAS", "PROTESTAR"};
    t.Cedente().Endereco().Rua = "Av. Brasil";
    t.Cedente().Endereco().CEP = "01310100";
    c.Titulos.Add(t);
    const auto r = c.Relatorio();
    // Skips the nine heading lines checked in HeadingAlone.
    const std::vector<std::string> titulo(r.begin() + 9, r.end());
    // The credit is worked out by the report: 1234.56 - 2.50 - 1000.00 + 0.33 + 0.17 - 0.50 =
    // 232.06. The other expenses enter the sum but have no line of their own. Empty address parts
    // keep their separators, and the instructions form one entry with CR LF inside it, not one
    // entry each.
    const std::vector<std::string> esperado = {
        "",
        "Tipo ocorrência  : O título foi liquidado",
        "Ocorrênc original: 06-Liquidação",
        "Motivo rejeição  : A1",
        "Seu número       : SN-77",
        "Nosso número     : 1234567-9",
        "Carteira         : 17",
        "Número documento : NF1234/1",
        "Data documento   : 01/03/2024",
        "Data vencimento  : 31/03/2024",
        "Data crédito     : 02/04/2024",
        "Valor documento  : 1.234,56",
        "Despesa cobrança : 2,50",
        "Valor desconto   : 1.000,00",
        "Valor mora/juros : 0,33",
        "Outros acréscimos: 0,17",
        "Valor do crédito : 232,06",
        "CEDENTE",
        " Nome / CNPJ     : Distribuidora Ribeirão Ltda / 12.345.678/0001-95",
        " Endereço        : Av. Brasil   -  -  -  - 01310-100",
        " Banco/Ag./Conta : 990-3 - BANCO TESTE / 1234 / 98765-4",
        " Código cedente  : 123456-7",
        "SACADO",
        " Nome / CPF      : José da Conceição / 123.456.789-09",
        " Endereço        : Rua das Acácias 120 Sala 3 - Centro - São Paulo - SP - 01310-100",
        "<INSTRUÇÕES>     :",
        "NAO RECEBER APOS 30 DIAS\r\nPROTESTAR\r\n",
        "",
        std::string(80, '-')};
    EXPECT_EQ(titulo, esperado);
}

// A date changes the wording: with DataDesconto or DataMoraJuros set, the amount is shown per day
// under a line with the date, in place of the plain "Valor desconto" and "Valor mora/juros" of the
// previous test.
TEST_F(Relatorio, ConditionalLines) {
    TkwCobranca c;
    TituloDe t("990");
    t.Cedente().TipoInscricao = TTipoInscricao::tiNenhum;
    t.TipoOcorrencia = TTipoOcorrencia::toRetornoLiquidadoParcialmente;
    t.DataDesconto = D(2024, 3, 20);  // no amount: no discount line
    t.DataMoraJuros = D(2024, 4, 1);
    t.ValorMoraJuros = V("1.5");
    c.Titulos.Add(t);
    // Changed after the first Add, so only the second title has a discount amount. The count of 1
    // for the discount lines relies on the first title having kept its own values.
    t.ValorDesconto = V("3");
    c.Titulos.Add(t);
    const auto r = c.Relatorio();
    const auto tem = [&](const std::string& linha) { return std::count(r.begin(), r.end(), linha); };
    EXPECT_EQ(tem("Tipo ocorrência  : Outra ocorrência não identificada"), 2);
    EXPECT_EQ(tem("Desconto até     : 20/03/2024"), 1);
    EXPECT_EQ(tem("Vr. desconto/dia : 3,00"), 1);
    EXPECT_EQ(tem("Juros a partir de: 01/04/2024"), 2);
    EXPECT_EQ(tem("Valor juros/dia  : 1,50"), 2);
    // Compared by the start of the line, as the rest varies. With tiNenhum the assignor gets no
    // line labelled CNPJ.
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& l) { return l.starts_with(" Nome / CNPJ"); }), 0);
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& l) { return l.starts_with("Valor do crédito"); }),
              0);
}

}  // namespace

namespace {

// The outside return files of banks this library reads no return of, or whose header is not that
// of a collection return, are refused with the message of the step that stops them.
TEST(RetornosExternos, RefusedWithTheMessageOfTheirStep) {
    // `layout` and `banco` select the sample file, while `pedido` is the layout set on the driver,
    // which may differ from the file's own.
    struct Caso {
        const char* layout;
        const char* banco;
        TLayoutArquivo pedido;
        std::string mensagem;  // after the file name when it starts with a blank
    };
    // The code appended to this text is the one the driver read from the header, so these rows
    // also check that it was taken from the right columns, such as "004" for bnb.
    const std::string semClasse = "Processamento de arquivos remessa / retorno para o banco ";
    const Caso casos[] = {
        // Test files whose header does not name a collection return.
        {"cnab400", "cef", TLayoutArquivo::laCNAB400, " não é um arquivo de retorno de cobrança com layout CNAB400"},
        {"cnab400", "cef", TLayoutArquivo::laOutro, " não é um arquivo de retorno de cobrança com layout CNAB400"},
        {"cnab400", "bb", TLayoutArquivo::laOutro, "Tamanho de registro inválido: 400"},
        {"cnab400", "santander", TLayoutArquivo::laOutro, "Tamanho de registro inválido: 400"},
        // HSBC's CNAB 400 return: the bank's unit reads CNAB 240 only.
        {"cnab400", "hsbc", TLayoutArquivo::laOutro, "Tamanho de registro inválido: 400"},
        {"cnab400", "ourinvest", TLayoutArquivo::laOutro, semClasse + "712 não está disponível"},
        // Banco do Brasil's CNAB 400 return: the bank's unit reads CNAB 240 only.
        {"cnab400", "banco_brasil", TLayoutArquivo::laCNAB400, "Tamanho de registro inválido: 400"},
        {"cnab400", "bnb", TLayoutArquivo::laCNAB400, semClasse + "004 não está disponível"},
        {"cnab400", "delbank", TLayoutArquivo::laCNAB400, semClasse + "435 não está disponível"},
        {"cnab400", "fibra", TLayoutArquivo::laCNAB400, semClasse + "224 não está disponível"},
        {"cnab400", "pine", TLayoutArquivo::laCNAB400, semClasse + "643 não está disponível"},
        {"cnab400", "inter", TLayoutArquivo::laCNAB400, semClasse + "077 não está disponível"},
        // A UTF-8 file with its mark: the code is read after the mark.
        {"cnab240", "btg", TLayoutArquivo::laCNAB240, semClasse + "208 não está disponível"},
    };
    for (const Caso& c : casos) {
        // A new driver for each file, so the layout or titles left by one refusal cannot affect
        // the next.
        TkwCobranca cobranca;
        cobranca.NomeArquivo = Retorno(c.layout, c.banco).string();
        cobranca.LayoutArquivo = c.pedido;
        const std::string esperado = c.mensagem.starts_with(' ') ? cobranca.NomeArquivo + c.mensagem : c.mensagem;
        EXPECT_EQ(Falha([&] { cobranca.LerRetorno(); }), esperado) << c.banco;
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }
}

}  // namespace
