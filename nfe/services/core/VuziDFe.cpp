/*
 * Provides the common services of a document component: the configuration and the SSL object
 * filled from it, saving XML, error reporting, address and schema lookup, and e-mail. For an
 * address, LerParamsIni loads the table, LerServicoChaveDeParams picks a version within a section,
 * and LerServicoDeParams follows redirections between sections and then lets the schema files
 * adjust the version. Versions travel as doubles in in/out parameters, with 0 for none found. A
 * failed save goes through GerarException, where a log handler can suppress it; the lookups throw
 * directly.
 */
#include "nfe/services/core/VuziDFe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/DFeMail.h"
#include "nfe/services/core/detail/Guardados.h"
#include "platform/core/Text.h"

namespace nfe {

namespace fs = std::filesystem;
using platform::text::upper;

// The configuration is built first because FSSL is filled from it. This runs once, so it does not
// itself carry later changes of the settings to FSSL.
TVuziDFe::TVuziDFe(const TCriarConfiguracoes& CreateConfiguracoes) {
    FConfiguracoes = CreateConfiguracoes ? CreateConfiguracoes(this) : std::make_unique<TConfiguracoes>(this);
    FSSL = std::make_unique<TDFeSSL>();
    auto& cert = FConfiguracoes->Certificados();
    auto& ws = FConfiguracoes->WebServices();
    auto& geral = FConfiguracoes->Geral();
    FSSL->SetURLPFX(cert.URLPFX());
    FSSL->SetArquivoPFX(cert.ArquivoPFX());
    FSSL->SetDadosPFX(cert.DadosPFX());
    FSSL->NameSpaceURI = GetNameSpaceURI();
    FSSL->SetNumeroSerie(cert.NumeroSerie());
    {
        std::string senha = cert.Senha();
        FSSL->SetSenha(senha);
        std::fill(senha.begin(), senha.end(), '\0');
    }
    FSSL->ProxyHost = ws.ProxyHost();
    FSSL->ProxyPass = ws.ProxyPass();
    FSSL->ProxyPort = ws.ProxyPort();
    FSSL->ProxyUser = ws.ProxyUser();
    FSSL->TimeOut = ws.TimeOut();
    FSSL->TimeOutPorThread = ws.TimeOutPorThread();
    FSSL->ArquivoCAs = ws.ArquivoCAs();
    FSSL->SetSSLCryptLib(geral.SSLCryptLib());
    FSSL->SetSSLHttpLib(geral.SSLHttpLib());
    FSSL->SetSSLXmlSignLib(geral.SSLXmlSignLib());
}

// Released in the reverse order of construction: FSSL first, the configuration last.
TVuziDFe::~TVuziDFe() {
    FSSL.reset();
    FListaDeSchemas.clear();
    FConfiguracoes.reset();
}

bool TVuziDFe::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
                      bool ConteudoEhUTF8) {
    try {
        const fs::path nome(NomeArquivo);
        const std::string arquivo = nome.filename().string();
        if (arquivo.empty() || arquivo == "." || arquivo == "..")
            throw EVuziDFeException("Nome de arquivo não informado");
        std::string pasta = nome.parent_path().string();
        // A folder inside NomeArquivo wins over aPath, and aPath over the configured PathSalvar.
        if (pasta.empty()) pasta = aPath;
        if (pasta.empty()) pasta = FConfiguracoes->Arquivos().PathSalvar();
        pasta = PathWithDelim(pasta);
        std::string texto = ConteudoXML;
        // The search restarts from the beginning after each removal, so a mark that forms when the
        // text closes up is removed too: "<-<-><->><->" ends up empty.
        for (std::size_t p; (p = texto.find("<-><->")) != std::string::npos;) texto.erase(p, 6);
        if (ConteudoEhUTF8) {
            if (!XmlEhUTF8(texto)) texto = std::string(kDeclaracaoUTF8) + texto;
        } else {
            texto = ConverteXMLtoUTF8(texto);
        }
        if (!pasta.empty()) fs::create_directories(pasta);
        const std::string destino = pasta + arquivo;
        // Binary mode keeps the line endings and UTF-8 bytes as they are; an existing file is
        // replaced.
        std::ofstream out(destino, std::ios::binary | std::ios::trunc);
        if (!out) throw EVuziDFeException("Não foi possível criar o arquivo " + destino);
        out.write(texto.data(), static_cast<std::streamsize>(texto.size()));
        out.close();
        // Buffered data may reach the disk only on close, so a full disk can show up here and not
        // at the write.
        if (!out) throw EVuziDFeException("Não foi possível gravar o arquivo " + destino);
        return true;
    } catch (const std::exception& e) {
        // This throws again unless the log handler marks the error as handled; only then does the
        // caller see false.
        GerarException("Erro ao salvar.", &e);
        return false;
    }
}

void TVuziDFe::FazerLog(const std::string& Msg, bool& Tratado) {
    // Reset first, so an empty message or a missing handler counts as not handled.
    Tratado = false;
    if (!Msg.empty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

void TVuziDFe::GerarException(const std::string& Msg, const std::exception* E) {
    std::string texto = Msg;
    if (E) texto += "\r\n" + std::string(E->what());
    bool tratado = false;
    FazerLog("ERRO: " + texto, tratado);
    if (!tratado) throw EVuziDFeException(texto);
}

namespace {

// Every call of the process reads the same few tables (the services file, or the embedded one for
// the configured servers): each text is parsed once and the result shared, read-only.
std::shared_ptr<const platform::ini::IniFile> TabelaAnalisada(const std::string& texto) {
    static detail::TGuardados<std::string, platform::ini::IniFile, 8> tabelas;  // an edited file must not pile up
    return tabelas.Obter(texto, [](const std::string& t) { return platform::ini::IniFile::parse(t); });
}

}  // namespace

void TVuziDFe::LerParamsIni(bool ApenasSeNaoLido) {
    // Passing false rebuilds the table from Params, but the lines themselves are read again only
    // if Params has been emptied.
    if (ApenasSeNaoLido && FServicosIniCarregado) return;
    auto& ws = FConfiguracoes->WebServices();
    if (ws.Params.empty()) ws.LerParams();
    std::string texto;
    for (const auto& l : ws.Params) texto += l + "\n";
    FServicosIni = TabelaAnalisada(texto);
    FServicosIniCarregado = true;
}

// With no schema name, LerServicoDeParams skips its schema step and the version comes from the
// address table alone.
std::string TVuziDFe::NomeServicoToNomeSchema(const std::string&) { return {}; }

std::string TVuziDFe::VersaoDoNomeSchema(const std::string& NomeArquivo) {
    const auto p = NomeArquivo.find(FMarcaVersaoSchema);
    if (p == std::string::npos) return {};
    // The version is the text between the mark and ".xsd", or all that follows the mark when there
    // is no ".xsd".
    const auto ini = p + FMarcaVersaoSchema.size();
    const auto fim = NomeArquivo.find(".xsd", ini);
    return NomeArquivo.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
}

std::string TVuziDFe::VersaoSchemaParaTexto(double Versao) {
    if (Versao <= 0) return {};
    char buf[32];
    // Two decimals match the spelling of table keys and schema names: 4 becomes "4.00" and 3.1
    // becomes "3.10".
    std::snprintf(buf, sizeof buf, "%.2f", Versao);
    return buf;
}

double TVuziDFe::TextoParaVersaoSchema(const std::string& Texto) {
    std::string t = platform::text::trim(Texto);
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be a number: "4,00" gives 4, while "4.00b" stops early and gives 0,
    // which callers treat as no version.
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) return 0;
    return v;
}

std::string TVuziDFe::LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao) {
    if (NomeSchema.empty()) return {};
    const std::string pasta = FConfiguracoes->Arquivos().PathSchemas();
    // The list of files belongs to one folder and is dropped when the setting changes. A file
    // added later to the same folder goes unnoticed while the list is filled.
    if (FPathSchemas != pasta) {
        FListaDeSchemas.clear();
        FPathSchemas = pasta;
    }
    if (FListaDeSchemas.empty()) {
        // With the error code, a missing folder gives an empty loop and ends in the message below,
        // not in a filesystem exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(FPathSchemas, ec)) {
            const std::string nome = e.path().filename().string();
            if (nome.size() > 4 && platform::text::lower(nome.substr(nome.size() - 4)) == ".xsd")
                FListaDeSchemas.push_back(nome);
        }
        if (FListaDeSchemas.empty())
            throw EVuziDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
        // Directory order is unspecified; sorting makes the choice the same on each run.
        std::sort(FListaDeSchemas.begin(), FListaDeSchemas.end());
    }
    const std::string procurado =
        Versao != 0 ? NomeSchema + FMarcaVersaoSchema + VersaoSchemaParaTexto(Versao) + ".xsd" : NomeSchema + ".xsd";
    std::string achado;
    for (const auto& n : FListaDeSchemas)
        if (platform::text::equalsIgnoreCase(n, procurado)) {
            achado = n;
            break;
        }
    if (achado.empty()) {
        if (Versao > 0) {
            const std::string prefixo = NomeSchema + FMarcaVersaoSchema;
            double melhor = 0;
            for (const auto& n : FListaDeSchemas) {
                if (!n.starts_with(prefixo)) continue;
                const double v = TextoParaVersaoSchema(VersaoDoNomeSchema(n));
                // Takes the highest version not above the one asked for. With files for 3.10 and
                // 5.00, a request for 4.00 gets 3.10. The 1e-9 absorbs rounding of the doubles.
                if (v > 0 && v <= Versao + 1e-9 && v > melhor) {
                    melhor = v;
                    achado = n;
                }
            }
            // The caller learns which version was really found; 0 means that none fits.
            Versao = melhor;
        } else {
            Versao = 0;
        }
    }
    // The parts are joined without a delimiter, so PathSchemas has to end with one.
    return achado.empty() ? std::string() : FPathSchemas + achado;
}

// ---- Address table ---------------------------------------------------------------------------

void TVuziDFe::LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                                       std::string& URL) {
    // An empty URL is how callers recognise a service that was not found, so an old value must not
    // survive. If the section is missing, Versao stays as it came.
    URL.clear();
    LerParamsIni(true);
    if (!FServicosIni->hasSection(NomeSessao)) return;
    double v = Versao;
    const std::string exata = upper(NomeServico) + "_" + VersaoSchemaParaTexto(v);
    std::string chave;
    if (v > 0 && !FServicosIni->readString(NomeSessao, exata).empty()) {
        chave = exata;
    } else {
        const std::string prefixo = upper(NomeServico) + "_";
        const double pedida = v;
        // No exact key: scan for the nearest lower version. With keys for 3.10 and 4.00, a request
        // for 3.50 takes 3.10, since 4.00 is above it.
        v = 0;
        for (const auto& k : FServicosIni->keys(NomeSessao)) {
            const std::string ku = upper(k);
            if (!ku.starts_with(prefixo)) continue;
            const double kv = TextoParaVersaoSchema(ku.substr(prefixo.size()));
            if (kv > v && kv <= pedida + 1e-9) {
                v = kv;
                chave = k;
            }
        }
    }
    Versao = v;
    // Version 0 means that no versioned key fits, so the name is tried without a suffix, as
    // "URL-QRCode" is stored.
    URL = v > 0 ? FServicosIni->readString(NomeSessao, chave) : FServicosIni->readString(NomeSessao, NomeServico);
}

void TVuziDFe::LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                           std::string& Servico) {
    LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

void TVuziDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                                  const std::string& NomeServico, double& Versao, std::string& URL,
                                  std::string& Servico, std::string& SoapAction) {
    if (ModeloDFe.empty()) throw EVuziDFeException("ModeloDFe não pode ser vazio");
    if (UF.empty()) throw EVuziDFeException("UF não pode ser vazia");
    LerParamsIni(true);
    const std::string recurso = FConfiguracoes->WebServices().ResourceName;
    // Builds names such as "NFe_SP_H"; every environment other than homologation reads the
    // production section.
    std::string sessao = ModeloDFe + "_" + UF + "_" + (TipoAmbiente == TpcnTipoAmbiente::taHomologacao ? "H" : "P");
    double v = Versao;
    auto lerSessao = [&] {
        LerServicoChaveDeParams(sessao, NomeServico, v, URL);
        // The lookups for WSDL and SoapAction change the version they are given, so they work on a
        // copy and v stays that of the address.
        double vs = v;
        const std::string wsdl = FServicosIni->readString(sessao, "WSDL");
        Servico.clear();
        if (!wsdl.empty()) LerDeParams(wsdl, NomeServico, vs, Servico);
        vs = v;
        const std::string acao = FServicosIni->readString(sessao, "SoapAction");
        SoapAction.clear();
        if (!acao.empty()) LerDeParams(acao, NomeServico, vs, SoapAction);
    };
    lerSessao();
    std::string visitadas;
    while (URL.empty()) {
        // A section that leads back to one already visited would loop forever, so it ends in an
        // exception.
        if (!sessao.empty() && visitadas.find(sessao) != std::string::npos)
            throw EVuziDFeException("Redirecionamento circular detectado: Sessão \"" + sessao + "\" no arquivo \"" +
                                    recurso + "\"");
        visitadas += ";" + sessao;
        if (!FServicosIni->hasSection(sessao))
            throw EVuziDFeException("Sessão \"" + sessao + "\", não encontrada no arquivo \"" + recurso + "\"");
        const std::string usar = FServicosIni->readString(sessao, "Usar");
        if (usar.empty())
            throw EVuziDFeException("URL para o serviço \"" + NomeServico + "\" não encontrada na sessão \"" + sessao +
                                    "\" no arquivo \"" + recurso + "\"");
        sessao = usar;
        // The failed lookup may have set v to 0, so each hop asks again for the original version.
        // For AC, NFe_AC_P has only "Usar"; the second round finds NfeAutorizacao 4.00 in
        // NFe_SVRS_P.
        v = Versao;
        lerSessao();
    }
    const std::string esquema = NomeServicoToNomeSchema(NomeServico);
    if (!esquema.empty()) {
        double ve = Versao;
        // Only the version is wanted here and the path is dropped, but a folder without schemas
        // still throws.
        LocalizarArquivoSchema(esquema, ve);
        if (ve > 0) v = ve;
    }
    // An address without a version leaves v at 0, and the caller keeps the version it asked for.
    if (v > 0) Versao = v;
}

void TVuziDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                                  const std::string& NomeServico, double& Versao, std::string& URL) {
    std::string servico, acao;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, acao);
}

double TVuziDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                                   const std::string& NomeServico, double VersaoBase) {
    std::string url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
    // VersaoBase is a local copy that the lookup has overwritten, so this is the version found,
    // not the one asked for.
    return VersaoBase;
}

std::string TVuziDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                                     const std::string& NomeServico, double VersaoBase) {
    std::string url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
    return url;
}

void TVuziDFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                           const TEmailDFe& Opcoes) {
    if (!FMAIL) throw EVuziDFeException("Componente VUZiMail não associado");
    TVuziMail& m = *FMAIL;
    // The mail component is reused between messages, so it is emptied first to keep earlier
    // recipients out of this one.
    m.Clear();
    m.AddAddress(sPara);
    m.Subject = sAssunto;
    if (!sMensagem.empty()) {
        m.Body = sMensagem;
        // A plain-text alternative made from the same message, for mail readers that do not show
        // HTML.
        m.AltBody = platform::mail::stripTags(sMensagem);
    }
    m.ClearAttachments();
    // The document is optional: a null pointer sends the message with just the files in Anexos.
    if (Opcoes.Documento) m.AddAttachment(Opcoes.NomeArq, *Opcoes.Documento);
    for (const std::string& anexo : Opcoes.Anexos) m.AddAttachmentFile(anexo);
    for (const std::string& a : Opcoes.CC) m.AddCC(a);
    for (const std::string& a : Opcoes.BCC) m.AddBCC(a);
    for (const std::string& a : Opcoes.ReplyTo) m.AddReplyTo(a);
    m.Send();
}

}  // namespace nfe
