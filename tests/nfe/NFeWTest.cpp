// NF-e writer: the access key and the envelope (nfeProc, infNFeSupl, signature), the
// identification group with its referenced documents, and the parties.
#include <gtest/gtest.h>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;
using Nomes = std::vector<std::string>;

namespace {

// Start of a limit alert, up to the number. Each test appends its own maximum, so the 990-item
// case searches for text ending in "Máximo 990".
constexpr const char* kAvisoLimite = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Reference to a paper invoice in which the period and the model are left to the caller. The other
// fields stay the same, so when one case gives an alert and another does not, these two arguments
// or the layout version made the difference.
TRefNF RefNF(const char* aamm, int modelo) {
    TRefNF nf;
    nf.cUF = 35;
    nf.AAMM = aamm;
    nf.CNPJ = kCNPJDestinatario;
    nf.modelo = modelo;
    nf.serie = 2;
    nf.nNF = 10;
    return nf;
}

// Frame: key, envelope, supplement, signature ------------------------------------------------

class NFeWFrame : public EscritorNFe {};

// Gerar writes its results back into the document: after the first call ID, cDV and cNF hold parts
// of the key. That lets one key be compared with the model, the XML and the file name before the
// writer runs again on the same document.
TEST_F(NFeWFrame, KeyGoesIntoTheIdTheCheckDigitAndTheCodeAndASecondCallKeepsIt) {
    nfe.Ide.cNF = 0;  // drawn by the key service
    ASSERT_TRUE(Gerar()) << TodosAlertas();

    // A copy, not a reference, because later calls write infNFe.ID again and the first key is
    // still needed for the two comparisons at the end.
    const std::string id = nfe.infNFe.ID;
    // "NFe" plus the 44 digits of the key gives 47. It is an ASSERT because the substr calls below
    // depend on that length.
    ASSERT_EQ(id.size(), 47u);
    EXPECT_EQ(id.substr(0, 3), "NFe");
    const std::string chave = id.substr(3);
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    // The first 20 digits are the state (35), year and month (2403) and the 14 digits of the CNPJ.
    EXPECT_EQ(chave.substr(0, 20), std::string("352403") + kCNPJEmitente);
    // Split by field this reads 55, 001, 000001001 and 1: the series is padded to three digits and
    // the number to nine.
    EXPECT_EQ(chave.substr(20, 15), "550010000010011");  // model, series, number, emission type
    EXPECT_EQ(nfe.Ide.cDV, chave.back() - '0');
    // stoi drops leading zeros, so this compares values. The check on n:cNF below compares the
    // eight-digit text, zeros included.
    EXPECT_EQ(nfe.Ide.cNF, std::stoi(chave.substr(35, 8)));
    EXPECT_TRUE(ValidarCodigoNumerico(nfe.Ide.cNF, nfe.Ide.nNF, 8));
    EXPECT_EQ(x->Texto("/n:NFe/n:infNFe/@Id"), id);
    EXPECT_EQ(x->Texto("/n:NFe/n:infNFe/@versao"), "4.00");
    EXPECT_EQ(x->Texto("//n:ide/n:cNF"), chave.substr(35, 8));
    EXPECT_EQ(x->Texto("//n:ide/n:cDV"), chave.substr(43));
    EXPECT_EQ(w.ObterNomeArquivo(), chave + "-nfe.xml");

    // The code drawn by the first call is now stored in Ide.cNF, so it is no longer zero and the
    // same key comes out. A new draw here would change the identity of a document that is simply
    // written twice.
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(nfe.infNFe.ID, id);

    nfe.Ide.nNF = 1002;  // a changed document gets a new key
    ASSERT_TRUE(Gerar());
    EXPECT_NE(nfe.infNFe.ID, id);
    // In the ID each offset is three higher than in the bare key: the number starts at 25 in the
    // key and at 28 here.
    EXPECT_EQ(nfe.infNFe.ID.substr(28, 9), "000001002");
}

// The 14-digit document field of the key takes the Avulsa CNPJ when there is one and the issuer's
// document otherwise. A CPF has 11 digits, so three zeros go in front to keep the later fields in
// place.
TEST_F(NFeWFrame, KeyCarriesTheIssuerDocument) {
    struct Caso {
        const char* nome;
        const char* emitente;
        const char* avulsa;
        const char* noChave;
    } casos[] = {
        {"issuer CNPJ", kCNPJEmitente, "", kCNPJEmitente},
        {"tax office CNPJ", kCNPJEmitente, kCNPJDestinatario, kCNPJDestinatario},
        {"issuer CPF padded", kCPFDestinatario, "",
         "000"
         "11144477735"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe.Emit.CNPJCPF = c.emitente;
        nfe.Avulsa.CNPJ = c.avulsa;
        Gerar();
        // Offset 9 skips "NFe", two digits of state and four of year and month.
        EXPECT_EQ(nfe.infNFe.ID.substr(9, 14), c.noChave);
    }
}

// Zero in cNF asks for a drawn code, so a document whose code really is zero needs another value.
// Here -2 stands for it and gives eight zeros in the key.
TEST_F(NFeWFrame, CodeReadAsZeroStaysZeroAcrossCalls) {
    nfe.Ide.cNF = -2;
    Gerar();
    const std::string id = nfe.infNFe.ID;
    EXPECT_EQ(id.substr(38, 8), "00000000");
    // If the first call had left a plain zero in cNF, this one would draw a code and the key would
    // change.
    Gerar();
    EXPECT_EQ(nfe.infNFe.ID, id);
}

TEST_F(NFeWFrame, NfeProcOnlyWithAProtocolNumber) {
    ASSERT_TRUE(Gerar());
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    // The check fixes the order of the attributes too, which an XPath query cannot see.
    EXPECT_EQ(xml.rfind("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe", 0), 0u);
    EXPECT_EQ(x->Conta("//n:protNFe"), 0);

    PreencherProtocolo(nfe);
    // p refers to the protocol inside the document, so the fields set through it further down
    // reach the next Gerar call.
    TProcNFe& p = nfe.procNFe;
    // The schema used below requires a signature inside NFe. Without this step the validation
    // would fail for a reason unrelated to the protocol.
    Assinar(nfe);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(xml.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=", 0), 0u);
    EXPECT_NE(xml.find("</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</xMotivo></infProt></protNFe></nfeProc>")) << xml.substr(xml.size() - 80);
    EXPECT_EQ(x->Texto("//n:infProt/n:dhRecbto"), "2024-03-15T10:25:00-03:00");
    EXPECT_EQ(x->Texto("//n:infProt/n:cStat"), "100");
    // Neither message field has been filled yet, and neither may appear. The union in the XPath
    // counts both in one query.
    EXPECT_EQ(x->Conta("//n:infProt/n:cMsg | //n:infProt/n:xMsg"), 0);
    EXPECT_EQ(TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");

    p.cMsg = 200;
    p.xMsg = "Uso & <consulta>";  // escaped, so the document stays well-formed
    Gerar();
    EXPECT_EQ(x->Texto("//n:infProt/n:cMsg"), "200");
    EXPECT_EQ(x->Texto("//n:infProt/n:xMsg"), "Uso & <consulta>");
    EXPECT_EQ(TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");

    // Same moment, older layout: the text ends at the seconds, without "-03:00", and the
    // envelope's versao follows the document's.
    nfe.infNFe.SetVersao(2.0);  // no offset before 3.10
    Gerar();
    EXPECT_EQ(x->Texto("//n:infProt/n:dhRecbto"), "2024-03-15T10:25:00");
    EXPECT_EQ(x->Texto("/n:nfeProc/@versao"), "2.00");
}

// Starts each test with a model 65 document. The plain EscritorNFe fixture used above produces
// model 55, as the key test shows.
class NFeWNFCe : public EscritorNFe {
protected:
    NFeWNFCe() : EscritorNFe(65) {}
};

// The form is recognised from the address itself. The one with a "p=" parameter and fields split
// by "|" has nothing to escape in XML, while the older one joins its parameters with "&" and goes
// inside CDATA.
TEST_F(NFeWNFCe, QrCodeOfTheCurrentFormIsWrittenUnchangedAndAnyOtherInsideCData) {
    const std::string qr2 =
        "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
        "ConsultaQRCode.aspx?p=35240311222333000181650010000010011123456789|2|1|1|"
        "0123456789ABCDEF0123456789ABCDEF01234567";
    nfe.infNFeSupl.qrCode = qr2;
    nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Texto("/n:NFe/n:infNFeSupl/n:qrCode"), qr2);
    EXPECT_EQ(x->Texto("/n:NFe/n:infNFeSupl/n:urlChave"), nfe.infNFeSupl.urlChave);
    EXPECT_EQ(xml.find("CDATA"), std::string::npos);
    EXPECT_EQ(x->Filhos("/n:NFe"), (Nomes{"infNFe", "infNFeSupl"}));

    const std::string qr1 =
        "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
        "ConsultaQRCode.aspx?chNFe=35240311222333000181650010000010011123456789&nVersao=100"
        "&tpAmb=2&dhEmi=323032342d30332d3135&cHashQRCode=0123456789ABCDEF";
    nfe.infNFeSupl.qrCode = qr1;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_NE(xml.find("<qrCode><![CDATA[https://"), std::string::npos);
    // Reading the value back through the parser shows that CDATA changes the markup and not the
    // text: each "&" returns as it was stored.
    EXPECT_EQ(x->Texto("//n:infNFeSupl/n:qrCode"), qr1);

    // urlChave is still filled in the document, but at 3.10 the group is written with qrCode
    // alone.
    nfe.infNFe.SetVersao(3.1);
    Gerar();
    EXPECT_EQ(x->Conta("//n:infNFeSupl/n:urlChave"), 0);
    EXPECT_EQ(x->Conta("//n:infNFeSupl/n:qrCode"), 1);

    // The group hangs on qrCode: once it is empty infNFeSupl disappears, although urlChave still
    // holds a value.
    nfe.infNFeSupl.qrCode.clear();
    Gerar();
    EXPECT_EQ(x->Conta("//n:infNFeSupl"), 0);
}

// Indentation adds line breaks and blanks between elements. None of it may enter the QR code
// address, which has to come back character for character, and the signature must remain a direct
// child of NFe after the supplement.
TEST_F(NFeWNFCe, IndentedOutputKeepsTheQrCodeAndTheSignature) {
    nfe.infNFeSupl.qrCode =
        "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?chNFe=35240311222333000181650010000010011"
        "123456789&nVersao=100&tpAmb=2&cHashQRCode=0123456789ABCDEF0123456789ABCDEF01234567";
    nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
    Assinar(nfe);
    w.Gerador.Opcoes.IdentarXML = true;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    // infNFe is one level below the root, which gives a CRLF and three blanks before it.
    EXPECT_NE(xml.find("\r\n   <infNFe "), std::string::npos);
    EXPECT_EQ(x->Texto("//n:infNFeSupl/n:qrCode"), nfe.infNFeSupl.qrCode);
    EXPECT_EQ(x->Conta("/n:NFe/ds:Signature"), 1);
    EXPECT_EQ(x->Filhos("/n:NFe"), (Nomes{"infNFe", "infNFeSupl", "Signature"}));
}

// A consumer may remain unidentified in model 65. The group opens for a recipient abroad or for
// one with a document number, and each condition is tried without the other.
TEST_F(NFeWNFCe, RecipientGroupOnlyWhenIdentified) {
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Conta("//n:dest"), 0);

    nfe.Dest.EnderDest.UF = "EX";  // a foreign consumer
    nfe.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
    Gerar();
    EXPECT_EQ(x->Conta("//n:dest"), 1);

    // UF is cleared first so that the CPF alone has to open the group.
    nfe.Dest.EnderDest.UF.clear();
    nfe.Dest.CNPJCPF = kCPFDestinatario;
    Gerar();
    EXPECT_EQ(x->Texto("//n:dest/n:CPF"), kCPFDestinatario);
}

// The four options are crossed with signed and unsigned documents. "Somente se assinada" follows
// the state of the signature, "somente para não assinada" inverts it, and the other two ignore it.
TEST_F(NFeWFrame, SignatureBlockByTheOption) {
    struct Caso {
        TpcnTagAssinatura opcao;
        bool assinada;
        bool escrito;
    } casos[] = {
        // clang-format off
        {TpcnTagAssinatura::taSomenteSeAssinada, false, false}, {TpcnTagAssinatura::taSomenteSeAssinada, true, true},
        {TpcnTagAssinatura::taNunca, true, false},              {TpcnTagAssinatura::taSempre, false, true},
        {TpcnTagAssinatura::taSomenteParaNaoAssinada, false, true},
        {TpcnTagAssinatura::taSomenteParaNaoAssinada, true, false},
        // clang-format on
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.opcao)) + (c.assinada ? " signed" : " unsigned"));
        // The document is shared by all cases, and writing the block also fills signature.URI, as
        // checked below. Without Clear a signed case would leak into the next unsigned one.
        nfe.signature.Clear();
        if (c.assinada) Assinar(nfe);
        w.Opcoes.GerarTagAssinatura = c.opcao;
        Gerar();
        ASSERT_EQ(x->Conta("/n:NFe/ds:Signature"), c.escrito ? 1 : 0);
        if (c.escrito) {
            EXPECT_EQ(x->Texto("//ds:Reference/@URI"), "#" + nfe.infNFe.ID);
            // The reference is stored in the model as well as written, even for a document that
            // nobody signed. It must equal "#" plus the Id, or the signature would point at no
            // element.
            EXPECT_EQ(nfe.signature.URI, "#" + nfe.infNFe.ID);
            EXPECT_EQ(x->Filhos("/n:NFe"), (Nomes{"infNFe", "Signature"}));
        }
    }
}

TEST_F(NFeWFrame, ItemsOverTheLimitAreAllWrittenWithOneAlert) {
    // The loop runs 990 times and the prepared document already has one item, so 991 are written:
    // one above the limit.
    for (int i = 1; i < 991; ++i) AdicionarItem(nfe);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta("//n:det"), 991);
    // One alert for the whole excess, not one per item. The ASSERT also protects the access to
    // alertas[0] that follows.
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(alertas[0].find("ID:H02/nItem(Numero do item) - " + std::string(kAvisoLimite) + "990"), std::string::npos)
        << alertas[0];
}

// The schema defines a sequence, so order matters as much as presence. The optional groups get
// enough data to open; for both places that includes a street, without which they are left out.
TEST_F(NFeWFrame, GroupsOfInfNFeInLayoutOrder) {
    nfe.Avulsa.CNPJ = kCNPJDestinatario;
    nfe.Avulsa.xOrgao = "SEFAZ";
    nfe.Avulsa.matr = "123";
    nfe.Avulsa.xAgente = "AGENTE";
    nfe.Avulsa.UF = "SP";
    nfe.Avulsa.repEmi = "DRT";
    nfe.Retirada.CNPJCPF = kCNPJEmitente;
    nfe.Retirada.xLgr = "RUA A";
    nfe.Entrega.CNPJCPF = kCNPJDestinatario;
    nfe.Entrega.xLgr = "RUA B";
    nfe.autXML.New().CNPJCPF = kCPFDestinatario;
    Gerar();
    EXPECT_EQ(x->Filhos("/n:NFe/n:infNFe"), (Nomes{"ide", "emit", "avulsa", "dest", "retirada", "entrega", "autXML",
                                                   "det", "total", "transp", "pag"}));
}

// Bad input must end in alerts and readable XML, never in an exception. The document is built here
// without the fixture's data, so nearly everything the layout requires is absent.
TEST(NFeWEntradaRuim, AnEmptyDocumentIsWrittenWithAlertsAndNoException) {
    // Zero skips SetVersao and leaves the version that a new TNFe starts with.
    for (double versao : {0.0, 3.1, 4.0}) {
        SCOPED_TRACE(versao);
        auto documento = std::make_unique<TNFe>();
        TNFe& nfe = *documento;
        if (versao > 0) nfe.infNFe.SetVersao(versao);
        // Two treatments meet in this name: accents are replaced ("Açúcar" becomes "Acucar"),
        // while "&", "<" and the quotes are escaped and come back unchanged from the parser.
        nfe.Emit.xNome = "Açúcar & Cia <Ltda> \"Matriz\"";
        // The control character is dropped and the CRLF turns into one ";", which gives "Item com
        // controle;em duas linhas". XML 1.0 does not accept the character 0x01 even in escaped
        // form.
        nfe.Det.New().Prod.xProd = "Item\x01 com controle\r\nem duas linhas";
        TNFeW w(nfe);
        // Starts as true, so the EXPECT_FALSE below can pass only if GerarXml itself returned
        // false.
        bool ok = true;
        ASSERT_NO_THROW(ok = w.GerarXml());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(w.Gerador.ListaDeAlertas.empty());
        const TConsultaXml x(w.Gerador.ArquivoFormatoXML);
        ASSERT_TRUE(x.Valido()) << w.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(x.Texto("//n:emit/n:xNome"), "Acucar & Cia <Ltda> \"Matriz\"");
        EXPECT_EQ(x.Texto("//n:prod/n:xProd"), "Item com controle;em duas linhas");
        EXPECT_EQ(x.Conta("//n:det"), 1);
    }
}

// Identification -----------------------------------------------------------------------------

class NFeWIde : public EscritorNFe {};

// The same document is written in three layouts, and the fields set here include some that a
// layout leaves out. Filhos compares names and order at once, so a field in the wrong place fails
// just like an absent one.
TEST_F(NFeWIde, ElementsOfEachLayoutVersion) {
    nfe.Ide.dhCont = makeTimestamp(2024, 3, 15, 9, 0, 0);
    nfe.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ";
    // 1899-12-30 is day zero, so this value carries a time and no date. At 4.00 the 11:00 is
    // joined to the exit day already in the document; at 2.00 it becomes an element of its own.
    nfe.Ide.hSaiEnt = makeTimestamp(1899, 12, 30, 11, 0, 0);
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    nfe.Ide.NFref.New().refNFe = ChaveValida(55, 500);

    Gerar();
    EXPECT_EQ(x->Filhos("//n:ide"),
              (Nomes{"cUF",      "cNF",     "natOp",       "mod",     "serie",   "nNF",    "dhEmi", "dhSaiEnt",
                     "tpNF",     "idDest",  "cMunFG",      "tpImp",   "tpEmis",  "cDV",    "tpAmb", "finNFe",
                     "indFinal", "indPres", "indIntermed", "procEmi", "verProc", "dhCont", "xJust", "NFref"}));
    EXPECT_EQ(x->Texto("//n:ide/n:dhEmi"), "2024-03-15T10:20:30-03:00");
    EXPECT_EQ(x->Texto("//n:ide/n:dhSaiEnt"), "2024-03-15T11:00:00-03:00");
    EXPECT_EQ(x->Texto("//n:ide/n:dhCont"), "2024-03-15T09:00:00-03:00");
    EXPECT_EQ(x->Texto("//n:ide/n:indIntermed"), "0");

    // At 3.10 indPag comes back after natOp and indIntermed is left out although it is still
    // filled.
    nfe.infNFe.SetVersao(3.1);
    Gerar();
    EXPECT_EQ(x->Filhos("//n:ide"),
              (Nomes{"cUF",      "cNF",      "natOp",   "indPag",  "mod",     "serie",  "nNF",   "dhEmi",
                     "dhSaiEnt", "tpNF",     "idDest",  "cMunFG",  "tpImp",   "tpEmis", "cDV",   "tpAmb",
                     "finNFe",   "indFinal", "indPres", "procEmi", "verProc", "dhCont", "xJust", "NFref"}));

    // At 2.00 date and time are separate elements, idDest, indFinal and indPres do not exist, and
    // NFref moves from the end to the place after cMunFG.
    nfe.infNFe.SetVersao(2.0);
    Gerar();
    EXPECT_EQ(x->Filhos("//n:ide"),
              (Nomes{"cUF",     "cNF",     "natOp",   "indPag",  "mod",    "serie", "nNF",    "dEmi",
                     "dSaiEnt", "hSaiEnt", "tpNF",    "cMunFG",  "NFref",  "tpImp", "tpEmis", "cDV",
                     "tpAmb",   "finNFe",  "procEmi", "verProc", "dhCont", "xJust"}));
    EXPECT_EQ(x->Texto("//n:ide/n:dEmi"), "2024-03-15");
    EXPECT_EQ(x->Texto("//n:ide/n:hSaiEnt"), "11:00:00");
    EXPECT_EQ(x->Texto("//n:ide/n:dhCont"), "2024-03-15T09:00:00");
}

TEST_F(NFeWIde, IntermediaryIndicatorLeftOutWhenItsCodeIsEmpty) {
    Gerar();
    EXPECT_EQ(x->Conta("//n:ide/n:indIntermed"), 0);
    EXPECT_EQ(x->Conta("//n:ide/n:indPag"), 0);
}

// The exit time is set on purpose: in model 65 it is ignored rather than written.
TEST_F(NFeWIde, NFCeNeverGetsTheExitTime) {
    nfe.Ide.modelo = 65;
    nfe.Ide.dSaiEnt = makeTimestamp(2024, 3, 15, 11, 0, 0);
    Gerar();
    EXPECT_EQ(x->Conta("//n:ide/n:dhSaiEnt"), 0);
}

// Either field opens both elements. With the reason alone dhCont is still written, showing the
// empty date 1899-12-30.
TEST_F(NFeWIde, ContingencyElementsComeTogether) {
    struct Caso {
        const char* nome;
        bool comData;
        const char* justificativa;
        int elementos;
        const char* dhCont;
    } casos[] = {
        {"neither", false, "", 0, ""},
        {"reason alone", false, "SEM CONEXAO COM A SEFAZ DO ESTADO", 2, "1899-12-30T00:00:00"},
        {"both", true, "SEM CONEXAO COM A SEFAZ DO ESTADO", 2, "2024-03-15T09:00:00-03:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe.Ide.dhCont = c.comData ? makeTimestamp(2024, 3, 15, 9, 0, 0) : kDataVazia;
        nfe.Ide.xJust = c.justificativa;
        Gerar();
        EXPECT_EQ(x->Conta("//n:ide/n:dhCont | //n:ide/n:xJust"), c.elementos);
        // The first 19 characters are date and time up to the seconds, so the offset takes no part
        // in the comparison.
        if (c.elementos) { EXPECT_EQ(x->Texto("//n:ide/n:dhCont").substr(0, 19), std::string(c.dhCont).substr(0, 19)); }
    }
}

// An invalid code is reported but still written, as the last check on 99 shows. A caller therefore
// has to look at the result of Gerar and not just at the XML.
TEST_F(NFeWIde, InvalidStateAndMunicipalityCodesGiveAlerts) {
    nfe.Ide.cUF = 99;
    nfe.Ide.cMunFG = 1234567;
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."), 1) << TodosAlertas();
    EXPECT_EQ(Alertas("ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."), 1) << TodosAlertas();
    EXPECT_EQ(x->Texto("//n:ide/n:cUF"), "99");
}

class NFeWReferencias : public EscritorNFe {};

// The positions used in the XPath, 1, 3 and 5 of six, follow the order in which
// PreencherReferencias adds its references. A change there has to be repeated here.
TEST_F(NFeWReferencias, EachKindOfReferenceInItsOwnGroup) {
    PreencherReferencias(nfe);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Conta("//n:NFref"), 6);
    EXPECT_EQ(x->Texto("//n:NFref[1]/n:refNFe"), ChaveValida(55, 500));
    EXPECT_EQ(x->Filhos("//n:NFref[3]/n:refNF"), (Nomes{"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"}));
    // The model is a number in TRefNF and two digits in the XML, hence "01".
    EXPECT_EQ(x->Texto("//n:refNF/n:mod"), "01");
    EXPECT_EQ(x->Filhos("//n:refNFP"), (Nomes{"cUF", "AAMM", "CPF", "IE", "mod", "serie", "nNF"}));
    EXPECT_EQ(x->Texto("//n:refNFP/n:mod"), "04");
    EXPECT_EQ(x->Texto("//n:NFref[5]/n:refCTe"), ChaveValida(57, 900));
    EXPECT_EQ(x->Texto("//n:refECF/n:mod"), "2D");
    EXPECT_EQ(x->Texto("//n:refECF/n:nECF"), "001");
    EXPECT_EQ(x->Texto("//n:refECF/n:nCOO"), "000123");
}

TEST_F(NFeWReferencias, GroupWithTwoReferencesOrNoneIsWrittenAsFilledWithAnAlert) {
    TNFrefCollectionItem& duas = nfe.Ide.NFref.New();
    duas.refNFe = ChaveValida(55, 500);
    duas.refCTe = ChaveValida(57, 900);
    // An item with no reference still produces its NFref element. Together with the double one it
    // accounts for the two alerts expected below.
    nfe.Ide.NFref.New();  // nothing filled
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Filhos("//n:NFref[1]"), (Nomes{"refNFe", "refCTe"}));
    EXPECT_EQ(x->Filhos("//n:NFref[2]"), Nomes{});
    EXPECT_EQ(Alertas("ID:B12a/NFref"), 2) << TodosAlertas();
    EXPECT_EQ(alertas.size(), 2u) << TodosAlertas();
}

TEST_F(NFeWReferencias, KeyChecksAndLimits) {
    // The first 43 digits have a weighted sum of 512, which leaves 6 when divided by 11. The check
    // digit would be 11 - 6 = 5, but the key ends in 0.
    nfe.Ide.NFref.New().refNFe = "35240111222333000181550010000005011234567890";     // wrong check digit
    nfe.Ide.NFref.New().refNFeSig = "11111111111111111111111111111111111111111111";  // not checked
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."), 1)
        << TodosAlertas();
    EXPECT_EQ(alertas.size(), 1u) << TodosAlertas();

    // Removes the refused key, so that the single alert expected next can come from the limit
    // alone.
    nfe.Ide.NFref.Clear();
    // All 1000 keys are equal. Repetition gives no alert of its own, as the count of one shows.
    for (int i = 0; i < 1000; ++i) nfe.Ide.NFref.New().refNFe = ChaveValida(55, 500);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta("//n:NFref"), 1000);
    ASSERT_EQ(alertas.size(), 1u);
    EXPECT_NE(alertas[0].find("ID:B12a/NFref(Quantidade de Documento Fiscal) - " + std::string(kAvisoLimite) + "999"),
              std::string::npos);
}

// Model 2 passes at 4.00 and is refused at 3.10, while model 1 passes at 3.10. The last case keeps
// an accepted model and has month 13 in "2413".
TEST_F(NFeWReferencias, PaperInvoiceModelAndPeriod) {
    struct Caso {
        double versao;
        int modelo;
        const char* aamm;
        const char* alerta;
    } casos[] = {
        {4.0, 2, "2401", nullptr},
        {3.1, 2, "2401", "ID:B18/mod(Modelo) - Modelo de documento inválido."},
        {3.1, 1, "2401", nullptr},
        {4.0, 1, "2413", "ID:B16/AAMM(Ano e Mês) - Periodo inválido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.versao) + " " + c.aamm);
        nfe.infNFe.SetVersao(c.versao);
        nfe.Ide.NFref.Clear();
        nfe.Ide.NFref.New().RefNF = RefNF(c.aamm, c.modelo);
        // Gerar must succeed exactly in the cases without an expected alert, which ties its result
        // to the table in both directions.
        EXPECT_EQ(Gerar(), c.alerta == nullptr) << TodosAlertas();
        if (c.alerta) { EXPECT_EQ(Alertas(c.alerta), 1) << TodosAlertas(); }
    }
}

// Parties ------------------------------------------------------------------------------------

class NFeWPartes : public EscritorNFe {};

TEST_F(NFeWPartes, IssuerElementsInOrder) {
    nfe.Emit.IM = "12345";
    nfe.Emit.CNAE = "4639701";
    nfe.Emit.IEST = "123456789";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:emit"), (Nomes{"CNPJ", "xNome", "xFant", "enderEmit", "IE", "IEST", "IM", "CNAE", "CRT"}));
    EXPECT_EQ(x->Filhos("//n:enderEmit"),
              (Nomes{"xLgr", "nro", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"}));
    EXPECT_EQ(x->Texto("//n:enderEmit/n:CEP"), "01001000");
    EXPECT_EQ(x->Texto("//n:enderEmit/n:fone"), "1133334444");
    EXPECT_EQ(x->Texto("//n:emit/n:IE"), "110042490114");
    EXPECT_EQ(x->Texto("//n:emit/n:CRT"), "3");

    // CNAE keeps its value in the document, yet it leaves the XML together with IM.
    nfe.Emit.IM.clear();  // no CNAE without IM
    nfe.Emit.IE = "ISENTO";
    Gerar();
    EXPECT_EQ(x->Filhos("//n:emit"), (Nomes{"CNPJ", "xNome", "xFant", "enderEmit", "IE", "IEST", "CRT"}));
    EXPECT_EQ(x->Texto("//n:emit/n:IE"), "ISENTO");
}

TEST_F(NFeWPartes, HomologationRecipientName) {
    nfe.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
    Gerar();
    EXPECT_EQ(x->Texto("//n:dest/n:xNome"), "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
}

// The punctuation of the CPF is removed before writing. TDest{} discards the prepared recipient,
// so no address or name is left to open further elements.
TEST_F(NFeWPartes, RecipientOfAnNFCeWithACpfAndNoAddress) {
    nfe.Ide.modelo = 65;
    nfe.Dest = TDest{};
    nfe.Dest.CNPJCPF = "111.444.777-35";
    nfe.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:dest"), (Nomes{"CPF", "indIEDest"}));
    EXPECT_EQ(x->Texto("//n:dest/n:CPF"), kCPFDestinatario);

    nfe.Dest.xNome = "CONSUMIDOR";
    Gerar();
    EXPECT_EQ(x->Filhos("//n:dest"), (Nomes{"CPF", "xNome", "indIEDest"}));
}

// The country decides that the address is abroad, not the UF, which is deliberately left as "SP".
// Municipality, its name and UF are then replaced by 9999999, EXTERIOR and EX.
TEST_F(NFeWPartes, ForeignRecipient) {
    // Precondition: with a code outside the country table the test would fail with an alert about
    // cPais instead.
    ASSERT_EQ(ValidarCodigoPais(5860), 1);
    TDest& dest = nfe.Dest;
    dest.CNPJCPF.clear();
    dest.EnderDest.cPais = 5860;
    dest.EnderDest.xPais = "PARAGUAI";
    dest.EnderDest.UF = "SP";
    dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
    dest.IE.clear();
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:dest"), (Nomes{"idEstrangeiro", "xNome", "enderDest", "indIEDest", "email"}));
    // Texto alone would not prove much here; the list of children above shows that the element
    // exists, and this line that it is empty.
    EXPECT_EQ(x->Texto("//n:dest/n:idEstrangeiro"), "");
    EXPECT_EQ(x->Texto("//n:enderDest/n:cMun"), "9999999");
    EXPECT_EQ(x->Texto("//n:enderDest/n:xMun"), "EXTERIOR");
    EXPECT_EQ(x->Texto("//n:enderDest/n:UF"), "EX");
    EXPECT_EQ(x->Texto("//n:enderDest/n:cPais"), "5860");

    nfe.infNFe.SetVersao(2.0);  // before 3.00 always CNPJ or CPF
    dest.CNPJCPF = kCNPJDestinatario;
    Gerar();
    EXPECT_EQ(x->Conta("//n:dest/n:idEstrangeiro"), 0);
    EXPECT_EQ(x->Texto("//n:dest/n:CNPJ"), kCNPJDestinatario);
}

// The steps build on each other: each changes one or two fields and keeps the rest. "ISENTO" is
// thus left out under inIsento and written under inNaoContribuinte with the same stored value.
TEST_F(NFeWPartes, StateRegistrationIndicatorAndRegistration) {
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(x->Texto("//n:dest/n:indIEDest"), "1");
    EXPECT_EQ(x->Texto("//n:dest/n:IE"), "111222333444");

    nfe.Dest.indIEDest = TpcnindIEDest::inIsento;
    nfe.Dest.IE = "ISENTO";
    Gerar();
    EXPECT_EQ(x->Conta("//n:dest/n:IE"), 0);

    nfe.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
    Gerar();
    EXPECT_EQ(x->Texto("//n:dest/n:IE"), "ISENTO");

    nfe.infNFe.SetVersao(3.0);  // no indicator before 3.10; the document's becomes "contributor"
    Gerar();
    EXPECT_EQ(x->Conta("//n:dest/n:indIEDest"), 0);
    // Writing an older layout changes the caller's document here, so a later call at 4.00 would
    // start from inContribuinte.
    EXPECT_EQ(nfe.Dest.indIEDest, TpcnindIEDest::inContribuinte);

    nfe.infNFe.SetVersao(2.0);  // before 3.00 an empty registration is written empty
    nfe.Dest.IE.clear();
    Gerar();
    EXPECT_EQ(x->Texto("//n:dest/n:IE"), "");
}

// Both places receive the same data, and the difference comes from the writer. The pickup place is
// treated as abroad because the issuer's stored country is 0, although the issuer's own address is
// written with 1058.
TEST_F(NFeWPartes, PickupTakesTheIssuerCountryAndDeliveryIsWrittenAsStored) {
    nfe.Emit.EnderEmit.cPais = 0;
    TLocal local;
    local.CNPJCPF = kCNPJDestinatario;
    local.xLgr = "RUA DO DEPOSITO";
    local.nro = "5";
    local.xBairro = "DISTRITO";
    local.cMun = 3509502;
    local.xMun = "CAMPINAS";
    local.UF = "SP";
    local.IE = "123.456.789";
    nfe.Retirada = local;
    nfe.Entrega = local;
    // Assignment made separate copies, so this change leaves the pickup's registration as it was:
    // one is written without its dots, the other as the word ISENTO.
    nfe.Entrega.IE = "ISENTO";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Texto("//n:enderEmit/n:cPais"), "1058");
    EXPECT_EQ(x->Texto("//n:retirada/n:cMun"), "9999999");
    EXPECT_EQ(x->Texto("//n:retirada/n:xMun"), "EXTERIOR");
    EXPECT_EQ(x->Texto("//n:retirada/n:UF"), "EX");
    EXPECT_EQ(x->Texto("//n:retirada/n:IE"), "123456789");
    EXPECT_EQ(x->Texto("//n:entrega/n:cMun"), "3509502");
    EXPECT_EQ(x->Texto("//n:entrega/n:IE"), "ISENTO");
    EXPECT_EQ(x->Filhos("//n:entrega"), (Nomes{"CNPJ", "xLgr", "nro", "xBairro", "cMun", "xMun", "UF", "IE"}));
}

TEST_F(NFeWPartes, PlacesWithoutStreetAreNotWritten) {
    nfe.Retirada.CNPJCPF = kCNPJDestinatario;
    // Blanks count as no street. The CNPJ is not enough to open the group, nor is the city in the
    // delivery place.
    nfe.Retirada.xLgr = "   ";
    nfe.Entrega.xMun = "CAMPINAS";
    Gerar();
    EXPECT_EQ(x->Conta("//n:retirada | //n:entrega"), 0);
}

TEST_F(NFeWPartes, AuthorisedReadersOverTheLimit) {
    // Even values of i, from 0 to 10, take the CPF: six of them, and five CNPJs, which makes 11
    // against a limit of 10.
    for (int i = 0; i < 11; ++i) nfe.autXML.New().CNPJCPF = i % 2 ? kCNPJDestinatario : kCPFDestinatario;
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta("//n:autXML"), 11);
    EXPECT_EQ(x->Conta("//n:autXML/n:CPF"), 6);
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(alertas[0].find("ID:G50/autXML() - " + std::string(kAvisoLimite) + "10."), std::string::npos)
        << alertas[0];
}

// Completion works both ways: Campinas yields its code, and 3304557 yields the name and UF of Rio
// de Janeiro.
TEST_F(NFeWPartes, MunicipalitiesCompletedFromTheTableWhenAsked) {
    nfe.Dest.EnderDest.cMun = 0;
    nfe.Dest.EnderDest.xMun = "Campinas";
    nfe.Emit.EnderEmit.cMun = 3304557;
    nfe.Emit.EnderEmit.xMun.clear();
    nfe.Emit.EnderEmit.UF.clear();
    w.Opcoes.NormatizarMunicipios = true;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Texto("//n:enderDest/n:cMun"), "3509502");
    EXPECT_EQ(x->Texto("//n:enderEmit/n:xMun"), "Rio de Janeiro");
    EXPECT_EQ(x->Texto("//n:enderEmit/n:UF"), "RJ");

    // The alerts return because the first call completed the XML and not the document: cMun is
    // still 0 and xMun still empty.
    w.Opcoes.NormatizarMunicipios = false;
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:E10/cMun(Código do Município) - Conteúdo inválido."), 1) << TodosAlertas();
    EXPECT_EQ(Alertas("ID:C11/xMun(Nome do Município) - Nenhum valor informado."), 1) << TodosAlertas();
}

TEST_F(NFeWPartes, InvalidAddressCodesGiveAlerts) {
    nfe.Dest.EnderDest.UF = "XX";
    nfe.Dest.EnderDest.cPais = 1059;  // neither Brazil nor in the table: abroad, and an alert
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:E14/cPais(Código do País) - Conteúdo inválido."), 1) << TodosAlertas();
    // With the country back to Brazil the UF is checked against the states, and "XX" gives its
    // alert.
    nfe.Dest.EnderDest.cPais = 1058;
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:E12/UF(Sigla da UF) - Conteúdo inválido."), 1) << TodosAlertas();
}

}  // namespace
