// The NF-e / NFC-e built from the sale's rows: identification, parties, items and their taxes,
// totals, transport, payment, billing and the additional texts.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "billing/UCalculoFaturamento.h"
#include "documents/UNFEEletronicaAux.h"
#include "documents/detail/NFeLinha.h"
#include "foundation/xml/Conversao.h"
#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoImpostos.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace documents {

using namespace nfe;
using namespace detail;
using platform::Currency;

namespace {

// A layout code through the model's converter; an unknown code leaves the model's default.
template <class E>
void Codigo(E& campo, E (*conversor)(bool&, std::string_view), const std::string& codigo) {
    // The converter reports through `ok` whether it knew the code, and the field is written only
    // then. A caller gets no sign of an unknown code, so where the code is mandatory it has to
    // test `ok` itself, as MontarItens does for the ICMS situation.
    bool ok = false;
    const E v = conversor(ok, codigo);
    if (ok) campo = v;
}

// Refuses a party whose document or state registration fails its check, with a message naming the
// party's role and name. Montar runs it for the company, the customer and the carrier before
// anything is added to the engine, so a refusal leaves no half-built note in the engine's list.
void ValidarCadastroParticipante(const std::string& documento, const std::string& ie, const std::string& uf,
                                 const std::string& pessoa, const std::string& papel, const std::string& nome) {
    // A foreign party ("E") or one without a document skips every check, the state registration
    // included. A carrier that was not informed therefore passes.
    if (pessoa == "E" || documento.empty()) return;
    const std::string digitos = quenzo::SomenteNumeros(documento);
    // The digit count picks the rule: 11 digits are checked as a CPF, and any other length goes to
    // the CNPJ branch. A document of 9 digits is thus reported as an invalid CNPJ. The state
    // registration is tested in this branch alone.
    if (digitos.size() != 11) {
        const bool cnpjRuim = !quenzo::ValidarCNPJ(documento);
        const std::string ieMaiusc = platform::text::upper(ie);
        // For these states the registration is not passed to the validator, so `ieRuim` stays
        // false whatever it holds. The CNPJ is still checked for them.
        const bool ufSemTeste = uf == "PE" || uf == "PR" || uf == "AL" || uf == "BA" || uf == "TO" || uf == "GO";
        const bool ieRuim =
            !ie.empty() && ieMaiusc != "ISENTO" && !ufSemTeste && !quenzo::ValidarInscricaoEstadual(ie, uf);
        if (cnpjRuim || ieRuim)
            throw platform::Exception("[AVISO] " + papel + " " + nome + " " + (cnpjRuim ? " CNPJ" : "") + " " +
                                      (ieRuim ? " IE" : "") + " inválido(s)");
    } else if (!quenzo::ValidarCPF(documento)) {
        throw platform::Exception("[AVISO] " + papel + " " + nome + " CPF " + documento + " inválido");
    }
}

// "nro" of the layout: the number as an integer text; a text without digits stays as it is.
std::string NumeroEndereco(const std::string& v) {
    const std::string d = quenzo::SomenteNumeros(v);
    // A blank number becomes "S/N", while a text such as "KM" goes out unchanged.
    if (d.empty()) return v.empty() ? "S/N" : v;
    // Nine digits at most keep the conversion in range, and the round trip through an integer
    // drops leading zeros: "0045" becomes "45".
    return std::to_string(std::stoll(d.substr(0, 9)));
}

// Gives the postal code as a number: "01310-100" becomes 1310100, the leading zero being lost in
// the integer. A text without digits gives 0, and the cut at eight digits keeps std::stoi within
// range.
int32_t CEP(const std::string& v) {
    const std::string d = quenzo::SomenteNumeros(v);
    return d.empty() ? 0 : std::stoi(d.substr(0, 8));
}

// The first address of a list separated by ";" or ",", at most 60 characters.
std::string PrimeiroEmail(const std::string& v) {
    // The comma is looked for only when there is no semicolon, so a semicolon decides where the
    // first entry ends.
    std::string r = v;
    if (const auto p = r.find(';'); p != std::string::npos) r = r.substr(0, p);
    else if (const auto c = r.find(','); c != std::string::npos) r = r.substr(0, c);
    // The spaces around the entry are trimmed before the cut, so they don't use up any of the 60
    // characters.
    return platform::text::trim(r).substr(0, 60);
}

// tPag by the bearer's name (upper case, no accents), first rule that matches.
struct TFormaPagto {
    std::string codigo;
    // True for codes "03" and "04". MontarPagamentoECobranca then starts the entry as a card
    // payment that is not integrated ("2"), which a matching TEF transaction may replace.
    bool cartao = false;
};
// The order of the rules matters because a name can satisfy several. "CARTAO CREDITO LOJA" stops
// at "03" and never reaches the store-credit rule "05". A new rule has to be placed with the
// earlier and later ones in mind. The search is case-sensitive and knows no accents, so the caller
// normalises the name first.
TFormaPagto FormaPagamento(const std::string& nome) {
    auto tem = [&](const char* s) { return nome.find(s) != std::string::npos; };
    if (tem("DINHEIRO")) return {"01"};
    if (tem("CHEQUE")) return {"02"};
    if (tem("CARTAO") && tem("CRED")) return {"03", true};
    if (tem("CARTAO") && tem("DEB")) return {"04", true};
    if (tem("CRED") && tem("LOJA")) return {"05"};
    if (tem("VALE") && tem("ALI")) return {"10"};
    if (tem("VALE") && tem("REF")) return {"11"};
    if (tem("VALE") && tem("PRES")) return {"12"};
    if (tem("VALE") && tem("COMB")) return {"13"};
    if (tem("BOLETO")) return {"15"};
    if (tem("DEP")) return {"16"};
    if ((tem("PAG") && tem("INSTANT")) || tem("PIX")) return {"17"};
    if (tem("TRANSF") && tem("BANC")) return {"18"};
    if (tem("FIDELIDADE") || tem("CASH")) return {"19"};
    // The caller completes "99" with the collector's name in xPag. A card whose name says neither
    // "CRED" nor "DEB" also ends here, unless a later rule matches it.
    return {"99"};
}

// A column's sum or largest value over the items as the database gives them: NULLs left out, exact
// in the column's fixed point; none at all reads as zero, as a NULL does.
class TAgregado {
public:
    // Takes a null pointer as well as a NULL value, so a column that FindField does not find in
    // the select is simply left out of the sum. The first value found starts from zero.
    void Somar(const platform::db::DataField* f) {
        if (f && !f->IsNull()) valor_ = valor_.value_or(Currency{}) + f->AsCurrency();
    }
    void Maior(const platform::db::DataField* f) {
        // The first value is taken whatever its sign, because there is nothing to compare it with
        // yet. Starting from zero instead would hide a column whose values are all negative.
        if (f && !f->IsNull() && (!valor_ || f->AsCurrency() > *valor_)) valor_ = f->AsCurrency();
    }
    double Valor() const { return valor_ ? valor_->toDouble() : 0.0; }

private:
    // Stays empty until a value that is not NULL arrives. Maior needs this to tell "none yet" from
    // a real zero.
    std::optional<Currency> valor_;
};

// The CNPJ a collector's payment entry takes: the sale's, else the collector's; digits only.
std::string CNPJPagamento(const TLinha& venda, const platform::db::Query& portador) {
    // The sale's CNPJ wins for every collector of that sale. Montar's early check and
    // MontarPagamentoECobranca both call this function, so the CNPJ that was validated is the one
    // written. `portador` has to stand on a row that selects CNPJ_PAGTO.
    const std::string daVenda = venda.Texto("CNPJ_PAGAMENTO");
    if (!daVenda.empty()) return quenzo::SomenteNumeros(daVenda);
    const auto& f = portador.field("CNPJ_PAGTO");
    return f.isNull() ? std::string() : quenzo::SomenteNumeros(f.asString());
}

// The rest of the pickup address (the company's) and of the delivery address (the customer's),
// read only for a note that has that street: few companies and customers have one. Both selects
// give the same names.
constexpr const char* kSqlRetirada =
    "select CO.NUMERORETIRADA NUMERO, CO.COMPLEMENTORETIRADA COMPLEMENTO, CO.BAIRRORETIRADA BAIRRO, "
    "coalesce(CIR.CODIBGE, CO.CODCIDADERETIRADA) CODCIDADE, CIR.NOME CIDADE, CIR.UF, CO.CEPRETIRADA CEP, "
    "coalesce(nullif(CIR.CODPAIS, 0), 1058) CODPAIS, "
    "coalesce(PCOR.NOME, iif(coalesce(nullif(CIR.CODPAIS, 0), 1058) = 1058, 'BRASIL', null)) PAIS "
    "from EMPRESAS CO left join CIDADES CIR on CIR.CODCIDADE = CO.CODCIDADERETIRADA "
    "left join PAISES PCOR on PCOR.CODPAIS = CIR.CODPAIS where CO.CODEMPRESA = :CODIGO";
// A city without a country, or with country 0, is read as 1058. As no PAISES row then joins, the
// name falls back to 'BRASIL'. The city code is the CODIBGE of the joined city, or the customer's
// raw code when that is missing. LerLocal reads by these aliases, so they must stay the same as in
// the pickup select.
constexpr const char* kSqlEntrega =
    "select CL.NUMEROENT NUMERO, CL.COMPLEMENTOENTREGA COMPLEMENTO, CL.BAIRROENTREGA BAIRRO, "
    "coalesce(CIE.CODIBGE, CL.CODCIDADEENTREGA) CODCIDADE, CIE.NOME CIDADE, CIE.UF, CL.CEPENTREGA CEP, "
    "coalesce(nullif(CIE.CODPAIS, 0), 1058) CODPAIS, "
    "coalesce(PCE.NOME, iif(coalesce(nullif(CIE.CODPAIS, 0), 1058) = 1058, 'BRASIL', null)) PAIS "
    "from CLIENTES CL left join CIDADES CIE on CIE.CODCIDADE = CL.CODCIDADEENTREGA "
    "left join PAISES PCE on PCE.CODPAIS = CIE.CODPAIS where CL.CODCLIENTE = :CODIGO";

// The place at `rua`, the rest of its address read by `sql` for the company or customer `codigo`.
void LerLocal(TLocal& l, const std::string& rua, platform::db::Database& db, platform::db::Transaction& t,
              const char* sql, std::int32_t codigo) {
    // A data set of its own leaves the shared QryAux untouched. Only the address is filled here:
    // the street comes from the sale's row through `rua`, and the caller copies the document,
    // name, phone and e-mail from the issuer or the recipient.
    platform::db::DataSet endereco(db, t, "QryEndereco");
    endereco.SetSql(sql);
    endereco.Set("CODIGO", codigo).Open();
    const TLinha a(endereco);
    l.xLgr = rua;
    l.nro = NumeroEndereco(a.Texto("NUMERO"));
    l.xCpl = a.Texto("COMPLEMENTO");
    l.xBairro = a.Texto("BAIRRO");
    l.cMun = a.Inteiro("CODCIDADE");
    l.xMun = a.Texto("CIDADE");
    l.UF = a.Texto("UF");
    l.CEP = CEP(a.Texto("CEP"));
    l.cPais = a.Inteiro("CODPAIS");
    l.xPais = a.Texto("PAIS");
}

}  // namespace

// Turns one TEF row into the data the payment group needs, and throws when the row cannot support
// a card payment. The sale's number serves only for the message. Montar collects the results in
// qwCartoesTEF, and MontarPagamentoECobranca looks them up there by collector.
TNFEEletronicaAux::TCartaoTEF TNFEEletronicaAux::LerCartaoTEF(const platform::db::Query& q, std::int32_t pNroVenda) {
    auto texto = [&](const char* c) {
        return q.field(c).isNull() ? std::string() : platform::text::trim(q.field(c).asString());
    };
    // The position in this list is the layout code: index + 1 as two digits. VISA at index 0 gives
    // "01", ELO at index 5 gives "06" and TICKET at index 26 gives "27". A name inserted or
    // removed in the middle would shift the codes of all that follow.
    static constexpr const char* kBandeiras[] = {
        "VISA",        "MASTERCARD", "AMERICANEXPRESS", "SOROCRED",   "DINERS CLUB", "ELO",    "HIPERCARD",
        "AURA",        "CABAL",      "ALELO",           "BANESCARD",  "CALCARD",     "CREDZ",  "DISCOVER",
        "GOODCARD",    "GREENCARD",  "HIPER",           "JCB",        "MAIS",        "MAXVAN", "POLICARD",
        "REDECOMPRAS", "SODEXO",     "VALECARD",        "VEROCHEQUE", "VR",          "TICKET"};
    TCartaoTEF c;
    if (!q.field("CODPORTADOR").isNull()) c.CodPortador = q.field("CODPORTADOR").asInt();
    // Only the value 1 counts as integrated; a NULL or another number gives "2".
    const bool integrado = !q.field("TPINTEGRA").isNull() && q.field("TPINTEGRA").asInt() == 1;
    c.tpIntegra = integrado ? "1" : "2";
    c.CNPJ = quenzo::SomenteNumeros(texto("CNPJ"));
    const std::string bandeira = platform::text::upper(texto("TBAND"));
    // Kept when the brand is blank or not spelled exactly as in the list, letter case aside.
    c.tBand = "99";
    for (std::size_t i = 0; i < std::size(kBandeiras); ++i)
        if (bandeira == kBandeiras[i]) c.tBand = platform::formatFloat("00", static_cast<double>(i + 1));
    c.cAut = texto("CAUT");
    // A CNPJ that is present must be valid in either case. An integrated payment must also have
    // the CNPJ, the brand and the authorisation, while one that is not integrated may lack all
    // three.
    const bool cnpjRuim = !c.CNPJ.empty() && !quenzo::ValidarCNPJ(c.CNPJ);
    if (cnpjRuim || (integrado && (c.CNPJ.empty() || bandeira.empty() || c.cAut.empty())))
        throw platform::Exception("[AVISO] Pagamento com cartão (TEF) da venda " + std::to_string(pNroVenda) +
                                  " sem o CNPJ da credenciadora, a bandeira ou a autorização!");
    return c;
}

// Builds the note from the sale's row, except for payment and billing, which
// MontarPagamentoECobranca adds later. The party, card and collector checks run first, before the
// note exists in the engine. The order below matters: the issuer and the recipient are filled
// before the places that copy from them, and the identification, the issuer and the totals before
// MontarItens, which reads all three.
void TNFEEletronicaAux::Montar(platform::Date DataSaida, platform::Timestamp HoraSaida, bool DPEC, bool pContingSVC,
                               bool pContingOffline, platform::Timestamp emissao) {
    TLinha v(*QryNFE);
    // The company and the carrier are passed with a blank person type, so only the customer can be
    // exempted as a foreigner.
    ValidarCadastroParticipante(v.Texto("CNPJEMITENTE"), v.Texto("IE_EMITENTE"), v.Texto("UFEMITENTE"), "", "Empresa",
                                v.Texto("NOMEEMITENTE"));
    ValidarCadastroParticipante(v.Texto("MODCNPJCPFDESTIN"), v.Texto("IE_DESTIN"), v.Texto("UFDESTIN"),
                                v.Texto("PESSOA"), "Cliente", v.Texto("NOMEDESTIN"));
    ValidarCadastroParticipante(v.Texto("CPFCNPJTRANSP"), v.Texto("IE_TRANSP"), v.Texto("UFTRANSP"), "",
                                "Transportadora", v.Texto("NOMETRANSP"));
    // The sale's card transactions are checked now: the payment group comes after the numbering.
    QryAux.close();
    // The order by NROTEF decides which transaction counts as a collector's first when
    // MontarPagamentoECobranca searches the list.
    QryAux.setSql(
        "select CODPORTADOR, TPINTEGRA, CNPJ, TBAND, CAUT from TEF T where T.NROVENDA = :NROVENDA and T.SITUACAO = 2 "
        "order by T.NROTEF");
    QryAux.set("NROVENDA", v.Inteiro("NROVENDA"));
    // The list is a member and outlives the call. Without this, cards of a sale built earlier
    // could be matched to this one's collectors.
    qwCartoesTEF.clear();
    for (QryAux.open(); !QryAux.eof(); QryAux.next())
        qwCartoesTEF.push_back(LerCartaoTEF(QryAux, v.Inteiro("NROVENDA")));
    QryAux.close();
    // So is the CNPJ each collector's payment entry takes: the sale's, else the collector's. The
    // same rows give the PIX payload of a receivable that has one.
    QryAux.setSql(
        "select P.CODPORTADOR, P.CNPJ_PAGTO, iif(coalesce(CR.HASH_PIX, '') <> '' and coalesce(CR.IDENTIF_PIX, '') <> '', "
        "CR.HASH_PIX, null) HASH_PIX from CONTASRECEBER CR left join PORTADORES P on P.CODPORTADOR = CR.CODPORTADOR "
        "where CR.NROVENDA = :NROVENDA");
    QryAux.set("NROVENDA", v.Inteiro("NROVENDA"));
    std::optional<std::string> pix;
    for (QryAux.open(); !QryAux.eof(); QryAux.next()) {
        // The first payload found is kept, and the select gives one only when the hash and its
        // identifier are both filled. It is taken before the collector test below, so a receivable
        // without a collector can still supply it.
        if (!pix && !QryAux.field("HASH_PIX").isNull()) pix = QryAux.field("HASH_PIX").asString();
        if (QryAux.field("CODPORTADOR").isNull()) continue;  // a receivable without a collector pays no entry
        const std::string cnpj = CNPJPagamento(v, QryAux);
        if (!cnpj.empty() && !quenzo::ValidarCNPJ(cnpj)) {
            // The shared query is closed before the throw, so whoever uses it next does not find
            // it open on this sale's rows.
            QryAux.close();
            throw platform::Exception("[AVISO] Pagamento da venda " + std::to_string(v.Inteiro("NROVENDA")) +
                                      " com CNPJ " + cnpj + " inválido!");
        }
    }
    QryAux.close();

    auto& engine = *VUZiNFe1;
    // The engine's configuration, not the sale, decides between NFC-e and NF-e. The choice is
    // stored in Ide.modelo as 65 or 55, and MontarItens and MontarPagamentoECobranca read it back
    // from there.
    const bool nfce = engine.Configuracoes().Geral().ModeloDF() == TpcnModeloDF::moNFCe;
    NotaFiscal& nota = engine.NotasFiscais().Add();
    TNFe& n = nota.NFe();
    n.infNFe.SetVersao(VersaoDFToDbl(engine.Configuracoes().Geral().VersaoDF));

    TIde& ide = n.Ide;
    ide.cUF = UFToCodigoUF(v.Texto("UFEMITENTE"));
    ide.tpAmb = engine.Configuracoes().WebServices().Ambiente();
    ide.modelo = nfce ? 65 : 55;
    ide.serie = v.Inteiro("SERIENOTA");
    // 0 is an entry note and any other value an exit. MontarItens derives the "E" or "S" for its
    // tax checks from the same column.
    ide.tpNF = v.Inteiro("TIPONOTA") != 0 ? TpcnTipoNFe::tnSaida : TpcnTipoNFe::tnEntrada;
    // The city where the ICMS arose is used when the sale names one; otherwise the issuer's city
    // stands in.
    ide.cMunFG = v.Inteiro("CIDADEGEROUICMS") > 0 ? v.Inteiro("CIDADEGEROUICMS") : v.Inteiro("CODCIDADEEMITENTE");
    ide.tpImp = nfce ? TpcnTipoImpressao::tiNFCe : TpcnTipoImpressao::tiRetrato;
    ide.verProc = "Zelto Software - NFE";
    ide.procEmi = TpcnProcessoEmissao::peAplicativoContribuinte;
    const std::string justificativa = "NOTA EMITIDA EM CONTINGENCIA PARA VENDAS NA RUA";
    // The three contingency flags are tried in a fixed order: DPEC wins over SVC, and SVC over
    // offline. With none set the emission stays normal.
    TpcnTipoEmissao forma = TpcnTipoEmissao::teNormal;
    if (DPEC) {
        forma = TpcnTipoEmissao::teDPEC;
    } else if (pContingSVC) {
        const std::string uf = v.Texto("UFEMITENTE");
        // The issuer's state decides which virtual authority takes the note: with "PR" the form is
        // teSVCRS, and with "SP", which is not listed, teSVCAN.
        const bool rs = uf == "AM" || uf == "BA" || uf == "CE" || uf == "GO" || uf == "MA" || uf == "MS" ||
                        uf == "MT" || uf == "PA" || uf == "PE" || uf == "PI" || uf == "PR";
        forma = rs ? TpcnTipoEmissao::teSVCRS : TpcnTipoEmissao::teSVCAN;
    } else if (pContingOffline) {
        forma = TpcnTipoEmissao::teOffLine;
    }
    ide.tpEmis = forma;
    // The engine's configuration gets the same form as the note, so that the two do not disagree
    // about how it is issued.
    engine.Configuracoes().Geral().SetFormaEmissao(forma);
    // Every form but the normal one states when and why it left it; an offline NFC-e says it is
    // printed in contingency, as it says again when it is transmitted.
    if (forma != TpcnTipoEmissao::teNormal) {
        ide.xJust = forma == TpcnTipoEmissao::teOffLine ? kJustificativaOffline : justificativa;
        ide.dhCont = emissao;
    }
    // idDest
    const std::string cfop = v.Texto("CODNATOPER");
    // The country is compared before the state, so a recipient abroad makes the operation foreign
    // whatever the CFOP says.
    if (v.Inteiro("CODPAISDESTIN") != v.Inteiro("CODPAISEMITENTE")) {
        ide.idDest = TpcnDestinoOperacao::doExterior;
    } else if (v.Texto("UFDESTIN") != v.Texto("UFEMITENTE")) {
        // A recipient from another state still counts as internal when the CFOP starts with "5".
        // From PR to SP, "5.102" gives doInterna and "6.102" gives doInterestadual.
        ide.idDest = cfop.starts_with("5") ? TpcnDestinoOperacao::doInterna : TpcnDestinoOperacao::doInterestadual;
    } else {
        // Within one state, these operation codes are marked interstate all the same. The
        // comparison takes the first five characters, dot included, so "6.414" matches whatever
        // suffix follows it.
        const std::string c5 = cfop.substr(0, 5);
        const bool inter = c5 == "6.414" || c5 == "6.415" || c5 == "6.904" || c5 == "6.657" || c5 == "2.414" ||
                           c5 == "2.415" || c5 == "2.904";
        ide.idDest = inter ? TpcnDestinoOperacao::doInterestadual : TpcnDestinoOperacao::doInterna;
    }
    // Used twice below: it sets indFinal, and it supplies presence "1" for a sale that states no
    // presence of its own.
    const bool consumidor = v.Texto("CONSUM_FINAL") == "T" || nfce;  // an NFC-e is always to the final consumer
    ide.indFinal = consumidor || (v.Texto("DADOS_NFCE") == "F" && nfce) ? TpcnConsumidorFinal::cfConsumidorFinal
                                                                        : TpcnConsumidorFinal::cfNao;
    {
        // The first source that applies wins: the load manifest, then the nature's in-person flag,
        // then the sale's own letter, then the final-consumer default. With OPER_PRESENCIAL "T"
        // and the letter "I" the result is "1", not "2". "0" remains when no source applies.
        std::string pres = "0";
        const std::string p = v.Texto("PRESENCACOMPRADOR");
        // Sold from the salesperson's vehicle against a load manifest: outside the establishment.
        if (qwDadosAux->EmpresaSelecionada("PerfilManifestoRemessa") && v.Inteiro("TIPONOTA") == 1 &&
            v.Inteiro("NROMANIFESTO") >= 1)
            pres = "5";
        else if (v.Texto("OPER_PRESENCIAL") == "T") pres = "1";
        else if (p == "N") pres = "0";
        else if (p == "P") pres = "1";
        else if (p == "I") pres = "2";
        else if (p == "T") pres = "3";
        else if (p == "E") pres = "4";
        else if (p == "O") pres = "9";
        else if (p == "F") pres = "5";
        else if (consumidor || v.Texto("DADOS_NFCE") == "F") pres = "1";
        if (nfce && pres == "0") pres = "1";  // an NFC-e is a sale in person or delivered
        Codigo(ide.indPres, StrToPresencaComprador, pres);
        // Receives the code after the NFC-e correction, so the intermediary is judged by the
        // presence the note states.
        MontarIntermediador(n, pres);
    }
    {
        // Only 2, 3 and 4 select a special purpose; any other value gives a normal note.
        const int fin = v.Inteiro("FIN_NFE");
        ide.finNFe = fin == 2   ? TpcnFinalidadeNFe::fnComplementar
                     : fin == 3 ? TpcnFinalidadeNFe::fnAjuste
                     : fin == 4 ? TpcnFinalidadeNFe::fnDevolucao
                                : TpcnFinalidadeNFe::fnNormal;
    }

    // Referenced documents.
    QryAux.close();
    QryAux.setSql(
        "select V.*, CI.NOME CIDADE, CI.CODIBGE, CI.UF, CL.CNPJ, CL.IE from VENDAS_NFREF V "
        "left join CLIENTES CL on V.CODCLIENTE = CL.CODCLIENTE left join CIDADES CI on CL.CODCIDADE = CI.CODCIDADE "
        "where V.NROVENDA = :NROVENDA order by V.NROREF");
    QryAux.set("NROVENDA", v.Inteiro("NROVENDA"));
    // Reset here because it is a member. It turns true as soon as the sale has a reference row,
    // even one whose type is skipped below.
    qwTemNFRef = false;
    for (QryAux.open(); !QryAux.eof(); QryAux.next()) {
        qwTemNFRef = true;
        auto texto = [&](const char* c) {
            return QryAux.field(c).isNull() ? std::string() : QryAux.field(c).asString();
        };
        auto inteiro = [&](const char* c) { return QryAux.field(c).isNull() ? 0 : QryAux.field(c).asInt(); };
        const int tipo = inteiro("TIPO");
        // Rows of an unknown type are left before New() is reached, so they leave no empty
        // reference in the note.
        if (tipo < 1 || tipo > 6) continue;
        const bool temData = !QryAux.field("DTEMISSAONF").isNull();
        // Types 3 and 4 identify the old document by its year and month, among other fields, so
        // they cannot be written without the issue date. The other types do not use it.
        if (tipo == 3 && !temData)
            throw platform::Exception("[AVISO] Falta informar a data emissao da nf referenciada!");
        if (tipo == 4 && !temData)
            throw platform::Exception("[AVISO] Falta informar a data emissao da nf de produtor referenciada!");
        // The ECF model is converted and checked before the reference is created. `ok` starts
        // false, so a model other than 2B, 2C or 2D ends in the exception without reaching the
        // converter.
        TpcnECFModRef ecf{};
        if (tipo == 5) {
            bool ok = false;
            const std::string m = texto("ECFMODELO");
            if (m == "2B" || m == "2C" || m == "2D") ecf = StrToECFModRef(ok, m);
            if (!ok) throw platform::Exception("[AVISO] Modelo ECF da nota fiscal referenciada incorreto!");
        }
        TNFrefCollectionItem& ref = ide.NFref.New();
        std::string aamm;
        if (temData) {
            const platform::Date d = QryAux.field("DTEMISSAONF").asDate();
            // Two digits of the year and two of the month: a document issued in March 2024 gives
            // "2403".
            aamm = platform::formatFloat("00", platform::yearOf(d) % 100) +
                   platform::formatFloat("00", platform::monthOf(d));
        }
        switch (tipo) {
            // Types 1 and 6 both refer to a note by its access key and share one field. Type 2
            // uses the same column for a CT-e.
            case 1:
            case 6: ref.refNFe = texto("CHAVEDOCELETRONICO"); break;
            case 2: ref.refCTe = texto("CHAVEDOCELETRONICO"); break;
            case 3:
                ref.RefNF.cUF = UFToCodigoUF(texto("UF"));
                ref.RefNF.AAMM = aamm;
                ref.RefNF.CNPJ = quenzo::SomenteNumeros(texto("CNPJ"));
                ref.RefNF.modelo = inteiro("MODELO");
                ref.RefNF.serie = inteiro("NROSERIE");
                ref.RefNF.nNF = inteiro("NRODOCUMENTO");
                break;
            case 4: {
                ref.RefNFP.cUF = UFToCodigoUF(texto("UF"));
                ref.RefNFP.AAMM = aamm;
                ref.RefNFP.CNPJCPF = quenzo::SomenteNumeros(texto("CNPJ"));
                const std::string ie = quenzo::SomenteNumeros(texto("IE"));
                // A producer whose registration has no digits is written as "ISENTO" instead of
                // with an empty field.
                ref.RefNFP.IE = ie.empty() ? "ISENTO" : ie;
                ref.RefNFP.modelo = quenzo::SomenteNumeros(texto("MODELO"));
                ref.RefNFP.serie = inteiro("NROSERIE");
                ref.RefNFP.nNF = inteiro("NRODOCUMENTO");
                break;
            }
            case 5:
                ref.RefECF.modelo = ecf;
                ref.RefECF.nECF = texto("ECFNRO");
                ref.RefECF.nCOO = texto("ECFCOO");
                break;
        }
    }
    QryAux.close();
    // Reuses QryAux, which is why the loop's query is closed first. It appends to the same NFref
    // list, after the sale's own references.
    ReferenciarManifesto(n);

    // Issuer.
    TEmit& emit = n.Emit;
    emit.CNPJCPF = quenzo::SomenteNumeros(v.Texto("CNPJEMITENTE"));
    emit.xNome = v.Texto("NOMEEMITENTE");
    emit.xFant = v.Texto("FANTASIAEMITENTE");
    emit.EnderEmit.xLgr = v.Texto("ENDERECOEMITENTE");
    emit.EnderEmit.nro = NumeroEndereco(v.Texto("NUMEROEMI"));
    emit.EnderEmit.xCpl = v.Texto("COMPLEMENTOEMITENTE");
    emit.EnderEmit.xBairro = v.Texto("BAIRROEMITENTE");
    emit.EnderEmit.cMun = v.Inteiro("CODCIDADEEMITENTE");
    emit.EnderEmit.xMun = v.Texto("CIDADEEMITENTE");
    emit.EnderEmit.UF = v.Texto("UFEMITENTE");
    emit.EnderEmit.CEP = CEP(v.Texto("CEPEMITENTE"));
    emit.EnderEmit.cPais = v.Inteiro("CODPAISEMITENTE");
    emit.EnderEmit.xPais = v.Texto("PAISEMITENTE");
    emit.EnderEmit.fone = quenzo::SomenteNumeros(v.Texto("FONEEMITENTE"));
    emit.IE = quenzo::SomenteNumeros(v.Texto("IE_EMITENTE"));
    const int enq = v.Inteiro("ENQUADRAMENTO");
    // Only value 1 makes MontarItens treat the issuer as Simples Nacional and expect CSOSN codes.
    // Value 4 has a CRT of its own, but its items must carry a two-digit CST, like those of the
    // normal regime.
    emit.CRT = enq == 1   ? TpcnCRT::crtSimplesNacional
               : enq == 4 ? TpcnCRT::crtSimplesExcessoReceita
                          : TpcnCRT::crtRegimeNormal;

    // Pickup place: the issuer's own registration at another address.
    if (!v.Texto("ENDERECORETIRADA").empty()) {
        // The document, name, phone and registration are copied from the issuer's group, so this
        // block has to stay below the code that fills it.
        TRetirada& r = n.Retirada;
        r.CNPJCPF = emit.CNPJCPF;
        r.xNome = emit.xNome;
        r.fone = emit.EnderEmit.fone;
        r.IE = emit.IE;
        r.Email = v.Texto("EMAILEMITENTE");
        LerLocal(r, v.Texto("ENDERECORETIRADA"), DataBase, Transaction, kSqlRetirada, v.Inteiro("CODEMPRESA"));
    }

    // Recipient: always on an NF-e, on an NFC-e only when the sale asks for it.
    if (!nfce || v.Texto("DADOS_NFCE") == "T") {
        TDest& dest = n.Dest;
        const std::string doc = quenzo::SomenteNumeros(v.Texto("MODCNPJCPFDESTIN"));
        // On an NFC-e a blank document or one made of zeros, such as 000.000.000-00, counts as not
        // informed, and neither document field is written. Cutting at 18 digits keeps std::stoll
        // within range. An NF-e does not take this way out.
        const bool semDocumento = nfce && (doc.empty() || std::stoll(doc.substr(0, 18)) <= 0);
        if (!semDocumento) {
            // A foreigner's identification is sent as typed, since reducing it to digits would
            // destroy one that has letters.
            if (v.Texto("PESSOA") == "E") dest.idEstrangeiro = v.Texto("MODCNPJCPFDESTIN");
            else dest.CNPJCPF = doc;
        }
        dest.xNome = v.Texto("NOMEDESTIN");
        dest.ISUF = v.Texto("SUFRAMA_DESTIN");
        dest.EnderDest.xLgr = v.Texto("ENDERECODESTIN");
        dest.EnderDest.nro = NumeroEndereco(v.Texto("NUMERODEST"));
        dest.EnderDest.xCpl = v.Texto("COMPLEMENTODESTINATARIO");
        // The layout gives the post-office box no field here, so it is appended to the complement:
        // "SALA 2" with box 123 becomes "SALA 2 - C.P: 123".
        if (!v.Texto("CAIXAPOSTAL").empty()) dest.EnderDest.xCpl += " - C.P: " + v.Texto("CAIXAPOSTAL");
        dest.EnderDest.xBairro = v.Texto("BAIRRODESTIN");
        dest.EnderDest.cMun = v.Inteiro("CODCIDADEDESTIN");
        dest.EnderDest.xMun = v.Texto("CIDADEDESTIN");
        dest.EnderDest.UF = v.Texto("UFDESTIN");
        dest.EnderDest.CEP = CEP(v.Texto("CEPDESTIN"));
        dest.EnderDest.cPais = v.Inteiro("CODPAISDESTIN");
        dest.EnderDest.xPais = v.Texto("PAISDESTIN");
        dest.EnderDest.fone = quenzo::SomenteNumeros(v.Texto("FONEDESTIN"));
        const std::string contrib = v.Texto("CONTRIB_DESTIN");
        const std::string ie = quenzo::SomenteNumeros(v.Texto("IE_DESTIN"));
        // A CPF has 11 digits and a CNPJ 14, so 12 or more is taken as a company.
        const bool cnpj = doc.size() >= 12;
        // A company flagged "F" that has a registration sends the number but is marked as a
        // non-contributor. Other companies, and customers flagged "P", are marked as contributors.
        // For a remaining person no registration is copied, and the empty-registration rule below
        // decides the indicator.
        if (cnpj && contrib == "F" && !ie.empty()) {
            dest.IE = ie;
            dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
        } else if (cnpj || contrib == "P") {
            dest.IE = ie;
            dest.indIEDest = TpcnindIEDest::inContribuinte;
        }
        if (platform::text::upper(v.Texto("IE_DESTIN")) == "ISENTO") dest.IE.clear();
        // Overrides the branches above: without a registration nobody stays a contributor. "T"
        // becomes exempt and anything else a non-contributor. It has to run after the clearing of
        // "ISENTO", and before the NFC-e and foreigner rule, which has the last word.
        if (dest.IE.empty())
            dest.indIEDest = contrib == "T" ? TpcnindIEDest::inIsento : TpcnindIEDest::inNaoContribuinte;
        // A foreigner has no state registration (SEFAZ: indIEDest 9 for a recipient abroad).
        if (nfce || v.Texto("PESSOA") == "E") dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
        if (v.Texto("PESSOA") == "E") dest.IE.clear();
        dest.Email = PrimeiroEmail(v.Texto("EMAILDEST"));
    }

    // Technical responsible.
    if (qwRespTec) {
        // The system's maker, as the installation names it.
        const TResponsavelTecnico& resp = qwAmbiente.RespTec;
        // With the group switched on, all four values are required; one blank value stops the note
        // instead of sending the group incomplete.
        if (resp.CNPJ.empty() || resp.Contato.empty() || resp.Email.empty() || resp.Fone.empty())
            throw platform::Exception(
                "Responsável técnico não configurado (CNPJ, Contato, Email e Fone da seção "
                "[ResponsavelTecnico] de service.ini)");
        n.infRespTec.CNPJ = resp.CNPJ;
        n.infRespTec.xContato = resp.Contato;
        n.infRespTec.email = resp.Email;
        n.infRespTec.fone = resp.Fone;
    }

    // Delivery place: the recipient at another address.
    if (!v.Texto("ENDERECOENTREGA").empty()) {
        // Copied from the recipient's group, which must be filled by now. On an NFC-e that does
        // not identify the customer these four fields stay blank.
        TEntrega& e = n.Entrega;
        e.CNPJCPF = n.Dest.CNPJCPF;
        e.xNome = n.Dest.xNome;
        e.fone = n.Dest.EnderDest.fone;
        e.Email = n.Dest.Email;
        LerLocal(e, v.Texto("ENDERECOENTREGA"), DataBase, Transaction, kSqlEntrega, v.Inteiro("CODCLIENTE"));
    }

    // Refuses the note here when the export place or its state is inconsistent, before the items
    // are read.
    MontarExportacao(n);

    // Totals as billed.
    TICMSTot& tot = n.Total.ICMSTot;
    // These values come from the sale's row, not from adding up the items. MontarItens later sets
    // the import tax and the approximate tax itself and adjusts the discount, so this block must
    // run before it.
    tot.vBC = v.Valor("BASEICMS", 2);
    tot.vICMS = v.Valor("VALICMS", 2);
    tot.vBCST = v.Valor("BASEICMSSUBST", 2);
    tot.vST = v.Valor("VALICMSSUBST", 2);
    tot.vProd = v.Valor("VALPRODS", 2);
    tot.vFrete = v.Valor("VALORFRETE", 2);
    tot.vSeg = v.Valor("VALORSEGURO", 2);
    tot.vDesc = v.Valor("VALDESCONTO", 2);
    // The IPI goes to one total or the other. MontarItens tests the same column for each item, so
    // changing the condition in one place alone would make the total disagree with the items.
    if (v.Texto("ENV_VALIPIDEVOL") == "T") tot.vIPIDevol = v.Valor("VALIPI_DEVOL", 2);
    else tot.vIPI = v.Valor("VALIPI", 2);
    tot.vOutro = v.Valor("VALDESPOUTRAS", 2);
    tot.vNF = v.Valor("VALTOTAL", 2);
    tot.vFCPUFDest = v.Valor("VALFCP_UFDEST", 2);
    tot.vICMSUFDest = v.Valor("VALICMS_UFDEST", 2);
    tot.vICMSUFRemet = v.Valor("VALICMS_UFREMET", 2);
    tot.vICMSDeson = v.Valor("VALICMS_DESON", 2);
    tot.vFCP = v.Valor("VALFCP", 2);
    tot.vFCPST = v.Valor("VALFCPST", 2);
    // The retained ST share of the poverty fund is left out for an issuer in CE. The items follow
    // the same test.
    if (v.Texto("UFEMITENTE") != "CE") tot.vFCPSTRet = v.Valor("VALFCPSTRET", 2);
    // Without this obligation the totals keep their defaults, in step with the items, which then
    // go out with CST "07" and no amounts.
    if (v.Texto("OBRIGARPISCOFINS") == "T") {
        tot.vPIS = v.Valor("VALPIS", 2);
        tot.vCOFINS = v.Valor("VALCOFINS", 2);
    }
    tot.qBCMonoRet = v.Valor("QBCMONORET", 2);
    tot.vICMSMonoRet = v.Valor("VICMSMONORET", 2);
    n.Total.retTrib.vRetPIS = v.Valor("RETPIS", 2);
    n.Total.retTrib.vRetCOFINS = v.Valor("RETCOFINS", 2);
    n.Total.retTrib.vRetCSLL = v.Valor("RETCSLL", 2);
    n.Total.retTrib.vBCIRRF = v.Valor("BCIRRF", 2);
    n.Total.retTrib.vIRRF = v.Valor("IRRF", 2);
    n.Total.retTrib.vRetPrev = v.Valor("RETPREV", 2);
    n.Total.retTrib.vBCRetPrev = v.Valor("BCRETPREV", 2);

    // Transport.
    {
        const int fpc = v.Inteiro("FRETEPORCONTA");
        // The sale's numbering differs from the layout's: 0 becomes "2", 1 becomes "0" and 2
        // becomes "1", while 3, 4 and 9 pass unchanged. Any other value falls back to "1".
        std::string mod = "1";
        if (fpc == 0) mod = "2";
        else if (fpc == 1) mod = "0";
        else if (fpc == 2) mod = "1";
        else if (fpc == 3 || fpc == 4 || fpc == 9) mod = std::to_string(fpc);
        // True only when the carrier and the volumes are both blank: no document, name,
        // registration or address, no kind or brand, less than one volume, and no number or
        // weight. One filled field is enough to write the group. The vehicle's plate is not among
        // the fields tested.
        const bool semTransporte =
            v.Texto("CPFCNPJTRANSP").empty() && v.Texto("NOMETRANSP").empty() && v.Texto("IE_TRANSP").empty() &&
            v.Texto("ENDERECOTRANSP").empty() && v.Texto("CIDADETRANSP").empty() && v.Texto("UFTRANSP").empty() &&
            v.Texto("ESPECIEVOL").empty() && v.Texto("MARCA").empty() && v.Numero("VOLQUANTIDADE") < 1 &&
            v.Numero("NUMEROVOL") <= 0 && v.Numero("PESOLIQUIDO") <= 0 && v.Numero("PESOBRUTO") <= 0;
        // "9" replaces whatever the freight column gave, on every NFC-e and on a sale without
        // transport data. The carrier, vehicle and volume groups are then not filled.
        if (semTransporte || nfce) {
            mod = "9";
        } else {
            TTransporta& t = n.Transp.Transporta;
            t.CNPJCPF = quenzo::SomenteNumeros(v.Texto("CPFCNPJTRANSP"));
            t.xNome = v.Texto("NOMETRANSP");
            // The registration is sent only for a carrier with a company document; an individual's
            // CPF has 11 digits and skips it.
            if (t.CNPJCPF.size() >= 12) t.IE = quenzo::SomenteNumeros(v.Texto("IE_TRANSP"));
            t.xEnder = v.Texto("ENDERECOTRANSP");
            t.xMun = v.Texto("CIDADETRANSP");
            t.UF = v.Texto("UFTRANSP");
            // Only letters and digits are kept, in upper case: "abc-1234" becomes "ABC1234". The
            // vehicle's state is sent only when something is left of the plate.
            std::string placa;
            for (char c : platform::text::upper(v.Texto("PLACAVEICULO")))
                if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) placa += c;
            n.Transp.veicTransp.placa = placa;
            if (!placa.empty()) n.Transp.veicTransp.UF = v.Texto("UFVEICULO");
            n.Transp.veicTransp.RNTC = v.Texto("RNTC");
            TVolCollectionItem& vol = n.Transp.Vol.New();
            // The cast drops the fraction, so 2.7 volumes are stated as 2.
            vol.qVol = static_cast<int32_t>(v.Numero("VOLQUANTIDADE"));
            vol.esp = v.Texto("ESPECIEVOL");
            vol.marca = v.Texto("MARCA");
            if (v.Numero("NUMEROVOL") > 0) vol.nVol = std::to_string(static_cast<long long>(v.Numero("NUMEROVOL")));
            vol.pesoL = v.Valor("PESOLIQUIDO", 3);
            vol.pesoB = v.Valor("PESOBRUTO", 3);
        }
        Codigo(n.Transp.modFrete, StrToModalidadeFrete, mod);
    }

    // PIX payload of a receivable.
    if (pix) n.InfAdic.payloadPix = *pix;

    // Needs the model, the issuer's CRT, the layout version and the billed discount already in the
    // note. It also sets qwNatOpItem, which the next step uses.
    MontarItens(nota);

    // The first item's nature describes the note; the sale's own follows, and "VENDA" is the last
    // resort. The item count is tested because qwNatOpItem is a member that MontarItens sets only
    // when there is an item, so without one it could still hold the previous note's text.
    ide.natOp = n.Det.Count() > 0 && !qwNatOpItem.empty() ? qwNatOpItem : v.Texto("DESCNATOPER");
    if (ide.natOp.empty()) ide.natOp = "VENDA";
    if (nfce) n.Emit.IEST.clear();

    // Readers allowed to fetch the XML: the accountant, the signatory, the company's list.
    n.autXML.Clear();
    auto leitor = [&](const std::string& doc) {
        // An absent accountant or signatory yields no digits and adds no entry, so the callers
        // need not test for blanks.
        const std::string d = quenzo::SomenteNumeros(doc);
        if (!d.empty()) n.autXML.New().CNPJCPF = d;
    };
    leitor(v.Texto("CNPJCONT"));
    leitor(v.Texto("CPFSIGNT"));
    QryAux.close();
    QryAux.setSql("select C.CNPJ from CNPJ_XML C where C.CODEMPRESA = :CODEMPRESA");
    QryAux.set("CODEMPRESA", v.Inteiro("CODEMPRESA"));
    for (QryAux.open(); !QryAux.eof(); QryAux.next())
        if (!QryAux.field("CNPJ").isNull()) leitor(QryAux.field("CNPJ").asString());
    QryAux.close();

    // Runs once the items and their totals are in the note.
    MontarObservacoes(nota);

    (void)DataSaida;
    (void)HoraSaida;
}

// The marketplace of the sale: the nature's setting for an operation in person, else the
// customer's (0 without, 1 with an intermediary), only for the presence codes that admit one:
// SEFAZ refuses the indicator on a sale in person or outside the establishment (0, 1, 5: 435) and
// requires it for the others (2, 3, 4, 9: 434), so a sale of those without the setting is refused
// before it is numbered.
void TNFEEletronicaAux::MontarIntermediador(TNFe& n, const std::string& pPresenca) {
    TLinha v(*QryNFE);
    // Cleared first, so that every early way out leaves the note without an intermediary group.
    n.infIntermed = TinfIntermed{};
    const bool admite = pPresenca == "2" || pPresenca == "3" || pPresenca == "4" || pPresenca == "9";
    n.Ide.indIntermed = TindIntermed::iiSemOperacao;
    // The nature's setting counts only for an operation flagged as in person and only when it is
    // filled; otherwise the customer's is tried. A null pointer means neither exists, and the
    // indicator then stays at iiSemOperacao.
    const char* coluna = v.Texto("OPER_PRESENCIAL") == "T" && !v.Nulo("OPER_INTERMEDIADOR_NAT")
                             ? "OPER_INTERMEDIADOR_NAT"
                         : !v.Nulo("OPER_INTERMEDIADOR_CLI") ? "OPER_INTERMEDIADOR_CLI"
                                                             : nullptr;
    // The column is read only for a presence that admits the indicator, and only 0 and 1 are
    // accepted. Any other number leaves iiSemOperacao in place, which the test below treats as a
    // missing setting. Presence "2" with the customer's column at 1 gives a sale through an
    // intermediary, while with both columns NULL the sale is refused.
    if (admite && coluna && (v.Inteiro(coluna) == 0 || v.Inteiro(coluna) == 1))
        Codigo(n.Ide.indIntermed, StrToIndIntermed, std::to_string(v.Inteiro(coluna)));
    const std::string cnpj = quenzo::SomenteNumeros(v.Texto("CNPJ_INTERMEDIADOR"));
    const std::string venda = std::to_string(v.Inteiro("NROVENDA"));
    if (admite && n.Ide.indIntermed == TindIntermed::iiSemOperacao)
        throw platform::Exception("[AVISO] Venda " + venda + " não presencial (indPres " + pPresenca +
                                  ") sem o indicador de intermediador da natureza ou do cliente!");
    if (n.Ide.indIntermed == TindIntermed::iiOperacaoComIntermediador && cnpj.empty())
        throw platform::Exception("[AVISO] Venda " + venda + " com intermediador sem o CNPJ do intermediador!");
    // The marketplace goes only with the indicator of a sale through it.
    if (cnpj.empty() || n.Ide.indIntermed != TindIntermed::iiOperacaoComIntermediador) return;
    const std::string id = platform::text::trim(v.Texto("DESC_INTERMEDIADOR"));
    // By now the sale is known to go through an intermediary and to have a CNPJ. What remains is
    // that the CNPJ is valid and that the seller's identification has at least two characters
    // after trimming.
    if (!quenzo::ValidarCNPJ(cnpj) || id.size() < 2)
        throw platform::Exception("[AVISO] Intermediador da venda " + venda + " com CNPJ " + cnpj +
                                  " inválido ou sem a identificação do vendedor!");
    n.infIntermed.CNPJ = cnpj;
    n.infIntermed.idCadIntTran = id;
}

// The remittance note of the load manifest the sale was sold against (or that it reloads).
void TNFEEletronicaAux::ReferenciarManifesto(TNFe& n) {
    TLinha v(*QryNFE);
    if (!qwDadosAux->EmpresaSelecionada("PerfilManifestoRemessa")) return;
    // The manifest number is considered only for type 1, and the reload number serves when it is
    // missing. Type 1 with manifest 0 and reload 12 looks for document 12; type 0 with manifest 7
    // ignores the 7 and uses its reload number. When neither reaches 1, no reference is added.
    const int manifesto = v.Inteiro("TIPONOTA") == 1 ? v.Inteiro("NROMANIFESTO") : 0;
    const int r = manifesto >= 1 ? manifesto : v.Inteiro("NRORECARGA");
    if (r < 1) return;
    QryAux.close();
    QryAux.setSql(
        "select V.CHAVEACESSO, N.DESCRICAO NATOPER from VENDAS V left join NATOPERACAO N on V.CODNATOPER = N.CODNATOPER "
        "where V.NRODOCUMENTO = :NRO and V.CODEMPRESA = :CODEMPRESA and V.CODVENDEDOR = :CODVENDEDOR "
        "and V.CHAVEACESSO <> '' and V.NROVENDA <> :NROVENDA");
    // The number is narrowed by company and salesperson. The select also asks for a filled access
    // key and leaves out the sale itself, so a remittance without a key ends in the exception
    // below.
    QryAux.set("NRO", r)
        .set("CODEMPRESA", v.Inteiro("CODEMPRESA"))
        .set("CODVENDEDOR", v.Inteiro("CODVENDEDOR"))
        .set("NROVENDA", v.Inteiro("NROVENDA"));
    QryAux.open();
    if (QryAux.eof()) {
        QryAux.close();
        throw platform::Exception("[AVISO] Nota fiscal de manifesto não encontrada!");
    }
    // The key is read before the query is closed, and only the first row found is referenced.
    n.Ide.NFref.New().refNFe = QryAux.field("CHAVEACESSO").asString();
    QryAux.close();
}

// The export's place of embarkation or of crossing the border, with its state; a note of an export
// nature names one.
void TNFEEletronicaAux::MontarExportacao(TNFe& n) {
    TLinha v(*QryNFE);
    n.exporta = TExporta{};
    const std::string embarque = platform::text::trim(v.Texto("LOCALEMBARQUE"));
    const std::string saida = platform::text::trim(v.Texto("LOCALEXPORT"));
    const std::string ufEmbarque = platform::text::trim(v.Texto("UFEMBARQUE"));
    const std::string ufSaida = platform::text::trim(v.Texto("UFSAIDA"));
    const std::string venda = std::to_string(v.Inteiro("NROVENDA"));
    // An operation code beginning with "7" marks an export, and only that makes a place
    // compulsory.
    const bool exportacao = v.Texto("CODNATOPER").starts_with("7");
    // The goods leave from one of the 27 states.
    auto uf = [](const std::string& u) { return u != "EX" && ValidarUF(u); };
    // A place and its state must come together: a place without a valid state is refused, and so
    // is a state without a place. An export nature also needs at least one of the two places. A
    // sale with all four fields blank passes unless its nature is an export. The pairing is
    // checked for every sale, not just exports.
    if ((exportacao && embarque.empty() && saida.empty()) || (!embarque.empty() && !uf(ufEmbarque)) ||
        (!saida.empty() && !uf(ufSaida)) || (embarque.empty() && !ufEmbarque.empty()) ||
        (saida.empty() && !ufSaida.empty()))
        throw platform::Exception("[AVISO] Venda " + venda +
                                  " de exportação sem o local de embarque ou sem a UF do local!");
    if (!embarque.empty()) {
        n.exporta.xLocEmbarq = embarque;
        n.exporta.UFembarq = ufEmbarque;
    }
    // The current layout has one place: where the goods embark or cross the border. With both, the
    // place of exit is it and the embarkation stays in the older layouts' field: the layout's
    // dispatch place is the customs clearance's, which the sale does not hold.
    if (!saida.empty()) {
        n.exporta.xLocExporta = saida;
        n.exporta.UFSaidaPais = ufSaida;
    } else if (!embarque.empty()) {
        n.exporta.xLocExporta = embarque;
        n.exporta.UFSaidaPais = ufEmbarque;
    }
}

// Fills the items and corrects the totals that depend on them. The items are read twice: the first
// pass finds the discount mode, the numbering pattern and the column sums, and the second builds
// each item, which needs the discount mode from the start. Then the sale's remark, the approximate
// tax and the discount rounding are settled. Many of the checks throw, so an inconsistent item
// stops the whole note.
void TNFEEletronicaAux::MontarItens(NotaFiscal& nota) {
    TLinha v(*QryNFE);
    TNFe& n = nota.NFe();
    const bool nfce = n.Ide.modelo == 65;
    const bool simples = n.Emit.CRT == TpcnCRT::crtSimplesNacional;
    n.Det.Clear();
    // The import tax is added up item by item below, so it has to start from zero.
    n.Total.ICMSTot.vII = Currency{};
    qwIcmsComPis = 0;

    const bool interno = qwDadosAux->ModuloDisponivel("Faturamentos - Exibir cód interno DANFE");
    const bool separar = qwDadosAux->ModuloDisponivel("Separar Produtos na NF");
    const bool unidadeOriginal = qwDadosAux->EmpresaSelecionada("PerfilUnidadeOriginal");
    const bool serieNaDescricao = qwDadosAux->EmpresaSelecionada("PerfilSerieNaDescricao");
    const bool seriesNoTexto = qwDadosAux->EmpresaSelecionada("PerfilSeriesInfAdProd");
    const bool pedidoNoItem = qwDadosAux->EmpresaSelecionada("PerfilPedidoClienteItem");
    const bool emergencia = qwDadosAux->ModuloDisponivel("Produtos - Emergência");
    // Needs one module present and another absent: the second switches the minimum-price billing
    // off even where the first is installed.
    const bool precoMinimo = qwDadosAux->ModuloDisponivel("Produtos - Preço Mínimo") &&
                             !qwDadosAux->ModuloDisponivel("Faturamentos - Não aplicar desconto de preço mínimo");
    const bool quantidadeAux = qwDadosAux->ModuloDisponivel("Pedidos - Informar Quantidade Auxiliar");
    const bool refFabricante = qwDadosAux->ModuloDisponivel("Faturamentos - Enviar Ref. Fabricante na NFE");
    const bool fatorConversao = qwDadosAux->ModuloDisponivel("Conversão de Unidade - Fator de Conversão");
    // The columns the settings below read, and those of the sale's company.
    TColunasItens colunas;
    // These flags repeat the conditions under which the item loop reads the optional columns. A
    // change to a condition in the loop has to be made here too, or the loop may read a column
    // that was not asked for.
    colunas.PisCofins = v.Texto("OBRIGARPISCOFINS") == "T";
    colunas.CodigosIPI = !nfce && v.Texto("OBRIGARIPI") == "T";
    colunas.DevolucaoIPI = !nfce && v.Texto("ENV_VALIPIDEVOL") == "T";
    colunas.ValoresIPI = !nfce && v.Texto("ENV_VALIPIDEVOL") != "T";
    colunas.CBenef = v.Texto("ENV_CBENEF") == "T";
    colunas.FCPSTRetido = v.Texto("UFEMITENTE") != "CE";
    colunas.PrecoMinimo = precoMinimo;
    colunas.GTIN = refFabricante;
    // The auxiliary quantity is written only in the item-text branch without serial numbers, so it
    // is not requested when those go to the text.
    colunas.QuantidadeAux = quantidadeAux && !seriesNoTexto;
    colunas.PedidoCliente = pedidoNoItem;
    colunas.CodInterno = interno;
    colunas.Separar = separar;
    colunas.ObsProduto = seriesNoTexto;
    colunas.UnidadeOriginal = unidadeOriginal;
    colunas.PedidoNFe = !nfce;
    // The data set is closed before OrdenarItens prepares it, and the parameters are set
    // afterwards, just before opening.
    QryNFeItens.Close();
    OrdenarItens(colunas);
    QryNFeItens.Set("NROVENDA", v.Inteiro("NROVENDA")).Set("CODCLIENTE", v.Inteiro("CODCLIENTE")).Open();
    // An empty complementary note is refused here. The same flag later lets an item without a tax
    // situation receive a default one.
    const bool complementar = v.Texto("COMPLEMENTO") == "T";
    if (complementar && QryNFeItens.Eof())
        throw platform::Exception(
            "[AVISO] Nota fiscal complementar sem itens informados, favor verificar o manual de "
            "preenchimento da NFE: https://www.nfe.fazenda.gov.br/portal/listaConteudo.aspx?"
            "tipoConteudo=ndIWeVfvXiI=");
    // The direction that the IPI and PIS/COFINS checks hold each item's situation code against.
    const std::string direcao = v.Inteiro("TIPONOTA") == 0 ? "E" : "S";
    int nItem = 0;
    const bool rastreio = qwRastreabilidade;
    // The lookups used per item are prepared once, outside the loop; each item only changes their
    // parameters, then opens and closes them.
    platform::db::Query lotes(DataBase, Transaction);
    lotes.setSql(
        "select LM.NROVENDA, LM.NROITEM_VENDA, LM.NROLOTE, L.LOTE, L.DATA_VALIDADE, L.DATA_FABRICACAO, LM.QTDE "
        "from LOTES_MOV LM left join LOTES L on L.NROLOTE = LM.NROLOTE "
        "where LM.NROVENDA = :NROVENDA and LM.NROITEM_VENDA = :NROITEM");
    auto data = [](const platform::db::Field& f) {
        return f.isNull() ? kDataVazia : platform::combine(f.asDate(), {});
    };
    // Unlike `data`, it also accepts a column that the item select does not have, and gives the
    // empty date for it.
    auto dataItem = [&](const char* c) {
        const auto* f = QryNFeItens.FindField(c);
        return !f || f->IsNull() ? kDataVazia : platform::combine(f->AsDate(), {});
    };
    const bool creditoSN = v.Texto("EXIB_MENS_CREDSN") == "T";
    // Reset because it is a member that grows item by item; the discount total receives it at the
    // end.
    qwDescontoMinimo = 0;
    CarregarInfAdProd();
    platform::db::Query series(DataBase, Transaction);
    series.setSql(
        "select NROSERIE from VENDAS_SERIES where NROVENDA = :NROVENDA and NROITEM = :NROITEM order by NROSERIE");
    const bool medicamentos = qwDadosAux->ModuloDisponivel("Lotes Medicamentos");
    platform::db::Query lotesMed(DataBase, Transaction);
    // A lot the item names but the lot register lacks must stop the note, not vanish from it.
    lotesMed.setSql(
        "select V.NROLOTE_MED, V.QTDE, L.DATAFAB, L.DATAVALIDADE, L.NROLOTE_MED EXITE, "
        "PR.CPRODANVISA, PR.XMOTIVOISENCAO, PR.VPMC from VENDAS_PRODS_LOTESMED V "
        "join VENDAS_PRODS VP on V.NROVENDA = VP.NROVENDA and V.NROITEM = VP.NROITEM "
        "left join PRODUTOS PR on PR.CODPRODUTO = VP.CODPRODUTO "
        "left join LOTE_MEDICAMENTOS L on V.NROLOTE_MED = L.NROLOTE_MED and VP.CODPRODUTO = L.CODPRODUTO "
        "where V.NROVENDA = :NROVENDA and V.NROITEM = :NROITEM order by V.NROLOTE_MED");
    platform::db::Query barrasTrib(DataBase, Transaction);
    barrasTrib.setSql("select CODBARRAS from PRODUTOS_UNCONV where CODPRODUTO = :CODPRODUTO and UN = :UN");
    // Discounts billed per item (the sale's share and the item's own) replace the sale's percentage.
    bool descontosTotais = false;
    // Whether each item's place is its number less one offset (the items in their numbers' order,
    // none skipped): the places are then written without ranking the items again.
    bool seguidos = true;
    // The offset is the item's number minus its reading position. Items 3, 4, 5 give 2, 2, 2, so
    // they are consecutive and each place is the number minus 2. Items 3, 5, 6 give 2, 3, 3, so
    // the offset changes and the places must be ranked instead.
    int deslocamento = 0, lidos = 0;
    TAgregado percCredSN, valIcmsCredSN, percFCP, percFCPST, baseFCP, baseFCPST, impostoAprox;
    for (QryNFeItens.First(); !QryNFeItens.Eof(); QryNFeItens.Next()) {
        const TLinha it(QryNFeItens);
        // One item with a full discount switches the whole note to this mode. It has to be known
        // before the first item is built, or earlier and later items would follow different rules.
        if (it.Numero("VALDESCONTO_TOT") > 0) descontosTotais = true;
        const int d = it.Inteiro("NROITEM") - ++lidos;
        if (lidos == 1) deslocamento = d;
        else if (d != deslocamento) seguidos = false;
        // Rates take the largest value over the items, since adding percentages would mean
        // nothing; bases and amounts are added.
        percCredSN.Maior(QryNFeItens.FindField("PERCCREDSN"));
        valIcmsCredSN.Somar(QryNFeItens.FindField("VALICMSCREDSN"));
        percFCP.Maior(QryNFeItens.FindField("PERCFCP"));
        percFCPST.Maior(QryNFeItens.FindField("PERCFCPST"));
        baseFCP.Somar(QryNFeItens.FindField("BASEFCP"));
        baseFCPST.Somar(QryNFeItens.FindField("BASEFCPST"));
        impostoAprox.Somar(QryNFeItens.FindField("VALIMPOSTO_APROX"));
    }
    // The braces fill the structure by position, so this order has to follow the order of its
    // members.
    qwSomasItens = {percCredSN.Valor(), valIcmsCredSN.Valor(), percFCP.Valor(),     percFCPST.Valor(),
                    baseFCP.Valor(),    baseFCPST.Valor(),     impostoAprox.Valor()};
    // The items' numbers on the DANFE: their places in the note, as the loop below gives them.
    if (lidos > 0) {
        if (seguidos) {
            // One statement renumbers all the items when the offset is constant: with an offset of
            // 2, items 3, 4, 5 get the places 1, 2, 3.
            fQryAux.setSql("update VENDAS_PRODS set NROITEM_DANFE = NROITEM - :D where NROVENDA = :NROVENDA");
            fQryAux.set("D", deslocamento);
        } else {
            fQryAux.setSql(qwSqlNumerarItens);
        }
        fQryAux.set("NROVENDA", v.Inteiro("NROVENDA"));
        fQryAux.execute();
    }
    // Only one of the two grows, according to the discount mode. The percentage sum serves to find
    // the rounding difference after the loop.
    Currency somaDescontosTotais, somaDescontosPerc;
    for (QryNFeItens.First(); !QryNFeItens.Eof(); QryNFeItens.Next()) {
        TLinha it(QryNFeItens);
        TDetCollectionItem& det = n.Det.New();
        TProd& p = det.Prod;
        // The layout number counts from 1 without gaps, whatever the item's number in the sale.
        // The error messages below quote NROITEM, the sale's own number, which can differ from it.
        p.nItem = ++nItem;
        if (nItem == 1) qwNatOpItem = it.Texto("NATOPERPROD");
        // Adds up the ICMS of those items that have a PIS rate.
        if (it.Numero("PERCPIS") > 0) qwIcmsComPis += it.Numero("VALICMSPROD");
        // The internal code is used only with the module and when the item has one; otherwise the
        // product code goes out.
        p.cProd = interno && !it.Texto("CODINTERNO").empty() ? it.Texto("CODINTERNO") : it.Texto("CODPRODUTO");
        if (v.Texto("ENV_CBENEF") == "T") p.cBenef = it.Texto("COD_BENEF_FISCAL");
        p.xProd = !it.Texto("DESCRICAOCLIENTE").empty() ? it.Texto("DESCRICAOCLIENTE") : it.Texto("DESCRICAOPROD");
        // The item's serial numbers: in the description or in the item text, as the installation prints them.
        std::string nrosSerie;
        if (serieNaDescricao || seriesNoTexto) {
            // Builds one list such as "A1, A2", in serial order. The query is skipped when neither
            // setting prints the serials.
            series.set("NROVENDA", it.Inteiro("NROVENDA")).set("NROITEM", it.Inteiro("NROITEM"));
            for (series.open(); !series.eof(); series.next())
                if (!series.field("NROSERIE").isNull())
                    nrosSerie += (nrosSerie.empty() ? "" : ", ") + series.field("NROSERIE").asString();
            series.close();
        }
        if (serieNaDescricao && !nrosSerie.empty()) p.xProd += " L: " + nrosSerie;
        std::string infAdProd;
        if (emergencia) {
            // Hazardous goods travel under their UN identification; the description goes to the item text.
            const std::string perigo = TextoProdutoPerigoso(it.Texto("CODPRODUTO"));
            if (!perigo.empty()) {
                infAdProd = p.xProd;
                p.xProd = perigo;
            }
        }
        // Both units start out equal. The original unit may then replace the commercial one, and a
        // registered taxable unit may replace the other further down.
        p.uCom = p.uTrib = it.Texto("UNIDADEPROD");
        if (unidadeOriginal && !it.Texto("UN").empty()) p.uCom = it.Texto("UN");
        p.nFCI = it.Texto("NROFICHA");
        // A product without an NCM goes out with eight zeros rather than an empty code.
        p.NCM = it.Texto("COD_NCM").empty() ? "00000000" : quenzo::SomenteNumeros(it.Texto("COD_NCM"));
        p.EXTIPI = platform::text::trim(it.Texto("EXTIPI"));
        p.CEST = quenzo::SomenteNumeros(it.Texto("CEST"));
        p.qCom = p.qTrib = it.Valor("QTDEPROD", 4);
        // Sold below the minimum price: billed at the minimum, the difference as the item's discount.
        if (precoMinimo && it.Numero("PRECO_S_DESC") > 0 && it.Numero("PRECOPROD") < it.Numero("PRECO_S_DESC")) {
            // With a minimum of 10.00, a sale price of 9.00 and a quantity of 3, the item is
            // billed at 10.00 a unit and 30.00 in all.
            p.vUnCom = quenzo::ArredondarABNT(10, it.Numero("PRECO_S_DESC"));
            // Kept apart from the percentage shares: in percentage mode it is added to the note's
            // discount after the rounding has been settled, so it does not upset that comparison.
            qwDescontoMinimo += it.Numero("VALDESCONTO");
            // The price is rounded to 4 places and the quantity to 6 before multiplying, and the
            // product to 2. The stated unit price keeps 10 places.
            p.vProd =
                Currency::fromDouble(quenzo::ArredondarABNT(2, quenzo::ArredondarABNT(4, it.Numero("PRECO_S_DESC")) *
                                                                   quenzo::ArredondarABNT(6, it.Numero("QTDEPROD"))));
        } else {
            p.vUnCom = quenzo::ArredondarABNT(10, it.Numero("PRECOPROD"));
            p.vProd = it.Valor("TOTALPROD", 2);
        }
        p.vUnTrib = p.vUnCom;
        const std::string unTrib = it.Texto("UN_TRIB");
        if (!unTrib.empty()) {
            p.uTrib = unTrib;
            p.qTrib = it.Valor("QTDE_TRIB", 4);
            // The unit price is derived from the item's value, so that quantity times price leads
            // back to it: 120.00 over 48 taxable units gives 2.50. Setting it to zero first covers
            // a quantity of zero, where the division must not run.
            p.vUnTrib = 0;
            if (p.qTrib.toDouble() > 0) p.vUnTrib = quenzo::ArredondarABNT(10, p.vProd.toDouble() / p.qTrib.toDouble());
        }
        // An item is left out of the note's total only with the separation module and an explicit
        // "F"; a blank value still adds up.
        p.IndTot = separar && it.Texto("BASEPRODS") == "F" ? TpcnIndicadorTotal::itNaoSomaTotalNFe
                                                           : TpcnIndicadorTotal::itSomaTotalNFe;
        // In this mode VALDESCONTO_TOT is the item's whole discount, so neither the percentage nor
        // VALDESCONTO is added to it.
        if (descontosTotais) {
            p.vDesc = it.Valor("VALDESCONTO_TOT", 2);
            somaDescontosTotais += p.vDesc;
        } else {
            // The item's share of the sale's percentage: 5% of 200.00 gives 10.00. Each share is
            // rounded on its own, which is where the cents settled after the loop come from.
            const Currency desconto = Currency::fromDouble(
                quenzo::ArredondarABNT(2, v.Numero("PERCDESCONTO") * it.Numero("TOTALPROD") / 100.0));
            // Only the share enters the sum, without the item's own discount, because the sum is
            // later compared with the discount of the sale.
            somaDescontosPerc += desconto;
            p.vDesc = desconto + it.Valor("VALDESCONTO", 2);
        }
        p.vOutro = it.Valor("VALDESPOUTRAS", 2);
        p.vFrete = it.Valor("VALORFRETE", 2);
        p.vSeg = it.Valor("VALORSEGURO", 2);
        p.cEAN = p.cEANTrib = "SEM GTIN";
        if (refFabricante && it.Texto("SEM_GTIN") != "T") {
            // The bar code of the unit sold; the taxable unit's own when it is another unit.
            const std::string fator = fatorConversao ? it.Texto("CODBARRAS_FATOR") : std::string();
            // The conversion factor's bar code is preferred when that module is on and the code is
            // filled; the product's own follows.
            p.cEAN = !fator.empty() ? fator : it.Texto("CODBARRAS_PROD");
            p.cEANTrib = p.cEAN;
            if (!unTrib.empty() && unTrib != it.Texto("UNIDADEPROD") && fatorConversao) {
                // The taxable unit needs its own bar code only when it differs from the unit sold.
                // When none is registered the text is left empty, and `gtin` turns it into "SEM
                // GTIN".
                barrasTrib.set("CODPRODUTO", it.Inteiro("CODPRODUTO")).set("UN", unTrib);
                barrasTrib.open();
                p.cEANTrib = barrasTrib.eof() || barrasTrib.field("CODBARRAS").isNull()
                                 ? std::string()
                                 : barrasTrib.field("CODBARRAS").asString();
                barrasTrib.close();
            }
            // The length decides: 8, 12, 13 or 14 characters pass, and anything else, an empty
            // text included, becomes "SEM GTIN".
            auto gtin = [](const std::string& c) {
                return c.size() == 8 || c.size() == 12 || c.size() == 13 || c.size() == 14 ? c
                                                                                           : std::string("SEM GTIN");
            };
            p.cEAN = gtin(p.cEAN);
            p.cEANTrib = gtin(p.cEANTrib);
        }
        // Fuel.
        if (!it.Texto("CODANP").empty()) {
            TComb& comb = p.comb;
            // The leading "0" lets the conversion work on a code without digits, which then gives
            // 0; std::stod would throw on an empty text. It does not change a real code.
            comb.cProdANP =
                static_cast<int32_t>(std::trunc(std::stod("0" + quenzo::SomenteNumeros(it.Texto("CODANP")))));
            comb.descANP = it.Texto("DESCANP");
            comb.pGLP = it.Valor("PERC_GLP", 4);
            comb.pGNn = it.Valor("PERC_GNN", 4);
            comb.pGNi = it.Valor("PERC_GNI", 4);
            comb.vPart = it.Valor("VALPARTIDA", 2);
            comb.UFcons = it.Texto("UFCONS");
            comb.CODIF = it.Texto("CODIF");
            comb.qTemp = it.Valor("QTEMP", 4);
            comb.CIDE.qBCProd = it.Valor("QBCPROD", 4);
            comb.CIDE.vAliqProd = it.Valor("VALIQPROD", 4);
            comb.CIDE.vCIDE = it.Valor("VCIDE", 2);
            // Monophase fuel: the origin is the state of the last purchase that issued receivables.
            const std::string sit = it.Texto("SITTRIB");
            // Looks at the two characters after the origin, so "061" qualifies. The length is
            // tested first because substr would throw on an empty text.
            if (sit.size() >= 3 && sit.substr(1, 2) == "61") {
                QryAux.close();
                QryAux.setSql(
                    "select first 1 E.UF from COMPRAS C join COMPRAS_PRODS P on C.NROCOMPRA = P.NROCOMPRA "
                    "join NATOPERACAO N on C.CODNATOPER = N.CODNATOPER join TIPOOPERACAO T on N.CODTIPO = T.CODTIPO "
                    "join FORNECEDORES F on F.CODFORNEC = C.CODFORNEC join CIDADES CD on F.CODCIDADE = CD.CODCIDADE "
                    "join ESTADOS E on CD.UF = E.UF where P.CODPRODUTO = :CODPRODUTO and "
                    "coalesce(N.EMITEDUPL, 'F') = 'T' and coalesce(T.TIPODEVOLUCAO, '') not in ('V', 'C') "
                    "order by C.NROCOMPRA desc");
                // The select orders by purchase number descending and takes one row. It leaves out
                // operation types marked as returns. A product without such a purchase gets no
                // origin group.
                QryAux.set("CODPRODUTO", it.Inteiro("CODPRODUTO"));
                QryAux.open();
                if (!QryAux.eof()) {
                    TorigCombCollectionItem& o = comb.origComb.New();
                    const char d = sit[0];
                    // The first character of the situation is the goods' origin: 1, 2, 6 and 7
                    // mark the fuel as imported, and the others keep the default. The whole
                    // quantity is attributed to the one state found.
                    if (d == '1' || d == '2' || d == '6' || d == '7') o.indImport = TindImport::iiImportado;
                    o.cUFOrig = UFToCodigoUF(QryAux.field("UF").asString());
                    o.pOrig = Currency::fromDouble(100);
                }
                // Closed here because the tax checks further down, in this same pass, receive
                // QryAux for their own use.
                QryAux.close();
            }
        }

        // Medicines: from layout 4.00 one group with the ANVISA registration and the maximum
        // consumer price, the lots as traceability entries; before it one group per lot.
        if (medicamentos) {
            const bool v400 = n.infNFe.Versao() >= 4.0;
            lotesMed.set("NROVENDA", it.Inteiro("NROVENDA")).set("NROITEM", it.Inteiro("NROITEM"));
            for (lotesMed.open(); !lotesMed.eof(); lotesMed.next()) {
                auto campo = [&](const char* c) {
                    return lotesMed.field(c).isNull() ? std::string() : lotesMed.field(c).asString();
                };
                // EXITE is the lot's key from the register side of a left join, so it is blank
                // exactly when the item's lot has no matching register row for that product.
                if (campo("EXITE").empty())
                    throw platform::Exception("[AVISO] " + campo("NROLOTE_MED") + " não encontrado");
                const std::string anvisa = campo("CPRODANVISA");
                if (v400 && anvisa.empty())
                    throw platform::Exception("[AVISO] Informe o registro ANVISA do produto " + it.Texto("CODPRODUTO"));
                const Currency qtde =
                    Currency::fromDouble(lotesMed.field("QTDE").isNull() ? 0.0 : lotesMed.field("QTDE").asDouble());
                // From 4.00 only the first lot creates the group and later lots find it there; in
                // the older layouts each lot creates one. With two lots that is one group and two
                // traceability entries against two groups and none.
                if (!v400 || p.med.Count() == 0) {
                    TmedCollectionItem& m = p.med.New();
                    m.cProdANVISA = anvisa;
                    // The reason for exemption goes along only when the registration text is
                    // exactly "ISENTO".
                    if (anvisa == "ISENTO") m.xMotivoIsencao = campo("XMOTIVOISENCAO");
                    m.vPMC = Currency::fromDouble(quenzo::ArredondarABNT(
                        2, lotesMed.field("VPMC").isNull() ? 0.0 : lotesMed.field("VPMC").asDouble()));
                    m.nLote = campo("NROLOTE_MED");
                    m.qLote = qtde;
                    m.dFab = data(lotesMed.field("DATAFAB"));
                    m.dVal = data(lotesMed.field("DATAVALIDADE"));
                }
                if (v400) {
                    TRastroCollectionItem& r = p.rastro.New();
                    r.nLote = campo("NROLOTE_MED");
                    r.qLote = qtde;
                    r.dFab = data(lotesMed.field("DATAFAB"));
                    r.dVal = data(lotesMed.field("DATAVALIDADE"));
                }
            }
            lotesMed.close();
        }

        // Import declaration and its addition; the import taxes always.
        if (!it.Texto("NRODOC_IMPORT").empty() || !it.Nulo("DATAREGIS_DI") || !it.Texto("LOCAL_DESEMB").empty() ||
            !it.Texto("UF_DESEMB").empty() || !it.Nulo("DATA_DESEMB_ADU") || !it.Texto("CODEXPORTADOR").empty()) {
            // A single filled field out of the six is enough to write the declaration, always with
            // one addition below it.
            TDICollectionItem& di = p.DI.New();
            di.nDi = it.Texto("NRODOC_IMPORT");
            di.dDi = dataItem("DATAREGIS_DI");
            di.xLocDesemb = it.Texto("LOCAL_DESEMB");
            di.UFDesemb = it.Texto("UF_DESEMB");
            di.dDesemb = dataItem("DATA_DESEMB_ADU");
            di.cExportador = it.Texto("CODEXPORTADOR");
            di.CNPJ = quenzo::SomenteNumeros(v.Texto("CNPJEMITENTE"));
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = it.Inteiro("NRO_ADICAO");
            adi.nSeqAdi = it.Inteiro("NRO_SEQ_ADICAO");
            adi.cFabricante = it.Texto("CODFABRICANTE");
            adi.vDescDI = it.Valor("VALDESCONTO_ADICAO", 2);
            adi.nDraw = it.Texto("NRO_DRAWBACK");
        }
        det.Imposto.II.vBc = it.Valor("BASE_II", 2);
        det.Imposto.II.vDespAdu = it.Valor("VALDESPESAS_ADU", 2);
        det.Imposto.II.vII = it.Valor("VALIMP_IMPORT", 2);
        det.Imposto.II.vIOF = it.Valor("VAL_IOF", 2);
        // The note's import tax is the sum of the items; Montar does not take it from the sale's
        // row.
        n.Total.ICMSTot.vII += it.Valor("VALIMP_IMPORT", 2);

        // Traceability: the lots the item left with.
        if (rastreio) {
            lotes.set("NROVENDA", it.Inteiro("NROVENDA")).set("NROITEM", it.Inteiro("NROITEM"));
            for (lotes.open(); !lotes.eof(); lotes.next()) {
                TRastroCollectionItem& r = p.rastro.New();
                r.nLote = lotes.field("LOTE").isNull() ? std::string() : lotes.field("LOTE").asString();
                r.qLote = Currency::fromDouble(lotes.field("QTDE").isNull() ? 0.0 : lotes.field("QTDE").asDouble());
                r.dFab = data(lotes.field("DATA_FABRICACAO"));
                r.dVal = data(lotes.field("DATA_VALIDADE"));
            }
            lotes.close();
        }

        // The first five characters hold the code with its dot, so a suffix is cut off: "5.102-1"
        // becomes "5102". An item without a code of its own takes the note's.
        p.CFOP = quenzo::SomenteNumeros(it.Texto("CODNATOPERPROD").substr(0, 5));
        if (p.CFOP.empty()) p.CFOP = quenzo::SomenteNumeros(v.Texto("CODNATOPER").substr(0, 5));

        // ICMS: characters 2-4 of the situation are the CST or CSOSN, the first the origin.
        std::string c = it.Texto("SITTRIB");
        // Only a complementary note gets a default: "000" when the item has an ICMS rate and "040"
        // when it has none. On other notes a blank situation is refused just below.
        if (c.empty() && complementar) c = it.Numero("PERCICMSPROD") > 0 ? "000" : "040";
        // The origin and at least two characters of code are needed; this test also covers the
        // reads of c[0] and substr(1) below.
        if (c.size() < 3)
            throw platform::Exception("Informe a Situação Tributária no item " + std::to_string(it.Inteiro("NROITEM")));
        // The length of what follows the origin tells the two tables apart: "060" leaves "60", a
        // CST, and "0102" leaves "102", a CSOSN.
        const std::string cst = c.substr(1);
        TICMS& icms = det.Imposto.ICMS;
        // Stays false when the code is neither two nor three characters long or the converter does
        // not know it, and both cases end in the exception below. Here an unknown code must not
        // fall back to a default, so Codigo is not used.
        bool ok = false;
        if (cst.size() == 2) {
            // Simples Nacional items must use a CSOSN, with 61, the monophase fuel situation, as
            // the one CST let through. The opposite case, a CSOSN from a company outside Simples,
            // is refused in the other branch.
            if (simples && cst != "61")
                throw platform::Exception("Empresa do Simples nacional com situação tributária " + c + " item " +
                                          std::to_string(it.Inteiro("NROITEM")));
            icms.CST = StrToCSTIcms(ok, cst);
            // Fuel whose ST was withheld before: the ST-transfer form of 41 and 60 on an NF-e.
            if (ok && !nfce && !it.Texto("CODANP").empty()) {
                // Applies only to an item with an ANP code on an NF-e; on an NFC-e, or for other
                // goods, 41 and 60 keep their ordinary form.
                if (cst == "41") icms.CST = TpcnCSTIcms::cstRep41;
                else if (cst == "60") icms.CST = TpcnCSTIcms::cstRep60;
            }
        } else if (cst.size() == 3) {
            if (!simples)
                throw platform::Exception("Empresa fora do Simples nacional com CSOSN " + c + " item " +
                                          std::to_string(it.Inteiro("NROITEM")));
            icms.CSOSN = StrToCSOSNIcms(ok, cst);
        }
        if (!ok)
            throw platform::Exception("Informe a Situação Tributária no item " + std::to_string(it.Inteiro("NROITEM")));
        // Digits 1 to 8 pass as the origin; any other character is read as "0".
        const char o = c[0];
        Codigo(icms.orig, StrToOrigemMercadoria, std::string(1, o >= '1' && o <= '8' ? o : '0'));
        icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
        icms.vBC = it.Valor("BASEICMSPROD", 2);
        icms.pICMS = it.Valor("PERCICMSPROD", 2);
        icms.vICMS = it.Valor("VALICMSPROD", 2);
        icms.pRedBC = it.Valor("PERCREDUCAO", 2);
        icms.vICMSOp = it.Valor("VALICMSOPER", 2);
        icms.pDif = it.Valor("PERCDIFERIMENTO", 4);
        icms.vICMSDif = it.Valor("VALICMSDIFER", 2);
        // Without an ST amount the base type is left at the model's default. With a margin of 40
        // and an incise other than 10 and 11 the code is "4".
        if (it.Numero("VALICMS_ST") > 0) {
            // The ST base: a table price (incise 10), a guideline list (11), else the margin when there is one.
            const int inciso = it.Inteiro("CODINCISO");
            const char* mod = inciso == 10 ? "0" : inciso == 11 ? "5" : it.Numero("PERC_ST") > 0 ? "4" : "0";
            Codigo(icms.modBCST, StrToDeterminacaoBaseIcmsST, mod);
        }
        icms.pMVAST = it.Valor("PERC_ST", 2);
        icms.pRedBCST = it.Valor("PERCREDUCAO_ST", 4);
        icms.pICMSST = it.Valor("PERCICMS_ST", 2);
        icms.vBCST = it.Valor("BASEICMS_ST", 2);
        icms.vICMSST = it.Valor("VALICMS_ST", 2);
        icms.vICMSDeson = it.Valor("VALICMS_DESON", 2);
        // Only these reasons are passed on: 1 to 7, 9 and 12. Any other number leaves the reason
        // unset, even if the exempted amount is filled.
        if (const int mot = it.Inteiro("MOT_DES_ICMS"); (mot >= 1 && mot <= 7) || mot == 9 || mot == 12)
            Codigo(icms.motDesICMS, StrToMotivoDesoneracaoICMS, std::to_string(mot));
        // Poverty fund, its retained share (not in Ceara), effective rates and monophase fuel.
        icms.vBCFCP = it.Valor("BASEFCP", 2);
        icms.pFCP = it.Valor("PERCFCP", 2);
        icms.vFCP = it.Valor("VALFCP", 2);
        icms.vBCFCPST = it.Valor("BASEFCPST", 2);
        icms.pFCPST = it.Valor("PERCFCPST", 2);
        icms.vFCPST = it.Valor("VALFCPST", 2);
        if (v.Texto("UFEMITENTE") != "CE") {
            icms.vBCFCPSTRet = it.Valor("BASEFCPSTRET", 2);
            icms.pFCPSTRet = it.Valor("PERCFCPSTRET", 2);
            icms.vFCPSTRet = it.Valor("VALFCPSTRET", 2);
        }
        icms.pRedBCEfet = it.Valor("PERCREDEFET", 4);
        icms.pICMSEfet = it.Valor("PERCICMSEFET", 4);
        icms.vBCEfet = it.Valor("BASEICMSEFET", 2);
        icms.vICMSEfet = it.Valor("VALICMSEFET", 2);
        icms.qBCMonoRet = it.Valor("QBCMONORET", 2);
        icms.adRemICMSRet = it.Valor("ADREMICMSRET", 4);
        icms.vICMSMonoRet = it.Valor("VICMSMONORET", 2);
        // ICMS shared with the destination state (sales to consumers of other states).
        TICMSUFDest& uf = det.Imposto.ICMSUFDest;
        uf.vBCUFDest = it.Valor("BASEICMS_UFDEST", 2);
        uf.vBCFCPUFDest = it.Valor("BASEFCPUFDEST", 2);
        uf.pFCPUFDest = it.Valor("PERCFCP_UFDEST", 2);
        uf.pICMSUFDest = it.Valor("PERCICMS_UFDEST", 2);
        uf.pICMSInter = it.Valor("PERCICMS_INTER", 2);
        uf.pICMSInterPart = it.Valor("PERCICMS_INTERPART", 2);
        uf.vFCPUFDest = it.Valor("VALFCP_UFDEST", 2);
        uf.vICMSUFDest = it.Valor("VALICMS_UFDEST", 2);
        uf.vICMSUFRemet = it.Valor("VALICMS_UFREMET", 2);
        icms.pCredSN = it.Valor("PERCCREDSN", 4);
        icms.vCredICMSSN = it.Valor("VALICMSCREDSN", 2);
        // ST withheld earlier in the chain; the destination state's share is not computed here.
        icms.vBCSTRet = it.Valor("BASESTRET", 2);
        icms.vICMSSTRet = it.Valor("VALICMSSTRET", 2);
        icms.pST = it.Valor("PERCST_RET", 4);
        icms.vICMSSubstituto = it.Valor("VALICMSSUBSTITUTO", 2);
        icms.vBCSTDest = Currency{};
        icms.vICMSSTDest = Currency{};

        // IPI (NF-e only), PIS and COFINS.
        if (!nfce) {
            // A company that requires IPI codes gets the item's own, checked against the note's direction.
            det.Imposto.IPI.cEnq = "999";
            // The item's code is validated and then written, and its own framing code replaces the
            // "999" set above when it has one. Without the obligation the code is inferred from
            // the amount in the other branch.
            if (v.Texto("OBRIGARIPI") == "T") {
                billing::ValidarSituacaoIPI(v.Inteiro("CODEMPRESA"), it.Inteiro("NROITEM"), it.Texto("CSTIPI"), direcao,
                                            QryAux);
                Codigo(det.Imposto.IPI.CST, StrToCstIpi, it.Texto("CSTIPI"));
                if (!it.Texto("ENQ_IPI").empty()) det.Imposto.IPI.cEnq = it.Texto("ENQ_IPI");
            } else {
                // "50" when IPI was charged and "99" when it was not.
                Codigo(det.Imposto.IPI.CST, StrToCstIpi, it.Numero("VALIPIPROD") > 0 ? "50" : "99");
            }
            // A return of goods hands back the IPI the supplier charged, in a group of its own.
            if (v.Texto("ENV_VALIPIDEVOL") == "T") {
                // With returned IPI the ordinary base, rate and amount stay empty. Filling both
                // would count the tax in two places, while the totals hold it in one.
                det.vIPIDevol = it.Valor("VALIPI_DEVOL", 2);
                det.pDevol = it.Valor("PERCIPI_DEVOL", 2);
            } else {
                det.Imposto.IPI.vBC = it.Valor("BASEIPIPROD", 2);
                det.Imposto.IPI.pIPI = it.Valor("PERCIPIPROD", 2);
                det.Imposto.IPI.vIPI = it.Valor("VALIPIPROD", 2);
            }
        }
        // The pair of codes is checked together, against the direction and the document type,
        // before either is written. Each tax then gets both its percentage base and its quantity
        // base from the item.
        if (v.Texto("OBRIGARPISCOFINS") == "T") {
            billing::ValidarSituacaoPISCOFINS(v.Inteiro("CODEMPRESA"), it.Inteiro("NROITEM"), it.Texto("CSTPIS"),
                                              it.Texto("CSTCOFINS"), direcao, QryAux, v.Texto("TIPODOC"));
            Codigo(det.Imposto.PIS.CST, StrToCstPis, it.Texto("CSTPIS"));
            det.Imposto.PIS.vBC = it.Valor("BASEPIS", 2);
            det.Imposto.PIS.pPIS = it.Valor("PERCPIS", 4);
            det.Imposto.PIS.vPIS = it.Valor("VALPIS", 2);
            det.Imposto.PIS.qBCProd = it.Valor("QTDEBASEPIS", 4);
            det.Imposto.PIS.vAliqProd = it.Valor("VALPERCPIS", 4);
            Codigo(det.Imposto.COFINS.CST, StrToCstCofins, it.Texto("CSTCOFINS"));
            det.Imposto.COFINS.vBC = it.Valor("BASECOFINS", 2);
            det.Imposto.COFINS.pCOFINS = it.Valor("PERCCOFINS", 4);
            det.Imposto.COFINS.vCOFINS = it.Valor("VALCOFINS", 2);
            det.Imposto.COFINS.qBCProd = it.Valor("QTDEBASECOFINS", 4);
            det.Imposto.COFINS.vAliqProd = it.Valor("VALPERCCOFINS", 4);
        } else {
            // A company without the obligation sends "07" for both taxes and leaves their amounts
            // at the defaults.
            Codigo(det.Imposto.PIS.CST, StrToCstPis, "07");
            Codigo(det.Imposto.COFINS.CST, StrToCstCofins, "07");
        }
        if (it.Numero("VALIMPOSTO_APROX") > 0) det.Imposto.vTotTrib = it.Valor("VALIMPOSTO_APROX", 2);
        // Item text: what the description gave way to, the serial numbers or the order's extra text,
        // the tax details, the Simples credit, the import-content sheet, the customer's order.
        if (!seriesNoTexto) {
            // Where serial numbers do not go to the text, the item shows either its extra
            // description or the auxiliary quantity. Where they do, the serials come first,
            // followed by the extra description and the product's remark, each on its own line
            // when present.
            if (!quantidadeAux) infAdProd += " " + it.Texto("DESC_ADIC");
            else
                infAdProd += " [*DT_PRD*]Qtde_Aux=" +
                             platform::formatFloat("0.##########", quenzo::ArredondarABNT(2, it.Numero("QTDEAUX")));
        } else {
            infAdProd += nrosSerie;
            if (!it.Texto("DESC_ADIC").empty()) infAdProd += "\r\n" + it.Texto("DESC_ADIC");
            if (!it.Texto("OBS_PRODUTO").empty()) infAdProd += "\r\n" + it.Texto("OBS_PRODUTO");
        }
        infAdProd += TextoInfAdProd(v.Texto("UFEMITENTE"));
        // Needs both the sale's setting and a credit rate on the item, so an item without credit
        // gets no empty line about it.
        if (creditoSN && it.Numero("PERCCREDSN") > 0)
            infAdProd += "\r\nCREDITO SN: " + platform::formatFloat("0.########%", it.Numero("PERCCREDSN")) + " - " +
                         platform::formatFloat("R$ #,##0.00", it.Numero("VALICMSCREDSN"));
        if (!it.Texto("NROFICHA").empty())
            infAdProd += "\r\nFCI Nº. " + it.Texto("NROFICHA") + ", Resolucao do Senado Federal 13/2012.";
        if (pedidoNoItem) {
            if (!it.Texto("OC_CLIENTE").empty()) infAdProd += " OC:" + it.Texto("OC_CLIENTE");
            if (!it.Texto("NROPED_CLIENTE").empty()) infAdProd += " " + it.Texto("NROPED_CLIENTE");
        }
        // The pieces above are added with a leading space or line break without asking whether
        // anything precedes them; trimming removes the one left at the start.
        det.infAdProd = platform::text::trim(infAdProd);
        if (!it.Texto("NROPED_NFE").empty() && !nfce) {
            p.xPed = it.Texto("NROPED_NFE");
            // The item number given for this order is preferred, with NITEMPED as the fallback.
            p.nItemPed = !it.Texto("NROITEMPED_NFE").empty() ? it.Texto("NROITEMPED_NFE") : it.Texto("NITEMPED");
        }
    }
    QryNFeItens.Close();
    // The sale's remark is attached to the last item's text, after a carriage return. Without
    // items there is nowhere to put it, so the count is tested first.
    if (n.Det.Count() > 0 && !v.Texto("OBS").empty())
        n.Det[n.Det.Count() - 1].infAdProd =
            platform::text::trim(n.Det[n.Det.Count() - 1].infAdProd + "\r" + v.Texto("OBS"));
    if (qwSomasItens.ImpostoAprox > 0)
        n.Total.ICMSTot.vTotTrib = Currency::fromDouble(quenzo::ArredondarABNT(2, qwSomasItens.ImpostoAprox));
    TICMSTot& tot = n.Total.ICMSTot;
    if (descontosTotais) {
        // Replaces the billed discount with the sum of what the items carry, so the total and the
        // items agree to the cent.
        tot.vDesc = somaDescontosTotais;
    } else {
        // The rounding of the percentage shares goes to the last item that can take it.
        if (somaDescontosPerc != tot.vDesc)
            for (int i = n.Det.Count() - 1; i >= 0; --i) {
                // Three shares of 3.33 against a discount of 10.00 leave 0.01, and the last item
                // goes to 3.34. When the shares exceed the discount the difference is negative; an
                // item it would push below zero is passed over and the one before it is tried.
                const Currency ajustado = n.Det[i].Prod.vDesc + tot.vDesc - somaDescontosPerc;
                if (ajustado >= Currency{}) {
                    n.Det[i].Prod.vDesc = ajustado;
                    break;
                }
            }
        // Added only after the comparison above, because the shares were measured against the
        // sale's discount without this part.
        tot.vDesc += Currency::fromDouble(quenzo::ArredondarABNT(2, qwDescontoMinimo));
    }
}

// Writes the payment entries and then the invoice with its instalments. It runs after Montar,
// using the model, the totals and the cards gathered there. It also reads the note's number and
// issue date, which Montar's own steps do not assign, so both must be set before the call.
void TNFEEletronicaAux::MontarPagamentoECobranca(NotaFiscal& nota) {
    TLinha v(*QryNFE);
    TNFe& n = nota.NFe();
    const bool nfce = n.Ide.modelo == 65;
    const bool proporcional = qwDadosAux->EmpresaSelecionada("PerfilParcelaProporcional");
    const bool despesa = qwDadosAux->EmpresaSelecionada("PerfilDespesaBancaria");
    const bool abatimento = qwDadosAux->EmpresaSelecionada("PerfilAbatimentoParcela");
    // A value of the receivables scaled to the sale when its instalments were computed on another base.
    const double baseParcelas = v.Numero("BASEPARC");
    // With the profile on, a receivable of 50.00 computed on a base of 200.00 becomes 55.00 in a
    // sale of 220.00. With the profile off or a base of zero the value is only rounded, which also
    // avoids a division by zero.
    auto proporcionalAVenda = [&](double valor) {
        const double r = proporcional && baseParcelas > 0 ? valor / baseParcelas * v.Numero("VALTOTAL") : valor;
        return Currency::fromDouble(quenzo::ArredondarABNT(2, r));
    };
    // The group is rebuilt from scratch, so a second call does not pile up entries.
    n.pag.Clear();
    platform::db::Query pag(DataBase, Transaction);
    // Gives one row per collector, however many receivables it has. Each counts at its original
    // value, or at its current value when the original is not above zero, less its discount. With
    // the profile the bank charge is taken off too, and it is also summed apart so that it can be
    // given back later. The inner join drops receivables without a collector.
    pag.setSql(std::string("select P.CODPORTADOR, P.DESCRICAO PORTADOR, P.CNPJ_PAGTO, "
                           "sum(iif(coalesce(CR.VALORORIGINAL, 0) > 0, CR.VALORORIGINAL, CR.VALOR) - "
                           "coalesce(CR.VALORDESCONTO, 0)") +
               (despesa ? " - coalesce(CR.VALDESPESA_BANCO, 0)" : "") +
               ") VALTOTAL, sum(CR.VALORTROCO) VALORTROCO, sum(coalesce(CR.VALDESPESA_BANCO, 0)) DESPESA "
               "from CONTASRECEBER CR "
               "join PORTADORES P on P.CODPORTADOR = CR.CODPORTADOR "
               "where CR.NROVENDA = :NROVENDA group by 1, 2, 3 order by 2");
    pag.set("NROVENDA", v.Inteiro("NROVENDA"));
    pag.open();
    // A sale without receivables states "90" with a value of zero. The loop below then does not
    // run, and `despesas` stays empty.
    if (pag.eof()) {
        TpagCollectionItem& p = n.pag.New();
        Codigo(p.tPag, StrToFormaPagamento, "90");
        p.vPag = Currency{};
    }
    // Runs parallel to n.pag: index i here is entry i there. This holds because each pass of the
    // loop adds one element to both, and the "90" entry above exists only when the loop adds none.
    std::vector<Currency> despesas;  // the bank charges taken off each entry
    for (; !pag.eof(); pag.next()) {
        // FormaPagamento and the searches below compare with upper-case words without accents, so
        // "Cartão Crédito" has to become "CARTAO CREDITO" first.
        const std::string nome = platform::text::upper(quenzo::RemoverAcentos(pag.field("PORTADOR").asString()));
        TpagCollectionItem& p = n.pag.New();
        despesas.push_back(despesa ? proporcionalAVenda(pag.field("DESPESA").asDouble()) : Currency{});
        const TFormaPagto forma = FormaPagamento(nome);
        Codigo(p.tPag, StrToFormaPagamento, forma.codigo);
        if (forma.codigo == "99") p.xPag = nome;
        // A card starts as not integrated; the TEF transaction found below may replace this.
        if (forma.cartao) Codigo(p.tpIntegra, StrToTpIntegra, "2");
        // Cash is marked as paid at once, and cheques, cards, credit, vouchers and bank slips as
        // deferred. Other forms, such as PIX, leave the indicator unset unless their name contains
        // one of these words.
        if (nome.find("DINHEIRO") != std::string::npos) p.indPag = TpcnIndicadorPagamento::ipVista;
        else if (nome.find("CHEQUE") != std::string::npos || nome.find("CARTAO") != std::string::npos ||
                 nome.find("CREDITO") != std::string::npos || nome.find("VALE") != std::string::npos ||
                 nome.find("BOLETO") != std::string::npos)
            p.indPag = TpcnIndicadorPagamento::ipPrazo;
        p.CNPJ = CNPJPagamento(v, pag);
        // The collector's first approved card transaction, when there is one.
        const auto cartao = std::find_if(qwCartoesTEF.begin(), qwCartoesTEF.end(), [&](const TCartaoTEF& c) {
            return c.CodPortador == pag.field("CODPORTADOR").asInt();
        });
        // The card's own data take precedence: its CNPJ replaces the one set just above, and its
        // integration code replaces the "2" of a plain card. LerCartaoTEF has already refused an
        // integrated card without these data.
        if (cartao != qwCartoesTEF.end()) {
            Codigo(p.tpIntegra, StrToTpIntegra, cartao->tpIntegra);
            p.CNPJ = cartao->CNPJ;
            Codigo(p.tBand, StrToBandeiraCartao, cartao->tBand);
            p.cAut = cartao->cAut;
        }
        const Currency troco = Currency::fromDouble(quenzo::ArredondarABNT(2, pag.field("VALORTROCO").asDouble()));
        // The change is added because the entry states what the customer handed over: a receivable
        // of 95.00 with 5.00 of change is a payment of 100.00.
        p.vPag = proporcionalAVenda(pag.field("VALTOTAL").asDouble()) + troco;
        n.pag.vTroco = troco;
    }
    pag.close();
    // The authority refuses payments that add up to less than the note: the charges are taken off
    // only down to its value, each entry taking back its own first.
    Currency pago;
    // Added up after all the entries are written, since the shortfall belongs to the whole note
    // and not to one entry.
    for (const TpagCollectionItem& p : n.pag) pago += p.vPag;
    Currency falta = n.Total.ICMSTot.vNF - pago;
    // For a note of 100.00 with entries of 57.00 and 38.00, after charges of 3.00 and 2.00, the
    // shortfall is 5.00: the first takes back 3.00 and the second 2.00. With a shortfall of 4.00
    // the second would take only 1.00. No entry gets back more than its own charge, and nothing
    // changes when the payments already cover the note.
    for (std::size_t i = 0; i < despesas.size() && falta > Currency{}; ++i) {
        const Currency devolvida = std::min(falta, despesas[i]);
        n.pag[static_cast<int>(i)].vPag += devolvida;
        falta -= devolvida;
    }

    // A return of a purchase pays nothing.
    if (v.Texto("TIPODEVOLUCAO") == "C") {
        // Discards the entries built above, together with the change, and leaves the single entry
        // "90" with a value of zero.
        n.pag.Clear();
        n.pag.vTroco = Currency{};
        TpagCollectionItem& p = n.pag.New();
        Codigo(p.tPag, StrToFormaPagamento, "90");
        p.vPag = Currency{};
    }

    // Billing: never on an NFC-e; with the profile, only for a sale whose yield says so.
    n.Cobr.Dup.Clear();
    n.Cobr.Fat = TFat{};
    // The billing group was cleared just before, so leaving here sends the note without an invoice
    // or instalments.
    if (nfce || (qwDadosAux->EmpresaSelecionada("PerfilCobrancaRendimento") && v.Inteiro("RENDIMENTO") != 1)) return;
    // The invoice takes the note's number, padded to six digits: 123 becomes "000123".
    n.Cobr.Fat.nFat = platform::formatFloat("000000", n.Ide.nNF);
    n.Cobr.Fat.vOrig = v.Valor("VALTOTAL", 2);
    n.Cobr.Fat.vDesc = Currency{};
    QryCRec.Close();
    QryCRec.Set("NROVENDA", v.Inteiro("NROVENDA")).Open();
    // The abatements are added up in a pass of their own because the net value, set before the
    // instalments are built, depends on them.
    double abat = 0;
    for (QryCRec.First(); !QryCRec.Eof(); QryCRec.Next()) abat += TLinha(QryCRec).Numero("VALDESCONTOABAT");
    // The net value is what the instalments must add up to. When they are scaled to the sale or
    // shown before abatement, that is the full total; otherwise a total of 1000.00 with 50.00 of
    // abatements gives 950.00.
    n.Cobr.Fat.vLiq = proporcional || abatimento ? n.Cobr.Fat.vOrig : proporcionalAVenda(v.Numero("VALTOTAL") - abat);
    Currency soma;
    int i = 0;
    platform::db::Query renumerar(DataBase, Transaction);
    renumerar.setSql("update CONTASRECEBER set NROPARC = :NROPARC where NROLANCTO = :NROLANCTO");
    for (QryCRec.First(); !QryCRec.Eof(); QryCRec.Next()) {
        TLinha cr(QryCRec);
        TDupCollectionItem& d = n.Cobr.Dup.New();
        ++i;
        d.nDup = platform::formatFloat("000", i);
        const platform::Date venc = QryCRec.FieldByName("DATAVENCTO").AsDate();
        // An instalment that fell due before the issue date is stated as due on that date. This
        // needs the note's issue date to be set already.
        const platform::Date emissao = platform::dateOf(n.Ide.dEmi);
        d.dVenc = platform::combine(venc < emissao ? emissao : venc, {});
        if (abatimento) {
            // The instalment before its abatement; the abatement goes in the taxpayer's text.
            const double original = cr.Numero("VALORORIGINAL");
            d.vDup = proporcionalAVenda(original > 0 ? original : cr.Numero("VALOR"));
        } else {
            // The instalment goes at its current value, less the bank charge with that profile,
            // and the abatements appear as the invoice's discount. In the other branch the
            // invoice's discount stays at zero.
            d.vDup = proporcionalAVenda(cr.Numero("VALOR") - (despesa ? cr.Numero("VALDESPESA_BANCO") : 0.0));
            n.Cobr.Fat.vDesc = Currency::fromDouble(quenzo::ArredondarABNT(2, abat));
        }
        soma += d.vDup;
        const int32_t lancto = QryCRec.FieldByName("NROLANCTO").AsInteger();
        // Only an instalment numbered otherwise is written: the numbering above already holds the rows.
        if (lancto > 0 && (cr.Nulo("NROPARC") || cr.Inteiro("NROPARC") != i))
            renumerar.set("NROPARC", i).set("NROLANCTO", lancto).execute();
    }
    QryCRec.Close();
    // Rounding each instalment can miss the net value: three of 33.33 make 99.99 against 100.00,
    // so the first becomes 33.34. The whole difference goes to the first one, whatever its cause.
    if (i > 0 && soma != n.Cobr.Fat.vLiq) n.Cobr.Dup[0].vDup += n.Cobr.Fat.vLiq - soma;
    // Without instalments the invoice filled above is withdrawn, so the note does not state an
    // invoice that has none.
    if (i == 0) n.Cobr.Fat = TFat{};
}

}  // namespace documents
