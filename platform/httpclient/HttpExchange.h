#pragma once
// One HTTP exchange of any method, with header lines, a TLS client identity, a proxy and a
// time-out, for the outside services that need more than a plain POST (the banks' collection
// services). Any status is an answer; a transport failure is an answer with status 0 and the
// library's error code and text.
#include <chrono>
#include <string>
#include <vector>

namespace platform::http {

// Certificate or key: the bytes themselves (PEM or DER) or a file name; the data wins.
struct TlsItem {
    std::string data;
    bool der = false;  // data holds DER bytes (else PEM text)
    std::string file;
    bool empty() const { return data.empty() && file.empty(); }
};

struct Exchange {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value" lines, sent as they are
    std::string contentType;           // Content-Type of the body; empty: none
    std::string body;                  // none when empty
    TlsItem certificate, key;
    std::string caFile;  // authorities the server is checked against (PEM file); empty: the system's
    std::string proxyHost, proxyPort, proxyUser, proxyPass;
    std::chrono::milliseconds timeout{0};  // the whole exchange; 0: platform::outsideCallDeadline
    std::chrono::milliseconds connectTimeout{0};
};

struct ExchangeAnswer {
    long status = 0;
    std::string reason;  // the status line's text
    std::string body;    // bytes as they came (the caller decodes)
    int errorCode = 0;   // transport error code, 0 when the exchange completed
    std::string errorText;
};

// Thread-safe: every call has a handle of its own. Redirects are not followed; http and https only.
ExchangeAnswer exchange(const Exchange& request);

}  // namespace platform::http
