// INI exchange of the component: configuration and titles read from an INI text, configuration
// and the results of a return file written as INI text.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/BoletoFC.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/File.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/ini/IniFile.h"

namespace boleto::registro {

namespace fs = std::filesystem;
namespace text = platform::text;
using platform::Exception;
using platform::ini::IniFile;

namespace {

// In-memory INI that keeps the order of sections and keys and writes the text back.
class TIniMemoria {
public:
    explicit TIniMemoria(const IniFile& base) {
        for (const auto& s : base.sections())
            for (const auto& k : base.keys(s)) Escrever(s, k, base.readString(s, k));
    }
    void Escrever(const std::string& secao, const std::string& chave, const std::string& valor) {
        Secao& s = Achar(secao);
        for (auto& [k, v] : s.chaves)
            if (text::equalsIgnoreCase(k, chave)) {
                v = valor;
                return;
            }
        s.chaves.emplace_back(chave, valor);
    }
    std::string Texto() const {
        std::string r;
        for (const auto& s : secoes_) {
            r += "[" + s.nome + "]\r\n";
            for (const auto& [k, v] : s.chaves) r += k + "=" + v + "\r\n";
            r += "\r\n";
        }
        return r;
    }

private:
    struct Secao {
        std::string nome;
        std::vector<std::pair<std::string, std::string>> chaves;
    };
    Secao& Achar(const std::string& nome) {
        for (auto& s : secoes_)
            if (text::equalsIgnoreCase(s.nome, nome)) return s;
        secoes_.push_back({nome, {}});
        return secoes_.back();
    }
    std::vector<Secao> secoes_;
};

std::string Data(TDateTime d) { return DataDefinida(d) ? FormatarData(d, "dd/mm/yyyy") : std::string(); }
std::string Numero(double v) { return platform::formatFloat("0.##########", v, ',', '\0'); }
std::string Numero(platform::Currency v) { return Numero(v.toDouble()); }
std::string Bool(bool b) { return b ? "1" : "0"; }

std::string Juntar(const TStringList& l) {
    std::string r;
    for (std::size_t i = 0; i < l.size(); ++i) r += (i ? "|" : "") + l[i];
    return r;
}

TStringList Separar(const std::string& s) {
    TStringList r;
    if (s.empty()) return r;
    std::size_t a = 0;
    for (;;) {
        const auto b = s.find('|', a);
        r.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return r;
}

// Reads keys of one section with the defaults of the exchange format.
class TLeitorIni {
public:
    TLeitorIni(const IniFile& ini, std::string secao) : ini_(ini), s_(std::move(secao)) {}
    bool Tem(const char* chave) const { return ini_.hasKey(s_, chave); }
    std::string Texto(const char* chave, const std::string& padrao = {}) const {
        return ini_.readString(s_, chave, padrao);
    }
    int Inteiro(const char* chave, int padrao) const { return static_cast<int>(ini_.readInteger(s_, chave, padrao)); }
    bool Logico(const char* chave, bool padrao) const { return ini_.readBool(s_, chave, padrao); }
    TDateTime DataHora(const char* chave, TDateTime padrao) const {
        if (!Tem(chave)) return padrao;
        const auto d = platform::parseTimestamp(text::trim(Texto(chave)));
        return d ? *d : padrao;
    }
    double Real(const char* chave, double padrao) const {
        if (!Tem(chave)) return padrao;
        std::string t = text::trim(Texto(chave));
        std::string limpo;
        for (char c : t) {
            if (c == ',') limpo += '.';
            else if (c != ' ') limpo += c;
        }
        char* fim = nullptr;
        const double v = std::strtod(limpo.c_str(), &fim);
        return fim != nullptr && *fim == '\0' && !limpo.empty() ? v : padrao;
    }
    platform::Currency Dinheiro(const char* chave, platform::Currency padrao) const {
        return Tem(chave) ? platform::Currency::fromDouble(Real(chave, padrao.toDouble())) : padrao;
    }
    // Only when present.
    template <class F>
    void Se(const char* chave, F f) const {
        if (Tem(chave)) f();
    }

private:
    const IniFile& ini_;
    std::string s_;
};

template <class E>
E Enum(int v) {
    return static_cast<E>(v < 0 ? 0 : v);
}

}  // namespace

bool TVuziBoleto::LerArqIni(const std::string& AIniBoletos) {
    IniFile ini;
    const bool ehTexto = AIniBoletos.find('[') != std::string::npos && AIniBoletos.find(']') != std::string::npos &&
                         AIniBoletos.find('=') != std::string::npos;
    if (ehTexto) {
        ini = IniFile::parse(AIniBoletos);
    } else {
        if (AIniBoletos.empty() ||
            (AIniBoletos.find('<') != std::string::npos && AIniBoletos.find('>') != std::string::npos) ||
            AIniBoletos.size() >= 255)
            throw Exception("String INI informada não é válida.");
        std::error_code ec;
        if (!fs::is_regular_file(AIniBoletos, ec)) throw Exception("Arquivo: " + AIniBoletos + " não encontrado.");
        ini = IniFile::load(AIniBoletos);
    }
    bool result = false;
    TVuziCedente& c = FCedente;

    if (ini.hasSection("Cedente")) {
        result = true;
        const TLeitorIni s(ini, "Cedente");
        const int tipoPessoa = s.Inteiro("TipoPessoa", 1);
        c.SetTipoInscricao(s.Inteiro("TipoInscricao", tipoPessoa) >= 1 ? TVuziPessoa::pJuridica : TVuziPessoa::pFisica);
        c.Nome = s.Texto("Nome", c.Nome);
        c.FantasiaCedente = s.Texto("FantasiaCedente", c.FantasiaCedente);
        s.Se("CNPJCPF", [&] { c.SetCNPJCPF(s.Texto("CNPJCPF")); });
        c.Logradouro = s.Texto("Logradouro", c.Logradouro);
        c.NumeroRes = s.Texto("Numero", c.NumeroRes);
        c.Bairro = s.Texto("Bairro", c.Bairro);
        c.Cidade = s.Texto("Cidade", c.Cidade);
        c.CEP = s.Texto("CEP", c.CEP);
        c.Complemento = s.Texto("Complemento", c.Complemento);
        c.UF = s.Texto("UF", c.UF);
        c.Telefone = s.Texto("Telefone", c.Telefone);
        c.CodigoCedente = s.Texto("CodigoCedente", c.CodigoCedente);
        c.Modalidade = s.Texto("MODALIDADE", c.Modalidade);
        c.CodigoTransmissao = s.Texto("CODTRANSMISSAO", c.CodigoTransmissao);
        c.Convenio = s.Texto("CONVENIO", c.Convenio);
        c.CaracTitulo = Enum<TVuziCaracTitulo>(s.Inteiro("CaracTitulo", Ord(c.CaracTitulo)));
        c.TipoCarteira = Enum<TVuziTipoCarteira>(s.Inteiro("TipoCarteira", Ord(c.TipoCarteira)));
        c.IdentDistribuicao = Enum<TVuziIdentDistribuicao>(s.Inteiro("IdentDistribuicao", Ord(c.IdentDistribuicao)));
        s.Se("TipoDocumento", [&] { c.TipoDocumento = s.Inteiro("TipoDocumento", c.TipoDocumento) + 1; });
        c.DigitoVerificadorAgenciaConta = s.Texto("DigitoVerificadorAgenciaConta", c.DigitoVerificadorAgenciaConta);
        c.Operacao = s.Texto("Operacao", c.Operacao);
        c.PIX.Chave = s.Texto("PIX.Chave", {});
        c.PIX.TipoChavePIX = Enum<TVuziPIXTipoChave>(s.Inteiro("PIX.TipoChavePIX", 0));
        if (FBoletoFC != nullptr)
            FBoletoFC->LayOut = Enum<TVuziBolLayOut>(s.Inteiro("LAYOUTBOL", Ord(FBoletoFC->LayOut)));
        c.ResponEmissao = Enum<TVuziResponEmissao>(s.Inteiro("RespEmis", Ord(c.ResponEmissao)));
    }

    const auto bancoDefinido = [this] {
        if (text::trim(FBanco->Nome()) == "Não definido")
            throw Exception("Banco não definido ou não implementado no VUZiBoleto!");
    };

    if (ini.hasSection("Banco")) {
        result = true;
        const TLeitorIni s(ini, "Banco");
        const int numero = s.Inteiro("Numero", 0);
        int tipo = s.Inteiro("TipoCobranca", 0);
        tipo = s.Inteiro("IndiceVUZi", tipo);
        const int cnab = s.Inteiro("CNAB", LayoutRemessa == TVuziLayoutRemessa::c240 ? 0 : 1);
        (void)s.Inteiro("NumeroCorrespondente", 0);  // the front keeps the bank's own
        const int versaoArquivo = s.Inteiro("VersaoArquivo", 0);
        const int versaoLote = s.Inteiro("VersaoLote", 0);
        const std::string local = s.Texto("LocalPagamento", {});
        const std::string orientacoes = s.Texto("OrientacoesBanco", {});
        s.Se("PrefixArqRemessa", [&] { PrefixArqRemessa = s.Texto("PrefixArqRemessa"); });
        s.Se("Homologacao", [&] { Homologacao = s.Logico("Homologacao", Homologacao); });
        s.Se("ImprimirMensagemPadrao", [&] { ImprimirMensagemPadrao = s.Logico("ImprimirMensagemPadrao", true); });
        s.Se("LeCedenteRetorno", [&] { LeCedenteRetorno = s.Logico("LeCedenteRetorno", LeCedenteRetorno); });
        s.Se("LerNossoNumeroCompleto", [&] { LerNossoNumeroCompleto = s.Logico("LerNossoNumeroCompleto", false); });
        s.Se("RemoveAcentosArqRemessa", [&] { RemoveAcentosArqRemessa = s.Logico("RemoveAcentosArqRemessa", false); });

        LayoutRemessa = cnab == 0 ? TVuziLayoutRemessa::c240 : TVuziLayoutRemessa::c400;
        if (tipo < 1 && numero > 0) FBanco->SetTipoCobranca(GetTipoCobranca(numero));
        else if (tipo >= 1 && tipo < kTotalTiposCobranca) FBanco->SetTipoCobranca(static_cast<TVuziTipoCobranca>(tipo));
        bancoDefinido();
        // The section's bank values go to the bank object of the kind just chosen.
        if (!local.empty()) FBanco->SetLocalPagamento(local);
        if (!orientacoes.empty()) FBanco->SetOrientacoesBanco(Separar(orientacoes));
        FBanco->SetCasasDecimaisMoraJuros(s.Inteiro("CasasDecimaisMoraJuros", FBanco->CasasDecimaisMoraJuros()));
        FBanco->SetDensidadeGravacao(s.Texto("DensidadeGravacao", FBanco->DensidadeGravacao()));
        FBanco->CIP = s.Texto("CIP", FBanco->CIP);
        if (versaoArquivo > 0) FBanco->SetLayoutVersaoArquivo(versaoArquivo);
        if (versaoLote > 0) FBanco->SetLayoutVersaoLote(versaoLote);
    }

    if (ini.hasSection("Conta")) {
        result = true;
        const TLeitorIni s(ini, "Conta");
        s.Se("Conta", [&] { c.SetConta(s.Texto("Conta")); });
        c.ContaDigito = s.Texto("DigitoConta", c.ContaDigito);
        s.Se("Agencia", [&] { c.SetAgencia(s.Texto("Agencia")); });
        c.AgenciaDigito = s.Texto("DigitoAgencia", c.AgenciaDigito);
        c.DigitoVerificadorAgenciaConta = s.Texto("DigitoVerificadorAgenciaConta", c.DigitoVerificadorAgenciaConta);
    }

    if (ini.hasSection("ARQUIVOS")) {
        const TLeitorIni s(ini, "ARQUIVOS");
        TVuziArquivos& a = FConfiguracoes.Arquivos;
        a.LogRegistro = s.Logico("LogRegistro", a.LogRegistro);
        a.PathGravarRegistro = s.Texto("PathGravarRegistro", a.PathGravarRegistro);
    }

    if (ini.hasSection("WEBSERVICE")) {
        result = true;
        const TLeitorIni s(ini, "WEBSERVICE");
        TVuziCedenteWS& w = c.CedenteWS;
        TVuziWebService& ws = FConfiguracoes.WebService;
        w.ClientID = s.Texto("ClientID", w.ClientID);
        w.ClientSecret = s.Texto("ClientSecret", w.ClientSecret);
        w.KeyUser = s.Texto("KeyUser", w.KeyUser);
        w.Scope = s.Texto("Scope", w.Scope);
        w.IndicadorPix = s.Logico("IndicadorPix", w.IndicadorPix);
        ws.Ambiente = Enum<TpcnTipoAmbiente>(s.Inteiro("Ambiente", Ord(ws.Ambiente)));
        ws.SSLHttpLib = s.Inteiro("SSLHttpLib", ws.SSLHttpLib);
        s.Se("ArquivoCRT", [&] { ws.ArquivoCRT = s.Texto("ArquivoCRT"); });
        s.Se("ArquivoKEY", [&] { ws.ArquivoKEY = s.Texto("ArquivoKEY"); });
        s.Se("ArquivoPFX", [&] { ws.ArquivoPFX = s.Texto("ArquivoPFX"); });
    }

    // Titles: "Titulo1", "Titulo2", ... ("Titulo" for the first when "Titulo1" has no document).
    for (int n = 1;; ++n) {
        std::string secao = "Titulo" + std::to_string(n);
        if (n == 1 && !ini.hasKey(secao, "NumeroDocumento") && ini.hasKey("Titulo", "NumeroDocumento"))
            secao = "Titulo";
        const TLeitorIni s(ini, secao);
        const std::string documento = s.Texto("NumeroDocumento", "FIM");
        if (!s.Tem("NumeroDocumento") || documento == "FIM") break;
        bancoDefinido();
        result = true;
        TVuziTitulo& t = CriarTituloNaLista();
        t.Aceite = Enum<TVuziAceiteTitulo>(s.Inteiro("Aceite", 1));
        t.Sacado().Pessoa = Enum<TVuziPessoa>(s.Inteiro("Sacado.Pessoa", 2));
        t.OcorrenciaOriginal.Tipo =
            static_cast<TVuziTipoOcorrencia>(std::max(0, s.Inteiro("OcorrenciaOriginal.TipoOcorrencia", 0)));
        t.SetTipoDiasProtesto(Enum<TVuziTipoDiasIntrucao>(s.Inteiro("TipoDiasProtesto", 0)));
        t.SetTipoDiasNegativacao(Enum<TVuziTipoDiasIntrucao>(s.Inteiro("TipoDiasNegativacao", 0)));
        t.TipoImpressao = Enum<TVuziTipoImpressao>(s.Inteiro("TipoImpressao", 1));
        t.TipoDesconto = Enum<TVuziTipoDesconto>(s.Inteiro("TipoDesconto", 0));
        t.TipoDesconto2 = Enum<TVuziTipoDesconto>(s.Inteiro("TipoDesconto2", 0));
        t.TipoDesconto3 = Enum<TVuziTipoDesconto>(s.Inteiro("TipoDesconto3", 0));
        t.CarteiraEnvio = Enum<TVuziCarteiraEnvio>(s.Inteiro("CarteiraEnvio", 0));
        t.MultaValorFixo = s.Logico("MultaValorFixo", false);
        t.CodigoNegativacao = Enum<TVuziCodigoNegativacao>(s.Inteiro("CodigoNegativacao", 3));
        const TDateTime agora = Agora();
        t.SetVencimento(s.DataHora("Vencimento", agora));
        t.DataDocumento = s.DataHora("DataDocumento", agora);
        t.DataProcessamento = s.DataHora("DataProcessamento", agora);
        t.DataAbatimento = s.DataHora("DataAbatimento", kDataVazia);
        t.DataDesconto = s.DataHora("DataDesconto", kDataVazia);
        t.DataDesconto2 = s.DataHora("DataDesconto2", kDataVazia);
        t.DataDesconto3 = s.DataHora("DataDesconto3", kDataVazia);
        t.DataMoraJuros = s.DataHora("DataMoraJuros", kDataVazia);
        t.DataMulta = s.DataHora("DataMulta", kDataVazia);
        t.SetDiasDeProtesto(s.Inteiro("DiasDeProtesto", 0));
        if (t.DiasDeProtesto() == 0) t.SetDataProtesto(s.DataHora("DataProtesto", kDataVazia));
        t.SetDiasDeNegativacao(s.Inteiro("DiasDeNegativacao", 0));
        if (t.DiasDeNegativacao() == 0) t.SetDataNegativacao(s.DataHora("DataNegativacao", kDataVazia));
        t.DataBaixa = s.DataHora("DataBaixa", kDataVazia);
        t.DataLimitePagto = s.DataHora("DataLimitePagto", kDataVazia);
        if (const std::string l = s.Texto("LocalPagamento"); !text::trim(l).empty()) t.LocalPagamento = l;
        t.NumeroDocumento = documento;
        t.EspecieDoc = s.Texto("Especie", t.EspecieDoc);
        t.SetCarteira(text::trim(s.Texto("Carteira")));
        t.SetNossoNumero(s.Texto("NossoNumero"));
        t.SetValorDocumento(s.Dinheiro("ValorDocumento", t.ValorDocumento()));
        t.Sacado().NomeSacado = s.Texto("Sacado.NomeSacado");
        t.Sacado().Logradouro = s.Texto("Sacado.Logradouro");
        t.Sacado().Numero = s.Texto("Sacado.Numero");
        t.Sacado().Bairro = s.Texto("Sacado.Bairro");
        t.Sacado().Complemento = s.Texto("Sacado.Complemento");
        t.Sacado().Cidade = s.Texto("Sacado.Cidade");
        t.Sacado().UF = s.Texto("Sacado.UF");
        t.Sacado().CNPJCPF = SoDigitos(s.Texto("Sacado.CNPJCPF"));
        t.Sacado().CEP = SoDigitos(s.Texto("Sacado.CEP"));
        t.Sacado().Email = s.Texto("Sacado.Email", t.Sacado().Email);
        t.EspecieMod = s.Texto("EspecieMod", t.EspecieMod);
        t.Mensagem = Separar(s.Texto("Mensagem"));
        t.Detalhamento = Separar(s.Texto("Detalhamento"));
        t.Informativo = Separar(s.Texto("Informativo"));
        t.Instrucao1 = s.Texto("Instrucao1", t.Instrucao1);
        t.Instrucao2 = s.Texto("Instrucao2", t.Instrucao2);
        t.Instrucao3 = s.Texto("Instrucao3", t.Instrucao3);
        t.SetTotalParcelas(s.Inteiro("TotalParcelas", t.TotalParcelas()));
        t.SetParcela(s.Inteiro("Parcela", t.Parcela()));
        t.ValorAbatimento = s.Dinheiro("ValorAbatimento", t.ValorAbatimento);
        t.ValorDesconto = s.Dinheiro("ValorDesconto", t.ValorDesconto);
        t.ValorDesconto2 = s.Dinheiro("ValorDesconto2", t.ValorDesconto2);
        t.ValorDesconto3 = s.Dinheiro("ValorDesconto3", t.ValorDesconto3);
        t.ValorMoraJuros = s.Dinheiro("ValorMoraJuros", t.ValorMoraJuros);
        t.ValorIOF = s.Dinheiro("ValorIOF", t.ValorIOF);
        t.ValorOutrasDespesas = s.Dinheiro("ValorOutrasDespesas", t.ValorOutrasDespesas);
        t.SeuNumero = s.Texto("SeuNumero", t.SeuNumero);
        t.PercentualMulta = s.Real("PercentualMulta", t.PercentualMulta);
        t.SetCodigoMora(s.Texto("CodigoMora", "1"));
        t.CodigoMoraJuros = Enum<TVuziCodigoJuros>(s.Inteiro("CodigoMoraJuros", 2));
        t.SetCodigoGeracao(s.Texto("CodigoGeracao", "2"));
        t.Competencia = s.Texto("Competencia", t.Competencia);
        t.ArquivoLogoEmp = s.Texto("ArquivoLogoEmp", t.ArquivoLogoEmp);
        t.Verso = s.Logico("Verso", false);
        TVuziSacadoAvalista& a = t.Sacado().SacadoAvalista;
        a.Pessoa = Enum<TVuziPessoa>(s.Inteiro("Sacado.SacadoAvalista.Pessoa", 2));
        a.NomeAvalista = s.Texto("Sacado.SacadoAvalista.NomeAvalista");
        a.CNPJCPF = s.Texto("Sacado.SacadoAvalista.CNPJCPF");
        a.Logradouro = s.Texto("Sacado.SacadoAvalista.Logradouro");
        a.Numero = s.Texto("Sacado.SacadoAvalista.Numero");
        a.Complemento = s.Texto("Sacado.SacadoAvalista.Complemento");
        a.Bairro = s.Texto("Sacado.SacadoAvalista.Bairro");
        a.Cidade = s.Texto("Sacado.SacadoAvalista.Cidade");
        a.UF = s.Texto("Sacado.SacadoAvalista.UF");
        a.CEP = s.Texto("Sacado.SacadoAvalista.CEP");
        a.Email = s.Texto("Sacado.SacadoAvalista.Email");
        a.Fone = s.Texto("Sacado.SacadoAvalista.Fone");
        a.InscricaoNr = s.Texto("Sacado.SacadoAvalista.InscricaoNr");
        TVuziBoletoPIXQRCode& q = t.QrCode();
        q.emv = s.Texto("QrCode.emv");
        q.url = s.Texto("QrCode.url");
        q.txId = s.Texto("QrCode.txId");
        t.TipoPagamento = Enum<TTipo_Pagamento>(s.Inteiro("TipoPagamento", 2));
        t.QtdePagamentoParcial = s.Inteiro("QtdePagamentoParcial", 0);
        t.QtdeParcelas = s.Inteiro("QtdeParcelas", 0);
        t.ValorMinPagamento = s.Dinheiro("ValorMinPagamento", t.ValorMinPagamento);
        t.ValorMaxPagamento = s.Dinheiro("ValorMaxPagamento", t.ValorMaxPagamento);
        t.PercentualMinPagamento = s.Dinheiro("PercentualMinPagamento", t.PercentualMinPagamento);
        t.PercentualMaxPagamento = s.Dinheiro("PercentualMaxPagamento", t.PercentualMaxPagamento);

        // Invoice references: "NFe<n>" alone, or "NFe<n>-1", "NFe<n>-2", ...
        const std::string nfe = "NFe" + std::to_string(n);
        if (ini.hasSection(nfe) || ini.hasSection(nfe + "-1")) {
            const auto ler = [&](const std::string& sec) {
                const TLeitorIni f(ini, sec);
                TVuziDadosNFe& d = t.CriarNFeNaLista();
                d.ChaveNFe = f.Texto("ChaveNFe");
                d.NumNFe = f.Texto("NumNFe");
                d.ValorNFe = f.Dinheiro("ValorNFe", {});
                d.EmissaoNFe = f.DataHora("EmissaoNFe", kDataVazia);
            };
            if (ini.hasKey(nfe, "ChaveNFe")) {
                ler(nfe);
            } else {
                for (int k = 1;; ++k) {
                    const std::string sec = nfe + "-" + std::to_string(k);
                    if (text::trim(ini.readString(sec, "ChaveNFe")).empty()) break;
                    ler(sec);
                }
            }
        }
    }

    if (ini.hasSection("ConsultaAPI")) {
        result = true;
        const TLeitorIni s(ini, "ConsultaAPI");
        TVuziBoletoWSFiltroConsulta& f = FConfiguracoes.WebService.Filtro;
        f.Clear();
        const std::string situacao = s.Texto("IndicadorSituacaoBoleto", "0");
        if (text::trim(situacao) == "0") throw Exception("Nenhum Indicador de Situacao definido para consulta!");
        f.indicadorSituacao = Enum<TVuziIndicadorSituacaoBoleto>(static_cast<int>(StrToIntDef(situacao, 0)));
        const auto data = [&](const char* chave, const std::string& padrao) {
            const std::string t = text::trim(s.Texto(chave, padrao));
            const auto d = platform::parseTimestamp(t);
            return d ? *d : kDataVazia;
        };
        const std::string im = s.Texto("DataInicioMovimento", "0"), iv = s.Texto("DataInicioVencimento", "0"),
                          ir = s.Texto("DataInicioRegistro", "0");
        if (im == "0" && iv == "0" && ir == "0") throw Exception("Nenhuma Data Definida para Consulta!");
        f.dataMovimento.DataInicio = data("DataInicioMovimento", "0");
        f.dataVencimento.DataInicio = data("DataInicioVencimento", "0");
        f.dataRegistro.DataInicio = data("DataInicioRegistro", "0");
        f.dataMovimento.DataFinal = data("DataFinalMovimento", im);
        f.dataVencimento.DataFinal = data("DataFinalVencimento", iv);
        f.dataRegistro.DataFinal = data("DataFinalRegistro", ir);
        f.cnpjCpfPagador = s.Texto("cnpjCpfPagador");
        f.contaCaucao = s.Inteiro("ContaCaucao", 0);
        f.codigoEstadoTituloCobranca = s.Inteiro("CodigoEstadoTituloCobranca", 0);
        f.modalidadeCobranca = s.Inteiro("ModalidadeCobranca", 0);
        f.carteira = s.Inteiro("Carteira", 0);
        f.carteiraVariacao = s.Inteiro("CarteiraVariacao", 0);
        f.indiceContinuidade = s.Inteiro("IndiceContinuidade", 0);
    }
    return result;
}

std::string TVuziBoleto::GravarArqIni(const std::string& DirIniRetorno, const std::string& NomeArquivo,
                                      bool SomenteConfig) {
    std::string pasta = text::trim(DirIniRetorno);
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    const std::string caminho = pasta + (NomeArquivo.empty() ? std::string("Retorno.ini") : NomeArquivo);
    TIniMemoria ini(IniFile::load(caminho));
    const TVuziCedente& c = FCedente;
    const auto w = [&ini](const char* s, const char* k, const std::string& v) { ini.Escrever(s, k, v); };
    w("CEDENTE", "CNPJCPF", c.CNPJCPF());
    w("CEDENTE", "Nome", c.Nome);
    w("CEDENTE", "FantasiaCedente", c.FantasiaCedente);
    w("CEDENTE", "Logradouro", c.Logradouro);
    w("CEDENTE", "Numero", c.NumeroRes);
    w("CEDENTE", "Complemento", c.Complemento);
    w("CEDENTE", "Bairro", c.Bairro);
    w("CEDENTE", "Cidade", c.Cidade);
    w("CEDENTE", "UF", c.UF);
    w("CEDENTE", "CEP", c.CEP);
    w("CEDENTE", "Telefone", c.Telefone);
    w("CEDENTE", "CodigoCedente", c.CodigoCedente);
    w("CEDENTE", "MODALIDADE", c.Modalidade);
    w("CEDENTE", "CODTRANSMISSAO", c.CodigoTransmissao);
    w("CEDENTE", "CONVENIO", c.Convenio);
    w("CONTA", "Conta", c.Conta());
    w("CONTA", "DigitoConta", c.ContaDigito);
    w("CONTA", "Agencia", c.Agencia());
    w("CONTA", "DigitoAgencia", c.AgenciaDigito);
    w("CONTA", "DigitoVerificadorAgenciaConta", c.DigitoVerificadorAgenciaConta);
    w("CEDENTE", "CaracTitulo", std::to_string(Ord(c.CaracTitulo)));
    w("CEDENTE", "TipoDocumento", std::to_string(c.TipoDocumento));
    w("CEDENTE", "TipoCarteira", std::to_string(Ord(c.TipoCarteira)));
    w("CEDENTE", "TipoInscricao", std::to_string(Ord(c.TipoInscricao())));
    w("CEDENTE", "IdentDistribuicao", std::to_string(Ord(c.IdentDistribuicao)));
    w("CEDENTE", "ResponEmissao", std::to_string(Ord(c.ResponEmissao)));
    w("CEDENTE", "Operacao", c.Operacao);
    w("CEDENTE", "PIX.Chave", c.PIX.Chave);
    w("CEDENTE", "PIX.TipoChavePIX", std::to_string(Ord(c.PIX.TipoChavePIX)));
    TVuziBanco& b = *FBanco;
    w("BANCO", "Numero", std::to_string(b.Numero()));
    w("BANCO", "IndiceVUZi", std::to_string(Ord(b.TipoCobranca())));
    w("BANCO", "NumeroCorrespondente", std::to_string(b.NumeroCorrespondente()));
    w("BANCO", "VersaoArquivo", std::to_string(b.LayoutVersaoArquivo()));
    w("BANCO", "VersaoLote", std::to_string(b.LayoutVersaoLote()));
    w("BANCO", "OrientacoesBanco", Juntar(b.OrientacoesBanco()));
    w("BANCO", "LocalPagamento", b.LocalPagamento());
    w("BANCO", "CasasDecimaisMoraJuros", std::to_string(b.CasasDecimaisMoraJuros()));
    w("BANCO", "DensidadeGravacao", b.DensidadeGravacao());
    w("BANCO", "CIP", b.CIP);
    w("BANCO", "PrefixArqRemessa", PrefixArqRemessa);
    w("BANCO", "CNAB", LayoutRemessa == TVuziLayoutRemessa::c240 ? "0" : "1");
    w("BANCO", "Homologacao", Bool(Homologacao));
    w("BANCO", "ImprimirMensagemPadrao", Bool(ImprimirMensagemPadrao));
    w("BANCO", "LeCedenteRetorno", Bool(LeCedenteRetorno));
    w("BANCO", "LerNossoNumeroCompleto", Bool(LerNossoNumeroCompleto));
    w("BANCO", "RemoveAcentosArqRemessa", Bool(RemoveAcentosArqRemessa));
    w("ARQUIVOS", "LogRegistro", Bool(FConfiguracoes.Arquivos.LogRegistro));
    w("ARQUIVOS", "PathGravarRegistro", FConfiguracoes.Arquivos.PathGravarRegistro);
    const TVuziCedenteWS& ws = c.CedenteWS;
    w("WEBSERVICE", "ClientID", ws.ClientID);
    // The client secret is a credential: it is not written into an exchange file.
    w("WEBSERVICE", "KeyUser", ws.KeyUser);
    w("WEBSERVICE", "IndicadorPix", Bool(ws.IndicadorPix));
    w("WEBSERVICE", "Scope", ws.Scope);
    w("WEBSERVICE", "Ambiente", std::to_string(Ord(FConfiguracoes.WebService.Ambiente)));
    w("WEBSERVICE", "SSLHttpLib", std::to_string(FConfiguracoes.WebService.SSLHttpLib));
    if (!SomenteConfig) {
        for (int i = 0; i < FListadeBoletos.Count(); ++i) {
            const TVuziTitulo& t = FListadeBoletos[i];
            const std::string s = "Titulo" + std::to_string(i + 1);
            const auto e = [&](const char* k, const std::string& v) { ini.Escrever(s, k, v); };
            e("Sacado.Nome", t.Sacado().NomeSacado);
            e("Sacado.CNPJCPF", t.Sacado().CNPJCPF);
            e("Vencimento", Data(t.Vencimento()));
            e("DataDocumento", Data(t.DataDocumento));
            e("NumeroDocumento", t.NumeroDocumento);
            e("DataProcessamento", Data(t.DataProcessamento));
            e("NossoNumero", t.NossoNumero());
            e("Carteira", t.Carteira());
            e("ValorDocumento", Numero(t.ValorDocumento()));
            e("DataOcorrencia", Data(t.DataOcorrencia));
            e("DataCredito", Data(t.DataCredito));
            e("DataBaixa", Data(t.DataBaixa));
            e("DataMoraJuros", Data(t.DataMoraJuros));
            e("ValorDespesaCobranca", Numero(t.ValorDespesaCobranca));
            e("ValorAbatimento", Numero(t.ValorAbatimento));
            e("ValorDesconto", Numero(t.ValorDesconto));
            e("ValorMoraJuros", Numero(t.ValorMoraJuros));
            e("ValorIOF", Numero(t.ValorIOF));
            e("ValorOutrasDespesas", Numero(t.ValorOutrasDespesas));
            e("ValorOutrosCreditos", Numero(t.ValorOutrosCreditos));
            e("ValorRecebido", Numero(t.ValorRecebido));
            e("SeuNumero", t.SeuNumero);
            e("CodTipoOcorrencia", std::string(NomeTipoOcorrencia(t.OcorrenciaOriginal.Tipo)));
            e("DescricaoTipoOcorrencia", t.OcorrenciaOriginal.Descricao());
            for (std::size_t k = 0; k < t.DescricaoMotivoRejeicaoComando.size(); ++k)
                ini.Escrever(s, "MotivoRejeicao" + std::to_string(k + 1), t.DescricaoMotivoRejeicaoComando[k]);
        }
    }
    return ini.Texto();
}

bool TVuziBoleto::GravarConfiguracao(const std::string& DirIniRetorno, const std::string& NomeArquivo) {
    const std::string texto = GravarArqIni({}, {}, true);
    const std::string caminho = DirIniRetorno + NomeArquivo;
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f << texto;
    if (!f) throw Exception("Não foi possível gravar o arquivo: " + caminho);
    return true;
}

}  // namespace boleto::registro
