#include "service/upgrade/AtualizacaoBanco.h"

#include <charconv>

#include "platform/core/Exception.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace atualizacao {

using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::TransactionOptions;

namespace {

// Tables every installation database of the system has; a database without them is another's.
constexpr const char* kTabelasDoSistema[] = {"CONFIG", "EMPRESAS", "CLIENTES", "PRODUTOS", "PEDIDOS", "VENDAS"};

std::vector<int> partes(std::string_view versao) {
    std::vector<int> r;
    while (!versao.empty()) {
        int n = 0;
        const auto [fim, erro] = std::from_chars(versao.data(), versao.data() + versao.size(), n);
        if (erro != std::errc()) break;
        r.push_back(n);
        versao.remove_prefix(static_cast<std::size_t>(fim - versao.data()));
        if (versao.empty() || versao.front() != '.') break;
        versao.remove_prefix(1);
    }
    return r;
}

bool maisNova(std::string_view a, std::string_view b) { return partes(a) > partes(b); }

struct Leitura {
    std::vector<std::string> ausentes;  // of kTabelasDoSistema
    std::string versao;
    bool saldosIncompletos = false;
};

Leitura Ler(Database& pBanco) {
    Transaction tr(pBanco, TransactionOptions::readOnlyReadCommitted());
    tr.start();
    Query q(pBanco, tr);
    Leitura r;
    auto existe = [&](std::string_view tabela) {
        q.setSql("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME");
        q.set("NOME", tabela);
        q.open();
        const bool sim = !q.eof();
        q.close();
        return sim;
    };
    for (const char* tabela : kTabelasDoSistema)
        if (!existe(tabela)) r.ausentes.emplace_back(tabela);
    if (existe("VERSAO_ESQUEMA")) {
        q.setSql("SELECT VERSAO FROM VERSAO_ESQUEMA WHERE ID = 1");
        q.open();
        if (!q.eof()) r.versao = q.fieldAt(0).asString();
        q.close();
    }
    if (existe("MOVESTOQUE_SALDO_ESTADO")) {
        q.setSql("SELECT COMPLETO FROM MOVESTOQUE_SALDO_ESTADO WHERE ID = 1");
        q.open();
        r.saldosIncompletos = !q.eof() && q.fieldAt(0).asString() != "T";
        q.close();
    }
    return r;
}

void Executar(Database& pBanco, TransactionOptions pModo, const std::string& pSql, const std::string& pPasso) {
    Transaction tr(pBanco, pModo);
    tr.start();
    try {
        Query q(pBanco, tr);
        q.setSql(pSql);
        q.execute();
        tr.commit();
    } catch (const platform::db::Error& e) {
        throw platform::Exception("Atualização da base: " + pPasso + ": " + e.what());
    }
}

}  // namespace

std::string_view VersaoDistribuida() { return ERP_VERSION; }

std::string Situacao::faltas(std::size_t limite) const {
    std::vector<const platform::db::SchemaStep*> passos;
    for (const auto& p : plano.definitions) passos.push_back(&p);
    for (const auto& p : plano.fills) passos.push_back(&p);
    std::string r;
    for (std::size_t i = 0; i < passos.size() && i < limite; ++i) r += (r.empty() ? "" : ", ") + passos[i]->object;
    if (recalcularSaldos && passos.size() < limite) r += std::string(r.empty() ? "" : ", ") + "saldos de estoque";
    if (passos.size() > limite) r += " e mais " + std::to_string(passos.size() - limite);
    return r;
}

Situacao Examinar(Database& pBanco) {
    const Leitura leitura = Ler(pBanco);
    const std::string& nome = pBanco.params().database;
    if (!leitura.ausentes.empty())
        throw platform::Exception("A base de dados " + nome +
                                  " não é de uma instalação deste sistema: falta a tabela " + leitura.ausentes.front() +
                                  "; nada foi alterado");
    if (maisNova(leitura.versao, VersaoDistribuida()))
        throw platform::Exception("A base de dados " + nome + " está na versão " + leitura.versao +
                                  " do esquema, mais nova que a destes programas (" + std::string(VersaoDistribuida()) +
                                  "); nada foi alterado");
    Situacao s;
    s.plano = platform::db::planSchema(pBanco, EsquemaDistribuido());
    s.versaoGravada = leitura.versao;
    // A table of the sums made now starts incomplete when there are movements (its initial row).
    s.recalcularSaldos = leitura.saldosIncompletos;
    for (const auto& p : s.plano.fills)
        if (p.object.find("MOVESTOQUE_SALDO_ESTADO") != std::string::npos) s.recalcularSaldos = true;
    return s;
}

Situacao Atualizar(Database& pBanco) {
    const Situacao antes = Examinar(pBanco);
    platform::db::applySchemaPlan(pBanco, antes.plano);
    if (antes.recalcularSaldos && Ler(pBanco).saldosIncompletos) {
        // The procedure refuses any other isolation: it must see one stable set of movements.
        Executar(pBanco, TransactionOptions::snapshot(), "EXECUTE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR",
                 "saldos de estoque");
    }
    if (antes.versaoGravada != VersaoDistribuida()) {
        Executar(pBanco, TransactionOptions::defaults(),
                 "UPDATE OR INSERT INTO VERSAO_ESQUEMA (ID, VERSAO, ATUALIZADA) VALUES (1, '" +
                     std::string(VersaoDistribuida()) + "', CAST('NOW' AS TIMESTAMP)) MATCHING (ID)",
                 "versão do esquema");
    }
    return antes;
}

}  // namespace atualizacao
