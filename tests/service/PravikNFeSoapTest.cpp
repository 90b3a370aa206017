// The invoice operations over SOAP: erp-host, the shipped schema on a Firebird server, the stand-in
// SEFAZ over HTTPS with the company's client certificate and the stand-in SMTP server. The stored
// nfeProc is checked against procNFe_v4.00.xsd and by xmlsec1, the DANFE by pdftotext and zxing,
// the mail by Python's e-mail parser.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "PravikSoap.h"
#include "documents/UNFEEletronicaAux.h"
#include "nfe/model/DFeUtil.h"
#include "platform/core/FormatFloat.h"
#include "platform/db/DataSet.h"
#include "platform/mail/Mail.h"
#include "foundation/UDadosDocumentos.h"
#include "foundation/UFuncoesFuso.h"
#include "service/demo/VendasDemo.h"
#include "tests/nfe/ValidadorXSD.h"
#include "tests/nfe_services/RegrasSefaz.h"
#include "tests/nfe_services/SefazTeste.h"
#include "tests/support/Command.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"
#include "tests/support/TempDir.h"

using namespace pravikteste;
using nfetest::TSefazTeste;

namespace {

constexpr const char* kNS = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kCNPJ = "12345678000195";
const std::string kIMEI = "202CB962AC59075B964B07152D234B70";  // MD5 of "123"

std::string Campo(const std::string& texto, const std::string& regex) {
    std::smatch m;
    return std::regex_search(texto, m, std::regex(regex)) ? m[1].str() : std::string();
}

// The authority's clock: the true moment in Brasília time, as SEFAZ writes its receipts.
std::string AgoraSefaz() {
    const auto agora =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - std::chrono::hours(3);
    return platform::formatDateTimeISO(platform::Timestamp{agora.time_since_epoch()}) + "-03:00";
}

// A text as XML content (SEFAZ's texts hold "<>").
std::string EmXml(const std::string& texto) {
    std::string r;
    for (char c : texto) r += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return r;
}

std::string ProtNFe(const std::string& chave, const std::string& digVal, int cStat, const std::string& xMotivo) {
    return "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><chNFe>" + chave +
           "</chNFe><dhRecbto>" + AgoraSefaz() + "</dhRecbto>" +
           (cStat == 100 || cStat == 110 ? "<nProt>135240000000001</nProt><digVal>" + digVal + "</digVal>"
                                         : std::string()) +
           "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + EmXml(xMotivo) + "</xMotivo></infProt></protNFe>";
}

std::string Ret(const std::string& elemento, int cStat, const std::string& xMotivo, const std::string& resto) {
    return "<" + elemento + " versao=\"4.00\" xmlns=\"" + kNS +
           "\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic>" +
           (elemento == "retConsReciNFe" ? "<nRec>351000000000001</nRec>" : "") + "<cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF><dhRecbto>" + AgoraSefaz() + "</dhRecbto>" + resto +
           "</" + elemento + ">";
}

// The authority: it applies the business rules to what it receives (RegrasSefaz) and authorises
// what keeps them, answers queries from what it authorised, and takes cancellations; `modo` turns
// one fault on.
class Autoridade {
public:
    std::string modo;                // "", "215", "108", "lento", "539", "cortada", "naoxml", "outrotipo", "outrachave"
    int statusServico = 107;         // the status service's answer
    int recusaEvento = 0;            // when set, the event service refuses with this status
    bool chaveNaDuplicidade = true;  // a duplicate names the key authorised before (539), else 204
    bool perderEvento = false;       // the next cancellation is registered and its answer never sent
    std::mutex m;
    std::map<std::string, std::string> autorizadas;  // key -> digest
    std::map<std::string, std::string> canceladas;   // key -> the processed event, as queries carry it
    std::string pendente, digestPendente;
    std::map<std::string, std::pair<std::string, std::string>> recibos;  // receipt -> key, digest
    std::map<std::string, nfetest::RecusaSefaz> recusas;                 // receipt -> the rule the note broke
    std::vector<nfetest::RecusaSefaz> recusadas;                         // every rejection answered, in order
    std::atomic<int> lotes{0};
    // Requests whose TLS client certificate was not their company's: a batch's not its issuer's, a
    // receipt query's not its batch's.
    std::vector<std::string> certificadoAlheio;
    std::map<std::string, std::string> certificadoDoRecibo;

    // The same note (issuer, model, series, number) authorised before under another key (539, or
    // 204 when the key is not named); the answer's protocol, empty when the note is new.
    std::string Duplicidade() const {
        for (const auto& [anterior, digest] : autorizadas)
            if (anterior != pendente && anterior.substr(6, 28) == pendente.substr(6, 28))
                return chaveNaDuplicidade ? ProtNFe(pendente, "", 539,
                                                    "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de "
                                                    "Acesso [chNFe:" +
                                                        anterior + "][nRec:351000000000001]")
                                          : ProtNFe(pendente, "", 204, "Rejeicao: Duplicidade de NF-e");
        return {};
    }

    TSefazTeste::Resposta Responder(const TSefazTeste::Requisicao& r) {
        std::lock_guard lock(m);
        const std::string& a = r.contentType;
        auto env = [](const std::string& msg, const char* servico) {
            return TSefazTeste::Resposta{200, TSefazTeste::Envelope(msg, servico), {}};
        };
        if (a.find("NFeStatusServico4/") != std::string::npos)
            return env(Ret("retConsStatServ", statusServico,
                           statusServico == 107 ? "Servico em Operacao" : "Servico Paralisado Momentaneamente",
                           "<tMed>1</tMed>"),
                       "NFeStatusServico4");
        if (a.find("NFeAutorizacao4/") != std::string::npos) {
            const std::string recibo = std::to_string(351000000000000LL + ++lotes);
            pendente = Campo(r.corpo, "Id=\"NFe([0-9]{44})\"");
            digestPendente = Campo(r.corpo, "<DigestValue>([^<]+)</DigestValue>");
            recibos[recibo] = {pendente, digestPendente};
            certificadoDoRecibo[recibo] = r.certificadoCliente;
            if (const std::string emitente = Campo(r.corpo, "<emit><CNPJ>([0-9]{14})</CNPJ>");
                !r.certificadoCliente.ends_with(":" + emitente))
                certificadoAlheio.push_back("batch of " + emitente + " with " + r.certificadoCliente);
            if (modo == "215")
                return env(Ret("retEnviNFe", 215, "Rejeicao: Falha no schema XML", ""), "NFeAutorizacao4");
            if (modo == "108")
                return env(Ret("retEnviNFe", 108, "Servico Paralisado Momentaneamente", ""), "NFeAutorizacao4");
            if (modo == "280")
                return env(Ret("retEnviNFe", 280, "Rejeicao: Certificado Transmissor invalido", ""), "NFeAutorizacao4");
            if (modo == "lento") return {200, "", std::chrono::milliseconds(3000)};
            const bool sincrono = r.corpo.find("<indSinc>1</indSinc>") != std::string::npos;
            const nfetest::TLoteSefaz lote(r.corpo);
            for (const auto& nfe : lote.Notas())
                if (auto recusa =
                        nfetest::AplicarRegrasSefaz(nfetest::TNotaSefaz(nfe, std::chrono::system_clock::now()))) {
                    recusadas.push_back(*recusa);
                    if (sincrono)
                        return env(Ret("retEnviNFe", 104, "Lote processado",
                                       ProtNFe(pendente, "", recusa->cStat, recusa->xMotivo)),
                                   "NFeAutorizacao4");
                    recusas[recibo] = *recusa;
                    break;
                }
            if (sincrono) {
                if (auto d = Duplicidade(); !d.empty())
                    return env(Ret("retEnviNFe", 104, "Lote processado", d), "NFeAutorizacao4");
                autorizadas[pendente] = digestPendente;
                return env(Ret("retEnviNFe", 104, "Lote processado",
                               ProtNFe(pendente, digestPendente, 100, "Autorizado o uso da NF-e")),
                           "NFeAutorizacao4");
            }
            return env(Ret("retEnviNFe", 103, "Lote recebido com sucesso",
                           "<infRec><nRec>" + recibo + "</nRec><tMed>1</tMed></infRec>"),
                       "NFeAutorizacao4");
        }
        if (a.find("NFeRetAutorizacao4/") != std::string::npos) {
            // The batch the receipt names, when several devices send at once.
            const std::string recibo = Campo(r.corpo, "<nRec>([0-9]+)</nRec>");
            if (const auto it = recibos.find(recibo); it != recibos.end())
                std::tie(pendente, digestPendente) = it->second;
            if (certificadoDoRecibo[recibo] != r.certificadoCliente)
                certificadoAlheio.push_back("receipt " + recibo + " with " + r.certificadoCliente);
            if (const auto it = recusas.find(recibo); it != recusas.end())
                return env(Ret("retConsReciNFe", 104, "Lote processado",
                               ProtNFe(pendente, "", it->second.cStat, it->second.xMotivo)),
                           "NFeRetAutorizacao4");
            if (modo == "perdida") {  // authorised, but the answer never arrives whole
                autorizadas[pendente] = digestPendente;
                return {
                    200, TSefazTeste::Envelope(Ret("retConsReciNFe", 104, "Lote processado", "")).substr(0, 120), {}};
            }
            if (modo == "cortada")
                return {
                    200, TSefazTeste::Envelope(Ret("retConsReciNFe", 104, "Lote processado", "")).substr(0, 200), {}};
            if (modo == "naoxml") return {200, "Servico indisponivel", {}};
            if (modo == "outrotipo")  // the answer of another service
                return env(Ret("retConsSitNFe", 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ", ""),
                           "NFeRetAutorizacao4");
            if (modo == "110")  // the use of the note denied
                return env(
                    Ret("retConsReciNFe", 104, "Lote processado",
                        ProtNFe(pendente, digestPendente, 110, "Uso Denegado: Irregularidade fiscal do emitente")),
                    "NFeRetAutorizacao4");
            if (modo == "539")
                return env(Ret("retConsReciNFe", 104, "Lote processado",
                               ProtNFe(pendente, "", 539,
                                       "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:" +
                                           std::string(44, '9') + "]")),
                           "NFeRetAutorizacao4");
            if (modo.empty())
                if (auto d = Duplicidade(); !d.empty())
                    return env(Ret("retConsReciNFe", 104, "Lote processado", d), "NFeRetAutorizacao4");
            const std::string chave =
                modo == "outrachave" ? std::string(pendente).replace(30, 1, pendente[30] == '1' ? "2" : "1") : pendente;
            if (modo.empty()) autorizadas[pendente] = digestPendente;
            return env(Ret("retConsReciNFe", 104, "Lote processado",
                           ProtNFe(chave, digestPendente, 100, "Autorizado o uso da NF-e")),
                       "NFeRetAutorizacao4");
        }
        if (a.find("NFeConsultaProtocolo4/") != std::string::npos) {
            const std::string chave = Campo(r.corpo, "<chNFe>([0-9]{44})</chNFe>");
            std::string corpo;
            if (canceladas.count(chave)) {
                corpo = Ret("retConsSitNFe", 101, "Cancelamento de NF-e homologado",
                            "<chNFe>" + chave + "</chNFe>" + canceladas[chave]);
            } else if (autorizadas.count(chave)) {
                std::string prot = ProtNFe(chave, autorizadas[chave], 100, "Autorizado o uso da NF-e");
                corpo = Ret("retConsSitNFe", 100, "Autorizado o uso da NF-e", "<chNFe>" + chave + "</chNFe>" + prot);
            } else {
                corpo = Ret("retConsSitNFe", 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ",
                            "<chNFe>" + chave + "</chNFe>");
            }
            return env(corpo, "NFeConsultaProtocolo4");
        }
        if (a.find("NFeRecepcaoEvento4/") != std::string::npos) {
            const std::string chave = Campo(r.corpo, "<chNFe>([0-9]{44})</chNFe>");
            const bool repetido = canceladas.count(chave) > 0;
            const int cStat = recusaEvento ? recusaEvento : repetido ? 573 : 135;
            const std::string infEvento =
                "<infEvento><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" +
                std::to_string(cStat) + "</cStat><xMotivo>" +
                (recusaEvento ? "Rejeicao: Prazo de Cancelamento superior ao previsto na Legislacao"
                 : repetido   ? "Rejeicao: Duplicidade de evento"
                              : "Evento registrado e vinculado a NF-e") +
                "</xMotivo><chNFe>" + chave +
                "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado"
                "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" +
                AgoraSefaz() + "</dhRegEvento>" + (repetido || recusaEvento ? "" : "<nProt>135240000000099</nProt>") +
                "</infEvento>";
            if (!recusaEvento && !repetido) {  // the signed event kept as it came
                const auto ini = r.corpo.find("<evento");
                const auto fim = r.corpo.find("</evento>");
                canceladas[chave] = "<procEventoNFe versao=\"1.00\">" + r.corpo.substr(ini, fim + 9 - ini) +
                                    "<retEvento versao=\"1.00\">" + infEvento + "</retEvento></procEventoNFe>";
            }
            if (perderEvento && !recusaEvento && !repetido) {
                perderEvento = false;
                return {0, "", {}};
            }
            return env(
                std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + kNS +
                    "\"><idLote>1</idLote><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
                    "<cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo><retEvento versao=\"1.00\">" +
                    infEvento + "</retEvento></retEnvEvento>",
                "NFeRecepcaoEvento4");
        }
        return {404, "?", {}};
    }
};

class NFeSoap : public PravikSoap {
protected:
    static void SetUpTestSuite() {
        // The stand-in answers a client that gave up waiting; that write must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        if (!certificados_) certificados_ = new nfetest::TCertificadosTeste(kCNPJ);
    }
    static void TearDownTestSuite() {
        delete certificados_;
        certificados_ = nullptr;
    }

    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(certificados_->Erro(), "");
        sefaz = std::make_unique<TSefazTeste>(*certificados_);
        sefaz->Tratar([this](const TSefazTeste::Requisicao& r) { return autoridade.Responder(r); });
        svc = std::make_unique<TSefazTeste>(*certificados_);  // the contingency authority
        svc->Tratar([this](const TSefazTeste::Requisicao& r) { return autoridade.Responder(r); });
        nfes = raiz / "nfes";
        fs::create_directories(nfes / "Schemas" / "NFe");
        for (const auto& e : fs::directory_iterator(std::string(ERP_SHARED_REF) + "/nfe-schemas/PL_009_V4"))
            fs::copy_file(e.path(), nfes / "Schemas" / "NFe" / e.path().filename());
        fs::create_directories(bin / "Relatórios");
        for (const auto& e : fs::directory_iterator(std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates"))
            fs::copy_file(e.path(), bin / "Relatórios" / e.path().filename());
        servicoSefaz(1000 * 10);
        platform::db::executeScript(*observador, Fixture());
    }

    // A server whose clock runs in UTC, as most do.
    std::vector<std::pair<std::string, std::string>> ambienteDoHost() const override { return {{"TZ", "UTC"}}; }

    // The SEFAZ settings of service.ini (read anew by every call): the stand-in for each
    // authority the suite's notes go to, unless `comServidores` is false.
    void servicoSefaz(int timeout, bool comServidores = true) {
        tempoSefaz_ = timeout;
        comServidores_ = comServidores;
        escreverServicoIni();
    }
    std::string configuracaoServico() const override {
        if (!sefaz) return {};
        std::string r = principal_ + "SefazAuthoritiesFile=" + certificados_->AC() +
                        "\nSefazTimeoutMilliseconds=" + std::to_string(tempoSefaz_) + "\n[SefazServers]\n";
        if (comServidores_)
            for (const char* s : {"NFe_SP_P", "NFe_AN_P", "NFCe_SP_P", "NFe_SVRS_P", "NFCe_SVRS_P"})
                r += std::string(s) + "=" + sefaz->Servidor() + "\n";
        if (comServidores_) r += "NFe_SVC-AN_P=" + svc->Servidor() + "\nNFe_SVC-RS_P=" + svc->Servidor() + "\n";
        return r + respTec_;
    }

    // The issuing settings of the company, with its certificate.
    std::string Empresa(int codigo, const std::string& pfx) const {
        return "UPDATE EMPRESAS SET NOME = 'EMPRESA TESTE LTDA', FANTASIA = 'EMPRESA TESTE', IE = '110042490114', "
               "CODCIDADE = 3550308, ENDERECO = 'RUA DAS FLORES', NUMERO = '100', CODBAIRRO = 1, CEP = '01001-000', "
               "FONE = '(11) 3333-4444', ENQUADRAMENTO = 3, TIPOPRODHOMO = 'P', VERSAONFE = '4.00', "
               "CERTIFICADO_ARQ = '" +
               pfx + "', SENHAPIN = '" + Criptografar("E", nfetest::TCertificadosTeste::kSenha, kChave) +
               "', EMAIL = 'nfe@empresa.com.br', "
               "HOSTS_EMNFE = '127.0.0.1', PORTA_EMNFE = '" +
               std::to_string(smtp.port()) +
               "', "
               "EMAIL_EMNFE = 'nfe@empresa.com.br', SEGSSL_EMNFE = 'F', SEGTSL_EMNFE = 'F', IDCSC = '1', "
               "CSC = 'CSC-DE-TESTE-0001' WHERE CODEMPRESA = " +
               std::to_string(codigo) + ";";
    }

    std::string Fixture() const {
        return "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (3550308, 'SAO PAULO', 'SP');"
               "INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (1, 'CENTRO');"
               "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Banco de dados - Documentos');" +
               Empresa(1, certificados_->PFX()) +
               "INSERT INTO CLIENTES (CODCLIENTE, NOME, FANTASIA, CNPJ, IE, PESSOA, CODCIDADE, ENDERECO, NUMERO, CODBAIRRO, "
               "CEP, FONE1, EMAIL, EMAIL_NFE) VALUES (10, 'CLIENTE DESTINATARIO SA', 'CLIENTE', '11.222.333/0001-81', "
               "'110042490114', 'J', 3550308, 'AV PAULISTA', '1000', 1, '01310-100', '1155556666', 'geral@cliente.com.br', "
               "'nfe@cliente.com.br');"
               "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('5.102', 'VENDA DE MERCADORIA');"
               "INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (1, '10063021');"
               "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODCLASSFISCAL) VALUES (1, 'ARROZ BRANCO TIPO 1 5KG', 'PC', 1);"
               "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'BOLETO BANCARIO');"
               "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (1, 1001);"
               "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (2, 501);" +
               Venda(500, 100, "E", 1) + Venda(600, 200, "F", 2);
    }

    static std::string Venda(int venda, int pedido, const char* tipo, int serie) {
        const std::string v = std::to_string(venda);
        return "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE, CODVENDEDOR, CODNATOPER, NROSERIE, TIPODOC, TIPONOTA, "
               "SITUACAO, VALPRODS, VALTOTAL, BASEICMS, VALICMS, DATA, FRETEPORCONTA, CODPORTADOR, DADOS_NFCE) VALUES (" +
               v + ", 1, 10, 1, '5.102', " + std::to_string(serie) + ", '" + tipo +
               "', 'S', 'N', 100, 100, 100, 18, CURRENT_DATE, 9, 1, 'T');"
               "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, DESCRICAO, QTDE, UN, PRECO, VALTOTAL, SITTRIB, "
               "BASEICMS, PERCICMS, VALICMS, CODNATOPER, CODCLASSFISCAL) VALUES (" +
               v +
               ", 1, 1, 'ARROZ BRANCO TIPO 1 5KG', 10, 'PC', 10, 100, '000', 100, 18, 18, '5.102', 1);"
               "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, "
               "DATAVENCTO, DATAEMISSAO, SITUACAO) VALUES (" +
               v + ", " + v +
               ", 1, 10, 1, 1, 100, CURRENT_DATE + 30, CURRENT_DATE, 'A');"
               "INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, NROVENDA, SITUACAO, RENDIMENTO, CODPORTADOR) VALUES (" +
               std::to_string(pedido) + ", 1, " + v + ", 2, 1, 1);";
    }

    std::string Chamar(const std::string& op, const std::string& numero, const char* nomeNumero = "pNroPedido") {
        return chamar(op, {{"pUsuario", "1"}, {"pSenha", kIMEI}, {nomeNumero, numero}, {"pURL", url}});
    }

    // The answer to `op` on order 100 called while another connection has inserted the company's
    // counter row `linha` and not committed it; the row is committed long past the moment the call
    // reaches its counter, well within its wait for a held row.
    std::string ChamadaComContadorDeOutra(const std::string& op, const std::string& linha) {
        platform::db::Transaction outra(*observador);
        outra.start();
        platform::db::Query feito(*observador, outra);
        feito.setSql("INSERT INTO PROX_LOTE_NFE " + linha);
        feito.execute();
        std::string resposta;
        std::thread aparelho([&] {
            try {
                testsupport::HttpClient proprio;
                resposta = chamarPor(proprio, op,
                                     {{"pUsuario", "1"}, {"pSenha", kIMEI}, {"pNroPedido", "100"}, {"pURL", url}});
            } catch (const std::exception& e) { resposta = e.what(); }
        });
        std::this_thread::sleep_for(std::chrono::seconds(3));
        outra.commit();
        aparelho.join();
        return resposta;
    }

    // A column of the sale, read anew.
    std::string Venda(int venda, const std::string& coluna) {
        platform::db::Transaction t(*observador);
        t.start();
        platform::db::Query q(*observador, t);
        q.setSql("select " + coluna + " C from VENDAS where NROVENDA = :N");
        q.set("N", venda);
        q.open();
        return q.eof() ? "(sem venda)" : q.field("C").asString();
    }
    int Lotes() const { return autoridade.lotes.load(); }
    // Order 100 issued by a device of its own while the stand-in holds the first receipt query
    // (a bounded wait) until `durante` has run; gives the device's answer.
    std::string EmitirComReciboSegurado(const std::function<void()>& durante) {
        std::mutex m;
        std::condition_variable cv;
        bool segurada = false, solta = false;
        sefaz->Tratar([&](const TSefazTeste::Requisicao& r) {
            if (r.contentType.find("NFeRetAutorizacao4/") != std::string::npos) {
                std::unique_lock lock(m);
                if (!segurada) {
                    segurada = true;
                    cv.notify_all();
                    cv.wait_for(lock, std::chrono::seconds(25), [&] { return solta; });
                }
            }
            return autoridade.Responder(r);
        });
        std::string resposta;
        std::thread aparelho([&] {
            try {
                testsupport::HttpClient proprio;
                resposta = chamarPor(proprio, "ProcessarNFE",
                                     {{"pUsuario", "1"}, {"pSenha", kIMEI}, {"pNroPedido", "100"}, {"pURL", url}});
            } catch (const std::exception& e) { resposta = e.what(); }
        });
        {
            std::unique_lock lock(m);
            EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(25), [&] { return segurada; }));
        }
        durante();
        {
            std::lock_guard lock(m);
            solta = true;
        }
        cv.notify_all();
        aparelho.join();
        sefaz->Tratar([this](const TSefazTeste::Requisicao& r) { return autoridade.Responder(r); });
        return resposta;
    }

    // The sale issued offline by the component (no operation asks it yet): signed and kept in the
    // batch folder, left in "T" for its transmission.
    void EmitirOffline(int venda) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::DataSet qry(*observador, tr, "QryNFE");
        documents::TNFEEletronicaAux nfe(*observador, tr, &qry, false, 1, nfes.string(), "", false, "", "",
                                         {kChave, bin.string(), {}, {}});
        nfe.SetCodEmpresa(1);
        nfe.AbrirTabela("", venda);
        const platform::Timestamp agora = quenzo::TFusoHorario().Now();
        nfe.VUZIEnviarNotas(platform::dateOf(agora), agora, false, false, url, agora, false, true, false, false, false);
        tr.commit();
    }

    // A sale of its own issued with `sql` applied ("{V}" is its number): the stored nfeProc, checked
    // against the schema.
    std::string EmitirCaso(int venda, int pedido, const std::string& sql) {
        platform::db::executeScript(
            *observador,
            Venda(venda, pedido, "E", 1) + std::regex_replace(sql, std::regex("\\{V\\}"), std::to_string(venda)));
        const std::string r = Chamar("ProcessarNFE", std::to_string(pedido));
        EXPECT_EQ(r, "RETURN I");
        if (r != "RETURN I") return {};
        const std::string xml =
            testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(venda, "CHAVEACESSO") + "-nfe.xml"));
        EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
        return xml;
    }

    static nfetest::TCertificadosTeste* certificados_;
    testsupport::SmtpStandIn smtp;
    Autoridade autoridade;
    std::unique_ptr<TSefazTeste> sefaz, svc;
    fs::path nfes;
    int tempoSefaz_ = 10000;
    bool comServidores_ = true;
    std::string respTec_;    // a [ResponsavelTecnico] section of service.ini
    std::string principal_;  // more lines of service.ini's main section
};

nfetest::TCertificadosTeste* NFeSoap::certificados_ = nullptr;

std::string TextoPdf(const fs::path& pdf) {
    const auto r = testsupport::runCommand({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The bar codes of the PDF's first page, rasterised by pdftoppm and read by zxing.
std::vector<std::string> CodigosPdf(const fs::path& pdf, ZXing::BarcodeFormat formato) {
    testsupport::TempDir dir("pagina");
    const auto r = testsupport::runCommand(
        {"pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", pdf.string(), (dir.path() / "p").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string pgm;
    for (const auto& e : fs::directory_iterator(dir.path())) pgm = testsupport::lerArquivo(e.path());
    std::istringstream in(pgm);
    std::string magica;
    int largura = 0, altura = 0, maximo = 0;
    in >> magica >> largura >> altura >> maximo;
    in.get();
    const std::string pixels = pgm.substr(static_cast<std::size_t>(in.tellg()));
    std::vector<std::string> lidos;
    if (magica != "P5" || pixels.size() < static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura))
        return lidos;
    ZXing::ImageView view(reinterpret_cast<const std::uint8_t*>(pixels.data()), largura, altura,
                          ZXing::ImageFormat::Lum);
    for (const auto& b : ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(formato).setTryHarder(true)))
        if (b.isValid()) lidos.push_back(b.text());
    return lidos;
}

// The key as the DANFE prints it: groups of four digits.
std::string ChaveEmGrupos(const std::string& chave) {
    std::string r;
    for (std::size_t i = 0; i < chave.size(); i += 4) r += (i ? " " : "") + chave.substr(i, 4);
    return r;
}

}  // namespace

TEST_F(NFeSoap, PedidoFaturadoViraNFeAutorizadaGuardadaEVerificavel) {
    platform::db::executeScript(*observador,
                                "INSERT INTO CLI_EQUIPAMENTOS (CODEQUIPAMENTO, CODCLIENTE, NROVENDA) "
                                "VALUES (1, 10, 500);"
                                "INSERT INTO CLI_EQUIPAMENTOS (CODEQUIPAMENTO, CODCLIENTE, NROVENDA) "
                                "VALUES (2, 10, 600);");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    // The equipment of the sale carries the note's number; another sale's does not.
    EXPECT_EQ(valorObservado("select NRODOCUMENTO from CLI_EQUIPAMENTOS where CODEQUIPAMENTO = 1"), "1001");
    EXPECT_EQ(valorObservado("select NRODOCUMENTO from CLI_EQUIPAMENTOS where CODEQUIPAMENTO = 2"), "");
    const std::string chave = Venda(500, "CHAVEACESSO");
    ASSERT_EQ(chave.size(), 44u) << chave;
    EXPECT_EQ(chave.substr(6, 14), kCNPJ);
    EXPECT_EQ(chave.substr(20, 2), "55");
    EXPECT_EQ(Venda(500, "SITUACAO"), "I");
    EXPECT_EQ(Venda(500, "COD_STATUS_NFE"), "100");
    EXPECT_EQ(Venda(500, "NROPROTOCOLO_NFE"), "135240000000001");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    EXPECT_EQ(Venda(500, "NRORECIBO_NFE"), "351000000000001");
    EXPECT_EQ(Lotes(), 1);

    const fs::path arquivo = nfes / "NFes Autorizadas" / (chave + "-nfe.xml");
    ASSERT_TRUE(fs::exists(arquivo));
    const std::string xml = testsupport::lerArquivo(arquivo);
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    const auto r = testsupport::runCommand(
        {"xmlsec1", "--verify", "--id-attr:Id", "infNFe", "--trusted-pem", certificados_->AC(), arquivo.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;

    // The document store holds the same authorised document.
    quenzo::TDadosDocumentos docs;
    docs.CriarBanco(*observador);
    EXPECT_EQ(docs.AbrirXML(chave), xml);

    // Issued already: the answer at once, nothing sent again.
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Lotes(), 1);
    // The automatic mail reached the customer's invoice address.
    const auto mails = smtp.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"nfe@cliente.com.br"});
}

TEST_F(NFeSoap, DanfeEmailCancelamentoEImpressosDaNotaAutorizada) {
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string chave = Venda(500, "CHAVEACESSO");
    smtp.waitFor(1);

    // DANFE: the key and the protocol in its text, the key in its bar code.
    ASSERT_EQ(Chamar("GerarPDFNFE", "100"), "RETURN 1");
    const fs::path pdf = nfes / "Tmp Lotes" / (chave + "-nfe.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string texto = TextoPdf(pdf);
    EXPECT_NE(texto.find(ChaveEmGrupos(chave)), std::string::npos) << texto;
    EXPECT_NE(texto.find("135240000000001"), std::string::npos) << texto;
    EXPECT_EQ(CodigosPdf(pdf, ZXing::BarcodeFormat::Code128), std::vector<std::string>{chave});

    // E-mail at once: one message to the invoice address with the XML and the PDF.
    ASSERT_EQ(Chamar("EnviarEmailNFE", "500", "pNroVenda"), "RETURN 1");
    const auto mails = smtp.waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[1].recipients, std::vector<std::string>{"nfe@cliente.com.br"});
    const auto mime = testsupport::lerMime(mails[1].data);
    EXPECT_EQ(mime["subject"], "EMPRESA TESTE Arquivo XML referente a NFE 001001 série 001");
    std::vector<std::string> anexos;
    for (const auto& parte : mime["parts"])
        if (parte["filename"].is_string() && !parte["filename"].get<std::string>().empty())
            anexos.push_back(parte["filename"]);
    EXPECT_EQ(anexos, (std::vector<std::string>{chave + "-nfe.xml", chave + "-nfe.pdf"}));
    EXPECT_NE(mime.dump().find("Chave de Identifica"), std::string::npos);

    // The prints of the order: the authorised XML and its key.
    const std::string impressos =
        chamar("GerarImpressosNotaFiscal",
               {{"pUsuario", "1"}, {"pSenha", kIMEI}, {"pCodEmpresa", "1"}, {"pNroPedido", "100"}, {"pURL", url}});
    ASSERT_TRUE(impressos.starts_with("RETURN ")) << impressos;
    const auto json = nlohmann::json::parse(impressos.substr(7));
    ASSERT_TRUE(json.contains("impressao")) << impressos;
    EXPECT_EQ(json["impressao"]["chave"], chave);
    EXPECT_EQ(json["impressao"]["xml"], testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml")));

    // Cancellation by event: the processed event kept, the sale cancelled; once more answers 1 at once.
    ASSERT_EQ(Chamar("CancelarNFE", "100"), "RETURN 1");
    EXPECT_EQ(Venda(500, "SITUACAO"), "C");
    EXPECT_EQ(Venda(500, "NROPROTOCOLOCANC_NFE"), "135240000000099");
    const fs::path evento = nfes / "NFes Autorizadas" / (chave + "-can.xml");
    ASSERT_TRUE(fs::exists(evento));
    EXPECT_EQ(nfetest::TValidadorXSD("procEventoCancNFe_v1.00.xsd").Erros(testsupport::lerArquivo(evento)), "");
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER_CANCEL"), "0");  // the history is the profile's
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER where NROVENDA = 500"), "0") << "out of collection";
    const auto antes = sefaz->Requisicoes().size();
    EXPECT_EQ(Chamar("CancelarNFE", "100"), "RETURN 1");
    EXPECT_EQ(sefaz->Requisicoes().size(), antes);
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "O Pedido foi cancelado");  // the order went with its sale
}

// An invoice folder configured with a closing backslash: the prints read the authorised note and draw its
// DANFE from where the issue stored them, not from a folder of their own spelling.
// With the host's threads for outside calls all taken, issuing and mailing the note are the host's
// busy answer: nothing reaches SEFAZ or the mail server, and the calls sent again issue the note
// with the number it was given and mail it.
TEST_F(NFeSoap, ParteExternaCheiaDaARespostaDeOcupadoEOPedidoSegue) {
    const auto ocupado = [this](const std::string& op, const std::string& numero, const char* nome) {
        auto presas = ocuparParteExterna();
        const auto r = chamarHttp(op, {{"pUsuario", "1"}, {"pSenha", kIMEI}, {nome, numero}, {"pURL", url}});
        for (auto& p : presas) p.get();
        return foraDoOcupado(r);
    };
    EXPECT_EQ(ocupado("ProcessarNFE", "100", "pNroPedido"), "");
    EXPECT_EQ(Lotes(), 0);
    EXPECT_TRUE(sefaz->Requisicoes().empty());
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    ASSERT_EQ(smtp.waitFor(1).size(), 1u);  // the automatic mail

    EXPECT_EQ(ocupado("EnviarEmailNFE", "500", "pNroVenda"), "");
    EXPECT_EQ(smtp.mails().size(), 1u);
    ASSERT_EQ(Chamar("EnviarEmailNFE", "500", "pNroVenda"), "RETURN 1");
    EXPECT_EQ(smtp.waitFor(2).size(), 2u);
}

TEST_F(NFeSoap, ImpressosAchamANotaDaPastaComBarraInvertidaNoFim) {
    const std::string notas = (raiz / "barra").string() + "\\";
    const fs::path esquemas = fs::path(notas + "Schemas") / "NFe";
    fs::create_directories(esquemas);
    for (const auto& e : fs::directory_iterator(nfes / "Schemas" / "NFe"))
        fs::copy_file(e.path(), esquemas / e.path().filename());
    config("loja1", "local banco dados=" + servidor->databaseName(banco) + "\nlocal nfes=" + notas +
                        "\nsenha banco dados=" + Criptografar("E", servidor->sysdbaPassword(), kChave));
    platform::db::executeScript(*observador, "DELETE FROM MODULOS_INSTALACAO;");  // the file, not the store

    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string chave = Venda(500, "CHAVEACESSO");
    const fs::path autorizada = notas + "NFes Autorizadas/" + chave + "-nfe.xml";
    ASSERT_TRUE(fs::exists(autorizada));
    const fs::path pdf = notas + "Tmp Lotes/" + chave + "-nfe.pdf";
    smtp.waitFor(1);  // the automatic mail drew one already
    fs::remove(pdf);

    const std::string impressos =
        chamar("GerarImpressosNotaFiscal",
               {{"pUsuario", "1"}, {"pSenha", kIMEI}, {"pCodEmpresa", "1"}, {"pNroPedido", "100"}, {"pURL", url}});
    ASSERT_TRUE(impressos.starts_with("RETURN ")) << impressos;
    const auto json = nlohmann::json::parse(impressos.substr(7));
    EXPECT_EQ(json["impressao"]["chave"], chave);
    EXPECT_EQ(json["impressao"].value("xml", ""), testsupport::lerArquivo(autorizada));
    EXPECT_TRUE(fs::exists(pdf));
}

// SEFAZ refusals and faults: each leaves the sale in its state with its message and nothing
// authorised; the resend once the authority works completes the invoice with the same number.
TEST_F(NFeSoap, RecusasEFalhasDaSefazEReenvioComOMesmoNumero) {
    servicoSefaz(1500);
    struct Caso {
        std::string modo, situacao, status, falha;
    };
    const Caso casos[] = {
        {"539", "R", "539", "Erro ao gerar NFE:\r\r539-Rejeicao: Duplicidade de NF-e"},
        {"215", "R", "215", "Erro ao gerar NFE:\r\r215-Rejeicao: Falha no schema XML"},
        {"280", "R", "280", "Erro ao gerar NFE:\r\r280-Rejeicao: Certificado Transmissor invalido"},
        {"108", "E", "108", "Erro ao gerar NFE:\r\r108-Servico Paralisado Momentaneamente"},
        {"lento", "E", "", ""},
        {"cortada", "E", "", ""},
        {"naoxml", "E", "", ""},
        {"outrotipo", "E", "", "Resposta do webservice NFeRetAutorizacao4 não é retConsReciNFe: veio retConsSitNFe"},
        {"outrachave", "E", "", "Nota(s) não confirmadas"},
        {"perdida", "E", "", ""},
    };
    int venda = 700, pedido = 300, numero = 1001;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        platform::db::executeScript(*observador, Venda(venda, pedido, "E", 1));
        autoridade.modo = c.modo;
        const std::string falha = Chamar("ProcessarNFE", std::to_string(pedido));
        EXPECT_FALSE(falha.starts_with("RETURN")) << falha;
        if (!c.falha.empty()) { EXPECT_NE(falha.find(c.falha), std::string::npos) << falha; }
        EXPECT_EQ(Venda(venda, "SITUACAO"), c.situacao);
        if (!c.status.empty()) { EXPECT_EQ(Venda(venda, "COD_STATUS_NFE"), c.status); }
        EXPECT_EQ(Venda(venda, "NROPROTOCOLO_NFE"), "");
        EXPECT_EQ(Venda(venda, "NRODOCUMENTO"), std::to_string(numero));
        EXPECT_FALSE(fs::exists(nfes / "NFes Autorizadas" / (Venda(venda, "CHAVEACESSO") + "-nfe.xml")));

        const std::string chaveEnviada = Venda(venda, "CHAVEACESSO");
        const int lotesAntes = Lotes();
        autoridade.modo.clear();
        if (c.modo == "lento") std::this_thread::sleep_for(std::chrono::seconds(2));  // the slow answer goes by first
        EXPECT_EQ(Chamar("ProcessarNFE", std::to_string(pedido)), "RETURN I");
        EXPECT_EQ(Venda(venda, "SITUACAO"), "I");
        EXPECT_EQ(Venda(venda, "COD_STATUS_NFE"), "100");
        EXPECT_EQ(Venda(venda, "NRODOCUMENTO"), std::to_string(numero));
        // An authorised note whose answer was lost is found by the query, not sent again.
        if (c.modo == "perdida") {
            EXPECT_EQ(Venda(venda, "CHAVEACESSO"), chaveEnviada);
            EXPECT_EQ(Lotes(), lotesAntes);  // no batch for the resend
        }
        ++venda, ++pedido, ++numero;
    }
    // One number per sale: the counter moved once for each.
    platform::db::Transaction t(*observador);
    t.start();
    platform::db::Query q(*observador, t);
    q.setSql("select NRONF from PROXNRONF where NROSERIE = 1");
    q.open();
    EXPECT_EQ(q.field("NRONF").asInt(), numero);
}

// A denied note is recorded on the sale and mailed to nobody.
TEST_F(NFeSoap, NotaDenegadaNaoVaiPorEmail) {
    autoridade.modo = "110";
    Chamar("ProcessarNFE", "100");
    EXPECT_EQ(Venda(500, "COD_STATUS_NFE"), "110");
    EXPECT_NE(Venda(500, "SITUACAO"), "I");
    EXPECT_EQ(smtp.waitFor(1, std::chrono::seconds(3)).size(), 0u);  // a mail goes in the background
}

// A denied note undoes its sale: the receivables leave collection, kept in the history with the
// installation's profile.
TEST_F(NFeSoap, NotaDenegadaTiraOsRecebiveisDaCobranca) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilHistoricoCancelamentoReceber', 1);");
    autoridade.modo = "110";
    Chamar("ProcessarNFE", "100");
    EXPECT_EQ(Venda(500, "SITUACAO"), "G");
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER where NROVENDA = 500"), "0");
    EXPECT_EQ(valorObservado("select list(NROLANCTO || ' ' || VALOR) from CONTASRECEBER_CANCEL where NROVENDA = 500"),
              "500 100.0000");
}

// The sale is never touched when the call cannot even start: bad orders and certificates.
TEST_F(NFeSoap, EntradasRuinsDeixamAVendaComoEstava) {
    EXPECT_EQ(Chamar("ProcessarNFE", "999"), "Nro Venda do pedido 999 não encontrado.");
    const struct {
        std::string sql, falha;
    } casos[] = {
        {"UPDATE EMPRESAS SET CERTIFICADO_ARQ = NULL", "Certificado digital da empresa não informado"},
        {"UPDATE EMPRESAS SET CERTIFICADO_ARQ = '/nao/existe.pfx'",
         "Arquivo do certificado digital não encontrado: /nao/existe.pfx"},
        {"UPDATE EMPRESAS SET SENHAPIN = '" + Criptografar("E", "errada", kChave) + "'",
         "Erro ao Carregar Certificado: arquivo PFX inválido ou senha incorreta"},
        {"UPDATE VENDAS SET CODEMPRESA = 7 WHERE NROVENDA = 500", "Selecione as notas fiscais a gerar!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        platform::db::executeScript(
            *observador, "UPDATE EMPRESAS SET CERTIFICADO_ARQ = '" + certificados_->PFX() + "', SENHAPIN = '" +
                             Criptografar("E", nfetest::TCertificadosTeste::kSenha, kChave) +
                             "'; UPDATE VENDAS SET CODEMPRESA = 1 WHERE NROVENDA = 500;" + c.sql + ";");
        EXPECT_EQ(Chamar("ProcessarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "SITUACAO"), "N");
        EXPECT_EQ(Venda(500, "CHAVEACESSO"), "");
        EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
    }
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// Without SEFAZ servers the send fails naming the service; the sale waits in "sent" and the next
// call, with the servers back, asks SEFAZ and then issues it.
TEST_F(NFeSoap, SemServidorDaSefazAFalhaNomeiaOServico) {
    // A servers section left in the invoice folder's system.ini is no setting of ours.
    std::ofstream(nfes / "system.ini") << "[SEFAZ Servidores]\nNFe_SP_P=" << sefaz->Servidor() << "\n";
    servicoSefaz(10000, false);
    const std::string falha = Chamar("ProcessarNFE", "100");
    EXPECT_EQ(falha, "Servidor do serviço NfeAutorizacao não configurado para a sessão \"NFe_SP_P\"");
    EXPECT_EQ(Venda(500, "SITUACAO"), "E");
    servicoSefaz(10000);
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
}

// NFC-e: sent synchronously, its DANFE carries the QR code of the consumer's consultation.
TEST_F(NFeSoap, NFCeAutorizadaComQRCodeNoDanfe) {
    ASSERT_EQ(Chamar("ProcessarNFE", "200"), "RETURN I");
    const std::string chave = Venda(600, "CHAVEACESSO");
    EXPECT_EQ(chave.substr(20, 2), "65");
    EXPECT_EQ(Venda(600, "NRODOCUMENTO"), "501");
    const auto reqs = sefaz->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);  // synchronous: no receipt query
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    // The addresses SP publishes for production, while its web services are the stand-in's.
    EXPECT_EQ(Campo(xml, "<qrCode>(https?://[^?]*)\\?p=" + chave + "\\|"), "https://www.nfce.fazenda.sp.gov.br/qrcode")
        << xml;
    EXPECT_EQ(Campo(xml, "<urlChave>([^<]*)</urlChave>"), "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    ASSERT_EQ(Chamar("GerarPDFNFE", "200"), "RETURN 1");
    const auto qr = CodigosPdf(nfes / "Tmp Lotes" / (chave + "-nfe.pdf"), ZXing::BarcodeFormat::QRCode);
    ASSERT_EQ(qr.size(), 1u);
    EXPECT_TRUE(qr[0].starts_with("https://www.nfce.fazenda.sp.gov.br/qrcode?p=" + chave)) << qr[0];
}

// Two devices asking for one sale's invoice at once: it is sent once and numbered once.
TEST_F(NFeSoap, DoisAparelhosAoMesmoTempoEnviamUmaVez) {
    std::vector<std::string> respostas(2);
    std::vector<std::thread> aparelhos;
    for (int i = 0; i < 2; ++i)
        aparelhos.emplace_back([&, i] {
            testsupport::HttpClient proprio;
            const std::string corpo =
                "<ns:ProcessarNFE xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>" + kIMEI +
                "</pSenha><pNroPedido>100</pNroPedido><pURL>" + url + "</pURL></ns:ProcessarNFE>";
            const auto r = proprio.post(
                host->url("/loja1/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
                {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNFE\""});
            respostas[static_cast<std::size_t>(i)] = r.body;
        });
    for (auto& a : aparelhos) a.join();
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Venda(500, "SITUACAO"), "I");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    int autorizadas = 0;
    for (const auto& r : respostas)
        autorizadas += r.find("<return") != std::string::npos && r.find(">I<") != std::string::npos;
    EXPECT_GE(autorizadas, 1) << respostas[0] << respostas[1];
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Lotes(), 1);
}

// A device's issue waits for SEFAZ's answer on the batch it sent (the sale is saved as sent by
// then); another device asks for the same order meanwhile. It gets the busy answer and sends
// nothing, and the first issue records the note it sent.
TEST_F(NFeSoap, OutroAparelhoEnquantoASefazProcessaOLote) {
    std::string segundo;
    const std::string primeiro = EmitirComReciboSegurado([&] {
        EXPECT_EQ(Venda(500, "SITUACAO"), "E");
        segundo = Chamar("ProcessarNFE", "100");
    });
    EXPECT_EQ(segundo, "Emissão NFE: Processo ocupado, tente novamente!");
    EXPECT_EQ(primeiro, "RETURN I");
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Venda(500, "SITUACAO"), "I");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Lotes(), 1);
}

// SEFAZ authorises the note while another writer holds the sale's row: the device gets the busy
// answer, and its next call finds the authorisation at SEFAZ and records it without sending again.
TEST_F(NFeSoap, AutorizadaComAVendaPresaPorOutro) {
    platform::db::Transaction outro(*observador);
    const std::string primeiro = EmitirComReciboSegurado([&] {
        outro.start();
        platform::db::Query trava(*observador, outro);
        trava.setSql("select NROVENDA from VENDAS where NROVENDA = 500 with lock");
        trava.open();
    });
    outro.rollback();
    EXPECT_EQ(primeiro, "Emissão NFE: Processo ocupado, tente novamente!");
    EXPECT_EQ(Venda(500, "SITUACAO"), "E");
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    EXPECT_EQ(Venda(500, "NROPROTOCOLO_NFE"), "135240000000001");
}

// Twenty devices issuing invoices of one company at once, on busy slots that are given up on
// quickly: every answer is the invoice or the operation's busy message, never the database's own
// text; sent again, every sale ends issued with a number of its own.
TEST_F(NFeSoap, VinteAparelhosDeUmaEmpresaAoMesmoTempo) {
    principal_ = "BusySlotWaitMilliseconds=20\n";
    escreverServicoIni();
    constexpr int kAparelhos = 20;
    std::string vendas;
    for (int i = 0; i < kAparelhos; ++i) vendas += Venda(700 + i, 300 + i, "E", 1);
    platform::db::executeScript(*observador, vendas);
    const std::string ocupado = "Emissão NFE: Processo ocupado, tente novamente!";
    std::vector<int> pendentes(kAparelhos);
    for (int i = 0; i < kAparelhos; ++i) pendentes[static_cast<std::size_t>(i)] = i;
    std::set<std::string> outras;
    int ocupados = 0;
    for (int rodada = 0; rodada < 30 && !pendentes.empty(); ++rodada) {
        std::vector<std::string> respostas(pendentes.size());
        {
            std::vector<std::jthread> aparelhos;
            for (std::size_t k = 0; k < pendentes.size(); ++k)
                aparelhos.emplace_back([&, k] {
                    try {
                        testsupport::HttpClient proprio;
                        proprio.setTimeoutMilliseconds(120000);  // a loaded machine
                        respostas[k] = chamarPor(proprio, "ProcessarNFE",
                                                 {{"pUsuario", "1"},
                                                  {"pSenha", kIMEI},
                                                  {"pNroPedido", std::to_string(300 + pendentes[k])},
                                                  {"pURL", url}});
                    } catch (const std::exception& e) { respostas[k] = e.what(); }
                });
        }
        std::vector<int> resto;
        for (std::size_t k = 0; k < pendentes.size(); ++k) {
            if (respostas[k] == "RETURN I") continue;
            resto.push_back(pendentes[k]);
            if (respostas[k] == ocupado) ++ocupados;
            else outras.insert(respostas[k]);
        }
        pendentes = resto;
    }
    EXPECT_TRUE(outras.empty()) << *outras.begin();
    EXPECT_TRUE(pendentes.empty()) << pendentes.size() << " sales left";
    std::set<std::string> numeros;
    for (int i = 0; i < kAparelhos; ++i) {
        EXPECT_EQ(Venda(700 + i, "SITUACAO"), "I") << 700 + i;
        numeros.insert(Venda(700 + i, "NRODOCUMENTO"));
    }
    EXPECT_EQ(numeros.size(), static_cast<std::size_t>(kAparelhos));
    EXPECT_EQ(Lotes(), kAparelhos);
    EXPECT_GT(ocupados, 0) << "three slots for twenty devices";
}

// The host keeps its TLS connections to SEFAZ between calls: the issues of one company go on one
// connection made with its certificate, another company's never on it, and every request carries the
// certificate of the company whose note it is.
TEST_F(NFeSoap, EmissoesDeCadaEmpresaNaConexaoDoSeuCertificado) {
    platform::db::executeScript(
        *observador, Empresa(2, certificados_->PFXDeOutraEmpresa("45997418000153")) +
                         "UPDATE EMPRESAS SET CNPJ = '45.997.418/0001-53', SITUACAO = 'A' WHERE CODEMPRESA = 2;" +
                         Venda(510, 110, "E", 1) + Venda(520, 120, "E", 1) + Venda(530, 130, "E", 1) +
                         "UPDATE VENDAS SET CODEMPRESA = 2 WHERE NROVENDA IN (520, 530);"
                         "UPDATE PEDIDOS SET CODEMPRESA = 2 WHERE NROPEDIDO IN (120, 130);"
                         "UPDATE CONTASRECEBER SET CODEMPRESA = 2 WHERE NROVENDA IN (520, 530);");
    for (const char* pedido : {"100", "120", "110", "130"})
        EXPECT_EQ(Chamar("ProcessarNFE", pedido), "RETURN I") << pedido;
    EXPECT_EQ(Lotes(), 4);
    EXPECT_EQ(autoridade.certificadoAlheio, std::vector<std::string>{});
    std::map<std::string, std::set<int>> conexoes;  // by the client certificate
    std::set<int> todas;
    for (const auto& r : sefaz->Requisicoes()) {
        conexoes[r.certificadoCliente].insert(r.conexao);
        todas.insert(r.conexao);
    }
    ASSERT_EQ(conexoes.size(), 2u);
    for (const auto& [certificado, dele] : conexoes) EXPECT_EQ(dele.size(), 1u) << certificado;
    EXPECT_EQ(todas.size(), 2u) << "a connection carried both companies";
}

// SEFAZ closes a connection left idle past its time-out: the next issue goes on a new one (resuming
// the TLS session) without a failed exchange or a batch sent twice.
TEST_F(NFeSoap, ConexaoFechadaPelaSefazNaoFalhaAProximaEmissao) {
    sefaz->FecharOciosasApos(std::chrono::milliseconds(300));
    platform::db::executeScript(*observador, Venda(510, 110, "E", 1));
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const int primeira = sefaz->Requisicoes().back().conexao;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(Chamar("ProcessarNFE", "110"), "RETURN I");
    EXPECT_EQ(Lotes(), 2);
    const auto reqs = sefaz->Requisicoes();
    EXPECT_NE(reqs.back().conexao, primeira);
    EXPECT_TRUE(reqs.back().sessaoRetomada);
}

// The road from the device's order: billed by ProcessarNotaV2 on the shipped schema, then issued;
// the authorised document carries the billed items and total.
TEST_F(NFeSoap, PedidoFaturadoPeloServicoEEmitido) {
    for (int p = 2; p <= 6; ++p)
        platform::db::executeScript(*observador,
                                    "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO, CODCLASSFISCAL) VALUES (" +
                                        std::to_string(p) + ", 'P', 'P', 1);");
    demo::CompletarDiaDeVendas(*observador);
    platform::db::executeScript(*observador,
                                "UPDATE CLIENTES SET ENDERECO = 'RUA DO COMERCIO', NUMERO = '10', "
                                "CODBAIRRO = 1, CEP = '01002-000' WHERE CODCLIENTE = 1;");
    const std::string faturado = Chamar("ProcessarNotaV2", "1");
    ASSERT_TRUE(faturado.starts_with("RETURN ")) << faturado;
    const int venda = std::stoi(faturado.substr(7));
    ASSERT_EQ(Chamar("ProcessarNFE", "1"), "RETURN I");
    EXPECT_EQ(Venda(venda, "COD_STATUS_NFE"), "100");
    const std::string chave = Venda(venda, "CHAVEACESSO");
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    std::size_t itens = 0;
    for (auto p = xml.find("<det nItem="); p != std::string::npos; p = xml.find("<det nItem=", p + 1)) ++itens;
    platform::db::Transaction t(*observador);
    t.start();
    platform::db::Query q(*observador, t);
    q.setSql(
        "select count(*) N, max(V.VALTOTAL) T from VENDAS_PRODS P join VENDAS V on V.NROVENDA = P.NROVENDA "
        "where P.NROVENDA = :V");
    q.set("V", venda);
    q.open();
    EXPECT_EQ(itens, static_cast<std::size_t>(q.field("N").asInt()));
    EXPECT_EQ(Campo(xml, "<vNF>([0-9.]+)</vNF>"), platform::formatFloat("0.00", q.field("T").asDouble(), '.', '\0'));
}

// The send-attempt throttle: past the installation's limit the sale waits the configured time.
TEST_F(NFeSoap, VendaAlemDasTentativasEsperaOTempoConfigurado) {
    platform::db::executeScript(*observador,
                                "INSERT INTO CONFIG (NROEMPRESA, NROTENTATIVAS, TEMPOTENTATIVAS) "
                                "VALUES (1, 1, '00:10:00');");
    autoridade.modo = "215";
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "Erro ao gerar NFE:\r\r215-Rejeicao: Falha no schema XML");
    const std::string bloqueada = Chamar("ProcessarNFE", "100");
    EXPECT_TRUE(
        bloqueada.starts_with("[AVISO] A venda Nº 500 excedeu o Nº de tentativas permitidas (1), poderá emitir "
                              "esta venda novamente dia "))
        << bloqueada;
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), bloqueada);  // the same end of the block
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Venda(500, "SITUACAO"), "R");
}

// The note's other parties and references: documents it refers to, the pickup and delivery
// places, the readers of its XML and the technical responsible; a reference missing its date or
// with an unknown printer model stops the issue before the sale is numbered.
TEST_F(NFeSoap, ReferenciasLocaisLeitoresEResponsavelTecnico) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO ESTADOS (UF, NOME) VALUES ('SP', 'SAO PAULO');"
        "UPDATE EMPRESAS SET ENDERECORETIRADA = 'RUA DO DEPOSITO', NUMERORETIRADA = '55A', BAIRRORETIRADA = 'BRAS', "
        "CODCIDADERETIRADA = 3550308, CEPRETIRADA = '03001-000', CNPJCONT = '98.765.432/0001-98', "
        "CPFSIGNT = '123.456.789-09', ENV_INFRESPTEC = 'T' WHERE CODEMPRESA = 1;"
        "INSERT INTO CNPJ_XML (CODEMPRESA, CNPJ) VALUES (1, '11.222.333/0001-81');"
        "UPDATE CLIENTES SET ENDERECOENTREGA = 'RUA DA ENTREGA', NUMEROENT = '7', COMPLEMENTOENTREGA = 'GALPAO 2', "
        "BAIRROENTREGA = 'MOOCA', CODCIDADEENTREGA = 3550308, CEPENTREGA = '03102000' WHERE CODCLIENTE = 10;");
    const std::string nfe = "35240311222333000181550010000001231000001235";
    const std::string cte = "35240311222333000181570010000000451000000459";
    const std::string refs =
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CHAVEDOCELETRONICO) VALUES (500, 1, 1, '" + nfe +
        "');"
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CHAVEDOCELETRONICO) VALUES (500, 2, 2, '" +
        cte +
        "');"
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CODCLIENTE, MODELO, NROSERIE, NRODOCUMENTO, DTEMISSAONF) "
        "VALUES (500, 3, 3, 10, 1, 2, 123, '2024-03-05');"
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CODCLIENTE, MODELO, NROSERIE, NRODOCUMENTO, DTEMISSAONF) "
        "VALUES (500, 4, 4, 10, 4, 1, 77, '2023-11-20');"
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, ECFMODELO, ECFNRO, ECFCOO) VALUES (500, 5, 5, '2D', '001', '000123');"
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CHAVEDOCELETRONICO) VALUES (500, 6, 0, '" +
        nfe + "');";

    // References that cannot be written: the note is never numbered nor sent.
    const struct {
        std::string referencia, falha;
    } ruins[] = {
        {"INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CODCLIENTE, MODELO, NROSERIE, NRODOCUMENTO) "
         "VALUES (500, 9, 3, 10, 1, 1, 5)",
         "[AVISO] Falta informar a data emissao da nf referenciada!"},
        {"INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CODCLIENTE, MODELO, NROSERIE, NRODOCUMENTO) "
         "VALUES (500, 9, 4, 10, 4, 1, 5)",
         "[AVISO] Falta informar a data emissao da nf de produtor referenciada!"},
        {"INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, ECFMODELO, ECFNRO, ECFCOO) VALUES (500, 9, 5, '2A', '001', '1')",
         "[AVISO] Modelo ECF da nota fiscal referenciada incorreto!"},
    };
    for (const auto& c : ruins) {
        SCOPED_TRACE(c.falha);
        platform::db::executeScript(*observador, "DELETE FROM VENDAS_NFREF;" + c.referencia + ";");
        EXPECT_EQ(Chamar("ProcessarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "SITUACAO"), "N");
        EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
    }
    // The technical responsible is the installation's to name; without it the note is not made.
    platform::db::executeScript(*observador, "DELETE FROM VENDAS_NFREF;");
    EXPECT_EQ(Chamar("ProcessarNFE", "100"),
              "Responsável técnico não configurado (CNPJ, Contato, Email e Fone da "
              "seção [ResponsavelTecnico] de service.ini)");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
    EXPECT_EQ(Lotes(), 0);
    respTec_ =
        "[ResponsavelTecnico]\nCNPJ=45.997.418/0001-53\nContato=Suporte do Sistema\nEmail=suporte@sistema.example\n"
        "Fone=(11) 4004-0000\n";
    escreverServicoIni();

    platform::db::executeScript(*observador, "DELETE FROM VENDAS_NFREF;" + refs);
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string xml =
        testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(500, "CHAVEACESSO") + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    for (
        const std::string& trecho : {
            "<NFref><refNFe>" + nfe + "</refNFe></NFref><NFref><refCTe>" + cte + "</refCTe></NFref>",
            std::string("<NFref><refNF><cUF>35</cUF><AAMM>2403</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod>"
                        "<serie>2</serie><nNF>123</nNF></refNF></NFref>"),
            std::string("<NFref><refNFP><cUF>35</cUF><AAMM>2311</AAMM><CNPJ>11222333000181</CNPJ><IE>110042490114</IE>"
                        "<mod>04</mod><serie>1</serie><nNF>77</nNF></refNFP></NFref>"),
            std::string("<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref></ide>"),
            std::string("<retirada><CNPJ>") + kCNPJ +
                "</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><xLgr>RUA DO DEPOSITO</xLgr><nro>55</nro><xBairro>BRAS</xBairro>"
                "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>03001000</CEP><cPais>1058</cPais>"
                "<xPais>BRASIL</xPais><fone>1133334444</fone><email>nfe@empresa.com.br</email><IE>110042490114</IE></retirada>",
            std::string(
                "<entrega><CNPJ>11222333000181</CNPJ><xNome>CLIENTE DESTINATARIO SA</xNome><xLgr>RUA DA ENTREGA</xLgr>"
                "<nro>7</nro><xCpl>GALPAO 2</xCpl><xBairro>MOOCA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
                "<UF>SP</UF><CEP>03102000</CEP>"),
            std::string("<autXML><CNPJ>98765432000198</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML>"
                        "<autXML><CNPJ>11222333000181</CNPJ></autXML><det "),
            std::string("<infRespTec><CNPJ>45997418000153</CNPJ><xContato>Suporte do Sistema</xContato>"
                        "<email>suporte@sistema.example</email><fone>1140040000</fone></infRespTec>"),
        })
        EXPECT_NE(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
}

// An imported fuel item that left with two lots: fuel group, import declaration with its
// addition and import tax, one traceability entry per lot; the import tax reaches the totals.
TEST_F(NFeSoap, ItemDeCombustivelImportadoComLotes) {
    platform::db::executeScript(
        *observador,
        "UPDATE EMPRESAS SET RASTREABILIDADE_DANFE = 'T' WHERE CODEMPRESA = 1;"
        "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (3304557, 'RIO DE JANEIRO', 'RJ');"
        "INSERT INTO ESTADOS (UF, NOME) VALUES ('RJ', 'RIO DE JANEIRO');"
        "INSERT INTO FORNECEDORES (CODFORNEC, CODCIDADE) VALUES (1, 3304557);"
        "INSERT INTO TIPOOPERACAO (CODTIPO) VALUES (1);"
        "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODTIPO, EMITEDUPL) VALUES ('2.652', 'COMPRA DE COMBUSTIVEL', 1, 'T');"
        "INSERT INTO COMPRAS (NROCOMPRA, CODFORNEC, CODNATOPER) VALUES (1, 1, '2.652');"
        "INSERT INTO COMPRAS_PRODS (NROCOMPRA, NROITEM, CODPRODUTO) VALUES (1, 1, 1);"
        "UPDATE VENDAS_PRODS SET SITTRIB = '261', CODANP = '320102001', DESCANP = 'GASOLINA C COMUM', UFCONS = 'SP', QTEMP = 9.8765, "
        "QBCPROD = 10, VALIQPROD = 0.1, VCIDE = 1, NRODOC_IMPORT = '2412345678', DATAREGIS_DI = '2024-02-10', "
        "LOCAL_DESEMB = 'PORTO DE SANTOS', UF_DESEMB = 'SP', DATA_DESEMB_ADU = '2024-02-12', CODEXPORTADOR = 'EXP-77', "
        "NRO_ADICAO = 1, NRO_SEQ_ADICAO = 3, CODFABRICANTE = 'FAB-9', VALDESCONTO_ADICAO = 1.5, "
        "BASE_II = 80, VALDESPESAS_ADU = 2.5, VALIMP_IMPORT = 12.34, VAL_IOF = 0.56 WHERE NROVENDA = 500;"
        "INSERT INTO LOTES (NROLOTE, LOTE, DATA_FABRICACAO, DATA_VALIDADE) VALUES (1, 'L2401', '2024-01-05', '2025-01-05');"
        "INSERT INTO LOTES (NROLOTE, LOTE, DATA_FABRICACAO, DATA_VALIDADE) VALUES (2, 'L2402', '2024-02-01', '2025-02-01');"
        "INSERT INTO LOTES_MOV (NROVENDA, NROITEM_VENDA, NROLOTE, QTDE, TIPO, CODPRODUTO) VALUES (500, 1, 1, 6, 'S', 1);"
        "INSERT INTO LOTES_MOV (NROVENDA, NROITEM_VENDA, NROLOTE, QTDE, TIPO, CODPRODUTO) VALUES (500, 1, 2, 4, 'S', 1);");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string xml =
        testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(500, "CHAVEACESSO") + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    for (const std::string& trecho : {
             std::string("<DI><nDI>2412345678</nDI><dDI>2024-02-10</dDI><xLocDesemb>PORTO DE SANTOS</xLocDesemb>"
                         "<UFDesemb>SP</UFDesemb><dDesemb>2024-02-12</dDesemb><tpViaTransp>1</tpViaTransp>"
                         "<vAFRMM>0.00</vAFRMM><tpIntermedio>1</tpIntermedio><CNPJ>") +
                 kCNPJ +
                 "</CNPJ><cExportador>EXP-77</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>3</nSeqAdic>"
                 "<cFabricante>FAB-9</cFabricante><vDescDI>1.50</vDescDI></adi></DI>",
             std::string(
                 "<rastro><nLote>L2401</nLote><qLote>6.000</qLote><dFab>2024-01-05</dFab><dVal>2025-01-05</dVal>"
                 "</rastro><rastro><nLote>L2402</nLote><qLote>4.000</qLote>"),
             std::string("<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP><qTemp>9.8765</qTemp>"
                         "<UFCons>SP</UFCons><CIDE><qBCProd>10.0000</qBCProd><vAliqProd>0.1000</vAliqProd>"
                         "<vCIDE>1.00</vCIDE></CIDE><origComb><indImport>1</indImport><cUFOrig>33</cUFOrig>"
                         "<pOrig>100.0000</pOrig></origComb></comb>"),
             std::string("<II><vBC>80.00</vBC><vDespAdu>2.50</vDespAdu><vII>12.34</vII><vIOF>0.56</vIOF></II>"),
             std::string("<vII>12.34</vII>"),
         })
        EXPECT_NE(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
}

// The installation's choices for the items, each added to the previous ones and issued on a
// sale of its own: the customer's name for the product, the internal code, an item kept out of
// the total.
TEST_F(NFeSoap, OpcoesDaInstalacaoNosItens) {
    const struct {
        std::string sql, trecho;
    } casos[] = {
        {"INSERT INTO CLIENTES_DESCRICAOPRODS (CODCLIENTE, CODPRODUTO, DESCRICAO) VALUES (10, 1, 'ARROZ DO CLIENTE')",
         "<cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>ARROZ DO CLIENTE</xProd>"},
        {"UPDATE PRODUTOS SET CODINTERNO = 'ARZ-5' WHERE CODPRODUTO = 1;"
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Exibir cód interno DANFE')",
         "<cProd>ARZ-5</cProd>"},
        {"UPDATE NATOPERACAO SET BASEPRODS = 'F' WHERE CODNATOPER = '5.102'",
         "<vProd>100.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>PC</uTrib><qTrib>10.0000</qTrib>"
         "<vUnTrib>10.0000000000</vUnTrib><indTot>1</indTot>"},
        {"INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Separar Produtos na NF')", "<indTot>0</indTot>"},
    };
    int venda = 800, pedido = 400;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        platform::db::executeScript(*observador, Venda(venda, pedido, "E", 1) + c.sql + ";");
        ASSERT_EQ(Chamar("ProcessarNFE", std::to_string(pedido)), "RETURN I");
        const std::string xml =
            testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(venda, "CHAVEACESSO") + "-nfe.xml"));
        EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
        EXPECT_NE(xml.find(c.trecho), std::string::npos) << xml;
        ++venda, ++pedido;
    }
}

// The note's texts for the tax authority and the taxpayer, from the installation's options and
// profiles, the sale, its order and manifest; the observation fields; a fiscal text over 2000
// characters stops the issue before the sale is numbered.
TEST_F(NFeSoap, TextosAdicionaisDaNota) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilObsFone2', 1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilObsCodigoCliente', 1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilObsPortadorCpl', 1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilAbatimentoParcela', 1);"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('DANFE - Vendedor nas Observações Adicionais');"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('DANFE - Portador nas Observações Adicionais');"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Lotes de Carga');"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('DANFE - Descontos nos Dados Adicionais');"
        "UPDATE EMPRESAS SET LICENCA_MEDICAMENTO = 'LIC-123', ABAT_ICMS_PISCOFINS = 'T', NROPROCESSO = '5001234-56', "
        "DATAPROCESSO = '2023-06-01' WHERE CODEMPRESA = 1;"
        "UPDATE CLIENTES SET FONE2 = '11 98888-7777' WHERE CODCLIENTE = 10;"
        "INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO) VALUES (1, '30 DIAS');"
        "INSERT INTO TRANSPORTADORAS (CODTRANSP, NOME) VALUES (7, 'TRANSP REDESPACHO');"
        // the remittance note of the manifest the sale was sold against
        "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('5.904', 'REMESSA PARA VENDA FORA');"
        "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, SITUACAO, NRODOCUMENTO, DATAEMISSAONF) "
        "VALUES (900, 1, '5.904', 'I', 3001, '2024-03-01');"
        "UPDATE VENDAS SET NROMANIFESTO = 3001, CODCPAGTO = 1, CODTRANSP_REDESP = 7, OBSADICIONAIS = 'ENTREGAR CEDO', "
        "OC = 'OC-991', COMPRADOR = 'JOAO', VALDESCONTO = 5, VALFCP = 2 WHERE NROVENDA = 500;"
        "UPDATE VENDAS_PRODS SET VALDESCONTO_TOT = 5, PERCCREDSN = 2.5, VALICMSCREDSN = 2.5, BASEFCP = 100, PERCFCP = 2, "
        "VALFCP = 2, PERCPIS = 1.65 WHERE NROVENDA = 500;"
        "UPDATE CONTASRECEBER SET VALDESCONTOABAT = 1.5 WHERE NROVENDA = 500;"
        "UPDATE PEDIDOS SET NROLOTECARGA = 77 WHERE NROPEDIDO = 100;"
        "INSERT INTO ROMANEIO_DST (NROROMANEIO) VALUES (5);"
        "INSERT INTO ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO, LOCALIZACAO) VALUES (5, 100, 'DOCA 3');"
        "INSERT INTO PEDIDOS_INDENIZ (NROINDENIZ, NROPEDIDO) VALUES (1, 100);"
        "INSERT INTO PEDIDOS_INDENIZ_PRODS (NROINDENIZ, CODPRODUTO, QTDE, PRECO) VALUES (1, 1, 2, 1.5);"
        "INSERT INTO VENDAS_OBSNFE (NROOBS, NROVENDA, TIPO, CAMPO, TEXTO) VALUES (1, 500, 'C', 'Pedido', 'P-100');"
        "INSERT INTO VENDAS_OBSNFE (NROOBS, NROVENDA, TIPO, CAMPO, TEXTO) VALUES (2, 500, 'F', 'Processo', '123');");

    // Over 2000 characters: refused before numbering, nothing sent.
    platform::db::executeScript(
        *observador, "UPDATE VENDAS SET OBSADICIONAIS = '" + std::string(1990, 'X') + "' WHERE NROVENDA = 500;");
    EXPECT_EQ(Chamar("ProcessarNFE", "100"),
              "[AVISO] Observação adicional maior que 2000 caracteres permitidos na nota 500");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
    EXPECT_EQ(Lotes(), 0);

    platform::db::executeScript(*observador, "UPDATE VENDAS SET OBSADICIONAIS = 'ENTREGAR CEDO' WHERE NROVENDA = 500;");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string xml =
        testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(500, "CHAVEACESSO") + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    // Line breaks travel as ";", accents are dropped by the writer.
    EXPECT_EQ(Campo(xml, "<infAdFisco>([^<]*)</infAdFisco>"),
              "Vendedor: 1 - Vendedor Um;;Nota Fiscal ref. a nota fiscal eletronica de remessa nro 3001 de 01/03/2024;"
              "Portador: BOLETO BANCARIO - 30 DIAS ENTREGAR CEDO Lote de Carga: 77;Nro do Romaneio: 5;"
              "Cliente Fantasia: 10 - CLIENTE;Fone 2: 11 98888-7777;Trib aprox R$: 0,00 Federal Fonte: IBPT;"
              "Nro Licenca LIC-123;PERMITE O APROVEITAMENTO DO CREDITO DE ICMS NO VALOR DE R$ 2,50; CORRESPONDENTE A "
              "ALIQUOTA DE 2,5% NOS TERMOS DO ART. 23 LC 123;Localizacao: DOCA 3;Desconto Comercial: 2,00;"
              "Desconto Indenizacao: 3,00;(FCP):Adicional de aliquota - Fundo Estadual de Combate a Pobreza e as "
              "Desigualdades Sociais (FECP) - 2,00 Base R$ 100,00 Perc.(2%)");
    EXPECT_EQ(
        Campo(xml, "<infCpl>([^<]*)</infCpl>"),
        "CODIGO CLIENTE: 10; REDESPACHO: TRANSP REDESPACHO; OC: OC-991; Comprador: JOAO;Nro Pedido: 100;"
        "Portador BOLETO BANCARIO;[*ATAK*][*PARC*][*DET NPARC=&quot;001&quot;*]&quot;Valor_abatimento=1,50&quot;"
        "[*#DET*][*#PARC*][*#ATAK*];Exclusao do ICMS na Base de Calculo do PIS e COFINS. Valor Excluido: R$ 18,00 "
        "conforme Processo/Mand. Seg Nro 5001234-56 de 01/06/2023");
    EXPECT_NE(xml.find("<obsCont xCampo=\"Pedido\"><xTexto>P-100</xTexto></obsCont>"
                       "<obsFisco xCampo=\"Processo\"><xTexto>123</xTexto></obsFisco>"),
              std::string::npos)
        << xml;
}

// The item options and profiles of the installation, each case on a sale of its own ("{V}" is its
// number) with its switches undone after it: GTIN and taxable unit by conversion factor, the
// customer's order in the item text, minimum price, import-content sheet and Simples credit texts,
// serial numbers, auxiliary quantity, hazardous goods, fuel whose ST was withheld before.
TEST_F(NFeSoap, OpcoesEPerfisNosItens) {
    platform::db::executeScript(*observador, "INSERT INTO CONFIG (NROEMPRESA, IMP_INFADPROD) VALUES (1, 'F');");
    auto modulo = [](const std::string& m) { return "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('" + m + "');"; };
    auto perfil = [](const std::string& p) {
        return "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('" + p + "', 1);";
    };
    const std::string desfazer =
        "DELETE FROM MODULOS_INSTALACAO WHERE MODULO <> 'Banco de dados - Documentos';DELETE FROM PERFIS_INSTALACAO;"
        "UPDATE CONFIG SET IMP_INFADPROD = 'F';";
    const struct {
        std::string sql;
        std::vector<std::string> trechos, ausentes;
    } casos[] = {
        {modulo("Faturamentos - Enviar Ref. Fabricante na NFE") + modulo("Conversão de Unidade - Fator de Conversão") +
             "UPDATE PRODUTOS SET CODBARRASFAB = '789123' WHERE CODPRODUTO = 1;"
             "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1, 'PC', 1, '7891000315507');"
             "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (1, 'KG', 0.2, '17891000315504');"
             "UPDATE VENDAS_PRODS SET UN_TRIB = 'KG', QTDE_TRIB = 50 WHERE NROVENDA = {V};",
         {"<cEAN>7891000315507</cEAN>",
          "<cEANTrib>17891000315504</cEANTrib><uTrib>KG</uTrib><qTrib>50.0000</qTrib>"
          "<vUnTrib>2.0000000000</vUnTrib>"},
         {}},
        {modulo("Faturamentos - Enviar Ref. Fabricante na NFE") +
             "UPDATE PRODUTOS SET CODBARRASFAB = '789123' WHERE CODPRODUTO = 1;",
         {"<cEAN>SEM GTIN</cEAN>", "<cEANTrib>SEM GTIN</cEANTrib><uTrib>PC</uTrib>"},
         {}},
        {perfil("PerfilPedidoClienteItem") +
             "UPDATE VENDAS SET OC = 'OC-1', COMPRADOR = 'ANA' WHERE NROVENDA = {V};"
             "UPDATE VENDAS_PRODS SET OC_CLIENTE = 'OC-77', NROPED_CLIENTE = 'PED-5' WHERE NROVENDA = {V};",
         {"<infAdProd>OC:OC-77 PED-5</infAdProd>"},
         {"OC: OC-1", "Comprador"}},
        // The customer's purchase order and its item: the order's own item number when none is given.
        {"INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, NROITEM_VEN, QTDE) VALUES ({V}, 3, {V}, 1, 10);"
         "UPDATE VENDAS_PRODS SET NROPED_NFE = 'PC-4471' WHERE NROVENDA = {V};",
         {"<xPed>PC-4471</xPed><nItemPed>3</nItemPed>"},
         {}},
        // Discounts: the item's billed discount, else the sale's percentage with its rounding on the item.
        {"UPDATE VENDAS SET VALDESCONTO = 0 WHERE NROVENDA = {V};"
         "UPDATE VENDAS_PRODS SET VALDESCONTO_TOT = 7.5 WHERE NROVENDA = {V};",
         {"<vDesc>7.50</vDesc><indTot>1</indTot>", "<vDesc>7.50</vDesc><vII>"},
         {}},
        {"UPDATE VENDAS SET PERCDESCONTO = 3.333, VALDESCONTO = 3.34 WHERE NROVENDA = {V};",
         {"<vDesc>3.34</vDesc><indTot>1</indTot>", "<vDesc>3.34</vDesc><vII>"},
         {}},
        // The poverty fund of the item and the ICMS shared with the consumer's state.
        {"UPDATE VENDAS_PRODS SET BASEFCP = 100, PERCFCP = 2, VALFCP = 2, BASEICMS_UFDEST = 100, BASEFCPUFDEST = 100, "
         "PERCFCP_UFDEST = 2, PERCICMS_UFDEST = 18, PERCICMS_INTER = 12, PERCICMS_INTERPART = 100, VALFCP_UFDEST = 2, "
         "VALICMS_UFDEST = 6 WHERE NROVENDA = {V};",
         {"<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00>",
          "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
          "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
          "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
         {}},
        // The item's own IPI code and framing when the company requires them; its tax-benefit code.
        {"UPDATE EMPRESAS SET OBRIGARIPI = 'T', ENV_CBENEF = 'T' WHERE CODEMPRESA = 1;"
         "UPDATE VENDAS_PRODS SET CSTIPI = '52', ENQ_IPI = '301', COD_BENEF_FISCAL = 'SP010101' WHERE NROVENDA = {V};",
         {"<cBenef>SP010101</cBenef>", "<IPI><cEnq>301</cEnq><IPINT><CST>52</CST></IPINT></IPI>"},
         {}},
        // A return of goods: the IPI handed back in its own group, in the totals and in the fiscal text.
        {"INSERT INTO TIPOOPERACAO (CODTIPO, ENV_VALIPIDEVOL) VALUES (5, 'T');"
         "UPDATE NATOPERACAO SET CODTIPO = 5 WHERE CODNATOPER = '5.102';"
         "UPDATE VENDAS SET VALIPI = 5, VALIPI_DEVOL = 5 WHERE NROVENDA = {V};"
         "UPDATE VENDAS_PRODS SET VALIPI_DEVOL = 5, PERCIPI_DEVOL = 100 WHERE NROVENDA = {V};",
         {"</imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol>",
          "<vIPIDevol>5.00</vIPIDevol><vPIS>", "Valor total do IPI Devolucoes R$5,00"},
         {}},
        // The stock name of the unit sold; the sale's own unit as the commercial unit with the profile.
        {perfil("PerfilUnidadeOriginal") + "INSERT INTO UNIDADES (UN, UNID_INV) VALUES ('PC', 'UN');",
         {"<uCom>PC</uCom>", "<uTrib>UN</uTrib>"},
         {}},
        {modulo("Produtos - Preço Mínimo") +
             "UPDATE VENDAS_PRODS SET PRECO = 9, PRECO_S_DESC = 10, VALTOTAL = 90, VALDESCONTO = 10 WHERE NROVENDA = {V};",
         {"<vUnCom>10.0000000000</vUnCom><vProd>100.00</vProd>", "<vDesc>10.00</vDesc><indTot>1</indTot>",
          "<vDesc>10.00</vDesc><vII>"},
         {}},
        {"UPDATE EMPRESAS SET EXIB_MENS_CREDSN = 'T' WHERE CODEMPRESA = 1;"
         "UPDATE CONFIG SET IMP_INFADPROD = 'T';"
         "INSERT INTO IMP_INFADPROD (NRO, CAMPO, SITUACAO, TAG) VALUES (1, 'Base FCP', 'T', '<vBCFCP>');"
         "INSERT INTO IMP_INFADPROD (NRO, CAMPO, SITUACAO, TAG) VALUES (2, 'Valor FCP', 'T', '<vFCP>');"
         "UPDATE VENDAS_PRODS SET PERCCREDSN = 1.25, VALICMSCREDSN = 1.25, BASEFCP = 100, VALFCP = 2, "
         "NROFICHA = 'B01F70AF-10BF-4B1F-848C-65FF57F616FE' WHERE NROVENDA = {V};",
         {"<nFCI>B01F70AF-10BF-4B1F-848C-65FF57F616FE</nFCI>",
          "<infAdProd>Base FCP:100,00 Valor FCP:2,00 ;CREDITO SN: 1,25% - R$ 1,25;FCI N . "
          "B01F70AF-10BF-4B1F-848C-65FF57F616FE, Resolucao do Senado Federal 13/2012.</infAdProd>"},
         {}},
        {perfil("PerfilSerieNaDescricao") +
             "INSERT INTO VENDAS_SERIES (NROVENDA, NROITEM, NROSERIE) VALUES ({V}, 1, 'SN-02');"
             "INSERT INTO VENDAS_SERIES (NROVENDA, NROITEM, NROSERIE) VALUES ({V}, 1, 'SN-01');",
         {"<xProd>ARROZ BRANCO TIPO 1 5KG L: SN-01, SN-02</xProd>"},
         {"<infAdProd>"}},
        {perfil("PerfilSeriesInfAdProd") +
             "INSERT INTO VENDAS_SERIES (NROVENDA, NROITEM, NROSERIE) VALUES ({V}, 1, 'SN-01');"
             "UPDATE VENDAS_PRODS SET DESC_ADIC = 'COR AZUL', OBS_PRODUTO = 'GARANTIA 1 ANO' WHERE NROVENDA = {V};",
         {"<xProd>ARROZ BRANCO TIPO 1 5KG</xProd>", "<infAdProd>SN-01;COR AZUL;GARANTIA 1 ANO</infAdProd>"},
         {}},
        {modulo("Pedidos - Informar Quantidade Auxiliar") +
             "UPDATE VENDAS_PRODS SET QTDEAUX = 2.5, DESC_ADIC = 'NAO IMPRESSO' WHERE NROVENDA = {V};",
         {"<infAdProd>[*DT_PRD*]Qtde_Aux=2,5</infAdProd>"},
         {}},
        {modulo("Produtos - Emergência") +
             "INSERT INTO PROD_EMERGENCIA (CODPRODUTO, NROONU, NROCLASSE, NOME_APROP, GRUPO_EMB) "
             "VALUES (1, 1203, '3', 'GASOLINA', 'II');",
         {"<xProd>ONU: 1203, GASOLINA, 3, II</xProd>", "<infAdProd>ARROZ BRANCO TIPO 1 5KG</infAdProd>"},
         {}},
        {"UPDATE VENDAS_PRODS SET SITTRIB = '060', CODANP = '320102001', DESCANP = 'GASOLINA C COMUM', UFCONS = 'SP', "
         "BASEICMS = 0, PERCICMS = 0, VALICMS = 0, BASESTRET = 100, VALICMSSTRET = 12, PERCST_RET = 12, "
         "VALICMSSUBSTITUTO = 5 WHERE NROVENDA = {V};",
         {"<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>12.0000</pST>"
          "<vICMSSubstituto>5.00</vICMSSubstituto><vICMSSTRet>12.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
          "<vICMSSTDest>0.00</vICMSSTDest></ICMSST>"},
         {}},
        {"UPDATE VENDAS_PRODS SET SITTRIB = '041', CODANP = '320102001', DESCANP = 'GASOLINA C COMUM', UFCONS = 'SP', "
         "BASEICMS = 0, PERCICMS = 0, VALICMS = 0, BASESTRET = 80, VALICMSSTRET = 9.6 WHERE NROVENDA = {V};",
         {"<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>80.00</vBCSTRet>"},
         {}},
        // A per-unit label of the items' tax details, asked by the company (read with its settings).
        {"UPDATE CONFIG SET IMP_INFADPROD = 'T';UPDATE EMPRESAS SET DESTACAR_BASESTRET_UNIT = 'T' WHERE CODEMPRESA = 1;"
         "INSERT INTO IMP_INFADPROD (NRO, CAMPO, SITUACAO, TAG) VALUES (10, 'Base ST Ret', 'T', '<vBCSTRet>');"
         "UPDATE VENDAS_PRODS SET BASESTRET = 100 WHERE NROVENDA = {V};",
         {"<infAdProd>Base ST Ret Unit:100,00"},
         {}},
        {"UPDATE CONFIG SET IMP_INFADPROD = 'T';UPDATE EMPRESAS SET DESTACAR_BASESTRET_UNIT = null WHERE CODEMPRESA = 1;"
         "UPDATE VENDAS_PRODS SET BASESTRET = 100 WHERE NROVENDA = {V};",
         {"<infAdProd>Base ST Ret:100,00"},
         {"Unit:"}},
    };
    int venda = 800, pedido = 400;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        const std::string xml = EmitirCaso(venda, pedido, c.sql);
        for (const auto& t : c.trechos) EXPECT_NE(xml.find(t), std::string::npos) << t << "\n" << xml;
        for (const auto& t : c.ausentes) EXPECT_EQ(xml.find(t), std::string::npos) << t << "\n" << xml;
        platform::db::executeScript(*observador,
                                    desfazer +
                                        "DELETE FROM PRODUTOS_UNCONV;DELETE FROM PROD_EMERGENCIA;DELETE FROM UNIDADES;"
                                        "UPDATE EMPRESAS SET OBRIGARIPI = null, ENV_CBENEF = null;"
                                        "UPDATE NATOPERACAO SET CODTIPO = null;"
                                        "UPDATE PRODUTOS SET CODBARRASFAB = null;");
        ++venda, ++pedido;
    }
}

// The assembly options, each on a sale of its own with its switches undone after it: the
// marketplace by the nature or the customer, the export's places, the TIPI exception, a sale from
// a load manifest (outside the establishment, its remittance note referred), card data from the
// terminal or the bearer, instalments before their rebate, bank charges, instalments scaled to
// the sale, a purchase return that pays nothing, billing only for a sale with yield.
TEST_F(NFeSoap, OpcoesDaMontagemDaNota) {
    platform::db::executeScript(*observador, "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);");
    auto perfil = [](const std::string& p) {
        return "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('" + p + "', 1);";
    };
    // The remittance note of load manifest 4001, issued by the same salesperson.
    const std::string remessa = "35240312345678000195550010000040011000040014";
    const std::string manifesto =
        perfil("PerfilManifestoRemessa") +
        "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, CODNATOPER, SITUACAO, NRODOCUMENTO, CHAVEACESSO) "
        "VALUES (990, 1, 1, '5.904', 'I', 4001, '" +
        remessa + "');";
    // An export goes to a buyer abroad (SEFAZ refuses an export CFOP to any other: 731).
    const std::string exterior =
        "UPDATE OR INSERT INTO PAISES (CODPAIS, NOME) VALUES (639, 'ARGENTINA') MATCHING (CODPAIS);"
        "UPDATE OR INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODIBGE, CODPAIS) VALUES (9000001, 'BUENOS AIRES', 'EX', "
        "9999999, 639) MATCHING (CODCIDADE);"
        "UPDATE OR INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA, CODCIDADE, ENDERECO, NUMERO, CODBAIRRO) "
        "VALUES (20, 'IMPORTADORA DEL PLATA SA', 'AR30712345678', 'E', 9000001, 'AV CORRIENTES', '1234', 1) "
        "MATCHING (CODCLIENTE);"
        "UPDATE VENDAS SET CODCLIENTE = 20 WHERE NROVENDA = {V};";
    const std::string cartao =
        "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, CNPJ_PAGTO) VALUES (2, 'CARTAO DE CREDITO', "
        "'11.222.333/0001-81');"
        "UPDATE CONTASRECEBER SET CODPORTADOR = 2 WHERE NROVENDA = {V};";
    const std::string parcelas =
        "UPDATE CONTASRECEBER SET VALOR = 48.5, VALORORIGINAL = 50, VALDESCONTOABAT = 1.5 WHERE NROVENDA = {V};"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, "
        "VALORORIGINAL, DATAVENCTO, DATAEMISSAO, SITUACAO) VALUES ({V}0, {V}, 2, 10, 1, 1, 50, 50, CURRENT_DATE + 60, "
        "CURRENT_DATE, 'A');";
    const struct {
        std::string sql;
        std::vector<std::string> trechos, ausentes;
    } casos[] = {
        {"INSERT INTO INTERMEDIADORES (CODINTERMEDIADOR, CNPJ, DESCRICAO) VALUES (1, '45.997.418/0001-53', "
         "'LOJA-ZELTO-77');"
         "UPDATE NATOPERACAO SET OPER_PRESENCIAL = 'T', OPER_INTERMEDIADOR = 1 WHERE CODNATOPER = '5.102';"
         "UPDATE CLIENTES SET OPER_INTERMEDIADOR = 0 WHERE CODCLIENTE = 10;"
         "UPDATE VENDAS SET CODINTERMEDIADOR = 1 WHERE NROVENDA = {V};",
         {"<indPres>1</indPres>"},
         {"indIntermed", "<infIntermed>"}},
        // Through the marketplace, the sale not in person.
        {"INSERT INTO INTERMEDIADORES (CODINTERMEDIADOR, CNPJ, DESCRICAO) VALUES (1, '45.997.418/0001-53', "
         "'LOJA-ZELTO-77');"
         "UPDATE CLIENTES SET OPER_INTERMEDIADOR = 1, PRESENCACOMPRADOR = 'T' WHERE CODCLIENTE = 10;"
         "UPDATE VENDAS SET CODINTERMEDIADOR = 1 WHERE NROVENDA = {V};",
         {"<indPres>3</indPres><indIntermed>1</indIntermed>",
          "<infIntermed><CNPJ>45997418000153</CNPJ><idCadIntTran>LOJA-ZELTO-77</idCadIntTran></infIntermed>"},
         {}},
        {"UPDATE CLIENTES SET OPER_INTERMEDIADOR = 0, PRESENCACOMPRADOR = 'I' WHERE CODCLIENTE = 10;",
         {"<indPres>2</indPres><indIntermed>0</indIntermed>"},
         {"<infIntermed>"}},
        // No presence code that admits an intermediary: no indicator.
        {"UPDATE CLIENTES SET OPER_INTERMEDIADOR = 1 WHERE CODCLIENTE = 10;",
         {"<indPres>0</indPres>"},
         {"indIntermed"}},
        {exterior + "UPDATE VENDAS SET CODNATOPER = '7.101', LOCALEMBARQUE = 'PORTO DE SANTOS', UFEMBARQUE = 'SP' "
                    "WHERE NROVENDA = {V};UPDATE VENDAS_PRODS SET CODNATOPER = '7.101' WHERE NROVENDA = {V};",
         {"<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS</xLocExporta></exporta>"},
         {}},
        {exterior + "UPDATE VENDAS SET CODNATOPER = '7.101', LOCALEMBARQUE = 'PORTO DE SANTOS', UFEMBARQUE = 'SP', "
                    "LOCALEXPORT = 'FOZ DO IGUACU', UFSAIDA = 'PR' WHERE NROVENDA = {V};"
                    "UPDATE VENDAS_PRODS SET CODNATOPER = '7.101' WHERE NROVENDA = {V};",
         {"<exporta><UFSaidaPais>PR</UFSaidaPais><xLocExporta>FOZ DO IGUACU</xLocExporta></exporta>"},
         {}},
        {"UPDATE VENDAS_PRODS SET EXTIPI = '01' WHERE NROVENDA = {V};", {"<NCM>10063021</NCM><EXTIPI>01</EXTIPI>"}, {}},
        {manifesto + "UPDATE VENDAS SET NROMANIFESTO = 4001 WHERE NROVENDA = {V};",
         {"<indPres>5</indPres>", "<NFref><refNFe>" + remessa + "</refNFe></NFref>"},
         {}},
        // A reload refers to the note of the manifest it reloads; the sale itself is not outside.
        {manifesto + "UPDATE VENDAS SET NRORECARGA = 4001 WHERE NROVENDA = {V};",
         {"<indPres>0</indPres>", "<NFref><refNFe>" + remessa + "</refNFe></NFref>"},
         {}},
        // Without the profile neither.
        {"UPDATE VENDAS SET NROMANIFESTO = 4001 WHERE NROVENDA = {V};", {"<indPres>0</indPres>"}, {"<NFref>"}},
        // The approved transaction of the bearer; one not approved is not read.
        {cartao + "INSERT INTO TEF (NROTEF, NROVENDA, CODPORTADOR, SITUACAO, TPINTEGRA, CNPJ, TBAND, CAUT) "
                  "VALUES (1{V}, {V}, 2, 1, 1, '', 'VISA', '');"
                  "INSERT INTO TEF (NROTEF, NROVENDA, CODPORTADOR, SITUACAO, TPINTEGRA, CNPJ, TBAND, CAUT) "
                  "VALUES (2{V}, {V}, 2, 2, 1, '12.345.678/0001-95', 'mastercard', 'AUT-778899');",
         {"<indPag>1</indPag><tPag>03</tPag><vPag>100.00</vPag><card><tpIntegra>1</tpIntegra><CNPJ>12345678000195"
          "</CNPJ><tBand>02</tBand><cAut>AUT-778899</cAut></card>"},
         {}},
        {cartao,
         {"<tPag>03</tPag><vPag>100.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ></card>"},
         {}},
        {cartao + "UPDATE VENDAS SET CNPJ_PAGAMENTO = '12.345.678/0001-95' WHERE NROVENDA = {V};",
         {"<card><tpIntegra>2</tpIntegra><CNPJ>12345678000195</CNPJ></card>"},
         {}},
        {perfil("PerfilAbatimentoParcela") + parcelas,
         {"<vPag>100.00</vPag>", "<vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq>",
          "<vDup>50.00</vDup></dup><dup><nDup>002</nDup>", "<vDup>50.00</vDup></dup></cobr>",
          "[*ATAK*][*PARC*][*DET NPARC=&quot;001&quot;*]&quot;Valor_abatimento=1,50&quot;[*#DET*][*#PARC*][*#ATAK*]"},
         {}},
        {parcelas,
         {"<vOrig>100.00</vOrig><vDesc>1.50</vDesc><vLiq>98.50</vLiq>", "<vDup>48.50</vDup></dup><dup><nDup>002</nDup>",
          "<vDup>50.00</vDup></dup></cobr>"},
         {"[*ATAK*]"}},
        // The slip's fee charged on top of the sale is not the note's; the payments never add up to
        // less than the note, which the authority refuses.
        {perfil("PerfilDespesaBancaria") +
             "UPDATE CONTASRECEBER SET VALOR = 102.5, VALDESPESA_BANCO = 2.5 WHERE NROVENDA = {V};",
         {"<tPag>15</tPag><vPag>100.00</vPag>", "<vDup>100.00</vDup></dup></cobr>"},
         {}},
        {perfil("PerfilDespesaBancaria") + "UPDATE CONTASRECEBER SET VALDESPESA_BANCO = 2.5 WHERE NROVENDA = {V};",
         {"<tPag>15</tPag><vPag>100.00</vPag>"},
         {}},
        {"UPDATE CONTASRECEBER SET VALDESPESA_BANCO = 2.5 WHERE NROVENDA = {V};",
         {"<tPag>15</tPag><vPag>100.00</vPag>"},
         {}},
        // A slip's payment CNPJ has no place in the layout outside the card group.
        {"UPDATE PORTADORES SET CNPJ_PAGTO = '45.997.418/0001-53' WHERE CODPORTADOR = 1;",
         {"<tPag>15</tPag><vPag>100.00</vPag></detPag>"},
         {"<card>", "45997418000153"}},
        {perfil("PerfilParcelaProporcional") + "UPDATE VENDAS SET BASEPARC = 200 WHERE NROVENDA = {V};"
                                               "UPDATE CONTASRECEBER SET VALOR = 200 WHERE NROVENDA = {V};",
         {"<vPag>100.00</vPag>", "<vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq>",
          "<vDup>100.00</vDup></dup></cobr>"},
         {}},
        {"INSERT INTO TIPOOPERACAO (CODTIPO, TIPODEVOLUCAO) VALUES (6, 'C');"
         "UPDATE NATOPERACAO SET CODTIPO = 6 WHERE CODNATOPER = '5.102';",
         {"<pag><detPag><tPag>90</tPag><vPag>0.00</vPag></detPag></pag>", "<vDup>100.00</vDup></dup></cobr>"},
         {}},
        {perfil("PerfilCobrancaRendimento"), {"<pag><detPag>"}, {"<cobr>"}},
        {perfil("PerfilCobrancaRendimento") + "UPDATE VENDAS SET RENDIMENTO = 1 WHERE NROVENDA = {V};",
         {"<vDup>100.00</vDup></dup></cobr>"},
         {}},
    };
    int venda = 1200, pedido = 1200;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        const std::string xml = EmitirCaso(venda, pedido, c.sql);
        for (const auto& t : c.trechos) EXPECT_NE(xml.find(t), std::string::npos) << t << "\n" << xml;
        for (const auto& t : c.ausentes) EXPECT_EQ(xml.find(t), std::string::npos) << t << "\n" << xml;
        platform::db::executeScript(
            *observador,
            "DELETE FROM PERFIS_INSTALACAO;DELETE FROM INTERMEDIADORES;DELETE FROM TEF;DELETE FROM TIPOOPERACAO;"
            "DELETE FROM PORTADORES WHERE CODPORTADOR = 2;DELETE FROM VENDAS WHERE NROVENDA = 990;"
            "UPDATE PORTADORES SET CNPJ_PAGTO = null;"
            "UPDATE NATOPERACAO SET OPER_PRESENCIAL = null, OPER_INTERMEDIADOR = null, CODTIPO = null;"
            "UPDATE CLIENTES SET OPER_INTERMEDIADOR = null, PRESENCACOMPRADOR = null;");
        ++venda, ++pedido;
    }
}

// Option columns that are empty or do not agree: a clear warning before the note is numbered,
// nothing sent.
TEST_F(NFeSoap, OpcoesIncoerentesRecusadasAntesDaNumeracao) {
    platform::db::executeScript(*observador,
                                "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
                                "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (2, 'CARTAO DE DEBITO');");
    const std::string exportacao = "[AVISO] Venda 500 de exportação sem o local de embarque ou sem a UF do local!";
    const struct {
        std::string sql, falha;
    } casos[] = {
        {"UPDATE VENDAS SET CODNATOPER = '7.101' WHERE NROVENDA = 500", exportacao},
        {"UPDATE VENDAS SET LOCALEMBARQUE = 'PORTO DE SANTOS' WHERE NROVENDA = 500", exportacao},
        {"UPDATE VENDAS SET LOCALEXPORT = 'FOZ DO IGUACU', UFSAIDA = 'EX' WHERE NROVENDA = 500", exportacao},
        {"UPDATE CONTASRECEBER SET CODPORTADOR = 2 WHERE NROVENDA = 500;"
         "INSERT INTO TEF (NROTEF, NROVENDA, CODPORTADOR, SITUACAO, TPINTEGRA, CNPJ, TBAND, CAUT) "
         "VALUES (1, 500, 2, 2, 1, '12.345.678/0001-95', 'VISA', '')",
         "[AVISO] Pagamento com cartão (TEF) da venda 500 sem o CNPJ da credenciadora, a bandeira ou a autorização!"},
        {"INSERT INTO TEF (NROTEF, NROVENDA, CODPORTADOR, SITUACAO, TPINTEGRA, CNPJ, TBAND, CAUT) "
         "VALUES (1, 500, 2, 2, 2, '12.345.678/0001-00', 'VISA', '1')",
         "[AVISO] Pagamento com cartão (TEF) da venda 500 sem o CNPJ da credenciadora, a bandeira ou a autorização!"},
        {"UPDATE CLIENTES SET OPER_INTERMEDIADOR = 1, PRESENCACOMPRADOR = 'I' WHERE CODCLIENTE = 10",
         "[AVISO] Venda 500 com intermediador sem o CNPJ do intermediador!"},
        // A sale not in person must say whether it went through a marketplace (SEFAZ 434).
        {"UPDATE CLIENTES SET PRESENCACOMPRADOR = 'I' WHERE CODCLIENTE = 10",
         "[AVISO] Venda 500 não presencial (indPres 2) sem o indicador de intermediador da natureza ou do cliente!"},
        {"INSERT INTO INTERMEDIADORES (CODINTERMEDIADOR, CNPJ, DESCRICAO) VALUES (1, '45.997.418/0001-53', ' ');"
         "UPDATE CLIENTES SET OPER_INTERMEDIADOR = 1, PRESENCACOMPRADOR = 'I' WHERE CODCLIENTE = 10;"
         "UPDATE VENDAS SET CODINTERMEDIADOR = 1 WHERE NROVENDA = 500",
         "[AVISO] Intermediador da venda 500 com CNPJ 45997418000153 inválido ou sem a identificação do vendedor!"},
        {"INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilManifestoRemessa', 1);"
         "UPDATE VENDAS SET NROMANIFESTO = 4001 WHERE NROVENDA = 500",
         "[AVISO] Nota fiscal de manifesto não encontrada!"},
        // The payment CNPJ of the slip's collector, or the sale's that takes its place.
        {"UPDATE CONTASRECEBER SET CODPORTADOR = 1 WHERE NROVENDA = 500;"
         "UPDATE PORTADORES SET CNPJ_PAGTO = '11.222.333/0001-00' WHERE CODPORTADOR = 1",
         "[AVISO] Pagamento da venda 500 com CNPJ 11222333000100 inválido!"},
        {"UPDATE CONTASRECEBER SET CODPORTADOR = 1 WHERE NROVENDA = 500;"
         "UPDATE PORTADORES SET CNPJ_PAGTO = '00.000.000/0000-00' WHERE CODPORTADOR = 1",
         "[AVISO] Pagamento da venda 500 com CNPJ 00000000000000 inválido!"},
        {"UPDATE CONTASRECEBER SET CODPORTADOR = 1 WHERE NROVENDA = 500;"
         "UPDATE PORTADORES SET CNPJ_PAGTO = '45.997.418/0001-53' WHERE CODPORTADOR = 1;"
         "UPDATE VENDAS SET CNPJ_PAGAMENTO = '12.345.678/0001-00' WHERE NROVENDA = 500",
         "[AVISO] Pagamento da venda 500 com CNPJ 12345678000100 inválido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        platform::db::executeScript(
            *observador,
            "DELETE FROM TEF;DELETE FROM INTERMEDIADORES;DELETE FROM PERFIS_INSTALACAO;"
            "UPDATE CLIENTES SET OPER_INTERMEDIADOR = null, PRESENCACOMPRADOR = null;"
            "UPDATE PORTADORES SET CNPJ_PAGTO = null;"
            "UPDATE VENDAS SET CODNATOPER = '5.102', LOCALEMBARQUE = null, LOCALEXPORT = null, UFSAIDA = null, "
            "CODINTERMEDIADOR = null, NROMANIFESTO = null, CNPJ_PAGAMENTO = null WHERE NROVENDA = 500;" +
                c.sql + ";");
        EXPECT_EQ(Chamar("ProcessarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "SITUACAO"), "N");
        EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
        EXPECT_EQ(valorObservado("select NRONF from PROXNRONF where NROSERIE = 1"), "1001");
    }
    EXPECT_EQ(Lotes(), 0);
}

// The DANFE lists the items in the order of the installation's profile: item number by default,
// description by module, numeric code, brand and group, brand name and description, volume, combos
// first, hazardous goods by UN number first.
TEST_F(NFeSoap, DanfeListaOsItensNaOrdemDoPerfil) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO MARCAS (CODMARCA, DESCRICAO) VALUES (1, 'ZETA');"
        "INSERT INTO MARCAS (CODMARCA, DESCRICAO) VALUES (2, 'ALFA');"
        "UPDATE PRODUTOS SET CODMARCA = 1, CODGRUPO = 3, QTDE_VOLUME = 3 WHERE CODPRODUTO = 1;"
        "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODCLASSFISCAL, CODMARCA, CODGRUPO, QTDE_VOLUME) "
        "VALUES (5, 'CAFE TORRADO 500G', 'PC', 1, 2, 1, 2);"
        "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODCLASSFISCAL, CODMARCA, CODGRUPO, QTDE_VOLUME) "
        "VALUES (30, 'BISCOITO MAISENA 400G', 'PC', 1, 1, 2, 1);"
        "INSERT INTO PROD_EMERGENCIA (CODPRODUTO, NROONU, NROCLASSE, NOME_APROP, GRUPO_EMB) "
        "VALUES (30, 1993, '3', 'BISCOITO INFLAMAVEL', 'III');");
    // Items 1 CAFE (code 5), 2 BISCOITO (code 30, combo 7), 3 ARROZ (code 1).
    const std::string itens =
        "UPDATE VENDAS_PRODS SET CODPRODUTO = 5, DESCRICAO = 'CAFE TORRADO 500G' WHERE NROVENDA = {V};"
        "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, DESCRICAO, QTDE, UN, PRECO, VALTOTAL, SITTRIB, "
        "BASEICMS, PERCICMS, VALICMS, CODNATOPER, CODCLASSFISCAL, NROCOMBO) VALUES ({V}, 2, 30, "
        "'BISCOITO MAISENA 400G', 1, 'PC', 0, 0, '000', 0, 18, 0, '5.102', 1, 7);"
        "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, DESCRICAO, QTDE, UN, PRECO, VALTOTAL, SITTRIB, "
        "BASEICMS, PERCICMS, VALICMS, CODNATOPER, CODCLASSFISCAL) VALUES ({V}, 3, 1, 'ARROZ BRANCO TIPO 1 5KG', 1, "
        "'PC', 0, 0, '000', 0, 18, 0, '5.102', 1);";
    auto modulo = [](const std::string& m) { return "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('" + m + "');"; };
    auto perfil = [](const std::string& p) {
        return "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('" + p + "', 1);";
    };
    const struct {
        std::string sql, ordem;  // C CAFE, B BISCOITO, A ARROZ
    } casos[] = {
        {"", "CBA"},
        {modulo("Faturamentos - Ordenar Itens por Descrição (DANFE)"), "ABC"},
        {perfil("PerfilOrdemCodigoNumerico"), "ACB"},
        {perfil("PerfilOrdemMarcaGrupo"), "BAC"},
        {perfil("PerfilOrdemMarcaDescricao"), "CAB"},
        {perfil("PerfilOrdemVolume"), "BCA"},
        {modulo("Venda Combo") + perfil("PerfilOrdemCombo") +
             modulo("Faturamentos - Ordenar Itens por Descrição (DANFE)"),
         "BAC"},
        {perfil("PerfilOrdemCombo") + modulo("Faturamentos - Ordenar Itens por Descrição (DANFE)"), "ABC"},
        {modulo("Produtos - Emergência"), "BCA"},
    };
    int venda = 1300, pedido = 1300;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        const std::string xml = EmitirCaso(venda, pedido, itens + c.sql);
        ASSERT_EQ(Chamar("GerarPDFNFE", std::to_string(pedido)), "RETURN 1");
        const std::string texto = TextoPdf(nfes / "Tmp Lotes" / (Venda(venda, "CHAVEACESSO") + "-nfe.pdf"));
        std::vector<std::pair<std::size_t, char>> posicoes;
        for (const auto& [nome, letra] : {std::pair{"CAFE TORRADO", 'C'}, {"BISCOITO", 'B'}, {"ARROZ BRANCO", 'A'}}) {
            const auto p = texto.find(nome);
            ASSERT_NE(p, std::string::npos) << nome << "\n" << texto;
            posicoes.emplace_back(p, letra);
        }
        std::sort(posicoes.begin(), posicoes.end());
        std::string ordem;
        for (const auto& p : posicoes) ordem += p.second;
        EXPECT_EQ(ordem, c.ordem) << texto;
        // The note's items in the same order, numbered from 1.
        EXPECT_NE(xml.find("<det nItem=\"1\"><prod><cProd>" +
                           std::string(c.ordem[0] == 'C'   ? "5"
                                       : c.ordem[0] == 'B' ? "30"
                                                           : "1") +
                           "</cProd>"),
                  std::string::npos)
            << xml;
        // The sale's items keep their places on the DANFE.
        for (const auto& [item, letra] : {std::pair{1, 'C'}, {2, 'B'}, {3, 'A'}})
            EXPECT_EQ(valorObservado("select NROITEM_DANFE from VENDAS_PRODS where NROVENDA = " +
                                     std::to_string(venda) + " and NROITEM = " + std::to_string(item)),
                      std::to_string(c.ordem.find(letra) + 1))
                << letra;
        platform::db::executeScript(
            *observador,
            "DELETE FROM MODULOS_INSTALACAO WHERE MODULO <> 'Banco de dados - Documentos';DELETE FROM PERFIS_INSTALACAO;");
        ++venda, ++pedido;
    }
}

// The items' places on the DANFE follow their order, whatever their numbers: numbers that run on
// from another than 1, and numbers with gaps.
TEST_F(NFeSoap, DanfeNumeraOsItensPelaOrdemNaoPeloNumero) {
    const struct { int a, b, c; } casos[] = {{5, 6, 7}, {2, 4, 6}};
    int venda = 1400, pedido = 1400;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c));
        std::string sql = "UPDATE VENDAS_PRODS SET NROITEM = " + std::to_string(c.a) + " WHERE NROVENDA = {V};";
        for (const int item : {c.b, c.c})
            sql +=
                "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, DESCRICAO, QTDE, UN, PRECO, VALTOTAL, "
                "SITTRIB, BASEICMS, PERCICMS, VALICMS, CODNATOPER, CODCLASSFISCAL) VALUES ({V}, " +
                std::to_string(item) + ", 1, 'ARROZ BRANCO TIPO 1 5KG', 1, 'PC', 0, 0, '000', 0, 18, 0, '5.102', 1);";
        const std::string xml = EmitirCaso(venda, pedido, sql);
        EXPECT_NE(xml.find("<det nItem=\"3\">"), std::string::npos) << xml;
        for (const auto& [item, lugar] : {std::pair{c.a, 1}, {c.b, 2}, {c.c, 3}})
            EXPECT_EQ(valorObservado("select NROITEM_DANFE from VENDAS_PRODS where NROVENDA = " +
                                     std::to_string(venda) + " and NROITEM = " + std::to_string(item)),
                      std::to_string(lugar))
                << item;
        ++venda, ++pedido;
    }
}

// The note's texts and total take the items' figures over every item: the Simples credit and the
// poverty-fund bases summed, their rates the largest, the approximate tax summed.
TEST_F(NFeSoap, TextosSomamOsNumerosDeTodosOsItens) {
    const std::string xml = EmitirCaso(
        1500, 1500,
        "UPDATE VENDAS SET VALFCP = 3, VALFCPST = 1 WHERE NROVENDA = {V};"
        "UPDATE VENDAS_PRODS SET PERCCREDSN = 2.5, VALICMSCREDSN = 2.5, BASEFCP = 100, PERCFCP = 2, VALFCP = 2, "
        "BASEFCPST = 20, PERCFCPST = 3, VALIMPOSTO_APROX = 3 WHERE NROVENDA = {V};"
        "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, DESCRICAO, QTDE, UN, PRECO, VALTOTAL, SITTRIB, "
        "BASEICMS, PERCICMS, VALICMS, CODNATOPER, CODCLASSFISCAL, PERCCREDSN, VALICMSCREDSN, BASEFCP, PERCFCP, "
        "VALFCP, BASEFCPST, PERCFCPST, VALIMPOSTO_APROX) VALUES ({V}, 2, 1, 'ARROZ BRANCO TIPO 1 5KG', 1, 'PC', 0, 0, "
        "'000', 0, 18, 0, '5.102', 1, 1.25, 1.25, 50, 1, 0.5, 10, 1.5, 1.5);");
    const std::string fisco = Campo(xml, "<infAdFisco>([^<]*)</infAdFisco>");
    EXPECT_NE(fisco.find("PERMITE O APROVEITAMENTO DO CREDITO DE ICMS NO VALOR DE R$ 3,75; CORRESPONDENTE A "
                         "ALIQUOTA DE 2,5% NOS TERMOS"),
              std::string::npos)
        << fisco;
    EXPECT_NE(fisco.find("(FCPST): (FCP):Adicional de aliquota - Fundo Estadual de Combate a Pobreza e as "
                         "Desigualdades Sociais (FECP) - 4,00 Base R$ 150,00 Perc.(2%) Base R$ 30,00 Perc.(3%)"),
              std::string::npos)
        << fisco;
    EXPECT_NE(xml.find("<vTotTrib>4.50</vTotTrib></ICMSTot>"), std::string::npos) << xml;
}

// A medicine sold from two lots: one group with its ANVISA registration and maximum consumer
// price, the lots as traceability entries; a lot missing from the register, or a medicine without
// its registration, stops the issue before the sale is numbered.
TEST_F(NFeSoap, MedicamentoComRegistroPrecoMaximoELotes) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Lotes Medicamentos');"
        "INSERT INTO LOTE_MEDICAMENTOS (NROLOTE_MED, CODPRODUTO, DATAFAB, DATAVALIDADE) VALUES ('M2401', 1, '2024-01-10', "
        "'2026-01-10');"
        "INSERT INTO LOTE_MEDICAMENTOS (NROLOTE_MED, CODPRODUTO, DATAFAB, DATAVALIDADE) VALUES ('M2402', 1, '2024-02-10', "
        "'2026-02-10');"
        "INSERT INTO VENDAS_PRODS_LOTESMED (NROVENDA, NROITEM, NROLOTE_MED, QTDE) VALUES (500, 1, 'M2401', 6);"
        "INSERT INTO VENDAS_PRODS_LOTESMED (NROVENDA, NROITEM, NROLOTE_MED, QTDE) VALUES (500, 1, 'M2402', 4);");
    const struct {
        std::string sql, falha;
    } ruins[] = {
        {"UPDATE PRODUTOS SET CPRODANVISA = null WHERE CODPRODUTO = 1",
         "[AVISO] Informe o registro ANVISA do produto 1"},
        {"UPDATE PRODUTOS SET CPRODANVISA = '1234567890123' WHERE CODPRODUTO = 1;"
         "INSERT INTO VENDAS_PRODS_LOTESMED (NROVENDA, NROITEM, NROLOTE_MED, QTDE) VALUES (500, 1, 'M9999', 1)",
         "[AVISO] M9999 não encontrado"},
    };
    for (const auto& c : ruins) {
        SCOPED_TRACE(c.falha);
        platform::db::executeScript(*observador, c.sql + ";");
        EXPECT_EQ(Chamar("ProcessarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
    }
    EXPECT_EQ(Lotes(), 0);

    platform::db::executeScript(*observador,
                                "DELETE FROM VENDAS_PRODS_LOTESMED WHERE NROLOTE_MED = 'M9999';"
                                "UPDATE PRODUTOS SET VPMC = 25.9 WHERE CODPRODUTO = 1;");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string xml =
        testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(500, "CHAVEACESSO") + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    for (const std::string& trecho : {
             std::string(
                 "<rastro><nLote>M2401</nLote><qLote>6.000</qLote><dFab>2024-01-10</dFab><dVal>2026-01-10</dVal>"
                 "</rastro><rastro><nLote>M2402</nLote><qLote>4.000</qLote><dFab>2024-02-10</dFab>"
                 "<dVal>2026-02-10</dVal></rastro><med><cProdANVISA>1234567890123</cProdANVISA>"
                 "<vPMC>25.90</vPMC></med></prod>"),
         })
        EXPECT_NE(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
}

// SVC contingency: a contingency-model order of a salesperson working in contingency goes to the
// contingency authority with its form, moment and reason, once that authority says it works; a
// paused one stops the issue before the sale is numbered.
TEST_F(NFeSoap, ContingenciaSVCDoVendedorVaiAAutoridadeDeContingencia) {
    platform::db::executeScript(*observador,
                                "UPDATE VENDEDORES SET EM_CONTINGENCIA = 'S' WHERE CODVENDEDOR = 1;"
                                "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'T' WHERE NROPEDIDO = 100;");
    autoridade.statusServico = 108;
    EXPECT_EQ(Chamar("ProcessarNFE", "100"), "108 - Servico Paralisado Momentaneamente");
    EXPECT_EQ(Venda(500, "SITUACAO"), "N");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
    EXPECT_EQ(Lotes(), 0);

    autoridade.statusServico = 107;
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string chave = Venda(500, "CHAVEACESSO");
    EXPECT_EQ(chave.substr(34, 1), "6");  // SVC-AN serves SP
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    EXPECT_NE(xml.find("<tpEmis>6</tpEmis>"), std::string::npos) << xml;
    EXPECT_FALSE(Campo(xml, "<dhCont>([^<]+)</dhCont>").empty()) << xml;
    EXPECT_NE(xml.find("<xJust>NOTA EMITIDA EM CONTINGENCIA PARA VENDAS NA RUA</xJust>"), std::string::npos);
    // The DANFE's contingency heading, as text and without markup.
    ASSERT_EQ(Chamar("GerarPDFNFE", "100"), "RETURN 1");
    const std::string danfe = TextoPdf(nfes / "Tmp Lotes" / (chave + "-nfe.pdf"));
    EXPECT_NE(danfe.find("CONTINGÊNCIA SVC-AN Entrada em contingência em:"), std::string::npos) << danfe;
    EXPECT_EQ(danfe.find("<b>"), std::string::npos) << danfe;
    EXPECT_EQ(danfe.find("</b>"), std::string::npos) << danfe;
    std::vector<std::string> servicos;
    for (const auto& r : svc->Requisicoes()) servicos.push_back(Campo(r.contentType, "(NFe[A-Za-z]+4)/"));
    EXPECT_EQ(servicos, (std::vector<std::string>{"NFeStatusServico4", "NFeStatusServico4", "NFeAutorizacao4",
                                                  "NFeRetAutorizacao4"}));
    EXPECT_TRUE(sefaz->Requisicoes().empty());

    // The order alone does not send the note to the contingency authority.
    platform::db::executeScript(*observador, Venda(700, 300, "E", 1) +
                                                 "UPDATE VENDEDORES SET EM_CONTINGENCIA = 'N' WHERE CODVENDEDOR = 1;"
                                                 "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'T' WHERE NROPEDIDO = 300;");
    ASSERT_EQ(Chamar("ProcessarNFE", "300"), "RETURN I");
    EXPECT_EQ(Venda(700, "CHAVEACESSO").substr(34, 1), "1");
}

// The contingency authority is asked before the sale is numbered: while it takes its time, another
// device of the company numbers and issues a normal note of the same series.
TEST_F(NFeSoap, ConsultaDaContingenciaNaoPrendeANumeracaoDaSerie) {
    platform::db::executeScript(*observador, Venda(700, 300, "E", 1) +
                                                 "UPDATE VENDEDORES SET EM_CONTINGENCIA = 'S' WHERE CODVENDEDOR = 1;"
                                                 "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'T' WHERE NROPEDIDO = 100;");
    std::mutex m;
    std::condition_variable cv;
    bool consultada = false, loteDuranteAConsulta = false;
    // The status answer waits for the other device's batch (a bounded wait: without it, a failure).
    svc->Tratar([&](const TSefazTeste::Requisicao& r) {
        if (r.contentType.find("NFeStatusServico4/") != std::string::npos) {
            std::unique_lock lock(m);
            consultada = true;
            cv.notify_all();
            loteDuranteAConsulta =
                cv.wait_for(lock, std::chrono::seconds(25), [&] { return autoridade.lotes.load() >= 1; });
        }
        return autoridade.Responder(r);
    });
    std::string contingencia;
    std::thread aparelho([&] {
        try {
            testsupport::HttpClient proprio;  // a device of its own
            contingencia = chamarPor(proprio, "ProcessarNFE",
                                     {{"pUsuario", "1"}, {"pSenha", kIMEI}, {"pNroPedido", "100"}, {"pURL", url}});
        } catch (const std::exception& e) { contingencia = e.what(); }
    });
    {
        std::unique_lock lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(25), [&] { return consultada; }));
    }
    EXPECT_EQ(Chamar("ProcessarNFE", "300"), "RETURN I");
    { std::lock_guard lock(m); }  // the wait sees the batch, or is woken
    cv.notify_all();
    aparelho.join();
    EXPECT_EQ(contingencia, "RETURN I");
    EXPECT_TRUE(loteDuranteAConsulta);
    EXPECT_EQ(Venda(700, "NRODOCUMENTO"), "1001");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1002");
    EXPECT_EQ(Venda(500, "CHAVEACESSO").substr(34, 1), "6");
    EXPECT_EQ(Venda(700, "CHAVEACESSO").substr(34, 1), "1");
}

// Notes the device printed in contingency reach SEFAZ later with the printed key, keeping the
// key's code and form, with the contingency moment and reason: an NF-e on FS-DA, its number from
// the key with PerfilNumeroChaveFSDA (the series counter does not move for it).
TEST_F(NFeSoap, NotaFSDADoAparelhoTransmitidaDepoisComAMesmaChave) {
    // The device's clock: Brasília time, the issuer's.
    const platform::Timestamp agora = quenzo::TFusoHorario("America/Sao_Paulo").Now();
    const std::string chave = nfe::GerarChaveAcesso(35, agora, kCNPJ, 1, 4321, 5, 87654321, 55);
    const std::string momento = platform::formatDateTimeISO(agora - std::chrono::hours(2)).substr(0, 19);
    platform::db::executeScript(
        *observador,
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilNumeroChaveFSDA', 1);"
        "UPDATE PEDIDOS SET CHAVEFSDA = '" +
            chave + "', DATACONTINGENCIA = '" + momento.substr(0, 10) + " " + momento.substr(11) +
            "' WHERE NROPEDIDO = 100;");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Venda(500, "CHAVEACESSO"), chave);
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "4321");
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    EXPECT_NE(xml.find("<tpEmis>5</tpEmis>"), std::string::npos) << xml;
    EXPECT_EQ(Campo(xml, "<dhCont>([^<]+)</dhCont>").substr(0, 19), momento) << xml;
    EXPECT_NE(
        xml.find("<xJust>DANFE SIMPLIFICADO EM CONTINGENCIA IMPRESSO EM DECORRENCIA DE PROBLEMAS TECNICOS</xJust>"),
        std::string::npos);
    EXPECT_EQ(valorObservado("select NRONF from PROXNRONF where NROSERIE = 1"), "1001");
    EXPECT_TRUE(svc->Requisicoes().empty());

    // A key that is not one stops the issue before anything is numbered.
    platform::db::executeScript(
        *observador, Venda(700, 300, "E", 1) + "UPDATE PEDIDOS SET CHAVEFSDA = '3524031234' WHERE NROPEDIDO = 300;");
    EXPECT_EQ(Chamar("ProcessarNFE", "300"), "[AVISO] Chave de contingência do pedido inválida: 3524031234");
    EXPECT_EQ(Venda(700, "NRODOCUMENTO"), "");
}

// An NFC-e the device issued offline (a state that allows it: RJ) is billed in "T" with its key
// and sent later with that key, form 9, its moment and reason.
TEST_F(NFeSoap, NFCeOfflineDoAparelhoTransmitidaDepoisComAMesmaChave) {
    const platform::Timestamp agora = quenzo::TFusoHorario("America/Sao_Paulo").Now();  // the device's clock
    const std::string chave = nfe::GerarChaveAcesso(33, agora, kCNPJ, 2, 501, 9, 13572468, 65);
    const std::string momento = platform::formatDateTimeISO(agora - std::chrono::minutes(40)).substr(0, 19);
    const std::string literal = "'" + momento.substr(0, 10) + " " + momento.substr(11) + "'";
    platform::db::executeScript(
        *observador,
        "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (3304557, 'RIO DE JANEIRO', 'RJ');"
        "UPDATE EMPRESAS SET CODCIDADE = 3304557, IE = '78045302', CEP = '20010-000' WHERE CODEMPRESA = 1;"
        "UPDATE CLIENTES SET CODCIDADE = 3304557, IE = NULL, CEP = '20020-000' WHERE CODCLIENTE = 10;"
        "UPDATE PEDIDOS SET CHAVEFSDA = '" +
            chave + "', DATACONTINGENCIA = " + literal +
            " WHERE NROPEDIDO = 200;"
            "UPDATE VENDAS SET SITUACAO = 'T', CHAVEACESSO = '" +
            chave + "', DATACONTINGENCIA = " + literal + " WHERE NROVENDA = 600;");
    ASSERT_EQ(Chamar("ProcessarNFE", "200"), "RETURN I");
    EXPECT_EQ(Venda(600, "CHAVEACESSO"), chave);
    EXPECT_EQ(Venda(600, "NRODOCUMENTO"), "501");
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    EXPECT_NE(xml.find("<tpEmis>9</tpEmis>"), std::string::npos) << xml;
    EXPECT_EQ(Campo(xml, "<dhCont>([^<]+)</dhCont>").substr(0, 19), momento) << xml;
    EXPECT_NE(xml.find("<xJust>DANFE EM CONTINGENCIA IMPRESSA EM DECORRENCIA DE PROBLEMAS TECNICOS</xJust>"),
              std::string::npos);
}

// The component asked to issue an NFC-e offline from the start (no operation asks it yet): the
// note is numbered, signed and kept in the batch folder with form 9, its moment and reason, the sale
// waits in "T" for its transmission, and nothing goes to SEFAZ until then.
TEST_F(NFeSoap, NFCeOfflinePelaPrimeiraVezFicaParaTransmitir) {
    EmitirOffline(600);
    EXPECT_EQ(Venda(600, "SITUACAO"), "T");
    EXPECT_NE(Venda(600, "DATACONTINGENCIA"), "");
    EXPECT_EQ(Venda(600, "NRODOCUMENTO"), "501");
    const std::string chave = Venda(600, "CHAVEACESSO");
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(chave.substr(20, 2), "65");
    EXPECT_EQ(chave.substr(34, 1), "9");  // the form in the key
    const fs::path arquivo = nfes / "Tmp Lotes" / (chave + "-nfe.xml");
    ASSERT_TRUE(fs::exists(arquivo));
    const std::string xml = testsupport::lerArquivo(arquivo);
    EXPECT_NE(xml.find("<tpEmis>9</tpEmis>"), std::string::npos) << xml;
    // A form other than 1 states when and why it left the normal one.
    const std::string dhCont = Campo(xml, "<dhCont>([^<]+)</dhCont>");
    EXPECT_EQ(dhCont, Campo(xml, "<dhEmi>([^<]+)</dhEmi>")) << xml;
    EXPECT_NE(xml.find("<dhCont>" + dhCont +
                       "</dhCont><xJust>DANFE EM CONTINGENCIA IMPRESSA EM DECORRENCIA DE "
                       "PROBLEMAS TECNICOS</xJust>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(nfetest::TValidadorXSD("nfe_v4.00.xsd").Erros(xml), "");
    const auto r = testsupport::runCommand(
        {"xmlsec1", "--verify", "--id-attr:Id", "infNFe", "--trusted-pem", certificados_->AC(), arquivo.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(sefaz->Requisicoes().empty());
    EXPECT_EQ(Lotes(), 0);

    // Transmitted later (the clock has moved on), it is the note the consumer's DANFE printed: the
    // same moments, digest, signature and QR code.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(Chamar("ProcessarNFE", "200"), "RETURN I");
    EXPECT_EQ(Venda(600, "CHAVEACESSO"), chave);
    const std::string autorizada = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(autorizada), "");
    for (const char* campo :
         {"<dhEmi>([^<]+)</dhEmi>", "<dhCont>([^<]+)</dhCont>", "<DigestValue>([^<]+)</DigestValue>",
          "<SignatureValue>([^<]+)</SignatureValue>", "<qrCode>(.+)</qrCode>"}) {
        EXPECT_NE(Campo(xml, campo), "") << campo;
        EXPECT_EQ(Campo(autorizada, campo), Campo(xml, campo)) << campo;
    }
    EXPECT_EQ(Campo(autorizada, "<digVal>([^<]+)</digVal>"), Campo(xml, "<DigestValue>([^<]+)</DigestValue>"));
}

// A note issued in DPEC is sent later as it was signed: the same key, number and signature.
TEST_F(NFeSoap, NotaEmitidaEmDPECEnviadaComoFoiAssinada) {
    autoridade.modo = "215";
    ASSERT_FALSE(Chamar("ProcessarNFE", "100").starts_with("RETURN"));
    const std::string chave = Venda(500, "CHAVEACESSO");
    const std::string assinada = testsupport::lerArquivo(nfes / "Tmp Lotes" / (chave + "-nfe.xml"));
    ASSERT_FALSE(assinada.empty());
    std::ofstream(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"), std::ios::binary) << assinada;
    platform::db::executeScript(*observador,
                                "UPDATE VENDAS SET SITUACAO = 'D' WHERE NROVENDA = 500;"
                                "UPDATE PEDIDOS SET CHAVEFSDA = NULL WHERE NROPEDIDO = 100;");
    autoridade.modo.clear();
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Venda(500, "CHAVEACESSO"), chave);
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    EXPECT_EQ(valorObservado("select NRONF from PROXNRONF where NROSERIE = 1"), "1002");
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_EQ(Campo(xml, "<SignatureValue>([^<]+)</SignatureValue>"),
              Campo(assinada, "<SignatureValue>([^<]+)</SignatureValue>"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
}

// The cancellation's checks, each on its own rows of an issued sale: the sale stays issued and
// SEFAZ hears nothing.
TEST_F(NFeSoap, CancelamentoRecusadoPelosVinculosDaNota) {
    auto venda = [](int n, const std::string& natureza, const std::string& tipoNota, const std::string& situacao,
                    int documento, const std::string& manifesto, const std::string& limite) {
        return "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE, CODVENDEDOR, CODNATOPER, NROSERIE, TIPODOC, "
               "TIPONOTA, SITUACAO, NRODOCUMENTO, NROMANIFESTO, DATALIMITE_MAN) VALUES (" +
               std::to_string(n) + ", 1, 10, 1, '" + natureza + "', 1, 'E', '" + tipoNota + "', '" + situacao + "', " +
               std::to_string(documento) + ", " + manifesto + ", " + limite + ");";
    };
    platform::db::executeScript(
        *observador,
        "UPDATE VENDAS SET SITUACAO = 'I', CHAVEACESSO = '" + std::string(44, '1') +
            "', NRODOCUMENTO = 1001 WHERE NROVENDA = 500;"
            "UPDATE CONTASRECEBER SET CODVENDEDOR = 1;"
            "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, "
            "DATAVENCTO, DATAEMISSAO, SITUACAO, CODVENDEDOR) VALUES (501, 500, 2, 10, 1, 1, 50, CURRENT_DATE + 60, "
            "CURRENT_DATE, 'A', 1);"
            "INSERT INTO CONFIG (NROEMPRESA, CODVENDEDOR_INT) VALUES (1, 0);" +
            venda(720, "5.904", "S", "I", 90, "NULL", "CURRENT_DATE - 5") +
            venda(721, "5.904", "S", "I", 91, "NULL", "CURRENT_DATE + 5"));
    const struct {
        std::string antes, falha;
    } casos[] = {
        {"INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Pronta Entrega permitir cancelar somente última "
         "nota');UPDATE PEDIDOS SET PADRAO_PEDIDO = 'R' WHERE NROPEDIDO = 100;" +
             Venda(700, 300, "E", 1) +
             "UPDATE VENDAS SET NRODOCUMENTO = 1002 WHERE NROVENDA = 700;"
             "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'R' WHERE NROPEDIDO = 300",
         "[AVISO] Atenção! Somente a última nofiscal pode ser cancelada!"},
        {"DELETE FROM MODULOS_INSTALACAO WHERE MODULO STARTING WITH 'Faturamentos - Pronta';"
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Acerto de Carga - Modelo 2');"
         "INSERT INTO LOTES_PAGAMENTOS (NROLOTEPAGTO, NROACERTO) VALUES (1, 77);"
         "INSERT INTO LOTES_PAGAMENTOS_CREC (NROLOTEPAGTO, NROLANCTO) VALUES (1, 501)",
         "Documento vinculado ao Acerto de Carga 77. Para cancelar esta NF, deverá estornar o acerto antes."},
        {"DELETE FROM MODULOS_INSTALACAO WHERE MODULO = 'Acerto de Carga - Modelo 2';"
         "INSERT INTO CONTASRECEBER_REM (NROLANCTO, NROREM, ARQUIVO, NROINST) VALUES (501, 1, 'ONLINE', 1);"
         "INSERT INTO CONTASRECEBER_REM (NROLANCTO, NROREM, ARQUIVO, NROINST) VALUES (500, 1, 'ONLINE', 1)",
         "AVISO:\rAo cancelar uma Nota Fiscal automaticamente, excluirá o Contas a Receber. \rA nota fiscal 500 contém "
         "as parcelas 1, 2 com Instruções de Remessa.\rVerifique a situação no Contas a Receber para evitar problemas "
         "futuros!"},
        {"DELETE FROM CONTASRECEBER_REM;"
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilManifestoCorrente', 1);"
         "UPDATE CONFIG SET CODVENDEDOR_INT = 1;"
         "UPDATE VENDAS SET NROMANIFESTO = 90 WHERE NROVENDA = 500",
         "Só é possível cancelar notas do Manifesto corrente!"},
        {"UPDATE VENDAS SET NROMANIFESTO = 91, TIPONOTA = 'E' WHERE NROVENDA = 500",
         "Não é possível cancelar um retorno!"},
        {"UPDATE VENDAS SET NROMANIFESTO = NULL, TIPONOTA = 'S', CODNATOPER = '5.904' WHERE NROVENDA = 500",
         "Não é possível cancelar um manifesto!"},
        // The manifest this note opened, without the profile: its returns, its partial notes, its collections.
        {"DELETE FROM PERFIS_INSTALACAO; UPDATE CONFIG SET CODVENDEDOR_INT = 0;" +
             venda(730, "1.904", "E", "I", 5, "1001", "NULL") + venda(731, "5.102", "S", "G", 6, "1001", "NULL"),
         "Não é possível cancelar a nota pois existem retornos vinculados"},
        {"UPDATE VENDAS SET SITUACAO = 'C' WHERE NROVENDA = 730;" + venda(732, "5.102", "S", "I", 7, "1001", "NULL"),
         "Não é possível cancelar a nota pois existem notas parciais vinculadas"},
        {"UPDATE VENDAS SET SITUACAO = 'C' WHERE NROVENDA = 732;"
         "INSERT INTO CONTASRECEBER_PAGTO (NROPAGTO, NROLANCTO, VALOR, NROMANIFESTO) VALUES (1, 501, 50, 1001)",
         "Não é possível cancelar a nota pois existem cobranças vinculadas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        platform::db::executeScript(*observador, c.antes + ";");
        EXPECT_EQ(Chamar("CancelarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "SITUACAO"), "I");
    }
    EXPECT_TRUE(sefaz->Requisicoes().empty());
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// With the installation's profile the receivables are kept as they stood when the invoice was
// cancelled; an event SEFAZ refuses keeps neither the cancellation nor the copy.
TEST_F(NFeSoap, CancelamentoGuardaOsRecebiveisComOPerfil) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilHistoricoCancelamentoReceber', 1);"
        "UPDATE CONTASRECEBER SET CODVENDEDOR = 1, CODBANCO = 341, NOSSONUMERO = '00012345', NROSERIE = '1';"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, "
        "DATAVENCTO, DATAEMISSAO, SITUACAO) VALUES (501, 500, 2, 10, 1, 1, 50.25, CURRENT_DATE + 60, CURRENT_DATE, 'A');");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");

    autoridade.recusaEvento = 501;
    EXPECT_EQ(Chamar("CancelarNFE", "100"),
              "[AVISO] Erro ao cancelar nota fiscal eletrônica: \r\rCódigo: 501\rMotivo: "
              "Rejeicao: Prazo de Cancelamento superior ao previsto na Legislacao");
    EXPECT_EQ(Venda(500, "SITUACAO"), "I");
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER_CANCEL"), "0");
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER where NROVENDA = 500"), "2");

    autoridade.recusaEvento = 0;
    ASSERT_EQ(Chamar("CancelarNFE", "100"), "RETURN 1");
    EXPECT_EQ(Venda(500, "SITUACAO"), "C");
    // launch, sale, customer, user, company, number, series, instalment, issue (against the note's) and due date,
    // value, bearer, salesperson, bank, bank number, customer city; stamped today.
    auto copia = [this](int lancto) {
        return valorObservado(
            "select H.NROLANCTO || ' ' || H.NROVENDA || ' ' || H.CODCLIENTE || ' ' || H.CODUSUARIO || ' ' || H.CODEMPRESA || "
            "' ' || H.NRODOCUMENTO || ' ' || coalesce(H.NROSERIE, '-') || ' ' || H.NROPARC || ' ' || "
            "(H.DATAEMISSAO - V.DATAEMISSAONF) || ' ' || (H.DATAVENCTO - CURRENT_DATE) || ' ' || H.VALOR || ' ' || "
            "H.CODPORTADOR || ' ' || coalesce(cast(H.CODVENDEDOR as varchar(10)), '-') || ' ' || "
            "coalesce(cast(H.CODBANCO as varchar(10)), '-') || ' ' || coalesce(H.NOSSONUMERO, '-') || ' ' || H.CODCIDADE || "
            "' ' || iif(cast(H.DATAHORA as date) = CURRENT_DATE, 'hoje', 'erro') from CONTASRECEBER_CANCEL H "
            "join VENDAS V on V.NROVENDA = H.NROVENDA where H.NROLANCTO = " +
            std::to_string(lancto));
    };
    EXPECT_EQ(copia(500), "500 500 10 0 1 1001 1 1 0 30 100.0000 1 1 341 00012345 3550308 hoje");
    EXPECT_EQ(copia(501), "501 500 10 0 1 1001 - 2 0 60 50.2500 1 - - - 3550308 hoje");
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER_CANCEL"), "2");
    EXPECT_EQ(valorObservado("select count(*) from CONTASRECEBER where NROVENDA = 500"), "0");
}

// SEFAZ registers the cancellation but its answer never arrives: the fault names the transport's
// failure and the sale stays issued; the next call, answered 573, takes the processed event from
// the protocol query, keeps it (schema, signature, the authority's protocol) and mails it once.
TEST_F(NFeSoap, CancelamentoCujaRespostaSePerdeGuardaOEventoDaConsulta) {
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string chave = Venda(500, "CHAVEACESSO");
    smtp.waitFor(1);
    const fs::path evento = nfes / "NFes Autorizadas" / (chave + "-can.xml");

    autoridade.perderEvento = true;
    const std::string falha = Chamar("CancelarNFE", "100");
    const std::string inicio = "[AVISO] Erro ao cancelar nota fiscal eletrônica: \r\rLote: 1Status: 0Motivo: ";
    ASSERT_TRUE(falha.starts_with(inicio)) << falha;
    EXPECT_GT(falha.size(), inicio.size()) << "the transport's cause is named";
    EXPECT_EQ(Venda(500, "SITUACAO"), "I");
    EXPECT_FALSE(fs::exists(evento));

    ASSERT_EQ(Chamar("CancelarNFE", "100"), "RETURN 1");
    EXPECT_EQ(Venda(500, "SITUACAO"), "C");
    EXPECT_EQ(Venda(500, "NROPROTOCOLOCANC_NFE"), "135240000000099");
    ASSERT_TRUE(fs::exists(evento));
    const std::string xml = testsupport::lerArquivo(evento);
    EXPECT_EQ(nfetest::TValidadorXSD("procEventoCancNFe_v1.00.xsd").Erros(xml), "");
    const auto r = testsupport::runCommand(
        {"xmlsec1", "--verify", "--id-attr:Id", "infEvento", "--trusted-pem", certificados_->AC(), evento.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Campo(xml, "<retEvento[^>]*>[\\s\\S]*<nProt>([0-9]+)</nProt>"), "135240000000099");
    quenzo::TDadosDocumentos docs;
    docs.CriarBanco(*observador);
    EXPECT_EQ(docs.AbrirXML("110111" + chave), xml);

    // One cancellation mail, carrying the processed event.
    const auto mails = smtp.waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    testsupport::TempDir anexos("anexos");
    const auto mime = testsupport::lerMime(mails[1].data, anexos.path());
    EXPECT_NE(mime["subject"].get<std::string>().find("cancelamento"), std::string::npos) << mime.dump();
    ASSERT_TRUE(fs::exists(anexos.path() / (chave + "-can.xml"))) << mime.dump();
    EXPECT_EQ(testsupport::lerArquivo(anexos.path() / (chave + "-can.xml")), xml);
    EXPECT_EQ(smtp.waitFor(3, std::chrono::milliseconds(200)).size(), 2u);
}

// The receivable's PIX code reaches the customer on the DANFE of both mails: the automatic one
// after authorisation and the one asked for; zxing reads the QR code of the attached PDF.
TEST_F(NFeSoap, DanfeDoEmailLevaOQRCodeDoPix) {
    const std::string pix =
        "00020101021226940014br.gov.bcb.pix2572pix.banco-exemplo.com.br/qr/v2/cobv/9d36b84f-c70b-478f-b95c-12729b90ca25"
        "5204000053039865406100.005802BR5918EMPRESA TESTE LTDA6009SAO PAULO62070503***6304A5DA";
    platform::db::executeScript(*observador, "UPDATE CONTASRECEBER SET HASH_PIX = '" + pix +
                                                 "', IDENTIF_PIX = 'TXID0001' WHERE NROVENDA = 500;");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string chave = Venda(500, "CHAVEACESSO");
    smtp.waitFor(1);
    ASSERT_EQ(Chamar("EnviarEmailNFE", "500", "pNroVenda"), "RETURN 1");
    const auto mails = smtp.waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    for (const auto& mail : mails) {
        testsupport::TempDir anexos("anexos");
        testsupport::lerMime(mail.data, anexos.path());
        const fs::path pdf = anexos.path() / (chave + "-nfe.pdf");
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(CodigosPdf(pdf, ZXing::BarcodeFormat::QRCode), std::vector<std::string>{pix});
        EXPECT_NE(TextoPdf(pdf).find("PAGAMENTO VIA PIX"), std::string::npos);
    }
    // Without a PIX code the DANFE has no PIX block.
    ASSERT_EQ(Chamar("GerarPDFNFE", "100"), "RETURN 1");
    const fs::path semPix = nfes / "Tmp Lotes" / (chave + "-nfe.pdf");
    EXPECT_TRUE(CodigosPdf(semPix, ZXing::BarcodeFormat::QRCode).empty());
    EXPECT_EQ(TextoPdf(semPix).find("PAGAMENTO VIA PIX"), std::string::npos);
}

// A sale sent again under a new key while SEFAZ had authorised its earlier one: the duplicate
// brings the earlier key back, by the key SEFAZ names (539) or by the sale's former keys (204),
// and the sale ends authorised under it without another note sent.
TEST_F(NFeSoap, DuplicidadeTrazDeVoltaAChaveAutorizadaAntes) {
    int venda = 700, pedido = 300;
    for (const bool comChave : {true, false}) {
        SCOPED_TRACE(comChave ? "539" : "204");
        autoridade.chaveNaDuplicidade = comChave;
        platform::db::executeScript(*observador, Venda(venda, pedido, "E", 1));
        autoridade.modo = "perdida";  // authorised, its answer lost
        EXPECT_FALSE(Chamar("ProcessarNFE", std::to_string(pedido)).starts_with("RETURN"));
        const std::string autorizada = Venda(venda, "CHAVEACESSO");
        ASSERT_EQ(autorizada.size(), 44u);
        // The sale is put back to be issued and goes again: a new key for the same number.
        platform::db::executeScript(*observador,
                                    "UPDATE VENDAS SET SITUACAO = 'N' WHERE NROVENDA = " + std::to_string(venda) + ";");
        autoridade.modo.clear();
        const std::string falha = Chamar("ProcessarNFE", std::to_string(pedido));
        EXPECT_TRUE(falha.starts_with(comChave ? "Erro ao gerar NFE:\r\r539-Rejeicao: Duplicidade"
                                               : "Erro ao gerar NFE:\r\r204-Rejeicao: Duplicidade"))
            << falha;
        EXPECT_EQ(Venda(venda, "SITUACAO"), comChave ? "E" : "R");
        EXPECT_EQ(Venda(venda, "CHAVEACESSO") == autorizada, comChave);

        const int lotes = Lotes();
        ASSERT_EQ(Chamar("ProcessarNFE", std::to_string(pedido)), "RETURN I");
        EXPECT_EQ(Lotes(), lotes);
        EXPECT_EQ(Venda(venda, "CHAVEACESSO"), autorizada);
        EXPECT_EQ(Venda(venda, "COD_STATUS_NFE"), "100");
        const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (autorizada + "-nfe.xml"));
        EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
        ++venda, ++pedido;
    }
}

// The item's tax situations the note cannot go without: each refusal leaves the sale unnumbered
// and sends nothing.
TEST_F(NFeSoap, SituacoesExigidasDoItemRecusamANota) {
    const struct {
        std::string sql, falha;
    } ruins[] = {
        {"UPDATE VENDAS_PRODS SET SITTRIB = null WHERE NROVENDA = 500", "Informe a Situação Tributária no item 1"},
        {"UPDATE EMPRESAS SET OBRIGARIPI = 'T' WHERE CODEMPRESA = 1", "Falta informar a situação de IPI no item 1!"},
        {"UPDATE EMPRESAS SET OBRIGARIPI = 'T' WHERE CODEMPRESA = 1;UPDATE VENDAS_PRODS SET CSTIPI = '02' WHERE NROVENDA = 500",
         "IPI informado no item 1 de entrda e nota é de saída!"},
        {"UPDATE EMPRESAS SET OBRIGARPISCOFINS = 'T' WHERE CODEMPRESA = 1",
         "Falta informar as situações de PIS/COFINS no item 1!"},
    };
    for (const auto& c : ruins) {
        SCOPED_TRACE(c.falha);
        platform::db::executeScript(*observador,
                                    "UPDATE EMPRESAS SET OBRIGARIPI = null, OBRIGARPISCOFINS = null;"
                                    "UPDATE VENDAS_PRODS SET SITTRIB = '000', CSTIPI = null;" +
                                        c.sql + ";");
        EXPECT_EQ(Chamar("ProcessarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
        EXPECT_EQ(Venda(500, "SITUACAO"), "N");
    }
    EXPECT_EQ(Lotes(), 0);
}

// The series counter is taken and moved on in one statement: a series without a counter or a
// number already issued refuses the note, and the counter stays where it was.
TEST_F(NFeSoap, NumeroDaSerieRecusadoDeixaOContador) {
    const struct {
        std::string sql, desfazer, falha, contador;
    } casos[] = {
        {"DELETE FROM PROXNRONF WHERE NROSERIE = 1", "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (1, 1001)",
         "A Série da nota fiscal não existe", "<sem linha>"},
        {"INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE, TIPODOC, NROSERIE, NRODOCUMENTO, SITUACAO) "
         "VALUES (700, 1, 10, 'E', 1, 1001, 'I')",
         "DELETE FROM VENDAS WHERE NROVENDA = 700", "Já existe uma nota fiscal nº 1001 série 1", "1001"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        platform::db::executeScript(*observador, c.sql + ";");
        EXPECT_EQ(Chamar("ProcessarNFE", "100"), c.falha);
        EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "");
        EXPECT_EQ(Venda(500, "SITUACAO"), "N");
        EXPECT_EQ(valorObservado("select NRONF from PROXNRONF where NROSERIE = 1"), c.contador);
        platform::db::executeScript(*observador, c.desfazer + ";");
    }
    EXPECT_EQ(Lotes(), 0);
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Venda(500, "NRODOCUMENTO"), "1001");
    EXPECT_EQ(valorObservado("select NRONF from PROXNRONF where NROSERIE = 1"), "1002");
}

// The company's batch counter: its first batch makes it, each later one moves it on, from where
// the installation left it.
TEST_F(NFeSoap, LoteDaEmpresaCriadoEDepoisSeguido) {
    ASSERT_EQ(valorObservado("select NROLOTE from PROX_LOTE_NFE where CODEMPRESA = 1"), "<sem linha>");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(Venda(500, "NROLOTE_NFE"), "1");
    platform::db::executeScript(
        *observador, "UPDATE PROX_LOTE_NFE SET NROLOTE = 41 WHERE CODEMPRESA = 1;" + Venda(501, 101, "E", 1));
    ASSERT_EQ(Chamar("ProcessarNFE", "101"), "RETURN I");
    EXPECT_EQ(Venda(501, "NROLOTE_NFE"), "42");
    EXPECT_EQ(valorObservado("select NROLOTE from PROX_LOTE_NFE where CODEMPRESA = 1"), "42");
    EXPECT_EQ(valorObservado("select NROLOTE_EVEN from PROX_LOTE_NFE where CODEMPRESA = 1"), "");
    EXPECT_EQ(Lotes(), 2);
}

// Two first batches of a company at once: the counter the other call made, not committed yet,
// keeps this issue waiting (not failing on the duplicate row); it then takes the number after it.
TEST_F(NFeSoap, PrimeiroLoteDaEmpresaFeitoAoMesmoTempoPorOutraChamada) {
    EXPECT_EQ(ChamadaComContadorDeOutra("ProcessarNFE", "(CODEMPRESA, NROLOTE) VALUES (1, 7)"), "RETURN I");
    EXPECT_EQ(Venda(500, "NROLOTE_NFE"), "8");
    EXPECT_EQ(valorObservado("select NROLOTE from PROX_LOTE_NFE where CODEMPRESA = 1"), "8");
    EXPECT_EQ(Lotes(), 1);
}

// A cancellation that makes the company's counter row while another call has made it and not
// committed yet waits for it (not failing on the duplicate row) and takes the event batch after it.
TEST_F(NFeSoap, PrimeiroLoteDeEventoFeitoAoMesmoTempoPorOutraChamada) {
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    smtp.waitFor(1);
    platform::db::executeScript(*observador, "DELETE FROM PROX_LOTE_NFE WHERE CODEMPRESA = 1;");
    EXPECT_EQ(ChamadaComContadorDeOutra("CancelarNFE", "(CODEMPRESA, NROLOTE, NROLOTE_EVEN) VALUES (1, 7, 4)"),
              "RETURN 1");
    EXPECT_EQ(Venda(500, "SITUACAO"), "C");
    EXPECT_EQ(valorObservado("select NROLOTE || '/' || NROLOTE_EVEN from PROX_LOTE_NFE where CODEMPRESA = 1"), "7/5");
}

// The technical responsible is named only for a company whose city's state is registered.
TEST_F(NFeSoap, ResponsavelTecnicoSoComOEstadoDaEmpresaCadastrado) {
    auto autorizada = [&](int venda) {
        return testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(venda, "CHAVEACESSO") + "-nfe.xml"));
    };
    // Not asked for: the missing section of service.ini does not stop the note.
    platform::db::executeScript(*observador, "UPDATE EMPRESAS SET ENV_INFRESPTEC = 'T' WHERE CODEMPRESA = 1;");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    EXPECT_EQ(autorizada(500).find("<infRespTec>"), std::string::npos);
    respTec_ =
        "[ResponsavelTecnico]\nCNPJ=45.997.418/0001-53\nContato=Suporte do Sistema\nEmail=suporte@sistema.example\n"
        "Fone=(11) 4004-0000\n";
    escreverServicoIni();
    platform::db::executeScript(*observador,
                                "INSERT INTO ESTADOS (UF, NOME) VALUES ('SP', 'SAO PAULO');" + Venda(501, 101, "E", 1));
    ASSERT_EQ(Chamar("ProcessarNFE", "101"), "RETURN I");
    EXPECT_NE(autorizada(501).find("<infRespTec><CNPJ>45997418000153</CNPJ>"), std::string::npos);
}

// The other lines of the fiscal text: monophase fuel, the ST deduction, the exempted ICMS, a
// rural producer's note referred to, cash or term, the re-dispatch route, the ICMS shared between
// the states and the poverty fund with its ST share.
TEST_F(NFeSoap, TextosFiscaisDePerfisECalculos) {
    platform::db::executeScript(
        *observador,
        "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilObsDeducaoST', 1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilObsIcmsDispensado', 1);"
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilParcelaProporcional', 1);"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Manifestos');"
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Faturamentos - Placa Redespacho/Vendedor');"
        "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (3304557, 'RIO DE JANEIRO', 'RJ');"
        "UPDATE VENDEDORES SET CODCIDADE = 3304557, PLACAREDESPACHO = 'ABC1D23' WHERE CODVENDEDOR = 1;"
        "UPDATE EMPRESAS SET PERCFUNRURAL = 1.5 WHERE CODEMPRESA = 1;"
        "UPDATE CLIENTES SET CONTRIBUINTE = 'P' WHERE CODCLIENTE = 10;"
        "INSERT INTO VENDAS_NFREF (NROVENDA, NROREF, TIPO, CODCLIENTE, MODELO, NROSERIE, NRODOCUMENTO, DTEMISSAONF) "
        "VALUES (500, 1, 4, 10, 4, 1, 77, '2024-03-05');"
        "UPDATE VENDAS SET VICMSMONORET = 3.5, QBCMONORET = 10, VALICMS_UFDEST = 6, VALFCP_UFDEST = 2, VALFCP = 1, "
        "VALFCPST = 2 WHERE NROVENDA = 500;"
        "UPDATE VENDAS_PRODS SET CODNATOPER = '6.110', MOT_DES_ICMS = 9, BASEICMSSUBST = 50, VALICMSSUBST = 9, "
        "BASEFCP = 100, PERCFCP = 1, BASEFCPST = 100, PERCFCPST = 2 WHERE NROVENDA = 500;");
    ASSERT_EQ(Chamar("ProcessarNFE", "100"), "RETURN I");
    const std::string xml =
        testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(500, "CHAVEACESSO") + "-nfe.xml"));
    EXPECT_EQ(nfetest::TValidadorXSD("procNFe_v4.00.xsd").Erros(xml), "");
    EXPECT_EQ(
        Campo(xml, "<infAdFisco>([^<]*)</infAdFisco>"),
        "Valor do ICMS Monofasico: 3,50.ICMS monofasico sobre combustiveis cobrado anteriormente conforme Convenio "
        "ICMS 199/2022;;PARCELA A DEDUZIR NO CALCULO DO ICMS ST CALCULADO DE ACORDO COM RESOLUCAO CGSN N. 51 R$9,00 "
        "SUBST. TRIB. ICMS PROPRIO B.C DE R$50,00 E ICMS R$9,00;Valor Dispensado R$12,00, Isencao de ICMS conforme "
        "disposicao 4676/2001 art. 45 (Convenio 65/88).;Valor liquido: R$ 100,00 Ref. NFP: 77 Serie: 1 * Funrural: "
        "R$ 1,50 (1,50%);Total Liquido da Nota R$ 98,50 Usr: 0 - ;ISENTO CFE LIVRO I, ARTIGO 9 INCISO XIX DO RICMS.;;"
        "Cliente Fantasia: 10 - CLIENTE;Trib aprox R$: 0,00 Federal Fonte: IBPT;A PRAZO;Mercadoria transportada da "
        "cidade de (SAO PAULO SP) ate a cidade de (RIO DE JANEIRO RJ), pelo veiculo de placa (ABC1D23);Total "
        "Partilha ICMS entre UFs: R$ 6,00 UF Origem: R$ 0,00 UF Destino: R$ 6,00 FCP Destino: R$ 2,00;(FCPST): "
        "(FCP):Adicional de aliquota - Fundo Estadual de Combate a Pobreza e as Desigualdades Sociais (FECP) - 3,00 "
        "Base R$ 100,00 Perc.(1%) Base R$ 100,00 Perc.(2%)");
}

// Sales the authority would refuse by their own rows answer what to put right before they are
// numbered: nothing is sent, the sale keeps no number and its series counter stays; once put
// right the same sale issues.
TEST_F(NFeSoap, VendasQueASefazRecusariaAvisamAntesDaNumeracao) {
    const std::string receber =
        "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NROPARC, CODCLIENTE, CODEMPRESA, CODPORTADOR, VALOR, "
        "DATAVENCTO, DATAEMISSAO, SITUACAO) VALUES ({V}, {V}, 1, 10, 1, 1, 100, CURRENT_DATE, CURRENT_DATE, 'A');";
    const struct {
        const char* tipo;
        int serie;
        std::string quebra, conserto, aviso;
    } casos[] = {
        {"E", 1, "UPDATE VENDAS SET LOCALEMBARQUE = 'PORTO DE SANTOS', UFEMBARQUE = 'SP' WHERE NROVENDA = {V};",
         "UPDATE VENDAS SET LOCALEMBARQUE = NULL, UFEMBARQUE = NULL WHERE NROVENDA = {V};",
         "[AVISO] Venda {V} com local de embarque ou de saída do país, mas o item 1 (1 - ARROZ BRANCO TIPO 1 5KG) "
         "tem CFOP 5102, que não é de exportação"},
        {"E", 1, "UPDATE CLASSFISCAL SET COD_NCM = NULL WHERE CODCLASSFISCAL = 1;",
         "UPDATE CLASSFISCAL SET COD_NCM = '10063021' WHERE CODCLASSFISCAL = 1;",
         "[AVISO] Venda {V}: o item 1 (1 - ARROZ BRANCO TIPO 1 5KG) sem NCM válido na classificação fiscal "
         "(00000000)"},
        {"F", 2, "UPDATE CLASSFISCAL SET COD_NCM = '1000.10.00' WHERE CODCLASSFISCAL = 1;",
         "UPDATE CLASSFISCAL SET COD_NCM = '10063021' WHERE CODCLASSFISCAL = 1;",
         "[AVISO] Venda {V}: o item 1 (1 - ARROZ BRANCO TIPO 1 5KG) sem NCM válido na classificação fiscal "
         "(10001000)"},
        {"E", 1, "UPDATE CLASSFISCAL SET COD_NCM = '1006' WHERE CODCLASSFISCAL = 1;",
         "UPDATE CLASSFISCAL SET COD_NCM = '10063021' WHERE CODCLASSFISCAL = 1;",
         "[AVISO] Venda {V}: o item 1 (1 - ARROZ BRANCO TIPO 1 5KG) sem NCM válido na classificação fiscal (1006)"},
        {"F", 2, "UPDATE CONTASRECEBER SET CODPORTADOR = NULL WHERE NROVENDA = {V};",
         "UPDATE CONTASRECEBER SET CODPORTADOR = 1 WHERE NROVENDA = {V};",
         "[AVISO] Venda {V}: NFC-e sem forma de pagamento; contas a receber sem portador: lançamento {V} parcela 1"},
        {"F", 2, "DELETE FROM CONTASRECEBER WHERE NROVENDA = {V};", receber,
         "[AVISO] Venda {V}: NFC-e sem forma de pagamento: a venda não tem contas a receber com portador"},
        {"E", 1, "UPDATE CONTASRECEBER SET VALOR = 80 WHERE NROVENDA = {V};",
         "UPDATE CONTASRECEBER SET VALOR = 100 WHERE NROVENDA = {V};",
         "[AVISO] Venda {V}: total dos pagamentos (R$ 80,00) menor que o total da nota (R$ 100,00)"},
        {"F", 2,
         "UPDATE CONTASRECEBER SET VALOR = 60 WHERE NROVENDA = {V};" +
             std::regex_replace(receber, std::regex("\\(\\{V\\}, \\{V\\}, 1, 10, 1, 1, 100"),
                                "({V}9, {V}, 2, 10, 1, null, 40"),
         "UPDATE CONTASRECEBER SET CODPORTADOR = 1 WHERE NROVENDA = {V};",
         "[AVISO] Venda {V}: total dos pagamentos (R$ 60,00) menor que o total da nota (R$ 100,00); contas a "
         "receber sem portador: lançamento {V}9 parcela 2"},
    };
    int venda = 800;
    for (const auto& c : casos) {
        const std::string v = std::to_string(venda);
        auto comVenda = [&](const std::string& s) { return std::regex_replace(s, std::regex("\\{V\\}"), v); };
        SCOPED_TRACE(comVenda(c.quebra));
        const std::string contador = "select NRONF from PROXNRONF where NROSERIE = " + std::to_string(c.serie);
        platform::db::executeScript(*observador, Venda(venda, venda, c.tipo, c.serie) + comVenda(c.quebra));
        const std::string antes = valorObservado(contador);
        const int lotes = Lotes();
        EXPECT_EQ(Chamar("ProcessarNFE", v), comVenda(c.aviso));
        EXPECT_EQ(Venda(venda, "SITUACAO"), "N");
        EXPECT_EQ(Venda(venda, "NRODOCUMENTO"), "");
        EXPECT_EQ(valorObservado(contador), antes);
        EXPECT_EQ(Lotes(), lotes);
        platform::db::executeScript(*observador, comVenda(c.conserto));
        EXPECT_EQ(Chamar("ProcessarNFE", v), "RETURN I");
        EXPECT_EQ(Venda(venda, "NRODOCUMENTO"), antes);
        ++venda;
    }
    EXPECT_TRUE(autoridade.recusadas.empty());
}

// The NFC-e's DANFE of a cash sale with change: how it was paid, the amount handed over and the
// change, on the issue's print and on a later one.
TEST_F(NFeSoap, DanfeDaNFCeMostraOPagamentoEOTroco) {
    platform::db::executeScript(*observador,
                                Venda(610, 210, "F", 2) +
                                    "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (2, 'DINHEIRO');"
                                    "UPDATE CONTASRECEBER SET CODPORTADOR = 2, VALORTROCO = 20 WHERE NROVENDA = 610;");
    ASSERT_EQ(Chamar("ProcessarNFE", "210"), "RETURN I");
    const std::string chave = Venda(610, "CHAVEACESSO");
    const std::string xml = testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml"));
    EXPECT_NE(xml.find("<tPag>01</tPag><vPag>120.00</vPag></detPag><vTroco>20.00</vTroco>"), std::string::npos) << xml;
    for (const char* op : {"GerarPDFNFE", "GerarImpressosNotaFiscal"}) {
        SCOPED_TRACE(op);
        const fs::path pdf = nfes / "Tmp Lotes" / (chave + "-nfe.pdf");
        fs::remove(pdf);
        if (std::string(op) == "GerarPDFNFE") {
            ASSERT_EQ(Chamar(op, "210"), "RETURN 1");
        } else {
            chamar(op,
                   {{"pUsuario", "1"}, {"pSenha", kIMEI}, {"pCodEmpresa", "1"}, {"pNroPedido", "210"}, {"pURL", url}});
        }
        ASSERT_TRUE(fs::exists(pdf));
        const std::string texto = TextoPdf(pdf);
        EXPECT_TRUE(std::regex_search(texto, std::regex("FORMA DE PAGAMENTO +VALOR PAGO R\\$"))) << texto;
        EXPECT_TRUE(std::regex_search(texto, std::regex("Dinheiro +120,00"))) << texto;
        EXPECT_TRUE(std::regex_search(texto, std::regex("Troco R\\$ +20,00"))) << texto;
    }
}

// The instant of a layout date-time "yyyy-mm-ddThh:mm:ss-hh:mm" in seconds since the epoch (0 when
// the text has another form).
std::int64_t Instante(const std::string& texto) {
    const auto t = nfetest::InstanteSefaz(texto);
    return t ? std::chrono::duration_cast<std::chrono::seconds>(t->time_since_epoch()).count() : 0;
}

// On a server in UTC the note's times are the true moment with the offset of the zone they are read
// in: the issuer state's official one (SP: -03:00), or the configured one (Manaus: -04:00). SEFAZ
// refuses an emission or contingency time ahead of its receipt (703, 558).
TEST_F(NFeSoap, MomentosFiscaisSaoOInstanteVerdadeiroNoFusoDaNota) {
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* sql;
        const char* deslocamento;
        bool contingencia;
    };
    const Caso casos[] = {
        {"NF-e, fuso vazio", "E", "", "-03:00", false},
        {"NFC-e, fuso vazio", "F", "", "-03:00", false},
        {"NF-e em SVC, fuso vazio", "E",
         "UPDATE VENDEDORES SET EM_CONTINGENCIA = 'S' WHERE CODVENDEDOR = 1;"
         "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'T' WHERE NROPEDIDO = {P};",
         "-03:00", true},
        {"NF-e, Manaus", "E", "UPDATE CONFIG SET FUSOHORARIO = 'America/Manaus';", "-04:00", false},
        {"NFC-e, Manaus pela NFC-e", "F", "UPDATE CONFIG SET FUSOHORARIO = '', FUSOHORARIO_NFCE = 'America/Manaus';",
         "-04:00", false},
    };
    platform::db::executeScript(*observador, "INSERT INTO CONFIG (NROEMPRESA) VALUES (1);");
    int venda = 700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++venda;
        const std::string pedido = std::to_string(venda - 400);
        platform::db::executeScript(*observador, Venda(venda, venda - 400, c.tipo, std::string(c.tipo) == "F" ? 2 : 1) +
                                                     std::regex_replace(c.sql, std::regex("\\{P\\}"), pedido));
        ASSERT_EQ(Chamar("ProcessarNFE", pedido), "RETURN I");
        const std::string xml =
            testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(venda, "CHAVEACESSO") + "-nfe.xml"));
        const std::string dhEmi = Campo(xml, "<dhEmi>([^<]+)</dhEmi>");
        const std::string dhRecbto = Campo(xml, "<dhRecbto>([^<]+)</dhRecbto>");
        EXPECT_EQ(dhEmi.substr(19), c.deslocamento) << xml;
        ASSERT_NE(Instante(dhEmi), 0) << dhEmi;
        ASSERT_NE(Instante(dhRecbto), 0) << dhRecbto;
        EXPECT_LE(std::abs(Instante(dhRecbto) - Instante(dhEmi)), 120) << dhEmi << " / " << dhRecbto;
        const std::string dhSaiEnt = Campo(xml, "<dhSaiEnt>([^<]+)</dhSaiEnt>");
        if (!dhSaiEnt.empty()) { EXPECT_LE(std::abs(Instante(dhRecbto) - Instante(dhSaiEnt)), 120) << dhSaiEnt; }
        if (c.contingencia) {
            const std::string dhCont = Campo(xml, "<dhCont>([^<]+)</dhCont>");
            EXPECT_EQ(dhCont.substr(19), c.deslocamento) << xml;
            EXPECT_LE(std::abs(Instante(dhRecbto) - Instante(dhCont)), 120) << dhCont << " / " << dhRecbto;
        }
        platform::db::executeScript(*observador,
                                    "UPDATE VENDEDORES SET EM_CONTINGENCIA = 'N';"
                                    "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'F'; UPDATE CONFIG SET FUSOHORARIO = null, "
                                    "FUSOHORARIO_NFCE = null;");
    }
    // The cancellation's event in the cancellations' own zone.
    platform::db::executeScript(*observador, "UPDATE CONFIG SET FUSOHORARIO_CANC = 'America/Manaus';");
    ASSERT_EQ(Chamar("CancelarNFE", "301"), "RETURN 1");
    const std::string evento =
        testsupport::lerArquivo(nfes / "NFes Autorizadas" / (Venda(701, "CHAVEACESSO") + "-can.xml"));
    const std::string dhEvento = Campo(evento, "<dhEvento>([^<]+)</dhEvento>");
    const std::string dhRegEvento = Campo(evento, "<dhRegEvento>([^<]+)</dhRegEvento>");
    EXPECT_EQ(dhEvento.substr(19), "-04:00") << evento;
    ASSERT_NE(Instante(dhRegEvento), 0) << evento;
    EXPECT_LE(std::abs(Instante(dhRegEvento) - Instante(dhEvento)), 120) << dhEvento << " / " << dhRegEvento;
}

// An export: a recipient abroad (a foreigner in a city of another country) gets the foreign
// address, no state registration and the destination abroad; the export group names the place of
// embarkation.
TEST_F(NFeSoap, ExportacaoParaClienteNoExterior) {
    const std::string xml = EmitirCaso(
        810, 410,
        "INSERT INTO PAISES (CODPAIS, NOME) VALUES (639, 'ARGENTINA');"
        "INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODIBGE, CODPAIS) VALUES (9000001, 'BUENOS AIRES', 'EX', 9999999, "
        "639);"
        "INSERT INTO CLIENTES (CODCLIENTE, NOME, FANTASIA, CNPJ, PESSOA, CODCIDADE, ENDERECO, NUMERO, CODBAIRRO, "
        "IE, EMAIL) VALUES (20, 'IMPORTADORA DEL PLATA SA', 'DEL PLATA', 'AR30712345678', 'E', 9000001, "
        "'AV CORRIENTES', '1234', 1, '', 'compras@delplata.com.ar');"
        "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO) VALUES ('7.101', 'VENDA DE PRODUCAO PARA O EXTERIOR');"
        "UPDATE VENDAS SET CODCLIENTE = 20, CODNATOPER = '7.101', BASEICMS = 0, VALICMS = 0, "
        "LOCALEMBARQUE = 'PORTO DE SANTOS', UFEMBARQUE = 'SP' WHERE NROVENDA = {V};"
        "UPDATE VENDAS_PRODS SET CODNATOPER = '7.101', SITTRIB = '041', BASEICMS = 0, PERCICMS = 0, VALICMS = 0 "
        "WHERE NROVENDA = {V};"
        "UPDATE CONTASRECEBER SET CODCLIENTE = 20 WHERE NROVENDA = {V};");
    ASSERT_FALSE(xml.empty());
    for (const std::string& trecho :
         {std::string("<idDest>3</idDest>"), std::string("<CFOP>7101</CFOP>"),
          std::string("<dest><idEstrangeiro>AR30712345678</idEstrangeiro><xNome>IMPORTADORA DEL PLATA SA</xNome>"
                      "<enderDest><xLgr>AV CORRIENTES</xLgr><nro>1234</nro><xBairro>CENTRO</xBairro>"
                      "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><cPais>639</cPais>"
                      "<xPais>ARGENTINA</xPais></enderDest><indIEDest>9</indIEDest>"),
          std::string("<cPais>1058</cPais><xPais>BRASIL</xPais>"),
          std::string("<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS</xLocExporta></exporta>")})
        EXPECT_NE(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
    EXPECT_EQ(Campo(xml, "<dest>(.*)</dest>").find("<IE>"), std::string::npos) << xml;
}

namespace {

// The suite with the host's error log.
class NFeSoapRegistrada : public NFeSoap {
protected:
    std::string ajustesDoHost() const override { return R"({"errorLog":")" + (raiz / "erros.log").string() + R"("})"; }
    std::vector<std::string> linhasDoLog() {
        std::ifstream in(raiz / "erros.log");
        std::vector<std::string> r;
        for (std::string l; std::getline(in, l);) r.push_back(l);
        return r;
    }
    // The log's lines holding `texto`, once there are `n` of them or the time is up.
    std::vector<std::string> linhasCom(const std::string& texto, std::size_t n, std::chrono::seconds prazo) {
        const auto ate = std::chrono::steady_clock::now() + prazo;
        while (true) {
            std::vector<std::string> r;
            for (const auto& l : linhasDoLog())
                if (l.find(texto) != std::string::npos) r.push_back(l);
            if (r.size() >= n || std::chrono::steady_clock::now() >= ate) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
};

// The notes' mail against SMTP servers that refuse or hang.
class NFeSoapEmail : public NFeSoapRegistrada {
protected:
    void SetUp() override {
        NFeSoapRegistrada::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        platform::db::executeScript(*observador,
                                    "UPDATE EMPRESAS SET USUARIO_EMNFE = 'nfe@empresa.com.br', "
                                    "SENHA_EMNFE = '" +
                                        Criptografar("E", kSenhaSmtp, kChave) + "' WHERE CODEMPRESA = 1;");
    }
    void ajustes(const std::string& linhas) {
        principal_ = linhas;
        escreverServicoIni();
    }
    // Sales of their own, each with its order, to authorise.
    void vendas(int primeira, int quantas) {
        std::string sql;
        for (int i = 0; i < quantas; ++i) sql += Venda(primeira + i, primeira + 1000 + i, "E", 1);
        platform::db::executeScript(*observador, sql);
    }
    // Threads of the host's worker with this name (all when empty), as the system lists them.
    int threadsDoProcesso(const std::string& nome = "") {
        std::ifstream filhos("/proc/" + std::to_string(host->pid()) + "/task/" + std::to_string(host->pid()) +
                             "/children");
        int trabalhador = 0;
        filhos >> trabalhador;
        int n = 0;
        std::error_code erro;
        for (fs::directory_iterator it("/proc/" + std::to_string(trabalhador) + "/task", erro), fim; !erro && it != fim;
             it.increment(erro)) {
            std::string comm;
            std::ifstream(it->path() / "comm") >> comm;
            if (nome.empty() || comm == nome) ++n;
        }
        return n;
    }

    static constexpr const char* kSenhaSmtp = "senha-do-smtp";
};

}  // namespace

// The automatic mail of an authorisation refused by the server: the device has its note, the error
// log one line naming the installation, the operation and the server's reply, never the password.
TEST_F(NFeSoapEmail, EnvioRecusadoDeixaUmaLinhaNoRegistroDeErros) {
    const struct {
        const char* nome;
        const char* ajuste;  // of the company or the server
        const char* causa;
    } casos[] = {
        {"destinatário recusado", "", "(resposta do servidor: 550 5.1.1 Mailbox unavailable)"},
        {"sem STARTTLS", "UPDATE EMPRESAS SET SEGTSL_EMNFE = 'T' WHERE CODEMPRESA = 1;", "STARTTLS"},
    };
    smtp.refuseRecipient("nfe@cliente.com.br");
    vendas(700, 2);
    int venda = 700;
    for (const auto& c : casos) {
        if (*c.ajuste) platform::db::executeScript(*observador, c.ajuste);
        const auto antes = linhasDoLog().size();
        ASSERT_EQ(Chamar("ProcessarNFE", std::to_string(venda + 1000)), "RETURN I") << c.nome;
        ++venda;
        const auto linhas = linhasCom(c.causa, 1, std::chrono::seconds(10));
        ASSERT_EQ(linhas.size(), 1u) << c.nome << ": " << ::testing::PrintToString(linhasDoLog());
        EXPECT_EQ(linhasDoLog().size(), antes + 1) << c.nome;
        EXPECT_NE(linhas[0].find(" quenzo loja1 ProcessarNFE - \"E-mail não enviado a nfe@cliente.com.br"),
                  std::string::npos)
            << linhas[0];
        EXPECT_EQ(linhas[0].find(kSenhaSmtp), std::string::npos) << linhas[0];
    }
    EXPECT_TRUE(smtp.mails().empty());
}

// A server that never answers: the mail sent at once ends at the deadline of the settings (the
// outside calls' own, or the mail's), and the background mails of many authorisations take at
// most their threads, the ones past their queue dropped with a line each.
TEST_F(NFeSoapEmail, ServidorMudoEsgotaOPrazoESegundoPlanoTemLimite) {
    vendas(700, 1);
    ASSERT_EQ(Chamar("ProcessarNFE", "1700"), "RETURN I");
    smtp.waitFor(1);
    ASSERT_GT(threadsDoProcesso(), 1);
    smtp.silence();
    const struct {
        const char* ajustes;
        int milissegundos;
    } prazos[] = {{"OutsideCallTimeoutMilliseconds=2000\n", 2000},
                  {"OutsideCallTimeoutMilliseconds=60000\nSmtpTimeoutMilliseconds=1000\n", 1000}};
    for (const auto& p : prazos) {
        ajustes(p.ajustes);
        const auto inicio = std::chrono::steady_clock::now();
        const std::string r = Chamar("EnviarEmailNFE", "700", "pNroVenda");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
        EXPECT_NE(r.find("Falha ao enviar o e-mail"), std::string::npos) << r;
        EXPECT_GE(ms.count(), p.milissegundos - 100) << p.ajustes;
        EXPECT_LT(ms.count(), p.milissegundos + 10000) << p.ajustes << " (the account's own 60 s no more)";
    }

    ajustes("SmtpTimeoutMilliseconds=3000\nBackgroundMailsAtOnce=2\nBackgroundMailQueue=5\n");
    vendas(800, 50);
    std::atomic<bool> fim{false};
    std::atomic<int> maximo{0};
    std::thread amostra([&] {
        while (!fim) {
            maximo = std::max(maximo.load(), threadsDoProcesso(platform::mail::kThreadName));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto rajada = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Chamar("ProcessarNFE", std::to_string(1800 + i)), "RETURN I") << i;
    const auto duracao = std::chrono::steady_clock::now() - rajada;
    fim = true;
    amostra.join();
    EXPECT_EQ(maximo.load(), 2) << "two senders at most, and both busy";
    const auto descartados = linhasCom("descartado", 1, std::chrono::seconds(1));
    // Two mails are taken at once and five wait; a sender ends a mail no sooner than its 3 s
    // deadline, so while the 50 calls ran (longer on a loaded machine) each took from the queue at
    // most one more a deadline: every other mail was dropped.
    const auto prazosNaRajada = static_cast<std::size_t>(duracao / std::chrono::milliseconds(3000));
    const std::size_t tomadosNoMaximo = 2 + 5 + 2 * (prazosNaRajada + 1);
    std::cout << "50 authorisations in " << std::chrono::duration<double>(duracao).count() << " s, "
              << descartados.size() << " mails dropped\n";
    EXPECT_GE(descartados.size(), 50 - std::min<std::size_t>(tomadosNoMaximo, 50))
        << std::chrono::duration<double>(duracao).count() << " s";
    EXPECT_LE(descartados.size(), 43u);
}

// An offline NFC-e whose kept file holds another note (copied over it, left from another key) is not
// sent as this sale's: the device reads why, naming the file, the sale stays as it was, SEFAZ hears
// nothing and the error log has the line. With the sale's own file back, it goes.
TEST_F(NFeSoapRegistrada, NFCeOfflineComArquivoDeOutraNotaNaoEEnviada) {
    EmitirOffline(600);
    const std::string chave = Venda(600, "CHAVEACESSO");
    ASSERT_EQ(chave.size(), 44u);
    const fs::path arquivo = nfes / "Tmp Lotes" / (chave + "-nfe.xml");
    const std::string assinada = testsupport::lerArquivo(arquivo);
    ASSERT_FALSE(assinada.empty());
    // Another note of the company: its key throughout the file.
    const std::string outra = nfe::GerarChaveAcesso(35, quenzo::TFusoHorario().Now(), kCNPJ, 1, 777, 9, 24681357, 65);
    ASSERT_NE(outra, chave);
    std::ofstream(arquivo, std::ios::binary) << std::regex_replace(assinada, std::regex(chave), outra);

    const std::string esperada = "[AVISO] O arquivo " + arquivo.string() + " não é a nota da venda Nº 600 (chave " +
                                 chave + "): traz a chave " + outra + ". Nada foi enviado à SEFAZ.";
    EXPECT_EQ(Chamar("ProcessarNFE", "200"), esperada);
    EXPECT_TRUE(sefaz->Requisicoes().empty());
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(Venda(600, "SITUACAO"), "T");
    EXPECT_EQ(Venda(600, "CHAVEACESSO"), chave);
    EXPECT_EQ(Venda(600, "NRODOCUMENTO"), "501");
    EXPECT_FALSE(fs::exists(nfes / "Tmp Lotes" / (outra + "-nfe.xml")));
    const auto linhas = linhasCom(arquivo.string(), 1, std::chrono::seconds(5));
    ASSERT_EQ(linhas.size(), 1u) << testing::PrintToString(linhasDoLog());
    EXPECT_NE(linhas[0].find("ProcessarNFE"), std::string::npos) << linhas[0];

    std::ofstream(arquivo, std::ios::binary) << assinada;
    ASSERT_EQ(Chamar("ProcessarNFE", "200"), "RETURN I");
    EXPECT_EQ(Venda(600, "CHAVEACESSO"), chave);
    EXPECT_EQ(Campo(testsupport::lerArquivo(nfes / "NFes Autorizadas" / (chave + "-nfe.xml")),
                    "<SignatureValue>([^<]+)</SignatureValue>"),
              Campo(assinada, "<SignatureValue>([^<]+)</SignatureValue>"));
}
