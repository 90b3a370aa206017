/*
 * Turns an order sent by a device as JSON into a PDF and mails it to the customer. EnviarEmail
 * fills CDSPedidos and CDSPed_Prods from the JSON, completing them with names and addresses looked
 * up through TbAux, then binds both to a TDMRels template. The mail account comes from the company
 * stored in the order row and the address from its customer. The PDF lives in a temporary folder
 * only until the mail has taken it into memory. Problems in the order, the account or the address
 * are raised as exceptions before anything is sent.
 */
#include "documents/UEnviarEmailPedidos.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

#include "documents/UFuncoes_Email.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"
#include "foundation/Criptografia.h"
#include "foundation/UFuncoes.h"

namespace documents {

namespace {

using platform::db::FieldType;

// Every character beyond ASCII becomes one "?", as the device's order reaches the printout.
std::string SomenteAscii(const std::string& texto) {
    // Continuation bytes (0x80 to 0xBF) are skipped, so a character of several bytes gives a
    // single mark: "São" is 53 C3 A3 6F and becomes "S?o".
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            r += static_cast<char>(c);
        } else if (c >= 0xC0 || (c & 0xC0) != 0x80) {
            r += '?';  // a lead byte (or a stray byte) stands for one character
        }
    }
    return r;
}

// Lets the device send a value quoted or bare: "12.5" and 12.5 give the same text. Null gives "",
// as a missing member does in EnviarEmail.
std::string Texto(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// The whole trimmed text must be a number with a decimal point, whatever the locale. "12,5" is
// refused because parsing stops at the comma, and an empty text is refused too.
double Numero(const std::string& t) {
    std::string s = platform::text::trim(t);
    double v = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size())
        throw platform::Exception("'" + t + "' não é um valor de ponto flutuante válido");
    return v;
}

std::int32_t Inteiro(const std::string& t) { return platform::toInt32(t); }

// "yyyy-mm-dd" by character positions.
void AtribuirData(platform::db::DataField& f, const std::string& t) {
    // A date that was not sent is stored as null rather than refused.
    if (t.empty()) {
        f.Clear();
        return;
    }
    // Characters 0-3, 5-6 and 8-9 are read. The separators are not checked and anything after the
    // tenth character is ignored, so a date followed by a time is accepted.
    if (t.size() < 10) throw platform::Exception("'" + t + "' não é uma data válida");
    const int ano = Inteiro(t.substr(0, 4));
    const int mes = Inteiro(t.substr(5, 2));
    const int dia = Inteiro(t.substr(8, 2));
    const auto ymd = std::chrono::year{ano} / std::chrono::month{static_cast<unsigned>(mes)} /
                     std::chrono::day{static_cast<unsigned>(dia)};
    // ok() refuses days the calendar lacks, such as 30 February. Month and day are also tested as
    // signed numbers, because the casts above turn a negative one into something else.
    if (mes < 1 || dia < 1 || !ymd.ok()) throw platform::Exception("'" + t + "' não é uma data válida");
    f.SetAsDate(platform::Date{ymd});
}

// Cuts the text to the column's width, counted in bytes: "CAIXA" in a width of 3 is stored as
// "CAI". The widths passed by callers repeat those in CriarDataSets, so change both together.
void AtribuirTexto(platform::db::DataSet& ds, const char* campo, const std::string& valor, std::size_t largura) {
    ds.FieldByName(campo).SetAsString(valor.size() > largura ? valor.substr(0, largura) : valor);
}

// The file name of a device's value: characters that could reach another folder become "_".
std::string ParteNome(const std::string& t) {
    // If ".." is still there after the conversion, the whole part is replaced by underscores of
    // the same length: "a..b" becomes "____".
    const std::string r = quenzo::NomeArquivoURL(t);
    return r.find("..") == std::string::npos ? r : std::string(r.size(), '_');
}

}  // namespace

// The fields are defined once per object. Later calls only remove the rows, so one object can mail
// several orders in turn without mixing their items.
void TDMEnviarEmailPedidos::CriarDataSets() {
    if (qwCriados) {
        CDSPedidos.EmptyDataSet();
        CDSPed_Prods.EmptyDataSet();
        return;
    }
    // clang-format off
    CDSPedidos.DefineFields({{"NROPEDIDO", FieldType::Varchar, 0, 20},
                             {"DATA", FieldType::Date},
                             {"DATAENTREGA", FieldType::Date},
                             {"CODCLIENTE", FieldType::Integer},
                             {"CODVENDEDOR", FieldType::Smallint},
                             {"VALPRODS", FieldType::Double},
                             {"VALTOTAL", FieldType::Double},
                             {"CPAGTO", FieldType::Varchar, 0, 50},
                             {"VENDEDOR", FieldType::Varchar, 0, 50},
                             {"NOME", FieldType::Varchar, 0, 80},
                             {"ENDERECO", FieldType::Varchar, 0, 100},
                             {"NUMERO", FieldType::Integer},
                             {"FANTASIA", FieldType::Varchar, 0, 50},
                             {"BAIRRO", FieldType::Varchar, 0, 80},
                             {"CIDADE", FieldType::Varchar, 0, 50},
                             {"UF", FieldType::Varchar, 0, 3},
                             {"CNPJ", FieldType::Varchar, 0, 20},
                             {"FONE1", FieldType::Varchar, 0, 20},
                             {"CELULAR", FieldType::Varchar, 0, 20},
                             {"CODEMPRESA", FieldType::Smallint},
                             {"EMP_NOME", FieldType::Varchar, 0, 80},
                             {"EMP_ENDERECO", FieldType::Varchar, 0, 80},
                             {"EMP_NUMERO", FieldType::Integer},
                             {"EMP_BAIRRO", FieldType::Varchar, 0, 50},
                             {"EMP_FONE", FieldType::Varchar, 0, 20},
                             {"EMP_CEP", FieldType::Varchar, 0, 15},
                             {"EMP_CIDADE", FieldType::Varchar, 0, 50},
                             {"EMP_UF", FieldType::Varchar, 0, 3},
                             {"LOGOTIPO", FieldType::Varchar, 0, 800}});
    // clang-format on
    CDSPedidos.CreateDataSet();
    // An item holds no order number, so nothing in these rows ties it to a particular order.
    CDSPed_Prods.DefineFields({{"CODPRODUTO", FieldType::Varchar, 0, 20},
                               {"PRODUTO", FieldType::Varchar, 0, 80},
                               {"UN", FieldType::Varchar, 0, 3},
                               {"QTDE", FieldType::Double},
                               {"PRECO", FieldType::Double},
                               {"VALTOTAL", FieldType::Double},
                               {"VALDESCONTO", FieldType::Double}});
    CDSPed_Prods.CreateDataSet();
    // Set last: if a definition above throws, the next call starts the definitions again instead
    // of emptying sets that were never created.
    qwCriados = true;
}

void TDMEnviarEmailPedidos::EnviarEmail(const std::string& pJSon, const std::string& pPasta, platform::db::Query& TbAux,
                                        platform::db::Database& DataBase, const std::string& pChave) {
    CriarDataSets();
    // The conversion runs on the raw text, before parsing, so the parser sees plain ASCII. Text
    // that is not JSON raises the parser's own exception.
    const nlohmann::json json = nlohmann::json::parse(SomenteAscii(pJSon));
    if (!json.is_array()) throw platform::Exception("JSON do pedido inválido: não é uma lista de objetos");
    // All lookups share TbAux, and each one closes the result before it. Values must be copied out
    // before the next lookup, as is done with the seller's company below.
    auto lookup = [&](const std::string& sql, const char* parametro, std::int64_t valor) {
        TbAux.close();
        TbAux.setSql(sql);
        TbAux.set(parametro, valor);
        TbAux.open();
    };
    for (const auto& objeto : json) {
        if (!objeto.is_object()) throw platform::Exception("JSON do pedido inválido: não é uma lista de objetos");
        // A missing member reads as "". Text columns then stay blank and dates become null, while
        // Numero refuses it, so the amounts are mandatory.
        auto membro = [&](const char* nome) {
            const auto it = objeto.find(nome);
            return it == objeto.end() ? std::string() : Texto(*it);
        };
        for (auto it = objeto.begin(); it != objeto.end(); ++it) {
            // Member names are unique within a parsed object, so each object gives at most one
            // row. Objects without "tabela", or with another table name, are passed over.
            if (it.key() != "tabela") continue;
            const std::string tabela = Texto(it.value());
            if (tabela == "pedidos") {
                auto& ds = CDSPedidos;
                ds.Append();
                AtribuirTexto(ds, "NROPEDIDO", membro("id"), 20);
                AtribuirData(ds.FieldByName("DATA"), membro("data"));
                AtribuirData(ds.FieldByName("DATAENTREGA"), membro("dataentrega"));
                // Read once into locals, since both codes are stored in the row and also drive the
                // lookups below.
                const std::int32_t cliente = Inteiro(membro("codcliente"));
                const std::int32_t vendedor = Inteiro(membro("codvendedor"));
                ds.FieldByName("CODCLIENTE").SetAsInteger(cliente);
                ds.FieldByName("CODVENDEDOR").SetAsInteger(vendedor);
                ds.FieldByName("VALPRODS").SetAsFloat(Numero(membro("valprods")));
                ds.FieldByName("VALTOTAL").SetAsFloat(Numero(membro("valtotal")));

                lookup("SELECT DESCRICAO FROM CPAGTO WHERE CODCPAGTO = :COD", "COD", Inteiro(membro("codcpagto")));
                AtribuirTexto(ds, "CPAGTO", TbAux.field("DESCRICAO").asString(), 50);

                lookup("SELECT NOME, CODEMPRESA FROM VENDEDORES WHERE CODVENDEDOR = :COD", "COD", vendedor);
                AtribuirTexto(ds, "VENDEDOR", TbAux.field("NOME").asString(), 50);
                // A seller with no company, or with a code of 0 or less, falls to company 1. The
                // choice fixes the printed letterhead and also the account that sends the mail.
                const std::int32_t empresa =
                    TbAux.field("CODEMPRESA").asInt() > 0 ? TbAux.field("CODEMPRESA").asInt() : 1;

                // The left joins keep the customer's row when the district or city code has no
                // match; those columns are then null.
                lookup(
                    "SELECT C.NOME, C.ENDERECO, C.NUMERO, C.FANTASIA, B.DESCRICAO AS BAIRRO, CI.NOME AS CIDADE,"
                    " CI.UF, C.CNPJ, C.FONE1, C.CELULAR FROM CLIENTES C"
                    " LEFT JOIN BAIRROS B ON B.CODBAIRRO = C.CODBAIRRO"
                    " LEFT JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE WHERE C.CODCLIENTE = :COD",
                    "COD", cliente);
                AtribuirTexto(ds, "NOME", TbAux.field("NOME").asString(), 80);
                AtribuirTexto(ds, "ENDERECO", TbAux.field("ENDERECO").asString(), 100);
                ds.FieldByName("NUMERO").SetAsInteger(TbAux.field("NUMERO").asInt());
                AtribuirTexto(ds, "FANTASIA", TbAux.field("FANTASIA").asString(), 50);
                AtribuirTexto(ds, "BAIRRO", TbAux.field("BAIRRO").asString(), 80);
                AtribuirTexto(ds, "CIDADE", TbAux.field("CIDADE").asString(), 50);
                AtribuirTexto(ds, "UF", TbAux.field("UF").asString(), 3);
                AtribuirTexto(ds, "CNPJ", TbAux.field("CNPJ").asString(), 20);
                AtribuirTexto(ds, "FONE1", TbAux.field("FONE1").asString(), 20);
                AtribuirTexto(ds, "CELULAR", TbAux.field("CELULAR").asString(), 20);

                lookup(
                    "SELECT E.CODEMPRESA, E.NOME, E.ENDERECO, E.NUMERO, B.DESCRICAO AS BAIRRO, E.FONE, E.CEP,"
                    " CI.NOME AS CIDADE, CI.UF, E.LOGOTIPO FROM EMPRESAS E"
                    " LEFT JOIN BAIRROS B ON B.CODBAIRRO = E.CODBAIRRO"
                    " LEFT JOIN CIDADES CI ON CI.CODCIDADE = E.CODCIDADE WHERE E.CODEMPRESA = :COD",
                    "COD", empresa);
                ds.FieldByName("CODEMPRESA").SetAsInteger(empresa);
                AtribuirTexto(ds, "EMP_NOME", TbAux.field("NOME").asString(), 80);
                AtribuirTexto(ds, "EMP_ENDERECO", TbAux.field("ENDERECO").asString(), 80);
                ds.FieldByName("EMP_NUMERO").SetAsInteger(TbAux.field("NUMERO").asInt());
                AtribuirTexto(ds, "EMP_BAIRRO", TbAux.field("BAIRRO").asString(), 50);
                AtribuirTexto(ds, "EMP_FONE", TbAux.field("FONE").asString(), 20);
                AtribuirTexto(ds, "EMP_CEP", TbAux.field("CEP").asString(), 15);
                AtribuirTexto(ds, "EMP_CIDADE", TbAux.field("CIDADE").asString(), 50);
                AtribuirTexto(ds, "EMP_UF", TbAux.field("UF").asString(), 3);
                const std::string logo = TbAux.field("LOGOTIPO").asString();
                std::error_code erro;
                // The path is stored only if the file exists on this machine, otherwise the column
                // is left unset. The error code form makes an unreadable path count as absent
                // instead of throwing.
                if (!logo.empty() && std::filesystem::is_regular_file(logo, erro))
                    AtribuirTexto(ds, "LOGOTIPO", logo, 800);
                TbAux.close();
                ds.Post();
            } else if (tabela == "ped_prods") {
                auto& ds = CDSPed_Prods;
                ds.Append();
                // The code is stored as text, but the lookup below converts it with Inteiro, so a
                // code that is not a number fails the whole order.
                AtribuirTexto(ds, "CODPRODUTO", membro("codproduto"), 20);
                AtribuirTexto(ds, "PRODUTO", membro("descricao"), 80);
                AtribuirTexto(ds, "UN", membro("un"), 3);
                ds.FieldByName("QTDE").SetAsFloat(Numero(membro("qtde")));
                ds.FieldByName("PRECO").SetAsFloat(Numero(membro("preco")));
                ds.FieldByName("VALTOTAL").SetAsFloat(Numero(membro("valtotal")));
                ds.FieldByName("VALDESCONTO").SetAsFloat(Numero(membro("valdesconto")));
                lookup("SELECT UN FROM PRODUTOS WHERE CODPRODUTO = :COD", "COD", Inteiro(membro("codproduto")));
                // The unit from PRODUTOS takes the place of the one the device sent, which was
                // written a few lines above.
                AtribuirTexto(ds, "UN", TbAux.field("UN").asString(), 3);
                TbAux.close();
                ds.Post();
            }
        }
    }

    // Runs on the transaction of TbAux, so queries held in the template read in the same
    // transaction as the lookups above.
    TDMRels rels(DataBase, TbAux.transaction(), qwPastas);
    rels.MontarTemplate("ImpPedEnvEmail", &CDSPedidos, 0, pPasta, false, true);
    // Has to follow MontarTemplate, which clears the report's data sets and binds only the order
    // rows, as "Tabela". The items are reached as "TbItens".
    rels.frxReport1.AddDataSet("TbItens", CDSPed_Prods);

    // The report data, account and recipient are taken from the current order row, the one the
    // codes are read from here and below.
    const std::string vendedor = std::to_string(CDSPedidos.FieldByName("CODVENDEDOR").AsInteger());
    const std::string pedido = CDSPedidos.FieldByName("NROPEDIDO").AsString();
    TbAux.close();
    // The two tables have no join condition: each key picks one row, so the result is a single row
    // holding the company's account and the customer's address. If either is missing there is no
    // row.
    TbAux.setSql(
        "SELECT E.HOSTS_EMNFE, E.USUARIO_EMNFE, E.SENHA_EMNFE, E.EMAIL_EMNFE, E.PORTA_EMNFE, E.SEGSSL_EMNFE,"
        " C.NOME, C.EMAIL FROM EMPRESAS E, CLIENTES C WHERE E.CODEMPRESA = :EMPRESA AND C.CODCLIENTE = :CLIENTE");
    TbAux.set("EMPRESA", CDSPedidos.FieldByName("CODEMPRESA").AsInteger());
    TbAux.set("CLIENTE", CDSPedidos.FieldByName("CODCLIENTE").AsInteger());
    TbAux.open();
    // Everything is copied to locals because TbAux is closed before the report and the mail are
    // made.
    const std::string host = TbAux.field("HOSTS_EMNFE").asString();
    const std::string usuario = TbAux.field("USUARIO_EMNFE").asString();
    const std::string senha = TbAux.field("SENHA_EMNFE").asString();
    const std::string remetente = TbAux.field("EMAIL_EMNFE").asString();
    const std::string porta = TbAux.field("PORTA_EMNFE").asString();
    const bool ssl = TbAux.field("SEGSSL_EMNFE").asString() == "T";
    const std::string cliente = TbAux.field("NOME").asString();
    const std::string email = TbAux.field("EMAIL").asString();
    TbAux.close();
    // Checked before printing, so an incomplete account costs no report work. The port is not
    // among the checked values.
    ConferirContaSMTP(host, usuario, senha, remetente);
    // Must be tested here: the call to EnviarEmailSMTP below permits a mail without recipient and
    // would not complain.
    if (email.empty()) throw platform::Exception("E-mail do cliente não cadastrado");
    if (cliente.empty()) throw platform::Exception("Cliente não cadastrado");

    // Its destructor removes the folder and the PDF when this method ends, also by an exception.
    // That does not disturb the mail on its thread, because EnviarEmailSMTP reads the attachment
    // into memory before it returns.
    TPastaTemporaria temporaria("pedido");
    // Only the order number goes through ParteNome, since it is the device's text; the seller code
    // was converted to an integer and back.
    const std::filesystem::path arquivo =
        temporaria.path() / ("ImpPedEnvEmail-" + vendedor + "-" + ParteNome(pedido) + ".pdf");
    // The pages must be prepared before the export, which writes what the preparation left in the
    // report.
    rels.PrepararRelatorio();
    rels.ExportarPDF(arquivo);

    const std::vector<std::string> anexos{arquivo.string()};
    // The password is unscrambled only for this call. No copies and no read receipt are asked for,
    // and the body goes as plain text. For seller 7 and order 123 the subject is "Pedido 7-123".
    EnviarEmailSMTP(host, porta, usuario, quenzo::Criptografar("D", senha, pChave), remetente, email,
                    "Pedido " + vendedor + "-" + pedido,
                    {"Prezado(a) " + cliente + "\r\n\r\nSegue em anexo pedido " + vendedor + "-" + pedido + "."}, ssl,
                    nullptr, &anexos, false, qwTLS, true, false);
}

}  // namespace documents
