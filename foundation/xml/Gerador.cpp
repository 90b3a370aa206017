/*
 * Builds an XML text and, when a layout is loaded, a "|"-separated TXT text from the same run of
 * group and field calls. A group call writes a tag and copies the layout records of its id; the
 * field calls after it turn values into text by kind, check their lengths, fill the placeholders
 * of those records and append elements. A rejected value goes to the alert list and writing goes
 * on. Calls are made in output order, with openings and closings paired by the caller; the layout
 * is loaded before the first group, and gtAjustarRegistros runs after the last field.
 */
#include "foundation/xml/Gerador.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "foundation/CamposFixos.h"
#include "foundation/UFuncoes.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::text::trim;
using quenzo::ValidarCNPJ;
using quenzo::ValidarCPF;
using quenzo::ValidarNumeros;

std::string SomenteDigitos(std::string_view texto) { return quenzo::SomenteNumeros(texto); }

// wCampo also searches its alert for this text, to tell whether there is a value to quote after
// the message.
constexpr std::string_view kMsgNenhumValor = "Nenhum valor informado";
constexpr std::string_view kMsgMenor = "Tamanho menor que o mínimo permitido";
constexpr std::string_view kMsgMaior = "Tamanho maior que o máximo permitido";
constexpr std::string_view kMsgInvalido = "Conteúdo inválido";
constexpr std::string_view kMsgDecimais = "Numero máximo de casas decimais permitidas ";
constexpr std::string_view kQuebra = "\r\n";

// One pass from left to right into a new string: the inserted text is not searched again, so a
// `para` that contains `de` cannot loop. With no match `i` is still 0 and `s` is left as it was.
void SubstituirTodos(std::string& s, std::string_view de, std::string_view para) {
    if (de.empty()) return;
    std::string out;
    std::size_t i = 0;
    for (std::size_t p; (p = s.find(de, i)) != std::string::npos; i = p + de.size()) {
        out.append(s, i, p - i);
        out += para;
    }
    if (i == 0) return;
    out.append(s, i, std::string::npos);
    s = std::move(out);
}

bool SubstituirPrimeiro(std::string& s, std::string_view de, std::string_view para) {
    auto p = s.find(de);
    if (p == std::string::npos) return false;
    s.replace(p, de.size(), para);
    return true;
}

// Pads only a text shorter than `min`; a minimum of zero or less asks for nothing. An empty text
// is padded too, so callers decide whether the field is empty before calling this.
void ZerosAte(std::string& s, int min) {
    if (min <= 0 || platform::text::length(s) >= static_cast<std::size_t>(min)) return;
    s = quenzo::NMinimo(s, min);
}

// The value's text, trimmed or not, into `out` (a reused buffer): a text value is not copied twice.
void TextoDoValor(const Variant& valor, bool aparar, std::string& out) {
    if (const auto* texto = std::get_if<std::string>(&valor.Valor())) {
        out.assign(aparar ? platform::text::trimView(*texto) : std::string_view(*texto));
        return;
    }
    out = valor.AsString();
    if (aparar) out.assign(platform::text::trimView(std::string_view(out)));
}

// True when some non-empty item of the "|"-separated list begins the tag text.
bool TagIgnorada(std::string_view tag, std::string_view lista) {
    // The match is by prefix, so an item "det" covers "det nItem" and "detX" alike. Empty items
    // are skipped because every text starts with the empty one, and "a||b" would then match any
    // tag.
    while (!lista.empty()) {
        auto fim = lista.find('|');
        std::string_view item = lista.substr(0, fim);
        if (!item.empty() && tag.starts_with(item)) return true;
        if (fim == std::string_view::npos) break;
        lista.remove_prefix(fim + 1);
    }
    return false;
}

// The number with exactly `casas` decimals (none for 0), half away from zero. Money gives the
// text of its double.
template <class Numero>
std::string FormatarDecimal(Numero numero, int casas, char separador) {
    // Two places give the mask "0.00", none gives "0".
    std::string mascara = casas > 0 ? "0." + std::string(static_cast<std::size_t>(casas), '0') : "0";
    return platform::formatFloat(mascara, numero, separador);
}

std::string Dois(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02u", v % 100);
    return b;
}

std::string Quatro(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04d", v);
    return b;
}

// Fractions of a second are cut by the floor, not rounded, so 23:59:59.9 stays 23:59:59 and cannot
// spill into the next day. A kind that is no date or time gives an empty text.
std::string FormatarData(TpcnTipoCampo tipo, platform::Timestamp t) {
    using enum TpcnTipoCampo;
    const auto d = platform::dateOf(t);
    const auto h =
        std::chrono::hh_mm_ss<std::chrono::seconds>(std::chrono::floor<std::chrono::seconds>(platform::timeOf(t)));
    const std::string yyyy = Quatro(platform::yearOf(d)), mm = Dois(platform::monthOf(d)),
                      dd = Dois(platform::dayOf(d));
    const std::string hh = Dois(static_cast<unsigned>(h.hours().count())),
                      nn = Dois(static_cast<unsigned>(h.minutes().count())),
                      ss = Dois(static_cast<unsigned>(h.seconds().count()));
    switch (tipo) {
        case tcDat: return yyyy + "-" + mm + "-" + dd;
        case tcDatCFe: return yyyy + mm + dd;
        case tcDatVcto: return dd + "/" + mm + "/" + yyyy;
        case tcDatBol: return dd + mm + yyyy;
        case tcDatHor: return yyyy + "-" + mm + "-" + dd + "T" + hh + ":" + nn + ":" + ss;
        case tcDatHorCFe: return yyyy + mm + dd + hh + nn + ss;
        case tcHor: return hh + ":" + nn + ":" + ss;
        case tcHorCFe: return hh + nn + ss;
        default: return {};
    }
}

// The whole trimmed text has to be a number: "12" gives 12, while "12a", "1.5", an empty text and
// a value beyond 64 bits give none. from_chars takes no leading plus sign, hence its removal
// first. With `de32`, a number outside the 32-bit range gives none as well.
std::optional<std::int64_t> InteiroDoTexto(std::string_view s, bool de32) {
    std::string_view v = platform::text::trimView(s);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    std::int64_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc{} || p != v.data() + v.size()) return std::nullopt;
    if (de32 && (n < INT32_MIN || n > INT32_MAX)) return std::nullopt;
    return n;
}

}  // namespace

std::string TGerador::Identacao() const {
    // The level can fall to zero or below when closings or listed tags step it back; the indent is
    // then empty.
    int n = Opcoes.TamanhoIdentacao * FNivelIdentacao;
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, std::string_view Alerta) {
    // A blank alert is no alert: wCampo relies on this and calls here for every field, with an
    // empty text when nothing is wrong.
    if (platform::text::trimView(Alerta).empty()) return;
    std::string linha = Opcoes.FormatoAlerta;
    SubstituirTodos(linha, "%TAGNIVEL%", FTagNivel);
    SubstituirTodos(linha, "%TAG%", TAG);
    SubstituirTodos(linha, "%ID%", ID);
    SubstituirTodos(linha, "%MSG%", Alerta);
    SubstituirTodos(linha, "%DESCRICAO%", trim(Descricao));
    ListaDeAlertas.push_back(std::move(linha));
}

void TGerador::wTexto(std::string_view Texto) { ArquivoFormatoXML += Texto; }

// `ocorrencias` decides the fate of an empty value: below 0 the field is skipped outright, 1
// writes the element even when empty, and other values write it only when there is content. `min`
// and `max` limit the length of the finished text; exceeding them raises an alert but neither cuts
// nor holds back the value.
void TGerador::wCampo(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG, std::int16_t min, std::int16_t max,
                      std::int16_t ocorrencias, const Variant& valor, std::string_view Descricao, bool ParseTextoXML,
                      std::string_view Atributo) {
    using enum TpcnTipoCampo;
    if (ocorrencias < 0) return;
    const std::string_view id = platform::text::trimView(ID);
    const std::string_view atributo = platform::text::trimView(Atributo);
    // Buffers kept from field to field: most fields then allocate nothing.
    std::string& nome = FNome;
    nome.assign(Prefixo);
    nome += platform::text::trimView(TAG);
    std::string& conteudo = FConteudo;
    conteudo.clear();
    bool vazio = false;
    int mn = min, mx = max;

    switch (Tipo) {
        case tcStr:
            TextoDoValor(valor, true, conteudo);
            vazio = conteudo.empty();
            break;
        case tcStrOrig:
            TextoDoValor(valor, false, conteudo);
            vazio = conteudo.empty();
            break;
        case tcNumStr:
            TextoDoValor(valor, true, conteudo);
            // Emptiness is taken before the padding; otherwise a blank value would come out as
            // zeros and count as filled.
            vazio = conteudo.empty();
            ZerosAte(conteudo, mn);
            break;
        case tcEsp:
            TextoDoValor(valor, true, conteudo);
            vazio = conteudo.empty();
            // The alert does not stop the field: the text is still written as given.
            if (!ValidarNumeros(conteudo)) wAlerta(id, nome, Descricao, kMsgInvalido);
            break;
        case tcBoolStr: conteudo = valor.AsBoolean() ? "true" : "false"; break;
        case tcInt:
        case tcInt64: {
            std::optional<std::int64_t> n;
            if (const auto* i = std::get_if<std::int64_t>(&valor.Valor())) {
                n = *i;
                // A number too large for the 32-bit kind is dropped here, as InteiroDoTexto does
                // for texts, and so becomes 0 below.
                if (Tipo == tcInt && (*i < INT32_MIN || *i > INT32_MAX)) n.reset();
            } else {
                n = InteiroDoTexto(valor.AsString(), Tipo == tcInt);
            }
            conteudo = std::to_string(n.value_or(0));
            // Zero is an empty value only for an optional field: with `ocorrencias` 0 the element
            // is left out, with 1 it is written as 0 and raises no missing-value alert.
            vazio = conteudo == "0" && ocorrencias == 0;
            ZerosAte(conteudo, mn);
            break;
        }
        case tcDat:
        case tcDatCFe:
        case tcDatVcto:
        case tcDatBol:
        case tcDatHor:
        case tcDatHorCFe:
        case tcHor:
        case tcHorCFe: {
            std::optional<platform::Timestamp> t = valor.ParaDataHora();
            if (!t) {
                wAlerta(id, nome, Descricao, kMsgInvalido);
                t = DataHoraZero();
            }
            conteudo = FormatarData(Tipo, *t);
            // A time alone is empty at midnight, seconds included. The other kinds look only at
            // the date, so a date and time at midnight on a real day is still filled.
            if (Tipo == tcHor || Tipo == tcHorCFe)
                vazio = std::chrono::floor<std::chrono::seconds>(platform::timeOf(*t)) == std::chrono::seconds{0};
            else vazio = platform::dateOf(*t) == platform::dateOf(DataHoraZero());
            break;
        }
        case tcDe1:
        case tcDe2:
        case tcDe3:
        case tcDe4:
        case tcDe5:
        case tcDe6:
        case tcDe7:
        case tcDe8:
        case tcDe10: {
            const int casas = CasasDecimais(Tipo);
            // The limits count digits without the separator, so each grows by one to make room for
            // it: a maximum of 15 allows 16 characters. With suppressed decimals they stay as
            // given.
            if (!Opcoes.SuprimirDecimais) {
                ++mn;
                ++mx;
            }
            std::optional<double> numero = valor.ParaNumero();
            if (numero && std::isfinite(*numero)) {
                // Money is formatted from its own type and other values from the double; the
                // double still serves for the zero and whole-number tests.
                const auto* dinheiro = std::get_if<platform::Currency>(&valor.Valor());
                conteudo = dinheiro ? FormatarDecimal(*dinheiro, casas, Opcoes.DecimalChar)
                                    : FormatarDecimal(*numero, casas, Opcoes.DecimalChar);
            } else {
                // A value that is no finite number becomes zero, so an optional field is then left
                // out and a mandatory one shows 0.00 with the chosen separator.
                numero = 0.0;
                conteudo = std::string("0") + Opcoes.DecimalChar + "00";
            }
            vazio = *numero == 0 && ocorrencias == 0;
            // Digits beyond the allowed places after the separator.
            auto separador = conteudo.find(Opcoes.DecimalChar);
            std::size_t inicio = (separador == std::string::npos ? 0 : separador + 1) + static_cast<std::size_t>(casas);
            if (inicio < conteudo.size()) {
                auto excesso = InteiroDoTexto(std::string_view(conteudo).substr(inicio, 10), false);
                if (excesso.value_or(0) > 0)
                    wAlerta(id, nome, Descricao, std::string(kMsgDecimais) + std::to_string(casas));
            }
            // Only whole numbers lose their decimals: with two places, 5 goes from "5.00" to "5",
            // while 2.5 stays "2.50". Padding comes afterwards, so the minimum applies to the
            // final text.
            if (Opcoes.SuprimirDecimais && std::trunc(*numero) == *numero)
                conteudo = FormatarDecimal(*numero, 0, Opcoes.DecimalChar);
            ZerosAte(conteudo, mn);
            break;
        }
    }

    const auto tamanho = static_cast<long>(platform::text::length(conteudo));
    std::string alerta;
    // A missing mandatory value is reported only when a minimum length is asked for. An optional
    // empty text has length 0 and passes silently, and a text over the maximum replaces whichever
    // message came before.
    if (ocorrencias == 1 && vazio && mn > 0) alerta = kMsgNenhumValor;
    else if (tamanho < mn && tamanho > 0) alerta = kMsgMenor;
    if (tamanho > mx) alerta = kMsgMaior;
    // The value quoted is the caller's original one, before trimming, padding or formatting.
    if (!alerta.empty() && alerta.find(kMsgNenhumValor) == std::string::npos && !vazio)
        alerta += " [" + valor.AsString() + "]";
    wAlerta(id, nome, Descricao, alerta);

    // When only validating, a field ends here: its alerts are recorded, but neither output
    // receives it.
    if (Opcoes.SomenteValidar) return;
    // Called before the test that leaves out empty fields, so the placeholder of an omitted field
    // is also replaced, by an empty column. The record then differs from the layout and
    // gtAjustarRegistros keeps it.
    gtCampo(nome, vazio ? std::string_view() : std::string_view(conteudo));

    if (!(ocorrencias == 1 || !vazio)) return;
    // Written straight into the document: no element text of its own to copy.
    std::string& xml = ArquivoFormatoXML;
    if (Opcoes.IdentarXML) xml += Identacao();
    xml += '<';
    xml += nome;
    if (!atributo.empty()) {
        xml += ' ';
        AcrescentarAtributos(xml, atributo);
    }
    // The content is dropped here even if not blank: an empty value may have been padded with
    // zeros or formatted from the zero date.
    if (ocorrencias == 1 && vazio) {
        if (Opcoes.TagVaziaNoFormatoResumido) {
            xml += "/>";
        } else {
            xml += "></";
            xml += nome;
            xml += '>';
        }
    } else {
        xml += '>';
        // The options on accents, spaces and line breaks act only on this path; without
        // ParseTextoXML the content goes through its own escaping and ignores them.
        if (ParseTextoXML)
            AcrescentarTextoCampo(xml, Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos, Opcoes.QuebraLinha,
                                  true);
        else xml += EscaparConteudoBruto(conteudo);
        xml += "</";
        xml += nome;
        xml += '>';
    }
    if (Opcoes.IdentarXML) xml += kQuebra;
}

// A leading slash in TAG means a closing tag, and the prefix goes after the slash: "/det" with
// prefix "n:" gives "/n:det". TAG may carry attributes, which are written along with the name. TAG
// and ID must not be views into FNome, which is cleared before they are read.
void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
    const bool fecha = !TAG.empty() && TAG.front() == '/';
    std::string& texto = FNome;
    texto.clear();
    if (fecha) texto += '/';
    texto += Prefixo;
    texto += fecha ? TAG.substr(1) : TAG;

    // This runs for closings too. An empty ID clears the current level, so the fields that follow
    // reach the XML but no TXT record until a group with an id comes. It has to precede the
    // attribute below, which is filled into the new copy.
    gtNivel(ID);
    if (texto.find("=\"") != std::string::npos || texto.find("= \"") != std::string::npos) {
        // The first attribute also fills a TXT field. In `det nItem="1"` the space is at 3, the
        // equals sign at 9 and the quotes at 10 and 12, which gives the field nItem with the value
        // 1.
        const std::string_view t = texto;
        auto espaco = t.find(' ');
        auto igual = t.find('=', espaco == std::string::npos ? 0 : espaco);
        auto aspa = t.find('"');
        auto aspaFim = t.find('"', aspa + 1);
        if (espaco != std::string::npos && igual != std::string::npos && aspaFim != std::string::npos)
            gtCampo(t.substr(espaco + 1, igual - espaco - 1), t.substr(aspa + 1, aspaFim - aspa - 1));
    }

    // FTagNivel is the path of open groups shown in alerts. The list is compared with the text as
    // built, slash and prefix included, so openings and closings are matched by separate items.
    if (!TagIgnorada(texto, FIgnorarTagNivel)) {
        if (!fecha) {
            FTagNivel += '<';
            FTagNivel += texto;
            // An opening such as `<det nItem="1">` enters the path with its attribute, so looking
            // for "<det>" would not find it. The path is cut at its first "<det" instead, along
            // with whatever was opened after it.
            FTagNivel += '>';
        } else if (texto.compare(1, 3, "det") == 0) {
            auto p = FTagNivel.find("<det");
            FTagNivel.resize(p == std::string::npos ? 0 : p);
        } else {
            SubstituirPrimeiro(FTagNivel, "<" + texto.substr(1) + ">", "");
        }
    }

    // A closing steps back before it is written and an opening steps in only afterwards, so both
    // stand at the same level: opened at 2, its children are at 3 and the closing is at 2 again. A
    // listed tag moves out one level more; if it is an opening with Identar, 2 becomes 1 for the
    // tag and 2 again for what follows.
    if (Identar && fecha) --FNivelIdentacao;
    if (TagIgnorada(texto, FIgnorarTagIdentacao)) --FNivelIdentacao;
    std::string& xml = ArquivoFormatoXML;
    if (Opcoes.IdentarXML) xml += Identacao();
    xml += '<';
    AcrescentarAtributos(xml, texto);
    xml += '>';
    if (Opcoes.IdentarXML) xml += kQuebra;
    if (Identar && !fecha) ++FNivelIdentacao;
}

// The number of digits picks the element: 1 to 11 write a CPF, none or more than 11 a CNPJ.
// Without filling, a mandatory empty document therefore becomes an empty CNPJ element with no
// alert, since the minimum is 0. `n` follows the padded length, so the length check at the end
// accepts a filled number.
void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF, bool obrigatorio,
                             bool PreencheZeros) {
    std::string digitos = SomenteDigitos(trim(CNPJCPF));
    std::size_t n = digitos.size();
    const std::int16_t ocorrencia = obrigatorio ? 1 : 0;
    if (n >= 1 && n <= 11) {
        if (PreencheZeros && n != 11) {
            digitos = quenzo::NMinimo(digitos, 11);
            n = 11;
        }
        wCampo(TpcnTipoCampo::tcStr, ID2, "CPF", 0, 11, ocorrencia, digitos);
        if (!ValidarCPF(digitos)) wAlerta(ID2, "CPF", "CPF", kMsgInvalido);
    } else {
        if (PreencheZeros && n != 14 && (obrigatorio || n > 0)) {
            digitos = quenzo::NDigitado(digitos, 14);
            n = 14;
        }
        wCampo(TpcnTipoCampo::tcStr, ID1, "CNPJ", 0, 14, ocorrencia, digitos);
        if (n > 0 && !ValidarCNPJ(digitos)) wAlerta(ID1, "CNPJ", "CNPJ", kMsgInvalido);
    }
    // This length alert names both ids, because a wrong count cannot tell which document was
    // meant; it comes in addition to the one for the failed check.
    if (n != 0 && n != 11 && n != 14)
        wAlerta(std::string(ID1) + "-" + std::string(ID2), "CNPJ-CPF", "CNPJ/CPF", kMsgInvalido);
}

void TGerador::wCampoDocumento(std::string_view ID, std::string_view TAG, std::string_view numero, int cPais,
                               bool obrigatorio, std::int16_t tamanho, std::string_view descricao,
                               bool (*valido)(std::string_view)) {
    // With another country code the number is ignored: the mandatory element is written empty, and
    // neither length nor digits are checked.
    if (cPais != 1058) {
        wCampo(TpcnTipoCampo::tcStr, ID, TAG, 0, 0, 1, "");
        return;
    }
    std::string digitos = SomenteDigitos(trim(numero));
    // Minimum and maximum are the same, so any other length raises an alert. `valido` runs
    // afterwards whether or not the element was written, and must not be null.
    wCampo(TpcnTipoCampo::tcEsp, ID, TAG, tamanho, tamanho, obrigatorio ? 1 : 0, digitos, descricao);
    if (!valido(digitos)) wAlerta(ID, TAG, descricao, kMsgInvalido);
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
    wCampoDocumento(ID, "CNPJ", CNPJ, cPais, obrigatorio, 14, "CNPJ(MF)", &ValidarCNPJ);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
    wCampoDocumento(ID, "CPF", CPF, cPais, obrigatorio, 11, "CPF", &ValidarCPF);
}

// TXT ---------------------------------------------------------------------------------------

namespace {

// Calls f(line) for every line of the text (lines end at CR, LF or CR LF); f may change it.
template <class F>
void ParaCadaLinha(std::string& texto, F f) {
    // Each line goes to `f` as a copy and is put back with the break it had, so mixed line ends
    // survive. `quebra` may view the original text, which is why `f` must not touch it and why it
    // is replaced only after the loop.
    std::string out;
    out.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t fim = texto.find_first_of("\r\n", i);
        std::size_t proximo;
        std::string_view quebra;
        if (fim == std::string::npos) {
            fim = texto.size();
            proximo = fim;
        } else if (texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') {
            quebra = "\r\n";
            proximo = fim + 2;
        } else {
            quebra = std::string_view(texto).substr(fim, 1);
            proximo = fim + 1;
        }
        std::string linha = texto.substr(i, fim - i);
        f(linha);
        out += linha;
        out += quebra;
        i = proximo;
    }
    texto = std::move(out);
}

// Splits at the same breaks as ParaCadaLinha but drops them. Blank lines are kept as empty
// strings, while a break at the very end adds none: "A\r\n\r\nB\r\n" gives "A", "" and "B".
std::vector<std::string> Linhas(std::string_view texto) {
    std::vector<std::string> linhas;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t fim = texto.find_first_of("\r\n", i);
        if (fim == std::string_view::npos) {
            linhas.emplace_back(texto.substr(i));
            break;
        }
        linhas.emplace_back(texto.substr(i, fim - i));
        i = fim + (texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n' ? 2 : 1);
    }
    return linhas;
}

constexpr std::string_view kMarca = "\xC2\xA8";  // "¨", the end of a TXT placeholder

}  // namespace

// An empty layout turns the TXT output off: the three methods below then leave ArquivoFormatoTXT
// alone.
void TGerador::CarregarLayoutTXT(std::string_view texto) { LayoutArquivoTXT = Linhas(texto); }

void TGerador::gtNivel(std::string_view ID) {
    IDNivel = MaiusculasASCII(ID);
    if (LayoutArquivoTXT.empty() || ID.empty()) return;
    const std::string marca = "<" + IDNivel + ">";
    // Copies are appended at the end, and the offset where this one starts is kept for gtCampo.
    // Filling the newest copy changes its length but moves no earlier offset. An id without layout
    // lines gets no offset, so its fields are passed over.
    const std::size_t inicio = ArquivoFormatoTXT.size();
    for (const auto& linha : LayoutArquivoTXT) {
        if (MaiusculasASCII(linha).find(marca) != std::string::npos) {
            ArquivoFormatoTXT += linha;
            ArquivoFormatoTXT += '\r';
        }
    }
    if (ArquivoFormatoTXT.size() > inicio) FInicioTXT[IDNivel] = inicio;
}

void TGerador::gtCampo(std::string_view Tag, std::string_view ConteudoProcessado) {
    if (LayoutArquivoTXT.empty()) return;
    const std::string marca = "<" + IDNivel + ">";
    const std::string campo = "|" + MaiusculasASCII(Tag) + std::string(kMarca);
    const std::string campoAparado = "|" + MaiusculasASCII(trim(Tag)) + std::string(kMarca);
    // The bar stays in the replacement, so an empty value still holds its column: with the value
    // 1, "|NITEM¨" becomes "|1", and with none just "|". Marker and placeholder must stand in
    // upper case in the layout to be filled.
    const std::string novo = "|" + std::string(ConteudoProcessado);
    // Only the group's latest copy: filling every earlier one too would put this group's values
    // into an earlier group of the same id that wrote none (the arms of a later item into a fuel
    // item), and would go over the whole text for every field.
    const auto inicio = FInicioTXT.find(IDNivel);
    if (inicio == FInicioTXT.end() || inicio->second >= ArquivoFormatoTXT.size()) return;
    std::string ultimaCopia = ArquivoFormatoTXT.substr(inicio->second);
    // An id may own several records, so each line of the copy that has the field is filled, once
    // per line.
    ParaCadaLinha(ultimaCopia, [&](std::string& linha) {
        if (linha.find(marca) != std::string::npos && MaiusculasASCII(linha).find(campo) != std::string::npos)
            SubstituirPrimeiro(linha, campoAparado, novo);
    });
    ArquivoFormatoTXT.replace(inicio->second, std::string::npos, ultimaCopia);
}

// Turns the filled copies into the final records. It belongs after the last field, and once only:
// the marker is cut at the first ">", which on a second pass could be one inside a value.
void TGerador::gtAjustarRegistros(std::string_view ID) {
    if (LayoutArquivoTXT.empty()) return;
    std::vector<std::string> linhas = Linhas(ArquivoFormatoTXT);

    // 1. Records of which no field was written.
    std::vector<std::string> restantes;
    for (auto& l : linhas) {
        // A copy still equal to its layout line, placeholders included, had no field call at all.
        // A record without placeholders has nothing to fill and is kept.
        bool intocada = l.find(kMarca) != std::string::npos &&
                        std::find(LayoutArquivoTXT.begin(), LayoutArquivoTXT.end(), l) != LayoutArquivoTXT.end();
        if (!intocada) restantes.push_back(std::move(l));
    }

    // 3. Placeholders of the layout.
    std::vector<std::string> marcadores;
    for (const auto& l : LayoutArquivoTXT) {
        for (std::size_t i = l.find('|'); i != std::string::npos; i = l.find('|', i + 1)) {
            auto fim = l.find(kMarca, i + 1);
            if (fim == std::string::npos) break;
            auto proximaBarra = l.find('|', i + 1);
            // Another bar before the end mark means that this bar closes a plain column: in
            // "|A|B¨" only "|B¨" is a placeholder.
            if (proximaBarra != std::string::npos && proximaBarra < fim) continue;
            std::string m = l.substr(i, fim + kMarca.size() - i);
            if (std::find(marcadores.begin(), marcadores.end(), m) == marcadores.end()) marcadores.push_back(m);
        }
    }

    ArquivoFormatoTXT.clear();
    // The text is rebuilt with other lengths, so the old offsets no longer point at any group;
    // later fields are ignored until gtNivel makes a new copy.
    FInicioTXT.clear();
    for (auto& l : restantes) {
        // 2. The document's Id.
        if (auto p = l.find("^ID^"); p != std::string::npos && p > 0) l.replace(p, 4, ID);
        // Fields nobody wrote become empty columns, which keeps the later ones in position.
        for (const auto& m : marcadores) SubstituirPrimeiro(l, m, "|");
        // 4. Without the group marker; the last letter of a record name back in lower case.
        if (auto p = l.find('>'); p != std::string::npos) {
            l = trim(std::string_view(l).substr(p + 1));
            std::string registro = l.substr(0, l.find('|'));
            // "H02A" becomes "H02a", whereas names ending in a digit, names of one or two
            // characters and the NOTA FISCAL header stay as they are.
            if (registro.size() > 2 && registro != "NOTA FISCAL" &&
                !(registro.back() >= '0' && registro.back() <= '9')) {
                std::string corrigido = registro;
                char& ultimo = corrigido.back();
                if (ultimo >= 'A' && ultimo <= 'Z') ultimo = static_cast<char>(ultimo + 32);
                auto q = MaiusculasASCII(l).find(MaiusculasASCII(registro));
                if (q != std::string::npos) l.replace(q, registro.size(), corrigido);
            }
        }
        ArquivoFormatoTXT += l;
        ArquivoFormatoTXT += kQuebra;
    }
}

bool TGerador::SalvarArquivo(const std::string& CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao) const {
    // Binary mode keeps the line breaks exactly as built, and an existing file is replaced. The
    // TXT is saved as it stands, so gtAjustarRegistros has to run first if markers and
    // placeholders are to be gone. Any format other than fgTXT saves the XML.
    std::ofstream arquivo(CaminhoArquivo, std::ios::binary | std::ios::trunc);
    if (!arquivo) return false;
    const std::string& texto = FormatoGravacao == TpcnFormatoGravacao::fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
    arquivo.write(texto.data(), static_cast<std::streamsize>(texto.size()));
    return static_cast<bool>(arquivo);
}

}  // namespace nfe
