// The shipped schema holds every table and column the code names: each complete SQL text of the
// sources is prepared against a database made from db/schema.sql, and every column the code reads
// or writes by name through a data set must be a column of the schema (or a name a select of the
// sources gives its result, or a field of an in-memory data set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Db.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// One string literal of the sources (adjacent literals joined), with what surrounds it.
struct Literal {
    std::string text;
    std::string file;
    int line = 0;
    std::string before;           // the token before the first literal
    std::string after;            // the token after the last literal
    std::string callee;           // the function whose first or second argument the literal is ("" otherwise)
    std::string receiver;         // the object the function is called on (x in x.callee("...")), or the first
                                  // argument when the literal is the second one (callee(x, "..."))
    bool inDefineFields = false;  // inside the field list of an in-memory data set
};

struct Token {
    enum Kind { Ident, Punct, Text, Number } kind;
    std::string text;
    int line;
};

// The tokens of one C++ source: comments, preprocessor lines and character literals are skipped, raw
// strings are taken whole.
std::vector<Token> Tokens(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    bool inicioDeLinha = true;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            inicioDeLinha = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t e = s.find("*/", i + 2);
            const std::size_t fim = e == std::string::npos ? s.size() : e + 2;
            line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                                s.begin() + static_cast<std::ptrdiff_t>(fim), '\n'));
            i = fim;
            continue;
        }
        if (c == '#' && inicioDeLinha) {
            while (i < s.size() && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ++line, ++i;
                ++i;
            }
            continue;
        }
        inicioDeLinha = false;
        const bool raw = c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && !(i && identChar(s[i - 1]));
        if (c == '"' || raw) {
            std::string text;
            const int inicio = line;
            if (raw) {
                const std::size_t abre = s.find('(', i + 2);
                const std::string delim = ")" + s.substr(i + 2, abre - i - 2) + "\"";
                const std::size_t fim = s.find(delim, abre);
                text = s.substr(abre + 1, fim - abre - 1);
                line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
                i = fim + delim.size();
            } else {
                ++i;
                while (i < s.size() && s[i] != '"') {
                    if (s[i] == '\\' && i + 1 < s.size()) {
                        const char e = s[i + 1];
                        text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                        i += 2;
                        continue;
                    }
                    text += s[i++];
                }
                ++i;
            }
            if (!out.empty() && out.back().kind == Token::Text) out.back().text += text;  // adjacent literals are one
            else out.push_back({Token::Text, text, inicio});
            continue;
        }
        if (c == '\'') {
            ++i;
            while (i < s.size() && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
            ++i;
            out.push_back({Token::Number, "'", line});
            continue;
        }
        if (identStart(c)) {
            std::size_t j = i;
            while (j < s.size() && identChar(s[j])) ++j;
            const std::string id = s.substr(i, j - i);
            i = j;
            // A string prefix (u8"...", L"...") belongs to the literal that follows.
            if (i < s.size() && s[i] == '"' && (id == "u8" || id == "L" || id == "u" || id == "U")) continue;
            out.push_back({Token::Ident, id, line});
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < s.size() && (identChar(s[j]) || s[j] == '.' || s[j] == '\'')) ++j;
            out.push_back({Token::Number, s.substr(i, j - i), line});
            i = j;
            continue;
        }
        std::string tok(1, c);
        if (i + 1 < s.size()) {
            const std::string dois = s.substr(i, 2);
            if (dois == "+=" || dois == "<<" || dois == "->" || dois == "::" || dois == "++") tok = dois;
        }
        out.push_back({Token::Punct, tok, line});
        i += tok.size();
    }
    return out;
}

std::vector<Literal> Literais(const fs::path& path, const std::string& nome) {
    const std::vector<Token> t = Tokens(testsupport::lerArquivo(path));
    std::vector<Literal> out;
    std::vector<std::string> abertos;  // callee per open "(", "{" per brace
    auto tok = [&](std::size_t k, std::ptrdiff_t d) -> std::string {
        const auto j = static_cast<std::ptrdiff_t>(k) + d;
        return j < 0 || j >= static_cast<std::ptrdiff_t>(t.size()) ? std::string()
                                                                   : t[static_cast<std::size_t>(j)].text;
    };
    auto ident = [&](std::size_t k, std::ptrdiff_t d) {
        const auto j = static_cast<std::ptrdiff_t>(k) + d;
        return j >= 0 && j < static_cast<std::ptrdiff_t>(t.size()) &&
               t[static_cast<std::size_t>(j)].kind == Token::Ident;
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind == Token::Punct) {
            if (t[k].text == "(") abertos.push_back(ident(k, -1) ? tok(k, -1) : "");
            if (t[k].text == "{") abertos.push_back("{");
            if ((t[k].text == ")" || t[k].text == "}") && !abertos.empty()) abertos.pop_back();
            continue;
        }
        if (t[k].kind != Token::Text) continue;
        Literal l;
        l.text = t[k].text;
        l.file = nome;
        l.line = t[k].line;
        l.before = tok(k, -1);
        l.after = tok(k, 1);
        if (tok(k, -1) == "(" && ident(k, -2)) {
            l.callee = tok(k, -2);
            if ((tok(k, -3) == "." || tok(k, -3) == "->") && ident(k, -4)) l.receiver = tok(k, -4);
        } else if (tok(k, -1) == "," && ident(k, -2) && tok(k, -3) == "(" && ident(k, -4)) {
            l.callee = tok(k, -4);
            l.receiver = tok(k, -2);
        }
        l.inDefineFields = std::find(abertos.begin(), abertos.end(), "DefineFields") != abertos.end();
        out.push_back(l);
    }
    return out;
}

struct Achado {
    std::string onde;
    std::string texto;
};

// Columns, views and procedure outputs of a database, upper-case.
struct Esquema {
    std::set<std::string> colunas;
    std::map<std::string, std::set<std::string>> porTabela;

    explicit Esquema(platform::db::Database& db) {
        platform::db::Transaction tr(db);
        tr.start();
        platform::db::Query q(db, tr);
        q.setSql("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS");
        for (auto& r : q.rows()) {
            colunas.insert(upper(r.fieldAt(1).asString()));
            porTabela[upper(r.fieldAt(0).asString())].insert(upper(r.fieldAt(1).asString()));
        }
        q.setSql("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PARAMETER_TYPE = 1");
        for (auto& r : q.rows()) colunas.insert(upper(r.fieldAt(0).asString()));
    }
};

// The text of a complete statement of the data language, or "" for anything else (fragments that
// code completes, DDL, other texts).
bool Instrucao(const Literal& l) {
    if (l.before == "+" || l.before == "+=" || l.after == "+" || l.before == "<<" || l.after == "<<") return false;
    std::string t = upper(l.text);
    t.erase(0, t.find_first_not_of(" \t\r\n("));
    for (const char* inicio : {"SELECT ", "INSERT ", "UPDATE ", "DELETE ", "MERGE ", "EXECUTE PROCEDURE ", "WITH "})
        if (t.rfind(inicio, 0) == 0) return t.find("EXECUTE BLOCK") == std::string::npos;
    return false;
}

bool Identificador(const std::string& t) {
    if (t.size() < 2 || !std::isupper(static_cast<unsigned char>(t[0]))) return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Data-set field accessors of the sources: the first argument names a column the row must have
// (the optional forms, which test for the field first, are left out).
const std::set<std::string>& Acessores() {
    static const std::set<std::string> a = {"FieldByName", "field", "F", "gravar", "Ped", "PedInt", "Num"};
    return a;
}

// Folders whose data sets are rows of the installation's database.
bool FonteDeDados(const Literal& l) {
    for (const char* pasta : {"foundation/", "billing/", "service/", "documents/", "conference/"})
        if (l.file.rfind(pasta, 0) == 0) return true;
    return false;
}

// The billing's data sets of a sale, by the names the billing sources give them: what they read or
// write must be a column of the sale's own table (a column of the same name elsewhere does not do).
struct DataSetDaVenda {
    const char* arquivo;          // a source file, or "" for every file of the folder
    std::set<std::string> nomes;  // receivers (x.FieldByName, Num(x, ...)) or, with a file, its accessors
    const char* tabela;
};
const std::vector<DataSetDaVenda>& DataSetsDaVenda() {
    static const std::vector<DataSetDaVenda> d = {
        {"", {"V", "TbVendas", "pVenda", "pVendas", "Venda", "qwDSVendas"}, "VENDAS"},
        {"", {"P", "TbVendas_Prods", "qwDataSet_Prods", "qwDSVendas_Prods", "Prods"}, "VENDAS_PRODS"},
        {"", {"CR", "TbCReceber", "pTbCReceber", "pParcela", "pDSCRec"}, "CONTASRECEBER"},
        {"", {"S"}, "VENDAS_SERVS"},
        {"billing/UCalculoFaturamentoItem.cpp", {"F"}, "VENDAS_PRODS"},
        {"billing/UCalculoFiscalItem.cpp", {"Num"}, "VENDAS_PRODS"},
        {"billing/UCalculoObs.cpp", {"Num"}, "VENDAS"},
        {"billing/UCalculoParcelas.cpp", {"gravar", "gravarSeHouver"}, "VENDAS"},
        {"billing/UCalculoTotais.cpp", {"gravar"}, "VENDAS_PRODS"},
        {"billing/UGerarFaturamentoItens.cpp", {"F"}, "VENDAS_PRODS"},
    };
    return d;
}

// The calculators also serve purchases: a read that only a purchase row answers is the purchase's.
const std::map<std::string, std::string>& TabelaDaCompra() {
    static const std::map<std::string, std::string> t = {{"VENDAS", "COMPRAS"}, {"VENDAS_PRODS", "COMPRAS_PRODS"}};
    return t;
}

// Columns a calculator reads only after testing that the row has them, which a sale row leaves
// out on purpose: the freight percentage of other documents (a sale's freight is its value).
const std::set<std::string>& OpcionaisDaVenda() {
    static const std::set<std::string> o = {"PERCFRETE"};
    return o;
}

// The table of a required billing field access, or "" when it is not one of the sale's data sets.
std::string TabelaDaVenda(const Literal& l) {
    if (l.file.rfind("billing/", 0) != 0) return {};
    for (const auto& d : DataSetsDaVenda()) {
        if (*d.arquivo == 0 && !l.receiver.empty() && d.nomes.count(l.receiver) &&
            (l.callee == "FieldByName" || l.callee == "Num"))
            return d.tabela;
        if (*d.arquivo != 0 && l.file == d.arquivo && l.receiver.empty() && d.nomes.count(l.callee)) return d.tabela;
    }
    return {};
}

// Tables the code reaches in another database (the XML document store beside the main one).
const std::set<std::string>& TabelasDeOutroBanco() {
    static const std::set<std::string> t = {"DOCUMENTOS"};
    return t;
}

struct Verificacao {
    std::vector<Achado> instrucoes;  // statements the schema refuses
    std::vector<Achado> campos;      // field names the schema lacks
    std::vector<Achado> pedacos;     // qualified columns of SQL pieces that no table has
    int preparadas = 0;
};

std::vector<Literal> LiteraisDasFontes() {
    std::vector<Literal> todos;
    const fs::path raiz = ERP_SOURCE_DIR;
    for (const char* area :
         {"platform", "foundation", "nfe", "boleto", "billing", "conference", "documents", "service", "host"}) {
        if (!fs::exists(raiz / area)) continue;
        for (const auto& e : fs::recursive_directory_iterator(raiz / area)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            auto l = Literais(e.path(), fs::relative(e.path(), raiz).string());
            todos.insert(todos.end(), l.begin(), l.end());
        }
    }
    return todos;
}

Verificacao Verificar(platform::db::Database& db, const std::vector<Literal>& literais) {
    Verificacao v;
    Esquema esquema(db);
    std::set<std::string> nomes = esquema.colunas;
    platform::db::Transaction tr(db);
    tr.start();
    for (const Literal& l : literais) {
        if (!Instrucao(l)) continue;
        platform::db::Query q(db, tr);
        try {
            q.setSql(l.text);
            q.prepare();
            ++v.preparadas;
            for (const auto& f : q.fields()) nomes.insert(upper(f.name));
        } catch (const platform::db::Error& e) {
            // -204: table or procedure unknown; -206: column unknown. Other refusals are texts the
            // code completes at run time (parameters of another form, fragments).
            if (e.sqlCode() != -204 && e.sqlCode() != -206) continue;
            const std::string msg = e.what();
            bool outroBanco = false;
            for (const auto& t : TabelasDeOutroBanco()) outroBanco |= msg.find(t) != std::string::npos;
            if (!outroBanco) v.instrucoes.push_back({l.file + ":" + std::to_string(l.line), msg + "\n" + l.text});
        }
    }
    // Names the sources give a result column or an in-memory field.
    for (const Literal& l : literais) {
        if (l.inDefineFields && Identificador(l.text)) nomes.insert(l.text);
        // "expression AS NAME" and "expression NAME," / "expression NAME from" of a select list.
        const std::string t = upper(l.text);
        static const std::regex comAs(R"(\bAS\s+([A-Z_][A-Z0-9_$]*))");
        static const std::regex semAs(R"([A-Z0-9_)'\]]\s+([A-Z_][A-Z0-9_$]*)\s*(,|\bFROM\b|$))");
        for (const std::regex* r : {&comAs, &semAs})
            for (auto it = std::sregex_iterator(t.begin(), t.end(), *r); it != std::sregex_iterator(); ++it)
                nomes.insert((*it)[1].str());
    }
    // Qualified column names (alias.COLUMN) in the pieces of SQL the code joins at run time; every
    // table has the engine's record key.
    nomes.insert("RDB$DB_KEY");
    static const std::regex qualificada(R"(\b([A-Z][A-Z0-9_]*)\.([A-Z_][A-Z0-9_$]*))");
    static const std::regex sql(R"(\bSELECT\b|\bFROM\b|\bWHERE\b|\bJOIN\b|\bUPDATE\b|\bSET\b)");
    for (const Literal& l : literais) {
        if (!FonteDeDados(l) || Instrucao(l)) continue;
        const std::string t = upper(l.text);
        if (!std::regex_search(t, sql)) continue;
        for (auto it = std::sregex_iterator(t.begin(), t.end(), qualificada); it != std::sregex_iterator(); ++it) {
            const std::string coluna = (*it)[2].str();
            if (!nomes.count(coluna))
                v.pedacos.push_back({l.file + ":" + std::to_string(l.line), (*it)[0].str() + " in: " + l.text});
        }
    }
    std::set<std::string> vistos;
    for (const Literal& l : literais) {
        const std::string tabela = TabelaDaVenda(l);
        if (tabela.empty() || !Identificador(l.text) || esquema.porTabela[tabela].count(l.text)) continue;
        if (OpcionaisDaVenda().count(l.text)) continue;
        const auto compra = TabelaDaCompra().find(tabela);
        if (compra != TabelaDaCompra().end() && esquema.porTabela[compra->second].count(l.text)) continue;
        if (vistos.insert(l.text + "@" + l.file).second)
            v.campos.push_back({l.file + ":" + std::to_string(l.line), tabela + "." + l.text + " (" + l.callee + ")"});
    }
    for (const Literal& l : literais) {
        if (!FonteDeDados(l) || !Acessores().count(l.callee) || !Identificador(l.text) || nomes.count(l.text)) continue;
        if (vistos.insert(l.text + "@" + l.file).second)
            v.campos.push_back({l.file + ":" + std::to_string(l.line), l.callee + "(\"" + l.text + "\")"});
    }
    return v;
}

std::string Listar(const std::vector<Achado>& a) {
    std::string s;
    for (const auto& x : a) s += "  " + x.onde + ": " + x.texto + "\n";
    return s;
}

const std::vector<Literal>& Fontes() {
    static const std::vector<Literal> l = LiteraisDasFontes();
    return l;
}

TEST(SchemaColumns, EveryStatementOfTheSourcesPreparesOnTheShippedSchema) {
    testsupport::TestDatabase tdb;
    const Verificacao v = Verificar(tdb.db(), Fontes());
    // The walk found the code's statements at all (a broken reader would pass everything).
    EXPECT_GT(v.preparadas, 300);
    EXPECT_TRUE(v.instrucoes.empty()) << "statements the schema refuses:\n" << Listar(v.instrucoes);
}

TEST(SchemaColumns, EveryQualifiedColumnOfTheSqlPiecesIsInTheSchema) {
    testsupport::TestDatabase tdb;
    const Verificacao v = Verificar(tdb.db(), Fontes());
    EXPECT_TRUE(v.pedacos.empty()) << "columns of SQL pieces that no table has:\n" << Listar(v.pedacos);
}

TEST(SchemaColumns, EveryFieldTheCodeReadsByNameIsInTheSchema) {
    testsupport::TestDatabase tdb;
    const Verificacao v = Verificar(tdb.db(), Fontes());
    EXPECT_TRUE(v.campos.empty()) << "fields read or written by name that no table has:\n" << Listar(v.campos);
}

// A column taken out of the schema is caught, whether the code names it in a statement or only
// reads it from a row of "select *".
TEST(SchemaColumns, AColumnTakenOutOfTheSchemaIsReported) {
    struct Caso {
        const char* tabela;
        const char* coluna;
        bool emInstrucao;  // named in a statement of the sources (else only as a field read)
    };
    for (const Caso& c : {Caso{"VENDAS", "VALORSEGURO", false}, Caso{"VENDAS_PRODS", "BASEFCPUFDEST", false},
                          Caso{"VENDAS_PRODS", "VALICMSEFET", false}, Caso{"CLIENTES", "DESCONTO_SUBST", false},
                          Caso{"PEDIDOS", "RENDIMENTO", true}}) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        testsupport::TestDatabase tdb;
        tdb.db().executeImmediate(std::string("ALTER TABLE ") + c.tabela + " DROP " + c.coluna);
        const Verificacao v = Verificar(tdb.db(), Fontes());
        const std::string tudo = Listar(v.instrucoes) + Listar(v.campos) + Listar(v.pedacos);
        EXPECT_NE(tudo.find(c.coluna), std::string::npos) << tudo;
        if (c.emInstrucao) { EXPECT_FALSE(v.instrucoes.empty()); }
    }
}

// What a data set's write asks of its table: the shipped schema's procedure gives the data layer's
// own statement's rows, for every table of the schema and one with every kind of column and trigger.
TEST(SchemaColumns, TheWriteTableProcedureGivesTheStatementsRows) {
    testsupport::TestDatabase tdb;
    platform::db::executeScript(
        tdb.db(),
        "CREATE TABLE TESTE_GRAVACAO (A INTEGER NOT NULL, B INTEGER GENERATED BY DEFAULT AS IDENTITY, "
        "C COMPUTED BY (A * 2), D VARCHAR(5) DEFAULT 'x', E INTEGER CHECK (E > 0), CONSTRAINT PK_TESTE_GRAVACAO "
        "PRIMARY KEY (A, D));"
        "CREATE TRIGGER TESTE_GRAVACAO_BU FOR TESTE_GRAVACAO BEFORE UPDATE AS BEGIN END;"
        "CREATE TRIGGER TESTE_GRAVACAO_AIUD FOR TESTE_GRAVACAO AFTER INSERT OR UPDATE OR DELETE AS BEGIN END;"
        "CREATE VIEW TESTE_VISAO AS SELECT A FROM TESTE_GRAVACAO;");
    const auto linhas = [&](const std::string& sql, const std::string& tabela) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        platform::db::Query q(tdb.db(), tr);
        q.setSql(sql);
        q.set("TABELA", tabela);
        q.open();
        std::vector<std::string> r;
        for (; !q.eof(); q.next())
            r.push_back(q.field("GRUPO").asString() + " " + q.field("ORDEM").asString() + " " +
                        q.field("NOME").asString() + " " + q.field("CALCULADO").asString());
        std::sort(r.begin(), r.end());  // ordered by group and position only
        return r;
    };
    const std::string procedimento = std::string("SELECT * FROM ") + platform::db::kTableInfoProcedure + "(:TABELA)";
    std::vector<std::string> tabelas;
    {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        platform::db::Query q(tdb.db(), tr);
        q.setSql("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
        q.open();
        for (; !q.eof(); q.next()) tabelas.push_back(q.fieldAt(0).asString());
    }
    EXPECT_GT(tabelas.size(), 100u);
    for (const std::string& t : tabelas)
        EXPECT_EQ(linhas(procedimento, t), linhas(platform::db::tableInfoStatement(true), t)) << t;
    EXPECT_EQ(linhas(procedimento, "TESTE_GRAVACAO"),
              (std::vector<std::string>{"0 0   0", "1 0 A 0", "1 1 D 0", "2 114  0", "2 3  0", "3 0 B 0", "3 0 C 1",
                                        "3 0 D 0"}));
    EXPECT_EQ(linhas(procedimento, "TESTE_VISAO"), (std::vector<std::string>{"0 0 V 0"}));
}

}  // namespace
