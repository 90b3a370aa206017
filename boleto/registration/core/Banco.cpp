#include "boleto/registration/core/Banco.h"

#include "boleto/registration/core/Texto.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace {

// Number and name of the bank each kind stands for.
struct TBancoDaCobranca {
    int numero;
    const char* nome;
};

// clang-format off
constexpr TBancoDaCobranca kBancos[kTotalTiposCobranca] = {
    {0, "Não definido"},          {1, "Banco do Brasil"},      {33, "Santander"},
    {104, "Caixa Economica Federal"}, {104, "Caixa Economica Federal"}, {237, "Bradesco"},
    {341, "Banco Itau"},          {389, "Banco Mercantil"},    {748, "Sicredi"},
    {756, "Sicoob"},              {41, "Banrisul"},            {21, "Banestes"},
    {399, "HSBC"},                {4, "Banco do Nordeste"},    {70, "BRB"},
    {237, "Bradesco"},            {237, "Bradesco"},           {422, "Banco Safra"},
    {237, "Bradesco"},            {85, "Ailos"},               {3, "Banco da Amazonia"},
    {1, "Banco do Brasil"},       {99, "Uniprime"},            {91, "Unicred"},
    {47, "Banese"},               {97, "Credisis"},            {136, "Unicred"},
    {237, "Bradesco"},            {745, "Citibank"},           {246, "Banco ABC Brasil"},
    {707, "Banco Daycoval"},      {84, "Uniprime Norte do Parana"}, {643, "Banco Pine"},
    {237, "Bradesco"},            {237, "Bradesco"},           {25, "Banco Alfa"},
    {1, "Banco do Brasil"},       {1, "Banco do Brasil"},      {133, "Cresol"},
    {274, "Money Plus"},          {336, "Banco C6"},           {633, "Banco Rendimento"},
    {77, "Banco Inter"},          {33, "Santander"},           {218, "Banco BS2"},
    {1, "Banco do Brasil"},       {208, "Banco BTG Pactual"},  {212, "Banco Original"},
    {655, "Banco Votorantim"},    {174, "Pefisa"},             {224, "Banco Fibra"},
    {637, "Banco Sofisa"},        {604, "Banco Industrial do Brasil"}, {237, "Bradesco"},
    {329, "QI Tech SCD"},
};
// clang-format on

}  // namespace

std::unique_ptr<TVuziBancoClass> CriarBancoClass(TVuziTipoCobranca K, TVuziBanco& front) {
    if (auto proprio = CriarBancoProprio(K, front)) return proprio;
    auto b = std::make_unique<TVuziBancoClass>(front);
    const auto i = static_cast<std::size_t>(K);
    if (K != TVuziTipoCobranca::cobNenhum && i < std::size(kBancos)) {
        b->Numero = kBancos[i].numero;
        b->Nome = kBancos[i].nome;
    }
    return b;
}

TVuziBanco::TVuziBanco(TVuziBoleto& AOwner) : FBoleto(AOwner), FBancoClass(std::make_unique<TVuziBancoClass>(*this)) {}

void TVuziBanco::SetTipoCobranca(TVuziTipoCobranca K) {
    if (K == FTipoCobranca) return;
    if (FLocalPagamento == FBancoClass->GetLocalPagamento()) FLocalPagamento.clear();
    FBancoClass.reset();
    FBancoClass = CriarBancoClass(K, *this);
    FTipoCobranca = K;
}

std::string TVuziBanco::LocalPagamento() {
    if (FLocalPagamento.empty()) FLocalPagamento = FBancoClass->GetLocalPagamento();
    return FLocalPagamento;
}

void TVuziBanco::SetLocalPagamento(const std::string& v) { FLocalPagamento = platform::text::trimRight(v); }

std::string TVuziBanco::ConverterCodigoBarrasITF25ParaLinhaDigitavel(const std::string& CodigoBarras) {
    return SoDigitos(FBancoClass->MontarLinhaDigitavel(CodigoBarras, nullptr));
}

}  // namespace boleto::registro
