// Banks whose slips carry a nosso número built from several fields, two-layout banks, banks with
// two-digit control numbers and the cooperatives.
#include "boleto/bancos/kwBancosNotacao.h"

#include "platform/core/CheckDigit.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>

namespace boleto::regras {

namespace {

using enum TEspecieDocumento;

std::size_t Tamanho(std::string_view s) { return platform::text::length(s); }
std::string SemUltimo(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }
// The empty check comes first because size() - 1 would wrap round on an empty text and substr
// would throw std::out_of_range. Both helpers cut by bytes, which is enough for numbers.
std::string Ultimo(const std::string& s) { return s.empty() ? s : s.substr(s.size() - 1); }
std::string Maiusculas(std::string_view s) { return platform::text::upper(s); }

// Document kinds of Caixa and Banco do Brasil.
std::string EspecieK(TEspecieDocumento e) {
    // clang-format off
    return EspecieNaTabela(
        e, {{edApoliceSeguro, "AP"}, {edCheque, "CH"}, {edDuplicataMercantil, "DM"},
            {edDuplicataMercantialIndicacao, "DMI"}, {edDuplicataRural, "DR"}, {edDuplicataServico, "DS"},
            {edDuplicataServicoIndicacao, "DSI"}, {edFatura, "FAT"}, {edLetraCambio, "LC"},
            {edMensalidadeEscolar, "ME"}, {edNotaCreditoComercial, "NCC"}, {edNotaCreditoExportacao, "NCE"},
            {edNotaCreditoIndustrial, "NCI"}, {edNotaCreditoRural, "NCR"}, {edNotaDebito, "ND"},
            {edNotaPromissoria, "NP"}, {edNotaPromissoriaRural, "NPR"}, {edNotaSeguro, "NS"},
            {edParcelaConsorcio, "PC"}, {edRecibo, "RC"}, {edTriplicataMercantil, "TM"},
            {edTriplicataServico, "TS"}});
    // clang-format on
}

// Carteira "2..." is registered collection of the beneficiary's own issue ("24"), else "14".
std::string P2(const TkwTitulo& t) { return Maiusculas(t.Carteira).starts_with('2') ? "24" : "14"; }

// Two layouts live in this class, and SIGCB(t) picks one in each method: the 17-digit number of
// N17 or the 10-digit number of N10. The digit, the free field and the printed text must take the
// same branch, or the slip would show another number than its bar code.
class TkwBanco104 final : public TkwBancoNomeado {
public:
    TkwBanco104() : TkwBancoNomeado("TkwBanco104", "Caixa Econ. Federal") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // The digit covers the number with its prefix, so a change to P2 or to the "82" and "9" of
        // N10 changes the digit too.
        return M11(SIGCB(t) ? N17(t) : N10(t), 9);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // The older layout needs no closing digit, as its parts already make up the field: 10 + 4
        // + 3 + 8 = 25 places.
        if (!SIGCB(t)) return N10(t) + N(Ag(t), 4) + Operacao(t) + N(Ced(t), 8);
        const std::string n17 = N17(t);
        // A code shorter than seven characters is filled to six and gets its own modulo-11 digit
        // as the seventh. A code of seven or more goes in without one, so this part takes seven
        // places either way.
        const std::string c7 = Tamanho(Ced(t)) < 7 ? N(Ced(t), 6) + M11(N(Ced(t), 6), 9) : N(Ced(t), 7);
        // The 17 digits do not go in as they stand: the two prefix digits are pulled apart and set
        // between the groups. With wallet "1" and number 123, n17 is "14000000000000123" and the
        // parts after the code are "000", "1", "000", "4" and "000000123".
        const std::string f = c7 + N(Copy(n17, 3, 3), 3) + Copy(n17, 1, 1) + N(Copy(n17, 6, 3), 3) + Copy(n17, 2, 1) +
                              N(Copy(n17, 9, 9), 9);
        // 7 + 3 + 1 + 3 + 1 + 9 are 24 places, and a digit over all of them fills the 25th. It has
        // to be computed last, on the finished text.
        return f + M11(f, 9);
    }
    // The four texts are handed back through the reference parameters; the title itself is only
    // read here.
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        if (SIGCB(t)) {
            // On paper both lengths of code get a digit after a dash, though the bar code leaves
            // it out for a seven-digit code.
            const std::string c = Tamanho(Ced(t)) < 7 ? N(Ced(t), 6) + "-" + M11(N(Ced(t), 6), 9)
                                                      : N(Ced(t), 7) + "-" + M11(N(Ced(t), 7), 9);
            agencia = N(Ag(t), 4) + "/" + c;
            nosso = N17(t);
        } else {
            // The fixed "000" before five digits gives the same eight places that the free field
            // fills with N(Ced(t), 8).
            agencia = N(Ag(t), 4) + "." + Operacao(t) + ".000" + N(Ced(t), 5) + "-" + DigCed(t);
            nosso = N10(t);
        }
        // One line serves both layouts, since the digit method looks at the layout itself and
        // works on the same N17 or N10 as was just printed.
        nosso += "-" + CalcularDigitoNossoNumero(t);

        const std::string cart = Maiusculas(t.Carteira);
        // The order matters: a wallet starting with "2" prints "SR" under either layout, and the
        // exact wallets "11", "12" and "14" are reached only outside SIGCB. So "14" prints "RG"
        // under SIGCB and "SR(14)" otherwise.
        if (cart.starts_with('2')) carteira = "SR";
        else if (SIGCB(t)) carteira = "RG";
        else if (t.Carteira == "11") carteira = "CS(" + A(t.Carteira, 2) + ")";
        else if (t.Carteira == "12") carteira = "CR(" + A(t.Carteira, 2) + ")";
        else if (t.Carteira == "14") carteira = "SR(" + A(t.Carteira, 2) + ")";
        else carteira = A(t.Carteira, 2);
        especie = EspecieK(t.EspecieDocumento);
    }

private:
    static bool SIGCB(const TkwTitulo& t) { return t.TipoLayout == TTipoLayout::tlSIGCB; }
    // CalculaNossoNumero is not asked here: the prefix is put before the title's number in either
    // case.
    static std::string N17(const TkwTitulo& t) { return P2(t) + N(t.NossoNumero, 15); }
    static std::string N10(const TkwTitulo& t) {
        // A number from outside is taken as it is, cut to ten characters but not filled. A
        // computed one gets its prefix: 123 becomes "8200000123" on wallet 14 and "9000000123" on
        // the others.
        if (!t.CalculaNossoNumero) return Copy(t.NossoNumero, 1, 10);
        return Maiusculas(t.Carteira) == "14" ? "82" + N(t.NossoNumero, 8) : "9" + N(t.NossoNumero, 9);
    }
    // Characters 5 to 7 of the beneficiary code hold the operation. A code too short to reach them
    // yields a text other than "003" and so falls to "870".
    static std::string Operacao(const TkwTitulo& t) { return Copy(Ced(t), 5, 3) == "003" ? "003" : "870"; }
};

// The two Unicred banks share the digit and the display.
class TkwUnicred : public TkwBancoNomeado {
public:
    using TkwBancoNomeado::TkwBancoNomeado;
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        // The SIGCB layout takes the same prefix and 15 digits as Caixa's rule does. Otherwise a
        // computed number is filled to nine digits, while one from outside is used by its first
        // ten characters.
        if (t.TipoLayout == TTipoLayout::tlSIGCB) return M11(P2(t) + N(t.NossoNumero, 15), 9);
        return t.CalculaNossoNumero ? M11(N(t.NossoNumero, 9), 9) : M11(Copy(t.NossoNumero, 1, 10), 9);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = AgenciaConta(t);
        // A number longer than ten characters is cut to its first ten, so a digit stored behind
        // them is dropped and the computed one is printed in its place.
        nosso = (Tamanho(t.NossoNumero) <= 10 ? N(t.NossoNumero, 10) : Copy(t.NossoNumero, 1, 10)) + "-" +
                CalcularDigitoNossoNumero(t);
        carteira = N(t.Carteira, 3);
        especie = "DM";
    }
};

// Differs from the other Unicred rule only in the free field, where the digit of a number from
// outside is taken from the number itself.
class TkwBanco136 final : public TkwUnicred {
public:
    TkwBanco136() : TkwUnicred("TkwBanco136", "Unicred") {}
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // A computed number gets its digit appended before the filling; one from outside must
        // already end in it, as nothing is added. Number 123 with digit d becomes "0000000123d".
        // The field is 4 + 10 + 11 = 25 places.
        const std::string d = t.CalculaNossoNumero ? CalcularDigitoNossoNumero(t) : std::string();
        return N(Ag(t), 4) + N(Conta(t) + DigConta(t), 10) + N(t.NossoNumero + d, 11);
    }
};

// Here the number always takes ten places and the digit is always computed, whatever
// CalculaNossoNumero says.
class TkwBanco091 final : public TkwUnicred {
public:
    TkwBanco091() : TkwUnicred("TkwBanco091", "Unicred") {}
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        return N(Ag(t), 4) + N(Conta(t) + DigConta(t), 10) + N(t.NossoNumero, 10) + CalcularDigitoNossoNumero(t);
    }
};

// Anything but digits is stripped first, so "1234" and "12.34" give the same result: 4x2 + 3x3 +
// 2x4 + 1x5 = 30, remainder 8, digit "3". The number "6" gives 12, remainder 1, and so "X". A text
// without digits gives an empty digit rather than one made up from nothing.
std::string DigitoAgenciaConta(const std::string& numero) {
    const std::string d = ExtrairDigitos(numero);
    if (d.empty()) return {};
    return platform::checkDigit(d, {.whenTen = "X"});
}

// The agreement (Convenio) rules this bank: its length decides how the nosso número is built, how
// the free field is laid out and whether a digit is printed. MontarNossoNumero is the one source
// of the number for all three uses.
class TkwBanco001 final : public TkwBancoNomeado {
public:
    TkwBanco001() : TkwBancoNomeado("TkwBanco001", "BANCO DO BRASIL") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11X(MontarNossoNumero(t)); }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        const std::string c2 = Z(t.Carteira, 2);
        // On these wallets the number starts with the agreement. Without this stop an empty
        // agreement would count as one of up to four digits, and the bar code would be built on a
        // filler in its place.
        if ((c2 == "16" || c2 == "17" || c2 == "18") && t.Convenio().empty())
            throw platform::Exception(
                "Seu boleto será impresso com erro!!! Informe o Convênio do Cliente com carteira de Cobrança 18!!! "
                "Para isto adicione o comando \"kwTitulo.Convenio := ´123456´;\" ou "
                "\"kwTitulo.Convenio := ´1234567´;\" nos seus parâmetros!!!");
        const std::string n = MontarNossoNumero(t);
        // On wallets 16 to 18 a seven-digit agreement makes a number of 17 digits, which leaves no
        // room for agency and account: 6 + 17 + 2 = 25. The shorter numbers have 11 digits: 11 + 4
        // + 8 + 2 = 25.
        if (Tamanho(t.Convenio()) == 7) return "000000" + n + c2;
        return n + N(Ag(t), 4) + N(Ced(t), 8) + c2;
    }
    // Agency and account: modulus 11, weights 2 to 9 from the right, "X" for 10, "0" for 11. The
    // beneficiary code the slip prints is the account.
    std::string DigitoAgencia(const std::string& a) const override { return DigitoAgenciaConta(a); }
    // The agency is ignored: this bank's account digit depends on the account alone, unlike
    // Itaú's.
    std::string DigitoConta(const std::string&, const std::string& c) const override { return DigitoAgenciaConta(c); }
    std::string DigitoCodigoCedente(const std::string&, const std::string& c) const override {
        return DigitoAgenciaConta(c);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = Ag(t) + "-" + DigAg(t) + " / " + Ced(t) + "-" + DigCed(t);
        // Numbers of a seven-digit agreement carry no digit.
        nosso = MontarNossoNumero(t);
        if (Tamanho(t.Convenio()) < 7) nosso += "-" + CalcularDigitoNossoNumero(t);
        carteira = A(t.Carteira, 2);
        especie = EspecieK(t.EspecieDocumento);
    }

private:
    // The nosso número without digit.
    static std::string MontarNossoNumero(const TkwTitulo& t) {
        // A number from outside may bring its digit, and the cut drops it: 12 characters are cut
        // to 11, and 18 to 17. Up to 16 characters count as the short form.
        if (!t.CalculaNossoNumero) return Copy(t.NossoNumero, 1, Tamanho(t.NossoNumero) <= 16 ? 11 : 17);
        if (t.Carteira != "16" && t.Carteira != "17" && t.Carteira != "18") return N(t.NossoNumero, 11);
        const std::size_t l = Tamanho(t.Convenio());
        // The longer the agreement, the fewer places are left for the title's own number.
        // Agreement "1234" with number 56 gives "12340000056", "123456" gives "12345600056", both
        // of 11 digits; "1234567" gives "12345670000000056", of 17.
        if (l <= 4) return N(t.Convenio(), 4) + N(t.NossoNumero, 7);
        if (l <= 6) return N(t.Convenio(), 6) + N(t.NossoNumero, 5);
        if (l == 7) return N(t.Convenio(), 7) + N(t.NossoNumero, 10);
        return N(t.NossoNumero, 11);
    }
};

// The bar code and the slip both rest on CalcularDuploDigito, applied to different texts: the
// whole free field, the eight-digit number and, when none is stored, the beneficiary code.
class TkwBanco041 final : public TkwBancoNomeado {
public:
    TkwBanco041() : TkwBancoNomeado("TkwBanco041", "BANRISUL") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override { return M11(N8(t), 9); }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // The parts before the control number take 2 + 4 + 7 + 8 + 2 = 23 places, and its two
        // digits close the field at 25. They cover the fixed "21" and "40" as well.
        const std::string f = "21" + N(Ag(t), 4) + N(Ced(t), 7) + N8(t) + "40";
        return f + CalcularDuploDigito(f);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        const std::string a4 = N(Ag(t), 4);
        std::string digitosAgencia;
        if (!DigAg(t).empty()) {
            // Digits stored with the account win over computed ones, and at most two of them are
            // printed.
            digitosAgencia = Copy(DigAg(t), 1, 1) + Copy(DigAg(t), 2, 1);
        } else {
            // The second digit is computed over the agency with the first digit already appended,
            // so the two steps cannot be swapped.
            const std::string d1 = M10(a4);
            digitosAgencia = d1 + M11(a4 + d1, 9);
        }
        const std::string c7 = N(Ced(t), 7);
        const std::string dv = !DigCed(t).empty() ? N(DigCed(t), 2) : CalcularDuploDigito(Ced(t));
        // Code 1234567 of agency 1234 prints as "1234-" with the two agency digits, then
        // "/123456.7." and the two digits of the code.
        agencia = a4 + "-" + digitosAgencia + "/" + Copy(c7, 1, 6) + "." + Copy(c7, 7, 1) + "." + dv;
        // The slip shows the two-digit control number here, not the single digit of
        // CalcularDigitoNossoNumero.
        nosso = N8(t) + "." + CalcularDuploDigito(N8(t));
        carteira = "CCB26";
        especie = "8050";
    }

private:
    static std::string N8(const TkwTitulo& t) {
        return t.CalculaNossoNumero ? N(t.NossoNumero, 8) : Copy(t.NossoNumero, 1, 8);
    }
};

class TkwBanco021 final : public TkwBancoNomeado {
public:
    TkwBanco021() : TkwBancoNomeado("TkwBanco021", "BANESTES") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        const std::string n8 = N(t.NossoNumero, 8);
        return M11(n8 + M11(n8, 9), 10);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // 8 + 11 + 1 + 3 = 23 places, the last three being the bank's own code; the two control
        // digits make 25.
        const std::string f = N(t.NossoNumero, 8) + N(Conta(t), 11) + "2" + "021";
        return f + CalcularDuploDigito(f);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + "/" + N(Ced(t), 11) + "-" + DigCed(t);
        nosso = N(t.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(t);
        carteira = N(t.Carteira, 1);
        // The kind is emptied on purpose of the parameter, as a text the caller left in it would
        // otherwise stay.
        especie.clear();
    }
};

// CalcularNossoNumero builds the number with its digit for both the bar code and the slip, so the
// two differ only in the dash.
class TkwBanco353 final : public TkwBancoNomeado {
public:
    TkwBanco353() : TkwBancoNomeado("TkwBanco353", "Banco Santander") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        return M11(N(Copy(t.NossoNumero, 1, 12), 12), 9);
    }
    // The 13-character nosso número: 12 digits and the check digit, with a dash between them.
    std::string CalcularNossoNumero(const TkwTitulo& t, bool pComTraco) const {
        const std::string s = pComTraco ? "-" : "";
        // A computed number gets a fresh digit. One from outside is trusted to end in its own:
        // "1234567" is split into "123456" and "7" and gives "000000123456-7". Filling before the
        // split would do no harm, but cutting to 12 first would lose the digit of a full
        // 13-character number.
        if (t.CalculaNossoNumero) return N(Copy(t.NossoNumero, 1, 12), 12) + s + CalcularDigitoNossoNumero(t);
        return N(SemUltimo(t.NossoNumero), 12) + s + Ultimo(t.NossoNumero);
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // 1 + 7 + 13 + 1 + 3 = 25 places. The number goes in without its dash, and the closing
        // "101" is the wallet that the slip prints.
        return "9" + N(Ced(t), 7) + CalcularNossoNumero(t, false) + "0" + "101";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        // The agency's digit as the account has it: Santander publishes no rule, and a "0" made up
        // here would be a wrong digit on most slips.
        agencia = N(Ag(t), 4) + "-" + DigAg(t) + " / " + N(Ced(t), 7);
        nosso = CalcularNossoNumero(t, true);
        carteira = "101";
        especie = "DM";
    }
};

// The beneficiary code stands in for the account throughout: the number's DAC, the free field and
// the printed text all read Ced(t), not Conta(t).
class TkwBanco341 final : public TkwBancoNomeado {
public:
    TkwBanco341() : TkwBancoNomeado("TkwBanco341", "Banco Itaú S.A.") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        return DacNossoNumeroItau(Ag(t), Ced(t), t.Carteira, t.NossoNumero);
    }
    void ConferirTitulo(const TkwTitulo& t, const std::string& titulo) const override {
        // An empty text means the wallet is accepted; any other text is the finished message and
        // is thrown as it is.
        if (std::string r = RecusaCarteiraItau(GetNomeBanco(), t.Carteira, "campo livre do código de barras", titulo);
            !r.empty())
            throw platform::Exception(std::move(r));
    }
    // The common layout: a wallet that lays the field out otherwise never gets it.
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // Checked again here, so that a caller who asks for the free field without calling
        // ConferirTitulo first is still refused. The nosso número serves as the title's name in
        // the message.
        ConferirTitulo(t, t.NossoNumero);
        // 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25 places, with one DAC after the number and another after
        // the account.
        return K3(t) + N8(t) + CalcularDigitoNossoNumero(t) + A4(t) + C5(t) + DacAgenciaContaItau(Ag(t), Ced(t)) +
               "000";
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        // A number from outside with its digit: the digit goes, on the slip itself.
        if (!t.CalculaNossoNumero && Tamanho(t.NossoNumero) == 9) t.NossoNumero = Copy(t.NossoNumero, 1, 8);
        agencia = A4(t) + "/" + C5(t) + "-" + DigCed(t);
        nosso = K3(t) + "/" + N8(t) + "-" + CalcularDigitoNossoNumero(t);
        carteira = K3(t);
        especie.clear();
    }

    // The account's DAC is of agency and account together: modulus 10 over the agency's four digits
    // and the account's five, as the bar code's own DAC. The beneficiary code the slip prints is the
    // account. Itaú's agencies carry no digit.
    std::string DigitoConta(const std::string& a, const std::string& c) const override { return DacSeHouver(a, c); }
    std::string DigitoCodigoCedente(const std::string& a, const std::string& c) const override {
        return DacSeHouver(a, c);
    }

private:
    // Without an agency or an account there is no DAC: filling the missing one with zeros would
    // give a digit that looks valid but belongs to another account.
    static std::string DacSeHouver(const std::string& a, const std::string& c) {
        const std::string ag = ExtrairDigitos(a), conta = ExtrairDigitos(c);
        return ag.empty() || conta.empty() ? std::string() : DacAgenciaContaItau(ag, conta);
    }
    static std::string A4(const TkwTitulo& t) { return N(Ag(t), 4); }
    static std::string C5(const TkwTitulo& t) { return N(Ced(t), 5); }
    static std::string K3(const TkwTitulo& t) { return N(t.Carteira, 3); }
    static std::string N8(const TkwTitulo& t) { return N(t.NossoNumero, 8); }
};

// Whether a number carries its digit depends on CalculaNossoNumero: a computed one does not, one
// from outside has it as last character. NossoSemDigito and CalcularDigitoNossoNumero split it the
// same way and must be changed together.
class TkwBanco756 final : public TkwBancoNomeado {
public:
    TkwBanco756() : TkwBancoNomeado("TkwBanco756", "SICOOB") {}
    std::string CalcularDigitoNossoNumero(const TkwTitulo& t) const override {
        if (!t.CalculaNossoNumero) return Ultimo(t.NossoNumero);
        // The widths are part of the rule, since the weights run from the left: 4 + 9 + 1 + 7 = 21
        // digits, and a part filled to another width would shift the weight of everything after
        // it.
        return CalcularDigitoSicoob(N(Ag(t), 4) + N(Ced(t), 9) + N(DigCed(t), 1) + N(t.NossoNumero, 7));
    }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // The nosso número takes seven digits and its check digit, as the digit was computed over.
        return N(t.Carteira, 1) + N(Ag(t), 4) + N(t.Carteira, 2) + N(Ced(t) + DigCed(t), 7) + N(NossoSemDigito(t), 7) +
               A(CalcularDigitoNossoNumero(t), 1) + N(std::to_string(t.ParcelaNossonumero), 3);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + "-" + DigAg(t) + "/" + Ced(t) + "-" + DigCed(t);
        nosso = NossoSemDigito(t) + "-" + CalcularDigitoNossoNumero(t);
        carteira = N(t.Carteira, 3);
        especie = "DM";
    }

private:
    static std::string NossoSemDigito(const TkwTitulo& t) {
        return t.CalculaNossoNumero ? t.NossoNumero : SemUltimo(t.NossoNumero);
    }
};

class TkwBanco748 final : public TkwBancoNomeado {
public:
    TkwBanco748() : TkwBancoNomeado("TkwBanco748", "SICREDI") {}
    // The stored nosso número carries its own digit as ninth character.
    std::string CalcularDigitoNossoNumero(const TkwTitulo&) const override { return "0"; }
    std::string GetCampoLivreCodigoBarra(const TkwTitulo& t) const override {
        // Cooperative, post and code are numbers: stored without their leading zeros they are
        // filled on the left; a longer text keeps its first characters.
        const auto campo = [](const std::string& x, std::size_t n) { return N(Copy(x, 1, n), static_cast<int>(n)); };
        // The agency's digit holds the post here, which is why it takes two places. The parts come
        // to 2 + 9 + 4 + 2 + 5 + 1 + 1 = 24, and the digit over them is the 25th.
        const std::string f = "11" + Z(t.NossoNumero, 9) + campo(Ag(t), 4) + campo(DigAg(t), 2) +
                              campo(Ced(t) + DigCed(t), 5) + "1" + "0";
        return f + M11(f, 9);
    }
    void FormatarBoleto(TkwTitulo& t, std::string& agencia, std::string& nosso, std::string& carteira,
                        std::string& especie) const override {
        agencia = N(Ag(t), 4) + "." + N(DigAg(t), 2) + "." + N(Ced(t) + DigCed(t), 5);
        // The nine stored characters are only split for print: "241234567" becomes "24/123456-7".
        // A shorter number leaves the later groups empty, but the separators stay.
        nosso = Copy(t.NossoNumero, 1, 2) + "/" + Copy(t.NossoNumero, 3, 6) + "-" + Copy(t.NossoNumero, 9, 1);
        carteira = A(t.Carteira, 2);
        especie = "DM";
    }
};

}  // namespace

std::string DacAgenciaContaItau(std::string_view agencia, std::string_view conta) {
    // Both parts are filled first, so agency "57" and account "1234" are computed as "005701234".
    return M10(N(agencia, 4) + N(conta, 5));
}

std::string DacNossoNumeroItau(std::string_view agencia, std::string_view conta, std::string_view carteira,
                               std::string_view numero) {
    const std::string k = N(carteira, 3);
    // The wallet is compared after filling to three places, the same form that enters the DAC.
    // These five wallets give 3 + 8 = 11 digits to the modulus, the others 4 + 5 + 3 + 8 = 20.
    const bool soCarteira = k == "126" || k == "131" || k == "146" || k == "150" || k == "168";
    return M10((soCarteira ? std::string() : N(agencia, 4) + N(conta, 5)) + k + N(numero, 8));
}

std::string RecusaCarteiraItau(std::string_view banco, std::string_view carteira, std::string_view campo,
                               std::string_view titulo) {
    static constexpr std::array<std::string_view, 8> kComCodigoDoCliente = {"106", "107", "122", "142",
                                                                            "143", "195", "196", "198"};
    // The search uses the filled wallet, while the message quotes it as the title has it, so that
    // the user finds the value he entered.
    const std::string k = N(carteira, 3);
    if (std::find(kComCodigoDoCliente.begin(), kComCodigoDoCliente.end(), k) == kComCodigoDoCliente.end()) return {};
    return std::string(banco) + ": carteira '" + std::string(carteira) +
           "' pede o código do cliente que o banco atribui ao beneficiário, que a conta não tem (" +
           std::string(campo) + "), título " + std::string(titulo);
}

// Sicoob's digit: weights 3, 1, 9, 7 from the left.
std::string CalcularDigitoSicoob(std::string_view s) {
    static constexpr std::array kPesos = {3, 1, 9, 7};
    // Agency 2, code 5 with digit 3 and number 45 arrive as "000200000000530000045": 2x7 + 5x3 +
    // 3x1 + 4x7 + 5x3 = 75, remainder 9, digit "2". With number 46 the sum is 78, remainder 1, and
    // the digit is "0".
    return platform::checkDigit(s, {.weights = kPesos, .from = platform::CheckDigitRule::From::left});
}

std::string CalcularDuploDigito(std::string_view s) {
    int d1 = std::stoi(M10(s));
    // The raw remainder is asked for here, not the digit, because remainder 1 has to be told apart
    // from 0.
    int r = M11r(std::string(s) + std::to_string(d1), 7);
    // Remainder 1 would need 11 - 1 = 10, which is no single digit, so the first digit moves on by
    // one and the second is computed anew. The step adds 2 to the sum and the remainder becomes 3;
    // from 9 to 0 it takes 18 away and the remainder becomes 5.
    if (r == 1) {
        // The first digit's weight is 2, so one step always leaves another remainder.
        d1 = (d1 + 1) % 10;
        r = M11r(std::string(s) + std::to_string(d1), 7);
    }
    // Remainder 0 gives 0 instead of 11. After a corrected first digit, remainder 3 gives 8 and
    // remainder 5 gives 6.
    const int d2 = r > 1 ? 11 - r : 0;
    return std::to_string(d1) + std::to_string(d2);
}

// The rule classes are local to this unit, so these functions are the way to get one from outside.
// Each call makes a new object that the caller owns; it holds no title, as every method gets the
// title passed in.
std::unique_ptr<TkwRegraBanco> Regra756() { return std::make_unique<TkwBanco756>(); }
std::unique_ptr<TkwRegraBanco> Regra136() { return std::make_unique<TkwBanco136>(); }
std::unique_ptr<TkwRegraBanco> Regra091() { return std::make_unique<TkwBanco091>(); }
std::unique_ptr<TkwRegraBanco> Regra748() { return std::make_unique<TkwBanco748>(); }
std::unique_ptr<TkwRegraBanco> Regra353() { return std::make_unique<TkwBanco353>(); }
std::unique_ptr<TkwRegraBanco> Regra341() { return std::make_unique<TkwBanco341>(); }
std::unique_ptr<TkwRegraBanco> Regra104() { return std::make_unique<TkwBanco104>(); }
std::unique_ptr<TkwRegraBanco> Regra041() { return std::make_unique<TkwBanco041>(); }
std::unique_ptr<TkwRegraBanco> Regra021() { return std::make_unique<TkwBanco021>(); }
std::unique_ptr<TkwRegraBanco> Regra001() { return std::make_unique<TkwBanco001>(); }

}  // namespace boleto::regras
