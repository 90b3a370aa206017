/*
 * Declares a component that prints through report templates, the engine that does its work and the
 * in-memory tables between data and template. The component owns the engine, and the engine keeps
 * a plain pointer back to read margins, paths and print options. Callers set a template string,
 * then ask for a PDF or a prepared report; the engine fills its tables, runs the report and keeps
 * the result in its own report object. Since one engine holds a single current note, report and
 * set of tables, each preparation replaces the state of the one before.
 */
#pragma once
// The DANFE drawn through report templates: the component the orchestration uses and its engine,
// which fills the templates' data sets from a document, an event list or a voiding reply.
#include "nfe/services/danfe/NFeDANFEClass.h"
#include "platform/db/DataSet.h"
#include "platform/report/Report.h"

#include <map>
#include <memory>
#include <optional>

namespace nfe {

// Template problems of the DANFE.
class EVuziNFeDANFEFR : public platform::Exception {
public:
    using platform::Exception::Exception;
};

enum class TfrxPrintMode : std::uint8_t { pmDefault, pmSplit, pmJoin, pmScale };
enum class TfrxZoomMode : std::uint8_t { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
enum class TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };

// The PDF export's settings and its last file.
struct TfrxPDFExport {
    // Set by every export, to a stream as well, and cleared when a preparation returns false. The
    // component's file exports copy it to FPArquivoPDF.
    std::string FileName;
    // ExportarPDF overwrites these texts on each call, so the default subject lasts only until the
    // first export.
    std::string Title, Subject = "Exportando DANFE para PDF", Keywords, Author, Creator, Producer;
    // These three are overwritten at export time from the engine's IncorporarBackgroundPdf,
    // IncorporarFontesPdf and OtimizaImpressaoPdf. A lasting change has to be made there.
    bool Background = true, EmbeddedFonts = true, PrintOptimized = true;
    bool ShowDialog = false, ShowProgress = false;
    std::ostream* Stream = nullptr;
};

// One in-memory table of the templates with its field list (sizes cut text values).
class TTabelaDANFe {
public:
    // Stores the name and the field list but opens nothing. Recriar must run before the first row
    // is written.
    TTabelaDANFe(std::string nome, std::vector<platform::db::FieldDef> campos);
    platform::db::DataSet& DataSet() { return FDataSet; }
    const std::string& Nome() const { return FNome; }
    // Closes, defines the fields anew (when given) and opens empty.
    void Recriar();
    // Replaces the stored list only. The open data set keeps its old fields until Recriar applies
    // the new ones.
    void Definir(std::vector<platform::db::FieldDef> campos) { FCampos = std::move(campos); }
    // Begins a row. The setters below write to that row, and it ends with Gravar, which keeps it,
    // or Descartar, which drops it.
    void Novo() { FDataSet.Append(); }
    void Gravar() { FDataSet.Post(); }
    void Descartar() { FDataSet.Cancel(); }
    void Texto(std::string_view campo, const std::string& valor);
    void Numero(std::string_view campo, double valor);
    void Inteiro(std::string_view campo, std::int64_t valor);
    void Logico(std::string_view campo, bool valor);
    void DataHora(std::string_view campo, Timestamp valor);  // an empty date stays NULL
    void Bytes(std::string_view campo, const std::string& valor);

private:
    platform::db::DataField& Campo(std::string_view campo);
    std::string FNome;
    // Kept after the table is opened, because Recriar builds the same layout again for each
    // document.
    std::vector<platform::db::FieldDef> FCampos;
    platform::db::DataSet FDataSet;
    // fields by the names the loaders use, until the next Recriar
    std::map<std::string, platform::db::DataField*, std::less<>> FPorNome;
};

// Needed ahead of the engine, which stores a pointer to the component, while the component's
// inline methods need the complete engine class.
class TVuziNFeDANFEFR;

// Prepares one report at a time and exports it. Tables, report and cached template objects are
// reused between calls, so a prepared report has to be exported or read before the next
// preparation starts.
class TVuziNFeFRClass {
public:
    explicit TVuziNFeFRClass(TVuziNFeDANFEFR* AOwner);
    ~TVuziNFeFRClass();
    // Copying is barred because the before-print handler captures this and FObjetos points at
    // objects of this engine's own report; a copy would still refer to the original.
    TVuziNFeFRClass(const TVuziNFeFRClass&) = delete;
    TVuziNFeFRClass& operator=(const TVuziNFeFRClass&) = delete;

    TVuziNFeDANFEFR* DANFEClassOwner() const { return FOwner; }
    // Null until a note is loaded, and again after an event is prepared without one. The pointer
    // leads to the engine's copy, whose content the next preparation replaces.
    const TNFe* NFe() const { return FNFe ? &*FNFe : nullptr; }
    platform::report::Report& frxReport() { return FReport; }
    TfrxPDFExport& frxPDFExport() { return FPDFExport; }

    // Each string is either a path ending in .fr3, in upper or lower case, or the template's text
    // itself.
    std::string FastFile, FastFileEvento, FastFileInutilizacao;
    TfrxPrintMode PrintMode = TfrxPrintMode::pmDefault;
    int PrintOnSheet = 0;
    bool ExibeCaptionButton = false;
    TfrxZoomMode ZoomModePadrao = TfrxZoomMode::zmDefault;
    std::set<TBorderIcon> BorderIcon{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
    // Copied into FPDFExport at each export, so a change counts from the next PDF on.
    bool IncorporarFontesPdf = true, IncorporarBackgroundPdf = true, OtimizaImpressaoPdf = true;
    bool ThreadSafe = false;

    // A table by its data-set name ("Identificacao", ...); nullptr when none.
    TTabelaDANFe* Tabela(std::string_view nome);

    // Null means the documents held by the component. False means that no report came out, while a
    // missing template, component or event list is reported by an exception.
    bool PrepareReport(const TNFe* ANFe = nullptr);
    bool PrepareReportEvento(const TNFe* ANFe = nullptr);
    bool PrepareReportInutilizacao();
    // Returns null when no template is set or the preparation gives false. The engine remains the
    // owner of the returned report.
    platform::report::Report* GetPreparedReport();
    platform::report::Report* GetPreparedReportEvento();
    platform::report::Report* GetPreparedReportInutilizacao();

    void ImprimirDANFE(const TNFe* ANFe);
    void ImprimirDANFEResumido(const TNFe* ANFe);
    void ImprimirEVENTO(const TNFe* ANFe);
    void ImprimirINUTILIZACAO(const TNFe* ANFe);
    // A null stream writes to the file named by the owner's PDF folder and document name; a given
    // one receives the bytes instead.
    void ImprimirDANFEPDF(const TNFe* ANFe, std::ostream* AStream);
    void ImprimirEVENTOPDF(const TNFe* ANFe, std::ostream* AStream);
    void ImprimirINUTILIZACAOPDF(const TNFe* ANFe, std::ostream* AStream);

    // Loaders, public for the printouts' tests.
    void CarregaDadosNFe();
    void CarregaParametros();
    void CarregaDadosEventos();
    void CarregaDadosInutilizacao();

    static std::string NormalizaMunicipio(std::string_view texto);

private:
    // Chooses among the three template strings and the wording of the errors about them.
    enum class TipoModelo { DANFE, Evento, Inutilizacao };
    void SetDataSetsToFrxReport();
    void CarregarModelo(TipoModelo tipo);
    void AplicaMargens();
    void PreverOuImprimir();
    void ExportarPDF(std::ostream* AStream, const std::string& titulo, const std::string& nome);
    void frxReportBeforePrint(platform::report::ReportObject& obj);
    std::string TextoQRCode();
    void AdicionaMensagem0(const std::string& msg);

    // The loaders from here to CarregaInformacoesAdicionais empty their own table before filling
    // it from FNFe, so a note must be stored first. They can be repeated without doubling rows.
    void CarregaIdentificacao();
    void CarregaEmitente();
    void CarregaDestinatario();
    void CarregaDadosProdutos();
    void CarregaCalculoImposto();
    void CarregaTransportador();
    void CarregaVeiculo();
    void CarregaVolumes();
    void CarregaDuplicatas();
    void CarregaISSQN();
    void CarregaLocalRetirada();
    void CarregaLocalEntrega();
    void CarregaFatura();
    void CarregaPagamento();
    void CarregaInformacoesAdicionais();

    // Not owned. The component holds the engine through FEngine and therefore outlives it.
    TVuziNFeDANFEFR* FOwner;
    // A copy of the current note, or empty for an event printed without one. The before-print
    // handler tests it before it touches the template.
    std::optional<TNFe> FNFe;
    // Borrowed from the component, as is the voiding reply below. Both are read again for the
    // PDF's name, after the report has been prepared.
    const std::vector<TDANFeEvento>* FEvento = nullptr;
    const TDANFeInutilizacao* FInutilizacao = nullptr;
    platform::report::Report FReport;
    TfrxPDFExport FPDFExport;
    std::vector<std::unique_ptr<TTabelaDANFe>> FTabelas;
    // QR text of the current note. It must be cleared whenever FNFe changes, or the next note
    // would print the former one's code.
    std::string FQRCode;
    // The template objects the before-print handler switches, looked up once per loaded template.
    std::map<std::string, platform::report::ReportObject*, std::less<>> FObjetos;
};

class TVuziNFeDANFEFR : public TVuziNFeDANFEClass {
public:
    TVuziNFeDANFEFR();
    ~TVuziNFeDANFEFR() override;

    int EspessuraBorda = 1;
    std::string MarcaDaguaMSG;
    // Host of the national NF-e portal named in "Consulta de autenticidade".
    std::string PortalNacionalNFe = "https://www.nfe.fazenda.gov.br";

    TVuziNFeFRClass& Engine() { return *FEngine; }
    // Gives the engine's own string by reference, so assigning to it sets the template for the
    // next preparation.
    std::string& FastFile() { return FEngine->FastFile; }
    std::string& FastFileEvento() { return FEngine->FastFileEvento; }
    std::string& FastFileInutilizacao() { return FEngine->FastFileInutilizacao; }
    platform::report::Report* PreparedReport() { return FEngine->GetPreparedReport(); }
    platform::report::Report* PreparedReportEvento() { return FEngine->GetPreparedReportEvento(); }
    platform::report::Report* PreparedReportInutilizacao() { return FEngine->GetPreparedReportInutilizacao(); }

    void ImprimirDANFE(const TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumido(const TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(const TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(std::ostream* AStream, const TNFe* ANFe = nullptr) override;
    void ImprimirEVENTO(const TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(const TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(std::ostream* AStream, const TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAO(const TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(const TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(std::ostream* AStream, const TNFe* ANFe = nullptr) override;

    std::string ClassName() const override { return "TVuziNFeDANFEFR"; }

private:
    // Sole owner of the engine. It is created in the constructor and not replaced afterwards, so
    // Engine() can dereference it without a test.
    std::unique_ptr<TVuziNFeFRClass> FEngine;
};

}  // namespace nfe
