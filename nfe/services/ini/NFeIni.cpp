/*
 * Converts between the INI form of a note and the model. CarregarIniNFe decides whether its
 * argument is content or a file name and passes decoded text to the parser. The first LerArqIni
 * feeds that result to the second, which runs the group readers in turn over one shared reader.
 * GerarNFeIni goes the other way: it checks the key, then lets the group writers append to one
 * writer and returns its text.
 */
#include "nfe/services/ini/NFeIni.h"

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/ini/NFeIniGrupos.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

// Returns -1 for a character that is no hex digit, since 0 is a valid result.
int Hexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\xNN" becomes the Windows-1252 character NN.
std::string TrocarCodigos(std::string_view texto) {
    // Decoding comes first so that the replaced characters join text that is already UTF-8.
    const std::string utf8 = platform::text::decodeUtf8OrCp1252(texto);
    std::string r;
    r.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The bound keeps the look-ahead inside the text; an incomplete code is copied as it
        // stands. "\xE7" becomes "ç", and the skip of three plus the loop's own step passes its
        // four characters.
        if (utf8[i] == '\\' && i + 3 < utf8.size() && utf8[i + 1] == 'x' && Hexa(utf8[i + 2]) >= 0 &&
            Hexa(utf8[i + 3]) >= 0) {
            const char byte = static_cast<char>(Hexa(utf8[i + 2]) * 16 + Hexa(utf8[i + 3]));
            r += platform::text::cp1252ToUtf8(std::string_view(&byte, 1));
            i += 3;
        } else {
            r += utf8[i];
        }
    }
    return r;
}

}  // namespace

platform::ini::IniFile CarregarIniNFe(std::string_view AIniString) {
    const auto tem = [&](char c) { return AIniString.find(c) != std::string_view::npos; };
    if (tem('[') && tem(']') && tem('=')) return platform::ini::IniFile::parseText(TrocarCodigos(AIniString));
    if (AIniString.empty() || (tem('<') && tem('>')) || AIniString.size() >= 255)
        throw platform::Exception("String INI informada não é válida.");
    const platform::FileContent arquivo = platform::readRegularFile(std::string(AIniString));
    if (arquivo.status != platform::FileContent::Status::Read)
        throw platform::Exception("Arquivo: " + std::string(AIniString) + " não encontrado.");
    std::string_view bytes = arquivo.bytes;
    // The two mark bytes are cut off before decoding; the flag tells big-endian from
    // little-endian.
    if (bytes.starts_with("\xFF\xFE"))
        return platform::ini::IniFile::parseText(platform::text::utf16ToUtf8(bytes.substr(2), false));
    if (bytes.starts_with("\xFE\xFF"))
        return platform::ini::IniFile::parseText(platform::text::utf16ToUtf8(bytes.substr(2), true));
    return platform::ini::IniFile::parseText(bytes);
}

bool LerArqIni(TNFe& NFe, std::string_view AIniString, const TConfiguracaoNFeIni& Configuracao) {
    return LerArqIni(NFe, CarregarIniNFe(AIniString), Configuracao);
}

bool LerArqIni(TNFe& NFe, const platform::ini::IniFile& ini, const TConfiguracaoNFeIni& Configuracao) {
    const ini::TLeitorIni L(ini);
    ini::LerIdentificacao(NFe, L, Configuracao);
    ini::LerPartes(NFe, L);
    ini::LerItens(NFe, L);
    ini::LerTotais(NFe, L);
    ini::LerFechamento(NFe, L);
    return true;
}

std::string GerarNFeIni(const TNFe& NFe, const TConfiguracaoNFeIni& Configuracao) {
    // Checked before anything is written, on the digits alone, so a prefix in the ID does no harm.
    if (!ValidarChaveAcesso(SomenteDigitos(NFe.infNFe.ID)))
        throw platform::Exception(ModeloDFToPrefixo(Configuracao.ModeloDF) +
                                  " Inconsistente para gerar INI. Chave Inválida.");
    ini::TEscritorIni E;
    ini::EscreverIdentificacao(NFe, E);
    ini::EscreverPartes(NFe, E);
    ini::EscreverItens(NFe, E);
    ini::EscreverTotais(NFe, E);
    ini::EscreverAutXML(NFe, E);
    ini::EscreverFechamento(NFe, E);
    return E.Resultado();
}

}  // namespace nfe
