#include "boleto/registration/core/Banco.h"

#include "boleto/bancos/Bancos.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/Text.h"

namespace boleto::registro {

std::unique_ptr<TVuziBancoClass> CriarBancoClass(TVuziTipoCobranca K, TVuziBanco& front) {
    if (auto proprio = CriarBancoProprio(K, front)) return proprio;
    auto b = std::make_unique<TVuziBancoClass>(front);
    if (const bancos::TBanco* banco = bancos::BancoDoTipo(K)) {
        b->Numero = banco->Numero;
        b->Nome = std::string(banco->Nome);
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
