/*
 * Answers, for one state and one environment, with the two addresses a consumer uses to check an
 * NFC-e: the published pair from a constant table, then whatever the installation's lines replace.
 * The table decides whether the state is known at all. An unknown one leaves before the lines are
 * read, so lines cannot add a state. Each address is replaced on its own: a new QR code address
 * leaves the consultation's as published. Nothing is kept between calls, so the result depends on
 * the arguments alone.
 */
#include "nfe/services/core/EnderecosNFCe.h"

#include "platform/core/Text.h"

namespace nfe {

namespace {

// One row per state. The pointers refer to string literals, which live as long as the program, so
// a row can be read at any time without owning or copying anything.
struct TPublicado {
    const char* uf;
    const char* qrProducao;
    // Consultation addresses are returned exactly as listed, some with a scheme and some without.
    // Making them uniform would change the text a note has to match.
    const char* consultaProducao;
    // The homologation pair is filled in even where a state lists the same addresses for both
    // environments, as AL and RS do, so the lookup needs no fallback from one pair to the other.
    const char* qrHomologacao;
    const char* consultaHomologacao;
};

// The states' list of the NFC-e technical note (QR code and urlChave).
// clang-format off
constexpr TPublicado kPublicados[] = {
    {"AC", "http://www.sefaznet.ac.gov.br/nfce/qrcode", "www.sefaznet.ac.gov.br/nfce/consulta",
           "http://www.hml.sefaznet.ac.gov.br/nfce/qrcode", "www.hml.sefaznet.ac.gov.br/nfce/consulta"},
    {"AL", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta",
           "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta"},
    {"AP", "https://www.sefaz.ap.gov.br/nfce/nfcep.php", "www.sefaz.ap.gov.br/nfce/consulta",
           "https://www.sefaz.ap.gov.br/nfcehml/nfce.php", "www.sefaz.ap.gov.br/nfce/consulta"},
    {"AM", "https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta",
           "https://homnfce.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta"},
    {"BA", "http://nfe.sefaz.ba.gov.br/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx",
           "http://www.sefaz.ba.gov.br/nfce/consulta",
           "http://hnfe.sefaz.ba.gov.br/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx",
           "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
    {"CE", "http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta",
           "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta"},
    {"DF", "http://www.fazenda.df.gov.br/nfce/qrcode", "www.fazenda.df.gov.br/nfce/consulta",
           "http://www.fazenda.df.gov.br/nfce/qrcode", "www.fazenda.df.gov.br/nfce/consulta"},
    {"ES", "http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta",
           "http://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta"},
    {"GO", "https://nfeweb.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "www.sefaz.go.gov.br/nfce/consulta",
           "https://nfewebhomolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "www.sefaz.go.gov.br/nfce/consulta"},
    {"MA", "http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta",
           "http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta"},
    {"MT", "http://www.sefaz.mt.gov.br/nfce/consultanfce", "http://www.sefaz.mt.gov.br/nfce/consultanfce",
           "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"},
    {"MS", "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce/consulta",
           "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce/consulta"},
    {"MG", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
           "https://portalsped.fazenda.mg.gov.br/portalnfce",
           "https://hportalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
           "https://hportalsped.fazenda.mg.gov.br/portalnfce"},
    {"PA", "https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam", "www.sefa.pa.gov.br/nfce/consulta",
           "https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam",
           "www.sefa.pa.gov.br/nfce/consulta"},
    {"PB", "http://www.sefaz.pb.gov.br/nfce", "www.receita.pb.gov.br/nfce/consulta",
           "http://www.sefaz.pb.gov.br/nfcehom", "www.receita.pb.gov.br/nfcehom"},
    {"PR", "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta",
           "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"},
    {"PE", "http://nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta",
           "http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta", "nfcehomolog.sefaz.pe.gov.br/nfce/consulta"},
    {"PI", "http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta",
           "http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta"},
    {"RJ", "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta",
           "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta"},
    {"RN", "http://nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta",
           "http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta"},
    {"RS", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta",
           "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
    {"RO", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta",
           "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta"},
    {"RR", "https://www.sefaz.rr.gov.br/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta",
           "http://200.174.88.103:8080/nfce/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta"},
    {"SC", "https://sat.sef.sc.gov.br/nfce/consulta", "https://sat.sef.sc.gov.br/nfce/consulta",
           "https://hom.sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta"},
    {"SP", "https://www.nfce.fazenda.sp.gov.br/qrcode", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica",
           "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode",
           "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
    {"SE", "http://www.nfce.se.gov.br/nfce/qrcode", "http://www.nfce.se.gov.br/nfce/consulta",
           "http://www.hom.nfe.se.gov.br/nfce/qrcode", "http://www.hom.nfe.se.gov.br/nfce/consulta"},
    {"TO", "http://www.sefaz.to.gov.br/nfce/qrcode", "www.sefaz.to.gov.br/nfce/consulta",
           "http://homologacao.sefaz.to.gov.br/nfce/qrcode", "www.sefaz.to.gov.br/nfce/consulta"},
};
// clang-format on

}  // namespace

// The state is compared exactly as given, so it must come in capitals: "SP" is found, "sp" is not
// and yields two empty addresses.
TEnderecosNFCe EnderecosNFCe(std::string_view uf, std::string_view ambiente,
                             const std::vector<std::string>& substitutos) {
    TEnderecosNFCe r;
    // Only the exact text "P" selects production; whatever else is passed gets the homologation
    // pair.
    const bool producao = ambiente == "P";
    // Each state has one row, so going on after a match changes nothing. Were a state listed
    // twice, the later row would win.
    for (const auto& p : kPublicados)
        if (uf == p.uf) {
            r.QRCode = producao ? p.qrProducao : p.qrHomologacao;
            r.Consulta = producao ? p.consultaProducao : p.consultaHomologacao;
        }
    // Every row has a QR code address, so an empty one here can only mean that no row matched.
    if (r.QRCode.empty()) return r;
    // For "SP" and "H" this gives "SP_H_". Capitals here and in chave below make the keys
    // case-insensitive: "sp_h_qrcode" and "SP_H_QRCode" are the same key.
    const std::string prefixo = platform::text::upper(std::string(uf) + "_" + std::string(ambiente) + "_");
    for (const std::string& linha : substitutos) {
        // Only the first '=' separates key from value, so an address ending in a query such as
        // "?p=1" keeps its own '='.
        const auto igual = linha.find('=');
        // A line without '=' is passed over, not reported.
        if (igual == std::string::npos) continue;
        const std::string chave = platform::text::upper(platform::text::trim(linha.substr(0, igual)));
        const std::string valor = platform::text::trim(linha.substr(igual + 1));
        // An empty value keeps the address found so far: "SP_P_QRCode=" does not blank it.
        if (valor.empty()) continue;
        // There is no early exit: lines apply in order, so of two with the same key the last
        // non-empty one stands. Lines for another state or environment match neither test.
        if (chave == prefixo + "QRCODE") r.QRCode = valor;
        else if (chave == prefixo + "CONSULTA") r.Consulta = valor;
    }
    return r;
}

}  // namespace nfe
