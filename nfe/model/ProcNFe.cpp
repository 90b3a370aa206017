#include "nfe/model/ProcNFe.h"

#include <string_view>

#include "foundation/xml/Leitor.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::text::trim;

constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kNenhumValor = "Nenhum valor informado";
constexpr const char* kArquivoNaoEncontrado = "Arquivo não encontrado";

// The text between the first `inicio` and the next `fim`; "" when either is missing.
std::string Entre(std::string_view texto, std::string_view inicio, std::string_view fim) {
    const auto a = texto.find(inicio);
    if (a == std::string_view::npos) return {};
    const auto de = a + inicio.size();
    const auto b = texto.find(fim, de);
    if (b == std::string_view::npos) return {};
    return std::string(texto.substr(de, b - de));
}

// Content of the first element `tag` of the text, as it stands ("" when absent).
std::string Conteudo(std::string_view texto, std::string_view tag) {
    return Entre(texto, "<" + std::string(tag) + ">", "</" + std::string(tag) + ">");
}

// Whole-file text; nothing when the path names no readable file.
bool LerArquivo(const std::string& caminho, std::string& texto) {
    if (trim(caminho).empty()) return false;
    auto conteudo = platform::readRegularFile(caminho);
    if (conteudo.status != platform::FileContent::Status::Read) return false;
    texto = platform::text::decodeUtf8OrCp1252(conteudo.bytes);
    return true;
}

// The children of infProt in the layout's order. A required element with no value records an
// alert (the layout rejects it); an optional one is left out; cMsg and xMsg go together.
class TInfProt {
public:
    explicit TInfProt(TGerador& gerador) : gerador_(gerador) {}

    void Obrigatorio(std::string_view tag, const std::string& valor, std::string_view descricao) {
        if (trim(valor).empty()) gerador_.wAlerta("XR01", "protNFe/" + std::string(tag), descricao, kNenhumValor);
        Elemento(tag, valor);
    }
    void Opcional(std::string_view tag, const std::string& valor) {
        if (!trim(valor).empty()) Elemento(tag, valor);
    }
    void Mensagem(const std::string& codigo, const std::string& mensagem) {
        if (!trim(codigo).empty() && !trim(mensagem).empty()) {
            Elemento("cMsg", codigo);
            Elemento("xMsg", mensagem);
        }
    }
    // protNFe with one infProt, without blanks or line breaks.
    std::string Texto(std::string_view versao, std::string_view id) const {
        return "<protNFe versao=\"" + std::string(versao) + "\"><infProt Id=\"" + std::string(id) + "\">" + corpo_ +
               "</infProt></protNFe>";
    }

private:
    void Elemento(std::string_view tag, const std::string& valor) {
        corpo_ += "<" + std::string(tag) + ">" + valor + "</" + std::string(tag) + ">";
    }

    TGerador& gerador_;
    std::string corpo_;
};

}  // namespace

TProcNFe::TProcNFe(const TProcNFe& o) { CopiarValores(o); }

TProcNFe& TProcNFe::operator=(const TProcNFe& o) {
    if (this != &o) CopiarValores(o);
    return *this;
}

void TProcNFe::CopiarValores(const TProcNFe& o) {
    PathNFe = o.PathNFe;
    PathRetConsReciNFe = o.PathRetConsReciNFe;
    PathRetConsSitNFe = o.PathRetConsSitNFe;
    tpAmb = o.tpAmb;
    verAplic = o.verAplic;
    chNFe = o.chNFe;
    dhRecbto = o.dhRecbto;
    nProt = o.nProt;
    digVal = o.digVal;
    cStat = o.cStat;
    xMotivo = o.xMotivo;
    Versao = o.Versao;
    cMsg = o.cMsg;
    xMsg = o.xMsg;
    XML_NFe = o.XML_NFe;
    XML_prot = o.XML_prot;
    FusoHorario = o.FusoHorario;
}

bool TProcNFe::GerarXML() {
    Gerador.ListaDeAlertas.clear();
    if (XML_NFe.empty() && XML_prot.empty()) LerArquivos();

    // The NFe element of the invoice text: from its first "<NFe xmlns" through the next "</NFe>".
    // Without one of the two parts there is no document, and the caller learns why.
    std::string nfe;
    if (Gerador.ListaDeAlertas.empty()) {
        const auto inicio = XML_NFe.find("<NFe xmlns");
        const auto fim = inicio == std::string::npos ? std::string::npos : XML_NFe.find("</NFe>", inicio);
        if (XML_NFe.empty()) Gerador.wAlerta("XR04", "NFE", "NFE", kNenhumValor);
        else if (fim == std::string::npos) Gerador.wAlerta("XR04", "NFE", "NFE", "Elemento NFe não encontrado");
        else nfe = XML_NFe.substr(inicio, fim - inicio) + "</NFe>";
        if (XML_prot.empty()) Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kNenhumValor);
        if (trim(Versao).empty()) Gerador.wAlerta("XR01", "nfeProc/versao", "Versão do leiaute", kNenhumValor);
    }

    if (Gerador.ListaDeAlertas.empty()) {
        Gerador.ArquivoFormatoXML.clear();
        Gerador.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
        Gerador.wGrupo("nfeProc versao=\"" + Versao + "\" xmlns=\"" + kNamespaceNFe + "\"", "");
        Gerador.wTexto(nfe);
        Gerador.wTexto(XML_prot);
        Gerador.wGrupo("/nfeProc");
    }
    return Gerador.ListaDeAlertas.empty();
}

void TProcNFe::LerArquivos() {
    std::string textoNFe;
    if (!LerArquivo(PathNFe, textoNFe)) Gerador.wAlerta("XR04", "NFE", "NFE", kArquivoNaoEncontrado);
    chNFe = Entre(textoNFe, "Id=\"NFe", "\"");
    if (trim(chNFe).empty()) Gerador.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNenhumValor);

    const bool recibo = !PathRetConsReciNFe.empty();
    const bool situacao = !PathRetConsSitNFe.empty();
    std::string protocolo;
    if (recibo && situacao) {
        Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Informe somente um arquivo de retorno");
    } else if (recibo) {
        protocolo = ProtocoloDoRecibo();
    } else if (situacao) {
        protocolo = ProtocoloDaSituacao();
    } else if (trim(chNFe).empty() && trim(nProt).empty()) {
        Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kArquivoNaoEncontrado);
    } else {
        protocolo = ProtocoloDosCampos();
    }
    XML_NFe = textoNFe;
    XML_prot = protocolo;
}

// The protNFe of the reply whose chNFe is the invoice's key and which carries a protocol number.
std::string TProcNFe::ProtocoloDoRecibo() {
    std::string texto;
    if (!LerArquivo(PathRetConsReciNFe, texto)) {
        Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kArquivoNaoEncontrado);
        return {};
    }
    TLeitor leitor;
    leitor.Arquivo = texto;
    const auto alertasAntes = Gerador.ListaDeAlertas.size();
    const std::string chave = trim(chNFe);
    int examinados = 0;
    for (int i = 1;; ++i) {
        std::string prot = leitor.rExtrai(1, "protNFe", "", i);
        if (prot.empty()) break;
        ++examinados;
        const std::string chaveProt = trim(leitor.rCampo(TpcnTipoCampo::tcStr, "chNFe").AsString());
        const std::string numero = trim(leitor.rCampo(TpcnTipoCampo::tcStr, "nProt").AsString());
        if (!chave.empty() && chaveProt == chave && !numero.empty()) {
            nProt = numero;
            // The protocols of other invoices examined on the way are no fault of this one.
            Gerador.ListaDeAlertas.resize(alertasAntes);
            return prot;
        }
        Gerador.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
    }
    if (examinados == 0) Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Nenhum protocolo no arquivo");
    return {};
}

std::string TProcNFe::ProtocoloDaSituacao() {
    std::string r;
    if (!LerArquivo(PathRetConsSitNFe, r)) {
        Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kArquivoNaoEncontrado);
        return {};
    }
    const std::string status = trim(Conteudo(r, "cStat"));
    const bool cancelamento = status == "101" || status == "151" || status == "155";
    const std::string s = cancelamento ? Entre(r, "<infCanc", "</infCanc>") : Entre(r, "<infProt", "</infProt>");

    // Contents as they stand in the reply: it is XML already.
    TInfProt inf(Gerador);
    inf.Obrigatorio("tpAmb", Conteudo(r, "tpAmb"), "Identificação do ambiente");
    inf.Obrigatorio("verAplic", Conteudo(r, "verAplic"), "Versão do aplicativo");
    inf.Obrigatorio("chNFe", Conteudo(r, "chNFe"), "Chave de acesso da NF-e");
    inf.Obrigatorio("dhRecbto", Conteudo(s, "dhRecbto"), "Data e hora do recebimento");
    inf.Opcional("nProt", Conteudo(s, "nProt"));
    inf.Opcional("digVal", Conteudo(r, "digVal"));
    inf.Obrigatorio("cStat", Conteudo(r, "cStat"), "Código do status");
    inf.Obrigatorio("xMotivo", Conteudo(r, "xMotivo"), "Descrição do status");
    inf.Mensagem(Conteudo(r, "cMsg"), Conteudo(r, "xMsg"));
    return inf.Texto(Versao, "ID" + Conteudo(s, "nProt"));
}

std::string TProcNFe::ProtocoloDosCampos() {
    // The offset is that of the authorising state: the UF letters leading verAplic, or, for the
    // virtual authorisers ("SV..."), the state of the key.
    std::string uf = verAplic.substr(0, 2);
    if (uf == "SV") {
        const std::string digitos = SomenteDigitos(chNFe.substr(0, 2));
        uf = CodigoParaUF(digitos.size() == 2 ? std::stoi(digitos) : 0);
    }
    std::string recebimento;
    if (!DataVazia(dhRecbto))
        recebimento = Versao >= "3.10" ? DataHoraComFuso(FusoHorario, uf, dhRecbto) : DataHoraToStrXML(dhRecbto);

    // Values of the fields are plain text: escaped here, as the reader decoded them.
    TInfProt inf(Gerador);
    inf.Obrigatorio("tpAmb", TipoAmbienteToStr(tpAmb), "Identificação do ambiente");
    inf.Obrigatorio("verAplic", EscaparXML(verAplic), "Versão do aplicativo");
    inf.Obrigatorio("chNFe", EscaparXML(chNFe), "Chave de acesso da NF-e");
    inf.Obrigatorio("dhRecbto", recebimento, "Data e hora do recebimento");
    inf.Opcional("nProt", EscaparXML(nProt));
    inf.Opcional("digVal", EscaparXML(digVal));
    inf.Obrigatorio("cStat", cStat > 0 ? std::to_string(cStat) : std::string(), "Código do status");
    inf.Obrigatorio("xMotivo", EscaparXML(xMotivo), "Descrição do status");
    inf.Mensagem(std::to_string(cMsg), EscaparXML(xMsg));
    const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
    return inf.Texto(Versao, EscaparXML(id));
}

}  // namespace nfe
