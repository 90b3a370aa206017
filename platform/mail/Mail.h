#pragma once
// E-mail through an SMTP server: one message with a text or HTML body (HTML gets a plain-text
// alternative), copy recipients and attachments held in memory. Sent at once, or in the background,
// where a failure becomes a line of the host's error log for the call that asked for the mail.
#include <chrono>
#include <cstddef>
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
    // The whole exchange; 0: the process's mail setting, else the outside-call deadline.
    std::chrono::milliseconds timeout{0};
};

// The process's mail settings (service.ini, set by the service at each call).
struct Settings {
    std::chrono::milliseconds timeout{0};  // SmtpTimeoutMilliseconds; 0: OutsideCallTimeoutMilliseconds
    std::size_t backgroundAtOnce = 4;      // BackgroundMailsAtOnce: background sends running at once
    std::size_t backgroundQueue = 100;     // BackgroundMailQueue: waiting for them; beyond, dropped
};
void configure(const Settings& settings);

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

// Throws SmtpError, whose text holds the server's refusal when it gave one. Addresses or a subject
// with line breaks are refused (they would forge headers).
void send(const Account& account, const Message& message);

// The caller does not wait: the message goes to one of at most `backgroundAtOnce` threads, or
// waits its turn among at most `backgroundQueue`; past that it is dropped. A failure or a drop is
// one line of the host's error log for the call (platform/core/CallFailure.h), the password masked.
void sendInBackground(Account account, Message message);
// The name the system shows for the background senders' threads.
inline constexpr const char* kThreadName = "erp-mail";
// Waits until every background send so far has ended (tests, tools).
void waitForBackgroundSends();

// "=?UTF-8?B?...?=" for a header text with characters beyond ASCII; the text itself otherwise.
std::string encodeHeaderText(const std::string& text);
// The text with every "<...>" markup tag removed.
std::string stripTags(const std::string& html);

}  // namespace platform::mail
