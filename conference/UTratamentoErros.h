#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Exception.h"

namespace drapel {

// Installation settings the warehouse service reads from Config.ini.
struct TConfigIni {
    std::string wLocalBancoDados;  // database location
    std::string wSenhaBancoDados;  // database password, already decoded
};

// Text of a code of the service's message table; any other code gives "Erro Desconhecido".
// The codes are also stored as the status of reading rows, so the table must not change.
std::string MensagemDoCodigo(int32_t pCod);

// Coded failure of the warehouse service. Operations with a handler answer it as
// {"cod","msg"}; elsewhere it leaves as a fault whose text is "<cod>-<msg>".
class ZeltoException : public platform::Exception {
public:
    explicit ZeltoException(int32_t pCod);

    int32_t GetCod() const { return qwCod; }
    const std::string& GetMsg() const { return qwMsg; }

private:
    int32_t qwCod;
    std::string qwMsg;
};

// The answer object {"cod":"<code>","msg":"<text>"}: both members strings, no blanks.
std::string RetornoJSON(int32_t pCod, std::string_view pMsg);
// Answered with the exception's code and message; noted for the error log unless the code is 1,
// which the readings answer through the exception when they succeed.
std::string RetornoJSON(const ZeltoException& e);
void NotarFalha(const ZeltoException& e);

}  // namespace drapel
