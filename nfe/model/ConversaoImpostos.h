#pragma once
// Codes of the tax groups of an item and of the issuer's tax regime (see Conversao.h for the
// conventions of the converter pairs).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/Conversao.h"

namespace nfe {

// "orig" of every ICMS group.
enum class TpcnOrigemMercadoria : std::uint8_t {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    oeVazio
};
std::string OrigemMercadoriaToStr(TpcnOrigemMercadoria v);
TpcnOrigemMercadoria StrToOrigemMercadoria(bool& ok, std::string_view s);

// "CST" of the ICMS groups. Not reversible for the partition and repass situations and for
// cstICMSOutraUF: they are written with the plain codes ("10", "90", "41", "60", "90") and only
// the marked codes "10part", "90part", "41rep", "60rep" and "91" read back to them. The first
// table position holds cstVazio (the fallback of a miss).
enum class TpcnCSTIcms : std::uint8_t {
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    cstPart10,
    cstPart90,
    cstRep41,
    cstVazio,
    cstICMSOutraUF,
    cstICMSSN,
    cstRep60,
    cst02,
    cst15,
    cst53,
    cst61
};
std::string CSTIcmsToStr(TpcnCSTIcms v);
TpcnCSTIcms StrToCSTIcms(bool& ok, std::string_view s);
// Field-id suffix of the ICMS group ("N" + suffix); "" for cst45, cstVazio, cstICMSOutraUF, cstICMSSN.
std::string CSTIcmsToSufixoID(TpcnCSTIcms v);

// "CSOSN" of the Simples Nacional groups.
enum class TpcnCSOSNIcms : std::uint8_t {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
std::string CSOSNIcmsToStr(TpcnCSOSNIcms v);
TpcnCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s);
// Group name "ICMSSN" + CSOSNIcmsToSufixoGrupo, field id "N" + CSOSNIcmsToSufixoID.
std::string CSOSNIcmsToSufixoGrupo(TpcnCSOSNIcms v);
std::string CSOSNIcmsToSufixoID(TpcnCSOSNIcms v);

// "modBC".
enum class TpcnDeterminacaoBaseIcms : std::uint8_t {
    dbiMargemValorAgregado,
    dbiPauta,
    dbiPrecoTabelado,
    dbiValorOperacao,
    dbiNenhum
};
std::string DeterminacaoBaseIcmsToStr(TpcnDeterminacaoBaseIcms v);
TpcnDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view s);

// "modBCST"; ordinal 255 (NaoInformado) is the empty code.
enum class TpcnDeterminacaoBaseIcmsST : std::uint8_t {
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta,
    dbisValordaOperacao
};
std::string DeterminacaoBaseIcmsSTToStr(TpcnDeterminacaoBaseIcmsST v);
TpcnDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view s);

// "motDesICMS" and "motDesICMSST"; ordinal 255 (NaoInformado) is the empty code.
enum class TpcnMotivoDesoneracaoICMS : std::uint8_t {
    mdiTaxi,
    mdiDeficienteFisico,
    mdiProdutorAgropecuario,
    mdiFrotistaLocadora,
    mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio,
    mdiSuframa,
    mdiVendaOrgaosPublicos,
    mdiOutros,
    mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor,
    mdiOrgaoFomento,
    mdiOlimpiadaRio2016,
    mdiSolicitadoFisco
};
std::string MotivoDesoneracaoICMSToStr(TpcnMotivoDesoneracaoICMS v);
TpcnMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view s);

// "CST" of the IPI groups.
enum class TpcnCstIpi : std::uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
std::string CstIpiToStr(TpcnCstIpi v);
TpcnCstIpi StrToCstIpi(bool& ok, std::string_view s);

// "CST" of the PIS and COFINS groups: 01-09, 49-56, 60-67, 70-75, 98, 99.
enum class TpcnCstPis : std::uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
std::string CstPisToStr(TpcnCstPis v);
TpcnCstPis StrToCstPis(bool& ok, std::string_view s);

enum class TpcnCstCofins : std::uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
std::string CstCofinsToStr(TpcnCstCofins v);
TpcnCstCofins StrToCstCofins(bool& ok, std::string_view s);

// "indSomaPISST" and "indSomaCOFINSST".
enum class TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
std::string IndSomaPISSTToStr(TIndSomaPISST v);
TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view s);

enum class TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST v);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view s);

// "CRT". crtRegimeNormal stands first with the empty code and last with "3": it is written
// "3", the empty code reads as it with ok true, and a miss reads as it with ok false.
enum class TpcnCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
std::string CRTToStr(TpcnCRT v);
TpcnCRT StrToCRT(bool& ok, std::string_view s);

// "cSitTrib" of the ISSQN group.
enum class TpcnISSQNcSitTrib : std::uint8_t {
    ISSQNcSitTribVazio,
    ISSQNcSitTribNORMAL,
    ISSQNcSitTribRETIDA,
    ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
std::string ISSQNcSitTribToStr(TpcnISSQNcSitTrib v);
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s);

// "indISS".
enum class TpcnindISS : std::uint8_t {
    iiExigivel,
    iiNaoIncidencia,
    iiIsencao,
    iiExportacao,
    iiImunidade,
    iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
std::string IndISSToStr(TpcnindISS v);
TpcnindISS StrToIndISS(bool& ok, std::string_view s);

// "indIncentivo" (and "indIncFisc" of the CF-e).
enum class TpcnindIncentivo : std::uint8_t { iiSim, iiNao };
std::string IndIncentivoToStr(TpcnindIncentivo v);
TpcnindIncentivo StrToIndIncentivo(bool& ok, std::string_view s);

// "cRegTribISSQN". RTISSNenhum ("0") is the last ordinal but stands first (the fallback of a miss).
enum class TpcnRegTribISSQN : std::uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
std::string RegTribISSQNToStr(TpcnRegTribISSQN v);
TpcnRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s);

}  // namespace nfe
