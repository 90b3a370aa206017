/*
 * Writes, as INI text, the table of web-service addresses, with sections by model, state or shared
 * authority, and environment. TabelaServicosEmbutida checks the resource name and hands both
 * setting lists to EscreverTabela, which drives TEscritor: a section is opened, then its lines are
 * appended. States without services of their own get a "Usar" line naming the section to go on
 * with. Where no host is configured the address carries a marker, which ServidorNaoConfigurado can
 * find again.
 */
#include "nfe/services/core/ServicosEmbutidos.h"

#include <array>
#include <map>
#include <utility>

#include "nfe/services/core/EnderecosNFCe.h"
#include "nfe/services/core/detail/Guardados.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

// Each state here also needs a row in the table of EnderecosNFCe.cpp, or its NFC-e section is
// written with empty consumer addresses.
constexpr std::array<const char*, 27> kUFs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                              "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                              "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// A key with the path that follows the host or the namespace. Keys end in "_" and a version, which
// LerServicoChaveDeParams splits off to choose among versions.
struct TChave {
    const char* chave;
    const char* caminho;
};

// Services of an authority of its own, with the paths of their addresses.
constexpr TChave kServicosProprios[] = {
    {"NfeRecepcao_2.00", "/ws/NfeRecepcao/NfeRecepcao2.asmx"},
    {"NfeRetRecepcao_2.00", "/ws/NfeRetRecepcao/NfeRetRecepcao2.asmx"},
    {"NfeInutilizacao_3.10", "/ws/NfeInutilizacao/NfeInutilizacao2.asmx"},
    {"NfeInutilizacao_4.00", "/ws/nfeinutilizacao/nfeinutilizacao4.asmx"},
    {"NfeConsultaProtocolo_3.10", "/ws/NfeConsulta/NfeConsulta2.asmx"},
    {"NfeConsultaProtocolo_4.00", "/ws/NfeConsulta/NfeConsulta4.asmx"},
    {"NfeStatusServico_3.10", "/ws/NfeStatusServico/NfeStatusServico2.asmx"},
    {"NfeStatusServico_4.00", "/ws/NfeStatusServico/NfeStatusServico4.asmx"},
    {"NfeConsultaCadastro_4.00", "/ws/cadconsultacadastro/cadconsultacadastro4.asmx"},
    {"RecepcaoEvento_1.00", "/ws/recepcaoevento/recepcaoevento.asmx"},
    {"RecepcaoEvento_4.00", "/ws/recepcaoevento/recepcaoevento4.asmx"},
    {"NfeAutorizacao_3.10", "/ws/NfeAutorizacao/NFeAutorizacao.asmx"},
    {"NfeAutorizacao_4.00", "/ws/NfeAutorizacao/NFeAutorizacao4.asmx"},
    {"NfeRetAutorizacao_3.10", "/ws/NfeRetAutorizacao/NFeRetAutorizacao.asmx"},
    {"NfeRetAutorizacao_4.00", "/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx"},
};

// The contingency sections offer version 4.00 only. NfeInutilizacao is left out because
// EscreverTabela adds it for SVC-RS alone.
constexpr TChave kServicosContingencia[] = {
    {"NfeConsultaProtocolo_4.00", "/ws/NfeConsulta/NfeConsulta4.asmx"},
    {"NfeStatusServico_4.00", "/ws/NfeStatusServico/NfeStatusServico4.asmx"},
    {"RecepcaoEvento_4.00", "/ws/recepcaoevento/recepcaoevento4.asmx"},
    {"NfeAutorizacao_4.00", "/ws/NfeAutorizacao/NFeAutorizacao4.asmx"},
    {"NfeRetAutorizacao_4.00", "/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx"},
};

constexpr TChave kServicosNacionais[] = {
    {"RecepcaoEvento_1.00", "/ws/recepcaoevento/recepcaoevento.asmx"},
    {"RecepcaoEvento_4.00", "/ws/recepcaoevento/recepcaoevento4.asmx"},
    {"NFeDistribuicaoDFe_1.01", "/ws/nfedistribuicaodfe/nfedistribuicaodfe.asmx"},
};

// Kept apart from kServicosProprios because only NFC-e sections receive it.
constexpr TChave kAdministracaoCSC[] = {
    {"AdministrarCSCNFCe_1.00", "/ws/cscnfce/cscnfce.asmx"},
};

// Operation paths of the SOAP-action sections (after the NF-e namespace) and service paths of the
// WSDL sections.
constexpr TChave kAcoesV4[] = {
    {"NFeAutorizacao_4.00", "/wsdl/NFeAutorizacao4/nfeAutorizacaoLote"},
    {"NFeRetAutorizacao_4.00", "/wsdl/NFeRetAutorizacao4/nfeRetAutorizacaoLote"},
    {"NfeInutilizacao_4.00", "/wsdl/NFeInutilizacao4/nfeInutilizacaoNF"},
    {"NFeConsultaProtocolo_4.00", "/wsdl/NFeConsultaProtocolo4/nfeConsultaNF"},
    {"NFeStatusServico_4.00", "/wsdl/NFeStatusServico4/nfeStatusServicoNF"},
    {"RecepcaoEvento_4.00", "/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento"},
    {"CadConsultaCadastro_4.00", "/wsdl/CadConsultaCadastro4/consultaCadastro"},
};
// Differs from kAcoesV4 in two paths: the protocol query uses NFeConsulta4, and the event
// operation ends in "NF". The other five are equal and have to be kept in step.
constexpr TChave kAcoesV4BA[] = {
    {"NFeAutorizacao_4.00", "/wsdl/NFeAutorizacao4/nfeAutorizacaoLote"},
    {"NFeRetAutorizacao_4.00", "/wsdl/NFeRetAutorizacao4/nfeRetAutorizacaoLote"},
    {"NfeInutilizacao_4.00", "/wsdl/NFeInutilizacao4/nfeInutilizacaoNF"},
    {"NFeConsultaProtocolo_4.00", "/wsdl/NFeConsulta4/nfeConsultaNF"},
    {"NFeStatusServico_4.00", "/wsdl/NFeStatusServico4/nfeStatusServicoNF"},
    {"RecepcaoEvento_4.00", "/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEventoNF"},
    {"CadConsultaCadastro_4.00", "/wsdl/CadConsultaCadastro4/consultaCadastro"},
};
// Each path is that of kAcoesV4 without its last segment, the operation, so a renamed service has
// to be changed in both.
constexpr TChave kWsdlV4[] = {
    {"NFeAutorizacao_4.00", "/wsdl/NFeAutorizacao4"},
    {"NFeRetAutorizacao_4.00", "/wsdl/NFeRetAutorizacao4"},
    {"NfeInutilizacao_4.00", "/wsdl/NFeInutilizacao4"},
    {"NFeConsultaProtocolo_4.00", "/wsdl/NFeConsultaProtocolo4"},
    {"NFeStatusServico_4.00", "/wsdl/NFeStatusServico4"},
    {"RecepcaoEvento_4.00", "/wsdl/NFeRecepcaoEvento4"},
    {"CadConsultaCadastro_4.00", "/wsdl/CadConsultaCadastro4"},
};

constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// Collects the table text in the order of the calls. Linha writes into whichever section was
// opened last, so Sessao must come first.
class TEscritor {
public:
    explicit TEscritor(const std::vector<std::string>& servidores) {
        for (const auto& l : servidores) {
            const auto p = l.find('=');
            if (p == std::string::npos) continue;
            // Hosts are filed under the section name in capitals, the form Endereco looks up. A
            // repeated section keeps its last line, even when that one has no host.
            FServidores[platform::text::upper(platform::text::trim(l.substr(0, p)))] =
                platform::text::trim(l.substr(p + 1));
        }
    }
    void Sessao(const std::string& nome) { FTexto += "\n[" + nome + "]\n"; }
    void Linha(const std::string& chave, const std::string& valor) { FTexto += chave + "=" + valor + "\n"; }
    void Comentario(const std::string& c) { FTexto += "\n; " + c + "\n"; }
    void Endereco(const std::string& sessao, const std::string& chave, const std::string& caminho) {
        const auto it = FServidores.find(platform::text::upper(sessao));
        // Without a host, or with an empty one, section NFe_SP_P gets "${NFe_SP_P}" in the host's
        // place, so the address names the setting it lacks.
        const std::string servidor = it != FServidores.end() && !it->second.empty() ? it->second : "${" + sessao + "}";
        Linha(chave, "https://" + servidor + caminho);
    }
    // Taking the array by reference keeps its size N, so a table can grow without a count to
    // update.
    template <std::size_t N>
    void Enderecos(const std::string& sessao, const TChave (&chaves)[N]) {
        for (const auto& c : chaves) Endereco(sessao, c.chave, c.caminho);
    }
    template <std::size_t N>
    void Valores(const std::string& prefixo, const TChave (&chaves)[N]) {
        // The prefix is fixed, so server settings have no effect on these lines.
        for (const auto& c : chaves) Linha(c.chave, prefixo + c.caminho);
    }
    std::string Texto() const { return FTexto; }

private:
    std::map<std::string, std::string> FServidores;
    std::string FTexto;
};

bool Em(std::string_view uf, std::initializer_list<std::string_view> lista) {
    for (auto u : lista)
        if (u == uf) return true;
    return false;
}

std::string EscreverTabela(const std::vector<std::string>& Servidores, const std::vector<std::string>& NFCe) {
    TEscritor e(Servidores);
    e.Comentario("NF-e: modelo 55");
    for (const char* amb : {"P", "H"}) {
        for (const char* ufc : kUFs) {
            const std::string uf = ufc;
            // The same name heads the section and finds its host, so the host of SP in production
            // is set with the line "NFe_SP_P=host".
            const std::string s = "NFe_" + uf + "_" + amb;
            e.Sessao(s);
            // This list is not the NFC-e one below: PE and BA appear only here, CE only there.
            if (Em(uf, {"AM", "GO", "MT", "MS", "MG", "PR", "RS", "SP", "PE", "BA"})) {
                e.Enderecos(s, kServicosProprios);
                // The common action paths do not fit BA, so its section names the one
                // LerServicoDeParams should read them from.
                if (uf == "BA") e.Linha("SoapAction", "SOAP_V4_BA");
            } else if (uf == "MA") {
                e.Linha("Usar", std::string("NFe_SVAN_") + amb);
                // Both spellings read as version 2. In "H" a request for 2.00 misses the exact key
                // and reaches this one through the scan in LerServicoChaveDeParams. As the line
                // stands in MA's own section, it is found before "Usar" is followed.
                e.Endereco(s, std::string(amb) == "P" ? "NfeConsultaCadastro_2.00" : "NfeConsultaCadastro_2.0",
                           "/ws/cadconsultacadastro2.asmx");
            } else {
                e.Linha("Usar", std::string("NFe_SVRS_") + amb);
            }
        }
        for (const char* aut : {"SVAN", "SVRS"}) {
            const std::string s = std::string("NFe_") + aut + "_" + amb;
            e.Sessao(s);
            e.Enderecos(s, kServicosProprios);
        }
        for (const char* aut : {"SVC-AN", "SVC-RS"}) {
            const std::string s = std::string("NFe_") + aut + "_" + amb;
            e.Sessao(s);
            e.Enderecos(s, kServicosContingencia);
            if (std::string(aut) == "SVC-RS")
                e.Endereco(s, "NfeInutilizacao_4.00", "/ws/nfeinutilizacao/nfeinutilizacao4.asmx");
        }
        const std::string an = std::string("NFe_AN_") + amb;
        e.Sessao(an);
        e.Enderecos(an, kServicosNacionais);
    }
    e.Comentario("NFC-e: modelo 65");
    for (const char* amb : {"P", "H"}) {
        for (const char* ufc : kUFs) {
            const std::string uf = ufc;
            const std::string s = "NFCe_" + uf + "_" + amb;
            e.Sessao(s);
            if (Em(uf, {"AM", "GO", "MT", "MS", "MG", "PR", "RS", "SP", "CE"})) {
                e.Enderecos(s, kServicosProprios);
                e.Enderecos(s, kAdministracaoCSC);
            } else {
                e.Linha("Usar", std::string("NFCe_SVRS_") + amb);
            }
            // The consumer's addresses the state publishes, not those of its web services.
            const TEnderecosNFCe publicados = EnderecosNFCe(uf, amb, NFCe);
            // Written for redirected states too, so these keys are found in the state's own
            // section and "Usar" is not followed for them.
            e.Linha("URL-QRCode", publicados.QRCode);
            e.Linha("URL-ConsultaNFCe", publicados.Consulta);
            // The same address under two keys: a request for version 2.00 or later lands on this
            // one, an earlier or absent version on the plain key.
            e.Linha("URL-ConsultaNFCe_2.00", publicados.Consulta);
        }
        // A heading without lines; no "Usar" of this table points to it.
        e.Sessao(std::string("NFCe_SVAN_") + amb);
        const std::string svrs = std::string("NFCe_SVRS_") + amb;
        e.Sessao(svrs);
        e.Enderecos(svrs, kServicosProprios);
        e.Enderecos(svrs, kAdministracaoCSC);
    }
    e.Sessao("WSDL_V4");
    e.Valores(kNamespaceNFe, kWsdlV4);
    e.Sessao("SOAP_V4");
    e.Valores(kNamespaceNFe, kAcoesV4);
    // The SP pair repeats the common values under names of its own.
    e.Sessao("WSDL_V4_SP");
    e.Valores(kNamespaceNFe, kWsdlV4);
    e.Sessao("SOAP_V4_SP");
    e.Valores(kNamespaceNFe, kAcoesV4);
    e.Sessao("SOAP_V4_BA");
    e.Valores(kNamespaceNFe, kAcoesV4BA);
    return e.Texto();
}

}  // namespace

std::string TabelaServicosEmbutida(const std::string& ResourceName, const std::vector<std::string>& Servidores,
                                   const std::vector<std::string>& EnderecosNFCe) {
    if (!platform::text::equalsIgnoreCase(ResourceName, "VUZiNFeServicos")) return {};
    // Every call asks with the installation's few server lists: each table is written once.
    using TChaves = std::pair<std::vector<std::string>, std::vector<std::string>>;
    static detail::TGuardados<TChaves, std::string, 8> tabelas;
    // The key holds both lists, since a change in either changes the text. The caller receives a
    // copy.
    return *tabelas.Obter(TChaves{Servidores, EnderecosNFCe},
                          [](const TChaves& c) { return EscreverTabela(c.first, c.second); });
}

std::string ServidorNaoConfigurado(const std::string& URL) {
    const auto p = URL.find("${");
    if (p == std::string::npos) return {};
    const auto f = URL.find('}', p);
    return URL.substr(p + 2, f == std::string::npos ? std::string::npos : f - p - 2);
}

}  // namespace nfe
