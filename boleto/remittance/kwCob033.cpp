/*
 * Writes the BANESPA CNAB 400 remittance; reading a return is refused outright. GerarRemessa lets
 * just that layout through to GerarRemessa400, which receives Header and Detalhe as builders. The
 * detail takes its inscription, movement and kind codes from the Safra helpers, so a change to
 * those helpers also changes this bank's file.
 */
#include "boleto/remittance/kwCob033.h"

#include "boleto/remittance/kwCob422.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"

namespace boleto {

namespace {

using namespace cnab;

constexpr std::string_view kCodigo = "033";
constexpr std::string_view kNome = "BANESPA";
constexpr std::size_t kLargura = 400;

std::string Header(const TkwTitulo& t) {
    // The file date is the processing date of the title passed in, not the collection's
    // DataArquivo.
    return "01REMESSA01" + A("COBRANCA", 15) + A("0", 11) + Brancos(9) + A(t.Cedente.Nome, 30) +
           N(t.Cedente.ContaBancaria.Banco.Codigo(), 3) + A("BANESPA", 15) + ddmmyy(t.DataProcessamento) +
           A("01600", 5) + A("BPI", 3) + Brancos(286) + "000001";
}

// The bank's fields in their order, in the frame of a CNAB 400 detail: the beneficiary's document
// in 14 positions and no filler before the agency, so that seu número starts at 38 and the
// portfolio stands at 108.
std::string Detalhe(const TkwTitulo& t, std::int64_t seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    // Agency, its digit, account and its digit take 2, 1, 6 and 1 positions and fill 28 to 37;
    // widening one of them moves all that follows.
    return "1" + InscricaoSafra(t.Cedente.TipoInscricao) + R(t.Cedente.NumeroCPFCGC, 14) + Zeros(10) +
           N(conta.CodigoAgencia, 2) + N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 6) + A(conta.DigitoConta, 1) +
           A(t.SeuNumero, 25) + Brancos(12) + A(t.NossoNumero, 8) + Brancos(25) + A(t.Carteira, 1) +
           MovimentoSafra(t.TipoOcorrencia) + A(t.NumeroDocumento, 10) + DetalheTituloSacado(t, EspecieSafra(t.EspecieDocumento)) +
           Brancos(40) + " " + "  " + N(seq, 6);
}

}  // namespace

bool TkwBanco033::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    if (ACobranca.LayoutArquivo == TLayoutArquivo::laCNAB400) return GerarRemessaCNAB400(ACobranca, Remessa);
    Falhar(Mensagem(mensagens::kRemessaIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco033::LerRetorno(TkwCobranca&, const TRegistros&) const {
    // Raises before touching either argument, so titles already in the collection stay.
    Falhar(Mensagem(mensagens::kRetornoIndisponivel, {kCodigo, kNome}));
}

bool TkwBanco033::GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) {
    return GerarRemessa400(
        ACobranca, Remessa,
        {kCodigo, kNome, [&](const TkwTitulo& p) { return Header(p); },
         [&](const TkwTitulo& t, std::int64_t seq) { return Detalhe(t, seq); }});
}

}  // namespace boleto
