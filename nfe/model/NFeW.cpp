/*
 * Turns one invoice into XML text by driving a field writer, Gerador, through the document from
 * the outer element to the last group. GerarXml first derives the version state and the access
 * key, because the group writers, the Id attribute and the signature reference depend on them. It
 * then writes the main body through GerarInfNFe, followed by the supplement, the signature and the
 * protocol. Results are left in Gerador and partly in the invoice itself, which is changed along
 * the way. Problems pile up as alerts, and the return value only says whether that list stayed
 * empty.
 */
#include "nfe/model/NFeW.h"

#include <charconv>

#include "nfe/model/DFeUtil.h"
#include "nfe/model/LayoutTXT.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"

namespace nfe {

namespace {

// Reads the leading digits and never throws: "9" gives 9, while empty, non-numeric or overflowing
// text leaves 0.
int CodigoInteiro(std::string_view codigo) {
    int valor = 0;
    std::from_chars(codigo.data(), codigo.data() + codigo.size(), valor);
    return valor;
}

// The search resumes after the inserted text, so para may itself contain de, as it does for the
// CDATA split; rescanning it would never end. de must not be empty, for an empty text is found at
// every position.
void SubstituirTodos(std::string& s, std::string_view de, std::string_view para) {
    for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size()))
        s.replace(p, de.size(), para);
}

// Only the value is escaped, so tag must be a valid element name. An empty value still gives an
// opening and closing pair.
std::string Elemento(std::string_view tag, std::string_view valor) {
    std::string e = "<" + std::string(tag) + ">";
    e += EscaparXML(valor);
    e += "</" + std::string(tag) + ">";
    return e;
}

}  // namespace

// Keeps just the address of AOwner: the document must outlive the writer, and what GerarXml
// changes is seen by the caller.
TNFeW::TNFeW(TNFe& AOwner) : FNFe(&AOwner) {
    Gerador.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
    Gerador.Opcoes.QuebraLinha = ";";
}

std::string TNFeW::ObterNomeArquivo() const { return SomenteDigitos(FNFe->infNFe.ID) + "-nfe.xml"; }

// The limit itself is allowed: with a limit of 10, ten entries pass and eleven give one alert.
void TNFeW::AlertaLimite(std::string_view ID, std::string_view TAG, std::string_view Descricao, int quantidade,
                         int limite) {
    if (quantidade > limite)
        Gerador.wAlerta(ID, TAG, Descricao,
                        "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(limite));
}

bool TNFeW::GerarXml() {
    TNFe& nfe = *FNFe;
    Gerador.ListaDeAlertas.clear();

    FUsar_tcDe4 = Desde(3.1);
    const std::string versaoAtributo = nfe.infNFe.VersaoStr();
    // Takes the number out of the attribute text: in versao="4.00" the first eight characters end
    // at the opening quote, leaving 4.00. The length test matters because substr throws when it
    // starts past the end.
    FVersao = versaoAtributo.size() > 8 ? versaoAtributo.substr(8, 4) : std::string();

    // Access key. A code of 0 or -1 is drawn by the key service and kept in the document, so
    // the next call gives the same key.
    const std::string& emitente = nfe.Avulsa.CNPJ.empty() ? nfe.Emit.CNPJCPF : nfe.Avulsa.CNPJ;
    // A filled Avulsa.CNPJ takes the place of the issuer's number in the key.
    FChaveNFe = GerarChaveAcesso(nfe.Ide.cUF, nfe.Ide.dEmi, emitente, nfe.Ide.serie, nfe.Ide.nNF,
                                 CodigoInteiro(TipoEmissaoToStr(nfe.Ide.tpEmis)), nfe.Ide.cNF, nfe.Ide.modelo, -1);
    nfe.infNFe.ID = "NFe" + FChaveNFe;
    nfe.Ide.cDV = FChaveNFe.empty() ? 0 : FChaveNFe.back() - '0';
    // A code read as zero (below -1) is written as zeros; it stays so, rather than becoming 0
    // and being drawn anew by the next call.
    const int codigo = ExtrairCodigoChaveAcesso(nfe.infNFe.ID);
    // Example: cNF 0 with 12345678 in the key stores 12345678, whereas cNF -2 with zeros in the
    // key remains -2.
    if (codigo != 0 || nfe.Ide.cNF >= -1) nfe.Ide.cNF = codigo;

    Gerador.LayoutArquivoTXT.clear();
    if (Opcoes.GerarTXTSimultaneamente) Gerador.CarregarLayoutTXT(ObterLayoutTXT(FVersao));
    // The writer appends, so a second call would otherwise continue the previous text.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();

    const bool comProtocolo = !nfe.procNFe.nProt.empty();
    const std::string xmlns = " xmlns=\"" + std::string(kNamespaceNFe) + "\"";
    if (comProtocolo) Gerador.wGrupo("nfeProc " + versaoAtributo + xmlns);

    Gerador.wGrupo("NFe" + xmlns);
    Gerador.wGrupo("infNFe " + versaoAtributo + " Id=\"" + nfe.infNFe.ID + "\"");
    GerarInfNFe();
    Gerador.wGrupo("/infNFe");

    if (!nfe.infNFeSupl.qrCode.empty()) {
        using enum TpcnTipoCampo;
        constexpr std::string_view descQrCode = "Texto com o QR-Code impresso no DANFE NFC-e.";
        std::string qrCode = nfe.infNFeSupl.qrCode;
        Gerador.wGrupo("infNFeSupl", "ZX01");
        if (qrCode.find("?p=") != std::string::npos) {
            Gerador.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, qrCode, descQrCode, false);
        } else {
            // Inside a CDATA section. The field writer escapes a stray "&" of raw content, which
            // inside CDATA would change the text: it only checks the field here, and the section
            // is appended as it stands.
            SubstituirTodos(qrCode, "]]>", "]]]]><![CDATA[>");
            // Wrapping comes after the replacement; done first, the section's own end mark would
            // be split too. A parser joins the split sections back into the original text.
            qrCode = "<![CDATA[" + qrCode + "]]>";
            const bool somenteValidar = Gerador.Opcoes.SomenteValidar;
            Gerador.Opcoes.SomenteValidar = true;
            Gerador.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, qrCode, descQrCode, false);
            Gerador.Opcoes.SomenteValidar = somenteValidar;
            // When the caller had asked for validation only, the restored option is true and no
            // text is added.
            if (!somenteValidar) {
                const std::string tag = Gerador.Prefixo + "qrCode";
                Gerador.wTexto("<" + tag + ">" + qrCode + "</" + tag + ">" + (Gerador.Opcoes.IdentarXML ? "\r\n" : ""));
            }
        }
        if (Desde(4.0))
            Gerador.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, nfe.infNFeSupl.urlChave,
                           "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
        Gerador.wGrupo("/infNFeSupl");
    }

    const TSignature& sig = nfe.signature;
    // Not the opposite of the next flag: a signature with only some of its three values is neither
    // signed nor unsigned, so both conditional options omit the block.
    const bool assinada = !sig.DigestValue.empty() && !sig.SignatureValue.empty() && !sig.X509Certificate.empty();
    const bool semAssinatura = sig.DigestValue.empty() && sig.SignatureValue.empty() && sig.X509Certificate.empty();
    bool gerarAssinatura = false;
    switch (Opcoes.GerarTagAssinatura) {
        case TpcnTagAssinatura::taSempre: gerarAssinatura = true; break;
        case TpcnTagAssinatura::taNunca: break;
        case TpcnTagAssinatura::taSomenteSeAssinada: gerarAssinatura = assinada; break;
        case TpcnTagAssinatura::taSomenteParaNaoAssinada: gerarAssinatura = semAssinatura; break;
    }
    if (gerarAssinatura) {
        // The reference has to equal the Id written on infNFe, or the signature would point at
        // nothing.
        nfe.signature.URI = "#NFe" + SomenteDigitos(nfe.infNFe.ID);
        nfe.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        nfe.signature.GerarXML();
        Gerador.wTexto(nfe.signature.Gerador.ArquivoFormatoXML);
    }

    Gerador.wGrupo("/NFe");

    if (comProtocolo) {
        GerarProtNFe();
        Gerador.wGrupo("/nfeProc");
    }

    Gerador.gtAjustarRegistros(nfe.infNFe.ID);
    return Gerador.ListaDeAlertas.empty();
}

// The authorisation protocol as ready-made text; its values are escaped, so a reason or message
// holding "&" or "<" keeps the document well-formed.
void TNFeW::GerarProtNFe() {
    const TNFe& nfe = *FNFe;
    const TProcNFe& prot = nfe.procNFe;
    // From 3.10 the receipt time carries its UTC offset; earlier versions get the state's local
    // time without one.
    const std::string recebimento = Desde(3.1) ? DataHoraComFusoCodigoUF(FusoHorario, nfe.Ide.cUF, prot.dhRecbto)
                                               : DataHoraToStrXML(ConverterDataHoraParaUF(nfe.Ide.cUF, prot.dhRecbto));
    std::string texto = "<protNFe " + nfe.infNFe.VersaoStr() + "><infProt>";
    texto += Elemento("tpAmb", TipoAmbienteToStr(prot.tpAmb));
    texto += Elemento("verAplic", prot.verAplic);
    texto += Elemento("chNFe", prot.chNFe);
    texto += Elemento("dhRecbto", recebimento);
    texto += Elemento("nProt", prot.nProt);
    texto += Elemento("digVal", prot.digVal);
    texto += Elemento("cStat", std::to_string(prot.cStat));
    texto += Elemento("xMotivo", prot.xMotivo);
    // The two fields go together: a message with code 0 still writes cMsg as 0.
    if (prot.cMsg > 0 || !prot.xMsg.empty()) {
        texto += Elemento("cMsg", std::to_string(prot.cMsg));
        texto += Elemento("xMsg", prot.xMsg);
    }
    texto += "</infProt></protNFe>";
    Gerador.wTexto(texto);
}

void TNFeW::GerarInfNFe() {
    const TNFe& nfe = *FNFe;
    // The calls follow the element sequence of the layout, which its schema enforces, so they
    // cannot be reordered freely.
    GerarIde();
    GerarEmit();
    GerarAvulsa();
    // Only model 65 may omit the recipient, and only when it has no CNPJ, CPF or foreign
    // identifier and its UF is not "EX".
    if (!nfe.Dest.CNPJCPF.empty() || !nfe.Dest.idEstrangeiro.empty() || nfe.Dest.EnderDest.UF == "EX" || Modelo() != 65)
        GerarDest();
    GerarRetirada();
    GerarEntrega();
    GerarAutXML();
    GerarDet();
    GerarTotal();
    GerarTransp();
    GerarCobr();
    // At 3.10, model 65 gets the payment group and model 55 does not; from 4.00 both do.
    if ((Desde(3.0) && Modelo() != 55) || Desde(4.0)) GerarPag();
    if (Desde(4.0)) GerarInfIntermed();
    GerarInfAdic();
    GerarExporta();
    GerarCompra();
    GerarCana();
    if (Desde(4.0)) GerarInfRespTec();
}

}  // namespace nfe
