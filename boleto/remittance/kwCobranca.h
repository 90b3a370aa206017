#pragma once
// TkwCobranca: writes a boleto remittance file from a list of titles of one bank and reads a
// bank's return file into titles. The record layouts live in the bank units (kwCobNNN), found by
// the bank's three-digit code; the driver only picks the bank, moves the lines between file and
// memory and renders its titles as a text report.
#include "boleto/remittance/kwCobBanco.h"
#include "boleto/slips/kwCobranca.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace boleto {

enum class TTipoMovimento : std::uint8_t { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// Day 0 of the platform's dates at midnight: a file date that was never set.
inline const platform::Timestamp kDataArquivoVazia = platform::Timestamp{kDataVazia};

class TkwCobranca {
public:
    TkwCobranca() = default;
    TkwCobranca(const TkwCobranca&) = delete;
    TkwCobranca& operator=(const TkwCobranca&) = delete;

    // Full name of the file to write (remittance) or read (return).
    std::string NomeArquivo;
    // Sequence number of the remittance; set from the header by the return readers.
    std::int32_t NumeroArquivo = 0;
    platform::Timestamp DataArquivo = kDataArquivoVazia;
    TLayoutArquivo LayoutArquivo = TLayoutArquivo::laCNAB400;
    TTipoMovimento TipoMovimento = TTipoMovimento::tmRetorno;
    // Bank that carries the collection when it runs through another bank (banks with such variants).
    std::int32_t NroBancoCob = 0;
    bool LayoutCobexpress = false;
    // The titles of the file; may be replaced as a whole.
    TkwTituloList Titulos;
    // Lines of the last return read that were not 240 characters long (trailing blanks lost, or
    // added) and were read as if brought to the record width; 0 for a file read as it stood.
    int LinhasAjustadas = 0;

    // Writes NomeArquivo from the titles through the bank of the first title; the bank's result.
    // Nothing is written when the bank declines or fails; an existing file is replaced whole.
    bool GerarRemessa();
    // Reads NomeArquivo into Titulos through the bank named in its first line. False, with
    // nothing changed but the emptied Titulos, for a file of fewer than three lines.
    bool LerRetorno();
    // The text report of the settings and titles, one item per line.
    std::vector<std::string> GerarRelatorio() const;
    std::vector<std::string> Relatorio() const { return GerarRelatorio(); }
};

// Lines of a bank file as the driver loads it: a UTF-8 or UTF-16 file with its byte-order mark is
// decoded as such, any other as Windows-1252; lines end at CR LF, CR or LF, and a break at the end
// of the file opens no further line.
TRegistros DecodificarArquivoCobranca(std::string_view bytes);
// A CNAB 240 return whose lines lost (or gained) trailing blanks, brought to 240 characters as the
// banks' own software reads it; the count of lines changed. Only a file whose every line has its
// last non-blank character within 240 and whose first line has one is touched; CNAB 400 records
// end with their sequence number, so they never lose blanks at the end.
int AjustarLinhas240(TRegistros& linhas);
// The file text of a remittance: every record in Latin-1, each ended by CR LF. A character that
// Latin-1 lacks fails (the fields are formatted to plain capitals, so none should reach here).
std::string CodificarArquivoCobranca(const TRegistros& registros);

// Full name of a bank file in a folder of the settings. The name comes from outside (a file
// name field, a bank's name): one that is empty or names another folder ("/", "\", "..", a
// control character) is refused with a message.
std::filesystem::path CaminhoArquivoCobranca(const std::filesystem::path& pPasta, std::string_view pNome);

}  // namespace boleto
