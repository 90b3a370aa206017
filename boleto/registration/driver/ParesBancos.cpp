// Which request writer and reply reader each bank kind gets. A bank whose pair is not built yet
// keeps its row with no factories, so that the bases stand in and the first call says which
// operation is missing.
#include <array>

#include "boleto/registration/banks/BancoBrasilAPI.h"
#include "boleto/registration/banks/BancoBrasilSOAP.h"
#include "boleto/registration/banks/Caixa.h"
#include "boleto/registration/banks/Credisis.h"
#include "boleto/registration/banks/InterAPI.h"
#include "boleto/registration/banks/Itau.h"
#include "boleto/registration/banks/PenseBank.h"
#include "boleto/registration/banks/SantanderAPI.h"
#include "boleto/registration/banks/SantanderSOAP.h"
#include "boleto/registration/banks/Sicoob.h"
#include "boleto/registration/banks/SicrediECommerce.h"
#include "boleto/registration/banks/SicrediV2.h"
#include "boleto/registration/driver/BoletoWS.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace {

using enum TVuziTipoCobranca;

// Each instantiation has the same signature whatever the bank class, so its address fits the
// CriarEscritor column of the table.
template <class W>
std::unique_ptr<TBoletoWSClass> Escritor(TBoletoWS& ws) {
    return std::make_unique<W>(ws);
}
// The reader's counterpart for CriarLeitor; it takes the component, where a writer takes the
// driver.
template <class R>
std::unique_ptr<TRetornoEnvioClass> Leitor(TVuziBoleto& b) {
    return std::make_unique<R>(b);
}

// Order matters, since ParDoBanco takes the first row that fits: a versioned row must stand before
// the unversioned row of the same bank, or it is never reached. Versions are written in upper case
// because the configured one is raised before comparing. The size must equal the number of rows:
// one row too many does not compile, while one too few leaves a last row whose Versao is null. The
// lookup uses only Tipo and Versao, not the class names.
constexpr std::array<TParBanco, 14> kPares{{
    {cobSantander, "V1", "TBoletoW_Santander_API", "TRetornoEnvio_Santander_API", &Escritor<TBoletoW_Santander_API>,
     &Leitor<TRetornoEnvio_Santander_API>},
    {cobSantander, "", "TBoletoW_Santander", "TRetornoEnvio_Santander", &Escritor<TBoletoW_Santander>,
     &Leitor<TRetornoEnvio_Santander>},
    {cobCaixaEconomica, "", "TBoletoW_Caixa", "TRetornoEnvio_Caixa", &Escritor<TBoletoW_Caixa>,
     &Leitor<TRetornoEnvio_Caixa>},
    {cobItau, "V2", "TBoletoW_Itau_API", "TRetornoEnvio_Itau_API", &Escritor<TBoletoW_Itau_API>,
     &Leitor<TRetornoEnvio_Itau_API>},
    {cobItau, "", "TBoletoW_Itau", "TRetornoEnvio_Itau", &Escritor<TBoletoW_Itau>, &Leitor<TRetornoEnvio_Itau>},
    {cobSicred, "V2", "TBoletoW_Sicredi_APIV2", "TRetornoEnvio_Sicredi_APIV2", &Escritor<TBoletoW_Sicredi_APIV2>,
     &Leitor<TRetornoEnvio_Sicredi_APIV2>},
    {cobSicred, "", "TBoletoW_Sicredi_APIECOMM", "TRetornoEnvio_Sicredi_APIECOMM", &Escritor<TBoletoW_Sicredi_APIECOMM>,
     &Leitor<TRetornoEnvio_Sicredi_APIECOMM>},
    {cobBancoob, "", "TBoletoW_Bancoob", "TRetornoEnvio_Bancoob", &Escritor<TBoletoW_Bancoob>,
     &Leitor<TRetornoEnvio_Bancoob>},
    {cobCrediSIS, "", "TBoletoW_Credisis", "TRetornoEnvio_Credisis", &Escritor<TBoletoW_Credisis>,
     &Leitor<TRetornoEnvio_Credisis>},
    {cobBancoDoBrasilAPI, "", "TBoletoW_BancoBrasil_API", "TRetornoEnvio_BancoBrasil_API",
     &Escritor<TBoletoW_BancoBrasil_API>, &Leitor<TRetornoEnvio_BancoBrasil_API>},
    {cobBancoDoBrasilWS, "", "TBoletoW_BancoBrasil", "TRetornoEnvio_BancoBrasil", &Escritor<TBoletoW_BancoBrasil>,
     &Leitor<TRetornoEnvio_BancoBrasil>},
    {cobBancoInter, "", "TBoletoW_Inter_API", "TRetornoEnvio_Inter_API", &Escritor<TBoletoW_Inter_API>,
     &Leitor<TRetornoEnvio_Inter_API>},
    {cobPenseBankAPI, "", "TBoletoW_PenseBank_API", "TRetornoEnvio_PenseBank_API", &Escritor<TBoletoW_PenseBank_API>,
     &Leitor<TRetornoEnvio_PenseBank_API>},
    {cobNenhum, "", "TBoletoWSClass", "TRetornoEnvioClass", nullptr, nullptr},
}};

}  // namespace

// For cobItau, "v2" becomes "V2" and finds the API row, while "" or "V1" passes over it to the
// unversioned row. The pointer refers to the static table, so it stays valid and the caller must
// not free it.
const TParBanco* ParDoBanco(TVuziTipoCobranca tipo, const std::string& versaoDF) {
    // The table's cobNenhum row is therefore not handed out; the caller gets nullptr and uses the
    // base classes.
    if (tipo == cobNenhum) return nullptr;
    const std::string versao = platform::text::upper(versaoDF);
    for (const TParBanco& p : kPares) {
        if (p.Tipo != tipo) continue;
        // A versioned row needs its exact version; the unversioned row of the bank is the default.
        if (p.Versao[0] == '\0' || versao == p.Versao) return &p;
    }
    // Reached for a kind without a row; DefinirBanco then installs the bases, whose first
    // unsupported call raises the error.
    return nullptr;
}

}  // namespace boleto::registro
