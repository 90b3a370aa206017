#pragma once
// The report module of the service: finds a template by name (table RELATORIOS, then the report
// folders), binds the caller's data set and the fixed variables, and prepares and exports the report.
// Templates are of our own XML format (platform/report); a stored template may also hold
// <query name="X" params="a;b">SELECT ...</query> elements: each becomes the data set X, selected on
// the call's transaction when the report is prepared, its :a, :b bound from the report variables.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/report/Report.h"

namespace documents {

// Report folder and alternative report folder, each ending in "/".
struct TPastasRelatorios {
    std::string Rels;
    std::string RelsAlt;
};

// Section "Config" of system.ini in the host's folder: "Local Relatórios" (default "Relatórios/" under
// the folder) and "Local Relatórios Alt" (default "Relatórios Alt/").
TPastasRelatorios LerPastasRelatorios(const std::filesystem::path& pPastaHost);

// A name a device may give for a file: not empty, no folder separator, no "." or ".." and no
// control character, so it never leaves the folder it is joined to.
bool NomeArquivoSimples(const std::string& pNome);

class TDMRels {
public:
    TDMRels(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction, TPastasRelatorios pPastas);
    ~TDMRels();
    TDMRels(const TDMRels&) = delete;
    TDMRels& operator=(const TDMRels&) = delete;

    // Loads the template pRel: the company's row of RELATORIOS, else any row of the name, else the
    // file pRel + ".fr3" of the alternative folder, else of the report folder (pPasta, when given,
    // replaces both by pPasta + "Relatórios/" and pPasta + "Relatórios Alt/"). A template naming a
    // dialog page is refused. False when none was found (or pExcel).
    bool MontarTemplate(const std::string& pRel, platform::db::DataSet* pDataSet, std::int32_t pCodEmp,
                        const std::string& pPasta, bool pExcel, bool pValidarMensagem);

    // Selects the template's own queries with the current variables and prepares the pages.
    bool PrepararRelatorio();
    // Writes the prepared pages as PDF (folders created).
    void ExportarPDF(const std::filesystem::path& pArquivo) const;

    // Called before and after printing; no caller of the service prints.
    std::function<void(bool)> FImpresso;
    bool FreeOnTerminate = false;
    void MontarPorArquivo(std::int32_t) {}

    platform::report::Report frxReport1;
    platform::report::PdfOptions frxPDFExport1;
    std::string qwPastaRels;
    std::string qwPastaRelsAlt;

private:
    struct TConsultaTemplate {
        std::string Nome;
        std::vector<std::string> Parametros;
        std::string Sql;
    };
    void CarregarTexto(const std::string& pTexto);

    platform::db::Database& qwDataBase;
    platform::db::Transaction& qwTransaction;
    std::vector<TConsultaTemplate> qwConsultas;
    std::vector<std::unique_ptr<platform::db::DataSet>> qwDadosConsultas;
};

}  // namespace documents
