/*
 * Turns the enumerations of the NF-e layer into the codes, service names, schema names and printed
 * texts used outside the program, and reads codes back into enumerators. Constant tables in the
 * anonymous namespace hold the bulk of the data, and the public functions are mostly one-line
 * lookups in them, so changing a code means changing a table. The text readers report through ok
 * whether the text was known, and callers need that flag because a miss still returns a usable
 * enumerator. Vehicle texts keyed by a number go through Descricao, after CodigoNumerico where the
 * code arrives as text, while texts keyed by an enumerator are picked by its ordinal. Nothing here
 * keeps mutable state, so calls may come in any order.
 */
#include "nfe/model/ConversaoNFe.h"

#include <charconv>

#include "nfe/model/TabelaCodigos.h"

namespace nfe {

using detail::Codigos;
using detail::Par;
using detail::PorOrdinal;

namespace {

// PorOrdinal pairs a code with the enumerator at the same position, so the list must follow the
// enum's order: "4", at position 3, belongs to fnDevolucao. The first entry is also what a reader
// returns on a miss, so an unknown "7" comes back as fnNormal with ok false.
constexpr auto kFinNFe = PorOrdinal<TpcnFinalidadeNFe>(std::to_array<Codigos>({"1", "2", "3", "4"}));
constexpr auto kModelo = PorOrdinal<TpcnModeloDF>(std::to_array<Codigos>({"55", "65"}));
// The order is that of the enumerators, not of the digits: toOutros is declared last, so its "0"
// stands last. Sorting the codes would shift all four pairs.
constexpr auto kTpOp = PorOrdinal<TpcnTipoOperacao>(std::to_array<Codigos>({"1", "2", "3", "0"}));
constexpr auto kCondVeic = PorOrdinal<TpcnCondicaoVeiculo>(std::to_array<Codigos>({"1", "2", "3"}));
constexpr auto kTpArma = PorOrdinal<TpcnTipoArma>(std::to_array<Codigos>({"0", "1"}));
// The empty text is a real entry here and belongs to ieNenhum. It stands last because ieNenhum is
// the last enumerator, unlike the two tables below that begin with their empty code.
constexpr auto kIndEscala = PorOrdinal<TpcnIndEscala>(std::to_array<Codigos>({"S", "N", ""}));
// Code and ordinal part ways at the end: mfSemFrete has ordinal 5 but code "9", so casting the
// enumerator to a number cannot replace this lookup.
constexpr auto kModFrete = PorOrdinal<TpcnModalidadeFrete>(std::to_array<Codigos>({"0", "1", "2", "3", "4", "9"}));
constexpr auto kAutorizacao = PorOrdinal<TAutorizacao>(std::to_array<Codigos>({"0", "1"}));
constexpr auto kIndIntermed = PorOrdinal<TindIntermed>(std::to_array<Codigos>({"", "0", "1"}));
constexpr auto kTpAto = PorOrdinal<TtpAto>(std::to_array<Codigos>({"", "08", "10", "12"}));
constexpr auto kIndImport = PorOrdinal<TindImport>(std::to_array<Codigos>({"0", "1"}));
constexpr auto kMotRedAdRem = PorOrdinal<TmotRedAdRem>(std::to_array<Codigos>({"1", "9"}));

// Explicit pairs are used because several layouts share one service name, which a reversible list
// could not express. The order of the three "RecepcaoEvento" rows matters: that name reads back as
// LayNFeEventoAN, the last of them, so moving the rows changes what ServicoToLayOut returns.
constexpr auto kServicos = [] {
    using enum TLayOut;
    // clang-format off
    return std::to_array<Par<TLayOut>>({
        {"NfeRecepcao", LayNfeRecepcao}, {"NfeRetRecepcao", LayNfeRetRecepcao},
        {"NfeCancelamento", LayNfeCancelamento}, {"NfeInutilizacao", LayNfeInutilizacao},
        {"NfeConsultaProtocolo", LayNfeConsulta}, {"NfeStatusServico", LayNfeStatusServico},
        {"NfeConsultaCadastro", LayNfeCadastro}, {"RecepcaoEvento", LayNFeCCe},
        {"RecepcaoEvento", LayNFeEvento}, {"RecepcaoEvento", LayNFeEventoAN},
        {"NfeConsultaDest", LayNFeConsNFeDest}, {"NfeDownloadNF", LayNFeDownloadNFe},
        {"NfeAutorizacao", LayNfeAutorizacao}, {"NfeRetAutorizacao", LayNfeRetAutorizacao},
        {"AdministrarCSCNFCe", LayAdministrarCSCNFCe}, {"NFeDistribuicaoDFe", LayDistDFeInt},
        {"EventoEPEC", LayNFCeEPEC},
    });
    // clang-format on
}();

// Indexed by the ordinal of TSchemaNFe and spelled exactly like the enumerators, because
// SchemaNFeToStr cuts the schema name out of these texts. A new enumerator needs its name at the
// same position.
constexpr auto kNomesSchema = std::to_array<Codigos>({
    "schErro",
    "schNfe",
    "schcancNFe",
    "schInutNFe",
    "schEnvCCe",
    "schEnvEventoCancNFe",
    "schEnvConfRecebto",
    "schEnvEPEC",
    "schconsReciNFe",
    "schconsSitNFe",
    "schconsStatServ",
    "schconsCad",
    "schenvEvento",
    "schconsNFeDest",
    "schdownloadNFe",
    "schretEnviNFe",
    "schadmCscNFCe",
    "schdistDFeInt",
    "scheventoEPEC",
    "schCancSubst",
    "schPedProrrog1",
    "schPedProrrog2",
    "schCanPedProrrog1",
    "schCanPedProrrog2",
    "schManifDestConfirmacao",
    "schManifDestCiencia",
    "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada",
    "schCompEntrega",
    "schCancCompEntrega",
    "schAtorInteressadoNFe",
});
// Ties the length of the list to the last enumerator: ordinal 30 plus one makes 31 names. It
// catches a missing or extra name, but not two names swapped, and it must be pointed at the new
// last enumerator when the enum grows.
static_assert(kNomesSchema.size() == static_cast<std::size_t>(TSchemaNFe::schAtorInteressadoNFe) + 1);

// Covers only schemas that belong to a single event type. The general envelope schenvEvento has no
// row, nor has schEnvEventoCancNFe, so both give an empty prefix; the cancellation event "e110111"
// is tied to schcancNFe instead.
constexpr auto kSchemaEvento = [] {
    using enum TSchemaNFe;
    // clang-format off
    return std::to_array<Par<TSchemaNFe>>({
        {"e110110", schEnvCCe}, {"e110111", schcancNFe}, {"e110112", schCancSubst}, {"e110140", schEnvEPEC},
        {"e111500", schPedProrrog1}, {"e111501", schPedProrrog2}, {"e111502", schCanPedProrrog1},
        {"e111503", schCanPedProrrog2}, {"e210200", schManifDestConfirmacao}, {"e210210", schManifDestCiencia},
        {"e210220", schManifDestDesconhecimento}, {"e210240", schManifDestOperNaoRealizada},
        {"e110130", schCompEntrega}, {"e110131", schCancCompEntrega}, {"e110150", schAtorInteressadoNFe},
    });
    // clang-format on
}();

// teNaoMapeado must stay in the first row, since that row supplies the result for an unknown code.
// Its own text "-99999" is a normal entry, so reading it is a hit, not a miss. Similar names are
// different events: "110180" is teComprEntrega, "110130" teComprEntregaNFe and "610130"
// teComprEntregaCTe.
constexpr auto kEventosNFe = [] {
    using enum TpcnTpEvento;
    // clang-format off
    return std::to_array<Par<TpcnTpEvento>>({
        {"-99999", teNaoMapeado}, {"110110", teCCe}, {"110111", teCancelamento}, {"110112", teCancSubst},
        {"110140", teEPECNFe}, {"111500", tePedProrrog1}, {"111501", tePedProrrog2},
        {"111502", teCanPedProrrog1}, {"111503", teCanPedProrrog2}, {"210200", teManifDestConfirmacao},
        {"210210", teManifDestCiencia}, {"210220", teManifDestDesconhecimento},
        {"210240", teManifDestOperNaoRealizada}, {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe},
        {"790700", teAverbacaoExportacao}, {"990900", teVistoriaSuframa}, {"990910", teConfInternalizacao},
        {"110180", teComprEntrega}, {"610554", teRegPasAutMDFeComCte}, {"610510", teRegPasNfeProMDFe},
        {"610615", teCancelamentoMDFeAutComCTe}, {"610610", teMDFeAutorizado}, {"110130", teComprEntregaNFe},
        {"110131", teCancComprEntregaNFe}, {"110150", teAtorInteressadoNFe}, {"610130", teComprEntregaCTe},
        {"610131", teCancComprEntregaCTe}, {"610601", teCTeCancelado},
    });
    // clang-format on
}();

// One row of a printed-text table. Texto only views a string literal, which lives as long as the
// program, so rows own nothing. The text repeats its code as a prefix, as in 1 and "01-AMARELO",
// and the two have to be kept in step by hand.
struct TDescricao {
    int Codigo;
    std::string_view Texto;
};

// Searches by code instead of indexing, so the codes may have gaps: kRestricao goes from 4
// straight to 9. The caller passes the fallback text because its gender must agree with the noun
// described, "NÃO DEFINIDO" or "NÃO DEFINIDA".
template <std::size_t N>
std::string Descricao(const std::array<TDescricao, N>& tabela, int codigo, std::string_view naoDefinido) {
    for (const auto& d : tabela)
        if (d.Codigo == codigo) return std::string(d.Texto);
    return std::string(naoDefinido);
}

// A numeric text code ("01" or "1"); -1 when it is not all digits.
int CodigoNumerico(std::string_view s) {
    int v = -1;
    // Empty text would fail the parse anyway; the length limit is what keeps the number small, at
    // most 9999, so it cannot overflow an int. Leading zeros count towards the limit: "0016" gives
    // 16, while "00016" gives -1.
    if (s.empty() || s.size() > 4) return -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Comparing p with the end rejects trailing characters: "1A" parses as 1 but stops before the
    // "A", so the result is -1. from_chars accepts a minus sign, hence the test on v, which turns
    // "-5" into -1. Blanks and a plus sign in front already fail the parse.
    return ec == std::errc{} && p == s.data() + s.size() && v >= 0 ? v : -1;
}

// clang-format off
constexpr std::array<TDescricao, 6> kRestricao{{
    {0, "0-NÃO HÁ"}, {1, "1-ALIENAÇÃO FIDUCIÁRIA"}, {2, "2-RESERVA DE DOMICÍLIO"},
    {3, "3-RESERVA DE DOMÍNIO"}, {4, "4-PENHOR DE VEÍCULOS"}, {9, "9-OUTRAS"},
}};
// clang-format on

// clang-format off
constexpr std::array<TDescricao, 16> kCorDENATRAN{{
    {1, "01-AMARELO"}, {2, "02-AZUL"}, {3, "03-BEGE"}, {4, "04-BRANCA"}, {5, "05-CINZA"},
    {6, "06-DOURADA"}, {7, "07-GRENÁ"}, {8, "08-LARANJA"}, {9, "09-MARROM"}, {10, "10-PRATA"},
    {11, "11-PRETA"}, {12, "12-ROSA"}, {13, "13-ROXA"}, {14, "14-VERDE"}, {15, "15-VERMELHA"},
    {16, "16-FANTASIA"},
}};
// clang-format on

// clang-format off
constexpr std::array<TDescricao, 7> kEspecie{{
    {1, "01-PASSAGEIRO"}, {2, "02-CARGA"}, {3, "03-MISTO"}, {4, "04-CORRIDA"}, {5, "05-TRAÇÃO"},
    {6, "06-ESPECIAL"}, {7, "07-COLEÇÃO"},
}};
// clang-format on

// clang-format off
constexpr std::array<TDescricao, 26> kTipoVeiculo{{
    {1, "01-BICICLETA"}, {2, "02-CICLOMOTOR"}, {3, "03-MOTONETA"}, {4, "04-MOTOCICLETA"},
    {5, "05-TRICICLO"}, {6, "06-AUTOMÓVEL"}, {7, "07-MICROONIBUS"}, {8, "08-ONIBUS"}, {9, "09-BONDE"},
    {10, "10-REBOQUE"}, {11, "11-SEMI-REBOQUE"}, {12, "12-CHARRETE"}, {13, "13-CAMIONETA"},
    {14, "14-CAMINHÃO"}, {15, "15-CARROÇA"}, {16, "16-CARRO DE MÃO"}, {17, "17-CAMINHÃO TRATOR"},
    {18, "18-TRATOR DE RODAS"}, {19, "19-TRATOR DE ESTEIRAS"}, {20, "20-TRATOR MISTO"},
    {21, "21-QUADRICICLO"}, {22, "22-CHASSI/PLATAFORMA"}, {23, "23-CAMINHONETE"}, {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"}, {26, "26-MOTOR-CASA"},
}};
// clang-format on

// clang-format off
constexpr std::array<TDescricao, 18> kCombustivel{{
    {1, "01-ÁLCOOL"}, {2, "02-GASOLINA"}, {3, "03-DIESEL"}, {4, "04-GASOGÊNIO"}, {5, "05-GÁS METANO"},
    {6, "06-ELETRICO/F INTERNA"}, {7, "07-ELETRICO/F EXTERNA"}, {8, "08-GASOLINA/GNC"},
    {9, "09-ÁLCOOL/GNC"}, {10, "10-DIESEL / GNC"}, {11, "11-VIDE CAMPO OBSERVAÇÃO"},
    {12, "12-ÁLCOOL/GNV"}, {13, "13-GASOLINA/GNV"}, {14, "14-DIESEL/GNV"},
    {15, "15-GÁS NATURAL VEICULAR"}, {16, "16-ÁLCOOL/GASOLINA"}, {17, "17-GASOLINA/ÁLCOOL/GNV"},
    {18, "18-GASOLINA/ELÉTRICO"},
}};
// clang-format on

}  // namespace

std::string FinalidadeNFeToStr(TpcnFinalidadeNFe v) { return ValorEnumToStr(v, kFinNFe); }
TpcnFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kFinNFe); }

// Not reversible for events: LayNFeCCe is written "RecepcaoEvento", and that name reads back as
// LayNFeEventoAN. Code that needs the exact layout must keep the enumerator rather than the name.
std::string LayOutToServico(TLayOut v) { return ValorEnumToStr(v, kServicos); }
TLayOut ServicoToLayOut(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kServicos); }

std::string SchemaNFeToStr(TSchemaNFe v) {
    std::string nome = ValorEnumToStrPorIndice(v, std::span<const Codigos>(kNomesSchema));
    // Drops the "sch" prefix, so schconsSitNFe gives "consSitNFe". The size test also protects
    // substr, which throws when the start lies beyond the end of the text, as it would for an
    // empty name.
    return nome.size() > 3 ? nome.substr(3) : std::string();
}

// Several layouts may share a schema, so the mapping cannot be inverted. There is no default
// branch: a layout added to the enum without a case here ends up as schErro.
TSchemaNFe LayOutToSchema(TLayOut v) {
    using enum TLayOut;
    using enum TSchemaNFe;
    switch (v) {
        case LayNfeRecepcao:
        case LayNfeAutorizacao: return schNfe;
        case LayNfeRetRecepcao: return schconsReciNFe;
        case LayNfeCancelamento: return schcancNFe;
        case LayNfeInutilizacao: return schInutNFe;
        case LayNfeConsulta: return schconsSitNFe;
        case LayNfeStatusServico: return schconsStatServ;
        case LayNfeCadastro: return schconsCad;
        // The three event layouts share the envelope schema. The schema of the particular event is
        // a separate matter, whose file prefix comes from SchemaEventoToStr.
        case LayNFeCCe:
        case LayNFeEvento:
        case LayNFeEventoAN: return schenvEvento;
        case LayNFeConsNFeDest: return schconsNFeDest;
        case LayNFeDownloadNFe: return schdownloadNFe;
        case LayNfeRetAutorizacao: return schretEnviNFe;
        case LayAdministrarCSCNFCe: return schadmCscNFCe;
        case LayDistDFeInt: return schdistDFeInt;
        case LayNFCeEPEC: return scheventoEPEC;
    }
    return schErro;
}

std::string SchemaEventoToStr(TSchemaNFe v) { return ValorEnumToStr(v, kSchemaEvento); }

std::string ModeloDFToStr(TpcnModeloDF v) { return ValorEnumToStr(v, kModelo); }
TpcnModeloDF StrToModeloDF(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kModelo); }
// Tests for moNFCe alone, so a model added later would get "NFe" until it is handled here.
std::string ModeloDFToPrefixo(TpcnModeloDF v) { return v == TpcnModeloDF::moNFCe ? "NFCe" : "NFe"; }

std::string VersaoDFToStr(TpcnVersaoDF v) {
    // Indexed by ordinal, in step with kNumeros in VersaoDFToDbl: ordinal 2, ve310, is "3.10" here
    // and 3.1 there. A new version has to go into both lists at the same position.
    static constexpr auto kTextos = std::to_array<Codigos>({"2.00", "3.00", "3.10", "4.00"});
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kTextos));
}

double VersaoDFToDbl(TpcnVersaoDF v) {
    static constexpr std::array<double, 4> kNumeros{2.0, 3.0, 3.1, 4.0};
    auto i = static_cast<std::size_t>(v);
    // The bounds check covers a value cast from outside the enum, which yields 0.0 instead of
    // reading past the array.
    return i < kNumeros.size() ? kNumeros[i] : 0.0;
}

// The limits are tested in ascending order, so the first one above d decides. Exactly 3.1 is not
// below 3.1 and gives ve310, which makes the values of VersaoDFToDbl read back unchanged, while
// 3.05 gives ve300. Nothing is rejected: 0 gives ve200 and 9 gives ve400, so ok says nothing about
// whether the version exists.
TpcnVersaoDF DblToVersaoDF(bool& ok, double d) {
    ok = true;
    if (d < 3) return TpcnVersaoDF::ve200;
    if (d < 3.1) return TpcnVersaoDF::ve300;
    if (d < 4) return TpcnVersaoDF::ve310;
    return TpcnVersaoDF::ve400;
}

std::string VersaoQrCodeToStr(TpcnVersaoQrCode v) {
    static constexpr auto kTextos = std::to_array<Codigos>({"0", "1", "2"});
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kTextos));
}

// Uses the ordinal itself as the version, so veqr200 gives 2.0. This holds only while the
// enumerators stay in the order 0, 1, 2.
double VersaoQrCodeToDbl(TpcnVersaoQrCode v) { return static_cast<double>(static_cast<int>(v)); }

std::string TipoOperacaoToStr(TpcnTipoOperacao v) { return ValorEnumToStr(v, kTpOp); }
TpcnTipoOperacao StrToTipoOperacao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpOp); }

std::string CondicaoVeiculoToStr(TpcnCondicaoVeiculo v) { return ValorEnumToStr(v, kCondVeic); }
TpcnCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kCondVeic); }

std::string TipoArmaToStr(TpcnTipoArma v) { return ValorEnumToStr(v, kTpArma); }
TpcnTipoArma StrToTipoArma(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpArma); }

std::string IndEscalaToStr(TpcnIndEscala v) { return ValorEnumToStr(v, kIndEscala); }
TpcnIndEscala StrToIndEscala(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndEscala); }

std::string ModalidadeFreteToStr(TpcnModalidadeFrete v) { return ValorEnumToStr(v, kModFrete); }
TpcnModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kModFrete); }

std::string AutorizacaoToStr(TAutorizacao v) { return ValorEnumToStr(v, kAutorizacao); }
TAutorizacao StrToAutorizacao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kAutorizacao); }

std::string IndIntermedToStr(TindIntermed v) { return ValorEnumToStr(v, kIndIntermed); }
TindIntermed StrToIndIntermed(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndIntermed); }

std::string TpAtoToStr(TtpAto v) { return ValorEnumToStr(v, kTpAto); }
TtpAto StrToTpAto(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTpAto); }

std::string IndImportToStr(TindImport v) { return ValorEnumToStr(v, kIndImport); }
TindImport StrToIndImport(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndImport); }

std::string MotRedAdRemToStr(TmotRedAdRem v) { return ValorEnumToStr(v, kMotRedAdRem); }
TmotRedAdRem StrToMotRedAdRem(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kMotRedAdRem); }

TpcnTpEvento StrToTpEventoNFe(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kEventosNFe); }

std::string VeiculoRestricaoToDescricao(int tpRest) { return Descricao(kRestricao, tpRest, "NÃO DEFINIDO"); }

// Takes the code with or without its leading zero: "04" and "4" both become 4 and give
// "04-BRANCA". Text that is not a number becomes -1, which no row has, and so ends in the
// fallback.
std::string VeiculoCorDENATRANToDescricao(std::string_view cCorDENATRAN) {
    return Descricao(kCorDENATRAN, CodigoNumerico(cCorDENATRAN), "NÃO DEFINIDA");
}

std::string VeiculoCondicaoToDescricao(TpcnCondicaoVeiculo v) {
    // Picked by ordinal, with the field code of kCondVeic repeated as the prefix, so a change of
    // order or code must be made in both lists.
    static constexpr auto kTextos = std::to_array<Codigos>({"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"});
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kTextos));
}

// Only the exact capital letters match; "r", an empty text or anything longer gives the fallback.
std::string VeiculoVINToDescricao(std::string_view VIN) {
    if (VIN == "R") return "R-REMARCADO";
    if (VIN == "N") return "N-NORMAL";
    return "NÃO DEFINIDA";
}

// The code is already a number here, so it goes to the search directly; 0 or 8 has no row and
// gives "NÃO DEFINIDA".
std::string VeiculoEspecieToDescricao(int espVeic) { return Descricao(kEspecie, espVeic, "NÃO DEFINIDA"); }
std::string VeiculoTipoToDescricao(int tpVeic) { return Descricao(kTipoVeiculo, tpVeic, "NÃO DEFINIDO"); }

std::string VeiculoCombustivelToDescricao(std::string_view tpComb) {
    return Descricao(kCombustivel, CodigoNumerico(tpComb), "NÃO DEFINIDO");
}

std::string VeiculoTipoOperacaoToDescricao(TpcnTipoOperacao v) {
    // Follows the enumerators as kTpOp does, so "0-OUTROS" stands last, at ordinal 3.
    static constexpr auto kTextos =
        std::to_array<Codigos>({"1-VENDA CONCESSIONÁRIA", "2-FAT. DIRETO CONS. FINAL", "3-VENDA DIRETA", "0-OUTROS"});
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kTextos));
}

std::string ArmaTipoToDescricao(TpcnTipoArma v) {
    static constexpr auto kTextos = std::to_array<Codigos>({"0-USO PERMITIDO", "1-USO RESTRITO"});
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kTextos));
}

// Only the first two modes have texts that depend on the layout version: mfContaEmitente prints "0
// - REMETENTE" for ve400 and "0 - EMITENTE" for the others. The digit in front repeats the code in
// kModFrete.
std::string ModalidadeFreteToDescricao(TpcnModalidadeFrete v, TpcnVersaoDF versao) {
    using enum TpcnModalidadeFrete;
    bool v4 = versao == TpcnVersaoDF::ve400;
    switch (v) {
        case mfContaEmitente: return v4 ? "0 - REMETENTE" : "0 - EMITENTE";
        case mfContaDestinatario: return v4 ? "1 - DESTINATARIO" : "1 - DEST/REM";
        case mfContaTerceiros: return "2 - TERCEIROS";
        case mfProprioRemetente: return "3 - PROP/REMT";
        case mfProprioDestinatario: return "4 - PROP/DEST";
        case mfSemFrete: return "9 - SEM FRETE";
    }
    // Reached only by a value that matches none of the cases, which prints as an empty text.
    return {};
}

}  // namespace nfe
