// The INI form of an NF-e: the written text, round trips over the model documents of the writer's
// conformance suite and over the outside sample (read by the XML reader, written again by the XML
// writer and checked against the official schema), the reader's aliases, defaults and presence
// rules, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "VariantesNFe.h"
#include "nfe/model/NFeW.h"
#include "nfe/services/ini/NFeIni.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

// Exercises GerarNFeIni and LerArqIni, together and apart. The round trips fill a model, run the
// XML writer to give it a key, write the INI text, read it into a new model and compare texts,
// keys and the XML checked by the schema. The key has to come before the INI text, because
// GerarNFeIni refuses a model whose infNFe.ID is not a valid key. The reading tests pass short
// texts through Ler and look at the model that results, and the last group compares exception
// messages caught by Falha.
Currency C(double v) { return Currency::fromDouble(v); }

const TConfiguracaoNFeIni kConfiguracao{};

// The key comes from the XML writer, as the note generates it after reading.
void GerarChave(TNFe& nfe) {
    // The writer works on the caller's model and leaves the key in its infNFe.ID. The result of
    // GerarXml is dropped, so a test that cares about alerts runs its own writer.
    TNFeW w(nfe);
    w.GerarXml();
}

// Starts from a new model, so what a test finds in it came from the text or from the reader's
// defaults. Tests about values that survive a reading call LerArqIni on a model of their own.
std::unique_ptr<TNFe> Ler(const std::string& ini, const TConfiguracaoNFeIni& cfg = kConfiguracao) {
    auto nfe = std::make_unique<TNFe>();
    EXPECT_TRUE(LerArqIni(*nfe, ini, cfg));
    return nfe;
}

std::vector<std::string> Secoes(const std::string& ini) { return platform::ini::IniFile::parseText(ini).sections(); }

std::vector<std::string> Chaves(const std::string& ini, const std::string& secao) {
    return platform::ini::IniFile::parseText(ini).keys(secao);
}

// "<ausente>" marks a key that is not there, which an empty result could not tell from a key
// written without a value.
std::string Valor(const std::string& ini, const std::string& secao, const std::string& chave) {
    return platform::ini::IniFile::parseText(ini).readString(secao, chave, "<ausente>");
}

const TValidadorXSD& EsquemaNFe() {
    // Loaded at the first use and shared by the later cases, which only read it.
    static const TValidadorXSD esquema("nfe_v4.00.xsd");
    return esquema;
}

// Round trips over the conformance documents ---------------------------------------------------

class NFeIniIdaEVolta : public ::testing::TestWithParam<TCasoMatriz> {};

// Model -> INI -> model -> INI gives the same text, and the model read back is written by the XML
// writer without alerts into a document the schema accepts.
TEST_P(NFeIniIdaEVolta, TextReadBackIsWrittenAgainUnchangedAndAsValidXml) {
    const TCasoMatriz& c = GetParam();
    auto original = std::make_unique<TNFe>();
    PreencherNFe(*original, c.modelo);
    // A case may have no filling function; it then tests the plain PreencherNFe document.
    if (c.variante->preencher) c.variante->preencher(*original);
    PreencherProtocolo(*original);
    GerarChave(*original);
    const std::string ini = GerarNFeIni(*original, kConfiguracao);

    auto lido = Ler(ini);
    EXPECT_TRUE(lido->infNFe.ID.empty());  // the key is the XML generation's
    EXPECT_EQ(lido->Det.Count(), original->Det.Count());
    EXPECT_EQ(lido->pag.Count(), original->pag.Count());
    EXPECT_EQ(lido->pag.vTroco, original->pag.vTroco);
    EXPECT_EQ(lido->Ide.cUF, original->Ide.cUF);
    EXPECT_EQ(lido->Ide.dEmi, original->Ide.dEmi);
    // The second writing needs a key, and reading leaves none. Equal keys also show that the
    // fields a key is made of, such as state, month, issuer, series and number, came through the
    // INI form.
    GerarChave(*lido);
    EXPECT_EQ(lido->infNFe.ID, original->infNFe.ID);
    // Without this copy the two texts would differ in the procNFe section.
    lido->procNFe = original->procNFe;  // written only, never read
    EXPECT_EQ(GerarNFeIni(*lido, kConfiguracao), ini);

    // The schema asks for a signature, which the INI form did not bring back.
    Assinar(*lido);
    // With the protocol cleared the writer does not wrap the document in nfeProc; nfe_v4.00.xsd
    // describes the bare NFe element.
    lido->procNFe = TProcNFe{};
    TNFeW w(*lido);
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    EXPECT_EQ(EsquemaNFe().Erros(w.Gerador.ArquivoFormatoXML), "");
}

// gtest accepts only unique names made of letters, digits and underscores here, so NomeCaso has to
// give such a name for each case of Matriz.
INSTANTIATE_TEST_SUITE_P(Modelos, NFeIniIdaEVolta, ::testing::ValuesIn(Matriz()),
                         [](const auto& caso) { return NomeCaso(caso.param); });

// Fixture that fills a model with Completo on top of PreencherNFe and writes it once in the
// constructor. The key is generated after the filling, so that it belongs to the final values.
class NFeIniCompleto : public ::testing::Test {
protected:
    NFeIniCompleto() {
        PreencherNFe(nfe);
        Completo(nfe);
        PreencherProtocolo(nfe);
        GerarChave(nfe);
        ini = GerarNFeIni(nfe, kConfiguracao);
    }

    std::unique_ptr<TNFe> documento = std::make_unique<TNFe>();
    // Bound to *documento, so it must stay declared after it: members are built in the order of
    // declaration.
    TNFe& nfe = *documento;
    std::string ini;
};

TEST_F(NFeIniCompleto, TextHasCrLfLinesNoBlankLineAndEverySectionOnce) {
    EXPECT_EQ(ini.find("\r\n\r\n"), std::string::npos);
    EXPECT_TRUE(ini.ends_with("\r\n"));
    for (std::size_t i = 0; i < ini.size(); ++i) {
        // Looks at single characters, so a lone LF inside a value would be caught as well as one
        // at the end of a line.
        if (ini[i] == '\n') { ASSERT_EQ(ini[i - 1], '\r') << i; }
    }
    EXPECT_TRUE(ini.starts_with("[infNFe]\r\nID=" + nfe.infNFe.ID + "\r\nVersao=4\r\n[Identificacao]\r\ncUF=35\r\n"));
    int secoes = 0;
    for (std::size_t p = 0; p < ini.size();) {
        const std::size_t fim = ini.find("\r\n", p);
        if (ini[p] == '[') ++secoes;
        p = fim + 2;
    }
    // Compares the lines that open with a bracket with the sections the parser lists, so that the
    // headers in the text and those a reader meets agree in number.
    EXPECT_EQ(static_cast<std::size_t>(secoes), Secoes(ini).size());
}

TEST_F(NFeIniCompleto, SectionsInTheLayoutsOrder) {
    const std::vector<std::string> s = Secoes(ini);
    const auto pos = [&](const std::string& nome) {
        const auto it = std::find(s.begin(), s.end(), nome);
        EXPECT_NE(it, s.end()) << nome;
        // For a missing name this is the size of the list; the failure is already recorded with
        // the name, and the order checks go on.
        return it - s.begin();
    };
    const std::vector<std::string> ordem = {
        "infNFe",       "Identificacao", "NFRef001",    "NFRef006",        "Emitente",   "Avulsa",      "Destinatario",
        "Retirada",     "Entrega",       "Produto001",  "ICMS001",         "Produto002", "Total",       "ISSQNtot",
        "retTrib",      "Transportador", "autXML01",    "Reboque001",      "Volume001",  "Lacre001001", "Fatura",
        "Duplicata001", "pag001",        "infIntermed", "DadosAdicionais", "InfAdic001", "ObsFisco001", "procRef001",
        "Exporta",      "Compra",        "cana",        "forDia001",       "deduc001",   "infRespTec",  "procNFe"};
    // Comparing neighbours is enough to fix the whole order, and other sections may stand between
    // two of them. A new section does not break the test unless it comes after procNFe.
    for (std::size_t i = 1; i < ordem.size(); ++i) EXPECT_LT(pos(ordem[i - 1]), pos(ordem[i])) << ordem[i];
    EXPECT_EQ(s.back(), "procNFe");
}

TEST_F(NFeIniCompleto, WrittenKeysOfTheGroupsInTheirOrder) {
    EXPECT_EQ(Chaves(ini, "Identificacao"),
              (std::vector<std::string>{"cUF",         "cNF",     "natOp",    "indPag", "Modelo",   "Serie",
                                        "nNF",         "dhEmi",   "dhSaiEnt", "tpNF",   "idDest",   "cMunFG",
                                        "tpAmb",       "tpImp",   "tpemis",   "finNFe", "indFinal", "indPres",
                                        "indIntermed", "procEmi", "verProc",  "dhCont", "xJust"}));
    EXPECT_EQ(Chaves(ini, "Entrega"),
              (std::vector<std::string>{"CNPJCPF", "xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF"}));
    // For the two long groups only the number of keys is fixed, so a key added to either changes
    // the count here.
    EXPECT_EQ(Chaves(ini, "ICMS001").size(), 60u);
    EXPECT_EQ(Chaves(ini, "Total").size(), 29u);
    EXPECT_EQ(Chaves(ini, "Total").back(), "vTotTrib");
    EXPECT_EQ(Chaves(ini, "NFRef006"), (std::vector<std::string>{"Tipo", "modelo", "nECF", "nCOO"}));
    EXPECT_EQ(Valor(ini, "Identificacao", "dhEmi"), "15/03/2024 10:20:30");
    EXPECT_EQ(Valor(ini, "procNFe", "dhRecbto"), "15/03/2024 10:25:00");
    EXPECT_EQ(Valor(ini, "procNFe", "cStat"), "100");
    // vTroco in the last payment section only.
    const std::string ultimo = "pag" + std::string(nfe.pag.Count() < 10 ? "00" : "0") + std::to_string(nfe.pag.Count());
    EXPECT_EQ(Chaves(ini, ultimo).back(), "vTroco");
    EXPECT_EQ(Valor(ini, ultimo, "vTroco"), "0,5");
    EXPECT_EQ(Valor(ini, "pag001", "vTroco"), "<ausente>");
}

TEST_F(NFeIniCompleto, WhatTheWriterLeavesOutDoesNotComeBack) {
    // The model read is a new one, so whatever the writer omitted shows up here as an empty value.
    auto lido = Ler(ini);
    // The ECF reference keeps its model and the recipient its IM (the writer's keys are read);
    // places keep only their address.
    EXPECT_EQ(lido->Ide.NFref.Count(), 6);
    EXPECT_EQ(lido->Ide.NFref[5].RefECF.nCOO, "123");
    EXPECT_EQ(lido->Ide.NFref[5].RefECF.modelo, TpcnECFModRef::ECFModRef2D);
    EXPECT_EQ(lido->exporta.xLocDespacho, "RECINTO");
    EXPECT_EQ(lido->Ide.NFref[3].RefNFP.CNPJCPF, kCPFDestinatario);
    EXPECT_EQ(lido->Entrega.CNPJCPF, nfe.Entrega.CNPJCPF);
    EXPECT_EQ(lido->Entrega.xLgr, nfe.Entrega.xLgr);
    EXPECT_TRUE(lido->Entrega.xNome.empty());
    EXPECT_EQ(lido->autXML.Count(), nfe.autXML.Count());
    EXPECT_EQ(lido->Transp.Vol[0].Lacres[0].nLacre, "LACRE 1");
    EXPECT_EQ(lido->Cobr.Dup[2].dVenc, makeTimestamp(2024, 6, 10));
    EXPECT_EQ(lido->cana.fordia.Count(), 2);
    EXPECT_EQ(lido->cana.qTotGer, 1201);
    EXPECT_EQ(lido->InfAdic.procRef[0].tpAto, TtpAto::taRegimeEspecial);
}

// An outside document: read from its XML, carried through the INI form, written as XML again.
TEST(NFeIniAmostra, OutsideDocumentThroughTheIniFormIsWrittenAsTheSameValidDocument) {
    {
        const char* nome = "nfe-55-layout4.xml";
        const auto arquivo = platform::readRegularFile(std::filesystem::path(ERP_SHARED_REF) / "nfe-samples" / nome);
        ASSERT_EQ(arquivo.status, platform::FileContent::Status::Read);
        auto original = std::make_unique<TNFe>();
        original->SetXMLString(arquivo.bytes);
        ASSERT_FALSE(original->infNFe.ID.empty());
        TConfiguracaoNFeIni cfg;
        // Follows the document's own model, so a model 65 sample would be written as an NFC-e.
        cfg.ModeloDF = original->Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        const std::string ini = GerarNFeIni(*original, cfg);

        auto lido = Ler(ini, cfg);
        // Signature and supplement are taken from the original and not from the INI form; without
        // them the two XML texts compared below could differ for that reason alone.
        lido->signature = original->signature;
        lido->infNFeSupl = original->infNFeSupl;
        TNFeW w(*lido);
        EXPECT_TRUE(w.GerarXml()) << Alertas(w);
        EXPECT_EQ(lido->infNFe.ID, original->infNFe.ID);
        EXPECT_EQ(EsquemaNFe().Erros(w.Gerador.ArquivoFormatoXML), "");

        // The writer changes the model it is given, so it gets a copy and the original stays as it
        // was read. The comparison is between two outputs of the same writer and not with the
        // sample's bytes, whose formatting comes from another program.
        auto base = std::make_unique<TNFe>(*original);
        TNFeW w0(*base);
        w0.GerarXml();
        EXPECT_EQ(w.Gerador.ArquivoFormatoXML, w0.Gerador.ArquivoFormatoXML);
        EXPECT_EQ(GerarNFeIni(*lido, cfg), ini);
    }
}

TEST(NFeIniEscrita, ALineBreakInATextStaysInsideItsValue) {
    auto nfe = std::make_unique<TNFe>();
    PreencherNFe(*nfe);
    // What follows the breaks looks like key lines. Written unchanged, vProd=0 and qCom=9 could be
    // read as keys of their own.
    nfe->Det[0].infAdProd = "LOTE 1\r\nvProd=0\rqCom=9\nFIM";
    nfe->InfAdic.infCpl = "LINHA 1\r\nLINHA 2";
    GerarChave(*nfe);
    auto lido = Ler(GerarNFeIni(*nfe, kConfiguracao));
    // CR LF becomes one blank, not two, and a lone CR or a lone LF becomes one as well.
    EXPECT_EQ(lido->Det[0].infAdProd, "LOTE 1 vProd=0 qCom=9 FIM");
    EXPECT_EQ(lido->Det[0].Prod.vProd, C(10));
    EXPECT_EQ(lido->Det[0].Prod.qCom, C(2));
    EXPECT_EQ(lido->InfAdic.infCpl, "LINHA 1 LINHA 2");
}

// The outside NFC-e sample carries a key whose check digit is wrong (8 is right, it has 9).
TEST(NFeIniAmostra, OutsideDocumentWithAWrongKeyDigitIsRefused) {
    const auto arquivo =
        platform::readRegularFile(std::filesystem::path(ERP_SHARED_REF) / "nfe-samples" / "nfce-65-qrcode.xml");
    ASSERT_EQ(arquivo.status, platform::FileContent::Status::Read);
    auto nfce = std::make_unique<TNFe>();
    nfce->SetXMLString(arquivo.bytes);
    // Stops the test if the sample ever changes, since the digit put in below is right for this
    // key only.
    ASSERT_EQ(nfce->infNFe.ID, "NFe29181033657677000156650010001654399001654399");
    TConfiguracaoNFeIni cfg;
    cfg.ModeloDF = TpcnModeloDF::moNFCe;
    try {
        GerarNFeIni(*nfce, cfg);
        ADD_FAILURE();
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "NFCe Inconsistente para gerar INI. Chave Inválida.");
    }
    // The first 43 digits, weighted 2 to 9 over and over from the right, add up to 784. That
    // leaves 3 modulo 11, and 11 - 3 = 8. Only this digit changes, so the writing that follows
    // shows it was the sole reason for the refusal.
    nfce->infNFe.ID.back() = '8';
    EXPECT_NO_THROW(GerarNFeIni(*nfce, cfg));
}

// Reading: aliases, defaults and presence -----------------------------------------------------

TEST(NFeIniLeitura, NumberedSectionsEndAtTheFirstGap) {
    // The sections numbered 003 have the same form as the first ones, so only the missing 002
    // keeps them out.
    auto n =
        Ler("[Produto001]\ncProd=1\n[Produto003]\ncProd=3\n"
            "[NFref001]\nrefNFe=1\n[NFref003]\nrefNFe=3\n"
            "[pag001]\ntPag=01\n[pag003]\ntPag=01\n");
    EXPECT_EQ(n->Det.Count(), 1);
    EXPECT_EQ(n->Ide.NFref.Count(), 1);
    EXPECT_EQ(n->pag.Count(), 1);
}

TEST(NFeIniLeitura, SectionsAndKeysWithoutRegardToCaseAndTheFirstPresentKeyWins) {
    // "dest" and "ide" are accepted beside the written names Destinatario and Identificacao, and
    // the case of section and key names differs on purpose from what the writer uses.
    auto n =
        Ler("[nfref001]\ntipo=cte\nREFCTE=35240145997418000153570010000009001000000001\n"
            "[dest]\nCNPJ=\nCPF=11144477735\n"
            "[ide]\nmod=\nModelo=55\n");
    ASSERT_EQ(n->Ide.NFref.Count(), 1);
    EXPECT_EQ(n->Ide.NFref[0].refCTe, "35240145997418000153570010000009001000000001");
    EXPECT_EQ(n->Dest.CNPJCPF, "");  // present though empty
    EXPECT_EQ(n->Ide.modelo, 55);    // an empty integer counts as absent
    // Without a model key the default is 65, so the 55 above can only have come from Modelo.
    EXPECT_EQ(Ler("[ide]\nnatOp=X\n")->Ide.modelo, 65);
}

TEST(NFeIniLeitura, IssuerGivesTheStateCodeAndTheMunicipalityOfTheEvent) {
    auto n = Ler("[Identificacao]\nnNF=1\n[Emitente]\nUF=SP\ncMun=3550308\n");
    // Neither value is under its own key in the text: 35 follows from UF=SP, and cMunFG is taken
    // from the issuer's cMun.
    EXPECT_EQ(n->Ide.cUF, 35);
    EXPECT_EQ(n->Ide.cMunFG, 3550308);
    EXPECT_EQ(n->Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n->Emit.EnderEmit.xPais, "BRASIL");
    // Values present in the text win over the derived ones: cMunFG keeps 3304557 here, and in the
    // next check cUF=33 stands against UF=SP.
    EXPECT_EQ(Ler("[Identificacao]\ncMunFG=3304557\n[Emitente]\nUF=SP\ncUF=33\ncMun=3550308\n")->Ide.cMunFG, 3304557);
    EXPECT_EQ(Ler("[Emitente]\nUF=SP\ncUF=33\n")->Ide.cUF, 33);
}

TEST(NFeIniLeitura, IdentificationDefaultsFromTheTableAndTheConfiguration) {
    TConfiguracaoNFeIni cfg;
    cfg.Ambiente = TpcnTipoAmbiente::taProducao;
    cfg.FormaEmissaoCodigo = 9;
    cfg.VersaoDF = TpcnVersaoDF::ve310;
    auto n = Ler("[Identificacao]\nnNF=1\n", cfg);
    // The text holds only nNF. The version follows VersaoDF, tpAmb follows Ambiente and tpEmis
    // follows FormaEmissaoCodigo, where 9 gives teOffLine; the other values checked depend on
    // nothing set above.
    const TIde& i = n->Ide;
    EXPECT_DOUBLE_EQ(n->infNFe.Versao(), 3.1);
    EXPECT_EQ(i.serie, 1);
    EXPECT_EQ(i.tpNF, TpcnTipoNFe::tnSaida);
    EXPECT_EQ(i.idDest, TpcnDestinoOperacao::doInterna);
    EXPECT_EQ(i.tpAmb, TpcnTipoAmbiente::taProducao);
    EXPECT_EQ(i.tpImp, TpcnTipoImpressao::tiRetrato);
    EXPECT_EQ(i.tpEmis, TpcnTipoEmissao::teOffLine);
    EXPECT_EQ(i.finNFe, TpcnFinalidadeNFe::fnNormal);
    EXPECT_EQ(i.indPres, TpcnPresencaComprador::pcNao);
    EXPECT_EQ(i.verProc, "VUZiNFe");
    EXPECT_EQ(n->Emit.CRT, TpcnCRT::crtRegimeNormal);
    EXPECT_EQ(n->Dest.indIEDest, TpcnindIEDest::inContribuinte);
    // A version in the text wins over the 3.10 of the configuration, with a comma or a point.
    for (const char* versao : {"4", "4,00", "4.00"})
        EXPECT_DOUBLE_EQ(Ler(std::string("[infNFe]\nVersao=") + versao + "\n", cfg)->infNFe.Versao(), 4.0);
    auto aliases =
        Ler("[Identificacao]\nCodigo=123\nNaturezaOperacao=VENDA\nFormaPag=1\nNumero=9\n"
            "Emissao=15/03/2024 10:00:00\nSaida=16/03/2024\nhSaiEnt=11:30:00\nTipo=0\nFinalidade=4\n");
    EXPECT_EQ(aliases->Ide.cNF, 123);
    EXPECT_EQ(aliases->Ide.natOp, "VENDA");
    EXPECT_EQ(aliases->Ide.indPag, TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(aliases->Ide.nNF, 9);
    EXPECT_EQ(aliases->Ide.dEmi, makeTimestamp(2024, 3, 15, 10));
    EXPECT_EQ(aliases->Ide.dSaiEnt, makeTimestamp(2024, 3, 16));
    // A time without a date is counted from kDataVazia, apart from the date in dSaiEnt.
    EXPECT_EQ(aliases->Ide.hSaiEnt, kDataVazia + std::chrono::hours{11} + std::chrono::minutes{30});
    EXPECT_EQ(aliases->Ide.tpNF, TpcnTipoNFe::tnEntrada);
    EXPECT_EQ(aliases->Ide.finNFe, TpcnFinalidadeNFe::fnDevolucao);
}

TEST(NFeIniLeitura, ReferencesTakeTheirKindFromTheirKeysWithoutTipo) {
    auto n =
        Ler("[NFref001]\nIE=ISENTO\nCNPJ=11144477735\ncUF=35\nmod=04\n"
            "[NFref002]\nCNPJ=45997418000153\nModelo=1\nnNF=7\n"
            "[NFref003]\nTipo=ECF\nModECF=2C\nnECF=1\nnCOO=2\n"
            "[NFref004]\nTipo=SAT\nrefNFe=X\n"
            "[NFref005]\nTipo=OUTRO\nrefNFe=Y\n"
            "[NFref006]\nxNome=nada que indique o tipo\n"
            "[NFref007]\nrefNFe=Z\n");
    // Section 006 holds no key that tells a kind and ends the list, so 007 is not read although it
    // has a refNFe. Section 005 does count, because its Tipo is present even if unknown.
    ASSERT_EQ(n->Ide.NFref.Count(), 5);
    // IE decides for the producer's reference although a CNPJ key is there too; the second section
    // has CNPJ without IE and becomes a RefNF.
    EXPECT_EQ(n->Ide.NFref[0].RefNFP.CNPJCPF, "11144477735");
    EXPECT_EQ(n->Ide.NFref[0].RefNFP.modelo, "04");
    EXPECT_EQ(n->Ide.NFref[0].RefNFP.cUF, 35);
    EXPECT_EQ(n->Ide.NFref[1].RefNF.CNPJ, "45997418000153");
    EXPECT_EQ(n->Ide.NFref[1].RefNF.modelo, 1);
    EXPECT_EQ(n->Ide.NFref[1].RefNF.nNF, 7);
    EXPECT_EQ(n->Ide.NFref[2].RefECF.modelo, TpcnECFModRef::ECFModRef2C);
    // Tipo=SAT is stored in the same field as an NF-e key.
    EXPECT_EQ(n->Ide.NFref[3].refNFe, "X");
    EXPECT_TRUE(n->Ide.NFref[4].refNFe.empty());  // an unknown kind leaves the entry empty
}

TEST(NFeIniLeitura, DownloadersInTwoOrThreeDigitsAsDigits) {
    auto n =
        Ler("[autXML01]\nCNPJ=11.222.333/0001-81\n[autXML002]\nCPF=111.444.777-35\n[autXML02]\nCPF=99999999999\n"
            "[autXML03]\nCNPJCPF=---\n");
    // For number 2 both forms exist and autXML002 wins over autXML02. The third value has no digit
    // left once the punctuation is removed, so it adds no entry.
    ASSERT_EQ(n->autXML.Count(), 2);
    EXPECT_EQ(n->autXML[0].CNPJCPF, "11222333000181");
    EXPECT_EQ(n->autXML[1].CNPJCPF, "11144477735");
}

TEST(NFeIniLeitura, AddressNumberAndComplementKeptWithoutAValue) {
    TNFe n;
    // Values set before the reading show the rule for these two fields: they are replaced only if
    // some key of the pair holds a value. nro has none and stays; Complemento=FUNDOS opens the way
    // for xCpl.
    n.Emit.EnderEmit.nro = "10";
    n.Emit.EnderEmit.xCpl = "SALA 1";
    LerArqIni(n, "[Emitente]\nnro=\nxCpl=\nComplemento=FUNDOS\nxLgr=RUA\n", kConfiguracao);
    EXPECT_EQ(n.Emit.EnderEmit.nro, "10");
    EXPECT_EQ(n.Emit.EnderEmit.xCpl, "");  // a value in the pair: the first present key, empty
    EXPECT_EQ(n.Emit.EnderEmit.xLgr, "RUA");
}

TEST(NFeIniLeitura, PlacesReadOnlyWithADocumentAndAvulsaWithItsCnpj) {
    TNFe n;
    n.Retirada.xLgr = "ANTES";
    LerArqIni(n,
              "[Retirada]\nCNPJ=\nxLgr=DEPOIS\n[Entrega]\nCPF=11144477735\nxNome=JOSE\nFone=11\n"
              "[Avulsa]\nxOrgao=SEFAZ\n",
              kConfiguracao);
    // An empty CNPJ leaves the whole section unread, so the address from before is kept.
    EXPECT_EQ(n.Retirada.xLgr, "ANTES");
    EXPECT_EQ(n.Entrega.CNPJCPF, "11144477735");
    EXPECT_EQ(n.Entrega.xNome, "JOSE");
    EXPECT_EQ(n.Entrega.fone, "11");
    // The country defaults to 1058 for a place just as for the issuer.
    EXPECT_EQ(n.Entrega.cPais, 1058);
    // The section exists but has no CNPJ, so its other keys are ignored.
    EXPECT_TRUE(n.Avulsa.xOrgao.empty());
}

TEST(NFeIniLeitura, ItemsAndTheirPresenceValues) {
    auto n =
        Ler("[Produto001]\ncProd=\nqCom=2\nvUnCom=1,5\nuTrib=\nqTrib=\n"
            "[Produto002]\nCodigo=FIM\ncProd=X\n");
    // An empty cProd is enough for an item because the key is present, while FIM in Codigo ends
    // the list even though cProd has a value.
    ASSERT_EQ(n->Det.Count(), 1);
    const TProd& p = n->Det[0].Prod;
    EXPECT_EQ(p.nItem, 1);
    EXPECT_EQ(p.uTrib, "");    // present key
    EXPECT_EQ(p.qTrib, C(2));  // an empty decimal takes the default: qCom
    // vUnTrib is not in the text and takes the commercial price, 1,5.
    EXPECT_DOUBLE_EQ(p.vUnTrib, 1.5);
    EXPECT_EQ(p.IndTot, TpcnIndicadorTotal::itSomaTotalNFe);
    // Without a code key the section makes no item, whatever else it holds.
    EXPECT_EQ(Ler("[Produto001]\nxProd=sem codigo\n")->Det.Count(), 0);
    EXPECT_EQ(Ler("[det001]\nCodigo=A\n")->Det.Count(), 1);
}

TEST(NFeIniLeitura, TaxGroupsAndTheirPresenceTests) {
    auto n =
        Ler("[Produto001]\ncProd=1\n"
            "[ICMS001]\nCSOSN=102\n"
            "[IPI001]\nCST=77\ncEnq=999\n"
            "[ISSQN001]\nValorBase=0\nvBC=5\ncMunFG=3550308\n"
            "[PISST001]\nqBCProd=3\n"
            "[PIS001]\nCST=01\nValorBase=10\nAliquota=1,65\nValor=0,17\n"
            "[Produto002]\ncProd=2\n"
            "[ICMS002]\nCST=\nCSOSN=\nvBC=9\n"
            "[COFINSST002]\nValorBase=\nQuantidade=\nvBC=5\n");
    ASSERT_EQ(n->Det.Count(), 2);
    const TImposto& a = n->Det[0].Imposto;
    EXPECT_EQ(a.ICMS.CSOSN, TpcnCSOSNIcms::csosn102);
    // Only CSOSN is in the text, so CST stays at the first value of its type.
    EXPECT_EQ(a.ICMS.CST, TpcnCSTIcms::cst00);
    // 77 is no IPI code, so the group is left unread and cEnq=999 is not taken either.
    EXPECT_EQ(a.IPI.CST, TpcnCstIpi::ipi00);
    EXPECT_TRUE(a.IPI.cEnq.empty());
    // ValorBase=0 is present and hides vBC=5: a zero is a value, not an absence.
    EXPECT_EQ(a.ISSQN.vBC, Currency{});
    // A quantity without a base is enough for the PISST group to be read.
    EXPECT_EQ(a.PISST.qBCProd, C(3));
    EXPECT_EQ(a.PIS.CST, TpcnCstPis::pis01);
    EXPECT_EQ(a.PIS.vPIS, C(0.17));
    const TImposto& b = n->Det[1].Imposto;
    // CST and CSOSN are both present but empty, so the ICMS group is skipped and vBC=9 does not
    // arrive.
    EXPECT_EQ(b.ICMS.vBC, Currency{});
    EXPECT_EQ(b.COFINSST.vBC, Currency{});  // the deciding pair is present and empty
}

TEST(NFeIniLeitura, AStrictIntegerKeyReadsAlikeWithBlanksOnEitherSide) {
    for (const char* valor : {"12", " 12", "12 ", "0x0C"}) {
        // The addition stands under an item and a declaration that have numbers of their own,
        // since the reader goes from item to declaration to addition. 0x0C is 12 in hexadecimal.
        auto n = Ler(std::string("[Produto001]\ncProd=1\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=") + valor + "\n");
        ASSERT_EQ(n->Det[0].Prod.DI[0].adi.Count(), 1) << valor;
        EXPECT_EQ(n->Det[0].Prod.DI[0].adi[0].nAdicao, 12) << "'" << valor << "'";
    }
}

TEST(NFeIniLeitura, ImportDeclarationsWithTheirAdditionsThenTheNextDeclaration) {
    auto n =
        Ler("[Produto001]\ncProd=1\n"
            "[DI001001]\nNumeroDI=A1\nDataRegistroDI=01/02/2024\ntpViaTransp=7\n"
            "[LADI001001001]\nnAdicao=1\n[adi001001002]\nNumeroAdicao=2\ncFabricante=F\n"
            "[DI001002]\nnDi=B2\n[LADI001002001]\nnAdicao=FIM\n"
            "[origComb00101]\ncUFOrig=35\n[Combustivel001]\ncProdANP=210203001\nUFCons=SP\n");
    const TProd& p = n->Det[0].Prod;
    ASSERT_EQ(p.DI.Count(), 2);
    EXPECT_EQ(p.DI[0].dDi, makeTimestamp(2024, 2, 1));
    EXPECT_EQ(p.DI[0].tpViaTransp, TpcnTipoViaTransp::tvRodoviaria);
    // LADI and adi are two names for the same numbered list, which goes on from one to the other.
    ASSERT_EQ(p.DI[0].adi.Count(), 2);
    EXPECT_EQ(p.DI[0].adi[1].nAdicao, 2);
    // nSeqAdi is not in the text; the 2 equals both the position of the addition and its number.
    EXPECT_EQ(p.DI[0].adi[1].nSeqAdi, 2);
    EXPECT_EQ(p.DI[0].adi[1].cFabricante, "F");
    // FIM as the addition's number ends the list before an entry is made.
    EXPECT_EQ(p.DI[1].adi.Count(), 0);
    EXPECT_EQ(p.comb.cProdANP, 210203001);
    EXPECT_EQ(p.comb.UFcons, "SP");
    // The origin section comes before Combustivel001 in the text and is still found: sections are
    // looked up by name, not by position.
    ASSERT_EQ(p.comb.origComb.Count(), 1);
    EXPECT_EQ(p.comb.origComb[0].cUFOrig, 35);
}

TEST(NFeIniLeitura, MedicinesBeforeLayout4AreWrittenWithoutTheirCodeAndDoNotComeBack) {
    auto nfe = std::make_unique<TNFe>();
    PreencherNFe(*nfe);
    PreencherMedicamentos(*nfe);
    // The version is lowered after the filling and before the key and the INI text are made, so
    // both see 3.10.
    nfe->infNFe.SetVersao(3.10);
    GerarChave(*nfe);
    const std::string ini = GerarNFeIni(*nfe, kConfiguracao);
    EXPECT_EQ(Valor(ini, "Medicamento001001", "cProdANVISA"), "<ausente>");
    EXPECT_NE(Valor(ini, "Medicamento001001", "nLote"), "<ausente>");
    // nLote is in the text, but without cProdANVISA the section makes no medicine.
    EXPECT_EQ(Ler(ini)->Det[0].Prod.med.Count(), 0);
}

TEST(NFeIniLeitura, ChangeFromTheLastPositiveValueOfThePayments) {
    const auto troco = [](const char* a, const char* b) {
        return Ler(std::string("[pag001]\ntPag=01\nvTroco=") + a + "\n[pag002]\ntPag=01\nvTroco=" + b + "\n")
            ->pag.vTroco;
    };
    // A later zero does not erase the change found before, and neither does the -1 below; only a
    // positive value replaces it.
    EXPECT_EQ(troco("5", "0"), C(5));
    EXPECT_EQ(troco("0", "5"), C(5));
    EXPECT_EQ(troco("3", "-1"), C(3));
    auto n = Ler("[pag001]\ntPag=03\n");
    // tBand and indPag are not in the text, so these are the reader's defaults for a payment.
    EXPECT_EQ(n->pag[0].tBand, TpcnBandeiraCartao::bcOutros);
    EXPECT_EQ(n->pag[0].indPag, TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(Ler("[pag001]\ntPag=FIM\n")->pag.Count(), 0);
}

TEST(NFeIniLeitura, PaymentsWrittenWithTheChangeInTheLastSectionOnly) {
    auto nfe = std::make_unique<TNFe>();
    PreencherNFe(*nfe);
    // Adds a second payment to the one PreencherNFe makes, so there is a section before the last
    // where vTroco must not appear.
    nfe->pag.New().vPag = C(1);
    nfe->pag.vTroco = C(2);
    GerarChave(*nfe);
    std::string ini = GerarNFeIni(*nfe, kConfiguracao);
    EXPECT_EQ(Chaves(ini, "pag002").back(), "vTroco");
    EXPECT_EQ(Valor(ini, "pag001", "vTroco"), "<ausente>");
    // The change is written inside a payment's section, so without payments there is no place for
    // it.
    nfe->pag.Clear();
    ini = GerarNFeIni(*nfe, kConfiguracao);
    EXPECT_EQ(ini.find("[pag"), std::string::npos);
    EXPECT_EQ(ini.find("vTroco"), std::string::npos);
}

TEST(NFeIniLeitura, VolumesAndSeals) {
    auto n =
        Ler("[Volume001]\nMarca=M\n[lacres001001]\nnLacre=L1\n[Lacre001001]\nnLacre=OUTRO\n[Lacre001002]\nnLacre=L2\n"
            "[Volume002]\nmarca=N\n[Lacre002001]\nnLacre=L3\n"
            "[vol003]\nesp=FIM\nqVol=abc\n"
            "[Volume004]\nxNome=nada\n[Volume005]\nesp=X\n");
    const TVolCollection& v = n->Transp.Vol;
    // Volume004 has no key of a volume and ends the list, so Volume005 is not read.
    ASSERT_EQ(v.Count(), 3);
    EXPECT_EQ(v[0].marca, "M");
    ASSERT_EQ(v[0].Lacres.Count(), 2);
    // Number 1 exists under two names and lacres001001 wins over Lacre001001; number 2 has only
    // the second name and continues the same list.
    EXPECT_EQ(v[0].Lacres[0].nLacre, "L1");
    EXPECT_EQ(v[0].Lacres[1].nLacre, "L2");
    EXPECT_EQ(v[1].marca, "N");
    EXPECT_EQ(v[1].Lacres[0].nLacre, "L3");
    // FIM is an ordinary text here and does not end the list, unlike in the product code.
    EXPECT_EQ(v[2].esp, "FIM");
    // The quantity is read leniently: abc gives 0 and no exception.
    EXPECT_EQ(v[2].qVol, 0);
}

TEST(NFeIniLeitura, BillingObservationsExportPurchaseAndTechnicalContact) {
    TNFe n;
    // Set beforehand to show that a text without the infRespTec section leaves the contact alone.
    n.infRespTec.xContato = "ANTES";
    LerArqIni(n,
              "[Duplicata001]\nValor=1\n[Duplicata002]\nnDup=002\n"
              "[obsCont001]\nxCampo=A\nxTexto=1\n[InfAdic001]\nxCampo=B\n[InfAdic002]\nCampo=C\nTexto=3\n"
              "[obsFisco001]\nCampo=D\n"
              "[exporta]\nUFSaidaPais=SP\n[compra]\nxCont=CONTRATO\n",
              kConfiguracao);
    // The first instalment has no nDup and ends the list, so the complete second one is not read.
    EXPECT_EQ(n.Cobr.Dup.Count(), 0);
    // obsCont001 wins over InfAdic001, and InfAdic002 follows it as the second entry.
    ASSERT_EQ(n.InfAdic.obsCont.Count(), 2);
    EXPECT_EQ(n.InfAdic.obsCont[0].xCampo, "A");
    EXPECT_EQ(n.InfAdic.obsCont[1].xTexto, "3");
    EXPECT_EQ(n.InfAdic.obsFisco.Count(), 1);
    EXPECT_EQ(n.exporta.UFSaidaPais, "SP");
    // UFembarq stays empty: UFSaidaPais does not fill it.
    EXPECT_EQ(n.exporta.UFembarq, "");
    EXPECT_EQ(n.compra.xCont, "CONTRATO");
    EXPECT_EQ(n.infRespTec.xContato, "ANTES");

    // The key is put in directly, so the INI writer takes this sparse model without a run of the
    // XML writer.
    n.infNFe.ID = "NFe" + ChaveValida(55, 1);
    const std::string ini = GerarNFeIni(n, kConfiguracao);
    EXPECT_EQ(Valor(ini, "Compra", "xCont"), "<ausente>");  // written only with xNEmp
    EXPECT_EQ(Valor(ini, "InfAdic001", "xCampo"), "A");
    EXPECT_EQ(Valor(ini, "infRespTec", "xContato"), "ANTES");
}

TEST(NFeIniLeitura, EscapedCharactersAndFilesInTheirEncodings) {
    // The text holds a backslash, an x and two hexadecimal digits, each group standing for a
    // Windows-1252 character: C7 is Ç, E3 is ã and 80 is €.
    auto n = Ler("[Emitente]\nxNome=A\\xC7\\xe3O\\x80\n");
    EXPECT_EQ(n->Emit.xNome, "AÇãO€");

    testsupport::TempDir pasta("nfeini");
    const auto gravar = [&](const std::string& nome, const std::string& bytes) {
        // Binary mode keeps the bytes as given; a text mode could change the line ends on Windows.
        std::ofstream(pasta.path() / nome, std::ios::binary) << bytes;
        return (pasta.path() / nome).string();
    };
    TNFe a, b, c;
    LerArqIni(a, gravar("utf8.ini", "\xEF\xBB\xBF[Emitente]\r\nxNome=JOÃO\r\n"), kConfiguracao);
    // C3 followed by the letter O is not valid UTF-8, so these bytes only make sense as
    // Windows-1252, where C3 is Ã.
    LerArqIni(b, gravar("cp1252.ini", "[Emitente]\r\nxNome=JO\xC3O\r\n"), kConfiguracao);
    LerArqIni(
        c,
        gravar("utf16.ini", std::string("\xFF\xFE[\0E\0m\0i\0t\0e\0n\0t\0e\0]\0\n\0x\0N\0o\0m\0e\0=\0J\0\xC3\0", 40)),
        kConfiguracao);
    EXPECT_EQ(a.Emit.xNome, "JOÃO");
    EXPECT_EQ(b.Emit.xNome, "JOÃO");
    EXPECT_EQ(c.Emit.xNome, "JÃ");
}

// Failures --------------------------------------------------------------------------------------

std::string Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Exception& e) { return e.what(); }
    // Shown in place of a message when nothing was thrown, so the comparison fails with a readable
    // text. Other exception types are not caught and fail the test by themselves.
    return "<nenhuma>";
}

TEST(NFeIniFalhas, ArgumentNeitherTextNorAFileName) {
    TNFe n;
    // These three are turned down before any file is looked for; an argument that passes as a file
    // name gets the message about the missing file instead.
    for (const std::string& arg : {std::string(), std::string("<xml>nome</xml>"), std::string(255, 'a')})
        EXPECT_EQ(Falha([&] { LerArqIni(n, arg, kConfiguracao); }), "String INI informada não é válida.") << arg.size();
    EXPECT_EQ(Falha([&] { LerArqIni(n, "/nao/existe.ini", kConfiguracao); }),
              "Arquivo: /nao/existe.ini não encontrado.");
}

TEST(NFeIniFalhas, ConversionErrorsStopTheReadingAndKeepWhatWasRead) {
    // The ISSQN cases show a dependency: with a base of 10 the municipality is required as a
    // strict integer, so its absence fails as an empty text. The second of them shows that the
    // MunicipioFatoGerador alias is read the same way.
    struct {
        const char* ini;
        const char* mensagem;
        int itens;
    } const casos[] = {
        {"[Identificacao]\ndhEmi=2024-03-15\n", "'2024-03-15' não é uma data e hora válida", 0},
        {"[Produto001]\ncProd=1\n[Produto002]\ncProd=2\n[rastro002001]\nnLote=L\ndFab=ontem\n",
         "'ontem' não é uma data e hora válida", 2},
        {"[Produto001]\ncProd=1\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=A\n", "'A' não é um valor inteiro válido",
         1},
        {"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=10\n", "'' não é um valor inteiro válido", 1},
        {"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=10\nMunicipioFatoGerador=x\n", "'x' não é um valor inteiro válido", 1},
        {"[forDia001]\ndia=abc\n", "'abc' não é um valor inteiro válido", 0},
        {"[Duplicata001]\nnDup=1\ndVenc=32/01/2024\n", "'32/01/2024' não é uma data e hora válida", 0},
        {"[ISSQNtot]\ndCompet=x\n", "'x' não é uma data e hora válida", 0},
    };
    for (const auto& c : casos) {
        // Declared outside the lambda, so the partly filled model outlives the exception. Nothing
        // is rolled back: when dFab=ontem fails in the second item, both items are already in Det.
        TNFe n;
        EXPECT_EQ(Falha([&] { LerArqIni(n, c.ini, kConfiguracao); }), c.mensagem) << c.ini;
        EXPECT_EQ(n.Det.Count(), c.itens) << c.ini;
    }
}

TEST(NFeIniFalhas, WriterRefusesADocumentWithoutAValidKey) {
    TNFe n;
    EXPECT_EQ(Falha([&] { GerarNFeIni(n, kConfiguracao); }), "NFe Inconsistente para gerar INI. Chave Inválida.");
    TConfiguracaoNFeIni nfce;
    // The model set here only has to change the message from NFe to NFCe; the refusal is the same.
    nfce.ModeloDF = TpcnModeloDF::moNFCe;
    n.infNFe.ID = "NFe" + ChaveValida(65, 1);
    // Moves the check digit on by one, 9 going to 0, so it remains a digit but differs from the
    // right one.
    n.infNFe.ID.back() = static_cast<char>('0' + (n.infNFe.ID.back() - '0' + 1) % 10);  // wrong check digit
    EXPECT_EQ(Falha([&] { GerarNFeIni(n, nfce); }), "NFCe Inconsistente para gerar INI. Chave Inválida.");
}

}  // namespace
