// Order billing end to end: ProcessarNotaV2 over SOAP against erp-host, a Firebird server, the
// shipped schema and the real fiscal calculator, on the demo's sales day (company 1 in São Paulo,
// Lucro Real; ICMS 18% inside the state and 12% to another; PIS 1.65%, COFINS 7.6%). Each case
// changes what it needs, bills one order and checks the stored sale, items, taxes, totals,
// receivables and observations against numbers worked out by hand from the rules (the arithmetic
// is written beside each case). Values read back as text drop trailing zeros.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "service/demo/VendasDemo.h"
#include "tests/service/PravikSoap.h"

namespace {

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI

struct Caso {
    const char* nome;
    std::string preparo;  // SQL run after the sales day
    int pedido;
    std::string resposta;                                       // the answer: a sale number, or the fault
    std::vector<std::pair<std::string, std::string>> conferir;  // query, value
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Nothing of a refused billing stays: no sale, item, receivable, order link or document number.
const std::vector<std::pair<std::string, std::string>> kNadaFica = {
    {"select count(*) from VENDAS", "0"},
    {"select count(*) from VENDAS_PRODS", "0"},
    {"select count(*) from CONTASRECEBER", "0"},
    {"select count(*) from PEDIDOS where NROVENDA is not null", "0"},
    {"select NRONF from PROXNRONF where NROSERIE = 1", "1"},
};

std::vector<std::pair<std::string, std::string>> com(std::vector<std::pair<std::string, std::string>> a,
                                                     const std::vector<std::pair<std::string, std::string>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Item(int n, const std::string& coluna) {
    return "select " + coluna + " from VENDAS_PRODS where NROVENDA = 1 and NROITEM = " + std::to_string(n);
}
std::string Venda(const std::string& coluna) { return "select " + coluna + " from VENDAS where NROVENDA = 1"; }
std::string Parcela(int n, const std::string& coluna) {
    return "select " + coluna + " from CONTASRECEBER where NROVENDA = 1 and NROPARC = " + std::to_string(n);
}

// A client in Rio de Janeiro who pays no ICMS and consumes the goods, and one in São Paulo.
constexpr const char* kConsumidores =
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL) "
    "  VALUES (3, 'MARIA DA SILVA', '529.982.247-25', 'F', 3304557, 'F', 'T');"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL) "
    "  VALUES (4, 'JOSE DE SOUZA', '111.444.777-35', 'F', 3550308, 'F', 'T');";

// An order 5 of one item.
std::string Pedido5(int cliente, int cpagto, int produto, const char* qtde, const char* preco,
                    const std::string& colunas = "", const std::string& valores = "") {
    return "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, DATA, "
           "RENDIMENTO, PADRAO_PEDIDO" +
           colunas + ") VALUES (5, 'V', " + std::to_string(cliente) + ", 1, 1, " + std::to_string(cpagto) +
           ", 1, CURRENT_DATE, 1, 'P'" + valores +
           ");"
           "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA) VALUES (5, 1, " +
           std::to_string(produto) + ", " + qtde + ", " + preco + ", 'PC', 1);";
}

// Tax figure 7 lists rice, figure 8 beans. Figure 7's rule of sale orders names resale goods
// (products without a type), so it ranks before the general rule 5.102 wherever both match; its
// nature 5.405 carries the situation 060, which computes no ICMS, where 5.102 computes it on 000.
// The calculator is the classic one, the one that takes the items' nature from these rules.
const std::string kFiguras =
    "DELETE FROM MODULOS_INSTALACAO WHERE MODULO = 'Configurador Fiscal';"
    "INSERT INTO SIT_TRIB (CODSIT_TRIB, DESCRICAO, CALCICMS) VALUES ('000', 'TRIBUTADA INTEGRALMENTE', 'T');"
    "INSERT INTO SIT_TRIB (CODSIT_TRIB, DESCRICAO, CALCICMS) VALUES ('060', 'ICMS COBRADO POR ST', 'F');"
    "UPDATE PRODUTOS SET SITTRIB = '000';"
    "UPDATE NATOPERACAO SET CALCULAICMS = 'T' WHERE CODNATOPER = '5.102';"
    "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL, CALCULAICMS, SITTRIB) "
    "  VALUES ('5.405', 'VENDA COM ST RETIDA', 'S', 'T', 'T', '060');"
    "INSERT INTO FIGURAS_TRIBUTARIAS_PRODS (COD_FIGURA_TRIB, CODPRODUTO) VALUES (7, 1);"
    "INSERT INTO FIGURAS_TRIBUTARIAS_PRODS (COD_FIGURA_TRIB, CODPRODUTO) VALUES (8, 2);"
    "INSERT INTO PEDIDOS_NATUREZA (CODNATOPER, CODEMPRESA, TIPOPEDIDO, FORAESTADO, TIPOPRODUTO, COD_FIGURA_TRIB, "
    "  CODTIPOOPERACAO) VALUES ('5.405', 1, 'V', 'F', 'R', 7, 1);";
constexpr const char* kModuloFiguras = "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Figuras Tributárias');";

const std::vector<Caso>& Casos() {
    static const std::vector<Caso> casos = {
        {"same state with ICMS",
         // Order observations, the client's own text and a message of the rule in the body.
         "UPDATE PEDIDOS SET OBSADICIONAIS = 'ENTREGAR NA DOCA 2' WHERE NROPEDIDO = 1;"
         "UPDATE CLIENTES SET OBSADICIONAIS = 'CLIENTE DESDE 2020' WHERE CODCLIENTE = 1;"
         "INSERT INTO MENSNATOPERACAO (CODMENSAGEM, DESCRICAO) VALUES (1, 'MERCADORIA SUJEITA A CONFERENCIA');"
         "INSERT INTO CONFIG_OPERACOES_OBS (CODCONFIG, CODMENSAGEM, TIPOOBS) VALUES (1, 1, 'C');",
         1,
         "1",
         {
             // rice 10 x 25.90 = 259.00: ICMS 259.00 x 18% = 46.62; PIS 259.00 x 1.65% = 4.2735 -> 4.27;
             // COFINS 259.00 x 7.6% = 19.684 -> 19.68
             {Item(1, "VALTOTAL"), "259"},
             {Item(1, "SITTRIB"), "000"},
             {Item(1, "CODCONFIGOPER"), "1"},
             {Item(1, "CODNATOPER"), "5.102"},
             {Item(1, "BASEICMS"), "259"},
             {Item(1, "VALICMS"), "46.62"},
             {Item(1, "VALPIS"), "4.27"},
             {Item(1, "VALCOFINS"), "19.68"},
             // beans 20 x 8.49 = 169.80: ICMS 30.564 -> 30.56; PIS 2.8017 -> 2.80; COFINS 12.9048 -> 12.90
             {Item(2, "VALICMS"), "30.56"},
             {Item(2, "VALPIS"), "2.8"},
             {Item(2, "VALCOFINS"), "12.9"},
             // the sale: 428.80, ICMS 46.62 + 30.56, PIS 4.27 + 2.80, COFINS 19.68 + 12.90
             {Venda("VALPRODS"), "428.8"},
             {Venda("BASEICMS"), "428.8"},
             {Venda("VALICMS"), "77.18"},
             {Venda("VALPIS"), "7.07"},
             {Venda("VALCOFINS"), "32.58"},
             {Venda("VALTOTAL"), "428.8"},
             {Venda("CODNATOPER"), "5.102"},
             {Venda("NROSERIE"), "1"},
             {Venda("TIPODOC"), "E"},
             {Venda("SITUACAO"), "N"},
             // observations: the rule's message in the body ("" + CR LF + text, trimmed); the order's text
             // ("Pedido Nº 1" CR text CR CR, trimmed), then CR and the client's own text
             {Venda("OBS"), "MERCADORIA SUJEITA A CONFERENCIA"},
             {Venda("OBSADICIONAIS"), "Pedido Nº 1\rENTREGAR NA DOCA 2\rCLIENTE DESDE 2020"},
             // cash: one receivable of the whole, due on the sale's day
             {"select count(*) from CONTASRECEBER", "1"},
             {Parcela(1, "VALOR"), "428.8"},
             {"select count(*) from CONTASRECEBER R join VENDAS V on V.NROVENDA = R.NROVENDA "
              "where R.DATAVENCTO = V.DATA",
              "1"},
             {"select NROVENDA from PEDIDOS where NROPEDIDO = 1", "1"},
             {"select count(*) from PED_PRODS_VENDS where NROVENDA = 1", "2"},
         }},
        {"another state with ICMS-ST by MVA",
         // The interstate rule bears ST: margin 40%, ST rate 20% of Rio de Janeiro, CST 10.
         "UPDATE CONFIG_OPERACOES SET CALCULAICMSST = 'T', ICMS_PERCMVA = 40, ICMS_PERCICMSST = 20, "
         "ICMS_CST = '10' WHERE CODCONFIG = 2;",
         2,
         "1",
         {
             // oil 24 x 7.99 = 191.76: ICMS 12% = 23.0112 -> 23.01; ST base 191.76 x 1.40 = 268.464 -> 268.46;
             // ST 268.464 x 20% - 191.76 x 12% = 53.6928 - 23.0112 = 30.6816 -> 30.68
             {Item(1, "SITTRIB"), "010"},
             {Item(1, "VALICMS"), "23.01"},
             {Item(1, "BASEICMSSUBST"), "268.46"},
             {Item(1, "VALICMSSUBST"), "30.68"},
             {Item(1, "PERC_ST"), "40"},
             {Item(1, "PERCICMS_ST"), "20"},
             // sugar 30 x 4.59 = 137.70: ICMS 16.524 -> 16.52; ST base 192.78;
             // ST 192.78 x 20% - 137.70 x 12% = 38.556 - 16.524 = 22.032 -> 22.03
             {Item(2, "VALICMS"), "16.52"},
             {Item(2, "BASEICMSSUBST"), "192.78"},
             {Item(2, "VALICMSSUBST"), "22.03"},
             // the sale: products 329.46, ST 30.68 + 22.03 = 52.71, total 329.46 + 52.71 = 382.17
             {Venda("CODNATOPER"), "6.102"},
             {Venda("VALICMS"), "39.53"},
             {Venda("BASEICMSSUBST"), "461.24"},
             {Venda("VALICMSSUBST"), "52.71"},
             {Venda("VALTOTAL"), "382.17"},
             // 30/60 days: two receivables that add up to the total, a month apart
             {"select count(*) from CONTASRECEBER", "2"},
             {"select sum(VALOR) from CONTASRECEBER", "382.17"},
             {"select count(*) from CONTASRECEBER A join CONTASRECEBER B on B.NROVENDA = A.NROVENDA and B.NROPARC = 2 "
              "where A.NROPARC = 1 and B.DATAVENCTO = dateadd(month, 1, A.DATAVENCTO)",
              "1"},
         }},
        {"an installation's own receivables trigger: the rest goes on the stored instalment",
         // The installation's trigger gives every new receivable an abatement of 1.00 the billing does not
         // send. 382.17 in two leaves a cent over, added to the last instalment after both are written:
         // its value is worked out from the stored row, so the abatement comes off.
         "UPDATE CONFIG_OPERACOES SET CALCULAICMSST = 'T', ICMS_PERCMVA = 40, ICMS_PERCICMSST = 20, "
         "ICMS_CST = '10' WHERE CODCONFIG = 2;"
         "SET TERM ^ ;"
         "CREATE TRIGGER CONTASRECEBER_ABAT FOR CONTASRECEBER BEFORE INSERT POSITION 10 AS "
         "BEGIN NEW.VALDESCONTOABAT = 1; END^"
         "SET TERM ; ^",
         2,
         "1",
         {
             {Venda("VALTOTAL"), "382.17"},
             {"select count(*) from CONTASRECEBER", "2"},
             {"select sum(VALORORIGINAL) from CONTASRECEBER", "382.17"},
             {"select sum(VALDESCONTOABAT) from CONTASRECEBER", "2"},
             {Parcela(2, "VALORORIGINAL - VALOR"), "1"},
         }},
        {"another state, final consumer: the destination state's share",
         std::string(kConsumidores) +
             // A rule of final consumers in other states: ICMS 12% and the share of the destination.
             "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('6.108', "
             "'VENDA A NAO CONTRIBUINTE', 'S', 'T');"
             "INSERT INTO CONFIG_OPERACOES (CODCONFIG, DESCRICAO, SITUACAO, DATAVALIDADEINI, DATAVALIDADEFIN, "
             "CODTIPOOPERACAO, CIRCULACAO, CONSUM_FINAL, CALCULAICMS, CALCULAPARTILHA, ICMS_CST, ICMS_PERCICMS, "
             "MOV_CODNATOPER, PIS_CST, PIS_PERCPIS, COFINS_CST, COFINS_PERCCOFINS) VALUES (3, 'CONSUMIDOR DE "
             "OUTRO ESTADO', 'A', '2020-01-01', '2099-12-31', 1, '1', 'T', 'T', 'T', '00', 12, '6.108', '01', "
             "1.65, '01', 7.6);" +
             Pedido5(3, 1, 1, "2", "25.90"),
         5,
         "1",
         {
             // rice 2 x 25.90 = 51.80: ICMS 12% = 6.216 -> 6.22; the destination's base 51.80 at its internal
             // 20% and FCP 2% (Rio de Janeiro's): FCP 1.036 -> 1.04, its ICMS (20 - 12)% = 4.144 -> 4.14,
             // all of it to the destination in this year; nothing left to the origin
             {Item(1, "CODCONFIGOPER"), "3"},
             {Item(1, "VALICMS"), "6.22"},
             {Item(1, "BASEICMS_UFDEST"), "51.8"},
             {Item(1, "BASEFCPUFDEST"), "51.8"},
             {Item(1, "PERCICMS_UFDEST"), "20"},
             {Item(1, "PERCICMS_INTER"), "12"},
             {Item(1, "PERCFCP_UFDEST"), "2"},
             {Item(1, "PERCICMS_INTERPART"), "100"},
             {Item(1, "VALFCP_UFDEST"), "1.04"},
             {Item(1, "VALICMS_UFDEST"), "4.14"},
             {Item(1, "VALICMS_UFREMET"), "0"},
             {Item(1, "VALFCP"), "0"},
             {Venda("CODNATOPER"), "6.108"},
             {Venda("VALFCP_UFDEST"), "1.04"},
             {Venda("VALICMS_UFDEST"), "4.14"},
             {Venda("VALTOTAL"), "51.8"},
         }},
        {"Simples Nacional issuer",
         // Company in the Simples with a 2.5% credit; the rule gives CSOSN 101 and no ICMS of its own.
         "UPDATE EMPRESAS SET ENQUADRAMENTO = 1, CREDICMS = 2.5 WHERE CODEMPRESA = 1;"
         "UPDATE CONFIG_OPERACOES SET CALCULAICMS = 'F', ICMS_CST = NULL, ICMS_CSOSN = '101', PIS_CST = '99', "
         "PIS_PERCPIS = 0, COFINS_CST = '99', COFINS_PERCCOFINS = 0 WHERE CODCONFIG = 1;" +
             Pedido5(1, 1, 1, "4", "25.00"),
         5,
         "1",
         {
             // rice 4 x 25.00 = 100.00: no ICMS; credit 100.00 x 2.5% = 2.50
             {Item(1, "SITTRIB"), "0101"},
             {Item(1, "BASEICMS"), "0"},
             {Item(1, "VALICMS"), "0"},
             {Item(1, "PERCCREDSN"), "2.5"},
             {Item(1, "VALICMSCREDSN"), "2.5"},
             {Item(1, "VALPIS"), "0"},
             {Venda("VALICMS"), "0"},
             {Venda("VALTOTAL"), "100"},
             {"select count(*) from SIT_TRIB where CODSIT_TRIB = '0101'", "1"},
         }},
        {"final consumer with FCP and an effective rate",
         std::string(kConsumidores) +
             // Final consumers in the state: ICMS 18% with FCP 2%; detergent under CST 60 with an
             // effective rate of 18% (a rule of its own, by product).
             "INSERT INTO CONFIG_OPERACOES (CODCONFIG, DESCRICAO, SITUACAO, DATAVALIDADEINI, DATAVALIDADEFIN, "
             "CODTIPOOPERACAO, CIRCULACAO, CONSUM_FINAL, CALCULAICMS, ICMS_CST, ICMS_PERCICMS, OUTROS_PERCFCP, "
             "MOV_CODNATOPER, PIS_CST, PIS_PERCPIS, COFINS_CST, COFINS_PERCCOFINS) VALUES (4, 'CONSUMIDOR DO "
             "ESTADO', 'A', '2020-01-01', '2099-12-31', 1, '0', 'T', 'T', '00', 18, 2, '5.102', '01', 1.65, '01', "
             "7.6);"
             "INSERT INTO CONFIG_OPERACOES (CODCONFIG, DESCRICAO, SITUACAO, DATAVALIDADEINI, DATAVALIDADEFIN, "
             "CODTIPOOPERACAO, CIRCULACAO, CONSUM_FINAL, CALCULAICMS, ICMS_CST, ICMS_PERCICMSEFETIVO, "
             "MOV_CODNATOPER) VALUES (5, 'ST RETIDA', 'A', '2020-01-01', '2099-12-31', 1, '0', 'T', 'F', '60', 18, "
             "'5.405');"
             "INSERT INTO CONFIG_OPERACOES_PRODS (NRO, CODCONFIG, CODPRODUTO) VALUES (1, 5, 6);"
             "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('5.405', "
             "'VENDA COM ST RETIDA', 'S', 'T');" +
             Pedido5(4, 1, 4, "3", "15.90") +
             "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA) "
             "VALUES (5, 2, 6, 10, 2.39, 'UN', 1);",
         5,
         "1",
         {
             // coffee 3 x 15.90 = 47.70: ICMS 18% = 8.586 -> 8.59; FCP on the ICMS base 47.70 x 2% = 0.954 -> 0.95
             {Item(1, "CODCONFIGOPER"), "4"},
             {Item(1, "VALICMS"), "8.59"},
             {Item(1, "BASEFCP"), "47.7"},
             {Item(1, "PERCFCP"), "2"},
             {Item(1, "VALFCP"), "0.95"},
             // detergent 10 x 2.39 = 23.90 under CST 60: no ICMS; effective base 23.90 (no reduction),
             // effective ICMS 23.90 x 18% = 4.302 -> 4.30
             {Item(2, "CODCONFIGOPER"), "5"},
             {Item(2, "SITTRIB"), "060"},
             {Item(2, "VALICMS"), "0"},
             {Item(2, "PERCICMSEFET"), "18"},
             {Item(2, "PERCREDEFET"), "0"},
             {Item(2, "BASEICMSEFET"), "23.9"},
             {Item(2, "VALICMSEFET"), "4.3"},
             // the sale: 47.70 + 23.90; the FCP is inside the ICMS, not added to the total
             {Venda("VALFCP"), "0.95"},
             {Venda("VALICMS"), "8.59"},
             {Venda("VALTOTAL"), "71.6"},
         }},
        {"freight and expenses apportioned",
         // Order 3 (coffee 190.80, detergent 114.72: 305.52) with freight 10.00 and other expenses 3.00.
         "UPDATE PEDIDOS SET VALORFRETE = 10, VALDESPOUTRAS = 3 WHERE NROPEDIDO = 3;",
         3,
         "1",
         {
             // shares by value: coffee 10 x 190.80 / 305.52 = 6.2451 -> 6.25 and 3 x 0.62451 = 1.8735 -> 1.87;
             // detergent 3.7549 -> 3.75 and 1.1265 -> 1.13 (sums 10.00 and 3.00: no remainder)
             {Item(1, "VALORFRETE"), "6.25"},
             {Item(1, "VALDESPOUTRAS"), "1.87"},
             {Item(2, "VALORFRETE"), "3.75"},
             {Item(2, "VALDESPOUTRAS"), "1.13"},
             // ICMS on goods, freight and expenses: 198.92 x 18% = 35.8056 -> 35.81; 119.60 x 18% = 21.528 -> 21.53
             {Item(1, "BASEICMS"), "198.92"},
             {Item(1, "VALICMS"), "35.81"},
             {Item(2, "BASEICMS"), "119.6"},
             {Item(2, "VALICMS"), "21.53"},
             // PIS and COFINS on the same bases: 3.282 -> 3.28 + 1.973 -> 1.97; 15.118 -> 15.12 + 9.0896 -> 9.09
             {Venda("VALPIS"), "5.25"},
             {Venda("VALCOFINS"), "24.21"},
             {Venda("VALICMS"), "57.34"},
             // total: 305.52 + 10.00 + 3.00
             {Venda("VALORFRETE"), "10"},
             {Venda("VALDESPOUTRAS"), "3"},
             {Venda("VALTOTAL"), "318.52"},
             {"select sum(VALOR) from CONTASRECEBER", "318.52"},
         }},
        {"instalments over month ends",
         // Sales dated, and instalments counted, from the order's contingency date, 31 January;
         // three instalments of 30 days.
         "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);"
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilDataContingencia', 1);"
         "INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO, NROPARCELAS, DIASPARCELAS, DIASPRIMPARC) "
         "VALUES (3, '30/60/90 DIAS', 3, 30, 30);" +
             Pedido5(1, 3, 2, "10", "10.00", ", DATACONTINGENCIA", ", '2027-01-31 10:00:00'"),
         5,
         "1",
         {
             // 100.00 in three: 33.33, 33.33 and the rest 33.34; a 30-day step is a calendar month, so
             // 31 January gives 28 February, then 28 March and 28 April
             {Venda("DATA"), "31/01/2027"},
             {Venda("DATAPRIMVENCTO"), "28/02/2027"},
             {Venda("VALTOTAL"), "100"},
             {Venda("NROPARCELAS"), "3"},
             {Parcela(1, "VALOR"), "33.33"},
             {Parcela(2, "VALOR"), "33.33"},
             {Parcela(3, "VALOR"), "33.34"},
             {Parcela(1, "DATAVENCTO"), "28/02/2027"},
             {Parcela(2, "DATAVENCTO"), "28/03/2027"},
             {Parcela(3, "DATAVENCTO"), "28/04/2027"},
         }},
        {"order grouped by company",
         // Groceries belong to company 1, cleaning goods to company 2: order 3 makes two sales.
         "UPDATE EMPRESAS SET CODCIDADE = 3550308, NROSERIE = 1, ENQUADRAMENTO = 2 WHERE CODEMPRESA = 2;"
         "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);"
         "INSERT INTO GRUPOS (CODGRUPO, DESCRICAO, CODEMPRESA) VALUES (1, 'MERCEARIA', 1);"
         "INSERT INTO GRUPOS (CODGRUPO, DESCRICAO, CODEMPRESA) VALUES (2, 'LIMPEZA', 2);"
         "UPDATE PRODUTOS SET CODGRUPO = 1;"
         "UPDATE PRODUTOS SET CODGRUPO = 2 WHERE CODPRODUTO = 6;",
         3,
         "1",
         {
             // sale 1 of company 1: coffee 190.80 (ICMS 34.344 -> 34.34); sale 2 of company 2, tied to
             // sale 1: detergent 114.72 (ICMS 20.6496 -> 20.65); the order points at the first
             {"select count(*) from VENDAS", "2"},
             {"select CODEMPRESA from VENDAS where NROVENDA = 1", "1"},
             {"select CODEMPRESA from VENDAS where NROVENDA = 2", "2"},
             {"select NROVENDAVINC from VENDAS where NROVENDA = 2", "1"},
             {"select VALTOTAL from VENDAS where NROVENDA = 1", "190.8"},
             {"select VALTOTAL from VENDAS where NROVENDA = 2", "114.72"},
             {"select VALICMS from VENDAS where NROVENDA = 1", "34.34"},
             {"select VALICMS from VENDAS where NROVENDA = 2", "20.65"},
             {"select CODPRODUTO from VENDAS_PRODS where NROVENDA = 2", "6"},
             {"select NROVENDA from PEDIDOS where NROPEDIDO = 3", "1"},
             {"select count(*) from CONTASRECEBER", "4"},
         }},
        {"bonus item linked to the day's sale order",
         // The company links bonus items; order 5 gives rice to the client who ordered rice today.
         "UPDATE EMPRESAS SET VINCULAR_ITEM_BONIF = 'T' WHERE CODEMPRESA = 1;"
         "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('5.910', 'BONIFICACAO', 'S', "
         "'F');"
         "INSERT INTO PEDIDOS_NATUREZA (CODNATOPER, CODEMPRESA, TIPOPEDIDO, FORAESTADO, CODTIPOOPERACAO) "
         "VALUES ('5.910', 1, 'B', 'F', 1);"
         "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, DATA, "
         "RENDIMENTO, PADRAO_PEDIDO) VALUES (5, 'B', 1, 1, 1, 1, 1, CURRENT_DATE, 1, 'P');"
         "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA) "
         "VALUES (5, 1, 1, 2, 25.90, 'PC', 1);",
         5,
         "1",
         {
             {Item(1, "ITEM_VINCULADO"), "T"},
             {Item(1, "NROPEDIDO_VEN"), "1"},
             {Item(1, "NROITEM_VEN"), "1"},
             {Item(1, "VALTOTAL"), "51.8"},
             {Venda("OBSADICIONAIS"), "Nota fiscal referente ao pedido de venda 1\r"},
         }},
        {"desonerated ICMS taken off the total and told in the observations",
         // Rule 1 computes no ICMS and gives desoneration reason 9; the company takes the desonerated ICMS
         // off the total. Only beans have a registered classification, which the observation's sum needs.
         "UPDATE CONFIG_OPERACOES SET CALCULAICMS = 'F', ICMS_MOTIVODESONERACAO = 9 WHERE CODCONFIG = 1;"
         "UPDATE EMPRESAS SET ABATER_ICMSDESON_NF = 'T' WHERE CODEMPRESA = 1;"
         "INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (7, '07133319');"
         "UPDATE PRODUTOS SET CODCLASSFISCAL = 7 WHERE CODPRODUTO = 2;",
         1,
         "1",
         {
             // rice 259.00 x 18% (São Paulo's rate) = 46.62; beans 169.80 x 18% = 30.564 -> 30.56
             {Item(1, "VALICMS_DESON"), "46.62"},
             {Item(2, "VALICMS_DESON"), "30.56"},
             {Venda("VALICMS_DESON"), "77.18"},
             // 428.80 - 77.18
             {Venda("VALTOTAL"), "351.62"},
             {Venda("OBSADICIONAIS"), "Valor do ICMS Desonerado R$ 30,56.\r"},
         }},
        {"desonerated items of a product rule and of a classification rule keep their price undiscounted",
         // Rice has a product rule, beans' classification a rule of its own, each with a desoneration
         // reason: with ICMS taken off the products, both items' undiscounted price is their price.
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Preço Mínimo');"
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Descontar ICMS dos Produtos');"
         "INSERT INTO PROD_ICMS (CODPRODUTO, UF, MOT_DES_ICMS) VALUES (1, 'SP', 9);"
         "INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (7, '07133319');"
         "UPDATE PRODUTOS SET CODCLASSFISCAL = 7 WHERE CODPRODUTO = 2;"
         "INSERT INTO CF_ICMS (CODCLASSFISCAL, UF, MOT_DES_ICMS) VALUES (7, 'SP', 12);",
         1,
         "1",
         {
             {Item(1, "PRECO_S_DESC"), "25.9"},
             {Item(2, "PRECO_S_DESC"), "8.49"},
         }},
        {"classic calculator: the items' nature by order type and state",
         // Without the fiscal configurator the nature comes from the order type's natures: order 2's
         // client is in another state.
         "DELETE FROM MODULOS_INSTALACAO WHERE MODULO = 'Configurador Fiscal';",
         2,
         "1",
         {
             {Venda("CODNATOPER"), "6.102"},
             {Item(1, "CODNATOPER"), "6.102"},
             {Item(2, "CODNATOPER"), "6.102"},
             {Venda("VALPRODS"), "329.46"},
         }},
        // Order 1: rice 10 x 25.90 = 259.00, beans 20 x 8.49 = 169.80, ICMS 18% inside the state.
        {"tax figures: the figure's products take its rule, the others the rule without figure",
         kFiguras + kModuloFiguras,
         1,
         "1",
         {
             // rice is in figure 7: 5.405, situation 0 + 60, no ICMS
             {Item(1, "CODNATOPER"), "5.405"},
             {Item(1, "SITTRIB"), "060"},
             {Item(1, "VALICMS"), "0"},
             // beans are in figure 8, which has no rule: 5.102, ICMS 169.80 x 18% = 30.564 -> 30.56
             {Item(2, "CODNATOPER"), "5.102"},
             {Item(2, "SITTRIB"), "000"},
             {Item(2, "VALICMS"), "30.56"},
             // the sale takes its first item's nature
             {Venda("CODNATOPER"), "5.405"},
             {Venda("VALICMS"), "30.56"},
             {Venda("VALTOTAL"), "428.8"},
         }},
        {"tax figures off: a figure's rule is a rule of every product",
         kFiguras,
         1,
         "1",
         {
             {Item(1, "CODNATOPER"), "5.405"},
             {Item(1, "SITTRIB"), "060"},
             {Item(2, "CODNATOPER"), "5.405"},
             {Item(2, "SITTRIB"), "060"},
             {Item(2, "VALICMS"), "0"},
             {Venda("CODNATOPER"), "5.405"},
             {Venda("VALICMS"), "0"},
         }},
        {"tax figures: a product outside the figure and no rule without figure",
         kFiguras + kModuloFiguras + "DELETE FROM PEDIDOS_NATUREZA WHERE CODNATOPER = '5.102';", 1,
         "[AVISO] Natureza de operação do item não encontrada!", kNadaFica},
        {"tax figures with the fiscal configurator: the tax rule's nature",
         kFiguras + kModuloFiguras + "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Configurador Fiscal');",
         1,
         "1",
         {
             // rice under tax rule 1 whatever its figure: 259.00 x 18% = 46.62
             {Item(1, "CODCONFIGOPER"), "1"},
             {Item(1, "CODNATOPER"), "5.102"},
             {Item(1, "SITTRIB"), "000"},
             {Item(1, "VALICMS"), "46.62"},
             {Item(2, "CODNATOPER"), "5.102"},
             {Venda("CODNATOPER"), "5.102"},
             {Venda("VALICMS"), "77.18"},
         }},
        {"cancelled order", "UPDATE PEDIDOS SET SITUACAO = 4 WHERE NROPEDIDO = 1;", 1, "O Pedido foi cancelado",
         kNadaFica},
        {"denied order",
         "INSERT INTO VENDAS (NROVENDA, SITUACAO) VALUES (90, 'G');"
         "UPDATE PEDIDOS SET NROVENDA = 90 WHERE NROPEDIDO = 1;",
         1,
         "A Nota foi denegada",
         {{"select count(*) from VENDAS", "1"}, {"select count(*) from VENDAS_PRODS", "0"}}},
        // Bad input: each a clear fault, and nothing left behind.
        {"order that does not exist", "", 99, "[AVISO] Parâmetro empresa obigatório!!!", kNadaFica},
        {"order of a company that does not exist", "UPDATE PEDIDOS SET CODEMPRESA = 9 WHERE NROPEDIDO = 1;", 1,
         "[AVISO] Empresa 9 do pedido 1 não cadastrada!", kNadaFica},
        {"item whose product has no tax rule",
         // The rules cover goods of national origin only; beans are imported. The order is issued at
         // once (yield 4 with the load lists module), so its document number was taken first.
         "UPDATE CONFIG_OPERACOES SET ORIGEM = 0;"
         "UPDATE PRODUTOS SET ORIGEM = 1 WHERE CODPRODUTO = 2;"
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Romaneios');"
         "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (90, 500);"
         "UPDATE PEDIDOS SET RENDIMENTO = 4 WHERE NROPEDIDO = 1;",
         1, "Configuração fiscal não encontrada para o produto 2 do pedido Nº 1",
         com(kNadaFica, {{"select NRONF from PROXNRONF where NROSERIE = 90", "500"}})},
        {"price list that does not cover the product",
         // A purchase order priced from the list: product 1 is on list 1 at 25.90, product 7 is not.
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Pedidos - Atualizar valores pedidos de Compra');"
         "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO, UN, ORIGEM) VALUES (7, 'VINAGRE', 'VINAGRE', "
         "'UN', 0);"
         "INSERT INTO PEDIDOS_NATUREZA (CODNATOPER, CODEMPRESA, TIPOPEDIDO, FORAESTADO, CODTIPOOPERACAO) "
         "VALUES ('5.949', 1, 'M', 'F', 1);"
         "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, CODCPAGTO, SITUACAO, DATA, "
         "RENDIMENTO, PADRAO_PEDIDO) VALUES (5, 'M', 1, 1, 1, 1, 1, CURRENT_DATE, 1, 'P');"
         "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA) "
         "VALUES (5, 1, 1, 2, 0, 'PC', 1);"
         "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN, CODLISTA) "
         "VALUES (5, 2, 7, 2, 0, 'UN', 1);",
         5, "[AVISO] Pedido de compra 5 produto 7 sem preço informado!", kNadaFica},
    };
    return casos;
}

class FaturamentoPontaAPonta : public pravikteste::PravikSoap, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        // The demo's six products (erp-demo makes them with their bar codes), then its sales day.
        platform::db::executeScript(*observador,
                                    "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO, UN) "
                                    "SELECT CODIGO, 'PRODUTO ' || CODIGO, 'PRODUTO ' || CODIGO, 'PC' FROM ("
                                    "SELECT 1 CODIGO FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
                                    "SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL "
                                    "SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE);");
        demo::CompletarDiaDeVendas(*observador);
        platform::db::executeScript(*observador, GetParam().preparo);
    }
    std::string faturar(int pedido) {
        return chamar("ProcessarNotaV2",
                      {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNroPedido", std::to_string(pedido)}, {"pURL", url}});
    }
    std::string valor(const std::string& sql) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).isNull() ? "<null>" : q.fieldAt(0).asString();
    }
};

TEST_P(FaturamentoPontaAPonta, BillsTheOrderAsWorkedOutByHand) {
    const Caso& c = GetParam();
    const std::string r = faturar(c.pedido);
    EXPECT_EQ(r, c.resposta.find_first_not_of("0123456789") == std::string::npos ? "RETURN " + c.resposta : c.resposta);
    for (const auto& [sql, esperado] : c.conferir) EXPECT_EQ(valor(sql), esperado) << sql;
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << "the call closed everything";
}

std::string NomeDoCaso(const ::testing::TestParamInfo<Caso>& info) {
    std::string n;
    bool maiuscula = true;
    for (const char ch : std::string(info.param.nome)) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            n += maiuscula && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
            maiuscula = false;
        } else {
            maiuscula = true;
        }
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Pedidos, FaturamentoPontaAPonta, ::testing::ValuesIn(Casos()), NomeDoCaso);

}  // namespace
