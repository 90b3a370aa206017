#pragma once
// The IBGE municipality table, compiled in from nfe/model/data/municipios.csv (no download, no
// cache file). Lookups are pure and may run on any thread.
#include <span>
#include <string>
#include <string_view>

namespace nfe {

struct TMunicipio {
    int Codigo;             // IBGE code, 7 digits
    int CodigoUF;           // IBGE state code
    std::string_view Nome;  // UTF-8, as IBGE writes it
};

// Every municipality, by code.
std::span<const TMunicipio> Municipios();
// nullptr when the code is not in the table.
const TMunicipio* BuscarMunicipio(int codigo);

// IBGE code of the first municipality of that name in that state (UF letters), or 0. Names are
// compared without regard to case, accents and repeated blanks. `pasta` (the folder of the
// original's cache file) is kept for the callers and not used: the table is built in.
int ObterCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view pasta = {});

// Empties uf and nome; when the code's first two digits are a state code and the code is in the
// table, sets the state letters and the name. The built-in table never fails, so `gerarExcecao`
// never raises anything.
void ObterUFMunicipioPorCodigo(int codigo, std::string& uf, std::string_view pasta, std::string& nome,
                               bool gerarExcecao = true);

}  // namespace nfe
