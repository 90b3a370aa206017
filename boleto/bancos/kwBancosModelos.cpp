// Banks whose rules follow one of four shared templates, and banks with short rules of their own.
#include "boleto/bancos/kwBancosNotacao.h"

#include "platform/core/CheckDigit.h"
#include "platform/core/Exception.h"

#include <array>

namespace boleto::regras {

namespace {

using enum TEspecieDocumento;

// Template A: Citibank, Unibanco, BMC, BicBanco.
class TkwModeloA : public TkwBancoNomeado {
public:
    using TkwBancoNomeado::TkwBancoNomeado;
    // The digit is taken over 14 positions, while the barcode and the printed number use 15. Keep
    // the widths apart when changing one of them.
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11(N(t.NossoNumero, 14), 9); }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // The free field of the barcode has 25 positions, here 1 + 7 + 2 + 15. The beneficiary
        // code and its digit are joined before they are fitted to a width, so code 12345 with
        // digit 6 enters as the number 123456 in seven positions.
        return "5" + N(Ced(t) + DigCed(t), 7) + "00" + N(t.NossoNumero, 15);
    }
    // All four output strings are overwritten, so nothing the caller left in them survives.
    // Clearing especie makes the slip show no document kind for the banks of this template.
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = Ag(t) + "/" + Ced(t);
        nosso = N(t.NossoNumero, 15) + "-" + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 3);
        especie.clear();
    }
};

// Template B: BCN and Banespa.
class TkwModeloB : public TkwBancoNomeado {
public:
    using TkwBancoNomeado::TkwBancoNomeado;
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11(N(t.NossoNumero, 7), 9); }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // Adds up to 25 positions: 3 + 7 + 13 and the two closing constants. The beneficiary code
        // takes seven positions here but six in the printed form, and the check digit of the nosso
        // número does not enter the field.
        return N(Ag(t), 3) + N(Ced(t), 7) + N(t.NossoNumero, 13) + "1" + "7";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 3) + "/" + N(Ced(t), 6) + "-" + DigCed(t);
        nosso = N(t.NossoNumero, 7) + "-" + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 3);
        especie.clear();
    }
};

// Template C: the display with dots of Sudameris, Banco Cidade and Nossa Caixa.
class TkwModeloC : public TkwBancoNomeado {
public:
    using TkwBancoNomeado::TkwBancoNomeado;
    // Fixes the layout and leaves the digit and the document kind to the derived class: both calls
    // are virtual. Each bank of this template therefore has to supply CalcularDigitoNossoNumero
    // and Especie before this can run.
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + "." + N(Ced(t), 11) + "." + DigCed(t);
        nosso = N(t.NossoNumero, 10) + "." + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 2);
        especie = Especie(t.EspecieDocumento);
    }

protected:
    virtual std::string Especie(TEspecieDocumento e) const = 0;
};

class TkwBanco347 final : public TkwModeloC {
public:
    TkwBanco347() : TkwModeloC("TkwBanco347", "SUDAMERIS") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // The wallet is part of the sum, so the same nosso número can get another digit in another
        // wallet.
        return M11(N(t.Carteira, 2) + N(t.NossoNumero, 6), 9);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // 3 + 8 + 9 positions and five zeros fill the 25. Neither the wallet nor the check digit
        // is carried in the barcode.
        return N(Ag(t), 3) + N(Ced(t), 8) + N(t.NossoNumero, 9) + "00000";
    }

    // clang-format off
protected:
    std::string Especie(TEspecieDocumento e) const override {
        // Kinds that share a code need a row each. One that has no row, such as edDuplicataRural,
        // prints as an empty text.
        return EspecieNaTabela(e, {{edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"},
                                   {edDuplicataServico, "08"}, {edDuplicataServicoIndicacao, "08"},
                                   {edNotaSeguro, "03"}, {edRecibo, "05"}});
    }
    // clang-format on
};

class TkwBanco244 final : public TkwModeloC {
public:
    TkwBanco244() : TkwModeloC("TkwBanco244", "Banco Cidade") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11(N(t.NossoNumero, 6), 7); }
    // Both branches start with the same 12 positions (3 + 6 + 1 + 2) and must add 13 more: either
    // SeuNumero in 13, or the nosso número in 9, its digit and three zeros. A change to the common
    // part shifts both.
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        const std::string inicio = N(Ag(t), 3) + N(Ced(t), 6) + N(DigCed(t), 1) + N(t.Carteira, 2);
        // Carteira 80 carries the beneficiary's own number in place of the nosso número.
        if (N(t.Carteira, 2) == "80") return inicio + N(t.SeuNumero, 13);
        return inicio + N(t.NossoNumero, 9) + N(CalcularDigitoNossoNumero(t), 1) + "000";
    }

    // clang-format off
protected:
    std::string Especie(TEspecieDocumento e) const override {
        // Differs from the Sudameris table: service trade bills get "01" here, not "08", and rural
        // ones have a row.
        return EspecieNaTabela(e, {{edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"},
                                   {edDuplicataRural, "01"}, {edDuplicataServico, "01"},
                                   {edDuplicataServicoIndicacao, "01"}, {edNotaPromissoria, "02"},
                                   {edNotaPromissoriaRural, "02"}, {edNotaSeguro, "03"}, {edRecibo, "05"}});
    }
    // clang-format on
};

class TkwBanco151 final : public TkwModeloC {
public:
    TkwBanco151() : TkwModeloC("TkwBanco151", "Nossa Caixa") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // One weight for each of the 23 positions built below: agency 4, account 9, account digit
        // 1, nosso número 9. The cycle 3, 1, 9, 7 breaks off after the fourteenth weight and
        // starts again at 3, exactly where the nosso número begins, so the list can't be replaced
        // by a plain repeating one.
        static constexpr std::array kPesos = {3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 3, 1, 9, 7, 3, 1, 9, 7, 3};
        const std::string s = N(Ag(t), 4) + N(Conta(t), 9) + N(DigConta(t), 1) + N(t.NossoNumero, 9);
        // The weights are laid from the left and used once, so the string has to keep its 23
        // positions: one character more or less would pair digits with the wrong weights.
        return platform::checkDigit(
            s, {.modulus = 10, .weights = kPesos, .repeatList = false, .from = platform::CheckDigitRule::From::left});
    }
    // Throws for every title, so no barcode can be built for this bank. The check digit and the
    // printed fields still work, and callers that need the free field must be ready for the
    // exception.
    std::string GetCampoLivreCodigoBarra(const TkwTitulo&) const override {
        throw platform::Exception("Geração de boleto bancário não está disponível para o banco 151 - Nossa Caixa");
    }

    // clang-format off
protected:
    std::string Especie(TEspecieDocumento e) const override {
        return EspecieNaTabela(
            e, {{edAluguel, "AL"}, {edApoliceSeguro, "AP"}, {edContribuicaoConfederativa, "CC"},
                {edDuplicataMercantil, "DM"}, {edDuplicataRural, "DR"}, {edDuplicataServico, "DS"},
                {edFatura, "FT"}, {edLetraCambio, "LC"}, {edNotaDebito, "ND"}, {edNotaPromissoria, "NP"},
                {edNotaPromissoriaRural, "NPR"}, {edNotaSeguro, "NS"}, {edRecibo, "RC"},
                {edTriplicataMercantil, "TM"}, {edTriplicataServico, "TS"}});
    }
    // clang-format on
};

// Nosso número of Bradesco's rules: 11 characters.
std::string N11(const TkwTitulo& t) { return t.NossoNumero.size() < 12 ? N(t.NossoNumero, 11) : Z(t.NossoNumero, 11); }

// Template D: Bradesco and Cresol.
class TkwModeloD : public TkwBancoNomeado {
public:
    using TkwBancoNomeado::TkwBancoNomeado;
    // Wallet and number go into the sum as 2 + 11 characters. The barcode and the printed number
    // take the number from N11 too, so the three agree even when the stored number is longer than
    // 11.
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        return DigitoModulo11P(N(t.Carteira, 2) + N11(t));
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // 4 + 2 + 11 + 7 and a closing zero make the 25 positions. The check digit is printed on
        // the slip but is not part of the field.
        return N(Ag(t), 4) + N(t.Carteira, 2) + N11(t) + N(Conta(t), 7) + "0";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = AgenciaConta(t);
        // The wallet is normally printed before the number, as in 09/. It is left out when the
        // remittance code of the beneficiary's bank is 756, which is Sicoob in the registry; the
        // check digit still counts the wallet.
        const std::string prefixo =
            t.Cedente().ContaBancaria().Banco.CodigoRemessa == "756" ? std::string() : N(t.Carteira, 2) + "/";
        nosso = prefixo + N11(t) + "-" + CalcularDigitoNossoNumero(t);
        carteira = N(t.Carteira, 2);
        especie = "DM";
    }
};

// Bradesco's agency (weights 2 to 5) and account (2 to 7), from the right: modulus 11, "P" where the
// remainder is 1, "0" where it is 0, as its nosso número.
class TkwBanco237 final : public TkwModeloD {
public:
    TkwBanco237() : TkwModeloD("TkwBanco237", "BRADESCO") {}
    std::string DigitoAgencia(const std::string& a) const override { return Digito(a); }
    // The agency argument is ignored: the digit of the account depends on the account alone.
    std::string DigitoConta(const std::string&, const std::string& c) const override { return Digito(c); }

private:
    // Punctuation is dropped before the sum, and a text without digits gives an empty result, not
    // a computed digit. For agency 1234 the sum is 4x2 + 3x3 + 2x4 + 1x5 = 30, the remainder 8 and
    // the digit 3.
    static std::string Digito(const std::string& numero) {
        const std::string d = ExtrairDigitos(numero);
        return d.empty() ? d : DigitoModulo11P(d);
    }
};

class TkwBanco085 final : public TkwBancoNomeado {
public:
    TkwBanco085() : TkwBancoNomeado("TkwBanco085", "AILOS") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        return DigitoModulo11P(N(t.Carteira, 2) + N(t.NossoNumero, 17));
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        const std::string& nn = t.NossoNumero;
        // Keeps the last nine characters, because the account already has its own place in the
        // field. The length test is needed: size() is unsigned, so subtracting 9 from a shorter
        // length would wrap round and substr would throw. From 12345678000000123 it takes
        // 000000123.
        const std::string ultimos = nn.size() > 9 ? nn.substr(nn.size() - 9) : nn;
        return N(t.Convenio(), 6) + N(Conta(t) + DigConta(t), 8) + N(ultimos, 9) + N(t.Carteira, 2);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = AgenciaConta(t);
        // Prints the 17 positions without the check digit that CalcularDigitoNossoNumero can give.
        nosso = N(t.NossoNumero, 17);
        carteira = N(t.Carteira, 3);
        especie = "DM";
    }
};

class TkwBanco479 final : public TkwBancoNomeado {
public:
    TkwBanco479() : TkwBancoNomeado("TkwBanco479", "Bank Boston") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11(N(t.NossoNumero, 8), 9); }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // 9 + 15 + 1 positions. The number is taken in three widths in this class: 8 for the
        // digit, 15 here and 14 on the slip.
        return N(Ced(t), 9) + N(t.NossoNumero, 15) + "9";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = Ag(t) + "/" + Ced(t) + "-" + DigCed(t);
        nosso = N(t.NossoNumero, 14) + "-" + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 3);
        especie.clear();
    }
};

class TkwBanco422 final : public TkwBancoNomeado {
public:
    TkwBanco422() : TkwBancoNomeado("TkwBanco422", "Banco Safra") {}
    // Safra's own rule: remainder 0 gives "1" and remainder 1 gives "0".
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // Only the first eight characters of the number count, so anything stored after them does
        // not change the digit.
        const int r = M11r(N(Copy(t.NossoNumero, 1, 8), 8), 9);
        // Remainders 2 to 10 give 9 down to 1, so the result is one character in every case and
        // fills its single position in the free field.
        return r == 0 ? "1" : r == 1 ? "0" : std::to_string(11 - r);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        return "7" + N(Ag(t), 4) + N(Ced(t) + DigCed(t), 10) + N(t.NossoNumero, 8) + CalcularDigitoNossoNumero(t) + "2";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = Z(Ag(t), 5) + "/" + Ced(t);
        // Number and digit are joined first and then fitted to nine positions, so they print as
        // one run without a dash.
        nosso = N(t.NossoNumero + CalcularDigitoNossoNumero(t), 9);
        carteira = N(t.Carteira, 1);
        especie = "DM";
    }
};

class TkwBanco399 final : public TkwBancoNomeado {
public:
    TkwBanco399() : TkwBancoNomeado("TkwBanco399", "HSBC") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        return M11(N(t.Convenio(), 5) + N(t.NossoNumero, 5), 7);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // With CalculaNossoNumero set, the number is built as 5 + 5 + digit, 11 characters.
        // Otherwise the stored text goes in untouched and must itself be 11 characters long, or
        // the field misses its 25 positions.
        const std::string n = t.CalculaNossoNumero
                                  ? N(t.Convenio(), 5) + N(t.NossoNumero, 5) + CalcularDigitoNossoNumero(t)
                                  : t.NossoNumero;
        return n + N(Ag(t), 4) + N(Ced(t) + DigCed(t), 7) + "00" + "1";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = Ag(t) + "/" + Ced(t) + "-" + DigCed(t);
        // Follows the same choice as the barcode, so slip and barcode show the same number. The
        // dash appears only in the built form.
        nosso = t.CalculaNossoNumero ? N(t.Convenio(), 5) + N(t.NossoNumero, 5) + "-" + CalcularDigitoNossoNumero(t)
                                     : t.NossoNumero;
        carteira = "CSB";
        especie = "PD";
    }
};

class TkwBanco389 final : public TkwBancoNomeado {
public:
    TkwBanco389() : TkwBancoNomeado("TkwBanco389", "Banco Mercantil Brasil") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // The agency takes part in the sum, so the digit has to be computed again if a title moves
        // to another agency.
        return M11(N(Ag(t), 4) + N(t.NossoNumero, 10), 9);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        return N(Ag(t), 4) + N(t.NossoNumero, 10) + A(CalcularDigitoNossoNumero(t), 1) + N(Ced(t), 9) + "2";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + " / " + N(Ced(t), 9);
        nosso = N(t.NossoNumero, 10) + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 3);
        especie.clear();
    }
};

class TkwBanco356 final : public TkwBancoNomeado {
public:
    TkwBanco356() : TkwBancoNomeado("TkwBanco356", "BANCO REAL") {}
    // This bank has no separate digit for the nosso número, so callers get an empty text. The
    // control digit comes from Digitao, which stands after the beneficiary code in both the
    // barcode and the printed agency.
    std::string CalcularDigitoNossoNumero(const TkwTitulo&) const override { return {}; }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        return N(Ag(t), 4) + N(Ced(t), 7) + Digitao(t) + N(t.NossoNumero, 13);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + "/" + N(Ced(t), 7) + "/" + Digitao(t);
        nosso = t.NossoNumero;
        carteira = N(t.Carteira, 2);
        especie = "DM";
    }

private:
    // The collection digit over nosso número, agency and beneficiary code.
    static std::string Digitao(const TkwTitulo& t) { return M10(N(t.NossoNumero, 7) + N(Ag(t), 4) + N(Ced(t), 7)); }
};

class TkwBanco275 final : public TkwBancoNomeado {
public:
    TkwBanco275() : TkwBancoNomeado("TkwBanco275", "Banco Real S.A.") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // Covers number, agency and account together, so the digit belongs to a title of one
        // account and is not a property of the number alone.
        return M10(N(t.NossoNumero, 15) + N(Ag(t), 4) + N(Conta(t), 7));
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        return N(Ag(t), 4) + N(Conta(t), 7) + N(DigConta(t), 1) + N(t.NossoNumero, 13);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + "/" + N(Conta(t), 7) + "-" + DigConta(t);
        nosso = N(t.NossoNumero, 15) + "-" + CalcularDigitoNossoNumero(t);
        carteira = N(t.Carteira, 1);
        especie.clear();
    }
};

class TkwBanco038 final : public TkwBancoNomeado {
public:
    TkwBanco038() : TkwBancoNomeado("TkwBanco038", "BANESTADO") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11(N(t.NossoNumero, 11), 9); }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // Seven parts make the 25 positions: 1 + 3 + 6 + 1 + 11 + 1 + 2. The check digit is part
        // of the barcode here, so it and the printed one both come from CalcularDigitoNossoNumero.
        return "1" + N(Ag(t), 3) + N(Conta(t), 6) + N(DigConta(t), 1) + N(t.NossoNumero, 11) +
               N(CalcularDigitoNossoNumero(t), 1) + "00";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 3) + "/" + N(Conta(t), 6) + "-" + DigConta(t);
        nosso = N(t.NossoNumero, 11) + "-" + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 3);
        especie.clear();
    }
};

}  // namespace

// Searches in order and returns the first match. A kind that is not in the table gives an empty
// text and no error, so a missing row shows up only as a blank on the slip.
std::string EspecieNaTabela(TEspecieDocumento pEspecie, std::initializer_list<TEspecieTexto> pTabela) {
    for (const TEspecieTexto& linha : pTabela)
        if (linha.Especie == pEspecie) return linha.Texto;
    return {};
}

// The digit is 11 minus the remainder, with weights 2 to 7 from the right. For 1900000000002 the
// sum is 2x2 + 9x7 + 1x2 = 69, remainder 3, digit 8. Ending in 1 instead, the sum is 67 and the
// remainder 1, which would give 10 and becomes P. A sum of 77 leaves 0, which would give 11 and
// becomes 0.
std::string DigitoModulo11P(std::string_view s) {
    return platform::checkDigit(s, {.lastWeight = 7, .whenTen = "P", .whenEleven = "0"});
}

std::unique_ptr<TkwRegraBanco> Regra085() { return std::make_unique<TkwBanco085>(); }
// Banks on a shared template have no class of their own: the same class is built with other texts.
// The first must match NomeClasseBanco for the code, the second is the bank's name.
std::unique_ptr<TkwRegraBanco> Regra745() { return std::make_unique<TkwModeloA>("TkwBanco745", "CITIBANK"); }
std::unique_ptr<TkwRegraBanco> Regra479() { return std::make_unique<TkwBanco479>(); }
std::unique_ptr<TkwRegraBanco> Regra422() { return std::make_unique<TkwBanco422>(); }
std::unique_ptr<TkwRegraBanco> Regra409() { return std::make_unique<TkwModeloA>("TkwBanco409", "UNIBANCO"); }
std::unique_ptr<TkwRegraBanco> Regra399() { return std::make_unique<TkwBanco399>(); }
std::unique_ptr<TkwRegraBanco> Regra394() { return std::make_unique<TkwModeloA>("TkwBanco394", "BMC"); }
std::unique_ptr<TkwRegraBanco> Regra389() { return std::make_unique<TkwBanco389>(); }
std::unique_ptr<TkwRegraBanco> Regra356() { return std::make_unique<TkwBanco356>(); }
std::unique_ptr<TkwRegraBanco> Regra347() { return std::make_unique<TkwBanco347>(); }
std::unique_ptr<TkwRegraBanco> Regra320() { return std::make_unique<TkwModeloA>("TkwBanco320", "BICBANCO"); }
std::unique_ptr<TkwRegraBanco> Regra291() { return std::make_unique<TkwModeloB>("TkwBanco291", "BCN"); }
std::unique_ptr<TkwRegraBanco> Regra275() { return std::make_unique<TkwBanco275>(); }
std::unique_ptr<TkwRegraBanco> Regra244() { return std::make_unique<TkwBanco244>(); }
std::unique_ptr<TkwRegraBanco> Regra237() { return std::make_unique<TkwBanco237>(); }
std::unique_ptr<TkwRegraBanco> Regra151() { return std::make_unique<TkwBanco151>(); }
std::unique_ptr<TkwRegraBanco> Regra133() { return std::make_unique<TkwModeloD>("TkwBanco133", "CRESOL"); }
std::unique_ptr<TkwRegraBanco> Regra038() { return std::make_unique<TkwBanco038>(); }
// The registry entry of code 33 sets BoletosDe to 353, so slips of that bank take the rules of 353
// and not these.
std::unique_ptr<TkwRegraBanco> Regra033() {
    return std::make_unique<TkwModeloB>("TkwBanco033", "BANESPA");
}  // registered, never chosen

}  // namespace boleto::regras
