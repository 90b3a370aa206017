/*
 * Refuses remittance and return alike by raising the bank's message, filled with its code and
 * name, without touching the collection or records.
 */
#include "boleto/bancos/kwCobSemArquivos.h"

#include "boleto/remittance/kwCobCampos.h"

namespace boleto {

bool TkwBancoSemArquivos::GerarRemessa(TkwCobranca&, TRegistros&) const {
    cnab::Falhar(cnab::Mensagem(mensagens::kRemessaIndisponivel, {qwCodigo, qwNome}));
}

bool TkwBancoSemArquivos::LerRetorno(TkwCobranca&, const TLinhasRetorno&) const {
    cnab::Falhar(cnab::Mensagem(mensagens::kRetornoIndisponivel, {qwCodigo, qwNome}));
}

}  // namespace boleto
