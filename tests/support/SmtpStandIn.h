#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A stand-in SMTP server on 127.0.0.1 and a free port, speaking the protocol (EHLO, AUTH PLAIN and
// LOGIN, MAIL, RCPT, DATA with dot-unstuffing, RSET, NOOP, QUIT) one session at a time. It keeps every
// message it accepted; with a login set it refuses other credentials with 535.
class SmtpStandIn {
public:
    struct Mail {
        std::string user;  // who logged in; empty when nobody did
        std::string from;
        std::vector<std::string> recipients;
        std::string data;  // the message as sent, CRLF line ends, without the final "."
    };

    SmtpStandIn();
    ~SmtpStandIn();
    SmtpStandIn(const SmtpStandIn&) = delete;
    SmtpStandIn& operator=(const SmtpStandIn&) = delete;

    void requireLogin(std::string user, std::string password);
    // Recipients with this text get "550 mailbox unavailable".
    void refuseRecipient(std::string address);
    // A hung server from now on: connections are taken by the system and never greeted.
    void silence();
    uint16_t port() const { return port_; }

    std::vector<Mail> mails();
    // Waits up to the time-out for at least n accepted messages; the messages then.
    std::vector<Mail> waitFor(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Sessions that ended, accepted or not.
    std::size_t sessions();

private:
    void serve();
    void session(int fd);

    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool silent_ = false;
    std::string user_, password_, refused_;
    std::vector<Mail> mails_;
    std::size_t sessions_ = 0;
};

}  // namespace testsupport
