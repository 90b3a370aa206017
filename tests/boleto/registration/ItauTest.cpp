#include <gtest/gtest.h>

#include <regex>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/Itau.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

struct Itau : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobItau);  // the bank's sizes before the account
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.SetCNPJCPF("11.222.333/0001-81");
        c.SetAgencia("1500");
        c.SetConta("12345");
        c.ContaDigito = "7";
        c.AgenciaDigito = "0";
        c.CedenteWS.ClientID = "cliente-itau";
        c.CedenteWS.ClientSecret = "segredo-itau";
        c.CedenteWS.KeyUser = "chave-itau";
        c.CedenteWS.Scope = "readonly";
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.VersaoDF = "v2";
        for (const char* k : {"Itau.API", "Itau.Sandbox", "Itau.Consulta", "Itau.Token", "Itau.TokenSandbox",
                              "Itau.Gateway", "Itau.OAuth"})
            ws.Enderecos[k] = banco.url("");
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetCarteira("109");
        t.SetNossoNumero("12345678");
        t.SetVencimento(makeTimestamp(2024, 7, 10));
        t.DataDocumento = makeTimestamp(2024, 6, 10);
        t.SetValorDocumento(Currency::parse("1234.56"));
        t.NumeroDocumento = "NF-77";
        t.SeuNumero = "77";
        t.Sacado().CNPJCPF = "123.456.789-09";
        t.Sacado().NomeSacado = "Cliente";
        t.Sacado().Logradouro = "Rua A";
        t.Sacado().Numero = "10";
        t.Sacado().Bairro = "Centro";
        t.Sacado().Cidade = "Recife";
        t.Sacado().UF = "PE";
        t.Sacado().CEP = "50000-000";
        return t;
    }
    void SemSegredoNoLog() {
        for (const std::string& l : log) EXPECT_EQ(l.find("segredo-itau"), std::string::npos) << l;
    }
};

}  // namespace

TEST_F(Itau, RegistroV2ComTokenNoCorpoECabecalhosDoBanco) {
    TVuziTitulo& t = Titulo();
    t.ValorMoraJuros = Currency::parse("2");
    t.CodigoMoraJuros = TVuziCodigoJuros::cjValorMensal;  // "90": a rate
    t.DataMoraJuros = makeTimestamp(2024, 7, 11);
    t.PercentualMulta = 2.5;
    t.DataMulta = makeTimestamp(2024, 7, 12);
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.ValorDesconto = Currency::parse("10");
    t.DataDesconto = makeTimestamp(2024, 7, 1);
    t.ValorDesconto2 = Currency::parse("1.5");
    t.TipoDesconto2 = TVuziTipoDesconto::tdPercentualAteDataInformada;
    t.Instrucao2 = "0905";  // without Instrucao1 nothing goes
    t.SetDiasDeProtesto(5);
    banco.answer({200, R"({"access_token":"tk","expires_in":300,"dado_boleto":{"codigo_carteira":"109",)"
                       R"("valor_total_titulo":"00000000000123456","pagador":{"pessoa":{"nome_pessoa":"Cliente",)"
                       R"("tipo_pessoa":{"codigo_tipo_pessoa":"F","numero_cadastro_pessoa_fisica":"12345678909"}}},)"
                       R"("dados_individuais_boleto":[{"id_boleto_individual":"b1","numero_nosso_numero":"12345678",)"
                       R"("codigo_barras":"34191","numero_linha_digitavel":"34191.09","data_vencimento":"2024-07-10",)"
                       R"("local_pagamento":"Pagável em qualquer banco"}],"membro_novo":{"x":1}}})"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/api/jwt");
    EXPECT_EQ(pedidos[0].body, "grant_type=client_credentials&client_id=cliente-itau&client_secret=segredo-itau");
    EXPECT_EQ(pedidos[0].contentType, "application/x-www-form-urlencoded");
    const auto& p = pedidos[1];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/itau-ep9-gtw-cash-management-ext-v2/v2/boletos");
    EXPECT_EQ(p.contentType, "application/json");
    EXPECT_EQ(p.header("Authorization"), "Bearer tk");
    EXPECT_EQ(p.header("x-itau-apikey"), "cliente-itau");
    // The API's flow and correlation identifiers are UUIDs in their canonical form, no braces.
    const std::regex uuid(R"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})");
    EXPECT_TRUE(std::regex_match(p.header("x-itau-flowID"), uuid)) << p.header("x-itau-flowID");
    EXPECT_TRUE(std::regex_match(p.header("x-itau-correlationID"), uuid)) << p.header("x-itau-correlationID");
    EXPECT_NE(p.header("x-itau-flowID"), p.header("x-itau-correlationID"));
    EXPECT_EQ(
        p.body,
        R"({"data":{"etapa_processo_boleto":"validacao","codigo_canal_operacao":"API",)"
        R"("beneficiario":{"id_beneficiario":"150000123457"},"dado_boleto":{)"
        R"("descricao_instrumento_cobranca":"boleto","tipo_boleto":"a vista","codigo_carteira":"109",)"
        R"("valor_total_titulo":"00000000000123456","codigo_especie":"01","valor_abatimento":"00000000000000000",)"
        R"("data_emissao":"2024-06-10","indicador_pagamento_parcial":true,"quantidade_maximo_parcial":0,)"
        R"("desconto_expresso":false,"pagador":{"pessoa":{"nome_pessoa":"Cliente","tipo_pessoa":)"
        R"({"codigo_tipo_pessoa":"F","numero_cadastro_pessoa_fisica":"12345678909"}},"endereco":)"
        R"({"nome_logradouro":"Rua A 10","nome_bairro":"Centro","nome_cidade":"Recife","sigla_UF":"PE",)"
        R"("numero_CEP":"50000-000"}},"dados_individuais_boleto":[{"numero_nosso_numero":"12345678",)"
        R"("data_vencimento":"2024-07-10","valor_titulo":"00000000000123456",)"
        R"("texto_seu_numero":"12345678"}],"multa":{"codigo_tipo_multa":"02","percentual_multa":"000000250000",)"
        R"("quantidade_dias_multa":2},"juros":{"codigo_tipo_juros":"90","quantidade_dias_juros":1,)"
        R"("percentual_juros":"000000200000"},"desconto":[{"codigo_tipo_desconto":"01","data_desconto":"2024-07-01",)"
        R"("valor_desconto":"00000000000001000"},{"codigo_tipo_desconto":"02"}],"recebimento_divergente":)"
        R"({"codigo_tipo_autorizacao":"01","codigo_tipo_recebimento":"P"},)"
        R"("protesto":{"protesto":true,"quantidade_dias_protesto":5}}}})");
    const auto& r = t.RetornoWeb();
    EXPECT_EQ(r.HTTPResultCode, 200);
    EXPECT_EQ(r.DadosRet.IDBoleto.IDBoleto, "b1");
    EXPECT_EQ(r.DadosRet.IDBoleto.LinhaDig, "34191.09");
    EXPECT_EQ(r.DadosRet.TituloRet.NossoNumero, "12345678");
    EXPECT_EQ(r.DadosRet.TituloRet.ValorDocumento, Currency::parse("1234.56"));
    EXPECT_EQ(r.DadosRet.TituloRet.Sacado.CNPJCPF, "12345678909");
    EXPECT_EQ(r.DadosRet.TituloRet.Vencimento, makeTimestamp(2024, 7, 10));
    EXPECT_EQ(r.DadosRet.TituloRet.Mensagem, (TStringList{"Pagável em qualquer banco"}));
    EXPECT_TRUE(r.ListaRejeicao().empty());
    SemSegredoNoLog();
}

TEST_F(Itau, AlteracoesV2PorOcorrencia) {
    TVuziTitulo& t = Titulo();
    b.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
    TBoletoWS ws(b);
    ws.DefinirBanco(TVuziTipoCobranca::cobItau);
    auto& w = ws.Escritor();
    w.FTitulo = &t;
    using enum TVuziTipoOcorrencia;
    const auto corpo = [&](TVuziTipoOcorrencia o) {
        t.OcorrenciaOriginal.Tipo = o;
        return Mensagem([&] { throw std::runtime_error(w.GerarRemessa()); });
    };
    t.ValorAbatimento = Currency::parse("12.5");
    EXPECT_EQ(corpo(toRemessaConcederAbatimento), R"({"valor_abatimento":12.5})");
    EXPECT_EQ(corpo(toRemessaCancelarAbatimento), R"({"valor_abatimento":"0"})");
    EXPECT_EQ(corpo(toRemessaAlterarVencimento), R"({"data_vencimento":"2024-07-10"})");
    EXPECT_EQ(corpo(toRemessaAlterarSeuNumero), R"({"texto_seu_numero":"0000000077"})");
    EXPECT_EQ(corpo(toRemessaDispensarMulta), R"({"codigo_tipo_multa":"03"})");
    EXPECT_EQ(corpo(toRemessaAlterarMulta),
              "A propriedade do titulo DataMulta ou PercentualMulta não foi informada ! \r\n");
    EXPECT_EQ(corpo(toRemessaProtestar), "DiasDeProtesto obrigatório !");
    EXPECT_EQ(corpo(toRemessaSustarProtesto), R"({"codigo_tipo_protesto":4})");
    EXPECT_EQ(corpo(toRemessaNaoConcederDesconto), R"({"codigo_tipo_desconto":"00"})");
    EXPECT_EQ(corpo(toRemessaConcederDesconto), "Valor do desconto é obrigatório\r\n");
    t.ValorDesconto = Currency::parse("12.5");
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.DataDesconto = makeTimestamp(2024, 7, 5);
    t.DataDesconto2 = makeTimestamp(2024, 7, 8);
    t.TipoDesconto2 = TVuziTipoDesconto::tdPercentualAteDataInformada;
    t.ValorDesconto2 = Currency::parse("1.25");
    EXPECT_EQ(corpo(toRemessaAlterarDesconto),
              R"({"codigo_tipo_desconto":"1","descontos":[{"quantidade_dias_desconto":5,"valor_desconto":"12.50"},)"
              R"({"quantidade_dias_desconto":2,"percentual_desconto":"1.25000"}]})");
    t.TipoDesconto = TVuziTipoDesconto::tdCancelamentoDesconto;
    EXPECT_EQ(corpo(toRemessaAlterarDesconto), "TipoDesconto não é válido para este banco\r\n");
    t.ValorMoraJuros = Currency::parse("0.33");
    t.DataMoraJuros = makeTimestamp(2024, 7, 11);
    EXPECT_EQ(corpo(toRemessaCobrarJurosMora),
              R"({"codigo_tipo_juros":"93","quantidade_dias_juros":1,"valor_juros":"0.33"})");
    t.CodigoMoraJuros = TVuziCodigoJuros::cjIsento;
    EXPECT_EQ(corpo(toRemessaCobrarJurosMora),
              "CodigoMoraJuros permitido somente \r\n cjValorDia ou cjTaxaMensal !\r\n");
    EXPECT_EQ(corpo(toRemessaRegistrar), "{}");  // a kind the bank does not change: "/" and "{}"
}

TEST_F(Itau, VencimentoBaixaErroDoBancoEConsultas) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Ambiente = TpcnTipoAmbiente::taProducao;
    ws.Operacao = TOperacao::tpAltera;
    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaAlterarVencimento;
    banco.answer({200, R"({"access_token":"tk","expires_in":300})"});
    EXPECT_TRUE(b.Enviar());
    auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/api/oauth/token");
    EXPECT_EQ(pedidos[1].method, "PATCH");
    EXPECT_EQ(pedidos[1].path, "/cash_management/v2/boletos/15000012345710912345678/data_vencimento");
    EXPECT_EQ(pedidos[1].body, R"({"data_vencimento":"2024-07-10"})");

    ws.Operacao = TOperacao::tpBaixa;
    ws.Filtro.carteira = 109;
    b.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
        token = "tk";
        validade = Agora() + std::chrono::hours(1);
    };
    banco.answer(
        {422, R"({"access_token":"tk","expires_in":300,"codigo":"422","mensagem":"Boleto já baixado",)"
              R"("campos":[{"campo":"nosso_numero","mensagem":"situação não permite baixa","valor":"12345678"}]})"});
    EXPECT_FALSE(b.Enviar());
    const auto baixa = banco.requests().back();
    EXPECT_EQ(baixa.method, "PATCH");
    EXPECT_EQ(baixa.path, "/cash_management/v2/boletos/15000012345710912345678/baixa");
    EXPECT_EQ(baixa.body, "");
    const auto& r = t.RetornoWeb();
    EXPECT_EQ(r.CodRetorno, "422");
    EXPECT_EQ(r.MsgRetorno, "Boleto já baixado");
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, "situação não permite baixa");
    EXPECT_EQ(r.ListaRejeicao()[0].Valor, "12345678");

    ws.Operacao = TOperacao::tpConsultaDetalhe;
    banco.answer({200, R"({"access_token":"tk","expires_in":300})"});
    EXPECT_TRUE(b.Enviar());
    const auto detalhe = banco.requests().back();
    EXPECT_EQ(detalhe.method, "GET");
    EXPECT_EQ(detalhe.path, "/boletoscash/v2/boletos");
    EXPECT_EQ(detalhe.arguments,
              (std::vector<std::pair<std::string, std::string>>{
                  {"id_beneficiario", "150000123457"}, {"codigo_carteira", "109"}, {"nosso_numero", "12345678"}}));
    SemSegredoNoLog();
}

TEST_F(Itau, ListaDaConsultaVaziaE503) {
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpConsulta;
    ws.Filtro.dataVencimento.DataInicio = makeTimestamp(2024, 6, 1);
    banco.answer(
        {200,
         R"({"access_token":"tk","expires_in":300,"data":[)"
         R"({"id_boleto":"a1","dado_boleto":{"data_emissao":"2024-06-01","dados_individuais_boleto":[)"
         R"({"situacao_geral_boleto":"Em Aberto","numero_nosso_numero":"1","valor_titulo":150.5}]}},)"
         R"({"id_boleto":"a2","dado_boleto":{"pagamentos_cobranca":[{"valor_pago_total_cobranca":"15050"}],)"
         R"("baixa":{"motivo_baixa":"Baixa por ter sido liquidado","data_inclusao_alteracao_baixa":"2024-06-03"}}}]})"});
    EXPECT_TRUE(b.Enviar());
    const auto p = banco.requests().back();
    EXPECT_EQ(p.path, "/itau-ep9-gtw-cash-management-ext-v2/v2/boletos");
    EXPECT_EQ(p.arguments, (std::vector<std::pair<std::string, std::string>>{{"id_beneficiario", "150000123457"},
                                                                             {"data_inclusao", "2024-06-01"}}));
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0].DadosRet.IDBoleto.IDBoleto, "a1");
    EXPECT_EQ(l[0].DadosRet.TituloRet.CodigoEstadoTituloCobranca, "01");
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorDocumento, Currency::parse("150.5"));
    EXPECT_EQ(l[0].DadosRet.TituloRet.DataRegistro, makeTimestamp(2024, 6, 1));
    EXPECT_EQ(l[1].DadosRet.TituloRet.ValorPago, Currency::parse("150.5"));
    EXPECT_EQ(l[1].DadosRet.TituloRet.CodigoEstadoTituloCobranca, "06");
    EXPECT_EQ(l[1].DadosRet.TituloRet.DataBaixa, makeTimestamp(2024, 6, 3));

    TRetornoEnvio_Itau_API leitor(b);
    b.ListaConsultaRetornoWeb().Clear();
    leitor.FHTTPResultCode = 503;
    EXPECT_TRUE(leitor.LerListaRetorno());
    leitor.FHTTPResultCode = 200;
    leitor.FRetWS = R"({"data":[]})";
    EXPECT_TRUE(leitor.LerListaRetorno());
    leitor.FRetWS = R"({"data":[{"id_boleto":"x")";  // cut off: a failure, not an empty success
    EXPECT_FALSE(leitor.LerListaRetorno());
    ASSERT_EQ(l.Count(), 3);
    const auto& indisponivel = l[0].ListaRejeicao()[0];
    EXPECT_EQ(indisponivel.Codigo, "503");
    EXPECT_EQ(indisponivel.Versao, "ERRO INTERNO ITAU");
    EXPECT_EQ(indisponivel.Ocorrencia, "ERRO INTERNO nos servidores do Banco do Itaú.");
    EXPECT_EQ(l[1].ListaRejeicao()[0].Codigo, "00");
    EXPECT_EQ(l[1].ListaRejeicao()[0].Mensagem, "Lista de retorno vazia!");
}

TEST_F(Itau, BeneficiarioIncompletoNadaEnvia) {
    Titulo();
    b.Cedente().ContaDigito.clear();
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Dígito da conta não informado");
    EXPECT_TRUE(banco.requests().empty());
    b.Cedente().ContaDigito = "7";
    TBoletoWS ws(b);
    ws.DefinirBanco(TVuziTipoCobranca::cobItau);
    b.Cedente().ContaDigito.clear();
    auto& w = ws.Escritor();
    w.FTitulo = &b.ListadeBoletos()[0];
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "TBoletoW_Itau_API Obrigatório informar o DigitoVerificadorAgenciaContaBeneficiario. ");
}

// What Itaú's services refuse of the account and the title is told before the title has a number:
// a digit of the beneficiary id other than the DAC of agency and account (modulus 10 over 1500 and
// 12345: 8), a wallet that is not a code of three digits or whose bar code takes the bank's client
// code, at the API and at the gateway; the writer refuses the same wallet unsent. Nothing is asked of
// the bank.
TEST_F(Itau, RecusasAntesDeNumerar) {
    struct Caso {
        const char* nome;
        const char* versao;
        std::function<void(TVuziTitulo&)> preparar;
        std::string falha;     // before ", título ..."; "" when the service takes it
        bool escritor = true;  // the writer refuses it too
    };
    const Caso casos[] = {
        {"DAC da conta", "V2", [](TVuziTitulo&) {}, ""},
        {"DAC errado", "V2", [this](TVuziTitulo&) { b.Cedente().ContaDigito = "7"; },
         "Banco Itau: dígito '7' da agência 1500 e conta 12345 não é o DAC 8 (id_beneficiario)", false},
        {"DAC do par", "V2",
         [this](TVuziTitulo&) {
             b.Cedente().ContaDigito = "7";
             b.Cedente().DigitoVerificadorAgenciaConta = "8";
         },
         ""},
        {"carteira em letras", "V2", [](TVuziTitulo& t) { t.SetCarteira("CR"); },
         "Banco Itau: carteira 'CR' não é um código de três dígitos (codigo_carteira)"},
        {"carteira zero", "V2", [](TVuziTitulo& t) { t.SetCarteira("000"); },
         "Banco Itau: carteira '000' não é um código de três dígitos (codigo_carteira)"},
        {"carteira vazia no gateway", "1", [](TVuziTitulo& t) { t.SetCarteira(""); },
         "Banco Itau: carteira '' não é um código de três dígitos (tipo_carteira_titulo)"},
        // Wallets whose bar code takes the client code the bank gives, which the account does not hold.
        {"carteira 106", "V2", [](TVuziTitulo& t) { t.SetCarteira("106"); },
         "Banco Itau: carteira '106' pede o código do cliente que o banco atribui ao beneficiário, que a conta não "
         "tem (codigo_carteira)"},
        {"carteira 198 no gateway", "1", [](TVuziTitulo& t) { t.SetCarteira("198"); },
         "Banco Itau: carteira '198' pede o código do cliente que o banco atribui ao beneficiário, que a conta não "
         "tem (tipo_carteira_titulo)"},
        {"carteira 197", "V2", [](TVuziTitulo& t) { t.SetCarteira("197"); }, ""},
        {"gateway", "1", [](TVuziTitulo&) {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        b.ListadeBoletos().Clear();
        b.Configuracoes().WebService.VersaoDF = c.versao;
        b.Cedente().ContaDigito = "8";
        b.Cedente().DigitoVerificadorAgenciaConta.clear();
        TVuziTitulo& t = Titulo();
        c.preparar(t);
        EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento NF-77"); }),
                  c.falha.empty() ? "(nada)" : c.falha + ", título do documento NF-77");
        TBoletoWS ws(b);
        ws.DefinirBanco(TVuziTipoCobranca::cobItau);
        ws.Escritor().FTitulo = &t;
        const std::string escrito = Mensagem([&] { ws.Escritor().GerarRemessa(); });
        if (c.escritor && !c.falha.empty()) EXPECT_EQ(escrito, c.falha + ", título " + t.NossoNumero());
        else EXPECT_EQ(escrito.find("Banco Itau"), std::string::npos) << escrito;
    }
    EXPECT_TRUE(banco.requests().empty());
}

TEST_F(Itau, RegistroPeloGatewayComChaveEIdentificador) {
    b.Configuracoes().WebService.VersaoDF = "1";
    TVuziTitulo& t = Titulo();
    t.EspecieDoc = "dm";
    t.Instrucao1 = " 0905 ";
    t.Instrucao2 = "09";
    t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaMensal;
    t.ValorMoraJuros = Currency::parse("2");
    t.DataMoraJuros = makeTimestamp(2024, 7, 11);
    t.DataMulta = makeTimestamp(2024, 7, 11);  // no fine percent: kind 3 with a zero rate
    t.ValorDesconto2 = Currency::parse("1");
    t.TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
    t.Sacado().Email = "c@x.com";
    banco.answer({200, R"({"access_token":"tk","expires_in":300,"nosso_numero":"12345678","codigo_barras":"3419",)"
                       R"("numero_linha_digitavel":"3419.1","vencimento_titulo":"2024-07-10","valor_titulo":"1234.56",)"
                       R"("pagador":{"nome_razao_social_pagador":"Cliente"},"local_pagamento":"Até o vencimento"})"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/identity/connect/token");
    EXPECT_EQ(pedidos[0].body, "grant_type=client_credentials&scope=readonly");
    const auto& p = pedidos[1];
    EXPECT_EQ(p.path, "/router-gateway-app/public/codigo_barras/registro");
    EXPECT_EQ(p.header("Accept"), "application/vnd.itau");
    EXPECT_EQ(p.header("access_token"), "tk");
    EXPECT_EQ(p.header("itau-chave"), "chave-itau");
    EXPECT_EQ(p.header("identificador"), "11222333000181");
    // The nosso número's DAC by Itaú's rule: modulus 10 over 1500, 12345, 109 and 12345678.
    const std::string dv = "8";
    EXPECT_EQ(b.Banco().CalcularDigitoVerificador(t), dv);
    EXPECT_EQ(
        p.body,
        R"({"tipo_ambiente":1,"tipo_registro":1,"tipo_cobranca":1,"tipo_produto":"00006","subproduto":"00008",)"
        R"("beneficiario":{"cpf_cnpj_beneficiario":"11222333000181","agencia_beneficiario":"1500",)"
        R"("conta_beneficiario":"0012345","digito_verificador_conta_beneficiario":"7"},)"
        R"("identificador_titulo_empresa":"NF-77","uso_banco":"","titulo_aceite":"S","pagador":)"
        R"({"cpf_cnpj_pagador":"12345678909","nome_pagador":"Cliente","logradouro_pagador":"Rua A 10",)"
        R"("bairro_pagador":"Centro","cidade_pagador":"Recife","uf_pagador":"PE","cep_pagador":"50000000",)"
        R"("grupo_email_pagador":[{"email_pagador":"c@x.com"}]},"tipo_carteira_titulo":109,)"
        R"("moeda":{"codigo_moeda_cnab":"09"},"nosso_numero":"12345678","digito_verificador_nosso_numero":")" +
            dv +
            R"(","data_vencimento":"2024-07-10","valor_cobrado":"00000000000123456","seu_numero":"77",)"
            R"("especie":"01","data_emissao":"2024-06-10","tipo_pagamento":3,"indicador_pagamento_parcial":false,)"
            R"("instrucao_cobranca_1":"09","quantidade_dias_1":"05","instrucao_cobranca_2":"09",)"
            R"("juros":{"tipo_juros":3,"data_juros":"2024-07-11","percentual_juros":"000000200000"},)"
            R"("multa":{"tipo_multa":3,"data_multa":"2024-07-11","percentual_multa":"000000000000"},)"
            R"("grupo_desconto":[{"tipo_desconto":0},{"tipo_desconto":0}],)"
            R"("recebimento_divergente":{"tipo_autorizacao_recebimento":"3"}})");
    const auto& r = t.RetornoWeb().DadosRet;
    EXPECT_EQ(r.IDBoleto.NossoNum, "12345678");
    EXPECT_EQ(r.TituloRet.ValorDocumento, Currency::parse("1234.56"));
    EXPECT_EQ(r.TituloRet.Sacado.NomeSacado, "Cliente");
    EXPECT_EQ(r.TituloRet.Mensagem, (TStringList{"Até o vencimento"}));
    SemSegredoNoLog();

    b.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: TVuziTituloOperação BAIXA_BOLETO nao Implementado para este Banco");
}

TEST(LeitorItau, ErroDoGatewayComDetalhes) {
    TVuziBoleto b;
    TRetornoEnvio_Itau leitor(b);
    TVuziBoletoRetornoWS r;
    leitor.FHTTPResultCode = 400;
    leitor.FRetWS = R"({"codigo":"400","mensagem":"Dados inválidos","detalhes":[{"mensagem":)"
                    R"({"campo":"cep_pagador","mensagem":"CEP inexistente","valor":"00000000"}}]})";
    EXPECT_TRUE(leitor.LerRetorno(r));
    EXPECT_EQ(r.CodRetorno, "400");
    EXPECT_EQ(r.OriRetorno, "Dados inválidos");
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    EXPECT_EQ(r.ListaRejeicao()[0].Campo, "cep_pagador");
    EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, "CEP inexistente");
    TVuziBoletoRetornoWS texto;
    leitor.FRetWS = R"({"codigo":"400","mensagem":"x","detalhes":[{"mensagem":"só texto"}]})";
    EXPECT_FALSE(leitor.LerRetorno(texto));
    EXPECT_EQ(texto.OriRetorno, "x");
    TVuziBoletoRetornoWS cortado;
    leitor.FRetWS = "<html>erro";
    EXPECT_FALSE(leitor.LerRetorno(cortado));
}

TEST_F(Itau, TokenRecusadoFalhaSemEnviarNemMostrarCredenciais) {
    Titulo();
    banco.answer({401, R"({"error":"invalid_client"})"});
    const std::string m = Mensagem([&] { b.Enviar(); });
    EXPECT_NE(m.find("401"), std::string::npos) << m;
    EXPECT_EQ(m.find("segredo-itau"), std::string::npos) << m;
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 1u);  // the token request alone: nothing sent half
    EXPECT_EQ(pedidos[0].path, "/api/jwt");
    SemSegredoNoLog();
}
