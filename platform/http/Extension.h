#pragma once
// The contract between the host process and a service library (libquenzo.so,
// libdrapel.so). Plain C so that host and library share no C++ ABI: the host
// passes one control block per request and the library answers through the
// block's write calls, all before HttpExtensionProc returns.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ERP_EXTENSION_VERSION 1u

// HttpExtensionProc results.
#define ERP_EXTENSION_SUCCESS 1u
#define ERP_EXTENSION_ERROR 4u
// The call needs an embedded database that another process of the host opens (see `flags`): it
// wrote nothing, and the host runs it there.
#define ERP_EXTENSION_ELSEWHERE 5u

// Control block flags.
#define ERP_EXTENSION_EMBEDDED_ELSEWHERE 1u  // embedded databases are opened by another process
// No request: before the host takes calls, the library makes ready for those of `installation`
// (its database's attachments and definitions) and writes nothing. A library with nothing to make
// ready, or that fails to, returns ERP_EXTENSION_SUCCESS all the same: the calls find their own way.
#define ERP_EXTENSION_WARM_UP 2u

typedef struct ErpExtensionHeader {
    const char* name;  // as the client sent it; compare without regard to case
    const char* value;
} ErpExtensionHeader;

typedef struct ErpExtensionVersion {
    uint32_t version;       // filled by the library: ERP_EXTENSION_VERSION
    char description[256];  // filled by the library, NUL-terminated
} ErpExtensionVersion;

typedef struct ErpExtensionControlBlock {
    uint32_t size;     // sizeof(ErpExtensionControlBlock) of the host
    uint32_t version;  // ERP_EXTENSION_VERSION of the host
    void* connection;  // the host's own request handle, passed back in the calls below

    const char* method;         // "GET", "POST", ...
    const char* scriptName;     // URL path up to and including the library's segment ("/loja1/Quenzo.dll")
    const char* pathInfo;       // rest of the path, starting with "/" ("/soap/IPravik"); "/" when nothing follows
    const char* queryString;    // after "?", without it; "" when none
    const char* clientAddress;  // peer IP address as text

    const ErpExtensionHeader* headers;
    size_t headerCount;

    const char* body;  // whole request body (not NUL-terminated)
    size_t bodyLength;

    // Answer calls; each returns 0 on success. Status and headers go before the body.
    int (*writeStatus)(void* connection, int status);
    int (*writeHeader)(void* connection, const char* name, const char* value);
    int (*writeBody)(void* connection, const void* data, size_t length);

    // An outside call (SEFAZ, a bank, SMTP, any HTTP) asks for one of the host's threads for outside
    // calls before it starts and gives it back when it ends: 0 granted; otherwise the share is taken
    // and the call should fail at once with the busy answer. A call may ask again while it holds one.
    int (*enterOutsideCall)(void* connection);
    void (*leaveOutsideCall)(void* connection);
    // How long a call may wait for a place of the library's own (the host's admission wait); read
    // only from a host that sets enterOutsideCall.
    uint32_t busyWaitMilliseconds;

    // Why the call failed, for the host's error log: the answer's text and the underlying cause
    // ("" when none). Present when `size` covers it; a library calls it at most once per call.
    int (*writeFailure)(void* connection, const char* answer, const char* cause);

    // ERP_EXTENSION_... flags. Present when `size` covers it.
    uint32_t flags;

    // A failure found after the call has answered (a mail sent in the background): one line of the
    // host's error log, written from any thread until TerminateExtension returns, naming the call's
    // library, installation and operation as the host's logs do (the texts below are valid during
    // the call only). Present when `size` covers it.
    const char* library;
    const char* installation;
    const char* operation;
    void* lateFailureContext;
    int (*writeLateFailure)(void* context, const char* library, const char* installation, const char* operation,
                            const char* answer, const char* cause);
} ErpExtensionControlBlock;

// Entry points every service library exports, and nothing else.
typedef int (*ErpGetExtensionVersionFn)(ErpExtensionVersion* version);
typedef uint32_t (*ErpHttpExtensionProcFn)(ErpExtensionControlBlock* block);
typedef int (*ErpTerminateExtensionFn)(uint32_t flags);

int GetExtensionVersion(ErpExtensionVersion* version);
uint32_t HttpExtensionProc(ErpExtensionControlBlock* block);
int TerminateExtension(uint32_t flags);

#ifdef __cplusplus
}
#endif
