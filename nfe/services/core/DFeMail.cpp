/*
 * Builds a mail in steps and hands it to the platform's sender. Attachments gather in FMensagem,
 * while the other fields are copied in only by Send.
 */
#include "nfe/services/core/DFeMail.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nfe/services/core/DFeException.h"

namespace nfe {

// From, IsHTML and Conta keep their values for the next message.
void TVuziMail::Clear() {
    FMensagem = {};
    Subject.clear();
    Body.clear();
    AltBody.clear();
}

void TVuziMail::AddAttachment(const std::string& NomeArquivo, std::string Conteudo) {
    FMensagem.attachments.push_back({NomeArquivo, std::move(Conteudo)});
}

void TVuziMail::AddAttachmentFile(const std::string& Caminho, const std::string& Nome) {
    std::ifstream in(Caminho, std::ios::binary);
    if (!in) throw EVuziDFeException("Arquivo anexo não encontrado: " + Caminho);
    std::ostringstream conteudo;
    conteudo << in.rdbuf();
    AddAttachment(Nome.empty() ? std::filesystem::path(Caminho).filename().string() : Nome, conteudo.str());
}

// Fills a copy, so FMensagem keeps its attachments and another Send repeats them unless Clear runs
// first.
void TVuziMail::Send() {
    platform::mail::Message m = FMensagem;
    m.from = From;
    m.subject = Subject;
    m.body = Body;
    m.html = IsHTML;
    m.altBody = AltBody;
    platform::mail::send(Conta, m);
}

}  // namespace nfe
