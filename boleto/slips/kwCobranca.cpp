/*
 * Gives titles their bank-dependent values, copies them and keeps them in a list. Names, check
 * digits and free fields come from the bank's rule, reached through ChamarRegraBanco with the
 * account's bank code; CodigoBarra joins the free field to the title's own data. Assign copies a
 * title through the Copiar overloads, and the list's Add uses it to fill a slot. The list holds
 * pointers to titles that live either in its own blocks or on the heap, and the deleter stored
 * with each pointer tells which, so titles must be destroyed before the blocks.
 */
#include "boleto/slips/kwCobranca.h"

#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <memory>
#include <new>
#include <cstdlib>

namespace boleto {

namespace {

constexpr std::string_view kBoletosIndisponiveis = "Os boletos para o banco %s não estão disponíveis";

[[noreturn]] void IndiceForaDaLista(int indice) {
    throw platform::Exception("List index out of bounds (" + std::to_string(indice) + ")");
}

}  // namespace

// A code that formats to "000" is stored as empty, which is the state Digito tests for. The new
// text is built apart before it replaces the old one.
void TkwBanco::SetCodigo(std::string_view pCodigo) {
    std::string codigo = FormatarCampo(pCodigo, 3, false, '0');
    if (codigo == "000") codigo.clear();
    qwCodigo = std::move(codigo);
}

std::string TkwBanco::Digito() const { return qwCodigo.empty() ? std::string() : CalcularModulo11(qwCodigo, 9, false); }

std::string TkwBanco::Nome() const {
    return ChamarRegraBanco(qwCodigo, "O banco %s não está disponível", "O nome do banco %s não está disponível",
                            [](const TkwRegraBanco& regra) { return regra.GetNomeBanco(); });
}

std::string TkwTitulo::DigitoNossoNumero() const {
    return ChamarRegraBanco(Cedente().ContaBancaria().Banco.Codigo(), kBoletosIndisponiveis,
                            "O cálculo do dígito do nosso número para o banco %s não está disponível",
                            [this](const TkwRegraBanco& regra) { return regra.CalcularDigitoNossoNumero(*this); });
}

// Skips the bank's check only when both the line and the bar code came from the bank's
// registration; with just one of them the rule still runs.
void TkwTitulo::ConferirCodigoBarra(const std::string& ATitulo) const {
    if (!LinhaDig_Integracao().empty() && !CodBarras_Integracao().empty()) return;
    ChamarRegraBanco(Cedente().ContaBancaria().Banco.Codigo(), kBoletosIndisponiveis, kBoletosIndisponiveis,
                     [this, &ATitulo](const TkwRegraBanco& regra) { regra.ConferirTitulo(*this, ATitulo); });
}

// The registered line and code are used only as a pair and then returned unchanged, before any
// calculation. If either is empty, the other is ignored here and the code is built from the title.
TkwCobCodBar TkwTitulo::CodigoBarra() const {
    TkwCobCodBar codigoBarra;
    if (!LinhaDig_Integracao().empty() && !CodBarras_Integracao().empty()) {
        codigoBarra.Codigo = CodBarras_Integracao();
        codigoBarra.LinhaDig_Integracao = LinhaDig_Integracao();
        return codigoBarra;
    }
    const TkwBanco& banco = Cedente().ContaBancaria().Banco;
    // Formatted again because the stored code may be empty, and the bank must fill its three
    // positions.
    const std::string codigoBanco = FormatarCampo(banco.Codigo(), 3, false, '0');
    const std::string fator = FormatarCampo(CalcularFatorVencimento(DataVencimento), 4, false, '0');
    // Sicoob's bar code carries the face amount alone.
    const platform::Currency valor =
        codigoBanco == "756" ? ValorDocumento : ValorDocumento + ValorOutrosAcrescimos - ValorAbatimento;
    const std::string campoLivre = ChamarRegraBanco(
        codigoBanco, kBoletosIndisponiveis,
        "A geração de código de barras para títulos do banco %s não está disponível",
        [this, &codigoBanco](const TkwRegraBanco& regra) {
            std::string campo = regra.GetCampoLivreCodigoBarra(*this);
            // A field of another length would shift the code and give a bar code no bank reads.
            if (campo.size() != 25)
                throw platform::Exception("Campo livre do código de barras do banco " + codigoBanco + " - " +
                                          regra.GetNomeBanco() + " com " + std::to_string(campo.size()) +
                                          " caracteres; o banco pede 25");
            return campo;
        });

    // 3 + 1 + 4 + 10 + 25 = 43 digits, still without the general one. For a bank other than 756, a
    // face amount of 100.00 with 5.00 added and a 10.00 rebate is written as 95.00, "0000009500".
    const std::string c = codigoBanco + "9" + fator + ValorCodigoBarra(valor) + campoLivre;
    // The digit is calculated over the 43 digits and then put in after the currency, which moves
    // the factor to position 6 and completes the 44.
    codigoBarra.Codigo = c.substr(0, 4) + DigitoCodigoBarra(c) + c.substr(std::min<std::size_t>(4, c.size()));
    return codigoBarra;
}

namespace {

// Most texts of a slip are empty: copied as such they skip the library's general copy, which was
// most of the cost of a return's 50,000 titles.
void Copiar(std::string& destino, const std::string& origem) {
    if (origem.empty()) destino.clear();
    else destino = origem;
}

void Copiar(std::vector<std::string>& destino, const std::vector<std::string>& origem) {
    if (origem.empty()) destino.clear();
    else destino = origem;
}

void Copiar(std::vector<std::uint8_t>& destino, const std::vector<std::uint8_t>& origem) {
    if (origem.empty()) destino.clear();
    else destino = origem;
}

// Member by member: a member added to these must be copied here too (the sizes say so).
static_assert(sizeof(TkwEndereco) == 8 * sizeof(std::string));
void Copiar(TkwEndereco& d, const TkwEndereco& o) {
    Copiar(d.Rua, o.Rua);
    Copiar(d.Numero, o.Numero);
    Copiar(d.Complemento, o.Complemento);
    Copiar(d.Bairro, o.Bairro);
    Copiar(d.Cidade, o.Cidade);
    d.Estado = o.Estado;
    d.CEP = o.CEP;
    Copiar(d.EMail, o.EMail);
}

// Stops the build when the size changes, as a reminder to extend Copiar. It compares sizes only:
// swapping one string member for another goes unnoticed.
static_assert(sizeof(TkwContaBancaria) == sizeof(TkwBanco) + 5 * sizeof(std::string));
void Copiar(TkwContaBancaria& d, const TkwContaBancaria& o) {
    d.Banco.Assign(o.Banco);
    Copiar(d.CodigoAgencia, o.CodigoAgencia);
    Copiar(d.DigitoAgencia, o.DigitoAgencia);
    Copiar(d.NumeroConta, o.NumeroConta);
    Copiar(d.DigitoConta, o.DigitoConta);
    Copiar(d.NomeCliente, o.NomeCliente);
}

// The first term is the room of TipoInscricao with its padding. A small member that fits into that
// padding leaves the size unchanged, so it has to be added to Copiar without this reminder.
static_assert(sizeof(TkwPessoa) == alignof(std::string) + 2 * sizeof(std::string) +
                                       sizeof(TParteSobDemanda<TkwEndereco>) +
                                       sizeof(TParteSobDemanda<TkwContaBancaria>));
void Copiar(TkwPessoa& d, const TkwPessoa& o) {
    d.TipoInscricao = o.TipoInscricao;
    Copiar(d.NumeroCPFCGC, o.NumeroCPFCGC);
    Copiar(d.Nome, o.Nome);
    // Neither has an address (an account): both are empty already.
    if (o.TemEndereco() || d.TemEndereco()) Copiar(d.Endereco(), o.Endereco());
    // Runs also when only d has an account; otherwise d would keep the data of the title it held
    // before.
    if (o.TemContaBancaria() || d.TemContaBancaria()) Copiar(d.ContaBancaria(), o.ContaBancaria());
}

// The members that Assign copies, up to ProtestarEm; the rest (the sender block on) stay.
static_assert(sizeof(TkwTituloComplemento) ==
              27 * sizeof(std::string) + sizeof(TkwPessoa) + 6 * sizeof(std::vector<std::string>));
void Copiar(TkwTituloComplemento& d, const TkwTituloComplemento& o) {
    Copiar(d.LocalPagamento, o.LocalPagamento);
    Copiar(d.SacadorAvalista, o.SacadorAvalista);
    Copiar(d.DetalheBoleto, o.DetalheBoleto);
    Copiar(d.DetalheBoleto_2, o.DetalheBoleto_2);
    Copiar(d.DetalheBoleto_3, o.DetalheBoleto_3);
    Copiar(d.DetalheBoleto_4, o.DetalheBoleto_4);
    Copiar(d.ImagemLogo, o.ImagemLogo);
    Copiar(d.ChaveAcesso, o.ChaveAcesso);
    Copiar(d.NossoNumero_Integracao, o.NossoNumero_Integracao);
    Copiar(d.LinhaDig_Integracao, o.LinhaDig_Integracao);
    Copiar(d.CodBarras_Integracao, o.CodBarras_Integracao);
    Copiar(d.Impressora, o.Impressora);
    Copiar(d.Instrucoes, o.Instrucoes);
    Copiar(d.Convenio, o.Convenio);
    Copiar(d.Compl_Conv, o.Compl_Conv);
    Copiar(d.Convenio_Lider, o.Convenio_Lider);
    Copiar(d.UsoBanco, o.UsoBanco);
    Copiar(d.ProtestarEm, o.ProtestarEm);
}

}  // namespace

// Members are written straight into this title, so an exception part way leaves some new and some
// old values; Add deals with this by destroying its unfinished copy. A new member of TkwTitulo has
// to be added here, as no size check guards this list.
void TkwTitulo::Assign(const TkwTitulo& ATitulo) {
    if (&ATitulo == this) return;
    Copiar(OcorrenciaOriginal, ATitulo.OcorrenciaOriginal);
    Copiar(DescricaoOcorrenciaOriginal, ATitulo.DescricaoOcorrenciaOriginal);
    TipoOcorrencia = ATitulo.TipoOcorrencia;
    Copiar(MotivoRejeicaoComando, ATitulo.MotivoRejeicaoComando);
    Copiar(DescricaoMotivoRejeicaoComando, ATitulo.DescricaoMotivoRejeicaoComando);
    // Shared, not copied: a write to either title's beneficiary makes that title's own.
    qwCedente = ATitulo.qwCedente;
    // The payer, unlike the beneficiary, is copied in full, so each title has its own.
    Copiar(Sacado, ATitulo.Sacado);
    Copiar(SeuNumero, ATitulo.SeuNumero);
    Copiar(NossoNumero, ATitulo.NossoNumero);
    Copiar(NumeroDocumento, ATitulo.NumeroDocumento);
    ParcelaNossonumero = ATitulo.ParcelaNossonumero;
    Copiar(Carteira, ATitulo.Carteira);
    AceiteDocumento = ATitulo.AceiteDocumento;
    TipoJuros = ATitulo.TipoJuros;
    EspecieDocumento = ATitulo.EspecieDocumento;
    DataProcessamento = ATitulo.DataProcessamento;
    DataDocumento = ATitulo.DataDocumento;
    DataVencimento = ATitulo.DataVencimento;
    DataOcorrencia = ATitulo.DataOcorrencia;
    DataCredito = ATitulo.DataCredito;
    DataAbatimento = ATitulo.DataAbatimento;
    DataDesconto = ATitulo.DataDesconto;
    DataMoraJuros = ATitulo.DataMoraJuros;
    DataProtesto = ATitulo.DataProtesto;
    DataBaixa = ATitulo.DataBaixa;
    ValorDocumento = ATitulo.ValorDocumento;
    ValorDespesaCobranca = ATitulo.ValorDespesaCobranca;
    ValorAbatimento = ATitulo.ValorAbatimento;
    ValorOutrosAcrescimos = ATitulo.ValorOutrosAcrescimos;
    ExibirCedenteInstr = ATitulo.ExibirCedenteInstr;
    ValorDesconto = ATitulo.ValorDesconto;
    ValorMoraJuros = ATitulo.ValorMoraJuros;
    PercMultaAtraso = ATitulo.PercMultaAtraso;
    ValorIOF = ATitulo.ValorIOF;
    ValorOutrasDespesas = ATitulo.ValorOutrasDespesas;
    ValorOutrosCreditos = ATitulo.ValorOutrosCreditos;
    EmissaoBoleto = ATitulo.EmissaoBoleto;
    CodCliente = ATitulo.CodCliente;
    CalculaNossoNumero = ATitulo.CalculaNossoNumero;
    SetOperacao(ATitulo.Operacao());
    ValorPago = ATitulo.ValorPago;
    Instrucao1 = ATitulo.Instrucao1;
    Instrucao2 = ATitulo.Instrucao2;
    TipoLayout = ATitulo.TipoLayout;
    BoletoFastReport = ATitulo.BoletoFastReport;
    CodAgFinan = ATitulo.CodAgFinan;
    TipoProtesto = ATitulo.TipoProtesto;
    DataNegativacao = ATitulo.DataNegativacao;
    PercDescontoDupl = ATitulo.PercDescontoDupl;
    ValorDescontoDupl = ATitulo.ValorDescontoDupl;
    Unicred = ATitulo.Unicred;
    // Neither has a complement: both hold its default values already.
    if (ATitulo.TemComplemento() || TemComplemento()) Copiar(Complemento(), ATitulo.ComplementoLido());
}

// Like Assign, but a title that already has a beneficiary of its own keeps it and takes over only
// the values. When it has none of its own, or is given itself, this is plain Assign.
void TkwTitulo::AssignNoProprioCedente(const TkwTitulo& ATitulo) {
    if (!qwCedente.Propria() || &ATitulo == this) return Assign(ATitulo);
    // Set aside first, because Assign replaces qwCedente with the part shared with ATitulo.
    TParteCompartilhada<TkwCedente> proprio = std::move(qwCedente);
    Assign(ATitulo);
    qwCedente = std::move(proprio);
    // Comes last and copies by value into the title's own part, so the two titles do not end up
    // sharing one.
    qwCedente.Escrita() = ATitulo.qwCedente.Leitura();
}

namespace {

// Slips per block: as many as fit in 112 KB. A block stays below the 128 KB from which the allocator
// maps it apart (fresh zeroed pages on every list), so it is reused; and each block is a large
// request that makes the allocator sort out its freed small pieces first, so fewer blocks cost less.
constexpr std::size_t kVagasPorBloco = std::max<std::size_t>(1, 112 * 1024 / sizeof(TkwTitulo));

}  // namespace

// A title in a block is only destroyed, since its memory belongs to the block; one that came
// through Insert was allocated alone and is deleted. The flag must match the origin, or delete
// would be called on an address inside a block.
void TkwTituloList::TDescarte::operator()(TkwTitulo* ATitulo) const {
    if (NoBloco) std::destroy_at(ATitulo);
    else delete ATitulo;
}

// Only pointers change hands: the blocks stay where they are, so references to the titles remain
// valid under the new owner.
TkwTituloList::TkwTituloList(TkwTituloList&& AOutra) noexcept
    : qwItens(std::move(AOutra.qwItens)), qwBlocos(std::move(AOutra.qwBlocos)), qwLivres(AOutra.qwLivres) {
    AOutra.qwItens.clear();
    AOutra.qwBlocos.clear();
    // Must go to zero together with the emptied qwBlocos; a count left over would make Vaga take
    // the last block of an empty vector.
    AOutra.qwLivres = 0;
}

TkwTituloList& TkwTituloList::operator=(TkwTituloList&& AOutra) noexcept {
    // Without this test, moving a list onto itself would clear it and lose its titles.
    if (this != &AOutra) {
        // The slips go before the blocks that hold them.
        Clear();
        qwItens = std::move(AOutra.qwItens);
        qwBlocos = std::move(AOutra.qwBlocos);
        qwLivres = AOutra.qwLivres;
        AOutra.qwItens.clear();
        AOutra.qwBlocos.clear();
        AOutra.qwLivres = 0;
    }
    return *this;
}

// The order matters: clearing qwItens runs destructors on titles inside the blocks, so the blocks
// must still exist. With qwLivres at zero the next Vaga starts a new block.
void TkwTituloList::Clear() {
    qwItens.clear();
    qwBlocos.clear();
    qwLivres = 0;
}

// Gives the address of the next free slot without taking it: the caller lowers qwLivres once a
// title stands there, and until then the same slot is given again. Slots are used in order and one
// emptied by Remove is not refilled; its memory returns with the block.
void* TkwTituloList::Vaga() {
    if (qwLivres == 0) {
        // Left uninitialised, since a title is constructed in each slot when it is used. Growing
        // qwBlocos moves the pointers to the blocks, not the slots.
        qwBlocos.push_back(std::make_unique_for_overwrite<TVaga[]>(kVagasPorBloco));
        qwLivres = kVagasPorBloco;
    }
    // With 57 slots per block, 57 free gives index 0, 56 gives index 1 and 1 free gives index 56.
    return &qwBlocos.back()[kVagasPorBloco - qwLivres];
}

// Called before a title is constructed, so that the emplace_back after it needs no allocation and
// cannot fail while the new title has no owner yet. Doubling keeps the cost of moving the pointers
// low over many additions: with 57 slots per block, room for 57, 114, then 228.
void TkwTituloList::Crescer() {
    if (qwItens.size() == qwItens.capacity())
        qwItens.reserve(std::max<std::size_t>(kVagasPorBloco, 2 * qwItens.size()));
}

// Stores a copy and returns its index; the caller keeps ATitulo.
int TkwTituloList::Add(const TkwTitulo& ATitulo) {
    Crescer();
    // Default-initialised: every member has its own initialiser, and the zeroing that "()" adds
    // first would write each slot twice.
    TkwTitulo* copia = ::new (Vaga()) TkwTitulo;
    try {
        copia->Assign(ATitulo);
    } catch (...) {
        // No list item owns the copy yet, so it is destroyed by hand. qwLivres was not lowered, so
        // the next title gets this slot.
        std::destroy_at(copia);
        throw;
    }
    --qwLivres;
    qwItens.emplace_back(copia, TDescarte{true});
    return Count() - 1;
}

// Takes over the contents of ATitulo, which is left moved-from. The returned reference survives
// later additions, as only the pointers in qwItens move; it ends when the title is removed or the
// list is cleared.
TkwTitulo& TkwTituloList::AddMovido(TkwTitulo&& ATitulo) {
    Crescer();
    // No try is needed as in Add: if the constructor throws, the language itself undoes the parts
    // already built, and the slot is still counted as free.
    TkwTitulo* titulo = ::new (Vaga()) TkwTitulo(std::move(ATitulo));
    --qwLivres;
    qwItens.emplace_back(titulo, TDescarte{true});
    return *titulo;
}

// Takes ownership of a title allocated on its own. Index may equal Count, which appends. If a
// check fails, the title is deleted with the parameter.
void TkwTituloList::Insert(int Index, std::unique_ptr<TkwTitulo> ATitulo) {
    if (!ATitulo) throw platform::Exception("Um boleto vazio não pode entrar na lista");
    if (Index < 0 || Index > Count()) IndiceForaDaLista(Index);
    // Wrapped with its new deleter before the insertion, so that the title is still freed if the
    // vector fails to grow.
    std::unique_ptr<TkwTitulo, TDescarte> item(ATitulo.release(), TDescarte{false});
    qwItens.insert(qwItens.begin() + Index, std::move(item));
}

TkwTitulo& TkwTituloList::GetItem(int Index) {
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count()) IndiceForaDaLista(Index);
    return *qwItens[static_cast<std::size_t>(Index)];
}

const TkwTitulo& TkwTituloList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count()) IndiceForaDaLista(Index);
    return *qwItens[static_cast<std::size_t>(Index)];
}

// Compares addresses, not contents: the title passed to Add is not found, only the copy the list
// made of it. Null gives -1, as the list holds no null items.
int TkwTituloList::IndexOf(const TkwTitulo* ATitulo) const {
    for (int i = 0; i < Count(); ++i)
        if (qwItens[static_cast<std::size_t>(i)].get() == ATitulo) return i;
    return -1;
}

// Destroys the title, so ATitulo must not be used afterwards, and the titles behind it move down
// one index. Returns the index it had, or -1 with the list unchanged when it is not there.
int TkwTituloList::Remove(const TkwTitulo* ATitulo) {
    const int indice = IndexOf(ATitulo);
    if (indice >= 0) qwItens.erase(qwItens.begin() + indice);
    return indice;
}

}  // namespace boleto
