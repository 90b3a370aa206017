// The stand-in authority's business rules: each published sample passes them, and each rule refuses,
// with its code and text, a sample broken for it.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "RegrasSefaz.h"
#include "platform/core/File.h"

using namespace nfetest;

namespace {

// The macro is wrapped in a std::string first so that + joins text instead of working on a raw
// literal. The regexes in Casos() run on this text, not on a parsed tree, so a change in a
// sample's values or spacing can stop a pattern from matching.
std::string Amostra(const std::string& nome) {
    return platform::readRegularFile(std::string(ERP_SHARED_REF) + "/nfe-samples/" + nome).bytes;
}

const std::string kNFe = "nfe-55-layout4.xml";
const std::string kNFCe = "nfce-65-qrcode.xml";

// Runs the whole table over a one-note text. The reception time is the real clock, so the 2018
// dates of the samples lie in the past and the 2099 dates put in by Casos() lie in the future.
std::optional<RecusaSefaz> Aplicar(const std::string& xml) {
    TLoteSefaz lote(xml);
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and this
    // function has one to return.
    EXPECT_TRUE(lote.Lido());
    // The nodes hold plain pointers while the batch owns the parsed document, so they must not be
    // used once lote is gone. The refusal returned below carries its own text and may leave the
    // function.
    const auto notas = lote.Notas();
    EXPECT_EQ(notas.size(), 1u);
    // The count check above does not stop the run, so this guard keeps front() off an empty
    // vector. The code -1 matches no case, so authorised and refusing cases both fail on it.
    if (notas.size() != 1) return RecusaSefaz{-1, "sem nota"};
    return AplicarRegrasSefaz(TNotaSefaz(notas.front(), std::chrono::system_clock::now()));
}

struct Caso {
    const char* nome;
    std::string amostra;
    // Applied in order, each on the result of the one before, and to all matches in the text. One
    // swap may not be enough: indIEDest 9 alone breaks 696 and CFOP 7101 alone breaks 731, so the
    // authorised export to a non-taxpayer changes indIEDest, CFOP and idDest together.
    std::vector<std::pair<std::string, std::string>> trocas;  // regex, replacement
    int cStat;                                                // 0: authorised
    // The full text, with the item suffix when the rule names one. For example, changing the NCM
    // 84821090 of the NFC-e sample must give "[nItem:2]", which also proves that the rule reports
    // the item that broke it and not simply the first.
    std::string xMotivo;
};

// Built on the first call and shared afterwards. The rows copy kNFe and kNFCe, which are defined
// above in the same file and so are initialised by then.
const std::vector<Caso>& Casos() {
    static const std::vector<Caso> casos{
        {"emissao no futuro",
         kNFe,
         {{"<dhEmi>2018-09-25T00:00:00-03:00", "<dhEmi>2099-09-25T00:00:00-03:00"}},
         703,
         "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"},
        {"contingencia no futuro",
         kNFCe,
         {{"<dhCont>2018-10-01T14:54:34-04:00", "<dhCont>2099-10-01T14:54:34-04:00"}},
         558,
         "Rejeição: Data de entrada em contingência posterior a data de recebimento"},
        {"QR-Code no servidor dos web services",
         kNFCe,
         {{"hnfe\\.sefaz\\.ba\\.gov\\.br/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso\\.aspx",
           "127.0.0.1:8443/nfce/qrcode"}},
         395,
         "Rejeição: Endereço do site da UF da Consulta via QR-Code diverge do previsto"},
        {"QR-Code publicado por https", kNFCe, {{"<qrCode>http://", "<qrCode>https://"}}, 0, ""},
        {"consulta por chave no servidor dos web services",
         kNFCe,
         {{"<urlChave>[^<]*", "<urlChave>https://127.0.0.1:8443/nfce/consulta"}},
         878,
         "Rejeição: Endereço do site da UF da Consulta por chave de acesso diverge do previsto"},
        {"consulta por chave da producao em homologacao",
         kNFCe,
         {{"<urlChave>[^<]*", "<urlChave>www.sefaz.ba.gov.br/nfce/consulta"}},
         878,
         "Rejeição: Endereço do site da UF da Consulta por chave de acesso diverge do previsto"},
        {"intermediador em venda presencial",
         kNFe,
         {{"<indPres>1</indPres>", "<indPres>1</indPres><indIntermed>0</indIntermed>"}},
         435,
         "Rejeição: Não deve ser informado o Indicador de Intermediador/Marketplace para a presença do comprador "
         "informada"},
        {"venda pela internet sem o indicador",
         kNFe,
         {{"<indPres>1</indPres>", "<indPres>2</indPres>"}},
         434,
         "Rejeição: Não informado o Indicador de Intermediador/Marketplace"},
        {"venda pela internet com o indicador",
         kNFe,
         {{"<indPres>1</indPres>", "<indPres>2</indPres><indIntermed>1</indIntermed>"}},
         0,
         ""},
        {"CFOP de exportacao em operacao interestadual",
         kNFe,
         {{"<CFOP>6101", "<CFOP>7101"}},
         731,
         "Rejeição: CFOP de operação com Exterior e idDest <> 3 [nItem:1]"},
        {"operacao interestadual para o exterior",
         kNFe,
         {{"<UF>SP</UF>", "<UF>EX</UF>"}},
         771,
         "Rejeição: Operação Interestadual e UF de destino com EX"},
        {"operacao interestadual sem documento do destinatario",
         kNFe,
         {{"<CNPJ>58716523000119</CNPJ>", "<idEstrangeiro>AR30712345678</idEstrangeiro>"}},
         721,
         "Rejeição: Operação interestadual deve informar CNPJ ou CPF"},
        {"nao contribuinte fora do consumo final",
         kNFe,
         {{"<indIEDest>1", "<indIEDest>9"}},
         696,
         "Rejeição: Operação com não contribuinte deve indicar operação com consumidor final"},
        {"nao contribuinte no exterior",
         kNFe,
         {{"<indIEDest>1", "<indIEDest>9"}, {"<CFOP>6101", "<CFOP>7101"}, {"<idDest>2", "<idDest>3"}},
         0,
         ""},
        {"contingencia em emissao normal",
         kNFe,
         {{"</verProc>",
           "</verProc><dhCont>2018-10-01T10:00:00-03:00</dhCont><xJust>FALHA NA CONEXAO COM A "
           "SEFAZ</xJust>"}},
         556,
         "Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"},
        {"offline sem justificativa",
         kNFCe,
         {{"<xJust>[^<]*</xJust>", ""}},
         557,
         "Rejeição: A Justificativa de entrada em contingência deve ser informada"},
        {"offline sem entrada em contingencia",
         kNFCe,
         {{"<dhCont>[^<]*</dhCont>\\s*<xJust>[^<]*</xJust>", ""}},
         557,
         "Rejeição: A Justificativa de entrada em contingência deve ser informada"},
        {"exportacao em venda interna",
         kNFe,
         {{"</infNFe>", "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>SANTOS</xLocExporta></exporta></infNFe>"}},
         356,
         "Rejeição: Informado grupo de exportação no item para CFOP que não é de exportação [nItem:1]"},
        {"exportacao com CFOP de exportacao",
         kNFe,
         {{"<CFOP>6101", "<CFOP>7101"},
          {"<idDest>2", "<idDest>3"},
          {"</infNFe>", "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>SANTOS</xLocExporta></exporta></infNFe>"}},
         0,
         ""},
        {"NCM de zeros",
         kNFe,
         {{"<NCM>[0-9]+", "<NCM>00000000"}},
         793,
         "Rejeição: Informado capítulo do NCM inexistente [nItem:1]"},
        {"NCM do capitulo reservado",
         kNFCe,
         {{"<NCM>84821090", "<NCM>77011000"}},
         793,
         "Rejeição: Informado capítulo do NCM inexistente [nItem:2]"},
        {"NCM sem posicao",
         kNFe,
         {{"<NCM>[0-9]+", "<NCM>64001000"}},
         778,
         "Rejeição: Informado NCM inexistente [nItem:1]"},
        {"NFC-e sem pagamento",
         kNFCe,
         {{"<tPag>04", "<tPag>90"}},
         899,
         "Rejeição: Informado incorretamente o campo meio de pagamento"},
        {"NFC-e com pagamentos menores que a nota",
         kNFCe,
         {{"<vPag>150.00", "<vPag>149.99"}},
         865,
         "Rejeição: Total dos pagamentos menor que o total da nota"},
        {"NF-e com pagamentos menores que a nota",
         kNFe,
         {{"<vPag>500.00", "<vPag>400.00"}},
         865,
         "Rejeição: Total dos pagamentos menor que o total da nota"},
        {"NF-e sem pagamento", kNFe, {{"<tPag>01", "<tPag>90"}, {"<vPag>500.00", "<vPag>0.00"}}, 0, ""},
    };
    return casos;
}

}  // namespace

TEST(RegrasSefaz, AmostrasPublicadasPassam) {
    for (const auto& a : {kNFe, kNFCe}) {
        const auto r = Aplicar(Amostra(a));
        // gtest evaluates the streamed message only when the check fails, that is when r holds a
        // refusal, so reading r-> here is valid.
        EXPECT_FALSE(r) << a << ": " << r->cStat << " " << r->xMotivo;
    }
}

TEST(RegrasSefaz, CadaRegraRecusaANotaQueAQuebra) {
    // Collects the codes that were really met, for the comparison with the rule table at the end.
    std::set<int> cobertas;
    for (const auto& c : Casos()) {
        std::string xml = Amostra(c.amostra);
        for (const auto& [de, para] : c.trocas) {
            const std::string antes = xml;
            xml = std::regex_replace(xml, std::regex(de), para);
            // Without this a pattern that no longer matches would leave the sample whole, and a
            // case expecting authorisation would pass without testing anything.
            ASSERT_TRUE(xml != antes) << c.nome << ": " << de;
        }
        const auto r = Aplicar(xml);
        if (c.cStat == 0) {
            EXPECT_FALSE(r) << c.nome << ": " << r->cStat << " " << r->xMotivo;
            continue;
        }
        // Fatal, because the lines below read through r.
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(r->cStat, c.cStat) << c.nome << ": " << r->xMotivo;
        EXPECT_EQ(r->xMotivo, c.xMotivo) << c.nome;
        cobertas.insert(c.cStat);
    }
    // Ties the cases to the table: a new rule whose code has no refusing case fails here. The
    // comparison is by code, not by row, so rows sharing a cStat are satisfied by one case, and
    // several cases, such as the two for 865, count once.
    for (const auto& regra : RegrasSefaz()) EXPECT_TRUE(cobertas.count(regra.cStat)) << "sem caso: " << regra.cStat;
}

TEST(RegrasSefaz, InstanteDoTextoComDeslocamento) {
    using namespace std::chrono;
    // 10:25 at -03:00 and 09:25 at -04:00 are both 13:25 UTC, so the offset must be applied and
    // not just skipped.
    const auto a = InstanteSefaz("2024-03-15T10:25:00-03:00");
    const auto b = InstanteSefaz("2024-03-15T09:25:00-04:00");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // sys_days counts from the epoch in UTC, which makes the expected value independent of the
    // machine's time zone.
    EXPECT_EQ(*a, sys_days(2024y / March / 15) + 13h + 25min);
    // Without an offset the text names no single instant, and a guess at local time is not
    // accepted.
    EXPECT_FALSE(InstanteSefaz("2024-03-15T10:25:00"));
    // The shape is right but February has no day 30; it must be refused, not rolled over into
    // March.
    EXPECT_FALSE(InstanteSefaz("2024-02-30T10:25:00-03:00"));
}
