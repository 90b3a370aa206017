// Items (det): product (prod) with import declarations, export details, NVE codes and
// batches, and the head of the tax group (imposto).
#include "nfe/model/DFeUtil.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::text::trim;

// Writes the det groups through the shared Gerador. GerarDet makes one pass per entry of
// FNFe->Det, writing the product block, then the tax block, then the item's closing fields. The
// helpers receive the item index i (GerarAdi also the declaration index j) and look the item up
// again in FNFe, so the model and Gerador are the state they share. Elements go out in call order,
// so moving a call moves its element in the XML. A value that fails a check raises an alert
// through wAlerta and writing carries on. GerarProd also changes the model, filling in blank
// GTINs.
constexpr std::string_view kInvalido = "Conteúdo inválido";
constexpr std::string_view kSemGTIN = "SEM GTIN";
// Serves as the description in the AlertaLimite calls of these methods, whichever list is being
// counted.
constexpr std::string_view kDescItem = "Numero do item";
constexpr std::string_view kDescDrawback = "Número do Drawback";

// Trims before testing, so a value of spaces alone counts as blank; the plain empty() tests in
// these methods treat such a value as filled.
bool Vazio(std::string_view s) { return trim(s).empty(); }

}  // namespace

void TNFeW::GerarDet() {
    using enum TpcnTipoCampo;
    const TDetCollection& itens = FNFe->Det;
    for (int i = 0; i < itens.Count(); ++i) {
        const TDetCollectionItem& det = itens[i];
        const std::string nItem = std::to_string(det.Prod.nItem);
        // The number comes from the product's own nItem and not from i, so it has to be set before
        // generation: the entry at i = 0 with nItem 5 opens as det nItem="5". The attribute
        // travels inside the group name, while the closing call names just /det.
        Gerador.wGrupo("det nItem=\"" + nItem + "\"", "H01");
        Gerador.gtCampo("nItem", nItem);
        GerarProd(i);
        GerarImposto(i);
        // A returned percentage of zero leaves the group out. It is written after GerarImposto has
        // closed imposto, so it is a sibling of that group and not a child.
        if (det.pDevol > Currency{}) GerarImpostoDevol(i);
        // Product and tax groups with ids of their own have been opened since det, so the level is
        // set back to H01 before the item's own field is written.
        Gerador.IDNivel = "H01";
        Gerador.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
        GerarObsItem(i);
        Gerador.wGrupo("/det");
    }
    // The loop does not stop at the limit: the items are all written first, and the count is then
    // handed over with 990 as the maximum. The other lists below follow the same pattern with
    // their own limits.
    AlertaLimite("H02", "nItem", kDescItem, itens.Count(), 990);
}

// Writes the prod group in layout order, calling the sub-group helpers at the points where their
// elements belong. The model is taken by non-const reference because blank GTINs are replaced in
// it, so a later reader of FNFe sees the filled values.
void TNFeW::GerarProd(int i) {
    using enum TpcnTipoCampo;
    TNFe& nfe = *FNFe;
    TProd& prod = nfe.Det[i].Prod;
    TGerador& g = Gerador;

    // From 4.0 a product without a barcode has to say so in words, so blanks become SEM GTIN
    // before either field is written. In earlier layouts a blank stays blank, which the minimum
    // length of 0 on cEAN and cEANTrib allows for.
    if (Desde(4.0)) {
        if (Vazio(prod.cEAN)) prod.cEAN = kSemGTIN;
        if (Vazio(prod.cEANTrib)) prod.cEANTrib = kSemGTIN;
    }
    // An empty code and the SEM GTIN literal both state that there is no barcode, so neither goes
    // to ValidarGTIN. The literal must be excluded by name because it is not a number.
    auto checarGTIN = [&](std::string_view id, std::string_view tag, std::string_view desc, const std::string& gtin) {
        if (!gtin.empty() && gtin != kSemGTIN && !ValidarGTIN(gtin)) g.wAlerta(id, tag, desc, "GTIN inválido");
    };

    g.wGrupo("prod", "I01");
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, prod.cProd, "Código do produto ou serviço");
    g.wCampo(tcStr, "I03", "cEAN", 0, 14, 1, prod.cEAN, "Código de Barra do Item");
    checarGTIN("I03", "cEAN", "Código de Barra do Item", prod.cEAN);
    g.wCampo(tcStr, "I03a", "cBarra", 3, 30, 0, prod.cBarra, "Código de Barras próprio ou de terceiros");
    // The fixed text replaces the description only when all three conditions hold: model 65, the
    // homologation environment and the product numbered 1. Item 2 of the same test document keeps
    // its own xProd. The model is not changed, as the text is chosen while the field is being
    // written.
    const bool homologacaoNFCe = Modelo() == 65 && nfe.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao && prod.nItem == 1;
    g.wCampo(
        tcStr, "I04", "xProd", 1, 120, 1,
        homologacaoNFCe ? std::string("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : prod.xProd,
        "Descrição do Produto ou Serviço");
    g.wCampo(tcStr, "I05", "NCM", 2, 8, Desde(2.0) ? 1 : 0, prod.NCM, "Código NCM");
    // Counts digits only, so punctuation does not matter: "8471.30.12" has 8 and passes, "8471.30"
    // has 6 and raises the alert. A blank NCM has 0 digits and is reported too, even before 2.0,
    // where the field itself is optional.
    if (const auto n = SomenteDigitos(prod.NCM).size(); n != 2 && n != 8)
        g.wAlerta("I05", "NCM", "Código NCM", kInvalido);
    GerarNVE(i);
    const std::string cest = SomenteDigitos(prod.CEST);
    constexpr std::string_view descCEST = "Código Identificador da Substitução Tributária";
    // From 4.0 the scale indicator and the manufacturer's CNPJ depend on CEST, so both are skipped
    // when it has no digits, while cBenef is written independently of it. Earlier layouts take
    // CEST alone, under the id I05w.
    if (Desde(4.0)) {
        if (!cest.empty()) {
            g.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, cest, descCEST);
            g.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(prod.indEscala),
                     "Indicador de Escala de Produção");
            g.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, prod.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        g.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, prod.cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
    } else {
        g.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, cest, descCEST);
    }
    g.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, prod.EXTIPI, "EX_TIPI");
    g.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, SomenteDigitos(prod.CFOP), "CFOP");
    // Both unit prices share this type, so the commercial and taxable prices change precision
    // together: ten decimals from 2.0, four before. Quantities stay at four in every layout.
    const TpcnTipoCampo unitario = Desde(2.0) ? tcDe10 : tcDe4;
    g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, prod.uCom, "Unidade Comercial");
    g.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, prod.qCom, "Quantidade Comercial");
    g.wCampo(unitario, "I10a", "vUnCom", 0, 21, 1, prod.vUnCom, "Valor Unitário de Comercialização");
    g.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, prod.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    g.wCampo(tcStr, "I12", "cEANTrib", 0, 14, 1, prod.cEANTrib, "Código de Barra do Item Tributação");
    checarGTIN("I12", "cEANTrib", "Código de Barra do Item Tributação", prod.cEANTrib);
    g.wCampo(tcStr, "I12a", "cBarraTrib", 3, 30, 0, prod.cBarraTrib,
             "Código de Barras próprio ou de terceiros (Tributação)");
    g.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, prod.uTrib, "Unidade Tributável");
    g.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, prod.qTrib, "Quantidade Tributável");
    g.wCampo(unitario, "I14a", "vUnTrib", 0, 21, 1, prod.vUnTrib, "Valor unitário de Tributação");
    g.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, prod.vFrete, "Valor Total do Frete");
    g.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, prod.vSeg, "Valor Total do Seguro");
    g.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, prod.vDesc, "Valor do desconto");
    g.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, prod.vOutro, "Outras Despesas Acessórias");
    if (Desde(2.0))
        g.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(prod.IndTot),
                 "Indicador de soma no total da NFe");
    // Declarations and export details sit between indTot and xPed in the layout, and both calls
    // can open groups that move the current level.
    GerarDI(i);
    GerarDetExport(i);
    // The fields after the declarations and export details belong to the product's own TXT record.
    g.IDNivel = "I01";
    g.wCampo(tcStr, "I30", "xPed", 1, 15, 0, prod.xPed, "Pedido");
    g.wCampo(tcStr, "I31", "nItemPed", 1, 6, 0, SomenteDigitos(prod.nItemPed),
             "Item do Pedido de Compra da DI – adição");
    g.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, prod.nFCI, "Número de Controle da FCI");
    // Batches exist as a group only from 4.0; GerarRastro does not test the version itself, so
    // this condition must stay with the call.
    if (Desde(4.0)) GerarRastro(i);
    GerarVeicProd(i);
    GerarMed(i);
    GerarArma(i);
    GerarComb(i);
    g.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, prod.nRECOPI, "Número do RECOPI");
    // A blank number means the group does not apply, so only a filled one is validated.
    if (!Vazio(prod.nRECOPI) && !ValidarRECOPI(prod.nRECOPI))
        g.wAlerta("L109", "nRECOPI", "Número do RECOPI", kInvalido);
    AlertaProdutoEspecifico(i);
    g.wGrupo("/prod");
}

// The layout takes at most one of the specific-product groups per product.
void TNFeW::AlertaProdutoEspecifico(int i) {
    const TProd& prod = FNFe->Det[i].Prod;
    // Each test yields 0 or 1 and the sum is the number of groups filled in. A product with a
    // chassis and a cProdANP above 0 gives 2 and raises the alert; none or one gives no alert. The
    // tests should match the conditions under which the groups are written, so a new specific
    // group needs a term here as well.
    const int grupos = int{!Vazio(prod.veicProd.chassi)} + int{!prod.med.Vazia()} + int{!prod.arma.Vazia()} +
                       int{prod.comb.cProdANP > 0} + int{!Vazio(prod.nRECOPI)};
    if (grupos > 1)
        Gerador.wAlerta("I01", "prod", "Produto específico",
                        "Informe somente um dos grupos veicProd, med, arma, comb ou nRECOPI");
}

void TNFeW::GerarNVE(int i) {
    const TNVECollection& lista = FNFe->Det[i].Prod.NVE;
    constexpr std::string_view desc = "Nomenclatura de Valor Aduaneiro e Estatística";
    for (const TNVECollectionItem& nve : lista) {
        Gerador.wCampo(TpcnTipoCampo::tcStr, "I05a", "NVE", 6, 6, 0, nve.NVE, desc);
        // Each code is checked right after it is written, so a list with two bad codes raises two
        // alerts.
        if (!ValidarNVE(nve.NVE)) Gerador.wAlerta("I05a", "NVE", desc, kInvalido);
    }
    AlertaLimite("I05a", "NVE", kDescItem, lista.Count(), 8);
}

// Writes one DI group per import declaration. The index j is kept because GerarAdi needs it to
// find the additions of this declaration, which must be written before /DI closes the group.
void TNFeW::GerarDI(int i) {
    using enum TpcnTipoCampo;
    const TDICollection& lista = FNFe->Det[i].Prod.DI;
    TGerador& g = Gerador;
    for (int j = 0; j < lista.Count(); ++j) {
        const TDICollectionItem& di = lista[j];
        g.wGrupo("DI", "I18");
        g.wCampo(tcStr, "I19", "nDI", 1, 15, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
        g.wCampo(tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
        g.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
        constexpr std::string_view descUF = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
        g.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, descUF);
        if (!ValidarUF(di.UFDesemb)) g.wAlerta("I22", "UFDesemb", descUF, kInvalido);
        g.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
        if (Desde(3.0)) {
            g.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
                     "Via de Transporte Internacional");
            // The AFRMM value is mandatory only for sea transport, so the occurrence is computed
            // from tpViaTransp: tvMaritima gives 1, any other route gives 0.
            g.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == TpcnTipoViaTransp::tvMaritima ? 1 : 0, di.vAFRMM,
                     "Valor da AFRMM");
            g.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
                     "Forma de Importação");
            g.wCampo(tcStr, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
            g.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
            // The third party's state is optional, so an empty one is accepted here, unlike
            // UFDesemb above, which is validated unconditionally.
            if (!di.UFTerceiro.empty() && !ValidarUF(di.UFTerceiro))
                g.wAlerta("I23e", "UFTerceiro", "Sigla da UF", kInvalido);
        }
        g.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
        GerarAdi(i, j);
        g.wGrupo("/DI");
    }
    AlertaLimite("I18", "DI", kDescItem, lista.Count(), 100);
}

void TNFeW::GerarAdi(int i, int j) {
    using enum TpcnTipoCampo;
    const TAdiCollection& lista = FNFe->Det[i].Prod.DI[j].adi;
    TGerador& g = Gerador;
    for (const TAdiCollectionItem& adi : lista) {
        g.wGrupo("adi", "I25");
        g.wCampo(tcInt, "I26", "nAdicao", 1, 3, 0, adi.nAdicao, "Numero da Adição");
        g.wCampo(tcInt, "I27", "nSeqAdic", 1, 5, 1, adi.nSeqAdi, "Numero seqüencial do item dentro da adição");
        g.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante");
        g.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, adi.vDescDI, "Valor do desconto do item da DI – adição");
        g.wCampo(tcStr, "I29a", "nDraw", 1, 20, 0, adi.nDraw, kDescDrawback);
        // Drawback numbers are optional: a blank one is skipped and a filled one must pass
        // ValidarDrawback. GerarDetExport applies the same rule.
        if (!Vazio(adi.nDraw) && !ValidarDrawback(adi.nDraw)) g.wAlerta("I29a", "nDraw", kDescDrawback, kInvalido);
        g.wGrupo("/adi");
    }
    AlertaLimite("I25", "adi", kDescItem, lista.Count(), 999);
}

void TNFeW::GerarDetExport(int i) {
    using enum TpcnTipoCampo;
    const TdetExportCollection& lista = FNFe->Det[i].Prod.detExport;
    TGerador& g = Gerador;
    for (const TdetExportCollectionItem& exp : lista) {
        g.wGrupo("detExport", "I50");
        g.wCampo(tcStr, "I51", "nDraw", 1, 20, 0, exp.nDraw, kDescDrawback);
        if (!Vazio(exp.nDraw) && !ValidarDrawback(exp.nDraw)) g.wAlerta("I51", "nDraw", kDescDrawback, kInvalido);
        // Either value is enough to open the indirect export group, but once it is open both are
        // written as mandatory and both are validated. With nRE filled and chNFe empty, for
        // example, the chNFe element and its check still run.
        if (!exp.nRE.empty() || !exp.chNFe.empty()) {
            constexpr std::string_view descRE = "Número do Registro de Exportação";
            constexpr std::string_view descChave = "Chave de acesso das NF-e referenciadas";
            g.wGrupo("exportInd", "I52");
            g.wCampo(tcStr, "I53", "nRE", 0, 12, 1, exp.nRE, descRE);
            if (!ValidarNumeroRE(exp.nRE)) g.wAlerta("I53", "nRE", descRE, kInvalido);
            g.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, SomenteDigitos(exp.chNFe), descChave);
            if (!ValidarChaveAcesso(exp.chNFe)) g.wAlerta("I54", "chNFe", descChave, kInvalido);
            g.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, exp.qExport, "Qtde Exportada");
            g.wGrupo("/exportInd");
        }
        g.wGrupo("/detExport");
    }
    AlertaLimite("I50", "detExport", kDescItem, lista.Count(), 500);
}

// Writes one rastro group per batch. Number, quantity and both dates are mandatory inside it; only
// the aggregation code may be left out.
void TNFeW::GerarRastro(int i) {
    using enum TpcnTipoCampo;
    const TRastroCollection& lista = FNFe->Det[i].Prod.rastro;
    TGerador& g = Gerador;
    for (const TRastroCollectionItem& r : lista) {
        g.wGrupo("rastro", "I80");
        g.wCampo(tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
        g.wCampo(tcDe3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento");
        g.wCampo(tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
        g.wCampo(tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
        g.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
        g.wGrupo("/rastro");
    }
    AlertaLimite("I80", "rastro", kDescItem, lista.Count(), 500);
}

void TNFeW::GerarImposto(int i) {
    const TImposto& imposto = FNFe->Det[i].Imposto;
    Gerador.wGrupo("imposto", "M01");
    Gerador.wCampo(TpcnTipoCampo::tcDe2, "M02", "vTotTrib", 1, 15, 0, imposto.vTotTrib,
                   "Valor Aproximado Total de Tributos");
    // An item is a service when it has an ISSQN tax situation or, in layouts after 3.0, a service
    // list code. The comparison is strict: with only cListServ filled, 3.10 treats the item as a
    // service and 3.0 as goods.
    const bool servico = imposto.ISSQN.cSitTrib != TpcnISSQNcSitTrib::ISSQNcSitTribVazio ||
                         (Versao() > 3.0 && !imposto.ISSQN.cListServ.empty());
    // Service and goods are exclusive: a service gets ISSQN and no ICMS or II, goods get ICMS, IPI
    // and II. IPI can appear in both, but comes before ISSQN for a service, and only from 3.0,
    // whereas it follows ICMS for goods.
    if (servico) {
        if (Desde(3.0)) GerarIPI(i);
        GerarISSQN(i);
    } else {
        GerarICMS(i);
        GerarIPI(i);
        GerarII(i);
    }
    GerarPIS(i);
    GerarPISST(i);
    GerarCOFINS(i);
    GerarCOFINSST(i);
    // The destination state's share is written for services and goods alike, but only when the
    // interstate sharing percentage is above zero.
    if (imposto.ICMSUFDest.pICMSInterPart > Currency{}) GerarICMSUFDest(i);
    Gerador.wGrupo("/imposto");
}

// Maps a tax situation to the suffix of its ICMS group, which is not always the code itself: 40,
// 41 and 50 share group 40, and the two Part situations share one group. cstRep60 depends on the
// layout, giving ST from 4.0 and 60 before. An empty result means the situation has no suffix
// here, so callers must allow for it.
std::string TNFeW::SufixoGrupoICMS(TpcnCSTIcms CST) const {
    using enum TpcnCSTIcms;
    switch (CST) {
        case cst00: return "00";
        case cst10: return "10";
        case cst20: return "20";
        case cst30: return "30";
        case cst40:
        case cst41:
        case cst50: return "40";
        case cst51: return "51";
        case cst60: return "60";
        case cst70: return "70";
        case cst80: return "80";
        case cst81: return "81";
        case cst90: return "90";
        case cstPart10:
        case cstPart90: return "Part";
        case cstRep41: return "ST";
        case cstRep60: return Desde(4.0) ? "ST" : "60";
        case cst02: return "02";
        case cst15: return "15";
        case cst53: return "53";
        case cst61: return "61";
        case cst45:
        case cstVazio:
        case cstICMSOutraUF:
        case cstICMSSN: return {};
    }
    return {};
}

namespace {
// Combines the configured option with the environment of the document: fgtSomenteProducao, for
// instance, gives true in production and false in homologation. An option value outside the four
// listed falls through to false.
bool Forcar(TForcarGeracaoTag opcao, TpcnTipoAmbiente ambiente) {
    switch (opcao) {
        case TForcarGeracaoTag::fgtSempre: return true;
        case TForcarGeracaoTag::fgtSomenteProducao: return ambiente == TpcnTipoAmbiente::taProducao;
        case TForcarGeracaoTag::fgtSomenteHomologacao: return ambiente == TpcnTipoAmbiente::taHomologacao;
        case TForcarGeracaoTag::fgtNunca: return false;
    }
    return false;
}
}  // namespace

bool TNFeW::ForcarTagRejeicao938() const { return Forcar(Opcoes.ForcarGerarTagRejeicao938, FNFe->Ide.tpAmb); }

bool TNFeW::ForcarTagRejeicao906() const {
    // The option alone is not enough here: the document must also be for a final consumer,
    // otherwise the result is false even with fgtSempre.
    return FNFe->Ide.indFinal == TpcnConsumidorFinal::cfConsumidorFinal &&
           Forcar(Opcoes.ForcarGerarTagRejeicao906, FNFe->Ide.tpAmb);
}

}  // namespace nfe
