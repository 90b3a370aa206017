// The data sets that describe one document, as the DANFE templates read them.
#include "foundation/xml/Conversao.h"
#include "nfe/model/ConversaoImpostos.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "platform/core/Text.h"

namespace nfe {

using namespace danfe;
using platform::text::trim;

namespace {

// Two overloads, because the model holds some values as Currency and others as double. Both use
// one mask, so the text columns of an item agree in having two decimals.
std::string fmt2(Currency v) { return FormatarComMascara(v.toDouble(), ",0.00"); }
std::string fmt2(double v) { return FormatarComMascara(v, ",0.00"); }
std::string inteiro(std::int64_t v) { return std::to_string(v); }

// Drops the date part, which is printed in a field of its own.
std::string horaLonga(Timestamp t) { return platform::formatTime(platform::timeOf(t)); }

// Midnight counts as no time given, because a date without a time has the same value. An exit at
// exactly 00:00:00 therefore prints no hour.
bool temHora(Timestamp t) { return platform::timeOf(t) != platform::TimeOfDay{0}; }

// The address fields the issuer, the recipient and the pick-up and delivery places share.
void endereco(TTabelaDANFe& t, const TEndereco& e) {
    // The caller must have opened a row with Novo and must post it afterwards. The country code is
    // not written here; the issuer and recipient loaders add it themselves.
    t.Texto("XLgr", e.xLgr);
    t.Texto("Nro", e.nro);
    t.Texto("XCpl", e.xCpl);
    t.Texto("XBairro", e.xBairro);
    t.Texto("CMun", inteiro(e.cMun));
    // The municipality is stored in capitals without accents, while street and district keep the
    // spelling of the document.
    t.Texto("XMun", TVuziNFeFRClass::NormalizaMunicipio(e.xMun));
    t.Texto("UF", e.UF);
    t.Texto("CEP", FormatarCEP(e.CEP));
    t.Texto("XPais", e.xPais);
    t.Texto("Fone", FormatarFone(e.fone));
}

}  // namespace

// Reduces a name to capitals, digits, spaces, apostrophes and hyphens: "São João d'Oeste" becomes
// "SAO JOAO D'OESTE". Each code point yields exactly one character, so nothing is dropped and an
// unknown sign leaves a blank in its place.
std::string TVuziNFeFRClass::NormalizaMunicipio(std::string_view texto) {
    std::u32string out;
    // The text is walked by code point because an accented letter takes more than one byte in
    // UTF-8 and the ranges below compare whole letters. They stop short of signs such as Æ, Ø and
    // ×, which therefore end as blanks.
    for (char32_t c : platform::text::toCodePoints(texto)) {
        auto entre = [&](char32_t a, char32_t b) { return c >= a && c <= b; };
        if (c < 128) {
            // Lower and upper case lie 32 apart in ASCII, so 'a' (97) becomes 'A' (65).
            if ((c >= 'a' && c <= 'z')) out += c - 32;
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\'' || c == '-') out += c;
            else out += U' ';  // other signs are not part of a municipality's name
        } else if (c == U'Ý' || c == U'ý' || c == U'ÿ') out += U'Y';
        else if (entre(U'À', U'Å') || entre(U'à', U'å')) out += U'A';
        else if (c == U'Ç' || c == U'ç') out += U'C';
        else if (entre(U'È', U'Ë') || entre(U'è', U'ë')) out += U'E';
        else if (entre(U'Ì', U'Ï') || entre(U'ì', U'ï')) out += U'I';
        else if (c == U'Ñ' || c == U'ñ') out += U'N';
        else if (entre(U'Ò', U'Ö') || entre(U'ò', U'ö')) out += U'O';
        else if (entre(U'Ù', U'Ü') || entre(U'ù', U'ü')) out += U'U';
        else out += U' ';
    }
    return platform::text::fromCodePoints(out);
}

// Fills all tables of the note held in FNFe, which must be set before the call.
// CarregaDestinatario reads the model back from the Identificacao table, so CarregaIdentificacao
// has to stay ahead of it.
void TVuziNFeFRClass::CarregaDadosNFe() {
    CarregaParametros();
    CarregaIdentificacao();
    CarregaEmitente();
    CarregaDestinatario();
    CarregaDadosProdutos();
    CarregaCalculoImposto();
    CarregaTransportador();
    CarregaVeiculo();
    CarregaVolumes();
    CarregaDuplicatas();
    CarregaISSQN();
    CarregaLocalRetirada();
    CarregaLocalEntrega();
    CarregaFatura();
    CarregaPagamento();
    CarregaInformacoesAdicionais();
}

// Writes one row. The recipient loader reads its Mod_ field later, so the row must be posted even
// when most of the values are blank.
void TVuziNFeFRClass::CarregaIdentificacao() {
    TTabelaDANFe& t = *Tabela("Identificacao");
    t.Recriar();
    const TNFe& n = *FNFe;
    const TIde& ide = n.Ide;
    t.Novo();
    // The document's Id carries letters before the access key. Keeping the digits alone leaves the
    // 44 that fit the field.
    t.Texto("Id", SomenteDigitos(n.infNFe.ID));
    t.Numero("Versao", n.infNFe.Versao());
    t.Texto("Chave", FormatarChaveDeAcesso(n.infNFe.ID));
    t.Texto("cUF", inteiro(ide.cUF));
    t.Texto("cNF", inteiro(ide.cNF));
    t.Texto("NatOp", ide.natOp);
    t.Texto("IndPag", IndicadorPagamentoToStr(ide.indPag));
    t.Texto("Mod_", inteiro(ide.modelo));
    t.Texto("Serie", inteiro(ide.serie));
    t.Texto("NNF", FormatarNumeroDFe(ide.nNF));
    // A model 65 note shows the time of issue beside the date. Date, blank and time take 10 + 1 +
    // 8 = 19 characters, the size declared for the field.
    t.Texto("DEmi", ide.modelo == 65 ? FormatarDataHora(ide.dEmi) : FormatarData(ide.dEmi));
    t.Texto("DSaiEnt", DataVazia(ide.dSaiEnt) ? std::string() : FormatarData(ide.dSaiEnt));
    t.Texto("TpNF", TipoNFeToStr(ide.tpNF));
    t.Texto("CMunFG", inteiro(ide.cMunFG));
    t.Texto("TpImp", TipoImpressaoToStr(ide.tpImp));
    t.Texto("TpEmis", TipoEmissaoToStr(ide.tpEmis));
    t.Texto("CDV", inteiro(ide.cDV));
    t.Texto("TpAmb", TipoAmbienteToStr(ide.tpAmb));
    t.Texto("FinNFe", FinalidadeNFeToStr(ide.finNFe));
    t.Texto("ProcEmi", ProcessoEmissaoToStr(ide.procEmi));
    t.Texto("VerProc", ide.verProc);
    // Layout 2.0 holds the exit time in hSaiEnt, so it is read from there. For the other versions
    // it is the time part of dSaiEnt, which gives a blank when the date is missing or the time is
    // midnight.
    if (n.infNFe.Versao() != 2.0) {
        t.Texto("HoraSaida", !DataVazia(ide.dSaiEnt) && temHora(ide.dSaiEnt) ? horaLonga(ide.dSaiEnt) : std::string());
    } else {
        t.Texto("HoraSaida", DataVazia(ide.hSaiEnt) ? std::string() : horaLonga(ide.hSaiEnt));
    }
    // Only model 65 gets a fiscal message and a consultation address here. The two conditions are
    // independent, so a contingency note issued in the test environment shows both texts.
    if (ide.modelo == 65) {
        std::string msg;
        if (ide.tpEmis != TpcnTipoEmissao::teNormal && n.procNFe.nProt.empty())
            msg = "EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização";
        if (ide.tpAmb == TpcnTipoAmbiente::taHomologacao)
            msg += "\r\n\r\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
        // When only the test environment text applies, msg begins with the two line breaks meant
        // to separate it from the contingency text. Trimming removes them, so the message starts
        // on its first line.
        t.Texto("MensagemFiscal", trim(msg));
        // An address carried by the document wins. The component is asked only when that one is
        // empty, and without a component the field stays blank.
        std::string url = n.infNFeSupl.urlChave;
        if (url.empty() && FOwner->VUZiNFe())
            url = FOwner->VUZiNFe()->GetURLConsultaNFCe(ide.cUF, ide.tpAmb, n.infNFe.Versao());
        t.Texto("URL", url);
    } else {
        t.Texto("MensagemFiscal", "");
        t.Texto("URL", "");
        t.Texto("xPed", n.compra.xPed);
    }
    t.Gravar();
}

// Writes one row that holds the address twice: as separate fields, and as the ready-made block
// DADOS_ENDERECO for templates that print it in one piece.
void TVuziNFeFRClass::CarregaEmitente() {
    TTabelaDANFe& t = *Tabela("Emitente");
    t.Recriar();
    const TEmit& e = FNFe->Emit;
    const auto& end = e.EnderEmit;
    t.Novo();
    std::string cnpj = FormatarCNPJouCPF(e.CNPJCPF);
    std::string mun = NormalizaMunicipio(end.xMun);
    std::string cep = FormatarCEP(end.CEP);
    std::string fone = FormatarFone(end.fone);
    t.Texto("CNPJ", cnpj);
    t.Texto("XNome", FOwner->ManterNomeImpresso(e.xNome, e.xFant));
    t.Texto("XFant", e.xFant);
    endereco(t, end);
    t.Texto("CPais", inteiro(end.cPais));
    t.Texto("IE", e.IE);
    t.Texto("IM", e.IM);
    t.Texto("IEST", e.IEST);
    t.Texto("CRT", CRTToStr(e.CRT));
    // Column heading for the tax situation. The Simples Nacional regime also uses CSOSN codes, so
    // it gets the double heading and the other regimes get "CST".
    t.Texto("DESCR_CST", e.CRT == TpcnCRT::crtSimplesNacional ? "CSOSN / CST" : "CST");
    // Builds, for example, "Rua A, 10, Sala 2 - Centro - SAO PAULO - SP - CEP: ..." with the
    // telephone on the next line. A blank complement is left out together with its comma; the
    // other parts keep their separators even when blank.
    std::string d = trim(end.xLgr) + ", " + trim(end.nro);
    if (!trim(end.xCpl).empty()) d += ", " + trim(end.xCpl);
    d += " - " + trim(end.xBairro) + " - " + trim(mun) + " - " + trim(end.UF) + " - CEP: " + cep + "\r" +
         " Fone: " + fone;
    // Site and e-mail each take a new line, and a blank one adds no empty line.
    if (!trim(FOwner->Site).empty()) d += "\r" + trim(FOwner->Site);
    if (!trim(FOwner->Email).empty()) d += "\r" + trim(FOwner->Email);
    t.Texto("DADOS_ENDERECO", d);
    t.Gravar();
}

void TVuziNFeFRClass::CarregaDestinatario() {
    TTabelaDANFe& t = *Tabela("Destinatario");
    t.Recriar();
    const TDest& d = FNFe->Dest;
    const auto& end = d.EnderDest;
    // A foreign identifier is printed as given, since the CNPJ and CPF masks do not apply to it.
    std::string doc = !d.idEstrangeiro.empty() ? d.idEstrangeiro : FormatarCNPJouCPF(d.CNPJCPF);
    std::string mun = NormalizaMunicipio(end.xMun);
    t.Novo();
    t.Texto("CNPJCPF", doc);
    t.Texto("XNome", d.xNome);
    endereco(t, end);
    t.Texto("CPais", inteiro(end.cPais));
    t.Texto("IE", d.IE);
    std::string consumidor;
    // Reads the model from the row CarregaIdentificacao has just posted. For models other than 65
    // the Consumidor field is stored empty.
    if (Tabela("Identificacao")->DataSet().FieldByName("Mod_").AsString() == "65") {
        // The foreign identifier is tested first, then a missing document, and last the length: 11
        // characters in the unformatted number mean a CPF, any other length is labelled CNPJ. The
        // test uses d.CNPJCPF because doc already contains the mask's punctuation.
        if (!d.idEstrangeiro.empty()) consumidor = "ESTRANGEIRO: " + trim(doc) + " " + trim(d.xNome);
        else if (trim(doc).empty()) consumidor = "CONSUMIDOR NÃO IDENTIFICADO";
        else
            consumidor = std::string(d.CNPJCPF.size() == 11 ? "CONSUMIDOR CPF: " : "CONSUMIDOR CNPJ: ") + trim(doc) +
                         " " + trim(d.xNome);
        // Each address line is added only if its leading part is filled: the street for the first,
        // the complement for the second, the municipality for the third. A consumer without an
        // address thus keeps a single line.
        if (!trim(end.xLgr).empty()) consumidor += "\r" + trim(end.xLgr) + ", " + trim(end.nro);
        if (!trim(end.xCpl).empty()) consumidor += "\r" + trim(end.xCpl);
        if (!trim(mun).empty()) consumidor += "\r" + trim(end.xBairro) + " - " + trim(mun) + "/" + trim(end.UF);
    }
    t.Texto("Consumidor", consumidor);
    t.Gravar();
}

// Posts one row per item, in the order of the document. Several texts come from the component's
// methods, which apply its print options and take the whole note with the item's index.
void TVuziNFeFRClass::CarregaDadosProdutos() {
    TTabelaDANFe& t = *Tabela("DadosProdutos");
    t.Recriar();
    const TNFe& n = *FNFe;
    TVuziNFeDANFEFR& o = *FOwner;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const auto& det = n.Det[i];
        const TProd& p = det.Prod;
        const TICMS& icms = det.Imposto.ICMS;
        int idx = i;
        t.Novo();
        t.Texto("CProd", o.ManterCodigo(p.cEAN, p.cProd));
        t.Texto("cEAN", p.cEAN);
        // A ";" in the product name stands for a line break, so "Caneta;azul" prints on two lines.
        t.Texto("XProd", ReplaceAll(p.xProd, ";", "\r"));
        t.Texto("infAdProd", o.ManterinfAdProd(n, idx));
        t.Texto("NCM", p.NCM);
        t.Texto("EXTIPI", p.EXTIPI);
        t.Texto("genero", "");
        t.Texto("CFOP", p.CFOP);
        t.Texto("UCom", p.uCom);
        t.Numero("QCom", p.qCom.toDouble());
        t.Numero("VUnCom", p.vUnCom);
        t.Texto("VProd", o.ManterVprod(p.vProd.toDouble(), p.vDesc.toDouble()));
        t.Texto("cEANTrib", p.cEANTrib);
        t.Texto("UTrib", p.uTrib);
        t.Numero("QTrib", p.qTrib.toDouble());
        t.Numero("vUnTrib", p.vUnTrib);
        t.Texto("vFrete", fmt2(p.vFrete));
        t.Texto("vOutro", fmt2(p.vOutro));
        t.Texto("vSeg", fmt2(p.vSeg));
        // The discount passes through the component together with unit value and quantity, and its
        // result is then formatted like the other amounts.
        t.Texto("vDesc", fmt2(o.ManterVDesc(p.vDesc, p.vUnCom, p.qCom.toDouble())));
        t.Texto("ORIGEM", OrigemMercadoriaToStr(icms.orig));
        t.Texto("CST", o.ManterCst(n.Emit.CRT, icms.CSOSN, icms.CST));
        t.Texto("vBC", fmt2(icms.vBC));
        t.Texto("pICMS", fmt2(icms.pICMS));
        t.Texto("vICMS", fmt2(icms.vICMS));
        t.Texto("vIPI", fmt2(det.Imposto.IPI.vIPI));
        t.Texto("pIPI", fmt2(det.Imposto.IPI.pIPI));
        t.Texto("vIPIDevol", fmt2(det.vIPIDevol));
        t.Texto("VTotTrib", o.ManterdvTotTrib(det.Imposto.vTotTrib.toDouble()));
        t.Texto("ChaveNFe", n.infNFe.ID);
        t.Texto("vISSQN", fmt2(det.Imposto.ISSQN.vISSQN));
        t.Texto("vBcISSQN", fmt2(det.Imposto.ISSQN.vBC));
        t.Texto("vBcST", fmt2(icms.vBCST));
        t.Texto("pMVAST", fmt2(icms.pMVAST));
        t.Texto("pICMSST", fmt2(icms.pICMSST));
        t.Texto("vICMSST", fmt2(icms.vICMSST));
        t.Texto("DescricaoProduto", o.ManterXProd(n, idx));
        // Starts from the commercial unit, quantity and value, which remain when neither case
        // below applies. The three texts are changed together so that a quantity is not printed
        // beside the other system's unit.
        std::string un = p.uCom, qt = o.FormatarQuantidade(p.qCom.toDouble(), true),
                    vu = o.FormatarValorUnitario(p.vUnCom);
        // The taxable figures replace the commercial ones under iuTributavel. With
        // iuComercialETributavel both are joined only when the units differ: "CX" and "UN" are
        // shown together, while "UN" and "UN" keep the commercial figures alone.
        if (o.ImprimeValor == TImprimirUnidQtdeValor::iuTributavel) {
            un = p.uTrib;
            qt = o.FormatarQuantidade(p.qTrib.toDouble(), true);
            vu = o.FormatarValorUnitario(p.vUnTrib);
        } else if (o.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && p.uCom != p.uTrib) {
            un = o.ManterUnidades(p.uCom, p.uTrib);
            qt = o.ManterQuantidades(p.qCom.toDouble(), p.qTrib.toDouble());
            vu = o.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        }
        t.Texto("Unidade", un);
        t.Texto("Quantidade", qt);
        t.Texto("ValorUnitario", vu);
        t.Texto("ValorLiquido", fmt2(o.CalcularValorLiquidoItem(n, idx)));
        // The sum is taken before formatting. With other costs 1.50, freight 10.00 and insurance
        // 0.25 the field holds 11.75.
        t.Texto("ValorAcrescimos", fmt2(p.vOutro + p.vFrete + p.vSeg));
        t.Texto("ValorDescontos", fmt2(o.CalcularValorDescontoItem(n, idx)));
        t.Texto("xPed", p.xPed);
        t.Inteiro("nItemPed", p.nItem);
        t.Gravar();
    }
}

// Posts one row of totals. The amounts are kept as numbers, unlike those of the items, which are
// stored as formatted text.
void TVuziNFeFRClass::CarregaCalculoImposto() {
    TTabelaDANFe& t = *Tabela("CalculoImposto");
    t.Recriar();
    const TNFe& n = *FNFe;
    const TICMSTot& tot = n.Total.ICMSTot;
    t.Novo();
    auto num = [&](const char* campo, Currency v) { t.Numero(campo, v.toDouble()); };
    num("VBC", tot.vBC);
    num("VICMS", tot.vICMS);
    num("VBCST", tot.vBCST);
    num("VST", tot.vST);
    num("VProd", tot.vProd);
    num("VFrete", tot.vFrete);
    num("VSeg", tot.vSeg);
    num("VDesc", tot.vDesc);
    num("vICMSDeson", tot.vICMSDeson);
    num("VII", tot.vII);
    num("VIPI", tot.vIPI);
    num("VPIS", tot.vPIS);
    num("VCOFINS", tot.vCOFINS);
    num("VOutro", tot.vOutro);
    num("VNF", tot.vNF);
    // Written for model 65 whatever the option says, and for other models only under trbNormal. If
    // it is skipped the field stays unset, while the percentage below is stored in either case.
    if (FOwner->ImprimeTributos == TpcnTributos::trbNormal || n.Ide.modelo == 65) num("VTotTrib", tot.vTotTrib);
    t.Numero("VTribPerc", FOwner->ManterVTribPerc(tot.vTotTrib.toDouble(), tot.vProd.toDouble(), tot.vNF.toDouble()));
    if (!FOwner->FonteTributos.empty()) t.Texto("VTribFonte", "(Fonte: " + FOwner->FonteTributos + ")");
    num("vTroco", n.pag.vTroco);
    // The amount paid is worked back from the note's total and the change: 95.00 with 5.00 change
    // gives 100.00 paid, while ValorApagar keeps 95.00.
    num("vTotPago", tot.vNF + n.pag.vTroco);
    num("ValorApagar", tot.vNF);
    num("VFCP", tot.vFCP);
    num("VFCPST", tot.vFCPST);
    num("VFCPSTRet", tot.vFCPSTRet);
    num("VIPIDevol", tot.vIPIDevol);
    t.Gravar();
}

void TVuziNFeFRClass::CarregaTransportador() {
    TTabelaDANFe& t = *Tabela("Transportador");
    t.Recriar();
    const TNFe& n = *FNFe;
    const TTransporta& tr = n.Transp.Transporta;
    bool ok = false;
    // The wording of the freight mode depends on the layout version, so the numeric version is
    // turned into the enum that ModalidadeFreteToDescricao takes. The text is then cut to the 20
    // characters of ModFrete.
    TpcnVersaoDF versao = DblToVersaoDF(ok, n.infNFe.Versao());
    t.Novo();
    t.Texto("ModFrete", ModalidadeFreteToDescricao(n.Transp.modFrete, versao));
    t.Texto("CNPJCPF", FormatarCNPJouCPF(tr.CNPJCPF));
    t.Texto("XNome", tr.xNome);
    t.Texto("IE", tr.IE);
    t.Texto("XEnder", tr.xEnder);
    t.Texto("XMun", NormalizaMunicipio(tr.xMun));
    t.Texto("UF", tr.UF);
    t.Gravar();
}

// A row is posted even when the note names no vehicle, so the template finds one record with blank
// fields.
void TVuziNFeFRClass::CarregaVeiculo() {
    TTabelaDANFe& t = *Tabela("Veiculo");
    t.Recriar();
    const auto& v = FNFe->Transp.veicTransp;
    t.Novo();
    t.Texto("PLACA", v.placa);
    t.Texto("UF", v.UF);
    t.Texto("RNTC", v.RNTC);
    t.Gravar();
}

// One row per volume group. A note without volumes leaves the table open and empty.
void TVuziNFeFRClass::CarregaVolumes() {
    TTabelaDANFe& t = *Tabela("Volumes");
    t.Recriar();
    for (const auto& v : FNFe->Transp.Vol) {
        t.Novo();
        t.Numero("QVol", v.qVol);
        t.Texto("Esp", v.esp);
        t.Texto("Marca", v.marca);
        t.Texto("NVol", v.nVol);
        t.Numero("PesoL", v.pesoL.toDouble());
        t.Numero("PesoB", v.pesoB.toDouble());
        t.Gravar();
    }
}

// The table is emptied before the test, so a note that is left out does not show the instalments
// of the one before.
void TVuziNFeFRClass::CarregaDuplicatas() {
    TTabelaDANFe& t = *Tabela("Duplicatas");
    t.Recriar();
    const TNFe& n = *FNFe;
    // Instalments are skipped only if three things hold together: the invoice field is shown,
    // payment is on sight and the version is not above 3.10. An on-sight note in version 3.10 then
    // gets none, while the same note in 4.0 lists them.
    if (!(!FOwner->ExibeCampoFatura || n.Ide.indPag != TpcnIndicadorPagamento::ipVista || n.infNFe.Versao() > 3.10))
        return;
    for (const auto& d : n.Cobr.Dup) {
        t.Novo();
        t.Texto("NDup", d.nDup);
        t.Texto("DVenc", FormatarData(d.dVenc));
        t.Numero("VDup", d.vDup.toDouble());
        t.Texto("ChaveNFe", n.infNFe.ID);
        t.Gravar();
    }
}

// Posts a single row of service-tax totals, also for a note whose values are all zero.
void TVuziNFeFRClass::CarregaISSQN() {
    TTabelaDANFe& t = *Tabela("ISSQN");
    t.Recriar();
    const TISSQNtot& i = FNFe->Total.ISSQNtot;
    t.Novo();
    t.Numero("vSERV", i.vServ.toDouble());
    t.Numero("vBC", i.vBC.toDouble());
    t.Numero("vISS", i.vISS.toDouble());
    t.Numero("vDescIncond", i.vDescIncond.toDouble());
    t.Numero("vISSRet", i.vISSRet.toDouble());
    t.Gravar();
}

namespace {
// An empty street means that the document names no such place. The table is still emptied first,
// so it then has no row instead of one from an earlier note.
void carregaLocal(TTabelaDANFe& t, const TLocal& l) {
    t.Recriar();
    if (l.xLgr.empty()) return;
    t.Novo();
    t.Texto("CNPJ", FormatarCNPJouCPF(l.CNPJCPF));
    endereco(t, l);
    t.Texto("XNome", l.xNome);
    t.Texto("IE", l.IE);
    t.Gravar();
}
}  // namespace

void TVuziNFeFRClass::CarregaLocalRetirada() { carregaLocal(*Tabela("LocalRetirada"), FNFe->Retirada); }
void TVuziNFeFRClass::CarregaLocalEntrega() { carregaLocal(*Tabela("LocalEntrega"), FNFe->Entrega); }

// Posts at most one row. Nothing is stored when the invoice field is switched off, but the table
// has been emptied by then.
void TVuziNFeFRClass::CarregaFatura() {
    TTabelaDANFe& t = *Tabela("Fatura");
    t.Recriar();
    if (!FOwner->ExibeCampoFatura) return;
    const TNFe& n = *FNFe;
    double versao = n.infNFe.Versao();
    t.Novo();
    t.Inteiro("iForma", static_cast<int>(n.Ide.indPag));
    std::string pagamento;
    // From version 4.0 on the heading no longer depends on the payment indicator, so it is tested
    // before it. In older versions an indicator other than the three named leaves the text blank.
    if (versao >= 4.0) pagamento = "DADOS DA FATURA";
    else if (n.Ide.indPag == TpcnIndicadorPagamento::ipVista) pagamento = "PAGAMENTO À VISTA";
    else if (n.Ide.indPag == TpcnIndicadorPagamento::ipPrazo) pagamento = "PAGAMENTO A PRAZO";
    else if (n.Ide.indPag == TpcnIndicadorPagamento::ipOutras) pagamento = "OUTROS";
    t.Texto("Pagamento", pagamento);
    const TFat& f = n.Cobr.Fat;
    // Without an invoice number the amounts stay unset rather than being stored as zero.
    if (!f.nFat.empty()) {
        t.Texto("nFat", f.nFat);
        t.Numero("vOrig", f.vOrig.toDouble());
        t.Numero("vDesc", f.vDesc.toDouble());
        t.Numero("vLiq", f.vLiq.toDouble());
    }
    // A row with no invoice number is dropped in version 4.0 and later, or when the indicator is
    // ipOutras, as its heading would stand alone. In 3.10 an on-sight note without a number keeps
    // its row, because "PAGAMENTO À VISTA" is information in itself.
    if (f.nFat.empty() && (versao >= 4.0 || n.Ide.indPag == TpcnIndicadorPagamento::ipOutras)) t.Descartar();
    else t.Gravar();
}

// Rows exist only when the payments are to be shown in a box of their own; with another setting
// the table stays empty.
void TVuziNFeFRClass::CarregaPagamento() {
    TTabelaDANFe& t = *Tabela("Pagamento");
    t.Recriar();
    if (FOwner->ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipQuadro) return;
    const TNFe& n = *FNFe;
    for (const auto& p : n.pag) {
        t.Novo();
        t.Texto("tPag", FormaPagamentoToDescricao(p.tPag, p.xPag));
        t.Numero("vPag", p.vPag.toDouble());
        t.Texto("CNPJ", FormatarCNPJ(p.CNPJ));
        t.Texto("tBand", BandeiraCartaoToDescricao(p.tBand));
        t.Texto("cAut", p.cAut);
        t.Gravar();
    }
    // Change is added as a last row with its own label, after the payment forms, and only when it
    // is above zero.
    if (n.pag.vTroco > Currency()) {
        t.Novo();
        t.Texto("tPag", "Troco R$");
        t.Numero("vPag", n.pag.vTroco.toDouble());
        t.Gravar();
    }
}

// Gathers the note's remarks into one text, turns its ";" marks into line breaks and posts a
// single row, which is present even when there are no remarks.
void TVuziNFeFRClass::CarregaInformacoesAdicionais() {
    TTabelaDANFe& t = *Tabela("InformacoesAdicionais");
    t.Recriar();
    const TNFe& n = *FNFe;
    TVuziNFeDANFEFR& o = *FOwner;
    std::string cabeca;
    // The memo draws its text as it stands: the heading goes without the bold markup it would show.
    if (n.Ide.tpEmis == TpcnTipoEmissao::teSVCAN || n.Ide.tpEmis == TpcnTipoEmissao::teSVCRS) {
        cabeca = std::string("CONTINGÊNCIA ") + (n.Ide.tpEmis == TpcnTipoEmissao::teSVCAN ? "SVC-AN" : "SVC-RS") +
                 " Entrada em contingência em: " + FormatarDataHora(n.Ide.dhCont) +
                 " com justificativa: " + n.Ide.xJust + ".\r\n";
    }
    // A text that does not end its own line (the taxpayer's infCpl, the fiscal infAdFisco) would run
    // into the next one ("...L120DANFE EM CONTINGÊNCIA"): a ";" ends it first.
    std::string texto = cabeca;
    // The order of this list is the order on paper. Empty parts are skipped before the separator
    // is added, so they leave no blank lines: "A", "" and "B" give "A;B", and "A;" followed by "B"
    // gives the same.
    for (const std::string& parte : {o.ManterDocreferenciados(n), o.ManterPagamentos(n), o.ManterSuframa(n),
                                     o.ManterInfAdFisco(n), o.ManterObsFisco(n), o.ManterProcreferenciado(n),
                                     o.ManterInfContr(n), o.ManterInfCompl(n), o.ManterContingencia(n)}) {
        if (parte.empty()) continue;
        if (!texto.empty() && texto.back() != ';' && texto.back() != '\n') texto += ';';
        texto += parte;
    }
    texto = trim(texto);
    t.Novo();
    if (!texto.empty()) {
        std::string obs;
        std::size_t i = 0;
        // Cuts at each ";" and ends every piece with a line break: "A;B" becomes "A" and "B", each
        // on its own line. A text that ends in ";" gets one more, empty line, since the search
        // then starts at the end of the string and finds an empty last piece.
        while (true) {
            std::size_t p = texto.find(';', i);
            obs += texto.substr(i, p == std::string::npos ? std::string::npos : p - i) + "\r\n";
            if (p == std::string::npos) break;
            i = p + 1;
        }
        t.Texto("OBS", obs);
        // LinhasOBS works as a flag here: 1 when there is a text, however many lines it has, and 0
        // when there is none.
        t.Inteiro("LinhasOBS", 1);
    } else {
        t.Texto("OBS", "");
        t.Inteiro("LinhasOBS", 0);
    }
    t.Texto("MensagemSEFAZ", n.procNFe.xMsg);
    t.Texto("PayloadPix", n.InfAdic.payloadPix);
    t.Gravar();
}

}  // namespace nfe
