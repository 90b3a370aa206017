/*
 * Runs a small SMTP server on a background thread so that a test can see what a mail client sends.
 * The constructor opens the port and starts serve(), which accepts a connection and runs session()
 * on it to the end before taking the next. session() answers command by command and adds each
 * message completed by DATA to mails_. The mutex m_ guards the settings, the messages and the
 * session count, which the test's thread and the server's share. Login and refusal settings are
 * copied as a session begins, so set them before the client connects.
 */
#include "tests/support/SmtpStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/crypto/Base64.h"

namespace testsupport {

namespace {

// What the client sent in Base64; nothing for a text that is not Base64.
std::string fromBase64(const std::string& text) {
    std::string bytes;
    return platform::crypto::tryDecodeBase64(text, bytes) ? bytes : std::string();
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 can be.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Between "<" and ">" of "MAIL FROM:<a>" / "RCPT TO:<b>".
std::string address(const std::string& line) {
    // Anything after ">" is dropped: "MAIL FROM:<a@b> SIZE=10" gives "a@b". The empty sender "<>"
    // and a line without brackets both give "".
    const auto a = line.find('<'), b = line.rfind('>');
    return a == std::string::npos || b == std::string::npos || b < a ? std::string() : line.substr(a + 1, b - a - 1);
}

// Cuts the byte stream of a socket into lines. What arrives beyond a CRLF stays in buffer_ for the
// next read, so several commands in one packet are not lost. The descriptor remains the caller's
// to close.
class Lines {
public:
    explicit Lines(int fd) : fd_(fd) {}
    // One line without its CRLF; false when the peer went away.
    bool read(std::string& line) {
        while (true) {
            // Looks in the buffer before polling, because poll knows nothing of bytes already
            // received and would wait for more.
            if (const auto p = buffer_.find("\r\n"); p != std::string::npos) {
                line = buffer_.substr(0, p);
                buffer_.erase(0, p + 2);
                return true;
            }
            pollfd pfd{fd_, POLLIN, 0};
            // The 15 seconds apply to each wait for more bytes, not to a whole line; a client
            // silent that long ends the session.
            if (::poll(&pfd, 1, 15000) <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void write(const std::string& reply) {
        const std::string out = reply + "\r\n";
        std::size_t sent = 0;
        while (sent < out.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed
            // peer an error return instead of a SIGPIPE that would kill the test process.
            const ssize_t n = ::send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
    std::string buffer_;
};

}  // namespace

SmtpStandIn::SmtpStandIn() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port was left at 0, so bind lets the system choose a free one and getsockname reads back
    // which.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("SMTP stand-in: no socket");
    port_ = ntohs(a.sin_port);
    // Started last, when listener_ and port_ are set. The socket already listens, so a client may
    // connect as soon as the constructor returns.
    thread_ = std::thread([this] { serve(); });
}

SmtpStandIn::~SmtpStandIn() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    ::shutdown(listener_, SHUT_RDWR);
    // Join before closing, since serve() may still be using the descriptor. A session under way is
    // played to its end first, so a client that keeps its connection open delays this.
    thread_.join();
    ::close(listener_);
}

void SmtpStandIn::requireLogin(std::string user, std::string password) {
    std::lock_guard lock(m_);
    user_ = std::move(user);
    password_ = std::move(password);
}

void SmtpStandIn::refuseRecipient(std::string address) {
    std::lock_guard lock(m_);
    refused_ = std::move(address);
}

void SmtpStandIn::silence() {
    std::lock_guard lock(m_);
    silent_ = true;
}

std::vector<SmtpStandIn::Mail> SmtpStandIn::mails() {
    std::lock_guard lock(m_);
    return mails_;
}

std::vector<SmtpStandIn::Mail> SmtpStandIn::waitFor(std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_);
    // Returns the messages on a time-out too, so the caller must check that there are n of them.
    changed_.wait_for(lock, timeout, [&] { return mails_.size() >= n; });
    return mails_;
}

std::size_t SmtpStandIn::sessions() {
    std::lock_guard lock(m_);
    return sessions_;
}

void SmtpStandIn::serve() {
    while (true) {
        pollfd pfd{listener_, POLLIN, 0};
        // The time-out of 100 ms brings the loop round to look at stop_ and silent_ even when
        // nobody connects.
        const int ready = ::poll(&pfd, 1, 100);
        {
            std::lock_guard lock(m_);
            if (stop_) return;
            if (silent_) continue;
        }
        if (ready <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        session(fd);
        ::close(fd);
        std::lock_guard lock(m_);
        ++sessions_;
        changed_.notify_all();
    }
}

void SmtpStandIn::session(int fd) {
    std::string user, password, refused;
    {
        std::lock_guard lock(m_);
        user = user_, password = password_, refused = refused_;
    }
    Lines io(fd);
    io.write("220 127.0.0.1 ESMTP stand-in");
    Mail mail;
    std::string loggedIn;
    auto login = [&](const std::string& u, const std::string& p) {
        // With no user set, whatever credentials are offered are accepted and recorded.
        if (!user.empty() && (u != user || p != password)) {
            io.write("535 5.7.8 Authentication credentials invalid");
            return;
        }
        loggedIn = u;
        io.write("235 2.7.0 Authentication successful");
    };
    std::string line;
    while (io.read(line)) {
        // Without a space find gives npos and substr the whole line, so "QUIT" works as well as
        // "MAIL FROM:<a>".
        const std::string verb = upper(line.substr(0, line.find(' ')));
        if (verb == "EHLO") {
            // A hyphen after the code announces further lines of the same reply; the last one has
            // a space.
            io.write("250-127.0.0.1");
            io.write("250-AUTH PLAIN LOGIN");
            io.write("250 8BITMIME");
        } else if (verb == "HELO") {
            io.write("250 127.0.0.1");
        } else if (verb == "AUTH") {
            const std::string rest = line.size() > 5 ? line.substr(5) : "";
            const std::string mech = upper(rest.substr(0, rest.find(' ')));
            if (mech == "PLAIN") {
                // The credentials may come on the AUTH line itself; otherwise an empty challenge
                // asks for them on the next.
                std::string encoded = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
                if (encoded.empty()) {
                    io.write("334 ");
                    if (!io.read(encoded)) return;
                }
                const std::string plain = fromBase64(encoded);  // authzid \0 user \0 password
                // For "\0ann\0pw", a is 0 and b is 4, giving "ann" and "pw". If a is npos, a + 1
                // wraps to 0 and b is npos too, which the check below catches before either is
                // used.
                const auto a = plain.find('\0'), b = plain.find('\0', a + 1);
                if (a == std::string::npos || b == std::string::npos) {
                    io.write("501 5.5.2 Bad PLAIN data");
                    continue;
                }
                login(plain.substr(a + 1, b - a - 1), plain.substr(b + 1));
            } else if (mech == "LOGIN") {
                std::string u, p;
                if (rest.find(' ') != std::string::npos) u = rest.substr(rest.find(' ') + 1);
                else {
                    io.write("334 VXNlcm5hbWU6");
                    if (!io.read(u)) return;
                }
                io.write("334 UGFzc3dvcmQ6");
                if (!io.read(p)) return;
                login(fromBase64(u), fromBase64(p));
            } else {
                io.write("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "MAIL") {
            if (!user.empty() && loggedIn.empty()) {
                io.write("530 5.7.0 Authentication required");
                continue;
            }
            // Starts a new envelope and drops any unfinished one; loggedIn outlives it, so one
            // login serves several messages.
            mail = Mail{};
            mail.user = loggedIn;
            mail.from = address(line);
            io.write("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            const std::string to = address(line);
            // The comparison is exact, including case. Only this recipient is left out; the
            // message can still go to the others.
            if (!refused.empty() && to == refused) {
                io.write("550 5.1.1 Mailbox unavailable");
                continue;
            }
            mail.recipients.push_back(to);
            io.write("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            if (mail.recipients.empty()) {
                io.write("554 5.5.1 No valid recipients");
                continue;
            }
            io.write("354 End data with <CR><LF>.<CR><LF>");
            std::string data;
            while (true) {
                if (!io.read(line)) return;
                // The end test comes before the dot is removed: a text line "." travels as ".."
                // and must become "." again without ending the message.
                if (line == ".") break;
                if (!line.empty() && line[0] == '.') line.erase(0, 1);
                data += line + "\r\n";
            }
            mail.data = std::move(data);
            {
                std::lock_guard lock(m_);
                // Stored before the 250 reply, so a client that has seen its message accepted can
                // count on mails() having it.
                mails_.push_back(mail);
                changed_.notify_all();
            }
            io.write("250 2.0.0 Ok: queued");
        } else if (verb == "RSET") {
            mail = Mail{};
            io.write("250 2.0.0 Ok");
        } else if (verb == "NOOP") {
            io.write("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            io.write("221 2.0.0 Bye");
            return;
        } else {
            io.write("502 5.5.2 Error: command not recognized");
        }
    }
}

}  // namespace testsupport
