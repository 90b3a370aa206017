// Every field the component reads of the outside return files, each file in its forms (from its path
// and from a stream): the forms must give the same reading, and the whole reading must match the one
// recorded in tests/boleto/registration/RetornosDoComponente.txt. ERP_RETORNOS_COMPONENTE=<file>
// writes the reading there instead, to record it anew after a change that means to alter what is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/registration/core/Banco.h"
#include "platform/core/DateTime.h"
#include "tests/boleto/FormasRetorno.h"
#include "tests/support/TempDir.h"

using namespace boleto::registro;

namespace {

std::string Data(TDateTime d) {
    return platform::formatDateISO(platform::dateOf(d)) + (platform::timeOf(d).count() != 0 ? " (com hora)" : "");
}

template <typename E>
int N(E e) {
    return static_cast<int>(e);
}

// The component's file fields, its beneficiary and every field of every title a return reader fills
// (and the values the title starts with), or the read's failure.
std::string Leitura(TVuziBoleto& b, const std::string& caminho, const std::function<void()>& ler) {
    std::ostringstream o;
    try {
        ler();
        o << "lido\n";
    } catch (const std::exception& e) {
        std::string m = e.what();
        for (std::size_t p; !caminho.empty() && (p = m.find(caminho)) != std::string::npos;)
            m.replace(p, caminho.size(), "<arquivo>");
        o << "falha: " << m << "\n";
    }
    const TVuziCedente& c = b.Cedente();
    o << "arquivo: " << N(b.Banco().TipoCobranca()) << "|" << N(b.LayoutRemessa) << "|" << b.NumeroArquivo << "|"
      << Data(b.DataArquivo) << "|" << Data(b.DataCreditoLanc) << "\n";
    o << "cedente: " << N(c.TipoInscricao()) << "|" << c.CNPJCPF() << "|" << c.CodigoCedente << "|" << c.Nome << "|"
      << c.Agencia() << "|" << c.AgenciaDigito << "|" << c.Conta() << "|" << c.ContaDigito << "|" << c.Convenio << "\n";
    o << "titulos: " << b.ListadeBoletos().Count() << "\n";
    for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
        const TVuziTitulo& t = b.ListadeBoletos()[i];
        o << "-- " << i << "\n";
        o << "numeros: " << t.SeuNumero << "|" << t.NumeroDocumento << "|" << t.NossoNumero() << "|" << t.Carteira()
          << "|" << N(t.CaracTitulo) << "|" << N(t.OcorrenciaOriginal.Tipo) << "\n";
        o << "motivos:";
        for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k)
            o << " [" << t.MotivoRejeicaoComando[k] << "|"
              << (k < t.DescricaoMotivoRejeicaoComando.size() ? t.DescricaoMotivoRejeicaoComando[k] : "(sem)") << "]";
        o << " (" << t.DescricaoMotivoRejeicaoComando.size() << ")\n";
        o << "datas: " << Data(t.DataOcorrencia) << "|" << Data(t.Vencimento()) << "|" << Data(t.DataCredito) << "|"
          << (t.DataProcessamento > kDataVazia) << "\n";
        o << "valores: " << t.ValorDocumento().toString() << "|" << t.ValorDespesaCobranca.toString() << "|"
          << t.ValorOutrasDespesas.toString() << "|" << t.ValorIOF.toString() << "|" << t.ValorAbatimento.toString()
          << "|" << t.ValorDesconto.toString() << "|" << t.ValorRecebido.toString() << "|" << t.ValorPago.toString()
          << "|" << t.ValorMoraJuros.toString() << "|" << t.ValorOutrosCreditos.toString() << "\n";
        o << "liquidacao: " << t.Liquidacao.Banco << "|" << t.Liquidacao.Agencia << "|" << t.Liquidacao.Origem << "|"
          << t.Liquidacao.FormaPagto << "\n";
        o << "demais: " << t.LocalPagamento << "|" << t.EspecieDoc << "|" << N(t.CarteiraEnvio) << "|"
          << t.RetornoWeb().CodRetorno << "|" << t.RetornoWeb().ListaRejeicao().Count() << "\n";
    }
    return o.str();
}

// A component as a caller of any bank sets it up: the beneficiary and the bank taken from the file.
std::string LeituraDoArquivo(const std::filesystem::path& arquivo) {
    TVuziBoleto b;
    b.LeCedenteRetorno = true;
    b.NomeArqRetorno = arquivo.string();
    return Leitura(b, arquivo.string(), [&] { b.LerRetorno(); });
}

std::string LeituraDoStream(const std::string& bytes) {
    TVuziBoleto b;
    b.LeCedenteRetorno = true;
    std::istringstream s(bytes);
    return Leitura(b, {}, [&] { b.LerRetorno(&s); });
}

TEST(RetornosDoComponente, CadaCampoDeCadaArquivoEmCadaForma) {
    const testsupport::TempDir pasta("retcomp");
    const std::vector<std::filesystem::path> arquivos = boletoteste::ArquivosDeRetorno();
    ASSERT_GT(arquivos.size(), 15u);

    std::string tudo;
    int lidos = 0;
    for (const auto& arquivo : arquivos) {
        const std::string nome = arquivo.parent_path().filename().string() + "/" + arquivo.filename().string();
        const std::string lida = LeituraDoArquivo(arquivo);
        if (lida.starts_with("lido")) ++lidos;
        const std::vector<std::string> formas = boletoteste::FormasDoArquivo(testsupport::lerArquivo(arquivo));
        for (int forma = 0; forma < static_cast<int>(formas.size()); ++forma) {
            // The component's lines end at LF: a file of CR alone is one line.
            if (forma == boletoteste::fmCR) continue;
            const auto caminho = pasta / ("f" + std::to_string(forma) + ".ret");
            std::ofstream(caminho, std::ios::binary) << formas[static_cast<std::size_t>(forma)];
            EXPECT_EQ(LeituraDoArquivo(caminho), lida) << nome << ", forma " << forma;
            // A stream's reading names no file.
            std::string doStream = lida;
            for (std::size_t p; (p = doStream.find("<arquivo>")) != std::string::npos;) doStream.erase(p, 9);
            EXPECT_EQ(LeituraDoStream(formas[static_cast<std::size_t>(forma)]), doStream)
                << nome << ", forma " << forma;
        }
        tudo += "== " + nome + "\n" + lida;
    }
    EXPECT_GT(lidos, 5);

    boletoteste::CompararComRegistrada(
        tudo, std::filesystem::path(ERP_SOURCE_DIR) / "tests/boleto/registration/RetornosDoComponente.txt",
        "ERP_RETORNOS_COMPONENTE");
}

// Pine's titles in Bradesco's wallet 09 are Bradesco's: their kind reads Bradesco's return field for
// field as Bradesco's own kind does (the recorded reading above), and gives the bank's digit.
TEST(RetornosDoComponente, PineNaCarteiraDoBradescoLeOArquivoDoBradesco) {
    const std::string arquivo = std::string(ERP_SHARED_REF) + "/cnab-returns/cnab400/bradesco.ret";
    const auto ler = [&](TVuziTipoCobranca tipo, TVuziBoleto& b) {
        b.Banco().SetTipoCobranca(tipo);
        b.LeCedenteRetorno = true;
        b.NomeArqRetorno = arquivo;
        std::string lida = Leitura(b, arquivo, [&] { b.LerRetorno(); });
        // The kind itself is what differs.
        const std::size_t de = lida.find("arquivo: ") + 9;
        return lida.replace(de, lida.find('|', de) - de, "(tipo)");
    };
    TVuziBoleto bradesco, pine;
    const std::string esperada = ler(TVuziTipoCobranca::cobBradesco, bradesco);
    ASSERT_TRUE(esperada.starts_with("lido")) << esperada;
    EXPECT_EQ(ler(TVuziTipoCobranca::cobBancoPineBradesco, pine), esperada);
    ASSERT_EQ(pine.ListadeBoletos().Count(), bradesco.ListadeBoletos().Count());
    for (int i = 0; i < pine.ListadeBoletos().Count(); ++i)
        EXPECT_EQ(pine.Banco().CalcularDigitoVerificador(pine.ListadeBoletos()[i]),
                  bradesco.Banco().CalcularDigitoVerificador(bradesco.ListadeBoletos()[i]))
            << i;
}

}  // namespace
