#pragma once
// The slip layout over our report engine: the A4 slip (delivery receipt, payer's receipt and the
// compensation part with the bar code) filled from a prepared slip, and the file outputs.
#include "boleto/slips/kwSaida.h"
#include "platform/report/Report.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace boleto {

// The layout the library carries (installed also as "Relatórios/Boleto.fr3").
std::string_view LayoutBoletoFast();

class Tboleto_fast {
public:
    // The embedded layout.
    Tboleto_fast();
    // Another layout that uses the same report variables (the JPG's installation template).
    void CarregarLayout(const std::filesystem::path& arquivo);

    // Sets the report variables and switches the objects for one slip, then appends its pages.
    void Adicionar(const TkwTitulo& ATitulo, const TkwTextosBoleto& ATextos);

    platform::report::Report frxReport1;
    bool qwImprimiu = false;

private:
    void Lembrar();
    void Mostrar(std::string_view nome, bool visivel);
    void Largura(std::string_view nome, double acrescimo);
    void Crescer(std::string_view banda, std::string_view parte, double vezes);
    std::map<std::string, double> qwLarguras;  // widths of the layout as loaded
    struct TPosicoes {
        double Altura = 0;
        struct TItem {
            double Y, Y2, H;
        };
        std::vector<TItem> Itens;
    };
    std::map<const void*, TPosicoes> qwPosicoes;  // heights and rows of the parts as loaded
};

// The payer's street line: street, ", " and number, "   " and complement, each separator only
// before a part that is there; and the line of postal code, district, city and state, four blanks
// between the parts that are there.
std::string LinhaRuaNumeroComplemento(const TkwEndereco& e);
std::string LinhaCEPBairroCidadeEstado(const TkwEndereco& e);

// Folder of the running program, with its trailing separator.
std::string PastaExecutavel();
// Root of the outputs: PastaRaizDoSistema, else the program's folder.
std::string PastaRaiz(const TkwTitulo& ATitulo);
// root + "Boletos/" + pPathAux + ANome, refused when it leaves the "Boletos" folder.
std::filesystem::path ArquivoSaida(const TkwTitulo& ATitulo, const std::string& pPathAux, const std::string& ANome);

// Several slips in one PDF, one page each; gives the file's path.
std::filesystem::path ExportarBoletosPDF(std::vector<TkwTitulo*> ATitulos, const std::filesystem::path& arquivo);

}  // namespace boleto
