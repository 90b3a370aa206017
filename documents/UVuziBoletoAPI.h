#pragma once
// A receivable's slip registered at its bank's collection API: the registration component built from
// the account's API settings and the slip, sent with retries, the bank's answer kept on the receivable
// and each attempt logged in CONTASRECEBER_REM.
#include "boleto/registration/core/Boleto.h"
#include "boleto/slips/kwCobranca.h"
#include "platform/db/Db.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace documents {

// The account's API settings, as BANCOS stores them.
struct TInformacoesBanco {
    std::string CLIENT_ID, CLIENT_SECRET, CLIENT_USER, SCOPE, CONVENIO, TIPO_LAYOUT, TIPO_AMBIENTE, VARIACAO_CARTEIRA;
    std::int32_t POSICOES = 0, CODMORA = 0, OPERACAO_BANC = 0, SSL_LIB = 0, SSL_TYPE = 0, CRYPT_LIB = 0, HTTP_LIB = 0,
                 XML_SIGN_LIB = 0;
    // The TLS client certificate and key the bank gave the account (PEM files).
    std::string ARQUIVO_CRT, ARQUIVO_KEY;
};

// What the service knows of the banks' servers beyond the built-in addresses: the installation's
// replacements of the engine's addresses ("Sicoob.API.Producao", ...) and the authorities the bank
// servers are checked against instead of the system's (a file of PEM certificates).
struct TEnderecosBancos {
    std::map<std::string, std::string> Enderecos;
    std::string ArquivoCAs;
};
// "BoletoWS.ini" of the folder: section [Enderecos] name=address lines, [TLS] ArquivoCAs. A missing
// file gives nothing.
TEnderecosBancos LerEnderecosBancos(const std::string& pPasta);

// Reads the settings of the bank's account with online registration; none gives an empty record.
TInformacoesBanco CarregarConfigBancoAPI(platform::db::Database& pBanco, platform::db::Transaction& pTransacao,
                                         std::int32_t pNroBanco);

// A component with one title made from the slip and its nosso número as allocated (the prepared
// slip's may carry what the bank rule added); the caller owns it.
std::unique_ptr<boleto::registro::TVuziBoleto> CriarBoletoAPI(const boleto::TkwTitulo& ATitulo,
                                                              const std::string& pNossoNumero,
                                                              const TInformacoesBanco& pInfo,
                                                              const TEnderecosBancos& pEnderecos, bool AIndicadorPix);

class TVuziBoletoAPI {
public:
    // Sends with up to three tries, repeated only for server errors (5xx); never raises.
    bool Enviar(boleto::registro::TVuziBoleto& ABoleto);
    std::string TXID, EMV, URL;
    std::vector<std::string> LogRetorno;
    // The bank's or the transport's own words about the last failure.
    std::string Falha;
};

// The exchange log of a send: the kept failure and every web return with its rejections.
std::vector<std::string> MontarLogRetorno(boleto::registro::TVuziBoleto& ABoleto, const std::string& pMensagem);

// The instruction code of a title's operation (9000 registration, ...).
std::int32_t CodigoInstrucao(boleto::registro::TVuziTipoOcorrencia pTipo);

// What the bank answered for a registered title.
struct TRegistroBanco {
    bool Registrado = false;
    std::string NossoNumero, CodBarras, LinhaDig, TXID, EMV, URL;
    std::string Falha;  // the bank's message when not registered
};

// Whether the receivable's operation (9000 registration, ...) was registered at the bank already.
bool RegistradoOnline(platform::db::Database& pBanco, platform::db::Transaction& pTransacao, std::int32_t ANroLancto,
                      std::int32_t AInstrucao);
// What the bank would refuse of a receivable about to be registered and can be told before a number
// is taken or anything stored or sent: the slip (filled without a new number) made into the
// component as for the send, and the engine's checks of it (the account's settings and credentials,
// the payer, the bank's own fields); a refusal is a fault naming the bank, the field and ATitulo. A
// due date before pHoje, which RegistrarBoletoAPI refuses unsent, is refused here too. A receivable
// registered already is not sent again, so not checked.
void ConferirRegistroAPI(platform::db::Database& pBanco, platform::db::Transaction& pTransacao,
                         const boleto::TkwTitulo& ATitulo, std::int32_t ANroLancto, const TEnderecosBancos& pEnderecos,
                         const std::string& ARotulo, platform::Date pHoje);
// Registers the title unless an earlier call already did (then the stored answer is loaded and
// nothing is sent); a due date before pHoje is refused unsent. Writes the answer and the attempt's log on the
// transaction, commits nothing.
TRegistroBanco RegistrarBoletoAPI(platform::db::Database& pBanco, platform::db::Transaction& pTransacao,
                                  boleto::registro::TVuziBoleto& ABoleto, std::int32_t ANroLancto,
                                  platform::Date pHoje);

}  // namespace documents
