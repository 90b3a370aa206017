/*
 * Keeps the output settings of a printout consistent and turns its numbers into text. Folder and
 * document name are separate fields, but the setter of either one accepts a full path and stores
 * the other half too. PathPDF() builds the folder afresh at each call and falls back to a program
 * folder that the whole process shares under a mutex. The number formatters choose between a free
 * mask and a count of decimals, both kept in FCasasDecimais.
 */
#include "nfe/services/danfe/DFeReport.h"

#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace nfe {

using platform::text::trim;

namespace {

// Guards gPastaPrograma, which all report objects share. pastaDoExecutavel() runs while it is
// held, so that function must not lock it again.
std::mutex gPastaMutex;
std::string gPastaPrograma;

std::string pastaDoExecutavel() {
    std::error_code ec;
    // The error_code overload keeps an unreadable link from throwing; the current directory then
    // stands in.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return IncluirSeparador(p.parent_path().string());
}

}  // namespace

std::string IncluirSeparador(const std::string& pasta) {
    // An empty folder stays empty: adding the separator would turn "not set" into the root folder
    // "/".
    if (pasta.empty() || pasta.back() == kSeparadorPasta) return pasta;
    return pasta + kSeparadorPasta;
}

void TCasasDecimais::SetqCom(int v) { FqCom = std::clamp(v, 0, 4); }
void TCasasDecimais::SetvUnCom(int v) { FvUnCom = std::clamp(v, 0, 10); }
void TCasasDecimais::SetAliquota(int v) { FAliquota = std::clamp(v, 0, 4); }

std::string MascaraDeCasas(int n) {
    if (n < 1) return "0";
    return ",0." + std::string(static_cast<std::size_t>(n), '0');
}

std::string FormatarComMascara(double valor, const std::string& mascara) {
    return platform::formatFloat(mascara.empty() ? ",0.00" : mascara, valor);
}

TVuziDFeReport::TVuziDFeReport() : Sistema("Emitido pelo sistema de vendas") {}

void TVuziDFeReport::SetPastaPrograma(const std::string& pasta) {
    std::lock_guard lock(gPastaMutex);
    gPastaPrograma = IncluirSeparador(pasta);
}

std::string TVuziDFeReport::PastaPrograma() {
    std::lock_guard lock(gPastaMutex);
    // Found on first use and then cached. Passing an empty folder to SetPastaPrograma clears the
    // cache, so the next call looks it up again.
    if (gPastaPrograma.empty()) gPastaPrograma = pastaDoExecutavel();
    return gPastaPrograma;
}

std::string TVuziDFeReport::PathPDF() {
    std::string pasta = trim(FPathPDF);
    if (pasta.empty()) pasta = PastaPrograma() + "pdf" + kSeparadorPasta;
    // The overridable hook may return a folder without a trailing separator, so it is added after
    // the call.
    if (UsaSeparadorPathPDF) pasta = IncluirSeparador(GetSeparadorPathPDF(pasta));
    return pasta;
}

void TVuziDFeReport::SetPathPDF(const std::string& AValue) {
    if (AValue == FPathPDF) return;
    std::string valor = trim(AValue);
    std::filesystem::path p(valor);
    if (p.has_extension() && p.has_filename()) {
        // Only the bare file name is handed over, so SetNomeDocumento leaves FPathPDF alone:
        // "/tmp/out/nota.pdf" gives the name "nota.pdf" here and the folder "/tmp/out/" below.
        SetNomeDocumento(p.filename().string());
        valor = p.has_parent_path() ? p.parent_path().string() : std::string();
    }
    valor = trim(valor);
    // A bare "nota.pdf" or an empty value leaves no folder, and the earlier one is kept.
    if (!valor.empty()) FPathPDF = IncluirSeparador(valor);
}

void TVuziDFeReport::SetNomeDocumento(const std::string& AValue) {
    if (AValue == FNomeDocumento) return;
    std::string valor = trim(AValue);
    std::filesystem::path p(valor);
    // "saida/nota" becomes folder "saida/" and name "nota.pdf". "saida/" has no file name, so it
    // changes the folder and keeps the old name.
    if (p.has_parent_path() && valor.find(kSeparadorPasta) != std::string::npos) {
        FPathPDF = IncluirSeparador(trim(p.parent_path().string()));
        valor = p.filename().string();
    }
    if (valor.empty()) return;
    if (!std::filesystem::path(valor).has_extension()) valor += ".pdf";
    FNomeDocumento = valor;
}

void TVuziDFeReport::SetNumCopias(int AValue) {
    if (AValue >= 0) FNumCopias = AValue;
}

std::string TVuziDFeReport::GetSeparadorPathPDF(const std::string& aFolder) { return aFolder; }

std::string TVuziDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) {
    double inteira;
    if (std::modf(dValor, &inteira) > 0 || dForcarDecimais) {
        if (FCasasDecimais.Formato == TDetFormato::tdetMascara)
            return FormatarComMascara(dValor, FCasasDecimais.MaskqCom);
        return FormatarComMascara(dValor, MascaraDeCasas(FCasasDecimais.qCom()));
    }
    return platform::formatFloat("0.###############", dValor);
}

std::string TVuziDFeReport::FormatarValorUnitario(double dValor) {
    if (FCasasDecimais.Formato == TDetFormato::tdetMascara)
        return FormatarComMascara(dValor, FCasasDecimais.MaskvUnCom);
    return FormatarComMascara(dValor, MascaraDeCasas(FCasasDecimais.vUnCom()));
}

std::string TVuziDFeReport::FormatarAliquota(double dValor) {
    if (FCasasDecimais.Formato == TDetFormato::tdetMascara)
        return FormatarComMascara(dValor, FCasasDecimais.MaskAliquota);
    return FormatarComMascara(dValor, MascaraDeCasas(FCasasDecimais.Aliquota()));
}

std::string TVuziDFeReport::AplicarTag(const std::string& ATexto, const std::string& APalavra,
                                       const std::string& ATag) {
    // An empty word would be found at every position without moving i forward, and the loop would
    // never end.
    if (APalavra.empty()) return ATexto;
    std::string fecha;
    // The closing tag is the opening one with "/" after "<": with "<b>", the word X becomes
    // "<b>X</b>" at each place it occurs.
    for (char c : ATag) fecha += c == '<' ? std::string("</") : std::string(1, c);
    std::string out;
    std::size_t i = 0;
    while (true) {
        std::size_t p = ATexto.find(APalavra, i);
        if (p == std::string::npos) break;
        out += ATexto.substr(i, p - i) + ATag + APalavra + fecha;
        i = p + APalavra.size();
    }
    return out + ATexto.substr(i);
}

}  // namespace nfe
