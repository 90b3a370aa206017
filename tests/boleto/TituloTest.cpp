/*
 * Checks the slip as a data object: its defaults, bank codes, copying with Assign, the beneficiary
 * shared between copies, and the list that owns slips. Access is the recurring point. A non-const
 * accessor such as Cedente() or Endereco() counts as a write and may create or separate what it
 * returns, whereas reading through a const reference leaves the slip as it was. Tests about
 * sharing and presence therefore read through std::as_const or a const reference.
 */
#include "boleto/slips/kwCobranca.h"

#include "tests/boleto/FalhaTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace boleto;
using boletoteste::Falha;

TEST(TkwTitulo, DefaultsAtCreation) {
    TkwTitulo t;
    EXPECT_EQ(t.LocalPagamento(), "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRemessaRegistrar);
    EXPECT_EQ(t.EspecieDocumento, TEspecieDocumento::edRecibo);
    EXPECT_EQ(t.AceiteDocumento, TAceiteDocumento::adNao);
    EXPECT_EQ(t.TipoJuros, TTipoJuros::tiValorJuros);
    EXPECT_EQ(t.EmissaoBoleto, TEmissaoBoleto::ebClienteEmite);
    EXPECT_EQ(t.TipoLayout, TTipoLayout::tlSICOB);
    EXPECT_EQ(t.LayoutArquivo, TLayoutArquivo::laCNAB240);
    // Zero is possible here only because nothing has been written yet; SetOperacao would turn it
    // into 1.
    EXPECT_EQ(t.Operacao(), 0);
    EXPECT_FALSE(DataDefinida(t.DataVencimento));
    EXPECT_EQ(t.ValorDocumento, platform::Currency());
    // These numbers fix the enumerators' values, so adding or removing one in the middle of the
    // list shows up here.
    EXPECT_EQ(static_cast<int>(TEspecieDocumento::edWarrant), 30);
    EXPECT_EQ(static_cast<int>(TTipoOcorrencia::toRetornoConfirmExclNegat), 78);
    EXPECT_EQ(static_cast<int>(TTipoOcorrencia::toRetornoRegistroConfirmado), 14);
}

TEST(TkwTitulo, OperationZeroIsStoredAsOne) {
    TkwTitulo t;
    t.SetOperacao(0);
    EXPECT_EQ(t.Operacao(), 1);
    t.SetOperacao(7);
    EXPECT_EQ(t.Operacao(), 7);
}

TEST(TkwEndereco, StateAndPostalCodeAreCutToTheirCapacity) {
    TkwEndereco e;
    // The postal code holds nine characters and the state two; what goes beyond is cut from the
    // end without an error.
    e.CEP = "01310-100-9999";
    e.Estado = "SPX";
    EXPECT_EQ(e.CEP.str(), "01310-100");
    EXPECT_EQ(e.Estado.str(), "SP");
    e.Estado = "ÉÁ?";
    EXPECT_EQ(e.Estado.str(), "ÉÁ");  // characters, not bytes
}

TEST(TkwBanco, CodeWriterFormatsToThreeDigits) {
    struct Caso {
        const char* escrito;
        const char* codigo;
        const char* digito;
    } casos[] = {
        {"0", "", ""},        {"", "", ""},         {"000", "", ""},       {"1", "001", "9"},
        {"0001", "001", "9"}, {"12345", "345", ""}, {" 237 ", "237", "2"}, {"abc", "ABC", ""},
    };
    for (const auto& c : casos) {
        TkwBanco b;
        // Starting from a filled code shows that a later empty or zero value really clears it
        // instead of leaving 999 behind.
        b.SetCodigo("999");
        b.SetCodigo(c.escrito);
        EXPECT_EQ(b.Codigo(), c.codigo) << c.escrito;
        // An empty digit in the table means "not compared", except where the code itself is empty:
        // then the digit has to be empty too.
        if (*c.digito) { EXPECT_EQ(b.Digito(), c.digito) << c.escrito; }
        if (b.Codigo().empty()) { EXPECT_EQ(b.Digito(), "") << c.escrito; }
    }
}

// The digits the banks print beside their codes.
TEST(TkwBanco, DigitOfTheCodeAsTheBanksPublishIt) {
    // The digit follows modulo 11 with weights 2, 3, 4 from the right. For 237 the sum is 14 + 9 +
    // 8 = 31, which leaves 9, and 11 - 9 = 2. Remainders 0 and 1 give 0, as with 756 (sum 55) and
    // 104 (sum 12).
    struct Caso {
        const char* codigo;
        const char* digito;
    } casos[] = {
        {"001", "9"}, {"021", "3"}, {"033", "7"}, {"041", "8"}, {"091", "4"}, {"104", "0"},
        {"136", "8"}, {"237", "2"}, {"341", "7"}, {"399", "9"}, {"422", "7"}, {"756", "0"},
    };
    for (const auto& c : casos) {
        TkwBanco b;
        b.SetCodigo(c.codigo);
        EXPECT_EQ(b.Digito(), c.digito) << c.codigo;
    }
}

TEST(TkwBanco, NameComesFromTheBankRule) {
    TkwBanco b;
    b.SetCodigo("8");
    EXPECT_EQ(b.Nome(), "Banco Santander");
    b.SetCodigo("341");
    EXPECT_EQ(b.Nome(), "Banco Itaú S.A.");
    b.SetCodigo("999");
    // Writing an unknown code is accepted; the failure comes when the name is read. An empty code
    // is reported as 000.
    EXPECT_EQ(Falha([&] { (void)b.Nome(); }), "O banco 999 não está disponível");
    b.SetCodigo("");
    EXPECT_EQ(Falha([&] { (void)b.Nome(); }), "O banco 000 não está disponível");
}

// Fills a slip with texts that begin with marca, so that after a copy each such text shows which
// slip it came from. Dates, amounts, enums and flags carry no mark and are the same for both
// slips.
void Preencher(TkwTitulo& t, const std::string& marca) {
    t.OcorrenciaOriginal = marca + "oc";
    t.TipoOcorrencia = TTipoOcorrencia::toRetornoLiquidado;
    t.Cedente().Nome = marca + "cedente";
    t.Cedente().CodigoCedente = marca + "cod";
    t.Cedente().ContaBancaria().Banco.SetCodigo("237");
    t.Cedente().ContaBancaria().Banco.CodigoRemessa = "756";
    t.Cedente().Endereco().CEP = "01310100";
    t.Sacado.Nome = marca + "sacado";
    t.Sacado.Endereco().Rua = marca + "rua";
    t.SacadorAvalista().Nome = marca + "avalista";
    t.NossoNumero = marca + "nn";
    t.DataVencimento = platform::makeDate(2025, 3, 10);
    t.DataNegativacao = platform::makeDate(2025, 4, 10);
    t.ValorDocumento = platform::Currency::parse("123.45");
    t.Instrucoes() = {marca + "linha 1", marca + "linha 2"};
    t.DetalheBoleto_4() = {marca + "detalhe"};
    t.ImagemLogo() = {1, 2, 3};
    t.CalculaNossoNumero = true;
    t.SetOperacao(5);
    t.BoletoFastReport = true;
    t.ProtestarEm() = "U";
    t.LinhaDig_Integracao() = marca + "linha";
    t.LocalPagamento() = marca + "local";
    t.Impressora() = marca + "impressora";
    t.ChaveAcesso() = marca + "chave";
    t.Unicred = true;
    // Not copied by Assign.
    t.NossoNumero_Calc() = marca + "calc";
    t.NomeRemetente() = marca + "remetente";
    t.FoneRemetente() = marca + "fone";
    t.NomeCondominio() = marca + "condominio";
    t.ImprimeFrenteVerso = true;
    t.Recibo = true;
    t.PastaRaizDoSistema() = marca + "/raiz/";
    t.Bloco() = marca + "bloco";
    t.Unidade() = marca + "unidade";
    t.LayoutArquivo = TLayoutArquivo::laCNAB400;
    t.TxId() = marca + "txid";
    t.PixQRCode() = marca + "pix";
}

TEST(TkwTitulo, AssignCopiesTheSlipButNotTheOutputAndSenderValues) {
    TkwTitulo origem;
    Preencher(origem, "a-");
    TkwTitulo destino;
    Preencher(destino, "b-");
    // Neither field carries the mark, so they are made to differ from origem here. Otherwise a
    // value that was kept could not be told from one that was copied.
    destino.LayoutArquivo = TLayoutArquivo::laOutro;
    destino.Unicred = false;
    destino.Assign(origem);

    EXPECT_EQ(destino.OcorrenciaOriginal, "a-oc");
    EXPECT_EQ(destino.Cedente().Nome, "a-cedente");
    EXPECT_EQ(destino.Cedente().CodigoCedente, "a-cod");
    EXPECT_EQ(destino.Cedente().ContaBancaria().Banco.Codigo(), "237");
    EXPECT_EQ(destino.Cedente().ContaBancaria().Banco.CodigoRemessa, "756");
    EXPECT_EQ(destino.Cedente().Endereco().CEP.str(), "01310100");
    EXPECT_EQ(destino.Sacado.Nome, "a-sacado");
    EXPECT_EQ(destino.SacadorAvalista().Nome, "a-avalista");
    EXPECT_EQ(destino.NossoNumero, "a-nn");
    EXPECT_EQ(destino.DataNegativacao, platform::makeDate(2025, 4, 10));
    EXPECT_EQ(destino.ValorDocumento, platform::Currency::parse("123.45"));
    // Line lists are replaced, not appended to: none of the lines marked "b-" may remain.
    EXPECT_EQ(destino.Instrucoes(), (std::vector<std::string>{"a-linha 1", "a-linha 2"}));
    EXPECT_EQ(destino.DetalheBoleto_4(), std::vector<std::string>{"a-detalhe"});
    EXPECT_EQ(destino.Operacao(), 5);
    EXPECT_EQ(destino.ProtestarEm(), "U");
    EXPECT_EQ(destino.LinhaDig_Integracao(), "a-linha");
    EXPECT_TRUE(destino.Unicred);

    // From here on the values must still be the destination's own: computed number, sender,
    // condominium data, root folder, file layout and Pix data.
    EXPECT_EQ(destino.NossoNumero_Calc(), "b-calc");
    EXPECT_EQ(destino.NomeRemetente(), "b-remetente");
    EXPECT_EQ(destino.FoneRemetente(), "b-fone");
    EXPECT_EQ(destino.NomeCondominio(), "b-condominio");
    EXPECT_EQ(destino.PastaRaizDoSistema(), "b-/raiz/");
    EXPECT_EQ(destino.Bloco(), "b-bloco");
    EXPECT_EQ(destino.Unidade(), "b-unidade");
    EXPECT_EQ(destino.LayoutArquivo, TLayoutArquivo::laOutro);
    EXPECT_EQ(destino.TxId(), "b-txid");
    EXPECT_EQ(destino.PixQRCode(), "b-pix");
}

// The values a slip keeps apart (printing, sender, registration) go through Assign as if they were
// held in line, whichever of the two slips ever set them; two slips that never did stay without.
TEST(TkwTitulo, AssignOfTheValuesKeptApartWhicheverSlipSetThem) {
    const std::string padrao = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
    // The four combinations matter because either slip may lack the separately held values, and
    // copying from a slip without them must still reset what the destination had.
    for (const bool comOrigem : {false, true}) {
        for (const bool comDestino : {false, true}) {
            SCOPED_TRACE(std::string(comOrigem ? "origem preenchida" : "origem vazia") + ", " +
                         (comDestino ? "destino preenchido" : "destino vazio"));
            TkwTitulo origem;
            if (comOrigem) Preencher(origem, "a-");
            TkwTitulo destino;
            if (comDestino) Preencher(destino, "b-");
            destino.Assign(origem);
            // Reading through a const reference keeps the checks from creating the very parts
            // whose absence is tested below.
            const TkwTitulo& d = destino;

            // An origin that never set the text passes on the default, not an empty string, even
            // over a destination that had its own.
            EXPECT_EQ(d.LocalPagamento(), comOrigem ? "a-local" : padrao);
            EXPECT_EQ(d.SacadorAvalista().Nome, comOrigem ? "a-avalista" : "");
            EXPECT_EQ(d.DetalheBoleto_4(),
                      comOrigem ? std::vector<std::string>{"a-detalhe"} : std::vector<std::string>{});
            EXPECT_EQ(d.ImagemLogo().size(), comOrigem ? 3U : 0U);
            EXPECT_EQ(d.LinhaDig_Integracao(), comOrigem ? "a-linha" : "");
            EXPECT_EQ(d.Impressora(), comOrigem ? "a-impressora" : "");
            EXPECT_EQ(d.ChaveAcesso(), comOrigem ? "a-chave" : "");
            EXPECT_EQ(d.NomeRemetente(), comDestino ? "b-remetente" : "");
            EXPECT_EQ(d.Unidade(), comDestino ? "b-unidade" : "");
            EXPECT_EQ(d.PixQRCode(), comDestino ? "b-pix" : "");
            // A destination with values of its own keeps the block, since the sender and Pix
            // values in it survive the copy.
            EXPECT_EQ(d.TemComplemento(), comOrigem || comDestino);
            EXPECT_EQ(d.Sacado.Endereco().Rua, comOrigem ? "a-rua" : "");
            // The payer's address is emptied but not removed when the origin has none, so it
            // counts as present if either slip had one.
            EXPECT_EQ(d.Sacado.TemEndereco(), comOrigem || comDestino);
            // The beneficiary is the origin's own, shared: none where the origin has none.
            EXPECT_EQ(d.Cedente().TemEndereco(), comOrigem);
            // Holds for an origin without a beneficiary as well: the two then count as sharing the
            // same absence.
            EXPECT_TRUE(d.CedenteCompartilhado(origem));
        }
    }
}

// Copies share the beneficiary until one of them writes it; a write reaches only the writer, and a
// read of a slip that never had one gives an empty beneficiary.
TEST(TkwTitulo, TheBeneficiaryIsSharedUntilACopyWritesIt) {
    TkwTitulo a;
    // Without std::as_const this would call the writing accessor and give the slip a beneficiary
    // of its own.
    EXPECT_EQ(std::as_const(a).Cedente().Nome, "");
    a.Cedente().Nome = "A";
    a.Cedente().ContaBancaria().CodigoAgencia = "1234";
    TkwTitulo b;
    b.Assign(a);
    // Sharing passes along a chain of copies: c is copied from b, yet it shares with a.
    TkwTitulo c;
    c.Assign(b);
    EXPECT_TRUE(b.CedenteCompartilhado(a));
    EXPECT_TRUE(c.CedenteCompartilhado(a));

    // The write gives b its own complete copy first, so the agency 1234, which it does not touch,
    // is still there below. The other two go on sharing.
    b.Cedente().Nome = "B";
    EXPECT_FALSE(b.CedenteCompartilhado(a));
    EXPECT_TRUE(c.CedenteCompartilhado(a));
    EXPECT_EQ(std::as_const(a).Cedente().Nome, "A");
    EXPECT_EQ(std::as_const(c).Cedente().Nome, "A");
    EXPECT_EQ(std::as_const(b).Cedente().Nome, "B");
    EXPECT_EQ(std::as_const(b).Cedente().ContaBancaria().CodigoAgencia, "1234");

    // The last holder writes in place; the others keep what they had.
    a.Cedente().ContaBancaria().CodigoAgencia = "9";
    // After the previous write a has its own copy, which leaves c as the sole holder of the first
    // one. Its agency must still be 1234.
    c.Cedente().Nome = "C";
    EXPECT_EQ(std::as_const(a).Cedente().ContaBancaria().CodigoAgencia, "9");
    EXPECT_EQ(std::as_const(c).Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(std::as_const(a).Cedente().Nome, "A");
}

// A party's address is its own: copies take it along apart from the original, and a copy of a party
// without one leaves none behind.
TEST(TkwPessoa, TheAddressGoesWithEveryCopyOfTheParty) {
    TkwCedente semEndereco;
    const TkwCedente& lido = semEndereco;
    // Reading an absent address gives an empty one without creating it, as the next check
    // confirms.
    EXPECT_EQ(lido.Endereco().Rua, "");
    EXPECT_FALSE(semEndereco.TemEndereco());

    TkwCedente a;
    a.Nome = "A";
    a.Endereco().Rua = "Rua das Flores, 100";
    a.Endereco().CEP = "01310100";
    // The copy gets an address of its own, so changing the street in b leaves a alone while the
    // copied postal code stays.
    TkwCedente b(a);
    b.Endereco().Rua = "Rua B";
    EXPECT_EQ(a.Endereco().Rua, "Rua das Flores, 100");
    EXPECT_EQ(b.Endereco().CEP.str(), "01310100");

    TkwCedente c;
    c.Assign(a);
    EXPECT_EQ(c.Endereco().Rua, "Rua das Flores, 100");
    // Assigning a party without an address removes the one c had, instead of leaving the old
    // street behind.
    c.Assign(semEndereco);
    EXPECT_FALSE(c.TemEndereco());
    EXPECT_EQ(c.Nome, "");
    // Moving takes the address along and replaces the "Rua B" that b held.
    b = std::move(a);
    EXPECT_EQ(b.Endereco().Rua, "Rua das Flores, 100");
}

TEST(TkwTituloList, AddKeepsACopyInsertTheObjectItself) {
    TkwTituloList lista;
    TkwTitulo original;
    original.NossoNumero = "1";
    EXPECT_EQ(lista.Add(original), 0);
    // The list looks slips up by address, not by content: the original is not found although an
    // equal copy is stored.
    EXPECT_EQ(lista.IndexOf(&original), -1);
    EXPECT_EQ(lista.IndexOf(&lista[0]), 0);
    EXPECT_EQ(lista[0].NossoNumero, "1");

    auto proprio = std::make_unique<TkwTitulo>();
    // The raw pointer is taken before ownership moves into the list. After Remove it must not be
    // dereferenced.
    TkwTitulo* endereco = proprio.get();
    lista.Insert(0, std::move(proprio));
    EXPECT_EQ(lista.IndexOf(endereco), 0);
    EXPECT_EQ(lista.Count(), 2);

    EXPECT_EQ(lista.Remove(endereco), 0);
    EXPECT_EQ(lista.Count(), 1);
    // Removing an object the list does not hold reports -1 and changes nothing.
    EXPECT_EQ(lista.Remove(&original), -1);
    EXPECT_EQ(Falha([&] { lista.GetItem(1); }), "List index out of bounds (1)");
    // The list holds one slip here, so position 3 lies beyond its end. Position Count() itself is
    // accepted, as the appending inserts of a later test show.
    EXPECT_EQ(Falha([&] { lista.Insert(3, std::make_unique<TkwTitulo>()); }), "List index out of bounds (3)");
}

// Adds nothing to its base; it exists so that the search by type has a derived class to tell
// apart.
struct TTituloCondominio : TkwTitulo {};

// Counts the slips destroyed, to see each one freed once whether the list made it or was handed it.
struct TTituloContado : TkwTitulo {
    // The counter is held by reference, so it must outlive the slips and any list that owns them.
    explicit TTituloContado(int& pDestruidos) : qwDestruidos(pDestruidos) {}
    ~TTituloContado() override { ++qwDestruidos; }
    int& qwDestruidos;
};

// The list keeps the slips it copies in blocks of its own: many of them, mixed with slips handed
// over, removed, the list moved and cleared, every slip keeps its values and its place.
TEST(TkwTituloList, ManySlipsKeepTheirValuesAcrossBlocksMovesAndRemovals) {
    // Declared before the lists, so it is destroyed after them and the destructors can still count
    // into it.
    int destruidos = 0;
    auto lista = std::make_unique<TkwTituloList>();
    TkwTitulo modelo;
    std::vector<const TkwTitulo*> enderecos;
    for (int i = 0; i < 100; ++i) {
        // The text is long so that it will not fit the short-string storage common in std::string
        // implementations; a slip moved or freed wrongly would then damage separate memory.
        modelo.NossoNumero = "nosso numero longo o bastante " + std::to_string(i);
        enderecos.push_back(&(*lista)[lista->Add(modelo)]);
        // Runs for i = 0, 30, 60 and 90, which adds four counted slips to the hundred copies.
        if (i % 30 == 0) lista->Insert(lista->Count(), std::make_unique<TTituloContado>(destruidos));
    }
    ASSERT_EQ(lista->Count(), 104);
    // Fifty copies come before this one, plus the counted slips inserted after numbers 0 and 30,
    // so its position is 52.
    EXPECT_EQ(lista->Remove(enderecos[50]), 52);
    TkwTituloList movida(std::move(*lista));
    EXPECT_EQ(lista->Count(), 0);
    lista.reset();
    // Moving the list hands over its slips; destroying the emptied source must not free them.
    EXPECT_EQ(destruidos, 0);

    ASSERT_EQ(movida.Count(), 103);
    int numero = 0;
    for (int i = 0; i < movida.Count(); ++i) {
        if (dynamic_cast<const TTituloContado*>(&movida[i]) != nullptr) continue;
        // Number 50 was removed above, so the expected number jumps over it.
        if (numero == 50) ++numero;
        EXPECT_EQ(movida[i].NossoNumero, "nosso numero longo o bastante " + std::to_string(numero));
        // The addresses noted while the list was growing must still be those of the same slips
        // after the removal and the move.
        EXPECT_EQ(movida.IndexOf(enderecos[static_cast<std::size_t>(numero)]), i);
        ++numero;
    }
    EXPECT_EQ(numero, 100);

    TkwTituloList outra;
    outra.Add(modelo);
    outra.Insert(0, std::make_unique<TTituloContado>(destruidos));
    outra = std::move(movida);
    // Move assignment frees what the target held, here one counted slip. Clear then frees the four
    // that came over, which makes five.
    EXPECT_EQ(destruidos, 1);
    EXPECT_EQ(outra.Count(), 103);
    outra.Clear();
    EXPECT_EQ(destruidos, 5);
    // A cleared list can be filled again.
    outra.Add(modelo);
    EXPECT_EQ(outra[0].NossoNumero, modelo.NossoNumero);
}

TEST(TkwTituloList, FindInstanceOfExactOrDerived) {
    TkwTituloList lista;
    lista.Add(TkwTitulo());
    // Insert keeps the object's own type, so the derived slip can be found at position 1.
    lista.Insert(1, std::make_unique<TTituloCondominio>());
    EXPECT_EQ(lista.FindInstanceOf<TTituloCondominio>(true), 1);
    EXPECT_EQ(lista.FindInstanceOf<TkwTitulo>(true), 0);
    // With false a derived object also matches its base type, and the second argument is the
    // position where the search starts. With true the same search finds nothing, since the slip at
    // position 1 is not exactly a TkwTitulo.
    EXPECT_EQ(lista.FindInstanceOf<TkwTitulo>(false, 1), 1);
    EXPECT_EQ(lista.FindInstanceOf<TkwTitulo>(true, 1), -1);
}

}  // namespace
