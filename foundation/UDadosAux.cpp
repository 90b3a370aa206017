/*
 * Loads an installation's identity, profiles and modules when the object is built, then answers
 * profile and module tests from memory. The constructor's order matters: the customer number
 * selects the profiles, the profiles set the two flags, and the module list decides whether the
 * document store is created. Looking up the working company or a profile's customer numbers
 * queries the database again and takes over a shared work data set, so a caller must not be in the
 * middle of reading it.
 */
#include "foundation/UDadosAux.h"

#include <algorithm>

#include "platform/core/Text.h"
#include "foundation/UDadosDocumentos.h"

namespace quenzo {

using platform::db::Query;
namespace text = platform::text;

// ------------------------------------------------------------ TModulosList

namespace {
// IndexOf searches by the same upper-cased order; changing one without the other would make the
// search by halves miss names.
bool menor(const std::string& a, const std::string& b) { return text::upper(a) < text::upper(b); }
}  // namespace

void TModulosList::Add(std::string nome) {
    if (sorted_) {
        // upper_bound places a name after its equals, so duplicates keep their order of arrival.
        // std::move is only a cast, so nome is still whole when the position is searched,
        // whichever argument is evaluated first.
        nomes_.insert(std::upper_bound(nomes_.begin(), nomes_.end(), nome, menor), std::move(nome));
    } else {
        nomes_.push_back(std::move(nome));
    }
}

void TModulosList::SetSorted(bool value) {
    // Sorts only when switching on, as Add has kept the order since then. Switching off leaves the
    // names where they are, and later ones go to the end.
    if (value && !sorted_) std::stable_sort(nomes_.begin(), nomes_.end(), menor);
    sorted_ = value;
}

int TModulosList::IndexOf(std::string_view s) const {
    const std::string chave = text::upper(s);
    if (sorted_) {
        auto it = std::lower_bound(nomes_.begin(), nomes_.end(), chave,
                                   [](const std::string& a, const std::string& k) { return text::upper(a) < k; });
        // lower_bound gives the first name not below the key, which may be a different one. In
        // {"Caixa", "Estoque"}, "estoque" gives 1, while "Dados" also stops at "Estoque" and gives
        // -1.
        return it != nomes_.end() && text::upper(*it) == chave ? static_cast<int>(it - nomes_.begin()) : -1;
    }
    for (std::size_t i = 0; i < nomes_.size(); ++i)
        if (text::upper(nomes_[i]) == chave) return static_cast<int>(i);
    return -1;
}

// --------------------------------------------------------------- TDadosAux

TDadosAux::TDadosAux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction)
    : DataBase(pDataBase),
      Transaction(pTransaction),
      fQryCai(pDataBase, pTransaction),
      QryCai(pDataBase, pTransaction),
      TbUsuEmpresasLK(pDataBase, pTransaction),
      QryAux(pDataBase, pTransaction),
      TbAux(pDataBase, pTransaction),
      fQryAux(pDataBase, pTransaction) {
    // The installation's identity; one row, every value 0 or empty without it.
    QryAux.setSql("SELECT NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT FROM CONFIG");
    QryAux.open();

    TbUsuEmpresasLK.setSql("SELECT * FROM USU_EMPRESAS WHERE CODUSUARIO = :CODUSUARIO ORDER BY CODEMPRESA");

    // These values must be taken before anything gives QryAux another statement, as qwCodEmpresa
    // does.
    qwEmpresa = static_cast<std::int16_t>(QryAux.field("NROEMPRESA").asInt());
    const std::int32_t sistema = QryAux.field("SISTEMA").asInt();
    qwSysDistrib = sistema == 2;
    qwSysCondominios = sistema == 6;
    qwVersao_Int = QryAux.field("VERSAO_INT").asString();
    qwCodVendedor_Int = QryAux.field("CODVENDEDOR_INT").asInt();
    qwCodUsuario = 0;
    qwUsuario.clear();

    // Installation data: the profiles that list this installation and the modules that are on.
    TbAux.setSql("SELECT PERFIL FROM PERFIS_INSTALACAO WHERE NROEMPRESA = :NROEMPRESA");
    TbAux.set("NROEMPRESA", std::int32_t{qwEmpresa});
    // Stored trimmed and upper-cased, the same form EmpresaSelecionada gives the name it looks
    // for.
    for (Query& row : TbAux.rows()) perfis_.insert(text::upper(text::trim(row.field("PERFIL").asString())));
    TbAux.close();
    // Needs perfis_ filled; any earlier, both flags would be false.
    qwPerfilVarel = EmpresaSelecionada("PerfilVarel");
    qwPerfilCorvan = EmpresaSelecionada("PerfilCorvan");

    qwModulos.SetEmpresa(qwEmpresa);
    // Set before the names arrive, so that each Add inserts in place.
    qwModulos.SetSorted(true);
    TbAux.setSql("SELECT MODULO FROM MODULOS_INSTALACAO");
    for (Query& row : TbAux.rows()) qwModulos.Add(text::trim(row.field("MODULO").asString()));
    TbAux.close();

    // The XML document store beside the main database, made or opened when its module is on.
    if (ModuloDisponivel("Banco de dados - Documentos")) {
        // The deleter is written here because deleting needs the full type, which the header only
        // declares.
        DadosDocumentos = {new TDadosDocumentos(), [](TDadosDocumentos* d) { delete d; }};
        DadosDocumentos->CriarBanco(DataBase);
    }
}

TDadosAux::~TDadosAux() = default;

bool TDadosAux::EmpresaSelecionada(std::span<const std::int16_t> lista) const {
    return std::find(lista.begin(), lista.end(), qwEmpresa) != lista.end();
}

bool TDadosAux::EmpresaSelecionada(std::string_view perfil) const {
    return perfis_.count(text::upper(text::trim(perfil))) != 0;
}

std::vector<std::int16_t> TDadosAux::ListaPerfil(std::string_view perfil) {
    TbAux.setSql("SELECT NROEMPRESA FROM PERFIS_INSTALACAO WHERE UPPER(PERFIL) = :PERFIL ORDER BY NROEMPRESA");
    TbAux.set("PERFIL", text::upper(text::trim(perfil)));
    std::vector<std::int16_t> lista;
    for (Query& row : TbAux.rows()) lista.push_back(static_cast<std::int16_t>(row.field("NROEMPRESA").asInt()));
    TbAux.close();
    return lista;
}

// Unlike a profile name, the module name is not trimmed, so surrounding spaces make it unknown.
bool TDadosAux::ModuloDisponivel(std::string_view modulo) const { return qwModulos.IndexOf(modulo) >= 0; }

std::int16_t TDadosAux::qwCodEmpresa(bool /*qwSelect*/) {
    // The inner join yields no row when CODEMPRESA_EMP names no company, and the code then reads
    // as 0. This replaces the CONFIG row the constructor left open in QryAux.
    QryAux.setSql("SELECT E.CODEMPRESA FROM CONFIG C JOIN EMPRESAS E ON E.CODEMPRESA = C.CODEMPRESA_EMP");
    QryAux.open();
    const std::int32_t cod = QryAux.field("CODEMPRESA").asInt();
    QryAux.close();
    return cod > 0 ? static_cast<std::int16_t>(cod) : std::int16_t{0};
}

std::int32_t TDadosAux::getCodigoEmpresa() { return qwCodEmpresa(); }

}  // namespace quenzo
