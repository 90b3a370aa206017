#include "service/UBuscarSefazAux.h"

#include <cstdint>
#include <filesystem>
#include <utility>

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/nfe/WebServices.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "foundation/Criptografia.h"
#include "foundation/UFuncoes.h"
#include "foundation/UFuncoesDados.h"

namespace quenzo {

namespace {

// Table names come from the code, never from a caller; anything else than a plain name is refused
// before it could reach the SQL text.
bool NomeTabelaValido(std::string_view nome) {
    if (nome.empty() || nome.size() > 63) return false;
    for (const char c : nome)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return nome[0] >= 'A' && nome[0] <= 'Z';
}

// A back-end choice stored as the component's ordinal; a number outside the kind's range keeps
// the component's default.
template <class E>
E Ordinal(std::int32_t valor, E ultimo, E padrao) {
    return valor >= 0 && valor <= static_cast<std::int32_t>(ultimo) ? static_cast<E>(valor) : padrao;
}

}  // namespace

TBuscarSefazAux::TBuscarSefazAux(platform::db::Database& DataBase, platform::db::Transaction& Transaction,
                                 std::string pPasta)
    : qwVuziNFE1(std::make_unique<nfe::TVuziNFe>()),
      qwDataBase(DataBase),
      qwTransaction(Transaction),
      qwTbAux(DataBase, Transaction),
      qwPasta(std::move(pPasta)) {
    if (qwPasta.empty() || qwPasta.back() != '/') qwPasta += '/';
}

TBuscarSefazAux::~TBuscarSefazAux() = default;

void TBuscarSefazAux::Configurar(documents::TSefazServico pServico, std::string pChaveEmbaralhador) {
    qwServico = std::move(pServico);
    qwChaveEmbaralhador = std::move(pChaveEmbaralhador);
}

void TBuscarSefazAux::ConfigurarComponente(std::int32_t pCodEmpresa) {
    qwTbAux.close();
    qwTbAux.setSql(
        "SELECT CERTIFICADO, TIPOPRODHOMO, SENHAPIN, VERSAONFE, CERTIFICADO_ARQ FROM EMPRESAS"
        " WHERE CODEMPRESA = :CODEMPRESA");
    qwTbAux.set("CODEMPRESA", pCodEmpresa);
    qwTbAux.open();
    const std::string certificado = platform::text::trim(qwTbAux.field("CERTIFICADO").asString());
    const std::string ambiente = platform::text::trim(qwTbAux.field("TIPOPRODHOMO").asString());
    const std::string senhaGuardada = qwTbAux.field("SENHAPIN").asString();
    const std::string versao = platform::text::trim(qwTbAux.field("VERSAONFE").asString());
    const std::string arquivo = platform::text::trim(qwTbAux.field("CERTIFICADO_ARQ").asString());
    qwTbAux.close();

    auto& cfg = qwVuziNFE1->Configuracoes();
    documents::AplicarSefazServico(qwServico, cfg);
    cfg.Certificados().SetNumeroSerie(certificado);
    cfg.Geral().VersaoDF = versao == "4.00" ? nfe::TpcnVersaoDF::ve400 : nfe::TpcnVersaoDF::ve310;
    cfg.Arquivos().SetPathSchemas(qwPasta + "Schemas/NFe/");
    cfg.WebServices().SetAmbiente(ambiente == "H" ? nfe::TpcnTipoAmbiente::taHomologacao
                                                  : nfe::TpcnTipoAmbiente::taProducao);
    // Never saved traces: the register answer names a third party.
    cfg.Geral().Salvar = false;
    const std::string senha =
        senhaGuardada.empty() ? std::string() : Criptografar("D", senhaGuardada, qwChaveEmbaralhador);
    std::error_code ec;
    if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, ec)) {
        const TConfigSSL ssl = LerConfigSSL(static_cast<std::int16_t>(pCodEmpresa), qwDataBase, qwTransaction);
        using namespace nfe;
        cfg.Geral().SetSSLLib(Ordinal(ssl.wSSLLib, TSSLLib::libCustom, TSSLLib::libOpenSSL));
        cfg.WebServices().SetSSLType(Ordinal(ssl.wSSLType, TSSLType::LT_SSHv2, TSSLType::LT_all));
        cfg.Geral().SetSSLHttpLib(Ordinal(ssl.wHttpLib, TSSLHttpLib::httpIndy, TSSLHttpLib::httpOpenSSL));
        cfg.Geral().SetSSLCryptLib(Ordinal(ssl.wCryptLib, TSSLCryptLib::cryWinCrypt, TSSLCryptLib::cryOpenSSL));
        cfg.Geral().SetSSLXmlSignLib(Ordinal(ssl.wXmlSignLib, TSSLXmlSignLib::xsLibXml2, TSSLXmlSignLib::xsLibXml2));
        cfg.Certificados().SetArquivoPFX(arquivo);
        cfg.Certificados().SetSenha(senha);
        qwVuziNFE1->SSL().CarregarCertificado();
    } else {
        cfg.Certificados().SetSenha(senha);
    }
}

const nfe::TInfCadCollectionItem& TBuscarSefazAux::BuscarSefaz(const std::string& pCPFCNPJ,
                                                               std::string_view pTabelaCadastro, const std::string& pUF,
                                                               std::int32_t pCodEmpresa, bool pConsulta) {
    ValidarCliente(pCPFCNPJ, pTabelaCadastro, pConsulta);
    const std::string uf = platform::text::upper(platform::text::trim(pUF));
    if (nfe::UFToCodigo(uf) <= 0) MsgAviso("[AVISO] UF inválida: " + pUF);
    ConfigurarComponente(pCodEmpresa);

    auto& cadastro = qwVuziNFE1->WebServices().ConsultaCadastro();
    cadastro.UF = uf;
    const std::string digitos = SomenteNumeros(pCPFCNPJ);
    if (pCPFCNPJ.size() < 12) cadastro.SetCPF(digitos);
    else cadastro.SetCNPJ(digitos);
    bool achou = false;
    try {
        achou = cadastro.Executar();
    } catch (const std::exception&) {
        // A reply SEFAZ gave is its answer; without one the component's own message stands.
        if (cadastro.cStat() <= 0) throw;
    }
    if (!achou || (cadastro.cStat() != 111 && cadastro.cStat() != 112))
        MsgAviso("[AVISO] " + std::to_string(cadastro.cStat()) + "-" + cadastro.xMotivo());

    std::string descricao;
    for (const nfe::TInfCadCollectionItem& entrada : cadastro.RetConsCad().InfCad) {
        descricao = entrada.CNPJ + " - " + entrada.xNome;
        if (entrada.cSit != 1) continue;
        qwEntrada = entrada;
        // Only a number is padded: a text such as "ISENTO" is no registration to fill.
        const bool numero = !qwEntrada.IE.empty() && SomenteNumeros(qwEntrada.IE) == qwEntrada.IE;
        const std::size_t tamanho = uf == "RS" ? 10 : 9;
        if (numero && qwEntrada.IE.size() < 10 && qwEntrada.IE.size() < tamanho)
            qwEntrada.IE.insert(0, tamanho - qwEntrada.IE.size(), '0');
        return qwEntrada;
    }
    MsgAviso("[AVISO] Cliente " + descricao + " não possui cadastrado ativo no sefaz!");
    return qwEntrada;  // not reached: MsgAviso raises
}

void TBuscarSefazAux::ValidarCliente(const std::string& pCPFCNPJ, std::string_view pTabelaCadastro, bool pConsulta) {
    if (pCPFCNPJ.empty()) MsgAviso("[AVISO] CPF/CNPJ em branco");
    const std::string digitos = SomenteNumeros(pCPFCNPJ);
    const bool cpf = digitos.size() == 11;
    if (digitos.empty() || !(cpf ? ValidarCPF(digitos) : ValidarCNPJ(digitos)))
        MsgAviso("[AVISO] CPF/CNPJ " + pCPFCNPJ + " inválido!");

    // Stored either in display form or as a plain number. The kind follows the digits, so that a
    // CPF typed with its dots and dash is looked up as a CPF.
    const std::string mascara = MascaraCPFCNPJ(pCPFCNPJ, cpf ? "F" : "J", true);
    const std::string numero = std::to_string(static_cast<std::int64_t>(StrToFloatNumeros(pCPFCNPJ)));
    std::string campos;
    if (pTabelaCadastro == "PARTICIPANTES") campos = "CODPARTICIPANTE AS CODIGO, NOME FROM PARTICIPANTES";
    else if (pTabelaCadastro == "CLIENTES") campos = "CODCLIENTE AS CODIGO, NOME FROM CLIENTES";
    else if (NomeTabelaValido(pTabelaCadastro))
        campos = "CODFORNEC AS CODIGO, NOME FROM " + std::string(pTabelaCadastro);
    else throw platform::Exception("Tabela de cadastro inválida: " + std::string(pTabelaCadastro));

    qwTbAux.close();
    qwTbAux.setSql("SELECT FIRST 1 " + campos +
                   " WHERE CNPJ = CAST(:MASCARA AS VARCHAR(255)) OR CNPJ = CAST(:NUMERO AS VARCHAR(255))");
    qwTbAux.set("MASCARA", mascara).set("NUMERO", numero);
    qwTbAux.open();
    const std::int64_t codigo = qwTbAux.field("CODIGO").asInt64();
    const std::string nome = qwTbAux.field("NOME").asString();
    qwTbAux.close();
    if (pConsulta || codigo <= 0) return;
    MsgAviso(std::string("[AVISO] CPF/CNPJ já cadastrado para o ") +
             (pTabelaCadastro == "PARTICIPANTES" ? "participante " : "cliente ") + std::to_string(codigo) + " - " +
             nome);
}

}  // namespace quenzo
