#pragma once
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct HttpResult {
    long status = 0;
    std::string contentType;
    std::string headers;  // the raw header lines of the answer
    std::string body;
};

// A libcurl easy handle kept between requests, so that a client reuses its connection.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The whole exchange's time-out (30 s unless set); past it the request throws.
    void setTimeoutMilliseconds(long milliseconds);

    HttpResult get(const std::string& url);
    // `headers` as "Name: value"; a POST body of any bytes.
    HttpResult post(const std::string& url, const std::string& body, const std::vector<std::string>& headers = {});
    HttpResult request(const std::string& method, const std::string& url, const std::string& body,
                       const std::vector<std::string>& headers);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace testsupport
