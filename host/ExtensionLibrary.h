#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/http/Extension.h"

namespace host {

// A service library loaded with dlopen; its three entry points resolved and
// GetExtensionVersion called. Unloads on destruction (after Terminate).
class ExtensionLibrary {
public:
    // Throws platform::Exception when the file cannot be loaded or lacks an entry point.
    explicit ExtensionLibrary(const std::filesystem::path& file);
    ~ExtensionLibrary();
    ExtensionLibrary(const ExtensionLibrary&) = delete;
    ExtensionLibrary& operator=(const ExtensionLibrary&) = delete;

    const std::string& description() const { return description_; }
    const std::filesystem::path& file() const { return file_; }

    uint32_t handle(ErpExtensionControlBlock& block) const { return proc_(&block); }
    // Calls TerminateExtension once.
    void terminate() noexcept;

private:
    struct Closer {
        void operator()(void* handle) const;
    };
    std::filesystem::path file_;
    std::unique_ptr<void, Closer> handle_;
    ErpHttpExtensionProcFn proc_ = nullptr;
    ErpTerminateExtensionFn terminate_ = nullptr;
    std::string description_;
    bool terminated_ = false;
};

}  // namespace host
