#pragma once
// Field conventions of the NF-e INI form, shared by its reader and writer.
//
// Reading: each field names its keys in order of precedence. Text, decimal, date, code and strict
// integer fields take the first key that is present, even with an empty value; integer fields
// skip keys whose value is empty or no integer. Decimals are lenient ("1.234,56", "1,234.56" and
// "1234.56" are one number); dates are day first ("15/03/2024 10:20:30", "-" and "." also
// separate, a trailing "Z" or "-03:00" is dropped) and a date that is no date fails the reading,
// like a strict integer that is no integer.
//
// Writing: numbers in decimal with a comma and up to 15 significant digits, money exactly, dates
// "dd/mm/yyyy" with " hh:nn:ss" unless the time is midnight — the Brazilian settings the texts
// are exchanged in (the process locale is never used).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/ini/IniFile.h"

namespace nfe::ini {

using Chaves = std::initializer_list<std::string_view>;

// A number left-padded with zeros to `largura` digits (a longer number keeps all its digits).
std::string Numerado(int n, int largura);
// Section name of a numbered entry: the prefix and each number in three digits.
std::string Secao(std::string_view prefixo, int n);
std::string Secao(std::string_view prefixo, int n, int m);
std::string Secao(std::string_view prefixo, int n, int m, int o);

// The conversions of the form, usable on their own.
// Lenient decimal; nothing when the text is empty or no number.
bool LerDecimal(std::string_view texto, double& valor);
// platform::tryToInt32: decimal, or hexadecimal after "$", "0x", "0X"; false when it is none or
// beyond 32 bits.
bool LerInteiro(std::string_view texto, std::int32_t& valor);
// The zero date for "0" and ""; throws the date conversion error for a text that is no date.
platform::Timestamp LerDataHora(std::string_view texto);
std::string EscreverDecimal(double valor);
std::string EscreverValor(platform::Currency valor);
std::string EscreverDataHora(platform::Timestamp valor);
std::string EscreverData(platform::Timestamp valor);

class TLeitorIni {
public:
    explicit TLeitorIni(const platform::ini::IniFile& ini) : FIni(ini) {}

    bool ExisteSecao(std::string_view secao) const { return FIni.hasSection(secao); }
    // `primeira` when a section of that name exists, else `alternativa`.
    std::string Escolher(std::string_view primeira, std::string_view alternativa) const;
    bool Presente(std::string_view secao, std::string_view chave) const { return FIni.hasKey(secao, chave); }

    std::string Texto(std::string_view secao, Chaves chaves, std::string_view padrao = {}) const;
    std::int32_t Inteiro(std::string_view secao, Chaves chaves, std::int32_t padrao) const;
    // The platform's integer-conversion error when the first present key is no integer or none is present.
    std::int32_t InteiroEstrito(std::string_view secao, Chaves chaves) const;
    double Decimal(std::string_view secao, Chaves chaves, double padrao = 0) const;
    platform::Currency Valor(std::string_view secao, Chaves chaves, platform::Currency padrao = {}) const;
    platform::Timestamp DataHora(std::string_view secao, Chaves chaves) const;
    // A layout code through its converter: an unknown code gives the converter's first value.
    template <class E>
    E Codigo(std::string_view secao, Chaves chaves, std::string_view padrao,
             E (*conversor)(bool&, std::string_view)) const {
        bool ok = false;
        return conversor(ok, Texto(secao, chaves, padrao));
    }

private:
    const platform::ini::IniFile& FIni;
};

class TEscritorIni {
public:
    // A line break inside a value would end it and start a line of its own (a key of the section,
    // read before the real one): it is written as a blank.
    void Texto(std::string_view secao, std::string_view chave, std::string_view valor);
    void Inteiro(std::string_view secao, std::string_view chave, std::int64_t valor) {
        FIni.writeString(secao, chave, std::to_string(valor));
    }
    void Decimal(std::string_view secao, std::string_view chave, double valor) {
        FIni.writeString(secao, chave, EscreverDecimal(valor));
    }
    void Valor(std::string_view secao, std::string_view chave, platform::Currency valor) {
        FIni.writeString(secao, chave, EscreverValor(valor));
    }
    void DataHora(std::string_view secao, std::string_view chave, platform::Timestamp valor) {
        FIni.writeString(secao, chave, EscreverDataHora(valor));
    }
    void Data(std::string_view secao, std::string_view chave, platform::Timestamp valor) {
        FIni.writeString(secao, chave, EscreverData(valor));
    }
    // Sections in the order first written, lines ending in CR LF, no blank lines.
    std::string Resultado() const;

private:
    platform::ini::IniFile FIni;
};

// One section of the reader, read with short names (`s.V({"vBC", "ValorBase"})`).
struct TSecaoLida {
    const TLeitorIni& L;
    std::string S;

    bool Tem(std::string_view chave) const { return L.Presente(S, chave); }
    std::string T(Chaves chaves, std::string_view padrao = {}) const { return L.Texto(S, chaves, padrao); }
    std::int32_t I(Chaves chaves, std::int32_t padrao = 0) const { return L.Inteiro(S, chaves, padrao); }
    std::int32_t IE(Chaves chaves) const { return L.InteiroEstrito(S, chaves); }
    double D(Chaves chaves, double padrao = 0) const { return L.Decimal(S, chaves, padrao); }
    platform::Currency V(Chaves chaves, platform::Currency padrao = {}) const { return L.Valor(S, chaves, padrao); }
    platform::Timestamp DH(Chaves chaves) const { return L.DataHora(S, chaves); }
    template <class E>
    E C(Chaves chaves, std::string_view padrao, E (*conversor)(bool&, std::string_view)) const {
        return L.Codigo(S, chaves, padrao, conversor);
    }
};

// One section of the writer.
struct TSecaoEscrita {
    TEscritorIni& E;
    std::string S;

    void T(std::string_view chave, std::string_view valor) const { E.Texto(S, chave, valor); }
    void I(std::string_view chave, std::int64_t valor) const { E.Inteiro(S, chave, valor); }
    void D(std::string_view chave, double valor) const { E.Decimal(S, chave, valor); }
    void V(std::string_view chave, platform::Currency valor) const { E.Valor(S, chave, valor); }
    void DH(std::string_view chave, platform::Timestamp valor) const { E.DataHora(S, chave, valor); }
    void Dt(std::string_view chave, platform::Timestamp valor) const { E.Data(S, chave, valor); }
};

// A presence value: not empty and not the end mark "FIM".
inline bool Informado(std::string_view valor) { return !valor.empty() && valor != "FIM"; }

}  // namespace nfe::ini
