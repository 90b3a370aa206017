#pragma once
// Base of every printout of a fiscal document: printer and PDF settings, foot texts, logo, margins
// and the decimal settings of quantities, unit values and rates. Draws nothing itself.
#include "foundation/xml/Conversao.h"

#include <string>

namespace nfe {

class TCasasDecimais {
public:
    std::string Name = "CasasDecimais";
    TDetFormato Formato = TDetFormato::tdetInteger;
    std::string MaskqCom = ",0.00";
    std::string MaskvUnCom = ",0.00";
    std::string MaskAliquota = ",0.00";

    int qCom() const { return FqCom; }
    int vUnCom() const { return FvUnCom; }
    int Aliquota() const { return FAliquota; }
    // Clamped to 0..4, 0..10 and 0..4.
    void SetqCom(int v);
    void SetvUnCom(int v);
    void SetAliquota(int v);

private:
    int FqCom = 2;
    int FvUnCom = 2;
    int FAliquota = 2;
};

// How a renderer may draw an enlarged logo; the template renderer reads none of it.
struct TExpandeLogoMarcaConfig {
    std::string Name = "ExpandeLogoMarcaConfig";
    int Altura = 0, Esquerda = 0, Topo = 0, Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// "0" for n < 1, else "," + "0." + n zeros.
std::string MascaraDeCasas(int n);
// A number with a mask in the Brazilian form; an empty mask is ",0.00".
std::string FormatarComMascara(double valor, const std::string& mascara);

class TVuziDFeReport {
public:
    TVuziDFeReport();
    virtual ~TVuziDFeReport() = default;
    TVuziDFeReport(const TVuziDFeReport&) = delete;
    TVuziDFeReport& operator=(const TVuziDFeReport&) = delete;

    bool FormularioContinuo = false;
    bool UsaSeparadorPathPDF = false;
    std::string Impressora;
    bool MostraSetup = false;
    bool MostraPreview = true;
    bool MostraStatus = true;
    std::string Logo;  // an image file's name or the image's bytes
    std::string Sistema;
    std::string Usuario;
    std::string Site;
    std::string Email;
    double MargemInferior = 8.0;
    double MargemSuperior = 8.0;
    double MargemEsquerda = 6.0;
    double MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;

    TCasasDecimais& CasasDecimais() { return FCasasDecimais; }
    const TCasasDecimais& CasasDecimais() const { return FCasasDecimais; }
    TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() { return FExpandeLogoMarcaConfig; }

    // The folder of PDF output with a trailing separator; empty: the host program's folder + "pdf/".
    std::string PathPDF();
    // A name with an extension names a file: its name goes to NomeDocumento.
    void SetPathPDF(const std::string& AValue);
    const std::string& NomeDocumento() const { return FNomeDocumento; }
    // A folder part goes to PathPDF; ".pdf" is added to a name without extension; empty keeps the old.
    void SetNomeDocumento(const std::string& AValue);
    int NumCopias() const { return FNumCopias; }
    void SetNumCopias(int AValue);  // negative values ignored
    // Full path of the last PDF written.
    const std::string& ArquivoPDF() const { return FPArquivoPDF; }

    virtual std::string GetSeparadorPathPDF(const std::string& aFolder);
    virtual std::string FormatarQuantidade(double dValor, bool dForcarDecimais = true);
    virtual std::string FormatarValorUnitario(double dValor);
    virtual std::string FormatarAliquota(double dValor);

    // Folder of the host program (with separator); tests and installations may set it.
    static void SetPastaPrograma(const std::string& pasta);
    static std::string PastaPrograma();

protected:
    std::string AplicarTag(const std::string& ATexto, const std::string& APalavra, const std::string& ATag);
    std::string FPArquivoPDF;

private:
    std::string FPathPDF;
    std::string FNomeDocumento;
    int FNumCopias = 1;
    TCasasDecimais FCasasDecimais;
    TExpandeLogoMarcaConfig FExpandeLogoMarcaConfig;
};

// The path separator the DANFE writes ("/" on Linux, where the system wrote "\").
inline constexpr char kSeparadorPasta = '/';
std::string IncluirSeparador(const std::string& pasta);

}  // namespace nfe
