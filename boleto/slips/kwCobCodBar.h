#pragma once
// The 44-digit bar code of a boleto, its 47-digit digitable line and the interleaved 2-of-5 bars.
#include "foundation/UPix.h"

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <string>
#include <string_view>
#include <vector>

namespace boleto {

// Positions of Codigo (1-based): 1-3 bank, 4 currency "9", 5 general check digit, 6-9 due-date
// factor, 10-19 amount in cents, 20-44 the bank's free field.
class TkwCobCodBar {
public:
    std::string Codigo;
    // A line given by the bank's registration: when set, LinhaDigitavel gives it unchanged.
    std::string LinhaDig_Integracao;

    // "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE": the three fields with their
    // modulo-10 digits, the general digit, factor and amount.
    std::string LinhaDigitavel() const;
    // "0" narrow, "1" wide, start "0000" and stop "100"; an odd count of digits gets a leading 0;
    // "Erro" when Codigo holds anything but digits.
    std::string GetBarras() const;
    // The bars in black and white, 50 pixels high, 1 pixel per narrow and 3 per wide element
    // (405 pixels wide for 44 digits). The pattern "Erro" gives an image 0 pixels wide.
    quenzo::TBitmap Imagem() const;
};

// Amount of the bar code: whole cents (half away from zero), ten digits, "-" in front when negative;
// an amount past ten digits is refused.
std::string ValorCodigoBarra(platform::Currency valor);

// The general check digit (position 5) over the code's other 43 digits: modulus 11, "1" where it
// gives "0".
std::string DigitoCodigoBarra(std::string_view semDigito);

// The bar code a 47-digit digitable line (digits only) stands for: its fields put back in the code's
// order without their modulo-10 digits; "" for a text of another length or with other characters.
std::string CodigoDaLinha(const std::string& linha);

// The bank's bar code and digitable line (digits only) against the title they were given for: bank,
// currency, due factor, amount (one of the amounts given), the general check digit, the line's
// fields and digits, and the title's nosso número (digits, without leading zeros) in the code's free
// field. A line without a code is checked as the code it stands for. The first contradiction found,
// "" when there is none (also when neither is given).
std::string ConferirCodigoBarras(const std::string& codigo, const std::string& linha, const std::string& banco,
                                 platform::Timestamp vencimento, const std::vector<platform::Currency>& valores,
                                 const std::string& nossoNumero);

}  // namespace boleto
