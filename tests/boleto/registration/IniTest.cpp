#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include <filesystem>
#include <fstream>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempDir.h"

using namespace boleto::registro;
using platform::Currency;
using platform::makeTimestamp;

namespace {

using apoio::Mensagem;

const char* kIni = R"([Cedente]
Nome=Distribuidora Modelo
CNPJCPF=11222333000181
Cidade=Curitiba
CEP=80010000
CodigoCedente=4567
CONVENIO=1234567
TipoDocumento=1
RespEmis=1
PIX.Chave=pix@modelo.com.br
PIX.TipoChavePIX=1

[Banco]
Numero=237
CNAB=0
VersaoArquivo=84
OrientacoesBanco=linha um|linha dois
LocalPagamento=Em qualquer banco

[Conta]
Conta=16910
DigitoConta=2
Agencia=1420
DigitoAgencia=0

[WEBSERVICE]
ClientID=cliente
ClientSecret=segredo
Scope=boletos
IndicadorPix=1
Ambiente=0

[ARQUIVOS]
LogRegistro=1
PathGravarRegistro=/var/log/boletos

[Titulo]
NumeroDocumento=NF-100
Vencimento=15/03/2024
DataDocumento=01/03/2024
Carteira=9
NossoNumero=123
ValorDocumento=150,75
Sacado.NomeSacado=Cliente Um
Sacado.CNPJCPF=529.982.247-25
Mensagem=primeira|segunda
PercentualMulta=2,5
DiasDeProtesto=5

[Titulo2]
NumeroDocumento=NF-101
Vencimento=20/03/2024
ValorDocumento=10

[NFe1-1]
ChaveNFe=41240311222333000181550010000001001000001000
NumNFe=100
[NFe1-2]
ChaveNFe=41240311222333000181550010000001011000001010
)";

}  // namespace

TEST(Ini, LeituraDoComponente) {
    TVuziBoleto b;
    EXPECT_TRUE(b.LerArqIni(kIni));
    EXPECT_EQ(b.Cedente().CNPJCPF(), "11.222.333/0001-81");
    EXPECT_EQ(b.Cedente().TipoDocumento, 2);
    EXPECT_EQ(b.Cedente().ResponEmissao, TVuziResponEmissao::tbBancoEmite);
    EXPECT_EQ(b.Cedente().PIX.TipoChavePIX, TVuziPIXTipoChave::tchEmail);
    EXPECT_EQ(b.Banco().TipoCobranca(), TVuziTipoCobranca::cobBradesco);
    EXPECT_EQ(b.LayoutRemessa, TVuziLayoutRemessa::c240);
    EXPECT_EQ(b.Banco().LayoutVersaoArquivo(), 84);
    EXPECT_EQ(b.Banco().OrientacoesBanco(), (TStringList{"linha um", "linha dois"}));
    EXPECT_EQ(b.Banco().LocalPagamento(), "Em qualquer banco");
    EXPECT_EQ(b.Cedente().Conta(), "0000016910");
    EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, "segredo");
    EXPECT_EQ(b.Configuracoes().WebService.Ambiente, TpcnTipoAmbiente::taProducao);
    EXPECT_TRUE(b.Configuracoes().Arquivos.LogRegistro);
    ASSERT_EQ(b.ListadeBoletos().Count(), 2);
    const TVuziTitulo& t = b.ListadeBoletos()[0];
    EXPECT_EQ(t.NumeroDocumento, "NF-100");
    EXPECT_EQ(t.Vencimento(), makeTimestamp(2024, 3, 15));
    EXPECT_EQ(t.ValorDocumento(), Currency::parse("150.75"));
    EXPECT_EQ(t.NossoNumero(), "00000000123");  // Bradesco's eleven digits
    EXPECT_EQ(t.Sacado().CNPJCPF, "52998224725");
    EXPECT_EQ(t.Mensagem, (TStringList{"primeira", "segunda"}));
    EXPECT_DOUBLE_EQ(t.PercentualMulta, 2.5);
    EXPECT_EQ(t.DataProtesto(), makeTimestamp(2024, 3, 20));
    EXPECT_EQ(t.CodigoMora(), "1");
    EXPECT_EQ(t.TipoPagamento, TTipo_Pagamento::tpNao_Aceita_Valor_Divergente);
    ASSERT_EQ(t.ListaDadosNFe.size(), 2u);
    EXPECT_EQ(t.ListaDadosNFe[1]->ChaveNFe, "41240311222333000181550010000001011000001010");
    EXPECT_TRUE(b.ListadeBoletos()[1].ListaDadosNFe.empty());
}

TEST(Ini, IdaEVoltaDaConfiguracaoSemOSegredo) {
    TVuziBoleto a;
    ASSERT_TRUE(a.LerArqIni(kIni));
    a.ListadeBoletos()[0].DescricaoMotivoRejeicaoComando = {"um", "dois", "três"};
    const std::string texto = a.GravarArqIni({}, "inexistente-retorno.ini");
    const auto ini = platform::ini::IniFile::parse(texto);
    EXPECT_EQ(ini.readString("Titulo1", "MotivoRejeicao3"), "três");
    EXPECT_EQ(ini.readString("Titulo1", "ValorDocumento"), "150,75");
    EXPECT_EQ(ini.readString("Titulo1", "Vencimento"), "15/03/2024");
    EXPECT_EQ(ini.readString("Titulo1", "CodTipoOcorrencia"), "toRemessaRegistrar");
    EXPECT_FALSE(ini.hasKey("WEBSERVICE", "ClientSecret"));

    TVuziBoleto b;
    b.Cedente().CedenteWS.ClientSecret = "o-do-leitor";
    ASSERT_TRUE(b.LerArqIni(a.GravarArqIni({}, "inexistente-retorno.ini", true)));
    EXPECT_EQ(b.Cedente().CNPJCPF(), a.Cedente().CNPJCPF());
    EXPECT_EQ(b.Cedente().Nome, a.Cedente().Nome);
    EXPECT_EQ(b.Cedente().Conta(), a.Cedente().Conta());
    EXPECT_EQ(b.Cedente().Agencia(), a.Cedente().Agencia());
    EXPECT_EQ(b.Cedente().Convenio, a.Cedente().Convenio);
    EXPECT_EQ(b.Banco().TipoCobranca(), a.Banco().TipoCobranca());
    EXPECT_EQ(b.Banco().LayoutVersaoArquivo(), 84);
    EXPECT_EQ(b.Banco().OrientacoesBanco(), a.Banco().OrientacoesBanco());
    EXPECT_EQ(b.LayoutRemessa, a.LayoutRemessa);
    EXPECT_EQ(b.Cedente().CedenteWS.ClientID, "cliente");
    EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, "o-do-leitor");
    EXPECT_EQ(b.Cedente().PIX.Chave, "pix@modelo.com.br");
    EXPECT_EQ(b.Configuracoes().Arquivos.PathGravarRegistro, "/var/log/boletos");
    // Known asymmetries of the exchange format: "TipoDocumento" is read as value + 1 and the written
    // "ResponEmissao" is not the read "RespEmis".
    EXPECT_EQ(b.Cedente().TipoDocumento, 3);
    EXPECT_EQ(b.Cedente().ResponEmissao, TVuziResponEmissao::tbCliEmite);
}

TEST(Ini, CasosDeBordaDaLeitura) {
    TVuziBoleto a;
    EXPECT_EQ(Mensagem([&] { a.LerArqIni("[Titulo1]\nNumeroDocumento=1\n"); }),
              "Banco não definido ou não implementado no VUZiBoleto!");
    EXPECT_EQ(Mensagem([&] { a.LerArqIni(""); }), "String INI informada não é válida.");
    EXPECT_EQ(Mensagem([&] { a.LerArqIni("/nao/existe.ini"); }), "Arquivo: /nao/existe.ini não encontrado.");
    EXPECT_FALSE(a.LerArqIni("[ARQUIVOS]\nLogRegistro=1\n"));

    TVuziBoleto b;
    b.LayoutRemessa = TVuziLayoutRemessa::c240;
    ASSERT_TRUE(
        b.LerArqIni("[Banco]\nNumero=341\n[Titulo]\nNumeroDocumento=1\n[Titulo2]\nNumeroDocumento=2\n"
                    "[NFe1]\nChaveNFe=1\n"));
    EXPECT_EQ(b.LayoutRemessa, TVuziLayoutRemessa::c240);
    EXPECT_EQ(b.ListadeBoletos().Count(), 2);
    EXPECT_EQ(b.ListadeBoletos()[0].ListaDadosNFe.size(), 1u);

    TVuziBoleto c;
    EXPECT_EQ(Mensagem([&] { c.LerArqIni("[ConsultaAPI]\nIndicadorSituacaoBoleto=0\n"); }),
              "Nenhum Indicador de Situacao definido para consulta!");
    EXPECT_EQ(Mensagem([&] { c.LerArqIni("[ConsultaAPI]\nIndicadorSituacaoBoleto=1\n"); }),
              "Nenhuma Data Definida para Consulta!");
    EXPECT_TRUE(c.LerArqIni("[ConsultaAPI]\nIndicadorSituacaoBoleto=1\nDataInicioVencimento=01/03/2024\n"));
    EXPECT_EQ(c.Configuracoes().WebService.Filtro.dataVencimento.DataFinal, makeTimestamp(2024, 3, 1));
}

TEST(Ini, GravarConfiguracaoIncluiORetornoDaPasta) {
    testsupport::TempDir dir;
    const auto antes = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        std::ofstream f("Retorno.ini");
        f << "[Extra]\nChave=valor\n";
    }
    TVuziBoleto b;
    b.Cedente().Nome = "Loja";
    EXPECT_TRUE(b.GravarConfiguracao((dir.path() / "").string(), "config.ini"));
    std::filesystem::current_path(antes);
    const auto ini = platform::ini::IniFile::load(dir.path() / "config.ini");
    EXPECT_EQ(ini.readString("Extra", "Chave"), "valor");
    EXPECT_EQ(ini.readString("CEDENTE", "Nome"), "Loja");
}
