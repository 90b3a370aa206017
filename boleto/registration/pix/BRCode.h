#pragma once
// Payload of a PIX QR code (the central bank's BR Code: EMV merchant-presented fields with
// two-digit identifiers and lengths, nested templates and a closing CRC16).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

namespace boleto::registro {

class EVuziPixException : public platform::Exception {
public:
    using Exception::Exception;
};

// One field: identifier and value (at most 99 characters).
class TVuziTLV {
public:
    TVuziTLV() = default;
    void Clear() { fT = 0, fV.clear(); }
    void Assign(const TVuziTLV& s) { *this = s; }

    std::uint8_t T() const { return fT; }
    void SetT(std::uint8_t t) { fT = t; }
    int L() const;
    const std::string& V() const { return fV; }
    void SetV(std::string_view v);  // keeps the first 99 characters
    std::string AsString() const;
    void SetAsString(std::string_view s);  // "String TLV inválida" on a length that does not match

private:
    std::uint8_t fT = 0;
    std::string fV;
};

// The fields of one level, in identifier order.
class TVuziEMVList {
public:
    virtual ~TVuziEMVList() = default;
    TVuziEMVList() = default;
    TVuziEMVList(const TVuziEMVList&) = default;
    TVuziEMVList& operator=(const TVuziEMVList&) = default;

    std::string Campo(int id) const;
    // An empty value removes the field.
    void SetCampo(int id, std::string_view valor);
    bool Vazia() const { return fCampos.empty(); }
    int Count() const { return static_cast<int>(fCampos.size()); }
    virtual void Clear() { fCampos.clear(); }

    std::string AsString() const { return GetAsString(); }
    void SetAsString(std::string_view s) { SetAsStringImpl(s); }

protected:
    virtual std::string GetAsString() const;
    virtual void SetAsStringImpl(std::string_view s);

private:
    std::map<int, std::string> fCampos;
};

class TVuziBRCode : public TVuziEMVList {
public:
    TVuziBRCode();
    TVuziBRCode(const TVuziBRCode&) = default;
    TVuziBRCode& operator=(const TVuziBRCode&) = default;

    void Clear() override;
    void Assign(const TVuziBRCode& s) { *this = s; }

    bool IgnoreErrors = false;

    std::uint8_t PayloadFormatIndicator() const;
    void SetPayloadFormatIndicator(std::uint8_t v);
    std::uint8_t PointOfInformationMethod() const;
    void SetPointOfInformationMethod(std::uint8_t v);
    std::string MerchantAccountInformationCards() const { return Campo(14); }
    void SetMerchantAccountInformationCards(std::string_view v);
    std::int32_t MerchantCategoryCode() const;
    void SetMerchantCategoryCode(std::int32_t v);  // "MCC fora da Faixa, 0100-9999"
    std::int32_t TransactionCurrency() const;
    void SetTransactionCurrency(std::int32_t v);
    platform::Currency TransactionAmount() const;
    void SetTransactionAmount(platform::Currency v);
    std::string CountryCode() const { return Campo(58); }
    void SetCountryCode(std::string_view v);
    std::string MerchantName() const { return Campo(59); }
    void SetMerchantName(std::string_view v);
    std::string MerchantCity() const { return Campo(60); }
    void SetMerchantCity(std::string_view v);
    std::string PostalCode() const { return Campo(61); }
    void SetPostalCode(std::string_view v);
    std::string TxId() const { return fAdditionalDataField.Campo(5); }
    void SetTxId(std::string_view v);
    std::string CRC16() const { return Campo(63); }
    void SetCRC16(std::string_view v);

    TVuziEMVList& AdditionalDataField() { return fAdditionalDataField; }
    TVuziEMVList& MerchantAccountInformation() { return fMerchantAccountInformation; }
    TVuziEMVList& MerchantAccountOtherInformation() { return fMerchantAccountOtherInformation; }
    TVuziEMVList& UnreservedTemplates() { return fUnreservedTemplates; }

protected:
    std::string GetAsString() const override;
    void SetAsStringImpl(std::string_view s) override;
    virtual void ValidateTxId(std::string_view) {}
    virtual void AddDefaultValues();
    void Erro(const std::string& texto) const;  // raises unless IgnoreErrors
    // The payload with the templates written in and the CRC appended (the object stays as it was).
    std::string Montar() const;

    TVuziEMVList fAdditionalDataField, fMerchantAccountInformation, fMerchantAccountOtherInformation,
        fUnreservedTemplates;
};

class TVuziPIXQRCodeDinamico : public TVuziBRCode {
public:
    TVuziPIXQRCodeDinamico();
    std::string URL() const { return fMerchantAccountInformation.Campo(25); }
    void SetURL(std::string_view v);  // trimmed, a leading "https://" dropped

protected:
    std::string GetAsString() const override;
    void ValidateTxId(std::string_view t) override;
    void AddDefaultValues() override;
};

// Error text of a transaction id outside the sizes or with characters other than ASCII letters and
// digits; empty when it is good.
std::string ValidarTxId(std::string_view txId, int maximo, int minimo);
// Two decimals, "." as decimal mark, no thousands separator.
std::string FormatarValorPIX(platform::Currency valor);
// CRC-16/CCITT-FALSE of the text's single-byte form, four upper-case hexadecimal digits.
std::string CalcularCRC16PIX(std::string_view texto);

}  // namespace boleto::registro
