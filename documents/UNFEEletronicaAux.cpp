// TNFEEletronicaAux: the invoice component configured for a company, the sale to issue, the
// send-attempt throttle, the issue itself (numbering, writes, send, recording) and the recovery of
// notes rejected as duplicates.
#include "documents/UNFEEletronicaAux.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/detail/CFeEmitido.h"
#include "documents/detail/NFeLinha.h"
#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TimeZoneConf.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "nfe/services/nfe/NFeWebService.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "foundation/Criptografia.h"
#include "foundation/UDadosAux.h"
#include "foundation/UDadosDocumentos.h"
#include "foundation/UFuncoes.h"
#include "foundation/UFuncoesDados.h"
#include "foundation/UFuncoesFuso.h"

namespace documents {

namespace fs = std::filesystem;
using namespace nfe;
using detail::TLinha;

namespace {

// Leaves an empty path empty, so a blank folder does not turn into the root "/". Either separator
// at the end counts, so "D:/Dados" becomes "D:/Dados/" and "D:\Dados\" stays as it is. The
// constructor passes qwPasta through here, which is why the code below can append subfolder names
// without testing for a slash.
std::string ComBarra(std::string p) {
    if (!p.empty() && p.back() != '/' && p.back() != '\\') p += '/';
    return p;
}

// Stops at the first ".xsd" directly inside the folder; subfolders are not searched and the
// extension is compared as written. With the error_code form a missing folder gives an empty
// iteration, so the answer is false rather than an exception.
bool TemEsquemas(const fs::path& pasta) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pasta, ec))
        if (e.path().extension() == ".xsd") return true;
    return false;
}

// The sale row of the invoice: its own columns and those of its company, customer, nature,
// carrier, salesperson and bearer under the names the assembly reads.
constexpr const char* kSqlVenda =
    "select V.NROVENDA, V.CODEMPRESA, V.CODCLIENTE, V.CODVENDEDOR, V.TIPODOC, V.SITUACAO, V.STATUS_NFE, "
    "V.COD_STATUS_NFE, V.NRODOCUMENTO, V.NROSERIE SERIENOTA, V.CHAVEACESSO, V.NROPROTOCOLO_NFE, V.NRORECIBO_NFE, "
    "coalesce(V.NROLOTE_NFE, 0) NROLOTE_NFE, coalesce(V.NROTENTATIVAS, 0) NROTENTATIVAS, V.DATATENTATIVAS, "
    "V.CODNATOPER, N.DESCRICAO DESCNATOPER, N.OPER_PRESENCIAL, iif(V.TIPONOTA = 'E', 0, 1) TIPONOTA, V.FIN_NFE, "
    "V.DADOS_NFCE, CL.CONSUM_FINAL, CL.PRESENCACOMPRADOR, V.DATACONTINGENCIA, "
    "CO.NOME NOMEEMITENTE, CO.FANTASIA FANTASIAEMITENTE, CO.CNPJ CNPJEMITENTE, CO.IE IE_EMITENTE, "
    "CICO.UF UFEMITENTE, CO.ENDERECO ENDERECOEMITENTE, CO.NUMERO NUMEROEMI, CO.COMPLEMENTO COMPLEMENTOEMITENTE, "
    "BCO.DESCRICAO BAIRROEMITENTE, coalesce(CICO.CODIBGE, CO.CODCIDADE) CODCIDADEEMITENTE, "
    "CICO.NOME CIDADEEMITENTE, CO.CEP CEPEMITENTE, CO.FONE FONEEMITENTE, CO.EMAIL EMAILEMITENTE, "
    "CO.ENQUADRAMENTO, CO.OBRIGARPISCOFINS, "
    "coalesce(nullif(CICO.CODPAIS, 0), 1058) CODPAISEMITENTE, coalesce(PCO.NOME, iif(coalesce(nullif(CICO.CODPAIS, 0), 1058) = 1058, "
    "'BRASIL', null)) PAISEMITENTE, CO.CNPJCONT, CO.CPFSIGNT, "
    // the pickup and delivery streets; the rest of those addresses is read only when one is set
    "CO.ENDERECORETIRADA, CL.ENDERECOENTREGA, "
    "CL.NOME NOMEDESTIN, CL.PESSOA, CL.CNPJ MODCNPJCPFDESTIN, CL.IE IE_DESTIN, CI.UF UFDESTIN, "
    "CL.SUFRAMA SUFRAMA_DESTIN, CL.ENDERECO ENDERECODESTIN, CL.NUMERO NUMERODEST, "
    "CL.COMPLEMENTO COMPLEMENTODESTINATARIO, CL.CAIXAPOSTAL, B.DESCRICAO BAIRRODESTIN, "
    "coalesce(CI.CODIBGE, CL.CODCIDADE) CODCIDADEDESTIN, CI.NOME CIDADEDESTIN, CL.CEP CEPDESTIN, "
    "CL.FONE1 FONEDESTIN, CL.CONTRIBUINTE CONTRIB_DESTIN, coalesce(nullif(CI.CODPAIS, 0), 1058) CODPAISDESTIN, "
    "coalesce(P.NOME, iif(coalesce(nullif(CI.CODPAIS, 0), 1058) = 1058, 'BRASIL', null)) PAISDESTIN, CL.FANTASIA, "
    "coalesce(nullif(CL.EMAIL_NFE, ''), CL.EMAIL) EMAILDEST, "
    "TR.NOME NOMETRANSP, V.VALPRODS, V.VALTOTAL, V.VALDESCONTO, V.PERCDESCONTO, V.BASEICMS, V.VALICMS, "
    "V.BASEICMSSUBST, V.VALICMSSUBST, V.VALIPI, V.VALIPI_DEVOL, V.VALPIS, V.VALCOFINS, V.VALORFRETE, "
    "V.VALFCP_UFDEST, V.VALICMS_UFDEST, V.VALICMS_UFREMET, V.VALICMS_DESON, V.VALFCP, V.VALFCPST, V.VALFCPSTRET, "
    "V.VALDESPOUTRAS, V.RETPREV, V.BCRETPREV, V.RETPIS, V.RETCOFINS, V.RETCSLL, V.IRRF, V.BCIRRF, "
    "V.FRETEPORCONTA, V.PLACAVEICULO, V.UFVEICULO, V.RNTC, V.VOLQUANTIDADE, V.PESOLIQUIDO, V.PESOBRUTO, "
    "V.ESPECIE ESPECIEVOL, V.OC, V.COMPRADOR, V.OBSADICIONAIS, V.OBS, VEN.NOME VENDEDOR, "
    "PR.DESCRICAO PORTADOR, CP.DESCRICAO CONDPAGTO, "
    // the texts of the note: its manifest, the salesperson's city, the re-dispatch carrier, the
    // items' credit and poverty-fund figures
    "V.NROMANIFESTO, CO.OBRIGARIPI, CO.ENV_CBENEF, iif(V.FIN_NFE = 2, 'T', 'F') COMPLEMENTO, V.VICMSMONORET, V.QBCMONORET, CL.FONE2, CO.EXIB_MENS_CREDSN, TRR.NOME REDESPACHO, "
    "TIPOP.ENV_VALIPIDEVOL, "
    // the assembly options: intermediary, export places, payment institution, instalment settings
    "N.OPER_INTERMEDIADOR OPER_INTERMEDIADOR_NAT, CL.OPER_INTERMEDIADOR OPER_INTERMEDIADOR_CLI, "
    "INTER.CNPJ CNPJ_INTERMEDIADOR, INTER.DESCRICAO DESC_INTERMEDIADOR, V.LOCALEMBARQUE, V.UFEMBARQUE, "
    "V.LOCALEXPORT, V.UFSAIDA, V.CNPJ_PAGAMENTO, V.BASEPARC, V.RENDIMENTO, V.NRORECARGA, "
    "TIPOP.TIPODEVOLUCAO, "
    "coalesce(CIVEN.CODIBGE, VEN.CODCIDADE) CODCIDADEVENDEDOR, CIVEN.NOME CIDADEVENDEDOR, CIVEN.UF UFVENDEDOR, "
    "VEN.PLACAREDESPACHO, VEN.EM_CONTINGENCIA "
    // left joins to the company and the customer the row must have: the compile weighs no join order
    "from VENDAS V left join EMPRESAS CO on CO.CODEMPRESA = V.CODEMPRESA "
    "left join CLIENTES CL on CL.CODCLIENTE = V.CODCLIENTE "
    "left join CIDADES CICO on CICO.CODCIDADE = CO.CODCIDADE left join BAIRROS BCO on BCO.CODBAIRRO = CO.CODBAIRRO "
    "left join CIDADES CI on CI.CODCIDADE = CL.CODCIDADE left join BAIRROS B on B.CODBAIRRO = CL.CODBAIRRO "
    // the country of each address is its city's
    "left join PAISES PCO on PCO.CODPAIS = CICO.CODPAIS left join PAISES P on P.CODPAIS = CI.CODPAIS "
    "left join NATOPERACAO N on N.CODNATOPER = V.CODNATOPER left join TIPOOPERACAO TIPOP on TIPOP.CODTIPO = N.CODTIPO "
    "left join TRANSPORTADORAS TR on TR.CODTRANSP = V.CODTRANSP "
    "left join VENDEDORES VEN on VEN.CODVENDEDOR = V.CODVENDEDOR left join CIDADES CIVEN on CIVEN.CODCIDADE = VEN.CODCIDADE "
    "left join TRANSPORTADORAS TRR on TRR.CODTRANSP = V.CODTRANSP_REDESP "
    "left join INTERMEDIADORES INTER on INTER.CODINTERMEDIADOR = V.CODINTERMEDIADOR "
    "left join PORTADORES PR on PR.CODPORTADOR = V.CODPORTADOR left join CPAGTO CP on CP.CODCPAGTO = V.CODCPAGTO "
    "where CO.CODEMPRESA is not null and CL.CODCLIENTE is not null "
    "and V.TIPODOC in ('E', 'F', 'L') and coalesce(V.SITUACAO, 'N') in ('N', 'R', 'E', 'D', 'T') "
    "and V.NROVENDA = :NROVENDA and V.CODEMPRESA = :CODEMPRESA ";

// The items' columns every note reads. Those a note takes only under a setting come apart below and
// are read only when it holds: each column costs the compile its name's lookup and the engine its
// copy on every item, and the assembly reads a column it did not select as empty.
constexpr const char* kSqlItens =
    "select VP.NROITEM, VP.NROVENDA, VP.CODPRODUTO, coalesce(nullif(VP.DESCRICAO, ''), PR.DESCRICAO) DESCRICAOPROD, "
    "coalesce(nullif(UI.UNID_INV, ''), VP.UN) UNIDADEPROD, VP.QTDE QTDEPROD, VP.PRECO PRECOPROD, VP.VALTOTAL TOTALPROD, "
    "VP.BASEICMS BASEICMSPROD, VP.PERCICMS PERCICMSPROD, VP.VALICMS VALICMSPROD, VP.VALIPI VALIPIPROD, "
    "VP.PERCREDUCAO, CF.COD_NCM, VP.SITTRIB, VP.PERC_ST, VP.PERCREDUCAO_ST, VP.PERCICMS_ST, "
    "VP.BASEICMSSUBST BASEICMS_ST, VP.VALICMSSUBST VALICMS_ST, VP.CODNATOPER CODNATOPERPROD, N2.DESCRICAO NATOPERPROD, "
    "VP.VALORFRETE, VP.VALORSEGURO, VP.VALDESPOUTRAS, VP.VALDESCONTO, VP.PERCPIS, "
    "coalesce(nullif(VP.CEST, ''), PR.CEST) CEST, VP.VALIMPOSTO_APROX, VP.PERCCREDSN, VP.VALICMSCREDSN, "
    "VP.CODANP, VP.DESCANP, VP.PERC_GLP, VP.PERC_GNN, VP.PERC_GNI, VP.VALPARTIDA, VP.UFCONS, VP.CODIF, VP.QTEMP, "
    "VP.QBCPROD, VP.VALIQPROD, VP.VCIDE, VP.NRODOC_IMPORT, VP.DATAREGIS_DI, VP.LOCAL_DESEMB, VP.UF_DESEMB, "
    "VP.DATA_DESEMB_ADU, VP.CODEXPORTADOR, VP.NRO_ADICAO, VP.NRO_SEQ_ADICAO, VP.CODFABRICANTE, VP.VALDESCONTO_ADICAO, "
    "VP.NRO_DRAWBACK, VP.BASE_II, VP.VALDESPESAS_ADU, VP.VALIMP_IMPORT, VP.VAL_IOF, "
    "coalesce(nullif(UT.UNID_INV, ''), VP.UN_TRIB) UN_TRIB, VP.QTDE_TRIB, VP.NROFICHA, "
    "VP.DESC_ADIC, VP.BASESTRET, VP.VALICMSSTRET, "
    "VP.PERCST_RET, VP.VALICMSSUBSTITUTO, VP.VALICMS_DESON, VP.BASEFCP, VP.PERCFCP, VP.VALFCP, VP.BASEFCPST, "
    "VP.PERCFCPST, VP.VALFCPST, VP.PERCREDEFET, VP.PERCICMSEFET, "
    "VP.BASEICMSEFET, VP.VALICMSEFET, VP.ADREMICMSRET, VP.VICMSMONORET, VP.QBCMONORET, "
    "VP.VALICMSOPER, VP.PERCDIFERIMENTO, VP.VALICMSDIFER, VP.SUBST_CODINCISO CODINCISO, VP.MOT_DES_ICMS, "
    "VP.BASEICMS_UFDEST, VP.BASEFCPUFDEST, VP.PERCFCP_UFDEST, VP.PERCICMS_UFDEST, VP.PERCICMS_INTER, "
    "VP.PERCICMS_INTERPART, VP.VALFCP_UFDEST, VP.VALICMS_UFDEST, VP.VALICMS_UFREMET, VP.VALDESCONTO_TOT, "
    "VP.EXTIPI, "
    // the customer's own name for the product (the sale's customer, from the sale's row)
    "CDP.DESCRICAO DESCRICAOCLIENTE";

// Starts with a space because OrdenarItens appends it straight after the last selected column. The
// lookups are left joins, so an item whose unit, fiscal class or product row is missing still
// comes out, with those columns null.
constexpr const char* kSqlItensJuncoes =
    " from VENDAS_PRODS VP "
    "left join CLIENTES_DESCRICAOPRODS CDP on CDP.CODCLIENTE = :CODCLIENTE and CDP.CODPRODUTO = VP.CODPRODUTO "
    "left join NATOPERACAO N2 on N2.CODNATOPER = VP.CODNATOPER "
    "left join UNIDADES UI on UI.UN = VP.UN left join UNIDADES UT on UT.UN = VP.UN_TRIB "
    "left join CLASSFISCAL CF on CF.CODCLASSFISCAL = VP.CODCLASSFISCAL "
    "left join PRODUTOS PR on PR.CODPRODUTO = VP.CODPRODUTO ";

}  // namespace

// Collects the service-wide settings that NFeInicio later applies to the engine. The responsible
// technician's CNPJ and phone are reduced to digits, so they may be written with punctuation in
// the settings.
TAmbienteNFe LerAmbienteNFe(const platform::settings::ServiceSettings& pConfiguracao,
                            const std::string& pPastaPrograma) {
    const auto& ini = pConfiguracao.file();
    TResponsavelTecnico resp{quenzo::SomenteNumeros(ini.readString("ResponsavelTecnico", "CNPJ")),
                             ini.readString("ResponsavelTecnico", "Contato"),
                             ini.readString("ResponsavelTecnico", "Email"),
                             quenzo::SomenteNumeros(ini.readString("ResponsavelTecnico", "Fone"))};
    // The members are filled by position: key, program folder, SEFAZ settings, technician. Key and
    // folder are both strings, so swapping them would compile and break only at run time.
    return {pConfiguracao.scramblerKey(), pPastaPrograma, LerSefazServico(pConfiguracao), std::move(resp)};
}

// Creates the engine, the DANFE component and the queries, but configures nothing: certificate,
// environment and folders wait for NFeInicio, which needs the document type. pQryNFE is a plain
// pointer this class does not delete, and it may be null. The unnamed bool is accepted and
// ignored.
TNFEEletronicaAux::TNFEEletronicaAux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                                     platform::db::DataSet* pQryNFE, bool pCartaCorrecao, std::int32_t pCodEmpresa,
                                     std::string pPasta, std::string pTipoImpressora, bool, std::string pLocalRelsAlt,
                                     std::string pLocalRels, TAmbienteNFe pAmbiente)
    : DataBase(pDataBase),
      Transaction(pTransaction),
      qwDadosAux(std::make_unique<quenzo::TDadosAux>(pDataBase, pTransaction)),
      qwCartaCorrecao(pCartaCorrecao),
      VUZiNFeDANFEFR1(std::make_unique<TVuziNFeDANFEFR>()),
      VUZiNFe1(std::make_unique<TVuziNFe>()),
      fQryAux(pDataBase, pTransaction),
      QryNFeItens(pDataBase, pTransaction, "QryNFeItens"),
      QryCRec(pDataBase, pTransaction, "QryCRec"),
      QryAux(pDataBase, pTransaction),
      qwCodempresa(pCodEmpresa),
      qwPasta(ComBarra(std::move(pPasta))),
      qwLocalRelsAlt(std::move(pLocalRelsAlt)),
      qwLocalRels(std::move(pLocalRels)),
      qwTipoImpressora(std::move(pTipoImpressora)),
      qwAmbiente(std::move(pAmbiente)),
      QryNFE(pQryNFE) {
    // Both defaults build on qwPasta, which already ends in a slash. NFeInicio looks for the DANFE
    // layout in the "Alt" folder first, so a layout placed there wins over the standard one.
    if (qwLocalRelsAlt.empty()) qwLocalRelsAlt = qwPasta + "Relatórios Alt/";
    if (qwLocalRels.empty()) qwLocalRels = qwPasta + "Relatórios/";
    // The engine gets a raw pointer while VUZiNFeDANFEFR1 keeps the ownership; the destructor
    // takes the pointer back.
    VUZiNFe1->SetDANFE(VUZiNFeDANFEFR1.get());
    QryCRec.SetSql(
        "select CR.NROVENDA, CR.NROPARC, CR.DATAVENCTO, CR.VALOR, CR.DATAEMISSAO, CR.VALDESCONTOABAT, "
        "CR.VALORORIGINAL, CR.NROLANCTO, CR.VALDESPESA_BANCO from CONTASRECEBER CR "
        "where CR.NROVENDA = :NROVENDA order by CR.DATAVENCTO");
}

// Uncommitted work is undone when the object goes. The exception is swallowed because one leaving
// a destructor would end the program.
TNFEEletronicaAux::~TNFEEletronicaAux() {
    try {
        if (Transaction.active()) Transaction.rollbackRetaining();
    } catch (...) {}
    // Detached before the members are destroyed, so the engine does not hold a pointer to a DANFE
    // component that is already gone, whichever of the two is destroyed first.
    VUZiNFe1->SetDANFE(nullptr);
}

// The items in the order the installation prints them: combos together, hazardous goods by UN
// number, then by the profile's key; the item number breaks the ties.
void TNFEEletronicaAux::OrdenarItens(const TColunasItens& pColunas) {
    // These two texts go into both the item query and the numbering merge. The merge joins only
    // VENDAS_PRODS, PRODUTOS and whatever juncoes adds, so an ordering term may use VP, PR, M or
    // PE; one on CF or N2 would work in the query and fail in the merge.
    std::string juncoes, ordem;
    // Kept in variables because each decides two things that must agree: the join added here and
    // the ordering term that uses its alias further down.
    const bool porMarca = qwDadosAux->EmpresaSelecionada("PerfilOrdemMarcaDescricao");
    const bool emergencia = qwDadosAux->ModuloDisponivel("Produtos - Emergência");
    if (porMarca) juncoes += "left join MARCAS M on M.CODMARCA = PR.CODMARCA ";
    if (emergencia) juncoes += "left join PROD_EMERGENCIA PE on VP.CODPRODUTO = PE.CODPRODUTO ";
    // With nulls last the items outside any combo follow the combos. This term is added first, so
    // it outranks the others: the profile's key only orders items within the same combo.
    if (qwDadosAux->ModuloDisponivel("Venda Combo") && qwDadosAux->EmpresaSelecionada("PerfilOrdemCombo"))
        ordem += "VP.NROCOMBO nulls last, ";
    if (emergencia) ordem += "PE.NROONU nulls last, ";
    // Written out, not by position: the numbering statement orders by the same terms.
    if (qwDadosAux->EmpresaSelecionada("PerfilOrdemCodigoNumerico")) ordem += "cast(VP.CODPRODUTO as integer), ";
    else if (qwDadosAux->EmpresaSelecionada("PerfilOrdemMarcaGrupo"))
        ordem += "PR.CODMARCA, PR.CODGRUPO, PR.CODPRODUTO, ";
    else if (porMarca) ordem += "M.DESCRICAO, PR.DESCRICAO, ";
    else if (qwDadosAux->EmpresaSelecionada("PerfilOrdemVolume")) ordem += "PR.QTDE_VOLUME, ";
    else if (qwDadosAux->ModuloDisponivel("Faturamentos - Ordenar Itens por Descrição (DANFE)"))
        ordem += "coalesce(nullif(VP.DESCRICAO, ''), PR.DESCRICAO), ";
    // The item number makes the order total within a sale. Two items with equal descriptions, say
    // 3 and 7, come out as 3 then 7 in both statements, so the printed position matches the stored
    // one.
    ordem += "VP.NROITEM";
    // The item columns under a setting; the bar codes' unit join comes with its column.
    using TColunas = TColunasItens;
    // Each row ties a flag of TColunasItens to the columns it switches on, through a pointer to
    // member. A new optional column needs a flag and a row here; if it comes from a table outside
    // the fixed joins, it also needs its join, as GTIN has for the PU alias.
    static constexpr struct {
        bool TColunas::*opcao;
        const char* colunas;
    } kColunasOpcionais[] = {
        {&TColunas::PisCofins,
         "VP.CSTPIS, VP.BASEPIS, VP.VALPIS, VP.CSTCOFINS, VP.BASECOFINS, VP.PERCCOFINS, VP.VALCOFINS, VP.QTDEBASEPIS, "
         "VP.VALPERCPIS, VP.QTDEBASECOFINS, VP.VALPERCCOFINS"},
        {&TColunas::CodigosIPI, "VP.CSTIPI, VP.ENQ_IPI"},
        {&TColunas::DevolucaoIPI, "VP.VALIPI_DEVOL, VP.PERCIPI_DEVOL"},
        {&TColunas::ValoresIPI, "VP.BASEIPI BASEIPIPROD, VP.PERCIPI PERCIPIPROD"},
        {&TColunas::CBenef, "VP.COD_BENEF_FISCAL"},
        {&TColunas::FCPSTRetido, "VP.BASEFCPSTRET, VP.PERCFCPSTRET, VP.VALFCPSTRET"},
        {&TColunas::PrecoMinimo, "VP.PRECO_S_DESC"},
        {&TColunas::GTIN, "PR.CODBARRASFAB CODBARRAS_PROD, PR.SEM_GTIN, coalesce(PU.CODBARRAS, '') CODBARRAS_FATOR"},
        {&TColunas::QuantidadeAux, "VP.QTDEAUX"},
        {&TColunas::PedidoCliente, "VP.OC_CLIENTE, VP.NROPED_CLIENTE"},
        {&TColunas::CodInterno, "PR.CODINTERNO"},
        {&TColunas::Separar, "N2.BASEPRODS"},
        {&TColunas::ObsProduto, "VP.OBS_PRODUTO"},
        {&TColunas::UnidadeOriginal, "VP.UN"},
        {&TColunas::PedidoNFe,
         "VP.NROPED_NFE, VP.NROITEMPED_NFE, coalesce((select first 1 PV.NROITEM from PED_PRODS_VENDS PV "
         "where PV.NROVENDA = VP.NROVENDA and PV.NROITEM_VEN = VP.NROITEM order by PV.NROPEDIDO), VP.NROITEM) NITEMPED"},
    };
    std::string sql = kSqlItens;
    // The separator goes in front of each group, because the fixed list ends without a comma. With
    // no flag set the statement is the fixed list followed directly by the joins.
    for (const auto& [opcao, colunas] : kColunasOpcionais)
        if (pColunas.*opcao) sql += std::string(", ") + colunas;
    sql += kSqlItensJuncoes;
    // Unique by its key: the join gives each item at most one row.
    if (pColunas.GTIN) sql += "left join PRODUTOS_UNCONV PU on PU.CODPRODUTO = VP.CODPRODUTO and PU.UN = VP.UN ";
    // The order of the pieces is fixed by SQL: columns, fixed joins, the optional unit join, the
    // ordering joins, and only then the where clause.
    QryNFeItens.SetSql(sql + juncoes + "where VP.NROVENDA = :NROVENDA order by " + ordem);
    // Every item's place in that order, in one statement rather than one per item. The joins are
    // on primary keys, so both run over the sale's items once each.
    qwSqlNumerarItens = "merge into VENDAS_PRODS U using (select VP.NROITEM, row_number() over (order by " + ordem +
                        ") N from VENDAS_PRODS VP left join PRODUTOS PR on PR.CODPRODUTO = VP.CODPRODUTO " + juncoes +
                        "where VP.NROVENDA = :NROVENDA) R on U.NROVENDA = :NROVENDA and U.NROITEM = R.NROITEM "
                        "when matched then update set U.NROITEM_DANFE = R.N";
}

// The company's row the engine is configured from, with the installation's zones (the NFC-e's own
// when set).
constexpr const char* kSqlEmpresa =
    "select (select first 1 FUSOHORARIO from CONFIG) FUSO, (select first 1 "
    "coalesce(nullif(trim(FUSOHORARIO_NFCE), ''), FUSOHORARIO) from CONFIG) FUSO_NFCE, CI.UF, E.TIPOPRODHOMO, E.CERTIFICADO, E.VERSAONFE, E.LOGOTIPO, E.SENHAPIN, "
    "E.PROXY_EMNFE, E.PROXYPORTA_EMNFE, E.PROXYUSUARIO_EMNFE, E.PROXYSENHA_EMNFE, E.EMAIL, E.SITE, "
    "E.IDCSC, E.CSC, E.TIPOIMP_NFCE, E.CERTIFICADO_ARQ, E.RASTREABILIDADE_DANFE, E.LICENCA_MEDICAMENTO, "
    "E.DESTACAR_BASESTRET_UNIT, iif(exists(select 1 from ESTADOS ES where ES.UF = CI.UF), E.ENV_INFRESPTEC, null) "
    "ENV_INFRESPTEC, E.SSL_LIB, E.SSL_TYPE, E.CRYPT_LIB, E.HTTP_LIB, E.XML_SIGN_LIB from EMPRESAS E left join CIDADES "
    "CI on E.CODCIDADE = CI.CODCIDADE where E.CODEMPRESA = :CODEMPRESA";

// The configured zone wins when it holds anything but blanks; otherwise the state decides. For
// example "  " with "SP " asks ZonaOficialUF for "SP", so padding in either column does no harm.
std::string ZonaFiscal(const std::string& pConfigurada, const std::string& pUF) {
    const std::string zona = platform::text::trim(pConfigurada);
    return zona.empty() ? std::string(nfe::ZonaOficialUF(platform::text::trim(pUF))) : zona;
}

// NFeInicio calls this with qwZonaFiscal, the same zone VerificaBloqueio and VUZIEnviarNotas read
// the clock in. Changing the engine's zone alone would put an offset on the notes that does not
// belong to their times.
void TNFEEletronicaAux::UsarZona(const std::string& pZona) {
    auto& fuso = VUZiNFe1->Configuracoes().WebServices().TimeZoneConf;
    fuso.SetModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
    fuso.SetZona(pZona);
}

// Takes the folder with or without its final slash: "D:/Dados" and "D:/Dados/" both give
// "D:/Dados/NFes Autorizadas/".
std::string PastaNFesAutorizadas(const std::string& pPastaNFes) { return ComBarra(pPastaNFes) + "NFes Autorizadas/"; }

// The "-nfe.xml" ending is the one GerarEEnviar gives the files it writes; a change to one must
// follow in the other, or saved notes are no longer found by key.
std::string ArquivoNFeAutorizada(const std::string& pPastaNFes, const std::string& pChave) {
    return PastaNFesAutorizadas(pPastaNFes) + pChave + "-nfe.xml";
}

std::string TNFEEletronicaAux::PastaAutorizadas() const { return PastaNFesAutorizadas(qwPasta); }
// Working folder of the signed notes. GerarEEnviar writes each note here before sending, offline
// NFC-e are picked up from here for transmission, and ArquivoDaChave searches here second.
std::string TNFEEletronicaAux::PastaLotes() const { return qwPasta + "Tmp Lotes/"; }

// Configures the engine from the installation's system.ini, the company's row and qwAmbiente.
// VUZIEnviarNotas runs it on each issue, before any number is taken, so a missing company or
// certificate raises while nothing has been written for the new note.
void TNFEEletronicaAux::NFeInicio(std::int32_t pCodEmpresa, const std::string& pTipoDoc) {
    // Any type other than "F" is handled as "E". The sale query also admits "L", so such a sale
    // gets the NF-e model, printer and zone.
    qwTipoDoc = pTipoDoc == "F" ? "F" : "E";
    const bool nfce = qwTipoDoc == "F";
    const auto ini = platform::ini::IniFile::load(qwPasta + "system.ini");
    VUZiNFeDANFEFR1->Impressora = ini.readString("Config", nfce ? "Impressora NFC-e" : "Impressora NF-e");

    QryAux.close();
    QryAux.setSql(kSqlEmpresa);
    QryAux.set("CODEMPRESA", pCodEmpresa);
    QryAux.open();
    if (QryAux.eof()) throw platform::Exception("Empresa " + std::to_string(pCodEmpresa) + " não encontrada");
    // Reads from the row QryAux stands on, as does quenzo::ConfigSSL below. QryAux must therefore
    // not be reused or closed before the last campo call near the end of this method.
    auto campo = [&](const char* c) { return QryAux.field(c).asString(); };
    const std::string chave = qwAmbiente.ChaveEmbaralhador;
    // An empty stored value is passed on as empty without being unscrambled, so a company with no
    // PIN or proxy password yields a blank one.
    auto decifrar = [&](const std::string& v) { return v.empty() ? v : quenzo::Criptografar("D", v, chave); };

    // What the note's items and texts take from the company, read here with the rest.
    qwRastreabilidade = campo("RASTREABILIDADE_DANFE") == "T";
    qwLicencaMedicamento = campo("LICENCA_MEDICAMENTO");
    qwSufixoUnit = campo("DESTACAR_BASESTRET_UNIT") == "T" ? " Unit" : "";
    qwRespTec = campo("ENV_INFRESPTEC") == "T";  // only a company whose city's state is registered

    auto& cfg = VUZiNFe1->Configuracoes();
    // The engine object outlives a single call, so a contingency form left by an earlier note is
    // put back to normal before the next one is built.
    cfg.Geral().SetFormaEmissao(TpcnTipoEmissao::teNormal);
    // Only the exact text "3.10" selects the old layout; a blank or different value gives 4.00.
    cfg.Geral().VersaoDF = campo("VERSAONFE") == "3.10" ? TpcnVersaoDF::ve310 : TpcnVersaoDF::ve400;
    cfg.Geral().SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    cfg.Geral().Salvar = true;
    cfg.Geral().ValidarDigest = true;  // a protocol must carry the digest of the note that was sent

    // Folders; the schema folder is filled from the schemas shipped beside the host when empty.
    auto& arq = cfg.Arquivos();
    arq.SetPathSalvar(PastaLotes());
    const fs::path esquemas = qwPasta + "Schemas/NFe/";
    fs::create_directories(esquemas);
    if (!TemEsquemas(esquemas)) {
        const fs::path enviados = fs::path(qwAmbiente.PastaPrograma) / "Schemas" / "NFe";
        std::error_code ec;
        // The error_code overloads keep a missing shipped folder or a failed copy from raising
        // here, and skip_existing leaves present files alone. Only regular files at the top level
        // are copied.
        for (const auto& e : fs::directory_iterator(enviados, ec))
            if (e.is_regular_file())
                fs::copy_file(e.path(), esquemas / e.path().filename(), fs::copy_options::skip_existing, ec);
    }
    arq.SetPathSchemas(esquemas.string());
    arq.PathNFe = PastaAutorizadas();
    arq.PathEvento = PastaAutorizadas();
    arq.PathInu = qwPasta + "NFes Inutilizadas/";
    arq.Salvar = true;
    arq.SalvarApenasNFeProcessadas = true;
    arq.EmissaoPathNFe = false;
    // Made up front because notes are written here later. A folder that already exists is no
    // error; one that cannot be created raises now, before a number is used.
    for (const auto& p : {PastaLotes(), PastaAutorizadas(), arq.PathInu}) fs::create_directories(p);

    // SEFAZ: the company's state and environment; the servers, their authorities and the
    // time-out are the service's settings, the same for every road that calls SEFAZ.
    auto& ws = cfg.WebServices();
    ws.SetUF(campo("UF"));
    // The offsets the notes and events write are those of the zone their times are read in.
    qwZonaFiscal = ZonaFiscal(campo(nfce ? "FUSO_NFCE" : "FUSO"), campo("UF"));
    UsarZona(qwZonaFiscal);
    // Only "P" means production. A blank or unknown value falls to homologation, so a company that
    // was never set up does not issue notes with fiscal effect.
    ws.SetAmbiente(campo("TIPOPRODHOMO") == "P" ? TpcnTipoAmbiente::taProducao : TpcnTipoAmbiente::taHomologacao);
    ws.Visualizar = false;
    AplicarSefazServico(qwAmbiente.Sefaz, cfg);

    // Certificate: the company's PFX file with its scrambled password, else a store serial number.
    const std::string pfx = campo("CERTIFICADO_ARQ");
    const std::string senha = decifrar(campo("SENHAPIN"));
    // A configured path whose file is absent does not fail at once: the store serial number is
    // tried next. Only when that is blank too does the exception name the missing file, or say
    // that no certificate was given when the path is empty.
    if (!pfx.empty() && fs::exists(pfx)) {
        const quenzo::TConfigSSL ssl = quenzo::ConfigSSL(QryAux);
        // A positive library number means the company chose its own back-ends, and all five stored
        // values are then cast to the engine's enumerations together. Zero or less ignores the
        // other four and takes OpenSSL.
        if (ssl.wSSLLib > 0) {
            cfg.Geral().SetSSLLib(static_cast<TSSLLib>(ssl.wSSLLib));
            cfg.Geral().SetSSLCryptLib(static_cast<TSSLCryptLib>(ssl.wCryptLib));
            cfg.Geral().SetSSLHttpLib(static_cast<TSSLHttpLib>(ssl.wHttpLib));
            cfg.Geral().SetSSLXmlSignLib(static_cast<TSSLXmlSignLib>(ssl.wXmlSignLib));
            ws.SetSSLType(static_cast<TSSLType>(ssl.wSSLType));
        } else {
            cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);  // the back-end this platform has
        }
        cfg.Certificados().SetArquivoPFX(pfx);
        cfg.Certificados().SetSenha(senha);
        // Loaded at this point rather than on first use, so any error it raises stops the call
        // before Numerar touches the series counter.
        VUZiNFe1->SSL().CarregarCertificado();
    } else if (!campo("CERTIFICADO").empty()) {
        cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
        cfg.Certificados().SetNumeroSerie(campo("CERTIFICADO"));
        cfg.Certificados().SetSenha(senha);
    } else {
        throw platform::Exception(pfx.empty() ? "Certificado digital da empresa não informado"
                                              : "Arquivo do certificado digital não encontrado: " + pfx);
    }

    // The CSC and its id go into the NFC-e's QR code and are set as a pair. With a blank id the
    // engine keeps the values it has; the proxy block below treats a blank host the same way.
    if (!campo("IDCSC").empty()) {
        cfg.Geral().SetIdCSC(campo("IDCSC"));
        cfg.Geral().SetCSC(campo("CSC"));
    }
    cfg.Geral().VersaoQRCode = TpcnVersaoQrCode::veqr200;
    cfg.Geral().ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;

    if (!campo("PROXY_EMNFE").empty()) {
        ws.SetProxyHost(campo("PROXY_EMNFE"));
        ws.SetProxyPort(campo("PROXYPORTA_EMNFE"));
        ws.SetProxyUser(campo("PROXYUSUARIO_EMNFE"));
        ws.SetProxyPass(decifrar(campo("PROXYSENHA_EMNFE")));
    }

    // DANFE.
    auto& danfe = *VUZiNFeDANFEFR1;
    danfe.Logo = campo("LOGOTIPO");
    danfe.SetPathPDF(PastaLotes());
    danfe.Sistema = "Zelto Sistemas";
    danfe.Site = campo("SITE");
    danfe.Email = campo("EMAIL");
    danfe.MostraPreview = false;
    danfe.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;  // the NFC-e layout's payments and change
    std::string modelo = "DANFE.fr3";
    // The "star" printer type is tested first, in any letter case, and so overrides the NFC-e
    // layouts as well. For other printers an NFC-e takes "DANFeNFCe.fr3" when TIPOIMP_NFCE is 2
    // and the A4 layout for any other value.
    if (platform::text::lower(qwTipoImpressora) == "star") modelo = "DANFE_Android.fr3";
    else if (nfce) modelo = QryAux.field("TIPOIMP_NFCE").asInt() == 2 ? "DANFeNFCe.fr3" : "DANFeNFCeA4.fr3";
    std::string arquivo;
    // The first folder holding the layout wins: the alternative folder, the standard one, then the
    // one shipped with the program. The test on arquivo makes the remaining folders be skipped
    // once a match is found.
    for (const auto& pasta :
         {qwLocalRelsAlt, qwLocalRels, (fs::path(qwAmbiente.PastaPrograma) / "Relatórios").string()})
        if (arquivo.empty() && fs::exists(fs::path(pasta) / modelo)) arquivo = (fs::path(pasta) / modelo).string();
    // When no folder has the layout, the path in the standard folder is set anyway, so a later
    // error can name the place where the file is expected.
    danfe.FastFile() = arquivo.empty() ? (fs::path(qwLocalRels) / modelo).string() : arquivo;
    if (nfce) danfe.MargemInferior = danfe.MargemSuperior = danfe.MargemEsquerda = danfe.MargemDireita = 0;
    QryAux.close();
    // Set last, so a configuration that raised half way does not mark the object as configured.
    qwConfigurado = true;
}

// Opens the sale the other methods work on; VUZIEnviarNotas refuses to run until this dataset is
// active and has a row. Without a dataset it does nothing. The query itself filters type and
// situation, so a sale outside them gives an empty result, not an error.
void TNFEEletronicaAux::AbrirTabela(const std::string& pCampo, std::int32_t pNroVenda) {
    if (!QryNFE) return;
    QryNFE->Close();
    std::string sql = kSqlVenda;
    // A logged-in salesperson sees only their own sales in their own two series. Code 7, for
    // example, limits the series to 17 and 107. The values are integers, so joining them into the
    // text cannot alter the statement.
    if (qwDadosAux->qwCodVendedor_Int >= 1)
        sql += "and V.CODVENDEDOR = " + std::to_string(qwDadosAux->qwCodVendedor_Int) + " and V.NROSERIE in (" +
               std::to_string(qwDadosAux->qwCodVendedor_Int + 10) + ", " +
               std::to_string(qwDadosAux->qwCodVendedor_Int + 100) + ") ";
    (void)pCampo;  // one sale: no order to toggle
    QryNFE->SetSql(sql + "order by V.NROVENDA");
    QryNFE->Set("NROVENDA", pNroVenda).Set("CODEMPRESA", qwCodempresa).Open();
}

// Returns the moment until which the sale is blocked, or an empty timestamp when the send may go
// on. With a limit of 3 and 10 minutes, a count of 0 rises to 1, 2 and 3 on three sends; the
// fourth finds 3 and stores and returns now plus 10 minutes. Once that moment passes, the caller
// asks for a restart and the count becomes 1.
platform::Timestamp TNFEEletronicaAux::VerificaBloqueio(bool pReiniciar, std::int32_t pNroTentativas,
                                                        platform::TimeOfDay pTempoTentativas) {
    TLinha v(*QryNFE);
    const int venda = v.Inteiro("NROVENDA");
    const platform::Timestamp agora = quenzo::TFusoHorario(qwZonaFiscal).Now();
    const int tentativas = v.Inteiro("NROTENTATIVAS");
    // A sale that was never blocked gets the default timestamp, which lies before now. The "limit
    // reached" branch therefore also fires the first time, when there is no stored date to compare
    // with.
    const platform::Timestamp bloqueio =
        v.Nulo("DATATENTATIVAS") ? platform::Timestamp{} : QryNFE->FieldByName("DATATENTATIVAS").AsDateTime();
    platform::db::Query q(DataBase, Transaction);
    platform::Timestamp resultado{};
    if (pReiniciar) {
        q.setSql("update VENDAS set NROTENTATIVAS = 1, DATATENTATIVAS = null where NROVENDA = :NROVENDA");
    } else if (tentativas >= pNroTentativas && agora > bloqueio) {
        resultado = agora + pTempoTentativas;
        q.setSql("update VENDAS set DATATENTATIVAS = :ATE where NROVENDA = :NROVENDA");
        q.set("ATE", resultado);
    } else if (agora < bloqueio && tentativas >= pNroTentativas) {
        // Still inside the block: the stored moment is returned unchanged and nothing is written,
        // so repeated attempts do not prolong the wait.
        return bloqueio;
    } else {
        q.setSql("update VENDAS set NROTENTATIVAS = coalesce(NROTENTATIVAS, 0) + 1 where NROVENDA = :NROVENDA");
    }
    q.set("NROVENDA", venda);
    q.execute();
    // Committed here because the caller raises when blocked and its clean-up rolls back; without
    // this the count and the blocking moment would be lost with the failed send.
    Transaction.commitRetaining();
    return resultado;
}

// Issues the sale open in QryNFE by the first road that fits: ask SEFAZ about a note already sent,
// recover a duplicate, send a DPEC or offline note from its file, or else build, number, sign and
// send a new one. The unnamed parameters are ignored.
void TNFEEletronicaAux::VUZIEnviarNotas(platform::Date DataSaida, platform::Timestamp HoraSaida, bool DPEC,
                                        bool pPreVisualizar, const std::string& pURL, platform::Timestamp,
                                        bool pContingSVC, bool pContingOffline, bool, bool, bool) {
    if (!QryNFE || !QryNFE->Active() || QryNFE->IsEmpty())
        throw platform::Exception("Selecione as notas fiscais a gerar!");
    TLinha v(*QryNFE);
    const std::string tipoDoc = v.Texto("TIPODOC");
    // The send-attempt throttle and whether the items carry tax details.
    QryAux.close();
    QryAux.setSql("select NROTENTATIVAS, TEMPOTENTATIVAS, IMP_INFADPROD from CONFIG");
    QryAux.open();
    qwImpInfAdProd = !QryAux.eof() && QryAux.field("IMP_INFADPROD").asString() == "T";
    // No CONFIG row gives a limit of 0, which switches the throttle off; so does an empty waiting
    // time.
    const int limite = QryAux.eof() ? 0 : QryAux.field("NROTENTATIVAS").asInt();
    const bool temTempo = !QryAux.eof() && !QryAux.field("TEMPOTENTATIVAS").isNull();
    const platform::TimeOfDay tempo =
        temTempo ? platform::timeOf(QryAux.field("TEMPOTENTATIVAS").asTimestamp()) : platform::TimeOfDay{};
    QryAux.close();

    // A sale in 'E' was committed as sent under its key, but its result was not recorded. SEFAZ is
    // asked first, since building a new note straight away could issue the same sale twice.
    if (v.Texto("SITUACAO") == "E") {
        ReenviarNotaproblemastcnicos1(pURL);
        // A note SEFAZ never received (or refused) leaves the sale to be issued again, with its
        // number, in this same call; an authorised one leaves the selection.
        QryNFE->Reopen();
        // v is read again after the Reopen, so this sees the situation the check left behind. No
        // row means the sale no longer meets the query's filter; 'E' means its fate is still
        // unknown, and in both cases nothing new is issued.
        if (QryNFE->IsEmpty() || v.Texto("SITUACAO") == "E") return;
    }
    NFeInicio(qwCodempresa, tipoDoc);
    if (!Transaction.active()) Transaction.start();
    VUZiNFe1->NotasFiscais().Clear();
    // The fiscal moments in the zone whose offsets the engine writes.
    const platform::Timestamp agora =
        std::chrono::floor<std::chrono::seconds>(quenzo::TFusoHorario(qwZonaFiscal).Now());
    // One minute behind the exit moment, so the check in Numerar that exit is not before issue
    // holds. At 00:00:20 on the 5th the note is issued on the 4th at 23:59:20, and the receivables
    // take that date as well.
    const platform::Timestamp emissao = agora - std::chrono::minutes(1);
    HoraSaida = agora;
    // The caller's date only tells whether the note has an exit date at all; its value is replaced
    // by today's in the fiscal zone.
    if (DataSaida > platform::Date{}) DataSaida = platform::dateOf(agora);

    // The clean-up: whatever was not committed goes back, whatever way the routine ends.
    const detail::TDesfazerAoSair limpeza(Transaction);

    // Send-attempt throttle.
    if (!pPreVisualizar && limite >= 1 && tempo > platform::TimeOfDay{}) {
        // A stored blocking moment already in the past means the wait is over, so the count starts
        // again. A date still ahead keeps the block, and a null one lets the count go on. A
        // preview skips all this and uses up no attempt.
        const bool temData = !v.Nulo("DATATENTATIVAS");
        const bool reiniciar = temData && QryNFE->FieldByName("DATATENTATIVAS").AsDateTime() < agora;
        const platform::Timestamp ate = VerificaBloqueio(reiniciar, limite, tempo);
        if (ate > platform::Timestamp{})
            throw platform::Exception("[AVISO] A venda Nº " + std::to_string(v.Inteiro("NROVENDA")) +
                                      " excedeu o Nº de tentativas permitidas (" + std::to_string(limite) +
                                      "), poderá emitir esta venda novamente dia " +
                                      platform::formatDateBR(platform::dateOf(ate)) + " às " +
                                      platform::formatTime(platform::timeOf(ate)).substr(0, 8));
    }

    // Runs before anything is built: if SEFAZ already authorised an earlier key of this sale, that
    // note is recorded and no new number is taken.
    if (!pPreVisualizar && RecuperarNotasRejeitadas(pURL)) return;

    // A note issued in DPEC is sent as it was signed.
    if (v.Texto("SITUACAO") == "D" && !pPreVisualizar) {
        const fs::path arquivo = ArquivoNFe(v.Texto("CHAVEACESSO"));
        if (!fs::exists(arquivo)) throw platform::Exception("Arquivo " + arquivo.string() + " não encontrado");
        CarregarNotaDaVenda(arquivo.string());
        GerarEEnviar(pURL, false);
        return;
    }

    // An offline NFC-e goes as it was signed at issue: the DANFE the consumer holds states its moment,
    // digest and QR code. One the device issued has no file here and is built from the sale.
    if (tipoDoc == "F" && v.Texto("SITUACAO") == "T" && !pPreVisualizar) {
        const fs::path arquivo = fs::path(PastaLotes()) / (v.Texto("CHAVEACESSO") + "-nfe.xml");
        // Without a full 44-character key or its file the code goes on to build the note from the
        // sale, where DadosContingencia restores the code, form and moment of the offline issue.
        if (v.Texto("CHAVEACESSO").size() == 44 && fs::exists(arquivo)) {
            CarregarNotaDaVenda(arquivo.string());
            GerarEEnviar(pURL, false, true);
            return;
        }
    }

    // SVC: asked by the caller, or a contingency order of a salesperson working in contingency.
    LerPedidosDaVenda();
    // Depends on LerPedidosDaVenda having just filled qwPedidos. The salesperson's mark is not
    // enough alone: at least one of the sale's orders must be a contingency order too.
    const bool svc = pContingSVC || (v.Texto("EM_CONTINGENCIA") == "S" && qwPedidos.Contingencia);

    Montar(DataSaida, HoraSaida, DPEC, svc, pContingOffline, emissao);
    NotaFiscal& nota = VUZiNFe1->NotasFiscais()[0];
    // A preview ends with the note built in the engine: no number is taken, nothing is signed or
    // sent, and limpeza undoes what the transaction still holds.
    if (pPreVisualizar) return;
    const std::string chaveFSDA = ChaveFSDA();
    // In the 44-digit access key the series takes offsets 22 to 24 and the number 25 to 33. Digits
    // "012" and "000004321" there give series 12 and number 4321. Nine digits fit a 32-bit
    // integer, and ChaveFSDA has already made sure that they are digits.
    const bool numeroDaChave = chaveFSDA.size() == 44 && qwDadosAux->EmpresaSelecionada("PerfilNumeroChaveFSDA");
    if (numeroDaChave) nota.NFe().Ide.serie = std::stoi(chaveFSDA.substr(22, 3));
    // The order matters. DadosContingencia may set the emission form back to normal, which
    // VerificarContingencia then reads; and that check comes before Numerar, so an unavailable
    // contingency service costs no number.
    DadosContingencia(nota, chaveFSDA, agora);
    VerificarContingencia();
    // Zero tells Numerar that no device number applies and the series counter is to be used.
    Numerar(nota, DataSaida, HoraSaida, emissao, numeroDaChave ? std::stoi(chaveFSDA.substr(25, 9)) : 0);

    // Comes after Numerar, which settles the number and issue date and may move the receivables'
    // due dates; the rule check then sees the finished note.
    MontarPagamentoECobranca(nota);
    ConferirRegrasSefaz(nota);
    GerarEEnviar(pURL, true);
}

// Condenses all orders of the sale into one record, in order number sequence. If order 10 has no
// manifest or key and order 12 has both, the load lot still comes from 10 while manifest, location
// and key come from 12.
void TNFEEletronicaAux::LerPedidosDaVenda() {
    qwPedidos = {};
    QryAux.close();
    QryAux.setSql(
        "select P.NROLOTECARGA, R.NROPEDIDO NO_ROMANEIO, R.NROROMANEIO, R.LOCALIZACAO, "
        "iif(coalesce(P.CHAVEFSDA, '') <> '', P.CHAVEFSDA, null) CHAVEFSDA, iif(P.PADRAO_PEDIDO = 'T', 1, 0) CONTINGENCIA "
        "from PEDIDOS P left join ROMANEIO_PED_DST R on R.NROPEDIDO = P.NROPEDIDO "
        "where P.NROVENDA = :NROVENDA order by P.NROPEDIDO");
    QryAux.set("NROVENDA", TLinha(*QryNFE).Inteiro("NROVENDA"));
    // One flag per value, because each is taken from the first order that has it. They also matter
    // when the left join repeats an order that stands in several manifests.
    bool primeiro = true, noRomaneio = false, comChave = false;
    auto texto = [&](const char* c) { return QryAux.field(c).isNull() ? std::string() : QryAux.field(c).asString(); };
    for (QryAux.open(); !QryAux.eof(); QryAux.next()) {
        if (primeiro)
            qwPedidos.NroLoteCarga = QryAux.field("NROLOTECARGA").isNull() ? 0 : QryAux.field("NROLOTECARGA").asInt();
        primeiro = false;
        if (!noRomaneio && !QryAux.field("NO_ROMANEIO").isNull()) {
            noRomaneio = true;
            qwPedidos.Romaneio = texto("NROROMANEIO");
            qwPedidos.Localizacao = texto("LOCALIZACAO");
        }
        if (!comChave && !QryAux.field("CHAVEFSDA").isNull()) {
            comChave = true;
            qwPedidos.ChaveFSDA = QryAux.field("CHAVEFSDA").asString();
        }
        // Unlike the other values this one adds up: a single contingency order marks the whole
        // sale.
        if (QryAux.field("CONTINGENCIA").asInt() == 1) qwPedidos.Contingencia = true;
    }
    QryAux.close();
}

// An empty result is valid and means no device printed the note. Anything else must be exactly 44
// digits, because callers cut it at fixed offsets and convert the pieces with std::stoi, which
// raises on non-numeric text.
std::string TNFEEletronicaAux::ChaveFSDA() {
    const std::string chave = platform::text::trim(qwPedidos.ChaveFSDA);
    if (!chave.empty() && (chave.size() != 44 || quenzo::SomenteNumeros(chave) != chave))
        throw platform::Exception("[AVISO] Chave de contingência do pedido inválida: " + chave);
    return chave;
}

// Carries an earlier contingency issue over to the note, so that what is transmitted agrees with
// what was printed. A sale without a device key, and not an offline NFC-e, passes through
// unchanged.
void TNFEEletronicaAux::DadosContingencia(NotaFiscal& nota, const std::string& pChaveFSDA, platform::Timestamp agora) {
    TLinha v(*QryNFE);
    TIde& ide = nota.NFe().Ide;
    auto& geral = VUZiNFe1->Configuracoes().Geral();
    // The device printed the note in contingency: the key's code and form, sent now as a normal send.
    if (!pChaveFSDA.empty()) {
        QryAux.close();
        QryAux.setSql(
            "select DATAHORA, DATACONTINGENCIA from PEDIDOS where NROVENDA = :NROVENDA and CHAVEFSDA = :CHAVE");
        QryAux.set("NROVENDA", v.Inteiro("NROVENDA")).set("CHAVE", pChaveFSDA);
        QryAux.open();
        // Offset 34 of the key is the emission form and offsets 35 to 42 the numeric code: "5"
        // followed by "00012345" gives form 5 and code 12345.
        ide.cNF = std::stoi(pChaveFSDA.substr(35, 8));
        bool ok = false;
        const TpcnTipoEmissao forma = StrToTipoEmissao(ok, pChaveFSDA.substr(34, 1));
        if (!ok) throw platform::Exception("[AVISO] Chave de contingência do pedido inválida: " + pChaveFSDA);
        ide.tpEmis = forma;
        // Two settings that differ on purpose: the note states the contingency form it was printed
        // under, while the engine's form decides the road and stays normal.
        geral.SetFormaEmissao(TpcnTipoEmissao::teNormal);
        // Contingency needs a starting moment, so there are three sources: the order's contingency
        // date, else the order's own time, else now.
        if (!QryAux.field("DATACONTINGENCIA").isNull()) ide.dhCont = QryAux.field("DATACONTINGENCIA").asTimestamp();
        else if (!QryAux.field("DATAHORA").isNull()) ide.dhCont = QryAux.field("DATAHORA").asTimestamp();
        else ide.dhCont = agora;
        ide.xJust = "DANFE SIMPLIFICADO EM CONTINGENCIA IMPRESSO EM DECORRENCIA DE PROBLEMAS TECNICOS";
        QryAux.close();
    }
    // An offline NFC-e issued before keeps its code and contingency form (the sale's row, as this
    // call read it: nothing in the call has written these columns since).
    if (v.Texto("TIPODOC") == "F" && v.Texto("SITUACAO") == "T" && v.Texto("CHAVEACESSO").size() == 44) {
        const std::string chave = v.Texto("CHAVEACESSO");
        // Code and emission form are both part of the access key, so new values would give a key
        // other than the printed one. The number is kept as well, since Numerar reuses the sale's
        // NRODOCUMENTO.
        ide.cNF = std::stoi(chave.substr(35, 8));
        ide.tpEmis = TpcnTipoEmissao::teOffLine;
        geral.SetFormaEmissao(TpcnTipoEmissao::teNormal);
        ide.dhCont = v.Nulo("DATACONTINGENCIA") ? agora : QryNFE->FieldByName("DATACONTINGENCIA").AsDateTime();
        ide.xJust = kJustificativaOffline;
    }
}

// Asks the service status only for the two SVC forms; with any other form it returns without a
// call.
void TNFEEletronicaAux::VerificarContingencia() {
    auto& engine = *VUZiNFe1;
    const auto forma = engine.Configuracoes().Geral().FormaEmissao();
    if (forma != TpcnTipoEmissao::teSVCAN && forma != TpcnTipoEmissao::teSVCRS) return;
    auto& status = engine.WebServices().StatusServico();
    try {
        status.Executar();
    } catch (const std::exception&) {
        // The engine may raise even though SEFAZ answered. A positive status is a real answer and
        // is judged below; without one the failure is passed on as it came.
        if (status.cStat() <= 0) throw;
    }
    // 107 means the service is in operation. Of the answers, 107 and 113 let the issue continue;
    // any other ends it with the code and SEFAZ's own reason.
    if (status.cStat() != 107 && status.cStat() != 113)
        throw platform::Exception(std::to_string(status.cStat()) + " - " + status.xMotivo());
}

// Picks the number in this order: the one the sale already has, the device's, the next of the
// series. It then writes number and dates to the related tables without committing, so a refusal
// here or in signing gives the number back; GerarEEnviar makes it durable.
void TNFEEletronicaAux::Numerar(NotaFiscal& nota, platform::Date DataSaida, platform::Timestamp HoraSaida,
                                platform::Timestamp emissao, std::int32_t pNumeroFSDA) {
    TLinha v(*QryNFE);
    const int venda = v.Inteiro("NROVENDA");
    TNFe& n = nota.NFe();
    const int atual = v.Inteiro("NRODOCUMENTO");  // a number the sale kept from an earlier send
    // Reusing the number keeps a repeated send from leaving a gap in the series. For a sale
    // holding 4321 the counter is not touched.
    if (atual >= 1) {
        n.Ide.nNF = atual;
    } else if (pNumeroFSDA >= 1) {
        n.Ide.nNF = pNumeroFSDA;  // the number the device printed; the series counter is not the note's
    } else {
        const int serie = v.Inteiro("SERIENOTA");
        // Taken and moved on in one statement; the counter's row stays this call's until the
        // number is committed, and a refusal below undoes the move with the rest.
        fQryAux.setSql(
            "update PROXNRONF set NRONF = coalesce(NRONF, 0) + 1 where NROSERIE = :NROSERIE returning old.NRONF");
        fQryAux.set("NROSERIE", serie);
        // The statement returns the value before the increase, so a counter at 120 gives this note
        // 120 and is left at 121. No row updated means the series has no counter, which is an
        // error and not a reason to start one.
        std::uint64_t series = 0;
        detail::AoLiberar([&] { series = fQryAux.execute(); });
        if (series == 0) throw platform::Exception("A Série da nota fiscal não existe");
        const int proximo = fQryAux.field("NRONF").asInt();
        platform::db::Query conta(DataBase, Transaction);
        // Guards against a counter set back below numbers already used. The count covers the same
        // document type and, when the sale has a series, that series only, since the same number
        // may exist in another.
        conta.setSql(std::string("select count(*) QTDE from VENDAS where NRODOCUMENTO = :NRO and TIPODOC = :TIPODOC") +
                     (serie >= 1 ? " and NROSERIE = :NROSERIE" : ""));
        conta.set("NRO", proximo).set("TIPODOC", v.Texto("TIPODOC"));
        if (serie >= 1) conta.set("NROSERIE", serie);
        conta.open();
        if (conta.field("QTDE").asInt() != 0)
            throw platform::Exception("Já existe uma nota fiscal nº " + std::to_string(proximo) + " série " +
                                      std::to_string(serie));
        conta.close();
        n.Ide.nNF = proximo;
    }
    n.Ide.dEmi = emissao;
    if (DataSaida > platform::Date{}) n.Ide.dSaiEnt = platform::combine(DataSaida, platform::timeOf(HoraSaida));
    // Must come after the exit date is filled in above, because it clears it; the empty value also
    // exempts the NFC-e from the date check that follows.
    if (n.Ide.modelo == 65) n.Ide.dSaiEnt = kDataVazia;  // an NFC-e has no exit moment
    if (n.Ide.dSaiEnt != kDataVazia && n.Ide.dSaiEnt < n.Ide.dEmi)
        throw platform::Exception("A data de saída não pode ser inferior a data de emissão da nfe!");

    // The number and dates on the sale, its receivables and cash book (not committed yet).
    fQryAux.setSql(
        "update VENDAS V set NRODOCUMENTO = :NRO, DATAEMISSAONF = :DATA, HORAEMISSAONF = :HORA, "
        "USUARIO_EMISS = (select VE.NOME from VENDEDORES VE where VE.CODVENDEDOR = V.CODVENDEDOR), "
        "DATASAIDANF = :SAIDA, HORASAIDANF = :HSAIDA where NROVENDA = :NROVENDA");
    fQryAux.set("NRO", n.Ide.nNF).set("DATA", platform::dateOf(emissao)).set("NROVENDA", venda);
    fQryAux.set("HORA", platform::formatTime(platform::timeOf(emissao)).substr(0, 8));  // "hh:mm:ss" text
    if (DataSaida > platform::Date{}) fQryAux.set("SAIDA", DataSaida);
    fQryAux.param("HSAIDA").setTime(platform::timeOf(HoraSaida));
    fQryAux.execute();
    // A due or payment date cannot lie before the issue. For a note issued on 5 May, an instalment
    // due on 3 May moves to the 5th and one due on 10 May stays; an instalment not yet paid keeps
    // its null payment date.
    fQryAux.setSql(
        "update CONTASRECEBER set NRODOCUMENTO = :NRO, DATAEMISSAO = :E, "
        "DATAVENCTO = case when DATAVENCTO < :E then :E else DATAVENCTO end, "
        "DATAPAGTO = case when DATAPAGTO is not null and DATAPAGTO < :E then :E else DATAPAGTO end "
        "where NROVENDA = :NROVENDA");
    fQryAux.set("NRO", std::to_string(n.Ide.nNF)).set("E", platform::dateOf(emissao)).set("NROVENDA", venda);
    fQryAux.execute();
    // Cash book entries are reached through the sale's receivables: only rows with origin 'R'
    // whose origin number is one of those entries are changed.
    fQryAux.setSql(
        "update LANCAMENTOS set NRODOCUMENTO = :NRO, DATA = case when DATA < :E then :E else DATA end "
        "where ORIGEM = 'R' and NROORIGEM in (select NROLANCTO from CONTASRECEBER where NROVENDA = :NROVENDA)");
    // The cash book holds the number as text with six digits and a suffix, so 4321 becomes
    // "004321/01", whereas the receivables above take the plain "4321".
    fQryAux.set("NRO", platform::formatFloat("000000", n.Ide.nNF) + "/01").set("E", platform::dateOf(emissao));
    fQryAux.set("NROVENDA", venda);
    fQryAux.execute();
    fQryAux.setSql("update CLI_EQUIPAMENTOS set NRODOCUMENTO = :NRO where NROVENDA = :NROVENDA");
    fQryAux.set("NRO", n.Ide.nNF).set("NROVENDA", venda);
    fQryAux.execute();
}

// Sent, the loaded note's key becomes the sale's and SEFAZ records it: only the sale's own note goes.
void TNFEEletronicaAux::CarregarNotaDaVenda(const std::string& arquivo) {
    TLinha v(*QryNFE);
    const std::string chave = v.Texto("CHAVEACESSO");
    auto& notas = VUZiNFe1->NotasFiscais();
    // Cleared before loading, so the count below speaks of this file alone.
    notas.Clear();
    notas.LoadFromFile(arquivo);
    const std::string lida = notas.Count() == 1 ? notas[0].NumID() : std::string();
    if (lida == chave) return;
    // The foreign note is dropped before raising, so it cannot remain in the engine for a later
    // step to send.
    notas.Clear();
    throw platform::Exception("[AVISO] O arquivo " + arquivo + " não é a nota da venda Nº " +
                              std::to_string(v.Inteiro("NROVENDA")) + " (chave " + chave +
                              "): " + (lida.empty() ? std::string("não traz uma nota só") : "traz a chave " + lida) +
                              ". Nada foi enviado à SEFAZ.");
}

// Tries the path given by ArquivoNFe first and then the working folder, where a note sent but
// never confirmed still lies. An empty result means that neither exists, and the caller must test
// for it.
std::string TNFEEletronicaAux::ArquivoDaChave(const std::string& pChave) const {
    for (const fs::path& p : {fs::path(ArquivoNFe(pChave)), fs::path(PastaLotes()) / (pChave + "-nfe.xml")})
        if (fs::exists(p)) return p.string();
    return {};
}

// Unlike ArquivoDaChave it does not search the working folder: a file there shows that a note was
// signed, not that SEFAZ accepted it. The second name tried is the key with plain ".xml".
std::string TNFEEletronicaAux::ArquivoAutorizado(const std::string& pChave) const {
    if (pChave.empty()) return {};
    for (const fs::path& p : {fs::path(ArquivoNFe(pChave)), fs::path(PastaAutorizadas()) / (pChave + ".xml")})
        if (fs::exists(p)) return p.string();
    return {};
}

// Signs if asked, takes a batch number, saves each XML, marks the sale 'E', commits, and only then
// sends. pGerar means the note was just built; pComoAssinada means a loaded note goes with the
// signature it has.
void TNFEEletronicaAux::GerarEEnviar(const std::string& pURL, bool pGerar, bool pComoAssinada) {
    TLinha v(*QryNFE);
    auto& engine = *VUZiNFe1;
    auto& notas = engine.NotasFiscais();
    // Signing writes the XML from the model; signed and validated once, before the number is committed.
    if (pGerar) {
        // Signing comes first because validation needs the signed XML. An error from either leaves
        // through the caller's clean-up, which undoes the number taken in Numerar.
        notas.Assinar();
        notas.Validar();
    }
    // Batch number of the company: its counter moved on; a company without one yet (its first
    // batch) gets it made, or waits for the one another call is making.
    detail::AoLiberarOuFeita([&] {
        fQryAux.setSql(
            "update PROX_LOTE_NFE set NROLOTE = coalesce(NROLOTE, 0) + 1 where CODEMPRESA = :CODEMPRESA "
            "returning NROLOTE");
        fQryAux.set("CODEMPRESA", qwCodempresa);
        if (fQryAux.execute() > 0) return;
        // Reached only when the update found no row. A first batch gets number 1; if another call
        // made the row in the meantime, the matching clause turns this into an increase of that
        // row. In both cases the value is read from fQryAux afterwards.
        fQryAux.setSql(
            "update or insert into PROX_LOTE_NFE (CODEMPRESA, NROLOTE) values (:CODEMPRESA, "
            "coalesce((select NROLOTE from PROX_LOTE_NFE where CODEMPRESA = :CODEMPRESA), 0) + 1) "
            "matching (CODEMPRESA) returning NROLOTE");
        fQryAux.set("CODEMPRESA", qwCodempresa);
        fQryAux.execute();
    });
    const int lote = fQryAux.field("NROLOTE").asInt();

    // Filled only when the engine holds exactly one note; with several, no single key stands for
    // the sale.
    qwChaveDaVenda = notas.Count() == 1 ? notas[0].NumID() : std::string();
    for (int i = 0; i < notas.Count(); ++i) {
        NotaFiscal& n = notas[i];
        const std::string chave = n.NumID();
        // Written before the commit and the send, so a sale found in 'E' after a crash has its
        // signed XML on disk, where ArquivoDaChave can find it.
        n.GravarXML(chave + "-nfe.xml", PastaLotes());
        // The old receipt is blanked so that it is not taken for the answer to this batch. A sale
        // already in 'G' or 'C' is left as it is.
        fQryAux.setSql(
            "update VENDAS set CHAVEACESSO = :CHAVE, SITUACAO = 'E', VERSAO_DANFE = :VERSAO, "
            "NRORECIBO_NFE = '', NROLOTE_NFE = :LOTE where NROVENDA = :NROVENDA and SITUACAO not in ('G', 'C')");
        fQryAux.set("CHAVE", chave).set("VERSAO", std::string("Quenzo 1.0")).set("LOTE", lote);
        fQryAux.set("NROVENDA", v.Inteiro("NROVENDA"));
        fQryAux.execute();
    }
    // Must precede the network call. If the reply is lost afterwards, the sale stays in 'E' under
    // a known key and the next call asks SEFAZ; had it been rolled back, an authorised note could
    // exist with no trace here.
    Transaction.commitRetaining();  // number, dates, receivables, batch and key are durable now

    auto& envio = engine.WebServices().Enviar();
    try {
        if (engine.Configuracoes().Geral().FormaEmissao() == TpcnTipoEmissao::teDPEC)
            throw platform::Exception("[AVISO] Contingência DPEC desativado pelo SEFAZ");
        // An offline NFC-e is not transmitted now. The sale goes to 'T' without a batch number,
        // and a later VUZIEnviarNotas finds the signed file in the working folder and sends it.
        if (engine.Configuracoes().Geral().FormaEmissao() == TpcnTipoEmissao::teOffLine) {
            fQryAux.setSql(
                "update VENDAS set SITUACAO = 'T', DATACONTINGENCIA = :DHCONT, NROLOTE_NFE = null "
                "where NROVENDA = :NROVENDA and SITUACAO not in ('G', 'C')");
            // The moment the note states: its transmission states it again.
            fQryAux.set("NROVENDA", v.Inteiro("NROVENDA")).set("DHCONT", notas[0].NFe().Ide.dhCont);
            fQryAux.execute();
            Transaction.commitRetaining();
            return;
        }
        // The synchronous reply is asked for only with a single NFC-e; other sends go through a
        // batch and its receipt.
        const bool sincrono = engine.Configuracoes().Geral().ModeloDF() == TpcnModeloDF::moNFCe && notas.Count() == 1;
        // A note loaded signed is signed again on the send; its old signature must leave the model first.
        if (!pGerar && !pComoAssinada)
            for (int i = 0; i < notas.Count(); ++i) notas[i].NFe().signature = TSignature{};
        try {
            engine.Enviar(std::int64_t{lote}, false, sincrono, false, pGerar || pComoAssinada);
        } catch (const std::exception& e) {
            // "Lote em processamento" with a receipt is not a failure: SEFAZ has the batch but no
            // result yet. The receipt is stored below, the note's status is still 0, and the
            // exception raised there leaves the sale in 'E' to be asked about later.
            const std::string m = platform::text::upper(e.what());
            if (!(m.find("LOTE EM PROCESSAMENTO") != std::string::npos && !envio.Recibo().empty())) throw;
        }
        if (!envio.Recibo().empty()) {
            // Committed by itself, so the receipt survives even if recording the results fails
            // afterwards.
            fQryAux.setSql("update VENDAS set NRORECIBO_NFE = :RECIBO where NROVENDA = :NROVENDA");
            fQryAux.set("RECIBO", envio.Recibo()).set("NROVENDA", v.Inteiro("NROVENDA"));
            fQryAux.execute();
            Transaction.commitRetaining();
        }
        // A reply that does not carry the note's own result proves nothing: the sale stays sent
        // and the next call asks SEFAZ.
        for (int i = 0; i < notas.Count(); ++i)
            if (notas[i].cStat() == 0)
                throw platform::Exception("A resposta da SEFAZ não trouxe o resultado da nota " + notas[i].NumID() +
                                          "; a nota será consultada no próximo envio");
        VUZIConfirmacaoNotas(false, pURL);
    } catch (const std::exception& e) {
        // The note's own status counts before the batch's. A note status of 539 is recorded as the
        // note's result; status 0 with a batch status of 225 records the batch code and its
        // reason; both at 0, as when no answer came, records nothing.
        const int cStatNota = notas.Count() > 0 ? notas[0].cStat() : 0;
        const int cStatLote = envio.cStat();
        // An answer that says what happened to the note is recorded; the operation then reports it.
        if (cStatNota > 100 || (cStatNota == 0 && cStatLote > 105)) {
            VUZIConfirmacaoNotas(true, pURL, cStatNota > 0 ? 0 : cStatLote,
                                 cStatNota > 0 ? std::string() : envio.xMotivo());
            if (!EnviarUmaNota) return;
        }
        if (EnviarUmaNota) return;
        // A database error keeps its kind: a row another writer holds is the caller's busy answer,
        // and the sale, still sent under its key, is asked after at SEFAZ by the next call.
        if (dynamic_cast<const platform::db::Error*>(&e)) throw;
        // Any other exception is turned into the platform's type with the same text, so callers
        // need to handle only that one.
        throw platform::Exception(e.what());
    }
}

// Keeps the XML in the document store, and does nothing when the installation lacks that module.
void TNFEEletronicaAux::SalvarDocumento(const std::string& xml, const std::string& chave, const std::string& tipoOrigem,
                                        const std::string& origem, std::int32_t nroOrigem, const std::string& tipoDoc) {
    if (!qwDadosAux->ModuloDisponivel("Banco de dados - Documentos")) return;
    quenzo::TDadosDocumentos docs;
    docs.CriarBanco(DataBase);
    // The argument order differs from this method's own: the document type comes third, before the
    // origin. All of these are strings, so a mix-up would compile unnoticed.
    docs.SalvarXML(xml, chave, tipoDoc, tipoOrigem, origem, nroOrigem);
}

// Returns true only when an earlier key of the sale turned out to be authorised and was recorded;
// false tells the caller to go on and issue. Only a sale whose last status is one of the three
// codes below is looked into.
bool TNFEEletronicaAux::RecuperarNotasRejeitadas(const std::string& pURL) {
    TLinha v(*QryNFE);
    const std::string status = v.Texto("COD_STATUS_NFE");
    if (status != "539" && status != "204" && status != "613") return false;
    const int venda = v.Inteiro("NROVENDA");
    platform::db::Query chaves(DataBase, Transaction);
    // Z_VENDAS holds earlier states of the sale's row, so keys since overwritten can still be
    // found there. Each key comes once, oldest first, and only from the last 30 days.
    chaves.setSql(
        "select CHAVEACESSO from Z_VENDAS where NROVENDA = :NROVENDA and CHAVEACESSO is not null "
        "and DATAINT >= CURRENT_DATE - 30 group by 1 order by min(NROINT)");
    chaves.set("NROVENDA", venda);
    std::vector<std::string> lista;
    // Read into a list and closed first, because the loop runs other statements and commits on the
    // same transaction.
    for (auto& r : chaves.rows()) lista.push_back(r.field("CHAVEACESSO").asString());
    chaves.close();
    auto& engine = *VUZiNFe1;
    std::string achada;
    for (const auto& chave : lista) {
        engine.NotasFiscais().Clear();
        // The engine asks about a loaded note, so a key whose XML is in neither folder is passed
        // over.
        const std::string arquivo = ArquivoDaChave(chave);
        if (arquivo.empty()) continue;
        engine.NotasFiscais().LoadFromFile(arquivo);
        // A failed query proves nothing about that key, so the search moves on to the next instead
        // of giving up.
        try {
            engine.Consultar();
        } catch (const std::exception&) { continue; }
        // Only status 100, authorised, counts as found.
        if (engine.WebServices().Consulta().cStat() != 100) continue;
        achada = chave;
        // The authorised key replaces the sale's present one and is committed as 'E' before it is
        // recorded. If the recording below fails, the next call asks SEFAZ about this key rather
        // than issuing again.
        fQryAux.setSql("update VENDAS set CHAVEACESSO = :CHAVE, SITUACAO = 'E' where NROVENDA = :NROVENDA");
        fQryAux.set("CHAVE", chave).set("NROVENDA", venda);
        fQryAux.execute();
        Transaction.commitRetaining();
        break;
    }
    // The last candidate is removed from the engine, because the caller goes on to build a new
    // note and takes the one at position 0.
    if (achada.empty()) {
        engine.NotasFiscais().Clear();
        return false;
    }
    // The loop stopped with the authorised note still loaded and its answer in the engine, and
    // that is what gets recorded here.
    VUZIConfirmacaoNotas(false, pURL);
    return true;
}

}  // namespace documents
