// Customer, seller, carrier and bank lookups; HttpPostURL against a stand-in server on 127.0.0.1.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <mutex>

#include "tests/foundation/DadosAuxBanco.h"

namespace {

using testsupport::BancoDadosAux;

// Client 10 with limit 1000: receivables 500 (open 200, carrier counted), 501 (open 50, carrier not
// counted), 502 (paid), 503 (open 30, not yet due); cheque of 100 open.
constexpr const char* kCredito = R"(
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CREDITOCLIENTE) VALUES (10, 'Maria', 1000);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CREDITOCLIENTE) VALUES (11, 'Jose', 0);
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, DESCONTAR_LIMITE_CREDITO) VALUES (1, 'Carteira', 'T');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, DESCONTAR_LIMITE_CREDITO) VALUES (2, 'Banco', NULL);
    INSERT INTO CONTASRECEBER (NROLANCTO, CODCLIENTE, CODPORTADOR, VALOR, VALORPAGO, SITUACAO, DATAVENCTO)
        VALUES (500, 10, 1, 250, 50, 'A', DATEADD(-10 DAY TO CURRENT_DATE));
    INSERT INTO CONTASRECEBER (NROLANCTO, CODCLIENTE, CODPORTADOR, VALOR, SITUACAO, DATAVENCTO)
        VALUES (501, 10, 2, 50, NULL, DATEADD(-10 DAY TO CURRENT_DATE));
    INSERT INTO CONTASRECEBER (NROLANCTO, CODCLIENTE, CODPORTADOR, VALOR, SITUACAO, DATAVENCTO)
        VALUES (502, 10, 1, 70, 'P', DATEADD(-10 DAY TO CURRENT_DATE));
    INSERT INTO CONTASRECEBER (NROLANCTO, CODCLIENTE, CODPORTADOR, VALOR, SITUACAO, DATAVENCTO)
        VALUES (503, 10, 1, 30, NULL, DATEADD(5 DAY TO CURRENT_DATE));
    INSERT INTO CHEQUES_REC (NROCHEQUE, CODCLIENTE, VALOR, SITUACAO, DATAVENCTO) VALUES (1, 10, 100, 'A', DATEADD(5 DAY TO CURRENT_DATE));
    INSERT INTO CHEQUES_REC (NROCHEQUE, CODCLIENTE, VALOR, SITUACAO, DATAVENCTO) VALUES (2, 10, 100, 'D', DATEADD(-5 DAY TO CURRENT_DATE));
)";

TEST(CreditoDispCli, CreditLessOpenReceivablesAndCheques) {
    struct Caso {
        const char* nome;
        const char* fixture;
        std::int32_t cliente;
        double dado;
        bool analise;
        double esperado;
    };
    // Only open rows on a carrier with DESCONTAR_LIMITE_CREDITO 'T' count: 250 - 50 = 200 and 30,
    // plus the cheque of 100, so 1000 becomes 670. A nonzero dado replaces the stored limit,
    // giving 500 - 330 = 170. Analysis drops what falls due in five days, both the 30 and the
    // cheque, and leaves 800.
    const Caso casos[] = {
        {"stored limit less open amounts and cheques", "", 10, 0, false, 1000 - 200 - 30 - 100},
        {"given limit", "", 10, 500, false, 500 - 230 - 100},
        {"no credit and no analysis subtracts nothing", "", 11, 0, false, 0},
        {"financial analysis counts only what is due", "", 10, 0, true, 1000 - 200},
        {"load settlement modules leave cheques out",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Acerto de Carga - Modelo 2');", 10, 0, false, 1000 - 230},
    };
    for (const Caso& c : casos) {
        BancoDadosAux b(std::string(kCredito) + c.fixture);
        EXPECT_DOUBLE_EQ(b.dados().CreditoDispCli(c.cliente, c.dado, c.analise), c.esperado) << c.nome;
    }
}

// Orders 1 and 2 share a day and count once, order 4 belongs to another seller and order 5 is
// after the period, so only 2 and 4 March remain.
TEST(DiasTrabalhados, DaysWithOrdersOfTheSeller) {
    BancoDadosAux b(R"(
        INSERT INTO PEDIDOS (NROPEDIDO, CODVENDEDOR, DATAPEDIDO) VALUES (1, 5, '2026-03-02');
        INSERT INTO PEDIDOS (NROPEDIDO, CODVENDEDOR, DATAPEDIDO) VALUES (2, 5, '2026-03-02');
        INSERT INTO PEDIDOS (NROPEDIDO, CODVENDEDOR, DATAPEDIDO) VALUES (3, 5, '2026-03-04');
        INSERT INTO PEDIDOS (NROPEDIDO, CODVENDEDOR, DATAPEDIDO) VALUES (4, 6, '2026-03-05');
        INSERT INTO PEDIDOS (NROPEDIDO, CODVENDEDOR, DATAPEDIDO) VALUES (5, 5, '2026-04-01');
    )");
    EXPECT_EQ(b.dados().DiasTrabalhados(5, platform::makeDate(2026, 3, 1), platform::makeDate(2026, 3, 31)), 2);
}

TEST(FretePorConta, ClientThenCarrier) {
    BancoDadosAux b(R"(
        INSERT INTO CLIENTES (CODCLIENTE, FRETEPORCONTA) VALUES (1, 2);
        INSERT INTO CLIENTES (CODCLIENTE, FRETEPORCONTA) VALUES (2, NULL);
        INSERT INTO TRANSPORTADORAS (CODTRANSP, FRETEPORCONTA) VALUES (1, 1);
        INSERT INTO TRANSPORTADORAS (CODTRANSP, FRETEPORCONTA) VALUES (2, -1);
    )");
    struct Caso {
        std::int32_t cliente;
        std::int16_t transp;
        std::optional<std::int32_t> esperado;
    };
    // Client 1 has the value 2, which wins over the carrier's 1. Client 2 has null, so carrier 1
    // supplies 1, while the -1 of carrier 2 is not taken. Client 3 and carrier 3 have no rows.
    for (const Caso& c : {Caso{1, 1, 2}, Caso{2, 1, 1}, Caso{2, 2, 9}, Caso{3, 3, 9}}) {
        // Starting at 9 shows when neither source gave a value: the field ends as it began.
        std::optional<std::int32_t> campo = 9;
        b.dados().FretePorConta(campo, c.cliente, c.transp);
        EXPECT_EQ(campo, c.esperado) << c.cliente << "/" << c.transp;
    }
}

TEST(BuscarCodVendMultiCliente, OneSellerOrNone) {
    BancoDadosAux b(R"(
        INSERT INTO VENDEDORES (CODVENDEDOR, TIPO) VALUES (1, 'V');
        INSERT INTO VENDEDORES (CODVENDEDOR, TIPO) VALUES (2, 'V');
        INSERT INTO VENDEDORES (CODVENDEDOR, TIPO) VALUES (3, 'A');
        INSERT INTO VENDEDORES (CODVENDEDOR, TIPO) VALUES (4, 'R');
        INSERT INTO VENDEDORES (CODVENDEDOR, TIPO) VALUES (5, 'S');
        INSERT INTO CLI_VENDEDORES (CODCLIENTE, CODVENDEDOR) VALUES (10, 1);
        INSERT INTO CLI_VENDEDORES (CODCLIENTE, CODVENDEDOR) VALUES (10, 2);
        INSERT INTO CLI_VENDEDORES (CODCLIENTE, CODVENDEDOR) VALUES (11, 4);
        INSERT INTO CLI_VENDEDORES (CODCLIENTE, CODVENDEDOR) VALUES (11, 3);
        INSERT INTO CLI_VENDEDORES (CODCLIENTE, CODVENDEDOR) VALUES (12, 1);
        INSERT INTO CLI_VENDEDORES (CODCLIENTE, CODVENDEDOR) VALUES (12, 5);
    )");
    platform::db::Query t(b.tdb.db(), b.tr);
    EXPECT_EQ(b.dados().BuscarCodVendMultiCliente(10, t), 0);  // two sellers
    EXPECT_EQ(b.dados().BuscarCodVendMultiCliente(11, t), 0);  // a representative is not of type "V"
    EXPECT_EQ(b.dados().BuscarCodVendMultiCliente(12, t), 1);
    struct Caso {
        std::int32_t cliente, vendedor, assistente;
    };
    // The overload with two out parameters judges the links differently: two sellers give -1 and
    // not 0, type 'R' counts as a seller, type 'A' goes to the assistant, and type 'S' to neither.
    // Client 13 has no links and gets 0 in both.
    for (const Caso& c : {Caso{10, -1, 0}, Caso{11, 4, 3}, Caso{12, 1, 0}, Caso{13, 0, 0}}) {
        // 99 is no expected result, so a parameter that the call leaves unwritten shows up.
        std::int32_t v = 99, a = 99;
        b.dados().BuscarCodVendMultiCliente(c.cliente, v, a);
        EXPECT_EQ(v, c.vendedor) << c.cliente;
        EXPECT_EQ(a, c.assistente) << c.cliente;
    }
}

TEST(BancoHomologado, SupportedBanksOnly) {
    BancoDadosAux b(R"(
        INSERT INTO BANCOS (CODBANCO, NROBANCO) VALUES (1, 1);
        INSERT INTO BANCOS (CODBANCO, NROBANCO) VALUES (2, 237);
        INSERT INTO BANCOS (CODBANCO, NROBANCO) VALUES (3, 999);
    )");
    // The argument is CODBANCO and the result NROBANCO, as 2 giving 237 shows. Zero covers both a
    // bank number outside the supported set (999) and a code with no row (4).
    EXPECT_EQ(b.dados().BancoHomologado(1), 1);
    EXPECT_EQ(b.dados().BancoHomologado(2), 237);
    EXPECT_EQ(b.dados().BancoHomologado(3), 0);
    EXPECT_EQ(b.dados().BancoHomologado(4), 0);
}

TEST(UsaInfracommerce, CompanyFlagAndModule) {
    // The flag and the module are needed together; either alone gives false. The first element
    // names std::pair so that the braces after it are read as the same type.
    for (const auto& [fixture, esperado] :
         {std::pair{"UPDATE EMPRESAS SET CONTROLA_INFRACOMMERCE = 'T';", false},
          {"UPDATE EMPRESAS SET CONTROLA_INFRACOMMERCE = 'T';"
           "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Integração - Infracommerce');",
           true},
          {"INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Integração - Infracommerce');", false}}) {
        BancoDadosAux b(fixture);
        EXPECT_EQ(b.dados().UsaInfracommerce(), esperado) << fixture;
    }
}

TEST(SairSeConfigFiscal, FailsWithTheFiscalConfigurator) {
    BancoDadosAux sem;
    EXPECT_NO_THROW(sem.dados().SairSeConfigFiscal());
    BancoDadosAux com("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');");
    // FAIL() leaves the test when nothing is thrown, and the text is compared in full, so a
    // changed message breaks this test.
    try {
        com.dados().SairSeConfigFiscal();
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "O Sistema está tentando acessar procedimentos desatualizados. Comunique o suporte Zelto para que "
                     "o problema seja solucionado");
    }
}

// A stand-in HTTP server on 127.0.0.1: answers the status asked for in the path ("/200", "/500")
// with a body, and keeps the last request's content type and body.
class ServidorHttp {
public:
    ServidorHttp() {
        // Port 0 lets the system pick a free port, so test runs side by side do not clash. The
        // daemon polls on a thread of its own and hands this to responder, so the object must stay
        // at one address while the daemon runs.
        daemon_ = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr, nullptr, &ServidorHttp::responder, this,
                                   MHD_OPTION_SOCK_ADDR, endereco(), MHD_OPTION_END);
        if (daemon_ == nullptr) throw std::runtime_error("servidor de teste não iniciou");
        // The port is known only once the daemon is bound, and url() depends on it.
        porta_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    // Stopping here ends the polling thread before the mutex and strings it uses are destroyed.
    ~ServidorHttp() { MHD_stop_daemon(daemon_); }
    // A copy would stop the same daemon a second time.
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;

    std::string url(const std::string& caminho) const { return "http://127.0.0.1:" + std::to_string(porta_) + caminho; }
    std::string corpo() {
        std::lock_guard l(m_);
        return corpo_;
    }
    std::string tipo() {
        std::lock_guard l(m_);
        return tipo_;
    }

private:
    static sockaddr* endereco() {
        // Static, because the returned pointer must outlive this call.
        static sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return reinterpret_cast<sockaddr*>(&a);
    }
    struct Pedido {
        std::string corpo;
    };
    // libmicrohttpd calls this several times per request: first with *estado null, then once per
    // piece of body, and last with *tamanho at 0. Only that last call publishes the request and
    // queues the answer.
    static MHD_Result responder(void* cls, MHD_Connection* con, const char* url, const char*, const char*,
                                const char* dados, size_t* tamanho, void** estado) {
        auto* self = static_cast<ServidorHttp*>(cls);
        if (*estado == nullptr) {
            *estado = new Pedido;
            return MHD_YES;
        }
        auto* pedido = static_cast<Pedido*>(*estado);
        if (*tamanho > 0) {
            // Setting *tamanho to 0 afterwards reports the piece as consumed; otherwise the
            // library would take it as not yet processed.
            pedido->corpo.append(dados, *tamanho);
            *tamanho = 0;
            return MHD_YES;
        }
        {
            std::lock_guard l(self->m_);
            self->corpo_ = pedido->corpo;
            // The lookup gives null when the header is absent, and a std::string must not be built
            // from null.
            const char* t = MHD_lookup_connection_value(con, MHD_HEADER_KIND, "Content-Type");
            self->tipo_ = t ? t : "";
        }
        delete pedido;
        *estado = nullptr;
        // Dropping the slash turns "/500" into 500, so a path asked of this server needs a number
        // right after the slash.
        const unsigned status = static_cast<unsigned>(std::stoi(std::string(url).substr(1)));
        static const char resposta[] = "{\"ok\":true}";
        // The size leaves out the closing null character. MHD_RESPMEM_PERSISTENT makes the library
        // use the array without copying it, which works because it is static.
        MHD_Response* r =
            MHD_create_response_from_buffer(sizeof resposta - 1, const_cast<char*>(resposta), MHD_RESPMEM_PERSISTENT);
        const MHD_Result res = MHD_queue_response(con, status, r);
        // This gives up only our own reference; the queued response keeps another until it is
        // sent.
        MHD_destroy_response(r);
        return res;
    }

    MHD_Daemon* daemon_ = nullptr;
    unsigned porta_ = 0;
    // Guards corpo_ and tipo_, which the daemon's thread writes and the test thread reads.
    std::mutex m_;
    std::string corpo_, tipo_;
};

TEST(HttpPostURL, PostsJsonAndReportsNon2xxAsFailure) {
    ServidorHttp servidor;
    BancoDadosAux b;
    std::string resposta = "antes";
    EXPECT_TRUE(b.dados().HttpPostURL(servidor.url("/200"), "{\"nome\":\"João\"}", resposta));
    EXPECT_EQ(resposta, "{\"ok\":true}");
    EXPECT_EQ(servidor.tipo(), "application/json");
    // The UTF-8 ã goes in as the bytes C3 A3 and arrives as the single byte E3.
    EXPECT_EQ(servidor.corpo(), "{\"nome\":\"Jo\xE3o\"}");  // the 8-bit code page

    struct Caso {
        std::string url;
        const char* nome;
    };
    // The server sends its JSON body with 500 and 404 as well, so r still being "antes" shows that
    // a failed call does not hand the body over.
    for (const Caso& c : {Caso{servidor.url("/500"), "server error"}, Caso{servidor.url("/404"), "not found"},
                          Caso{"http://127.0.0.1:1/200", "nobody listening"}}) {
        std::string r = "antes";
        EXPECT_FALSE(b.dados().HttpPostURL(c.url, "{}", r)) << c.nome;
        EXPECT_EQ(r, "antes") << c.nome;
    }
}

}  // namespace
