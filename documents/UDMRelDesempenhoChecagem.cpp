/*
 * Builds a checklist report of supervisor visits over a period and mails it as a PDF to the
 * supervisor. MontarRelatorio drives the run: it counts the visited customers, lists the visits,
 * and has PreencherVisita turn each one into answer rows in the in-memory table CDS. Totalizar and
 * Sintetizar then read CDS, so it must be complete before either runs, and Sintetizar also needs
 * the customer count in qwQtdeCliente. The detailed layout prints CDS, the summary layout prints
 * CDSSINT, and both receive CDSTotais. The tables are members that outlive a call, so each run
 * empties those it fills.
 */
#include "documents/UDMRelDesempenhoChecagem.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "documents/UFuncoes_Email.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/db/Query.h"
#include "foundation/Criptografia.h"
#include "foundation/UDadosAux.h"

namespace documents {

namespace {

using platform::db::FieldType;
using platform::db::Query;

// The leading digit of the three kind labels sets their order, because Totalizar sorts the kinds
// as plain text.
constexpr const char* kPergSuper = "1 - Perg.Super.";
constexpr const char* kMerchan = "2 - Merchan.";
constexpr const char* kDistrib = "3 - Distrib.";

// Pads to at least two digits and never cuts: 7 gives "07" and 123 gives "123".
std::string dois(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// "dd/MM - ddd" of the visit.
std::string DiaDaVisita(platform::Date d) {
    // The list starts on Sunday and dayOfWeek counts from 1, hence the minus one below: day 2
    // reads index 1, "seg".
    static const char* const kDias[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    return dois(static_cast<int>(platform::dayOf(d))) + "/" + dois(static_cast<int>(platform::monthOf(d))) + " - " +
           kDias[platform::dayOfWeek(d) - 1];
}

// The kinds of person of the two passes of distribution and merchandising.
constexpr const char* kPassagens[] = {"V.TIPO = 'V'", "V.TIPO IN ('S', 'C')"};

// An SQL expression, not a value: the statement that embeds it must give CLIENTES the alias C. A
// blank FANTASIA becomes null through NULLIF, so the name falls back to NOME.
std::string NomeCliente() { return "COALESCE(NULLIF(TRIM(C.FANTASIA), ''), C.NOME)"; }

// The filters of the visits: the survey's person (supervisor) and the customer's seller.
std::string Filtros(std::int16_t sup, std::int16_t vend) {
    // A code below 1 means no filter and adds no condition. The text relies on the aliases PS and
    // C of the statement it is appended to, and starts with " AND ", so a WHERE must already be
    // there.
    std::string f;
    if (sup >= 1) f += " AND PS.CODVENDEDOR = :SUPERVISOR";
    if (vend >= 1) f += " AND C.CODVENDEDOR = :VENDEDOR";
    return f;
}

// Binds the parameters Filtros wrote, under the same two tests. The pair must change together, or
// a parameter would be set that the statement lacks, or left unset in one that has it.
void Vincular(Query& q, std::int16_t sup, std::int16_t vend) {
    if (sup >= 1) q.set("SUPERVISOR", std::int32_t{sup});
    if (vend >= 1) q.set("VENDEDOR", std::int32_t{vend});
}

// Shows at most two decimals and drops trailing zeros. Zero still gives "0", not an empty text,
// which keeps a quantity of zero distinct from no quantity at all.
std::string Quantidade(double q) { return platform::formatFloat("0.##", q); }

// Local time down to the second as 14 digits, used to make the PDF's name. localtime_r fills the
// caller's own structure, so no static buffer is shared between threads.
std::string Agora() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d%H%M%S", &tm);
    return b;
}

}  // namespace

// Creates the three tables once, with no rows. The text widths declared here are the limits that
// the leftChars calls cut to, so a changed width has to be changed there too.
TDMRelDesempenhoChecagem::TDMRelDesempenhoChecagem(TPastasRelatorios pPastas, std::string pChave)
    : qwPastas(std::move(pPastas)), qwChave(std::move(pChave)) {
    // One row per customer, person and question. CODVENDEDOR and VENDEDOR are who gave the answer,
    // while VENDEDORAGRUP is the seller the customer belongs to; the two often differ.
    CDS.DefineFields({{"CODCLIENTE", FieldType::Integer},
                      {"NOME", FieldType::Varchar, 0, 80},
                      {"CLIENTE", FieldType::Varchar, 0, 90},
                      {"CODVENDEDOR", FieldType::Integer},
                      {"VENDEDOR", FieldType::Varchar, 0, 75},
                      {"PERGUNTA", FieldType::Varchar, 0, 50},
                      {"TIPOPERGUNTA", FieldType::Varchar, 0, 10},
                      {"RESPOSTA", FieldType::Varchar, 0, 6},
                      {"DATA", FieldType::Date},
                      {"VENDEDORAGRUP", FieldType::Varchar, 0, 50},
                      {"DESCRICAO", FieldType::Varchar, 0, 100}});
    CDS.CreateDataSet();
    // The summary: one row per person and question, with the number of answers and their share of
    // the visited customers.
    CDSSINT.DefineFields({{"CODVENDEDOR", FieldType::Integer},
                          {"VENDEDOR", FieldType::Varchar, 0, 80},
                          {"NOME", FieldType::Varchar, 0, 80},
                          {"PERGUNTA", FieldType::Varchar, 0, 50},
                          {"TIPOPERGUNTA", FieldType::Varchar, 0, 15},
                          {"RESPOSTA", FieldType::Integer},
                          {"PERCENTUAL", FieldType::Double}});
    CDSSINT.CreateDataSet();
    CDSTotais.DefineFields({{"CODVENDEDOR", FieldType::Integer},
                            {"VENDEDOR", FieldType::Varchar, 0, 50},
                            {"PERGUNTA", FieldType::Varchar, 0, 50},
                            {"TIPOPERGUNTA", FieldType::Varchar, 0, 10},
                            {"DESCRICAO", FieldType::Varchar, 0, 50},
                            {"TOTAL", FieldType::Integer}});
    CDSTotais.CreateDataSet();
}

TDMRelDesempenhoChecagem::~TDMRelDesempenhoChecagem() = default;

// Appends one answer of visit v. The person who answered comes in separately, because v carries
// only the customer's own seller. It doesn't look for an existing row; a caller that wants one row
// per question must locate it first, as the distribution part of PreencherVisita does.
void TDMRelDesempenhoChecagem::NovaLinha(const TVisita& v, std::int32_t vendedor, const std::string& nomeVendedor,
                                         const std::string& pergunta, const char* tipo, const std::string& resposta) {
    using platform::text::leftChars;
    const std::string cliente = std::to_string(v.Cliente) + " - " + v.Nome;
    CDS.Append();
    CDS.FieldByName("CODCLIENTE").SetAsInteger(v.Cliente);
    CDS.FieldByName("NOME").SetAsString(leftChars(v.Nome, 80));
    CDS.FieldByName("CLIENTE").SetAsString(leftChars(cliente, 90));
    CDS.FieldByName("CODVENDEDOR").SetAsInteger(vendedor);
    CDS.FieldByName("VENDEDOR").SetAsString(leftChars(nomeVendedor, 75));
    // PreencherVisita searches for a question by its first 50 characters, so this cut and the one
    // in that search must stay equal or longer texts would never be found again.
    CDS.FieldByName("PERGUNTA").SetAsString(leftChars(pergunta, 50));
    CDS.FieldByName("TIPOPERGUNTA").SetAsString(tipo);
    CDS.FieldByName("RESPOSTA").SetAsString(leftChars(resposta, 6));
    CDS.FieldByName("DATA").SetAsDate(v.Data);
    CDS.FieldByName("VENDEDORAGRUP").SetAsString(leftChars(v.VendedorAgrup, 50));
    // Joins day and customer into one heading, such as "05/03 - seg - 12 - " followed by the name.
    // It uses the uncut customer text, so the cut to 100 is applied once, to the whole.
    CDS.FieldByName("DESCRICAO").SetAsString(leftChars(DiaDaVisita(v.Data) + " - " + cliente, 100));
    CDS.Post();
}

// Adds the rows of one visit from three sources. Distribution and merchandising take the latest
// record on or before the visit's date, however old, while the supervisor's questions must be from
// that very date. With codigos, the texts start with their codes and the rows are ordered by code.
void TDMRelDesempenhoChecagem::PreencherVisita(platform::db::Database& db, platform::db::Transaction& tr,
                                               const TVisita& v, std::int16_t CodSupervisor, bool distribuicao,
                                               bool codigos) {
    Query q(db, tr);
    // A. distribution of the product subgroups
    if (distribuicao) {
        // The passes are independent: one finds the latest distribution by a person of TIPO 'V',
        // the other by one of TIPO 'S' or 'C', so a customer can get rows from both.
        for (const char* pessoas : kPassagens) {
            // Among distributions of the same date the highest NRODISTRIBUICAO wins, which keeps
            // the choice of the single row definite.
            q.setSql(std::string("SELECT FIRST 1 D.CODVENDEDOR, D.DATA, V.NOME FROM DISTRIBUICAO D JOIN VENDEDORES V"
                                 " ON V.CODVENDEDOR = D.CODVENDEDOR WHERE D.CODCLIENTE = :CLIENTE AND D.DATA <= :DATA"
                                 " AND ") +
                     pessoas + " ORDER BY D.DATA DESC, D.NRODISTRIBUICAO DESC");
            q.set("CLIENTE", v.Cliente).set("DATA", v.Data).open();
            if (q.eof()) {
                // Without a distribution in this pass there is no person to attribute rows to, so
                // not even the blank rows of the active subgroups are written.
                q.close();
                continue;
            }
            const std::int32_t s = q.field("CODVENDEDOR").asInt();
            const platform::Date e = q.field("DATA").asDate();
            const std::string nomeS = q.field("NOME").asString();
            q.close();
            // An empty qtde means that nothing is known for the subgroup and prints as blank; 0.0
            // prints as "0".
            struct Linha {
                int grupo, subgrupo;
                std::string texto, vendedor, marca;
                std::optional<double> qtde;
            };
            std::vector<Linha> linhas;
            auto linha = [&](Query& r, std::string marca, std::optional<double> qtde) {
                const int g = r.field("CODGRUPO").asInt(), sg = r.field("CODSUBGRUPO").asInt();
                const std::string d = r.field("DESCRICAO").asString();
                // With codes, group 3 and subgroup 7 give "3 - 07 - " and the description. Without
                // them the description alone identifies the row.
                linhas.push_back({g, sg, codigos ? std::to_string(g) + " - " + dois(sg) + " - " + d : d, nomeS,
                                  std::move(marca), qtde});
            };
            // Covers all the distributions of that customer, person and date, not just the one
            // found above. MAX makes the group 'T' as soon as one of them has 'T' where the others
            // have 'F'.
            q.setSql(
                "SELECT SG.CODGRUPO, SG.CODSUBGRUPO, SG.DESCRICAO, MAX(D.SUPERVISAO) SUPERVISAO"
                " FROM DISTRIBUICAO D JOIN DISTRIBUICAO_ITENS I ON I.NRODISTRIBUICAO = D.NRODISTRIBUICAO"
                " JOIN SUBGRUPOS SG ON SG.CODGRUPO = I.CODGRUPO AND SG.CODSUBGRUPO = I.CODSUBGRUPO"
                " WHERE D.CODCLIENTE = :CLIENTE AND D.CODVENDEDOR = :S AND D.DATA = :E"
                " GROUP BY SG.CODGRUPO, SG.CODSUBGRUPO, SG.DESCRICAO");
            q.set("CLIENTE", v.Cliente).set("S", s).set("E", e);
            for (Query& r : q.rows()) linha(r, r.field("SUPERVISAO").asString() == "T" ? "X" : " ", 0.0);
            // What the same person sold to the customer on the distribution's date, summed by
            // subgroup. Cancelled and denied sales stay out, and COALESCE keeps sales with a null
            // SITUACAO, which NOT IN alone would drop.
            q.setSql(
                "SELECT P.CODGRUPO, P.CODSUBGRUPO, SG.DESCRICAO, SUM(VP.QTDE) QTDE FROM VENDAS VD"
                " JOIN VENDAS_PRODS VP ON VP.NROVENDA = VD.NROVENDA JOIN PRODUTOS P ON P.CODPRODUTO = VP.CODPRODUTO"
                " JOIN SUBGRUPOS SG ON SG.CODGRUPO = P.CODGRUPO AND SG.CODSUBGRUPO = P.CODSUBGRUPO"
                " JOIN NATOPERACAO N ON N.CODNATOPER = VD.CODNATOPER"
                " WHERE VD.CODCLIENTE = :CLIENTE AND VD.CODVENDEDOR = :S AND VD.DATAEMISSAO = :E"
                " AND VD.TIPONOTA = 'S' AND N.EMITEDUPL = 'T' AND COALESCE(VD.SITUACAO, '') NOT IN ('C', 'G')"
                " GROUP BY P.CODGRUPO, P.CODSUBGRUPO, SG.DESCRICAO");
            q.set("CLIENTE", v.Cliente).set("S", s).set("E", e);
            for (Query& r : q.rows()) linha(r, "", r.field("QTDE").asDouble());
            // Adds each active subgroup with no quantity, so that those neither distributed nor
            // sold still appear in the report, with a blank answer.
            q.setSql("SELECT CODGRUPO, CODSUBGRUPO, DESCRICAO FROM SUBGRUPOS WHERE SITUACAO = 'A'");
            for (Query& r : q.rows()) linha(r, "", std::nullopt);
            // subgroup text, seller, quantity with the empty ones first (by group and subgroup first
            // with the codes in the texts); a later row overwrites an earlier one
            std::stable_sort(linhas.begin(), linhas.end(), [&](const Linha& a, const Linha& b) {
                // The first member ranks an empty quantity below a real one, even below zero. The
                // tuples are named variables because std::tie binds references and doesn't accept
                // temporaries.
                auto qa = a.qtde ? std::make_tuple(1, *a.qtde) : std::make_tuple(0, 0.0);
                auto qb = b.qtde ? std::make_tuple(1, *b.qtde) : std::make_tuple(0, 0.0);
                if (codigos)
                    return std::tie(a.grupo, a.subgrupo, a.texto, a.vendedor, qa) <
                           std::tie(b.grupo, b.subgrupo, b.texto, b.vendedor, qb);
                return std::tie(a.texto, a.vendedor, qa) < std::tie(b.texto, b.vendedor, qb);
            });
            // The sort decides which answer survives. A subgroup with a blank row, an unmarked
            // distribution and a sale of 12 is written as "", then "0", then "12", and ends as
            // "12". Marked and without a sale, it goes from "" to "X".
            for (const Linha& l : linhas) {
                const std::string resposta = l.marca == "X" ? "X" : (l.qtde ? Quantidade(*l.qtde) : std::string());
                // The key has no date. When the customer is visited again in the period, the row
                // made by the earlier visit gets the new answer and keeps its first date.
                if (CDS.Locate({{"CODCLIENTE", std::int64_t{v.Cliente}},
                                {"PERGUNTA", platform::text::leftChars(l.texto, 50)},
                                {"CODVENDEDOR", std::int64_t{s}}})) {
                    CDS.Edit();
                    CDS.FieldByName("RESPOSTA").SetAsString(resposta);
                    CDS.Post();
                } else {
                    NovaLinha(v, s, l.vendedor, l.texto, kDistrib, resposta);
                }
            }
        }
    }
    // B. merchandising: the latest survey of each pass
    for (const char* pessoas : kPassagens) {
        // Takes the newest survey by date, then by number, with the same two kinds of person as
        // the distribution. This part runs whether or not the distribution module is available.
        q.setSql(
            std::string("SELECT FIRST 1 M.NROPESQUISA, M.CODVENDEDOR, M.SUPERVISAO, V.NOME FROM PESQUISAS_MERCHAN M"
                        " JOIN VENDEDORES V ON V.CODVENDEDOR = M.CODVENDEDOR WHERE M.CODCLIENTE = :CLIENTE"
                        " AND M.DATA <= :DATA AND ") +
            pessoas + " ORDER BY M.DATA DESC, M.NROPESQUISA DESC");
        q.set("CLIENTE", v.Cliente).set("DATA", v.Data).open();
        if (q.eof()) {
            q.close();
            continue;
        }
        const std::int32_t pesquisa = q.field("NROPESQUISA").asInt();
        const std::int32_t s = q.field("CODVENDEDOR").asInt();
        const bool supervisao = q.field("SUPERVISAO").asString() == "T";
        const std::string nomeS = q.field("NOME").asString();
        q.close();
        // The LEFT JOIN keeps questions that have no answer. Grouping leaves one row per question;
        // if it was answered more than once, MAX takes the alphabetically last text, so "SIM" wins
        // over "NAO".
        q.setSql(
            std::string("SELECT I.CODPERGUNTA, P.DESCRICAO, MAX(R.DESCRICAO) RESPOSTA FROM PESQUISAS_MERCHAN_ITENS I"
                        " JOIN MERCHANDISING P ON P.CODMERCHAN = I.CODPERGUNTA"
                        " LEFT JOIN MERCHANDISING R ON R.CODMERCHAN = I.CODRESPOSTA"
                        " WHERE I.NROPESQUISA = :PESQUISA GROUP BY I.CODPERGUNTA, P.DESCRICAO ORDER BY ") +
            (codigos ? "I.CODPERGUNTA, P.DESCRICAO" : "I.CODPERGUNTA"));
        q.set("PESQUISA", pesquisa);
        for (Query& r : q.rows()) {
            const std::string pergunta =
                codigos ? dois(r.field("CODPERGUNTA").asInt()) + " - " + r.field("DESCRICAO").asString()
                        : r.field("DESCRICAO").asString();
            // Case and surrounding spaces don't matter, but any answer other than SIM, a missing
            // one included, counts as not done.
            const bool sim = platform::text::upper(platform::text::trim(r.field("RESPOSTA").asString())) == "SIM";
            // Uses the same signs as the distribution: a yes is "X" in a survey flagged as
            // supervision and "0" in another. Everything else is one space.
            NovaLinha(v, s, nomeS, pergunta, kMerchan, sim ? (supervisao ? "X" : "0") : " ");
        }
    }
    // C. the supervisor's own questions of the visit
    q.setSql(
        std::string("SELECT DISTINCT PS.CODVENDEDOR, V.NOME, Q.CODPERGUNTA, Q.DESCRICAO,"
                    " CASE WHEN I.RESPOSTA = 'T' THEN 'X' ELSE ' ' END MARCA, PS.DATA, PS.HORA"
                    " FROM PESQUISAS_SUPERVISOR PS JOIN PESQUISAS_SUPERVISOR_ITENS I ON I.NROPESQUISA = PS.NROPESQUISA"
                    " JOIN PERGUNTAS_SUPERVISOR Q ON Q.CODPERGUNTA = I.CODPERGUNTA"
                    " JOIN VENDEDORES V ON V.CODVENDEDOR = PS.CODVENDEDOR"
                    " WHERE PS.CODCLIENTE = :CLIENTE AND PS.DATA = :DATA") +
        (CodSupervisor >= 1 ? " AND PS.CODVENDEDOR = :SUPERVISOR" : "") +
        (codigos ? " ORDER BY Q.CODPERGUNTA, PS.DATA, PS.HORA" : " ORDER BY PS.DATA, PS.HORA"));
    q.set("CLIENTE", v.Cliente).set("DATA", v.Data);
    // The condition on the supervisor is in the text only for a code of 1 or more, so the
    // parameter is bound under the same test.
    if (CodSupervisor >= 1) q.set("SUPERVISOR", std::int32_t{CodSupervisor});
    for (Query& r : q.rows()) {
        const std::string pergunta =
            codigos ? dois(r.field("CODPERGUNTA").asInt()) + " - " + r.field("DESCRICAO").asString()
                    : r.field("DESCRICAO").asString();
        // An empty mark is turned back into one space, the sign of an unmarked answer in the
        // merchandising rows as well. Totalizar tests for an empty text, so the difference matters
        // there.
        NovaLinha(v, r.field("CODVENDEDOR").asInt(), r.field("NOME").asString(), pergunta, kPergSuper,
                  r.field("MARCA").asString().empty() ? " " : r.field("MARCA").asString());
    }
}

// Counts the answers in CDS by person, question and kind, and appends the totals to CDSTotais. It
// doesn't clear that table, so the caller empties it first.
void TDMRelDesempenhoChecagem::Totalizar(platform::db::Database& db, platform::db::Transaction& tr) {
    struct Total {
        std::int32_t vendedor;
        std::string nome, pergunta, tipo;
        int total = 0;
    };
    std::map<std::tuple<std::int32_t, std::string, std::string>, Total> totais;
    // Remembers for each person whether TIPO is 'S', so VENDEDORES is read once per person and not
    // once per row.
    std::map<std::int32_t, bool> supervisores;
    Query q(db, tr);
    q.setSql("SELECT TIPO FROM VENDEDORES WHERE CODVENDEDOR = :COD");
    for (CDS.First(); !CDS.Eof(); CDS.Next()) {
        const std::int32_t vendedor = CDS.FieldByName("CODVENDEDOR").AsInteger();
        auto sup = supervisores.find(vendedor);
        if (sup == supervisores.end()) {
            q.set("COD", vendedor).open();
            // A code missing from VENDEDORES is stored as not being a supervisor, which also
            // avoids asking for it again.
            sup = supervisores.emplace(vendedor, !q.eof() && q.field("TIPO").asString() == "S").first;
            q.close();
        }
        auto chave = std::make_tuple(vendedor, CDS.FieldByName("PERGUNTA").AsString(),
                                     CDS.FieldByName("TIPOPERGUNTA").AsString());
        // try_emplace adds a zero total for a new key and otherwise returns the existing one, so a
        // question whose answers are all empty still gets a line with 0.
        auto [it, novo] = totais.try_emplace(chave);
        Total& t = it->second;
        if (novo) {
            t.vendedor = vendedor;
            t.pergunta = std::get<1>(chave);
            t.tipo = std::get<2>(chave);
        }
        // A supervisor's totals go under the supervisor's own name, those of others under the
        // customer's seller. The name is set again on every row, so the last row of the group
        // decides it.
        t.nome = sup->second ? CDS.FieldByName("VENDEDOR").AsString() : CDS.FieldByName("VENDEDORAGRUP").AsString();
        // The text isn't trimmed here, whereas Sintetizar trims before its test.
        if (!CDS.FieldByName("RESPOSTA").AsString().empty()) ++t.total;
    }
    std::vector<const Total*> ordem;
    // The pointers stay valid because map elements don't move and nothing is added after this
    // point.
    for (auto& [k, t] : totais) ordem.push_back(&t);
    // The map is ordered by code, but the lines must come out by name. The code follows the name
    // in the comparison, so two people with the same name don't get their lines mixed.
    std::stable_sort(ordem.begin(), ordem.end(), [](const Total* a, const Total* b) {
        return std::tie(a->nome, a->vendedor, a->tipo, a->pergunta) <
               std::tie(b->nome, b->vendedor, b->tipo, b->pergunta);
    });
    for (const Total* t : ordem) {
        CDSTotais.Append();
        CDSTotais.FieldByName("CODVENDEDOR").SetAsInteger(t->vendedor);
        CDSTotais.FieldByName("VENDEDOR").SetAsString(platform::text::leftChars(t->nome, 50));
        CDSTotais.FieldByName("PERGUNTA").SetAsString(t->pergunta);
        CDSTotais.FieldByName("TIPOPERGUNTA").SetAsString(t->tipo);
        CDSTotais.FieldByName("DESCRICAO").SetAsString(std::string(50, 'x'));
        CDSTotais.FieldByName("TOTAL").SetAsInteger(t->total);
        CDSTotais.Post();
    }
}

// Summarises CDS into CDSSINT by person and question. MontarRelatorio must have set qwQtdeCliente
// and emptied CDSSINT beforehand, since the counts go on from whatever rows are there.
void TDMRelDesempenhoChecagem::Sintetizar() {
    for (CDS.First(); !CDS.Eof(); CDS.Next()) {
        const std::int32_t vendedor = CDS.FieldByName("CODVENDEDOR").AsInteger();
        const std::string pergunta = CDS.FieldByName("PERGUNTA").AsString();
        // The row is created with zeros before the answer is looked at, so a question nobody
        // answered shows 0 instead of being absent. Either way the table then stands on the row
        // that the Edit below changes.
        if (!CDSSINT.Locate({{"CODVENDEDOR", std::int64_t{vendedor}}, {"PERGUNTA", pergunta}})) {
            CDSSINT.Append();
            CDSSINT.FieldByName("CODVENDEDOR").SetAsInteger(vendedor);
            CDSSINT.FieldByName("VENDEDOR").SetAsString(CDS.FieldByName("VENDEDOR").AsString());
            CDSSINT.FieldByName("NOME").SetAsString(platform::text::leftChars(
                std::to_string(vendedor) + " - " + CDS.FieldByName("VENDEDOR").AsString(), 80));
            CDSSINT.FieldByName("TIPOPERGUNTA").SetAsString(CDS.FieldByName("TIPOPERGUNTA").AsString());
            CDSSINT.FieldByName("PERGUNTA").SetAsString(pergunta);
            CDSSINT.FieldByName("RESPOSTA").SetAsInteger(0);
            CDSSINT.FieldByName("PERCENTUAL").SetAsFloat(0);
            CDSSINT.Post();
        }
        if (!platform::text::trim(CDS.FieldByName("RESPOSTA").AsString()).empty()) {
            CDSSINT.Edit();
            const int respostas = CDSSINT.FieldByName("RESPOSTA").AsInteger() + 1;
            CDSSINT.FieldByName("RESPOSTA").SetAsInteger(respostas);
            // The divisor is the distinct customers of the whole report, not those of this person:
            // 3 answers with 12 customers give 25. With no customers the share is 0, which avoids
            // the division by zero.
            CDSSINT.FieldByName("PERCENTUAL").SetAsFloat(qwQtdeCliente < 1 ? 0.0 : respostas * 100.0 / qwQtdeCliente);
            CDSSINT.Post();
        }
    }
}

// Runs the whole job and returns nothing: the result is the mail sent. An empty period, a missing
// template or incomplete recipient data ends it with an exception before the PDF is written.
void TDMRelDesempenhoChecagem::MontarRelatorio(platform::db::Database& DataBase, platform::db::Transaction& Transaction,
                                               platform::Date DataInicial, platform::Date DataFinal,
                                               std::int16_t CodSupervisor, std::int16_t CodVendedor,
                                               std::uint8_t TipoRel, bool MostraOBS, bool, const std::string& pPasta) {
    quenzo::TDadosAux dados(DataBase, Transaction);
    // Decides for all visits whether PreencherVisita looks at distributions at all.
    const bool distribuicao = dados.ModuloDisponivel("Zelto Mobile - Distribuição");
    const bool codigos = dados.EmpresaSelecionada("PerfilCodigoNasPerguntas");
    Query q(DataBase, Transaction);
    // Shared by the count and the list below, so both cover exactly the same visits. It supplies
    // the aliases PS, C and V that the filters and the display name need.
    const std::string visitas =
        " FROM PESQUISAS_SUPERVISOR PS JOIN CLIENTES C ON C.CODCLIENTE = PS.CODCLIENTE"
        " JOIN VENDEDORES V ON V.CODVENDEDOR = C.CODVENDEDOR"
        " WHERE PS.CODVENDEDOR IS NOT NULL AND PS.DATA BETWEEN :INICIAL AND :FINAL" +
        Filtros(CodSupervisor, CodVendedor);
    q.setSql("SELECT COUNT(DISTINCT PS.CODCLIENTE) QTDE" + visitas);
    q.set("INICIAL", DataInicial).set("FINAL", DataFinal);
    Vincular(q, CodSupervisor, CodVendedor);
    q.open();
    // Read without testing for a row, since COUNT without grouping returns one even when nothing
    // matches. A customer visited several times counts once.
    qwQtdeCliente = q.field("QTDE").asInt();
    q.close();

    // QryVisitas: customer, display name, person of the survey, the customer's seller, date
    q.setSql("SELECT DISTINCT PS.CODCLIENTE, " + NomeCliente() +
             " NOME, PS.CODVENDEDOR, V.NOME VENDEDORAGRUP, PS.DATA" + visitas + " ORDER BY 5, 2, 1");
    q.set("INICIAL", DataInicial).set("FINAL", DataFinal);
    Vincular(q, CodSupervisor, CodVendedor);
    // The visits are copied out first, so the many queries of PreencherVisita don't run while this
    // cursor is open. They arrive by date, then name, then customer code, which makes a later
    // visit overwrite an earlier one.
    std::vector<TVisita> lista;
    for (Query& r : q.rows())
        lista.push_back({r.field("CODCLIENTE").asInt(), r.field("NOME").asString(), r.field("VENDEDORAGRUP").asString(),
                         r.field("DATA").asDate()});
    CDS.EmptyDataSet();
    for (const TVisita& v : lista) PreencherVisita(DataBase, Transaction, v, CodSupervisor, distribuicao, codigos);
    CDSTotais.EmptyDataSet();
    Totalizar(DataBase, Transaction);

    // An unknown code gives an empty name, as does an unused filter of 0 when no seller has that
    // code. It reuses q, so it closes it before returning.
    auto nome = [&](std::int16_t cod) {
        q.setSql("SELECT NOME FROM VENDEDORES WHERE CODVENDEDOR = :COD");
        q.set("COD", std::int32_t{cod}).open();
        std::string n = q.eof() ? std::string() : q.field("NOME").asString();
        q.close();
        return n;
    };
    const std::string supervisor = nome(CodSupervisor), vendedor = nome(CodVendedor);
    const std::string inicio = platform::formatDateBR(DataInicial), fim = platform::formatDateBR(DataFinal);
    const std::string periodo = "De " + inicio + " Até " + fim;

    TDMRels rels(DataBase, Transaction, qwPastas);
    // the installation's folder first, then the host's own report folders (a fresh installation)
    auto montar = [&](const std::string& modelo, platform::db::DataSet& dados_) {
        // A template found in the given folder ends the search here.
        if (rels.MontarTemplate(modelo, &dados_, 0, pPasta, false, true)) return true;
        // the folder given replaced the module's own
        auto barra = [](std::string p) { return p.empty() || p.back() == '/' ? p : p + "/"; };
        rels.qwPastaRels = barra(qwPastas.Rels);
        rels.qwPastaRelsAlt = barra(qwPastas.RelsAlt);
        // Tries again only when a folder was given; with an empty pPasta the first attempt already
        // used the module's own folders.
        return !pPasta.empty() && rels.MontarTemplate(modelo, &dados_, 0, "", false, true);
    };
    // Declared outside the branches because the report gets this data set in both layouts, though
    // only the detailed one can open it.
    platform::db::DataSet QryOBS(DataBase, Transaction, "TbOBS");
    bool obs = false;
    // 0 asks for the detailed layout, any other value for the summary.
    if (TipoRel != 0) {
        CDSSINT.EmptyDataSet();
        Sintetizar();
        if (CDSSINT.IsEmpty()) throw platform::Exception("Período sem registros");
        if (!montar("RelDesempenhoChecagemSint", CDSSINT))
            throw platform::Exception("Relatório não encontrado na pasta");
    } else {
        if (MostraOBS) {
            // The supervisor filter applies to the person who wrote the observation, the seller
            // filter to the customer's seller. Blank observations stay out, so the emptiness test
            // below means there is something to print.
            QryOBS.SetSql(
                "SELECT VA.CODVENDEDOR, V.NOME VENDEDOR, VA.CODCLIENTE, " + NomeCliente() +
                " NOME, VA.OBS, VA.DATA FROM VISITAS_ANDROID VA JOIN VENDEDORES V ON V.CODVENDEDOR = VA.CODVENDEDOR"
                " JOIN CLIENTES C ON C.CODCLIENTE = VA.CODCLIENTE WHERE VA.DATA BETWEEN :INICIAL AND :FINAL"
                " AND TRIM(COALESCE(VA.OBS, '')) <> ''" +
                std::string(CodSupervisor >= 1 ? " AND VA.CODVENDEDOR = :SUPERVISOR" : "") +
                (CodVendedor >= 1 ? " AND C.CODVENDEDOR = :VENDEDOR" : "") + " ORDER BY 1, 2, 3, 4, 6, 5");
            QryOBS.Set("INICIAL", DataInicial).Set("FINAL", DataFinal);
            if (CodSupervisor >= 1) QryOBS.Set("SUPERVISOR", std::int32_t{CodSupervisor});
            if (CodVendedor >= 1) QryOBS.Set("VENDEDOR", std::int32_t{CodVendedor});
            QryOBS.Open();
            obs = !QryOBS.IsEmpty();
        }
        // Judged by the answers alone: a period with observations but no answer rows still ends
        // here.
        if (CDS.IsEmpty()) throw platform::Exception("Período sem registros");
        if (!montar("RelDesempenhoChecagemAnal", CDS)) throw platform::Exception("Relatório não encontrado na pasta");
        rels.frxReport1.SetVariable("OBS", obs);
    }
    rels.frxReport1.AddDataSet("frxTotais", CDSTotais);
    rels.frxReport1.AddDataSet("TbOBS", QryOBS);  // closed without observations: its band prints nothing
    rels.frxReport1.SetVariable("Supervisor", supervisor);
    rels.frxReport1.SetVariable("Vendedor", vendedor);
    rels.frxReport1.SetVariable("TotalVisita", std::int64_t{qwQtdeCliente});
    rels.frxReport1.SetVariable("Periodo", periodo);

    // The filters accept a code below 1 as no filter, but the mail needs one definite recipient.
    if (CodSupervisor < 1) throw platform::Exception("Supervisor inválido código: " + std::to_string(CodSupervisor));
    // The tables are joined without a condition on purpose of a single row: the supervisor's name
    // and address beside the mail settings of the company with the lowest CODEMPRESA.
    q.setSql(
        "SELECT FIRST 1 E.HOSTS_EMNFE, E.USUARIO_EMNFE, E.SENHA_EMNFE, E.EMAIL_EMNFE, E.PORTA_EMNFE,"
        " E.SEGSSL_EMNFE, V.NOME, V.EMAIL FROM EMPRESAS E, VENDEDORES V WHERE V.CODVENDEDOR = :COD"
        " ORDER BY E.CODEMPRESA");
    q.set("COD", std::int32_t{CodSupervisor}).open();
    const std::string host = q.field("HOSTS_EMNFE").asString(), usuario = q.field("USUARIO_EMNFE").asString(),
                      senha = q.field("SENHA_EMNFE").asString(), remetente = q.field("EMAIL_EMNFE").asString(),
                      porta = q.field("PORTA_EMNFE").asString(), nomeSupervisor = q.field("NOME").asString(),
                      email = q.field("EMAIL").asString();
    const bool ssl = q.field("SEGSSL_EMNFE").asString() == "T";
    q.close();
    // The account and the recipient are checked before the export, so a failure here leaves no
    // file behind.
    ConferirContaSMTP(host, usuario, senha, remetente);
    if (email.empty()) throw platform::Exception("E-mail do supervisor não cadastrado");
    if (nomeSupervisor.empty()) throw platform::Exception("Vendedor não cadastrado");

    // Must stay in scope until the mail has gone, because the attachment is handed over as a path
    // and not as content.
    TPastaTemporaria temporaria("checagem");
    const std::filesystem::path arquivo =
        temporaria.path() / ("RelChecagem-" + std::to_string(CodSupervisor) + "-" + Agora() + ".pdf");
    rels.PrepararRelatorio();
    rels.ExportarPDF(arquivo);
    const std::vector<std::string> anexos{arquivo.string()};
    // The stored password goes through Criptografar with qwChave right in the call, so its result
    // isn't kept in a variable here.
    EnviarEmailSMTP(
        host, porta, usuario, quenzo::Criptografar("D", senha, qwChave), remetente, email,
        "Relatório de Checagem - De " + inicio + " até " + fim,
        {"Prezado(a) " + nomeSupervisor + "\r\n\r\nSegue em anexo relatório de checagem referente ao período de " +
         inicio + " até " + fim + "."},
        ssl, nullptr, &anexos, false, qwTLS, true, false);
}

}  // namespace documents
