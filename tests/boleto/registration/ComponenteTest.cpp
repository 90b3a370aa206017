/*
 * Exercises the boleto component from its public side: setters that normalise or refuse, title
 * defaults, the QR code, the bank factory, the checks before a send, the standard instruction
 * texts and the export file names. Tests build their own TVuziBoleto and take titles by reference
 * from CriarTituloNaLista. Refusals are compared by exact text through Mensagem, and several tests
 * then read the field again to show that a refused value left the former one in place. Enviar
 * stops at its first failed check, so the order in which fields are filled decides which message
 * appears.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/BoletoFC.h"
#include "boleto/registration/core/Texto.h"

using namespace boleto::registro;
using platform::Currency;
using platform::makeTimestamp;

namespace {

using apoio::Mensagem;

// Fills the five issuer fields that DadosObrigatoriosNaOrdemEListaVazia shows Enviar asking for,
// so a caller gets past those refusals and reaches the one it is about.
void CedenteCompleto(TVuziBoleto& b) {
    b.Cedente().Nome = "Distribuidora Modelo Ltda";
    b.Cedente().SetAgencia("1234");
    b.Cedente().AgenciaDigito = "5";
    b.Cedente().SetConta("123456");
    b.Cedente().ContaDigito = "7";
}

}  // namespace

// With no bank chosen, the widths are those of the neutral bank: short numbers get leading zeros
// up to four characters for the agency and ten for the account.
TEST(Cedente, AgenciaEContaPreenchidasPeloTamanhoDoBanco) {
    TVuziBoleto b;
    TVuziCedente& c = b.Cedente();
    c.SetAgencia("12");
    EXPECT_EQ(c.Agencia(), "0012");
    // Four characters already, so nothing is padded, and the dash is kept as typed.
    c.SetAgencia("12-3");
    EXPECT_EQ(c.Agencia(), "12-3");
    // A lone zero is an exception to the padding: it stays "0" and does not become "0000".
    c.SetAgencia("0");
    EXPECT_EQ(c.Agencia(), "0");
    c.SetConta("123");
    EXPECT_EQ(c.Conta(), "0000000123");
}

// The setter picks CNPJ or CPF by the number of digits, checks the check digits and stores the
// punctuated form, so input with or without punctuation is read back alike.
TEST(Cedente, DocumentoValidadoEFormatado) {
    TVuziBoleto b;
    TVuziCedente& c = b.Cedente();
    c.SetCNPJCPF("11222333000181");
    EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
    // Eleven digits are a CPF even for a company.
    c.SetCNPJCPF("529.982.247-25");
    EXPECT_EQ(c.CNPJCPF(), "529.982.247-25");
    // The last check digit is 2 where 1 is right. The throw comes before the assignment, so the
    // CPF set earlier is still there.
    EXPECT_THROW(c.SetCNPJCPF("11222333000182"), platform::Exception);
    EXPECT_EQ(c.CNPJCPF(), "529.982.247-25");
    // Check digits that match are not enough for a number of one repeated digit.
    for (const auto& [documento, falha] : {std::pair{"00.000.000/0000-00", "CNPJ inválido: 00000000000000"},
                                           std::pair{"111.111.111-11", "CPF inválido: 11111111111"}}) {
        // The message quotes the bare digits even though the input was punctuated.
        EXPECT_EQ(Mensagem([&] { c.SetCNPJCPF(documento); }), falha);
        EXPECT_EQ(c.CNPJCPF(), "529.982.247-25");
    }
    // An empty document clears the field and skips validation.
    c.SetCNPJCPF("");
    EXPECT_EQ(c.CNPJCPF(), "");
}

// Bank and issuer are configured before the title is made, because plain fields such as
// CaracTitulo and LocalPagamento are filled at creation.
TEST(Titulo, ValoresNaCriacao) {
    TVuziBoleto b;
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    b.Cedente().ResponEmissao = TVuziResponEmissao::tbBancoEmite;
    b.Cedente().CaracTitulo = TVuziCaracTitulo::tcVendor;
    TVuziTitulo& t = b.CriarTituloNaLista();
    EXPECT_EQ(t.EspecieDoc, "DM");
    EXPECT_EQ(t.CodigoGeracao(), "2");
    EXPECT_EQ(t.Aceite, TVuziAceiteTitulo::atNao);
    EXPECT_EQ(t.CarteiraEnvio, TVuziCarteiraEnvio::tceBanco);
    EXPECT_EQ(t.CaracTitulo, TVuziCaracTitulo::tcVendor);
    EXPECT_EQ(t.LocalPagamento, "Pagar preferencialmente nas agencias do Bradesco");
    // Positions in the list count from zero.
    EXPECT_EQ(t.Indice(), 0);
    EXPECT_NE(t.DataProcessamento, kDataVazia);
}

TEST(Titulo, NossoNumeroCarteiraEValor) {
    TVuziBoleto b;
    TVuziTitulo& t = b.CriarTituloNaLista();
    // The dot is dropped and the five digits left are padded to ten. Eleven digits do not fit:
    // they are refused, not cut, and the stored number survives.
    t.SetNossoNumero("12.345");
    EXPECT_EQ(t.NossoNumero(), "0000012345");
    EXPECT_EQ(Mensagem([&] { t.SetNossoNumero("12345678901"); }), "Tamanho Máximo do Nosso Número é: 10");
    EXPECT_EQ(t.NossoNumero(), "0000012345");
    // The neutral bank has no carteira size: a numeric one becomes empty.
    t.SetCarteira("9");
    EXPECT_EQ(t.Carteira(), "");
    // Halves of a cent go to the even neighbour: 10.125 becomes 10.12 because 2 is even, and
    // 10.135 becomes 10.14. Rounding halves up would give 10.13 for the first.
    t.SetValorDocumento(Currency::parse("10.125"));
    EXPECT_EQ(t.ValorDocumento(), Currency::parse("10.12"));
    t.SetValorDocumento(Currency::parse("10.135"));
    EXPECT_EQ(t.ValorDocumento(), Currency::parse("10.14"));
    // Code "1" is accepted by the neutral bank. Both "5" and an empty code are refused with the
    // same text, and "1" is still stored after the two failures.
    t.SetCodigoMora("1");
    EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("5"); }),
              "Código de Mora/Juros informado não é permitido para este banco!");
    EXPECT_EQ(Mensagem([&] { t.SetCodigoMora(""); }),
              "Código de Mora/Juros informado não é permitido para este banco!");
    EXPECT_EQ(t.CodigoMora(), "1");
    EXPECT_EQ(Mensagem([&] { t.SetCodigoGeracao("X"); }), "Código de Geração Inválido!");
}

TEST(Titulo, ProtestoEmDiasUteisECorridos) {
    TVuziBoleto b;
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.SetVencimento(makeTimestamp(2024, 3, 1));  // a Friday
    t.SetTipoDiasProtesto(TVuziTipoDiasIntrucao::diUteis);
    // Counting starts after the due date and skips the weekend: Monday 4, Tuesday 5, Wednesday 6
    // March.
    t.SetDiasDeProtesto(3);
    EXPECT_EQ(t.DataProtesto(), makeTimestamp(2024, 3, 6));
    // Setting the date works the other way round: it is moved to Monday 4 and the day count is
    // recomputed, one working day after Friday.
    t.SetDataProtesto(makeTimestamp(2024, 3, 2));  // Saturday: the next working day
    EXPECT_EQ(t.DataProtesto(), makeTimestamp(2024, 3, 4));
    EXPECT_EQ(t.DiasDeProtesto(), 1);
    t.SetTipoDiasNegativacao(TVuziTipoDiasIntrucao::diCorridos);
    // Calendar days here, so the weekend counts: 1 March plus 10 is 11 March.
    t.SetDiasDeNegativacao(10);
    EXPECT_EQ(t.DataNegativacao(), makeTimestamp(2024, 3, 11));
    // A new due date leaves the date of 11 March alone and recounts the days up to it: 11 minus 4
    // is 7, not the 10 set before.
    t.SetVencimento(makeTimestamp(2024, 3, 4));
    EXPECT_EQ(t.DiasDeNegativacao(), 7);
}

// The instalment limits are checked with a renderer of layout lCarne attached, so it is linked
// before the title gets its numbers. Total comes first, then instalment: 2 fits in 3.
TEST(Titulo, ParcelaDoCarne) {
    TVuziBoleto b;
    TVuziBoletoFCClass fc;
    fc.LayOut = TVuziBolLayOut::lCarne;
    b.SetVUZiBoletoFC(&fc);
    // Attaching from the component's side also sets the renderer's pointer back to the component.
    EXPECT_EQ(fc.VUZiBoleto(), &b);
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.SetTotalParcelas(3);
    t.SetParcela(2);
    EXPECT_EQ(Mensagem([&] { t.SetParcela(4); }),
              "Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê");
    // The rule holds from both sides: the total cannot drop to 1 while the current instalment is
    // 2.
    EXPECT_EQ(Mensagem([&] { t.SetTotalParcelas(1); }),
              "Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê");
    EXPECT_EQ(t.Parcela(), 2);
}

TEST(Titulo, QrCodeDoRetornoEDinamico) {
    TVuziBoleto b;
    b.Cedente().Nome = "Loja";
    b.Cedente().Cidade = "Curitiba";
    b.Cedente().CEP = "80010-000";
    TVuziTitulo& t = b.CriarTituloNaLista();
    // The first call of QrCode fills the code from the bank's reply and keeps it, which is why
    // changing the reply's EMV to "outro" afterwards has no effect on what is read.
    t.RetornoWeb().DadosRet.TituloRet.EMV = "000201...";
    t.RetornoWeb().DadosRet.TituloRet.TxId = "abc";
    EXPECT_EQ(t.QrCode().emv, "000201...");
    EXPECT_EQ(t.QrCode().txId, "abc");
    t.RetornoWeb().DadosRet.TituloRet.EMV = "outro";
    EXPECT_EQ(t.QrCode().emv, "000201...");

    TVuziBoletoPIXQRCode q;
    // An empty URL is refused even though a TXID is given.
    EXPECT_EQ(Mensagem([&] { q.PIXQRCodeDinamico("", "x", t); }), "URL e TXID é obrigatório!");
    q.PIXQRCodeDinamico("https://pix.banco.com.br/qr/v2/cobv/1", "TX1", t);
    EXPECT_EQ(q.url, "https://pix.banco.com.br/qr/v2/cobv/1");
    EXPECT_EQ(q.txId, "TX1");
    // Field 61, length 08, value 80010000. The closing 6 already belongs to the next field, so the
    // match also proves the value ends after eight digits.
    EXPECT_NE(q.emv.find("6108800100006"), std::string::npos);  // the whole CEP, digits only
    // The payload carries the address without its scheme, while q.url keeps the full text.
    EXPECT_NE(q.emv.find("pix.banco.com.br/qr/v2/cobv/1"), std::string::npos);
    // Field 00 holds 01, the payload format, and field 01 holds 12, the EMV mark of a dynamic
    // code.
    EXPECT_EQ(q.emv.substr(0, 12), "000201010212");
}

// The payer is made on the first write: until then a title reads an empty one, its own after.
TEST(Titulo, PagadorAoEscrever) {
    TVuziBoleto b;
    TVuziTitulo& t = b.CriarTituloNaLista();
    // The const reference picks the reading overload. The reference t is written to after this
    // second title is added, so the list must keep its titles at fixed addresses.
    const TVuziTitulo& outro = b.CriarTituloNaLista();
    const TVuziTitulo& leitura = t;
    EXPECT_EQ(leitura.Sacado().NomeSacado, "");
    EXPECT_EQ(leitura.Sacado().Pessoa, TVuziPessoa::pFisica);
    t.Sacado().NomeSacado = "Cliente Um";
    t.Sacado().SetAvalista("Avalista");
    EXPECT_EQ(leitura.Sacado().NomeSacado, "Cliente Um");
    EXPECT_EQ(leitura.Sacado().Avalista(), "Avalista");
    // Once the payer exists, the reading and the writing overload return the same object.
    EXPECT_EQ(&leitura.Sacado(), &t.Sacado());
    // The write above must not reach the empty payer that titles without one of their own read.
    EXPECT_EQ(outro.Sacado().NomeSacado, "");
    EXPECT_EQ(outro.Sacado().Avalista(), "");
}

TEST(BancoFront, FabricaELocalDePagamento) {
    TVuziBoleto b;
    EXPECT_EQ(b.Banco().Numero(), 0);
    EXPECT_EQ(b.Banco().Nome(), "Não definido");
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobItau);
    EXPECT_EQ(b.Banco().Numero(), 341);
    EXPECT_EQ(b.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do Banco Itau");
    b.Banco().SetLayoutVersaoArquivo(87);
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobItau);  // same kind: the object and its values stay
    EXPECT_EQ(b.Banco().LayoutVersaoArquivo(), 87);
    // Another kind replaces the bank object: the default payment place follows the new bank and
    // the layout version set on the old one is back to 0.
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    EXPECT_EQ(b.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do Bradesco");
    EXPECT_EQ(b.Banco().LayoutVersaoArquivo(), 0);
    // A place set by hand loses its trailing blanks and, unlike a default one, survives the change
    // of bank.
    b.Banco().SetLocalPagamento("Em qualquer banco   ");
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobSicred);
    EXPECT_EQ(b.Banco().LocalPagamento(), "Em qualquer banco");
}

// One bank number can stand for several kinds; the second argument then decides. For 637, "109"
// and "1" give different kinds, and an empty text raises because there is nothing to choose by.
TEST(Registro, TipoDeCobrancaPeloNumero) {
    EXPECT_EQ(TVuziBoleto::GetTipoCobranca(643, "009"), TVuziTipoCobranca::cobBancoPineBradesco);
    EXPECT_EQ(TVuziBoleto::GetTipoCobranca(637, "109"), TVuziTipoCobranca::cobBancoSofisaItau);
    EXPECT_EQ(TVuziBoleto::GetTipoCobranca(637, "1"), TVuziTipoCobranca::cobBancoSofisaSantander);
    EXPECT_THROW(TVuziBoleto::GetTipoCobranca(637, ""), platform::Exception);
    EXPECT_EQ(TVuziBoleto::GetTipoCobranca(353), TVuziTipoCobranca::cobSantander);
    EXPECT_EQ(Mensagem([] { TVuziBoleto::GetTipoCobranca(999); }),
              "Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 999");
}

// Each step fills just the field named by the previous message, which pins the order of the
// checks: list, name, account, account digit, agency, agency digit.
TEST(Registro, DadosObrigatoriosNaOrdemEListaVazia) {
    TVuziBoleto b;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Lista de Boletos está vazia");
    b.CriarTituloNaLista();
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Nome do cedente não informado");
    b.Cedente().Nome = "X";
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Conta não informada");
    b.Cedente().SetConta("1");
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Dígito da conta não informado");
    b.Cedente().ContaDigito = " ";  // blanks count as filled
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Agência não informada");
    b.Cedente().SetAgencia("1");
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Dígito da agência não informado");
}

// A payer the bank could not address or identify is refused before anything is sent, naming the
// bank, the field and the title.
TEST(Registro, PagadorConferidoAntesDeEnviar) {
    // One way to spoil the payer: tirar damages a single field and falta is the middle of the
    // message this must produce.
    struct Caso {
        const char* falta;
        std::function<void(TVuziSacado&)> tirar;
    };
    // Invalid values are quoted as stored, punctuation included. A name of one blank counts as
    // missing, 8001-000 has seven digits where a CEP has eight, and a CEP of zeros is refused
    // although its length is right.
    const Caso casos[] = {
        {"Nome do pagador não informado", [](TVuziSacado& s) { s.NomeSacado = " "; }},
        {"CPF/CNPJ do pagador não informado", [](TVuziSacado& s) { s.CNPJCPF.clear(); }},
        {"CPF/CNPJ do pagador inválido: 123", [](TVuziSacado& s) { s.CNPJCPF = "123"; }},
        // A check digit the bank would refuse, of a CNPJ and of a CPF.
        {"CPF/CNPJ do pagador inválido: 11.222.333/0001-82", [](TVuziSacado& s) { s.CNPJCPF = "11.222.333/0001-82"; }},
        {"CPF/CNPJ do pagador inválido: 529.982.247-24", [](TVuziSacado& s) { s.CNPJCPF = "529.982.247-24"; }},
        {"Endereço do pagador não informado", [](TVuziSacado& s) { s.Logradouro.clear(); }},
        {"Cidade do pagador não informada", [](TVuziSacado& s) { s.Cidade.clear(); }},
        {"UF do pagador não informada", [](TVuziSacado& s) { s.UF.clear(); }},
        {"CEP do pagador não informado", [](TVuziSacado& s) { s.CEP.clear(); }},
        {"CEP do pagador inválido: 8001-000", [](TVuziSacado& s) { s.CEP = "8001-000"; }},
        {"CEP do pagador inválido: 00000-000", [](TVuziSacado& s) { s.CEP = "00000-000"; }},
    };
    for (const Caso& c : casos) {
        // A fresh component for each case, since the end of the loop leaves the operation at
        // tpBaixa.
        TVuziBoleto b;
        CedenteCompleto(b);
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasil);
        // The first title has a complete payer, so the message must come from the second one and
        // carry its number.
        apoio::PagadorEmpresa(b.CriarTituloNaLista().Sacado());
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetNossoNumero("77");
        apoio::PagadorEmpresa(t.Sacado());
        c.tirar(t.Sacado());
        // The bank, the field and the title.
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
                  "Banco do Brasil: " + std::string(c.falta) + ", título " + t.NossoNumero());
        // A write-off or a query carries no address: the payer is not asked for.
        b.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
        // The payer is still spoiled here. Getting the writer's own error proves that the payer
        // check was passed over for this operation.
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: TBoletoWSClassMetodo Gerar Remessa nao Implementado ");
    }
}

TEST(Registro, FalhaDoDriverViraErro) {
    TVuziBoleto b;
    CedenteCompleto(b);
    apoio::PagadorEmpresa(b.CriarTituloNaLista().Sacado());
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasil);  // no pair: the bases
    // The component puts "Erro: " before the text the driver raised.
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: TBoletoWSClassMetodo Gerar Remessa nao Implementado ");
}

TEST(MensagensPadrao, TextosDeInstrucao) {
    TVuziBoleto b;
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.SetVencimento(makeTimestamp(2024, 3, 1));
    // A round amount keeps the sums easy: the discount of 2 percent and the fine of 2 percent on
    // 200.00 are both 4.00.
    t.SetValorDocumento(Currency::parse("200"));
    t.TipoDesconto = TVuziTipoDesconto::tdPercentualAteDataInformada;
    t.ValorDesconto = Currency::parse("2");
    t.DataDesconto = makeTimestamp(2024, 2, 25);
    // Taken as an amount per day, not a percentage: it is printed as R$ 0,50.
    t.ValorMoraJuros = Currency::parse("0.5");
    t.PercentualMulta = 2;
    t.SetTipoDiasProtesto(TVuziTipoDiasIntrucao::diUteis);
    // A protest date equal to the due date is still worded as the first working day.
    t.SetDataProtesto(makeTimestamp(2024, 3, 1));
    // The text prints the distance from the due date, 1 to 31 March, hence 30 days.
    t.DataLimitePagto = makeTimestamp(2024, 3, 31);
    TStringList l;
    b.AdicionarMensagensPadroes(t, l);
    // Stops the test here on a wrong count, because the lines below index up to 4.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "Protestar no 1º dia útil após o vencimento");
    EXPECT_EQ(l[1], "Conceder desconto de R$ 4,00 para pagamento até 25/02/2024");
    EXPECT_EQ(l[2], "Cobrar juros de R$ 0,50 por dia de atraso para pagamento após o vencimento.");
    EXPECT_EQ(l[3], "Cobrar multa de R$4,00 para pagamento após o vencimento.");
    EXPECT_EQ(l[4], "Não Receber após 30 dias");
    // With the flag off the call adds no line at all.
    b.ImprimirMensagemPadrao = false;
    TStringList nada;
    b.AdicionarMensagensPadroes(t, nada);
    EXPECT_TRUE(nada.empty());
}

TEST(Renderizador, NomesDosArquivosExportados) {
    // Renderer that notes the file name in force while it prints. The using line keeps the other
    // Imprimir overloads visible, which the override would otherwise hide.
    struct TRenderizador : TVuziBoletoFCClass {
        std::vector<std::string> nomes;
        using TVuziBoletoFCClass::Imprimir;
        void Imprimir() override {
            TVuziBoletoFCClass::Imprimir();
            nomes.push_back(NomeArquivo());
        }
    } r;
    TVuziBoleto b;
    CedenteCompleto(b);
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    // The missing renderer is reported before the empty list, which shows once r is attached.
    EXPECT_EQ(Mensagem([&] { b.GerarPDF(); }), "Nenhum componente \"VUZiBoletoFC\" associado");
    b.SetVUZiBoletoFC(&r);
    EXPECT_EQ(Mensagem([&] { b.GerarPDF(); }), "Lista de Boletos está vazia");
    b.CriarTituloNaLista();
    b.CriarTituloNaLista();
    b.CriarTituloNaLista().NumeroDocumento = "NF-123/1";
    // The extension .txt is replaced by .pdf, and after an export of the whole list the renderer
    // keeps the new name.
    r.SetNomeArquivo("/tmp/lotes/lote.txt");
    EXPECT_EQ(b.GerarPDF(), "/tmp/lotes/lote.pdf");
    EXPECT_EQ(r.NomeArquivo(), "/tmp/lotes/lote.pdf");
    // Filter and preview are read after the export to show that GerarPDF leaves neither changed
    // for the next print.
    EXPECT_EQ(r.Filtro, TVuziBoletoFCFiltro::fiNenhum);
    EXPECT_TRUE(r.MostrarPreview);
    r.SetNomeArquivo("/tmp/lotes/boleto");
    // Index 2 is the third title. Its document NF-123/1 is reduced to the digits 1231 and appended
    // to the base name. Here the renderer's name and index are put back afterwards.
    EXPECT_EQ(b.GerarPDF(2), "/tmp/lotes/boleto_1231.pdf");
    EXPECT_EQ(r.NomeArquivo(), "/tmp/lotes/boleto");
    EXPECT_EQ(r.IndiceImprimirIndividual, -1);
    {
        TVuziBoleto outro;
        // Moving the renderer to another component clears the link in b. When outro is destroyed
        // at the end of the block it clears the renderer's pointer in turn, so none is left
        // dangling.
        r.SetVUZiBoleto(&outro);
        EXPECT_EQ(b.VUZiBoletoFC(), nullptr);
    }
    EXPECT_EQ(r.VUZiBoleto(), nullptr);  // the component went away
}
