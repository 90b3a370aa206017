#include "platform/mail/Mail.h"

#include "platform/core/CallFailure.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Deadline.h"
#include "platform/crypto/Base64.h"

#include <curl/curl.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace platform::mail {

namespace {

struct CurlEasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

void append(CurlList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) throw SmtpError("Falha ao preparar o e-mail: memória insuficiente");
    (void)list.release();
    list.reset(grown);
}

// RFC 5322 date in UTC.
std::string dateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string joined(const std::vector<std::string>& addresses) {
    std::string s;
    for (const auto& a : addresses) s += (s.empty() ? "" : ", ") + a;
    return s;
}

std::atomic<long long> timeoutMilliseconds{0};
std::atomic<std::size_t> backgroundAtOnce{4};
std::atomic<std::size_t> backgroundQueue{100};

// The server's last refusal (a 4xx or 5xx reply line) of the exchange, for the failure's text.
int keepRefusal(CURL*, curl_infotype type, char* data, size_t size, void* target) {
    if (type != CURLINFO_HEADER_IN || size < 3 || (data[0] != '4' && data[0] != '5')) return 0;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    *static_cast<std::string*>(target) = line;
    return 0;
}

// A text part in UTF-8, quoted-printable so long lines and accents survive any relay.
void addTextPart(curl_mime* mime, const std::string& text, const char* type) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_data(part, text.data(), text.size());
    curl_mime_type(part, type);
    curl_mime_encoder(part, "quoted-printable");
}

}  // namespace

std::string encodeHeaderText(const std::string& text) {
    bool ascii = true;
    for (const unsigned char c : text)
        if (c >= 0x80) ascii = false;
    if (ascii) return text;
    // Encoded words of at most 45 bytes each, cut between UTF-8 sequences.
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + 45);
        while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // No sequence starts within reach (not UTF-8): cut anyway, or the loop never moves on.
        if (end == start) end = std::min(text.size(), start + 45);
        out += (out.empty() ? "" : " ") + std::string("=?UTF-8?B?") +
               platform::crypto::encodeBase64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string stripTags(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    bool inTag = false;
    for (const char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

void send(const Account& account, const Message& message) {
    if (account.host.empty()) throw SmtpError("Servidor de e-mail (SMTP) não informado");
    if (message.to.empty() && message.cc.empty() && message.bcc.empty()) throw SmtpError("E-mail sem destinatário");
    for (const auto* list : {&message.to, &message.cc, &message.bcc, &message.replyTo})
        for (const auto& a : *list)
            if (a.empty() || hasLineBreak(a)) throw SmtpError("Endereço de e-mail inválido: " + a);
    if (hasLineBreak(message.from) || hasLineBreak(message.subject))
        throw SmtpError("Remetente ou assunto do e-mail com quebra de linha");
    for (const auto& a : message.attachments)
        if (hasLineBreak(a.fileName) || a.fileName.find('"') != std::string::npos)
            throw SmtpError("Nome de anexo inválido: " + a.fileName);

    initCurl();
    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    if (!curl) throw SmtpError("Falha ao preparar o envio do e-mail");
    CURL* c = curl.get();

    const std::string port = account.port.empty() ? (account.ssl ? "465" : "25") : account.port;
    const std::string url = std::string(account.ssl ? "smtps://" : "smtp://") + account.host + ":" + port;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const std::chrono::milliseconds own =
        account.timeout.count() > 0 ? account.timeout : std::chrono::milliseconds(timeoutMilliseconds.load());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(platform::outsideCallDeadline(own).count()));
    if (account.tls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, account.verifyPeer ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, account.verifyPeer ? 2L : 0L);
    if (!account.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, account.caFile.c_str());
    if (!account.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
    }
    platform::callfailure::noteSecret(account.password);
    std::string refusal;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &keepRefusal);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &refusal);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const std::string from = "<" + message.from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    CurlList recipients;
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const auto& a : *list) append(recipients, "<" + a + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    CurlList headers;
    append(headers, dateHeader());
    append(headers, "From: " + message.from);
    if (!message.to.empty()) append(headers, "To: " + joined(message.to));
    if (!message.cc.empty()) append(headers, "Cc: " + joined(message.cc));
    if (!message.replyTo.empty()) append(headers, "Reply-To: " + joined(message.replyTo));
    append(headers, "Subject: " + encodeHeaderText(message.subject));
    if (message.readReceipt) append(headers, "Disposition-Notification-To: " + message.from);
    {
        std::random_device random;
        char id[64];
        std::snprintf(id, sizeof id, "Message-ID: <%08x%08x.%ld@erp>", random(), random(),
                      static_cast<long>(std::time(nullptr)));
        append(headers, id);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlMimeDeleter> mime(curl_mime_init(c));
    if (message.html) {
        // multipart/alternative: the plain text first, the preferred HTML last.
        curl_mime* alternative = curl_mime_init(c);
        addTextPart(alternative, message.altBody, "text/plain; charset=UTF-8");
        addTextPart(alternative, message.body, "text/html; charset=UTF-8");
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_subparts(part, alternative);  // owned by the part from here
        curl_mime_type(part, "multipart/alternative");
        CurlList inline_;
        append(inline_, "Content-Disposition: inline");
        curl_mime_headers(part, inline_.release(), 1);
    } else {
        addTextPart(mime.get(), message.body, "text/plain; charset=UTF-8");
    }
    for (const auto& a : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_data(part, a.content.data(), a.content.size());
        curl_mime_filename(part, encodeHeaderText(a.fileName).c_str());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const platform::OutsideCallSlot slot;
    if (const CURLcode r = curl_easy_perform(c); r != CURLE_OK)
        throw SmtpError("Falha ao enviar o e-mail por " + account.host + ": " +
                        (error[0] != '\0' ? error : curl_easy_strerror(r)) +
                        (refusal.empty() ? std::string() : " (resposta do servidor: " + refusal + ")"));
}

void configure(const Settings& settings) {
    timeoutMilliseconds = settings.timeout.count();
    backgroundAtOnce = std::max<std::size_t>(1, settings.backgroundAtOnce);
    backgroundQueue = settings.backgroundQueue;
}

namespace {

// The background sends of the process: at most `backgroundAtOnce` threads, each taking the next
// waiting message when it is done, and at most `backgroundQueue` waiting. Finished threads are joined
// when the next one starts; the rest before the library goes away, so no thread runs code that is
// no longer loaded, the waiting ones then dropped with their lines.
class Background {
public:
    ~Background() { stop(); }

    void start(Account account, Message message) {
        Job job{std::move(account), std::move(message), platform::callfailure::later()};
        job.later.noteSecret(job.account.password);
        std::unique_lock lock(m_);
        reapLocked();
        if (running_ >= backgroundAtOnce.load()) {
            if (waiting_.size() < backgroundQueue.load()) {
                waiting_.push_back(std::move(job));
                return;
            }
            const std::size_t waiting = waiting_.size();
            lock.unlock();
            dropped(job, "já há " + std::to_string(waiting) + " e-mails à espera de envio neste processo");
            return;
        }
        ++running_;
        auto& thread = threads_.emplace_back();
        thread.thread = std::thread([this, &done = thread.done, first = std::move(job)]() mutable {
            pthread_setname_np(pthread_self(), kThreadName);
            run(std::move(first));
            done.store(true);
        });
    }

    void waitAll() {
        {
            std::unique_lock lock(m_);
            idle_.wait(lock, [this] { return running_ == 0 && waiting_.empty(); });
        }
        joinFinished();
    }

    // The library goes away: what waits is dropped, what runs ends within its deadline.
    void stop() {
        std::deque<Job> waiting;
        {
            std::lock_guard lock(m_);
            waiting.swap(waiting_);
        }
        for (const Job& job : waiting) dropped(job, "o serviço parou antes do envio");
        std::unique_lock lock(m_);
        idle_.wait(lock, [this] { return running_ == 0; });
        lock.unlock();
        joinFinished();
    }

private:
    struct Job {
        Account account;
        Message message;
        platform::callfailure::Later later;
    };
    struct Thread {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    static std::string recipients(const Message& message) {
        std::string r;
        for (const auto* list : {&message.to, &message.cc, &message.bcc})
            for (const auto& a : *list) r += (r.empty() ? "" : ", ") + a;
        return r;
    }
    static void dropped(const Job& job, const std::string& why) {
        job.later.write("E-mail não enviado a " + recipients(job.message), "descartado: " + why);
    }

    void run(Job job) {
        while (true) {
            try {
                send(job.account, job.message);
            } catch (const std::exception& e) {
                job.later.write("E-mail não enviado a " + recipients(job.message), e.what());
            }
            std::lock_guard lock(m_);
            if (waiting_.empty()) {
                --running_;
                idle_.notify_all();
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
    }

    void reapLocked() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->done.load()) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void joinFinished() {
        std::list<Thread> ended;
        {
            std::lock_guard lock(m_);
            ended.splice(ended.end(), threads_);
        }
        for (auto& t : ended)
            if (t.thread.joinable()) t.thread.join();
    }

    std::mutex m_;
    std::condition_variable idle_;
    std::list<Thread> threads_;
    std::deque<Job> waiting_;
    std::size_t running_ = 0;
};

Background& background() {
    static Background b;
    // The library's unload drops the waiting sends with their lines while the log still takes them.
    static const bool closing = (platform::callfailure::onClose([] { background().stop(); }), true);
    (void)closing;
    return b;
}

}  // namespace

void sendInBackground(Account account, Message message) { background().start(std::move(account), std::move(message)); }

void waitForBackgroundSends() { background().waitAll(); }

}  // namespace platform::mail
