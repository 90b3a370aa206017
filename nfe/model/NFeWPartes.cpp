// Issuer (emit), tax-office issuer (avulsa), recipient (dest), pickup and delivery places and
// the parties authorised to download the XML (autXML).
#include "nfe/model/Municipios.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::text::trim;

// Writes the parties of the document through the shared Gerador: issuer, tax-office issuer,
// recipient, pickup and delivery places, and those authorised to download the XML. Address writers
// copy state, municipality name and code into locals, and all but the delivery place pass them
// through AjustarMunicipioUF, so the corrected values reach the XML while FNFe keeps the
// originals. GerarDest needs its address written first, because the state found there is used to
// check the state registration. Failed checks raise alerts and do not stop the writing.
constexpr std::string_view kInvalido = "Conteúdo inválido";
constexpr std::string_view kIsento = "ISENTO";
constexpr std::string_view kDescIE = "Inscrição Estadual";
constexpr std::string_view kDescCMun = "Código do Município";
constexpr std::string_view kDescUF = "Sigla da UF";
constexpr std::string_view kDescPais = "Código do País";
// Municipality code used for addresses abroad; AjustarMunicipioUF assigns it and also recognises
// it, so that no name lookup is tried for it.
constexpr int kCodigoExterior = 9999999;

bool Vazio(std::string_view s) { return trim(s).empty(); }

}  // namespace

// Corrects the three values in place. First an address abroad gets the fixed EXTERIOR and EX
// values, then, if the option is on, a missing code or name is looked up from the other. Callers
// pass copies when the model must stay as it was.
void TNFeW::AjustarMunicipioUF(std::string& xUF, std::string& xMun, int& cMun, int cPais) {
    // Applies whether or not NormatizarMunicipios is set. The test is for inequality, so a country
    // code of 0 also counts as abroad here.
    if (cPais != kCodigoPaisBrasil) {
        cMun = kCodigoExterior;
        xMun = "EXTERIOR";
        xUF = "EX";
    }
    if (!Opcoes.NormatizarMunicipios) return;
    // Only one lookup can run: by name when the code is 0, by code when the name is empty. An
    // address abroad leaves the block above with code 9999999 and name EXTERIOR, so it matches
    // neither branch. The name test also keeps a record that already says EXTERIOR, but has code
    // 0, out of the lookup.
    if (cMun == 0 && xMun != "EXTERIOR") {
        cMun = ObterCodigoMunicipio(xMun, xUF, Opcoes.PathArquivoMunicipios);
    } else if (xMun.empty() && cMun != kCodigoExterior) {
        ObterUFMunicipioPorCodigo(cMun, xUF, Opcoes.PathArquivoMunicipios, xMun, true);
    }
}

void TNFeW::GerarEmit() {
    using enum TpcnTipoCampo;
    const TEmit& emit = FNFe->Emit;
    TGerador& g = Gerador;
    g.wGrupo("emit", "C01");
    g.wCampoCNPJCPF("C02", "C02a", emit.CNPJCPF, true, true);
    g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, emit.xNome, "Razão Social ou Nome");
    g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, emit.xFant, "Nome de Fantasia");
    GerarEnderEmit();
    // The address opened its own group, so the level returns to C01 for the remaining fields of
    // the issuer.
    g.IDNivel = "C01";
    // ISENTO has to be kept by name, since reducing it to digits would leave nothing. Any other
    // value loses its punctuation: "12.345-6" is written as "123456".
    g.wCampo(tcStr, "C17", "IE", 0, 14, 1, emit.IE == kIsento ? std::string(kIsento) : SomenteDigitos(emit.IE),
             kDescIE);
    // Documents issued by the tax office itself (peAvulsaFisco) are exempt from this check. For
    // the others an empty registration gets its own message, and a filled one is validated against
    // the state in Ide.cUF, not the state of the address.
    if (Opcoes.ValidarInscricoes() && FNFe->Ide.procEmi != TpcnProcessoEmissao::peAvulsaFisco) {
        if (emit.IE.empty()) g.wAlerta("C17", "IE", kDescIE, "Nenhum valor informado");
        else if (!ValidarIE(emit.IE, CodigoParaUF(FNFe->Ide.cUF))) g.wAlerta("C17", "IE", kDescIE, kInvalido);
    }
    g.wCampo(tcStr, "C18", "IEST", 2, 14, 0, emit.IEST, "Inscrição Estadual do Substituto tributário");
    g.wCampo(tcStr, "C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal");
    // CNAE is tied to the municipal registration, so it is written only when IM is filled.
    if (!emit.IM.empty())
        g.wCampo(tcStr, "C20", "CNAE", 7, 7, 0, emit.CNAE, "Classificação Nacional de Atividades Econômicas");
    if (Desde(2.0)) g.wCampo(tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(emit.CRT), "Código de Regime Tributário");
    g.wGrupo("/emit");
}

void TNFeW::GerarEnderEmit() {
    using enum TpcnTipoCampo;
    const TenderEmit& ender = FNFe->Emit.EnderEmit;
    TGerador& g = Gerador;
    std::string uf = ender.UF, xMun = ender.xMun;
    int cMun = ender.cMun;
    // The country passed is always Brazil, so the replacement for addresses abroad cannot apply to
    // the issuer; only the optional lookups can change the copies. The cPais element below is
    // likewise fixed and ignores the value in the model.
    AjustarMunicipioUF(uf, xMun, cMun, kCodigoPaisBrasil);
    g.wGrupo("enderEmit", "C05");
    g.wCampo(tcStr, "C06", "xLgr", 2, 60, 1, ender.xLgr, "Logradouro");
    g.wCampo(tcStr, "C07", "nro", 1, 60, 1, ender.nro, "Número");
    g.wCampo(tcStr, "C08", "xCpl", 1, 60, 0, ender.xCpl, "Complemento (Endereço)");
    g.wCampo(tcStr, "C09", "xBairro", 2, 60, 1, ender.xBairro, "Bairro");
    g.wCampo(tcInt, "C10", "cMun", 1, 7, 1, cMun, kDescCMun);
    if (!ValidarCodigoMunicipio(cMun)) g.wAlerta("C10", "cMun", kDescCMun, kInvalido);
    g.wCampo(tcStr, "C11", "xMun", 2, 60, 1, xMun, "Nome do Município");
    g.wCampo(tcStr, "C12", "UF", 2, 2, 1, uf, kDescUF);
    if (!ValidarUF(uf)) g.wAlerta("C12", "UF", kDescUF, kInvalido);
    g.wCampo(tcInt, "C13", "CEP", 8, 8, 1, ender.CEP, "CEP");
    g.wCampo(tcInt, "C14", "cPais", 4, 4, 0, kCodigoPaisBrasil, kDescPais);
    g.wCampo(tcStr, "C15", "xPais", 1, 60, 0, ender.xPais, "Nome do País");
    g.wCampo(tcStr, "C16", "fone", 6, 14, 0, SomenteDigitos(ender.fone), "Telefone");
    g.wGrupo("/enderEmit");
}

void TNFeW::GerarAvulsa() {
    using enum TpcnTipoCampo;
    const TAvulsa& avulsa = FNFe->Avulsa;
    // The CNPJ decides whether the group exists. Without this exit the mandatory fields below
    // would be written for documents that have no tax-office issuer.
    if (Vazio(avulsa.CNPJ)) return;
    TGerador& g = Gerador;
    g.wGrupo("avulsa", "D01");
    g.wCampo(tcStr, "D02", "CNPJ", 14, 14, 1, avulsa.CNPJ, "CNPJ(MF)");
    g.wCampo(tcStr, "D03", "xOrgao", 1, 60, 1, avulsa.xOrgao, "Orgão emitente");
    g.wCampo(tcStr, "D04", "matr", 1, 60, 1, avulsa.matr, "Matrícula do agente");
    g.wCampo(tcStr, "D05", "xAgente", 1, 60, 1, avulsa.xAgente, "Nome do agente");
    g.wCampo(tcStr, "D06", "fone", 6, 14, 0, SomenteDigitos(avulsa.fone), "Telefone");
    g.wCampo(tcStr, "D07", "UF", 2, 2, 1, avulsa.UF, kDescUF);
    if (!ValidarUF(avulsa.UF)) g.wAlerta("D07", "UF", kDescUF, kInvalido);
    g.wCampo(tcStr, "D08", "nDAR", 1, 60, 0, avulsa.nDAR, "Número do Documento Arrecadação de Receita");
    g.wCampo(tcDat, "D09", "dEmi", 10, 10, 0, avulsa.dEmi, "Data de emissão");
    g.wCampo(tcDe2, "D10", "vDAR", 1, 15, 0, avulsa.vDAR,
             "Valor total constante no Documento de arrecadação de Receita");
    g.wCampo(tcStr, "D11", "repEmi", 1, 60, 1, avulsa.repEmi, "Repartição Fiscal emitente");
    g.wCampo(tcDat, "D12", "dPag", 10, 10, 0, avulsa.dPag, "Data de pagamento do Documento de Arrecadação");
    g.wGrupo("/avulsa");
}

void TNFeW::GerarDest() {
    using enum TpcnTipoCampo;
    TNFe& nfe = *FNFe;
    TDest& dest = nfe.Dest;
    TGerador& g = Gerador;
    // The recipient's identification, name and address are mandatory for model 55 and optional for
    // other models, so one flag drives all three.
    const bool obrigatorio = Modelo() == 55;
    const std::int16_t ocorrencia = obrigatorio ? 1 : 0;

    g.wGrupo("dest", "E01");
    const int cPais = dest.EnderDest.cPais;
    // Chooses between the foreign document and CNPJ/CPF; exactly one of them is handled. From 3.0
    // a filled idEstrangeiro or a country other than Brazil selects the foreign one, while country
    // 0 counts as not informed. The element is mandatory with minimum length 0, so a recipient
    // abroad without a document number still goes this way.
    if (Desde(3.0) && (!dest.idEstrangeiro.empty() || (cPais != 0 && cPais != kCodigoPaisBrasil)))
        g.wCampo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, dest.idEstrangeiro,
                 "Documento de Identificação do Estrangeiro");
    else g.wCampoCNPJCPF("E02", "E03", dest.CNPJCPF, obrigatorio, true);
    // In homologation the recipient's real name is replaced by the fixed text for every model, in
    // the output only.
    g.wCampo(tcStr, "E04", "xNome", 2, 60, ocorrencia,
             nfe.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao
                 ? std::string("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                 : dest.xNome,
             "Razão Social ou Nome");
    // Filled by GerarEnderDest and read by the IE check below, so the address has to come first.
    // It stays empty when the address is skipped, which happens for models other than 55 without a
    // street.
    std::string ufDest;
    if (obrigatorio || !dest.EnderDest.xLgr.empty()) GerarEnderDest(ufDest);
    g.IDNivel = "E01";

    // Before 3.1 the indicator is not written, and the model is set to inContribuinte instead.
    // That makes the first half of the next condition true, so a leftover inIsento cannot suppress
    // the IE in those layouts. The change remains in FNFe afterwards.
    if (Desde(3.1))
        g.wCampo(tcStr, "E16a", "indIEDest", 1, 1, 1, IndIEDestToStr(dest.indIEDest),
                 "Indicador da IE do Destinatário");
    else dest.indIEDest = TpcnindIEDest::inContribuinte;

    // An exempt recipient gets no IE element. For the rest, an empty IE is skipped from 3.0 on but
    // still produces an element in older layouts.
    if (dest.indIEDest != TpcnindIEDest::inIsento && (!dest.IE.empty() || !Desde(3.0))) {
        // Given the condition above, the empty case is reached only before 3.0. ISENTO is written
        // literally, other values as digits, and an IE made only of spaces writes nothing for
        // model 65.
        if (dest.IE.empty()) g.wCampo(tcStr, "E17", "IE", 0, 14, 1, "", kDescIE);
        else if (dest.IE == kIsento) g.wCampo(tcStr, "E17", "IE", 0, 14, 1, kIsento, kDescIE);
        else if (!(Vazio(dest.IE) && Modelo() == 65))
            g.wCampo(tcStr, "E17", "IE", 0, 14, 1, SomenteDigitos(dest.IE), kDescIE);
        // Empty and ISENTO are not numbers to verify. The rest are validated against the state
        // that the address was actually written with.
        if (Opcoes.ValidarInscricoes() && !dest.IE.empty() && dest.IE != kIsento && !ValidarIE(dest.IE, ufDest))
            g.wAlerta("E17", "IE", kDescIE, kInvalido);
    }
    g.wCampo(tcStr, "E18", "ISUF", 8, 9, 0, dest.ISUF, "Inscrição na SUFRAMA");
    g.wCampo(tcStr, "E18a", "IM", 1, 15, 0, dest.IM, "Inscrição Municipal");
    g.wCampo(tcStr, "E19", "email", 1, 60, 0, dest.Email, "Endereço de Email");
    g.wGrupo("/dest");
}

void TNFeW::GerarEnderDest(std::string& UFDest) {
    using enum TpcnTipoCampo;
    const TenderDest& ender = FNFe->Dest.EnderDest;
    TGerador& g = Gerador;
    std::string uf = ender.UF, xMun = ender.xMun;
    int cMun = ender.cMun;
    AjustarMunicipioUF(uf, xMun, cMun, ender.cPais);
    g.wGrupo("enderDest", "E05");
    g.wCampo(tcStr, "E06", "xLgr", 2, 60, 1, ender.xLgr, "Logradouro");
    g.wCampo(tcStr, "E07", "nro", 1, 60, 1, ender.nro, "Número");
    g.wCampo(tcStr, "E08", "xCpl", 1, 60, 0, ender.xCpl, "Complemento (Endereço)");
    g.wCampo(tcStr, "E09", "xBairro", 1, 60, 1, ender.xBairro, "Bairro");
    g.wCampo(tcInt, "E10", "cMun", 1, 7, 1, cMun, kDescCMun);
    if (!ValidarCodigoMunicipio(cMun)) g.wAlerta("E10", "cMun", kDescCMun, kInvalido);
    g.wCampo(tcStr, "E11", "xMun", 2, 60, 1, xMun, "Nome do Município");
    g.wCampo(tcStr, "E12", "UF", 2, 2, 1, uf, kDescUF);
    if (!ValidarUF(uf)) g.wAlerta("E12", "UF", kDescUF, kInvalido);
    g.wCampo(tcInt, "E13", "CEP", 8, 8, 0, ender.CEP, "CEP");
    g.wCampo(tcInt, "E14", "cPais", 2, 4, 0, ender.cPais, kDescPais);
    // Only a result of exactly 1 counts as valid, so the return value must not be tested as a
    // plain true or false. Country 0 means not informed and is not checked.
    if (ender.cPais > 0 && ValidarCodigoPais(ender.cPais) != 1) g.wAlerta("E14", "cPais", kDescPais, kInvalido);
    g.wCampo(tcStr, "E15", "xPais", 2, 60, 0, ender.xPais, "Nome do País");
    g.wCampo(tcStr, "E16", "fone", 6, 14, 0, SomenteDigitos(ender.fone), "Telefone");
    g.wGrupo("/enderDest");
    // Returns the state after adjustment, not the one in the model: a recipient abroad gives EX,
    // whatever UF held.
    UFDest = uf;
}

// retirada (F) and entrega (G): the same elements under their own ids; only the pickup place
// has its municipality adjusted, by the country of the issuer's address.
void TNFeW::GerarLocal(const TLocal& local, char letra, bool ajustar) {
    using enum TpcnTipoCampo;
    TGerador& g = Gerador;
    const std::string L(1, letra);
    // Builds the field id from the group letter, so "02a" becomes F02a for the pickup place and
    // G02a for the delivery place. The suffixes must therefore stay the same for both groups.
    auto id = [&](std::string_view sufixo) { return L + std::string(sufixo); };
    std::string uf = local.UF, xMun = local.xMun;
    int cMun = local.cMun;
    // Without adjustment the delivery place is written exactly as stored, with no replacement for
    // places abroad and no lookup.
    if (ajustar) AjustarMunicipioUF(uf, xMun, cMun, FNFe->Emit.EnderEmit.cPais);

    // Any letter other than F produces entrega, and the closing call repeats the same test so that
    // the tags pair.
    g.wGrupo(letra == 'F' ? "retirada" : "entrega", id("01"));
    g.wCampoCNPJCPF(id("02"), id("02a"), local.CNPJCPF, true, false);
    g.wCampo(tcStr, id("02b"), "xNome", 2, 60, 0, local.xNome, "Razão Social ou Nome");
    g.wCampo(tcStr, id("03"), "xLgr", 2, 60, 1, local.xLgr, "Logradouro");
    g.wCampo(tcStr, id("04"), "nro", 1, 60, 1, local.nro, "Número");
    g.wCampo(tcStr, id("05"), "xCpl", 1, 60, 0, local.xCpl, "Complemento (Endereço)");
    g.wCampo(tcStr, id("06"), "xBairro", 1, 60, 1, local.xBairro, "Bairro");
    g.wCampo(tcInt, id("07"), "cMun", 1, 7, 1, cMun, kDescCMun);
    if (!ValidarCodigoMunicipio(cMun)) g.wAlerta(id("07"), "cMun", kDescCMun, kInvalido);
    g.wCampo(tcStr, id("08"), "xMun", 2, 60, 1, xMun, "Nome do Município");
    g.wCampo(tcStr, id("09"), "UF", 2, 2, 1, uf, kDescUF);
    if (!ValidarUF(uf)) g.wAlerta(id("09"), "UF", kDescUF, kInvalido);
    g.wCampo(tcInt, id("10"), "CEP", 8, 8, 0, local.CEP, "CEP");
    g.wCampo(tcInt, id("11"), "cPais", 2, 4, 0, local.cPais, kDescPais);
    if (local.cPais > 0 && ValidarCodigoPais(local.cPais) != 1) g.wAlerta(id("11"), "cPais", kDescPais, kInvalido);
    g.wCampo(tcStr, id("12"), "xPais", 2, 60, 0, local.xPais, "Nome do País");
    g.wCampo(tcStr, id("13"), "fone", 6, 14, 0, SomenteDigitos(local.fone), "Telefone");
    g.wCampo(tcStr, id("14"), "email", 1, 60, 0, local.Email, "Endereço de Email");
    // ISENTO is written as a mandatory literal; otherwise the field is optional, so a place with
    // no registration leaves it out.
    if (local.IE == kIsento) g.wCampo(tcStr, id("15"), "IE", 0, 14, 1, kIsento, kDescIE);
    else g.wCampo(tcStr, id("15"), "IE", 2, 14, 0, SomenteDigitos(local.IE), kDescIE);
    g.wGrupo(letra == 'F' ? "/retirada" : "/entrega");
}

void TNFeW::GerarRetirada() {
    // The street decides whether the place is informed: with a blank xLgr the group is left out,
    // even if other fields such as the CNPJ are filled. GerarEntrega follows the same rule.
    if (!Vazio(FNFe->Retirada.xLgr)) GerarLocal(FNFe->Retirada, 'F', true);
}

void TNFeW::GerarEntrega() {
    if (!Vazio(FNFe->Entrega.xLgr)) GerarLocal(FNFe->Entrega, 'G', false);
}

void TNFeW::GerarAutXML() {
    const TautXMLCollection& lista = FNFe->autXML;
    for (const TautXMLCollectionItem& aut : lista) {
        Gerador.wGrupo("autXML", "G50");
        // G51 and G52 are the ids for the CNPJ and CPF forms of the same value, as each authorised
        // party is identified by one number.
        Gerador.wCampoCNPJCPF("G51", "G52", aut.CNPJCPF, true, true);
        Gerador.wGrupo("/autXML");
    }
    // Runs after the loop, so entries beyond the tenth are still written.
    AlertaLimite("G50", "autXML", "", lista.Count(), 10);
}

}  // namespace nfe
