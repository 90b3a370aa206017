// Boletos registered online through erp-host: the banks' collection APIs played by one
// stand-in over HTTPS that requires the account's client certificate (a test authority made by
// openssl), their token and registration bodies, refusals, server errors and a bank that does not
// answer in time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "tests/nfe/ValidadorXSD.h"
#include "tests/nfe_services/SefazTeste.h"
#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"

namespace {

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI
namespace fs = std::filesystem;
using Resposta = nfetest::TSefazTeste::Resposta;
using Requisicao = nfetest::TSefazTeste::Requisicao;

// Accounts 1 (Banco do Brasil), 2 (Sicoob), 3 (Sicredi), 4 (Itaú), 5 (Santander) and 6 (Inter)
// register online in production; receivables 10, 20, 30, 50, 60 and 70 are theirs, due on
// 2030-12-31. 11 is Banco do Brasil's too, 40 is due in the past, 12 is paid.
constexpr const char* kCadastros =
    "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Boletos - Emissão Online');"
    "INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF) VALUES (7, 'Curitiba', 'Curitiba', 'PR');"
    "INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (3, 'Centro');"
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
    " CODCEDENTE, CONVENIO, VARIACAO_CARTEIRA, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID,"
    " CLIENT_SECRET, CLIENT_USER, SCOPE, TIPO_AMBIENTE) VALUES (1, 1, 1, '17', '3210', '9', '55555', '7',"
    " '3128557', '3128557', '35', '77', 240, 1, 'bb-id', 'bb-segredo', 'bb-chave', 'cobrancas.boletos-requisicao', 'P');"
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
    " CODCEDENTE, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, SCOPE, TIPO_AMBIENTE)"
    " VALUES (2, 756, 1, '1', '4321', '0', '123456', '7', '2554645', '2588658', 240, 1, 'sicoob-id', 'sicoob-segredo',"
    " 'cobranca_boletos_incluir', 'P');"
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, CODCEDENTE, PROXNOSSONUMERO,"
    " POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, CLIENT_USER, SCOPE, TIPO_AMBIENTE)"
    " VALUES (3, 748, 1, '1', '0101', '12', '12345', '1', 400, 1, 'associado', 'senha-api', 'chave-api', 'cobranca', 'P');"
    "UPDATE BANCOS SET NROCONTA = '12345', DIGNROCONTA = '1' WHERE CODBANCO = 3;"
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
    " CODCEDENTE, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, TIPO_AMBIENTE)"
    " VALUES (4, 341, 1, '109', '1500', '0', '05555', '1', '05555', '77', 400, 1, 'itau-id', 'itau-segredo', 'P');"
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
    " CODCEDENTE, CONVENIO, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, CLIENT_USER,"
    " CODMORA, TIPO_AMBIENTE) VALUES (5, 33, 1, '101', '3567', '0', '13000011', '1', '1234567', '1234567', '77', 240,"
    " 1, 'santander-id', 'santander-segredo', 'ws-1', 2, 'P');"
    "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, NROCONTA, DIGNROCONTA, CODCEDENTE,"
    " PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, SCOPE, TIPO_AMBIENTE)"
    " VALUES (6, 77, 1, '112', '0001', '1234567', '8', '1234567', '1', 400, 1, 'inter-id', 'inter-segredo',"
    " 'boleto-cobranca.write', 'P');"
    "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'BOLETO BANCARIO');"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA, ENDERECO, NUMERO, CEP, CODCIDADE, CODBAIRRO)"
    " VALUES (100, 'Comercio Ltda', '11.222.333/0001-81', 'J', 'Rua A', '10', '80010-000', 7, 3);"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (10, 1234, 1, 'A', 1, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (11, 1234, 2, 'A', 1, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (12, 1234, 3, 'P', 1, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (20, 2345, 1, 'A', 2, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (30, 3456, 1, 'A', 3, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (50, 5678, 1, 'A', 4, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (60, 6789, 1, 'A', 5, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (70, 7890, 1, 'A', 6, 1, 100, 150.50, '2026-12-01', '2030-12-31');"
    "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE, VALOR,"
    " DATAEMISSAO, DATAVENCTO) VALUES (40, 4567, 1, 'A', 1, 1, 100, 150.50, '2026-12-01', '2020-01-02');";

// What each bank answers a registration (bar code and line of 150.50 due on 2030-12-31).
struct Banco {
    std::string nome;
    int lancto;
    std::string prefixo;      // of its addresses on the stand-in
    std::string registro;     // path of the registration
    std::string resposta;     // body of the bank's answer
    std::string nossoNumero;  // as the bank answers it
    std::string codigo;
    std::string linha;
    std::string emv;
    int nroBanco;
};

// The digits of a boleto as FEBRABAN and the banks publish them: modulus 10 with weights 2 and 1
// from the right (products' digits summed), modulus 11 with weights 2 to 9 from the right.
int Modulo10(const std::string& d) {
    int soma = 0, peso = 2;
    for (auto i = d.rbegin(); i != d.rend(); ++i, peso = 3 - peso) {
        const int p = (*i - '0') * peso;
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10;
}
int Resto11(const std::string& d) {
    int soma = 0, peso = 2;
    for (auto i = d.rbegin(); i != d.rend(); ++i, peso = peso == 9 ? 2 : peso + 1) soma += (*i - '0') * peso;
    return soma % 11;
}

// Sicredi's answer about account 3's first title of this year (150.50 due on 2030-12-31): the
// number is the year's two digits, byte 2, the sequence 00001 and its digit (modulus 11 over
// cooperative 0101, post 12, code 12345 and the number; 10 and 11 give 0), so the answer changes
// with the year the test runs in. Its free field is "11", the number, cooperative, post, code, "1",
// "0" and a modulus-11 digit; the bar code's own digit is 1 where the modulus gives 0, 10 or 11.
Banco Sicredi() {
    const auto hoje = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const int ano = static_cast<int>(std::chrono::year_month_day{hoje}.year()) % 100;
    const std::string inicio = (ano < 10 ? "0" : "") + std::to_string(ano) + "200001";
    const auto dv11 = [](const std::string& d) {
        const int r = 11 - Resto11(d);
        return r >= 10 ? 0 : r;
    };
    const std::string numero = inicio + std::to_string(dv11("0101"
                                                            "12"
                                                            "12345" +
                                                            inicio));
    std::string livre = "11" + numero +
                        "0101"
                        "12"
                        "12345"
                        "1"
                        "0";
    livre += std::to_string(dv11(livre));
    const std::string resto =
        "3138"
        "0000015050" +
        livre;
    const int r = 11 - Resto11("7489" + resto);
    const std::string codigo = "7489" + std::to_string(r >= 10 ? 1 : r) + resto;
    const std::string c1 = "7489" + livre.substr(0, 5), c2 = livre.substr(5, 10), c3 = livre.substr(15, 10);
    const std::string d1 = c1 + std::to_string(Modulo10(c1)), d2 = c2 + std::to_string(Modulo10(c2)),
                      d3 = c3 + std::to_string(Modulo10(c3));
    const std::string linha = d1 + d2 + d3 + codigo.substr(4, 1) + codigo.substr(5, 14);
    return {"Sicredi",
            30,
            "/sicredi",
            "/sicredi/cobranca/boleto/v1/boletos",
            R"({"txid":"SICREDI0000000000000000001","qrCode":"00020101021226SICREDI","linhaDigitavel":")" + linha +
                R"(","codigoBarras":")" + codigo + R"(","cooperativa":"0101","posto":"12","nossoNumero":")" + numero +
                R"("})",
            numero,
            codigo,
            d1.substr(0, 5) + "." + d1.substr(5) + " " + d2.substr(0, 5) + "." + d2.substr(5) + " " + d3.substr(0, 5) +
                "." + d3.substr(5) + " " + linha.substr(32, 1) + " " + linha.substr(33),
            "00020101021226SICREDI",
            748};
}

const std::vector<Banco> kBancos = {
    {"Banco do Brasil", 10, "/bb", "/bb/cobrancas/v2/boletos",
     R"({"numero":"00031285570000000077","numeroCarteira":17,"numeroVariacaoCarteira":35,"codigoCliente":1,)"
     R"("linhaDigitavel":"00190000090312855700000000077172131380000015050",)"
     R"("codigoBarraNumerico":"00191313800000150500000003128557000000007717","numeroContratoCobranca":1,)"
     R"("beneficiario":{"agencia":3210,"contaCorrente":55555,"tipoEndereco":1,"logradouro":"Rua A","bairro":"Centro",)"
     R"("cidade":"Curitiba","codigoCidade":1,"uf":"PR","cep":80000000,"indicadorComprovacao":"S"},)"
     R"("qrCode":{"url":"qrcodepix.bb.com.br/pix/v2/cobv/1","txId":"BB000000000000000000000000077","emv":"00020101021226BB"}})",
     "00031285570000000077", "00191313800000150500000003128557000000007717",
     "00190.00009 03128.557000 00000.077172 1 31380000015050", "00020101021226BB", 1},
    {"Sicoob", 20, "/sicoob", "/sicoob/cobranca-bancaria/v2/boletos",
     R"({"resultado":[{"boleto":{"nossoNumero":2588658,"codigoBarras":"75695313800000150501432101123456700025886580",)"
     R"("linhaDigitavel":"75691432120112345670700258865807531380000015050","qrCode":"00020101021226SICOOB",)"
     R"("dataVencimento":"2030-12-31T00:00:00-03:00","valor":150.5}}]})",
     "2588658", "75695313800000150501432101123456700025886580",
     "75691.43212 01123.456707 00258.865807 5 31380000015050", "00020101021226SICOOB", 756},
    Sicredi(),
    {"Itaú", 50, "/itau", "/itau/cash_management/v2/boletos",
     R"({"dado_boleto":{"codigo_carteira":"109","valor_total_titulo":"00000000000015050",)"
     R"("dados_individuais_boleto":[{"numero_nosso_numero":"00000077","data_vencimento":"2030-12-31",)"
     R"("codigo_barras":"34197313800000150501090000007731500055551000",)"
     R"("numero_linha_digitavel":"34191090080000773150800555510007731380000015050"}]}})",
     "00000077", "34197313800000150501090000007731500055551000",
     "34191.09008 00007.731508 00555.510007 7 31380000015050", "", 341},
    {"Santander", 60, "/santander", "/santander/collection_bill_management/v2/workspaces/ws-1/bank_slips",
     R"({"bankNumber":"000000000077","barCode":"03397313800000150509123456700000000007790101",)"
     R"("digitableLine":"03399123475670000000500077901015731380000015050","dueDate":"2030-12-31",)"
     R"("nominalValue":"150.50","qrCodePix":"00020101021226SANTANDER","txId":"SANTANDER000000000077"})",
     "000000000077", "03397313800000150509123456700000000007790101",
     "03399.12347 56700.000005 00077.901015 7 31380000015050", "00020101021226SANTANDER", 33},
};

// Characters of a UTF-8 text.
std::size_t Caracteres(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool SoDigitosEBrancos(const std::string& s) { return s.find_first_not_of("0123456789 ") == std::string::npos; }

// A CPF (11 digits) or CNPJ (14) whose two check digits are the Receita's: modulus 11 over the
// digits before each, CPF weights from 10 (11 for the second) down to 2, CNPJ weights 5 to 2 then 9
// to 2 (6 to 2 then 9 to 2), a remainder below 2 giving 0; one digit repeated is no number.
bool DocumentoValido(const std::string& d) {
    if ((d.size() != 11 && d.size() != 14) || d.find_first_not_of("0123456789") != std::string::npos ||
        d.find_first_not_of(d[0]) == std::string::npos)
        return false;
    const bool cpf = d.size() == 11;
    for (std::size_t n = d.size() - 2; n < d.size(); ++n) {
        int soma = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int peso = cpf ? static_cast<int>(n + 1 - i) : static_cast<int>((n - 1 - i) % 8 + 2);
            soma += (d[i] - '0') * peso;
        }
        const int r = soma % 11;
        if (d[n] - '0' != (r < 2 ? 0 : 11 - r)) return false;
    }
    return true;
}

// The payer's document and CEP as each bank's body carries them, refused where the bank refuses
// them: a wrong check digit, a CEP that is not eight digits or is all zeros.
std::string PagadorRecusado(int banco, const nlohmann::json& j) {
    const auto texto = [](const nlohmann::json& v) {
        return v.is_string() ? v.get<std::string>() : v.is_number_integer() ? std::to_string(v.get<long long>()) : "";
    };
    const auto zeros = [](std::string v, std::size_t n) {
        return v.size() < n ? std::string(n - v.size(), '0') + v : v;
    };
    std::string documento, cep;
    if (banco == 1) {
        const auto& p = j["pagador"];
        documento = zeros(texto(p["numeroInscricao"]), p["tipoInscricao"] == 1 ? 11 : 14);
        cep = zeros(texto(p["cep"]), 8);
    } else if (banco == 756) {
        documento = texto(j.at(0)["pagador"]["numeroCpfCnpj"]);
        cep = texto(j.at(0)["pagador"]["cep"]);
    } else if (banco == 748) {
        documento = texto(j["pagador"]["documento"]);
        cep = texto(j["pagador"]["cep"]);
    } else if (banco == 341) {
        const auto& p = j["data"]["dado_boleto"]["pagador"];
        const auto& tipo = p["pessoa"]["tipo_pessoa"];
        documento =
            texto(tipo.contains("numero_cadastro_pessoa_fisica") ? tipo["numero_cadastro_pessoa_fisica"]
                                                                 : tipo["numero_cadastro_nacional_pessoa_juridica"]);
        cep = texto(p["endereco"]["numero_CEP"]);
    } else if (banco == 33) {
        documento = texto(j["payer"]["documentNumber"]);
        cep = texto(j["payer"]["zipCode"]);
        if (cep.size() == 9 && cep[5] == '-') cep.erase(5, 1);
    } else {
        return {};
    }
    if (!DocumentoValido(documento)) return "CPF/CNPJ do pagador inválido";
    if (cep.size() != 8 || cep.find_first_not_of("0123456789") != std::string::npos || cep == "00000000")
        return "CEP do pagador inválido";
    return {};
}

// What each bank's service refuses in a registration, as its published API states it: the reason,
// or "" when the bank takes the request.
std::string RecusaDoBanco(int banco, const std::string& corpo) {
    const auto j = nlohmann::json::parse(corpo, nullptr, false);
    if (j.is_discarded()) return "corpo não é JSON";
    if (const std::string recusa = PagadorRecusado(banco, j); !recusa.empty()) return recusa;
    const auto texto = [](const nlohmann::json& o, const char* k) {
        return o.contains(k) && o[k].is_string() ? o[k].get<std::string>() : std::string();
    };
    const auto tamanhos = [&](const nlohmann::json& o, std::initializer_list<std::pair<const char*, std::size_t>> l) {
        for (const auto& [k, n] : l) {
            if (texto(o, k).empty()) return std::string(k) + " não informado";
            if (Caracteres(texto(o, k)) > n)
                return std::string(k) + " com mais de " + std::to_string(n) + " caracteres";
        }
        return std::string();
    };
    if (banco == 1) {
        // The API's domain of codigoTipoTitulo: 1 to 25, 31 to 33 and 99.
        static const std::set<int> kTipos = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 31, 32, 33, 99};
        if (!j["codigoTipoTitulo"].is_number_integer() || kTipos.count(j["codigoTipoTitulo"].get<int>()) == 0)
            return "codigoTipoTitulo fora da tabela";
        if (const std::string m =
                tamanhos(j["pagador"], {{"nome", 30}, {"endereco", 30}, {"bairro", 30}, {"cidade", 30}});
            !m.empty())
            return m;
        if (j.contains("jurosMora")) {
            const auto& m = j["jurosMora"];
            if (m["tipo"] == 1 && !(m.value("valor", 0.0) > 0)) return "juros por dia sem valor";
            if (m["tipo"] == 2 && !(m.value("porcentagem", 0.0) > 0)) return "juros mensal sem taxa";
        }
        const std::string mensagem = texto(j, "mensagemBloquetoOcorrencia");
        if (!mensagem.empty() && SoDigitosEBrancos(mensagem)) return "mensagem de códigos";
    } else if (banco == 756) {
        static const std::set<std::string> kEspecies = {
            "CH", "DM",  "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP",  "NPR", "TM", "TS",  "NS",
            "RC", "FAT", "ND",  "AP", "ME",  "PC", "NF", "DD",  "CPR", "WR",  "DAE", "DAM", "DAU", "EC", "CCB", "OU"};
        for (const auto& b : j) {
            if (kEspecies.count(texto(b, "especieDocumento")) == 0) return "especieDocumento fora da tabela";
            if (!(b.value("modalidade", 0) >= 1)) return "modalidade inválida";
            for (const char* d : {"dataEmissao", "dataVencimento", "dataJurosMora", "dataMulta"})
                if (b.contains(d) && !texto(b, d).ends_with("T00:00:00-03:00")) return std::string(d) + " fora do fuso";
            const int juros = b.value("tipoJurosMora", 0);
            if ((juros == 1 || juros == 2) && (!(b.value("valorJurosMora", 0.0) > 0) || !b.contains("dataJurosMora")))
                return "juros sem valor ou data";
            if (juros == 3 && (b.contains("valorJurosMora") || b.contains("dataJurosMora"))) return "isento com valor";
            if (const std::string m =
                    tamanhos(b["pagador"], {{"nome", 50}, {"endereco", 40}, {"bairro", 30}, {"cidade", 40}});
                !m.empty())
                return m;
            if (b.contains("mensagensInstrucao"))
                for (const auto& m : b["mensagensInstrucao"]["mensagens"])
                    if (Caracteres(m.get<std::string>()) > 40 || SoDigitosEBrancos(m.get<std::string>()))
                        return "mensagem inválida";
        }
    } else if (banco == 341) {
        // The beneficiary id is agency, account in seven digits and the DAC of agency and account's
        // last five; the wallet a code of three digits.
        const std::string id = texto(j["data"]["beneficiario"], "id_beneficiario");
        if (id.size() != 12 || id.find_first_not_of("0123456789") != std::string::npos ||
            Modulo10(id.substr(0, 4) + id.substr(6, 5)) != id[11] - '0')
            return "id_beneficiario inválido";
        const auto& d = j["data"]["dado_boleto"];
        if (!d["codigo_carteira"].is_string()) return "codigo_carteira não é texto";
        const std::string carteira = d["codigo_carteira"].get<std::string>();
        if (carteira.size() != 3 || carteira.find_first_not_of("0123456789") != std::string::npos || carteira == "000")
            return "codigo_carteira inválido";
        for (const char* k : {"indicador_pagamento_parcial", "desconto_expresso"})
            if (!d[k].is_boolean()) return std::string(k) + " não é lógico";
        if (d.contains("desconto ")) return "membro desconhecido";
        if (texto(d["pagador"]["endereco"], "nome_cidade").empty()) return "nome_cidade não informado";
        if (d.contains("juros") && d["juros"].value("codigo_tipo_juros", "") == "93" &&
            d["juros"].value("valor_juros", "").find_first_not_of('0') == std::string::npos)
            return "juros por dia sem valor";
    }
    return {};
}

class PravikBoletosOnline : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        // The stand-in answers a caller that gave up (the time-out case) into a closed connection.
        std::signal(SIGPIPE, SIG_IGN);
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(certificados.Erro(), "");
        platform::db::executeScript(*observador, kCadastros);
        platform::db::executeScript(*observador, "UPDATE BANCOS SET ARQUIVO_CRT = '" +
                                                     certificados.CertificadoEmpresa() + "', ARQUIVO_KEY = '" +
                                                     certificados.Caminho("empresa.key") + "';");
        const std::string base = "https://127.0.0.1:" + std::to_string(banco.Porta());
        std::ofstream(bin / "BoletoWS.ini") << "[Enderecos]\n"
                                            << "BancoBrasil.API.Producao=" << base << "/bb\n"
                                            << "BancoBrasil.OAuth.Producao=" << base << "/bbauth\n"
                                            << "Sicoob.API.Producao=" << base << "/sicoob\n"
                                            << "Sicoob.OAuth=" << base << "/sicoobauth\n"
                                            << "Sicredi.API=" << base << "/sicredi\n"
                                            << "Itau.API=" << base << "/itau\n"
                                            << "Itau.Token=" << base << "/itautoken\n"
                                            << "Santander.API=" << base << "/santander\n"
                                            << "Inter.API=" << base << "/inter\n"
                                            << "Caixa.SOAP=" << base << "/caixa/\n"
                                            << "[TLS]\nArquivoCAs=" << certificados.AC() << "\n";
        banco.Tratar([this](const Requisicao& r) { return Responder(r); });
    }

    // Tokens for every bank; the registration by the test's rule, else the bank's acceptance.
    Resposta Responder(const Requisicao& r) {
        if (r.caminho.find("token") != std::string::npos)
            return {200,
                    R"({"access_token":"tk-)" + r.caminho.substr(1, r.caminho.find('/', 1) - 1) +
                        R"(","token_type":"Bearer","expires_in":600})",
                    {}};
        ++registros;
        if (regra) return regra(r);
        for (const auto& b : kBancos)
            if (r.caminho.rfind(b.registro, 0) == 0) {
                if (const std::string recusa = RecusaDoBanco(b.nroBanco, r.corpo); !recusa.empty())
                    return {400,
                            R"({"codigo":"400","mensagem":")" + recusa + R"(","erros":[{"codigo":"400","mensagem":")" +
                                recusa +
                                R"("}],)"
                                R"("mensagens":[{"codigo":"400","mensagem":")" +
                                recusa + R"("}]})",
                            {}};
                return {b.nroBanco == 1 ? 201 : 200, b.resposta, {}};
            }
        return {404, "{}", {}};
    }

    std::string boleto(int lancto) {
        return chamar("ProcessaBoletoConta",
                      {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNrolancto", std::to_string(lancto)}, {"pURL", url}});
    }
    nlohmann::json unico(const std::string& resposta) {
        EXPECT_EQ(resposta.rfind("RETURN ", 0), 0u) << resposta;
        if (resposta.rfind("RETURN ", 0) != 0) return {};
        const auto j = nlohmann::json::parse(resposta.substr(7));
        EXPECT_EQ(j["Boletos"].size(), 1u) << resposta;
        return j["Boletos"].empty() ? nlohmann::json{} : j["Boletos"][0];
    }
    std::string valor(const std::string& sql) { return valorObservado(sql); }
    // An order of client 100 on a printed invoice, with those receivables.
    void pedidoFaturado(int venda, int pedido, int id, const std::string& lanctos) {
        platform::db::executeScript(
            *observador,
            "INSERT INTO VENDAS (NROVENDA, SITUACAO, CODEMPRESA) VALUES (" + std::to_string(venda) +
                ", 'I', 1);"
                "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE, NROVENDA, CODPORTADOR) VALUES (" +
                std::to_string(pedido) + ", " + std::to_string(id) + ", 1, 100, " + std::to_string(venda) +
                ", 1);UPDATE CONTASRECEBER SET NROVENDA = " + std::to_string(venda) + " WHERE NROLANCTO IN (" +
                lanctos + ");");
    }
    // A Caixa account (returned after 30 days; the SICOB layout unless another is named) and its
    // receivable, document <documento>/1; account 7 with receivable 80, document 8901, by default.
    void contaCaixa(int conta = 7, int lancto = 80, int documento = 8901, const std::string& proximo = "77",
                    const std::string& layout = "") {
        platform::db::executeScript(
            *observador,
            "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
            " CODCEDENTE, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, TIPO_AMBIENTE,"
            " DIASDEVOL, TIPO_LAYOUT, ARQUIVO_CRT, ARQUIVO_KEY) VALUES (" +
                std::to_string(conta) + ", 104, 1, '1', '1234', '0', '55555', '7', '1234567', '" + proximo +
                "', 240, 1, 'SGCBS02P', '-', 'P', 30, " + (layout.empty() ? "NULL" : "'" + layout + "'") + ", '" +
                certificados.CertificadoEmpresa() + "', '" + certificados.Caminho("empresa.key") +
                "');"
                "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
                " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (" +
                std::to_string(lancto) + ", " + std::to_string(documento) + ", 1, 'A', " + std::to_string(conta) +
                ", 1, 100, 150.50, '2026-12-01', '2030-12-31');");
    }
    // The bus's acceptance of account 7's title 77 (150.50 due on 2030-12-31).
    static constexpr const char* kCodigoCaixa = "10491313800000150501234567140000000000000777";
    static constexpr const char* kLinhaCaixa = "10491234566714000000000000007773131380000015050";
    static Resposta CaixaAceita() {
        return Resposta{
            200,
            R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
            R"(<manutencaocobrancabancaria:SERVICO_SAIDA xmlns:manutencaocobrancabancaria=)"
            R"("http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo" xmlns:sibar_base="http://caixa.gov.br/sibar">)"
            R"(<sibar_base:HEADER><OPERACAO>INCLUI_BOLETO</OPERACAO></sibar_base:HEADER><COD_RETORNO>00</COD_RETORNO>)"
            R"(<DADOS><CONTROLE_NEGOCIAL><COD_RETORNO>0</COD_RETORNO></CONTROLE_NEGOCIAL><INCLUI_BOLETO><CODIGO_BARRAS>)" +
                std::string(kCodigoCaixa) + "</CODIGO_BARRAS><LINHA_DIGITAVEL>" + kLinhaCaixa +
                R"(</LINHA_DIGITAVEL><NOSSO_NUMERO>14000000000000077</NOSSO_NUMERO></INCLUI_BOLETO></DADOS>)"
                R"(</manutencaocobrancabancaria:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>)",
            {}};
    }
    std::vector<Requisicao> registrosRecebidos() {
        std::vector<Requisicao> r;
        for (const auto& x : banco.Requisicoes())
            if (x.caminho.find("token") == std::string::npos) r.push_back(x);
        return r;
    }

    nfetest::TCertificadosTeste certificados;
    nfetest::TSefazTeste banco{certificados};
    std::function<Resposta(const Requisicao&)> regra;
    std::atomic<int> registros{0};
};

TEST_F(PravikBoletosOnline, EachBankRegistersOnceAndTheSlipCarriesItsAnswer) {
    for (const auto& b : kBancos) {
        SCOPED_TRACE(b.nome);
        const std::string lancto = std::to_string(b.lancto);
        const auto slip = unico(boleto(b.lancto));
        EXPECT_EQ(slip.value("CodBarras", ""), b.codigo);
        EXPECT_EQ(slip.value("LinhaDigitavel", ""), b.linha);
        EXPECT_EQ(slip.value("CopiaECola", ""), b.emv);

        const auto pedidos = banco.Requisicoes();
        ASSERT_GE(pedidos.size(), 2u);
        const auto& token = pedidos[pedidos.size() - 2];
        const auto& registro = pedidos.back();
        EXPECT_NE(token.caminho.find("token"), std::string::npos) << token.caminho;
        EXPECT_EQ(registro.caminho.rfind(b.registro, 0), 0u) << registro.caminho;
        EXPECT_EQ(registro.metodo, "POST");
        EXPECT_EQ(registro.autorizacao.rfind("Bearer tk-", 0), 0u) << registro.autorizacao;
        EXPECT_NE(registro.certificadoCliente.find("EMPRESA TESTE"), std::string::npos) << "the account's certificate";
        EXPECT_TRUE(nlohmann::json::accept(registro.corpo)) << registro.corpo;

        EXPECT_EQ(valor("SELECT NOSSONUMERO_INTEGRACAO FROM CONTASRECEBER WHERE NROLANCTO = " + lancto), b.nossoNumero);
        EXPECT_EQ(valor("SELECT CODBARRAS_INTEGRACAO FROM CONTASRECEBER WHERE NROLANCTO = " + lancto), b.codigo);
        EXPECT_EQ(valor("SELECT BOLETO_CODBARRAS FROM CONTASRECEBER WHERE NROLANCTO = " + lancto), b.codigo);
        EXPECT_EQ(valor("SELECT EMV FROM CONTASRECEBER WHERE NROLANCTO = " + lancto), b.emv);
        EXPECT_EQ(
            valor("SELECT ARQUIVO || '/' || NROBANCO || '/' || NROINST FROM CONTASRECEBER_REM WHERE NROLANCTO = " +
                  lancto),
            "ONLINE/" + std::to_string(b.nroBanco) + "/9000");
        EXPECT_NE(valor("SELECT LOG_ENVIO FROM CONTASRECEBER_REM WHERE NROLANCTO = " + lancto).find("HTTP_Result=20"),
                  std::string::npos);

        // Asked again, the slip comes from what the bank answered: nothing is sent twice.
        const int antes = registros;
        const auto outra = unico(boleto(b.lancto));
        EXPECT_EQ(registros, antes);
        EXPECT_EQ(outra.value("CodBarras", ""), b.codigo);
        EXPECT_EQ(outra.value("CopiaECola", ""), b.emv);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE NROLANCTO = " + lancto), "1");
    }
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// What the receivable and its account hold reaches Itaú's and Santander's services in their own
// fields: the beneficiary's id with the account digit, the bank's kind of document, the nosso número
// in the bank's size.
TEST_F(PravikBoletosOnline, ItauAndSantanderReceiveTheReceivableInTheirFields) {
    ASSERT_EQ(unico(boleto(50)).value("CodBarras", ""), kBancos[3].codigo);
    const auto itau = registrosRecebidos().back();
    EXPECT_EQ(itau.cabecalho("x-itau-apikey"), "itau-id");
    const auto i = nlohmann::json::parse(itau.corpo);
    EXPECT_EQ(i["data"]["etapa_processo_boleto"], "efetivacao");
    EXPECT_EQ(i["data"]["beneficiario"]["id_beneficiario"], "150000055551");
    const auto& dado = i["data"]["dado_boleto"];
    EXPECT_EQ(dado["codigo_carteira"], "109");
    EXPECT_EQ(dado["codigo_especie"], "01") << "duplicata mercantil";
    EXPECT_EQ(dado["valor_total_titulo"], "00000000000015050");
    EXPECT_EQ(dado["pagador"]["pessoa"]["tipo_pessoa"]["numero_cadastro_nacional_pessoa_juridica"], "11222333000181");
    EXPECT_EQ(dado["dados_individuais_boleto"][0]["numero_nosso_numero"], "00000077");
    EXPECT_EQ(dado["dados_individuais_boleto"][0]["data_vencimento"], "2030-12-31");

    ASSERT_EQ(unico(boleto(60)).value("CodBarras", ""), kBancos[4].codigo);
    const auto santander = registrosRecebidos().back();
    EXPECT_EQ(santander.cabecalho("X-Application-Key"), "santander-id");
    const auto j = nlohmann::json::parse(santander.corpo);
    EXPECT_EQ(j["environment"], "PRODUCAO");
    EXPECT_EQ(j["nsuCode"], "000000000077");
    EXPECT_EQ(j["bankNumber"], "000000000077");
    EXPECT_EQ(j["covenantCode"], "1234567");
    EXPECT_EQ(j["dueDate"], "2030-12-31");
    EXPECT_EQ(j["nominalValue"], "150.50");
    EXPECT_EQ(j["documentKind"], "DUPLICATA_MERCANTIL");
    EXPECT_EQ(j["payer"]["documentNumber"], "11222333000181");
    EXPECT_EQ(j["payer"]["zipCode"], "80010-000");
    EXPECT_EQ(valor("SELECT TXID FROM CONTASRECEBER WHERE NROLANCTO = 60"), "SANTANDER000000000077");
}

// An order's slips through ProcessaBoleto: its Itaú and its Santander receivable are each registered
// at their bank and come back with the bank's bar code.
TEST_F(PravikBoletosOnline, AnOrdersItauAndSantanderSlipsAreRegisteredThroughProcessaBoleto) {
    pedidoFaturado(501, 71, 502, "50, 60");
    const std::string r =
        chamar("ProcessaBoleto", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNroPedido", "71"}, {"pURL", url}});
    ASSERT_EQ(r.rfind("RETURN ", 0), 0u) << r;
    const auto j = nlohmann::json::parse(r.substr(7));
    ASSERT_EQ(j["Boletos"].size(), 2u) << r;
    EXPECT_EQ(j["Boletos"][0].value("CodBarras", ""), kBancos[3].codigo);
    EXPECT_EQ(j["Boletos"][1].value("CodBarras", ""), kBancos[4].codigo);
    EXPECT_EQ(j["Boletos"][1].value("CopiaECola", ""), kBancos[4].emv);
    EXPECT_EQ(registros, 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE ARQUIVO = 'ONLINE' AND NROLANCTO IN (50, 60)"), "2");
}

// A refused slip keeps the number it was given; the next call sends that number again, not the
// stored one with the digit the slip added.
TEST_F(PravikBoletosOnline, ARefusedItauOrSantanderSlipGoesAgainWithItsNumber) {
    struct Caso {
        int lancto;
        const char* recusa;
        std::function<std::string(const nlohmann::json&)> numero;
    };
    const Caso casos[] = {
        {50, R"({"codigo":"400","mensagem":"Requisicao invalida","campos":[{"campo":"x","mensagem":"Recusado"}]})",
         [](const nlohmann::json& j) {
             return j["data"]["dado_boleto"]["dados_individuais_boleto"][0]["numero_nosso_numero"].get<std::string>();
         }},
        {60,
         R"({"_errorCode":"400","_message":"Requisicao invalida","_errors":[{"_code":"E1","_message":"Recusado"}]})",
         [](const nlohmann::json& j) { return j["bankNumber"].get<std::string>(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lancto);
        const std::string recusa = c.recusa;
        regra = [recusa](const Requisicao&) { return Resposta{400, recusa, {}}; };
        const std::string r = boleto(c.lancto);
        EXPECT_EQ(r.rfind("Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: ", 0), 0u) << r;
        const std::string primeiro = c.numero(nlohmann::json::parse(registrosRecebidos().back().corpo));
        regra = nullptr;
        EXPECT_FALSE(unico(boleto(c.lancto)).value("CodBarras", "").empty());
        EXPECT_EQ(c.numero(nlohmann::json::parse(registrosRecebidos().back().corpo)), primeiro);
        EXPECT_EQ(valor("SELECT COUNT(*) || '/' || MAX(ARQUIVO) FROM CONTASRECEBER_REM WHERE NROLANCTO = " +
                        std::to_string(c.lancto)),
                  "1/ONLINE");
    }
}

// Inter is not among the banks whose slips the service prints, and a Santander account that charges
// interest per day cannot register at the bank's service: both are refused before anything is sent,
// the Santander receivable before it takes a number or a log row.
TEST_F(PravikBoletosOnline, AccountsTheServiceCannotRegisterAreRefusedUnsent) {
    EXPECT_EQ(boleto(70), "Erro processo de ProcessaBoletoConta: O banco informado não foi Homologado!");
    platform::db::executeScript(*observador, "UPDATE BANCOS SET CODMORA = 0, PERCMULTAMES = 2 WHERE CODBANCO = 5;");
    EXPECT_EQ(boleto(60),
              "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: Santander: permitido apenas "
              "taxa mensal de juros (interestPercentage), título do documento 006789-01");
    EXPECT_EQ(registros, 0);
    EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') FROM CONTASRECEBER WHERE NROLANCTO = 60"), "-");
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 5"), "77");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM"), "0");
}

// A Caixa account registers at the bank's service bus: a SOAP request in the layout, signed with the
// SHA-256 of the title's key data, and the bus's answer on the slip and in the receivable.
TEST_F(PravikBoletosOnline, ACaixaSlipIsRegisteredThroughTheServiceBus) {
    contaCaixa();
    const std::string codigo = kCodigoCaixa;
    // A refusal of the bus and an answer cut in the middle register nothing.
    const auto saida = [](const std::string& dentro) {
        return R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
               R"(<m:SERVICO_SAIDA xmlns:m="http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo">)" +
               dentro + "</m:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>";
    };
    regra = [&saida](const Requisicao&) {
        return Resposta{
            200, saida("<COD_RETORNO>X5</COD_RETORNO><MSG_RETORNO>AUTENTICACAO INVALIDA</MSG_RETORNO>"), {}};
    };
    const std::string recusa = boleto(80);
    EXPECT_EQ(recusa,
              "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: X5 - AUTENTICACAO INVALIDA");
    regra = [&saida](const Requisicao&) { return Resposta{200, saida("<COD_RETORNO>00").substr(0, 150), {}}; };
    const std::string cortada = boleto(80);
    EXPECT_NE(cortada.find("não é um XML bem formado"), std::string::npos) << cortada;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE NROLANCTO = 80 AND ARQUIVO = 'ONLINE'"), "0");

    // The bus takes it: the slip and the receivable carry its answer.
    regra = [](const Requisicao&) { return CaixaAceita(); };
    const auto slip = unico(boleto(80));
    EXPECT_EQ(slip.value("CodBarras", ""), codigo);
    EXPECT_EQ(slip.value("LinhaDigitavel", ""), "10491.23456 67140.000000 00000.007773 1 31380000015050");

    const auto pedidos = registrosRecebidos();
    ASSERT_EQ(pedidos.size(), 3u);
    const auto& p = pedidos.back();
    const auto numero = [](const Requisicao& x) { return x.corpo.substr(x.corpo.find("<NOSSO_NUMERO>"), 31); };
    EXPECT_EQ(numero(pedidos[0]), numero(p)) << "sent again with the number it was given";
    EXPECT_EQ(p.caminho, "/caixa/ManutencaoCobrancaBancaria/Boleto/Externo");
    EXPECT_EQ(p.soapAction, "\"INCLUI_BOLETO\"");
    EXPECT_EQ(p.autorizacao, "");
    EXPECT_NE(p.certificadoCliente.find("EMPRESA TESTE"), std::string::npos) << "the account's certificate";
    const nfetest::TValidadorXSD esquema(std::string(ERP_SOURCE_DIR) +
                                         "/tests/boleto/registration/esquemas/caixa-manutencao.xsd");
    EXPECT_EQ(esquema.Erros(p.corpo), "") << p.corpo;
    const auto campo = [&p](const std::string& tag) {
        const auto i = p.corpo.find("<" + tag + ">");
        const auto f = p.corpo.find("</" + tag + ">", i);
        return i == std::string::npos || f == std::string::npos
                   ? std::string()
                   : p.corpo.substr(i + tag.size() + 2, f - i - tag.size() - 2);
    };
    EXPECT_EQ(campo("CODIGO_BENEFICIARIO"), "1234567");
    EXPECT_EQ(campo("USUARIO_SERVICO"), "SGCBS02P");
    EXPECT_EQ(campo("UNIDADE"), "1234");
    EXPECT_EQ(campo("VALOR"), "150.50");
    EXPECT_EQ(campo("DATA_VENCIMENTO"), "2030-12-31");
    EXPECT_EQ(campo("CNPJ"), "11222333000181");
    EXPECT_EQ(campo("TIPO_ESPECIE"), "02") << "duplicata mercantil";
    // A company goes as RAZAO_SOCIAL beside its CNPJ; no interest is the bus's exempt kind with zeros.
    EXPECT_NE(p.corpo.find("<CNPJ>11222333000181</CNPJ><RAZAO_SOCIAL>100 - Comercio Ltda</RAZAO_SOCIAL>"),
              std::string::npos)
        << p.corpo;
    EXPECT_NE(p.corpo.find("<JUROS_MORA><TIPO>ISENTO</TIPO><VALOR>0.00</VALOR></JUROS_MORA>"), std::string::npos)
        << p.corpo;
    EXPECT_NE(p.corpo.find("<POS_VENCIMENTO><ACAO>DEVOLVER</ACAO><NUMERO_DIAS>030</NUMERO_DIAS></POS_VENCIMENTO>"),
              std::string::npos)
        << "returned 30 days after the due date";
    const std::string nosso = campo("NOSSO_NUMERO");
    ASSERT_EQ(nosso.size(), 17u) << p.corpo;
    // The signature as the bank recomputes it, by openssl: beneficiary, nosso número, due date, amount
    // in cents and the company's CNPJ.
    const std::string chave = "1234567" + nosso + "31122030" + "000000000015050" + "12345678000195";
    const auto assinatura = testsupport::runCommand(
        {"sh", "-c", "printf '%s' \"$0\" | openssl dgst -sha256 -binary | openssl base64 -A", chave});
    ASSERT_EQ(assinatura.exitCode, 0) << assinatura.output;
    EXPECT_EQ(campo("AUTENTICACAO"), assinatura.output);

    EXPECT_EQ(valor("SELECT NOSSONUMERO_INTEGRACAO FROM CONTASRECEBER WHERE NROLANCTO = 80"), "14000000000000077");
    EXPECT_EQ(valor("SELECT CODBARRAS_INTEGRACAO FROM CONTASRECEBER WHERE NROLANCTO = 80"), codigo);
    EXPECT_EQ(valor("SELECT ARQUIVO || '/' || NROBANCO || '/' || NROINST FROM CONTASRECEBER_REM WHERE NROLANCTO = 80"),
              "ONLINE/104/9000");

    // An account of the SIGCB layout stores its fifteen digits: a refused slip goes again with its number.
    contaCaixa(8, 81, 8902, "12345", "SIGCB");
    regra = [&saida](const Requisicao&) {
        return Resposta{
            200, saida("<COD_RETORNO>X5</COD_RETORNO><MSG_RETORNO>AUTENTICACAO INVALIDA</MSG_RETORNO>"), {}};
    };
    EXPECT_NE(boleto(81).find("X5 - AUTENTICACAO INVALIDA"), std::string::npos);
    const std::string dado = numero(registrosRecebidos().back());
    EXPECT_EQ(dado, "<NOSSO_NUMERO>14000000000012345");
    EXPECT_NE(boleto(81).find("X5 - AUTENTICACAO INVALIDA"), std::string::npos);
    EXPECT_EQ(numero(registrosRecebidos().back()), dado) << "sent again with the number it was given";
}

// The printed invoice's slip as PDF: registered on the way, it carries the bank's digitable line.
TEST_F(PravikBoletosOnline, ThePdfOfThePrintedInvoiceCarriesTheBanksLine) {
    pedidoFaturado(500, 70, 501, "20");
    const std::string r =
        chamar("GerarPDFBoleto", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNroPedido", "70"}, {"pURL", url}});
    EXPECT_NE(unico(r).value("ArquivoPDF", ""), "");
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(raiz / "nfes" / "Boletos")) arquivos.push_back(e.path());
    ASSERT_EQ(arquivos.size(), 1u);
    const auto texto = testsupport::runCommand({"pdftotext", "-layout", arquivos[0].string(), "-"});
    ASSERT_EQ(texto.exitCode, 0) << texto.output;
    std::string digitos;
    for (const char c : texto.output)
        if (c >= '0' && c <= '9') digitos += c;
    EXPECT_NE(digitos.find("75691432120112345670700258865807531380000015050"), std::string::npos) << texto.output;
    EXPECT_EQ(registros, 1);
}

TEST_F(PravikBoletosOnline, ARefusalIsLoggedAndAnsweredAndTheNextCallRegisters) {
    regra = [](const Requisicao&) {
        return Resposta{
            400,
            R"({"erros":[{"codigo":"4874915","versao":"1","mensagem":"Nosso numero ja incluido anteriormente",)"
            R"("ocorrencia":"ChCOBRANCA01"}]})",
            {}};
    };
    const std::string recusa = boleto(10);
    EXPECT_EQ(recusa,
              "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: 4874915 - Nosso numero ja "
              "incluido anteriormente");
    EXPECT_EQ(registros, 1) << "a refusal is not repeated";
    EXPECT_EQ(valor("SELECT COALESCE(ARQUIVO, '') FROM CONTASRECEBER_REM WHERE NROLANCTO = 10"), "");
    EXPECT_NE(
        valor("SELECT LOG_ENVIO FROM CONTASRECEBER_REM WHERE NROLANCTO = 10").find("Mensagem=Nosso numero ja incluido"),
        std::string::npos);
    EXPECT_EQ(valor("SELECT COALESCE(TXID, '-') FROM CONTASRECEBER WHERE NROLANCTO = 10"), "-");
    const std::string numero = valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10");
    EXPECT_FALSE(numero.empty());

    // The bank takes it now: the same number goes again and the open log row is completed.
    regra = nullptr;
    EXPECT_EQ(unico(boleto(10)).value("CodBarras", ""), kBancos[0].codigo);
    EXPECT_EQ(valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10"), numero);
    EXPECT_EQ(valor("SELECT COUNT(*) || '/' || MAX(ARQUIVO) FROM CONTASRECEBER_REM WHERE NROLANCTO = 10"), "1/ONLINE");
}

// The bank refuses the account's token at the registration (expired or revoked): the device reads
// the status, the slip is sent once and stays unregistered for the next call.
TEST_F(PravikBoletosOnline, ATokenRefusedAtTheRegistrationReachesTheDevice) {
    const struct {
        int lancto;
        std::string corpo, resposta;
    } casos[] = {
        {10, R"({"statusCode":401,"error":"Unauthorized","message":"Token expirado"})", "401 - Token expirado"},
        {20, "", "HTTP 401"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lancto);
        registros = 0;
        regra = [&c](const Requisicao&) { return Resposta{401, c.corpo, {}}; };
        EXPECT_EQ(boleto(c.lancto),
                  "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: " + c.resposta);
        EXPECT_EQ(registros, 1) << "a refusal is not repeated";
        const std::string lancto = std::to_string(c.lancto);
        EXPECT_NE(valor("SELECT LOG_ENVIO FROM CONTASRECEBER_REM WHERE NROLANCTO = " + lancto).find("HTTP_Result=401"),
                  std::string::npos);
        EXPECT_EQ(valor("SELECT COALESCE(CODBARRAS_INTEGRACAO, '-') FROM CONTASRECEBER WHERE NROLANCTO = " + lancto),
                  "-");
    }
}

// With the host's threads for outside calls all taken, the bank's token step is refused before
// anything goes out: the device gets the host's busy answer, not a bank failure, nothing is
// registered, and the call sent again registers the slip.
TEST_F(PravikBoletosOnline, TheOutsideShareFullIsTheBusyAnswerAndTheSlipGoesOnTheNextCall) {
    auto presas = ocuparParteExterna();
    const auto r =
        chamarHttp("ProcessaBoletoConta", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNrolancto", "10"}, {"pURL", url}});
    EXPECT_EQ(foraDoOcupado(r), "");
    EXPECT_TRUE(banco.Requisicoes().empty());
    EXPECT_EQ(valor("SELECT COALESCE(CODBARRAS_INTEGRACAO, '-') FROM CONTASRECEBER WHERE NROLANCTO = 10"), "-");
    for (auto& p : presas) p.get();
    EXPECT_EQ(unico(boleto(10)).value("CodBarras", ""), kBancos[0].codigo);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE NROLANCTO = 10 AND ARQUIVO = 'ONLINE'"), "1");
}

TEST_F(PravikBoletosOnline, ServerErrorsAreTriedThreeTimesAndATimeOutLeavesTheReceivableRetriable) {
    std::atomic<int> falhas{2};
    regra = [&falhas](const Requisicao& r) {
        if (falhas-- > 0) return Resposta{503, R"({"erros":[{"codigo":"503","mensagem":"Servico indisponivel"}]})", {}};
        (void)r;
        return Resposta{201, kBancos[0].resposta, {}};
    };
    EXPECT_EQ(unico(boleto(10)).value("CodBarras", ""), kBancos[0].codigo);
    EXPECT_EQ(registros, 3);

    // The bank does not answer within the engine's time-out: nothing is stored as registered.
    regra = [](const Requisicao&) { return Resposta{201, kBancos[0].resposta, std::chrono::milliseconds(8000)}; };
    const std::string tempo = boleto(11);
    EXPECT_EQ(tempo.rfind("Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: ", 0), 0u) << tempo;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE NROLANCTO = 11 AND ARQUIVO = 'ONLINE'"), "0");
    EXPECT_EQ(valor("SELECT COALESCE(CODBARRAS_INTEGRACAO, '-') FROM CONTASRECEBER WHERE NROLANCTO = 11"), "-");
    // The bank's answer about receivable 11, title 78.
    const std::string codigo78 = "00197313800000150500000003128557000000007817";
    std::string resposta78 = kBancos[0].resposta;
    for (const auto& [de, para] :
         {std::pair<std::string, std::string>{kBancos[0].codigo, codigo78},
          {"00190000090312855700000000077172131380000015050", "00190000090312855700000000078170731380000015050"},
          {kBancos[0].nossoNumero, "00031285570000000078"}})
        resposta78.replace(resposta78.find(de), de.size(), para);
    regra = [resposta78](const Requisicao&) { return Resposta{201, resposta78, {}}; };
    EXPECT_EQ(unico(boleto(11)).value("CodBarras", ""), codigo78) << "retried on the next call";
}

TEST_F(PravikBoletosOnline, BadInputIsRefusedAndNothingIsRegistered) {
    struct Caso {
        const char* caso;
        const char* sql;
        std::function<Resposta(const Requisicao&)> regra;
        int lancto;
        const char* falha;
        bool enviado;
    };
    const Caso casos[] = {
        {"conta sem credenciais", "UPDATE BANCOS SET CLIENT_ID = NULL WHERE CODBANCO = 1;", nullptr, 10,
         "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: Banco do Brasil: conta sem as "
         "credenciais da API de registro de boletos (ClientID), título do documento 001234-01",
         false},
        {"vencimento no passado", "", nullptr, 40,
         "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: vencimento 02/01/2020 anterior à data "
         "de hoje",
         false},
        {"resposta que não é JSON", "",
         [](const Requisicao&) {
             return Resposta{201, "<html>Servico em manutencao</html>", {}};
         },
         10, nullptr, true},
        {"resposta sem nosso número", "",
         [](const Requisicao&) {
             return Resposta{201, R"({"numeroCarteira":17,"linhaDigitavel":"","qrCode":{}})", {}};
         },
         10,
         "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: Resposta do banco sem o nosso número",
         true},
        {"conta paga", "", nullptr, 12, "Boletos não localizados", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.sql) platform::db::executeScript(*observador, c.sql);
        regra = c.regra;
        const int antes = registros;
        const std::string r = boleto(c.lancto);
        if (c.falha != nullptr) EXPECT_EQ(r, c.falha);
        else EXPECT_EQ(r.rfind("Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: ", 0), 0u) << r;
        EXPECT_EQ(registros - antes, c.enviado ? 1 : 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE ARQUIVO = 'ONLINE'"), "0");
        EXPECT_EQ(
            valor("SELECT COUNT(*) FROM CONTASRECEBER WHERE TXID IS NOT NULL OR CODBARRAS_INTEGRACAO IS NOT NULL"),
            "0");
        if (*c.sql)
            platform::db::executeScript(*observador, "UPDATE BANCOS SET CLIENT_ID = 'bb-id' WHERE CODBANCO = 1;");
    }
}

// Per bank, what the receivable and its account hold reaches the bank's own fields: the kind as the
// bank's code, interest none, per day or monthly with the bank's codes, the account's instruction
// text as message lines (never the instruction codes), a company and a person as payer, names cut
// at the bank's sizes. The stand-in refuses what each bank refuses, so every row must register.
TEST_F(PravikBoletosOnline, EachBankReceivesTheReceivableInItsOwnTable) {
    using nlohmann::json;
    struct Linha {
        const char* caso;
        const char* sql;
        // Checks of the body one bank received.
        std::function<void(const json&)> bb, sicoob, itau;
        int semServico = 0;  // a bank whose service has no such title: refused unsent
    };
    const Linha linhas[] = {
        {"empresa sem juros", "",
         [](const json& j) {
             EXPECT_EQ(j["codigoTipoTitulo"], 2);
             EXPECT_EQ(j["descricaoTipoTitulo"], "DM");
             EXPECT_FALSE(j.contains("jurosMora"));
             EXPECT_EQ(j["pagador"]["tipoInscricao"], 2);
         },
         [](const json& j) {
             EXPECT_EQ(j["especieDocumento"], "DM");
             EXPECT_EQ(j["modalidade"], 1) << "an account without variation";
             EXPECT_EQ(j["tipoJurosMora"], 3);
             EXPECT_FALSE(j.contains("valorJurosMora"));
             EXPECT_EQ(j["dataVencimento"], "2030-12-31T00:00:00-03:00");
             EXPECT_EQ(j["pagador"]["numeroCpfCnpj"], "11222333000181");
         },
         [](const json& d) {
             EXPECT_EQ(d["codigo_especie"], "01");
             EXPECT_FALSE(d.contains("juros"));
             EXPECT_TRUE(d["indicador_pagamento_parcial"].is_boolean());
         }},
        {"juros por dia", "UPDATE BANCOS SET CODMORA = 0, PERCMULTAMES = 3;",
         [](const json& j) {
             EXPECT_EQ(j["jurosMora"]["tipo"], 1);
             EXPECT_GT(j["jurosMora"]["valor"].get<double>(), 0.15);
         },
         [](const json& j) {
             EXPECT_EQ(j["tipoJurosMora"], 1);
             EXPECT_GT(j["valorJurosMora"].get<double>(), 0.15);
         },
         [](const json& d) { EXPECT_EQ(d["juros"]["codigo_tipo_juros"], "93"); }, 33},
        {"juros mensal", "UPDATE BANCOS SET CODMORA = 1, PERCMULTAMES = 2;",
         [](const json& j) {
             EXPECT_EQ(j["jurosMora"]["tipo"], 2);
             EXPECT_EQ(j["jurosMora"]["porcentagem"], 2);
         },
         [](const json& j) {
             EXPECT_EQ(j["tipoJurosMora"], 2);
             EXPECT_EQ(j["valorJurosMora"], 2);
         },
         [](const json& d) {
             EXPECT_EQ(d["juros"]["codigo_tipo_juros"], "90");
             EXPECT_EQ(d["juros"]["percentual_juros"], "000000200000");
         }},
        {"linhas de instrução da conta", "UPDATE BANCOS SET OBSBOLETO = 'Não receber após 30 dias', INSTRUCAO1 = 6;",
         [](const json& j) { EXPECT_EQ(j["mensagemBloquetoOcorrencia"], "NãO RECEBER APóS 30 DIAS"); },
         [](const json& j) {
             EXPECT_EQ(j["mensagensInstrucao"]["mensagens"], json::array({"Não receber após 30 dias"}));
         },
         [](const json& d) { EXPECT_FALSE(d.contains("instrucao_cobranca")) << "no codes for this account"; }},
        {"pessoa com nome longo",
         "UPDATE CLIENTES SET CNPJ = '529.982.247-25', PESSOA = 'F', NOME = 'Comercial de Alimentos e Bebidas Boa "
         "Esperança do Sul Ltda';",
         [](const json& j) {
             EXPECT_EQ(j["pagador"]["tipoInscricao"], 1);
             EXPECT_EQ(j["pagador"]["nome"], "100 - Comercial de Alimentos e") << "the service's name, cut at 30";
         },
         [](const json& j) {
             EXPECT_EQ(j["pagador"]["numeroCpfCnpj"], "52998224725");
             EXPECT_EQ(j["pagador"]["nome"], "100 - Comercial de Alimentos e Bebidas Boa Esperan") << "cut at 50";
         },
         [](const json& d) { EXPECT_EQ(d["pagador"]["pessoa"]["tipo_pessoa"]["codigo_tipo_pessoa"], "F"); }},
    };
    for (const Linha& l : linhas) {
        SCOPED_TRACE(l.caso);
        if (*l.sql) platform::db::executeScript(*observador, l.sql);
        for (const auto& b : kBancos) {
            SCOPED_TRACE(b.nome);
            const std::string lancto = std::to_string(b.lancto);
            platform::db::executeScript(*observador, "DELETE FROM CONTASRECEBER_REM WHERE NROLANCTO = " + lancto + ";");
            if (b.nroBanco == l.semServico) {
                const int antes = registros;
                // Numbered by an earlier row: the title is its stored number.
                EXPECT_EQ(boleto(b.lancto),
                          "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: Santander: "
                          "permitido apenas taxa mensal de juros (interestPercentage), título " +
                              valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = " + lancto));
                EXPECT_EQ(registros, antes);
                continue;
            }
            const std::string resposta = boleto(b.lancto);
            ASSERT_EQ(resposta.rfind("RETURN ", 0), 0u) << resposta;
            ASSERT_EQ(unico(resposta).value("CodBarras", ""), b.codigo);
            const json corpo = json::parse(registrosRecebidos().back().corpo);
            if (b.nroBanco == 1) l.bb(corpo);
            if (b.nroBanco == 756) l.sicoob(corpo.at(0));
            if (b.nroBanco == 341) l.itau(corpo["data"]["dado_boleto"]);
        }
    }
}

// A bank answer about another title (its nosso número, or a bar code or line without the title's
// number, a line alone checked as its bar code), or whose bar code or line tells another amount, due
// date or bank than the receivable, or carries a wrong digit, registers nothing: refused, nothing
// stored or printed, and the next call sends again.
TEST_F(PravikBoletosOnline, AnAnswerThatContradictsTheReceivableIsNotStored) {
    const std::string codigo = kBancos[0].codigo;
    const std::string linha = "00190000090312855700000000077172131380000015050";
    // Title 78 of the same agreement: a whole answer about another title.
    const std::string codigo78 = "00197313800000150500000003128557000000007817";
    const std::string linha78 = "00190000090312855700000000078170731380000015050";
    struct Caso {
        const char* caso;
        std::string codigo, linha, falha;
        std::string numero = "00031285570000000077";
    };
    const Caso casos[] = {
        {"outro título", codigo78, linha78, "nosso número 00031285570000000078 na resposta, não 0000000077",
         "00031285570000000078"},
        {"código de outro título", codigo78, linha78,
         "código de barras " + codigo78 + " sem o nosso número 31285570000000077"},
        {"só a linha, de outro título", "", linha78,
         "código de barras " + codigo78 + " sem o nosso número 31285570000000077"},
        {"número sem código nem linha", "", "", "nosso número 1 na resposta, não 0000000077", "1"},
        {"outro valor", "00197313800000150600000003128557000000007717",
         "00190000090312855700000000077172731380000015060", "valor 0000015060 no código de barras, não 0000015050"},
        {"outro vencimento", "00196313900000150500000003128557000000007717",
         "00190000090312855700000000077172631390000015050", "fator de vencimento 3139 no código de barras, não 3138"},
        {"outro banco", "23794313800000150500000003128557000000007717",
         "23790000090312855700000000077172431380000015050", "código de barras do banco 237, não 001"},
        {"dígito errado", "00192313800000150500000003128557000000007717", linha, "dígito do código de barras 2, não 1"},
        {"linha de outro código", codigo, "00190000090312855700000000077172731380000015060",
         "linha digitável 00190000090312855700000000077172731380000015060 não confere com o código de barras " +
             codigo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        std::string resposta = kBancos[0].resposta;
        resposta.replace(resposta.find(linha), linha.size(), c.linha);
        resposta.replace(resposta.find(codigo), codigo.size(), c.codigo);
        const std::string numero = kBancos[0].nossoNumero;
        resposta.replace(resposta.find(numero), numero.size(), c.numero);
        regra = [resposta](const Requisicao&) { return Resposta{201, resposta, {}}; };
        EXPECT_EQ(
            boleto(10),
            "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: Resposta do banco não confere "
            "com o título: " +
                c.falha);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE ARQUIVO = 'ONLINE'"), "0");
        EXPECT_EQ(valor("SELECT COALESCE(CODBARRAS_INTEGRACAO, '-') || COALESCE(TXID, '-') FROM CONTASRECEBER "
                        "WHERE NROLANCTO = 10"),
                  "--");
    }
    regra = nullptr;
    EXPECT_EQ(unico(boleto(10)).value("CodBarras", ""), codigo) << "retried on the next call";
}

// A reply nested past any bank's depth, or cut in the middle, is a fault naming the bank; the worker
// that read it lives on.
TEST_F(PravikBoletosOnline, ADeepOrCutAnswerIsAFaultAndTheWorkerLivesOn) {
    const auto trabalhador = [this] {
        std::ifstream f("/proc/" + std::to_string(host->pid()) + "/task/" + std::to_string(host->pid()) + "/children");
        std::string pid;
        f >> pid;
        return pid;
    };
    const std::string antes = trabalhador();
    ASSERT_FALSE(antes.empty());
    struct Caso {
        std::string corpo, falha;
    };
    const Caso casos[] = {
        {std::string(100000, '[') + std::string(100000, ']'), "resposta com mais de 64 níveis de aninhamento"},
        {std::string(kBancos[0].resposta).substr(0, 120), "resposta não é JSON"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        const std::string corpo = c.corpo;
        regra = [corpo](const Requisicao&) { return Resposta{201, corpo, {}}; };
        const std::string r = boleto(10);
        EXPECT_EQ(r.rfind("Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: ", 0), 0u) << r;
        EXPECT_NE(r.find("Resposta do banco Banco do Brasil inválida (HTTP 201): " + c.falha), std::string::npos) << r;
        EXPECT_EQ(trabalhador(), antes) << "the same worker answered";
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE ARQUIVO = 'ONLINE'"), "0");
    }
}

// A client the bank could not address or identify is refused before anything reaches any bank,
// naming the bank, the field and the title: no request, no number taken, nothing stored, and once
// the client's record is mended the same receivable registers.
TEST_F(PravikBoletosOnline, APayerTheBankWouldRefuseIsRefusedUnsent) {
    const std::map<int, std::string> nomes = {
        {1, "Banco do Brasil"}, {756, "Sicoob"}, {748, "Sicredi"}, {341, "Banco Itau"}, {33, "Santander"}};
    const std::map<int, std::string> documentos = {
        {10, "001234-01"}, {20, "002345-01"}, {30, "003456-01"}, {50, "005678-01"}, {60, "006789-01"}};
    struct Caso {
        const char* sql;
        const char* falta;  // "" for a payer every bank takes
    };
    const Caso casos[] = {
        {"UPDATE CLIENTES SET CODCIDADE = NULL;", "Cidade do pagador não informada"},
        {"UPDATE CLIENTES SET CODCIDADE = 7, CEP = NULL;", "CEP do pagador não informado"},
        // The number alone is no street.
        {"UPDATE CLIENTES SET CEP = '80000000', ENDERECO = NULL;", "Endereço do pagador não informado"},
        {"UPDATE CLIENTES SET ENDERECO = 'Rua A', CEP = '00000-000';", "CEP do pagador inválido: 00000000"},
        // A check digit the banks refuse, of a CNPJ (81 is right) and of a CPF (25 is right).
        {"UPDATE CLIENTES SET CEP = '80010-000', CNPJ = '11.222.333/0001-82';",
         "CPF/CNPJ do pagador inválido: 11222333000182"},
        {"UPDATE CLIENTES SET CNPJ = '529.982.247-24', PESSOA = 'F';", "CPF/CNPJ do pagador inválido: 52998224724"},
        {"UPDATE CLIENTES SET CNPJ = '11.222.333/0001-81', PESSOA = 'J';", ""},
    };
    const char* kProximos = "SELECT LIST(P, '|') FROM (SELECT PROXNOSSONUMERO P FROM BANCOS ORDER BY CODBANCO)";
    const std::string proximos = valor(kProximos);
    for (const Caso& c : casos) {
        platform::db::executeScript(*observador, c.sql);
        for (const auto& b : kBancos) {
            SCOPED_TRACE(b.nome + ": " + c.sql);
            const std::string lancto = std::to_string(b.lancto);
            if (!*c.falta) {
                EXPECT_EQ(unico(boleto(b.lancto)).value("CodBarras", ""), b.codigo) << "registered once mended";
                continue;
            }
            EXPECT_EQ(boleto(b.lancto), "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: " +
                                            nomes.at(b.nroBanco) + ": " + c.falta + ", título do documento " +
                                            documentos.at(b.lancto));
            EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') FROM CONTASRECEBER WHERE NROLANCTO = " + lancto), "-");
        }
        if (!*c.falta) continue;
        EXPECT_EQ(registros, 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM"), "0");
        EXPECT_EQ(valor(kProximos), proximos) << "no number taken";
    }
    EXPECT_EQ(registros, 5);
}

// What a bank's layout or the account cannot carry is refused before the receivable takes a number:
// a Caixa document number over 11 characters, accounts without their credentials, an Itaú account
// whose digit is not the DAC of its agency and account, whose wallet is not a code or is one whose
// bar code takes the client code the bank gives, a title already due. The answer names the bank, the
// field and the title (the due date names itself); nothing reaches the bank, the receivable has no
// number, the accounts' counters stand, no log row is written. Mended, the same receivable registers.
TEST_F(PravikBoletosOnline, WhatTheBankWouldRefuseIsRefusedBeforeTheNumberIsTaken) {
    contaCaixa();
    struct Caso {
        const char* quebrar;
        const char* consertar;
        int lancto;
        std::string falta;
        std::string codigo;  // the bank's bar code once mended
    };
    const Caso casos[] = {
        {"UPDATE CONTASRECEBER SET NRODOCUMENTO = 1234567890, NROPARC = 100 WHERE NROLANCTO = 80;",
         "UPDATE CONTASRECEBER SET NRODOCUMENTO = 8901, NROPARC = 1 WHERE NROLANCTO = 80;", 80,
         "Caixa Economica Federal: NUMERO_DOCUMENTO \"1234567890-100\" excede 11 caracteres, título do documento "
         "1234567890-100",
         kCodigoCaixa},
        {"UPDATE BANCOS SET CLIENT_ID = NULL WHERE CODBANCO = 1;",
         "UPDATE BANCOS SET CLIENT_ID = 'bb-id' WHERE CODBANCO = 1;", 10,
         "Banco do Brasil: conta sem as credenciais da API de registro de boletos (ClientID), título do documento "
         "001234-01",
         kBancos[0].codigo},
        {"UPDATE BANCOS SET CLIENT_SECRET = ' ' WHERE CODBANCO = 2;",
         "UPDATE BANCOS SET CLIENT_SECRET = 'sicoob-segredo' WHERE CODBANCO = 2;", 20,
         "Sicoob: conta sem as credenciais da API de registro de boletos (ClientSecret), título do documento "
         "002345-01",
         kBancos[1].codigo},
        // Itaú's DAC of agency 1500 and account 05555 is 1 (modulus 10); its wallets are codes of three digits.
        {"UPDATE BANCOS SET DIGNROCONTA = '9' WHERE CODBANCO = 4;",
         "UPDATE BANCOS SET DIGNROCONTA = '1' WHERE CODBANCO = 4;", 50,
         "Banco Itau: dígito '9' da agência 1500 e conta 05555 não é o DAC 1 (id_beneficiario), título do documento "
         "005678-01",
         kBancos[3].codigo},
        // A second Itaú account of the same agency and account, whose wallet was typed as letters.
        {"INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
         " CODCEDENTE, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, TIPO_AMBIENTE)"
         " VALUES (9, 341, 1, 'CR', '1500', '0', '05555', '1', '05555', '77', 400, 1, 'itau-id', 'itau-segredo', 'P');"
         "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,"
         " VALOR, DATAEMISSAO, DATAVENCTO) VALUES (52, 5680, 1, 'A', 9, 1, 100, 150.50, '2026-12-01', '2030-12-31');",
         "UPDATE BANCOS SET CARTEIRA = '109' WHERE CODBANCO = 9;", 52,
         "Banco Itau: carteira 'CR' não é um código de três dígitos (codigo_carteira), título do documento 005680-01",
         kBancos[3].codigo},
        // A third one on wallet 106, whose bar code takes the client code the bank gives the
        // beneficiary, which the account does not hold.
        {"INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, DIGAGENCIA, NROCONTA, DIGNROCONTA,"
         " CODCEDENTE, PROXNOSSONUMERO, POSICOES, MODELO_COMUNICACAO, CLIENT_ID, CLIENT_SECRET, TIPO_AMBIENTE)"
         " VALUES (10, 341, 1, '106', '1500', '0', '05555', '1', '05555', '77', 400, 1, 'itau-id', 'itau-segredo', 'P');"
         "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,"
         " VALOR, DATAEMISSAO, DATAVENCTO) VALUES (53, 5681, 1, 'A', 10, 1, 100, 150.50, '2026-12-01', '2030-12-31');",
         "UPDATE BANCOS SET CARTEIRA = '109' WHERE CODBANCO = 10;", 53,
         "Banco Itau: carteira '106' pede o código do cliente que o banco atribui ao beneficiário, que a conta não tem "
         "(codigo_carteira), título do documento 005681-01",
         kBancos[3].codigo},
        // No bank registers a title already due.
        {"UPDATE CONTASRECEBER SET DATAVENCTO = '2020-01-02' WHERE NROLANCTO = 60;",
         "UPDATE CONTASRECEBER SET DATAVENCTO = '2030-12-31' WHERE NROLANCTO = 60;", 60,
         "vencimento 02/01/2020 anterior à data de hoje", kBancos[4].codigo},
    };
    regra = [](const Requisicao& r) {
        return r.caminho.rfind("/caixa/", 0) == 0 ? CaixaAceita() : Resposta{404, "{}", {}};
    };
    const char* kProximos = "SELECT LIST(P, '|') FROM (SELECT PROXNOSSONUMERO P FROM BANCOS ORDER BY CODBANCO)";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quebrar);
        const std::string lancto = std::to_string(c.lancto);
        platform::db::executeScript(*observador, c.quebrar);
        const std::string proximos = valor(kProximos);
        const int antes = registros;
        EXPECT_EQ(boleto(c.lancto),
                  "Erro processo de ProcessaBoletoConta: Boleto não registrado pelo banco: " + c.falta);
        EXPECT_EQ(registros, antes) << "nothing reaches the bank";
        EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') FROM CONTASRECEBER WHERE NROLANCTO = " + lancto), "-");
        EXPECT_EQ(valor(kProximos), proximos) << "no number taken";
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTASRECEBER_REM WHERE NROLANCTO = " + lancto), "0");

        platform::db::executeScript(*observador, c.consertar);
        if (c.lancto != 80) regra = nullptr;
        EXPECT_EQ(unico(boleto(c.lancto)).value("CodBarras", ""), c.codigo) << "registered once mended";
        EXPECT_EQ(valor("SELECT COUNT(*) || '/' || MAX(ARQUIVO) FROM CONTASRECEBER_REM WHERE NROLANCTO = " + lancto),
                  "1/ONLINE");
    }
}

// An order's slips through ProcessaBoleto and GerarPDFBoleto: a failure carries the operation's label.
TEST_F(PravikBoletosOnline, OrderOperationsLabelTheirFailuresWithTheirName) {
    pedidoFaturado(600, 80, 601, "70");
    for (const char* operacao : {"ProcessaBoleto", "GerarPDFBoleto"})
        EXPECT_EQ(chamar(operacao, {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNroPedido", "80"}, {"pURL", url}}),
                  "Erro processo de " + std::string(operacao) + ": O banco informado não foi Homologado!");
    EXPECT_EQ(boleto(70), "Erro processo de ProcessaBoletoConta: O banco informado não foi Homologado!");
}

}  // namespace
