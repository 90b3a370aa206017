#pragma once
// Abstract base of a renderer of the component's titles: its settings, file names and logo paths,
// and the export operations wrapped around its print operation. A concrete renderer overrides the
// two Imprimir operations, calls the base first and then draws the titles in the output of Filtro.
#include <functional>
#include <iosfwd>
#include <string>

#include "boleto/registration/core/Boleto.h"

namespace boleto::registro {

enum class TVuziBoletoFCFiltro : std::uint8_t { fiNenhum, fiPDF, fiHTML, fiJPG };

// Image bytes of a logo.
using TPicture = std::string;

class TVuziBoletoFCClass {
public:
    TVuziBoletoFCClass() = default;
    virtual ~TVuziBoletoFCClass();
    TVuziBoletoFCClass(const TVuziBoletoFCClass&) = delete;
    TVuziBoletoFCClass& operator=(const TVuziBoletoFCClass&) = delete;

    TVuziBoletoFCFiltro Filtro = TVuziBoletoFCFiltro::fiNenhum;
    TVuziBolLayOut LayOut = TVuziBolLayOut::lPadrao;
    bool MostrarPreview = true, MostrarProgresso = true, MostrarSetup = true;
    std::string PrinterName;
    std::function<void(TPicture& PictureLogo, int NumeroBanco)> OnObterLogo;
    std::string SoftwareHouse, PdfSenha, TituloPreview;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    int IndiceImprimirIndividual = -1;
    bool CalcularNomeArquivoPDFIndividual = true;
    double MargemEsquerda = 0, MargemDireita = 0, MargemSuperior = 0, MargemInferior = 0;

    TVuziBoleto* VUZiBoleto() const { return FVUZiBoleto; }
    void SetVUZiBoleto(TVuziBoleto* b);
    // The folder of the stored name (the executable's when none) and its file part ("boleto").
    std::string NomeArquivo();
    void SetNomeArquivo(const std::string& v);
    int NumCopias() const { return FNumCopias; }
    void SetNumCopias(int v) { FNumCopias = v < 0 ? 0 : v; }
    std::string DirLogo();
    void SetDirLogo(const std::string& v);
    std::string ArquivoLogo();
    void CarregaLogo(TPicture& PictureLogo, int NumeroBanco);

    virtual void Imprimir();
    virtual void Imprimir(std::ostream* AStream);
    virtual std::string GerarPDF();
    std::string GerarPDF(int AIndex);
    virtual void GerarPDF(std::ostream* AStream);
    void GerarPDF(int AIndex, std::ostream* AStream);
    virtual void GerarHTML();
    virtual void GerarJPG();

    // base name without extension + "_" + the digits of the title's NumeroDocumento + ".pdf".
    std::string NomeArquivoPDFIndividual(int AIndex);

private:
    friend class TVuziBoleto;
    TVuziBoleto* FVUZiBoleto = nullptr;
    std::string FNomeArquivo, FPathNomeArquivo, FDirLogo;
    int FNumCopias = 1;
};

// Sets an index for one call and puts the old one back however it ends.
struct TIndiceTemporario {
    int& i;
    int antes;
    TIndiceTemporario(int& alvo, int novo) : i(alvo), antes(alvo) { i = novo; }
    ~TIndiceTemporario() { i = antes; }
    TIndiceTemporario(const TIndiceTemporario&) = delete;
    TIndiceTemporario& operator=(const TIndiceTemporario&) = delete;
};

// Folder of the running executable, ending with "/".
std::string PastaExecutavel();

}  // namespace boleto::registro
