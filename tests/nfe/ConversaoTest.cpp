// Code tables: the asymmetries of the converter pairs (last match wins in both directions,
// the first table value on a miss, case-insensitive reading, exact UF letters).
#include <gtest/gtest.h>

#include <functional>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoEventos.h"
#include "nfe/model/ConversaoImpostos.h"
#include "nfe/model/ConversaoNFe.h"
#include "platform/core/Exception.h"

using namespace nfe;

namespace {

// One row of the reading table. The converters return different enum types, so a row stores the
// result as a plain ordinal; that lets a single loop check them all.
struct Leitura {
    const char* caso;
    std::function<int(bool&)> ler;  // the ordinal read
    int ordinal;
    // A miss still returns a usable enum value, so the flag has to be part of the expectation. For
    // CRT, "x", "" and "3" all give crtRegimeNormal, and the flag alone tells the miss "x" from
    // the two hits.
    bool ok;
};

// Binds a converter to one code and delays the call until the loop runs it. E is deduced from the
// function pointer, so a row names just the converter and the text.
template <class E>
std::function<int(bool&)> Ler(E (*conversor)(bool&, std::string_view), std::string codigo) {
    // The closure keeps its own copy of codigo, so the string_view handed to the converter points
    // at text that lives through the call.
    return [=](bool& ok) { return static_cast<int>(conversor(ok, codigo)); };
}

// Gives the expected side of a row the same int form that Ler produces, so that both can be
// compared without knowing the enum.
template <class E>
int Ord(E v) {
    return static_cast<int>(v);
}

TEST(Conversao, ReadingConvertersKeepThePartsAsymmetries) {
    // Rows worth knowing before a table is edited: "91" and "90" must stay apart as cstICMSOutraUF
    // and cst90, and "10PART" must not fall into cst10. An empty code is a hit in some tables and
    // a miss in others, such as tpAmb. For modBCST, motDesICMS and tBand the empty code is a hit
    // with ordinal 255, the mark for a value not informed, while an unknown code such as tBand
    // "28" falls back to bcVisa with ok false.
    const Leitura casos[] = {
        {"empty indPag pairs with ipNenhum", Ler(&StrToIndicadorPagamento, ""), Ord(TpcnIndicadorPagamento::ipNenhum),
         true},
        {"empty tpAmb is a miss", Ler(&StrToTipoAmbiente, ""), Ord(TpcnTipoAmbiente::taProducao), false},
        {"tpAmb 3 is a miss", Ler(&StrToTipoAmbiente, "3"), Ord(TpcnTipoAmbiente::taProducao), false},
        {"CRT miss gives the first position", Ler(&StrToCRT, "x"), Ord(TpcnCRT::crtRegimeNormal), false},
        {"CRT empty code", Ler(&StrToCRT, ""), Ord(TpcnCRT::crtRegimeNormal), true},
        {"CRT 3", Ler(&StrToCRT, "3"), Ord(TpcnCRT::crtRegimeNormal), true},
        {"CST sn in lower case", Ler(&StrToCSTIcms, "sn"), Ord(TpcnCSTIcms::cstICMSSN), true},
        {"ECF mod 2b in lower case", Ler(&StrToECFModRef, "2b"), Ord(TpcnECFModRef::ECFModRef2B), true},
        {"no trimming", Ler(&StrToTipoAmbiente, " 1"), Ord(TpcnTipoAmbiente::taProducao), false},
        {"modBCST empty is 255", Ler(&StrToDeterminacaoBaseIcmsST, ""), 255, true},
        {"CST 91 reads OutraUF", Ler(&StrToCSTIcms, "91"), Ord(TpcnCSTIcms::cstICMSOutraUF), true},
        {"CST 90 reads cst90", Ler(&StrToCSTIcms, "90"), Ord(TpcnCSTIcms::cst90), true},
        {"CST 10PART in capitals", Ler(&StrToCSTIcms, "10PART"), Ord(TpcnCSTIcms::cstPart10), true},
        {"CST 10", Ler(&StrToCSTIcms, "10"), Ord(TpcnCSTIcms::cst10), true},
        {"CST 60rep", Ler(&StrToCSTIcms, "60rep"), Ord(TpcnCSTIcms::cstRep60), true},
        {"CST 99 is a miss to cstVazio", Ler(&StrToCSTIcms, "99"), Ord(TpcnCSTIcms::cstVazio), false},
        {"CSOSN empty", Ler(&StrToCSOSNIcms, ""), Ord(TpcnCSOSNIcms::csosnVazio), true},
        {"motDesICMS 13 is a miss", Ler(&StrToMotivoDesoneracaoICMS, "13"), Ord(TpcnMotivoDesoneracaoICMS::mdiTaxi),
         false},
        {"motDesICMS empty is 255", Ler(&StrToMotivoDesoneracaoICMS, ""), 255, true},
        {"cRegTribISSQN 7 is a miss", Ler(&StrToRegTribISSQN, "7"), Ord(TpcnRegTribISSQN::RTISSNenhum), false},
        {"CST PIS 57 is a miss", Ler(&StrToCstPis, "57"), Ord(TpcnCstPis::pis01), false},
        {"CST COFINS 99", Ler(&StrToCstCofins, "99"), Ord(TpcnCstCofins::cof99), true},
        {"CST IPI 55", Ler(&StrToCstIpi, "55"), Ord(TpcnCstIpi::ipi55), true},
        {"indTot 2 is a miss to ordinal 1", Ler(&StrToIndicadorTotal, "2"), Ord(TpcnIndicadorTotal::itNaoSomaTotalNFe),
         false},
        {"tpEmis 0 is a miss", Ler(&StrToTipoEmissao, "0"), Ord(TpcnTipoEmissao::teNormal), false},
        {"tBand empty is 255", Ler(&StrToBandeiraCartao, ""), 255, true},
        {"tBand 28 is a miss", Ler(&StrToBandeiraCartao, "28"), Ord(TpcnBandeiraCartao::bcVisa), false},
        {"tBand 99", Ler(&StrToBandeiraCartao, "99"), Ord(TpcnBandeiraCartao::bcOutros), true},
        {"cRegTrib 0", Ler(&StrToRegTrib, "0"), Ord(TpcnRegTrib::RTRegimeNormal), true},
        {"cRegTrib 3", Ler(&StrToRegTrib, "3"), Ord(TpcnRegTrib::RTRegimeNormal), true},
        {"cMP 14 is a miss", Ler(&StrToCodigoMP, "14"), Ord(TpcnCodigoMP::mpDinheiro), false},
        {"indRatISSQN s", Ler(&StrToIndRatISSQN, "s"), Ord(TpcnindRatISSQN::irSim), true},
        {"RecepcaoEvento reads the last event layout", Ler(&ServicoToLayOut, "RecepcaoEvento"),
         Ord(TLayOut::LayNFeEventoAN), true},
        {"unknown service", Ler(&ServicoToLayOut, "x"), Ord(TLayOut::LayNfeRecepcao), false},
        {"tpAto empty", Ler(&StrToTpAto, ""), Ord(TtpAto::taNenhum), true},
        {"indIntermed empty", Ler(&StrToIndIntermed, ""), Ord(TindIntermed::iiSemOperacao), true},
        {"tpOp 0", Ler(&StrToTipoOperacao, "0"), Ord(TpcnTipoOperacao::toOutros), true},
        {"model 65", Ler(&StrToModeloDF, "65"), Ord(TpcnModeloDF::moNFCe), true},
        {"cSitNFe 5 is a miss", Ler(&StrToSituacaoDFe, "5"), Ord(TSituacaoDFe::snAutorizado), false},
        {"modal 1 is a miss", Ler(&StrToModalCTe, "1"), Ord(TpcteModal::mdRodoviario), false},
        {"modal 06", Ler(&StrToModalCTe, "06"), Ord(TpcteModal::mdMultimodal), true},
        {"NF-e event 110112 is the cancellation by substitution", Ler(&StrToTpEventoNFe, "110112"),
         Ord(TpcnTpEvento::teCancSubst), true},
        {"NF-e event 110180", Ler(&StrToTpEventoNFe, "110180"), Ord(TpcnTpEvento::teComprEntrega), true},
        {"NF-e event unknown", Ler(&StrToTpEventoNFe, "110113"), Ord(TpcnTpEvento::teNaoMapeado), false},
        {"tpAutor 9", Ler(&StrToTipoAutor, "9"), Ord(TpcnTipoAutor::taOutros), true},
        {"indOp 3", Ler(&StrToIndOperacao, "3"), Ord(TpcnIndOperacao::ioRevogaCSC), true},
    };
    for (const auto& c : casos) {
        // The flag starts as the opposite of what the row expects, so a converter that forgets to
        // set it fails. For tpAmb "3" the row expects false, ok enters as true, and the call
        // itself must clear it.
        bool ok = !c.ok;
        // The ordinal is compared on misses too, since callers receive that fallback value. This
        // call must come before the check of ok below, which reads what it left there.
        EXPECT_EQ(c.ler(ok), c.ordinal) << c.caso;
        EXPECT_EQ(ok, c.ok) << c.caso;
    }
}

// Several enum values share one written code, so writing and then reading does not always return
// the same value. cstPart10 is read from "10PART" but written as "10", and "10" reads back as
// cst10. In the same way cstICMSOutraUF is read from "91", is written as "90", and comes back as
// cst90.
TEST(Conversao, WritingConvertersTakeTheLastPositionOfAValue) {
    struct Escrita {
        const char* caso;
        std::string escrito, esperado;
    };
    // The converters run while this array is being built, before any comparison. teCancSubst and
    // teEncerramento both write "110112", the code the NF-e reader turns into teCancSubst. Values
    // without a code of their own, such as cstVazio or the 255 of modBCST, must give an empty text
    // and not the code of a neighbour.
    const Escrita casos[] = {
        {"crtRegimeNormal", CRTToStr(TpcnCRT::crtRegimeNormal), "3"},
        {"cstICMSOutraUF", CSTIcmsToStr(TpcnCSTIcms::cstICMSOutraUF), "90"},
        {"cstPart10", CSTIcmsToStr(TpcnCSTIcms::cstPart10), "10"},
        {"cstRep60", CSTIcmsToStr(TpcnCSTIcms::cstRep60), "60"},
        {"cstVazio", CSTIcmsToStr(TpcnCSTIcms::cstVazio), ""},
        {"modBCST 255", DeterminacaoBaseIcmsSTToStr(NaoInformado<TpcnDeterminacaoBaseIcmsST>()), ""},
        {"suffix cst45", CSTIcmsToSufixoID(TpcnCSTIcms::cst45), ""},
        {"suffix cst41", CSTIcmsToSufixoID(TpcnCSTIcms::cst41), "06"},
        {"suffix cstRep41", CSTIcmsToSufixoID(TpcnCSTIcms::cstRep41), "10b"},
        {"SN group csosn103", CSOSNIcmsToSufixoGrupo(TpcnCSOSNIcms::csosn103), "102"},
        {"SN id csosn203", CSOSNIcmsToSufixoID(TpcnCSOSNIcms::csosn203), "10f"},
        {"SN group empty", CSOSNIcmsToSufixoGrupo(TpcnCSOSNIcms::csosnVazio), ""},
        {"SN id empty", CSOSNIcmsToSufixoID(TpcnCSOSNIcms::csosnVazio), ""},
        {"RTISSNenhum", RegTribISSQNToStr(TpcnRegTribISSQN::RTISSNenhum), "0"},
        {"itSomaTotalNFe", IndicadorTotalToStr(TpcnIndicadorTotal::itSomaTotalNFe), "1"},
        {"RTRegimeNormal", RegTribToStr(TpcnRegTrib::RTRegimeNormal), "3"},
        {"iiSemOperacao", IndIntermedToStr(TindIntermed::iiSemOperacao), ""},
        {"cof99", CstCofinsToStr(TpcnCstCofins::cof99), "99"},
        {"bcTicket", BandeiraCartaoToStr(TpcnBandeiraCartao::bcTicket), "27"},
        {"event layouts share a service", LayOutToServico(TLayOut::LayNFeCCe), "RecepcaoEvento"},
        {"consultation service", LayOutToServico(TLayOut::LayNfeConsulta), "NfeConsultaProtocolo"},
        {"schema name", SchemaNFeToStr(TSchemaNFe::schNfe), "Nfe"},
        {"schema name 2", SchemaNFeToStr(TSchemaNFe::schconsSitNFe), "consSitNFe"},
        {"event schema prefix", SchemaEventoToStr(TSchemaNFe::schCancCompEntrega), "e110131"},
        {"not an event schema", SchemaEventoToStr(TSchemaNFe::schNfe), ""},
        {"version text", VersaoDFToStr(TpcnVersaoDF::ve310), "3.10"},
        {"QR version", VersaoQrCodeToStr(TpcnVersaoQrCode::veqr200), "2"},
        {"prefix", ModeloDFToPrefixo(TpcnModeloDF::moNFCe), "NFCe"},
        {"event code", TpEventoToStr(TpcnTpEvento::teNaoMapeado), "-99999"},
        {"shared event code", TpEventoToStr(TpcnTpEvento::teCancSubst), "110112"},
        {"shared event code 2", TpEventoToStr(TpcnTpEvento::teEncerramento), "110112"},
        {"last event code", TpEventoToStr(TpcnTpEvento::teCancInsucessoEntregaCTe), "110191"},
        {"literal exception", TpEventoToLiteral(TpcnTpEvento::teCancSubst), "CancelamentoPorSubstituicao"},
        {"literal absent", TpEventoToLiteral(TpcnTpEvento::teComprEntrega), ""},
        {"literal lower-case name", TpEventoToLiteral(TpcnTpEvento::teautorizadoRedespIntermed),
         "AutorizadoRedespIntermed"},
        {"literal", TpEventoToLiteral(TpcnTpEvento::teCCe), "CCe"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.escrito, c.esperado) << c.caso;
    // 3.1 has no exact binary form, so the comparison allows the few last-place units of
    // EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(TpcnVersaoDF::ve310), 3.1);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(TpcnVersaoQrCode::veqr100), 1.0);
}

TEST(Conversao, GenericLookupsOverParallelLists) {
    // The fixed underlying type makes the cast of 7 further down well defined, although no
    // enumerator has that number.
    enum class E : std::uint8_t { a, b, c };
    const std::string_view codigos[] = {"x", "y", "x"};
    // The order differs from the ordinals on purpose of the checks: E::a has ordinal 0 but sits at
    // position 1. A lookup that used the ordinal as an index would return "x" for it, not "y".
    const E valores[] = {E::b, E::a, E::c};
    bool ok = false;
    // "X" matches positions 0 and 2 once case is ignored, and the later one wins, so the result is
    // E::c and not E::b.
    EXPECT_EQ(StrToValorEnum<E>(ok, "X", codigos, valores), E::c);  // last match, any case
    EXPECT_TRUE(ok);
    // The fallback is the first entry of valores, E::b, which differs from the zero value E::a. ok
    // is still true from the call above, so the miss has to clear it.
    EXPECT_EQ(StrToValorEnum<E>(ok, "z", codigos, valores), E::b);  // first value on a miss
    EXPECT_FALSE(ok);
    EXPECT_EQ(ValorEnumToStr<E>(E::a, codigos, valores), "y");
    // Writing has no flag; a value absent from the list shows itself by an empty text.
    EXPECT_EQ(ValorEnumToStr<E>(static_cast<E>(7), codigos, valores), "");
}

TEST(Conversao, VersionFromNumber) {
    bool ok = false;
    // A number between two layouts takes the lower one: 3.99 gives 3.10, although 4.00 is nearer.
    EXPECT_EQ(DblToVersaoDF(ok, 3.99), TpcnVersaoDF::ve310);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DblToVersaoDF(ok, 4), TpcnVersaoDF::ve400);
    // 3.0 and 3.1 are separate layouts, so the fraction must not be dropped before the choice.
    EXPECT_EQ(DblToVersaoDF(ok, 3.0), TpcnVersaoDF::ve300);
    EXPECT_EQ(DblToVersaoDF(ok, 2.0), TpcnVersaoDF::ve200);
}

TEST(Conversao, UFTableComparesLettersExactly) {
    EXPECT_EQ(UFToCodigoUF("SP"), 35);
    // The state lookups have no ok flag. An unknown state gives -1 and an unknown code gives an
    // empty text, so a caller has to test for these values.
    EXPECT_EQ(UFToCodigoUF("sp"), -1);
    EXPECT_EQ(CodigoUFToUF(53), "DF");
    EXPECT_EQ(CodigoUFToUF(90), "");
}

TEST(Conversao, SchemaOfADistributionDocument) {
    // These cases fix how a file name becomes a value: the part before the underscore counts, the
    // "sch" prefix may be present or absent, and case is ignored. "RESNFE_v1.01.xsd" is thus cut
    // to "RESNFE" and matches schresNFe.
    EXPECT_EQ(StrToSchemaDFe("procNFe_v4.00.xsd"), TSchemaDFe::schprocNFe);
    EXPECT_EQ(StrToSchemaDFe("schresEvento"), TSchemaDFe::schresEvento);
    EXPECT_EQ(StrToSchemaDFe("RESNFE_v1.01.xsd"), TSchemaDFe::schresNFe);
    EXPECT_EQ(StrToSchemaDFe("resEvento_1.01.xsd"), TSchemaDFe::schresEvento);
    try {
        // Nothing stands before the underscore, so just the prefix "sch" is left, and the error
        // text quotes it. The message is compared byte by byte, accents included.
        StrToSchemaDFe("_v1.00.xsd");
        FAIL() << "no error";
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "\"sch\" não é um valor TSchemaDFe válido."); }
    // Unlike the code tables, an unknown name has no fallback value here; it raises an exception.
    EXPECT_THROW(StrToSchemaDFe("procCCe_v1.00"), platform::Exception);
}

// Accepts any code and answers teGTV, a result the NF-e converter does not give for the codes used
// below. Seeing teGTV therefore proves that this function was the one called.
TpcnTpEvento ConversorDeTeste(bool& ok, std::string_view) {
    ok = true;
    return TpcnTpEvento::teGTV;
}

// The registry belongs to the process, not to this test, so the order of the steps matters and the
// names added here remain visible to later tests. The NF-e family is found without being
// registered here, and its name matches in any case.
TEST(Conversao, EventConverterRegistry) {
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "nfe"), TpcnTpEvento::teCancelamento);
    EXPECT_TRUE(ok);
    // A known family with an unknown code clears ok. The unregistered family below returns the
    // same teNaoMapeado but does not touch the flag.
    EXPECT_EQ(StrToTpEventoDFe(ok, "999999", "NFe"), TpcnTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);

    // The first registration of a name stays.
    RegistrarStrToTpEventoDFe(&ConversorDeTeste, "nfe");
    // Had the second registration replaced the first, this would return teGTV.
    EXPECT_EQ(StrToTpEventoDFe(ok, "110110", "NFE"), TpcnTpEvento::teCCe);

    // An unregistered family leaves ok as it was.
    ok = true;
    // Both starting values of ok are tried, because one alone could not tell an untouched flag
    // from one that was set. A caller must therefore give ok a value before the call.
    EXPECT_EQ(StrToTpEventoDFe(ok, "110110", "CTe-teste"), TpcnTpEvento::teNaoMapeado);
    EXPECT_TRUE(ok);
    ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, "110110", "CTe-teste"), TpcnTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);

    RegistrarStrToTpEventoDFe(&ConversorDeTeste, "Teste-GTV");
    // ok comes in as false from the check above, so true here can come only from the newly
    // registered converter.
    EXPECT_EQ(StrToTpEventoDFe(ok, "1", "teste-gtv"), TpcnTpEvento::teGTV);
    EXPECT_TRUE(ok);
}

TEST(Conversao, DescriptionsForThePrintedDocuments) {
    struct Texto {
        std::string obtido, esperado;
    };
    // The free text replaces the description for fpOutro alone: "Permuta" is ignored for
    // fpDinheiro, and an empty text falls back to "Outro". The freight text depends on the layout
    // version, so mfContaDestinatario prints differently for 4.00 and 3.10. Some vehicle tables
    // take a number and others take text; the number 5 is printed with two digits as "05-TRAÇÃO",
    // while restriction 9 stays "9-OUTRAS". Unknown vehicle codes give a fixed text whose ending
    // varies by table, "NÃO DEFINIDO" or "NÃO DEFINIDA".
    const Texto casos[] = {
        {FormaPagamentoToDescricao(TpcnFormaPagamento::fpOutro, "Permuta"), "Permuta"},
        {FormaPagamentoToDescricao(TpcnFormaPagamento::fpOutro, ""), "Outro"},
        {FormaPagamentoToDescricao(TpcnFormaPagamento::fpDinheiro, "Permuta"), "Dinheiro"},
        {FormaPagamentoToDescricao(TpcnFormaPagamento::fpPagamentoInstantaneo), "Pagamento Instantâneo (PIX)"},
        {CodigoMPToDescricao(TpcnCodigoMP::mpDepositoBancario), "Depósito Bancário"},
        {CodigoMPToDescricao(TpcnCodigoMP::mpOutros), "Outros"},
        {BandeiraCartaoToDescricao(NaoInformado<TpcnBandeiraCartao>()), ""},
        {BandeiraCartaoToDescricao(TpcnBandeiraCartao::bcDinersClub), "Diners Club"},
        {BandeiraCartaoToDescricao(TpcnBandeiraCartao::bcOutros), "Outros"},
        {IndicadorProcessoToDescricao(TpcnIndicadorProcesso::ipSecexRFB), "SECEX / RFB"},
        {ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve400), "1 - DESTINATARIO"},
        {ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve310), "1 - DEST/REM"},
        {ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfContaEmitente, TpcnVersaoDF::ve400), "0 - REMETENTE"},
        {ModalidadeFreteToDescricao(TpcnModalidadeFrete::mfSemFrete, TpcnVersaoDF::ve200), "9 - SEM FRETE"},
        {VeiculoRestricaoToDescricao(9), "9-OUTRAS"},
        {VeiculoRestricaoToDescricao(5), "NÃO DEFINIDO"},
        {VeiculoCorDENATRANToDescricao("07"), "07-GRENÁ"},
        {VeiculoCorDENATRANToDescricao("17"), "NÃO DEFINIDA"},
        {VeiculoVINToDescricao("R"), "R-REMARCADO"},
        {VeiculoVINToDescricao("x"), "NÃO DEFINIDA"},
        {VeiculoEspecieToDescricao(5), "05-TRAÇÃO"},
        {VeiculoTipoToDescricao(26), "26-MOTOR-CASA"},
        {VeiculoTipoToDescricao(0), "NÃO DEFINIDO"},
        {VeiculoCombustivelToDescricao("18"), "18-GASOLINA/ELÉTRICO"},
        {VeiculoCombustivelToDescricao("AB"), "NÃO DEFINIDO"},
        {VeiculoCondicaoToDescricao(TpcnCondicaoVeiculo::cvSemiAcabado), "3-SEMI-ACABADO"},
        {VeiculoTipoOperacaoToDescricao(TpcnTipoOperacao::toOutros), "0-OUTROS"},
        {ArmaTipoToDescricao(TpcnTipoArma::taUsoRestrito), "1-USO RESTRITO"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

}  // namespace
