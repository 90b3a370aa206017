/*
 * Owns the notes of one component and turns a bulk request into a loop over them or, for printing,
 * into a call on the component's linked DANFE. File and stream loading both end in LoadFromString,
 * which cuts the text into documents and appends a note for each. Loading adds to the list without
 * clearing it first.
 */
#include "nfe/services/nfe/NotasFiscais.h"

#include <fstream>
#include <sstream>

#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/VuziNFe.h"
#include "platform/core/Text.h"

namespace nfe {

// Notes are held by pointer, so the reference stays good while the vector grows; Delete or Clear
// ends it.
NotaFiscal& TNotasFiscais::Add() {
    FItens.push_back(std::make_unique<NotaFiscal>(FVuziNFe));
    return *FItens.back();
}

// Index must lie between 0 and Count(); Count() itself appends.
NotaFiscal& TNotasFiscais::Insert(int Index) {
    auto it = FItens.insert(FItens.begin() + Index, std::make_unique<NotaFiscal>(FVuziNFe));
    return **it;
}

void TNotasFiscais::GerarNFe() {
    for (auto& n : FItens) n->GerarXML();
}

void TNotasFiscais::Assinar() {
    for (auto& n : FItens) n->Assinar();
}

void TNotasFiscais::Validar() {
    for (auto& n : FItens) n->Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
    Erros.clear();
    if (FItens.empty()) {
        // An empty list fails this check with its own message, whereas ValidarRegrasdeNegocios
        // passes it.
        Erros = "Nenhuma " + ModeloDFToPrefixo(FVuziNFe.Configuracoes().Geral().ModeloDF()) + " carregada";
        return false;
    }
    bool ok = true;
    for (auto& n : FItens)
        if (!n->VerificarAssinatura()) {
            Erros += n->ErroValidacao() + "\r\n";
            ok = false;
        }
    return ok;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(std::string& Erros) {
    Erros.clear();
    bool ok = true;
    for (auto& n : FItens)
        if (!n->ValidarRegrasdeNegocios()) {
            ok = false;
            // ok is already false here, so a note whose text is skipped as a repeat still fails
            // the list.
            if (Erros.find(n->ErroRegrasdeNegocios()) == std::string::npos) Erros += n->ErroRegrasdeNegocios() + "\r\n";
        }
    return ok;
}

bool TNotasFiscais::LoadFromIni(const std::string& AIniString) {
    Add().LerArqIni(AIniString);
    return !FItens.empty();
}

std::string TNotasFiscais::GerarIni() const { return FItens.empty() ? std::string() : FItens.front()->GerarNFeIni(); }

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe) {
    std::string resto = AXMLString;
    if (XmlEhUTF8(resto)) {
        const std::string declaracao = ExtrairDeclaracaoXML(resto);
        const auto p = resto.find(declaracao);
        if (!declaracao.empty() && p != std::string::npos) resto.erase(0, p + declaracao.size());
    }
    while (resto.find("</NFe>") != std::string::npos) {
        // The outer closing tag is looked for first: the protocol follows the closing NFe tag
        // inside nfeProc, and a cut there would lose it. With the nfeProc tag found at 200 the
        // document is the first 210 characters; a bare note's tag at 200 ends it at 206.
        std::size_t fim = resto.find("</nfeProc>");
        std::size_t tamanho = 10;
        if (fim == std::string::npos) {
            fim = resto.find("</procNFe>");
            tamanho = 10;
        }
        if (fim == std::string::npos) {
            fim = resto.find("</NFe>");
            tamanho = 6;
        }
        const std::string documento = resto.substr(0, fim + tamanho);
        // Each pass removes at least one closing tag, so the loop ends.
        resto = platform::text::trim(resto.substr(fim + tamanho));
        NotaFiscal& nota = Add();
        nota.LerXML(documento);
        if (AGerarNFe) nota.GerarXML();
    }
    return !FItens.empty();
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in) throw EVuziDFeException("Arquivo " + CaminhoArquivo + " não encontrado");
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string texto = ss.str();
    if (ExtrairDeclaracaoXML(texto).empty()) texto = std::string(kDeclaracaoUTF8) + texto;
    // With 2 notes in the list and 3 in the file, indexes 2 to 4 get the path and the earlier
    // notes keep theirs.
    const std::size_t antes = FItens.size();
    const bool r = LoadFromString(texto, AGerarNFe);
    for (std::size_t i = antes; i < FItens.size(); ++i) FItens[i]->NomeArq = CaminhoArquivo;
    return r;
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
    // After an earlier read the stream may carry failbit, on which seekg does nothing, so the
    // state is cleared before rewinding.
    AStream.clear();
    AStream.seekg(0);
    std::ostringstream ss;
    ss << AStream.rdbuf();
    return LoadFromString(ss.str(), AGerarNFe);
}

namespace {

// Raises before any printing starts when no DANFE is linked.
TVuziDFeDANFeReport& DANFEDaLista(TVuziNFe& c) {
    if (!c.DANFE()) throw VADUvIDaDuziduzov("Componente DANFE não associado.");
    return *c.DANFE();
}

}  // namespace

void TNotasFiscais::Imprimir() { DANFEDaLista(FVuziNFe).ImprimirDANFE(); }
void TNotasFiscais::ImprimirCancelado() { DANFEDaLista(FVuziNFe).ImprimirDANFECancelado(); }
void TNotasFiscais::ImprimirResumido() { DANFEDaLista(FVuziNFe).ImprimirDANFEResumido(); }
void TNotasFiscais::ImprimirPDF() { DANFEDaLista(FVuziNFe).ImprimirDANFEPDF(); }
void TNotasFiscais::ImprimirPDF(std::ostream& AStream) { DANFEDaLista(FVuziNFe).ImprimirDANFEPDF(&AStream); }
void TNotasFiscais::ImprimirResumidoPDF() { DANFEDaLista(FVuziNFe).ImprimirDANFEResumidoPDF(); }
void TNotasFiscais::ImprimirResumidoPDF(std::ostream& AStream) {
    DANFEDaLista(FVuziNFe).ImprimirDANFEResumidoPDF(&AStream);
}

bool TNotasFiscais::GravarXML(const std::string& APathNomeArquivo) {
    // "notas/a.xml" gives the name "a.xml" and the folder "notas"; "notas/" gives an empty name
    // and the folder; an empty path leaves both empty, as in the note's own defaults.
    const std::filesystem::path p(APathNomeArquivo);
    bool r = true;
    for (auto& n : FItens) {
        // Stops at the first note that fails; files already written stay.
        if (!r) break;
        r = n->GravarXML(p.filename().string(), p.parent_path().string());
    }
    return r;
}

bool TNotasFiscais::GravarTXT(const std::string& APathNomeArquivo) {
    std::vector<std::string> linhas;
    for (auto& n : FItens) {
        std::istringstream in(n->GerarTXT());
        for (std::string l; std::getline(in, l);) {
            while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
            if (!l.empty()) linhas.push_back(l);
        }
    }
    // Checked before the file is opened, since opening truncates: an empty list leaves an existing
    // file untouched.
    if (FItens.empty()) return false;
    const std::string arquivo = APathNomeArquivo.empty()
                                    ? PathWithDelim(FVuziNFe.Configuracoes().Arquivos().PathSalvar()) + "NFe.TXT"
                                    : APathNomeArquivo;
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << "NOTA FISCAL|" << FItens.size() << "\r\n";
    for (const auto& l : linhas) out << l << "\r\n";
    // A failed open leaves the stream in a failed state, the writes do nothing, and the result is
    // false.
    return static_cast<bool>(out);
}

}  // namespace nfe
