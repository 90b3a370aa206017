/*
 * Computes check digits and provides the default field values, barcode text and return-file checks
 * for a bank. The methods read the beneficiary and layout through the owning FBanco, and the title
 * from their argument, and mostly return finished text. Composite methods such as
 * MontarCodigoBarras, CalcularDigitoVerificador and DefineNossoNumeroRemessa call the smaller
 * virtual steps, so overriding one step changes the results built on it. Check digits go through
 * the one shared Modulo object, which must be reset, loaded and calculated in that order before
 * its result is read.
 */
#include "boleto/registration/core/BancoClass.h"

#include <cmath>
#include <filesystem>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/CheckDigit.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

// Reads Documento, Formula and the three weights, and leaves its results in ModuloFinal and
// DigitoFinal. Documento itself is not changed, since the clean-up works on a copy.
void TVuziCalcDigito::Calcular() {
    // Any character other than a digit counts as 0.
    std::string digitos = Documento;
    // Replacing the character instead of deleting it keeps the other digits in their positions,
    // and so under the same weights: "12X4" is calculated as "1204".
    for (char& c : digitos)
        if (c < '0' || c > '9') c = '0';
    const bool modulo10 = Formula == TFormula::frModulo10;
    // Modulus 10 also adds up the digits of each product, so 7 with weight 2 counts as 1 + 4 = 5
    // and not 14. A starting weight that is not positive is passed as 0, which means starting at
    // the first weight.
    const platform::CheckDigitRule regra{.modulus = modulo10 ? 10 : 11,
                                         .firstWeight = MultiplicadorInicial,
                                         .lastWeight = MultiplicadorFinal,
                                         .startWeight = MultiplicadorAtual > 0 ? MultiplicadorAtual : 0,
                                         .sumProductDigits = modulo10};
    // The remainder is kept beside the digit because different remainders can end as digit 0. An
    // override that needs to tell them apart can read ModuloFinal.
    ModuloFinal = platform::checkDigitRemainder(digitos, regra);
    const int valor = platform::checkDigitValue(digitos, regra);
    // A value of 10 or 11 does not fit in one digit and becomes 0. Callers that need another
    // substitute must apply it themselves, as DefineDigitoCodigoBarras does.
    DigitoFinal = valor >= 10 ? 0 : valor;
}

TVuziBancoClass::TVuziBancoClass(TVuziBanco& AOwner) : FBanco(AOwner) {}

TVuziBoleto& TVuziBancoClass::VUZiBoleto() const { return FBanco.VUZiBoleto(); }

// --- slots 0 to 50

std::string TVuziBancoClass::GetLocalPagamento() { return "Pagar preferencialmente nas agencias do " + Nome; }

// Gives the four-digit due-date factor, counted from 3 July 2000, which has factor 1000. A title
// without a due date gets "0000".
std::string TVuziBancoClass::DefineFatorVencimento(TDateTime DataVencimento) {
    if (!DataDefinida(DataVencimento)) return "0000";
    const long long dias = platform::daysBetween(platform::makeTimestamp(2000, 7, 3), DataVencimento);
    // The factor runs from 1000 to 9999 and then starts again: 8999 days give 9999 (21 February
    // 2025) and 9000 days give 1000 (22 February 2025). Dates more than 1000 days before the base
    // can come out negative, for example -1500 + 1000 = -500, and are set to 0 by the next line.
    long long fator = dias % 9000 + 1000;  // the remainder keeps the dividend's sign
    if (fator < 0) fator = 0;
    return NDigitado(fator, 4);
}

// Expects the barcode without its check digit and uses the default modulus 11 weights 2 to 9. A
// result of 0, which also covers 10 and 11, is replaced by "1", so this digit is never 0.
std::string TVuziBancoClass::DefineDigitoCodigoBarras(const std::string& CodigoBarras) {
    Modulo.CalculoPadrao();
    Modulo.Documento = CodigoBarras;
    Modulo.Calcular();
    return Modulo.DigitoFinal == 0 ? "1" : std::to_string(Modulo.DigitoFinal);
}

std::string TVuziBancoClass::DefineValorMoraJurosRemessa(int Tamanho, const TVuziTitulo& T) {
    long double mult = 100;
    // The upper limit of 18 keeps the power of ten within a long long, because 10^19 would no
    // longer fit. A setting outside 0 to 18 keeps the factor 100, that is, two decimals.
    if (CasasDecimaisMoraJuros >= 0 && CasasDecimaisMoraJuros <= 18) mult = std::pow(10.0L, CasasDecimaisMoraJuros);
    const auto v = static_cast<long long>(std::llround(T.ValorMoraJuros.toLongDouble() * mult));
    return NDigitado(v, Tamanho);
}

// This is the text CalcularDigitoVerificador runs the check digit over. Carteira comes first, so
// it takes the weights after those of the number.
std::string TVuziBancoClass::DefineDocumentoDigito(const TVuziTitulo& T) { return T.Carteira() + T.NossoNumero(); }

// Reads the last calculation, so it is meaningful only after Modulo.Calcular has run for the same
// title.
std::string TVuziBancoClass::DefineDigitoFinal() { return std::to_string(Modulo.DigitoFinal); }

std::string TVuziBancoClass::DefineCampoLivreCodigoBarras(const TVuziTitulo&) { return {}; }

// Fills both output arguments. The title is not modified here, although overrides receive it as
// non-const.
void TVuziBancoClass::DefineNossoNumeroRemessa(TVuziTitulo& T, std::string& NossoNumero, std::string& ADigito) {
    if (VUZiBoleto().Cedente().ResponEmissao == TVuziResponEmissao::tbBancoEmite) {
        // When the bank issues the title, the number is still unknown, so a run of zeros of the
        // maximum length holds its place. The length comes from a virtual method, and clamping it
        // to 0 stops a negative value from turning into a huge size_t.
        NossoNumero = std::string(
            static_cast<std::size_t>(std::max(0, CalcularTamMaximoNossoNumero(T.Carteira(), T.NossoNumero(), {}))),
            '0');
        ADigito = "0";
        return;
    }
    NossoNumero = T.NossoNumero();
    ADigito = CalcularDigitoVerificador(T);
    // Without a number there is nothing to check, so the digit just calculated from the remaining
    // text is replaced by "0".
    if (NossoNumero.empty()) ADigito = "0";
}

// Builds a type 2 record holding up to four messages. It returns an empty string when there is at
// most one message, so the caller has to test for that before adding a line.
std::string TVuziBancoClass::MontaInstrucoesCNAB400(TVuziTitulo& T, int NrLinha) {
    if (T.Mensagem.size() <= 1) return {};
    const TVuziCedente& c = VUZiBoleto().Cedente();
    std::string r = "2";
    // The loop starts at index 1, so Mensagem[0] is not written here. Missing messages become
    // blank 80-character blocks, which keeps the later fields at their columns.
    for (std::size_t i = 1; i <= 4; ++i)
        r += ADigitado(i < T.Mensagem.size() ? nfe::RemoverAcentosLatinos(T.Mensagem[i]) : std::string(), 80);
    // Up to the account number the record takes 1 + 320 + 38 + 7 + 15 = 381 characters. The
    // account digit, number and number digit are appended without padding, so they must total 13
    // for the six-digit sequence to end at column 400.
    r += std::string(6 + 13 + 6 + 13, '0') + std::string(7, ' ');
    r += NDigitado(StrToIntDef(T.Carteira(), 0), 3);
    r += NDigitado(StrToIntDef(SoDigitos(c.Agencia()), 0), 5);
    r += NDigitado(StrToIntDef(SoDigitos(c.Conta()), 0), 7);
    r += c.ContaDigito;
    std::string nn, dv;
    DefineNossoNumeroRemessa(T, nn, dv);
    r += nn + dv;
    // The record is numbered one after NrLinha, the line it follows.
    r += NDigitado(NrLinha + 1, 6);
    return r;
}

// Translates the document type, ignoring case, through a table that depends on the layout. "dm"
// gives "01" in the 400 layout but "02" otherwise, so the two tables must not be merged.
std::string TVuziBancoClass::DefineEspecieDoc(const TVuziTitulo& T) {
    const std::string e = text::upper(T.EspecieDoc);
    struct P {
        const char* e;
        const char* c;
    };
    if (VUZiBoleto().LayoutRemessa == TVuziLayoutRemessa::c400) {
        static constexpr P t[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"},  {"REC", "05"},
                                  {"LC", "10"}, {"ND", "11"}, {"DS", "12"}, {"BDP", "32"}, {"OU", "99"}};
        for (const auto& p : t)
            if (e == p.e) return p.c;
        // In the 400 layout an unknown type passes through exactly as entered, which lets a title
        // carry a ready-made code. In the other layout it becomes "99".
        return T.EspecieDoc;
    }
    // clang-format off
    static constexpr P t[] = {{"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"},
                              {"DR", "06"},  {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"},
                              {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},
                              {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},
                              {"ME", "21"},  {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"}};
    // clang-format on
    for (const auto& p : t)
        if (e == p.e) return p.c;
    return "99";
}

// Returns two characters, unlike DefineTipoSacadoAvalista, which returns one. The two are not
// interchangeable in a fixed-width record.
std::string TVuziBancoClass::DefineTipoSacado(const TVuziTitulo& T) {
    switch (T.Sacado().Pessoa) {
        case TVuziPessoa::pFisica: return "01";
        case TVuziPessoa::pJuridica: return "02";
        default: return "99";
    }
}

// Here pOutras has its own code "9", and the remaining case gives "0".
std::string TVuziBancoClass::DefineTipoSacadoAvalista(const TVuziTitulo& T) {
    switch (T.Sacado().SacadoAvalista.Pessoa) {
        case TVuziPessoa::pFisica: return "1";
        case TVuziPessoa::pJuridica: return "2";
        case TVuziPessoa::pOutras: return "9";
        default: return "0";
    }
}

std::string TVuziBancoClass::DefineCarteiraEnvio(const TVuziTitulo& T) {
    return T.CarteiraEnvio == TVuziCarteiraEnvio::tceCedente ? "2" : "1";
}

// Returns two pairs of digits. The first matching case wins: protest date, then occurrence "31",
// then write-off date, then the two plain instructions.
std::string TVuziBancoClass::DefineInstrucoesRemessa(const TVuziTitulo& T) {
    const auto instr = [](const std::string& s) { return NDigitado(text::trim(s), 2); };
    // The protest date counts only when it is later than the due date. Due on 10 March with
    // protest on 15 March and no first instruction, the result is "06" + "05" = "0605".
    if (DataDefinida(T.DataProtesto()) && T.DataProtesto() > T.Vencimento()) {
        std::string i1 = instr(T.Instrucao1);
        if (i1 == "00") i1 = "06";
        return i1 + NDigitado(platform::daysBetween(T.Vencimento(), T.DataProtesto()), 2);
    }
    // The default TipoOcorrenciaToCodRemessa returns "01" for every type, so this case is reached
    // only when an override supplies "31".
    if (TipoOcorrenciaToCodRemessa(T.OcorrenciaOriginal.Tipo) == "31") return "9999";
    // For a write-off the second instruction is paired with the number of days, so Instrucao1 is
    // left out of the result.
    if (DataDefinida(T.DataBaixa) && T.DataBaixa > T.Vencimento())
        return instr(T.Instrucao2) + NDigitado(platform::daysBetween(T.Vencimento(), T.DataBaixa), 2);
    return instr(T.Instrucao1) + instr(T.Instrucao2);
}

std::string TVuziBancoClass::DefineCaracTitulo(const TVuziTitulo& T) {
    switch (T.CaracTitulo) {
        case TVuziCaracTitulo::tcVinculada: return "2";
        case TVuziCaracTitulo::tcCaucionada: return "3";
        case TVuziCaracTitulo::tcDescontada: return "4";
        case TVuziCaracTitulo::tcVendor: return "5";
        default: return "1";
    }
}

std::string TVuziBancoClass::DefineCodigoNegativacao(const TVuziTitulo& T) {
    switch (T.CodigoNegativacao) {
        case TVuziCodigoNegativacao::cnProtestarCorrido: return "1";
        case TVuziCodigoNegativacao::cnProtestarUteis: return "2";
        case TVuziCodigoNegativacao::cnNaoProtestar: return "3";
        case TVuziCodigoNegativacao::cnNegativar: return "7";
        case TVuziCodigoNegativacao::cnNaoNegativar: return "8";
        default: return "0";
    }
}

std::string TVuziBancoClass::DefineTipoDiasProtesto(const TVuziTitulo& T) {
    return T.TipoDiasProtesto() == TVuziTipoDiasIntrucao::diCorridos ? "1" : "2";
}

std::string TVuziBancoClass::DefineAceite(const TVuziTitulo& T) {
    return T.Aceite == TVuziAceiteTitulo::atSim ? "A" : "N";
}

// A code set on the title wins over everything else. Otherwise a positive amount gives "2" for the
// monthly kinds and "1" for the rest, and no interest gives "3".
std::string TVuziBancoClass::DefineCodigoMoraJuros(const TVuziTitulo& T) {
    if (!T.CodigoMora().empty()) return T.CodigoMora();
    if (T.ValorMoraJuros > platform::Currency())
        return (T.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal ||
                T.CodigoMoraJuros == TVuziCodigoJuros::cjValorMensal)
                   ? "2"
                   : "1";
    return "3";
}

// Without interest or without a date it returns one zero for each character of Formato, so
// "ddmmyy" gives "000000" and the field keeps its width.
std::string TVuziBancoClass::DefineDataMoraJuros(const TVuziTitulo& T, const std::string& Formato) {
    if (T.ValorMoraJuros > platform::Currency() && DataDefinida(T.DataMoraJuros))
        return FormatarData(T.DataMoraJuros, Formato);
    return std::string(Formato.size(), '0');
}

// The amount is tested first, so a discount type set on a title with no discount value still gives
// "0".
std::string TVuziBancoClass::DefineCodigoDesconto(const TVuziTitulo& T) {
    if (T.ValorDesconto <= platform::Currency()) return "0";
    return T.TipoDesconto == TVuziTipoDesconto::tdPercentualAteDataInformada ? "2" : "1";
}

std::string TVuziBancoClass::DefineDataDesconto(const TVuziTitulo& T, const std::string& Formato) {
    if (T.ValorDesconto > platform::Currency() && DataDefinida(T.DataDesconto))
        return FormatarData(T.DataDesconto, Formato);
    return std::string(Formato.size(), '0');
}

std::string TVuziBancoClass::DefineCodigoMulta(const TVuziTitulo& T) { return T.PercentualMulta > 0 ? "2" : "0"; }

// A fine without a date of its own starts the day after the due date: due on 10 March, it gives 11
// March. Without a fine the field is filled with zeros to the length of Formato.
std::string TVuziBancoClass::DefineDataMulta(const TVuziTitulo& T, const std::string& Formato) {
    if (T.PercentualMulta > 0)
        return FormatarData(DataDefinida(T.DataMulta) ? T.DataMulta : SomarDias(T.Vencimento(), 1), Formato);
    return std::string(Formato.size(), '0');
}

// The start column and, unless the full number was asked for, the length come from virtual
// methods, so a bank with another return layout can override those instead of this method.
std::string TVuziBancoClass::DefineNossoNumeroRetorno(std::string_view Retorno) {
    const int n = VUZiBoleto().LerNossoNumeroCompleto ? TamanhoMaximoNossoNum : DefineTamanhoNossoNumeroRetorno();
    return Copy(Retorno, DefinePosicaoNossoNumeroRetorno(), n);
}

int TVuziBancoClass::DefineTamanhoContaRetorno() { return TamanhoConta; }
int TVuziBancoClass::DefineTamanhoAgenciaRetorno() { return TamanhoAgencia; }
// Columns count from 1, as Copy expects. Layouts other than c240 use the second value.
int TVuziBancoClass::DefinePosicaoNossoNumeroRetorno() {
    return VUZiBoleto().LayoutRemessa == TVuziLayoutRemessa::c240 ? 46 : 71;
}
int TVuziBancoClass::DefineTamanhoNossoNumeroRetorno() { return TamanhoMaximoNossoNum; }
int TVuziBancoClass::DefinePosicaoCarteiraRetorno() {
    return VUZiBoleto().LayoutRemessa == TVuziLayoutRemessa::c240 ? 39 : 22;
}

// Splits eight digits at column 138 into day, month and year: "05032024" becomes "05/03/2024".
std::string TVuziBancoClass::DefineDataOcorrenciaRetorno240(std::string_view Linha) {
    return Copy(Linha, 138, 2) + "/" + Copy(Linha, 140, 2) + "/" + Copy(Linha, 142, 4);
}
std::string TVuziBancoClass::DefineSeuNumeroRetorno240(std::string_view Linha) { return Copy(Linha, 106, 25); }
std::string TVuziBancoClass::DefinerCnpjCPFRetorno240(std::string_view Linha) { return SoDigitos(Copy(Linha, 19, 14)); }
std::string TVuziBancoClass::DefineNumeroDocumentoRetorno240(std::string_view Linha) {
    return Copy(Linha, 59, TamanhoNumeroDocumento);
}

// Reads five two-character reason codes from columns 214 to 223. OcorrenciaOriginal.Tipo must
// already be set on the title, because the description is looked up by it.
void TVuziBancoClass::DefineRejeicaoComplementoRetorno(std::string_view Linha, TVuziTitulo& T) {
    for (int p : {214, 216, 218, 220, 222}) {
        const std::string c = Copy(Linha, p, 2);
        // Blank and "00" slots are skipped without ending the loop, so a code after a gap is still
        // read.
        if (text::trim(c).empty() || c == "00") continue;
        // The code and its description are pushed together, so entries added here match by
        // position in the two lists. The code keeps its original text, while the lookup uses its
        // number, or 0 when it is not numeric.
        T.MotivoRejeicaoComando.push_back(c);
        T.DescricaoMotivoRejeicaoComando.push_back(
            FBanco.CodMotivoRejeicaoToDescricao(T.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(c, 0))));
    }
}

void TVuziBancoClass::DefineCanalLiquidacaoRetorno240(std::string_view, TVuziTitulo&) {}

// Anyone who is not pFisica is reported as "2".
std::string TVuziBancoClass::DefineTipoInscricao() {
    return VUZiBoleto().Cedente().TipoInscricao() == TVuziPessoa::pFisica ? "1" : "2";
}

std::string TVuziBancoClass::DefineResponsEmissao() {
    switch (VUZiBoleto().Cedente().ResponEmissao) {
        case TVuziResponEmissao::tbBancoEmite: return "1";
        case TVuziResponEmissao::tbBancoReemite: return "4";
        case TVuziResponEmissao::tbBancoNaoReemite: return "5";
        default: return "2";
    }
}

std::string TVuziBancoClass::DefineCodigoConvenio(int Tamanho) {
    return NDigitado(VUZiBoleto().Cedente().Convenio, Tamanho);
}
// A two-character account digit ("X7") gives its first character here, its second being the
// agency-and-account digit.
std::string TVuziBancoClass::DefineDigitoAgencia() { return NDigitado(VUZiBoleto().Cedente().AgenciaDigito, 1); }
std::string TVuziBancoClass::DefineDigitoConta() { return NDigitado(VUZiBoleto().Cedente().ContaDigito, 1); }
std::string TVuziBancoClass::DefineDigitoAgenciaConta() {
    return ADigitado(VUZiBoleto().Cedente().DigitoVerificadorAgenciaConta, 1);
}
// The three pieces add up to 20 + 20 + 29 = 69 characters. An override must keep that total or the
// fields after it move.
std::string TVuziBancoClass::DefineUsoExclusivoHeader240() {
    return std::string(20, ' ') + ADigitado("REMESSA-PRODUCAO", 20) + std::string(29, ' ');
}
std::string TVuziBancoClass::DefineCodigoBeneficiario() { return {}; }
std::string TVuziBancoClass::DefineTipoDocumento() { return VUZiBoleto().Cedente().TipoDocumento == 2 ? "2" : "1"; }
// Makes the same test as DefineAceite but answers S or N instead of A or N, for layouts that use
// those letters.
std::string TVuziBancoClass::DefineAceiteSN(const TVuziTitulo& T) {
    return T.Aceite == TVuziAceiteTitulo::atSim ? "S" : "N";
}

// This check and the four after it return nothing and throw when their field is empty, so they
// have to run before any record is built from these values.
void TVuziBancoClass::EhObrigatorioAgencia() {
    if (VUZiBoleto().Cedente().Agencia().empty()) throw Exception("Agência não informada");
}
void TVuziBancoClass::EhObrigatorioAgenciaDV() {
    if (VUZiBoleto().Cedente().AgenciaDigito.empty()) throw Exception("Dígito da agência não informado");
}
void TVuziBancoClass::EhObrigatorioConta() {
    if (VUZiBoleto().Cedente().Conta().empty()) throw Exception("Conta não informada");
}
void TVuziBancoClass::EhObrigatorioContaDV() {
    if (VUZiBoleto().Cedente().ContaDigito.empty()) throw Exception("Dígito da conta não informado");
}
void TVuziBancoClass::EhObrigatorioNomeBeneficiario() {
    if (VUZiBoleto().Cedente().Nome.empty()) throw Exception("Nome do cedente não informado");
}

// --- slots 51 to 80

std::string TVuziBancoClass::CalcularDigitoVerificador(const TVuziTitulo& T) {
    // The reset must come first, since Modulo may still hold the weights and formula of an earlier
    // calculation. The bank's own weights are then applied only where they are positive.
    Modulo.CalculoPadrao();
    if (ModuloMultiplicadorInicial > 0) Modulo.MultiplicadorInicial = ModuloMultiplicadorInicial;
    if (ModuloMultiplicadorFinal > 0) Modulo.MultiplicadorFinal = ModuloMultiplicadorFinal;
    if (ModuloMultiplicadorAtual > 0) Modulo.MultiplicadorAtual = ModuloMultiplicadorAtual;
    // What is calculated and how the digit is written are both virtual steps, so a bank can often
    // change one of them and keep this sequence.
    Modulo.Documento = DefineDocumentoDigito(T);
    Modulo.Calcular();
    return DefineDigitoFinal();
}

// The default ignores its arguments and uses the owner's value. Callers still pass them because an
// override may let the length depend on them.
int TVuziBancoClass::CalcularTamMaximoNossoNumero(const std::string&, const std::string&, const std::string&) {
    return FBanco.TamanhoMaximoNossoNum();
}

// Returns the position of the value in its enum, so reordering TVuziTipoDesconto would change this
// text.
std::string TVuziBancoClass::TipoDescontoToString(TVuziTipoDesconto t) { return std::to_string(Ord(t)); }
// From here to TipoOcorrenciaToCodRemessa the defaults know no bank's code tables: descriptions
// and codes are empty, numbers map to toRemessaRegistrar, and the remittance code is "01".
std::string TVuziBancoClass::TipoOcorrenciaToDescricao(TVuziTipoOcorrencia) { return {}; }
TVuziTipoOcorrencia TVuziBancoClass::CodOcorrenciaToTipo(int) { return TVuziTipoOcorrencia::toRemessaRegistrar; }
std::string TVuziBancoClass::TipoOcorrenciaToCod(TVuziTipoOcorrencia) { return {}; }
std::string TVuziBancoClass::CodMotivoRejeicaoToDescricao(TVuziTipoOcorrencia, int) { return {}; }
std::string TVuziBancoClass::CodMotivoRejeicaoToDescricao(TVuziTipoOcorrencia, const std::string&) { return {}; }
std::string TVuziBancoClass::CompOcorrenciaOutrosDadosToDescricao(TVuziComplementoOcorrenciaOutrosDados) { return {}; }
std::string TVuziBancoClass::CompOcorrenciaOutrosDadosToCodigo(TVuziComplementoOcorrenciaOutrosDados) { return {}; }
TVuziTipoOcorrencia TVuziBancoClass::CodOcorrenciaToTipoRemessa(int) { return TVuziTipoOcorrencia::toRemessaRegistrar; }
std::string TVuziBancoClass::TipoOcorrenciaToCodRemessa(TVuziTipoOcorrencia) { return "01"; }

// Puts together bank number (3), currency "9", due factor (4), amount in cents (10) and the free
// field. A free field of 25 characters gives 43, and the check digit makes 44.
std::string TVuziBancoClass::MontarCodigoBarras(const TVuziTitulo& T) {
    const std::string fator = DefineFatorVencimento(T.Vencimento());
    // The raw amount counts ten-thousandths, so adding 50 before dividing by 100 rounds to the
    // nearest cent: 0.015 is raw 150, and (150 + 50) / 100 = 2 cents.
    const long long centavos = (T.ValorDocumento().raw() + 50) / 100;
    const std::string codigo =
        NDigitado(Numero, 3) + "9" + fator + NDigitado(centavos, 10) + DefineCampoLivreCodigoBarras(T);
    // The digit is calculated over the text without it and then inserted as the fifth character.
    // Code that reads the finished barcode counts its columns with the digit in place.
    const std::string digito = DefineDigitoCodigoBarras(codigo);
    return codigo.substr(0, 4) + digito + codigo.substr(4);
}

std::string TVuziBancoClass::MontarCampoNossoNumero(const TVuziTitulo& T) { return T.NossoNumero(); }

// Rearranges the 44-character barcode into the typed line: three blocks with their own digits,
// then the general digit, then factor and amount. The digits total 10 + 11 + 11 + 1 + 14 = 47. The
// title argument is not used here.
std::string TVuziBancoClass::MontarLinhaDigitavel(const std::string& B, const TVuziTitulo*) {
    const auto digito10 = [this](const std::string& s) {
        // CalculoPadrao also resets the formula to modulus 11, so it has to come before the
        // settings below. The weights then run 2, 1, 2, 1 from the right: "12345" gives 1 + 4 + 6
        // + 2 + 2 = 15.
        Modulo.CalculoPadrao();
        Modulo.Formula = TVuziCalcDigito::TFormula::frModulo10;
        Modulo.MultiplicadorInicial = 1;
        Modulo.MultiplicadorFinal = 2;
        Modulo.MultiplicadorAtual = 2;
        Modulo.Documento = s;
        Modulo.Calcular();
        return std::to_string(Modulo.DigitoFinal);
    };
    const auto campo = [&](const std::string& c, std::size_t a) {
        // The block digit is calculated on the text without the dot. The size tests matter for
        // short blocks: with an empty free field the first block has only four characters, and
        // substr(5) on it would throw.
        return c.substr(0, std::min(a, c.size())) + "." + (c.size() > a ? c.substr(a) : std::string()) + digito10(c);
    };
    // The free field starts at column 20 and is split 5 + 10 + 10 over the three blocks. Columns 5
    // to 19, skipped here, follow at the end of the line.
    const std::string c1 = Copy(B, 1, 3) + "9" + Copy(B, 20, 5);
    const std::string c2 = Copy(B, 25, 10);
    const std::string c3 = Copy(B, 35, 10);
    return campo(c1, 5) + " " + campo(c2, 5) + " " + campo(c3, 5) + " " + Copy(B, 5, 1) + " " + Copy(B, 6, 14);
}

std::string TVuziBancoClass::MontarCampoCodigoCedente(const TVuziTitulo&) {
    const TVuziCedente& c = VUZiBoleto().Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TVuziBancoClass::MontarCampoCarteira(const TVuziTitulo& T) { return T.Carteira(); }

// Monthly kinds, and the codes "2" and "B", return the stored value as it is. Otherwise the value
// is a percentage of the document amount, rounded to two places: 0.5 on 200.00 gives 1.00.
double TVuziBancoClass::CalcularPadraoJuros(const TVuziTitulo& T) {
    const bool mensal =
        T.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal || T.CodigoMoraJuros == TVuziCodigoJuros::cjValorMensal;
    if (!mensal && T.CodigoMora() != "2" && T.CodigoMora() != "B")
        return quenzo::ArredondarABNT(2, T.ValorMoraJuros.toDouble() / 100 * T.ValorDocumento().toDouble());
    return T.ValorMoraJuros.toDouble();
}

// A fixed fine is returned multiplied by 100, so 2.5 becomes 250, while a percentage comes back
// unchanged. The caller has to check MultaValorFixo to know which one it holds.
double TVuziBancoClass::CalcularPadraoMulta(const TVuziTitulo& T) {
    return T.MultaValorFixo ? T.PercentualMulta * 100 : T.PercentualMulta;
}

// A configured name is used as it stands, even if that file exists. Otherwise the first free name
// of the day is chosen: on 5 March, cb050301.rem, then cb050302.rem, up to 99.
std::string TVuziBancoClass::CalcularNomeArquivoRemessa() {
    const TVuziBoleto& b = VUZiBoleto();
    if (!b.NomeArqRemessa.empty()) return b.DirArqRemessa + "/" + b.NomeArqRemessa;
    const std::string base = b.DirArqRemessa + "/cb" + FormatarData(Hoje(), "ddmm");
    for (int seq = 1; seq <= 99; ++seq) {
        const std::string nome = base + NDigitado(seq, 2) + ".rem";
        std::error_code ec;
        // Nothing is created here, so a second call before the file is written returns the same
        // name.
        if (!std::filesystem::exists(nome, ec)) return nome;
    }
    // Every name of the day is taken: refuse instead of overwriting one.
    throw Exception("Não há nome de arquivo de remessa livre para hoje em " + b.DirArqRemessa);
}

// Compares the identification read from a return file with the configured beneficiary. It either
// returns true or throws, and never returns false.
bool TVuziBancoClass::ValidarDadosRetorno(const std::string& AAgencia, const std::string& AContaCedente,
                                          bool ACodBeneficiario, const std::string& ACNPJCPF) {
    const TVuziBoleto& b = VUZiBoleto();
    // When the beneficiary is to be taken from the return file itself, there is nothing to compare
    // with yet.
    if (b.LeCedenteRetorno) return true;
    const TVuziCedente& c = b.Cedente();
    // Only the configured side is reduced to digits, so ACNPJCPF must arrive without punctuation.
    // An empty value skips this check, as an empty account skips the next one.
    if (!ACNPJCPF.empty() && ACNPJCPF != SoDigitos(c.CNPJCPF()))
        throw Exception("CNPJ\\CPF: " + ACNPJCPF + " do arquivo não corresponde aos dados do Cedente!");
    if (!AContaCedente.empty()) {
        const auto inteiro = [](const std::string& s) { return StrToIntDef(s, 0); };
        bool ok;
        // In this mode AContaCedente carries the beneficiary code. Both values are compared as
        // numbers, so leading zeros do not matter.
        if (ACodBeneficiario) {
            ok = inteiro(AAgencia) == inteiro(SoDigitos(c.Agencia())) &&
                 inteiro(AContaCedente) == inteiro(SoDigitos(c.CodigoCedente));
        } else {
            // The account is compared as text with the end of the configured one: configured
            // "0012345" matches "12345" from the file. A file value longer than the configured
            // account cannot match, even if the extra characters are zeros.
            const std::string conta = SoDigitos(c.Conta());
            const std::string fim =
                conta.size() > AContaCedente.size() ? conta.substr(conta.size() - AContaCedente.size()) : conta;
            ok = inteiro(AAgencia) == inteiro(SoDigitos(c.Agencia())) && AContaCedente == fim;
        }
        if (!ok)
            throw Exception("Agencia: " + AAgencia + " \\ Conta: " + AContaCedente +
                            " do arquivo não correspondem aos dados do Cedente!");
    }
    return true;
}

}  // namespace boleto::registro
