// The host under clients that misbehave: slow senders, more calls than request threads, and a
// library that brings its process down.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/soap/Envelope.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"

using testsupport::HostProcess;
using testsupport::HttpClient;

namespace {

// A TCP connection from a chosen loopback address (all of 127/8 reaches the host), so that one
// test plays an attacker and a normal client as two addresses.
class RawConnection {
public:
    RawConnection(const char* from, uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the host has closed the connection.
    bool send(std::string_view bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // One GET on the kept connection: the answer's body, or "" when the connection ended first.
    std::string get(const std::string& path) {
        const std::string whole = answer(path);
        const auto head = whole.find("\r\n\r\n");
        return head == std::string::npos ? "" : whole.substr(head + 4);
    }
    // The same, the whole answer: status line, headers and body.
    std::string answer(const std::string& path) {
        if (!send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n")) return "";
        std::string in;
        char buffer[4096];
        for (;;) {
            const auto head = in.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto at = in.find("Content-Length: ");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
                if (in.size() >= head + 4 + length) return in.substr(0, head + 4 + length);
            }
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return "";
            in.append(buffer, static_cast<std::size_t>(n));
        }
    }
    bool closedByHost(int waitMilliseconds = 0) {
        if (fd_ < 0) return true;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, waitMilliseconds) <= 0) return false;
        char c;
        return recv(fd_, &c, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int fd_ = -1;
};

void raiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Until the host has taken every connection waiting on its port: the queues of its listening sockets,
// as the kernel shows them, are empty.
void waitUntilAccepted(uint16_t port) {
    for (int i = 0; i < 400; ++i) {
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);  // the column names
        bool waiting = false;
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues;
            fields >> slot >> local >> remote >> state >> queues;
            // "0A": listening; its receive queue is the connections not yet accepted.
            if (state == "0A" && std::stoul(local.substr(local.find(':') + 1), nullptr, 16) == port)
                waiting = waiting || std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16) != 0;
        }
        if (!waiting) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

HostProcess::Options probeHost(const std::string& extra, unsigned requestThreads = 25) {
    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}};
    options.requestThreads = requestThreads;
    options.extraSettings = extra;
    return options;
}

// `count` GETs of the path, each on a connection of its own, left running for half a second: their
// statuses once they end.
std::vector<std::future<long>> callsInFlight(HostProcess& host, const std::string& path, int count) {
    std::vector<std::future<long>> calls;
    for (int i = 0; i < count; ++i) {
        calls.push_back(std::async(std::launch::async, [&host, path] {
            HttpClient own;
            return own.get(host.url(path)).status;
        }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return calls;
}

}  // namespace

// One client holds 2,000 connections that send their headers a byte at a time; the host keeps it
// to its share and cuts the laggards at the header time, and another client is served throughout.
TEST(HostLimits, TwoThousandSlowConnectionsLeaveOtherClientsServed) {
    raiseDescriptorLimit();
    HostProcess host(
        ERP_HOST_EXE,
        probeHost(R"({"maxConnectionsPerClient":50,"headerTimeoutSeconds":3,"connectionTimeoutSeconds":30})"));
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 2000; ++i) {
        auto c = std::make_unique<RawConnection>("127.0.0.2", host.port());
        if (c->connected() && c->send("POST /probe/soap/IEcho HTTP/1.1\r\nHost: x\r\n")) slow.push_back(std::move(c));
    }
    ASSERT_GT(slow.size(), 0u);

    std::atomic<bool> done{false};
    std::atomic<int> cut{0};
    std::thread trickle([&] {
        while (!done) {
            for (auto& c : slow) {
                if (c && !c->send("X")) {
                    c.reset();
                    ++cut;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    // Over 5 s, past the header time: the normal client gets every answer within a second.
    HttpClient client;
    client.setTimeoutMilliseconds(1000);
    int answered = 0;
    for (int i = 0; i < 25; ++i) {
        try {
            const auto r = client.post(host.url("/probe/soap/IEcho"),
                                       soaptest::envelope("<Echo><pTexto>t" + std::to_string(i) + "</pTexto></Echo>"));
            if (r.status == 200) ++answered;
        } catch (const std::runtime_error& e) { ADD_FAILURE() << "call " << i << ": " << e.what(); }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    done = true;
    trickle.join();
    EXPECT_EQ(answered, 25);
    // Every slow connection was refused over the cap or cut at the header time, trickle as it might.
    EXPECT_EQ(cut.load(), static_cast<int>(slow.size()));
    EXPECT_TRUE(host.running());
}

// A request whose headers trickle in is closed at the header time, although bytes keep coming.
TEST(HostLimits, TrickledHeadersDoNotExtendTheHeaderTime) {
    HostProcess host(ERP_HOST_EXE, probeHost(R"({"headerTimeoutSeconds":1,"connectionTimeoutSeconds":30})"));
    RawConnection c("127.0.0.1", host.port());
    ASSERT_TRUE(c.send("GET /probe/pid HTTP/1.1\r\n"));
    bool closed = false;
    // Twenty seconds of trickling, well past the header time and under the idle time-out.
    for (int i = 0; i < 100 && !closed; ++i) { closed = !c.send("X") || c.closedByHost(200); }
    EXPECT_TRUE(closed);
    // Whole requests on a kept connection are untouched by it.
    HttpClient client;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client.get(host.url("/probe/pid")).status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
}

// With every request thread taken, a call is answered 503 at once with a fault the device can
// send again; once a thread is free the same call is served.
TEST(HostLimits, ACallFindingEveryThreadBusyGetsARetryableFault) {
    HostProcess host(ERP_HOST_EXE, probeHost(R"({"admissionWaitMilliseconds":100})", 2));
    auto sleepers = callsInFlight(host, "/probe/sleep?ms=2000", 2);
    HttpClient client;
    const std::string call = soaptest::envelope("<Echo><pTexto>x</pTexto></Echo>");
    const auto busy = client.post(host.url("/probe/soap/IEcho"), call);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.contentType, "text/xml; charset=utf-8");
    EXPECT_NE(busy.headers.find("Retry-After: 1"), std::string::npos) << busy.headers;
    const auto fault = platform::soap::decodeEnvelope(busy.body);
    EXPECT_EQ(fault.operation, "Fault");
    EXPECT_NE(fault.element("faultstring")->second.value_or("").find("tente novamente"), std::string::npos);
    EXPECT_EQ(client.get(host.url("/probe/pid")).status, 503);
    for (auto& s : sleepers) EXPECT_EQ(s.get(), 200);
    EXPECT_EQ(client.post(host.url("/probe/soap/IEcho"), call).status, 200);
}

// One line per call with its routing facts, never the body, a query string or a credential;
// SIGHUP makes the host write to a new file after the old one was moved away.
TEST(HostLimits, TheAccessLogHasOneLinePerCallAndNoSecret) {
    testsupport::TempDir dir("log");
    const auto log = dir / "acesso.log";
    HostProcess host(ERP_HOST_EXE, probeHost(R"({"accessLog":")" + log.string() + R"("})"));
    HttpClient client;
    EXPECT_EQ(client
                  .post(host.url("/loja1/Probe.dll/soap/IEcho"),
                        soaptest::envelope("<Echo><pTexto>SENHA-SECRETA</pTexto></Echo>"),
                        {"SOAPAction: \"urn:EchoIntf-IEcho#Echo\"", "Authorization: Basic U0VHUkVETw=="})
                  .status,
              200);
    EXPECT_EQ(client.get(host.url("/probe/pid?senha=SEGREDO-NA-URL")).status, 200);
    EXPECT_EQ(client.get(host.url("/nenhum/servico")).status, 404);

    std::string lines = testsupport::lerArquivo(log);
    for (int i = 0; i < 50 && std::count(lines.begin(), lines.end(), '\n') < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lines = testsupport::lerArquivo(log);
    }
    std::istringstream in(lines);
    std::vector<std::vector<std::string>> fields;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        fields.emplace_back();
        for (std::string w; words >> w;) fields.back().push_back(w);
    }
    ASSERT_EQ(fields.size(), 3u) << lines;
    // time client method library installation operation status milliseconds
    const std::vector<std::vector<std::string>> expected = {{"127.0.0.1", "POST", "probe", "loja1", "Echo", "200"},
                                                            {"127.0.0.1", "GET", "probe", "-", "/pid", "200"},
                                                            {"127.0.0.1", "GET", "-", "-", "-", "404"}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(fields[i].size(), 8u) << lines;
        EXPECT_EQ(fields[i][0].size(), 24u) << fields[i][0];  // 2026-12-28T21:03:00.000Z
        EXPECT_EQ(std::vector<std::string>(fields[i].begin() + 1, fields[i].begin() + 7), expected[i]) << lines;
        EXPECT_GE(std::stod(fields[i][7]), 0.0);
    }
    for (const char* secret : {"SENHA-SECRETA", "SEGREDO", "U0VHUkVETw", "senha"})
        EXPECT_EQ(lines.find(secret), std::string::npos) << secret;

    std::filesystem::rename(log, dir / "acesso.log.1");
    kill(host.pid(), SIGHUP);
    for (int i = 0; i < 50 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client.get(host.url("/probe/pid")).status, 200);
    std::string fresh;
    for (int i = 0; i < 50 && fresh.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fresh = testsupport::lerArquivo(log);
    }
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1) << fresh;
    EXPECT_EQ(testsupport::lerArquivo(dir / "acesso.log.1"), lines);
}

// A library that crashes its process takes only that worker's calls along: a call in another
// worker completes, and a fresh worker takes the dead one's place.
TEST(HostWorkers, ACrashEndsOnlyItsWorkerAndAFreshOneTakesOver) {
    testsupport::TempDir dir("crash");
    const auto sleeping = dir / "dormindo";
    auto options = probeHost(R"({"workers":2})");
    options.environment = {{"ERP_PROBE_SLEEPING", sleeping.string()}};
    HostProcess host(ERP_HOST_EXE, options);
    // Kept connections stay with the worker that accepted them: find one in each worker. The
    // crash goes over a bare socket, since an HTTP client sends a request again on a fresh
    // connection when its kept one dies.
    HttpClient first;
    const std::string firstPid = first.get(host.url("/probe/pid")).body;
    std::unique_ptr<RawConnection> second;
    std::string secondPid;
    for (int i = 0; i < 200 && (secondPid.empty() || secondPid == firstPid); ++i) {
        second = std::make_unique<RawConnection>("127.0.0.1", host.port());
        secondPid = second->get("/probe/pid");
    }
    ASSERT_NE(secondPid, firstPid) << host.output();

    auto slow = std::async(std::launch::async, [&] { return first.get(host.url("/probe/sleep?ms=1500")); });
    // The crash comes once the slow call is in flight in the first worker, however late a loaded
    // machine lets it start.
    while (testsupport::lerArquivo(sleeping) != firstPid &&
           slow.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {}
    ASSERT_EQ(testsupport::lerArquivo(sleeping), firstPid) << "the slow call runs in the first worker";
    EXPECT_EQ(second->get("/probe/crash"), "");
    const auto answer = slow.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "dormiu 1500");
    EXPECT_EQ(first.get(host.url("/probe/pid")).body, firstPid) << "the kept connection still reaches its worker";

    // New connections reach the survivor and the newcomer.
    std::set<std::string> pids;
    for (int i = 0; i < 200 && pids.size() < 2; ++i) {
        HttpClient fresh;
        const auto r = fresh.get(host.url("/probe/pid"));
        EXPECT_EQ(r.status, 200);
        pids.insert(r.body);
    }
    std::string seen;
    for (const auto& p : pids) seen += p + " ";
    EXPECT_EQ(pids.size(), 2u) << seen << "first " << firstPid << ", crashed " << secondPid;
    EXPECT_TRUE(pids.count(firstPid)) << seen << "first " << firstPid << ", crashed " << secondPid;
    EXPECT_FALSE(pids.count(secondPid)) << seen;
    EXPECT_EQ(host.stop(), 0) << host.output();
}

// Outside calls hold only their share of the request threads: past it another one is answered
// busy at once, while calls that stay inside the host are still served.
TEST(HostLimits, OutsideCallsHoldOnlyTheirShareOfTheThreads) {
    HostProcess host(ERP_HOST_EXE, probeHost(R"({"outsideCallThreads":2})", 6));
    auto hung = callsInFlight(host, "/probe/outside?ms=2000", 2);
    HttpClient client;
    const auto refused = client.get(host.url("/probe/outside?ms=10"));
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.headers.find("Retry-After: 1"), std::string::npos) << refused.headers;
    EXPECT_NE(refused.body.find("serviços externos"), std::string::npos) << refused.body;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(client.get(host.url("/probe/sleep?ms=10")).status, 200);
    for (auto& h : hung) EXPECT_EQ(h.get(), 200);
    // The threads given back serve outside calls again.
    EXPECT_EQ(client.get(host.url("/probe/outside?ms=10")).status, 200);
}

// A call waits for a request thread at most the admission wait: served when one frees in time,
// else answered busy once the wait is over although every thread is still taken.
TEST(HostLimits, ACallWaitsForAThreadOnlyTheAdmissionWait) {
    struct Case {
        unsigned waitMilliseconds;
        long status;
    };
    for (const Case c : {Case{3000, 200L}, Case{200, 503L}}) {
        HostProcess host(ERP_HOST_EXE,
                         probeHost(R"({"admissionWaitMilliseconds":)" + std::to_string(c.waitMilliseconds) + "}", 1));
        auto sleeper = std::async(std::launch::async, [&] {
            HttpClient own;
            return own.get(host.url("/probe/sleep?ms=1500")).status;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HttpClient client;
        const auto start = std::chrono::steady_clock::now();
        const auto answer = client.get(host.url("/probe/pid"));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(answer.status, c.status) << c.waitMilliseconds;
        if (c.status == 503) {
            EXPECT_NE(answer.headers.find("Retry-After: 1"), std::string::npos) << answer.headers;
            EXPECT_GE(waited, std::chrono::milliseconds(c.waitMilliseconds - 50));
        } else {
            EXPECT_GE(waited, std::chrono::milliseconds(900)) << "it waited for the sleeper's thread";
        }
        EXPECT_EQ(sleeper.get(), 200);
    }
}

// A body trickled a byte at a time is cut at the body time, counted from its headers.
TEST(HostLimits, ATrickledBodyIsCutAtTheBodyTime) {
    HostProcess host(ERP_HOST_EXE,
                     probeHost(R"({"headerTimeoutSeconds":2,"bodyTimeoutSeconds":1,"connectionTimeoutSeconds":30})"));
    RawConnection c("127.0.0.1", host.port());
    ASSERT_TRUE(c.send("POST /probe/soap/IEcho HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n"));
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) { closed = !c.send("<") || c.closedByHost(200); }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A whole body within the time is served.
    HttpClient client;
    EXPECT_EQ(client.post(host.url("/probe/soap/IEcho"), soaptest::envelope("<Echo><pTexto>t</pTexto></Echo>")).status,
              200);
}

// At the total connection cap the oldest unfinished connection makes room: a client with a
// whole request still gets in, and the slow ones go oldest first.
TEST(HostLimits, AtTheConnectionCapTheOldestUnfinishedConnectionGoes) {
    HostProcess host(ERP_HOST_EXE, probeHost(R"({"maxConnections":40,"maxConnectionsPerClient":100})"));
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        auto c = std::make_unique<RawConnection>("127.0.0.2", host.port());
        ASSERT_TRUE(c->send("POST /probe/soap/IEcho HTTP/1.1\r\nHost: x\r\n"));
        slow.push_back(std::move(c));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Five clients that keep their connections: each new one takes the place of a slow one.
    std::vector<std::unique_ptr<HttpClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<HttpClient>());
        clients.back()->setTimeoutMilliseconds(2000);
        EXPECT_EQ(clients.back()->get(host.url("/probe/pid")).status, 200) << i;
    }
    int firstClosed = 0;
    while (firstClosed < 5 && slow[firstClosed]->closedByHost(500)) ++firstClosed;
    EXPECT_EQ(firstClosed, 5) << "the five oldest made room";
    EXPECT_FALSE(slow.back()->closedByHost(0)) << "the newest slow connection stays";
}

// At the cap of one address (devices behind a NAT), a connection with no room gets its request
// answered busy and closed, never reset; answers to the address close their connections so the
// waiting devices get in, and a kept connection idle for a while makes room. Another address is
// served throughout.
TEST(HostLimits, AtAnAddressCapTheSurplusIsAnsweredBusyAndAQuietKeptConnectionMakesRoom) {
    HostProcess host(ERP_HOST_EXE, probeHost(R"({"maxConnectionsPerClient":3})"));
    const auto status = [](const std::string& answer) { return answer.substr(0, answer.find("\r\n")); };
    // Below the cap the connections are kept. The second connects once the first is answered, so that
    // the host took the first first (its polling threads accept apart).
    RawConnection a("127.0.0.3", host.port());
    EXPECT_EQ(status(a.answer("/probe/pid")), "HTTP/1.1 200 OK");
    RawConnection b("127.0.0.3", host.port());
    EXPECT_EQ(status(b.answer("/probe/pid")), "HTTP/1.1 200 OK");
    RawConnection c("127.0.0.3", host.port());  // the third: at the cap, and taken before the next
    waitUntilAccepted(host.port());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        RawConnection over("127.0.0.3", host.port());
        const std::string refused = over.answer("/probe/pid");
        EXPECT_EQ(status(refused), "HTTP/1.1 503 Service Unavailable") << refused;
        EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos) << refused;
        EXPECT_NE(refused.find("Servidor ocupado"), std::string::npos) << refused;
        EXPECT_TRUE(over.closedByHost(2000));
    }
    HttpClient other;
    EXPECT_EQ(other.get(host.url("/probe/pid")).status, 200);
    // At the cap an answer closes its connection.
    const std::string closing = c.answer("/probe/pid");
    EXPECT_EQ(status(closing), "HTTP/1.1 200 OK");
    EXPECT_NE(closing.find("Connection: close"), std::string::npos) << closing;
    EXPECT_TRUE(c.closedByHost(2000));
    // a and b sit idle past the quiet time; the address is at its cap with d (c gave its place up with
    // its answer, though the host may not have let go of it yet), so e takes a's place.
    RawConnection d("127.0.0.3", host.port());
    std::this_thread::sleep_for(std::chrono::milliseconds(5300));
    RawConnection e("127.0.0.3", host.port());
    EXPECT_TRUE(a.closedByHost(2000)) << "the oldest quiet kept connection made room";
    EXPECT_FALSE(b.closedByHost(0));
    EXPECT_EQ(status(e.answer("/probe/pid")), "HTTP/1.1 200 OK");
    EXPECT_EQ(other.get(host.url("/probe/pid")).status, 200);
}

// Four workers and an installation on an embedded database: the others pass its calls to the worker
// that opens it, having admitted them against their own caps. More devices than that worker's
// connection cap, spread over the workers on kept connections: none is reset, every call is run
// there or answered busy by its request threads (503, Retry-After, "Servidor ocupado"), and each is
// logged once.
TEST(HostWorkers, CallsPassedToTheEmbeddedWorkerAreNotHeldToItsConnectionCaps) {
    testsupport::TempDir dir("passadas");
    const auto log = dir / "acesso.log";
    auto options = probeHost(R"({"workers":4,"maxConnections":20,"maxConnectionsPerClient":20,)"
                             R"("admissionWaitMilliseconds":500,"accessLog":")" +
                                 log.string() + R"("})",
                             8);
    HostProcess host(ERP_HOST_EXE, options);
    constexpr int kDevices = 32, kCalls = 4;
    struct Tally {
        std::set<std::string> servedBy;
        int served = 0, busy = 0;
        std::vector<std::string> wrong;
    };
    std::mutex mutex;
    Tally tally;
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d) {
        devices.emplace_back([&] {
            auto connection = std::make_unique<RawConnection>("127.0.0.1", host.port());
            for (int i = 0; i < kCalls; ++i) {
                const std::string answer = connection->answer("/probe/embedded?ms=300");
                const auto head = answer.find("\r\n\r\n");
                const std::string status = answer.substr(0, answer.find("\r\n"));
                std::lock_guard lock(mutex);
                if (status == "HTTP/1.1 200 OK" && head != std::string::npos) {
                    ++tally.served;
                    tally.servedBy.insert(answer.substr(head + 4));
                } else if (status == "HTTP/1.1 503 Service Unavailable" &&
                           answer.find("Retry-After: 1") != std::string::npos &&
                           answer.find("Servidor ocupado") != std::string::npos) {
                    ++tally.busy;
                } else {
                    tally.wrong.push_back(answer.empty() ? "(reset)" : answer);
                }
                if (answer.find("Connection: close") != std::string::npos)
                    connection = std::make_unique<RawConnection>("127.0.0.1", host.port());
            }
        });
    }
    for (auto& device : devices) device.join();
    EXPECT_EQ(tally.wrong, std::vector<std::string>{});
    EXPECT_EQ(tally.served + tally.busy, kDevices * kCalls);
    EXPECT_GT(tally.served, kDevices);
    EXPECT_EQ(tally.servedBy.size(), 1u) << "one worker runs them all";
    EXPECT_EQ(host.stop(), 0) << host.output();
    const std::string lines = testsupport::lerArquivo(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), kDevices * kCalls) << "each call logged once";
}

// A supervisor killed outright: its worker lets go of the port at once and finishes the call in
// flight, and a host started again on the port answers every call.
TEST(HostWorkers, AWorkerWhoseSupervisorDiesLetsGoOfThePortAndFinishesItsCalls) {
    auto first = std::make_unique<HostProcess>(ERP_HOST_EXE, probeHost("{}"));
    const uint16_t port = first->port();
    HttpClient client;
    const std::string workerPid = client.get(first->url("/probe/pid")).body;
    auto inFlight = std::async(std::launch::async, [&] {
        HttpClient own;
        return own.get(first->url("/probe/sleep?ms=1500"));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(first->pid(), SIGKILL), 0);

    // No listener left on the port: a socket that does not share ports binds it.
    bool free = false;
    for (int i = 0; i < 100 && !free; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
        close(fd);
        if (!free) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(free);
    EXPECT_EQ(kill(std::stoi(workerPid), 0), 0) << "the worker is still finishing its call";

    HostProcess second(ERP_HOST_EXE, probeHost(R"({"port":)" + std::to_string(port) + "}"));
    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        HttpClient fresh;
        fresh.setTimeoutMilliseconds(1000);
        try {
            const auto r = fresh.get(second.url("/probe/pid"));
            if (r.status == 200 && r.body != workerPid) ++answered;
        } catch (const std::runtime_error& e) { ADD_FAILURE() << i << ": " << e.what(); }
    }
    EXPECT_EQ(answered, 40);
    const auto answer = inFlight.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "dormiu 1500");
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = kill(std::stoi(workerPid), 0) != 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "the orphaned worker ends once its call is answered";
}
