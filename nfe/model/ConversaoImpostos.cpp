/*
 * Holds the code tables of the tax fields (ICMS, CSOSN, IPI, PIS, COFINS, ISSQN and tax regime)
 * and the thin converters that search them. Tables made with PorOrdinal rely on the order of the
 * enumeration, while tables of Par rows name each enumerator and may have gaps or repeated codes.
 * Most fields use one table both ways; the ICMS situation writes and reads through different ones,
 * and the suffix tables are for writing only. The tables are compile-time constants, so the
 * converters share no mutable state.
 */
#include "nfe/model/ConversaoImpostos.h"

#include "nfe/model/TabelaCodigos.h"

namespace nfe {

using detail::Codigos;
using detail::Par;
using detail::PorOrdinal;

namespace {

// The blank code has its own row, so oeVazio is written as an empty text and stays distinct from
// "0", oeNacional.
constexpr auto kOrigem = [] {
    using enum TpcnOrigemMercadoria;
    // clang-format off
    return std::to_array<Par<TpcnOrigemMercadoria>>({
        {"0", oeNacional}, {"1", oeEstrangeiraImportacaoDireta}, {"2", oeEstrangeiraAdquiridaBrasil},
        {"3", oeNacionalConteudoImportacaoSuperior40}, {"4", oeNacionalProcessosBasicos},
        {"5", oeNacionalConteudoImportacaoInferiorIgual40}, {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
        {"7", oeEstrangeiraAdquiridaBrasilSemSimilar}, {"8", oeNacionalConteudoImportacaoSuperior70},
        {"9", oeReservadoParaUsoFuturo}, {"", oeVazio},
    });
    // clang-format on
}();

// Writing and reading tables of the ICMS situation: same positions, five codes differ.
constexpr auto kCSTIcmsEscrita = [] {
    using enum TpcnCSTIcms;
    // clang-format off
    return std::to_array<Par<TpcnCSTIcms>>({
        {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40},
        {"41", cst41}, {"45", cst45}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70},
        {"80", cst80}, {"81", cst81}, {"90", cst90}, {"90", cstICMSOutraUF}, {"SN", cstICMSSN},
        {"10", cstPart10}, {"90", cstPart90}, {"41", cstRep41}, {"60", cstRep60},
        {"02", cst02}, {"15", cst15}, {"53", cst53}, {"61", cst61},
    });
    // clang-format on
}();

// Each code is unique here, whereas the writing table gives "90" to cst90, cstICMSOutraUF and
// cstPart90 alike. The suffixed keys "10part", "90part", "41rep" and "60rep" and the separate "91"
// let a reader choose the special variants; keep them out of the writing table, whose texts are
// the plain codes.
constexpr auto kCSTIcmsLeitura = [] {
    using enum TpcnCSTIcms;
    // clang-format off
    return std::to_array<Par<TpcnCSTIcms>>({
        {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40},
        {"41", cst41}, {"45", cst45}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70},
        {"80", cst80}, {"81", cst81}, {"90", cst90}, {"91", cstICMSOutraUF}, {"SN", cstICMSSN},
        {"10part", cstPart10}, {"90part", cstPart90}, {"41rep", cstRep41}, {"60rep", cstRep60},
        {"02", cst02}, {"15", cst15}, {"53", cst53}, {"61", cst61},
    });
    // clang-format on
}();

// These suffixes are not the situation codes, though they look alike: cst15 gives "14" and cst53
// gives "15". Several situations share one, such as "06" for cst40, cst41 and cst50, so a suffix
// cannot be turned back into a situation. cstVazio, cst45, cstICMSOutraUF and cstICMSSN have no
// row.
constexpr auto kCSTIcmsSufixoID = [] {
    using enum TpcnCSTIcms;
    // clang-format off
    return std::to_array<Par<TpcnCSTIcms>>({
        {"02", cst00}, {"03", cst10}, {"04", cst20}, {"05", cst30}, {"06", cst40}, {"06", cst41},
        {"06", cst50}, {"07", cst51}, {"08", cst60}, {"09", cst70}, {"10", cst80}, {"11", cst81},
        {"12", cst90}, {"10a", cstPart10}, {"10a", cstPart90}, {"10b", cstRep41}, {"10b", cstRep60},
        {"13", cst02}, {"14", cst15}, {"15", cst53}, {"16", cst61},
    });
    // clang-format on
}();

// The blank code takes ordinal 0, so "101" is ordinal 1 and "201" is ordinal 4. A code inserted
// here needs its enumerator at the same place.
constexpr auto kCSOSN = PorOrdinal<TpcnCSOSNIcms>(
    std::to_array<std::string_view>({"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}));

// Folds the codes that share a group: 103, 300 and 400 go under "102", and 203 under "202". The
// blank value has no row.
constexpr auto kCSOSNSufixoGrupo = [] {
    using enum TpcnCSOSNIcms;
    // clang-format off
    return std::to_array<Par<TpcnCSOSNIcms>>({
        {"101", csosn101}, {"102", csosn102}, {"102", csosn103}, {"102", csosn300}, {"102", csosn400},
        {"201", csosn201}, {"202", csosn202}, {"202", csosn203}, {"500", csosn500}, {"900", csosn900},
    });
    // clang-format on
}();

// Uses the same folding as kCSOSNSufixoGrupo, so csosn300 gives "102" there and "10d" here; change
// both tables together. The letters go on from the "10a" and "10b" of kCSTIcmsSufixoID.
constexpr auto kCSOSNSufixoID = [] {
    using enum TpcnCSOSNIcms;
    // clang-format off
    return std::to_array<Par<TpcnCSOSNIcms>>({
        {"10c", csosn101}, {"10d", csosn102}, {"10d", csosn103}, {"10d", csosn300}, {"10d", csosn400},
        {"10e", csosn201}, {"10f", csosn202}, {"10f", csosn203}, {"10g", csosn500}, {"10h", csosn900},
    });
    // clang-format on
}();

// The blank code is an ordinary enumerator at ordinal 4, unlike in kModBCST, where it belongs to
// NaoInformado.
constexpr auto kModBC = PorOrdinal<TpcnDeterminacaoBaseIcms>(std::to_array<std::string_view>({"0", "1", "2", "3", ""}));

// Written as pairs because NaoInformado lies outside the run of ordinals and could not be reached
// by position. Its row makes an unset value come out as an empty text.
constexpr auto kModBCST = [] {
    using enum TpcnDeterminacaoBaseIcmsST;
    // clang-format off
    return std::to_array<Par<TpcnDeterminacaoBaseIcmsST>>({
        {"0", dbisPrecoTabelado}, {"1", dbisListaNegativa}, {"2", dbisListaPositiva},
        {"3", dbisListaNeutra}, {"4", dbisMargemValorAgregado}, {"5", dbisPauta},
        {"6", dbisValordaOperacao}, {"", NaoInformado<TpcnDeterminacaoBaseIcmsST>()},
    });
    // clang-format on
}();

// The codes jump from "12" to "16" and then to "90", so they must not be computed from ordinals. A
// new reason needs its own row with the exact code.
constexpr auto kMotDes = [] {
    using enum TpcnMotivoDesoneracaoICMS;
    // clang-format off
    return std::to_array<Par<TpcnMotivoDesoneracaoICMS>>({
        {"1", mdiTaxi}, {"2", mdiDeficienteFisico}, {"3", mdiProdutorAgropecuario},
        {"4", mdiFrotistaLocadora}, {"5", mdiDiplomaticoConsular}, {"6", mdiAmazoniaLivreComercio},
        {"7", mdiSuframa}, {"8", mdiVendaOrgaosPublicos}, {"9", mdiOutros},
        {"10", mdiDeficienteCondutor}, {"11", mdiDeficienteNaoCondutor}, {"12", mdiOrgaoFomento},
        {"16", mdiOlimpiadaRio2016}, {"90", mdiSolicitadoFisco},
        {"", NaoInformado<TpcnMotivoDesoneracaoICMS>()},
    });
    // clang-format on
}();

// The order is that of the enumeration, not of the numbers: "99" stands at ordinal 3 and "01" at
// ordinal 4. Sorting the list would silently give values the wrong codes.
constexpr auto kCstIpi = PorOrdinal<TpcnCstIpi>(std::to_array<std::string_view>(
    {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"}));

// One list of 33 codes serves both PIS and COFINS, so the two enumerations must keep the same
// order. Inserting a code shifts both: "49" now stands at ordinal 9, straight after "09".
constexpr auto kCodigosPisCofins = std::to_array<std::string_view>(
    {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
     "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"});
constexpr auto kCstPis = PorOrdinal<TpcnCstPis>(kCodigosPisCofins);
constexpr auto kCstCofins = PorOrdinal<TpcnCstCofins>(kCodigosPisCofins);

// The blank code comes first, so the digit is one less than the ordinal: "0" is ordinal 1 and "1"
// is ordinal 2. Casting the digit to the type would pick the wrong value.
constexpr auto kIndSomaPISST = PorOrdinal<TIndSomaPISST>(std::to_array<std::string_view>({"", "0", "1"}));
constexpr auto kIndSomaCOFINSST = PorOrdinal<TIndSomaCOFINSST>(std::to_array<std::string_view>({"", "0", "1"}));

// An absent regime reads as crtRegimeNormal, the same value as "3", so after reading the two cases
// can no longer be told apart.
constexpr auto kCRT = [] {
    using enum TpcnCRT;
    // crtRegimeNormal stands in two rows, so the order matters to the writing side as well: a
    // search by value can meet either "" or "3". Do not reorder or merge these rows without
    // checking what CRTToStr returns.
    return std::to_array<Par<TpcnCRT>>({
        {"", crtRegimeNormal},
        {"1", crtSimplesNacional},
        {"2", crtSimplesExcessoReceita},
        {"3", crtRegimeNormal},
    });
}();

// Ordinal 0 is the blank code, so a zero-initialised field is written as an empty text and not as
// "N".
constexpr auto kISSQNcSitTrib =
    PorOrdinal<TpcnISSQNcSitTrib>(std::to_array<std::string_view>({"", "N", "R", "S", "I"}));
// Here the codes start at "1" with no blank entry: the code is the ordinal plus one, and a
// zero-initialised field already means "1".
constexpr auto kIndISS = PorOrdinal<TpcnindISS>(std::to_array<std::string_view>({"1", "2", "3", "4", "5", "6", "7"}));
constexpr auto kIndIncentivo = PorOrdinal<TpcnindIncentivo>(std::to_array<std::string_view>({"1", "2"}));

// RTISSNenhum is written as "0", not as an empty text, and the blank code has no row. A caller
// that wants the field left out must test for RTISSNenhum itself.
constexpr auto kRegTribISSQN = [] {
    using enum TpcnRegTribISSQN;
    // clang-format off
    return std::to_array<Par<TpcnRegTribISSQN>>({
        {"0", RTISSNenhum}, {"1", RTISSMicroempresaMunicipal}, {"2", RTISSEstimativa},
        {"3", RTISSSociedadeProfissionais}, {"4", RTISSCooperativa}, {"5", RTISSMEI}, {"6", RTISSMEEPP},
    });
    // clang-format on
}();

}  // namespace

std::string OrigemMercadoriaToStr(TpcnOrigemMercadoria v) { return ValorEnumToStr(v, kOrigem); }
TpcnOrigemMercadoria StrToOrigemMercadoria(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kOrigem); }

// Writing and reading do not mirror each other: cstPart10 is written "10", which StrToCSTIcms
// reads as cst10.
std::string CSTIcmsToStr(TpcnCSTIcms v) { return ValorEnumToStr(v, kCSTIcmsEscrita); }
// Only the composed key selects a special variant: "41" gives cst41 and "41rep" gives cstRep41.
// The caller has to add the suffix before the call, since the code alone does not tell them apart.
TpcnCSTIcms StrToCSTIcms(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCSTIcmsLeitura); }
std::string CSTIcmsToSufixoID(TpcnCSTIcms v) { return ValorEnumToStr(v, kCSTIcmsSufixoID); }

std::string CSOSNIcmsToStr(TpcnCSOSNIcms v) { return ValorEnumToStr(v, kCSOSN); }
TpcnCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCSOSN); }
// Gives the group's number, not the item's own code: for csosn400 this is "102" while
// CSOSNIcmsToStr gives "400".
std::string CSOSNIcmsToSufixoGrupo(TpcnCSOSNIcms v) { return ValorEnumToStr(v, kCSOSNSufixoGrupo); }
std::string CSOSNIcmsToSufixoID(TpcnCSOSNIcms v) { return ValorEnumToStr(v, kCSOSNSufixoID); }

std::string DeterminacaoBaseIcmsToStr(TpcnDeterminacaoBaseIcms v) { return ValorEnumToStr(v, kModBC); }
TpcnDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view s) {
    return StrToValorEnum(ok, s, kModBC);
}

// NaoInformado gives an empty text, which the reading side maps back to NaoInformado.
std::string DeterminacaoBaseIcmsSTToStr(TpcnDeterminacaoBaseIcmsST v) { return ValorEnumToStr(v, kModBCST); }
TpcnDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view s) {
    return StrToValorEnum(ok, s, kModBCST);
}

std::string MotivoDesoneracaoICMSToStr(TpcnMotivoDesoneracaoICMS v) { return ValorEnumToStr(v, kMotDes); }
TpcnMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view s) {
    return StrToValorEnum(ok, s, kMotDes);
}

std::string CstIpiToStr(TpcnCstIpi v) { return ValorEnumToStr(v, kCstIpi); }
TpcnCstIpi StrToCstIpi(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCstIpi); }

// PIS and COFINS codes come from the same list but have separate types, so each tax needs its own
// pair of converters.
std::string CstPisToStr(TpcnCstPis v) { return ValorEnumToStr(v, kCstPis); }
TpcnCstPis StrToCstPis(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCstPis); }

std::string CstCofinsToStr(TpcnCstCofins v) { return ValorEnumToStr(v, kCstCofins); }
TpcnCstCofins StrToCstCofins(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCstCofins); }

std::string IndSomaPISSTToStr(TIndSomaPISST v) { return ValorEnumToStr(v, kIndSomaPISST); }
TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndSomaPISST); }

std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST v) { return ValorEnumToStr(v, kIndSomaCOFINSST); }
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndSomaCOFINSST); }

std::string CRTToStr(TpcnCRT v) { return ValorEnumToStr(v, kCRT); }
TpcnCRT StrToCRT(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCRT); }

std::string ISSQNcSitTribToStr(TpcnISSQNcSitTrib v) { return ValorEnumToStr(v, kISSQNcSitTrib); }
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kISSQNcSitTrib); }

std::string IndISSToStr(TpcnindISS v) { return ValorEnumToStr(v, kIndISS); }
TpcnindISS StrToIndISS(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndISS); }

std::string IndIncentivoToStr(TpcnindIncentivo v) { return ValorEnumToStr(v, kIndIncentivo); }
TpcnindIncentivo StrToIndIncentivo(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndIncentivo); }

std::string RegTribISSQNToStr(TpcnRegTribISSQN v) { return ValorEnumToStr(v, kRegTribISSQN); }
TpcnRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kRegTribISSQN); }

}  // namespace nfe
