#pragma once
// What the libcurl clients of this folder share: handle owners, the body sink, the one-time setup.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace platform::http::detail {

struct CurlEasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// CURLOPT_WRITEFUNCTION into a std::string.
inline std::size_t juntar(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
    static_cast<std::string*>(destino)->append(dados, tamanho * n);
    return tamanho * n;
}

// curl_global_init is not thread-safe; request threads may get here together.
inline void iniciarCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace platform::http::detail
