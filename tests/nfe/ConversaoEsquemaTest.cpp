// Every code a writing converter gives for an NF-e element must be in that element's
// enumeration (or pattern) in the official layout 4.00 schemas. Values the tables map to the
// empty code are not written. The few codes the tables hold for other documents or older
// layouts are listed, and the test checks that the 4.00 schemas indeed refuse them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "EsquemaNFe.h"
#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoEventos.h"
#include "nfe/model/ConversaoImpostos.h"
#include "nfe/model/ConversaoNFe.h"

using namespace nfe;
using nfetest::TEsquemaFacetas;

namespace {

const TEsquemaFacetas& Layout400() {
    static TEsquemaFacetas e({"leiauteNFe_v4.00.xsd", "tiposBasico_v4.00.xsd"});
    return e;
}

const TEsquemaFacetas& Layout310() {
    static TEsquemaFacetas e({"leiauteNFe_v3.10.xsd", "tiposBasico_v3.10.xsd"});
    return e;
}

struct Campo {
    const char* elemento;
    const char* ancestral;                     // "" = any declaration of the element
    std::function<std::string(int)> escrever;  // writing converter by ordinal
    std::set<std::string> fora400;             // codes the 4.00 schemas refuse (other documents, old layouts)
};

template <class E>
std::function<std::string(int)> Conv(std::string (*f)(E)) {
    return [f](int i) { return f(static_cast<E>(i)); };
}

TEST(ConversaoEsquema, WrittenCodesAreInTheSchemaOfTheirElement) {
    const Campo campos[] = {
        {"indPag", "", Conv(&IndicadorPagamentoToStr), {"2"}},  // "2" is the 3.10 header's indPag
        {"tpImp", "", Conv(&TipoImpressaoToStr), {}},
        {"tpEmis", "", Conv(&TipoEmissaoToStr), {"8"}},  // SVC-SP, no longer in the layout
        {"tpAmb", "", Conv(&TipoAmbienteToStr), {}},
        {"procEmi", "", Conv(&ProcessoEmissaoToStr), {}},
        {"tpNF", "", Conv(&TipoNFeToStr), {}},
        {"idDest", "", Conv(&DestinoOperacaoToStr), {}},
        {"indFinal", "", Conv(&ConsumidorFinalToStr), {}},
        {"indPres", "", Conv(&PresencaCompradorToStr), {}},
        {"mod", "refECF", Conv(&ECFModRefToStr), {}},
        {"mod", "ide", Conv(&ModeloDFToStr), {}},
        {"indIEDest", "", Conv(&IndIEDestToStr), {}},
        {"indTot", "", Conv(&IndicadorTotalToStr), {}},
        {"tpViaTransp", "", Conv(&TipoViaTranspToStr), {}},
        {"tpIntermedio", "", Conv(&TipoIntermedioToStr), {}},
        {"indProc", "", Conv(&IndicadorProcessoToStr), {}},
        {"tPag", "", Conv(&FormaPagamentoToStr), {}},
        {"tBand", "", Conv(&BandeiraCartaoToStr), {}},
        {"tpIntegra", "", Conv(&TpIntegraToStr), {}},
        {"orig", "", Conv(&OrigemMercadoriaToStr), {"9"}},
        // 45, 80 and 81 are situations of the transport document; SN is an internal marker.
        {"CST", "ICMS", Conv(&CSTIcmsToStr), {"45", "80", "81", "SN"}},
        {"CSOSN", "", Conv(&CSOSNIcmsToStr), {}},
        {"modBC", "", Conv(&DeterminacaoBaseIcmsToStr), {}},
        {"modBCST", "", Conv(&DeterminacaoBaseIcmsSTToStr), {}},
        {"motDesICMS", "", Conv(&MotivoDesoneracaoICMSToStr), {"2"}},  // removed with layout 3.10
        {"CST", "IPI", Conv(&CstIpiToStr), {}},
        {"CST", "PIS", Conv(&CstPisToStr), {}},
        {"CST", "COFINS", Conv(&CstCofinsToStr), {}},
        {"indSomaPISST", "", Conv(&IndSomaPISSTToStr), {}},
        {"indSomaCOFINSST", "", Conv(&IndSomaCOFINSSTToStr), {}},
        {"CRT", "", Conv(&CRTToStr), {}},
        {"indISS", "", Conv(&IndISSToStr), {}},
        {"indIncentivo", "", Conv(&IndIncentivoToStr), {}},
        {"cRegTrib", "", Conv(&RegTribISSQNToStr), {"0"}},  // "no special regime" is left out
        {"finNFe", "", Conv(&FinalidadeNFeToStr), {}},
        {"tpOp", "", Conv(&TipoOperacaoToStr), {}},
        {"condVeic", "", Conv(&CondicaoVeiculoToStr), {}},
        {"tpArma", "", Conv(&TipoArmaToStr), {}},
        {"indEscala", "", Conv(&IndEscalaToStr), {}},
        {"modFrete", "", Conv(&ModalidadeFreteToStr), {}},
        {"indIntermed", "", Conv(&IndIntermedToStr), {}},
        {"tpAto", "", Conv(&TpAtoToStr), {}},
        {"indImport", "", Conv(&IndImportToStr), {}},
        {"motRedAdRem", "", Conv(&MotRedAdRemToStr), {}},
    };
    const auto& esquema = Layout400();
    for (const auto& c : campos) {
        SCOPED_TRACE(std::string(c.elemento) + " in " + c.ancestral);
        ASSERT_GT(esquema.Declaracoes(c.elemento, c.ancestral), 0);
        int escritos = 0;
        for (int ordinal = 0; ordinal <= 255; ++ordinal) {
            std::string codigo = c.escrever(ordinal);
            if (codigo.empty()) continue;
            ++escritos;
            bool aceito = esquema.Aceita(c.elemento, codigo, c.ancestral);
            EXPECT_EQ(aceito, !c.fora400.count(codigo)) << "code " << codigo;
        }
        EXPECT_GT(escritos, 0);
    }
    // A pattern-typed element refuses a code of the wrong form.
    EXPECT_FALSE(esquema.Aceita("tPag", "1"));
    // The 3.10 layout still has the header's third payment indicator.
    EXPECT_TRUE(Layout310().Aceita("indPag", IndicadorPagamentoToStr(TpcnIndicadorPagamento::ipOutras), "ide"));
}

TEST(ConversaoEsquema, StateTableMatchesTheSchemaAndTheIBGETable) {
    std::vector<std::string> esquema = Layout400().Enumeracoes("TCodUfIBGE");
    std::set<std::string> daTabela;
    for (int c = 0; c < 100; ++c)
        if (!CodigoUFToUF(c).empty()) daTabela.insert(std::to_string(c));
    EXPECT_EQ(std::set<std::string>(esquema.begin(), esquema.end()), daTabela);

    std::ifstream estados(std::filesystem::path(ERP_SHARED_REF) / "ibge" / "estados.csv");
    ASSERT_TRUE(estados);
    std::string linha;
    std::getline(estados, linha);  // header
    int n = 0;
    while (std::getline(estados, linha)) {
        auto v1 = linha.find(','), v2 = linha.find(',', v1 + 1);
        int codigo = std::stoi(linha.substr(0, v1));
        std::string uf = linha.substr(v1 + 1, v2 - v1 - 1);
        EXPECT_EQ(UFToCodigoUF(uf), codigo) << uf;
        EXPECT_EQ(CodigoUFToUF(codigo), uf);
        ++n;
    }
    EXPECT_EQ(n, 27);
}

TEST(ConversaoEsquema, EventSchemaPrefixesNameOfficialSchemaFiles) {
    int n = 0;
    for (int i = 0; i <= static_cast<int>(TSchemaNFe::schAtorInteressadoNFe); ++i) {
        std::string prefixo = SchemaEventoToStr(static_cast<TSchemaNFe>(i));
        if (prefixo.empty()) continue;
        ++n;
        EXPECT_TRUE(std::filesystem::exists(nfetest::PastaEsquemas() / (prefixo + "_v1.00.xsd"))) << prefixo;
        // The NF-e event converter reads the code of every event schema.
        bool ok = false;
        StrToTpEventoNFe(ok, prefixo.substr(1));
        EXPECT_TRUE(ok) << prefixo;
    }
    EXPECT_EQ(n, 15);
}

}  // namespace
