#pragma once
// Base of every DANFE renderer: the link to the NF-e component, the print entry points, the options
// every DANFE shares and the texts and values a renderer builds from a document.
#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/NFeModel.h"
#include "nfe/services/danfe/DFeReport.h"

#include <ostream>
#include <vector>

namespace nfe {

namespace danfe {
// The invoice-level failure of the fiscal pack, as the DANFE raises it. The NF-e component's own
// class takes its place once both are linked into one library.
class VADUvIDaDuziduzov : public platform::Exception {
public:
    using platform::Exception::Exception;
};
}  // namespace danfe

enum class TpcnTributos : std::uint8_t { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd : std::uint8_t { infNenhum, infDescricao, infSeparadamente };

enum TValorLiquido : unsigned { TVLFrete = 1, TVLDesconto = 2, TVLOutros = 4, TVLSeguros = 8 };
using TValorLiquidoFlag = unsigned;
inline constexpr TValorLiquidoFlag kTodosValorLiquido = TVLFrete | TVLDesconto | TVLOutros | TVLSeguros;

// An event of the NF-e component as the event printout reads it.
struct TDANFeEvento {
    std::string Id;  // the event's id (its digits name the PDF)
    std::string chNFe;
    int cOrgao = 0;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    Timestamp dhEvento = kDataVazia;
    std::string TipoEvento;           // the event code, "110111"
    std::string DescricaoTipoEvento;  // "Cancelamento", "Carta de Correção", ...
    std::string DescEvento;
    int nSeqEvento = 0;
    std::string versaoEvento;
    bool CartaCorrecao = false;
    std::string xJust, xCondUso, xCorrecao;
    // the reply
    int cStat = 0;
    std::string xMotivo;
    std::string nProt;
    Timestamp dhRegEvento = kDataVazia;
};

// A number-range voiding reply as the voiding printout reads it.
struct TDANFeInutilizacao {
    std::string Id;
    std::string CNPJ;
    std::string nProt;
    int Modelo = 0, Serie = 0, Ano = 0, nNFIni = 0, nNFFin = 0;
    std::string xJust;
    std::string versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    Timestamp dhRecbto = kDataVazia;
};

class TVuziDFeDANFeReport;

// What the DANFE needs of the NF-e component. The component implements it and keeps the link two-way:
// SetDANFE records the DANFE (nullptr drops it), and a component that goes away while linked calls
// the DANFE's ComponenteRemovido. The DANFE builds and runs without it for a document given directly.
class IVuziNFeDANFe {
public:
    virtual ~IVuziNFeDANFe() = default;
    virtual void SetDANFE(TVuziDFeDANFeReport* danfe) = 0;
    // The notes (NotasFiscais), in order.
    virtual std::size_t QuantidadeNotas() const = 0;
    virtual const TNFe& Nota(std::size_t i) const = 0;
    // GerarChaveContingencia, GetURLConsultaNFCe, GetURLQRCode of the component.
    virtual std::string GerarChaveContingencia(const TNFe& nfe) = 0;
    virtual std::string GetURLConsultaNFCe(int cUF, TpcnTipoAmbiente tpAmb, double versao) = 0;
    virtual std::string GetURLQRCode(int cUF, TpcnTipoAmbiente tpAmb, const std::string& chave,
                                     const std::string& destinatario, Timestamp dEmi, Currency vNF, Currency vICMS,
                                     const std::string& digestValue, double versao) = 0;
    // The per-document folder of the file configuration (GetPath with the literal, CNPJ, IE, date, model).
    virtual std::string GetPathPDF(const std::string& pasta, const TNFe& nfe) = 0;
    // EventoNFe.Evento; nullptr when no event was assigned.
    virtual const std::vector<TDANFeEvento>* Eventos() const = 0;
    // InutNFe.RetInutNFe; nullptr when no voiding was assigned.
    virtual const TDANFeInutilizacao* Inutilizacao() const = 0;
    // QuebradeLinha of the web-service settings.
    virtual std::string QuebradeLinha() const = 0;
};

class TVuziDFeDANFeReport : public TVuziDFeReport {
public:
    TVuziDFeDANFeReport();
    ~TVuziDFeDANFeReport() override;

    IVuziNFeDANFe* VUZiNFe() const { return FVUZiNFe; }
    // Links both ways; the old component's link is cleared. nullptr unlinks.
    void SetVUZiNFe(IVuziNFeDANFe* AValue);
    // The component calls it when it goes away.
    void ComponenteRemovido(IVuziNFeDANFe* AComponent);

    bool ImprimeTotalLiquido = false;
    std::string Protocolo;
    bool Cancelada = false;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ExibeICMSDesoneradoComoDesconto = false;
    Currency vTribFed, vTribEst, vTribMun;
    std::string FonteTributos;
    std::string ChaveTributos;
    TpcnTributos ImprimeTributos = TpcnTributos::trbNormal;
    bool QuebraLinhaEmDetalhamentos = true;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    TpcnTipoImpressao TipoDANFE() const { return FTipoDANFE; }
    virtual void SetTipoDANFE(TpcnTipoImpressao AValue) { FTipoDANFE = AValue; }

    // Print entry points; a null document means every note of the linked component.
    virtual void ImprimirDANFE(const TNFe* ANFe = nullptr);
    void ImprimirDANFECancelado(const TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEResumido(const TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEPDF(const TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEPDF(std::ostream* AStream, const TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(const TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(std::ostream* AStream, const TNFe* ANFe = nullptr);
    virtual void ImprimirEVENTO(const TNFe* ANFe = nullptr);
    virtual void ImprimirEVENTOPDF(const TNFe* ANFe = nullptr);
    virtual void ImprimirEVENTOPDF(std::ostream* AStream, const TNFe* ANFe = nullptr);
    virtual void ImprimirINUTILIZACAO(const TNFe* ANFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(const TNFe* ANFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(std::ostream* AStream, const TNFe* ANFe = nullptr);

    // Texts (item indexes are zero-based into Det).
    virtual std::string SeparadorDetalhamentos();
    virtual std::string ManterCodigo(const std::string& scEAN, const std::string& scProd);
    virtual std::string ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant);
    virtual std::string ManterUnidades(const std::string& sUCom, const std::string& sUTrib);
    virtual std::string ManterQuantidades(double dQCom, double dQTrib = 0);
    virtual std::string ManterValoresUnitarios(double dVCom, double dVTrib = 0);
    virtual std::string ManterInfAdFisco(const TNFe& ANFe);
    virtual std::string TrataDocumento(const std::string& sCNPJCPF);
    virtual std::string ManterinfAdProd(const TNFe& aNFE, int inItem);
    virtual std::string ManterXPedNItemPed(const TNFe& aNFE, int inItem);
    std::string ManterXProd(const TNFe& aNFE, int inItem);
    virtual std::string ManterInfCompl(const TNFe& ANFe);
    virtual std::string ManterInfContr(const TNFe& ANFe);
    virtual std::string ManterObsFisco(const TNFe& ANFe);
    virtual std::string ManterProcreferenciado(const TNFe& ANFe);
    virtual std::string ManterVprod(double dVProd, double dvDesc);
    virtual std::string ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST);
    virtual std::string ManterdvTotTrib(double dvTotTrib);

    // Values.
    double CalcularValorDescontoItem(const TNFe& ANFE, int ANItem);
    double CalcularValorDescontoTotal(const TNFe& ANFE);
    double CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem, TValorLiquidoFlag ATipoCalculo);
    double CalcularValorLiquidoItem(const TNFe& ANFE, int ANItem) {
        return CalcularValorLiquidoItem(ANFE, ANItem, kTodosValorLiquido);
    }

    std::string GetSeparadorPathPDF(const std::string& aFolder) override;

    // Class name for the "not implemented" messages.
    virtual std::string ClassName() const { return "TVuziDFeDANFeReport"; }

protected:
    [[noreturn]] void NaoImplementado(const std::string& nome) const;
    static bool ItemValido(const TNFe& nfe, int i) { return i >= 0 && i < static_cast<int>(nfe.Det.Count()); }

private:
    IVuziNFeDANFe* FVUZiNFe = nullptr;
    TpcnTipoImpressao FTipoDANFE = TpcnTipoImpressao::tiRetrato;
};

// Text helpers of the DANFE.
namespace danfe {
std::string SomenteDigitos(std::string_view s);
// 99.999.999/9999-99 for 14 digits, else 999.999.999-99 (padded or cut to 11); empty without digits.
std::string FormatarCNPJouCPF(std::string_view s);
std::string FormatarCNPJ(std::string_view s);  // digits zero-padded on the left to 14
std::string FormatarCEP(int cep);
std::string FormatarFone(std::string_view fone);
// The key's digits in groups of four separated by blanks.
std::string FormatarChaveDeAcesso(std::string_view chave);
// 999.999.999 of the number padded to nine digits.
std::string FormatarNumeroDFe(int numero);
std::string ReplaceAll(std::string s, std::string_view de, std::string_view para);
std::string FormatarData(Timestamp t);      // DD/MM/YYYY
std::string FormatarDataHora(Timestamp t);  // DD/MM/YYYY hh:nn:ss
}  // namespace danfe

}  // namespace nfe
