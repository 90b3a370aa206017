/*
 * Base of the slip renderer: it keeps the two-way link with a TVuziBoleto, works out output and
 * logo paths, and runs the exports to PDF, HTML and JPG. An export sets the filter and silences
 * preview and setup, calls Imprimir, and a guard puts those settings back even when printing
 * throws. The Imprimir bodies here only check that there is something to print and draw nothing.
 * File names are resolved lazily and cached, so a change of name has to go through SetNomeArquivo.
 */
#include "boleto/registration/core/BoletoFC.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace fs = std::filesystem;
namespace text = platform::text;
using platform::Exception;

// Asks Linux for the running binary through /proc/self/exe and falls back to the current folder
// when the link can't be read. The result ends in a slash, so callers append a name directly.
std::string PastaExecutavel() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string p = ec ? fs::current_path(ec).string() : exe.parent_path().string();
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

// Clears the component's pointer only if it still points here; it may have been linked to another
// renderer meanwhile.
TVuziBoletoFCClass::~TVuziBoletoFCClass() {
    if (FVUZiBoleto != nullptr && FVUZiBoleto->FBoletoFC == this) FVUZiBoleto->FBoletoFC = nullptr;
}

// Keeps both ends of the link in step, and null just detaches. FVUZiBoleto is assigned before the
// other side is told, so a call back with the same component returns at the first line instead of
// recursing.
void TVuziBoletoFCClass::SetVUZiBoleto(TVuziBoleto* b) {
    if (b == FVUZiBoleto) return;
    TVuziBoleto* antigo = FVUZiBoleto;
    FVUZiBoleto = b;
    if (antigo != nullptr && antigo->FBoletoFC == this) antigo->FBoletoFC = nullptr;
    if (b != nullptr && b->FBoletoFC != this) b->SetVUZiBoletoFC(this);
}

// Fills in what the given name lacks: "saida.pdf" gets the executable's folder, "/tmp/" becomes
// "/tmp/boleto", and an empty name becomes "boleto" in the executable's folder.
std::string TVuziBoletoFCClass::NomeArquivo() {
    if (FPathNomeArquivo.empty()) {
        const fs::path p(FNomeArquivo);
        std::string pasta = p.parent_path().string();
        if (pasta.empty()) pasta = PastaExecutavel();
        if (pasta.back() != '/') pasta += '/';
        const std::string arquivo = p.filename().string().empty() ? "boleto" : p.filename().string();
        FPathNomeArquivo = text::trim(pasta + arquivo);
    }
    return FPathNomeArquivo;
}

void TVuziBoletoFCClass::SetNomeArquivo(const std::string& v) {
    FNomeArquivo = text::trim(v);
    // Drops the resolved path; otherwise NomeArquivo would go on returning the old one.
    FPathNomeArquivo.clear();
}

std::string TVuziBoletoFCClass::DirLogo() {
    if (FDirLogo.empty()) FDirLogo = PastaExecutavel() + "Logos";
    return FDirLogo;
}

// An empty value brings back the default folder on the next DirLogo call. Trailing slashes go
// because ArquivoLogo adds its own, but a lone "/" is kept.
void TVuziBoletoFCClass::SetDirLogo(const std::string& v) {
    FDirLogo = text::trim(v);
    while (FDirLogo.size() > 1 && FDirLogo.back() == '/') FDirLogo.pop_back();
}

std::string TVuziBoletoFCClass::ArquivoLogo() {
    const int numero = FVUZiBoleto != nullptr ? FVUZiBoleto->Banco().Numero() : 0;
    const std::string base = DirLogo() + "/" + NDigitado(numero, 3);
    std::error_code ec;
    // The .bmp name is returned without a check that it exists, so the caller must cope with a
    // missing file.
    return fs::exists(base + ".png", ec) ? base + ".png" : base + ".bmp";
}

void TVuziBoletoFCClass::CarregaLogo(TPicture& PictureLogo, int NumeroBanco) {
    // A handler replaces the file lookup entirely, even if it leaves the picture empty.
    if (OnObterLogo) {
        OnObterLogo(PictureLogo, NumeroBanco);
        return;
    }
    const std::string arquivo = ArquivoLogo();
    std::ifstream f(arquivo, std::ios::binary);
    // If the logo can't be opened, PictureLogo keeps what it held and no error is raised.
    if (f) {
        std::ostringstream all;  // istreambuf_iterator trips -Wnull-dereference in optimised builds
        all << f.rdbuf();
        PictureLogo = std::move(all).str();
    }
}

void TVuziBoletoFCClass::Imprimir() {
    if (FVUZiBoleto == nullptr) throw Exception("Componente não está associado a VUZiBoleto");
    if (FVUZiBoleto->ListadeBoletos().empty()) throw Exception("Lista de Boletos está vazia");
}

void TVuziBoletoFCClass::Imprimir(std::ostream* AStream) {
    if (FVUZiBoleto == nullptr) throw Exception("Componente não está associado a VUZiBoleto");
    if (FVUZiBoleto->ListadeBoletos().empty()) throw Exception("Lista de Boletos está vazia");
    if (AStream == nullptr) throw Exception("Stream não pode ser nulo");
}

namespace {

// Puts the renderer's output settings back however printing ends.
struct TGuardaSaida {
    TVuziBoletoFCClass& r;
    TVuziBoletoFCFiltro filtro;
    bool preview, setup;
    std::string impressora;
    explicit TGuardaSaida(TVuziBoletoFCClass& fc)
        : r(fc), filtro(fc.Filtro), preview(fc.MostrarPreview), setup(fc.MostrarSetup), impressora(fc.PrinterName) {}
    ~TGuardaSaida() {
        r.Filtro = filtro;
        r.MostrarPreview = preview;
        r.MostrarSetup = setup;
        r.PrinterName = impressora;
    }
    // semImpressora also clears the printer name; the stream export passes false and keeps it. The
    // file name is not among the guarded settings, so the exports deal with it themselves.
    void Exportar(TVuziBoletoFCFiltro f, bool semImpressora) {
        r.Filtro = f;
        r.MostrarPreview = false;
        r.MostrarSetup = false;
        if (semImpressora) r.PrinterName.clear();
    }
};

// Replaces from the last dot of the file name, or appends if there is none: "fatura.final" becomes
// "fatura.pdf".
std::string TrocarExtensao(const std::string& nome, const std::string& ext) {
    return fs::path(nome).replace_extension(ext).string();
}

}  // namespace

// Only the digits of the document number are used: "12/34-A" with base "/tmp/boleto.pdf" gives
// "/tmp/boleto_1234.pdf". Titles whose numbers share the same digits get the same path. The
// component must be linked and AIndex valid.
std::string TVuziBoletoFCClass::NomeArquivoPDFIndividual(int AIndex) {
    const std::string d = SoDigitos(FVUZiBoleto->ListadeBoletos()[AIndex].NumeroDocumento);
    const std::string base = NomeArquivo();
    if (!base.empty()) return fs::path(base).replace_extension().string() + "_" + d + ".pdf";
    return PastaExecutavel() + d + ".pdf";
}

std::string TVuziBoletoFCClass::GerarPDF() {
    if (NomeArquivo().empty()) throw Exception("NomeArquivo não especificado");
    if (FVUZiBoleto == nullptr) throw Exception("Componente não está associado a VUZiBoleto");
    TGuardaSaida guarda(*this);
    guarda.Exportar(TVuziBoletoFCFiltro::fiPDF, true);
    if (FVUZiBoleto->ListadeBoletos().empty()) throw Exception("Lista de Boletos está vazia");
    const std::string anterior = FNomeArquivo;
    // A per-title name needs both a chosen title and the option; otherwise only the extension
    // changes, and that change stays after the call.
    const bool individual = IndiceImprimirIndividual >= 0 && CalcularNomeArquivoPDFIndividual;
    SetNomeArquivo(individual ? NomeArquivoPDFIndividual(IndiceImprimirIndividual)
                              : TrocarExtensao(NomeArquivo(), ".pdf"));
    // Restores the base name after a per-title export. Without it the next title would build on
    // the last one, giving "boleto_1_2.pdf" instead of "boleto_2.pdf".
    struct Voltar {
        TVuziBoletoFCClass& r;
        bool individual;
        const std::string& anterior;
        ~Voltar() {
            if (individual) r.SetNomeArquivo(anterior);
        }
    };
    std::string resultado;
    {
        // The block ends after the path is copied to resultado, so the caller receives the
        // per-title path although the name is then put back.
        Voltar voltar{*this, individual, anterior};
        Imprimir();
        resultado = NomeArquivo();
    }
    return resultado;
}

// GerarPDF() takes the title from IndiceImprimirIndividual, so the index is set there for the
// call.
std::string TVuziBoletoFCClass::GerarPDF(int AIndex) {
    TIndiceTemporario indice(IndiceImprimirIndividual, AIndex);
    return GerarPDF();
}

void TVuziBoletoFCClass::GerarPDF(std::ostream* AStream) {
    if (FVUZiBoleto == nullptr) throw Exception("Componente não está associado a VUZiBoleto");
    TGuardaSaida guarda(*this);
    guarda.Exportar(TVuziBoletoFCFiltro::fiPDF, false);
    // A null stream or an empty list raises in here, with the settings already switched; the guard
    // undoes that.
    Imprimir(AStream);
}

void TVuziBoletoFCClass::GerarPDF(int AIndex, std::ostream* AStream) {
    TIndiceTemporario indice(IndiceImprimirIndividual, AIndex);
    GerarPDF(AStream);
}

void TVuziBoletoFCClass::GerarHTML() {
    if (NomeArquivo().empty()) throw Exception("NomeArquivo não especificado");
    // The new extension is set outside the guard and remains afterwards, also if Imprimir raises.
    SetNomeArquivo(TrocarExtensao(NomeArquivo(), ".html"));
    TGuardaSaida guarda(*this);
    guarda.Exportar(TVuziBoletoFCFiltro::fiHTML, true);
    Imprimir();
}

void TVuziBoletoFCClass::GerarJPG() {
    if (NomeArquivo().empty()) throw Exception("NomeArquivo não especificado");
    SetNomeArquivo(TrocarExtensao(NomeArquivo(), ".jpg"));
    TGuardaSaida guarda(*this);
    guarda.Exportar(TVuziBoletoFCFiltro::fiJPG, true);
    Imprimir();
}

}  // namespace boleto::registro
