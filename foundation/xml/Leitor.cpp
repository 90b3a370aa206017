#include "foundation/xml/Leitor.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <sstream>

#include "foundation/xml/TextoXML.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::text::trim;

constexpr auto npos = std::string_view::npos;

// The platform's Pos: position from 1, 0 when absent.
std::size_t Pos(std::string_view sub, std::string_view s) {
    auto p = s.find(sub);
    return p == npos ? 0 : p + 1;
}

// Pos without regard to ASCII letter case.
std::size_t PosSemCaixa(std::string_view sub, std::string_view s) {
    const std::size_t p = AcharSemCaixaASCII(s, sub);
    return p == npos ? 0 : p + 1;
}

// The platform's Copy: `count` characters from position `index` (from 1), clamped to the text.
std::string_view Copy(std::string_view s, long index, long count) {
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<long>(s.size())) return {};
    return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

// The parts of a date or time: fixed-width fields of digits, read by the platform's decimal-only
// variant (a hexadecimal form there is no date).
int Inteiro(std::string_view texto) { return platform::decimalToInt32(texto); }

int InteiroOuZero(std::string_view texto) {
    std::int32_t v = 0;
    return platform::tryDecimalToInt32(texto, v) ? v : 0;
}

platform::Timestamp Data(int ano, int mes, int dia) {
    std::chrono::year_month_day ymd{std::chrono::year{ano}, std::chrono::month{static_cast<unsigned>(mes)},
                                    std::chrono::day{static_cast<unsigned>(dia)}};
    if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1 || !ymd.ok())
        throw platform::Exception("Argumento inválido para codificar data");
    return platform::Timestamp{std::chrono::local_days{ymd}};
}

std::chrono::seconds Hora(int h, int n, int s) {
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59)
        throw platform::Exception("Argumento inválido para codificar hora");
    return std::chrono::hours{h} + std::chrono::minutes{n} + std::chrono::seconds{s};
}

double Decimal(std::string_view valor, bool inteiroComCasas, int casas) {
    std::string texto;  // a copy only for the forms that must be rewritten first
    std::string_view v = valor;
    if (inteiroComCasas) {
        texto = valor;
        if (texto.size() < static_cast<std::size_t>(casas))
            texto.insert(0, static_cast<std::size_t>(casas) - texto.size(), '0');
        texto.insert(texto.size() - static_cast<std::size_t>(casas), 1, '.');
        v = texto;
    } else {
        if (valor.empty()) return 0;
        if (valor.find(',') != npos || std::count(valor.begin(), valor.end(), '.') > 1) {
            texto = valor;
            std::replace(texto.begin(), texto.end(), ',', '.');
            while (std::count(texto.begin(), texto.end(), '.') > 1) texto.erase(texto.find('.'), 1);
            v = texto;
        }
    }
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return v.empty() || ec != std::errc{} || p != v.data() + v.size() ? 0.0 : d;
}

std::string SomenteDigitos(std::string_view s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

}  // namespace

std::uint64_t TTextoLeitor::NovaVersao() {
    static std::atomic<std::uint64_t> contador{0};
    return ++contador;
}

bool TLeitor::CarregarArquivo(const std::string& CaminhoArquivo) {
    platform::FileContent arquivo = platform::readRegularFile(CaminhoArquivo);
    if (arquivo.status != platform::FileContent::Status::Read)
        throw platform::Exception("Não é possível abrir o arquivo \"" + CaminhoArquivo + "\"");
    std::string texto = platform::text::decodeUtf8OrCp1252(arquivo.bytes);
    std::string linhas;
    linhas.reserve(texto.size() + 64);
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t fim = texto.find_first_of("\r\n", i);
        if (fim == std::string::npos) fim = texto.size();
        linhas.append(texto, i, fim - i);
        linhas += "\r\n";
        i = fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n' ? fim + 2
                                                                                                         : fim + 1;
    }
    Arquivo = std::move(linhas);
    return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
    std::ostringstream conteudo;
    conteudo << Stream.rdbuf();
    Arquivo = conteudo.str();
    return true;
}

std::string TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
    if (nivel < 1 || nivel > 10)
        throw platform::Exception("Índice da lista fora dos limites (" + std::to_string(nivel) + ")");
    const std::string inicio = trim(TagInicio);
    std::string fim = trim(TagFim);
    if (fim.empty()) fim = inicio;
    const long tamFim = static_cast<long>(fim.size());

    const TTextoLeitor& fonte = Nivel(nivel - 1);
    const std::string_view texto = fonte;
    Grupo = std::string();

    // Skip item - 1 elements, continuing from where the last walk over this text stopped.
    const std::string fechamento = "</" + fim + ">";
    const int alvo = item > 1 ? item - 1 : 0;
    TSalto& salto = FSalto[static_cast<std::size_t>(nivel - 1)];
    std::size_t deslocamento = 0;
    int saltados = 0;
    if (salto.versao == fonte.versao() && salto.fim == fim && salto.saltados <= alvo) {
        deslocamento = salto.deslocamento;
        saltados = salto.saltados;
    }
    while (saltados < alvo) {
        std::size_t p = Pos(fechamento, texto.substr(deslocamento));
        deslocamento = std::min(texto.size(), deslocamento + p + static_cast<std::size_t>(tamFim) + 2);
        ++saltados;
    }
    salto = {fonte.versao(), fim, saltados, deslocamento};

    std::string_view trabalho = texto.substr(deslocamento);
    std::size_t p = Pos(fechamento, trabalho);
    if (p == 0) p = Pos("</" + fim + ":", trabalho);
    trabalho = Copy(trabalho, 1, static_cast<long>(p) + tamFim + 2);

    std::size_t a = Pos("<" + inicio + ">", trabalho);
    if (a == 0) a = Pos("<" + inicio + " ", trabalho);
    if (a == 0) a = Pos("<" + inicio + ":", trabalho);
    if (a == 0) return {};

    trabalho = trabalho.substr(a - 1);
    std::size_t q = Pos(fechamento, trabalho);
    if (q == 0) q = Pos("</" + fim + ":", trabalho);
    std::string resultado = platform::text::trimRight(Copy(trabalho, 1, static_cast<long>(q) + tamFim + 2));
    FNivel[static_cast<std::size_t>(nivel)] = resultado;
    Grupo = resultado;
    return resultado;
}

Variant TLeitor::rCampo(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada) {
    using enum TpcnTipoCampo;
    const std::string tag = MaiusculasASCII(trim(TAG));
    const std::string_view g = Grupo;
    const std::size_t inicio = PosSemCaixa("<" + tag + ">", g);
    const std::size_t fechamento = PosSemCaixa("</" + tag + ">", g);
    std::size_t fim = fechamento;
    if (std::string parada = trim(TAGparada); !parada.empty()) {
        fim = PosSemCaixa("<" + MaiusculasASCII(parada) + ">", g);
        if (fim == 0) fim = inicio;
    }

    std::string valor;
    if (inicio <= fim && fechamento > 0) {
        std::size_t comeco;
        if (inicio == 0) {
            auto p = g.substr(0, fim).rfind('>');
            comeco = p == npos ? 1 : p + 2;
        } else {
            comeco = inicio + tag.size() + 2;
        }
        valor = trim(Copy(g, static_cast<long>(comeco), static_cast<long>(fechamento) - static_cast<long>(comeco)));
    }

    return ConverterCampo(Tipo, tag, valor, FloatIsIntString);
}

std::int32_t TextoParaInteiro(std::string_view texto) { return platform::toInt32(texto); }

Variant ConverterCampo(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view valor, bool FloatIsIntString) {
    using enum TpcnTipoCampo;
    const int casas = Tipo == tcDe1 ? 0 : CasasDecimais(Tipo);  // tcDe1 is not readable
    if (valor.empty() && Tipo != tcStr && Tipo != tcEsp && casas == 0) return Variant(0);

    const std::string_view v = valor;
    switch (Tipo) {
        case tcStr: return Variant(DecodificarTextoXML(valor));
        case tcEsp: return Variant(std::string(valor));
        case tcInt:
        case tcInt64: {
            std::string d = SomenteDigitos(valor);
            std::int64_t n = 0;
            auto [p, ec] = std::from_chars(d.data(), d.data() + d.size(), n);
            if (d.empty() || ec != std::errc{} || p != d.data() + d.size()) n = 0;
            if (Tipo == tcInt && n > INT32_MAX) n = 0;
            return Variant(n);
        }
        case tcDat: return Variant(Data(Inteiro(Copy(v, 1, 4)), Inteiro(Copy(v, 6, 2)), Inteiro(Copy(v, 9, 2))));
        case tcDatCFe: return Variant(Data(Inteiro(Copy(v, 1, 4)), Inteiro(Copy(v, 5, 2)), Inteiro(Copy(v, 7, 2))));
        case tcDatVcto: return Variant(Data(Inteiro(Copy(v, 7, 4)), Inteiro(Copy(v, 4, 2)), Inteiro(Copy(v, 1, 2))));
        case tcDatBol: return Variant(Data(Inteiro(Copy(v, 5, 4)), Inteiro(Copy(v, 3, 2)), Inteiro(Copy(v, 1, 2))));
        case tcDatHor: {
            if (v.find('/') == npos) {
                auto dia = Data(Inteiro(Copy(v, 1, 4)), Inteiro(Copy(v, 6, 2)), Inteiro(Copy(v, 9, 2)));
                return Variant(dia +
                               Hora(Inteiro(Copy(v, 12, 2)), Inteiro(Copy(v, 15, 2)), InteiroOuZero(Copy(v, 18, 2))));
            }
            auto dia = Data(Inteiro(Copy(v, 7, 4)), Inteiro(Copy(v, 4, 2)), Inteiro(Copy(v, 1, 2)));
            long h = v.size() > 10 && (v[10] == 'T' || v[10] == ' ') ? 12 : 11;
            return Variant(dia +
                           Hora(Inteiro(Copy(v, h, 2)), Inteiro(Copy(v, h + 3, 2)), InteiroOuZero(Copy(v, h + 6, 2))));
        }
        case tcDatHorCFe: {
            auto dia = Data(Inteiro(Copy(v, 1, 4)), Inteiro(Copy(v, 5, 2)), Inteiro(Copy(v, 7, 2)));
            return Variant(dia + Hora(Inteiro(Copy(v, 9, 2)), Inteiro(Copy(v, 11, 2)), Inteiro(Copy(v, 13, 2))));
        }
        case tcHor:
            return Variant(DataHoraZero() +
                           Hora(Inteiro(Copy(v, 1, 2)), Inteiro(Copy(v, 4, 2)), Inteiro(Copy(v, 7, 2))));
        case tcHorCFe:
            return Variant(DataHoraZero() +
                           Hora(Inteiro(Copy(v, 1, 2)), Inteiro(Copy(v, 3, 2)), Inteiro(Copy(v, 5, 2))));
        case tcDe2:
        case tcDe3:
        case tcDe4:
        case tcDe5:
        case tcDe6:
        case tcDe7:
        case tcDe8:
        case tcDe10: return Variant(Decimal(valor, FloatIsIntString, casas));
        case tcBoolStr:
        case tcStrOrig:
        case tcNumStr:
        case tcDe1: break;
    }
    throw platform::Exception("Tag <" + MaiusculasASCII(trim(TAG)) + "> com conteúdo inválido. " + std::string(valor));
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) {
    std::string r = rCampo(TpcnTipoCampo::tcStr, "CNPJ", TAGparada).AsString();
    if (trim(r).empty()) r = rCampo(TpcnTipoCampo::tcStr, "CPF", TAGparada).AsString();
    return r;
}

std::string TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) {
    const std::string atributo = trim(Atributo);
    if (atributo.empty()) return {};
    const std::string tag = trim(Tag);
    const std::string_view g = Grupo;

    auto procurar = [&](std::size_t desde, std::size_t& tamanho) -> std::size_t {
        std::string_view resto = g.substr(std::min(desde, g.size()));
        std::size_t p;
        if (atributo.back() == '=') {
            tamanho = atributo.size();
            p = resto.find(atributo);
        } else {
            tamanho = atributo.size() + 1;
            p = resto.find(atributo + "=");
            if (p == npos) p = resto.find(atributo + " ");
        }
        return p == npos ? npos : p + desde;
    };

    std::size_t tamanho = 0;
    std::size_t p = procurar(0, tamanho);
    if (!tag.empty()) {
        std::size_t t = g.find(tag);
        if (t != npos && (p == npos || p < t)) p = procurar(t, tamanho);
    }
    if (p == npos) return {};

    std::string resto = trim(g.substr(p + tamanho));
    auto duplas = resto.find('"'), simples = resto.find('\'');
    char aspa;
    if (simples != std::string::npos && (duplas == std::string::npos || simples < duplas)) aspa = '\'';
    else if (duplas != std::string::npos) aspa = '"';
    else return {};
    auto abre = resto.find(aspa);
    auto fecha = resto.find(aspa, abre + 1);
    std::string valor = trim(
        std::string_view(resto).substr(abre + 1, fecha == std::string::npos ? std::string::npos : fecha - abre - 1));
    return valor.empty() ? std::string() : DecodificarTextoXML(valor);
}

std::size_t TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
    if (SubStr.empty()) return 0;
    auto p = S.rfind(SubStr);
    return p == npos ? 0 : p + 1;
}

void TLeitor::GroupRestore(bool ARemoveLast) {
    if (FGroup.empty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = FGroup.back();
    if (ARemoveLast) FGroup.pop_back();
}

}  // namespace nfe
