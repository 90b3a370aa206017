/*
 * Turns event kinds and distribution codes into text and back through constant tables, and reads
 * event codes through converters registered per document family. Writing an event kind only
 * indexes one of two parallel arrays by ordinal. Reading one goes from StrToTpEventoDFe through
 * the single TRegistroEventos to the converter of that family, so a family other than NF-e must be
 * registered before its codes are looked up. The registry is the only mutable state and guards
 * itself with a lock.
 */
#include "nfe/model/ConversaoEventos.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TabelaCodigos.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Exception.h"

namespace nfe {

using detail::Codigos;
using detail::PorOrdinal;

namespace {

// Position equals ordinal, so a new kind needs its code at the place it has in the enumeration.
// Positions 7 (teEncerramento) and 53 (teCancSubst) both hold "110112"; a search by code could not
// tell them apart.
constexpr auto kCodigosEvento = std::to_array<Codigos>({
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114", "110160",
    "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900", "111500", "111501",
    "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910", "000000", "610610", "610110",
    "110170", "310610", "110115", "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130",
    "240131", "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112", "110116",
    "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117", "310112", "110130", "110131",
    "110150", "610130", "610131", "110117", "110118", "610111", "110190", "110191",
});
// The last ordinal, 73, plus one must give the 74 codes. This catches a missing or surplus code
// but not two swapped ones, and it must name the new last enumerator when the enumeration grows.
static_assert(kCodigosEvento.size() == static_cast<std::size_t>(TpcnTpEvento::teCancInsucessoEntregaCTe) + 1);

// Runs parallel to kCodigosEvento. The empty strings keep the places of kinds without a literal;
// dropping one would shift every later name. The text is not always the enumerator's name:
// position 53, teCancSubst, gives "CancelamentoPorSubstituicao".
constexpr auto kLiteraisEvento = std::to_array<Codigos>({
    "NaoMapeado",
    "CCe",
    "Cancelamento",
    "ManifDestConfirmacao",
    "ManifDestCiencia",
    "ManifDestDesconhecimento",
    "ManifDestOperNaoRealizada",
    "Encerramento",
    "EPEC",
    "InclusaoCondutor",
    "MultiModal",
    "RegistroPassagem",
    "RegistroPassagemBRId",
    "EPECNFe",
    "RegistroCTe",
    "RegistroPassagemNFeCancelado",
    "RegistroPassagemNFeRFID",
    "CTeCancelado",
    "MDFeCancelado",
    "VistoriaSuframa",
    "PedProrrog1",
    "PedProrrog2",
    "CanPedProrrog1",
    "CanPedProrrog2",
    "EventoFiscoPP1",
    "EventoFiscoPP2",
    "EventoFiscoCPP1",
    "EventoFiscoCPP2",
    "RegistroPassagemNFe",
    "ConfInternalizacao",
    "CTeAutorizado",
    "MDFeAutorizado",
    "PrestDesacordo",
    "GTV",
    "MDFeAutorizado2",
    "NaoEmbarque",
    "MDFeCancelado2",
    "MDFeAutorizadoComCTe",
    "RegPasNfeProMDFe",
    "RegPasNfeProMDFeCte",
    "RegPasAutMDFeComCte",
    "CancelamentoMDFeAutComCTe",
    "AverbacaoExportacao",
    "AutCteComplementar",
    "CancCteComplementar",
    "CTeSubstituicao",
    "CTeAnulacao",
    "LiberacaoEPEC",
    "LiberacaoPrazoCanc",
    "AutorizadoRedespacho",
    "AutorizadoRedespIntermed",
    "AutorizadoSubcontratacao",
    "AutorizadoServMultimodal",
    "CancelamentoPorSubstituicao",
    "AlteracaoPoltrona",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "ExcessoBagagem",
    "EncerramentoFisco",
    "ComprEntregaNFe",
    "CancComprEntregaNFe",
    "AtorInteressadoNFe",
    "ComprEntregaCTe",
    "CancComprEntregaCTe",
    "",
    "",
    "CancPrestDesacordo",
    "InsucessoEntregaCTe",
    "CancInsucessoEntregaCTe",
});
static_assert(kLiteraisEvento.size() == kCodigosEvento.size());

// The list has no "4", so code and ordinal drift apart: taFisco, ordinal 3, is "5" and taOutros,
// ordinal 5, is "9".
constexpr auto kTipoAutor = PorOrdinal<TpcnTipoAutor>(std::to_array<Codigos>({"1", "2", "3", "5", "6", "9"}));
constexpr auto kIndOperacao = PorOrdinal<TpcnIndOperacao>(std::to_array<Codigos>({"1", "2", "3"}));
constexpr auto kSituacaoDFe = PorOrdinal<TSituacaoDFe>(std::to_array<Codigos>({"1", "2", "3", "4"}));
constexpr auto kModalCTe = PorOrdinal<TpcteModal>(std::to_array<Codigos>({"01", "02", "03", "04", "05", "06"}));

// The keys keep the "sch" prefix of the enumerators, which is why StrToSchemaDFe completes a name
// before searching.
constexpr auto kSchemasDFe = PorOrdinal<TSchemaDFe>(std::to_array<Codigos>({
    "schresNFe",
    "schresEvento",
    "schprocNFe",
    "schprocEventoNFe",
    "schresCTe",
    "schprocCTe",
    "schprocCTeOS",
    "schprocEventoCTe",
    "schresMDFe",
    "schprocMDFe",
    "schprocEventoMDFe",
    "schresBPe",
    "schprocBPe",
    "schprocEventoBPe",
    "schprocGTVe",
}));

class TRegistroEventos {
public:
    // Registered during construction, so NF-e codes can be read from the first lookup and a later
    // registration under "NFe" has no effect.
    TRegistroEventos() { Registrar(&StrToTpEventoNFe, "NFe"); }

    // A name already present returns silently: the caller is not told that its converter was
    // ignored.
    void Registrar(TStrToTpEvento conversor, std::string_view nome) {
        std::unique_lock lock(mutex_);
        std::string chave = MaiusculasASCII(nome);
        for (const auto& e : entradas_)
            if (e.NomeDFe == chave) return;
        entradas_.push_back({conversor, std::move(chave)});
    }

    // Names are unique in the list, so at most one converter runs. An entry registered with a null
    // converter is passed over, which leaves the same result as an unknown family.
    TpcnTpEvento Converter(bool& ok, std::string_view codigo, std::string_view nome) const {
        // The shared lock is still held while the converter runs, so a converter must not register
        // another one: that would wait for an exclusive lock on the same mutex.
        std::shared_lock lock(mutex_);
        std::string chave = MaiusculasASCII(nome);
        TpcnTpEvento result = TpcnTpEvento::teNaoMapeado;
        for (const auto& e : entradas_)
            if (e.NomeDFe == chave && e.StrToTpEventoMethod) result = e.StrToTpEventoMethod(ok, codigo);
        return result;
    }

private:
    mutable std::shared_mutex mutex_;
    std::vector<TStrToTpEventoDFe> entradas_;
};

// Built on the first call, so static initialisers elsewhere can register converters regardless of
// initialisation order.
TRegistroEventos& Registro() {
    static TRegistroEventos registro;
    return registro;
}

}  // namespace

std::string TpEventoToStr(TpcnTpEvento v) {
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kCodigosEvento));
}
std::string TpEventoToLiteral(TpcnTpEvento v) {
    return ValorEnumToStrPorIndice(v, std::span<const Codigos>(kLiteraisEvento));
}

std::string TipoAutorToStr(TpcnTipoAutor v) { return ValorEnumToStr(v, kTipoAutor); }
TpcnTipoAutor StrToTipoAutor(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kTipoAutor); }

std::string IndOperacaoToStr(TpcnIndOperacao v) { return ValorEnumToStr(v, kIndOperacao); }
TpcnIndOperacao StrToIndOperacao(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kIndOperacao); }

TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kSituacaoDFe); }
TpcteModal StrToModalCTe(bool& ok, std::string_view s) { return StrToValorEnum(ok, s, kModalCTe); }

TSchemaDFe StrToSchemaDFe(std::string_view s) {
    // Without a "_", find returns npos and the whole text is kept.
    std::string nome(s.substr(0, s.find('_')));
    // This test is case-sensitive, unlike the lookup: "resEvento" becomes "schresEvento", but
    // "SCHresEvento" would become "schSCHresEvento" and be refused. An empty name becomes "sch"
    // and also ends in the exception.
    if (nome.compare(0, 3, "sch") != 0) nome = "sch" + nome;
    bool ok = false;
    TSchemaDFe result = StrToValorEnum(ok, nome, kSchemasDFe);
    if (!ok) throw platform::Exception("\"" + nome + "\" não é um valor TSchemaDFe válido.");
    return result;
}

void RegistrarStrToTpEventoDFe(TStrToTpEvento conversor, std::string_view nomeDFe) {
    Registro().Registrar(conversor, nomeDFe);
}

TpcnTpEvento StrToTpEventoDFe(bool& ok, std::string_view codigo, std::string_view nomeDFe) {
    return Registro().Converter(ok, codigo, nomeDFe);
}

}  // namespace nfe
