// Identification (ide) and referenced documents (NFref).
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"

namespace nfe {

namespace {
constexpr std::string_view kInvalido = "Conteúdo inválido";
constexpr std::string_view kDescUF = "Código do UF (Unidade da Federação)";
constexpr std::string_view kDescModelo = "Modelo";
constexpr std::string_view kDescSerie = "Série do Documento Fiscal";
constexpr std::string_view kDescNumero = "Número do Documento Fiscal";
constexpr std::string_view kDescAAMM = "Ano e Mês";
}  // namespace

void TNFeW::GerarIde() {
    using enum TpcnTipoCampo;
    const TIde& ide = FNFe->Ide;
    TGerador& g = Gerador;

    g.wGrupo("ide", "B01");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, kDescUF);
    if (!ValidarCodigoUF(ide.cUF)) g.wAlerta("B02", "cUF", kDescUF, kInvalido);
    g.wCampo(tcStr, "B03", "cNF", 8, 8, 1, IntToStrZeros(ExtrairCodigoChaveAcesso(FNFe->infNFe.ID), 8),
             "Número da Nota Fiscal Eletrônica");
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
    if (!Desde(4.0))
        g.wCampo(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                 "Indicador da forma de pagamento");
    g.wCampo(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, kDescModelo);
    g.wCampo(tcInt, "B07", "serie", 1, 3, 1, ide.serie, kDescSerie);
    g.wCampo(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, kDescNumero);
    if (Desde(3.0)) {
        g.wCampo(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraComFusoCodigoUF(FusoHorario, ide.cUF, ide.dEmi),
                 "Data de emissão");
        if (Modelo() == 55 && !DataVazia(ide.dSaiEnt))
            g.wCampo(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComFusoCodigoUF(FusoHorario, ide.cUF, ide.dSaiEnt),
                     "Data de saída ou entrada da mercadoria/produto");
    } else {
        g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
        g.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
        if (ide.dSaiEnt > kDataVazia)
            g.wCampo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt, "Hora de saída ou entrada da mercadoria/produto");
    }
    g.wCampo(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal");
    if (Desde(3.0)) g.wCampo(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
    g.wCampo(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
    if (!ValidarCodigoMunicipio(ide.cMunFG)) g.wAlerta("B12", "cMunFG", "Código do Município FG", kInvalido);
    if (!Desde(3.0)) GerarNFref();
    g.IDNivel = "B01";
    g.wCampo(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
             "Formato de Impressão do Documento Auxiliar");
    g.wCampo(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), "Forma de Emissão do DF-e");
    g.wCampo(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    g.wCampo(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), "Identificação do Ambiente");
    g.wCampo(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe), "Finalidade de emissão da NFe");
    if (Desde(3.0)) {
        g.wCampo(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                 "Indicador de Operação com Consumidor Final");
        g.wCampo(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                 "Indicador de Presença do Consumidor Final");
    }
    if (Desde(4.0))
        g.wCampo(tcStr, "B25b", "indIntermed", 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                 "Indicador de Intermediador/marketplace");
    g.wCampo(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi), "Processo de emissão do DF-e");
    g.wCampo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do Processo de emissão do DF-e");
    if (ide.dhCont > kDataVazia || !ide.xJust.empty()) {
        if (Desde(3.0))
            g.wCampo(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraComFusoCodigoUF(FusoHorario, ide.cUF, ide.dhCont),
                     "Data e Hora de entrada em contingencia");
        else
            g.wCampo(tcStr, "B28", "dhCont", 19, 19, 1, DataHoraToStrXML(ide.dhCont),
                     "Data e Hora de entrada em contingencia");
        g.wCampo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa de entrada em contingencia");
    }
    if (Desde(3.0)) GerarNFref();
    g.wGrupo("/ide");
}

void TNFeW::GerarNFref() {
    const TNFrefCollection& refs = FNFe->Ide.NFref;
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem& ref = refs[i];
        Gerador.wGrupo("NFref", "B12a");
        int partes = 0;
        if (!ref.refNFe.empty() || !ref.refNFeSig.empty()) {
            GerarRefNFe(i);
            ++partes;
        }
        if (ref.RefNF.nNF > 0) {
            GerarRefNF(i);
            ++partes;
        }
        if (ref.RefNFP.nNF > 0) {
            GerarRefNFP(i);
            ++partes;
        }
        if (!ref.refCTe.empty()) {
            GerarRefCTe(i);
            ++partes;
        }
        if (!ref.RefECF.nCOO.empty()) {
            GerarRefECF(i);
            ++partes;
        }
        // The layout takes exactly one reference per NFref; the group is still written as filled.
        if (partes != 1)
            Gerador.wAlerta("B12a", "NFref", "Documento Fiscal referenciado",
                            partes == 0 ? "Nenhum documento referenciado informado"
                                        : "Informe somente um documento referenciado por grupo NFref");
        Gerador.wGrupo("/NFref");
    }
    AlertaLimite("B12a", "NFref", "Quantidade de Documento Fiscal", refs.Count(), 999);
}

void TNFeW::GerarRefNFe(int i) {
    const TNFrefCollectionItem& ref = FNFe->Ide.NFref[i];
    constexpr std::string_view desc = "Chave de acesso das NF-e referenciadas";
    if (!ref.refNFe.empty()) {
        Gerador.wCampo(TpcnTipoCampo::tcEsp, "B13", "refNFe", 44, 44, 1, SomenteDigitos(ref.refNFe), desc);
        if (!ValidarChaveAcesso(ref.refNFe)) Gerador.wAlerta("B13", "refNFe", desc, kInvalido);
    } else {
        Gerador.wCampo(TpcnTipoCampo::tcEsp, "B13", "refNFeSig", 44, 44, 1, SomenteDigitos(ref.refNFeSig), desc);
    }
}

void TNFeW::GerarRefNF(int i) {
    using enum TpcnTipoCampo;
    const TRefNF& ref = FNFe->Ide.NFref[i].RefNF;
    TGerador& g = Gerador;
    g.wGrupo("refNF", "B14");
    g.wCampo(tcInt, "B15", "cUF", 2, 2, 1, ref.cUF, kDescUF);
    if (!ValidarCodigoUF(ref.cUF)) g.wAlerta("B15", "cUF", kDescUF, kInvalido);
    g.wCampo(tcEsp, "B16", "AAMM", 4, 4, 1, ref.AAMM, kDescAAMM);
    if (!ValidarAAMM(ref.AAMM)) g.wAlerta("B16", "AAMM", kDescAAMM, "Periodo inválido");
    g.wCampoCNPJ("B17", ref.CNPJ, kCodigoPaisBrasil, true);
    g.wCampo(tcInt, "B18", "mod", 2, 2, 1, ref.modelo, kDescModelo);
    if (!ValidarModRefNF(ref.modelo, Versao())) g.wAlerta("B18", "mod", kDescModelo, "Modelo de documento inválido");
    g.wCampo(tcInt, "B19", "serie", 1, 3, 1, ref.serie, kDescSerie);
    g.wCampo(tcInt, "B20", "nNF", 1, 9, 1, ref.nNF, kDescNumero);
    g.wGrupo("/refNF");
}

void TNFeW::GerarRefNFP(int i) {
    using enum TpcnTipoCampo;
    const TRefNFP& ref = FNFe->Ide.NFref[i].RefNFP;
    TGerador& g = Gerador;
    g.wGrupo("refNFP", "B20a");
    g.wCampo(tcInt, "B20b", "cUF", 2, 2, 1, ref.cUF, kDescUF);
    if (!ValidarCodigoUF(ref.cUF)) g.wAlerta("B20b", "cUF", kDescUF, kInvalido);
    g.wCampo(tcEsp, "B20c", "AAMM", 4, 4, 1, ref.AAMM, kDescAAMM);
    if (!ValidarAAMM(ref.AAMM)) g.wAlerta("B20c", "AAMM", kDescAAMM, "Periodo inválido");
    g.wCampoCNPJCPF("B20d", "B20e", ref.CNPJCPF, true, true);
    g.wCampo(tcStr, "B20f", "IE", 1, 14, 1, ref.IE, "Inscrição Estadual");
    g.wCampo(tcInt, "B20f", "mod", 2, 2, 1, ref.modelo, kDescModelo);
    g.wCampo(tcInt, "B20g", "serie", 1, 3, 1, ref.serie, kDescSerie);
    g.wCampo(tcInt, "B20h", "nNF", 1, 9, 1, ref.nNF, kDescNumero);
    g.wGrupo("/refNFP");
}

void TNFeW::GerarRefCTe(int i) {
    const std::string& chave = FNFe->Ide.NFref[i].refCTe;
    constexpr std::string_view desc = "Chave de acesso do CT-e referenciado";
    Gerador.wCampo(TpcnTipoCampo::tcEsp, "B20i", "refCTe", 44, 44, 1, SomenteDigitos(chave), desc);
    if (!ValidarChaveAcesso(chave)) Gerador.wAlerta("B20i", "refCTe", desc, kInvalido);
}

void TNFeW::GerarRefECF(int i) {
    using enum TpcnTipoCampo;
    const TRefECF& ref = FNFe->Ide.NFref[i].RefECF;
    TGerador& g = Gerador;
    g.wGrupo("refECF", "B20j");
    g.wCampo(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(ref.modelo), kDescModelo);
    g.wCampo(tcInt, "B20l", "nECF", 3, 3, 1, ref.nECF, "Número de ordem seqüencial do ECF");
    g.wCampo(tcInt, "B20m", "nCOO", 6, 6, 1, ref.nCOO, "Número do Contador de Ordem de Operação - COO");
    g.wGrupo("/refECF");
}

}  // namespace nfe
