/*
 * Holds the table that ties a bank code to its slip rules, file unit, engine kinds and online
 * registration, and the lookups over it. The table is a compile-time constant that stores factory
 * function pointers, so no bank object exists until a caller runs the Regra or Arquivos of an
 * entry. Control enters by bank code through a binary search, or by engine kind through a scan of
 * the bit masks. Both lookups hand out pointers into the same static table. The binary search
 * relies on the entries being in code order, which the compiler checks.
 */
#include "boleto/bancos/Bancos.h"

#include "boleto/bancos/kwCob001.h"
#include "boleto/bancos/kwCob021.h"
#include "boleto/bancos/kwCob033.h"
#include "boleto/bancos/kwCob041.h"
#include "boleto/bancos/kwCob085.h"
#include "boleto/bancos/kwCob091.h"
#include "boleto/bancos/kwCob104.h"
#include "boleto/bancos/kwCob133.h"
#include "boleto/bancos/kwCob136.h"
#include "boleto/bancos/kwCob237.h"
#include "boleto/bancos/kwCob275.h"
#include "boleto/bancos/kwCob291.h"
#include "boleto/bancos/kwCob320.h"
#include "boleto/bancos/kwCob341.h"
#include "boleto/bancos/kwCob353.h"
#include "boleto/bancos/kwCob356.h"
#include "boleto/bancos/kwCob389.h"
#include "boleto/bancos/kwCob394.h"
#include "boleto/bancos/kwCob399.h"
#include "boleto/bancos/kwCob409.h"
#include "boleto/bancos/kwCob422.h"
#include "boleto/bancos/kwCob479.h"
#include "boleto/bancos/kwCob745.h"
#include "boleto/bancos/kwCob748.h"
#include "boleto/bancos/kwCob756.h"
#include "boleto/bancos/kwCobSemArquivos.h"
#include "boleto/bancos/kwBancosNotacao.h"
#include "foundation/CamposFixos.h"

#include <algorithm>
#include <iterator>

namespace boleto::bancos {

// These two are real functions, not null pointers, so code that walks the table can call the
// factory of any entry without testing the pointer. What must be tested is the returned object:
// Banco da Amazonia (3) gives null for both its slips and its files.
std::unique_ptr<TkwRegraBanco> SemBoletos() { return nullptr; }
std::unique_ptr<TkwBancoCobranca> SemArquivos() { return nullptr; }

namespace {

using enum TVuziTipoCobranca;
// Tipos and BancoDoTipo shift a 64-bit one by the number of the kind. Shifting by 64 or more is
// undefined in C++, so growing the enumeration past this limit needs a wider mask in TBanco, not
// just a larger number here.
static_assert(registro::kTotalTiposCobranca <= 64, "the engine's kinds of a bank are bits of one word");

// Turns a file class into a plain function whose address fits TFabricaArquivos, which lets the
// constexpr table name classes without building them. The class must be default constructible and
// derive from TkwBancoCobranca.
template <class C>
std::unique_ptr<TkwBancoCobranca> Arquivos() {
    // The pointer converts to the base type on return, so the object is later destroyed through
    // TkwBancoCobranca.
    return std::make_unique<C>();
}

// One entry per bank code, in code order: code, name, slip rules, files, the engine's kind of an
// account, the engine's kinds of the bank, online registration, the bank whose slips the code prints.
// clang-format off
constexpr TBanco kBancos[] = {
    {1, "Banco do Brasil", regras::Regra001, Arquivos<TkwBanco001>, Cobranca(cobBancoDoBrasil),
     Tipos(cobBancoDoBrasil, cobBancoDoBrasilSICOOB, cobBancoDoBrasilAPI, cobBancoDoBrasilWS, cobPenseBankAPI), RegistroOnline(cobBancoDoBrasilAPI), 0},
    {3, "Banco da Amazonia", SemBoletos, SemArquivos, Cobranca(cobBancoDaAmazonia),
     Tipos(cobBancoDaAmazonia), kSemRegistroOnline, 0},
    {4, "Banco do Nordeste", SemBoletos, SemArquivos, Cobranca(cobBancoDoNordeste),
     Tipos(cobBancoDoNordeste), kSemRegistroOnline, 0},
    {8, "Santander", SemBoletos, SemArquivos, Cobranca(cobSantander),
     0, kSemRegistroOnline, 353},
    {21, "Banestes", regras::Regra021, Arquivos<TkwBanco021>, Cobranca(cobBanestes),
     Tipos(cobBanestes), kSemRegistroOnline, 0},
    {25, "Banco Alfa", SemBoletos, SemArquivos, Cobranca(cobBancoAlfa),
     Tipos(cobBancoAlfa), kSemRegistroOnline, 0},
    {33, "Santander", regras::Regra033, Arquivos<TkwBanco033>, Cobranca(cobSantander),
     Tipos(cobSantander, cobBancoSofisaSantander), RegistroOnline(cobSantander, "V1"), 353},
    {38, "BANESTADO", regras::Regra038, Arquivos<TkwBanco038>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {41, "Banrisul", regras::Regra041, Arquivos<TkwBanco041>, Cobranca(cobBanrisul),
     Tipos(cobBanrisul), kSemRegistroOnline, 0},
    {47, "Banese", SemBoletos, SemArquivos, Cobranca(cobBanese),
     Tipos(cobBanese), kSemRegistroOnline, 0},
    {70, "BRB", SemBoletos, SemArquivos, Cobranca(cobBRB),
     Tipos(cobBRB), kSemRegistroOnline, 0},
    {77, "Banco Inter", SemBoletos, SemArquivos, Cobranca(cobBancoInter),
     Tipos(cobBancoInter), RegistroOnline(cobBancoInter), 0},
    {84, "Uniprime Norte do Parana", SemBoletos, SemArquivos, Cobranca(cobUniprimeNortePR),
     Tipos(cobUniprimeNortePR), kSemRegistroOnline, 0},
    {85, "Ailos", regras::Regra085, Arquivos<TkwBanco085>, Cobranca(cobBancoCECRED),
     Tipos(cobBancoCECRED), kSemRegistroOnline, 0},
    {91, "Unicred", regras::Regra091, Arquivos<TkwBanco091>, Cobranca(cobUnicredRS),
     Tipos(cobUnicredRS), kSemRegistroOnline, 0},
    {97, "Credisis", SemBoletos, SemArquivos, Cobranca(cobCrediSIS),
     Tipos(cobCrediSIS), kSemRegistroOnline, 0},
    {99, "Uniprime", SemBoletos, SemArquivos, Cobranca(cobUniprime),
     Tipos(cobUniprime), kSemRegistroOnline, 0},
    {104, "Caixa Economica Federal", regras::Regra104, Arquivos<TkwBanco104>, Cobranca(cobCaixaEconomica),
     Tipos(cobCaixaEconomica, cobCaixaSicob), RegistroOnline(cobCaixaEconomica), 0},
    {133, "Cresol", regras::Regra133, Arquivos<TkwBanco133>, Cobranca(cobBancoCresol),
     Tipos(cobBancoCresol), kSemRegistroOnline, 0},
    {136, "Unicred", regras::Regra136, Arquivos<TkwBanco136>, Cobranca(cobUnicredES),
     Tipos(cobUnicredES), kSemRegistroOnline, 0},
    {151, "Nossa Caixa", regras::Regra151, Arquivos<TkwBanco151>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {174, "Pefisa", SemBoletos, SemArquivos, Cobranca(cobBancoPefisa),
     Tipos(cobBancoPefisa), kSemRegistroOnline, 0},
    {208, "Banco BTG Pactual", SemBoletos, SemArquivos, Cobranca(cobBTGPactual),
     Tipos(cobBTGPactual), kSemRegistroOnline, 0},
    {212, "Banco Original", SemBoletos, SemArquivos, Cobranca(cobBancoOriginal),
     Tipos(cobBancoOriginal), kSemRegistroOnline, 0},
    {218, "Banco BS2", SemBoletos, SemArquivos, Cobranca(cobBS2),
     Tipos(cobBS2), kSemRegistroOnline, 0},
    {224, "Banco Fibra", SemBoletos, SemArquivos, Cobranca(cobBancoFibra),
     Tipos(cobBancoFibra), kSemRegistroOnline, 0},
    {237, "Bradesco", regras::Regra237, Arquivos<TkwBanco237>, Cobranca(cobBradesco),
     Tipos(cobBradesco, cobBicBanco, cobBradescoSICOOB, cobSafraBradesco, cobBancoCresolSCRS, cobBancoPineBradesco, cobUnicredSC, cobBancoAthenaBradesco), kSemRegistroOnline, 0},
    {244, "Banco Cidade", regras::Regra244, Arquivos<TkwBanco244>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {246, "Banco ABC Brasil", SemBoletos, SemArquivos, Cobranca(cobBancoABCBrasil),
     Tipos(cobBancoABCBrasil), kSemRegistroOnline, 0},
    {274, "Money Plus", SemBoletos, SemArquivos, Cobranca(cobMoneyPlus),
     Tipos(cobMoneyPlus), kSemRegistroOnline, 0},
    {275, "Banco Real S.A.", regras::Regra275, Arquivos<TkwBanco275>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {291, "BCN", regras::Regra291, Arquivos<TkwBanco291>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {320, "BICBANCO", regras::Regra320, Arquivos<TkwBanco320>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {329, "QI Tech SCD", SemBoletos, SemArquivos, Cobranca(cobBancoQITechSCD),
     Tipos(cobBancoQITechSCD), kSemRegistroOnline, 0},
    {336, "Banco C6", SemBoletos, SemArquivos, Cobranca(cobBancoC6),
     Tipos(cobBancoC6), kSemRegistroOnline, 0},
    {341, "Banco Itau", regras::Regra341, Arquivos<TkwBanco341>, Cobranca(cobItau),
     Tipos(cobItau), RegistroOnline(cobItau, "V2"), 0},
    {347, "SUDAMERIS", regras::Regra347, Arquivos<TkwBanco347>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {353, "Banco Santander", regras::Regra353, Arquivos<TkwBanco353>, Cobranca(cobSantander),
     0, kSemRegistroOnline, 0},
    {356, "BANCO REAL", regras::Regra356, Arquivos<TkwBanco356>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {389, "Banco Mercantil", regras::Regra389, Arquivos<TkwBanco389>, Cobranca(cobBancoMercantil),
     Tipos(cobBancoMercantil), kSemRegistroOnline, 0},
    {394, "BMC", regras::Regra394, Arquivos<TkwBanco394>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {399, "HSBC", regras::Regra399, Arquivos<TkwBanco399>, Cobranca(cobHSBC),
     Tipos(cobHSBC), kSemRegistroOnline, 0},
    {409, "UNIBANCO", regras::Regra409, Arquivos<TkwBanco409>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {422, "Banco Safra", regras::Regra422, Arquivos<TkwBanco422>, Cobranca(cobBancoSafra),
     Tipos(cobBancoSafra), kSemRegistroOnline, 0},
    {479, "Bank Boston", regras::Regra479, Arquivos<TkwBanco479>, kSemCobranca,
     0, kSemRegistroOnline, 0},
    {604, "Banco Industrial do Brasil", SemBoletos, SemArquivos, Cobranca(cobBancoIndustrialBrasil),
     Tipos(cobBancoIndustrialBrasil), kSemRegistroOnline, 0},
    {633, "Banco Rendimento", SemBoletos, SemArquivos, Cobranca(cobBancoRendimento),
     Tipos(cobBancoRendimento), kSemRegistroOnline, 0},
    {637, "Banco Sofisa", SemBoletos, SemArquivos, CobrancaPorCarteira(109, cobBancoSofisaItau, cobBancoSofisaSantander),
     Tipos(cobBancoSofisaItau), kSemRegistroOnline, 0},
    {643, "Banco Pine", SemBoletos, SemArquivos, CobrancaPorCarteira(9, cobBancoPineBradesco, cobBancoPine),
     Tipos(cobBancoPine), kSemRegistroOnline, 0},
    {655, "Banco Votorantim", SemBoletos, SemArquivos, Cobranca(cobBancoVotorantim),
     Tipos(cobBancoVotorantim), kSemRegistroOnline, 0},
    {707, "Banco Daycoval", SemBoletos, SemArquivos, Cobranca(cobDaycoval),
     Tipos(cobDaycoval), kSemRegistroOnline, 0},
    {745, "Citibank", regras::Regra745, Arquivos<TkwBanco745>, Cobranca(cobCitiBank),
     Tipos(cobCitiBank), kSemRegistroOnline, 0},
    {748, "Sicredi", regras::Regra748, Arquivos<TkwBanco748>, Cobranca(cobSicred),
     Tipos(cobSicred), RegistroOnline(cobSicred, "V2"), 0},
    {756, "Sicoob", regras::Regra756, Arquivos<TkwBanco756>, Cobranca(cobBancoob),
     Tipos(cobBancoob), RegistroOnline(cobBancoob), 0},
};
// clang-format on
static_assert(std::is_sorted(std::begin(kBancos), std::end(kBancos),
                             [](const TBanco& a, const TBanco& b) { return a.Numero < b.Numero; }));

}  // namespace

// The span covers a static array, so it and the addresses of its entries stay valid for the whole
// run and need no copy or release.
std::span<const TBanco> Bancos() { return kBancos; }

// Finds an entry by code, and the result is owned by the table. Codes have to be distinct as well
// as ordered: the sort check accepts equal neighbours, and the search would then reach just the
// first of them.
const TBanco* BancoDoNumero(int numero) {
    const auto* fim = std::end(kBancos);
    // Stops at the first entry whose code is not below the number. For 237 that is Bradesco
    // itself, for 5 it is the entry of code 8, and for 999 it is the end of the table.
    const auto* b =
        std::lower_bound(std::begin(kBancos), fim, numero, [](const TBanco& banco, int n) { return banco.Numero < n; });
    // The end test comes first because the end must not be dereferenced. The equality test then
    // rejects a near miss, so 5 gives nullptr and not the entry of 8.
    return b != fim && b->Numero == numero ? b : nullptr;
}

// Goes from an engine kind back to its bank through TiposMotor, not through the Cobranca part, and
// the two can differ. Codes 8, 33 and 353 all register titles as cobSantander, but only 33 lists
// it in its mask, so 33 is the answer. Likewise cobBancoSofisaSantander, which code 637 uses
// outside wallet 109, leads to 33, while cobBancoSofisaItau leads to 637.
const TBanco* BancoDoTipo(TVuziTipoCobranca tipo) {
    // Leaves before the shift, so the value for no kind is never turned into a bit that could
    // match a mask.
    if (tipo == cobNenhum) return nullptr;
    // The one is widened to 64 bits before shifting. A plain int would overflow for the higher
    // kinds, and the bit has to be built exactly as Tipos builds the masks.
    const std::uint64_t bit = std::uint64_t{1} << static_cast<int>(tipo);
    for (const TBanco& b : kBancos)
        if (b.TiposMotor & bit) return &b;
    // Reached when no mask holds the kind. Entries with a mask of 0, such as 38 or 353, can never
    // be found this way, only by their code.
    return nullptr;
}

// Code 1 gives TkwBanco001 and code 237 gives TkwBanco237. The registry is not consulted, so a
// code without an entry gets a name too. The rule classes pass the same text as a literal to their
// constructors, so a change of this format has to be made there as well.
std::string NomeClasseBanco(int numero) { return "TkwBanco" + quenzo::N(numero, 3); }

}  // namespace boleto::bancos
