/*
 * Loads a service library, binds its entry points and keeps it mapped while the object lives. The
 * constructor opens the file, resolves the symbols and only then asks for the version. If it
 * throws on the way, handle_ unloads the library, but the destructor does not run, so
 * TerminateExtension is not called. On normal destruction terminate() runs first, since the code
 * it calls lies in the mapping that handle_ then releases.
 */
#include "host/ExtensionLibrary.h"

#include <dlfcn.h>

#include "platform/core/Exception.h"

namespace host {

void ExtensionLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

namespace {

template <class Fn>
Fn symbol(void* handle, const char* name, const std::filesystem::path& file) {
    void* address = dlsym(handle, name);
    if (!address) throw platform::Exception("A biblioteca " + file.string() + " não exporta " + name);
    return reinterpret_cast<Fn>(address);
}

#if defined(__SANITIZE_ADDRESS__)
// The leak check runs at exit, after the libraries are closed: kept mapped, their frames keep names.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
// RTLD_NOW makes an unresolved function fail the load instead of a later call; RTLD_LOCAL keeps
// one library's symbols from serving another's.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#endif

}  // namespace

ExtensionLibrary::ExtensionLibrary(const std::filesystem::path& file) : file_(file) {
    handle_.reset(dlopen(file.c_str(), kOpenFlags));
    if (!handle_) {
        const char* why = dlerror();
        throw platform::Exception("Não foi possível carregar " + file.string() + ": " + (why ? why : "?"));
    }
    auto version = symbol<ErpGetExtensionVersionFn>(handle_.get(), "GetExtensionVersion", file);
    proc_ = symbol<ErpHttpExtensionProcFn>(handle_.get(), "HttpExtensionProc", file);
    terminate_ = symbol<ErpTerminateExtensionFn>(handle_.get(), "TerminateExtension", file);
    ErpExtensionVersion info{};
    if (!version(&info) || info.version != ERP_EXTENSION_VERSION) {
        throw platform::Exception("A biblioteca " + file.string() + " recusou a carga (versão " +
                                  std::to_string(info.version) + ")");
    }
    // The library filled this array, so the last byte is forced to zero to bound the copy that
    // follows.
    info.description[sizeof(info.description) - 1] = '\0';
    description_ = info.description;
}

ExtensionLibrary::~ExtensionLibrary() { terminate(); }

void ExtensionLibrary::terminate() noexcept {
    if (terminated_ || !terminate_) return;
    // Set before the call, so a TerminateExtension that throws is not run again by the destructor.
    terminated_ = true;
    try {
        terminate_(0);
    } catch (...) {}
}

}  // namespace host
