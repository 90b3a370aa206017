/*
 * Checks the bank rules that shape a Brazilian boleto: the check digit of the nosso número, the
 * 25-character free field of the bar code and the texts printed on the slip. A TkwTitulo carries
 * the account, beneficiary, wallet and number, and ObterClasseBanco turns a bank code into the
 * TkwRegraBanco that reads them. Table-driven tests describe a slip as a CasoBanco and pass it to
 * Verificar, which asks for the digit, then the free field, then the texts; the texts come last
 * because formatting can rewrite the title's number. Other tests cover the lookup itself, refusals
 * with their exact messages, and cases the table cannot express. Registered rules outlive the test
 * that adds them, so the codes used there must not clash with real banks.
 */
#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwCobranca.h"

#include "tests/boleto/FalhaTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace boleto;
using boletoteste::Falha;

TEST(ObterClasseBanco, NamesOfTheTwentyNineBanks) {
    struct Caso {
        const char* codigo;
        const char* nome;
    } casos[] = {
        {"085", "AILOS"},
        {"756", "SICOOB"},
        {"136", "Unicred"},
        {"091", "Unicred"},
        {"748", "SICREDI"},
        {"745", "CITIBANK"},
        {"479", "Bank Boston"},
        {"422", "Banco Safra"},
        {"409", "UNIBANCO"},
        {"399", "HSBC"},
        {"394", "BMC"},
        {"389", "Banco Mercantil Brasil"},
        {"356", "BANCO REAL"},
        {"353", "Banco Santander"},
        {"347", "SUDAMERIS"},
        {"341", "Banco Itaú S.A."},
        {"320", "BICBANCO"},
        {"291", "BCN"},
        {"275", "Banco Real S.A."},
        {"244", "Banco Cidade"},
        {"237", "BRADESCO"},
        {"151", "Nossa Caixa"},
        {"133", "CRESOL"},
        {"104", "Caixa Econ. Federal"},
        {"041", "BANRISUL"},
        {"038", "BANESTADO"},
        {"021", "BANESTES"},
        {"001", "BANCO DO BRASIL"},
    };
    for (const auto& c : casos) {
        const TkwRegraBanco* regra = ObterClasseBanco(c.codigo);
        // ASSERT rather than EXPECT: the next two checks dereference the pointer, so an
        // unregistered code has to end the test here.
        ASSERT_NE(regra, nullptr) << c.codigo;
        // The lookup key is the class name, "TkwBanco" plus the three-digit code, so this shows
        // that each code reaches its own class. 136 and 091 share the name Unicred but remain two
        // classes.
        EXPECT_EQ(regra->NomeClasse(), std::string("TkwBanco") + c.codigo);
        EXPECT_EQ(regra->GetNomeBanco(), c.nome) << c.codigo;
    }
}

TEST(ObterClasseBanco, CodesAreFormattedAndSantanderTakesOver008And033) {
    // Three bank codes lead to one rule class, and short forms are padded first: "8" becomes 008
    // and "33" becomes 033, both answered by TkwBanco353.
    for (const char* codigo : {"8", "008", "33", "033", "353"}) {
        const TkwRegraBanco* regra = ObterClasseBanco(codigo);
        ASSERT_NE(regra, nullptr) << codigo;
        EXPECT_EQ(regra->NomeClasse(), "TkwBanco353") << codigo;
    }
    // Too few and too many zeros both end at 001. These two lines dereference the result directly,
    // so they rely on bank 001 being registered.
    EXPECT_EQ(ObterClasseBanco("1")->NomeClasse(), "TkwBanco001");
    EXPECT_EQ(ObterClasseBanco("0001")->NomeClasse(), "TkwBanco001");
    // A code without a class, an empty one and one that is not a number give a null pointer and no
    // exception. Callers that hold a raw code must test for null themselves.
    EXPECT_EQ(ObterClasseBanco("9999"), nullptr);
    EXPECT_EQ(ObterClasseBanco(""), nullptr);
    EXPECT_EQ(ObterClasseBanco("abc"), nullptr);
}

TEST(ObterClasseBanco, ReadersReportMissingBankAndMissingOperation) {
    TkwTitulo t;
    // The four-character code is cut to three when it is stored, which is why the messages below
    // speak of bank 999. That code must stay unregistered for this test to hold.
    t.Cedente().ContaBancaria().Banco.SetCodigo("9999");
    // Where ObterClasseBanco answers null, the title's own readers throw. Falha runs the call and
    // returns the message, so the full user-facing text is compared, accents included.
    EXPECT_EQ(Falha([&] { (void)t.DigitoNossoNumero(); }), "Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }), "Os boletos para o banco 999 não estão disponíveis");

    // A class that publishes nothing but the bank name, and one that publishes nothing.
    struct TSoNome : TkwRegraBanco {
        TSoNome() : TkwRegraBanco("TkwBanco990") {}
        std::string GetNomeBanco() const override { return "Só nome"; }
    };
    // The registry takes ownership of the rule and keeps it after the test ends. 990 and 991
    // therefore stay registered for the rest of the process and cannot serve elsewhere as examples
    // of a missing bank.
    RegistrarClasseBanco(std::make_unique<TSoNome>());
    RegistrarClasseBanco(std::make_unique<TkwRegraBanco>("TkwBanco991"));

    // With a class present but an operation left to the base class, the message changes from "the
    // bank is not available" to naming the missing operation: the digit for 990, then the bar
    // code.
    t.Cedente().ContaBancaria().Banco.SetCodigo("990");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Nome(), "Só nome");
    EXPECT_EQ(Falha([&] { (void)t.DigitoNossoNumero(); }),
              "O cálculo do dígito do nosso número para o banco 990 não está disponível");
    EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }),
              "A geração de código de barras para títulos do banco 990 não está disponível");
    // 991 is the bare base class, so even the bank's name is missing. Reading Nome() throws here,
    // whereas for 990 it returned the overridden text.
    t.Cedente().ContaBancaria().Banco.SetCodigo("991");
    EXPECT_EQ(Falha([&] { (void)t.Cedente().ContaBancaria().Banco.Nome(); }),
              "O nome do banco 991 não está disponível");

    // An existing name is not replaced.
    RegistrarClasseBanco(std::make_unique<TkwRegraBanco>("TkwBanco237"));
    // The second registration for 237 is dropped without an error. Had it replaced the first,
    // GetNomeBanco would come from the base class and the Bradesco cases further down would fail
    // as well.
    EXPECT_EQ(ObterClasseBanco("237")->GetNomeBanco(), "BRADESCO");
}

// One slip of a bank: its digit, free field and the four display texts.
struct CasoBanco {
    const char* caso;
    const char* banco;
    // Fills the title after Verificar has set its defaults, so a case can override them, for
    // example by setting CalculaNossoNumero to false for a number that already ends in its digit.
    std::function<void(TkwTitulo&)> preencher;
    // What DigitoNossoNumero returns, which is not always the digit printed on the slip: Banrisul
    // returns 3 for 22832563 but prints the control number 51. A null here is accepted only by the
    // loop of the Caixa test, which then avoids Verificar.
    const char* digito;
    // Null when the bank yields no free field, as with Nossa Caixa (151); Verificar then skips
    // that check.
    const char* campoLivre;
    const char* agencia;
    const char* nossoNumero;
    const char* carteira;
    const char* especie;
};

// Sets agency and account with their digits. An empty string means the digit was not given, and
// some rules then work it out or print nothing in its place.
void Conta(TkwTitulo& t, const char* agencia, const char* digitoAgencia, const char* conta, const char* digitoConta) {
    t.Cedente().ContaBancaria().CodigoAgencia = agencia;
    t.Cedente().ContaBancaria().DigitoAgencia = digitoAgencia;
    t.Cedente().ContaBancaria().NumeroConta = conta;
    t.Cedente().ContaBancaria().DigitoConta = digitoConta;
}
// The beneficiary code is separate from the account number. Banks differ in which of the two
// enters the free field, so many cases fill only the one their rule reads.
void Cedente(TkwTitulo& t, const char* codigo, const char* digito) {
    t.Cedente().CodigoCedente = codigo;
    t.Cedente().DigitoCodigoCedente = digito;
}

void Verificar(const CasoBanco& c) {
    // Adds bank and case name to every failure below, since the line numbers reported are the same
    // for all table rows.
    SCOPED_TRACE(std::string(c.banco) + " " + c.caso);
    TkwTitulo t;
    t.Cedente().ContaBancaria().Banco.SetCodigo(c.banco);
    // Defaults: the stored number has no digit yet and the document is a duplicata mercantil. They
    // must be set before preencher, or they would overwrite what the case chose.
    t.CalculaNossoNumero = true;
    t.EspecieDocumento = TEspecieDocumento::edDuplicataMercantil;
    c.preencher(t);
    const TkwRegraBanco* regra = ObterClasseBanco(c.banco);
    // A failed ASSERT leaves only this function; the caller's loop goes on to its next case.
    ASSERT_NE(regra, nullptr);
    EXPECT_EQ(t.DigitoNossoNumero(), c.digito);
    if (c.campoLivre != nullptr) {
        EXPECT_EQ(regra->GetCampoLivreCodigoBarra(t), c.campoLivre);
        // The free field fills 25 of the 44 positions of a boleto bar code. Checking the expected
        // literal as well catches a table entry typed one character short or long.
        EXPECT_EQ(std::string(c.campoLivre).size(), 25u);
    }
    // The "x" shows that FormatarBoleto assigns all four outputs. A rule that left one untouched
    // would otherwise pass wherever the expected text is empty, such as Itaú's document kind.
    std::string agencia = "x", nosso = "x", carteira = "x", especie = "x";
    regra->FormatarBoleto(t, agencia, nosso, carteira, especie);
    EXPECT_EQ(agencia, c.agencia);
    EXPECT_EQ(nosso, c.nossoNumero);
    EXPECT_EQ(carteira, c.carteira);
    EXPECT_EQ(especie, c.especie);
}

// Examples of the banks' own manuals: Itaú's agency 0057, account 12345-7, carteira 110 and
// nosso número 12345678-8; Bradesco's carteira 19, nosso número 00000000002-8; Caixa's sample slip
// (beneficiary 200656-1); Santander's sample slip (beneficiary 6329640, nosso número 125-2).
TEST(RegrasBancos, PublishedExamples) {
    const CasoBanco casos[] = {
        {"manual", "341",
         [](TkwTitulo& t) {
             // Itaú's free field is wallet 110, number 12345678, DAC 8, agency 0057, account
             // 12345, digit 7 and three zeros. Account and digit come from the beneficiary code
             // here, as the account number is left empty.
             Conta(t, "0057", "", "", "");
             Cedente(t, "12345", "7");
             t.Carteira = "110";
             t.NossoNumero = "12345678";
         },
         "8", "1101234567880057123457000", "0057/12345-7", "110/12345678-8", "110", ""},
        {"manual", "237",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "0");
             t.Carteira = "19";
             // The number is padded to eleven digits and the digit is taken over wallet and number
             // with weights 2 to 7 from the right: 2x2 + 9x7 + 1x2 = 69, which leaves 3 when
             // divided by 11, and 11 - 3 = 8.
             t.NossoNumero = "2";
         },
         "8", "1234190000000000200123450", "1234-5/0012345-0", "19/00000000002-8", "19", "DM"},
        {"amostra", "104",
         [](TkwTitulo& t) {
             t.TipoLayout = TTipoLayout::tlSIGCB;
             Conta(t, "1234", "", "", "");
             Cedente(t, "200656", "");
             t.Carteira = "1";
             // Over 14000000099222698, weights 2 to 9 from the right sum to 294; the remainder by
             // 11 is 8, so the digit is 3. The leading 14 is wallet 1 plus a fixed 4, and both
             // digits also appear apart in the free field, as 1 and 4 between the groups of the
             // number.
             t.NossoNumero = "99222698";
         },
         "3", "2006561000100040992226984", "1234/200656-1", "14000000099222698-3", "RG", "DM"},
    };
    for (const auto& c : casos) Verificar(c);

    // Santander's sample was registered under carteira 102; these slips always carry 101.
    TkwTitulo t;
    t.Cedente().ContaBancaria().Banco.SetCodigo("033");
    Cedente(t, "6329640", "");
    t.NossoNumero = "125";
    t.CalculaNossoNumero = true;
    EXPECT_EQ(t.DigitoNossoNumero(), "2");
    const std::string campo = ObterClasseBanco("033")->GetCampoLivreCodigoBarra(t);
    // The first 22 characters are 9, beneficiary 6329640, the number with its digit as
    // 0000000001252, and 0. Only the last three, the wallet, differ from the sample, so the two
    // parts are compared separately.
    EXPECT_EQ(campo.substr(0, 22), std::string("9632964000000000012520102").substr(0, 22));
    EXPECT_EQ(campo.substr(22), "101");
}

TEST(RegrasBancos, BradescoAndCresol) {
    const CasoBanco casos[] = {
        {"exemplo", "237",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "0");
             t.Carteira = "09";
             t.NossoNumero = "1234567890";
         },
         "6", "1234090123456789000123450", "1234-5/0012345-0", "09/01234567890-6", "09", "DM"},
        {"resto 1", "237",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "0");
             t.Carteira = "19";
             // 2x1 + 9x7 + 1x2 = 67 leaves 1 when divided by 11. The digit would be 10, which has
             // no single figure, so Bradesco prints P. The free field holds no digit of the number
             // and stays numeric.
             t.NossoNumero = "1";
         },
         "P", "1234190000000000100123450", "1234-5/0012345-0", "19/00000000001-P", "19", "DM"},
        {"resto 0", "237",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "0");
             t.Carteira = "19";
             // 2x6 + 9x7 + 1x2 = 77 is a multiple of 11. The digit would be 11 and is written as
             // 0.
             t.NossoNumero = "6";
         },
         "0", "1234190000000000600123450", "1234-5/0012345-0", "19/00000000006-0", "19", "DM"},
        {"12 caracteres", "237",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "0");
             t.Carteira = "09";
             // Twelve characters mean that a digit is attached. The first eleven are kept and the
             // digit is worked out again, so the trailing 9 gives way to 6.
             t.NossoNumero = "012345678909";
         },
         "6", "1234090123456789000123450", "1234-5/0012345-0", "09/01234567890-6", "09", "DM"},
        {"remessa 756", "237",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "0");
             // This remittance code changes a single text: the number is printed without "09/" in
             // front. Digit, free field and wallet are the same as in the first case.
             t.Cedente().ContaBancaria().Banco.CodigoRemessa = "756";
             t.Carteira = "09";
             t.NossoNumero = "1234567890";
         },
         "6", "1234090123456789000123450", "1234-5/0012345-0", "01234567890-6", "09", "DM"},
        {"cresol", "133",
         [](TkwTitulo& t) {
             // Bank 133 expects exactly what 237 gives for the same data, so a change to
             // Bradesco's calculation has to be weighed for Cresol too.
             Conta(t, "1234", "5", "12345", "0");
             t.Carteira = "09";
             t.NossoNumero = "1234567890";
         },
         "6", "1234090123456789000123450", "1234-5/0012345-0", "09/01234567890-6", "09", "DM"},
    };
    for (const auto& c : casos) Verificar(c);
}

TEST(RegrasBancos, ItauShortensAStoredNumberWithDigit) {
    const CasoBanco caso{"exemplo",
                         "341",
                         [](TkwTitulo& t) {
                             Conta(t, "0057", "", "", "");
                             Cedente(t, "12345", "7");
                             t.Carteira = "109";
                             // Agency, account, wallet and number weighted 2 and 1 from the right,
                             // with the digits of each product added, sum to 80, so the DAC is 0.
                             // Wallet 110 in place of 109 brings the sum to 72 and the DAC to 8.
                             t.NossoNumero = "12345678";
                         },
                         "0",
                         "1091234567800057123457000",
                         "0057/12345-7",
                         "109/12345678-0",
                         "109",
                         ""};
    Verificar(caso);

    TkwTitulo t;
    t.Cedente().ContaBancaria().Banco.SetCodigo("341");
    Conta(t, "0057", "", "", "");
    Cedente(t, "12345", "7");
    t.Carteira = "110";
    t.NossoNumero = "123456788";  // with its digit, from outside
    t.CalculaNossoNumero = false;
    std::string a, n, c, e;
    // Formatting has a side effect when CalculaNossoNumero is false: it removes the ninth
    // character and stores the eight-digit number back in the title. The free field requested
    // afterwards must still come out right from the shortened number.
    ObterClasseBanco("341")->FormatarBoleto(t, a, n, c, e);
    EXPECT_EQ(t.NossoNumero, "12345678");
    EXPECT_EQ(n, "110/12345678-8");
    EXPECT_EQ(ObterClasseBanco("341")->GetCampoLivreCodigoBarra(t), "1101234567880057123457000");
}

// Itaú's layout takes the DAC of the nosso número over agency, account, wallet and number, save for
// the wallets 126, 131, 146, 150 and 168, whose DAC is of wallet and number alone; the bar code's
// free field carries the same DAC. Worked by hand over 0057/12345-7 and number 12345678: wallet 126
// and the number sum 45, DAC 5, where with agency and account they would give 4; 112 and 110 keep
// the common rule (the manual's 110/12345678-8).
TEST(RegrasBancos, ItauWalletsWhoseDacIsOfWalletAndNumber) {
    struct Carteira {
        std::string carteira, dac;
    };
    const Carteira carteiras[] = {{"126", "5"}, {"131", "5"}, {"146", "3"}, {"150", "5"},
                                  {"168", "7"}, {"112", "4"}, {"110", "8"}};
    for (const Carteira& k : carteiras) {
        // Built in the order of the free field: wallet, eight-digit number, DAC, agency 0057,
        // account 12345, digit 7, three zeros. These strings must outlive the Verificar call,
        // because CasoBanco keeps only pointers to their characters.
        const std::string campo = k.carteira + "12345678" + k.dac + "0057123457000";
        const std::string nosso = k.carteira + "/12345678-" + k.dac;
        Verificar({"carteira", "341",
                   [&k](TkwTitulo& t) {
                       Conta(t, "0057", "", "", "");
                       Cedente(t, "12345", "7");
                       t.Carteira = k.carteira;
                       t.NossoNumero = "12345678";
                   },
                   k.dac.c_str(), campo.c_str(), "0057/12345-7", nosso.c_str(), k.carteira.c_str(), ""});
    }
}

// Itaú's wallets 106, 107, 122, 142, 143, 195, 196 and 198 lay the bar code out with seu número and
// a client code the bank gives the beneficiary, which no account holds: the slip is refused, before
// it is numbered (ConferirCodigoBarra) and by the free field itself, never given the common layout.
// Their neighbours, the wallet in other forms and a slip that carries its registration's bar code
// keep the common one (the manual's 0057/12345-7, number 12345678).
TEST(RegrasBancos, ItauWalletsWithTheBanksClientCodeAreRefused) {
    struct Caso {
        const char* carteira;
        bool recusada;
    };
    const Caso casos[] = {{"106", true},  {"107", true},  {"122", true},  {"142", true},  {"143", true},
                          {"195", true},  {"196", true},  {"198", true},  {"0106", true}, {"105", false},
                          {"108", false}, {"109", false}, {"121", false}, {"197", false}, {"199", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carteira);
        TkwTitulo t;
        t.Cedente().ContaBancaria().Banco.SetCodigo("341");
        Conta(t, "0057", "", "", "");
        Cedente(t, "12345", "7");
        t.Carteira = c.carteira;
        t.NossoNumero = "12345678";
        // The message quotes the wallet as it was typed, so "0106" is refused as '0106' although
        // it is recognised as 106.
        const std::string recusa = std::string("Banco Itaú S.A.: carteira '") + c.carteira +
                                   "' pede o código do cliente que o banco atribui ao beneficiário, que a conta "
                                   "não tem (campo livre do código de barras), título ";
        if (c.recusada) {
            // The same refusal ends in two ways: ConferirCodigoBarra appends the caption it is
            // given, useful while the slip has no number, whereas CodigoBarra appends the nosso
            // número.
            EXPECT_EQ(Falha([&] { t.ConferirCodigoBarra("do documento 001234-01"); }),
                      recusa + "do documento 001234-01");
            EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }), recusa + "12345678");
            // The bank's own bar code, once the title is registered, is the slip's.
            t.CodBarras_Integracao() = "34191000000000000001061234567812345671234560";
            t.LinhaDig_Integracao() = "34191.06123 45678.123456 71234.560000 1 00000000000000";
            // Once the registration's bar code is present, the same title passes the check that
            // refused it a moment ago; a throw here would fail the test.
            t.ConferirCodigoBarra("do documento 001234-01");
            EXPECT_EQ(t.CodigoBarra().Codigo, t.CodBarras_Integracao());
        } else {
            t.ConferirCodigoBarra("do documento 001234-01");
            // Positions 3 to 10 hold the number in the common layout, right after the three-digit
            // wallet.
            EXPECT_EQ(ObterClasseBanco("341")->GetCampoLivreCodigoBarra(t).substr(3, 8), "12345678");
        }
    }
}

TEST(RegrasBancos, Caixa) {
    const CasoBanco casos[] = {
        {"SIGCB 6 caracteres", "104",
         [](TkwTitulo& t) {
             t.TipoLayout = TTipoLayout::tlSIGCB;
             Conta(t, "1234", "", "", "");
             Cedente(t, "123456", "");
             t.Carteira = "1";
             // The six-character beneficiary gets a check digit to fill seven places: 123456
             // weighted 2 to 7 sums to 77, a multiple of 11, hence the 0 in both "1234560" and
             // "1234/123456-0".
             t.NossoNumero = "19";
         },
         "7", "1234560000100040000000196", "1234/123456-0", "14000000000000019-7", "RG", "DM"},
        {"SIGCB 7 caracteres", "104",
         [](TkwTitulo& t) {
             t.TipoLayout = TTipoLayout::tlSIGCB;
             Conta(t, "1", "", "", "");
             Cedente(t, "1234567", "");
             t.Carteira = "2";
             // A seven-character beneficiary already fills its place in the free field, so its
             // digit 9 appears only in the printed text. The null entries send this row through
             // the separate branch of the loop.
             t.NossoNumero = "19";
         },
         nullptr, nullptr, "0001/1234567-9", nullptr, "SR", "DM"},
        {"SICOB carteira 14", "104",
         [](TkwTitulo& t) {
             Conta(t, "1", "", "", "");
             Cedente(t, "12340031", "5");
             t.Carteira = "14";
             // TipoLayout is left alone, which selects SICOB. The 5 becomes 8200000005, and the
             // free field is that number, agency 0001, 003 and the eight-digit beneficiary.
             t.NossoNumero = "5";
         },
         "6", "8200000005000100312340031", "0001.003.00040031-5", "8200000005-6", "SR(14)", "DM"},
        {"SICOB outra carteira", "104",
         [](TkwTitulo& t) {
             Conta(t, "1", "", "", "");
             Cedente(t, "12345678", "5");
             t.Carteira = "11";
             // Wallet 11 builds a ten-digit number starting with 9, where wallet 14 above starts
             // with 82. The new prefix also changes the digit from 6 to 7.
             t.NossoNumero = "5";
         },
         "7", "9000000005000187012345678", "0001.870.00045678-5", "9000000005-7", "CS(11)", "DM"},
        {"SICOB com dígito", "104",
         [](TkwTitulo& t) {
             Conta(t, "1", "", "", "");
             Cedente(t, "12345678", "5");
             t.Carteira = "12";
             t.NossoNumero = "8200000005";
             t.CalculaNossoNumero = false;
         },
         "6", "8200000005000187012345678", "0001.870.00045678-5", "8200000005-6", "CR(12)", "DM"},
    };
    for (const auto& c : casos) {
        // Verificar cannot take this row, since it would compare strings with null pointers. The
        // title is prepared in the same order and only the stable parts of the result are checked.
        if (c.digito == nullptr) {
            TkwTitulo t;
            t.Cedente().ContaBancaria().Banco.SetCodigo("104");
            t.CalculaNossoNumero = true;
            c.preencher(t);
            const std::string campo = ObterClasseBanco("104")->GetCampoLivreCodigoBarra(t);
            EXPECT_EQ(campo.substr(0, 7), "1234567");  // seven characters used unchanged
            EXPECT_EQ(campo.substr(10, 1), "2");
            std::string a, n, k, e;
            t.EspecieDocumento = TEspecieDocumento::edDuplicataMercantil;
            ObterClasseBanco("104")->FormatarBoleto(t, a, n, k, e);
            EXPECT_EQ(a, c.agencia);
            // Wallet 2 plus the fixed 4, then the number padded to fifteen digits. The check stops
            // before the hyphen and digit.
            EXPECT_EQ(n.substr(0, 17), "24000000000000019");
            EXPECT_EQ(k, c.carteira);
            continue;
        }
        Verificar(c);
    }
}

TEST(RegrasBancos, BancoDoBrasil) {
    const CasoBanco casos[] = {
        {"convênio 7, carteira 17", "001",
         [](TkwTitulo& t) {
             t.Convenio() = "1234567";
             t.Carteira = "17";
             // A seven-digit agreement is joined to the number padded to ten, giving 17 digits.
             // The free field is six zeros, those 17 and the wallet, with no room for agency or
             // account, and the slip prints the number without a digit.
             t.NossoNumero = "123";
             Conta(t, "1606", "3", "", "");
             Cedente(t, "06809350", "X");
         },
         "0", "0000001234567000000012317", "1606-3 / 06809350-X", "12345670000000123", "17", "DM"},
        {"amostra carteira 31", "001",
         [](TkwTitulo& t) {
             t.Carteira = "31";
             // Without an agreement the number fills all eleven places, followed by agency 1606,
             // account 06809350 and wallet 31, which again makes 25.
             t.NossoNumero = "05009401448";
             Conta(t, "1606", "3", "", "");
             Cedente(t, "06809350", "X");
         },
         "1", "0500940144816060680935031", "1606-3 / 06809350-X", "05009401448-1", "31", "DM"},
        {"convênio 4, carteira 18", "001",
         [](TkwTitulo& t) {
             t.Convenio() = "1234";
             t.Carteira = "18";
             // Agreement and number share eleven digits: four of agreement leave seven for 55,
             // giving 12340000055. In the next case six leave five, giving 12345600055. The empty
             // digits still print their hyphens.
             t.NossoNumero = "55";
             Conta(t, "1", "", "", "");
             Cedente(t, "2", "");
         },
         "0", "1234000005500010000000218", "1- / 2-", "12340000055-0", "18", "DM"},
        {"convênio 6, carteira 16", "001",
         [](TkwTitulo& t) {
             t.Convenio() = "123456";
             t.Carteira = "16";
             t.NossoNumero = "55";
             Conta(t, "1", "", "", "");
             Cedente(t, "2", "");
         },
         "6", "1234560005500010000000216", "1- / 2-", "12345600055-6", "16", "DM"},
        {"número de fora com 17", "001",
         [](TkwTitulo& t) {
             t.Convenio() = "1234567";
             t.Carteira = "17";
             // This number already has its 17 digits with the agreement in front, so nothing is
             // added. The account is never filled, and the agency text shrinks to its separators.
             t.NossoNumero = "12345670000000123";
             t.CalculaNossoNumero = false;
         },
         "0", "0000001234567000000012317", "- / -", "12345670000000123", "17", "DM"},
    };
    for (const auto& c : casos) Verificar(c);
}

TEST(RegrasBancos, BancoDoBrasilRefusesCarteira18WithoutAgreement) {
    TkwTitulo t;
    t.Cedente().ContaBancaria().Banco.SetCodigo("001");
    t.Carteira = "18";
    t.NossoNumero = "55";
    t.CalculaNossoNumero = true;
    // The digit alone can be worked out without an agreement: 5x9 + 5x8 = 85 leaves 8 by 11. Only
    // the bar code below is refused.
    EXPECT_EQ(t.DigitoNossoNumero(), "8");
    EXPECT_EQ(Falha([&] { (void)t.CodigoBarra(); }),
              "Seu boleto será impresso com erro!!! Informe o Convênio do Cliente com carteira de Cobrança 18!!! "
              "Para isto adicione o comando \"kwTitulo.Convenio := ´123456´;\" ou \"kwTitulo.Convenio := "
              "´1234567´;\" nos seus parâmetros!!!");
}

TEST(RegrasBancos, TwoDigitControlNumbers) {
    const CasoBanco casos[] = {
        {"banrisul", "041",
         [](TkwTitulo& t) {
             Conta(t, "1102", "", "", "");
             Cedente(t, "9000150", "");
             // The last two characters of the free field, 59, are a control pair over the 23
             // before them: the first digit by modulus 10 (sum 65, so 5), the second by modulus 11
             // with that 5 included (sum 288, remainder 2, so 9). The missing agency and
             // beneficiary digits are filled in as 30 and 46.
             t.NossoNumero = "22832563";
         },
         "3", "2111029000150228325634059", "1102-30/900015.0.46", "22832563.51", "CCB26", "8050"},
        {"banrisul com dígitos", "041",
         [](TkwTitulo& t) {
             // Digits that are given are printed instead of calculated ones, 81 for the agency and
             // 5 as 05. The ninth character of the number is dropped, so the free field equals
             // that of the case above.
             Conta(t, "1102", "81", "", "");
             Cedente(t, "9000150", "5");
             t.NossoNumero = "228325639";
             t.CalculaNossoNumero = false;
         },
         "3", "2111029000150228325634059", "1102-81/900015.0.05", "22832563.51", "CCB26", "8050"},
        {"banestes", "021",
         [](TkwTitulo& t) {
             Conta(t, "123", "", "1234567", "");
             Cedente(t, "1234567", "8");
             t.NossoNumero = "12345678";
             t.Carteira = "12";
         },
         "0", "1234567800001234567202158", "0123/00001234567-8", "12345678-0", "2", ""},
    };
    for (const auto& c : casos) Verificar(c);
}

TEST(CalcularDuploDigito, BanrisulControlNumbers) {
    // Through the Banrisul display: the control number follows the nosso número.
    struct Caso {
        const char* nosso;
        const char* controle;
    } casos[] = {{"00009274", "22"}, {"00010000", "98"}, {"22832563", "51"}};
    // For 00009274 the sums are 28 and 108, giving 2 and 2. For 00010000 the first digit would be
    // 8, but the second sum, 23, then leaves 1, which has no valid digit; the first is raised to
    // 9, the sum becomes 25 and the second digit is 8, hence 98.
    for (const auto& c : casos) {
        TkwTitulo t;
        t.Cedente().ContaBancaria().Banco.SetCodigo("041");
        t.NossoNumero = c.nosso;
        t.CalculaNossoNumero = true;
        std::string a, n, k, e;
        ObterClasseBanco("041")->FormatarBoleto(t, a, n, k, e);
        EXPECT_EQ(n, std::string(c.nosso) + "." + c.controle);
    }
}

TEST(RegrasBancos, Santander) {
    const CasoBanco casos[] = {
        {"008", "008",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "", "");
             Cedente(t, "1234567", "");
             t.NossoNumero = "123";
         },
         "6", "9123456700000000012360101", "1234-5 / 1234567", "000000000123-6", "101", "DM"},
        {"033 com dígito", "033",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "", "");
             Cedente(t, "1234567", "");
             // The stored 1236 goes into the free field as it is and prints as 123-6.
             // DigitoNossoNumero takes all four digits as the number, 34 leaves 1 by 11, and so
             // returns 0.
             t.NossoNumero = "1236";
             t.CalculaNossoNumero = false;
         },
         "0", "9123456700000000012360101", "1234-5 / 1234567", "000000000123-6", "101", "DM"},
    };
    for (const auto& c : casos) Verificar(c);
}

TEST(RegrasBancos, Cooperatives) {
    const CasoBanco casos[] = {
        {"exemplo", "756",
         [](TkwTitulo& t) {
             Conta(t, "4327", "0", "", "");
             Cedente(t, "12345", "6");
             t.NossoNumero = "123";
             t.Carteira = "1";
             // Weights 3, 1, 9, 7 repeat over agency 4327, client 0000123456 and number 0000123.
             // The sum of 195 leaves 8 by 11, so the digit is 3. The instalment number closes the
             // free field as 001.
             t.ParcelaNossonumero = 1;
         },
         "3", "1432701012345600001233001", "4327-0/12345-6", "123-3", "001", "DM"},
        {"com dígito", "756",
         [](TkwTitulo& t) {
             Conta(t, "4327", "0", "", "");
             Cedente(t, "12345", "6");
             t.NossoNumero = "1233";
             t.Carteira = "1";
             t.ParcelaNossonumero = 1;
             t.CalculaNossoNumero = false;
         },
         "3", "1432701012345600001233001", "4327-0/12345-6", "123-3", "001", "DM"},
        // Seven digits of nosso número reach the bar code whole.
        {"sete dígitos", "756",
         [](TkwTitulo& t) {
             Conta(t, "4327", "0", "", "");
             Cedente(t, "12345", "6");
             t.NossoNumero = "12345670";
             t.Carteira = "1";
             t.ParcelaNossonumero = 12;
             t.CalculaNossoNumero = false;
         },
         "0", "1432701012345612345670012", "4327-0/12345-6", "1234567-0", "001", "DM"},
        {"sicredi", "748",
         [](TkwTitulo& t) {
             Conta(t, "0710", "01", "", "");
             Cedente(t, "12345", "");
             // Nine digits already hold year, number and digit, and print as 07/123456-7. The
             // agency's digit field carries 01, which stands between agency and beneficiary in
             // both the free field and the text.
             t.NossoNumero = "071234567";
             t.Carteira = "1";
         },
         "0", "1107123456707100112345101", "0710.01.12345", "07/123456-7", "1 ", "DM"},
        {"unicred 136", "136",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "6");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "6", "1234000012345600000001236", "1234-5/0012345-6", "0000000123-6", "001", "DM"},
        {"unicred 091", "091",
         [](TkwTitulo& t) {
             Conta(t, "1234", "5", "12345", "6");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "6", "1234000012345600000001236", "1234-5/0012345-6", "0000000123-6", "001", "DM"},
        {"unicred SIGCB", "136",
         [](TkwTitulo& t) {
             // The layout alone changes the digit, from 6 to 1, both on the slip and at the end of
             // the free field; the other data match the first Unicred case.
             t.TipoLayout = TTipoLayout::tlSIGCB;
             Conta(t, "1234", "5", "12345", "6");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "1", "1234000012345600000001231", "1234-5/0012345-6", "0000000123-1", "001", "DM"},
        {"ailos", "085",
         [](TkwTitulo& t) {
             Conta(t, "101", "0", "1234567", "8");
             t.Convenio() = "123456";
             // Agreement, the full 17-digit number and the two-digit wallet make up the 25
             // characters, with no digit added.
             t.NossoNumero = "12345678000000123";
             t.Carteira = "1";
         },
         "1", "1234561234567800000012301", "0101-0/1234567-8", "12345678000000123", "001", "DM"},
    };
    for (const auto& c : casos) Verificar(c);
}

TEST(RegrasBancos, TemplateBanks) {
    const CasoBanco casos[] = {
        {"modelo A", "745",
         [](TkwTitulo& t) {
             Conta(t, "12", "", "", "");
             Cedente(t, "12345", "6");
             t.NossoNumero = "123";
             // The expected wallet has trailing blanks because this rule pads it to a fixed width;
             // trimming the text would break the comparison.
             t.Carteira = "1";
         },
         "6", "5012345600000000000000123", "12/12345", "000000000000123-6", "1  ", ""},
        {"modelo B", "291",
         [](TkwTitulo& t) {
             Conta(t, "12", "", "", "");
             Cedente(t, "7654321", "9");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "6", "0127654321000000000012317", "012/654321-9", "0000123-6", "1  ", ""},
        {"sudameris", "347",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "12345", "6");
             t.NossoNumero = "123";
             t.Carteira = "12";
         },
         "3", "2340001234500000012300000", "1234.00000012345.6", "0000000123.3", "12", "01"},
        {"banco cidade", "244",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "123456", "7");
             t.NossoNumero = "123";
             t.Carteira = "10";
         },
         "6", "2341234567100000001236000", "1234.00000123456.7", "0000000123.6", "10", "01"},
        {"banco cidade carteira 80", "244",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "123456", "7");
             t.NossoNumero = "123";
             // For wallet 80 the free field carries seu número, 98765, where wallet 10 has the
             // nosso número and its digit. The printed text still shows 0000000123.6.
             t.SeuNumero = "98765";
             t.Carteira = "80";
         },
         "6", "2341234567800000000098765", "1234.00000123456.7", "0000000123.6", "80", "01"},
        {"nossa caixa", "151",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "12345", "6");
             Cedente(t, "1", "2");
             t.NossoNumero = "123";
             // The free field is null because this bank refuses to build one; its message has a
             // test of its own below.
             t.Carteira = "9";
         },
         "7", nullptr, "1234.00000000001.2", "0000000123.7", "9 ", "DM"},
        {"bank boston", "479",
         [](TkwTitulo& t) {
             Conta(t, "12", "", "", "");
             Cedente(t, "123456789", "0");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "6", "1234567890000000000001239", "12/123456789-0", "00000000000123-6", "1  ", ""},
        {"safra", "422",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "123456789", "0");
             t.NossoNumero = "123";
             t.Carteira = "12";
         },
         "6", "7123412345678900000012362", "12340/123456789", "000001236", "2", "DM"},
        {"hsbc", "399",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "12345", "6");
             // The agreement goes in front of the number padded to five: 12345 and 678 become
             // 1234500678.
             t.Convenio() = "12345";
             t.NossoNumero = "678";
         },
         "6", "1234500678612340123456001", "1234/12345-6", "1234500678-6", "CSB", "PD"},
        {"mercantil", "389",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "987654321", "");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "0", "1234000000012309876543212", "1234 / 987654321", "00000001230", "1  ", ""},
        {"real", "356",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "", "");
             Cedente(t, "1234567", "");
             // No digit is returned for the number itself. Number, agency and account together sum
             // to 48 by modulus 10, and the resulting 2 follows the account in the free field and
             // in the agency text.
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "", "1234123456720000000000123", "1234/1234567/2", "123", "01", "DM"},
        {"real s.a.", "275",
         [](TkwTitulo& t) {
             Conta(t, "1234", "", "1234567", "8");
             // The same digits again give 2, but here it is printed after the number, and the free
             // field carries the account's own digit 8 in that place.
             t.NossoNumero = "123";
             t.Carteira = "12";
         },
         "2", "1234123456780000000000123", "1234/1234567-8", "000000000000123-2", "2", ""},
        {"banestado", "038",
         [](TkwTitulo& t) {
             Conta(t, "123", "", "123456", "7");
             t.NossoNumero = "123";
             t.Carteira = "1";
         },
         "6", "1123123456700000000123600", "123/123456-7", "00000000123-6", "1  ", ""},
    };
    for (const auto& c : casos) Verificar(c);
}

TEST(RegrasBancos, NossaCaixaHasNoBarCodeAndTheRuleMessagePasses) {
    TkwTitulo t;
    t.Cedente().ContaBancaria().Banco.SetCodigo("151");
    // Nossa Caixa's rule does implement the operation and throws its own text. The message must
    // arrive as written, not as the generic "not available" used for classes that lack it.
    EXPECT_EQ(Falha([&] { (void)ObterClasseBanco("151")->GetCampoLivreCodigoBarra(t); }),
              "Geração de boleto bancário não está disponível para o banco 151 - Nossa Caixa");
}

TEST(RegrasBancos, DocumentKindTables) {
    struct Caso {
        const char* banco;
        TEspecieDocumento especie;
        const char* texto;
    } casos[] = {
        {"001", TEspecieDocumento::edFatura, "FAT"},
        {"104", TEspecieDocumento::edCheque, "CH"},
        {"104", TEspecieDocumento::edWarrant, ""},
        {"001", TEspecieDocumento::edDuplicataServicoIndicacao, "DSI"},
        {"151", TEspecieDocumento::edNotaPromissoriaRural, "NPR"},
        {"151", TEspecieDocumento::edCheque, ""},
        {"244", TEspecieDocumento::edNotaPromissoria, "02"},
        {"347", TEspecieDocumento::edNotaPromissoria, ""},
        {"347", TEspecieDocumento::edDuplicataServico, "08"},
    };
    // The title holds nothing but bank and kind, so formatting must also cope with empty fields. A
    // kind absent from the bank's table gives an empty text, and the initial "x" proves it was
    // assigned.
    for (const auto& c : casos) {
        TkwTitulo t;
        t.Cedente().ContaBancaria().Banco.SetCodigo(c.banco);
        t.EspecieDocumento = c.especie;
        std::string a, n, k, e = "x";
        ObterClasseBanco(c.banco)->FormatarBoleto(t, a, n, k, e);
        EXPECT_EQ(e, c.texto) << c.banco << " " << static_cast<int>(c.especie);
    }
}

TEST(RegrasBancos, NonDigitsFailWithTheConversionError) {
    TkwTitulo t;
    t.Cedente().ContaBancaria().Banco.SetCodigo("237");
    t.Carteira = "09";
    t.NossoNumero = "12-34";
    // The characters are converted one at a time, so the message names only the '-' and not the
    // whole "12-34".
    EXPECT_EQ(Falha([&] { (void)t.DigitoNossoNumero(); }), "'-' não é um valor inteiro válido");
}

}  // namespace
