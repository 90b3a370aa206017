#pragma once
// TNotasFiscais: the notes of one invoice component, in insertion order; bulk generation,
// signing, validation, signature checks and saving, and loading from files, streams and texts
// (a text with several documents is split).
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "nfe/services/nfe/NotaFiscal.h"

namespace nfe {

class TNotasFiscais {
public:
    explicit TNotasFiscais(TVuziNFe& AOwner) : FVuziNFe(AOwner) {}
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    TVuziNFe& VUZiNFe() const { return FVuziNFe; }
    int Count() const { return static_cast<int>(FItens.size()); }
    NotaFiscal& operator[](int i) const { return *FItens.at(static_cast<std::size_t>(i)); }
    NotaFiscal& Items(int i) const { return (*this)[i]; }
    NotaFiscal& Add();
    NotaFiscal& Insert(int Index);
    void Clear() { FItens.clear(); }
    void Delete(int i) { FItens.erase(FItens.begin() + i); }
    std::string GetNamePath() const { return "NotaFiscal"; }

    void GerarNFe();
    void Assinar();
    void Validar();
    bool VerificarAssinatura(std::string& Erros);
    // Every note's rules; each distinct failure text once in Erros.
    bool ValidarRegrasdeNegocios(std::string& Erros);
    bool LoadFromIni(const std::string& AIniString);
    std::string GerarIni() const;
    bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
    bool LoadFromStream(std::istream& AStream, bool AGerarNFe = false);
    bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false);
    bool GravarXML(const std::string& APathNomeArquivo = {});
    // The DANFE of every note.
    void Imprimir();
    void ImprimirCancelado();
    void ImprimirResumido();
    void ImprimirPDF();
    void ImprimirPDF(std::ostream& AStream);
    void ImprimirResumidoPDF();
    void ImprimirResumidoPDF(std::ostream& AStream);
    bool GravarTXT(const std::string& APathNomeArquivo = {});

private:
    TVuziNFe& FVuziNFe;
    std::vector<std::unique_ptr<NotaFiscal>> FItens;
};

}  // namespace nfe
