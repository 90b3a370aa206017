#pragma once
// Building blocks of the fiscal-document models: the zero date, the copy of a group and the
// owned list.
//
// A model class is a plain value: its groups are members and its lists are TColecao members,
// so copying an object copies the whole tree below it (a deep copy). `Assign(Source)` is that
// copy under the name the documents' code uses.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

namespace nfe {

// A date never set: 1899-12-30 00:00, day 0 of the Pascal calendar.
inline constexpr platform::Timestamp kDataVazia{
    std::chrono::local_days{std::chrono::year{1899} / std::chrono::December / 30}};

inline bool DataVazia(platform::Timestamp t) { return t == kDataVazia; }

// Assign(Source): the object becomes an independent copy of Source.
template <class T>
struct TCopiavel {
    void Assign(const T& Source) { static_cast<T&>(*this) = Source; }
};

// The list's index error: an index outside 0 .. Count - 1 (Count included where a position
// is inserted).
class EListError : public platform::Exception {
public:
    explicit EListError(int indice)
        : platform::Exception("List index out of bounds (" + std::to_string(indice) + ")") {}
};

// Owned list of model objects. Items keep their address while they are in the list (callers
// hold the reference `New` gives while they fill it); clearing or destroying the list frees
// them. Copying the list copies every item.
template <class T>
class TColecao {
public:
    TColecao() = default;
    TColecao(const TColecao& o) { CopiarItens(o); }
    TColecao& operator=(const TColecao& o) {
        if (this != &o) {
            Clear();
            CopiarItens(o);
        }
        return *this;
    }
    TColecao(TColecao&&) noexcept = default;
    TColecao& operator=(TColecao&&) noexcept = default;
    ~TColecao() = default;

    // A new item with its defaults, appended.
    T& New() { return *FItens.emplace_back(std::make_unique<T>()); }
    T& Add() { return New(); }
    // A new item at `indice` (0 .. Count); the items from there move one place on.
    T& Insert(int indice) {
        if (indice < 0 || indice > Count()) throw EListError(indice);
        return **FItens.insert(FItens.begin() + indice, std::make_unique<T>());
    }

    T& Items(int indice) { return *FItens[Posicao(indice)]; }
    const T& Items(int indice) const { return *FItens[Posicao(indice)]; }
    T& operator[](int indice) { return Items(indice); }
    const T& operator[](int indice) const { return Items(indice); }

    int Count() const { return static_cast<int>(FItens.size()); }
    bool Vazia() const { return FItens.empty(); }
    void Clear() { FItens.clear(); }
    void Delete(int indice) { FItens.erase(FItens.begin() + static_cast<std::ptrdiff_t>(Posicao(indice))); }

    void Assign(const TColecao& Source) { *this = Source; }

    // Iteration over the items (references, in list order).
    template <class Base, class Ref>
    class Iterador {
    public:
        Iterador(Base it) : it_(it) {}
        Ref operator*() const { return **it_; }
        Iterador& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const Iterador& o) const { return it_ == o.it_; }

    private:
        Base it_;
    };
    using iterator = Iterador<typename std::vector<std::unique_ptr<T>>::iterator, T&>;
    using const_iterator = Iterador<typename std::vector<std::unique_ptr<T>>::const_iterator, const T&>;
    iterator begin() { return {FItens.begin()}; }
    iterator end() { return {FItens.end()}; }
    const_iterator begin() const { return {FItens.begin()}; }
    const_iterator end() const { return {FItens.end()}; }

private:
    std::size_t Posicao(int indice) const {
        if (indice < 0 || indice >= Count()) throw EListError(indice);
        return static_cast<std::size_t>(indice);
    }
    void CopiarItens(const TColecao& o) {
        FItens.reserve(o.FItens.size());
        for (const auto& item : o.FItens) New().Assign(*item);
    }

    std::vector<std::unique_ptr<T>> FItens;
};

}  // namespace nfe
