// Item taxes inside imposto other than ICMS: IPI, II, PIS, PIS-ST, COFINS, COFINS-ST, ISSQN and
// the destination-state ICMS; the returned tax (impostoDevol) and the item observations (obsItem).
#include <charconv>

#include "nfe/model/NFeW.h"
#include "nfe/model/NFeWCampos.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

using namespace nfew;
using platform::text::trim;

namespace {

constexpr std::string_view kDescCST = "Código da situação tributária ";
constexpr std::string_view kDescVBC = "Valor da BC do ICMS";
constexpr std::string_view kDescQBCProd = "BC da CIDE";
constexpr std::string_view kDescVAliqProd = "Valor da alíquota (em reais)";
constexpr std::string_view kMsgBaseEQuantidade =
    " não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>";

bool Zero(Currency v) { return v == Currency{}; }

// The names that tell the PIS and COFINS groups (and their ST groups) apart.
struct TContribuicao {
    std::string_view grupo;  // "PIS", "COFINS"
    char letra;              // field ids: Q / S, and R / T for the ST group
    char letraST;
    std::string_view idAliquota, idQBCProd, idVAliqProd, idValor;  // ids after the group letter
    std::string_view tagAliquota, tagValor;
    std::string_view descAliquota, descValor, descGrupoST;
};

constexpr TContribuicao kPIS{"PIS",
                             'Q',
                             'R',
                             "08",
                             "10",
                             "11",
                             "09",
                             "pPIS",
                             "vPIS",
                             "Alíquota do PIS (em percentual)",
                             "Valor do PIS",
                             "Grupo PIS outras operações"};
constexpr TContribuicao kCOFINS{"COFINS",
                                'S',
                                'T',
                                "08",
                                "09",
                                "10",
                                "11",
                                "pCOFINS",
                                "vCOFINS",
                                "Alíquota da COFINS (em percentual)",
                                "Valor do COFINS",
                                "Grupo de COFINS Substituição Tributária"};

std::string Id(char letra, std::string_view numero) { return std::string(1, letra) + std::string(numero); }

// The values of one PIS or COFINS item group, whatever its class.
struct TValoresContribuicao {
    std::string CST;
    Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Writes PIS / COFINS: the inner group by CST (rate, quantity, not taxed, other operations).
void GerarContribuicao(TGerador& g, bool quatroCasas, bool modelo55, const TContribuicao& c,
                       const TValoresContribuicao& v, int numeroCST) {
    using enum TpcnTipoCampo;
    const bool naoTributavelComGrupo = (numeroCST >= 4 && numeroCST <= 9) || numeroCST == 49 || numeroCST == 99;
    if (!modelo55 && Zero(v.vBC) && Zero(v.aliquota) && Zero(v.valor) && Zero(v.qBCProd) && Zero(v.vAliqProd) &&
        !naoTributavelComGrupo)
        return;
    auto cst = [&] { g.wCampo(tcStr, Id(c.letra, "06"), "CST", 2, 2, 1, v.CST, kDescCST); };
    auto aliquota = [&] {
        CampoValor(g, Id(c.letra, "07"), "vBC", 1, v.vBC, kDescVBC);
        CampoTaxa(g, quatroCasas, Id(c.letra, c.idAliquota), c.tagAliquota, 1, v.aliquota, c.descAliquota);
    };
    auto quantidade = [&] {
        CampoDecimal(g, tcDe4, Id(c.letra, c.idQBCProd), "qBCProd", 1, 16, 1, v.qBCProd, kDescQBCProd);
        CampoDecimal(g, tcDe4, Id(c.letra, c.idVAliqProd), "vAliqProd", 1, 15, 1, v.vAliqProd, kDescVAliqProd);
    };
    auto valor = [&] { CampoValor(g, Id(c.letra, c.idValor), c.tagValor, 1, v.valor, c.descValor); };

    g.wGrupo(std::string(c.grupo), Id(c.letra, "01"));
    std::string interno;
    if (numeroCST == 1 || numeroCST == 2) {
        interno = std::string(c.grupo) + "Aliq";
        g.wGrupo(interno, Id(c.letra, "02"));
        cst();
        aliquota();
        valor();
    } else if (numeroCST == 3) {
        interno = std::string(c.grupo) + "Qtde";
        g.wGrupo(interno, Id(c.letra, "03"));
        cst();
        quantidade();
        valor();
    } else if (numeroCST >= 4 && numeroCST <= 9) {
        interno = std::string(c.grupo) + "NT";
        g.wGrupo(interno, Id(c.letra, "04"));
        cst();
    } else {
        interno = std::string(c.grupo) + "Outr";
        g.wGrupo(interno, Id(c.letra, "05"));
        const bool porQuantidade = Positivo(v.vAliqProd + v.qBCProd);
        if (Positivo(v.aliquota + v.vBC) && porQuantidade)
            g.wAlerta(Id(c.letra, "05"), interno, "Grupo PIS outras operações",
                      "As TAG <vBC> e <" + std::string(c.tagAliquota) + ">" + std::string(kMsgBaseEQuantidade));
        cst();
        if (porQuantidade) quantidade();
        else aliquota();
        valor();
    }
    g.wGrupo("/" + interno);
    g.wGrupo("/" + std::string(c.grupo));
}

struct TValoresContribuicaoST {
    Currency vBC, aliquota, qBCProd, vAliqProd, valor;
    std::string indSoma;  // "" when not informed
};

// Writes PISST / COFINSST: a rate group and, independently, a quantity group.
void GerarContribuicaoST(TGerador& g, bool quatroCasas, bool v400, const TContribuicao& c,
                         const TValoresContribuicaoST& v, bool baseSemZero) {
    using enum TpcnTipoCampo;
    if (!AlgumPositivo({v.vBC, v.aliquota, v.qBCProd, v.vAliqProd, v.valor})) return;
    const std::string grupo = std::string(c.grupo) + "ST";
    const std::string idGrupo = Id(c.letraST, "01");
    const bool porAliquota = Positivo(v.aliquota + v.vBC);
    const bool porQuantidade = Positivo(v.vAliqProd + v.qBCProd);
    if (porAliquota && porQuantidade)
        g.wAlerta(idGrupo, grupo, c.descGrupoST,
                  "As TAG <vBC> e <" + std::string(c.tagAliquota) + ">" + std::string(kMsgBaseEQuantidade));
    auto fim = [&] {
        CampoValor(g, Id(c.letraST, "06"), c.tagValor, 1, v.valor, c.descValor);
        if (v400 && !v.indSoma.empty()) {
            const std::string desc = grupo == "PISST" ? "Indica se o valor do PIS ST compõe o valor total da NF-e"
                                                      : "Indica se o valor da COFINS ST compõe o valor total da NF-e";
            g.wCampo(tcStr, Id(c.letraST, "07"), "indSoma" + grupo, 1, 1, 1, v.indSoma, desc);
        }
        g.wGrupo("/" + grupo);
    };
    if (porAliquota) {
        g.wGrupo(grupo, idGrupo);
        CampoValorSemZero(g, v400 && baseSemZero, Id(c.letraST, "02"), "vBC", 1, v.vBC, kDescVBC);
        CampoTaxa(g, quatroCasas, Id(c.letraST, "03"), c.tagAliquota, 1, v.aliquota, c.descAliquota);
        fim();
    }
    if (porQuantidade) {
        g.wGrupo(grupo, idGrupo);
        CampoDecimal(g, tcDe4, Id(c.letraST, "04"), "qBCProd", 1, 16, 1, v.qBCProd, kDescQBCProd);
        CampoDecimal(g, tcDe4, Id(c.letraST, "05"), "vAliqProd", 1, 15, 1, v.vAliqProd, kDescVAliqProd);
        fim();
    }
}

int NumeroCST(const std::string& cst) { return cst.size() == 2 ? (cst[0] - '0') * 10 + (cst[1] - '0') : 0; }

}  // namespace

void TNFeW::GerarIPI(int i) {
    using enum TpcnTipoCampo;
    using enum TpcnCstIpi;
    if (Modelo() != 55) return;
    TIPI& ipi = FNFe->Det[i].Imposto.IPI;
    TGerador& g = Gerador;
    const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
    if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado()) return;
    if (ipi.cEnq.empty() && ipi.CST == ipi00 && Zero(ipi.vBC) && Zero(ipi.qUnid) && Zero(ipi.vUnid) && Zero(ipi.pIPI) &&
        Zero(ipi.vIPI))
        return;

    g.wGrupo("IPI", "O01");
    if (!Desde(4.0))
        g.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
    constexpr std::string_view descCNPJProd = "CNPJ do produtor da mercadoria, quando diferente do emitente";
    g.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd, descCNPJProd);
    if (Desde(4.0) && ipi.CNPJProd.size() == 14 && !ValidarNumeros(ipi.CNPJProd))
        g.wAlerta("O03", "CNPJProd", descCNPJProd, kInvalido);
    g.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
    CampoInteiro(g, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
    if (ipi.cEnq.empty()) ipi.cEnq = "999";
    g.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");

    const std::string cst = CstIpiToStr(ipi.CST);
    constexpr std::string_view descIPI = "Valor do Imposto sobre Produtos Industrializados";
    if (!tributado) {
        g.wGrupo("IPINT", "O08");
        g.wCampo(tcStr, "O09", "CST", 2, 2, 1, cst, kDescCST);
        g.wGrupo("/IPINT");
    } else {
        const bool porUnidade = Positivo(ipi.vUnid + ipi.qUnid);
        if (Positivo(ipi.pIPI + ipi.vBC) && porUnidade)
            g.wAlerta("O07", "IPITrib", "IPI Tributável",
                      "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        g.wGrupo("IPITrib", "O07");
        g.wCampo(tcStr, "O09", "CST", 2, 2, 1, cst, kDescCST);
        if (porUnidade) {
            CampoDecimal(g, tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
                         "Quantidade total na unidade padrão para tributação (somente para os produtos tributados "
                         "por unidade)");
            CampoDecimal(g, tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
        } else {
            CampoValor(g, "O10", "vBC", 1, ipi.vBC, kDescVBC);
            CampoTaxa(g, FUsar_tcDe4, "O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
        }
        CampoValor(g, "O14", "vIPI", 1, ipi.vIPI, descIPI);
        g.wGrupo("/IPITrib");
    }
    g.wGrupo("/IPI");
}

void TNFeW::GerarII(int i) {
    const TDetCollectionItem& det = FNFe->Det[i];
    const TII& ii = det.Imposto.II;
    if (!AlgumPositivo({ii.vBc, ii.vDespAdu, ii.vII, ii.vIOF}) && !det.Prod.CFOP.starts_with('3')) return;
    TGerador& g = Gerador;
    g.wGrupo("II", "P01");
    CampoValor(g, "P02", "vBC", 1, ii.vBc, kDescVBC);
    CampoValor(g, "P03", "vDespAdu", 1, ii.vDespAdu, "Valor das despesas aduaneiras");
    CampoValor(g, "P04", "vII", 1, ii.vII, "Valor do Imposto de Importação");
    CampoValor(g, "P04", "vIOF", 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
    g.wGrupo("/II");
}

void TNFeW::GerarPIS(int i) {
    const TPIS& pis = FNFe->Det[i].Imposto.PIS;
    const std::string cst = CstPisToStr(pis.CST);
    GerarContribuicao(Gerador, FUsar_tcDe4, Modelo() == 55, kPIS,
                      {cst, pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd}, NumeroCST(cst));
}

void TNFeW::GerarCOFINS(int i) {
    const TCOFINS& cofins = FNFe->Det[i].Imposto.COFINS;
    const std::string cst = CstCofinsToStr(cofins.CST);
    GerarContribuicao(Gerador, FUsar_tcDe4, Modelo() == 55, kCOFINS,
                      {cst, cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.qBCProd, cofins.vAliqProd},
                      NumeroCST(cst));
}

void TNFeW::GerarPISST(int i) {
    const TPISST& st = FNFe->Det[i].Imposto.PISST;
    // The schema's PISST base is of a type that refuses zero (COFINSST's is not).
    GerarContribuicaoST(Gerador, FUsar_tcDe4, Desde(4.0), kPIS,
                        {st.vBc, st.pPis, st.qBCProd, st.vAliqProd, st.vPIS, IndSomaPISSTToStr(st.indSomaPISST)}, true);
}

void TNFeW::GerarCOFINSST(int i) {
    const TCOFINSST& st = FNFe->Det[i].Imposto.COFINSST;
    GerarContribuicaoST(
        Gerador, FUsar_tcDe4, Desde(4.0), kCOFINS,
        {st.vBC, st.pCOFINS, st.qBCProd, st.vAliqProd, st.vCOFINS, IndSomaCOFINSSTToStr(st.indSomaCOFINSST)}, false);
}

void TNFeW::GerarISSQN(int i) {
    using enum TpcnTipoCampo;
    const TISSQN& iss = FNFe->Det[i].Imposto.ISSQN;
    TGerador& g = Gerador;
    if (!AlgumPositivo({iss.vBC, iss.vAliq, iss.vISSQN}) && iss.cMunFG <= 0 && iss.cListServ.empty()) {
        // A service item has no ICMS group, so from 4.00 its imposto needs this one.
        if (Desde(4.0)) g.wAlerta("U01", "ISSQN", "Grupo do ISSQN", kNenhumValor);
        return;
    }
    g.wGrupo("ISSQN", "U01");
    CampoValor(g, "U02", "vBC", 1, iss.vBC, "Valor da Base de Cálculo do ISSQN");
    CampoTaxa(g, FUsar_tcDe4, "U03", "vAliq", 1, iss.vAliq, "Alíquota");
    CampoValor(g, "U04", "vISSQN", 1, iss.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
    constexpr std::string_view descMunFG = "Código do Município FG";
    g.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, iss.cMunFG, descMunFG);
    if (!ValidarCodigoMunicipio(iss.cMunFG)) g.wAlerta("U05", "cMunFG", descMunFG, kInvalido);

    constexpr std::string_view descListServ = "Lista Prestação de Serviços";
    std::string codigoServico = iss.cListServ;
    if (Desde(3.1)) {
        codigoServico = iss.cListServ.substr(0, 2) + (iss.cListServ.size() > 3 ? iss.cListServ.substr(3, 2) : "");
        g.wCampo(tcStr, "U06", "cListServ", 5, 5, 1, iss.cListServ, descListServ);
    } else {
        g.wCampo(tcStr, "U06", "cListServ", 3, 4, 1, iss.cListServ, descListServ);
    }
    if (Opcoes.ValidarListaServicos() && !iss.cListServ.empty()) {
        int codigo = 0;  // 0 when the code is not a number
        std::from_chars(codigoServico.data(), codigoServico.data() + codigoServico.size(), codigo);
        if (!ValidarItemListaServico(codigo)) g.wAlerta("U06", "cListServ", descListServ, kInvalido);
    }
    if (Desde(4.0)) {
        const std::string servico = trim(iss.cListServ);
        const bool formato = servico.size() == 5 && SomenteDigitosComTamanho(servico.substr(0, 2), 2, 2) &&
                             SomenteDigitosComTamanho(servico.substr(3, 2), 2, 2);
        if (servico.size() == 5 && !formato) g.wAlerta("U06", "cListServ", descListServ, kInvalido);
    }

    if (Desde(2.0) && !Desde(3.0))
        g.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(iss.cSitTrib), "Código de Tributação do ISSQN");
    if (Desde(3.1)) {
        const bool v400 = Desde(4.0);
        CampoValorSemZero(g, v400, "U07", "vDeducao", 0, iss.vDeducao, "Valor da Dedução");
        CampoValorSemZero(g, v400, "U08", "vOutro", 0, iss.vOutro, "Valor Outras Deduções");
        CampoValorSemZero(g, v400, "U09", "vDescIncond", 0, iss.vDescIncond, "Valor Desconto Incondicionado");
        CampoValorSemZero(g, v400, "U10", "vDescCond", 0, iss.vDescCond, "Valor Desconto Condicionado");
        CampoValorSemZero(g, v400, "U12", "vISSRet", 0, iss.vISSRet, "Valor Retenção ISS");
        g.wCampo(tcStr, "U13", "indISS", 1, 1, 1, IndISSToStr(iss.indISS), "Indicador da Exigibilidade do ISS");
        g.wCampo(tcStr, "U14", "cServico", 1, 20, 0, iss.cServico, "Código do Serviço");
        CampoInteiro(g, "U15", "cMun", 1, 7, 0, iss.cMun, "Código do Município");
        if (v400 && iss.cMun > 0 && iss.cMun < 1000000) g.wAlerta("U15", "cMun", "Código do Município", kInvalido);
        CampoInteiro(g, "U16", "cPais", 1, 4, 0, iss.cPais, "Código do País");
        g.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, iss.nProcesso, "Número do Processo");
        g.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoToStr(iss.indIncentivo),
                 "Indicador de Incentivo Fiscal");
    }
    g.wGrupo("/ISSQN");
}

void TNFeW::GerarICMSUFDest(int i) {
    const TICMSUFDest& d = FNFe->Det[i].Imposto.ICMSUFDest;
    TGerador& g = Gerador;
    g.wGrupo("ICMSUFDest", "NA01");
    CampoValor(g, "NA03", "vBCUFDest", 1, d.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
    if (Desde(4.0))
        CampoValor(g, "NA04", "vBCFCPUFDest", 1, d.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
    CampoTaxa(g, FUsar_tcDe4, "NA05", "pFCPUFDest", 1, d.pFCPUFDest,
              "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
    CampoTaxa(g, FUsar_tcDe4, "NA07", "pICMSUFDest", 1, d.pICMSUFDest, "Alíquota interna da UF do destinatário");
    constexpr std::string_view descInter = "Alíquota interestadual das UF envolvidas";
    CampoDecimal(g, TpcnTipoCampo::tcDe2, "NA09", "pICMSInter", 1, 5, 1, d.pICMSInter, descInter);
    if (Desde(4.0)) {
        const auto inteiro = [](int v) { return Currency::fromRaw(v * Currency::kScale); };
        if (d.pICMSInter != inteiro(4) && d.pICMSInter != inteiro(7) && d.pICMSInter != inteiro(12))
            g.wAlerta("NA09", "pICMSInter", descInter, kInvalido);
    }
    CampoTaxa(g, FUsar_tcDe4, "NA11", "pICMSInterPart", 1, d.pICMSInterPart,
              "Percentual provisório de partilha entre os Estados");
    CampoValor(g, "NA13", "vFCPUFDest", 1, d.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
    CampoValor(g, "NA15", "vICMSUFDest", 1, d.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
    CampoValor(g, "NA17", "vICMSUFRemet", 1, d.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
    g.wGrupo("/ICMSUFDest");
}

void TNFeW::GerarImpostoDevol(int i) {
    const TDetCollectionItem& det = FNFe->Det[i];
    TGerador& g = Gerador;
    constexpr std::string_view descDevol = "Percentual da Mercadoria Devolvida";
    g.wGrupo("impostoDevol", "U50");
    CampoDecimal(g, TpcnTipoCampo::tcDe2, "U51", "pDevol", 1, 5, 1, det.pDevol, descDevol);
    if (Desde(4.0)) AlertarAcimaDe100(g, "U51", "pDevol", det.pDevol, descDevol);
    g.wGrupo("IPI", "U60");
    CampoValor(g, "U61", "vIPIDevol", 1, det.vIPIDevol, "Valor do IPI Devolvido");
    g.wGrupo("/IPI");
    g.wGrupo("/impostoDevol");
}

void TNFeW::GerarObsItem(int i) {
    const TDetCollectionItem& det = FNFe->Det[i];
    if (det.obsCont.xTexto.empty() && det.obsFisco.xTexto.empty()) return;
    Gerador.wGrupo("obsItem", "VA01");
    if (!det.obsCont.xTexto.empty())
        GerarObservacao("obsCont", det.obsCont.xCampo, det.obsCont.xTexto, "VA02", "VA03", "VA04");
    if (!det.obsFisco.xTexto.empty())
        GerarObservacao("obsFisco", det.obsFisco.xCampo, det.obsFisco.xTexto, "VA05", "VA06", "VA07");
    Gerador.wGrupo("/obsItem");
}

}  // namespace nfe
