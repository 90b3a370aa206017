#pragma once
// A SAT device through its vendor's shared library, which exports the standard C functions of the
// device (EnviarDadosVenda, CancelarUltimaVenda, ConsultarSAT, ...). The library named in the
// settings is loaded at run time; each answer is the device's text split at "|":
//
//   platform::sat::BibliotecaSat sat("/opt/sat/libsat.so");
//   const auto r = sat.EnviarDadosVenda(sessao, codigoAtivacao, xmlVenda);
//   if (r.Codigo() != 6000) throw ...;   // r.Mensagem(): the device's text
//
// Calls on one library go one at a time (a device holds one session at a time). The texts go to
// the library as they are (the layout's XML is UTF-8).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

namespace platform::sat {

// The library is missing, cannot be loaded, lacks a function or gives no answer.
class ErroSat : public Exception {
public:
    using Exception::Exception;
};

struct RespostaSat {
    std::string Texto;                // the whole answer
    std::vector<std::string> Campos;  // split at "|"
    // Field n (from 0), empty when there is none.
    const std::string& Campo(std::size_t n) const;
    int Sessao() const;  // field 0
    int Codigo() const;  // field 1, the device's answer code (06000 is 6000); -1 when none
    const std::string& Mensagem() const { return Campo(2); }  // the device's text of that code
};

// The fields of a device answer; the number of a field that is no number is -1.
RespostaSat LerRespostaSat(std::string texto);

class BibliotecaSat {
public:
    // Loads the library and finds the functions every sale needs; ErroSat "Biblioteca SAT não
    // encontrada: <file>" or "Biblioteca SAT <file> não pôde ser carregada: <reason>" or
    // "Função <name> não encontrada na biblioteca SAT <file>".
    explicit BibliotecaSat(const std::filesystem::path& arquivo);
    ~BibliotecaSat();
    BibliotecaSat(const BibliotecaSat&) = delete;
    BibliotecaSat& operator=(const BibliotecaSat&) = delete;

    const std::filesystem::path& Arquivo() const { return FArquivo; }

    RespostaSat ConsultarSAT(int sessao);
    RespostaSat ConsultarStatusOperacional(int sessao, const std::string& codigoAtivacao);
    RespostaSat EnviarDadosVenda(int sessao, const std::string& codigoAtivacao, const std::string& dadosVenda);
    RespostaSat CancelarUltimaVenda(int sessao, const std::string& codigoAtivacao, const std::string& chave,
                                    const std::string& dadosCancelamento);
    RespostaSat TesteFimAFim(int sessao, const std::string& codigoAtivacao, const std::string& dadosVenda);
    RespostaSat ConsultarNumeroSessao(int sessao, const std::string& codigoAtivacao, int sessaoConsultada);
    RespostaSat ExtrairLogs(int sessao, const std::string& codigoAtivacao);

private:
    struct Estado;
    std::filesystem::path FArquivo;
    std::unique_ptr<Estado> FEstado;
};

}  // namespace platform::sat
