/*
 * Holds the data a bank slip is registered with and checks it before it goes out. The setters of
 * the beneficiary and the title bring typed values to the sizes and codes of the chosen bank, so
 * the bank, the agreement and the wallet are set before the values that depend on them. Titles
 * refer back to the boleto that owns them and ask it for the bank's rules at each call. Enviar
 * runs the required-field and payer checks, then hands the boleto to a TBoletoWS driver;
 * ConferirRegistro makes its checks through the same driver class without sending.
 */
#include "boleto/registration/core/Boleto.h"

#include <algorithm>
#include <utility>

#include "boleto/bancos/Bancos.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/BoletoFC.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/BoletoWS.h"
#include "boleto/registration/pix/BRCode.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"
#include "platform/core/Integer.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

namespace {

// A nonzero 32-bit integer text becomes that integer zero-filled to the size; anything else stays.
std::string ZerarSeInteiro(const std::string& v, int tamanho) {
    // With size 5, "123" becomes "00123"; an account with a letter in it, or one above 2147483647,
    // is kept as typed.
    const auto n = LerInteiro(v);
    if (n && *n != 0 && *n >= INT32_MIN && *n <= INT32_MAX) return NDigitado(*n, tamanho);
    return v;
}

// Leaves out days 1 and 7 of the week, the weekend. Holidays are not known here: one that falls on
// a weekday counts as a working day in all the terms below.
bool DiaUtil(TDateTime d) {
    const int dw = platform::dayOfWeek(std::chrono::floor<std::chrono::days>(d));
    return dw != 1 && dw != 7;
}

// Moves forward only, and a working day comes back unchanged: Saturday and Sunday both give
// Monday.
TDateTime AjustarDiaUtil(TDateTime d) {
    while (!DiaUtil(d)) d = SomarDias(d, 1);
    return d;
}

// Each step lands on a working day, so Friday plus 1 is Monday. With n = 0 the date comes back as
// it is, even on a weekend.
TDateTime SomarDiasUteis(TDateTime d, int n) {
    for (int i = 0; i < n; ++i) {
        d = SomarDias(d, 1);
        while (!DiaUtil(d)) d = SomarDias(d, 1);
    }
    return d;
}

// Counts the working days after the due date up to and including the given date, the inverse of
// SomarDiasUteis: Friday to Monday is 1.
int DiasUteisEntre(TDateTime venc, TDateTime data) {
    int n = 0;
    for (TDateTime d = SomarDias(venc, 1); platform::daysBetween(d, data) >= 0; d = SomarDias(d, 1))
        if (DiaUtil(d)) ++n;
    return n;
}

// ABNT NBR 5891 to cents on the four-decimal units: a discarded half goes to the even cent.
platform::Currency ArredondarCentavosABNT(platform::Currency v) {
    // 1.2350 is 12350 units: q = 123 and r = 50, and the odd q goes up to 1.24. 1.2450 gives q =
    // 124, which is even and stays, also 1.24. For negative values q % 2 is -1, hence the test
    // against zero, and passo moves away from zero.
    const std::int64_t u = v.raw();
    std::int64_t q = u / 100, r = u % 100;
    if (r < 0) r = -r;
    const std::int64_t passo = u < 0 ? -1 : 1;
    if (r > 50 || (r == 50 && q % 2 != 0)) q += passo;
    return platform::Currency::fromRaw(q * 100);
}

}  // namespace

// --- TVuziWebService (settings side; the transport calls are in the driver's unit)

TVuziWebService::TVuziWebService() : Transporte(TransportePadrao()) {}

// Setting the certificate itself drops the file path, so a path from an earlier setup does not
// stay beside it. SetChavePrivada does the same for the key.
void TVuziWebService::SetCertificado(const std::string& v) {
    FCertificado = v;
    ArquivoCRT.clear();
}

void TVuziWebService::SetChavePrivada(const std::string& v) {
    FChavePrivada = v;
    ArquivoKEY.clear();
}

bool TVuziWebService::Enviar() { throw EVuziBoletoWSException("Método Enviar não implementado no VUZiBoleto!"); }

// --- TVuziCedente

void TVuziCedente::SetAgencia(const std::string& v) {
    // The size is the current bank's at the time of the call; changing the bank later does not
    // refill the stored text. SetConta works the same way.
    if (v == FAgencia) return;
    FAgencia = ZerarSeInteiro(v, FVUZiBoleto.Banco().TamanhoAgencia());
}

void TVuziCedente::SetConta(const std::string& v) {
    if (v == FConta) return;
    FConta = ZerarSeInteiro(v, FVUZiBoleto.Banco().TamanhoConta());
}

// The inscription type has to be set first: pFisica forces the CPF rule, while other types use it
// only for exactly 11 digits. The value is stored with its punctuation, and a refused document
// leaves the old one in place.
void TVuziCedente::SetCNPJCPF(const std::string& v) {
    if (v == FCNPJCPF) return;
    const std::string d = SoDigitos(v);
    if (d.empty()) {
        FCNPJCPF.clear();
        return;
    }
    const bool cpf = FTipoInscricao == TVuziPessoa::pFisica || d.size() == 11;
    const std::size_t n = cpf ? 11 : 14;
    // Extra digits are cut from the left, so a CNPJ filled to 15 digits with a leading zero still
    // passes.
    const std::string doc = d.size() > n ? d.substr(d.size() - n) : d;
    if (cpf) {
        if (doc.size() != 11 || !quenzo::ValidarCPF(doc)) throw Exception("CPF inválido: " + doc);
        FCNPJCPF = doc.substr(0, 3) + "." + doc.substr(3, 3) + "." + doc.substr(6, 3) + "-" + doc.substr(9, 2);
    } else {
        if (doc.size() != 14 || !quenzo::ValidarCNPJ(doc)) throw Exception("CNPJ inválido: " + doc);
        FCNPJCPF = doc.substr(0, 2) + "." + doc.substr(2, 3) + "." + doc.substr(5, 3) + "/" + doc.substr(8, 4) + "-" +
                   doc.substr(12, 2);
    }
}

// --- TVuziOcorrencia

std::string TVuziOcorrencia::CodigoBanco() const { return FTitulo.VUZiBoleto().Banco().TipoOcorrenciaToCod(Tipo); }
// Asked of the title's bank at each call, not stored: only Tipo belongs to the occurrence. Under
// the Bradesco rules the answer also depends on LayoutRemessa.
std::string TVuziOcorrencia::Descricao() const { return FTitulo.VUZiBoleto().Banco().TipoOcorrenciaToDescricao(Tipo); }

// --- TVuziBoletoPIXQRCode

void TVuziBoletoPIXQRCode::PIXQRCodeDinamico(const std::string& aurl, const std::string& atxid,
                                             const TVuziTitulo& ATitulo) {
    // Checked before any field changes, so a refused call keeps the previous QR code.
    if (aurl.empty() || atxid.empty()) throw Exception("URL e TXID é obrigatório!");
    const TVuziCedente& c = ATitulo.VUZiBoleto().Cedente();
    TVuziPIXQRCodeDinamico p;
    p.IgnoreErrors = true;
    p.SetMerchantName(c.Nome);
    p.SetMerchantCity(c.Cidade);
    // The digits of the CEP, so that a typed hyphen does not cut the last digit off.
    p.SetPostalCode(NDigitado(SoDigitos(c.CEP), 8));
    p.SetURL(aurl);
    url = aurl;
    txId = atxid;
    emv = p.AsString();
}

// --- TVuziTitulo

TVuziTitulo::TVuziTitulo(TVuziBoleto& dono) : TVuziTitulo(dono, Agora()) {}

// The defaults come from the boleto's bank and beneficiary at this moment; later changes there do
// not rewrite titles already made. The boleto is held by reference and must outlive the title.
TVuziTitulo::TVuziTitulo(TVuziBoleto& dono, TDateTime processamento)
    : LocalPagamento(dono.Banco().LocalPagamento()),
      OcorrenciaOriginal(*this),
      DataProcessamento(processamento),
      CarteiraEnvio(dono.Cedente().ResponEmissao == TVuziResponEmissao::tbCliEmite ? TVuziCarteiraEnvio::tceCedente
                                                                                   : TVuziCarteiraEnvio::tceBanco),
      CaracTitulo(dono.Cedente().CaracTitulo),
      FVUZiBoleto(dono) {}

void TVuziTitulo::SetNossoNumero(const std::string& v) {
    // Digits alone: nothing to trim, and each counts one position.
    const std::string d = SoDigitos(v);
    // The limit may depend on wallet and agreement, so both must be set before this call. Under
    // the Banco do Brasil rules a six-digit agreement allows 5 digits: "123" is stored as "00123"
    // and "123456" is refused.
    const int tam = FVUZiBoleto.Banco().CalcularTamMaximoNossoNumero(FCarteira, d, FVUZiBoleto.Cedente().Convenio);
    if (static_cast<int>(d.size()) > tam) throw Exception("Tamanho Máximo do Nosso Número é: " + std::to_string(tam));
    // The size check above keeps this subtraction from wrapping around. A text without digits
    // becomes all zeros.
    FNossoNumero.assign(static_cast<std::size_t>(std::max(tam, 0)) - d.size(), '0');
    FNossoNumero += d;
}

void TVuziTitulo::SetCarteira(const std::string& v) {
    if (v == FCarteira) return;
    FCarteira = v;
    // Only positive integers are filled, "9" to "09" where the size is 2; zero and wallets with
    // letters stay as typed. The nosso número is not recalculated.
    const auto n = LerInteiro(v);
    if (n && *n > 0) FCarteira = NDigitado(*n, FVUZiBoleto.Banco().TamanhoCarteira());
}

void TVuziTitulo::SetCodigoMora(const std::string& v) {
    if (v == FCodigoMora) return;
    // The accepted codes are one text that is searched, so codes of one and two characters can
    // share it, as in Itaú's "1235,90,91,93,05". An empty text would be found in any string, hence
    // its own test.
    if (v.empty() || FVUZiBoleto.Banco().CodigosMoraAceitos().find(v) == std::string::npos)
        throw Exception("Código de Mora/Juros informado não é permitido para este banco!");
    FCodigoMora = v;
}

void TVuziTitulo::SetCodigoGeracao(const std::string& v) {
    if (v == FCodigoGeracao) return;
    if (v.empty() || FVUZiBoleto.Banco().CodigosGeracaoAceitos().find(v) == std::string::npos)
        throw Exception("Código de Geração Inválido!");
    FCodigoGeracao = v;
}

void TVuziTitulo::SetValorDocumento(platform::Currency v) { FValorDocumento = ArredondarCentavosABNT(v); }

void TVuziTitulo::SetParcela(std::int32_t v) {
    // The limit holds only while a carnê layout is attached. To go from 3 of 3 to 4 of 4, set the
    // total first; to go back, lower the parcel first, because SetTotalParcelas makes the mirrored
    // check.
    const TVuziBoletoFCClass* fc = FVUZiBoleto.VUZiBoletoFC();
    if (fc != nullptr && fc->LayOut == TVuziBolLayOut::lCarne && v > FTotalParcelas)
        throw Exception("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê");
    FParcela = v;
}

void TVuziTitulo::SetTotalParcelas(std::int32_t v) {
    const TVuziBoletoFCClass* fc = FVUZiBoleto.VUZiBoletoFC();
    if (fc != nullptr && fc->LayOut == TVuziBolLayOut::lCarne && v < FParcela)
        throw Exception("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê");
    FTotalParcelas = v;
}

// Keeps the date and the day count of a term in step, counted from the due date. A defined date
// wins and the days are recounted; the days build the date only when it is empty. Without a due
// date nothing happens until SetVencimento runs.
void TVuziTitulo::Recalcular(TPrazo& p) {
    if (!DataDefinida(FVencimento)) return;
    const bool uteis = p.Tipo == TVuziTipoDiasIntrucao::diUteis;
    if (DataDefinida(p.Data))
        p.Dias = uteis ? DiasUteisEntre(FVencimento, p.Data) : platform::daysBetween(FVencimento, p.Data);
    else if (p.Dias > 0) p.Data = uteis ? SomarDiasUteis(FVencimento, p.Dias) : SomarDias(FVencimento, p.Dias);
}

// Terms keep their date, even one that was built from days: due on the 10th with 5 calendar days
// gives the 15th, and moving the due date to the 12th leaves the 15th and makes it 3 days.
void TVuziTitulo::SetVencimento(TDateTime v) {
    if (v == FVencimento) return;
    FVencimento = v;
    Recalcular(FProtesto);
    Recalcular(FNegativacao);
}

void TVuziTitulo::SetDataPrazo(TPrazo& p, TDateTime v) {
    if (v == p.Data) return;
    // In working days, a date on a weekend moves to Monday before the days are counted.
    p.Data = DataDefinida(v) && p.Tipo == TVuziTipoDiasIntrucao::diUteis ? AjustarDiaUtil(v) : v;
    // Without this, clearing the date would let Recalcular rebuild it from the old day count.
    p.Dias = 0;
    Recalcular(p);
}

void TVuziTitulo::SetDiasPrazo(TPrazo& p, std::int32_t v) {
    if (v == p.Dias) return;
    p.Dias = v;
    // The old date must go, or Recalcular would take it as the source and overwrite the new day
    // count. Zero days leave the term without a date.
    p.Data = kDataVazia;
    Recalcular(p);
}

void TVuziTitulo::SetTipoPrazo(TPrazo& p, TVuziTipoDiasIntrucao v) {
    if (v == p.Tipo) return;
    p.Tipo = v;
    // A positive day count is kept and the date rebuilt: due on Friday, 3 calendar days are
    // Monday, and after the change to working days they are Wednesday. With no days, a date
    // already given stays and is counted anew.
    if (p.Dias > 0) p.Data = kDataVazia;
    Recalcular(p);
}

void TVuziTitulo::SetDataProtesto(TDateTime v) { SetDataPrazo(FProtesto, v); }
void TVuziTitulo::SetDiasDeProtesto(std::int32_t v) { SetDiasPrazo(FProtesto, v); }
void TVuziTitulo::SetTipoDiasProtesto(TVuziTipoDiasIntrucao v) { SetTipoPrazo(FProtesto, v); }
void TVuziTitulo::SetDataNegativacao(TDateTime v) { SetDataPrazo(FNegativacao, v); }
void TVuziTitulo::SetDiasDeNegativacao(std::int32_t v) { SetDiasPrazo(FNegativacao, v); }
void TVuziTitulo::SetTipoDiasNegativacao(TVuziTipoDiasIntrucao v) { SetTipoPrazo(FNegativacao, v); }

TVuziSacado& TVuziTitulo::Sacado() { return FSacado.Escrita(); }
const TVuziSacado& TVuziTitulo::Sacado() const { return FSacado.Leitura(); }
TVuziBoletoRetornoWS& TVuziTitulo::RetornoWeb() { return FRetornoWeb.Escrita(); }
const TVuziBoletoRetornoWS& TVuziTitulo::RetornoWeb() const { return FRetornoWeb.Leitura(); }

TVuziBoletoPIXQRCode& TVuziTitulo::QrCode() {
    // Made on the first ask, as the web-service return it is filled from.
    TVuziBoletoPIXQRCode& q = FQrCode.Escrita();
    // An empty emv marks a code not yet filled, so the return is read again at each call until it
    // brings one. A code made by PIXQRCodeDinamico is then kept.
    if (q.emv.empty()) {
        const auto& t = std::as_const(*this).RetornoWeb().DadosRet.TituloRet;
        q.emv = t.EMV;
        q.url = t.URL;
        q.txId = t.TxId;
    }
    return q;
}

TVuziDadosNFe& TVuziTitulo::CriarNFeNaLista() {
    // The list holds pointers, so the returned reference stays valid when more invoices are added.
    ListaDadosNFe.push_back(std::make_unique<TVuziDadosNFe>());
    return *ListaDadosNFe.back();
}

int TVuziTitulo::Indice() const {
    const auto& l = FVUZiBoleto.ListadeBoletos();
    // Compares addresses, not contents: two equal titles have different positions, and a title
    // outside the list gives -1.
    for (int i = 0; i < l.Count(); ++i)
        if (&l[i] == this) return i;
    return -1;
}

// --- TVuziBoleto

TVuziBoleto::TVuziBoleto() : FBanco(std::make_unique<TVuziBanco>(*this)), FCedente(*this) {}

TVuziBoleto::~TVuziBoleto() {
    // The report may live longer than the boleto, so its pointer back is cleared. The titles go
    // next, while the bank and beneficiary they refer to still exist.
    if (FBoletoFC != nullptr) FBoletoFC->FVUZiBoleto = nullptr;
    FListadeBoletos.Clear();
}

void TVuziBoleto::SetVUZiBoletoFC(TVuziBoletoFCClass* r) {
    if (r == FBoletoFC) return;
    TVuziBoletoFCClass* antigo = FBoletoFC;
    // Stored before r is linked: if r calls back here, the first test ends the round trip. The old
    // report is released only if it still points to this boleto.
    FBoletoFC = r;
    if (antigo != nullptr && antigo->FVUZiBoleto == this) antigo->FVUZiBoleto = nullptr;
    if (r != nullptr && r->FVUZiBoleto != this) r->SetVUZiBoleto(this);
}

TVuziTitulo& TVuziBoleto::CriarTituloNaLista() { return FListadeBoletos.Criar(*this); }

TVuziTitulo& TVuziBoleto::CriarTituloNaLista(TDateTime processamento) {
    return FListadeBoletos.Criar(*this, processamento);
}

TVuziBoletoRetornoWS& TVuziBoleto::CriarRetornoWebNaLista() {
    const int i = FListaConsultaRetornoWeb.Add(std::make_unique<TVuziBoletoRetornoWS>());
    return FListaConsultaRetornoWeb[i];
}

bool TVuziBoleto::Enviar() {
    // A query can go out without titles; every other operation needs at least one.
    if (FConfiguracoes.WebService.Operacao != TOperacao::tpConsulta && FListadeBoletos.empty())
        throw Exception("Lista de Boletos está vazia");
    ChecarDadosObrigatorios();
    // A payer the bank cannot address is refused by it: say which field is missing before sending.
    if (FConfiguracoes.WebService.Operacao == TOperacao::tpInclui)
        for (int i = 0; i < FListadeBoletos.Count(); ++i)
            ChecarPagador(Banco().Nome(), FListadeBoletos[i].Sacado(), FListadeBoletos[i].NossoNumero());
    // Declared outside the try block because the handler still reads the bank's answer from it.
    TBoletoWS driver(*this);
    // Reached only after the checks pass, so a refused send keeps the results of the previous one.
    FListaConsultaRetornoWeb.Clear();
    try {
        return driver.Enviar();
    } catch (const std::exception& e) {
        const TRetornoEnvioClass* r = driver.RetornoBanco();
        // With no answer, or one with code 0 and a blank message, the exception's own text is
        // reported; otherwise the bank's code and message take its place.
        if (r == nullptr || (r->CodRetorno() == 0 && text::trim(r->Msg()).empty()))
            throw Exception(std::string("Erro: ") + e.what());
        throw Exception("Erro: " + std::to_string(r->CodRetorno()) + "\r\n" + r->Msg() + "\r\n");
    }
}

void TVuziBoleto::ConferirRegistro(const std::string& ATitulo) {
    if (FListadeBoletos.empty()) throw Exception("Lista de Boletos está vazia");
    ChecarDadosObrigatorios();
    TBoletoWS driver(*this);
    const TBoletoWSClass& escritor = driver.EscritorDoBanco();
    // The account is checked for every operation, the payers and titles only for tpInclui. ATitulo
    // is the name the error messages give to the title.
    escritor.ConferirConta(ATitulo);
    if (FConfiguracoes.WebService.Operacao != TOperacao::tpInclui) return;
    for (int i = 0; i < FListadeBoletos.Count(); ++i) {
        ChecarPagador(Banco().Nome(), FListadeBoletos[i].Sacado(), ATitulo);
        escritor.ConferirTitulo(FListadeBoletos[i], ATitulo);
    }
}

void TVuziBoleto::ChecarDadosObrigatorios() {
    // The calls go to the bank's class, and the first one that throws ends the sequence, so this
    // order decides which problem the user sees first.
    EhObrigatorioNomeBeneficiario();
    EhObrigatorioConta();
    EhObrigatorioContaDV();
    EhObrigatorioAgencia();
    EhObrigatorioAgenciaDV();
}

// Stops at the first problem, with a message made of bank, reason and title. Fields holding only
// blanks count as missing.
void TVuziBoleto::ChecarPagador(std::string_view ABanco, const TVuziSacado& s, const std::string& ATitulo) {
    const auto recusar = [&](const std::string& motivo) {
        throw Exception(std::string(ABanco) + ": " + motivo + ", título " + ATitulo);
    };
    const auto exigir = [&](const std::string& valor, const char* falta) {
        if (text::trim(valor).empty()) recusar(falta);
    };
    exigir(s.NomeSacado, "Nome do pagador não informado");
    exigir(s.CNPJCPF, "CPF/CNPJ do pagador não informado");
    // The banks check the digits and refuse the title: a wrong one is refused here, unsent.
    const std::string documento = SoDigitos(s.CNPJCPF);
    // Eleven digits are checked as a CPF; any other length must be 14 and a valid CNPJ, so 12
    // digits are refused without a digit check.
    if (documento.size() == 11 ? !quenzo::ValidarCPF(documento)
                               : documento.size() != 14 || !quenzo::ValidarCNPJ(documento))
        recusar("CPF/CNPJ do pagador inválido: " + s.CNPJCPF);
    exigir(s.Logradouro, "Endereço do pagador não informado");
    exigir(s.Cidade, "Cidade do pagador não informada");
    exigir(s.UF, "UF do pagador não informada");
    exigir(s.CEP, "CEP do pagador não informado");
    // No post office delivers to 00000-000: the banks refuse it as a missing CEP.
    const std::string cep = SoDigitos(s.CEP);
    // Only digits count: "12345-678" passes, while a CEP of seven digits is refused rather than
    // filled with zeros.
    if (cep.size() != 8 || cep == "00000000") recusar("CEP do pagador inválido: " + s.CEP);
}

void TVuziBoleto::EhObrigatorioAgencia() { FBanco->BancoClass().EhObrigatorioAgencia(); }
void TVuziBoleto::EhObrigatorioAgenciaDV() { FBanco->BancoClass().EhObrigatorioAgenciaDV(); }
void TVuziBoleto::EhObrigatorioConta() { FBanco->BancoClass().EhObrigatorioConta(); }
void TVuziBoleto::EhObrigatorioContaDV() { FBanco->BancoClass().EhObrigatorioContaDV(); }
void TVuziBoleto::EhObrigatorioNomeBeneficiario() { FBanco->BancoClass().EhObrigatorioNomeBeneficiario(); }

TVuziTipoCobranca TVuziBoleto::GetTipoCobranca(int NumeroBanco, const std::string& Carteira) {
    using enum TVuziTipoCobranca;
    // Called only for banks with a wallet rule, so a wallet that is not a number raises an error
    // there and is ignored for the others.
    const auto carteira = [&Carteira] {
        const auto n = LerInteiro(Carteira);
        if (!n) platform::throwNotInteger(Carteira);
        return *n;
    };
    const bancos::TBanco* banco = bancos::BancoDoNumero(NumeroBanco);
    if (banco == nullptr || banco->Cobranca.Tipo == cobNenhum)
        throw Exception("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: " +
                        std::to_string(NumeroBanco));
    const bancos::TCobranca& c = banco->Cobranca;
    // A negative Carteira means the bank has no special wallet. The comparison is between numbers:
    // for a rule on wallet 9, "09" and "9" both give TipoDaCarteira, and other wallets give Tipo.
    if (c.Carteira >= 0) return carteira() == c.Carteira ? c.TipoDaCarteira : c.Tipo;
    return c.Tipo;
}

}  // namespace boleto::registro
