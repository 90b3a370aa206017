#pragma once
// The mail component a fiscal-document component links (not owned) to mail its documents: the
// account and sender it sends with, and the message being put together, sent through the
// platform's SMTP layer. Addresses are checked when the message goes (line breaks are refused).
#include <string>

#include "platform/mail/Mail.h"

namespace nfe {

class TVuziMail {
public:
    platform::mail::Account Conta;
    std::string From;
    bool IsHTML = false;  // Body is HTML; AltBody is its plain-text alternative
    std::string Subject, Body, AltBody;

    // Recipients, subject, texts and attachments gone (account and sender stay).
    void Clear();
    void AddAddress(const std::string& Endereco) { FMensagem.to.push_back(Endereco); }
    void AddCC(const std::string& Endereco) { FMensagem.cc.push_back(Endereco); }
    void AddBCC(const std::string& Endereco) { FMensagem.bcc.push_back(Endereco); }
    void AddReplyTo(const std::string& Endereco) { FMensagem.replyTo.push_back(Endereco); }
    void ClearAttachments() { FMensagem.attachments.clear(); }
    void AddAttachment(const std::string& NomeArquivo, std::string Conteudo);
    // The file read now; named by its own name unless one is given. A missing file raises.
    void AddAttachmentFile(const std::string& Caminho, const std::string& Nome = {});
    // Throws platform::mail::SmtpError.
    void Send();

    const platform::mail::Message& Mensagem() const { return FMensagem; }

private:
    platform::mail::Message FMensagem;
};

}  // namespace nfe
