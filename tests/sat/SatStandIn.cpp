// A stand-in SAT device library: the standard C functions answering as a device does, with the
// activation code 12345678. A sale whose data hold "<CFe" is emitted; data holding "ERRO" are
// refused with the device's validation code; anything else is no CF-e.
#include <string>

namespace {

thread_local std::string resposta;

const char* Responder(int sessao, const std::string& resto) {
    resposta = std::to_string(sessao) + "|" + resto;
    return resposta.c_str();
}

bool AtivacaoValida(const char* codigo) { return codigo && std::string(codigo) == "12345678"; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* ConsultarSAT(int sessao) {
    return Responder(sessao, "08000|SAT em operação||");
}

__attribute__((visibility("default"))) const char* ConsultarStatusOperacional(int sessao, const char* codigo) {
    if (!AtivacaoValida(codigo)) return Responder(sessao, "10001|Código de ativação inválido||");
    return Responder(sessao, "10000|Resposta com Sucesso.|||900004019|DHCP|127.0.0.1|00:00:00:00:00:00|255.255.255.0|"
                             "127.0.0.1|127.0.0.1|127.0.0.1|CONECTADO|ALTO|4 GB|1 GB|20240316093000|01.00.00|00.06|"
                             "35240311222333000181590000123450000011234567|||20240101|20290101|0");
}

#ifndef SAT_SEM_VENDA
__attribute__((visibility("default"))) const char* EnviarDadosVenda(int sessao, const char* codigo, const char* dados) {
    if (!AtivacaoValida(codigo)) return Responder(sessao, "06001|Código de ativação inválido.|||");
    const std::string venda = dados ? dados : "";
    if (venda.find("ERRO") != std::string::npos)
        return Responder(sessao, "06010|1999|Erro de validação do conteúdo.|||");
    if (venda.find("<CFe") == std::string::npos) return Responder(sessao, "06098|1999|SAT em processamento.|||");
    return Responder(sessao, "06000|0000|Emitido com sucesso + conteúdo notas.|||PENGZT48L0NGZT4=|20240316093000|"
                             "CFe35240311222333000181590000123450000011234567|150.00||QRCODE");
}
#endif

__attribute__((visibility("default"))) const char* CancelarUltimaVenda(int sessao, const char* codigo, const char* chave,
                                                                       const char*) {
    if (!AtivacaoValida(codigo)) return Responder(sessao, "07001|Código de ativação inválido.|||");
    return Responder(sessao, std::string("07000|0000|Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.|||"
                                         "PENGZT48L0NGZT4=|20240316094000|") + (chave ? chave : "") + "|150.00||QRCODE");
}

}  // extern "C"
