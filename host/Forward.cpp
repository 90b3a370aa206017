/*
 * Passes a request to another process over an abstract local socket and collects its answer with
 * libcurl. forwardRequest copies the device's headers except those that belong to one connection,
 * adds the device's address, and lets the two callbacks fill the answer while curl_easy_perform
 * blocks. The status is set last and only on success, so 0 together with a failure text tells the
 * caller that no answer came. No state is shared between calls, each having its own curl handle.
 */
#include "host/Forward.h"

#include <curl/curl.h>
#include <strings.h>

#include <memory>

namespace host {

namespace {

// Used in both directions: each connection frames its own messages, so a copied length or encoding
// could contradict what is really sent. kClientHeader is here so that the only one passed on is
// the one forwardRequest adds itself.
bool hopByHop(const std::string& name) {
    for (const char* own : {"Content-Length", "Transfer-Encoding", "Connection", "Keep-Alive", "Expect", "TE",
                            "Upgrade", "Date", kClientHeader}) {
        if (strcasecmp(name.c_str(), own) == 0) return true;
    }
    return false;
}

// Header values arrive with their line end: " text/xml\r\n" becomes "text/xml".
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return text.substr(start);
}

// Called once per piece of the body, hence the append. Returning anything but the full count makes
// libcurl abort the transfer.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Header lines of the last answer (a "100 Continue" before it starts the list again).
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target) {
    auto& headers = *static_cast<Headers*>(target);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
        // Split at the first colon only, so a value such as "localhost:8080" stays whole. The
        // blank line ending the headers has no colon and is passed over.
        std::string name = line.substr(0, colon);
        if (!hopByHop(name)) headers.emplace_back(std::move(name), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

ForwardedAnswer forwardRequest(const std::string& socketName, const std::string& method, const std::string& target,
                               const Headers& headers, const std::string& body, const std::string& client) {
    ForwardedAnswer answer;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        answer.failure = "libcurl não iniciou";
        return answer;
    }
    CURL* c = curl.get();
    std::unique_ptr<curl_slist, CurlFree> list;
    auto add = [&list](const std::string& line) {
        // The append returns the list's head, usually the pointer already owned. Ownership is
        // therefore released before the reset, which would otherwise free the list still in use.
        if (curl_slist* more = curl_slist_append(list.get(), line.c_str())) {
            (void)list.release();
            list.reset(more);
        }
    };
    // The device's own Host stays: the service writes addresses from it (the WSDL's).
    for (const auto& [name, value] : headers)
        if (!hopByHop(name)) add(name + ": " + value);
    add(std::string(kClientHeader) + ": " + client);
    // A name without a value makes libcurl leave that header out, so it does not hold back a large
    // body waiting for "100 Continue".
    add("Expect:");
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals, which do not suit a process with many request threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ABSTRACT_UNIX_SOCKET, socketName.c_str());
    // The connection goes to the socket above; this URL only gives libcurl a scheme and a host,
    // and the request target below replaces its path.
    curl_easy_setopt(c, CURLOPT_URL, "http://localhost/");
    curl_easy_setopt(c, CURLOPT_REQUEST_TARGET, target.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    // NOBODY tells libcurl that no body follows; with only the method's name changed, it would
    // wait for the length a HEAD answer announces.
    if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
        // An empty POST or PUT still goes through here, so that it declares a length of 0.
        if (!body.empty() || method == "POST" || method == "PUT") {
            // libcurl keeps this pointer without copying, so body must live until the transfer
            // ends. The explicit size lets it contain zero bytes.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer.headers);
    if (const CURLcode r = curl_easy_perform(c); r != CURLE_OK) {
        // The transfer may have broken off midway; headers and body received so far are dropped
        // rather than returned as half an answer.
        answer = ForwardedAnswer{};
        answer.failure = error[0] != '\0' ? error : curl_easy_strerror(r);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace host
