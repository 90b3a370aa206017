/*
 * Checks the Banco do Brasil REST integration at both ends: the requests that go out and the
 * replies that are read back. The first group runs against a local HttpStandIn that plays both the
 * OAuth server and the API, either sending through TVuziBoleto::Enviar or asking the writer of a
 * TBoletoWS for the body alone. The second group skips the network and hands status and body
 * straight to the bank's reader. The current operation in the component's configuration drives
 * both groups, so it must be set before a request is built or a reply is read.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/BancoBrasilAPI.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

#include <nlohmann/json.hpp>

using namespace boleto::registro;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

using apoio::Mensagem;

// Gives the value of the first query argument with that name. A missing argument comes back as
// "(ausente)", so a test can tell it from one sent with no value.
std::string Argumento(const HttpStandIn::Request& r, const std::string& k) {
    for (const auto& [n, v] : r.arguments)
        if (n == k) return v;
    return "(ausente)";
}

// Beneficiary, bank and addresses shared by the sending tests. No environment is chosen, and the
// component then uses the Homologacao addresses, both of which lead to the same server.
struct BancoBrasilAPI : ::testing::Test {
    HttpStandIn bb;
    TVuziBoleto b;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora Modelo";
        c.SetAgencia("3210");
        c.AgenciaDigito = "9";
        c.SetConta("55555");
        c.ContaDigito = "7";
        c.Convenio = "3128557";
        c.Modalidade = "35";
        // The values go by position: the third comes back as the gw-dev-app-key argument and the
        // fourth as the scope of the token request. A change in the order of the struct's fields
        // would shift them without a compile error wherever the types still match.
        c.CedenteWS = {"cliente", "segredo", "chave-app", "cobrancas.boletos-requisicao", true, false, false};
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasilAPI);
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.Enderecos["BancoBrasil.API.Homologacao"] = bb.url("");
        ws.Enderecos["BancoBrasil.OAuth.Homologacao"] = bb.url("/auth");
        // This one answer serves the token request and also the operation that follows it. A test
        // that replaces it must keep access_token in the new body, as the list query does.
        bb.answer({200, R"({"access_token":"tok","expires_in":600})"});
    }
    // Adds to the component's list a title that is complete enough to register. Its values
    // reappear in the expected bodies, so a change here has to be carried over to them.
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.NumeroDocumento = "nf-1234/1";
        t.DataDocumento = makeTimestamp(2024, 3, 1);
        t.SetVencimento(makeTimestamp(2024, 3, 31));
        t.SetValorDocumento(Currency::parse("150.50"));
        // The bank's 20-digit number is built from this and the agreement: 000, then 3128557, then
        // 77 filled to ten digits, which gives 00031285570000000077.
        t.SetNossoNumero("77");
        // The punctuation is dropped when the body is written: the document goes as the number
        // 52998224725 and the CEP 01310-100 as 1310100, without its leading zero.
        t.Sacado().CNPJCPF = "529.982.247-25";
        t.Sacado().NomeSacado = "Fulano de Tal";
        t.Sacado().Logradouro = "Rua A";
        t.Sacado().Numero = "10";
        t.Sacado().CEP = "01310-100";
        t.Sacado().Cidade = "São Paulo";
        t.Sacado().Bairro = "Centro";
        t.Sacado().UF = "SP";
        return t;
    }
    // Sends through the component and gives the request that reached the bank (after the token).
    HttpStandIn::Request Enviado() {
        (void)b.Enviar();
        auto r = bb.requests();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions that
        // return void. Two is the least for a first send: the token and the operation. Requests
        // pile up over several sends, hence the last one is returned.
        EXPECT_GE(r.size(), 2u);
        return r.back();
    }
};

}  // namespace

// Registers one title with interest, discount, fine and protest filled in, then checks the token
// request, the headers and the exact body.
TEST_F(BancoBrasilAPI, RegistroComTokenNoCorpoEmHomologacao) {
    TVuziTitulo& t = Titulo();
    t.Mensagem = {"Cobrança após vencimento"};
    // With message lines present, this instruction does not appear in the expected
    // mensagemBloquetoOcorrencia.
    t.Instrucao1 = "não receber";
    // A monthly rate goes as tipo 2 with the figure under porcentagem, so 2.5 here is a percentage
    // and not an amount.
    t.ValorMoraJuros = Currency::parse("2.5");
    t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaMensal;
    t.ValorDesconto2 = Currency::parse("3");  // no second date: no second discount
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.ValorDesconto = Currency::parse("5");
    t.DataDesconto = makeTimestamp(2024, 3, 20);
    t.PercentualMulta = 2;
    t.DataMulta = makeTimestamp(2024, 4, 1);
    // The body carries a number of days and not this date: from the due date of 31 March to 5
    // April gives quantidadeDiasProtesto 5.
    t.SetDataProtesto(makeTimestamp(2024, 4, 5));
    const auto pedido = Enviado();
    // The token comes first since its value goes into the Authorization header of the
    // registration.
    const auto token = bb.requests().at(0);
    EXPECT_EQ(token.path, "/auth/oauth/token");
    EXPECT_EQ(token.body, "grant_type=client_credentials&scope=cobrancas.boletos-requisicao");
    EXPECT_EQ(pedido.method, "POST");
    EXPECT_EQ(pedido.path, "/cobrancas/v2/boletos");
    EXPECT_EQ(Argumento(pedido, "gw-dev-app-key"), "chave-app");
    EXPECT_EQ(pedido.header("Authorization"), "Bearer tok");
    EXPECT_EQ(pedido.header("Accept"), "application/json");
    EXPECT_EQ(pedido.contentType, "application/json");
    // The body is compared as text and not as parsed JSON, so the order of the keys and the form
    // of the numbers count as well: 150.50 must go as 150.5 and an absent rebate as 0. Adding or
    // moving a key in the writer breaks this expectation.
    EXPECT_EQ(pedido.body,
              R"({"numeroConvenio":3128557,"numeroCarteira":0,"numeroVariacaoCarteira":35,"codigoModalidade":1,)"
              R"("dataEmissao":"01.03.2024","dataVencimento":"31.03.2024","valorOriginal":150.5,"valorAbatimento":0,)"
              R"("quantidadeDiasProtesto":5,"codigoAceite":"N","codigoTipoTitulo":2,"descricaoTipoTitulo":"DM",)"
              R"("indicadorPermissaoRecebimentoParcial":"S","numeroTituloBeneficiario":"NF-1234/1",)"
              R"("campoUtilizacaoBeneficiario":"COBRANA APÓS VENCIMENTO","numeroTituloCliente":"00031285570000000077",)"
              R"("mensagemBloquetoOcorrencia":"COBRANçA APóS VENCIMENTO",)"
              R"("desconto":{"tipo":1,"dataExpiracao":"20.03.2024","valor":5},)"
              R"("jurosMora":{"tipo":2,"porcentagem":2.5},"multa":{"tipo":2,"data":"01.04.2024","porcentagem":2},)"
              R"("pagador":{"tipoInscricao":1,"numeroInscricao":52998224725,"nome":"Fulano de Tal",)"
              R"("endereco":"Rua A 10","cep":1310100,"cidade":"São Paulo","bairro":"Centro","uf":"SP"},)"
              R"("indicadorPix":"S"})");
    EXPECT_EQ(t.CodigoMora(), "2");
    EXPECT_EQ(t.RetornoWeb().HTTPResultCode, 200);
}

// The kind goes as the bank's code of the API's table (1 to 25, 31 to 33 and 99, by letters or by
// number); a kind outside it would register as another document and is refused unsent, and before
// the title is numbered by the registration check.
TEST_F(BancoBrasilAPI, EspecieDaTabelaDoBancoEPagadorSemDocumento) {
    TVuziTitulo& t = Titulo();
    // The writer is used directly, with no exchange. DefinirBanco chooses the bank before
    // Escritor() is asked for, and FTitulo is set by hand because there is no Enviar to hand the
    // title over.
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    ws.Escritor().FTitulo = &t;
    struct Caso {
        const char* especie;
        int codigo;
    };
    // Letters and numbers lead to the same code, as DM and 2 do, while the description repeats the
    // kind as it was given.
    for (const Caso& c : {Caso{"DM", 2}, Caso{"DS", 4}, Caso{"RC", 17}, Caso{"OU", 99}, Caso{"2", 2}, Caso{"DAU", 23},
                          Caso{"DAM", 25}, Caso{"25", 25}, Caso{"31", 31}, Caso{"33", 33}, Caso{"99", 99}}) {
        t.EspecieDoc = c.especie;
        const auto j = nlohmann::json::parse(ws.Escritor().GerarRemessa());
        EXPECT_EQ(j["codigoTipoTitulo"], c.codigo) << c.especie;
        EXPECT_EQ(j["descricaoTipoTitulo"], c.especie);
        EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento 1234/1"); }), "(nada)") << c.especie;
    }
    // Letter case counts, so dm is refused although DM is accepted. 26, 30, 34 and 98 lie right
    // beside the accepted ranges and catch a limit that is off by one.
    for (const char* fora : {"dm", "01x", "", "0", "26", "30", "34", "98"}) {
        SCOPED_TRACE(fora);
        t.EspecieDoc = fora;
        // Both refusals share this text and differ in how they name the title: the writer adds its
        // nosso número, the registration check the words given by the caller.
        const std::string falta = "Banco do Brasil: espécie de documento \"" + std::string(fora) +
                                  "\" fora da tabela do banco (codigoTipoTitulo), título ";
        EXPECT_EQ(Mensagem([&] { ws.Escritor().GerarRemessa(); }), falta + t.NossoNumero());
        EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento 1234/1"); }), falta + "do documento 1234/1");
    }
    EXPECT_TRUE(bb.requests().empty());
    // A kind from the table again, so that the refusal below comes from the payer's document,
    // which the body carries as a number.
    t.EspecieDoc = "DM";
    t.Sacado().CNPJCPF = "";
    EXPECT_EQ(Mensagem([&] { ws.Escritor().GerarRemessa(); }), "'' não é um valor inteiro válido");
}

// Payer texts past the API's 30 characters are cut there; the message lines go as one text.
TEST_F(BancoBrasilAPI, PagadorNosTamanhosDaAPIEMensagemDasLinhas) {
    TVuziTitulo& t = Titulo();
    t.Sacado().NomeSacado = "Comercial de Alimentos Boa Esperança Limitada";
    t.Sacado().Logradouro = "Avenida Presidente Juscelino Kubitschek";
    t.Sacado().Bairro = "Jardim das Américas do Sul e do Norte";
    // The limit counts characters and not UTF-8 bytes: "São José dos Campos do Rio Gra" has 30
    // characters in 32 bytes. Cutting by bytes would shorten accented names too early and could
    // split a letter.
    t.Sacado().Cidade = "São José dos Campos do Rio Grande";
    t.Mensagem = {"Não receber após 30 dias", "", "Juros de 1% ao mês"};
    t.Instrucao1 = "7";
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    ws.Escritor().FTitulo = &t;
    const auto j = nlohmann::json::parse(ws.Escritor().GerarRemessa());
    const auto& p = j["pagador"];
    EXPECT_EQ(p["nome"], "Comercial de Alimentos Boa Esp");
    // The house number is appended to the street before the cut, as in "Rua A 10". This street
    // alone fills the 30 characters, so its number 10 no longer appears.
    EXPECT_EQ(p["endereco"], "Avenida Presidente Juscelino K");
    EXPECT_EQ(p["bairro"], "Jardim das Américas do Sul e d");
    EXPECT_EQ(p["cidade"], "São José dos Campos do Rio Gra");
    EXPECT_EQ(j["mensagemBloquetoOcorrencia"], "NãO RECEBER APóS 30 DIAS JUROS DE 1% AO MêS");
}

// Sends the same title once per operation and checks method, path and where the agreement number
// travels: in the body for PATCH and POST, in the query for GET, which has no body.
TEST_F(BancoBrasilAPI, EnderecoEMetodoPorOperacao) {
    Titulo();
    struct Caso {
        TOperacao op;
        const char* metodo;
        const char* caminho;
        const char* corpo;
        const char* convenio;  // query argument numeroConvenio
    };
    const Caso casos[] = {
        {TOperacao::tpAltera, "PATCH", "/cobrancas/v2/boletos/00031285570000000077", R"({"numeroConvenio":3128557})",
         "(ausente)"},
        {TOperacao::tpBaixa, "POST", "/cobrancas/v2/boletos/00031285570000000077/baixar",
         R"({"numeroConvenio":3128557})", "(ausente)"},
        {TOperacao::tpConsultaDetalhe, "GET", "/cobrancas/v2/boletos/00031285570000000077", "", "3128557"},
        {TOperacao::tpPIXCriar, "POST", "/cobrancas/v2/boletos/00031285570000000077/gerar-pix",
         R"({"numeroConvenio":3128557})", "(ausente)"},
        {TOperacao::tpPIXCancelar, "POST", "/cobrancas/v2/boletos/00031285570000000077/cancelar-pix",
         R"({"numeroConvenio":3128557})", "(ausente)"},
        {TOperacao::tpPIXConsultar, "GET", "/cobrancas/v2/boletos/00031285570000000077/pix", "", "3128557"},
    };
    for (const auto& c : casos) {
        // The operation is read when Enviar runs, so changing it here is enough to send the same
        // title in another way.
        b.Configuracoes().WebService.Operacao = c.op;
        const auto p = Enviado();
        EXPECT_EQ(p.method, c.metodo) << c.caminho;
        EXPECT_EQ(p.path, c.caminho);
        EXPECT_EQ(p.body, c.corpo) << c.caminho;
        EXPECT_EQ(Argumento(p, "numeroConvenio"), c.convenio) << c.caminho;
    }
    // This operation has no request in the bank's writer: Enviar raises with the operation's name
    // instead of sending something else.
    b.Configuracoes().WebService.Operacao = TOperacao::tpCancelar;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: TBoletoW_BancoBrasil_APIOperação CANCELAR_BOLETO nao Implementado para este Banco");
}

// Checks how a tpAltera request depends on the title's occurrence type, which selects the
// indicator and the block added after the agreement number.
TEST_F(BancoBrasilAPI, AlteracaoPorInstrucao) {
    TVuziTitulo& t = Titulo();
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    ws.Escritor().FTitulo = &t;
    b.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
    struct Caso {
        TVuziTipoOcorrencia tipo;
        const char* corpo;
    };
    // All the values the cases need are set once, before the loop. A body that holds just its own
    // block therefore also shows that the other values stay out of it.
    t.SetDiasDeProtesto(10);
    t.SeuNumero = "S-9";
    t.DataMulta = makeTimestamp(2024, 4, 2);
    // A type without a block of its own, such as toRemessaTransferenciaCarteira here, leaves the
    // agreement number alone. The address change sends the CEP as typed, 01310-100, unlike the
    // number used in the registration.
    const Caso casos[] = {
        {TVuziTipoOcorrencia::toRemessaAlterarVencimento,
         R"({"numeroConvenio":3128557,"indicadorNovaDataVencimento":"S","alteracaoData":{"novaDataVencimento":"31.03.2024"}})"},
        {TVuziTipoOcorrencia::toRemessaProtestar,
         R"({"numeroConvenio":3128557,"indicadorProtestar":"S","protesto":{"quantidadeDiasProtesto":10}})"},
        {TVuziTipoOcorrencia::toRemessaAlterarSeuNumero,
         R"({"numeroConvenio":3128557,"indicadorAlterarSeuNumero":"S","alteracaoSeuNumero":{"codigoSeuNumero":"S-9"}})"},
        {TVuziTipoOcorrencia::toRemessaAlterarMulta,
         R"({"numeroConvenio":3128557,"indicadorCobrarMulta":"S","multa":{"tipoMulta":3,"dataInicioMulta":"02.04.2024"}})"},
        {TVuziTipoOcorrencia::toRemessaDispensarJuros, R"({"numeroConvenio":3128557,"indicadorDispensarJuros":"S"})"},
        {TVuziTipoOcorrencia::toRemessaTransferenciaCarteira, R"({"numeroConvenio":3128557})"},
        {TVuziTipoOcorrencia::toRemessaAlterarNomeEnderecoSacado,
         R"({"numeroConvenio":3128557,"indicadorAlterarEnderecoPagador":"S","alteracaoEndereco":{"enderecoPagador":"Rua A",)"
         R"("bairroPagador":"Centro","cidadePagador":"São Paulo","UFPagador":"SP","CEPPagador":"01310-100"}})"},
    };
    for (const auto& c : casos) {
        t.OcorrenciaOriginal.Tipo = c.tipo;
        EXPECT_EQ(ws.Escritor().GerarRemessa(), c.corpo);
    }
}

// Queries a list by filter, with no title in the component, and checks the query arguments and the
// entries read from the page.
TEST_F(BancoBrasilAPI, ConsultaEmListaFiltroEPaginas) {
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpConsulta;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: TBoletoW_BancoBrasil_API Obrigatório informar o indicadorSituacao diferente de isbNenhum. ");
    ws.Filtro.indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbBaixado;
    // A CNPJ is sent in two parts: the first twelve digits, 112223330001, as cnpjPagador and the
    // last two, 81, as digitoCNPJPagador.
    ws.Filtro.cnpjCpfPagador = "11.222.333/0001-81";
    ws.Filtro.dataVencimento = {makeTimestamp(2024, 3, 1), makeTimestamp(2024, 3, 31)};
    ws.Filtro.boletoVencido = TVuziIndicadorBoletoVencido::ibvNao;
    // Where the page starts. The reply's proximoIndice, 600 here, is the value to put in this
    // field to ask for the next page.
    ws.Filtro.indiceContinuidade = 300;
    bb.answer(
        {200,
         R"({"indicadorContinuidade":"S","proximoIndice":600,"boletos":[)"
         R"({"numeroBoletoBB":"00031285570000000001","dataVencimento":"10.03.2024","valorOriginal":10.5,"carteiraConvenio":17},)"
         R"({"numeroBoletoBB":"00031285570000000002","estadoTituloCobranca":"Liquidado"},)"
         R"({"numeroBoletoBB":"00031285570000000003"}],"access_token":"tok","expires_in":600})"});
    EXPECT_TRUE(b.Enviar());
    const auto p = bb.requests().back();
    EXPECT_EQ(p.method, "GET");
    EXPECT_EQ(Argumento(p, "indicadorSituacao"), "B");
    EXPECT_EQ(Argumento(p, "agenciaBeneficiario"), "3210");
    // The account number is filled with zeros to ten digits: 55555 goes as 0000055555.
    EXPECT_EQ(Argumento(p, "contaBeneficiario"), "0000055555");
    EXPECT_EQ(Argumento(p, "cnpjPagador"), "112223330001");
    EXPECT_EQ(Argumento(p, "digitoCNPJPagador"), "81");
    EXPECT_EQ(Argumento(p, "dataFimVencimento"), "31.03.2024");
    // A date range left unset is omitted from the query and not sent as a blank value.
    EXPECT_EQ(Argumento(p, "dataInicioRegistro"), "(ausente)");
    EXPECT_EQ(Argumento(p, "boletoVencido"), "N");
    EXPECT_EQ(Argumento(p, "indice"), "300");
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 3);
    // The paging data stand once in the reply but are copied to the three entries, so a caller can
    // read them from whichever it holds.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(l[i].indicadorContinuidade);
        EXPECT_EQ(l[i].proximoIndice, 600);
    }
    // Unlike the paging data, the HTTP status is kept on the first entry; the second one stays at
    // 0.
    EXPECT_EQ(l[0].HTTPResultCode, 200);
    EXPECT_EQ(l[1].HTTPResultCode, 0);
    EXPECT_EQ(l[0].DadosRet.TituloRet.NossoNumero, "00031285570000000001");
    EXPECT_EQ(l[0].DadosRet.TituloRet.Vencimento, makeTimestamp(2024, 3, 10));
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorDocumento, Currency::parse("10.5"));
    EXPECT_EQ(l[0].DadosRet.TituloRet.Carteira, "17");
    EXPECT_EQ(l[1].DadosRet.TituloRet.EstadoTituloCobranca, "Liquidado");
    ws.Filtro.cnpjCpfPagador = "1122233300018";  // 13 digits: no payer keys
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(Argumento(bb.requests().back(), "cnpjPagador"), "(ausente)");
}

namespace {

// Feeds replies to the bank's reader without a server. The component is declared before the reader
// because members are initialised in that order and the reader is built on it.
struct LeitorBB : ::testing::Test {
    TVuziBoleto b;
    TRetornoEnvio_BancoBrasil_API leitor{b};
    TVuziBoletoRetornoWS r;
    // Puts the reader in the state an exchange would leave and reads into r. The operation matters
    // as much as the status, since the same reply can be read differently for another one. r is
    // not cleared here.
    bool Ler(TOperacao op, int status, const std::string& corpo) {
        b.Configuracoes().WebService.Operacao = op;
        leitor.FHTTPResultCode = status;
        leitor.FRetWS = corpo;
        leitor.FEnvWS = "pedido";
        return leitor.LerRetorno(r);
    }
};

}  // namespace

// Reads an accepted registration with its Pix data. Numbers and texts change type on the way: the
// contract 19581316 arrives as a number and is kept as text.
TEST_F(LeitorBB, RegistroAceitoComPix) {
    EXPECT_TRUE(Ler(
        TOperacao::tpInclui, 201,
        R"({"numero":"00031285570000000077","numeroCarteira":"17","numeroVariacaoCarteira":35,)"
        R"("codigoCliente":704950854,"linhaDigitavel":"00190000090312855700000000077178397460000015050",)"
        R"("codigoBarraNumerico":"00193974600000150500000003128557000000007717",)"
        R"("numeroContratoCobranca":19581316,"qrCode":{"url":"qrcodepix.bb.com.br/pix/v2/abc","txId":"BB1","emv":"000201"}})"));
    EXPECT_EQ(r.HTTPResultCode, 201);
    EXPECT_EQ(r.JSONEnvio, "pedido");
    const auto& t = r.DadosRet.TituloRet;
    EXPECT_EQ(t.NossoNumero, "00031285570000000077");
    EXPECT_EQ(t.LinhaDig, "00190000090312855700000000077178397460000015050");
    EXPECT_EQ(t.Modalidade, 35);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.CodigoCliente), 704950854.0);
    EXPECT_EQ(t.Contrato, "19581316");
    EXPECT_EQ(t.UrlPix, "qrcodepix.bb.com.br/pix/v2/abc");
    EXPECT_EQ(t.EMV, "000201");
}

TEST_F(LeitorBB, ErrosVazioEMalformado) {
    // True means that the reply could be read, not that the bank accepted the title: a 400 with
    // two errors gives true and two rejections.
    EXPECT_TRUE(Ler(TOperacao::tpInclui, 400,
                    R"({"erros":[{"codigo":"4874915","versao":"1","mensagem":"Data inválida","ocorrencia":"X1"},)"
                    R"({"codigo":"2","mensagem":"outro"}],"numero":"1"})"));
    ASSERT_EQ(r.ListaRejeicao().Count(), 2);
    EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, "Data inválida");
    // The reply also carries a numero, but on a refusal it must not pass for a registered number.
    EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "");

    // A fresh result, so that the counts below come from the next reply alone.
    r = TVuziBoletoRetornoWS();
    EXPECT_TRUE(Ler(TOperacao::tpBaixa, 401, R"({"statusCode":401,"error":"Unauthorized","message":"token"})"));
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    // Another error shape, with no erros list: statusCode goes to Codigo and error to Versao.
    EXPECT_EQ(r.ListaRejeicao()[0].Codigo, "401");
    EXPECT_EQ(r.ListaRejeicao()[0].Versao, "Unauthorized");

    r = TVuziBoletoRetornoWS();
    // A 404 is no rejection when a Pix is queried, while a write-off gets one with the HTTP status
    // as its code.
    EXPECT_TRUE(Ler(TOperacao::tpPIXConsultar, 404, ""));
    EXPECT_EQ(r.ListaRejeicao().Count(), 0);
    EXPECT_TRUE(Ler(TOperacao::tpBaixa, 404, ""));
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    EXPECT_EQ(r.ListaRejeicao()[0].Codigo, "404");

    r = TVuziBoletoRetornoWS();
    EXPECT_FALSE(Ler(TOperacao::tpInclui, 200, "<html>erro</html>"));
    EXPECT_EQ(r.JSON, "");
    // Well-formed JSON fails too when a field has the wrong kind: numero holds an object where a
    // text is expected.
    EXPECT_FALSE(Ler(TOperacao::tpInclui, 200, R"({"numero":{"x":1}})"));
}

// Reads the detail of one title, whose keys differ from those of the registration reply.
TEST_F(LeitorBB, DetalheDoBoleto) {
    EXPECT_TRUE(Ler(
        TOperacao::tpConsultaDetalhe, 200,
        R"({"id":"000312855700000000077","numeroTituloCedenteCobranca":"NF-1","dataVencimentoTituloCobranca":"31.03.2024",)"
        R"("valorOriginalTituloCobranca":150.5,"valorPagoSacado":150.5,"valorMultaRecebido":3,"codigoTipoBaixaTitulo":14,)"
        R"("codigoOcorrenciaCartorio":0,"numeroVariacaoCarteiraCobranca":"35","dataRecebimentoTitulo":"",)"
        R"("nomeSacadoCobranca":"FULANO"})"));
    const auto& t = r.DadosRet.TituloRet;
    EXPECT_EQ(t.NossoNumero, "000312855700000000077");
    // One key of the reply, numeroTituloCedenteCobranca, fills both SeuNumero and NumeroDocumento.
    EXPECT_EQ(t.SeuNumero, "NF-1");
    EXPECT_EQ(t.NumeroDocumento, "NF-1");
    EXPECT_EQ(t.Vencimento, makeTimestamp(2024, 3, 31));
    EXPECT_EQ(t.ValorPago, Currency::parse("150.5"));
    // The fine received, 3, is an amount although it lands in PercentualMulta; this flag is what
    // tells the two apart.
    EXPECT_TRUE(t.MultaValorFixo);
    EXPECT_DOUBLE_EQ(t.PercentualMulta, 3);
    // Code 14 leaves the state without a text, whereas code 1 in the second reply gives "BAIXADO
    // POR SOLICITACAO".
    EXPECT_EQ(t.EstadoTituloCobranca, "");
    EXPECT_EQ(t.CodigoOcorrenciaCartorio, "0");
    EXPECT_EQ(t.Modalidade, 35);
    EXPECT_EQ(t.DataBaixa, kDataVazia);
    EXPECT_EQ(t.Sacado.NomeSacado, "FULANO");
    EXPECT_TRUE(Ler(TOperacao::tpConsultaDetalhe, 200, R"({"codigoTipoBaixaTitulo":1})"));
    EXPECT_EQ(r.DadosRet.TituloRet.EstadoTituloCobranca, "BAIXADO POR SOLICITACAO");
}

// Reads a refused list query whose key is errors and not erros. One entry still arrives with the
// status 400, so the failure stays visible even without a rejection in it.
TEST_F(LeitorBB, ListaComErrosComOutroNome) {
    leitor.FHTTPResultCode = 400;
    leitor.FRetWS = R"({"errors":[{"code":"1"}]})";
    EXPECT_TRUE(leitor.LerListaRetorno());
    ASSERT_EQ(b.ListaConsultaRetornoWeb().Count(), 1);
    EXPECT_EQ(b.ListaConsultaRetornoWeb()[0].ListaRejeicao().Count(), 0);
    EXPECT_EQ(b.ListaConsultaRetornoWeb()[0].HTTPResultCode, 400);
}
