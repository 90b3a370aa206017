// erp-host: the web server of the services. Reads erp-host.json beside the executable
// (or --settings FILE), loads the service libraries it names and serves them until
// SIGTERM or SIGINT; then it finishes the calls in flight and unloads the libraries.
#include <signal.h>

#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/ExtensionLibrary.h"
#include "host/HostSettings.h"
#include "host/HttpServer.h"
#include "platform/core/Exception.h"

namespace {

struct Options {
    std::filesystem::path settings = host::defaultSettingsPath();
    std::string address;
    std::string port;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw platform::Exception("Falta o valor de " + arg);
            return argv[++i];
        };
        if (arg == "--settings") options.settings = value();
        else if (arg == "--address") options.address = value();
        else if (arg == "--port") options.port = value();
        else throw platform::Exception("Opção desconhecida: " + arg +
                                       " (use --settings ARQUIVO, --address IP, --port PORTA)");
    }
    return options;
}

uint16_t parsePort(const std::string& text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535) {
        throw platform::Exception("Porta inválida: " + text);
    }
    return static_cast<uint16_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        host::HostSettings settings = host::loadSettings(options.settings);
        if (!options.address.empty()) settings.address = options.address;
        if (!options.port.empty()) settings.port = parsePort(options.port);

        // Every thread started from here on inherits the blocked mask; main waits for the signals.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        signal(SIGPIPE, SIG_IGN);

        std::vector<std::unique_ptr<host::ExtensionLibrary>> libraries;
        for (const auto& library : settings.libraries) {
            libraries.push_back(std::make_unique<host::ExtensionLibrary>(library.file));
        }
        host::HttpServer server(settings, libraries);
        server.start();
        std::cout << "erp-host: ouvindo em http://" << settings.address << ":" << server.port() << "/" << std::endl;
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            std::cout << "erp-host: /" << settings.libraries[i].segment << " -> " << libraries[i]->description()
                      << " (" << libraries[i]->file().string() << ")" << std::endl;
        }

        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "erp-host: parando (" << strsignal(received) << ")" << std::endl;
        server.stop();
        for (auto& library : libraries) library->terminate();
        std::cout << "erp-host: parado" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "erp-host: " << e.what() << std::endl;
        return 1;
    }
}
