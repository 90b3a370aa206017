/*
 * Recognises a handful of common installation failures in a caught exception and replaces their
 * technical text with a Portuguese sentence saying what to do. FalhaComumDe classifies by
 * exception type, database error code and message text, and the other functions build on its
 * answer. Administrators get the sentence with the cause attached, while SOAP callers get the
 * sentence alone and the cause is noted separately. A failure that is not recognised keeps its own
 * text.
 */
#include "foundation/UFalhasComuns.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/CallFailure.h"
#include "platform/core/Exception.h"
#include "platform/db/Error.h"
#include "foundation/Criptografia.h"

namespace quenzo {

namespace {

bool tem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// Looks for both the English and the Portuguese wording, since the system's text may come in
// either language.
bool semEspaco(std::string_view texto) {
    return tem(texto, "No space left on device") || tem(texto, "Disk quota exceeded") ||
           tem(texto, "Sem espaço em disco");
}

}  // namespace

// Specific types are tested before plain text. File system and database errors return from their
// own branches, so the prefix tests at the end never see them.
std::optional<FalhaComum> FalhaComumDe(const std::exception& e) {
    const std::string_view texto = e.what();
    if (dynamic_cast<const ChaveDiferente*>(&e)) return FalhaComum::ChaveDiferente;
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        if (fs->code() == std::errc::no_space_on_device) return FalhaComum::DiscoCheio;
        return std::nullopt;
    }
    if (const auto* db = dynamic_cast<const platform::db::Error*>(&e)) {
        // The engine could not take the unscrambled password as text: what another key gives.
        if (tem(texto, "transliterate") || tem(texto, "Bad international character")) return FalhaComum::ChaveDiferente;
        if (db->hasCode(platform::db::gds::login)) return FalhaComum::SenhaRecusada;
        if (semEspaco(texto) || tem(texto, "disk full") || tem(texto, "Disk full")) return FalhaComum::DiscoCheio;
        // An I/O code alone is too broad, so the text decides between a database in use and one
        // not found; other I/O errors stay unrecognised.
        if (db->hasCode(platform::db::gds::ioError)) {
            if (tem(texto, "\"lock\"") || tem(texto, "already opened")) return FalhaComum::BaseEmUso;
            if (tem(texto, "No such file or directory")) return FalhaComum::BaseAusente;
        }
        return std::nullopt;
    }
    // Searching backwards from position 0 makes this a prefix test: the marker quoted later in a
    // message does not count.
    if (texto.rfind("[json.exception.", 0) == 0) return FalhaComum::JsonIlegivel;
    if (texto.rfind("Caminho inválido ", 0) == 0) return FalhaComum::InstalacaoAusente;
    if (texto.rfind("Caminho nfes inválido ", 0) == 0) return FalhaComum::ConfigSemNfes;
    if (semEspaco(texto)) return FalhaComum::DiscoCheio;
    return std::nullopt;
}

const char* FraseDaFalha(FalhaComum pFalha) {
    switch (pFalha) {
        case FalhaComum::InstalacaoAusente:
            return "Caminho inválido: a instalação do endereço de integração não existe neste servidor; confira o "
                   "endereço configurado no aparelho";
        case FalhaComum::ConfigSemNfes:
            return "Caminho nfes inválido: o Config.ini da instalação não tem \"local nfes\"; informe a pasta das "
                   "notas da instalação";
        case FalhaComum::BaseAusente:
            return "Base de dados da instalação não encontrada: confira \"local banco dados\" no Config.ini da "
                   "instalação";
        case FalhaComum::BaseEmUso:
            return "Base de dados da instalação em uso por outro programa: pare-o (o erp-host numa base embutida, "
                   "erp-db-upgrade, isql, gbak) e repita";
        case FalhaComum::SenhaRecusada:
            return "Senha do banco de dados recusada: confira \"senha banco dados\" no Config.ini da instalação "
                   "(cifrada com erp-scramble)";
        case FalhaComum::ChaveDiferente:
            return "A senha do banco de dados da instalação foi cifrada com outra chave: ponha no service.ini do "
                   "servidor a chave da instalação";
        case FalhaComum::DiscoCheio: return "Sem espaço em disco no servidor: libere espaço e repita";
        case FalhaComum::JsonIlegivel:
            return "JSON ilegível: o texto enviado pelo aparelho não é um JSON válido; repita ou atualize o aplicativo";
    }
    // Reached only by a value outside the enumeration; a new member needs its own case above.
    return "";
}

std::string ParaOAdministrador(const std::exception& e) {
    const auto falha = FalhaComumDe(e);
    // ChaveDiferente keeps its own text. A database error classified as the same failure still
    // gets the sentence and its cause.
    if (!falha || dynamic_cast<const ChaveDiferente*>(&e)) return e.what();
    return std::string(FraseDaFalha(*falha)) + " (causa: " + e.what() + ")";
}

std::string MensagemDaFalha(const std::exception& e) {
    const auto falha = FalhaComumDe(e);
    if (!falha) return e.what();
    // Noted before returning, because the sentence no longer carries the original text.
    platform::callfailure::noteCause(e.what());
    return FraseDaFalha(*falha);
}

void TratarFalhasComuns(platform::soap::Interface& pInterface) {
    pInterface.wrapHandlers(
        [](const platform::soap::OperationHandler& operacao, const platform::soap::Arguments& args) {
            try {
                return operacao(args);
            } catch (const std::exception& e) {
                // The bare rethrow keeps the original exception type for unrecognised failures;
                // recognised ones leave as platform::Exception.
                if (!FalhaComumDe(e)) throw;
                throw platform::Exception(MensagemDaFalha(e));
            }
        });
}

}  // namespace quenzo
