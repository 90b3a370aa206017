/*
 * Implements the settings groups behind TConfiguracoes and the rules that choose where XML files
 * are stored. A group finds its configuration through a back pointer, and through the
 * configuration's owner the SSL object, so a connection or certificate setter both keeps the value
 * and hands it on. The Assign methods of those groups reuse these setters, which makes the
 * target's SSL object follow a copied configuration. The services table is loaded as lines into
 * Params, from a file or from the embedded text. Folder paths are built level by level in GetPath,
 * which the download methods call with their own base and literal.
 */
#include "nfe/services/core/Configuracoes.h"

#include <date/tz.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/ServicosEmbutidos.h"
#include "nfe/services/core/VuziDFe.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"

namespace nfe {

namespace fs = std::filesystem;

// Follows the Linux link to the running program, so the result does not depend on the directory it
// was started from. When the link cannot be read, the current directory takes its place. Both
// lookups use error codes, so a file system failure raises no exception here.
std::string PastaDoExecutavel() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return PathWithDelim(fs::current_path(ec).string());
    return PathWithDelim(exe.parent_path().string());
}

// An empty path is left empty because adding the delimiter would turn it into "/", the root
// folder.
std::string PathWithDelim(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// Gives null while the group is not attached to a configuration or the configuration has no owner.
// The setters test for this and then only store the value.
TDFeSSL* TGrupoConf::SSL() const {
    if (!FpConfiguracoes || !FpConfiguracoes->Owner()) return nullptr;
    return &FpConfiguracoes->Owner()->SSL();
}

// ---- General ---------------------------------------------------------------------------------

namespace {

// One preset: a library choice and the three back ends it stands for.
struct TLinhaSSLLib {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib sign;
};

// Read in both directions: SetSSLLib goes from a preset to its back ends, AjustarSSLLib from the
// back ends to the preset. libCustom has no row, since it means that no row matches. A new preset
// needs a combination of its own, because the reverse search stops at the first match.
constexpr TLinhaSSLLib kSSLLibs[] = {
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};

constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// Wall-clock time of the configured zone, kept in a Timestamp as if it were the plain time, so the
// date taken from it is the local one. For example, 01:00 UTC on the first of a month is 22:00 of
// the previous day in a zone three hours behind, and the file belongs to the previous month. A
// zone name that the tz library cannot find raises an exception, and UTC is used instead.
platform::Timestamp Agora(const TConfiguracoes* c) {
    const std::string zona = c ? c->WebServices().TimeZoneConf.Zona() : std::string(TTimeZoneConf::kZonaPadrao);
    try {
        const auto local = date::locate_zone(zona)->to_local(std::chrono::system_clock::now());
        return platform::Timestamp(std::chrono::duration_cast<std::chrono::microseconds>(local.time_since_epoch()));
    } catch (const std::exception&) {
        return platform::Timestamp(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()));
    }
}

// Zeros(5, 2) gives "05". IntToStrZeros keeps the last characters, so the width must be enough for
// the value.
std::string Zeros(unsigned v, int largura) { return IntToStrZeros(static_cast<std::int64_t>(v), largura); }

}  // namespace

void TGeralConf::SetSSLLib(TSSLLib v) {
    // Stops the three setters below from working out FSSLLib after each step, when the back ends
    // are still a mix of the old and the new preset. The chosen value is stored at the end. With
    // libCustom no row matches, so the back ends stay as they are.
    FAcompanharSSLLib = false;
    for (const auto& l : kSSLLibs)
        if (l.lib == v) {
            SetSSLCryptLib(l.crypt);
            SetSSLHttpLib(l.http);
            SetSSLXmlSignLib(l.sign);
        }
    FAcompanharSSLLib = true;
    FSSLLib = v;
}

// Names the current combination of back ends. OpenSSL for cryptography and HTTP with LibXml2 for
// signing gives libOpenSSL; changing just the HTTP part to httpIndy gives libCustom.
void TGeralConf::AjustarSSLLib() {
    if (!FAcompanharSSLLib) return;
    FSSLLib = TSSLLib::libCustom;
    for (const auto& l : kSSLLibs)
        if (l.crypt == FSSLCryptLib && l.http == FSSLHttpLib && l.sign == FSSLXmlSignLib) {
            FSSLLib = l.lib;
            break;
        }
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib v) {
    // The SSL object is told before the field changes, so an exception raised there leaves the
    // field and FSSLLib at their previous values.
    if (auto* ssl = SSL()) ssl->SetSSLCryptLib(v);
    FSSLCryptLib = v;
    AjustarSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib v) {
    if (auto* ssl = SSL()) ssl->SetSSLHttpLib(v);
    FSSLHttpLib = v;
    AjustarSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib v) {
    if (auto* ssl = SSL()) ssl->SetSSLXmlSignLib(v);  // xsXmlSec is refused there, nothing changes
    FSSLXmlSignLib = v;
    AjustarSSLLib();
}

// The text form of the emission type must start with a number, otherwise stoi throws.
int TGeralConf::FormaEmissaoCodigo() const { return std::stoi(TipoEmissaoToStr(FFormaEmissao)); }

std::string TGeralConf::FormatoAlerta() const {
    // One known token is enough for the stored pattern to be used unchanged: "%MSG%" is returned
    // as it is, while "Erro" gives the default.
    for (const char* t : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
        if (FFormatoAlerta.find(t) != std::string::npos) return FFormatoAlerta;
    return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& o) {
    // FSSLLib is not copied. The third setter leaves it derived from the complete set of back
    // ends, whatever the source had stored.
    SetSSLCryptLib(o.FSSLCryptLib);
    SetSSLHttpLib(o.FSSLHttpLib);
    SetSSLXmlSignLib(o.FSSLXmlSignLib);
    FFormaEmissao = o.FFormaEmissao;
    Salvar = o.Salvar;
    ExibirErroSchema = o.ExibirErroSchema;
    FFormatoAlerta = o.FFormatoAlerta;
    RetirarAcentos = o.RetirarAcentos;
    RetirarEspacos = o.RetirarEspacos;
    IdentarXML = o.IdentarXML;
    ValidarDigest = o.ValidarDigest;
}

// ---- Web services ----------------------------------------------------------------------------

void TWebServicesConf::SetUF(const std::string& v) {
    // The letters and the numeric code change together or not at all. "SP" stores 35, while "sp"
    // and "EX" both give code 0 and leave the earlier state in place.
    const int codigo = UFToCodigo(v);
    if (codigo == 0 || v.size() != 2 || platform::text::upper(v) != v) return;
    FUF = v;
    FUFCodigo = codigo;
}

// This and the following setters store first and then write through, so without an SSL object the
// value is still kept in the group.
void TWebServicesConf::SetProxyHost(const std::string& v) {
    FProxyHost = v;
    if (auto* ssl = SSL()) ssl->ProxyHost = v;
}
void TWebServicesConf::SetProxyPort(const std::string& v) {
    FProxyPort = v;
    if (auto* ssl = SSL()) ssl->ProxyPort = v;
}
void TWebServicesConf::SetProxyUser(const std::string& v) {
    FProxyUser = v;
    if (auto* ssl = SSL()) ssl->ProxyUser = v;
}
void TWebServicesConf::SetProxyPass(const std::string& v) {
    FProxyPass = v;
    if (auto* ssl = SSL()) ssl->ProxyPass = v;
}
void TWebServicesConf::SetTimeOut(int v) {
    FTimeOut = v;
    if (auto* ssl = SSL()) ssl->TimeOut = v;
}
void TWebServicesConf::SetTimeOutPorThread(bool v) {
    FTimeOutPorThread = v;
    if (auto* ssl = SSL()) ssl->TimeOutPorThread = v;
}
void TWebServicesConf::SetSSLType(TSSLType v) {
    FSSLType = v;
    if (auto* ssl = SSL()) ssl->SSLType = v;
}
void TWebServicesConf::SetArquivoCAs(const std::string& v) {
    FArquivoCAs = v;
    if (auto* ssl = SSL()) ssl->ArquivoCAs = v;
}

// An empty result means that there is no usable file table: no configuration, a blank file name,
// or a file that could not be read. LerParams takes it as the signal to use the embedded table.
std::string TWebServicesConf::LerTabelaDeArquivo() {
    if (!FpConfiguracoes) return {};
    const std::string arquivo = platform::text::trim(FpConfiguracoes->Arquivos().IniServicos());
    if (arquivo.empty()) return {};
    // Addresses only, read by every call: kept while the file stays as it was.
    const auto lido = platform::readRegularFileKept(arquivo);
    return lido->status == platform::FileContent::Status::Read ? lido->bytes : std::string();
}

std::string TWebServicesConf::LerTabelaDoRecurso() {
    // The server and address lines are passed at the time of the call, so changes to them reach
    // Params only when the table is loaded again.
    return TabelaServicosEmbutida(ResourceName, Servidores, EnderecosNFCe);
}

// The file replaces the embedded table as a whole; the two are not merged. An existing but empty
// file counts as no file. Earlier Params are discarded in either case.
void TWebServicesConf::LerParams() {
    std::string texto = LerTabelaDeArquivo();
    if (texto.empty()) texto = LerTabelaDoRecurso();
    Params.clear();
    std::istringstream in(texto);
    for (std::string linha; std::getline(in, linha);) {
        // getline removes only the line feed, so a file with Windows line ends would leave a
        // carriage return at the end of its values. The empty test must come first because back()
        // needs at least one character.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        Params.push_back(linha);
    }
}

void TWebServicesConf::Assign(const TWebServicesConf& o) {
    // Going through the setter also brings the numeric state code along.
    SetUF(o.FUF);
    FAmbiente = o.FAmbiente;
    Visualizar = o.Visualizar;
    SetProxyHost(o.FProxyHost);
    SetProxyPort(o.FProxyPort);
    SetProxyUser(o.FProxyUser);
    SetProxyPass(o.FProxyPass);
    AguardarConsultaRet = o.AguardarConsultaRet;
    // The attempts and their interval are copied as they stand, without applying the limits of
    // their setters again.
    FTentativas = o.FTentativas;
    FIntervaloTentativas = o.FIntervaloTentativas;
    AjustaAguardaConsultaRet = o.AjustaAguardaConsultaRet;
    Salvar = o.Salvar;
    Params = o.Params;
    SetTimeOut(o.FTimeOut);
    SetTimeOutPorThread(o.FTimeOutPorThread);
    QuebradeLinha = o.QuebradeLinha;
    TimeZoneConf.Assign(o.TimeZoneConf);
    SetSSLType(o.FSSLType);
    Servidores = o.Servidores;
    EnderecosNFCe = o.EnderecosNFCe;
    SetArquivoCAs(o.FArquivoCAs);
}

// ---- Certificate -----------------------------------------------------------------------------

void TCertificadosConf::SetURLPFX(const std::string& v) {
    FURLPFX = v;
    if (auto* ssl = SSL()) ssl->SetURLPFX(v);
}
void TCertificadosConf::SetArquivoPFX(const std::string& v) {
    FArquivoPFX = v;
    if (auto* ssl = SSL()) ssl->SetArquivoPFX(v);
}
void TCertificadosConf::SetDadosPFX(const std::string& v) {
    FDadosPFX = v;
    if (auto* ssl = SSL()) ssl->SetDadosPFX(v);
}
void TCertificadosConf::SetNumeroSerie(const std::string& v) {
    // Serial numbers are often copied in spaced groups, so "1a 2b" becomes "1A2B". The SSL object
    // receives this cleaned form, not the text that was given.
    std::string limpo;
    for (char c : v)
        if (c != ' ') limpo += c;
    FNumeroSerie = platform::text::trim(platform::text::upper(limpo));
    if (auto* ssl = SSL()) ssl->SetNumeroSerie(FNumeroSerie);
}
std::string TCertificadosConf::Senha() const { return FSenha.Valor(); }
void TCertificadosConf::SetSenha(const std::string& v) {
    // When Definir returns false the method ends here and the SSL object is not given the
    // password.
    if (!FSenha.Definir(v)) return;
    if (auto* ssl = SSL()) ssl->SetSenha(v);
}
void TCertificadosConf::Assign(const TCertificadosConf& o) {
    SetURLPFX(o.FURLPFX);
    SetArquivoPFX(o.FArquivoPFX);
    SetDadosPFX(o.FDadosPFX);
    SetNumeroSerie(o.FNumeroSerie);
    // The scrambled holder is not copied directly: the plain text is needed for SetSenha, which
    // also passes it to this configuration's own SSL object. The local copy is overwritten with
    // zeros afterwards.
    std::string senha = o.Senha();
    SetSenha(senha);
    std::fill(senha.begin(), senha.end(), '\0');
    VerificarValidade = o.VerificarValidade;
}

// ---- Files and folders -----------------------------------------------------------------------

std::string TArquivosConf::PathSalvar() {
    if (FPathSalvar.empty()) FPathSalvar = PastaDoExecutavel() + "Docs";
    // The normalised form is written back to the field, so " /srv/xml " is both returned and kept
    // as "/srv/xml/".
    FPathSalvar = PathWithDelim(platform::text::trim(FPathSalvar));
    return FPathSalvar;
}

std::string TArquivosConf::PathSchemas() {
    if (FPathSchemas.empty()) FPathSchemas = PastaDoExecutavel() + "Schemas";
    FPathSchemas = PathWithDelim(platform::text::trim(FPathSchemas));
    return FPathSchemas;
}

std::string TArquivosConf::IniServicos() {
    // The default name is fixed at the first read: with the standard ResourceName it is
    // "VUZiServicos.ini" beside the executable. A later change of ResourceName does not alter a
    // name already stored.
    if (FIniServicos.empty())
        FIniServicos = PastaDoExecutavel() +
                       (FpConfiguracoes ? FpConfiguracoes->WebServices().ResourceName : std::string("VUZiServicos")) +
                       ".ini";
    return FIniServicos;
}

// Together with SetSepararPorDia this keeps one rule: separation by day implies separation by
// month. GetPath relies on it, since it adds the day only inside the month branch.
void TArquivosConf::SetSepararPorMes(bool v) {
    FSepararPorMes = v;
    if (!v) FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v) {
    FSepararPorDia = v;
    if (v) FSepararPorMes = true;
}

// Starts from APath, or from the general folder when that is empty, and appends one level per
// entry of OrdenacaoPath, in list order. With the base "/docs", the order date then literal, month
// separation alone and the literal "NFe", a file of May 2024 goes to "/docs/202405/NFe".
std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ,
                                   const std::string& IE, platform::Timestamp Data, const std::string& ModeloDescr) {
    std::string dir = APath.empty() ? PathSalvar() : APath;
    // The switches define the order only while the list is empty; a list set by the caller takes
    // precedence over them. The list built here is kept for later calls, so it must be emptied for
    // a changed CNPJ, IE, model or literal switch to count. The year, month and day switches are
    // still read on each call, inside the date level.
    if (OrdenacaoPath.empty()) {
        if (SepararPorCNPJ) OrdenacaoPath.push_back(TTagOrdenacaoPath::opCNPJ);
        if (SepararPorIE) OrdenacaoPath.push_back(TTagOrdenacaoPath::opIE);
        if (SepararPorModelo) OrdenacaoPath.push_back(TTagOrdenacaoPath::opModelo);
        if (SepararPorAno || FSepararPorMes || FSepararPorDia) OrdenacaoPath.push_back(TTagOrdenacaoPath::opData);
        if (AdicionarLiteral) OrdenacaoPath.push_back(TTagOrdenacaoPath::opLiteral);
    }
    for (const auto item : OrdenacaoPath) {
        switch (item) {
            case TTagOrdenacaoPath::opCNPJ: {
                std::string d = SomenteDigitos(CNPJ);
                // The number given by the caller comes first, and the certificate's is the
                // substitute. If neither has digits, the level is left out.
                if (d.empty())
                    if (auto* ssl = SSL()) {
                        try {
                            d = SomenteDigitos(ssl->CertCNPJ());
                        } catch (const std::exception&) {
                            d.clear();  // no certificate configured: no CNPJ level
                        }
                    }
                if (!d.empty()) dir = PathWithDelim(dir) + d;
                break;
            }
            case TTagOrdenacaoPath::opModelo: {
                std::string m = ModeloDescr;
                // Without a description the owner component supplies the model name. If there is
                // no owner either, only the trailing "/" is added.
                if (m.empty() && FpConfiguracoes && FpConfiguracoes->Owner())
                    m = FpConfiguracoes->Owner()->GetNomeModeloDFe();
                dir = PathWithDelim(dir) + m;
                break;
            }
            case TTagOrdenacaoPath::opData: {
                // A default-constructed Timestamp stands for "no date given" and is replaced by
                // the current local time.
                const platform::Timestamp quando = Data == platform::Timestamp{} ? Agora(FpConfiguracoes) : Data;
                const auto dia = platform::dateOf(quando);
                const int ano = platform::yearOf(dia);
                if (SepararPorAno) dir = PathWithDelim(dir) + Zeros(static_cast<unsigned>(ano), 4);
                if (FSepararPorMes) {
                    // The year is written once: 7 May 2024 gives "2024/05/07" when the year has
                    // its own level and "202405/07" when it does not. With year separation alone
                    // the result is just "2024".
                    if (SepararPorAno) dir = PathWithDelim(dir) + Zeros(platform::monthOf(dia), 2);
                    else
                        dir = PathWithDelim(dir) + Zeros(static_cast<unsigned>(ano), 4) +
                              Zeros(platform::monthOf(dia), 2);
                    if (FSepararPorDia) dir = PathWithDelim(dir) + Zeros(platform::dayOf(dia), 2);
                }
                break;
            }
            case TTagOrdenacaoPath::opLiteral: {
                // Trailing delimiters are removed for the comparison only, so a base of
                // "/docs/NFe/" with the literal "NFe" does not become "/docs/NFe/NFe".
                std::string semBarra = dir;
                while (!semBarra.empty() && semBarra.back() == '/') semBarra.pop_back();
                if (!ALiteral.empty() && !semBarra.ends_with(ALiteral)) dir = PathWithDelim(dir) + ALiteral;
                break;
            }
            case TTagOrdenacaoPath::opIE: {
                // A registration without digits, such as "ISENTO", adds no level.
                const std::string d = SomenteDigitos(IE);
                if (!d.empty()) dir = PathWithDelim(dir) + d;
                break;
            }
            case TTagOrdenacaoPath::opNenhum: break;
        }
    }
    // A failed creation is not reported here: the path is returned anyway, and the caller meets
    // the problem when it writes the file.
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    return dir;
}

std::string TArquivosConf::GetPathDownload(const std::string& xNome, const std::string& CNPJ, const std::string& IE,
                                           platform::Timestamp Data) {
    // The general folder is stored as the download folder on first use, so later changes to the
    // general folder do not move downloads.
    if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
    std::string base = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.empty()) {
        std::string nome;
        // Keeps only the characters isalnum accepts, so "Loja 1/A" becomes "Loja1A" and a slash in
        // the name cannot open another level. The loop variable is unsigned because isalnum is
        // undefined for negative values, which accented bytes could otherwise produce.
        for (unsigned char c : xNome)
            if (std::isalnum(c)) nome += static_cast<char>(c);
        base = PathWithDelim(base) + nome;
    }
    return GetPath(base, "Down", CNPJ, IE, Data);
}

std::string TArquivosConf::AdicionarLiteralEvento(std::string path, TpcnTpEvento tipoEvento) {
    if (AdicionarLiteral) {
        path = PathWithDelim(path) + TpEventoToLiteral(tipoEvento);
        // GetPath has created the folders only up to its own last level, so the event level added
        // here needs its own creation. As there, an error does not stop the path from being
        // returned.
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    return path;
}

std::string TArquivosConf::GetPathDownloadEvento(TpcnTpEvento tipoEvento, const std::string& xNome,
                                                 const std::string& CNPJ, const std::string& IE,
                                                 platform::Timestamp Data) {
    if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
    std::string base = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.empty()) {
        std::string nome;
        for (unsigned char c : xNome)
            if (std::isalnum(c)) nome += static_cast<char>(c);
        base = PathWithDelim(base) + nome;
    }
    // The event kind goes below whatever GetPath returns. The "Evento" level itself appears only
    // if the order list contains the literal entry, while the kind's level depends directly on
    // AdicionarLiteral.
    return AdicionarLiteralEvento(GetPath(base, "Evento", CNPJ, IE, Data), tipoEvento);
}

void TArquivosConf::Assign(const TArquivosConf& o) {
    // Paths are copied as stored, without triggering their defaults: one still empty in the source
    // stays empty here and is filled at its first read.
    FPathSalvar = o.FPathSalvar;
    FPathSchemas = o.FPathSchemas;
    FIniServicos = o.FIniServicos;
    Salvar = o.Salvar;
    AdicionarLiteral = o.AdicionarLiteral;
    SepararPorCNPJ = o.SepararPorCNPJ;
    SepararPorIE = o.SepararPorIE;
    SepararPorModelo = o.SepararPorModelo;
    SepararPorAno = o.SepararPorAno;
    // Month and day are copied directly; the source's setters have already kept the pair
    // consistent.
    FSepararPorMes = o.FSepararPorMes;
    FSepararPorDia = o.FSepararPorDia;
    OrdenacaoPath = o.OrdenacaoPath;
    DownloadDFe = o.DownloadDFe;
}

// ---- The configuration -----------------------------------------------------------------------

TConfiguracoes::TConfiguracoes(TVuziDFe* AOwner)
    : TConfiguracoes(AOwner, std::make_unique<TGeralConf>(), std::make_unique<TArquivosConf>()) {}

// Lets a derived configuration supply its own general and file groups, which must not be null
// because they are dereferenced below. The owner is a plain pointer that is not owned here.
TConfiguracoes::TConfiguracoes(TVuziDFe* AOwner, std::unique_ptr<TGeralConf> geral,
                               std::unique_ptr<TArquivosConf> arquivos)
    : FOwner(AOwner),
      FGeral(std::move(geral)),
      FWebServices(std::make_unique<TWebServicesConf>()),
      FCertificados(std::make_unique<TCertificadosConf>()),
      FArquivos(std::move(arquivos)),
      FRespTec(std::make_unique<TRespTecConf>()) {
    // The back pointers are set once all the groups exist. Before this a group has no route to the
    // SSL object or to the other groups.
    FGeral->SetConfiguracoes(this);
    FWebServices->SetConfiguracoes(this);
    FCertificados->SetConfiguracoes(this);
    FArquivos->SetConfiguracoes(this);
    FRespTec->SetConfiguracoes(this);
}

// Copies the groups only. The owner, SessaoIni and ChaveCryptINI of this configuration remain as
// they were.
void TConfiguracoes::Assign(const TConfiguracoes& o) {
    FGeral->Assign(*o.FGeral);
    FWebServices->Assign(*o.FWebServices);
    FCertificados->Assign(*o.FCertificados);
    FArquivos->Assign(*o.FArquivos);
    FRespTec->Assign(*o.FRespTec);
}

void TConfiguracoes::LerParams(const std::string& NomeArq) {
    std::error_code ec;
    // Checked before Params is cleared, so a wrong name raises the exception and leaves the loaded
    // table intact. Unlike the web services group's LerParams, this one has no embedded table to
    // fall back on.
    if (!fs::is_regular_file(NomeArq, ec)) throw EVuziDFeException("Arquivo de Parâmetro não encontrado: " + NomeArq);
    std::ifstream in(NomeArq, std::ios::binary);
    FWebServices->Params.clear();
    for (std::string linha; std::getline(in, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        FWebServices->Params.push_back(linha);
    }
}

}  // namespace nfe
