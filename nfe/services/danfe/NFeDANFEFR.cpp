/*
 * Turns fiscal documents, their events and number-voiding replies into reports and PDF files by
 * way of report templates. The component at the end of the file forwards its calls to an engine,
 * which owns a fixed set of in-memory tables, one report and the PDF settings. A preparation loads
 * and checks the template, copies or borrows the source data, refills the tables and then runs the
 * report, during which a before-print handler adjusts logo, QR code and contingency objects. An
 * export reads the prepared pages left in the shared report, so it has to follow a successful
 * preparation.
 */
#include "nfe/services/danfe/NFeDANFEFR.h"

#include "platform/core/Text.h"

#include <filesystem>

namespace nfe {

using namespace danfe;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::text::trim;
namespace report = platform::report;

// ---- tables

TTabelaDANFe::TTabelaDANFe(std::string nome, std::vector<FieldDef> campos)
    : FNome(nome), FCampos(std::move(campos)), FDataSet(std::move(nome)) {}

// Finds the field in FPorNome first and asks the data set only on a miss, then keeps the pointer
// for later rows. The map compares with std::less<>, so a hit needs no temporary std::string. A
// kept pointer is valid only for the current field definition, which is why Recriar empties the
// map.
platform::db::DataField& TTabelaDANFe::Campo(std::string_view campo) {
    if (auto it = FPorNome.find(campo); it != FPorNome.end()) return *it->second;
    platform::db::DataField& f = FDataSet.FieldByName(campo);
    FPorNome.emplace(std::string(campo), &f);
    return f;
}

// The cached pointers go first, because DefineFields replaces the fields they refer to. Afterwards
// the table is open with no rows and with the layout held in FCampos, so a loader that calls this
// starts free of the previous document's data.
void TTabelaDANFe::Recriar() {
    FPorNome.clear();
    FDataSet.Close();
    FDataSet.DefineFields(FCampos);
    FDataSet.CreateDataSet();
}

// The cut limit is the size declared in criarTabelas. VerProc has size 6, so "1.0.0-beta" is
// stored as "1.0.0-". OBS, declared with 6900, is still cut, while DescricaoProduto, declared with
// 10000, lies above the 8192 bound and is stored whole.
void TTabelaDANFe::Texto(std::string_view campo, const std::string& valor) {
    auto& f = Campo(campo);
    unsigned tamanho = f.Info().length;
    // texts longer than the field are cut, as the templates' fields hold them; long texts stay whole
    if (tamanho > 0 && tamanho <= 8192 && platform::text::length(valor) > tamanho)
        f.SetAsString(platform::text::leftChars(valor, tamanho));
    else f.SetAsString(valor);
}

void TTabelaDANFe::Numero(std::string_view campo, double valor) { Campo(campo).SetAsFloat(valor); }
void TTabelaDANFe::Inteiro(std::string_view campo, std::int64_t valor) { Campo(campo).SetAsInt64(valor); }
void TTabelaDANFe::Logico(std::string_view campo, bool valor) { Campo(campo).SetAsBoolean(valor); }
void TTabelaDANFe::DataHora(std::string_view campo, Timestamp valor) {
    auto& f = Campo(campo);
    if (DataVazia(valor)) f.Clear();
    else f.SetAsDateTime(valor);
}
void TTabelaDANFe::Bytes(std::string_view campo, const std::string& valor) {
    Campo(campo).SetValue(platform::db::Bytes{valor});
}

// ---- engine

namespace {

// The size given here is the one Texto reads back through Info().length, so changing it changes
// where a printed text is cut.
FieldDef S(const char* n, unsigned size) { return {n, FieldType::Varchar, 0, size}; }
FieldDef F(const char* n) { return {n, FieldType::Double}; }
FieldDef I(const char* n) { return {n, FieldType::Integer}; }

// The table and field names are a contract with three sides: the templates, the loaders that fill
// the fields by name, and SetDataSetsToFrxReport, which lists the tables again. A rename has to
// reach all of them. Each table sits behind its own unique_ptr, so a pointer returned by Tabela
// does not depend on where the vector keeps its elements.
std::vector<std::unique_ptr<TTabelaDANFe>> criarTabelas() {
    std::vector<std::unique_ptr<TTabelaDANFe>> t;
    auto add = [&](const char* nome, std::vector<FieldDef> campos) {
        t.push_back(std::make_unique<TTabelaDANFe>(nome, std::move(campos)));
    };
    // clang-format off
    add("Identificacao", {S("Id", 44), F("Versao"), S("Chave", 60), S("cUF", 2), S("cNF", 9), S("NatOp", 60),
                          S("IndPag", 1), S("Mod_", 2), S("Serie", 3), S("NNF", 11), S("DEmi", 19), S("DSaiEnt", 10),
                          S("TpNF", 1), S("CMunFG", 7), S("TpImp", 1), S("TpEmis", 1), S("CDV", 1), S("TpAmb", 1),
                          S("FinNFe", 1), S("ProcEmi", 1), S("VerProc", 6), S("HoraSaida", 10),
                          S("MensagemFiscal", 200), S("URL", 1000), S("xPed", 20)});
    add("Emitente", {S("CNPJ", 18), S("XNome", 60), S("XFant", 60), S("XLgr", 60), S("Nro", 60), S("XCpl", 60),
                     S("XBairro", 60), S("CMun", 7), S("XMun", 60), S("UF", 2), S("CEP", 9), S("CPais", 4),
                     S("XPais", 60), S("Fone", 17), S("IE", 15), S("IM", 15), S("IEST", 15), S("CRT", 1),
                     S("DESCR_CST", 30), S("DADOS_ENDERECO", 1000)});
    add("Destinatario", {S("CNPJCPF", 20), S("XNome", 60), S("XLgr", 60), S("Nro", 60), S("XCpl", 60),
                         S("XBairro", 60), S("CMun", 7), S("XMun", 60), S("UF", 2), S("CEP", 9), S("CPais", 4),
                         S("XPais", 60), S("Fone", 17), S("IE", 18), S("Consumidor", 400)});
    // Most amounts here are text because the loader stores them already formatted with two
    // decimals. The quantities and unit values QCom, VUnCom, QTrib and vUnTrib stay numeric, and
    // the formatted versions of them go to Quantidade and ValorUnitario.
    add("DadosProdutos",
        {S("CProd", 60),      S("cEAN", 60),         S("XProd", 120),     S("infAdProd", 1000), S("NCM", 9),
         S("EXTIPI", 8),      S("genero", 8),        S("CFOP", 4),        S("UCom", 6),         F("QCom"),
         F("VUnCom"),         S("VProd", 18),        S("cEANTrib", 60),   S("UTrib", 6),        F("QTrib"),
         F("vUnTrib"),        S("vFrete", 18),       S("vOutro", 18),     S("vSeg", 18),        S("vDesc", 18),
         S("ORIGEM", 1),      S("CST", 3),           S("vBC", 18),        S("pICMS", 18),       S("vICMS", 18),
         S("vIPI", 18),       S("pIPI", 18),         S("vIPIDevol", 18),  S("VTotTrib", 18),    S("ChaveNFe", 50),
         S("vISSQN", 18),     S("vBcISSQN", 18),     S("vBcST", 18),      S("pMVAST", 18),      S("pICMSST", 18),
         S("vICMSST", 18),    S("DescricaoProduto", 10000), S("Unidade", 14), S("Quantidade", 50),
         S("ValorUnitario", 50), S("ValorLiquido", 18), S("ValorAcrescimos", 18), S("ValorDescontos", 18),
         S("xPed", 15),       I("nItemPed")});
    // Besides serving the templates, Imagem and Contingencia_Valor steer the before-print handler:
    // an empty Imagem hides the logo band and an empty Contingencia_Valor hides Memo25.
    add("Parametros",
        {S("poscanhoto", 1), S("ResumoCanhoto", 200), S("Mensagem0", 60), S("Imagem", 256), S("Sistema", 300),
         S("Usuario", 60), S("Fax", 60), S("Site", 60), S("Email", 60), S("Desconto", 60), S("TotalLiquido", 60),
         S("ChaveAcesso_Descricao", 90), S("Contingencia_ID", 36), S("Contingencia_Descricao", 60),
         S("Contingencia_Valor", 60), I("LinhasPorPagina"), S("LogoExpandido", 1), S("DESCR_CST", 30),
         S("ConsultaAutenticidade", 300), S("sDisplayFormat", 25), I("iFormato"), I("Casas_qCom"),
         I("Casas_vUnCom"), S("Mask_qCom", 30), S("Mask_vUnCom", 30), {"LogoCarregado", FieldType::Blob},
         {"QrCodeCarregado", FieldType::Blob}, S("QrCodeLateral", 1), S("ImprimeEm1Linha", 1),
         S("ImprimeEmDuasLinhas", 1), S("DescricaoViaEstabelec", 30), I("QtdeItens"),
         S("ExpandirDadosAdicionaisAuto", 1), I("ImprimeDescAcrescItem"), S("nProt", 30),
         {"dhRecbto", FieldType::Timestamp}, S("poscanhotolayout", 1),
         {"ExibeICMSDesoneradoComoDesconto", FieldType::Boolean}});
    // clang-format on
    add("Duplicatas", {S("NDup", 60), S("DVenc", 10), F("VDup"), S("ChaveNFe", 50)});
    // Totals are numeric, unlike the item amounts. The before-print handler depends on this for
    // VTotTrib, which it compares with zero.
    add("CalculoImposto", {F("VBC"),         F("VICMS"),     F("VBCST"),           F("VST"),        F("VProd"),
                           F("VFrete"),      F("VSeg"),      F("VDesc"),           F("vICMSDeson"), F("VII"),
                           F("VIPI"),        F("VPIS"),      F("VCOFINS"),         F("VOutro"),     F("VNF"),
                           F("VTotTrib"),    F("VTribPerc"), S("VTribFonte", 100), F("vTroco"),     F("vTotPago"),
                           F("ValorApagar"), F("VFCP"),      F("VFCPST"),          F("VFCPSTRet"),  F("VIPIDevol")});
    add("Transportador",
        {S("ModFrete", 20), S("CNPJCPF", 18), S("XNome", 60), S("IE", 15), S("XEnder", 60), S("XMun", 60), S("UF", 2)});
    add("Veiculo", {S("PLACA", 8), S("UF", 2), S("RNTC", 20)});
    add("Volumes", {F("QVol"), S("Esp", 60), S("Marca", 60), S("NVol", 60), F("PesoL"), F("PesoB")});
    // Eventos, like Inutilizacao below, starts with no fields. A list passed to Definir takes
    // effect at the next Recriar.
    add("Eventos", {});
    add("ISSQN", {F("vSERV"), F("vBC"), F("vISS"), F("vDescIncond"), F("vISSRet")});
    add("Fatura", {I("iForma"), S("Pagamento", 20), S("nFat", 60), F("vOrig"), F("vDesc"), F("vLiq")});
    // Both places use one list, since a single helper fills either table and expects the same
    // names in it.
    std::vector<FieldDef> local = {S("CNPJ", 18), S("XLgr", 60),  S("Nro", 60),  S("XCpl", 60),  S("XBairro", 60),
                                   S("CMun", 7),  S("XMun", 60),  S("UF", 2),    S("XNome", 60), S("CEP", 9),
                                   S("CPais", 4), S("XPais", 60), S("Fone", 17), S("IE", 15)};
    add("LocalRetirada", local);
    add("LocalEntrega", local);
    add("InformacoesAdicionais", {S("OBS", 6900), I("LinhasOBS"), S("MensagemSEFAZ", 200), S("PayloadPix", 200)});
    add("Pagamento", {S("tPag", 50), F("vPag"), S("CNPJ", 50), S("tBand", 50), S("cAut", 20)});
    add("Inutilizacao", {});
    return t;
}

}  // namespace

// The owner is checked before anything is built, because nearly every later step reads settings
// from it. All tables are opened empty here, so a report can bind to a table that no loader has
// filled. The handler captures this, which ties the report to this very engine object.
TVuziNFeFRClass::TVuziNFeFRClass(TVuziNFeDANFEFR* AOwner) : FOwner(AOwner) {
    if (!AOwner) throw VADUvIDaDuziduzov("AOwner deve ser do tipo TVuziDFeDANFeReport");
    FTabelas = criarTabelas();
    for (auto& t : FTabelas) t->Recriar();
    FReport.OnBeforePrint = [this](report::ReportObject& o) { frxReportBeforePrint(o); };
}

TVuziNFeFRClass::~TVuziNFeFRClass() = default;

// Tries the exact name over all tables before it ignores case, so an exact match wins over one
// that differs in case: "emitente" finds Emitente in the second pass. The loaders dereference the
// result directly, so the fixed names they pass must exist in criarTabelas.
TTabelaDANFe* TVuziNFeFRClass::Tabela(std::string_view nome) {
    for (auto& t : FTabelas)
        if (t->Nome() == nome) return t.get();
    for (auto& t : FTabelas)
        if (platform::text::equalsIgnoreCase(t->Nome(), nome)) return t.get();
    return nullptr;
}

// The old registrations are cleared first, as this runs again for every template load. Each name
// listed here must belong to an existing table, because the lookup result is dereferenced at once.
void TVuziNFeFRClass::SetDataSetsToFrxReport() {
    FReport.ClearDataSets();
    for (const char* nome :
         {"Identificacao", "Emitente", "Destinatario", "DadosProdutos", "CalculoImposto", "Transportador", "Veiculo",
          "Volumes", "Eventos", "ISSQN", "Fatura", "LocalRetirada", "LocalEntrega", "InformacoesAdicionais",
          "Pagamento", "Parametros", "Duplicatas", "Inutilizacao"})
        FReport.AddDataSet(nome, Tabela(nome)->DataSet());
}

// First step of all three preparations. The data sets are registered before the template is read,
// then the template string of the requested kind is checked and loaded. A blank string raises an
// error that names the kind of document.
void TVuziNFeFRClass::CarregarModelo(TipoModelo tipo) {
    SetDataSetsToFrxReport();
    const std::string& modelo = tipo == TipoModelo::DANFE    ? FastFile
                                : tipo == TipoModelo::Evento ? FastFileEvento
                                                             : FastFileInutilizacao;
    std::string qual = tipo == TipoModelo::DANFE    ? "do DANFE"
                       : tipo == TipoModelo::Evento ? "do EVENTO"
                                                    : "de INUTILIZAÇÃO";
    std::string t = trim(modelo);
    if (t.empty()) throw EVuziNFeDANFEFR("Caminho do arquivo de impressão " + qual + " não assinalado.");
    // The last four bytes decide how the string is read. "modelos/danfe.fr3" ends in ".FR3" once
    // upper-cased and is taken as a path, while anything else, including a string shorter than
    // four bytes, is taken as the template's content.
    std::string fim = t.size() >= 4 ? platform::text::upper(t.substr(t.size() - 4)) : std::string();
    if (fim != ".FR3") {
        // the template's own text
        FReport.LoadFromText(t);
    } else {
        // The error_code overload returns false on a file system error instead of throwing, so a
        // missing file, a directory and an unreadable path all end in the same exception with the
        // path in its text.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(t, ec))
            throw EVuziNFeDANFEFR("Caminho do arquivo de impressão " + qual + " \"" + t + "\" inválido.");
        FReport.LoadFromFile(t);
    }
    // the DANFE's margins replace the template's, so that pages break inside the printed area
    for (auto& p : FReport.GetTemplate().Pages) {
        p->Top = FOwner->MargemSuperior;
        p->Bottom = FOwner->MargemInferior;
        p->Left = FOwner->MargemEsquerda;
        p->Right = FOwner->MargemDireita;
    }
    if (!FOwner->NomeDocumento().empty()) FReport.FileName = FOwner->NomeDocumento();
    // These pointers lead into the template just loaded, so they are looked up again after each
    // load and those of the previous template are dropped. A name the template does not have may
    // be stored as null, and the handler skips it.
    FObjetos.clear();
    for (const char* nome : {"PageHeader1", "ImgLogo", "ReportTitle1", "Memo25", "ValorTributos",
                             "ChildContingenciaCabecalho", "ChildContingenciaIdentificacao"})
        FObjetos[nome] = FReport.FindObject(nome);
}

// Prepared pages carry margins of their own, apart from the template's that CarregarModelo sets.
// This has to run after PrepareReport, when the pages exist, and before an export reads them.
void TVuziNFeFRClass::AplicaMargens() {
    for (auto& p : FReport.Prepared().Pages) {
        p.Top = FOwner->MargemSuperior;
        p.Bottom = FOwner->MargemInferior;
        p.Left = FOwner->MargemEsquerda;
        p.Right = FOwner->MargemDireita;
    }
}

// With a document given, that one alone is prepared. With null, all notes held by the component go
// into one report, and the result is that of the last note. If the component holds no notes the
// loop does not run and the result is false, so nothing is exported.
bool TVuziNFeFRClass::PrepareReport(const TNFe* ANFe) {
    CarregarModelo(TipoModelo::DANFE);
    bool ok = false;
    if (ANFe) {
        // The document is copied, so the engine can still read it for the file name after the
        // caller's object is gone. The QR text belongs to the previous note and is cleared before
        // the new one is loaded.
        FNFe = *ANFe;
        FQRCode.clear();
        CarregaDadosNFe();
        FReport.SetVariable("Paginas", true);
        ok = FReport.PrepareReport(true);
    } else {
        IVuziNFeDANFe* c = FOwner->VUZiNFe();
        if (!c) throw EVuziNFeDANFEFR("Propriedade VUZiNFe não assinalada.");
        std::size_t n = c->QuantidadeNotas();
        for (std::size_t i = 0; i < n; ++i) {
            FNFe = c->Nota(i);
            FQRCode.clear();
            CarregaDadosNFe();
            // Paginas is true for a single note and false as soon as there are more: one note
            // gives true, three notes give false for all three.
            FReport.SetVariable("Paginas", n <= 1);
            // The argument is true for the first note only, so three notes pass true, false,
            // false. That starts the report afresh once and lets the following notes add their
            // pages to it.
            ok = FReport.PrepareReport(i == 0);
        }
    }
    if (FNFe) AplicaMargens();
    return ok;
}

// An event list is required, a note is optional. The list is borrowed from the component rather
// than copied, so it must stay alive until the export has taken the file name from it.
bool TVuziNFeFRClass::PrepareReportEvento(const TNFe* ANFe) {
    CarregarModelo(TipoModelo::Evento);
    IVuziNFeDANFe* c = FOwner->VUZiNFe();
    if (!c) throw EVuziNFeDANFEFR("Propriedade VUZiNFe não assinalada.");
    if (!c->Eventos()) throw EVuziNFeDANFEFR("Evento não foi assinalado.");
    FEvento = c->Eventos();
    CarregaDadosEventos();
    // The caller's note comes first, then the first one the component holds. With neither, FNFe is
    // reset, so that a note from an earlier print is not loaded here and the before-print handler
    // returns at once.
    if (ANFe) FNFe = *ANFe;
    else if (c->QuantidadeNotas() > 0) FNFe = c->Nota(0);
    else FNFe.reset();
    if (FNFe) {
        FReport.SetVariable("PossuiNFe", std::string("S"));
        FQRCode.clear();
        CarregaDadosNFe();
    }
    FReport.SetVariable("Paginas", true);
    bool ok = FReport.PrepareReport(true);
    AplicaMargens();
    return ok;
}

// Follows the event path without a note: the template is loaded and checked first, then the
// voiding reply is borrowed from the component, and its table must be filled before the report
// runs.
bool TVuziNFeFRClass::PrepareReportInutilizacao() {
    CarregarModelo(TipoModelo::Inutilizacao);
    IVuziNFeDANFe* c = FOwner->VUZiNFe();
    if (!c) throw EVuziNFeDANFEFR("Propriedade VUZiNFe não assinalada.");
    if (!c->Inutilizacao()) throw EVuziNFeDANFEFR("INUTILIZAÇÃO não foi assinalada.");
    FInutilizacao = c->Inutilizacao();
    CarregaDadosInutilizacao();
    bool ok = FReport.PrepareReport(true);
    AplicaMargens();
    return ok;
}

// An unassigned template gives null here, where PrepareReport alone would throw. Other errors of
// the preparation still reach the caller. The pointer refers to the engine's own report, so the
// next preparation changes what it shows.
report::Report* TVuziNFeFRClass::GetPreparedReport() {
    if (trim(FastFile).empty() || !PrepareReport(nullptr)) return nullptr;
    return &FReport;
}

report::Report* TVuziNFeFRClass::GetPreparedReportEvento() {
    if (trim(FastFileEvento).empty() || !PrepareReportEvento(nullptr)) return nullptr;
    return &FReport;
}

report::Report* TVuziNFeFRClass::GetPreparedReportInutilizacao() {
    if (trim(FastFileInutilizacao).empty() || !PrepareReportInutilizacao()) return nullptr;
    return &FReport;
}

void TVuziNFeFRClass::PreverOuImprimir() {
    // A service has neither a preview window nor a printer of its own.
    throw EVuziNFeDANFEFR(
        "Visualização e impressão direta não estão disponíveis no servidor; use a exportação em PDF.");
}

// The preparation runs first, so a missing template or component is reported before the message
// that direct printing is unavailable. When the preparation returns false the call ends quietly.
void TVuziNFeFRClass::ImprimirDANFE(const TNFe* ANFe) {
    if (PrepareReport(ANFe)) PreverOuImprimir();
}
void TVuziNFeFRClass::ImprimirDANFEResumido(const TNFe* ANFe) { ImprimirDANFE(ANFe); }
// The argument is not used: events come from the component, and so does the note, if it holds one.
void TVuziNFeFRClass::ImprimirEVENTO(const TNFe*) {
    if (PrepareReportEvento(nullptr)) PreverOuImprimir();
}
void TVuziNFeFRClass::ImprimirINUTILIZACAO(const TNFe*) {
    if (PrepareReportInutilizacao()) PreverOuImprimir();
}

// Expects prepared pages in FReport. The document name set on the owner wins over the proposed
// name and is used as it stands, with no extension added. With an empty document name, the
// proposed "123-nfe.pdf" is appended to the PDF folder.
void TVuziNFeFRClass::ExportarPDF(std::ostream* AStream, const std::string& titulo, const std::string& nome) {
    FPDFExport.Author = FPDFExport.Creator = FPDFExport.Producer = FOwner->Sistema;
    FPDFExport.Title = FPDFExport.Subject = FPDFExport.Keywords = titulo;
    FPDFExport.EmbeddedFonts = IncorporarFontesPdf;
    FPDFExport.Background = IncorporarBackgroundPdf;
    FPDFExport.PrintOptimized = OtimizaImpressaoPdf;
    std::string arquivo = trim(FOwner->NomeDocumento());
    if (arquivo.empty()) arquivo = nome;
    // The name is stored even when the output goes to a stream, so after either kind of export
    // FPDFExport.FileName holds the path that was worked out.
    FPDFExport.FileName = IncluirSeparador(FOwner->PathPDF()) + arquivo;
    report::PdfOptions opcoes{FPDFExport.Title, FPDFExport.Subject, FPDFExport.Keywords, FPDFExport.Author,
                              FPDFExport.Creator};
    // A given stream receives the whole PDF in one write and no file is created. The stream is
    // neither closed nor checked here, which leaves both to the caller.
    if (AStream) {
        std::string pdf = report::ExportPdf(FReport.Prepared(), opcoes);
        AStream->write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        return;
    }
    report::ExportPdfFile(FReport.Prepared(), FPDFExport.FileName, opcoes);
}

// On a failed preparation the file name is cleared, so the component does not publish the path of
// an earlier export as if it were new.
void TVuziNFeFRClass::ImprimirDANFEPDF(const TNFe* ANFe, std::ostream* AStream) {
    if (!PrepareReport(ANFe)) {
        FPDFExport.FileName.clear();
        return;
    }
    // A true result means at least one note was loaded, so FNFe holds a value. When several notes
    // share the report, the name comes from the last one.
    ExportarPDF(AStream, "Nota Fiscal Eletrônica", SomenteDigitos(FNFe->infNFe.ID) + "-nfe.pdf");
}

// The first event's Id is needed only when the owner has no document name. The same trimmed test
// decides in ExportarPDF, so an empty proposed name is passed only when it will not be used.
void TVuziNFeFRClass::ImprimirEVENTOPDF(const TNFe* ANFe, std::ostream* AStream) {
    if (!PrepareReportEvento(ANFe)) {
        FPDFExport.FileName.clear();
        return;
    }
    std::string nome;
    if (trim(FOwner->NomeDocumento()).empty()) {
        if (!FEvento || FEvento->empty()) throw EVuziNFeDANFEFR("List index out of bounds (0)");
        nome = SomenteDigitos(FEvento->front().Id) + "-procEventoNFe.pdf";
    }
    ExportarPDF(AStream, "Eventos Nota Fiscal Eletrônica", nome);
}

// The name is taken from the borrowed voiding reply, which must therefore still exist after the
// preparation. The document argument plays no part.
void TVuziNFeFRClass::ImprimirINUTILIZACAOPDF(const TNFe*, std::ostream* AStream) {
    if (!PrepareReportInutilizacao()) {
        FPDFExport.FileName.clear();
        return;
    }
    ExportarPDF(AStream, "Inutilização de Numeração", SomenteDigitos(FInutilizacao->Id) + "-procInutNFe.pdf");
}

// Needs a loaded note. The text carried by the document itself has priority, and only if that is
// blank does the component build one from the note's key, customer, totals and signature digest. A
// foreign customer's identifier is used before the CNPJ or CPF. The result is kept until the next
// note clears FQRCode, so repeated QR pictures do not build it again.
std::string TVuziNFeFRClass::TextoQRCode() {
    if (!FQRCode.empty()) return FQRCode;
    const TNFe& n = *FNFe;
    FQRCode = trim(n.infNFeSupl.qrCode);
    if (FQRCode.empty()) {
        IVuziNFeDANFe* c = FOwner->VUZiNFe();
        if (!c) throw EVuziNFeDANFEFR("Propriedade VUZiNFe não assinalada.");
        FQRCode =
            c->GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, SomenteDigitos(n.infNFe.ID),
                            !n.Dest.idEstrangeiro.empty() ? n.Dest.idEstrangeiro : n.Dest.CNPJCPF, n.Ide.dEmi,
                            n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, n.signature.DigestValue, n.infNFe.Versao());
    }
    return FQRCode;
}

// Runs during preparation, before an object prints. It acts on model 65 and on model 55 in the
// simplified layout; with another layout, or with no note loaded, the template's own visibility
// stands. Since it reads Parametros and CalculoImposto, both must be filled before the report
// runs.
void TVuziNFeFRClass::frxReportBeforePrint(report::ReportObject& obj) {
    if (!FNFe) return;
    const TNFe& n = *FNFe;
    if (n.Ide.modelo != 65 && (n.Ide.modelo != 55 || n.Ide.tpImp != TpcnTipoImpressao::tiSimplificado)) return;
    auto campo = [&](const char* tabela, const char* nome) -> const platform::db::DataField& {
        return Tabela(tabela)->DataSet().FieldByName(nome);
    };
    bool comLogo = !campo("Parametros", "Imagem").AsString().empty();
    auto objeto = [&](const char* nome) {
        auto it = FObjetos.find(nome);
        return it == FObjetos.end() ? nullptr : it->second;
    };
    // An object the template lacks is passed over, so a template need not contain all the names
    // looked up in CarregarModelo.
    auto visivel = [&](const char* nome, bool v) {
        if (report::ReportObject* o = objeto(nome)) o->Visible = v;
    };
    // Copies the visibility the source has at that moment, so the source must be set first. It
    // changes nothing when either object is missing.
    auto herda = [&](const char* nome, const char* de) {
        report::ReportObject* o = objeto(nome);
        report::ReportObject* d = objeto(de);
        if (o && d) o->Visible = d->Visible;
    };
    if (n.Ide.modelo == 55) {
        if (n.Ide.tpImp == TpcnTipoImpressao::tiSimplificado) {
            // In this layout the logo stands in the page header, so a missing image hides the band
            // and the picture together.
            visivel("PageHeader1", comLogo);
            herda("ImgLogo", "PageHeader1");
        }
        return;
    }
    if (n.Ide.modelo != 65) return;
    visivel("ReportTitle1", comLogo);
    herda("ImgLogo", "ReportTitle1");
    // Only the object now being printed is examined, and the first nine characters of its name
    // decide, so "ImgQrCode" and "ImgQrCodeLateral" both receive the code. An object that is not
    // an Item makes the cast yield null and is left alone.
    if (auto* item = dynamic_cast<report::Item*>(&obj);
        item && item->Kind == report::ItemKind::Picture && item->Name.substr(0, 9) == "ImgQrCode") {
        item->Matrix = std::make_shared<report::ModuleMatrix>(
            report::EncodeBarcode(report::BarcodeKind::QRCode, TextoQRCode(), 1));
    }
    visivel("Memo25", !campo("Parametros", "Contingencia_Valor").AsString().empty());
    visivel("ValorTributos", campo("CalculoImposto", "VTotTrib").AsFloat() > 0);
    // Both contingency bands follow the emission type alone. They remain visible after
    // authorization, unlike the contingency text in MensagemFiscal, which requires an empty
    // protocol number.
    visivel("ChildContingenciaCabecalho", n.Ide.tpEmis != TpcnTipoEmissao::teNormal);
    visivel("ChildContingenciaIdentificacao", n.Ide.tpEmis != TpcnTipoEmissao::teNormal);
}

// ---- component

TVuziNFeDANFEFR::TVuziNFeDANFEFR() : FEngine(std::make_unique<TVuziNFeFRClass>(this)) {}
TVuziNFeDANFEFR::~TVuziNFeDANFEFR() = default;

void TVuziNFeDANFEFR::ImprimirDANFE(const TNFe* ANFe) { FEngine->ImprimirDANFE(ANFe); }
void TVuziNFeDANFEFR::ImprimirDANFEResumido(const TNFe* ANFe) { FEngine->ImprimirDANFEResumido(ANFe); }
// The file name is copied after the engine returns. It is the path of the new PDF, or empty when
// the preparation returned false; an exception leaves the former value in place.
void TVuziNFeDANFEFR::ImprimirDANFEPDF(const TNFe* ANFe) {
    FEngine->ImprimirDANFEPDF(ANFe, nullptr);
    FPArquivoPDF = FEngine->frxPDFExport().FileName;
}
// Writing to a stream leaves FPArquivoPDF untouched, as there is no new file to report.
void TVuziNFeDANFEFR::ImprimirDANFEPDF(std::ostream* AStream, const TNFe* ANFe) {
    FEngine->ImprimirDANFEPDF(ANFe, AStream);
}
void TVuziNFeDANFEFR::ImprimirEVENTO(const TNFe* ANFe) { FEngine->ImprimirEVENTO(ANFe); }
// Publishes the path in the same way as the document export, including the empty name after a
// failed preparation.
void TVuziNFeDANFEFR::ImprimirEVENTOPDF(const TNFe* ANFe) {
    FEngine->ImprimirEVENTOPDF(ANFe, nullptr);
    FPArquivoPDF = FEngine->frxPDFExport().FileName;
}
void TVuziNFeDANFEFR::ImprimirEVENTOPDF(std::ostream* AStream, const TNFe* ANFe) {
    FEngine->ImprimirEVENTOPDF(ANFe, AStream);
}
void TVuziNFeDANFEFR::ImprimirINUTILIZACAO(const TNFe* ANFe) { FEngine->ImprimirINUTILIZACAO(ANFe); }
void TVuziNFeDANFEFR::ImprimirINUTILIZACAOPDF(const TNFe* ANFe) {
    FEngine->ImprimirINUTILIZACAOPDF(ANFe, nullptr);
    FPArquivoPDF = FEngine->frxPDFExport().FileName;
}
void TVuziNFeDANFEFR::ImprimirINUTILIZACAOPDF(std::ostream* AStream, const TNFe* ANFe) {
    FEngine->ImprimirINUTILIZACAOPDF(ANFe, AStream);
}

}  // namespace nfe
