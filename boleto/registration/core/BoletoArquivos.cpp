// Remittance files from the title list and return files read back into titles, with the record
// layouts of the selected bank object.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace fs = std::filesystem;
namespace text = platform::text;
using platform::Exception;

namespace {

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

TStringList LerLinhas(std::istream& in) {
    TStringList r;
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.push_back(text::decodeUtf8OrCp1252(l));
    }
    while (!r.empty() && r.back().empty()) r.pop_back();
    return r;
}

}  // namespace

std::string TVuziBoleto::GerarRemessaStream(int NumeroRemessa, std::ostream& stream) {
    if (FListadeBoletos.empty()) throw Exception("Lista de Boletos está vazia");
    ChecarDadosObrigatorios();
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
        linhas.push_back(FBanco->GerarRegistroTrailler240(linhas));
    } else {
        FBanco->GerarRegistroHeader400(NumeroRemessa, linhas);
        for (auto& t : FListadeBoletos) FBanco->GerarRegistroTransacao400(*t, linhas);
        FBanco->GerarRegistroTrailler400(linhas);
    }
    std::string conteudo;
    for (const auto& l : linhas) conteudo += l + "\r\n";
    if (RemoveAcentosArqRemessa) conteudo = nfe::RemoverAcentosLatinos(conteudo);
    stream << text::utf8ToLatin1(conteudo);
    return caminho;
}

std::string TVuziBoleto::GerarRemessa(int NumeroRemessa) {
    if (FListadeBoletos.empty()) throw Exception("Lista de Boletos está vazia");
    ChecarDadosObrigatorios();
    std::error_code ec;
    if (!DirArqRemessa.empty() && !fs::is_directory(DirArqRemessa, ec)) fs::create_directories(DirArqRemessa, ec);
    if (!fs::is_directory(DirArqRemessa.empty() ? "." : DirArqRemessa, ec))
        throw Exception("Diretório inválido:\r\n" + DirArqRemessa);
    std::ostringstream dados;
    const std::string caminho = GerarRemessaStream(NumeroRemessa, dados);
    if (!caminho.empty()) {
        std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
        f << dados.str();
        if (!f) throw Exception("Não foi possível gravar o arquivo de remessa: " + caminho);
    }
    return caminho;
}

void TVuziBoleto::LerRetorno(std::istream* stream) {
    FListadeBoletos.Clear();
    std::string caminho;
    TStringList linhas;
    if (stream != nullptr) {
        stream->clear();
        stream->seekg(0);
        linhas = LerLinhas(*stream);
    } else {
        if (NomeArqRetorno.empty()) throw Exception("NomeArqRetorno deve ser informado.");
        std::error_code ec;
        caminho = fs::is_regular_file(NomeArqRetorno, ec)
                      ? NomeArqRetorno
                      : (DirArqRetorno.empty() || DirArqRetorno.back() == '/' ? DirArqRetorno : DirArqRetorno + "/") +
                            NomeArqRetorno;
        std::ifstream f(caminho, std::ios::binary);
        if (!f) throw Exception("Arquivo não encontrado:\r\n" + caminho);
        linhas = LerLinhas(f);
    }
    if (linhas.empty())
        throw Exception("O Arquivo de Retorno:\r\n" + caminho + "\r\nestá vazio.\r\n Não há dados para processar");
    const std::string& primeira = linhas[0];
    const auto tamanho = text::length(primeira);
    std::string codigoBanco;
    if (tamanho == 240) {
        if (Copy(primeira, 143, 1) != "2")
            throw Exception(caminho + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
        codigoBanco = Copy(primeira, 1, 3);
        LayoutRemessa = TVuziLayoutRemessa::c240;
    } else if (tamanho == 400) {
        if (Copy(primeira, 1, 9) != "02RETORNO")
            throw Exception(caminho + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400");
        codigoBanco = Copy(primeira, 77, 3);
        LayoutRemessa = TVuziLayoutRemessa::c400;
    } else {
        throw Exception(caminho + "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
    }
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
