#pragma once
// TGerador: builds the text of an XML document one element at a time, checking each field.
//
//   TGerador g;                          // set Opcoes, Prefixo, the ignore lists, the TXT layout
//   g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
//   g.wGrupo("ide", "B01");
//   g.wCampo(TpcnTipoCampo::tcInt, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
//   g.wGrupo("/ide");
//   ... read ArquivoFormatoXML, ArquivoFormatoTXT and ListaDeAlertas.
//
// wCampo formats the value by its kind, decides whether the element is written (occurrence
// codes: negative = never; 0 = only when not empty; 1 = always, an empty value as an empty
// element; other positive = only when not empty), cleans and escapes text, and records every
// rule the value breaks as a line in ListaDeAlertas. It never throws for a value: the caller
// decides what the alerts mean (the NF-e writer fails when there is any).
//
// Alert messages: "Nenhum valor informado", "Tamanho menor que o mínimo permitido" and
// "Tamanho maior que o máximo permitido" (these two followed by " [value]"), "Conteúdo
// inválido", "Numero máximo de casas decimais permitidas <n>".
//
// Value text by kind: tcStr trimmed (tcStrOrig untrimmed); tcNumStr trimmed and zero-padded to
// min; tcEsp digits only (else "Conteúdo inválido"); tcBoolStr "true"/"false"; tcInt/tcInt64
// the integer ("0" when the value is not one) zero-padded to min, empty only when 0 under
// occurrence 0; tcDe1..tcDe10 exactly n decimals with Opcoes.DecimalChar (min and max count
// the separator unless SuprimirDecimais), empty only when 0 under occurrence 0; tcDat
// yyyy-mm-dd, tcDatCFe yyyymmdd, tcDatVcto dd/mm/yyyy, tcDatBol ddmmyyyy, tcDatHor
// yyyy-mm-ddThh:nn:ss, tcDatHorCFe yyyymmddhhnnss (empty on the zero date 1899-12-30); tcHor
// hh:nn:ss, tcHorCFe hhnnss (empty at midnight). A date kind given a value that is no date
// gets "Conteúdo inválido" and counts as empty.
//
// Text and attributes reach the output well-formed: text values go through TratarTextoCampo
// (TextoXML.h); raw values (ParseTextoXML false), attribute texts and group tag texts only get
// stray "&" (and "<", ">" inside attribute values) escaped and forbidden control characters
// dropped, so ready-made markup passes unchanged.
//
// Beside the XML the writer fills a TXT rendering when LayoutArquivoTXT is not empty (see
// gtNivel, gtCampo, gtAjustarRegistros).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/xml/Conversao.h"
#include "foundation/xml/Variant.h"

namespace nfe {

struct TGeradorOpcoes {
    char DecimalChar = '.';
    bool SomenteValidar = false;  // check and alert, write no field (groups are still written)
    bool IdentarXML = false;      // one element per line, indented, lines ending in CR LF
    bool RetirarEspacos = true;   // collapse runs of blanks in text values
    bool RetirarAcentos = true;   // replace accented letters in text values
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;          // whole decimal values without decimals
    bool TagVaziaNoFormatoResumido = true;  // "<x/>" rather than "<x></x>"
    std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
    std::string QuebraLinha;  // what a line break inside a text value becomes
};

class TGerador {
public:
    std::string ArquivoFormatoXML;  // only appended to; a reusing caller empties it
    std::string ArquivoFormatoTXT;
    std::vector<std::string> LayoutArquivoTXT;  // TXT layout lines; empty = no TXT output
    std::vector<std::string> ListaDeAlertas;
    std::string IDNivel;  // current TXT group, upper case
    TGeradorOpcoes Opcoes;
    std::string Prefixo;  // namespace prefix put before every element name
    // "|"-separated beginnings of tag texts that never enter the element path of the alerts /
    // that lower the indentation level by one.
    std::string FIgnorarTagNivel;
    std::string FIgnorarTagIdentacao;

    // Opening tag, or closing tag when TAG begins with "/". TAG may carry attributes after the
    // name (`infNFe Id="NFe..." versao="4.00"`). Identar moves the indentation level.
    void wGrupo(std::string_view TAG, std::string_view ID = {}, bool Identar = true);
    void wCampo(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG, std::int16_t min, std::int16_t max,
                std::int16_t ocorrencias, const Variant& valor, std::string_view Descricao = {},
                bool ParseTextoXML = true, std::string_view Atributo = {});
    // A CPF element for 1 to 11 digits, else a CNPJ element (zero-padded with PreencheZeros);
    // "Conteúdo inválido" for a wrong number and for a digit count other than 0, 11 or 14.
    void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF, bool obrigatorio = true,
                       bool PreencheZeros = true);
    // CNPJ of a Brazilian party (cPais 1058); an empty element for a foreign one.
    void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);
    // Adds one alert line built from Opcoes.FormatoAlerta; nothing for a blank alert.
    void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, std::string_view Alerta);
    // Appends ready-made XML unchanged.
    void wTexto(std::string_view Texto);

    // TXT rendering. gtNivel starts the layout lines of a group; gtCampo fills the placeholder
    // "|TAG¨" in the lines of the current group's latest copy (an earlier copy of a group with the
    // same id, left unfilled, keeps its own data); gtAjustarRegistros finishes the text (drops records
    // never filled, empties unfilled fields, puts the document Id in "^ID^", removes the group
    // markers), its lines ending in CR LF.
    void gtNivel(std::string_view ID);
    void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado);
    void gtAjustarRegistros(std::string_view ID);
    // The layout from its text: lines end at CR, LF or CR LF.
    void CarregarLayoutTXT(std::string_view texto);

    // Saves the XML or the TXT text as one file; false when the file cannot be written.
    bool SalvarArquivo(const std::string& CaminhoArquivo,
                       TpcnFormatoGravacao FormatoGravacao = TpcnFormatoGravacao::fgXML) const;

    // The element path quoted in alerts ("<NFe><infNFe><det>").
    const std::string& TagNivel() const { return FTagNivel; }

private:
    std::string Identacao() const;
    void wCampoDocumento(std::string_view ID, std::string_view TAG, std::string_view numero, int cPais,
                         bool obrigatorio, std::int16_t tamanho, std::string_view descricao,
                         bool (*valido)(std::string_view));
    std::string FTagNivel;
    // The element name and the value text of the field being written, reused from call to call.
    std::string FNome;
    std::string FConteudo;
    int FNivelIdentacao = 0;
    // Where in ArquivoFormatoTXT the latest copy of each group id's lines begins.
    std::unordered_map<std::string, std::size_t> FInicioTXT;
};

}  // namespace nfe
