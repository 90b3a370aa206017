#pragma once
// The business rules a SEFAZ applies to a note it receives for authorisation, beyond its schema:
// one table of (code, text, check), applied in table order; the first rule a note breaks is the
// answer, as the authority's protNFe gives it (cStat, xMotivo). A rule is added as one row.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nfetest {

// A node of the received XML, read by XPath over names without their namespace ("infNFe/ide/mod").
class TNoSefaz {
public:
    explicit TNoSefaz(void* no = nullptr) : no_(no) {}
    std::string Texto(const std::string& xpath) const;  // the first match's text; empty when none
    std::vector<TNoSefaz> Nos(const std::string& xpath) const;
    bool Tem(const std::string& xpath) const { return !Nos(xpath).empty(); }

private:
    void* no_;
};

// One NFe element as the authority received it, with the moment of reception.
class TNotaSefaz : public TNoSefaz {
public:
    TNotaSefaz(TNoSefaz nfe, std::chrono::system_clock::time_point quando) : TNoSefaz(nfe), recebimento(quando) {}
    std::chrono::system_clock::time_point recebimento;
    // The note's "ide" fields read as numbers (0 when absent).
    int Modelo() const;
    int TpEmis() const;
    // The items' "det" nodes and the "[nItem:n]" the authority appends to an item's rejection.
    std::vector<TNoSefaz> Itens() const { return Nos("infNFe/det"); }
    static std::string NItem(const TNoSefaz& det);
};

// The NFe elements of an XML text (a request envelope, an enviNFe or an NFe), namespaces dropped.
class TLoteSefaz {
public:
    explicit TLoteSefaz(const std::string& xml);
    ~TLoteSefaz();
    TLoteSefaz(const TLoteSefaz&) = delete;
    TLoteSefaz& operator=(const TLoteSefaz&) = delete;
    bool Lido() const { return doc_ != nullptr; }
    std::vector<TNoSefaz> Notas() const;

private:
    void* doc_ = nullptr;
};

// A moment written "AAAA-MM-DDThh:mm:ss±hh:mm" as the instant it denotes; nullopt when it is not one.
std::optional<std::chrono::system_clock::time_point> InstanteSefaz(const std::string& texto);
// An amount "123.45" in cents (rounded); 0 when empty.
long long CentavosSefaz(const std::string& texto);

struct RecusaSefaz {
    int cStat = 0;
    std::string xMotivo;
};

struct RegraSefaz {
    int cStat;
    const char* xMotivo;  // as the authority words it
    // nullopt when the note keeps the rule; else what follows the text (an item's " [nItem:n]", or "").
    std::function<std::optional<std::string>(const TNotaSefaz&)> quebrada;
};

const std::vector<RegraSefaz>& RegrasSefaz();

// The first rule of the table the note breaks; nullopt when the authority authorises it.
std::optional<RecusaSefaz> AplicarRegrasSefaz(const TNotaSefaz& nota);

}  // namespace nfetest
