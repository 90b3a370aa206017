/*
 * Turns titles into printable slips: it fills the variables of a report layout from a title and
 * its prepared texts, adapts the layout's objects to the bank and beneficiary, and exports the
 * prepared pages as PDF, JPEG or PNG. One Tboleto_fast reuses its loaded layout for each slip
 * added, so original widths and positions are remembered and each slip is laid out from those, not
 * from what the previous slip left. Texts are prepared first, then the slip is added, then the
 * prepared report is exported. Files named after a title are first checked to lie inside the
 * output folder.
 */
#include "boleto/slips/kwBoletoFast.h"

#include "boleto/slips/kwCobrancaRotinas.h"
#include "foundation/UFuncoes.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <sstream>
#include <system_error>

namespace boleto {

namespace {

namespace fs = std::filesystem;
using platform::Currency;
using platform::text::upper;

// The included file has to expand to string literals, because they initialise this array directly.
constexpr const char kLayout[] =
#include "boleto/slips/BoletoLayout.inc"
    ;

bool Contem(const std::string& s, std::string_view parte) { return s.find(parte) != std::string::npos; }

// The day is the machine's local one, so it follows the server's time zone. tm counts years from
// 1900 and months from 0, hence the two corrections.
platform::Date Hoje() {
    const std::time_t agora = std::time(nullptr);
    std::tm t{};
    localtime_r(&agora, &t);
    return platform::makeDate(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday));
}

// An unset date prints as nothing instead of as the platform's day 0.
std::string Data(platform::Date d) { return DataDefinida(d) ? platform::formatDateBR(d) : std::string(); }

std::string EnderecoCompleto(const TkwEndereco& e) { return upper(EnderecoEmUmaLinha(e)); }

// The compensation part starts at this placed band of the layout (its image is cut from there).
constexpr std::string_view kParteCompensacao = "Parte3";

// Binary mode keeps the image bytes unchanged. A file that cannot be opened throws, so the caller
// never goes on with a missing picture.
std::string Ler(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) throw platform::Exception("Arquivo " + arquivo.string() + " não pôde ser lido");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Barras(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

}  // namespace

// sizeof counts the literal's closing NUL, which must not reach the report parser.
std::string_view LayoutBoletoFast() { return {kLayout, sizeof(kLayout) - 1}; }

Tboleto_fast::Tboleto_fast() { frxReport1.LoadFromText(LayoutBoletoFast()); }

// The remembered widths and positions belong to the objects of the old layout, and the positions
// are keyed by band pointer, so both are dropped together with it.
void Tboleto_fast::CarregarLayout(const fs::path& arquivo) {
    frxReport1.LoadFromFile(arquivo);
    qwLarguras.clear();
    qwPosicoes.clear();
}

// A name that the layout lacks is ignored, which lets a layout file leave out objects that the
// built-in one has.
void Tboleto_fast::Mostrar(std::string_view nome, bool visivel) {
    if (platform::report::ReportObject* o = frxReport1.FindObject(nome)) o->Visible = visivel;
}

// The first call for a name stores the width as loaded, and each call computes from that value, so
// additions do not pile up. With a loaded width of 100, an addition of 20 gives 120, and a later
// call with 0 gives 100 again.
void Tboleto_fast::Largura(std::string_view nome, double acrescimo) {
    auto* item = dynamic_cast<platform::report::Item*>(frxReport1.FindObject(nome));
    if (!item) return;
    auto [it, novo] = qwLarguras.try_emplace(std::string(nome), item->W);
    item->W = it->second + acrescimo;
}

// Variables come first, then visibility, captions and widths, then the growth of the parts, and
// the report is prepared last. The layout objects are shared by all slips of this module, so a
// setting that depends on the slip has to be written for both outcomes; one set only when true
// would leak into the next slip.
void Tboleto_fast::Adicionar(const TkwTitulo& t, const TkwTextosBoleto& textos) {
    using platform::report::Item;
    platform::report::Report& r = frxReport1;
    const TkwBanco& banco = t.Cedente().ContaBancaria().Banco;
    const std::string nomeBanco = banco.Nome();
    const std::string codigoBanco = CodigoBancoComDigito(banco);
    // Put in capitals once here, since the name tests further down search for text in capitals.
    const std::string nomeCedente = upper(t.Cedente().Nome);
    const TkwCobCodBar codigoBarra = t.CodigoBarra();

    // Some variables, such as "imagem" and "SacadoCPFCGC", are set only under a condition; without
    // this the previous slip's value would be printed.
    r.ClearVariables();
    const fs::path logo = PastaExecutavel() + banco.Codigo() + ".jpg";
    std::error_code erro;
    // The overload with an error code makes a missing or unreadable logo a plain false; the slip
    // then shows the bank's name.
    const bool temLogo = fs::is_regular_file(logo, erro);
    if (temLogo) r.SetVariable("imagem", logo.string());
    r.SetVariable("TituloRelatorio", "Cobrança - " + nomeBanco + " - Sacado: " + t.Sacado.Nome);
    r.SetVariable("NomeBanco", nomeBanco);
    r.SetVariable("EMV_QRCODE", t.PixQRCode());
    r.SetVariable("CodigoBanco", codigoBanco);
    r.SetVariable("LocalPagamento", upper(t.LocalPagamento()));
    r.SetVariable("DataVencimento", Data(t.DataVencimento));
    r.SetVariable("NomeCedente", nomeCedente);
    r.SetVariable("EnderecoCedente", EnderecoCompleto(t.Cedente().Endereco()));
    r.SetVariable("CNPJCedente", upper(FormatarCPFCNPJ(t.Cedente().NumeroCPFCGC, "J", true)));
    r.SetVariable("AgenciaCodigoCedente", textos.AgenciaCodigoCedente);
    r.SetVariable("DataDocumento", Data(t.DataDocumento));
    r.SetVariable("NumeroDocumento", t.NumeroDocumento);
    r.SetVariable("EspecieDocumento", textos.EspecieDocumento);
    // For an accepted document bank 104 prints "A" and the other banks "S"; otherwise it is "N"
    // for every bank.
    const char* aceite = t.AceiteDocumento == TAceiteDocumento::adSim ? (banco.Codigo() == "104" ? "A" : "S") : "N";
    r.SetVariable("Aceite", std::string(aceite));
    r.SetVariable("DataProcessamento", Data(Hoje()));
    r.SetVariable("NossoNumero", textos.NossoNumero);
    r.SetVariable("Carteira", textos.Carteira);
    r.SetVariable("EspecieMoeda", std::string("R$"));
    std::string instrucoes;
    for (const std::string& linha : textos.Instrucoes) instrucoes += linha + "\n";
    r.SetVariable("Instrucoes", instrucoes);
    r.SetVariable("SacadoNome", upper(t.Sacado.Nome));
    r.SetVariable("UsoBanco", textos.UsoBanco);
    const std::string documento = ExtrairDigitos(t.Sacado.NumeroCPFCGC);
    std::string impressoDocumento;
    // The masks expect bare digits, so punctuation was stripped above: "111.222.333-44" becomes
    // "11122233344" and prints as "CPF: 111.222.333-44". For tiOutro the text goes out as typed.
    switch (t.Sacado.TipoInscricao) {
        case TTipoInscricao::tiPessoaFisica:
            impressoDocumento = "CPF: " + AplicarMascara("!000\\.000\\.000\\-00;0; ", documento);
            break;
        case TTipoInscricao::tiPessoaJuridica:
            impressoDocumento = "CNPJ: " + AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", documento);
            break;
        case TTipoInscricao::tiOutro: impressoDocumento = t.Sacado.NumeroCPFCGC; break;
        case TTipoInscricao::tiNenhum: break;
    }
    // No number is no document: "CNPJ: " over an empty mask would print a stray caption.
    if (platform::text::trim(t.Sacado.NumeroCPFCGC).empty()) impressoDocumento.clear();
    // Without a registration type this variable stays undefined, while the combined name and
    // document below still gets the name alone.
    if (t.Sacado.TipoInscricao != TTipoInscricao::tiNenhum) r.SetVariable("SacadoCPFCGC", impressoDocumento);
    // The payer's name and document, " - " only between the two.
    r.SetVariable("SacadoNomeCPFCGC",
                  upper(t.Sacado.Nome) + (impressoDocumento.empty() ? std::string() : " - " + impressoDocumento));
    const TkwEndereco& e = t.Sacado.Endereco();
    r.SetVariable("SacadoRuaNumeroComplemento", upper(LinhaRuaNumeroComplemento(e)));
    r.SetVariable("SacadoCEPBairroCidadeEstado", upper(LinhaCEPBairroCidadeEstado(e)));
    // The delivery receipt's line: the street line and the document, " - " only between the two.
    std::string recibo = upper(LinhaRuaNumeroComplemento(e));
    if (!impressoDocumento.empty()) recibo += (recibo.empty() ? "" : " - ") + impressoDocumento;
    r.SetVariable("SacadoEnderecoCPFCGC", recibo);
    r.SetVariable("CodigoBaixa", textos.NossoNumero);
    r.SetVariable("LinhaDigitavel", codigoBarra.LinhaDigitavel());
    r.SetVariable("CodigoBarra", codigoBarra.Codigo);
    r.SetVariable("ValorAbatimento", t.ValorAbatimento);
    r.SetVariable("ValorDocumento", platform::formatFloat("#,##0.00", t.ValorDocumento.toDouble()));
    r.SetVariable("ValorOutrosAcrescimos", t.ValorOutrosAcrescimos);
    // For a document of 100.00 with an abatement of 10.00 and additions of 2.50 this gives 92.50.
    // It is set for every slip, but its boxes are shown only when one of the two amounts is above
    // zero.
    r.SetVariable("ValorCobrado", t.ValorDocumento - t.ValorAbatimento + t.ValorOutrosAcrescimos);
    const TkwPessoa& avalista = t.SacadorAvalista();
    r.SetVariable("PagadorAvalistaNome", upper(avalista.Nome));
    r.SetVariable("PagadorAvalistaCPFCGC", upper(FormatarCPFCNPJ(avalista.NumeroCPFCGC, "J", true)));
    const TkwEndereco& ea = avalista.Endereco();
    // Any one of these six fields makes the address count as present; a complement alone does not.
    const bool temEnderecoAvalista = !ea.Rua.empty() || !ea.Numero.empty() || !ea.Bairro.empty() ||
                                     !ea.Cidade.empty() || !ea.CEP.str().empty() || !ea.Estado.str().empty();
    // Without a guarantor the address goes too.
    r.SetVariable("EnderecoPagadorAvalista",
                  temEnderecoAvalista && !avalista.Nome.empty() ? EnderecoCompleto(ea) : std::string());
    Mostrar("SacadorAvalista3", !avalista.Nome.empty());

    // One beneficiary of bank 237 has a slip of its own, recognised by part of its name. The flag
    // steers the margin, the CNPJ boxes, the captions and the growth of the parts below.
    const bool vortelma = banco.Codigo() == "237" && Contem(nomeCedente, "VORTELMA");
    const bool caixa = Contem(codigoBanco, "104-");
    // Logo or bank name.
    std::shared_ptr<const std::string> imagem;
    // The file is read once and shared by the three pictures. Without a logo the pointer stays
    // null, which also clears the picture left by an earlier slip.
    if (temLogo) imagem = std::make_shared<const std::string>(Ler(logo));
    for (const char* n : {"1", "2", "3"}) {
        Mostrar(std::string("Picture") + n, temLogo);
        if (auto* p = dynamic_cast<Item*>(r.FindObject(std::string("Picture") + n))) p->Picture = imagem;
        Mostrar(std::string("Banco") + n, !temLogo);
    }
    // The value column shows the charged value only when something changes it.
    const bool valores = t.ValorAbatimento > Currency() || t.ValorOutrosAcrescimos > Currency();
    for (const char* n : {"ValorAbatimento2", "ValorAbatimento3", "ValorCobrado1", "ValorCobrado2", "ValorCobrado3",
                          "ValorOutrosAcrescimos2", "ValorOutrosAcrescimos3"})
        Mostrar(n, valores);
    // Takes turns with ValorCobrado1, so the first part shows exactly one of the two amounts.
    Mostrar("ValorDocumento1", !valores);
    // Caixa prints the currency caption and the digitable line on the payer's receipt too.
    for (const char* n : {"CaixaEspecieMoeda2", "CaixaEspecieMoeda3"})
        if (auto* m = dynamic_cast<Item*>(r.FindObject(n)))
            m->Text = caixa ? (n[17] == '2' ? "Espécie Moeda " : "Espécie Moeda") : "Espécie";
    Mostrar("LinhaDigitavel2", caixa);
    Mostrar("EspecieMoeda2", caixa || vortelma);
    // Final beneficiary, margin band and the beneficiary's CNPJ.
    Mostrar("CaixaBeneficiarioFinal2", vortelma);
    Mostrar("BeneficiarioFinal2", vortelma);
    Mostrar("ParteDaMargem", !vortelma);
    if (!r.GetTemplate().Pages.empty()) {
        auto& pagina = *r.GetTemplate().Pages.front();
        // The page's loaded top margin shares the width table under a key of its own. It is stored
        // before being overwritten, so an ordinary slip that follows the special one gets its
        // margin back.
        auto [it, novo] = qwLarguras.try_emplace("#top", pagina.Top);
        pagina.Top = vortelma ? 0 : it->second;
    }
    // Hides the CNPJ boxes in two cases; the name boxes then take over the width that becomes
    // free.
    const bool semCNPJ = vortelma || (banco.Codigo() == "001" && Contem(nomeCedente, "VIDE CAMPO PAGADOR"));
    for (const char* n : {"1", "2", "3"}) {
        const std::string caixaCNPJ = std::string("CaixaCNPJ") + n;
        double larguraCNPJ = 0;
        // Nothing here resizes the CNPJ box, so its current width is still the loaded one. A
        // layout without the box leaves 0, and the name boxes keep their size.
        if (auto* c = dynamic_cast<Item*>(r.FindObject(caixaCNPJ))) larguraCNPJ = c->W;
        Mostrar(caixaCNPJ, !semCNPJ);
        Mostrar(std::string("CNPJCedente") + n, !semCNPJ);
        Largura(std::string("CaixaCedente") + n, semCNPJ ? larguraCNPJ : 0);
        Largura(std::string("NomeCedente") + n, semCNPJ ? larguraCNPJ : 0);
    }
    // Instruction captions.
    std::string instr2, instr3;
    if (vortelma) {
        instr2 = "Instruções (Texto de responsabilidade do sacador/avalista)";
        instr3 = instr2 + "         ***Valores expressos em R$ ***";
    } else if (banco.Codigo() == "041") {
        instr2 = instr3 =
            "Instruções (Informações de responsabilidade do beneficiário. Qualquer dúvida sobre esse "
            "boleto, contate o beneficiário)";
    } else {
        instr2 = instr3 =
            "Instruções (Texto de responsabilidade do beneficiário. Qualquer dúvida sobre esse boleto, "
            "contate o beneficiário)";
    }
    if (auto* m = dynamic_cast<Item*>(r.FindObject("CaixaInstrucoes2"))) m->Text = instr2;
    if (auto* m = dynamic_cast<Item*>(r.FindObject("CaixaInstrucoes3"))) m->Text = instr3;
    // The CIP box is Bradesco's; elsewhere "Uso do Banco" takes its width.
    const bool cip = banco.Codigo() == "237";
    for (const char* n : {"2", "3"}) {
        double larguraCIP = 0;
        // Works like the CNPJ boxes above: the hidden box's width passes to its neighbour, and an
        // addition of 0 restores the neighbour for the next slip of bank 237.
        if (auto* c = dynamic_cast<Item*>(r.FindObject(std::string("CaixaCIP") + n))) larguraCIP = c->W;
        Mostrar(std::string("CaixaCIP") + n, cip);
        Mostrar(std::string("CIP") + n, cip);
        Largura(std::string("CaixaUsoBanco") + n, cip ? 0 : larguraCIP);
        Largura(std::string("UsoBanco") + n, cip ? 0 : larguraCIP);
    }
    // The PIX QR code of a registered slip, where the layout puts it; the instructions beside it give
    // it room.
    const bool pix = !t.PixQRCode().empty();
    if (auto* qr = dynamic_cast<Item*>(r.FindObject("ImgEmvQrcode"))) {
        // Visibility and matrix are both rewritten for each slip; a slip without PIX gets a null
        // matrix, so the code of an earlier payer is not kept.
        qr->Visible = pix;
        qr->Matrix = pix ? std::make_shared<const platform::report::ModuleMatrix>(
                               platform::report::EncodeBarcode(platform::report::BarcodeKind::QRCode, t.PixQRCode(), 1))
                         : nullptr;
    }
    Mostrar("LegendaPix3", pix);
    // Restores the loaded width first, because the sum below starts from the current width and
    // would otherwise begin with one already shortened.
    Largura("Instrucoes3", 0);
    auto* qr = dynamic_cast<Item*>(r.FindObject("ImgEmvQrcode"));
    auto* memoInstrucoes = dynamic_cast<Item*>(r.FindObject("Instrucoes3"));
    // Shortens the instructions only when the QR code starts to the right of their left edge and
    // above their bottom. With instructions starting at 10 and 500 wide, and the code at 400, the
    // addition is 400 - 1 - 10 - 500 = -111; the width becomes 389 and the text ends at 399, one
    // unit before the code.
    if (pix && qr && memoInstrucoes && qr->X > memoInstrucoes->X && qr->Y < memoInstrucoes->Y + memoInstrucoes->H)
        Largura("Instrucoes3", qr->X - 1 - memoInstrucoes->X - memoInstrucoes->W);
    // Bradesco's own beneficiary: its name boxes grow (part 1 three times, parts 2 and 3 twice) and
    // push down what lies below them.
    Crescer("Parte1", "1", vortelma ? 3 : 1);
    // A factor of 1 is not an idle call: it puts back a part that an earlier slip made grow.
    Crescer("Parte2", "2", vortelma ? 2 : 1);
    Crescer("Parte3", "3", vortelma ? 2 : 1);
    // With false the pages of earlier slips are kept, so several additions end up in one document.
    // It has to come last, as it uses the variables and objects as they stand now.
    r.PrepareReport(false);
}

// Makes the name box of a part taller by its own loaded height times (vezes - 1) and shifts the
// rest to match. If the surrounding box spans 20 to 50 and the name is 12 high, a factor of 3
// gives a growth of 24: an item starting at 50 moves to 74, one spanning 20 to 50 becomes 54 high,
// one ending at 45 stays, and the band grows by 24. A layout lacking the band or either box is
// left alone.
void Tboleto_fast::Crescer(std::string_view banda, std::string_view parte, double vezes) {
    using platform::report::Band;
    using platform::report::Item;
    auto* b = dynamic_cast<Band*>(frxReport1.FindObject(banda));
    const auto* nome = frxReport1.FindObject("NomeCedente" + std::string(parte));
    const auto* caixa = frxReport1.FindObject("CaixaCedente" + std::string(parte));
    if (!b || !nome || !caixa) return;
    // the part as loaded, so every slip grows from it
    auto [orig, novo] = qwPosicoes.try_emplace(b);
    if (novo) {
        // Saved positions match the band's items by index, so items must not be added, removed or
        // reordered while a layout is loaded.
        orig->second.Altura = b->Height;
        for (auto& i : b->Items) orig->second.Itens.push_back({i->Y, i->Y2, i->H});
    }
    const auto& itens = orig->second.Itens;
    double base = 0, crescimento = 0;
    for (std::size_t k = 0; k < b->Items.size(); ++k) {
        // Both boxes are expected to be direct items of this band; the values stay 0 for one that
        // is not found in it.
        if (b->Items[k].get() == caixa) base = itens[k].Y + itens[k].H;
        if (b->Items[k].get() == nome) crescimento = itens[k].H * (vezes - 1);
    }
    // (a part with both boxes: nothing else to do when it does not grow)
    b->Height = orig->second.Altura + crescimento;
    for (std::size_t k = 0; k < b->Items.size(); ++k) {
        Item& i = *b->Items[k];
        const auto& o = itens[k];
        // Every item first returns to its loaded place, so that a growth of 0 is a complete reset.
        i.Y = o.Y;
        i.Y2 = o.Y2;
        i.H = o.H;
        const bool linha = i.Kind == platform::report::ItemKind::Line;
        const double topo = linha ? std::min(o.Y, o.Y2) : o.Y, fundo = linha ? std::max(o.Y, o.Y2) : o.Y + o.H;
        // The small tolerance absorbs floating-point rounding, so an item that starts exactly at
        // the box's bottom counts as below it.
        if (topo >= base - 1e-6) {  // below the box: moves down
            i.Y = o.Y + crescimento;
            i.Y2 = o.Y2 + crescimento;
        } else if (fundo >= base - 1e-6) {  // the box's row and what spans it: grows
            // A line may have been drawn upwards or downwards; only its lower end moves, which
            // stretches it and keeps the upper end in place.
            if (linha) (o.Y > o.Y2 ? i.Y : i.Y2) += crescimento;
            else i.H = o.H + crescimento;
        }
    }
}

namespace {

// Each pair holds a text and the separator that goes before it. A blank text is dropped with its
// separator, and the first text kept gets none: "Rua A", "10", "Sala 2" give "Rua A, 10   Sala 2",
// and without the street the result is "10   Sala 2".
std::string Juntar(std::initializer_list<std::pair<std::string, const char*>> partes) {
    std::string linha;
    for (const auto& [parte, antes] : partes) {
        const std::string p = platform::text::trim(parte);
        if (!p.empty()) linha += (linha.empty() ? "" : antes) + p;
    }
    return linha;
}

}  // namespace

std::string LinhaRuaNumeroComplemento(const TkwEndereco& e) {
    return Juntar({{e.Rua, ""}, {e.Numero, ", "}, {e.Complemento, "   "}});
}

std::string LinhaCEPBairroCidadeEstado(const TkwEndereco& e) {
    const std::string cep = ExtrairDigitos(e.CEP.str());
    // An empty CEP bypasses the mask, whose hyphen would otherwise be printed alone; "12345678"
    // gives "12345-678".
    return Juntar({{cep.empty() ? std::string() : AplicarMascara("00000-000;0; ", cep), ""},
                   {e.Bairro, "    "},
                   {e.Cidade, "    "},
                   {e.Estado.str(), "    "}});
}

// Asks Linux for the path of the running program and falls back to the working directory. The
// result ends in a slash either way, and callers append names to it directly.
std::string PastaExecutavel() {
    std::error_code erro;
    const fs::path exe = fs::read_symlink("/proc/self/exe", erro);
    if (erro) return "./";
    return exe.parent_path().string() + "/";
}

std::string PastaRaiz(const TkwTitulo& t) {
    if (t.PastaRaizDoSistema().empty()) return PastaExecutavel();
    // Replacing characters keeps the length, so the text is still non-empty and back() is valid
    // below. The closing slash is added only when absent, as callers join names by plain
    // concatenation.
    std::string raiz = Barras(t.PastaRaizDoSistema());
    if (raiz.back() != '/') raiz += '/';
    return raiz;
}

// The sub-path is joined as text and needs its own closing slash: "abc/" gives Boletos/abc/x.pdf,
// while "abc" gives Boletos/abcx.pdf. Both paths are normalised before they are compared, so that
// ".." is already resolved: under /srv/, a sub-path of "../x/" becomes /srv/x/ and is refused
// where "x" meets "Boletos".
fs::path ArquivoSaida(const TkwTitulo& t, const std::string& pPathAux, const std::string& ANome) {
    const fs::path pasta = fs::path(PastaRaiz(t) + "Boletos/").lexically_normal();
    const fs::path arquivo = fs::path(PastaRaiz(t) + "Boletos/" + Barras(pPathAux) + ANome).lexically_normal();
    // The sub-path and the names come from outside: the file stays inside the output folder.
    auto p = pasta.begin();
    auto a = arquivo.begin();
    // Comparing component by component keeps a sibling such as "Boletos2" from passing as
    // "Boletos", which a plain prefix test would accept. The folder's trailing slash yields an
    // empty last component, and the loop stops there.
    for (; p != pasta.end() && !p->empty(); ++p, ++a)
        if (a == arquivo.end() || *a != *p)
            throw platform::Exception("Caminho de arquivo inválido: " + arquivo.string());
    // Something must remain beyond the folder, and it must end in a real file name; the folder
    // itself is no valid target.
    if (a == arquivo.end() || !arquivo.has_filename() || arquivo.filename() == "..")
        throw platform::Exception("Caminho de arquivo inválido: " + arquivo.string());
    return arquivo;
}

namespace {

// Leaves out the separators of the printed number, which may include a slash: "12/345-6" gives
// "123456".
std::string NossoNumeroDigitos(const TkwTextosBoleto& textos) { return ExtrairDigitos(textos.NossoNumero); }

void CriarPasta(const fs::path& arquivo) { fs::create_directories(arquivo.parent_path()); }

}  // namespace

// Puts all titles into one PDF, titled with the first payer's name. Every slip is added before the
// folder is created or the file written, so a title that fails leaves no partial document. The
// pointers are dereferenced directly and must not be null.
fs::path ExportarBoletosPDF(std::vector<TkwTitulo*> ATitulos, const fs::path& arquivo) {
    return NaSaida([&] {
        Tboleto_fast modulo;
        for (TkwTitulo* t : ATitulos) modulo.Adicionar(*t, PrepararTextosBoleto(*t));
        CriarPasta(arquivo);
        platform::report::PdfOptions opcoes;
        if (!ATitulos.empty()) opcoes.Title = ATitulos.front()->Sacado.Nome;
        platform::report::ExportPdfFile(modulo.frxReport1.Prepared(), arquivo, opcoes);
        return arquivo;
    });
}

bool TkwTitulo::Visualizar() {
    // The return type is spelled out because the body has no return statement to deduce bool from.
    // Preparing the texts first lets a slip with bad data report its own error ahead of the
    // general message.
    return NaSaida([this]() -> bool {
        PrepararTextosBoleto(*this);
        throw platform::Exception(
            "Visualização e impressão de boletos não estão disponíveis no servidor; use o "
            "arquivo PDF.");
    });
}

bool TkwTitulo::Imprimir() { return Visualizar(); }

// The texts come first because the file name is built from them: payer, bank code and the digits
// of the nosso número. The target path is checked before any rendering, and the full path is
// returned.
std::string TkwTitulo::ArquivoPDF(const std::string& pPathAux) {
    return NaSaida([&] {
        return NaSaida([&] {
            const TkwTextosBoleto textos = PrepararTextosBoleto(*this);
            const fs::path arquivo = ArquivoSaida(*this, pPathAux,
                                                  quenzo::NomeArquivoURL(textos.NomeSacado) + "-" + textos.CodigoBanco +
                                                      "-" + NossoNumeroDigitos(textos) + ".pdf");
            Tboleto_fast modulo;
            modulo.Adicionar(*this, textos);
            CriarPasta(arquivo);
            platform::report::PdfOptions opcoes;
            opcoes.Title = "Cobrança - " + Cedente().ContaBancaria().Banco.Nome() + " - Sacado: " + Sacado.Nome;
            platform::report::ExportPdfFile(modulo.frxReport1.Prepared(), arquivo, opcoes);
            return arquivo.string();
        });
    });
}

std::string TkwTitulo::ArquivoJPG(const std::string& pPathAux) {
    return NaSaida([&] {
        const TkwTextosBoleto textos = PrepararTextosBoleto(*this);
        const std::string raiz = PastaRaiz(*this);
        // The layout is looked for in "Relatórios Alt" under the root, then in "Relatórios" there,
        // and last beside the program. When none exists, the error names the second place.
        fs::path layout = raiz + "Relatórios Alt/Boleto71mm.fr3";
        std::error_code erro;
        if (!fs::is_regular_file(layout, erro)) layout = raiz + "Relatórios/Boleto71mm.fr3";
        // a fresh installation has only the layout shipped beside the program
        const fs::path instalado = PastaExecutavel() + "Relatórios/Boleto71mm.fr3";
        if (!fs::is_regular_file(layout, erro) && fs::is_regular_file(instalado, erro)) layout = instalado;
        if (!fs::is_regular_file(layout, erro)) throw platform::Exception("Arquivo " + layout.string());
        const std::string nome = textos.CodigoBanco + "-" + NossoNumeroDigitos(textos);
        const fs::path arquivo = ArquivoSaida(*this, pPathAux, nome + ".jpg");
        Tboleto_fast modulo;
        // Must precede the addition, which changes the objects of the loaded layout and prepares
        // pages from them.
        modulo.CarregarLayout(layout);
        modulo.Adicionar(*this, textos);
        CriarPasta(arquivo);
        const auto paginas = platform::report::ExportJpg(modulo.frxReport1.Prepared(), arquivo, {200, 100, true});
        if (paginas.empty()) throw platform::Exception("Arquivo " + arquivo.string() + " sem páginas");
        // Returns the bare name of the first page's file, without its folder, unlike the PDF
        // method, which gives the full path.
        return paginas.front().filename().string();
    });
}

namespace {

constexpr double kDpiImagem = 200;

// Renders the first prepared page as PNG bytes, either whole or from the compensation part
// downwards. If that part is wanted and its band is absent, it fails instead of returning the
// whole slip.
std::string ImagemDoBoleto(TkwTitulo& t, bool soCompensacao) {
    return NaSaida([&] {
        Tboleto_fast modulo;
        modulo.Adicionar(t, PrepararTextosBoleto(t));
        const auto& preparado = modulo.frxReport1.Prepared();
        if (preparado.Pages.empty()) throw platform::Exception("Boleto sem páginas");
        const platform::report::PreparedPage& pagina = preparado.Pages.front();
        double topo = 0;
        if (soCompensacao) {
            auto b = std::find_if(pagina.Bands.begin(), pagina.Bands.end(),
                                  [](const auto& p) { return p.Name == kParteCompensacao; });
            if (b == pagina.Bands.end()) throw platform::Exception("Ficha de compensação fora do layout");
            // The band's position does not include the page's top margin, so the margin is added;
            // a margin of 10 and a band at 150 start the image at 160.
            topo = pagina.Top + b->Y;
        }
        return platform::report::ExportPagePng(preparado, 0, kDpiImagem, true, topo);
    });
}

}  // namespace

std::string TkwTitulo::ImagemBoleto() { return ImagemDoBoleto(*this, false); }

std::string TkwTitulo::ImagemFichaCompensacao() { return ImagemDoBoleto(*this, true); }

void TkwTitulo::EnviarPorEMail(const std::string&, const std::string&, int, const std::string&,
                               const std::vector<std::string>&) {}

}  // namespace boleto
