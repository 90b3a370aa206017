/*
 * Turns a set of titles into a bank's remittance file, reads a return file back into titles, and
 * lists them in a text report. Both file directions choose the bank's class by code, from the
 * first title when writing and from the header line when reading, and leave the record layout to
 * that class. Outgoing records are encoded and put in place through a temporary file; incoming
 * bytes are decoded, cut into lines and brought to 240 positions where needed before the class
 * sees them. The object's file name, layout, movement kind and titles carry the state between
 * these steps.
 */
#include "boleto/remittance/kwCobranca.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace boleto {

namespace {

using cnab::Copia;
using cnab::Mensagem;
using platform::text::trim;

// The text of a bank file's bytes: texto gets it when it is not the bytes themselves (a plain
// ASCII file, which ascii tells); the view is of the one or the other.
std::string_view Decodificar(std::string_view bytes, std::string& texto, bool& ascii);
std::vector<std::string_view> CortarLinhas(std::string_view t);
// Declared ahead because LerRetorno calls it before its definition. A template serves both line
// holders: the views of a return being read and the strings of a TRegistros, each with its own way
// of replacing a line.
template <typename L, typename S>
int Ajustar240(const L& linhas, bool pAscii, S&& substituir);

constexpr std::string_view kBancoIndisponivel =
    "Processamento de arquivos remessa / retorno para o banco %s não está disponível";

// The bank's file class for a code, failing as the driver does for a bank without one.
const TkwBancoCobranca& ClasseArquivos(std::string_view codigo, std::string_view codigoMensagem,
                                       std::string_view semOperacao) {
    // Two lookups, two messages: a code with no bank rule fails with the general text, a bank
    // whose rule has no file class fails with the text of the operation asked for. codigoMensagem
    // serves the messages alone and takes no part in the search.
    const TkwRegraBanco* regra = ObterClasseBanco(codigo);
    if (regra == nullptr) cnab::Falhar(Mensagem(kBancoIndisponivel, {codigoMensagem}));
    const TkwBancoCobranca* arquivos = ObterArquivosBanco(regra->NomeClasse());
    if (arquivos == nullptr) cnab::Falhar(Mensagem(semOperacao, {codigoMensagem}));
    return *arquivos;
}

[[noreturn]] void FalhaArquivo(const std::string& acao, const std::filesystem::path& nome) {
    // errno is copied before the message is built, since the string work below may overwrite it.
    // Callers must therefore arrive with errno still holding the failure they report.
    const int erro = errno;
    throw platform::Exception("Não é possível " + acao + " o arquivo \"" + nome.string() + "\". " +
                              std::strerror(erro));
}

// Replaces the file whole: a failure midway leaves the former file as it was.
void GravarArquivo(const std::string& nome, const std::string& bytes) {
    // No system call has failed yet at this point, so errno is given a value for FalhaArquivo to
    // describe.
    if (nome.empty()) {
        errno = ENOENT;
        FalhaArquivo("criar", nome);
    }
    const std::filesystem::path destino(nome);
    std::random_device semente;
    // The temporary name extends the destination's own path, so both lie in the same directory and
    // the final rename does not have to cross file systems. The random part and the process number
    // keep concurrent writers apart.
    const std::filesystem::path temporario =
        destino.string() + ".tmp" + std::to_string(semente() % 1000000) + std::to_string(::getpid());
    // O_EXCL makes the open fail if the name is already taken, rather than writing into another
    // writer's temporary file.
    const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) FalhaArquivo("criar", destino);
    std::size_t escrito = 0;
    // write may accept fewer bytes than offered, so the loop goes on from escrito until all are
    // taken; a call interrupted by a signal is simply repeated.
    while (escrito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The clean-up calls can change errno, so the cause is kept aside and put back for the
            // message. The same is done after each later failure.
            const int erro = errno;
            ::close(fd);
            ::unlink(temporario.c_str());
            errno = erro;
            FalhaArquivo("gravar", destino);
        }
        escrito += static_cast<std::size_t>(n);
    }
    // The bytes are forced to disk before the rename, so that the destination's name is not given
    // to contents still waiting to be written.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int erro = errno;
        ::unlink(temporario.c_str());
        errno = erro;
        FalhaArquivo("gravar", destino);
    }
    // rename swaps the new file in as one step: a reader opening the destination finds the former
    // file or the complete new one. The result is a new file, so it has the mode given at the open
    // (less the umask), not that of the file it replaces.
    if (::rename(temporario.c_str(), destino.c_str()) != 0) {
        const int erro = errno;
        ::unlink(temporario.c_str());
        errno = erro;
        FalhaArquivo("criar", destino);
    }
}

// Descriptions of the title's event in the report; nullptr takes the common text.
// clang-format off
constexpr std::array<const char*, 79> kDescricoesOcorrencia = {
    "Registrar o título no banco", "Baixar o título no banco", "Debitar em conta", "Conceder abatimento",
    "Cancelar abatimento", "Conceder desconto", "Cancelar desconto", "Alterar vencimento", "Protestar o título",
    "Cancelar instrução de protesto", "Dispensar juros", "Alterar nome e endereço do sacado", nullptr,
    "Outras ocorrências de remessa", "Registro do título foi confirmado", "Registro do título foi recusado",
    "Comando recusado", "O título foi liquidado", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "O título foi baixado", nullptr, nullptr, nullptr, "Recebimento de instrução para baixar título",
    "Baixa / liquidação estornada", "Título em ser", "Recebimento de instrução para conceder abatimento",
    "Abatimento concedido", "Recebimento de instrução para cancelar abatimento", "Abatimento cancelado",
    "Recebimento de instrução para conceder desconto", "Desconto concedido",
    "Recebimento de instrução para cancelar desconto", "Desconto cancelado",
    "Recebimento de instrução para alterar dados", "Dados alterados",
    "Recebimento de instrução para alterar vencimento", "Vencimento alterado", nullptr, nullptr,
    "Recebimento de instrução para protestar título", "Título protestado",
    "Recebimento de instrução para sustar protesto", "Protesto sustado", nullptr, "Debitado em conta",
    "Recebimento de instrução para alterar nome do sacado", "Nome do sacado alterado",
    "Recebimento instrução para alterar endereço do sacado", "Endereço do sacado alterado",
    "Título encaminhado para cartório", "Título retirado do cartório",
    "Recebimento de instrucão para dispensar juros", "Juros dispensados", "Manutenção de título vencido",
    "Recebimento de instrução para alterar tipo de cobrança", "Tipo de cobrança alterado",
    "Despesas com protesto", "Despesas com sustação de protesto", nullptr, nullptr, nullptr,
    "Protesto ou sustação estornado", "Débito de tarifas", nullptr, "Outra ocorrência de retorno", nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// clang-format on

std::string DescricaoOcorrencia(TTipoOcorrencia tipo) {
    // The kind's numeric value is the index, so the table must follow the order of TTipoOcorrencia
    // entry by entry. A kind inserted in the middle of the enum needs its text, or a nullptr, at
    // the same place, or all later descriptions shift.
    const char* texto = kDescricoesOcorrencia[static_cast<std::size_t>(tipo)];
    return texto != nullptr ? texto : "Outra ocorrência não identificada";
}

std::string Data(platform::Date d) { return platform::formatDateBR(d); }
std::string Valor(platform::Currency v) { return platform::formatFloat("#,##0.00", v.toDouble()); }
// Zero and negative amounts both count as absent, and the report leaves their lines out.
bool Positivo(platform::Currency v) { return v > platform::Currency{}; }

// The CPF, CNPJ and CEP go through their masks as digits: a number stored with its punctuation
// would otherwise come out garbled.
std::string Identidade(const TkwPessoa& p, bool& tem) {
    // tem tells the caller whether there is a line to show; it ends false when the kind of
    // inscription is tiNenhum. For tiOutro the number is printed as stored, because no mask is
    // known for it.
    tem = true;
    const std::string numero = ExtrairDigitos(p.NumeroCPFCGC);
    switch (p.TipoInscricao) {
        case TTipoInscricao::tiPessoaFisica:
            return " Nome / CPF      : " + p.Nome + " / " + AplicarMascara("!###\\.###\\.###\\-##;0; ", numero);
        case TTipoInscricao::tiPessoaJuridica:
            return " Nome / CNPJ     : " + p.Nome + " / " + AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", numero);
        case TTipoInscricao::tiOutro: return " Nome / CNPJ: " + p.Nome + " / " + p.NumeroCPFCGC;
        case TTipoInscricao::tiNenhum: break;
    }
    tem = false;
    return {};
}

// Adds up to three lines for a party, whether beneficiary or payer: identity, address and account.
// Each is left out when its data is blank, so a party with nothing filled in adds none.
void LinhasPessoa(std::vector<std::string>& r, const TkwPessoa& p) {
    bool tem = false;
    std::string identidade = Identidade(p, tem);
    if (tem) r.push_back(std::move(identidade));
    const TkwEndereco& e = p.Endereco();
    // The fields are joined for the test so that a single one with content is enough to show the
    // address line; blanks alone do not count.
    if (!trim(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.str() + e.CEP.str()).empty())
        r.push_back(" Endereço        : " + cnab::RuaNumeroComplemento(e) + " - " + e.Bairro + " - " + e.Cidade +
                    " - " + e.Estado.str() + " - " + AplicarMascara("#####\\-###;0; ", ExtrairDigitos(e.CEP.str())));
    const TkwContaBancaria& c = p.ContaBancaria();
    // The bank's code decides for the whole line: an agency or account number without a bank is
    // not shown.
    if (!trim(c.Banco.Codigo()).empty())
        r.push_back(" Banco/Ag./Conta : " + c.Banco.Codigo() + "-" + c.Banco.Digito() + " - " + c.Banco.Nome() + " / " +
                    trim(c.CodigoAgencia) + " / " + trim(c.NumeroConta) + "-" + trim(c.DigitoConta));
}

}  // namespace

// Returns what the bank's class answers, and writes the file only when that is true. Failures are
// thrown, so false means the class itself declined.
bool TkwCobranca::GerarRemessa() {
    // Must come before the bank is looked up, which reads Titulos[0].
    if (Titulos.Count() == 0)
        cnab::Falhar("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    TRegistros remessa;
    // A test remittance stays as it is; any other kind, such as one left by an earlier LerRetorno
    // on the same object, becomes a plain remittance before the class reads it.
    if (TipoMovimento != TTipoMovimento::tmRemessa && TipoMovimento != TTipoMovimento::tmRemessaTeste)
        TipoMovimento = TTipoMovimento::tmRemessa;
    // The first title's bank decides the class for the whole collection; the other titles are not
    // compared with it here.
    const std::string codigo = cnab::CodigoBancoTitulo(Titulos[0]);
    const TkwBancoCobranca& banco =
        ClasseArquivos(codigo, codigo, "A geração de arquivo remessa para o banco %s não está disponível");
    bool gerado = false;
    // A bank may have a file class that does not offer this operation; that case gets the same
    // message as a bank with no file class at all.
    try {
        gerado = banco.GerarRemessa(*this, remessa);
    } catch (const EOperacaoBancoAusente&) {
        cnab::Falhar(Mensagem("A geração de arquivo remessa para o banco %s não está disponível", {codigo}));
    }
    // The records are encoded in full before GravarArquivo starts, so a character that cannot be
    // encoded fails with the former file untouched. An empty NomeArquivo, on the other hand, is
    // noticed only here, after the records were built.
    if (gerado) GravarArquivo(NomeArquivo, CodificarArquivoCobranca(remessa));
    return gerado;
}

// Replaces the titles with those of the file. They are cleared first, so after a failure or a
// false result the former ones are gone. False is returned for one case, a file of fewer than
// three lines; a file that is not a usable return fails instead.
bool TkwCobranca::LerRetorno() {
    Titulos.Clear();
    bool ascii = false;
    // The lines are views of the file's bytes (or of their decoded text) for the whole read: no
    // copy of each line beside them.
    platform::FileContent arquivo = platform::readRegularFile(NomeArquivo);
    if (NomeArquivo.empty() || arquivo.status == platform::FileContent::Status::Missing)
        cnab::Falhar(Mensagem("O arquivo %s não foi localizado", {NomeArquivo}));
    if (arquivo.status != platform::FileContent::Status::Read) {
        // FalhaArquivo takes its cause from errno, so the status kept by the reader is put back
        // there.
        errno = arquivo.error;
        FalhaArquivo("abrir", NomeArquivo);
    }
    std::string decodificado;
    const std::string_view texto = Decodificar(arquivo.bytes, decodificado, ascii);
    // When the text was decoded, the views point into decodificado and the raw bytes can go; the
    // swap gives back their memory, which clear would keep. For plain ASCII the views point into
    // arquivo.bytes itself, which must then stay as it is until the class has finished.
    if (!ascii) std::string().swap(arquivo.bytes);
    TLinhasRetorno linhas(CortarLinhas(texto), texto, ascii);
    // Done before the header is examined, because the checks below and the class take fields by
    // position. The count is kept for the report.
    LinhasAjustadas =
        Ajustar240(linhas, ascii, [&linhas](std::size_t i, std::string l) { linhas.Substituir(i, std::move(l)); });
    if (linhas.size() < 3) return false;

    const std::string_view primeira = linhas[0];
    std::string codigo;
    switch (LayoutArquivo) {
        case TLayoutArquivo::laCNAB240:
            // Either mark is enough: a "2" at position 143 or a "T" at position 9. The file is
            // refused only when both are missing.
            if (Copia(primeira, 143, 1) != "2" && Copia(primeira, 9, 1) != "T")
                cnab::Falhar(NomeArquivo + std::string(mensagens::kNaoEhRetorno240));
            codigo = Copia(primeira, 1, 3);
            break;
        case TLayoutArquivo::laCNAB400:
            // Banrisul's files give "02RETORNO" alone, zeros after it.
            if (Copia(primeira, 1, 19) != "02RETORNO01COBRANCA" && Copia(primeira, 1, 19) != "02RETORNO01COBRANÇA" &&
                Copia(primeira, 1, 21) != "02RETORNO04EMPRESTIMO" &&
                !(Copia(primeira, 1, 9) == "02RETORNO" && Copia(primeira, 77, 3) == "041"))
                cnab::Falhar(NomeArquivo + std::string(mensagens::kNaoEhRetorno400));
            // The header checks above compare 19 characters, with Ç counting as one, so they rely
            // on the line having been decoded already.
            codigo = Copia(primeira, 77, 3);
            // Some headers carry 237 while the name at position 80 belongs to another class.
            // "237BANCOOB" goes to class 756 and also changes the layout to laOutro, a change the
            // object keeps after the read; "237ATHENA" goes to class 999 and keeps the layout.
            if (codigo == "237" && Copia(primeira, 80, 7) == "BANCOOB") {
                codigo = "756";
                LayoutArquivo = TLayoutArquivo::laOutro;
            } else if (codigo == "237" && Copia(primeira, 80, 6) == "ATHENA") {
                codigo = "999";
            }
            break;
        case TLayoutArquivo::laOutro: {
            // With no layout declared, the width of the first line tells where the code stands:
            // 1-3 for 240 positions, 77-79 for 400. Any other width leaves the code empty, which
            // fails below.
            const std::size_t tamanho = cnab::Tamanho(primeira);
            if (tamanho == 240) codigo = Copia(primeira, 1, 3);
            else if (tamanho == 400) codigo = Copia(primeira, 77, 3);
            break;
        }
        case TLayoutArquivo::laSIGCB:
            LayoutArquivo = TLayoutArquivo::laOutro;
            cnab::Falhar("[AVISO] " + NomeArquivo +
                         " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    }
    // Set before the class runs, which receives this object and so finds it already marked as a
    // return.
    TipoMovimento = TTipoMovimento::tmRetorno;

    // An empty code names no class.
    const std::string_view semOperacao = "O processamento de arquivo retorno do banco %s não está disponível";
    const TkwBancoCobranca* banco = nullptr;
    if (codigo.empty()) cnab::Falhar(Mensagem(kBancoIndisponivel, {codigo}));
    banco = &ClasseArquivos(codigo, codigo, semOperacao);
    try {
        banco->LerRetorno(*this, linhas);
    } catch (const EOperacaoBancoAusente&) { cnab::Falhar(Mensagem(semOperacao, {codigo})); }
    return true;
}

// Here the lines are strings of unknown content, so they are measured by characters, not bytes.
// Returns how many were changed.
int AjustarLinhas240(TRegistros& linhas) {
    return Ajustar240(linhas, false, [&linhas](std::size_t i, std::string l) { linhas[i] = std::move(l); });
}

namespace {

// pAscii: the lines are known to be plain ASCII, so each one's length is its count of bytes.
// substituir(i, l) puts l in place of line i, once every line has been measured.
template <typename L, typename S>
int Ajustar240(const L& linhas, bool pAscii, S&& substituir) {
    constexpr std::size_t k240 = 240;
    const auto tamanho = [pAscii](std::string_view l) { return pAscii ? l.size() : cnab::Tamanho(l); };
    // Length up to the last character that is neither blank nor tab; 0 for a line that has none.
    const auto conteudo = [&tamanho](std::string_view l) {
        const std::size_t fim = l.find_last_not_of(" \t");
        return fim == std::string_view::npos ? 0 : tamanho(l.substr(0, fim + 1));
    };
    // The first line decides whether the file can be a 240 one: a 400-position or blank first line
    // leaves everything as it is.
    if (linhas.empty() || tamanho(linhas[0]) == 400 || conteudo(linhas[0]) == 0) return 0;
    std::vector<std::size_t> tamanhos(linhas.size());
    // This first pass changes nothing. One line with content past position 240 shows that the
    // records are of another width, and the whole file is left alone, so lines are never adjusted
    // in part. A line longer only by trailing blanks does not count against it.
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if ((tamanhos[i] = tamanho(linhas[i])) > k240 && conteudo(linhas[i]) > k240) return 0;
    int ajustadas = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string_view l = linhas[i];
        // Empty lines remain empty instead of becoming records of 240 blanks.
        if (tamanhos[i] == k240 || l.empty()) continue;
        // Trailing blanks are dropped and refilled to the width. A line of 237 characters ending
        // in two blanks has n = 235 and receives 5; one of 243 with four trailing blanks has n =
        // 239 and receives 1. The first pass guarantees n is at most 240, so the subtraction
        // cannot wrap around.
        const std::size_t n = conteudo(l);
        std::string ajustada = cnab::Copia(l, 1, n);
        ajustada.append(k240 - n, ' ');
        // l may view the very line being replaced, so it must not be used after this call.
        substituir(i, std::move(ajustada));
        ++ajustadas;
    }
    return ajustadas;
}

}  // namespace

// Builds the report without changing the object: a heading for the file, then one block per title
// closed by a dashed line. Optional fields appear only when they have content, while the event and
// the document's amount are always shown.
std::vector<std::string> TkwCobranca::GerarRelatorio() const {
    std::vector<std::string> r;
    const std::string igual(80, '=');
    r.push_back(igual);
    r.emplace_back();
    r.push_back("Nome do arquivo  : " + NomeArquivo);
    r.push_back("Número do arquivo: " + std::to_string(NumeroArquivo));
    // A time of exactly midnight is taken as no time, and the date then stands alone.
    const platform::TimeOfDay hora = platform::timeOf(DataArquivo);
    r.push_back("Data do arquivo  : " + Data(platform::dateOf(DataArquivo)) +
                (hora.count() == 0 ? std::string() : " " + platform::formatTime(hora)));
    switch (LayoutArquivo) {
        case TLayoutArquivo::laCNAB240: r.push_back("Layout do arquivo: CNAB240"); break;
        case TLayoutArquivo::laCNAB400: r.push_back("Layout do arquivo: CNAB400"); break;
        case TLayoutArquivo::laOutro:
        case TLayoutArquivo::laSIGCB: r.push_back("Layout do arquivo: Outro"); break;
    }
    switch (TipoMovimento) {
        case TTipoMovimento::tmRemessa: r.push_back("Tipo de movimento: Remessa"); break;
        case TTipoMovimento::tmRetorno: r.push_back("Tipo de movimento: Retorno"); break;
        case TTipoMovimento::tmRemessaTeste: r.push_back("Tipo de movimento: Remessa - Teste"); break;
        case TTipoMovimento::tmRetornoTeste: r.push_back("Tipo de movimento: Retorno - Teste"); break;
        case TTipoMovimento::tmOutro: r.push_back("Tipo de movimento: Outro"); break;
    }
    if (LinhasAjustadas > 0)
        r.push_back("Linhas ajustadas : " + std::to_string(LinhasAjustadas) + " (lidas com 240 posições)");
    r.emplace_back();
    r.push_back(igual);

    for (int i = 0; i < Titulos.Count(); ++i) {
        const TkwTitulo& t = Titulos[i];
        r.emplace_back();
        r.push_back("Tipo ocorrência  : " + DescricaoOcorrencia(t.TipoOcorrencia));
        // The bank's own description is preferred; without one, the code as read is shown.
        if (!trim(t.OcorrenciaOriginal).empty())
            r.push_back("Ocorrênc original: " + (trim(t.DescricaoOcorrenciaOriginal).empty()
                                                     ? t.OcorrenciaOriginal
                                                     : t.DescricaoOcorrenciaOriginal));
        if (!trim(t.MotivoRejeicaoComando).empty()) r.push_back("Motivo rejeição  : " + t.MotivoRejeicaoComando);
        if (!trim(t.SeuNumero).empty()) r.push_back("Seu número       : " + t.SeuNumero);
        if (!trim(t.NossoNumero).empty())
            r.push_back("Nosso número     : " + t.NossoNumero + "-" + t.DigitoNossoNumero());
        if (!trim(t.Carteira).empty()) r.push_back("Carteira         : " + t.Carteira);
        if (!trim(t.NumeroDocumento).empty()) r.push_back("Número documento : " + t.NumeroDocumento);
        if (DataDefinida(t.DataDocumento)) r.push_back("Data documento   : " + Data(t.DataDocumento));
        if (DataDefinida(t.DataVencimento)) r.push_back("Data vencimento  : " + Data(t.DataVencimento));
        if (DataDefinida(t.DataOcorrencia)) r.push_back("Data ocorrência  : " + Data(t.DataOcorrencia));
        if (DataDefinida(t.DataCredito)) r.push_back("Data crédito     : " + Data(t.DataCredito));
        r.push_back("Valor documento  : " + Valor(t.ValorDocumento));
        if (Positivo(t.ValorDespesaCobranca)) r.push_back("Despesa cobrança : " + Valor(t.ValorDespesaCobranca));
        if (DataDefinida(t.DataAbatimento)) r.push_back("Abatimento até   : " + Data(t.DataAbatimento));
        if (Positivo(t.ValorAbatimento)) r.push_back("Valor abatimento : " + Valor(t.ValorAbatimento));
        if (Positivo(t.ValorDesconto)) {
            // The date changes the meaning of the amount in the report: 5,00 with a date is listed
            // as a discount per day up to that date, and without one as a single total. Interest
            // below follows the same rule.
            if (DataDefinida(t.DataDesconto)) {
                r.push_back("Desconto até     : " + Data(t.DataDesconto));
                r.push_back("Vr. desconto/dia : " + Valor(t.ValorDesconto));
            } else {
                r.push_back("Valor desconto   : " + Valor(t.ValorDesconto));
            }
        }
        if (Positivo(t.ValorMoraJuros)) {
            if (DataDefinida(t.DataMoraJuros)) {
                r.push_back("Juros a partir de: " + Data(t.DataMoraJuros));
                r.push_back("Valor juros/dia  : " + Valor(t.ValorMoraJuros));
            } else {
                r.push_back("Valor mora/juros : " + Valor(t.ValorMoraJuros));
            }
        }
        if (Positivo(t.ValorOutrosCreditos)) r.push_back("Outros acréscimos: " + Valor(t.ValorOutrosCreditos));
        if (Positivo(t.ValorIOF)) r.push_back("Valor IOF        : " + Valor(t.ValorIOF));
        // The credit is worked out from the title's amounts, not read from the bank, and shown
        // only when a credit date exists. With a document of 1000,00, a fee of 2,50, a discount of
        // 10,00 and interest of 5,00, the rest zero, it gives 992,50. Other expenses are
        // subtracted although they have no line of their own.
        if (DataDefinida(t.DataCredito))
            r.push_back("Valor do crédito : " +
                        Valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto +
                              t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas));
        if (DataDefinida(t.DataProtesto)) r.push_back("Protestar em     : " + Data(t.DataProtesto));
        if (DataDefinida(t.DataBaixa)) r.push_back("Baixar em        : " + Data(t.DataBaixa));
        r.emplace_back("CEDENTE");
        LinhasPessoa(r, t.Cedente());
        if (!trim(t.Cedente().CodigoCedente + t.Cedente().DigitoCodigoCedente).empty())
            r.push_back(" Código cedente  : " + trim(t.Cedente().CodigoCedente) + "-" +
                        trim(t.Cedente().DigitoCodigoCedente));
        r.emplace_back("SACADO");
        LinhasPessoa(r, t.Sacado);
        std::string instrucoes;
        // All instructions go into one entry of the result, with CR LF between them, so an entry
        // of the report is not necessarily a single line.
        for (const std::string& linha : t.Instrucoes()) instrucoes += linha + "\r\n";
        if (!trim(instrucoes).empty()) {
            r.emplace_back("<INSTRUÇÕES>     :");
            r.push_back(instrucoes);
        }
        r.emplace_back();
        r.emplace_back(80, '-');
    }
    return r;
}

// The lines are copied into strings before texto goes out of scope, so the result does not depend
// on bytes. Widths are left as found; AjustarLinhas240 is a separate step.
TRegistros DecodificarArquivoCobranca(std::string_view bytes) {
    bool ascii = false;
    std::string texto;
    const std::vector<std::string_view> linhas = CortarLinhas(Decodificar(bytes, texto, ascii));
    return TRegistros(linhas.begin(), linhas.end());
}

namespace {

// ascii: set when the file is plain ASCII (and so is every line).
std::string_view Decodificar(std::string_view bytes, std::string& texto, bool& ascii) {
    // Byte-order marks are tried first: UTF-8, then UTF-16 in its two byte orders, and the mark is
    // dropped. Without one, the bytes are plain ASCII or else taken as Windows-1252. A marked file
    // leaves ascii false even if its text is all ASCII, because the view is then of texto.
    texto.clear();
    ascii = false;
    if (bytes.starts_with("\xEF\xBB\xBF")) texto = std::string(bytes.substr(3));
    else if (bytes.starts_with("\xFF\xFE")) texto = platform::text::utf16ToUtf8(bytes.substr(2), false);
    else if (bytes.starts_with("\xFE\xFF")) texto = platform::text::utf16ToUtf8(bytes.substr(2), true);
    else if (!(ascii = platform::text::isAscii(bytes))) texto = platform::text::cp1252ToUtf8(bytes);
    // A UTF-8 file with broken sequences: its bytes are taken one by one.
    if (!ascii && !platform::text::isValidUtf8(texto)) texto = platform::text::cp1252ToUtf8(texto);

    // Plain ASCII is the same text in every encoding: its lines are cut from the bytes themselves.
    return ascii ? bytes : std::string_view(texto);
}

// Lines end at CR LF, CR or LF; a break at the end opens no further line.
std::vector<std::string_view> CortarLinhas(std::string_view t) {
    // The views point into t, whose storage must outlive them. An empty text gives no lines, while
    // two breaks in a row give an empty line between them.
    std::vector<std::string_view> linhas;
    std::size_t inicio = 0;
    while (inicio < t.size()) {
        // The first CR or LF from inicio (memchr for each: lines are long).
        const std::size_t lf = t.find('\n', inicio);
        // The search for CR stops at the LF already found, so whichever comes first ends the line.
        // In "A\r\nB" the LF is at 2 and the CR at 1, so the line is "A" and the next begins at 3.
        const std::size_t limite = lf == std::string_view::npos ? t.size() : lf;
        const void* cr = std::memchr(t.data() + inicio, '\r', limite - inicio);
        const std::size_t fim =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - t.data()) : limite;
        // No break was left, so the remainder is the last line.
        if (fim == t.size()) {
            linhas.emplace_back(t.substr(inicio));
            break;
        }
        // Records are of one width: the first line tells about how many there are (a short or
        // empty first line, no more than records of 240 would).
        if (linhas.empty()) linhas.reserve(t.size() / (std::max<std::size_t>(fim - inicio, 240) + 1) + 1);
        linhas.emplace_back(t.substr(inicio, fim - inicio));
        // CR LF is skipped as one break; a lone CR or LF moves on by one.
        inicio = fim + (t[fim] == '\r' && fim + 1 < t.size() && t[fim + 1] == '\n' ? 2 : 1);
    }
    return linhas;
}

}  // namespace

// Writes one byte per character, its code point, so "Ç" (U+00C7) becomes C7. Characters above FF
// fail, among them some that reading a Windows-1252 file can produce, such as "€" (U+20AC). The
// last record gets its CR LF too.
std::string CodificarArquivoCobranca(const TRegistros& registros) {
    std::string r;
    for (std::size_t n = 0; n < registros.size(); ++n) {
        const std::string& registro = registros[n];
        for (std::size_t i = 0; i < registro.size();) {
            // decodeUtf8At moves i past the character it reads; the loop has no step of its own.
            const char32_t c = platform::text::decodeUtf8At(registro, i);
            if (c == platform::text::kBrokenUtf8 || c > 0xFF)
                cnab::Falhar("Caractere inválido no registro " + std::to_string(n + 1) + " do arquivo remessa");
            r += static_cast<char>(c);
        }
        r += "\r\n";
    }
    return r;
}

// Joins a bare file name to a folder. Separators of either kind, control characters and ".." are
// refused, the last one anywhere, so "a..b" fails as well.
std::filesystem::path CaminhoArquivoCobranca(const std::filesystem::path& pPasta, std::string_view pNome) {
    bool recusado = pNome.empty() || pNome == "." || pNome.find("..") != std::string_view::npos;
    // Without the cast, the bytes of accented letters would be negative where char is signed, and
    // would be refused as control characters.
    for (char c : pNome)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) recusado = true;
    if (recusado) cnab::Falhar("Nome de arquivo de cobrança inválido: \"" + std::string(pNome) + "\"");
    return pPasta / std::string(pNome);
}

}  // namespace boleto
