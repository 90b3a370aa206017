#pragma once
// Model documents for the NF-e writer tests and an XPath reader of the written text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/model/NFeModel.h"
#include "nfe/model/NFeW.h"

namespace nfetest {

// Valid identifiers of the model documents.
inline constexpr const char* kCNPJEmitente = "11222333000181";
inline constexpr const char* kCNPJDestinatario = "45997418000153";
inline constexpr const char* kCPFDestinatario = "11144477735";
inline constexpr const char* kGTIN = "7891000315507";

// A complete layout 4.00 document of one item, without alerts: issuer in SP (regular regime),
// recipient with CNPJ in SP, production environment, issued 2024-03-15 10:20:30, no freight, one
// cash payment. Model 65 gives an NFC-e without recipient.
void PreencherNFe(nfe::TNFe& nfe, int modelo = 55);
// Appends an item (nItem = its position from 1) with a valid GTIN, NCM and CFOP, ICMS CST 00 with
// zero values (CSOSN 102 under the Simples Nacional), PIS and COFINS CST 01 with zero values.
nfe::TDetCollectionItem& AdicionarItem(nfe::TNFe& nfe);
// The document of tests/ref/nfe-samples/nfe-55-layout4.xml (written by another program), held in
// the model: layout 4.00, issuer in the Simples Nacional, one item with CSOSN 202, PIS and COFINS
// CST 49, billing with one instalment, one cash payment.
void PreencherAmostraNFe55(nfe::TNFe& nfe);
// Variations of a PreencherNFe document: a foreign recipient; pickup and delivery places,
// authorised readers and a tax-office issuer; an import (NVE, CEST, DI with an addition, batch);
// an export (drawback, export registration, order and FCI); medicines (a second item exempt);
// two arms; fuel (a second item of liquefied gas).
void PreencherEstrangeiro(nfe::TNFe& nfe);
void PreencherLugares(nfe::TNFe& nfe);
void PreencherImportacao(nfe::TNFe& nfe);
void PreencherExportacao(nfe::TNFe& nfe);
void PreencherMedicamentos(nfe::TNFe& nfe);
void PreencherArmas(nfe::TNFe& nfe);
void PreencherCombustivel(nfe::TNFe& nfe);
// Every value of an item's ICMS positive, the codes valid for every group (UFST "RJ").
void PreencherICMSCompleto(nfe::TICMS& icms);
// Authorisation protocol fields (status 100, received 2024-03-15 10:25:00) for the document's key
// as the last GerarXml wrote it: the writer then wraps the document in nfeProc.
void PreencherProtocolo(nfe::TNFe& nfe);
// Fixed signature values, so the default option writes the block.
void Assinar(nfe::TNFe& nfe);
// Six references, one of each kind (refNFe, refNFeSig, refNF, refNFP, refCTe, refECF).
void PreencherReferencias(nfe::TNFe& nfe);
// A new vehicle with every field filled.
void PreencherVeiculo(nfe::TveicProd& v);

// Valid numbers for the checks: an access key of that model and number (issued by
// kCNPJDestinatario in January 2024), a drawback act and an export registration of this year, a
// RECOPI number.
std::string ChaveValida(int modelo, int numero);
std::string DrawbackValido();
std::string NumeroREValido();
std::string RecopiValido();

// Reads a written text with XPath; the prefix "n" is the NF-e namespace, "ds" the signature's.
class TConsultaXml {
public:
    explicit TConsultaXml(const std::string& xml);
    ~TConsultaXml();
    TConsultaXml(const TConsultaXml&) = delete;
    TConsultaXml& operator=(const TConsultaXml&) = delete;

    bool Valido() const;
    std::vector<std::string> Textos(const std::string& xpath) const;
    // The text of the only node matched; "<k nós>" when k != 1.
    std::string Texto(const std::string& xpath) const;
    int Conta(const std::string& xpath) const;
    // Names of the child elements of the only node matched, in order.
    std::vector<std::string> Filhos(const std::string& xpath) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A model document (PreencherNFe) and its writer; Gerar() writes and keeps the text, the
// alerts and a reader of the text.
class EscritorNFe : public ::testing::Test {
protected:
    explicit EscritorNFe(int modelo = 55) { PreencherNFe(nfe, modelo); }

    bool Gerar();
    // Alert lines holding the text.
    int Alertas(std::string_view trecho) const;
    std::string TodosAlertas() const;

    std::unique_ptr<nfe::TNFe> documento = std::make_unique<nfe::TNFe>();
    nfe::TNFe& nfe = *documento;
    nfe::TNFeW w{nfe};
    std::string xml;
    std::vector<std::string> alertas;
    std::unique_ptr<TConsultaXml> x;
};

}  // namespace nfetest
