// Every field of every title of the outside return files, read through every bank unit that reads
// returns (the header's bank code put in), in five forms of each file: the forms must give the
// same titles, and the whole reading must match the one recorded in
// tests/boleto/RetornosReferencia.txt. ERP_RETORNOS_REFERENCIA=<file> writes the reading there
// instead, to record it anew after a change that means to alter what is read.
#include "boleto/remittance/kwCobBanco.h"
#include "boleto/remittance/kwCobranca.h"
#include "boleto/slips/kwBancos.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/FormasRetorno.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace boleto;

std::string Texto(const platform::Currency& v) { return v.toString(); }
std::string Texto(platform::Date d) { return platform::formatDateISO(d); }

// Puts a person on one line. The address and bank account parts appear only when the person has
// them, each opened by its own word, so an absent address (nothing written) reads differently from
// one with empty fields ("|end |||||||").
void Pessoa(std::ostringstream& o, const char* nome, const TkwPessoa& p) {
    o << nome << ": " << static_cast<int>(p.TipoInscricao) << "|" << p.NumeroCPFCGC << "|" << p.Nome;
    if (p.TemEndereco()) {
        const TkwEndereco& e = p.Endereco();
        o << "|end " << e.Rua << "|" << e.Numero << "|" << e.Complemento << "|" << e.Bairro << "|" << e.Cidade << "|"
          << e.Estado.str() << "|" << e.CEP.str() << "|" << e.EMail;
    }
    if (p.TemContaBancaria()) {
        const TkwContaBancaria& c = p.ContaBancaria();
        o << "|conta " << c.Banco.Codigo() << "|" << c.Banco.CodigoRemessa << "|" << c.CodigoAgencia << "|"
          << c.DigitoAgencia << "|" << c.NumeroConta << "|" << c.DigitoConta << "|" << c.NomeCliente;
    }
    o << "\n";
}

// Every member of a title, one line per group.
void Titulo(std::ostringstream& o, const TkwTitulo& t) {
    // Enumerations go out as their numbers here and below, so reordering an enumeration's values
    // can change the recorded text even when the reader takes the same thing. The fields have no
    // names of their own, only their place between bars: moving, adding or dropping one changes
    // the line for each recorded title.
    o << "ocorrencia: " << static_cast<int>(t.TipoOcorrencia) << "|" << t.OcorrenciaOriginal << "|"
      << t.DescricaoOcorrenciaOriginal << "|" << t.MotivoRejeicaoComando << "|" << t.DescricaoMotivoRejeicaoComando
      << "\n";
    const TkwCedente& c = t.Cedente();
    Pessoa(o, "cedente", c);
    o << "codigo cedente: " << c.CodigoCedente << "|" << c.DigitoCodigoCedente << "\n";
    Pessoa(o, "sacado", t.Sacado);
    o << "numeros: " << t.SeuNumero << "|" << t.ParcelaNossonumero << "|" << t.NossoNumero << "|" << t.NumeroDocumento
      << "|" << t.Carteira << "|" << static_cast<int>(t.AceiteDocumento) << "|" << static_cast<int>(t.TipoJuros) << "|"
      << static_cast<int>(t.EspecieDocumento) << "|" << static_cast<int>(t.Operacao()) << "\n";
    o << "datas: " << Texto(t.DataProcessamento) << "|" << Texto(t.DataDocumento) << "|" << Texto(t.DataVencimento)
      << "|" << Texto(t.DataOcorrencia) << "|" << Texto(t.DataCredito) << "|" << Texto(t.DataAbatimento) << "|"
      << Texto(t.DataDesconto) << "|" << Texto(t.DataMoraJuros) << "|" << Texto(t.DataProtesto) << "|"
      << Texto(t.DataBaixa) << "|" << Texto(t.DataNegativacao) << "\n";
    o << "valores: " << Texto(t.ValorDocumento) << "|" << Texto(t.ValorDespesaCobranca) << "|"
      << Texto(t.ValorAbatimento) << "|" << Texto(t.ValorOutrosAcrescimos) << "|" << Texto(t.ValorDesconto) << "|"
      << Texto(t.ValorMoraJuros) << "|" << Texto(t.PercMultaAtraso) << "|" << Texto(t.ValorIOF) << "|"
      << Texto(t.ValorOutrasDespesas) << "|" << Texto(t.ValorOutrosCreditos) << "|" << Texto(t.ValorPago) << "|"
      << Texto(t.ValorDescontoDupl) << "|" << Texto(t.PercDescontoDupl) << "\n";
    o << "demais: " << t.ExibirCedenteInstr << "|" << static_cast<int>(t.EmissaoBoleto) << "|" << t.CodCliente << "|"
      << t.CodAgFinan << "|" << t.ImprimeFrenteVerso << "|" << t.Recibo << "|" << t.Instrucao1 << "|" << t.Instrucao2
      << "|" << static_cast<int>(t.TipoLayout) << "|" << static_cast<int>(t.TipoProtesto) << "|" << t.Unicred << "|"
      << static_cast<int>(t.LayoutArquivo) << "|" << t.CalculaNossoNumero << "|" << t.BoletoFastReport << "\n";
    // A title without the complement gets neither this line nor the avalista's, so gaining or
    // losing the complement shows as a difference by itself.
    if (t.TemComplemento()) {
        // The last three values are sizes, not contents. Of these, only the instructions are also
        // written out as text, one per line, just below.
        o << "complemento: " << t.LocalPagamento() << "|" << t.ChaveAcesso() << "|" << t.NossoNumero_Integracao() << "|"
          << t.LinhaDig_Integracao() << "|" << t.CodBarras_Integracao() << "|" << t.Impressora() << "|" << t.Convenio()
          << "|" << t.Compl_Conv() << "|" << t.Convenio_Lider() << "|" << t.UsoBanco() << "|" << t.ProtestarEm() << "|"
          << t.NossoNumero_Calc() << "|" << t.TxId() << "|" << t.PixQRCode() << "|" << t.DetalheBoleto().size() << "|"
          << t.Instrucoes().size() << "|" << t.ImagemLogo().size() << "\n";
        for (const std::string& l : t.Instrucoes()) o << "instrucao: " << l << "\n";
        Pessoa(o, "avalista", t.SacadorAvalista());
    }
}

// The reading of one file as the driver gives it: its fields and titles, or its failure.
std::string Leitura(const std::filesystem::path& arquivo, TLayoutArquivo layout) {
    std::ostringstream o;
    TkwCobranca c;
    c.NomeArquivo = arquivo.string();
    c.LayoutArquivo = layout;
    // A failure is part of the reading, not the end of it: the message is written and the code
    // goes on to print whatever the driver and its titles hold at that point. A bank unit that
    // refuses another bank's file is thus recorded like one that accepts it. Only
    // platform::Exception is treated so; another exception type leaves the function.
    try {
        const bool lido = c.LerRetorno();
        o << "lido: " << lido << "\n";
    } catch (const platform::Exception& e) {
        // The path is the form's own: the message keeps what follows it.
        std::string m = e.what();
        // Replaces each occurrence of the path, since the temporary file's name differs from form
        // to form and would make equal failures look unequal. The loop ends because the
        // replacement does not contain the path.
        for (std::size_t p; (p = m.find(arquivo.string())) != std::string::npos;)
            m.replace(p, arquivo.string().size(), "<arquivo>");
        o << "falha: " << m << "\n";
    }
    // These are read back from the driver after the reading, so a layout changed by the reader
    // shows up. The count of adjusted lines is included too, which means all forms of a file must
    // agree on it as well.
    o << "arquivo: " << c.NumeroArquivo << "|" << platform::formatDateISO(platform::dateOf(c.DataArquivo)) << "|"
      << static_cast<int>(c.LayoutArquivo) << "|" << static_cast<int>(c.TipoMovimento) << "|" << c.NroBancoCob << "|"
      << c.LayoutCobexpress << "|" << c.LinhasAjustadas << "\n";
    o << "titulos: " << c.Titulos.Count() << "\n";
    for (int i = 0; i < c.Titulos.Count(); ++i) {
        o << "-- " << i << "\n";
        Titulo(o, c.Titulos[i]);
    }
    return o.str();
}

// The bank codes of the units that read returns (from 990 on, the stand-in banks other tests add).
std::vector<std::string> CodigosComArquivos() {
    std::vector<std::string> r;
    // Ascending order matters: it sets the order of the sections in the recorded reading.
    for (int n = 1; n < 990; ++n) {
        std::string codigo = std::to_string(n);
        // Pads to three digits, 1 giving "001" and 41 giving "041". The subtraction cannot wrap,
        // as n stays below 990 and so has three digits at most.
        codigo.insert(0, 3 - codigo.size(), '0');
        const TkwRegraBanco* regra = ObterClasseBanco(codigo);
        if (regra != nullptr && ObterArquivosBanco(regra->NomeClasse()) != nullptr) r.push_back(codigo);
    }
    return r;
}

// Titles whose beneficiaries hold the same values hold one beneficiary, also where each detail
// writes agency and account over the header's (most CNAB 400 layouts).
TEST(RetornosReferencia, TitlesWithTheSameBeneficiaryShareOne) {
    // Counts the neighbouring pairs with equal beneficiaries that also have an agency filled in.
    // The check at the end needs more than 20 of them, so the test cannot pass merely because no
    // pair was ever compared.
    int porDetalhe = 0;
    for (const char* layout : {"cnab240", "cnab400"})
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(ERP_SHARED_REF) / "cnab-returns" / layout)) {
            TkwCobranca c;
            c.NomeArquivo = e.path().string();
            c.LayoutArquivo =
                std::string_view(layout) == "cnab240" ? TLayoutArquivo::laCNAB240 : TLayoutArquivo::laCNAB400;
            // A file whose reading fails is passed over here; its failure is covered by the
            // recorded reading in the other test.
            try {
                c.LerRetorno();
            } catch (const platform::Exception&) { continue; }
            // Each title is compared only with the one before it, so a file with no title or a
            // single one adds nothing.
            for (int i = 1; i < c.Titulos.Count(); ++i) {
                const TkwTitulo& t = c.Titulos[i];
                if (t.MesmoCedente(c.Titulos[i - 1])) {
                    EXPECT_TRUE(t.CedenteCompartilhado(c.Titulos[i - 1])) << e.path() << ", title " << i;
                    if (std::as_const(t).Cedente().TemContaBancaria() &&
                        !std::as_const(t).Cedente().ContaBancaria().CodigoAgencia.empty())
                        ++porDetalhe;
                }
            }
        }
    EXPECT_GT(porDetalhe, 20);
}

// Each file is taken through each bank code: the code is put in the header, the five forms are
// written and read by Leitura, forms 1 to 4 are compared with form 0, and form 0's text joins one
// long reading compared at the end. Files are sorted and codes ascend, so the sections come in a
// repeatable order.
TEST(RetornosReferencia, EveryFieldOfEveryTitleInEveryFormThroughEveryBank) {
    const testsupport::TempDir pasta("retref");
    const std::vector<std::string> codigos = CodigosComArquivos();
    // These two minimums stop the test early when few bank units are registered or few files are
    // found, instead of comparing a partial reading.
    ASSERT_GT(codigos.size(), 20u);
    const std::vector<std::filesystem::path> arquivos = boletoteste::ArquivosDeRetorno();
    ASSERT_GT(arquivos.size(), 15u);

    std::string tudo;
    for (const auto& arquivo : arquivos) {
        const bool de240 = arquivo.parent_path().filename() == "cnab240";
        const std::string original = platform::readRegularFile(arquivo).bytes;
        const std::vector<std::string> linhas = boletoteste::LinhasDoArquivo(original);
        ASSERT_FALSE(linhas.empty()) << arquivo;
        for (const std::string& codigo : codigos) {
            // The bank's code where the driver looks for it.
            std::string bytes = original;
            // Zero-based offsets in the first line: positions 1-3 for CNAB 240, 77-79 for CNAB
            // 400. Three characters replace three, so no later position moves, and the lines after
            // the header keep the code they had.
            const std::size_t pos = de240 ? 0 : 76;
            // A file too short to hold the code is left out of the reading altogether, with no
            // section of its own.
            if (bytes.size() < pos + 3) continue;
            bytes.replace(pos, 3, codigo);
            // Built from the folder and file name alone, not the full path, so the recorded text
            // does not depend on where the sources are.
            const std::string nome =
                arquivo.parent_path().filename().string() + "/" + arquivo.filename().string() + " como " + codigo;
            std::string primeira;
            int forma = 0;
            for (const std::string& f : boletoteste::FormasDoArquivo(bytes)) {
                const auto caminho = pasta / ("f" + std::to_string(forma) + ".ret");
                // The stream is a temporary, closed at the end of this statement, so the bytes are
                // on file before Leitura opens it. Binary mode keeps the line breaks exactly as
                // the form has them. The same five names are overwritten for each bank and file.
                std::ofstream(caminho, std::ios::binary) << f;
                const std::string lida =
                    Leitura(caminho, de240 ? TLayoutArquivo::laCNAB240 : TLayoutArquivo::laCNAB400);
                // Form 0 is the file as it stands and must come first, being the measure for the
                // others. EXPECT rather than ASSERT lets the remaining forms and banks run after a
                // difference.
                if (forma == 0) primeira = lida;
                else EXPECT_EQ(lida, primeira) << nome << ", forma " << forma;
                ++forma;
            }
            tudo += "== " + nome + "\n" + primeira;
        }
    }
    // A newly registered bank unit adds a section to each file, so the comparison stops at the
    // first one until the reading is recorded anew. When recording, the forms have still been
    // checked against each other above.
    boletoteste::CompararComRegistrada(
        tudo, std::filesystem::path(ERP_SOURCE_DIR) / "tests/boleto/RetornosReferencia.txt", "ERP_RETORNOS_REFERENCIA");
}

}  // namespace
