/*
 * Builds e-mails and hands them to a background sender. EnviarEmailSMTP is the common end of the
 * path: it takes a complete account, assembles the message with its attachments in memory and
 * starts the sending. EnviarEmailConfigurado sits above it, reading the account from the database
 * and splitting address lists. The rest prepares input for such mails: a temporary folder for
 * attachments, a check of the account, the contacts of a customer and the filling of text
 * templates.
 */
#include "documents/UFuncoes_Email.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail.h"
#include "foundation/Criptografia.h"

namespace documents {

// mkdtemp creates the folder and writes its final name over the X's in modelo, so the name is
// copied only afterwards. The unique suffix lets parallel calls use the same prefix.
TPastaTemporaria::TPastaTemporaria(const std::string& pPrefixo) {
    std::string modelo = (std::filesystem::temp_directory_path() / (pPrefixo + "XXXXXX")).string();
    if (!mkdtemp(modelo.data())) throw platform::Exception("Não foi possível criar a pasta temporária");
    qwPasta = modelo;
}

// Stops at the first missing value, so the message names one setting at a time.
void ConferirContaSMTP(const std::string& pHost, const std::string& pUsuario, const std::string& pSenha,
                       const std::string& pEmail) {
    if (pHost.empty()) throw platform::Exception("Configuração de Host SMTP não informada");
    if (pUsuario.empty()) throw platform::Exception("Configuração de Usuário SMTP não informada");
    if (pSenha.empty()) throw platform::Exception("Configuração de Senha SMTP não informada");
    if (pEmail.empty()) throw platform::Exception("Configuração de E-Mail SMTP não informada");
}

TPastaTemporaria::~TPastaTemporaria() {
    std::error_code e;
    // The error code form is needed because an exception must not leave a destructor; a folder
    // that cannot be removed is left behind.
    std::filesystem::remove_all(qwPasta, e);
}

namespace {

// Holds the whole file in memory, read as binary so that the bytes of a PDF are not altered.
std::string LerArquivo(const std::string& pNome) {
    std::ifstream in(pNome, std::ios::binary);
    if (!in) throw platform::Exception("Arquivo " + pNome + " não existe, não encontrdo!");
    std::ostringstream conteudo;
    conteudo << in.rdbuf();
    return conteudo.str();
}

// "," and ";" both separate; blanks around an entry go, empty entries too.
std::vector<std::string> Enderecos(std::string pLista) {
    for (char& c : pLista)
        if (c == ',') c = ';';
    std::vector<std::string> lista;
    std::size_t inicio = 0;
    // The "<=" lets the loop handle the end of the text as a last, possibly empty, entry: "a,
    // b;;c" gives a, b and c, and an empty list gives none.
    while (inicio <= pLista.size()) {
        const std::size_t fim = std::min(pLista.find(';', inicio), pLista.size());
        std::string e = platform::text::trim(std::string_view(pLista).substr(inicio, fim - inicio));
        if (!e.empty()) lista.push_back(std::move(e));
        inicio = fim + 1;
    }
    return lista;
}

void Substituir(std::string& pTexto, std::string_view pTag, const std::string& pValor) {
    // The search goes on after the inserted value, so a value that contains its own tag is not
    // replaced again and the loop ends.
    for (std::size_t p = pTexto.find(pTag); p != std::string::npos; p = pTexto.find(pTag, p + pValor.size()))
        pTexto.replace(p, pTag.size(), pValor);
}

// Accepts a letter followed by letters, digits, "_" or "$", 63 characters at most. A blank or a
// quote is enough to refuse the name.
bool Identificador(std::string_view pNome) {
    if (pNome.empty() || pNome.size() > 63) return false;
    for (const char c : pNome)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
    return std::isalpha(static_cast<unsigned char>(pNome.front())) != 0;
}

}  // namespace

// Returns as soon as the message is handed over, so a normal return does not mean it was
// delivered. A missing recipient or an unreadable attachment raises here, in the caller's thread.
void EnviarEmailSMTP(const std::string& pHost, const std::string& pPorta, const std::string& pUsuario,
                     const std::string& pSenha, const std::string& pRemetente, const std::string& pDestinatario,
                     const std::string& pAssunto, const std::vector<std::string>& pCorpo, bool pSSL,
                     const std::vector<std::string>* pCopias, const std::vector<std::string>* pAnexos,
                     bool pConfirmarLeitura, bool pTLS, bool pPermitirSemDestinatario, bool pHTML) {
    // Copies holding only blanks count as none, matching the loop below that leaves them out of
    // the message.
    bool semCopias = true;
    if (pCopias)
        for (const auto& c : *pCopias)
            if (!platform::text::trim(c).empty()) semCopias = false;
    if (pDestinatario.empty() && semCopias && !pPermitirSemDestinatario)
        throw platform::Exception("E-mail não cadastrado!");

    platform::mail::Message msg;
    msg.html = pHTML;
    // Parts are joined by line breaks with none at the end: "a" and "b" give "a", CR LF, "b".
    for (std::size_t i = 0; i < pCorpo.size(); ++i) msg.body += (i ? "\r\n" : "") + pCorpo[i];
    msg.altBody = platform::mail::stripTags(msg.body);
    if (pAnexos)
        for (const auto& nome : *pAnexos) {
            if (nome.empty()) continue;
            // The content is read now and only the file name goes into the mail, so the caller may
            // delete the file, or its temporary folder, after this returns.
            msg.attachments.push_back({std::filesystem::path(nome).filename().string(), LerArquivo(nome)});
        }
    msg.from = pRemetente;
    msg.subject = pAssunto;
    msg.readReceipt = pConfirmarLeitura;
    if (!pDestinatario.empty()) msg.to.push_back(pDestinatario);
    if (pCopias)
        for (const auto& c : *pCopias)
            if (!platform::text::trim(c).empty()) msg.cc.push_back(platform::text::trim(c));

    platform::mail::Account conta;
    conta.host = pHost;
    conta.port = platform::text::trim(pPorta);
    conta.user = pUsuario;
    conta.password = pSenha;
    conta.ssl = pSSL;
    conta.tls = pTLS;
    platform::mail::sendInBackground(std::move(conta), std::move(msg));
}

// Looks for the account of the company and type first, then falls back to the one in EMPRESAS
// unless pExigirConfiguracao forbids it. A missing configuration under that flag and a missing
// attachment raise; a failure while building or handing over the mail gives false.
bool EnviarEmailConfigurado(platform::db::Query& pQuery, const std::string& pDestinatarios, const std::string& pCopias,
                            const std::string& pAssunto, const std::string& pCorpo,
                            const std::vector<std::string>& pAnexos, bool pPermitirSemDestinatario, bool pHTML,
                            std::int32_t pCodEmpresa, const std::string& pTipo, bool pExigirConfiguracao,
                            const std::string& pChave) {
    pQuery.close();
    bool achou = false;
    if (pCodEmpresa > 0 && !pTipo.empty()) {
        // The aliases repeat the column names of EMPRESAS, so the code below reads the account the
        // same way whichever query supplied it. A new column must be added to both.
        pQuery.setSql(
            "SELECT FIRST 1 HOST AS HOSTS_EMNFE, PORTA AS PORTA_EMNFE, USUARIOEMAIL AS USUARIO_EMNFE,"
            " SENHA AS SENHA_EMNFE, EMAIL AS EMAIL_EMNFE, SEGSSL AS SEGSSL_EMNFE, SEGTSL AS SEGTSL_EMNFE, TEXTO_PADRAO"
            " FROM EMPRESAS_CONFEMAIL WHERE CODEMPRESA = :CODEMPRESA AND TIPO = :TIPO ORDER BY CODEMPRESA");
        pQuery.set("CODEMPRESA", pCodEmpresa);
        pQuery.set("TIPO", pTipo);
        pQuery.open();
        achou = !pQuery.eof();
    }
    if (!achou) {
        if (pExigirConfiguracao)
            throw platform::Exception(
                "Configuração do Cadastro de Empresas -> Config. E-Mail não encontrada para o tipo solicitado");
        pQuery.close();
        // With no company given, the one with the lowest code supplies the account. TEXTO_PADRAO
        // is selected as null, so the caller's body is used.
        pQuery.setSql(std::string("SELECT FIRST 1 HOSTS_EMNFE, PORTA_EMNFE, USUARIO_EMNFE, SENHA_EMNFE, EMAIL_EMNFE,"
                                  " SEGSSL_EMNFE, SEGTSL_EMNFE, CAST(NULL AS VARCHAR(1)) AS TEXTO_PADRAO FROM EMPRESAS"
                                  " WHERE CODEMPRESA IS NOT NULL") +
                      (pCodEmpresa > 0 ? " AND CODEMPRESA = :CODEMPRESA" : "") + " ORDER BY CODEMPRESA");
        if (pCodEmpresa > 0) pQuery.set("CODEMPRESA", pCodEmpresa);
        pQuery.open();
    }
    // Checked before the try block, so the caller gets this message; the same failure inside it
    // would only turn into false.
    for (const auto& a : pAnexos)
        if (!a.empty() && !std::filesystem::exists(a))
            throw platform::Exception("Arquivo " + a + " não existe, não encontrdo!");

    const std::vector<std::string> destinatarios = Enderecos(pDestinatarios);
    std::vector<std::string> copias = Enderecos(pCopias);
    // Only the first address is the recipient and the others join the copies: recipients "a;b;c"
    // with copy "d" send to a, with copies to d, b and c.
    for (std::size_t i = 1; i < destinatarios.size(); ++i) copias.push_back(destinatarios[i]);
    const std::string padrao = pQuery.field("TEXTO_PADRAO").asString();
    // A stored text replaces the caller's body entirely; the two are not combined.
    const std::string corpo = padrao.empty() ? pCorpo : padrao;

    try {
        const std::string senha = quenzo::Criptografar("D", pQuery.field("SENHA_EMNFE").asString(), pChave);
        EnviarEmailSMTP(pQuery.field("HOSTS_EMNFE").asString(), pQuery.field("PORTA_EMNFE").asString(),
                        pQuery.field("USUARIO_EMNFE").asString(), senha, pQuery.field("EMAIL_EMNFE").asString(),
                        destinatarios.empty() ? std::string() : destinatarios.front(), pAssunto, {corpo},
                        pQuery.field("SEGSSL_EMNFE").asString() == "T", &copias, &pAnexos, false,
                        pQuery.field("SEGTSL_EMNFE").asString() == "T", pPermitirSemDestinatario, pHTML);
    } catch (...) { return false; }
    return true;
}

// Gives the addresses of the contacts whose flag column holds 'T', in no set order and with
// repeated addresses kept.
std::vector<std::string> EmailsContatosCliente(platform::db::Query& pQuery, std::int32_t pCodCliente,
                                               std::string_view pCampoFlag) {
    // The column is named by our own code, but it goes into the statement text: refuse anything else.
    const std::string campo = platform::text::trim(pCampoFlag);
    if (!Identificador(campo)) throw platform::Exception("Campo de contato inválido: " + campo);
    pQuery.close();
    // A column name cannot be bound as a parameter, which is why it is joined to the text, after
    // the check above; the customer code is bound.
    pQuery.setSql("SELECT EMAIL FROM CLIENTES_CONTATOS WHERE CODCLIENTE = :CODCLIENTE AND " + campo + " = 'T'");
    pQuery.set("CODCLIENTE", pCodCliente);
    std::vector<std::string> emails;
    for (auto& r : pQuery.rows()) emails.push_back(r.field("EMAIL").asString());
    return emails;
}

// Tags are matched exactly, capitals included, and every occurrence is filled. Each field is read
// even if the text lacks its tag, so pDados is asked for the full set of columns.
std::string PreencherTextoEmail(std::string pTexto, const platform::db::DataSet& pDados) {
    const auto texto = [&](std::string_view campo) { return pDados.FieldByName(campo).AsString(); };
    Substituir(pTexto, "[CLIENTE]", texto("CLIENTE"));
    Substituir(pTexto, "[NRODOCUMENTO]", texto("NRODOCUMENTO"));
    Substituir(pTexto, "[NROPARC]", texto("NROPARC"));
    const auto& vencto = pDados.FieldByName("DATAVENCTO");
    // A null due date leaves the tag's place empty, and AsDate is not called on it.
    Substituir(pTexto, "[DATAVENCTO]", vencto.IsNull() ? std::string() : platform::formatDateBR(vencto.AsDate()));
    Substituir(pTexto, "[VALOR]", platform::formatFloat("R$ #,###,##0.00", pDados.FieldByName("VALOR").AsFloat()));
    Substituir(pTexto, "[FONEEMPRESA]", texto("FONEEMPRESA"));
    Substituir(pTexto, "[EMPRESA]", texto("EMPRESA"));
    Substituir(pTexto, "[LINHADIG]", texto("BOLETO_LINHADIG"));
    Substituir(pTexto, "[NROSERIE]", texto("NROSERIE"));
    Substituir(pTexto, "[ENDERECO]", texto("ENDERECO"));
    Substituir(pTexto, "[UF]", texto("UF"));
    Substituir(pTexto, "[CIDADE]", texto("CIDADE"));
    Substituir(pTexto, "[ESTADO]", texto("ESTADO"));
    // Kept as the last replacement, so line breaks that came in with the field values are turned
    // into HTML breaks too.
    Substituir(pTexto, "\r\n", "<br/>");
    return pTexto;
}

}  // namespace documents
