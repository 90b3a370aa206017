// Remittance files from the title list and return files read back into titles, with the record
// layouts of the selected bank object.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace fs = std::filesystem;
namespace text = platform::text;
using platform::Exception;

namespace {

// The position in this table is the numeric value of a TVuziTipoOcorrencia: GetOcorrenciasRemessa
// casts the index straight to the enum, so entry 0 goes out with enumerator 0 and entry 47 with
// enumerator 47. Inserting or reordering a line here without the same change in the enum pairs
// kinds with the wrong text.
constexpr std::string_view kDescricoesRemessa[48] = {
    "Remessa Registrar",
    "Remessa Baixar",
    "Remessa Debitar Em Conta",
    "Remessa Conceder Abatimento",
    "Remessa Cancelar Abatimento",
    "Remessa Conceder Desconto",
    "Remessa Cancelar Desconto",
    "Remessa Alterar Vencimento",
    "Remessa Alterar Vencimento Sustar Protesto",
    "Remessa Protestar",
    "Remessa Sustar Protesto",
    "Remessa Cancelar Instrucao Protesto Baixa",
    "Remessa Cancelar Instrucao Protesto",
    "Remessa Dispensar Juros",
    "Remessa Alterar Nome Endereco Sacado",
    "Remessa Alterar Numero Controle",
    "Remessa Outras Ocorrencias",
    "Remessa Alterar Controle Participante",
    "Remessa Alterar SeuNumero",
    "Remessa Transf Cessao Credito ID Prod10",
    "Remessa Transferencia Carteira",
    "Remessa Dev Transferencia Carteira",
    "Remessa Desagendar Debito Automatico",
    "Remessa Acertar Rateio Credito",
    "Remessa Cancelar Rateio Credito",
    "Remessa Alterar Uso Empresa",
    "Remessa Nao Protestar",
    "Remessa Protesto Fins Falimentares",
    "Remessa Baixa Por Pagto Direto Cedente",
    "Remessa Cancelar Instrucao",
    "Remessa Alterar Venc Sustar Protesto",
    "Remessa Cedente Discorda Sacado",
    "Remessa Cedente Solicita Dispensa Juros",
    "Remessa Outras Alteracoes",
    "Remessa Alterar Modalidade",
    "Remessa Alterar Exclusivo Cliente",
    "Remessa Nao Cobrar Juros Mora",
    "Remessa Cobrar Juros Mora",
    "Remessa Alterar Valor Titulo",
    "Remessa Excluir Sacador Avalista",
    "Remessa Alterar Numero Dias Protesto",
    "Remessa Alterar Prazo Protesto",
    "Remessa Alterar Prazo Devolucao",
    "Remessa Alterar Outros Dados",
    "Remessa Alterar Dados Emissao Bloqueto",
    "Remessa Alterar Protesto Devolucao",
    "Remessa Alterar Devolucao Protesto",
    "Remessa Negativacao Serasa",
};

// Lines end at LF, a CR before it dropped; each is UTF-8, else Windows-1252. The lines are views of the
// text, which must outlive them: a text of plain ASCII (nearly every bank file) is its own decoding;
// the lines of any other are decoded into decodificadas.
TLinhasRetorno LerLinhas(std::string_view t, TStringList& decodificadas) {
    // The loop eats t from the front, so the whole text is kept here for the result.
    const std::string_view texto = t;
    const bool ascii = text::isAscii(t);
    std::vector<std::string_view> r;
    while (!t.empty()) {
        const std::size_t fim = t.find('\n');
        // Without a further LF, fim is npos and substr takes the rest, so a last line with no line
        // end still counts.
        std::string_view l = t.substr(0, fim);
        t = fim == std::string_view::npos ? std::string_view() : t.substr(fim + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // Sizes the vector once, guessing that the other lines are as long as the first. Ten CRLF
        // lines of 240 columns make 2420 bytes; after the first, 2178 remain, and 2178 / 241 + 1
        // gives 10.
        if (r.empty()) r.reserve(t.size() / (l.size() + 1) + 1);
        r.push_back(l);
    }
    if (!ascii) {
        // Room for all first: the views below must not see their texts move.
        decodificadas.reserve(r.size());
        // Views are taken only in the second loop, once decodificadas has stopped growing.
        for (const std::string_view l : r) decodificadas.push_back(text::decodeUtf8OrCp1252(l));
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = decodificadas[i];
    }
    while (!r.empty() && r.back().empty()) r.pop_back();
    // Only trailing blank lines have been dropped by now; a blank line between records keeps its
    // place, and a text of nothing but line ends gives an empty list.
    return TLinhasRetorno(std::move(r), texto, ascii);
}

}  // namespace

// Builds the whole file in memory, writes it to the stream and returns the path the file should
// have; nothing is written at that path here, which is left to GerarRemessa or another caller.
std::string TVuziBoleto::GerarRemessaStream(int NumeroRemessa, std::ostream& stream) {
    if (FListadeBoletos.empty()) throw Exception("Lista de Boletos está vazia");
    ChecarDadosObrigatorios();
    // For bank 77 the remittance number becomes the file number and a name set by the caller is
    // dropped, so the name comes from CalcularNomeArquivoRemessa. This has to happen before the
    // path is worked out below.
    if (FBanco->Numero() == 77) {
        NumeroArquivo = NumeroRemessa;
        NomeArqRemessa.clear();
    }
    const std::string caminho =
        !NomeArqRemessa.empty() ? DirArqRemessa + "/" + NomeArqRemessa : FBanco->CalcularNomeArquivoRemessa();
    TStringList linhas;
    if (LayoutRemessa == TVuziLayoutRemessa::c240) {
        linhas.push_back(FBanco->GerarRegistroHeader240(NumeroRemessa));
        for (auto& t : FListadeBoletos) linhas.push_back(FBanco->GerarRegistroTransacao240(*t));
        // The trailer writer is handed the header and title records already in linhas, so it must
        // run last; its own record is not in the list it sees.
        linhas.push_back(FBanco->GerarRegistroTrailler240(linhas));
    } else {
        // Each 400 writer appends to linhas itself, where the 240 ones return their text. A layout
        // other than c240 lands here.
        FBanco->GerarRegistroHeader400(NumeroRemessa, linhas);
        for (auto& t : FListadeBoletos) FBanco->GerarRegistroTransacao400(*t, linhas);
        FBanco->GerarRegistroTrailler400(linhas);
    }
    std::string conteudo;
    for (const auto& l : linhas) conteudo += l + "\r\n";
    // Accents go while the text is still UTF-8; after the conversion below they would be single
    // Latin-1 bytes.
    if (RemoveAcentosArqRemessa) conteudo = nfe::RemoverAcentosLatinos(conteudo);
    stream << text::utf8ToLatin1(conteudo);
    return caminho;
}

// The list and the mandatory data are checked before the folder is touched, so a refused
// remittance leaves no new folder behind. GerarRemessaStream repeats both checks for callers that
// use it directly.
std::string TVuziBoleto::GerarRemessa(int NumeroRemessa) {
    if (FListadeBoletos.empty()) throw Exception("Lista de Boletos está vazia");
    ChecarDadosObrigatorios();
    std::error_code ec;
    if (!DirArqRemessa.empty() && !fs::is_directory(DirArqRemessa, ec)) fs::create_directories(DirArqRemessa, ec);
    // A failed create_directories is not reported through ec; this second look at the folder is
    // what raises. An empty DirArqRemessa is tested as the current folder.
    if (!fs::is_directory(DirArqRemessa.empty() ? "." : DirArqRemessa, ec))
        throw Exception("Diretório inválido:\r\n" + DirArqRemessa);
    std::ostringstream dados;
    // The content is complete before the file is opened with trunc, so an exception from a bank
    // writer leaves an existing file as it was.
    const std::string caminho = GerarRemessaStream(NumeroRemessa, dados);
    // With an empty path no file is written and the caller gets the empty string back.
    if (!caminho.empty()) {
        std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
        f << dados.str();
        if (!f) throw Exception("Não foi possível gravar o arquivo de remessa: " + caminho);
    }
    return caminho;
}

// Reads a return file from the stream or, when it is null, from NomeArqRetorno, recognises the
// layout by its first line and lets the bank object create the titles. The old titles are gone
// from the first statement on, even if reading then fails.
void TVuziBoleto::LerRetorno(std::istream* stream) {
    FListadeBoletos.Clear();
    std::string caminho;
    std::string texto;
    if (stream != nullptr) {
        // A stream already read to its end has its state flags set, and seekg would fail on them,
        // so they are cleared first. Reading starts at the beginning wherever the caller left the
        // position.
        stream->clear();
        stream->seekg(0);
        std::ostringstream lido;
        lido << stream->rdbuf();
        texto = std::move(lido).str();
    } else {
        if (NomeArqRetorno.empty()) throw Exception("NomeArqRetorno deve ser informado.");
        std::error_code ec;
        // The name is tried as a path of its own first and joined to DirArqRetorno only if no
        // regular file is there.
        caminho = fs::is_regular_file(NomeArqRetorno, ec)
                      ? NomeArqRetorno
                      : (DirArqRetorno.empty() || DirArqRetorno.back() == '/' ? DirArqRetorno : DirArqRetorno + "/") +
                            NomeArqRetorno;
        platform::FileContent arquivo = platform::readRegularFile(caminho);
        if (arquivo.status != platform::FileContent::Status::Read)
            throw Exception("Arquivo não encontrado:\r\n" + caminho);
        texto = std::move(arquivo.bytes);
    }
    TStringList decodificadas;
    // linhas holds views into texto or decodificadas, so both are locals that live to the end of
    // this method. A bank reader that needs a field afterwards must copy it.
    const TLinhasRetorno linhas = LerLinhas(texto, decodificadas);
    if (linhas.empty())
        throw Exception("O Arquivo de Retorno:\r\n" + caminho + "\r\nestá vazio.\r\n Não há dados para processar");
    const std::string_view primeira = linhas[0];
    const auto tamanho = text::length(primeira);
    std::string codigoBanco;
    if (tamanho == 240) {
        // Copy counts columns from 1. In CNAB240 column 143 of the file header tells remittance
        // (1) from return (2), and columns 1 to 3 carry the bank code; CNAB400 has that code in
        // columns 77 to 79.
        if (Copy(primeira, 143, 1) != "2")
            throw Exception(caminho + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
        codigoBanco = Copy(primeira, 1, 3);
        // The file decides the layout: the caller's LayoutRemessa is overwritten and stays so for
        // a later remittance.
        LayoutRemessa = TVuziLayoutRemessa::c240;
    } else if (tamanho == 400) {
        if (Copy(primeira, 1, 9) != "02RETORNO")
            throw Exception(caminho + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400");
        codigoBanco = Copy(primeira, 77, 3);
        LayoutRemessa = TVuziLayoutRemessa::c400;
    } else {
        throw Exception(caminho + "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
    }
    // The file may come from the selected bank or from its correspondent. Another bank raises
    // unless LeCedenteRetorno is set, in which case the bank object is switched before it parses
    // any record. A code that is not a number is looked up as 0.
    if (codigoBanco != NDigitado(FBanco->Numero(), 3) && codigoBanco != NDigitado(FBanco->NumeroCorrespondente(), 3)) {
        if (!LeCedenteRetorno) throw Exception("Arquivo de retorno de banco diferente do Cedente");
        FBanco->SetTipoCobranca(GetTipoCobranca(static_cast<int>(StrToIntDef(codigoBanco, 0))));
    }
    if (LayoutRemessa == TVuziLayoutRemessa::c240) FBanco->LerRetorno240(linhas);
    else FBanco->LerRetorno400(linhas);
}

TVuziOcorrenciasRemessa TVuziBoleto::GetOcorrenciasRemessa() const {
    // The remittance kinds that have a description.
    TVuziOcorrenciasRemessa r;
    for (std::size_t i = 0; i < std::size(kDescricoesRemessa); ++i)
        r.push_back({static_cast<TVuziTipoOcorrencia>(i), std::string(kDescricoesRemessa[i])});
    return r;
}

}  // namespace boleto::registro
