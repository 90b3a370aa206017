// libprobe.so: a service library for the host's own tests. It publishes IEcho through
// the web module, and on a few paths misbehaves on purpose:
//   /sleep?ms=N  answers after N milliseconds (a call in flight)
//   /outside?ms=N the same as an outside call, holding one of the host's threads for them
//   /throw       lets an exception leave HttpExtensionProc
//   /silent      returns an error without writing anything
//   /request     echoes what the control block carried
//   /pid         answers the serving process's id
//   /embedded?ms=N answers the serving process's id after N milliseconds, in the process of the
//                host that opens embedded databases (the others pass it the call)
//   /crash       ends the serving process with a segmentation fault
// TerminateExtension writes "terminated" to the file named by ERP_PROBE_TERMINATED; a call of
// /sleep writes its process's id to the file named by ERP_PROBE_SLEEPING as its sleep begins; /sleep
// and /embedded write their query's id=K as a line of the file named by ERP_PROBE_RAN as they end.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/CallLimits.h"
#include "platform/http/Request.h"
#include "foundation/webmodule/UDataModule.h"
#include "tests/soap/EchoService.h"

namespace {

const quenzo::TWebApplication& application() {
    static const quenzo::TWebApplication instance("Probe", {echo::RegistrarIEcho});
    return instance;
}

// The call's id=K as a line of ERP_PROBE_RAN: one write of a whole line to a file opened for
// appending, so that the lines of calls at once, in any process, stay apart.
void noteRun(const platform::http::Request& request) {
    const char* file = std::getenv("ERP_PROBE_RAN");
    const auto at = request.queryString.find("id=");
    if (!file || at == std::string::npos) return;
    const std::string line = request.queryString.substr(at + 3, request.queryString.find('&', at) - at - 3) + "\n";
    std::ofstream(file, std::ios::app) << line << std::flush;
}

void serve(const platform::http::Request& request, platform::http::Response& response) {
    const auto milliseconds = [&](int otherwise) {
        const auto at = request.queryString.find("ms=");
        return at == std::string::npos ? otherwise : std::atoi(request.queryString.c_str() + at + 3);
    };
    if (request.pathInfo == "/sleep" || request.pathInfo == "/outside") {
        const int ms = milliseconds(100);
        std::optional<platform::OutsideCallSlot> slot;
        if (request.pathInfo == "/outside") slot.emplace();
        if (const char* file = std::getenv("ERP_PROBE_SLEEPING")) std::ofstream(file) << getpid();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        noteRun(request);
        response.contentType = "text/plain";
        response.body = "dormiu " + std::to_string(ms);
        return;
    }
    if (request.pathInfo == "/embedded") {
        platform::passEmbeddedElsewhere("probe.fdb");
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(0)));
        noteRun(request);
    }
    if (request.pathInfo == "/pid" || request.pathInfo == "/embedded") {
        response.contentType = "text/plain";
        response.body = std::to_string(getpid());
        return;
    }
    if (request.pathInfo == "/request") {
        response.contentType = "text/plain";
        response.body = request.method + "\n" + request.scriptName + "\n" + request.pathInfo + "\n" +
                        request.queryString + "\n" + request.clientAddress + "\n" + request.header("x-probe") + "\n" +
                        std::to_string(request.body.size());
        response.headers.emplace_back("X-Probe", "sim");
        response.headers.emplace_back("X-Injected", "a\r\nSet-Cookie: x=1");
        return;
    }
    application().Serve(request, response);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int GetExtensionVersion(ErpExtensionVersion* version) {
    return platform::http::describeExtension(version, "Probe");
}

extern "C" __attribute__((visibility("default"))) uint32_t HttpExtensionProc(ErpExtensionControlBlock* block) {
    const std::string path = block->pathInfo ? block->pathInfo : "";
    if (path == "/throw") throw std::runtime_error("escapou");
    if (path == "/silent") return ERP_EXTENSION_ERROR;
    if (path == "/crash") {
        // The default action, not a sanitizer's handler: the process dies as from a wild pointer.
        signal(SIGSEGV, SIG_DFL);
        raise(SIGSEGV);
    }
    return platform::http::serveExtensionRequest(block, serve);
}

extern "C" __attribute__((visibility("default"))) int TerminateExtension(uint32_t) {
    if (const char* file = std::getenv("ERP_PROBE_TERMINATED")) std::ofstream(file) << "terminated";
    return 1;
}
