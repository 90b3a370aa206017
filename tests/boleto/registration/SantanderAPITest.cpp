#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/SantanderAPI.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwCobranca.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

// Compresses the text in a single deflate call. The zero-initialised stream selects zlib's default
// allocators, and the Z_STREAM_END check proves that the output buffer was large enough to finish
// in that one call.
std::string Gzip(const std::string& texto) {
    z_stream z{};
    // Window bits 15 + 16 ask zlib for a gzip header and trailer instead of its own zlib wrapper.
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The 64 spare bytes cover the gzip header and trailer and the slight growth of short or
    // incompressible text.
    std::string saida(texto.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
    z.avail_in = static_cast<uInt>(texto.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes actually written; otherwise padding zeros would follow the
    // gzip trailer.
    saida.resize(z.total_out);
    deflateEnd(&z);
    return saida;
}

struct SantanderAPI : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.Convenio = "3567206";
        c.SetAgencia("3567");
        c.AgenciaDigito = "0";
        c.SetConta("13000011");
        c.ContaDigito = "1";
        c.CedenteWS.ClientID = "app-santander";
        c.CedenteWS.ClientSecret = "segredo-santander";
        c.CedenteWS.KeyUser = "ws-1";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobSantander);
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.VersaoDF = "v1";
        ws.Enderecos["Santander.API"] = banco.url("");
        ws.Enderecos["Santander.Sandbox"] = banco.url("");
        // Collects the log lines in memory, where the registration test searches them for the
        // client secret.
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
    }
    // Adds a title that passes the bank's rules as it stands, so a test can break one rule at a
    // time. It returns a reference to the title in the component's list; do not use it after the
    // list is cleared.
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        // Four digits here, but requests carry the number padded to twelve, 000000001014.
        t.SetNossoNumero("1014");
        t.NumeroDocumento = "NF-9";
        t.SetVencimento(makeTimestamp(2024, 8, 1));
        t.SetValorDocumento(Currency::parse("1234.5"));
        // Monthly rate or exempt are the interest kinds used successfully here; a value per day is
        // refused by the writer.
        t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaMensal;
        t.Sacado().CNPJCPF = "11.222.333/0001-81";
        t.Sacado().NomeSacado = "Mercado";
        t.Sacado().Logradouro = "Rua B";
        t.Sacado().Numero = "5";
        t.Sacado().Bairro = "Boa Vista";
        t.Sacado().Cidade = "Recife";
        t.Sacado().UF = "PE";
        t.Sacado().CEP = "05000-000";
        return t;
    }
};

}  // namespace

TEST_F(SantanderAPI, RegistroEmHomologacaoComPixEDescontos) {
    TVuziTitulo& t = Titulo();
    b.Cedente().PIX.TipoChavePIX = TVuziPIXTipoChave::tchCNPJ;
    b.Cedente().PIX.Chave = "11222333000181";
    // Lower case on purpose: the kind must still map to DUPLICATA_MERCANTIL.
    t.EspecieDoc = "dm";
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.ValorDesconto = Currency::parse("10");
    t.DataDesconto2 = makeTimestamp(2024, 7, 20);  // the first limit falls back to the second date
    t.PercentualMulta = 2;
    // Two days after the due date of 1 August, which the request expresses as fineQuantityDays 2.
    t.DataMulta = makeTimestamp(2024, 8, 3);
    t.ValorMoraJuros = Currency::parse("1");
    t.SetDiasDeProtesto(10);
    t.Mensagem = {"Não receber após 30 dias"};
    // A single answer serves both the token request and the registration, so it mixes token fields
    // with slip fields. The extra novoCampo shows that the reader tolerates members it does not
    // know.
    banco.answer(
        {201,
         R"({"access_token":"tk","expires_in":300,"bankNumber":"000000001014","barCode":"0339","digitableLine":"0339.1",)"
         R"("dueDate":"2024-08-01","nominalValue":"1234.50","payer":{"name":"Mercado"},"qrCodePix":"000201",)"
         R"("txId":"TX1","novoCampo":[1,2]})"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    // The token is fetched first and the slip posted second; the indexes below rely on that order.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/auth/oauth/v2/token");
    EXPECT_EQ(pedidos[0].body, "grant_type=client_credentials&client_id=app-santander&client_secret=segredo-santander");
    const auto& p = pedidos[1];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/collection_bill_management/v2/workspaces/ws-1/bank_slips");
    EXPECT_EQ(p.header("Authorization"), "Bearer tk");
    EXPECT_EQ(p.header("X-Application-Key"), "app-santander");
    EXPECT_EQ(p.header("Accept-Encoding"), "gzip, deflate, compress");
    EXPECT_EQ(p.contentType, "application/json");
    const std::string hoje = FormatarData(Hoje(), "yyyy-mm-dd");
    // The whole body is compared as text, so member order, number formatting and quoting all
    // count. Amounts and day counts travel as strings, and nsuCode is TST followed by the
    // twelve-digit number in the test environment.
    EXPECT_EQ(
        p.body,
        R"({"nsuCode":"TST000000001014","environment":"TESTE","nsuDate":")" + hoje +
            R"(","covenantCode":"3567206","bankNumber":"000000001014","clientNumber":"NF-9","dueDate":"2024-08-01",)"
            R"("issueDate":")" +
            hoje +
            R"(","nominalValue":"1234.50","payer":{"name":"Mercado","documentType":"CNPJ",)"
            R"("documentNumber":"11222333000181","address":"Rua B 5","neighborhood":"Boa Vista","city":"Recife",)"
            R"("state":"PE","zipCode":"05000-000"},"documentKind":"DUPLICATA_MERCANTIL","discount":)"
            R"({"type":"VALOR_DATA_FIXA","discountOne":{"value":"10.00","limitDate":"2024-07-20"}},)"
            R"("finePercentage":"2.00","fineQuantityDays":"2","interestPercentage":"1.00",)"
            R"("protestType":"DIAS_CORRIDOS","protestQuantityDays":"10","paymentType":"REGISTRO",)"
            R"("key":{"type":"CNPJ","dictKey":"11222333000181"},"messages":["Não receber após 30 dias"]})");
    const auto& r = t.RetornoWeb().DadosRet;
    EXPECT_EQ(r.IDBoleto.NossoNum, "000000001014");
    EXPECT_EQ(r.IDBoleto.LinhaDig, "0339.1");
    EXPECT_EQ(r.TituloRet.ValorDocumento, Currency::parse("1234.5"));
    EXPECT_EQ(r.TituloRet.EMV, "000201");
    EXPECT_EQ(r.TituloRet.TxId, "TX1");
    // The secret does go out in the token request body, so this guards against that body reaching
    // the log unmasked.
    for (const std::string& l : log) { EXPECT_EQ(l.find("segredo-santander"), std::string::npos) << l; }
}

// Runs the writer directly, first for the rules on registration and then for the body of each
// change. Title fields stay set from one step to the next, so the order of the steps matters: the
// 2 percent fine and the discount of 1.00 set early appear in later bodies.
TEST_F(SantanderAPI, RegrasDoBancoRecusamAntesDeEnviar) {
    TVuziTitulo& t = Titulo();
    TBoletoWS ws(b);
    ws.DefinirBanco(TVuziTipoCobranca::cobSantander);
    auto& w = ws.Escritor();
    // The writer works on the title assigned here; without sending, nothing else in the test
    // assigns it.
    w.FTitulo = &t;
    t.CodigoMoraJuros = TVuziCodigoJuros::cjValorDia;
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "Santander: permitido apenas taxa mensal de juros (interestPercentage), título " + t.NossoNumero());
    // An exempt title still sends the members with zeros, and their formats differ: "0" for the
    // fine and "0.00" for the interest.
    t.CodigoMoraJuros = TVuziCodigoJuros::cjIsento;
    const std::string sem = w.GerarRemessa();
    EXPECT_NE(sem.find(R"("finePercentage":"0","fineQuantityDays":"0","interestPercentage":"0.00")"),
              std::string::npos);
    // Without protest days the type is SEM_PROTESTO and protestQuantityDays is left out, since
    // paymentType follows directly.
    EXPECT_NE(sem.find(R"("protestType":"SEM_PROTESTO","paymentType")"), std::string::npos);
    t.PercentualMulta = 2;
    t.MultaValorFixo = true;
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "Santander: permitido multa apenas como percentual (finePercentage), título " + t.NossoNumero());
    // Undoes the previous violation so that the next refusal can come from the discount alone.
    t.MultaValorFixo = false;
    t.ValorDesconto = Currency::parse("1");
    t.TipoDesconto = TVuziTipoDesconto::tdPercentualAteDataInformada;
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "Santander: modalidade de desconto não permitida (discount), título " + t.NossoNumero());
    // The same refusals come before the title is numbered.
    EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento 1014/1"); }),
              "Santander: modalidade de desconto não permitida (discount), título do documento 1014/1");
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    // The caller supplies the wording that identifies the title, because it has no nosso número to
    // quote yet. With the allowed discount type restored, nothing is refused.
    EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento 1014/1"); }), "(nada)");
    t.MultaValorFixo = true;
    EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento 1014/1"); }),
              "Santander: permitido multa apenas como percentual (finePercentage), título do documento 1014/1");
    t.MultaValorFixo = false;
    // Neither the writer nor ConferirRegistro contacted the bank up to this point.
    EXPECT_TRUE(banco.requests().empty());

    b.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
    using enum TVuziTipoOcorrencia;
    // Throws the generated body as an exception so that Mensagem returns it as text. A refusal
    // would arrive the same way, so a failed comparison shows its message.
    const auto corpo = [&](TVuziTipoOcorrencia o) {
        t.OcorrenciaOriginal.Tipo = o;
        return Mensagem([&] { throw std::runtime_error(w.GerarRemessa()); });
    };
    const std::string chave = R"({"covenantCode":"3567206","bankNumber":"000000001014")";
    EXPECT_EQ(corpo(toRemessaAlterarVencimento), chave + R"(,"dueDate":"2024-08-01"})");
    EXPECT_EQ(corpo(toRemessaProtestar), chave + R"(,"operation":"PROTESTAR"})");
    // Cancelling a rebate is sent as a rebate of zero.
    EXPECT_EQ(corpo(toRemessaCancelarAbatimento), chave + R"(,"deductionValue":"0.00"})");
    t.DataMulta = makeTimestamp(2024, 8, 3);
    EXPECT_EQ(corpo(toRemessaAlterarMulta), chave + R"(,"finePercentage":"2.00","FineDate":"2024-08-03"})");
    t.DataDesconto = makeTimestamp(2024, 7, 25);
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    // The second date stays unset, so discountTwo must be missing while discountThree keeps its
    // own position.
    t.DataDesconto3 = makeTimestamp(2024, 7, 28);
    EXPECT_EQ(corpo(toRemessaNaoConcederDesconto),
              chave + R"(,"discountOne":{"type":"ISENTO","value":"0.00","limitDate":"2024-07-25"},)"
                      R"("discountThree":{"type":"ISENTO","value":"0.00","limitDate":"2024-07-28"}})");
    // The first discount has a value and is sent with its type. The third has a date but no value,
    // so it still goes out as ISENTO with 0.00.
    EXPECT_EQ(corpo(toRemessaAlterarDesconto),
              chave + R"(,"discountOne":{"type":"VALOR_DATA_FIXA","value":"1.00","limitDate":"2024-07-25"},)"
                      R"("discountThree":{"type":"ISENTO","value":"0.00","limitDate":"2024-07-28"}})");
    b.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
    EXPECT_EQ(w.GerarRemessa(), chave + R"(,"operation":"BAIXAR"})");
    b.Configuracoes().WebService.Operacao = TOperacao::tpPIXCriar;
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "TBoletoW_Santander_APIOperação PIX_CRIAR nao Implementado para este Banco");
}

TEST_F(SantanderAPI, BaixaComErroDoBancoEDetalheLiquidado) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Ambiente = TpcnTipoAmbiente::taProducao;
    ws.Operacao = TOperacao::tpBaixa;
    // Supplies a token valid for one hour. The checks below take the last captured request, so
    // they do not depend on whether a token request came before it.
    b.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
        token = "tk";
        validade = Agora() + std::chrono::hours(1);
    };
    banco.answer({400, R"({"access_token":"tk","expires_in":300,"_errorCode":"400","_message":"Requisição inválida",)"
                       R"("_errors":[{"_code":"E12","_field":"bankNumber","_message":"Título não encontrado"}]})"});
    // Enviar returns false for the bank's 400, yet the error body is still parsed, so the caller
    // finds the reason in RetornoWeb.
    EXPECT_FALSE(b.Enviar());
    const auto baixa = banco.requests().back();
    EXPECT_EQ(baixa.method, "PATCH");
    EXPECT_EQ(baixa.body, R"({"covenantCode":"3567206","bankNumber":"000000001014","operation":"BAIXAR"})");
    const auto& r = t.RetornoWeb();
    EXPECT_EQ(r.CodRetorno, "400");
    EXPECT_EQ(r.MsgRetorno, "Requisição inválida");
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    // From an _errors entry, _message becomes Mensagem and _field becomes Valor.
    EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, "Título não encontrado");
    EXPECT_EQ(r.ListaRejeicao()[0].Valor, "bankNumber");

    ws.Operacao = TOperacao::tpConsultaDetalhe;
    // Asking for settled slips is what adds the settlement argument to the query; the covenant and
    // the twelve-digit number are joined by a dot in the path.
    ws.Filtro.indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbBaixado;
    banco.answer({200, R"({"access_token":"tk","expires_in":300,"bankNumber":"000000001014","status":"LIQUIDADO",)"
                       R"("settlementData":[{"settlementDate":"2024-08-01","settlementValue":1234.5,)"
                       R"("settlementCreditDate":"2024-08-02"}]})"});
    EXPECT_TRUE(b.Enviar());
    const auto detalhe = banco.requests().back();
    EXPECT_EQ(detalhe.method, "GET");
    EXPECT_EQ(detalhe.path, "/collection_bill_management/v2/bills/3567206.000000001014");
    ASSERT_EQ(detalhe.arguments.size(), 1u);
    EXPECT_EQ(detalhe.arguments[0].second, "settlement");
    const auto& d = t.RetornoWeb().DadosRet.TituloRet;
    EXPECT_EQ(d.EstadoTituloCobranca, "LIQUIDADO");
    // settlementValue arrives as a JSON number, unlike nominalValue in the registration answer,
    // which is a string; both must read as 1234.5.
    EXPECT_EQ(d.ValorPago, Currency::parse("1234.5"));
    EXPECT_EQ(d.DataCredito, makeTimestamp(2024, 8, 2));

    ws.Operacao = TOperacao::tpConsulta;
    // The list query runs without titles. Its answer has no reader for this bank, so Enviar throws
    // instead of returning false.
    b.ListadeBoletos().Clear();
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: TBoletoW_Santander_APIMetodo LerListaRetorno nao Implementado ");
}

TEST(LeitorSantanderAPI, RespostasVaziasPorStatusECortada) {
    TVuziBoleto b;
    b.Configuracoes().WebService.Operacao = TOperacao::tpInclui;
    TRetornoEnvio_Santander_API leitor(b);
    TVuziBoletoRetornoWS r;
    leitor.FHTTPResultCode = 501;
    // True means that the response could be interpreted, not that the bank accepted the slip: with
    // status 501 and no body, the failure is recorded as a rejection derived from the status code.
    EXPECT_TRUE(leitor.LerRetorno(r));
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, "Erro de Servidor, Aplicação está fora");
    EXPECT_EQ(r.ListaRejeicao()[0].Ocorrencia,
              "501 - O servidor não oferece suporte à funcionalidade necessária para atender à solicitação");
    TVuziBoletoRetornoWS cortado;
    leitor.FHTTPResultCode = 201;
    leitor.FRetWS = R"({"bankNumber":"10)";
    // Even with a success status, JSON cut inside a string must fail, or a partial number could
    // pass for a registration.
    EXPECT_FALSE(leitor.LerRetorno(cortado));
}

TEST_F(SantanderAPI, RespostaGzipLidaECortadaFalha) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpConsultaDetalhe;
    ws.Filtro.indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbAberto;
    b.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
        token = "tk";
        validade = Agora() + std::chrono::hours(1);
    };
    const std::string gz = Gzip(R"({"bankNumber":"000000001014","status":"ATIVO",)"
                                R"("bankSlipData":{"digitableLine":"0339.2"}})");
    // Enviar has to decompress this answer before parsing it. The payment line is nested in
    // bankSlipData here, whereas the registration answer has it at the top level.
    banco.answer({200, gz});
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.EstadoTituloCobranca, "ATIVO");
    EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.LinhaDig, "0339.2");

    TRetornoEnvio_Santander_API leitor(b);
    TVuziBoletoRetornoWS cortado;
    leitor.FHTTPResultCode = 200;
    // Half a gzip stream cannot yield the complete JSON, so the reader must report failure and not
    // accept what was recovered.
    leitor.FRetWS = DecodificarResposta(gz.substr(0, gz.size() / 2));
    EXPECT_FALSE(leitor.LerRetorno(cortado));
}

// Santander's rules: twelve digits and their modulo-11 digit, the same thirteen characters the
// slip prints (566612457800 worked by hand: weights 2..9 from the right give 229, 11 - 229 % 11 = 2).
TEST(BancoSantander, NossoNumeroComDigitoComoOBoleto) {
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobSantander);
    EXPECT_EQ(b.Banco().Numero(), 33);
    EXPECT_EQ(b.Banco().Nome(), "Santander");
    TVuziTitulo& t = b.CriarTituloNaLista();
    const boleto::TkwRegraBanco* slip = boleto::ObterClasseBanco("033");
    ASSERT_NE(slip, nullptr);
    struct Caso {
        const char* numero;
        const char* campo;
    };
    // 1014 gives 4 * 2 + 1 * 3 + 1 * 5 = 16, 16 % 11 = 5 and digit 6; 10 gives 3 and digit 8. For
    // 0 the sum is 0 and 11 - 0 = 11 is no single digit, so the digit is 0.
    for (const Caso& c : {Caso{"566612457800", "5666124578002"}, Caso{"1014", "0000000010146"},
                          Caso{"10", "0000000000108"}, Caso{"0", "0000000000000"}}) {
        SCOPED_TRACE(c.numero);
        t.SetNossoNumero(c.numero);
        EXPECT_EQ(b.Banco().MontarCampoNossoNumero(t), c.campo);
        // Index 12 is the thirteenth character, the check digit after the twelve padded digits.
        EXPECT_EQ(b.Banco().CalcularDigitoVerificador(t), std::string(1, c.campo[12]));
        // The slip code gets the unpadded number too, so both sides must do their own padding
        // before the digits can agree.
        boleto::TkwTitulo s;
        s.NossoNumero = c.numero;
        s.CalculaNossoNumero = true;
        EXPECT_EQ(slip->CalcularDigitoNossoNumero(s), std::string(1, c.campo[12])) << "the slip prints the same digit";
    }
    // The setter takes the number without its check digit, so the thirteen-character form that the
    // slip prints is too long.
    EXPECT_EQ(Mensagem([&] { t.SetNossoNumero("5666124578002"); }), "Tamanho Máximo do Nosso Número é: 12");
    t.SetCarteira("101");
    EXPECT_EQ(t.Carteira(), "101");
    EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("2"); }), "(nada)");
    EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("4"); }),
              "Código de Mora/Juros informado não é permitido para este banco!");
}
