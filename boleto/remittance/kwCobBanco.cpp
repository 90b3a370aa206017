#include "boleto/remittance/kwCobBanco.h"

#include "boleto/bancos/Bancos.h"
#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobRegistro.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <ctime>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace boleto {

// Only views are taken: pLinhas must outlive this object and its strings must not change
// meanwhile. qwAscii stays empty, so nothing is claimed about the text being ASCII.
TLinhasRetorno::TLinhasRetorno(const TRegistros& pLinhas) : qwLinhas(pLinhas.begin(), pLinhas.end()) {}

TLinhasRetorno::TLinhasRetorno(std::initializer_list<std::string> pLinhas) : qwSubstitutas(pLinhas) {
    // The views are taken from the copies in qwSubstitutas, not from the initializer list, whose
    // strings die with the caller's expression.
    qwLinhas.assign(qwSubstitutas.begin(), qwSubstitutas.end());
}

TLinhasRetorno::TLinhasRetorno(std::vector<std::string_view> pLinhas, std::string_view pTexto, bool pAscii)
    : qwLinhas(std::move(pLinhas)), qwAscii(pAscii ? pTexto : std::string_view()) {}

void TLinhasRetorno::Substituir(std::size_t i, std::string pLinha) {
    // A deque does not move its elements when it grows at the end, so views of earlier
    // replacements stay valid; a vector could relocate them. The index is not checked: i must be
    // below size().
    qwLinhas[i] = qwSubstitutas.emplace_back(std::move(pLinha));
}

bool TkwBancoCobranca::GerarRemessa(TkwCobranca&, TRegistros&) const { throw EOperacaoBancoAusente{}; }
bool TkwBancoCobranca::LerRetorno(TkwCobranca&, const TLinhasRetorno&) const { throw EOperacaoBancoAusente{}; }

namespace {

// Filled once, on first use, with the file units of the registry; read by any thread.
class TRegistroArquivos {
public:
    TRegistroArquivos() {
        for (const bancos::TBanco& banco : bancos::Bancos())
            if (auto arquivos = banco.Arquivos()) Registrar(std::move(arquivos));
    }
    void Registrar(std::unique_ptr<TkwBancoCobranca> classe) {
        std::unique_lock trava(qwTrava);
        // The name is copied out before the object is handed to the map, so the key does not
        // depend on a pointer that may already have been moved from.
        std::string nome = classe->NomeClasse();
        // With a name already present, try_emplace leaves the map as it was and the new object is
        // destroyed on return. The first registration wins, and pointers given out earlier stay
        // good.
        qwClasses.try_emplace(std::move(nome), std::move(classe));
    }
    const TkwBancoCobranca* Obter(std::string_view nome) const {
        std::shared_lock trava(qwTrava);
        auto it = qwClasses.find(nome);
        // The pointer may be used after the lock is released because entries are never removed or
        // replaced; the map keeps ownership.
        return it == qwClasses.end() ? nullptr : it->second.get();
    }

private:
    mutable std::shared_mutex qwTrava;
    std::map<std::string, std::unique_ptr<TkwBancoCobranca>, std::less<>> qwClasses;
};

TRegistroArquivos& Registro() {
    // Initialisation of a local static is thread-safe, but it must not be re-entered: an
    // Arquivos() that called RegistrarArquivosBanco or ObterArquivosBanco would come back here
    // while the constructor is still running.
    static TRegistroArquivos registro;
    return registro;
}

}  // namespace

const TkwBancoCobranca* ObterArquivosBanco(std::string_view pNomeClasse) { return Registro().Obter(pNomeClasse); }

void RegistrarArquivosBanco(std::unique_ptr<TkwBancoCobranca> pClasse) {
    if (pClasse) Registro().Registrar(std::move(pClasse));
}

namespace cnab {

namespace {

std::string_view PrimeiraLinha(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::size_t pMinimoLinhas,
                               std::size_t pLargura, TLayoutArquivo pLayout, std::string_view pMensagemTamanho) {
    // The empty test matters when pMinimoLinhas is 0: the size comparison alone would then let an
    // empty return through to Retorno[0].
    if (Retorno.size() < pMinimoLinhas || Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    if (const std::size_t tamanho = Tamanho(h); tamanho != pLargura) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(pMensagemTamanho, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = pLayout;
    return h;
}

}  // namespace

platform::Date DataGravacao(const TkwCobranca& ACobranca) { return platform::dateOf(MomentoGravacao(ACobranca)); }

// With no file date set, each call reads the clock again, so two calls in one remittance can
// differ by a second or even a day. Records that must agree should share one result.
platform::Timestamp MomentoGravacao(const TkwCobranca& ACobranca) {
    if (Depois0(platform::dateOf(ACobranca.DataArquivo))) return ACobranca.DataArquivo;
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and leaves as
    // 2024 and 3.
    return platform::makeTimestamp(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                   static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                                   static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec));
}

void ChecarRetorno240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::size_t pMinimoLinhas,
                      std::string_view pCodigo, std::string_view pNome) {
    const std::string_view h = PrimeiraLinha(ACobranca, Retorno, pMinimoLinhas, 240, TLayoutArquivo::laCNAB240,
                                             mensagens::kTamanhoDiferente240);
    // The kind of file is tested before the bank, so a file that is no return is reported as such
    // whichever bank it names. LayoutArquivo is already laCNAB240 if this or a later check fails.
    if (Copia(h, 143, 1) != "2") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno240));
    if (Copia(h, 1, 3) != pCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {pCodigo, pNome}));
    if (Copia(h, 8, 1) != "0") Falhar(std::string(mensagens::kHeaderInvalido));
}

void ChecarRetorno400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::size_t pMinimoLinhas,
                      std::string_view pCodigo, std::string_view pNome, std::string_view pMarca) {
    const std::string_view h = PrimeiraLinha(ACobranca, Retorno, pMinimoLinhas, 400, TLayoutArquivo::laCNAB400,
                                             mensagens::kTamanhoDiferente400);
    // The length compared follows pMarca, so a layout with a shorter or longer mark needs no other
    // change here.
    if (Trecho(h, 1, pMarca.size()) != pMarca) Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno400));
    if (Copia(h, 77, 3) != pCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {pCodigo, pNome}));
}

void ChecarRetornoCobranca(const TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, std::string_view pCodigo,
                           std::string_view pNome) {
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string_view h = Retorno[0];
    // 19 is the length of the literal; the two must change together. The driver is const here, so
    // LayoutArquivo keeps its earlier value.
    if (Copia(h, 1, 19) != "02RETORNO01COBRANCA") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno));
    if (Copia(h, 77, 3) != pCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {pCodigo, pNome}));
}

namespace {

// A record that the builder refuses (a value that does not fit its field) names its line too.
template <typename F>
std::string NaLinhaRemessa(const TRegistros& remessa, F&& montar) {
    try {
        return montar();
    } catch (const platform::Exception& e) {
        const std::string_view m = e.what();
        // Only messages that begin with "Registro " get the line number; anything else is rethrown
        // unchanged, with its original type.
        if (!m.starts_with("Registro ")) throw;
        Falhar("Linha " + std::to_string(remessa.size() + 1) + " do arquivo remessa: " + std::string(m));
    }
}

}  // namespace

bool GerarRemessa400(TkwCobranca& ACobranca, TRegistros& Remessa, const TRemessa400& b) {
    Remessa.clear();
    // There must be at least one title, since the header is built from Titulos[0] before the count
    // is used. Header and Detalhe are called without a test, so the bank has to set both.
    AdicionarRegistro(Remessa, b.Header(ACobranca.Titulos[0]), 400);
    const int quantidade = ACobranca.Titulos.Count();
    platform::Currency total;
    // Counts records, not titles: two titles without extras give header 1, details 2 and 3, and
    // trailer 4.
    std::int64_t sequencia = 1;
    for (int i = 0; i < quantidade; ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        if (CodigoBancoTitulo(t) != b.Codigo) Falhar(Mensagem(mensagens::kTituloNaoPertence, {b.Codigo, b.Nome}));
        ++sequencia;
        AdicionarRegistro(Remessa, NaLinhaRemessa(Remessa, [&] { return b.Detalhe(t, sequencia); }), 400);
        // Extras receives the number last used, by reference, and must advance it once per record
        // it returns; nothing here counts them. After a detail numbered 2, one extra takes 3 and
        // the next detail gets 4.
        if (b.Extras)
            for (std::string& r : b.Extras(t, sequencia)) AdicionarRegistro(Remessa, std::move(r), 400);
        total += t.ValorDocumento;
    }
    ++sequencia;
    // The default trailer fills the width exactly: 1 + 393 + 6 = 400.
    AdicionarRegistro(Remessa,
                      b.Trailer ? b.Trailer(quantidade, total, sequencia) : "9" + Brancos(393) + N(sequencia, 6), 400);
    return true;
}

bool GerarRemessa240(TkwCobranca& ACobranca, TRegistros& Remessa, const TRemessa240& b) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const auto checar = [&](const TkwTitulo& t) {
        if (b.Checar) b.Checar(t);
        else if (CodigoBancoTitulo(t) != b.Codigo)
            Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, b.Codigo, b.Nome}));
    };
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    // The first title is checked before the headers are built from it and again in the loop, so
    // Checar must tolerate seeing the same title twice.
    checar(primeiro);
    AdicionarRegistro(Remessa, b.HeaderArquivo(primeiro), 240);
    AdicionarRegistro(Remessa, b.HeaderLote(primeiro), 240);
    int sequencia = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        checar(t);
        // With SequenciasPorTitulo at 3 and only P and Q written, titles are numbered 1-2, 4-5,
        // 7-8. The value must be at least the number of segments a title can write, or the next
        // title repeats numbers.
        if (b.SequenciasPorTitulo > 0) sequencia = i * b.SequenciasPorTitulo;
        ++sequencia;
        AdicionarRegistro(Remessa, NaLinhaRemessa(Remessa, [&] { return b.SegmentoP(t, sequencia); }), 240);
        // An empty ComSegmentoQ means yes for every title, whereas segment R below needs both of
        // its functions set.
        if (!b.ComSegmentoQ || b.ComSegmentoQ(t)) {
            ++sequencia;
            AdicionarRegistro(Remessa, NaLinhaRemessa(Remessa, [&] { return b.SegmentoQ(t, sequencia); }), 240);
        }
        if (b.ComSegmentoR && b.SegmentoR && b.ComSegmentoR(t))
            AdicionarRegistro(Remessa, b.SegmentoR(t, ++sequencia), 240);
        // As in the 400 frame, sequencia holds the last number used, and Extras must raise it
        // before each segment it builds.
        if (b.Extras)
            for (std::string& r : b.Extras(t, sequencia)) AdicionarRegistro(Remessa, std::move(r), 240);
    }
    // Runs after the last title, so a bank's own Trailers sees every header and segment already in
    // Remessa and can count them.
    if (b.Trailers) b.Trailers(Remessa);
    else AdicionarTrailers240(Remessa, b.Codigo);
    return true;
}

namespace {

// The beneficiary of a CNAB 240 file header.
constexpr TLeituraDe<TkwCedente> kCedenteArquivo240[] = {
    {1, 3, "Cedente.ContaBancaria.Banco",
     [](TkwCedente& c, std::string_view v) { c.ContaBancaria().Banco.SetCodigo(v); }},
    {18, 1, "Cedente.TipoInscricao", [](TkwCedente& c, std::string_view v) { c.TipoInscricao = LerTipoInscricao(v); }},
    {19, 14, "Cedente.NumeroCPFCGC", Texto<&TkwCedente::NumeroCPFCGC>},
    {53, 5, "Cedente.ContaBancaria.CodigoAgencia", TextoContaDe<&TkwContaBancaria::CodigoAgencia>},
    {58, 1, "Cedente.ContaBancaria.DigitoAgencia", TextoContaDe<&TkwContaBancaria::DigitoAgencia>},
    {59, 12, "Cedente.ContaBancaria.NumeroConta", TextoContaDe<&TkwContaBancaria::NumeroConta>},
    {71, 1, "Cedente.ContaBancaria.DigitoConta", TextoContaDe<&TkwContaBancaria::DigitoConta>},
    {73, 30, "Cedente.Nome", Aparado<&TkwCedente::Nome>},
};

// The file number and date of a CNAB 240 collection lot header; zeros give 0.
constexpr TLeituraDe<TkwCobranca> kArquivoLote240[] = {
    {184, 8, "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
    {192, 8, "DataArquivo", Data8<&TkwCobranca::DataArquivo>},
};

// The beneficiary of a CNAB 400 return header, which Aplicar gives every title.
constexpr TLeituraDe<TCabecalho400> kCabecalho400[] = {
    {47, 30, "Cedente.Nome", Aparado<&TCabecalho400::Nome>},
    {77, 3, "Cedente.ContaBancaria.Banco", Texto<&TCabecalho400::Banco>},
};
}  // namespace

void LerCedenteHeader240(TkwCedente& cedente, std::string_view h) { LerCampos(cedente, h, kCedenteArquivo240); }

void LerLoteRetorno240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) {
    // A return with no second line gives an empty view, which then fails as an invalid lot instead
    // of being read past the end.
    const std::string_view lote = Retorno.size() > 1 ? Retorno[1] : std::string_view();
    if (Copia(lote, 9, 3) != "T01") Falhar(std::string(mensagens::kLoteInvalido));
    LerCampos(ACobranca, lote, kArquivoLote240);
}

void TCabecalho400::Aplicar(TkwTitulo& titulo) const {
    NomeCedente(titulo, Nome);
    BancoCedente(titulo, Banco);
}

void BancoCedente(TkwTitulo& t, std::string_view v) {
    // The code goes through a temporary TkwBanco so that both values compared have the form
    // SetCodigo stores. The lambda captures that temporary by reference and must not be kept
    // beyond this call.
    TkwBanco banco;
    banco.SetCodigo(v);
    NoCedente(t, std::as_const(t).Cedente().ContaBancaria().Banco.Codigo(), banco.Codigo(),
              [&banco](TkwCedente& c) { c.ContaBancaria().Banco.SetCodigo(banco.Codigo()); });
}

TCabecalho400 LerHeaderRetorno400(TkwCobranca& ACobranca, std::string_view h, std::size_t pPosicao,
                                  std::size_t pTamanho) {
    // The file number's place is each layout's own.
    const TLeituraDe<TkwCobranca> arquivo[] = {
        kDataArquivo400,
        {static_cast<int>(pPosicao), static_cast<int>(pTamanho), "NumeroArquivo", Inteiro<&TkwCobranca::NumeroArquivo>},
    };
    LerCampos(ACobranca, h, arquivo);
    TCabecalho400 cabecalho;
    LerCampos(cabecalho, h, kCabecalho400);
    return cabecalho;
}

void PercorrerDetalhes400(const TLinhasRetorno& Retorno, const std::function<void(std::string_view)>& pDetalhe) {
    // Never read below: it acts through its lifetime, so it has to remain a named local that spans
    // the whole loop.
    const TTextoAscii ascii(Retorno.TextoAscii());
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty return. With 5
    // lines it visits indexes 1 to 3; lines that do not begin with "1" are skipped silently.
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i)
        if (Copia(Retorno[i], 1, 1) == "1") NaLinha(i, [&] { pDetalhe(Retorno[i]); });
}

bool LerRetornoPorTamanho(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, TLeitorRetorno pLeitor240,
                          TLeitorRetorno pLeitor400) {
    // Cleared before any check, so a return that is refused leaves no titles from an earlier read.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho == 240 && pLeitor240 != nullptr) return pLeitor240(ACobranca, Retorno);
    if (tamanho == 400 && pLeitor400 != nullptr) return pLeitor400(ACobranca, Retorno);
    // Also reached by a known width whose reader is null: a 240 file in a bank with only a 400
    // reader fails here with size 240.
    ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
}

}  // namespace cnab

}  // namespace boleto
