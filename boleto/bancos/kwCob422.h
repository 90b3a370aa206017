#pragma once
// Banco Safra: CNAB 400 remittance and return. Its return frame (the reader's steps and the
// occurrence mapping) is shared by banks 409 and 394.
#include "boleto/remittance/kwCobBanco.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/slips/kwCobranca.h"

#include <functional>
#include <string>
#include <string_view>

namespace boleto {

class TkwBanco422 final : public TkwBancoCobranca {
public:
    TkwBanco422() : TkwBancoCobranca("TkwBanco422") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // "06-LIQUIDAÇÃO NORMAL"; empty for blanks or a code without text.
    static std::string VerificaOcorrenciaOriginal(std::string_view pOcorrencia);
    // "016-CEP NÃO CONSTA NA TABELA SAFRA"; empty for blanks or a reason outside 1 to 99.
    static std::string VerificaMotivoRejeicaoComando(std::string_view pMotivo);

private:
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

namespace cnab {

// Safra's occurrence table. A return of the frame reads its codes by it, adding the codes that the
// other banks of the frame give beside them (kOcorrenciasQuadroSafra); Safra's own return reads by
// its table alone. A code neither lists is other occurrences.
extern const std::span<const TCodigoOcorrencia> kOcorrenciasQuadroSafra;
TTipoOcorrencia TipoOcorrenciaSafra(int codigo, std::span<const TCodigoOcorrencia> pDemais = {});

// A bank on the Safra return frame: its code and name, where its header keeps the file number,
// its occurrence texts and the fields of a detail beyond the shared ones (inscription, seu número,
// portfolio, occurrence, its date as occurrence and credit date, document number, amount, discount
// and interest at the usual positions).
struct TRetornoSafra {
    std::string_view Codigo;
    std::string_view Nome;
    std::size_t PosicaoNumero;
    std::size_t TamanhoNumero;
    std::string (*Ocorrencia)(std::string_view);
    std::function<void(TkwTitulo&, std::string_view)> Detalhe;
};
// The return entry of the frame: a file of 400-character records is read; any other length (a
// CNAB 240 file among them, of which nothing would be read) sets laOutro and fails.
bool LerRetornoSafra(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, const TRetornoSafra& pBanco);

// The code a title of the frame's remittances has in a bank table; none is "00".
std::string InscricaoSafra(TTipoInscricao tipo);
// The codes most banks of the frame share: species "01" trade bill, "07" other (a member without a
// code is "00"); commands "01" register, "02" write off, "04"/"05" grant/cancel rebate, "06" new due
// date, "09" protest (any other command fails, naming the title).
std::string EspecieSafra(TEspecieDocumento especie);
extern const std::span<const TComandoCodigo> kComandosSafra;
std::string MovimentoSafra(const TkwTitulo& titulo);
// Positions 121-351 of the detail that BMC, BICBANCO and BCN write alike: due date, amount, bank,
// species (pEspecie), acceptance, issue date, interest, discount, IOF, rebate and the payer.
std::string DetalheTituloSacado(const TkwTitulo& t, std::string_view pEspecie);

}  // namespace cnab

}  // namespace boleto
