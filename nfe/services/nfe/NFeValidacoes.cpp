/*
 * Checks a fiscal note held in memory against business rules and gathers a message for each rule
 * it breaks. ValidarRegrasdeNegocios builds one TRegras per call, which runs its blocks in a fixed
 * order and returns the joined messages; empty text means the note passed. A broken rule does not
 * stop the run, so one call can report many faults. Model 65 (NFC-e) and model 55 (NF-e) each have
 * a block of their own, and the version decides which of the later rules apply. The item block
 * also adds up values and sets marks that the totals block reads, so the items have to be
 * processed first.
 */
#include "nfe/services/nfe/NFeValidacoes.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <initializer_list>

#include "foundation/CamposFixos.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using platform::Currency;
using platform::text::trim;
using platform::text::upper;

// Municipality code required for places whose UF is "EX". Its first two digits are 99, which is
// the prefix Lugar expects for "EX", so the right code passes both checks.
constexpr int kMunicipioExterior = 9999999;
// Product code that switches on the GLP rules in Bloco5: a positive vPart for model 55, KG as the
// taxable unit, and three percentages that add up to 100.
constexpr int kANPGLP = 210203001;

bool Vazio(std::string_view s) { return trim(s).empty(); }  // blank

// Callers use the length of this result to tell a CPF (up to 11 digits) from a CNPJ (14), so dots,
// dashes and slashes in the field do not affect the choice.
std::string DigitosAparados(std::string_view s) { return SomenteDigitos(trim(s)); }

// The chapters of the nomenclature: 01 to 97, 77 reserved.
bool CapituloNCMExistente(const std::string& ncm) {
    // The length test has to come first because the code below indexes characters 0 and 1. The
    // digit test keeps the subtraction of '0' meaningful: "8A..." is refused here instead of
    // giving an odd number.
    if (ncm.size() < 2 || SomenteDigitos(ncm.substr(0, 2)).size() != 2) return false;
    // "84713012" gives 8 * 10 + 4 = 84 and is accepted; "00..." gives 0, "98..." gives 98 and
    // "77..." gives 77, and all three are refused.
    const int c = (ncm[0] - '0') * 10 + (ncm[1] - '0');
    return c >= 1 && c <= 97 && c != 77;
}

// True when v equals one of the listed values. Value and list must share one type E, so
// enumerators of different enums cannot be mixed by accident.
template <class E>
bool Um(E v, std::initializer_list<E> valores) {
    for (E x : valores)
        if (v == x) return true;
    return false;
}

// Time as a count of days with the time of day as the fraction, so differences can be compared
// with 30 days or with 10.0 / (24 * 60) for ten minutes. The value 0 stands for a date that was
// not filled in.
double Dias(platform::Timestamp t) { return platform::toPascalDateTime(t); }
bool DataNula(platform::Timestamp t) { return Dias(t) == 0; }

// The first two characters of the code's decimal text, as a number (0 when they are none).
int PrefixoUF(int codigoMunicipio) {
    // 3550308 becomes "35" and then 35. A code of 0 becomes "0" and gives 0, and a one-digit code
    // is returned as it is, because substr stops at the end of the text.
    const std::string texto = std::to_string(codigoMunicipio).substr(0, 2);
    int v = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return ec == std::errc{} && p == texto.data() + texto.size() ? v : 0;
}

// |a - b| rounded half away from zero to 9 places, above the tolerance.
bool Difere(double a, double b, double tolerancia) {
    // The rounding removes binary noise before the comparison. 10.01 - 10.00 comes out slightly
    // off 0.01 as a double; rounded to 9 places it equals 0.01, which is not above a tolerance of
    // 0.01. A difference equal to the tolerance therefore passes and 0.02 fails.
    const double d = std::round(std::fabs(a - b) * 1e9) / 1e9;
    return d > tolerancia;
}

bool Positivo(Currency v) { return v > Currency{}; }
bool NaoZero(Currency v) { return v != Currency{}; }

// One validation run over one note. It keeps references to the note and the configuration, so both
// must outlive the object. Validar is meant to be called once per object: Erros, the sums in S and
// the marks are not reset, and a second call would add to them.
class TRegras {
public:
    // The moment of receipt is taken as five minutes after the configured clock, which tolerates
    // an issuer whose clock runs ahead. With the clock at 10:00, Recebimento is 10:05, and an
    // emission time of 10:04 is not treated as being in the future. The other rules that use
    // Recebimento include the same five minutes.
    TRegras(const TNFe& nfe, const TConfiguracaoRegrasNFe& cfg)
        : N(nfe), Cfg(cfg), Recebimento(cfg.DataHoraAtual + std::chrono::minutes{5}), Versao(nfe.infNFe.Versao()) {}

    // Bloco5 has to see every item before Bloco6 runs, since Bloco6 compares the declared totals
    // with the sums and marks left by the items. A model other than 65 or 55 skips both model
    // blocks but still goes through the rest.
    std::string Validar() {
        Bloco1();
        if (N.Ide.modelo == 65) Bloco2();
        else if (N.Ide.modelo == 55) Bloco3();
        Bloco4();
        for (const TDetCollectionItem& item : N.Det) Bloco5(item);
        Bloco6();
        Bloco7();
        return Erros;
    }

private:
    const TNFe& N;
    const TConfiguracaoRegrasNFe& Cfg;
    const platform::Timestamp Recebimento;
    // Layout version as a number. Values below 3.10 are rejected, and 4 is the threshold for the
    // newer payment, GTIN, traceability and invoice rules.
    const double Versao;
    std::string Erros;

    // Item sums of block 6.
    struct TSomas {
        // Filled by Bloco5 from the items that count towards the total. PIS and COFINS are kept
        // twice, since those of services are checked against the ISSQN totals and those of goods
        // against the ICMS totals.
        Currency vTotTrib, vBC, vICMS, vICMSDeson, vBCST, vST, vFrete, vSeg, vDesc, vII, vIPI, vPIS, vCOFINS, vPISServ,
            vCOFINSServ, vPISST, vCOFINSST, vOutro, vFCP, vFCPST, vFCPSTRet, vIPIDevol, vProd;
    } S;
    // Set from version 4 on when an item's fuel group names a consumption state other than the
    // issuer's. It switches off rule 772 in Bloco6, so one such item is enough for the whole note.
    bool MarcaUFConsumo = false;
    // Set by a vehicle item sold by direct billing; it selects the shorter formula for the note
    // total in Bloco6.
    bool MarcaFaturamentoDireto = false;
    // Set by an item whose CFOP starts with 3; Bloco6 then does not check the note total (rule
    // 610).
    bool MarcaImportacao = false;

    // The condition describes the violation, not the valid state: true means the message is added.
    // The caller works out the whole condition before the call, so indexing or other access that
    // needs a guard must be protected by its own if or by short-circuit evaluation.
    void Regra(bool falha, std::string_view mensagem) {
        if (falha) Erros.append(mensagem).append("\r\n");
    }
    // Item messages have to end with "[nItem: ", because the item number and the closing bracket
    // are added here: item 3 ends in "[nItem: 3]".
    void RegraItem(bool falha, std::string_view mensagem, const TProd& p) {
        if (falha) Erros.append(mensagem).append(std::to_string(p.nItem)).append("]\r\n");
    }

    // Age of t at receipt, in days: positive for the past and negative for the future. A date that
    // was not filled in counts as day 0 and looks many thousands of days old, so optional dates
    // need a test for it before this is compared with a limit.
    double DiasAteRecebimento(platform::Timestamp t) const { return Dias(Recebimento) - Dias(t); }

    // Shared checks for the pickup and delivery places; the caller supplies the three messages. A
    // place left blank breaks none of them, because the second rule needs a municipality name and
    // the third needs both a UF and a positive code. For SP, code 3550308 gives prefix 35, which
    // must equal the state's number; for "EX" the prefix must be 99.
    void Lugar(const TLocal& l, std::string_view c513, std::string_view c276, std::string_view c277) {
        Regra(l.UF == "EX" && l.cMun != kMunicipioExterior, c513);
        Regra(l.UF != "EX" && !l.xMun.empty() && !ValidarCodigoMunicipio(l.cMun), c276);
        const int esperado = l.UF == "EX" ? 99 : UFToCodigo(l.UF);
        Regra(!l.UF.empty() && l.cMun > 0 && PrefixoUF(l.cMun) != esperado, c277);
    }

    // Rules that apply to both models: version, access key, dates, emission type against the
    // configured service, issuer, places and carrier. A version that is too old is reported, but
    // the later rules still run.
    void Bloco1() {
        using enum TpcnTipoEmissao;
        const TIde& ide = N.Ide;
        const TEmit& emit = N.Emit;
        Regra(Versao < 3.10, "701-Rejeição: Versão inválida");
        Regra(
            !ConferirChaveComCampos(N),
            "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes");
        Regra(!ValidarCodigoNumerico(ide.cNF, ide.nNF, 8), "897-Rejeição: Código numérico em formato inválido ");
        // Compared as text: the first two digits of the issuer's municipality against the state
        // number the service is configured for. Rule 273 below compares the same prefix with the
        // UF written in the issuer's address, so the two can fail independently.
        Regra(std::to_string(emit.EnderEmit.cMun).substr(0, 2) != std::to_string(Cfg.UFCodigo),
              "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora");
        Regra(ide.dEmi > Recebimento, "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento");
        // The emission date is mandatory, so there is no test for an empty one: an empty date
        // counts as very old and is reported here.
        Regra(DiasAteRecebimento(ide.dEmi) > 30, "228-Rejeição: Data de Emissão muito atrasada");
        Regra(!ValidarChaveAcesso(N.infNFe.ID),
              "253-Rejeição: Digito Verificador da chave de acesso composta inválida");
        Regra(!ValidarCodigoMunicipio(ide.cMunFG), "270-Rejeição: Código Município do Fato Gerador: dígito inválido");
        Regra(PrefixoUF(ide.cMunFG) != UFToCodigo(emit.EnderEmit.UF),
              "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente");
        // This rule and the next two match the emission type of the note with the type the service
        // is running under. A contingency type sent to the normal service fails here; a service
        // running as SCAN accepts only teSCAN, and one running as SVC accepts either of the two
        // SVC types.
        Regra(Um(ide.tpEmis, {teSCAN, teSVCAN, teSVCRS}) && Cfg.FormaEmissao == teNormal,
              "570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC");
        Regra(ide.tpEmis != teSCAN && Cfg.FormaEmissao == teSCAN,
              "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN");
        Regra(Um(Cfg.FormaEmissao, {teSVCAN, teSVCRS}) && !Um(ide.tpEmis, {teSVCAN, teSVCRS}),
              "713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada");
        Regra(Cfg.Ambiente != ide.tpAmb,
              "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
              "ambiente do Web Service)");
        Regra(Um(ide.procEmi, {TpcnProcessoEmissao::peAvulsaFisco, TpcnProcessoEmissao::peAvulsaContribuinte}) &&
                  ide.tpEmis != teNormal,
              "370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido");
        // Justification and contingency date belong to contingency only. Under normal emission
        // either one is an error, while the next rule demands the justification for the three
        // contingency types it lists.
        Regra(ide.tpEmis == teNormal && (!ide.xJust.empty() || !DataNula(ide.dhCont)),
              "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal");
        Regra(Um(ide.tpEmis, {teContingencia, teFSDA, teOffLine}) && ide.xJust.empty(),
              "557-A Justificativa de entrada em contingência deve ser informada");
        Regra(ide.dhCont > Recebimento,
              "558-Rejeição: Data de entrada em contingência posterior a data de recebimento");
        // The first test leaves out a contingency date that was not filled in, which would
        // otherwise count as far older than 30 days.
        Regra(Dias(ide.dhCont) > 0 && DiasAteRecebimento(ide.dhCont) > 30,
              "569-Rejeição: Data de entrada em contingência muito atrasada");
        Regra(!ValidarCNPJouCPF(emit.CNPJCPF), "207-Rejeição: CNPJ do emitente inválido");
        Regra(!ValidarCodigoMunicipio(emit.EnderEmit.cMun),
              "272-Rejeição: Código Município do Emitente: dígito inválido");
        Regra(PrefixoUF(emit.EnderEmit.cMun) != UFToCodigo(emit.EnderEmit.UF),
              "273-Rejeição: Código Município do Emitente: difere da UF do emitente");
        Regra(emit.IE.empty(), "229-Rejeição: IE do emitente não informada");
        Regra(!ValidarIE(emit.IE, emit.EnderEmit.UF), "209-Rejeição: IE do emitente inválida ");
        // Only a number of 14 digits or more is judged as a CNPJ here, so a missing recipient
        // passes. For model 55, Bloco3 tests the numbers of up to 11 digits as a CPF.
        Regra(DigitosAparados(N.Dest.CNPJCPF).size() > 13 && !ValidarCNPJ(N.Dest.CNPJCPF),
              "208-Rejeição: CNPJ do destinatário inválido");
        Lugar(N.Retirada,
              "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
              "276-Rejeição: Código Município do Local de Retirada: dígito inválido",
              "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada");
        Lugar(N.Entrega, "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
              "278-Rejeição: Código Município do Local de Entrega: dígito inválido",
              "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega");
        const TTransporta& t = N.Transp.Transporta;
        const std::string digitos = DigitosAparados(t.CNPJCPF);
        // The carrier is optional, hence the blank test in each of these rules. The digit count
        // then picks the check: 14 or more digits go to ValidarCNPJ and fewer than 12 to
        // ValidarCPF.
        Regra(!Vazio(t.CNPJCPF) && digitos.size() > 13 && !ValidarCNPJ(t.CNPJCPF),
              "542-Rejeição: CNPJ do Transportador inválido");
        Regra(!Vazio(t.CNPJCPF) && digitos.size() < 12 && !ValidarCPF(t.CNPJCPF),
              "543-Rejeição: CPF do Transportador inválido");
        Regra(!Vazio(t.IE) && Vazio(t.UF), "559-Rejeição: UF do Transportador não informada");
        Regra(!Vazio(t.IE) && !ValidarIE(t.IE, t.UF), "544-Rejeição: IE do Transportador inválida");
    }

    // Rules for model 65, a sale to a final consumer inside the state. Most of them forbid groups
    // that belong to model 55; home delivery (domicilio) relaxes the freight and carrier rules but
    // makes other data mandatory.
    void Bloco2() {
        using enum TpcnTipoEmissao;
        using enum TpcnPresencaComprador;
        const TIde& ide = N.Ide;
        const TTransp& t = N.Transp;
        const bool domicilio = ide.indPres == pcEntregaDomicilio;
        // Ten minutes as a fraction of a day, counted back from a receipt time that already lies
        // five minutes ahead of the clock. With the clock at 10:00 the limit is 10:05 - 0:10 =
        // 9:55, so 9:54 is late. Off-line emission is not in the list and may arrive later.
        Regra(Dias(Recebimento) - 10.0 / (24 * 60) > Dias(ide.dEmi) &&
                  Um(ide.tpEmis, {teNormal, teSCAN, teSVCAN, teSVCRS}),
              "704-Rejeição: NFC-e com Data-Hora de emissão atrasada");
        Regra(!DataNula(ide.dSaiEnt), "705-Rejeição: NFC-e com data de entrada/saída");
        Regra(ide.tpNF == TpcnTipoNFe::tnEntrada, "706-Rejeição: NFC-e para operação de entrada");
        Regra(ide.idDest != TpcnDestinoOperacao::doInterna, "707-NFC-e para operação interestadual ou com o exterior");
        Regra(!Um(ide.tpImp, {TpcnTipoImpressao::tiNFCe, TpcnTipoImpressao::tiMsgEletronica}),
              "709-Rejeição: NFC-e com formato de DANFE inválido");
        Regra(ide.tpEmis == teOffLine && upper(N.Emit.EnderEmit.UF) == "SP",
              "712-Rejeição: NF-e com contingência off-line");
        Regra(ide.tpEmis == teSCAN, "782-Rejeição: NFC-e não é autorizada pelo SCAN");
        Regra(Um(ide.tpEmis, {teSVCAN, teSVCRS}), "783-Rejeição: NFC-e não é autorizada pela SVC");
        Regra(ide.finNFe != TpcnFinalidadeNFe::fnNormal, "715-Rejeição: Rejeição: NFC-e com finalidade inválida");
        Regra(ide.indFinal == TpcnConsumidorFinal::cfNao,
              "716-Rejeição: NFC-e em operação não destinada a consumidor final");
        Regra(!Um(ide.indPres, {pcPresencial, pcEntregaDomicilio}), "717-Rejeição: NFC-e em operação não presencial");
        // No state forbids home delivery yet: the list holds a placeholder.
        Regra(domicilio && upper(N.Emit.EnderEmit.UF) == "XX",
              "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF");
        Regra(!ide.NFref.Vazia(), "708-Rejeição: NFC-e não pode referenciar documento fiscal");
        Regra(!Vazio(N.Emit.IEST), "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário");
        // One street name is enough, either in the delivery place or in the recipient's address;
        // the rule fails when both are blank.
        Regra(domicilio && Vazio(N.Entrega.xLgr) && Vazio(N.Dest.EnderDest.xLgr),
              "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário");
        Regra(N.Dest.indIEDest != TpcnindIEDest::inNaoContribuinte,
              "789-Rejeição: NFC-e para destinatário contribuinte de ICMS");
        Regra(!Vazio(N.Dest.IE), "729-Rejeição: NFC-e com informação da IE do destinatário");
        Regra(!Vazio(N.Dest.ISUF), "730-Rejeição: NFC-e com Inscrição Suframa");
        Regra(t.modFrete != TpcnModalidadeFrete::mfSemFrete && !domicilio, "753-Rejeição: NFC-e com Frete");
        const TTransporta& tr = t.Transporta;
        // Together with the rule below it this works both ways: without home delivery no carrier
        // field may be filled, and with it the carrier's number and name are both required.
        Regra(!domicilio && (!Vazio(tr.CNPJCPF) || !Vazio(tr.xNome) || !Vazio(tr.IE) || !Vazio(tr.xEnder) ||
                             !Vazio(tr.xMun) || !Vazio(tr.UF)),
              "754-Rejeição: NFC-e com dados do Transportador");
        Regra(domicilio && (Vazio(tr.CNPJCPF) || Vazio(tr.xNome)),
              "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador");
        const TretTransp& r = t.retTransp;
        // Numeric fields count as filled only when positive, so zeros do not trigger the rule.
        Regra(Positivo(r.vServ) || Positivo(r.vBCRet) || Positivo(r.pICMSRet) || Positivo(r.vICMSRet) ||
                  !Vazio(r.CFOP) || r.cMunFG > 0,
              "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte");
        Regra(!Vazio(t.veicTransp.placa) || !Vazio(t.veicTransp.UF) || !Vazio(t.veicTransp.RNTC),
              "756-Rejeição: NFC-e com dados do veículo de Transporte");
        Regra(!t.Reboque.Vazia(), "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte");
        Regra(!Vazio(t.vagao), "758-Rejeição: NFC-e com dados do Vagão de Transporte");
        Regra(!Vazio(t.balsa), "759-Rejeição: NFC-e com dados da Balsa de Transporte");
        const TFat& f = N.Cobr.Fat;
        Regra(!Vazio(f.nFat) || Positivo(f.vOrig) || Positivo(f.vDesc) || Positivo(f.vLiq) || !N.Cobr.Dup.Vazia(),
              "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)");
        Regra(N.pag.Vazia(), "769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento");
        Regra(!Vazio(N.compra.xNEmp) || !Vazio(N.compra.xPed) || !Vazio(N.compra.xCont),
              "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)");
        Regra(!Vazio(N.cana.safra) || !Vazio(N.cana.ref) || !N.cana.fordia.Vazia() || !N.cana.deduc.Vazia(),
              "763-Rejeição: NFC-e com dados de aquisição de Cana");
    }

    // Rules for model 55, narrowed step by step: the first part applies to any version, the part
    // after the first return from version 4 on, and the invoice and instalment part only to normal
    // and complementary notes. A new rule must be placed before the returns that should not affect
    // it.
    void Bloco3() {
        using enum TpcnDestinoOperacao;
        using enum TpcnFinalidadeNFe;
        const TIde& ide = N.Ide;
        const TDest& dest = N.Dest;
        const TEmit& emit = N.Emit;
        // No test for an empty date is needed here, since day 0 gives a large negative difference.
        // The two rules below look in the other direction and would report an empty date, so they
        // test for it.
        Regra(Dias(ide.dSaiEnt) - Dias(Recebimento) > 30, "504-Rejeição: Data de Entrada/Saída posterior ao permitido");
        Regra(!DataNula(ide.dSaiEnt) && DiasAteRecebimento(ide.dSaiEnt) > 30,
              "505-Rejeição: Data de Entrada/Saída anterior ao permitido");
        Regra(!DataNula(ide.dSaiEnt) && ide.dSaiEnt < ide.dEmi,
              "506-Rejeição: Data de Saída menor que a Data de Emissão");
        Regra(Um(ide.tpImp, {TpcnTipoImpressao::tiNFCe, TpcnTipoImpressao::tiMsgEletronica}),
              "710-Rejeição: NF-e com formato de DANFE inválido");
        Regra(ide.tpEmis == TpcnTipoEmissao::teOffLine, "711-Rejeição: NF-e com contingência off-line");
        const bool complementar = ide.finNFe == fnComplementar;
        Regra(complementar && ide.NFref.Vazia(), "254-Rejeição: NF-e complementar não possui NF referenciada");
        Regra(complementar && ide.NFref.Count() > 1,
              "255-Rejeição: NF-e complementar possui mais de uma NF referenciada");
        // Exactly one reference is required before NFref[0] is read; the other counts have been
        // reported above. The RefNF data is looked at first and RefNFP only if the former is not
        // filled. If neither is filled, both flags stay false and nothing is reported.
        if (complementar && ide.NFref.Count() == 1) {
            const TNFrefCollectionItem& r = ide.NFref[0];
            bool cnpj = false;
            if (!r.RefNF.CNPJ.empty()) cnpj = r.RefNF.CNPJ != emit.CNPJCPF;
            else if (!r.RefNFP.CNPJCPF.empty()) cnpj = r.RefNFP.CNPJCPF != emit.CNPJCPF;
            Regra(cnpj, "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada");
            const int uf = UFToCodigo(emit.EnderEmit.UF);
            bool estado = false;
            if (r.RefNF.nNF > 0) estado = r.RefNF.cUF != uf;
            else if (r.RefNFP.nNF > 0) estado = r.RefNFP.cUF != uf;
            Regra(estado, "678-Rejeição: NF referenciada com UF diferente da NF-e complementar");
        }
        Regra(ide.finNFe == fnDevolucao && ide.NFref.Vazia(),
              "321-Rejeição: NF-e devolução não possui NF referenciada");
        Regra(ide.indPres == TpcnPresencaComprador::pcEntregaDomicilio,
              "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio");
        const std::string digitos = DigitosAparados(dest.CNPJCPF);
        Regra(!digitos.empty() && digitos.size() <= 11 && !ValidarCPF(dest.CNPJCPF),
              "237-Rejeição: CPF do destinatário inválido");
        Regra(ide.idDest == doInterestadual && Vazio(dest.CNPJCPF),
              "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF");
        Regra(ide.idDest == doInterna && !Vazio(dest.idEstrangeiro) &&
                  ide.indFinal != TpcnConsumidorFinal::cfConsumidorFinal,
              "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final");
        Regra(Vazio(dest.xNome), "724-Rejeição: NF-e sem o nome do destinatário");
        Regra(Vazio(dest.EnderDest.xLgr), "726-Rejeição: NF-e sem a informação de endereço do destinatário");
        Regra(dest.EnderDest.UF == "EX" && dest.EnderDest.cMun != kMunicipioExterior,
              "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior");
        Regra(ide.idDest == doExterior && dest.EnderDest.UF != "EX",
              "727-Rejeição: Operação com Exterior e UF diferente de EX");
        Regra(ide.idDest == doInterestadual && dest.EnderDest.UF == "EX",
              "771-Rejeição: Operação Interestadual e UF de destino com EX");
        Regra(ide.idDest == doInterna && dest.EnderDest.UF != emit.EnderEmit.UF &&
                  ide.indPres != TpcnPresencaComprador::pcPresencial,
              "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial");
        Regra(ide.idDest == doExterior && dest.indIEDest != TpcnindIEDest::inNaoContribuinte,
              "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS");
        // The payment group is mandatory from version 4 on and forbidden before it, so exactly one
        // of these two rules can apply to a note.
        Regra(Versao >= 4 && N.pag.Vazia(), "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento");
        Regra(Versao < 4 && !N.pag.Vazia(), "768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento");
        if (Versao < 4) return;

        Regra(ide.indPres == TpcnPresencaComprador::pcPresencialForaEstabelecimento && ide.NFref.Vazia(),
              "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
              "referenciada");
        const TveicTransp& v = N.Transp.veicTransp;
        Regra(ide.idDest == doInterestadual &&
                  (!Vazio(v.placa) || !Vazio(v.UF) || !Vazio(v.RNTC) || !N.Transp.Reboque.Vazia()),
              "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados");
        if (!Um(ide.finNFe, {fnNormal, fnComplementar})) return;

        const TFat& f = N.Cobr.Fat;
        Regra(f.vDesc > f.vOrig, "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura");
        // Currency values are compared exactly: 100.00 less 5.00 must give 95.00. A note without
        // an invoice group has zeros in all three fields and passes.
        Regra(f.vLiq != f.vOrig - f.vDesc,
              "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto");
        // The time of day is dropped because due dates are compared as days. An instalment due on
        // the day of emission would otherwise fall before an emission time of, say, 14:00.
        const platform::Timestamp emissao{platform::dateOf(ide.dEmi)};
        // Starts at the emission date, so the first instalment is measured against it. It moves on
        // even after a failure: with due days 10, 5 and 7, the second is reported for coming
        // before 10, but the third is compared with 5 and passes.
        platform::Timestamp anterior = emissao;
        Currency soma;
        for (const TDupCollectionItem& d : N.Cobr.Dup) {
            Regra(d.nDup.empty(), "857-Rejeição: Número da parcela inválido ou não informado");
            Regra(d.dVenc < emissao,
                  "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão");
            Regra(d.dVenc < anterior,
                  "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da "
                  "parcela anterior");
            anterior = d.dVenc;
            soma += d.vDup;
        }
        // Reports a shortfall only. With an original value of 100, a discount of 10 and a net
        // value of 90, instalments adding up to 89.99 fail and 90 or more pass. The second
        // comparison also covers an invoice whose net value is zero. Without instalments nothing
        // is checked.
        Regra(!N.Cobr.Dup.Vazia() && ((Positivo(f.vLiq) && f.vLiq > soma) || soma < f.vOrig - f.vDesc),
              "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura");
    }

    // Each party allowed to fetch the XML is tested once, as a CPF up to 11 digits and as a CNPJ
    // above that. An entry without digits goes to the CPF check.
    void Bloco4() {
        for (const TautXMLCollectionItem& a : N.autXML) {
            const std::string digitos = DigitosAparados(a.CNPJCPF);
            Regra(digitos.size() <= 11 && !ValidarCPF(a.CNPJCPF),
                  "325-Rejeição: CPF autorizado para download inválido");
            Regra(digitos.size() > 11 && !ValidarCNPJ(a.CNPJCPF),
                  "323-Rejeição: CNPJ autorizado para download inválido");
        }
    }

    // Checks one item and, at the end, adds its values to S and sets the marks for Bloco6. It must
    // run exactly once per item, or the totals would be counted twice.
    void Bloco5(const TDetCollectionItem& item) {
        using enum TpcnCSTIcms;
        const TProd& p = item.Prod;
        const TImposto& imp = item.Imposto;
        const TICMS& icms = imp.ICMS;
        const auto R = [&](bool falha, std::string_view mensagem) { RegraItem(falha, mensagem, p); };
        // An item is a service when its NCM is "00" or it carries a service list code. Services
        // are exempt from the NCM rules, their PIS and COFINS go into separate sums, and their
        // product value normally stays out of S.vProd.
        const bool servico = trim(p.NCM) == "00" || !trim(imp.ISSQN.cListServ).empty();
        const bool normal = N.Ide.finNFe == TpcnFinalidadeNFe::fnNormal;

        // These three rules are staged so that one code gets one message: too short gives 777, a
        // missing chapter such as "77011234" gives 793, and a valid chapter refused by
        // NCMExistente, such as "84001234", gives 778.
        R(!servico && trim(p.NCM).size() < 8, "777-Rejeição: Obrigatória a informação do NCM completo [nItem: ");
        const bool capitulo = CapituloNCMExistente(p.NCM);
        R(!servico && p.NCM.size() == 8 && !capitulo, "793-Rejeição: Informado capítulo do NCM inexistente [nItem: ");
        R(!servico && p.NCM.size() == 8 && capitulo && !NCMExistente(p.NCM),
          "778-Rejeição: Informado NCM inexistente [nItem: ");
        R(!(N.exporta.xLocExporta.empty() && N.exporta.UFSaidaPais.empty()) && !p.CFOP.starts_with("7"),
          "356-Rejeição: Informado grupo de exportação no item para CFOP que não é de exportação [nItem: ");
        if (N.Ide.modelo == 65) {
            using enum TpcnCSOSNIcms;
            R(Um(icms.CSOSN, {csosn101, csosn201, csosn202, csosn203}),
              "383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ");
            R(Um(icms.CST, {cst10, cst30, cst50, cst51, cst70}), "766-Rejeição: NFC-e Item com CST indevido [nItem: ");
            const std::string cfop = SomenteDigitos(p.CFOP);
            constexpr std::string_view kCFOPs = "XXXX,5101,5102,5103,5104,5115,5405,5656,5667,5933,5949";
            // The empty case needs its own test, because searching for an empty text succeeds at
            // position 0 and would count as a listed CFOP.
            R(cfop.empty() || kCFOPs.find(cfop) == std::string_view::npos,
              "725-Rejeição: NFC-e com CFOP inválido [nItem: ");
            R(p.IndTot == TpcnIndicadorTotal::itNaoSomaTotalNFe,
              "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ");
            R(!p.veicProd.chassi.empty(), "736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ");
            R(!p.med.Vazia(), "737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ");
            R(!p.arma.Vazia(), "738-Rejeição: NFC-e com grupo de Armamentos [nItem: ");
            R(!p.nRECOPI.empty(), "348-Rejeição: NFC-e com grupo RECOPI [nItem: ");
            R(icms.CST == cst51, "740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ");
            R(Um(icms.CST, {cstPart10, cstPart90}), "741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ");
            const TIPI& ipi = imp.IPI;
            // Any value other than zero counts as IPI data here, negative ones included, while the
            // II, PIS-ST and COFINS-ST rules below look for positive values.
            R(!ipi.cEnq.empty() || NaoZero(ipi.vBC) || NaoZero(ipi.qUnid) || NaoZero(ipi.vUnid) || NaoZero(ipi.pIPI) ||
                  NaoZero(ipi.vIPI),
              "742-Rejeição: NFC-e com grupo do IPI [nItem: ");
            const TII& ii = imp.II;
            R(Positivo(ii.vBc) || Positivo(ii.vDespAdu) || Positivo(ii.vII) || Positivo(ii.vIOF) ||
                  p.CFOP.starts_with("3"),
              "743-Rejeição: NFC-e com grupo do II [nItem: ");
            const TPISST& ps = imp.PISST;
            R(Positivo(ps.vBc) || Positivo(ps.pPis) || Positivo(ps.qBCProd) || Positivo(ps.vAliqProd) ||
                  Positivo(ps.vPIS),
              "746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ");
            const TCOFINSST& cs = imp.COFINSST;
            R(Positivo(cs.vBC) || Positivo(cs.pCOFINS) || Positivo(cs.qBCProd) || Positivo(cs.vAliqProd) ||
                  Positivo(cs.vCOFINS),
              "749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ");
        } else if (N.Ide.modelo == 55 && Versao >= 4) {
            R(p.comb.cProdANP == kANPGLP && !Positivo(p.comb.vPart),
              "856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ");
        }

        // The product is worked out in double and may be off by up to one cent: 3 units at 3.3333
        // give 9.9999, which matches a value of 10.00. Only normal notes are checked, since
        // adjustments and complements may carry a value without a matching quantity.
        R(normal && Difere(p.vProd.toDouble(), p.vUnCom * p.qCom.toDouble(), 0.01),
          "629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial "
          "[nItem: ");
        R(normal && Difere(p.vProd.toDouble(), p.vUnTrib * p.qTrib.toDouble(), 0.01),
          "630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável [nItem: ");
        // A base of 200.00 at 18 percent gives 36.00; a declared 36.01 still passes and 36.02
        // fails.
        R(Um(icms.CST, {cst00, cst10, cst20, cst70}) && normal &&
              Difere(icms.vICMS.toDouble(), icms.vBC.toDouble() * icms.pICMS.toDouble() / 100, 0.01),
          "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ");
        R(icms.motDesICMS == TpcnMotivoDesoneracaoICMS::mdiSuframa && N.Dest.ISUF.empty(),
          "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ");
        const TISSQN& iss = imp.ISSQN;
        // Any trace of ISSQN on the item, be it a value, a municipality or a list code, makes the
        // issuer's municipal registration mandatory.
        R(N.Emit.IM.empty() && (Positivo(iss.vBC) || Positivo(iss.vAliq) || Positivo(iss.vISSQN) || iss.cMunFG > 0 ||
                                !iss.cListServ.empty()),
          "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: ");
        R(iss.cMunFG > 0 && !ValidarCodigoMunicipio(iss.cMunFG),
          "287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ");

        if (Versao >= 4) {
            // "SEM GTIN" is the explicit statement that the product has no code. It switches off
            // the digit and prefix checks as a blank does, but it satisfies rule 889, which
            // refuses a blank cEAN. Rules 885 and 886 make the two fields agree: either both carry
            // a code or neither does.
            const auto semGTIN = [](const std::string& g) { return trim(g).empty() || g == "SEM GTIN"; };
            const bool gtin = !semGTIN(p.cEAN);
            const bool gtinTrib = !semGTIN(p.cEANTrib);
            R(gtin && !ValidarGTIN(p.cEAN), "611-Rejeição: GTIN (cEAN) inválido [nItem: ");
            R(gtin && !ValidarPrefixoGTIN(p.cEAN), "882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ");
            R(gtin && (trim(p.cEANTrib).empty() || trim(p.cEANTrib) == "SEM GTIN"),
              "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ");
            R(gtinTrib && !ValidarGTIN(p.cEANTrib),
              "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ");
            R(gtinTrib && !ValidarPrefixoGTIN(p.cEANTrib),
              "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: ");
            R(gtinTrib && (trim(p.cEAN).empty() || trim(p.cEAN) == "SEM GTIN"),
              "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ");
            R(Vazio(p.cEAN), "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ");
            R(p.indEscala == TpcnIndEscala::ieNaoRelevante && p.CNPJFab.empty(),
              "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: ");
            R(!p.CNPJFab.empty() && !ValidarCNPJ(p.CNPJFab),
              "489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ");
            R(p.comb.cProdANP == kANPGLP && upper(p.uTrib) != "KG",
              "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ");
            if (!MarcaUFConsumo && !p.comb.UFcons.empty() && p.comb.UFcons != N.Emit.EnderEmit.UF)
                MarcaUFConsumo = true;
            for (const TRastroCollectionItem& r : p.rastro) {
                R(r.dFab > N.Ide.dEmi, "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ");
                R(r.dFab > r.dVal, "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ");
            }
            for (const TmedCollectionItem& m : p.med) {
                bool cfopSemRastro = false;
                for (std::string_view c : {"5922", "6922", "5118", "6118", "5119", "6119", "5120", "6120"})
                    cfopSemRastro = cfopSemRastro || upper(p.CFOP) == c;
                // Traceability is demanded only when all of these hold: a medicine with an ANVISA
                // code, no batch data, a normal outgoing note, a sale not made by internet or
                // phone, and a CFOP outside the eight listed above. The rule runs per medicine
                // entry, so an item with two entries can be reported twice.
                R(!m.cProdANVISA.empty() && p.rastro.Vazia() && normal &&
                      !Um(N.Ide.indPres,
                          {TpcnPresencaComprador::pcInternet, TpcnPresencaComprador::pcTeleatendimento}) &&
                      !cfopSemRastro && N.Ide.tpNF == TpcnTipoNFe::tnSaida,
                  "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: ");
            }
            const TComb& c = p.comb;
            R(c.cProdANP != kANPGLP && (Positivo(c.pGLP) || Positivo(c.pGNn) || Positivo(c.pGNi)),
              "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
              "[nItem: ");
            // The sum is compared in Currency's own scaled units, without tolerance: 60 + 30 + 10
            // passes, while three times 33.33 gives 99.99 and fails. The rule above covers the
            // opposite case, percentages on a product that is not GLP.
            R(c.cProdANP == kANPGLP && c.pGLP + c.pGNn + c.pGNi != Currency::fromRaw(100 * Currency::kScale),
              "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: ");
        }

        // An item marked as not part of the total adds nothing, so the declared totals must leave
        // its values out as well.
        if (p.IndTot == TpcnIndicadorTotal::itSomaTotalNFe) {
            S.vTotTrib += imp.vTotTrib;
            S.vBC += icms.vBC;
            S.vICMS += icms.vICMS;
            S.vICMSDeson += icms.vICMSDeson;
            S.vBCST += icms.vBCST;
            S.vST += icms.vICMSST;
            S.vFrete += p.vFrete;
            S.vSeg += p.vSeg;
            S.vDesc += p.vDesc;
            S.vII += imp.II.vII;
            S.vIPI += imp.IPI.vIPI;
            (servico ? S.vPISServ : S.vPIS) += imp.PIS.vPIS;
            (servico ? S.vCOFINSServ : S.vCOFINS) += imp.COFINS.vCOFINS;
            // PIS-ST, like COFINS-ST below, is added only when the item says that it is part of
            // the note total.
            if (imp.PISST.indSomaPISST == TIndSomaPISST::ispPISSTCompoe) S.vPISST += imp.PISST.vPIS;
            if (imp.COFINSST.indSomaCOFINSST == TIndSomaCOFINSST::iscCOFINSSTCompoe)
                S.vCOFINSST += imp.COFINSST.vCOFINS;
            S.vOutro += p.vOutro;
            S.vFCP += icms.vFCP;
            S.vFCPST += icms.vFCPST;
            S.vFCPSTRet += icms.vFCPSTRet;
            S.vIPIDevol += item.vIPIDevol;
            // Services reach the note total through the declared iss.vServ in Bloco6, so adding
            // their vProd here would count them twice. Adjustment notes are the exception and add
            // it for every item.
            if (!servico || N.Ide.finNFe == TpcnFinalidadeNFe::fnAjuste) S.vProd += p.vProd;
        }
        // The two marks stand outside the block above, so an item that is left out of the sums can
        // still change how Bloco6 treats the total.
        if (p.veicProd.tpOP == TpcnTipoOperacao::toFaturamentoDireto) MarcaFaturamentoDireto = true;
        if (p.CFOP.starts_with("3")) MarcaImportacao = true;
    }

    // Compares the declared totals with the item sums; it is valid only after Bloco5 has run for
    // all items. Most totals must match exactly, and the rules tied to nfe apply to model 55
    // alone.
    void Bloco6() {
        const TICMSTot& t = N.Total.ICMSTot;
        const TISSQNtot& iss = N.Total.ISSQNtot;
        const bool nfe = N.Ide.modelo == 55;
        // An interstate operation should not stay in the issuer's state. It is let through when
        // fuel is consumed in another state, when issuer and recipient have the same number, or
        // when the delivery place has a UF other than the issuer's.
        Regra(!MarcaUFConsumo && N.Ide.idDest == TpcnDestinoOperacao::doInterestadual &&
                  N.Dest.EnderDest.UF == N.Emit.EnderEmit.UF && N.Dest.CNPJCPF != N.Emit.CNPJCPF &&
                  N.Entrega.UF == N.Emit.EnderEmit.UF,
              "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente");
        // With direct billing the total leaves out vST, vFCPST and vIPIDevol. Products of 100, vST
        // of 10, freight of 5 and a discount of 3 give 112 in the usual case and 102 under direct
        // billing. Service value comes from the declared ISSQN total, not from the items.
        const Currency total = MarcaFaturamentoDireto
                                   ? S.vProd + S.vFrete + S.vSeg + S.vOutro + S.vII + S.vIPI + iss.vServ + S.vPISST +
                                         S.vCOFINSST - (S.vDesc + S.vICMSDeson)
                                   : S.vProd + S.vST + S.vFrete + S.vSeg + S.vOutro + S.vII + S.vIPI + iss.vServ +
                                         S.vFCPST + S.vIPIDevol + S.vPISST + S.vCOFINSST - (S.vDesc + S.vICMSDeson);
        Regra(t.vBC != S.vBC, "531-Rejeição: Total da BC ICMS difere do somatório dos itens");
        Regra(t.vICMS != S.vICMS, "532-Rejeição: Total do ICMS difere do somatório dos itens");
        Regra(t.vICMSDeson != S.vICMSDeson, "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens");
        Regra(t.vBCST != S.vBCST, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens");
        Regra(t.vST != S.vST, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens");
        // The tolerance lies just under one cent, so a difference of a full cent fails while
        // fractions below it are ignored.
        Regra(Difere(t.vProd.toDouble(), S.vProd.toDouble(), 0.009),
              "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens");
        Regra(t.vFrete != S.vFrete, "535-Rejeição: Total do Frete difere do somatório dos itens");
        Regra(t.vSeg != S.vSeg, "536-Rejeição: Total do Seguro difere do somatório dos itens");
        Regra(t.vDesc != S.vDesc, "537-Rejeição: Total do Desconto difere do somatório dos itens");
        Regra(t.vII != S.vII, "601-Rejeição: Total do II difere do somatório dos itens");
        Regra(t.vIPI != S.vIPI, "538-Rejeição: Total do IPI difere do somatório dos itens");
        Regra(t.vPIS != S.vPIS, "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS");
        Regra(t.vCOFINS != S.vCOFINS, "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS");
        Regra(t.vOutro != S.vOutro, "604-Rejeição: Total do vOutro difere do somatório dos itens");
        Regra(iss.vPIS != S.vPISServ, "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN");
        Regra(iss.vCOFINS != S.vCOFINSServ,
              "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN");
        Regra(t.vFCP != S.vFCP, "861-Rejeição: Total do FCP difere do somatório dos itens");
        Regra(nfe && t.vFCPST != S.vFCPST, "862-Rejeição: Total do FCP ST difere do somatório dos itens");
        Regra(
            nfe && t.vFCPSTRet != S.vFCPSTRet,
            "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens");
        Regra(nfe && t.vIPIDevol != S.vIPIDevol, "863-Rejeição: Total do IPI devolvido difere do somatório dos itens");
        // The note may state its total with or without the deduction of relieved ICMS. If the
        // items give 100 before a relief of 5, total is 95 and both 95 and 100 are accepted; the
        // rule fails only when vNF matches neither.
        Regra(!MarcaImportacao && t.vNF != total && Difere(t.vNF.toDouble(), total.toDouble(), 0.009) &&
                  Difere(t.vNF.toDouble(), (total + S.vICMSDeson).toDouble(), 0.009),
              "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.");
        Regra(t.vTotTrib != S.vTotTrib,
              "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens");
    }

    // Compares the payments with the note total. Before version 4 only model 65 is checked, and
    // there the sum must match exactly. From version 4 on the purpose of the note decides: normal
    // and complementary notes must be covered by the payments, and return notes must declare no
    // payment.
    void Bloco7() {
        using enum TpcnFinalidadeNFe;
        const bool nfce = N.Ide.modelo == 65;
        const Currency vNF = N.Total.ICMSTot.vNF;
        Currency soma;
        for (const TpagCollectionItem& p : N.pag) soma += p.vPag;
        if (nfce && Versao < 4) {
            Regra(soma != vNF, "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal");
            return;
        }
        // Model 55 before version 4 ends here; Bloco3 has already refused a payment group in that
        // case.
        if (Versao < 4) return;
        if (Um(N.Ide.finNFe, {fnNormal, fnComplementar})) {
            bool semPagamento = false;
            for (const TpagCollectionItem& p : N.pag)
                semPagamento = semPagamento || p.tPag == TpcnFormaPagamento::fpSemPagamento;
            Regra(nfce && semPagamento, "899-Rejeição: Informado incorretamente o campo meio de pagamento");
            // An NF-e that declares no payment owes no payment total.
            Regra((nfce || !semPagamento) && vNF > soma,
                  "865-Rejeição: Total dos pagamentos menor que o total da nota");
            // Overpayment must be explained by change. Paying 50.00 on a note of 47.50 with no
            // change fails here; with change of 2.50 the next rule finds 50.00 - 2.50 = 47.50 and
            // passes, and any other positive change fails there.
            Regra(
                N.pag.vTroco == Currency{} && soma > vNF,
                "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota");
            Regra(Positivo(N.pag.vTroco) && vNF != soma - N.pag.vTroco, "869-Rejeição: Valor do troco incorreto");
        } else if (N.Ide.finNFe == fnDevolucao) {
            // Tested per payment entry, so each one with another payment form adds its own copy of
            // the message.
            for (const TpagCollectionItem& p : N.pag)
                Regra(p.tPag != TpcnFormaPagamento::fpSemPagamento,
                      "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento");
        }
    }
};

}  // namespace

// Decides by form alone, without a table of codes: exactly eight digits, a valid chapter, and a
// heading whose third and fourth digits are not "00". "84713012" passes and "84001234" does not.
// The length test comes first, so compare never starts beyond the end of a short text.
bool NCMExistente(const std::string& NCM) {
    return NCM.size() == 8 && SomenteDigitos(NCM) == NCM && CapituloNCMExistente(NCM) && NCM.compare(2, 2, "00") != 0;
}

// Rebuilds the first 43 digits of the access key from the note's fields and compares them with the
// key in the Id: state 2, year 2, month 2, CNPJ or CPF 14, model 2, series 3, number 9, emission
// type 1, numeric code 8. Order and widths must stay as they are, since one shifted digit breaks
// every comparison. Series 1 becomes "001", and a negative numeric code is taken as 0.
bool ConferirChaveComCampos(const TNFe& NFe) {
    const TIde& ide = NFe.Ide;
    // Keeps only the digits, so a letter prefix in the Id does not take part in the comparison.
    const std::string chave = SomenteDigitos(NFe.infNFe.ID);
    const auto ano = platform::yearOf(platform::dateOf(ide.dEmi));
    // Padded to four digits so that the last two can be cut out at a fixed position for the key.
    const std::string anoTexto = IntToStrZeros(ano, 4);
    const std::string cnpj = quenzo::NDigitado(SomenteDigitos(NFe.Emit.CNPJCPF), 14);
    // Position 44, the check digit, is not compared.
    const std::string campos = IntToStrZeros(ide.cUF, 2) + anoTexto.substr(2, 2) +
                               IntToStrZeros(platform::monthOf(platform::dateOf(ide.dEmi)), 2) + cnpj +
                               IntToStrZeros(ide.modelo, 2) + IntToStrZeros(ide.serie, 3) + IntToStrZeros(ide.nNF, 9) +
                               TipoEmissaoToStr(ide.tpEmis) + IntToStrZeros(std::max(ide.cNF, 0), 8);
    // The size test rejects a short key outright; beyond the compared part the key may hold
    // further digits.
    return chave.size() >= campos.size() && chave.compare(0, campos.size(), campos) == 0;
}

// Returns true when no rule failed. The output text is replaced in both cases: it is emptied on
// success, and otherwise it gets a heading with the note number followed by one message per line.
// Text from an earlier call therefore does not remain.
bool ValidarRegrasdeNegocios(const TNFe& NFe, const TConfiguracaoRegrasNFe& Configuracao,
                             std::string& ErroRegrasdeNegocios) {
    TRegras regras(NFe, Configuracao);
    const std::string erros = regras.Validar();
    ErroRegrasdeNegocios =
        erros.empty() ? std::string()
                      : "Erro(s) nas Regras de negócios da nota: " + std::to_string(NFe.Ide.nNF) + "\r\n" + erros;
    return erros.empty();
}

}  // namespace nfe
