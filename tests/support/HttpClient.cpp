/*
 * Sends blocking HTTP requests through one libcurl handle and gathers each answer into an
 * HttpResult. get() and post() both go through request(), which clears the handle's options and
 * sets them afresh, so nothing but the time-out and the live connections carries over from one
 * call to the next. Transport failures throw, while an HTTP error status such as 404 comes back as
 * an ordinary result.
 */
#include "tests/support/HttpClient.h"

#include <curl/curl.h>

#include <stdexcept>

namespace testsupport {

namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Appends a piece of the body or of the headers, which may arrive in many calls and without a
// closing zero byte. Returning less than the size received would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Frees the list on the throwing path as well. libcurl keeps only the pointer, so the list has to
// live until the transfer is over.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
};

}  // namespace

struct HttpClient::Handle {
    CURL* curl = nullptr;
    // Kept here because the reset before each request wipes the value set on the curl handle.
    long timeoutMilliseconds = 30000;
    ~Handle() { curl_easy_cleanup(curl); }
};

HttpClient::HttpClient() : handle_(std::make_unique<Handle>()) {
    // A function-local static is initialised once, even with several threads making clients, and
    // before the first easy handle exists.
    static GlobalInit init;
    handle_->curl = curl_easy_init();
    if (!handle_->curl) throw std::runtime_error("curl_easy_init failed");
}

HttpClient::~HttpClient() = default;

void HttpClient::setTimeoutMilliseconds(long milliseconds) { handle_->timeoutMilliseconds = milliseconds; }

HttpResult HttpClient::get(const std::string& url) { return request("GET", url, {}, {}); }

HttpResult HttpClient::post(const std::string& url, const std::string& body, const std::vector<std::string>& headers) {
    return request("POST", url, body, headers);
}

HttpResult HttpClient::request(const std::string& method, const std::string& url, const std::string& body,
                               const std::vector<std::string>& headers) {
    CURL* curl = handle_->curl;
    curl_easy_reset(curl);
    HttpResult result;
    HeaderList list;
    for (const auto& h : headers) list.list = curl_slist_append(list.list, h.c_str());
    // No "Expect: 100-continue" pause on larger bodies.
    list.list = curl_slist_append(list.list, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, handle_->timeoutMilliseconds);
    // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The body is not copied, so it must outlive the transfer; the explicit size lets zero
        // bytes through.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // Only the method word changes: a PUT travels as a POST with its body but says "PUT".
        if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("HTTP request failed: ") + curl_easy_strerror(rc));
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    // The pointer belongs to the curl handle and is null when the answer had no such header, hence
    // the copy.
    if (type) result.contentType = type;
    return result;
}

}  // namespace testsupport
