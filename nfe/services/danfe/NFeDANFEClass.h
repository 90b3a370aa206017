/*
 * Declares the NF-e/NFC-e settings and the methods that turn them and a TNFe into printable text.
 * Callers set the public fields first and then ask for texts, which are built anew at each call,
 * so a changed option takes effect with the next one. The detail enums serve as members of sets: a
 * detail is printed if its value is in the set. Methods that take inItem expect an index into
 * aNFE.Det.
 */
#pragma once
// The options only the NF-e/NFC-e printout has and the texts of product-specific details,
// referenced documents, contingency, protocol, SUFRAMA and payments.
#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/danfe/DFeDANFeReport.h"

#include <set>

namespace nfe {

// Selects vehicle details. The declaration order has no effect on the printout, where
// ManterVeiculos fixes the sequence; a new member needs its own line there to show up.
enum class TDetVeiculo : std::uint8_t {
    dv_tpOp,
    dv_chassi,
    dv_cCor,
    dv_xCor,
    dv_pot,
    dv_cilin,
    dv_pesoL,
    dv_pesoB,
    dv_nSerie,
    dv_tpComb,
    dv_nMotor,
    dv_CMT,
    dv_dist,
    dv_anoMod,
    dv_anoFab,
    dv_tpPint,
    dv_tpVeic,
    dv_espVeic,
    dv_VIN,
    dv_condVeic,
    dv_cMod,
    dv_cCorDENATRAN,
    dv_lota,
    dv_tpRest
};
// All but dm_vPMC matter only for documents below layout 4.0.
enum class TDetMedicamento : std::uint8_t { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum class TDetArmamento : std::uint8_t { da_tpArma, da_nSerie, da_nCano, da_descr };
enum class TDetCombustivel : std::uint8_t {
    dc_cProdANP,
    dc_CODIF,
    dc_qTemp,
    dc_UFCons,
    dc_CIDE,
    dc_qBCProd,
    dc_vAliqProd,
    dc_vCIDE
};
enum class TDetRastro : std::uint8_t { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

// The virtual methods can be replaced one by one; ManterinfAdProd and
// ManterInformacoesDadosAdicionais then pick up the replacement.
class TVuziNFeDANFEClass : public TVuziDFeDANFeReport {
public:
    TVuziNFeDANFEClass();

    // Switches ManterVDesc from returning the discount amount to returning a percentage.
    bool ImprimeDescPorPercentual = false;
    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    // When false, all product-specific blocks are left out of ManterinfAdProd, whatever the sets
    // below contain.
    bool ImprimeDetalhamentoEspecifico = true;
    TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    std::string TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // These five sets are filled by the constructor, so assigning one replaces the defaults; use
    // insert or erase to change a single detail.
    std::set<TDetVeiculo> DetVeiculos;
    std::set<TDetMedicamento> DetMedicamentos;
    std::set<TDetArmamento> DetArmamentos;
    std::set<TDetCombustivel> DetCombustiveis;
    std::set<TDetRastro> DetRastros;
    bool ExpandirDadosAdicionaisAuto = false;
    TpcnInformacoesDePagamento ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipNunca;

    TpcnPercentualTributos TributosPercentual() const { return FTributosPercentual; }
    void SetTributosPercentual(TpcnPercentualTributos v);
    double TributosPercentualPersonalizado() const { return FTributosPercentualPersonalizado; }
    // Takes effect only after SetTributosPercentual(ptPersonalizado); in other modes the value
    // becomes 0.
    void SetTributosPercentualPersonalizado(double v);

    std::string ManterinfAdProd(const TNFe& aNFE, int inItem) override;
    virtual std::string ManterValAprox(const TNFe& aNFE, int inItem);
    virtual std::string ManterVeiculos(const TNFe& aNFE, int inItem);
    virtual std::string ManterMedicamentos(const TNFe& aNFE, int inItem);
    virtual std::string ManterArma(const TNFe& aNFE, int inItem);
    virtual std::string ManterCombustivel(const TNFe& aNFE, int inItem);
    virtual std::string ManterRastro(const TNFe& aNFE, int inItem);
    virtual double ManterVDesc(Currency dvDesc, double dVUnCom, double dQCom);
    virtual std::string ManterDocreferenciados(const TNFe& aNFE);
    virtual std::string ManterContingencia(const TNFe& aNFE);
    virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF);
    bool ManterColunaDesconto(double value) const;
    std::string ManterProtocolo(const TNFe& aNFE);
    std::string ManterSuframa(const TNFe& aNFE);
    std::string ManterPagamentos(const TNFe& aNFE);
    // The only method here that returns real line breaks; the single document blocks still contain
    // ";".
    std::string ManterInformacoesDadosAdicionais(const TNFe& aNFE);

    std::string ClassName() const override { return "TVuziNFeDANFEClass"; }

private:
    TpcnPercentualTributos FTributosPercentual = TpcnPercentualTributos::ptValorProdutos;
    // Nonzero only while FTributosPercentual is ptPersonalizado; both setters keep this rule, so
    // change the two fields through them.
    double FTributosPercentualPersonalizado = 0;
};

}  // namespace nfe
