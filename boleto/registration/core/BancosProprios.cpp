// The bank rules the registration pairs need of Banco do Brasil, Sicoob, Sicredi, Itaú, Inter,
// Santander, PenseBank and Credisis: nosso número sizes, the field the web services take and its check
// digit; and what Bradesco's return files say. Every other operation keeps the neutral rules.
#include <memory>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/bancos/kwBancosNotacao.h"
#include "boleto/bancos/kwCob237.h"
#include "boleto/remittance/kwCobCampos.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace {

// Banco do Brasil: the nosso número is the agreement followed by the sequence, its size set by the
// agreement's length; the collection API takes it as "000" + 7-digit agreement + 10 digits.
class TVuziBancoBrasil final : public TVuziBancoClass {
public:
    TVuziBancoBrasil(TVuziBanco& front, bool api) : TVuziBancoClass(front), api_(api) {
        Numero = 1;
        Digito = 9;
        Nome = "Banco do Brasil";
        TamanhoCarteira = 2;
        TamanhoMaximoNossoNum = 10;
        CodigosMoraAceitos = "123";
    }
    int CalcularTamMaximoNossoNumero(const std::string&, const std::string&, const std::string& Convenio) override {
        const std::string c = SoDigitos(Convenio.empty() ? VUZiBoleto().Cedente().Convenio : Convenio);
        if (c.size() == 7) return 10;
        if (c.size() == 6) return 5;
        if (!c.empty() && c.size() <= 4) return 7;
        return 11;
    }
    std::string MontarCampoNossoNumero(const TVuziTitulo& T) override {
        const std::string c = SoDigitos(VUZiBoleto().Cedente().Convenio);
        const std::string nn = SoDigitos(T.NossoNumero());
        if (c.size() == 7) return (api_ ? "000" : "") + c + NDigitado(nn, 10);
        if (c.size() == 6) return c + NDigitado(nn, 5);
        if (!c.empty() && c.size() <= 4) return NDigitado(c, 4) + NDigitado(nn, 7);
        return NDigitado(nn, 11);
    }

private:
    bool api_;
};

// Sicoob: a seven-digit sequence; its digit by weights 3, 1, 9, 7 over agency, beneficiary code
// (ten digits with its own digit) and sequence.
class TVuziBancoob final : public TVuziBancoClass {
public:
    explicit TVuziBancoob(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 756;
        Nome = "Sicoob";
        TamanhoCarteira = 1;
        TamanhoMaximoNossoNum = 7;
        CodigosMoraAceitos = "0123";
    }
    std::string CalcularDigitoVerificador(const TVuziTitulo& T) override {
        const TVuziCedente& c = VUZiBoleto().Cedente();
        return regras::CalcularDigitoSicoob(NDigitado(SoDigitos(c.Agencia()), 4) +
                                            NDigitado(SoDigitos(c.CodigoCedente), 10) +
                                            NDigitado(SoDigitos(T.NossoNumero()), 7));
    }
};

// Sicredi: the nosso número is kept whole, its own digit as ninth character (year, generator byte,
// sequence and digit), as the slips store it.
class TVuziBancoSicredi final : public TVuziBancoClass {
public:
    explicit TVuziBancoSicredi(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 748;
        Nome = "Sicredi";
        TamanhoCarteira = 1;
        TamanhoMaximoNossoNum = 9;
        CodigosMoraAceitos = "AB";
    }
};

// Itaú: five-digit account, three-digit wallet, eight-digit nosso número and its DAC (the slips'
// rule, which the wallet chooses); the interest codes of the cash-management API (90, 91, 93, 05) and
// of the registration gateway (1, 2, 3, 5).
class TVuziBancoItau final : public TVuziBancoClass {
public:
    explicit TVuziBancoItau(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 341;
        Nome = "Banco Itau";
        TamanhoConta = 5;
        TamanhoCarteira = 3;
        TamanhoMaximoNossoNum = 8;
        CodigosMoraAceitos = "1235,90,91,93,05";
    }
    std::string CalcularDigitoVerificador(const TVuziTitulo& T) override {
        const TVuziCedente& c = VUZiBoleto().Cedente();
        return regras::DacNossoNumeroItau(SoDigitos(c.Agencia()), SoDigitos(c.Conta()), SoDigitos(T.Carteira()),
                                          SoDigitos(T.NossoNumero()));
    }
};

// Inter: the API takes an eleven-digit nosso número; interest codes 1 (per day), 2 (monthly rate),
// 3 (exempt).
class TVuziBancoInter final : public TVuziBancoClass {
public:
    explicit TVuziBancoInter(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 77;
        Nome = "Banco Inter";
        TamanhoMaximoNossoNum = 11;
        CodigosMoraAceitos = "123";
    }
};

// Santander: a twelve-digit sequence and its modulo-11 digit (weights 2 to 9), the thirteen
// characters the slips print; wallet "101"; interest codes 1 (per day), 2 (monthly rate), 3 (exempt).
class TVuziBancoSantander final : public TVuziBancoClass {
public:
    explicit TVuziBancoSantander(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 33;
        Digito = 7;
        Nome = "Santander";
        TamanhoCarteira = 3;
        TamanhoMaximoNossoNum = 12;
        CodigosMoraAceitos = "123";
    }
    std::string CalcularDigitoVerificador(const TVuziTitulo& T) override {
        return regras::M11(NDigitado(SoDigitos(T.NossoNumero()), 12), 9);
    }
    std::string MontarCampoNossoNumero(const TVuziTitulo& T) override {
        return NDigitado(SoDigitos(T.NossoNumero()), 12) + CalcularDigitoVerificador(T);
    }
};

// PenseBank: the bank front's number and name; its service takes the nosso número as given.
class TVuziBancoPenseBank final : public TVuziBancoClass {
public:
    explicit TVuziBancoPenseBank(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 1;
        Nome = "PenseBank";
    }
};

// Credisis: the SOAP service takes a six-digit nosso número (the writer adds the agreement and branch).
class TVuziBancoCredisis final : public TVuziBancoClass {
public:
    explicit TVuziBancoCredisis(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 97;
        Nome = "Credisis";
        TamanhoMaximoNossoNum = 6;
    }
};

// Bradesco: a two-digit wallet and an eleven-digit nosso número, its digit (weights 2 to 7 over
// wallet and number, "P" for remainder 1) after it in the files; in the CNAB 400 return the account
// is seven digits and its digit, and the occurrence codes are the bank's own (FEBRABAN's in CNAB 240),
// read by the tables of the bank's file unit. Pine's titles in Bradesco's wallet 09 are Bradesco's
// titles: their slips and returns are the bank's own.
class TVuziBancoBradesco final : public TVuziBancoClass {
public:
    explicit TVuziBancoBradesco(TVuziBanco& front) : TVuziBancoClass(front) {
        Numero = 237;
        Digito = 2;
        Nome = "Bradesco";
        TamanhoCarteira = 2;
        TamanhoMaximoNossoNum = 11;
    }
    std::string CalcularDigitoVerificador(const TVuziTitulo& T) override {
        return regras::DigitoModulo11P(NDigitado(SoDigitos(T.Carteira()), 2) +
                                       NDigitado(SoDigitos(T.NossoNumero()), 11));
    }
    int DefineTamanhoContaRetorno() override { return 7; }
    TVuziTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override {
        return TipoOcorrenciaDaCobranca(TipoDoCodigo(CodOcorrencia));
    }
    // The first code of the kind, and the bank's text of it.
    std::string TipoOcorrenciaToCod(TVuziTipoOcorrencia t) override {
        const int c = CodigoDoTipo(t);
        return c == 0 ? std::string() : cnab::DoisDigitos(c);
    }
    std::string TipoOcorrenciaToDescricao(TVuziTipoOcorrencia t) override {
        return std::string(TkwBanco237::TextoOcorrencia(CodigoDoTipo(t)));
    }

private:
    TTipoOcorrencia TipoDoCodigo(int c) const {
        return VUZiBoleto().LayoutRemessa == TVuziLayoutRemessa::c240 ? cnab::TipoOcorrenciaFebraban240(c)
                                                                      : TkwBanco237::TipoOcorrencia400(c);
    }
    // 0 for a kind no code gives (a code outside the tables reads as other occurrences).
    int CodigoDoTipo(TVuziTipoOcorrencia t) const {
        if (t == TVuziTipoOcorrencia::toRetornoOutrasOcorrencias) return 0;
        for (int c = 1; c < 100; ++c)
            if (TipoOcorrenciaDaCobranca(TipoDoCodigo(c)) == t) return c;
        return 0;
    }
};

}  // namespace

std::unique_ptr<TVuziBancoClass> CriarBancoProprio(TVuziTipoCobranca K, TVuziBanco& front) {
    using enum TVuziTipoCobranca;
    switch (K) {
        case cobBancoDoBrasil:
        case cobBancoDoBrasilWS: return std::make_unique<TVuziBancoBrasil>(front, false);
        case cobBancoDoBrasilAPI: return std::make_unique<TVuziBancoBrasil>(front, true);
        case cobBancoob: return std::make_unique<TVuziBancoob>(front);
        case cobSicred: return std::make_unique<TVuziBancoSicredi>(front);
        case cobItau: return std::make_unique<TVuziBancoItau>(front);
        case cobBancoInter: return std::make_unique<TVuziBancoInter>(front);
        case cobSantander: return std::make_unique<TVuziBancoSantander>(front);
        case cobPenseBankAPI: return std::make_unique<TVuziBancoPenseBank>(front);
        case cobCrediSIS: return std::make_unique<TVuziBancoCredisis>(front);
        case cobBradesco:
        case cobBancoPineBradesco:
        case cobBancoAthenaBradesco: return std::make_unique<TVuziBancoBradesco>(front);
        default: return nullptr;
    }
}

}  // namespace boleto::registro
