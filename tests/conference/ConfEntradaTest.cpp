// Inbound-goods conference, called in process against an embedded database.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "conference/UTratamentoErros.h"
#include "conference/ZeltoConfEntradaImpl.h"
#include "platform/db/Db.h"
#include "tests/conference/ArmazemTeste.h"

namespace drapel {
namespace {

using testsupport::ConfEntradaJSON;
using testsupport::InstalacaoTeste;
using testsupport::kChave1;
using testsupport::kChave2;
using testsupport::kChave3;
using testsupport::LeituraEntrJSON;
using testsupport::Linha;
using testsupport::Linhas;

std::string Cod(int32_t cod) { return RetornoJSON(cod, MensagemDoCodigo(cod)); }
const std::string kSucesso = R"({"cod":"1","msg":"Sucesso"})";
const std::string kGravada = R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})";
const std::string kJaGravada = R"({"cod":"1","msg":"Leitura já gravada"})";

class ConfEntradaTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::PrepararArmazem(inst); }

    platform::db::Database& db() { return inst.banco().db(); }
    void Executar(std::string_view sql) { inst.banco().load(sql); }
    // Starts the conference as ANA and gives its lot.
    int32_t Iniciar(const char* chave = kChave1, const std::string& config = "") {
        EXPECT_EQ(conf.IniciarConferencia_Entr(config.empty() ? ana : config, ConfEntradaJSON(chave)), kSucesso);
        return std::stoi(Linha(
            db(), std::string("SELECT NROLOTECONF FROM CONFERENCIA_ENTRADA WHERE CHAVEACESSO = '") + chave + "'"));
    }
    // Stores and processes one reading; the processing's answer.
    std::string Ler(int32_t nroconf, int32_t lote, int32_t id, const char* codbarras, const char* codproduto,
                    double qtde) {
        const std::string r = LeituraEntrJSON(nroconf, lote, id, codbarras, codproduto, qtde);
        EXPECT_EQ(conf.EfetuarLeitura_Entr(ana, r), kGravada) << id;
        return conf.ProcessarLeitura_Entr(ana, r);
    }
    std::vector<std::string> Leituras() {
        return Linhas(db(),
                      "SELECT NROLOTE, IDLEITURA, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO, STATUS, "
                      "RESULTADOCONF, CODPRODUTO_RESULTADO, QTDE_RESULTADO FROM CONFER_ENTR_LEITURA ORDER BY NRO");
    }
    static std::string Falha(const std::function<std::string()>& f) {
        try {
            return "answer " + f();
        } catch (const std::exception& e) { return e.what(); }
    }

    InstalacaoTeste inst;
    const std::string ana = InstalacaoTeste::ConfigJSON("ANA", "segredo");
    const std::string eva = InstalacaoTeste::ConfigJSON("EVA", "eva");
    const std::string dora = InstalacaoTeste::ConfigJSON("DORA", "ação");
    TZeltoConfEntrada conf{inst.servico};
};

TEST_F(ConfEntradaTest, StartingGivesANewLotToTheUser) {
    EXPECT_EQ(conf.IniciarConferencia_Entr(ana, ConfEntradaJSON("00000000000000000000000000000000000000000000")),
              Cod(58));
    EXPECT_EQ(conf.IniciarConferencia_Entr(ana, ConfEntradaJSON("")), Cod(58));
    EXPECT_EQ(conf.IniciarConferencia_Entr(ana, ConfEntradaJSON(kChave2)), Cod(62));
    EXPECT_EQ(conf.IniciarConferencia_Entr(dora, ConfEntradaJSON(kChave1)), Cod(55));
    EXPECT_EQ(conf.IniciarConferencia_Entr(InstalacaoTeste::ConfigJSON("BETO", "beto"), ConfEntradaJSON(kChave1)),
              Cod(10));
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM CONFERENCIA_ENTRADA WHERE NROLOTECONF > 0"), "1");  // only conference 2

    const int32_t lote = Iniciar();
    EXPECT_GT(lote, 0);
    EXPECT_EQ(Linha(db(), "SELECT SITUACAO, CODUSUARIO FROM CONFERENCIA_ENTRADA WHERE NROCONF = 1"), "N|1");
    // The device's own lot must be the current one; a new start by another user takes it over.
    EXPECT_EQ(conf.IniciarConferencia_Entr(ana, ConfEntradaJSON(kChave1, 0, lote + 50)), Cod(60));
    EXPECT_EQ(conf.IniciarConferencia_Entr(eva, ConfEntradaJSON(kChave1, 0, lote)), kSucesso);
    EXPECT_EQ(Linha(db(), "SELECT NROLOTECONF - " + std::to_string(lote) +
                              ", CODUSUARIO FROM CONFERENCIA_ENTRADA WHERE NROCONF = 1"),
              "1|5");
    EXPECT_EQ(conf.VerificarSituacaoConf_Entr(ana, ConfEntradaJSON(kChave1, 1, lote + 1)), Cod(63));
    EXPECT_EQ(conf.VerificarSituacaoConf_Entr(eva, ConfEntradaJSON(kChave1, 1, lote + 1)), R"({"cod":"1","msg":"N"})");
}

TEST_F(ConfEntradaTest, LocalizarFillsTheConferenceOrFaults) {
    EXPECT_EQ(Falha([&] { return conf.LocalizarConferencia_Entr(ana, ConfEntradaJSON("123")); }),
              "58-Nº Conferência inválido");
    EXPECT_EQ(Falha([&] { return conf.LocalizarConferencia_Entr(ana, ConfEntradaJSON(kChave3)); }),
              "61-Conferência de entrada não possui lote informado");
    const int32_t lote = Iniciar();
    Conferencias_EntradaVO enviado;
    enviado.chaveacesso = kChave1;
    enviado.situacao = "X";
    enviado.nroconf = 77;
    const auto j = nlohmann::ordered_json::parse(conf.LocalizarConferencia_Entr(ana, MarshalJSON(enviado)));
    EXPECT_EQ(j["type"], "UJSONClasses.Conferencias_EntradaVO");
    EXPECT_EQ(j["fields"].dump(), nlohmann::ordered_json({{"nroconf", 1},
                                                          {"situacao", "X"},
                                                          {"nroloteconf", lote},
                                                          {"fornecedor", "DISTRIBUIDORA \"ALFA\" LTDA"},
                                                          {"chaveacesso", kChave1},
                                                          {"nrodocumento", "1234"}})
                                      .dump());
    EXPECT_EQ(Falha([&] { return conf.LocalizarConferencia_Entr(eva, ConfEntradaJSON(kChave1)); }),
              "63-Usuário da conferência de entrada difere do usuário logado");
    EXPECT_EQ(
        Falha([&] { return conf.LocalizarConferencia_Entr(ana, MarshalJSON(PedidosVO{})); }).rfind("Objeto JSON", 0),
        0u);
}

TEST_F(ConfEntradaTest, ReadingsAreCheckedBeforeTheyAreStored) {
    const int32_t lote = Iniciar();
    Iniciar(kChave3);
    const auto ler = [&](const std::string& config, int32_t nroconf, int32_t l, int32_t id, const char* cb,
                         const char* cp, double q) {
        return conf.EfetuarLeitura_Entr(config, LeituraEntrJSON(nroconf, l, id, cb, cp, q));
    };
    const struct {
        std::string resposta;
        std::string config;
        int32_t nroconf, lote, id;
        const char* codbarras;
        const char* codproduto;
        double qtde;
    } casos[] = {
        {Cod(19), ana, 1, lote, 1, "", "", 1},
        {Cod(30), ana, 1, lote, 1, "17891000100100", "10", 1},
        {Cod(23), ana, 1, lote, 1, "", "9999", 1},
        {Cod(23), ana, 1, lote, 1, "", "dez", 1},
        {Cod(20), ana, 1, lote, 1, "", "10", 0},
        {Cod(21), ana, 1, lote, 0, "", "10", 1},
        {Cod(56), ana, 3, lote + 1, 1, "7892000000001", "", 1},  // FEIJAO has no item in conference 3
        {Cod(60), ana, 1, lote + 9, 1, "", "10", 1},
        {Cod(60), ana, 1, 0, 1, "", "10", 1},  // a reading outside the current lot would never count
        {Cod(58), ana, 0, lote, 1, "", "10", 1},
        {Cod(59), ana, 42, lote, 1, "", "10", 1},
        {Cod(61), eva, 2, 0, 1, "", "10", 1},  // conference 2 without a lot
        {Cod(55), dora, 1, lote, 1, "", "10", 1},
        {Cod(10), InstalacaoTeste::ConfigJSON("BETO", "beto"), 1, lote, 1, "", "10", 1},
    };
    Executar("UPDATE CONFERENCIA_ENTRADA SET NROLOTECONF = NULL WHERE NROCONF = 2;");
    for (const auto& c : casos)
        EXPECT_EQ(ler(c.config, c.nroconf, c.lote, c.id, c.codbarras, c.codproduto, c.qtde), c.resposta)
            << c.nroconf << "/" << c.id << "/" << c.codbarras << "/" << c.codproduto;
    EXPECT_TRUE(Leituras().empty());
}

TEST_F(ConfEntradaTest, ABoxIntoAUnitItemStoresTheUnitsAndAResendIsRecognised) {
    const int32_t lote = Iniciar();
    const int32_t lote3 = Iniciar(kChave3);
    const auto ler = [&](int32_t nroconf, int32_t l, int32_t id, const char* cb, const char* cp, double q,
                         const std::string& config = "") {
        return conf.EfetuarLeitura_Entr(config.empty() ? ana : config, LeituraEntrJSON(nroconf, l, id, cb, cp, q));
    };
    EXPECT_EQ(ler(1, lote, 1, "17891000100100", "", 2), kGravada);
    EXPECT_EQ(ler(1, lote, 1, "17891000100100", "", 2), kJaGravada);
    EXPECT_EQ(ler(1, lote, 1, "17891000100100", "", 3), Cod(22));
    EXPECT_EQ(ler(1, lote, 1, "7891000100103", "", 24), Cod(22));  // same units, another bar code
    EXPECT_EQ(ler(1, lote, 2, "", "010", 5), kGravada);
    EXPECT_EQ(ler(1, lote, 2, "", "10", 5), kJaGravada);             // the same product
    EXPECT_EQ(ler(1, lote, 3, "0000", "", 1), kGravada);             // no product: stored, fails in processing
    EXPECT_EQ(ler(3, lote3, 1, "17891000100100", "", 2), kGravada);  // a box into a box item
    EXPECT_EQ(ler(3, lote3, 2, "7891000100103", "", 6), kGravada);   // units into a box item
    EXPECT_EQ(Leituras(), (std::vector<std::string>{
                              std::to_string(lote) + "|1|17891000100100|null|24|1|0||10|null",
                              std::to_string(lote) + "|2||10|5|1|0||10|null",
                              std::to_string(lote) + "|3|0000|null|1|1|0||null|null",
                              std::to_string(lote3) + "|1|17891000100100|null|2|1|0||10|null",
                              std::to_string(lote3) + "|2|7891000100103|null|0.5|1|0||10|null",
                          }));
}

TEST_F(ConfEntradaTest, ProcessingStoresTheOutcomeOnTheReading) {
    Executar(
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (20, 'FD', 6, 'DUPLO');"
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (30, 'FD', 6, 'DUPLO');"
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (30, 'CX', 0, 'ZERO');"
        "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (50, 'FD', 6, 'SEMPADRAO');"
        "INSERT INTO CONFERENCIA_ENTRADA_PRODS (NROCONF, NROITEM, CODPRODUTO, UN, QTDE) VALUES (1, 3, 30, 'UN', 1);"
        "INSERT INTO CONFERENCIA_ENTRADA_PRODS (NROCONF, NROITEM, CODPRODUTO, UN, QTDE) VALUES (1, 4, 50, 'UN', 1);");
    const int32_t lote = Iniciar();
    EXPECT_EQ(conf.ProcessarLeitura_Entr(ana, LeituraEntrJSON(1, lote, 1, "", "10", 1)), Cod(24));
    const struct {
        const char* codbarras;
        const char* codproduto;
        double qtde;
        std::string resposta;
        const char* resultado;  // QTDE_RESULTADO stored
    } casos[] = {
        {"17891000100100", "", 2, kSucesso, "24"},
        {"", "10", 3, kSucesso, "3"},
        {"0000", "", 1, Cod(25), "0"},
        {"DUPLO", "", 1, Cod(26), "0"},
        {"ZERO", "", 1, Cod(27), "0"},
        {"SEMPADRAO", "", 1, Cod(41), "0"},
        {"", "10", -2, kSucesso, "-2"},
    };
    int32_t id = 0;
    for (const auto& c : casos) {
        ++id;
        EXPECT_EQ(Ler(1, lote, id, c.codbarras, c.codproduto, c.qtde), c.resposta) << id;
        EXPECT_EQ(
            Linha(db(), "SELECT STATUS, RESULTADOCONF, QTDE_RESULTADO FROM CONFER_ENTR_LEITURA WHERE IDLEITURA = " +
                            std::to_string(id)),
            nlohmann::json::parse(c.resposta)["cod"].get<std::string>() + "|" +
                nlohmann::json::parse(c.resposta)["msg"].get<std::string>() + "|" + c.resultado)
            << id;
        // A resend answers what was stored.
        EXPECT_EQ(conf.ProcessarLeitura_Entr(ana, LeituraEntrJSON(1, lote, id, c.codbarras, c.codproduto, c.qtde)),
                  c.resposta);
    }
    // Processing touches no item.
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM CONFERENCIA_ENTRADA_PRODS WHERE QTDELIDA IS NOT NULL"), "0");
    // Two rows of one reading number (two first sends at once).
    Executar(
        "INSERT INTO CONFER_ENTR_LEITURA (NRO, NROCONF, NROLOTE, CODPRODUTO, QTDE, CODUSUARIO, IDLEITURA, STATUS) "
        "VALUES (1000, 1, " +
        std::to_string(lote) +
        ", 10, 1, 1, 50, 0);"
        "INSERT INTO CONFER_ENTR_LEITURA (NRO, NROCONF, NROLOTE, CODPRODUTO, QTDE, CODUSUARIO, IDLEITURA, STATUS) "
        "VALUES (1001, 1, " +
        std::to_string(lote) + ", 10, 1, 1, 50, 0);");
    EXPECT_EQ(conf.ProcessarLeitura_Entr(ana, LeituraEntrJSON(1, lote, 50, "", "10", 1)), Cod(57));
    EXPECT_EQ(conf.ProcessarLeitura_Entr(eva, LeituraEntrJSON(1, lote, 2, "", "10", 3)), Cod(63));
}

TEST_F(ConfEntradaTest, ProcessingTheConferenceComparesReadAndInvoiced) {
    int32_t lote = Iniciar();
    const std::string obj = ConfEntradaJSON(kChave1, 1, lote);
    const std::string processada = R"({"cod":"1","msg":"Conferência processada com sucesso"})";
    const auto itens = [&] {
        return Linhas(
            db(),
            "SELECT CODPRODUTO, QTDELIDA, CONFERIDO FROM CONFERENCIA_ENTRADA_PRODS WHERE NROCONF = 1 ORDER BY NROITEM");
    };
    const auto situacao = [&] { return conf.VerificarSituacaoConf_Entr(ana, obj); };
    EXPECT_EQ(situacao(), R"({"cod":"1","msg":"N"})");

    EXPECT_EQ(Ler(1, lote, 1, "17891000100100", "", 2), kSucesso);  // 24 units
    EXPECT_EQ(Ler(1, lote, 2, "", "20", 10), kSucesso);
    EXPECT_EQ(conf.ProcessarConferencia_Entr(ana, obj), processada);
    EXPECT_EQ(itens(), (std::vector<std::string>{"10|24|T", "20|10|T"}));
    EXPECT_EQ(situacao(), R"({"cod":"1","msg":"C"})");

    EXPECT_EQ(Ler(1, lote, 3, "", "70", 1), kSucesso);  // not on the invoice
    EXPECT_EQ(conf.ProcessarConferencia_Entr(ana, obj), processada);
    EXPECT_EQ(itens(), (std::vector<std::string>{"10|24|T", "20|10|T"}));
    EXPECT_EQ(situacao(), R"({"cod":"1","msg":"P"})");

    EXPECT_EQ(Ler(1, lote, 4, "", "70", -1), kSucesso);  // taken back
    EXPECT_EQ(Ler(1, lote, 5, "", "20", -2), kSucesso);
    EXPECT_EQ(conf.ProcessarConferencia_Entr(ana, obj), processada);
    EXPECT_EQ(itens(), (std::vector<std::string>{"10|24|T", "20|8|F"}));
    EXPECT_EQ(situacao(), R"({"cod":"1","msg":"P"})");

    EXPECT_EQ(conf.ProcessarConferencia_Entr(dora, obj), Cod(55));
    EXPECT_EQ(conf.ProcessarConferencia_Entr(eva, obj), Cod(63));
    EXPECT_EQ(conf.ProcessarConferencia_Entr(ana, ConfEntradaJSON(kChave1, 1, lote + 1)), Cod(60));

    // A restart: a new lot, where nothing has been read yet.
    lote = Iniciar();
    const std::string novo = ConfEntradaJSON(kChave1, 1, lote);
    EXPECT_EQ(conf.ProcessarConferencia_Entr(ana, novo), processada);
    EXPECT_EQ(itens(), (std::vector<std::string>{"10|0|F", "20|0|F"}));
    EXPECT_EQ(conf.VerificarSituacaoConf_Entr(ana, novo), R"({"cod":"1","msg":"P"})");
    EXPECT_EQ(conf.VerificarSituacaoConf_Entr(ana, obj), Cod(60));
}

struct Linha_ {
    std::string cod, descricao, qtde, lida, conferido, obs;
    bool operator==(const Linha_&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Linha_& l) {
    return os << l.cod << "|" << l.descricao << "|" << l.qtde << "|" << l.lida << "|" << l.conferido << "|" << l.obs;
}

std::vector<Linha_> LinhasDaLista(const std::string& lista) {
    const auto j = nlohmann::json::parse(lista);
    EXPECT_EQ(j["type"], "Classes.TList");
    std::vector<Linha_> r;
    for (const auto& item : j["fields"]["FList"]) {
        EXPECT_EQ(item["type"], "UJSONClasses.Confer_Entr_ProdsVO");
        const auto& f = item["fields"];
        r.push_back(
            {f["codproduto"], f["descricao"], f["qtde"].dump(), f["qtdelida"].dump(), f["conferido"], f["obs"]});
    }
    return r;
}

TEST_F(ConfEntradaTest, ListOfProductsWithTheirReadingsSummary) {
    int32_t lote = Iniciar();
    const std::string obj = ConfEntradaJSON(kChave1, 1, lote);
    EXPECT_EQ(LinhasDaLista(conf.LocalizarConfer_Entr_Prods(ana, obj, false)),
              (std::vector<Linha_>{{"10", "ARROZ 5KG", "24", "0", "F", ""}, {"20", "FEIJAO", "10", "0", "F", ""}}));

    EXPECT_EQ(Ler(1, lote, 1, "17891000100100", "", 1), kSucesso);  // 12 units in a box
    EXPECT_EQ(Ler(1, lote, 2, "", "10", 5), kSucesso);
    EXPECT_EQ(Ler(1, lote, 3, "", "20", 10), kSucesso);
    EXPECT_EQ(Ler(1, lote, 4, "", "20", -2), kSucesso);
    EXPECT_EQ(Ler(1, lote, 5, "7891000100103", "", 1), kSucesso);
    EXPECT_EQ(Ler(1, lote, 6, "", "70", 2), kSucesso);
    EXPECT_EQ(Ler(1, lote, 7, "0000", "", 1), Cod(25));  // no product: on no line
    // The product read last comes first; the readings' sum by unit since the last negative one.
    EXPECT_EQ(LinhasDaLista(conf.LocalizarConfer_Entr_Prods(ana, obj, false)),
              (std::vector<Linha_>{{"70", "CAFE \"EXTRA FORTE\"", "0", "2", "F", "2UN"},
                                   {"10", "ARROZ 5KG", "24", "18", "F", "1CX / 6UN"},
                                   {"20", "FEIJAO", "10", "8", "F", ""}}));
    EXPECT_EQ(conf.ProcessarConferencia_Entr(ana, obj), R"({"cod":"1","msg":"Conferência processada com sucesso"})");
    EXPECT_EQ(Ler(1, lote, 8, "", "20", 2), kSucesso);
    // From the processing: the stored read quantities, "F" first, then by description.
    EXPECT_EQ(LinhasDaLista(conf.LocalizarConfer_Entr_Prods(ana, obj, true)),
              (std::vector<Linha_>{{"10", "ARROZ 5KG", "24", "18", "F", "1CX / 6UN"},
                                   {"70", "CAFE \"EXTRA FORTE\"", "0", "2", "F", "2UN"},
                                   {"20", "FEIJAO", "10", "8", "F", "2UN"}}));
    EXPECT_EQ(LinhasDaLista(conf.LocalizarConfer_Entr_Prods(ana, obj, false))[0].cod, "20");

    EXPECT_EQ(Falha([&] { return conf.LocalizarConfer_Entr_Prods(eva, obj, false); }),
              "63-Usuário da conferência de entrada difere do usuário logado");
    // After a restart the earlier readings are neither listed nor counted.
    lote = Iniciar();
    EXPECT_EQ(LinhasDaLista(conf.LocalizarConfer_Entr_Prods(ana, ConfEntradaJSON(kChave1, 1, lote), false)),
              (std::vector<Linha_>{{"10", "ARROZ 5KG", "24", "0", "F", ""}, {"20", "FEIJAO", "10", "0", "F", ""}}));
    EXPECT_EQ(Falha([&] { return conf.LocalizarConfer_Entr_Prods(ana, obj, false); }),
              "60-Nº do lote de conferência de entrada diverge do lote a conferir");
}

TEST_F(ConfEntradaTest, AReadingLockedByAnotherCallFailsAtOnce) {
    const int32_t lote = Iniciar();
    const std::string r = LeituraEntrJSON(1, lote, 1, "", "10", 4);
    ASSERT_EQ(conf.EfetuarLeitura_Entr(ana, r), kGravada);
    platform::db::Transaction outra(db());
    outra.start();
    platform::db::Query q(db(), outra);
    q.setSql("UPDATE CONFER_ENTR_LEITURA SET STATUS = 0 WHERE IDLEITURA = 1");
    q.execute();
    for (auto chamada : {&TZeltoConfEntrada::EfetuarLeitura_Entr, &TZeltoConfEntrada::ProcessarLeitura_Entr}) {
        const std::string falha = Falha([&] { return (conf.*chamada)(ana, r); });
        EXPECT_EQ(falha.rfind("lock conflict on no wait transaction", 0), 0u) << falha;
    }
    outra.rollback();
    EXPECT_EQ(conf.ProcessarLeitura_Entr(ana, r), kSucesso);
    EXPECT_EQ(conf.EfetuarLeitura_Entr(ana, r), kJaGravada);
}

}  // namespace
}  // namespace drapel

namespace drapel {
namespace {

TEST_F(ConfEntradaTest, AnotherValueObjectFaultsInEveryOperationAndChangesNothing) {
    const int32_t lote = Iniciar();
    const std::string pedido = MarshalJSON(PedidosVO{});
    const std::string leitura = LeituraEntrJSON(1, lote, 1, "", "10", 1);
    const std::string obj = ConfEntradaJSON(kChave1, 1, lote);
    const std::function<std::string()> chamadas[] = {
        [&] { return conf.IniciarConferencia_Entr(ana, pedido); },
        [&] { return conf.IniciarConferencia_Entr(ana, leitura); },
        [&] { return conf.LocalizarConferencia_Entr(ana, pedido); },
        [&] { return conf.EfetuarLeitura_Entr(ana, obj); },
        [&] { return conf.ProcessarLeitura_Entr(ana, pedido); },
        [&] { return conf.LocalizarConfer_Entr_Prods(ana, leitura, false); },
        [&] { return conf.ProcessarConferencia_Entr(ana, pedido); },
        [&] { return conf.VerificarSituacaoConf_Entr(ana, leitura); },
        [&] { return conf.EfetuarLeitura_Entr(obj, leitura); },  // the configuration slot
        [&] {
            return conf.EfetuarLeitura_Entr(
                ana, R"({"type":"UJSONClasses.Confer_Entr_LeituraVO","id":1,"fields":{"qtde":"2"}})");
        },
    };
    for (std::size_t i = 0; i < std::size(chamadas); ++i)
        EXPECT_EQ(Falha(chamadas[i]).rfind("answer", 0), std::string::npos) << i;
    // A text that is no JSON object at all is code 11 where coded answers are given.
    EXPECT_EQ(conf.EfetuarLeitura_Entr(ana, "[1"), Cod(11));
    EXPECT_EQ(conf.IniciarConferencia_Entr("{", obj), Cod(11));
    EXPECT_TRUE(Leituras().empty());
    EXPECT_EQ(Linha(db(), "SELECT NROLOTECONF, SITUACAO FROM CONFERENCIA_ENTRADA WHERE NROCONF = 1"),
              std::to_string(lote) + "|N");
}

}  // namespace
}  // namespace drapel
