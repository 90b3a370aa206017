#pragma once
// E-mail through an SMTP server: one message with a text or HTML body (HTML gets a plain-text
// alternative), copy recipients and attachments held in memory. Sent at once, or on a background
// thread of its own whose failure reaches nobody.
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

namespace platform::mail {

// The server refused or could not be reached; the text is the transport's, never the password.
class SmtpError : public Exception {
public:
    using Exception::Exception;
};

struct Account {
    std::string host;
    std::string port;      // empty: 465 with ssl, else 25
    std::string user;      // empty: no login
    std::string password;  // plain, in memory only for the send
    bool ssl = false;      // TLS from the first byte (SMTPS)
    bool tls = false;      // STARTTLS, required once asked for
    bool verifyPeer = true;
    std::string caFile;  // empty: the system's certificate store
    std::chrono::milliseconds timeout{60000};
};

struct Attachment {
    std::string fileName;  // as the receiver sees it
    std::string content;
};

struct Message {
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;  // envelope only: no header names them
    std::vector<std::string> replyTo;
    std::string subject;
    std::string body;  // UTF-8
    bool html = false;
    std::string altBody;  // plain-text alternative of an HTML body
    bool readReceipt = false;
    std::vector<Attachment> attachments;
};

// Throws SmtpError. Addresses or a subject with line breaks are refused (they would forge headers).
void send(const Account& account, const Message& message);

// The message goes on a thread of its own; the caller does not wait and a failure is dropped.
void sendInBackground(Account account, Message message);
// Waits for the background sends started so far (tests, and before the library goes away).
void waitForBackgroundSends();

// "=?UTF-8?B?...?=" for a header text with characters beyond ASCII; the text itself otherwise.
std::string encodeHeaderText(const std::string& text);
// The text with every "<...>" markup tag removed.
std::string stripTags(const std::string& html);

}  // namespace platform::mail
