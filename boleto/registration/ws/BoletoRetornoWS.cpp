/*
 * Copies a web-service reply between objects level by level, handing the header and title data to
 * nested Assign methods and cloning each rejection into the target's own list.
 */
#include "boleto/registration/ws/BoletoRetornoWS.h"

namespace boleto::registro {

void TVuziBoletoTituloRet::Assign(const TVuziBoletoTituloRet& s) {
    // Saved first because the whole-object copy below overwrites it.
    const std::string cartorio = CodigoOcorrenciaCartorio;
    *this = s;
    CodigoOcorrenciaCartorio = cartorio;
}

void TVuziBoletoDadosRet::Assign(const TVuziBoletoDadosRet& s) {
    Excecao = s.Excecao;
    ControleNegocial.Assign(s.ControleNegocial);
    Comprovante.Assign(s.Comprovante);
    IDBoleto.Assign(s.IDBoleto);
    TituloRet.Assign(s.TituloRet);
}

TVuziBoletoRejeicao& TVuziBoletoRetornoWS::CriarRejeicaoLista() {
    const int i = FListaRejeicao.Add(std::make_unique<TVuziBoletoRejeicao>());
    return FListaRejeicao[i];
}

void TVuziBoletoRetornoWS::Assign(const TVuziBoletoRetornoWS& s) {
    CodRetorno = s.CodRetorno;
    OriRetorno = s.OriRetorno;
    MsgRetorno = s.MsgRetorno;
    HTTPResultCode = s.HTTPResultCode;
    JSON = s.JSON;
    indicadorContinuidade = s.indicadorContinuidade;
    proximoIndice = s.proximoIndice;
    Header.Assign(s.Header);
    DadosRet.Assign(s.DadosRet);
    // On self-assignment the loop would append to the list it is walking, and a reallocation would
    // invalidate its iterators.
    if (&s == this) return;
    for (const auto& r : s.FListaRejeicao) CriarRejeicaoLista().Assign(*r);
}

}  // namespace boleto::registro
