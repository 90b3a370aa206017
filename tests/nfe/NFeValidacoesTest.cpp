// The business rules of an NF-e / NFC-e: a passing model document of each model, then a table of
// changes, each giving exactly the rejections it names (by code, in check order), and the whole
// text of a failure.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

#include "ModelosNFe.h"
#include "nfe/model/NFeW.h"
#include "nfe/services/nfe/NFeValidacoes.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

// The tolerance rows need four decimals to survive this conversion: C(10.009) must pass and
// C(10.0091) must not.
Currency C(double v) { return Currency::fromDouble(v); }

// Issued at 10:20:30; the check runs a minute later.
TConfiguracaoRegrasNFe Configuracao() {
    // FormaEmissao is left at its default here. The contingency rows change it when the
    // configuration has to differ from the note, or has to follow it.
    TConfiguracaoRegrasNFe cfg;
    cfg.Ambiente = TpcnTipoAmbiente::taProducao;
    cfg.UFCodigo = 35;
    // Fixed, not read from the clock, so the rows that shift it give the same answer on any day.
    // Seven minutes back makes it 10:14:30, six minutes before issue, which is rejected with 703;
    // 10:16:30, four minutes before issue, is accepted.
    cfg.DataHoraAtual = makeTimestamp(2024, 3, 15, 10, 21, 30);
    return cfg;
}

// A PreencherNFe document that passes every rule.
std::unique_ptr<TNFe> Documento(int modelo) {
    auto nfe = std::make_unique<TNFe>();
    PreencherNFe(*nfe, modelo);
    // Must differ from the note number, 1001: a cNF equal to it is rejected with 897.
    nfe->Ide.cNF = 20240315;
    // Has to equal the sum over the items or 685 appears. The model's single item carries 1.5,
    // which is why the two-item test below raises this to 3.
    nfe->Total.ICMSTot.vTotTrib = C(1.5);
    // On model 65 a recipient marked as contributor is rejected with 789, so the model document
    // needs this before it can pass.
    if (modelo == 65) nfe->Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
    return nfe;
}

// The key of the fields, as the writer computes it.
void Chave(TNFe& nfe) {
    // The XML text is dropped; the run matters for its side effect of storing the key in
    // infNFe.ID. Any key field changed afterwards leaves the key out of step with the document.
    TNFeW w(nfe);
    w.GerarXml();
}

// Pulls the rejection codes out of the error text, keeping order and repeats, so a rule that fires
// for two items shows up twice. An empty text yields an empty list.
std::vector<std::string> Codigos(const std::string& erros) {
    std::vector<std::string> codigos;
    // The code must follow a line break, so the heading's "1001" is not taken for one, and the
    // break that ends the heading introduces the first code. A match stops at the dash and leaves
    // the next line break for the next match.
    static const std::regex linha(R"(\r\n(\d{3})-)");
    for (std::sregex_iterator it(erros.begin(), erros.end(), linha), fim; it != fim; ++it) codigos.push_back((*it)[1]);
    return codigos;
}

// One row of the table: the change to make to a fresh model document and the codes expected from
// it. Rows don't build on each other.
struct TCaso {
    const char* nome;
    int modelo;
    // May be null, for the rows that check the unchanged model. It gets the configuration as well,
    // since some rules compare the note with it.
    std::function<void(TNFe&, TConfiguracaoRegrasNFe&)> mudar;
    // Compared as a sequence, so order and repeats count. An empty list means that the document
    // must pass.
    std::vector<std::string> codigos;
    // False suits rows that need a stale key, such as nNF 1002 under a key made for 1001 (502),
    // and rows whose value must reach the rules before the writer can alter it.
    bool chaveDepois = true;  // the key is computed after the change
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TCaso.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const TCaso& c, std::ostream* os) { *os << c.nome; }

// Requires at least one item in Det. The reference points into the document, so writing through it
// changes the note under test.
TDetCollectionItem& Item(TNFe& n) { return n.Det[0]; }
TProd& Prod(TNFe& n) { return n.Det[0].Prod; }

// Values that a rule compares with each other are changed together, so that a row draws the codes
// it is about and no side effects. A new row should do the same, or list the extra codes in the
// order the checks run.
const TCaso kCasos[] = {
    {"PassaNFe", 55, nullptr, {}},
    {"PassaNFCe", 65, nullptr, {}},
    // Block 1.
    {"Versao", 55, [](TNFe& n, auto&) { n.infNFe.SetVersao(3.0); }, {"701", "768"}},
    {"ChaveDeOutrosCampos", 55, [](TNFe& n, auto&) { n.Ide.nNF = 1002; }, {"502"}, false},
    {"CodigoNumerico", 55, [](TNFe& n, auto&) { n.Ide.cNF = 1001; }, {"897"}},
    {"UFAutorizadora", 55, [](TNFe&, TConfiguracaoRegrasNFe& c) { c.UFCodigo = 33; }, {"226"}},
    {"EmissaoNoFuturo", 55, [](TNFe&, TConfiguracaoRegrasNFe& c) { c.DataHoraAtual -= std::chrono::minutes{7}; }, {"703"}},
    {"EmissaoQuatroMinutosAFrente", 55,
     [](TNFe&, TConfiguracaoRegrasNFe& c) { c.DataHoraAtual = makeTimestamp(2024, 3, 15, 10, 16, 30); }, {}},
    {"EmissaoAtrasada", 55, [](TNFe&, TConfiguracaoRegrasNFe& c) { c.DataHoraAtual += std::chrono::days{31}; },
     {"228", "505"}},
    {"DigitoDaChave", 55, [](TNFe& n, auto&) { n.infNFe.ID.back() = n.infNFe.ID.back() == '0' ? '1' : '0'; },
     {"253"}, false},
    {"MunicipioDoFato", 55, [](TNFe& n, auto&) { n.Ide.cMunFG = 3550309; }, {"270"}},
    {"MunicipioDoFatoDeOutraUF", 55, [](TNFe& n, auto&) { n.Ide.cMunFG = 3304557; }, {"271"}},
    {"SCANSemContingencia", 55, [](TNFe& n, auto&) { n.Ide.tpEmis = TpcnTipoEmissao::teSVCAN;
                                                     // Only the note moves to SVC here while the
                                                     // configuration stays as it was, and that
                                                     // disagreement gives 570. ContingenciaSCAN and
                                                     // ContingenciaSVC cover the opposite case.
                                                     n.Ide.xJust = "SEFAZ FORA"; }, {"570"}},
    {"ContingenciaSCAN", 55,
     [](TNFe&, TConfiguracaoRegrasNFe& c) { c.FormaEmissao = TpcnTipoEmissao::teSCAN; }, {"571"}},
    {"ContingenciaSVC", 55,
     [](TNFe&, TConfiguracaoRegrasNFe& c) { c.FormaEmissao = TpcnTipoEmissao::teSVCRS; }, {"713"}},
    {"Ambiente", 55, [](TNFe&, TConfiguracaoRegrasNFe& c) { c.Ambiente = TpcnTipoAmbiente::taHomologacao; }, {"252"}},
    {"AvulsaEmContingencia", 55, [](TNFe& n, auto&) {
         n.Ide.procEmi = TpcnProcessoEmissao::peAvulsaFisco;
         n.Ide.tpEmis = TpcnTipoEmissao::teFSDA;
         n.Ide.xJust = "SEFAZ FORA DO AR";
         // Earlier than the issue at 10:20:30 and on the same day, so the contingency start is
         // neither in the future (558) nor too old (569), and 370 stands alone.
         n.Ide.dhCont = makeTimestamp(2024, 3, 15, 9);
     }, {"370"}},
    {"JustificativaEmNormal", 55, [](TNFe& n, auto&) { n.Ide.xJust = "X"; }, {"556"}},
    {"ContingenciaSemJustificativa", 55, [](TNFe& n, auto&) {
         n.Ide.tpEmis = TpcnTipoEmissao::teContingencia;
         // The start time is valid, which leaves the absent xJust as the only thing to reject.
         n.Ide.dhCont = makeTimestamp(2024, 3, 15, 9);
     }, {"557"}},
    {"ContingenciaNoFuturo", 55, [](TNFe& n, auto&) {
         n.Ide.tpEmis = TpcnTipoEmissao::teFSDA;
         n.Ide.xJust = "SEFAZ FORA DO AR";
         // Midnight of the 16th lies after the check time, 10:21:30 on the 15th.
         n.Ide.dhCont = makeTimestamp(2024, 3, 16);
     }, {"558"}},
    {"ContingenciaAntiga", 55, [](TNFe& n, auto&) {
         n.Ide.tpEmis = TpcnTipoEmissao::teFSDA;
         n.Ide.xJust = "SEFAZ FORA DO AR";
         // 74 days before the issue date.
         n.Ide.dhCont = makeTimestamp(2024, 1, 1);
     }, {"569"}},
    {"CNPJEmitente", 55, [](TNFe& n, auto&) { n.Emit.CNPJCPF = "11222333000182"; }, {"253", "207"}},
    {"MunicipioEmitente", 55, [](TNFe& n, auto&) { n.Emit.EnderEmit.cMun = 3550309; }, {"272"}},
    {"MunicipioEmitenteDeOutraUF", 55, [](TNFe& n, auto&) { n.Emit.EnderEmit.UF = "RJ"; n.Emit.IE = "ISENTO"; },
     {"271", "273"}},
    {"SemIE", 55, [](TNFe& n, auto&) { n.Emit.IE = ""; }, {"229", "209"}},
    {"IEInvalida", 55, [](TNFe& n, auto&) { n.Emit.IE = "110042490115"; }, {"209"}},
    {"CNPJDestinatario", 55, [](TNFe& n, auto&) { n.Dest.CNPJCPF = "45997418000154"; }, {"208"}},
    {"RetiradaNoExterior", 55, [](TNFe& n, auto&) {
         // 3550308 is a good code for SP but does not belong to "EX", so the municipality is
         // rejected (277) on top of the pickup place abroad (513).
         n.Retirada.CNPJCPF = kCNPJDestinatario, n.Retirada.UF = "EX", n.Retirada.cMun = 3550308;
     }, {"513", "277"}},
    {"RetiradaMunicipio", 55, [](TNFe& n, auto&) {
         // This is 3550308 with its check digit altered. The leading 35 still agrees with SP, so
         // 276 comes without 277.
         n.Retirada.UF = "SP", n.Retirada.xMun = "SAO PAULO", n.Retirada.cMun = 3550309;
     }, {"276"}},
    {"EntregaNoExterior", 55, [](TNFe& n, auto&) { n.Entrega.UF = "EX", n.Entrega.cMun = 9999999; },
     {}},
    {"EntregaOutraUF", 55, [](TNFe& n, auto&) { n.Entrega.UF = "RJ", n.Entrega.cMun = 3550308; }, {"279"}},
    {"EntregaMunicipio", 55, [](TNFe& n, auto&) { n.Entrega.UF = "SP", n.Entrega.xMun = "X", n.Entrega.cMun = 1; },
     {"278", "279"}},
    {"EntregaNoExteriorComMunicipio", 55, [](TNFe& n, auto&) { n.Entrega.UF = "EX", n.Entrega.cMun = 3550308; },
     {"515", "279"}},
    {"Transportador", 55, [](TNFe& n, auto&) {
         n.Transp.Transporta.CNPJCPF = "45997418000154";
         n.Transp.Transporta.IE = "110042490114";
     }, {"542", "559", "544"}},
    {"TransportadorCPF", 55, [](TNFe& n, auto&) { n.Transp.Transporta.CNPJCPF = "111.444.777-36"; }, {"543"}},
    // Block 2.
    {"NFCeAtrasada", 65,
     [](TNFe&, TConfiguracaoRegrasNFe& c) { c.DataHoraAtual = makeTimestamp(2024, 3, 15, 10, 26, 30); }, {"704"}},
    {"NFCeQuatroMinutos", 65,
     [](TNFe&, TConfiguracaoRegrasNFe& c) { c.DataHoraAtual = makeTimestamp(2024, 3, 15, 10, 24, 30); }, {}},
    {"NFCeComSaida", 65, [](TNFe& n, auto&) { n.Ide.dSaiEnt = n.Ide.dEmi; }, {"705"}},
    {"NFCeEntrada", 65, [](TNFe& n, auto&) { n.Ide.tpNF = TpcnTipoNFe::tnEntrada; }, {"706"}},
    {"NFCeInterestadual", 65, [](TNFe& n, auto&) { n.Ide.idDest = TpcnDestinoOperacao::doInterestadual; }, {"707"}},
    {"NFCeDANFE", 65, [](TNFe& n, auto&) { n.Ide.tpImp = TpcnTipoImpressao::tiRetrato; }, {"709"}},
    {"NFCeOffLineEmSP", 65, [](TNFe& n, auto&) {
         n.Ide.tpEmis = TpcnTipoEmissao::teOffLine;
         n.Ide.xJust = "SEM INTERNET NA LOJA";
         // Starting the contingency at the moment of issue keeps the date rules quiet, so that 712
         // comes alone.
         n.Ide.dhCont = n.Ide.dEmi;
     }, {"712"}},
    {"NFCeSCAN", 65, [](TNFe& n, TConfiguracaoRegrasNFe& c) {
         n.Ide.tpEmis = TpcnTipoEmissao::teSCAN;
         // Set along with the note so that the two agree, leaving the use of SCAN by model 65 as
         // the thing rejected.
         c.FormaEmissao = TpcnTipoEmissao::teSCAN;
     }, {"782"}},
    {"NFCeSVC", 65, [](TNFe& n, TConfiguracaoRegrasNFe& c) {
         n.Ide.tpEmis = TpcnTipoEmissao::teSVCAN;
         c.FormaEmissao = TpcnTipoEmissao::teSVCAN;
     }, {"783"}},
    {"NFCeFinalidade", 65, [](TNFe& n, auto&) { n.Ide.finNFe = TpcnFinalidadeNFe::fnAjuste; }, {"715"}},
    {"NFCeConsumidor", 65, [](TNFe& n, auto&) { n.Ide.indFinal = TpcnConsumidorFinal::cfNao; }, {"716"}},
    {"NFCeNaoPresencial", 65, [](TNFe& n, auto&) { n.Ide.indPres = TpcnPresencaComprador::pcInternet; }, {"717"}},
    {"NFCeDomicilioSemDados", 65, [](TNFe& n, auto&) { n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio; },
     {"787", "786"}},
    // The list of states that forbid home delivery holds only a placeholder.
    {"NFCeDomicilioProibido", 65, [](TNFe& n, auto&) {
         n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio;
         // No state has this code, so the municipality rules (271, 273) and the IE rule (209) also
         // fail, ahead of the 785 this row is after.
         n.Emit.EnderEmit.UF = "xx";
         // The delivery street and the carrier are filled in because home delivery without them is
         // rejected with 787 and 786, as the row NFCeDomicilioSemDados shows.
         n.Entrega.xLgr = "RUA";
         n.Transp.Transporta.CNPJCPF = kCNPJDestinatario, n.Transp.Transporta.xNome = "T";
     }, {"271", "273", "209", "785"}},
    {"NFCeReferencia", 65, [](TNFe& n, auto&) { n.Ide.NFref.New().refNFe = ChaveValida(65, 1); }, {"708"}},
    {"NFCeIEST", 65, [](TNFe& n, auto&) { n.Emit.IEST = "123"; }, {"718"}},
    {"NFCeContribuinte", 65, [](TNFe& n, auto&) {
         n.Dest.indIEDest = TpcnindIEDest::inContribuinte;
         n.Dest.IE = "110042490114";
         n.Dest.ISUF = "123";
     }, {"789", "729", "730"}},
    {"NFCeFrete", 65, [](TNFe& n, auto&) {
         n.Transp.modFrete = TpcnModalidadeFrete::mfContaEmitente;
         n.Transp.Transporta.xNome = "T";
         n.Transp.retTransp.CFOP = "5352";
         n.Transp.veicTransp.placa = "ABC1234";
         // An entry with no data is enough: the rule looks at whether the list has entries, not at
         // what they hold.
         n.Transp.Reboque.New();
         n.Transp.vagao = "V";
         n.Transp.balsa = "B";
     }, {"753", "754", "755", "756", "757", "758", "759"}},
    {"NFCeCobranca", 65, [](TNFe& n, auto&) {
         n.Cobr.Dup.New();
         // One change with two effects: 769 for the missing payments and, later in the check
         // order, 865 because nothing paid is less than the note's total. That is why four changes
         // give five codes.
         n.pag.Clear();
         n.compra.xPed = "P";
         n.cana.safra = "S";
     }, {"760", "769", "762", "763", "865"}},
    // Block 3.
    {"SaidaMuitoDepois", 55, [](TNFe& n, auto&) { n.Ide.dSaiEnt = makeTimestamp(2024, 4, 20); }, {"504"}},
    {"SaidaAntesDaEmissao", 55, [](TNFe& n, auto&) { n.Ide.dSaiEnt = makeTimestamp(2024, 3, 15, 9); }, {"506"}},
    {"NFeComDANFEDeNFCe", 55, [](TNFe& n, auto&) { n.Ide.tpImp = TpcnTipoImpressao::tiNFCe; }, {"710"}},
    {"NFeOffLine", 55, [](TNFe& n, auto&) {
         n.Ide.tpEmis = TpcnTipoEmissao::teOffLine;
         n.Ide.xJust = "SEM INTERNET NA LOJA";
         n.Ide.dhCont = n.Ide.dEmi;
     }, {"711"}},
    {"ComplementarSemReferencia", 55, [](TNFe& n, auto&) { n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar; }, {"254"}},
    {"ComplementarDuasReferencias", 55, [](TNFe& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
         n.Ide.NFref.New().refNFe = ChaveValida(55, 1);
         // Two references are one too many for a complementary note, and none at all is 254.
         n.Ide.NFref.New().refNFe = ChaveValida(55, 2);
     }, {"255"}},
    {"ComplementarDeOutroEmitente", 55, [](TNFe& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
         TRefNF& r = n.Ide.NFref.New().RefNF;
         // The CNPJ is not the issuer's (269), and state 33 is not the issuer's 35 (678).
         r.CNPJ = kCNPJDestinatario, r.nNF = 1, r.cUF = 33;
     }, {"269", "678"}},
    {"DevolucaoSemReferencia", 55, [](TNFe& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnDevolucao;
         // A return note rejects other forms of payment with 871, so this leaves the missing
         // reference as the only failure.
         n.pag[0].tPag = TpcnFormaPagamento::fpSemPagamento;
     }, {"321"}},
    {"NFeEntregaDomicilio", 55, [](TNFe& n, auto&) { n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio; },
     {"794"}},
    {"CPFDestinatario", 55, [](TNFe& n, auto&) { n.Dest.CNPJCPF = "11144477736"; }, {"237"}},
    {"InterestadualSemDocumento", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
         n.Dest.CNPJCPF = "";
         // The state and the municipality code move together: 3304557 belongs to RJ. A recipient
         // left in the issuer's state would not fit an interstate sale.
         n.Dest.EnderDest.UF = "RJ", n.Dest.EnderDest.cMun = 3304557;
     }, {"721"}},
    {"EstrangeiroNaoConsumidor", 55, [](TNFe& n, auto&) { n.Dest.idEstrangeiro = "ABC"; }, {"723"}},
    {"DestinatarioSemNomeEEndereco", 55, [](TNFe& n, auto&) { n.Dest.xNome = " ", n.Dest.EnderDest.xLgr = ""; },
     {"724", "726"}},
    {"ExteriorComMunicipio", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doExterior;
         n.Dest.EnderDest.UF = "EX", n.Dest.EnderDest.cMun = 3550308;
         // A contributor abroad is rejected with 790, as in ExteriorNoBrasil, so the indicator has
         // to change for 509 to come alone.
         n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
     }, {"509"}},
    {"ExteriorSemMunicipio", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doExterior;
         // 9999999 is the municipality code accepted with "EX"; a Brazilian code there gives 509.
         n.Dest.EnderDest.UF = "EX", n.Dest.EnderDest.cMun = 9999999;
         n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
     }, {}},
    {"ExteriorNoBrasil", 55, [](TNFe& n, auto&) { n.Ide.idDest = TpcnDestinoOperacao::doExterior; }, {"727", "790"}},
    {"InterestadualParaEX", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
         n.Dest.EnderDest.UF = "EX", n.Dest.EnderDest.cMun = 9999999;
     }, {"771"}},
    {"InternaParaOutraUF", 55, [](TNFe& n, auto&) {
         n.Dest.EnderDest.UF = "RJ", n.Dest.EnderDest.cMun = 3304557;
         n.Ide.indPres = TpcnPresencaComprador::pcInternet;
     }, {"773"}},
    {"NFeSemPagamentos", 55, [](TNFe& n, auto&) { n.pag.Clear(); }, {"769", "865"}},
    {"NFe310ComPagamentos", 55, [](TNFe& n, auto&) { n.infNFe.SetVersao(3.10); }, {"768"}},
    {"ForaDoEstabelecimento", 55,
     [](TNFe& n, auto&) { n.Ide.indPres = TpcnPresencaComprador::pcPresencialForaEstabelecimento; }, {"864"}},
    {"InterestadualComVeiculo", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
         n.Dest.EnderDest.UF = "RJ", n.Dest.EnderDest.cMun = 3304557;
         n.Transp.veicTransp.placa = "ABC1234";
         // The vehicle and the trailer together produce a single 868, not one each.
         n.Transp.Reboque.New().placa = "DEF1234";
     }, {"868"}},
    {"Fatura", 55, [](TNFe& n, auto&) {
         // The discount of 11 exceeds the original 10 (895), and 10 - 11 = -1 is not the net value
         // of 0 (896).
         n.Cobr.Fat.vOrig = C(10), n.Cobr.Fat.vDesc = C(11), n.Cobr.Fat.vLiq = C(0);
     }, {"895", "896"}},
    {"ParcelaAntesDaEmissao", 55, [](TNFe& n, auto&) {
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = C(10);
         TDupCollectionItem& d = n.Cobr.Dup.New();
         // A due date one day before issue draws both codes. The amount equals vLiq, so the sum
         // rule (872) stays quiet.
         d.nDup = "001", d.dVenc = makeTimestamp(2024, 3, 14), d.vDup = C(10);
     }, {"894", "867"}},
    {"Parcelas", 55, [](TNFe& n, auto&) {
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = C(10);
         TDupCollectionItem& a = n.Cobr.Dup.New();
         a.nDup = "001", a.dVenc = makeTimestamp(2024, 4, 15), a.vDup = C(4);
         TDupCollectionItem& b = n.Cobr.Dup.New();
         // Three faults in one parcel: no number (857), a due date of 1 April after a parcel due
         // on 15 April (867), and a sum of 4 + 4 = 8 against a net value of 10 (872).
         b.dVenc = makeTimestamp(2024, 4, 1), b.vDup = C(4);
     }, {"857", "867", "872"}},
    {"ParcelasNoDiaDaEmissao", 55, [](TNFe& n, auto&) {
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = C(10);
         TDupCollectionItem& a = n.Cobr.Dup.New();
         // The due date carries no time of day while the note is issued at 10:20:30, so this row
         // passes only if the rule compares days and ignores the time.
         a.nDup = "001", a.dVenc = makeTimestamp(2024, 3, 15), a.vDup = C(10);
     }, {}},
    // Block 4.
    {"Leitores", 55, [](TNFe& n, auto&) {
         // Readers are judged one by one: the blank document and the bad CPF give 325 each, the
         // bad CNPJ gives 323, and the last one passes.
         n.autXML.New().CNPJCPF = "";
         n.autXML.New().CNPJCPF = "11144477736";
         n.autXML.New().CNPJCPF = "45997418000154";
         n.autXML.New().CNPJCPF = kCNPJDestinatario;
     }, {"325", "325", "323"}},
    // Block 5.
    {"NCMIncompleto", 55, [](TNFe& n, auto&) { Prod(n).NCM = "2106"; }, {"777"}},
    {"NCMDeZeros", 55, [](TNFe& n, auto&) { Prod(n).NCM = "00000000"; }, {"793"}},
    {"NCMDoCapituloReservado", 65, [](TNFe& n, auto&) { Prod(n).NCM = "77010000"; }, {"793"}},
    {"NCMSemPosicao", 55, [](TNFe& n, auto&) { Prod(n).NCM = "10001000"; }, {"778"}},
    {"ExportacaoEmVendaInterna", 55, [](TNFe& n, auto&) {
         n.exporta.UFSaidaPais = "SP", n.exporta.xLocExporta = "PORTO DE SANTOS";
     }, {"356"}},
    {"NCMDeServico", 55, [](TNFe& n, auto&) { Prod(n).NCM = "00"; },
     {"564", "610"}},  // a service item adds no vProd to the goods total
    {"NFCeItemCSOSNeCST", 65, [](TNFe& n, auto&) {
         // CSOSN and CST are both set so that one row reaches both checks.
         Item(n).Imposto.ICMS.CSOSN = TpcnCSOSNIcms::csosn101;
         Item(n).Imposto.ICMS.CST = TpcnCSTIcms::cst51;
     }, {"383", "766", "740"}},
    {"NFCeCFOP510", 65, [](TNFe& n, auto&) { Prod(n).CFOP = "510"; }, {}},
    {"NFCeCFOP5405", 65, [](TNFe& n, auto&) { Prod(n).CFOP = "5405"; }, {}},
    {"NFCeCFOP6102", 65, [](TNFe& n, auto&) { Prod(n).CFOP = "6102"; }, {"725"}},
    {"NFCeCFOPVazio", 65, [](TNFe& n, auto&) { Prod(n).CFOP = ""; }, {"725"}},
    {"NFCeGruposDoItem", 65, [](TNFe& n, auto&) {
         TProd& p = Prod(n);
         p.veicProd.chassi = "9BW";
         p.med.New();
         p.arma.New();
         p.nRECOPI = "1";
         Item(n).Imposto.IPI.cEnq = "999";
         // One filled field makes a tax group count as present: the IOF alone for II, a rate alone
         // for PISST, a quantity alone for COFINSST.
         Item(n).Imposto.II.vIOF = C(1);
         Item(n).Imposto.PISST.pPis = C(1);
         Item(n).Imposto.COFINSST.qBCProd = C(1);
     }, {"736", "737", "738", "348", "742", "743", "746", "749"}},
    {"NFCePartilha", 65, [](TNFe& n, auto&) { Item(n).Imposto.ICMS.CST = TpcnCSTIcms::cstPart10; }, {"741"}},
    {"NFCeItemForaDoTotal", 65, [](TNFe& n, auto&) { Prod(n).IndTot = TpcnIndicadorTotal::itNaoSomaTotalNFe; },
     {"774", "564", "610", "685"}},  // nor does it add to any sum
    {"GLPSemPartida", 55, [](TNFe& n, auto&) {
         TComb& c = Prod(n).comb;
         // The percentages add up to 100 (60 + 40) and the unit is "kg", so only the missing vPart
         // is left to reject. The next row turns this around: vPart is filled, but 60 alone is not
         // 100 and the unit stays unchanged.
         c.cProdANP = 210203001, c.pGLP = C(60), c.pGNn = C(40);
         Prod(n).uTrib = "kg";
     }, {"856"}},
    {"GLPPercentuais", 55, [](TNFe& n, auto&) {
         TComb& c = Prod(n).comb;
         c.cProdANP = 210203001, c.pGLP = C(60), c.vPart = C(1);
     }, {"854", "855"}},
    {"PercentuaisForaDoGLP", 55, [](TNFe& n, auto&) { Prod(n).comb.pGNi = C(1); }, {"461"}},
    {"ValoresDoProduto", 55, [](TNFe& n, auto&) { Prod(n).vUnCom = 5.01; Prod(n).vUnTrib = 4.99; }, {"629", "630"}},
    {"ValoresDoProdutoNaTolerancia", 55, [](TNFe& n, auto&) { Prod(n).vUnCom = 5.005; }, {}},
    {"ValorDoICMS", 55, [](TNFe& n, auto&) {
         TICMS& i = Item(n).Imposto.ICMS;
         // 18% of 10 is 1.80, and 1.82 is 0.02 away from it, too far to be accepted.
         i.vBC = C(10), i.pICMS = C(18), i.vICMS = C(1.82);
         // The totals repeat the item's values; otherwise 531 and 532 would join the 528.
         n.Total.ICMSTot.vBC = C(10), n.Total.ICMSTot.vICMS = C(1.82);
     }, {"528"}},
    {"Suframa", 55, [](TNFe& n, auto&) { Item(n).Imposto.ICMS.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiSuframa; },
     {"625"}},
    {"ISSQNSemIM", 55, [](TNFe& n, auto&) { Item(n).Imposto.ISSQN.cMunFG = 3550309; }, {"530", "287"}},
    {"GTINs", 55, [](TNFe& n, auto&) { Prod(n).cEAN = "7891000315508"; Prod(n).cEANTrib = "0201234567896"; },
     {"611", "612", "884"}},
    {"GTINsDeCirculacaoRestrita", 55, [](TNFe& n, auto&) { Prod(n).cEAN = Prod(n).cEANTrib = "0201234567899"; },
     {"882", "884"}},
    {"GTINSemTributavel", 55, [](TNFe& n, auto&) { Prod(n).cEANTrib = "SEM GTIN"; }, {"885"}},
    {"TributavelSemGTIN", 55, [](TNFe& n, auto&) { Prod(n).cEAN = "SEM GTIN"; }, {"886"}},
        // After the key: the writer would write a blank GTIN as "SEM GTIN".
    {"SemGTIN", 55, [](TNFe& n, auto&) { Prod(n).cEAN = " "; Prod(n).cEANTrib = ""; }, {"889"}, false},
    {"Escala", 55, [](TNFe& n, auto&) { Prod(n).indEscala = TpcnIndEscala::ieNaoRelevante; }, {"879"}},
    {"CNPJFabricante", 55, [](TNFe& n, auto&) { Prod(n).CNPJFab = "00000000000000"; }, {"489"}},
    {"Rastro", 55, [](TNFe& n, auto&) {
         TRastroCollectionItem& r = Prod(n).rastro.New();
         // Made on the 16th, a day after the issue (877), and expiring before it was made (870).
         r.nLote = "L", r.dFab = makeTimestamp(2024, 3, 16), r.dVal = makeTimestamp(2024, 3, 1);
         // This lot has no expiry date, which counts as earlier than its manufacture and gives the
         // second 870.
         Prod(n).rastro.New().dFab = makeTimestamp(2024, 3, 1);
     }, {"877", "870", "870"}},
    {"MedicamentoSemRastro", 55, [](TNFe& n, auto&) { Prod(n).med.New().cProdANVISA = "1234567890123"; }, {"873"}},
    {"MedicamentoPelaInternet", 55, [](TNFe& n, auto&) {
         Prod(n).med.New().cProdANVISA = "1234567890123";
         // A medicine without a lot is normally rejected with 873, as the row above shows. A sale
         // over the internet lifts that demand, and so does CFOP 5922 in the next row.
         n.Ide.indPres = TpcnPresencaComprador::pcInternet;
     }, {}},
    {"MedicamentoCFOP5922", 55, [](TNFe& n, auto&) {
         Prod(n).med.New().cProdANVISA = "1234567890123";
         Prod(n).CFOP = "5922";
     }, {}},
    // Block 6.
    {"InterestadualNaMesmaUF", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
         n.Entrega.UF = "SP";
     }, {"772"}},
    {"InterestadualComUFDeConsumo", 55, [](TNFe& n, auto&) {
         n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
         n.Entrega.UF = "SP";
         // A fuel consumed in another state makes the interstate sale acceptable although delivery
         // is in SP; without this line the row would give 772.
         Prod(n).comb.UFcons = "RJ";
     }, {}},
    {"Totais", 55, [](TNFe& n, auto&) {
         TICMSTot& t = n.Total.ICMSTot;
         // A raw value of 1 is the smallest amount Currency holds, so this shows that vBC is
         // compared without the tolerance given to vProd.
         t.vBC = Currency::fromRaw(1), t.vICMS = t.vICMSDeson = t.vBCST = t.vST = C(1);
         t.vFrete = t.vSeg = t.vDesc = t.vII = t.vIPI = t.vPIS = t.vCOFINS = t.vOutro = C(1);
         // vTotTrib becomes 2 against the items' 1.5 (685). vNF is untouched and 610 is not
         // expected, so the note's total is not rebuilt from these altered totals.
         t.vFCP = t.vFCPST = t.vFCPSTRet = t.vIPIDevol = t.vTotTrib = C(2);
         n.Total.ISSQNtot.vPIS = n.Total.ISSQNtot.vCOFINS = C(1);
     }, {"531", "532", "795", "533", "534", "535", "536", "537", "601", "538", "602", "603", "604", "608", "609", "861",
         "862", "859", "863", "685"}},
    {"TotaisDaNFCe", 65, [](TNFe& n, auto&) {
         // On model 55 the same three totals, when they differ from the items, give 862, 859 and
         // 863; on model 65 they are accepted.
         n.Total.ICMSTot.vFCPST = n.Total.ICMSTot.vFCPSTRet = n.Total.ICMSTot.vIPIDevol = C(1);
     }, {}},
    {"ProdutosNaTolerancia", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vProd = C(10.009); }, {}},
    {"ProdutosForaDaTolerancia", 55, [](TNFe& n, auto&) { n.Total.ICMSTot.vProd = C(10.0091); }, {"564"}},
    {"TotalDaNota", 55, [](TNFe& n, auto&) {
         n.Total.ICMSTot.vNF = C(11);
         // The payment follows the new total, or 865 would appear as well.
         n.pag[0].vPag = C(11);
     }, {"610"}},
    {"TotalComDesonerado", 55, [](TNFe& n, auto&) {
         Item(n).Imposto.ICMS.vICMSDeson = C(1);
         // Matches the item, which keeps 795 away. vNF stays at 10, so a total that does not
         // deduct the relieved ICMS has to be accepted.
         n.Total.ICMSTot.vICMSDeson = C(1);
     }, {}},
    {"TotalDeImportacao", 55, [](TNFe& n, auto&) {
         Prod(n).CFOP = "3102";
         // The same 11 gives 610 in TotalDaNota; here the import CFOP lets the difference through.
         n.Total.ICMSTot.vNF = C(11);
         n.pag[0].vPag = C(11);
     }, {}},
    // Block 7.
    {"NFCe310Pagamentos", 65, [](TNFe& n, auto&) {
         n.infNFe.SetVersao(3.10);
         // In version 3.10 a payment below the total adds no 865.
         n.pag[0].vPag = C(9);
         n.pag[0].tPag = TpcnFormaPagamento::fpSemPagamento;
     }, {"767"}},
    {"NFCeSemPagamento", 65, [](TNFe& n, auto&) {
         n.pag[0].tPag = TpcnFormaPagamento::fpSemPagamento;
         // Two entries without payment still give one 899, while 871 below is given per entry.
         n.pag.New().tPag = TpcnFormaPagamento::fpSemPagamento;
     }, {"899"}},
    {"NFCePagamentoMenor", 65, [](TNFe& n, auto&) { n.pag[0].vPag = C(9); }, {"865"}},
    {"NFePagamentoMenor", 55, [](TNFe& n, auto&) { n.pag[0].vPag = C(9); }, {"865"}},
    {"NFeSemPagamentoDeclarado", 55, [](TNFe& n, auto&) {
         // Paying 0 of 10 passes on model 55 once the form says that there is no payment.
         n.pag[0].tPag = TpcnFormaPagamento::fpSemPagamento, n.pag[0].vPag = C(0);
     }, {}},
    {"SemTroco", 55, [](TNFe& n, auto&) { n.pag[0].vPag = C(12); }, {"866"}},
    {"TrocoIncorreto", 55, [](TNFe& n, auto&) { n.pag[0].vPag = C(12); n.pag.vTroco = C(1); }, {"869"}},
    {"TrocoCerto", 55, [](TNFe& n, auto&) { n.pag[0].vPag = C(12); n.pag.vTroco = C(2); }, {}},
    {"DevolucaoComPagamentos", 55, [](TNFe& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnDevolucao;
         n.Ide.NFref.New().refNFe = ChaveValida(55, 1);
         // The model's own payment and this one are each rejected, hence the repeated 871. The
         // reference above keeps 321 out.
         n.pag.New().tPag = TpcnFormaPagamento::fpDinheiro;
     }, {"871", "871"}},
    {"AjusteSemConferencia", 55, [](TNFe& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnAjuste;
         // 1 paid of 10 passes: the payment total is not checked on an adjustment note.
         n.pag[0].vPag = C(1);
     }, {}},
};

// Holds no state; it only hands each row to the test body.
class NFeRegras : public ::testing::TestWithParam<TCaso> {};

// Builds the document, changes it and computes its key, in the order the row asks for, then runs
// the rules once and compares both the codes and the result with the row.
TEST_P(NFeRegras, GivesExactlyTheNamedRejections) {
    const TCaso& c = GetParam();
    auto nfe = Documento(c.modelo);
    TConfiguracaoRegrasNFe cfg = Configuracao();
    if (!c.chaveDepois) Chave(*nfe);
    // Calling an empty std::function throws, so rows without a change are skipped here.
    if (c.mudar) c.mudar(*nfe, cfg);
    if (c.chaveDepois) Chave(*nfe);
    // Starts with text in it so that a passing check has to clear it; an empty start would hide a
    // function that leaves it alone.
    std::string erros = "não tocado";
    const bool ok = ValidarRegrasdeNegocios(*nfe, cfg, erros);
    EXPECT_EQ(Codigos(erros), c.codigos) << erros;
    EXPECT_EQ(ok, c.codigos.empty());
    if (ok) { EXPECT_EQ(erros, ""); }
}

// The row names become test names, so each must be unique and made only of ASCII letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, NFeRegras, ::testing::ValuesIn(kCasos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// The table compares codes only. This pins the rest of the text: the heading with the note number,
// the messages, the item suffix and the line breaks.
TEST(NFeRegrasTexto, WholeTextOfAFailure) {
    auto nfe = Documento(55);
    nfe->Dest.xNome = "";
    Chave(*nfe);
    std::string erros;
    EXPECT_FALSE(ValidarRegrasdeNegocios(*nfe, Configuracao(), erros));
    EXPECT_EQ(erros,
              "Erro(s) nas Regras de negócios da nota: 1001\r\n724-Rejeição: NF-e sem o nome do destinatário\r\n");

    nfe = Documento(55);
    Prod(*nfe).NCM = "";
    AdicionarItem(*nfe).Prod.NCM = "123";
    // Two items of 10 each make 20, and the payment moves with the total so that only the NCM rule
    // fails.
    nfe->Total.ICMSTot.vProd = nfe->Total.ICMSTot.vNF = nfe->pag[0].vPag = C(20);
    nfe->Total.ICMSTot.vTotTrib = C(3);
    Chave(*nfe);
    // erros still holds the first failure here, so the comparison below also demands that the text
    // be replaced, not appended to.
    EXPECT_FALSE(ValidarRegrasdeNegocios(*nfe, Configuracao(), erros));
    EXPECT_EQ(erros,
              "Erro(s) nas Regras de negócios da nota: 1001\r\n"
              "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]\r\n"
              "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 2]\r\n");
}

TEST(NFeRegrasTexto, KeyOfTheFields) {
    auto nfe = Documento(55);
    EXPECT_FALSE(ConferirChaveComCampos(*nfe));  // no key yet
    Chave(*nfe);
    EXPECT_TRUE(ConferirChaveComCampos(*nfe));
    // Moves the last digit to a different one whatever its value was. The loop below goes on with
    // this altered key, which still matches the fields.
    nfe->infNFe.ID.back() = nfe->infNFe.ID.back() == '0' ? '1' : '0';
    EXPECT_TRUE(ConferirChaveComCampos(*nfe));  // the check digit is not compared
    // Takes the fields that make up the key one at a time. The two dates change only the year and
    // only the month of the issue.
    for (const auto& mudar : std::vector<std::function<void(TNFe&)>>{
             [](TNFe& n) { n.Ide.serie = 2; }, [](TNFe& n) { n.Ide.cUF = 33; },
             [](TNFe& n) { n.Ide.dEmi = makeTimestamp(2025, 3, 15); },
             [](TNFe& n) { n.Ide.dEmi = makeTimestamp(2024, 4, 1); },
             [](TNFe& n) { n.Emit.CNPJCPF = kCNPJDestinatario; }, [](TNFe& n) { n.Ide.modelo = 65; },
             [](TNFe& n) { n.Ide.nNF = 1; }, [](TNFe& n) { n.Ide.tpEmis = TpcnTipoEmissao::teFSDA; },
             [](TNFe& n) { n.Ide.cNF = 1; }}) {
        // A fresh copy for each change, so a mismatch comes from that field alone and the original
        // keeps matching its key.
        TNFe outro = *nfe;
        mudar(outro);
        EXPECT_FALSE(ConferirChaveComCampos(outro));
    }
}

}  // namespace
