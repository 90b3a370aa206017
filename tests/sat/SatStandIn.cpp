// A stand-in SAT device library: the standard C functions answering as a device does, with the
// activation code 12345678. A sale whose data hold "<CFe" is emitted: numbered in sequence, keyed
// with the emitter's CNPJ, its total the sum of the payments, returned signed in Base64; data
// holding "ERRO" are refused with the device's validation code; anything else is no CF-e.
#include "platform/crypto/Base64.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Holds the last answer given on this thread, because callers receive a bare pointer. The text
// lasts until the next call on the same thread, and calls on other threads leave it alone.
thread_local std::string resposta;

const char* Responder(int sessao, const std::string& resto) {
    resposta = std::to_string(sessao) + "|" + resto;
    return resposta.c_str();
}

// `de` is both the place to search from and the outcome: on success it stands at the closing mark,
// ready for the next search; if either mark is missing it becomes npos. An empty element and a
// missing one both return "", so callers must look at `de`.
std::string Entre(const std::string& texto, const std::string& antes, const std::string& depois, std::size_t& de) {
    const auto i = texto.find(antes, de);
    if (i == std::string::npos) return de = std::string::npos, std::string();
    const auto f = texto.find(depois, i + antes.size());
    if (f == std::string::npos) return de = std::string::npos, std::string();
    de = f;
    return texto.substr(i + antes.size(), f - i - antes.size());
}

// The device's emission: number, key, total and the signed CF-e.
[[maybe_unused]] std::string Emitir(const std::string& venda) {
    static std::mutex trava;
    static int ultimo = 0;
    std::lock_guard<std::mutex> uma(trava);
    const int numero = ++ultimo;
    std::size_t de = venda.find("<emit>");
    // Searching from <emit> keeps a <CNPJ> that stands earlier in the data from being taken as the
    // emitter's.
    std::string cnpj = de == std::string::npos ? std::string() : Entre(venda, "<CNPJ>", "</CNPJ>", de);
    // The key needs exactly 14 characters here: 6 + 14 + 2 + 9 + 6 + 7 make 44.
    if (cnpj.size() != 14) cnpj = "11222333000181";
    double total = 0;
    for (std::size_t p = 0; p != std::string::npos;) {
        const std::string v = Entre(venda, "<vMP>", "</vMP>", p);
        // The search that finds no further payment sets p to npos and ends the loop. Payments of
        // 100.00 and 50.00 give "150.00".
        if (p != std::string::npos) total += std::atof(v.c_str());
    }
    char n6[8], valor[32];
    // The remainder keeps the number at six digits, so it fits both key and buffer: 1 gives
    // "000001", 1234567 gives "234567".
    std::snprintf(n6, sizeof n6, "%06d", numero % 1000000);
    std::snprintf(valor, sizeof valor, "%.2f", total);
    const std::string chave = "352403" + cnpj + "59" + "000012345" + n6 + "1234567";
    std::string assinado = venda;
    // 7 is the length of "<infCFe", so the attributes go right after the element's name, before
    // those it already has.
    if (const auto i = assinado.find("<infCFe"); i != std::string::npos)
        assinado.insert(i + 7, " Id=\"CFe" + chave + "\" versao=\"0.08\"");
    if (const auto i = assinado.find("<ide>"); i != std::string::npos)
        assinado.insert(i + 5, std::string("<cUF>35</cUF><mod>59</mod><nserieSAT>000012345</nserieSAT><nCFe>") + n6 +
                                   "</nCFe><dEmi>20240316</dEmi><hEmi>093000</hEmi>");
    return "06000|0000|Emitido com sucesso + conteúdo notas.|||" + platform::crypto::encodeBase64(assinado) +
           "|20240316093000|CFe" + chave + "|" + valor + "||QRCODE";
}

// The null test comes first, since a std::string cannot be made from a null pointer.
bool AtivacaoValida(const char* codigo) { return codigo && std::string(codigo) == "12345678"; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* ConsultarSAT(int sessao) {
    return Responder(sessao, "08000|SAT em operação||");
}

__attribute__((visibility("default"))) const char* ConsultarStatusOperacional(int sessao, const char* codigo) {
    if (!AtivacaoValida(codigo)) return Responder(sessao, "10001|Código de ativação inválido||");
    return Responder(sessao,
                     "10000|Resposta com Sucesso.|||900004019|DHCP|127.0.0.1|00:00:00:00:00:00|255.255.255.0|"
                     "127.0.0.1|127.0.0.1|127.0.0.1|CONECTADO|ALTO|4 GB|1 GB|20240316093000|01.00.00|00.06|"
                     "35240311222333000181590000123450000011234567|||20240101|20290101|0");
}

#ifndef SAT_SEM_VENDA
// Left out when SAT_SEM_VENDA is defined, which leaves Emitir without a caller. "ERRO" is looked
// for before "<CFe", so a sale holding both is refused and uses up no number. Null data count as
// empty.
__attribute__((visibility("default"))) const char* EnviarDadosVenda(int sessao, const char* codigo, const char* dados) {
    if (!AtivacaoValida(codigo)) return Responder(sessao, "06001|0000|Código de ativação inválido.|||");
    const std::string venda = dados ? dados : "";
    if (venda.find("ERRO") != std::string::npos)
        return Responder(sessao, "06010|1999|Erro de validação do conteúdo.|||");
    if (venda.find("<CFe") == std::string::npos) return Responder(sessao, "06098|1999|SAT em processamento.|||");
    return Responder(sessao, Emitir(venda));
}
#endif

// Any key is accepted and echoed, a null one as empty; the value is fixed and no earlier sale is
// looked up.
__attribute__((visibility("default"))) const char* CancelarUltimaVenda(int sessao, const char* codigo,
                                                                       const char* chave, const char*) {
    if (!AtivacaoValida(codigo)) return Responder(sessao, "07001|Código de ativação inválido.|||");
    return Responder(sessao, std::string("07000|0000|Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.|||"
                                         "PENGZT48L0NGZT4=|20240316094000|") +
                                 (chave ? chave : "") + "|150.00||QRCODE");
}

}  // extern "C"
