// The INI form of the configuration: each group's keys in its sections ("DFe", "Proxy" and the
// document's own section), and the secrets enciphered.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstring>
#include <memory>

#include "nfe/services/core/Configuracoes.h"
#include "nfe/services/core/ConfiguracoesNFe.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/DFeSSL.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace nfe {

namespace {

using platform::ini::IniFile;

// These section names are shared: values under them are written and read even when the
// configuration has no section of its own. Renaming one would leave values saved under the old
// name unread.
constexpr std::string_view kDFe = "DFe";
constexpr std::string_view kProxy = "Proxy";
// Tells the enciphered form from the older ones in DecifrarSegredo. The colon is not in the Base64
// alphabet, so an older Base64 value cannot begin with this mark.
constexpr std::string_view kMarcaAES = "AES:";

// An empty result means there is no document section, either for lack of an owner or because
// SessaoIni is empty, and the groups then skip the keys kept there. A non-empty result also proves
// the pointer is not null, which is why later code uses FpConfiguracoes without testing it again.
std::string Sessao(const TConfiguracoes* c) { return c ? c->SessaoIni : std::string(); }

void Int(IniFile& ini, std::string_view sec, std::string_view chave, std::int64_t v) {
    ini.writeString(sec, chave, std::to_string(v));
}
void Bool(IniFile& ini, std::string_view sec, std::string_view chave, bool v) {
    ini.writeString(sec, chave, v ? "1" : "0");
}
// Enumerations are stored by position, so reordering or inserting enumerators changes the meaning
// of INI texts already saved.
template <class E>
void Ord(IniFile& ini, std::string_view sec, std::string_view chave, E v) {
    Int(ini, sec, chave, static_cast<std::int64_t>(v));
}
// An ordinal outside the enumeration keeps the current value.
template <class E>
E LerOrd(const IniFile& ini, std::string_view sec, std::string_view chave, E atual, E ultimo) {
    // The current value is passed as the default, so a missing key ends up changing nothing.
    const std::int64_t v = ini.readInteger(sec, chave, static_cast<std::int64_t>(atual));
    // The check runs on the 64-bit number, before the cast. With a last ordinal of 1, a stored 1
    // is taken, while 2 or -1 returns the current value without an error.
    return v >= 0 && v <= static_cast<std::int64_t>(ultimo) ? static_cast<E>(v) : atual;
}
int LerInt(const IniFile& ini, std::string_view sec, std::string_view chave, std::int64_t atual) {
    return static_cast<int>(ini.readInteger(sec, chave, atual));
}
// The presence of the key decides, not its content: a key present with no text clears the setting,
// while an absent key leaves it alone.
std::string Ler(const IniFile& ini, std::string_view sec, std::string_view chave, const std::string& atual) {
    return ini.hasKey(sec, chave) ? ini.readString(sec, chave) : atual;
}

// The platform's scramble routine: each byte XORed with the key byte at its position (the key
// repeating), a byte equal to its key byte left as it is. Its own inverse.
std::string Embaralhar(const std::string& valor, const std::string& chave) {
    std::string r = valor;
    // The test for an empty key also keeps the modulo below from dividing by zero; without a key
    // the text comes back unchanged.
    for (std::size_t i = 0; i < r.size() && !chave.empty(); ++i) {
        const char k = chave[i % chave.size()];
        // XOR with an equal byte would give a zero byte, hence the exception. For example 0x41
        // with key byte 0x31 gives 0x70, and 0x70 with 0x31 gives 0x41 again.
        if (r[i] != k) r[i] = static_cast<char>(r[i] ^ k);
    }
    return r;
}

using Chave = std::array<unsigned char, 32>;

// Stretches the passphrase into the 32 bytes AES-256 needs. The salt and the 20000 rounds are
// fixed because the INI stores neither; changing one of them makes every value already saved with
// the "AES:" mark undecipherable. The derivation is repeated on each call, so every secret handled
// pays its cost.
Chave DerivarChave(const std::string& segredo) {
    static constexpr char kSal[] = "nfe-configuracoes-ini";
    Chave k{};
    // The salt length leaves out the terminating zero of the literal. OpenSSL reports success as
    // 1, and other results must not let the zero-filled array pass as a key.
    if (PKCS5_PBKDF2_HMAC(segredo.data(), static_cast<int>(segredo.size()),
                          reinterpret_cast<const unsigned char*>(kSal), static_cast<int>(sizeof kSal - 1), 20000,
                          EVP_sha256(), static_cast<int>(k.size()), k.data()) != 1)
        throw EVuziDFeException("Falha ao derivar a chave do INI");
    return k;
}

// Lets unique_ptr own the OpenSSL context, so that it is freed on the paths that throw as well.
struct LiberarCtx {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

// Enciphers one secret with AES-256-GCM and returns the mark followed by the Base64 of nonce (12
// bytes), ciphertext and tag (16 bytes). Nome says where the value belongs and must be the same
// text when DecifrarSegredo reads it back.
std::string TConfiguracoes::CifrarSegredo(const std::string& Valor, const std::string& Nome) const {
    // Without a passphrase the secret is left out rather than written in clear. The callers still
    // write the key with this empty text, and reading that text back sets the secret to empty.
    if (ChaveCryptINI.empty() || Valor.empty()) return {};
    const Chave k = DerivarChave(ChaveCryptINI);
    // The nonce follows from key, place and value: saving the same settings gives the same text.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int tamanhoMac = 0;
    // The zero byte marks where the name ends, so that "ab" with "c" and "a" with "bc" do not
    // produce the same input for the HMAC.
    const std::string base = Nome + '\0' + Valor;
    HMAC(EVP_sha256(), k.data(), static_cast<int>(k.size()), reinterpret_cast<const unsigned char*>(base.data()),
         base.size(), mac, &tamanhoMac);
    // The first 12 bytes of the HMAC are the nonce, 12 being the default GCM length. It has to
    // travel in front of the ciphertext, because a reader could compute it only from the value it
    // is still looking for.
    std::string saida(reinterpret_cast<const char*>(mac), 12);
    std::unique_ptr<EVP_CIPHER_CTX, LiberarCtx> ctx(EVP_CIPHER_CTX_new());
    // GCM does not pad, so the ciphertext is exactly as long as the value.
    std::string cifrado(Valor.size(), '\0');
    int n = 0, fim = 0;
    unsigned char tag[16];
    // The order is fixed by GCM: key and nonce, then the associated data, the value, the end, and
    // the tag last. The call with a null output feeds Nome as associated data, which is
    // authenticated but not stored; a text moved from "Proxy.Senha" to "DFe.Senha" therefore fails
    // to decipher.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k.data(), mac) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(Nome.data()),
                          static_cast<int>(Nome.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                          reinterpret_cast<const unsigned char*>(Valor.data()), static_cast<int>(Valor.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()) + n, &fim) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        throw EVuziDFeException("Falha ao cifrar " + Nome);
    saida += cifrado;
    // An 8-byte value gives 12 + 8 + 16 = 36 bytes here, which become 48 Base64 characters after
    // the mark.
    saida.append(reinterpret_cast<const char*>(tag), 16);
    return std::string(kMarcaAES) + platform::crypto::encodeBase64(saida);
}

// Reads a secret in its present form or in the older ones. Text with the mark needs ChaveCryptINI;
// text without it is unscrambled with ChaveCryptINI or else ChaveLegada, and when both are empty
// Base64SemChave says whether it is Base64 or plain text. It changes no member and throws on
// failure, so LerIniTexto can call it just to test a text.
std::string TConfiguracoes::DecifrarSegredo(const std::string& Texto, const std::string& Nome,
                                            const std::string& ChaveLegada, bool Base64SemChave) const {
    if (Texto.empty()) return {};
    // One message serves the failures of decoding and deciphering alike; it names the secret
    // without showing its text.
    const auto falha = [&] { return EVuziDFeException("Segredo do INI não pôde ser decifrado: " + Nome); };
    if (Texto.starts_with(kMarcaAES)) {
        if (ChaveCryptINI.empty()) throw EVuziDFeException("Chave de criptografia do INI não informada para " + Nome);
        std::string dados;
        // 28 is the nonce plus the tag, the least a valid text can hold. The check also keeps the
        // size subtractions below from wrapping around.
        if (!platform::crypto::tryDecodeBase64(Texto.substr(kMarcaAES.size()), dados) || dados.size() < 28)
            throw falha();
        const Chave k = DerivarChave(ChaveCryptINI);
        // With 36 bytes the ciphertext is the 8 bytes from position 12, and the tag is the last
        // 16, from position 20.
        const std::string cifrado = dados.substr(12, dados.size() - 28);
        // Not const, because the OpenSSL call that sets the tag takes a pointer to writable data.
        std::string tag = dados.substr(dados.size() - 16);
        std::string valor(cifrado.size(), '\0');
        std::unique_ptr<EVP_CIPHER_CTX, LiberarCtx> ctx(EVP_CIPHER_CTX_new());
        int n = 0, fim = 0;
        // The tag has to be set before the final step, since that is where GCM compares it. Until
        // then valor holds unverified bytes, so it is returned only after the whole chain
        // succeeds. A wrong passphrase, an altered text and a different Nome all end in the same
        // exception.
        if (!ctx ||
            EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k.data(),
                               reinterpret_cast<const unsigned char*>(dados.data())) != 1 ||
            EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(Nome.data()),
                              static_cast<int>(Nome.size())) != 1 ||
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(valor.data()), &n,
                              reinterpret_cast<const unsigned char*>(cifrado.data()),
                              static_cast<int>(cifrado.size())) != 1 ||
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
            EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(valor.data()) + n, &fim) != 1)
            throw falha();
        return valor;
    }
    // From here on the text has no mark. The configured passphrase takes precedence over the
    // legacy key.
    const std::string& chave = !ChaveCryptINI.empty() ? ChaveCryptINI : ChaveLegada;
    // With no key at all, text is taken literally unless the caller says that its keyless form was
    // Base64, as is done for "DFe.Senha".
    if (chave.empty() && !Base64SemChave) return Texto;
    std::string dados;
    if (!platform::crypto::tryDecodeBase64(Texto, dados)) throw falha();
    // With a key, the Base64 content is still scrambled and the routine is applied once more to
    // undo it.
    return chave.empty() ? dados : Embaralhar(dados, chave);
}

// ---- Groups ----------------------------------------------------------------------------------

void TGeralConf::GravarIni(IniFile& Ini) {
    Ord(Ini, kDFe, "SSLCryptLib", FSSLCryptLib);
    Ord(Ini, kDFe, "SSLHttpLib", FSSLHttpLib);
    Ord(Ini, kDFe, "SSLXmlSignLib", FSSLXmlSignLib);
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    Ord(Ini, s, "FormaEmissao", FFormaEmissao);
    Bool(Ini, s, "SalvarGer", Salvar);
    Bool(Ini, s, "ExibirErroSchema", ExibirErroSchema);
    Ini.writeString(s, "FormatoAlerta", FFormatoAlerta);
    Bool(Ini, s, "RetirarAcentos", RetirarAcentos);
    Bool(Ini, s, "RetirarEspacos", RetirarEspacos);
    Bool(Ini, s, "IdentarXML", IdentarXML);
    Bool(Ini, s, "ValidarDigest", ValidarDigest);
}

void TGeralConf::LerIni(const IniFile& Ini) {
    // The last argument is the highest ordinal accepted. An enumerator added after it is ignored
    // on reading until this bound is moved.
    SetSSLCryptLib(LerOrd(Ini, kDFe, "SSLCryptLib", FSSLCryptLib, TSSLCryptLib::cryWinCrypt));
    SetSSLHttpLib(LerOrd(Ini, kDFe, "SSLHttpLib", FSSLHttpLib, TSSLHttpLib::httpIndy));
    SetSSLXmlSignLib(LerOrd(Ini, kDFe, "SSLXmlSignLib", FSSLXmlSignLib, TSSLXmlSignLib::xsLibXml2));
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    SetFormaEmissao(LerOrd(Ini, s, "FormaEmissao", FFormaEmissao, TpcnTipoEmissao::teOffLine));
    Salvar = Ini.readBool(s, "SalvarGer", Salvar);
    ExibirErroSchema = Ini.readBool(s, "ExibirErroSchema", ExibirErroSchema);
    SetFormatoAlerta(Ler(Ini, s, "FormatoAlerta", FFormatoAlerta));
    RetirarAcentos = Ini.readBool(s, "RetirarAcentos", RetirarAcentos);
    RetirarEspacos = Ini.readBool(s, "RetirarEspacos", RetirarEspacos);
    IdentarXML = Ini.readBool(s, "IdentarXML", IdentarXML);
    ValidarDigest = Ini.readBool(s, "ValidarDigest", ValidarDigest);
}

void TWebServicesConf::GravarIni(IniFile& Ini) {
    Ini.writeString(kDFe, "UF", FUF);
    Ord(Ini, kDFe, "TimeZone.Modo", TimeZoneConf.ModoDeteccao());
    Ini.writeString(kDFe, "TimeZone.Str", TimeZoneConf.TimeZoneStr());
    Ini.writeString(kProxy, "Servidor", FProxyHost);
    Ini.writeString(kProxy, "Porta", FProxyPort);
    Ini.writeString(kProxy, "Usuario", FProxyUser);
    // The passphrase lives in the owner, so a group without one writes an empty password. The name
    // given here must match the one in LerIni, as it is part of what the tag covers.
    Ini.writeString(kProxy, "Senha", FpConfiguracoes ? FpConfiguracoes->CifrarSegredo(FProxyPass, "Proxy.Senha") : "");
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    Ord(Ini, s, "Ambiente", FAmbiente);
    Bool(Ini, s, "SalvarWS", Salvar);
    Int(Ini, s, "Timeout", FTimeOut);
    Bool(Ini, s, "TimeoutPorThread", FTimeOutPorThread);
    Bool(Ini, s, "Visualizar", Visualizar);
    Bool(Ini, s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
    Int(Ini, s, "AguardarConsultaRet", AguardarConsultaRet);
    Int(Ini, s, "IntervaloTentativas", FIntervaloTentativas);
    Int(Ini, s, "Tentativas", FTentativas);
    Ord(Ini, s, "SSLType", FSSLType);
    Ini.writeString(s, "QuebradeLinha", QuebradeLinha);
}

void TWebServicesConf::LerIni(const IniFile& Ini) {
    SetUF(Ler(Ini, kDFe, "UF", FUF));
    // The mode is set before the zone text; LerIniTexto rehearses the two in this same order.
    TimeZoneConf.SetModoDeteccao(
        LerOrd(Ini, kDFe, "TimeZone.Modo", TimeZoneConf.ModoDeteccao(), TTimeZoneModoDeteccao::tzManual));
    TimeZoneConf.SetTimeZoneStr(Ler(Ini, kDFe, "TimeZone.Str", TimeZoneConf.TimeZoneStr()));
    SetProxyHost(Ler(Ini, kProxy, "Servidor", FProxyHost));
    SetProxyPort(Ler(Ini, kProxy, "Porta", FProxyPort));
    SetProxyUser(Ler(Ini, kProxy, "Usuario", FProxyUser));
    // The proxy host must already be set, because its trimmed text is the legacy key of the
    // password: with "Servidor=proxy1" and no ChaveCryptINI, an unmarked password is unscrambled
    // with "proxy1". Without the key "Senha" the present password stays.
    if (Ini.hasKey(kProxy, "Senha") && FpConfiguracoes)
        SetProxyPass(FpConfiguracoes->DecifrarSegredo(Ini.readString(kProxy, "Senha"), "Proxy.Senha",
                                                      platform::text::trim(FProxyHost), false));
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    SetAmbiente(LerOrd(Ini, s, "Ambiente", FAmbiente, TpcnTipoAmbiente::taHomologacao));
    Salvar = Ini.readBool(s, "SalvarWS", Salvar);
    SetTimeOut(LerInt(Ini, s, "Timeout", FTimeOut));
    SetTimeOutPorThread(Ini.readBool(s, "TimeoutPorThread", FTimeOutPorThread));
    Visualizar = Ini.readBool(s, "Visualizar", Visualizar);
    AjustaAguardaConsultaRet = Ini.readBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
    AguardarConsultaRet = static_cast<std::uint32_t>(Ini.readInteger(s, "AguardarConsultaRet", AguardarConsultaRet));
    SetIntervaloTentativas(static_cast<std::uint32_t>(Ini.readInteger(s, "IntervaloTentativas", FIntervaloTentativas)));
    SetTentativas(LerInt(Ini, s, "Tentativas", FTentativas));
    SetSSLType(LerOrd(Ini, s, "SSLType", FSSLType, TSSLType::LT_SSHv2));
    QuebradeLinha = Ler(Ini, s, "QuebradeLinha", QuebradeLinha);
}

void TCertificadosConf::GravarIni(IniFile& Ini) {
    Ini.writeString(kDFe, "URLPFX", FURLPFX);
    Ini.writeString(kDFe, "ArquivoPFX", FArquivoPFX);
    // The certificate data is binary, and Base64 makes it fit in one line of text.
    Ini.writeString(kDFe, "DadosPFX", FDadosPFX.empty() ? std::string() : platform::crypto::encodeBase64(FDadosPFX));
    Ini.writeString(kDFe, "Senha", FpConfiguracoes ? FpConfiguracoes->CifrarSegredo(Senha(), "DFe.Senha") : "");
    Ini.writeString(kDFe, "NumeroSerie", FNumeroSerie);
    Bool(Ini, kDFe, "VerificarValidade", VerificarValidade);
}

void TCertificadosConf::LerIni(const IniFile& Ini) {
    SetURLPFX(Ler(Ini, kDFe, "URLPFX", FURLPFX));
    SetArquivoPFX(Ler(Ini, kDFe, "ArquivoPFX", FArquivoPFX));
    // An empty value is accepted and clears the data held in memory, while an absent key keeps it.
    // The decoding finishes before the setter is called, so invalid Base64 leaves the old data in
    // place.
    if (Ini.hasKey(kDFe, "DadosPFX")) {
        std::string dados;
        const std::string texto = Ini.readString(kDFe, "DadosPFX");
        if (!texto.empty() && !platform::crypto::tryDecodeBase64(texto, dados))
            throw EVuziDFeException("DadosPFX do INI não é Base64 válido");
        SetDadosPFX(dados);
    }
    // There is no legacy key here, and the last argument makes unmarked text Base64 when
    // ChaveCryptINI is empty.
    if (Ini.hasKey(kDFe, "Senha") && FpConfiguracoes)
        SetSenha(FpConfiguracoes->DecifrarSegredo(Ini.readString(kDFe, "Senha"), "DFe.Senha", {}, true));
    SetNumeroSerie(Ler(Ini, kDFe, "NumeroSerie", FNumeroSerie));
    VerificarValidade = Ini.readBool(kDFe, "VerificarValidade", VerificarValidade);
}

void TArquivosConf::GravarIni(IniFile& Ini) {
    const std::string s = Sessao(FpConfiguracoes);
    // Every key of this group belongs to the document's section, so without one nothing is
    // written.
    if (s.empty()) return;
    Ini.writeString(s, "PathSalvar", FPathSalvar);
    Ini.writeString(s, "PathSchemas", FPathSchemas);
    Ini.writeString(s, "IniServicos", FIniServicos);
    Bool(Ini, s, "SalvarArq", Salvar);
    Bool(Ini, s, "AdicionarLiteral", AdicionarLiteral);
    Bool(Ini, s, "SepararPorCNPJ", SepararPorCNPJ);
    Bool(Ini, s, "SepararPorIE", SepararPorIE);
    Bool(Ini, s, "SepararPorModelo", SepararPorModelo);
    Bool(Ini, s, "SepararPorAno", SepararPorAno);
    Bool(Ini, s, "SepararPorMes", FSepararPorMes);
    Bool(Ini, s, "SepararPorDia", FSepararPorDia);
    Ini.writeString(s, "Download.PathDownload", DownloadDFe.PathDownload);
    Bool(Ini, s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const IniFile& Ini) {
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    SetPathSalvar(Ler(Ini, s, "PathSalvar", FPathSalvar));
    SetPathSchemas(Ler(Ini, s, "PathSchemas", FPathSchemas));
    SetIniServicos(Ler(Ini, s, "IniServicos", FIniServicos));
    Salvar = Ini.readBool(s, "SalvarArq", Salvar);
    AdicionarLiteral = Ini.readBool(s, "AdicionarLiteral", AdicionarLiteral);
    SepararPorCNPJ = Ini.readBool(s, "SepararPorCNPJ", SepararPorCNPJ);
    SepararPorIE = Ini.readBool(s, "SepararPorIE", SepararPorIE);
    SepararPorModelo = Ini.readBool(s, "SepararPorModelo", SepararPorModelo);
    SepararPorAno = Ini.readBool(s, "SepararPorAno", SepararPorAno);
    SetSepararPorMes(Ini.readBool(s, "SepararPorMes", FSepararPorMes));
    SetSepararPorDia(Ini.readBool(s, "SepararPorDia", FSepararPorDia));
    DownloadDFe.PathDownload = Ler(Ini, s, "Download.PathDownload", DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome = Ini.readBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TRespTecConf::GravarIni(IniFile& Ini) {
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    Int(Ini, s, "IdCSRT", IdCSRT);
    // The section is part of the secret's name, as in "NFe.CSRT". A text copied to another
    // section, or kept after SessaoIni is changed, no longer deciphers.
    Ini.writeString(s, "CSRT", FpConfiguracoes->CifrarSegredo(CSRT, s + ".CSRT"));
}

void TRespTecConf::LerIni(const IniFile& Ini) {
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    IdCSRT = LerInt(Ini, s, "IdCSRT", IdCSRT);
    // An absent key must not reach DecifrarSegredo, whose empty result would wipe the present
    // value.
    if (Ini.hasKey(s, "CSRT"))
        CSRT = FpConfiguracoes->DecifrarSegredo(Ini.readString(s, "CSRT"), s + ".CSRT", {}, false);
}

void TGeralConfNFe::GravarIni(IniFile& Ini) {
    TGeralConf::GravarIni(Ini);
    // The section is tested again because the early return in the base method ends only that
    // method.
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    Ini.writeString(s, "IdCSC", FIdCSC);
    Ini.writeString(s, "CSC", FpConfiguracoes->CifrarSegredo(FCSC, s + ".CSC"));
    Ord(Ini, s, "ModeloDF", FModeloDF);
    Ord(Ini, s, "VersaoDF", VersaoDF);
    Bool(Ini, s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
    Ord(Ini, s, "VersaoQRCode", VersaoQRCode);
    Bool(Ini, s, "CamposFatObrigatorios", CamposFatObrigatorios);
    // The key's name differs from the field's; LerIni uses the same pair, and the two must change
    // together.
    Ord(Ini, s, "TagNT2018005", ForcarGerarTagRejeicao938);
    Ord(Ini, s, "ForcarGerarTagRejeicao906", ForcarGerarTagRejeicao906);
}

void TGeralConfNFe::LerIni(const IniFile& Ini) {
    TGeralConf::LerIni(Ini);
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    // The setter is called only when the key exists, since SetIdCSC turns even an empty text into
    // a padded zero and would alter an identifier not yet set.
    if (Ini.hasKey(s, "IdCSC")) SetIdCSC(Ini.readString(s, "IdCSC"));
    if (Ini.hasKey(s, "CSC")) SetCSC(FpConfiguracoes->DecifrarSegredo(Ini.readString(s, "CSC"), s + ".CSC", {}, false));
    SetModeloDF(LerOrd(Ini, s, "ModeloDF", FModeloDF, TpcnModeloDF::moNFCe));
    VersaoDF = LerOrd(Ini, s, "VersaoDF", VersaoDF, TpcnVersaoDF::ve400);
    AtualizarXMLCancelado = Ini.readBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
    VersaoQRCode = LerOrd(Ini, s, "VersaoQRCode", VersaoQRCode, TpcnVersaoQrCode::veqr200);
    CamposFatObrigatorios = Ini.readBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 = LerOrd(Ini, s, "TagNT2018005", ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtSempre);
    ForcarGerarTagRejeicao906 =
        LerOrd(Ini, s, "ForcarGerarTagRejeicao906", ForcarGerarTagRejeicao906, TForcarGeracaoTag::fgtSempre);
}

void TArquivosConfNFe::GravarIni(IniFile& Ini) {
    TArquivosConf::GravarIni(Ini);
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    Bool(Ini, s, "SalvarEvento", SalvarEvento);
    Bool(Ini, s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
    Bool(Ini, s, "EmissaoPathNFe", EmissaoPathNFe);
    Bool(Ini, s, "NormatizarMunicipios", NormatizarMunicipios);
    Ini.writeString(s, "PathNFe", PathNFe);
    Ini.writeString(s, "PathInu", PathInu);
    Ini.writeString(s, "PathEvento", PathEvento);
    Ini.writeString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const IniFile& Ini) {
    // The base method reads the common keys of the same section first; the keys below are added to
    // them and do not replace them.
    TArquivosConf::LerIni(Ini);
    const std::string s = Sessao(FpConfiguracoes);
    if (s.empty()) return;
    SalvarEvento = Ini.readBool(s, "SalvarEvento", SalvarEvento);
    SalvarApenasNFeProcessadas = Ini.readBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
    EmissaoPathNFe = Ini.readBool(s, "EmissaoPathNFe", EmissaoPathNFe);
    NormatizarMunicipios = Ini.readBool(s, "NormatizarMunicipios", NormatizarMunicipios);
    PathNFe = Ler(Ini, s, "PathNFe", PathNFe);
    PathInu = Ler(Ini, s, "PathInu", PathInu);
    PathEvento = Ler(Ini, s, "PathEvento", PathEvento);
    PathArquivoMunicipios = Ler(Ini, s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

// ---- The whole configuration -----------------------------------------------------------------

void TConfiguracoes::GravarIni(IniFile& Ini) {
    Geral().GravarIni(Ini);
    WebServices().GravarIni(Ini);
    Certificados().GravarIni(Ini);
    Arquivos().GravarIni(Ini);
    RespTec().GravarIni(Ini);
}

// Values are set group by group, so an exception in a later group leaves the earlier ones already
// changed. LerIniTexto tests the text beforehand for that reason.
void TConfiguracoes::LerIni(const IniFile& Ini) {
    Geral().LerIni(Ini);
    WebServices().LerIni(Ini);
    Certificados().LerIni(Ini);
    Arquivos().LerIni(Ini);
    RespTec().LerIni(Ini);
}

std::string TConfiguracoes::GravarIniTexto() {
    // Starting from an empty object, the text holds just what the groups write, with no keys kept
    // from elsewhere.
    IniFile ini;
    GravarIni(ini);
    return ini.toText();
}

// Works in stages: collect the known keys, check each line, try out the secrets, the time zone and
// the certificate data, and only then apply the text with LerIni. An error found in the earlier
// stages leaves the configuration as it was.
void TConfiguracoes::LerIniTexto(const std::string& Texto) {
    // The keys the configuration writes are the ones it knows in its own sections.
    IniFile conhecidas;
    // A key that some LerIni reads but no GravarIni writes would be refused below as unknown, so a
    // new setting has to be added to both.
    GravarIni(conhecidas);
    // Every line: a section, a key with "=" below a section, a comment or nothing; in a section of
    // the configuration only its own keys.
    std::size_t numero = 0;
    std::string secao;
    bool temSecao = false;
    // The comparison includes the end of the text, and each turn moves past the line break, so the
    // loop ends. For "A\r\nB" the starts are 0 and 3, then 5, which is beyond the size of 4.
    for (std::size_t inicio = 0; inicio <= Texto.size();) {
        std::size_t fim = Texto.find_first_of("\r\n", inicio);
        if (fim == std::string::npos) fim = Texto.size();
        const std::string linha = platform::text::trim(Texto.substr(inicio, fim - inicio));
        ++numero;
        // The first "=" separates key and value; later ones, such as Base64 padding, belong to the
        // value.
        const auto igual = linha.find('=');
        // The minimum of two characters keeps a lone bracket from counting as both ends. "[ DFe ]"
        // gives the section "DFe".
        if (linha.size() >= 2 && linha.front() == '[' && linha.back() == ']') {
            secao = platform::text::trim(linha.substr(1, linha.size() - 2));
            temSecao = true;
        } else if (!linha.empty() && linha.front() != ';') {
            // Refuses a key before the first section, a line without "=", an empty key name and a
            // section header left open, such as "[DFe".
            if (!temSecao || igual == std::string::npos || igual == 0 || linha.front() == '[')
                throw EVuziDFeException("Linha inválida no INI (linha " + std::to_string(numero) + "): " + linha);
            const std::string chave = platform::text::trim(linha.substr(0, igual));
            // Sections the configuration does not write are let through with whatever keys they
            // hold, so other data can share the text.
            if (conhecidas.hasSection(secao) && !conhecidas.hasKey(secao, chave))
                throw EVuziDFeException("Chave desconhecida no INI: [" + secao + "] " + chave);
        }
        // A CR followed by LF counts as one break; otherwise an empty line would be counted
        // between them and the number in the error messages would be wrong.
        if (fim < Texto.size() && Texto[fim] == '\r' && fim + 1 < Texto.size() && Texto[fim + 1] == '\n') ++fim;
        inicio = fim + 1;
    }
    const IniFile ini = IniFile::parseText(Texto);
    // Secrets that would fail halfway fail here, before anything is set.
    const std::string s = SessaoIni;
    // The result is discarded, as only the exception matters. The legacy key is the host in the
    // text or, failing that, the present one, which is what LerIni will have set by the time it
    // reads the password.
    DecifrarSegredo(ini.readString(kProxy, "Senha"), "Proxy.Senha",
                    platform::text::trim(ini.readString(kProxy, "Servidor", WebServices().ProxyHost())), false);
    DecifrarSegredo(ini.readString(kDFe, "Senha"), "DFe.Senha", {}, true);
    if (!s.empty()) {
        // The names and flags must be the same as in the LerIni of the groups, or this trial would
        // judge a secret differently from the real reading.
        DecifrarSegredo(ini.readString(s, "CSRT"), s + ".CSRT", {}, false);
        DecifrarSegredo(ini.readString(s, "CSC"), s + ".CSC", {}, false);
        // The setters run on a copy, so a mode or zone they refuse shows up here without touching
        // the zone in use.
        TTimeZoneConf fuso = WebServices().TimeZoneConf;
        fuso.SetModoDeteccao(LerOrd(ini, kDFe, "TimeZone.Modo", fuso.ModoDeteccao(), TTimeZoneModoDeteccao::tzManual));
        fuso.SetTimeZoneStr(ini.readString(kDFe, "TimeZone.Str", fuso.TimeZoneStr()));
    }
    std::string pfx;
    // The same check as in the certificate group, made early because by then LerIni would already
    // have set the general and web service values.
    if (const std::string d = ini.readString(kDFe, "DadosPFX");
        !d.empty() && !platform::crypto::tryDecodeBase64(d, pfx))
        throw EVuziDFeException("DadosPFX do INI não é Base64 válido");
    LerIni(ini);
}

}  // namespace nfe
