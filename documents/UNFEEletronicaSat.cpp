// The CF-e of a sale through a SAT device: the sale data built from the sale's rows, sent through
// the device's vendor library, the accepted CF-e recorded and its ESC/POS receipt printed.
#include <libxml/tree.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>

#include "documents/UNFEEletronicaAux.h"
#include "documents/detail/CFeEmitido.h"
#include "documents/detail/NFeLinha.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeSSL.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/ini/IniFile.h"
#include "platform/sat/BibliotecaSat.h"
#include "foundation/Criptografia.h"
#include "platform/crypto/Base64.h"

namespace documents {

namespace fs = std::filesystem;
using detail::TLinha;

namespace {

// Frees the document with its whole tree, so the nodes that No returns are borrowed and need no
// release of their own.
struct FecharDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
// Text buffers that libxml2 allocates go back through xmlFree, not through delete; the dump at the
// end of MontarCFE relies on this.
struct LiberarXml {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

// Appends the element after the children already there, so the order of the calls is the order in
// the XML. xmlNewTextChild escapes characters such as the ampersand in the value. An empty value
// gives an element without content, which is also how the group elements are made.
xmlNode* No(xmlNode* pai, const char* nome, const std::string& valor = {}) {
    return xmlNewTextChild(pai, nullptr, reinterpret_cast<const xmlChar*>(nome),
                           valor.empty() ? nullptr : reinterpret_cast<const xmlChar*>(valor.c_str()));
}
// An optional field goes only when it has a value.
void Opcional(xmlNode* pai, const char* nome, const std::string& valor) {
    if (!valor.empty()) No(pai, nome, valor);
}
// libxml2 copies the name and the value, so a temporary string may be passed.
void Atributo(xmlNode* no, const char* nome, const std::string& valor) {
    xmlNewProp(no, reinterpret_cast<const xmlChar*>(nome), reinterpret_cast<const xmlChar*>(valor.c_str()));
}

// Only 4 and 3 have a pattern of their own; any other count of decimals gives two. A rate of
// 0.0165 with 4 gives "0.0165", a price of 2.35 with 3 gives "2.350".
std::string Num(double v, int casas) {
    return platform::formatFloat(casas == 4 ? "0.0000" : casas == 3 ? "0.000" : "0.00", v, '.', '\0');
}

// The extra columns of the CF-e the invoice's sale select does not carry.
constexpr const char* kSqlExtras =
    "select CO.INSCMUNICIPAL, CL.COMPLEMENTO COMPLEMENTOENTREGA from VENDAS V "
    "join EMPRESAS CO on CO.CODEMPRESA = V.CODEMPRESA join CLIENTES CL on CL.CODCLIENTE = V.CODCLIENTE "
    "where V.NROVENDA = :NROVENDA";

// The left joins keep an item whose product or fiscal class is not found; its NCM and bar code
// then arrive as NULL and are left out of the XML. The sale's own description wins, and an empty
// one falls back to the product's. MontarCFE reads the columns by these aliases.
constexpr const char* kSqlItensCFe =
    "select VP.NROITEM, VP.CODPRODUTO, PR.CODBARRASFAB, coalesce(nullif(VP.DESCRICAO, ''), PR.DESCRICAO) DESCRICAOPROD, "
    "CF.COD_NCM, VP.CODNATOPER CODNATOPERPROD, VP.UN UNIDADEPROD, VP.QTDE QTDEPROD, VP.PRECO PRECOPROD, "
    "VP.VALDESCONTO, VP.VALTOTAL TOTALPROD, VP.SITTRIB, VP.PERCICMS PERCICMSPROD, VP.VALICMS VALICMSPROD, "
    "VP.CSTPIS, VP.PERCPIS, VP.VALPIS, VP.CSTCOFINS, VP.PERCCOFINS, VP.VALCOFINS, VP.DESC_ADIC, VP.VALIMPOSTO_APROX "
    "from VENDAS_PRODS VP left join CLASSFISCAL CF on CF.CODCLASSFISCAL = VP.CODCLASSFISCAL "
    "left join PRODUTOS PR on PR.CODPRODUTO = VP.CODPRODUTO where VP.NROVENDA = :NROVENDA order by VP.NROITEM";

// The CFOP of a nature code such as "5.102" or "5102".
std::string Cfop(const std::string& natureza) { return nfe::SomenteDigitos(natureza).substr(0, 4); }

// The ICMS group of an item from its tax situation: origin and CST ("060"), or the CSOSN of a
// company in the simple regime.
void Icms(xmlNode* imposto, const std::string& sitTrib, double aliquota, bool simples) {
    // Points and spaces are dropped first, so the positions below count digits alone.
    const std::string cst = nfe::SomenteDigitos(sitTrib);
    auto* icms = No(imposto, "ICMS");
    // With "060" the origin is "0" and the CST "60"; with "160" the origin is "1". In the simple
    // regime three digits are the CSOSN itself, so no origin is read from them.
    const std::string origem = cst.size() >= 3 && !simples ? cst.substr(0, 1) : "0";
    if (simples) {
        // The last three digits count, so "0102" gives "102"; a shorter code falls back to "102".
        const std::string csosn = cst.size() >= 3 ? cst.substr(cst.size() - 3) : "102";
        auto* g = No(icms, csosn == "900" ? "ICMSSN900" : "ICMSSN102");
        No(g, "Orig", origem);
        // Four codes are written as they are, and any other, such as "101", goes as "102". Code
        // 900 alone has its own group, and with it the rate.
        No(g, "CSOSN", csosn == "900" || csosn == "300" || csosn == "400" || csosn == "500" ? csosn : "102");
        if (csosn == "900") No(g, "pICMS", Num(aliquota, 2));
        return;
    }
    // "060" gives "60". Fewer than two digits, an empty situation included, gives "00" and so the
    // group with a rate.
    const std::string c = cst.size() >= 2 ? cst.substr(cst.size() - 2) : "00";
    if (c == "00" || c == "20" || c == "90") {
        auto* g = No(icms, "ICMS00");
        No(g, "Orig", origem);
        No(g, "CST", c);
        No(g, "pICMS", Num(aliquota, 2));
    } else {
        // This group has no rate. 41 and 60 keep their code, and the rest that reaches this
        // branch, for example 50, is written as 40.
        auto* g = No(icms, "ICMS40");
        No(g, "Orig", origem);
        No(g, "CST", c == "41" || c == "60" ? c : "40");
    }
}

// PIS or COFINS of an item: by rate when the situation has one, else not taxed.
void Contribuicao(xmlNode* imposto, const char* grupo, const std::string& cst, double base, double aliquota) {
    auto* g = No(imposto, grupo);
    // "1" becomes "01" so that the comparisons below match; an empty situation counts as "49".
    const std::string c = cst.empty() ? "49" : nfe::IntToStrZeros(std::atoi(cst.c_str()), 2);
    const std::string nome = std::string(grupo);
    // The tag names are built from the group: PIS gives PISAliq and pPIS, COFINS gives COFINSAliq
    // and pCOFINS. The rate goes as a fraction, so 1.65 percent is divided by 100 and written
    // "0.0165".
    if (c == "01" || c == "02" || c == "05") {
        auto* a = No(g, (nome + "Aliq").c_str());
        No(a, "CST", c);
        No(a, "vBC", Num(base, 2));
        No(a, (std::string("p") + grupo).c_str(), Num(aliquota / 100.0, 4));
    } else if (c == "49") {
        No(No(g, (nome + "SN").c_str()), "CST", c);
    } else {
        // Situation "04" of PIS, for instance, becomes PISNT with its CST and nothing else.
        No(No(g, (nome + "NT").c_str()), "CST", c);
    }
}

// Latin-1 to code page 850 for the letters of Portuguese text; anything else above ASCII is "?".
std::string Cp850(const std::string& utf8) {
    // Each pair holds the Latin-1 byte first and the printer's byte second; a letter missing here
    // is printed as "?".
    static const std::pair<unsigned char, unsigned char> mapa[] = {
        {0xE1, 0xA0}, {0xE0, 0x85}, {0xE2, 0x83}, {0xE3, 0xC6}, {0xE7, 0x87}, {0xE9, 0x82}, {0xEA, 0x88},
        {0xED, 0xA1}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF5, 0xE4}, {0xFA, 0xA3}, {0xFC, 0x81}, {0xC1, 0xB5},
        {0xC0, 0xB7}, {0xC2, 0xB6}, {0xC3, 0xC7}, {0xC7, 0x80}, {0xC9, 0x90}, {0xCA, 0xD2}, {0xCD, 0xD6},
        {0xD3, 0xE0}, {0xD4, 0xE2}, {0xD5, 0xE5}, {0xDA, 0xE9}, {0xBA, 0xA7}, {0xAA, 0xA6}, {0xB0, 0xF8}};
    std::string r;
    // From here on one byte is one printed column, which is why TExtrato can measure widths with
    // size().
    for (const unsigned char c : platform::text::utf8ToLatin1(utf8)) {
        if (c < 0x80) {
            r += static_cast<char>(c);
            continue;
        }
        char saida = '?';
        for (const auto& [l, p] : mapa)
            if (l == c) saida = static_cast<char>(p);
        r += saida;
    }
    return r;
}

// A receipt of 48 columns: lines cut or padded, text and value on one line.
class TExtrato {
public:
    static constexpr std::size_t kColunas = 48;
    // The limit is 192 bytes, four rows of 48, so a long address or item name may run over several
    // printed rows. The cut comes after the conversion and so cannot split a letter.
    void Linha(const std::string& t) { FTexto += Cp850(t).substr(0, kColunas * 4) + "\n"; }
    // Only the left side is padded: 20 characters get (48 - 20) / 2 = 14 spaces. A text of 48 or
    // more gets none and is not cut.
    void Centro(const std::string& t) {
        const std::string c = Cp850(t);
        FTexto += std::string(c.size() < kColunas ? (kColunas - c.size()) / 2 : 0, ' ') + c + "\n";
    }
    // The right side is kept whole and the left one gives way, so an amount is not lost to a long
    // label. With "12.50" on the right, 48 - 5 - 1 = 42 columns remain for the label; "TOTAL R$"
    // takes 8 and 35 spaces fill the gap. The right side is expected to be a short amount.
    void Par(const std::string& esquerda, const std::string& direita) {
        std::string e = Cp850(esquerda);
        const std::string d = Cp850(direita);
        const std::size_t cabe = kColunas > d.size() + 1 ? kColunas - d.size() - 1 : 0;
        if (e.size() > cabe) e.resize(cabe);
        FTexto += e + std::string(kColunas - e.size() - d.size(), ' ') + d + "\n";
    }
    void Traco() { FTexto += std::string(kColunas, '-') + "\n"; }
    // Printer commands go in as they are, because conversion, cutting or padding would change
    // them.
    void Cru(const std::string& bytes) { FTexto += bytes; }
    // The QR code by the printer's own symbol commands (model 2, module 4, level M).
    void QRCode(const std::string& dados) {
        // The bytes are appended one by one, since several commands contain zeros, which would end
        // an ordinary C string.
        auto gs = [&](std::initializer_list<int> b) {
            for (int v : b) FTexto += static_cast<char>(v);
        };
        gs({0x1D, 0x28, 0x6B, 4, 0, 0x31, 0x41, 0x32, 0});
        gs({0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x43, 4});
        gs({0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x45, 0x31});
        // The length sent to the printer counts the three command bytes before the data as well,
        // low byte first. For 397 bytes of data n is 400, sent as 144 and 1, since 1 * 256 + 144 =
        // 400.
        const std::size_t n = dados.size() + 3;
        gs({0x1D, 0x28, 0x6B, static_cast<int>(n % 256), static_cast<int>(n / 256), 0x31, 0x50, 0x30});
        FTexto += dados;
        // The print command comes last because it prints the symbol stored by the command before
        // it, with the model, size and level set earlier.
        gs({0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x51, 0x30});
    }
    const std::string& Texto() const { return FTexto; }

private:
    std::string FTexto;
};

// "12345678" becomes "1234 5678"; a key of 44 digits gives eleven groups. The last group is
// shorter when the length is not a multiple of four.
std::string Grupos(const std::string& chave) {
    std::string r;
    for (std::size_t i = 0; i < chave.size(); i += 4) r += (i ? " " : "") + chave.substr(i, 4);
    return r;
}

}  // namespace

// Works on the current row of QryNFE. Nothing is sent until the XML is complete, and nothing is
// written to the database until the device's reply has passed its checks. Each failure leaves by
// an exception, and printing is the last step.
void TNFEEletronicaAux::MontarCFE(platform::Date DataSaida, platform::Timestamp HoraSaida) {
    if (!QryNFE || !QryNFE->Active() || QryNFE->IsEmpty())
        throw platform::Exception("Selecione as notas fiscais a gerar!");
    TLinha v(*QryNFE);
    const int venda = v.Inteiro("NROVENDA");
    // The folder must exist before the log and the signed XML are written below, because an output
    // stream does not create directories.
    fs::create_directories(qwPasta + "SAT/");
    const auto ini = platform::ini::IniFile::load(qwPasta + "system.ini");
    // An empty setting skips Criptografar and is handed to the device as an empty code.
    const std::string codigoAtivacao = [&] {
        const std::string guardado = ini.readString("SAT", "CodigoAtivacao");
        return guardado.empty() ? guardado : quenzo::Criptografar("D", guardado, qwAmbiente.ChaveEmbaralhador);
    }();
    // The device library first: a missing one is a clear fault before anything is built.
    platform::sat::BibliotecaSat sat(ini.readString("SAT", "Biblioteca"));

    // Kept local until the sale is recorded, so a failure on the way leaves the previous qwCFe in
    // place.
    auto cfe = std::make_unique<TCFeEmitido>();
    platform::db::Query extras(DataBase, Transaction);
    extras.setSql(kSqlExtras);
    extras.set("NROVENDA", venda);
    extras.open();
    // Both joins of this select are inner, so a sale whose company or client is not found has no
    // row; the two values are then empty.
    cfe->IM = extras.eof() ? std::string() : extras.field("INSCMUNICIPAL").asString();
    const std::string complementoEntrega = extras.eof() ? std::string() : extras.field("COMPLEMENTOENTREGA").asString();
    extras.close();

    cfe->Emitente = v.Texto("NOMEEMITENTE");
    cfe->Fantasia = v.Texto("FANTASIAEMITENTE");
    cfe->Endereco = v.Texto("ENDERECOEMITENTE") + ", " + v.Texto("NUMEROEMI") +
                    (v.Texto("COMPLEMENTOEMITENTE").empty() ? "" : " " + v.Texto("COMPLEMENTOEMITENTE")) + " - " +
                    v.Texto("BAIRROEMITENTE") + " - " + v.Texto("CIDADEEMITENTE") + " - " + v.Texto("CEPEMITENTE");
    cfe->CNPJ = nfe::SomenteDigitos(v.Texto("CNPJEMITENTE"));
    cfe->IE = nfe::SomenteDigitos(v.Texto("IE_EMITENTE"));
    cfe->Destinatario = v.Texto("NOMEDESTIN");
    // The number of digits decides below between CNPJ (14) and CPF (11).
    cfe->DocDestinatario = nfe::SomenteDigitos(v.Texto("MODCNPJCPFDESTIN"));

    // The sale data of the layout: the device adds the numbering, the totals and the signature.
    std::unique_ptr<xmlDoc, FecharDoc> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    auto* raiz = xmlNewDocNode(doc.get(), nullptr, reinterpret_cast<const xmlChar*>("CFe"), nullptr);
    xmlDocSetRootElement(doc.get(), raiz);
    auto* inf = No(raiz, "infCFe");
    Atributo(inf, "versaoDadosEnt", ini.readString("SAT", "VersaoDadosEnt", "0.08"));
    auto* ide = No(inf, "ide");
    No(ide, "CNPJ", nfe::SomenteDigitos(ini.readString("SAT", "CNPJSoftwareHouse")));
    No(ide, "signAC", ini.readString("SAT", "SignAC"));
    // Register 1 is written "001".
    No(ide, "numeroCaixa", nfe::IntToStrZeros(ini.readInteger("SAT", "NumeroCaixa", 1), 3));
    auto* emit = No(inf, "emit");
    No(emit, "CNPJ", cfe->CNPJ);
    No(emit, "IE", cfe->IE);
    Opcional(emit, "IM", nfe::SomenteDigitos(cfe->IM));
    if (!cfe->IM.empty()) No(emit, "cRegTribISSQN", "1");
    No(emit, "indRatISSQN", "N");
    // The group is written even for an unidentified buyer; its children are what depends on the
    // data. A document of any other length adds neither CNPJ nor CPF.
    auto* dest = No(inf, "dest");
    if (cfe->DocDestinatario.size() == 14) No(dest, "CNPJ", cfe->DocDestinatario);
    else if (cfe->DocDestinatario.size() == 11) No(dest, "CPF", cfe->DocDestinatario);
    Opcional(dest, "xNome", cfe->Destinatario.substr(0, 60));
    // The delivery group needs both a street and a state; inside it a missing number becomes
    // "S/N".
    if (!v.Texto("ENDERECODESTIN").empty() && !v.Texto("UFDESTIN").empty()) {
        auto* entrega = No(inf, "entrega");
        No(entrega, "xLgr", v.Texto("ENDERECODESTIN").substr(0, 60));
        No(entrega, "nro", v.Texto("NUMERODEST").empty() ? "S/N" : v.Texto("NUMERODEST"));
        Opcional(entrega, "xCpl", complementoEntrega.substr(0, 60));
        No(entrega, "xBairro", v.Texto("BAIRRODESTIN"));
        No(entrega, "xMun", v.Texto("CIDADEDESTIN"));
        No(entrega, "UF", v.Texto("UFDESTIN"));
    }

    const int enquadramento = v.Inteiro("ENQUADRAMENTO");
    // Decides for the whole sale whether Icms reads an item's situation as a CSOSN or as a CST.
    const bool simples = enquadramento == 1 || enquadramento == 4;
    platform::db::Query itens(DataBase, Transaction);
    itens.setSql(kSqlItensCFe);
    itens.set("NROVENDA", venda);
    std::optional<platform::Currency> tributos;  // the items' sum, NULLs left out
    for (itens.open(); !itens.eof(); itens.next()) {
        if (!itens.field("VALIMPOSTO_APROX").isNull())
            tributos = tributos.value_or(platform::Currency{}) + itens.field("VALIMPOSTO_APROX").asCurrency();
        // Both helpers read the current item row and turn NULL into an empty text or zero, so the
        // fields below need no check of their own.
        auto t = [&](const char* c) { return itens.field(c).isNull() ? std::string() : itens.field(c).asString(); };
        auto n = [&](const char* c) { return itens.field(c).isNull() ? 0.0 : itens.field(c).asDouble(); };
        // The same values feed the XML here and the receipt later, which PrepararImpressao prints
        // without going back to the database.
        TCFeEmitido::Item item{t("CODPRODUTO"), t("DESCRICAOPROD"), t("UNIDADEPROD"), n("QTDEPROD"),
                               n("PRECOPROD"),  n("VALDESCONTO"),   n("TOTALPROD")};
        auto* det = No(inf, "det");
        Atributo(det, "nItem", t("NROITEM"));
        auto* prod = No(det, "prod");
        No(prod, "cProd", item.Codigo);
        const std::string ean = nfe::SomenteDigitos(t("CODBARRASFAB"));
        // Only the lengths of a GTIN pass; an internal code of, say, five digits is left out.
        if (ean.size() == 8 || ean.size() == 12 || ean.size() == 13 || ean.size() == 14) No(prod, "cEAN", ean);
        No(prod, "xProd", item.Descricao.substr(0, 120));
        Opcional(prod, "NCM", nfe::SomenteDigitos(t("COD_NCM")));
        No(prod, "CFOP", Cfop(t("CODNATOPERPROD")));
        No(prod, "uCom", item.Unidade.substr(0, 6));
        No(prod, "qCom", Num(item.Quantidade, 4));
        No(prod, "vUnCom", Num(item.Preco, 3));
        // "A" asks the device to round the item's value; the layout's other choice is truncation.
        No(prod, "indRegra", "A");
        if (item.Desconto > 0) No(prod, "vDesc", Num(item.Desconto, 2));
        auto* imposto = No(det, "imposto");
        if (n("VALIMPOSTO_APROX") > 0) No(imposto, "vItem12741", Num(n("VALIMPOSTO_APROX"), 2));
        Icms(imposto, t("SITTRIB"), n("PERCICMSPROD"), simples);
        Contribuicao(imposto, "PIS", t("CSTPIS"), item.Total, n("PERCPIS"));
        Contribuicao(imposto, "COFINS", t("CSTCOFINS"), item.Total, n("PERCCOFINS"));
        Opcional(det, "infAdProd", t("DESC_ADIC").substr(0, 500));
        // Moved as the last step, since item is still read above; its texts are empty afterwards.
        cfe->Itens.push_back(std::move(item));
    }
    itens.close();
    // Stops before the device is contacted.
    if (cfe->Itens.empty()) throw platform::Exception("Venda " + std::to_string(venda) + " sem itens para o CF-e");

    cfe->Desconto = v.Numero("VALDESCONTO");
    cfe->Total = v.Numero("VALTOTAL");
    cfe->Tributos = tributos ? tributos->toDouble() : 0.0;
    auto* total = No(inf, "total");
    if (cfe->Tributos > 0) No(total, "vCFeLei12741", Num(cfe->Tributos, 2));
    const std::string portador = platform::text::upper(v.Texto("PORTADOR"));
    // The whole name must match, whatever its case: "Dinheiro" gives "01", "Cheque" gives "02",
    // and any other name or none gives "99".
    const std::string meio = portador == "DINHEIRO" ? "01" : portador == "CHEQUE" ? "02" : "99";
    cfe->MeioPagamento = meio == "01" ? "Dinheiro" : meio == "02" ? "Cheque" : "Outros";
    auto* mp = No(No(inf, "pgto"), "MP");
    No(mp, "cMP", meio);
    No(mp, "vMP", Num(cfe->Total, 2));
    if (!v.Texto("OBSADICIONAIS").empty()) No(No(inf, "infAdic"), "infCpl", v.Texto("OBSADICIONAIS").substr(0, 5000));

    xmlChar* bruto = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc.get(), &bruto, &tamanho, "UTF-8");
    // Takes over the buffer, so the exceptions thrown further down do not leak it. The copy in
    // dados is what gets trimmed and sent.
    std::unique_ptr<xmlChar, LiberarXml> guarda(bruto);
    std::string dados(reinterpret_cast<const char*>(bruto), static_cast<std::size_t>(tamanho));
    // Looks for the end of the XML declaration and then for the next opening bracket, which also
    // drops the line break libxml2 puts between the declaration and the root.
    if (const auto fim = dados.find("?>"); dados.rfind("<?xml", 0) == 0 && fim != std::string::npos)
        dados = dados.substr(dados.find('<', fim));  // the device takes the element alone
    while (!dados.empty() && (dados.back() == '\n' || dados.back() == '\r')) dados.pop_back();

    // Each call its own session number, as the device requires.
    static thread_local std::mt19937 gerador{std::random_device{}()};
    // The range keeps every number at six digits.
    auto sessao = [&] { return std::uniform_int_distribution<int>(100000, 999999)(gerador); };
    // The status is asked first, so a device that refuses it stops the sale before anything is
    // issued. The reply also gives the serial number printed on the receipt.
    const auto estado = sat.ConsultarStatusOperacional(sessao(), codigoAtivacao);
    if (estado.Codigo() != 10000) throw platform::Exception("SAT " + estado.Campo(1) + ": " + estado.Mensagem());
    cfe->NumeroSerieSAT = estado.Campo(5);
    // Kept in a variable because the reply must bring the same number back.
    const int sessaoVenda = sessao();
    const auto r = sat.EnviarDadosVenda(sessaoVenda, codigoAtivacao, dados);
    if (r.Codigo() != 6000) {
        const std::string mensagem = r.Campo(3).empty() ? r.Campo(2) : r.Campo(3);
        // The raw reply goes to the log before the exception, which carries only a code and a
        // message. A stream that cannot open the log does not throw, so the device's error still
        // reaches the caller.
        std::ofstream(qwPasta + "SAT/SAT.log", std::ios::app)
            << platform::formatDateTimeISO(HoraSaida) << " venda " << venda << ": " << r.Texto << "\n";
        throw platform::Exception("SAT " + (r.Campo(1).empty() ? std::string("sem resposta") : r.Campo(1)) + ": " +
                                  mensagem);
    }
    // A reply that belongs to another session must not be recorded as this sale.
    if (r.Sessao() != sessaoVenda) throw platform::Exception("SAT: resposta de outra sessão (" + r.Campo(0) + ")");
    std::string chave = r.Campo(8);
    // The device may put "CFe" before the key; without it 47 characters become the 44 that the
    // check below expects.
    if (chave.rfind("CFe", 0) == 0) chave = chave.substr(3);
    // The tests run from left to right, so the signed XML is decoded into cfe only for a key that
    // has passed. Files and tables are touched after this point.
    if (chave.size() != 44 || !nfe::ValidarNumeros(chave) ||
        !platform::crypto::tryDecodeBase64(r.Campo(6), cfe->Assinado))
        throw platform::Exception("SAT: resposta de venda sem CF-e válido: " + r.Texto);
    cfe->Chave = chave;
    // In the key the state (2), year and month (4), CNPJ (14), model (2) and device serial (9)
    // take the first 31 digits; the next six are the CF-e's number, for example "000123".
    cfe->Numero = chave.substr(31, 6);
    cfe->TimeStamp = r.Campo(7);
    cfe->QRCode = r.Campo(11);
    // The total the device computed replaces the sale's, which stays when the field is empty.
    // Receipt and QR code both use the result.
    if (r.Campo(9).size()) cfe->Total = std::atof(r.Campo(9).c_str());
    {
        // Written byte for byte in binary mode, since the signature covers the content. It comes
        // before the updates, so the accepted CF-e is already on disk if one of them fails.
        std::ofstream arq(qwPasta + "SAT/AD" + chave + ".xml", std::ios::binary | std::ios::trunc);
        arq << cfe->Assinado;
    }

    // The CF-e recorded on the sale, its receivables and the postings of those.
    const int numero = std::atoi(cfe->Numero.c_str());
    detail::TDesfazerAoSair desfazer(Transaction);
    // This update and the two after it share one transaction and are committed together below.
    fQryAux.setSql(
        "update VENDAS V set NRODOCUMENTO = :NUMERO, DATAEMISSAONF = :DATA, HORAEMISSAONF = :HORA, "
        "USUARIO_EMISS = (select VE.NOME from VENDEDORES VE where VE.CODVENDEDOR = V.CODVENDEDOR), "
        "CHAVEACESSO = :CHAVE, SITUACAO = 'I' where NROVENDA = :NROVENDA");
    fQryAux.set("NUMERO", numero).set("DATA", DataSaida).set("HORA", platform::formatTime(platform::timeOf(HoraSaida)));
    fQryAux.set("CHAVE", chave).set("NROVENDA", venda);
    fQryAux.execute();
    fQryAux.setSql("update CONTASRECEBER set NRODOCUMENTO = :NUMERO where NROVENDA = :NROVENDA");
    fQryAux.set("NUMERO", numero).set("NROVENDA", venda);
    fQryAux.execute();
    // Postings do not name the sale, so they are reached through the receivables they came from.
    fQryAux.setSql(
        "update LANCAMENTOS set NRODOCUMENTO = :DOC where ORIGEM = 'R' and "
        "NROORIGEM in (select NROLANCTO from CONTASRECEBER where NROVENDA = :NROVENDA)");
    fQryAux.set("DOC", cfe->Numero + "/01").set("NROVENDA", venda);
    fQryAux.execute();
    // Committed before printing: a printer failure still throws, but the sale stays recorded and
    // the receipt can be printed again from qwCFe.
    Transaction.commitRetaining();
    // cfe is empty after this, so later code must use qwCFe.
    qwCFe = std::move(cfe);
    PrepararImpressao("I");
}

// Builds the whole receipt in memory and then writes it to the port in one go. "I" prints the
// sale; any other operation prints the shorter cancellation form, without items, payment or taxes.
void TNFEEletronicaAux::PrepararImpressao(const std::string& operacao) {
    if (!qwCFe) throw platform::Exception("Nenhum CF-e a imprimir");
    const auto ini = platform::ini::IniFile::load((fs::path(qwAmbiente.PastaPrograma) / "system.ini").string());
    const std::string modelo = ini.readString("ECF", "Modelo");
    const std::string porta = ini.readString("ECF", "Porta");
    if (modelo.empty() || porta.empty()) throw platform::Exception("Modelo de impressora não definido em config.ini.");
    const TCFeEmitido& c = *qwCFe;
    const bool venda = operacao == "I";

    TExtrato e;
    // The reset must come first, as it would undo the code page chosen next, and Cp850 has already
    // chosen its bytes for that page.
    e.Cru("\x1B@");      // reset
    e.Cru("\x1Bt\x02");  // code page 850
    e.Centro(c.Fantasia.empty() ? c.Emitente : c.Fantasia);
    e.Centro(c.Emitente);
    e.Linha(c.Endereco);
    e.Linha("CNPJ: " + c.CNPJ + " IE: " + c.IE + (c.IM.empty() ? "" : " IM: " + c.IM));
    e.Traco();
    e.Centro("Extrato No. " + c.Numero);
    e.Centro(venda ? "CUPOM FISCAL ELETRÔNICO - SAT" : "CUPOM FISCAL ELETRÔNICO - SAT - CANCELAMENTO");
    e.Traco();
    if (!c.DocDestinatario.empty()) e.Linha("CPF/CNPJ do Consumidor: " + c.DocDestinatario);
    if (!c.Destinatario.empty()) e.Linha("Razão Social/Nome: " + c.Destinatario);
    e.Traco();
    if (venda) {
        e.Linha("# | COD | DESC | QTD | UN | VL UN R$ | VL ITEM R$");
        // The printed number is counted here and is not the item number stored with the sale.
        int n = 0;
        for (const auto& i : c.Itens) {
            e.Linha(nfe::IntToStrZeros(++n, 3) + " " + i.Codigo + " " + i.Descricao);
            // Two units at 5.00 print "2.000 UN X 5.00" on the left and "10.00" on the right.
            e.Par("    " + Num(i.Quantidade, 3) + " " + i.Unidade + " X " + Num(i.Preco, 2), Num(i.Total, 2));
            if (i.Desconto > 0) e.Par("    desconto sobre item", "-" + Num(i.Desconto, 2));
        }
        if (c.Desconto > 0) e.Par("Desconto", "-" + Num(c.Desconto, 2));
    }
    e.Par("TOTAL R$", Num(c.Total, 2));
    if (venda) {
        e.Par(c.MeioPagamento, Num(c.Total, 2));
        if (c.Tributos > 0) e.Par("Tributos Totais Incidentes (Lei 12.741/2012)", Num(c.Tributos, 2));
    }
    e.Traco();
    e.Centro("SAT No. " + c.NumeroSerieSAT);
    // The device's stamp has the year first and no separators, so it is cut by position: a time
    // part of "154500" prints as 15:45:00. A stamp of another length is left out.
    if (c.TimeStamp.size() == 14)
        e.Centro(c.TimeStamp.substr(6, 2) + "/" + c.TimeStamp.substr(4, 2) + "/" + c.TimeStamp.substr(0, 4) + " - " +
                 c.TimeStamp.substr(8, 2) + ":" + c.TimeStamp.substr(10, 2) + ":" + c.TimeStamp.substr(12, 2));
    e.Centro(Grupos(c.Chave));
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // the letter a is one; joined, the two would be read as a single number.
    e.Cru(
        "\x1B"
        "a\x01");  // centred symbol
    // The parts are told apart by position, so an empty consumer document leaves two bars side by
    // side.
    e.QRCode(c.Chave + "|" + c.TimeStamp + "|" + Num(c.Total, 2) + "|" + c.DocDestinatario + "|" + c.QRCode);
    // Back to left alignment. The length is given because the command ends in a zero byte, which
    // the string would otherwise lose.
    e.Cru(
        std::string("\x1B"
                    "a\x00",
                    3));
    // The line feeds come first so that the last printed rows are past the cutter.
    e.Cru("\n\n\n\x1DV\x01");  // partial cut

    // The port is opened like a file. Binary mode matters, since text mode on Windows would put a
    // carriage return before each line feed byte, also inside the commands.
    std::ofstream saida(porta, std::ios::binary | std::ios::app);
    if (!saida) throw platform::Exception("Impressora " + porta + " não pôde ser aberta");
    saida << e.Texto();
    // Flushed before the test below, because a write error may show up only when the buffer is
    // emptied.
    saida.flush();
    if (!saida) throw platform::Exception("Falha ao imprimir em " + porta);
}

}  // namespace documents
