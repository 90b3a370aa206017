/*
 * Parses a raw e-mail by writing it and a small Python script to a temporary folder, running
 * python3 on them and reading back the JSON that the script prints. A failing script throws with
 * its output as the message.
 */
#include "tests/support/MimeLeitor.h"

#include <fstream>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace testsupport {

namespace {

// Takes the message file and, optionally, a folder for attachments. Size and hash are those of the
// payload after its transfer encoding is undone, so base64 "QUJD" counts as 3 bytes. Only the base
// name of an attachment is used, which keeps the written file in the folder; a later one of the
// same name overwrites the earlier.
constexpr const char* kScript = R"PY(
import email, email.policy, hashlib, json, os, sys
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
out = {'subject': str(msg['subject'] or ''), 'from': str(msg['from'] or ''), 'to': str(msg['to'] or ''),
       'cc': str(msg['cc'] or ''), 'notification': str(msg['disposition-notification-to'] or ''),
       'defects': len(msg.defects), 'parts': []}
for part in msg.walk():
    if part.is_multipart():
        out['parts'].append({'type': part.get_content_type(), 'filename': ''})
        continue
    payload = part.get_payload(decode=True) or b''
    entry = {'type': part.get_content_type(), 'filename': part.get_filename() or '',
             'size': len(payload), 'sha256': hashlib.sha256(payload).hexdigest()}
    if part.get_content_maintype() == 'text':
        entry['text'] = part.get_content()
    if len(sys.argv) > 2 and part.get_filename():
        open(os.path.join(sys.argv[2], os.path.basename(part.get_filename())), 'wb').write(payload)
    out['parts'].append(entry)
print(json.dumps(out))
)PY";

}  // namespace

nlohmann::json lerMime(const std::string& raw) { return lerMime(raw, {}); }

nlohmann::json lerMime(const std::string& raw, const std::filesystem::path& pastaAnexos) {
    TempDir dir("mime");
    // Binary mode keeps the message's line ends as given, and the temporary stream closes before
    // python3 reads the file.
    std::ofstream(dir / "m.eml", std::ios::binary) << raw;
    std::ofstream(dir / "ler.py") << kScript;
    std::vector<std::string> argv{"python3", (dir / "ler.py").string(), (dir / "m.eml").string()};
    // An empty path adds no argument, and the script then writes no attachments.
    if (!pastaAnexos.empty()) argv.push_back(pastaAnexos.string());
    const CommandResult r = runCommand(argv);
    if (r.exitCode != 0) throw std::runtime_error("python3 e-mail parser failed: " + r.output);
    return nlohmann::json::parse(r.output);
}

}  // namespace testsupport
